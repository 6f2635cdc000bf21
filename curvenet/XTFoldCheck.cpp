#include "curvenet/XTFoldCheck.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include "curvenet/XTEdges.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTPatchComplex.h"
#include "curvenet/XTPatchFace.h"
#include "curvenet/XTSubDivisionPatch.h"
#include "foundation/Errors.h"
#include "foundation/Geom.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/Surface.h"

namespace sarnova {

namespace {

// VectorLength inline: the fold check takes the length of every normal it samples.
inline double Norm(const TMVector& V) { return std::sqrt(VectorDot(V, V)); }

// Intervals of the grid along each parameter. Five samples a side let a fold in a band a tenth of
// the patch wide, or one along a side whose cross derivative turns through its tangent, slip
// between them.
constexpr int Steps = 8;
constexpr int Side = Steps + 1;
// Where the grid's samples lie along each parameter of the unit square.
double Sample(int K) { return 0.02 + 0.96 * K / Steps; }
// The samples of an N-sided patch's sector: the grid's, and one more a twentieth in from each end.
// A sector bends to its outline sides' cross derivatives within a thin band, which can turn over
// between the grid's last two samples while a row of the sector's facets averages it away.
constexpr int SectorSide = Side + 2;
double SectorSample(int K) {
    if (K == 1) return 0.05;
    if (K == SectorSide - 2) return 0.95;
    return Sample(K == 0 ? 0 : K == SectorSide - 1 ? Side - 1 : K - 1);
}
// Where the sector's facets hold the rest, the samples of the bands along its outline sides (B = 0
// along its own side, A = 1 along the next): the sector's samples across each band, and its next
// one inwards, where the band meets what the facets see.
constexpr int BandWidth = 3;
double BandFromStart(int K) { return SectorSample(K); }
double BandFromEnd(int K) { return SectorSample(SectorSide - BandWidth + K); }

// The first fold on a grid of Rows x Columns samples: a pair of neighbouring normals more than 90
// degrees apart, or a normal turned against the grid's mean one (a patch turned over as a whole
// between samples), or against Up where given (a strip of samples too narrow for its mean to stand
// for the patch); Normal(A, B) gives the normal at grid sample (A, B), taken at RowAt(A) and
// ColumnAt(B), and Point the place.
// With Kink above 0 (the cosine of an angle under 90 degrees), neighbouring normals turned further
// apart than that count too: a bend that sharp between two samples is a ridge, not a fair surface.
template <int Rows, double (*RowAt)(int), int Columns, double (*ColumnAt)(int), typename FNormal, typename FPoint>
bool FirstFold(const FNormal& Normal, const FPoint& Point,
               TMVector& Where, const TMVector* Up = nullptr, double Kink = 0) {
    std::array<TMVector, Rows * Columns> N;
    TMVector Mean{0, 0, 0};
    for (int A = 0; A < Rows; ++A)
        for (int B = 0; B < Columns; ++B) {
            TMVector& Here = N[std::size_t(A * Columns + B)];
            Here = Normal(RowAt(A), ColumnAt(B));
            const double L = Norm(Here);
            if (L > 0) Here = VectorScale(Here, 1 / L);
            Mean = VectorAdd(Mean, Here);
        }
    if (Up != nullptr) Mean = *Up;
    for (int A = 0; A < Rows; ++A)
        for (int B = 0; B < Columns; ++B) {
            const TMVector& Here = N[std::size_t(A * Columns + B)];
            // Neighbours one and two steps apart: a turn spread over two steps is as much a fold. A sample
            // with no normal (where a sector's derivatives vanish at a corner) tells nothing of a turn.
            bool Turned = VectorDot(Here, Mean) < 0;
            const auto TurnedFrom = [&](const TMVector& There, double Apart) {
                return Norm(Here) > 0 && Norm(There) > 0 && VectorDot(Here, There) < Apart;
            };
            for (int D = 1; D <= 2 && !Turned; ++D) {
                const double Apart = D == 1 ? Kink : 0;
                Turned = (A + D < Rows && TurnedFrom(N[std::size_t((A + D) * Columns + B)], Apart)) ||
                         (B + D < Columns && TurnedFrom(N[std::size_t(A * Columns + B + D)], Apart));
            }
            if (Turned) {
                Where = Point(RowAt(A), ColumnAt(B));
                return true;
            }
        }
    return false;
}

// The rim of an N-sided patch's sector: its four sides themselves and the row a twentieth in from
// each, at a twentieth's steps along. Where two sides' cross derivatives meet at a corner, or a
// sector meets its neighbour along a seam inside the face, it can turn over within the first
// hundredth, which neither the grid kept 2 % inside nor the facets' averages see.
constexpr int RimSide = 21;
double RimAlong(int K) { return double(K) / (RimSide - 1); }
constexpr int RimDepth = 2;
double RimFromStart(int K) { return RimAlong(K); }
double RimFromEnd(int K) { return RimAlong(RimSide - RimDepth + K); }

// An N-sided patch's sector whose normals turn more than 60 degrees between neighbouring samples
// (an eighth of the sector apart, a twentieth along its rim) stands up in a ridge where its outline
// sides' cross derivatives meet: on a fair face they turn a few degrees there.
const double SectorKink = 0.5;

// The normal of a map of the unit square by differences kept inside it; none where the two
// differences run together (a side collapsed to a point).
template <typename FAt>
TMVector InsideDifferenceNormal(const FAt& At, double U, double V) {
    constexpr double H = 1e-5;
    const double U0 = std::max(0.0, U - H), U1 = std::min(1.0, U + H), V0 = std::max(0.0, V - H), V1 = std::min(1.0, V + H);
    const TMVector A = VectorFromTo(At(U0, V), At(U1, V)), B = VectorFromTo(At(U, V0), At(U, V1));
    const TMVector N = VectorCross(A, B);
    if (!(Norm(N) > 1e-6 * Norm(A) * Norm(B))) return {0, 0, 0};
    return N;
}

// A fold on the rim of the map At of the unit square: neighbours on the rim turned more than 90
// degrees apart, or a rim normal turned against the map's own mean normal. Not against the mean of the
// rim's strip alone: where the patch stands steep by a corner (a normal 80 or 90 degrees from the
// rest, a fair if sharp bend), the strip's mean leans that way too and a normal beside it can fall
// a hair past 90 degrees from it, though nothing turns over.
template <typename FAt>
bool RimFold(const FAt& At, TMVector& Where, double Kink) {
    const auto Normal = [&At](double A, double B) { return InsideDifferenceNormal(At, A, B); };
    // The map's mean normal from a 5 x 5 grid inside it.
    TMVector Up{0, 0, 0};
    for (int A = 0; A < 5; ++A)
        for (int B = 0; B < 5; ++B) {
            const TMVector N = Normal(0.1 + 0.2 * A, 0.1 + 0.2 * B);
            const double L = Norm(N);
            if (L > 0) Up = VectorAdd(Up, VectorScale(N, 1 / L));
        }
    const TMVector* Against = VectorLength(Up) > 0 ? &Up : nullptr;
    return FirstFold<RimDepth, RimFromStart, RimSide, RimAlong>(Normal, At, Where, Against, Kink) ||
           FirstFold<RimDepth, RimFromEnd, RimSide, RimAlong>(Normal, At, Where, Against, Kink) ||
           FirstFold<RimSide, RimAlong, RimDepth, RimFromStart>(Normal, At, Where, Against, Kink) ||
           FirstFold<RimSide, RimAlong, RimDepth, RimFromEnd>(Normal, At, Where, Against, Kink);
}

// The normal of a map of the unit square by forward differences (the grid keeps clear of the far
// sides).
template <typename FAt>
TMVector DifferenceNormal(const FAt& At, double U, double V) {
    constexpr double H = 1e-6;
    const TMVector Here = At(U, V);
    return VectorCross(VectorFromTo(Here, At(U + H, V)), VectorFromTo(Here, At(U, V + H)));
}

// The first fold among the triangles of an N-sided patch's sector grids (m x m cells a sector, two
// triangles a cell as the patch's facets have them, each sector's last cell first): two triangles of a
// cell, or of cells in a row or a column up to a quarter of the sector apart, turned more than 90
// degrees from each other, or one turned against the sector's mean normal. A fold between the coarse
// samples below, or a pleat inside a cell, is found with no evaluation of the patch. Grids holds the
// sectors' grid points as TFootprintNPatch::SampleSectorGrids gives them.
// The two triangles' normals of every cell of one sector's m x m grid, coordinate by coordinate:
// triangle T of cell (i, j) at (2 i + T) m + j, Raw the cross product of its two sides as FacetFold
// takes it, Unit that scaled to length 1 (where it has a length).
struct TCellNormals {
    int m = 0;
    std::vector<double> X, Y, Z, UX, UY, UZ;
    std::size_t At(int I, int J, int T) const { return std::size_t((2 * I + T) * m + J); }
    TMVector Raw(std::size_t K) const { return {X[K], Y[K], Z[K]}; }
    TMVector Unit(std::size_t K) const { return {UX[K], UY[K], UZ[K]}; }
    void Resize(int Density) {
        m = Density;
        for (std::vector<double>* V : {&X, &Y, &Z, &UX, &UY, &UZ}) V->resize(std::size_t(2 * m * m));
    }
};

// The normals of the sector whose grid point (i, j) is Sector[i + j Side] into N. Each the same bits
// as the other form below, whichever runs.
void CellNormals(const TMVector* Sector, std::size_t Side, TCellNormals& N) {
    const int m = N.m;
    for (int I = 0; I < m; ++I)
        for (int J = 0; J < m; ++J)
            for (int T = 0; T < 2; ++T) {
                const TMVector* P = &Sector[std::size_t(I) + std::size_t(J) * Side];
                const TMVector& A = T == 1 ? P[0] : P[Side];
                const TMVector& B = P[1];
                const TMVector& C = T == 1 ? P[Side] : P[Side + 1];
                const TMVector Normal = VectorCross(VectorFromTo(A, C), VectorFromTo(A, B));
                const double L = Norm(Normal);
                const TMVector Unit = L > 0 ? VectorScale(Normal, 1 / L) : Normal;
                const std::size_t K = N.At(I, J, T);
                N.X[K] = Normal.X, N.Y[K] = Normal.Y, N.Z[K] = Normal.Z;
                N.UX[K] = Unit.X, N.UY[K] = Unit.Y, N.UZ[K] = Unit.Z;
            }
}

// Whether every unit normal of N lies within 45 degrees of Mean, whose length is MeanLength.
bool WithinMean(const TCellNormals& N, const TMVector& Mean, double MeanLength) {
    const double Least = std::numbers::sqrt2 / 2 * MeanLength;
    for (std::size_t K = 0; K < N.UX.size(); ++K)
        if (!(VectorDot(N.Unit(K), Mean) >= Least)) return false;
    return true;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define SARNOVA_WIDE_FACETS 1
typedef double TFacetLanes __attribute__((vector_size(32)));

// One coordinate of four points Stride apart from P, a lane each.
[[gnu::target("avx2,no-fma")]] inline TFacetLanes FacetLanes(const TMVector* P, std::size_t Stride, double TMVector::*Axis) {
    return TFacetLanes{P[0].*Axis, P[Stride].*Axis, P[2 * Stride].*Axis, P[3 * Stride].*Axis};
}

[[gnu::target("avx2,no-fma")]] inline void StoreLanes(double* To, const TFacetLanes& V) { __builtin_memcpy(To, &V, sizeof V); }

// CellNormals four cells of a row at a time, each lane taking the same steps on one cell, none fused.
[[gnu::target("avx2,no-fma")]] void WideCellNormals(const TMVector* Sector, std::size_t Side, TCellNormals& N) {
    const int m = N.m;
    if (m % 4 != 0) return CellNormals(Sector, Side, N);
    for (int I = 0; I < m; ++I)
        for (int J = 0; J < m; J += 4) {
            // Point (i + Di, j + Dj + lane) of the four cells at P + Di + Dj Side, one coordinate a vector.
            const TMVector* P = &Sector[std::size_t(I) + std::size_t(J) * Side];
            const TFacetLanes X00 = FacetLanes(P, Side, &TMVector::X), Y00 = FacetLanes(P, Side, &TMVector::Y),
                              Z00 = FacetLanes(P, Side, &TMVector::Z);
            const TFacetLanes X10 = FacetLanes(P + 1, Side, &TMVector::X), Y10 = FacetLanes(P + 1, Side, &TMVector::Y),
                              Z10 = FacetLanes(P + 1, Side, &TMVector::Z);
            const TFacetLanes X01 = FacetLanes(P + Side, Side, &TMVector::X), Y01 = FacetLanes(P + Side, Side, &TMVector::Y),
                              Z01 = FacetLanes(P + Side, Side, &TMVector::Z);
            const TFacetLanes X11 = FacetLanes(P + Side + 1, Side, &TMVector::X), Y11 = FacetLanes(P + Side + 1, Side, &TMVector::Y),
                              Z11 = FacetLanes(P + Side + 1, Side, &TMVector::Z);
            for (int T = 0; T < 2; ++T) {
                // A, B and C as CellNormals takes them.
                const TFacetLanes AX = T == 1 ? X00 : X01, AY = T == 1 ? Y00 : Y01, AZ = T == 1 ? Z00 : Z01;
                const TFacetLanes CX = T == 1 ? X01 : X11, CY = T == 1 ? Y01 : Y11, CZ = T == 1 ? Z01 : Z11;
                const TFacetLanes ACX = CX - AX, ACY = CY - AY, ACZ = CZ - AZ;
                const TFacetLanes ABX = X10 - AX, ABY = Y10 - AY, ABZ = Z10 - AZ;
                const TFacetLanes NX = ACZ * ABY - ACY * ABZ, NY = ACX * ABZ - ACZ * ABX, NZ = ACY * ABX - ACX * ABY;
                const TFacetLanes L = __builtin_ia32_sqrtpd256(NX * NX + NY * NY + NZ * NZ);
                const auto Long = L > 0;
                const TFacetLanes S = 1 / L;
                const std::size_t K = N.At(I, J, T);
                StoreLanes(&N.X[K], NX);
                StoreLanes(&N.Y[K], NY);
                StoreLanes(&N.Z[K], NZ);
                StoreLanes(&N.UX[K], Long ? NX * S : NX);
                StoreLanes(&N.UY[K], Long ? NY * S : NY);
                StoreLanes(&N.UZ[K], Long ? NZ * S : NZ);
            }
        }
}

// WithinMean four normals at a time.
[[gnu::target("avx2,no-fma")]] bool WideWithinMean(const TCellNormals& N, const TMVector& Mean, double MeanLength) {
    const std::size_t Count = N.UX.size();
    if (Count % 4 != 0) return WithinMean(N, Mean, MeanLength);
    const double Least = std::numbers::sqrt2 / 2 * MeanLength;
    for (std::size_t K = 0; K < Count; K += 4) {
        TFacetLanes UX, UY, UZ;
        __builtin_memcpy(&UX, &N.UX[K], sizeof UX);
        __builtin_memcpy(&UY, &N.UY[K], sizeof UY);
        __builtin_memcpy(&UZ, &N.UZ[K], sizeof UZ);
        const auto Within = UX * Mean.X + UY * Mean.Y + UZ * Mean.Z >= Least;
        if (!(Within[0] && Within[1] && Within[2] && Within[3])) return false;
    }
    return true;
}

bool WideFacetsRun() {
    static const bool Runs = __builtin_cpu_supports("avx2");
    return Runs;
}
#endif

bool FacetFold(const std::vector<TMVector>& Grids, int m, int Sectors, TMVector& Where) {
    const std::size_t Side = std::size_t(m + 1);
    // The corners of cell (I, J)'s triangle T in sector S: the second (T = 1) holds (i, j), (i + 1, j),
    // (i, j + 1), the first (i, j + 1), (i + 1, j), (i + 1, j + 1).
    const auto Corners = [&Grids, Side](int S, int I, int J, int T, TMVector& A, TMVector& B, TMVector& C) {
        const TMVector* P = &Grids[std::size_t(S) * Side * Side + std::size_t(I) + std::size_t(J) * Side];
        A = T == 1 ? P[0] : P[Side];
        B = P[1];
        C = T == 1 ? P[Side] : P[Side + 1];
    };
    // Kept from call to call: face after face has sectors of the same density.
    static TCellNormals N;
    N.Resize(m);
    // Cells up to a quarter of the sector apart: a turn over half a right angle each way spread
    // across that much is a ripple the sampled grid (two of its steps) calls a fold as well.
    const int Reach = std::max(2, (m + 3) / 4);
    const auto Cell = [](int I, int J, int T) { return N.Unit(N.At(I, J, T)); };
#ifdef SARNOVA_WIDE_FACETS
    const bool Wide = WideFacetsRun();
#endif
    for (int S = 0; S < Sectors; ++S) {
        const TMVector* Sector = &Grids[std::size_t(S) * Side * Side];
#ifdef SARNOVA_WIDE_FACETS
        if (Wide)
            WideCellNormals(Sector, Side, N);
        else
#endif
            CellNormals(Sector, Side, N);
        // Summed in the order the facets are stored: the cell's second triangle before its first.
        TMVector Mean{0, 0, 0};
        for (int I = 0; I < m; ++I)
            for (int J = 0; J < m; ++J)
                for (int T = 0; T < 2; ++T) Mean = VectorAdd(Mean, N.Raw(N.At(I, J, T)));
        // Normals all within 45 degrees of the mean one are within 90 degrees of each other: the
        // sector has no fold, and its pairs need not be looked at.
        const double MeanLength = Norm(Mean);
        bool Within = false;
#ifdef SARNOVA_WIDE_FACETS
        if (Wide)
            Within = MeanLength > 0 && WideWithinMean(N, Mean, MeanLength);
        else
#endif
            Within = MeanLength > 0 && WithinMean(N, Mean, MeanLength);
        if (Within) continue;
        for (int I = 0; I < m; ++I)
            for (int J = 0; J < m; ++J)
                for (int T = 0; T < 2; ++T) {
                    const TMVector Here = Cell(I, J, T);
                    bool Turned = VectorDot(Here, Mean) < 0 || VectorDot(Here, Cell(I, J, 1 - T)) < 0;
                    for (int D = 1; D <= Reach && !Turned; ++D)
                        for (int U = 0; U < 2 && !Turned; ++U)
                            Turned = (I + D < m && VectorDot(Here, Cell(I + D, J, U)) < 0) ||
                                     (J + D < m && VectorDot(Here, Cell(I, J + D, U)) < 0);
                    if (Turned) {
                        // The cell's middle: the mean of its two triangles' centroids.
                        TMVector Middle{0, 0, 0};
                        for (int K = 0; K < 2; ++K) {
                            TMVector A, B, C;
                            Corners(S, I, J, K, A, B, C);
                            Middle = VectorAdd(Middle, VectorScale(VectorAdd(VectorAdd(A, B), C), 1.0 / 6));
                        }
                        Where = Middle;
                        return true;
                    }
                }
    }
    return false;
}

// Pleats. Where a side's ribbon and the blend of the other sides disagree, an N-sided patch can run
// back on itself in a strip far thinner than any grid of normals (a few micrometres on a metre-long
// sector): walked across the strip, the surface goes forward, back a little and forward again. Seen
// on the sector's grid, the strip is a sharp turn between two chords of a grid line; on a fair patch
// these turn by a degree or so. Each such turn is walked again more finely, down to where a chord runs
// back against the span's own direction (a pleat) or the turn smooths out (a bend).
const double ScreenTurnCosine = std::cos(3 * std::numbers::pi / 180);

// The angle between two chords in radians; -1 where either has no direction (shorter than Tiny).
double Turn(const TMVector& A, const TMVector& B, double Tiny) {
    const double LA = VectorLength(A), LB = VectorLength(B);
    if (!(LA > Tiny) || !(LB > Tiny)) return -1;
    return std::acos(std::clamp(VectorDot(A, B) / (LA * LB), -1.0, 1.0));
}

// A pleat on the path At (t) for t in [T0, T1], whose chords turn there by Turned: some chord of a
// finer walk runs against Forward, the direction of the path across the span. A walk's sharpest
// turn is walked again while it stays sharp: a bend's turn shrinks with the step, a pleat's does not.
bool PleatInSpan(const std::function<TMVector(double)>& At, double T0, double T1, const TMVector& Forward, double Turned,
                 double Tiny, TMVector& Where) {
    constexpr int Fine = 16;
    constexpr double LeastTurn = std::numbers::pi / 180;
    // A step shorter than this (a ten-billionth of the face) is the rounding of the patch's
    // evaluation, which runs back as often as on: walked that finely, a fair patch drawn at some
    // sizes ran back by a few ulps and was called pleated where the same patch drawn at others was not.
    const double Noise = 100 * Tiny;
    std::array<TMVector, Fine + 1> P;
    for (int Level = 0; Level < 14 && T1 - T0 > 1e-13; ++Level) {
        for (int K = 0; K <= Fine; ++K) P[std::size_t(K)] = At(T0 + (T1 - T0) * K / Fine);
        for (int K = 0; K < Fine; ++K)
            if (const TMVector Step = VectorFromTo(P[std::size_t(K)], P[std::size_t(K + 1)]);
                VectorDot(Step, Forward) < 0 && VectorLength(Step) > Noise) {
                Where = P[std::size_t(K)];
                return true;
            }
        double Sharpest = -1;
        int Worst = 0;
        for (int K = 0; K + 2 <= Fine; ++K) {
            const double T = Turn(VectorFromTo(P[std::size_t(K)], P[std::size_t(K + 1)]),
                                  VectorFromTo(P[std::size_t(K + 1)], P[std::size_t(K + 2)]), Tiny);
            if (T > Sharpest) Sharpest = T, Worst = K;
        }
        if (Sharpest < std::max(LeastTurn, Turned / 4)) return false;
        Turned = Sharpest;
        const double S = T0 + (T1 - T0) * Worst / Fine;
        T1 = T0 + (T1 - T0) * (Worst + 2) / Fine;
        T0 = S;
    }
    return false;
}

// Whether chords A and B turn by less than the screen's angle so plainly that no rounding of their
// lengths could say otherwise: their squares compared with a margin of 1e-12, far above the few
// roundings between the two forms, and no length taken. Where this says no, the turn is judged as
// before, with the lengths. Almost every pair of chords of a fair patch is passed over here.
const double PlainTurnCosineSquared = ScreenTurnCosine * ScreenTurnCosine * (1 + 1e-12);
inline bool PlainlyStraight(const TMVector& A, const TMVector& B) {
    const double Along = VectorDot(A, B), Squares = VectorDot(A, A) * VectorDot(B, B);
    // Squares of normal size only: nothing under- or overflows on the way.
    return Along > 0 && Squares > 1e-280 && Squares < 1e280 && Along * Along >= PlainTurnCosineSquared * Squares;
}

// The points of a sector by their sector coordinates' bits, for the walks of one sector: a sharp turn
// is walked on up to eleven lines beside it, and the turns of neighbouring grid lines, which a bend
// across the sector sets off together, walk many of the same lines at the same places. A point is
// a function of its coordinates alone, so a kept one is the one the patch gives again.
class TSectorPoints {
public:
    explicit TSectorPoints(TFootprintNPatchEdge& E) : FEdge(E) {}
    TMVector At(double A, double B) {
        const std::uint64_t KA = std::bit_cast<std::uint64_t>(A), KB = std::bit_cast<std::uint64_t>(B);
        if (4 * (FUsed + 1) > 3 * FSlots.size()) Grow();
        TSlot& Slot = Find(KA, KB);
        if (!Slot.Used) {
            Slot = {KA, KB, FEdge.EvaluateSector(A, B), true};
            ++FUsed;
        }
        return Slot.Point;
    }

private:
    struct TSlot {
        std::uint64_t A = 0, B = 0;
        TMVector Point;
        bool Used = false;
    };
    // The slot of (A, B), or the free one where it would go (open addressing).
    TSlot& Find(std::uint64_t A, std::uint64_t B) {
        const std::size_t Mask = FSlots.size() - 1;
        // Both coordinates' bits mixed into every bit of the place (a finaliser of the splitmix kind).
        std::uint64_t H = A * 0x9E3779B97F4A7C15ULL ^ (B + 0x632BE59BD9B4E019ULL);
        H = (H ^ (H >> 30)) * 0xBF58476D1CE4E5B9ULL;
        H = (H ^ (H >> 27)) * 0x94D049BB133111EBULL;
        H ^= H >> 31;
        for (std::size_t S = std::size_t(H) & Mask;; S = (S + 1) & Mask) {
            TSlot& Slot = FSlots[S];
            if (!Slot.Used || (Slot.A == A && Slot.B == B)) return Slot;
        }
    }
    void Grow() {
        std::vector<TSlot> Old(std::max<std::size_t>(256, 2 * FSlots.size()));
        Old.swap(FSlots);
        for (const TSlot& Slot : Old)
            if (Slot.Used) Find(Slot.A, Slot.B) = Slot;
    }
    TFootprintNPatchEdge& FEdge;
    std::vector<TSlot> FSlots;
    std::size_t FUsed = 0;
};

// Whether the chords P0 P1 and P1 P2 of every three grid points running on along a line of the
// sector's m x m grid (Grid (i, j) at i (m + 1) + j) turn PlainlyStraight: the lines of constant j
// first (i running), then those of constant i, from the first point of each line on, at
// (Direction (m + 1) + L) (m - 1) + K.
void PlainTurns(const std::vector<TMVector>& Grid, int m, std::vector<unsigned char>& Straight) {
    const auto G = [&Grid, m](int I, int J) -> const TMVector& { return Grid[std::size_t(I * (m + 1) + J)]; };
    Straight.resize(std::size_t(2 * (m + 1) * std::max(m - 1, 0)));
    for (int Direction = 0; Direction < 2; ++Direction)
        for (int L = 0; L <= m; ++L)
            for (int K = 0; K + 2 <= m; ++K) {
                const TMVector& P0 = Direction == 0 ? G(K, L) : G(L, K);
                const TMVector& P1 = Direction == 0 ? G(K + 1, L) : G(L, K + 1);
                const TMVector& P2 = Direction == 0 ? G(K + 2, L) : G(L, K + 2);
                Straight[std::size_t((Direction * (m + 1) + L) * (m - 1) + K)] = PlainlyStraight(VectorFromTo(P0, P1), VectorFromTo(P1, P2));
            }
}

#ifdef SARNOVA_WIDE_FACETS
// PlainTurns four chord pairs of a line at a time, each lane taking PlainlyStraight's steps.
[[gnu::target("avx2,no-fma")]] void WidePlainTurns(const std::vector<TMVector>& Grid, int m, std::vector<unsigned char>& Straight) {
    if (m < 6) return PlainTurns(Grid, m, Straight);
    Straight.resize(std::size_t(2 * (m + 1) * (m - 1)));
    const std::size_t Row = std::size_t(m + 1);
    for (int Direction = 0; Direction < 2; ++Direction)
        for (int L = 0; L <= m; ++L) {
            // Point K of the line, and the step from one point to the next.
            const TMVector* First = Direction == 0 ? &Grid[std::size_t(L)] : &Grid[std::size_t(L) * Row];
            const std::size_t Step = Direction == 0 ? Row : 1;
            unsigned char* Out = &Straight[std::size_t((Direction * (m + 1) + L) * (m - 1))];
            // The last group of four ends at the last pair; the pairs it shares with the one before
            // are worked out again, to the same answers.
            for (int From = 0;; From = std::min(From + 4, m - 5)) {
                const TMVector* P = First + std::size_t(From) * Step;
                const TFacetLanes X0 = FacetLanes(P, Step, &TMVector::X), Y0 = FacetLanes(P, Step, &TMVector::Y), Z0 = FacetLanes(P, Step, &TMVector::Z);
                const TFacetLanes X1 = FacetLanes(P + Step, Step, &TMVector::X), Y1 = FacetLanes(P + Step, Step, &TMVector::Y),
                                  Z1 = FacetLanes(P + Step, Step, &TMVector::Z);
                const TFacetLanes X2 = FacetLanes(P + 2 * Step, Step, &TMVector::X), Y2 = FacetLanes(P + 2 * Step, Step, &TMVector::Y),
                                  Z2 = FacetLanes(P + 2 * Step, Step, &TMVector::Z);
                const TFacetLanes AX = X1 - X0, AY = Y1 - Y0, AZ = Z1 - Z0, BX = X2 - X1, BY = Y2 - Y1, BZ = Z2 - Z1;
                const TFacetLanes Along = AX * BX + AY * BY + AZ * BZ;
                const TFacetLanes Squares = (AX * AX + AY * AY + AZ * AZ) * (BX * BX + BY * BY + BZ * BZ);
                const auto Plain = (Along > 0) & (Squares > 1e-280) & (Squares < 1e280) & (Along * Along >= PlainTurnCosineSquared * Squares);
                for (int Lane = 0; Lane < 4; ++Lane) Out[From + Lane] = Plain[Lane] != 0;
                if (From == m - 5) break;
            }
        }
}
#endif

// A pleat across the lines of sector E's m x m grid (Grid (i, j) at sector coordinates (i / m, j / m)).
bool SectorPleat(TFootprintNPatchEdge& E, const std::vector<TMVector>& Grid, int m, double Tiny, TMVector& Where) {
    const auto G = [&Grid, m](int I, int J) -> const TMVector& { return Grid[std::size_t(I * (m + 1) + J)]; };
    TSectorPoints Points(E);
    static std::vector<unsigned char> Straight;
#ifdef SARNOVA_WIDE_FACETS
    if (WideFacetsRun())
        WidePlainTurns(Grid, m, Straight);
    else
#endif
        PlainTurns(Grid, m, Straight);
    for (int Direction = 0; Direction < 2; ++Direction)
        for (int L = 0; L <= m; ++L)
            for (int K = 0; K + 2 <= m; ++K) {
                if (Straight[std::size_t((Direction * (m + 1) + L) * (m - 1) + K)]) continue;
                const TMVector& P0 = Direction == 0 ? G(K, L) : G(L, K);
                const TMVector& P1 = Direction == 0 ? G(K + 1, L) : G(L, K + 1);
                const TMVector& P2 = Direction == 0 ? G(K + 2, L) : G(L, K + 2);
                const TMVector A = VectorFromTo(P0, P1), B = VectorFromTo(P1, P2);
                const double LA = VectorLength(A), LB = VectorLength(B);
                if (!(LA > Tiny) || !(LB > Tiny) || VectorDot(A, B) >= ScreenTurnCosine * LA * LB) continue;
                const TMVector Forward = VectorFromTo(P0, P2);
                if (VectorDot(A, B) < 0) {
                    Where = P1;
                    return true;
                }
                // A pleat ending between two grid lines bends both: the walks go along the line and
                // beside it, up to the neighbouring lines.
                for (const double Beside : {0.0, -0.15, 0.15, -0.3, 0.3, -0.5, 0.5, -0.7, 0.7, -0.9, 0.9}) {
                    const double Along = (L + Beside) / m;
                    if (Along < 0 || Along > 1) continue;
                    const std::function<TMVector(double)> At = [&Points, Direction, Along](double T) {
                        return Direction == 0 ? Points.At(T, Along) : Points.At(Along, T);
                    };
                    if (PleatInSpan(At, double(K) / m, double(K + 2) / m, Forward, Turn(A, B, Tiny), Tiny, Where)) return true;
                }
            }
    return false;
}

// Corner folds. Where a sector's two outline sides meet at a corner of the face, the blend of their
// cross derivatives can turn the sector's parameter directions across each other in a thin wedge
// running out from the corner: the surface goes forward along every grid line, but its normal is
// turned over in the wedge, which the facets, one cell deep, average away. Such a sector shows it as
// a sharp turn of its grid lines across the first cell by the corner; a fair corner turns them by a
// few degrees. Where they turn sharply, the corner is walked round on small arcs: in a fair corner
// the chord from the corner to a point of an arc sweeps on one way, and the normal along the arc stays
// on the side of the corner cells' normal; in a wedge the chord sweeps back or the normal turns over.
constexpr double CornerShare = 0.15;  // the grid lines looked at, as a share of the sector
const double CornerTurnCosine = std::cos(8 * std::numbers::pi / 180);
constexpr std::array<double, 3> CornerArcs{0.003, 0.01, 0.03};  // radii, as shares of the sector
constexpr int ArcSteps = 90;                                      // a degree a step
constexpr double OutStep = 1.02;                                  // the step out from an arc, as a share of its radius

// A corner fold of sector E at its outline corner (sector coordinates (1, 0)), given its m x m grid
// (Grid (i, j) at (i / m, j / m)).
bool CornerFold(TFootprintNPatchEdge& E, const std::vector<TMVector>& Grid, int m, double Tiny, TMVector& Where) {
    const auto G = [&Grid, m](int I, int J) -> const TMVector& { return Grid[std::size_t(I * (m + 1) + J)]; };
    if (m < 3) return false;
    const int Cells = std::clamp(int(std::ceil(CornerShare * m)), 1, m - 2);
    // The grid lines across the first cell next to each of the two sides, within the corner's share.
    bool Sharp = false;
    for (int K = 1; K <= Cells && !Sharp; ++K) {
        const TMVector A0 = VectorFromTo(G(m - K, 0), G(m - K, 1)), A1 = VectorFromTo(G(m - K, 1), G(m - K, 2));
        const TMVector B0 = VectorFromTo(G(m, K), G(m - 1, K)), B1 = VectorFromTo(G(m - 1, K), G(m - 2, K));
        for (const auto& [P, Q] : {std::pair{A0, A1}, std::pair{B0, B1}}) {
            const double LP = VectorLength(P), LQ = VectorLength(Q);
            if (LP > Tiny && LQ > Tiny && VectorDot(P, Q) < CornerTurnCosine * LP * LQ) Sharp = true;
        }
    }
    if (!Sharp) return false;
    // The grid's own normal over the corner's cells, in the sector's sense (A then B).
    TMVector Up{0, 0, 0};
    for (int I = m - Cells; I < m; ++I)
        for (int J = 0; J < Cells; ++J)
            Up = VectorAdd(Up, VectorCross(VectorFromTo(G(I, J), G(I + 1, J + 1)), VectorFromTo(G(I + 1, J), G(I, J + 1))));
    const TMVector Corner = G(m, 0);
    for (const double R : CornerArcs) {
        // From the side B = 0 round to the side A = 1: the chord from the corner turns the sector's
        // way, against Up's sense when seen as chord then step.
        TMVector Last = E.EvaluateSector(1 - R, 0);
        for (int K = 1; K <= ArcSteps; ++K) {
            const double Angle = std::numbers::pi / 2 * K / ArcSteps;
            const TMVector Here = E.EvaluateSector(1 - R * std::cos(Angle), R * std::sin(Angle));
            const TMVector Chord = VectorFromTo(Corner, Last), Step = VectorFromTo(Last, Here);
            const TMVector Turn = VectorCross(Step, Chord);
            // The normal here, from the step along the arc and a step out from the corner: a wedge
            // narrower than the chord's sweep shows, where the surface turns over without running back.
            const TMVector Out = VectorFromTo(Here, E.EvaluateSector(1 - OutStep * R * std::cos(Angle), OutStep * R * std::sin(Angle)));
            const TMVector Normal = VectorCross(Step, Out);
            const auto Against = [&Up](const TMVector& N, double LengthA, double LengthB) {
                return VectorLength(N) > 1e-6 * LengthA * LengthB && VectorDot(N, Up) < 0;
            };
            if (VectorLength(Step) > Tiny && ((VectorLength(Chord) > Tiny && Against(Turn, VectorLength(Chord), VectorLength(Step))) ||
                                              (VectorLength(Out) > Tiny && Against(Normal, VectorLength(Out), VectorLength(Step))))) {
                Where = Here;
                return true;
            }
            Last = Here;
        }
    }
    return false;
}

// Sector S's grid points, Grid (i, j) at i (m + 1) + j, from the sectors' grids as
// TFootprintNPatch::SampleSectorGrids gives them (point (i, j) at i + j (m + 1)).
void SectorGridOf(const std::vector<TMVector>& Grids, int m, int S, std::vector<TMVector>& Grid) {
    const std::size_t Side = std::size_t(m + 1);
    Grid.resize(Side * Side);
    const TMVector* Sector = &Grids[std::size_t(S) * Side * Side];
    for (std::size_t I = 0; I < Side; ++I)
        for (std::size_t J = 0; J < Side; ++J) Grid[I * Side + J] = Sector[I + J * Side];
}

// A four-sided patch can turn over in a band along a side thinner than the grid's first step: the
// cross derivative of a knuckle's side against the blend of the others, or a derivative across the
// side that changes sharply within a hair of it and runs back for a moment. The grid sees the first
// as the normal by a side turned sharply from the next one in, the second as a derivative across the
// side far from the one a step in. Along such a stretch of the side the band is sampled finely, from
// a ten-thousandth of the patch out to its grid's second row.
const double BandTurnCosine = std::cos(10 * std::numbers::pi / 180);
const double BandAcrossCosine = std::cos(25 * std::numbers::pi / 180);
constexpr double BandAcrossRatio = 1.8;
constexpr int BandDepthCount = 36;
double BandDepth(int K) { return 1e-4 * std::pow(1.22, K); }  // up to 0.09
// The sum of the unit normals of the grid's samples: the patch's mean normal.
TMVector GridMean(const std::array<TSurfaceFirstDerivatives, Side * Side>& Grid) {
    TMVector Mean{0, 0, 0};
    for (const TSurfaceFirstDerivatives& D : Grid) {
        const TMVector N = VectorCross(D.Su, D.Sv);
        const double L = VectorLength(N);
        if (L > 0) Mean = VectorAdd(Mean, VectorScale(N, 1 / L));
    }
    return Mean;
}

// Grid holds the patch's first derivatives at the fold check's Side x Side samples (sample (A, B) at
// A Side + B); Mean is their mean normal. Bent[K] says whether side K's normals turn sharply enough
// by the side, or along it, for a pleat there (SidePleat) to be looked for.
const double PleatScreenCosine = std::cos(15 * std::numbers::pi / 180);
const double PleatScreenRowCosine = std::cos(30 * std::numbers::pi / 180);
bool SideBandFold(TSurface& S, const std::array<TSurfaceFirstDerivatives, Side * Side>& Grid, const TMVector& Mean, TMVector& Where,
                  std::array<bool, 4>& Bent) {
    // Side K as (A, B) of a place Along it and In from it; sides 0 and 1 lie across A.
    const auto On = [](int K, double Along, double In) {
        return K == 0 ? std::pair{In, Along} : K == 1 ? std::pair{1 - In, Along} : K == 2 ? std::pair{Along, In} : std::pair{Along, 1 - In};
    };
    const auto Derivatives = [&S](const std::pair<double, double>& At) {
        return S.EvaluateFirstDerivatives(S.MinU() + At.first * (S.MaxU() - S.MinU()), S.MinV() + At.second * (S.MaxV() - S.MinV()));
    };
    const auto Turned = [](const TMVector& P, const TMVector& Q, double Cosine) {
        const double LP = VectorLength(P), LQ = VectorLength(Q);
        return LP > 0 && LQ > 0 && VectorDot(P, Q) < Cosine * LP * LQ;
    };
    // The grid's sample at a place of the side's first two rows.
    const auto Sampled = [&Grid](const std::pair<double, double>& At) -> const TSurfaceFirstDerivatives& {
        const auto Index = [](double X) { return std::clamp(int(std::lround((X - Sample(0)) / (Sample(Steps) - Sample(0)) * Steps)), 0, Steps); };
        return Grid[std::size_t(Index(At.first) * Side + Index(At.second))];
    };
    Bent = {};
    for (int K = 0; K < 4; ++K) {
        TMVector LastOnSide = ZeroVector;
        for (int J = 0; J < Side; ++J) {
            const TSurfaceFirstDerivatives D0 = Derivatives(On(K, Sample(J), 0));
            const TSurfaceFirstDerivatives& D1 = Sampled(On(K, Sample(J), Sample(0)));
            const TSurfaceFirstDerivatives& D2 = Sampled(On(K, Sample(J), Sample(1)));
            const TMVector Edge = VectorCross(D1.Su, D1.Sv), Next = VectorCross(D2.Su, D2.Sv);
            const TMVector Across0 = K < 2 ? D0.Su : D0.Sv, Across1 = K < 2 ? D1.Su : D1.Sv;
            const double L0 = VectorLength(Across0), L1 = VectorLength(Across1);
            // The normal on the side itself turned off the grid's first row: a side whose cross
            // derivative turns through its tangent (a sliver's side near its tip).
            const TMVector OnSide = VectorCross(D0.Su, D0.Sv);
            if (Turned(OnSide, Edge, PleatScreenCosine) || Turned(Edge, Next, PleatScreenRowCosine) ||
                Turned(OnSide, LastOnSide, PleatScreenRowCosine))
                Bent[std::size_t(K)] = true;
            LastOnSide = OnSide;
            if (!Turned(Edge, Next, BandTurnCosine) && !Turned(OnSide, Edge, BandTurnCosine) && !Turned(Across0, Across1, BandAcrossCosine) &&
                L0 <= BandAcrossRatio * L1 && L1 <= BandAcrossRatio * L0)
                continue;
            // Across the stretch of the side between the grid's neighbouring samples, against the
            // normal inside.
            const double From = Sample(std::max(J - 1, 0)), To = Sample(std::min(J + 1, Side - 1));
            constexpr int Along = 24;
            // The normals of the last few steps back along the side, at every depth: a turn spread
            // over a few steps is as much a fold as one between two.
            constexpr int Back = 4;
            std::array<std::array<TMVector, BandDepthCount>, Back> Previous{};
            for (int I = 0; I <= Along; ++I) {
                TMVector Before{0, 0, 0};
                for (int L = 0; L < BandDepthCount; ++L) {
                    const auto At = On(K, From + (To - From) * I / Along, BandDepth(L));
                    const TSurfaceFirstDerivatives D = Derivatives(At);
                    TMVector Here = VectorCross(D.Su, D.Sv);
                    // Where the derivatives run parallel (a corner of a straight angle) the normal is
                    // rounding noise: it is no neighbour to compare with.
                    if (VectorLength(Here) <= 1e-6 * VectorLength(D.Su) * VectorLength(D.Sv)) Here = ZeroVector;
                    // Against the normal inside, or turned back on a neighbour a step nearer the side
                    // or a few steps back along it: a pleat whose flanks both lean off the normal inside.
                    // Or past square to the patch's mean: a groove along the side, thinner than the
                    // grid's step, where the normal turns over and back without a pleat between
                    // neighbours.
                    bool Folds = VectorDot(Here, Next) < 0 || VectorDot(Here, Before) < 0 || VectorDot(Here, Mean) < 0;
                    for (int B = 0; B < Back && !Folds; ++B) Folds = VectorDot(Here, Previous[std::size_t(B)][std::size_t(L)]) < 0;
                    if (Folds) {
                        Where = S.Evaluate(S.MinU() + At.first * (S.MaxU() - S.MinU()), S.MinV() + At.second * (S.MaxV() - S.MinV()));
                        return true;
                    }
                    Before = Previous[std::size_t(I % Back)][std::size_t(L)] = Here;
                }
            }
        }
    }
    return false;
}

// A four-sided patch can turn over in a band across it narrower than the grid's step, between two
// rows whose normals agree: the blend of a side whose points bunch, followed at even speed, folds
// the patch on itself there. The grid sees such a band where the chord between two neighbouring
// samples differs from the one their derivatives give (by the trapezoid rule), which on a fair patch
// is a few hundredths of the chord at most; that stretch of the grid line is walked finely against
// the grid's normals.
constexpr double SpanMismatch = 0.25;
constexpr int SpanSteps = 32;
bool SpanFold(TSurface& S, const std::array<TSurfaceFirstDerivatives, Side * Side>& Grid, TMVector& Where) {
    const double RangeU = S.MaxU() - S.MinU(), RangeV = S.MaxV() - S.MinV();
    const auto At = [&Grid](int A, int B) -> const TSurfaceFirstDerivatives& { return Grid[std::size_t(A * Side + B)]; };
    const TMVector Mean = GridMean(Grid);
    const double Step = Sample(1) - Sample(0);
    for (int Direction = 0; Direction < 2; ++Direction)
        for (int L = 0; L < Side; ++L)
            for (int K = 0; K < Steps; ++K) {
                const TSurfaceFirstDerivatives& P = Direction == 0 ? At(K, L) : At(L, K);
                const TSurfaceFirstDerivatives& Q = Direction == 0 ? At(K + 1, L) : At(L, K + 1);
                const TMVector Chord = VectorFromTo(P.S, Q.S);
                const TMVector Along = Direction == 0 ? VectorScale(VectorAdd(P.Su, Q.Su), Step * RangeU / 2)
                                                      : VectorScale(VectorAdd(P.Sv, Q.Sv), Step * RangeV / 2);
                const double Length = VectorLength(Chord);
                if (!(Length > 0) || !(VectorDistance(Chord, Along) > SpanMismatch * Length)) continue;
                const TMVector Ends[2] = {VectorCross(P.Su, P.Sv), VectorCross(Q.Su, Q.Sv)};
                for (int I = 1; I < SpanSteps; ++I) {
                    const double T = Sample(K) + Step * I / SpanSteps, Fixed = Sample(L);
                    const double U = S.MinU() + RangeU * (Direction == 0 ? T : Fixed), V = S.MinV() + RangeV * (Direction == 0 ? Fixed : T);
                    const TSurfaceFirstDerivatives D = S.EvaluateFirstDerivatives(U, V);
                    const TMVector N = VectorCross(D.Su, D.Sv);
                    if (VectorDot(N, Mean) < 0 || VectorDot(N, Ends[0]) < 0 || VectorDot(N, Ends[1]) < 0) {
                        Where = D.S;
                        return true;
                    }
                }
            }
    return false;
}

// A four-sided patch can stand up in a pleat along a side: the normal on the side (the neighbour's,
// where the side is shared) and the one a twentieth in turned far apart, though neither turns back
// against the patch (a strip a few millimetres wide between two stations, a nose's piece running
// into a tip, a deck's piece where the sheer meets the centre line at no angle). A fair patch turns
// a few degrees there; more than 60 degrees within a twentieth of the patch is a fold as plainly as
// the grid's ridges. The side and the row a twentieth in, at a twentieth's steps along, with the
// neighbouring normals along the side itself; normals where the derivatives run together (a side
// collapsed to a point) are no neighbours.
constexpr int PleatSide = 21;
constexpr double PleatDepth = 0.05;
const double PleatCosine = 0.5;
bool SidePleat(TSurface& S, const std::array<bool, 4>& Bent, TMVector& Where) {
    const double RangeU = S.MaxU() - S.MinU(), RangeV = S.MaxV() - S.MinV();
    // A sample's place, its unit normal, and the lengths its derivatives give across the patch.
    struct TSample {
        TMVector Point, Normal;
        double AcrossU = 0, AcrossV = 0;
    };
    const auto At = [&](double A, double B) {
        const TSurfaceFirstDerivatives D = S.EvaluateFirstDerivatives(S.MinU() + A * RangeU, S.MinV() + B * RangeV);
        TSample P{D.S, VectorCross(D.Su, D.Sv), Norm(D.Su) * std::abs(RangeU), Norm(D.Sv) * std::abs(RangeV)};
        const double L = Norm(P.Normal);
        P.Normal = L > 1e-4 * Norm(D.Su) * Norm(D.Sv) ? VectorScale(P.Normal, 1 / L) : ZeroVector;
        return P;
    };
    // Side K's samples (the side itself, then the row a twentieth in), sample J at J (2) + Row.
    if (Bent == std::array<bool, 4>{}) return false;
    std::array<std::array<TSample, 2 * PleatSide>, 4> Sides;
    // The patch's size: the box of its corners and of the samples.
    TMBox Box;
    InitEmptyBox(Box);
    for (const double A : {S.MinU(), S.MaxU()})
        for (const double B : {S.MinV(), S.MaxV()}) ExtendBoxByVector(S.Evaluate(A, B), Box);
    for (int K = 0; K < 4; ++K)
        for (int J = 0; J < PleatSide && Bent[std::size_t(K)]; ++J)
            for (int Row = 0; Row < 2; ++Row) {
                const double Along = double(J) / (PleatSide - 1), In = Row == 0 ? 0 : PleatDepth;
                const auto [A, B] = K == 0 ? std::pair{In, Along} : K == 1 ? std::pair{1 - In, Along} : K == 2 ? std::pair{Along, In} : std::pair{Along, 1 - In};
                TSample& P = Sides[std::size_t(K)][std::size_t(2 * J + Row)] = At(A, B);
                ExtendBoxByVector(P.Point, Box);
            }
    // A derivative that spans next to nothing of the patch (along a side collapsed to a point, as
    // a three-sided patch's is) leaves the normal to rounding.
    const double Least = 1e-6 * VectorDistance(Box.Min, Box.Max);
    const auto Normal = [Least](const TSample& P) { return P.AcrossU > Least && P.AcrossV > Least ? P.Normal : ZeroVector; };
    const auto Apart = [](const TMVector& P, const TMVector& Q) { return Norm(P) > 0 && Norm(Q) > 0 && VectorDot(P, Q) < PleatCosine; };
    for (int K = 0; K < 4; ++K) {
        if (!Bent[std::size_t(K)]) continue;
        const auto& Side = Sides[std::size_t(K)];
        TMVector Before = ZeroVector;
        for (int J = 0; J < PleatSide; ++J) {
            const TSample& OnSide = Side[std::size_t(2 * J)];
            const TMVector Here = Normal(OnSide), In = Normal(Side[std::size_t(2 * J + 1)]);
            if (Apart(Here, In) || Apart(Here, Before)) {
                Where = OnSide.Point;
                return true;
            }
            Before = Here;
        }
    }
    return false;
}

// A fold in one sector of an N-sided patch, At its map of the unit square: on its samples (only
// those of its bands along the outline where the facets have looked) and on its rim.
template <typename FAt>
bool SectorFold(const FAt& At, bool FacetsLooked, double Kink, TMVector& Where) {
    const auto Normal = [&At](double A, double B) { return DifferenceNormal(At, A, B); };
    if (FacetsLooked ? FirstFold<SectorSide, SectorSample, BandWidth, BandFromStart>(Normal, At, Where, nullptr, Kink) ||
                           FirstFold<BandWidth, BandFromEnd, SectorSide, SectorSample>(Normal, At, Where, nullptr, Kink)
                     : FirstFold<SectorSide, SectorSample, SectorSide, SectorSample>(Normal, At, Where, nullptr, Kink))
        return true;
    return RimFold(At, Where, Kink);
}

bool SameBits(double X, double Y) { return std::bit_cast<std::uint64_t>(X) == std::bit_cast<std::uint64_t>(Y); }

// The places SectorFold reads a sector at, each once, and the order it reads them in: up to its first
// fold it reads the same places whatever the sector, found by reading a flat sector, which has none.
struct TSectorReads {
    TFootprintNPatch::TSectorSamples Places;
    std::vector<std::uint32_t> Order;
};

const TSectorReads& SectorReads(bool FacetsLooked) {
    static const std::array<TSectorReads, 2> Reads = [] {
        std::array<TSectorReads, 2> Made;
        for (const bool Looked : {false, true}) {
            TSectorReads& R = Made[Looked ? 1 : 0];
            std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t> Index;
            const auto Flat = [&R, &Index](double A, double B) {
                const auto [It, New] = Index.try_emplace({std::bit_cast<std::uint64_t>(A), std::bit_cast<std::uint64_t>(B)},
                                                         std::uint32_t(R.Places.A.size()));
                if (New) {
                    R.Places.A.push_back(A);
                    R.Places.B.push_back(B);
                }
                R.Order.push_back(It->second);
                return TMVector{A, B, 0};
            };
            TMVector Where;
            SectorFold(Flat, Looked, 0, Where);
        }
        return Made;
    }();
    return Reads[FacetsLooked ? 1 : 0];
}

// The ridge check's grid: samples a twentieth of the patch apart, kept 2 % inside its sides.
constexpr int RidgeSteps = 20;
constexpr int RidgeSide = RidgeSteps + 1;
double RidgeSample(int K) { return 0.02 + 0.96 * K / RidgeSteps; }

// The first place on the grid whose normal (Normal(A, B) at RidgeSample(A), RidgeSample(B)) lies
// more than 60 degrees from its neighbour's along either parameter.
template <typename FNormal, typename FPoint>
bool FirstRidge(const FNormal& Normal, const FPoint& Point, TMVector& Where) {
    std::vector<TMVector> N(std::size_t(RidgeSide * RidgeSide));
    for (int A = 0; A < RidgeSide; ++A)
        for (int B = 0; B < RidgeSide; ++B) {
            TMVector Here = Normal(RidgeSample(A), RidgeSample(B));
            const double L = Norm(Here);
            N[std::size_t(A * RidgeSide + B)] = L > 0 ? VectorScale(Here, 1 / L) : TMVector{0, 0, 0};
        }
    const auto At = [&N](int A, int B) -> const TMVector& { return N[std::size_t(A * RidgeSide + B)]; };
    for (int A = 0; A < RidgeSide; ++A)
        for (int B = 0; B < RidgeSide; ++B) {
            const TMVector& Here = At(A, B);
            if (Norm(Here) == 0) continue;
            const bool Turned = (A + 1 < RidgeSide && Norm(At(A + 1, B)) > 0 && VectorDot(Here, At(A + 1, B)) < SectorKink) ||
                                (B + 1 < RidgeSide && Norm(At(A, B + 1)) > 0 && VectorDot(Here, At(A, B + 1)) < SectorKink);
            if (Turned) {
                Where = Point(RidgeSample(A), RidgeSample(B));
                return true;
            }
        }
    return false;
}

// A ridge on a four-sided patch (FirstRidge over its surface).
bool SurfaceRidge(TSurface& S, TMVector& Where) {
    const auto U = [&S](double A) { return S.MinU() + A * (S.MaxU() - S.MinU()); };
    const auto V = [&S](double B) { return S.MinV() + B * (S.MaxV() - S.MinV()); };
    const auto Normal = [&](double A, double B) {
        const TSurfaceFirstDerivatives D = S.EvaluateFirstDerivatives(U(A), V(B));
        return VectorCross(D.Su, D.Sv);
    };
    const auto Point = [&](double A, double B) { return S.Evaluate(U(A), V(B)); };
    return FirstRidge(Normal, Point, Where);
}

// Whether two neighbouring samples of the fold check's grid (Grid's derivatives, sample (A, B) at
// A Side + B) turn more than 30 degrees apart: a ridge sharp enough for the finer grid of FirstRidge
// to look for bends the coarse one that much.
const double RidgeScreenCosine = std::cos(30 * std::numbers::pi / 180);
bool GridBends(const std::array<TSurfaceFirstDerivatives, Side * Side>& Grid) {
    std::array<TMVector, Side * Side> N;
    for (std::size_t K = 0; K < N.size(); ++K) {
        N[K] = VectorCross(Grid[K].Su, Grid[K].Sv);
        const double L = Norm(N[K]);
        N[K] = L > 0 ? VectorScale(N[K], 1 / L) : ZeroVector;
    }
    const auto Bent = [](const TMVector& P, const TMVector& Q) { return Norm(P) > 0 && Norm(Q) > 0 && VectorDot(P, Q) < RidgeScreenCosine; };
    for (int A = 0; A < Side; ++A)
        for (int B = 0; B < Side; ++B) {
            const TMVector& Here = N[std::size_t(A * Side + B)];
            if ((A + 1 < Side && Bent(Here, N[std::size_t((A + 1) * Side + B)])) || (B + 1 < Side && Bent(Here, N[std::size_t(A * Side + B + 1)])))
                return true;
        }
    return false;
}

// FindFold on the patches as they stand.
bool SampleFold(TXTPatchFace& Face, TMVector& Where) {
    if (TXTSubDivisionPatch* P = Face.SubdivisionPatch()) return P->FindFold(Where);
    if (TSurface* S = Face.Surface()) {
        const auto U = [S](double A) { return S->MinU() + A * (S->MaxU() - S->MinU()); };
        const auto V = [S](double B) { return S->MinV() + B * (S->MaxV() - S->MinV()); };
        // Every sample's derivatives once: the grid's normals, and the side bands' first two rows.
        std::array<TSurfaceFirstDerivatives, Side * Side> Grid;
        for (int A = 0; A < Side; ++A)
            for (int B = 0; B < Side; ++B) Grid[std::size_t(A * Side + B)] = S->EvaluateFirstDerivatives(U(Sample(A)), V(Sample(B)));
        const auto Index = [](double X) { return std::clamp(int(std::lround((X - Sample(0)) / (Sample(Steps) - Sample(0)) * Steps)), 0, Steps); };
        const auto Normal = [&](double A, double B) {
            const TSurfaceFirstDerivatives& D = Grid[std::size_t(Index(A) * Side + Index(B))];
            return VectorCross(D.Su, D.Sv);
        };
        const auto Point = [&](double A, double B) { return S->Evaluate(U(A), V(B)); };
        std::array<bool, 4> Bent{};
        return FirstFold<Side, Sample, Side, Sample>(Normal, Point, Where) || SideBandFold(*S, Grid, GridMean(Grid), Where, Bent) ||
               SpanFold(*S, Grid, Where) || SidePleat(*S, Bent, Where) || (GridBends(Grid) && SurfaceRidge(*S, Where));
    }
    TFootprintNPatch* P = Face.NPatch();
    if (P == nullptr || !P->FootprintValid()) return false;
    // The triangles find a fold between the samples below and a pleat inside a cell; the samples
    // one in a thin band along an outline side, which a row of triangles averages away. Where the
    // triangles have looked, only those bands are sampled.
    bool FacetsLooked = false;
    // The grids the build sampled, or (once the face has given them back) the same grids sampled again.
    static std::vector<TMVector> Sampled;
    const std::vector<TMVector>* Kept = &Face.SectorGrids();
    if (Kept->empty()) {
        try {
            P->SampleSectorGrids(Sampled);
        } catch (const EError&) {
            Sampled.clear();
        }
        Kept = &Sampled;
    }
    if (const std::vector<TMVector>& Grids = *Kept; !Grids.empty()) {
        const int m = Kept == &Sampled ? std::max(P->SectorGridDensity, 1) : Face.SectorGridDensity();
        const int Sectors = P->Edges().Count();
        if (m == std::max(P->SectorGridDensity, 1) && Grids.size() == std::size_t(Sectors) * std::size_t((m + 1) * (m + 1))) {
            if (FacetFold(Grids, m, Sectors, Where)) return true;
            FacetsLooked = m >= 2 * Steps;
            const TMBox Box = Face.GetExtents();
            const double Tiny = 1e-12 * VectorDistance(Box.Min, Box.Max);
            static std::vector<TMVector> Grid;
            for (int K = 0; K < Sectors; ++K) {
                SectorGridOf(Grids, m, K, Grid);
                if (SectorPleat(*P->Loop()[std::size_t(K)], Grid, m, Tiny, Where) ||
                    CornerFold(*P->Loop()[std::size_t(K)], Grid, m, Tiny, Where))
                    return true;
            }
        }
    }
    // Neighbouring normals turned more than 60 degrees apart on a sector's samples or its rim are a
    // pleat under every N-sided scheme: the four-sided schemes the face is then handed on to are
    // looked at for the same pleats along their sides, and the face ends patched from its curves
    // alone, with its crease said, where they pleat too.
    const double Kink = SectorKink;
    // Every place a sector is read at, at once: the footprint's share of that work is the same for
    // every patch on it.
    const TSectorReads& Reads = SectorReads(FacetsLooked);
    static std::vector<TMVector> Values;
    Values.resize(Reads.Places.A.size());
    const std::vector<TFootprintNPatchEdge*>& Loop = P->Loop();
    for (int K = 0; K < P->Edges().Count(); ++K) {
        auto* E = static_cast<TFootprintNPatchEdge*>(P->Edges().Items(K));
        const auto InLoop = std::find(Loop.begin(), Loop.end(), E);
        const bool Batched = InLoop != Loop.end();
        if (Batched) P->EvaluateSectorSamples(std::size_t(InLoop - Loop.begin()), Reads.Places, Values.data());
        std::size_t Read = 0;
        const auto At = [&](double A, double B) {
            if (Batched && Read < Reads.Order.size()) {
                const std::uint32_t I = Reads.Order[Read++];
                if (SameBits(Reads.Places.A[I], A) && SameBits(Reads.Places.B[I], B)) return Values[I];
            }
            return E->EvaluateSector(A, B);
        };
        if (SectorFold(At, FacetsLooked, Kink, Where)) return true;
    }
    return false;
}

// Count + 1 points evenly along the edge's spline.
// The distance between segments PQ and RS, with the parameters of the nearest points on each.
double SegmentDistance(const TMVector& P, const TMVector& Q, const TMVector& R, const TMVector& S, double& A, double& B) {
    const TMVector U = VectorFromTo(P, Q), V = VectorFromTo(R, S), W = VectorFromTo(R, P);
    const double a = VectorDot(U, U), b = VectorDot(U, V), c = VectorDot(V, V), d = VectorDot(U, W), e = VectorDot(V, W);
    const double Den = a * c - b * b;
    A = Den > 1e-14 * a * c ? std::clamp((b * e - c * d) / Den, 0.0, 1.0) : 0.0;
    B = c > 0 ? std::clamp((b * A + e) / c, 0.0, 1.0) : 0.0;
    A = a > 0 ? std::clamp((b * B - d) / a, 0.0, 1.0) : 0.0;
    return VectorDistance(VectorAdd(P, VectorScale(U, A)), VectorAdd(R, VectorScale(V, B)));
}

// Whether the boxes of segments PQ and RS come within Near of each other on every axis.
bool SegmentsWithin(const TMVector& P, const TMVector& Q, const TMVector& R, const TMVector& S, double Near) {
    const auto Apart = [Near](double A, double B, double C, double D) {
        return std::min(A, B) - Near > std::max(C, D) || std::min(C, D) - Near > std::max(A, B);
    };
    return !Apart(P.X, Q.X, R.X, S.X) && !Apart(P.Y, Q.Y, R.Y, S.Y) && !Apart(P.Z, Q.Z, R.Z, S.Z);
}

bool BoxesWithin(const TMBox& A, const TMBox& B, double Near) {
    return A.Min.X - Near <= B.Max.X && B.Min.X - Near <= A.Max.X && A.Min.Y - Near <= B.Max.Y &&
           B.Min.Y - Near <= A.Max.Y && A.Min.Z - Near <= B.Max.Z && B.Min.Z - Near <= A.Max.Z;
}

// A curve of the network that a side of Face crosses without a point in common (the faces either side
// of the two then overlap): the side's and the other edge's points within a thousandth of the face's
// size, away from both edges' ends, where the two run more than 10 degrees apart. The names of the
// side's curve and the other, and the place. The other edges are those of the face's network near
// the side, in the network's order.
bool FindCrossing(TXTPatchComplex& Face, TXTCrossingIndex& Index, std::string& Side, std::string& Other, TMVector& At) {
    const TMBox Box = Face.GetExtents();
    const double Near = 1e-3 * VectorDistance(Box.Min, Box.Max);
    constexpr int Steps = TXTCrossingIndex::Steps;
    constexpr double EndShare = 0.02;
    const double AcrossSine = std::sin(10 * 3.14159265358979323846 / 180);
    std::vector<TXTEdge*> Others;
    std::vector<std::size_t> Close;
    std::vector<TMVector> Shared;
    const double Beside = 2 * Near / AcrossSine;
    for (const TFin* Fin : Face.Fins()) {
        auto* E = dynamic_cast<TXTEdge*>(Fin->GetEdge());
        if (E == nullptr || E->Curve == nullptr) continue;
        const TXTCrossingIndex::TSampled& SideSamples = Index.Samples(*E);
        const std::vector<TMVector>& P = SideSamples.Points;
        Index.EdgesNear(SideSamples.Box, Near, Others);
        for (TXTEdge* F : Others) {
            if (F == E || F->Curve == E->Curve) continue;
            const TXTCrossingIndex::TSampled& OtherSamples = Index.Samples(*F);
            const std::vector<TMVector>& Q = OtherSamples.Points;
            if (!BoxesWithin(SideSamples.Box, OtherSamples.Box, Near)) continue;
            // Two curves leaving a corner they share at a narrow angle run within Near of each other
            // for up to Near / sin(10 degrees) from it: no crossing is looked for that close.
            Shared.clear();
            for (const TMVector& A : {P.front(), P.back()})
                for (const TMVector& B : {Q.front(), Q.back()})
                    if (VectorDistance(A, B) <= Near) Shared.push_back(A);
            // The other's chunks near each of the side's, then segment by segment in order along both.
            for (std::size_t CJ = 0; CJ < SideSamples.Chunks.size(); ++CJ) {
                if (!BoxesWithin(SideSamples.Chunks[CJ], OtherSamples.Box, Near)) continue;
                Close.clear();
                for (std::size_t CK = 0; CK < OtherSamples.Chunks.size(); ++CK)
                    if (BoxesWithin(SideSamples.Chunks[CJ], OtherSamples.Chunks[CK], Near)) Close.push_back(CK);
                if (Close.empty()) continue;
                const std::size_t JEnd = std::min(P.size() - 1, (CJ + 1) * TXTCrossingIndex::ChunkSteps);
                for (std::size_t J = CJ * TXTCrossingIndex::ChunkSteps; J < JEnd; ++J)
                    for (const std::size_t CK : Close) {
                        const std::size_t KEnd = std::min(Q.size() - 1, (CK + 1) * TXTCrossingIndex::ChunkSteps);
                        for (std::size_t K = CK * TXTCrossingIndex::ChunkSteps; K < KEnd; ++K) {
                            if (!SegmentsWithin(P[J], P[J + 1], Q[K], Q[K + 1], Near)) continue;
                            double A = 0, B = 0;
                            if (SegmentDistance(P[J], P[J + 1], Q[K], Q[K + 1], A, B) > Near) continue;
                            const double S = (double(J) + A) / Steps, T = (double(K) + B) / Steps;
                            if (S < EndShare || S > 1 - EndShare || T < EndShare || T > 1 - EndShare) continue;
                            const TMVector Here = VectorLerp(P[J], P[J + 1], A);
                            if (std::any_of(Shared.begin(), Shared.end(), [&](const TMVector& Corner) {
                                    return VectorDistance(Here, Corner) < Beside;
                                }))
                                continue;
                            // Across each other, not running on together from a corner they share.
                            const TMVector DP = VectorFromTo(P[J], P[J + 1]), DQ = VectorFromTo(Q[K], Q[K + 1]);
                            if (VectorLength(VectorCross(DP, DQ)) < AcrossSine * VectorLength(DP) * VectorLength(DQ))
                                continue;
                            Side = E->Curve->GetName();
                            Other = F->Curve->GetName();
                            At = Here;
                            return true;
                        }
                    }
            }
        }
    }
    return false;
}

// The edge's direction where it leaves V; false when neither of its ends is V, or both are.
bool LeavingAt(TEdge& E, const TVertex* V, TMVector& Out) {
    const TFin* A = E.Fin1();
    const TFin* B = E.Fin2();
    if (A == nullptr || B == nullptr || (A->GetVertex() == V) == (B->GetVertex() == V)) return false;
    // The first fin's head is the edge's start.
    E.Direction(A->GetVertex() == V ? 0 : 1, Out);
    Out = VectorNormalise(Out);
    return VectorLength(Out) > 0.5;
}

// A curve of the network that leaves a corner of Face into the face, where it can end only by
// running out across one of its sides: a curve crossing a side a few hundredths of the face's size
// off it (the side ending on a bead just past the other's foot) is missed by the crossing of sides,
// and the faces either side overlap just as well. Looked for where the face's side runs on straight
// (within 5 degrees) through a vertex: the face's plane there must hold the curve within 20 degrees,
// and the curve lies inside when it leaves more than 20 degrees from the side. The names of the
// side the curve comes nearest (away from that corner) and of the curve, and the place.
bool FindCurveInCorner(TXTPatchComplex& Face, TXTCrossingIndex& Index, std::string& Side, std::string& Other, TMVector& At) {
    if (Face.IsExterior() || !IsClosedFinLoop(Face.FirstFin())) return false;
    const std::vector<TFin*> Fins = ClosedFinLoop(Face.FirstFin(), "FindCurveInCorner");
    if (Fins.size() < 3) return false;
    // The normal of the sampled outline, in the loop's sense.
    TMVector Normal = ZeroVector;
    std::vector<TMVector> Outline;
    for (const TFin* Fin : Fins) {
        auto* E = dynamic_cast<TXTEdge*>(Fin->GetEdge());
        if (E == nullptr || E->Curve == nullptr) return false;
        const std::vector<TMVector>& P = Index.Samples(*E).Points;
        // A fin runs to its head.
        const TMVector Head = Fin->Position();
        if (VectorDistance(P.front(), Head) < VectorDistance(P.back(), Head)) Outline.insert(Outline.end(), P.rbegin(), P.rend() - 1);
        else Outline.insert(Outline.end(), P.begin(), P.end() - 1);
    }
    // Twice the outline's vector area: the sum of its fan's (P[K] - O) x (P[K + 1] - O).
    for (std::size_t K = 1; K + 1 < Outline.size(); ++K)
        Normal = VectorAdd(Normal, VectorCross(VectorFromTo(Outline.front(), Outline[K + 1]), VectorFromTo(Outline.front(), Outline[K])));
    if (!(VectorLength(Normal) > 0)) return false;
    Normal = VectorNormalise(Normal);
    const double Margin = 5 * std::numbers::pi / 180;
    const double InPlane = std::sin(20 * std::numbers::pi / 180);
    // Where two curves leave a corner a few degrees apart, the corner's plane can put one a little
    // inside the other's face.
    const double Inside = 20 * std::numbers::pi / 180;
    for (TFin* Arriving : Fins) {
        TFin* Leaving = Arriving->NextFin;
        TVertex* V = Arriving->GetVertex();
        if (Leaving == nullptr || V == nullptr) continue;
        TMVector Back, Out;
        if (!LeavingAt(*Arriving->GetEdge(), V, Back) || !LeavingAt(*Leaving->GetEdge(), V, Out)) continue;
        // Only where the face's side runs on straight through the corner: a curve leaving there
        // into the face, in its plane, can only end across a side. At a corner that turns, the
        // corner's plane stands for the face's too roughly to tell.
        if (VectorDot(Out, Back) > -std::cos(Margin)) continue;
        // The face's plane there, turned as its loop runs.
        TMVector Up = VectorAddScaled(Normal, -VectorDot(Normal, Out), Out);
        if (VectorLength(Up) < 0.5) continue;
        Up = VectorNormalise(Up);
        const auto Turn = [&](const TMVector& D) {
            const double T = std::atan2(VectorDot(Up, VectorCross(D, Out)), VectorDot(Out, D));
            return T < 0 ? T + 2 * std::numbers::pi : T;
        };
        const double Corner = Turn(Back);
        for (int I = 0; I < V->EdgeCount(); ++I) {
            auto* E = dynamic_cast<TXTEdge*>(V->Edge(I));
            if (E == nullptr || E->Curve == nullptr || E == Arriving->GetEdge() || E == Leaving->GetEdge()) continue;
            TMVector D;
            if (!LeavingAt(*E, V, D) || std::abs(VectorDot(D, Up)) > InPlane) continue;
            const double T = Turn(D);
            if (T < Inside || T > Corner - Inside) continue;
            // The side the curve comes nearest, away from this corner.
            const std::vector<TMVector>& Q = Index.Samples(*E).Points;
            double Best = std::numeric_limits<double>::max();
            for (const TFin* Fin : Fins) {
                auto* S = dynamic_cast<TXTEdge*>(Fin->GetEdge());
                if (S == Arriving->GetEdge() || S == Leaving->GetEdge()) continue;
                const std::vector<TMVector>& P = Index.Samples(*S).Points;
                for (std::size_t J = 0; J + 1 < P.size(); ++J)
                    for (std::size_t K = 0; K + 1 < Q.size(); ++K) {
                        double A = 0, B = 0;
                        const double Apart = SegmentDistance(P[J], P[J + 1], Q[K], Q[K + 1], A, B);
                        if (Apart >= Best) continue;
                        Best = Apart;
                        Side = S->Curve->GetName();
                        At = VectorLerp(P[J], P[J + 1], A);
                    }
            }
            if (Best == std::numeric_limits<double>::max()) continue;
            Other = E->Curve->GetName();
            return true;
        }
    }
    return false;
}

// "Curves A and B cross at [..] without a point in common: ..." for Face, or false where its sides
// cross no curve.
bool CrossingMessage(TXTPatchComplex& Face, TXTCrossingIndex& Index, TInfoMessage& M) {
    std::string Side, Other;
    TMVector At;
    if (!FindCrossing(Face, Index, Side, Other, At) && !FindCurveInCorner(Face, Index, Side, Other, At)) return false;
    M.Text = "Curves " + Side + " and " + Other + " cross at " + VectorToStr(At) +
             " without a point in common: the faces there overlap and have no patch";
    M.Box = Face.GetExtents();
    return true;
}

}  // namespace

bool FindFold(TXTPatchFace& Face, TMVector& Where) {
    if (Face.KnownFold >= 0) {
        Where = Face.KnownFoldAt;
        return Face.KnownFold == 1;
    }
    const bool Folds = SampleFold(Face, Where);
    Face.KnownFold = Folds ? 1 : 0;
    Face.KnownFoldAt = Where;
    Face.ReleaseSectorGrids();
    return Folds;
}

bool FindRidge(TXTPatchFace& Face, TMVector& Where) {
    if (TSurface* S = Face.Surface()) return SurfaceRidge(*S, Where);
    TFootprintNPatch* P = Face.NPatch();
    if (P == nullptr || !P->FootprintValid()) return false;
    for (int K = 0; K < P->Edges().Count(); ++K) {
        auto* E = static_cast<TFootprintNPatchEdge*>(P->Edges().Items(K));
        const auto At = [E](double A, double B) { return E->EvaluateSector(A, B); };
        const auto Normal = [&At](double A, double B) { return DifferenceNormal(At, A, B); };
        if (FirstRidge(Normal, At, Where)) return true;
    }
    return false;
}

bool RefuseFoldedFace(IXTPatchFace& Face, const TXTReportRoutine& Report) {
    auto* Split = dynamic_cast<TXTPatchComplex*>(&Face);
    // A subdivision patch's facets are at hand: a face patched whole by one is looked at too.
    if (Split == nullptr) return false;
    TFaces Leaves(nullptr);
    Split->CollectFaces(Leaves);
    TMVector Where;
    bool Folded = false;
    for (int I = 0; I < Leaves.Count() && !Folded; ++I)
        if (auto* Leaf = dynamic_cast<TXTPatchFace*>(Leaves.Face(I))) Folded = FindFold(*Leaf, Where);
    if (!Folded) return false;
    Split->FreePieces();
    Split->FreePatches();
    TInfoMessage M;
    // A face over another, where curves cross without a point in common, is no fold a dividing curve
    // would mend: the place to mend is the crossing.
    TManifold* Network = Split->GetManifold();
    std::optional<TXTCrossingIndex> Index;
    if (Network != nullptr) Index.emplace(*Network);
    if (!Index || !CrossingMessage(*Split, *Index, M)) {
        M.Text = "Face whose patch folds over at " + VectorToStr(Where) + " has no patch: divide it by a curve near that point";
        M.Box = Split->GetExtents();
    }
    if (Report) Report(M);
    return true;
}

bool RefuseCrossedFace(IXTPatchFace& Face, TXTCrossingIndex& Index, const TXTReportRoutine& Report) {
    auto* Split = dynamic_cast<TXTPatchComplex*>(&Face);
    if (Split == nullptr || Split->IsExterior()) return false;
    TInfoMessage M;
    if (!CrossingMessage(*Split, Index, M)) return false;
    Split->FreePieces();
    Split->FreePatches();
    if (Report) Report(M);
    return true;
}

namespace {

// "<Lead>N sides at [..] has no patch: divide it by a curve near that point", N and the place those
// of Hole (the face or its piece without a patch), with Face's box.
void ReportHole(TXTPatchComplex& Face, const char* Lead, TXTPatchFace& Hole, const TXTReportRoutine& Report) {
    Hole.CalculateCentroidAndNormal();
    TInfoMessage M;
    M.Text = Lead + std::to_string(Hole.FinCount()) + " sides at " + VectorToStr(Hole.Centroid) +
             " has no patch: divide it by a curve near that point";
    M.Box = Face.GetExtents();
    if (Report) Report(M);
}

}  // namespace

bool ReportCurveLeftOff(TXTCurve& Curve, const TBeadAddress& From, const TBeadAddress& To, TXTCrossingIndex& Index,
                        const TXTReportRoutine& Report) {
    std::unique_ptr<TXTBSpline> Piece;
    try {
        Piece = Curve.SubCurve(From, To);
    } catch (const std::exception&) {
        return false;
    }
    if (Piece == nullptr || Piece->Count() < 2) return false;
    constexpr int Steps = TXTCrossingIndex::Steps;
    constexpr double EndShare = 0.02;
    const double AcrossSine = std::sin(10 * std::numbers::pi / 180);
    std::vector<TMVector> P(std::size_t(Steps + 1));
    TMBox Box;
    InitEmptyBox(Box);
    double Length = 0;
    for (int K = 0; K <= Steps; ++K) {
        Piece->PositionAt(Piece->MinT() + (Piece->MaxT() - Piece->MinT()) * K / Steps, P[std::size_t(K)]);
        ExtendBoxByVector(P[std::size_t(K)], Box);
        if (K > 0) Length += VectorDistance(P[std::size_t(K - 1)], P[std::size_t(K)]);
    }
    const double Near = 1e-2 * Length;
    if (!(Near > 0)) return false;
    std::vector<TXTEdge*> Others;
    Index.EdgesNear(Box, Near, Others);
    // The nearest approach of the piece to another curve's edge running across it.
    double Best = Near;
    const TXTEdge* Crossed = nullptr;
    TMVector At;
    for (TXTEdge* F : Others) {
        if (F->Curve == &Curve) continue;
        const std::vector<TMVector>& Q = Index.Samples(*F).Points;
        for (std::size_t J = 0; J + 1 < P.size(); ++J)
            for (std::size_t K = 0; K + 1 < Q.size(); ++K) {
                if (!SegmentsWithin(P[J], P[J + 1], Q[K], Q[K + 1], Best)) continue;
                double A = 0, B = 0;
                const double D = SegmentDistance(P[J], P[J + 1], Q[K], Q[K + 1], A, B);
                if (D >= Best) continue;
                const double S = (double(J) + A) / Steps, T = (double(K) + B) / Steps;
                if (S < EndShare || S > 1 - EndShare || T < EndShare || T > 1 - EndShare) continue;
                const TMVector DP = VectorFromTo(P[J], P[J + 1]), DQ = VectorFromTo(Q[K], Q[K + 1]);
                if (VectorLength(VectorCross(DP, DQ)) < AcrossSine * VectorLength(DP) * VectorLength(DQ)) continue;
                Best = D;
                Crossed = F;
                At = VectorLerp(P[J], P[J + 1], A);
            }
    }
    if (Crossed == nullptr) return false;
    TInfoMessage M;
    M.Text = "Curves " + Curve.GetName() + " and " + Crossed->Curve->GetName() + " cross at " + VectorToStr(At) +
             " without a point in common: the surface there does not pass through " + Curve.GetName();
    InitEmptyBox(M.Box);
    ExtendBoxByVector(VectorAddScaled(At, -1, TMVector{Best, Best, Best}), M.Box);
    ExtendBoxByVector(VectorAddScaled(At, 1, TMVector{Best, Best, Best}), M.Box);
    if (Report) Report(M);
    return true;
}

bool CrossedWithoutACommonPoint(TXTPatchComplex& Face) {
    TManifold* Network = Face.GetManifold();
    if (Network == nullptr) return false;
    TXTCrossingIndex Index(*Network);
    std::string Side, Other;
    TMVector At;
    return FindCrossing(Face, Index, Side, Other, At) || FindCurveInCorner(Face, Index, Side, Other, At);
}

TXTCrossingIndex::TXTCrossingIndex(TManifold& Network) {
    TEdges& Edges = Network.Edges();
    FEntries.reserve(std::size_t(Edges.Count()));
    for (int I = 0; I < Edges.Count(); ++I) {
        auto* E = dynamic_cast<TXTEdge*>(Edges.Edge(I));
        if (E == nullptr || E->Curve == nullptr) continue;
        TEntry Entry{EmptyBox, E, I};
        Place(Entry);
        FEntries.push_back(Entry);
    }
    Sort();
}

void TXTCrossingIndex::Place(TEntry& Entry) {
    // The spline lies within its control points' box.
    TXTBSpline& S = Entry.Edge->GetSpline();
    InitEmptyBox(Entry.Box);
    for (int K = 0; K < S.Count(); ++K) {
        TMVector V;
        S.PointAt(K, V);
        ExtendBoxByVector(V, Entry.Box);
    }
}

void TXTCrossingIndex::Sort() {
    // An edge without control points lies nowhere; it stays listed, for a refresh to place it again,
    // and is never found.
    FWidest = 0;
    for (const TEntry& Entry : FEntries)
        if (Entry.Box.Min.X <= Entry.Box.Max.X) FWidest = std::max(FWidest, Entry.Box.Max.X - Entry.Box.Min.X);
    // Ties keep the network's order, so that a refreshed index lists its edges as a new one does.
    std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& A, const TEntry& B) {
        return A.Box.Min.X < B.Box.Min.X || (A.Box.Min.X == B.Box.Min.X && A.Order < B.Order);
    });
}

