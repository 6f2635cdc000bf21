// Calculation sections: a hull given as section polylines, a surface, a list of surfaces or a facet
// mesh turned into closed transverse sections from aft to fore, ready for the section hydrostatics.
// A mesh is cut at stations whose number grows with the hull's slenderness, and the spacing is then
// halved wherever three neighbouring sections do not describe the sectional area as a parabola.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/PolyList.h"

namespace sarnova {

class TPolygonList;
class TSurface;
class TSurfaces;

// The sections the volumes report works from; a polyline list of its own class.
class TCalculationSections : public TPolylineList {};

// The kernel object a hull entity hands over. Kinds not listed give no sections.
using THullObject = std::variant<std::monostate, const TPolylineList*, TSurface*, TSurfaces*, const TPolygonList*>;

struct TOpenEnd;
// The sections of a hydrostatic calculation, a new list the caller owns; nullptr for an object of
// another kind. A polyline list is copied (completed by its mirror image when its least y, or for a
// port-side list its greatest y, is exactly 0); a surface or surface list is turned into facets for
// calculation sections and cut like a mesh, and the open ends that no plane closes are put in
// OpenEnds when it is given: the sections are not closed where such an end reaches.
std::unique_ptr<TPolylineList> CalculationSectionsOf(const THullObject& Hull, std::vector<TOpenEnd>* OpenEnds = nullptr);
// The chord error a surface is faceted to as a hull, as a fraction of the hull's size (the diagonal
// of its box): fine enough that the facets' volume, areas and centres are within 0.01 % of the
// surface's down to a tenth of its depth.
inline constexpr double HullFacetTolerance = 5e-6;
// At most this many steps along each parameter of a surface.
inline constexpr int MaxHullFacetSteps = 240;
// Facets of a surface within Tolerance of it, sampled evenly in its parameters as densely as its
// curvature asks, with no rounding of the points; a B-spline surface's knot lines are all lines of
// facets, so that its creases are kept; a plain mesh gives its own cells.
std::unique_ptr<TPolygonList> SurfaceFacetsWithin(TSurface& Surface, double Tolerance);
// An open end of a surface hull that no plane closes (a transom that is not flat): whether it is the
// aft end (the surface runs on forward of it), where it lies along the ship and how low it reaches.
// A sheer (an open top edge the surface falls away from downwards) is one too, where X is that of its
// lowest point and TopZ the top of the hull: the waterplane closes the hull there while it lies below
// the sheer; a sheer level with the top is taken as closed by the water above it.
// An edge that runs along the ship off the centre plane (a keel row that misses it) is one too: Along,
// from x X to x ToX, Y its greatest distance from the centre plane.
// How far a surface lies off a cell of its facets (Off, at the cell's middle), the heights the cell
// spans, its area and how much more area the surface has there than the cell's facets (Deficit). A
// cell may stand for the cells around it: Area and Deficit are then theirs together.
struct TFacetDeviation {
    double Low = 0, High = 0, Off = 0, Area = 0, Deficit = 0;
};
struct TOpenEnd {
    bool Aft = false;
    double X = 0;
    double LowZ = 0;
    bool Sheer = false;
    double TopZ = 0;
    bool Along = false;
    double ToX = 0;
    double Y = 0;
    // The end of a whole hull that lies in one plane, but one leaning sideways (a raked transom of a
    // heeled hull).
    bool Leans = false;
};
// Why a hull gives no figures where the end reaches: "the hull is not closed: its aft end at x 1.234
// is open below the waterline and does not lie in one plane", or without "below the waterline" for
// figures of the whole depth (the calculation sections themselves), or "... and lies in a plane that
// leans sideways" where it is flat but not across the ship; for a sheer "the hull is not
// closed: its sheer at x 1.234 is under water"; for an edge along the ship "the hull is not closed:
// its edge from x 0.000 to x 40.000 lies up to 0.010 off the centre plane and is open below the
// waterline".
std::string OpenEndRefusal(const TOpenEnd& End, bool BelowWaterline);
// Throws EError "<Name>: " and the refusal for the first of Ends that reaches more than Tolerance
// below the level waterplane z = Draught (a sheer: below the lower of it and the hull's top); sheers
// only with Sheers (sections are closed across at their sheer, facets are not).
void RefuseOpenEndsBelow(const std::string& Name, const std::vector<TOpenEnd>& Ends, double Draught, double Tolerance,
                         bool Sheers = false);
// The highest draught RefuseOpenEndsBelow lets pass for Ends (infinity where none refuses any).
double HighestDraughtBelowOpenEnds(const std::vector<TOpenEnd>& Ends, double Tolerance, bool Sheers = false);
// The facets a surface or surface list is cut from for its calculation sections and hydrostatics,
// within HullFacetTolerance of the hull's size, a new list the caller owns; nullptr for an object of
// another kind. The open ends of a single B-spline surface, or of a list of B-spline surfaces those
// edges that no other surface of the list meets, that lie in a plane across the ship are closed by
// facets in that plane; those that do not are put in OpenEnds when it is given.
// Deviations, when given, gets how far the surface lies off its facets: at the middles of cells spread
// over a B-spline surface's grid, the tolerance over the whole of another surface.
std::unique_ptr<TPolygonList> HullSurfaceFacets(const THullObject& Hull, std::vector<TOpenEnd>* OpenEnds = nullptr,
                                                std::vector<TFacetDeviation>* Deviations = nullptr);
// The sections of the volumes report: a polyline list as above but mirrored only when none of its
// polylines is closed, then sorted by station; only B-spline surfaces and surface lists, plain meshes
// (their own cells) and facet meshes give sections. The mesh cut keeps the full length and takes the
// hull for a half hull only when its least y is exactly 0.
std::unique_ptr<TCalculationSections> CreateCalculationSections(const THullObject& Hull);

// The number of station intervals for a hull of this box: from r = length / max(breadth, depth),
// k = (r + r^2 / 2 + 3.5) / 2 truncated, n = 2k - 2, at least 2 and at most MaxCalculationIntervals,
// so always even. A box without breadth and depth gives 2.
inline constexpr int MaxCalculationIntervals = 10000;
int CalculationStationCount(const TMBox& Box);

// Area in the y-z plane of the polyline's own points (taken as closed).
double SectionArea(TPolyline& Section);
struct TPlanarArea {
    double Area = 0;
    TMVector Centroid;
};
// Area and centroid of a closed polyline of at least 3 points from a fan of triangles about its
// first point (each triangle's area from its side lengths, signed by its turn in the y-z plane); 0
// for an open polyline or fewer points.
TPlanarArea PlanarSectionArea(const TPolyline& Section);

// The mesh cut at calculation stations and refined (CalculationSectionsOf's road); an empty list for
// a mesh without facets.
std::unique_ptr<TPolylineList> CalculationSectionsOfMesh(const TPolygonList& Mesh);
// The same cut as the volumes report makes it.
std::unique_ptr<TCalculationSections> CalculationSectionsFromMesh(const TPolygonList& Mesh);

}  // namespace sarnova
