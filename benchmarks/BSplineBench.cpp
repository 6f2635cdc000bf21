// Evaluation of B-spline curves and surfaces, the inner loop of drawing, sections, normals and
// hydrostatics, at three sizes of control polygon or net (x1, x4, x16 points): the time per call
// should not grow with the size. One benchmark iteration evaluates at one parameter (ns per call).
// The counter vs_point is the time of the call over the time of the point call at the same
// parameters. Goals: a curve's first derivative at most 1.5 points, a surface's value with first and
// second derivatives at most 2.5 points. Where OpenCASCADE is installed, x_occt is the time of the
// calls over the time of its like (D0, D1, D2, D3) on the same curve or surface at the same parameters.
// The cases ...AtRandom ask fitted curves and surfaces (seeded random points, uneven knots, orders 4
// and 6; curves also 5, 7 and 8) at seeded random parameters, each call in another span, the cases
// ...TwoOrders surfaces whose directions have orders of their own; goals there: at most 0.5 x_occt
// for a surface's point and a curve's derivatives, 0.7 for a surface's derivatives.
// BM_InterpolateBSpline makes one interpolating curve per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BenchRatio.h"
#include "CurvatureBenchSurface.h"
#include "foundation/BSpline.h"
#include "foundation/BSplineInterpolate.h"
#include "surfaces/BSurface.h"

#ifdef SARNOVA_BENCH_OCCT
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#endif

