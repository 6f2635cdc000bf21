// A hull's hydrostatics at any draught, from the road that gives its true figures: a hull that has
// facets (a facet mesh, a surface or a list of surfaces) is clipped at the waterplane and integrated
// facet by facet, exactly for its polyhedron and with its true wetted area; a hull given only by
// sections is integrated along its length. Hulls the figures cannot be trusted for are refused with
// the hull's name and what is wrong.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GeomBox.h"
#include "naval/CalcSections.h"
#include "naval/FacetContacts.h"

namespace sarnova {

class TMeshDraughts;
struct THydrostaticsData;

class THullHydrostatics {
public:
    // The hull object of the entity Name. A polyline list takes the section road, a mesh, surface
    // or surface list the facet road; a half hull (either side of the centre plane) is completed by
    // its mirror image. Throws EError "<Name>: ..." for an object that is no hull.
    // FirstDraught, for a window that asks for one draught first (TablesAsFarAsNeeded, then AtDraught
    // there): on a large hull and a machine of more than one core, the figures there are worked out
    // beside the rest of the object, bit for bit the same as AtDraught would work them out after it
    // before CompleteTables (see there).
    THullHydrostatics(const THullObject& Hull, const std::string& Name, std::optional<double> FirstDraught = std::nullopt);
    ~THullHydrostatics();

    bool FromFacets() const { return FFacets != nullptr; }
    // Which road the figures come from, as the windows show it.
    std::string MethodText() const;
    // The box of the whole hull.
    const TMBox& Extents() const { return FExtents; }
    // The sections of the section road; nullptr on the facet road.
    TPolylineList* Sections() const { return FSections.get(); }
    // The facets of the facet road as every draught reads them: triangles facing out of the body, a
    // half hull completed by its mirror image; nullptr on the section road.
    const TPolygonList* Facets() const { return FFacets.get(); }

    // The record at the level waterplane z = Draught, cleared first. LCB and LCF are model
    // coordinates on both roads, the percentages measured from the aft end of the immersed body;
    // the masses follow the water density and unit settings. Throws EError "<Name>: the hull is not
    // closed: N open edges below the waterline" for a mesh with holes under water.
    void AtDraught(double Draught, THydrostaticsData& R) const;
    // Throws the EError AtDraught throws at Draught for a hull it refuses there (open edges or an
    // end no plane closes under the water); nothing else.
    void RefuseAtDraught(double Draught) const;
    // The row of a table at Draught: the record of AtDraught, or for a draught the hull refuses a row
    // of blank figures (NaN) at that draught whose note is the refusal, so that the other rows of a
    // list are still computed.
    void RowAtDraught(double Draught, THydrostaticsData& R) const;
    // The highest draught AtDraught gives figures at: the top of the hull, or lower where an open
    // edge, an end no plane closes or a sheer lower than the top would go under water.
    double MaxDraught() const;

    // For a window that shows one draught first: the tables the draughts read are made as far as the
    // first draught needs, and the rest by CompleteTables (while the window waits for the user). A
    // draught asked for in between makes what it needs. Nothing changes on the section road.
    // A draught worked out before the tables are complete adds the facets up in another order than
    // the tables do: its figures may differ from those at the same draught afterwards in the last
    // bits (a few parts in 1e14), never more than rounding.
    void TablesAsFarAsNeeded();
    void CompleteTables() const;
    // CompleteTables a piece at a time, each some milliseconds on a hull of half a million facets,
    // so that a window can answer the user between them: true once every table is made.
    bool CompleteTablesStep() const;

    // How many pieces of edge of a facet mesh an odd number of facets run along (one, mostly) and
    // reach below Z (0 for a surface).
    int OpenEdgesBelow(double Z) const;
    // How many facets were turned to face out of the body like their neighbours.
    int TurnedFacets() const { return FTurned; }

private:
    // The notes for the figures of R, from the facets at Draught, that the facets of a surface may be
    // too far off it to give to 0.1 %.
    std::string FacetNotes(double Draught, const THydrostaticsData& R) const;

    std::string FName;
    // How far a surface lies off its facets, cell by cell; empty for facets the user made.
    std::vector<TFacetDeviation> FDeviations;
    std::unique_ptr<TPolygonList> FFacets;
    std::unique_ptr<TPolylineList> FSections;
    // The facets' sums sorted by height, for any draught.
    std::unique_ptr<TMeshDraughts> FDraughts;
    std::vector<double> FOpenEdgeLows;
    // The ends of a surface hull that no plane closes.
    std::vector<TOpenEnd> FOpenEnds;
    TMBox FExtents;
    // Where bodies of the facets lie against each other face to face (no wetted area) or reach into
    // each other.
    TBodyContacts FBodies;
    // Only a facet mesh is asked to be closed: surfaces leave their sheer, their transom and the
    // seams between patches open without losing volume.
    bool FCheckClosed = false;
    int FTurned = 0;
};

// What the windows say about where their figures come from: "Figures from the hull's facets" or
// "Figures from the hull's sections".
std::string HydrostaticsMethodText(const THullHydrostatics& Hydrostatics);

}  // namespace sarnova
