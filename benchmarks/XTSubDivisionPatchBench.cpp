// The subdivision patch of a six-sided face with bulging sides: one iteration builds the initial
// manifold and refines it Levels times (5 in the subdivision preset), then makes its polygons.
#include <benchmark/benchmark.h>

#include <vector>

#include "curvenet/XTPatchFixtures.h"
#include "curvenet/XTSubDivisionPatch.h"
#include "foundation/Polygon.h"

namespace {

using namespace sarnova;

std::vector<TMVector> Bulging(const TMVector& A, const TMVector& B) {
    const TMVector Out = VectorScale(VectorCross(VectorFromTo(A, B), {0, 0, 1}), 0.2);
    return {A, VectorAdd(VectorLerp(A, B, 1.0 / 3), Out), VectorAdd(VectorLerp(A, B, 2.0 / 3), Out), B};
}

// One timed build: the face's patch refined Levels times and its polygons made; the polygon count,
// and the strips the face started as.
int Subdivide(TFace* Face, int Levels, int& Strips) {
    TXTSubDivisionPatch Patch(Face);
    Patch.Levels = Levels;
    Patch.Generate();
    auto Polygons = Patch.CreatePolygons();
    benchmark::DoNotOptimize(Polygons.get());
    Strips = Patch.Strips();
    return Polygons->Count();
}

void BM_SubdivisionPatchSixSided(benchmark::State& State) {
    const int Levels = static_cast<int>(State.range(0));
    test::TXTPatchFace Face(test::RegularPolygon(6), Bulging);
    int Strips = 0;
    for (auto _ : State)
        if (Subdivide(Face.Face, Levels, Strips) != 6 << (2 * (Levels - 1))) State.SkipWithError("wrong quadrilateral count");
}
BENCHMARK(BM_SubdivisionPatchSixSided)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

// A face eight times longer than wide, its long sides bowed out by a tenth of their length (Bent 1:
// it starts as strips across it) or straight (Bent 0); the same polygons either way.
void BM_SubdivisionPatchLongFace(benchmark::State& State) {
    const bool Bent = State.range(0) != 0;
    const int Levels = static_cast<int>(State.range(1));
    const auto Sides = [Bent](const TMVector& A, const TMVector& B) {
        const double Bow = Bent && VectorDistance(A, B) > 2 ? 0.1 * VectorDistance(A, B) : 0;
        const TMVector Out{0, (A.Y > 0.5 ? 1 : -1) * Bow, 0};
        return std::vector<TMVector>{A, VectorAdd(VectorLerp(A, B, 1.0 / 3), Out), VectorAdd(VectorLerp(A, B, 2.0 / 3), Out), B};
    };
    test::TXTPatchFace Face({{0, 0, 0}, {8, 0, 0}, {8, 1, 0}, {0, 1, 0}}, Sides);
    int Strips = 0;
    for (auto _ : State) {
        if (Subdivide(Face.Face, Levels, Strips) != 1 << (2 * Levels)) State.SkipWithError("wrong quadrilateral count");
        if ((Strips > 1) != Bent) State.SkipWithError("unexpected start");
    }
}
BENCHMARK(BM_SubdivisionPatchLongFace)->ArgsProduct({{0, 1}, {5, 8}})->Unit(benchmark::kMillisecond);

}  // namespace
