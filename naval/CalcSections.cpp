// Calculation sections.
#include "naval/CalcSections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/Contours.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/FacetCutIndex.h"
#include "foundation/Polygon.h"
#include "naval/VkHydro.h"
#include "platform/Screen.h"
#include "surfaces/BSurface.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {

namespace {

double BoxDiagonal(const TMBox& Box) { return VectorDistance(Box.Min, Box.Max); }

// How many even parameter steps keep the chord within Tolerance along one direction, from the
// deviation of midpoints on a probe grid (a chord's error grows with the square of its span). The
// few probes that straddle a knuckle, where no even spacing helps, are left out of the judgement.
int StepsWithin(TSurface& S, bool AlongU, double Tolerance) {
    constexpr int Probe = 32;
    const double U0 = S.MinU(), U1 = S.MaxU(), V0 = S.MinV(), V1 = S.MaxV();
    std::vector<double> Deviations;
    for (int I = 0; I < Probe; ++I)
        for (int J = 0; J <= Probe / 4; ++J) {
            const double A = static_cast<double>(I) / Probe, B = static_cast<double>(I + 1) / Probe;
            const double C = static_cast<double>(J) / (Probe / 4);
            auto At = [&](double T) {
                return AlongU ? S.Evaluate(U0 + (U1 - U0) * T, V0 + (V1 - V0) * C)
                              : S.Evaluate(U0 + (U1 - U0) * C, V0 + (V1 - V0) * T);
            };
            const TMVector P = At(A), Q = At(B), M = At((A + B) / 2);
            Deviations.push_back(VectorDistance(M, VectorLerp(P, Q, 0.5)));
        }
    const auto Rank = Deviations.begin() + static_cast<std::ptrdiff_t>(Deviations.size() * 19 / 20);
    std::nth_element(Deviations.begin(), Rank, Deviations.end());
    const double Typical = *Rank;
    if (!(Typical > 0)) return 4;
    const double N = Probe * std::sqrt(Typical / Tolerance);
    return std::clamp(static_cast<int>(std::ceil(N)), 4, MaxHullFacetSteps);
}

// The pieces of a B-spline surface's parameter range in one direction between its distinct knots: the
// surface may have a crease on any knot line (a knot of full multiplicity less one, or a knuckle of
// coincident control lines), so every one of them is a line of facets.
std::vector<double> KnotBreaks(const TBSplineSurface& S, bool AlongU) {
    const double Lo = AlongU ? S.MinU() : S.MinV(), Hi = AlongU ? S.MaxU() : S.MaxV();
    const TKnotArray& Knots = AlongU ? S.KnotsU() : S.KnotsV();
    const int Count = AlongU ? S.NumU() + S.OrderU() : S.NumV() + S.OrderV();
    std::vector<double> Breaks{Lo};
    for (int I = 0; I < Count; ++I) {
        const double K = Knots[static_cast<std::size_t>(I)];
        if (K > Breaks.back() && K < Hi) Breaks.push_back(K);
    }
    if (Hi > Breaks.back()) Breaks.push_back(Hi);
    return Breaks;
}

// How many even steps each knot piece of a direction takes to keep the chord within Tolerance, from
// the deviation of midpoints of probe chords inside the pieces (a chord's error grows with the square
// of its span; no probe straddles a knot, so a crease does not ask for steps it cannot use). Flat
// pieces take one step. At most MaxHullFacetSteps in all unless the pieces alone are more.
int StepsPerPiece(const TBSplineSurface& S, bool AlongU, const std::vector<double>& Along,
                  const std::vector<double>& Across, double Tolerance) {
    const std::size_t Pieces = Along.size() - 1;
    const int Probe = static_cast<int>(std::clamp<std::size_t>(64 / Pieces, 2, 16));
    constexpr int CrossLines = 9;
    const double C0 = Across.front(), C1 = Across.back();
    double Worst = 0;
    for (std::size_t P = 0; P < Pieces; ++P)
        for (int I = 0; I < Probe; ++I)
            for (int J = 0; J < CrossLines; ++J) {
                const double A = Along[P] + (Along[P + 1] - Along[P]) * I / Probe;
                const double B = Along[P] + (Along[P + 1] - Along[P]) * (I + 1) / Probe;
                const double C = C0 + (C1 - C0) * J / (CrossLines - 1);
                auto At = [&](double T) { return AlongU ? S.Evaluate(T, C) : S.Evaluate(C, T); };
                const TMVector M = At((A + B) / 2);
                Worst = std::max(Worst, VectorDistance(M, VectorLerp(At(A), At(B), 0.5)));
            }
    const int Cap = std::max(1, MaxHullFacetSteps / static_cast<int>(Pieces));
    const int Least = std::max(1, (4 + static_cast<int>(Pieces) - 1) / static_cast<int>(Pieces));
    if (!(Worst > 0)) return Least;
    const double N = Probe * std::sqrt(Worst / Tolerance);
    return std::clamp(static_cast<int>(std::ceil(std::min(N, 1e6))), Least, std::max(Least, Cap));
}

// Parameters that split every piece between Breaks into Steps even steps.
std::vector<double> PieceParameters(const std::vector<double>& Breaks, int Steps) {
    std::vector<double> T;
    for (std::size_t P = 0; P + 1 < Breaks.size(); ++P)
        for (int I = 0; I < Steps; ++I) T.push_back(Breaks[P] + (Breaks[P + 1] - Breaks[P]) * I / Steps);
    T.push_back(Breaks.back());
    return T;
}

// The unit normal of the cell P00, P10, P11, P01 (from its diagonals); 0 for a cell of no area.
TMVector CellNormal(const TMVector& P00, const TMVector& P10, const TMVector& P01, const TMVector& P11) {
    const TMVector N = VectorCross(VectorFromTo(P00, P11), VectorFromTo(P10, P01));
    const double Length = VectorLength(N);
    return Length > 0 ? VectorScale(N, 1 / Length) : TMVector{};
}

// The most a cell of StepsU x StepsV even steps per piece is twisted: a patch whose parameter lines run
// straight (a bottom drawn into a stem) may still be a warped quadrilateral, whose two facets miss the
// surface's middle by a quarter of |P00 - P10 - P01 + P11|. Cells are probed at a few places in every
// pair of pieces, never across a knot line.
double WorstCellTwist(const TBSplineSurface& S, const std::vector<double>& BreaksU, const std::vector<double>& BreaksV,
                      int StepsU, int StepsV) {
    constexpr int Places = 3;
    double Worst = 0;
    for (std::size_t P = 0; P + 1 < BreaksU.size(); ++P)
        for (std::size_t Q = 0; Q + 1 < BreaksV.size(); ++Q) {
            const double HU = (BreaksU[P + 1] - BreaksU[P]) / StepsU, HV = (BreaksV[Q + 1] - BreaksV[Q]) / StepsV;
            for (int I = 0; I < Places; ++I)
                for (int J = 0; J < Places; ++J) {
                    // The cells' lower corners spread over the piece, each cell inside it.
                    const double U0 = BreaksU[P] + (BreaksU[P + 1] - BreaksU[P] - HU) * I / (Places - 1);
                    const double V0 = BreaksV[Q] + (BreaksV[Q + 1] - BreaksV[Q] - HV) * J / (Places - 1);
                    const TMVector P00 = S.Evaluate(U0, V0), P10 = S.Evaluate(U0 + HU, V0);
                    const TMVector P01 = S.Evaluate(U0, V0 + HV), P11 = S.Evaluate(U0 + HU, V0 + HV);
                    const TMVector Twist = VectorAdd(VectorFromTo(P10, P00), VectorFromTo(P01, P11));
                    // Only across the cell: a twist along it is the parameters' spacing, not the shape's.
                    Worst = std::max(Worst, std::fabs(VectorDot(Twist, CellNormal(P00, P10, P01, P11))) / 4);
                }
        }
    return Worst;
}

// The grid of a B-spline surface's facets within Tolerance, every knot line one of its lines, so that a
// surface made of flat pieces gives its own polyhedron. The steps the chords along each direction ask
// for are raised in both directions alike where the cells are twisted more than Tolerance (the twist
// of a cell goes with the product of its two steps).
std::unique_ptr<TMesh> BSplineFacetGrid(TBSplineSurface& S, double Tolerance, std::vector<TFacetDeviation>* Deviations = nullptr) {
    const std::vector<double> BreaksU = KnotBreaks(S, true), BreaksV = KnotBreaks(S, false);
    int StepsU = StepsPerPiece(S, true, BreaksU, BreaksV, Tolerance);
    int StepsV = StepsPerPiece(S, false, BreaksV, BreaksU, Tolerance);
    const double Twist = WorstCellTwist(S, BreaksU, BreaksV, StepsU, StepsV);
    if (Twist > Tolerance) {
        const double Finer = std::min(std::sqrt(Twist / Tolerance), 1e3);
        const int CapU = std::max(StepsU, MaxHullFacetSteps / static_cast<int>(BreaksU.size() - 1));
        const int CapV = std::max(StepsV, MaxHullFacetSteps / static_cast<int>(BreaksV.size() - 1));
        StepsU = std::min(CapU, static_cast<int>(std::ceil(StepsU * Finer)));
        StepsV = std::min(CapV, static_cast<int>(std::ceil(StepsV * Finer)));
    }
    const std::vector<double> U = PieceParameters(BreaksU, StepsU);
    const std::vector<double> V = PieceParameters(BreaksV, StepsV);
    auto Grid = std::make_unique<TMesh>(static_cast<int>(U.size()), static_cast<int>(V.size()));
    for (std::size_t J = 0; J < V.size(); ++J)
        for (std::size_t I = 0; I < U.size(); ++I)
            Grid->Point(static_cast<int>(I), static_cast<int>(J)).SetVector(S.Evaluate(U[I], V[J]));
    if (Deviations) {
        // How far the surface lies off its cells at their middles, on at most 64 x 64 cells spread
        // over the grid, each standing for the cells around it; and on every cell of the lowest tenth
        // of the surface's height, where a shallow draught wets only a few cells that the spread
        // would miss.
        const std::size_t StrideU = std::max<std::size_t>(1, (U.size() - 1) / 64);
        const std::size_t StrideV = std::max<std::size_t>(1, (V.size() - 1) / 64);
        auto At = [&](std::size_t A, std::size_t B) { return Grid->Point(static_cast<int>(A), static_cast<int>(B)).Vector(); };
        double Bottom = std::numeric_limits<double>::infinity(), Top = -Bottom;
        for (std::size_t J = 0; J < V.size(); ++J)
            for (std::size_t I = 0; I < U.size(); ++I) {
                Bottom = std::min(Bottom, At(I, J).Z);
                Top = std::max(Top, At(I, J).Z);
            }
        const double Band = Bottom + (Top - Bottom) / 10;
        // How far the middle of a parameter line between two grid points lies off their chord, over
        // the chord's length.
        auto Sag = [](const TMVector& A, const TMVector& B, const TMVector& M) {
            const TMVector D = VectorFromTo(A, B);
            const double Length = VectorLength(D);
            if (!(Length > 0)) return 0.0;
            return VectorLength(VectorCross(VectorFromTo(A, M), D)) / (Length * Length);
        };
        for (std::size_t J = 0; J + 1 < V.size(); ++J)
            for (std::size_t I = 0; I + 1 < U.size(); ++I) {
                const TMVector P00 = At(I, J), P10 = At(I + 1, J), P01 = At(I, J + 1), P11 = At(I + 1, J + 1);
                const double Low = std::min({P00.Z, P10.Z, P01.Z, P11.Z});
                const bool Spread = I % StrideU == 0 && J % StrideV == 0;
                if (!Spread && !(Low < Band)) continue;
                const double Stands = Low < Band ? 1.0 : static_cast<double>(StrideU * StrideV);
                const double UM = (U[I] + U[I + 1]) / 2, VM = (V[J] + V[J + 1]) / 2;
                const TMVector Middle = VectorScale(VectorSum4(P00, P10, P01, P11), 0.25);
                TFacetDeviation D;
                D.Low = Low;
                D.High = std::max({P00.Z, P10.Z, P01.Z, P11.Z});
                // Across the cell only: along it the surface's middle may lie anywhere the
                // parameters' spacing puts it.
                D.Off = std::fabs(VectorDot(VectorFromTo(Middle, S.Evaluate(UM, VM)), CellNormal(P00, P10, P01, P11)));
                D.Area = Stands * VectorLength(VectorCross(VectorFromTo(P00, P11), VectorFromTo(P10, P01))) / 2;
                // An arc of sag s over its chord is longer by 8/3 s^2 of it: the surface's area beyond
                // its facets', along both parameter lines of the cell.
                const double SagU = Sag(P00, P10, S.Evaluate(UM, V[J])), SagV = Sag(P00, P01, S.Evaluate(U[I], VM));
                D.Deficit = D.Area * 8.0 / 3 * (SagU * SagU + SagV * SagV);
                Deviations->push_back(D);
            }
    }
    return Grid;
}

// Closes each edge of the surface's grid that is an open end lying in a plane across the ship (a
// transom, raked or not) by facets in that plane, so that the body is closed there and
// the water on the opening is counted. Edges of no length, edges in the centre plane (a half hull,
// completed by its mirror image), edges the surface meets itself along and edges it falls away from
// downwards (a sheer or a deck, which the waterplane closes while it lies below them: they are put in
// OpenEnds as sheers) are no ends; an end that is not plane stays open and is put in OpenEnds. The lid
// is bounded by the edge and the centre plane: for a half hull the area between them, for a body
// that lies off the centre plane (a demihull) the area the edge itself encloses.
// The edge polylines of a grid: along u at v's first and last row, then along v at u's.
std::vector<std::vector<TMVector>> GridEdges(const TMesh& Grid) {
    const int NU = Grid.NumU(), NV = Grid.NumV();
    std::vector<std::vector<TMVector>> Edges(4);
    auto At = [&Grid](int I, int J) { return Grid.Point(I, J).Vector(); };
    for (int K = 0; K < NU; ++K) {
        Edges[0].push_back(At(K, 0));
        Edges[1].push_back(At(K, NV - 1));
    }
    for (int K = 0; K < NV; ++K) {
        Edges[2].push_back(At(0, K));
        Edges[3].push_back(At(NU - 1, K));
    }
    return Edges;
}

// Whether every point of Edge lies within Tolerance of one of the polylines Others (a seam with a
// neighbouring surface, sampled at steps of its own).
bool EdgeShared(const std::vector<TMVector>& Edge, const std::vector<std::vector<TMVector>>& Others, double Tolerance) {
    auto Near = [&](const TMVector& P) {
        for (const auto& O : Others)
            for (std::size_t K = 0; K + 1 < O.size(); ++K) {
                const TMVector D = VectorFromTo(O[K], O[K + 1]);
                const double Length2 = D.X * D.X + D.Y * D.Y + D.Z * D.Z;
                const TMVector E = VectorFromTo(O[K], P);
                const double T = Length2 > 0 ? std::clamp((E.X * D.X + E.Y * D.Y + E.Z * D.Z) / Length2, 0.0, 1.0) : 0;
                if (VectorDistance(P, VectorAddScaled(O[K], T, D)) <= Tolerance) return true;
            }
        return false;
    };
    return !Edge.empty() && std::all_of(Edge.begin(), Edge.end(), Near);
}

// Triangles that cover a lid across the ship once, turned as its outline Loop runs round it (Turn:
// anticlockwise seen from forward, in y and z). Cut off ear by ear, so that a part of the outline that
// runs back along itself, and the area it would wrap twice, make no facet. An outline that no ear can
// be cut from (crossing itself) is covered by a fan from its first point.
std::vector<std::array<TMVector, 3>> LidTriangles(std::vector<TMVector> Loop, bool Turn, double Tolerance) {
    std::vector<std::array<TMVector, 3>> Out;
    const double Sense = Turn ? 1 : -1;
    auto Cross = [Sense](const TMVector& A, const TMVector& B, const TMVector& C) {
        return Sense * ((B.Y - A.Y) * (C.Z - A.Z) - (B.Z - A.Z) * (C.Y - A.Y));
    };
    auto Add = [&](const TMVector& A, const TMVector& B, const TMVector& C) {
        if (VectorDistance(A, B) <= Tolerance || VectorDistance(B, C) <= Tolerance || VectorDistance(C, A) <= Tolerance)
            return;
        Out.push_back({A, B, C});
    };
    // Two outline lengths within rounding are no area.
    double Span = 0;
    for (const TMVector& Q : Loop) Span = std::max({Span, std::fabs(Q.Y - Loop[0].Y), std::fabs(Q.Z - Loop[0].Z)});
    const double Flat = 1e-12 * Span * Span;
    while (Loop.size() >= 3) {
        const std::size_t N = Loop.size();
        bool Cut = false;
        for (std::size_t I = 0; I < N && !Cut; ++I) {
            const TMVector &A = Loop[(I + N - 1) % N], &B = Loop[I], &C = Loop[(I + 1) % N];
            const double Area = Cross(A, B, C);
            if (Area < -Flat) continue;
            // An ear holds no other corner of the outline.
            bool Empty = true;
            if (Area > Flat)
                for (std::size_t K = 0; K < N && Empty; ++K) {
                    if (K == I || K == (I + 1) % N || K == (I + N - 1) % N) continue;
                    const TMVector& Q = Loop[K];
                    Empty = !(Cross(A, B, Q) >= -Flat && Cross(B, C, Q) >= -Flat && Cross(C, A, Q) >= -Flat);
                }
            if (!Empty) continue;
            if (Area > Flat) Add(A, B, C);
            Loop.erase(Loop.begin() + static_cast<std::ptrdiff_t>(I));
            Cut = true;
        }
        if (!Cut) {
            for (std::size_t K = 1; K + 1 < Loop.size(); ++K) Add(Loop[0], Loop[K], Loop[K + 1]);
            break;
        }
    }
    return Out;
}

void CloseFlatEnds(const TMesh& Grid, double Tolerance, TPolygonList& Facets, std::vector<TOpenEnd>& OpenEnds,
                   const std::vector<std::vector<TMVector>>& Neighbours = {}, double SeamTolerance = 0) {
    const int NU = Grid.NumU(), NV = Grid.NumV();
    if (NU < 2 || NV < 2) return;
    auto At = [&Grid](int I, int J) {
        const TRPoint& Q = Grid.Point(I, J);
        return TMVector{Q.X, Q.Y, Q.Z};
    };
    // The points of an edge and of the grid line next to it, inside the surface.
    auto Edge = [&](int Which, bool Inside) {
        std::vector<TMVector> P;
        const int Count = Which < 2 ? NU : NV;
        const int In = Inside ? 1 : 0;
        for (int K = 0; K < Count; ++K)
            P.push_back(Which == 0   ? At(K, In)
                        : Which == 1 ? At(K, NV - 1 - In)
                        : Which == 2 ? At(In, K)
                                     : At(NU - 1 - In, K));
        return P;
    };
    // An edge of a half hull is in the centre plane within a larger part of the hull's size than the
    // points of a lid, so that a keel row a fraction of a millimetre off it on a ship is still the
    // centre line: the half the mirror image leaves open is far below what the figures can feel.
    auto OnCentre = [Tolerance](const TMVector& P) { return std::fabs(P.Y) <= 10 * Tolerance; };
    auto Across = [](const TMVector& P) { return TMVector{P.X, 0, P.Z}; };
    auto Same = [Tolerance](const std::vector<TMVector>& A, const std::vector<TMVector>& B) {
        if (A.size() != B.size()) return false;
        for (std::size_t K = 0; K < A.size(); ++K)
            if (VectorDistance(A[K], B[K]) > Tolerance) return false;
        return true;
    };
    for (int Which = 0; Which < 4; ++Which) {
        const std::vector<TMVector> P = Edge(Which, false);
        double Reach = 0;
        for (const TMVector& Q : P) Reach = std::max(Reach, VectorDistance(Q, P.front()));
        if (!(Reach > Tolerance) || std::all_of(P.begin(), P.end(), OnCentre)) continue;
        // A surface closed on itself (a tube) has no edge there.
        const int Opposite = Which ^ 1;
        const std::vector<TMVector> O = Edge(Opposite, false);
        if (Same(P, O) || Same(P, std::vector<TMVector>(O.rbegin(), O.rend()))) continue;
        // Nor along a seam with another surface of the hull.
        if (EdgeShared(P, Neighbours, SeamTolerance)) continue;
        // From the edge into the surface: down more than along the ship is a sheer or a deck.
        const std::vector<TMVector> Next = Edge(Which, true);
        TMVector Inward{0, 0, 0};
        for (std::size_t K = 0; K < P.size(); ++K) Inward = VectorAdd(Inward, VectorFromTo(P[K], Next[K]));
        double Low = P.front().Z, Mean = 0, LowX = P.front().X;
        for (const TMVector& Q : P) {
            if (Q.Z < Low) LowX = Q.X;
            Low = std::min(Low, Q.Z);
            Mean += Q.X / static_cast<double>(P.size());
        }
        // The waterplane closes a sheer only while it lies below it.
        if (-Inward.Z > std::fabs(Inward.X)) {
            OpenEnds.push_back({false, LowX, Low, true});
            continue;
        }
        const TOpenEnd End{Inward.X > 0, Mean, Low};
        // The lid's outline: the edge, and back along the centre plane (the edge's foot there, which
        // ends in a line from the foot of its last point to that of its first). The lid is what the
        // outline winds round: nothing between the centre plane and a body that lies off it.
        std::vector<TMVector> Loop = P;
        Loop.push_back(Across(P.back()));
        Loop.push_back(Across(P.front()));
        TMVector Normal{0, 0, 0}, Centre{0, 0, 0};
        for (std::size_t K = 0; K < Loop.size(); ++K) {
            const TMVector& C = Loop[K];
            const TMVector& D = Loop[(K + 1) % Loop.size()];
            Normal.X += (C.Y - D.Y) * (C.Z + D.Z);
            Normal.Y += (C.Z - D.Z) * (C.X + D.X);
            Normal.Z += (C.X - D.X) * (C.Y + D.Y);
            Centre = {Centre.X + C.X, Centre.Y + C.Y, Centre.Z + C.Z};
        }
        const double Length = std::sqrt(Normal.X * Normal.X + Normal.Y * Normal.Y + Normal.Z * Normal.Z);
        // An edge that runs back along itself (a stem off the centre plane) encloses nothing: the
        // surface is closed there.
        if (!(Length > 1e-9 * Reach * Reach)) continue;
        // A lid across the ship only.
        // (A lid swept or bent in plan by more than the figures can feel is caught as not flat below.)
        if (std::fabs(Normal.Y) > 1e-3 * Length || std::fabs(Normal.X) <= 1e-6 * Length) {
            TOpenEnd Open = End;
            if (std::fabs(Normal.Y) >= std::fabs(Normal.X)) {
                Open.Along = true;
                Open.X = P.front().X;
                Open.ToX = P.front().X;
                for (const TMVector& Q : P) {
                    Open.X = std::min(Open.X, Q.X);
                    Open.ToX = std::max(Open.ToX, Q.X);
                    Open.Y = std::max(Open.Y, std::fabs(Q.Y));
                }
            } else if (std::any_of(P.begin(), P.end(), [Tolerance](const TMVector& Q) { return Q.Y > 10 * Tolerance; }) &&
                       std::any_of(P.begin(), P.end(), [Tolerance](const TMVector& Q) { return Q.Y < -10 * Tolerance; })) {
                // The end of a whole hull, across both sides: its own plane, without the lid's feet
                // on the centre plane (a half hull's end swept in plan is no lid that reaches it).
                TMVector Own{0, 0, 0}, Middle{0, 0, 0};
                for (std::size_t K = 0; K < P.size(); ++K) {
                    const TMVector& C = P[K];
                    const TMVector& D = P[(K + 1) % P.size()];
                    Own = {Own.X + (C.Y - D.Y) * (C.Z + D.Z), Own.Y + (C.Z - D.Z) * (C.X + D.X), Own.Z + (C.X - D.X) * (C.Y + D.Y)};
                    Middle = VectorAdd(Middle, VectorScale(C, 1.0 / static_cast<double>(P.size())));
                }
                const double Size = std::sqrt(Own.X * Own.X + Own.Y * Own.Y + Own.Z * Own.Z);
                Open.Leans = Size > 1e-9 * Reach * Reach && std::fabs(Own.Y) > 1e-3 * Size && std::all_of(P.begin(), P.end(), [&](const TMVector& Q) {
                    return std::fabs((Q.X - Middle.X) * Own.X + (Q.Y - Middle.Y) * Own.Y + (Q.Z - Middle.Z) * Own.Z) <= 100 * Tolerance * Size;
                });
            }
            OpenEnds.push_back(Open);
            continue;
        }
        const double N = static_cast<double>(Loop.size());
        Centre = {Centre.X / N, Centre.Y / N, Centre.Z / N};
        // Flat to a ten-thousandth of the hull's size: a transom exported or faired is rarely plane to
        // the last digit, and the lid through the edge's own points then moves the figures by far less
        // than they are given to.
        const bool Flat = std::all_of(Loop.begin(), Loop.end(), [&](const TMVector& Q) {
            return std::fabs((Q.X - Centre.X) * Normal.X + (Q.Y - Centre.Y) * Normal.Y + (Q.Z - Centre.Z) * Normal.Z) <=
                   100 * Tolerance * Length;
        });
        if (!Flat) {
            OpenEnds.push_back(End);
            continue;
        }
        for (const auto& [A, B, C] : LidTriangles(Loop, Normal.X > 0, Tolerance)) {
            const double XYZ[9] = {A.X, A.Y, A.Z, B.X, B.Y, B.Z, C.X, C.Y, C.Z};
            Facets.AddFresh(3, XYZ);
        }
    }
}

std::unique_ptr<TPolygonList> BSplineFacetsWithin(TBSplineSurface& S, double Tolerance) {
    return BSplineFacetGrid(S, Tolerance)->CreatePolygons();
}

// What the section list of the hydrostatic windows and that of the volumes report do differently.
struct TCutRules {
    // Kept clear of each end of the mesh, so the end stations cut the body rather than touch it.
    double EndClearance;
    // The mesh is a half hull when its least y is within this of 0 (0: exactly 0).
    double HalfHullLimit;
    bool PlanarArea;
};
constexpr TCutRules SectionsOfRules{0.001, 0.05, false};
constexpr TCutRules CreateRules{0, 0, true};

// Cuts one mesh at many stations through an index of its facets along x, built once, so a hull of
// many facets is not scanned per station.
class TStationCutter {
public:
    explicit TStationCutter(const TPolygonList& Mesh) : FIndex(Mesh, XAxisVector) {}
    // The closed sections at X, one per body; nullptr where the mesh has none.
    std::unique_ptr<TPolylineList> SectionsAt(double X) const { return PolygonSectionsAtX(FIndex, X); }

private:
    TFacetCutIndex FIndex;
};

// One station of a sliced mesh: the sections of its bodies and their area together.
struct TStation {
    double X = 0;
    std::unique_ptr<TPolylineList> Parts;
    double Area = 0;
};

double AreaFor(TPolyline& Section, const TCutRules& Rules) {
    return Rules.PlanarArea ? PlanarSectionArea(Section).Area : SectionArea(Section);
}

// The station at X, or an empty one where the mesh has no section.
TStation StationAt(const TStationCutter& Cutter, double X, const TCutRules& Rules) {
    TStation S;
    S.X = X;
    S.Parts = Cutter.SectionsAt(X);
    if (S.Parts)
        for (int I = 0; I < S.Parts->Count(); ++I) S.Area += AreaFor(*S.Parts->Items(I), Rules);
    return S;
}

// Refines the triple of stations starting at A (see SliceMesh) and returns how many stations it
// inserted.
int RefineTriple(int A, const TStationCutter& Cutter, std::vector<TStation>& List, double MinInterval,
                 const TCutRules& Rules) {
    if (A + 2 >= static_cast<int>(List.size())) return 0;
    const auto At = [&List](int I) -> TStation& { return List[static_cast<std::size_t>(I)]; };
    const double Xa = At(A).X, Xm = At(A + 1).X, Xb = At(A + 2).X;
    if ((Xb - Xa) / 5 < MinInterval) return 0;
    const double Aa = At(A).Area, Am = At(A + 1).Area, Ab = At(A + 2).Area;
    TStation P1 = StationAt(Cutter, (Xa + Xm) / 2, Rules);
    TStation P2 = StationAt(Cutter, (Xm + Xb) / 2, Rules);
    // Without both midpoints there is nothing to judge the parabola by.
    if (!P1.Parts || !P2.Parts) return 0;
    const double G1 = P1.Area, G2 = P2.Area;
    // The parabola through (-1, Aa), (0, Am), (1, Ab) at -1/2 and 1/2.
    const double C1 = (Ab - Aa) / 2, C2 = Ab - Am - C1;
    const double E1 = Am + C2 / 4 - C1 / 2, E2 = Am + C2 / 4 + C1 / 2;
    // A zero midpoint area gives an infinite or undefined departure, which is not within.
    if (std::fabs(E1 - G1) / G1 <= 0.001 || std::fabs(E2 - G2) / G2 <= 0.001) return 0;
    List.insert(List.begin() + A + 2, std::move(P2));
    List.insert(List.begin() + A + 1, std::move(P1));
    // Now a, P1, former a+1, P2, former a+2: both halves in turn.
    const int First = RefineTriple(A, Cutter, List, MinInterval, Rules);
    const int Second = RefineTriple(A + 2 + First, Cutter, List, MinInterval, Rules);
    return 2 + First + Second;
}

void SliceMesh(const TPolygonList& Mesh, TPolylineList& Out, const TCutRules& Rules) {
    const THourGlassCursor HourGlass;
    if (Mesh.Count() == 0) return;
    TMBox Box = Mesh.Extents();
    Box.Min.X += Rules.EndClearance;
    Box.Max.X -= Rules.EndClearance;
    const bool HalfHull =
        Rules.HalfHullLimit > 0 ? std::fabs(Box.Min.Y) < Rules.HalfHullLimit : Box.Min.Y == 0;
    // The station count follows the whole hull's breadth.
    if (HalfHull) Box.Min.Y = -Box.Max.Y;
    const double MinInterval = (Box.Max.X - Box.Min.X) / 200;
    const TStationCutter Cutter(Mesh);
    // The stations of a multihull follow the breadth of one hull, not the span of them all.
    if (const auto Middle = Cutter.SectionsAt((Box.Min.X + Box.Max.X) / 2); Middle && Middle->Count() > 1) {
        double Widest = 0;
        for (int I = 0; I < Middle->Count(); ++I) {
            const TMBox Part = Middle->Items(I)->Extents();
            Widest = std::max(Widest, Part.Max.Y - Part.Min.Y);
        }
        Box.Min.Y = Box.Max.Y - Widest;
    }
    const int N = CalculationStationCount(Box);
    const double Spacing = (Box.Max.X - Box.Min.X - 2 * DefaultTolerance) / N;
    std::vector<TStation> Stations;
    for (int F = 0; F <= N; ++F) {
        TStation S = StationAt(Cutter, Box.Min.X + DefaultTolerance + F * Spacing, Rules);
        if (S.Parts) Stations.push_back(std::move(S));
    }
    for (int F = 0; F < static_cast<int>(Stations.size()) - 2;)
        F += 2 + RefineTriple(F, Cutter, Stations, MinInterval, Rules);
    // Every body's section at a station; the hydrostatics add the parts of one station.
    for (TStation& S : Stations)
        while (S.Parts->Count() > 0) Out.Add(S.Parts->Remove(S.Parts->First()));
}

// How far from the centre plane a point of a half section may lie and still be on it: a small part of
// the list's size, so that the test does not change with the model's scale or unit.
double CentrePlaneTolerance(const TMBox& Box) { return 1e-6 * VectorDistance(Box.Min, Box.Max); }

// The points of a half section that describe the body: a run of points on the centre plane at either
// end (an offset table's zero half-breadths above or below the body at this station) is only a line
// on the centre plane, and only the point next to the body stays of it. A half section lying wholly
// on the centre plane (a stem) is kept as it is.
std::vector<const TRPoint*> HalfSectionPoints(const TPolyline& Half, double Tolerance) {
    std::vector<const TRPoint*> Points;
    for (int K = 0; K < Half.Count(); ++K) Points.push_back(Half.Point(K));
    auto OnCentre = [Tolerance](const TRPoint* P) { return std::fabs(P->Y) <= Tolerance; };
    std::size_t First = 0, Last = Points.size();
    while (First < Points.size() && OnCentre(Points[First])) ++First;
    if (First == Points.size()) return Points;
    while (Last > First && OnCentre(Points[Last - 1])) --Last;
    First = First > 0 ? First - 1 : 0;
    Last = Last < Points.size() ? Last + 1 : Last;
    return {Points.begin() + static_cast<std::ptrdiff_t>(First), Points.begin() + static_cast<std::ptrdiff_t>(Last)};
}

// Copies of the list's polylines, each completed by its mirror image in y = 0 when Mirror.
void SectionsFromList(const TPolylineList& List, TPolylineList& Out, bool Mirror) {
    if (!Mirror) {
        Out.AddCopies(List);
        return;
    }
    const double Tolerance = CentrePlaneTolerance(List.Extents());
    for (int I = 0; I < List.Count(); ++I) {
        // Only points that are on the centre plane to rounding are dropped: the fine end of a hull
        // has true half-breadths far below the tolerance of the half-hull test.
        const TPolyline& Drawn = *List.Items(I);
        // A closed outline off the centre plane (a pod, a sponson beside the hull) and its mirror
        // image are two bodies: joined into one outline, the two segments across between them would
        // be wetted.
        bool Apart = Drawn.Count() >= 3 && Drawn.IsClosed();
        for (int K = 0; K < Drawn.Count() && Apart; ++K) Apart = std::fabs(Drawn.Point(K)->Y) > Tolerance;
        if (Apart) {
            auto Mirror = std::make_unique<TPolyline>();
            for (int K = Drawn.Count(); K-- > 0;) Mirror->AddPoint(Drawn.Point(K)->X, -Drawn.Point(K)->Y, Drawn.Point(K)->Z);
            Mirror->SetClosed(true);
            Out.Add(std::move(Mirror));
            Out.Add(Drawn.Clone());
            continue;
        }
        const std::vector<const TRPoint*> Half = HalfSectionPoints(Drawn, Tolerance * 1e-6);
        if (Half.empty()) continue;
        auto Full = std::make_unique<TPolyline>();
        // The mirror image runs back to the first point, which is not repeated where it lies on the
        // centre plane (a keel point); an offset table's first half-breadth has its own mirror point.
        const std::size_t Last = std::fabs(Half.front()->Y) <= Tolerance ? 1 : 0;
        for (std::size_t K = Half.size(); K-- > Last;) Full->AddPoint(Half[K]->X, -Half[K]->Y, Half[K]->Z);
        for (const TRPoint* P : Half) Full->AddPointCopy(P);
        Full->SetClosed(true);
        Out.Add(std::move(Full));
    }
}

bool AnyClosed(const TPolylineList& List);

// Half sections lie on one side of the centre plane, starboard or port. A list that reaches the centre
// plane is one; so is a list of open polylines that stay off it (an offset table: half-breadths
// only), while closed sections off the centre plane are a whole hull that lies to one side.
bool IsHalfSectionList(const TPolylineList& List) {
    const TMBox Box = List.Extents();
    const double Tolerance = CentrePlaneTolerance(Box);
    const bool Starboard = Box.Min.Y >= -Tolerance && Box.Max.Y > Tolerance;
    const bool Port = Box.Max.Y <= Tolerance && Box.Min.Y < -Tolerance;
    if (!Starboard && !Port) return false;
    const bool ReachesCentre = Starboard ? Box.Min.Y <= Tolerance : Box.Max.Y >= -Tolerance;
    return ReachesCentre || !AnyClosed(List);
}

bool AnyClosed(const TPolylineList& List) {
    for (int I = 0; I < List.Count(); ++I)
        if (List.Items(I)->IsClosed()) return true;
    return false;
}

}  // namespace

