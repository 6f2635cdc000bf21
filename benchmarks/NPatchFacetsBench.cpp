// Storing the facets of N-sided patches: a network's faces each give a facet list of four sector grids
// of 21 x 21 points (the default density), two triangles a cell, the grids sharing their edge rows, as
// the Gregory and least-squares schemes add them. Only the storing is measured: the grid points are
// made once, and every pass makes the lists of all faces afresh after dropping the last pass's, as a
// surface built from scratch does. The argument is the number of faces (1521: a 40 x 40 network).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Polygon.h"

using namespace sarnova;

namespace {

constexpr int Density = 20;
constexpr int Sectors = 4;

// Sector K's grid of (m + 1)^2 points of face F, point (i, j) at i + j (m + 1): a gently curved quarter
// of a unit square whose edge rows are the very bits of its neighbours'.
std::vector<TMVector> SectorGrid(int F, int K) {
    const std::size_t Side = Density + 1;
    std::vector<TMVector> Grid(Side * Side);
    for (std::size_t j = 0; j < Side; ++j)
        for (std::size_t i = 0; i < Side; ++i) {
            const double A = static_cast<double>(i) / Density, B = static_cast<double>(j) / Density;
            // Sector K spans from the centre to corner K; its edges are shared with sectors K - 1, K + 1.
            const double C = std::cos(K * 1.5707963267948966), S = std::sin(K * 1.5707963267948966);
            const double X = 0.5 * (A * C - B * S), Y = 0.5 * (A * S + B * C);
            Grid[i + j * Side] = {F + X, Y, 0.1 * std::sin(F + X) * Y * Y};
        }
    return Grid;
}

// The corners of a sector grid's triangles as the patches give them: last cell first, two a cell.
std::vector<std::uint32_t> GridCorners() {
    const std::uint32_t Side = Density + 1;
    std::vector<std::uint32_t> Corners;
    for (std::uint32_t i = Side - 1; i-- > 0;)
        for (std::uint32_t j = Side - 1; j-- > 0;) {
            const std::uint32_t At = i + j * Side;
            Corners.insert(Corners.end(), {At + Side, At + 1, At + 1 + Side, At, At + 1, At + Side});
        }
    return Corners;
}

void BM_StoreSectorGridFacets(benchmark::State& State) {
    const int Faces = static_cast<int>(State.range(0));
    // A few distinct faces stand for all: the grids' bits differ, their storing does not.
    std::vector<std::vector<TMVector>> Grids;
    for (int F = 0; F < 8; ++F)
        for (int K = 0; K < Sectors; ++K) Grids.push_back(SectorGrid(F, K));
    std::vector<std::unique_ptr<TPolygonList>> Lists;
    const std::vector<std::uint32_t> Corners = GridCorners();
    for (auto _ : State) {
        Lists.clear();
        for (int F = 0; F < Faces; ++F) {
            auto L = std::make_unique<TPolygonList>();
            const bool Expected = L->ExpectFacets(2 * Density * Density * Sectors);
            for (int K = 0; K < Sectors; ++K) {
                const std::vector<TMVector>& Grid = Grids[static_cast<std::size_t>((F % 8) * Sectors + K)];
                L->AddFreshTriangles(Grid.data(), Grid.size(), Corners.data(), Corners.size() / 3);
            }
            if (Expected) L->FitFacets();
            Lists.push_back(std::move(L));
        }
    }
    State.counters["facets"] = static_cast<double>(Faces) * 2 * Density * Density * Sectors;
    State.counters["s_per_facet"] = benchmark::Counter(static_cast<double>(Faces) * 2 * Density * Density * Sectors,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    State.counters["vertices"] = Lists.empty() ? 0 : Lists.front()->VertexCount();
}
BENCHMARK(BM_StoreSectorGridFacets)->Arg(81)->Arg(1521)->Unit(benchmark::kMillisecond);

}  // namespace
