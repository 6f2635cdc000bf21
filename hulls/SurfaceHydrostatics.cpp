#include "hulls/SurfaceHydrostatics.h"

#include "foundation/GeomFacet.h"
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

}  // namespace sarnova
