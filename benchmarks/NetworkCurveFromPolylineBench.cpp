// A polyline of many points made into a network curve through its popup menu, "Create D-Azadavaz Curve
// (Polyline)", in a document of the program's classes: the curve is added, regenerated and drawn into
// its polyline of samples. 1,000 to 8,000 points (Arg): the time per point must stay flat as the points
// grow (us_per_point, the menu command alone).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "BenchProgram.h"
#include "document/GPline.h"
#include "document/GeoFace.h"
#include "foundation/Polyline.h"
#include "platform/Menu.h"

namespace sarnova::bench {
namespace {

void BM_NetworkCurveFromPolyline(benchmark::State& State) {
    PrepareProgram();
    const int Points = static_cast<int>(State.range(0));
    double Seconds = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto Doc = std::make_unique<TGeometryInterface>();
        auto Line = std::make_unique<TGeoPline>();
        // A sheer line: gently curved, no two points alike.
        for (int I = 0; I < Points; ++I) {
            const double X = 100.0 * I / (Points - 1);
            Line->Polyline().AddPoint(X, 8 + 2 * std::sin(X / 30), 6 + 0.001 * X * X);
        }
        Line->SetName("Sheer");
        TGeometry* Added = Doc->Add(std::move(Line));
        TMenuItem* Item = Added->PopupMenu()->Find("Create D-Azadavaz Curve (Polyline)");
        if (Item == nullptr) {
            State.SkipWithError("no menu item");
            return;
        }
        State.ResumeTiming();
        const auto Start = std::chrono::steady_clock::now();
        Item->Click();
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        benchmark::DoNotOptimize(Doc->Count());
        State.PauseTiming();
        Doc.reset();
        State.ResumeTiming();
    }
    State.counters["us_per_point"] = 1e6 * Seconds / static_cast<double>(State.iterations()) / Points;
}

BENCHMARK(BM_NetworkCurveFromPolyline)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sarnova::bench
