// Undo and redo of deleting entities of a large document, as the user meets them: a document (the
// program's document with its undo manager) of 10,000, 40,000 and 160,000 ten-point polylines (x1,
// x4, x16), Delete All (or every other entity deleted) done as one step, then Edit > Undo and Redo.
// Counter x_plain_copy: the steps over a plain copy of the deleted polylines' points into fresh
// arrays (the least that bringing them back does), the best of alternating rounds in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "document/GPline.h"
#include "document/GeoFace.h"
#include "foundation/Polyline.h"

namespace sarnova::bench {
namespace {

constexpr int PointsPerPolyline = 10;

// A document of Count polylines with every Every-th deleted, as one undo step.
std::unique_ptr<TGeometryInterface> DeletedDocument(int Count, int Every) {
    PrepareProgram();
    auto Doc = std::make_unique<TGeometryInterface>();
    Doc->GetUndoManager().SetEnabled(false);
    Doc->BeginUpdate(0);
    for (int I = 0; I < Count; ++I) {
        auto Entity = std::make_unique<TGeoPline>();
        for (int P = 0; P < PointsPerPolyline; ++P) Entity->Polyline().AddPoint(I, P, 0.5 * (I % 7));
        Entity->SetName("Polyline" + std::to_string(I + 1));
        Doc->Add(std::move(Entity));
    }
    Doc->EndUpdate();
    Doc->GetUndoManager().SetEnabled(true);
    Doc->BeginUpdate(0);
    for (int I = 0; I < Count; I += Every) Doc->Items(I).SetSelected(true);
    Doc->EndUpdate();
    Doc->DeleteSelected();
    return Doc;
}

// The points of Count / Every polylines copied into fresh arrays.
void PlainCopy(int Count, int Every) {
    std::vector<std::vector<TMVector>> Lines;
    Lines.reserve(static_cast<std::size_t>(Count / Every + 1));
    for (int I = 0; I < Count; I += Every) {
        std::vector<TMVector>& Points = Lines.emplace_back();
        Points.reserve(PointsPerPolyline);
        for (int P = 0; P < PointsPerPolyline; ++P) Points.push_back({double(I), double(P), 0.5 * (I % 7)});
    }
    benchmark::DoNotOptimize(Lines.data());
}

// Times Steps on a fresh DeletedDocument per iteration; the document must then hold Left(Count)
// entities.
template <class FSteps, class FLeft>
void TimeSteps(benchmark::State& State, int Every, FSteps Steps, FLeft Left) {
    const int Count = 10000 * static_cast<int>(State.range(0));
    std::unique_ptr<TGeometryInterface> Doc;
    const auto Setup = [&] {
        Doc.reset();
        Doc = DeletedDocument(Count, Every);
    };
    for (auto _ : State) {
        State.PauseTiming();
        Setup();
        State.ResumeTiming();
        Steps(*Doc);
        State.PauseTiming();
        if (Doc->Count() != Left(Count)) State.SkipWithError("the steps left the wrong entities");
        State.ResumeTiming();
    }
    State.counters["x_plain_copy"] = BestRatioAfter(Setup, [&] { Steps(*Doc); }, [&] { PlainCopy(Count, Every); }, 3);
    State.counters["polylines"] = Count;
}

void UndoAndRedo(TGeometryInterface& Doc) {
    Doc.Undo();
    Doc.Redo();
}

void GrowingDocuments(benchmark::internal::Benchmark* B) {
    B->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
}

// The undo alone, the figure the user waits for.
void BM_UndoDeleteAll(benchmark::State& State) {
    TimeSteps(State, 1, [](TGeometryInterface& Doc) { Doc.Undo(); }, [](int Count) { return Count; });
}
BENCHMARK(BM_UndoDeleteAll)->Apply(GrowingDocuments);

void BM_UndoRedoDeleteAll(benchmark::State& State) {
    TimeSteps(State, 1, UndoAndRedo, [](int) { return 0; });
}
BENCHMARK(BM_UndoRedoDeleteAll)->Apply(GrowingDocuments);

// Every other polyline deleted: each goes back to its own place in the list, and redo takes it from
// there.
void BM_UndoRedoDeleteEveryOther(benchmark::State& State) {
    TimeSteps(State, 2, UndoAndRedo, [](int Count) { return Count / 2; });
}
BENCHMARK(BM_UndoRedoDeleteEveryOther)->Apply(GrowingDocuments);

}  // namespace
}  // namespace sarnova::bench
