// The Hydrostatics window given a facet hull, as the user sees it: the window's own code takes the
// hull (what its Select button does: the hull object made, its figures at half the hull's height
// worked out and shown in the grid; what the window makes once they are shown is not the opening's)
// from a window that has made the tables of the hull it showed before and waits for the user,
// and a draught typed into it afterwards, each against one plain pass over the same facets at the
// same draught, in processor time and, for the opening, in wall time and in the processor time of all
// the program's threads. Needs a display: run it under
// xvfb-run where there is none.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "PlainHydrostatics.h"
#include "document/GeometryList.h"
#include "entities/GGonList.h"
#include "shell/HydrostaticsFloatForm.h"

using namespace sarnova;

namespace {

// Two entities holding the same hull's facets in one document, and a Hydrostatics window: the
// window is given them in turn, so that each time it takes a hull it has not made figures for.
struct TWindowCase {
    TGeometryList Document;
    TGeoPGonlist* Hulls[2] = {};
    std::unique_ptr<THydrostaticsFloatForm> Window;
    std::vector<double> Corners;
    double HalfHeight = 0;
    int Turn = 0;

    TWindowCase(const TPolygonList& Mesh) {
        bench::PrepareProgram();
        for (int K = 0; K < 2; ++K) {
            auto Entity = std::make_unique<TGeoPGonlist>();
            Entity->Facets().Assign(Mesh);
            Entity->SetName(K == 0 ? "Hull" : "Copy");
            Hulls[K] = static_cast<TGeoPGonlist*>(Document.Add(std::move(Entity)));
        }
        Window = std::make_unique<THydrostaticsFloatForm>();
        Corners = bench::PlainCorners(Mesh);
        const TMBox Box = Mesh.Extents();
        HalfHeight = (Box.Max.Z + Box.Min.Z) / 2;
    }
    ~TWindowCase() { Window->SetHull(nullptr); }
    void ShowNextHull() { Window->SetHull(Hulls[Turn++ % 2]); }
    // What the window does between its first figures and the user's next action: its pending
    // events handled until it has made its tables.
    void WaitForUser() const {
        do
            QCoreApplication::processEvents();
        while (Window->MakingTables());
    }
    void Plain(double Draught) const {
        auto S = bench::PlainPass(Corners, Draught);
        benchmark::DoNotOptimize(S);
    }
};

void WindowShowsHull(benchmark::State& State, bench::THullKind Kind) {
    TWindowCase Case(bench::HullScaled(static_cast<int>(State.range(0)), Kind).Mesh);
    auto Wait = [&Case] { Case.WaitForUser(); };
    auto Measured = [&Case] { Case.ShowNextHull(); };
    auto Plain = [&Case] { Case.Plain(Case.HalfHeight); };
    for (auto _ : State) {
        State.PauseTiming();
        Wait();
        State.ResumeTiming();
        Measured();
    }
    State.counters["facets"] = Case.Hulls[0]->Facets().Count();
    State.counters["x_plain_pass"] = bench::BestRatioAfter(Wait, Measured, Plain, 3);
    // From the user's action to the figures in the grid, as a clock on the wall tells it.
    State.counters["x_plain_pass_wall"] = bench::BestRatioAfter(Wait, Measured, Plain, 3, bench::WallSeconds);
    // The processor time of all its threads: the work done beside the window's own thread counts.
    State.counters["x_plain_pass_all_cpu"] = bench::BestRatioAfter(Wait, Measured, Plain, 3, bench::ProcessSeconds);
}
using bench::THullKind;
void BM_HydrostaticsWindowShowsHull(benchmark::State& State) { WindowShowsHull(State, THullKind::Wigley); }
void BM_HydrostaticsWindowShowsHullFullBodied(benchmark::State& State) { WindowShowsHull(State, THullKind::FullBodied); }
void BM_HydrostaticsWindowShowsHullWigleyShuffled(benchmark::State& State) { WindowShowsHull(State, THullKind::WigleyShuffled); }
void BM_HydrostaticsWindowShowsHullFlared(benchmark::State& State) { WindowShowsHull(State, THullKind::Flared); }
void BM_HydrostaticsWindowShowsHullFlaredShuffled(benchmark::State& State) { WindowShowsHull(State, THullKind::FlaredShuffled); }
void BM_HydrostaticsWindowShowsHullMoonpool(benchmark::State& State) { WindowShowsHull(State, THullKind::Moonpool); }
void BM_HydrostaticsWindowShowsHullMoonpoolShuffled(benchmark::State& State) { WindowShowsHull(State, THullKind::MoonpoolShuffled); }
BENCHMARK(BM_HydrostaticsWindowShowsHull)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowShowsHullFullBodied)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowShowsHullWigleyShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowShowsHullFlared)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowShowsHullFlaredShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowShowsHullMoonpool)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowShowsHullMoonpoolShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

