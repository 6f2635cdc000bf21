// The B-spline curve entity: structural edits that keep the knots open (and ask before converting a
// curve whose knots are not), orders, knuckles, knot insertion and its preview, subdivision, the
// conversions and the weld, its creator, and one undo step for every editing operation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CurveFixtures.h"
#include "DragPoints.h"
#include "FakeView.h"
#include "TestPoint.h"
#include "document/GBSpline.h"
#include "document/GeoFace.h"
#include "document/GeometryQuery.h"
#include "foundation/BSpline.h"
#include "hulls/GTarvoCurve.h"
#include "platform/Menu.h"
#include "../DialogsScope.h"

namespace sarnova::test {
namespace {

// Compared character for character, with the \r\n, against the text of the question the dialog
// shows.
const char* const ConvertQuestion =
    "This operation can only be performed on a BSpline Curve \r\nwith an Open Uniform Knot Vector, Convert the Curve?";

// A zigzag of six control points from (0, 0) to (10, 4).
const std::vector<TMVector> Zigzag = {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}, {6, 4, 0}, {8, 0, 0}, {10, 4, 0}};

// The view is declared after the document, so that it lets go of its editor while the document exists.
class GBSplineTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts with the test classes registered.
    void SetUp() override { RegisterTestClasses(); }

    TGeoBSpline* Add(const std::vector<TMVector>& Points = Zigzag, const std::string& Name = "B") {
        return AddCurve<TGeoBSpline>(Doc, Points, Name);
    }
    // A null pointer comes back when the item is not a TGeoBSpline.
    TGeoBSpline* BSplineAt(int Index) { return dynamic_cast<TGeoBSpline*>(&Doc.Items(Index)); }
    // Marks the points in edit mode.
    void Mark(TGeoBSpline& B, std::initializer_list<int> Indices) {
        // The curve is made the edited geometry before its points are marked.
        Doc.SetEditedGeometry(&B);
        MarkPoints(B.Spline(), Indices);
    }
    // Px turns model coordinates into a pixel; moving first, then pressing and releasing at that
    // same pixel, makes one click.
    void Click(TMouseButton Button, double X, double Y) {
        const TPoint P = Px(X, Y);
        View.Move(P.X, P.Y);
        View.Press(Button, P.X, P.Y);
        View.Release(Button, P.X, P.Y);
    }

    // Members are destroyed in reverse order, so the view goes first, then the document, and the
    // dialogs last.
    TDialogsScope Dialogs;
    TGeometryInterface Doc;
    TFakeView View;
};

TEST_F(GBSplineTest, TheCreatorGivesACurveOfFewPointsTheOrderOfItsPoints) {
    // Pairs of clicked points and the order expected: 2 points give order 2, 3 give 3, and 5 stay
    // at 4.
    const std::pair<int, int> Cases[] = {{2, 2}, {3, 3}, {5, 4}};
    for (auto [Points, Order] : Cases) {
        Doc.Clear();
        auto* Creator = dynamic_cast<TGeoBSplineCreator*>(&RunCreator(std::make_unique<TGeoBSplineCreator>(Doc), View));
        ASSERT_NE(Creator, nullptr);
        for (int I = 0; I < Points; ++I) {
            // The points step along x by 1 and swing between y 0 and 1.
            Click(mbLeft, I, I % 2);
            // Drawn at the order of its points while they are few, and back at 4 in between.
            EXPECT_EQ(Creator->Spline().GetOrder(), 4);
        }
        // The right click finishes the curve; exactly one curve is expected in the document.
        Click(mbRight, 9, 9);
        ASSERT_EQ(Doc.Count(), 1) << Points;
        const TBSpline& Made = BSplineAt(0)->Spline();
        EXPECT_EQ(Made.Count(), Points);
        EXPECT_EQ(Made.GetOrder(), Order) << Points;
        EXPECT_EQ(Made.KnotType, ktOpen);
        Click(mbRight, 9, 9);  // ends the creator
    }
    // Each pass ends its creator with the second right click, so none is left running.
    EXPECT_EQ(RunningCreatorCount(), 0);
}

