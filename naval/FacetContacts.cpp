// Pieces of facets lying against each other, and their area under a waterplane.
#include "naval/FacetContacts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <tuple>
#include <vector>

#include "foundation/GeomFacet.h"
#include "foundation/Polygon.h"

namespace sarnova {
namespace {

// A point of a plane in the two coordinates left when the plane's main axis is dropped.
struct TFlat {
    double U = 0, V = 0;
};

// Twice the area of a polygon in the plane, positive counter-clockwise.
double TwiceArea(const std::vector<TFlat>& P) {
    double A = 0;
    for (std::size_t I = 0; I < P.size(); ++I) {
        const TFlat& P0 = P[I];
        const TFlat& P1 = P[(I + 1) % P.size()];
        A += P0.U * P1.V - P1.U * P0.V;
    }
    return A;
}

// The part of Subject inside the convex polygon Clip (counter-clockwise).
std::vector<TFlat> ClipByConvex(std::vector<TFlat> Subject, const std::vector<TFlat>& Clip) {
    for (std::size_t E = 0; E < Clip.size() && !Subject.empty(); ++E) {
        const TFlat& A = Clip[E];
        const TFlat& B = Clip[(E + 1) % Clip.size()];
        auto Side = [&](const TFlat& P) { return (B.U - A.U) * (P.V - A.V) - (B.V - A.V) * (P.U - A.U); };
        std::vector<TFlat> Kept;
        for (std::size_t I = 0; I < Subject.size(); ++I) {
            const TFlat& P = Subject[I];
            const TFlat& Q = Subject[(I + 1) % Subject.size()];
            const double Sp = Side(P), Sq = Side(Q);
            if (Sp >= 0) Kept.push_back(P);
            if ((Sp >= 0) != (Sq >= 0)) {
                const double T = Sp / (Sp - Sq);
                Kept.push_back({P.U + T * (Q.U - P.U), P.V + T * (Q.V - P.V)});
            }
        }
        Subject = std::move(Kept);
    }
    return Subject;
}

// One facet as its plane sees it.
struct TFlatFacet {
    std::vector<TFlat> Corners;  // counter-clockwise
    double MinU = 0, MaxU = 0, MinV = 0, MaxV = 0;
};

// Newell's normal of a polygon in space: twice its area long.
TMVector NewellNormal(const std::vector<TMVector>& P) {
    TMVector N{0, 0, 0};
    for (std::size_t I = 0; I < P.size(); ++I) {
        const TMVector& A = P[I];
        const TMVector& B = P[(I + 1) % P.size()];
        N.X += (A.Y - B.Y) * (A.Z + B.Z);
        N.Y += (A.Z - B.Z) * (A.X + B.X);
        N.Z += (A.X - B.X) * (A.Y + B.Y);
    }
    return N;
}


}  // namespace

std::vector<std::vector<TMVector>> FacetsLyingAgainstEachOther(const TPolygonList& Facets, double Tolerance) {
    // The facets by plane: the axis the normal runs most along, the normal turned to point up that
    // axis, and the plane's offset along it, each rounded; each facet with the way it faced.
    using TKey = std::tuple<int, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
    struct TEntry {
        TKey Key;
        int Facet;
        bool Up;
    };
    std::vector<TEntry> Planes;
    std::vector<std::array<double, 4>> PlaneOf(static_cast<std::size_t>(Facets.Count()));
    const double Step = std::max(Tolerance, 1e-12);
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F = Facets.Polygon(I);
        std::vector<TMVector> P;
        for (int K = 0; K < F.CornerCount(); ++K) {
            const TFacetCorner& C = PolygonCornerOrOrigin(F, K);
            P.push_back({C.X, C.Y, C.Z});
        }
        const TMVector N = NewellNormal(P);
        const double Size = VectorLength(N);
        if (!(Size > 0) || !std::isfinite(Size)) continue;
        const std::array<double, 3> Unit{N.X / Size, N.Y / Size, N.Z / Size};
        int Axis = 0;
        for (int A = 1; A < 3; ++A)
            if (std::fabs(Unit[static_cast<std::size_t>(A)]) > std::fabs(Unit[static_cast<std::size_t>(Axis)])) Axis = A;
        const bool Up = Unit[static_cast<std::size_t>(Axis)] > 0;
        const double S = Up ? 1 : -1;
        const double Offset = S * (Unit[0] * P[0].X + Unit[1] * P[0].Y + Unit[2] * P[0].Z);
        PlaneOf[static_cast<std::size_t>(I)] = {S * Unit[0], S * Unit[1], S * Unit[2], Offset};
        Planes.push_back({{Axis, std::llround(S * Unit[0] * 1e6), std::llround(S * Unit[1] * 1e6),
                           std::llround(S * Unit[2] * 1e6), std::llround(Offset / Step)},
                          I,
                          Up});
    }
    std::sort(Planes.begin(), Planes.end(), [](const TEntry& A, const TEntry& B) { return A.Key < B.Key; });
    std::vector<std::vector<TMVector>> Pieces;
    for (std::size_t First = 0, Last = 0; First < Planes.size(); First = Last) {
        while (Last < Planes.size() && Planes[Last].Key == Planes[First].Key) ++Last;
        const std::span<const TEntry> Entries(Planes.data() + First, Last - First);
        if (std::all_of(Entries.begin(), Entries.end(), [&](const TEntry& E) { return E.Up == Entries.front().Up; })) continue;
        const int Axis = std::get<0>(Planes[First].Key);
        const std::size_t Iu = Axis == 0 ? 1 : 0, Iv = Axis == 2 ? 1 : 2;
        auto Flatten = [&](int Facet) {
            const TFacetRef F = Facets.Polygon(Facet);
            TFlatFacet R;
            for (int K = 0; K < F.CornerCount(); ++K) {
                const TFacetCorner& C = PolygonCornerOrOrigin(F, K);
                const std::array<double, 3> X{C.X, C.Y, C.Z};
                R.Corners.push_back({X[Iu], X[Iv]});
            }
            if (TwiceArea(R.Corners) < 0) std::reverse(R.Corners.begin(), R.Corners.end());
            R.MinU = R.MaxU = R.Corners.front().U;
            R.MinV = R.MaxV = R.Corners.front().V;
            for (const TFlat& C : R.Corners) {
                R.MinU = std::min(R.MinU, C.U);
                R.MaxU = std::max(R.MaxU, C.U);
                R.MinV = std::min(R.MinV, C.V);
                R.MaxV = std::max(R.MaxV, C.V);
            }
            return R;
        };
        std::vector<TFlatFacet> Ups, Downs;
        std::vector<int> UpFacets;
        for (const TEntry& E : Entries) {
            (E.Up ? Ups : Downs).push_back(Flatten(E.Facet));
            if (E.Up) UpFacets.push_back(E.Facet);
        }
        std::sort(Downs.begin(), Downs.end(), [](const TFlatFacet& A, const TFlatFacet& B) { return A.MinU < B.MinU; });
        for (std::size_t I = 0; I < Ups.size(); ++I) {
            const TFlatFacet& A = Ups[I];
            const std::array<double, 4>& Plane = PlaneOf[static_cast<std::size_t>(UpFacets[I])];
            for (const TFlatFacet& B : Downs) {
                if (B.MinU >= A.MaxU) break;
                if (B.MaxU <= A.MinU || B.MinV >= A.MaxV || B.MaxV <= A.MinV) continue;
                const std::vector<TFlat> Common = ClipByConvex(A.Corners, B.Corners);
                if (Common.size() < 3 || !(TwiceArea(Common) > Step * Step)) continue;
                // Back into space on the up facet's plane.
                std::vector<TMVector> Piece;
                for (const TFlat& C : Common) {
                    std::array<double, 3> X{};
                    X[Iu] = C.U;
                    X[Iv] = C.V;
                    const auto Ax = static_cast<std::size_t>(Axis);
                    X[Ax] = (Plane[3] - Plane[Iu] * C.U - Plane[Iv] * C.V) / Plane[Ax];
                    Piece.push_back({X[0], X[1], X[2]});
                }
                Pieces.push_back(std::move(Piece));
            }
        }
    }
    return Pieces;
}

