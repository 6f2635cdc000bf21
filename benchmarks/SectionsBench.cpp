// Station sections of a fine closed hull, as the user meets them: a document holds the Wigley hull as a
// facet-mesh entity of 100,000, 400,000 and 1,600,000 facets (x1, x4, x16), and the user gives the
// command that makes its calculation sections (TGeoPGonlist::CreateCalculationSections: the stations
// cut through an index of the facets, thinned, and added to the document as a list entity).
// Counters: x_plain_pass, the command over a plain pass that reads every facet and places its corners
// against one station plane (BenchProgram.h), from alternating rounds in the same run;
// volume_error_pct, the volume integrated from the sections the user gets against the hull's own;
// sections and points, what the new entity holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "document/GeometryList.h"
#include "entities/GGonList.h"
#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "foundation/WigleyHull.h"
#include "naval/GPList.h"
#include "naval/VkHydro.h"

using namespace sarnova;

namespace {

void BM_CalculationSectionsCommand(benchmark::State& State) {
    bench::PrepareProgram();
    const int Scale = State.range(0) == 1 ? 1 : State.range(0) == 4 ? 2 : 4;
    TGeometryList Doc;
    auto Entity = std::make_unique<TGeoPGonlist>();
    Entity->Facets().Assign(*TWigley{}.Facets(125 * Scale, 200 * Scale));
    TGeoPGonlist& Mesh = *static_cast<TGeoPGonlist*>(Doc.Add(std::move(Entity)));
    // The sections of the last command taken out again, untimed.
    const auto TakeBack = [&] {
        while (Doc.Count() > 1) Doc.DeleteGeometry(&Doc.Items(Doc.Count() - 1));
    };
    const auto Command = [&] { Mesh.CreateCalculationSections(); };
    for (auto _ : State) {
        State.PauseTiming();
        TakeBack();
        State.ResumeTiming();
        Command();
    }
    if (auto* Sections = dynamic_cast<TGeoPList*>(&Doc.Items(Doc.Count() - 1))) {
        const double Exact = TWigley{}.Volume();
        State.counters["volume_error_pct"] = 100 * (Sections->Polylines().SectionsVolume().Volume - Exact) / Exact;
        State.counters["sections"] = Sections->Polylines().Count();
        int Points = 0;
        for (int I = 0; I < Sections->Polylines().Count(); ++I) Points += Sections->Polylines().Items(I)->Count();
        State.counters["points"] = Points;
    }
    State.counters["facets"] = Mesh.Facets().Count();
    State.counters["x_plain_pass"] = bench::BestRatioAfter(TakeBack, Command, [&] {
        benchmark::DoNotOptimize(bench::PlainPlanePass(Mesh.Facets(), {{1, 0, 0}, 0.1234}));
    }, 3);
}
BENCHMARK(BM_CalculationSectionsCommand)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