TEST_F(GBSplineTest, TheCreatorDrawsTheControlPolygonOfASinglePoint) {
    // The creator holds a single point when it draws.
    TGeoBSplineCreator Creator(Doc);
    View.SetEditorInterface(&Creator);
    Creator.Spline().AddPoint(1, 1, 0);
    View.Drawn.clear();
    Creator.DrawShape();
    EXPECT_EQ(Creator.Spline().GetOrder(), 4);
    std::vector<std::string> Names;
    for (const TFakeDraw& D : View.Drawn) Names.push_back(D.Name);
    // The control polygon, the curve (as its control polygon) and the handle: no curve evaluated.
    EXPECT_EQ(Names, (std::vector<std::string>{"SetLineColor", "Polyline", "SetLineColor", "Polyline",
                                               "SetLineColor", "EditHandle"}));
    // The creator lives on the stack, so the view is handed null before the creator goes out of
    // scope.
    View.SetEditorInterface(nullptr);
}

TEST_F(GBSplineTest, DeletingMarkedPointsStopsAtTheOrder) {
    TGeoBSpline* B = Add();
    // All six points are marked, but a curve of order 4 keeps at least four points.
    Mark(*B, {0, 1, 2, 3, 4, 5});
    B->DeleteSelectedPoints();
    ASSERT_EQ(B->Spline().Count(), 4);
    // The deletion takes points from the front: the first two go and Zigzag's points 2 to 5
    // remain.
    EXPECT_EQ(PointsOf(B->Spline()), (std::vector<TMVector>(Zigzag.begin() + 2, Zigzag.end())));
    EXPECT_TRUE(B->Spline().Point(0)->Marked) << "the points left over stay marked";
    // The knots are open, so no question is asked.
    EXPECT_TRUE(Dialogs.Dialogs.Shown.empty());
}

TEST_F(GBSplineTest, StructuralEditsOfACurveWithInsertedKnotsAskFirst) {
    TGeoBSpline* B = Add();
    // A knot at about (5, 2) adds a control point, 6 to 7, and makes the knots non-uniform.
    B->InsertKnotClick(Px(5, 2), 0, View);
    EXPECT_EQ(B->Spline().KnotType, ktNonUniform);
    EXPECT_EQ(B->Spline().Count(), 7);
    EXPECT_FALSE(B->HasCapability(cpInsertPointKey)) << "no point insertion with A";
    Mark(*B, {3});
    TMenuItem* Menu = B->PopupMenu();
    // Subdivision is disabled while the knots are non-uniform.
    EXPECT_FALSE(Menu->Find("Sub divide")->Enabled);

    // Cancel leaves everything as it was.
    Doc.GetUndoManager().Clear();
    // Sets the reply to the next dialog shown.
    Dialogs.Dialogs.Answer(TModalResult::mrCancel);
    B->DeleteSelectedPoints();
    ASSERT_EQ(Dialogs.Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Dialogs.Shown[0].Text, ConvertQuestion);
    EXPECT_EQ(Dialogs.Dialogs.Shown[0].Buttons, mbOK | mbCancel);
    EXPECT_EQ(B->Spline().Count(), 7);
    EXPECT_EQ(B->Spline().KnotType, ktNonUniform);
    // The undo stack was cleared just before, so this shows that the cancelled deletion recorded
    // nothing.
    EXPECT_FALSE(Doc.CanUndo());

    // OK converts the curve and deletes; the order menu asks the same way.
    Dialogs.Dialogs.Answer(TModalResult::mrOk);
    B->DeleteSelectedPoints();
    // After the conversion the one marked point is deleted: 7 points to 6.
    EXPECT_EQ(B->Spline().Count(), 6);
    EXPECT_EQ(B->Spline().KnotType, ktOpen);
    EXPECT_TRUE(B->HasCapability(cpInsertPointKey));

    B->InsertKnotClick(Px(5, 2), 0, View);
    Dialogs.Dialogs.Answer(TModalResult::mrCancel);
    B->SetOrderFromMenu(3);
    EXPECT_EQ(B->Spline().GetOrder(), 4);
    // One question for each refused edit: the two deletions and this order change.
    EXPECT_EQ(Dialogs.Dialogs.Shown.size(), 3u);
}

