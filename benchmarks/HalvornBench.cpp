// The ship generator: a whole generation of the default ship, checks included, and the fold check
// alone on the hull it builds.
#include <benchmark/benchmark.h>

#include "hulls/Halvorn.h"
#include "hulls/SkinFolds.h"

using namespace sarnova;

namespace {

void BM_HalvornGenerate(benchmark::State& State) {
    THalvorn H;
    for (auto _ : State) {
        H.Generate();
        benchmark::DoNotOptimize(H.PointCount());
    }
}
BENCHMARK(BM_HalvornGenerate)->Unit(benchmark::kMillisecond);

void BM_HalvornSkinFolds(benchmark::State& State) {
    THalvorn H;
    H.Generate();
    for (auto _ : State) benchmark::DoNotOptimize(SkinFolds(H));
}
BENCHMARK(BM_HalvornSkinFolds)->Unit(benchmark::kMillisecond);

}  // namespace
