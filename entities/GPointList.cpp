/*
 * Keeps a point-cloud entity whose points are edited, deleted, dragged and threaded into a new
 * polyline, and the creator tool that collects them by clicking. While editing, the Marked flag of
 * each point is its selection: menu enabling, the polyline command, deletion and dragging act on
 * marked points only, and outside editing on the whole cloud. Changes to points run inside
 * BeginChange/EndChange with Undraw before and Redraw after, so the old image is erased and one
 * undo step is recorded. A drag snapshots the cloud in BeginDrag, moves marked points from it in
 * Drag and drops it in EndDrag.
 */
#include "entities/GPointList.h"

#include "document/GCustomPline.h"
#include "document/GPline.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/Settings.h"
#include "foundation/BlockCount.h"
#include "foundation/GeomBox.h"
#include "foundation/Polyline.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "foundation/AxisCoordinate.h"

namespace sarnova {

namespace {

const char* const PolylineCaption = "Polyline through Points";

// Counts marked points; enables the polyline command while editing.
int SelectedCount(const TPointCloud& Cloud) {
    int N = 0;
    for (int I = 0; I < Cloud.Count(); ++I) N += Cloud.Items(I)->Marked ? 1 : 0;
    return N;
}

}  // namespace

// ---- TGeoPointList ----

TGeoPointList::TGeoPointList() : Points(std::make_unique<TPointCloud>()) {
    SetCapabilities(GetCapabilities() | cpUndoable | cpInsertPointKey);
}

const char* TGeoPointList::HintText() const {
    return "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection, Delete to "
           "remove points, 'A' to add points";
}

TGeoPointList::~TGeoPointList() = default;

void TGeoPointList::AddCreateMenuItems(TMenuItem& Menu, TGeometryList& List) {
    AddCreatorItem(Menu, "Point Cloud", GetImageIndex(), List,
                   [](TGeometryList& Document) -> std::unique_ptr<TGeoDraggableCreator> {
                       return std::make_unique<TGeoPointCloudCreator>(Document);
                   });
}

// While editing only clones of the marked points are threaded, so the new polyline follows their
// order in the cloud; otherwise every point is used.
void TGeoPointList::PolylineThroughPoints() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    std::unique_ptr<TPolyline> Through;
    if (Editing()) {
        TPointCloud Selected;
        for (int I = 0; I < Points->Count(); ++I)
            if (Points->Items(I)->Marked) Selected.Add(Points->Items(I)->Clone());
        Through = Selected.PolylineThrough();
    } else {
        Through = Points->PolylineThrough();
    }
    auto Entity = std::make_unique<TGeoPline>();
    Entity->Polyline().Assign(*Through);
    List->Add(std::move(Entity))->Redraw();
}

void TGeoPointList::SetPointCoordinate(int Index, int Axis, double Value) {
    // An index or axis out of range (axis 0 x to 2 z) is ignored without opening a change.
    if (Index < 0 || Index >= Points->Count() || Axis < 0 || Axis > 2) return;
    BeginChange();
    Undraw();
    TRPoint& P = *Points->Items(Index);
    AxisCoordinate(P, Axis) = Value;
    Redraw();
    EndChange();
}

void TGeoPointList::SelectOnlyPoint(int Index) {
    // Outside editing the marks stay as they are; an Index out of range unmarks every point.
    if (!Editing()) return;
    for (int I = 0; I < Points->Count(); ++I) Points->Items(I)->Marked = I == Index;
    Redraw();
}

void TGeoPointList::AddOrigin() {
    BeginChange();
    Undraw();
    Points->AddXYZ(0, 0, 0);
    EndChange();
    Redraw();
}

void TGeoPointList::DeletePoint(int Index) {
    // Replaces any earlier selection with Index alone, so only that point is deleted; an Index out
    // of range marks none and nothing is deleted.
    for (int I = 0; I < Points->Count(); ++I) Points->Items(I)->Marked = I == Index;
    DeleteSelectedPoints();
}

void TGeoPointList::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    AddMenuItem(PolylineCaption, [this](TMenuItem&) { PolylineThroughPoints(); });
    UpdateMenuItems(Root);
}

void TGeoPointList::UpdateMenuItems(TMenuItem& Root) {
    // Needs at least two points to thread: while editing, four points with one marked disable the
    // item, with two marked enable it.
    if (TMenuItem* Item = Root.Find(PolylineCaption))
        Item->Enabled = Editing() ? SelectedCount(*Points) > 1 : Points->Count() > 1;
}

TRPoint* TGeoPointList::GetPoint(int Index) {
    return Index >= 0 && Index < Points->Count() ? Points->Items(Index) : nullptr;
}

TMBox TGeoPointList::CalculateExtents() {
    // A cloud without points gives EmptyBox.
    TMBox B = EmptyBox;
    for (int I = 0; I < Points->Count(); ++I) ExtendBoxByVector(Points->Items(I)->Vector(), B);
    return B;
}

IPointListFrame* TGeoPointList::PointListFrame() const { return dynamic_cast<IPointListFrame*>(GetFrame()); }

IGeometryFrame* TGeoPointList::CreateFrame(void* Owner) {
    // The registered point-list frame is preferred; without one the base frame is made.
    if (IGeometryFrame* Frame = CreateGeometryFrame(PointListFrameName, *this, Owner)) return Frame;
    return TGeoDraggable::CreateFrame(Owner);
}

void TGeoPointList::UpdateFrame() {
    if (IPointListFrame* Frame = PointListFrame())
        Frame->RefreshAll();
    else
        TGeoDraggable::UpdateFrame();
}