TEST_F(GBSplineTest, TheOrderItemsFollowThePointCount) {
    // Four points allow at most order 4.
    TGeoBSpline* B = Add({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    TMenuItem* Menu = B->PopupMenu();
    ASSERT_NE(Menu, nullptr);
    EXPECT_EQ(MenuCaptions(*Menu), (std::vector<std::string>{"Edit", "Show Attributes...", "-", "Curve Order", "-",
                                                         "Reverse Points Order", "Straighten Points", "Knuckle Point",
                                                         "Sub divide", "-", "Convert Curve to TarvoCurve", "Convert Curve to Polyline",
                                                         "Control Points to Polyline", "Extrude a Surface", "-", "Create D-Azadavaz Curve (BSpline)", "-",
                                                         "Show Curvature"}));
    TMenuItem* Orders = Menu->Find("Curve Order");
    ASSERT_EQ(MenuCaptions(*Orders), (std::vector<std::string>{"3 (Quadratic)", "4 (Cubic)", "5", "6", "Bezier"}));
    // Gives each order item as "e" or "-" for enabled, then "c" or "-" for checked.
    const auto State = [&] {
        std::string S;
        for (int I = 0; I < Orders->Count(); ++I)
            S += std::string(Orders->Items(I).Enabled ? "e" : "-") + (Orders->Items(I).Checked ? "c " : "- ");
        return S;
    };
    // Orders 3 and 4 and Bezier are enabled, with 4 checked; 5 and 6 need more points than four.
    EXPECT_EQ(State(), "e- ec -- -- e- ");

    // With four points Bezier keeps order 4 and sets only the forced flag.
    Orders->Find("Bezier")->Click();
    EXPECT_EQ(B->Spline().GetOrder(), 4);
    EXPECT_TRUE(B->Spline().GetForcedBezier());
    B->PopupMenu();
    // The test reads the new states through the Orders pointer it took before PopupMenu was called
    // again.
    EXPECT_EQ(State(), "e- e- -- -- ec ");

    Orders->Find("3 (Quadratic)")->Click();
    EXPECT_EQ(B->Spline().GetOrder(), 3);
    EXPECT_FALSE(B->Spline().GetForcedBezier());
}

TEST_F(GBSplineTest, AKnuckleAddsCopiesThatMarkingThemAllRemoves) {
    TGeoBSpline* B = Add();
    TMenuItem* Menu = B->PopupMenu();
    EXPECT_FALSE(Menu->Find("Knuckle Point")->Enabled) << "outside edit mode";

    Mark(*B, {0});
    Menu = B->PopupMenu();
    EXPECT_FALSE(Menu->Find("Knuckle Point")->Enabled) << "not at the first point";
    // Each point is unmarked before the next is marked, so one point at a time is marked.
    B->Spline().Point(0)->Marked = false;
    Mark(*B, {5});
    EXPECT_FALSE(B->PopupMenu()->Find("Knuckle Point")->Enabled) << "nor at the last";

    B->Spline().Point(5)->Marked = false;
    Mark(*B, {2});
    Menu = B->PopupMenu();
    EXPECT_TRUE(Menu->Find("Knuckle Point")->Enabled);
    EXPECT_FALSE(Menu->Find("Knuckle Point")->Checked);
    Menu->Find("Knuckle Point")->Click();
    // Point 2 is tripled: two copies bring the count from 6 to 8, and points 2 to 4 all stand at
    // Zigzag[2].
    ASSERT_EQ(B->Spline().Count(), 8);
    for (int I = 2; I <= 4; ++I) EXPECT_EQ(B->Spline().Point(I)->Vector(), Zigzag[2]) << I;

    // The marked point now stands last of the three.
    EXPECT_TRUE(B->Spline().Point(4)->Marked);
    // All three copies are now marked, so the item shows checked and its click removes the copies
    // again.
    MarkPoints(B->Spline(), {2, 3});
    Menu = B->PopupMenu();
    EXPECT_TRUE(Menu->Find("Knuckle Point")->Enabled);
    EXPECT_TRUE(Menu->Find("Knuckle Point")->Checked);
    Menu->Find("Knuckle Point")->Click();
    EXPECT_EQ(PointsOf(B->Spline()), Zigzag);
}

TEST_F(GBSplineTest, KnotInsertionAndSubdivisionKeepTheShape) {
    TGeoBSpline* B = Add();
    // The curve is digitised before the edits to give points the edited curve must still pass
    // through.
    const std::unique_ptr<TPolyline> Before = B->Spline().Digitise();
    B->InsertKnotClick(Px(5, 2), 0, View);
    B->Subdivide();
    EXPECT_GT(B->Spline().Count(), 7);
    // Every tenth digitised point must lie within 1e-6 of the edited curve.
    for (int I = 0; I < Before->Count(); I += 10) {
        double T = 0;
        const TMVector P = Before->Point(I)->Vector();
        EXPECT_LT(VectorDistance(B->Spline().ClosestPoint(P, T), P), 1e-6) << I;
    }

    // The subdivision of an open curve stays open: points may still be inserted.
    TGeoBSpline* Open = Add(Zigzag, "Open");
    Open->Subdivide();
    EXPECT_EQ(Open->Spline().KnotType, ktOpen);
    // Subdividing the six-point curve gives 9 points.
    EXPECT_EQ(Open->Spline().Count(), 9);
}

// A subdivision that would need more knots than a curve may have is refused naming the curve, and the
// curve stays as it was.
TEST_F(GBSplineTest, ASubdivisionPastTheKnotLimitNamesTheCurve) {
    std::vector<TMVector> Points;
    // 300 points, with y running through 0 to 6, are enough to push the subdivision past the knot
    // limit.
    for (int I = 0; I < 300; ++I) Points.push_back({0.1 * I, static_cast<double>(I % 7), 1});
    TGeoBSpline* Chine = Add(Points, "Chine");
    try {
        Chine->Subdivide();
        ADD_FAILURE() << "subdivided";
    } catch (const EGeometryError& E) {
        // An rfind from position 0 matches only at the start, so this checks that the message
        // begins with the name.
        EXPECT_EQ(std::string(E.what()).rfind("Unable to subdivide BSpline Chine: ", 0), 0u) << E.what();
        EXPECT_NE(std::string(E.what()).find("more than the limit of 499"), std::string::npos) << E.what();
    }
    // The refused subdivision leaves all 300 points.
    EXPECT_EQ(Chine->Spline().Count(), 300);
}

TEST_F(GBSplineTest, TheKnotPreviewShowsTheNewControlPolygonAndIsErased) {
    // The settings give the background colour the erase is expected to draw with.
    TTestSettings Settings;
    TGeoBSpline* B = Add();
    View.Drawn.clear();
    B->DrawInsertKnotPreview(Px(5, 2), 0, View);
    int Handles = 0;
    for (const TFakeDraw& D : View.Drawn) Handles += D.Name == "EditHandle";
    // The seven control points of the curve with the knot, the start again, and the knot's place.
    EXPECT_EQ(Handles, 9);
    EXPECT_EQ(View.Drawn.back().Name, "EditHandle");
    // The last handle drawn is the knot's place, whose x must be within 0.2 of the clicked 5.
    const TMVector Knot = View.Drawn.back().Points[0];
    EXPECT_LT(std::abs(Knot.X - 5), 0.2);
    EXPECT_EQ(B->Spline().Count(), 6) << "the curve itself is not changed";

    View.Drawn.clear();
    B->EraseInsertKnotPreview(Px(5, 2), 0, View);
    ASSERT_GE(View.Drawn.size(), 2u);
    // The erase redraws in the background colour, its second call at the knot's place.
    EXPECT_EQ(View.Drawn[0].Color, Settings->BackColor);
    EXPECT_EQ(View.Drawn[1].Points[0], Knot);
    for (const TFakeDraw& D : View.Drawn) EXPECT_EQ(D.Color, Settings->BackColor) << D.Name;
    View.Drawn.clear();
    // A second erase after the first draws nothing.
    B->EraseInsertKnotPreview(Px(5, 2), 0, View);
    EXPECT_TRUE(View.Drawn.empty()) << "erased once";
}

TEST_F(GBSplineTest, QueriesGetTheSplineOrTheDisplayPolyline) {
    TGeoBSpline* B = Add();
    // Any kinds that include a curve or B-spline kind get the spline itself; polyline alone gets a
    // display polyline of DisplaySegments points.
    const std::pair<std::uint32_t, bool> Cases[] = {{QueryKinds({qkCurve}), true},
                                                   {QueryKinds({qkBSplineCurve}), true},
                                                   {QueryKinds({qkPolyline, qkBSplineCurve}), true},
                                                   {QueryKinds({qkPolyline}), false}};
    for (auto [Kinds, AsSpline] : Cases) {
        TGeometryQuery Query;
        Query.Kinds = Kinds;
        Doc.Query(Query, false);
        ASSERT_EQ(Query.Count(), 1);
        EXPECT_EQ(Query.First()->Name, "B");
        if (AsSpline)
            EXPECT_EQ(Query.First()->As<TBSpline>(), &B->Spline());
        else
            EXPECT_EQ(Query.First()->As<TPolyline>()->Count(), B->Spline().DisplaySegments);
    }
    TGeometryQuery Counting;
    Counting.Kinds = QueryKinds({qkPolyline, qkCurve});
    // Counting with both kinds asked still finds the curve once.
    Counting.CountOnly = true;
    Doc.Query(Counting, false);
    EXPECT_EQ(Counting.Count(), 1);
}

TEST_F(GBSplineTest, SelectionMenuConvertsEachSelectedCurveAndWeldsTwo) {
    AddPline(Doc, {{0, 0, 0}, {0, 1, 0}}, "P");
    TGeoBSpline* A = Add(Zigzag, "A");
    // Curve C starts at (10, 4), where Zigzag ends, so A and C can be welded end to start.
    TGeoBSpline* B = Add({{10, 4, 0}, {12, 0, 0}, {14, 4, 0}, {16, 0, 0}}, "C");
    A->SetSelected(true);
    TMenuItem One;
    TGeoBSpline::AddSelectionMenuItems(One, Doc);
    EXPECT_EQ(MenuCaptions(One), (std::vector<std::string>{"Convert BSpline Curve representations to Polylines",
                                                       "Convert BSpline Curve Control Polygons to Polylines"}));
    B->SetSelected(true);
    TMenuItem Two;
    Two.Add("Other");
    // With one item already in the menu a separator comes before the added items, and two selected
    // curves add the weld.
    TGeoBSpline::AddSelectionMenuItems(Two, Doc);
    EXPECT_EQ(MenuCaptions(Two), (std::vector<std::string>{"Other", "-", "Convert BSpline Curve representations to Polylines",
                                                       "Convert BSpline Curve Control Polygons to Polylines",
                                                       "Weld BSplines"}));
    // A selected polyline among the curves leaves the menu empty.
    Doc.Items(0).SetSelected(true);
    TMenuItem Mixed;
    TGeoBSpline::AddSelectionMenuItems(Mixed, Doc);
    EXPECT_EQ(Mixed.Count(), 0);
    Doc.Items(0).SetSelected(false);

    Two.Find("Weld BSplines")->Click();
    // The weld replaces the two curves with one that runs from Zigzag's start to C's end at (16,
    // 0, 0).
    ASSERT_EQ(Doc.Count(), 2);
    const TBSpline& Welded = BSplineAt(1)->Spline();
    EXPECT_EQ(Welded.First()->Vector(), Zigzag.front());
    EXPECT_EQ(Welded.Last()->Vector(), (TMVector{16, 0, 0}));
    Doc.Undo();
    ASSERT_EQ(Doc.Count(), 3);

    for (int I = 1; I < 3; ++I) Doc.Items(I).SetSelected(true);
    // Each selected curve is replaced by a polyline of its control points at its own index, and
    // the selection is cleared.
    Two.Find("Convert BSpline Curve Control Polygons to Polylines")->Click();
    ASSERT_EQ(Doc.Count(), 3);
    EXPECT_EQ(Doc.Items(0).GetName(), "P");
    EXPECT_EQ(PointsOf(dynamic_cast<TGeoPline&>(Doc.Items(1)).Polyline()), Zigzag);
    EXPECT_EQ(dynamic_cast<TGeoPline&>(Doc.Items(2)).Polyline().Count(), 4);
    EXPECT_EQ(Doc.SelectedCount(), 0);
}

TEST_F(GBSplineTest, ConvertsToATarvoCurveInOneUndoStep) {
    TGeoBSpline* B = Add();
    ASSERT_NE(B->PopupMenu()->Find("Convert Curve to TarvoCurve"), nullptr);
    // The helper runs the conversion and leaves a document in which a TGeoBSpline is again at
    // index 0, as the next lines need.
    ExpectOneUndoStep(Doc, "conversion", [&] { B->PopupMenu()->Find("Convert Curve to TarvoCurve")->Click(); });
    B = BSplineAt(0);
    ASSERT_NE(B, nullptr);
    // Now converted for good: the single item is a curve named TarvoCurve1 with the same control
    // points.
    B->PopupMenu()->Find("Convert Curve to TarvoCurve")->Click();
    ASSERT_EQ(Doc.Count(), 1);
    auto* T = dynamic_cast<TGeoTarvoCurve*>(&Doc.Items(0));
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->GetName(), "TarvoCurve1");
    EXPECT_EQ(PointsOf(T->Curve().Spline()), Zigzag);
}

// Each editing operation is one undo step that gives back the document as it was saved.
TEST_F(GBSplineTest, EveryEditUndoesToTheSavedDocument) {
    // Each case names an edit and runs it on curve B of a fresh document.
    const std::pair<const char*, std::function<void(TGeoBSpline&, TGeometryInterface&, IGraphics&)>> Cases[] = {
        {"order 3", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.SetOrderFromMenu(3); }},
        {"bezier", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.SetBezierFromMenu(); }},
        {"order from the frame", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.SetCurveOrder(5); }},
        {"delete", [](TGeoBSpline& B, TGeometryInterface& D, IGraphics&) {
             D.SetEditedGeometry(&B);
             MarkPoints(B.Spline(), {1, 4});
             B.DeleteSelectedPoints();
         }},
        {"insert above", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.InsertPointAbove(2); }},
        {"insert below", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.InsertPointBelow(5); }},
        {"knot", [](TGeoBSpline& B, TGeometryInterface&, IGraphics& V) { B.InsertKnotClick(Px(5, 2), 0, V); }},
        {"knuckle", [](TGeoBSpline& B, TGeometryInterface& D, IGraphics&) {
             D.SetEditedGeometry(&B);
             MarkPoints(B.Spline(), {3});
             B.ToggleKnuckle();
         }},
        {"subdivide", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.Subdivide(); }},
        {"reverse", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.ReversePoints(); }},
        {"straighten", [](TGeoBSpline& B, TGeometryInterface& D, IGraphics&) {
             D.SetEditedGeometry(&B);
             MarkPoints(B.Spline(), {1, 2, 3});
             B.StraightenPoints();
         }},
        {"coordinate", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.SetPointCoordinate(1, 2, 7.5); }},
        {"transform", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.Transform(MatrixTranslation(1, 2, 3)); }},
        {"control points", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.ControlPointsToPolyline(); }},
        {"curve to polyline", [](TGeoBSpline& B, TGeometryInterface&, IGraphics&) { B.ConvertToPolyline(); }},
        {"weld", [](TGeoBSpline& B, TGeometryInterface& D, IGraphics&) {
             D.SelectAll();
             // Welding all of it joins "First", which ends at (0, 0, 0), with B, which starts
             // there.
             WeldSelectedBSplines(D);
         }},
    };
    for (const auto& [Name, Edit] : Cases) {
        TGeometryInterface D;
        AddCurve<TGeoBSpline>(D, {{-6, 0, 0}, {-4, 2, 0}, {-1, 0, 0}, {0, 0, 0}}, "First");
        auto* B = AddCurve<TGeoBSpline>(D, Zigzag, "B");
        // B is coloured red before the edit, so that colour is part of what the undo must give
        // back.
        B->SetColor(clRed);
        ExpectOneUndoStep(D, Name, [&] { Edit(*B, D, View); });
    }
}

