#include "surfaces/GregoryNPatch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sarnova {

namespace {

// A side this many times shorter than the sides running away from it is a thin face's short side.
constexpr double ThinFrom = 16;

// A / (A + B), 0 where both vanish.
double Ratio(double A, double B) { return A + B > 0 ? A / (A + B) : 0.0; }

// The weight of the corner interpolant's twist term taken off the next side at distance ratios u (from
// this side) and v (from the next); the other's is TwistWeight (v, u).
double TwistWeight(double u, double v) { return u + v > 0 ? v / (u + v) : 0.5; }

// Where the corner at a side's end reads that side, from the distances to the sides before (DPrevious)
// and after it (DNext): at MaxT - v, v = Ratio (DNext, DPrevious) the ratio from the next side. On a
// side on [0, 1] that is Ratio (DPrevious, DNext), the ratio u at which the corner at the side's start
// reads it as its next side, up to the last bit: there both corners take the one reading.
inline double OwnReadAt(double DPrevious, double DNext, double MaxT) {
    if (MaxT == 1.0 && DPrevious + DNext > 0) return DPrevious / (DPrevious + DNext);
    return MaxT - Ratio(DNext, DPrevious);
}

// How far a side whose ribbon fades by Fade reaches at distance ratio u from it (Reach).
inline double FadedReach(double Fade, double u) {
    if (Fade == 0) return u;
    const double f = 1 - Fade * u;
    return u * f * f;
}

// The interpolant of corner C at distance ratios u (from the side ending there) and v (from the next)
// with twist weights a and b, from the two sides' points and cross derivatives there. Inline: the
// sector samples blend it a few times for each of hundreds of points.
[[gnu::always_inline]] inline TMVector CornerBlend(const TGregoryNPatchEdge::TCorner& C, double u, double v, double a, double b,
                                                   const TMVector& WE, const TMVector& CE, const TMVector& WN,
                                                   const TMVector& CN) {
    // The ribbons are carried into the face over Reach, not the plain distance ratios; the corner
    // terms the same way, so that the interpolant still meets both sides and their cross derivatives.
    const double U = FadedReach(C.Fade, u), V = FadedReach(C.NextFade, v);
    // The two sides' ribbons A = WE + U CE and B = WN + V CN, less the corner's twist terms a KN + b KE
    // with K = P + U NST + V ET. At the corner itself both twist terms reduce to K: half each. KN,
    // whose weight is 1 on this side, takes off the next side's reading at its own start, KE this
    // side's at its own end: so where two curves cut where they cross miss each other at the corner by
    // a little, each side still lies on its own curve, as a neighbouring face's patch on the same curve
    // does. KN = K + U V NT + Miss and KE = K + U V T share K, and a + b = 1: K is taken off once, the
    // twists and the miss by their weights.
    TMVector R = VectorFromTo(C.Point, VectorAdd(WE, WN));
    R = VectorAdd(R, VectorScale(VectorFromTo(C.NextStartTangent, CE), U));
    R = VectorAdd(R, VectorScale(VectorFromTo(C.EndTangent, CN), V));
    R = VectorFromTo(VectorScale(VectorAdd(VectorScale(C.NextTwist, a), VectorScale(C.Twist, b)), U * V), R);
    return VectorFromTo(VectorScale(C.Miss, a), R);
}

}  // namespace

TGregoryNPatchEdge::TGregoryNPatchEdge(TGregoryNPatch& Owner) : TFootprintNPatchEdge(Owner) {}

