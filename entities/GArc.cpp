/*
 * Implements the arc entity and the creator that draws one. The entity keeps its three points in
 * FArc, so transforming, copying, saving, loading and the three handles (indices 0 to 2) all go
 * through that one arc. The creator collects clicks into Points, plus one extra point that follows
 * the mouse. While three points make an arc, it draws the rubber arc through them; otherwise it
 * draws the points themselves.
 */
#include "entities/GArc.h"

#include "document/GeometryList.h"
#include "foundation/Polyline.h"
#include "foundation/VkMathsIntersect.h"
#include "platform/Menu.h"

namespace sarnova {

// ---- TGeoArc ----

TGeoArc::TGeoArc() = default;

TGeoArc::~TGeoArc() = default;

// The polyline is built from FArc each time it is asked for.
std::unique_ptr<TPolyline> TGeoArc::MakePolyline() const { return FArc.AsPolyline(); }

void TGeoArc::AddCreateMenuItems(TMenuItem& Menu, TGeometryList& List) {
    // The menu item builds a fresh creator bound to the document each time it is chosen.
    AddCreatorItem(Menu, "Arc", GetImageIndex(), List, [](TGeometryList& Document) -> std::unique_ptr<TGeoDraggableCreator> {
        return std::make_unique<TGeoArcCreator>(Document);
    });
}

void TGeoArc::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    // A mixed selection, or one with no arcs, adds nothing, not even the separator.
    if (!OnlyClassSelected<TGeoArc>(List)) return;
    if (Menu.Count() > 0) Menu.Add("-");
    AddDocumentItem(Menu, "Convert Arc to Polylines", List, ConvertSelectedToPolylines<TGeoArc>);
}

void TGeoArc::AddMenuItems(TMenuItem&) {
    AddMenuItem("-", {});
    AddMenuItem("Convert Arc to Polyline", [this](TMenuItem&) { ConvertToPolyline(); });
}

IGeometryFrame* TGeoArc::CreateFrame(void* Owner) {
    // A frame registered under ArcFrameName is preferred; without one, the defined-curve frame is
    // used.
    if (IGeometryFrame* Frame = CreateGeometryFrame(ArcFrameName, *this, Owner)) return Frame;
    return TGeoDefinedCurve::CreateFrame(Owner);
}

void TGeoArc::Transform(const TMMatrix& M) {
    BeginChange();
    // Transformed gives a new arc that is copied back into FArc inside BeginChange/EndChange, so
    // the change is bracketed like every other edit.
    FArc.Assign(*FArc.Transformed(M));
    EndChange();
}

void TGeoArc::Assign(const TGeometry& Source) {
    TGeoDefinedCurve::Assign(Source);
    // Only a source that is itself an arc gives its points; any other geometry passes on just what
    // the base Assign copies.
    if (const auto* Other = dynamic_cast<const TGeoArc*>(&Source)) FArc.Assign(Other->FArc);
}

void TGeoArc::Query(TGeometryQuery& Query) { AnswerQuery(Query, qkArc, &FArc); }

void TGeoArc::HandleMessage(TGeoMessage& Message) {
    TGeoDefinedCurve::HandleMessage(Message);
    if (dynamic_cast<TGeoSelectArcs*>(&Message) != nullptr) SetSelected(true);
}

void TGeoArc::Drag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector& Offset) {
    // Only Offset is used; the screen point, world point and view play no part in where the
    // handles go.
    DragMarkedHandles(Offset);
}

void TGeoArc::SaveKernel(TTextWriter& Out) const { FArc.SaveToText(Out); }

void TGeoArc::LoadKernel(TTextReader& In) { FArc.LoadFromText(In); }

void TGeoArc::DrawExtraHandles(IGraphics& View) {
    const TRPoint& Start = Handle(0);
    // Only an unmarked start handle is drawn again; a marked one keeps the colour it already has.
    if (Start.Marked) return;
    View.SetLineColor(Colors().StartColor());
    View.EditHandlePoint(Start, 0);
}

// ---- TGeoArcCreator ----

TGeoArcCreator::TGeoArcCreator(TGeometryList& List) : TGeoDraggableLineCreator(List, std::make_unique<TPolyline>()) {}

void TGeoArcCreator::MouseDown(IGraphics&, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbLeft) {
        TMVector Point;
        ScreenToWorld(X, Y, Point);
        // Trace: the first click adds the start and a follower (Count 2); the second keeps that
        // follower where it is as the point on the arc and adds a new follower (Count 3); the
        // third click then finds Count 3 and makes the arc.
        if (Points->Count() == 3) {
            // The third click: the arc is made, and the click's point starts the next one.
            CreateGeometry();
            Finish(0);
            // Once the creator has ended, nothing more is added and the hint is not updated.
            if (HasEnded()) return;
        } else if (Points->Count() == 0) {
            Points->AddVector(Point);
            Phase = 1;
        } else {
            HideShape();
            Phase = 2;
        }
        // The point that follows the mouse.
        Points->AddVector(Point);
        ShowShape();
    } else if (Button == mbRight) {
        // Finish(0) is used for the right button too, so whether the creator ends depends on what
        // Finish does with the points entered so far.
        Finish(0);
        if (HasEnded()) return;
    }
    UpdateHint();
}

void TGeoArcCreator::DrawShape() { DrawRubberArc(CurrentSettings().DrawColor); }

void TGeoArcCreator::EraseShape() { DrawRubberArc(CurrentSettings().BackColor); }

void TGeoArcCreator::DrawRubberArc(TColor Color) {
    if (View == nullptr) return;
    View->SetLineColor(Color);
    bool Drawn = false;
    // Three points exist only after the second click; before that, only the start and the follower
    // are shown.
    if (Points->Count() > 2) {
        const TMArc Arc = ArcThroughPoints(Points->Point(0)->Vector(), Points->Point(1)->Vector(),
                                           Points->Point(2)->Vector());
        // Points in a line have no arc through them: the points themselves show.
        if (Arc.Radius > 0) {
            DrawArc(Arc, *View);
            Drawn = true;
        }
    }
    // With fewer than three points, or three in a line, the point list itself is drawn instead of
    // an arc.
    if (!Drawn && Points->Count() > 0) Points->Draw(*View);
    // Every point gets an edit handle, the follower included.
    for (int I = 0; I < Points->Count(); ++I) View->EditHandlePoint(*Points->Point(I), 0);
}

void TGeoArcCreator::CreateGeometry() {
    // The rubber arc is erased first, so the new entity is not drawn over its outline.
    HideShape();
    auto Arc = std::make_unique<TGeoArc>();
    Arc->Arc().SetStart(*Points->Point(0));
    Arc->Arc().SetMid(*Points->Point(1));
    Arc->Arc().SetEnd(*Points->Point(2));
    // Add returns the entity now in the list, and that entity is the one redrawn.
    GetDocumentList().Add(std::move(Arc))->Redraw();
}

}  // namespace sarnova
