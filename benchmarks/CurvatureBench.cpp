// Curvature analysis of a B-spline surface sampled on a grid of 200 x 200, 400 x 400 and 800 x 800
// points (x1, x4, x16), timed as the user meets it: the surface entity hands its surface to its analysis
// (cleared, sampled, levels and colours) and the view brings the display up to date. The time per point
// should not grow with the grid.
//   BM_SurfaceCurvatureAnalysis       analysing again after an edit (the analysis the entity keeps);
//   BM_SurfaceCurvatureFirstAnalysis  the first analysis of a new entity (an analysis made for it).
// Counters, each from alternating rounds in the same run (BenchRatio.h):
//   x_plain_pass  over a plain pass that evaluates the same derivatives at the same points and keeps
//                 both curvatures in an array;
//   x_occt        over OpenCASCADE (when it is installed) on the same surface (same control points,
//                 knots and degrees), at the same parameters, giving the same quantities: position,
//                 Gaussian and mean curvature and the normal's cosine to the light, kept in an array
//                 (reused by the re-analysis, new for the first one, as ours).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "surfaces/BSurface.h"
#include "surfaces/SurfaceAnalysis.h"

#ifdef SARNOVA_BENCH_OCCT
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#endif

namespace {

using namespace sarnova;

// A bicubic surface of 12 x 12 control points over a wavy net, curved both ways.
std::unique_ptr<TBSplineSurface> WavySurface() {
    constexpr int N = 12;
    auto S = std::make_unique<TBSplineSurface>(N, N);
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) S->Point(i, j).SetVector({i + 0.3 * std::sin(j), j - 0.2 * i, std::sin(i + 2.0 * j)});
    S->UpdateKnots();
    return S;
}

int GridSide(const benchmark::State& State) {
    return 200 * static_cast<int>(std::lround(std::sqrt(static_cast<double>(State.range(0)))));
}

// The parameters the analysis samples at: N values from the start to the end of the range.
std::vector<double> Samples(double T0, double T1, int N) {
    std::vector<double> T(static_cast<std::size_t>(N));
    for (int K = 0; K < N; ++K) T[static_cast<std::size_t>(K)] = T0 + (T1 - T0) * (static_cast<double>(K) / (N - 1));
    return T;
}

struct TPlainCurvature {
    double Gaussian, Mean;
};

// Derivatives at every grid point and the two curvatures from the fundamental forms.
void PlainPass(TSurface& S, int N, std::vector<TPlainCurvature>& Out) {
    Out.resize(static_cast<std::size_t>(N) * static_cast<std::size_t>(N));
    const std::vector<double> U = Samples(S.MinU(), S.MaxU(), N), V = Samples(S.MinV(), S.MaxV(), N);
    std::size_t K = 0;
    for (const double v : V)
        for (const double u : U) {
            const TSurfaceDerivatives D = S.EvaluateDerivatives(u, v);
            const TMVector n = VectorCross(D.Su, D.Sv);
            const double L2 = VectorDot(n, n), L = std::sqrt(L2);
            const double e = VectorDot(n, D.Suu), f = VectorDot(n, D.Suv), g = VectorDot(n, D.Svv);
            const double E = VectorDot(D.Su, D.Su), F = VectorDot(D.Su, D.Sv), G = VectorDot(D.Sv, D.Sv);
            Out[K++] = {(e * g - f * f) / (L2 * L2), (e * G - 2 * f * F + g * E) / (2 * L2 * L)};
        }
}