void TGregoryNPatchEdge::PrepareCorner() {
    FNext = dynamic_cast<TGregoryNPatchEdge*>(NextEdge());
    FPrevious = dynamic_cast<TGregoryNPatchEdge*>(PreviousEdge());
    FNextNext = FNext != nullptr ? dynamic_cast<TGregoryNPatchEdge*>(FNext->NextEdge()) : nullptr;
    if (FNext == nullptr) return;
    // The corner where the boundary curves meet now (the vertex keeps where they met when it was
    // made, and curve ends may have been moved since).
    const TBSpline* W = WorkingCurve();
    FCorner = W != nullptr && W->Count() > 0 ? W->Last()->Vector() : EndVertex()->Position;
    const TBSpline* WN = FNext->WorkingCurve();
    FCornerMiss = WN != nullptr && WN->Count() > 0 ? VectorFromTo(FCorner, WN->First()->Vector()) : ZeroVector;
    FNextStartTangent = FNext->StartTangent();
    FEndTangent = EndTangent();
    FNextTwist = FNext->CrossDerivativeCurve() != nullptr ? CurveStartDerivative(*FNext->CrossDerivativeCurve()) : ZeroVector;
    FTwist = CrossDerivativeCurve() != nullptr ? CurveEndDerivativeBackwards(*CrossDerivativeCurve()) : ZeroVector;
    // How far the sides at either end run away from this one, against its own length: from 16 times
    // its length the ribbon starts to fade, from 32 times it fades fully.
    const double Away = FPrevious != nullptr ? 0.5 * (FPrevious->FLength + FNext->FLength) : 0;
    const double Thinness = FLength > 0 ? Away / FLength : 0.0;
    FFade = std::isfinite(Thinness) ? std::clamp((Thinness - ThinFrom) / ThinFrom, 0.0, 1.0) : 0.0;
}

void TGregoryNPatchEdge::MeasureLength() {
    FLength = 0;
    TBSpline* W = WorkingCurve();
    if (W == nullptr || W->Count() < 2) return;
    // Along the curve, not across its ends: a side that bows out is as long as it runs. The points
    // in one batch from the side's copy of its curve, which the sampling takes next anyway: the
    // very points the curve gives.
    constexpr int Steps = 32;
    double T[Steps + 1];
    TMVector P[Steps + 1];
    T[0] = W->MinT();
    for (int i = 1; i <= Steps; ++i) T[i] = W->MinT() + (W->MaxT() - W->MinT()) * i / Steps;
    WorkingPoints(T, Steps + 1, P);
    for (int i = 1; i <= Steps; ++i) FLength += VectorDistance(P[i - 1], P[i]);
}

double TGregoryNPatchEdge::Reach(double u) const { return FadedReach(FFade, u); }

TMVector TGregoryNPatchEdge::SideInterpolant(double, double) {
    TGregoryNPatchEdge* N = FNext;
    TGregoryNPatchEdge* P = FPrevious;
    TGregoryNPatchEdge* NN = FNextNext;
    if (N == nullptr || P == nullptr || NN == nullptr) return ZeroVector;
    const double u = Ratio(SideDistance, NN->SideDistance);   // 0 on this side
    const double v = Ratio(N->SideDistance, P->SideDistance);  // 0 on the next side

    TMVector WE, CE, WN, CN;
    PointAndCross(OwnReadAt(P->SideDistance, N->SideDistance, MaxT()), WE, CE);
    N->PointAndCross(u, WN, CN);
    return Interpolant(u, v, WE, CE, WN, CN);
}

TMVector TGregoryNPatchEdge::Interpolant(double u, double v, const TMVector& WE, const TMVector& CE, const TMVector& WN,
                                         const TMVector& CN) const {
    return Interpolant(u, v, TwistWeight(u, v), TwistWeight(v, u), WE, CE, WN, CN);
}

TMVector TGregoryNPatchEdge::Interpolant(double u, double v, double a, double b, const TMVector& WE, const TMVector& CE,
                                         const TMVector& WN, const TMVector& CN) const {
    return CornerBlend(Corner(), u, v, a, b, WE, CE, WN, CN);
}

TGregoryNPatchEdge::TCorner TGregoryNPatchEdge::Corner() const {
    return {FCorner, FCornerMiss, FNextStartTangent, FEndTangent, FNextTwist, FTwist, FFade, FNext->FFade};
}

std::unique_ptr<TNPatchEdge> TGregoryNPatch::NewEdge() { return std::make_unique<TGregoryNPatchEdge>(*this); }

