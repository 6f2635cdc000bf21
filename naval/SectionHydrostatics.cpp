// The section-hydrostatics queries of a polyline list (declared with the list in foundation/PolyList.h):
// each polyline is a closed transverse section, and the records, iterators and summaries that measure
// it are the naval calculations', so the queries are worked out here beside them.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "naval/HydroTable.h"
#include "naval/SectionHydrostatics.h"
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
// Keep says which pieces: those of the union, of the common part (inside B instead of outside), or
// only those that run along B the same way or the other way (where two bodies touch).
enum class TKeep { Outside, Inside, SameWay, OtherWay };
void KeptPieces(const std::vector<TAcross>& A, const TOutlineAcross& BOutline, const std::vector<TAcross>& B,
                bool First, double Margin, std::vector<TPiece>& Pieces, TKeep Keep = TKeep::Outside) {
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
                const TAcross Side = NearestSideDirection(B, Middle);
                if (First && (Side[0] * Dy + Side[1] * Dz > 0) != (Keep == TKeep::OtherWay)) Pieces.push_back({From, To});
            } else if ((Keep == TKeep::Outside || Keep == TKeep::Inside) && InsideOutline(BOutline, Middle) == (Keep == TKeep::Inside)) {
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

// The pieces joined end to start into loops, each with its area (signed: negative turning clockwise);
// false where some piece has no next one.
bool JoinedLoops(const std::vector<TPiece>& Pieces, double Margin, std::vector<std::vector<TAcross>>& Loops, std::vector<double>& Areas) {
    std::vector<bool> Used(Pieces.size());
    for (std::size_t Start = 0; Start < Pieces.size(); ++Start) {
        if (Used[Start]) continue;
        std::vector<TAcross> Loop;
        double Area = 0;
        std::size_t At = Start;
        while (true) {
            Used[At] = true;
            const TAcross& From = Pieces[At].From;
            const TAcross& End = Pieces[At].To;
            Loop.push_back(From);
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
        Loops.push_back(std::move(Loop));
        Areas.push_back(Area);
    }
    return true;
}

// Whether the pieces of a union join into several loops, one of them turning the other way round
// from the outline around it: the outlines close a hole between them.
bool PiecesEncloseAHole(const std::vector<TPiece>& Pieces, double Margin) {
    std::vector<std::vector<TAcross>> Loops;
    std::vector<double> Areas;
    if (!JoinedLoops(Pieces, Margin, Loops, Areas)) return false;
    return Loops.size() > 1 && std::any_of(Areas.begin(), Areas.end(), [](double Area) { return Area < 0; });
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

// Numbers 0 .. N - 1 joined into sets two at a time.
class TJoinedSets {
public:
    explicit TJoinedSets(std::size_t N) : FParent(N) { std::iota(FParent.begin(), FParent.end(), 0); }
    // The number that stands for I's set.
    int Find(int I) {
        while (FParent[static_cast<std::size_t>(I)] != I)
            I = FParent[static_cast<std::size_t>(I)] = FParent[static_cast<std::size_t>(FParent[static_cast<std::size_t>(I)])];
        return I;
    }
    void Join(int A, int B) { FParent[static_cast<std::size_t>(Find(A))] = Find(B); }

private:
    std::vector<int> FParent;
};

// The sections of one station in sets linked by Linked(a, b) directly or through others, each set in
// the list's order, the sets in the order of their first sections.
template <typename TLinked>
std::vector<std::vector<int>> LinkedSets(const std::vector<int>& Group, TLinked Linked) {
    TJoinedSets Set(Group.size());
    for (std::size_t I = 0; I < Group.size(); ++I)
        for (std::size_t J = I + 1; J < Group.size(); ++J)
            if (Linked(Group[I], Group[J])) Set.Join(static_cast<int>(I), static_cast<int>(J));
    std::vector<std::vector<int>> Sets;
    std::vector<bool> Done(Group.size());
    for (std::size_t I = 0; I < Group.size(); ++I) {
        if (Done[I]) continue;
        Sets.emplace_back();
        for (std::size_t J = I; J < Group.size(); ++J)
            if (Set.Find(static_cast<int>(J)) == Set.Find(static_cast<int>(I))) {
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

std::string Figure(double Value);

// Where a body read so far lies: the first and last of the list's stations it is drawn at (in order of
// station), and its reach across.
struct TBodyReach {
    std::size_t First = 0, Last = 0;
    double MinY = 0, MaxY = 0;
    double Area = 0;  // of its largest outline
};

// Whether two bodies lie over or under each other, or beside each other touching (a pod against the
// bottom's corner): each reaches across to the other.
bool Alongside(const TBodyReach& A, const TBodyReach& B, double Tolerance) {
    return A.MinY <= B.MaxY + Tolerance && B.MinY <= A.MaxY + Tolerance;
}

// Whether a body drawn at station K and again at H, past stations between drawn without it, is two
// like bodies apart (two pods in a row, bulbs at both ends of a hull) rather than one drawn at
// stations of its own. It is where the body is drawn at two stations or more on each side and at a
// station between is either
// - a larger body that goes on before and after the gap, drawn at both ends of the gap as the body
//   is, and either drawn at the body's stations next to the gap with none between them (the body
//   follows its stations there, so one of them drawn without the body is a station where the body
//   is not, however close: pods or sponsons at the hull's stations, under it or beside it; where the
//   gap is no wider than the body's steps beside it, Guess is set), or above
//   or below it where the gap is much wider than the body's steps beside it;
// - or one as large that lies wholly in the gap beside it (a pod in another lane), where the gap is
//   much wider than the body's steps beside it and every station between is drawn with some body
//   lying wholly in the gap. Where the gap passes stations at which only bodies going on past it
//   are drawn (the hull), the bodies in it are drawn at stations of their own, as the body itself
//   is, and their stations say nothing of where the body is not. Where the body passes stations
//   drawn without it beside the gap as well, it is drawn at stations of its own and may as well be
//   one body going on past the other: Guess is set. Where the gap is no wider than the body's steps
//   beside it, the body is taken to go on, and as it may as well be two, Guess is set as well. Where
//   every station between is one of a body going on past the gap as well (a sponson drawn at the
//   hull's stations beside a keel's gap), the stations say no more than that body's do: only that
//   body can prove the gap (see the first case), and where it does not, the body goes on and Guess
//   is set.
// A body drawn at stations of its own on either side of the gap (a keel drawn closely at its ends)
// passes the larger body's stations between without proving a gap: that is read as one body, and
// GuessedGap says so. A keel or a tank drawn between two of the hull's stations is neither: the hull
// goes on past it, as do the hulls of a catamaran drawn at stations of their own, and a keel drawn
// at every other station of the hull. BodyOf gives each outline's body in Reach, -1 for none.
bool SameLoop(const TOutlineAcross& A, const TOutlineAcross& B, double Margin);
TOutlineAcross OutlineOfLoop(const std::vector<TAcross>& Loop);

// How evenly a body drawn at stations of its own is drawn, for EndsBeforeGap: as factors between
// the lengths of its steps (see there).
constexpr double EvenStep = 1.2, EndTaper = 4;

// How a body drawn at stations of its own is spaced, from the lengths of its steps in order.
struct TStepSpacing {
    // Every step within EvenStep of every other (a keel drawn at even stations of its own).
    bool Like = false;
    // The lengths change little by little along it: each within EndTaper times EvenStep of the next,
    // growing from the body's start and shrinking to its end, but for changes within EvenStep (a body
    // drawn at even stations of its own, or closer towards its ends). Needs two steps or more.
    bool LittleByLittle = false;
};

TStepSpacing SpacingOfSteps(const std::vector<double>& Spacing, double Tolerance) {
    TStepSpacing R;
    if (Spacing.empty()) return R;
    R.Like = *std::max_element(Spacing.begin(), Spacing.end()) <= EvenStep * *std::min_element(Spacing.begin(), Spacing.end()) + Tolerance;
    bool Even = Spacing.size() >= 2, Falling = false;
    for (std::size_t J = 0; Even && J + 1 < Spacing.size(); ++J) {
        const double Short = std::min(Spacing[J], Spacing[J + 1]), Long = std::max(Spacing[J], Spacing[J + 1]);
        const bool Rises = Spacing[J + 1] > Spacing[J] * EvenStep + Tolerance;
        Falling = Falling || Spacing[J + 1] * EvenStep < Spacing[J] - Tolerance;
        Even = Long <= EndTaper * EvenStep * Short + Tolerance && !(Falling && Rises);
    }
    R.LittleByLittle = Even;
    return R;
}

// Whether a step lies within EvenStep of the shorter and the longer of the steps beside it.
bool EvenBeside(double Step, double Before, double After, double Tolerance) {
    return Step >= std::min(Before, After) / EvenStep - Tolerance && Step <= std::max(Before, After) * EvenStep + Tolerance;
}

bool EndsBeforeGap(const TListOutlines& L, const std::vector<std::vector<int>>& Groups, const std::vector<int>& BodyOf,
                   const std::vector<TBodyReach>& Reach, int A, std::size_t K, std::size_t H, bool& Guess) {
    Guess = false;
    const int Own = BodyOf[static_cast<std::size_t>(A)];
    if (H <= K + 1 || Own < 0) return false;
    const TBodyReach& S = Reach[static_cast<std::size_t>(Own)];
    if (!(S.First < K && S.Last > H)) return false;
    const TOutlineAcross& O = L.Outlines[static_cast<std::size_t>(A)];
    auto DrawnBy = [&](int Body, std::size_t M) {
        return std::any_of(Groups[M].begin(), Groups[M].end(), [&](int I) {
            return BodyOf[static_cast<std::size_t>(I)] == Body && !L.Outlines[static_cast<std::size_t>(I)].Line;
        });
    };
    // The body's stations next before K and after H.
    std::size_t Before = K, After = H;
    while (Before > S.First && !DrawnBy(Own, --Before)) {
    }
    while (After < S.Last && !DrawnBy(Own, ++After)) {
    }
    // Whether Body is drawn at M0 and M1 and at no station between.
    auto Steps = [&](int Body, std::size_t M0, std::size_t M1) {
        if (!DrawnBy(Body, M0) || !DrawnBy(Body, M1)) return false;
        for (std::size_t M = M0 + 1; M < M1; ++M)
            if (DrawnBy(Body, M)) return false;
        return true;
    };
    // How many stations between K and H Body is drawn at.
    auto StationsDrawnBetween = [&](int Body) {
        std::size_t Count = 0;
        for (std::size_t M = K + 1; M < H; ++M) Count += DrawnBy(Body, M) ? 1 : 0;
        return Count;
    };
    auto At = [&](std::size_t M) { return L.Stations[static_cast<std::size_t>(Groups[M].front())]; };
    const bool Far = At(H) - At(K) > 1.5 * std::max(At(K) - At(Before), At(After) - At(H));
    // Whether every station between holds an outline of a body lying wholly in the gap.
    auto GapDrawnByBodiesInIt = [&] {
        for (std::size_t M = K + 1; M < H; ++M)
            if (std::none_of(Groups[M].begin(), Groups[M].end(), [&](int I) {
                    const int B = BodyOf[static_cast<std::size_t>(I)];
                    return B >= 0 && Reach[static_cast<std::size_t>(B)].First > K && Reach[static_cast<std::size_t>(B)].Last < H;
                }))
                return false;
        return true;
    };
    // Whether every station between holds an outline of a body going on past the gap (the hull): the
    // bodies in it are drawn at that body's stations, and say no more of where the body is not than
    // that body's stations do.
    auto GapAtStationsOfBodiesGoingOn = [&] {
        for (std::size_t M = K + 1; M < H; ++M)
            if (std::none_of(Groups[M].begin(), Groups[M].end(), [&](int I) {
                    const int B = BodyOf[static_cast<std::size_t>(I)];
                    return B >= 0 && B != Own && !L.Outlines[static_cast<std::size_t>(I)].Line &&
                           Reach[static_cast<std::size_t>(B)].First <= K && Reach[static_cast<std::size_t>(B)].Last >= H;
                }))
                return false;
        return true;
    };
    for (std::size_t M = K + 1; M < H; ++M)
        for (int I : Groups[M]) {
            const TOutlineAcross& P = L.Outlines[static_cast<std::size_t>(I)];
            const int Other = BodyOf[static_cast<std::size_t>(I)];
            if (P.Line || Other < 0 || Other == Own) continue;
            const TBodyReach& T = Reach[static_cast<std::size_t>(Other)];
            // A larger body over or under it that ends (or begins) in a gap much wider than the body's
            // steps beside it, drawn there without the body at a station between its own ends (a pod
            // under a hull, and another one beyond the hull's end): read as one, the body would pass
            // both that station and the larger body's end without being drawn at either, where the
            // larger body shows its section whole. It is read as two; as a body drawn at stations of
            // its own passes a hull's stations anywhere, it may as well be one, and Guess is set.
            // (The larger body's end station alone says nothing: a pod drawn at stations of its own
            // runs on past a hull's end. Each of the two is longer than its section's breadth and
            // height together: a short piece beyond the gap is the body's own end drawn closely, as
            // a pod drawn at 14.375, 32.625 and 33 passing a hull's stations and its end at 29 is.)
            const bool EndsInGap = (T.First <= K && T.Last > K && T.Last < H) || (T.First > K && T.First < H && T.Last >= H);
            const double Size = (O.MaxY - O.MinY) + (O.MaxZ - O.MinZ);
            if (EndsInGap && Far && T.First < M && M < T.Last && std::fabs(P.Area) > 1.5 * std::fabs(O.Area) && Alongside(T, S, L.Tolerance) &&
                !OutlinesOverlap(O, P, L.Tolerance) && At(K) - At(S.First) > Size && At(S.Last) - At(H) > Size) {
                Guess = true;
                return true;
            }
            const bool Follows = Steps(Other, Before, K) && Steps(Other, H, After);
            if (T.First <= K && T.Last >= H && std::fabs(P.Area) > 1.5 * std::fabs(O.Area) && DrawnBy(Other, K) && DrawnBy(Other, H) &&
                (Follows || (Far && T.MinY < S.MaxY && S.MinY < T.MaxY))) {
                // Drawn at a station of its own beside the gap, and left out of just one station of
                // the larger body in it, the body goes on past that station (a keel or a pod drawn at
                // its own stations and some of the hull's): it may as well be two, and Guess is set.
                if (!Follows && StationsDrawnBetween(Other) == 1) {
                    Guess = true;
                    return false;
                }
                // A gap no wider than the body's steps beside it, passing one station of the larger
                // body only, is as well a station added for that body alone (a keel left out of a
                // half station drawn for the hull): Guess is set. So it is where the body passes
                // stations drawn without it beside the gap as well (a keel at every other station of
                // a hull drawn unevenly): drawn at stations of its own, it may as well go on.
                // Following the larger body's stations beside the gap but leaving them out elsewhere
                // from stations of its own (a pod drawn at its ends and some of the hull's), the body
                // is no more sure to end where it leaves one out at the gap: Guess is set. So it is
                // wherever it follows them on both sides of the gap, however many of them the gap
                // passes: one body left out of a run of the hull's stations is drawn just as two in a
                // row are.
                Guess = !Far || Follows;
                for (std::size_t M = S.First; !Follows && M <= S.Last && !Guess; ++M)
                    Guess = (M <= K || M >= H) && !DrawnBy(Own, M);
                // Ended flat on both sides of a gap it is not drawn in at the body's stations (a keel
                // left out of one station of the hull), it may as well go on through.
                if (!Follows && !Guess)
                    Guess = std::any_of(Groups[H].begin(), Groups[H].end(), [&](int J) {
                        return BodyOf[static_cast<std::size_t>(J)] == Own && SameLoop(O, L.Outlines[static_cast<std::size_t>(J)], L.Tolerance);
                    });
                return true;
            }
            if (T.First > K && T.Last < H && T.Last > T.First && std::fabs(P.Area) >= std::fabs(O.Area) / 2 &&
                !OutlinesOverlap(O, P, L.Tolerance) && GapDrawnByBodiesInIt()) {
                if (!Far) {
                    Guess = true;
                    continue;
                }
                // Bodies in the gap drawn just where the hull is: the hull's outlines there tell, and
                // where they do not part the body, it may as well be two.
                if (GapAtStationsOfBodiesGoingOn()) {
                    Guess = true;
                    continue;
                }
                // Parted by a body drawn in another lane, the body is not drawn at that one's
                // stations, which are its own: it may as well go on past them as end (two pods in a
                // lane with a third beside their gap, or one long pod drawn sparsely beside a short one).
                Guess = true;
                return true;
            }
        }
    // Taken to go on past a station of a larger body over or under it, drawn there without it, from
    // a station of its own at an end of the gap (two pods in a row, each drawn at its ends under a
    // hull, read as one): it may as well be two, and Guess is set; but not where the body's spacing
    // changes little by little along its whole length (a body drawn at even stations of its own, or
    // closer towards its ends): the gap within EvenStep of the steps beside it, each step within
    // EndTaper times EvenStep of the next, and the steps growing from the body's start and shrinking
    // to its end, but for changes within EvenStep. A body drawn at stations of no order passes the
    // larger body's stations anywhere, and the gap is no more sure than any other step of it.
    // (The stations of its outlines only: a line it ends in, a pointed nose, is no step of its own.)
    std::vector<double> Spacing;
    for (std::size_t M = S.First, Last = S.Last + 1; M <= S.Last; ++M)
        if (DrawnBy(Own, M)) {
            if (Last <= S.Last) Spacing.push_back(At(M) - At(Last));
            Last = M;
        }
    const double Gap = At(H) - At(K), Step0 = At(K) - At(Before), Step1 = At(After) - At(H);
    const TStepSpacing Spaced = SpacingOfSteps(Spacing, L.Tolerance);
    const bool Even = Spaced.LittleByLittle && EvenBeside(Gap, Step0, Step1, L.Tolerance);
    // Evenly drawn but at half or more of the larger body's stations within its length as well (two
    // pods in a row drawn at their ends and at the hull's stations beside a hull station between
    // them), the body may leave that body's station in the gap out where it ends as well as where its
    // own stations happen to pass it. Drawn at fewer of them (a keel drawn every metre under a hull
    // drawn every two and a half), its stations are its own and pass the hull's all along.
    // (How many of that body's stations within its length the body is drawn at, and how many it passes.)
    auto KeptAndPassed = [&](int Body) {
        std::array<std::size_t, 2> Count{0, 0};
        for (std::size_t M = S.First + 1; M < S.Last; ++M)
            if (DrawnBy(Body, M)) ++Count[DrawnBy(Own, M) ? 0 : 1];
        return Count;
    };
    auto DrawnWithinAtStationsOf = [&](int Body) {
        const auto [Kept, Passed] = KeptAndPassed(Body);
        return Kept > 0 && Kept >= Passed;
    };
    // Drawn at the gap's ends, where the larger body is drawn too, the body is sparser than that body
    // where it passes twice as many of its stations as it is drawn at or more (pods in a row, each
    // drawn at its ends); one drawn at about every other of them (a keel at some of the hull's
    // stations) may as well leave out a few in a row anywhere, and goes on without a word.
    auto MostlyPasses = [&](int Body) {
        const auto [Kept, Passed] = KeptAndPassed(Body);
        return 2 * Kept <= Passed;
    };
    // Drawn at two neighbouring stations of the larger body somewhere along its length, the body
    // follows that body's stations there: where it leaves out that body's stations in the gap, drawn
    // at both ends of it (pods in a row at the hull's stations, one of them left out of a station of
    // its own row), it may as well end there as go on. A body drawn at every other station of the
    // larger one never follows it so, and goes on without a word.
    auto FollowsSomewhere = [&](int Body) {
        for (std::size_t M0 = S.First, M1 = S.First + 1; M1 <= S.Last; ++M1) {
            if (!DrawnBy(Own, M1)) continue;
            if (DrawnBy(Own, M0) && Steps(Body, M0, M1)) return true;
            M0 = M1;
        }
        return false;
    };
    // Drawn at unlike steps, the gap passing two or more of the larger body's stations in a row (two
    // pods in a row, each drawn at its ends only, under a hull drawn every metre), the body is drawn
    // more sparsely than the larger one there, and its stations are too few to tell where it is from
    // where it is not, whether or not the larger body is drawn at the gap's ends. A body drawn at
    // like steps throughout (a keel every metre under a hull drawn every three quarters) is one body.
    // So it is where the gap passes one such station and the body's first or last step beside it
    // passes a run (pods at 4 and 8 and at 10 and 10.6 under a hull drawn every metre): the body
    // may end at the gap only. A step beside the gap that passes a run between stations of the
    // body on both sides is a gap of its own, and is named as one; the gap is named with it unless
    // it is like the body's step on its other side (pods at 2.74, 5.78 and 8.82 and at 11 and 12
    // under a hull drawn every two metres: either step may be where the body is not).
    // (Stations of the larger body's alone: a body in another lane drawn at some of them says where
    // the body is not for itself.)
    auto SparserThan = [&](int Body) {
        if (Spaced.Like) return false;
        auto LargerOnly = [&](std::size_t M) {
            return DrawnBy(Body, M) && std::all_of(Groups[M].begin(), Groups[M].end(), [&](int I) {
                       const int B = BodyOf[static_cast<std::size_t>(I)];
                       return B == Body || (B >= 0 && B != Own && Reach[static_cast<std::size_t>(B)].First <= Before &&
                                            Reach[static_cast<std::size_t>(B)].Last >= After);
                   });
        };
        // The longest run of such stations between M0 and M1.
        auto LongestRun = [&](std::size_t M0, std::size_t M1) {
            std::size_t Longest = 0;
            for (std::size_t M = M0 + 1, Run = 0; M < M1; ++M) {
                Run = LargerOnly(M) ? Run + 1 : 0;
                Longest = std::max(Longest, Run);
            }
            return Longest;
        };
        // A step like the body's step on the gap's other side is the body's own spacing going on
        // there (a keel at its ends, then at steps of its own), and says nothing of a gap.
        auto Like = [&](double A, double B) { return A <= B * EvenStep + L.Tolerance && B <= A * EvenStep + L.Tolerance; };
        const std::size_t InGap = LongestRun(K, H);
        return InGap >= 2 || (InGap == 1 && ((LongestRun(Before, K) >= 2 && (Before == S.First || !Like(Gap, Step1))) ||
                                             (LongestRun(H, After) >= 2 && (After == S.Last || !Like(Gap, Step0)))));
    };
    for (std::size_t M = K + 1; M < H && !Guess; ++M)
        for (int I : Groups[M]) {
            const TOutlineAcross& P = L.Outlines[static_cast<std::size_t>(I)];
            const int Other = BodyOf[static_cast<std::size_t>(I)];
            if (P.Line || Other < 0 || Other == Own) continue;
            const TBodyReach& T = Reach[static_cast<std::size_t>(Other)];
            if (T.First <= K && T.Last >= H && std::fabs(P.Area) > 1.5 * std::fabs(O.Area) && Alongside(T, S, L.Tolerance) &&
                (((!DrawnBy(Other, K) || !DrawnBy(Other, H)) && (!Even || DrawnWithinAtStationsOf(Other) || SparserThan(Other))) ||
                 (DrawnBy(Other, K) && DrawnBy(Other, H) && (FollowsSomewhere(Other) || (MostlyPasses(Other) && SparserThan(Other)))))) {
                Guess = true;
                break;
            }
        }
    return false;
}

// The reach of each of the bodies given as the body of each outline (-1 for none), and N bodies.
std::vector<TBodyReach> BodyReaches(const TListOutlines& L, const std::vector<std::size_t>& GroupOf, const std::vector<int>& BodyOf, std::size_t N) {
    std::vector<TBodyReach> R(N);
    std::vector<bool> Seen(N);
    for (std::size_t I = 0; I < BodyOf.size(); ++I) {
        if (BodyOf[I] < 0) continue;
        const auto B = static_cast<std::size_t>(BodyOf[I]);
        const TOutlineAcross& O = L.Outlines[I];
        TBodyReach& Reach = R[B];
        if (!Seen[B]) {
            Reach = {GroupOf[I], GroupOf[I], O.MinY, O.MaxY, 0};
            Seen[B] = true;
        }
        Reach.First = std::min(Reach.First, GroupOf[I]);
        Reach.Last = std::max(Reach.Last, GroupOf[I]);
        if (O.Line) continue;
        Reach.MinY = std::min(Reach.MinY, O.MinY);
        Reach.MaxY = std::max(Reach.MaxY, O.MaxY);
        Reach.Area = std::max(Reach.Area, std::fabs(O.Area));
    }
    return R;
}

// Whether the step of a body from outline A at station K to its next station H is much shorter (by
// ShortStep) than its steps on either side, over, under or beside a larger body going on across it:
// the body drawn at two stations a hair apart may as well be two bodies in a row, one beginning just
// after the other ends (two keels a millimetre apart under a hull, also where the hull steps there),
// as one body going on. It is read as two, as where they meet at one station drawn twice; the note
// names the figures the other reading would move by more than 0.1 % (see SayWhereABodyIsGuessed).
constexpr double ShortStep = 4;

bool ShortStepOfARow(const TListOutlines& L, const std::vector<std::vector<int>>& Groups, const std::vector<int>& BodyOf,
                     const std::vector<TBodyReach>& Reach, int A, std::size_t K, std::size_t H) {
    const int Own = BodyOf[static_cast<std::size_t>(A)];
    if (H <= K || Own < 0 || L.Outlines[static_cast<std::size_t>(A)].Line) return false;
    const TBodyReach& S = Reach[static_cast<std::size_t>(Own)];
    auto DrawnBy = [&](int Body, std::size_t M) {
        return std::any_of(Groups[M].begin(), Groups[M].end(), [&](int I) {
            return BodyOf[static_cast<std::size_t>(I)] == Body && !L.Outlines[static_cast<std::size_t>(I)].Line;
        });
    };
    if (!DrawnBy(Own, H)) return false;
    // The body's stations next before K and after H.
    std::size_t Before = K, After = H;
    while (Before > S.First && !DrawnBy(Own, --Before)) {
    }
    while (After < S.Last && !DrawnBy(Own, ++After)) {
    }
    if (Before == K || After == H || !DrawnBy(Own, Before) || !DrawnBy(Own, After)) return false;
    auto At = [&](std::size_t M) { return L.Stations[static_cast<std::size_t>(Groups[M].front())]; };
    const double Gap = At(H) - At(K);
    if (!(Gap * ShortStep <= std::min(At(K) - At(Before), At(After) - At(H)))) return false;
    // No longer than a tenth of the outlines' breadth and height either: where the skin over the step
    // is not small beside the end faces, the step is the body's own.
    auto Size = [](const TOutlineAcross& O) { return (O.MaxY - O.MinY) + (O.MaxZ - O.MinZ); };
    double Smaller = Size(L.Outlines[static_cast<std::size_t>(A)]);
    for (int I : Groups[H])
        if (BodyOf[static_cast<std::size_t>(I)] == Own && !L.Outlines[static_cast<std::size_t>(I)].Line)
            Smaller = std::min(Smaller, Size(L.Outlines[static_cast<std::size_t>(I)]));
    if (!(Gap * 10 <= Smaller)) return false;
    for (std::size_t T = 0; T < Reach.size(); ++T)
        if (static_cast<int>(T) != Own && Reach[T].First <= K && Reach[T].Last >= H && Reach[T].Area > 1.5 * S.Area &&
            Alongside(Reach[T], S, L.Tolerance))
            return true;
    return false;
}

// The groups of stations each body is drawn at, in order, and each group's station.
struct TBodyStations {
    std::vector<std::vector<std::size_t>> DrawnAt;
    std::vector<double> At;
};

TBodyStations StationsOfBodies(const TListOutlines& L, const std::vector<std::size_t>& GroupOf, const std::vector<int>& BodyOf, std::size_t Bodies) {
    TBodyStations R;
    R.DrawnAt.resize(Bodies);
    for (std::size_t I = 0; I < BodyOf.size(); ++I)
        if (BodyOf[I] >= 0 && !L.Outlines[I].Line) R.DrawnAt[static_cast<std::size_t>(BodyOf[I])].push_back(GroupOf[I]);
    for (std::size_t I = 0; I < GroupOf.size(); ++I) {
        if (R.At.size() <= GroupOf[I]) R.At.resize(GroupOf[I] + 1, NAN);
        if (std::isnan(R.At[GroupOf[I]])) R.At[GroupOf[I]] = L.Stations[I];
    }
    for (std::vector<std::size_t>& G : R.DrawnAt) {
        std::sort(G.begin(), G.end());
        G.erase(std::unique(G.begin(), G.end()), G.end());
    }
    return R;
}

// Two stations of a body, in order, between which it is taken to go on although it may as well be
// two like bodies apart: they lie much farther apart than the body's stations on either side, a
// larger body above or below it goes on past both, and either no station is drawn between them or
// the body is drawn at a station of its own at the gap's end (two pods under a hull drawn at stations
// far apart; a keel drawn closely at its ends, which may as well be two pods). A body drawn at just
// the larger body's stations about the gap, where no station is drawn between, is no more in doubt
// than the larger body drawn so (a keel drawn with the hull's sparse middle). NaN where there are none.
std::array<double, 2> GuessedGap(const TListOutlines& L, const std::vector<std::size_t>& GroupOf, const std::vector<int>& BodyOf,
                                 const std::vector<TBodyReach>& Reach) {
    TBodyStations Drawn = StationsOfBodies(L, GroupOf, BodyOf, Reach.size());
    const std::vector<std::vector<std::size_t>>& DrawnAt = Drawn.DrawnAt;
    const std::vector<double>& At = Drawn.At;
    for (std::size_t B = 0; B < Reach.size(); ++B) {
        const std::vector<std::size_t>& G = DrawnAt[B];
        for (std::size_t K = 1; K + 2 < G.size(); ++K) {
            const double Gap = At[G[K + 1]] - At[G[K]];
            if (!(Gap > 1.5 * std::max(At[G[K]] - At[G[K - 1]], At[G[K + 2]] - At[G[K + 1]]))) continue;
            const TBodyReach& S = Reach[B];
            auto DrawnBy = [&](std::size_t T, std::size_t M) { return std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), M); };
            // Whether T is drawn at M0 and M1 and at no station between.
            auto Steps = [&](std::size_t T, std::size_t M0, std::size_t M1) {
                const auto From = std::lower_bound(DrawnAt[T].begin(), DrawnAt[T].end(), M0);
                return From != DrawnAt[T].end() && *From == M0 && From + 1 != DrawnAt[T].end() && From[1] == M1;
            };
            for (std::size_t T = 0; T < Reach.size(); ++T)
                if (T != B && !DrawnAt[T].empty() && Reach[T].First <= G[K] && Reach[T].Last >= G[K + 1] &&
                    Reach[T].Area > 1.5 * S.Area && Reach[T].MinY < S.MaxY && S.MinY < Reach[T].MaxY &&
                    (G[K + 1] == G[K] + 1
                         // A body drawn at just the larger body's stations about the gap is read as that one is.
                         ? !(Steps(T, G[K - 1], G[K]) && Steps(T, G[K], G[K + 1]) && Steps(T, G[K + 1], G[K + 2]))
                         : !DrawnBy(T, G[K]) || !DrawnBy(T, G[K + 1])))
                    return {At[G[K]], At[G[K + 1]]};
        }
        // A body drawn at a larger body's stations and, between two of them with no other station of
        // that body between, at two stations of its own and no more (pods in a row, each drawn at its
        // ends and at the hull's stations, no hull station drawn in the gap between them): the two
        // may as well be the ends of two bodies as stations of one, where that is how the body is
        // drawn between stations of the larger one once only, or where it follows the larger body's
        // stations elsewhere. A keel drawn at stations of its own all along passes the hull's so in
        // every step, and is one keel.
        const TBodyReach& S = Reach[B];
        for (std::size_t T = 0; T < Reach.size() && G.size() >= 4; ++T) {
            if (T == B || DrawnAt[T].empty() || Reach[T].First > G.front() || Reach[T].Last < G.back() ||
                !(Reach[T].Area > 1.5 * S.Area) || !Alongside(Reach[T], S, L.Tolerance))
                continue;
            const std::vector<std::size_t>& Larger = DrawnAt[T];
            auto DrawnByLarger = [&](std::size_t M) { return std::binary_search(Larger.begin(), Larger.end(), M); };
            // The body's stations between the larger body's: how many of its own each step holds.
            std::vector<std::size_t> Pairs;
            bool Follows = false, Otherwise = false;
            std::size_t From = 0;
            for (std::size_t K = 0; K < G.size(); ++K) {
                if (!DrawnByLarger(G[K])) continue;
                if (K > From && DrawnByLarger(G[From])) {
                    const bool Between = std::any_of(Larger.begin(), Larger.end(), [&](std::size_t M) { return M > G[From] && M < G[K]; });
                    const std::size_t Own = K - From - 1;
                    if (!Between && Own == 0) Follows = true;
                    else if (!Between && Own == 2 && G[From + 2] == G[From + 1] + 1) Pairs.push_back(From + 1);
                    else Otherwise = true;
                } else if (K > From + 1) {
                    Otherwise = true;  // stations of its own before the first of the larger body's
                }
                From = K;
            }
            Otherwise = Otherwise || From + 2 < G.size() || !DrawnByLarger(G[From]);
            if (!Pairs.empty() && !Otherwise && (Pairs.size() == 1 || Follows)) return {At[G[Pairs.front()]], At[G[Pairs.front() + 1]]};
        }
    }
    return {NAN, NAN};
}

// Where the reading of the list is a guess: the pairs of stations of a body between which it is taken
// to go on although it may as well be two (see GuessedGap and EndsBeforeGap), in order of station,
// and two it is taken to end and begin again at although it may as well go on (see EndsBeforeGap),
// NaN where there are none.
struct TGuessed {
    std::vector<std::array<double, 2>> Joined;
    std::array<double, 2> Parted{NAN, NAN};
    // Steps of a body much shorter than its steps beside them, read as two bodies in a row (see
    // ShortStepOfARow): the stations and the body's outlines there.
    struct TShortStep {
        std::array<double, 2> Where;
        std::vector<TAcross> Aft, Fore;
    };
    std::vector<TShortStep> Short;
    // Steps of a body it is taken to go on across, although it may as well end and begin again there
    // (see DoubtfulSteps): named where the other reading moves a figure by more than 0.1 %.
    std::vector<TShortStep> Doubtful;
    void AddDoubtful(const std::array<double, 2>& Where, const std::vector<TAcross>& Aft, const std::vector<TAcross>& Fore) {
        if (std::none_of(Doubtful.begin(), Doubtful.end(), [&](const TShortStep& S) { return S.Where == Where; }) &&
            std::find(Joined.begin(), Joined.end(), Where) == Joined.end())
            Doubtful.push_back({Where, Aft, Fore});
    }
    void AddShort(const std::array<double, 2>& Where, const std::vector<TAcross>& Aft, const std::vector<TAcross>& Fore) {
        if (std::none_of(Short.begin(), Short.end(), [&](const TShortStep& S) { return S.Where == Where; })) Short.push_back({Where, Aft, Fore});
    }
    // Says that the body is taken to go on between the stations of Where (none where they are NaN),
    // or where Apart, the first time, that it is taken to end and begin again there.
    void Add(const std::array<double, 2>& Where, bool Apart = false) {
        if (std::isnan(Where[0])) return;
        if (Apart) {
            if (std::isnan(Parted[0])) Parted = Where;
            return;
        }
        const auto At = std::lower_bound(Joined.begin(), Joined.end(), Where);
        if (At == Joined.end() || *At != Where) Joined.insert(At, Where);
    }
    // Says that the body is taken to go on between the stations of Where, a step much longer than
    // the body's steps beside it (see GuessedGap), where no other pair is named or where one named
    // ends at it: the step beside a gap the body was not drawn in may as well be where it is not.
    void AddBeside(const std::array<double, 2>& Where, double Tolerance) {
        if (Joined.empty() || std::any_of(Joined.begin(), Joined.end(), [&](const std::array<double, 2>& W) {
                return std::fabs(W[1] - Where[0]) <= Tolerance || std::fabs(W[0] - Where[1]) <= Tolerance;
            }))
            Add(Where);
    }
};

// The steps of bodies drawn at stations of their own, each with a larger body alongside going on past
// both ends of the step, that may as well be where one body ends and another begins (keels or pods in
// a chain, each drawn at its ends): a step shorter than the body's steps on both sides of it, or
// longer than both, or one between two runs of the body drawn alike, each of its own shape, but where the larger body has the very same step. The body is taken to go on there;
// Guessed names the figures the other reading moves.
void DoubtfulSteps(const TListOutlines& L, const std::vector<std::size_t>& GroupOf, const std::vector<int>& BodyOf,
                   const std::vector<TBodyReach>& Reach, TGuessed& Guessed) {
    TBodyStations Drawn = StationsOfBodies(L, GroupOf, BodyOf, Reach.size());
    const std::vector<std::vector<std::size_t>>& DrawnAt = Drawn.DrawnAt;
    const std::vector<double>& At = Drawn.At;
    // The body's one outline at group M, -1 where it has none or several there.
    auto OutlineAt = [&](std::size_t B, std::size_t M) {
        int Found = -1;
        for (std::size_t I = 0; I < BodyOf.size(); ++I)
            if (BodyOf[I] == static_cast<int>(B) && GroupOf[I] == M && !L.Outlines[I].Line) {
                if (Found >= 0) return -1;
                Found = static_cast<int>(I);
            }
        return Found;
    };
    // Bodies read as two in a row across a short step (see ShortStepOfARow), one of them drawn at its
    // two ends only, may as well be one body drawn closely at its end there, unless the step is a hair: a body's steps are
    // judged together with those of the bodies it is read apart from so, as those of one body drawn
    // so (a keel drawn closely at its end, and another beyond a gap a hull station lies in). Two
    // bodies each drawn at a station between its ends as well are two keels meeting a hair apart.
    // The body before each and after each, -1 for none.
    std::vector<int> RowBefore(Reach.size(), -1), RowAfter(Reach.size(), -1);
    for (const TGuessed::TShortStep& Step : Guessed.Short) {
        int Aft = -1, Fore = -1;
        for (std::size_t I = 0; I < BodyOf.size(); ++I) {
            if (BodyOf[I] < 0 || L.Outlines[I].Line) continue;
            const std::vector<std::size_t>& Own = DrawnAt[static_cast<std::size_t>(BodyOf[I])];
            if (std::fabs(L.Stations[I] - Step.Where[0]) <= L.Tolerance && GroupOf[I] == Own.back() && L.Outlines[I].Points == Step.Aft)
                Aft = BodyOf[I];
            if (std::fabs(L.Stations[I] - Step.Where[1]) <= L.Tolerance && GroupOf[I] == Own.front() && L.Outlines[I].Points == Step.Fore)
                Fore = BodyOf[I];
        }
        if (Aft < 0 || Fore < 0 || Aft == Fore) continue;
        const auto A = static_cast<std::size_t>(Aft), F = static_cast<std::size_t>(Fore);
        if (DrawnAt[A].size() < 2 || DrawnAt[F].size() < 2) continue;
        // A step shorter than the steps beside it by more than ShortStep times the taper of a body
        // drawn closer towards its end is a hair between two bodies meeting, no closely drawn end.
        const double Beside = std::min(At[DrawnAt[A].back()] - At[DrawnAt[A][DrawnAt[A].size() - 2]], At[DrawnAt[F][1]] - At[DrawnAt[F].front()]);
        const bool Hair = (Step.Where[1] - Step.Where[0]) * ShortStep * EndTaper * EvenStep < Beside;
        if (!Hair && RowAfter[A] < 0 && RowBefore[F] < 0 && DrawnAt[A].back() < DrawnAt[F].front() && std::min(DrawnAt[A].size(), DrawnAt[F].size()) == 2) {
            RowAfter[A] = Fore;
            RowBefore[F] = Aft;
        }
        // Read apart at a step short beside the body's own but no hair (a pod drawn at a station of its
        // own just off a hull station, or closely at its end), the short step says only that the body
        // is drawn closely there: two in a row may as well part at any step of its own near it. Each
        // step of the pieces on either side, from the short one up to where the piece follows a larger
        // body's stations, but for the step to the piece's far end (a body of one station is none), is
        // doubtful where a larger body alongside goes on over it (pods at 4 and 12.875 and at 14.625,
        // 14.875, 19 and 26.75 under a hull drawn at 0, 19 and 38, read apart at 14.625 and 14.875).
        // Where the short step lies at a station of that body, the piece following its stations up
        // to there says nothing: the close station off it may as well be the other piece's end (pods
        // at 0 and 5 and at 10, 10.125 and 11.625 under a hull drawn every 5 metres).
        bool ShortAtLarger = false;
        for (std::size_t T = 0; T < Reach.size() && !ShortAtLarger; ++T)
            ShortAtLarger = T != A && T != F && !DrawnAt[T].empty() && Reach[T].Area > 1.5 * std::max(Reach[A].Area, Reach[F].Area) &&
                            Alongside(Reach[T], Reach[A], L.Tolerance) &&
                            (std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), DrawnAt[A].back()) ||
                             std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), DrawnAt[F].front()));
        for (const bool Before : {true, false}) {
            const std::size_t Body = Before ? A : F;
            const std::vector<std::size_t>& Own = DrawnAt[Body];
            const std::size_t N = Own.size();
            for (std::size_t J = 1; !Hair && J + 1 < N; ++J) {
                const std::size_t M0 = Before ? Own[N - 1 - J] : Own[J - 1], M1 = Before ? Own[N - J] : Own[J];
                const int P = OutlineAt(Body, M0), Q = OutlineAt(Body, M1);
                if (P < 0 || Q < 0 || !SameLoop(L.Outlines[static_cast<std::size_t>(P)], L.Outlines[static_cast<std::size_t>(Q)], L.Tolerance)) break;
                bool Larger = false, Follows = false;
                for (std::size_t T = 0; T < Reach.size(); ++T) {
                    if (T == A || T == F || DrawnAt[T].empty() || !(Reach[T].Area > 1.5 * Reach[Body].Area) ||
                        !Alongside(Reach[T], Reach[Body], L.Tolerance) || Reach[T].Last < M0 || Reach[T].First > M1)
                        continue;
                    Larger = true;
                    const auto From = std::lower_bound(DrawnAt[T].begin(), DrawnAt[T].end(), M0);
                    Follows = Follows || (From != DrawnAt[T].end() && *From == M0 && From + 1 != DrawnAt[T].end() && From[1] == M1);
                }
                if (Follows && !ShortAtLarger) break;
                if (Larger)
                    Guessed.AddDoubtful({At[M0], At[M1]}, L.Outlines[static_cast<std::size_t>(P)].Points, L.Outlines[static_cast<std::size_t>(Q)].Points);
            }
        }
        // Read two a hair apart, the station on one side of the hair may as well be the other body's
        // last (or first), drawn closely at its end: the first step of the body after it (or the last
        // of the one before), where that body keeps its shape, may as well be a gap
        // between two keels in a row, and where a larger body alongside going on over that step is not
        // drawn at both its ends, nothing says it is not (a keel drawn at 13, 16.375 and 16.5, and
        // another at 20 and 23).
        if (!Hair || !SameLoop(OutlineOfLoop(Step.Aft), OutlineOfLoop(Step.Fore), L.Tolerance)) continue;
        // One side of the hair a station of a larger body alongside (a pod beginning just before a
        // hull station it is drawn at): the close station is that body's, not a second keel's end.
        bool HairAtLarger = false;
        for (std::size_t T = 0; T < Reach.size() && !HairAtLarger; ++T)
            HairAtLarger = T != A && T != F && Reach[T].Area > 1.5 * std::max(Reach[A].Area, Reach[F].Area) &&
                           Alongside(Reach[T], Reach[A], L.Tolerance) &&
                           (std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), DrawnAt[A].back()) ||
                            std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), DrawnAt[F].front()));
        for (const bool Before : {false, true}) {
            const std::vector<std::size_t>& Own = DrawnAt[Before ? A : F];
            const std::size_t Body = Before ? A : F;
            if (Own.size() < 3) continue;
            const std::size_t N = Own.size();
            const std::array<std::size_t, 3> Three = Before ? std::array<std::size_t, 3>{Own[N - 3], Own[N - 2], Own[N - 1]}
                                                            : std::array<std::size_t, 3>{Own[0], Own[1], Own[2]};
            const int P0 = OutlineAt(Body, Three[0]), P1 = OutlineAt(Body, Three[1]), P2 = OutlineAt(Body, Three[2]);
            if (P0 < 0 || P1 < 0 || P2 < 0) continue;
            // The body keeps its shape over its three stations next to the hair, or changes it over
            // the step beside the hair alone, from the hair's shape to one it keeps beyond: a keel
            // drawn closely at its end and another of its own width beyond a gap (keels at 4.875,
            // 10.875 and 11, and at 13.625 and 21.75, 0.75 and 1 wide: V +2.5 %, read as one from 11).
            if (!SameLoop(L.Outlines[static_cast<std::size_t>(Before ? P0 : P1)], L.Outlines[static_cast<std::size_t>(Before ? P1 : P2)], L.Tolerance))
                continue;
            const bool Reshaped = !SameLoop(L.Outlines[static_cast<std::size_t>(Before ? P1 : P0)], L.Outlines[static_cast<std::size_t>(Before ? P2 : P1)], L.Tolerance);
            // (Each drawn at a station between its ends as well, and a hair apart at stations of
            // their own, they are two keels meeting; but where the body takes another shape at once
            // beyond the hair's station, that station is of the other body's shape, its end drawn
            // closely, however that body is drawn: keels at 3, 5.75, 6.625 and 7, at 9.5, 13.125 and
            // 13.25, and a deeper one at 15.875 and 18.125, read as one from 13.25 on, V +51 % with
            // the deeper keel alone in the water.)
            if (DrawnAt[Before ? F : A].size() != 2 && !HairAtLarger && !Reshaped) continue;
            // The step beside the hair.
            const std::size_t S0 = Before ? Three[1] : Three[0], S1 = Before ? Three[2] : Three[1];
            // (Drawn at a station of a larger body alongside at the step's far end, the body follows
            // that body's stations there, and its station a hair from the other body is its end. Not
            // where the hair lies at a station of that body as well: the close station off it is the
            // other body's end drawn closely as well, and the body following the larger one's
            // stations beyond says nothing of the step (a pod drawn at 13, 19.375 and 19.5, and
            // another at 26 and 32.5, under a hull drawn every 6.5 metres, read as one from 19.5 on:
            // V +2.3 %); nor where the body changes its shape over the step, the close station of the
            // other body's shape (keels at 1.25, 8.5 and 8.625, and at 11.5 and 18.75, of two widths,
            // under a hull drawn every 11.5 metres: V +1.3 %). A larger body alongside over some of
            // the step, or none, says nothing more.)
            bool Larger = false, Follows = false;
            for (std::size_t T = 0; T < Reach.size(); ++T) {
                if (T == A || T == F || DrawnAt[T].empty() || !(Reach[T].Area > 1.5 * Reach[Body].Area) ||
                    !Alongside(Reach[T], Reach[Body], L.Tolerance))
                    continue;
                Larger = true;
                // (Passing a station of that body drawn without it, the step is its own.)
                const bool Passes = std::any_of(DrawnAt[T].begin(), DrawnAt[T].end(), [&](std::size_t M) { return M > S0 && M < S1; });
                Follows = Follows || (!HairAtLarger && !Reshaped && !Passes && std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), Before ? S0 : S1));
            }
            if (Larger && !Follows)
                Guessed.AddDoubtful({At[S0], At[S1]}, L.Outlines[static_cast<std::size_t>(Before ? P1 : P0)].Points,
                                    L.Outlines[static_cast<std::size_t>(Before ? P2 : P1)].Points);
        }
    }
    // A body drawn at its two ends alone, each a hair from another body (see ShortStepOfARow), under,
    // over or beside a larger body going on past both: the bodies on either side may as well each be
    // drawn closely at its end, and the one between them no body at all, the gap between two pods
    // (pods at 0, 13.589 and 13.714 and at 22.857, 22.982 and 32 under a hull drawn every 4.571
    // metres read as three in a row: V +1.8 %, the wetted area alone named), of one shape or two.
    auto HairAt = [&](double X, std::size_t Side) {
        return std::any_of(Guessed.Short.begin(), Guessed.Short.end(),
                           [&](const TGuessed::TShortStep& H) { return std::fabs(H.Where[Side] - X) <= L.Tolerance; });
    };
    for (std::size_t B = 0; B < Reach.size(); ++B) {
        const std::vector<std::size_t>& Own = DrawnAt[B];
        if (Own.size() != 2 || !HairAt(At[Own[0]], 1) || !HairAt(At[Own[1]], 0)) continue;
        const int P = OutlineAt(B, Own[0]), Q = OutlineAt(B, Own[1]);
        if (P < 0 || Q < 0) continue;
        if (std::any_of(Reach.begin(), Reach.end(), [&](const TBodyReach& T) {
                return &T != &Reach[B] && T.First <= Own[0] && T.Last >= Own[1] && T.Area > 1.5 * Reach[B].Area && Alongside(T, Reach[B], L.Tolerance);
            }))
            Guessed.AddDoubtful({At[Own[0]], At[Own[1]]}, L.Outlines[static_cast<std::size_t>(P)].Points, L.Outlines[static_cast<std::size_t>(Q)].Points);
    }
    for (std::size_t B = 0; B < Reach.size(); ++B) {
        // The stations of the body and of those it is read apart from at short steps, in order, and
        // the body drawn at each.
        std::vector<std::size_t> Row{B};
        for (int P = RowBefore[B]; P >= 0; P = RowBefore[static_cast<std::size_t>(P)]) Row.insert(Row.begin(), static_cast<std::size_t>(P));
        for (int N = RowAfter[B]; N >= 0; N = RowAfter[static_cast<std::size_t>(N)]) Row.push_back(static_cast<std::size_t>(N));
        std::vector<std::size_t> G, Of;
        for (std::size_t C : Row)
            for (std::size_t M : DrawnAt[C]) {
                G.push_back(M);
                Of.push_back(C);
            }
        const TBodyReach& S = Reach[B];
        // Drawn at like steps throughout (a keel every two and a half metres under a hull drawn every
        // metre), the body's stations are its own and pass the larger body's anywhere.
        std::vector<double> Spacing;
        for (std::size_t K = 0; K + 1 < G.size(); ++K) Spacing.push_back(At[G[K + 1]] - At[G[K]]);
        const TStepSpacing Spaced = SpacingOfSteps(Spacing, L.Tolerance);
        for (std::size_t K = 0; K + 1 < G.size(); ++K) {
            if (Of[K] != B || Of[K + 1] != B) continue;
            const int A = OutlineAt(B, G[K]), F = OutlineAt(B, G[K + 1]);
            if (A < 0 || F < 0) continue;
            const double Step = At[G[K + 1]] - At[G[K]];
            const bool Interior = K > 0 && K + 2 < G.size();
            const double Before = Interior ? At[G[K]] - At[G[K - 1]] : NAN, After = Interior ? At[G[K + 2]] - At[G[K + 1]] : NAN;
            const bool Odd = Interior && ((Step < Before - L.Tolerance && Step < After - L.Tolerance) ||
                                          (Step > Before + L.Tolerance && Step > After + L.Tolerance));
            // Whether the outlines at the Row's stations M and N are of one shape.
            auto Same = [&](std::size_t M, std::size_t N) {
                const int P = OutlineAt(Of[M], G[M]), Q = OutlineAt(Of[N], G[N]);
                return P >= 0 && Q >= 0 && SameLoop(L.Outlines[static_cast<std::size_t>(P)], L.Outlines[static_cast<std::size_t>(Q)], L.Tolerance);
            };
            // Whether step M of the body is shorter than its steps on both sides (not one it is read
            // apart at: that one is named for itself).
            auto ShortStep = [&](std::size_t M) {
                if (M == 0 || M + 2 >= G.size() || Of[M] != Of[M + 1]) return false;
                const double S = At[G[M + 1]] - At[G[M]];
                return S < At[G[M]] - At[G[M - 1]] - L.Tolerance && S < At[G[M + 2]] - At[G[M + 1]] - L.Tolerance;
            };
            // A body drawn closely at two stations may end at either of them: the steps on both sides
            // of such a pair are as doubtful as the pair's own, where the body keeps its shape across
            // them and nothing tells where it is not (keels in a chain, one drawn closely at its end).
            // (Only where the body has a station beyond the step as well, or its end there is a hair
            // from another body's: it cannot end at its first station or begin at its last alone.)
            const bool Beyond0 = K > 0 || HairAt(At[G[K]], 1), Beyond1 = K + 2 < G.size() || HairAt(At[G[K + 1]], 0);
            const bool BesideShort = ((K > 0 && ShortStep(K - 1) && Beyond1) || (Beyond0 && ShortStep(K + 1))) && Same(K, K + 1);
            if (!Interior && !BesideShort) continue;
            // Drawn at no more than six stations of one shape, at a step with no more than three of
            // them on either side: as two in a row, each drawn at its ends and at one station between
            // or none, would be.
            bool TwoAtTheirEnds = Row.size() == 1 && G.size() <= 6 && K + 1 <= 3 && G.size() - K - 1 <= 3;
            for (std::size_t J = 0; TwoAtTheirEnds && J + 1 < G.size(); ++J) TwoAtTheirEnds = Same(J, J + 1);
            // Each of the two longer than its section's breadth and height together: shorter, it is
            // one body drawn closely; but not where the body meets a body of its shape at a station
            // drawn twice, one of a row of pieces each drawn at its ends however short (pods 3.5 to
            // 11.75, 11.75 to 13 and 14.5 to 16, section 1.125 by 0.875).
            const bool LongPieces =
                std::min(At[G[K]] - At[G.front()], At[G.back()] - At[G[K + 1]]) >
                    (S.MaxY - S.MinY) + (L.Outlines[static_cast<std::size_t>(A)].MaxZ - L.Outlines[static_cast<std::size_t>(A)].MinZ) ||
                std::any_of(Reach.begin(), Reach.end(), [&](const TBodyReach& C) {
                    const auto Other = static_cast<std::size_t>(&C - Reach.data());
                    if (Other == B || DrawnAt[Other].empty()) return false;
                    for (const bool Front : {true, false}) {
                        const std::size_t M = Front ? G.front() : G.back();
                        if ((Front ? DrawnAt[Other].back() : DrawnAt[Other].front()) != M) continue;
                        const int P = OutlineAt(Other, M), Q = OutlineAt(Of[Front ? 0 : G.size() - 1], M);
                        if (P >= 0 && Q >= 0 && SameLoop(L.Outlines[static_cast<std::size_t>(P)], L.Outlines[static_cast<std::size_t>(Q)], L.Tolerance))
                            return true;
                    }
                    return false;
                });
            // A larger body alongside that does not reach the step (pods under a hull, the step
            // before the hull's start): nothing over the step tells where the body is, and an odd
            // step, or any step between two like ones drawn at their ends, is doubtful; so is a step
            // within EvenStep of neither step beside it (a pod drawn at even stations of its own
            // ahead of a hull, and another drawn at its ends from just before the hull's start on:
            // +44 % read as one).
            bool LargerElsewhere = false, LargerOver = false;
            for (std::size_t T = 0; T < Reach.size(); ++T) {
                if (T == B || DrawnAt[T].empty() || !(Reach[T].Area > 1.5 * S.Area) || !Alongside(Reach[T], S, L.Tolerance)) continue;
                LargerElsewhere = true;
                LargerOver = LargerOver || (Reach[T].First <= G[K] && Reach[T].Last > G[K]) || (Reach[T].First < G[K + 1] && Reach[T].Last >= G[K + 1]);
            }
            auto LikeStep = [&](double A, double B) { return A <= B * EvenStep + L.Tolerance && B <= A * EvenStep + L.Tolerance; };
            const bool Unlike = Interior && !LikeStep(Step, Before) && !LikeStep(Step, After);
            if (LargerElsewhere && !LargerOver && Interior && Same(K, K + 1) && (Odd || TwoAtTheirEnds || Unlike))
                Guessed.AddDoubtful({At[G[K]], At[G[K + 1]]}, L.Outlines[static_cast<std::size_t>(A)].Points,
                                    L.Outlines[static_cast<std::size_t>(F)].Points);
            // Whether the body's step J passes a station of body T.
            auto PassesStationOf = [&](std::size_t T, std::size_t J) {
                return std::any_of(DrawnAt[T].begin(), DrawnAt[T].end(), [&](std::size_t M) { return M > G[J] && M < G[J + 1]; });
            };
            for (std::size_t T = 0; T < Reach.size(); ++T) {
                // (A larger body ending or beginning within the step, a hull the body stands out of
                // the end of, is alongside it over that step as well.)
                const bool Reaches = (Reach[T].First <= G[K] && Reach[T].Last > G[K]) || (Reach[T].First < G[K + 1] && Reach[T].Last >= G[K + 1]);
                if (T == B || DrawnAt[T].empty() || !Reaches || !(Reach[T].Area > 1.5 * S.Area) ||
                    !Alongside(Reach[T], S, L.Tolerance))
                    continue;
                // Drawn at the larger body's two stations about the step and none between, the body
                // follows that one's spacing, as a keel drawn at the hull's stations does; but not
                // where it follows it over that step alone, drawn at its own stations on both sides
                // passing the larger body's or beyond it (a pod ending at a hull's first station, and
                // another beginning at its second). So it is wherever a step beside it is its own,
                // whether or not it passes the larger body's stations (a pod drawn at the hull's
                // stations, and another at even stations of its own from the hull station after the
                // next on), and, drawn at few stations of one shape (see TwoAtTheirEnds), wherever it
                // is drawn at a station of its own: two pods, each drawn at its ends, the first ending
                // at a hull station and the second beginning at the next, are drawn just as one pod
                // drawn at its ends and those two (+100 % at a shallow draught read as one). Drawn at
                // the larger body's stations alone, or following them over the steps on both sides as
                // well, it is as sure as that body there.
                auto FollowsOver = [&](std::size_t J) {
                    if (J + 1 >= G.size()) return false;
                    const auto At = std::lower_bound(DrawnAt[T].begin(), DrawnAt[T].end(), G[J]);
                    return At != DrawnAt[T].end() && *At == G[J] && At + 1 != DrawnAt[T].end() && At[1] == G[J + 1];
                };
                const auto From = std::lower_bound(DrawnAt[T].begin(), DrawnAt[T].end(), G[K]);
                const bool AtK = From != DrawnAt[T].end() && *From == G[K];
                const bool Alone = K > 0 && K + 2 < G.size() && !FollowsOver(K - 1) && !FollowsOver(K + 1) &&
                                   (PassesStationOf(T, K - 1) || G[K - 1] < Reach[T].First) &&
                                   (PassesStationOf(T, K + 1) || G[K + 2] > Reach[T].Last);
                bool FollowsThroughout = true;
                for (std::size_t J = 0; FollowsThroughout && J + 1 < G.size(); ++J) FollowsThroughout = FollowsOver(J);
                const bool OwnBeside = Interior && ((TwoAtTheirEnds && !FollowsThroughout) || !FollowsOver(K - 1) || !FollowsOver(K + 1));
                if (FollowsOver(K) && !Alone && !OwnBeside) continue;
                // A body of one shape before the step and of another after it, drawn at both ends of
                // the step again where the larger body is not drawn at both: one body changes its
                // shape over that step alone, as two bodies in a row would.
                const bool Repeated = Interior && Same(K - 1, K) && Same(K + 1, K + 2) && !Same(K, K + 1) &&
                                      !(AtK && std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), G[K + 1]));
                // Of one shape across a step, drawn at unlike steps of its own, the body may end and
                // begin again at any step that passes a station of the larger body drawn without it,
                // and at any step at all where its steps do not change little by little: two like
                // keels in a row, each drawn at stations of its own, are drawn just so. A body drawn
                // evenly or closer towards its ends, between the larger body's stations, is one.
                // So it may, drawn at no more than six stations of one shape, at a step with no more
                // than three of them on either side, at unlike steps however they change, and at like
                // steps where that step alone passes stations of the larger body: a body of one shape
                // drawn at stations of its own needs its ends alone, and two in a row each drawn at
                // its ends and at one station between or none are drawn just so (pods 1.25 to 2.75 and
                // 4.25 to 7.125, +34 % read as one). A keel at every other station of the hull passes
                // one in each step. Read apart from another at a short step, the row's steps are
                // unlike through that step alone, and only a station passed tells.
                auto PassesStation = [&](std::size_t J) {
                    return std::any_of(DrawnAt[T].begin(), DrawnAt[T].end(), [&](std::size_t M) { return M > G[J] && M < G[J + 1]; });
                };
                bool PassesThereAlone = PassesStation(K);
                for (std::size_t J = 0; PassesThereAlone && J + 1 < G.size(); ++J) PassesThereAlone = J == K || !PassesStation(J);
                // Two like bodies in a row, each drawn at its ends at the very steps one body would
                // be, are drawn just so where the step between them passes none of the larger body's
                // stations (keels at 13 and 16.5 and at 20 and 23 under a hull drawn every 12 metres),
                // or where the body is drawn at none of them (pods at 9.875 and 21.125 and at 31.875
                // and 42 under a hull drawn every 9.5 metres): nothing tells the gap from a step. A
                // keel at every other station of the hull passes one in each step, but is drawn at the
                // hull's stations; one drawn every 2.5 metres under a hull drawn every metre, at some.
                // (Its two ends alone may meet the larger body's stations: a pod ending at the hull's
                // end station is drawn there as its end, not as the hull's station.)
                const bool AtNoneOfItsStations = std::none_of(G.begin() + 1, G.end() - 1, [&](std::size_t M) {
                    return std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), M);
                });
                const bool Passes =
                    Interior && Same(K, K + 1) &&
                    ((Row.size() == 1 && !Spaced.Like &&
                      (!Spaced.LittleByLittle || !EvenBeside(Step, Before, After, L.Tolerance) || TwoAtTheirEnds)) ||
                     ((!Spaced.Like || Row.size() > 1) && PassesStation(K)) || (TwoAtTheirEnds && (PassesThereAlone || ((!PassesStation(K) || AtNoneOfItsStations) && LongPieces))));
                if (!Odd && !Repeated && !BesideShort && !Passes) continue;
                Guessed.AddDoubtful({At[G[K]], At[G[K + 1]]}, L.Outlines[static_cast<std::size_t>(A)].Points,
                                    L.Outlines[static_cast<std::size_t>(F)].Points);
                break;
            }
            // Larger bodies in a row alongside, together going on past both ends of the step (a hull
            // parted by a well), none drawn at both ends of it.
            std::vector<std::array<std::size_t, 2>> Spans;
            bool AtBoth = false;
            for (std::size_t T = 0; T < Reach.size(); ++T) {
                if (T == B || DrawnAt[T].empty() || Reach[T].Last < G[K] || Reach[T].First > G[K + 1] || !(Reach[T].Area > 1.5 * S.Area) ||
                    !Alongside(Reach[T], S, L.Tolerance))
                    continue;
                Spans.push_back({Reach[T].First, Reach[T].Last});
                AtBoth = AtBoth || (std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), G[K]) &&
                                    std::binary_search(DrawnAt[T].begin(), DrawnAt[T].end(), G[K + 1]));
            }
            std::sort(Spans.begin(), Spans.end());
            std::size_t Reached = G[K];
            bool Covered = !Spans.empty() && Spans.front()[0] <= G[K];
            for (const auto& Span : Spans) {
                Covered = Covered && Span[0] <= Reached;
                Reached = std::max(Reached, Span[1]);
            }
            if (Covered && Reached >= G[K + 1] && !AtBoth &&
                (Odd || BesideShort || (Interior && Same(K - 1, K) && Same(K + 1, K + 2) && !Same(K, K + 1))))
                Guessed.AddDoubtful({At[G[K]], At[G[K + 1]]}, L.Outlines[static_cast<std::size_t>(A)].Points,
                                    L.Outlines[static_cast<std::size_t>(F)].Points);
        }
    }
}

