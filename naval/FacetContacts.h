// Where closed bodies of one facet list lie against each other face to face (a keel box under a flat
// bottom, a sponson against the side): facets in one plane, facing opposite ways, over each other.
// The water does not reach between them, though the facets of each body count them as wetted.
#pragma once
#include <array>
#include <vector>

#include "foundation/VkMaths.h"

namespace sarnova {

class TPolygonList;

// The pieces two facets of Facets share where they lie in one plane (within Tolerance), facing
// opposite ways: each piece once, a convex polygon in the plane, its corners in order.
std::vector<std::vector<TMVector>> FacetsLyingAgainstEachOther(const TPolygonList& Facets, double Tolerance);

// The area of the pieces' parts at or below z = Draught.
double AreaBelowDraught(const std::vector<std::vector<TMVector>>& Pieces, double Draught);

// Where two closed bodies of Facets (facets joined through their corners) reach into each other, a
// corner of one lying inside the other (bodies that only touch do not): the heights the part they
// share may lie between (those their boxes share), lowest and highest over all such pairs; NaN
// where none do. Each body's figures count that part, so the whole's count it twice.
std::array<double, 2> OverlapHeights(const TPolygonList& Facets, double Tolerance);

}  // namespace sarnova
