// Closed bodies of one facet list lying against each other or reaching into each other.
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

#include "foundation/GeomBox.h"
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
    int Part = 0;
};

// The corners of a facet, at most four.
struct TCorners {
    std::array<TMVector, 4> P{};
    std::size_t N = 0;
};

inline TCorners CornersOf(const TPolygonList& Facets, int Facet) {
    const TFacetRef F(Facets, Facet);
    TCorners R;
    R.N = static_cast<std::size_t>(std::min(F.CornerCount(), 4));
    for (std::size_t K = 0; K < R.N; ++K) {
        const TFacetCorner& C = F.StoredCorner(static_cast<int>(K));
        R.P[K] = {C.X, C.Y, C.Z};
    }
    return R;
}

// Newell's normal of a polygon in space: twice its area long.
TMVector NewellNormal(const TMVector* P, std::size_t N) {
    TMVector Normal{0, 0, 0};
    for (std::size_t I = 0; I < N; ++I) {
        const TMVector& A = P[I];
        const TMVector& B = P[(I + 1) % N];
        Normal.X += (A.Y - B.Y) * (A.Z + B.Z);
        Normal.Y += (A.Z - B.Z) * (A.X + B.X);
        Normal.Z += (A.X - B.X) * (A.Y + B.Y);
    }
    return Normal;
}

// The boxes overlap or lie within Gap of each other.
inline bool Meet(const TMBox& A, const TMBox& B, double Gap) {
    return A.Min.X <= B.Max.X + Gap && B.Min.X <= A.Max.X + Gap && A.Min.Y <= B.Max.Y + Gap && B.Min.Y <= A.Max.Y + Gap &&
           A.Min.Z <= B.Max.Z + Gap && B.Min.Z <= A.Max.Z + Gap;
}

// The bodies of a facet list, each with its box and its facets.
struct TBodies {
    std::vector<TMBox> Boxes;
    // Body B's facets are Members[Start[B]] up to Members[Start[B + 1]].
    std::vector<int> Start, Members;
    std::span<const int> Of(int Body) const {
        const auto B = static_cast<std::size_t>(Body);
        return {Members.data() + Start[B], static_cast<std::size_t>(Start[B + 1] - Start[B])};
    }
};

// Two bodies whose boxes meet, and the box they share.
struct TBodyPair {
    int A = 0, B = 0;
    TMBox Common;
};

