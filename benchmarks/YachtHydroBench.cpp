// The example yacht's hydrostatic table as the user gets it: examples/yacht.geo opened, its hull
// "Yacht" handed to the hull query (the facets for calculations made from its surface) and the rows
// at draughts 0.5, 1 and 1.5 m worked out, as the hydrostatics window and the example's own run do.
// The file is opened outside the timing for every round, so that each round starts from a hull whose
// facets have not been made yet.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchProgram.h"
#include "document/GeometryList.h"
#include "naval/HullHydrostatics.h"
#include "naval/HullSelection.h"
#include "naval/VkHydro.h"

namespace sarnova::bench {
namespace {

void BM_YachtHydrostaticTable(benchmark::State& State) {
    PrepareProgram();
    const std::filesystem::path File = std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "yacht.geo";
    double Volume = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto Doc = std::make_unique<TGeometryList>();
        Doc->LoadFromFile(File);
        TGeometry* Hull = Doc->FindByName("Yacht");
        if (Hull == nullptr) {
            State.SkipWithError("examples/yacht.geo holds no hull named Yacht");
            return;
        }
        State.ResumeTiming();
        const std::unique_ptr<THullHydrostatics> Hydrostatics = HullHydrostaticsOfEntity(*Hull);
        for (double Draught : {0.5, 1.0, 1.5}) {
            THydrostaticsData R;
            Hydrostatics->RowAtDraught(Draught, R);
            Volume += R.Volume;
        }
        benchmark::DoNotOptimize(Volume);
        State.PauseTiming();
        Doc.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_YachtHydrostaticTable)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace sarnova::bench
