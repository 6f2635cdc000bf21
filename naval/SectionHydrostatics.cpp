// The section-hydrostatics queries of a polyline list (declared with the list in foundation/PolyList.h):
// each polyline is a closed transverse section, and the records, iterators and summaries that measure
// it are the naval calculations', so the queries are worked out here beside them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "naval/HydroTable.h"
#include "naval/VkHydro.h"

namespace sarnova {

namespace {

// The record of one section below the waterplane, with everything the hydrostatics pass reads.
TSectionProperties SectionRecord(const TMPlane& Plane, TPolyline& P, int SharedArea) {
    TUnderwaterSectionIterator It(Plane, P);
    TSectionProperties Section;
    Section.SharedArea = SharedArea;
    SectionAreaProperties(It, Section);
    Section.Station = P.GetStation();
    Section.Girth = SectionWettedGirth(It);
    Section.PlateGirth = SectionPlateGirth(It);
    Section.Depth = UnderwaterSectionDraught(It);
    if (Section.Area == 0 && Section.Depth <= 0) Section.Depth = DrySectionDepth(Plane, P);
    SectionWaterlineProperties(It, Section);
    SectionWettedOutline(It, Section);
    SectionKeelBreadth(Plane, P, Section);
    SectionWaterlineCrossings(Plane, P, Section);
    // A section without area under water is a line: a stem drawn on the centre plane is wet on both
    // its sides, its girth twice its wetted length; a section that only touches the water has none.
    if (Section.Area == 0 && !(Section.Depth > 0)) {
        Section.Girth = 0;
        Section.WettedOutlines.clear();
    }
    return Section;
}

// ---- The bodies a list of sections draws ----

using TAcross = std::array<double, 2>;  // y, z

// A section's whole outline across the ship, dry part included.
struct TOutlineAcross {
    std::vector<TAcross> Points;
    double MinY = 0, MaxY = 0, MinZ = 0, MaxZ = 0;
    double Area = 0;  // signed: positive counter-clockwise seen from +x
    // A point or a line (a stem, the tip of a body): no area of its own.
    bool Line = true;
};

TOutlineAcross OutlineOf(const TPolyline& P) {
    TOutlineAcross R;
    for (int I = 0; I < P.Count(); ++I) {
        const TRPoint* V = P.Point(I);
        if (!R.Points.empty() && R.Points.back()[0] == V->Y && R.Points.back()[1] == V->Z) continue;
        R.Points.push_back({V->Y, V->Z});
    }
    if (R.Points.size() > 1 && R.Points.back() == R.Points.front()) R.Points.pop_back();
    if (R.Points.empty()) return R;
    R.MinY = R.MaxY = R.Points[0][0];
    R.MinZ = R.MaxZ = R.Points[0][1];
    for (std::size_t I = 0; I < R.Points.size(); ++I) {
        const TAcross& A = R.Points[I];
        const TAcross& B = R.Points[(I + 1) % R.Points.size()];
        R.Area += (A[0] * B[1] - B[0] * A[1]) / 2;
        R.MinY = std::min(R.MinY, A[0]);
        R.MaxY = std::max(R.MaxY, A[0]);
        R.MinZ = std::min(R.MinZ, A[1]);
        R.MaxZ = std::max(R.MaxZ, A[1]);
    }
    const double Size = std::max(R.MaxY - R.MinY, R.MaxZ - R.MinZ);
    R.Line = R.Points.size() < 3 || !(std::fabs(R.Area) > 1e-9 * Size * Size);
    return R;
}

bool InsideOutline(const TOutlineAcross& O, const TAcross& Q) {
    bool In = false;
    const std::size_t N = O.Points.size();
    for (std::size_t I = 0, J = N - 1; I < N; J = I++) {
        const TAcross& A = O.Points[I];
        const TAcross& B = O.Points[J];
        if ((A[1] > Q[1]) != (B[1] > Q[1]) && Q[0] < A[0] + (B[0] - A[0]) * (Q[1] - A[1]) / (B[1] - A[1])) In = !In;
    }
    return In;
}

double DistanceToOutline(const TOutlineAcross& O, const TAcross& Q) {
    double Least = 1e300;
    const std::size_t N = O.Points.size();
    for (std::size_t I = 0; I < N; ++I) {
        const TAcross& A = O.Points[I];
        const TAcross& B = O.Points[(I + 1) % N];
        const double Dy = B[0] - A[0], Dz = B[1] - A[1], Length2 = Dy * Dy + Dz * Dz;
        double T = Length2 > 0 ? ((Q[0] - A[0]) * Dy + (Q[1] - A[1]) * Dz) / Length2 : 0;
        T = std::clamp(T, 0.0, 1.0);
        Least = std::min(Least, std::hypot(A[0] + T * Dy - Q[0], A[1] + T * Dz - Q[1]));
    }
    return Least;
}

// Inside the outline and further than Margin from it.
bool WellInside(const TOutlineAcross& O, const TAcross& Q, double Margin) {
    if (O.Line || Q[0] <= O.MinY + Margin || Q[0] >= O.MaxY - Margin || Q[1] <= O.MinZ + Margin || Q[1] >= O.MaxZ - Margin)
        return false;
    return InsideOutline(O, Q) && DistanceToOutline(O, Q) > Margin;
}

bool BoxesOverlap(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    return A.MaxY > B.MinY + Margin && B.MaxY > A.MinY + Margin && A.MaxZ > B.MinZ + Margin && B.MaxZ > A.MinZ + Margin;
}

// Whether the middles of two sides cross each other away from their ends.
bool SidesCross(const TAcross& P1, const TAcross& P2, const TAcross& Q1, const TAcross& Q2, double Margin) {
    auto Side = [Margin](const TAcross& A, const TAcross& B, const TAcross& C) {
        const double L = std::hypot(B[0] - A[0], B[1] - A[1]);
        if (!(L > 0)) return 0;
        const double D = ((B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0])) / L;
        return D > Margin ? 1 : D < -Margin ? -1 : 0;
    };
    const int A = Side(Q1, Q2, P1), B = Side(Q1, Q2, P2), C = Side(P1, P2, Q1), D = Side(P1, P2, Q2);
    return A * B < 0 && C * D < 0;
}

// Whether two outlines with area share some of it: a corner of one, or a point just inside one of
// its sides, lies inside the other, or two sides cross. Outlines that only touch (a skeg drawn
// against the bottom it hangs from) share none.
bool OutlinesOverlap(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    if (A.Line || B.Line || !BoxesOverlap(A, B, Margin)) return false;
    for (const TAcross& Q : A.Points)
        if (WellInside(B, Q, Margin)) return true;
    for (const TAcross& Q : B.Points)
        if (WellInside(A, Q, Margin)) return true;
    // Points a little inside each side: outlines that coincide have no corner inside the other.
    auto InnerPointsInside = [Margin](const TOutlineAcross& O, const TOutlineAcross& Other) {
        const double Step = std::max(4 * Margin, 1e-3 * std::max(O.MaxY - O.MinY, O.MaxZ - O.MinZ));
        const double Turn = O.Area > 0 ? 1 : -1;
        const std::size_t N = O.Points.size();
        for (std::size_t I = 0; I < N; ++I) {
            const TAcross& P = O.Points[I];
            const TAcross& Q = O.Points[(I + 1) % N];
            const double L = std::hypot(Q[0] - P[0], Q[1] - P[1]);
            if (!(L > 0)) continue;
            const TAcross M{(P[0] + Q[0]) / 2 - Turn * (Q[1] - P[1]) / L * Step,
                            (P[1] + Q[1]) / 2 + Turn * (Q[0] - P[0]) / L * Step};
            if (WellInside(O, M, Step / 2) && WellInside(Other, M, Margin)) return true;
        }
        return false;
    };
    if (InnerPointsInside(A, B) || InnerPointsInside(B, A)) return true;
    const std::size_t N = A.Points.size(), M = B.Points.size();
    for (std::size_t I = 0; I < N; ++I)
        for (std::size_t J = 0; J < M; ++J)
            if (SidesCross(A.Points[I], A.Points[(I + 1) % N], B.Points[J], B.Points[(J + 1) % M], Margin)) return true;
    return false;
}

// How many points of the line L lie inside the outline O or on it.
int PointsCovered(const TOutlineAcross& L, const TOutlineAcross& O, double Margin) {
    if (O.Line) return 0;
    int Count = 0;
    for (const TAcross& Q : L.Points)
        if (Q[0] >= O.MinY - Margin && Q[0] <= O.MaxY + Margin && Q[1] >= O.MinZ - Margin && Q[1] <= O.MaxZ + Margin &&
            (InsideOutline(O, Q) || DistanceToOutline(O, Q) <= Margin))
            ++Count;
    return Count;
}

// ---- Outlines drawn over each other ----

double Cross(const TAcross& O, const TAcross& A, const TAcross& B) {
    return (A[0] - O[0]) * (B[1] - O[1]) - (A[1] - O[1]) * (B[0] - O[0]);
}

// The outline's points counter-clockwise seen from +x.
std::vector<TAcross> CounterClockwise(const TOutlineAcross& O) {
    std::vector<TAcross> R = O.Points;
    if (O.Area < 0) std::reverse(R.begin(), R.end());
    return R;
}

// The side of the loop L nearest Q: its direction.
TAcross NearestSideDirection(const std::vector<TAcross>& L, const TAcross& Q) {
    double Least = 1e300;
    TAcross Best{0, 0};
    const std::size_t N = L.size();
    for (std::size_t I = 0; I < N; ++I) {
        const TAcross& A = L[I];
        const TAcross& B = L[(I + 1) % N];
        const double Dy = B[0] - A[0], Dz = B[1] - A[1], Length2 = Dy * Dy + Dz * Dz;
        if (!(Length2 > 0)) continue;
        const double T = std::clamp(((Q[0] - A[0]) * Dy + (Q[1] - A[1]) * Dz) / Length2, 0.0, 1.0);
        const double D = std::hypot(A[0] + T * Dy - Q[0], A[1] + T * Dz - Q[1]);
        if (D < Least) {
            Least = D;
            Best = {Dy, Dz};
        }
    }
    return Best;
}

struct TPiece {
    TAcross From, To;
};

// The pieces of the sides of loop A that the union of the counter-clockwise loops A and B keeps: those
// outside B, and where the two run along each other the same way, those of the first loop only.
void KeptPieces(const std::vector<TAcross>& A, const TOutlineAcross& BOutline, const std::vector<TAcross>& B,
                bool First, double Margin, std::vector<TPiece>& Pieces) {
    const std::size_t N = A.size(), M = B.size();
    for (std::size_t I = 0; I < N; ++I) {
        const TAcross& P = A[I];
        const TAcross& Q = A[(I + 1) % N];
        const double Dy = Q[0] - P[0], Dz = Q[1] - P[1], Length = std::hypot(Dy, Dz);
        if (!(Length > 0)) continue;
        std::vector<double> Cuts{0, 1};
        auto CutAt = [&](const TAcross& X) {
            const double T = ((X[0] - P[0]) * Dy + (X[1] - P[1]) * Dz) / (Length * Length);
            if (T > 0 && T < 1 && std::fabs(Cross(P, Q, X)) / Length <= Margin) Cuts.push_back(T);
        };
        for (std::size_t J = 0; J < M; ++J) {
            const TAcross& R = B[J];
            const TAcross& S = B[(J + 1) % M];
            CutAt(R);
            const double Ey = S[0] - R[0], Ez = S[1] - R[1];
            const double D = Dy * Ez - Dz * Ey;
            if (std::fabs(D) <= 1e-12 * Length * std::hypot(Ey, Ez)) continue;
            const double T = ((R[0] - P[0]) * Ez - (R[1] - P[1]) * Ey) / D;
            const double U = ((R[0] - P[0]) * Dz - (R[1] - P[1]) * Dy) / D;
            if (T > 0 && T < 1 && U >= 0 && U <= 1) Cuts.push_back(T);
        }
        std::sort(Cuts.begin(), Cuts.end());
        for (std::size_t K = 0; K + 1 < Cuts.size(); ++K) {
            const double T0 = Cuts[K], T1 = Cuts[K + 1];
            if ((T1 - T0) * Length <= Margin / 4) continue;
            const TAcross From{P[0] + T0 * Dy, P[1] + T0 * Dz}, To{P[0] + T1 * Dy, P[1] + T1 * Dz};
            const TAcross Middle{(From[0] + To[0]) / 2, (From[1] + To[1]) / 2};
            if (DistanceToOutline(BOutline, Middle) <= Margin) {
                const TAcross Along = NearestSideDirection(B, Middle);
                if (First && Along[0] * Dy + Along[1] * Dz > 0) Pieces.push_back({From, To});
            } else if (!InsideOutline(BOutline, Middle)) {
                Pieces.push_back({From, To});
            }
        }
    }
}

// The pieces of the sides of A and B that their union keeps.
std::vector<TPiece> UnionPieces(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    const std::vector<TAcross> LA = CounterClockwise(A), LB = CounterClockwise(B);
    std::vector<TPiece> Pieces;
    KeptPieces(LA, B, LB, true, Margin, Pieces);
    KeptPieces(LB, A, LA, false, Margin, Pieces);
    return Pieces;
}

// Whether the pieces of a union join into several loops, one of them turning the other way round
// from the outline around it: the outlines close a hole between them.
bool PiecesEncloseAHole(const std::vector<TPiece>& Pieces, double Margin) {
    std::vector<bool> Used(Pieces.size());
    int Loops = 0;
    bool Inner = false;
    for (std::size_t Start = 0; Start < Pieces.size(); ++Start) {
        if (Used[Start]) continue;
        double Area = 0;
        std::size_t At = Start;
        while (true) {
            Used[At] = true;
            const TAcross& From = Pieces[At].From;
            const TAcross& End = Pieces[At].To;
            Area += (From[0] * End[1] - End[0] * From[1]) / 2;
            std::size_t Next = Pieces.size();
            double Least = 4 * Margin;
            for (std::size_t K = 0; K < Pieces.size(); ++K) {
                const double D = std::hypot(Pieces[K].From[0] - End[0], Pieces[K].From[1] - End[1]);
                if (D <= Least && (!Used[K] || K == Start)) {
                    Least = D;
                    Next = K;
                }
            }
            if (Next == Pieces.size()) return false;
            if (Next == Start) break;
            At = Next;
        }
        ++Loops;
        Inner = Inner || Area < 0;
    }
    return Loops > 1 && Inner;
}

// The union of two outlines that share some of their area, counter-clockwise; empty where it is not
// one loop without holes (two outlines that close a hole between them).
std::vector<TAcross> UniteOutlines(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    const std::vector<TPiece> Pieces = UnionPieces(A, B, Margin);
    if (Pieces.size() < 3) return {};
    // The pieces joined end to start into one loop.
    std::vector<bool> Used(Pieces.size());
    std::vector<TAcross> Loop;
    std::size_t At = 0;
    for (std::size_t Count = 0; Count < Pieces.size(); ++Count) {
        Used[At] = true;
        Loop.push_back(Pieces[At].From);
        const TAcross& End = Pieces[At].To;
        std::size_t Next = Pieces.size();
        double Least = 4 * Margin;
        for (std::size_t K = 0; K < Pieces.size(); ++K) {
            const double D = std::hypot(Pieces[K].From[0] - End[0], Pieces[K].From[1] - End[1]);
            if (D <= Least && (!Used[K] || (K == 0 && Count + 1 == Pieces.size()))) {
                Least = D;
                Next = K;
            }
        }
        if (Next == Pieces.size()) return {};
        if (Next == 0) return Count + 1 == Pieces.size() ? Loop : std::vector<TAcross>{};
        At = Next;
    }
    return {};
}

// Whether two outlines run along each other the opposite ways for more than Margin: a body drawn
// against another (a keel against the bottom it hangs from), their common side not wetted.
bool ShareASide(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    if (A.Line || B.Line || !BoxesOverlap(A, B, -Margin)) return false;
    const std::vector<TAcross> LA = CounterClockwise(A), LB = CounterClockwise(B);
    const std::size_t N = LA.size(), M = LB.size();
    for (std::size_t I = 0; I < N; ++I) {
        const TAcross& P = LA[I];
        const TAcross& Q = LA[(I + 1) % N];
        const double Dy = Q[0] - P[0], Dz = Q[1] - P[1], Length = std::hypot(Dy, Dz);
        if (!(Length > Margin)) continue;
        for (std::size_t J = 0; J < M; ++J) {
            const TAcross& R = LB[J];
            const TAcross& S = LB[(J + 1) % M];
            if (std::fabs(Cross(P, Q, R)) / Length > Margin || std::fabs(Cross(P, Q, S)) / Length > Margin) continue;
            if ((S[0] - R[0]) * Dy + (S[1] - R[1]) * Dz >= 0) continue;
            // Where R and S lie along P to Q.
            const double TR = ((R[0] - P[0]) * Dy + (R[1] - P[1]) * Dz) / Length;
            const double TS = ((S[0] - P[0]) * Dy + (S[1] - P[1]) * Dz) / Length;
            if (std::min(Length, std::max(TR, TS)) - std::max(0.0, std::min(TR, TS)) > Margin) return true;
        }
    }
    return false;
}

// Whether every point of A lies inside B or on it.
bool Within(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    return PointsCovered(A, B, Margin) == static_cast<int>(A.Points.size());
}

// The sections of the list in order of station, in groups of one station, each in the list's order.
std::vector<std::vector<int>> StationGroups(const std::vector<double>& Stations, double Tolerance) {
    std::vector<int> Order(Stations.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&Stations](int A, int B) { return Stations[A] < Stations[B]; });
    std::vector<std::vector<int>> Groups;
    for (int I : Order) {
        if (Groups.empty() || Stations[I] - Stations[Groups.back().front()] > Tolerance) Groups.emplace_back();
        Groups.back().push_back(I);
    }
    return Groups;
}