// The figures a note is judged against, and the waterplane they stand for (none: the whole sections'
// volume).
struct TJudgedFigures {
    bool Known = false;
    const TMPlane* Plane = nullptr;
    double Volume = NAN, WaterPlanArea = NAN, WettedArea = NAN;
};

// Which of the three sets of figures (volume, waterplane, wetted area) two bodies in a row a hair
// apart may be off in by more than the 0.1 % the note speaks of, where they may as well be one body
// going on: the two readings differ by the volume and waterplane of the step at most, and by twice
// the end faces the two bodies have in common there and the skin over the step. Where the figures
// are not known, all three may be.
std::array<bool, 3> FiguresAShortStepMayMove(const TGuessed::TShortStep& Step, const TJudgedFigures& Figures, double Margin = 1) {
    if (!Figures.Known) return {true, true, true};
    std::array<double, 2> Area{}, Breadth{}, Girth{};
    for (std::size_t K = 0; K < 2; ++K) {
        const std::vector<TAcross>& Loop = K == 0 ? Step.Aft : Step.Fore;
        if (!Figures.Plane) {
            Area[K] = std::fabs(OutlineOfLoop(Loop).Area);
            continue;
        }
        TPolyline P;
        for (const TAcross& Q : Loop) P.AddPoint(0, Q[0], Q[1]);
        P.AddPoint(0, Loop.front()[0], Loop.front()[1]);
        const TSectionProperties S = SectionRecord(*Figures.Plane, P, 0);
        Area[K] = S.Area;
        Breadth[K] = S.WaterlineBreadth;
        Girth[K] = S.Girth;
    }
    const double Length = Step.Where[1] - Step.Where[0];
    // The centre of buoyancy moves by less than the volume's share of the length; the longitudinal
    // metacentre by up to three times the waterplane's share, where the step lies at an end.
    auto Moves = [&](double By, double Figure, double Within) { return By > 0 && !(Margin * By <= Within * Figure); };
    return {Moves(Length * std::max(Area[0], Area[1]), Figures.Volume, 1e-3),
            Moves(Length * std::max(Breadth[0], Breadth[1]), Figures.WaterPlanArea, 2.5e-4),
            Moves(2 * std::min(Area[0], Area[1]) + Length * std::max(Girth[0], Girth[1]), Figures.WettedArea, 1e-3)};
}

