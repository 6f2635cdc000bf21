#include "hulls/SurfaceHydrostatics.h"

#include <array>
#include <cmath>
#include <vector>

#include "foundation/GeomBox.h"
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

std::unique_ptr<TMesh> FineMesh(TBSplineSurface& S) {
    return S.CreateMeshSized(HydrostaticsDensity * S.NumU(), HydrostaticsDensity * S.NumV());
}

TBeams MeshBeams(const TMesh& Mesh, double Draught) {
    TBeams Beams;
    // FineFacets makes two triangles of each cell of the samples, and the clip of the underwater body
    // keeps what ClippedPolygonCorners gives of each: the box of those corners is the box the
    // hydrostatics take the beam from. The same triangles, corners and crossings, without a list.
    const TMPlane Waterplane = WaterplaneAtDraught(Draught);
    TMBox Under = EmptyBox, All = EmptyBox;
    TPolygon Triangle(0);
    std::array<TMVector, 4> Corners;
    const int NU = Mesh.NumU(), NV = Mesh.NumV();
    if (NU < 2 || NV < 2) return Beams;
    // Each sample's side of the waterplane, as the clip decides it, once for the six triangles it
    // is a corner of.
    std::vector<signed char> Sides(static_cast<std::size_t>(NU) * static_cast<std::size_t>(NV));
    for (int J = 0; J < NV; ++J)
        for (int I = 0; I < NU; ++I) {
            const TRPoint& P = Mesh.Point(I, J);
            ExtendBoxXYZ(All, P.X, P.Y, P.Z);
            const double S = VectorDot(Waterplane.Normal, P.Vector()) - Waterplane.Distance;
            Sides[static_cast<std::size_t>(J) * static_cast<std::size_t>(NU) + static_cast<std::size_t>(I)] =
                std::fabs(S) < DefaultTolerance ? 0 : S > 0 ? 1 : -1;
        }
    const auto Clip = [&](const TRPoint& A, const TRPoint& B, const TRPoint& C, int SA, int SB, int SC) {
        // Wholly above, the clip keeps nothing; wholly below, the triangle itself: only a triangle
        // the waterplane crosses or touches needs the clip's own crossings.
        if (SA == 1 && SB == 1 && SC == 1) return;
        if (SA == -1 && SB == -1 && SC == -1) {
            for (const TRPoint* P : {&A, &B, &C}) ExtendBoxXYZ(Under, P->X, P->Y, P->Z);
            return;
        }
        Triangle.AssignCorner(0, A);
        Triangle.AssignCorner(1, B);
        Triangle.AssignCorner(2, C);
        const int Count = ClippedPolygonCorners(Triangle, Waterplane, Corners);
        for (int K = 0; K < Count; ++K) ExtendBoxXYZ(Under, Corners[K].X, Corners[K].Y, Corners[K].Z);
    };
    const auto SideOf = [&](int I, int J) { return int{Sides[static_cast<std::size_t>(J) * static_cast<std::size_t>(NU) + static_cast<std::size_t>(I)]}; };
    for (int I = 0; I + 1 < NU; ++I)
        for (int J = 0; J + 1 < NV; ++J) {
            const TRPoint &P00 = Mesh.Point(I, J), &P10 = Mesh.Point(I + 1, J), &P01 = Mesh.Point(I, J + 1),
                          &P11 = Mesh.Point(I + 1, J + 1);
            const int S00 = SideOf(I, J), S10 = SideOf(I + 1, J), S01 = SideOf(I, J + 1), S11 = SideOf(I + 1, J + 1);
            Clip(P00, P10, P01, S00, S10, S01);
            Clip(P01, P10, P11, S01, S10, S11);
        }
    Beams.Greatest = 2 * All.Max.Y;
    if (Under.Max.Y >= Under.Min.Y) {
        // A body against the centre plane is one side of the hull, as MeshHydrostatics takes it.
        const bool Starboard = std::fabs(Under.Min.Y) <= DefaultTolerance;
        const bool Port = !Starboard && std::fabs(Under.Max.Y) <= DefaultTolerance;
        Beams.Waterline = (Port ? -Under.Min.Y : Under.Max.Y) - (Starboard ? -Under.Max.Y : Under.Min.Y);
    }
    return Beams;
}

}  // namespace sarnova
