// The hydrostatics of a generated half hull measured on its own surface, faceted finely enough that
// the displacement of a lofted hull is within about 0.01 % of the surface's.
#pragma once
#include <memory>

#include "foundation/Polygon.h"
#include "naval/VkHydro.h"

namespace sarnova {

class TBSplineSurface;
class TMesh;

// Facets per control-point span, in each direction, of the meshes the generators measure.
constexpr int HydrostaticsDensity = 8;

// The surface faceted at HydrostaticsDensity.
std::unique_ptr<TPolygonList> FineFacets(TBSplineSurface& S);
// Turns the facets of a half body lying on y >= 0 and open along the centre plane so that they face
// out of it; a generator's surface may run either way, and its own measurements need no warning.
void FaceOutOfHalfBody(TPolygonList& Body);
// The underwater body of a half hull below z = Draught, both sides; every field 0 when the surface
// has nothing below it.
THydrostaticsData SurfaceHydrostatics(TBSplineSurface& S, double Draught);
// The surface sampled as FineFacets samples it, before the samples are made facets.
std::unique_ptr<TMesh> FineMesh(TBSplineSurface& S);
// Of a half hull sampled by FineMesh: the beam at the waterline z = Draught, as SurfaceHydrostatics
// gives it (BWL), and the greatest beam of its facets (twice the largest y of FineFacets), both
// without making the facets and without the figures that need more than the underwater body's box:
// what a fit of the beams asks at every pass.
struct TBeams {
    double Waterline = 0, Greatest = 0;
};
TBeams MeshBeams(const TMesh& Mesh, double Draught);

}  // namespace sarnova
