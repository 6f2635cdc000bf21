// The ship generator: a whole generation of the default ship, checks included, and the fold check
// alone on the hull it builds; the same for the default yacht.
#include <benchmark/benchmark.h>

#include "hulls/Corvane.h"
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

void BM_CorvaneGenerate(benchmark::State& State) {
    TCorvane C;
    for (auto _ : State) {
        C.Generate();
        benchmark::DoNotOptimize(C.PointCount());
    }
}
BENCHMARK(BM_CorvaneGenerate)->Unit(benchmark::kMillisecond);

void BM_CorvaneSkinFolds(benchmark::State& State) {
    TCorvane C;
    C.Generate();
    for (auto _ : State) benchmark::DoNotOptimize(SkinFolds(C));
}
BENCHMARK(BM_CorvaneSkinFolds)->Unit(benchmark::kMillisecond);

}  // namespace