void TGeoPointList::Transform(const TMMatrix& M) {
    BeginChange();
    // Transformed builds a moved cloud that is assigned back, keeping the change one undo step.
    Points->Assign(*Points->Transformed(M));
    EndChange();
}

void TGeoPointList::Assign(const TGeometry& Source) {
    TGeoDraggable::Assign(Source);
    if (const auto* Other = dynamic_cast<const TGeoPointList*>(&Source)) Points->Assign(*Other->Points);
}

void TGeoPointList::Query(TGeometryQuery& Query) {
    if (!Query.Asks(qkPointCloud)) return;
    // A counting pass only tallies the cloud; the collecting pass hands out the cloud itself under
    // the entity's name.
    if (Query.CountOnly)
        Query.CountItem();
    else
        Query.AddReference(Points.get(), GetName());
}

void TGeoPointList::DrawPoints(IGraphics& View, bool InColour) {
    // Outside editing the whole cloud is drawn at once; while editing each point becomes a handle,
    // marked ones in the selection colour when InColour.
    if (!Editing()) {
        Points->Draw(View);
        return;
    }
    for (int I = 0; I < Points->Count(); ++I) {
        const TRPoint& P = *Points->Items(I);
        if (InColour) View.SetLineColor(P.Marked ? Colors().SelectColor() : Colors().ControlPolygonColor());
        View.EditHandlePoint(P, 0);
    }
}

void TGeoPointList::Draw(IGraphics& View) { DrawPoints(View, true); }

void TGeoPointList::DrawOutline(IGraphics& View) { DrawPoints(View, false); }

void TGeoPointList::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetKeyword() + "]");
    Points->SaveToText(Out);
    WriteCommonKeys(Out, *this, ckName);
    Out.WriteLine("");
}

void TGeoPointList::LoadFromText(TTextReader& In) {
    CheckListCount(In);
    Points->LoadFromText(In);
    TBlockLine Line;
    // Only the name and colour keys are taken from the block; other lines are skipped.
    while (ReadBlockLine(In, Line))
        if (Line.Key == "NAME" || Line.Key == "COLOR") ReadCommonKey(*this, Line);
}

void TGeoPointList::DeleteSelectedPoints() {
    const auto FirstSelected = [this] {
        for (int I = 0; I < Points->Count(); ++I)
            if (Points->Items(I)->Marked) return I;
        return -1;
    };
    // Nothing to delete leaves no undo step behind.
    if (Points->Count() <= 2 || FirstSelected() < 0) return;
    BeginChange();
    Undraw();
    // The first marked point is found anew after each deletion as indices shift; with four points
    // all marked, the first two go and the last two stay.
    for (int I = FirstSelected(); I >= 0 && Points->Count() > 2; I = FirstSelected()) Points->Delete(I);
    EndChange();
    Redraw();
}

void TGeoPointList::BeginDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    // Offsets are applied to this snapshot, not to the current positions, so moves never
    // accumulate.
    DragStart = Points->Clone();
}

void TGeoPointList::Drag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector& Offset) {
    if (!DragStart) return;
    for (int I = 0; I < Points->Count() && I < DragStart->Count(); ++I) {
        TRPoint& P = *Points->Items(I);
        // A marked point at (1, 2, 0) in the snapshot and an offset of (0.5, 0, 0) lands at (1.5,
        // 2, 0); unmarked points stay.
        if (P.Marked) P.SetVector(VectorAdd(DragStart->Items(I)->Vector(), Offset));
    }
    if (IPointListFrame* Frame = PointListFrame()) Frame->RefreshPositions();
}

void TGeoPointList::EndDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) { DragStart.reset(); }

// ---- TGeoPointCloudCreator ----

TGeoPointCloudCreator::TGeoPointCloudCreator(TGeometryList& List) : TGeoDraggableCreator(List) {}

void TGeoPointCloudCreator::MouseDown(IGraphics&, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbLeft) {
        TMVector W;
        ScreenToWorld(X, Y, W);
        // Phase 1 after the first point, 2 after each later one.
        Phase = Cloud.Count() > 0 ? 2 : 1;
        Cloud.AddXYZ(W.X, W.Y, W.Z);
        if (View != nullptr) View->SetLineColor(clWhite);
        ShowFeedback();
    } else if (Button == mbRight) {
        HideFeedback();
        CreateGeometry();
        Reset();
        // Nothing is entered any more: Esc now ends the tool at once.
        Phase = 0;
        UpdateHint();
    }
}

void TGeoPointCloudCreator::GetReferencePoint(TMVector& Point) {
    // The point before the one just added, or the origin while fewer than two are placed.
    Point = Cloud.Count() >= 2 ? Cloud.Items(Cloud.Count() - 2)->Vector() : ZeroVector;
}

void TGeoPointCloudCreator::CreateGeometry() {
    auto Entity = std::make_unique<TGeoPointList>();
    // The entity gets a copy of the collected points; Reset follows in MouseDown.
    Entity->Cloud().Assign(Cloud);
    GetDocumentList().Add(std::move(Entity))->Redraw();
}

void TGeoPointCloudCreator::DrawCloud(TColor Colour) {
    if (View == nullptr) return;
    View->SetLineColor(Colour);
    Cloud.Draw(*View);
}

void TGeoPointCloudCreator::DrawShape() { DrawCloud(CurrentSettings().DrawColor); }

// Erasing redraws the cloud in the background colour.
void TGeoPointCloudCreator::EraseShape() { DrawCloud(CurrentSettings().BackColor); }

}  // namespace sarnova
