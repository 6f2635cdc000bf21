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

// Puts the faces found in an order, start and direction that the edges' numbers and sides alone fix,
// so that the same loops come out alike however they were found (the finder weighs edge lengths,
// which a move changes). Over each piece of faces joined by edges, the face on the lowest-numbered
// edge that is not exterior (else the one whose edges come first) runs along that edge's first fin,
// and the others follow it; each loop starts at the fin of its lowest-numbered edge (the first fin
// where it runs along an edge both ways); the faces that are not exterior come first, then the
// exterior ones, each by that first fin.
void SettleFaceLoops(TManifold& Manifold);

}  // namespace sarnova
