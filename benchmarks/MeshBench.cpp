// The facet-mesh commands on meshes the size a faired hull gives at a fine display setting, as the
// user meets them: a document holds spheres as facet-mesh entities of about 50,000, 200,000 and
// 800,000 triangles each (x1, x4, x16), and the user gives the command.
//   BM_SliceMeshEntity        Slice by a general plane: the mesh clipped on both sides, the two halves
//                             added as entities in its place (TGeoPGonlist::Slice).
//   BM_IntersectMeshEntities  two overlapping meshes selected, Intersect: their intersection lines
//                             added as an entity (TGeoPGonlist::IntersectSelected).
//   BM_MoveMeshEntity         MOVE of the selected mesh in the document with its undo step
//                             (TGeometryInterface::TransformSelected).
//   BM_UnindexedPlaneCuts     100 stations x = const cut from a facet hull of about 26,000, 104,000 and
//                             421,000 triangles, their facets in order along the hull or shuffled
//                             (second argument 1), with no index kept between them
//                             (IntersectPlaneWithPolygons with the facet list, as a plane-intersection
//                             entity cuts it): x_plain_cut over 100 plain cuts that read every facet,
//                             place its corners against the plane and cut those across it into
//                             segments, without chaining them.
// Counters: x_plain_pass (slice, intersect) over a plain pass that reads every facet of the meshes and
// places its corners against one plane (BenchProgram.h), x_plain_copy (move) over a plain copy of every
// corner moved into an array, each from alternating rounds in the same run. BM_PolygonListMemory: the
// heap a facet list takes per triangle.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "document/GeoFace.h"
#include "document/GeometryList.h"
#include "entities/GGonList.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/PolygonIntersect.h"
#include "foundation/Polyline.h"
#include "foundation/SlotPool.h"
#include "naval/HullMeshes.h"

using namespace sarnova;

