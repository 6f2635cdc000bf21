// Timings of the hydrostatics of a Wigley hull: the mesh method on 400,000 facets, a table of 50
// draughts, and calculation sections of 200,000 facets integrated by the section method.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "HelperPrograms.h"
#include "BenchRatio.h"
#include "PlainHydrostatics.h"

#include "foundation/Polygon.h"
#include "foundation/PolylineOps.h"
#include "naval/CalcSections.h"
#include "entities/GGonList.h"
#include "naval/HullHydrostatics.h"
#include "naval/HullSelection.h"
#include "naval/HullMeshes.h"
#include "naval/VkHydro.h"

using namespace sarnova;

namespace {

constexpr double L = 100, B = 10, T = 6.25;

const TPolygonList& Wigley400k() {
    static const auto Mesh = WigleyHull(L, B, T, 500, 200);
    return *Mesh;
}

const TPolygonList& Wigley200k() {
    static const auto Mesh = WigleyHull(L, B, T, 500, 100);
    return *Mesh;
}

void BM_MeshHydrostatics400k(benchmark::State& State) {
    const TPolygonList& Mesh = Wigley400k();
    for (auto _ : State) {
        THydrostaticsData R;
        ResetHydrostatics(R);
        MeshHydrostatics(Mesh, R);
        benchmark::DoNotOptimize(R.Volume);
    }
}
BENCHMARK(BM_MeshHydrostatics400k)->Unit(benchmark::kMillisecond);

// The table of the hydrostatic table window: the hull's calculation sections once, then the section
// summary at 50 draughts from the keel to the deck.
void BM_HydrostaticTable50Draughts400k(benchmark::State& State) {
    const TPolygonList& Mesh = Wigley400k();
    for (auto _ : State) {
        const auto Sections = CalculationSectionsOf(&Mesh);
        double Sum = 0;
        for (int I = 1; I <= 50; ++I) {
            THydrostaticsData R;
            ResetHydrostatics(R);
            Sections->HydrostaticSummary(WaterplaneAtDraught(T * I / 50), R);
            Sum += R.Displacement;
        }
        benchmark::DoNotOptimize(Sum);
    }
}
BENCHMARK(BM_HydrostaticTable50Draughts400k)->Unit(benchmark::kMillisecond);

void BM_CalculationSections200k(benchmark::State& State) {
    const TPolygonList& Mesh = Wigley200k();
    for (auto _ : State) {
        const auto Sections = CalculationSectionsOf(&Mesh);
        THydrostaticsData R;
        ResetHydrostatics(R);
        Sections->HydrostaticSummary(WaterplaneAtDraught(T), R);
        benchmark::DoNotOptimize(R.Volume);
        State.counters["sections"] = Sections->Count();
    }
}
BENCHMARK(BM_CalculationSections200k)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- A hull's hydrostatics from its facets, against a plain pass ----

namespace {

using bench::HullScaled;
using bench::PlainCorners;
using bench::PlainPass;

// What the Hydrostatics window does when it is given a facet hull, all timed, against one plain pass
// at the same draught: the hull object made from the entity, its tables made only as far as the
// first draught needs (the window makes the rest while it waits for the user), and the figures at
// half the hull's height as the window's cell shows it. The window itself, with its grid filled, is
// timed by sarnova_gui_bench (HydroWindowBench.cpp).
void WindowOpen(benchmark::State& State, bench::THullKind Kind) {
    const TPolygonList& Mesh = HullScaled(static_cast<int>(State.range(0)), Kind).Mesh;
    bench::PrepareProgram();
    TGeoPGonlist Entity;
    Entity.Facets().Assign(Mesh);
    Entity.SetName("Hull");
    const std::vector<double> Corners = PlainCorners(Mesh);
    const TMBox Box = Entity.GetExtents();
    const double Draught = std::round((Box.Max.Z + Box.Min.Z) / 2 * 1000) / 1000;
    auto Measured = [&] {
        const auto Hull = HullHydrostaticsOfEntity(Entity);
        Hull->TablesAsFarAsNeeded();
        THydrostaticsData R;
        Hull->AtDraught(Draught, R);
        benchmark::DoNotOptimize(R.Volume);
    };
    auto Plain = [&] {
        auto S = PlainPass(Corners, Draught);
        benchmark::DoNotOptimize(S);
    };
    for (auto _ : State) Measured();
    State.counters["facets"] = Mesh.Count();
    State.counters["x_plain_pass"] = bench::BestRatio(Measured, Plain, 3);
}
using bench::THullKind;
void BM_HydrostaticsWindowOpen(benchmark::State& State) { WindowOpen(State, THullKind::Wigley); }
void BM_HydrostaticsWindowOpenFullBodied(benchmark::State& State) { WindowOpen(State, THullKind::FullBodied); }
void BM_HydrostaticsWindowOpenFullBodiedOrdered(benchmark::State& State) { WindowOpen(State, THullKind::FullBodiedOrdered); }
void BM_HydrostaticsWindowOpenWigleyShuffled(benchmark::State& State) { WindowOpen(State, THullKind::WigleyShuffled); }
void BM_HydrostaticsWindowOpenFlared(benchmark::State& State) { WindowOpen(State, THullKind::Flared); }
void BM_HydrostaticsWindowOpenFlaredShuffled(benchmark::State& State) { WindowOpen(State, THullKind::FlaredShuffled); }
BENCHMARK(BM_HydrostaticsWindowOpen)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowOpenFullBodied)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowOpenFullBodiedOrdered)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowOpenWigleyShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowOpenFlared)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowOpenFlaredShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

