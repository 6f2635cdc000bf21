// The faces a network's shape gives: the edges at each vertex ordered round the surface's normal
// there, the normals turned one way over the whole network, and every fin followed round to the
// next edge in that order. Unlike the shortest-cycle search this finds faces with inward corners (an
// L or a U) as they are drawn.
#pragma once
#include <optional>
#include <vector>

#include "surfaces/Manifold.h"

namespace sarnova {

using TFaceLoops = std::vector<std::vector<TFin*>>;

// Every fin's loop, each fin in exactly one; nothing when the network gives no consistent order: it
// falls apart, an edge closes on one vertex, a loop passes an edge twice, or the loops do not make a
// sphere (vertices - edges + loops = 2).
std::optional<TFaceLoops> TraceFaceLoops(TManifold& Manifold);

// Whether each face of the manifold runs along the edges of one of the loops.
bool FacesAmongLoops(TManifold& Manifold, const TFaceLoops& Loops);

// The loops become the manifold's faces in place of those it has; a loop along the edges of a former
// exterior face stays exterior.
void AdoptFaceLoops(TManifold& Manifold, const TFaceLoops& Loops);

}  // namespace sarnova