// The sections of one station in sets linked by Linked(a, b) directly or through others, each set in
// the list's order, the sets in the order of their first sections.
template <typename TLinked>
std::vector<std::vector<int>> LinkedSets(const std::vector<int>& Group, TLinked Linked) {
    std::vector<int> Set(Group.size());
    std::iota(Set.begin(), Set.end(), 0);
    auto Find = [&Set](int I) {
        while (Set[I] != I) I = Set[I] = Set[Set[I]];
        return I;
    };
    for (std::size_t I = 0; I < Group.size(); ++I)
        for (std::size_t J = I + 1; J < Group.size(); ++J)
            if (Linked(Group[I], Group[J])) Set[Find(static_cast<int>(I))] = Find(static_cast<int>(J));
    std::vector<std::vector<int>> Sets;
    std::vector<bool> Done(Group.size());
    for (std::size_t I = 0; I < Group.size(); ++I) {
        if (Done[I]) continue;
        Sets.emplace_back();
        for (std::size_t J = I; J < Group.size(); ++J)
            if (Find(static_cast<int>(J)) == Find(static_cast<int>(I))) {
                Sets.back().push_back(Group[J]);
                Done[J] = true;
            }
    }
    return Sets;
}

struct TListOutlines {
    std::vector<TOutlineAcross> Outlines;
    std::vector<double> Stations;
    double Tolerance = 0;
};

