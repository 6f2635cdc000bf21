// Folds in a built face's patches: a patch whose normal turns back on itself, as the pieces of a
// sliver between two curves can, is no surface a designer can use. A face with a fold is refused:
// it keeps no patch and says where it folds.
#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "curvenet/XTSurface.h"
#include "foundation/VkMaths.h"

namespace sarnova {

class TManifold;
class TXTEdge;
class TXTPatchComplex;
class TXTPatchFace;

// The curve edges of a network by place, for finding the curves a face's sides cross: made once
// for a pass over the faces; each edge is sampled when first read and kept for the pass. The
// network's edges must stand as they are while it is used, or be named to Refresh once they changed.
class TXTCrossingIndex {
public:
    static constexpr int Steps = 64;
    static constexpr std::size_t ChunkSteps = 8;
    struct TSampled {
        std::vector<TMVector> Points;  // Steps + 1, evenly in the parameter
        std::vector<TMBox> Chunks;     // of ChunkSteps samples' chords each
        TMBox Box;
    };

    explicit TXTCrossingIndex(TManifold& Network);
    // The edges whose splines' control boxes come within Near of Box, in the network's order.
    void EdgesNear(const TMBox& Box, double Near, std::vector<TXTEdge*>& Out) const;
    const TSampled& Samples(TXTEdge& E);
    // Takes the edges in Changed as their splines now stand (the others must stand as they did):
    // the index then answers as one made anew on the network would.
    template <typename TEdgeSet>
    void Refresh(const TEdgeSet& Changed) {
        if (Changed.empty()) return;
        for (TEntry& Entry : FEntries)
            if (Changed.count(Entry.Edge) != 0) Place(Entry);
        for (const auto* E : Changed) FSamples.erase(static_cast<const TXTEdge*>(E));
        Sort();
    }

private:
    struct TEntry {
        TMBox Box;
        TXTEdge* Edge;
        int Order;
    };
    // The box of the entry's edge, from its spline's control points.
    static void Place(TEntry& Entry);
    // Entries by the box's least x, and the widest box.
    void Sort();
    std::vector<TEntry> FEntries;  // by the box's least x
    double FWidest = 0;            // the widest box in x
    std::unordered_map<const TXTEdge*, TSampled> FSamples;
};

// The first fold of Face's patch: two normals one or two steps apart more than 90 degrees apart,
// or a normal turned against the mean one, on a 9 x 9 grid over the patch surface (kept 2 % inside
// the sides), finely across a band along a side where the grid's normals by that side, or the
// side's own, turn sharply (a normal there turned against the one inside or the mean one, or more
// than 90 degrees from a neighbour up to a few steps away), and finely along a stretch of a grid line whose chord its ends' derivatives do not
// give; on its N-sided patch's facets, sector by sector, and on the samples of each sector's
// bands along the outline, where a fold thinner than a facet hides (the whole sector sampled where
// the patch has no facets as fine), its rim (its sides themselves and a row a twentieth in, where
// a sector can turn over within a hundredth of a side or of a seam with its neighbour), a finer walk wherever two chords of a sector's grid line turn
// sharply, for a pleat running back on itself, and arcs round a sector's outline corner where its
// grid lines turn sharply there, for a wedge turned over; or two facets of its subdivision patch
// sharing a side. A pleat counts as a fold: on a four-sided patch, a normal on a side more than 60
// degrees from the one a twentieth in, or from its neighbour a twentieth along (looked for along the
// sides the grid shows bending sharply); on a sector, neighbouring samples more than 60 degrees apart.
// Where is a point of the patch there. False without a fold or without a patch.
bool FindFold(TXTPatchFace& Face, TMVector& Where);

// A ridge in Face's patch: neighbouring normals more than 60 degrees apart on a 21 x 21 grid over
// the patch surface (kept 2 % inside its sides), or over each sector of its N-sided patch. A fair
// patch turns a few degrees between such samples; one that bends that sharply between them is
// pleated, though no normal turns back as far as FindFold looks for. Where is a point there. False
// without a ridge or without a patch.
bool FindRidge(TXTPatchFace& Face, TMVector& Where);

// Looks for a fold in every piece of a face just built split; where there is one, the face gives up
// its pieces with their patches and reports "Face whose patch folds over at [..] has no patch: divide
// it by a curve near that point" with the face's box. True when refused. A face patched whole is
// patched across its own curves and is not looked at (checking every face would cost nearly as much
// again as building the N-sided patches), unless a subdivision patch holds it: its facets are at
// hand, and a whole face of long bent sides can fold at the coarser levels.
bool RefuseFoldedFace(IXTPatchFace& Face, const TXTReportRoutine& Report);

// A curve of the network that a side of Face crosses without a point in common: the faces either
// side of the two overlap, and no patch of Face mends that.
bool CrossedWithoutACommonPoint(TXTPatchComplex& Face);

// A face (not the exterior) with a side that a curve of the network crosses without a point in
// common lies over another face, under every scheme: it gives up its pieces and patches and
// reports "Curves A and B cross at [..] without a point in common: the faces there overlap and have
// no patch" with its box. True when refused. Index is the face's network's.
bool RefuseCrossedFace(IXTPatchFace& Face, TXTCrossingIndex& Index, const TXTReportRoutine& Report);

// A piece of Curve from From to To that the face finder left without a face: the faces either side
// run past it where it crosses another curve without a point in common, and the surface there does
// not pass through it. Where it comes within a hundredth of its length of an edge of another curve
// that runs across it (away from both ends), reports "Curves A and B cross at [..] without a point
// in common: the surface there does not pass through A" with a box round that place, A being
// Curve. True when reported. Index is the network's.
bool ReportCurveLeftOff(TXTCurve& Curve, const TBeadAddress& From, const TBeadAddress& To, TXTCrossingIndex& Index,
                        const TXTReportRoutine& Report);

// A face split into pieces, one of which got no patch, is a hole: reports "Face with a piece of N
// sides at [..] has no patch: divide it by a curve near that point" with the face's box; a face taken
// whole that got no patch, "Face of N sides at [..] has no patch: ...". Faces of more than four sides
// left unsplit by a four-sided scheme because both subdivision options are off keep the silence of
// an unsplit face. True when reported.
bool ReportUnpatchedPiece(IXTPatchFace& Face, const TXTSurfaceOptions& Options, const TXTReportRoutine& Report);

// A face whose patch could not be made at all (a scheme's construction failed on it): it gives up
// whatever pieces and patches it got and reports "Face of N sides at [..] has no patch: divide it by
// a curve near that point" with its box. The other faces keep theirs.
void RefuseUnbuiltFace(IXTPatchFace& Face, const TXTReportRoutine& Report);

}  // namespace sarnova