// A draught typed into the open window, against one plain pass at the same draught. In a window open
// for a while, the kept hull object is asked a draught it has not been asked before (each round a new
// one, so that nothing it kept from an earlier draught flatters it). Just opened (JustOpened), the hull
// object is made and asked its first draught untimed before each round: the draught typed is its
// second, the first to find what the window's first figures left behind.
void WindowTypedDraught(benchmark::State& State, THullKind Kind, bool JustOpened) {
    const auto [Mesh, Design] = HullScaled(static_cast<int>(State.range(0)), Kind);
    const std::vector<double> Corners = PlainCorners(Mesh);
    auto Hull = std::make_unique<THullHydrostatics>(&Mesh, "Hull");
    int Round = 0;
    double Draught = 0;
    auto Next = [&] {
        if (JustOpened) {
            Hull = std::make_unique<THullHydrostatics>(&Mesh, "Hull");
            THydrostaticsData R;
            Hull->AtDraught(0.8 * Design, R);
        }
        Draught = Design * (0.2 + 0.7 * std::fmod(0.618034 * ++Round, 1.0));
    };
    auto Measured = [&] {
        THydrostaticsData R;
        Hull->AtDraught(Draught, R);
        benchmark::DoNotOptimize(R.Volume);
    };
    auto Plain = [&] {
        auto S = PlainPass(Corners, Draught);
        benchmark::DoNotOptimize(S);
    };
    for (auto _ : State) {
        State.PauseTiming();
        Next();
        State.ResumeTiming();
        Measured();
    }
    State.counters["facets"] = Mesh.Count();
    State.counters["x_plain_pass"] = bench::BestRatioAfter(Next, Measured, Plain, JustOpened ? 3 : 5);
}
void BM_HydrostaticsWindowDraughtChange(benchmark::State& State) { WindowTypedDraught(State, THullKind::Wigley, false); }
void BM_HydrostaticsWindowDraughtChangeFullBodied(benchmark::State& State) { WindowTypedDraught(State, THullKind::FullBodied, false); }
void BM_HydrostaticsWindowDraughtChangeWigleyShuffled(benchmark::State& State) { WindowTypedDraught(State, THullKind::WigleyShuffled, false); }
void BM_HydrostaticsWindowDraughtChangeFlared(benchmark::State& State) { WindowTypedDraught(State, THullKind::Flared, false); }
void BM_HydrostaticsWindowDraughtChangeFlaredShuffled(benchmark::State& State) { WindowTypedDraught(State, THullKind::FlaredShuffled, false); }
void BM_HydrostaticsWindowDraughtChangeFlaredJittered(benchmark::State& State) { WindowTypedDraught(State, THullKind::FlaredJittered, false); }
void BM_HydrostaticsWindowDraughtChangeBoxBarge(benchmark::State& State) { WindowTypedDraught(State, THullKind::BoxBarge, false); }
void BM_HydrostaticsWindowFirstTypedDraught(benchmark::State& State) { WindowTypedDraught(State, THullKind::Wigley, true); }
void BM_HydrostaticsWindowFirstTypedDraughtFullBodied(benchmark::State& State) { WindowTypedDraught(State, THullKind::FullBodied, true); }
BENCHMARK(BM_HydrostaticsWindowDraughtChange)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowDraughtChangeFullBodied)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowDraughtChangeWigleyShuffled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowDraughtChangeFlared)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowDraughtChangeFlaredShuffled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowDraughtChangeFlaredJittered)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowDraughtChangeBoxBarge)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowFirstTypedDraught)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrostaticsWindowFirstTypedDraughtFullBodied)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

