// The cross-boundary derivative of a patch side: a vector field along the side that lies in the
// surface's tangent plane at every point (a combination of the side's own tangent and its cross
// tangent) and meets given vectors at the two ends.
#pragma once
#include <memory>

#include "foundation/BSpline.h"

namespace sarnova {

// A (t) Tangent (t) + B (t) Ribbon (t), with A and B running from S0 to S1 and from T0 to T1. The
// weights are straight in t unless that lets the field stray from the vector running straight from
// its start value to its end value, projected on the tangent plane, by more than 0.2 % of the end
// vectors' length: the part along a side whose speed varies (points crowding together) swells and
// shrinks with it, and on a side that bends across a long face it turns with the side, and the patch
// inside is then pulled along the side and back (a fold). The weights are then fitted by least
// squares to that projected run, as splines of Tangent's order on evenly spaced knots, as many spans
// as Tangent has, or two or four times as many where fewer do not keep to it. Throws
// EGeometryError where even the straight weights pass the knot limit.
std::unique_ptr<TBSpline> CrossDerivativeInPlane(TBSpline& Tangent, TBSpline& Ribbon, double S0, double T0, double S1,
                                                 double T1);

// The sine of the angle (3 degrees) by which a corner vector of a curve-network face may stand out of
// the plane of its side's tangent and cross tangent and still be fitted in that plane: the end
// tangents of curves drawn through points on one smooth surface lie in its tangent plane only as
// nearly as the splines follow it.
extern const double CornerOffPlane;
// The share of a side within which the part of a corner vector standing out of that plane dies away.
inline constexpr double CornerTraceReach = 0.25;

// The part of each corner vector that stands out of the plane, dying away from its corner within
// Reach (a share of the side): (1 - s / Reach)^3 of it, none beyond. A cross derivative with it added
// is back in the plane the neighbour across the side shares over the middle of the side, so the two
// meet tangentially there, and its corners still meet the next sides exactly.
std::unique_ptr<TBSpline> DyingTrace(const TMVector& AtStart, const TMVector& AtEnd, double Reach);
// The same with a reach of its own at each end (StartReach + EndReach below 1).
std::unique_ptr<TBSpline> DyingTrace(const TMVector& AtStart, const TMVector& AtEnd, double StartReach, double EndReach);

}  // namespace sarnova
