// Curvature analysis of a B-spline surface sampled on a grid of 200 x 200, 400 x 400 and 800 x 800
// points (x1, x4, x16), timed as the user meets it: the surface entity hands its surface to its analysis
// (cleared, sampled, levels and colours) and the view brings the display up to date. The time per point
// should not grow with the grid.
//   BM_SurfaceCurvatureAnalysis       analysing again after an edit (the analysis the entity keeps);
//   BM_SurfaceCurvatureFirstAnalysis  the first analysis of a new entity (an analysis made for it);
//   BM_SurfaceCurvatureFirstClick     the first analysis after the program starts, each in a fresh
//                                     process (sarnova_curvature_process), so that no memory of an
//                                     earlier analysis is there to reuse; OpenCASCADE's pass in a fresh
//                                     process beside it. With SARNOVA_REFERENCE_CURVATURE naming another
//                                     build's runner, that one runs in each round too ("x_ref").
//                                     "B_per_point": the growth of the resident size during the
//                                     analysis over the points, the fresh memory a sample costs.
// Counters, each from alternating rounds in the same run (BenchRatio.h):
//   x_plain_pass  over a plain pass that evaluates the same derivatives at the same points and keeps
//                 both curvatures in an array;
//   x_occt        over OpenCASCADE (when it is installed) on the same surface (same control points,
//                 knots and degrees), at the same parameters, giving the same quantities: position,
//                 Gaussian and mean curvature and the normal's cosine to the light, kept in an array
//                 (reused by the re-analysis, new for the first one, as ours).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "HelperPrograms.h"
#include "CurvatureBenchSurface.h"

namespace {

using namespace sarnova;
using namespace sarnova::bench;

int GridSide(const benchmark::State& State) {
    return 200 * static_cast<int>(std::lround(std::sqrt(static_cast<double>(State.range(0)))));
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

void CurvatureCase(benchmark::State& State, bool First) {
    const int N = GridSide(State);
    auto S = WavySurface();
    auto Kept = std::make_unique<TSurfaceAnalysis>();
    auto Measured = [&] {
        if (First) Kept = std::make_unique<TSurfaceAnalysis>();
        benchmark::DoNotOptimize(AnalyseAndShow(*Kept, *S, N));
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

#ifdef SARNOVA_CURVATURE_PROCESS
// What one fresh runner reports for Side ("ours" or "occt") at N x N: processor seconds (infinity when
// it fails) and the growth of its resident size.
struct TFreshRun {
    double Seconds = std::numeric_limits<double>::infinity();
    double Bytes = 0;
};

TFreshRun FreshRun(const std::string& Runner, const char* Side, int N) {
    const std::string Command = "'" + Runner + "' " + Side + " " + std::to_string(N) + " 2>/dev/null";
    TFreshRun Run;
    if (std::FILE* F = popen(Command.c_str(), "r")) {
        long Faults = 0;
        if (std::fscanf(F, "%lf %ld %lf", &Run.Seconds, &Faults, &Run.Bytes) != 3) Run = {};
        if (pclose(F) != 0) Run = {};
    }
    return Run;
}

// The best time and the largest growth of the runs so far.
void Keep(TFreshRun& Best, const TFreshRun& Run) {
    Best.Seconds = std::min(Best.Seconds, Run.Seconds);
    Best.Bytes = std::max(Best.Bytes, Run.Bytes);
}

void BM_SurfaceCurvatureFirstClick(benchmark::State& State) {
    const int N = GridSide(State);
    const char* Reference = std::getenv("SARNOVA_REFERENCE_CURVATURE");
    const bool WithReference = Reference != nullptr && *Reference != 0;
    constexpr double Never = std::numeric_limits<double>::infinity();
    TFreshRun Ours, Theirs, Before;
    for (auto _ : State) {
        // Alternating rounds: the best of each counts.
        for (int R = 0; R < 3; ++R) {
            Keep(Ours, FreshRun(bench::HelperProgram(SARNOVA_CURVATURE_PROCESS), "ours", N));
            if (WithReference) Keep(Before, FreshRun(Reference, "ours", N));
#ifdef SARNOVA_BENCH_OCCT
            Keep(Theirs, FreshRun(bench::HelperProgram(SARNOVA_CURVATURE_PROCESS), "occt", N));
#endif
        }
        if (Ours.Seconds == Never) State.SkipWithError("the fresh analysis failed");
        State.SetIterationTime(Ours.Seconds);
    }
    const double Points = static_cast<double>(N) * N;
    State.counters["points"] = Points;
    State.counters["ns_per_point"] = 1e9 * Ours.Seconds / Points;
    State.counters["B_per_point"] = Ours.Bytes / Points;
    if (Theirs.Seconds != Never) State.counters["x_occt"] = Ours.Seconds / Theirs.Seconds;
    if (Before.Seconds != Never) {
        State.counters["x_ref"] = Ours.Seconds / Before.Seconds;
        State.counters["ref_B_per_point"] = Before.Bytes / Points;
        if (Theirs.Seconds != Never) State.counters["ref_x_occt"] = Before.Seconds / Theirs.Seconds;
    }
}
BENCHMARK(BM_SurfaceCurvatureFirstClick)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