// The hydrostatic table of a hull from its facets: the hull object made for the table and asked 50
// draughts from the keel to the waterline, all timed, against 50 plain passes.
void HullTable50(benchmark::State& State, THullKind Kind) {
    const auto [Mesh, Design] = HullScaled(static_cast<int>(State.range(0)), Kind);
    const std::vector<double> Corners = PlainCorners(Mesh);
    auto Measured = [&] {
        const THullHydrostatics Hull(&Mesh, "Hull");
        double Sum = 0;
        for (int I = 1; I <= 50; ++I) {
            THydrostaticsData R;
            Hull.AtDraught(Design * I / 50, R);
            Sum += R.Volume;
        }
        benchmark::DoNotOptimize(Sum);
    };
    auto Plain = [&] {
        double Sum = 0;
        for (int I = 1; I <= 50; ++I) {
            auto S = PlainPass(Corners, Design * I / 50);
            benchmark::DoNotOptimize(S);
            Sum += S.V;
        }
        benchmark::DoNotOptimize(Sum);
    };
    for (auto _ : State) Measured();
    State.counters["facets"] = Mesh.Count();
    State.counters["x_plain_pass"] = bench::BestRatio(Measured, Plain, 2);
    // A large hull's object sorts its positions on several cores: the clock on the wall tells that.
    State.counters["x_plain_pass_wall"] = bench::BestRatio(Measured, Plain, 2, bench::WallSeconds);
}
void BM_HullHydrostaticTable50(benchmark::State& State) { HullTable50(State, THullKind::Wigley); }
void BM_HullHydrostaticTable50FullBodied(benchmark::State& State) { HullTable50(State, THullKind::FullBodied); }
void BM_HullHydrostaticTable50WigleyShuffled(benchmark::State& State) { HullTable50(State, THullKind::WigleyShuffled); }
void BM_HullHydrostaticTable50Flared(benchmark::State& State) { HullTable50(State, THullKind::Flared); }
void BM_HullHydrostaticTable50FlaredShuffled(benchmark::State& State) { HullTable50(State, THullKind::FlaredShuffled); }
void BM_HullHydrostaticTable50Moonpool(benchmark::State& State) { HullTable50(State, THullKind::Moonpool); }
void BM_HullHydrostaticTable50MoonpoolShuffled(benchmark::State& State) { HullTable50(State, THullKind::MoonpoolShuffled); }
void BM_HullHydrostaticTable50FlaredJittered(benchmark::State& State) { HullTable50(State, THullKind::FlaredJittered); }
void BM_HullHydrostaticTable50BoxBarge(benchmark::State& State) { HullTable50(State, THullKind::BoxBarge); }
BENCHMARK(BM_HullHydrostaticTable50)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50FullBodied)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50WigleyShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50Flared)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50FlaredShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50Moonpool)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50MoonpoolShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50FlaredJittered)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50BoxBarge)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);

#ifdef SARNOVA_TABLE_PROCESS
// The same table as the user's first after the program starts: each round in a fresh process
// (sarnova_table_process), whose memory holds no tables of an earlier hull object, against 50 plain
// passes in the same process after it; the best of three rounds each. "faults" counts the pages the
// table's process had to be given while it made the table.
void HullTable50FreshProcess(benchmark::State& State, THullKind Kind) {
    const std::string Command = std::string("'") + bench::HelperProgram(SARNOVA_TABLE_PROCESS) + "' " + std::to_string(static_cast<int>(Kind)) + " " +
                                std::to_string(State.range(0)) + " 2>/dev/null";
    double Table = HUGE_VAL, Plain = HUGE_VAL;
    long Faults = 0;
    for (auto _ : State) {
        for (int Round = 0; Round < 3; ++Round) {
            double T = HUGE_VAL, P = HUGE_VAL;
            long F = 0;
            std::FILE* Run = popen(Command.c_str(), "r");
            const bool Read = Run && std::fscanf(Run, "%lf %ld %lf", &T, &F, &P) == 3;
            if (!Run || pclose(Run) != 0 || !Read) {
                State.SkipWithError("the table's process failed");
                return;
            }
            if (T < Table) Table = T, Faults = F;
            Plain = std::min(Plain, P);
        }
        State.SetIterationTime(Table);
    }
    State.counters["faults"] = static_cast<double>(Faults);
    State.counters["x_plain_pass"] = Table / Plain;
}
void BM_HullHydrostaticTable50FreshProcess(benchmark::State& State) { HullTable50FreshProcess(State, THullKind::Wigley); }
void BM_HullHydrostaticTable50FreshProcessFlared(benchmark::State& State) { HullTable50FreshProcess(State, THullKind::Flared); }
void BM_HullHydrostaticTable50FreshProcessFlaredShuffled(benchmark::State& State) { HullTable50FreshProcess(State, THullKind::FlaredShuffled); }
BENCHMARK(BM_HullHydrostaticTable50FreshProcess)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50FreshProcessFlared)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullHydrostaticTable50FreshProcessFlaredShuffled)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace

