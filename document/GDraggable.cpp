/*
 * Implements interactive point editing for draggable entities in a view: marking points by click
 * or rectangle, dragging the marked points under an edit-plane constraint with grid and object
 * snapping, nudging them with the arrow keys, and the A and S pick modes that insert points or
 * knots. Each entity's edit state is kept in a part that Edit creates on first use, while
 * EditState reads it without creating one. The State bits gsDragging, gsKeyMoving, gsAxisLock,
 * gsInsertPoint and gsInsertKnot decide what each mouse and key event does. A mouse drag runs
 * MouseDown, StartDrag and BeginDrag, then MouseMove, TrackDrag, SnapPoint and Drag on every move,
 * and ends in MouseUp and EndDrag. A key edit runs StartEditKey, then ContinueEditKey once per
 * press, then EndEditKey, and every hook the subclass overrides to move points does nothing here.
 */
#include "document/GDraggable.h"

#include <cmath>

#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "foundation/Polyline.h"
#include "foundation/EditPlaneSets.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/VkMathsIntersect.h"

namespace sarnova {

namespace {

// Pixel distance computed in doubles, so large coordinate differences do not overflow an int
// subtraction.
double Distance(TPoint A, TPoint B) { return std::hypot(double(A.X) - B.X, double(A.Y) - B.Y); }

// Treats every key code from VK_LEFT to VK_DOWN as an arrow, which relies on the four arrow codes
// being consecutive.
bool IsArrowKey(TKeyCode Key) { return Key >= VK_LEFT && Key <= VK_DOWN; }

// A set holding only Kind's bit, made by shifting 1 left by the kind's value.
TEditPlaneSet Only(TEditPlaneKind Kind) { return static_cast<TEditPlaneSet>(1u << Kind); }

// The chosen kind is a byte that Tab may step through the whole byte range.
void StepEditPlane(TEditPlane& Plane, TEditPlaneSet Allowed, bool Ensure) {
    // The kind goes through a byte because the constraint routines step a byte in place.
    // ChooseEditPlane passes Ensure to bring the kind into Allowed, and NextEditPlane steps it as
    // Tab does.
    std::uint8_t Kind = Plane.Kind;
    if (Ensure)
        EditConstraintEnsure(Kind, Allowed);
    else
        EditConstraintNext(Kind, Allowed);
    Plane.Kind = static_cast<TEditPlaneKind>(Kind);
}

}  // namespace

// Maps a snap kind to a marker kind: polygon-list snaps give 7, kinds 3 to 5 give 6, and all
// others give 4. For example, kind 4 gives 6. The polygon-list test runs first, so it takes 7
// wherever its value lies.
std::uint8_t SnapMarkerKindOf(std::uint8_t SnapKind) {
    if (SnapKind == stPolygonList) return 7;
    if (SnapKind >= 3 && SnapKind <= 5) return 6;
    return 4;
}

// Collect fills the request, usually with the owner list's candidates. When nothing is found the
// function returns false and leaves Result untouched. Otherwise it copies the best point and
// target and turns the best kind into a marker kind.
bool FindObjectSnap(IGraphics& View, TPoint Pixel, TGeometryObject& Asker, const TMVector& Position,
                    const std::function<void(TGeometrySnapInfo&)>& Collect, TObjectSnap& Result) {
    TGeometrySnapInfo Request(Pixel, &View, &Asker, Position);
    Collect(Request);
    if (!Request.Found()) return false;
    Result.Point = Request.BestPoint;
    Result.Target = Request.SnapTarget;
    Result.MarkerKind = SnapMarkerKindOf(Request.BestKind);
    return true;
}

// ---- Construction and attachment ----

TGeoDraggable::TEditState& TGeoDraggable::Edit() {
    // State is made on first use and kept in the Edit part slot, so an entity that is never edited
    // carries none. Later calls return the same object.
    if (TSubclassPart* Made = FindPart(TPartSlot::Edit)) return static_cast<TEditState&>(*Made);
    return static_cast<TEditState&>(KeepPart(TPartSlot::Edit, std::make_unique<TEditState>()));
}

const TGeoDraggable::TEditState& TGeoDraggable::EditState() const {
    // One shared default serves every entity without state, so read-only queries never create a
    // part. Writers must go through Edit.
    static const TEditState Fresh;
    const TSubclassPart* Made = FindPart(TPartSlot::Edit);
    return Made ? static_cast<const TEditState&>(*Made) : Fresh;
}

TGeoDraggable::TGeoDraggable() {
    // Adds the editing capabilities to whatever the base already granted, without clearing any.
    SetCapabilities(GetCapabilities() | cpPointEditing | cpKeys | cpEdit3D | cpGridSnap | cpObjectSnap);
}

// The edit state part is freed with the entity.
TGeoDraggable::~TGeoDraggable() { DropPart(TPartSlot::Edit); }

const char* TGeoDraggable::HintText() const {
    return "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection";
}

void TGeoDraggable::Attach(IOpenGLView& AView) {
    // Uses Edit, so attaching always creates the state that later calls reach through GetView.
    Edit().View = &AView;
    AView.DoHintInformation(HintText());
}

bool TGeoDraggable::Detach(IOpenGLView& AView) {
    // Read before the bits are cleared below; otherwise the markers of an interrupted drag would
    // stay shown.
    const bool WasDragging = (State & gsDragging) != 0;
    // An entity left in a drag or key edit would never apply its changes again, and a view that let
    // go may be gone before the next call.
    State &= static_cast<std::uint16_t>(~(gsDragging | gsKeyMoving | gsAxisLock | gsInsertPoint | gsInsertKnot));
    // FindPart rather than Edit, so detaching an entity that never had edit state creates none.
    // The view pointer is dropped so no later call reaches it.
    if (auto* Made = static_cast<TEditState*>(FindPart(TPartSlot::Edit))) {
        Made->InsertPointPreviewShown = Made->InsertKnotPreviewShown = false;
        Made->View = nullptr;
    }
    if (Editing()) SetEditing(false);
    if (WasDragging) {
        AView.HideSnapMarker();
        AView.HideEditMarker();
    }
    // Detaching never refuses.
    return true;
}

void TGeoDraggable::BeginEdit() {
    TGeometry::BeginEdit();
    // Marks are cleared after the base begins editing and, in EndEdit, before it ends, so no
    // marked point carries over between edit sessions.
    DeselectAllPoints();
}

void TGeoDraggable::EndEdit() {
    DeselectAllPoints();
    TGeometry::EndEdit();
}

// ---- Conditions ----

bool TGeoDraggable::Editing3D() const {
    const TGeometryList* List = GetOwnerList();
    // Requires an owner list whose project options turn 3D editing on, and the cpEdit3D
    // capability; a free entity always edits in the view plane.
    return List != nullptr && (List->GetProjectOptions() & po3DEditing) && HasCapability(cpEdit3D);
}

bool TGeoDraggable::GridSnapping() const {
    // The owner list is known to exist here because Editing3D has already checked it.
    return Editing3D() && (GetOwnerList()->GetProjectOptions() & poGridSnap) && HasCapability(cpGridSnap);
}

bool TGeoDraggable::ObjectSnapping() const {
    const TEditState& E = EditState();
    const TGeometryList* List = GetOwnerList();
    // Unlike grid snapping it does not need 3D editing. Esc sets SnapCancelled, which turns object
    // snapping off until the next MouseDown clears it.
    return List != nullptr && (List->GetProjectOptions() & poObjectSnap) && HasCapability(cpObjectSnap) &&
           !E.SnapCancelled;
}

// ---- Edit planes ----

void TGeoDraggable::ChooseEditPlane() {
    // Edit comes first, so the state exists even when no view is attached and the function returns
    // at once.
    TEditState& E = Edit();
    if (GetView() == nullptr) return;
    ICamera& Camera = GetView()->GetCamera();
    TEditPlaneSet Allowed = Camera.FacingAxisPlanes();
    // The camera offers the axis planes it faces and the subclass may narrow them. The result is
    // stored for Tab, the hint and SetEditPlane.
    RestrictEditPlanes(Allowed);
    E.AllowedEditPlanes = Allowed;
    TEditPlane Plane = E.ChosenEditPlane;
    // An empty allowed set keeps the chosen plane as it is. Otherwise a plane outside the set is
    // replaced, starting from the camera's nearest axis plane and brought into the set.
    if (Allowed != 0 && !EditPlaneAllowed(Plane.Kind, Allowed)) {
        Plane.Kind = Camera.NearestAxisPlaneCode();
        StepEditPlane(Plane, Allowed, true);
    }
    AdjustEditPlane(Plane, Allowed);
    SetEditPlane(Plane);
}

void TGeoDraggable::SetEditPlane(const TEditPlane& Plane) {
    TEditState& E = Edit();
    E.ChosenEditPlane = Plane;
    // The effective plane, which an axis lock may have narrowed, survives only while both it and
    // the chosen plane are allowed. Otherwise it follows the chosen plane.
    if (!EditPlaneAllowed(E.ChosenEditPlane.Kind, E.AllowedEditPlanes) ||
        !EditPlaneAllowed(E.EffectiveEditPlane.Kind, E.AllowedEditPlanes))
        E.EffectiveEditPlane = E.ChosenEditPlane;
}

void TGeoDraggable::UseViewPlane() {
    TEditState& E = Edit();
    // Only the view plane is allowed, so Tab has nothing to step through and the effective plane
    // is reset unless it is already the view plane.
    E.AllowedEditPlanes = Only(epView);
    E.ChosenEditPlane.Kind = epView;
    SetEditPlane(E.ChosenEditPlane);
}

void TGeoDraggable::NextEditPlane() {
    TEditState& E = Edit();
    // With nothing allowed Tab does nothing. Otherwise the effective plane follows the stepped
    // choice unconditionally, dropping any axis lock.
    if (E.AllowedEditPlanes == 0) return;
    StepEditPlane(E.ChosenEditPlane, E.AllowedEditPlanes, false);
    E.EffectiveEditPlane = E.ChosenEditPlane;
}

TCursor TGeoDraggable::EditPlaneCursor() {
    const TEditState& E = EditState();
    if (GetView() == nullptr) return crDefault;
    // Rechosen every time, so the cursor tracks camera changes without a drag.
    ChooseEditPlane();
    // While an axis lock narrows the plane, or a plane was replaced, the cursor falls back to the
    // default.
    if (E.ChosenEditPlane.Kind != E.EffectiveEditPlane.Kind) return crDefault;
    // Parallel projections with a camera view direction code below 3 show the default cursor
    // whatever the plane.
    if (GetView()->GetProjection() == cmParallel && GetView()->GetCamera().ViewDirectionCode() < 3) return crDefault;
    switch (E.ChosenEditPlane.Kind) {
        case epXY: return crEditXY;
        case epZX: return crEditZX;
        case epYZ: return crEditYZ;
        case epAlongX: return crEditAlongX;
        case epAlongY: return crEditAlongY;
        case epAlongZ: return crEditAlongZ;
        case epAlongVector: return crEditAlongVector;
        case epInPlane: return crEditInPlane;
        default: return crDefault;
    }
}

// ---- Cursor, hint and markers ----

void TGeoDraggable::UpdateCursor() {
    // Cursors change only in the user interaction mode, and only when the wanted cursor differs
    // from the current one.
    if (GetView() == nullptr || GetView()->GetInteractionMode() != imUser) return;
    TCursor Cursor = crDefault;
    // Only the insert-point mode has its own cursor. The insert-knot mode falls through to the
    // drag and 3D tests.
    if (State & gsInsertPoint)
        Cursor = crInsertPoint;
    else if (State & gsDragging)
        Cursor = crDefault;
    else if (Editing3D())
        Cursor = EditPlaneCursor();
    if (Cursor != GetView()->GetCursor()) GetView()->SetCursor(Cursor);
}

void TGeoDraggable::UpdateHint() {
    const TEditState& E = EditState();
    if (GetView() == nullptr) return;
    // A successful object snap names its target. Otherwise the hint lists the available controls:
    // the snap cancel only when object snapping is on, and the plane list only in 3D editing.
    if (E.Snapped && GetSnapTarget() != nullptr) {
        TGeometry& Target = *GetSnapTarget();
        GetView()->DoHintInformation("Snapping to " + Target.GetDescription() + ":" + Target.GetName());
        return;
    }
    std::string Hint = "Ctrl to lock manipulation in X/Y/Z";
    if (ObjectSnapping()) Hint += ", ESC to cancel Snap";
    if (Editing3D())
        Hint += ", Available Edit Planes  " + EditConstraintSetText(E.AllowedEditPlanes) + ", Tab to change";
    GetView()->DoHintInformation(Hint);
}

void TGeoDraggable::ShowEditMarker(const TMVector& Point) {
    const TEditState& E = EditState();
    // The marker shows the effective plane, so an axis lock shows as the locked axis. Entities
    // with cpNoEditMarker show none.
    if (GetView() != nullptr && !HasCapability(cpNoEditMarker)) GetView()->ShowEditMarker(Point, E.EffectiveEditPlane);
}

void TGeoDraggable::HideMarkers() {
    if (GetView() == nullptr) return;
    GetView()->HideEditMarker();
    GetView()->HideSnapMarker();
}

void TGeoDraggable::RedrawSnapTarget(IGraphics& AView) {
    // Only another entity is drawn again. This entity is redrawn by its own Redraw after the drag
    // step.
    if (TGeometry* Target = GetSnapTarget(); Target != nullptr && Target != this) Target->DrawEntity(AView);
}

// ---- Picking ----

void TGeoDraggable::SelectPoint(IGraphics& AView, int X, int Y, TShiftState Shift, TSelectAction& Action) {
    // Starts as a rectangle drag and becomes a mouse drag once any visible point lies within 5
    // pixels of the click. For example, a click at (100,100) with a point at (103,104) gives a
    // distance of exactly 5.0, which misses. Without Ctrl every point not hit is unmarked, and
    // invisible points count as not hit.
    Action = saDragRectangle;
    bool Changed = false;
    for (int I = 0; I < GetPointCount(); ++I) {
        TPointInfo& Info = PointInfo(I, &AView);
        if (Info.IsVisible() && Distance(Info.GetScreenPoint(), {X, Y}) < 5.0) {
            if (!Info.IsSelected()) {
                Info.SetSelected(true);
                Changed = true;
            }
            Action = saMouseDrag;
        } else if (!(Shift & ssCtrl) && Info.IsSelected()) {
            Info.SetSelected(false);
            Changed = true;
        }
    }
    // Redraws only when some mark changed.
    if (Changed) Redraw();
}

void TGeoDraggable::SelectRect(IGraphics& AView, const TRect& Rect, TShiftState Shift) {
    for (int I = 0; I < GetPointCount(); ++I) {
        TPointInfo& Info = PointInfo(I, &AView);
        const TPoint P = Info.GetScreenPoint();
        // Half-open bounds: with Left 10 and Right 20, a point at X 20 is outside.
        const bool Inside = P.X >= Rect.Left && P.X < Rect.Right && P.Y >= Rect.Top && P.Y < Rect.Bottom;
        // Without Ctrl a point outside the rectangle, or one not visible, loses its mark; with
        // Ctrl earlier marks are kept. The entity is always redrawn afterwards.
        if (Info.IsVisible() && Inside)
            Info.SetSelected(true);
        else if (!(Shift & ssCtrl))
            Info.SetSelected(false);
    }
    Redraw();
}

int TGeoDraggable::NearestSelectedPoint(IGraphics& AView, TPoint Pixel) {
    // -1 outside edit mode or when no point is marked. The strict comparison lets the lower index
    // win a tie.
    if (!Editing()) return -1;
    int Nearest = -1;
    double Best = HugeValue;
    for (int I = 0; I < GetPointCount(); ++I) {
        TPointInfo& Info = PointInfo(I, &AView);
        if (!Info.IsSelected()) continue;
        const double D = Distance(Info.GetScreenPoint(), Pixel);
        if (D < Best) {
            Best = D;
            Nearest = I;
        }
    }
    return Nearest;
}

void TGeoDraggable::DeselectAllPoints() {
    // No view is passed because marking needs no screen position.
    for (int I = 0; I < GetPointCount(); ++I) PointInfo(I, nullptr).SetSelected(false);
}

// ---- Dragging ----

void TGeoDraggable::MouseDown(IGraphics& AView, TMouseButton Button, TShiftState Shift, int X, int Y) {
    TEditState& E = Edit();
    // Only the left button acts. In a pick mode the click inserts instead of starting a drag.
    if (Button != mbLeft) return;
    if (State & (gsInsertPoint | gsInsertKnot)) {
        PickClick(AView, Shift, {X, Y});
        return;
    }
    // A key edit in progress, or a missing view, blocks a mouse drag.
    if ((State & gsKeyMoving) || GetView() == nullptr) return;
    State |= gsDragging;
    // Each drag starts with object snapping allowed again and no target.
    E.SnapCancelled = false;
    E.SnapTarget.SetGeometry(nullptr);
    StartDrag(AView, {X, Y});
    UpdateHint();
    // The change begins with the first move: a click that only picks records nothing.
    E.DragChangeBegun = false;
    ShowEditMarker(E.BasePoint);
    UpdateCursor();
    // The subclass sees the grabbed handle and base point with a zero offset before any move.
    BeginDrag(E.HandlePoint, E.BasePoint, AView, Shift, ZeroVector);
}

void TGeoDraggable::StartDrag(IGraphics& AView, TPoint Mouse) {
    TEditState& E = Edit();
    // LastMouse is what MoveAtLastMouse replays when Tab, Ctrl or Esc change the constraint
    // between moves.
    E.ClickPoint = E.LastMouse = Mouse;
    E.GrabbedIndex = NearestSelectedPoint(AView, Mouse);
    // Without a marked point in edit mode the base is the origin, and offsets are measured from
    // there.
    E.BasePoint = E.GrabbedIndex >= 0 ? PointInfo(E.GrabbedIndex, &AView).GetPoint() : ZeroVector;
    E.HandlePoint = AView.WorldToScreenVector(E.BasePoint);
    // Handle minus click. A click at (200,150) on a handle at (204,147) gives an offset of (4,-3).
    E.GrabOffset = {E.HandlePoint.X - E.ClickPoint.X, E.HandlePoint.Y - E.ClickPoint.Y};
    if (Editing3D())
        ChooseEditPlane();
    else
        UseViewPlane();
}

void TGeoDraggable::TrackDrag(IGraphics& AView, TPoint Mouse, TShiftState Shift) {
    TEditState& E = Edit();
    E.LastMouse = Mouse;
    // Reset on every move so an axis lock is decided afresh from the current Ctrl state.
    E.EffectiveEditPlane = E.ChosenEditPlane;
    // The handle stays under the cursor where it was grabbed.
    const TPoint Target{Mouse.X + E.GrabOffset.X, Mouse.Y + E.GrabOffset.Y};
    // Callers check that a view is attached before tracking.
    ICamera& Camera = GetView()->GetCamera();
    if (Editing3D()) {
        if (Shift & ssCtrl) {
            State |= gsAxisLock;
            LockToNearestAxis(AView, Target);
        } else {
            State &= static_cast<std::uint16_t>(~gsAxisLock);
        }
        // The handle's pixel is projected through the effective constraint from the base point,
        // then converted back to a pixel and snapped, which may move both.
        E.CurrentPoint = Camera.ScreenToWorldEditConstraint(E.BasePoint, Target, E.EffectiveEditPlane);
    } else {
        E.CurrentPoint = Camera.ScreenToWorldConstrained(E.BasePoint, Target, epView);
    }
    E.CurrentScreenPoint = AView.WorldToScreenVector(E.CurrentPoint);
    SnapPoint(AView, E.CurrentScreenPoint, E.CurrentPoint);
}

void TGeoDraggable::LockToNearestAxis(IGraphics& AView, TPoint Pixel) {
    TEditState& E = Edit();
    double Best = HugeValue;
    const TEditPlaneKind Chosen = E.ChosenEditPlane.Kind;
    // A coordinate plane offers its two in-plane axes. For epXY the test admits X and Y and
    // rejects Z. The axis whose constrained point lands nearest the pixel becomes the effective
    // plane.
    if (Chosen == epXY || Chosen == epYZ || Chosen == epZX) {
        const TEditPlaneKind Axes[] = {epAlongX, epAlongY, epAlongZ};
        for (TEditPlaneKind Axis : Axes) {
            // Each plane offers the two axes lying in it.
            const bool InPlane = (Axis == epAlongX && Chosen != epYZ) || (Axis == epAlongY && Chosen != epZX) ||
                                 (Axis == epAlongZ && Chosen != epXY);
            if (!InPlane) continue;
            const TMVector P = GetView()->GetCamera().ScreenToWorldConstrained(E.BasePoint, Pixel, Axis);
            const double D = Distance(AView.WorldToScreenVector(P), Pixel);
            if (D < Best) {
                Best = D;
                E.EffectiveEditPlane.Kind = Axis;
            }
        }
    } else if (Chosen == epInPlane) {
        // The effective plane still equals the chosen one here, because TrackDrag copied it, so
        // its normal is the chosen constraint's normal, placed through the base point.
        const TMPlane Plane = PlaneFromNormalAndPoint(E.EffectiveEditPlane.Plane.Normal, E.BasePoint);
        const TMLine Ray = AView.ScreenToRay(Pixel.X, Pixel.Y);
        const TMVector Axes[] = {XAxisVector, YAxisVector, ZAxisVector};
        const double Components[] = {Plane.Normal.X, Plane.Normal.Y, Plane.Normal.Z};
        for (int I = 0; I < 3; ++I) {
            // Axes nearly parallel to the normal are skipped, since their plane would not cut the
            // constraint plane in a line. For normal (0,0,1), Z is skipped, X gives the line along
            // Y, and Y the line along X.
            if (!(std::fabs(Components[I]) < 1 - 0.0001)) continue;
            const TMLine Line = IntersectionOfTwoPlanes(Plane, PlaneFromNormalAndPoint(Axes[I], E.BasePoint));
            TMVector P;
            try {
                P = PointOnLineClosestToLine(Line, Ray);
            } catch (const EError&) {
                continue;  // seen end on, the line offers no point under the pixel
            }
            const double D = Distance(AView.WorldToScreenVector(P), Pixel);
            if (D < Best) {
                Best = D;
                E.EffectiveEditPlane.Kind = epAlongVector;
                E.EffectiveEditPlane.Direction = Line.Direction;
            }
        }
    }
}

// When no axis qualifies, the effective plane stays as the chosen one, because Best never drops
// below HugeValue.
void TGeoDraggable::MouseMove(IGraphics& AView, TShiftState Shift, int X, int Y) {
    TEditState& E = Edit();
    if ((State & gsDragging) && GetView() != nullptr) {
        // The entity is erased before its points move and redrawn after Drag, with the snap target
        // repainted in between.
        Undraw();
        RedrawSnapTarget(AView);
        TrackDrag(AView, {X, Y}, Shift);
        const TMVector Offset = VectorFromTo(E.BasePoint, E.CurrentPoint);
        // Opens the change bracket on the first move only, before Drag alters any point, so a
        // click that never moves records no change.
        BeginDragChange();
        ShowEditMarker(E.CurrentPoint);
        UpdateCursor();
        GetView()->DrawGrid();
        Drag(E.CurrentScreenPoint, E.CurrentPoint, AView, Shift, Offset);
        Redraw();
        if (E.Snapped)
            GetView()->ShowSnapMarker(E.CurrentPoint, E.SnapMarkerKind);
        else
            GetView()->HideSnapMarker();
    } else if (State & (gsInsertPoint | gsInsertKnot)) {
        // This branch is entered with one pick mode set, so a clear insert-point bit means the
        // knot mode.
        const bool Knot = (State & gsInsertPoint) == 0;
        bool& Shown = Knot ? E.InsertKnotPreviewShown : E.InsertPointPreviewShown;
        // The old preview is erased at the previous pixel before CurrentScreenPoint is
        // overwritten; the order matters, or the old preview would be left on screen.
        if (Shown) {
            if (Knot)
                EraseInsertKnotPreview(E.CurrentScreenPoint, Shift, AView);
            else
                EraseInsertPointPreview(E.CurrentScreenPoint, Shift, AView);
        }
        // Pick previews never snap, so any snap state from a drag is cleared.
        E.Snapped = false;
        E.SnapTarget.SetGeometry(nullptr);
        E.CurrentScreenPoint = {X, Y};
        E.CurrentPoint = AView.ScreenToWorld(X, Y);
        if (Knot)
            DrawInsertKnotPreview(E.CurrentScreenPoint, Shift, AView);
        else
            DrawInsertPointPreview(E.CurrentScreenPoint, Shift, AView);
        Shown = true;
    } else {
        // Outside a drag the position is still followed.
        E.CurrentScreenPoint = {X, Y};
        E.CurrentPoint = AView.ScreenToWorld(X, Y);
    }
    // The hint is refreshed on every move in every branch.
    UpdateHint();
}

void TGeoDraggable::MouseUp(IGraphics& AView, TMouseButton, TShiftState Shift, int X, int Y) {
    TEditState& E = Edit();
    // A release without a drag in progress, or with no view, changes nothing.
    if (!(State & gsDragging) || GetView() == nullptr) return;
    State &= static_cast<std::uint16_t>(~gsDragging);
    // Any axis lock ends with the drag.
    E.EffectiveEditPlane = E.ChosenEditPlane;
    HideMarkers();
    UpdateCursor();
    GetView()->DrawGrid();
    RedrawSnapTarget(AView);
    // The release point is snapped and locked like a move.
    TrackDrag(AView, {X, Y}, Shift);
    const TMVector Offset = VectorFromTo(E.BasePoint, E.CurrentPoint);
    // A release at the starting place opens no change, though a bracket opened by an earlier move
    // still counts.
    if (Offset.X != 0 || Offset.Y != 0 || Offset.Z != 0) BeginDragChange();
    EndDrag(E.CurrentScreenPoint, E.CurrentPoint, AView, Shift, Offset);
    GetView()->DoHintInformation(HintText());
    // The entity is reported changed only when a change bracket was opened during this drag.
    if (E.DragChangeBegun) MarkChanged();
    E.DragChangeBegun = false;
    InvalidateViews();
}

void TGeoDraggable::BeginDragChange() {
    TEditState& E = Edit();
    // Idempotent within one drag; MouseDown resets the flag for the next drag.
    if (E.DragChangeBegun) return;
    E.DragChangeBegun = true;
    BeginChange();
}

void TGeoDraggable::GetCursorLocation(IGraphics&, TPoint, TMVector& Location) {
    const TEditState& E = EditState();
    // Only a drag or key edit reports a location; otherwise Location is left as the caller passed
    // it.
    if (State & (gsDragging | gsKeyMoving)) Location = E.CurrentPoint;
}

// ---- Snapping ----

void TGeoDraggable::SnapPoint(IGraphics& AView, TPoint& ScreenPoint, TMVector& Point) {
    TEditState& E = Edit();
    // Each call starts unsnapped with no target. Only an object snap sets Snapped.
    E.Snapped = false;
    E.SnapTarget.SetGeometry(nullptr);
    double GridDistance = HugeValue;
    double ObjectDistance = HugeValue;
    // Grid snapping also needs a view, because the grid belongs to it.
    const bool Grid = GridSnapping() && GetView() != nullptr;
    const bool Objects = ObjectSnapping();
    TMVector GridPoint;
    TMVector ObjectPoint;
    if (Grid) {
        GridPoint = GetView()->GetGrid().SnapPointConstrained(Point, E.EffectiveEditPlane.Kind);
        GridDistance = Distance(AView.WorldToScreenVector(GridPoint), ScreenPoint);
    }
    if (Objects) {
        ObjectPoint = Point;
        if (SnapToObjects(AView, ScreenPoint, ObjectPoint))
            ObjectDistance = Distance(AView.WorldToScreenVector(ObjectPoint), ScreenPoint);
    }
    // With neither kind of snapping on, the point and pixel are left unchanged.
    if (!Grid && !Objects) return;
    // Only object snapping, and it found nothing.
    if (!Grid && ObjectDistance >= HugeValue) return;
    // Ties go to the object, so a grid point 3 pixels away loses to an object point 3 pixels away.
    // With grid snapping alone the object distance stays HugeValue, so the grid always wins. A
    // target found but beaten by the grid stays recorded with Snapped false.
    if (GridDistance < ObjectDistance) {
        Point = GridPoint;
    } else {
        Point = ObjectPoint;
        E.Snapped = true;
    }
    // The pixel is recomputed from the snapped world point.
    ScreenPoint = AView.WorldToScreenVector(Point);
}

bool TGeoDraggable::SnapToObjects(IGraphics& AView, TPoint ScreenPoint, TMVector& Point) {
    TEditState& E = Edit();
    TObjectSnap Found;
    // Candidates come from CollectSnapPoints, which subclasses may override. A failed search
    // clears the target and leaves Point unchanged.
    if (!FindObjectSnap(AView, ScreenPoint, *this, Point, [this](TGeometrySnapInfo& R) { CollectSnapPoints(R); },
                        Found)) {
        E.SnapTarget.SetGeometry(nullptr);
        return false;
    }
    Point = Found.Point;
    E.SnapTarget.SetGeometry(Found.Target);
    E.SnapMarkerKind = Found.MarkerKind;
    return true;
}

void TGeoDraggable::CollectSnapPoints(TGeometrySnapInfo& Request) {
    // An entity outside a list has no candidates.
    if (GetOwnerList() != nullptr) GetOwnerList()->CollectSnapPoints(Request);
}

// Lasts until the next MouseDown.
void TGeoDraggable::CancelSnap() { Edit().SnapCancelled = true; }

// ---- Keys ----

void TGeoDraggable::MoveAtLastMouse(TShiftState Shift) {
    const TEditState& E = EditState();
    // Replays a move at the last mouse pixel, so a new plane, Ctrl state or cancelled snap takes
    // effect without moving the mouse.
    if (GetView() != nullptr) MouseMove(*GetView(), Shift, E.LastMouse.X, E.LastMouse.Y);
}

void TGeoDraggable::KeyDown(TKeyCode& Key, TShiftState Shift) {
    switch (Key) {
        case VK_TAB:
            // Tab hides the marker, steps the plane, replays the move and refreshes the hint and
            // cursor for the new plane.
            if (GetView() == nullptr) return;
            GetView()->HideEditMarker();
            GetView()->PresentIfDrawn();
            NextEditPlane();
            MoveAtLastMouse(Shift);
            GetView()->PresentIfDrawn();
            UpdateHint();
            UpdateCursor();
            break;
        case VK_CONTROL:
            // Pressing Ctrl mid-drag replays the move once to apply the lock; while the lock is
            // on, repeats do nothing.
            if ((State & gsDragging) && !(State & gsAxisLock) && GetView() != nullptr) {
                MoveAtLastMouse(Shift);
                GetView()->PresentIfDrawn();
            }
            break;
        case VK_ESCAPE:
            CancelSnap();
            if (GetView() == nullptr) return;
            MoveAtLastMouse(Shift);
            GetView()->PresentIfDrawn();
            UpdateHint();
            break;
        case VK_DELETE:
            // Points are not deleted while a key edit is holding a change open.
            if (!(State & gsKeyMoving)) DeleteSelectedPoints();
            break;
        case 'A':
        case 'S':
            EnterPickMode(Key, Shift);
            break;
        default:
            if (IsArrowKey(Key) && GetView() != nullptr) {
                // The first arrow press starts the key edit; each further KeyDown while
                // gsKeyMoving is set only adds a step.
                if (!(State & gsKeyMoving)) StartEditKey(Key, Shift);
                ContinueEditKey(Key, Shift);
            }
            break;
    }
}

void TGeoDraggable::KeyUp(TKeyCode& Key, TShiftState Shift) {
    switch (Key) {
        case VK_CONTROL:
            // Releasing Ctrl replays the move so the lock comes off at once.
            if ((State & gsAxisLock) && GetView() != nullptr) {
                MoveAtLastMouse(Shift);
                GetView()->PresentIfDrawn();
            }
            break;
        case 'A':
        case 'S':
            LeavePickMode(Key, Shift);
            break;
        case VK_F11:
            SendMessage(std::make_unique<TGeoShowAttributesPanel>());
            break;
        default:
            // Releasing any arrow key ends the whole key edit, even while another arrow is still
            // held.
            if (IsArrowKey(Key)) EndEditKey(Shift);
            break;
    }
}

void TGeoDraggable::KeyPress(char32_t& Key) {
    // Only echoes the character to the console when one exists.
    if (GConsole) GConsole->WriteLine("Keypress - " + CharToUtf8(Key));
}

// ---- Nudging with the arrow keys ----

void TGeoDraggable::StartEditKey(TKeyCode, TShiftState Shift) {
    TEditState& E = Edit();
    // Nested key edits are refused with EError, so each key edit opens exactly one change.
    if (State & gsKeyMoving) throw EError("TGeoDraggable.StartEditKey - Key already pressed");
    State |= gsKeyMoving;
    E.KeyStepsX = E.KeyStepsY = 0;
    SetupKeyAxes();
    // The grabbed point is the marked point nearest the mouse, and the base is its position, or
    // the origin when none is marked.
    E.HandlePoint = GetView()->GetMousePosition();
    E.GrabbedIndex = NearestSelectedPoint(*GetView(), E.HandlePoint);
    E.BasePoint = E.GrabbedIndex >= 0 ? PointInfo(E.GrabbedIndex, GetView()).GetPoint() : ZeroVector;
    // One change bracket, and so one undo snapshot, for the whole key edit.
    BeginChange();
    ShowEditMarker(E.BasePoint);
    BeginDrag(E.HandlePoint, E.BasePoint, *GetView(), Shift, ZeroVector);
}

void TGeoDraggable::SetupKeyAxes() {
    TEditState& E = Edit();
    ICamera& Camera = GetView()->GetCamera();
    // Defaults are the camera's screen directions; outside 3D editing they are kept, with the view
    // plane as constraint.
    TMVector Right = VectorNormalise(Camera.RightVector());
    TMVector Up = VectorNormalise(Camera.UpVector());
    if (Editing3D()) {
        ChooseEditPlane();
        const TEditPlane& Plane = E.ChosenEditPlane;
        if (Plane.Kind == epXY || Plane.Kind == epYZ || Plane.Kind == epZX) {
            // A is Y for epYZ and X otherwise; B is Y for epXY and Z otherwise. So XY gives X and
            // Y, ZX gives X and Z, and YZ gives Y and Z.
            const TMVector A = Plane.Kind == epYZ ? YAxisVector : XAxisVector;
            const TMVector B = Plane.Kind == epXY ? YAxisVector : ZAxisVector;
            // The keys always move along the positive axes; the axis more to the right takes Left
            // and Right.
            const bool Swap = VectorDot(B, Right) > VectorDot(A, Right) && VectorDot(B, Up) < VectorDot(A, Up);
            Right = Swap ? B : A;
            Up = Swap ? A : B;
        } else if (Plane.Kind >= epAlongX && Plane.Kind <= epAlongZ) {
            const TMVector Axes[] = {XAxisVector, YAxisVector, ZAxisVector};
            // Both keys move along the one axis, so Left and Right and Up and Down act alike.
            Right = Up = Axes[Plane.Kind - epAlongX];
        } else if (Plane.Kind == epAlongVector && VectorLength(Plane.Direction) > 0) {
            // A zero direction leaves the camera's screen directions in place.
            Right = Up = VectorNormalise(Plane.Direction);
        } else if (Plane.Kind == epInPlane) {
            // The screen directions laid into the constraint's plane, where they stay usable.
            const TMVector N = VectorNormalise(Plane.Plane.Normal);
            const TMVector R = VectorNormalise(VectorPerpendicularPart(N, Right));
            const TMVector U = VectorNormalise(VectorPerpendicularPart(N, Up));
            // A screen direction along the normal projects to zero and is then left as it was.
            if (VectorLength(R) > 0) Right = R;
            if (VectorLength(U) > 0) Up = U;
        }
    } else {
        UseViewPlane();
    }
    const double Nudge = CurrentSettings().Nudge;
    // Each key step moves one Nudge setting along the chosen direction.
    E.KeyAxisX = VectorScale(Right, Nudge);
    E.KeyAxisY = VectorScale(Up, Nudge);
}

TMVector TGeoDraggable::KeyEditPosition() const {
    const TEditState& E = EditState();
    // Recomputed from the base each time rather than accumulated. With a nudge of 0.5, Right along
    // X, two Right presses and one Down give base + (1,0,0) - 0.5·Up.
    return VectorSum3(E.BasePoint, VectorScale(E.KeyAxisX, E.KeyStepsX), VectorScale(E.KeyAxisY, E.KeyStepsY));
}

void TGeoDraggable::ContinueEditKey(TKeyCode Key, TShiftState Shift) {
    TEditState& E = Edit();
    // Ignored unless StartEditKey has opened the key edit.
    if (!(State & gsKeyMoving)) return;
    Undraw();
    if (Key == VK_LEFT) --E.KeyStepsX;
    if (Key == VK_RIGHT) ++E.KeyStepsX;
    if (Key == VK_UP) ++E.KeyStepsY;
    if (Key == VK_DOWN) --E.KeyStepsY;
    E.CurrentPoint = KeyEditPosition();
    E.CurrentScreenPoint = GetView()->WorldToScreenVector(E.CurrentPoint);
    GetView()->DrawGrid();
    ShowEditMarker(E.CurrentPoint);
    // Drag receives the whole offset from the base point, like a mouse drag.
    Drag(E.CurrentScreenPoint, E.CurrentPoint, *GetView(), Shift, VectorFromTo(E.BasePoint, E.CurrentPoint));
    MarkChanged();
    Redraw();
}

void TGeoDraggable::EndEditKey(TShiftState Shift) {
    TEditState& E = Edit();
    if (!(State & gsKeyMoving) || GetView() == nullptr) return;
    E.CurrentPoint = KeyEditPosition();
    E.CurrentScreenPoint = GetView()->WorldToScreenVector(E.CurrentPoint);
    // The gsKeyMoving bit is cleared only after EndDrag, so the subclass still sees the key edit
    // while it ends it.
    EndDrag(E.CurrentScreenPoint, E.CurrentPoint, *GetView(), Shift, VectorFromTo(E.BasePoint, E.CurrentPoint));
    State &= static_cast<std::uint16_t>(~gsKeyMoving);
    GetView()->HideEditMarker();
    MarkChanged();
    InvalidateViews();
}

// ---- The pick modes ----

void TGeoDraggable::EnterPickMode(TKeyCode Key, TShiftState Shift) {
    TEditState& E = Edit();
    // 'S' is the knot mode and 'A' the point mode.
    const bool Knot = Key == 'S';
    if (!HasCapability(Knot ? cpInsertKnotKey : cpInsertPointKey)) return;
    if (State & (gsInsertPoint | gsInsertKnot | gsDragging | gsKeyMoving)) return;
    // Entering needs the matching capability, no other mode, drag or key edit, no modifier keys, a
    // view and the user interaction mode.
    if (Shift != 0 || GetView() == nullptr || GetView()->GetInteractionMode() != imUser) return;
    State |= Knot ? gsInsertKnot : gsInsertPoint;
    UpdateCursor();
    E.CurrentScreenPoint = GetView()->GetMousePosition();
    if (Knot) {
        DrawInsertKnotPreview(E.CurrentScreenPoint, Shift, *GetView());
        E.InsertKnotPreviewShown = true;
    } else {
        DrawInsertPointPreview(E.CurrentScreenPoint, Shift, *GetView());
        E.InsertPointPreviewShown = true;
    }
}

void TGeoDraggable::LeavePickMode(TKeyCode Key, TShiftState Shift) {
    TEditState& E = Edit();
    const bool Knot = Key == 'S';
    const std::uint16_t Mode = Knot ? gsInsertKnot : gsInsertPoint;
    // Releasing a key whose mode is not active does nothing.
    if (!(State & Mode)) return;
    State &= static_cast<std::uint16_t>(~Mode);
    UpdateCursor();
    if (GetView() != nullptr) {
        // The preview is erased at the last pixel MouseMove recorded, which is where it was drawn.
        if (Knot)
            EraseInsertKnotPreview(E.CurrentScreenPoint, Shift, *GetView());
        else
            EraseInsertPointPreview(E.CurrentScreenPoint, Shift, *GetView());
    }
    (Knot ? E.InsertKnotPreviewShown : E.InsertPointPreviewShown) = false;
    Redraw();
}

void TGeoDraggable::PickClick(IGraphics& AView, TShiftState Shift, TPoint Click) {
    TEditState& E = Edit();
    E.HandlePoint = Click;
    if (State & gsInsertPoint) {
        // The insertion changes the curve, so the preview over the old curve is erased first and
        // drawn again over the new one at the click.
        EraseInsertPointPreview(E.HandlePoint, Shift, AView);
        InsertPointClick(Click, Shift, AView);
        DrawInsertPointPreview(E.HandlePoint, Shift, AView);
    } else {
        EraseInsertKnotPreview(E.HandlePoint, Shift, AView);
        InsertKnotClick(Click, Shift, AView);
        DrawInsertKnotPreview(E.HandlePoint, Shift, AView);
    }
    // Every click in a pick mode reports a change, whether or not the hook inserted anything.
    MarkChanged();
}

void TGeoDraggable::HideFeedback() {
    TEditState& E = Edit();
    // Erases the active pick mode's preview at its last pixel, with no modifier keys; ShowFeedback
    // draws it back and refreshes the cursor.
    if (GetView() == nullptr) return;
    if (State & gsInsertPoint) {
        EraseInsertPointPreview(E.CurrentScreenPoint, 0, *GetView());
        E.InsertPointPreviewShown = false;
    } else if (State & gsInsertKnot) {
        EraseInsertKnotPreview(E.CurrentScreenPoint, 0, *GetView());
        E.InsertKnotPreviewShown = false;
    }
}

void TGeoDraggable::ShowFeedback() {
    TEditState& E = Edit();
    if (GetView() == nullptr) return;
    if (State & gsInsertPoint) {
        DrawInsertPointPreview(E.CurrentScreenPoint, 0, *GetView());
        E.InsertPointPreviewShown = true;
    } else if (State & gsInsertKnot) {
        DrawInsertKnotPreview(E.CurrentScreenPoint, 0, *GetView());
        E.InsertKnotPreviewShown = true;
    }
    UpdateCursor();
}

// ---- Subclass operations: the base moves nothing ----

void TGeoDraggable::RestrictEditPlanes(TEditPlaneSet&) {}
void TGeoDraggable::AdjustEditPlane(TEditPlane&, TEditPlaneSet) {}
// The drag, insert and preview hooks leave the entity unchanged here; subclasses that move or
// insert points override them.
void TGeoDraggable::BeginDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {}
void TGeoDraggable::Drag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {}
void TGeoDraggable::EndDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {}
void TGeoDraggable::InsertPointClick(TPoint, TShiftState, IGraphics&) {}
void TGeoDraggable::DrawInsertPointPreview(TPoint, TShiftState, IGraphics&) {}
void TGeoDraggable::EraseInsertPointPreview(TPoint, TShiftState, IGraphics&) {}
void TGeoDraggable::InsertKnotClick(TPoint, TShiftState, IGraphics&) {}
void TGeoDraggable::DrawInsertKnotPreview(TPoint, TShiftState, IGraphics&) {}
void TGeoDraggable::EraseInsertKnotPreview(TPoint, TShiftState, IGraphics&) {}

}  // namespace sarnova
