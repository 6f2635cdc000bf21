#include "surfaces/LSqrsNPatch.h"

namespace sarnova {

TLeastSquaresNPatchEdge::TLeastSquaresNPatchEdge(TLeastSquaresNPatch& Owner) : TFootprintNPatchEdge(Owner) {}

void TLeastSquaresNPatchEdge::PrepareSide() {
    const auto& Patch = static_cast<const TLeastSquaresNPatch&>(FootprintPatch());
    const TBSpline* Cross = CrossDerivativeCurve();
    FHasCross = Cross != nullptr && Cross->Count() > 0;
    if (FHasCross) {
        FStartMagnitude = Cross->First()->Length();
        FEndMagnitude = Cross->Last()->Length();
    }
    FFootprint = VectorDistance(SidePoint, Patch.DomainCentre);
    FScale = VectorDistance(Midpoint, Patch.Centre()) / FFootprint;
    FPrepared = true;
}

TMVector TLeastSquaresNPatchEdge::SideInterpolant(double Distance, double Position) {
    const auto& Patch = static_cast<const TLeastSquaresNPatch&>(FootprintPatch());
    if (Patch.TangentContinuity == 0) return WorkingPoint(Position);
    if (!FPrepared) PrepareSide();
    TMVector W, C;
    PointAndCross(Position, W, C);
    if (!FHasCross) return W;
    const double Magnitude = (1 - Position) * FStartMagnitude + Position * FEndMagnitude;
    if (!(Magnitude > 0) || !(FFootprint > 0)) return W;
    return VectorAdd(W, VectorScale(C, FScale * Patch.TangentWeight * Distance / Magnitude));
}

std::unique_ptr<TNPatchEdge> TLeastSquaresNPatch::NewEdge() { return std::make_unique<TLeastSquaresNPatchEdge>(*this); }

void TLeastSquaresNPatch::Build() {
    TFootprintNPatch::Build();
    GenerateCrossDerivatives();
    for (TFootprintNPatchEdge* E : Loop()) static_cast<TLeastSquaresNPatchEdge*>(E)->PrepareSide();
}

TMVector TLeastSquaresNPatch::EvaluateDomainPoint(const TMVector& Q) { return EvaluateThroughSideCoordinates(Q); }

TMVector TLeastSquaresNPatch::EvaluateAtSideCoordinates(const TMVector& Q) {
    const bool Squared = TangentContinuity != 0;
    return BlendSides(Q, [this, Squared](const TFootprintNPatchEdge& E) {
        double w = 1;
        for (const TFootprintNPatchEdge* F : Loop())
            if (F != &E) w *= Squared ? F->SideDistance * F->SideDistance : F->SideDistance;
        return w;
    });
}

}  // namespace sarnova