namespace {

using sarnova::TBSpline;
using sarnova::TBSplineSurface;

// Parameters walked by every case: successive ones fall in different spans.
constexpr int Steps = 997;

// An Open cubic of State.range(0) control points along a wavy line.
std::unique_ptr<TBSpline> MakeCurve(const benchmark::State& State) {
    auto Curve = std::make_unique<TBSpline>(4);
    for (int i = 0; i < State.range(0); ++i) Curve->AddPoint(i, std::sin(i * 0.7), std::cos(i * 0.3));
    Curve->UpdateKnots();
    return Curve;
}

std::vector<double> CurveParameters(TBSpline& Curve) {
    std::vector<double> T(Steps);
    for (int i = 0; i < Steps; ++i) T[static_cast<std::size_t>(i)] = Curve.MinT() + (Curve.MaxT() - Curve.MinT()) * i / (Steps - 1);
    return T;
}

// Knots 0 .. Count - 1 of K with the inner ones drawn towards the start (t^1.3 over the range), as a
// fitted curve has them unevenly spaced.
std::vector<double> UnevenKnots(const sarnova::TKnotArray& K, int Count) {
    std::vector<double> Result(K.begin(), K.begin() + Count);
    const double Lo = Result.front(), Hi = Result.back();
    for (double& X : Result)
        if (X > Lo && X < Hi) X = Lo + (Hi - Lo) * std::pow((X - Lo) / (Hi - Lo), 1.3);
    return Result;
}

// A curve of State.range(0) seeded random points of order State.range(1) on uneven knots.
std::unique_ptr<TBSpline> MakeFittedCurve(const benchmark::State& State) {
    std::mt19937_64 Random(107);
    std::uniform_real_distribution<double> U01(0, 1);
    auto Curve = std::make_unique<TBSpline>(static_cast<int>(State.range(1)));
    for (int i = 0; i < State.range(0); ++i) Curve->AddPoint(i + 0.5 * U01(Random), 3 * U01(Random), std::sin(i * 0.37) + U01(Random));
    Curve->UpdateKnots();
    Curve->KnotType = sarnova::ktNonUniform;
    Curve->SetKnots(UnevenKnots(Curve->Knots(), Curve->KnotCount()));
    Curve->UpdateKnots();
    return Curve;
}

// Steps seeded random values in [Lo, Hi): successive ones in any span.
std::vector<double> RandomParameters(double Lo, double Hi, unsigned Seed) {
    std::mt19937_64 Random(Seed);
    std::uniform_real_distribution<double> U(Lo, Hi);
    std::vector<double> T(Steps);
    for (double& X : T) X = U(Random);
    return T;
}

#ifdef SARNOVA_BENCH_OCCT
// The same curve in OpenCASCADE: its knot vector as distinct knots with their multiplicities.
Handle(Geom_BSplineCurve) PeerCurve(TBSpline& C) {
    std::vector<double> Distinct;
    std::vector<int> Counts;
    for (int I = 0; I < C.KnotCount(); ++I) {
        const double K = C.Knots()[static_cast<std::size_t>(I)];
        if (!Distinct.empty() && K == Distinct.back())
            ++Counts.back();
        else
            Distinct.push_back(K), Counts.push_back(1);
    }
    TColgp_Array1OfPnt Poles(1, C.Count());
    for (int I = 0; I < C.Count(); ++I) {
        const auto& P = *C.Point(I);
        Poles.SetValue(I + 1, gp_Pnt(P.X, P.Y, P.Z));
    }
    TColStd_Array1OfReal Knots(1, static_cast<int>(Distinct.size()));
    TColStd_Array1OfInteger Mults(1, static_cast<int>(Distinct.size()));
    for (std::size_t I = 0; I < Distinct.size(); ++I) {
        Knots.SetValue(static_cast<int>(I) + 1, Distinct[I]);
        Mults.SetValue(static_cast<int>(I) + 1, Counts[I]);
    }
    return new Geom_BSplineCurve(Poles, Knots, Mults, C.GetOrder() - 1);
}
#endif

// The time of Eval at every parameter over that of Peer at the same ones, the best of alternating rounds.
template <typename TEval, typename TPeer, typename TParams>
double AgainstPeer(TEval&& Eval, TPeer&& Peer, const TParams& P, int Repeats) {
    return sarnova::bench::BestRatio(
        [&] {
            for (int r = 0; r < Repeats; ++r)
                for (const auto& X : P) benchmark::DoNotOptimize(Eval(X));
        },
        [&] {
            for (int r = 0; r < Repeats; ++r)
                for (const auto& X : P) benchmark::DoNotOptimize(Peer(X));
        },
        15);
}

// With Fitted, the curve of MakeFittedCurve at random parameters, else that of MakeCurve along it.
template <typename Evaluate>
void EvaluateAlongCurve(benchmark::State& State, Evaluate&& Eval, bool AgainstPoint, int PeerDerivatives = -1, bool Fitted = false) {
    auto Curve = Fitted ? MakeFittedCurve(State) : MakeCurve(State);
    const std::vector<double> T = Fitted ? RandomParameters(Curve->MinT(), Curve->MaxT(), 1) : CurveParameters(*Curve);
    std::size_t i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Eval(*Curve, T[i]));
        i = i + 1 == T.size() ? 0 : i + 1;
    }
    State.SetItemsProcessed(State.iterations());
#ifdef SARNOVA_BENCH_OCCT
    if (PeerDerivatives >= 0) {
        const Handle(Geom_BSplineCurve) Peer = PeerCurve(*Curve);
        State.counters["x_occt"] = AgainstPeer([&](double t) { return Eval(*Curve, t); },
                                               [&](double t) {
                                                   gp_Pnt P;
                                                   gp_Vec V1, V2, V3;
                                                   if (PeerDerivatives == 0) Peer->D0(t, P);
                                                   else if (PeerDerivatives == 1) Peer->D1(t, P, V1);
                                                   else Peer->D3(t, P, V1, V2, V3);
                                                   return P.X() + V1.X() + V2.X() + V3.X();
                                               },
                                               T, 20);
    }
#endif
    if (!AgainstPoint) return;
    State.counters["vs_point"] = sarnova::bench::BestRatio(
        [&] {
            for (int r = 0; r < 20; ++r)
                for (const double t : T) benchmark::DoNotOptimize(Eval(*Curve, t));
        },
        [&] {
            for (int r = 0; r < 20; ++r)
                for (const double t : T) benchmark::DoNotOptimize(Curve->EvaluatePoint(t));
        },
        15);
}