namespace {

// The bodies of a facet list: facets joined through corners at the same position, each body by
// the numbers of its facets.
std::vector<std::vector<int>> Bodies(const TPolygonList& Facets) {
    std::vector<int> Parent(static_cast<std::size_t>(Facets.Count()));
    for (std::size_t I = 0; I < Parent.size(); ++I) Parent[I] = static_cast<int>(I);
    auto Root = [&Parent](int I) {
        while (Parent[static_cast<std::size_t>(I)] != I) I = Parent[static_cast<std::size_t>(I)] = Parent[static_cast<std::size_t>(Parent[static_cast<std::size_t>(I)])];
        return I;
    };
    std::vector<std::tuple<double, double, double, int>> Corners;
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F = Facets.Polygon(I);
        for (int K = 0; K < F.CornerCount(); ++K) {
            const TFacetCorner& C = PolygonCornerOrOrigin(F, K);
            Corners.emplace_back(C.X, C.Y, C.Z, I);
        }
    }
    std::sort(Corners.begin(), Corners.end());
    for (std::size_t K = 1; K < Corners.size(); ++K) {
        const auto& [X0, Y0, Z0, F0] = Corners[K - 1];
        const auto& [X1, Y1, Z1, F1] = Corners[K];
        if (X0 == X1 && Y0 == Y1 && Z0 == Z1) Parent[static_cast<std::size_t>(Root(F1))] = Root(F0);
    }
    std::vector<std::vector<int>> R;
    std::vector<int> BodyOf(Parent.size(), -1);
    for (int I = 0; I < Facets.Count(); ++I) {
        int& B = BodyOf[static_cast<std::size_t>(Root(I))];
        if (B < 0) {
            B = static_cast<int>(R.size());
            R.emplace_back();
        }
        R[static_cast<std::size_t>(B)].push_back(I);
    }
    return R;
}

