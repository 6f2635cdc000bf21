/*
 * Implements what handle-defined curves share. A TShapeRepresentation, made on first use, caches
 * the polyline that the subclass's MakePolyline builds, and drawing, point access, snapping and
 * conversion all read it through DisplayPolyline. InvalidateRepresentations and each drag step
 * mark that cache stale. Frame edits run through ChangeInFrame so that they can be undone. A drag
 * copies the handles at its start and offsets the marked ones from those copies.
 */
#include "entities/GDefinedCurve.h"

#include "document/GPline.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "foundation/Polyline.h"
#include "foundation/PolylineOps.h"
#include "foundation/TextFile.h"
#include "foundation/AxisCoordinate.h"

namespace sarnova {

// ---- TShapeRepresentation ----

TShapeRepresentation::TShapeRepresentation(TGeometry& AGeometry, TMake AMake)
    : TGeometryRepresentation(AGeometry), Make(std::move(AMake)) {}

TShapeRepresentation::~TShapeRepresentation() = default;

// When there is still no polyline after the update, one is made here, so the reference returned
// always points at a polyline.
TPolyline& TShapeRepresentation::Polyline() {
    // A polyline asked for outside drawing (picking, snapping, a query after a macro moved the
    // entity) shows the entity as it is now.
    Update();
    if (!Shape) Shape = Make();
    return *Shape;
}

// Nothing is drawn until the polyline has been made. Draw and outline draw the same polyline.
void TShapeRepresentation::DoDraw(IGraphics& View) {
    if (Shape) Shape->Draw(View);
}

void TShapeRepresentation::DoDrawOutline(IGraphics& View) {
    if (Shape) Shape->Draw(View);
}

void TShapeRepresentation::Rebuild() { Shape = Make(); }

// ---- TGeoDefinedCurve ----

TGeoDefinedCurve::TGeoDefinedCurve() { SetCapabilities(GetCapabilities() | cpUndoable); }

TGeoDefinedCurve::~TGeoDefinedCurve() = default;

// The maker captures this. The representation is owned by the entity, so the capture never
// outlives it.
TShapeRepresentation& TGeoDefinedCurve::Representation() {
    if (!Shape) Shape = std::make_unique<TShapeRepresentation>(*this, [this] { return MakePolyline(); });
    return *Shape;
}

void TGeoDefinedCurve::MarkPointRange(int First, int Last) {
    if (!Editing()) return;
    // The range is inclusive. With three handles, First 1 and Last 2 mark handles 1 and 2 and
    // unmark handle 0.
    for (int I = 0; I < HandleCount(); ++I) Handle(I).Marked = I >= First && I <= Last;
    Redraw();
}

void TGeoDefinedCurve::SetPointCoordinate(int Index, int Axis, double Value) {
    if (Index < 0 || Index >= HandleCount() || Axis < 0 || Axis > 2) return;
    ChangeInFrame([&] {
        TRPoint& P = Handle(Index);
        AxisCoordinate(P, Axis) = Value;
    });
}

// The polyline is copied while the entity still exists. After DeleteGeometry frees this entity,
// only the locals List and Polyline are used.
void TGeoDefinedCurve::ConvertToPolyline() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    auto Polyline = std::make_unique<TGeoPline>();
    Polyline->Polyline().Assign(DisplayPolyline());
    InListUpdate(*List, [&] {
        List->DeleteGeometry(this);  // frees this entity
        List->Add(std::move(Polyline));
    });
}

int TGeoDefinedCurve::GetPointCount() { return Editing() ? HandleCount() : DisplayPolyline().Count(); }

TRPoint* TGeoDefinedCurve::GetPoint(int Index) {
    if (Editing()) return Index >= 0 && Index < HandleCount() ? &Handle(Index) : nullptr;
    TPolyline& Points = DisplayPolyline();
    return Index >= 0 && Index < Points.Count() ? Points.Point(Index) : nullptr;
}