// The pieces that facets of different bodies share, lying in one plane and facing opposite ways,
// looked for among the facets within the boxes shared by bodies that meet.
// A body that lies in one plane (Flat) is a face that the joins parted from the body it closes, as
// it meets another body's face along all its edges (two boxes end to end, sharing their corners):
// whichever way it faces, it lies against the other face.
std::vector<std::vector<TMVector>> LyingAgainstEachOther(const TPolygonList& Facets, const std::vector<int>& Part,
                                                         const TBodies& Bodies, const std::vector<TBodyPair>& Pairs,
                                                         const std::vector<bool>& Flat, double Tolerance) {
    // Per body, the box round what it shares with the bodies it meets.
    std::vector<TMBox> Region(Bodies.Boxes.size(), EmptyBox);
    for (const TBodyPair& P : Pairs)
        for (int Body : {P.A, P.B}) {
            TMBox& R = Region[static_cast<std::size_t>(Body)];
            ExtendBoxByVector(P.Common.Min, R);
            ExtendBoxByVector(P.Common.Max, R);
        }
    // The facets there by plane: the axis the normal runs most along, the normal turned to point up
    // that axis, and the plane's offset along it, each rounded; each facet with the way it faced.
    using TKey = std::tuple<int, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
    struct TEntry {
        TKey Key;
        int Facet;
        bool Up;
        // The plane's unit normal, turned up its axis, and its offset along that normal.
        std::array<double, 4> Plane;
    };
    std::vector<TEntry> Planes;
    const double Step = std::max(Tolerance, 1e-12);
    for (std::size_t Body = 0; Body < Region.size(); ++Body) {
        if (Region[Body].Min.X > Region[Body].Max.X) continue;
        for (int I : Bodies.Of(static_cast<int>(Body))) {
            const TCorners C = CornersOf(Facets, I);
            TMBox Box = EmptyBox;
            for (std::size_t K = 0; K < C.N; ++K) ExtendBoxByVector(C.P[K], Box);
            if (!Meet(Box, Region[Body], Tolerance)) continue;
            const TMVector N = NewellNormal(C.P.data(), C.N);
            const double Size = VectorLength(N);
            if (!(Size > 0) || !std::isfinite(Size)) continue;
            const std::array<double, 3> Unit{N.X / Size, N.Y / Size, N.Z / Size};
            int Axis = 0;
            for (int A = 1; A < 3; ++A)
                if (std::fabs(Unit[static_cast<std::size_t>(A)]) > std::fabs(Unit[static_cast<std::size_t>(Axis)])) Axis = A;
            const bool Up = Unit[static_cast<std::size_t>(Axis)] > 0;
            const double S = Up ? 1 : -1;
            const double Offset = S * (Unit[0] * C.P[0].X + Unit[1] * C.P[0].Y + Unit[2] * C.P[0].Z);
            Planes.push_back({{Axis, std::llround(S * Unit[0] * 1e6), std::llround(S * Unit[1] * 1e6),
                               std::llround(S * Unit[2] * 1e6), std::llround(Offset / Step)},
                              I,
                              Up,
                              {S * Unit[0], S * Unit[1], S * Unit[2], Offset}});
        }
    }
    std::sort(Planes.begin(), Planes.end(), [](const TEntry& A, const TEntry& B) { return A.Key < B.Key; });
    std::vector<std::vector<TMVector>> Pieces;
    for (std::size_t First = 0, Last = 0; First < Planes.size(); First = Last) {
        while (Last < Planes.size() && Planes[Last].Key == Planes[First].Key) ++Last;
        const std::span<const TEntry> Entries(Planes.data() + First, Last - First);
        auto IsFlat = [&](int Facet) { return Flat[static_cast<std::size_t>(Part[static_cast<std::size_t>(Facet)])]; };
        if (std::all_of(Entries.begin(), Entries.end(), [&](const TEntry& E) { return E.Up == Entries.front().Up; }) &&
            std::none_of(Entries.begin(), Entries.end(), [&](const TEntry& E) { return IsFlat(E.Facet); }))
            continue;
        const int Axis = std::get<0>(Planes[First].Key);
        const std::size_t Iu = Axis == 0 ? 1 : 0, Iv = Axis == 2 ? 1 : 2;
        auto Flatten = [&](const TEntry& E) {
            const TCorners C = CornersOf(Facets, E.Facet);
            TFlatFacet R;
            R.Part = Part[static_cast<std::size_t>(E.Facet)];
            for (std::size_t K = 0; K < C.N; ++K) {
                const std::array<double, 3> X{C.P[K].X, C.P[K].Y, C.P[K].Z};
                R.Corners.push_back({X[Iu], X[Iv]});
            }
            if (TwiceArea(R.Corners) < 0) std::reverse(R.Corners.begin(), R.Corners.end());
            R.MinU = R.MaxU = R.Corners.front().U;
            R.MinV = R.MaxV = R.Corners.front().V;
            for (const TFlat& F : R.Corners) {
                R.MinU = std::min(R.MinU, F.U);
                R.MaxU = std::max(R.MaxU, F.U);
                R.MinV = std::min(R.MinV, F.V);
                R.MaxV = std::max(R.MaxV, F.V);
            }
            return R;
        };
        // Each facet that faces up its axis against those facing down; a flat body's facets, facing
        // either way, against every other's as well.
        std::vector<TFlatFacet> Ups, Downs;
        std::vector<const TEntry*> UpEntries;
        for (const TEntry& E : Entries) {
            const bool Up = E.Up || IsFlat(E.Facet);
            (Up ? Ups : Downs).push_back(Flatten(E));
            if (Up) UpEntries.push_back(&E);
        }
        for (const TEntry& E : Entries)
            if (IsFlat(E.Facet)) Downs.push_back(Flatten(E));
        std::sort(Downs.begin(), Downs.end(), [](const TFlatFacet& A, const TFlatFacet& B) { return A.MinU < B.MinU; });
        for (std::size_t I = 0; I < Ups.size(); ++I) {
            const TFlatFacet& A = Ups[I];
            const bool AFlat = IsFlat(UpEntries[I]->Facet);
            const std::array<double, 4>& Plane = UpEntries[I]->Plane;
            for (const TFlatFacet& B : Downs) {
                if (B.MinU >= A.MaxU) break;
                // Facets of one body facing opposite ways in one plane are a sheet the water wets on
                // both sides.
                if (B.Part == A.Part) continue;
                // Two flat bodies' facets meet on either's turn: once.
                if (AFlat && Flat[static_cast<std::size_t>(B.Part)] && B.Part < A.Part) continue;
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

// How many times the body of the facets Body winds about P: the solid angles its triangles fill as
// seen from P, over the whole sphere's (one inside a closed body, nought outside, a half on it).
double Winding(const TPolygonList& Facets, std::span<const int> Body, const TMVector& P) {
    double Angle = 0;
    auto Triangle = [&P, &Angle](const TMVector& A0, const TMVector& B0, const TMVector& C0) {
        const TMVector A{A0.X - P.X, A0.Y - P.Y, A0.Z - P.Z}, B{B0.X - P.X, B0.Y - P.Y, B0.Z - P.Z},
            C{C0.X - P.X, C0.Y - P.Y, C0.Z - P.Z};
        const double La = VectorLength(A), Lb = VectorLength(B), Lc = VectorLength(C);
        Angle += 2 * std::atan2(VectorDot(A, VectorCross(C, B)),
                                La * Lb * Lc + VectorDot(A, B) * Lc + VectorDot(A, C) * Lb + VectorDot(B, C) * La);
    };
    for (int I : Body) {
        const TCorners C = CornersOf(Facets, I);
        for (std::size_t K = 1; K + 1 < C.N; ++K) Triangle(C.P[0], C.P[K], C.P[K + 1]);
    }
    return Angle / (4 * std::numbers::pi);
}

// Where bodies that meet reach into each other, a corner of one lying inside the other (bodies that
// only touch do not): the heights their boxes share, lowest and highest over all such pairs.
std::array<double, 2> OverlapHeights(const TPolygonList& Facets, const TBodies& Bodies,
                                     const std::vector<TBodyPair>& Pairs, double Tolerance) {
    std::array<double, 2> Heights{NAN, NAN};
    auto Inside = [Tolerance](const TMBox& Box, const TMVector& P) {
        return P.X > Box.Min.X + Tolerance && P.X < Box.Max.X - Tolerance && P.Y > Box.Min.Y + Tolerance &&
               P.Y < Box.Max.Y - Tolerance && P.Z > Box.Min.Z + Tolerance && P.Z < Box.Max.Z - Tolerance;
    };
    std::vector<TMVector> Corners;
    for (const TBodyPair& Pair : Pairs) {
        const double Bottom = Pair.Common.Min.Z, Top = Pair.Common.Max.Z;
        if (Bottom >= Heights[0] && Top <= Heights[1]) continue;
        for (const auto& [A, B] : {std::pair{Pair.A, Pair.B}, std::pair{Pair.B, Pair.A}}) {
            // A few of A's corners inside B's box, spread over them: a body that reaches into
            // another has many corners there.
            const TMBox& Box = Bodies.Boxes[static_cast<std::size_t>(B)];
            const auto AnyInside = [&] {
                const std::size_t Every = std::max<std::size_t>(1, Corners.size() / 16);
                for (std::size_t K = 0; K < Corners.size(); K += Every)
                    if (std::fabs(Winding(Facets, Bodies.Of(B), Corners[K])) > 0.75) return true;
                return false;
            };
            Corners.clear();
            for (int I : Bodies.Of(A)) {
                const TFacetCorner& C = TFacetRef(Facets, I).StoredCorner(0);
                if (Inside(Box, {C.X, C.Y, C.Z})) Corners.push_back({C.X, C.Y, C.Z});
            }
            bool Found = AnyInside();
            // Bodies that cross with no corner inside the other (a beam through both hulls of a
            // catamaran, blocks overlapping with their sides flush) have the middles of facets or
            // of edges inside it.
            if (!Found) {
                Corners.clear();
                for (int I : Bodies.Of(A)) {
                    const TCorners C = CornersOf(Facets, I);
                    TMVector Middle{0, 0, 0};
                    for (std::size_t K = 0; K < C.N; ++K) {
                        Middle = VectorAdd(Middle, VectorScale(C.P[K], 1.0 / static_cast<double>(C.N)));
                        const TMVector Edge = VectorScale(VectorAdd(C.P[K], C.P[(K + 1) % C.N]), 0.5);
                        if (Inside(Box, Edge)) Corners.push_back(Edge);
                    }
                    if (C.N > 0 && Inside(Box, Middle)) Corners.push_back(Middle);
                }
                Found = AnyInside();
            }
            if (Found) {
                Heights = {std::isnan(Heights[0]) ? Bottom : std::min(Heights[0], Bottom),
                           std::isnan(Heights[1]) ? Top : std::max(Heights[1], Top)};
                break;
            }
        }
    }
    return Heights;
}

// Follows a body's facets, one at a time, for whether they all lie in one plane: Plane is the first
// facet's of some size (Known once it is), and Flat stays set while every corner lies within
// Tolerance of it.
void FollowPlane(const TCorners& C, double Tolerance, std::array<double, 4>& Plane, std::vector<bool>::reference Known,
                 std::vector<bool>::reference Flat) {
    if (!Known) {
        const TMVector Normal = NewellNormal(C.P.data(), C.N);
        const double Size = VectorLength(Normal);
        if (!(Size > 0) || !std::isfinite(Size)) return;
        Plane = {Normal.X / Size, Normal.Y / Size, Normal.Z / Size, 0};
        Plane[3] = Plane[0] * C.P[0].X + Plane[1] * C.P[0].Y + Plane[2] * C.P[0].Z;
        Known = true;
    }
    for (std::size_t K = 0; K < C.N && Flat; ++K)
        Flat = std::fabs(Plane[0] * C.P[K].X + Plane[1] * C.P[K].Y + Plane[2] * C.P[K].Z - Plane[3]) <= Tolerance;
}

}  // namespace

TBodyContacts ContactsOfBodies(const TPolygonList& Facets, const std::vector<int>& Part, double Tolerance) {
    TBodyContacts R;
    const auto N = static_cast<std::size_t>(Facets.Count());
    if (Part.size() != N || N == 0) return R;
    // Each body's facets counted: fewer than four close nothing (slivers at a stem where a side's
    // facets close to a line), and nothing reaches into them; but for those flat in one plane
    // (below), nothing lies against them either.
    TBodies Bodies;
    const std::size_t Count = static_cast<std::size_t>(*std::max_element(Part.begin(), Part.end())) + 1;
    Bodies.Start.assign(Count + 1, 0);
    for (int Body : Part) ++Bodies.Start[static_cast<std::size_t>(Body) + 1];
    auto Solid = [&Bodies](std::size_t Body) { return Bodies.Start[Body + 1] >= 4; };
    std::size_t Solids = 0;
    for (std::size_t B = 0; B < Count; ++B) Solids += Solid(B);
    if (Solids < 2) return R;
    // Their boxes, from the positions their facets use: each position once, and again for each
    // further body whose facets use it too.
    // Bodies flat along some axis enclose nothing either; those whose facets all lie in one plane
    // are faces parted from the bodies they close, which may lie against another's (see
    // LyingAgainstEachOther): told on the same walk over the facets' corners.
    Bodies.Boxes.assign(Count, EmptyBox);
    std::vector<bool> Flat(Count, true);
    std::vector<std::array<double, 4>> PlaneOf(Count);
    std::vector<bool> HasPlane(Count);
    std::vector<int> BodyOf(static_cast<std::size_t>(Facets.VertexCount()), -1);
    for (std::size_t I = 0; I < N; ++I) {
        const int Body = Part[I];
        const TFacetRef F(Facets, static_cast<int>(I));
        const int Corners = F.CornerCount();
        const auto B = static_cast<std::size_t>(Body);
        for (int K = 0; K < Corners; ++K) {
            const int V = F.VertexNumber(K);
            int* First = V < 0 ? nullptr : &BodyOf[static_cast<std::size_t>(V)];
            if (First && *First < 0)
                *First = Body;
            else if (!First || *First != Body)
                ExtendBoxByVector(F.StoredCorner(K).Vector(), Bodies.Boxes[B]);
        }
        if (Flat[B]) FollowPlane(CornersOf(Facets, static_cast<int>(I)), Tolerance, PlaneOf[B], HasPlane[B], Flat[B]);
    }
    for (std::size_t V = 0; V < BodyOf.size(); ++V)
        if (BodyOf[V] >= 0)
            ExtendBoxByVector(Facets.Vertex(static_cast<int>(V)).Vector(), Bodies.Boxes[static_cast<std::size_t>(BodyOf[V])]);
    std::vector<int> Order;
    for (std::size_t B = 0; B < Count; ++B) {
        const TMBox& Box = Bodies.Boxes[B];
        Flat[B] = Flat[B] && HasPlane[B];
        if ((Solid(B) && Box.Max.X - Box.Min.X > Tolerance && Box.Max.Y - Box.Min.Y > Tolerance && Box.Max.Z - Box.Min.Z > Tolerance) ||
            Flat[B])
            Order.push_back(static_cast<int>(B));
    }
    // The pairs of bodies whose boxes meet: swept along the axis the boxes overlap least along, each
    // body against those that begin before it ends.
    TMBox All = EmptyBox;
    std::array<double, 3> Lengths{};
    for (int B : Order) {
        const TMBox& Box = Bodies.Boxes[static_cast<std::size_t>(B)];
        ExtendBoxByVector(Box.Min, All);
        ExtendBoxByVector(Box.Max, All);
        Lengths[0] += Box.Max.X - Box.Min.X;
        Lengths[1] += Box.Max.Y - Box.Min.Y;
        Lengths[2] += Box.Max.Z - Box.Min.Z;
    }
    const std::array<double, 3> Crowding{Lengths[0] / (All.Max.X - All.Min.X), Lengths[1] / (All.Max.Y - All.Min.Y),
                                         Lengths[2] / (All.Max.Z - All.Min.Z)};
    const auto Axis = static_cast<std::size_t>(std::min_element(Crowding.begin(), Crowding.end()) - Crowding.begin());
    auto Low = [Axis](const TMBox& Box) { return Axis == 0 ? Box.Min.X : Axis == 1 ? Box.Min.Y : Box.Min.Z; };
    auto High = [Axis](const TMBox& Box) { return Axis == 0 ? Box.Max.X : Axis == 1 ? Box.Max.Y : Box.Max.Z; };
    std::vector<std::pair<double, int>> Starts;
    Starts.reserve(Order.size());
    for (int B : Order) Starts.emplace_back(Low(Bodies.Boxes[static_cast<std::size_t>(B)]), B);
    std::sort(Starts.begin(), Starts.end());
    std::vector<TMBox> Sorted;
    Sorted.reserve(Starts.size());
    for (std::size_t I = 0; I < Starts.size(); ++I) {
        Order[I] = Starts[I].second;
        Sorted.push_back(Bodies.Boxes[static_cast<std::size_t>(Order[I])]);
    }
    std::vector<TBodyPair> Pairs;
    for (std::size_t I = 0; I < Sorted.size(); ++I) {
        const TMBox& A = Sorted[I];
        const double End = High(A) + Tolerance;
        for (std::size_t J = I + 1; J < Sorted.size() && Starts[J].first <= End; ++J) {
            const TMBox& B = Sorted[J];
            if (!Meet(A, B, Tolerance)) continue;
            TBodyPair& P = Pairs.emplace_back();
            P.A = std::min(Order[I], Order[J]);
            P.B = std::max(Order[I], Order[J]);
            P.Common.Min = {std::max(A.Min.X, B.Min.X), std::max(A.Min.Y, B.Min.Y), std::max(A.Min.Z, B.Min.Z)};
            P.Common.Max = {std::min(A.Max.X, B.Max.X), std::min(A.Max.Y, B.Max.Y), std::min(A.Max.Z, B.Max.Z)};
        }
    }
    if (Pairs.empty()) return R;
    for (std::size_t B = 0; B < Count; ++B) Bodies.Start[B + 1] += Bodies.Start[B];
    Bodies.Members.resize(N);
    std::vector<int> Next(Bodies.Start.begin(), Bodies.Start.end() - 1);
    for (std::size_t I = 0; I < N; ++I) Bodies.Members[static_cast<std::size_t>(Next[static_cast<std::size_t>(Part[I])]++)] = static_cast<int>(I);
    R.Pieces = LyingAgainstEachOther(Facets, Part, Bodies, Pairs, Flat, Tolerance);
    std::erase_if(Pairs, [&Flat](const TBodyPair& P) { return Flat[static_cast<std::size_t>(P.A)] || Flat[static_cast<std::size_t>(P.B)]; });
    R.Overlap = OverlapHeights(Facets, Bodies, Pairs, Tolerance);
    return R;
}

double AreaBelowDraught(const std::vector<std::vector<TMVector>>& Pieces, double Draught) {
    double Area = 0;
    for (const std::vector<TMVector>& Piece : Pieces) {
        std::vector<TMVector> Below;
        for (std::size_t I = 0; I < Piece.size(); ++I) {
            const TMVector& P = Piece[I];
            const TMVector& Q = Piece[(I + 1) % Piece.size()];
            // Heights the facets' clip at the waterplane takes as on it count as on it here too: a
            // contact a hair above the water is under it exactly where the faces lying on it are.
            const int SP = SideOfLevel(P.Z, Draught), SQ = SideOfLevel(Q.Z, Draught);
            if (SP != 1) Below.push_back(P);
            if (SP * SQ < 0) {
                const double T = (Draught - P.Z) / (Q.Z - P.Z);
                Below.push_back({P.X + T * (Q.X - P.X), P.Y + T * (Q.Y - P.Y), Draught});
            }
        }
        if (Below.size() >= 3) Area += VectorLength(NewellNormal(Below.data(), Below.size())) / 2;
    }
    return Area;
}

}  // namespace sarnova
