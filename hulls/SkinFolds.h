// Whether a hull's skin folds back on itself. Shading, offsets and exported meshes all see such a
// fold, however thin it is.
#pragma once

#include <optional>
#include <string>

#include "foundation/VkMaths.h"

namespace sarnova {

class TBSplineSurface;

// A place where S folds back on itself, or nothing when it does not fold anywhere: where its normal
// vanishes and turns about inside a knot span, or where the normals on the two sides of a crease (a
// span boundary where the surface has no tangent plane) point more than a right angle apart. The
// whole parameter rectangle is covered: the normal of each span is bounded by its Bernstein
// coefficients, not sampled, so a fold between any two samples is found all the same. Edges and
// corners collapsed to a point (a keel, a stem, a transom) have no normal of their own and do not
// count. The knots are taken as they stand. A rational net is judged by the normal of its rational
// skin; a net with a weight that is not positive has no normal there to judge by, and is taken as
// folding at that point.
std::optional<TMVector> SkinFoldAt(const TBSplineSurface& S);
bool SkinFolds(const TBSplineSurface& S);

// "the hull would fold at x 99.91, y 0.24, z 1.81": where a refusal says the fold is.
std::string FoldPlace(const TMVector& At);

}  // namespace sarnova
