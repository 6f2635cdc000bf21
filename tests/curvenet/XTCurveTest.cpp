/*
 * Tests of TXTCurve built through its public calls. Each test adds points with AddPoints, may add
 * constraints or a ribbon kind, and then reads the curve through F, Frenet, AddressOfPoint,
 * SubCurve or Regenerate. Those reads rebuild the segments only when DirtyLevel says the curve is
 * stale. TListener counts the messages a curve sends to a node resting on it. TElasticMode sets
 * the global GElasticMode for one scope and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvenet/XTCurve.h"
#include "document/Settings.h"
#include "foundation/BSpline.h"
#include "foundation/Curvature.h"
#include "foundation/Errors.h"
#include "platform/RecordingGraphics.h"

using namespace sarnova;

namespace {

// Compares each component within 1e-9 and tags any failure with What, so a failure inside a loop
// names its case.
void ExpectVector(const TMVector& V, double X, double Y, double Z, const std::string& What = "") {
    EXPECT_NEAR(V.X, X, 1e-9) << What;
    EXPECT_NEAR(V.Y, Y, 1e-9) << What;
    EXPECT_NEAR(V.Z, Z, 1e-9) << What;
}

// Appends in the given order, so point indices follow the vector's order.
void AddPoints(TXTCurve& Curve, const std::vector<TMVector>& Points) {
    for (const TMVector& P : Points) Curve.AddPointAt(P);
}

// Counts what a node resting on the curve hears from it.
struct TListener {
    // The handler is installed before SetTarget, so every message from the curve after targeting
    // is counted. Each counter rises by one for each message whose dynamic type matches, through
    // the bool-to-int conversion.
    explicit TListener(TXTCurve& Curve) : Ref(&Owner) {
        Ref.OnMessage = [this](TXTMessage& M) {
            Reparameterisations += dynamic_cast<TXTCurveReparameterisationMessage*>(&M) != nullptr;
            Ribbons += dynamic_cast<TXTRibbonTangentChangeMessage*>(&M) != nullptr;
        };
        Ref.SetTarget(&Curve);
    }
    TXTNode Owner;
    TXTReference Ref;
    int Reparameterisations = 0;
    int Ribbons = 0;
};

// Sets the program's elastic mode for one test.
struct TElasticMode {
    // Saves the old mode and restores it in the destructor. A mode set by one test, or by one call
    // of a lambda, therefore never reaches the next, even when an assertion leaves the scope
    // early.
    explicit TElasticMode(std::uint8_t Mode) : Old(GElasticMode) { GElasticMode = Mode; }
    ~TElasticMode() { GElasticMode = Old; }
    std::uint8_t Old;
};

}  // namespace

// An interpolate constraint on vertex 2 splits the five points into spans 0..2 and 2..4 that share
// vertex 2. The chord from vertex 1 to vertex 3 is (2, 0, 0), so the expected controls beside
// vertex 2 lie a quarter of it away, at (1.5, 1, 0) and (2.5, 1, 0).
TEST(XTCurve, InterpolatedPointBetweenFreeOnesSplitsTheCurve) {
    TXTCurve Curve;
    Curve.SetName("C");
    AddPoints(Curve, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}});
    auto I = std::make_unique<TXTInterpolateConstraint>();
    I->Vertex = 2;
    Curve.Constraints().Add(std::move(I));

    TMVector V;
    // The first read triggers the rebuild, so segments exist only after this call.
    Curve.F(MakeBeadAddress(1, 0.0), V);  // regenerates
    ASSERT_EQ(Curve.Segments().Count(), 2);
    const TXTSegment* A = Curve.Segments().Items(0);
    const TXTSegment* B = Curve.Segments().Items(1);
    EXPECT_EQ(A->First()->Index(), 0);
    EXPECT_EQ(A->Last()->Index(), 2);
    EXPECT_EQ(B->First()->Index(), 2);
    EXPECT_EQ(B->Last()->Index(), 4);
    TMVector C;
    A->Spline().PointAt(A->Spline().Count() - 2, C);
    ExpectVector(C, 1.5, 1, 0, "before vertex 2");
    B->Spline().PointAt(1, C);
    ExpectVector(C, 2.5, 1, 0, "after vertex 2");

    Curve.F(MakeBeadAddress(1, B->MinT()), V);
    ExpectVector(V, 2, 1, 0, "start of span 1");
    // A segment index equal to the segment count is accepted with T = 0 and gives the far end. The
    // same index with T = 0.5 throws, as the cases below show.
    Curve.F(MakeBeadAddress(2, 0.0), V);
    ExpectVector(V, 4, 0, 0, "far end");

    // The message carries the curve's name, the segment index and T to two decimals.
    const std::pair<TBeadAddress, const char*> Bad[] = {
        {{2, 0.5}, "TXTCurve.F(ABeadAddress) - SegmentIndex out of bounds [C;2:0.50]"},
        {{-1, 0.0}, "TXTCurve.F(ABeadAddress) - SegmentIndex out of bounds [C;-1:0.00]"},
        {{3, 0.0}, "TXTCurve.F(ABeadAddress) - SegmentIndex out of bounds [C;3:0.00]"}};
    for (auto [Address, Message] : Bad) {
        try {
            Curve.F(Address, V);
            ADD_FAILURE() << Message;
        } catch (const EError& E) {
            EXPECT_EQ(std::string(E.what()), Message);
        }
    }
    // Off its span a parameter stands for the span's nearer end (the spline gave the origin there); a
    // parameter that is no number is refused.
    const struct {
        TBeadAddress Address;
        TMVector Expected;
    } OffSpan[] = {{{1, B->MinT() - 0.25}, {2, 1, 0}}, {{1, B->MaxT() + 1e-9}, {4, 0, 0}}, {{0, A->MaxT() + 3}, {2, 1, 0}}};
    for (const auto& Case : OffSpan) {
        Curve.F(Case.Address, V);
        ExpectVector(V, Case.Expected.X, Case.Expected.Y, Case.Expected.Z, "off span " + std::to_string(Case.Address.T));
        TFrenetFrame Off;
        Curve.Frenet(Case.Address, Off);
        ExpectVector(Off.Point, Case.Expected.X, Case.Expected.Y, Case.Expected.Z, "frame off span");
    }
    // NaN fails every comparison with the span's ends, so it needs its own refusal rather than a
    // clamp.
    EXPECT_THROW(Curve.F(MakeBeadAddress(1, std::nan("")), V), EError);
    TFrenetFrame Frame;
    try {
        Curve.Frenet(MakeBeadAddress(2, 0.5), Frame);
        ADD_FAILURE();
    } catch (const EError& E) {
        EXPECT_EQ(std::string(E.what()), "TXTCurve.Frenet(ABeadAddress) - SegmentIndex out of bounds [C;2:0.50]");
    }

    // Addresses of the points, and the end of a span read as the start of the next.
    TBeadAddress At;
    // A vertex shared by two spans is given as the end of the earlier span, not the start of the
    // later one.
    Curve.AddressOfPoint(2, At);
    EXPECT_EQ(At, MakeBeadAddress(0, A->MaxT()));
    Curve.AddressOfPoint(4, At);
    EXPECT_EQ(At, MakeBeadAddress(1, B->MaxT()));
    Curve.AddressOfPoint(1, At);
    EXPECT_EQ(At.SegmentIndex, 0);
    EXPECT_GT(At.T, A->MinT());
    EXPECT_LT(At.T, A->MaxT());
    // A deleted point is in no span once the curve has caught up.
    Curve.DeletePoint(3);
    Curve.AddressOfPoint(3, At);
    EXPECT_EQ(At, MakeBeadAddress(1, Curve.Segments().Items(1)->MaxT()));
    A = Curve.Segments().Items(0);
    // 1e-9 short of the span's end counts as the end and moves to the next span's start. 1e-6
    // short stays in span 0, so the snapping threshold lies between the two.
    TBeadAddress End = MakeBeadAddress(0, A->MaxT() - 1e-9);
    Curve.NormaliseAddress(End);
    EXPECT_EQ(End, MakeBeadAddress(1, 0.0));
    TBeadAddress Inside = MakeBeadAddress(0, A->MaxT() - 1e-6);
    Curve.NormaliseAddress(Inside);
    EXPECT_EQ(Inside.SegmentIndex, 0);
}

TEST(XTCurve, RegeneratesOncePerChange) {
    TXTCurve Curve;
    AddPoints(Curve, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    TListener L(Curve);
    int Rebuilds = 0;
    Curve.OnRegenerated = [&](TXTCurve*) { ++Rebuilds; };
    TMVector V;
    // Three reads cause one rebuild and one reparameterisation message; later reads use the cached
    // segments.
    for (int I = 0; I < 3; ++I) Curve.F(MakeBeadAddress(0, 0.0), V);
    EXPECT_EQ(Rebuilds, 1);
    EXPECT_EQ(L.Reparameterisations, 1);

    // A moved point refits the spans it is in: no new spans, no reparameterisation.
    const TXTSegment* Span = Curve.Segments().Items(0);
    // Moving a point only marks dlGeometry. The same TXTSegment object survives the refit, which
    // the pointer comparison below checks.
    Curve.PointAt(1)->SetPosition({1, 2, 0});
    EXPECT_EQ(Curve.DirtyLevel(), dlGeometry);
    for (int I = 0; I < 3; ++I) Curve.F(MakeBeadAddress(0, 0.0), V);
    EXPECT_EQ(Rebuilds, 2);
    EXPECT_EQ(L.Reparameterisations, 1);
    EXPECT_EQ(Curve.Segments().Items(0), Span);

    // An inserted point rebuilds the spans, with one reparameterisation.
    Curve.InsertPointAt(2, {1.5, 1, 0});
    // Two inserts still cause one rebuild: the dirty level accumulates, and repeated Regenerate
    // calls on an up-to-date curve do nothing.
    Curve.InsertPointAt(2, {1.4, 1, 0});
    EXPECT_EQ(Curve.DirtyLevel(), dlSpans);
    for (int I = 0; I < 3; ++I) Curve.Regenerate();
    EXPECT_EQ(Rebuilds, 3);
    EXPECT_EQ(L.Reparameterisations, 2);

    // Setting what is already set changes nothing.
    Curve.SetOptions(0);
    Curve.SetRibbonKind(rkNone);
    EXPECT_TRUE(Curve.IsUpToDate());
    EXPECT_EQ(L.Ribbons, 0);
    // A new ribbon kind sends one ribbon message and marks dlSpans. That rebuild and the one after
    // coFitChordLength each reparameterise, which takes the count from 2 to 4.
    Curve.SetRibbonKind(rkZ);
    EXPECT_EQ(L.Ribbons, 1);
    EXPECT_EQ(Curve.DirtyLevel(), dlSpans);
    Curve.Regenerate();
    Curve.SetOptions(coFitChordLength);
    EXPECT_EQ(Curve.DirtyLevel(), dlSpans);
    Curve.Regenerate();
    EXPECT_TRUE(Curve.Segments().FitChordLength);
    EXPECT_EQ(L.Reparameterisations, 4);
}

TEST(XTCurve, ElasticModeSpreadsADraggedVertex) {
    // Uneven spacing, so that the weights show: vertex 1 sits a quarter of the way to vertex 2.
    auto Drag = [](std::uint8_t Mode, bool Disabled) {
        TElasticMode Setting(Mode);
        TXTCurve Curve;
        Curve.ElasticDisabled = Disabled;
        // Vertex 3 lies 1 from vertex 4 on a gap of 4 from the dragged vertex, the mirror of
        // vertex 1, so it gets the same share.
        AddPoints(Curve, {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {7, 0, 0}, {8, 0, 0}});
        Curve.Regenerate();
        Curve.PointAt(2)->SetPosition({4, 1, 0});
        Curve.Regenerate();
        std::vector<double> Y;
        for (int I = 0; I < Curve.PointCount(); ++I) Y.push_back(Curve.PointAt(I)->GetPosition().Y);
        return Y;
    };
    // u = 1/4: e = 2u^3 - 3u^2 + 1 = 0.84375 of the fixed end, 0.15625 of the dragged one.
    const std::vector<double> Spread{0, 0.15625, 1, 0.15625, 0};
    const std::vector<double> Alone{0, 0, 1, 0, 0};
    EXPECT_EQ(Drag(2, false), Spread);
    EXPECT_EQ(Drag(1, false), Alone);  // a plain point: mode 1 reacts to moves from the host curves only
    EXPECT_EQ(Drag(0, false), Alone);
    // ElasticDisabled overrides mode 2, and the drag moves only the dragged vertex.
    EXPECT_EQ(Drag(2, true), Alone);
}

TEST(XTCurve, ElasticModeFollowsAReferencePointMovedByItsHost) {
    class TResting : public TXTPoint {
    public:
        bool IsReferencePoint() const override { return true; }
    };
    // The resting point is moved 2 in y. Vertex 1 lies halfway between vertex 0 and it, so its
    // share of the move is 1.0. Selecting the point stops the follow in mode 1 but not in mode 2.
    auto Move = [](std::uint8_t Mode, bool Selected) {
        TElasticMode Setting(Mode);
        TXTCurve Curve;
        AddPoints(Curve, {{0, 0, 0}, {1, 0, 0}});
        auto Resting = std::make_unique<TResting>();
        Resting->SetPosition({2, 0, 0});
        Curve.InsertPoint(2, std::move(Resting));
        AddPoints(Curve, {{3, 0, 0}, {4, 0, 0}});
        Curve.Regenerate();
        Curve.PointAt(2)->Selected = Selected;
        Curve.PointAt(2)->SetPosition({2, 2, 0});
        Curve.Regenerate();
        return Curve.PointAt(1)->GetPosition().Y;
    };
    EXPECT_DOUBLE_EQ(Move(1, false), 1.0);  // u = 1/2: half the move
    EXPECT_DOUBLE_EQ(Move(1, true), 0.0);   // the user dragged it
    EXPECT_DOUBLE_EQ(Move(2, true), 1.0);
}

TEST(XTCurve, AssignCopiesConstraintsRibbonAndOptions) {
    TXTCurve Source;
    AddPoints(Source, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    auto K = std::make_unique<TXTKnuckleConstraint>();
    K->Vertex = 1;
    Source.Constraints().Add(std::move(K));
    Source.SetRibbonKind(rkY);
    Source.SetOptions(coSurfaceBoundary);
    TXTCurve Copy;
    // Assign clones the constraint and rebinds it to the copy. The copy starts at dlSpans, so the
    // knuckle state appears only after Regenerate.
    Copy.Assign(Source);
    ASSERT_EQ(Copy.Constraints().Count(), 1);
    EXPECT_EQ(static_cast<TXTKnuckleConstraint*>(Copy.Constraints().Items(0))->Vertex, 1);
    EXPECT_EQ(Copy.Constraints().Items(0)->Curve(), &Copy);
    EXPECT_EQ(Copy.GetRibbonKind(), rkY);
    EXPECT_EQ(Copy.Options(), coSurfaceBoundary);
    EXPECT_EQ(Copy.DirtyLevel(), dlSpans);
    Copy.Regenerate();
    EXPECT_EQ(Copy.PointAt(1)->State, psKnuckle);
}

// Knuckles at vertices 2 and 4 give three spans. SubCurve's ends must equal F at the two
// addresses, and any knuckle inside the part must stay as a control point.
TEST(XTCurve, SubCurveAndJoinedSplineFollowTheCurve) {
    TXTCurve Curve;
    AddPoints(Curve, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}});
    auto K = std::make_unique<TXTKnuckleConstraint>();
    K->Vertex = 2;
    Curve.Constraints().Add(std::move(K));
    auto K2 = std::make_unique<TXTKnuckleConstraint>();
    K2->Vertex = 4;
    Curve.Constraints().Add(std::move(K2));
    Curve.Regenerate();
    ASSERT_EQ(Curve.Segments().Count(), 3);

    auto Mid = [&](int S) {
        const TXTSegment* Span = Curve.Segments().Items(S);
        return MakeBeadAddress(S, (Span->MinT() + Span->MaxT()) / 2);
    };
    const std::pair<TBeadAddress, TBeadAddress> Cases[] = {
        {Mid(0), Mid(0)}, {Mid(0), Mid(1)}, {Mid(0), Mid(2)}, {MakeBeadAddress(0, 0.0), MakeBeadAddress(3, 0.0)}};
    for (auto [From, To] : Cases) {
        // Equal addresses are widened to the end of span 0, so that the part has length.
        if (From == To) To.T = Curve.Segments().Items(0)->MaxT();
        std::unique_ptr<TXTBSpline> Part = Curve.SubCurve(From, To);
        TMVector A, B, First, Last;
        Curve.F(From, A);
        Curve.F(To, B);
        Part->FirstPoint(First);
        Part->LastPoint(Last);
        const std::string What = std::to_string(From.SegmentIndex) + ".." + std::to_string(To.SegmentIndex);
        ExpectVector(First, A.X, A.Y, A.Z, What + " start");
        ExpectVector(Last, B.X, B.Y, B.Z, What + " end");
        // The knuckle inside the part stays on it, as a control point where the pieces join.
        if (From.SegmentIndex == 0 && To.SegmentIndex >= 1) {
            bool Found = false;
            for (int I = 0; I < Part->Count() && !Found; ++I) {
                TMVector P;
                Part->PointAt(I, P);
                Found = VectorDistance(P, {2, 0, 0}) < 1e-9;
            }
            EXPECT_TRUE(Found) << What;
        }
    }
    // Segment index 4 is past the far end of three spans, so it throws.
    EXPECT_THROW(Curve.SubCurve(MakeBeadAddress(0, 0.0), MakeBeadAddress(4, 0.0)), EError);

    TBSpline Joined;
    // ToBSpline joins the spans: its ends are the first and last points.
    Curve.ToBSpline(Joined);
    ExpectVector(Joined.EvaluatePoint(Joined.MinT()), 0, 0, 0, "joined start");
    ExpectVector(Joined.EvaluatePoint(Joined.MaxT()), 5, 1, 0, "joined end");
}

TEST(XTCurve, RibbonIsDrawnAcrossTheCurve) {
    TXTCurve Curve;
    AddPoints(Curve, {{0, 2, 0}, {4, 2, 0}});
    TRecordingGraphics G;
    // Without a ribbon kind nothing is drawn.
    Curve.DrawRibbon(G, 0.5);
    EXPECT_TRUE(G.Calls.empty());  // no ribbon kind
    Curve.SetRibbonKind(rkZ);
    Curve.DrawRibbon(G, 0.5);
    // Ten lines per control point of the one span; the plane holds the tangent and Z, so the lines run
    // along T x N = X x Y = Z.
    ASSERT_EQ(G.Calls.size(), 10u * Curve.Segments().Items(0)->Spline().Count());
    ASSERT_EQ(G.Calls[0].Points.size(), 2u);
    // The line runs along X, so the ribbon lines run along Z. A width of 0.5 puts each end 0.5
    // either side of (0, 2, 0).
    ExpectVector(G.Calls[0].Points[0], 0, 2, -0.5, "from");
    ExpectVector(G.Calls[0].Points[1], 0, 2, 0.5, "to");
}

TEST(XTCurve, DetachingSnapLeavesAPlainPointAtTheAnswer) {
    class TResting : public TXTPoint {
    public:
        bool IsReferencePoint() const override { return true; }
    };
    TXTCurve Curve;
    AddPoints(Curve, {{0, 0, 0}, {2, 0, 0}});
    TXTPoint* Resting = Curve.InsertPoint(1, std::make_unique<TResting>());
    Curve.Regenerate();

    TXTSnapTarget Snap;
    Snap.Point = Resting;
    Snap.WorldPosition = {1, 3, 0};
    Snap.Kind = skNone;
    // skNone changes nothing: the point stays the same object and the curve stays up to date.
    Curve.ApplySnap(Snap);
    EXPECT_TRUE(Curve.IsUpToDate());
    EXPECT_EQ(Curve.PointAt(1), Resting);

    Snap.Kind = skDetach;
    // skDetach replaces the reference point with a plain one at WorldPosition and marks dlSpans.
    // After the rebuild the span holds all three points.
    Curve.ApplySnap(Snap);
    EXPECT_FALSE(Curve.PointAt(1)->IsReferencePoint());
    ExpectVector(Curve.PointAt(1)->GetPosition(), 1, 3, 0);
    EXPECT_EQ(Curve.DirtyLevel(), dlSpans);
    Curve.Regenerate();
    EXPECT_EQ(Curve.Segments().Items(0)->Count(), 3);
}

TEST(XTCurve, ReversingKeepsTheShapeWhateverTheElasticMode) {
    // Mode 2 is set to show that reversing the order moves no point: only the indices change.
    TElasticMode Setting(2);
    TXTCurve Curve;
    AddPoints(Curve, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {5, 0, 0}, {6, 0, 0}});
    Curve.Regenerate();
    Curve.ReversePoints();
    Curve.Regenerate();
    const double X[] = {6, 5, 2, 1, 0};
    for (int I = 0; I < 5; ++I) EXPECT_EQ(Curve.PointAt(I)->GetPosition().X, X[I]) << I;
}

TEST(XTCurve, InterpolatedPointsLieAtTheirAddresses) {
    TXTCurve Curve;
    AddPoints(Curve, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 3, 0}, {6, 0, 0}});
    // A cubic spline constraint keeps the points in one span, and F at each point's address
    // returns that point.
    Curve.Constraints().Add(std::make_unique<TXTCubicSplineConstraint>());
    for (int I = 0; I < Curve.PointCount(); ++I) {
        TBeadAddress At;
        Curve.AddressOfPoint(I, At);
        ASSERT_EQ(At.SegmentIndex, 0) << I;
        TMVector V;
        Curve.F(At, V);
        const TMVector P = Curve.PointAt(I)->GetPosition();
        ExpectVector(V, P.X, P.Y, P.Z, std::to_string(I));
    }
    TBeadAddress None;
    // Index 5 is past the last point, so the address is InvalidBeadAddress.
    Curve.AddressOfPoint(5, None);
    EXPECT_EQ(None, InvalidBeadAddress);
}

TEST(XTCurve, CurvatureCombFollowsTheRebuiltCurve) {
    TXTCurve Curve;
    // Collinear points give zero curvature at every comb sample.
    AddPoints(Curve, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    TCurveAnalysis Comb;
    Curve.AddToCurveAnalysis(Comb);
    ASSERT_GT(Comb.Count(), 0);
    for (int I = 0; I < Comb.Count(); ++I) EXPECT_NEAR(Comb.Items(I).Curvature, 0, 1e-9);
    // A stale curve is rebuilt before its comb is taken.
    Curve.PointAt(1)->SetPosition({1, 1, 0});
    Curve.AddToCurveAnalysis(Comb);
    double Most = 0;
    for (int I = 0; I < Comb.Count(); ++I) Most = std::max(Most, Comb.Items(I).Curvature);
    EXPECT_GT(Most, 0.1);
}
