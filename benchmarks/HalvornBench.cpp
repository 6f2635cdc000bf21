// The ship generator: a whole generation of the default ship, checks included, and the fold check
// alone on the hull it builds; the same for the default yacht; and an Update each refuses, with the
// trial builds that find the nearest value that builds.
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

// Draught 9 on the default ship; FreeMid 5.4 (topsides too high for the sheer's beam) and Cp 0.7 (a
// fullness the quarter sections cannot reach) on the default yacht.
void BM_HalvornRefusedUpdate(benchmark::State& State) {
    THalvorn H;
    H.Generate();
    for (auto _ : State) {
        H.SetParameter(1, 9.0);
        try {
            H.Generate();
        } catch (const std::exception&) {
        }
    }
}
BENCHMARK(BM_HalvornRefusedUpdate)->Unit(benchmark::kMillisecond);

void BM_CorvaneRefusedUpdate(benchmark::State& State) {
    TCorvane C;
    C.Generate();
    const int Row = static_cast<int>(State.range(0));
    const double Value = Row == TCorvane::pFreeMid ? 5.4 : 0.7;
    for (auto _ : State) {
        C.SetParameter(Row, Value);
        try {
            C.Generate();
        } catch (const std::exception&) {
        }
    }
}
BENCHMARK(BM_CorvaneRefusedUpdate)->Arg(TCorvane::pFreeMid)->Arg(TCorvane::pCp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