// The base's representations and the cached shape are both marked stale, so the next
// DisplayPolyline makes the polyline again.
void TGeoDefinedCurve::InvalidateRepresentations() {
    TGeoDraggable::InvalidateRepresentations();
    if (Shape) Shape->Invalidate();
}

void TGeoDefinedCurve::AddSnapPoints(TGeometrySnapInfo& Request) {
    const TSnapOptions Kinds = Request.SnapTypes();
    if (Kinds.test(stPoint))
        for (int I = 0; I < HandleCount(); ++I)
            if (const TRPoint& P = Handle(I); !P.Marked) Request.TryRPoint(P, stPoint, this);
    // The snap to the nearest curve point needs a view to project into pixels, and it is made only
    // outside edit mode.
    if (Kinds.test(stCurve) && !Editing() && Request.View != nullptr) {
        const std::unique_ptr<TRPoint> Nearest =
            PolylineNearestScreenPoint(Request.ScreenPoint, DisplayPolyline(), *Request.View);
        if (Nearest) Request.TryRPoint(*Nearest, stCurve, this);
    }
}

void TGeoDefinedCurve::DrawHighlighted(IGraphics& View) {
    DrawHighlightOverlay(*this, View, [&] { Representation().Draw(View); });
}

void TGeoDefinedCurve::DrawHandles(IGraphics& View, bool InColour) {
    if (!Editing()) return;
    const TGeometryColors& C = Colors();
    for (int I = 0; I < HandleCount(); ++I) {
        const TRPoint& P = Handle(I);
        if (InColour) View.SetLineColor(P.Marked ? C.SelectColor() : C.ControlPolygonColor());
        View.EditHandlePoint(P, 0);
    }
    if (InColour) DrawExtraHandles(View);
}

void TGeoDefinedCurve::Draw(IGraphics& View) {
    Representation().Draw(View);
    DrawHandles(View, true);
}

void TGeoDefinedCurve::DrawOutline(IGraphics& View) {
    Representation().DrawOutline(View);
    DrawHandles(View, false);
}

void TGeoDefinedCurve::DrawSimplified(IGraphics& View) { Representation().Draw(View); }

void TGeoDefinedCurve::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetClass().GetKeyword() + "]");
    SaveKernel(Out);
    WriteCommonKeys(Out, *this, ckName | ckColor);
    Out.WriteLine("");
}

void TGeoDefinedCurve::LoadFromText(TTextReader& In) {
    LoadKernel(In);
    TBlockLine Line;
    while (ReadBlockLine(In, Line))
        if (Line.Key == "NAME" || Line.Key == "COLOR") ReadCommonKey(*this, Line);
}

IShapeFrame* TGeoDefinedCurve::ShapeFrame() const { return dynamic_cast<IShapeFrame*>(GetFrame()); }

void TGeoDefinedCurve::UpdateFrame() {
    if (IShapeFrame* Frame = ShapeFrame())
        Frame->UpdateFromEntity();
    else
        TGeoDraggable::UpdateFrame();
}

void TGeoDefinedCurve::BeginDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    DragCopy = std::make_unique<TPolyline>();
    for (int I = 0; I < HandleCount(); ++I) DragCopy->AddPointCopy(&Handle(I));
}

void TGeoDefinedCurve::EndDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    DragCopy.reset();
}

// Offset is the total since the drag began and is added to the start copies, so many small steps
// add no error. Nothing happens when no drag has begun.
void TGeoDefinedCurve::DragMarkedHandles(const TMVector& Offset) {
    if (!DragCopy) return;
    for (int I = 0; I < HandleCount(); ++I)
        if (TRPoint& P = Handle(I); P.Marked) P.SetVector(VectorAdd(DragCopy->Point(I)->Vector(), Offset));
    Dragged();
}

void TGeoDefinedCurve::Dragged() {
    if (Shape) Shape->Invalidate();
    if (IShapeFrame* Frame = ShapeFrame()) Frame->UpdateDragged();
}

}  // namespace sarnova
