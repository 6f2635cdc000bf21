// The Coons-Gregory patch of a face: the bicubically blended Coons patch evaluated directly from the
// four sides, the two Hermite lofts less the bicubic Hermite interpolant of the corners, whose corner
// twists are Gregory's rational blends of the two sides' estimates. Every side keeps its own cross
// derivative even where two sides disagree about the twist at their corner.
#pragma once
#include <array>

#include "curvenet/XTCoonsBrownPatch.h"

namespace sarnova {

class TXTCoonsGregoryPatch : public TSurface {
public:
    // The edges belong to the face and must outlive the patch. 10 x 10 lines of 25 points; the
    // corner matrix is taken from the side curves as they are now.
    explicit TXTCoonsGregoryPatch(TXTPatchEdges& AEdges);

    TXTPatchEdges& Edges() const { return *FEdges; }
    // Set where the face's sides are single cubics that a Gregory patch could carry, but whose
    // cross derivatives it would only approach: exports, which need B-splines, take that Gregory
    // patch.
    bool GregoryStandsIn = false;
    // Each corner twist blends the sides' twists running straight between the corners, rather than
    // the derivatives of their cross derivatives as they vary along them. Those follow the cubic
    // pieces of a side's curve and of its even-speed map, whose second derivatives jump at their
    // joints, amplified by the square of the map's slope: where a side's points bunch, the patch
    // turned over in a thin band before each joint. Set where a side is followed at even speed. The
    // sides' cross derivatives, and with them the tangent planes along the sides, are the same.
    bool SmoothTwists = false;

    // L1 + L2 - T.
    TMVector Evaluate(double U, double V) const override;
    TSurfaceDerivatives EvaluateDerivatives(double U, double V) override;
    TMBox GetExtents() const override;

    // Rows u = 0, u = 1, d/du at u = 0, d/du at u = 1; columns v = 0, v = 1, d/dv at v = 0, d/dv at
    // v = 1. The four twists (rows and columns 2 and 3) are set at each evaluation.
    using TCornerMatrix = std::array<std::array<TMVector, 4>, 4>;
    const TCornerMatrix& CornerMatrix() const { return FCornerMatrix; }
    void PrepareCornerMatrix();

private:
    TXTPatchEdges* FEdges;
    mutable TCornerMatrix FCornerMatrix{};
    // Each side's derivative of its cross derivative at its start and at its end.
    std::array<std::array<TMVector, 2>, 4> FEndTwists{};
    mutable double FCachedU = -1;
    mutable double FCachedV = -1;
    mutable std::array<TXTPatchEdgeDerivatives, 4> FValueSides{};
    TXTSideSamples FDerivativeCache;
};

}  // namespace sarnova