TListOutlines ListOutlines(const TPolylineList& List) {
    TListOutlines R;
    TMBox Box = EmptyBox;
    for (int I = 0; I < List.Count(); ++I) {
        const TPolyline& P = *List.Items(I);
        R.Outlines.push_back(OutlineOf(P));
        R.Stations.push_back(P.GetStation());
        Box = UniteBoxes(Box, P.Extents());
    }
    if (List.Count() > 0)
        R.Tolerance = StationTolerancePerSize * std::max({Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z});
    return R;
}

struct TSectionBodies {
    std::vector<std::vector<int>> Bodies;
    // Some body passes a station of the list without a section there: the sections of one station
    // are not the whole ship's section at that station.
    bool AtTheirOwnStations = false;
};

// The sections of the list grouped into the bodies they draw: a section belongs to the body of the
// nearest section along the length whose outline shares area with its own, and to that of one at its
// own station that does (a station drawn twice, a step). A section without area (a stem, the point a
// body ends in) belongs to the body whose nearest section covers the most of it. Each body lists its
// sections in the list's order.
TSectionBodies SectionBodies(const TPolylineList& List) {
    const int N = List.Count();
    if (N == 0) return {};
    const TListOutlines L = ListOutlines(List);
    const std::vector<TOutlineAcross>& Outlines = L.Outlines;
    const double Tolerance = L.Tolerance;
    const std::vector<std::vector<int>> Groups = StationGroups(L.Stations, Tolerance);
    std::vector<int> Parent(static_cast<std::size_t>(N));
    std::iota(Parent.begin(), Parent.end(), 0);
    auto Find = [&Parent](int I) {
        while (Parent[I] != I) I = Parent[I] = Parent[Parent[I]];
        return I;
    };
    auto Join = [&](int A, int B) { Parent[Find(A)] = Find(B); };
    const std::size_t G = Groups.size();
    for (std::size_t K = 0; K < G; ++K) {
        for (int A : Groups[K]) {
            if (Outlines[A].Line) {
                // The best cover among the nearest sections on either side that cover it at all.
                int Best = 0;
                std::vector<int> Covering;
                for (int Step : {-1, 1}) {
                    for (std::ptrdiff_t H = static_cast<std::ptrdiff_t>(K) + Step; H >= 0 && H < static_cast<std::ptrdiff_t>(G); H += Step) {
                        bool Found = false;
                        for (int B : Groups[static_cast<std::size_t>(H)]) {
                            const int Covered = PointsCovered(Outlines[A], Outlines[B], Tolerance);
                            if (Covered == 0) continue;
                            Found = true;
                            if (Covered > Best) Covering.clear();
                            if (Covered >= Best) {
                                Best = Covered;
                                Covering.push_back(B);
                            }
                        }
                        if (Found) break;
                    }
                }
                for (int B : Covering) Join(A, B);
                continue;
            }
            for (int B : Groups[K])
                if (B > A && OutlinesOverlap(Outlines[A], Outlines[B], Tolerance)) Join(A, B);
            for (std::size_t H = K + 1; H < G; ++H) {
                bool Found = false;
                for (int B : Groups[H]) {
                    // The line this body ends in is joined to it from the line's side.
                    if (Outlines[B].Line ? PointsCovered(Outlines[B], Outlines[A], Tolerance) > 0
                                         : OutlinesOverlap(Outlines[A], Outlines[B], Tolerance)) {
                        if (!Outlines[B].Line) Join(A, B);
                        Found = true;
                    }
                }
                if (Found) break;
            }
        }
    }
    // Each body's stations: the first and last, and every one it has a section at.
    std::map<int, std::vector<std::size_t>> StationsOf;
    for (std::size_t K = 0; K < G; ++K)
        for (int A : Groups[K]) {
            std::vector<std::size_t>& Own = StationsOf[Find(A)];
            if (Own.empty() || Own.back() != K) Own.push_back(K);
        }
    TSectionBodies R;
    // A body that begins or ends between the others' first and last stations (a pod or a keel bulb
    // drawn at some of the hull's stations) ends there: joined at each station, it would taper to
    // the next station beyond it, where it is not drawn.
    std::size_t First = G, Last = 0;
    for (const auto& [Root, Own] : StationsOf) {
        if (Own.back() - Own.front() + 1 != Own.size()) R.AtTheirOwnStations = true;
        First = std::min(First, Own.front());
        Last = std::max(Last, Own.back());
    }
    if (StationsOf.size() > 1)
        for (const auto& [Root, Own] : StationsOf)
            if (Own.front() != First || Own.back() != Last) R.AtTheirOwnStations = true;
    std::map<int, std::vector<int>> ByRoot;
    for (int I = 0; I < N; ++I) ByRoot[Find(I)].push_back(I);
    for (auto& [Root, Members] : ByRoot) R.Bodies.push_back(std::move(Members));
    std::sort(R.Bodies.begin(), R.Bodies.end(), [](const auto& A, const auto& B) { return A.front() < B.front(); });
    return R;
}

// The area two outlines' boxes share.
double BoxOverlapArea(const TOutlineAcross& A, const TOutlineAcross& B) {
    return std::max(0.0, std::min(A.MaxY, B.MaxY) - std::max(A.MinY, B.MinY)) *
           std::max(0.0, std::min(A.MaxZ, B.MaxZ) - std::max(A.MinZ, B.MinZ));
}

// For each section of the list, the number of the set of outlines at its station that share area with
// it; -1 for a line.
std::vector<int> SharedAreaSets(const TPolylineList& List) {
    const TListOutlines L = ListOutlines(List);
    std::vector<int> R(L.Outlines.size(), -1);
    int Next = 0;
    for (const std::vector<int>& Group : StationGroups(L.Stations, L.Tolerance))
        for (const std::vector<int>& Set : LinkedSets(Group, [&L](int A, int B) {
                 return OutlinesOverlap(L.Outlines[A], L.Outlines[B], L.Tolerance);
             })) {
            for (int I : Set)
                if (!L.Outlines[I].Line) R[I] = Next;
            ++Next;
        }
    return R;
}

// ---- Sections that cannot be measured ----

