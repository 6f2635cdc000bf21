/*
 * Wraps a Gregory patch as a document entity. It owns the patch, offers its fixed set of control
 * points for picking, snapping, dragging and axis setting, and passes drawing, saving, querying
 * and conversion on to the patch. A drag is BeginDrag, then any number of Drag calls, then
 * EndDrag: BeginDrag sets the line counts to 25 and clones the patch, Drag moves marked points
 * relative to that clone, and EndDrag drops the clone and restores line counts from the display
 * settings. The creator builds a patch from the four corners of a dragged rectangle and adds it to
 * the document.
 */
#include "entities/GGregory.h"

#include <algorithm>

#include "document/GCustomPline.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/ShadedRenderer.h"
#include "entities/GBSurf.h"
#include "entities/GMesh.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/GeomBox.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "surfaces/Gregory.h"
#include "surfaces/SurfaceAnalysis.h"
#include "foundation/AxisCoordinate.h"

namespace sarnova {

namespace {

// Sets how many U and V parameter lines the patch draws and how many points each line has; it
// switches between the drag values and the display values.
void SetLineCounts(TSurface& Surface, int NumU, int NumV, int Points) {
    Surface.SetNumULine(NumU);
    Surface.SetNumVLine(NumV);
    Surface.SetLinePointCount(Points);
}

}  // namespace

// The entity owns its patch for its whole life; GetSurface and GetDataObject return raw pointers
// into it, which must not be kept beyond the entity.
TGeoGregorySurface::TGeoGregorySurface() : FSurface(std::make_unique<TGregorySurface>()) {
    SetCapabilities(GetCapabilities() | cpUndoable | cpRenderable);
    CreateLineRepresentations();
}

TGeoGregorySurface::~TGeoGregorySurface() = default;

void TGeoGregorySurface::AddCreateMenuItems(TMenuItem& Menu, TGeometryList& List) {
    AddCreatorItem(Menu, "Drag Gregory Surface", GetImageIndex(), List,
                   [](TGeometryList& Document) -> std::unique_ptr<TGeoDraggableCreator> {
                       return std::make_unique<TGeoGregoryCreator>(Document);
                   });
}

TDataObject TGeoGregorySurface::GetDataObject() { return TDataObject::Of(FSurface.get()); }

TSurface* TGeoGregorySurface::GetSurface() { return FSurface.get(); }

TRPoint* TGeoGregorySurface::GetPoint(int Index) {
    // Indices outside 0 .. ControlPointCount - 1 give null instead of reaching into the patch.
    if (Index < 0 || Index >= TGregorySurface::ControlPointCount) return nullptr;
    return &FSurface->ControlPoint(Index);
}

void TGeoGregorySurface::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    AddMenuItem("Extract Edges", [this](TMenuItem&) { ExtractEdges(); });
    AddConversionMenuItems(
        [this] { AddMenuItem("Convert to Surface Mesh", [this](TMenuItem&) { ConvertToSurfaceMesh(); }); });
    AddMenuItem("-", {});
    AddDisplayMenuItems();
    UpdateMenuItems(Root);
}

void TGeoGregorySurface::UpdateMenuItems(TMenuItem& Root) {
    TGeoDraggableSurface::UpdateMenuItems(Root);
    UpdateDisplayMenuItems(Root);
}

void TGeoGregorySurface::AddSnapPoints(TGeometrySnapInfo& Request) {
    // Only point snapping applies here, and marked control points are left out of the candidates.
    if (!Request.SnapTypes().test(stPoint)) return;
    for (int K = 0; K < TGregorySurface::ControlPointCount; ++K) {
        const TRPoint& P = FSurface->ControlPoint(K);
        if (!P.Marked) Request.TryRPoint(P, stPoint, this);
    }
}

TMBox TGeoGregorySurface::CalculateExtents() {
    const TMBox Box = FSurface->GetExtents();
    // When mirrored, the patch box is passed through CopyBoxSymmetricY before it is reported.
    return Mirrored() ? CopyBoxSymmetricY(Box) : Box;
}

IGeometryFrame* TGeoGregorySurface::CreateFrame(void* Owner) {
    // The display's line counts are read from the patch before the frame is made; when no Gregory
    // frame is registered, the base frame is used.
    Display.NumULine = FSurface->NumULine();
    Display.NumVLine = FSurface->NumVLine();
    if (IGeometryFrame* Frame = CreateGeometryFrame(GregoryFrameName, *this, Owner)) return Frame;
    return TGeoDraggableSurface::CreateFrame(Owner);
}

void TGeoGregorySurface::UpdateFrame() {
    if (IGregoryFrame* Frame = GregoryFrame())
        Frame->Refresh();
    else
        TGeoDraggableSurface::UpdateFrame();
}

