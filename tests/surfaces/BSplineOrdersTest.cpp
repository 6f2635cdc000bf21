// Curves and surfaces of every order from 1 to 9 (the two orders of a surface alike or not), on
// even, uneven and repeated knots, against a plain oracle: each basis function and its derivatives
// by the textbook recursion over the whole knot vector, in long double, summed over every control
// point. Parameters at random, on the knots, a step either side of them and at the range's ends.
// A short seeded set runs by default; SARNOVA_LONG=1 runs a longer one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/BSpline.h"
#include "surfaces/BSurface.h"

namespace sarnova {
namespace {

using TLong = long double;

// Derivative D of basis function I (0-based) of order K at T over the knots U (0-based), by
// N'(i, k) = (k - 1) (N(i, k - 1) / (u[i+k-1] - u[i]) - N(i+1, k - 1) / (u[i+k] - u[i+1])), a
// quotient with a zero difference counting 0. The step functions are 1 on [u[i], u[i+1]), and on
// the last non-empty span also at its end Last, where the range closes.
TLong OracleBasis(const std::vector<double>& U, int I, int K, int D, TLong T, TLong Last) {
    if (K == 1) {
        if (D > 0) return 0;
        const TLong A = U[static_cast<std::size_t>(I)], B = U[static_cast<std::size_t>(I) + 1];
        return (A <= T && T < B) || (T == Last && A < B && B == Last) ? 1 : 0;
    }
    const TLong A = U[static_cast<std::size_t>(I)], B = U[static_cast<std::size_t>(I + K - 1)];
    const TLong C = U[static_cast<std::size_t>(I) + 1], E = U[static_cast<std::size_t>(I + K)];
    TLong Left = 0, Right = 0;
    if (D == 0) {
        if (B > A) Left = (T - A) / (B - A) * OracleBasis(U, I, K - 1, 0, T, Last);
        if (E > C) Right = (E - T) / (E - C) * OracleBasis(U, I + 1, K - 1, 0, T, Last);
        return Left + Right;
    }
    if (B > A) Left = OracleBasis(U, I, K - 1, D - 1, T, Last) / (B - A);
    if (E > C) Right = OracleBasis(U, I + 1, K - 1, D - 1, T, Last) / (E - C);
    return (K - 1) * (Left - Right);
}

// Clamped knots of N points of order K: even steps, uneven steps (0.05 to 2), or uneven with inner
// knots repeated up to K - 1 times.
std::vector<double> OrdersTestKnots(int N, int K, int Kind, std::mt19937_64& Random) {
    std::uniform_real_distribution<double> Step(0.05, 2.0);
    std::uniform_int_distribution<int> Repeat(1, std::max(1, K - 1));
    std::vector<double> Knots(static_cast<std::size_t>(K), 0.0);
    double X = 0;
    while (static_cast<int>(Knots.size()) < N) {
        X += Kind == 0 ? 1.0 : Step(Random);
        for (int r = Kind == 2 ? Repeat(Random) : 1; r > 0 && static_cast<int>(Knots.size()) < N; --r) Knots.push_back(X);
    }
    X += Kind == 0 ? 1.0 : Step(Random);
    Knots.insert(Knots.end(), static_cast<std::size_t>(K), X);
    return Knots;
}

// Parameters over [Lo, Hi]: at random, on each inner knot and a step either side, and both ends.
std::vector<double> OrdersTestParameters(const std::vector<double>& Knots, double Lo, double Hi, int Count,
                                         std::mt19937_64& Random) {
    std::uniform_real_distribution<double> Inside(Lo, Hi);
    std::vector<double> T{Lo, Hi, std::nextafter(Hi, Lo), std::nextafter(Lo, Hi)};
    for (int i = 0; i < Count; ++i) T.push_back(Inside(Random));
    for (const double K : Knots)
        if (K > Lo && K < Hi) T.insert(T.end(), {K, std::nextafter(K, Lo), std::nextafter(K, Hi)});
    return T;
}

struct TOrdersTestScale {
    TLong Value[4] = {};
};

// |Actual - Expected| within Tolerance of Scale (the sum of |basis| |point| of that derivative).
void ExpectOracle(const TMVector& Actual, const TLong (&Expected)[3], TLong Scale, const std::string& What) {
    const double Tolerance = 1e-12 * static_cast<double>(std::max<TLong>(Scale, 1e-300));
    EXPECT_NEAR(Actual.X, static_cast<double>(Expected[0]), Tolerance) << What;
    EXPECT_NEAR(Actual.Y, static_cast<double>(Expected[1]), Tolerance) << What;
    EXPECT_NEAR(Actual.Z, static_cast<double>(Expected[2]), Tolerance) << What;
}

int OrdersTestRounds() { return std::getenv("SARNOVA_LONG") ? 12 : 1; }

TEST(BSplineOrders, CurvesOfEveryOrderMatchThePlainRecursion) {
    std::mt19937_64 Random(20261217);
    std::uniform_real_distribution<double> Coordinate(-2, 2);
    for (int Round = 0; Round < OrdersTestRounds(); ++Round)
        for (int K = 1; K <= 9; ++K)
            for (const int N : {K, K + 3, 23})
                for (int Kind = 0; Kind < 3; ++Kind) {
                    TBSpline Curve(K);
                    for (int i = 0; i < N; ++i) Curve.AddPoint(i + Coordinate(Random), Coordinate(Random), Coordinate(Random));
                    const std::vector<double> Knots = OrdersTestKnots(N, K, Kind, Random);
                    Curve.KnotType = ktNonUniform;
                    Curve.SetKnots(Knots);
                    Curve.UpdateKnots();
                    const TLong Last = Knots[static_cast<std::size_t>(N)];
                    for (const double T : OrdersTestParameters(Knots, Curve.MinT(), Curve.MaxT(), 12, Random)) {
                        const std::string What = "order " + std::to_string(K) + ", " + std::to_string(N) + " points, knots " +
                                                 std::to_string(Kind) + ", T = " + std::to_string(T);
                        TLong Expected[4][3] = {}, Scale[4] = {};
                        for (int i = 0; i < N; ++i)
                            for (int D = 0; D < 4; ++D) {
                                const TLong B = OracleBasis(Knots, i, K, D, T, Last);
                                const TRPoint& P = *std::as_const(Curve).Point(i);
                                Expected[D][0] += B * P.X, Expected[D][1] += B * P.Y, Expected[D][2] += B * P.Z;
                                Scale[D] += std::fabs(B) * (std::fabs(P.X) + std::fabs(P.Y) + std::fabs(P.Z));
                            }
                        const TCurveDerivatives Derivatives = Curve.Derivatives(T);
                        const TCurveFirstDerivatives First = Curve.FirstDerivatives(T);
                        for (int D = 0; D < 4; ++D) ExpectOracle(Derivatives[static_cast<std::size_t>(D)], Expected[D], Scale[D], What + ", D" + std::to_string(D));
                        ExpectOracle(First[0], Expected[0], Scale[0], What + ", first D0");
                        ExpectOracle(First[1], Expected[1], Scale[1], What + ", first D1");
                        ExpectOracle(Curve.EvaluatePoint(T), Expected[0], Scale[0], What + ", point");
                    }
                }
}

TEST(BSplineOrders, SurfacesOfEveryPairOfOrdersMatchThePlainRecursion) {
    std::mt19937_64 Random(1712);
    std::uniform_real_distribution<double> Coordinate(-1, 1);
    for (int Round = 0; Round < OrdersTestRounds(); ++Round)
        for (int KU = 1; KU <= 9; ++KU)
            for (int KV = 1; KV <= 9; ++KV) {
                const int Kind = (KU + KV + Round) % 3;
                const int NU = std::max(2, KU + (KU * 5 + KV + Round) % 4), NV = std::max(2, KV + (KV * 3 + KU + Round) % 3);
                TBSplineSurface S(NU, NV);
                S.SetOrderU(KU);
                S.SetOrderV(KV);
                for (int j = 0; j < NV; ++j)
                    for (int i = 0; i < NU; ++i) S.Point(i, j).SetVector({i + Coordinate(Random), j + Coordinate(Random), Coordinate(Random)});
                const std::vector<double> KnotsU = OrdersTestKnots(NU, KU, Kind, Random), KnotsV = OrdersTestKnots(NV, KV, Kind, Random);
                TKnotArray AU, AV;
                AU.Assign(KnotsU.data(), KnotsU.size());
                AV.Assign(KnotsV.data(), KnotsV.size());
                S.KnotType = ktNonUniform;
                S.SetKnotsU(AU);
                S.SetKnotsV(AV);
                S.UpdateKnots();
                const std::vector<double> Us = OrdersTestParameters(KnotsU, S.MinU(), S.MaxU(), 6, Random);
                const std::vector<double> Vs = OrdersTestParameters(KnotsV, S.MinV(), S.MaxV(), 6, Random);
                TBSplineSurface::TEvaluationBases BasesU, BasesV;
                S.EvaluationBases(0, Us, BasesU);
                S.EvaluationBases(1, Vs, BasesV);
                const TLong LastU = KnotsU[static_cast<std::size_t>(NU)], LastV = KnotsV[static_cast<std::size_t>(NV)];
                // Each u with a v of its own, and every v for the first u's.
                for (std::size_t I = 0; I < Us.size(); ++I)
                    for (std::size_t J = 0; J < Vs.size(); ++J) {
                        if (J != I % Vs.size() && I >= 3) continue;
                        const double U = Us[I], V = Vs[J];
                        const std::string What = "orders " + std::to_string(KU) + " x " + std::to_string(KV) + ", knots " +
                                                 std::to_string(Kind) + ", at " + std::to_string(U) + ", " + std::to_string(V);
                        // S, Su, Sv, Suu, Svv, Suv as derivative orders (du, dv).
                        const int Orders[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 1}};
                        TLong Expected[6][3] = {}, Scale[6] = {};
                        for (int j = 0; j < NV; ++j)
                            for (int i = 0; i < NU; ++i) {
                                const TRPoint& P = std::as_const(S).Point(i, j);
                                for (int d = 0; d < 6; ++d) {
                                    const TLong B = OracleBasis(KnotsU, i, KU, Orders[d][0], U, LastU) *
                                                    OracleBasis(KnotsV, j, KV, Orders[d][1], V, LastV);
                                    Expected[d][0] += B * P.X, Expected[d][1] += B * P.Y, Expected[d][2] += B * P.Z;
                                    Scale[d] += std::fabs(B) * (std::fabs(P.X) + std::fabs(P.Y) + std::fabs(P.Z));
                                }
                            }
                        const TSurfaceDerivatives D = S.EvaluateDerivatives(U, V);
                        const TSurfaceFirstDerivatives F = S.EvaluateFirstDerivatives(U, V);
                        const TMVector Got[6] = {D.S, D.Su, D.Sv, D.Suu, D.Svv, D.Suv};
                        for (int d = 0; d < 6; ++d) ExpectOracle(Got[d], Expected[d], Scale[d], What + ", derivative " + std::to_string(d));
                        ExpectOracle(F.S, Expected[0], Scale[0], What + ", first S");
                        ExpectOracle(F.Su, Expected[1], Scale[1], What + ", first Su");
                        ExpectOracle(F.Sv, Expected[2], Scale[2], What + ", first Sv");
                        ExpectOracle(S.Evaluate(U, V), Expected[0], Scale[0], What + ", point");
                        ExpectOracle(S.EvaluateFrom(BasesU, I, BasesV, J), Expected[0], Scale[0], What + ", from bases");
                    }
            }
}

}  // namespace
}  // namespace sarnova