// Whether the whole of A lies inside B or on it: its corners, points along its sides, and no side
// of it crossing one of B's (a corner alone may lie on B where a side of A leaves it).
bool WhollyWithin(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    if (!Within(A, B, Margin)) return false;
    TOutlineAcross Along;
    const std::size_t N = A.Points.size(), M = B.Points.size();
    for (std::size_t I = 0; I < N; ++I) {
        const TAcross& P = A.Points[I];
        const TAcross& Q = A.Points[(I + 1) % N];
        for (double T : {0.25, 0.5, 0.75}) Along.Points.push_back({P[0] + T * (Q[0] - P[0]), P[1] + T * (Q[1] - P[1])});
        for (std::size_t J = 0; J < M; ++J)
            if (SidesCross(P, Q, B.Points[J], B.Points[(J + 1) % M], Margin)) return false;
    }
    return Within(Along, B, Margin);
}

std::string Figure(double Value) { return FormatWithPoint("%.6g", {Value}); }

// An outline as the user finds it at its station: by the reach of its box across and up.
std::string OutlineText(const TOutlineAcross& O) {
    return "from y " + Figure(O.MinY) + " to " + Figure(O.MaxY) + ", z " + Figure(O.MinZ) + " to " + Figure(O.MaxZ);
}

// Outlines drawn over each other, each station's united: below. UnitedGroups, where given, says which
// of the list's stations (in order) were.
std::unique_ptr<TPolylineList> UnitedSections(const TPolylineList& List, std::vector<bool>* UnitedGroups = nullptr);

// ---- Stations drawn twice ----

// How far apart the boxes of two outlines lie: the sum of the moves of their four sides.
double BoxDistance(const TOutlineAcross& A, const TOutlineAcross& B) {
    return std::fabs(A.MinY - B.MinY) + std::fabs(A.MaxY - B.MaxY) + std::fabs(A.MinZ - B.MinZ) + std::fabs(A.MaxZ - B.MaxZ);
}

// The outline with area at a station whose box lies nearest P's; of equally near ones the first in
// the list's order, or the last where Last is set. -1 where the station has none.
int NearestOutline(const TListOutlines& L, const std::vector<int>& Group, const TOutlineAcross& P, bool Last) {
    int Best = -1;
    double Least = 0;
    for (int I : Group) {
        if (L.Outlines[I].Line) continue;
        const double D = BoxDistance(L.Outlines[I], P);
        if (Best < 0 || D < Least - L.Tolerance || (Last && D <= Least + L.Tolerance)) {
            if (Best < 0 || D < Least) Least = D;
            Best = I;
        }
    }
    return Best;
}

// How the stations of the list read. An outline drawn over another at one station that is not part
// of a body drawn over the other along a run of stations is the station drawn twice: one body ends
// there and another begins (a step in the bottom, the hull ending where the two sides of a well
// begin). The outlines the station before goes on into are the section on that side, those the
// station after goes on from the section on the other, whichever order the list has them in; the
// outlines of one side must lie apart. Order holds the list's sections in the order to measure them;
// Why says why a station cannot be read so, where it cannot.
struct TStationReading {
    std::vector<int> Order;
    bool Reordered = false;
    std::string Why;
    // Per station, whether it is read as drawn twice.
    std::vector<bool> Twice;
};

TStationReading ReadStations(const TListOutlines& L, const std::vector<std::vector<int>>& Groups,
                             const std::vector<bool>& United) {
    TStationReading R;
    R.Order.resize(L.Outlines.size());
    std::iota(R.Order.begin(), R.Order.end(), 0);
    const std::vector<TOutlineAcross>& Outlines = L.Outlines;
    const double Margin = L.Tolerance;
    const std::size_t G = Groups.size();
    // Outlines drawn over each other; one drawn twice over (or a hair from itself) is one outline.
    auto Touch = [&](int A, int B) {
        return (OutlinesOverlap(Outlines[A], Outlines[B], Margin) || ShareASide(Outlines[A], Outlines[B], Margin)) &&
               !(Within(Outlines[A], Outlines[B], Margin) && Within(Outlines[B], Outlines[A], Margin));
    };
    // Two stations in a row measured as their outlines' union: every body drawn over another between
    // them has an outline at both; one that begins or ends there would be lofted to the next station.
    auto DrawnAt = [&](std::size_t K) {
        return std::count_if(Groups[K].begin(), Groups[K].end(), [&](int I) {
            return !Outlines[I].Line &&
                   std::any_of(Groups[K].begin(), Groups[K].end(), [&](int J) { return J != I && Touch(I, J); });
        });
    };
    for (std::size_t K = 0; K + 1 < G; ++K)
        if (United[K] && United[K + 1] && DrawnAt(K) != DrawnAt(K + 1)) {
            R.Why = "The sections cannot be measured: between stations " + Figure(L.Stations[Groups[K].front()]) +
                    " and " + Figure(L.Stations[Groups[K + 1].front()]) +
                    " a body drawn over another begins or ends, where the others go on";
            return R;
        }
    // Each station's outlines with area on its side before and its side after: the same ones, but where
    // it is drawn twice.
    std::vector<std::vector<int>> Aft(G), Fore(G);
    for (std::size_t K = 0; K < G; ++K)
        for (int I : Groups[K])
            if (!Outlines[I].Line) Aft[K].push_back(I);
    Fore = Aft;
    R.Twice.assign(G, false);
    for (std::size_t K = 1; K + 1 < G; ++K) {
        const std::vector<int>& Group = Groups[K];
        if (Group.size() < 2 || United[K]) continue;
        int OverA = -1, OverB = -1;
        for (std::size_t I = 0; I < Group.size() && OverA < 0; ++I)
            for (std::size_t J = I + 1; J < Group.size() && OverA < 0; ++J)
                if (Touch(Group[I], Group[J])) {
                    OverA = Group[I];
                    OverB = Group[J];
                }
        if (OverA < 0) continue;
        // The outlines each side goes on from.
        std::vector<int> Before, After;
        for (int P : Groups[K - 1])
            if (!Outlines[P].Line) {
                const int Near = NearestOutline(L, Group, Outlines[P], false);
                if (Near >= 0 && std::find(Before.begin(), Before.end(), Near) == Before.end()) Before.push_back(Near);
            }
        for (int P : Groups[K + 1])
            if (!Outlines[P].Line) {
                const int Near = NearestOutline(L, Group, Outlines[P], true);
                if (Near >= 0 && std::find(After.begin(), After.end(), Near) == After.end()) After.push_back(Near);
            }
        auto Apart = [&](const std::vector<int>& Side) {
            for (std::size_t I = 0; I < Side.size(); ++I)
                for (std::size_t J = I + 1; J < Side.size(); ++J)
                    if (Touch(Side[I], Side[J]) || BoxesOverlap(Outlines[Side[I]], Outlines[Side[J]], 0)) return false;
            return true;
        };
        auto In = [](const std::vector<int>& Side, int I) { return std::find(Side.begin(), Side.end(), I) != Side.end(); };
        std::vector<int> Drawn;  // the outlines with area, in the list's order
        for (int I : Group)
            if (!Outlines[I].Line) Drawn.push_back(I);
        bool Readable = !Before.empty() && !After.empty(), Split = true;
        for (int I : Drawn) {
            Readable = Readable && (In(Before, I) || In(After, I));
            Split = Split && In(Before, I) != In(After, I);
        }
        if (Readable && !Split) {
            // An outline the stations on both sides go on from (a hull drawn alike before a well and
            // after it): the list's order says where the side before ends.
            Readable = false;
            for (std::size_t Cut = 1; Cut < Drawn.size() && !Readable; ++Cut) {
                const std::vector<int> First(Drawn.begin(), Drawn.begin() + static_cast<std::ptrdiff_t>(Cut));
                const std::vector<int> Second(Drawn.begin() + static_cast<std::ptrdiff_t>(Cut), Drawn.end());
                bool Fits = Apart(First) && Apart(Second);
                for (int I : First) Fits = Fits && In(Before, I);
                for (int I : Second) Fits = Fits && In(After, I);
                if (Fits) {
                    Readable = true;
                    Before = First;
                    After = Second;
                }
            }
        }
        Readable = Readable && Apart(Before) && Apart(After);
        if (!Readable) {
            R.Why = "The sections cannot be measured: at station " + Figure(L.Stations[OverA]) + " the outline " +
                    OutlineText(Outlines[OverA]) + " is drawn over the outline " + OutlineText(Outlines[OverB]) +
                    ", but the two are neither one body drawn at the same stations nor a body ending where the "
                    "other begins";
            return R;
        }
        Aft[K] = Before;
        Fore[K] = After;
        R.Twice[K] = true;
        // The station's sections in the list's places: lines first, then the side before, then the side after.
        std::vector<int> Places = Group;
        std::sort(Places.begin(), Places.end());
        std::vector<int> Wanted;
        for (int I : Places)
            if (Outlines[I].Line) Wanted.push_back(I);
        for (int I : Places)
            if (std::find(Before.begin(), Before.end(), I) != Before.end()) Wanted.push_back(I);
        for (int I : Places)
            if (std::find(After.begin(), After.end(), I) != After.end()) Wanted.push_back(I);
        for (std::size_t M = 0; M < Places.size(); ++M) {
            R.Order[static_cast<std::size_t>(Places[M])] = Wanted[M];
            R.Reordered = R.Reordered || Wanted[M] != Places[M];
        }
    }
    // Each side of a station drawn twice goes on into the station beside it on that side, outline for
    // outline: a body that passes the station without an outline there (a keel drawn at other
    // stations beside a step) would be left out of one side, and an outline inside another that goes
    // on at the next station is no body ending there.
    auto GoesOn = [&](const std::vector<int>& From, std::size_t To, const std::vector<int>& Into) {
        if (From.size() != Into.size()) return false;
        for (int P : From)
            if (std::find(Into.begin(), Into.end(), NearestOutline(L, Groups[To], Outlines[P], false)) == Into.end())
                return false;
        return true;
    };
    for (std::size_t K = 1; K + 1 < G; ++K) {
        if (!R.Twice[K]) continue;
        if (GoesOn(Fore[K - 1], K, Aft[K]) && GoesOn(Aft[K], K - 1, Fore[K - 1]) && GoesOn(Fore[K], K + 1, Aft[K + 1]) &&
            GoesOn(Aft[K + 1], K, Fore[K]))
            continue;
        R.Why = "The sections cannot be measured: station " + Figure(L.Stations[Groups[K].front()]) +
                " is drawn twice, a body ending there and another beginning, but the stations beside it do not go "
                "on from its two sides outline for outline";
        return R;
    }
    return R;
}


