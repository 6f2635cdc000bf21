/*
 * Builds a ruled-surface entity between two curve entities that it refers to by name. When two
 * curves are selected, the selection menu offers "Ruled Surface", and RuleSelectedCurves adds a
 * new entity pointing at both curves. Saving writes the two curve names and then the shared
 * surface block keys, and loading reads them back in that same order. BuildResult resolves both
 * references: two B-splines give a B-spline ruled surface, while any other pair of curves is
 * digitised into polylines and joined into a mesh.
 */
#include "entities/GRuledSurface.h"

#include <algorithm>

#include "document/GBSpline.h"
#include "document/GCustomPline.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/GeometryReference.h"
#include "foundation/BlockCount.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "surfaces/BSurface.h"
#include "surfaces/BSurfaceBuild.h"

namespace sarnova {

TGeoRuledSurface::TGeoRuledSurface() = default;
TGeoRuledSurface::~TGeoRuledSurface() = default;

// The ruled-surface item appears only for a selection of two curves, with a separator when the
// menu already has items. The surface-selection items for ruled surfaces are added either way.
void TGeoRuledSurface::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    if (TwoCurvesSelected(List)) {
        if (Menu.Count() > 0) Menu.Add("-");
        Menu.Add(NewGMenuItem("Ruled Surface", &List, [](TMenuItem& Sender) {
            if (TGeometryList* Document = GeometryListOf(Sender)) RuleSelectedCurves(*Document);
        }));
    }
    AddSurfaceSelectionItems(GeometryClassOf<TGeoRuledSurface>(), Menu, List);
}

// Nothing is added unless NameSelectedCurves finds the two curves. The new entity starts with both
// outline and parameter lines shown, and the views are invalidated so that it appears.
void TGeoRuledSurface::RuleSelectedCurves(TGeometryList& List) {
    TGeoCustomPLine* First = nullptr;
    TGeoCustomPLine* Second = nullptr;
    if (!NameSelectedCurves(List, First, Second)) return;
    auto Entity = std::make_unique<TGeoRuledSurface>();
    Entity->Curve1().SetGeometry(First);
    Entity->Curve2().SetGeometry(Second);
    Entity->SetDrawOutline(true);
    Entity->SetDrawParameters(true);
    List.Add(std::move(Entity));
    List.InvalidateViews();
}

IGeometryFrame* TGeoRuledSurface::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(RuledSurfaceFrameName, *this, Owner)) return Frame;
    return TGeoCurveSurface::CreateFrame(Owner);
}

// Apart from the base copy, only the two curve names are taken over, and only from another ruled
// surface. Any other source leaves the names as they were.
void TGeoRuledSurface::Assign(const TGeometry& Source) {
    TGeoCurveSurface::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoRuledSurface*>(&Source);
    if (Other == nullptr) return;
    FCurve1->SetName(Other->FCurve1->GetName());
    FCurve2->SetName(Other->FCurve2->GetName());
}

void TGeoRuledSurface::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetKeyword() + "]");
    Out.WriteLine("Curve1=" + FCurve1->GetName());
    Out.WriteLine("Curve2=" + FCurve2->GetName());
    WriteSurfaceBlockKeys(Out, *this, true);
    Out.WriteLine("");
}

// ReadKeyLine is given the full key list, so the keys must come as Curve1, then Curve2, then the
// surface block keys, in the order SaveToText writes them.
void TGeoRuledSurface::LoadFromText(TTextReader& In) {
    const std::vector<std::string_view> Keys = CurveSurfaceKeys({});
    FCurve1->SetName(CurveNameValue(ReadKeyLine(In, "Curve1", Keys)));
    FCurve2->SetName(CurveNameValue(ReadKeyLine(In, "Curve2", Keys)));
    ReadSurfaceBlockKeys(In, *this);
}

// Nothing is assigned when either reference cannot be resolved. A pair that mixes a B-spline with
// another curve takes the polyline path below, and the counts of parameter lines are copied only
// onto the B-spline result.
void TGeoRuledSurface::BuildResult() {
    TGeoCustomPLine* A = CurveOf(*FCurve1);
    TGeoCustomPLine* B = CurveOf(*FCurve2);
    if (A == nullptr || B == nullptr) return;
    auto* SplineA = dynamic_cast<TGeoBSpline*>(A);
    auto* SplineB = dynamic_cast<TGeoBSpline*>(B);
    if (SplineA != nullptr && SplineB != nullptr) {
        FSurface = RuledSurface(SplineA->Spline(), SplineB->Spline());
        FSurface->SetNumULine(GetNumULine());
        FSurface->SetNumVLine(GetNumVLine());
        return;
    }
    // Without a polyline on both curves, the previous result is left as it was.
    if (A->GetPolyline() == nullptr || B->GetPolyline() == nullptr) return;
    const std::unique_ptr<TPolyline> PointsA = A->GetPolyline()->Digitise();
    const std::unique_ptr<TPolyline> PointsB = B->GetPolyline()->Digitise();
    // A count read from a file may be below the two lines a mesh needs, or absurdly large.
    const int Lines = std::clamp(GetNumULine(), 2, MaxSurfaceLineCount);
    FMesh = RuledMesh(*PointsA, *PointsB, Lines, RuledKnuckleAngle);
}

// The second argument is not used; the polygons come straight from the mesh.
std::unique_ptr<TPolygonList> TGeoRuledSurface::MeshPolygons(TMesh& Net, std::uint8_t) { return Net.CreatePolygons(); }

}  // namespace sarnova