// The allocation-free evaluation used by inner loops.
void BM_BSplineEvaluatePoint(benchmark::State& State) {
    EvaluateAlongCurve(State, [](TBSpline& C, double T) { return C.EvaluatePoint(T); }, false, 0);
}

// The curve interface's PointAt, which hands out a new point.
void BM_BSplinePointAt(benchmark::State& State) {
    EvaluateAlongCurve(State, [](TBSpline& C, double T) { return C.PointAt(T); }, true);
}

// Position and first derivative.
void BM_BSplineFirstDerivatives(benchmark::State& State) {
    EvaluateAlongCurve(State, [](TBSpline& C, double T) { return C.FirstDerivatives(T); }, true, 1);
}

// Position and three derivatives.
void BM_BSplineDerivatives(benchmark::State& State) {
    EvaluateAlongCurve(State, [](TBSpline& C, double T) { return C.Derivatives(T); }, true, 3);
}

// The same calls on fitted curves of orders 4 and 6 at random parameters.
void BM_BSplineFirstDerivativesAtRandom(benchmark::State& State) {
    EvaluateAlongCurve(State, [](TBSpline& C, double T) { return C.FirstDerivatives(T); }, false, 1, true);
}

void BM_BSplineDerivativesAtRandom(benchmark::State& State) {
    EvaluateAlongCurve(State, [](TBSpline& C, double T) { return C.Derivatives(T); }, false, 3, true);
}

// A bicubic Open surface of State.range(0) x State.range(0) control points over a wavy net.
std::unique_ptr<TBSplineSurface> MakeSurface(const benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    auto S = std::make_unique<TBSplineSurface>(N, N);
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) S->Point(i, j).SetVector({i + 0.3 * std::sin(j), j - 0.2 * i, std::sin(i + 2.0 * j)});
    S->UpdateKnots();
    return S;
}

// A net of State.range(0) x 2/3 State.range(0) seeded random points on uneven knots, of order
// State.range(1) both ways, or across v of order State.range(2) where the case has one.
std::unique_ptr<TBSplineSurface> MakeFittedSurface(const benchmark::State& State, bool OwnOrderV) {
    const int NU = static_cast<int>(State.range(0)), NV = NU * 2 / 3, Order = static_cast<int>(State.range(1));
    const int OrderV = OwnOrderV ? static_cast<int>(State.range(2)) : Order;
    std::mt19937_64 Random(107);
    std::uniform_real_distribution<double> U01(0, 1);
    auto S = std::make_unique<TBSplineSurface>(NU, NV);
    S->SetOrderU(Order);
    S->SetOrderV(OrderV);
    for (int j = 0; j < NV; ++j)
        for (int i = 0; i < NU; ++i) S->Point(i, j).SetVector({i * 1.3 + 0.4 * U01(Random), j * 0.9 + 0.3 * U01(Random), 2 * U01(Random)});
    S->UpdateKnots();
    S->KnotType = sarnova::ktNonUniform;
    const auto Uneven = [](const sarnova::TKnotArray& K, int Count) {
        sarnova::TKnotArray Result;
        const std::vector<double> Values = UnevenKnots(K, Count);
        Result.Assign(Values.data(), Values.size());
        return Result;
    };
    S->SetKnotsU(Uneven(S->KnotsU(), NU + Order));
    S->SetKnotsV(Uneven(S->KnotsV(), NV + OrderV));
    return S;
}

// Steps parameter pairs spread over the surface, u and v walking at different rates.
std::vector<std::pair<double, double>> SurfaceParameters(TBSplineSurface& S) {
    std::vector<std::pair<double, double>> P(Steps);
    for (int i = 0; i < Steps; ++i)
        P[static_cast<std::size_t>(i)] = {S.MinU() + S.URange() * (i % 31) / 30.0, S.MinV() + S.VRange() * (i % 37) / 36.0};
    return P;
}