// Why the sections of the list cannot be measured, or empty where they can. Outlines at one station
// that together enclose a hole (three keel plates under a bottom, the four walls of a tube) leave
// the water's part of the section unknown; an outline drawn inside another one at two stations in a
// row, where the body around it goes on, is neither a step nor a body of its own: both would be
// measured wrongly. An outline inside another at one station alone is a step, the station drawn
// twice, and is measured as one.
std::string UnmeasurableSections(const TPolylineList& List) {
    if (List.Count() < 2) return "";
    const TListOutlines L = ListOutlines(List);
    const std::vector<TOutlineAcross>& Outlines = L.Outlines;
    const double Margin = L.Tolerance;
    const std::vector<std::vector<int>> Groups = StationGroups(L.Stations, Margin);
    const std::size_t G = Groups.size();
    // Each station's outlines that lie inside another there without coinciding with it.
    struct TNest {
        int Outer, Inner;
    };
    std::vector<std::vector<TNest>> Nests(G);
    for (std::size_t K = 0; K < G; ++K) {
        const std::vector<int>& Group = Groups[K];
        if (Group.size() < 2) continue;
        for (int A : Group)
            for (int B : Group) {
                if (A == B || Outlines[A].Line || Outlines[B].Line || !BoxesOverlap(Outlines[A], Outlines[B], -Margin)) continue;
                if (WhollyWithin(Outlines[B], Outlines[A], Margin) && !Within(Outlines[A], Outlines[B], Margin))
                    Nests[K].push_back({A, B});
            }
        // The outlines that share area or a side, in sets; a set of two or more whose union closes
        // a hole. Each outline joins the union where it keeps it one loop, so that the order they
        // were drawn in does not close a hole a later one fills.
        for (const std::vector<int>& Members : LinkedSets(Group, [&](int A, int B) {
                 return OutlinesOverlap(Outlines[A], Outlines[B], Margin) || ShareASide(Outlines[A], Outlines[B], Margin);
             })) {
            if (Members.size() < 2) continue;
            TOutlineAcross United = Outlines[Members.front()];
            std::vector<int> Left(Members.begin() + 1, Members.end());
            bool Hole = false;
            while (!Left.empty()) {
                bool Joined = false, Closes = false;
                for (auto It = Left.begin(); It != Left.end(); ++It) {
                    const TOutlineAcross& B = Outlines[*It];
                    if (WhollyWithin(B, United, Margin)) {
                        Left.erase(It);
                        Joined = true;
                        break;
                    }
                    if (!OutlinesOverlap(United, B, Margin) && !ShareASide(United, B, Margin)) continue;
                    const std::vector<TAcross> Loop = UniteOutlines(United, B, Margin);
                    if (Loop.size() >= 3) {
                        TPolyline P;
                        for (const TAcross& Q : Loop) P.AddPoint(0, Q[0], Q[1]);
                        United = OutlineOf(P);
                        Left.erase(It);
                        Joined = !United.Line;
                        break;
                    }
                    Closes = Closes || PiecesEncloseAHole(UnionPieces(United, B, Margin), Margin);
                }
                if (!Joined) {
                    Hole = Closes;
                    break;
                }
            }
            if (!Hole) continue;
            std::string Text;
            const std::size_t Named = std::min<std::size_t>(Members.size(), 6);
            for (std::size_t M = 0; M < Named; ++M)
                Text += (M == 0 ? "" : M + 1 == Members.size() ? " and " : ", ") + OutlineText(Outlines[Members[M]]);
            if (Named < Members.size()) Text += " and " + std::to_string(Members.size() - Named) + " more";
            return "The sections cannot be measured: at station " + Figure(L.Stations[Members.front()]) +
                   " the outlines " + Text + " enclose a hole between them";
        }
    }
    std::vector<bool> United;
    if (!UnitedSections(List, &United)) United.assign(G, false);
    // An outline well inside the outlines of the stations on both sides of it, and less than half
    // their area (a tank drawn inside the hull at stations of its own, not the waist of a body), is
    // neither the hull's section there nor a body the sections around it go on from.
    auto WellWithin = [&](const TOutlineAcross& A, const TOutlineAcross& B) {
        if (B.Line || !(std::fabs(A.Area) < std::fabs(B.Area) / 2) || !WhollyWithin(A, B, Margin)) return false;
        return std::all_of(A.Points.begin(), A.Points.end(), [&](const TAcross& Q) { return WellInside(B, Q, Margin); });
    };
    for (std::size_t K = 1; K + 1 < G; ++K)
        for (int A : Groups[K]) {
            if (Outlines[A].Line) continue;
            auto Around = [&](std::size_t H) {
                return std::any_of(Groups[H].begin(), Groups[H].end(), [&](int B) { return WellWithin(Outlines[A], Outlines[B]); });
            };
            const bool Nested = std::any_of(Groups[K].begin(), Groups[K].end(), [&](int B) {
                return B != A && !Outlines[B].Line && Within(Outlines[A], Outlines[B], Margin);
            });
            if (!Nested && Around(K - 1) && Around(K + 1))
                return "The sections cannot be measured: the outline " + OutlineText(Outlines[A]) + " at station " +
                       Figure(L.Stations[A]) + " lies inside the outlines of the stations on both sides of it";
        }
    const TStationReading Reading = ReadStations(L, Groups, United);
    // An outline inside another whose like lies inside the like of the other at the next station; where
    // the station's outlines are measured as their union, the inner one is part of it, and where a
    // station is drawn twice, a body ends or begins there.
    const bool Read = Reading.Why.empty();
    for (std::size_t K = 0; K + 1 < G; ++K)
        for (const TNest& N : United[K] || United[K + 1] || (Read && (Reading.Twice[K] || Reading.Twice[K + 1])) ? std::vector<TNest>{} : Nests[K])
            for (const TNest& M : Nests[K + 1])
                if (OutlinesOverlap(Outlines[N.Outer], Outlines[M.Outer], Margin) &&
                    OutlinesOverlap(Outlines[N.Inner], Outlines[M.Inner], Margin))
                    return "The sections cannot be measured: at stations " + Figure(L.Stations[N.Inner]) + " and " +
                           Figure(L.Stations[M.Inner]) + " the outline " + OutlineText(Outlines[N.Inner]) +
                           " lies inside the outline " + OutlineText(Outlines[N.Outer]);
    return Reading.Why;
}