int CalculationStationCount(const TMBox& Box) {
    const double A = std::max(Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z);
    // Without breadth and depth there is no body to cut; and no hull is slender enough to need
    // more than MaxCalculationIntervals (a length of 140 breadths), which keeps a stray long, thin
    // mesh from asking for millions of sections.
    if (!(A > 0)) return 2;
    const double R = std::min((Box.Max.X - Box.Min.X) / A, 150.0);
    const int K = TruncSingle((R + R * R / 2 + 3.5) / 2);
    // A hull shorter than about 0.41 of its breadth would get no interval at all.
    return std::clamp(2 * K - 2, 2, MaxCalculationIntervals);
}

double SectionArea(TPolyline& Section) {
    const auto It = Section.Iterator();
    TSectionProperties R;
    SectionAreaProperties(*It, R);
    return R.Area;
}

TPlanarArea PlanarSectionArea(const TPolyline& Section) {
    TPlanarArea R;
    const int N = Section.Count();
    if (N < 3 || !Section.IsClosed()) return R;
    const TMVector P0 = Section.Point(0)->Vector();
    double Sum = 0;
    TMVector Moment{0, 0, 0};
    // The closing point repeats the first and is left out.
    for (int I = 1; I + 1 <= N - 2; ++I) {
        const TMVector Pi = Section.Point(I)->Vector(), Pj = Section.Point(I + 1)->Vector();
        const double A = VectorDistance(P0, Pi), B = VectorDistance(Pi, Pj), C = VectorDistance(Pj, P0);
        const double S = (A + B + C) / 2;
        // Rounding can take a flat triangle's product just below 0.
        const double Heron = std::sqrt(std::max(0.0, S * (S - A) * (S - B) * (S - C)));
        const double Turn = (Pj.Y - P0.Y) * (Pi.Z - P0.Z) - (Pj.Z - P0.Z) * (Pi.Y - P0.Y);
        const double Signed = Turn > 0 ? Heron : Turn < 0 ? -Heron : 0;
        Sum += Signed;
        Moment = VectorAdd(Moment, VectorScale(VectorAdd(VectorAdd(P0, Pi), Pj), Signed / 3));
    }
    R.Area = std::fabs(Sum);
    if (Sum != 0) R.Centroid = VectorScale(Moment, 1 / Sum);
    return R;
}

