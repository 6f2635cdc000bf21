/*
 * Tests two drawing layers: TCanvasInterface, which turns world geometry into pixel calls on a
 * canvas, and TMatrixPipeline, which transforms world geometry by a matrix before passing it to
 * another graphics target. In the canvas tests, TPlanTarget supplies the world-to-pixel mapping
 * and logs every world point it is asked to map. TRecordingCanvas records each pen, brush and
 * drawing call, so a test can check both the world points that arrived and the pixels, colours and
 * call kinds that reached the canvas. In the pipeline tests, TRecordingGraphics records each
 * forwarded call by name with its already transformed points. Most tests assert the exact order
 * and count of recorded calls, so an extra or missing call on either layer fails them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/GraphicsCanvas.h"
#include "foundation/Geom.h"
#include "foundation/GeomFacet.h"
#include "platform/RecordingCanvas.h"
#include "platform/RecordingGraphics.h"

namespace sarnova {
namespace {

// Compares componentwise within 1e-12 rather than exactly, because arrow heads and inverse
// matrices come out of floating-point arithmetic; What labels which point failed.
void ExpectNear(const TMVector& A, const TMVector& B, const char* What = "") {
    EXPECT_NEAR(A.X, B.X, 1e-12) << What;
    EXPECT_NEAR(A.Y, B.Y, 1e-12) << What;
    EXPECT_NEAR(A.Z, B.Z, 1e-12) << What;
}

// A canvas target looking down Z at 10 pixels per unit; it remembers every world point it mapped.
class TPlanTarget : public TCanvasInterface {
public:
    using TCanvasInterface::TCanvasInterface;
    // Every world point passed to WorldToScreen, in call order; tests that compare it to an
    // expected list clear it first.
    std::vector<TMVector> Mapped;

    // Rounds X and Y times ten to the nearest pixel and drops Z, so world (1.5, 2, 0) becomes
    // pixel (15, 20).
    TPoint WorldToScreen(double X, double Y, double Z) override {
        Mapped.push_back({X, Y, Z});
        return {static_cast<int>(std::lround(X * 10)), static_cast<int>(std::lround(Y * 10))};
    }
    // Undoes the mapping above and always answers Z = 0, so pixel (30, 40) gives world (3, 4, 0).
    TMVector ScreenToWorld(int X, int Y) override { return {X / 10.0, Y / 10.0, 0}; }
};

struct CanvasTargetTest : ::testing::Test {
    // These two colours become the target's initial line and fill colours, as the first test
    // checks.
    TRecordingCanvas Canvas{0x112233, 0x445566};
    TPlanTarget Target{Canvas, 640, 480};

    // A unit square in the Z = 0 plane with red lines and blue fill; through TPlanTarget its
    // corners land on pixels (0,0), (10,0), (10,10) and (0,10).
    std::unique_ptr<TRPoints> Square(bool OwnColors, bool Filled) {
        auto Points = std::make_unique<TRPoints>();
        for (TMVector V : {TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{1, 1, 0}, TMVector{0, 1, 0}})
            Points->Add(std::make_unique<TRPoint>(V));
        Points->OwnColors = OwnColors;
        Points->Filled = Filled;
        Points->LineColor = clRed;
        Points->FillColor = clBlue;
        return Points;
    }
};

TEST_F(CanvasTargetTest, TakesItsColoursFromTheCanvasAndNeverDrawsWhiteLines) {
    EXPECT_EQ(Target.GetLineColor(), 0x112233);
    EXPECT_EQ(Target.GetFillColor(), 0x445566);
    EXPECT_EQ(Target.GetBackColor(), clWhite);

    // Pure white is turned into black (0) on both the target and the canvas pen, while 0xFFFFFE,
    // one step off white, passes unchanged.
    Target.SetLineColor(0xFFFFFF);
    EXPECT_EQ(Target.GetLineColor(), 0);
    EXPECT_EQ(Canvas.GetPenColor(), 0);
    Target.SetLineColor(0xFFFFFE);
    EXPECT_EQ(Target.GetLineColor(), 0xFFFFFE);
    EXPECT_EQ(Canvas.GetPenColor(), 0xFFFFFE);

    Target.SetFillColor(clLime);
    EXPECT_EQ(Canvas.GetBrushColor(), clLime);
    Target.SetBackColor(clRed);
    // The background stays white whatever colour is set.
    EXPECT_EQ(Target.GetBackColor(), clWhite);
}

TEST_F(CanvasTargetTest, LineWidthBecomesThePenWidthInWholePixelsFromOneUp) {
    // Widths round to the nearest pixel (2.6 gives 3), anything below one including NaN gives 1,
    // and huge widths stop at 16.
    const std::pair<double, int> Cases[] = {{3, 3}, {1, 1}, {2.6, 3}, {0, 1}, {-4, 1}, {1e9, 16}, {std::nan(""), 1}};
    for (auto [Width, Pen] : Cases) {
        Target.SetLineWidth(Width);
        EXPECT_EQ(Canvas.GetPenWidth(), Pen) << Width;
    }
    // Through a matrix pipeline the width reaches the target untransformed.
    TMatrixPipeline Pipeline;
    Pipeline.SetTarget(&Target);
    Pipeline.SetLineWidth(3);
    EXPECT_EQ(Canvas.GetPenWidth(), 3);
}

TEST_F(CanvasTargetTest, LinesMoveToTheFirstPixelAndDrawToTheSecondInTheLineColour) {
    Target.Line2D(1, 2, 3, 4);
    Target.Line(1, 2, 0, 3, 4, 0);
    TRPoint A(TMVector{1, 2, 0}), B(TMVector{3, 4, 0});
    Target.LinePoints(A, B);
    Target.LineVectors({1, 2, 0}, {3, 4, 0});
    // Each of the four line forms makes one MoveTo and one LineTo, giving eight calls; world (1,
    // 2) and (3, 4) land on pixels (10, 20) and (30, 40).
    ASSERT_EQ(Canvas.Calls.size(), 8u);
    for (std::size_t i = 0; i < 8; i += 2) {
        EXPECT_EQ(Canvas.Calls[i].Kind, ccMoveTo);
        EXPECT_EQ(Canvas.Calls[i].Points[0], (TPoint{10, 20}));
        EXPECT_EQ(Canvas.Calls[i + 1].Kind, ccLineTo);
        EXPECT_EQ(Canvas.Calls[i + 1].Points[0], (TPoint{30, 40}));
        EXPECT_EQ(Canvas.Calls[i + 1].PenColor, 0x112233);
    }

    // A strip: the pen is set at the start, each next point draws on from the last.
    Canvas.Calls.clear();
    // The canvas pen is set to red directly, yet the strip still draws in 0x112233, so LineStart
    // must apply the target's own line colour.
    Canvas.SetPenColor(clRed);
    Target.LineStart(0, 0, 0);
    Target.LineNextVector({1, 0, 0});
    Target.LineNext(1, 1, 0);
    Target.LineFinish();
    // One MoveTo and two LineTo calls; LineFinish adds no canvas call.
    ASSERT_EQ(Canvas.Calls.size(), 3u);
    EXPECT_EQ(Canvas.Calls[0].Kind, ccMoveTo);
    EXPECT_EQ(Canvas.Calls[2].Points[0], (TPoint{10, 10}));
    EXPECT_EQ(Canvas.Calls[2].PenColor, 0x112233);
}

TEST_F(CanvasTargetTest, PolylineUsesTheListsColoursOnlyForItself) {
    Target.Polyline(*Square(true, false));
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Kind, ccPolyline);
    EXPECT_EQ(Canvas.Calls[0].Points, (std::vector<TPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(Canvas.Calls[0].PenColor, clRed);
    EXPECT_EQ(Canvas.Calls[0].BrushColor, clBlue);

    // Afterwards the target's own line colour is back, and the brush is white.
    Target.Line(0, 0, 0, 1, 1, 0);
    EXPECT_EQ(Canvas.Calls.back().PenColor, 0x112233);
    EXPECT_EQ(Canvas.Calls.back().BrushColor, clWhite);

    Canvas.Calls.clear();
    // Filled without its own colours: the list is drawn as a closed polygon in the target's line
    // colour.
    Target.Polyline(*Square(false, true));
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Kind, ccPolygon);
    EXPECT_EQ(Canvas.Calls[0].PenColor, 0x112233);

    Canvas.Calls.clear();
    TRPoints Empty;
    // An empty list makes no canvas call at all.
    Target.Polyline(Empty);
    EXPECT_TRUE(Canvas.Calls.empty());
}

TEST_F(CanvasTargetTest, PolygonFillsTheFacetInItsColoursThenRestoresPenAndBrush) {
    TRPoint A(TMVector{0, 0, 0}), B(TMVector{2, 0, 0}), C(TMVector{0, 2, 0});
    const std::unique_ptr<TPolygon> F = NewTriangle(A, B, C);
    F->SetColor(clYellow);
    F->EdgeColor = clNavy;
    // The triangle (0,0), (2,0), (0,2) maps to pixels (0,0), (20,0), (0,20); the edge colour
    // drives the pen and the facet colour the brush, for this one call only.
    Target.Polygon(*F);
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Kind, ccPolygon);
    EXPECT_EQ(Canvas.Calls[0].Points, (std::vector<TPoint>{{0, 0}, {20, 0}, {0, 20}}));
    EXPECT_EQ(Canvas.Calls[0].PenColor, clNavy);
    EXPECT_EQ(Canvas.Calls[0].BrushColor, clYellow);
    EXPECT_EQ(Canvas.GetPenColor(), 0x112233);
    EXPECT_EQ(Canvas.GetBrushColor(), clWhite);
}

TEST_F(CanvasTargetTest, VectorDrawsAShaftAndFourHeadLinesEndingAtTheTip) {
    Target.Vector({0, 0, 0}, {0, 0, 2}, 1, false);
    ASSERT_EQ(Canvas.Calls.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(Canvas.Calls[i].Kind, i % 2 == 0 ? ccMoveTo : ccLineTo);
    // Shaft of length 2, then four head lines, each from a barb to the tip; every barb sits 0.6
    // back from the tip (0.3 of the length) and 0.4 off the axis (0.2 of the length).
    const TMVector Expected[] = {{0, 0, 0},      {0, 0, 2},       {0.4, 0, 1.4}, {0, 0, 2},  {-0.4, 0, 1.4},
                                 {0, 0, 2},      {0, 0.4, 1.4},   {0, 0, 2},     {0, -0.4, 1.4}, {0, 0, 2}};
    ASSERT_EQ(Target.Mapped.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) ExpectNear(Target.Mapped[i], Expected[i]);
}

TEST_F(CanvasTargetTest, VectorHeadsSitAcrossAnyDirection) {
    struct Case {
        TMVector Direction;
        double Size;
        bool Absolute;
        // The shaft is the direction's length times Size, or Size alone when Absolute; for example
        // (3, 0, 4) with Size 1 gives 5.
        double Length;  // of the drawn shaft
    };
    const Case Cases[] = {
        {{0, 0, 4}, 0.5, false, 2},   {{0, 0, 4}, 0.5, true, 0.5}, {{3, 0, 4}, 1, false, 5},
        {{1, 2, 2}, 2, true, 2},      {{0, 0, -1}, 1, false, 1},   {{-2, 0, 0}, 1, false, 2},
    };
    const TMVector Base{1, -1, 3};
    for (const Case& C : Cases) {
        Target.Mapped.clear();
        Target.Vector(Base, C.Direction, C.Size, C.Absolute);
        ASSERT_EQ(Target.Mapped.size(), 10u);
        const TMVector D = VectorNormalise(C.Direction);
        const TMVector Tip = VectorAdd(Base, VectorScale(D, C.Length));
        ExpectNear(Target.Mapped[0], Base, "base");
        for (std::size_t i = 1; i < 10; i += 2) ExpectNear(Target.Mapped[i], Tip, "tip");
        for (std::size_t i = 2; i < 10; i += 2) {
            const TMVector Back = VectorFromTo(Target.Mapped[i], Tip);
            // Each barb lies 0.3 of the shaft length back along the direction and 0.2 of it to the
            // side; for the (3, 0, 4) case that is 1.5 back and 1 across.
            EXPECT_NEAR(VectorDot(Back, D), 0.3 * C.Length, 1e-12);
            EXPECT_NEAR(VectorLength(VectorFromTo(VectorScale(D, 0.3 * C.Length), Back)), 0.2 * C.Length, 1e-12);
        }
        // The four heads stand in two perpendicular pairs.
        const TMVector U = VectorFromTo(Target.Mapped[2], Target.Mapped[4]);
        const TMVector W = VectorFromTo(Target.Mapped[6], Target.Mapped[8]);
        EXPECT_NEAR(VectorDot(U, W), 0, 1e-12);
    }
}

TEST_F(CanvasTargetTest, VectorWithoutADirectionDrawsNothing) {
    // A zero direction has no axis to place the heads on, so neither the relative nor the absolute
    // form draws anything.
    Target.Vector({1, 2, 3}, {0, 0, 0}, 1, false);
    Target.Vector({1, 2, 3}, {0, 0, 0}, 1, true);
    EXPECT_TRUE(Canvas.Calls.empty());
}

TEST_F(CanvasTargetTest, TextAndPixelQueries) {
    Target.TextOut("Station 4", 1.5, 2, 0);
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Kind, ccTextOut);
    EXPECT_EQ(Canvas.Calls[0].Points[0], (TPoint{15, 20}));
    EXPECT_EQ(Canvas.Calls[0].Text, "Station 4");
    // These text sizes come from the recording canvas for the three characters of "abc".
    EXPECT_EQ(Target.TextWidth("abc"), 24.0);
    EXPECT_EQ(Target.TextHeight("abc"), 16.0);

    EXPECT_EQ(Target.ScreenToWorldPoint({30, 40}), (TMVector{3, 4, 0}));
    // The ray starts at the unprojected pixel and runs along +Z, since the plan view looks down Z.
    EXPECT_EQ(Target.ScreenToRayPoint({30, 40}), (TMLine{{3, 4, 0}, {0, 0, 1}}));
    // The Z component is dropped when mapping a world vector to a pixel.
    EXPECT_EQ(Target.WorldToScreenVector({1, 2, 9}), (TPoint{10, 20}));

    // A canvas has no OpenGL and no handles.
    Target.EditHandle(0, 1, 1, 1);
    // Only the earlier TextOut call is still recorded.
    EXPECT_EQ(Canvas.Calls.size(), 1u);
}

// ---- TMatrixPipeline ----

struct PipelineTest : ::testing::Test {
    TRecordingGraphics Target;
    TMatrixPipeline Pipeline;

    void SetUp() override {
        Pipeline.SetTarget(&Target);
        // With this matrix a point p becomes 2p + (10, 0, 0), so (1, 2, 3) maps to (12, 4, 6).
        Pipeline.SetMatrix(MatrixMultiply(MatrixTranslation(10, 0, 0), MatrixUniformScaling(2)));
    }
};

TEST(MatrixPipeline, WithoutATargetDrawsNothingAndGivesFixedAnswers) {
    TMatrixPipeline Pipeline;
    // With no target the pipeline gives fixed default answers: identity matrices, the origin, a
    // ray along X, white line and fill colours and zero text width.
    EXPECT_EQ(Pipeline.GetMatrix(), IdentityMatrix);
    EXPECT_EQ(Pipeline.GetInverse(), IdentityMatrix);
    EXPECT_EQ(Pipeline.WorldToScreen(1, 2, 3), (TPoint{0, 0}));
    EXPECT_EQ(Pipeline.ScreenToWorld(5, 6), ZeroVector);
    EXPECT_EQ(Pipeline.ScreenToRay(5, 6), (TMLine{ZeroVector, XAxisVector}));
    EXPECT_EQ(Pipeline.GetLineColor(), clWhite);
    EXPECT_EQ(Pipeline.GetFillColor(), clWhite);
    EXPECT_EQ(Pipeline.GetBackColor(), 0);
    EXPECT_EQ(Pipeline.TextWidth("abc"), 0);
    TRPoints Points;
    // These drawing calls have nothing to reach and must simply return.
    Pipeline.Polyline(Points);
    Pipeline.Line(0, 0, 0, 1, 1, 1);
    Pipeline.Vector({0, 0, 0}, {1, 0, 0}, 1, false);
}

TEST_F(PipelineTest, ScalingByTwoDoublesTheArrow) {
    Pipeline.SetMatrix(MatrixUniformScaling(2));
    Pipeline.Vector({1, 2, 3}, {0, 0, 1}, 1, false);
    ASSERT_EQ(Target.Calls.size(), 1u);
    const TGraphicsCall& Call = Target.Calls[0];
    EXPECT_EQ(Call.Name, "Vector");
    // The base is transformed as a point and the direction as a direction, while Size and the
    // Absolute flag pass unchanged, so a relative arrow comes out twice as long.
    EXPECT_EQ(Call.Points, (std::vector<TMVector>{{2, 4, 6}, {0, 0, 2}}));
    EXPECT_EQ(Call.Size, 1);
    EXPECT_FALSE(Call.Flag);
}

TEST_F(PipelineTest, EveryLineFormReachesTheTargetAsVectors) {
    TRPoint A(TMVector{1, 1, 1}), B(TMVector{2, 2, 2});
    Pipeline.Line(1, 1, 1, 2, 2, 2);
    Pipeline.Line2D(1, 1, 2, 2);
    Pipeline.LinePoints(A, B);
    Pipeline.LineVectors({1, 1, 1}, {2, 2, 2});
    Pipeline.LineStart(1, 1, 1);
    Pipeline.LineStartPoint(A);
    Pipeline.LineStartVector({1, 1, 1});
    Pipeline.LineNext(2, 2, 2);
    Pipeline.LineNextPoint(B);
    Pipeline.LineNextVector({2, 2, 2});
    Pipeline.LineFinish();
    const std::vector<std::string> Names{"LineVectors",     "LineVectors",     "LineVectors",    "LineVectors",
                                         "LineStartVector", "LineStartVector", "LineStartVector", "LineNextVector",
                                         "LineNextVector",  "LineNextVector",  "LineFinish"};
    // Every line form reaches the target as its vector form: whole lines as LineVectors, strip
    // starts as LineStartVector, strip continuations as LineNextVector.
    EXPECT_EQ(Target.Names(), Names);
    EXPECT_EQ(Target.Calls[0].Points, (std::vector<TMVector>{{12, 2, 2}, {14, 4, 4}}));
    // Line2D puts its points at Z = 0 before the transform, so (1, 1) becomes (12, 2, 0).
    EXPECT_EQ(Target.Calls[1].Points, (std::vector<TMVector>{{12, 2, 0}, {14, 4, 0}}));
    for (int i = 4; i < 7; ++i) EXPECT_EQ(Target.Calls[i].Points, (std::vector<TMVector>{{12, 2, 2}}));
    for (int i = 7; i < 10; ++i) EXPECT_EQ(Target.Calls[i].Points, (std::vector<TMVector>{{14, 4, 4}}));
}

TEST_F(PipelineTest, PolylineAndPolygonGoAsTransformedCopies) {
    TRPoints Points;
    Points.Add(std::make_unique<TRPoint>(TMVector{0, 1, 0}));
    Points.Add(std::make_unique<TRPoint>(TMVector{1, 1, 0}));
    Points.OwnColors = true;
    Points.Filled = true;
    Points.LineColor = clRed;
    Points.FillColor = clBlue;
    Pipeline.Polyline(Points);
    ASSERT_EQ(Target.Calls.size(), 1u);
    // The forwarded copy holds the transformed points (0,1,0) → (10,2,0) and (1,1,0) → (12,2,0),
    // with OwnColors, Filled (as Flag) and both colours kept.
    EXPECT_EQ(Target.Calls[0].Points, (std::vector<TMVector>{{10, 2, 0}, {12, 2, 0}}));
    EXPECT_TRUE(Target.Calls[0].OwnColors);
    EXPECT_TRUE(Target.Calls[0].Flag);
    EXPECT_EQ(Target.Calls[0].Color, clRed);
    EXPECT_EQ(Target.Calls[0].FillColor, clBlue);
    EXPECT_EQ(Points.Point(0)->Vector(), (TMVector{0, 1, 0}));  // the caller's list is untouched

    TRPoint A(TMVector{0, 0, 0}), B(TMVector{1, 0, 0}), C(TMVector{0, 1, 0});
    const std::unique_ptr<TPolygon> F = NewTriangle(A, B, C);
    F->EdgeColor = clNavy;
    Pipeline.Polygon(*F);
    ASSERT_EQ(Target.Calls.size(), 2u);
    EXPECT_EQ(Target.Calls[1].Points, (std::vector<TMVector>{{10, 0, 0}, {12, 0, 0}, {10, 2, 0}}));
    // The forwarded polygon carries the facet's edge colour.
    EXPECT_EQ(Target.Calls[1].Color, clNavy);
}

TEST_F(PipelineTest, TargetFailuresPassThrough) {
    struct TFailingTarget : TRecordingGraphics {
        void Polyline(const TRPoints&) override { throw std::runtime_error("printer gone"); }
    } Failing;
    Pipeline.SetTarget(&Failing);
    TRPoints Points;
    Points.Add(std::make_unique<TRPoint>());
    // An exception thrown by the target reaches the caller unchanged.
    EXPECT_THROW(Pipeline.Polyline(Points), std::runtime_error);
}

TEST_F(PipelineTest, TextAndColoursAreForwarded) {
    Pipeline.TextOut("Frame 3", 1, 2, 3);
    ASSERT_EQ(Target.Calls.size(), 1u);
    // The text anchor is transformed like any other point.
    EXPECT_EQ(Target.Calls[0].Points, (std::vector<TMVector>{{12, 4, 6}}));
    EXPECT_EQ(Target.Calls[0].Text, "Frame 3");

    // Mirroring targets may measure text negative; the pipeline answers sizes.
    Target.CharWidth = -8;
    // Three characters at −8 each come back as 24.
    EXPECT_EQ(Pipeline.TextWidth("abc"), 24);
    EXPECT_EQ(Pipeline.TextHeight("abc"), 16);

    Pipeline.SetLineColor(clRed);
    Pipeline.SetFillColor(clBlue);
    Pipeline.SetBackColor(clGray);
    EXPECT_EQ(Pipeline.GetLineColor(), clRed);
    EXPECT_EQ(Pipeline.GetFillColor(), clBlue);
    EXPECT_EQ(Pipeline.GetBackColor(), clGray);

    Target.Calls.clear();
    TRPoint P;
    // Edit handles are not forwarded to the target.
    Pipeline.EditHandle(1, 0, 0, 0);
    Pipeline.EditHandlePoint(P, 1);
    EXPECT_TRUE(Target.Calls.empty());
}

TEST_F(PipelineTest, PixelQueriesGoThroughTheMatrixAndBack) {
    Target.ScreenAnswer = {7, 8};
    // The pipeline transforms (1, 2, 3) to (12, 4, 6), asks the target, and returns the target's
    // pixel answer unchanged.
    EXPECT_EQ(Pipeline.WorldToScreen(1, 2, 3), (TPoint{7, 8}));
    ASSERT_EQ(Target.Calls.size(), 1u);
    EXPECT_EQ(Target.Calls[0].Name, "WorldToScreenVector");
    EXPECT_EQ(Target.Calls[0].Points, (std::vector<TMVector>{{12, 4, 6}}));

    // The target answers (X, Y, 0) and rays along +Z; the inverse halves and shifts back.
    ExpectNear(Pipeline.ScreenToWorldPoint({14, 6}), {2, 3, 0});
    const TMLine Ray = Pipeline.ScreenToRay(14, 6);
    ExpectNear(Ray.Point, {2, 3, 0});
    // The +Z ray direction is inverted as a direction, so it is halved but not shifted.
    ExpectNear(Ray.Direction, {0, 0, 0.5});

    // A singular matrix sends every pixel to the origin.
    Pipeline.SetMatrix(MatrixScaling(1, 1, 0));
    // Scaling Z by zero leaves no inverse; the pipeline reports the zero matrix, so both the ray's
    // point and its direction collapse to zero.
    EXPECT_EQ(Pipeline.GetInverse(), ZeroMatrix);
    EXPECT_EQ(Pipeline.ScreenToWorld(14, 6), ZeroVector);
    EXPECT_EQ(Pipeline.ScreenToRay(14, 6), (TMLine{ZeroVector, ZeroVector}));
}

}  // namespace
}  // namespace sarnova
