/*
 * Checks TBSpline and the interpolation routines against worked numbers. It covers knot vectors
 * per knot type, span search and basis values, evaluation and its cached span polynomials,
 * sampling and drawing, reversal and copies, the text block, the 499-knot limit, and the cubic and
 * collocation interpolation schemes. The helpers build curves only from points, an order and a
 * knot type, so a test calls UpdateKnots, or evaluates, before reading knots. Many answers are
 * compared with those of a fresh Clone, which has evaluated nothing yet, so state left by earlier
 * calls cannot change a result.
 */
#include "foundation/BSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/BSplineInterpolate.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "platform/RecordingGraphics.h"

namespace sarnova {
namespace {

// Knots are not built here: the type is only recorded, and the knot vector follows from it at the
// next UpdateKnots or evaluation.
std::unique_ptr<TBSpline> MakeCurve(const std::vector<TMVector>& Points, int Order = 4,
                                    TKnotType Type = ktOpen) {
    auto Curve = std::make_unique<TBSpline>(Order);
    for (const TMVector& P : Points) Curve->AddVector(P);
    Curve->KnotType = Type;
    return Curve;
}

// n points along the x axis.
std::unique_ptr<TBSpline> MakeLine(int n, int Order = 4, TKnotType Type = ktOpen) {
    // With the default open order 4 and n at least 4, the range is [0, n - 3] with unit spans,
    // which many tests rely on.
    std::vector<TMVector> Points;
    for (int i = 0; i < n; ++i) Points.push_back({double(i), 0, 0});
    return MakeCurve(Points, Order, Type);
}

// Knot indices run from 1 to KnotCount, so the vector's front is knot 1.
std::vector<double> KnotsOf(const TBSpline& Curve) {
    std::vector<double> Result;
    for (int i = 1; i <= Curve.KnotCount(); ++i) Result.push_back(Curve.Knot(i));
    return Result;
}

// Returns the whole block as SaveToText writes it, so tests can compare saved text character for
// character.
std::string SaveText(TBSpline& Curve) {
    TTextWriter Out;
    Curve.SaveToText(Out);
    return Out.Text();
}

// The block is read into a fresh order-4 curve; every block in these tests states its own order,
// or fails before one is read.
std::unique_ptr<TBSpline> LoadText(const std::string& Text) {
    auto Curve = std::make_unique<TBSpline>(4);
    TTextReader In(Text);
    Curve->LoadFromText(In);
    return Curve;
}

// The message of the EError that Action throws; "" when it throws none.
std::string ErrorOf(const std::function<void()>& Action) {
    // Only EError and types derived from it are caught, and any other exception reaches the test
    // framework. A test that needs an error therefore checks for a non-empty message.
    try {
        Action();
    } catch (const EError& E) {
        return E.what();
    }
    return "";
}

// Each coordinate is compared on its own with an absolute tolerance; a tolerance of 0 demands
// exact equality.
void ExpectNear(const TMVector& Actual, const TMVector& Expected, double Tol, const std::string& What) {
    EXPECT_NEAR(Actual.X, Expected.X, Tol) << What;
    EXPECT_NEAR(Actual.Y, Expected.Y, Tol) << What;
    EXPECT_NEAR(Actual.Z, Expected.Z, Tol) << What;
}

// As an open cubic these six points get knots 0 0 0 0 1 2 3 3 3 3 and the range [0, 3], which the
// reference values below assume.
const std::vector<TMVector> SixPoints = {{0, 0, 0}, {1, 2, 0.5}, {2, -1, 1}, {4, 3, -1}, {5, 0, 2}, {7, 1, 0}};

// ---- Knot vectors and parameter range ----

TEST(BSplineKnots, EachKnotTypeBuildsItsVectorAndRange) {
    // Make is a factory so that each case starts from a new curve with no knots or cached spans
    // from another case.
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TBSpline>()> Make;
        std::vector<double> Knots;
        double MinT, MaxT;
        int Order;
    };
    // The range is [knot k, knot n + 1] (1-based). For example, 6 periodic points of order 4 get
    // knots 0..9 and a range from knot 4 = 3 to knot 7 = 6. Open points get k equal knots at each
    // end, and 2 points of order 4 get six zeros and an empty range.
    const Case Cases[] = {
        {"empty open", [] { return MakeLine(0); }, {0, 0, 0, 0}, 0, 0, 4},
        {"4 points open", [] { return MakeLine(4); }, {0, 0, 0, 0, 1, 1, 1, 1}, 0, 1, 4},
        {"6 points open", [] { return MakeLine(6); }, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, 0, 3, 4},
        {"2 points open, order 4", [] { return MakeLine(2); }, {0, 0, 0, 0, 0, 0}, 0, 0, 4},
        {"6 points periodic", [] { return MakeLine(6, 4, ktPeriodic); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 6, 4},
        {"forced Bezier, 7 points",
         [] {
             // Forcing Bezier makes the order the point count (7 points give order 7 and 14
             // knots); the later SetOrder undoes this, so it is forced a second time.
             auto C = MakeLine(7);
             C->SetForcedBezier(true);
             C->SetOrder(4);  // switches it off again
             C->SetForcedBezier(true);
             return C;
         },
         {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, 0, 1, 7},
        {"stored knots made non-decreasing",
         [] {
             // UpdateKnots raises the 1 that follows the 2 to 2, so the stored vector becomes
             // non-decreasing before any evaluation.
             auto C = MakeLine(6, 4, ktNonUniform);
             C->SetKnotsText("[0 0 0 0 2 1 3 3 3 3]");
             return C;
         },
         {0, 0, 0, 0, 2, 2, 3, 3, 3, 3}, 0, 3, 4},
        {"stored knots below u[k] lowered",
         [] {
             // The 5 before the first range knot comes down to the 1 after it, giving 0 1 1 2. The
             // range then starts at knot 4 = 2 and ends at knot 5 = 3.
             auto C = MakeLine(4, 4, ktNonUniform);
             C->SetKnotsText("[0 5 1 2 3 3 3 3]");
             return C;
         },
         {0, 1, 1, 2, 3, 3, 3, 3}, 2, 3, 4},
    };
    // UpdateKnots first, since knots are only built or corrected there.
    for (const Case& C : Cases) {
        auto Curve = C.Make();
        Curve->UpdateKnots();
        EXPECT_EQ(KnotsOf(*Curve), C.Knots) << C.Name;
        EXPECT_EQ(Curve->MinT(), C.MinT) << C.Name;
        EXPECT_EQ(Curve->MaxT(), C.MaxT) << C.Name;
        EXPECT_EQ(Curve->GetOrder(), C.Order) << C.Name;
    }
}

// Each edit must be followed by UpdateKnots for the change to show in the knots.
TEST(BSplineKnots, RebuiltAfterEveryChange) {
    auto Curve = MakeLine(4);
    Curve->UpdateKnots();
    Curve->AddPoint(4, 0, 0);
    Curve->UpdateKnots();
    // Five points of order 4 give a single interior knot 1 and end knots 2.
    EXPECT_EQ(KnotsOf(*Curve), std::vector<double>({0, 0, 0, 0, 1, 2, 2, 2, 2}));
    Curve->SetOrder(3);
    Curve->UpdateKnots();
    // Order 3 keeps 5 points, so there are 8 knots with interior knots 1 and 2.
    EXPECT_EQ(KnotsOf(*Curve), std::vector<double>({0, 0, 0, 1, 2, 3, 3, 3}));
    Curve->KnotType = ktNonUniform;
    Curve->SetKnot(5, 7);
    Curve->UpdateKnots();
    // The NonUniform type keeps the knots already built. Setting knot 5 to 7 lifts every later
    // knot to 7 to keep the vector non-decreasing.
    EXPECT_EQ(KnotsOf(*Curve), std::vector<double>({0, 0, 0, 1, 7, 7, 7, 7}));
    Curve->KnotType = ktPeriodic;
    Curve->UpdateKnots();
    // Periodic knots are rebuilt as 0, 1, 2, ... whatever was stored.
    EXPECT_EQ(KnotsOf(*Curve), std::vector<double>({0, 1, 2, 3, 4, 5, 6, 7}));
}

// FindKnotSpan takes the point count, the degree, the knots and a parameter, and returns a 1-based
// knot index.
TEST(BSplineKnots, SpanSearchAndBasisDerivatives) {
    auto Curve = MakeLine(6);
    Curve->UpdateKnots();
    const TKnotArray& u = Curve->Knots();  // 0 0 0 0 1 2 3 3 3 3
    const std::pair<double, int> Spans[] = {{0, 4}, {0.5, 4}, {1, 5}, {2.99, 6}, {3, 6}, {-0.1, -1}, {3.1, -1}, {std::nan(""), -1}};
    // The span is the last knot at or below T; T = 3 goes to the last span 6 rather than past it,
    // and values outside [0, 3] or NaN give -1.
    for (auto [T, Span] : Spans) EXPECT_EQ(FindKnotSpan(6, 3, u, T), Span) << T;
    // Two points cannot carry a degree-3 curve, so no span is found even at T = 0.
    EXPECT_EQ(FindKnotSpan(2, 3, u, 0), -1);  // fewer points than the order

    // A cubic's fourth and fifth derivatives are zero; the basis sums to 1 and its derivatives to 0.
    TBSplineDerivatives D;
    // T = 1.5 lies in knot span 5, [1, 2); derivatives are asked up to order 5, which gives six
    // rows of degree + 1 = 4 values.
    BasisFunctionDerivatives(5, 3, 5, D, u, 1.5);
    ASSERT_EQ(D.size(), 6u);
    // Row 0 holds the values, which form a partition of unity; each derivative row sums to zero,
    // since it is the derivative of that constant 1.
    for (std::size_t r = 0; r < D.size(); ++r) {
        ASSERT_EQ(D[r].size(), 4u);
        double Sum = 0;
        for (const double v : D[r]) Sum += v;
        EXPECT_NEAR(Sum, r == 0 ? 1 : 0, 1e-14) << r;
    }
    // A cubic's fourth derivative vanishes identically, so the row must be exactly zero, not just
    // small.
    EXPECT_EQ(D[4], std::vector<double>(4, 0.0));
    // The same span is passed here as 4 where BasisFunctionDerivatives took 5. The values must
    // match row 0 bit for bit.
    std::array<double, 4> N{};
    BasisFunctions(4, 3, u, N, 1.5);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(N[j], D[0][j]);
    // A span below degree + 1, or an index past the knot array, is refused with an EError rather
    // than read out of bounds.
    EXPECT_NE(ErrorOf([&] { BasisFunctionDerivatives(2, 3, 1, D, u, 0); }), "");
    EXPECT_NE(ErrorOf([&] { BasisFunctions(497, 3, u, N, 0); }), "");
}

// Custom limits are kept inside the knots: the lower one is moved inward by 1e-6 (0.2 becomes
// 0.200001), and 5 is cut down to the last knot, 1.
TEST(BSplineKnots, CustomRangeLiesInsideItsLimits) {
    auto Curve = MakeLine(4, 4, ktCustom);
    Curve->SetKnotsText("[0 0 0 0 1 1 1 1]");
    Curve->MinTParameter = 0.2;
    Curve->MaxTParameter = 5;
    EXPECT_DOUBLE_EQ(Curve->MinT(), 0.200001);
    EXPECT_EQ(Curve->MaxT(), 1);
    EXPECT_DOUBLE_EQ(Curve->ParameterRange(), 1 - 0.200001);
}

// ---- Evaluation ----

TEST(BSplineEvaluation, MatchesAnIndependentDeBoorEvaluation) {
    // Position, first and second derivative of the six-point cubic with knots 0 0 0 0 1 2 3 3 3 3,
    // computed outside this code by de Boor's algorithm on the curve and its hodographs.
    struct Row {
        // Position, first and second derivative at parameter T.
        double T;
        TMVector P, D1, D2;
    };
    // Knots 1 and 2 are rows of their own, so both sides of a span boundary are checked, and T = 0
    // and 3 check the clamped ends.
    const Row Reference[] = {
        {0.0, {0.0, 0.0, 0.0}, {3.0, 6.0, 1.5}, {-3.0, -21.0, -1.5}},
        {0.3, {0.7807499999999998, 0.9877499999999999, 0.37687499999999996}, {2.2575, 1.0274999999999999, 0.9937499999999998},
         {-1.9499999999999997, -12.149999999999999, -1.8749999999999998}},
        {1.0, {2.0833333333333335, 0.41666666666666663, 0.5416666666666667}, {1.75, -0.25, -0.625}, {0.5, 8.5, -2.75}},
        {1.5, {3.0, 1.0, 0.078125}, {1.875, 1.875, -0.84375}, {0.0, 0.0, 1.875}},
        {2.25, {4.36328125, 1.31640625, 0.52734375}, {1.921875, -1.640625, 2.015625}, {1.875, -2.625, -0.375}},
        {2.9, {6.443416666666665, 0.7710833333333332, 0.4995833333333337}, {5.147499999999999, 1.6174999999999988, -4.037499999999999},
         {8.049999999999999, 12.649999999999997, -18.249999999999996}},
        {3.0, {7.0, 1.0, 0.0}, {6.0, 3.0, -6.0}, {9.0, 15.0, -21.0}},
    };
    auto Curve = MakeCurve(SixPoints);
    Curve->UpdateKnots();
    for (const Row& R : Reference) {
        const std::string At = "T = " + std::to_string(R.T);
        // PointAt stamps the parameter into T and, for this non-rational curve, weight 1.
        const auto P = Curve->PointAt(R.T);
        ExpectNear(P->Vector(), R.P, 1e-12, At);
        EXPECT_EQ(P->T, R.T);
        EXPECT_EQ(P->W, 1.0);
        // Derivatives holds at least the position and the first two derivatives; FirstDerivatives
        // holds only the first two.
        const TCurveDerivatives D = Curve->Derivatives(R.T);
        ExpectNear(D[0], R.P, 1e-12, At);
        ExpectNear(D[1], R.D1, 1e-12, At);
        ExpectNear(D[2], R.D2, 1e-12, At);
        const TCurveFirstDerivatives F = Curve->FirstDerivatives(R.T);
        ExpectNear(F[0], R.P, 1e-12, At);
        ExpectNear(F[1], R.D1, 1e-12, At);
    }
}

TEST(BSplineEvaluation, FirstDerivativesAgreeWithTheFullDerivatives) {
    // Orders 2 to 5, repeated interior knots and knots left out of order, at parameters taken out of
    // order, on the span ends and outside the range; each answer against a fresh copy of the curve,
    // which has no earlier span to start from.
    struct TCase {
        const char* Name;
        int Order;
        TKnotType Type;
        const char* Knots;
    } Cases[] = {{"open cubic", 4, ktOpen, ""},          {"open quadratic", 3, ktOpen, ""},
                 {"open linear", 2, ktOpen, ""},         {"open quartic", 5, ktOpen, ""},
                 {"double knot", 4, ktNonUniform, "[0 0 0 0 1 1 2.5 3 3 3]"},
                 {"out of order", 4, ktNonUniform, "[0 0 0 0 2 1 3 3 3 3]"}};
    // The order jumps between spans and back, and includes the knots themselves, a point just past
    // a knot, values outside [0, 3] and NaN, so any span reused from the previous call is
    // sometimes right and sometimes wrong.
    const double Ts[] = {0, 2.99, 0.3, 1, 1.0000001, 2.5, 0.999, 3, -0.1, 3.2, 1.5, std::nan(""), 2.25, 0.7};
    for (const TCase& C : Cases) {
        auto Curve = MakeCurve(SixPoints, C.Order, C.Type);
        // An empty knot text leaves the knots the type builds.
        if (*C.Knots) Curve->SetKnotsText(C.Knots);
        for (const double T : Ts) {
            const std::string At = std::string(C.Name) + ", T = " + std::to_string(T);
            const TCurveFirstDerivatives F = Curve->FirstDerivatives(T);
            // The clone is made after the previous calls, so it copies the curve but evaluates
            // without an earlier span.
            const TCurveDerivatives D = Curve->Clone()->Derivatives(T);
            ExpectNear(F[0], D[0], 1e-12, At);
            // The first derivative gets a looser tolerance than the point.
            ExpectNear(F[1], D[1], 1e-11, At);
            // The full derivatives of the same curve, called after FirstDerivatives, must equal
            // the fresh clone's exactly, so whatever FirstDerivatives leaves behind cannot alter
            // them.
            EXPECT_EQ(Curve->Derivatives(T), D) << At;
        }
    }
    // Through the curve interface, and on a curve too short for its order.
    const auto Owned = MakeCurve(SixPoints);
    // Called through the TCurve interface, to check that both methods reach the TBSpline versions.
    TCurve& AsCurve = *Owned;
    ExpectNear(AsCurve.FirstDerivatives(1.5)[1], AsCurve.Derivatives(1.5)[1], 1e-12, "interface");
    // Three points cannot make an order-4 curve, so the answer is the value-initialised (all zero)
    // result.
    EXPECT_EQ(MakeLine(3)->FirstDerivatives(0), (TCurveFirstDerivatives{}));
}

// Derivatives come from a polynomial kept for each span asked. After every span has been asked,
// an edit that reaches some spans (a point, a knot, a point added, the order) must be seen in the
// spans it reaches and leave the others as they were: each answer against a fresh copy.
TEST(BSplineEvaluation, DerivativesFollowEditsOfTheCurve) {
    const std::vector<TMVector> Points = {{0, 0, 0}, {1, 2, 0.5}, {2, -1, 1}, {4, 3, -1}, {5, 0, 2}, {7, 1, 0}, {8, 2, 1}, {9, 0, 0}};
    // Eight points of order 4 give the range [0, 5], and these parameters touch each of its five
    // spans.
    const double Ts[] = {0.1, 4.9, 2.5, 0.7, 3.2, 1.5, 4.2, 0};
    struct TEdit {
        const char* Name;
        void (*Apply)(TBSpline&);
    } Edits[] = {
        {"first point moved", [](TBSpline& C) { C.Point(0)->X += 0.5; }},
        {"middle point moved", [](TBSpline& C) { C.Point(4)->Z -= 1; }},
        {"last point moved", [](TBSpline& C) { C.Point(7)->Y += 2; }},
        {"inner knot moved", [](TBSpline& C) {
             // With the NonUniform type the open knots 0 0 0 0 1 2 3 4 5 5 5 5 stay as built, and
             // only knot 7 moves, from 3 to 2.75. That changes the spans next to it.
             C.KnotType = ktNonUniform;
             C.SetKnot(7, 2.75);
         }},
        {"point added", [](TBSpline& C) { C.AddVector({10, 1, 1}); }},
        {"order lowered", [](TBSpline& C) { C.SetOrder(3); }},
    };
    for (const TEdit& E : Edits) {
        auto Curve = MakeCurve(Points);
        // Fill the per-span polynomials before the edit, so that stale ones would be seen.
        for (const double T : Ts) Curve->Derivatives(T);
        E.Apply(*Curve);
        // Knots are rebuilt after the edit; without this the order and point edits would be
        // evaluated against the old vector.
        Curve->UpdateKnots();
        // Exact equality: a kept polynomial must give the same bits as one built from scratch.
        for (const double T : Ts) EXPECT_EQ(Curve->Derivatives(T), Curve->Clone()->Derivatives(T)) << E.Name << ", T = " << T;
    }
}

TEST(BSplineEvaluation, BasisValuesFollowTheFullRecursion) {
    // Values of the Cox-de Boor recursion over all functions, computed outside this code: outside
    // the range of a periodic curve, on a repeated interior knot, and on knots left out of order.
    struct Case {
        const char* Name;
        TKnotType Type;
        int n;
        const char* Knots;
        double T;
        std::vector<double> Basis;
    };
    const Case Cases[] = {
        {"periodic, before the range", ktPeriodic, 6, "", 1.5, {0.4791666666666667, 0.020833333333333332, 0, 0, 0, 0}},
        {"periodic, inside", ktPeriodic, 6, "", 4.25, {0, 0.0703125, 0.6119791666666667, 0.31510416666666663, 0.0026041666666666665, 0}},
        {"double knot", ktNonUniform, 7, "[0 0 0 0 1 1 2.5 3 3 3 3]", 1.2,
         {0, 0, 0.3905777777777778, 0.5725333333333333, 0.03555555555555554, 0.0013333333333333324, 0}},
        {"knots out of order", ktNonUniform, 6, "[0 0 0 0 2 1 3 3 3 3]", 1.5, {0.015625, 0.140625, 0.84375, 0.84375, 0.140625, 0.015625}},
        {"knots out of order, later", ktNonUniform, 6, "[0 0 0 0 2 1 3 3 3 3]", 2.5,
         {0, 0, 0.020833333333333332, 0.2604166666666667, 0.296875, 0.421875}},
    };
    for (const Case& C : Cases) {
        auto Curve = MakeLine(C.n, 4, C.Type);
        // Periodic cases pass empty knot text, so their knots come from UpdateKnots. The others
        // get knots straight from the text.
        if (C.Type == ktPeriodic) Curve->UpdateKnots();
        Curve->SetKnotsText(C.Knots);  // no UpdateKnots: the knots are evaluated as they stand
        // ComputeBasis fills Basis(1..n) for one parameter. For the periodic curve 1.5 lies below
        // the range start 3, yet the first two functions are non-zero, because the whole knot
        // vector is used.
        Curve->ComputeBasis(C.T);
        // In the out-of-order case the expected values sum to 2, not 1, because the recursion runs
        // over the stored knots without sorting them.
        for (int i = 1; i <= C.n; ++i) EXPECT_NEAR(Curve->Basis(i), C.Basis[i - 1], 1e-15) << C.Name << ", N" << i;
    }
}

TEST(BSplineEvaluation, EndsAndParametersOutsideTheCurve) {
    auto Curve = MakeCurve({{1, 2, 3}, {2, 5, 1}, {4, 4, 0}, {6, 1, 2}});
    Curve->UpdateKnots();
    // A clamped curve starts and ends on its first and last control points.
    EXPECT_EQ(Curve->PointAt(0)->Vector(), TMVector({1, 2, 3}));
    EXPECT_EQ(Curve->PointAt(1)->Vector(), TMVector({6, 1, 2}));
    // Outside the knots every basis function is zero.
    EXPECT_EQ(Curve->PointAt(1.5)->Vector(), ZeroVector);
    // NaN falls in no span, so it is treated like a parameter outside the knots.
    EXPECT_EQ(Curve->PointAt(std::nan(""))->Vector(), ZeroVector);
    for (const double T : {-0.5, 1.5, std::nan("")})
        for (const TMVector& V : Curve->Derivatives(T)) EXPECT_EQ(V, ZeroVector) << T;
    // Too few points for the order: no derivatives instead of reading before the first point.
    auto Short = MakeLine(3);
    // Three points of order 4 yield zero derivatives, as stated above.
    for (const TMVector& V : Short->Derivatives(0)) EXPECT_EQ(V, ZeroVector);
}

TEST(BSplineEvaluation, FrenetFrameOfAParabola) {
    // The quadratic Bezier (0,0) (1,1) (2,0) at its middle: d1 = (2, 0, 0), d2 = (0, -4, 0).
    auto Curve = MakeCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 3);
    // For the quadratic Bezier at 0.5 the point is 0.25·0 + 0.5·1 + 0.25·2 = 1 in x and 0.5 in y.
    // d1 × d2 = (0, 0, -8) gives the binormal (0, 0, -1), and binormal × tangent gives the normal
    // (0, -1, 0). The curvature |d1 × d2| / |d1|³ is 8 / 8 = 1.
    const TFrenetFrame F = Curve->FrenetFrame(0.5);
    ExpectNear(F.Point, {1, 0.5, 0}, 1e-15, "point");
    ExpectNear(F.Tangent, {1, 0, 0}, 1e-15, "tangent");
    ExpectNear(F.Binormal, {0, 0, -1}, 1e-15, "binormal");
    ExpectNear(F.Normal, {0, -1, 0}, 1e-15, "normal");
    EXPECT_NEAR(F.Curvature, 1, 1e-15);
}

TEST(BSplineEvaluation, PointAtACoordinate) {
    auto Curve = MakeCurve(SixPoints);
    // 4.36328125 is the x of the reference point at T = 2.25, so the search should land near that
    // parameter.
    const auto P = Curve->PointAtX(4.36328125);
    ASSERT_NE(P, nullptr);
    // The x found need only lie within the curve's Tolerance, and its parameter within 1e-3 of
    // 2.25.
    EXPECT_NEAR(P->X, 4.36328125, Curve->Tolerance);
    EXPECT_NEAR(P->T, 2.25, 1e-3);
    // The curve's x never reaches 8 (its last point is at 7) and its z never reaches -5, so no
    // point is found.
    EXPECT_EQ(Curve->PointAtX(8), nullptr);
    EXPECT_EQ(Curve->PointAtZ(-5), nullptr);
    // A break in the curve (an interior knot of full multiplicity) where x jumps from 1 to 2: the
    // search cannot come within the tolerance of 1.5 and gives up instead of halving forever.
    auto Broken = MakeCurve({{0, 0, 0}, {0.3, 0, 0}, {0.6, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.3, 0, 0}, {2.6, 0, 0}, {3, 0, 0}},
                            4, ktNonUniform);
    // Four knots at 1 make the curve end at x = 1 and restart at x = 2.
    Broken->SetKnotsText("[0 0 0 0 1 1 1 1 2 2 2 2]");
    EXPECT_EQ(Broken->PointAtX(1.5), nullptr);
    // A value on the second piece is still found.
    ASSERT_NE(Broken->PointAtX(2.3), nullptr);
}

// ---- Sampling, digitising and drawing ----

TEST(BSplineSampling, ParameterCountsAndSegmentCounts) {
    // Order 1, so only the point count decides how many parameters are made: 100 up to 10 points,
    // then 10 per point (11 give 110).
    for (const int n : {1, 4, 10, 11, 30}) {
        auto Curve = MakeLine(n, 1);
        EXPECT_EQ(Curve->DigitisationParameters(true).size(), std::size_t(n > 10 ? 10 * n : 100)) << n;
    }
    const std::pair<int, int> Segments[] = {{2, 20}, {5, 45}, {10, 80}, {19, 95}, {20, 80}, {50, 200}};
    // The count drops from 95 at 19 points to 80 at 20, so these pairs check both sides of that
    // step.
    for (auto [n, Count] : Segments) EXPECT_EQ(BSplineSegmentCount(n), Count) << n;
}

// The arguments are points, order, sample count, whether to share samples per knot interval,
// knots, and the lower and upper limit.
TEST(BSplineSampling, ByKnotIntervalEverySpanGetsTheSameShare) {
    auto Curve = MakeLine(6, 4, ktNonUniform);
    Curve->SetKnotsText("[0 0 0 0 1 3 4 4 4 4]");
    TKnotArray Knots = Curve->Knots();
    // The three spans [0, 1], [1, 3] and [3, 4] each get two intervals from seven samples: halfway
    // points 0.5, 2 and 3.5 whatever the span length. Evenly spaced, five samples over [0, 4] give
    // the whole numbers.
    EXPECT_EQ(ParameterisationArray(6, 4, 7, true, Knots, 0, 4), TDigitisationParameters({0, 0.5, 1, 2, 3, 3.5, 4}));
    EXPECT_EQ(ParameterisationArray(6, 4, 5, false, Knots, 0, 4), TDigitisationParameters({0, 1, 2, 3, 4}));
    // Clamped to the range; fewer than two samples become two.
    EXPECT_EQ(ParameterisationArray(6, 4, 5, false, Knots, 0.5, 3.5), TDigitisationParameters({0.5, 1, 2, 3, 3.5}));
    // A request for zero samples still yields the two range ends.
    EXPECT_EQ(ParameterisationArray(6, 4, 0, true, Knots, 0, 4), TDigitisationParameters({0, 4}));
    // The upper limit 5 lies past the last knot 4, so no knot interval holds it.
    EXPECT_EQ(ErrorOf([&] { ParameterisationArray(6, 4, 5, true, Knots, 0, 5); }),
              "BSpline.ParameterisationArray - Knot Interval not found");
}

TEST(BSplineDrawing, CurveAsOneStripOrTheControlPolygon) {
    auto Curve = MakeCurve(SixPoints);
    // Twelve segments give twelve drawn points: a start, eleven next points and a finish call,
    // thirteen calls in all.
    Curve->DisplaySegments = 12;
    TRecordingGraphics G;
    Curve->Draw(G);
    ASSERT_EQ(G.Calls.size(), 13u);
    EXPECT_EQ(G.Calls.front().Name, "LineStartPoint");
    EXPECT_EQ(G.Calls[11].Name, "LineNextPoint");
    EXPECT_EQ(G.Calls.back().Name, "LineFinish");
    // The ends are drawn exactly on the clamped end points, with tolerance 0.
    ExpectNear(G.Calls[0].Points[0], SixPoints.front(), 0, "start");
    ExpectNear(G.Calls[11].Points[0], SixPoints.back(), 0, "end");

    // Digitise gives the same twelve samples; the last has parameter 3, the end of the range.
    const auto Digitised = Curve->Digitise();
    ASSERT_EQ(Digitised->Count(), 12);
    EXPECT_EQ(Digitised->Point(11)->T, 3);
    ExpectNear(Digitised->Point(11)->Vector(), SixPoints.back(), 0, "digitised end");

    // No points, fewer points than the order, order below 3, more than 200 points.
    const std::function<std::unique_ptr<TBSpline>()> Polygons[] = {
        [] { return MakeLine(0); }, [] { return MakeLine(3); }, [] { return MakeLine(5, 2); },
        [] { return MakeLine(201); }};
    // Each of these is drawn as a single Polyline call instead of a strip.
    for (const auto& Make : Polygons) {
        TRecordingGraphics P;
        Make()->Draw(P);
        EXPECT_EQ(P.Names(), std::vector<std::string>({"Polyline"}));
    }
    // A curve too short for its order digitises to its control points.
    EXPECT_EQ(MakeLine(3)->Digitise()->Count(), 3);
}

// The samples into a reused list are Digitise's, bit for bit, with their parameters and weights;
// what the list held before goes, a marked control point's copy is not marked, and the curve's basis
// values are those of the last sample, as after Digitise.
TEST(BSplineDrawing, DigitiseIntoGivesDigitisesPoints) {
    // These curves give different sample counts, so the reused list must both grow and shrink
    // across the loop.
    const std::function<std::unique_ptr<TBSpline>()> Curves[] = {
        [] {
            auto C = MakeCurve(SixPoints);
            C->DisplaySegments = 12;
            return C;
        },
        // Of the highest unrolled order, of one a step below, and of one above them.
        [] { return MakeCurve(SixPoints, 6); },
        [] { return MakeCurve(SixPoints, 5); },
        [] {
            std::vector<TMVector> Eight = SixPoints;
            Eight.push_back({8, -2, 1});
            Eight.push_back({10, 0.5, -0.5});
            return MakeCurve(Eight, 7);
        },
        [] {
            auto C = MakeCurve(SixPoints, 4, ktCustom);
            C->SetKnotsText("[0 0 0 0 1 2.5 4 4 4 4]");
            C->MinTParameter = 0.5;
            C->MaxTParameter = 3;
            return C;
        },
        // A knot repeated inside the range, a sample on it: an interval of no length to pass over.
        [] {
            auto C = MakeCurve(SixPoints, 4, ktCustom);
            C->SetKnotsText("[0 0 0 0 2 2 4 4 4 4]");
            C->MinTParameter = 1;
            C->MaxTParameter = 5;
            return C;
        },
        [] { return MakeLine(6, 3); }, [] { return MakeLine(3); }, [] { return MakeLine(0); }};
    // The list starts with seven placeholder points and is reused by every case, so each call must
    // replace all that the previous call left.
    std::vector<TRPoint> Into(7, TRPoint(TMVector{9, 9, 9}));
    for (const auto& Make : Curves) {
        auto Curve = Make();
        // Marking a control point lets the loop check that no sample comes out marked.
        if (Curve->Count() > 0) Curve->Point(0)->Marked = true;
        // The twin is cloned before either curve is digitised, so both start from the same state.
        const auto Twin = Curve->Clone();
        const auto Expected = Twin->Digitise();
        Curve->DigitiseInto(Into);
        // The basis values are left as the last sample leaves them.
        for (int I = 1; I <= Curve->Count(); ++I) EXPECT_EQ(Curve->Basis(I), Twin->Basis(I)) << "basis " << I;
        ASSERT_EQ(static_cast<int>(Into.size()), Expected->Count());
        for (int I = 0; I < Expected->Count(); ++I) {
            const TRPoint& A = Into[static_cast<std::size_t>(I)];
            const TRPoint& B = *Expected->Point(I);
            // Every field is compared exactly, weights, tags and parameters included.
            EXPECT_TRUE(A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W && A.T == B.T && A.Tag == B.Tag &&
                        !A.Marked)
                << "point " << I << " of " << Expected->Count();
        }
    }
}

// ---- Reverse, copies ----

TEST(BSplineReverse, StoredKnotsAndCustomLimitsAreMirrored) {
    // The Custom limits 0.5 and 3 lie inside the knots 0..4, so reversal must mirror both the
    // knots and the limits.
    auto Curve = MakeCurve(SixPoints, 4, ktCustom);
    Curve->SetKnotsText("[0 0 0 0 1 2.5 4 4 4 4]");
    Curve->MinTParameter = 0.5;
    Curve->MaxTParameter = 3;
    auto Reversed = Curve->Clone();
    Reversed->Reverse();
    // Each knot u becomes 4 - u, in reverse order: 2.5 becomes 1.5 and 1 becomes 3, while the
    // clamped ends stay at 0 and 4.
    EXPECT_EQ(KnotsOf(*Reversed), std::vector<double>({0, 0, 0, 0, 1.5, 3, 4, 4, 4, 4}));
    EXPECT_EQ(Reversed->Point(0)->Vector(), SixPoints.back());
    EXPECT_DOUBLE_EQ(Reversed->MinT(), 4 - Curve->MaxT());
    EXPECT_DOUBLE_EQ(Reversed->MaxT(), 4 - Curve->MinT());
    // The reversed curve at 4 - T is the original at T.
    for (const double T : {0.6, 1.7, 2.9})
        ExpectNear(Reversed->EvaluatePoint(4 - T), Curve->EvaluatePoint(T), 1e-12, "T " + std::to_string(T));

    // Open knots are rebuilt from the counts, so a reversed open curve keeps the same vector and
    // only its points are reversed.
    auto Open = MakeCurve(SixPoints);
    Open->Reverse();
    Open->UpdateKnots();
    EXPECT_EQ(KnotsOf(*Open), std::vector<double>({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(Open->Point(5)->Vector(), SixPoints.front());
}

TEST(BSplineCopies, CloneAndTransformedCarryTheSettings) {
    auto Curve = MakeCurve(SixPoints, 4, ktCustom);
    Curve->SetKnotsText("[0 0 0 0 1 2.5 4 4 4 4]");
    Curve->MinTParameter = 0.5;
    Curve->MaxTParameter = 3;
    Curve->DisplaySegments = 33;
    Curve->Tolerance = 1e-6;
    Curve->OwnColors = true;
    // Both the clone and the transformed copy must carry the order, knot type, stored knots,
    // limits, segment count and tolerance.
    for (const auto& Copy : {Curve->Clone(), Curve->Transformed(MatrixTranslationByVector({1, 0, 0}))}) {
        EXPECT_EQ(Copy->GetOrder(), 4);
        EXPECT_EQ(Copy->KnotType, ktCustom);
        EXPECT_EQ(Copy->Knots(), Curve->Knots());
        EXPECT_EQ(Copy->MinTParameter, 0.5);
        EXPECT_EQ(Copy->MaxTParameter, 3);
        EXPECT_EQ(Copy->DisplaySegments, 33);
        EXPECT_EQ(Copy->Tolerance, 1e-6);
    }
    EXPECT_TRUE(Curve->Clone()->OwnColors);
    // OwnColors survives Clone but not Transformed, even under the identity.
    EXPECT_FALSE(Curve->Transformed(IdentityMatrix)->OwnColors);
    // The last point, x = 7, is moved one along x.
    EXPECT_EQ(Curve->Transformed(MatrixTranslationByVector({1, 0, 0}))->Point(5)->X, 8);

    auto Bezier = MakeLine(5);
    Bezier->SetForcedBezier(true);
    // A forced Bezier stays forced through Transformed, with its order still the point count of 5.
    const auto Moved = Bezier->Transformed(IdentityMatrix);
    EXPECT_TRUE(Moved->GetForcedBezier());
    EXPECT_EQ(Moved->GetOrder(), 5);
}

// ---- Text block ----

TEST(BSplineText, NonUniformBlockRoundTripsUnchanged) {
    // A NonUniform block stores its knots and both limits before the order and the points;
    // coordinates are written with six decimals.
    const std::string Block =
        "KnotType=NonUniform\n"
        "Knot=[0 0 0 0 1 1 1 1]\n"
        "MinTParameter=0\n"
        "MaxTParameter=1\n"
        "Order=4\n"
        "NumPoints=4\n"
        "  0.000000   0.000000   0.000000\n"
        "  1.250000   2.000000  -0.500000\n"
        "  3.000000   2.125000   0.000000\n"
        "  4.000000   0.000000  10.000001\n";
    auto Curve = LoadText(Block);
    EXPECT_EQ(Curve->KnotType, ktNonUniform);
    EXPECT_EQ(Curve->Count(), 4);
    // The six-decimal text reads back as the exact double 10.000001.
    EXPECT_EQ(Curve->Point(3)->Z, 10.000001);
    // Writing the loaded curve gives back the same block, character for character.
    EXPECT_EQ(SaveText(*Curve), Block);
}

TEST(BSplineText, WrittenBlocksOfEachKindReadBack) {
    auto Open = MakeCurve(SixPoints);
    // An open curve writes no KnotType or knot lines and starts with its order.
    EXPECT_EQ(SaveText(*Open).substr(0, 19), "Order=4\nNumPoints=6");
    auto Periodic = MakeCurve(SixPoints, 3, ktPeriodic);
    // A periodic curve names its type but writes no knots, as they follow from the counts.
    EXPECT_EQ(SaveText(*Periodic).substr(0, 28), "KnotType=Periodic\nOrder=3\nNu");
    auto Bezier = MakeCurve(SixPoints);
    Bezier->SetForcedBezier(true);
    // A forced Bezier writes a bare ForcedBezier line and an order equal to its six points.
    EXPECT_EQ(SaveText(*Bezier).substr(0, 21), "ForcedBezier\nOrder=6\n");
    // Each kind must read back to the same type, order, forced state and points, and must save to
    // the same text again.
    for (TBSpline* Curve : {Open.get(), Periodic.get(), Bezier.get()}) {
        auto Back = LoadText(SaveText(*Curve));
        EXPECT_EQ(Back->KnotType, Curve->KnotType);
        EXPECT_EQ(Back->GetOrder(), Curve->GetOrder());
        EXPECT_EQ(Back->GetForcedBezier(), Curve->GetForcedBezier());
        EXPECT_EQ(Back->Count(), 6);
        EXPECT_EQ(SaveText(*Back), SaveText(*Curve));
    }
}

TEST(BSplineText, KnotsAndLimitsKeepFullPrecisionThroughSaveAndLoad) {
    // Knots and limits used to pass through single precision and six decimals, and the Custom
    // range was written instead of its limits, narrowing the curve by 1e-6 at every save.
    auto Curve = MakeCurve(SixPoints, 4, ktCustom);
    // Knot text is read at full double precision, so 0.1234567 is kept as typed.
    Curve->SetKnotsText("[0 0 0 0 0.1234567 1.000000001 2 2 2 2]");
    EXPECT_EQ(Curve->Knot(5), 0.1234567);
    Curve->MinTParameter = 0.1;
    Curve->MaxTParameter = 1.9;
    const std::string First = SaveText(*Curve);
    // The stored limits themselves are written, not the Custom range that MinT derives from them.
    EXPECT_NE(First.find("Knot=[0 0 0 0 0.1234567 1.000000001 2 2 2 2]\nMinTParameter=0.1\nMaxTParameter=1.9\n"),
              std::string::npos)
        << First;
    auto Back = LoadText(First);
    EXPECT_EQ(Back->Knots(), Curve->Knots());
    EXPECT_EQ(Back->MinT(), Curve->MinT());
    EXPECT_EQ(Back->MaxT(), Curve->MaxT());
    // A second save equals the first, so repeated saves do not drift.
    EXPECT_EQ(SaveText(*Back), First);
    // Typed knots may use a comma.
    Back->SetKnotsText("Knot=[0\t0,5   1]");
    EXPECT_EQ(std::vector<double>({Back->Knot(1), Back->Knot(2), Back->Knot(3), Back->Knot(4)}),
              std::vector<double>({0, 0.5, 1, 0}));
}

TEST(BSplineText, DamagedBlocksNameTheirField) {
    // Each damaged block must fail with exactly this message, so a user can tell which field is at
    // fault.
    const std::pair<const char*, const char*> Cases[] = {
        {"ForcedBezier \nOrder=4\nNumPoints=0\n", "Error in field BSpline.Order"},
        {"Order=four\nNumPoints=0\n", "Error in field BSpline.Order"},
        {"Order=-1\nNumPoints=0\n", "Error in field BSpline.Order"},
        {"", "Error in field BSpline.Order"},
        {"KnotType=NonUniform\nKnot=[0 0 1 1]\nMinTParameter=zero\n", "Error in field BSplineSurface.MinTParameter"},
        {"KnotType=NonUniform\nKnot=[0 0 1 1]\nMinTParameter=0\nMaxTParameter=\n", "Error in field BSplineSurface.MaxTParameter"},
        {"KnotType=Bezier\nOrder=4\n", "TBSpline.KnotTypeByString - Unknown knotType"},
        {"KnotType=Custom\nKnot=[0 0 x 1]\n", "Unable to convert string to number (x)"},
        {"Order=2\nNumPoints=many\n", "Error in field Polyline.NumPoints"},
        // Values that read but make no curve.
        {"Order=0\nNumPoints=2\n0 0 0\n1 0 0\n", "B-spline order 0 is less than 1"},
        // Knots of its own must fit the points; knots made from the counts need not (below).
        {"KnotType=NonUniform\nKnot=[0 0 0 0 1 1 1]\nMinTParameter=0\nMaxTParameter=1\nOrder=4\nNumPoints=3\n0 0 0\n1 0 0\n2 0 0\n",
         "B-spline order 4 exceeds its 3 points"},
        {"KnotType=NonUniform\nKnot=[0 1]\nMinTParameter=0\nMaxTParameter=1\nOrder=2\nNumPoints=2\n0 0 0\n1 0 0\n",
         "B-spline has 2 knots where 2 points of order 2 need 4"},
        {"KnotType=Custom\nKnot=[1 1 1 1]\nMinTParameter=1\nMaxTParameter=1\nOrder=2\nNumPoints=2\n0 0 0\n1 0 0\n",
         "B-spline knots span no parameter range"},
    };
    // ErrorOf yields "" when no EError is thrown, so a block that loads would fail the comparison.
    for (auto [Block, Message] : Cases) EXPECT_EQ(ErrorOf([&] { LoadText(Block); }), Message) << Block;
    // A B-spline made from two or three points keeps order 4 (drawn as its control polygon): the block
    // the program writes for it reads back.
    for (const char* Block : {"Order=4\nNumPoints=2\n0 0 0\n1 2 0\n", "Order=4\nNumPoints=3\n0 0 0\n1 0 0\n2 0 0\n"})
        EXPECT_EQ(ErrorOf([&] { LoadText(Block); }), "") << Block;
}

// ---- The knot limit ----

TEST(BSplineLimit, EveryWayInRefusesMoreThan499Knots) {
    // Each refusal need only mention the limit 499 somewhere in its message.
    const auto Names499 = [](const std::string& Message) { return Message.find("499") != std::string::npos; };
    // Five hundred knots, one more than allowed.
    std::string Many = "Knot=[";
    for (int i = 0; i < 500; ++i) Many += "1 ";
    Many += "]";
    // An order-4 curve has point count + 4 knots, so 496 points need 500.
    std::string LongBlock = "Order=4\nNumPoints=496\n";
    for (int i = 0; i < 496; ++i) LongBlock += "1 2 3\n";

    // Order 490 on 10 points needs 500 knots, and a forced Bezier of 250 points gets order 250 and
    // so 500 knots. The first-order interpolant of 200 points has 3·200 - 2 = 598 control points.
    const std::pair<const char*, std::function<void()>> Cases[] = {
        {"order", [] { MakeLine(10)->SetOrder(490); }},
        {"forced Bezier", [] { MakeLine(250)->SetForcedBezier(true); }},
        {"knot index", [] { MakeLine(4)->SetKnot(500, 1); }},
        {"knot text", [&] { MakeLine(4)->SetKnotsText(Many); }},
        {"points added", [] { MakeLine(496)->UpdateKnots(); }},
        {"evaluation", [] { MakeLine(496)->PointAt(1); }},
        {"writing", [] { SaveText(*MakeLine(496, 4, ktNonUniform)); }},
        {"reading the order", [] { LoadText("Order=500\nNumPoints=0\n"); }},
        {"reading the points", [&] { LoadText(LongBlock); }},
        {"reading knots", [&] { LoadText("KnotType=NonUniform\n" + Many + "\n"); }},
        {"interpolating", [] { InterpolateCubicBSpline(*MakeLine(200), scFirstOrder, NaturalEndCondition, NaturalEndCondition, false); }},
    };
    // Every way a curve can gain knots is refused, whether by reading, by editing or by building.
    for (const auto& [Name, Action] : Cases) EXPECT_PRED1(Names499, ErrorOf(Action)) << Name;
    // 495 points of order 4 are the most that fit.
    auto Full = MakeLine(495);
    Full->UpdateKnots();
    // 495 points of order 4 use 499 knots, and their open range ends at 495 - 4 + 1 = 492.
    EXPECT_EQ(Full->MaxT(), 492);
}

// ---- Interpolation ----

const std::vector<TMVector> Data = {{0, 0, 0}, {1, 2, 0.5}, {3, 2.5, 1}, {4, 1, 0}, {6, 0.5, -1}};

// Interpolation takes a TPolyline, so the data points are wrapped in one.
std::unique_ptr<TPolyline> MakePolyline(const std::vector<TMVector>& Points) {
    auto Result = std::make_unique<TPolyline>();
    for (const TMVector& P : Points) Result->AddVector(P);
    return Result;
}

TEST(BSplineInterpolation, EveryCubicSchemePassesThroughItsPoints) {
    // A natural end, a Bessel end, and an end clamped to the tangent (1, 1, 0).
    const TEndCondition Conditions[] = {NaturalEndCondition, {ecBessel, {}}, {ecClamped, {1, 1, 0}}};
    const auto Polyline = MakePolyline(Data);
    // 3 schemes × 3 start × 3 end conditions × 2 parameterisations = 54 curves, each of order 4
    // and through every data point.
    for (const TSplineContinuity Scheme : {scFirstOrder, scSecondOrder, scSecondOrderPiecewise})
        for (const TEndCondition& Start : Conditions)
            for (const TEndCondition& End : Conditions)
                for (const bool Chord : {false, true}) {
                    const std::string Name = ContinuityText(Scheme) + " " + EndConditionText(Start) + " " +
                                             EndConditionText(End) + (Chord ? " chord" : "");
                    auto Curve = InterpolateCubicBSpline(*Polyline, Scheme, Start, End, Chord);
                    ASSERT_EQ(Curve->GetOrder(), 4) << Name;
                    for (int i = 0; i < int(Data.size()); ++i) {
                        // The second-order curve has a data point at every knot, the others at
                        // every whole parameter.
                        const double T = Scheme == scSecondOrder ? Curve->Knot(i + 4) : i;
                        ExpectNear(Curve->EvaluatePoint(T), Data[i], 1e-12, Name + " point " + std::to_string(i));
                    }
                }
}

TEST(BSplineInterpolation, InterpolatingCubicPutsPointIAtParameterI) {
    // The points go in as a plain vector, with no polyline.
    auto Curve = InterpolatingCubicBSpline(Data, NaturalEndCondition, NaturalEndCondition, false);
    ASSERT_EQ(Curve->GetOrder(), 4);
    for (int i = 0; i < int(Data.size()); ++i)
        ExpectNear(Curve->EvaluatePoint(i), Data[i], 1e-12, "point " + std::to_string(i));
    const std::vector<TMVector> Two(Data.begin(), Data.begin() + 2);
    auto Line = InterpolatingCubicBSpline(Two, NaturalEndCondition, NaturalEndCondition, false);
    // Two points are joined by a straight line of order 2; its midpoint in parameter is the
    // midpoint of the points.
    EXPECT_EQ(Line->GetOrder(), 2);
    ExpectNear(Line->EvaluatePoint(0.5), VectorMidpoint(Data[0], Data[1]), 1e-12, "line");
}

TEST(BSplineInterpolation, ControlPointsAndKnotsOfEachScheme) {
    const std::vector<TMVector> Three(Data.begin(), Data.begin() + 3);
    const std::vector<TMVector> Four(Data.begin(), Data.begin() + 4);
    // The first-order scheme gives each of the two segments its own cubic Bezier sharing end
    // points, so 3 points become 7 control points with a triple interior knot, which leaves the
    // curve only once differentiable there.
    auto First = InterpolateCubicBSpline(*MakePolyline(Three), scFirstOrder, NaturalEndCondition, NaturalEndCondition, false);
    EXPECT_EQ(First->Count(), 7);
    EXPECT_EQ(First->KnotType, ktNonUniform);
    EXPECT_EQ(KnotsOf(*First), std::vector<double>({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));

    // The piecewise scheme keeps four control points per segment, so 3 points give 8, with a
    // full-multiplicity knot at 1. The shared data point appears twice, as the end of one segment
    // and the start of the next.
    auto Piecewise = InterpolateCubicBSpline(*MakePolyline(Three), scSecondOrderPiecewise, NaturalEndCondition,
                                             NaturalEndCondition, false);
    EXPECT_EQ(Piecewise->Count(), 8);
    EXPECT_EQ(KnotsOf(*Piecewise), std::vector<double>({0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(Piecewise->Point(3)->Vector(), Data[1]);
    EXPECT_EQ(Piecewise->Point(4)->Vector(), Data[1]);

    // Two points under the second-order scheme become a straight open line of order 2.
    auto Line = InterpolateCubicBSpline(*MakePolyline({Data[0], Data[1]}), scSecondOrder, NaturalEndCondition,
                                        NaturalEndCondition, false);
    EXPECT_EQ(Line->GetOrder(), 2);
    EXPECT_EQ(Line->Count(), 2);
    EXPECT_EQ(Line->KnotType, ktOpen);

    // The second-order scheme gives n + 2 control points: four data points make six, on the
    // uniform open knots 0..3.
    auto Second = InterpolateCubicBSpline(*MakePolyline(Four), scSecondOrder, NaturalEndCondition, NaturalEndCondition, false);
    EXPECT_EQ(Second->Count(), 6);
    EXPECT_EQ(Second->KnotType, ktOpen);
    EXPECT_EQ(KnotsOf(*Second), std::vector<double>({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
    for (int i = 0; i < 4; ++i) ExpectNear(Second->EvaluatePoint(i), Data[i], 1e-12, "at " + std::to_string(i));

    // Chords 1, 2 and 3 long put the interior knots at 0.5 and 1.5 of the range 3.
    auto Chord = InterpolateCubicBSpline(*MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}}), scSecondOrder,
                                         NaturalEndCondition, NaturalEndCondition, true);
    EXPECT_EQ(Chord->KnotType, ktNonUniform);
    EXPECT_EQ(KnotsOf(*Chord), std::vector<double>({0, 0, 0, 0, 0.5, 1.5, 3, 3, 3, 3}));
    ExpectNear(Chord->EvaluatePoint(1.5), {1, 2, 0}, 1e-12, "chord");
}

// A natural end has no bending: the second derivative vanishes at both ends on uniform and
// chord-length knots, so curves built from it carry no kink of parameter speed into patches.
TEST(BSplineInterpolation, NaturalEndsHaveZeroSecondDerivative) {
    for (const std::size_t Count : {3u, 4u, 5u})
        for (const bool Chord : {false, true}) {
            const std::vector<TMVector> Points(Data.begin(), Data.begin() + Count);
            auto Curve = InterpolateCubicBSpline(*MakePolyline(Points), scSecondOrder, NaturalEndCondition,
                                                 NaturalEndCondition, Chord);
            const std::string Name = std::to_string(Count) + (Chord ? " chord" : "");
            const TCurveDerivatives Start = Curve->Derivatives(Curve->MinT());
            const TCurveDerivatives End = Curve->Derivatives(Curve->MaxT());
            ExpectNear(Start[2], {0, 0, 0}, 1e-9, Name + " start");
            ExpectNear(End[2], {0, 0, 0}, 1e-9, Name + " end");
            for (std::size_t i = 0; i < Count; ++i)
                ExpectNear(Curve->EvaluatePoint(Curve->Knot(int(i) + 4)), Points[i], 1e-12, Name + " point");
        }
}

TEST(BSplineInterpolation, ClampedStartHandles) {
    // Clamped to the start tangent (1, 0, 0).
    const TEndCondition Clamped{ecClamped, {1, 0, 0}};
    const auto Polyline = MakePolyline(Data);
    // With the first data point at the origin, the second-order scheme puts the second control
    // point exactly on (1, 0, 0).
    auto Second = InterpolateCubicBSpline(*Polyline, scSecondOrder, Clamped, NaturalEndCondition, false);
    EXPECT_EQ(Second->Point(1)->Vector(), TMVector({1, 0, 0}));
    // The first-order scheme scales the unit direction by a third of the first chord.
    auto First = InterpolateCubicBSpline(*Polyline, scFirstOrder, Clamped, NaturalEndCondition, false);
    ExpectNear(First->Point(1)->Vector(), {VectorDistance(Data[1], Data[0]) / 3, 0, 0}, 1e-15, "first order");
    // Clamping the end of the piecewise curve puts the second-last control point, index 14 of 4 ×
    // 4 = 16, at the last data point plus the end vector.
    auto Piecewise = InterpolateCubicBSpline(*Polyline, scSecondOrderPiecewise, NaturalEndCondition, Clamped, false);
    EXPECT_EQ(Piecewise->Point(4 * 5 - 6)->Vector(), VectorAdd(Data[4], {1, 0, 0}));
}

TEST(BSplineInterpolation, BesselEndsReproduceAParabola) {
    // A cubic through samples of a parabola whose end tangents are those of the parabola through
    // the three end points is that parabola, whichever scheme joins the segments.
    const auto Polyline = MakePolyline({{0, 0, 0}, {1, 1, 0.5}, {2, 4, 1}, {3, 9, 1.5}});
    const TEndCondition Bessel{ecBessel, {}};
    for (const TSplineContinuity Scheme : {scFirstOrder, scSecondOrder, scSecondOrderPiecewise}) {
        auto Curve = InterpolateCubicBSpline(*Polyline, Scheme, Bessel, Bessel, false);
        for (const double T : {0.25, 1.5, 2.8})
            ExpectNear(Curve->EvaluatePoint(T), {T, T * T, T / 2}, 1e-12, ContinuityText(Scheme));
    }
}

TEST(BSplineInterpolation, PiecewiseSegmentsJoinWithEqualSecondDerivatives) {
    auto Curve = InterpolateCubicBSpline(*MakePolyline(Data), scSecondOrderPiecewise, NaturalEndCondition,
                                         {ecClamped, {0, 1, 0}}, false);
    // Second(a, b, c) is P(a) - 2 P(b) + P(c), which for a cubic Bezier is a fixed multiple of the
    // second derivative at the end beside b.
    const auto P = [&](int i) { return Curve->Point(i)->Vector(); };
    const auto Second = [&](int a, int b, int c) { return VectorAdd(VectorFromTo(P(b), P(a)), VectorFromTo(P(b), P(c))); };
    for (int Joint = 1; Joint < 4; ++Joint) {
        // Segment j holds points 4(j - 1) to 4j - 1; the last three of one segment are set against
        // the first three of the next.
        const int e = 4 * Joint - 1;  // last point of the segment ending at the joint
        ExpectNear(Second(e - 2, e - 1, e), Second(e + 1, e + 2, e + 3), 1e-12, "joint " + std::to_string(Joint));
    }
}

TEST(BSplineInterpolation, CollocationOfAnyOrder) {
    const auto Polyline = MakePolyline(Data);
    for (const int Order : {2, 3, 4, 5}) {
        // Collocation keeps one control point per data point at every order, on open knots.
        auto Curve = InterpolateBSpline(Order, *Polyline);
        EXPECT_EQ(Curve->Count(), 5);
        EXPECT_EQ(Curve->KnotType, ktOpen);
        double Length = 0;
        std::vector<double> s{0};
        // The parameters are cumulative chord lengths, scaled to the curve's range when evaluated.
        for (int i = 1; i < 5; ++i) s.push_back(Length += VectorDistance(Data[i], Data[i - 1]));
        for (int i = 0; i < 5; ++i)
            ExpectNear(Curve->EvaluatePoint(s[i] / Length * Curve->MaxT()), Data[i], 1e-9,
                       "order " + std::to_string(Order) + " point " + std::to_string(i));
    }
    const auto Coincident = MakePolyline({Data[0], Data[1], Data[1], Data[2], Data[3]});
    // A repeated data point gives a zero chord, so two points share a parameter and the system
    // cannot be solved.
    EXPECT_NE(ErrorOf([&] { InterpolateBSpline(4, *Coincident); }), "");
    // Order 6 needs more than the five points given.
    EXPECT_NE(ErrorOf([&] { InterpolateBSpline(6, *Polyline); }), "");
}

// Every point lies on the curve to 1e-9 of the size of the points, or the points are refused: a
// curve that misses them is never returned. Clustered and unevenly spaced points are the hard cases
// (solved through the normal equations they came back units away without a word).
TEST(BSplineInterpolation, PassesThroughEveryPointOrRefuses) {
    // Runs of points a thousandth apart, between jumps of ten units, make the chord parameters
    // very uneven.
    std::vector<TMVector> Clustered = {{0, 0, 0},    {1e-3, 0, 0}, {2e-3, 1e-3, 0}, {3e-3, 0, 1e-3},
                                       {10, 5, 0},   {20, 0, 0},   {20.001, 0, 0},  {30, 3, 1}};
    // Unevenly spaced points may leave a basis function without a parameter in its support. Evenly
    // spaced ones drift against the uniform knots as they grow in number, and where they pass the
    // middle of the spans a cubic's system is all but singular: long rows at high orders may be
    // refused, the others must be interpolated.
    std::vector<TMVector> Uneven, Helix, Longest;
    for (int i = 0; i < 150; ++i) {
        Uneven.push_back({i * 0.5 + 0.4 * std::sin(i * 1.3), std::sin(i * 0.7), std::cos(i * 0.2)});
        Helix.push_back({std::cos(i * 0.3), std::sin(i * 0.3), i * 0.05});
    }
    // 493 points, near the 495 that fit an order-4 curve.
    for (int i = 0; i < 493; ++i) Longest.push_back({3 * std::cos(i * 0.1), 3 * std::sin(i * 0.1), i * 0.02});
    // Spaced like the averages of three successive cubic knots: the spacing that suits any count.
    std::vector<TMVector> KnotSpaced;
    // The open cubic knots of 495 points run from 0 to 492, so the index is clamped into that
    // span.
    const auto Knot = [](int i) { return static_cast<double>(std::clamp(i - 3, 0, 495 - 3)); };
    for (int i = 0; i < 495; ++i) {
        const double a = 0.1 * (Knot(i + 1) + Knot(i + 2) + Knot(i + 3)) / 3;
        KnotSpaced.push_back({3 * std::cos(a), 3 * std::sin(a), a});
    }
    const struct {
        const char* Name;
        const std::vector<TMVector>& Points;
        std::vector<int> Orders;
        bool MayRefuse;
    } Cases[] = {{"clustered", Clustered, {2, 3, 4, 6}, true}, {"uneven", Uneven, {2, 3, 4, 6}, true},
                 {"helix", Helix, {2, 3, 4}, false},        {"helix", Helix, {6}, true},
                 {"493 points", Longest, {2, 3}, false},    {"493 points", Longest, {4, 6}, true},
                 {"knot-spaced", KnotSpaced, {4}, false}};
    for (const auto& Case : Cases) {
        const auto Polyline = MakePolyline(Case.Points);
        TMVector Low = Case.Points[0], High = Case.Points[0];
        for (const TMVector& P : Case.Points) {
            Low = {std::min(Low.X, P.X), std::min(Low.Y, P.Y), std::min(Low.Z, P.Z)};
            High = {std::max(High.X, P.X), std::max(High.Y, P.Y), std::max(High.Z, P.Z)};
        }
        // Tolerances scale with the diagonal of the points' bounding box.
        const double Size = VectorDistance(Low, High);
        // Cumulative chord lengths, as the interpolation itself uses, map each point to its
        // parameter.
        std::vector<double> s{0};
        for (std::size_t i = 1; i < Case.Points.size(); ++i)
            s.push_back(s.back() + VectorDistance(Case.Points[i], Case.Points[i - 1]));
        for (const int Order : Case.Orders) {
            const std::string What = std::string(Case.Name) + ", order " + std::to_string(Order);
            std::unique_ptr<TBSpline> Curve;
            // A refusal comes as an EGeometryError and is allowed only where the case says it may
            // be.
            try {
                Curve = InterpolateBSpline(Order, *Polyline);
            } catch (const EGeometryError& E) {
                EXPECT_TRUE(Case.MayRefuse) << What << ": " << E.what();
                continue;
            }
            // The first point missed stops the case, since a failed curve would miss many.
            for (std::size_t i = 0; i < Case.Points.size(); ++i)
                ASSERT_LE(VectorDistance(Curve->EvaluatePoint(s[i] / s.back() * Curve->MaxT()), Case.Points[i]),
                          1e-9 * Size)
                    << What << ", point " << i;
        }
    }
}

TEST(BSplineInterpolation, TooFewPointsAreRefused) {
    const auto Two = MakePolyline({Data[0], Data[1]});
    // First-order and piecewise interpolation refuse two points, while the second-order scheme
    // accepts two and turns them into a line.
    EXPECT_NE(ErrorOf([&] { InterpolateCubicBSpline(*Two, scFirstOrder, NaturalEndCondition, NaturalEndCondition, false); }), "");
    EXPECT_NE(ErrorOf([&] {
                  InterpolateCubicBSpline(*Two, scSecondOrderPiecewise, NaturalEndCondition, NaturalEndCondition, false);
              }),
              "");
    const auto One = MakePolyline({Data[0]});
    // One point cannot make a curve under any scheme.
    EXPECT_NE(ErrorOf([&] { InterpolateCubicBSpline(*One, scSecondOrder, NaturalEndCondition, NaturalEndCondition, false); }), "");
}

TEST(BSplineInterpolation, TextFormsOfConditionsAndSchemes) {
    EXPECT_EQ(EndConditionText({ecClamped, {1, 0, 0}}), "Clamped [1, 0, 0]");
    // Clamped numbers are written in a short form, with a three-digit exponent for small values.
    EXPECT_EQ(EndConditionText({ecClamped, {0.5, -2.25, 1e-7}}), "Clamped [0.5, -2.25, 1E-007]");
    EXPECT_EQ(EndConditionText(NaturalEndCondition), "Natural");
    EXPECT_EQ(EndConditionText({ecBessel, {}}), "Bessel");
    const TEndCondition Clamped{ecClamped, {0.5, -2.25, 1e-7}};
    // A clamped condition read back from its text is the same condition.
    EXPECT_EQ(EndConditionFromText(EndConditionText(Clamped)), Clamped);
    // A leading field name is ignored, and the kind is read without regard to case.
    EXPECT_EQ(EndConditionFromText("StartCondition=natural"), NaturalEndCondition);
    EXPECT_EQ(EndConditionFromText("bessel").Kind, ecBessel);
    // A clamped vector needs all three components.
    EXPECT_THROW(EndConditionFromText("Clamped [1, 0]"), EConvertError);

    const std::pair<const char*, TSplineContinuity> Texts[] = {
        {"FirstOrder", scFirstOrder}, {"secondorderpiecewise", scSecondOrderPiecewise},
        {"SecondOrder", scSecondOrder}, {"", scSecondOrder}};
    for (auto [Text, Value] : Texts) EXPECT_EQ(ContinuityFromText(Text), Value) << Text;
    for (const TSplineContinuity V : {scFirstOrder, scSecondOrder, scSecondOrderPiecewise})
        EXPECT_EQ(ContinuityFromText(ContinuityText(V)), V);
}

}  // namespace
}  // namespace sarnova
