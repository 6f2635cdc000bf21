// The Gregory N-sided patch: one Gregory-type corner interpolant per corner, built from the two sides
// meeting there and their cross-boundary derivatives, blended with weights that are the products of
// the squared distances from the sides that do not meet at that corner.
#pragma once
#include <memory>

#include "surfaces/NPatchFootprint.h"

namespace sarnova {

class TGregoryNPatch;

class TGregoryNPatchEdge : public TFootprintNPatchEdge {
public:
    explicit TGregoryNPatchEdge(TGregoryNPatch& Owner);

    // The interpolant of the corner at the end of this edge E, where it meets its next edge N, from
    // the side distances of E, N and their other neighbours (the arguments are not used). The two
    // twist terms are weighted v / (u + v) and u / (u + v), or half each at the corner itself.
    TMVector SideInterpolant(double Distance, double Position) override;
    // How far this side's ribbon reaches at distance ratio u from it: u itself, except on the short
    // side of a thin face. There the cross derivative spans the face's whole length, and carried
    // straight along it any turn of the tangent plane along the side (real, on a short station) is
    // magnified into ripples that fold the patch; it fades as u (1 - u)^2 instead, as a Coons patch
    // fades its cross derivatives, with the same slope at the side.
    double Reach(double u) const;

    // What the corner interpolant at this side's end reads besides the two sides, as the last Build
    // fixed it: the corner, the next side's miss there, the two boundary tangents leaving it, the two
    // twists, and the fades of this side's and the next side's ribbons.
    struct TCorner {
        TMVector Point, Miss, NextStartTangent, EndTangent, NextTwist, Twist;
        double Fade = 0, NextFade = 0;
    };

private:
    friend class TGregoryNPatch;
    TCorner Corner() const;
    // SideInterpolant once the distance ratios u (from this side) and v (from the next) and the two
    // sides' points and cross derivatives there are known.
    TMVector Interpolant(double u, double v, const TMVector& WE, const TMVector& CE, const TMVector& WN,
                         const TMVector& CN) const;
    // The same with the twist terms' weights a = v / (u + v) and b = u / (u + v) (half each where
    // both vanish) given: they depend on the footprint's samples alone.
    TMVector Interpolant(double u, double v, double a, double b, const TMVector& WE, const TMVector& CE,
                         const TMVector& WN, const TMVector& CN) const;
    // What the interpolant reads besides the side distances, fixed by each Build: the neighbours,
    // the corner as either side has it, the two boundary tangents leaving it and the two twist
    // estimates there.
    void PrepareCorner();
    // FLength: the working curve's length, measured along it; 0 without one.
    void MeasureLength();
    double FLength = 0;
    TGregoryNPatchEdge* FNext = nullptr;
    TGregoryNPatchEdge* FPrevious = nullptr;
    TGregoryNPatchEdge* FNextNext = nullptr;
    // FCorner is where this side ends; the next side starts FCornerMiss from it (zero unless the
    // two curves miss each other there).
    TMVector FCorner, FCornerMiss, FNextStartTangent, FEndTangent, FNextTwist, FTwist;
    // 0 for a side whose ribbon reaches straight into the face, rising to 1 for the short side of a
    // thin face; Reach is u (1 - FFade u)^2.
    double FFade = 0;
};

class TGregoryNPatch : public TFootprintNPatch {
public:
    TGregoryNPatch() = default;

    std::unique_ptr<TNPatchEdge> NewEdge() override;
    // The corner interpolants take their twists from the cross derivatives at the corners.
    bool ReadsCornerTwists() const override { return true; }
    // The footprint, then the cross-derivative curves.
    void Build() override;
    // The weighted mean of the corner interpolants at Q; only interpolants with a weight are
    // evaluated. Where every weight vanishes the corner point of the boundary curves. Allocates
    // nothing. Throws EGeometryError when the patch has no usable footprint.
    TMVector EvaluateDomainPoint(const TMVector& Q) override;
    TMVector EvaluateAtSideCoordinates(const TMVector& Q) override;

    // The shared samples' weights, distance ratios and side parameters depend on the samples alone:
    // they are worked out once for the footprint, and each patch reads its sides once per parameter
    // of a sector. The same values as EvaluateAtSideCoordinates point by point.
    void EvaluateSharedSector(const TSharedSectorSamples& Samples, TMVector* Grid) override;
    // Whether EvaluateSharedSector blends four lanes at a time where the processor can: the same bits
    // as two lanes, each coordinate taking the same steps. Off runs the two-lane blend anywhere.
    static inline bool BlendFourLanes = true;

protected:
    // The corners read their sides at distance ratios, which repeat along the sector grids.
    bool RereadsSides() const override { return true; }
};

}  // namespace sarnova
