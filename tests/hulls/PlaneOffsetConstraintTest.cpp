/*
 * Tests the plane and offset constraints that a curve carries, driven through a small in-memory
 * manager of named curves. A plane constraint holds every point of its curve on an axis plane, or
 * on a plane turned by an angle about the first point. An offset copies two coordinates of each
 * point from a reference curve, or, for oaVector, slides each point along a line through its
 * reference point. Together on one curve, the offset acts first and the plane second. The tests
 * cover kind switching, allowed kinds, blocking by other constraints, reference lifetime and
 * cycles, and the text round trip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "hulls/TarvoCurve.h"

using namespace sarnova;

namespace {

constexpr double Pi = std::numbers::pi;

// The curves of a small document, found by name and listed in order.
class TCurveManager : public INodeManager {
public:
    std::vector<std::unique_ptr<TTarvoCurve>> Curves;

    // The manager is set before the points are added. The curve stays owned by Curves, so the
    // returned reference lives only while that entry does.
    TTarvoCurve& Make(const std::string& Name, const std::vector<TMVector>& Points) {
        auto C = std::make_unique<TTarvoCurve>();
        C->Name = Name;
        C->SetManager(this);
        for (const TMVector& P : Points) C->AddPointVector(P);
        Curves.push_back(std::move(C));
        return *Curves.back();
    }
    // Linear search by exact name, blanks included. With duplicate names the first curve made
    // wins, and an unknown name gives nullptr.
    TNode* FindNode(const std::string& Name) override {
        for (auto& C : Curves)
            if (C->Name == Name) return C.get();
        return nullptr;
    }
    // Lists the curves in the order they were made, which is the order ListCandidates reports them
    // in.
    std::unique_ptr<TNodes> Nodes() override {
        auto List = std::make_unique<TNodes>();
        for (auto& C : Curves) List->Add(C.get());
        return List;
    }
};

// Not planar, and its first point has X=2, so an X plane through the first point puts every point
// at X=2.
const std::vector<TMVector> Wavy = {{2, 0, 0}, {2.5, 1, 0.5}, {1, 2, 2}, {3, 2.5, 3}, {2, 3, 4}};

void ExpectNear(const TMVector& A, const TMVector& B, double Tol = 1e-9) {
    EXPECT_NEAR(A.X, B.X, Tol);
    EXPECT_NEAR(A.Y, B.Y, Tol);
    EXPECT_NEAR(A.Z, B.Z, Tol);
}

std::vector<TMVector> PointsOf(const TTarvoCurve& C) {
    std::vector<TMVector> V;
    for (int i = 0; i < C.Count(); ++i) V.push_back(C.Point(i)->Vector());
    return V;
}

TPlaneConstraint& AddPlane(TTarvoCurve& C) {
    TPlaneConstraint::Add(C);
    return *C.Constraints().PlaneConstraint();
}

TOffsetConstraint& AddOffset(TTarvoCurve& C, const std::string& Reference, TOffsetAxis Axis) {
    TOffsetConstraint::Add(C);
    TOffsetConstraint& O = *C.Constraints().OffsetConstraint();
    O.ReferenceCurve().SetName(Reference);
    O.SetAxis(Axis);
    return O;
}

// The distance of V from the plane when Normal has unit length, measured as the gap between N·V
// and the plane's Distance.
double OffPlane(const TMPlane& P, const TMVector& V) { return std::fabs(VectorDot(P.Normal, V) - P.Distance); }

}  // namespace

TEST(PlaneConstraint, AxisPlaneHoldsEveryPointAndSetValueMovesThemAll) {
    TCurveManager M;
    TTarvoCurve& C = M.Make("C", Wavy);
    TPlaneConstraint& P = AddPlane(C);
    // No kind is chosen yet, so the constraint has no plane to describe.
    EXPECT_EQ(P.GetDescription(), "Plane <undefined>");
    P.SetKind(pkX);
    C.Update();
    // The plane passes through the first point, so every X becomes that point's X of 2.
    for (const TMVector& V : PointsOf(C)) EXPECT_DOUBLE_EQ(V.X, 2);
    EXPECT_EQ(P.GetDescription(), "Plane [X=2.00]");
    EXPECT_EQ(P.KindName(), "X");
    P.SetValue(3);
    C.Update();
    for (const TMVector& V : PointsOf(C)) EXPECT_DOUBLE_EQ(V.X, 3);
    // The user drags the first point away: typing the old value brings the curve back.
    C.Point(0)->X = 5;
    C.Invalidate(false);
    P.SetValue(3);
    C.Update();
    for (const TMVector& V : PointsOf(C)) EXPECT_DOUBLE_EQ(V.X, 3);
}

TEST(PlaneConstraint, SetKindTurnsTheCurveIntoTheNewPlaneOrDoesNothing) {
    // Pairs that the kind switch knows; every other pair leaves kind and points alone.
    const std::vector<std::pair<TPlaneKind, TPlaneKind>> Known = {
        {pkX, pkY},     {pkX, pkZ},    {pkX, pkPitch}, {pkX, pkYaw},   {pkY, pkX},    {pkY, pkZ},   {pkY, pkRoll},
        {pkY, pkYaw},   {pkZ, pkX},    {pkZ, pkY},     {pkZ, pkRoll},  {pkZ, pkPitch}, {pkRoll, pkY}, {pkRoll, pkZ},
        {pkPitch, pkX}, {pkPitch, pkZ}, {pkYaw, pkX},  {pkYaw, pkY}};
    // A planar curve of each starting kind: the axis kinds straight from pkNone, the angle kinds from
    // the axis plane they share at angle 0, then turned by 0.3.
    const auto Start = [](TCurveManager& M, TPlaneKind K) -> TTarvoCurve& {
        TTarvoCurve& C = M.Make("C", Wavy);
        TPlaneConstraint& P = AddPlane(C);
        // Each angle kind turns about an axis plane: Roll from Z, Pitch from X, Yaw from Y. That
        // axis plane is reached first so the angle kind starts from a planar curve.
        const TPlaneKind Axis = K == pkRoll ? pkZ : K == pkPitch ? pkX : K == pkYaw ? pkY : K;
        P.SetKind(Axis);
        C.Update();
        if (K != Axis) {
            P.SetKind(K);
            P.SetValue(0.3);
            C.Update();
        }
        return C;
    };
    // Assumes the enum runs pkX to pkYaw as 1 to 6, with pkNone before them, matching the letters
    // "-XYZRPW" used below.
    for (int From = pkX; From <= pkYaw; ++From)
        for (int To = pkX; To <= pkYaw; ++To) {
            if (From == To) continue;
            TCurveManager M;
            TTarvoCurve& C = Start(M, TPlaneKind(From));
            TPlaneConstraint& P = *C.Constraints().PlaneConstraint();
            ASSERT_EQ(P.Kind(), From);
            const std::vector<TMVector> Before = PointsOf(C);
            P.SetKind(TPlaneKind(To));
            const bool Switches =
                std::find(Known.begin(), Known.end(), std::make_pair(TPlaneKind(From), TPlaneKind(To))) != Known.end();
            EXPECT_EQ(P.Kind(), Switches ? To : From) << From << " -> " << To;
            // Every switch turns about the first point, so that point never moves.
            ExpectNear(C.Point(0)->Vector(), Before[0]);
            const TMPlane Plane = P.Plane();
            // Whether or not the kind changed, the points must lie on the plane the constraint now
            // reports.
            for (const TMVector& V : PointsOf(C)) EXPECT_LT(OffPlane(Plane, V), 1e-9) << From << " -> " << To;
            if (!Switches)
                for (int i = 0; i < C.Count(); ++i) ExpectNear(C.Point(i)->Vector(), Before[i]);
        }
}

TEST(PlaneConstraint, TurnsRightHandedAboutTheFirstPoint) {
    TCurveManager M;
    TTarvoCurve& C = M.Make("C", {{2, 5, 7}, {2, 6, 7}, {2, 6, 8}, {2, 7, 9}});
    TPlaneConstraint& P = AddPlane(C);
    P.SetKind(pkX);
    // Relative to the first point (2,5,7), point (2,6,7) is (0,1,0). A +90° turn about Z sends y
    // to -x, giving (-1,0,0), that is (1,5,7).
    P.SetKind(pkY);  // a quarter turn about Z: x towards y
    ExpectNear(C.Point(1)->Vector(), {1, 5, 7});
    ExpectNear(C.Point(2)->Vector(), {1, 5, 8});
    P.SetKind(pkRoll);  // the Y plane again, now as a roll of a quarter turn
    EXPECT_DOUBLE_EQ(P.Parameter(), Pi / 2);
    // Point 2 is now (-1,0,1) from the pivot. Turning by 90° about X sends z to -y, giving
    // (-1,-1,0), that is (1,4,7). Point 3 goes from (0,2,2) to (-2,0,2) to (-2,-2,0).
    P.SetValue(Pi);  // a further quarter turn about X: y towards z
    ExpectNear(C.Point(1)->Vector(), {1, 5, 7});
    ExpectNear(C.Point(2)->Vector(), {1, 4, 7});
    ExpectNear(C.Point(3)->Vector(), {0, 3, 7});
    // The parameter is kept in radians and described in degrees.
    EXPECT_EQ(P.GetDescription(), "Plane [Roll Angle=180.00]");
}

TEST(PlaneConstraint, AllowedKindsFollowTheKindAndTheOffsetAxis) {
    const auto Text = [](TPlaneKinds S) {
        std::string T;
        for (int K = 1; K <= 6; ++K)
            if (S.test(K)) T += "-XYZRPW"[K];
        return T;
    };
    struct Case {
        TOffsetAxis Axis;  // oaNone: no offset on the curve
        TPlaneKind Kind;
        const char* Allowed;
    };
    const Case cases[] = {
        {oaNone, pkNone, "XYZRPW"}, {oaNone, pkX, "XYZPW"}, {oaNone, pkRoll, "YZR"}, {oaNone, pkYaw, "XYW"},
        {oaX, pkNone, "XPW"},       {oaX, pkPitch, "XP"},   {oaX, pkRoll, ""},       {oaY, pkY, "YRW"},
        {oaZ, pkRoll, "ZR"},        {oaZ, pkX, ""},         {oaVector, pkNone, ""}};
    for (const Case& c : cases) {
        TCurveManager M;
        M.Make("R", Wavy);
        TTarvoCurve& C = M.Make("C", Wavy);
        if (c.Axis != oaNone) AddOffset(C, "R", c.Axis);
        TPlaneConstraint& P = AddPlane(C);
        // Reach the kind without the turns getting in the way.
        if (c.Kind != pkNone) {
            // Loading Direction and Parameter sets the kind directly, without turning the points
            // as SetKind would.
            TTextReader R(std::string(" Direction=") + (c.Kind == pkRoll ? "ROLL" : c.Kind == pkPitch ? "PITCH" : c.Kind == pkYaw ? "YAW" : c.Kind == pkX ? "X" : c.Kind == pkY ? "Y" : "Z") +
                          "\n Parameter=0\n");
            P.LoadFromText(R);
        }
        EXPECT_EQ(Text(P.AllowedKinds()), c.Allowed) << c.Axis << " " << c.Kind;
    }
}

TEST(CurveConstraints, PlaneAndOffsetShareACurveOnlyWhileAloneWithEachOther) {
    TCurveManager M;
    TTarvoCurve& C = M.Make("C", Wavy);
    EXPECT_EQ(TPlaneConstraint::State(C), tarvo::csAbsent);
    // Add returns the state before the call. The second Add finds the offset already present and
    // reports csPresent.
    EXPECT_EQ(TOffsetConstraint::Add(C), tarvo::csAbsent);
    EXPECT_EQ(TOffsetConstraint::Add(C), tarvo::csPresent);
    // An offset alone does not block a plane: the plane is still only absent.
    EXPECT_EQ(TPlaneConstraint::State(C), tarvo::csAbsent);
    TStraightConstraint::Add(C, 0, 2);
    // With a straight on the curve the plane is refused, so the count stays at offset plus
    // straight.
    EXPECT_EQ(TPlaneConstraint::Add(C), tarvo::csBlocked);
    EXPECT_EQ(C.Constraints().Count(), 2);

    TTarvoCurve& D = M.Make("D", Wavy);
    TPlaneConstraint::Add(D);
    TKnuckleConstraint::Add(D, 1, 3);
    EXPECT_EQ(TOffsetConstraint::State(D), tarvo::csBlocked);
    // Whatever the order of adding, the offset acts first, then the plane.
    TTarvoCurve& E = M.Make("E", Wavy);
    TPlaneConstraint::Add(E);
    TOffsetConstraint::Add(E);
    // The plane was added first, yet the offset is listed first, so it acts first.
    EXPECT_EQ(E.Constraints().Items(0)->ClassName(), "TOffsetConstraint");
    EXPECT_TRUE(E.Constraints().HasOffsetAndPlane());
}

TEST(OffsetConstraint, CopiesTheOtherCoordinatesAndAStraightSetsOnlyItsOwn) {
    TCurveManager M;
    TTarvoCurve& R = M.Make("C1", {{0, 0, 0}, {0, 1, 1}, {0, 3, 2}, {0, 4, 4}, {0, 5, 6}});
    TTarvoCurve& C = M.Make("C2", {{5, 9, 9}, {7, 9, 9}, {6, 9, 9}, {9, 9, 9}, {8, 9, 9}});
    // Starts with an empty reference name and no axis, to show each stage of the description.
    TOffsetConstraint& O = AddOffset(C, "", oaNone);
    EXPECT_EQ(O.GetDescription(), "Offset <no curve>");
    O.ReferenceCurve().SetName("C1");
    EXPECT_EQ(O.GetDescription(), "Offset <- C1 <no direction>");
    O.SetAxis(oaX);
    EXPECT_EQ(O.GetDescription(), "Offset <- C1 in X");
    C.Update();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(C.Point(i)->Y, R.Point(i)->Y);
        EXPECT_EQ(C.Point(i)->Z, R.Point(i)->Z);
    }
    // Axis oaX leaves each point's own X and copies only Y and Z.
    EXPECT_EQ(C.Point(1)->X, 7);
    // The curve follows the reference.
    R.Point(2)->Y = 10;
    // Invalidating the reference makes the dependent curve recompute on its next Update.
    R.Invalidate(false);
    C.Update();
    EXPECT_EQ(C.Point(2)->Y, 10);

    // Each interior point takes x at its share of the chord length of the points as the offset left
    // them.
    std::vector<double> Run{0};
    // Cumulative chord lengths, taken after the offset has moved the points and before the
    // straight is added.
    for (int i = 1; i < 5; ++i) Run.push_back(Run.back() + VectorDistance(C.Point(i - 1)->Vector(), C.Point(i)->Vector()));
    TStraightConstraint::Add(C, 0, 4);
    C.Update();
    for (int i = 1; i < 4; ++i) {
        // The end points keep X 5 and 8, so point i gets 5 plus 3 times its share of the chord
        // length. Y stays on the reference, so the straight sets only X.
        EXPECT_NEAR(C.Point(i)->X, 5 + 3 * Run[i] / Run[4], 1e-12) << i;
        EXPECT_EQ(C.Point(i)->Y, R.Point(i)->Y);
    }
}

TEST(OffsetConstraint, VectorOffsetSlidesEachPointAlongTheFirstPointsOffset) {
    TCurveManager M;
    M.Make("R", {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 2}});
    TTarvoCurve& C = M.Make("C", {{0, 0, 2}, {5, 5, 5}, {2, 1, 7}, {3, 3, 3}});
    TOffsetConstraint& O = AddOffset(C, "R", oaVector);
    // From C's first point (0,0,2) to R's first point (0,0,0), normalised to unit length.
    ExpectNear(O.Direction(), {0, 0, -1});
    C.Update();
    ExpectNear(C.Point(0)->Vector(), {0, 0, 2});
    // Point 1 slides along the line through R's (1,1,0) in Z and keeps its own Z of 5.
    ExpectNear(C.Point(1)->Vector(), {1, 1, 5});
    ExpectNear(C.Point(2)->Vector(), {2, 1, 7});
    // Another point count (a reference follows its parents' inserts, not the other way round): the
    // offset stops acting and has no direction.
    C.AddPointVector({4, 0, 0});
    // With five points against four, the offset no longer moves the points, so this edit stands.
    C.Point(1)->X = 9;
    C.Invalidate(false);
    C.Update();
    EXPECT_EQ(C.Point(1)->X, 9);
    EXPECT_EQ(O.Direction(), (TMVector{}));
    EXPECT_EQ(O.Line(4), (TMLine{}));
}

TEST(OffsetConstraint, WithAPlaneEachPointMeetsThePlaneOnItsOffsetLine) {
    TCurveManager M;
    TTarvoCurve& R = M.Make("R", {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 2}});
    TTarvoCurve& C = M.Make("C", {{4, 0, 0}, {5, 1, 1}, {6, 1, 2}, {7, 0, 3}});
    AddOffset(C, "R", oaX);
    TPlaneConstraint& P = AddPlane(C);
    P.SetKind(pkYaw);
    // Yaw 0 is the Y plane, so Pi/2 - 0.2 lies near the X plane but not on it. The X-direction
    // offset lines still meet it at one point each.
    P.SetValue(Pi / 2 - 0.2);  // nearly the X plane
    C.Update();
    const TMPlane Plane = P.Plane();
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(OffPlane(Plane, C.Point(i)->Vector()), 1e-9) << i;
        EXPECT_EQ(C.Point(i)->Y, R.Point(i)->Y) << i;
        EXPECT_EQ(C.Point(i)->Z, R.Point(i)->Z) << i;
    }
    // A plane the offset lines run along cannot be met.
    P.SetValue(0);  // the Y plane
    C.Invalidate(false);
    try {
        C.Update();
        ADD_FAILURE() << "no error";
    } catch (const EError& E) {
        EXPECT_STREQ(E.what(), "VkMaths - IntersectionOfLineAndPlane: Intersection attempted with a line parallel to plane");
    }
    // The failed update leaves the curve marked invalid instead of half updated.
    EXPECT_FALSE(C.IsValid());
    // A reference of another point count: the plane projects as it does alone, reading no point the
    // reference lacks.
    P.SetValue(Pi / 2);
    // Now five points against four in the reference: the offset stops acting and the plane
    // projects alone.
    C.AddPointVector({8, 2, 5});
    C.Update();
    for (int i = 0; i < C.Count(); ++i) EXPECT_LT(OffPlane(P.Plane(), C.Point(i)->Vector()), 1e-9) << i;
    EXPECT_EQ(R.Count(), 4);
}

TEST(OffsetConstraint, ListsOnlyCurvesThatCanServeAsReference) {
    TCurveManager M;
    M.Make("Other", Wavy);
    TTarvoCurve& C = M.Make("C", Wavy);
    TTarvoCurve& Dependent = M.Make("Dependent", Wavy);
    // Four points against five on C, so it cannot serve as a reference.
    M.Make("Short", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    TTarvoCurve& Farther = M.Make("Farther", Wavy);
    M.Make("Good", Wavy);
    AddOffset(Dependent, "C", oaX);
    AddOffset(Farther, "Dependent", oaY);
    TOffsetConstraint& O = AddOffset(C, "", oaNone);
    // ListCandidates replaces the list's contents, so the stale entry must go.
    std::vector<std::string> Names{"stale"};
    O.ListCandidates(Names);
    // Excluded: C itself, Dependent, which refers to C, Farther, which refers to C through
    // Dependent, and Short, whose point count differs.
    EXPECT_EQ(Names, (std::vector<std::string>{"Other", "Good"}));
    // A reference that would close a cycle is refused.
    O.ReferenceCurve().SetName("Farther");
    // The name is taken, but Reference() resolves to nullptr because C would then depend on
    // itself.
    EXPECT_EQ(O.Reference(), nullptr);
}

TEST(OffsetConstraint, LeavesItsCurveWhenTheReferenceCurveDies) {
    TCurveManager M;
    M.Make("R", Wavy);
    TTarvoCurve& C = M.Make("C", Wavy);
    AddOffset(C, "R", oaZ);
    TStraightConstraint::Add(C, 1, 3);
    ASSERT_TRUE(C.HasParent(M.Curves[0].get()));
    // Destroying the reference curve must drop the offset and the parent link from C, and leave
    // the straight in place.
    M.Curves.erase(M.Curves.begin());
    ASSERT_EQ(C.Constraints().Count(), 1);
    EXPECT_EQ(C.Constraints().Items(0)->ClassName(), "TStraightConstraint");
    EXPECT_EQ(C.Parents().Count(), 0);
    // Updating after the reference is gone must run without touching it.
    C.Update();
}

TEST(CurveConstraintsText, PlaneAndOffsetLinesReadBackTheSame) {
    TCurveManager M;
    M.Make("C1", Wavy);
    TTarvoCurve& C = M.Make("C2", Wavy);
    AddOffset(C, "C1", oaX);
    AddPlane(C).SetKind(pkX);
    TTextWriter W;
    C.SaveToText(W);
    const std::string Text = W.Text();
    // The offset comes first, and the plane's parameter 2 is the first point's X.
    EXPECT_NE(Text.find("NumConstraints=2\nTOffsetConstraint\n ReferenceCurve=C1\n Axis=X\nTPlaneConstraint\n"
                        " Direction=X\n Parameter=2.0000000000\n"),
              std::string::npos)
        << Text;
    TTarvoCurve& D = M.Make("D", {});
    TTextReader R(Text);
    D.LoadFromText(R);
    TTextWriter W2;
    D.SaveToText(W2);
    EXPECT_EQ(W2.Text(), Text);
    // The reference is resolved by name through the manager after loading.
    EXPECT_EQ(D.Constraints().OffsetConstraint()->Reference(), M.Curves[0].get());

    // The older names, an offset without axis, a name no curve bears yet and the angle keys. The name is
    // kept as written, blanks at its ends too, as a curve's own name keeps them.
    TTarvoCurve& E = M.Make("E", {});
    TTextReader Old(
        "Name=E\nSurfaceOperation=Control\nNumConstraints=2\nTOffsetModifier\n ReferenceCurve= Later \n Axis=\n"
        "TPlaneModifier\n Direction=PITCH\n Parameter=0,5\nOrder=4\nNumPoints=4\n0 0 0\n1 1 0\n2 1 0\n3 0 0\n");
    E.LoadFromText(Old);
    const TOffsetConstraint& O = *E.Constraints().OffsetConstraint();
    EXPECT_EQ(O.Axis(), oaNone);
    EXPECT_EQ(O.GetDescription(), "Offset <no curve>");
    EXPECT_EQ(E.Constraints().PlaneConstraint()->Kind(), pkPitch);
    EXPECT_DOUBLE_EQ(E.Constraints().PlaneConstraint()->Parameter(), 0.5);
    TTextWriter W3;
    E.SaveToText(W3);
    EXPECT_NE(W3.Text().find("TOffsetConstraint\n ReferenceCurve= Later \n Axis=\nTPlaneConstraint\n Direction=PITCH\n"
                             " Parameter=0.5000000000\n"),
              std::string::npos)
        << W3.Text();
    TTarvoCurve& Later = M.Make(" Later ", Wavy);
    // The reference is looked up by name when asked for, so a curve made after loading is found.
    EXPECT_EQ(O.Reference(), &Later);
}

TEST(CurveConstraints, AssignCopiesKindAxisAndReference) {
    TCurveManager M;
    TTarvoCurve& R = M.Make("R", Wavy);
    TTarvoCurve& C = M.Make("C", Wavy);
    AddOffset(C, "R", oaY);
    TPlaneConstraint& P = AddPlane(C);
    P.SetKind(pkY);
    // Going from the Y plane to Roll records a quarter turn, so the copy must carry Pi/2.
    P.SetKind(pkRoll);
    TTarvoCurve& D = M.Make("D", {});
    D.Assign(C);
    EXPECT_EQ(D.Constraints().OffsetConstraint()->Reference(), &R);
    EXPECT_EQ(D.Constraints().OffsetConstraint()->Axis(), oaY);
    EXPECT_EQ(D.Constraints().PlaneConstraint()->Kind(), pkRoll);
    EXPECT_DOUBLE_EQ(D.Constraints().PlaneConstraint()->Parameter(), Pi / 2);
}