std::unique_ptr<TPolylineList> CalculationSectionsOfMesh(const TPolygonList& Mesh) {
    auto Out = std::make_unique<TPolylineList>();
    SliceMesh(Mesh, *Out, SectionsOfRules);
    return Out;
}

std::unique_ptr<TCalculationSections> CalculationSectionsFromMesh(const TPolygonList& Mesh) {
    auto Out = std::make_unique<TCalculationSections>();
    SliceMesh(Mesh, *Out, CreateRules);
    return Out;
}

std::string OpenEndRefusal(const TOpenEnd& End, bool BelowWaterline) {
    if (End.Sheer) return "the hull is not closed: its sheer at x " + Format("%.3f", {End.X}) + " is under water";
    if (End.Along)
        return "the hull is not closed: its edge from x " + Format("%.3f", {End.X}) + " to x " + Format("%.3f", {End.ToX}) +
               " lies up to " + Format("%.3f", {End.Y}) + " off the centre plane and is open" +
               (BelowWaterline ? " below the waterline" : "");
    return std::string("the hull is not closed: its ") + (End.Aft ? "aft" : "fore") + " end at x " +
           Format("%.3f", {End.X}) + " is open " + (BelowWaterline ? "below the waterline " : "") +
           (End.Leans ? "and lies in a plane that leans sideways" : "and does not lie in one plane");
}