void TGregoryNPatch::Build() {
    TFootprintNPatch::Build();
    GenerateCrossDerivatives();
    for (TFootprintNPatchEdge* E : Loop()) static_cast<TGregoryNPatchEdge*>(E)->MeasureLength();
    for (TFootprintNPatchEdge* E : Loop()) static_cast<TGregoryNPatchEdge*>(E)->PrepareCorner();
}

TMVector TGregoryNPatch::EvaluateDomainPoint(const TMVector& Q) { return EvaluateThroughSideCoordinates(Q); }

namespace {

// What the shared samples of one footprint give every Gregory patch on it, sector by sector: each
// point's blending terms (the sides of weight other than 0, in loop order) and their weight sum, and
// per side the distinct parameters at which the sector reads it. The patches' sides run on [0, 1]:
// the corners at either end of a side read it at one parameter (OwnReadAt).
struct TGregorySector {
    // Where a term finds its corner and its two readings: as Scale times their indices, Scale 32 for
    // the corner (of 256 bytes in lanes) and 4 for a reading (32 bytes), so that the four-lane blend
    // reaches each by an address scaled by 8, without a shift of its own.
    static constexpr std::uint32_t CornerScale = 32, ReadingScale = 4;
    struct TTerm {
        std::uint32_t Edge;
        std::uint32_t Own;   // the side's reading at OwnReadAt, in the sector's reads
        std::uint32_t Next;  // the next side's at u
        double w, u, v;
        double a, b;  // the twist terms' weights
    };
    // Side e is read at At[e], its readings from Start[e] on in the sector's Reads.
    std::vector<std::vector<double>> At;
    std::vector<std::size_t> Start;
    std::size_t Reads = 0;
    std::vector<TTerm> Terms;
    // Point p's terms from First[p] to First[p + 1].
    std::vector<std::uint32_t> First;
    std::vector<double> Total;
    // 1 / Total[p], where the terms count.
    std::vector<double> Inverse;
};

struct TGregoryPlan {
    std::size_t Sides = 0;
    std::vector<std::unique_ptr<TGregorySector>> Sectors;
};

// Whose the plan in a footprint's samples is.
const char GregoryPlanTag = 0;

// The index of X in List by its bits, appended when new; Index maps the bits to it.
std::uint32_t IndexOf(double X, std::vector<double>& List, std::unordered_map<std::uint64_t, std::uint32_t>& Index) {
    const auto [It, New] = Index.try_emplace(std::bit_cast<std::uint64_t>(X), static_cast<std::uint32_t>(List.size()));
    if (New) List.push_back(X);
    return It->second;
}

std::unique_ptr<TGregorySector> PlanSector(std::size_t N, std::size_t Count, const double* Coordinates) {
    auto Plan = std::make_unique<TGregorySector>();
    Plan->At.resize(N);
    std::vector<std::unordered_map<std::uint64_t, std::uint32_t>> Index(N);
    Plan->First.reserve(Count + 1);
    Plan->Total.reserve(Count);
    for (std::size_t p = 0; p < Count; ++p) {
        const double* C = &Coordinates[2 * p * N];
        const auto Distance = [&](std::size_t e) { return C[2 * (e % N)]; };
        Plan->First.push_back(static_cast<std::uint32_t>(Plan->Terms.size()));
        double Total = 0;
        for (std::size_t e = 0; e < N; ++e) {
            // As EvaluateAtSideCoordinates weighs side e and SideInterpolant reads it.
            double w = 1;
            for (std::size_t f = 0; f < N; ++f)
                if (f != e && f != (e + 1) % N) w *= Distance(f) * Distance(f);
            if (w == 0) continue;
            Total += w;
            const double u = Ratio(Distance(e), Distance(e + 2));
            const double v = Ratio(Distance(e + 1), Distance(e + N - 1));
            const double Own = OwnReadAt(Distance(e + N - 1), Distance(e + 1), 1.0);
            Plan->Terms.push_back({static_cast<std::uint32_t>(e), IndexOf(Own, Plan->At[e], Index[e]),
                                   IndexOf(u, Plan->At[(e + 1) % N], Index[(e + 1) % N]), w, u, v, TwistWeight(u, v),
                                   TwistWeight(v, u)});
        }
        Plan->Total.push_back(Total);
        Plan->Inverse.push_back(Total > 0 && Total < HugeValue ? 1 / Total : 0.0);
    }
    Plan->First.push_back(static_cast<std::uint32_t>(Plan->Terms.size()));
    Plan->Start.resize(N);
    for (std::size_t e = 0; e < N; ++e) {
        Plan->Start[e] = Plan->Reads;
        Plan->Reads += Plan->At[e].size();
    }
    for (TGregorySector::TTerm& T : Plan->Terms) {
        T.Own = (T.Own + static_cast<std::uint32_t>(Plan->Start[T.Edge])) * TGregorySector::ReadingScale;
        T.Next = (T.Next + static_cast<std::uint32_t>(Plan->Start[(T.Edge + 1) % N])) * TGregorySector::ReadingScale;
        T.Edge *= TGregorySector::CornerScale;
    }
    return Plan;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define SARNOVA_WIDE_BLEND 1

// A point or vector in four lanes, the last zero: CornerBlend's steps on all three coordinates at once.
typedef double TWide __attribute__((vector_size(32)));
// Lanes kept in memory, aligned as the four-lane loads take them also where the code around them (the
// vectors that hold them) runs on two lanes.
struct alignas(32) TLanes {
    TWide V;
};

// Whether the processor runs the four-lane blend.
bool WideBlendRuns() {
    static const bool Runs = __builtin_cpu_supports("avx2");
    return Runs;
}

// A corner as CornerBlend reads it, in lanes: 256 bytes, so that a term finds its corner by a shift.
struct alignas(32) TWideCorner {
    TWide Point, NextStartTangent, EndTangent, NextTwist, Twist, Miss;
    double Fade, NextFade;
    double Unused[6];
};
static_assert(sizeof(TWideCorner) == 256);

// WideBlend's loop over the points; without Fades every ribbon of the patch reaches straight in, and
// FadedReach, which would give u and v themselves, is left out. XOwn holds each reading's cross
// derivative less the start tangent of the next side at the corner where that side ends (what a
// term reads it as its own side for), XNext less the end tangent of the side before it at the
// corner where it starts (as the next side): the same differences every term would take again.
template <bool Fades>
[[gnu::target("avx2,no-fma")]] void WideBlendPoints(const TGregorySector& Sector, std::size_t Count, const TWideCorner* Corners,
                                                     const TLanes* P, const TLanes* XOwn, const TLanes* XNext, TMVector* Grid) {
    const TGregorySector::TTerm* Terms = Sector.Terms.data();
    // The term's scaled places as addresses: 8 bytes a unit.
    const auto At = [](const auto* Base, std::uint32_t Place) -> const auto& {
        return *reinterpret_cast<decltype(Base)>(reinterpret_cast<const char*>(Base) + std::size_t(Place) * 8);
    };
    static_assert(sizeof(TWideCorner) == 8 * TGregorySector::CornerScale && sizeof(TLanes) == 8 * TGregorySector::ReadingScale);
    for (std::size_t p = 0; p < Count; ++p) {
        const double Total = Sector.Total[p];
        if (!(Total > 0) || !(Total < HugeValue)) continue;
        TWide Sum{0, 0, 0, 0};
        for (std::uint32_t t = Sector.First[p]; t < Sector.First[p + 1]; ++t) {
            const TGregorySector::TTerm& T = Terms[t];
            const TWideCorner& C = At(Corners, T.Edge);
            const double U = Fades ? FadedReach(C.Fade, T.u) : T.u, V = Fades ? FadedReach(C.NextFade, T.v) : T.v;
            // CornerBlend's steps.
            TWide R = (At(P, T.Own).V + At(P, T.Next).V) - C.Point;
            R = R + At(XOwn, T.Own).V * U;
            R = R + At(XNext, T.Next).V * V;
            R = R - (C.NextTwist * T.a + C.Twist * T.b) * (U * V);
            R = R - C.Miss * T.a;
            Sum = Sum + R * T.w;
        }
        Sum = Sum * Sector.Inverse[p];
        Grid[p] = {Sum[0], Sum[1], Sum[2]};
    }
}

// The blend of the sector's points as the scalar loop gives it, lane by lane: the same operations in the
// same order on each coordinate, none fused (so the very bits of CornerBlend and of a patch evaluated
// point by point). Points whose weights do not count are left for the caller.
[[gnu::target("avx2,no-fma")]] void WideBlend(const TGregorySector& Sector, std::size_t Count,
                                               const TGregoryNPatchEdge::TCorner* Corners, std::size_t N,
                                               const TMVector* Points, const TMVector* Crosses, TMVector* Grid) {
    static std::vector<TWideCorner> Wide;
    static std::vector<TLanes> WidePoints, OwnCrosses, NextCrosses;
    Wide.resize(N);
    bool Fades = false;
    for (std::size_t e = 0; e < N; ++e) {
        const TGregoryNPatchEdge::TCorner& C = Corners[e];
        TWideCorner& W = Wide[e];
        W.Point = TWide{C.Point.X, C.Point.Y, C.Point.Z, 0};
        W.NextStartTangent = TWide{C.NextStartTangent.X, C.NextStartTangent.Y, C.NextStartTangent.Z, 0};
        W.EndTangent = TWide{C.EndTangent.X, C.EndTangent.Y, C.EndTangent.Z, 0};
        W.NextTwist = TWide{C.NextTwist.X, C.NextTwist.Y, C.NextTwist.Z, 0};
        W.Twist = TWide{C.Twist.X, C.Twist.Y, C.Twist.Z, 0};
        W.Miss = TWide{C.Miss.X, C.Miss.Y, C.Miss.Z, 0};
        W.Fade = C.Fade;
        W.NextFade = C.NextFade;
        Fades = Fades || C.Fade != 0 || C.NextFade != 0;
    }
    WidePoints.resize(Sector.Reads);
    OwnCrosses.resize(Sector.Reads);
    NextCrosses.resize(Sector.Reads);
    for (std::size_t e = 0; e < N; ++e) {
        // Side e's readings: its own at corner e, the next side's at corner e - 1.
        const TWideCorner& Own = Wide[e];
        const TWideCorner& Before = Wide[(e + N - 1) % N];
        for (std::size_t i = Sector.Start[e], End = i + Sector.At[e].size(); i < End; ++i) {
            WidePoints[i].V = TWide{Points[i].X, Points[i].Y, Points[i].Z, 0};
            const TWide X{Crosses[i].X, Crosses[i].Y, Crosses[i].Z, 0};
            OwnCrosses[i].V = X - Own.NextStartTangent;
            NextCrosses[i].V = X - Before.EndTangent;
        }
    }
    if (Fades)
        WideBlendPoints<true>(Sector, Count, Wide.data(), WidePoints.data(), OwnCrosses.data(), NextCrosses.data(), Grid);
    else
        WideBlendPoints<false>(Sector, Count, Wide.data(), WidePoints.data(), OwnCrosses.data(), NextCrosses.data(), Grid);
}
#endif

}  // namespace

void TGregoryNPatch::EvaluateSharedSector(const TSharedSectorSamples& Samples, TMVector* Grid) {
    const std::vector<TFootprintNPatchEdge*>& L = Loop();
    const std::size_t N = L.size();
    // The plan takes the loop's neighbours by their places in it, and sides on [0, 1].
    for (std::size_t e = 0; e < N; ++e) {
        const auto* E = static_cast<const TGregoryNPatchEdge*>(L[e]);
        if (E->FNext != L[(e + 1) % N] || E->FPrevious != L[(e + N - 1) % N] || E->FNextNext != L[(e + 2) % N] ||
            E->MaxT() != 1.0) {
            TFootprintNPatch::EvaluateSharedSector(Samples, Grid);
            return;
        }
    }
    if (*Samples.Scheme != &GregoryPlanTag || *Samples.Data == nullptr ||
        static_cast<TGregoryPlan*>(Samples.Data->get())->Sides != N) {
        auto Made = std::make_shared<TGregoryPlan>();
        Made->Sides = N;
        Made->Sectors.resize(N);
        *Samples.Data = Made;
        *Samples.Scheme = &GregoryPlanTag;
    }
    auto& Plan = *static_cast<TGregoryPlan*>(Samples.Data->get());
    std::unique_ptr<TGregorySector>& Slot = Plan.Sectors[Samples.Sector];
    if (Slot == nullptr) Slot = PlanSector(N, Samples.Count, Samples.Coordinates);
    const TGregorySector& Sector = *Slot;

    // Each side at each of its parameters once, in a batch: points and cross derivatives.
    static std::vector<TMVector> Points, Crosses;
    Points.resize(Sector.Reads);
    Crosses.resize(Sector.Reads);
    for (std::size_t e = 0; e < N; ++e) {
        const std::vector<double>& At = Sector.At[e];
        L[e]->DistinctPointsAndCrosses(At.data(), At.size(), &Points[Sector.Start[e]], &Crosses[Sector.Start[e]]);
    }
    // The corners once, side by side, for the blend below.
    static std::vector<TGregoryNPatchEdge::TCorner> Corners;
    Corners.resize(N);
    for (std::size_t e = 0; e < N; ++e) Corners[e] = static_cast<const TGregoryNPatchEdge*>(L[e])->Corner();
#ifdef SARNOVA_WIDE_BLEND
    if (BlendFourLanes && WideBlendRuns()) {
        WideBlend(Sector, Samples.Count, Corners.data(), N, Points.data(), Crosses.data(), Grid);
        for (std::size_t p = 0; p < Samples.Count; ++p)
            if (!(Sector.Total[p] > 0) || !(Sector.Total[p] < HugeValue)) Grid[p] = NearestCornerPoint(Samples.Points[p]);
        HoldLastSample(Samples);
        return;
    }
#endif
    for (std::size_t p = 0; p < Samples.Count; ++p) {
        const double Total = Sector.Total[p];
        if (!(Total > 0) || !(Total < HugeValue)) {
            Grid[p] = NearestCornerPoint(Samples.Points[p]);
            continue;
        }
        TMVector Sum{0, 0, 0};
        for (std::uint32_t t = Sector.First[p]; t < Sector.First[p + 1]; ++t) {
            const TGregorySector::TTerm& T = Sector.Terms[t];
            const std::uint32_t Own = T.Own / TGregorySector::ReadingScale, Next = T.Next / TGregorySector::ReadingScale;
            Sum = VectorAdd(Sum, VectorScale(CornerBlend(Corners[T.Edge / TGregorySector::CornerScale], T.u, T.v, T.a, T.b, Points[Own],
                                                         Crosses[Own], Points[Next],
                                                         Crosses[Next]),
                                             T.w));
        }
        Grid[p] = VectorScale(Sum, Sector.Inverse[p]);
    }
    HoldLastSample(Samples);
}

TMVector TGregoryNPatch::EvaluateAtSideCoordinates(const TMVector& Q) {
    // The sides that do not meet at the edge's end corner.
    return BlendSides(Q, [this](const TFootprintNPatchEdge& E) {
        const TFootprintNPatchEdge* Next = static_cast<const TGregoryNPatchEdge&>(E).FNext;
        double w = 1;
        for (const TFootprintNPatchEdge* F : Loop())
            if (F != &E && F != Next) w *= F->SideDistance * F->SideDistance;
        return w;
    });
}

}  // namespace sarnova
