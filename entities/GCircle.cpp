/*
 * Wraps a TCircle kernel object as a document entity: it adds menu items to create, convert and
 * mesh circles, makes edits through ChangeInFrame or BeginChange/EndChange, and saves and loads
 * the kernel as text. When a drag copy has a quadrant handle grabbed, BeginDrag fixes the opposite
 * rim point and a plane, SnapPoint and Drag keep the mouse point on that plane, and Drag rebuilds
 * the circle on the diameter from that point to the fixed one. Other drags move the centre.
 * TGeoCircleCreator works in two phases: the first left click places the centre, mouse moves then
 * stretch a rubber circle in the drawing plane, and the second click adds the last drawn circle as
 * an entity.
 */
#include "entities/GCircle.h"

#include "document/GeometryList.h"
#include "entities/GConversions.h"
#include "foundation/Polygon.h"
#include "foundation/PolygonBuild.h"
#include "foundation/Polyline.h"
#include "foundation/VkMathsIntersect.h"
#include "platform/Menu.h"
#include "foundation/AxisCoordinate.h"

namespace sarnova {

namespace {

const char* const MeshCaption = "Mesh Circle";

// Each selected circle adds its own mesh entity; the views are invalidated once, after all of
// them.
void MeshSelectedCircles(TGeometryList& List) {
    ForEachSelected<TGeoCircle>(List, [](TGeoCircle& Circle) { Circle.MeshCircle(); });
    List.InvalidateViews();
}

}  // namespace

// ---- TGeoCircle ----

TGeoCircle::TGeoCircle() : FCircle(std::make_unique<TCircle>()) {}

TGeoCircle::~TGeoCircle() = default;

std::unique_ptr<TPolyline> TGeoCircle::MakePolyline() const { return FCircle->AsPolyline(); }

void TGeoCircle::AddCreateMenuItems(TMenuItem& Menu, TGeometryList& List) {
    AddCreatorItem(Menu, "Circle", GetImageIndex(), List, [](TGeometryList& Document) -> std::unique_ptr<TGeoDraggableCreator> {
        return std::make_unique<TGeoCircleCreator>(Document);
    });
}

void TGeoCircle::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    // The items appear only when the selection holds nothing but circles.
    if (!OnlyClassSelected<TGeoCircle>(List)) return;
    if (Menu.Count() > 0) Menu.Add("-");
    AddDocumentItem(Menu, "Convert Circle to Polylines", List, ConvertSelectedToPolylines<TGeoCircle>);
    // Enabled under the same condition UpdateMenuItems applies to the entity's own mesh item: the
    // polygon list class must be registered.
    AddDocumentItem(Menu, "Mesh Circles", List, MeshSelectedCircles, IsClassRegistered(PolygonListKeyword));
}

void TGeoCircle::SetCentreCoordinate(int Axis, double Value) {
    // Point 0 is the centre; an axis outside 0 to 2 leaves the circle unchanged.
    if (Axis < 0 || Axis > 2) return;
    ChangeInFrame([&] {
        TMVector Centre = FCircle->Point(0)->Vector();
        AxisCoordinate(Centre, Axis) = Value;
        FCircle->SetPoint(0, Centre);
    });
}

void TGeoCircle::SetRadius(double Value) {
    ChangeInFrame([&] { FCircle->SetRadius(Value); });
}

void TGeoCircle::MeshCircle() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    // A null result from the triangulation adds nothing to the list.
    if (const std::unique_ptr<TPolygonList> Facets = TriangulatePolyline(DisplayPolyline()))
        AddPolygonListEntity(*List, *Facets);
}

void TGeoCircle::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    AddMenuItem("Convert Circle to Polyline", [this](TMenuItem&) { ConvertToPolyline(); });
    AddMenuItem(MeshCaption, [this](TMenuItem&) { MeshCircle(); });
    UpdateMenuItems(Root);
}

void TGeoCircle::UpdateMenuItems(TMenuItem& Root) {
    TGeoDefinedCurve::UpdateMenuItems(Root);
    if (TMenuItem* Item = Root.Find(MeshCaption)) Item->Enabled = IsClassRegistered(PolygonListKeyword);
}

IGeometryFrame* TGeoCircle::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(CircleFrameName, *this, Owner)) return Frame;
    return TGeoDefinedCurve::CreateFrame(Owner);
}

void TGeoCircle::Transform(const TMMatrix& M) {
    BeginChange();
    FCircle->Assign(*FCircle->Transformed(M));
    EndChange();
}

void TGeoCircle::Assign(const TGeometry& Source) {
    TGeoDefinedCurve::Assign(Source);
    // The base part is copied from any source; the circle geometry is copied only from another
    // circle.
    if (const auto* Other = dynamic_cast<const TGeoCircle*>(&Source)) FCircle->Assign(*Other->FCircle);
}

void TGeoCircle::Query(TGeometryQuery& Query) { AnswerQuery(Query, qkCircle, FCircle.get()); }

void TGeoCircle::HandleMessage(TGeoMessage& Message) {
    TGeoDefinedCurve::HandleMessage(Message);
    if (dynamic_cast<TGeoSelectCircles*>(&Message) != nullptr) SetSelected(true);
}

bool TGeoCircle::DraggingQuadrant() const {
    const int Index = GetGrabbedIndex();
    // Handles 1 to 4 are the quadrant points; any other index drags as a centre move.
    return DragCopy && Index >= 1 && Index <= 4;
}

