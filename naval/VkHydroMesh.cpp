// Hydrostatics of a facet mesh of the immersed body: every facet bounds a vertical prism up to the
// waterplane, and the prisms add up to the body (the ones under the bottom count positive, the ones
// over a lid or overhang negative).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <type_traits>
#include <utility>

#include "foundation/Console.h"
#include "foundation/FacetCutIndex.h"
#include "foundation/PolyList.h"
#include "foundation/PolygonIntersect.h"
#include "foundation/Polygon.h"
#include "foundation/PolylineOps.h"
#include "naval/MeshSums.h"
#include "naval/VkHydro.h"

namespace sarnova {

namespace {

// The integrals of x^2 and y^2 over the triangle's plan, signed like the inward normal's z.
void AddPlanSecondMoments(const TMVector& A, const TMVector& B, const TMVector& C, TMeshSums& S) {
    const double Az = -((B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X)) / 2;
    S.Ixx += Az * (A.X * A.X + B.X * B.X + C.X * C.X + A.X * B.X + B.X * C.X + C.X * A.X) / 6;
    S.Iyy += Az * (A.Y * A.Y + B.Y * B.Y + C.Y * C.Y + A.Y * B.Y + B.Y * C.Y + C.Y * A.Y) / 6;
}

}  // namespace

void TMeshSums::Negate() {
    Aw = -Aw;
    Mx = -Mx;
    My = -My;
    Ixx = -Ixx;
    Iyy = -Iyy;
    std::swap(AxFore, AxAft);
    V = -V;
    Vx = -Vx;
    Vy = -Vy;
    Vz = -Vz;
}

// Everything it calls worked in: the corners then stay where the compiler put them, rather than
// being read again after every sum added (which, through references, could have been one of them).
[[gnu::flatten]] void TMeshSummer::Add(const TFacetRef& F) {
    // The stored corners are what PolygonCornerOrOrigin gives for corners 0 to 3, read without a call.
    const TMVector P0 = F.StoredCorner(0).Vector();
    const TMVector P1 = F.StoredCorner(1).Vector();
    const TMVector P2 = F.StoredCorner(2).Vector();
    if (F.GetShape() == 1) {
        const TMVector P3 = F.StoredCorner(3).Vector();
        AddCorners(P0, P1, P2, &P3);
    } else {
        AddCorners(P0, P1, P2, nullptr);
    }
}

void TMeshSummer::AddTriangle(const TMVector& P0, const TMVector& P1, const TMVector& P2) {
    // The plan area, signed like the inward normal's z.
    const double Az = -((P1.X - P0.X) * (P2.Y - P0.Y) - (P1.Y - P0.Y) * (P2.X - P0.X)) / 2;
    const double H0 = P0.Z - Z0, H1 = P1.Z - Z0, H2 = P2.Z - Z0;
    const double Sx = P0.X + P1.X + P2.X, Sy = P0.Y + P1.Y + P2.Y, Sh = H0 + H1 + H2;
    S.Aw += Az;
    S.Mx += Az * Sx / 3;
    S.My += Az * Sy / 3;
    S1 += Az * Sh / 3;
    // The means of the products of two linear functions over a triangle, exact: the first moments of
    // the volume do not depend on how the facets are cut.
    S2 += Az * (H0 * H0 + H1 * H1 + H2 * H2 + Sh * Sh) / 12;
    Sx1 += Az * (P0.X * H0 + P1.X * H1 + P2.X * H2 + Sx * Sh) / 12;
    Sy1 += Az * (P0.Y * H0 + P1.Y * H1 + P2.Y * H2 + Sy * Sh) / 12;
    // The second moments of the plan, exact, so that a hull of few large facets gets its metacentric
    // radii right too.
    AddPlanSecondMoments(P0, P1, P2, S);
}

void TMeshSummer::AddCorners(const TMVector& P0, const TMVector& P1, const TMVector& P2, const TMVector* P3) {
    ExtendBoxXYZ(Box, P0.X, P0.Y, P0.Z);
    ExtendBoxXYZ(Box, P1.X, P1.Y, P1.Z);
    ExtendBoxXYZ(Box, P2.X, P2.Y, P2.Z);
    // Twice the area along the outward normal, (B - A) x (C - A) (VectorCross(U, V) is V x U), as
    // PolygonNormal and TPolygon::Area measure a facet (a quadrilateral by its diagonals).
    TMVector N2;
    if (P3) {
        ExtendBoxXYZ(Box, P3->X, P3->Y, P3->Z);
        N2 = VectorCross({P3->X - P1.X, P3->Y - P1.Y, P3->Z - P1.Z}, {P2.X - P0.X, P2.Y - P0.Y, P2.Z - P0.Z});
    } else {
        N2 = VectorCross({P2.X - P0.X, P2.Y - P0.Y, P2.Z - P0.Z}, {P1.X - P0.X, P1.Y - P0.Y, P1.Z - P0.Z});
    }
    // A times the inward unit normal.
    const double Ax = -N2.X / 2;
    S.SA += std::sqrt(N2.X * N2.X + N2.Y * N2.Y + N2.Z * N2.Z) / 2;
    if (Ax > 0)
        S.AxAft += Ax;
    else
        S.AxFore -= Ax;
    // The integrals over a quadrilateral as over its triangles (0, 1, 2) and (0, 2, 3).
    AddTriangle(P0, P1, P2);
    if (P3) AddTriangle(P0, P2, *P3);
}

void TMeshSummer::Add(const TMeshSummer& Other) {
    Box = UniteBoxes(Box, Other.Box);
    S.SA += Other.S.SA;
    S.Aw += Other.S.Aw;
    S.Mx += Other.S.Mx;
    S.My += Other.S.My;
    S.Ixx += Other.S.Ixx;
    S.Iyy += Other.S.Iyy;
    S.AxFore += Other.S.AxFore;
    S.AxAft += Other.S.AxAft;
    S1 += Other.S1;
    S2 += Other.S2;
    Sx1 += Other.Sx1;
    Sy1 += Other.Sy1;
}

TMeshSums TMeshSummer::Sums() const {
    TMeshSums R = S;
    // The prism of each facet reaches from its centre up to the top: height D - h.
    const double D = Box.Max.Z - Z0;
    R.V = D * S.Aw - S1;
    R.Vx = D * S.Mx - Sx1;
    R.Vy = D * S.My - Sy1;
    R.Vz = (D * D * S.Aw - 2 * D * S1 + S2) / 2;
    return R;
}

double SectionAreaOfCut(TPolylineList& Cut, double Tolerance) {
    if (Cut.Count() == 0) return 0;
    // Welded where it lies: a copy to weld would cost as much again as the weld.
    TWelds(Cut, Tolerance).WeldAll();
    // Each piece by the integral of y dz along it: a loop encloses its area, and a piece left open
    // at the waterplane or at the centre plane of a half body is closed along them, where y dz is 0.
    double Area = 0;
    for (int I = 0; I < Cut.Count(); ++I) {
        const TPolyline& P = *Cut.Items(I);
        double S = 0;
        for (int K = 0; K + 1 < P.Count(); ++K) {
            const TRPoint& A = *P.Point(K);
            const TRPoint& B = *P.Point(K + 1);
            S += (A.Y + B.Y) / 2 * (B.Z - A.Z);
        }
        Area += std::fabs(S);
    }
    return Area;
}

bool SectionAreaOfSimpleChain(std::span<const TMSegment> Segments, TSimpleChainRoom& Room, double& Area) {
    // The ends are sorted into buckets along one axis, no narrower than this, so that ends within the
    // merging tolerance of each other share a bucket or lie in neighbouring ones.
    constexpr double Width = 2 * DefaultTolerance;
    // Beyond this many ends in a bucket (a flat bottom along the axis) the comparisons cost more than
    // the chaining they spare: the other axis is tried, then the chaining.
    constexpr std::uint32_t Crowded = 8;
    constexpr std::uint32_t None = 0xFFFFFFFFu;
    const std::size_t N = Segments.size();
    if (N == 0 || N > 0x3FFFFFFF) return false;
    const std::size_t Ends = 2 * N;
    // The ends in the order the chaining meets them: each segment's start, then its end.
    auto SegmentEnd = [Segments](std::size_t E) -> const TMVector& { return E % 2 ? Segments[E / 2].End : Segments[E / 2].Start; };
    auto Same = [](const TMVector& P, const TMVector& Q) {
        return std::bit_cast<std::uint64_t>(P.X) == std::bit_cast<std::uint64_t>(Q.X) &&
               std::bit_cast<std::uint64_t>(P.Y) == std::bit_cast<std::uint64_t>(Q.Y) &&
               std::bit_cast<std::uint64_t>(P.Z) == std::bit_cast<std::uint64_t>(Q.Z);
    };
    // Every end on the station: the cut of a plane normal to x puts them there exactly.
    const double X = Segments[0].Start.X;
    if (!std::isfinite(X)) return false;
    // A number that is no number or no finite one leaves its difference from itself no zero.
    auto OnStation = [X](const TMVector& P) { return P.X == X && (P.Y - P.Y) + (P.Z - P.Z) == 0; };

    // The chain starts at the least edge, its ends ordered by x, y and z, and runs back from its lower
    // end and on from its higher one, as the chaining runs. Vertices lie farther apart than the
    // merging tolerance, so no two are in the same place and no two edges tie. Every x is the
    // station's: the order is that of y, then z.
    auto Before = [](const TMVector& P, const TMVector& Q) {
        if (P.Y != Q.Y) return P.Y < Q.Y;
        return P.Z < Q.Z;
    };
    // The least of the segments not Skipped, its ends where VertexOf puts them; N for none.
    auto LeastEdge = [N, &Before](auto&& VertexOf, auto&& Skipped) {
        std::size_t Least = N;
        const TMVector *M1 = nullptr, *M2 = nullptr;
        for (std::size_t S = 0; S < N; ++S) {
            if (Skipped(S)) continue;
            // A lower end farther along y than the least one's cannot come first.
            const TMVector &From = VertexOf(2 * S), &To = VertexOf(2 * S + 1);
            if (Least != N && std::min(From.Y, To.Y) > M1->Y) continue;
            const bool Ahead = !Before(To, From);
            const TMVector& L1 = Ahead ? From : To;
            const TMVector& L2 = Ahead ? To : From;
            if (Least == N || Before(L1, *M1) || (!Before(*M1, L1) && Before(L2, *M2))) {
                Least = S;
                M1 = &L1;
                M2 = &L2;
            }
        }
        return Least;
    };
    // The positions written in Room.Points, thinned and measured. False for a chain about as short as
    // the least the chaining keeps, which is left to it.
    auto MeasureWritten = [&Room, &Area]() {
        const std::vector<TMVector>& Points = Room.Points;
        ThinnedPoints(Points, true, Room.Kept, Room.Bends);
        // The length only as far as it takes to pass 0.01: a root of a sum of squares is never
        // negative nor, of these finite points, a number that is none, so the sum never falls back.
        double Length = 0, Sum = 0;
        bool Long = false;
        for (std::size_t K = 1; K < Room.Kept.size(); ++K) {
            const TMVector& A = Points[static_cast<std::size_t>(Room.Kept[K - 1])];
            const TMVector& B = Points[static_cast<std::size_t>(Room.Kept[K])];
            if (!Long) {
                // VectorDistance (A, B), worked out here.
                const double dx = B.X - A.X, dy = B.Y - A.Y, dz = B.Z - A.Z;
                Length += std::sqrt(dx * dx + dy * dy + dz * dz);
                Long = Length > 0.01;
            }
            Sum += (A.Y + B.Y) / 2 * (B.Z - A.Z);
        }
        if (!Long) return false;
        Area = std::fabs(Sum);
        return true;
    };
    // The chain's positions, PositionAt (0) to PositionAt (Count - 1), each written in place (the row
    // is only ever grown as far as the longest chain yet), a position equal to the one before left
    // out, then measured as MeasureWritten measures them.
    auto Measure = [&Room, &MeasureWritten](std::size_t Count, auto&& PositionAt) {
        std::vector<TMVector>& Points = Room.Points;
        if (Points.size() < Count) Points.resize(Count);
        std::size_t Written = 0;
        for (std::size_t K = 0; K < Count; ++K) {
            const TMVector P = PositionAt(K);
            if (Written == 0 || !(Points[Written - 1].X == P.X && Points[Written - 1].Y == P.Y && Points[Written - 1].Z == P.Z))
                Points[Written++] = P;
        }
        Points.resize(Written);
        return MeasureWritten();
    };

    // The chain of the last cut again, where these segments are its own moved a little: every end of
    // the same bits as the others of its vertex, and no two vertices within the merging tolerance of
    // each other, so that the ends share the same vertices as they did, nothing merges, and the
    // segments join as they did. The chain then starts where it did if its least segment is the same
    // and runs the same way. Its vertices are numbered in the chain's order, every one on it.
    constexpr double Near = 1.5 * DefaultTolerance;
    TSimpleChainRoom::TPlan& Plan = Room.Plan;
    if (Plan.Segments == N) {
        // The vertices' positions, each its first end's, on the station, written as the chain's
        // points (the first again at the end of a closed one): no two are equal once no two lie
        // within the merging tolerance. Every other end of the same bits (and so on the station too).
        const std::size_t Vertices = Plan.EndOfVertex.size();
        std::vector<TMVector>& Position = Room.Points;
        Position.resize(Vertices + (Plan.Closed ? 1 : 0));
        bool Holds = true;
        for (std::size_t V = 0; V < Vertices && Holds; ++V) {
            const TMVector& P = Position[V] = SegmentEnd(Plan.EndOfVertex[V]);
            const std::uint32_t Second = Plan.SecondOfVertex[V];
            Holds = OnStation(P) && (Second == None || Same(SegmentEnd(Second), P));
        }
        for (std::size_t I = 0; I < Plan.Others.size() && Holds; I += 2)
            Holds = Same(SegmentEnd(Plan.Others[I]), Position[Plan.Others[I + 1]]);
        auto Y = [&Position](std::uint32_t V) { return Position[V].Y; };
        std::vector<std::uint32_t>& ByY = Plan.ByY;
        if (Holds && ByY.empty()) {
            ByY.resize(Vertices);
            for (std::uint32_t V = 0; V < ByY.size(); ++V) ByY[V] = V;
            std::sort(ByY.begin(), ByY.end(), [&Y](std::uint32_t A, std::uint32_t B) { return Y(A) < Y(B); });
        } else if (Holds) {
            // Moved a little, the vertices are nearly in the order they were: sorted by insertion.
            for (std::size_t I = 1; I < ByY.size(); ++I) {
                const std::uint32_t V = ByY[I];
                const double At = Y(V);
                std::size_t J = I;
                for (; J > 0 && Y(ByY[J - 1]) > At; --J) ByY[J] = ByY[J - 1];
                ByY[J] = V;
            }
        }
        // Vertices within the merging tolerance along y and along z, as the merging finds them: those
        // so near along y lie next to each other by y.
        for (std::size_t I = 0; I < ByY.size() && Holds; ++I) {
            const TMVector& P = Position[ByY[I]];
            for (std::size_t J = I + 1; J < ByY.size(); ++J) {
                const TMVector& Q = Position[ByY[J]];
                if (!(Q.Y - P.Y < Near)) break;
                if (std::fabs(P.Z - Q.Z) < Near) {
                    Holds = false;
                    break;
                }
            }
        }
        if (Holds) {
            // The least segment has the least vertex for its lower end (no other is before it), and
            // the nearer of its one or two neighbours for its higher end: no two vertices lie in the
            // same place now. By y it is the first; of those equal in y, the least in z.
            std::uint32_t Lowest = ByY[0];
            for (std::size_t I = 1; I < Vertices && Position[ByY[I]].Y == Position[Lowest].Y; ++I)
                if (Position[ByY[I]].Z < Position[Lowest].Z) Lowest = ByY[I];
            Holds = Lowest == Plan.LeastFrom &&
                    (Plan.LeastBeside == None || Before(Position[Plan.LeastTo], Position[Plan.LeastBeside]));
        }
        if (Holds) {
            if (Plan.Closed) Position[Vertices] = Position[0];
            return MeasureWritten();
        }
    }
    Plan.Segments = 0;

    // The ends copied into one row as they are checked, a segment at a time, and their extents in z
    // (Low [0], High [0]) and in y.
    std::vector<TMVector>& EndsAt = Room.Ends;
    EndsAt.resize(Ends);
    auto End = [&EndsAt](std::size_t E) -> const TMVector& { return EndsAt[E]; };
    double Low[2] = {HUGE_VAL, HUGE_VAL}, High[2] = {-HUGE_VAL, -HUGE_VAL};
    for (std::size_t S = 0; S < N; ++S) {
        const TMVector& P = EndsAt[2 * S] = Segments[S].Start;
        const TMVector& Q = EndsAt[2 * S + 1] = Segments[S].End;
        if (!(P.X == X && Q.X == X && (P.Y - P.Y) + (P.Z - P.Z) + (Q.Y - Q.Y) + (Q.Z - Q.Z) == 0)) return false;
        for (const TMVector* E : {&P, &Q}) {
            Low[0] = std::min(Low[0], E->Z);
            High[0] = std::max(High[0], E->Z);
            Low[1] = std::min(Low[1], E->Y);
            High[1] = std::max(High[1], E->Y);
        }
    }

    // The ends by their buckets (in their order within each).
    std::vector<std::uint32_t>& Key = Room.Key;
    std::vector<std::uint32_t>& Start = Room.Start;
    std::vector<std::uint32_t>& Order = Room.Order;
    auto SortAlong = [&](auto Axis) {
        auto Coordinate = [Axis](const TMVector& P) { return Axis == 0 ? P.Z : P.Y; };
        // About a bucket an end: most ends meet only those of their own position (two or four).
        const double PerBucket = std::min(1 / Width, static_cast<double>(Ends) / (High[Axis] - Low[Axis]));
        const auto Buckets = static_cast<std::size_t>((High[Axis] - Low[Axis]) * PerBucket) + 1;
        // Never a lower bucket for a greater coordinate: a difference, a product and a truncation keep the order.
        Key.resize(Ends);
        Start.assign(Buckets + 1, 0);
        for (std::size_t E = 0; E < Ends; ++E) {
            Key[E] = static_cast<std::uint32_t>(std::min(Buckets - 1, static_cast<std::size_t>((Coordinate(End(E)) - Low[Axis]) * PerBucket)));
            ++Start[Key[E] + 1];
        }
        bool Few = true;
        for (std::size_t B = 1; B <= Buckets; ++B) {
            Few &= Start[B] <= Crowded;
            Start[B] += Start[B - 1];
        }
        if (!Few) return false;
        std::vector<std::uint32_t>& Fill = Room.Walk;
        Fill.assign(Start.begin(), Start.end() - 1);
        Order.resize(Ends);
        for (std::size_t E = 0; E < Ends; ++E) Order[Fill[Key[E]]++] = static_cast<std::uint32_t>(E);
        return true;
    };
    if (!SortAlong(std::integral_constant<int, 0>()) && !SortAlong(std::integral_constant<int, 1>())) return false;

    // Each end's vertex. Where no two ends of different bits lie within the merging tolerance of each
    // other (nor a little farther), the ends of one position share one, in whatever order; that is
    // found from the ends in their buckets, each against those before it in its bucket and the one
    // before.
    std::vector<std::uint32_t>& Vertex = Room.Vertex;
    std::vector<std::uint32_t>& At = Room.At;
    std::vector<std::uint32_t>& Merged = Room.Merged;
    // The second end found of each vertex and any further ones with their vertex, for the plan.
    std::vector<std::uint32_t>& Second = Room.Second;
    std::vector<std::uint32_t>& Others = Room.Others;
    Vertex.resize(Ends);
    At.clear();
    Merged.clear();
    Second.clear();
    Others.clear();
    const std::size_t Buckets = Start.size() - 1;
    bool Merging = false;
    for (std::size_t B = 0; B < Buckets && !Merging; ++B)
        for (std::uint32_t I = Start[B]; I < Start[B + 1]; ++I) {
            const std::uint32_t E = Order[I];
            const TMVector& P = End(E);
            std::uint32_t Found = None;
            for (std::uint32_t J = Start[B > 0 ? B - 1 : 0]; J < I; ++J) {
                const TMVector& Q = End(Order[J]);
                // Ends of the same bits are near too.
                if (!(std::fabs(P.Y - Q.Y) < Near && std::fabs(P.Z - Q.Z) < Near)) continue;
                if (Same(P, Q)) {
                    Found = Vertex[Order[J]];
                    break;
                }
                Merging = true;
            }
            if (Found == None) {
                Found = static_cast<std::uint32_t>(At.size());
                At.push_back(E);
                Second.push_back(None);
            } else if (Second[Found] == None) {
                Second[Found] = E;
            } else {
                Others.push_back(E);
                Others.push_back(Found);
            }
            Vertex[E] = Found;
        }
    if (Merging) {
        // Else the ends in their order, as the chaining takes them: the vertex of an end met before at
        // the very same position, else the oldest vertex whose position lies within the merging
        // tolerance of it (the end merges into it), else a new vertex at the end. Every such vertex
        // lies in the end's bucket or a neighbouring one.
        Vertex.assign(Ends, None);
        At.clear();
        for (std::size_t E = 0; E < Ends; ++E) {
            const TMVector& P = End(E);
            const std::size_t First = Key[E] > 0 ? Key[E] - 1 : 0, Last = std::min<std::size_t>(Buckets, Key[E] + 2);
            std::uint32_t Found = None, Oldest = None;
            for (std::uint32_t I = Start[First]; I < Start[Last] && Found == None; ++I) {
                const std::uint32_t F = Order[I];
                if (F >= E) continue;
                if (Same(P, End(F))) {
                    Found = Vertex[F];
                } else if (At[Vertex[F]] == F && (Oldest == None || Vertex[F] < Oldest)) {
                    // VectorsEqualWithin(End(F), P, DefaultTolerance), worked out here.
                    const TMVector& Q = End(F);
                    if (std::fabs(Q.X - P.X) < DefaultTolerance && std::fabs(Q.Y - P.Y) < DefaultTolerance &&
                        std::fabs(Q.Z - P.Z) < DefaultTolerance)
                        Oldest = Vertex[F];
                }
            }
            if (Found == None && Oldest != None) {
                Found = Oldest;
                Merged.push_back(static_cast<std::uint32_t>(E));
            }
            if (Found == None) {
                Found = static_cast<std::uint32_t>(At.size());
                At.push_back(static_cast<std::uint32_t>(E));
            }
            Vertex[E] = Found;
        }
    }
    auto Position = [&](std::uint32_t V) -> const TMVector& { return End(At[V]); };

    // The segments as edges between their vertices, as the chaining adds them: none for a segment
    // whose ends are one vertex, none where an edge joins its vertices already. More than two at a
    // vertex make branches, left to the chaining.
    const std::size_t Vertices = At.size();
    std::vector<std::uint8_t>& Degree = Room.Degree;
    std::vector<std::uint32_t>& EdgesAt = Room.Edges;
    std::vector<std::uint8_t>& Used = Room.Used;
    Degree.assign(Vertices, 0);
    EdgesAt.resize(2 * Vertices);
    Used.assign(N, 0);
    auto Other = [&Vertex](std::size_t S, std::uint32_t V) { return Vertex[2 * S] == V ? Vertex[2 * S + 1] : Vertex[2 * S]; };
    std::size_t Edges = 0;
    for (std::size_t S = 0; S < N; ++S) {
        const std::uint32_t A = Vertex[2 * S], B = Vertex[2 * S + 1];
        bool Joined = A == B;
        for (std::uint8_t K = 0; K < Degree[A] && !Joined; ++K) Joined = Other(EdgesAt[2 * A + K], A) == B;
        if (Joined) {
            Used[S] = 2;
            continue;
        }
        if (Degree[A] == 2 || Degree[B] == 2) return false;
        EdgesAt[2 * A + Degree[A]++] = static_cast<std::uint32_t>(S);
        EdgesAt[2 * B + Degree[B]++] = static_cast<std::uint32_t>(S);
        ++Edges;
    }
    if (Edges == 0) return false;

    // The position of the vertex of end E: the end's own where no end merged into another.
    auto VertexOf = [&](std::size_t E) -> const TMVector& { return Merging ? Position(Vertex[E]) : End(E); };
    auto Forward = [&](std::size_t S) { return !Before(VertexOf(2 * S + 1), VertexOf(2 * S)); };
    auto Lower = [&](std::size_t S) { return Vertex[2 * S + (Forward(S) ? 0 : 1)]; };
    auto Higher = [&](std::size_t S) { return Vertex[2 * S + (Forward(S) ? 1 : 0)]; };
    const std::size_t Least = LeastEdge(VertexOf, [&Used](std::size_t S) { return Used[S] != 0; });
    // Each run writes its first vertex and one for each edge it takes: the least edge is taken before.
    std::vector<std::uint32_t>& Walk = Room.Walk;
    Walk.resize(Edges + 1);
    std::size_t Walked = 0, Chained = 1;
    Used[Least] = 1;
    auto Run = [&](std::uint32_t V) {
        Walk[Walked++] = V;
        for (;;) {
            const std::uint32_t* At = &EdgesAt[2 * V];
            std::uint32_t Next;
            if (Degree[V] > 0 && Used[At[0]] == 0)
                Next = At[0];
            else if (Degree[V] > 1 && Used[At[1]] == 0)
                Next = At[1];
            else
                return;
            Used[Next] = 1;
            ++Chained;
            V = Other(Next, V);
            Walk[Walked++] = V;
        }
    };
    Run(Lower(Least));
    std::reverse(Walk.begin(), Walk.begin() + static_cast<std::ptrdiff_t>(Walked));
    Run(Higher(Least));
    Walk.resize(Walked);
    // More than one piece: the pieces would be welded.
    if (Chained != Edges) return false;

    // An open chain ends at the farthest from its neighbour of the positions merged into its end (the
    // end's own on a tie, else the newest).
    const bool Open = Walk.front() != Walk.back();
    auto EndPosition = [&](std::uint32_t V, std::uint32_t Neighbour) {
        TMVector Best = Position(V);
        if (!Open || Degree[V] != 1) return Best;
        const TMVector& From = Position(Neighbour);
        double BestDistance = VectorDistance(Best, From);
        for (auto M = Merged.rbegin(); M != Merged.rend(); ++M)
            if (Vertex[*M] == V)
                if (const double D = VectorDistance(End(*M), From); D > BestDistance) {
                    Best = End(*M);
                    BestDistance = D;
                }
        return Best;
    };
    const bool Closed = Walk.size() > 1 && Walk.front() == Walk.back();
    if (!Merging && Walk.size() - (Closed ? 1 : 0) == Vertices) {
        // Kept for the next cut where every vertex is on the chain, numbered in its order.
        std::vector<std::uint32_t>& Number = Room.Key;
        Number.resize(Vertices);
        for (std::uint32_t K = 0; K < Vertices; ++K) Number[Walk[K]] = K;
        Plan.Segments = N;
        Plan.Closed = Closed;
        Plan.EndOfVertex.resize(Vertices);
        Plan.SecondOfVertex.resize(Vertices);
        for (std::uint32_t K = 0; K < Vertices; ++K) {
            Plan.EndOfVertex[K] = At[Walk[K]];
            Plan.SecondOfVertex[K] = Second[Walk[K]];
        }
        Plan.Others.assign(Others.begin(), Others.end());
        for (std::size_t I = 1; I < Others.size(); I += 2) Plan.Others[I] = Number[Others[I]];
        const std::uint32_t From = Lower(Least);
        Plan.LeastFrom = Number[From];
        Plan.LeastTo = Number[Higher(Least)];
        Plan.LeastBeside = None;
        for (std::uint8_t K = 0; K < Degree[From]; ++K)
            if (EdgesAt[2 * From + K] != Least) Plan.LeastBeside = Number[Other(EdgesAt[2 * From + K], From)];
        Plan.ByY.clear();
    }
    const std::size_t Count = Walk.size();
    if (!Merging) {
        // No two vertices lie within the merging tolerance of each other, so no two in a row are
        // equal, and nothing merged into an end.
        std::vector<TMVector>& Points = Room.Points;
        Points.resize(Count);
        for (std::size_t K = 0; K < Count; ++K) Points[K] = Position(Walk[K]);
        return MeasureWritten();
    }
    return Measure(Count, [&](std::size_t K) {
        if (K == 0) return EndPosition(Walk[0], Walk[1]);
        if (K + 1 == Count) return EndPosition(Walk[Count - 1], Walk[Count - 2]);
        return Position(Walk[K]);
    });
}

double SectionAreaOfSegments(std::span<const TMSegment> Segments, std::size_t VertexRoom, TSimpleChainRoom& Room,
                             TPolygonIntersections& Chains, double Tolerance) {
    if (double Area = 0; SectionAreaOfSimpleChain(Segments, Room, Area)) return Area;
    Chains.Clear();
    Chains.Vertices.Reserve(VertexRoom);
    for (const TMSegment& S : Segments) Chains.AddSegment(S);
    const std::unique_ptr<TPolylineList> Cut = Chains.ToPolylines();
    return Cut ? SectionAreaOfCut(*Cut, Tolerance) : 0.0;
}

void TSectionBoundSums::Add(const TMSegment& S) {
    const double dz = S.End.Z - S.Start.Z;
    Swept += std::fabs((S.Start.Y + S.End.Y) / 2 * dz);
    // The segment's length as VectorDistance gives it, worked out here rather than by a call for
    // each segment: a draught bounds the sections of some fifty stations.
    const double dx = S.End.X - S.Start.X, dy = S.End.Y - S.Start.Y;
    Length += std::sqrt(dx * dx + dy * dy + dz * dz);
    const double Farthest = std::max(std::fabs(S.Start.Y), std::fabs(S.End.Y));
    Y = std::max(Y, Farthest);
    Reach += Farthest;
    Rise += std::fabs(dz);
    ++Count;
}

double TSectionBoundSums::Bound(double WeldTolerance) const {
    // The section's pieces are chains of these segments with their ends moved onto merged cut
    // points, thinned, and welded across gaps; the area of each piece is at most the sum of the
    // absolute areas its segments sweep against the centre plane, and every step of the way is given
    // its most: a merged point lies within the merging tolerance of each point merged into it (twice
    // that for an open end taking the farthest of them), a thinned piece keeps within 1e-4 of the
    // points it drops, and a weld bridges at most the weld tolerance.
    // Moving its ends changes what a segment sweeps, (y mean) * (z rise), by at most Shift times its
    // rise plus twice Shift times its mean y as moved: each segment by its own, summed.
    constexpr double Shift = 3 * DefaultTolerance;
    const auto N = static_cast<double>(Count);
    const double Far = Y + Shift;
    const double Moved = Shift * (Rise + 2 * N * Shift + 2 * (Reach + N * Shift));
    const double Thinned = 2 * DefaultTolerance * (Length + 4 * N * Shift);
    const double Welded = N * (Far + WeldTolerance) * WeldTolerance;
    const double Bound = Swept + Moved + Thinned + Welded;
    return Bound + 1e-9 * Bound;
}

double SectionAreaBound(const std::vector<TMSegment>& Segments, double WeldTolerance) {
    TSectionBoundSums Sums;
    for (const TMSegment& S : Segments) Sums.Add(S);
    return Sums.Bound(WeldTolerance);
}

int SectionPiecesOf(const TMVector& P0, const TMVector& P1, const TMVector& P2, double Narrow, TSectionPiece (&Pieces)[2]) {
    // The normal's y and z: the outline runs round the section with the body on its left.
    const double Ny = (P1.Z - P0.Z) * (P2.X - P0.X) - (P1.X - P0.X) * (P2.Z - P0.Z);
    const double Nz = (P1.X - P0.X) * (P2.Y - P0.Y) - (P1.Y - P0.Y) * (P2.X - P0.X);
    // The corners by x: A aftmost, E foremost.
    const TMVector* C[3] = {&P0, &P1, &P2};
    if (C[1]->X < C[0]->X) std::swap(C[0], C[1]);
    if (C[2]->X < C[1]->X) std::swap(C[1], C[2]);
    if (C[1]->X < C[0]->X) std::swap(C[0], C[1]);
    const TMVector &A = *C[0], &B = *C[1], &E = *C[2];
    const double Length = E.X - A.X;
    if (!(Length > 0) || !std::isfinite(Length)) return 0;
    // The point Q of the edge A E at the x of B: the section through B runs from B to Q, along the
    // outline where Sign is 1, against it where it is -1.
    const double T = (B.X - A.X) / Length;
    const double QY = A.Y + T * (E.Y - A.Y), QZ = A.Z + T * (E.Z - A.Z);
    const double Turn = (QZ - B.Z) * Ny - (QY - B.Y) * Nz;
    if (!(Turn != 0)) return 0;
    const double Sign = Turn > 0 ? 1 : -1;
    const double DyAE = (E.Y - A.Y) / Length, DzAE = (E.Z - A.Z) / Length;
    // Along the stretch the segment runs from Y0 + Dy u, Z0 + Dz u (on A B or B E) to the point of A E;
    // with its width W = a + b u and mean height c + d u it adds Sign (Top - c - d u) (a + b u).
    auto Piece = [Sign](double From, double To, double A0, double B1, double C0, double D1) {
        return TSectionPiece{From, To, -Sign * C0 * A0, -Sign * (C0 * B1 + D1 * A0), -Sign * D1 * B1, Sign * A0, Sign * B1};
    };
    int Count = 0;
    if (B.X - A.X > Narrow) {
        const double W = B.X - A.X, DyAB = (B.Y - A.Y) / W, DzAB = (B.Z - A.Z) / W;
        Pieces[Count++] = Piece(A.X, B.X, 0, DyAE - DyAB, A.Z, (DzAB + DzAE) / 2);
    }
    if (E.X - B.X > Narrow) {
        const double W = E.X - B.X, DyBE = (E.Y - B.Y) / W, DzBE = (E.Z - B.Z) / W;
        Pieces[Count++] = Piece(B.X, E.X, QY - B.Y, DyAE - DyBE, (B.Z + QZ) / 2, (DzBE + DzAE) / 2);
    }
    return Count;
}

void AddSectionSteps(const TSectionPiece (&Pieces)[2], int Count, double Top, std::vector<TSectionStep>& Steps) {
    double V, S, K;
    for (int I = 0; I < Count; ++I) {
        const TSectionPiece& P = Pieces[I];
        P.At(0, Top, V, S, K);
        // The first piece's end and the second's start at the same x are one step.
        if (I == 1 && Steps.back().X == P.From) {
            Steps.back().V += V;
            Steps.back().S += S;
            Steps.back().K += K;
        } else {
            Steps.push_back({P.From, V, S, K});
        }
        P.At(P.To - P.From, Top, V, S, K);
        Steps.push_back({P.To, -V, -S, -K});
    }
}

double QuadraticLargest(double V, double S, double K, double W) {
    double Best = std::max(V, V + S * W + K * W * W);
    if (K < 0) {
        const double U = -S / (2 * K);
        if (U > 0 && U < W) Best = std::max(Best, V + S * U + K * U * U);
    }
    return Best;
}

void TSectionWalk::MoveTo(double X) {
    if (!FStarted) {
        FStarted = true;
        FX = X;
        return;
    }
    const double W = X - FX;
    if (!(W > 0)) return;
    const double Area = QuadraticLargest(FV, FS, FK, W);
    // Kept among the best, an earlier stretch before a later one of the same area.
    int At = FCount;
    while (At > 0 && Area > FBest[At - 1].Area) --At;
    if (At < Kept) {
        for (int I = std::min(FCount, Kept - 1); I > At; --I) FBest[I] = FBest[I - 1];
        FBest[At] = {Area, FX, X};
        FCount = std::min(FCount + 1, Kept);
    }
    FV += FS * W + FK * W * W;
    FS += 2 * FK * W;
    FX = X;
}

void TStretchArea::Add(const TMVector& P0, const TMVector& P1, const TMVector& P2) {
    TSectionPiece Pieces[2];
    const int N = SectionPiecesOf(P0, P1, P2, Narrow, Pieces);
    const double Middle = From + (To - From) / 2;
    for (int I = 0; I < N; ++I)
        if (Pieces[I].From < Middle && Middle < Pieces[I].To) {
            double PV, PS, PK;
            Pieces[I].At(From - Pieces[I].From, Top, PV, PS, PK);
            V += PV, S += PS, K += PK;
        }
}

double TStretchArea::Largest(double Sign) const { return QuadraticLargest(Sign * V, Sign * S, Sign * K, To - From); }

double LargestSectionOfTriangles(const TPolygonList& Mesh, double Top, double Sign, double Narrow) {
    std::vector<TSectionStep> Steps;
    TSectionPiece Pieces[2];
    auto ForEachTriangle = [&Mesh](auto&& Take) {
        for (int I = 0; I < Mesh.Count(); ++I) {
            const TFacetRef F(Mesh, I);
            const TMVector P0 = PolygonCornerOrOrigin(F, 0).Vector(), P2 = PolygonCornerOrOrigin(F, 2).Vector();
            Take(P0, PolygonCornerOrOrigin(F, 1).Vector(), P2);
            if (F.CornerCount() == 4) Take(P0, P2, PolygonCornerOrOrigin(F, 3).Vector());
        }
    };
    ForEachTriangle([&](const TMVector& P0, const TMVector& P1, const TMVector& P2) {
        AddSectionSteps(Pieces, SectionPiecesOf(P0, P1, P2, Narrow, Pieces), Top, Steps);
    });
    std::stable_sort(Steps.begin(), Steps.end(), [](const TSectionStep& P, const TSectionStep& Q) { return P.X < Q.X; });
    TSectionWalk Walk;
    for (std::size_t I = 0; I < Steps.size();) {
        const double X = Steps[I].X;
        Walk.MoveTo(X);
        for (; I < Steps.size() && Steps[I].X == X; ++I) Walk.Step(Sign * Steps[I].V, Sign * Steps[I].S, Sign * Steps[I].K);
    }
    // The best stretches measured again from the triangles across them.
    double Best = 0;
    for (int C = 0; C < Walk.Count(); ++C) {
        TStretchArea Stretch{Walk.Stretch(C).From, Walk.Stretch(C).To, Top, Narrow};
        ForEachTriangle([&Stretch](const TMVector& P0, const TMVector& P1, const TMVector& P2) { Stretch.Add(P0, P1, P2); });
        Best = std::max(Best, Stretch.Largest(Sign));
    }
    return Best;
}

double LargestSectionArea(const std::function<double(double)>& AreaAt, double X0, double X1, double CutTolerance,
                          const std::function<double(double)>& BoundAt) {
    constexpr int Stations = LargestSectionStations - 1;
    const double Step = (X1 - X0) / Stations;
    // Every station a little forward of its even place, beyond the reach of the cut's tolerance:
    // stations fall on round figures, where patch seams lie too, and a cut along a seam takes the
    // facet edges on both sides of it, which patches faceted apart do not share, so the section would
    // count twice or cancel itself out (the edges round a face lying in the plane would be taken from
    // both sides alike).
    // The end stations so lie just inside the ends, where a transom may be the largest section.
    const double Shift = std::max(1e-6 * Step, 4 * CutTolerance);
    auto StationX = [&](int I) { return std::min(X0 + I * Step + Shift, X1 - Shift); };
    int Best = 0;
    double BestArea = -1;
    if (BoundAt) {
        // The stations by their bounds, greatest first: once a bound falls below the best area found,
        // no station left can match it, and the first of the largest is the one the plain scan takes.
        std::vector<std::pair<double, int>> Order;
        for (int I = 0; I <= Stations; ++I) {
            const double Bound = BoundAt(StationX(I));
            Order.emplace_back(std::isnan(Bound) ? HUGE_VAL : Bound, I);
        }
        std::stable_sort(Order.begin(), Order.end(), [](const auto& P, const auto& Q) { return P.first > Q.first; });
        for (const auto& [Bound, I] : Order) {
            if (Bound < BestArea) break;
            const double A = AreaAt(StationX(I));
            if (A > BestArea || (A == BestArea && I < Best)) {
                BestArea = A;
                Best = I;
            }
        }
    } else {
        for (int I = 0; I <= Stations; ++I) {
            const double A = AreaAt(StationX(I));
            if (A > BestArea) {
                BestArea = A;
                Best = I;
            }
        }
    }
    // Golden-section search between the neighbours of the best station.
    const double G = (std::sqrt(5.0) - 1) / 2;
    double A = StationX(std::max(Best - 1, 0)), D = StationX(std::min(Best + 1, Stations));
    double B = D - G * (D - A), C = A + G * (D - A);
    double FB = AreaAt(B), FC = AreaAt(C);
    for (int K = 0; K < 30; ++K) {
        if (FB > FC) {
            D = C;
            C = B;
            FC = FB;
            B = D - G * (D - A);
            FB = AreaAt(B);
        } else {
            A = B;
            B = C;
            FB = FC;
            C = A + G * (D - A);
            FC = AreaAt(C);
        }
    }
    return std::max({BestArea, FB, FC});
}

TMPlane WaterplaneAtDraught(double Draught) { return {{0, 0, 1}, Draught}; }

void MeshHydrostatics(const TPolygonList& Mesh, THydrostaticsData& R) {
    if (Mesh.Count() == 0) return;
    // One pass over the facets, the prism heights taken from a reference level and turned into
    // heights below the top once the top is known, so the mesh is read only once.
    TMeshSummer Summer(PolygonCornerOrOrigin(Mesh.Polygon(0), 0).Z);
    for (int I = 0; I < Mesh.Count(); ++I) Summer.Add(Mesh.Polygon(I));
    const TMBox& Box = Summer.GetBox();
    // The largest section of the immersed body, below the top of its facets (the transverse
    // projection that the sums give is larger wherever the sections change shape along the length).
    const double Cut = LargestSectionOfTriangles(Mesh, Box.Max.Z, Summer.Sums().V < 0 ? -1 : 1, 1e-9 * (Box.Max.X - Box.Min.X));
    HydrostaticsFromSums(Summer.Sums(), Box, Cut, R);
}

void HydrostaticsFromSums(TMeshSums S, const TMBox& Box, double LargestCut, THydrostaticsData& R, bool Whole) {
    if (S.V < 0) {
        // Normals pointing into the body would turn every figure negative.
        S.Negate();
        if (GConsole) GConsole->WriteLine("MeshHydrostatics - the mesh normals point inwards, computed with them flipped");
    }
    // A half body lies against the centre plane on either side.
    const bool Starboard = !Whole && std::fabs(Box.Min.Y) <= DefaultTolerance;
    const bool Port = !Whole && !Starboard && std::fabs(Box.Max.Y) <= DefaultTolerance;
    const bool Half = Starboard || Port;
    const double Sides = Half ? 2 : 1;
    const double Aw = S.Aw;

    R.MinCorner = Starboard ? TMVector{Box.Min.X, -Box.Max.Y, Box.Min.Z} : Box.Min;
    R.MaxCorner = Port ? TMVector{Box.Max.X, -Box.Min.Y, Box.Max.Z} : Box.Max;
    R.LWL = Box.Max.X - Box.Min.X;
    R.BWL = R.MaxCorner.Y - R.MinCorner.Y;
    R.Draught = Box.Max.Z - Box.Min.Z;
    R.Volume = Sides * S.V;
    R.Displacement = R.Volume * SeaWaterDensity / 1000;
    R.LCB = S.Vx / S.V;
    R.LCBPercent = (R.LCB - Box.Min.X) / R.LWL * 100;
    R.TCB = Half ? 0 : S.Vy / S.V;
    R.VCB = Box.Max.Z - S.Vz / S.V;
    R.WettedArea = Sides * S.SA;
    R.WaterPlanArea = Sides * Aw;
    R.TPC = 0.01 * Aw * SeaWaterDensity * Sides / 1000;
    R.CB = R.Volume / (R.LWL * R.BWL * R.Draught);
    R.LCF = S.Mx / Aw;
    R.LCFPercent = (R.LCF - Box.Min.X) / R.LWL * 100;
    if (Whole) {
        // The centre of flotation across, which a body off the centre plane has off it; rounding noise
        // of a symmetric body is no figure.
        R.TCF = S.My / Aw;
        if (std::fabs(R.TCF) < 1e-12 * (Box.Max.Y - Box.Min.Y)) R.TCF = 0;
    }
    // The transverse projection of the facets is the largest section only where every section lies
    // inside it; the cut finds the largest where the sections change shape along the length.
    R.MaxSectionArea = Sides * (LargestCut > 0 ? LargestCut : S.AxAft);
    R.CM = R.MaxSectionArea / (R.BWL * R.Draught);
    R.CP = R.Volume / (R.LWL * R.MaxSectionArea);
    R.CWP = R.WaterPlanArea / (R.LWL * R.BWL);
    // Both sides double the second moments and the volume alike, so the radii are those of one side;
    // a half body's transverse moment is about the centre plane, where the whole body's centre lies.
    R.BML = (S.Ixx - R.LCF * R.LCF * Aw) / S.V;
    const double Yf = Half ? 0 : S.My / Aw;
    R.BMT = (S.Iyy - Yf * Yf * Aw) / S.V;
    R.KMT = R.VCB + R.BMT;
    R.KML = R.VCB + R.BML;
    R.GMT = R.KMT - R.KG;
    R.GML = R.KML - R.KG;
    R.MCT = R.Displacement * R.GML / (100 * R.LWL);
}

}  // namespace sarnova