void TXTCrossingIndex::EdgesNear(const TMBox& Box, double Near, std::vector<TXTEdge*>& Out) const {
    std::vector<const TEntry*> Found;
    const double From = Box.Min.X - Near - FWidest, To = Box.Max.X + Near;
    auto It = std::lower_bound(FEntries.begin(), FEntries.end(), From, [](const TEntry& E, double X) { return E.Box.Min.X < X; });
    for (; It != FEntries.end() && It->Box.Min.X <= To; ++It)
        if (BoxesWithin(It->Box, Box, Near)) Found.push_back(&*It);
    std::sort(Found.begin(), Found.end(), [](const TEntry* A, const TEntry* B) { return A->Order < B->Order; });
    Out.clear();
    for (const TEntry* E : Found) Out.push_back(E->Edge);
}

const TXTCrossingIndex::TSampled& TXTCrossingIndex::Samples(TXTEdge& E) {
    auto [It, New] = FSamples.try_emplace(&E);
    TSampled& Sampled = It->second;
    if (!New) return Sampled;
    TXTBSpline& S = E.GetSpline();
    Sampled.Points.resize(std::size_t(Steps + 1));
    for (int K = 0; K <= Steps; ++K) S.PositionAt(S.MinT() + (S.MaxT() - S.MinT()) * K / Steps, Sampled.Points[std::size_t(K)]);
    InitEmptyBox(Sampled.Box);
    for (std::size_t C = 0; C * ChunkSteps < std::size_t(Steps); ++C) {
        TMBox Chunk;
        InitEmptyBox(Chunk);
        for (std::size_t K = C * ChunkSteps; K <= std::min(std::size_t(Steps), (C + 1) * ChunkSteps); ++K)
            ExtendBoxByVector(Sampled.Points[K], Chunk);
        Sampled.Box = UniteBoxes(Sampled.Box, Chunk);
        Sampled.Chunks.push_back(Chunk);
    }
    return Sampled;
}