// Where a body is taken to go on between two stations that may as well be the ends of two bodies, or
// the other way round, every figure may be off: the note says so. Of two bodies in a row a hair apart
// (see ShortStepOfARow), it names the figures that may be off by more than 0.1 % where Figures are
// known.
void SayWhereABodyIsGuessed(const TGuessed& Guessed, std::string& Note, bool VolumeOnly = false, const TJudgedFigures& Figures = {}) {
    const char* const Sets[] = {VolumeFigures, "Waterplane area, centre of flotation and metacentres", "Wetted area"};
    const std::size_t Count = VolumeOnly ? 1 : 3;
    auto Say = [&](std::size_t Set, const std::string& Why) {
        const std::string One = std::string(Sets[Set]) + " not to 0.1 %" + Why;
        if (Note.find(One) == std::string::npos) Note += (Note.empty() ? "" : "; ") + One;
    };
    // The first few pairs: a keel left out of every other station of a long hull has many.
    auto PairsOf = [](const std::vector<std::array<double, 2>>& Pairs) {
        constexpr std::size_t Named = 3;
        std::string R;
        for (std::size_t K = 0; K < Pairs.size() && K < Named; ++K)
            R += (K == 0 ? "" : ", ") + Figure(Pairs[K][0]) + " and " + Figure(Pairs[K][1]);
        if (Pairs.size() > Named) R += " (and " + std::to_string(Pairs.size() - Named) + " more pairs)";
        return R;
    };
    // The steps a body is taken to go on across: those named above, else those the other reading moves
    // each set of figures by more than 0.1 % at (see DoubtfulSteps).
    std::vector<std::array<bool, 3>> Doubted;
    // Twice the bound: integrated with the body's other steps, the figures move by more than the
    // step's own share where the steps beside it differ in length.
    for (const TGuessed::TShortStep& Step : Guessed.Doubtful) Doubted.push_back(FiguresAShortStepMayMove(Step, Figures, 2));
    for (std::size_t Set = 0; Set < Count; ++Set) {
        std::vector<std::array<double, 2>> Pairs = Guessed.Joined;
        for (std::size_t K = 0; K < Guessed.Doubtful.size() && Guessed.Joined.empty(); ++K)
            if (Doubted[K][Set]) Pairs.push_back(Guessed.Doubtful[K].Where);
        std::sort(Pairs.begin(), Pairs.end());
        if (!Pairs.empty())
            Say(Set, ": a body drawn at stations " + PairsOf(Pairs) + " is taken to go on between them, where it is not drawn; it may as well be two bodies");
    }
    if (!std::isnan(Guessed.Parted[0]))
        for (std::size_t Set = 0; Set < Count; ++Set)
            Say(Set, ": a body drawn at stations " + Figure(Guessed.Parted[0]) + " and " + Figure(Guessed.Parted[1]) +
                         " is taken to end at the one and begin again at the other, where another is drawn between; it may as well be one body");
    std::vector<std::array<bool, 3>> Moved;
    for (const TGuessed::TShortStep& Step : Guessed.Short) Moved.push_back(FiguresAShortStepMayMove(Step, Figures));
    for (std::size_t Set = 0; Set < Count; ++Set) {
        std::vector<std::array<double, 2>> Pairs;
        for (std::size_t K = 0; K < Guessed.Short.size(); ++K)
            if (Moved[K][Set]) Pairs.push_back(Guessed.Short[K].Where);
        std::sort(Pairs.begin(), Pairs.end());
        if (!Pairs.empty())
            Say(Set, ": the bodies drawn at stations " + PairsOf(Pairs) +
                         " are taken to be two in a row, one ending at the one and the other beginning at the other; they may as well be one body");
    }
}

// The figures of R, measured below Plane, to judge a note by.
TJudgedFigures JudgedAt(const TMPlane& Plane, const THydrostaticsData& R) { return {true, &Plane, R.Volume, R.WaterPlanArea, R.WettedArea}; }

