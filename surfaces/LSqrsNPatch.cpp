/*
 * Evaluates an N-sided patch as a weighted mean of one interpolant per side, where each side's
 * weight is the product of the other sides' distance coordinates. Build prepares each edge's
 * cross-derivative data once the cross derivatives exist. A single point goes through
 * SideInterpolant, while batches gather every side at every point and blend them in BlendPoints.
 * With TangentContinuity 0 a side gives only its working-curve point; otherwise it adds its scaled
 * cross derivative and the weights are squared.
 */
#include "surfaces/LSqrsNPatch.h"

#include <vector>

#include "surfaces/DoublePair.h"

namespace sarnova {

TLeastSquaresNPatchEdge::TLeastSquaresNPatchEdge(TLeastSquaresNPatch& Owner) : TFootprintNPatchEdge(Owner) {}

void TLeastSquaresNPatchEdge::PrepareSide() {
    const auto& Patch = static_cast<const TLeastSquaresNPatch&>(FootprintPatch());
    const TBSpline* Cross = CrossDerivativeCurve();
    // A missing or empty cross-derivative curve leaves the magnitudes as they were, and WithCross
    // then returns the bare point.
    FHasCross = Cross != nullptr && Cross->Count() > 0;
    if (FHasCross) {
        FStartMagnitude = Cross->First()->Length();
        FEndMagnitude = Cross->Last()->Length();
    }
    FFootprint = VectorDistance(SidePoint, Patch.DomainCentre);
    // Divides by the footprint distance, which may be zero; WithCross checks FFootprint before it
    // ever uses FScale.
    FScale = VectorDistance(Midpoint, Patch.Centre()) / FFootprint;
    FPrepared = true;
}

TMVector TLeastSquaresNPatchEdge::WithCross(const TMVector& W, const TMVector& C, double Distance, double Position,
                                            double TangentWeight) const {
    if (!FHasCross) return W;
    // Linear between the corner magnitudes: Position 0.25 with a = 2 and b = 4 gives 2.5.
    const double Magnitude = (1 - Position) * FStartMagnitude + Position * FEndMagnitude;
    // The negated comparisons make a NaN magnitude or footprint drop the cross term too.
    if (!(Magnitude > 0) || !(FFootprint > 0)) return W;
    return VectorAdd(W, VectorScale(C, FScale * TangentWeight * Distance / Magnitude));
}

TMVector TLeastSquaresNPatchEdge::SideInterpolant(double Distance, double Position) {
    const auto& Patch = static_cast<const TLeastSquaresNPatch&>(FootprintPatch());
    // C0 needs no cross data, so this path never calls PrepareSide.
    if (Patch.TangentContinuity == 0) return WorkingPoint(Position);
    // Prepared here on first use when Build has not done it.
    if (!FPrepared) PrepareSide();
    TMVector W, C;
    PointAndCross(Position, W, C);
    return WithCross(W, C, Distance, Position, Patch.TangentWeight);
}

std::unique_ptr<TNPatchEdge> TLeastSquaresNPatch::NewEdge() { return std::make_unique<TLeastSquaresNPatchEdge>(*this); }

void TLeastSquaresNPatch::Build() {
    TFootprintNPatch::Build();
    // PrepareSide reads the cross-derivative curves, so it runs only after they are generated.
    GenerateCrossDerivatives();
    for (TFootprintNPatchEdge* E : Loop()) static_cast<TLeastSquaresNPatchEdge*>(E)->PrepareSide();
}

TMVector TLeastSquaresNPatch::EvaluateDomainPoint(const TMVector& Q) { return EvaluateThroughSideCoordinates(Q); }

TMVector TLeastSquaresNPatch::EvaluateAtSideCoordinates(const TMVector& Q) {
    const bool Squared = TangentContinuity != 0;
    return BlendSides(Q, [this, Squared](const TFootprintNPatchEdge& E) {
        double w = 1;
        // Distances 1, 2 and 3 give the first side weight 2 x 3 = 6 in C0 and 4 x 9 = 36 in C1. On
        // side F every other side's weight is zero, so F alone decides the value there.
        for (const TFootprintNPatchEdge* F : Loop())
            if (F != &E) w *= Squared ? F->SideDistance * F->SideDistance : F->SideDistance;
        return w;
    });
}

void TLeastSquaresNPatch::EvaluateDomainPoints(const TMVector* Q, std::size_t Count, TMVector* Grid) {
    CheckFootprint();
    const std::vector<TFootprintNPatchEdge*>& L = Loop();
    const std::size_t N = L.size();
    // Point p fills 2N doubles, with side e's distance and position at 2(pN + e) and the next. The
    // static buffer keeps its capacity between calls, so it reallocates only for a larger batch.
    static std::vector<double> Coordinates;
    Coordinates.resize(2 * N * Count);
    // Each side writes its pairs with a stride of 2N, interleaving all sides for each point.
    for (std::size_t e = 0; e < N; ++e) L[e]->SetDomainPoints(Q, Count, &Coordinates[2 * e], 2 * N);
    BlendPoints(Q, Coordinates.data(), Count, Grid);
}

void TLeastSquaresNPatch::EvaluateSharedSector(const TSharedSectorSamples& Samples, TMVector* Grid) {
    BlendPoints(Samples.Points, Samples.Coordinates, Samples.Count, Grid);
    HoldLastSample(Samples);
}

void TLeastSquaresNPatch::BlendPoints(const TMVector* Q, const double* Coordinates, std::size_t Count, TMVector* Grid) {
    const std::vector<TFootprintNPatchEdge*>& L = Loop();
    const std::size_t N = L.size();
    // Each side's interpolant at every point, side e's at e Count + p.
    static std::vector<double> Positions;
    static std::vector<TMVector> Sides, Crosses;
    Positions.resize(Count);
    Sides.resize(N * Count);
    // One cross buffer of Count entries serves every side in turn, because each side's crosses are
    // folded into Side before the next side reads.
    if (TangentContinuity != 0) Crosses.resize(Count);
    for (std::size_t e = 0; e < N; ++e) {
        auto& E = static_cast<TLeastSquaresNPatchEdge&>(*L[e]);
        // The odd slot of each pair is the position along the side, and the even slot is the
        // distance.
        for (std::size_t p = 0; p < Count; ++p) Positions[p] = Coordinates[2 * (p * N + e) + 1];
        TMVector* Side = &Sides[e * Count];
        if (TangentContinuity == 0) {
            E.WorkingPoints(Positions.data(), Count, Side);
            continue;
        }
        if (!E.FPrepared) E.PrepareSide();
        E.PointsAndCrosses(Positions.data(), Count, Side, Crosses.data());
        for (std::size_t p = 0; p < Count; ++p)
            Side[p] = E.WithCross(Side[p], Crosses[p], Coordinates[2 * (p * N + e)], Positions[p], TangentWeight);
    }
    // BlendSides at each point: sides of weight 0 passed over, the corner where every weight vanishes.
    // Each side's weight is the product of the other sides' factors (their distances, squared for C1)
    // in loop order. Two points at a time, each side of weight 0 passed over for each point alone.
    const bool Squared = TangentContinuity != 0;
    static std::vector<TDoublePair> Factors;
    Factors.resize(N);
    const auto Blended = [&](std::size_t p, double Total, const TMVector& Sum) {
        // Also sends a NaN total, or one at or past HugeValue, to the corner point, as happens at
        // a footprint corner where every weight is zero.
        return !(Total > 0) || !(Total < HugeValue) ? NearestCornerPoint(Q[p]) : VectorScale(Sum, 1 / Total);
    };
    std::size_t p = 0;
    // With Count 5 this loop blends points 0 and 1, then 2 and 3, and the tail loop takes point 4.
    for (; p + 1 < Count; p += 2) {
        const double* C = &Coordinates[2 * p * N];
        const double* D = C + 2 * N;
        for (std::size_t f = 0; f < N; ++f) {
            const TDoublePair d = {C[2 * f], D[2 * f]};
            Factors[f] = Squared ? d * d : d;
        }
        TDoublePair X = {0, 0}, Y = {0, 0}, Z = {0, 0}, Total = {0, 0};
        for (std::size_t e = 0; e < N; ++e) {
            TDoublePair w = {1, 1};
            for (std::size_t f = 0; f < N; ++f)
                if (f != e) w *= Factors[f];
            // A per-lane mask: a side whose weight is zero at one point still counts at the other,
            // matching the tail loop's skip.
            const auto Counts = w != 0.0;
            const TMVector& A = Sides[e * Count + p];
            const TMVector& B = Sides[e * Count + p + 1];
            Total = Counts ? Total + w : Total;
            X = Counts ? X + TDoublePair{A.X, B.X} * w : X;
            Y = Counts ? Y + TDoublePair{A.Y, B.Y} * w : Y;
            Z = Counts ? Z + TDoublePair{A.Z, B.Z} * w : Z;
        }
        Grid[p] = Blended(p, Total[0], {X[0], Y[0], Z[0]});
        Grid[p + 1] = Blended(p + 1, Total[1], {X[1], Y[1], Z[1]});
    }
    for (; p < Count; ++p) {
        const double* C = &Coordinates[2 * p * N];
        TMVector Sum{0, 0, 0};
        double Total = 0;
        for (std::size_t e = 0; e < N; ++e) {
            double w = 1;
            for (std::size_t f = 0; f < N; ++f)
                if (f != e) w *= Squared ? C[2 * f] * C[2 * f] : C[2 * f];
            // Skipped rather than added as zero, so an infinite or NaN side value cannot turn the
            // sum into NaN.
            if (w == 0) continue;
            Total += w;
            Sum = VectorAdd(Sum, VectorScale(Sides[e * Count + p], w));
        }
        Grid[p] = Blended(p, Total, Sum);
    }
}

}  // namespace sarnova