// ---- Thinning the sections a draught measures ----

namespace {

// The chained points of the stations of the Wigley hull of 25,000 facets that a table's draughts cut,
// as a cut gathers them before thinning: every tenth of the draught, 37 stations within a 49th of the
// length about the middle. A station crosses each row of facets at its lower edge and at the diagonal
// of its quadrilateral (from the lower aft corner to the upper fore one); the section runs from the
// waterline at starboard round the keel to the waterline at port.
const std::vector<std::vector<TMVector>>& WigleySectionPoints() {
    static const auto Sections = [] {
        constexpr int NX = 125, NZ = 50;
        auto HalfBreadth = [](double X, double Z) {
            const double U = 2 * X / L, W = (Z - T) / T;
            return B / 2 * (1 - U * U) * (1 - W * W);
        };
        std::vector<std::vector<TMVector>> R;
        for (int I = 5; I <= 50; I += 5) {
            const double Draught = T * I / 50;
            for (int K = 1; K <= 37; ++K) {
                const double X = L / 49 * (K - 19) / 18 + 2e-6;
                const double Column = (X + L / 2) / L * NX;
                const double X0 = -L / 2 + L * std::floor(Column) / NX, X1 = X0 + L / NX, F = Column - std::floor(Column);
                auto Across = [&](double Z0, double Z1, double Along) {
                    const double Z = Z0 + Along * (Z1 - Z0);
                    return TMVector{X, HalfBreadth(X0, Z0) + F * (HalfBreadth(X1, Z1) - HalfBreadth(X0, Z0)), Z};
                };
                // Keel to waterline at starboard.
                std::vector<TMVector> Side;
                for (int J = 0; J < NZ; ++J) {
                    const double Z0 = T * J / NZ, Z1 = T * (J + 1) / NZ;
                    if (Z0 >= Draught) break;
                    Side.push_back(Across(Z0, Z0, 0));
                    const TMVector Diagonal = Across(Z0, Z1, F);
                    if (Diagonal.Z >= Draught) break;
                    Side.push_back(Diagonal);
                }
                Side.push_back({X, HalfBreadth(X0, Draught) + F * (HalfBreadth(X1, Draught) - HalfBreadth(X0, Draught)), Draught});
                std::vector<TMVector> Points(Side.rbegin(), Side.rend());
                for (std::size_t P = 1; P < Side.size(); ++P) Points.push_back({X, -Side[P].Y, Side[P].Z});
                R.push_back(std::move(Points));
            }
        }
        return R;
    }();
    return Sections;
}

// One thinning of each of those sections, as a cut is thinned, the room kept from section to section.
void BM_ThinnedSectionPoints(benchmark::State& State) {
    const auto& Sections = WigleySectionPoints();
    std::vector<int> Kept;
    std::vector<double> Bends;
    std::size_t Points = 0, Thinned = 0;
    for (auto _ : State) {
        Points = Thinned = 0;
        for (const std::vector<TMVector>& P : Sections) {
            ThinnedPoints(P, true, Kept, Bends);
            Points += P.size();
            Thinned += Kept.size();
            benchmark::DoNotOptimize(Kept.data());
        }
    }
    State.counters["sections"] = static_cast<double>(Sections.size());
    State.counters["points"] = static_cast<double>(Points) / static_cast<double>(Sections.size());
    State.counters["kept"] = static_cast<double>(Thinned) / static_cast<double>(Sections.size());
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Sections.size()));
}
BENCHMARK(BM_ThinnedSectionPoints)->Unit(benchmark::kMicrosecond);

}  // namespace