void RefuseOpenEndsBelow(const std::string& Name, const std::vector<TOpenEnd>& Ends, double Draught, double Tolerance,
                         bool Sheers) {
    for (const TOpenEnd& End : Ends)
        if ((Sheers || !End.Sheer) && End.LowZ < (End.Sheer ? std::min(Draught, End.TopZ) : Draught) - Tolerance) throw EError(Name + ": " + OpenEndRefusal(End, true));
}

double HighestDraughtBelowOpenEnds(const std::vector<TOpenEnd>& Ends, double Tolerance, bool Sheers) {
    double Highest = std::numeric_limits<double>::infinity();
    for (const TOpenEnd& End : Ends) {
        if (!Sheers && End.Sheer) continue;
        // A sheer no lower than the top is closed by the water above it at any draught.
        if (End.Sheer && !(End.LowZ < End.TopZ - Tolerance)) continue;
        // Half the tolerance above its lowest point: no rounding of the test takes it under.
        Highest = std::min(Highest, End.LowZ + Tolerance / 2);
    }
    return Highest;
}

std::unique_ptr<TPolylineList> CalculationSectionsOf(const THullObject& Hull, std::vector<TOpenEnd>* OpenEnds) {
    if (OpenEnds) OpenEnds->clear();
    if (auto L = std::get_if<const TPolylineList*>(&Hull); L && *L) {
        auto Out = std::make_unique<TPolylineList>();
        SectionsFromList(**L, *Out, IsHalfSectionList(**L));
        return Out;
    }
    if (auto M = std::get_if<const TPolygonList*>(&Hull); M && *M) return CalculationSectionsOfMesh(**M);
    const std::unique_ptr<TPolygonList> Facets = HullSurfaceFacets(Hull, OpenEnds);
    if (!Facets) return nullptr;
    return CalculationSectionsOfMesh(*Facets);
}

