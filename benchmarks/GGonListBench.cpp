// Selecting every facet of an edited facet-mesh entity of about 50,000, 200,000 and 800,000 triangles
// (x1, x4, x16), as the user does on a whole imported hull: the selection builds the shared points, one
// per place where corners meet. Counter x_plain_pass: the selection over a plain pass that reads every
// facet and places its corners against one plane (BenchProgram.h), from alternating rounds in the same
// run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "document/GeometryList.h"
#include "entities/GGonList.h"
#include "foundation/TextUtils.h"
#include "foundation/GeomFacet.h"

using namespace sarnova;

namespace {

// A curved sheet of 2 x N x N triangles, the corners of neighbouring facets at the same places.
std::unique_ptr<TGeoPGonlist> Sheet(int N) {
    auto Entity = std::make_unique<TGeoPGonlist>();
    const auto P = [N](int I, int J) {
        const double U = double(I) / N, V = double(J) / N;
        return TMVector{40 * U, 8 * std::sin(3 * V), 8 * std::cos(3 * V) + 0.1 * U * V};
    };
    for (int I = 0; I < N; ++I)
        for (int J = 0; J < N; ++J) {
            Entity->Facets().Add(TriangleFromVectors(P(I, J), P(I + 1, J), P(I + 1, J + 1)));
            Entity->Facets().Add(TriangleFromVectors(P(I, J), P(I + 1, J + 1), P(I, J + 1)));
        }
    return Entity;
}

void BM_SelectAllFacets(benchmark::State& State) {
    bench::PrepareProgram();
    TGeometryList Doc;
    auto* List = static_cast<TGeoPGonlist*>(Doc.Add(Sheet(158 * static_cast<int>(std::lround(std::sqrt(double(State.range(0))))))));
    Doc.SetEditedGeometry(List);
    const auto Select = [&] {
        List->SelectAllPoints();
        benchmark::DoNotOptimize(List->SharedPoints().Count());
    };
    for (auto _ : State) Select();
    State.counters["x_plain_pass"] = bench::BestRatio(Select, [&] {
        benchmark::DoNotOptimize(bench::PlainPlanePass(List->Facets(), {{1, 0, 0}, 0.1234}));
    }, 3);
    State.counters["facets"] = List->Facets().Count();
    State.counters["shared"] = List->SharedPoints().Count();
    Doc.SetEditedGeometry(nullptr);
}
BENCHMARK(BM_SelectAllFacets)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
