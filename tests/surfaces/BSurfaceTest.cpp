/*
 * Checks a B-spline surface class against values computed independently in exact rational
 * arithmetic, and checks that its evaluation paths agree bit for bit: the full derivative set, the
 * first-derivative set, the grid walk and the shared-basis path. It also covers how knots are
 * built, clipped and limited, sampling and drawing, copies, edge curves, reversal and U-V swap,
 * and reading and writing the text block. Most cases build a net with MakeSurface from a point
 * function, set knots with the 1-based SetKnotU and SetKnotV, then either call UpdateKnots or let
 * the first evaluation rebuild the knots. The randomized cases seed their generators with fixed
 * values, so every run sees the same surfaces.
 */
#include "surfaces/BSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/TextBlock.h"
#include "foundation/VkMathsExpect.h"
#include "platform/RecordingGraphics.h"
#include "surfaces/AllocationCounter.h"
#include "surfaces/SurfaceFixtures.h"

namespace sarnova {
namespace {

// ---- Reference surfaces: values computed independently in exact rational arithmetic ----

struct TReference {
    // The parameter pair, the point there and its first and second partial derivatives, with Suv
    // the mixed one.
    double U, V;
    TMVector S, Su, Sv, Suu, Svv, Suv;
};

// 5 x 4 net, orders 4 x 3, Open knots u 0 0 0 0 1 2 2 2 2 and v 0 0 0 1 2 2 2.
std::unique_ptr<TBSplineSurface> OpenReferenceSurface() {
    // The net indices i and j start at 0. The cubic and rational terms keep the net off any plane,
    // so every derivative in the table carries information. With 5 points of order 4 the Open rule
    // gives 5 + 4 = 9 knots in U, and with 4 points of order 3 it gives 7 in V, which are the
    // vectors listed above.
    return MakeSurface(5, 4, 4, 3, [](int i, int j) -> TMVector {
        return {i + 0.3 * j * j, j - 0.2 * i + i * j / 7.0, ((7 * i + 3 * j) % 5) / 3.0 - i * j / 4.0};
    });
}

// The rows cover both corners of the range (0,0) and (2,2), the inner knot pair (1,1), and points
// inside and on the edges of spans.
const TReference OpenReference[] = {
    {0, 0, {0, 0, 0}, {3, -0.59999999999999998, 2}, {0.59999999999999998, 2, 2}, {-3, 0.59999999999999998, -2}, {0.29999999999999999, -1, -2.6666666666666665}, {0, 0.8571428571428571, -11.5}},
    {0.33333333333333331, 0.5, {1.1893518518518518, 0.81111111111111112, 0.28240740740740738}, {2.1666666666666665, -0.16250000000000001, -0.609375}, {0.75, 1.6825396825396826, -0.33950617283950618}, {-2, 0.14999999999999999, 2.75}, {0.29999999999999999, -1.1216931216931216, 0.80246913580246915}, {0, 0.4642857142857143, -2.4097222222222223}},
    {1, 1, {2.75, 1.5285714285714285, -0.20833333333333334}, {1.5, 0.021428571428571429, -0.1875}, {0.90000000000000002, 1.2857142857142858, -0.75}, {0, 0, 1.25}, {2.1000000000000001, 1.2857142857142858, 0.083333333333333329}, {0, 0.21428571428571427, -1.625}},
    {1.5, 1.75, {4.828125, 2.9857700892857144, -1.31396484375}, {1.875, 0.30301339285714285, -0.9814453125}, {2.4750000000000001, 2.453125, -1.70703125}, {1.5, 0.24241071428571428, 1.10546875}, {2.1000000000000001, 1.4017857142857142, -0.796875}, {0, 0.46875, -2.4609375}},
    {2, 2, {6.7000000000000002, 3.9142857142857141, -2.3333333333333335}, {3, 0.68571428571428572, -0.25}, {3, 3.1428571428571428, -3.3333333333333335}, {3, 0.68571428571428572, 4.75}, {2.1000000000000001, 1.5714285714285714, -3.3333333333333335}, {0, 0.8571428571428571, -1.5}},
    {0.69999999999999996, 2, {4.2365000000000004, 3.3512, -0.55929166666666663}, {1.635, 0.37371428571428572, -1.19875}, {3, 2.4390000000000001, -0.70491666666666664}, {-0.90000000000000002, -0.20571428571428571, 1.325}, {2.1000000000000001, 1.2195, -0.47954166666666664}, {0, 0.46714285714285714, 0.38250000000000001}},
    {2, 0.10000000000000001, {4.0614999999999997, -0.49357142857142855, 0.68333333333333335}, {3, -0.51642857142857146, 0.92874999999999996}, {0.63, 2.9857142857142858, -3}, {3, -0.51642857142857146, 4.05375}, {0.29999999999999999, -1.5714285714285714, 3.3333333333333335}, {0, 0.81428571428571428, -9.9250000000000007}},
};

// 5 x 5 net, orders 3 x 4, NonUniform knots u 0 0 0 0.3 0.7 1 1 1 and v 0 0 0 0 0.4 1 1 1 1.
std::unique_ptr<TBSplineSurface> NonUniformReferenceSurface() {
    // NonUniform knots are not generated, so they are typed in: 5 points of order 3 need 8 U knots
    // and 5 points of order 4 need 9 V knots. SetKnotU and SetKnotV count from 1, hence i + 1.
    auto S = MakeSurface(
        5, 5, 3, 4,
        [](int i, int j) -> TMVector {
            return {i * i / 3.0 - j / 5.0, (i + j) / 2.0 + i * j * j / 9.0, ((3 * i + 5 * j) % 7) / 2.0};
        },
        ktNonUniform);
    const double U[] = {0, 0, 0, 0.3, 0.7, 1, 1, 1};
    const double V[] = {0, 0, 0, 0, 0.4, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) S->SetKnotU(i + 1, U[i]);
    for (int i = 0; i < 9; ++i) S->SetKnotV(i + 1, V[i]);
    return S;
}

// The rows include both ends, the inner knots 0.3 and 0.4, and points 0.01 from an end, where the
// clamped end bases change fastest.
const TReference NonUniformReference[] = {
    {0, 0, {0, 0, 0}, {2.2222222222222223, 3.3333333333333335, 10}, {-1.5, 3.75, 18.75}, {2.1164021164021163, -6.3492063492063489, -19.047619047619047}, {4.5, -11.25, -108.75}, {0, 5.5555555555555554, -175}},
    {0.20000000000000001, 0.90000000000000002, {-0.21952380952380951, 3.8426967796720883, 1.5276793062904175}, {2.6455026455026456, 7.9413025017963292, -1.1210464432686655}, {-0.87777777777777777, 5.6470801489320008, -0.60154320987654319}, {2.1164021164021163, -24.434776928604091, 12.104644326866548}, {-1.1111111111111112, 9.6803840877914951, 6.6604938271604937}, {0, 13.201254164217127, -3.8024691358024691}},
    {0.29999999999999999, 0.40000000000000002, {0.40190476190476193, 2.2047619047619049, 1.6228571428571428}, {2.8571428571428572, 2.6095238095238096, -2.1142857142857143}, {-0.59999999999999998, 3.3095238095238093, 0.59999999999999998}, {4.7619047619047619, 0, 7}, {0, 1.9047619047619047, -12}, {0, 3.6190476190476191, -18}},
    {0.5, 0.33333333333333331, {1.1091269841269842, 2.4621913580246915, 1.412037037037037}, {3.8095238095238093, 2.3765432098765431, -0.7142857142857143}, {-0.625, 3.9236111111111112, -1.0416666666666667}, {4.7619047619047619, 0, 0.46296296296296297}, {0.75, 0.625, 1.25}, {0, 3.373015873015873, 0}},
    {1, 1, {4.5333333333333332, 11.111111111111111, 2}, {15.555555555555555, 15.185185185185185, 10}, {-1, 18.055555555555557, -5}, {35.978835978835981, 28.924162257495592, 52.38095238095238}, {-1.3333333333333333, 32.962962962962962, -41.666666666666664}, {0, 25.925925925925927, 0}},
    {0.98999999999999999, 0.01, {5.1647998445767191, 2.0368741181878307, 2.3289116892857145}, {15.195767195767196, 3.3246124735449736, 9.459774642857143}, {-1.4555625000000001, 6.9502420701058201, -7.241790833333333}, {35.978835978835981, 6.4555582010582011, 52.298785714285714}, {4.3875000000000002, -7.641268518518519, 25.725166666666667}, {0, 5.504641534391534, -3.2580833333333334}},
};

// Within 1e-12 relative to the size of the value.
void ExpectClose(const TMVector& Actual, const TMVector& Expected, const char* What, double U, double V) {
    // The tolerance grows with the size of the expected value. A value of length 50 allows 5e-11,
    // and anything shorter than 1 is held to 1e-12 absolute.
    const double Tol = 1e-12 * std::max(1.0, VectorLength(Expected));
    EXPECT_LE(VectorDistance(Actual, Expected), Tol) << What << " at (" << U << ", " << V << ")";
}

TEST(BSplineSurfaceTest, EvaluatesAsTheIndependentReference) {
    // Each case pairs a surface factory with its table. The span lets tables of different lengths
    // share one type.
    struct TCase {
        std::unique_ptr<TBSplineSurface> (*Make)();
        std::span<const TReference> Table;
    };
    const TCase Cases[] = {{OpenReferenceSurface, OpenReference}, {NonUniformReferenceSurface, NonUniformReference}};
    for (const TCase& C : Cases) {
        const auto S = C.Make();
        // The knots are built up front here. The later rebuild case shows that evaluation also
        // builds them by itself.
        S->UpdateKnots();
        for (const TReference& R : C.Table) {
            ExpectClose(S->Evaluate(R.U, R.V), R.S, "Evaluate", R.U, R.V);
            const TSurfaceDerivatives D = S->EvaluateDerivatives(R.U, R.V);
            ExpectClose(D.S, R.S, "S", R.U, R.V);
            ExpectClose(D.Su, R.Su, "Su", R.U, R.V);
            ExpectClose(D.Sv, R.Sv, "Sv", R.U, R.V);
            ExpectClose(D.Suu, R.Suu, "Suu", R.U, R.V);
            ExpectClose(D.Svv, R.Svv, "Svv", R.U, R.V);
            ExpectClose(D.Suv, R.Suv, "Suv", R.U, R.V);
        }
    }
}

// Exact equality requires the first-derivative path to do the same arithmetic as the full one. The
// parameters include points outside the range (-0.5, 2.5, and 2.0 on the NonUniform surface, whose
// range ends at 1) as well as knot values. UpdateKnots is never called, so the first evaluation
// must build the knots.
TEST(BSplineSurfaceTest, FirstDerivativesAreThoseOfTheFullEvaluation) {
    for (auto Make : {OpenReferenceSurface, NonUniformReferenceSurface}) {
        const auto S = Make();
        for (const double u : {0.0, 0.3, 0.5, 1.0, 2.0, -0.5})
            for (const double v : {0.0, 0.4, 0.9, 1.0, 2.5}) {
                const TSurfaceDerivatives D = S->EvaluateDerivatives(u, v);
                const TSurfaceFirstDerivatives F = S->EvaluateFirstDerivatives(u, v);
                EXPECT_EQ(F.S, D.S) << u << ", " << v;
                EXPECT_EQ(F.Su, D.Su) << u << ", " << v;
                EXPECT_EQ(F.Sv, D.Sv) << u << ", " << v;
            }
    }
}

// The grid evaluation shares the bases of each parameter between its row or column: every point is
// still what EvaluateDerivatives gives there, outside the range and on knots too, in row order.
TEST(BSplineSurfaceTest, GridDerivativesAreThoseOfEachPoint) {
    // Records each callback with the grid indices it reported, so the test can check both the
    // order of the calls and the values.
    struct TSeen {
        int I, J;
        TSurfaceDerivatives D;
    };
    const std::vector<double> U = {-0.5, 0.0, 0.3, 0.7, 1.0, 1.5, 2.0, 2.5};
    const std::vector<double> V = {0.0, 0.4, 0.9, 1.0, 2.0, 3.0};
    // A 3 by 3 net of order 3 in both directions has no inner knots and is a single Bezier patch.
    const auto Make3x3 = [] { return MakeSurface(3, 3, 3, 3, [](int i, int j) -> TMVector { return {1.0 * i, 1.0 * j, 1.0 * i * j}; }); };
    // The unary plus turns the capture-free lambda into a plain function pointer, so the braced
    // list holds one type.
    for (auto Make : {OpenReferenceSurface, NonUniformReferenceSurface, +Make3x3}) {
        const auto S = Make();
        std::vector<TSeen> Seen;
        // The callback is a plain function pointer with a void* context, so the recorder is passed
        // as &Seen and cast back inside.
        S->EvaluateDerivativesOnGrid(
            U, V, [](void* C, int I, int J, const TSurfaceDerivatives& D) { static_cast<std::vector<TSeen>*>(C)->push_back({I, J, D}); },
            &Seen);
        // One callback is expected per grid point, with none skipped outside the range.
        ASSERT_EQ(Seen.size(), U.size() * V.size());
        std::size_t K = 0;
        // The walk expects rows of constant V with U varying fastest. K counts the callbacks in
        // that order.
        for (std::size_t j = 0; j < V.size(); ++j)
            for (std::size_t i = 0; i < U.size(); ++i, ++K) {
                ASSERT_EQ(Seen[K].I, static_cast<int>(i));
                ASSERT_EQ(Seen[K].J, static_cast<int>(j));
                const TSurfaceDerivatives D = S->EvaluateDerivatives(U[i], V[j]);
                const TSurfaceDerivatives& G = Seen[K].D;
                // The values are compared with ==, not a tolerance, so sharing bases across a row
                // must not change a single bit.
                EXPECT_TRUE(G.S == D.S && G.Su == D.Su && G.Sv == D.Sv && G.Suu == D.Suu && G.Svv == D.Svv &&
                            G.Suv == D.Suv)
                    << U[i] << ", " << V[j];
            }
    }
}

// Bases worked out once per parameter give every point of the grid as Evaluate gives it, bit for
// bit: outside the range, on knots, and on a surface of fewer points than its order.
TEST(BSplineSurfaceTest, SharedBasesEvaluateAsEachPoint) {
    const std::vector<double> U = {-0.5, 0.0, 0.3, 0.7, 1.0, 1.5, 2.0, 2.5};
    const std::vector<double> V = {0.0, 0.4, 0.9, 1.0, 2.0, 3.0};
    const auto Make3x3 = [] { return MakeSurface(3, 3, 3, 3, [](int i, int j) -> TMVector { return {1.0 * i, 1.0 * j, 1.0 * i * j}; }); };
    // Three points with order 4 is fewer points than the order, which is an edge case for the
    // basis code.
    const auto Small = [] { return MakeSurface(3, 3, 4, 4, WavyPoint); };
    for (auto Make : {OpenReferenceSurface, NonUniformReferenceSurface, +Make3x3, +Small}) {
        const auto S = Make();
        S->UpdateKnots();
        TBSplineSurface::TEvaluationBases Bu, Bv;
        // Axis 0 is U and axis 1 is V. The bases are computed once per parameter, and EvaluateFrom
        // then picks them by index.
        S->EvaluationBases(0, U, Bu);
        S->EvaluationBases(1, V, Bv);
        for (std::size_t i = 0; i < U.size(); ++i)
            for (std::size_t j = 0; j < V.size(); ++j) EXPECT_EQ(S->EvaluateFrom(Bu, i, Bv, j), S->Evaluate(U[i], V[j])) << U[i] << ", " << V[j];
    }
}

TEST(BSplineSurfaceTest, EvaluationRebuildsTheKnotsOnlyAfterAChange) {
    // Evaluations keep the knots they built; a changed knot, order, net size or knot type is built
    // again by the next one.
    auto S = NonUniformReferenceSurface();
    // This is taken with the typed knots before any change.
    const TMVector Before = S->EvaluateDerivatives(0.5, 0.5).S;
    // Knot 5 was 0.7. Setting it to 0.2 puts it below knot 4, which is 0.3. The rebuild lifts it
    // to 0.3, so the span [0.3, 0.7] collapses and the point at (0.5, 0.5) moves.
    S->SetKnotU(5, 0.2);  // below knot 4 (0.3): evaluation puts the knots in order again
    const TMVector After = S->EvaluateDerivatives(0.5, 0.5).S;
    EXPECT_EQ(S->KnotU(5), 0.3);
    EXPECT_GT(VectorDistance(Before, After), 1e-3);
    // An Open rebuild of 5 points of order 3 gives 8 knots with 5 - 3 + 1 = 3 unit spans, so the U
    // range becomes [0, 3].
    S->KnotType = ktOpen;
    S->EvaluateFirstDerivatives(0.5, 0.5);
    EXPECT_EQ(KnotsU(*S), (std::vector<double>{0, 0, 0, 1, 2, 3, 3, 3}));
    // Order 4 on 5 points gives 9 knots and 2 spans.
    S->SetOrderU(4);
    S->EvaluateDerivatives(0.5, 0.5);
    EXPECT_EQ(KnotsU(*S), (std::vector<double>{0, 0, 0, 0, 1, 2, 2, 2, 2}));
    // AppendU adds a point in U, so there are now 6 points of order 4, 10 knots and 3 spans. Each
    // change is seen by the next EvaluateDerivatives without an explicit UpdateKnots.
    S->AppendU();
    S->EvaluateDerivatives(0.5, 0.5);
    EXPECT_EQ(KnotsU(*S), (std::vector<double>{0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
    // A clamped Open surface passes through its corner control point.
    ExpectClose(S->EvaluateDerivatives(0, 0).S, S->Point(0, 0).Vector(), "corner", 0, 0);
}

TEST(BSplineSurfaceTest, BilinearPatchAgainstHandValues) {
    // Corners (0,0,0), (2,0,1), (2,3,5), (0,3,2): S(u, v) = bilinear blend.
    auto S = MakeSurface(2, 2, 2, 2, [](int i, int j) -> TMVector {
        // C[i][j] with i along U, so U changes x by 2 and V changes y by 3.
        const TMVector C[2][2] = {{{0, 0, 0}, {0, 3, 2}}, {{2, 0, 1}, {2, 3, 5}}};
        return C[i][j];
    });
    S->UpdateKnots();
    for (const double u : {0.0, 0.25, 0.6, 1.0})
        for (const double v : {0.0, 0.5, 0.9, 1.0}) {
            // x and y are linear, and z blends the four corner heights 0, 1, 5 and 2.
            const TMVector Expected{2 * u, 3 * v, (1 - u) * (1 - v) * 0 + u * (1 - v) * 1 + u * v * 5 + (1 - u) * v * 2};
            ExpectClose(S->Evaluate(u, v), Expected, "bilinear", u, v);
            const TSurfaceDerivatives D = S->EvaluateDerivatives(u, v);
            // A bilinear patch has a constant twist equal to z00 - z10 + z11 - z01, which is 0 - 1
            // + 5 - 2 = 2. Suu is zero because the patch is linear in u.
            ExpectClose(D.Suv, {0, 0, 0 - 1 + 5 - 2}, "Suv", u, v);
            ExpectClose(D.Suu, {0, 0, 0}, "Suu", u, v);
        }
}

TEST(BSplineSurfaceTest, CornersAndOutsideTheRange) {
    auto S = OpenReferenceSurface();
    S->UpdateKnots();
    // The start corner is compared exactly. The far corner is compared with a tolerance.
    EXPECT_EQ(S->Evaluate(S->MinU(), S->MinV()), S->Point(0, 0).Vector());
    ExpectNear(S->Evaluate(S->MaxU(), S->MaxV()), S->Point(4, 3).Vector());
    // Parameters outside [MinU, MaxU] or [MinV, MaxV] evaluate to the zero vector.
    EXPECT_EQ(S->Evaluate(-1, 0.5), ZeroVector);
    const TSurfaceDerivatives D = S->EvaluateDerivatives(2.5, 0.5);
    EXPECT_EQ(D.S, ZeroVector);
    EXPECT_EQ(D.Suv, ZeroVector);
    // Fewer points than the order: nothing to evaluate.
    auto Small = MakeSurface(3, 3, 4, 4, WavyPoint);
    // With 3 points and order 4 no basis spans the range, so even (0, 0) gives zero.
    EXPECT_EQ(Small->EvaluateDerivatives(0, 0).S, ZeroVector);
}

TEST(BSplineSurfaceTest, AParameterARoundingStepPastTheRangeIsTakenAtItsEnd) {
    // Surfaces of random sizes, orders and clamped knots over ranges with uneven ends (7.077717074),
    // their points far from the origin. Samples worked out as Min + Range * k / n land a rounding step
    // outside the range for some k and n; there the corners must be the corner control points (the
    // oracle: a clamped surface passes through them), not the origin.
    std::mt19937 Random(105);
    // The fixed seed makes the surfaces and the number of past-the-end samples the same on every
    // run.
    std::uniform_real_distribution<double> Unit(0, 1);
    int PastTheEnd = 0;
    const auto Close = [](const TMVector& A, const TMVector& B, const std::string& Where) {
        EXPECT_LT(VectorLength(VectorFromTo(A, B)), 1e-9) << Where << ": (" << A.X << ", " << A.Y << ", " << A.Z << ")";
    };
    for (int Seed = 0; Seed < 40; ++Seed) {
        // NU runs from 4 to 7, NV from 4 to 6, and both orders from 2 to 4, so there are always at
        // least as many points as the order.
        const int NU = 4 + Seed % 4, NV = 4 + Seed % 3, OU = 2 + Seed % 3, OV = 2 + (Seed / 3) % 3;
        auto S = MakeSurface(NU, NV, OU, OV, [&](int i, int j) {
            return TMVector{100 + i + Unit(Random), 200 + j + Unit(Random), 300 + Unit(Random)};
        }, ktCustom);
        // This builds N + Order clamped knots. Knots 1 to Order equal Lo, knots N + 1 to N + Order
        // equal Hi, and knots Order + 1 to N take the N - Order sorted random values, at indices 0
        // to N - Order - 1.
        const auto Knots = [&](int N, int Order, double Lo, double Hi, auto Set) {
            std::vector<double> Inner;
            for (int K = 0; K < N - Order; ++K) Inner.push_back(Lo + (Hi - Lo) * Unit(Random));
            std::sort(Inner.begin(), Inner.end());
            for (int K = 1; K <= N + Order; ++K)
                Set(K, K <= Order ? Lo : K > N ? Hi : Inner[static_cast<std::size_t>(K - Order - 1)]);
        };
        // Each range starts somewhere in [-10, 10] and is at least 0.1 wide, so the ends are
        // uneven decimals.
        const double ULo = -10 + 20 * Unit(Random), UHi = ULo + 0.1 + 20 * Unit(Random);
        const double VLo = -10 + 20 * Unit(Random), VHi = VLo + 0.1 + 20 * Unit(Random);
        Knots(NU, OU, ULo, UHi, [&](int K, double T) { S->SetKnotU(K, T); });
        Knots(NV, OV, VLo, VHi, [&](int K, double T) { S->SetKnotV(K, T); });
        // The Custom limits equal the end knots, so the effective range is the whole knot span.
        S->MinUParameter = ULo, S->MaxUParameter = UHi, S->MinVParameter = VLo, S->MaxVParameter = VHi;
        S->UpdateKnots();
        const TMVector Corners[2][2] = {{S->Point(0, 0).Vector(), S->Point(0, NV - 1).Vector()},
                                        {S->Point(NU - 1, 0).Vector(), S->Point(NU - 1, NV - 1).Vector()}};
        for (int N = 1; N <= 30; ++N) {
            // The k = 0 sample is exactly Min. Range * N / N can round to a value just above Max
            // for some N.
            const double U[2] = {S->MinU() + (S->MaxU() - S->MinU()) * 0 / N, S->MinU() + (S->MaxU() - S->MinU()) * N / N};
            const double V[2] = {S->MinV() + (S->MaxV() - S->MinV()) * 0 / N, S->MinV() + (S->MaxV() - S->MinV()) * N / N};
            // Counts how many upper samples landed beyond the end. Each bool adds 0 or 1.
            PastTheEnd += (U[1] > S->MaxU()) + (V[1] > S->MaxV());
            // A 2 by 2 grid indexed [I][J]. The callback writes only the point.
            std::vector<std::vector<TMVector>> Grid(2, std::vector<TMVector>(2));
            S->EvaluateDerivativesOnGrid(U, V, [](void* C, int I, int J, const TSurfaceDerivatives& D) {
                (*static_cast<std::vector<std::vector<TMVector>>*>(C))[I][J] = D.S;
            }, &Grid);
            for (int A = 0; A < 2; ++A)
                for (int B = 0; B < 2; ++B) {
                    const std::string Where = "seed " + std::to_string(Seed) + " n " + std::to_string(N);
                    Close(S->Evaluate(U[A], V[B]), Corners[A][B], Where + " Evaluate");
                    Close(S->EvaluateDerivatives(U[A], V[B]).S, Corners[A][B], Where + " EvaluateDerivatives");
                    Close(S->EvaluateFirstDerivatives(U[A], V[B]).S, Corners[A][B], Where + " EvaluateFirstDerivatives");
                    Close(Grid[A][B], Corners[A][B], Where + " EvaluateDerivativesOnGrid");
                }
        }
    }
    // Without at least one past-the-end sample the loop would only check ordinary corners.
    EXPECT_GT(PastTheEnd, 0) << "no sample landed past an end: the cases test nothing";
}

TEST(BSplineSurfaceTest, EvaluationAllocatesNothing) {
    auto S = NonUniformReferenceSurface();
    S->UpdateKnots();
    // This warm-up evaluation builds the knots and anything else prepared on first use, so the
    // count below covers only steady-state calls.
    S->EvaluateDerivatives(0.5, 0.5);
    const long Before = AllocationCount();
    // The results are summed and checked to be finite, so every call's value is used.
    TMVector Sum = ZeroVector;
    for (int a = 0; a <= 20; ++a)
        for (int b = 0; b <= 20; ++b) {
            Sum = VectorAdd(Sum, S->Evaluate(a / 20.0, b / 20.0));
            Sum = VectorAdd(Sum, S->EvaluateDerivatives(a / 20.0, b / 20.0).Suv);
        }
    EXPECT_EQ(AllocationCount() - Before, 0);
    EXPECT_TRUE(std::isfinite(Sum.X));
}

// ---- Knots and range ----

TEST(BSplineSurfaceTest, OpenAndForcedBezierKnots) {
    // An Open rule on 6 points of order 4 gives 10 knots and 3 unit spans. 5 points of order 3
    // give 8 knots and also 3 spans, so both ranges are [0, 3].
    auto S = MakeSurface(6, 5, 4, 3, WavyPoint);
    S->UpdateKnots();
    EXPECT_EQ(KnotsU(*S), (std::vector<double>{0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(KnotsV(*S), (std::vector<double>{0, 0, 0, 1, 2, 3, 3, 3}));
    EXPECT_EQ(S->MinU(), 0);
    EXPECT_EQ(S->MaxU(), 3);
    EXPECT_EQ(S->MinV(), 0);
    EXPECT_EQ(S->MaxV(), 3);
    EXPECT_EQ(S->URange(), 3);

    // With ForcedBezier set, UpdateKnots raises each order to its point count, 5 and 3, and clamps
    // the knots at 0 and 1 with no inner knots.
    auto B = MakeSurface(5, 3, 4, 4, WavyPoint);
    B->SetForcedBezier(true);
    B->SetOrderU(2);  // clears the flag
    EXPECT_FALSE(B->GetForcedBezier());
    B->SetForcedBezier(true);
    B->UpdateKnots();
    EXPECT_EQ(B->OrderU(), 5);
    EXPECT_EQ(B->OrderV(), 3);
    EXPECT_EQ(KnotsU(*B), (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(KnotsV(*B), (std::vector<double>{0, 0, 0, 1, 1, 1}));
}

TEST(BSplineSurfaceTest, StoredKnotsAndRanges) {
    // The typed knots 0 0 2 1 3 are not sorted. The rebuild lifts each knot to at least the one
    // before it, giving 0 0 2 2 3, not a sort's 0 0 1 2 3.
    auto N = MakeSurface(3, 2, 2, 2, WavyPoint, ktNonUniform);
    const double K[] = {0, 0, 2, 1, 3};
    for (int i = 0; i < 5; ++i) N->SetKnotU(i + 1, K[i]);
    N->UpdateKnotsU();
    EXPECT_EQ(KnotsU(*N), (std::vector<double>{0, 0, 2, 2, 3}));

    // Custom limits are clipped to the knot span [0, 4]. The limit 1 lies inside and stays, while
    // 10 becomes 4.
    auto C = MakeSurface(5, 2, 2, 2, WavyPoint, ktCustom);
    const double Spanning[] = {0, 0, 1, 2, 3, 4, 4};
    for (int i = 0; i < 7; ++i) C->SetKnotU(i + 1, Spanning[i]);
    C->MinUParameter = 1;
    C->MaxUParameter = 10;
    EXPECT_EQ(C->MinU(), 1);
    EXPECT_EQ(C->MaxU(), 4);

    // A Periodic surface has no defined range, so every range query throws.
    C->KnotType = ktPeriodic;
    ExpectError([&] { C->MinU(); }, "Undefinied Parameter range for BSpline Surface");
    ExpectError([&] { C->MaxV(); }, "Undefinied Parameter range for BSpline Surface");
    // Periodic knots are left as they stand.
    C->UpdateKnots();
    EXPECT_EQ(C->KnotU(3), 1);

    // Knot indices are checked against the 499-knot limit.
    ExpectError([&] { C->KnotU(500); }, "TBSplineSurface - Knot 500 lies outside the 499 knots");
}

TEST(BSplineSurfaceTest, KnotTypeNames) {
    TBSplineSurface S;
    // The knot type is accepted with or without the "KnotType=" prefix and in any case.
    const std::pair<const char*, TKnotType> Cases[] = {{"KnotType=Open", ktOpen},
                                                      {"periodic", ktPeriodic},
                                                      {"KnotType=NonUniform", ktNonUniform},
                                                      {"custom", ktCustom}};
    const char* Names[] = {"Open", "Periodic", "NonUniform", "Custom"};
    for (auto [Text, Type] : Cases) {
        S.KnotTypeByString(Text);
        EXPECT_EQ(S.KnotType, Type) << Text;
        // The names are indexed by the enum value, so ktOpen through ktCustom are 0 to 3 in this
        // order.
        EXPECT_EQ(S.KnotTypeString(), Names[Type]);
    }
    // Bezier is not a knot type.
    ExpectError([&] { S.KnotTypeByString("KnotType=Bezier"); }, "TBSplineSurface.KnotTypeByString - Unknown knotType");
}

TEST(BSplineSurfaceTest, SetSizeResetsOrdersAndKnotType) {
    auto S = MakeSurface(4, 4, 3, 3, WavyPoint, ktNonUniform);
    // This line count is set to 5 so the check after SetSize shows the value being reset.
    S->SetNumULine(5);
    // Besides resizing, SetSize resets both orders to 4, the knot type to Open, and the line
    // counts checked below.
    S->SetSize(6, 7);
    EXPECT_EQ(S->OrderU(), 4);
    EXPECT_EQ(S->OrderV(), 4);
    EXPECT_EQ(S->KnotType, ktOpen);
    EXPECT_EQ(S->NumULine(), 25);
    EXPECT_EQ(S->StoredLinePointCount(), 50);
    EXPECT_EQ(S->NumV(), 7);
}

TEST(BSplineSurfaceTest, KnotLimitsAreEnforced) {
    auto S = MakeSurface(4, 4, 4, 4, WavyPoint);
    // 4 points of order 496 need 4 + 496 = 500 knots, which is one more than the limit.
    ExpectError([&] { S->SetOrderU(496); },
                "TBSplineSurface - 4 control points of order 496 in U need 500 knots, more than the limit of 499");
    ExpectError([&] { S->SetOrderV(-1); }, "TBSplineSurface - Order -1 is negative");
    ExpectError([&] { S->SetOrderU(0); }, "TBSplineSurface - Order 0 has no basis functions");
    // The refused orders leave the order as it was.
    EXPECT_EQ(S->OrderU(), 4);
    // The net may outgrow the knots through the grid operations; evaluating then refuses.
    for (int i = 0; i < 492; ++i) S->AppendU();
    const char* Message = "TBSplineSurface - 496 control points of order 4 in U need 500 knots, more than the limit of 499";
    ExpectError([&] { S->Evaluate(0, 0); }, Message);
    ExpectError([&] { S->UpdateKnots(); }, Message);
    ExpectError([&] { SavedText(*S); }, Message);
    // ForcedBezier would raise the order to 496, so it needs 496 + 496 = 992 knots.
    ExpectError([&] { S->SetForcedBezier(true); },
                "TBSplineSurface - 496 control points of order 496 in U need 992 knots, more than the limit of 499");
}

// ---- Sampling and drawing ----

TEST(BSplineSurfaceTest, SampleCountsByPurpose) {
    struct TCase {
        int Purpose, Count, NU, NV;
    };
    const TCase Cases[] = {{0, 1, 25, 25},   {0, 2, 18, 18},  {1, 1, 24, 20},  {1, 76, 24, 20}, {2, 1, 12, 10},
                           {3, 1, 6, 5},     {3, 2, 9, 7},    {4, 1, 54, 45},  {4, 200, 6, 5},  {5, 1, 54, 45},
                           {5, 2, 36, 30},   {6, 1, 24, 20},  {6, 2, 18, 15},  {7, 1, 60, 50},  {7, 2, 36, 30},
                           {8, 1, 24, 20},   {8, 151, 12, 10}, {9, 1, 60, 50}, {9, 500, 60, 50}, {10, 1, -1, -1},
                           {130, 2, 18, 15}};
    auto S = MakeSurface(6, 5, 4, 4, WavyPoint);
    for (const TCase& C : Cases) {
        // Both counts start at -1, so a purpose that sets nothing, such as 10 here, leaves them at
        // -1.
        int NU = -1, NV = -1;
        S->SampleCounts(static_cast<TSamplingPurpose>(C.Purpose), C.Count, NU, NV);
        EXPECT_EQ(NU, C.NU) << C.Purpose << " " << C.Count;
        EXPECT_EQ(NV, C.NV) << C.Purpose << " " << C.Count;
    }
}

TEST(BSplineSurfaceTest, SamplesSpreadOverKnotSpansAndMatchEvaluate) {
    auto S = NonUniformReferenceSurface();
    TDigitisationParameters U, V;
    // Even a request for one sample gives both ends of the range.
    S->SampleParameters(1, 1, U, V);
    EXPECT_EQ(U, (TDigitisationParameters{0, 1}));
    // Seven samples make 6 steps, and each of the three U spans [0, 0.3], [0.3, 0.7] and [0.7, 1]
    // gets 2 of them.
    S->SampleParameters(7, 4, U, V);
    // Every one of the three u spans gets the same share: 0, 0.15, 0.3, 0.5, 0.7, 0.85, 1.
    ASSERT_EQ(U.size(), 7u);
    EXPECT_NEAR(U[1], 0.15, 1e-15);
    EXPECT_NEAR(U[3], 0.5, 1e-15);
    EXPECT_EQ(V.size(), 4u);

    // The mesh holds 7 by 4 points taken at the same parameters as SampleParameters(7, 4), and
    // they are compared exactly with Evaluate.
    const auto Mesh = S->CreateMeshSized(7, 4);
    ASSERT_EQ(Mesh->NumU(), 7);
    ASSERT_EQ(Mesh->NumV(), 4);
    EXPECT_EQ(Mesh->PointCount(), 28);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Mesh->Point(i, j).Vector(), S->Evaluate(U[static_cast<std::size_t>(i)], V[static_cast<std::size_t>(j)]));
    // A count of 0 is raised to 2.
    EXPECT_EQ(S->CreateMeshSized(0, 1)->NumU(), 2);
    EXPECT_EQ(S->CreatePolygons()->Count(), 2 * 24 * 24);
}

TEST(BSplineSurfaceTest, DrawsIsoLinesAndParameterLines) {
    auto S = OpenReferenceSurface();
    // Three U lines and two V lines, each of 6 points.
    S->SetNumULine(3);
    S->SetNumVLine(2);
    S->SetLinePointCount(6);
    TRecordingGraphics G;
    S->Draw(G);
    // 3 + 2 lines of 6 points each.
    ASSERT_EQ(G.Calls.size(), 5u * 7);
    ExpectNear(G.Calls[0].Points[0], S->Point(0, 0).Vector());
    ExpectNear(G.Calls[7 + 5].Points[0], S->Evaluate(1, 2));

    TRecordingGraphics Iso;
    // The 0.5 is a fraction of the V range [0, 2], so this line lies at v = 1, and the checked
    // point is its end at u = 2.
    S->DrawIsoLine(1, 0.5, Iso);
    ASSERT_EQ(Iso.Calls.size(), 7u);
    ExpectNear(Iso.Calls[5].Points[0], S->Evaluate(2, 1));
    S->DrawIsoLine(2, 0.5, Iso);
    // Code 2 draws nothing.
    EXPECT_EQ(Iso.Calls.size(), 7u);

    TRecordingGraphics Net;
    S->DrawControlNet(Net);
    // The 5 by 4 control net is drawn as its lines of points, recorded as 49 calls.
    EXPECT_EQ(Net.Calls.size(), 5u * 5 + 4u * 6);

    TPolylineList Lines;
    S->AddParameterLines(Lines, 1, 1);  // 4 NumU by 4 NumV positions
    ASSERT_EQ(Lines.Count(), 20 + 16);
    // Each listed polyline has the 6 points set above.
    EXPECT_EQ(Lines.Items(0)->Count(), 6);

    // Fewer points than the order: nothing is drawn or listed.
    auto Small = MakeSurface(3, 5, 4, 4, WavyPoint);
    TRecordingGraphics None;
    Small->Draw(None);
    Small->DrawIsoLine(0, 0.5, None);
    EXPECT_TRUE(None.Calls.empty());
    TPolylineList NoLines;
    Small->AddParameterLines(NoLines, 0, 1);
    EXPECT_EQ(NoLines.Count(), 0);
}

// ---- Copies, edges and reshaping ----

TEST(BSplineSurfaceTest, EdgeCurvesCarryTheBoundaryRows) {
    // The knots are kept but the type becomes Custom, with limits that reach past the V knots and
    // lie inside the U knots.
    auto S = NonUniformReferenceSurface();
    S->KnotType = ktCustom;
    S->MinUParameter = 0.1;
    S->MaxUParameter = 0.9;
    S->MinVParameter = -1;
    S->MaxVParameter = 2;
    struct TCase {
        int Code, Count, Order;
        TMVector FirstPoint, LastPoint;
        double Lower, Upper;
    };
    // Codes 0 and 2 run along V at the first and last U column, with the V order 4 and the V range
    // clipped to [0, 1]. Codes 1 and 3 run along U at the first and last V row, with the U order 3
    // and the U limits 0.1 and 0.9. Code 9 gives what code 2 gives. Knot 5 of the curve is the V
    // knot 0.4 or the U knot 0.7, so the edge keeps the surface's knots.
    const TCase Cases[] = {{0, 5, 4, S->Point(0, 0).Vector(), S->Point(0, 4).Vector(), 0, 1},
                           {1, 5, 3, S->Point(0, 0).Vector(), S->Point(4, 0).Vector(), 0.1, 0.9},
                           {2, 5, 4, S->Point(4, 0).Vector(), S->Point(4, 4).Vector(), 0, 1},
                           {3, 5, 3, S->Point(0, 4).Vector(), S->Point(4, 4).Vector(), 0.1, 0.9},
                           {9, 5, 4, S->Point(4, 0).Vector(), S->Point(4, 4).Vector(), 0, 1}};
    for (const TCase& C : Cases) {
        const auto E = S->EdgeCurve(C.Code);
        EXPECT_EQ(E->Count(), C.Count) << C.Code;
        EXPECT_EQ(E->GetOrder(), C.Order) << C.Code;
        EXPECT_EQ(E->KnotType, ktCustom);
        EXPECT_EQ(E->First()->Vector(), C.FirstPoint) << C.Code;
        EXPECT_EQ(E->Last()->Vector(), C.LastPoint) << C.Code;
        EXPECT_EQ(E->MinTParameter, C.Lower) << C.Code;
        EXPECT_EQ(E->MaxTParameter, C.Upper) << C.Code;
        EXPECT_EQ(E->Knot(5), C.Order == 4 ? 0.4 : 0.7) << C.Code;
    }
    // Back on NonUniform, the v = 0 edge curve must trace the surface along that edge.
    S->KnotType = ktNonUniform;
    const auto Edge = S->EdgeCurve(1);
    for (const double u : {0.0, 0.25, 0.6, 1.0}) ExpectNear(Edge->EvaluatePoint(u), S->Evaluate(u, 0));
}

TEST(BSplineSurfaceTest, CopiesKeepKnotsAndTakeTheEffectiveRange) {
    auto S = NonUniformReferenceSurface();
    S->KnotType = ktCustom;
    S->MinUParameter = -5;
    S->MaxUParameter = 0.8;
    S->MinVParameter = 0.2;
    S->MaxVParameter = 7;
    S->SetNumULine(9);
    // The clone keeps orders and knots. Its limits are the effective range: U from -5 clipped to
    // 0, 0.8 kept, V 0.2 kept, 7 clipped to 1. Its line count reads 25, not the 9 set on the
    // source.
    const auto C = CloneBSplineSurface(*S);
    EXPECT_EQ(C->OrderU(), 3);
    EXPECT_EQ(KnotsV(*C), KnotsV(*S));
    EXPECT_EQ(C->MinUParameter, 0);
    EXPECT_EQ(C->MaxUParameter, 0.8);
    EXPECT_EQ(C->MinVParameter, 0.2);
    EXPECT_EQ(C->MaxVParameter, 1);
    EXPECT_EQ(C->NumULine(), 25);
    EXPECT_EQ(ShapeDistance(*S, *C), 0);

    // CreateTransformed keeps the raw limit -5 and the Custom type, unlike the clone.
    const auto T = S->CreateTransformed(MatrixTranslation(0, 0, 1));
    EXPECT_EQ(T->MinUParameter, -5);
    EXPECT_EQ(T->KnotType, ktCustom);
    T->UpdateKnots();
    ExpectNear(T->Evaluate(0.5, 0.5), VectorAdd(S->Evaluate(0.5, 0.5), {0, 0, 1}));

    // A Periodic surface has no range to copy; the target stays as it was.
    auto P = OpenReferenceSurface();
    P->KnotType = ktPeriodic;
    auto Target = MakeSurface(2, 2, 2, 2, WavyPoint);
    // Assign throws before changing the target: its size and order stay those of the 2 by 2 net.
    ExpectError([&] { Target->Assign(*P); }, "Undefinied Parameter range for BSpline Surface");
    EXPECT_EQ(Target->NumU(), 2);
    EXPECT_EQ(Target->OrderU(), 2);
}

TEST(BSplineSurfaceTest, ReversingAndSwappingKeepTheShape) {
    auto S = MakeSurface(5, 4, 4, 3, WavyPoint, ktNonUniform);
    const double U[] = {0, 0, 0, 0, 1, 3, 3, 3, 3};
    for (int i = 0; i < 9; ++i) S->SetKnotU(i + 1, U[i]);
    const double V[] = {0, 0, 0, 0.5, 2, 2, 2};
    for (int i = 0; i < 7; ++i) S->SetKnotV(i + 1, V[i]);
    auto R = CloneBSplineSurface(*S);
    R->ReverseU();
    // Reversing mirrors the knots about their span: the inner 1 on [0, 3] becomes 3 - 1 = 2. The
    // shape matches S at u mapped to 3 - u.
    EXPECT_EQ(KnotsU(*R), (std::vector<double>{0, 0, 0, 0, 2, 3, 3, 3, 3}));
    EXPECT_LT(ShapeDistance(*S, *R, [](double u) { return 3 - u; }, [](double v) { return v; }), 1e-12);
    R->ReverseV();
    // The inner V knot 0.5 on [0, 2] becomes 1.5.
    EXPECT_EQ(KnotsV(*R), (std::vector<double>{0, 0, 0, 1.5, 2, 2, 2}));
    EXPECT_LT(ShapeDistance(*S, *R, [](double u) { return 3 - u; }, [](double v) { return 2 - v; }), 1e-12);

    auto W = CloneBSplineSurface(*S);
    W->MinUParameter = 7;
    // The swap exchanges counts, orders, knots and limits: NumU takes the 4 V points, OrderU the V
    // order 3, and MinV the 7 set on MinU. W at (v, u) then equals S at (u, v).
    W->SwapUV();
    EXPECT_EQ(W->NumU(), 4);
    EXPECT_EQ(W->OrderU(), 3);
    EXPECT_EQ(W->MinVParameter, 7);
    EXPECT_EQ(KnotsU(*W), KnotsV(*S));
    W->UpdateKnots();
    S->UpdateKnots();
    for (const double u : {0.0, 1.3, 3.0})
        for (const double v : {0.0, 0.7, 2.0}) ExpectNear(W->Evaluate(v, u), S->Evaluate(u, v));

    // Open knots are rebuilt: only the net and the orders change.
    auto O = MakeSurface(5, 4, 4, 3, WavyPoint);
    O->UpdateKnots();
    auto OR = CloneBSplineSurface(*O);
    OR->ReverseU();
    // Open knots are symmetric, so reversing leaves them equal, and only the net order flips, with
    // u mapped to 2 - u on the range [0, 2].
    EXPECT_EQ(KnotsU(*OR), KnotsU(*O));
    EXPECT_LT(ShapeDistance(*O, *OR, [](double u) { return 2 - u; }, [](double v) { return v; }), 1e-12);
}

// Every knot kind, every reverse and the swap: the surface sampled over its own range after the
// operation is the first sampling read backwards or transposed. Custom limits that are not symmetric in
// their knots, and unevenly spaced Periodic knots, show a range or knots left behind.
TEST(BSplineSurfaceTest, EveryKnotKindKeepsItsShapeThroughReverseAndSwap) {
    constexpr int N = 7;
    using TGrid = std::vector<std::vector<TMVector>>;
    // A Periodic surface has no MinU and MaxU, so its range is read from knot Order to knot
    // NumPoints + 1, which are 1-based indices.
    const auto Range = [](const TBSplineSurface& S, bool U, double& Low, double& High) {
        if (S.KnotType == ktPeriodic) {
            Low = U ? S.KnotU(S.OrderU()) : S.KnotV(S.OrderV());
            High = U ? S.KnotU(S.NumU() + 1) : S.KnotV(S.NumV() + 1);
        } else {
            Low = U ? S.MinU() : S.MinV();
            High = U ? S.MaxU() : S.MaxV();
        }
    };
    // Samples a 7 by 7 grid spread evenly over the range the surface has at that moment. The grid
    // after the operation therefore uses the new range, and any range or knots left unmirrored
    // would show up as moved points.
    const auto Sample = [&](TBSplineSurface& S) {
        S.UpdateKnots();
        double U0, U1, V0, V1;
        Range(S, true, U0, U1);
        Range(S, false, V0, V1);
        TGrid Grid(N, std::vector<TMVector>(N));
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                Grid[i][j] = S.Evaluate(U0 + (U1 - U0) * i / (N - 1), V0 + (V1 - V0) * j / (N - 1));
        return Grid;
    };
    // Kind 0 (Open) uses no typed knots. 4 points of order 3 take 7 U knots and 3 points of order
    // 2 take 5 V knots. The Periodic knots are uneven, and the clamped inner knots are off-centre,
    // so a mirror that skipped them would change the shape.
    const auto Setup = [](TKnotType Type) {
        auto S = MakeSurface(4, 3, 3, 2, WavyPoint, Type);
        const double Knots[4][2][7] = {{}, {{0, 1, 2, 3.5, 4, 6, 6.5}, {0, 1, 2.5, 3, 4}},
                                       {{0, 0, 0, 0.3, 1, 1, 1}, {0, 0, 0.6, 1, 1}},
                                       {{0, 0, 0, 0.2, 1, 1, 1}, {0, 0, 0.7, 1, 1}}};
        const int Kind = Type == ktOpen ? 0 : Type == ktPeriodic ? 1 : Type == ktNonUniform ? 2 : 3;
        if (Kind > 0) {
            for (int i = 0; i < 7; ++i) S->SetKnotU(i + 1, Knots[Kind][0][i]);
            for (int i = 0; i < 5; ++i) S->SetKnotV(i + 1, Knots[Kind][1][i]);
        }
        // These limits are not symmetric about the middle of [0, 1], so a reversal that left them
        // in place would sample a different stretch.
        S->MinUParameter = 0.1;
        S->MaxUParameter = 0.9;
        S->MinVParameter = 0.05;
        S->MaxVParameter = 0.8;
        return S;
    };
    // Each entry names a member operation and tells how the sampled grid must be read back to
    // match: reversed in U, reversed in V, or transposed.
    const struct {
        const char* Name;
        void (TBSplineSurface::*Operation)();
        bool ReversedU, ReversedV, Swapped;
    } Operations[] = {{"reverse in U", &TBSplineSurface::ReverseU, true, false, false},
                      {"reverse in V", &TBSplineSurface::ReverseV, false, true, false},
                      {"flip U-V", &TBSplineSurface::SwapUV, false, false, true}};
    for (const TKnotType Type : {ktOpen, ktPeriodic, ktNonUniform, ktCustom})
        for (const auto& Op : Operations) {
            SCOPED_TRACE(std::string(Op.Name) + " of knot type " + std::to_string(int(Type)));
            auto S = Setup(Type);
            const TGrid Before = Sample(*S);
            ((*S).*Op.Operation)();
            EXPECT_EQ(S->KnotType, Type);
            const TGrid After = Sample(*S);
            double Moved = 0;
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j) {
                    // A reversal maps sample i to N - 1 - i, and the swap reads the earlier grid
                    // transposed.
                    const int I = Op.ReversedU ? N - 1 - i : i, J = Op.ReversedV ? N - 1 - j : j;
                    const TMVector& Was = Op.Swapped ? Before[j][i] : Before[I][J];
                    Moved = std::max(Moved, VectorLength(VectorFromTo(Was, After[i][j])));
                }
            EXPECT_LT(Moved, 1e-12);
            // Twice is the surface as it was, knots and limits too.
            ((*S).*Op.Operation)();
            // Applying the same operation twice must give the text of a freshly set up surface, so
            // knots and limits return to their exact typed values.
            EXPECT_EQ(SavedText(*S), SavedText(*Setup(Type)));
        }
}

// Knot vectors of every kind but Open that start anywhere, with decimals as typed: a reversal keeps
// the vector on its own range (the first and last knots stay where they were) and mirrors the knots
// and the limits about its middle, and a second one gives back the text the surface was written as.
TEST(BSplineSurfaceTest, ReversingTwiceGivesBackKnotsThatStartAnywhere) {
    // The fixed seed makes the 200 cases the same on every run.
    std::mt19937 Random(101);
    // Returns a whole number of thousandths between Low and High, so every knot is an exact
    // three-decimal value once divided by 1000.
    const auto Thousandths = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low * 1000, High * 1000)(Random); };
    for (int Case = 0; Case < 200; ++Case) {
        // The knot types cycle through NonUniform, Custom and Periodic.
        const TKnotType Type = Case % 3 == 0 ? ktNonUniform : Case % 3 == 1 ? ktCustom : ktPeriodic;
        // NumU runs from 4 to 6 with order 3, so N is 7 to 9 U knots.
        auto S = MakeSurface(4 + Case % 3, 3, 3, 2, WavyPoint, Type);
        const int N = S->NumU() + S->OrderU();
        // Rising knots of three decimals, as typed, from an offset, some repeated.
        const int Start = Thousandths(-500, 500);
        std::vector<int> Typed;
        while (static_cast<int>(Typed.size()) < N) Typed.push_back(Start + Thousandths(0, 300));
        std::sort(Typed.begin(), Typed.end());
        for (std::size_t i = 1; i < Typed.size(); ++i)
            if (Random() % 4 == 0) Typed[i] = Typed[i - 1];
        std::vector<double> Knots;
        for (const int K : Typed) Knots.push_back(K / 1000.0);
        for (int i = 0; i < N; ++i) S->SetKnotU(i + 1, Knots[static_cast<std::size_t>(i)]);
        // The V knots are 0 for the first two and 1 for the rest.
        for (int i = 1; i <= S->NumV() + S->OrderV(); ++i) S->SetKnotV(i, i > 2 ? 1 : 0);
        // MinU is a quarter of the way from knot 3 to knot N - 2. The sum is done in whole
        // thousandths, so the limit stays an exact three-decimal value.
        S->MinUParameter = (Typed[2] + (Typed[N - 3] - Typed[2]) / 4) / 1000.0;
        S->MaxUParameter = Knots[N - 3];
        S->MinVParameter = 0;
        S->MaxVParameter = 1;
        SCOPED_TRACE(SavedText(*S));
        const std::string Written = SavedText(*S);
        const double Min = S->MinUParameter;
        S->ReverseU();
        // The plain mirror: t -> first + last - t, the knots read backwards.
        const double Sum = Knots.front() + Knots.back();
        for (int i = 1; i <= N; ++i)
            EXPECT_NEAR(S->KnotU(i), Sum - Knots[static_cast<std::size_t>(N - i)], 1e-9 * std::fabs(Sum) + 1e-12) << i;
        // The end knots are compared exactly, so the range stays where it was.
        EXPECT_EQ(S->KnotU(1), Knots.front());
        EXPECT_EQ(S->KnotU(N), Knots.back());
        if (Type == ktCustom) {
            // Custom limits swap and mirror: the new Min is Sum minus the old Max, and the new Max
            // is Sum minus the old Min.
            EXPECT_NEAR(S->MinUParameter, Sum - Knots[N - 3], 1e-9 * std::fabs(Sum) + 1e-12);
            EXPECT_NEAR(S->MaxUParameter, Sum - Min, 1e-9 * std::fabs(Sum) + 1e-12);
        }
        S->ReverseU();
        // The second reversal must give back exactly the written text, so no drift from rounding
        // shows in the decimals.
        EXPECT_EQ(SavedText(*S), Written);
    }
}

// ---- Text block ----

TEST(BSplineSurfaceTextTest, OpenSurfacesWriteOrdersAndNet) {
    auto S = MakeSurface(2, 2, 2, 2, WavyPoint);
    // An Open surface writes no knot type or knots, only the orders and sizes. Each point follows
    // on its own line as x, y, z and the weight 1.000.
    EXPECT_EQ(SavedText(*S),
              "OrderU=2\nOrderV=2\nNumU=2\nNumV=2\n"
              "     0.000000      0.000000      0.000000      1.000\n"
              "     0.300000      1.000000      0.909297      1.000\n"
              "     1.000000     -0.200000      0.841471      1.000\n"
              "     1.300000      0.942857      0.141120      1.000\n");
    S->SetForcedBezier(true);
    // The ForcedBezier flag is written as a bare line before the orders.
    EXPECT_EQ(SavedText(*S).substr(0, 30), "ForcedBezier\nOrderU=2\nOrderV=2");
    TBSplineSurface Read;
    // Reading the text back restores the flag and orders, and writing again gives the same text.
    LoadText(Read, SavedText(*S));
    EXPECT_TRUE(Read.GetForcedBezier());
    EXPECT_EQ(Read.OrderU(), 2);
    EXPECT_EQ(SavedText(Read), SavedText(*S));

}

TEST(BSplineSurfaceTextTest, PeriodicSurfaceSavesItsKnotsAndReadsBack) {
    // Unclamped knots 0, 1, 2, ...: the range written is knot k to knot n + 1.
    auto S = MakeSurface(5, 4, 3, 2, WavyPoint, ktPeriodic);
    for (int i = 1; i <= 8; ++i) S->SetKnotU(i, i - 1);
    for (int i = 1; i <= 6; ++i) S->SetKnotV(i, 0.5 * (i - 1));
    const std::string Text = SavedText(*S);
    // The written range runs from knot Order to knot NumPoints + 1: in U knot 3 = 2 to knot 6 = 5,
    // and in V knot 2 = 0.5 to knot 5 = 2. The limits follow the knots in the order MinU, MinV,
    // MaxU, MaxV.
    EXPECT_EQ(Text.substr(0, Text.find("OrderU=")),
              "KnotType=Periodic\nKnotU=[0 1 2 3 4 5 6 7]\nKnotV=[0 0.5 1 1.5 2 2.5]\nMinUParameter=2\n"
              "MinVParameter=0.5\nMaxUParameter=5\nMaxVParameter=2\n");
    TBSplineSurface Read;
    LoadText(Read, Text);
    EXPECT_EQ(Read.KnotType, ktPeriodic);
    EXPECT_EQ(Read.NumU(), 5);
    EXPECT_EQ(Read.OrderU(), 3);
    EXPECT_EQ(Read.OrderV(), 2);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(Read.KnotU(i), i - 1) << i;
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Read.KnotV(i), 0.5 * (i - 1)) << i;
    // The periodic knots read back unchanged, so writing again gives the same text.
    EXPECT_EQ(SavedText(Read), Text);
}

TEST(BSplineSurfaceTextTest, StoredKnotsRoundTripExactly) {
    // 40 points of order 4 take 44 knots. The clamp keeps the first four at 0 and the last four at
    // 37 / 7 in U and 3.7 in V.
    auto S = MakeSurface(40, 40, 4, 4, WavyPoint, ktNonUniform);
    for (int i = 1; i <= 44; ++i) {
        S->SetKnotU(i, std::clamp(i - 4, 0, 37) / 7.0);
        S->SetKnotV(i, std::clamp(i - 4, 0, 37) * 0.1);
    }
    const std::string Text = SavedText(*S);
    EXPECT_EQ(Text.substr(0, 40), "KnotType=NonUniform\nKnotU=[0 0 0 0 0.142");
    // 37 / 7 is written with 15 significant digits.
    EXPECT_NE(Text.find("\nMinUParameter=0\nMinVParameter=0\nMaxUParameter=5.28571428571429\nMaxVParameter=3.7\n"
                        "OrderU=4\nOrderV=4\nNumU=40\n"),
              std::string::npos);
    TBSplineSurface Read;
    LoadText(Read, Text);
    EXPECT_EQ(Read.KnotType, ktNonUniform);
    ASSERT_EQ(Read.NumU(), 40);
    for (int i = 1; i <= 44; ++i) {
        // Each read knot equals its own printed text parsed again, so after one write the knots
        // round-trip exactly and the second write matches.
        EXPECT_EQ(Read.KnotU(i), StrToFloat(FloatToStr(S->KnotU(i)))) << i;
        EXPECT_EQ(Read.KnotV(i), StrToFloat(FloatToStr(S->KnotV(i)))) << i;
    }
    EXPECT_EQ(SavedText(Read), Text);

    // A Custom surface writes its effective range, which reads back as its limits.
    auto C = NonUniformReferenceSurface();
    C->KnotType = ktCustom;
    C->MinUParameter = -1;
    C->MaxUParameter = 0.75;
    C->MinVParameter = 0.125;
    C->MaxVParameter = 9;
    TBSplineSurface CR;
    // The clipped range is written: U -1 becomes 0 and V 9 becomes 1, and these read back as the
    // limits.
    LoadText(CR, SavedText(*C));
    EXPECT_EQ(CR.MinUParameter, 0);
    EXPECT_EQ(CR.MaxUParameter, 0.75);
    EXPECT_EQ(CR.MinVParameter, 0.125);
    EXPECT_EQ(CR.MaxVParameter, 1);
    EXPECT_EQ(SavedText(CR), SavedText(*C));
}

TEST(BSplineSurfaceTextTest, ReadsByLineOrderAndRefusesDamage) {
    TBSplineSurface S;
    // The reader tolerates leading spaces, lower case, spaces around the equals sign, CRLF
    // endings, a comma decimal (0,5), tabs and exponent notation. The four range lines are taken
    // by their order, not their names, as MinU, MinV, MaxU, MaxV, so B=1e-1 sets MinV to 0.1 and
    // D=4 sets MaxV. X and Y are read as the two orders in the same way.
    LoadText(S,
             "  knottype = custom\r\nKnotU=[0 0,5 1 1]\r\nKnotV=[0\t0 2 2]\r\nA= 0.25\r\nB=1e-1\r\nC=3\r\nD=4\r\n"
             "ForcedBezier\r\nX=2\r\nY=2\r\nNumU=2\r\nNumV=2\r\n1 2 3 4\r\n1 2 4 1\r\n5 6 7 0.5\r\n5 6 8 1\r\n");
    EXPECT_EQ(S.KnotType, ktCustom);
    EXPECT_EQ(S.KnotU(2), 0.5);
    EXPECT_EQ(S.KnotV(3), 2);
    EXPECT_EQ(S.MinVParameter, 0.1);
    EXPECT_EQ(S.MaxVParameter, 4);
    EXPECT_TRUE(S.GetForcedBezier());
    EXPECT_EQ(S.OrderU(), 2);
    // Points are read with V varying fastest, so the third row, whose weight is 0.5, is point (1,
    // 0).
    EXPECT_EQ(S.Point(1, 0).W, 0.5);

    const std::string Header = "KnotType=NonUniform\nKnotU=[0 0 1 1]\nKnotV=[0 0 1 1]\n";
    const std::string Net22 = "0 0 0 1\n0 1 0 1\n1 0 0 1\n1 1 0 1\n";
    // Each bad text names the first field that fails to read. With 498 points of order 2, or with
    // ForcedBezier raising 250 points to order 250, the count comes to 500 knots. A net shorter
    // than NumU * NumV rows ends the input early.
    const std::pair<std::string, const char*> Bad[] = {
        {"KnotType=Bezier\n", "TBSplineSurface.KnotTypeByString - Unknown knotType"},
        {Header + "MinUParameter=x\n", "Error in field BSplineSurface.MinUParameter"},
        {Header + "MinUParameter=0\nMinVParameter=\n", "Error in field BSplineSurface.MinVParameter"},
        {Header + "MinUParameter=0\nMinVParameter=0\nMaxUParameter=1,5\n", "Error in field BSplineSurface.MaxUParameter"},
        {Header + "MinUParameter=0\nMinVParameter=0\nMaxUParameter=1\nMaxVParameter=?\n",
         "Error in field BSplineSurface.MaxVParameter"},
        {"KnotType=NonUniform\nKnotU=[0 x]\n", "Unable to convert string to number (x)"},
        {"OrderU=four\n", "Error in field BSplineSurface.OrderU"},
        {"OrderU=-1\n", "Error in field BSplineSurface.OrderU"},
        {"OrderU=2\nOrderV=2.5\n", "Error in field BSplineSurface.OrderV"},
        {"OrderU=2\nOrderV=2\nNumU=498\nNumV=2\n",
         "TBSplineSurface - 498 control points of order 2 in U need 500 knots, more than the limit of 499"},
        {"ForcedBezier\nOrderU=2\nOrderV=2\nNumU=250\nNumV=2\n",
         "TBSplineSurface - 250 control points of order 250 in U need 500 knots, more than the limit of 499"},
        {"OrderU=2\nOrderV=2\nNumU=2\nNumV=2\n0 0 0 1\n", "I/O Result 100"},
        // Values that read but make no surface.
        {"OrderU=0\nOrderV=2\nNumU=2\nNumV=2\n" + Net22, "B-spline surface U order 0 is less than 1"},
        {"OrderU=2\nOrderV=3\nNumU=2\nNumV=2\n" + Net22, "B-spline surface V order 3 exceeds its 2 points"},
        {"KnotType=NonUniform\nKnotU=[1 1 1 1]\nKnotV=[0 0 1 1]\nA=0\nB=0\nC=1\nD=1\nOrderU=2\nOrderV=2\nNumU=2\nNumV=2\n" + Net22,
         "B-spline surface U knots span no parameter range"},
        {"KnotType=NonUniform\nKnotU=[0 0 1 1]\nKnotV=[0 1]\nA=0\nB=0\nC=1\nD=1\nOrderU=2\nOrderV=2\nNumU=2\nNumV=2\n" + Net22,
         "B-spline surface V has 2 knots where 2 points of order 2 need 4"},
        {"", "Error in field BSplineSurface.OrderU"}};
    for (const auto& [Text, Message] : Bad) {
        TBSplineSurface Target;
        ExpectError([&] { LoadText(Target, Text); }, Message);
    }
    std::string Many = "KnotType=NonUniform\nKnotU=[";
    // Five hundred knot values exceed the 499-knot limit, and the read fails before the list
    // closes.
    for (int i = 0; i < 500; ++i) Many += "1 ";
    TBSplineSurface Target;
    ExpectError([&] { LoadText(Target, Many + "]\n"); },
                "TBSplineSurface.LoadFromText - 500 knots given, more than the limit of 499");
    // After the refusal, the target's first knot still reads 0.
    EXPECT_EQ(Target.KnotU(1), 0);
}

}  // namespace
}  // namespace sarnova