bool ReportUnpatchedPiece(IXTPatchFace& Face, const TXTSurfaceOptions& Options, const TXTReportRoutine& Report) {
    auto* Split = dynamic_cast<TXTPatchComplex*>(&Face);
    if (Split == nullptr || Split->IsExterior()) return false;
    if (Split->LocalManifold() == nullptr) {
        // A face taken whole that no scheme patched is no less a hole than a piece.
        if (Split->Surface() != nullptr || Split->NPatch() != nullptr || Split->SubdivisionPatch() != nullptr) return false;
        const bool FourSided = Options.PatchType <= sptCoonsGregory;
        if (FourSided && Split->FinCount() > 4 && !Options.UseRegularSubdivision && !Options.UseIrregularSubdivision)
            return false;
        ReportHole(*Split, "Face of ", *Split, Report);
        return true;
    }
    if (!Options.UseRegularSubdivision && !Options.UseIrregularSubdivision) return false;
    TXTPatchFace* Leaf = Split->UnpatchedPiece();
    if (Leaf == nullptr) return false;
    ReportHole(*Split, "Face with a piece of ", *Leaf, Report);
    return true;
}

void RefuseUnbuiltFace(IXTPatchFace& Face, const TXTReportRoutine& Report) {
    auto* Split = dynamic_cast<TXTPatchComplex*>(&Face);
    if (Split == nullptr) return;
    Split->FreePieces();
    Split->FreePatches();
    ReportHole(*Split, "Face of ", *Split, Report);
}

}  // namespace sarnova
