// The chart without its window: the drawing pass on a recording canvas, printing geometry, the
// clipboard, the mouse modes and the popup menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/RecordingCanvas.h"
#include "controls/VkGraphCore.h"

namespace sarnova {
namespace {

std::vector<const TCanvasCall*> CallsOf(const TRecordingCanvas& Canvas, TCanvasCallKind Kind) {
    // Returns pointers into Canvas.Calls, so they stay valid only until the next Paint clears that
    // vector.
    std::vector<const TCanvasCall*> Result;
    for (const TCanvasCall& C : Canvas.Calls)
        if (C.Kind == Kind) Result.push_back(&C);
    return Result;
}

const TCanvasCall* TextCall(const TRecordingCanvas& Canvas, const std::string& Text) {
    // Gives the first text call with exactly this text, or nullptr. The assertions that
    // dereference the result without a check expect that text to be drawn.
    for (const TCanvasCall& C : Canvas.Calls)
        if (C.Kind == ccTextOut && C.Text == Text) return &C;
    return nullptr;
}

// A 420 x 300 chart with one series "S1" from (0, 0) to (10, 10). On the test canvas (8 pixels a
// character, 16 a line) its plot area runs from x 56 to 356 and from y 32 to 244.
class Chart : public ::testing::Test {
protected:
    TVkGraphCore Graph;
    TRecordingCanvas Canvas;