void TGeoCircle::SnapPoint(IGraphics& View, TPoint& ScreenPoint, TMVector& Point) {
    TGeoDefinedCurve::SnapPoint(View, ScreenPoint, Point);
    if (!DraggingQuadrant()) return;
    // Keeps a snapped quadrant on the drag plane, so the screen point is recomputed from the
    // projected world point.
    Point = PointOnPlaneClosestToPoint(DragPlane, Point);
    ScreenPoint = View.WorldToScreenVector(Point);
}

void TGeoCircle::BeginDrag(TPoint ScreenPoint, const TMVector& Point, IGraphics& View, TShiftState Shift,
                           const TMVector& Offset) {
    TGeoDefinedCurve::BeginDrag(ScreenPoint, Point, View, Shift, Offset);
    if (!DraggingQuadrant()) return;
    const int Index = GetGrabbedIndex();
    // The rim point opposite the grabbed quadrant stays fixed while the diameter changes.
    FixedPoint = FCircle->Point(FCircle->OppositePoint(Index))->Vector();
    const TMVector D = VectorNormalise(VectorFromTo(DragCopy->Point(Index)->Vector(), FixedPoint));
    // The normal the points are laid from: the circle keeps facing that side as it is dragged.
    const TMVector N = VectorNegate(FCircle->Normal());
    // P is perpendicular to both the normal and the diameter direction, so the plane through the
    // centre with normal P contains the diameter and the circle's normal; the circle can only tilt
    // within it.
    const TMVector P = VectorNormalise(VectorCross(N, D));
    DragPlane = {P, VectorDot(P, FCircle->Point(0)->Vector())};
}

void TGeoCircle::Drag(TPoint, const TMVector& Point, IGraphics&, TShiftState, const TMVector&) {
    // Without a drag copy no drag is in progress.
    if (!DragCopy) return;
    if (!DraggingQuadrant()) {
        FCircle->SetPoint(0, Point);
    } else {
        const TMVector Q = PointOnPlaneClosestToPoint(DragPlane, Point);
        // For a fixed point (0,0,0) and a projected mouse point (4,0,0): centre (2,0,0), radius 2,
        // and a normal perpendicular to the diameter that stays in the drag plane.
        const TMVector Diameter = VectorNormalise(VectorFromTo(Q, FixedPoint));
        const TMVector Normal = VectorNormalise(VectorCross(Diameter, DragPlane.Normal));
        FCircle->SetFrame(MakeCircle(VectorMidpoint(Q, FixedPoint), Normal, VectorDistance(Q, FixedPoint) / 2));
    }
    Dragged();
}

void TGeoCircle::SaveKernel(TTextWriter& Out) const { FCircle->SaveToText(Out); }

void TGeoCircle::LoadKernel(TTextReader& In) { FCircle->LoadFromText(In); }

// ---- TGeoCircleCreator ----

TGeoCircleCreator::TGeoCircleCreator(TGeometryList& List) : TGeoDraggableCreator(List) {}

// Before the first click there is no centre yet, so the origin is the reference.
void TGeoCircleCreator::GetReferencePoint(TMVector& Point) { Point = Phase == 1 ? Centre : ZeroVector; }

void TGeoCircleCreator::MouseDown(IGraphics&, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbLeft) {
        TMVector Point;
        ScreenToWorld(X, Y, Point);
        if (Phase == 1) {
            CreateGeometry();
            Finish(0);
            // Finish may end the creator; once it has ended nothing more is done.
            if (HasEnded()) return;
        } else {
            HideShape();
            // The rim starts at the centre, so the first rubber circle has radius zero.
            Centre = Rim = Point;
            Phase = 1;
            ShowShape();
        }
    } else if (Button == mbRight) {
        Finish(0);
        if (HasEnded()) return;
    }
    UpdateHint();
}

void TGeoCircleCreator::MouseMove(IGraphics&, TShiftState, int X, int Y) {
    HideShape();
    TMVector Point;
    ScreenToWorld(X, Y, Point);
    if (Phase == 1) {
        Rim = Point;
        if (View != nullptr) View->DrawGrid();
    } else {
        Centre = Point;
    }
    ShowShape();
    UpdateHint();
}

void TGeoCircleCreator::DrawShape() { DrawRubberCircle(CurrentSettings().DrawColor); }

// Erasing redraws the stored circle in the background colour, which is why MouseMove hides the
// shape before it changes Rim.
void TGeoCircleCreator::EraseShape() { DrawRubberCircle(CurrentSettings().BackColor); }

void TGeoCircleCreator::DrawRubberCircle(TColor Color) {
    if (Phase != 1 || View == nullptr) return;
    TMPlane Plane;
    GetDrawingPlane(Plane);
    // The stored circle is what CreateGeometry adds, so the entity matches the last rubber circle
    // rather than the clicked point.
    Circle = MakeCircle(Centre, Plane.Normal, VectorDistance(Centre, Rim));
    View->SetLineColor(Color);
    DrawCircle(Circle, *View);
    View->EditHandle(0, Centre.X, Centre.Y, Centre.Z);
}

void TGeoCircleCreator::CreateGeometry() {
    auto Entity = std::make_unique<TGeoCircle>();
    Entity->Circle().SetFrame(Circle);
    GetDocumentList().Add(std::move(Entity))->Redraw();
}

}  // namespace sarnova
