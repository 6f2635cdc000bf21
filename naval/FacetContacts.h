// Closed bodies of one facet list that lie against each other face to face (a keel box under a flat
// bottom, a sponson against the side) or reach into each other. Where facets of two bodies lie in one
// plane, facing opposite ways, over each other, the water does not reach between them, though the
// facets of each body count them as wetted; where bodies reach into each other, each body's figures
// count the part they share.
#pragma once
#include <array>
#include <cmath>
#include <vector>

#include "foundation/VkMaths.h"

namespace sarnova {

class TPolygonList;

struct TBodyContacts {
    // The pieces two facets of different bodies share where they lie in one plane, facing opposite
    // ways: each piece once, a convex polygon in the plane, its corners in order.
    std::vector<std::vector<TMVector>> Pieces;
    // The heights the part shared by bodies that reach into each other may lie between (those their
    // boxes share), lowest and highest over all such pairs; NaN where none do.
    std::array<double, 2> Overlap{NAN, NAN};
};

// How the bodies of Facets meet, Part giving each facet's body (empty where the facets make one body:
// nothing meets then), within Tolerance. Only bodies whose boxes meet are looked at closer.
TBodyContacts ContactsOfBodies(const TPolygonList& Facets, const std::vector<int>& Part, double Tolerance);

// The area of the pieces' parts at or below z = Draught.
double AreaBelowDraught(const std::vector<std::vector<TMVector>>& Pieces, double Draught);

}  // namespace sarnova
