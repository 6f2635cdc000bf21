// The hulls of the hydrostatics benchmarks, and the plain reference that stands beside every
// figure a hull's facets give: each triangle clipped by the waterplane on the stack and summed in
// one pass over the corners.
#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/Polygon.h"
#include "naval/HullMeshes.h"

namespace sarnova::bench {

// The hulls of the benchmarks: the Wigley hull (100 x 10 x 6.25) with its facets in order, a
// full-bodied ship with a parallel middle body and a deck, its facets shuffled, the Wigley hull with
// its facets shuffled and each begun at a corner of its own, and a hull whose topsides flare out
// forward (120 x 20 x 12, design draught 7), in station order and shuffled; and the full-bodied ship
// in the order its facets are made, station by station; and a raked barge with a moonpool through it
// (90 x 30 x 8, tall wall facets in coarse rows, a bottom of little deadrise), in the order its
// facets are made and shuffled; and the flared hull with every corner moved along x by up to a
// millimetre, as a hull drawn elsewhere or read from another program has its corners at as many x
// as it has corners rather than on a few stations.
enum class THullKind { Wigley, FullBodied, WigleyShuffled, Flared, FlaredShuffled, FullBodiedOrdered, Moonpool, MoonpoolShuffled, FlaredJittered, BoxBarge };

// A hull of about 25,000 x Scale facets (Scale 1, 4 or 16) and its design draught.
struct THullCase {
    const TPolygonList& Mesh;
    double Draught;
};
inline THullCase HullScaled(int Scale, THullKind Kind) {
    static std::map<std::pair<int, THullKind>, std::unique_ptr<TPolygonList>> Made;
    auto& Slot = Made[{Scale, Kind}];
    const int Twice = (Scale >= 4 ? 2 : 1) * (Scale >= 16 ? 2 : 1);
    constexpr double FullDraught = 8, WigleyDraught = 6.25, FlaredDraught = 7, BargeDraught = 4;
    const bool Shuffled = Kind == THullKind::WigleyShuffled || Kind == THullKind::FlaredShuffled || Kind == THullKind::MoonpoolShuffled;
    const bool Barge = Kind == THullKind::Moonpool || Kind == THullKind::MoonpoolShuffled || Kind == THullKind::BoxBarge;
    if (!Slot) {
        switch (Kind) {
            case THullKind::FullBodied:
            case THullKind::FullBodiedOrdered:
                Slot = FullBodiedHull(120, 18, FullDraught, 10, 100 * Twice, 60 * Twice, 7, Kind == THullKind::FullBodied);
                break;
            case THullKind::Flared:
            case THullKind::FlaredShuffled:
                Slot = FlaredHull(80 * Twice, 82 * Twice, Shuffled ? 2 : 0, 5);
                break;
            case THullKind::FlaredJittered:
                Slot = std::make_unique<TPolygonList>();
                for (const auto& C : JitteredFlaredHullTriangles(80 * Twice, 82 * Twice, 1e-3, 7)) Slot->Add(TriangleFromVectors(C[0], C[1], C[2]));
                break;
            case THullKind::Moonpool:
            case THullKind::MoonpoolShuffled:
                Slot = MoonpoolBarge(90 * Twice, 30 * Twice, 10 * Twice);
                if (Shuffled) Slot = ShuffledFacets(*Slot, 5);
                break;
            case THullKind::BoxBarge:
                // 80 by 16 by 6 between three stations, its sides long facets: about 25,000 x Scale.
                Slot = ExtrudedPrism({{-8, 0}, {8, 0}, {8, 6}, {-8, 6}}, 80, 2, 1050 * Scale);
                break;
            default:
                Slot = WigleyHull(100, 10, WigleyDraught, 125 * Twice, 50 * Twice);
                if (Shuffled) Slot = ShuffledFacets(*Slot, 5);
        }
    }
    const bool Flared = Kind == THullKind::Flared || Kind == THullKind::FlaredShuffled || Kind == THullKind::FlaredJittered;
    const bool Full = Kind == THullKind::FullBodied || Kind == THullKind::FullBodiedOrdered;
    const double Draught = Barge ? BargeDraught : Full ? FullDraught : Flared ? FlaredDraught : WigleyDraught;
    return {*Slot, Draught};
}
inline THullCase HullScaled(int Scale, bool Full) { return HullScaled(Scale, Full ? THullKind::FullBodied : THullKind::Wigley); }

// The facets as plain corner coordinates, nine doubles a triangle.
inline std::vector<double> PlainCorners(const TPolygonList& Mesh) {
    std::vector<double> C;
    C.reserve(9 * static_cast<std::size_t>(Mesh.Count()));
    for (int I = 0; I < Mesh.Count(); ++I)
        for (int K = 0; K < 3; ++K) {
            const auto& P = PolygonCornerOrOrigin(Mesh.Polygon(I), K);
            C.insert(C.end(), {P.X, P.Y, P.Z});
        }
    return C;
}

struct TPlainSums {
    double V = 0, Vx = 0, Vy = 0, Vz = 0, Aw = 0, Mx = 0, My = 0, Ixx = 0, Iyy = 0;
};

// One triangle's prism below the waterplane z = D: volume, moments, plan area, second moments.
inline void AddPlainTriangle(const double* A, const double* B, const double* C, double D, TPlainSums& S) {
    const double Az = -((B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0])) / 2;
    const double Cx = (A[0] + B[0] + C[0]) / 3, Cy = (A[1] + B[1] + C[1]) / 3, H = D - (A[2] + B[2] + C[2]) / 3;
    S.V += Az * H;
    S.Vx += Az * H * Cx;
    S.Vy += Az * H * Cy;
    S.Vz += Az * H * H / 2;
    S.Aw += Az;
    S.Mx += Az * Cx;
    S.My += Az * Cy;
    S.Ixx += Az * (A[0] * A[0] + B[0] * B[0] + C[0] * C[0] + A[0] * B[0] + B[0] * C[0] + C[0] * A[0]) / 6;
    S.Iyy += Az * (A[1] * A[1] + B[1] * B[1] + C[1] * C[1] + A[1] * B[1] + B[1] * C[1] + C[1] * A[1]) / 6;
}

// The plain single pass: every triangle clipped by the waterplane z = D on the stack (the part
// below, fanned into triangles) and summed. Callers keep the whole record (benchmark::DoNotOptimize),
// so that no sum is left out.
inline TPlainSums PlainPass(const std::vector<double>& Corners, double D) {
    TPlainSums S;
    for (std::size_t I = 0; I + 9 <= Corners.size(); I += 9) {
        const double* P[3] = {&Corners[I], &Corners[I + 3], &Corners[I + 6]};
        double Out[4][3];
        int N = 0;
        for (int K = 0; K < 3; ++K) {
            const double* A = P[K];
            const double* Bk = P[(K + 1) % 3];
            const bool InA = A[2] <= D, InB = Bk[2] <= D;
            if (InA) {
                Out[N][0] = A[0], Out[N][1] = A[1], Out[N][2] = A[2];
                ++N;
            }
            if (InA != InB) {
                const double T = (D - A[2]) / (Bk[2] - A[2]);
                for (int J = 0; J < 3; ++J) Out[N][J] = A[J] + T * (Bk[J] - A[J]);
                ++N;
            }
        }
        for (int K = 1; K + 1 < N; ++K) AddPlainTriangle(Out[0], Out[K], Out[K + 1], D, S);
    }
    return S;
}

}  // namespace sarnova::bench
