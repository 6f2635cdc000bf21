// One trial of the parametric hull's fit: the fullness of both bodies set, the surface lofted again,
// the bulb grafted and the underwater body's hydrostatics computed from its facets.
#include <benchmark/benchmark.h>

#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "hulls/TarvoHullEntities.h"
#include "hulls/TarvoHullFixture.h"
#include "BenchProgram.h"

#include <filesystem>
#include <unistd.h>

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

namespace {

// File > Open of a document that holds the test hull, its seven curves and the hull made from them
// (the file the program wrote): the curves read, the hull lofted and its parameters taken from the
// block. hydrostatics_ms is one measure of the hull's underwater body, which the opening used to take.
void BM_TarvoHullDocumentOpen(benchmark::State& State) {
    bench::PrepareProgram();
    std::unique_ptr<TConsole> Quiet = std::move(GConsole);
    const std::filesystem::path File =
        std::filesystem::temp_directory_path() / ("sarnova-bench-hull-" + std::to_string(::getpid()) + ".geo");
    {
        TGeometryInterface Doc;
        if (test::MakeHullEntity(Doc) == nullptr) {
            GConsole = std::move(Quiet);
            State.SkipWithError("no hull");
            return;
        }
        Doc.SaveToFile(File);
    }
    TTarvoHull* Hull = nullptr;
    for (auto _ : State) {
        auto Doc = std::make_unique<TGeometryInterface>();
        Doc->LoadFromFile(File);
        benchmark::DoNotOptimize(Doc->Count());
        State.PauseTiming();
        Doc.reset();
        State.ResumeTiming();
    }
    TGeometryInterface Doc;
    Doc.LoadFromFile(File);
    Hull = &dynamic_cast<TGeoTarvoHull&>(Doc.Items(Doc.Count() - 1)).Hull();
    const auto Start = std::chrono::steady_clock::now();
    Hull->CalculateHydrostatics();
    State.counters["hydrostatics_ms"] = 1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::filesystem::remove(File);
    GConsole = std::move(Quiet);
}
BENCHMARK(BM_TarvoHullDocumentOpen)->Unit(benchmark::kMillisecond);

}  // namespace
