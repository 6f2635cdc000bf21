// Contours of a large mesh at many levels, as the user meets them: a document holds its contour set
// (200 planes across x, y and z) and a facet-mesh entity; the user switches the mesh's contours on and
// the view asks the overlay for its lines (TGeometryContours: the mesh's display facets, triangulated,
// cut at every plane and chained). The mesh is an egg box over the unit square, whose cuts fall apart
// into many small loops (the hard case for chaining), from a grid of 200 x 200, 400 x 400 and 800 x 800
// cells (x1, x4, x16: 80,000 to 1,280,000 triangles).
// Counters: x_plain_pass, the overlay's rebuild over a plain pass that reads every facet and places
// its corners against one plane (BenchProgram.h), from alternating rounds in the same run; lines, the
// contour lines the user sees.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "document/GeoFace.h"
#include "document/GeometryList.h"
#include "document/GeometryRepresentation.h"
#include "entities/GGonList.h"
#include "foundation/Contours.h"
#include "foundation/PolyList.h"

using namespace sarnova;

namespace {

std::unique_ptr<TPolygonList> EggBox(int N) {
    auto M = std::make_unique<TPolygonList>();
    auto Node = [N](int I, int J) {
        const double X = double(I) / N, Y = double(J) / N;
        return TMVector{X, Y, std::sin(60 * X) * std::sin(60 * Y) + 0.3 * X};
    };
    for (int I = 0; I < N; ++I)
        for (int J = 0; J < N; ++J) {
            M->Add(TriangleFromVectors(Node(I, J), Node(I + 1, J), Node(I + 1, J + 1)));
            M->Add(TriangleFromVectors(Node(I, J), Node(I + 1, J + 1), Node(I, J + 1)));
        }
    return M;
}

void BM_ContoursOfAMeshEntity(benchmark::State& State) {
    bench::PrepareProgram();
    // The document's contour set, which its contours entity holds.
    TGeometryInterface Doc;
    TContours& Planes = *Doc.GetContours();
    Planes.AddContourRange(0, 49, 0.01, 0.99);
    Planes.AddContourRange(1, 49, 0.01, 0.99);
    Planes.AddContourRange(2, 99, -0.95, 1.25);
    auto Entity = std::make_unique<TGeoPGonlist>();
    Entity->Facets().Assign(*EggBox(200 * static_cast<int>(std::lround(std::sqrt(double(State.range(0)))))));
    TGeoPGonlist& Mesh = *static_cast<TGeoPGonlist*>(Doc.Add(std::move(Entity)));
    Mesh.SetDrawContours(true);
    TGeometryContours& Overlay = Mesh.Contours();
    const auto Show = [&] {
        Overlay.Invalidate();
        Overlay.Update();
        benchmark::DoNotOptimize(Overlay.GetPolylines());
    };
    for (auto _ : State) Show();
    const TPolylineList* Lines = Overlay.GetPolylines();
    State.counters["facets"] = Mesh.Facets().Count();
    State.counters["lines"] = Lines ? Lines->Count() : 0;
    State.counters["x_plain_pass"] = bench::BestRatio(Show, [&] {
        benchmark::DoNotOptimize(bench::PlainPlanePass(Mesh.Facets(), {{0, 0, 1}, 0.1234}));
    }, 3);
}
BENCHMARK(BM_ContoursOfAMeshEntity)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