    Chart() {
        Graph.SetClientSize(420, 300);
        TVkSeries& S = Graph.GetSeriesList().AddNew("S1");
        S.SetColor(clRed);
        S.AddXY(0, 0);
        S.AddXY(10, 10);
    }
    void Paint() {
        // Clearing first keeps each check to a single drawing pass.
        Canvas.Calls.clear();
        Graph.PaintTo(Canvas);
    }
};

TEST_F(Chart, LayoutLeavesRoomForLegendTitlesAndLabels) {
    Paint();
    EXPECT_EQ(Graph.GetPlotRect(), (TRect{56, 32, 356, 244}));
    // Legend: h 16, q 4, W 16; a box of one swatch, centred vertically at the right.
    const auto Boxes = CallsOf(Canvas, ccRectangle);
    ASSERT_GE(Boxes.size(), 3u);
    // Traced: the box is 24 high (16 for the line plus 4 above and below), so (300 - 24) / 2 = 138
    // centres it. It is 44 wide (4 + 16 swatch + 4 + 16 for "S1" + 4) and ends at 420 - 4 = 416,
    // and the plot stops h = 16 short of it, at 356.
    EXPECT_EQ(Boxes[0]->Points, (std::vector<TPoint>{{372, 138}, {416, 162}}));
    EXPECT_EQ(Boxes[1]->Points, (std::vector<TPoint>{{376, 142}, {392, 158}}));
    EXPECT_EQ(Boxes[1]->BrushColor, clRed);
    const TCanvasCall* Name = TextCall(Canvas, "S1");
    ASSERT_NE(Name, nullptr);
    EXPECT_EQ(Name->Points[0], (TPoint{396, 142}));
    EXPECT_EQ(Name->BrushColor, clNone);
    EXPECT_EQ(TextCall(Canvas, "Title")->Font, Graph.GetTitleFont());
    EXPECT_EQ(TextCall(Canvas, "Y-Axis")->FontAngle, 900);

    // Without a legend the title step takes 2h from the right; a blank title keeps its room.
    Graph.SetShowLegend(false);
    Graph.SetTitle("   ");
    Paint();
    EXPECT_EQ(Graph.GetPlotRect(), (TRect{56, 32, 388, 244}));
    // The title of spaces draws nothing but keeps its room at the top, so Top stays 32.
    EXPECT_EQ(TextCall(Canvas, "   "), nullptr);
}

TEST_F(Chart, NothingButBackgroundWithoutSeriesOrRange) {
    Graph.GetSeriesList().Clear();
    Paint();
    // With no series the pass draws only the white background.
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Kind, ccFillRect);
    EXPECT_EQ(Canvas.Calls[0].BrushColor, clWhite);
    Graph.GetSeriesList().AddNew("S").AddXY(1, 1);
    // Min equal to Max on both axes leaves no range, which also draws only the background.
    for (TVkAxis* Axis : {&Graph.GetXAxis(), &Graph.GetYAxis()}) {
        Axis->SetMin(3);
        Axis->SetMax(3);
    }
    Paint();
    EXPECT_EQ(Canvas.Calls.size(), 1u);
}

TEST_F(Chart, AxisLinesLieAtZeroEvenOutsideTheView) {
    TVkSeries& S = Graph.GetSeriesList().GetSeries(0);
    // Both points below zero put the origin above the plot, since screen Y grows downward.
    S.GetPoint(0).SetY(-10);
    S.GetPoint(1).SetY(-2);
    Paint();
    const TPoint Origin = Graph.WorldToScreen(0, 0);
    EXPECT_LT(Origin.Y, Graph.GetPlotRect().Top);
    const TCanvasCall* Label = TextCall(Canvas, "0");  // the X labels: 0 .. 10; the Y labels are negative
    ASSERT_NE(Label, nullptr);
    // The X labels follow the axis line at Y = 0, 8 pixels below it, even when that line lies
    // outside the plot.
    EXPECT_EQ(Label->Points[0].Y, Origin.Y + 8);
    EXPECT_NE(TextCall(Canvas, "-10"), nullptr);
}

TEST_F(Chart, TickCountsAreBounded) {
    Graph.GetXAxis().SetGap(0);  // one tick, at 0
    Paint();
    const auto Labels = CallsOf(Canvas, ccTextOut);
    // One "0" comes from the X axis' single tick and one from beside the Y axis.
    EXPECT_EQ(std::count_if(Labels.begin(), Labels.end(), [](auto* C) { return C->Text == "0"; }), 2);
    // Traced: 56 - 8 - 8 = 40.
    EXPECT_EQ(TextCall(Canvas, "5")->Points[0].X, Graph.GetPlotRect().Left - 8 - 8);  // a Y label only
    // A gap this small would ask for about ten billion ticks over 0..10. The count is capped, so
    // the text calls stay under 1100.
    Graph.GetXAxis().SetGap(1e-9);
    Paint();
    EXPECT_LT(CallsOf(Canvas, ccTextOut).size(), 1100u);
}

TEST_F(Chart, FarPointsKeepTheirSegmentsDirection) {
    // Fixing X to 0..10 leaves the point at 1e12 far outside the view.
    Graph.GetXAxis().SetMin(0);
    Graph.GetXAxis().SetMax(10);
    Graph.GetSeriesList().GetSeries(0).AddXY(1e12, 10);
    Paint();
    std::vector<TPoint> Drawn;
    for (const TCanvasCall* C : CallsOf(Canvas, ccPolyline))
        if (C->PenColor == clRed) Drawn.insert(Drawn.end(), C->Points.begin(), C->Points.end());
    ASSERT_EQ(Drawn.size(), 4u);  // the near segment, then the far one cut back
    EXPECT_EQ(Drawn[2], Graph.WorldToScreen(10, 10));
    EXPECT_EQ(Drawn[3].Y, Drawn[2].Y);
    // The far segment stays horizontal, since both of its ends have Y 10, and it still reaches far
    // to the right.
    EXPECT_GT(Drawn[3].X, 1000000);
}

TEST_F(Chart, PrintingScalesPensAndMarkersAndKeepsTheScreenMapping) {
    // Both rectangles keep the chart's 420:300 shape. At 2100 x 2000 the width limits: 5% margins
    // leave 1890, the height is 1890 x 300 / 420 = 1350, centred at (2000 - 1350) / 2 = 325. At
    // 1000 x 500 the height limits at 450, which gives width 630 and left (1000 - 630) / 2 = 185.
    EXPECT_EQ(Graph.PrintRect(2100, 2000), (TRect{105, 325, 1995, 1675}));
    EXPECT_EQ(Graph.PrintRect(1000, 500), (TRect{185, 25, 815, 475}));
    TVkSeries& S = Graph.GetSeriesList().GetSeries(0);
    S.SetLineWidth(3);
    Paint();
    const TRect Screen = Graph.GetPlotRect();
    Canvas.Calls.clear();
    Graph.PrintTo(Canvas, 2100, 2000);  // scale 2100 / 420 = 5
    const auto Lines = CallsOf(Canvas, ccPolyline);
    const auto Series = std::find_if(Lines.begin(), Lines.end(), [](auto* C) { return C->PenColor == clRed; });
    ASSERT_NE(Series, Lines.end());
    // The line width of 3 times the scale of 5.
    EXPECT_EQ((*Series)->PenWidth, 15);
    // Before SetPointType(ptCircle) the series draws no markers.
    EXPECT_TRUE(CallsOf(Canvas, ccEllipse).empty());
    // Printing leaves the screen's plot rectangle as it was.
    EXPECT_EQ(Graph.GetPlotRect(), Screen);

    S.SetPointType(ptCircle);
    Canvas.Calls.clear();
    Graph.PrintTo(Canvas, 2100, 2000);
    const auto Markers = CallsOf(Canvas, ccEllipse);
    ASSERT_EQ(Markers.size(), 2u);
    EXPECT_EQ(Markers[0]->Points[1].X - Markers[0]->Points[0].X, 24);  // radius (5 x 5) div 2
    // Marker outlines stay one pixel wide when printed, unlike the series line.
    EXPECT_EQ(Markers[0]->PenWidth, 1);
}

// ---- Clipboard ----

class ChartClipboard : public Chart {
protected:
    TMemoryClipboard Text;
    // The chart's text goes to this memory clipboard during the test. The destructor removes it,
    // so later tests do not write into a destroyed object.
    ChartClipboard() { SetTextClipboard(&Text); }
    ~ChartClipboard() override { SetTextClipboard(nullptr); }
};

TEST_F(ChartClipboard, TextListsEverySeries) {
    TVkSeriesList& List = Graph.GetSeriesList();
    List.Clear();
    TVkSeries& A = List.AddNew("A");
    A.AddXY(1, 2);
    A.AddXY(3, 4);
    List.AddNew("B").AddXY(0.5, -1e20);
    Graph.CopyToClipboard();
    // Each series is its name, then one tab-separated X and Y line per point, then two empty
    // lines, with every line ended by CR LF. -1e20 is written as -1E020.
    EXPECT_EQ(Text.GetText(), "A\r\n1\t2\r\n3\t4\r\n\r\n\r\nB\r\n0.5\t-1E020\r\n\r\n\r\n");
    EXPECT_TRUE(Graph.HasChartFormat());
}

TEST_F(ChartClipboard, PasteAddsCopiesWhileTheCopyingChartLives) {
    auto Source = std::make_unique<TVkGraphCore>();
    Source->GetSeriesList().AddNew("P").AddXY(1, 1);
    Source->GetSeriesList().AddNew("Q").AddXY(2, 2);
    Source->CopyToClipboard();
    Graph.Paste();
    Graph.Paste();
    // One series of its own plus two from each of the two pastes.
    ASSERT_EQ(Graph.GetSeriesList().Count(), 5);
    EXPECT_EQ(Graph.GetSeriesList().GetSeries(4).GetName(), "Q");
    // The pasted points at 1 and 2 leave the X data maximum at 10.
    EXPECT_EQ(Graph.GetXAxis().DataMax, 10);
    // Pasting into the copying chart adds each of its series once.
    Source->Paste();
    // Two of its own plus one copy of each.
    EXPECT_EQ(Source->GetSeriesList().Count(), 4);

    // Destroying the copying chart takes its chart format and the text off the clipboard, so the
    // paste after it adds nothing.
    Source.reset();
    EXPECT_FALSE(Graph.HasChartFormat());
    EXPECT_EQ(Text.GetText(), "");
    Graph.Paste();
    EXPECT_EQ(Graph.GetSeriesList().Count(), 5);
}

TEST_F(ChartClipboard, ClosingAChartLeavesAnotherChartsCopy) {
    auto First = std::make_unique<TVkGraphCore>();
    // Only First's chart format is placed, and Graph's full copy afterwards replaces it.
    // Destroying First must not clear what Graph placed.
    First->CopyChartFormat();
    Graph.CopyToClipboard();
    First.reset();
    EXPECT_TRUE(Graph.HasChartFormat());
    TVkGraphCore Other;
    Other.Paste();
    // Other pastes Graph's one series, S1.
    EXPECT_EQ(Other.GetSeriesList().Count(), 1);
}

// A clipboard holding whatever block a test puts there.
class TBlockClipboard : public IChartClipboard {
public:
    std::string Block;
    // Keeps only the chart-format part of what a chart places, and any text write clears it, so a
    // test can put any block there directly.
    void Place(const TChartClipboardContents& Contents) override { Block = Contents.ChartFormat; }
    bool HasChartFormat() const override { return !Block.empty(); }
    std::string GetChartFormat() const override { return Block; }
    void SetText(const std::string&) override { Block.clear(); }
};

class TBlockGraph : public TVkGraphCore {
public:
    // mutable because the overriding GetClipboard is const yet returns a non-const reference.
    mutable TBlockClipboard Clipboard;
    IChartClipboard& GetClipboard() const override { return Clipboard; }
};

TEST(ChartFormat, ForeignOrDamagedBlocksPasteNothing) {
    TBlockGraph Graph;
    // Each block is refused whole and adds no series.
    for (const char* Block : {"SarnovaChart:1:1", "SarnovaChart:x", "junk", "SarnovaChart:"}) {
        Graph.Clipboard.Block = Block;
        Graph.Paste();
        EXPECT_EQ(Graph.GetSeriesList().Count(), 0) << Block;
    }
}

// ---- Mouse modes ----

TEST_F(Chart, PanShiftsBothAxesByTheDraggedDistance) {
    Paint();
    Graph.SetMouseMode(lgmPan);
    // The pan cursor is set as soon as the mode changes.
    EXPECT_EQ(Graph.GetCursor(), crGraphPan);
    Graph.MouseDown(mbLeft, ssLeft, 200, 150);
    Graph.MouseMove(ssLeft, 230, 150);
    // Traced: the plot has 300 pixels for X 0..10, which is 30 per unit, so a 30-pixel drag to the
    // right shifts X by -1. Y was not dragged, so it keeps its range but is no longer automatic.
    EXPECT_DOUBLE_EQ(Graph.GetXAxis().GetMin(), -1);
    EXPECT_DOUBLE_EQ(Graph.GetXAxis().GetMax(), 9);
    EXPECT_DOUBLE_EQ(Graph.GetYAxis().GetMin(), 0);
    EXPECT_DOUBLE_EQ(Graph.GetYAxis().GetMax(), 10);
    EXPECT_FALSE(Graph.GetYAxis().GetAutoMin());
    // The mode stays while the drag lasts.
    Graph.SetMouseMode(lgmZoom);
    EXPECT_EQ(Graph.GetMouseMode(), lgmPan);
    Graph.MouseUp(mbLeft, 0, 230, 150);
    Graph.SetMouseMode(lgmZoom);
    EXPECT_EQ(Graph.GetMouseMode(), lgmZoom);
}

TEST_F(Chart, ZoomTakesTheBandUnlessItIsTooSmall) {
    Paint();
    Graph.SetMouseMode(lgmZoom);
    // This band is only 10 pixels wide, so releasing it changes nothing and the axes stay
    // automatic.
    Graph.MouseDown(mbLeft, ssLeft, 100, 100);
    Graph.MouseMove(ssLeft, 110, 200);
    EXPECT_TRUE(Graph.GetZoomBandVisible());
    Graph.MouseUp(mbLeft, 0, 110, 200);
    EXPECT_FALSE(Graph.GetZoomBandVisible());
    EXPECT_TRUE(Graph.GetXAxis().GetAutoMin());

    Graph.MouseDown(mbLeft, ssLeft, 206, 138);
    Graph.MouseMove(ssLeft, 86, 180);  // dragged up and left: the band is normalised
    Graph.MouseUp(mbLeft, 0, 86, 180);
    // Traced: X runs from (86 - 56) / 30 = 1 to (206 - 56) / 30 = 5. Y has 212 pixels for 0..10,
    // so y 138 gives (244 - 138) / 21.2 = 5 and y 180 gives 64 / 21.2, about 3.0189.
    EXPECT_DOUBLE_EQ(Graph.GetXAxis().GetMin(), 1);
    EXPECT_DOUBLE_EQ(Graph.GetXAxis().GetMax(), 5);
    EXPECT_NEAR(Graph.GetYAxis().GetMin(), 3.0188679, 1e-6);
    EXPECT_DOUBLE_EQ(Graph.GetYAxis().GetMax(), 5);
    EXPECT_TRUE(Graph.GetXAxis().GetAutoGap());
    Graph.DefaultAxesSetting();
    EXPECT_DOUBLE_EQ(Graph.GetXAxis().GetMax(), 10);
}

TEST_F(Chart, ModifyMovesAPointAlongOneAxis) {
    TVkSeries& S = Graph.GetSeriesList().GetSeries(0);
    // AddXY appends (5, 5) as index 2, after (10, 10). AutoSort reorders the points only when the
    // move ends.
    S.AddXY(5, 5);
    S.AutoSort = true;
    Paint();
    Graph.SetMouseMode(lgmModify);
    const TPoint P = Graph.WorldToScreen(5, 5);
    // A hover 2 pixels off the point is close enough to change the cursor.
    Graph.MouseMove(0, P.X + 2, P.Y + 2);
    EXPECT_EQ(Graph.GetCursor(), crGraphOverPoint);
    Graph.MouseDown(mbLeft, ssLeft, P.X + 2, P.Y + 2);
    ASSERT_EQ(Graph.GetModifySeries(), &S);
    // The series list stays in its updating state for the whole drag.
    EXPECT_TRUE(Graph.GetSeriesList().GetUpdating());
    double WX = 0, WY = 0;
    struct Case {
        int DX, DY;
        bool MovesX;
    };
    // Each move is measured from the press. The larger offset picks the axis and a tie picks Y,
    // while the other coordinate goes back to 5, so the second case undoes the first case's X
    // move.
    for (const Case C : {Case{30, 3, true}, Case{3, -30, false}, Case{10, 10, false}}) {
        const TPoint To{P.X + 2 + C.DX, P.Y + 2 + C.DY};
        Graph.MouseMove(ssLeft, To.X, To.Y);
        Graph.ScreenToWorld(To, WX, WY);
        EXPECT_DOUBLE_EQ(S.GetPoint(2).GetX(), C.MovesX ? WX : 5) << C.DX << "," << C.DY;
        EXPECT_DOUBLE_EQ(S.GetPoint(2).GetY(), C.MovesX ? 5 : WY) << C.DX << "," << C.DY;
        EXPECT_EQ(Graph.GetCursor(), C.MovesX ? crGraphMoveX : crGraphMoveY);
    }
    EXPECT_EQ(Graph.GetYAxis().DataMax, 10);  // the axes hold still during the move
    Graph.MouseMove(ssLeft, P.X + 40, P.Y);
    Graph.MouseUp(mbLeft, 0, P.X + 40, P.Y);
    EXPECT_FALSE(Graph.GetSeriesList().GetUpdating());
    // The last move, 40 pixels to the right, leaves the point's X above 5, and the sort at release
    // puts it before (10, 10).
    EXPECT_GT(S.GetPoint(1).GetX(), 5);  // re-sorted once the move ended
    EXPECT_EQ(S.GetPoint(2).GetX(), 10);

    // A press that hits no point starts no drag.
    Graph.MouseDown(mbLeft, ssLeft, 60, 40);
    EXPECT_FALSE(Graph.GetDragging());
    EXPECT_EQ(Graph.GetModifyIndex(), -1);
}

TEST_F(Chart, QueryShowsTheValueNextToTheNearestPoint) {
    TVkSeries& S = Graph.GetSeriesList().GetSeries(0);
    S.GetPoint(0).SetY(5);
    S.GetPoint(1).SetY(5);
    Paint();
    Graph.SetMouseMode(lgmQueryValue);
    const TPoint Q = Graph.WorldToScreen(2, 5);
    const auto ValueBox = [&]() -> const TCanvasCall* {
        for (const TCanvasCall& C : Canvas.Calls)
            if (C.Kind == ccTextOut && C.Text.rfind("X:", 0) == 0) return &C;
        return nullptr;
    };

    // Twenty-five pixels below the line is too far from any point, so no value box is drawn.
    Graph.MouseDown(mbLeft, ssLeft, Q.X, Q.Y + 25);
    Paint();
    EXPECT_EQ(ValueBox(), nullptr);

    Graph.MouseMove(ssLeft, Q.X, Q.Y + 10);
    Paint();
    const TCanvasCall* Text = ValueBox();
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->Text, "X:1.986; Y:5.000; Series:S1");  // the pixel's X on a 292-pixel plot
    // The text starts 10 pixels to the right of the point at (2, 5) and 8 + 10 pixels above it.
    EXPECT_EQ(Text->Points[0], (TPoint{Q.X + 10, Q.Y - 8 - 10}));

