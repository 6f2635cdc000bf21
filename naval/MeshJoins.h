// How the facets of a hull mesh join one another: which edges are open and which facets face the
// other way from their neighbours. Corners are welded on a grid, and an edge that another facet's
// corner lies on is taken as its pieces, so a mesh refined on one side of a seam (T-junctions) is as
// closed as one whose facets share every corner. Linear in the facets where each corner is the lower
// end of a few edges: corners are welded through a hash table, and each facet's edges go into a small
// bucket of their lower corner as the facets are read (the few past a bucket's room are sorted).
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/VkMaths.h"

namespace sarnova {

class TPolygonList;
struct TFacetReaches;

struct TMeshJoins {
    // Per facet: reverse it so that it faces like the facets it joins and out of the body. A closed
    // part of the mesh is turned so that it encloses a positive volume; an open one (a surface, a
    // mesh without a lid) so that most of its area keeps the way it faced.
    std::vector<bool> Turn;
    int Turned = 0;
    // The pieces of edge that an odd number of facets run along, by their two ends.
    std::vector<std::pair<TMVector, TMVector>> OpenEdges;
    // Pieces of edge where the facets that meet there cannot all be made to face alike (a mesh that
    // has no inside and outside).
    int Clashes = 0;
    // The volume of vertical prisms down from Top of the facets as they stand, before any is turned:
    // negative when their normals point into the body (EnclosedVolume).
    double Volume = 0;
    // The same once the facets in Turn are turned, each facet's volume as it stood taken the other
    // way; not a number where that sum is too small beside its terms for its sign to be sure (the
    // facets are then measured again as they are turned).
    double TurnedVolume = 0;
    // Some facet has four corners.
    bool Quadrilaterals = false;
    // Per facet, the number of the part it is joined into, where the facets make more than one part
    // (from 0, in the order of the parts' first facets); empty where they make one.
    std::vector<int> Part;
};

// The volume the facets of Mesh enclose, by vertical prisms down from Top: negative when their normals
// point into the body.
double EnclosedVolume(const TPolygonList& Mesh, double Top);

// std::llround, without the call for the numbers a grid of a mesh meets: halves round away from zero.
inline std::int64_t RoundToCell(double V) {
    if (!(std::fabs(V) < 0x1p52)) return std::llround(V);
    auto I = static_cast<std::int64_t>(V);
    // Exact: V and its whole part lie within 2^52 of each other.
    const double Fraction = V - static_cast<double>(I);
    // Without branches: which way a corner rounds is as good as random.
    return I + static_cast<std::int64_t>(Fraction >= 0.5) - static_cast<std::int64_t>(Fraction <= -0.5);
}

// The cell of the grid of step WeldStep that P is welded by: corners in the same cell are one corner.
// Inline: whoever welds every position of a mesh asks it for each.
inline std::array<std::int64_t, 3> WeldCell(const TMVector& P, double WeldStep) {
    return {RoundToCell(P.X / WeldStep), RoundToCell(P.Y / WeldStep), RoundToCell(P.Z / WeldStep)};
}

// The positions of a list welded by whoever has sorted them already: per position the number of its
// welded corner (those of one cell of WeldCell, numbered from 0), and per welded corner a position
// that lies in it.
struct TPositionWelds {
    std::vector<std::uint32_t> WeldOf;
    std::vector<std::uint32_t> Sources;
    // The facets are triangles, each begun at its corner of least welded number, and come by that
    // corner: the joins pair a corner's edges as soon as the facets that have them are read.
    bool FacetsByFirstCorner = false;
    // Where whoever made the triangles has their corners at hand: the numbers of the positions of
    // triangle T's corners at 3 T to 3 T + 2, as the list has them; the joins read them here rather
    // than from the list's facets. Null where not given.
    std::unique_ptr<std::uint32_t[]> Corners;
};

// The joins of Mesh, its corners welded on the grid of step WeldStep (corners within WeldStep of each
// other along every axis are one corner, wherever the cells' borders fall between them), the volumes that decide a closed
// part's side measured by vertical prisms down from the height Top. Reaches, when given, gets the
// reach of every facet as it stands, read on the way, and says whether it is complete (a facet that
// lacks a corner leaves it incomplete). Welds, when given, are the welds of Mesh's positions on that
// grid, which are then not looked for again; it is emptied.
TMeshJoins JoinFacets(const TPolygonList& Mesh, double WeldStep, double Top, TFacetReaches* Reaches = nullptr,
                      TPositionWelds* Welds = nullptr);

}  // namespace sarnova
