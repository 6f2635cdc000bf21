// The weighted least-squares N-sided patch: one interpolant per side, blended with weights that are
// the products of the distances of the domain point from all other sides. The C0 variant carries
// positions only; the C1 variant adds each side's cross-boundary derivative and squares the weights.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "surfaces/NPatchFootprint.h"

namespace sarnova {

class TLeastSquaresNPatch;

class TLeastSquaresNPatchEdge : public TFootprintNPatchEdge {
public:
    explicit TLeastSquaresNPatchEdge(TLeastSquaresNPatch& Owner);

    // C0: the working curve at Position. C1: plus the cross derivative there times
    // R TangentWeight Distance / ((1 - Position) a + Position b), with a and b the cross-derivative
    // magnitudes at the two corners and R the scale from footprint to model (the edge midpoint's
    // distance from the patch centre over the side point's from the domain centre). When a and b
    // (or the footprint distance) vanish the cross term is left out.
    TMVector SideInterpolant(double Distance, double Position) override;

private:
    friend class TLeastSquaresNPatch;
    // The C1 interpolant from the side's point W and cross derivative C at Position.
    TMVector WithCross(const TMVector& W, const TMVector& C, double Distance, double Position, double TangentWeight) const;
    // What the C1 interpolant reads besides the curves' points, fixed by each Build: the
    // cross-derivative magnitudes a and b, the side point's distance from the domain centre and R.
    void PrepareSide();
    bool FPrepared = false;
    bool FHasCross = false;
    double FStartMagnitude = 0, FEndMagnitude = 0, FFootprint = 0, FScale = 0;
};

class TLeastSquaresNPatch : public TFootprintNPatch {
public:
    // 0 C0, 1 C1.
    std::uint8_t TangentContinuity = 0;
    double TangentWeight = 1.0;

    TLeastSquaresNPatch() = default;

    std::unique_ptr<TNPatchEdge> NewEdge() override;
    // The footprint, then the cross-derivative curves and what each side's interpolant reads of them.
    void Build() override;
    // The weighted mean of the side interpolants at Q. Where every weight vanishes (a footprint
    // corner) the corner point of the boundary curves. Allocates nothing. Throws EGeometryError when
    // the patch has no usable footprint.
    TMVector EvaluateDomainPoint(const TMVector& Q) override;
    TMVector EvaluateAtSideCoordinates(const TMVector& Q) override;
    // The same values point by point, each side read at all the points' positions at once.
    void EvaluateDomainPoints(const TMVector* Q, std::size_t Count, TMVector* Grid) override;
    void EvaluateSharedSector(const TSharedSectorSamples& Samples, TMVector* Grid) override;

private:
    // The blend at Count points whose side coordinates are at Coordinates (side e of point p at
    // 2 (p N + e) and the next), as EvaluateAtSideCoordinates gives it at each.
    void BlendPoints(const TMVector* Q, const double* Coordinates, std::size_t Count, TMVector* Grid);
};

}  // namespace sarnova