// How many times the body of the facets Body winds about P: the solid angles its triangles fill as
// seen from P, over the whole sphere's (one inside a closed body, nought outside, a half on it).
double Winding(const TPolygonList& Facets, const std::vector<int>& Body, const TMVector& P) {
    double Angle = 0;
    auto Triangle = [&P, &Angle](const TFacetCorner& A0, const TFacetCorner& B0, const TFacetCorner& C0) {
        const TMVector A{A0.X - P.X, A0.Y - P.Y, A0.Z - P.Z}, B{B0.X - P.X, B0.Y - P.Y, B0.Z - P.Z},
            C{C0.X - P.X, C0.Y - P.Y, C0.Z - P.Z};
        const double La = VectorLength(A), Lb = VectorLength(B), Lc = VectorLength(C);
        Angle += 2 * std::atan2(VectorDot(A, VectorCross(C, B)),
                                La * Lb * Lc + VectorDot(A, B) * Lc + VectorDot(A, C) * Lb + VectorDot(B, C) * La);
    };
    for (int I : Body) {
        const TFacetRef F = Facets.Polygon(I);
        const TFacetCorner& C0 = PolygonCornerOrOrigin(F, 0);
        for (int K = 1; K + 1 < F.CornerCount(); ++K) Triangle(C0, PolygonCornerOrOrigin(F, K), PolygonCornerOrOrigin(F, K + 1));
    }
    return Angle / (4 * std::numbers::pi);
}

}  // namespace

std::array<double, 2> OverlapHeights(const TPolygonList& Facets, double Tolerance) {
    std::array<double, 2> Heights{NAN, NAN};
    const std::vector<std::vector<int>> All = Bodies(Facets);
    if (All.size() < 2) return Heights;
    std::vector<TMBox> Boxes;
    for (const std::vector<int>& Body : All) {
        TMBox Box;
        Box.Min = {HugeValue, HugeValue, HugeValue};
        Box.Max = {-HugeValue, -HugeValue, -HugeValue};
        for (int I : Body) {
            const TFacetRef F = Facets.Polygon(I);
            for (int K = 0; K < F.CornerCount(); ++K) {
                const TFacetCorner& C = PolygonCornerOrOrigin(F, K);
                Box.Min = {std::min(Box.Min.X, C.X), std::min(Box.Min.Y, C.Y), std::min(Box.Min.Z, C.Z)};
                Box.Max = {std::max(Box.Max.X, C.X), std::max(Box.Max.Y, C.Y), std::max(Box.Max.Z, C.Z)};
            }
        }
        Boxes.push_back(Box);
    }
    auto Inside = [Tolerance](const TMBox& Box, double X, double Y, double Z) {
        return X > Box.Min.X + Tolerance && X < Box.Max.X - Tolerance && Y > Box.Min.Y + Tolerance &&
               Y < Box.Max.Y - Tolerance && Z > Box.Min.Z + Tolerance && Z < Box.Max.Z - Tolerance;
    };
    for (std::size_t A = 0; A < All.size(); ++A)
        for (std::size_t B = 0; B < All.size(); ++B) {
            if (A == B) continue;
            const TMBox& Ba = Boxes[A];
            const TMBox& Bb = Boxes[B];
            const double Bottom = std::max(Ba.Min.Z, Bb.Min.Z), Top = std::min(Ba.Max.Z, Bb.Max.Z);
            if (Bottom >= Heights[0] && Top <= Heights[1]) continue;
            // A few of A's corners inside B's box, spread over A's facets: a body that reaches into
            // another has many corners there.
            const std::size_t Every = std::max<std::size_t>(1, All[A].size() / 64);
            for (std::size_t K = 0; K < All[A].size(); K += Every) {
                const TFacetCorner& C = PolygonCornerOrOrigin(Facets.Polygon(All[A][K]), 0);
                if (!Inside(Bb, C.X, C.Y, C.Z)) continue;
                if (std::fabs(Winding(Facets, All[B], {C.X, C.Y, C.Z})) > 0.75) {
                    Heights = {std::isnan(Heights[0]) ? Bottom : std::min(Heights[0], Bottom),
                               std::isnan(Heights[1]) ? Top : std::max(Heights[1], Top)};
                    break;
                }
            }
        }
    return Heights;
}

double AreaBelowDraught(const std::vector<std::vector<TMVector>>& Pieces, double Draught) {
    double Area = 0;
    for (const std::vector<TMVector>& Piece : Pieces) {
        std::vector<TMVector> Below;
        for (std::size_t I = 0; I < Piece.size(); ++I) {
            const TMVector& P = Piece[I];
            const TMVector& Q = Piece[(I + 1) % Piece.size()];
            if (P.Z <= Draught) Below.push_back(P);
            if ((P.Z <= Draught) != (Q.Z <= Draught)) {
                const double T = (Draught - P.Z) / (Q.Z - P.Z);
                Below.push_back({P.X + T * (Q.X - P.X), P.Y + T * (Q.Y - P.Y), Draught});
            }
        }
        if (Below.size() >= 3) Area += VectorLength(NewellNormal(Below)) / 2;
    }
    return Area;
}

}  // namespace sarnova