// With Fitted, the surface of MakeFittedSurface at random parameters (OwnOrderV: the case gives the
// order across v), else that of MakeSurface.
template <typename Evaluate>
void EvaluateOverSurface(benchmark::State& State, Evaluate&& Eval, bool AgainstPoint, int PeerDerivatives, bool Fitted = false,
                         bool OwnOrderV = false) {
    auto S = Fitted ? MakeFittedSurface(State, OwnOrderV) : MakeSurface(State);
    auto P = SurfaceParameters(*S);
    if (Fitted) {
        const std::vector<double> U = RandomParameters(S->MinU(), S->MaxU(), 1), V = RandomParameters(S->MinV(), S->MaxV(), 2);
        for (std::size_t I = 0; I < P.size(); ++I) P[I] = {U[I], V[I]};
    }
    std::size_t i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Eval(*S, P[i].first, P[i].second));
        i = i + 1 == P.size() ? 0 : i + 1;
    }
    State.SetItemsProcessed(State.iterations());
#ifdef SARNOVA_BENCH_OCCT
    const Handle(Geom_BSplineSurface) Peer = sarnova::bench::PeerSurface(*S);
    State.counters["x_occt"] = AgainstPeer([&](const std::pair<double, double>& X) { return Eval(*S, X.first, X.second); },
                                           [&](const std::pair<double, double>& X) {
                                               gp_Pnt P;
                                               gp_Vec Du, Dv, Duu, Dvv, Duv;
                                               if (PeerDerivatives == 0) Peer->D0(X.first, X.second, P);
                                               else if (PeerDerivatives == 1) Peer->D1(X.first, X.second, P, Du, Dv);
                                               else Peer->D2(X.first, X.second, P, Du, Dv, Duu, Dvv, Duv);
                                               return P.X() + Du.X() + Dv.X() + Duu.X() + Dvv.X() + Duv.X();
                                           },
                                           P, 5);
#endif
    if (!AgainstPoint) return;
    State.counters["vs_point"] = sarnova::bench::BestRatio(
        [&] {
            for (int r = 0; r < 5; ++r)
                for (const auto& [u, v] : P) benchmark::DoNotOptimize(Eval(*S, u, v));
        },
        [&] {
            for (int r = 0; r < 5; ++r)
                for (const auto& [u, v] : P) benchmark::DoNotOptimize(S->Evaluate(u, v));
        },
        15);
}

void BM_BSplineSurfaceEvaluate(benchmark::State& State) {
    EvaluateOverSurface(State, [](TBSplineSurface& S, double u, double v) { return S.Evaluate(u, v); }, false, 0);
}

// Position, Su and Sv.
void BM_BSplineSurfaceFirstDerivatives(benchmark::State& State) {
    EvaluateOverSurface(State, [](TBSplineSurface& S, double u, double v) { return S.EvaluateFirstDerivatives(u, v); }, true, 1);
}

// Position with first and second derivatives.
void BM_BSplineSurfaceDerivatives(benchmark::State& State) {
    EvaluateOverSurface(State, [](TBSplineSurface& S, double u, double v) { return S.EvaluateDerivatives(u, v); }, true, 2);
}

// The same calls on fitted surfaces of orders 4 and 6 at random parameters.
void BM_BSplineSurfaceEvaluateAtRandom(benchmark::State& State) {
    EvaluateOverSurface(State, [](TBSplineSurface& S, double u, double v) { return S.Evaluate(u, v); }, false, 0, true);
}

void BM_BSplineSurfaceFirstDerivativesAtRandom(benchmark::State& State) {
    EvaluateOverSurface(State, [](TBSplineSurface& S, double u, double v) { return S.EvaluateFirstDerivatives(u, v); }, false, 1, true);
}

void BM_BSplineSurfaceDerivativesAtRandom(benchmark::State& State) {
    EvaluateOverSurface(State, [](TBSplineSurface& S, double u, double v) { return S.EvaluateDerivatives(u, v); }, false, 2, true);
}

// Point and first derivatives where the two directions have orders of their own (a ruled direction
// among them).
void BM_BSplineSurfaceEvaluateTwoOrders(benchmark::State& State) {
    EvaluateOverSurface(State, [](TBSplineSurface& S, double u, double v) { return S.Evaluate(u, v); }, false, 0, true, true);
}