    // Near the right edge the box goes to the left of the point.
    const TPoint R = Graph.WorldToScreen(9.5, 5);
    Graph.MouseMove(ssLeft, R.X, R.Y + 3);
    Paint();
    Text = ValueBox();
    ASSERT_NE(Text, nullptr);
    const int Width = 8 * static_cast<int>(Text->Text.size());
    // On the left side the text's width comes from its 8-pixel characters, and the text ends 10
    // pixels before the point.
    EXPECT_EQ(Text->Points[0], (TPoint{R.X - Width - 10, R.Y + 8 + 10 - 16}));
    const auto Lines = CallsOf(Canvas, ccLineTo);
    EXPECT_EQ(Lines.back()->Points[0], (TPoint{R.X - 10, R.Y + 10}));  // the leader line

    // Releasing the button ends the query, so the next pass draws no box.
    Graph.MouseUp(mbLeft, 0, R.X, R.Y);
    Paint();
    EXPECT_EQ(ValueBox(), nullptr);
}

TEST_F(Chart, UserModePassesTheLeftPressAndEveryRelease) {
    std::string Events;
    Graph.OnMouseDown = [&](TVkGraphCore*, TMouseButton B, TShiftState, int, int) {
        Events += B == mbLeft ? "DL" : "D?";
    };
    Graph.OnMouseMove = [&](TVkGraphCore*, TShiftState, int, int) { Events += "M"; };
    Graph.OnMouseUp = [&](TVkGraphCore*, TMouseButton B, TShiftState, int, int) {
        Events += B == mbLeft ? "UL" : "UR";
    };
    // Traced: the right press is not passed on, but its release is. The left press, each move
    // (with or without a button held) and each release all reach the handlers, which gives
    // "URDLMULM".
    Graph.MouseDown(mbRight, ssRight, 1, 1);
    Graph.MouseUp(mbRight, 0, 1, 1);
    Graph.MouseDown(mbLeft, ssLeft, 1, 1);
    Graph.MouseMove(ssLeft, 2, 2);
    Graph.MouseUp(mbLeft, 0, 2, 2);
    Graph.MouseMove(0, 3, 3);
    EXPECT_EQ(Events, "URDLMULM");
}

