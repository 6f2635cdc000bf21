// What the benchmarks that work on documents need of the program's start, and the plain pass that
// stands beside the facet-mesh actions as their reference.
#pragma once
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "document/GeometryList.h"
#include "document/Settings.h"
#include "foundation/LargeBlocks.h"
#include "foundation/Polygon.h"
#include "foundation/TextUtils.h"
#include "foundation/VkMaths.h"
#include "startup/RegisterClasses.h"

namespace sarnova::bench {

// The heap set up as the program sets it up first thing, for every benchmark of the binary.
inline const bool HeapAsInTheProgram = (KeepFreedHeapMemory(), true);

// The program's folders, its settings and every entity class, once.
inline void PrepareProgram() {
    static const bool Done = [] {
        InitializeProgramFolders("");
        InitializeSettings();
        RegisterGeometryClasses();
        return true;
    }();
    (void)Done;
}

// The cheapest look at every facet of a mesh: its corners read and placed against one plane. Gives
// the facets the plane cuts.
inline int PlainPlanePass(const TPolygonList& Mesh, const TMPlane& Plane) {
    int Straddling = 0;
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F = Mesh.Polygon(I);
        int Below = 0;
        for (int K = 0; K < F.CornerCount(); ++K)
            Below += VectorDot(Plane.Normal, F.Corner(K)->Vector()) < Plane.Distance;
        Straddling += Below > 0 && Below < F.CornerCount();
    }
    return Straddling;
}

inline std::size_t HeapInUse() {
    const struct mallinfo2 M = mallinfo2();
    return M.uordblks + M.hblkhd;
}

// What File > Open of one file costs, against a plain reader of it.
struct TOpenFigures {
    double OpenSeconds = 0, PlainSeconds = 0;  // best of alternating rounds of each
    double Heap = 0;                           // bytes the opened document keeps
};

// Opens Path as File > Open does (TGeometryList::LoadFromFile) in State's loop, then in alternating
// rounds with Plain, then once more for the heap it keeps; the document is closed untimed.
template <class TPlain>
TOpenFigures TimeDocumentOpen(benchmark::State& State, const std::string& Path, TPlain Plain) {
    PrepareProgram();
    std::unique_ptr<TGeometryList> Doc;
    const auto Open = [&] {
        Doc = std::make_unique<TGeometryList>();
        Doc->LoadFromFile(Path);
        benchmark::DoNotOptimize(Doc->Count());
    };
    for (auto _ : State) {
        Open();
        State.PauseTiming();
        Doc.reset();
        State.ResumeTiming();
    }
    TOpenFigures Figures;
    Figures.OpenSeconds = Figures.PlainSeconds = 1e30;
    for (int Round = 0; Round < 5; ++Round) {
        Doc.reset();
        double Start = ThreadSeconds();
        Open();
        Figures.OpenSeconds = std::min(Figures.OpenSeconds, ThreadSeconds() - Start);
        Start = ThreadSeconds();
        Plain();
        Figures.PlainSeconds = std::min(Figures.PlainSeconds, ThreadSeconds() - Start);
    }
    Doc.reset();
    const std::size_t Before = HeapInUse();
    Open();
    Figures.Heap = static_cast<double>(HeapInUse() - Before);
    return Figures;
}

}  // namespace sarnova::bench
