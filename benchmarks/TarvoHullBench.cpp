// One trial of the parametric hull's fit: the fullness of both bodies set, the surface lofted again,
// the bulb grafted and the underwater body's hydrostatics computed from its facets.
#include <benchmark/benchmark.h>

#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "hulls/TarvoHullFixture.h"

using namespace sarnova;

namespace {

void BM_TarvoHullSetFullness(benchmark::State& State) {
    // The trials write a console line each: not part of the timing.
    std::unique_ptr<TConsole> Quiet = std::move(GConsole);
    test::TTestHull T;
    T.Hull->SetApplyBulb(true);
    T.Hull->Update();
    double F = 0.25;
    for (auto _ : State) {
        T.Hull->SetFullness(F, 1 - F);
        benchmark::DoNotOptimize(T.Hull->Hydrostatics().Displacement);
        F = F > 0.7 ? 0.25 : F + 0.1;
    }
    GConsole = std::move(Quiet);
}
BENCHMARK(BM_TarvoHullSetFullness)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A whole fit, calibration included, to targets inside the hull's reach, alternating so that each
// fit moves the fullness.
void BM_TarvoHullFitHydrostatics(benchmark::State& State) {
    std::unique_ptr<TConsole> Quiet = std::move(GConsole);
    test::TTestHull T;
    T.Hull->Update();
    const double D = T.Hull->Hydrostatics().Displacement, L = T.Hull->Hydrostatics().LCB;
    bool Up = true;
    for (auto _ : State) {
        T.Hull->FitHydrostatics(Up ? 1.01 * D : D, L);
        benchmark::DoNotOptimize(T.Hull->Hydrostatics().Displacement);
        Up = !Up;
    }
    GConsole = std::move(Quiet);
}
BENCHMARK(BM_TarvoHullFitHydrostatics)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A fit refused for an LCB past the range at its displacement: the range stated is measured at both
// ends on the hull.
void BM_TarvoHullFitRefused(benchmark::State& State) {
    std::unique_ptr<TConsole> Quiet = std::move(GConsole);
    test::TTestHull T;
    T.Hull->Update();
    const double D = T.Hull->Hydrostatics().Displacement, L = T.Hull->Hydrostatics().LCB;
    for (auto _ : State) {
        try {
            T.Hull->FitHydrostatics(D, L + 3);
        } catch (const EGeometryError&) {
        }
    }
    GConsole = std::move(Quiet);
}
BENCHMARK(BM_TarvoHullFitRefused)->Unit(benchmark::kMillisecond);

}  // namespace