void TGeoGregorySurface::Transform(const TMMatrix& M) {
    BeginChange();
    // The transformed copy is assigned back onto the same patch object, between BeginChange and
    // EndChange.
    FSurface->Assign(*FSurface->CreateTransformed(M));
    EndChange();
}

void TGeoGregorySurface::Assign(const TGeometry& Source) {
    TGeoDraggableSurface::Assign(Source);
    // The base part is always copied; the patch is copied only when Source is also a Gregory
    // entity, and otherwise stays as it was.
    if (const auto* Other = dynamic_cast<const TGeoGregorySurface*>(&Source)) FSurface->Assign(*Other->FSurface);
}

void TGeoGregorySurface::Draw(IGraphics& View) {
    // Order of drawing: analysis first, then the edit net while editing or the outline and
    // parameter lines otherwise, and contours last.
    if (SurfaceAnalysisShownNow(*this)) AnalysisRepresentation().Draw(View);
    if (Editing()) {
        DrawEditNet(View);
    } else {
        OutlineRepresentation()->Draw(View);
        ParametersRepresentation()->Draw(View);
    }
    if (DrawContours()) Contours().Draw(View);
}

void TGeoGregorySurface::DrawOutline(IGraphics& View) {
    if (SurfaceAnalysisShownNow(*this)) AnalysisRepresentation().DrawOutline(View);
    if (Editing()) {
        // Plain mode leaves the line colour untouched, so the outline pass draws the net in
        // whatever colour the view already holds.
        DrawEditNet(View, true);
    } else {
        OutlineRepresentation()->Draw(View);
        ParametersRepresentation()->DrawOutline(View);
    }
    if (DrawContours()) Contours().DrawOutline(View);
}

void TGeoGregorySurface::DrawEditNet(IGraphics& View, bool Plain) {
    const TGeometryColors& C = Colors();
    const auto Color = [&](TColor Value) {
        // Every colour change in the edit net goes through this, which makes Plain skip all of
        // them at once.
        if (!Plain) View.SetLineColor(Value);
    };
    Color(C.DrawColor());
    if (SurfaceLinesShownWhileEditing(*this, GetDrawParameters())) FSurface->Draw(View);
    Color(C.ControlPolygonColor());
    FSurface->DrawControlNet(View);
    for (int K = 0; K < TGregorySurface::ControlPointCount; ++K) {
        const TRPoint& P = FSurface->ControlPoint(K);
        // Marked points take the select colour, so the handles show which points a drag will move.
        Color(P.Marked ? C.SelectColor() : C.ControlPolygonColor());
        View.EditHandlePoint(P, 0);
    }
}

void TGeoGregorySurface::DrawSimplified(IGraphics& View) {
    FSurface->DrawControlNet(View);
    // The mirrored net is drawn from a temporary transformed copy, which is discarded after
    // drawing.
    if (Mirrored()) FSurface->CreateTransformed(MirrorXZMatrix)->DrawControlNet(View);
}

void TGeoGregorySurface::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetKeyword() + "]");
    FSurface->SaveToText(Out);
    WriteCommonKeys(Out, *this, ckName);
    // Only values that differ from the defaults are written; LoadFromText leaves an absent key at
    // whatever the entity already holds.
    if (!GetDrawParameters()) Out.WriteLine("DrawParameters=FALSE");
    if (DrawContours()) Out.WriteLine("DrawContours=TRUE");
    WriteCommonKeys(Out, *this, ckMirrored | ckColor);
    Out.WriteLine("");
}

void TGeoGregorySurface::LoadFromText(TTextReader& In) {
    FSurface->LoadFromText(In);
    TBlockLine Line;
    while (ReadBlockLine(In, Line)) {
        // The value is upper-cased first, so "true" and "TRUE" both give true; any other value,
        // empty included, gives false.
        const bool True = UpperCase(Line.Value) == "TRUE";
        if (Line.Key == "DRAWPARAMETERS")
            SetDrawParameters(True);
        else if (Line.Key == "DRAWCONTOURS")
            SetDrawContours(True);
        else
            ReadCommonKey(*this, Line);
    }
}

std::unique_ptr<TPolygonList> TGeoGregorySurface::CreatePolygonRepresentation(std::uint8_t Purpose) {
    const std::string Name = GetName();
    // Progress goes to the console only when one exists; the name is appended after a dot only
    // when it is not empty.
    if (GConsole)
        GConsole->WriteLine("  Creating Polygon Representation of " + ClassName() + (Name.empty() ? "" : "." + Name) +
                            "...");
    return FSurface->CreatePolygonsFor(Purpose, 1);
}

