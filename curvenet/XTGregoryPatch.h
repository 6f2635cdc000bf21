// The Gregory patch of a face: one bicubic Gregory surface whose boundary is the four sides taken as
// cubic Bezier segments and whose split inner points carry each side's own cross derivative, so that
// the sides need no common twist at the corners.
#pragma once
#include <memory>

#include "surfaces/Gregory.h"

namespace sarnova {

class TXTPatchEdge;
class TXTPatchEdges;

class TXTGregoryPatch {
public:
    explicit TXTGregoryPatch(TXTPatchEdges& AEdges) : FEdges(AEdges) {}

    // Replaces the surface by the patch of the sides as they are; the opposite sides' curves are made
    // compatible in place first.
    void Build();
    // nullptr before Build.
    TGregorySurface* Surface() const { return FSurface.get(); }

private:
    TXTPatchEdges& FEdges;
    std::unique_ptr<TGregorySurface> FSurface;
};

// A new surface of the patch built on Edges.
std::unique_ptr<TGregorySurface> BuildGregoryPatch(TXTPatchEdges& Edges);

// The widest angle, in degrees, between the tangent plane that Side's cross derivative gives along
// it and the one the patch gives there: the patch carries a side's cross derivative as the cubic of
// its end vectors and end derivatives, which a cross derivative of higher degree or of several
// spans only approaches. 0 for a collapsed side.
double GregorySideTurn(TXTPatchEdge& Side);
// An upper bound of that turn everywhere along a side that is one Bezier segment of degree 3 at most
// with a cross derivative of one segment of degree 4 at most, the common case; infinity for any
// other side, or where the cross derivative runs too near the side's tangent to bound it.
double GregorySideTurnBound(TXTPatchEdge& Side);
// Whether GregorySideTurn(Side) exceeds Limit (degrees, 0 or more): no sampling where the bound
// is at most half the limit (the rest is room for rounding in the samples).
bool GregorySideTurnsPast(TXTPatchEdge& Side, double Limit);

}  // namespace sarnova