thread_local bool Uniting = false;

// Outlines drawn over each other at two or more stations in a row (a sponson, a bulb or a second hull
// drawn as outlines of their own across the hull's) are each station's section together: their
// union. Where such a run of stations begins or ends inside the list, the station stands twice: the
// outlines that the station before goes on into, then the union (a body beginning there), and the
// union then the outlines the station after goes on from. An outline drawn over another at one
// station alone is a step, as before. Null where the list has no such run (the list as drawn).
std::unique_ptr<TPolylineList> UnitedSections(const TPolylineList& List, std::vector<bool>* UnitedGroups) {
    if (Uniting || List.Count() < 4) return nullptr;
    const TListOutlines L = ListOutlines(List);
    const std::vector<TOutlineAcross>& Outlines = L.Outlines;
    const double Margin = L.Tolerance;
    const std::vector<std::vector<int>> Groups = StationGroups(L.Stations, Margin);
    const std::size_t G = Groups.size();
    if (UnitedGroups) UnitedGroups->assign(G, false);
    auto DrawnOver = [&](int A, int B) {
        if (ShareASide(Outlines[A], Outlines[B], Margin)) return true;
        return OutlinesOverlap(Outlines[A], Outlines[B], Margin) && !Within(Outlines[A], Outlines[B], Margin) &&
               !Within(Outlines[B], Outlines[A], Margin);
    };
    std::vector<bool> Over(G);
    for (std::size_t K = 0; K < G; ++K)
        for (std::size_t I = 0; I < Groups[K].size() && !Over[K]; ++I)
            for (std::size_t J = I + 1; J < Groups[K].size() && !Over[K]; ++J) Over[K] = DrawnOver(Groups[K][I], Groups[K][J]);
    std::vector<bool> Run(G);
    for (std::size_t K = 0; K < G; ++K) Run[K] = Over[K] && ((K > 0 && Over[K - 1]) || (K + 1 < G && Over[K + 1]));
    // A run of two stations inside the list, the first listing the outlines the station before goes on
    // into first and the second those the station after goes on from last (or both the other way
    // round), is two stations drawn twice with a body of its own between them (the sides of a well
    // between the ends of the hull), not a body drawn over another: it is read as drawn.
    auto Leads = [&](std::size_t At, std::size_t From, bool First) {
        std::vector<int> Goers, Drawn;
        for (int P : Groups[From])
            if (!Outlines[P].Line) Goers.push_back(NearestOutline(L, Groups[At], Outlines[P], !First));
        for (int I : Groups[At])
            if (!Outlines[I].Line) Drawn.push_back(I);
        if (!First) std::reverse(Drawn.begin(), Drawn.end());
        bool Others = false;
        for (int I : Drawn) {
            const bool Goes = std::find(Goers.begin(), Goers.end(), I) != Goers.end();
            if (Goes && Others) return false;
            Others = Others || !Goes;
        }
        return Others && !Goers.empty();
    };
    // The same where an outline of the two stations lies mostly inside another: drawn over the other
    // along a run, it would add little to it.
    auto MostlyInside = [&](std::size_t K) {
        for (int A : Groups[K])
            for (int B : Groups[K]) {
                if (A == B || Outlines[A].Line || Outlines[B].Line || !OutlinesOverlap(Outlines[A], Outlines[B], Margin)) continue;
                const std::vector<TAcross> Loop = UniteOutlines(Outlines[A], Outlines[B], Margin);
                if (Loop.size() < 3) continue;
                TPolyline P;
                for (const TAcross& Q : Loop) P.AddPoint(0, Q[0], Q[1]);
                const double Shared = std::fabs(Outlines[A].Area) + std::fabs(Outlines[B].Area) - std::fabs(OutlineOf(P).Area);
                if (Shared > std::fabs(Outlines[A].Area) / 2) return true;
            }
        return false;
    };
    for (std::size_t K = 1; K + 2 < G; ++K)
        if (Run[K] && Run[K + 1] && !Run[K - 1] && !Run[K + 2] &&
            ((Leads(K, K - 1, true) && Leads(K + 1, K + 2, false)) || (Leads(K, K - 1, false) && Leads(K + 1, K + 2, true)) ||
             MostlyInside(K) || MostlyInside(K + 1)))
            Run[K] = Run[K + 1] = false;
    if (std::none_of(Run.begin(), Run.end(), [](bool B) { return B; })) return nullptr;
    // Each body with an outline in a run must have a section at every station it passes: a body drawn
    // at stations of its own is measured along its own stations, and the others' stations without
    // it say nothing of its section there.
    std::vector<std::size_t> GroupOf(Outlines.size());
    for (std::size_t K = 0; K < G; ++K)
        for (int I : Groups[K]) GroupOf[static_cast<std::size_t>(I)] = K;
    for (const std::vector<int>& Body : SectionBodies(List).Bodies) {
        std::vector<std::size_t> Own;
        bool InRun = false;
        for (int I : Body) {
            Own.push_back(GroupOf[static_cast<std::size_t>(I)]);
            InRun = InRun || Run[Own.back()];
        }
        std::sort(Own.begin(), Own.end());
        Own.erase(std::unique(Own.begin(), Own.end()), Own.end());
        if (InRun && Own.back() - Own.front() + 1 != Own.size()) return nullptr;
    }
    auto R = std::make_unique<TPolylineList>();
    bool Changed = false;
    for (std::size_t K = 0; K < G; ++K) {
        const std::vector<int>& Group = Groups[K];
        if (!Run[K]) {
            for (int I : Group) R->Add(List.Items(I)->Clone());
            continue;
        }
        // The outlines of the station in sets that share area.
        for (const std::vector<int>& Members : LinkedSets(Group, [&](int A, int B) {
                 return DrawnOver(A, B) || OutlinesOverlap(Outlines[A], Outlines[B], Margin);
             })) {
            // Each outline after the first joins the union it shares area with.
            TOutlineAcross United = Outlines[Members.front()];
            std::vector<int> Left(Members.begin() + 1, Members.end());
            bool Whole = Members.size() > 1;
            while (Whole && !Left.empty()) {
                // The first outline that joins the union into one loop: one that would close a hole
                // waits for those that fill it.
                std::vector<TAcross> Joined;
                auto Next = Left.begin();
                for (; Next != Left.end(); ++Next) {
                    if (!OutlinesOverlap(United, Outlines[*Next], Margin) && !ShareASide(United, Outlines[*Next], Margin))
                        continue;
                    Joined = UniteOutlines(United, Outlines[*Next], Margin);
                    if (!Joined.empty()) break;
                }
                if (Next == Left.end()) {
                    Whole = false;
                    break;
                }
                TPolyline Loop;
                for (const TAcross& Q : Joined) Loop.AddPoint(0, Q[0], Q[1]);
                United = OutlineOf(Loop);
                Whole = United.Points.size() >= 3 && !United.Line;
                Left.erase(Next);
            }
            if (!Whole) {
                for (int B : Members) R->Add(List.Items(B)->Clone());
                continue;
            }
            // Where the run begins or ends inside the list, the station stands twice, which holds only
            // the outlines of this set: another body there (a pod apart, a catamaran's other hull) would
            // be left out on one side. Such a list is measured as drawn.
            const bool Begins = K > 0 && !Run[K - 1], Ends = K + 1 < G && !Run[K + 1];
            if ((Begins || Ends) && Members.size() < Group.size()) return nullptr;
            // The outlines of this set that the neighbouring station outside the run goes on into.
            auto GoesOn = [&](std::size_t Other) {
                std::vector<int> Parts;
                for (int O : Groups[Other]) {
                    if (Outlines[O].Line) continue;
                    int Best = -1;
                    double Most = 0;
                    for (int B : Members) {
                        const double Shared = BoxOverlapArea(Outlines[O], Outlines[B]);
                        if (Shared > Most) {
                            Most = Shared;
                            Best = B;
                        }
                    }
                    if (Best >= 0 && std::find(Parts.begin(), Parts.end(), Best) == Parts.end()) Parts.push_back(Best);
                }
                std::sort(Parts.begin(), Parts.end());
                return Parts;
            };
            if (K > 0 && !Run[K - 1])
                for (int B : GoesOn(K - 1)) R->Add(List.Items(B)->Clone());
            const double Station = List.Items(Members.front())->GetStation();
            auto Union = std::make_unique<TPolyline>();
            for (const TAcross& Q : United.Points) Union->AddPoint(Station, Q[0], Q[1]);
            Union->AddPoint(Station, United.Points.front()[0], United.Points.front()[1]);
            R->Add(std::move(Union));
            Changed = true;
            if (UnitedGroups) (*UnitedGroups)[K] = true;
            if (K + 1 < G && !Run[K + 1])
                for (int B : GoesOn(K + 1)) R->Add(List.Items(B)->Clone());
        }
    }
    return Changed ? std::move(R) : nullptr;
}