void TGeoGregorySurface::CreateRenderer() {
    // The renderer is made once; if the factory returns null, none is set and the next call tries
    // again.
    if (GetRenderer() != nullptr) return;
    std::unique_ptr<IGLRenderer> Renderer = CreateGLRendererFromSurface(*FSurface, Mirrored());
    if (Renderer) SetRenderer(std::move(Renderer));
}

void TGeoGregorySurface::Query(TGeometryQuery& Query) {
    // Only surface, sampled-mesh and polygon-list queries are answered, in that priority: a count
    // comes first, then a reference to the patch itself, then a sampled mesh, then polygons.
    if (!Query.Asks(qkSurface) && !Query.Asks(qkSampledMesh) && !Query.Asks(qkPolygonList)) return;
    const auto Purpose = static_cast<TSamplingPurpose>(TGeometryQuery::Resolution());
    if (Query.CountOnly)
        Query.CountItem();
    else if (Query.Asks(qkSurface))
        Query.AddReference(FSurface.get(), GetName());
    else if (Query.Asks(qkSampledMesh))
        Query.AddInstance(FSurface->CreateMeshFor(Purpose, 1), GetName());
    else
        Query.AddInstance(FSurface->CreatePolygonsFor(Purpose, 1), GetName());
}

void TGeoGregorySurface::BeginDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    Undraw();
    // The line counts are set before the clone is taken, so the start snapshot has the drag counts
    // as well.
    SetLineCounts(*FSurface, 25, 25, 25);
    Redraw();
    DragStart = CloneGregorySurface(*FSurface);
}

void TGeoGregorySurface::Drag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector& Offset) {
    // Without a start snapshot from BeginDrag the drag does nothing.
    if (!DragStart) return;
    // From the start positions each time, so that many small steps add no error.
    for (int K = 0; K < TGregorySurface::ControlPointCount; ++K) {
        TRPoint& P = FSurface->ControlPoint(K);
        if (!P.Marked) continue;
        const TRPoint& Start = DragStart->ControlPoint(K);
        // Each Drag sets start plus offset: a start X of 1.0 and an offset of 0.5 give 1.5 however
        // many Drag calls came before.
        P.X = Start.X + Offset.X;
        P.Y = Start.Y + Offset.Y;
        P.Z = Start.Z + Offset.Z;
    }
    // Only the frame's selected rows are refreshed, the ones whose points moved.
    if (IGregoryFrame* Frame = GregoryFrame()) Frame->RefreshSelectedRows();
}

void TGeoGregorySurface::EndDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    DragStart.reset();
    Undraw();
    // Points per line are twice the smaller line count: 10 U lines and 6 V lines give 12 points.
    SetLineCounts(*FSurface, GetNumULine(), GetNumVLine(), 2 * std::min(GetNumULine(), GetNumVLine()));
    Redraw();
}

void TGeoGregorySurface::AddToSurfaceAnalysis(TSurfaceAnalysis& Analysis) { Analysis.AddSurface(*FSurface, 1); }

void TGeoGregorySurface::ExtractEdges() {
    // Each edge entity's curve comes from the patch's BoundaryCurve for the code it is given.
    AddEdgeCurveEntities(*this, [this](int Code) { return FSurface->BoundaryCurve(Code); });
}

void TGeoGregorySurface::ConvertToSurfaceMesh() {
    // Without an owning list there is nothing to replace this entity in; the mesh is sampled at
    // the display's U and V line counts.
    if (GetOwnerList() == nullptr) return;
    auto Mesh = std::make_unique<TGeoMesh>();
    Mesh->Net().Assign(*FSurface->CreateMeshSized(GetNumULine(), GetNumVLine()));
    Display.ReplaceOwner(std::move(Mesh));
}

void TGeoGregorySurface::SetAllCoordinates(int Axis, double Value) {
    // Axes 0, 1 and 2 only; any other value returns before any change bracket. With Axis 2 and
    // Value 0, every control point gets Z = 0.
    if (Axis < 0 || Axis > 2) return;
    BeginChange();
    Undraw();
    for (int K = 0; K < TGregorySurface::ControlPointCount; ++K) {
        TRPoint& P = FSurface->ControlPoint(K);
        AxisCoordinate(P, Axis) = Value;
    }
    EndChange();
    InvalidateViews();
}

// ---- TGeoGregoryCreator ----

void TGeoGregoryCreator::CreateGeometry() {
    const auto& C = GetCorners();
    // The corners are handed over in the order 0, 3, 2, 1, the same order the mesh creator uses.
    const std::unique_ptr<TGregorySurface> Patch = GregorySurfaceFromCorners(C[0], C[3], C[2], C[1]);
    auto Entity = std::make_unique<TGeoGregorySurface>();
    Entity->Surface().Assign(*Patch);
    // Add returns the entity it took, which is then redrawn.
    GetDocumentList().Add(std::move(Entity))->Redraw();
}

}  // namespace sarnova