namespace {

// A triangulated sphere of 2 x Slices x (Stacks - 1) triangles.
std::unique_ptr<TPolygonList> Sphere(const TMVector& Centre, double R, int Slices, int Stacks) {
    auto Mesh = std::make_unique<TPolygonList>();
    auto P = [&](int I, int J) {
        const double Theta = 2 * std::numbers::pi * I / Slices, Phi = std::numbers::pi * J / Stacks;
        return VectorAdd(Centre, {R * std::sin(Phi) * std::cos(Theta), R * std::sin(Phi) * std::sin(Theta),
                                  -R * std::cos(Phi)});
    };
    for (int J = 0; J < Stacks; ++J)
        for (int I = 0; I < Slices; ++I) {
            if (J > 0) Mesh->Add(TriangleFromVectors(P(I, J), P(I + 1, J), P(I + 1, J + 1)));
            if (J < Stacks - 1) Mesh->Add(TriangleFromVectors(P(I, J), P(I + 1, J + 1), P(I, J + 1)));
        }
    return Mesh;
}

// Slices x Slices / 2 of the sphere for the size x1, x4 or x16 of the benchmark's argument.
int SlicesFor(const benchmark::State& State) { return 224 * static_cast<int>(std::lround(std::sqrt(double(State.range(0))))); }

// A mesh entity of Facets added to Doc.
TGeoPGonlist& AddMesh(TGeometryList& Doc, const TPolygonList& Facets) {
    auto Entity = std::make_unique<TGeoPGonlist>();
    Entity->Facets().Assign(Facets);
    return *static_cast<TGeoPGonlist*>(Doc.Add(std::move(Entity)));
}

void BM_SliceMeshEntity(benchmark::State& State) {
    bench::PrepareProgram();
    const int Slices = SlicesFor(State);
    const auto Facets = Sphere({0, 0, 0}, 10, Slices, Slices / 2);
    // A general plane, so every facet goes through the side tests.
    const TMPlane Plane{VectorNormalise({0.1, 0.2, 1}), 1.234};
    TGeometryList Doc;
    TGeoPGonlist* Mesh = nullptr;
    const auto Setup = [&] {
        Doc.Clear();
        Mesh = &AddMesh(Doc, *Facets);
    };
    const auto Slice = [&] { Mesh->Slice(Plane); };
    for (auto _ : State) {
        State.PauseTiming();
        Setup();
        State.ResumeTiming();
        Slice();
    }
    State.counters["facets"] = Facets->Count();
    State.counters["x_plain_pass"] = bench::BestRatioAfter(Setup, Slice, [&] {
        benchmark::DoNotOptimize(bench::PlainPlanePass(*Facets, Plane));
    }, 3);
}
BENCHMARK(BM_SliceMeshEntity)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_UnindexedPlaneCuts(benchmark::State& State) {
    bench::PrepareProgram();
    const int Twice = State.range(0) >= 16 ? 4 : State.range(0) >= 4 ? 2 : 1;
    // The second argument 1: the facets shuffled, as in a file another program wrote.
    const auto Hull = FlaredHull(80 * Twice, 82 * Twice + (Twice == 4 ? 2 : 0), State.range(1) ? 2 : 0);
    constexpr int Cuts = 100;
    auto StationX = [](int I) { return 1.0 + 118.0 * (I + 0.5) / Cuts; };
    const auto Measured = [&] {
        int Lines = 0;
        for (int I = 0; I < Cuts; ++I) {
            const auto Cut = IntersectPlaneWithPolygons(TMPlane{{1, 0, 0}, StationX(I)}, *Hull);
            Lines += Cut ? Cut->Count() : 0;
        }
        benchmark::DoNotOptimize(Lines);
    };
    // Each facet's corners placed against the plane, and the facets across it cut.
    const auto Plain = [&] {
        std::vector<TMSegment> Segments;
        for (int I = 0; I < Cuts; ++I) {
            const double X = StationX(I);
            Segments.clear();
            for (int F = 0; F < Hull->Count(); ++F) {
                const TFacetRef Facet = Hull->Polygon(F);
                TMVector P[3];
                double D[3];
                for (int K = 0; K < 3; ++K) {
                    P[K] = Facet.StoredCorner(K).Vector();
                    D[K] = P[K].X - X;
                }
                TMVector Ends[2];
                int Found = 0;
                for (int K = 0; K < 3 && Found < 2; ++K) {
                    const int J = (K + 1) % 3;
                    if ((D[K] < 0) != (D[J] < 0)) Ends[Found++] = VectorLerp(P[K], P[J], D[K] / (D[K] - D[J]));
                }
                if (Found == 2) Segments.push_back({Ends[0], Ends[1]});
            }
            benchmark::DoNotOptimize(Segments.data());
        }
    };
    for (auto _ : State) Measured();
    State.counters["facets"] = Hull->Count();
    State.counters["x_plain_cut"] = bench::BestRatio(Measured, Plain, 3);
}
BENCHMARK(BM_UnindexedPlaneCuts)->ArgNames({"scale", "shuffled"})->ArgsProduct({{1, 4, 16}, {0, 1}})->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_IntersectMeshEntities(benchmark::State& State) {
    bench::PrepareProgram();
    const int Slices = SlicesFor(State);
    TGeometryList Doc;
    TGeoPGonlist& A = AddMesh(Doc, *Sphere({0, 0, 0}, 10, Slices, Slices / 2));
    TGeoPGonlist& B = AddMesh(Doc, *Sphere({6, 1, 0.5}, 8, Slices, Slices / 2));
    // The lines of the last command taken out again, the two meshes selected.
    const auto Setup = [&] {
        while (Doc.Count() > 2) Doc.DeleteGeometry(&Doc.Items(Doc.Count() - 1));
        Doc.ClearSelection();
        A.SetSelected(true);
        B.SetSelected(true);
    };
    const auto Intersect = [&] { TGeoPGonlist::IntersectSelected(Doc); };
    for (auto _ : State) {
        State.PauseTiming();
        Setup();
        State.ResumeTiming();
        Intersect();
    }
    State.counters["facets"] = A.Facets().Count() + B.Facets().Count();
    State.counters["entities_after"] = Doc.Count();
    const TMPlane Plane{{1, 0, 0}, 0.1234};
    State.counters["x_plain_pass"] = bench::BestRatioAfter(Setup, Intersect, [&] {
        benchmark::DoNotOptimize(bench::PlainPlanePass(A.Facets(), Plane) + bench::PlainPlanePass(B.Facets(), Plane));
    }, 3);
}
BENCHMARK(BM_IntersectMeshEntities)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MoveMeshEntity(benchmark::State& State) {
    bench::PrepareProgram();
    const int Slices = SlicesFor(State);
    TGeometryInterface Doc;
    TGeoPGonlist& Mesh = AddMesh(Doc, *Sphere({0, 0, 0}, 10, Slices, Slices / 2));
    Mesh.SetSelected(true);
    const TMMatrix M = MatrixTranslation(1, 2, 3);
    const auto Move = [&] { Doc.TransformSelected(M, false); };
    // The steps of earlier rounds let go, untimed: each holds what undoing it needs.
    const auto Forget = [&] { Doc.GetUndoManager().Clear(); };
    for (auto _ : State) {
        State.PauseTiming();
        Forget();
        State.ResumeTiming();
        Move();
    }
    std::vector<TMVector> Moved;
    State.counters["facets"] = Mesh.Facets().Count();
    State.counters["x_plain_copy"] = bench::BestRatioAfter(Forget, Move, [&] {
        const TPolygonList& F = Mesh.Facets();
        Moved.clear();
        Moved.reserve(3 * static_cast<std::size_t>(F.Count()));
        for (int I = 0; I < F.Count(); ++I) {
            const TFacetRef P = F.Polygon(I);
            for (int K = 0; K < P.CornerCount(); ++K) Moved.push_back(MatrixTransformPoint(M, P.Corner(K)->Vector()));
        }
        benchmark::DoNotOptimize(Moved.data());
    }, 3);
}
BENCHMARK(BM_MoveMeshEntity)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Heap per triangle of a facet list of about Range(0) triangles, against the raw bytes of the
// same mesh: its corner coordinates (3 x 24 bytes a triangle, the measure of a list whose facets
// share no corners) and an indexed mesh (each vertex once, three 4-byte indices a triangle).
void BM_PolygonListMemory(benchmark::State& State) {
    const int Slices = static_cast<int>(std::lround(std::sqrt(State.range(0))));
    std::size_t Heap = 0;
    int Facets = 0;
    for (auto _ : State) {
        // Pooled objects count by the slots they take, not by the blocks the pools hold: a slot freed
        // by an earlier run is used again without touching the heap.
        const struct mallinfo2 Before = mallinfo2();
        const TSlotPoolBytes PoolBefore = SlotPoolBytes();
        auto Mesh = Sphere({0, 0, 0}, 10, Slices, Slices / 2);
        const struct mallinfo2 After = mallinfo2();
        const TSlotPoolBytes PoolAfter = SlotPoolBytes();
        Heap = (After.uordblks + After.hblkhd) - (Before.uordblks + Before.hblkhd) -
               (PoolAfter.Reserved - PoolBefore.Reserved) + (PoolAfter.InUse - PoolBefore.InUse);
        Facets = Mesh->Count();
    }
    const double Vertices = static_cast<double>(Slices) * (Slices / 2 - 1) + 2;
    const double PerFacet = static_cast<double>(Heap) / Facets;
    State.counters["facets"] = Facets;
    State.counters["bytes_per_facet"] = PerFacet;
    State.counters["x_corners"] = PerFacet / (3 * 3 * sizeof(double));
    State.counters["x_indexed"] = Heap / (Vertices * 3 * sizeof(double) + Facets * 3 * sizeof(std::int32_t));
    State.SetComplexityN(Facets);
}
BENCHMARK(BM_PolygonListMemory)->Arg(31250)->Arg(125000)->Arg(500000)->Arg(2000000)->Iterations(1)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