// Runs Measure on the list with the outlines drawn over each other united, where it has some.
template <typename TF>
bool OnUnitedSections(const TPolylineList& List, TF Measure) {
    auto United = UnitedSections(List);
    if (!United) return false;
    Uniting = true;
    try {
        Measure(*United);
    } catch (...) {
        Uniting = false;
        throw;
    }
    Uniting = false;
    return true;
}

thread_local bool Reordering = false;

// Runs Measure on the list with the sections of each station drawn twice in the order they are read
// in (the side before first), where the list has some in another order.
template <typename TF>
bool OnReorderedSections(const TPolylineList& List, TF Measure) {
    if (Uniting || Reordering || List.Count() < 3) return false;
    const TListOutlines L = ListOutlines(List);
    const std::vector<std::vector<int>> Groups = StationGroups(L.Stations, L.Tolerance);
    std::vector<bool> United;
    if (!UnitedSections(List, &United)) United.assign(Groups.size(), false);
    const TStationReading Reading = ReadStations(L, Groups, United);
    if (!Reading.Why.empty() || !Reading.Reordered) return false;
    TPolylineList Ordered;
    for (int I : Reading.Order) Ordered.Add(List.Items(I)->Clone());
    Reordering = true;
    try {
        Measure(Ordered);
    } catch (...) {
        Reordering = false;
        throw;
    }
    Reordering = false;
    return true;
}

// The area of the prepared sections just aft of station X (Side -1) or just forward of it (Side 1),
// straight between them; 0 outside the body. A body that ends at X has no area beyond it.
double AreaAt(const TSectionsSummary& S, double X, int Side) {
    double Best = 0;
    bool Inside = false;
    if (S.Count() == 0 || (Side < 0 ? !(S.Items(0).Station < X) : !(S.Items(S.Count() - 1).Station > X))) return 0;
    for (int I = 0; I < S.Count(); ++I) {
        const TSectionProperties& A = S.Items(I);
        if (A.Station == X) {
            Best = std::max(Best, A.Area);
            Inside = true;
        }
        if (I + 1 < S.Count()) {
            const TSectionProperties& B = S.Items(I + 1);
            if (A.Station < X && X < B.Station) {
                Best = std::max(Best, A.Area + (B.Area - A.Area) * (X - A.Station) / (B.Station - A.Station));
                Inside = true;
            }
        }
    }
    return Inside ? Best : 0;
}

// Whether two of the bodies touch or overlap: an outline of one touches one of the other at a
// station within both bodies' lengths.
bool WetBodiesTouch(const TPolylineList& List, const std::vector<const std::vector<int>*>& Bodies) {
    const TListOutlines L = ListOutlines(List);
    auto Reach = [&L](const std::vector<int>& Body) {
        double Lo = 1e300, Hi = -1e300;
        for (int I : Body) {
            Lo = std::min(Lo, L.Stations[I]);
            Hi = std::max(Hi, L.Stations[I]);
        }
        return std::array<double, 2>{Lo, Hi};
    };
    // Whether a section of A within B's length touches one of B's sections at the nearest stations
    // on either side of it.
    auto Touches = [&](const std::vector<int>& A, const std::vector<int>& B) {
        const auto RB = Reach(B);
        for (int I : A) {
            const double X = L.Stations[I];
            if (X < RB[0] - L.Tolerance || X > RB[1] + L.Tolerance) continue;
            double Below = -1e300, Above = 1e300;
            for (int J : B) {
                if (L.Stations[J] <= X + L.Tolerance) Below = std::max(Below, L.Stations[J]);
                if (L.Stations[J] >= X - L.Tolerance) Above = std::min(Above, L.Stations[J]);
            }
            for (int J : B)
                if ((L.Stations[J] == Below || L.Stations[J] == Above) &&
                    (ShareASide(L.Outlines[I], L.Outlines[J], L.Tolerance) ||
                     OutlinesOverlap(L.Outlines[I], L.Outlines[J], L.Tolerance)))
                    return true;
        }
        return false;
    };
    for (std::size_t A = 0; A < Bodies.size(); ++A)
        for (std::size_t B = A + 1; B < Bodies.size(); ++B)
            if (Touches(*Bodies[A], *Bodies[B]) || Touches(*Bodies[B], *Bodies[A])) return true;
    return false;
}

// Where some bodies are dry, the note that the hull is wholly immersed says the wet part is.
void SayOnlyTheWetPartIsImmersed(std::string& Note) {
    const std::size_t At = Note.find(WhollyImmersedNote);
    if (At != std::string::npos) Note.replace(At, std::strlen(WhollyImmersedNote), WetPartImmersedNote);
}

void AddNotes(const std::string& Note, std::vector<std::string>& Notes) {
    std::size_t From = 0;
    while (From < Note.size()) {
        std::size_t To = Note.find("; ", From);
        if (To == std::string::npos) To = Note.size();
        const std::string One = Note.substr(From, To - From);
        if (!One.empty() && std::find(Notes.begin(), Notes.end(), One) == Notes.end()) Notes.push_back(One);
        From = To + 2;
    }
}

}  // namespace

namespace {

// Where the sections cannot be measured, every figure is blank and the note says why.
bool RefuseUnmeasurable(const TPolylineList& List, const TMPlane& Plane, THydrostaticsData& R) {
    if (Uniting) return false;
    const std::string Why = UnmeasurableSections(List);
    if (Why.empty()) return false;
    ResetHydrostatics(R);
    for (const THydrostaticsColumn& Column : HydrostaticsColumns()) R.*Column.Field = std::nan("");
    R.WaterPlane = Plane;
    R.Draught = Plane.Distance;
    R.Note = Why;
    return true;
}

// The volumes are refused as errors: their callers say why beside the figures they leave blank.
void RefuseUnmeasurable(const TPolylineList& List) {
    if (Uniting) return;
    const std::string Why = UnmeasurableSections(List);
    if (!Why.empty()) throw EError(Why);
}

}  // namespace

TVolumeAndCentre TPolylineList::UnderwaterVolume(const TMPlane& Plane) {
    RefuseUnmeasurable(*this);
    TVolumeAndCentre United;
    if (OnReorderedSections(*this, [&](TPolylineList& L) { United = L.UnderwaterVolume(Plane); })) return United;
    if (OnUnitedSections(*this, [&](TPolylineList& L) { United = L.UnderwaterVolume(Plane); })) return United;
    TSectionsSummary Summary(Plane);
    const std::vector<int> Shared = SharedAreaSets(*this);
    for (std::size_t I = 0; I < FItems.size(); ++I) {
        TPolyline* P = FItems[I].get();
        TUnderwaterSectionIterator It(Plane, *P);
        TSectionProperties Section;
        SectionAreaProperties(It, Section);
        Section.Depth = UnderwaterSectionDraught(It);
        if (Section.Area == 0 && Section.Depth <= 0) Section.Depth = DrySectionDepth(Plane, *P);
        Section.Station = P->GetStation();
        SectionKeelBreadth(Plane, *P, Section);
        Section.SharedArea = Shared[I];
        Summary.Add(Section);
    }
    TVolumeAndCentre R;
    Summary.VolumeAndCentroid(R);
    return R;
}

std::unique_ptr<TSectionsSummary> TPolylineList::SectionsSummary(const TMPlane& Plane) {
    std::unique_ptr<TSectionsSummary> United;
    if (OnReorderedSections(*this, [&](TPolylineList& L) { United = L.SectionsSummary(Plane); })) return United;
    if (OnUnitedSections(*this, [&](TPolylineList& L) { United = L.SectionsSummary(Plane); })) return United;
    auto Summary = TSectionsSummary::CreateForPlane(Plane);
    const std::vector<int> Shared = SharedAreaSets(*this);
    for (std::size_t I = 0; I < FItems.size(); ++I) Summary->Add(SectionRecord(Plane, *FItems[I], Shared[I]));
    // The pass prepares the records; its figures are not wanted here.
    THydrostaticsData Scratch;
    Summary->CheckSpacing(false);
    Summary->Hydrostatics(Scratch);
    Summary->CheckSpacing(true);
    return Summary;
}