struct TSectionBodies {
    std::vector<std::vector<int>> Bodies;
    // Some body passes a station of the list without a section there: the sections of one station
    // are not the whole ship's section at that station.
    bool AtTheirOwnStations = false;
    // Where the bodies read are a guess.
    TGuessed Guessed;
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
    TJoinedSets Sets(static_cast<std::size_t>(N));
    auto Find = [&Sets](int I) { return Sets.Find(I); };
    // Joins of outlines at one station or of a line, and joins along the length, with their stations.
    std::vector<std::array<int, 2>> Joins;
    std::vector<std::array<std::size_t, 2>> AtStations;
    auto Join = [&Joins, &AtStations](int A, int B, std::size_t K = 0, std::size_t H = 0) {
        Joins.push_back({A, B});
        AtStations.push_back({K, H});
    };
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
                        if (!Outlines[B].Line) Join(A, B, K, H);
                        Found = true;
                    }
                }
                if (Found) break;
            }
        }
    }
    // Like bodies apart along the length, joined past stations drawn without them, are parted again:
    // first where a body is drawn at two stations a hair apart (see ShortStepOfARow), then where it
    // is taken to go on past stations drawn without it.
    std::vector<std::size_t> GroupOf(static_cast<std::size_t>(N));
    for (std::size_t K = 0; K < G; ++K)
        for (int I : Groups[K]) GroupOf[static_cast<std::size_t>(I)] = K;
    auto JoinStations = [&](std::size_t J) -> std::array<double, 2> {
        return {L.Stations[static_cast<std::size_t>(Groups[AtStations[J][0]].front())], L.Stations[static_cast<std::size_t>(Groups[AtStations[J][1]].front())]};
    };
    TSectionBodies R;
    std::vector<bool> Short(Joins.size());
    std::vector<int> BodyOf(static_cast<std::size_t>(N));
    for (const bool Rows : {true, false}) {
        for (std::size_t J = 0; J < Joins.size(); ++J)
            if (!Short[J]) Sets.Join(Joins[J][0], Joins[J][1]);
        for (int I = 0; I < N; ++I) BodyOf[static_cast<std::size_t>(I)] = Find(I);
        const std::vector<TBodyReach> Reach = BodyReaches(L, GroupOf, BodyOf, static_cast<std::size_t>(N));
        Sets = TJoinedSets(static_cast<std::size_t>(N));
        for (std::size_t J = 0; J < Joins.size(); ++J) {
            if (Rows) {
                Short[J] = ShortStepOfARow(L, Groups, BodyOf, Reach, Joins[J][0], AtStations[J][0], AtStations[J][1]);
                if (Short[J])
                    R.Guessed.AddShort(JoinStations(J), Outlines[static_cast<std::size_t>(Joins[J][0])].Points,
                                       Outlines[static_cast<std::size_t>(Joins[J][1])].Points);
                continue;
            }
            if (Short[J]) continue;
            bool Guess = false;
            const bool Apart = EndsBeforeGap(L, Groups, BodyOf, Reach, Joins[J][0], AtStations[J][0], AtStations[J][1], Guess);
            if (!Apart) Sets.Join(Joins[J][0], Joins[J][1]);
            if (Guess) R.Guessed.Add(JoinStations(J), Apart);
        }
    }
    // Each body's stations: the first and last, and every one it has a section at.
    std::map<int, std::vector<std::size_t>> StationsOf;
    for (std::size_t K = 0; K < G; ++K)
        for (int A : Groups[K]) {
            std::vector<std::size_t>& Own = StationsOf[Find(A)];
            if (Own.empty() || Own.back() != K) Own.push_back(K);
        }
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
    for (int I = 0; I < N; ++I) BodyOf[static_cast<std::size_t>(I)] = Find(I);
    {
        const std::vector<TBodyReach> Reach = BodyReaches(L, GroupOf, BodyOf, static_cast<std::size_t>(N));
        R.Guessed.AddBeside(GuessedGap(L, GroupOf, BodyOf, Reach), L.Tolerance);
        DoubtfulSteps(L, GroupOf, BodyOf, Reach, R.Guessed);
    }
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
        // An outline drawn again, the same loop, at the stations on both sides, or on one side and
        // clear of every outline on the other: a body going on through the station, or beginning or
        // ending there, as pods side by side do, neither ending where another begins nor taking
        // another's place (see Alike).
        auto GoesThrough = [&](int I) {
            auto Again = [&](std::size_t H) {
                return std::any_of(Groups[H].begin(), Groups[H].end(), [&](int J) { return SameLoop(Outlines[I], Outlines[J], Margin); });
            };
            auto Clear = [&](std::size_t H) {
                return std::none_of(Groups[H].begin(), Groups[H].end(), [&](int J) { return !Outlines[J].Line && BoxesOverlap(Outlines[I], Outlines[J], Margin); });
            };
            return (Again(K + 1) && (Again(K - 1) || Clear(K - 1))) || (Again(K - 1) && Clear(K + 1));
        };
        // Two outlines of like size (pods side by side, not a sponson against the hull's side).
        auto Alike = [&](int I, int J) {
            const double A = std::fabs(Outlines[I].Area), B = std::fabs(Outlines[J].Area);
            return A <= 2 * B && B <= 2 * A;
        };
        int OverA = -1, OverB = -1;
        for (std::size_t I = 0; I < Group.size() && OverA < 0; ++I)
            for (std::size_t J = I + 1; J < Group.size() && OverA < 0; ++J)
                if (Touch(Group[I], Group[J]) && !(Alike(Group[I], Group[J]) && ShareASide(Outlines[Group[I]], Outlines[Group[J]], Margin) &&
                                                   !OutlinesOverlap(Outlines[Group[I]], Outlines[Group[J]], Margin) &&
                                                   GoesThrough(Group[I]) && GoesThrough(Group[J]))) {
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
            // Outlines the stations on both sides go on from (a hull drawn alike before a well and
            // after it) belong to the side whose outlines they lie apart from: each way of sharing
            // them out is tried, the first that fits taken (the sections are in the order every
            // drawing of them has in common, so that is the same whatever order they were listed in).
            std::vector<int> Both;
            for (int I : Drawn)
                if (In(Before, I) && In(After, I)) Both.push_back(I);
            constexpr std::size_t MostShared = 12;
            Readable = false;
            for (std::size_t Ways = 0; Both.size() <= MostShared && Ways < (std::size_t{1} << Both.size()) && !Readable; ++Ways) {
                std::vector<int> First, Second;
                for (int I : Drawn) {
                    const auto Shared = std::find(Both.begin(), Both.end(), I);
                    const bool ToFirst = Shared == Both.end() ? In(Before, I) : ((Ways >> (Shared - Both.begin())) & 1) == 0;
                    (ToFirst ? First : Second).push_back(I);
                }
                if (!First.empty() && !Second.empty() && Apart(First) && Apart(Second)) {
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
    // on at the next station is no body ending there. One loop drawn twice at a station (two keels
    // meeting end to end there) is one outline to go on from or into.
    auto Distinct = [&](const std::vector<int>& Side) {
        std::vector<int> R;
        for (int I : Side)
            if (std::none_of(R.begin(), R.end(), [&](int J) { return SameLoop(Outlines[I], Outlines[J], Margin); })) R.push_back(I);
        return R;
    };
    auto GoesOn = [&](const std::vector<int>& AllFrom, std::size_t To, const std::vector<int>& AllInto) {
        const std::vector<int> From = Distinct(AllFrom), Into = Distinct(AllInto);
        if (From.size() != Into.size()) return false;
        for (int P : From) {
            const int Near = NearestOutline(L, Groups[To], Outlines[P], false);
            if (std::none_of(Into.begin(), Into.end(), [&](int I) { return I == Near || (Near >= 0 && SameLoop(Outlines[I], Outlines[Near], Margin)); }))
                return false;
        }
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
// twice, and is measured as one. Holes, where given, says whether the reason is a hole.
std::string UnmeasurableSections(const TPolylineList& List, bool* Holes = nullptr) {
    if (Holes) *Holes = false;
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
            if (Holes) *Holes = true;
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

// Runs Measure on a list made from the one measured, with Flag saying so while it runs.
template <typename TF>
void MeasureMadeList(bool& Flag, TPolylineList& Made, TF& Measure) {
    Flag = true;
    try {
        Measure(Made);
    } catch (...) {
        Flag = false;
        throw;
    }
    Flag = false;
}

// Runs Measure on the list with the outlines drawn over each other united, where it has some.
template <typename TF>
bool OnUnitedSections(const TPolylineList& List, TF Measure) {
    auto United = UnitedSections(List);
    if (!United) return false;
    MeasureMadeList(Uniting, *United, Measure);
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
    MeasureMadeList(Reordering, Ordered, Measure);
    return true;
}

thread_local bool InDrawingOrder = false;

// A section's points in the order every drawing of it has in common: a closed loop counter-clockwise
// seen from +x, from the point whose run of points sorts first; an open one from the end whose run
// sorts first. A section whose points do not all lie at one station is taken as it is drawn.
std::unique_ptr<TPolyline> SectionInDrawingOrder(const TPolyline& P) {
    const int Count = P.Count();
    bool Planar = Count > 0;
    for (int I = 1; I < Count && Planar; ++I) Planar = P.Point(I)->X == P.Point(0)->X;
    if (!Planar || Count < 2) return P.Clone();
    const TRPoint* First = P.Point(0);
    const TRPoint* Last = P.Point(Count - 1);
    const bool Closed = Count >= 4 && First->Y == Last->Y && First->Z == Last->Z;
    const int N = Closed ? Count - 1 : Count;  // the points once each, the closing one left out
    auto At = [&P](int I) { return TAcross{P.Point(I)->Y, P.Point(I)->Z}; };
    // The runs to choose from: each start and direction a closed loop may be read in, and both ends
    // of an open one; a closed loop keeps its turning.
    double Area = 0;
    for (int I = 0; I < N && Closed; ++I) {
        const TAcross A = At(I), B = At((I + 1) % N);
        Area += A[0] * B[1] - B[0] * A[1];
    }
    auto Index = [&](int Start, bool Backwards, int K) {
        return Closed ? (Backwards ? (Start - K % N + N) % N : (Start + K) % N) : (Backwards ? N - 1 - K : K);
    };
    int BestStart = -1;
    bool BestBackwards = false;
    auto Sorts = [&](int Start, bool Backwards) {
        if (BestStart < 0) return true;
        for (int K = 0; K < N; ++K) {
            const TAcross A = At(Index(Start, Backwards, K)), B = At(Index(BestStart, BestBackwards, K));
            if (A != B) return A < B;
        }
        return false;
    };
    for (const bool Backwards : {false, true}) {
        if (Closed && Area != 0 && (Area < 0) != Backwards) continue;
        for (int Start = 0; Start < (Closed ? N : 1); ++Start)
            if (Sorts(Start, Backwards)) {
                BestStart = Start;
                BestBackwards = Backwards;
            }
    }
    auto R = std::make_unique<TPolyline>();
    for (int K = 0; K < N; ++K) R->AddPointCopy(P.Point(Index(BestStart, BestBackwards, K)));
    if (Closed) R->AddPointCopy(P.Point(Index(BestStart, BestBackwards, 0)));
    return R;
}

// The sections of the list in the order every drawing of the same hull has in common, whatever order
// they were listed in and wherever each loop starts: by station, and at a station by the reach of
// their outlines and their points. Null where some section has no points (measured as drawn, to say so).
std::unique_ptr<TPolylineList> SectionsInDrawingOrder(const TPolylineList& List) {
    std::vector<std::unique_ptr<TPolyline>> Sections;
    for (int I = 0; I < List.Count(); ++I) {
        if (List.Items(I)->Count() == 0) return nullptr;
        Sections.push_back(SectionInDrawingOrder(*List.Items(I)));
    }
    struct TKey {
        double Station;
        std::array<double, 4> Reach;
        std::vector<TAcross> Points;
    };
    std::vector<TKey> Keys;
    for (const auto& P : Sections) {
        TKey K{P->GetStation(), {}, {}};
        const TMBox Box = P->Extents();
        K.Reach = {Box.Min.Z, Box.Min.Y, Box.Max.Z, Box.Max.Y};
        for (int I = 0; I < P->Count(); ++I) K.Points.push_back({P->Point(I)->Y, P->Point(I)->Z});
        Keys.push_back(std::move(K));
    }
    std::vector<std::size_t> Order(Sections.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::sort(Order.begin(), Order.end(), [&Keys](std::size_t A, std::size_t B) {
        const TKey& P = Keys[A];
        const TKey& Q = Keys[B];
        if (P.Station != Q.Station) return P.Station < Q.Station;
        if (P.Reach != Q.Reach) return P.Reach < Q.Reach;
        return P.Points < Q.Points;
    });
    auto R = std::make_unique<TPolylineList>();
    for (std::size_t I : Order) R->Add(std::move(Sections[I]));
    return R;
}

// Runs Measure on the list's sections in the order every drawing of the same hull has in common
// (SectionsInDrawingOrder), so that the figures and notes do not depend on the order the sections
// were listed in or the points each loop was drawn from. False where the list is being measured so
// already, or as a list made from it.
std::unique_ptr<TPolylineList> WithoutBodiesWithin(const TPolylineList& List, bool* SectionsAdded = nullptr);

template <typename TF>
bool InDrawingOrderOf(const TPolylineList& List, TF Measure) {
    if (InDrawingOrder || Uniting || Reordering) return false;
    auto Ordered = SectionsInDrawingOrder(List);
    if (!Ordered) return false;
    // A body inside another adds nothing to the whole, however it is read.
    if (auto Fewer = WithoutBodiesWithin(*Ordered)) Ordered = std::move(Fewer);
    MeasureMadeList(InDrawingOrder, *Ordered, Measure);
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

// The box under the water of the prepared sections just aft of station X (Side -1) or just forward
// of it (Side 1), straight between them; empty outside the body.
TMBox ExtentsAt(const TSectionsSummary& S, double X, int Side) {
    TMBox Box = EmptyBox;
    if (S.Count() == 0 || (Side < 0 ? !(S.Items(0).Station < X) : !(S.Items(S.Count() - 1).Station > X))) return Box;
    for (int I = 0; I < S.Count(); ++I) {
        const TSectionProperties& A = S.Items(I);
        if (A.Station == X && A.Area > 0) Box = UniteBoxes(Box, A.Extents);
        if (I + 1 >= S.Count()) continue;
        const TSectionProperties& B = S.Items(I + 1);
        if (!(A.Station < X && X < B.Station)) continue;
        const double T = (X - A.Station) / (B.Station - A.Station);
        // A section without area under the water has no box: the body shrinks to the other one's.
        const TMBox& From = A.Area > 0 ? A.Extents : B.Extents;
        const TMBox& To = B.Area > 0 ? B.Extents : A.Extents;
        if (!(From.Max.Y >= From.Min.Y) || !(To.Max.Y >= To.Min.Y)) continue;
        TMBox Between = From;
        Between.Min.Y += T * (To.Min.Y - From.Min.Y);
        Between.Max.Y += T * (To.Max.Y - From.Max.Y);
        Between.Min.Z += T * (To.Min.Z - From.Min.Z);
        Between.Max.Z += T * (To.Max.Z - From.Max.Z);
        Box = UniteBoxes(Box, Between);
    }
    return Box;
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


// ---- Bodies drawn at stations of their own over one another ----

// The corners of a loop, counter-clockwise: its points but those on a straight line between their
// neighbours.
std::vector<TAcross> Corners(const TOutlineAcross& O, double Margin) {
    std::vector<TAcross> R = CounterClockwise(O);
    for (bool Dropped = true; Dropped && R.size() > 3;) {
        Dropped = false;
        for (std::size_t I = 0; I < R.size() && R.size() > 3; ++I) {
            const TAcross& P = R[(I + R.size() - 1) % R.size()];
            const TAcross& Q = R[(I + 1) % R.size()];
            const double Length = std::hypot(Q[0] - P[0], Q[1] - P[1]);
            if (Length > 0 && std::fabs(Cross(P, Q, R[I])) / Length <= Margin &&
                (R[I][0] - P[0]) * (Q[0] - P[0]) + (R[I][1] - P[1]) * (Q[1] - P[1]) >= 0 &&
                (R[I][0] - Q[0]) * (P[0] - Q[0]) + (R[I][1] - Q[1]) * (P[1] - Q[1]) >= 0) {
                R.erase(R.begin() + static_cast<std::ptrdiff_t>(I));
                Dropped = true;
            }
        }
    }
    return R;
}

// Whether two outlines are the same loop, wherever each starts and whichever way it runs, and
// whatever points they have along their sides.
bool SameLoop(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    if (A.Line || B.Line || BoxDistance(A, B) > 4 * Margin) return false;
    const std::vector<TAcross> LA = Corners(A, Margin), LB = Corners(B, Margin);
    if (LA.size() != LB.size()) return false;
    const std::size_t N = LA.size();
    for (std::size_t Shift = 0; Shift < N; ++Shift) {
        bool Same = true;
        for (std::size_t I = 0; I < N && Same; ++I)
            Same = std::hypot(LA[I][0] - LB[(I + Shift) % N][0], LA[I][1] - LB[(I + Shift) % N][1]) <= Margin;
        if (Same) return true;
    }
    return false;
}

// The area two outlines share, as counter-clockwise loops (never a hole: two simple outlines share
// parts without one). False where the pieces do not join into such loops.
bool CommonLoops(const TOutlineAcross& A, const TOutlineAcross& B, double Margin, std::vector<std::vector<TAcross>>& Loops) {
    Loops.clear();
    if (!OutlinesOverlap(A, B, Margin)) return true;
    const std::vector<TAcross> LA = CounterClockwise(A), LB = CounterClockwise(B);
    std::vector<TPiece> Pieces;
    KeptPieces(LA, B, LB, true, Margin, Pieces, TKeep::Inside);
    KeptPieces(LB, A, LA, false, Margin, Pieces, TKeep::Inside);
    std::vector<double> Areas;
    if (!JoinedLoops(Pieces, Margin, Loops, Areas)) return false;
    const double Size = std::max(A.MaxY - A.MinY, A.MaxZ - A.MinZ);
    for (std::size_t K = 0; K < Loops.size(); ++K)
        if (Loops[K].size() < 3 || !(Areas[K] > 1e-9 * Size * Size)) return false;
    return true;
}

// How much of A's outline runs along B's the same way.
double LengthAlong(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    std::vector<TPiece> Pieces;
    KeptPieces(CounterClockwise(A), B, CounterClockwise(B), true, Margin, Pieces, TKeep::SameWay);
    double Length = 0;
    for (const TPiece& P : Pieces) Length += std::hypot(P.To[0] - P.From[0], P.To[1] - P.From[1]);
    return Length;
}

double Perimeter(const TOutlineAcross& O) {
    double Length = 0;
    for (std::size_t I = 0; I < O.Points.size(); ++I) {
        const TAcross& P = O.Points[I];
        const TAcross& Q = O.Points[(I + 1) % O.Points.size()];
        Length += std::hypot(Q[0] - P[0], Q[1] - P[1]);
    }
    return Length;
}

// Whether most of B lies inside A (where their common part is not known, it may).
bool MostlyWithin(const TOutlineAcross& B, const TOutlineAcross& A, double Margin) {
    if (!OutlinesOverlap(A, B, Margin)) return false;
    std::vector<std::vector<TAcross>> Loops;
    if (!CommonLoops(B, A, Margin, Loops)) return true;
    double Shared = 0;
    for (const std::vector<TAcross>& Loop : Loops) {
        TPolyline P;
        for (const TAcross& Q : Loop) P.AddPoint(0, Q[0], Q[1]);
        Shared += std::fabs(OutlineOf(P).Area);
    }
    return Shared > std::fabs(B.Area) / 2;
}

// Whether B, drawn over A at its station, takes A's place there: most of it lies inside A, and a
// third of its outline or more runs along A's (a side of a well, the hull forward of a step).
bool TakesThePlaceOf(const TOutlineAcross& B, const TOutlineAcross& A, double Margin) {
    return OutlinesOverlap(A, B, Margin) && LengthAlong(B, A, Margin) >= Perimeter(B) / 3 && MostlyWithin(B, A, Margin);
}

// A body drawn at stations of its own: its sections (list indices) in order of station, one a station.
using TChain = std::vector<int>;

// The list read as bodies each drawn at stations of its own, which may lie over one another: each
// outline goes on from the like outline (the same loop first, then the nearest box of as many
// points) of the nearest station before it that has one, unless that one went on already. An outline drawn inside another
// at one station, against its sides, or taking its place there (see TakesThePlaceOf), is the station
// drawn twice: of the two, the one that goes on from the station before ends there, and the other
// begins. False where the list cannot be read so
// (an outline well inside another, bodies of one section). Guessed says where the bodies are parted
// or not by a guess (see EndsBeforeGap).
bool ReadOwnBodies(const TListOutlines& L, const std::vector<std::vector<int>>& Groups, std::vector<TChain>& Bodies,
                   TGuessed& Guessed) {
    const std::vector<TOutlineAcross>& Outlines = L.Outlines;
    const double Margin = L.Tolerance;
    const std::size_t G = Groups.size();
    Bodies.clear();
    std::vector<bool> Ended;
    std::vector<std::size_t> GroupOf(Outlines.size());
    for (std::size_t K = 0; K < G; ++K)
        for (int I : Groups[K]) GroupOf[static_cast<std::size_t>(I)] = K;
    auto Size = [](const TOutlineAcross& O) { return (O.MaxY - O.MinY) + (O.MaxZ - O.MinZ); };
    // Outlines drawn again, the same loop, at a station before or after their own: a body of one
    // shape goes on from and into those only, not into another's, where it goes on past the station.
    // Before its first and after its last it goes on from another or into it (the hull's ends about
    // its parallel middle, a keel's tapers).
    // The ends of a body that holds them wholly between, centred across it and of as many points (a
    // keel's or a pod's two like tapers), are not one outline drawn again; a tank or a pipe off the
    // middle, drawn where it stands out of a shorter body at both ends, is.
    auto HeldBetween = [&](int I, std::size_t K, std::size_t H) {
        const TOutlineAcross& O = Outlines[I];
        for (std::size_t M = K + 1; M < H; ++M)
            for (int J : Groups[M]) {
                const TOutlineAcross& P = Outlines[J];
                if (!P.Line && P.Points.size() == O.Points.size() && !SameLoop(O, P, Margin) &&
                    std::fabs((O.MinY + O.MaxY) - (P.MinY + P.MaxY)) <= 2 * Margin && WhollyWithin(O, P, Margin))
                    return true;
            }
        return false;
    };
    // Nor are the like sections of a body narrowing and widening again between them (a hull's
    // sections fore and aft of a waist): every station between holds an outline of as many points,
    // centred across it and wholly inside it, and nothing else within its reach (no body drawn there
    // over it or beside it that it might pass undrawn). A body going on past stations drawn without
    // it passes outlines of other bodies there.
    auto WaistedBetween = [&](int I, std::size_t K, std::size_t H) {
        const TOutlineAcross& O = Outlines[I];
        if (H <= K + 1) return false;
        for (std::size_t M = K + 1; M < H; ++M) {
            bool Waist = false;
            for (int J : Groups[M]) {
                const TOutlineAcross& P = Outlines[J];
                if (!BoxesOverlap(O, P, Margin)) continue;
                if (P.Line || P.Points.size() != O.Points.size() || SameLoop(O, P, Margin) ||
                    std::fabs((O.MinY + O.MaxY) - (P.MinY + P.MaxY)) > 2 * Margin || !WhollyWithin(P, O, Margin))
                    return false;
                Waist = true;
            }
            if (!Waist) return false;
        }
        return true;
    };
    // Whether outline I (group K) passes, before group H, a station drawn without its body and
    // another body of another shape over it (a keel in a chain under a hull passing a wider keel,
    // drawn again past it): a station between has outlines against I, of a body drawn on both sides
    // of the two, but none sharing area with it (the hull's bottom it hangs from), and at some station between one that is not its loop shares
    // area with it, not inside it, drawn between only (a keel passing into a deeper hull beyond a
    // step goes on, and a hull past a tank inside it); and the step past it is longer than the
    // outline's steps on both sides (a keel drawn at its ends only may as well go on through the
    // other, as it is read). A tank standing out of a shorter hull at both ends lies inside the hull at every
    // station between, and a hull passing a sponson's stations shares area with the sponson there.
    // Whether outline J is drawn again, the same loop, at or before group K (Side -1), at or after
    // group H (Side 1), or either (0).
    auto DrawnOutside = [&](int J, std::size_t K, std::size_t H, int Side = 0) {
        for (std::size_t M = 0; M < G; ++M)
            if ((Side <= 0 && M <= K) || (Side >= 0 && M >= H))
                for (int Q : Groups[M])
                    if (SameLoop(Outlines[static_cast<std::size_t>(J)], Outlines[static_cast<std::size_t>(Q)], Margin)) return true;
        return false;
    };
    auto PassesAnotherBetween = [&](int I, std::size_t K, std::size_t H) {
        const TOutlineAcross& O = Outlines[static_cast<std::size_t>(I)];
        bool Without = false, Over = false;
        for (std::size_t M = K + 1; M < H; ++M) {
            bool Against = false, Shares = false;
            for (int J : Groups[M]) {
                const TOutlineAcross& P = Outlines[static_cast<std::size_t>(J)];
                if (P.Line || !BoxesOverlap(O, P, -Margin)) continue;
                const bool Common = OutlinesOverlap(O, P, Margin) || WhollyWithin(O, P, Margin) || WhollyWithin(P, O, Margin);
                Against = Against || (!Common && DrawnOutside(J, K, H, -1) && DrawnOutside(J, K, H, 1));
                Shares = Shares || Common;
                Over = Over || (Common && !SameLoop(O, P, Margin) && !WhollyWithin(P, O, Margin) && !DrawnOutside(J, K, H));
            }
            Without = Without || (Against && !Shares);
        }
        if (!Without || !Over) return false;
        // The step past the other longer than the outline's steps on both sides of it.
        std::array<double, 2> Beside{NAN, NAN};
        for (std::size_t M = K; M-- > 0 && std::isnan(Beside[0]);)
            for (int Q : Groups[M])
                if (SameLoop(O, Outlines[static_cast<std::size_t>(Q)], Margin)) Beside[0] = L.Stations[static_cast<std::size_t>(Groups[K].front())] - L.Stations[static_cast<std::size_t>(Q)];
        for (std::size_t M = H + 1; M < G && std::isnan(Beside[1]); ++M)
            for (int Q : Groups[M])
                if (SameLoop(O, Outlines[static_cast<std::size_t>(Q)], Margin)) Beside[1] = L.Stations[static_cast<std::size_t>(Q)] - L.Stations[static_cast<std::size_t>(Groups[H].front())];
        const double Step = L.Stations[static_cast<std::size_t>(Groups[H].front())] - L.Stations[static_cast<std::size_t>(Groups[K].front())];
        return Step > Beside[0] && Step > Beside[1];
    };
    std::vector<bool> DrawnBefore(Outlines.size()), DrawnAfter(Outlines.size());
    for (std::size_t K = 0; K < G; ++K)
        for (std::size_t H = K + 1; H < G; ++H)
            for (int I : Groups[K])
                for (int J : Groups[H])
                    if ((!DrawnAfter[static_cast<std::size_t>(I)] || !DrawnBefore[static_cast<std::size_t>(J)]) &&
                        SameLoop(Outlines[I], Outlines[J], Margin) && !HeldBetween(I, K, H) && !WaistedBetween(I, K, H) &&
                        !PassesAnotherBetween(I, K, H))
                        DrawnAfter[static_cast<std::size_t>(I)] = DrawnBefore[static_cast<std::size_t>(J)] = true;
    // Outlines drawn again, the same loop, with a body holding them wholly between (a hull's two like
    // ends about its middle).
    std::vector<bool> EndsAlike(Outlines.size());
    for (std::size_t K = 0; K < G; ++K)
        for (std::size_t H = K + 2; H < G; ++H)
            for (int I : Groups[K])
                for (int J : Groups[H])
                    if (!Outlines[I].Line && SameLoop(Outlines[I], Outlines[J], Margin) && HeldBetween(I, K, H))
                        EndsAlike[static_cast<std::size_t>(I)] = EndsAlike[static_cast<std::size_t>(J)] = true;
    // Whether a station between that of outline I and group H holds an outline all but the same as
    // I's: the body of I goes on there, not past it.
    auto NearlyDrawnBetween = [&](int I, std::size_t H) {
        for (std::size_t K = GroupOf[static_cast<std::size_t>(I)] + 1; K < H; ++K)
            for (int J : Groups[K])
                if (!Outlines[J].Line && BoxDistance(Outlines[I], Outlines[J]) <= 1e-2 * Size(Outlines[I])) return true;
        return false;
    };
    // Whether the outline Drawn[A] at group K, around others drawn there, is the end of its body on
    // the side those others go on to, and they begin or end there (tanks standing out of the hull's
    // end, drawn at its end station): past the outline on that side (after it where it goes on from a
    // body, before it where it begins one) every outline over it shares area with one of the others
    // without holding it, or is drawn again, the same loop, on the outline's own side of the station
    // (a tank drawn at stations of its own on both sides of the end); and each of the others is drawn
    // again past it. A hull drawn on past a tank holds it and is read as before.
    auto EndsWhereInnerGoesOn = [&](const std::vector<int>& Drawn, const std::vector<int>& From, std::size_t A, std::size_t K) {
        const TOutlineAcross& Outer = Outlines[static_cast<std::size_t>(Drawn[A])];
        const bool Fore = From[A] >= 0;
        std::vector<int> Inner;
        for (std::size_t B = 0; B < Drawn.size(); ++B) {
            const TOutlineAcross& O = Outlines[static_cast<std::size_t>(Drawn[B])];
            if (B != A && (From[B] < 0) == Fore && BoxesOverlap(Outer, O, Margin) && WhollyWithin(O, Outer, Margin) &&
                !Within(Outer, O, Margin))
                Inner.push_back(Drawn[B]);
        }
        if (Inner.empty()) return false;
        std::vector<bool> Again(Inner.size(), false);
        for (std::size_t H = 0; H < G; ++H) {
            if (Fore ? H <= K : H >= K) continue;
            for (int J : Groups[H]) {
                const TOutlineAcross& P = Outlines[static_cast<std::size_t>(J)];
                if (P.Line || !BoxesOverlap(Outer, P, Margin)) continue;
                bool Goes = false;
                for (std::size_t M = 0; M < Inner.size(); ++M) {
                    const TOutlineAcross& I = Outlines[static_cast<std::size_t>(Inner[M])];
                    if (!OutlinesOverlap(I, P, Margin) || (WhollyWithin(I, P, Margin) && !Within(P, I, Margin))) continue;
                    Again[M] = true;
                    Goes = true;
                }
                for (std::size_t E = 0; E < G && !Goes; ++E) {
                    if (Fore ? E >= K : E <= K) continue;
                    for (int Q : Groups[E]) Goes = Goes || (Q != Drawn[A] && SameLoop(P, Outlines[static_cast<std::size_t>(Q)], Margin));
                }
                if (!Goes) return false;
            }
        }
        return std::all_of(Again.begin(), Again.end(), [](bool B) { return B; });
    };
    for (std::size_t K = 0; K < G; ++K) {
        std::vector<int> Drawn;
        for (int I : Groups[K])
            if (!Outlines[I].Line) Drawn.push_back(I);
        struct TCandidate {
            bool Same;
            double Distance;
            std::size_t Drawn, Body;
        };
        std::vector<TCandidate> Candidates;
        for (std::size_t D = 0; D < Drawn.size(); ++D)
            for (std::size_t B = 0; B < Bodies.size(); ++B) {
                if (Ended[B]) continue;
                const TOutlineAcross& A = Outlines[Drawn[D]];
                const TOutlineAcross& P = Outlines[Bodies[B].back()];
                const double Distance = BoxDistance(A, P);
                // Past another body over it, at a station drawn without it between, it is not drawn
                // again but begins anew.
                if (PassesAnotherBetween(Bodies[B].back(), GroupOf[static_cast<std::size_t>(Bodies[B].back())], K)) continue;
                const bool Same = SameLoop(A, P, Margin) && !NearlyDrawnBetween(Bodies[B].back(), K);
                // A nose narrowing to a point about the body's axis: however much smaller, it goes on
                // from the body's last outline.
                // One of a hull's two like ends, of as many points, centred across its next station,
                // wholly inside it and up to its deck, however far it rises (a chamfered end tapering
                // up to the deck), goes on into it or from it the same way.
                auto EndOf = [&](int I, const TOutlineAcross& Outer) {
                    const TOutlineAcross& Inner = Outlines[static_cast<std::size_t>(I)];
                    return EndsAlike[static_cast<std::size_t>(I)] && Inner.Points.size() == Outer.Points.size() &&
                           std::fabs(Inner.MaxZ - Outer.MaxZ) <= Margin &&
                           std::fabs((Inner.MinY + Inner.MaxY) - (Outer.MinY + Outer.MaxY)) <= 2 * Margin && WhollyWithin(Inner, Outer, Margin);
                };
                // So does a narrow end widening from the point into the body (a hull tapering in plan
                // to its transom, a keel beginning under it at a station of the hull's).
                auto CentredWithin = [&](const TOutlineAcross& Inner, const TOutlineAcross& Outer) {
                    return WhollyWithin(Inner, Outer, Margin) && std::fabs((Inner.MinY + Inner.MaxY) - (Outer.MinY + Outer.MaxY)) <= Size(Outer) / 20 &&
                           std::fabs((Inner.MinZ + Inner.MaxZ) - (Outer.MinZ + Outer.MaxZ)) <= Size(Outer) / 20;
                };
                const bool Narrows = CentredWithin(A, P) || CentredWithin(P, A) || EndOf(Drawn[D], P) || EndOf(Bodies[B].back(), A);
                if (Same || (A.Points.size() == P.Points.size() && BoxesOverlap(A, P, Margin) &&
                             (Distance <= std::max(Size(A), Size(P)) / 2 || Narrows) &&
                             !DrawnAfter[static_cast<std::size_t>(Bodies[B].back())] &&
                             !DrawnBefore[static_cast<std::size_t>(Drawn[D])]))
                    Candidates.push_back({Same, Distance, D, B});
            }
        std::stable_sort(Candidates.begin(), Candidates.end(), [](const TCandidate& A, const TCandidate& B) {
            return A.Same != B.Same ? A.Same : A.Distance < B.Distance;
        });
        std::vector<int> From(Drawn.size(), -1);
        std::vector<bool> Taken(Bodies.size());
        for (const TCandidate& C : Candidates)
            if (From[C.Drawn] < 0 && !Taken[C.Body]) {
                From[C.Drawn] = static_cast<int>(C.Body);
                Taken[C.Body] = true;
            }
        std::vector<bool> EndsHere(Drawn.size());
        for (std::size_t A = 0; A < Drawn.size(); ++A)
            for (std::size_t B = 0; B < Drawn.size(); ++B) {
                const TOutlineAcross& Outer = Outlines[Drawn[A]];
                const TOutlineAcross& Inner = Outlines[Drawn[B]];
                if (A == B || !BoxesOverlap(Outer, Inner, Margin)) continue;
                const bool Inside = WhollyWithin(Inner, Outer, Margin);
                if (!Inside && !TakesThePlaceOf(Inner, Outer, Margin)) continue;
                // One loop drawn twice, going on from a body once: that body ends there and another
                // begins (two keels meeting end to end).
                const bool Twice = Inside && Within(Outer, Inner, Margin);
                if (Twice && (From[A] < 0) != (From[B] < 0)) {
                    EndsHere[From[A] >= 0 ? A : B] = true;
                    continue;
                }
                if (Inside && !Twice && (From[A] < 0) != (From[B] < 0) && EndsWhereInnerGoesOn(Drawn, From, A, K)) {
                    EndsHere[From[A] >= 0 ? A : B] = true;
                    continue;
                }
                if (Inside && (Twice || std::all_of(Inner.Points.begin(), Inner.Points.end(), [&](const TAcross& Q) {
                                   return WellInside(Outer, Q, Margin);
                               })))
                    return false;
                if (From[B] >= 0 && From[A] < 0)
                    EndsHere[B] = true;
                else if (From[A] >= 0 && From[B] < 0)
                    EndsHere[A] = true;
                else if (Inside)
                    return false;
            }
        for (std::size_t D = 0; D < Drawn.size(); ++D) {
            if (From[D] < 0) {
                Bodies.emplace_back();
                Ended.push_back(false);
                From[D] = static_cast<int>(Bodies.size() - 1);
            }
            Bodies[static_cast<std::size_t>(From[D])].push_back(Drawn[D]);
            if (EndsHere[D]) Ended[static_cast<std::size_t>(From[D])] = true;
        }
    }
    // A body drawn at two stations a hair apart is parted there, as two bodies in a row (see
    // ShortStepOfARow); then like bodies apart along the length, taken to go on past stations drawn
    // without them, are parted.
    Guessed = TGuessed();
    for (const bool Rows : {true, false}) {
        std::vector<int> BodyOf(Outlines.size(), -1);
        for (std::size_t B = 0; B < Bodies.size(); ++B)
            for (int I : Bodies[B]) BodyOf[static_cast<std::size_t>(I)] = static_cast<int>(B);
        const std::vector<TBodyReach> Reach = BodyReaches(L, GroupOf, BodyOf, Bodies.size());
        std::vector<TChain> Parted;
        for (const TChain& Body : Bodies) {
            Parted.emplace_back();
            for (std::size_t K = 0; K + 1 < Body.size(); ++K) {
                Parted.back().push_back(Body[K]);
                const std::size_t From = GroupOf[static_cast<std::size_t>(Body[K])], To = GroupOf[static_cast<std::size_t>(Body[K + 1])];
                const std::array<double, 2> Where{L.Stations[static_cast<std::size_t>(Body[K])], L.Stations[static_cast<std::size_t>(Body[K + 1])]};
                if (Rows) {
                    if (ShortStepOfARow(L, Groups, BodyOf, Reach, Body[K], From, To)) {
                        Parted.emplace_back();
                        Guessed.AddShort(Where, Outlines[static_cast<std::size_t>(Body[K])].Points, Outlines[static_cast<std::size_t>(Body[K + 1])].Points);
                    }
                    continue;
                }
                bool Guess = false;
                const bool Apart = EndsBeforeGap(L, Groups, BodyOf, Reach, Body[K], From, To, Guess);
                if (Apart) Parted.emplace_back();
                if (Guess) Guessed.Add(Where, Apart);
            }
            if (!Body.empty()) Parted.back().push_back(Body.back());
        }
        Bodies = std::move(Parted);
    }
    // A line (a stem, the point a body ends in) ends the body beyond it that covers the most of it.
    for (std::size_t K = 0; K < G; ++K)
        for (int I : Groups[K]) {
            if (!Outlines[I].Line) continue;
            int Best = -1, Most = 0;
            bool AtStart = false;
            std::size_t Nearest = G;
            for (std::size_t B = 0; B < Bodies.size(); ++B) {
                const TChain& Body = Bodies[B];
                const std::size_t First = GroupOf[static_cast<std::size_t>(Body.front())];
                const std::size_t Last = GroupOf[static_cast<std::size_t>(Body.back())];
                if (First <= K && K <= Last) continue;
                const bool Start = K < First;
                const int End = Start ? Body.front() : Body.back();
                if (Outlines[End].Line) continue;
                const int Covered = PointsCovered(Outlines[I], Outlines[End], Margin);
                const std::size_t Gap = Start ? First - K : K - Last;
                if (Covered > Most || (Covered == Most && Covered > 0 && Gap < Nearest)) {
                    Best = static_cast<int>(B);
                    Most = Covered;
                    AtStart = Start;
                    Nearest = Gap;
                }
            }
            if (Best < 0) return false;
            TChain& Body = Bodies[static_cast<std::size_t>(Best)];
            if (AtStart)
                Body.insert(Body.begin(), I);
            else
                Body.push_back(I);
        }
    // An outline left alone that is the same loop as one a body was drawn with just before it went on
    // into a larger outline holding it (a tank standing out of the hull's end, drawn past the end and
    // at one station of its own inside: the hull's end was taken to narrow to the tank) goes on from
    // that outline: the body is parted there, the larger outlines a body of their own.
    for (TChain& Lone : Bodies) {
        if (Lone.size() != 1 || Outlines[static_cast<std::size_t>(Lone[0])].Line) continue;
        const TOutlineAcross& O = Outlines[static_cast<std::size_t>(Lone[0])];
        const double X = L.Stations[static_cast<std::size_t>(Lone[0])];
        for (TChain& Body : Bodies) {
            if (&Body == &Lone || Lone.size() != 1) continue;
            for (std::size_t K = 0; K + 1 < Body.size(); ++K) {
                const TOutlineAcross& P = Outlines[static_cast<std::size_t>(Body[K])];
                const TOutlineAcross& Q = Outlines[static_cast<std::size_t>(Body[K + 1])];
                const double XP = L.Stations[static_cast<std::size_t>(Body[K])], XQ = L.Stations[static_cast<std::size_t>(Body[K + 1])];
                // The tank before the larger outlines (aft), or after them (forward).
                const bool Aft = SameLoop(P, O, Margin) && !Q.Line && WhollyWithin(O, Q, Margin) && !SameLoop(Q, O, Margin) && X > XQ + Margin;
                const bool Fore = SameLoop(Q, O, Margin) && !P.Line && WhollyWithin(O, P, Margin) && !SameLoop(P, O, Margin) && X < XP - Margin;
                if (!Aft && !Fore) continue;
                TChain Tank(Aft ? Body.begin() : Body.begin() + static_cast<std::ptrdiff_t>(K + 1), Aft ? Body.begin() + static_cast<std::ptrdiff_t>(K + 1) : Body.end());
                Body.erase(Aft ? Body.begin() : Body.begin() + static_cast<std::ptrdiff_t>(K + 1), Aft ? Body.begin() + static_cast<std::ptrdiff_t>(K + 1) : Body.end());
                if (Aft)
                    Tank.push_back(Lone[0]);
                else
                    Tank.insert(Tank.begin(), Lone[0]);
                Lone = std::move(Tank);
                break;
            }
        }
    }
    for (const TChain& Body : Bodies)
        if (Body.size() < 2) return false;
    // A body beginning or ending at a station where another goes on, mostly inside it or around most
    // of it, and not taking its place there, may as well be a body ending there and another
    // beginning (the sides of a well drawn over a hull they do not fit): it is not known which. Where
    // the one going on is drawn as the same loop there and at its stations on both sides, the other
    // reaches past its far end, and past the end nothing but it is drawn over the other (a tank
    // through the bottom standing out of the hull's end, drawn at the end station), it is known: the
    // other ends there. Sides of a well lie within the hull's length and stay unknown.
    for (const TChain& B : Bodies)
        for (const int End : {B.front(), B.back()}) {
            if (Outlines[End].Line) continue;
            const std::size_t K = GroupOf[static_cast<std::size_t>(End)];
            const bool Fore = End == B.back();
            for (const TChain& A : Bodies) {
                if (&A == &B || GroupOf[static_cast<std::size_t>(A.front())] >= K || GroupOf[static_cast<std::size_t>(A.back())] <= K) continue;
                for (std::size_t M = 0; M < A.size(); ++M) {
                    const int I = A[M];
                    if (GroupOf[static_cast<std::size_t>(I)] != K || Outlines[I].Line ||
                        !(MostlyWithin(Outlines[End], Outlines[I], Margin) || MostlyWithin(Outlines[I], Outlines[End], Margin)))
                        continue;
                    const std::size_t Other = GroupOf[static_cast<std::size_t>(Fore ? B.front() : B.back())];
                    const bool Prism = M > 0 && M + 1 < A.size() && SameLoop(Outlines[A[M - 1]], Outlines[I], Margin) &&
                                       SameLoop(Outlines[I], Outlines[A[M + 1]], Margin) &&
                                       (Fore ? Other < GroupOf[static_cast<std::size_t>(A.front())] : Other > GroupOf[static_cast<std::size_t>(A.back())]);
                    bool OnlyItPast = Prism;
                    for (std::size_t H = 0; H < G && OnlyItPast; ++H) {
                        if (Fore ? H <= K : H >= K) continue;
                        for (int J : Groups[H])
                            OnlyItPast = OnlyItPast && (Outlines[J].Line || !BoxesOverlap(Outlines[End], Outlines[J], Margin) ||
                                                        std::find(A.begin(), A.end(), J) != A.end());
                    }
                    if (!OnlyItPast) return false;
                }
            }
        }
    // A body that begins at the station after the one another ends at, over it, with no other body
    // going on between the two, may be the other drawn on with other points: what lies between the
    // two is not known.
    auto GroupAt = [&GroupOf](int I) { return GroupOf[static_cast<std::size_t>(I)]; };
    for (const TChain& A : Bodies)
        for (const TChain& B : Bodies) {
            const int EndOfA = Outlines[A.back()].Line ? A[A.size() - 2] : A.back();
            const int StartOfB = Outlines[B.front()].Line ? B[1] : B.front();
            if (GroupAt(StartOfB) != GroupAt(EndOfA) + 1 || !BoxesOverlap(Outlines[EndOfA], Outlines[StartOfB], Margin)) continue;
            if (std::none_of(Bodies.begin(), Bodies.end(), [&](const TChain& C) {
                    return &C != &A && &C != &B && GroupAt(C.front()) <= GroupAt(EndOfA) && GroupAt(C.back()) >= GroupAt(StartOfB);
                }))
                return false;
        }
    return true;
}

// A body's section at X within its length, counter-clockwise: its own outline at a station of its
// own, else the outline of the stations on either side where they are the same loop, else the two
// taken point for point where they have as many. Empty for a line; false where it is not known.
bool SectionOfBody(const TListOutlines& L, const TChain& Body, double X, std::vector<TAcross>& Section) {
    Section.clear();
    const double Margin = L.Tolerance;
    for (std::size_t K = 0; K < Body.size(); ++K) {
        const TOutlineAcross& A = L.Outlines[static_cast<std::size_t>(Body[K])];
        const double XA = L.Stations[static_cast<std::size_t>(Body[K])];
        if (std::fabs(XA - X) <= Margin) {
            if (!A.Line) Section = CounterClockwise(A);
            return true;
        }
        if (K + 1 == Body.size()) return false;
        const TOutlineAcross& B = L.Outlines[static_cast<std::size_t>(Body[K + 1])];
        const double XB = L.Stations[static_cast<std::size_t>(Body[K + 1])];
        if (!(XA < X && X < XB)) continue;
        if (A.Line && B.Line) return false;
        if (A.Line || B.Line) {
            // Between an outline and the line its body ends in (a stem), each point of the outline
            // runs straight to the nearest point of the line.
            const TOutlineAcross& Full = A.Line ? B : A;
            const TOutlineAcross& Stem = A.Line ? A : B;
            if (Stem.Points.empty()) return false;
            const double T = A.Line ? (XB - X) / (XB - XA) : (X - XA) / (XB - XA);
            const TAcross& S0 = Stem.Points.front();
            const TAcross& S1 = Stem.Points.back();
            const double Dy = S1[0] - S0[0], Dz = S1[1] - S0[1], Length2 = Dy * Dy + Dz * Dz;
            for (const TAcross& Q : CounterClockwise(Full)) {
                const double U = Length2 > 0 ? std::clamp(((Q[0] - S0[0]) * Dy + (Q[1] - S0[1]) * Dz) / Length2, 0.0, 1.0) : 0;
                Section.push_back({Q[0] + T * (S0[0] + U * Dy - Q[0]), Q[1] + T * (S0[1] + U * Dz - Q[1])});
            }
            return true;
        }
        if (SameLoop(A, B, Margin)) {
            Section = CounterClockwise(A);
            return true;
        }
        if (A.Points.size() != B.Points.size()) return false;
        const std::vector<TAcross> LA = CounterClockwise(A), LB = CounterClockwise(B);
        const std::size_t N = LA.size();
        std::size_t Best = 0;
        double Least = 1e300;
        for (std::size_t Shift = 0; Shift < N; ++Shift) {
            double Sum = 0;
            for (std::size_t I = 0; I < N; ++I)
                Sum += std::hypot(LA[I][0] - LB[(I + Shift) % N][0], LA[I][1] - LB[(I + Shift) % N][1]);
            if (Sum < Least) {
                Least = Sum;
                Best = Shift;
            }
        }
        const double T = (X - XA) / (XB - XA);
        for (std::size_t I = 0; I < N; ++I)
            Section.push_back({LA[I][0] + T * (LB[(I + Best) % N][0] - LA[I][0]), LA[I][1] + T * (LB[(I + Best) % N][1] - LA[I][1])});
        return true;
    }
    return false;
}

TOutlineAcross OutlineOfLoop(const std::vector<TAcross>& Loop) {
    TPolyline P;
    for (const TAcross& Q : Loop) P.AddPoint(0, Q[0], Q[1]);
    return OutlineOf(P);
}

// The list without the bodies that lie wholly inside another one along their whole length (tanks or
// pipes drawn inside the hull, however they are drawn along it): the whole is the same without them,
// and read with them, a tank drawn where the hull is not could be taken for the hull's section there,
// or two tanks in a row for one going on across the gap between them. The bodies are read from the
// outlines that lie inside none at their own station (a tank drawn at a station of the hull is read
// without that outline, which goes with it); each is checked at its own stations and the other's
// within its length, and must be well smaller there. A body ending in a line is kept. Null where none
// is inside another. A tank standing out of the hull's end, drawn inside it at a station of the hull's
// short of the end, gets its section at the end station instead: SectionsAdded says so.
std::vector<bool> OutlinesKeptWithoutBodiesWithin(const TPolylineList& List);

// The same for tanks drawn inside a hull at any of its stations and of their own (see below); empty
// where it finds none to leave out. Added gets the sections of tanks standing out of the hull's end
// at that end station, where they are not drawn there: each station and loop.
std::vector<bool> OutlinesKeptWithoutTanksWithin(const TPolylineList& List, std::vector<std::pair<double, std::vector<TAcross>>>& Added);
std::unique_ptr<TPolyline> SectionOfLoop(double X, const std::vector<TAcross>& Loop);

std::unique_ptr<TPolylineList> WithoutBodiesWithin(const TPolylineList& List, bool* SectionsAdded) {
    if (SectionsAdded) *SectionsAdded = false;
    if (List.Count() < 3) return nullptr;
    // A table measures one list at many draughts: the reading is kept for the last few lists, by
    // their every point.
    std::vector<double> Points;
    for (int I = 0; I < List.Count(); ++I) {
        const TPolyline& P = *List.Items(I);
        Points.push_back(P.Count());
        for (int K = 0; K < P.Count(); ++K) Points.insert(Points.end(), {P.Point(K)->X, P.Point(K)->Y, P.Point(K)->Z});
    }
    struct TReading {
        std::vector<double> Points;
        std::vector<bool> Keep;
        std::vector<std::pair<double, std::vector<TAcross>>> Added;
    };
    thread_local std::vector<TReading> Read;
    auto Found = std::find_if(Read.begin(), Read.end(), [&Points](const TReading& E) { return E.Points == Points; });
    if (Found == Read.end()) {
        if (Read.size() >= 8) Read.erase(Read.begin());
        TReading New{std::move(Points), {}, {}};
        New.Keep = OutlinesKeptWithoutTanksWithin(List, New.Added);
        if (New.Keep.empty()) New.Keep = OutlinesKeptWithoutBodiesWithin(List);
        Read.push_back(std::move(New));
        Found = Read.end() - 1;
    }
    const std::vector<bool>& Keep = Found->Keep;
    if (Keep.empty()) return nullptr;
    if (SectionsAdded) *SectionsAdded = !Found->Added.empty();
    auto R = std::make_unique<TPolylineList>();
    std::vector<bool> Placed(Found->Added.size(), false);
    for (int I = 0; I < List.Count(); ++I) {
        if (!Keep[static_cast<std::size_t>(I)]) continue;
        // An added section goes before the first kept one past its station.
        for (std::size_t A = 0; A < Placed.size(); ++A)
            if (!Placed[A] && Found->Added[A].first < List.Items(I)->GetStation()) {
                R->Add(SectionOfLoop(Found->Added[A].first, Found->Added[A].second));
                Placed[A] = true;
            }
        R->Add(List.Items(I)->Clone());
    }
    for (std::size_t A = 0; A < Placed.size(); ++A)
        if (!Placed[A]) R->Add(SectionOfLoop(Found->Added[A].first, Found->Added[A].second));
    return R;
}

// Whether the body drawn at outlines I and J of List alone lies within one of Bodies (read as L) by
// Within, at its two stations and at every station of that body between them.
template <typename TWithin>
bool PairLiesWithin(const TPolylineList& List, int I, int J, const TListOutlines& L, const std::vector<TChain>& Bodies, TWithin Within) {
    TPolylineList Two;
    Two.Add(List.Items(I)->Clone());
    Two.Add(List.Items(J)->Clone());
    const TListOutlines T = ListOutlines(Two);
    const TChain Pair = T.Stations[0] <= T.Stations[1] ? TChain{0, 1} : TChain{1, 0};
    const double X0 = T.Stations[static_cast<std::size_t>(Pair[0])], X1 = T.Stations[static_cast<std::size_t>(Pair[1])];
    auto At = [&L](int K) { return L.Stations[static_cast<std::size_t>(K)]; };
    for (const TChain& Q : Bodies) {
        if (At(Q.front()) > X0 + L.Tolerance || At(Q.back()) < X1 - L.Tolerance) continue;
        std::vector<double> Stations{X0, X1};
        for (int K : Q)
            if (At(K) > X0 && At(K) < X1) Stations.push_back(At(K));
        std::vector<TAcross> SP, SQ;
        if (std::all_of(Stations.begin(), Stations.end(), [&](double X) {
                return SectionOfBody(T, Pair, X, SP) && SectionOfBody(L, Q, X, SQ) && SP.size() >= 3 && SQ.size() >= 3 &&
                       Within(OutlineOfLoop(SP), OutlineOfLoop(SQ));
            }))
            return true;
    }
    return false;
}

// Which outlines of the list WithoutBodiesWithin keeps; empty where it keeps them all.
std::vector<bool> OutlinesKeptWithoutBodiesWithin(const TPolylineList& List) {
    const TListOutlines All = ListOutlines(List);
    const double Margin = All.Tolerance;
    // Outlines wholly inside another, well smaller, at their station.
    auto WellWithin = [Margin](const TOutlineAcross& A, const TOutlineAcross& B) {
        return !A.Line && !B.Line && std::fabs(A.Area) < 0.75 * std::fabs(B.Area) && WhollyWithin(A, B, Margin);
    };
    // Held apart from the other's sides too: an outline against them at a station is the station
    // drawn twice (a step, the sides of a well beginning).
    auto Apart = [Margin](const TOutlineAcross& A, const TOutlineAcross& B) {
        return std::all_of(A.Points.begin(), A.Points.end(), [&](const TAcross& Q) { return WellInside(B, Q, Margin); });
    };
    std::vector<bool> Held(All.Outlines.size(), false);
    for (const std::vector<int>& Group : StationGroups(All.Stations, Margin))
        for (int I : Group)
            for (int J : Group) {
                const TOutlineAcross &A = All.Outlines[static_cast<std::size_t>(I)], &B = All.Outlines[static_cast<std::size_t>(J)];
                if (I != J && WellWithin(A, B) && Apart(A, B)) Held[static_cast<std::size_t>(I)] = true;
            }
    // A tank drawn at a station of the hull and at one other: its outline at the other station is the
    // only one of it left to read, a body of one section. Such an outline, like no other left at any
    // station (only larger ones lie about it), is read with the held outline like it at the station
    // nearest to it, where no outline like it lies between: the two are a body of their own, and where
    // it lies inside another body all along, it is left out with them.
    auto LikeAcross = [&](const TOutlineAcross& A, const TOutlineAcross& B) {
        return OutlinesOverlap(A, B, Margin) && !WellWithin(A, B) && !WellWithin(B, A);
    };
    std::vector<std::array<int, 2>> Pairs;
    for (std::size_t I = 0; I < Held.size(); ++I) {
        const TOutlineAcross& O = All.Outlines[I];
        if (Held[I] || O.Line) continue;
        // The like outline nearest before it and after it, -1 for none.
        std::array<int, 2> Nearest{-1, -1};
        for (std::size_t J = 0; J < Held.size(); ++J) {
            const double D = All.Stations[J] - All.Stations[I];
            if (std::fabs(D) <= Margin || !LikeAcross(O, All.Outlines[J])) continue;
            int& N = Nearest[D < 0 ? 0 : 1];
            if (N < 0 || std::fabs(D) < std::fabs(All.Stations[static_cast<std::size_t>(N)] - All.Stations[I])) N = static_cast<int>(J);
        }
        if (std::any_of(Nearest.begin(), Nearest.end(), [&](int N) { return N >= 0 && !Held[static_cast<std::size_t>(N)]; })) continue;
        if (Nearest[0] < 0 && Nearest[1] < 0) continue;
        const int Other = Nearest[0] < 0 ? Nearest[1]
                          : Nearest[1] < 0 ? Nearest[0]
                          : All.Stations[I] - All.Stations[static_cast<std::size_t>(Nearest[0])] <=
                                    All.Stations[static_cast<std::size_t>(Nearest[1])] - All.Stations[I]
                              ? Nearest[0]
                              : Nearest[1];
        // The held one drawn again past the end of what holds it, where nothing holds it, nor a body
        // drawn as one loop on both sides of it (a tank standing out of the hull's end, drawn inside
        // it at a station of its own and at the end station): the two are no body inside another, and
        // the drawing is read as before.
        auto HeldAlong = [&](std::size_t J) {
            for (std::size_t P = 0; P < Held.size(); ++P)
                for (std::size_t Q = 0; Q < Held.size(); ++Q)
                    if (All.Stations[P] < All.Stations[J] - Margin && All.Stations[Q] > All.Stations[J] + Margin &&
                        SameLoop(All.Outlines[P], All.Outlines[Q], Margin) && WhollyWithin(All.Outlines[J], All.Outlines[P], Margin))
                        return true;
            return false;
        };
        const double Side = All.Stations[static_cast<std::size_t>(Other)] - All.Stations[I];
        auto Beyond = [&](std::size_t J) {
            return (All.Stations[J] - All.Stations[static_cast<std::size_t>(Other)]) * Side > 0 &&
                   std::fabs(All.Stations[J] - All.Stations[static_cast<std::size_t>(Other)]) > Margin;
        };
        // Past the end of what holds it: no outline beyond it holds it.
        bool PastTheEnd = true;
        for (std::size_t J = 0; J < Held.size() && PastTheEnd; ++J)
            PastTheEnd = !Beyond(J) || !WellWithin(All.Outlines[static_cast<std::size_t>(Other)], All.Outlines[J]);
        for (std::size_t J = 0; J < Held.size() && PastTheEnd; ++J)
            if (!Held[J] && J != I && Beyond(J) && LikeAcross(All.Outlines[static_cast<std::size_t>(Other)], All.Outlines[J]) && !HeldAlong(J))
                return {};
        Pairs.push_back({static_cast<int>(I), Other});
    }
    for (const std::array<int, 2>& P : Pairs) Held[static_cast<std::size_t>(P[0])] = true;
    TPolylineList Read;
    std::vector<int> ReadOf;
    for (int I = 0; I < List.Count(); ++I)
        if (!Held[static_cast<std::size_t>(I)]) {
            Read.Add(List.Items(I)->Clone());
            ReadOf.push_back(I);
        }
    if (Read.Count() < (Pairs.empty() ? 3 : 2)) return {};
    const TListOutlines L = ListOutlines(Read);
    std::vector<TChain> Bodies;
    TGuessed Guessed;
    if (!ReadOwnBodies(L, StationGroups(L.Stations, L.Tolerance), Bodies, Guessed) || Bodies.size() < (Pairs.empty() ? 2 : 1)) return {};
    auto At = [&L](int I) { return L.Stations[static_cast<std::size_t>(I)]; };
    // Whether the body drawn at outlines P of the list alone lies well inside some body read, at its
    // two stations and at every station of that body between them.
    auto PairInside = [&](const std::array<int, 2>& P) { return PairLiesWithin(List, P[0], P[1], L, Bodies, WellWithin); };
    // Where a pair does not lie inside another body, the outlines cannot be read so.
    std::vector<bool> Keep(All.Outlines.size(), true);
    for (const std::array<int, 2>& P : Pairs) {
        if (!PairInside(P)) return {};
        for (int I : P) Keep[static_cast<std::size_t>(I)] = false;
    }
    auto Inside = [&](const TChain& P, const TChain& Q) {
        if (At(Q.front()) > At(P.front()) + L.Tolerance || At(Q.back()) < At(P.back()) - L.Tolerance) return false;
        std::vector<double> Stations;
        for (int I : P) Stations.push_back(At(I));
        for (int I : Q)
            if (At(I) > At(P.front()) && At(I) < At(P.back())) Stations.push_back(At(I));
        std::vector<TAcross> SP, SQ;
        for (double X : Stations) {
            if (!SectionOfBody(L, P, X, SP) || !SectionOfBody(L, Q, X, SQ) || SP.size() < 3 || SQ.size() < 3) return false;
            if (!WellWithin(OutlineOfLoop(SP), OutlineOfLoop(SQ))) return false;
        }
        return true;
    };
    std::vector<bool> Dropped(Bodies.size(), false);
    bool Any = !Pairs.empty();
    for (std::size_t P = 0; P < Bodies.size(); ++P)
        for (std::size_t Q = 0; Q < Bodies.size() && !Dropped[P]; ++Q)
            if (Q != P && !Dropped[Q] && Inside(Bodies[P], Bodies[Q])) Dropped[P] = Any = true;
    if (!Any) return {};
    for (std::size_t P = 0; P < Bodies.size(); ++P) {
        if (!Dropped[P]) continue;
        for (int I : Bodies[P]) Keep[static_cast<std::size_t>(ReadOf[static_cast<std::size_t>(I)])] = false;
        // The outlines left out of the reading that are this body's section at their station, or its
        // end where they share area with its outline at the station next to theirs.
        const double First = At(Bodies[P].front()), Last = At(Bodies[P].back());
        auto NoStationBetween = [&](double A, double B) {
            return std::none_of(All.Stations.begin(), All.Stations.end(), [&](double X) { return X > A + Margin && X < B - Margin; });
        };
        std::vector<TAcross> Section;
        for (std::size_t I = 0; I < Held.size(); ++I) {
            if (!Held[I]) continue;
            const double X = All.Stations[I];
            const TOutlineAcross& O = All.Outlines[I];
            if (X < First - Margin || X > Last + Margin) {
                const bool Before = X < First;
                const TOutlineAcross& End = L.Outlines[static_cast<std::size_t>(Before ? Bodies[P].front() : Bodies[P].back())];
                // Past stations of larger bodies only, drawn without it, it is the body's end where the
                // two lie inside another body all along (a tank drawn at stations of its own and
                // ending at one of the hull's).
                const int EndOf = ReadOf[static_cast<std::size_t>(Before ? Bodies[P].front() : Bodies[P].back())];
                const double From = Before ? X : Last, To = Before ? First : X;
                bool LikeBetween = false;
                for (std::size_t J = 0; J < All.Stations.size() && !LikeBetween; ++J)
                    LikeBetween = All.Stations[J] > From + Margin && All.Stations[J] < To - Margin && LikeAcross(O, All.Outlines[J]);
                if (OutlinesOverlap(O, End, Margin) &&
                    (NoStationBetween(From, To) || (!LikeBetween && PairInside({EndOf, static_cast<int>(I)}))))
                    Keep[I] = false;
            } else if (SectionOfBody(L, Bodies[P], X, Section) && Section.size() >= 3 && SameLoop(O, OutlineOfLoop(Section), Margin)) {
                Keep[I] = false;
            } else if (std::any_of(Bodies[P].begin(), Bodies[P].end(), [&](int J) {
                           // The end of one of two tanks in a row read as one, drawn at a station of the
                           // hull next to a station of the body's, with none between.
                           return OutlinesOverlap(O, L.Outlines[static_cast<std::size_t>(J)], Margin) &&
                                  (At(J) < X ? NoStationBetween(At(J), X) : NoStationBetween(X, At(J)));
                       })) {
                Keep[I] = false;
            }
        }
    }
    return Keep;
}

// Tanks inside a hull, however they are drawn along it: at the hull's stations, its end station among
// them, at stations of their own, or at both. An outline is a tank's where it lies well inside another
// at its own station, or, at a station of its own, well inside the section the larger outlines at the
// nearest stations on both sides draw there. The rest are read as the bodies they draw (the hull);
// the tanks' outlines are linked to the like ones at the nearest stations before and after, and each
// linked set is left out whole where every link lies well inside a body read, at its two stations and
// at every station of that body between. A set that goes on past the end of every body read (a tank
// standing out of the hull's end), drawn at a station of the hull's, keeps its outlines at the last
// station inside, those it goes on from past the end: the whole is the hull and the tank from there
// (the station drawn twice where it is the hull's end station). A set that goes on into an outline
// neither a tank's nor past the end (a tank out of the hull's side) is kept, and so is an outline
// linked to no other (a step).
std::vector<bool> OutlinesKeptWithoutTanksWithin(const TPolylineList& List, std::vector<std::pair<double, std::vector<TAcross>>>& Added) {
    Added.clear();
    if (List.Count() < 3) return {};
    const TListOutlines All = ListOutlines(List);
    const double Margin = All.Tolerance;
    const std::size_t N = All.Outlines.size();
    auto Of = [&All](std::size_t I) -> const TOutlineAcross& { return All.Outlines[I]; };
    auto At = [&All](std::size_t I) { return All.Stations[I]; };
    auto WellWithin = [Margin](const TOutlineAcross& A, const TOutlineAcross& B) {
        return !A.Line && !B.Line && std::fabs(A.Area) < 0.75 * std::fabs(B.Area) && WhollyWithin(A, B, Margin) &&
               std::all_of(A.Points.begin(), A.Points.end(), [&](const TAcross& Q) { return WellInside(B, Q, Margin); });
    };
    std::vector<bool> Inner(N, false);
    for (std::size_t I = 0; I < N; ++I)
        for (std::size_t J = 0; J < N && !Inner[I]; ++J)
            Inner[I] = J != I && std::fabs(At(I) - At(J)) <= Margin && WellWithin(Of(I), Of(J));
    // Without a tank drawn at a station of the hull, outlines well inside the larger ones about them
    // may as well be a body's waist: those drawings are read as before.
    if (std::none_of(Inner.begin(), Inner.end(), [](bool B) { return B; })) return {};
    // At a station of its own: the outlines it would lie well inside at the nearest stations on either
    // side that have one, and the section the two draw between them.
    auto Larger = [&](std::size_t I, std::size_t J) { return !Inner[J] && WellWithin(Of(I), Of(J)); };
    std::vector<bool> Between(N, false);
    for (std::size_t I = 0; I < N; ++I) {
        if (Inner[I] || Of(I).Line) continue;
        std::array<double, 2> Nearest{-1e300, 1e300};
        for (std::size_t J = 0; J < N; ++J)
            if (Larger(I, J)) {
                if (At(J) < At(I) - Margin) Nearest[0] = std::max(Nearest[0], At(J));
                if (At(J) > At(I) + Margin) Nearest[1] = std::min(Nearest[1], At(J));
            }
        if (Nearest[0] < -1e299 || Nearest[1] > 1e299) continue;
        for (std::size_t A = 0; A < N && !Between[I]; ++A) {
            if (!Larger(I, A) || std::fabs(At(A) - Nearest[0]) > Margin) continue;
            for (std::size_t B = 0; B < N && !Between[I]; ++B) {
                if (!Larger(I, B) || std::fabs(At(B) - Nearest[1]) > Margin) continue;
                TPolylineList Two;
                Two.Add(List.Items(static_cast<int>(A))->Clone());
                Two.Add(List.Items(static_cast<int>(B))->Clone());
                const TListOutlines T = ListOutlines(Two);
                std::vector<TAcross> Section;
                Between[I] = SectionOfBody(T, {0, 1}, At(I), Section) && Section.size() >= 3 && WellWithin(Of(I), OutlineOfLoop(Section));
            }
        }
    }
    for (std::size_t I = 0; I < N; ++I) Inner[I] = Inner[I] || Between[I];
    auto Like = [&](std::size_t I, std::size_t J) {
        return OutlinesOverlap(Of(I), Of(J), Margin) && !WellWithin(Of(I), Of(J)) && !WellWithin(Of(J), Of(I));
    };
    // The rest, read as bodies, without those like a tank's (where a tank stands out of an end, its
    // outlines past it are not the hull's end narrowing to it); where they cannot be, with them.
    TListOutlines L;
    std::vector<TChain> Bodies;
    for (const bool WithoutLike : {true, false}) {
        TPolylineList Read;
        for (std::size_t I = 0; I < N; ++I) {
            bool Skip = Inner[I];
            for (std::size_t J = 0; J < N && WithoutLike && !Skip; ++J) Skip = Inner[J] && Like(I, J);
            if (!Skip) Read.Add(List.Items(static_cast<int>(I))->Clone());
        }
        if (Read.Count() < 2) return {};
        L = ListOutlines(Read);
        TGuessed Guessed;
        if (ReadOwnBodies(L, StationGroups(L.Stations, L.Tolerance), Bodies, Guessed) && !Bodies.empty()) break;
        Bodies.clear();
    }
    if (Bodies.empty()) return {};
    auto LAt = [&L](int I) { return L.Stations[static_cast<std::size_t>(I)]; };
    // Whether the body drawn at outlines I and J of the list lies well inside a body read.
    auto LinkInside = [&](std::size_t I, std::size_t J) {
        return PairLiesWithin(List, static_cast<int>(I), static_cast<int>(J), L, Bodies, WellWithin);
    };
    // Whether outline J lies past the ends of every body read that it would share area with (a keel
    // standing out of the hull's end under it shares none).
    auto PastTheBodies = [&](std::size_t J) {
        std::vector<TAcross> Section;
        return std::none_of(Bodies.begin(), Bodies.end(), [&](const TChain& Q) {
            if (At(J) < LAt(Q.front()) - L.Tolerance || At(J) > LAt(Q.back()) + L.Tolerance) return false;
            return !SectionOfBody(L, Q, At(J), Section) || Section.size() < 3 || OutlinesOverlap(Of(J), OutlineOfLoop(Section), Margin);
        });
    };
    // Links from each tank outline to the like ones at the nearest station on either side that has one:
    // a tank's, one past a body's end, or another (a tank going on out of the hull's side), which
    // keeps the set.
    // Outlines of one tank: the same extent across and the same area.
    auto SameShape = [Margin](const TOutlineAcross& O, const TOutlineAcross& P) {
        const double Size = P.MaxY - P.MinY + P.MaxZ - P.MinZ;
        return std::fabs(O.MinY - P.MinY) <= Margin && std::fabs(O.MaxY - P.MaxY) <= Margin && std::fabs(O.MinZ - P.MinZ) <= Margin &&
               std::fabs(O.MaxZ - P.MaxZ) <= Margin && std::fabs(std::fabs(O.Area) - std::fabs(P.Area)) <= 2 * Margin * Size;
    };
    // Tanks in lanes that overlap (one above the other, or one inside the other) are linked across
    // their lanes where any outlines that overlap are taken as like; where a set going out past an end
    // then holds outlines of other shapes, the links are made again between outlines of one shape only,
    // each tank's own, and hold where every outline linked before is linked so.
    std::vector<bool> LinkedBefore(N, false);
    for (const bool OneShape : {false, true}) {
        auto Linkable = [&](std::size_t I, std::size_t J) { return Like(I, J) && (!OneShape || SameShape(Of(I), Of(J))); };
        bool Mixed = false;
        TJoinedSets Sets(N);
        std::vector<bool> Linked(N, false);
        std::vector<std::array<std::size_t, 2>> Links;
        std::vector<std::size_t> Blocked;
        for (std::size_t I = 0; I < N; ++I) {
            if (!Inner[I]) continue;
            for (const int Side : {-1, 1}) {
                double Nearest = Side * 1e300;
                for (std::size_t J = 0; J < N; ++J)
                    if (J != I && !Of(J).Line && Side * (At(J) - At(I)) > Margin && Side * (At(J) - Nearest) < 0 && Linkable(I, J)) Nearest = At(J);
                for (std::size_t J = 0; J < N; ++J) {
                    if (J == I || !(std::fabs(At(J) - Nearest) <= Margin) || Of(J).Line || !Linkable(I, J)) continue;
                    if (Inner[J] || PastTheBodies(J))
                        Links.push_back({I, J});
                    else
                        Blocked.push_back(I);
                }
            }
        }
        for (const auto& K : Links) {
            Sets.Join(static_cast<int>(K[0]), static_cast<int>(K[1]));
            Linked[K[0]] = Linked[K[1]] = true;
        }
        // Each set's links: inside a body, or out past a body's end, all from the set's outlines at one
        // station (the tank's last inside the hull, at its end station or not), which are kept.
        std::map<int, std::vector<std::array<std::size_t, 2>>> LinksOf;
        for (const auto& K : Links) LinksOf[Sets.Find(static_cast<int>(K[0]))].push_back(K);
        std::vector<bool> Keep(N, true);
        bool Any = false;
        for (const auto& [Set, SetLinks] : LinksOf) {
            // The station the set goes out from past each end, aft and forward (a tank drawn inside the
            // hull from one end to the other and standing out of both, or two tanks at the two ends
            // linked inside it).
            std::array<double, 2> Ends{NAN, NAN};
            bool Whole = true, Out = true;
            for (const auto& K : SetLinks) {
                if (Inner[K[1]]) {
                    Whole = Whole && LinkInside(K[0], K[1]);
                    continue;
                }
                double& From = Ends[At(K[1]) > At(K[0]) ? 1 : 0];
                Out = Out && (std::isnan(From) || std::fabs(From - At(K[0])) <= Margin);
                From = At(K[0]);
            }
            const bool Both = !std::isnan(Ends[0]) && !std::isnan(Ends[1]);
            const double From = std::isnan(Ends[0]) ? Ends[1] : Ends[0];
            auto AtAnEnd = [&](double X) { return std::fabs(X - Ends[0]) <= Margin || std::fabs(X - Ends[1]) <= Margin; };
            // Drawn at stations of its own only, a tank standing out of the hull's end is read as before
            // (see SayWhereAnEndNarrowsToABodyStandingOutOfIt).
            bool AtAStationOfTheHull = false;
            for (std::size_t I = 0; I < N; ++I)
                AtAStationOfTheHull = AtAStationOfTheHull || (Inner[I] && !Between[I] && Sets.Find(static_cast<int>(I)) == Set);
            const bool Kept = (!std::isnan(From) && !AtAStationOfTheHull) ||
                              std::any_of(Blocked.begin(), Blocked.end(), [&](std::size_t I) { return Sets.Find(static_cast<int>(I)) == Set; });
            if (!Whole || !Out || Kept) continue;
            // Going out past the end, the set must be one tank: outlines of other shapes in it are tanks
            // nested in each other or beside each other, linked across their lanes, whose parts past the
            // end would be read as one body tapering from one to the other. Those drawings are read as
            // before.
            // Going out past both ends, each end's part must be one tank; what lies between inside the
            // hull adds nothing.
            for (int Side = 0; Side < (Both ? 2 : 1) && !std::isnan(From) && !Mixed; ++Side) {
                const TOutlineAcross* First = nullptr;
                for (std::size_t I = 0; I < N; ++I) {
                    if (!Linked[I] || Sets.Find(static_cast<int>(I)) != Set) continue;
                    if (Both && (Side == 0 ? At(I) > Ends[0] + Margin : At(I) < Ends[1] - Margin)) continue;
                    const TOutlineAcross& O = Of(I);
                    if (!First) {
                        First = &O;
                        continue;
                    }
                    if (!SameShape(O, *First)) {
                        Mixed = true;
                        break;
                    }
                }
            }
            if (Mixed) break;
            // Going out from a station inside the hull, not its end station: the tank's section at the end
            // station, between its outlines on either side, inside the hull's there and at the hull's
            // stations between, takes the place of those it goes out from.
            std::vector<std::pair<double, std::vector<TAcross>>> AtTheEnd;
            bool LeaveFrom = false;
            if (!std::isnan(From)) {
                for (const auto& K : SetLinks) {
                    if (Inner[K[1]]) continue;
                    const double Past = At(K[1]), From = At(K[0]);
                    double End = std::nan("");
                    const TChain* Hull = nullptr;
                    for (const TChain& Q : Bodies)
                        for (const double E : {LAt(Q.front()), LAt(Q.back())})
                            if ((From < E - Margin && E < Past) || (Past < E && E < From - Margin)) {
                                End = E;
                                Hull = &Q;
                            }
                    if (!Hull) break;
                    TPolylineList Two;
                    Two.Add(List.Items(static_cast<int>(K[0]))->Clone());
                    Two.Add(List.Items(static_cast<int>(K[1]))->Clone());
                    const TListOutlines T = ListOutlines(Two);
                    const TChain Pair = T.Stations[0] <= T.Stations[1] ? TChain{0, 1} : TChain{1, 0};
                    std::vector<double> Stations{End};
                    for (int H : *Hull)
                        if ((LAt(H) - From) * (LAt(H) - End) < 0) Stations.push_back(LAt(H));
                    std::vector<TAcross> SP, SQ, Section;
                    if (!std::all_of(Stations.begin(), Stations.end(), [&](double X) {
                            return SectionOfBody(T, Pair, X, SP) && SectionOfBody(L, *Hull, X, SQ) && SP.size() >= 3 && SQ.size() >= 3 &&
                                   WellWithin(OutlineOfLoop(SP), OutlineOfLoop(SQ));
                        }) ||
                        !SectionOfBody(T, Pair, End, Section) || Section.size() < 3) {
                        AtTheEnd.clear();
                        break;
                    }
                    AtTheEnd.push_back({End, Section});
                }
                if (!AtTheEnd.empty()) {
                    LeaveFrom = true;
                    Added.insert(Added.end(), AtTheEnd.begin(), AtTheEnd.end());
                }
            }
            for (std::size_t I = 0; I < N; ++I)
                if (Inner[I] && Linked[I] && Sets.Find(static_cast<int>(I)) == Set && (LeaveFrom || !AtAnEnd(At(I)))) {
                    Keep[I] = false;
                    Any = true;
                }
        }
        if (Mixed) {
            Added.clear();
            if (OneShape) return {};
            LinkedBefore = Linked;
            continue;
        }
        // Read again tank by tank, every outline linked before must be linked still.
        if (OneShape)
            for (std::size_t I = 0; I < N; ++I)
                if (LinkedBefore[I] && !Linked[I]) {
                    Added.clear();
                    return {};
                }
        if (!Any) Added.clear();
        return Any ? Keep : std::vector<bool>{};

    }
    return {};
}

// The bodies of a list measured each along its own stations, with signs: each body added, and the
// part each two of them share (their common sections at the stations of both, over the length of
// both) taken away once.
struct TSignedBodies {
    std::vector<std::vector<TPolyline*>> Bodies;
    // Where the bodies read are a guess.
    TGuessed Guessed;
    // Per body: +1 for those drawn (the first) and the parts three share, -1 for the parts two share.
    std::vector<int> Signs;
    // The bodies of the list as its sections, for those added.
    std::vector<TChain> Drawn;
    std::vector<std::unique_ptr<TPolyline>> Common;
    // Where one body ends at the station another begins at (a step, the end of a well), the part of
    // the two end faces that lies over each other is no face of the whole: twice its area under the
    // water is not wetted (FaceSigns -1), but for the part of it inside a third body there, which its
    // common parts with the two have taken away already (+1).
    std::vector<std::unique_ptr<TPolyline>> Faces;
    std::vector<int> FaceSigns;
    // Where two bodies touch along their length (a keel drawn against the bottom), the sides they share
    // at the two ends of each length between the stations of both (but where a third body over that
    // length covers them): a line there, both its faces not wetted.
    struct TSeam {
        std::vector<double> Stations;
        std::vector<std::array<std::vector<std::unique_ptr<TPolyline>>, 2>> Lines;
    };
    std::vector<TSeam> Seams;
};

// The parts of the pieces that do not lie inside O.
std::vector<TPiece> PiecesOutside(const std::vector<TPiece>& Pieces, const TOutlineAcross& O, double Margin) {
    std::vector<TPiece> R;
    const std::size_t N = O.Points.size();
    for (const TPiece& P : Pieces) {
        const double Dy = P.To[0] - P.From[0], Dz = P.To[1] - P.From[1];
        std::vector<double> Cuts{0, 1};
        for (std::size_t J = 0; J < N; ++J) {
            const TAcross& Q = O.Points[J];
            const TAcross& S = O.Points[(J + 1) % N];
            const double Ey = S[0] - Q[0], Ez = S[1] - Q[1];
            const double D = Dy * Ez - Dz * Ey;
            if (std::fabs(D) <= 1e-12 * std::hypot(Dy, Dz) * std::hypot(Ey, Ez)) continue;
            const double T = ((Q[0] - P.From[0]) * Ez - (Q[1] - P.From[1]) * Ey) / D;
            const double U = ((Q[0] - P.From[0]) * Dz - (Q[1] - P.From[1]) * Dy) / D;
            if (T > 0 && T < 1 && U >= 0 && U <= 1) Cuts.push_back(T);
        }
        std::sort(Cuts.begin(), Cuts.end());
        for (std::size_t K = 0; K + 1 < Cuts.size(); ++K) {
            const TAcross From{P.From[0] + Cuts[K] * Dy, P.From[1] + Cuts[K] * Dz};
            const TAcross To{P.From[0] + Cuts[K + 1] * Dy, P.From[1] + Cuts[K + 1] * Dz};
            if (!WellInside(O, {(From[0] + To[0]) / 2, (From[1] + To[1]) / 2}, Margin)) R.push_back({From, To});
        }
    }
    return R;
}

// A loop as a section at X, closed.
std::unique_ptr<TPolyline> SectionOfLoop(double X, const std::vector<TAcross>& Loop) {
    auto P = std::make_unique<TPolyline>();
    for (const TAcross& Q : Loop) P->AddPoint(X, Q[0], Q[1]);
    P->AddPoint(X, Loop.front()[0], Loop.front()[1]);
    return P;
}

// For each section of the list, the area under Plane it shares with the sections listed before it at
// its station (0 where it lies apart from them); negative where that is not known: a line, two of
// those before it lying over each other and over it, or a common part that cannot be worked out.
std::vector<double> SharedBefore(const TPolylineList& List, const TMPlane& Plane) {
    const TListOutlines L = ListOutlines(List);
    std::vector<double> R(L.Outlines.size(), -1);
    for (const std::vector<int>& Group : StationGroups(L.Stations, L.Tolerance))
        for (std::size_t J = 0; J < Group.size(); ++J) {
            const auto Index = static_cast<std::size_t>(Group[J]);
            const TOutlineAcross& O = L.Outlines[Index];
            if (O.Line) continue;
            std::vector<std::size_t> Over;
            bool Known = true;
            for (std::size_t I = 0; I < J && Known; ++I) {
                const auto Earlier = static_cast<std::size_t>(Group[I]);
                if (L.Outlines[Earlier].Line || !OutlinesOverlap(L.Outlines[Earlier], O, L.Tolerance)) continue;
                for (const std::size_t K : Over) Known = Known && !OutlinesOverlap(L.Outlines[K], L.Outlines[Earlier], L.Tolerance);
                Over.push_back(Earlier);
            }
            double Area = 0;
            for (std::size_t K = 0; K < Over.size() && Known; ++K) {
                std::vector<std::vector<TAcross>> Loops;
                Known = CommonLoops(L.Outlines[Over[K]], O, L.Tolerance, Loops);
                for (const std::vector<TAcross>& Loop : Loops) {
                    const auto Part = SectionOfLoop(L.Stations[Index], Loop);
                    TUnderwaterSectionIterator It(Plane, *Part);
                    TSectionProperties Section;
                    SectionAreaProperties(It, Section);
                    Area += Section.Area;
                }
            }
            if (Known) R[Index] = Area;
        }
    return R;
}

// The parts each two of the bodies S has drawn share, taken away from S (their common sections as a
// body of sign -1, the end faces where one ends at the station the other begins at, the sides they
// touch along); false where what two share near some station is not known (Why says where).
bool ShareOut(const TListOutlines& L, TSignedBodies& S, std::string* Why) {
    const std::size_t B = S.Drawn.size();
    auto Reach = [&L](const TChain& Body) {
        return std::array<double, 2>{L.Stations[static_cast<std::size_t>(Body.front())], L.Stations[static_cast<std::size_t>(Body.back())]};
    };
    // The sections at X of the bodies other than A and C that reach over From to To (X, where not given).
    std::vector<std::size_t> OtherBodies;
    auto OthersAt = [&](double X, std::size_t A, std::size_t C, std::vector<TOutlineAcross>& Others, double From = NAN,
                        double To = NAN) {
        if (std::isnan(From)) From = To = X;
        Others.clear();
        OtherBodies.clear();
        for (std::size_t E = 0; E < S.Drawn.size(); ++E) {
            if (E == A || E == C) continue;
            const auto RE = Reach(S.Drawn[E]);
            if (From < RE[0] - L.Tolerance || To > RE[1] + L.Tolerance) continue;
            std::vector<TAcross> SE;
            if (!SectionOfBody(L, S.Drawn[E], X, SE)) return false;
            if (SE.size() < 3) continue;
            Others.push_back(OutlineOfLoop(SE));
            OtherBodies.push_back(E);
        }
        return true;
    };
    // Whether two bodies meet at one station only, one ending where the other begins.
    auto MeetEnds = [&](std::size_t P, std::size_t Q) {
        const auto RP = Reach(S.Drawn[P]), RQ = Reach(S.Drawn[Q]);
        return std::fabs(std::min(RP[1], RQ[1]) - std::max(RP[0], RQ[0])) <= L.Tolerance;
    };
    std::vector<TOutlineAcross> Others;
    // Bodies read, but what they share near X not known.
    auto Unknown = [Why](double X) {
        if (Why)
            *Why = "The sections cannot be measured: bodies drawn at stations of their own lie over one another near station " +
                   Figure(X) + ", and what they share there cannot be worked out from their sections";
        return false;
    };
    // The stations from Lo to Hi of the bodies Of, and where any other body begins or ends between.
    auto StationsOver = [&](double Lo, double Hi, const std::vector<std::size_t>& Of) {
        std::vector<double> Stations{Lo, Hi};
        for (const std::size_t E : Of)
            for (int I : S.Drawn[E]) {
                const double X = L.Stations[static_cast<std::size_t>(I)];
                if (X > Lo + L.Tolerance && X < Hi - L.Tolerance) Stations.push_back(X);
            }
        for (const TChain& Body : S.Drawn)
            for (const double X : Reach(Body))
                if (X > Lo + L.Tolerance && X < Hi - L.Tolerance) Stations.push_back(X);
        std::sort(Stations.begin(), Stations.end());
        Stations.erase(std::unique(Stations.begin(), Stations.end(), [&L](double P, double Q) { return Q - P <= L.Tolerance; }),
                       Stations.end());
        return Stations;
    };
    // Three bodies that lie over one another along a length (two tanks over one another inside a hull).
    std::set<std::array<std::size_t, 3>> Triples;
    for (std::size_t A = 0; A < B; ++A)
        for (std::size_t C = A + 1; C < B; ++C) {
            const auto RA = Reach(S.Drawn[A]), RC = Reach(S.Drawn[C]);
            const double Lo = std::max(RA[0], RC[0]), Hi = std::min(RA[1], RC[1]);
            if (Hi < Lo - L.Tolerance) continue;
            // Whether the two lie across and up and down from each other anywhere.
            TOutlineAcross BoxA = L.Outlines[static_cast<std::size_t>(S.Drawn[A].front())], BoxC = L.Outlines[static_cast<std::size_t>(S.Drawn[C].front())];
            for (const auto& [Body, Box] : {std::pair{&S.Drawn[A], &BoxA}, std::pair{&S.Drawn[C], &BoxC}})
                for (int I : *Body) {
                    const TOutlineAcross& O = L.Outlines[static_cast<std::size_t>(I)];
                    Box->MinY = std::min(Box->MinY, O.MinY);
                    Box->MaxY = std::max(Box->MaxY, O.MaxY);
                    Box->MinZ = std::min(Box->MinZ, O.MinZ);
                    Box->MaxZ = std::max(Box->MaxZ, O.MaxZ);
                }
            if (!BoxesOverlap(BoxA, BoxC, -L.Tolerance)) continue;
            if (!(Hi - Lo > L.Tolerance)) {
                // End faces at one station.
                std::vector<TAcross> SA, SC;
                std::vector<std::vector<TAcross>> Loops;
                if (!SectionOfBody(L, S.Drawn[A], Lo, SA) || !SectionOfBody(L, S.Drawn[C], Lo, SC)) return Unknown(Lo);
                if (SA.size() < 3 || SC.size() < 3) continue;
                if (!CommonLoops(OutlineOfLoop(SA), OutlineOfLoop(SC), L.Tolerance, Loops) || !OthersAt(Lo, A, C, Others)) return Unknown(Lo);
                for (const std::vector<TAcross>& Loop : Loops) {
                    S.Faces.push_back(SectionOfLoop(Lo, Loop));
                    S.FaceSigns.push_back(-1);
                    const TOutlineAcross Face = OutlineOfLoop(Loop);
                    for (std::size_t E = 0; E < Others.size(); ++E) {
                        // The part the three share is given back once: by the first two of them,
                        // in order, that meet at the station only.
                        const std::size_t Third = OtherBodies[E];
                        if ((Third < C && MeetEnds(std::min(A, Third), std::max(A, Third))) ||
                            (Third < A && MeetEnds(Third, C)))
                            continue;
                        std::vector<std::vector<TAcross>> Inside;
                        if (!CommonLoops(Face, Others[E], L.Tolerance, Inside)) return Unknown(Lo);
                        // Two more bodies over one another there: four meet.
                        for (std::size_t F = E + 1; F < Others.size() && !Inside.empty(); ++F)
                            if (OutlinesOverlap(Others[E], Others[F], L.Tolerance)) return Unknown(Lo);
                        for (const std::vector<TAcross>& Part : Inside) {
                            S.Faces.push_back(SectionOfLoop(Lo, Part));
                            S.FaceSigns.push_back(1);
                        }
                    }
                }
                continue;
            }
            const std::vector<double> Stations = StationsOver(Lo, Hi, {A, C});
            std::vector<std::vector<std::vector<TAcross>>> Shared;
            std::size_t With = 0;
            std::vector<std::vector<TPiece>> Touching;
            bool Touch = false;
            for (std::size_t K = 0; K < Stations.size(); ++K) {
                const double X = Stations[K];
                std::vector<TAcross> SA, SC;
                if (!SectionOfBody(L, S.Drawn[A], X, SA) || !SectionOfBody(L, S.Drawn[C], X, SC)) return Unknown(X);
                Shared.emplace_back();
                Touching.emplace_back();
                if (SA.size() < 3 || SC.size() < 3) continue;
                const TOutlineAcross OA = OutlineOfLoop(SA), OC = OutlineOfLoop(SC);
                if (!CommonLoops(OA, OC, L.Tolerance, Shared.back())) return Unknown(X);
                KeptPieces(SA, OC, SC, true, L.Tolerance, Touching.back(), TKeep::OtherWay);
                Touch = Touch || !Touching.back().empty();
                // A third body over the shared part along the length on either side of X takes it away
                // twice: what the three share is given back once (below).
                for (std::size_t Side = 0; Side < 2 && !Shared.back().empty(); ++Side) {
                    if ((Side == 0 && K == 0) || (Side == 1 && K + 1 == Stations.size())) continue;
                    if (!OthersAt(X, A, C, Others, Stations[K - 1 + Side], Stations[K + Side])) return Unknown(X);
                    for (std::size_t E = 0; E < Others.size(); ++E)
                        for (const std::vector<TAcross>& Loop : Shared.back())
                            if (OutlinesOverlap(OutlineOfLoop(Loop), Others[E], L.Tolerance)) {
                                std::array<std::size_t, 3> Three{A, C, OtherBodies[E]};
                                std::sort(Three.begin(), Three.end());
                                Triples.insert(Three);
                            }
                }
                if (!Shared.back().empty()) ++With;
            }
            if (Touch) {
                TSignedBodies::TSeam Seam;
                Seam.Stations = Stations;
                for (std::size_t K = 0; K + 1 < Stations.size(); ++K) {
                    Seam.Lines.emplace_back();
                    for (std::size_t End = 0; End < 2; ++End) {
                        const double X = Stations[K + End];
                        if (!OthersAt(X, A, C, Others, Stations[K], Stations[K + 1])) return Unknown(X);
                        std::vector<TPiece> Pieces = Touching[K + End];
                        for (const TOutlineAcross& O : Others) Pieces = PiecesOutside(Pieces, O, L.Tolerance);
                        // A third body against the side the two touch along: three faces meet there.
                        for (const TOutlineAcross& O : Others)
                            for (const TPiece& Piece : Pieces)
                                if (DistanceToOutline(O, {(Piece.From[0] + Piece.To[0]) / 2, (Piece.From[1] + Piece.To[1]) / 2}) <= L.Tolerance)
                                    return Unknown(X);
                        for (const TPiece& Piece : Pieces) Seam.Lines.back()[End].push_back(SectionOfLoop(X, {Piece.From, Piece.To}));
                    }
                }
                S.Seams.push_back(std::move(Seam));
            }
            if (With == 0) continue;
            if (With != Stations.size()) return Unknown(Lo);
            S.Bodies.emplace_back();
            S.Signs.push_back(-1);
            for (std::size_t K = 0; K < Stations.size(); ++K)
                for (const std::vector<TAcross>& Loop : Shared[K]) {
                    S.Common.push_back(SectionOfLoop(Stations[K], Loop));
                    S.Bodies.back().push_back(S.Common.back().get());
                }
        }
    // What three bodies share is taken away three times with the parts each two share and added with
    // each: it is added once more, where it is known at every station of it and no fourth body lies
    // over it.
    for (const auto& Three : Triples) {
        double Lo = -1e300, Hi = 1e300;
        for (const std::size_t E : Three) {
            Lo = std::max(Lo, Reach(S.Drawn[E])[0]);
            Hi = std::min(Hi, Reach(S.Drawn[E])[1]);
        }
        if (!(Hi - Lo > L.Tolerance)) return Unknown(Lo);
        const std::vector<double> Stations = StationsOver(Lo, Hi, {Three.begin(), Three.end()});
        std::vector<std::vector<std::vector<TAcross>>> Shared(Stations.size());
        std::size_t With = 0;
        for (std::size_t K = 0; K < Stations.size(); ++K) {
            const double X = Stations[K];
            std::array<TOutlineAcross, 3> O;
            bool Dry = false;
            for (std::size_t E = 0; E < 3; ++E) {
                std::vector<TAcross> Section;
                if (!SectionOfBody(L, S.Drawn[Three[E]], X, Section)) return Unknown(X);
                Dry = Dry || Section.size() < 3;
                if (Section.size() >= 3) O[E] = OutlineOfLoop(Section);
            }
            if (Dry) continue;
            std::vector<std::vector<TAcross>> Two;
            if (!CommonLoops(O[0], O[1], L.Tolerance, Two)) return Unknown(X);
            for (const std::vector<TAcross>& Loop : Two) {
                std::vector<std::vector<TAcross>> Inside;
                if (!CommonLoops(OutlineOfLoop(Loop), O[2], L.Tolerance, Inside)) return Unknown(X);
                Shared[K].insert(Shared[K].end(), Inside.begin(), Inside.end());
            }
            for (std::size_t Side = 0; Side < 2 && !Shared[K].empty(); ++Side) {
                if ((Side == 0 && K == 0) || (Side == 1 && K + 1 == Stations.size())) continue;
                if (!OthersAt(X, Three[0], Three[1], Others, Stations[K - 1 + Side], Stations[K + Side])) return Unknown(X);
                for (std::size_t E = 0; E < Others.size(); ++E)
                    if (OtherBodies[E] != Three[2])
                        for (const std::vector<TAcross>& Loop : Shared[K])
                            if (OutlinesOverlap(OutlineOfLoop(Loop), Others[E], L.Tolerance)) return Unknown(X);
            }
            if (!Shared[K].empty()) ++With;
        }
        if (With == 0) continue;
        if (With != Stations.size()) return Unknown(Lo);
        S.Bodies.emplace_back();
        S.Signs.push_back(1);
        for (std::size_t K = 0; K < Stations.size(); ++K)
            for (const std::vector<TAcross>& Loop : Shared[K]) {
                S.Common.push_back(SectionOfLoop(Stations[K], Loop));
                S.Bodies.back().push_back(S.Common.back().get());
            }
    }
    return true;
}

// Null where the list is not such bodies, or three of them share some part, or a shared part is not
// known at every station of it; with Passing, also where no body passes a station of the list
// without an outline there.
std::unique_ptr<TSignedBodies> SignedBodies(TPolylineList& List, bool Passing = false, std::string* Why = nullptr) {
    if (List.Count() < 4) return nullptr;
    const TListOutlines L = ListOutlines(List);
    const std::vector<std::vector<int>> Groups = StationGroups(L.Stations, L.Tolerance);
    auto R = std::make_unique<TSignedBodies>();
    if (!ReadOwnBodies(L, Groups, R->Drawn, R->Guessed) || R->Drawn.size() < 2) return nullptr;
    std::vector<std::size_t> GroupOf(L.Outlines.size());
    for (std::size_t K = 0; K < Groups.size(); ++K)
        for (int I : Groups[K]) GroupOf[static_cast<std::size_t>(I)] = K;
    {
        std::vector<int> BodyOf(L.Outlines.size(), -1);
        for (std::size_t B = 0; B < R->Drawn.size(); ++B)
            for (int I : R->Drawn[B]) BodyOf[static_cast<std::size_t>(I)] = static_cast<int>(B);
        const std::vector<TBodyReach> Reach = BodyReaches(L, GroupOf, BodyOf, R->Drawn.size());
        R->Guessed.AddBeside(GuessedGap(L, GroupOf, BodyOf, Reach), L.Tolerance);
        DoubtfulSteps(L, GroupOf, BodyOf, Reach, R->Guessed);
    }
    if (Passing) {
        // Some body passes a station, and every one that does is one outline drawn again and again
        // (a keel, a pod, a sponson, a tank) that no outline of the stations it passes holds, of a
        // shorter body, but for one more than twice its area: one body drawn with outlines of other
        // shapes (a round body whose sections repeat about its middle) is not read so.
        bool Passes = false;
        std::vector<std::size_t> BodyOf(L.Outlines.size());
        for (std::size_t B = 0; B < R->Drawn.size(); ++B)
            for (int I : R->Drawn[B]) BodyOf[static_cast<std::size_t>(I)] = B;
        // Whether the body of outline I begins after Body and ends before it.
        auto Shorter = [&](int I, const TChain& Body) {
            const TChain& Other = R->Drawn[BodyOf[static_cast<std::size_t>(I)]];
            return L.Stations[static_cast<std::size_t>(Other.front())] > L.Stations[static_cast<std::size_t>(Body.front())] + L.Tolerance &&
                   L.Stations[static_cast<std::size_t>(Other.back())] < L.Stations[static_cast<std::size_t>(Body.back())] - L.Tolerance;
        };
        // Whether Body (of outline Own) is drawn nowhere along the body of outline I, only beyond its
        // two ends, and centred across it.
        auto OnlyBeyond = [&](int I, const TChain& Body, const TOutlineAcross& Own) {
            const TOutlineAcross& O = L.Outlines[static_cast<std::size_t>(I)];
            if (std::fabs((O.MinY + O.MaxY) - (Own.MinY + Own.MaxY)) > 2 * L.Tolerance) return false;
            const TChain& Other = R->Drawn[BodyOf[static_cast<std::size_t>(I)]];
            const double From = L.Stations[static_cast<std::size_t>(Other.front())] - L.Tolerance;
            const double To = L.Stations[static_cast<std::size_t>(Other.back())] + L.Tolerance;
            return std::none_of(Body.begin(), Body.end(), [&](int J) {
                const double X = L.Stations[static_cast<std::size_t>(J)];
                return X >= From && X <= To;
            });
        };
        for (const TChain& Body : R->Drawn) {
            const std::size_t First = GroupOf[static_cast<std::size_t>(Body.front())], Last = GroupOf[static_cast<std::size_t>(Body.back())];
            if (Last - First + 1 == Body.size()) continue;
            Passes = true;
            // The body's runs of one loop: two like bodies in a row (two tanks, one after the other,
            // across a gap with no station between) are one body here, drawn as one loop and then as
            // another, each passing stations of its own.
            std::size_t From = 0;
            for (std::size_t M = 1; M <= Body.size(); ++M) {
                if (M < Body.size() && SameLoop(L.Outlines[static_cast<std::size_t>(Body[M])], L.Outlines[static_cast<std::size_t>(Body[From])], L.Tolerance))
                    continue;
                // Drawn as another loop next at the very next station, or passing none between.
                if (M < Body.size() && GroupOf[static_cast<std::size_t>(Body[M])] != GroupOf[static_cast<std::size_t>(Body[M - 1])] + 1)
                    return nullptr;
                const TOutlineAcross& Own = L.Outlines[static_cast<std::size_t>(Body[From])];
                const TChain Run(Body.begin() + static_cast<std::ptrdiff_t>(From), Body.begin() + static_cast<std::ptrdiff_t>(M));
                // A shorter body holding the outline centred across it, however much larger, drawn
                // only where the outline is not (a pod whose nose sections at its two ends are
                // alike): the outline is that body's ends.
                for (std::size_t K = GroupOf[static_cast<std::size_t>(Run.front())] + 1; K < GroupOf[static_cast<std::size_t>(Run.back())]; ++K)
                    for (int I : Groups[K])
                        if (!L.Outlines[static_cast<std::size_t>(I)].Line && std::find(Body.begin(), Body.end(), I) == Body.end() &&
                            BoxesOverlap(Own, L.Outlines[static_cast<std::size_t>(I)], L.Tolerance) && Shorter(I, Run) &&
                            (!(std::fabs(Own.Area) < std::fabs(L.Outlines[static_cast<std::size_t>(I)].Area) / 2) || OnlyBeyond(I, Run, Own)) &&
                            WhollyWithin(Own, L.Outlines[static_cast<std::size_t>(I)], L.Tolerance))
                            return nullptr;
                From = M;
            }
        }
        if (!Passes) return nullptr;
    }
    for (const TChain& Body : R->Drawn) {
        R->Bodies.emplace_back();
        for (int I : Body) R->Bodies.back().push_back(List.Items(I));
        R->Signs.push_back(1);
    }
    if (!ShareOut(L, *R, Why)) return nullptr;
    return R;
}

// The volume and centre of signed bodies, each from Volume(its sections).
template <typename TF>
TVolumeAndCentre SignedVolume(const TSignedBodies& S, TF Volume) {
    TVolumeAndCentre Whole;
    double Mx = 0, My = 0, Mz = 0;
    for (std::size_t K = 0; K < S.Bodies.size(); ++K) {
        const TVolumeAndCentre V = Volume(S.Bodies[K]);
        Whole.Volume += S.Signs[K] * V.Volume;
        Mx += S.Signs[K] * V.Volume * V.X;
        My += S.Signs[K] * V.Volume * V.Y;
        Mz += S.Signs[K] * V.Volume * V.Z;
    }
    if (Whole.Volume != 0) {
        Whole.X = Mx / Whole.Volume;
        Whole.Y = My / Whole.Volume;
        Whole.Z = Mz / Whole.Volume;
    }
    return Whole;
}
}  // namespace

namespace {

// Where the sections cannot be measured as drawn at each station (bodies drawn at stations of their
// own over one another, beginning or ending beside others) but can as bodies each along its own
// stations, those bodies; and so where a body drawn as one outline again and again passes stations
// without an outline there (a keel, a pod or a sponson at stations of its own, a skeg at the hull's
// stations past a well), which joined at each station would count for nothing there. Why says why the
// sections cannot be measured at all, where they cannot.
std::unique_ptr<TSignedBodies> ReadUnmeasurable(TPolylineList& List, std::string& Why) {
    Why.clear();
    if (Uniting) return nullptr;
    bool Hole = false;
    Why = UnmeasurableSections(List, &Hole);
    if (!Why.empty()) {
        if (Hole) return nullptr;
        auto Bodies = SignedBodies(List);
        if (Bodies) Why.clear();
        return Bodies;
    }
    if (Reordering) return nullptr;
    return SignedBodies(List, true, &Why);
}

// Every figure blank, and the note says why.
void Refuse(const std::string& Why, const TMPlane& Plane, THydrostaticsData& R) {
    ResetHydrostatics(R);
    for (const THydrostaticsColumn& Column : HydrostaticsColumns()) R.*Column.Field = std::nan("");
    R.WaterPlane = Plane;
    R.Draught = Plane.Distance;
    R.Note = Why;
}

// Each section of a body numbered apart from the others at its station (the parts of a shared part).
std::vector<int> PartNumbers(const std::vector<TPolyline*>& Sections) {
    std::vector<int> R;
    for (std::size_t K = 0; K < Sections.size(); ++K)
        R.push_back(K > 0 && Sections[K]->GetStation() == Sections[K - 1]->GetStation() ? R.back() + 1 : 0);
    return R;
}

// The figures of several bodies in the water together from their summaries, each prepared by a
// Hydrostatics pass without the spacing judged into Figures; Signs says which are taken away (the
// parts two bodies share, where SharedTakenAway, with NotWetted: the faces the bodies share).
// WetBodies are the sections of those added, SomeDry whether others are dry.
void FiguresOfBodies(const TPolylineList& List, const TMPlane& Plane, const std::vector<std::unique_ptr<TSectionsSummary>>& Wet,
                     const std::vector<int>& Signs, std::vector<THydrostaticsData>& Figures,
                     const std::vector<const std::vector<int>*>& WetBodies, bool SomeDry, bool SharedTakenAway,
                     THydrostaticsData& R, double NotWetted = 0) {
    TBodySums Whole;
    double Mx = 0, My = 0, Mz = 0;
    std::vector<double> Stations;
    for (std::size_t K = 0; K < Wet.size(); ++K) {
        const TBodySums& S = Wet[K]->Sums();
        const double Sign = Signs[K];
        if (Sign > 0) {
            Whole.Box = UniteBoxes(Whole.Box, S.Box);
            Whole.KeelDraught = std::max(Whole.KeelDraught, S.KeelDraught);
        }
        Whole.Body.Volume += Sign * S.Body.Volume;
        Mx += Sign * S.Body.Volume * S.Body.X;
        My += Sign * S.Body.Volume * S.Body.Y;
        Mz += Sign * S.Body.Volume * S.Body.Z;
        Whole.Aw += Sign * S.Aw;
        Whole.AwX += Sign * S.AwX;
        Whole.AwXX += Sign * S.AwXX;
        Whole.AwY += Sign * S.AwY;
        Whole.AwYY += Sign * S.AwYY;
        Whole.Wetted += Sign * S.Wetted;
        for (int I = 0; I < Wet[K]->Count(); ++I) Stations.push_back(Wet[K]->Items(I).Station);
    }
    Whole.Wetted -= NotWetted;
    Whole.Body.X = Mx / Whole.Body.Volume;
    Whole.Body.Y = My / Whole.Body.Volume;
    Whole.Body.Z = Mz / Whole.Body.Volume;
    // The largest section of the whole: the bodies' sections at one station add up.
    for (double X : Stations)
        for (int Side : {-1, 1}) {
            double Area = 0;
            for (std::size_t K = 0; K < Wet.size(); ++K) Area += Signs[K] * AreaAt(*Wet[K], X, Side);
            Whole.MaxArea = std::max(Whole.MaxArea, Area);
        }
    R.Note.clear();
    R.WaterPlane = Plane;
    R.MinCorner = Whole.Box.Min;
    R.MaxCorner = Whole.Box.Max;
    HydrostaticsFromSums(Plane, Whole, R);
    if (SomeDry) SayOnlyTheWetPartIsImmersed(R.Note);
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
    if (!SharedTakenAway && WetBodiesTouch(List, WetBodies)) {
        const std::string Touching =
            "Wetted area not to 0.1 %: bodies drawn at stations of their own touch each other, and the faces they "
            "share are counted as wetted";
        if (std::find(Notes.begin(), Notes.end(), Touching) == Notes.end()) Notes.push_back(Touching);
    }
    R.Note.clear();
    for (const std::string& One : Notes) R.Note += (R.Note.empty() ? "" : "; ") + One;
    NameWettedAreaUnderUnsureWaterline(R);
}

// The hydrostatics of bodies each along its own stations, the parts they share taken away.
// The area under Plane of the sides bodies touch along, both faces of each.
double SeamsUnderWater(const std::vector<TSignedBodies::TSeam>& Seams, const TMPlane& Plane) {
    double R = 0;
    for (const TSignedBodies::TSeam& Seam : Seams)
        for (std::size_t K = 0; K < Seam.Lines.size(); ++K) {
            double Girth = 0;
            for (const auto& Lines : Seam.Lines[K])
                for (const auto& Line : Lines) {
                    TUnderwaterSectionIterator It(Plane, *Line);
                    Girth += SectionWettedGirth(It);
                }
            R += Girth / 2 * (Seam.Stations[K + 1] - Seam.Stations[K]);
        }
    return R;
}

void SignedHydrostatics(const TPolylineList& List, const TSignedBodies& S, const TMPlane& Plane, THydrostaticsData& R) {
    auto BodySummary = [&Plane](const std::vector<TPolyline*>& Sections) {
        auto Summary = TSectionsSummary::CreateForPlane(Plane);
        const std::vector<int> Parts = PartNumbers(Sections);
        for (std::size_t K = 0; K < Sections.size(); ++K) Summary->Add(SectionRecord(Plane, *Sections[K], Parts[K]));
        return Summary;
    };
    std::vector<std::unique_ptr<TSectionsSummary>> Wet;
    std::vector<int> Signs;
    std::vector<THydrostaticsData> Figures;
    std::vector<const std::vector<int>*> WetBodies;
    std::vector<std::size_t> WetAdded;
    bool SomeDry = false;
    for (std::size_t K = 0; K < S.Bodies.size(); ++K) {
        auto Summary = BodySummary(S.Bodies[K]);
        THydrostaticsData F = R;
        F.Note.clear();
        Summary->CheckSpacing(false);
        Summary->Hydrostatics(F);
        if (!(Summary->Sums().Body.Volume > 0)) {
            SomeDry = SomeDry || K < S.Drawn.size();
            continue;
        }
        if (K < S.Drawn.size()) {
            WetBodies.push_back(&S.Drawn[K]);
            WetAdded.push_back(K);
        }
        Wet.push_back(std::move(Summary));
        Signs.push_back(S.Signs[K]);
        Figures.push_back(std::move(F));
    }
    if (Wet.size() <= 1) {
        // One body in the water (a part two share is wet only where both are): its figures are the
        // whole's, judged as they are when it is alone; none: the first body's, dry.
        THydrostaticsData F = R;
        F.Note.clear();
        BodySummary(S.Bodies[Wet.empty() ? 0 : WetAdded.front()])->Hydrostatics(F);
        if (SomeDry && !Wet.empty()) SayOnlyTheWetPartIsImmersed(F.Note);
        R = F;
        SayWhereABodyIsGuessed(S.Guessed, R.Note, false, JudgedAt(Plane, R));
        return;
    }
    // The wetted faces that are none of the whole: shared end faces and the sides bodies touch along.
    double NotWetted = 0;
    for (std::size_t K = 0; K < S.Faces.size(); ++K) {
        TUnderwaterSectionIterator It(Plane, *S.Faces[K]);
        TSectionProperties Section;
        SectionAreaProperties(It, Section);
        NotWetted -= 2 * S.FaceSigns[K] * Section.Area;
    }
    NotWetted += SeamsUnderWater(S.Seams, Plane);
    FiguresOfBodies(List, Plane, Wet, Signs, Figures, WetBodies, SomeDry, true, R, NotWetted);
    SayWhereABodyIsGuessed(S.Guessed, R.Note, false, JudgedAt(Plane, R));
}

// Where the sections cannot be measured, every figure is blank and the note says why; where they can
// as bodies each along its own stations, they are measured so. True where either was done.
bool MeasureUnlessReadAsDrawn(TPolylineList& List, const TMPlane& Plane, THydrostaticsData& R) {
    std::string Why;
    if (const auto Bodies = ReadUnmeasurable(List, Why)) {
        SignedHydrostatics(List, *Bodies, Plane, R);
        return true;
    }
    if (Why.empty()) return false;
    Refuse(Why, Plane, R);
    return true;
}

// The volume of the list's bodies, each through Volume(its sections), where the sections cannot be
// measured as drawn at each station but can as bodies along their own stations. The volumes are
// refused as errors where the sections cannot be measured: their callers say why beside the figures
// they leave blank.
template <typename TF>
bool VolumeUnlessReadAsDrawn(TPolylineList& List, TVolumeAndCentre& R, TF Volume) {
    std::string Why;
    if (const auto Bodies = ReadUnmeasurable(List, Why)) {
        R = SignedVolume(*Bodies, Volume);
        return true;
    }
    if (!Why.empty()) throw EError(Why);
    return false;
}

// A section's area, centre and what says how deep it lies below Plane.
TSectionProperties UnderwaterSection(const TMPlane& Plane, TPolyline& P, int SharedArea) {
    TUnderwaterSectionIterator It(Plane, P);
    TSectionProperties Section;
    SectionAreaProperties(It, Section);
    Section.Depth = UnderwaterSectionDraught(It);
    if (Section.Area == 0 && Section.Depth <= 0) Section.Depth = DrySectionDepth(Plane, P);
    Section.Station = P.GetStation();
    SectionKeelBreadth(Plane, P, Section);
    Section.SharedArea = SharedArea;
    return Section;
}

// A whole section's area and centre.
TSectionProperties WholeSection(TPolyline& P, int SharedArea) {
    const auto It = P.Iterator();
    TSectionProperties Section;
    SectionAreaProperties(*It, Section);
    Section.Station = P.GetStation();
    Section.Depth = 1.0;
    Section.SharedArea = SharedArea;
    return Section;
}

// The volume of sections, each made a record by Record(section, its part number).
template <typename TRecord>
TVolumeAndCentre VolumeOf(TSectionsSummary& Summary, const std::vector<TPolyline*>& Sections, TRecord Record) {
    const std::vector<int> Parts = PartNumbers(Sections);
    for (std::size_t K = 0; K < Sections.size(); ++K) Summary.Add(Record(*Sections[K], Parts[K]));
    TVolumeAndCentre R;
    Summary.VolumeAndCentroid(R);
    return R;
}

}  // namespace

TVolumeAndCentre TPolylineList::UnderwaterVolume(const TMPlane& Plane) {
    TVolumeAndCentre United;
    if (InDrawingOrderOf(*this, [&](TPolylineList& L) { United = L.UnderwaterVolume(Plane); })) return United;
    if (VolumeUnlessReadAsDrawn(*this, United, [&Plane](const std::vector<TPolyline*>& Sections) {
            TSectionsSummary Summary(Plane);
            return VolumeOf(Summary, Sections, [&Plane](TPolyline& P, int Part) { return UnderwaterSection(Plane, P, Part); });
        }))
        return United;
    if (OnReorderedSections(*this, [&](TPolylineList& L) { United = L.UnderwaterVolume(Plane); })) return United;
    if (OnUnitedSections(*this, [&](TPolylineList& L) { United = L.UnderwaterVolume(Plane); })) return United;
    TSectionsSummary Summary(Plane);
    const std::vector<int> Shared = SharedAreaSets(*this);
    for (std::size_t I = 0; I < FItems.size(); ++I) Summary.Add(UnderwaterSection(Plane, *FItems[I], Shared[I]));
    TVolumeAndCentre R;
    Summary.VolumeAndCentroid(R);
    return R;
}

namespace {

// The sections as drawn, joined at each station, prepared by a hydrostatics pass.
std::unique_ptr<TSectionsSummary> StationSummary(TPolylineList& List, const TMPlane& Plane) {
    std::unique_ptr<TSectionsSummary> United;
    if (OnReorderedSections(List, [&](TPolylineList& L) { United = StationSummary(L, Plane); })) return United;
    if (OnUnitedSections(List, [&](TPolylineList& L) { United = StationSummary(L, Plane); })) return United;
    auto Summary = TSectionsSummary::CreateForPlane(Plane);
    const std::vector<int> Shared = SharedAreaSets(List);
    const std::vector<double> Before = SharedBefore(List, Plane);
    for (int I = 0; I < List.Count(); ++I) {
        TSectionProperties Section = SectionRecord(Plane, *List.Items(I), Shared[static_cast<std::size_t>(I)]);
        Section.SharedBefore = Before[static_cast<std::size_t>(I)];
        Summary->Add(std::move(Section));
    }
    // The pass prepares the records; its figures are not wanted here.
    THydrostaticsData Scratch;
    Summary->CheckSpacing(false);
    Summary->Hydrostatics(Scratch);
    Summary->CheckSpacing(true);
    return Summary;
}

// The sections of bodies measured each along its own stations, as the whole's: at each station of a
// body (and where one leaves the water between stations), the bodies' areas there with their signs,
// as the table's largest section takes them; twice where the sum jumps (a body beginning or ending),
// the side before first. The box is that of the bodies added. Each body is given as the records of its
// sections, with Signs.
std::unique_ptr<TSectionsSummary> SignedSummary(const std::vector<std::vector<TSectionProperties>>& Bodies,
                                                const std::vector<int>& Signs, const TMPlane& Plane) {
    std::vector<std::unique_ptr<TSectionsSummary>> Prepared;
    std::vector<double> Stations;
    for (const std::vector<TSectionProperties>& Sections : Bodies) {
        auto Summary = TSectionsSummary::CreateForPlane(Plane);
        for (const TSectionProperties& Section : Sections) Summary->Add(Section);
        THydrostaticsData Scratch;
        Summary->CheckSpacing(false);
        Summary->Hydrostatics(Scratch);
        // The body's own stations, dry ones too (another body may be wet there), and where it leaves
        // the water.
        for (int I = 0; I < Summary->Count(); ++I) Stations.push_back(Summary->Items(I).Station);
        for (const TSectionProperties& Section : Sections) Stations.push_back(Section.Station);
        Prepared.push_back(std::move(Summary));
    }
    std::sort(Stations.begin(), Stations.end());
    Stations.erase(std::unique(Stations.begin(), Stations.end()), Stations.end());
    auto Whole = TSectionsSummary::CreateForPlane(Plane);
    std::vector<TSectionProperties> Sections;
    for (const double X : Stations) {
        std::array<TSectionProperties, 2> Sides;
        for (std::size_t Side = 0; Side < 2; ++Side) {
            TSectionProperties& R = Sides[Side];
            const int Towards = Side == 0 ? -1 : 1;
            R.Station = X;
            R.Extents = EmptyBox;
            for (std::size_t K = 0; K < Prepared.size(); ++K) {
                R.Area += Signs[K] * AreaAt(*Prepared[K], X, Towards);
                if (Signs[K] > 0) R.Extents = UniteBoxes(R.Extents, ExtentsAt(*Prepared[K], X, Towards));
            }
            if (R.Extents.Max.Y >= R.Extents.Min.Y) {
                R.Breadth = R.Extents.Max.Y - R.Extents.Min.Y;
                R.Height = R.Extents.Max.Z - R.Extents.Min.Z;
            }
            // Rounding leaves no area where the common parts take away the whole.
            if (R.Area < 1e-12 * std::max(1.0, R.Breadth * R.Height)) R.Area = 0;
        }
        const bool Jumps = std::fabs(Sides[1].Area - Sides[0].Area) > 1e-9 * std::max(Sides[0].Area, Sides[1].Area);
        // Where a body begins or ends with nothing else wet there, the side without it is 0.
        if (Jumps) Sections.push_back(Sides[0]);
        if (Jumps || Sides[1].Area > 0) Sections.push_back(Sides[1]);
    }
    // No step up from 0 where the whole begins, nor down to it where it ends.
    std::size_t From = 0, To = Sections.size();
    while (From < To && !(Sections[From].Area > 0)) ++From;
    while (To > From && !(Sections[To - 1].Area > 0)) --To;
    for (std::size_t K = From; K < To; ++K) Whole->Add(Sections[K]);
    return Whole;
}

}  // namespace

namespace {

// The hydrostatics of the bodies found in the list, each along its own stations where some are drawn
// at stations of their own, else joined at each station.
void BodiesHydrostatics(TPolylineList& List, const TSectionBodies& Found, const TMPlane& Plane, THydrostaticsData& R) {
    const std::vector<std::vector<int>>& Bodies = Found.Bodies;
    if (Bodies.size() < 2 || !Found.AtTheirOwnStations) {
        StationSummary(List, Plane)->Hydrostatics(R);
        return;
    }
    std::vector<std::unique_ptr<TSectionsSummary>> Wet;
    std::vector<THydrostaticsData> Figures;
    std::vector<const std::vector<int>*> WetBodies;
    const std::vector<int> Shared = SharedAreaSets(List);
    auto BodySummary = [&List, &Plane, &Shared](const std::vector<int>& Body) {
        auto Summary = TSectionsSummary::CreateForPlane(Plane);
        for (int I : Body)
            Summary->Add(SectionRecord(Plane, *List.Items(I), Shared[static_cast<std::size_t>(I)]));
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
                StationSummary(List, Plane)->Hydrostatics(R);
                return;
            }
            continue;
        }
        Wet.push_back(std::move(Summary));
        Figures.push_back(std::move(F));
        WetBodies.push_back(&Body);
    }
    if (Wet.empty()) {
        StationSummary(List, Plane)->Hydrostatics(R);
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
    // Bodies that touch along their lengths and share no part (a keel against the bottom, drawn at
    // stations of its own): the sides they touch along are no faces of the whole.
    TSignedBodies Touching;
    bool SidesKnown = false;
    if (WetBodiesTouch(List, WetBodies)) {
        const TListOutlines L = ListOutlines(List);
        for (TChain Body : Bodies) {
            std::stable_sort(Body.begin(), Body.end(), [&L](int P, int Q) {
                return L.Stations[static_cast<std::size_t>(P)] < L.Stations[static_cast<std::size_t>(Q)];
            });
            Touching.Drawn.push_back(std::move(Body));
        }
        SidesKnown = ShareOut(L, Touching, nullptr) && Touching.Common.empty() && Touching.Faces.empty() && !Touching.Seams.empty();
    }
    FiguresOfBodies(List, Plane, Wet, std::vector<int>(Wet.size(), 1), Figures, WetBodies, Wet.size() < Bodies.size(), SidesKnown, R,
                    SidesKnown ? SeamsUnderWater(Touching.Seams, Plane) : 0);
}

// No section fills more than the box of breadth and draught about it: a midship coefficient above
// one comes of sections read wrongly (two bodies' counted twice at a station) and is no figure at
// all. It is left blank and the note says why.
void LeaveOutImpossibleMidshipCoefficient(THydrostaticsData& R) {
    if (!(R.CM > 1 + 1e-9)) return;
    R.CM = std::nan("");
    R.Note += std::string(R.Note.empty() ? "" : "; ") +
              "CM not given: the largest section comes out larger than the breadth times the draught";
}

}  // namespace

std::unique_ptr<TSectionsSummary> TPolylineList::SectionsSummary(const TMPlane& Plane) {
    std::unique_ptr<TSectionsSummary> Ordered;
    if (InDrawingOrderOf(*this, [&](TPolylineList& L) { Ordered = L.SectionsSummary(Plane); })) return Ordered;
    std::string Why;
    std::vector<std::vector<TSectionProperties>> Records;
    if (const auto Bodies = ReadUnmeasurable(*this, Why)) {
        for (const std::vector<TPolyline*>& Sections : Bodies->Bodies) {
            Records.emplace_back();
            const std::vector<int> Parts = PartNumbers(Sections);
            for (std::size_t K = 0; K < Sections.size(); ++K) Records.back().push_back(SectionRecord(Plane, *Sections[K], Parts[K]));
        }
        return SignedSummary(Records, Bodies->Signs, Plane);
    }
    std::unique_ptr<TSectionsSummary> United;
    if (OnReorderedSections(*this, [&](TPolylineList& L) { United = L.SectionsSummary(Plane); })) return United;
    if (OnUnitedSections(*this, [&](TPolylineList& L) { United = L.SectionsSummary(Plane); })) return United;
    // Bodies drawn at stations of their own are each taken along their own stations, as in the
    // hydrostatics.
    const TSectionBodies Found = SectionBodies(*this);
    if (Found.Bodies.size() < 2 || !Found.AtTheirOwnStations) return StationSummary(*this, Plane);
    const std::vector<int> Shared = SharedAreaSets(*this);
    for (const std::vector<int>& Body : Found.Bodies) {
        Records.emplace_back();
        for (int I : Body) Records.back().push_back(SectionRecord(Plane, *FItems[static_cast<std::size_t>(I)], Shared[static_cast<std::size_t>(I)]));
    }
    return SignedSummary(Records, std::vector<int>(Records.size(), 1), Plane);
}

namespace {

// Where the list's first or last station holds one outline only, well inside one at the station next
// to it and drawn again, the same loop, farther on (a tank standing out of the
// hull's end, drawn there at a station of its own), the end between the two stations is taken to
// narrow from the larger outline to the smaller: the larger body may as well end flat at its own
// station with the smaller one standing out of it (where OwnBodies, the figures are the list's bodies
// each along its own stations, and that reading is taken only where one goes on from the other). The note names the figures that reading may move
// by more than 0.1 % and says so, instead of the flat bottom such a narrowing end seems to begin.
void SayWhereAnEndNarrowsToABodyStandingOutOfIt(const TPolylineList& List, const TMPlane& Plane, THydrostaticsData& R, bool OwnBodies) {
    if (List.Count() < 3 || std::isnan(R.Volume)) return;
    // Read in the one order every drawing of the list has in common; where a tank standing out of the
    // hull's end is measured with its section at the end station, as measured.
    const std::unique_ptr<TPolylineList> Ordered = SectionsInDrawingOrder(List);
    if (!Ordered) return;
    bool Added = false;
    const std::unique_ptr<TPolylineList> Fewer = WithoutBodiesWithin(*Ordered, &Added);
    const TListOutlines L = ListOutlines(Added ? *Fewer : *Ordered);
    const std::vector<std::vector<int>> Groups = StationGroups(L.Stations, L.Tolerance);
    if (Groups.size() < 3) return;
    auto Of = [&L](int I) -> const TOutlineAcross& { return L.Outlines[static_cast<std::size_t>(I)]; };
    double Most = 0;
    for (const TOutlineAcross& O : L.Outlines) Most = std::max(Most, std::fabs(O.Area));
    TGuessed Guessed;
    const std::size_t N = Groups.size();
    // The stations of the largest body: the first and the last with an outline of half the largest area.
    auto Large = [&](std::size_t K) {
        return std::any_of(Groups[K].begin(), Groups[K].end(), [&](int J) { return !Of(J).Line && std::fabs(Of(J).Area) > Most / 2; });
    };
    std::size_t First = 0, Last = N - 1;
    while (First < N && !Large(First)) ++First;
    while (Last > First && !Large(Last)) --Last;
    if (First >= Last) return;
    for (bool Aft : {true, false}) {
        if (Aft ? First == 0 : Last + 1 == N) continue;
        const std::size_t K1 = Aft ? First : Last;
        int Big = -1;
        for (int J : Groups[K1])
            if (!Of(J).Line && std::fabs(Of(J).Area) > Most / 2) Big = J;
        // The outline before it well inside it, drawn again within the largest body's length (not at
        // its other end, as a hull's like ends are); the rest there apart from it. One drawn at the
        // end station as well, inside the larger outline there, is a body going on past that end, and
        // the end is cut off flat.
        int Out = -1;
        bool Apart = true;
        for (int I : Groups[Aft ? K1 - 1 : K1 + 1]) {
            const TOutlineAcross& O = Of(I);
            if (O.Line) continue;
            if (std::any_of(Groups[K1].begin(), Groups[K1].end(), [&](int J) {
                    return J != Big && !Of(J).Line && WhollyWithin(Of(J), Of(Big), L.Tolerance) && OutlinesOverlap(O, Of(J), L.Tolerance);
                }))
                continue;
            bool Again = false;
            for (std::size_t K = First + 1; K < Last && !Again; ++K)
                for (int J : Groups[K]) Again = Again || SameLoop(O, Of(J), L.Tolerance);
            if (Again && std::fabs(O.Area) < std::fabs(Of(Big).Area) / 2 && WhollyWithin(O, Of(Big), L.Tolerance))
                Out = Out < 0 ? I : -2;
            else if (OutlinesOverlap(O, Of(Big), L.Tolerance))
                Apart = false;
        }
        if (Out < 0 || !Apart) continue;
        // Read as bodies each along its own stations, the larger body goes on from that outline, or
        // the smaller one is its own and the end is cut off flat.
        if (OwnBodies) {
            std::vector<TChain> Bodies;
            TGuessed Ignored;
            if (!ReadOwnBodies(L, Groups, Bodies, Ignored)) continue;
            if (std::none_of(Bodies.begin(), Bodies.end(), [&](const TChain& C) {
                    for (std::size_t K = 0; K + 1 < C.size(); ++K)
                        if ((C[K] == Out && C[K + 1] == Big) || (C[K] == Big && C[K + 1] == Out)) return true;
                    return false;
                }))
                continue;
        }
        const double X0 = L.Stations[static_cast<std::size_t>(Out)], X1 = L.Stations[static_cast<std::size_t>(Big)];
        Guessed.Short.push_back({{std::min(X0, X1), std::max(X0, X1)}, Aft ? Of(Out).Points : Of(Big).Points, Aft ? Of(Big).Points : Of(Out).Points});
    }
    if (Guessed.Short.empty()) return;
    const char* const Sets[] = {VolumeFigures, "Waterplane area, centre of flotation and metacentres", "Wetted area"};
    for (const TGuessed::TShortStep& Step : Guessed.Short) {
        const std::array<bool, 3> Moved = FiguresAShortStepMayMove(Step, JudgedAt(Plane, R));
        if (Moved[0]) {
            // The flat bottom the narrowing end seems to begin is this end.
            const std::string Flat = std::string("; ") + VolumeFigures + " not to 0.1 %: a flat bottom begins between stations";
            if (const std::size_t At = R.Note.find(Flat); At != std::string::npos) R.Note.erase(At, Flat.size());
        }
        for (std::size_t Set = 0; Set < 3; ++Set) {
            if (!Moved[Set]) continue;
            const std::string One = std::string(Sets[Set]) + " not to 0.1 %: the end between stations " + Figure(Step.Where[0]) + " and " +
                                    Figure(Step.Where[1]) + " is taken to narrow to a body drawn past it; the body may as well stand out of an end cut off flat";
            if (R.Note.find(One) == std::string::npos) R.Note += (R.Note.empty() ? "" : "; ") + One;
        }
    }
}

// Where the waterline lies on a flat deck (the top of the sections at two stations or more lies in
// the plane, the rest of them under it), the deck is wetted at any draught above it, where the body
// is wholly immersed: the wetted area given, without the deck, is that of a draught just below it.
void SayWhereTheWaterlineLiesOnTheDeck(const TPolylineList& List, const TMPlane& Plane, THydrostaticsData& R) {
    if (!(R.Volume > 0) || !(R.WaterPlanArea > 0)) return;
    TMBox Box = EmptyBox;
    for (int I = 0; I < List.Count(); ++I) Box = UniteBoxes(Box, List.Items(I)->Extents());
    const double Tolerance = StationTolerancePerSize * std::max({Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z});
    // Each section's station, whether it lies under the plane or on it, and whether a side of it lies in it.
    std::vector<std::array<double, 3>> Sections;
    for (int I = 0; I < List.Count(); ++I) {
        const TPolyline& P = *List.Items(I);
        bool Under = P.Count() > 1, InPlane = false;
        for (int K = 0; K < P.Count() && Under; ++K) {
            const TRPoint* A = P.Point(K);
            const double Height = VectorDot(Plane.Normal, TMVector{A->X, A->Y, A->Z}) - Plane.Distance;
            Under = Height <= Tolerance;
            if (K == 0 || !(std::fabs(Height) <= Tolerance)) continue;
            const TRPoint* B = P.Point(K - 1);
            InPlane = InPlane || (std::fabs(VectorDot(Plane.Normal, TMVector{B->X, B->Y, B->Z}) - Plane.Distance) <= Tolerance &&
                                  std::hypot(A->Y - B->Y, A->Z - B->Z) > Tolerance);
        }
        Sections.push_back({P.GetStation(), Under ? 1.0 : 0.0, InPlane ? 1.0 : 0.0});
    }
    // The stations whose sections all lie under the plane, one of them with a side in it (a side in
    // the plane with a section rising above it at its station is inside that one).
    std::sort(Sections.begin(), Sections.end());
    std::vector<double> Decks;
    for (std::size_t I = 0, J = 0; I < Sections.size(); I = J) {
        bool Under = true, InPlane = false;
        for (J = I; J < Sections.size() && Sections[J][0] - Sections[I][0] <= Tolerance; ++J) {
            Under = Under && Sections[J][1] > 0;
            InPlane = InPlane || Sections[J][2] > 0;
        }
        if (Under && InPlane) Decks.push_back(Sections[I][0]);
    }
    if (Decks.size() < 2) return;
    const std::string One = "Wetted area not to 0.1 %: the waterline lies on the deck, which is wetted at any draught above it";
    if (R.Note.find(One) == std::string::npos) R.Note += (R.Note.empty() ? "" : "; ") + One;
}

}  // namespace

// Whether the last figures of a list were those of its bodies each measured along its own stations,
// where a body standing out of another's end is its own.
thread_local bool ReadAsOwnBodies = false;

void TPolylineList::HydrostaticSummary(const TMPlane& Plane, THydrostaticsData& R) {
    ReadAsOwnBodies = false;
    if (InDrawingOrderOf(*this, [&](TPolylineList& L) { L.HydrostaticSummary(Plane, R); })) {
        // The body standing out of an end is known from where it is drawn again, in the list as drawn.
        SayWhereAnEndNarrowsToABodyStandingOutOfIt(*this, Plane, R, ReadAsOwnBodies);
        return;
    }
    ReadAsOwnBodies = MeasureUnlessReadAsDrawn(*this, Plane, R);
    if (!ReadAsOwnBodies &&
        !OnReorderedSections(*this, [&](TPolylineList& L) { L.HydrostaticSummary(Plane, R); })) {
        if (OnUnitedSections(*this, [&](TPolylineList& L) { L.HydrostaticSummary(Plane, R); })) {
            // The union is taken over the bodies the list is read as: where they are a guess, so
            // are the figures.
            SayWhereABodyIsGuessed(SectionBodies(*this).Guessed, R.Note, false, JudgedAt(Plane, R));
        } else {
            // Several bodies (the hulls of a catamaran, a skeg or a pod drawn as sections of their
            // own) drawn at stations of their own are each integrated along their own length, and
            // their figures add up: joined at each station, a body missing from a station it passes
            // would count for nothing there. Bodies that all have a section at every station they
            // pass are joined at each station.
            const TSectionBodies Found = SectionBodies(*this);
            BodiesHydrostatics(*this, Found, Plane, R);
            SayWhereABodyIsGuessed(Found.Guessed, R.Note, false, JudgedAt(Plane, R));
        }
    }
    SayWhereAnEndNarrowsToABodyStandingOutOfIt(*this, Plane, R, ReadAsOwnBodies);
    SayWhereTheWaterlineLiesOnTheDeck(*this, Plane, R);
    LeaveOutImpossibleMidshipCoefficient(R);
    NameWettedAreaOfImmersedBody(R);
}

TVolumeAndCentre TPolylineList::SectionsVolume() {
    TVolumeAndCentre United;
    if (InDrawingOrderOf(*this, [&](TPolylineList& L) { United = L.SectionsVolume(); })) return United;
    if (VolumeUnlessReadAsDrawn(*this, United, [](const std::vector<TPolyline*>& Sections) {
            TSectionsSummary Summary;
            return VolumeOf(Summary, Sections, [](TPolyline& P, int Part) { return WholeSection(P, Part); });
        }))
        return United;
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
            Summary.Add(WholeSection(*FItems[Index], Shared[Index]));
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

std::string SectionsVolumeNote(TPolylineList& Sections) {
    std::string Why, Note;
    if (InDrawingOrderOf(Sections, [&](TPolylineList& L) { Note = SectionsVolumeNote(L); })) {
        // The whole volume is that of the sections wholly under water: what the hydrostatics say of
        // the volume there, the report says too (a body crossing a step of the hull, +0.22 %).
        TMBox Box = EmptyBox;
        for (int I = 0; I < Sections.Count(); ++I) Box = UniteBoxes(Box, Sections.Items(I)->Extents());
        if (!(Box.Max.Z >= Box.Min.Z)) return Note;
        THydrostaticsData R;
        Sections.HydrostaticSummary(TMPlane{{0, 0, 1}, Box.Max.Z + std::max(1.0, Box.Max.Z - Box.Min.Z)}, R);
        if (std::isnan(R.Volume)) return Note;
        // The notes, each whole: one goes on past a "; " where its next part begins in lower case (the
        // other reading: "the body may as well stand out of an end cut off flat").
        std::vector<std::string> Whole;
        for (std::size_t From = 0; From < R.Note.size();) {
            std::size_t To = R.Note.find("; ", From);
            if (To == std::string::npos) To = R.Note.size();
            const std::string Part = R.Note.substr(From, To - From);
            if (!Whole.empty() && !Part.empty() && std::islower(static_cast<unsigned char>(Part.front())))
                Whole.back() += "; " + Part;
            else if (!Part.empty())
                Whole.push_back(Part);
            From = To + 2;
        }
        const std::string Volume = std::string(VolumeFigures) + " not to 0.1 %";
        for (const std::string& One : Whole)
            if (One.rfind(Volume, 0) == 0 && Note.find(One) == std::string::npos) Note += (Note.empty() ? "" : "; ") + One;
        return Note;
    }
    // The volume a short step is judged against (none where it cannot be measured).
    auto Whole = [&Sections] {
        TJudgedFigures F;
        F.Known = true;
        try {
            F.Volume = Sections.SectionsVolume().Volume;
        } catch (const EError&) {
        }
        return F;
    };
    if (const auto Bodies = ReadUnmeasurable(Sections, Why)) {
        SayWhereABodyIsGuessed(Bodies->Guessed, Note, true, Bodies->Guessed.Short.empty() ? TJudgedFigures() : Whole());
        return Note;
    }
    if (!Why.empty()) return Note;
    if (OnReorderedSections(Sections, [&](TPolylineList& L) { Note = SectionsVolumeNote(L); })) return Note;
    // United or not, the bodies read are those of the list as drawn.
    OnUnitedSections(Sections, [&](TPolylineList& L) { Note = SectionsVolumeNote(L); });
    const TGuessed Guessed = SectionBodies(Sections).Guessed;
    const TJudgedFigures Judged = Guessed.Short.empty() ? TJudgedFigures() : Whole();
    SayWhereABodyIsGuessed(Guessed, Note, true, Judged);
    return Note;
}

}  // namespace sarnova
