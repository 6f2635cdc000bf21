#include "surfaces/NPatchFootprint.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <numbers>

#include "foundation/Graphics.h"
#include "foundation/Errors.h"
#include "foundation/GeomFacet.h"
#include "foundation/GeomBox.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/VkMathsIntersect.h"
#include "surfaces/DoublePair.h"
#include "surfaces/Surface.h"

namespace sarnova {

namespace {

// Below this the closest approach of two lines is not determined (the lines run parallel).
constexpr double ParallelDet = 1e-9;

// Footprint corners closer than this fraction of the footprint's size count as coincident.
constexpr double CoincidentCorners = 1e-9;

// The same coordinates bit for bit (the sign of a zero included).
bool VectorsIdentical(const TMVector& A, const TMVector& B) {
    return std::bit_cast<std::uint64_t>(A.X) == std::bit_cast<std::uint64_t>(B.X) &&
           std::bit_cast<std::uint64_t>(A.Y) == std::bit_cast<std::uint64_t>(B.Y) &&
           std::bit_cast<std::uint64_t>(A.Z) == std::bit_cast<std::uint64_t>(B.Z);
}

// The foot of Q on the line C0 + t D, L2 = D . D: the point and t.
TMVector FootOnLine(const TMVector& Q, const TMVector& C0, const TMVector& D, double L2, double& T) {
    T = L2 > 0 ? VectorDot(VectorFromTo(C0, Q), D) / L2 : 0.0;
    return VectorAdd(C0, VectorScale(D, T));
}

// The foot of Q on the line C0 + t (C1 - C0): the point and t.
TMVector FootOnSide(const TMVector& Q, const TMVector& C0, const TMVector& C1, double& T) {
    const TMVector D = VectorFromTo(C0, C1);
    return FootOnLine(Q, C0, D, VectorDot(D, D), T);
}

// |A B|, as VectorDistance gives it.
double DistanceBetween(const TMVector& A, const TMVector& B) {
    const TMVector D = VectorFromTo(A, B);
    return std::sqrt(VectorDot(D, D));
}

// The corners on the unit circle, edge 0's at angle 0, spaced by the chord lengths of the sides;
// false (nothing set) when every side has length 0.
bool ChordLengthCorners(const std::vector<TFootprintNPatchEdge*>& Loop) {
    double Total = 0;
    for (const TFootprintNPatchEdge* Edge : Loop) Total += Edge->ChordLength();
    if (!(Total > 0)) return false;
    double Run = 0;
    for (TFootprintNPatchEdge* Edge : Loop) {
        const double a = 2 * std::numbers::pi * Run / Total;
        Edge->DomainCorner = {std::sin(a), std::cos(a), 0};
        Run += Edge->ChordLength();
    }
    return true;
}

// The corners, lying in the plane of Normal, make a convex polygon that goes round once and turns
// by a clear angle at every corner.
bool ConvexCorners(const std::vector<TFootprintNPatchEdge*>& Loop, const TMVector& Normal) {
    // Radians; a corner turning less than this is taken as straight.
    constexpr double LeastTurn = 1e-3;
    const std::size_t N = Loop.size();
    double Sum = 0;
    for (std::size_t k = 0; k < N; ++k) {
        const TMVector& C0 = Loop[(k + N - 1) % N]->DomainCorner;
        const TMVector& C1 = Loop[k]->DomainCorner;
        const TMVector& C2 = Loop[(k + 1) % N]->DomainCorner;
        const TMVector In = VectorFromTo(C0, C1);
        const TMVector Out = VectorFromTo(C1, C2);
        // VectorCross (Out, In) is In x Out.
        const double Turn = std::atan2(VectorDot(VectorCross(Out, In), Normal), VectorDot(In, Out));
        if (!(std::fabs(Turn) >= LeastTurn) || (k > 0 && (Turn > 0) != (Sum > 0))) return false;
        Sum += Turn;
    }
    return std::fabs(std::fabs(Sum) - 2 * std::numbers::pi) < 1e-6;
}

// The domain samples of a footprint: every sector grid's points and every side's coordinates there.
// They depend on the footprint's corners and the density alone, so patches whose corners are the same
// bits share them: every regular footprint of N sides, e.g. all the four-sided faces of a network.
struct TDomainSamples {
    int Density = 0;
    std::vector<TMVector> Corners;
    // Sector k's grid point p at k (m + 1)^2 + p.
    std::vector<TMVector> Points;
    // Side distance and position of side e at that point at 2 ((k (m + 1)^2 + p) N + e) and the next.
    std::vector<double> Coordinates;
    // What a scheme derived from these samples, and whose it is.
    std::shared_ptr<void> SchemeData;
    const void* Scheme = nullptr;
};

// The footprints met last, the oldest first.
std::vector<std::unique_ptr<TDomainSamples>>& SharedDomainSamples() {
    static std::vector<std::unique_ptr<TDomainSamples>> Samples;
    return Samples;
}

// A few footprints cover a network: faces of 3 to 8 sides at one density.
constexpr std::size_t SharedFootprints = 8;
// The numbers a footprint's samples may hold to be kept (2 MB; four sides at the default density
// take 155 kB): denser grids take their samples afresh rather than hold much memory.
constexpr std::size_t SharedNumbersAtMost = std::size_t{1} << 18;

TDomainSamples* FindDomainSamples(const std::vector<TFootprintNPatchEdge*>& Loop, int m) {
    for (const auto& S : SharedDomainSamples()) {
        if (S->Density != m || S->Corners.size() != Loop.size()) continue;
        bool Same = true;
        for (std::size_t e = 0; e < Loop.size() && Same; ++e) Same = VectorsIdentical(S->Corners[e], Loop[e]->DomainCorner);
        if (Same) return S.get();
    }
    return nullptr;
}

// Every side of a loop keeps its curve answers while a patch samples its whole domain.
class TSideSampling {
public:
    TSideSampling(const std::vector<TFootprintNPatchEdge*>& Loop, int m, bool On) : FLoop(Loop) {
        if (!On) return;
        // A side is read at a few parameters per grid row of each sector (about 220 on a four-sided
        // face at the default density); room for twice as many.
        const std::size_t Expected = 2 * static_cast<std::size_t>(m + 1) * Loop.size();
        const std::size_t Slots = std::bit_ceil(std::max<std::size_t>(64, 2 * Expected));
        for (TFootprintNPatchEdge* E : FLoop) E->KeepSideSamples(true, Slots);
    }
    ~TSideSampling() {
        for (TFootprintNPatchEdge* E : FLoop) E->KeepSideSamples(false);
    }
    TSideSampling(const TSideSampling&) = delete;
    TSideSampling& operator=(const TSideSampling&) = delete;

private:
    const std::vector<TFootprintNPatchEdge*>& FLoop;
};

}  // namespace

// ---- Edges ----

TFootprintNPatchEdge::TFootprintNPatchEdge(TFootprintNPatch& Owner) : TNPatchEdge(Owner) {}

TFootprintNPatch& TFootprintNPatchEdge::FootprintPatch() const { return static_cast<TFootprintNPatch&>(Patch()); }

TFootprintNPatchEdge* TFootprintNPatchEdge::PreviousEdge() const {
    TNPatchEdge* E = TNPatchEdge::PreviousEdge();
    return E != nullptr ? E->AsFootprintEdge() : nullptr;
}

TFootprintNPatchEdge* TFootprintNPatchEdge::NextEdge() const {
    TNPatchEdge* E = TNPatchEdge::NextEdge();
    return E != nullptr ? E->AsFootprintEdge() : nullptr;
}

void TFootprintNPatchEdge::SetDomainPoint(const TMVector& Q) {
    double Coordinates[2];
    SetDomainPoints(&Q, 1, Coordinates, 2);
}

void TFootprintNPatchEdge::SetDomainPoints(const TMVector* Q, std::size_t Count, double* Coordinates, std::size_t Stride) {
    if (Count == 0) return;
    const TFootprintNPatchEdge* Previous = PreviousEdge();
    const TMVector C0 = Previous != nullptr ? Previous->DomainCorner : DomainCorner;
    const TMVector& C1 = DomainCorner;
    // The side line starts at C0 and is directed from C1 towards C0, so |t| is the distance from C0.
    // It and the side's length are kept while the corners stay.
    if (!ParallelNeighbours &&
        (!FSideKnown || !VectorsIdentical(FSideCorners[0], C0) || !VectorsIdentical(FSideCorners[1], C1))) {
        FSideLine = LineThroughPoints(C0, C1);
        FSideLength = VectorDistance(C0, C1);
        FSideCorners[0] = C0;
        FSideCorners[1] = C1;
        FSideKnown = true;
    }
    const TMVector D = VectorFromTo(C0, C1);
    const double L2 = VectorDot(D, D);
    const double Length = FSideLength;
    std::size_t p = 0;
#if defined(__SSE2__)
    // With parallel neighbours two points at a time: FootOnLine and DistanceBetween, step for step on
    // both.
    if (ParallelNeighbours && L2 > 0)
        for (; p + 1 < Count; p += 2, Coordinates += 2 * Stride) {
            const TMVector& A = Q[p];
            const TMVector& B = Q[p + 1];
            const TDoublePair X = {A.X, B.X}, Y = {A.Y, B.Y}, Z = {A.Z, B.Z};
            const TDoublePair t = ((X - C0.X) * D.X + (Y - C0.Y) * D.Y + (Z - C0.Z) * D.Z) / L2;
            const TDoublePair HX = C0.X + D.X * t - X, HY = C0.Y + D.Y * t - Y, HZ = C0.Z + D.Z * t - Z;
            const TDoublePair Distance = __builtin_ia32_sqrtpd(HX * HX + HY * HY + HZ * HZ);
            const TDoublePair Position = t < 0.0 ? TDoublePair{0.0, 0.0} : (1.0 < t ? TDoublePair{1.0, 1.0} : t);
            Coordinates[0] = Distance[0];
            Coordinates[1] = Position[0];
            Coordinates[Stride] = Distance[1];
            Coordinates[Stride + 1] = Position[1];
        }
#endif
    for (; p < Count; ++p, Coordinates += Stride) {
        if (!ParallelNeighbours) {
            const TMClosestApproach A = ClosestPointsOfLines(LineThroughPoints(Q[p], Focus), FSideLine);
            if (std::fabs(A.Det) >= ParallelDet && Length > 0) {
                Coordinates[0] = DistanceBetween(Q[p], A.PB);
                Coordinates[1] = std::fabs(A.TB) / Length;
                continue;
            }
            // Q on the focus: every line through it would do; its foot on the side is the limit.
        }
        double t;
        Coordinates[0] = DistanceBetween(Q[p], FootOnLine(Q[p], C0, D, L2, t));
        Coordinates[1] = std::clamp(t, 0.0, 1.0);
    }
    Coordinates -= Stride;
    SideDistance = Coordinates[0];
    SidePosition = Coordinates[1];
}

TMVector TFootprintNPatchEdge::SideInterpolant(double, double) { return ZeroVector; }

TMVector TFootprintNPatchEdge::SectorPoint(double A, double B) const {
    const TFootprintNPatchEdge* X = NextEdge();
    if (X == nullptr) throw EGeometryError("TFootprintNPatchEdge.SectorPoint - The patch loop is not closed");
    const TMVector& Centre = FootprintPatch().DomainCentre;
    const TMVector Y = VectorLerp(Centre, X->SidePoint, A);
    const TMVector Z = VectorLerp(SidePoint, Centre, B);
    return PointBetweenTwoLines(PencilLine(Y), X->PencilLine(Z));
}

void TFootprintNPatchEdge::SectorGrid(int m, std::vector<TMVector>& Points) const {
    const TFootprintNPatchEdge* X = NextEdge();
    if (X == nullptr) throw EGeometryError("TFootprintNPatchEdge.SectorPoint - The patch loop is not closed");
    const TMVector& Centre = FootprintPatch().DomainCentre;
    const std::size_t Side = static_cast<std::size_t>(m + 1);
    // The line through Y depends on A alone, the one through Z on B alone. Kept from call to call:
    // patches sample grid after grid of one density.
    static std::vector<TMLine> Along, Across;
    Along.resize(Side);
    Across.resize(Side);
    for (std::size_t i = 0; i < Side; ++i) Along[i] = PencilLine(VectorLerp(Centre, X->SidePoint, static_cast<double>(i) / m));
    for (std::size_t j = 0; j < Side; ++j) Across[j] = X->PencilLine(VectorLerp(SidePoint, Centre, static_cast<double>(j) / m));
    Points.resize(Side * Side);
    for (std::size_t j = 0; j < Side; ++j)
        for (std::size_t i = 0; i < Side; ++i) Points[i + j * Side] = PointBetweenTwoLines(Along[i], Across[j]);
}

TMLine TFootprintNPatchEdge::PencilLine(const TMVector& Through) const {
    const TFootprintNPatchEdge* Previous = PreviousEdge();
    const TFootprintNPatchEdge* Next = NextEdge();
    if (!ParallelNeighbours || Previous == nullptr || Next == nullptr || Previous->PreviousEdge() == nullptr)
        return LineThroughPoints(Focus, Through);
    // The neighbouring sides are parallel only within a tolerance: the direction turns from the
    // previous side's to the next side's with the distance between them, so that the line through
    // a point of either side is that side itself and the sectors keep to the sides.
    const TMVector& P0 = Previous->PreviousEdge()->DomainCorner;
    const TMVector& P1 = Previous->DomainCorner;
    const TMVector& N0 = DomainCorner;
    const TMVector& N1 = Next->DomainCorner;
    if (!FPencilKnown || !VectorsIdentical(FPencilCorners[0], P0) || !VectorsIdentical(FPencilCorners[1], P1) ||
        !VectorsIdentical(FPencilCorners[2], N0) || !VectorsIdentical(FPencilCorners[3], N1)) {
        FPencilD0 = VectorNormalise(VectorFromTo(P0, P1));
        FPencilD1 = VectorNormalise(VectorFromTo(N0, N1));
        if (VectorDot(FPencilD0, FPencilD1) < 0) FPencilD1 = VectorScale(FPencilD1, -1);
        FPencilCorners[0] = P0;
        FPencilCorners[1] = P1;
        FPencilCorners[2] = N0;
        FPencilCorners[3] = N1;
        FPencilKnown = true;
    }
    const TMVector& D0 = FPencilD0;
    const TMVector& D1 = FPencilD1;
    double T0, T1;
    const double To0 = VectorDistance(Through, FootOnSide(Through, P0, P1, T0));
    const double To1 = VectorDistance(Through, FootOnSide(Through, N0, N1, T1));
    const double W = To0 + To1 > 0 ? To0 / (To0 + To1) : 0.5;
    return LineThroughPoints(Through, VectorAdd(Through, VectorLerp(D0, D1, W)));
}

TMVector TFootprintNPatchEdge::EvaluateSector(double A, double B) {
    return FootprintPatch().EvaluateDomainPoint(SectorPoint(A, B));
}

// ---- Patch ----

std::unique_ptr<TNPatchEdge> TFootprintNPatch::NewEdge() { return std::make_unique<TFootprintNPatchEdge>(*this); }

TFootprintNPatchEdge* TFootprintNPatch::FirstEdge() const {
    return dynamic_cast<TFootprintNPatchEdge*>(TNPatch::FirstEdge());
}

void TFootprintNPatch::Build() {
    TNPatch::Build();
    FLoop.clear();
    FValid = false;

    // The loop from the first edge; it must be one closed loop through every edge.
    TFootprintNPatchEdge* First = FirstEdge();
    if (First == nullptr || !IsClosed()) return;
    TFootprintNPatchEdge* E = First;
    do {
        FLoop.push_back(E);
        E = E->NextEdge();
    } while (E != nullptr && E != First && static_cast<int>(FLoop.size()) <= Edges().Count());
    const int N = static_cast<int>(FLoop.size());
    if (E != First || N != Edges().Count() || N < 3) return;

    switch (FootprintType) {
        case 0:
            for (int k = 0; k < N; ++k) {
                const double a = 2 * std::numbers::pi * k / N;
                FLoop[static_cast<std::size_t>(k)]->DomainCorner = {std::sin(a), std::cos(a), 0};
            }
            break;
        case 1:
            if (!ChordLengthCorners(FLoop)) return;
            break;
        case 2: {
            TPolyline Corners;
            for (const TFootprintNPatchEdge* Edge : FLoop) Corners.AddVector(Edge->EndVertex()->Position);
            TMPlane Plane{};
            FitPlaneToPoints(Corners, 3, Plane);
            // Corners on one line leave the plane undetermined.
            if (!(VectorLength(Plane.Normal) > 0.5)) return;
            for (TFootprintNPatchEdge* Edge : FLoop)
                Edge->DomainCorner = PointOnPlaneClosestToPoint(Plane, Edge->EndVertex()->Position);
            // An outline that is not convex in projection (a corner bent inwards, or straight where a
            // curve runs on through a T-junction) has sectors that fold or vanish: it is spaced by
            // chord length instead, which keeps the sides, though not the plane.
            if (!ConvexCorners(FLoop, Plane.Normal) && !ChordLengthCorners(FLoop)) return;
            break;
        }
        default:
            break;
    }

    TMVector Sum{0, 0, 0};
    for (const TFootprintNPatchEdge* Edge : FLoop) Sum = VectorAdd(Sum, Edge->DomainCorner);
    DomainCentre = VectorScale(Sum, 1.0 / N);

    double Size = 0;
    for (const TFootprintNPatchEdge* Edge : FLoop) Size = std::max(Size, VectorDistance(Edge->DomainCorner, DomainCentre));
    for (int k = 0; k < N; ++k)
        if (!(VectorDistance(FLoop[static_cast<std::size_t>(k)]->DomainCorner,
                             FLoop[static_cast<std::size_t>((k + 1) % N)]->DomainCorner) > CoincidentCorners * Size))
            return;

    try {
        for (int k = 0; k < N; ++k) {
            TFootprintNPatchEdge& Edge = *FLoop[static_cast<std::size_t>(k)];
            const TMVector& C = Edge.DomainCorner;
            const TMVector& P = FLoop[static_cast<std::size_t>((k + N - 1) % N)]->DomainCorner;
            const TMVector& PP = FLoop[static_cast<std::size_t>((k + N - 2) % N)]->DomainCorner;
            const TMVector& X = FLoop[static_cast<std::size_t>((k + 1) % N)]->DomainCorner;
            const TMLine LPrev = LineThroughPoints(P, PP);
            const TMLine LOwn = LineThroughPoints(P, C);
            const TMLine LNext = LineThroughPoints(C, X);
            if (std::fabs(VectorDot(LPrev.Direction, LNext.Direction)) < 1 - DefaultTolerance) {
                Edge.ParallelNeighbours = false;
                Edge.Focus = PointBetweenTwoLines(LPrev, LNext);
                Edge.SidePoint = PointBetweenTwoLines(LOwn, LineThroughPoints(DomainCentre, Edge.Focus));
            } else {
                Edge.ParallelNeighbours = true;
                Edge.SidePoint = VectorMidpoint(P, C);
                Edge.Focus = Edge.SidePoint;
            }
        }
        // Every sector must have its four corners: lines that meet nowhere show a footprint whose
        // sectors do not exist.
        for (const TFootprintNPatchEdge* Edge : FLoop)
            for (const double A : {0.0, 1.0})
                for (const double B : {0.0, 1.0}) Edge->SectorPoint(A, B);
    } catch (const EError&) {
        return;
    }
    FValid = true;
}

void TFootprintNPatch::CheckFootprint() const {
    if (!FValid)
        throw EGeometryError(
            "TFootprintNPatch - The patch has no usable footprint (an open loop, fewer than three sides or "
            "coincident corners)");
}

TMVector TFootprintNPatch::NearestCornerPoint(const TMVector& Q) const {
    const TFootprintNPatchEdge* Nearest = nullptr;
    double Best = HugeValue;
    for (const TFootprintNPatchEdge* Edge : FLoop) {
        const double d = VectorDistance(Edge->DomainCorner, Q);
        if (d < Best) {
            Best = d;
            Nearest = Edge;
        }
    }
    if (Nearest == nullptr) return ZeroVector;
    const TBSpline* W = Nearest->WorkingCurve();
    return W != nullptr && W->Count() > 0 ? W->Last()->Vector() : Nearest->EndVertex()->Position;
}

namespace {

// The side coordinates that SetDomainPoint gives Q on every side of Patch, kept as place At of a
// footprint's samples: the point at Points[At], side e's distance and position at
// Coordinates[2 (At N + e)] and the next.
void KeepSample(TFootprintNPatch& Patch, const TMVector& Q, std::size_t At, std::vector<TMVector>& Points,
                std::vector<double>& Coordinates) {
    const std::vector<TFootprintNPatchEdge*>& Loop = Patch.Loop();
    const std::size_t N = Loop.size();
    Patch.SetDomainPoint(Q);
    Points[At] = Q;
    for (std::size_t e = 0; e < N; ++e) {
        Coordinates[2 * (At * N + e)] = Loop[e]->SideDistance;
        Coordinates[2 * (At * N + e) + 1] = Loop[e]->SidePosition;
    }
}

// Sector K's Count kept samples of a footprint (its points from K Count on) evaluated by Patch's
// scheme into Out.
void EvaluateKeptSector(TFootprintNPatch& Patch, std::size_t K, std::size_t Count, const std::vector<TMVector>& Points,
                        const std::vector<double>& Coordinates, std::shared_ptr<void>& Data, const void*& Scheme,
                        TMVector* Out) {
    TFootprintNPatch::TSharedSectorSamples Sector;
    Sector.Sector = K;
    Sector.Count = Count;
    Sector.Points = &Points[K * Count];
    Sector.Coordinates = &Coordinates[2 * K * Count * Patch.Loop().size()];
    Sector.Data = &Data;
    Sector.Scheme = &Scheme;
    Patch.EvaluateSharedSector(Sector, Out);
}

}  // namespace

void TFootprintNPatch::SampleSector(std::size_t K, int m, std::vector<TMVector>& Grid, std::vector<TMVector>& Points) {
    const std::size_t Side = static_cast<std::size_t>(m + 1);
    const std::size_t Count = Side * Side;
    Grid.resize(Count);
    const std::size_t N = FLoop.size();
    if (FootprintType != 0 || N * Count * (3 + 2 * N) > SharedNumbersAtMost) {
        FLoop[K]->SectorGrid(m, Points);
        EvaluateDomainPoints(Points.data(), Count, Grid.data());
        return;
    }
    TDomainSamples* Samples = FindDomainSamples(FLoop, m);
    if (Samples == nullptr) {
        auto Made = std::make_unique<TDomainSamples>();
        Made->Density = m;
        for (const TFootprintNPatchEdge* E : FLoop) Made->Corners.push_back(E->DomainCorner);
        Made->Points.resize(N * Count);
        Made->Coordinates.resize(2 * N * Count * N);
        for (std::size_t k = 0; k < N; ++k) {
            FLoop[k]->SectorGrid(m, Points);
            for (std::size_t p = 0; p < Count; ++p) KeepSample(*this, Points[p], k * Count + p, Made->Points, Made->Coordinates);
        }
        auto& Shared = SharedDomainSamples();
        if (Shared.size() >= SharedFootprints) Shared.erase(Shared.begin());
        Shared.push_back(std::move(Made));
        Samples = Shared.back().get();
    }
    EvaluateKeptSector(*this, K, Count, Samples->Points, Samples->Coordinates, Samples->SchemeData, Samples->Scheme, Grid.data());
}

namespace {

// The domain samples of a footprint at a caller's set of sector coordinates, as TDomainSamples holds
// the sector grids': sector k's point p at k Count + p, side e's coordinates there at
// 2 ((k Count + p) N + e) and the next.
struct TSetSamples {
    std::vector<double> A, B;
    std::vector<TMVector> Corners;
    std::vector<TMVector> Points;
    std::vector<double> Coordinates;
    std::shared_ptr<void> SchemeData;
    const void* Scheme = nullptr;
};

// The same doubles bit for bit.
bool SameBits(const std::vector<double>& X, const std::vector<double>& Y) {
    return X.size() == Y.size() && (X.empty() || std::memcmp(X.data(), Y.data(), X.size() * sizeof(double)) == 0);
}

// The sets met last, the oldest first.
std::vector<std::unique_ptr<TSetSamples>>& SharedSetSamples() {
    static std::vector<std::unique_ptr<TSetSamples>> Samples;
    return Samples;
}

}  // namespace

void TFootprintNPatch::EvaluateSectorSamples(std::size_t K, const TSectorSamples& Set, TMVector* Out) {
    CheckFootprint();
    const std::size_t Count = std::min(Set.A.size(), Set.B.size());
    const std::size_t N = FLoop.size();
    if (Count == 0 || K >= N) return;
    if (FootprintType != 0 || N * Count * (3 + 2 * N) > SharedNumbersAtMost) {
        static std::vector<TMVector> Points;
        Points.resize(Count);
        for (std::size_t p = 0; p < Count; ++p) Points[p] = FLoop[K]->SectorPoint(Set.A[p], Set.B[p]);
        for (std::size_t p = 0; p < Count; ++p) Out[p] = EvaluateDomainPoint(Points[p]);
        return;
    }
    TSetSamples* Samples = nullptr;
    for (const auto& S : SharedSetSamples()) {
        if (S->Corners.size() != N || !SameBits(S->A, Set.A) || !SameBits(S->B, Set.B)) continue;
        bool Same = true;
        for (std::size_t e = 0; e < N && Same; ++e) Same = VectorsIdentical(S->Corners[e], FLoop[e]->DomainCorner);
        if (Same) {
            Samples = S.get();
            break;
        }
    }
    if (Samples == nullptr) {
        auto Made = std::make_unique<TSetSamples>();
        Made->A.assign(Set.A.begin(), Set.A.begin() + std::ptrdiff_t(Count));
        Made->B.assign(Set.B.begin(), Set.B.begin() + std::ptrdiff_t(Count));
        for (const TFootprintNPatchEdge* E : FLoop) Made->Corners.push_back(E->DomainCorner);
        Made->Points.resize(N * Count);
        Made->Coordinates.resize(2 * N * Count * N);
        // As EvaluateSector finds each point and EvaluateDomainPoint its side coordinates.
        for (std::size_t k = 0; k < N; ++k)
            for (std::size_t p = 0; p < Count; ++p)
                KeepSample(*this, FLoop[k]->SectorPoint(Made->A[p], Made->B[p]), k * Count + p, Made->Points, Made->Coordinates);
        auto& Shared = SharedSetSamples();
        if (Shared.size() >= SharedFootprints) Shared.erase(Shared.begin());
        Shared.push_back(std::move(Made));
        Samples = Shared.back().get();
    }
    EvaluateKeptSector(*this, K, Count, Samples->Points, Samples->Coordinates, Samples->SchemeData, Samples->Scheme, Out);
}

void TFootprintNPatch::EvaluateSharedSector(const TSharedSectorSamples& Samples, TMVector* Grid) {
    const std::size_t N = FLoop.size();
    for (std::size_t p = 0; p < Samples.Count; ++p) {
        const double* C = &Samples.Coordinates[2 * p * N];
        for (std::size_t e = 0; e < N; ++e) {
            FLoop[e]->SideDistance = C[2 * e];
            FLoop[e]->SidePosition = C[2 * e + 1];
        }
        Grid[p] = EvaluateAtSideCoordinates(Samples.Points[p]);
    }
}

void TFootprintNPatch::HoldLastSample(const TSharedSectorSamples& Samples) {
    if (Samples.Count == 0) return;
    const std::size_t N = FLoop.size();
    const double* C = &Samples.Coordinates[2 * (Samples.Count - 1) * N];
    for (std::size_t e = 0; e < N; ++e) {
        FLoop[e]->SideDistance = C[2 * e];
        FLoop[e]->SidePosition = C[2 * e + 1];
    }
}

template <typename F>
void TFootprintNPatch::ForEachSectorLine(F Line) {
    if (!FValid) return;
    const int m = std::max(SectorGridDensity, 1);
    const std::size_t Side = static_cast<std::size_t>(m + 1);
    std::vector<TMVector> Grid, Domain;
    std::vector<TMVector> Points(Side);
    const TSideSampling Sampling(FLoop, m, RereadsSides());
    for (std::size_t K = 0; K < FLoop.size(); ++K) {
        SampleSector(K, m, Grid, Domain);
        // Lines of constant A, then of constant B, each from 0 to 1 along the other.
        for (int Direction = 0; Direction < 2; ++Direction)
            for (std::size_t k = 0; k < Side; ++k) {
                for (std::size_t i = 0; i < Side; ++i) Points[i] = Direction == 0 ? Grid[k + i * Side] : Grid[i + k * Side];
                Line(Points);
            }
    }
}

void TFootprintNPatch::AddParameterLines(TPolylineList& Lines) {
    Lines.Clear();
    ForEachSectorLine([&Lines](const std::vector<TMVector>& Points) {
        auto P = std::make_unique<TPolyline>();
        for (const TMVector& V : Points) P->AddVector(V);
        Lines.Add(std::move(P));
    });
}

std::unique_ptr<TPolygonList> TFootprintNPatch::CreatePolygons() {
    std::vector<TMVector> Grids;
    SampleSectorGrids(Grids);
    return PolygonsFromSectorGrids(Grids, std::max(SectorGridDensity, 1));
}

void TFootprintNPatch::SampleSectorGrids(std::vector<TMVector>& Grids) {
    Grids.clear();
    if (!FValid) return;
    const int m = std::max(SectorGridDensity, 1);
    const std::size_t Count = static_cast<std::size_t>(m + 1) * static_cast<std::size_t>(m + 1);
    Grids.reserve(Count * FLoop.size());
    // Kept from call to call: patch after patch samples grids of one density.
    static std::vector<TMVector> Grid, Domain;
    const TSideSampling Sampling(FLoop, m, RereadsSides());
    for (std::size_t K = 0; K < FLoop.size(); ++K) {
        SampleSector(K, m, Grid, Domain);
        Grids.insert(Grids.end(), Grid.begin(), Grid.end());
    }
}

std::unique_ptr<TPolygonList> TFootprintNPatch::PolygonsFromSectorGrids(const std::vector<TMVector>& Grids, int m) {
    auto Result = std::make_unique<TPolygonList>();
    m = std::max(m, 1);
    const std::size_t Side = static_cast<std::size_t>(m + 1);
    const std::size_t Count = Side * Side;
    const std::size_t Sectors = Grids.size() / Count;
    if (Sectors == 0) return Result;
    // The table of corner positions sized once for all the triangles.
    const bool Expected = Result->ExpectFacets(2 * m * m * static_cast<int>(Sectors));
    // Two triangles a cell, as a mesh of the grid triangulates it, in the order stored lists have always
    // had: each sector last cell first, the second triangle of a cell before its first. Grid point
    // (i, j) at i + j (m + 1).
    std::vector<std::uint32_t> Corners;
    Corners.reserve(6 * static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
    for (std::size_t i = Side - 1; i-- > 0;)
        for (std::size_t j = Side - 1; j-- > 0;) {
            const auto At = static_cast<std::uint32_t>(i + j * Side);
            const auto S = static_cast<std::uint32_t>(Side);
            Corners.insert(Corners.end(), {At + S, At + 1, At + 1 + S, At, At + 1, At + S});
        }
    for (std::size_t K = 0; K < Sectors; ++K)
        Result->AddFreshTriangles(&Grids[K * Count], Count, Corners.data(), Corners.size() / 3);
    if (Expected) Result->FitFacets();
    return Result;
}

void TFootprintNPatch::Draw(IGraphics& G) {
    ForEachSectorLine([&G](const std::vector<TMVector>& Points) {
        G.LineStartVector(Points.front());
        for (std::size_t i = 1; i < Points.size(); ++i) G.LineNextVector(Points[i]);
        G.LineFinish();
    });
}

void TFootprintNPatch::SetDomainPoint(const TMVector& Q) {
    for (TFootprintNPatchEdge* Edge : FLoop) Edge->SetDomainPoint(Q);
}

TMVector TFootprintNPatch::EvaluateDomainPoint(const TMVector&) { return ZeroVector; }

TMVector TFootprintNPatch::EvaluateAtSideCoordinates(const TMVector&) { return ZeroVector; }

void TFootprintNPatch::EvaluateDomainPoints(const TMVector* Q, std::size_t Count, TMVector* Grid) {
    for (std::size_t p = 0; p < Count; ++p) Grid[p] = EvaluateDomainPoint(Q[p]);
}

TMVector TFootprintNPatch::EvaluateThroughSideCoordinates(const TMVector& Q) {
    CheckFootprint();
    SetDomainPoint(Q);
    return EvaluateAtSideCoordinates(Q);
}

}  // namespace sarnova