void TPolylineList::HydrostaticSummary(const TMPlane& Plane, THydrostaticsData& R) {
    if (RefuseUnmeasurable(*this, Plane, R)) return;
    if (OnReorderedSections(*this, [&](TPolylineList& L) { L.HydrostaticSummary(Plane, R); })) return;
    if (OnUnitedSections(*this, [&](TPolylineList& L) { L.HydrostaticSummary(Plane, R); })) return;
    // Several bodies (the hulls of a catamaran, a skeg or a pod drawn as sections of their own) drawn
    // at stations of their own are each integrated along their own length, and their figures add up:
    // joined at each station, a body missing from a station it passes would count for nothing there.
    // Bodies that all have a section at every station they pass are joined at each station.
    const TSectionBodies Found = SectionBodies(*this);
    const std::vector<std::vector<int>>& Bodies = Found.Bodies;
    if (Bodies.size() < 2 || !Found.AtTheirOwnStations) {
        SectionsSummary(Plane)->Hydrostatics(R);
        return;
    }
    std::vector<std::unique_ptr<TSectionsSummary>> Wet;
    std::vector<THydrostaticsData> Figures;
    std::vector<const std::vector<int>*> WetBodies;
    const std::vector<int> Shared = SharedAreaSets(*this);
    auto BodySummary = [this, &Plane, &Shared](const std::vector<int>& Body) {
        auto Summary = TSectionsSummary::CreateForPlane(Plane);
        for (int I : Body)
            Summary->Add(SectionRecord(Plane, *FItems[static_cast<std::size_t>(I)], Shared[static_cast<std::size_t>(I)]));
        return Summary;
    };
    for (const std::vector<int>& Body : Bodies) {
        auto Summary = BodySummary(Body);
        THydrostaticsData F = R;
        F.Note.clear();
        // Whether the sections lie close enough together is judged against the whole, below.
        Summary->CheckSpacing(false);
        Summary->Hydrostatics(F);
        const TBodySums& S = Summary->Sums();
        if (!(S.Body.Volume > 0)) {
            // A section with area under the water and no other of its body: no length to integrate it
            // over, which the sections joined at their stations have.
            if (Summary->Count() == 1 && Summary->Items(0).Area > 0) {
                SectionsSummary(Plane)->Hydrostatics(R);
                return;
            }
            continue;
        }
        Wet.push_back(std::move(Summary));
        Figures.push_back(std::move(F));
        WetBodies.push_back(&Body);
    }
    if (Wet.empty()) {
        SectionsSummary(Plane)->Hydrostatics(R);
        return;
    }
    if (Wet.size() == 1) {
        // One body in the water: its figures are the whole's, judged as they are when it is alone.
        THydrostaticsData F = R;
        F.Note.clear();
        BodySummary(*WetBodies.front())->Hydrostatics(F);
        // The others are dry: what is wholly under water is not the whole hull.
        SayOnlyTheWetPartIsImmersed(F.Note);
        R = F;
        return;
    }
    TBodySums Whole;
    double Mx = 0, My = 0, Mz = 0;
    std::vector<double> Stations;
    for (const auto& Summary : Wet) {
        const TBodySums& S = Summary->Sums();
        Whole.Box = UniteBoxes(Whole.Box, S.Box);
        Whole.Body.Volume += S.Body.Volume;
        Mx += S.Body.Volume * S.Body.X;
        My += S.Body.Volume * S.Body.Y;
        Mz += S.Body.Volume * S.Body.Z;
        Whole.Aw += S.Aw;
        Whole.AwX += S.AwX;
        Whole.AwXX += S.AwXX;
        Whole.AwY += S.AwY;
        Whole.AwYY += S.AwYY;
        Whole.Wetted += S.Wetted;
        Whole.KeelDraught = std::max(Whole.KeelDraught, S.KeelDraught);
        for (int I = 0; I < Summary->Count(); ++I) Stations.push_back(Summary->Items(I).Station);
    }
    Whole.Body.X = Mx / Whole.Body.Volume;
    Whole.Body.Y = My / Whole.Body.Volume;
    Whole.Body.Z = Mz / Whole.Body.Volume;
    // The largest section of the whole: the bodies' sections at one station add up.
    for (double X : Stations)
        for (int Side : {-1, 1}) {
            double Area = 0;
            for (const auto& Summary : Wet) Area += AreaAt(*Summary, X, Side);
            Whole.MaxArea = std::max(Whole.MaxArea, Area);
        }
    R.Note.clear();
    R.WaterPlane = Plane;
    R.MinCorner = Whole.Box.Min;
    R.MaxCorner = Whole.Box.Max;
    HydrostaticsFromSums(Plane, Whole, R);
    if (Wet.size() < Bodies.size()) SayOnlyTheWetPartIsImmersed(R.Note);
    // What a body's figures are not sure of, the whole's are not either, where the body's share of
    // them is large enough to move them by a thousandth; one body under the water does not put the
    // whole under it.
    THydrostaticsData Immersed;
    SetWhollyImmersed(Immersed);
    std::vector<std::string> Notes;
    AddNotes(R.Note, Notes);
    for (std::size_t K = 0; K < Wet.size(); ++K) {
        THydrostaticsData& F = Figures[K];
        const std::string Spacing = Wet[K]->SpacingNotes(F, R);
        if (!Spacing.empty()) F.Note += (F.Note.empty() ? "" : "; ") + Spacing;
        std::vector<std::string> Own;
        AddNotes(F.Note, Own);
        for (const std::string& One : Own)
            if (One != Immersed.Note && std::find(Notes.begin(), Notes.end(), One) == Notes.end()) Notes.push_back(One);
    }
    // Bodies in the water that touch each other along their lengths (a keel drawn against the bottom
    // at stations of its own): each one's wetted area counts the faces they share.
    if (WetBodiesTouch(*this, WetBodies)) {
        const std::string Touching =
            "Wetted area not to 0.1 %: bodies drawn at stations of their own touch each other, and the faces they "
            "share are counted as wetted";
        if (std::find(Notes.begin(), Notes.end(), Touching) == Notes.end()) Notes.push_back(Touching);
    }
    R.Note.clear();
    for (const std::string& One : Notes) R.Note += (R.Note.empty() ? "" : "; ") + One;
    NameWettedAreaUnderUnsureWaterline(R);
}

TVolumeAndCentre TPolylineList::SectionsVolume() {
    RefuseUnmeasurable(*this);
    TVolumeAndCentre United;
    if (OnReorderedSections(*this, [&](TPolylineList& L) { United = L.SectionsVolume(); })) return United;
    if (OnUnitedSections(*this, [&](TPolylineList& L) { United = L.SectionsVolume(); })) return United;
    // Each body drawn at stations of its own is integrated along its own length, as in the
    // hydrostatics, and the volumes add up: joined at each station, a body missing from a station it
    // passes would count for nothing there (two tanks side by side gave the volume of one).
    const std::vector<int> Shared = SharedAreaSets(*this);
    auto BodyVolume = [this, &Shared](const std::vector<int>* Body) {
        TSectionsSummary Summary;
        const int Count = Body ? static_cast<int>(Body->size()) : static_cast<int>(FItems.size());
        for (int K = 0; K < Count; ++K) {
            const auto Index = static_cast<std::size_t>(Body ? (*Body)[static_cast<std::size_t>(K)] : K);
            TPolyline& P = *FItems[Index];
            const auto It = P.Iterator();
            TSectionProperties Section;
            SectionAreaProperties(*It, Section);
            Section.Station = P.GetStation();
            Section.Depth = 1.0;
            Section.SharedArea = Shared[Index];
            Summary.Add(Section);
        }
        TVolumeAndCentre R;
        Summary.VolumeAndCentroid(R);
        return R;
    };
    const TSectionBodies Found = SectionBodies(*this);
    if (Found.Bodies.size() < 2 || !Found.AtTheirOwnStations) return BodyVolume(nullptr);
    TVolumeAndCentre Whole;
    double Mx = 0, My = 0, Mz = 0;
    for (const std::vector<int>& Body : Found.Bodies) {
        const TVolumeAndCentre V = BodyVolume(&Body);
        Whole.Volume += V.Volume;
        Mx += V.Volume * V.X;
        My += V.Volume * V.Y;
        Mz += V.Volume * V.Z;
    }
    if (Whole.Volume != 0) {
        Whole.X = Mx / Whole.Volume;
        Whole.Y = My / Whole.Volume;
        Whole.Z = Mz / Whole.Volume;
    }
    return Whole;
}

}  // namespace sarnova