// Moving a curve carries its points where they stand and leaves what a transformed copy assigned
// back leaves, to the bit (points, W, Tag, T, marks, flags, colours, order, knots); what the copy
// refuses is refused with the curve as it was.
TEST_F(GBSplineTest, TransformLeavesWhatATransformedCopyAssignedBackLeaves) {
    const TMMatrix M = MatrixMultiply(MatrixTranslation(0.1, -2, 3), MatrixRotationAboutAxis({0.2, 0.5, 1}, 0.3));
    // Builds the expected curve by assigning a transformed copy to a clone, then moves B itself
    // and compares every field exactly.
    const auto Expect = [&](TGeoBSpline& B, const std::string& What) {
        auto Copied = B.Spline().Clone();
        Copied->Assign(*B.Spline().Transformed(M));
        B.Transform(M);
        TBSpline& S = B.Spline();
        EXPECT_EQ(std::tuple(S.GetOrder(), S.GetForcedBezier(), S.KnotType, S.MinTParameter, S.MaxTParameter),
                  std::tuple(Copied->GetOrder(), Copied->GetForcedBezier(), Copied->KnotType, Copied->MinTParameter,
                             Copied->MaxTParameter))
            << What;
        EXPECT_EQ(S.Knots(), Copied->Knots()) << What;
        EXPECT_EQ(std::tuple(S.OwnColors, S.Filled, S.FillColor, S.LineColor),
                  std::tuple(Copied->OwnColors, Copied->Filled, Copied->FillColor, Copied->LineColor))
            << What;
        ASSERT_EQ(S.Count(), Copied->Count()) << What;
        for (int I = 0; I < S.Count(); ++I) {
            const TRPoint &P = *S.Point(I), &Q = *Copied->Point(I);
            EXPECT_EQ(std::tuple(P.X, P.Y, P.Z, P.W, P.T, P.Tag, P.Marked), std::tuple(Q.X, Q.Y, Q.Z, Q.W, Q.T, Q.Tag, Q.Marked))
                << What << ", point " << I;
        }
        // Knots are brought up to date on both curves before they are evaluated at t 1.3.
        Copied->UpdateKnots();
        S.UpdateKnots();
        EXPECT_EQ(S.EvaluatePoint(1.3), Copied->EvaluatePoint(1.3)) << What;
    };
    TGeoBSpline& Custom = *Add(Zigzag, "Custom");
    TBSpline& C = Custom.Spline();
    C.KnotType = ktCustom;
    // Six points of order 4 need 6 + 4 = 10 knots, as given here.
    C.SetKnotsText("[0 0 0 0 1 2.5 4 4 4 4]");
    C.MinTParameter = 0.5;
    C.MaxTParameter = 3;
    C.OwnColors = C.Filled = true;
    C.FillColor = 7;
    C.LineColor = 9;
    C.Point(2)->Marked = true;
    C.Point(3)->W = 0.25;
    C.Point(3)->T = 1.5;
    C.Point(4)->Tag = 1;
    C.EvaluatePoint(1.3);  // what the curve keeps of its points as they were
    Expect(Custom, "custom knots, flags and marks");

    // A point added after the order was fixed to the count: the order follows the count.
    TGeoBSpline& Bezier = *Add({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, "Bezier");
    Bezier.Spline().SetForcedBezier(true);
    Bezier.Spline().AddPoint(4, 0, 0);
    Expect(Bezier, "forced Bezier");

    // More points than the knots allow (a curve outside a document).
    TGeoBSpline Long;
    TBSpline& L = Long.Spline();
    // MaxKnots − 2 points at order 4 need MaxKnots + 2 knots, more than the limit.
    for (int I = 0; I < MaxKnots - 2; ++I) L.AddPoint(I, 0, 0);
    EXPECT_ANY_THROW(L.Transformed(M));
    EXPECT_ANY_THROW(Long.Transform(M));
    // The refused transform leaves the last point at x MaxKnots − 3 and the order at 4.
    EXPECT_EQ(L.Point(MaxKnots - 3)->X, MaxKnots - 3);
    EXPECT_EQ(L.GetOrder(), 4);
}

}  // namespace
}  // namespace sarnova::test