std::unique_ptr<TPolygonList> SurfaceFacetsWithin(TSurface& Surface, double Tolerance) {
    if (typeid(Surface) == typeid(TMesh)) return Surface.CreatePolygons();
    // The parameter range of a B-spline comes from its knots.
    auto* Spline = dynamic_cast<TBSplineSurface*>(&Surface);
    if (Spline) Spline->UpdateKnots();
    try {
        if (Spline && Spline->NumU() >= Spline->OrderU() && Spline->NumV() >= Spline->OrderV() &&
            Spline->OrderU() >= 1 && Spline->OrderV() >= 1 && Spline->KnotType != ktPeriodic)
            return BSplineFacetsWithin(*Spline, Tolerance);
        return Surface.CreatePolygonsSized(StepsWithin(Surface, true, Tolerance), StepsWithin(Surface, false, Tolerance));
    } catch (const EGeometryError&) {
        // A surface without a parameter range of its own (periodic knots) is sampled as it says.
        return Surface.CreatePolygonsFor(8, 1);
    }
}

namespace {

// The surface as a B-spline surface faceted on a grid of its own, or nullptr.
TBSplineSurface* GriddedSpline(TSurface* S) {
    auto* Spline = dynamic_cast<TBSplineSurface*>(S);
    if (Spline == nullptr || typeid(*S) != typeid(TBSplineSurface)) return nullptr;
    Spline->UpdateKnots();
    if (Spline->NumU() >= Spline->OrderU() && Spline->NumV() >= Spline->OrderV() && Spline->OrderU() >= 1 &&
        Spline->OrderV() >= 1 && Spline->KnotType != ktPeriodic)
        return Spline;
    return nullptr;
}

// The ends with the top of the hull the facets make given to its sheers.
std::vector<TOpenEnd> WithHullTop(std::vector<TOpenEnd> Ends, const TPolygonList& Facets) {
    const double Top = Facets.Extents().Max.Z;
    for (TOpenEnd& End : Ends)
        if (End.Sheer) End.TopZ = Top;
    return Ends;
}

}  // namespace

