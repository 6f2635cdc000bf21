// Facet meshes of simple hulls whose hydrostatics are known in closed form, for the hydrostatics
// tests and benchmarks.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "foundation/Polygon.h"
#include "surfaces/BSurface.h"

namespace sarnova {

// A facet through the corners (3 or 4), turned so that its normal points along Outward.
inline std::unique_ptr<TPolygon> FacetFacing(std::vector<TMVector> C, const TMVector& Outward) {
    auto F = C.size() == 4 ? QuadFromVectors(C[0], C[1], C[2], C[3]) : TriangleFromVectors(C[0], C[1], C[2]);
    if (VectorDot(PolygonNormal(*F), Outward) < 0) FlipPolygon(*F);
    return F;
}

// The faces of the box X0..X1, Y0..Y1, Z0..Z1 with outward normals: bottom, the two sides (a side at
// y = 0 is left out when OpenAtCentre), the two ends, and the lid when Lid.
inline std::unique_ptr<TPolygonList> BoxMesh(double X0, double X1, double Y0, double Y1, double Z0, double Z1,
                                             bool Lid = false, bool OpenAtCentre = false) {
    auto M = std::make_unique<TPolygonList>();
    auto Face = [&](std::vector<TMVector> C, TMVector Out) { M->Add(FacetFacing(std::move(C), Out)); };
    Face({{X0, Y0, Z0}, {X1, Y0, Z0}, {X1, Y1, Z0}, {X0, Y1, Z0}}, {0, 0, -1});
    if (Lid) Face({{X0, Y0, Z1}, {X1, Y0, Z1}, {X1, Y1, Z1}, {X0, Y1, Z1}}, {0, 0, 1});
    if (!(OpenAtCentre && Y0 == 0)) Face({{X0, Y0, Z0}, {X1, Y0, Z0}, {X1, Y0, Z1}, {X0, Y0, Z1}}, {0, -1, 0});
    Face({{X0, Y1, Z0}, {X1, Y1, Z0}, {X1, Y1, Z1}, {X0, Y1, Z1}}, {0, 1, 0});
    Face({{X0, Y0, Z0}, {X0, Y1, Z0}, {X0, Y1, Z1}, {X0, Y0, Z1}}, {-1, 0, 0});
    Face({{X1, Y0, Z0}, {X1, Y1, Z0}, {X1, Y1, Z1}, {X1, Y0, Z1}}, {1, 0, 0});
    return M;
}

// The Wigley hull y = +-(B/2)(1 - (2x/L)^2)(1 - ((z - T)/T)^2) for x in -L/2..L/2 and z in 0..T:
// both sides, closed at the keel (z = 0) and the ends, open along the waterplane z = T, outward normals.
// 4 NX NZ triangles. Its volume is 4LBT/9, its centre of buoyancy 5T/8 above the keel and its
// transverse metacentric radius 3B^2/(35T). With Skew, its breadths are times 1 - Skew (2x/L)((z - T)/T):
// fuller aft low down and forward high up, so that its largest section moves with the draught.
inline std::unique_ptr<TPolygonList> WigleyHull(double L, double B, double T, int NX, int NZ, double Skew = 0) {
    auto M = std::make_unique<TPolygonList>();
    auto P = [&](int I, int J, double Side) {
        const double X = -L / 2 + L * I / NX, Z = T * J / NZ;
        const double U = 2 * X / L, W = (Z - T) / T;
        const double Y = Side * B / 2 * (1 - U * U) * (1 - W * W);
        return TMVector{X, Y * (1 - Skew * U * W), Z};
    };
    for (double Side : {1.0, -1.0})
        for (int I = 0; I < NX; ++I)
            for (int J = 0; J < NZ; ++J) {
                // Down the z row first, then along x, gives the normal +y on the starboard side.
                TMVector A = P(I, J, Side), B1 = P(I, J + 1, Side), C = P(I + 1, J + 1, Side), D = P(I + 1, J, Side);
                if (Side < 0) std::swap(B1, D);
                M->Add(TriangleFromVectors(A, B1, C));
                M->Add(TriangleFromVectors(A, C, D));
            }
    return M;
}

// A full-bodied closed hull of length L, breadth B and depth D: a parallel middle body over the middle
// 30 % of the length, ends narrowing to a stem and a stern of no breadth, sections rounding from a keel
// of no breadth at z = 0 to the full half breadth at the design draught T and wall-sided above, and a
// flat deck. Both sides and the deck, 4 NX NZ + 2 NX triangles, outward normals; the diagonals of the
// quadrilaterals alternate and the facets come in an order shuffled by Seed, as a mesh a user imports
// may hold them, or with Shuffle false in the order they are made (station by station).
inline std::unique_ptr<TPolygonList> FullBodiedHull(double L, double B, double T, double D, int NX, int NZ, unsigned Seed,
                                                    bool Shuffle = true) {
    auto Half = [&](double X, double Z) {
        const double U = std::fabs(2 * X / L);
        const double Along = U < 0.3 ? 1 : std::max(0.0, 1 - std::pow((U - 0.3) / 0.7, 2.2));
        const double Depth = std::clamp(Z / T, 0.0, 1.0);
        return B / 2 * Along * std::sqrt(std::max(0.0, 1 - std::pow(1 - Depth, 6)));
    };
    auto P = [&](int I, int K, double Side) {
        const double X = -L / 2 + L * I / NX, Z = D * K / NZ;
        return TMVector{X, Side * Half(X, Z), Z};
    };
    std::vector<std::unique_ptr<TPolygon>> F;
    for (int I = 0; I < NX; ++I)
        for (int K = 0; K < NZ; ++K)
            for (double Side : {1.0, -1.0}) {
                TMVector A = P(I, K, Side), B1 = P(I + 1, K, Side), C = P(I + 1, K + 1, Side), D1 = P(I, K + 1, Side);
                // Turned on the starboard side, so that both sides face out.
                if (Side > 0) {
                    std::swap(A, B1);
                    std::swap(C, D1);
                }
                if ((I + K) % 2) {
                    F.push_back(TriangleFromVectors(A, B1, C));
                    F.push_back(TriangleFromVectors(A, C, D1));
                } else {
                    F.push_back(TriangleFromVectors(A, B1, D1));
                    F.push_back(TriangleFromVectors(B1, C, D1));
                }
            }
    for (int I = 0; I < NX; ++I) {
        const TMVector A = P(I, NZ, 1), B1 = P(I + 1, NZ, 1), C = P(I + 1, NZ, -1), D1 = P(I, NZ, -1);
        F.push_back(TriangleFromVectors(A, D1, C));
        F.push_back(TriangleFromVectors(A, C, B1));
    }
    std::mt19937 Random(Seed);
    if (Shuffle) std::shuffle(F.begin(), F.end(), Random);
    auto M = std::make_unique<TPolygonList>();
    for (const auto& Facet : F) M->Add(*Facet);
    return M;
}

// The triangles of Mesh (all triangles) in an order shuffled by Seed, each begun at a corner of its
// own, as another program may write the same hull.
inline std::unique_ptr<TPolygonList> ShuffledFacets(const TPolygonList& Mesh, unsigned Seed) {
    std::vector<std::array<TMVector, 3>> T(static_cast<std::size_t>(Mesh.Count()));
    for (int I = 0; I < Mesh.Count(); ++I)
        for (int K = 0; K < 3; ++K) T[static_cast<std::size_t>(I)][static_cast<std::size_t>(K)] = PolygonCornerOrOrigin(Mesh.Polygon(I), K).Vector();
    std::mt19937 Random(Seed);
    std::shuffle(T.begin(), T.end(), Random);
    auto M = std::make_unique<TPolygonList>();
    for (auto& C : T) {
        std::rotate(C.begin(), C.begin() + Random() % 3, C.end());
        M->Add(TriangleFromVectors(C[0], C[1], C[2]));
    }
    return M;
}

// A closed hull of length 120, breadth 20 and depth 12 whose topsides flare out forward: NX stations
// spaced unevenly, NZ waterlines closer together near the keel, a keel, a stem and a stern of no
// breadth and a flat deck, both sides, the diagonals of the quadrilaterals alternating. Its
// triangles with outward normals (corners in turn), in the order of the stations.
inline std::vector<std::array<TMVector, 3>> FlaredHullTriangles(int NX, int NZ) {
    constexpr double L = 120, B = 20, D = 12;
    auto HalfBreadth = [&](double X, double Z) {
        const double Xi = 2 * X / L - 1;
        const double Full = std::clamp(1 - std::pow(std::fabs(Xi), Xi > 0 ? 3.0 : 5.0), 0.0, 1.0);
        const double Bilge = 1 - std::pow(1 - std::clamp(Z / 7.0, 0.0, 1.0), 3);
        const double Flare = 1 + 0.35 * std::pow(std::max(Xi, 0.0), 2) * std::pow(Z / D, 1.5);
        return std::min(B / 2 * Full * Bilge * Flare, B / 2 * 1.02);
    };
    auto P = [&](int I, int K, double Side) {
        const double U = static_cast<double>(I) / (NX - 1);
        const double X = L * (U + 0.03 * std::sin(3 * M_PI * U));
        const double Z = D * (1 - std::cos(M_PI * K / (NZ - 1) / 2));
        const double Y = K == 0 || I == 0 || I == NX - 1 ? 0.0 : HalfBreadth(X, Z);
        return TMVector{X, Side * Y, Z};
    };
    std::vector<std::array<TMVector, 3>> T;
    auto Add = [&T](const TMVector& A, const TMVector& B1, const TMVector& C, double Side) {
        const TMVector N = VectorCross(VectorFromTo(A, B1), VectorFromTo(A, C));
        if (VectorLength(N) <= 1e-12) return;
        // Turned so that the normal points out of the body on either side.
        if (Side > 0)
            T.push_back({C, B1, A});
        else
            T.push_back({A, B1, C});
    };
    for (const double Side : {1.0, -1.0}) {
        for (int I = 0; I + 1 < NX; ++I)
            for (int K = 0; K + 1 < NZ; ++K) {
                const TMVector A = P(I, K, Side), B1 = P(I + 1, K, Side), C = P(I + 1, K + 1, Side), D1 = P(I, K + 1, Side);
                if ((I + K) % 2 == 0) {
                    Add(A, B1, C, Side);
                    Add(A, C, D1, Side);
                } else {
                    Add(A, B1, D1, Side);
                    Add(B1, C, D1, Side);
                }
            }
        for (int I = 0; I + 1 < NX; ++I) {
            const TMVector A = P(I, NZ - 1, Side), B1 = P(I + 1, NZ - 1, Side);
            const TMVector A0{A.X, 0, A.Z}, B0{B1.X, 0, B1.Z};
            Add(A0, B1, B0, Side);
            Add(A0, A, B1, Side);
        }
    }
    return T;
}

// The flared hull's triangles with each corner moved along x by its own amount of up to Amount either
// way (the same for every facet that meets there, so that the hull stays closed), drawn from Seed: a
// hull whose corners lie at as many x as it has corners rather than on a few stations, as one drawn
// elsewhere or read from another program has them.
inline std::vector<std::array<TMVector, 3>> JitteredFlaredHullTriangles(int NX, int NZ, double Amount, unsigned Seed) {
    auto T = FlaredHullTriangles(NX, NZ);
    std::map<std::array<double, 3>, double> Moved;
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> Along(-Amount, Amount);
    for (auto& C : T)
        for (TMVector& P : C) {
            auto [At, New] = Moved.try_emplace({P.X, P.Y, P.Z}, 0.0);
            if (New) At->second = Along(Random);
            P.X += At->second;
        }
    return T;
}

// Those triangles in a list: in their order (Order 0), the other way round (1), or shuffled by Seed
// with each begun at a corner of its own (2), as a mesh written by another program may hold them.
inline std::unique_ptr<TPolygonList> FlaredHull(int NX, int NZ, int Order = 0, unsigned Seed = 1) {
    auto T = FlaredHullTriangles(NX, NZ);
    if (Order == 1) std::reverse(T.begin(), T.end());
    auto M = std::make_unique<TPolygonList>();
    for (const auto& C : T) M->Add(TriangleFromVectors(C[0], C[1], C[2]));
    return Order == 2 ? ShuffledFacets(*M, Seed) : std::move(M);
}

// A barge of length 90 (at its bottom), breadth 30 and depth 8 with a moonpool through its middle: a
// bottom rising 0.4 from the centre line to the bilges, both ends raked out to 1.15 times the length
// at the deck, walls of NZ rows of tall facets all round and about the moonpool, and a flat deck. The
// plan is NX by NY cells, the moonpool NX/7 by NY/4 of them; every quadrilateral split into two
// triangles facing out, in the order they are made (bottom, deck, walls).
inline std::unique_ptr<TPolygonList> MoonpoolBarge(int NX, int NY, int NZ) {
    constexpr double L = 90, B = 30, D = 8, Rise = 0.4;
    const int PoolX = std::max(1, NX / 7), PoolY = std::max(1, NY / 4);
    const int PoolI = (NX - PoolX) / 2, PoolJ = (NY - PoolY) / 2;
    auto Solid = [&](int I, int J) {
        return I >= 0 && I < NX && J >= 0 && J < NY && !(I >= PoolI && I < PoolI + PoolX && J >= PoolJ && J < PoolJ + PoolY);
    };
    // The corner (I, J) of the plan at T from the bottom (0) to the deck (1).
    auto P = [&](int I, int J, double T) {
        const double Y = -B / 2 + B * J / NY;
        const double Bottom = Rise * std::fabs(2 * Y / B);
        return TMVector{(-L / 2 + L * I / NX) * (1 + 0.15 * T), Y, Bottom + (D - Bottom) * T};
    };
    auto M = std::make_unique<TPolygonList>();
    auto Quad = [&](const TMVector& A, const TMVector& B1, const TMVector& C, const TMVector& D1, const TMVector& Out) {
        M->Add(*FacetFacing({A, B1, C}, Out));
        M->Add(*FacetFacing({A, C, D1}, Out));
    };
    for (const double T : {0.0, 1.0})
        for (int I = 0; I < NX; ++I)
            for (int J = 0; J < NY; ++J)
                if (Solid(I, J)) Quad(P(I, J, T), P(I + 1, J, T), P(I + 1, J + 1, T), P(I, J + 1, T), {0, 0, T > 0 ? 1.0 : -1.0});
    // A wall along every side of a cell that no cell lies beyond, facing away from the cell.
    for (int I = 0; I < NX; ++I)
        for (int J = 0; J < NY; ++J) {
            if (!Solid(I, J)) continue;
            const struct {
                int DI, DJ, I0, J0, I1, J1;
            } Sides[4] = {{-1, 0, I, J, I, J + 1}, {1, 0, I + 1, J, I + 1, J + 1}, {0, -1, I, J, I + 1, J}, {0, 1, I, J + 1, I + 1, J + 1}};
            for (const auto& S : Sides) {
                if (Solid(I + S.DI, J + S.DJ)) continue;
                for (int K = 0; K < NZ; ++K) {
                    const double T0 = static_cast<double>(K) / NZ, T1 = static_cast<double>(K + 1) / NZ;
                    Quad(P(S.I0, S.J0, T0), P(S.I1, S.J1, T0), P(S.I1, S.J1, T1), P(S.I0, S.J0, T1), {static_cast<double>(S.DI), static_cast<double>(S.DJ), 0});
                }
            }
        }
    return M;
}

// A prism of length L along x (from 0) whose section is the convex outline Corners (y, z in turn),
// each side of it cut into Girth pieces: the sides meshed between Bays + 1 evenly spaced stations
// only, so that every side facet is a long triangle reaching from one station to the next, as
// exporters write a pontoon or a slab-sided hull; the ends are fans about the outline's middle.
// Outward normals.
inline std::unique_ptr<TPolygonList> ExtrudedPrism(const std::vector<std::array<double, 2>>& Corners, double L, int Bays, int Girth) {
    std::vector<std::array<double, 2>> Outline;
    const std::size_t N = Corners.size();
    for (std::size_t I = 0; I < N; ++I)
        for (int K = 0; K < Girth; ++K) {
            const auto &A = Corners[I], &B = Corners[(I + 1) % N];
            const double T = static_cast<double>(K) / Girth;
            Outline.push_back({A[0] + T * (B[0] - A[0]), A[1] + T * (B[1] - A[1])});
        }
    double CY = 0, CZ = 0;
    for (const auto& C : Corners) CY += C[0] / static_cast<double>(N), CZ += C[1] / static_cast<double>(N);
    auto M = std::make_unique<TPolygonList>();
    for (std::size_t J = 0; J < Outline.size(); ++J) {
        const auto &P = Outline[J], &Q = Outline[(J + 1) % Outline.size()];
        // The side's normal in the plane of the section, away from the middle.
        TMVector Out{0, Q[1] - P[1], P[0] - Q[0]};
        if (Out.Y * ((P[0] + Q[0]) / 2 - CY) + Out.Z * ((P[1] + Q[1]) / 2 - CZ) < 0) Out = {0, -Out.Y, -Out.Z};
        for (int I = 0; I < Bays; ++I) {
            const double X0 = L * I / Bays, X1 = L * (I + 1) / Bays;
            M->Add(*FacetFacing({{X0, P[0], P[1]}, {X1, P[0], P[1]}, {X1, Q[0], Q[1]}}, Out));
            M->Add(*FacetFacing({{X0, P[0], P[1]}, {X1, Q[0], Q[1]}, {X0, Q[0], Q[1]}}, Out));
        }
        for (const double X : {0.0, L}) M->Add(*FacetFacing({{X, CY, CZ}, {X, P[0], P[1]}, {X, Q[0], Q[1]}}, {X > 0 ? 1.0 : -1.0, 0, 0}));
    }
    return M;
}

// The Wigley hull as a bicubic B-spline surface (starboard half), x along u and z along v.
inline std::unique_ptr<TBSplineSurface> WigleySurface(double L, double B, double T) {
    auto S = std::make_unique<TBSplineSurface>(7, 4);
    for (int I = 0; I < 7; ++I)
        for (int J = 0; J < 4; ++J) {
            const double X = -L / 2 + L * I / 6, Z = T * J / 3;
            const double U = 2 * X / L, W = (Z - T) / T;
            TRPoint& P = S->Point(I, J);
            P.X = X;
            P.Y = B / 2 * (1 - U * U) * (1 - W * W);
            P.Z = Z;
        }
    S->UpdateKnots();
    return S;
}

}  // namespace sarnova
