/*
 * Tests for the curve's point list, break points, selection range, tangent coupling, snapshot
 * comparison, plane crossings and dependent drawing. They use a test subclass that leaves
 * addresses as given, lets a test mark the curve stale and count regenerations, and lets a test
 * write the digitised polyline directly, so crossing and address queries can be traced by hand.
 * Point edits go through the curve, which is expected to keep its snapshot aligned and to notify
 * any reference targeting it. A second reference graph checks that drawing visits each dependent
 * curve once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvenet/XTCurveRepresentation.h"
#include "foundation/Errors.h"
#include "platform/RecordingGraphics.h"

using namespace sarnova;

namespace {

// The curve without its spans: addresses are taken as they come, and the digitised polyline is
// whatever the test puts there. Regenerate counts its calls.
class TTestCurve : public TXTCurveRepresentation {
public:
    // While set, IsUpToDate reports false, so a query that checks it, such as PlaneIntersections,
    // regenerates first.
    bool Stale = false;
    // Lets a test check that a query regenerated exactly once.
    int Regenerations = 0;
    void NormaliseAddress(TBeadAddress&) override {}
    bool IsUpToDate() const override { return !Stale; }
    // The base runs first; Stale is then cleared so a later query does not regenerate again.
    void Regenerate() override {
        TXTCurveRepresentation::Regenerate();
        ++Regenerations;
        Stale = false;
    }
    // Polyline points as {x, y, z, span, parameter}.
    void SetPolyline(std::initializer_list<std::array<double, 5>> Samples) {
        // Cleared first so each call replaces the polyline rather than extending it.
        Polyline().Clear();
        for (const auto& S : Samples) {
            const int I = Polyline().AddPoint(S[0], S[1], S[2]);
            // Tag carries the span index and W the parameter within it; crossings are expected to
            // copy both as their address.
            Polyline().Point(I)->Tag = static_cast<int>(S[3]);
            Polyline().Point(I)->W = S[4];
        }
    }
};

TTestCurve& WithPoints(TTestCurve& C, int N) {
    for (int I = 0; I < N; ++I) C.AddPointXYZ(I, 0, 0);
    return C;
}

// States[I] goes to point I, so States must not be longer than the point list.
void SetStates(TTestCurve& C, const std::vector<int>& States) {
    for (std::size_t I = 0; I < States.size(); ++I) C.PointAt(static_cast<int>(I))->State = static_cast<std::uint8_t>(States[I]);
}

// A node that is not a curve, used to show that dependents which are not curves are skipped when
// drawing.
class TTestNode : public TXTNode {};

}  // namespace

TEST(XTCurveRepresentation, PointEditsSendOneMessageAndKeepTheSnapshotAligned) {
    TTestCurve Curve;
    WithPoints(Curve, 4);
    TTestCurve Resting;
    // Resting owns the reference and Curve is its target, so Curve's point edits reach OnMessage.
    TXTReference R(&Resting);
    R.SetTarget(&Curve);
    std::vector<std::string> Seen;
    R.OnMessage = [&](TXTMessage& M) {
        auto* C = dynamic_cast<TXTChangePointsMessage*>(&M);
        ASSERT_NE(C, nullptr);
        // Inserts and removals both arrive as change-points messages; only this second cast tells
        // them apart.
        const bool Insert = dynamic_cast<TXTInsertPointMessage*>(&M) != nullptr;
        // The element is where the message says it is when the message arrives.
        Seen.push_back(std::string(Insert ? "insert " : "remove ") + std::to_string(C->Index) + " at " +
                       std::to_string(C->Element->Index()));
    };

    TXTPoint* P = Curve.InsertPointAt(2, {9, 9, 9});
    EXPECT_EQ(Seen, std::vector<std::string>{"insert 2 at 2"});
    EXPECT_EQ(P->Index(), 2);
    ASSERT_EQ(Curve.Snapshot().Count(), 5);
    EXPECT_EQ(Curve.Snapshot().Items(2)->GetPosition(), (TMVector{9, 9, 9}));
    EXPECT_EQ(Curve.Snapshot().Items(3)->GetPosition(), (TMVector{2, 0, 0}));

    Seen.clear();
    Curve.DeletePoint(2);
    EXPECT_EQ(Seen, std::vector<std::string>{"remove 2 at 2"});
    ASSERT_EQ(Curve.PointCount(), 4);
    ASSERT_EQ(Curve.Snapshot().Count(), 4);
    EXPECT_EQ(Curve.Snapshot().Items(2)->GetPosition(), (TMVector{2, 0, 0}));

    // A bad index changes nothing and tells no one.
    Seen.clear();
    // Seven is past the four points for an insert; deleting 4 equals the count, so it is out of
    // range too.
    EXPECT_THROW(Curve.InsertPointAt(7, {}), EError);
    EXPECT_THROW(Curve.DeletePoint(4), EError);
    EXPECT_TRUE(Seen.empty());
    EXPECT_EQ(Curve.Snapshot().Count(), 4);

    // Clearing the points takes the snapshot with them, so later insertions stay aligned.
    Curve.ClearPoints();
    Curve.AddPointXYZ(5, 5, 5);
    ASSERT_EQ(Curve.Snapshot().Count(), 1);
    EXPECT_EQ(Curve.Snapshot().Items(0)->GetPosition(), (TMVector{5, 5, 5}));
}

TEST(XTCurveRepresentation, BreakPoints) {
    // Short aliases so each case below reads as one row of states.
    const int F = psFree, I = psInterpolated, B = psBreak, K = psKnuckle, E = psEnd;
    struct TCase {
        std::vector<int> States;
        std::vector<bool> Breaks;
    };
    // Tracing {F, I, F}: the interior interpolated point breaks, while end points whose state is
    // free do not.
    const TCase Cases[] = {
        {{E, F, F, I, I, E}, {true, false, false, true, false, true}},
        {{E, I, I, I, E}, {true, false, false, false, true}},
        {{F, I, F}, {false, true, false}},
        {{I, I, F}, {false, true, false}},  // the ends count only through their state
        {{E, B, K, F, E}, {true, true, true, false, true}},
    };
    for (const TCase& C : Cases) {
        TTestCurve Curve;
        WithPoints(Curve, static_cast<int>(C.States.size()));
        SetStates(Curve, C.States);
        for (int J = 0; J < Curve.PointCount(); ++J) EXPECT_EQ(Curve.IsBreakPoint(J), C.Breaks[J]) << "point " << J;
        // Indices outside the list report false instead of throwing.
        EXPECT_FALSE(Curve.IsBreakPoint(-1));
        EXPECT_FALSE(Curve.IsBreakPoint(Curve.PointCount()));
    }
}

TEST(XTCurveRepresentation, SelectionRange) {
    // The first field is 1 for none or one selected, 2 for one unbroken run and 3 when there are
    // gaps; then the first and last selected indices, -1 when nothing is selected.
    const std::pair<std::vector<int>, TXTSelectionRange> Cases[] = {
        {{}, {1, -1, -1}},        {{3}, {1, 3, 3}},         {{2, 3, 4}, {2, 2, 4}},
        {{2, 4}, {3, 2, 4}},      {{0, 1, 5}, {3, 0, 5}},  {{5, 6}, {2, 5, 6}},
    };
    for (const auto& [Selected, Expected] : Cases) {
        TTestCurve Curve;
        WithPoints(Curve, 7);
        for (int I : Selected) Curve.PointAt(I)->Selected = true;
        EXPECT_EQ(Curve.SelectionRange(), Expected) << Selected.size() << " selected";
    }
}

// At a break, setting one side sets the other to its negation; at a knuckle they decouple, so
// setting In to (0, 0, 1) leaves Out at (-1, -2, -3).
TEST(XTTangent, SidesAreCoupledBelowAKnuckle) {
    TXTPoint P;
    P.State = psBreak;
    P.InTangent.SetVector({1, 2, 3});
    EXPECT_EQ(P.OutTangent.GetVector(), (TMVector{-1, -2, -3}));
    P.State = psKnuckle;
    P.InTangent.SetVector({0, 0, 1});
    EXPECT_EQ(P.OutTangent.GetVector(), (TMVector{-1, -2, -3}));

    TXTPoint Q;
    Q.InTangent.SetKind(tkConstraint);
    EXPECT_EQ(Q.OutTangent.GetKind(), tkDirection);  // a free opposite takes the direction
    EXPECT_EQ(Q.State, psFree);
    Q.OutTangent.SetKind(tkConstraint);
    EXPECT_EQ(Q.State, psKnuckle);  // constraints on both sides
    Q.InTangent.Clear();
    EXPECT_EQ(Q.InTangent.GetKind(), tkNone);
}

TEST(XTPoints, ResetCopyAndReverse) {
    TTestCurve Curve;
    WithPoints(Curve, 3);
    for (int I = 0; I < 3; ++I) {
        Curve.PointAt(I)->State = psKnuckle;
        Curve.PointAt(I)->InTangent.SetKind(tkVector);
    }
    // Ends become psEnd, interior points psFree, and tangent kinds are cleared.
    Curve.Points().ResetConstraintStates();
    EXPECT_EQ(Curve.PointAt(0)->State, psEnd);
    EXPECT_EQ(Curve.PointAt(1)->State, psFree);
    EXPECT_EQ(Curve.PointAt(2)->State, psEnd);
    EXPECT_EQ(Curve.PointAt(1)->InTangent.GetKind(), tkNone);

    Curve.PointAt(1)->Selected = true;
    Curve.PointAt(1)->State = psBreak;
    Curve.PointAt(1)->OutTangent.SetVector({0, 1, 0});
    TTestCurve Copy;
    // The copy's points belong to the copy and keep state and tangents, but not selection; its
    // snapshot is rebuilt to three items.
    Copy.Assign(Curve);
    ASSERT_EQ(Copy.PointCount(), 3);
    EXPECT_EQ(Copy.PointAt(1)->GetCurve(), &Copy);
    EXPECT_EQ(Copy.PointAt(1)->State, psBreak);
    // (0, -1, 0) because the break state couples In to the negated Out.
    EXPECT_EQ(Copy.PointAt(1)->InTangent.GetVector(), (TMVector{0, -1, 0}));
    EXPECT_FALSE(Copy.PointAt(1)->Selected);
    EXPECT_EQ(Copy.Snapshot().Count(), 3);

    // After reversal point 0 is (2, 0, 0), while the extents, taken over the same points, keep a
    // maximum of (2, 0, 0).
    Copy.Points().Reverse();
    EXPECT_EQ(Copy.PointAt(0)->GetPosition(), (TMVector{2, 0, 0}));
    EXPECT_EQ(Copy.Extents().Max, (TMVector{2, 0, 0}));
}

TEST(XTCurveRepresentation, SnapshotTellsMovedPointsAndDetachKeepsPosition) {
    TTestCurve Curve;
    WithPoints(Curve, 3);
    Curve.TakeSnapshot();
    // Threshold 2.5e-5 × size 2 = 5e-5, so a move of 4e-5 is not counted while 0.5 is.
    Curve.PointAt(1)->SetY(0.00004);  // within 2.5e-5 of the curve's size, 2
    EXPECT_FALSE(Curve.HasPointMoved(1));
    Curve.PointAt(1)->SetY(0.5);
    EXPECT_TRUE(Curve.HasPointMoved(1));
    // The same curve a thousandth of the size moves at a thousandth of the distance.
    TTestCurve Small;
    for (int I = 0; I < 3; ++I) Small.AddPointXYZ(1e-3 * I, 0, 0);
    Small.TakeSnapshot();
    // Size 2e-3 gives a threshold of 5e-8: 4e-8 stays below it and 1e-5 is above.
    Small.PointAt(1)->SetY(4e-8);
    EXPECT_FALSE(Small.HasPointMoved(1));
    Small.PointAt(1)->SetY(1e-5);
    EXPECT_TRUE(Small.HasPointMoved(1));
    // Three points against a two-item snapshot: a mismatched count reports no move rather than
    // comparing.
    Curve.Snapshot().Delete(0);
    EXPECT_FALSE(Curve.HasPointMoved(1));  // counts differ

    Curve.PointAt(1)->State = psKnuckle;
    Curve.PointAt(1)->Selected = true;
    // The point keeps (1, 0.5, 0) from the earlier SetY but loses its knuckle state and selection.
    Curve.DetachPoint(1);
    EXPECT_EQ(Curve.PointAt(1)->GetPosition(), (TMVector{1, 0.5, 0}));
    EXPECT_EQ(Curve.PointAt(1)->State, psFree);
    EXPECT_FALSE(Curve.PointAt(1)->Selected);
    EXPECT_EQ(Curve.PointAt(1)->GetCurve(), &Curve);
}

TEST(XTCurveRepresentation, PlaneCrossingsCarryTheirAddress) {
    TTestCurve Curve;
    // Two spans: x runs 0..10 in span 0 (parameter 0..1), then back to 4 in span 1 (parameter 0..2).
    Curve.SetPolyline({{{0, 0, 0, 0, 0.0}}, {{10, 0, 0, 0, 1.0}}, {{10, 0, 0, 1, 0.0}}, {{4, 2, 0, 1, 2.0}}});
    Curve.Stale = true;
    // Plane x = 5: span 0 crosses at parameter 0.5; span 1 runs 10 to 4 over 0..2, so fraction 5/6
    // gives parameter 5/3 and y = 2 × 5/6 = 5/3.
    std::unique_ptr<TPolyline> X = Curve.PlaneIntersections({{1, 0, 0}, 5});
    EXPECT_EQ(Curve.Regenerations, 1);
    ASSERT_NE(X, nullptr);
    ASSERT_EQ(X->Count(), 2);
    EXPECT_DOUBLE_EQ(X->Point(0)->X, 5);
    EXPECT_EQ(X->Point(0)->Tag, 0);
    EXPECT_DOUBLE_EQ(X->Point(0)->W, 0.5);
    EXPECT_EQ(X->Point(1)->Tag, 1);
    EXPECT_NEAR(X->Point(1)->W, 5.0 / 3.0, 1e-12);
    EXPECT_NEAR(X->Point(1)->Y, 5.0 / 3.0, 1e-12);
    // A plane that is never reached gives null, not an empty polyline.
    EXPECT_EQ(Curve.PlaneIntersections({{1, 0, 0}, 20}), nullptr);

    TBeadAddress A;
    // (5, 2, 0) is nearer the second crossing, (5, 5/3), which lies in span 1.
    Curve.NearestPlaneIntersection({{1, 0, 0}, 5}, {5, 2, 0}, A);
    EXPECT_EQ(A.SegmentIndex, 1);
    // Axis 0 takes the plane x = 5 through the point; the crossings are 1 and about 2.67 away.
    Curve.AddressOnAxisPlane({5, -1, 0}, 0, A);  // plane x = 5, nearer the first crossing
    EXPECT_EQ(A, MakeBeadAddress(0, 0.5));
    // Span 1 only runs from 10 down to 4, so only span 0 reaches x = 3, at parameter 0.3.
    Curve.AddressOnAxisPlane({3, 1, 0}, 0, A);  // x = 3 is crossed once, in span 0
    EXPECT_EQ(A, MakeBeadAddress(0, 0.3));
    // The plane z = 7 misses the curve: the nearest place instead.
    Curve.AddressOnAxisPlane({2, -3, 7}, 2, A);
    EXPECT_EQ(A.SegmentIndex, 0);
    EXPECT_NEAR(A.T, 0.2, 1e-12);

    TTestCurve Empty;
    // With no polyline there is nothing to be nearest to, so the address is left invalid.
    Empty.NearestAddress({1, 2, 3}, A);
    EXPECT_FALSE(IsValidAddress(A));
}

TEST(XTCurveRepresentation, TouchingAndShallowCrossings) {
    TTestCurve Curve;
    // The polyline touches the plane y = 0 at its middle point.
    Curve.SetPolyline({{{0, 1, 0, 0, 0.0}}, {{1, 0, 0, 0, 0.5}}, {{2, 1, 0, 0, 1.0}}});
    std::unique_ptr<TPolyline> X = Curve.PlaneIntersections(XZPlane);
    ASSERT_NE(X, nullptr);
    ASSERT_EQ(X->Count(), 2);
    for (int I = 0; I < 2; ++I) {
        EXPECT_DOUBLE_EQ(X->Point(I)->X, 1);
        EXPECT_DOUBLE_EQ(X->Point(I)->W, 0.5);
    }
    TBeadAddress A;
    Curve.NearestPlaneIntersection(XZPlane, {1, 0, 0}, A);
    EXPECT_EQ(A, MakeBeadAddress(0, 0.5));

    // A segment from a point on the plane (within the tolerance) to one just off it is too shallow to
    // cut: the point on the plane is the crossing.
    Curve.SetPolyline({{{0, 0.9e-9, 0, 3, 0.25}}, {{1, 1.2e-9, 0, 3, 0.75}}});
    X = Curve.PlaneIntersections(XZPlane);
    ASSERT_NE(X, nullptr);
    ASSERT_EQ(X->Count(), 1);
    EXPECT_DOUBLE_EQ(X->Point(0)->W, 0.25);
    EXPECT_EQ(X->Point(0)->Tag, 3);

    // Both points lie on y = 0, so the line lies in the plane and the call must throw
    // EGeometryError with this text.
    TRPoint P(TMVector{0, 0, 0}), Q(TMVector{1, 0, 0});
    try {
        Curve.IntersectionOfLineAndPlane(P, Q, XZPlane);
        FAIL() << "parallel line";
    } catch (const EGeometryError& E) {
        EXPECT_STREQ(E.what(),
                     "TXTCurveRepresentation.IntersectionOfLineAndPlane: Intersection attempted with a line "
                     "parallel to plane");
    }
}

TEST(XTCurveRepresentation, DrawsTheCurvesRestingOnItOnce) {
    // Records each curve's name instead of drawing, so the visit order can be checked.
    struct TDrawnCurve : TTestCurve {
        std::vector<std::string>* Log;
        explicit TDrawnCurve(std::string Name, std::vector<std::string>* ALog) : Log(ALog) { SetName(Name); }
        void Draw(IGraphics&) override { Log->push_back(GetName()); }
    };
    std::vector<std::string> Drawn;
    TDrawnCurve Base("Base", &Drawn), Left("Left", &Drawn), Right("Right", &Drawn), Top("Top", &Drawn);
    TTestNode Surface;  // not a curve: not drawn
    std::vector<std::unique_ptr<TXTReference>> Links;
    // The owner's reference targets Target, making Owner a dependent of it.
    auto Rest = [&](TXTNode& Owner, TXTNode& Target) {
        Links.push_back(std::make_unique<TXTReference>(&Owner));
        Links.back()->SetTarget(&Target);
    };
    Rest(Left, Base);
    Rest(Right, Base);
    Rest(Top, Left);
    Rest(Top, Right);
    Rest(Surface, Base);
    TRecordingGraphics G;
    // Top rests on both Left and Right but appears once, reached first through Left.
    Base.DrawWithDependents(G);
    EXPECT_EQ(Drawn, (std::vector<std::string>{"Base", "Left", "Top", "Right"}));
    // The references are released while their owners and targets still exist.
    Links.clear();
}
