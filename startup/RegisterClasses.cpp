/*
 * Registers each geometry entity class with the geometry class registry and installs the maker
 * callbacks through which other code builds calculation sections, point clouds, extruded surfaces
 * and Tarvo curves. Every class goes through RegisterOnce, so a class already in the registry is
 * skipped rather than registered twice. The makers are set between the class registrations, in the
 * order the calls appear, and every maker hands back a newly made object that its caller owns.
 */
#include "startup/RegisterClasses.h"

#include <memory>
#include <vector>

#include "document/GBSpline.h"
#include "document/GCBSpline.h"
#include "document/GCSpline.h"
#include "document/GContours.h"
#include "document/GPline.h"
#include "curvenet/GBSurfL.h"
#include "document/GeometryClasses.h"
#include "curvenet/GXTCurve.h"
#include "curvenet/GXTSurface.h"
#include "entities/GArc.h"
#include "entities/CalculationSectionMakers.h"
#include "entities/GBSurf.h"
#include "entities/GBox.h"
#include "entities/GCircle.h"
#include "entities/GCoonsPatch.h"
#include "entities/GDimension.h"
#include "entities/GExtrudedSurface.h"
#include "entities/GNPatch.h"
#include "entities/GRuledSurface.h"
#include "document/GFrames.h"
#include "entities/GGregory.h"
#include "entities/GGonList.h"
#include "entities/GImage.h"
#include "entities/GPlane.h"
#include "entities/GPointList.h"
#include "entities/GMesh.h"
#include "foundation/BSpline.h"
#include "foundation/Errors.h"
#include "hulls/GTarvoCurve.h"
#include "hulls/GTarvoHull.h"
#include "hulls/GTarvoSurface.h"
#include "naval/CalcSections.h"
#include "naval/GGroup.h"
#include "naval/GPList.h"
#include "naval/GSetup.h"
#include "entities/GPressureField.h"
#include "entities/GVectorList.h"
#include "naval/GOpening.h"
#include "hulls/GCorvane.h"
#include "hulls/GHalvorn.h"

namespace sarnova {

namespace {

// Looks up the class descriptor of T and registers it only when it is not registered yet.
template <typename T>
void RegisterOnce() {
    const TGeometryClass& Class = GeometryClassOf<T>();
    // A null registry counts as empty, so the class is registered; otherwise a class already
    // present is skipped, so calling RegisterGeometryClasses again adds no duplicates.
    if (!GGeometryClasses || !GGeometryClasses->IsRegistered(Class)) RegisterGeometryClass(Class);
}

}  // namespace

void RegisterGeometryClasses() {
    RegisterOnce<TGeoFrames>();
    RegisterOnce<TGeoPlane>();
    RegisterOnce<TGeoPointList>();
    RegisterOnce<TGeoContours>();
    RegisterOnce<TGeoPline>();
    RegisterOnce<TGeoCSpline>();
    RegisterOnce<TGeoBSpline>();
    RegisterOnce<TGeoCBSpline>();
    RegisterOnce<TGeoMesh>();
    RegisterOnce<TGeoBSurf>();
    RegisterOnce<TGeoGregorySurface>();
    RegisterOnce<TGeoBSurfList>();
    RegisterOnce<TGeoBox>();
    RegisterOnce<TGeoArc>();
    RegisterOnce<TGeoCircle>();
    RegisterOnce<TGeoPGonlist>();
    RegisterOnce<TGeoPList>();
    RegisterOnce<TGeoOpenGroup>();
    RegisterOnce<TGeoClosedGroup>();
    RegisterOnce<TGeoOldGroupLoader>();
    RegisterOnce<TGeoSetup>();
    RegisterOnce<TGeoDimension>();
    RegisterOnce<TGeoImagePlane>();
    RegisterOnce<TGeoPressureField>();
    RegisterOnce<TGeoVectorList>();
    RegisterOnce<TGeoExtrudedSurface>();
    // Surfaces and meshes make their calculation sections through these.
    TCalculationSectionMakers& Sections = CalculationSectionMakers();
    // A surface hull with an open end that no plane closes has sections that are not closed there.
    auto Closed = [](const THullObject& Hull) {
        std::vector<TOpenEnd> Ends;
        // The sections are made first and the open ends are collected alongside them; one end that
        // is not a sheer throws, and the sections are then discarded.
        auto Made = CalculationSectionsOf(Hull, &Ends);
        // A sheer is closed by the waterplane below it: the sections are closed there.
        for (const TOpenEnd& End : Ends)
            if (!End.Sheer) throw EError(OpenEndRefusal(End, false));
        return Made;
    };
    // The single surface and the surface list both go through Closed, passing their address as the
    // hull, so they share the open-end check; the mesh maker below has no such check.
    Sections.OfSurface = [Closed](TSurface& Surface) { return Closed(&Surface); };
    Sections.OfSurfaces = [Closed](TSurfaces& Surfaces) { return Closed(&Surfaces); };
    Sections.OfMesh = [](const TPolygonList& Mesh) { return CalculationSectionsOfMesh(Mesh); };
    // Curves of the document make point clouds and extruded surfaces through these.
    SetPointCloudMaker([](const std::vector<const TPolyline*>& Polylines) -> std::unique_ptr<TGeometry> {
        // All polylines feed one new point list entity, in the order given; an empty list yields
        // an entity with an empty cloud.
        auto Entity = std::make_unique<TGeoPointList>();
        for (const TPolyline* P : Polylines) Entity->Cloud().AddPolyline(*P);
        return Entity;
    });
    SetExtrudedSurfaceMaker(
        [](TGeoCustomPLine& Curve) -> std::unique_ptr<TGeometry> { return CreateExtrudedSurfaceFromCurve(Curve); });
    RegisterOnce<TGeoRuledSurface>();
    RegisterOnce<TGeoCoonsPatch>();
    RegisterOnce<TGeoNPatch>();
    RegisterOnce<TGeoOpening>();
    RegisterOnce<TGeoTarvoCurve>();
    RegisterOnce<TGeoOldCurveLoader>();
    // The B-spline curve's conversion makes Tarvo curves through this.
    SetTarvoCurveMaker([](const TBSpline& Spline) -> std::unique_ptr<TGeometry> {
        auto Entity = std::make_unique<TGeoTarvoCurve>();
        Entity->Curve().Spline().Assign(Spline);
        // Invalidate comes after Assign, so it acts on the spline just copied in.
        Entity->Curve().Invalidate(false);
        return Entity;
    });
    RegisterOnce<TGeoTarvoSurface>();
    RegisterOnce<TGeoTarvoHull>();
    RegisterOnce<TGeoHalvorn>();
    RegisterOnce<TGeoCorvane>();
    RegisterOnce<TGeoXTSurface>();
    RegisterOnce<TGeoXTCurve>();
    // The XT curve maker is installed last, after both XT classes have been registered.
    InstallXTCurveMaker();
}

}  // namespace sarnova