void BM_BSplineSurfaceFirstDerivativesTwoOrders(benchmark::State& State) {
    EvaluateOverSurface(State, [](TBSplineSurface& S, double u, double v) { return S.EvaluateFirstDerivatives(u, v); }, false, 1, true, true);
}

}  // namespace

BENCHMARK(BM_BSplineEvaluatePoint)->ArgName("points")->Arg(10)->Arg(40)->Arg(160);
BENCHMARK(BM_BSplinePointAt)->ArgName("points")->Arg(10)->Arg(40)->Arg(160);
BENCHMARK(BM_BSplineFirstDerivatives)->ArgName("points")->Arg(10)->Arg(40)->Arg(160);
BENCHMARK(BM_BSplineDerivatives)->ArgName("points")->Arg(10)->Arg(40)->Arg(160);
BENCHMARK(BM_BSplineSurfaceEvaluate)->ArgName("net")->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_BSplineSurfaceFirstDerivatives)->ArgName("net")->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_BSplineSurfaceDerivatives)->ArgName("net")->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_BSplineFirstDerivativesAtRandom)->ArgNames({"points", "order"})->ArgsProduct({{15, 150}, {4, 6}});
BENCHMARK(BM_BSplineDerivativesAtRandom)->ArgNames({"points", "order"})->ArgsProduct({{15, 150}, {4, 6}});
// Curves of the higher orders.
BENCHMARK(BM_BSplineFirstDerivativesAtRandom)->ArgNames({"points", "order"})->ArgsProduct({{15, 150}, {5, 7, 8}});
BENCHMARK(BM_BSplineDerivativesAtRandom)->ArgNames({"points", "order"})->ArgsProduct({{15, 150}, {5, 7, 8}});
BENCHMARK(BM_BSplineSurfaceEvaluateAtRandom)->ArgNames({"net", "order"})->ArgsProduct({{12, 60}, {4, 6}});
BENCHMARK(BM_BSplineSurfaceFirstDerivativesAtRandom)->ArgNames({"net", "order"})->ArgsProduct({{12, 60}, {4, 6}});
BENCHMARK(BM_BSplineSurfaceDerivativesAtRandom)->ArgNames({"net", "order"})->ArgsProduct({{12, 60}, {4, 6}});
BENCHMARK(BM_BSplineSurfaceEvaluateTwoOrders)->ArgNames({"net", "orderu", "orderv"})->Args({12, 3, 5})->Args({60, 3, 5})->Args({12, 7, 4})->Args({60, 7, 4})->Args({12, 2, 4})->Args({60, 2, 4});
BENCHMARK(BM_BSplineSurfaceFirstDerivativesTwoOrders)->ArgNames({"net", "orderu", "orderv"})->Args({12, 3, 5})->Args({60, 3, 5})->Args({12, 7, 4})->Args({60, 7, 4})->Args({12, 2, 4})->Args({60, 2, 4});

namespace {

// Interpolation through State.range(0) points of a helix at order 4: building and solving the
// collocation system and checking the curve at every point. The points are spaced like the knot
// averages of the uniform knots, the spacing that suits them at any count. The knot vector holds at
// most 499 knots, so 495 points is the largest order-4 case.
void BM_InterpolateBSpline(benchmark::State& State) {
    const int n = static_cast<int>(State.range(0));
    const auto Knot = [n](int i) { return static_cast<double>(std::clamp(i - 3, 0, n - 3)); };
    sarnova::TPolyline Points;
    for (int i = 0; i < n; ++i) {
        const double a = 0.1 * (Knot(i + 1) + Knot(i + 2) + Knot(i + 3)) / 3;
        Points.AddPoint(3 * std::cos(a), 3 * std::sin(a), a);
    }
    for (auto _ : State) benchmark::DoNotOptimize(sarnova::InterpolateBSpline(4, Points));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

}  // namespace

BENCHMARK(BM_InterpolateBSpline)->ArgName("points")->Arg(10)->Arg(150)->Arg(495)->Unit(benchmark::kMicrosecond);
