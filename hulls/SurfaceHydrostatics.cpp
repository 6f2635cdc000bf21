#include "hulls/SurfaceHydrostatics.h"

#include "foundation/GeomFacet.h"
#include "naval/MeshSums.h"
#include "surfaces/BSurface.h"

namespace sarnova {

std::unique_ptr<TPolygonList> FineFacets(TBSplineSurface& S) {
    return S.CreatePolygonsSized(HydrostaticsDensity * S.NumU(), HydrostaticsDensity * S.NumV());
}

void FaceOutOfHalfBody(TPolygonList& Body) {
    // Closed by its lid on the centre plane (facing -y) the body encloses its volume, so its outward
    // skin faces +y by that lid's area, whichever way the surface's own directions run.
    double Facing = 0;
    for (int I = 0; I < Body.Count(); ++I) Facing += PolygonNormal(Body.Polygon(I)).Y * Body.Polygon(I).Area();
    if (Facing < 0) Body.FlipNormals();
}

THydrostaticsData SurfaceHydrostatics(TBSplineSurface& S, double Draught) {
    THydrostaticsData H;
    ResetHydrostatics(H);
    if (S.NumU() < 2 || S.NumV() < 2) return H;
    const std::unique_ptr<TPolygonList> Under = ClipPolygonsByPlane(*FineFacets(S), 0, WaterplaneAtDraught(Draught));
    if (Under->Count() == 0) return H;
    FaceOutOfHalfBody(*Under);
    MeshHydrostatics(*Under, H);
    return H;
}

double WaterlineBeam(const TPolygonList& Facets, double Draught) {
    const std::unique_ptr<TPolygonList> Under = ClipPolygonsByPlane(Facets, 0, WaterplaneAtDraught(Draught));
    if (Under->Count() == 0) return 0;
    // The box as MeshHydrostatics takes it, and the beam from it by the same rule for a half body.
    TMeshSummer Summer(PolygonCornerOrOrigin(Under->Polygon(0), 0).Z);
    for (int I = 0; I < Under->Count(); ++I) Summer.Add(Under->Polygon(I));
    TMeshSums Sums = Summer.Sums();
    // Which way the facets face plays no part in the beam; turned here, they need no warning.
    if (Sums.V < 0) Sums.Negate();
    THydrostaticsData H;
    ResetHydrostatics(H);
    HydrostaticsFromSums(Sums, Summer.GetBox(), 1, H);
    return H.BWL;
}

}  // namespace sarnova