TEST_F(Chart, PopupMenuOffersModesCopyPasteAndPrint) {
    // No menu exists until Loaded builds it.
    EXPECT_EQ(Graph.GetPopupMenu(), nullptr);
    Graph.Loaded();
    TMenuItem* Menu = Graph.GetPopupMenu();
    ASSERT_NE(Menu, nullptr);
    std::vector<std::string> Captions;
    for (int I = 0; I < Menu->Count(); ++I) Captions.push_back(Menu->Items(I).Caption);
    EXPECT_EQ(Captions, (std::vector<std::string>{"Properties", "-", "Interaction", "Default Axes Setting", "-",
                                                  "Copy", "Paste", "-", "Print", "Print Settings..."}));
    // Properties is the default item.
    EXPECT_TRUE(Menu->Items(0).Default);
    TMenuItem& Interaction = *Menu->Find("Interaction");
    EXPECT_EQ(Interaction.Count(), 4);
    Interaction.Find("Zoom")->Click();
    EXPECT_EQ(Graph.GetMouseMode(), lgmZoom);
    // UpdatePopupMenu brings the check marks in line with the current mode, Zoom.
    Graph.UpdatePopupMenu();
    EXPECT_TRUE(Interaction.Find("Zoom")->Checked);
    EXPECT_FALSE(Interaction.Find("Query")->Checked);

    // "User" only when the user's press handler was there at loading.
    Graph.OnMouseDown = [](TVkGraphCore*, TMouseButton, TShiftState, int, int) {};
    // Loaded runs again after the press handler is set, and the rebuilt menu has a fifth
    // Interaction item.
    Graph.Loaded();
    TMenuItem& WithUser = *Graph.GetPopupMenu()->Find("Interaction");
    ASSERT_EQ(WithUser.Count(), 5);
    EXPECT_EQ(WithUser.Items(4).Caption, "User");
    EXPECT_EQ(WithUser.Items(4).Tag, lgmUser);

    TVkGraphCore Plain;
    // With UsePopupMenu off, Loaded builds no menu.
    Plain.UsePopupMenu = false;
    Plain.Loaded();
    EXPECT_EQ(Plain.GetPopupMenu(), nullptr);
}

}  // namespace
}  // namespace sarnova