#ifdef SARNOVA_BENCH_OCCT
// The same surface in OpenCASCADE: our knot vector as distinct knots with their multiplicities.
Handle(Geom_BSplineSurface) PeerSurface(const TBSplineSurface& S) {
    const auto Knots = [](const TKnotArray& K, int Count, TColStd_Array1OfReal*& Values, TColStd_Array1OfInteger*& Mults) {
        std::vector<double> Distinct;
        std::vector<int> Counts;
        for (int I = 0; I < Count; ++I)
            if (!Distinct.empty() && K[static_cast<std::size_t>(I)] == Distinct.back())
                ++Counts.back();
            else
                Distinct.push_back(K[static_cast<std::size_t>(I)]), Counts.push_back(1);
        Values = new TColStd_Array1OfReal(1, static_cast<int>(Distinct.size()));
        Mults = new TColStd_Array1OfInteger(1, static_cast<int>(Distinct.size()));
        for (std::size_t I = 0; I < Distinct.size(); ++I) {
            Values->SetValue(static_cast<int>(I) + 1, Distinct[I]);
            Mults->SetValue(static_cast<int>(I) + 1, Counts[I]);
        }
    };
    TColgp_Array2OfPnt Poles(1, S.NumU(), 1, S.NumV());
    for (int j = 0; j < S.NumV(); ++j)
        for (int i = 0; i < S.NumU(); ++i) {
            const TRPoint& P = S.GridPoint(i, j);
            Poles.SetValue(i + 1, j + 1, gp_Pnt(P.X, P.Y, P.Z));
        }
    TColStd_Array1OfReal *UK = nullptr, *VK = nullptr;
    TColStd_Array1OfInteger *UM = nullptr, *VM = nullptr;
    Knots(S.KnotsU(), S.NumU() + S.OrderU(), UK, UM);
    Knots(S.KnotsV(), S.NumV() + S.OrderV(), VK, VM);
    Handle(Geom_BSplineSurface) Result =
        new Geom_BSplineSurface(Poles, *UK, *VK, *UM, *VM, S.OrderU() - 1, S.OrderV() - 1);
    delete UK, delete VK, delete UM, delete VM;
    return Result;
}

struct TPeerPoint {
    gp_Pnt Position;
    double Gaussian, Mean, LightCosine;
};

// OpenCASCADE's local properties at every sample: position, both curvatures and the normal.
void PeerPass(const Handle(Geom_BSplineSurface)& S, const std::vector<double>& U, const std::vector<double>& V,
              std::vector<TPeerPoint>& Out) {
    Out.clear();
    Out.reserve(U.size() * V.size());
    GeomLProp_SLProps Props(S, 2, 1e-9);
    const gp_Dir Light(0, 0, 1);
    for (const double v : V)
        for (const double u : U) {
            Props.SetParameters(u, v);
            TPeerPoint& P = Out.emplace_back();
            P.Position = Props.Value();
            const bool Defined = Props.IsCurvatureDefined();
            P.Gaussian = Defined ? Props.GaussianCurvature() : 0;
            P.Mean = Defined ? Props.MeanCurvature() : 0;
            P.LightCosine = Props.IsNormalDefined() ? Props.Normal().Dot(Light) : 0;
        }
}
#endif

// The entity's step: the analysis emptied, the surface sampled, levels and colours; then the view's
// update before it draws (smooth Gaussian display, the default).
void AnalyseAndShow(TSurfaceAnalysis& Analysis, TSurface& S, int N) {
    Analysis.BeginUpdate();
    Analysis.AddMesh(S, N, N);
    Analysis.EndUpdate();
    Analysis.Update();
    benchmark::DoNotOptimize(Analysis.Points().Count());
}

void CurvatureCase(benchmark::State& State, bool First) {
    const int N = GridSide(State);
    auto S = WavySurface();
    auto Kept = std::make_unique<TSurfaceAnalysis>();
    auto Measured = [&] {
        if (First) Kept = std::make_unique<TSurfaceAnalysis>();
        AnalyseAndShow(*Kept, *S, N);
    };
    std::vector<TPlainCurvature> Plain;
    auto Reference = [&] {
        if (First) Plain = {};
        PlainPass(*S, N, Plain);
        benchmark::DoNotOptimize(Plain.data());
    };
    Measured();
    for (auto _ : State) Measured();
    State.counters["points"] = static_cast<double>(N) * N;
    State.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(N) * N * State.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["x_plain_pass"] = bench::BestRatio(Measured, Reference, 3);
#ifdef SARNOVA_BENCH_OCCT
    const Handle(Geom_BSplineSurface) Peer = PeerSurface(*S);
    const std::vector<double> U = Samples(S->MinU(), S->MaxU(), N), V = Samples(S->MinV(), S->MaxV(), N);
    std::vector<TPeerPoint> PeerPoints;
    auto PeerRun = [&] {
        if (First) PeerPoints = {};
        PeerPass(Peer, U, V, PeerPoints);
        benchmark::DoNotOptimize(PeerPoints.data());
    };
    PeerRun();
    State.counters["x_occt"] = bench::BestRatio(Measured, PeerRun, 3);
#endif
}

void BM_SurfaceCurvatureAnalysis(benchmark::State& State) { CurvatureCase(State, false); }
BENCHMARK(BM_SurfaceCurvatureAnalysis)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_SurfaceCurvatureFirstAnalysis(benchmark::State& State) { CurvatureCase(State, true); }
BENCHMARK(BM_SurfaceCurvatureFirstAnalysis)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