std::unique_ptr<TPolygonList> HullSurfaceFacets(const THullObject& Hull, std::vector<TOpenEnd>* OpenEnds,
                                                std::vector<TFacetDeviation>* Deviations) {
    std::vector<TOpenEnd> Ends;
    if (Deviations) Deviations->clear();
    // A surface faceted by its own steps is taken to lie the whole tolerance off everywhere.
    auto Everywhere = [Deviations](const TSurface& S, double Tolerance) {
        if (!Deviations) return;
        const TMBox Box = S.GetExtents();
        TFacetDeviation D;
        D.Low = Box.Min.Z;
        D.High = Box.Max.Z;
        D.Off = Tolerance;
        D.Area = 1;
        Deviations->push_back(D);
    };
    // Faceted to the hull's own size: a fixed count per control point, or points rounded to a fixed
    // grid, would make its hydrostatics depend on the net and on the model's scale.
    if (auto S = std::get_if<TSurface*>(&Hull); S && *S) {
        const double Size = BoxDiagonal((*S)->GetExtents());
        // A single B-spline surface is the whole hull: its flat open ends are closed.
        if (TBSplineSurface* Spline = GriddedSpline(*S)) {
            const std::unique_ptr<TMesh> Grid = BSplineFacetGrid(*Spline, HullFacetTolerance * Size, Deviations);
            auto Facets = Grid->CreatePolygons();
            CloseFlatEnds(*Grid, 1e-6 * Size, *Facets, Ends);
            if (OpenEnds) *OpenEnds = WithHullTop(std::move(Ends), *Facets);
            return Facets;
        }
        Everywhere(**S, HullFacetTolerance * Size);
        return SurfaceFacetsWithin(**S, HullFacetTolerance * Size);
    }
    if (auto Ss = std::get_if<TSurfaces*>(&Hull); Ss && *Ss) {
        const double Size = BoxDiagonal((*Ss)->GetExtents());
        const double Tolerance = HullFacetTolerance * Size;
        auto Facets = std::make_unique<TPolygonList>();
        // A hull of B-spline surfaces only: the open ends that no other surface meets are closed as
        // a single surface's are. With surfaces of other kinds in it, nothing says where the seams are.
        std::vector<std::unique_ptr<TMesh>> Grids;
        bool AllSplines = true;
        for (int I = 0; I < (*Ss)->Count(); ++I)
            if (TSurface* Item = (*Ss)->Surface(I)) {
                if (TBSplineSurface* Spline = GriddedSpline(Item)) {
                    Grids.push_back(BSplineFacetGrid(*Spline, Tolerance, Deviations));
                    Facets->TakeFrom(*Grids.back()->CreatePolygons());
                } else {
                    AllSplines = false;
                    Everywhere(*Item, Tolerance);
                    Facets->TakeFrom(*SurfaceFacetsWithin(*Item, Tolerance));
                }
            }
        if (AllSplines && !Grids.empty()) {
            std::vector<std::vector<std::vector<TMVector>>> Edges;
            for (const auto& Grid : Grids) Edges.push_back(GridEdges(*Grid));
            for (std::size_t K = 0; K < Grids.size(); ++K) {
                std::vector<std::vector<TMVector>> Others;
                for (std::size_t J = 0; J < Grids.size(); ++J)
                    if (J != K) Others.insert(Others.end(), Edges[J].begin(), Edges[J].end());
                // A seam is sampled on both sides within the facets' chord error.
                CloseFlatEnds(*Grids[K], 1e-6 * Size, *Facets, Ends, Others, 1e-4 * Size);
            }
        }
        if (OpenEnds) *OpenEnds = WithHullTop(std::move(Ends), *Facets);
        return Facets;
    }
    return nullptr;
}

std::unique_ptr<TCalculationSections> CreateCalculationSections(const THullObject& Hull) {
    if (auto L = std::get_if<const TPolylineList*>(&Hull); L && *L) {
        auto Out = std::make_unique<TCalculationSections>();
        SectionsFromList(**L, *Out, IsHalfSectionList(**L) && !AnyClosed(**L));
        Out->SortByStation();
        return Out;
    }
    std::unique_ptr<TPolygonList> Facets;
    if (auto S = std::get_if<TSurface*>(&Hull); S && *S) {
        if (dynamic_cast<TBSplineSurface*>(*S))
            Facets = HullSurfaceFacets(Hull);
        else if (dynamic_cast<TMesh*>(*S))
            Facets = (*S)->CreatePolygons();
    } else if (auto Ss = std::get_if<TSurfaces*>(&Hull); Ss && *Ss) {
        if (dynamic_cast<TBSplineSurfaceList*>(*Ss)) Facets = HullSurfaceFacets(Hull);
    } else if (auto M = std::get_if<const TPolygonList*>(&Hull); M && *M) {
        return CalculationSectionsFromMesh(**M);
    }
    if (!Facets) return nullptr;
    return CalculationSectionsFromMesh(*Facets);
}

}  // namespace sarnova