// The first draught typed into the window after it took the hull and went back to waiting for the
// user (untimed: what it does between its first figures and the user's next key, its pending events
// handled until it has made its tables): a draught between a fifth and nine tenths of the hull's
// height, each round another.
void WindowTypedDraught(benchmark::State& State, bench::THullKind Kind) {
    TWindowCase Case(bench::HullScaled(static_cast<int>(State.range(0)), Kind).Mesh);
    double Draught = 0;
    int Round = 0;
    auto Next = [&] {
        Case.ShowNextHull();
        Case.WaitForUser();
        Draught = 2 * Case.HalfHeight * (0.2 + 0.7 * std::fmod(0.618034 * ++Round, 1.0));
    };
    auto Measured = [&] { Case.Window->SetDraught(Draught); };
    auto Plain = [&] { Case.Plain(Draught); };
    for (auto _ : State) {
        State.PauseTiming();
        Next();
        State.ResumeTiming();
        Measured();
    }
    State.counters["facets"] = Case.Hulls[0]->Facets().Count();
    State.counters["x_plain_pass"] = bench::BestRatioAfter(Next, Measured, Plain, 3);
    State.counters["x_plain_pass_wall"] = bench::BestRatioAfter(Next, Measured, Plain, 3, bench::WallSeconds);
}
void BM_HydrostaticsWindowTypedDraught(benchmark::State& State) { WindowTypedDraught(State, THullKind::Wigley); }
void BM_HydrostaticsWindowTypedDraughtFullBodied(benchmark::State& State) { WindowTypedDraught(State, THullKind::FullBodied); }
void BM_HydrostaticsWindowTypedDraughtWigleyShuffled(benchmark::State& State) { WindowTypedDraught(State, THullKind::WigleyShuffled); }
void BM_HydrostaticsWindowTypedDraughtFlared(benchmark::State& State) { WindowTypedDraught(State, THullKind::Flared); }
void BM_HydrostaticsWindowTypedDraughtFlaredShuffled(benchmark::State& State) { WindowTypedDraught(State, THullKind::FlaredShuffled); }
void BM_HydrostaticsWindowTypedDraughtMoonpool(benchmark::State& State) { WindowTypedDraught(State, THullKind::Moonpool); }
void BM_HydrostaticsWindowTypedDraughtMoonpoolShuffled(benchmark::State& State) { WindowTypedDraught(State, THullKind::MoonpoolShuffled); }
void BM_HydrostaticsWindowTypedDraughtFlaredJittered(benchmark::State& State) { WindowTypedDraught(State, THullKind::FlaredJittered); }
BENCHMARK(BM_HydrostaticsWindowTypedDraught)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowTypedDraughtFullBodied)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowTypedDraughtWigleyShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowTypedDraughtFlared)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowTypedDraughtFlaredShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowTypedDraughtMoonpool)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowTypedDraughtMoonpoolShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowTypedDraughtFlaredJittered)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
