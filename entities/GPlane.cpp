/*
 * Keeps a plane entity: a plane with display extents, a mode that sets how it is edited, edit
 * handles, a cached outline, and curve and surface intersections that are refreshed lazily through
 * IntersectionsStale. Axis modes hold one location handle dragged along a fixed normal. Turn modes
 * hold a location and two arms that turn the plane about a coordinate axis. Three-point mode holds
 * three handles the plane passes through. Edits are wrapped in BeginChange and EndChange and then
 * invalidate the views. The mode is not written to the file; it is recovered from the normal on
 * load. Document messages resize the shown rectangle to the document's extents and mark
 * intersections stale for the next draw or menu update.
 */
#include "entities/GPlane.h"

#include <cmath>

#include "document/GCurve.h"
#include "document/GeoFace.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "foundation/Arc.h"
#include "foundation/AxisCoordinate.h"
#include "foundation/Box.h"
#include "foundation/TextUtils.h"
#include "foundation/GeomBox.h"
#include "foundation/RenderTarget.h"
#include "foundation/TextFile.h"
#include "foundation/VkMathsIntersect.h"
#include "platform/Menu.h"

namespace sarnova {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Points of the outline along each side of the displayed rectangle.
constexpr int OutlineSteps = 25;
// The box a plane is shown in while the document has no extents.
const TMBox DefaultDisplayBox = MakeBox(-10, -10, -10, 10, 10, 10);

// The popup items whose state follows the plane.
const char* const CurveIntersectionsCaption = "Curve Intersections";
const char* const CurveThroughCaption = "Curve Through Intersections";
// Indexed by sort axis: 0 X, 1 Y, 2 Z, as SortAxis holds it.
const char* const SortCaptions[] = {"Sort in X", "Sort in Y", "Sort in Z"};
const char* const PolylineCaption = "Polyline from Curve Intersection Points";
const char* const BSplineCaption = "BSpline from Curve Intersection Points";
const char* const CubicCaption = "Cubic Spline from Curve Intersection Points";
const char* const CubicBSplineCaption = "Cubic Interpolating BSpline from Curve Intersection Points";
const char* const ShowCurveCaption = "Show Curve Intersections";
const char* const ShowSurfaceCaption = "Show Surface Intersections";
const char* const ShowNormalCaption = "Show Normal";
const char* const ShowAxesCaption = "Show Plane Axes";

const char* BoolText(bool Value) { return Value ? "TRUE" : "FALSE"; }

// Both rely on the mode ordering: every value up to pmZ is an axis mode, and the run from pmRoll
// to pmYaw are the turn modes.
bool IsAxisMode(TGeoPlaneMode Mode) { return Mode <= pmZ; }
bool IsTurnMode(TGeoPlaneMode Mode) { return Mode >= pmRoll && Mode <= pmYaw; }

// World units per pixel of View at P, measured across the view at P's depth.
double WorldPerPixel(IGraphics& View, const TMVector& P) {
    // Casts rays through P's pixel and through one 100 pixels to its right, takes each ray's point
    // nearest P, and divides their distance by 100; points 2 units apart give 0.02. A ray with no
    // direction gives 0, which collapses anything sized from it.
    const TPoint A = View.WorldToScreenVector(P);
    const TMLine R0 = View.ScreenToRayPoint(A);
    const TMLine R1 = View.ScreenToRayPoint({A.X + 100, A.Y});
    if (VectorLength(R0.Direction) == 0 || VectorLength(R1.Direction) == 0) return 0;
    return VectorDistance(PointOnLineClosestToPoint(R0, P), PointOnLineClosestToPoint(R1, P)) / 100;
}

// The point of Line nearest to Ray; Fallback when the two run parallel (the line seen end on).
TMVector ClosestOnLineToRay(const TMLine& Line, const TMLine& Ray, const TMVector& Fallback) {
    // AA*BB - AB*AB is zero for parallel directions: Line (0,0,1) and Ray (0,0,2) give 1·4 − 2·2 =
    // 0, so Fallback is returned rather than asking for a closest point that does not exist.
    const double AA = VectorDot(Line.Direction, Line.Direction);
    const double BB = VectorDot(Ray.Direction, Ray.Direction);
    const double AB = VectorDot(Line.Direction, Ray.Direction);
    if (std::fabs(AA * BB - AB * AB) < 1e-9) return Fallback;
    return PointOnLineClosestToLine(Line, Ray);
}

// The plane drawn shaded in the entity's colour.
class TColouredPlane : public IRenderable {
public:
    // Holds a reference to the plane, so it is built on the stack for one render call, as
    // DrawRendered does.
    TColouredPlane(TPlane& APlane, TColor AColour) : Plane(APlane), Colour(AColour) {}
    TMBox GetBounds() override { return Plane.GetBounds(); }
    void Render(IGraphics& View) override {
        IRenderTarget* Target = RenderTargetOf(View);
        if (Target == nullptr) return;
        // TColor holds red in its low byte, then green, then blue; each is scaled to 0..1, so
        // 0x0000FF gives red 1, green 0, blue 0.
        Target->Color((Colour & 0xFF) / 255.0, ((Colour >> 8) & 0xFF) / 255.0, ((Colour >> 16) & 0xFF) / 255.0);
        Plane.Render(*Target);
    }

private:
    TPlane& Plane;
    TColor Colour;
};

}  // namespace

TMVector PlaneModeAxis(TGeoPlaneMode Mode) {
    // pmRoll turns about X, pmPitch about Y and pmYaw about Z; three-point mode and any other
    // value have no axis and get the zero vector.
    switch (Mode) {
        case pmX:
        case pmRoll: return XAxisVector;
        case pmY:
        case pmPitch: return YAxisVector;
        case pmZ:
        case pmYaw: return ZAxisVector;
        default: return ZeroVector;
    }
}

// ---- Creation ----

TGeoPlane::TGeoPlane() {
    // A new plane shows in the default box until a document message gives it the document's
    // extents.
    FPlane.SetExtents(DefaultDisplayBox);
    SetCapabilities(GetCapabilities() | cpUndoable | cpRenderable);
}

TGeoPlane::~TGeoPlane() = default;

void TGeoPlane::AddCreateMenuItems(TMenuItem& Menu, TGeometryList& List) {
    TMenuItem& Item = Menu.Add(NewGMenuItem("Plane", &List, [](TMenuItem& Sender) {
        TGeometryList* Document = GeometryListOf(Sender);
        if (Document == nullptr) return;
        TGeometry* Plane = Document->Add(std::make_unique<TGeoPlane>());
        Document->SelectOnly(Plane);
    }));
    Item.ImageIndex = GetImageIndex();
}

// ---- Position ----

void TGeoPlane::SetPlaneMode(TGeoPlaneMode Value) {
    // The same mode, or a value past pmThreePoints, returns before a change step is opened.
    if (Value == Mode || Value > pmThreePoints) return;
    BeginChange();
    Mode = Value;
    const TMVector N = FPlane.Normal();
    const TMVector A = PlaneModeAxis(Value);
    if (IsAxisMode(Value)) {
        // Axis modes take the axis as the normal and keep the offset.
        FPlane.SetNormal(A);
    } else if (IsTurnMode(Value)) {
        // Removes the normal's part along the turning axis, so the normal lies across it: for
        // pmRoll, (0.6, 0, 0.8) becomes (0, 0, 0.8), normalised to (0, 0, 1). The fallback is Y
        // for yaw because Z, yaw's own axis, would not lie across it; roll and pitch take Z.
        const TMVector Across = VectorPerpendicularPart(A, N);
        // A normal along the turning axis has nothing across it to keep.
        if (VectorLength(Across) < 1e-4)
            FPlane.SetNormal(Value == pmYaw ? YAxisVector : ZAxisVector);
        else
            FPlane.SetNormal(VectorNormalise(Across));
    } else {
        // C is normal times offset, the plane's foot point; the handles sit at C and at C plus
        // each plane axis, which gives PlaneFromHandles a triangle with area.
        const TMVector C = VectorScale(N, FPlane.Offset());
        TMVector U, V;
        PlaneAxes(N, U, V);
        while (FHandles.Count() > 3) FHandles.Delete(FHandles.Count() - 1);
        FHandles.Point(0)->SetVector(C);
        FHandles.Point(1)->SetVector(VectorAdd(C, U));
        FHandles.Point(2)->SetVector(VectorAdd(C, V));
    }
    // UpdateOutline then trims or places the handles for the new mode.
    UpdateOutline();
    EndChange();
    InvalidateViews();
}

double TGeoPlane::GetInclination() const {
    const TMVector& N = FPlane.Normal();
    switch (Mode) {
        // Only turn modes have an inclination, read from the same two normal components that
        // SetInclination writes with sine and cosine.
        case pmRoll: return Angle2D(N.Y, N.Z);
        case pmPitch: return Angle2D(N.X, N.Z);
        case pmYaw: return Angle2D(N.X, N.Y);
        default: return 0;
    }
}

void TGeoPlane::SetInclination(double Angle) {
    // Only turn modes take an angle; non-finite values return here, so the reduction loops below
    // cannot run forever on an infinite angle.
    if (!IsTurnMode(Mode) || !std::isfinite(Angle) || Angle == GetInclination()) return;
    BeginChange();
    // Far-off turns are brought near first, so that the steps of pi below stay few.
    if (std::fabs(Angle) > 1e6) Angle = std::remainder(Angle, Pi);
    while (Angle < Pi / 2) Angle += Pi;
    while (Angle > Pi / 2) Angle -= Pi;
    // After the loops the angle lies in (−π/2, π/2]: 2 becomes 2 − π ≈ −1.14, and −3 becomes −3 +
    // π ≈ 0.14. A normal and its opposite give the same plane, so half a turn covers every
    // inclination.
    const double S = std::sin(Angle);
    const double C = std::cos(Angle);
    // Each turn mode's normal has no component along its own axis: roll has X = 0, pitch Y = 0 and
    // yaw Z = 0.
    FPlane.SetNormal(Mode == pmRoll ? TMVector{0, S, C} : Mode == pmPitch ? TMVector{S, 0, C} : TMVector{S, C, 0});
    // The offset is recomputed so the turned plane still passes through the location handle.
    FPlane.SetOffset(VectorDot(FPlane.Normal(), FHandles.Point(0)->Vector()));
    EndChange();
    InvalidateViews();
}

void TGeoPlane::SetOffset(double Value) {
    // An equal value opens no change step.
    if (Value == FPlane.Offset()) return;
    BeginChange();
    FPlane.SetOffset(Value);
    EndChange();
    InvalidateViews();
}

void TGeoPlane::SetLocationCoordinate(int Axis, double Value) {
    // Axes outside 0..2 are ignored.
    if (Axis < 0 || Axis > 2) return;
    BeginChange();
    TRPoint& Location = *FHandles.Point(0);
    AxisCoordinate(Location, Axis) = Value;
    // The normal is kept and only the offset follows, so the plane shifts parallel to itself until
    // it contains the moved location.
    FPlane.SetOffset(VectorDot(FPlane.Normal(), Location.Vector()));
    EndChange();
    InvalidateViews();
}

void TGeoPlane::SetHandleCoordinate(int Index, int Axis, double Value) {
    // Both the index and the axis must lie in 0..2.
    if (Index < 0 || Index > 2 || Axis < 0 || Axis > 2) return;
    BeginChange();
    Undraw();
    AxisCoordinate(*FHandles.Point(Index), Axis) = Value;
    // The plane is rebuilt from all three handles; handles with no triangle area leave it as it
    // was.
    PlaneFromHandles();
    EndChange();
    InvalidateViews();
}

void TGeoPlane::SelectOnlyHandle(int Index) {
    // An index with no handle unmarks every handle.
    for (int I = 0; I < FHandles.Count(); ++I) FHandles.Point(I)->Marked = I == Index;
    Redraw();
}

// ---- Display switches ----

template <class T>
void TGeoPlane::SetSwitch(T& Field, T Value) {
    // Equal values return before BeginChange, so a repeated toggle makes no undo step.
    if (Field == Value) return;
    // The switches are kept in the block: a change is an undoable step like any other.
    BeginChange();
    Undraw();
    Field = Value;
    EndChange();
    Redraw();
}

void TGeoPlane::SetSortAxis(std::uint8_t Value) {
    // Values above 2 are ignored.
    if (Value <= 2) SetSwitch(SortAxis, Value);
}
void TGeoPlane::SetShowCurveIntersections(bool Value) { SetSwitch(ShowCurveIntersections, Value); }
void TGeoPlane::SetShowIntersectionCurve(bool Value) { SetSwitch(ShowIntersectionCurve, Value); }
void TGeoPlane::SetShowSurfaceIntersections(bool Value) { SetSwitch(ShowSurfaceIntersections, Value); }
void TGeoPlane::SetShowNormal(bool Value) { SetSwitch(ShowNormal, Value); }
void TGeoPlane::SetShowAxes(bool Value) { SetSwitch(ShowAxes, Value); }

// ---- Derived shapes ----

bool TGeoPlane::Corners(std::array<TMVector, 4>& C) const {
    // A plane read without a normal has no rectangle to show.
    if (VectorLength(FPlane.Normal()) == 0) return false;
    // The rectangle where the plane meets the extents box; callers take the midpoint of corners 0
    // and 2 as its centre.
    C = PlaneBoxRectangle(FPlane.Plane(), FPlane.Extents());
    return true;
}

void TGeoPlane::FillOutline() const {
    // Rebuilt from empty each time; a plane with no normal leaves it empty.
    FOutline.Clear();
    std::array<TMVector, 4> C;
    if (!Corners(C)) return;
    const auto Side = [&](const TMVector& From, const TMVector& To, int First, int Last) {
        for (int I = First; I <= Last; ++I)
            FOutline.AddVector(VectorLerp(From, To, static_cast<double>(I) / OutlineSteps));
    };
    // Neighbouring sides share corners, so only the first side keeps both ends. With OutlineSteps
    // = 25 that is 26 + 25 + 25 + 24 = 100 points, with each corner once and no closing point
    // repeating C[1].
    Side(C[1], C[2], 0, OutlineSteps);
    Side(C[2], C[3], 1, OutlineSteps);
    Side(C[3], C[0], 1, OutlineSteps);
    Side(C[0], C[1], 1, OutlineSteps - 1);
}

void TGeoPlane::UpdateOutline(IGraphics* View) {
    // Drawing needs only the rectangle: the outline is made again when it is picked or asked for.
    FOutline.Clear();
    // Outside editing the handles are left as they are.
    if (!Editing()) return;
    std::array<TMVector, 4> C;
    if (!Corners(C)) return;
    const TMPlane& P = FPlane.Plane();
    // Turn and three-point modes use three handles and axis modes use one; surplus handles are
    // dropped.
    const int Wanted = Mode == pmThreePoints || IsTurnMode(Mode) ? 3 : 1;
    while (FHandles.Count() > Wanted) FHandles.Delete(FHandles.Count() - 1);
    TRPoint& Location = *FHandles.Point(0);
    if (IsAxisMode(Mode)) {
        // In axis mode the location is the rectangle's centre.
        Location.SetVector(VectorMidpoint(C[0], C[2]));
    } else if (IsTurnMode(Mode)) {
        // The location is first pulled onto the plane so the arms start on it.
        Location.SetVector(PointOnPlaneClosestToPoint(P, Location.Vector()));
        if (View == nullptr) View = GetView();
        // Without a view the arms are one unit long.
        const double L = View != nullptr ? 100 * WorldPerPixel(*View, Location.Vector()) : 1.0;
        // Normal × turning axis lies in the plane and across the axis; each arm is 100 pixels long
        // at the location's depth, the same length DrawEditShapes uses for its circle.
        const TMVector D = VectorNormalise(VectorCross(P.Normal, PlaneModeAxis(Mode)));
        const bool Dragging = (GetState() & gsDragging) != 0;
        for (int K = 1; K <= 2; ++K) {
            TRPoint& Arm = *FHandles.Point(K);
            // The arm being dragged stays where the pointer put it, and only the other arm is
            // realigned.
            if (Dragging && Arm.Marked) continue;
            Arm.SetVector(VectorAdd(Location.Vector(), VectorScale(D, K == 1 ? L : -L)));
        }
    } else {
        for (int K = 0; K < 3; ++K) {
            TRPoint& H = *FHandles.Point(K);
            // Three-point handles are projected onto the plane, so any handle lying off it returns
            // to it.
            H.SetVector(PointOnPlaneClosestToPoint(P, H.Vector()));
        }
    }
}

void TGeoPlane::InitHandles() {
    // The same placement as SetPlaneMode's three-point branch; other modes place only the
    // location, at the rectangle's centre.
    if (Mode == pmThreePoints) {
        const TMVector N = FPlane.Normal();
        const TMVector C = VectorScale(N, FPlane.Offset());
        TMVector U, V;
        PlaneAxes(N, U, V);
        FHandles.Point(0)->SetVector(C);
        FHandles.Point(1)->SetVector(VectorAdd(C, U));
        FHandles.Point(2)->SetVector(VectorAdd(C, V));
        return;
    }
    std::array<TMVector, 4> C;
    if (Corners(C)) FHandles.Point(0)->SetVector(VectorMidpoint(C[0], C[2]));
}

void TGeoPlane::PlaneFromHandles() {
    if (FHandles.Count() < 3) return;
    const TMVector A = FHandles.Point(0)->Vector();
    const TMVector B = FHandles.Point(1)->Vector();
    const TMVector C = FHandles.Point(2)->Vector();
    // Collinear or coincident handles have zero area and leave the plane unchanged.
    if (TriangleArea(A, B, C) > 0) FPlane.SetPlane(PlaneFromPoints(A, B, C));
}

void TGeoPlane::DetectPlaneMode() {
    const TMVector& N = FPlane.Normal();
    // Exact zero tests: (0,0,1) gives pmZ, (0,0.6,0.8) gives pmRoll, a normal with all three
    // components nonzero gives pmThreePoints, and a zero normal also gives pmZ.
    if (N.X == 0 && N.Y == 0)
        Mode = pmZ;
    else if (N.Y == 0 && N.Z == 0)
        Mode = pmX;
    else if (N.Z == 0 && N.X == 0)
        Mode = pmY;
    else if (N.X == 0)
        Mode = pmRoll;
    else if (N.Y == 0)
        Mode = pmPitch;
    else if (N.Z == 0)
        Mode = pmYaw;
    else
        Mode = pmThreePoints;
}

// ---- Picking ----

int TGeoPlane::GetPointCount() {
    // While editing, picking sees the handles; otherwise it sees the outline points.
    if (Editing()) return FHandles.Count();
    return Outline().Count();
}

TRPoint* TGeoPlane::GetPoint(int Index) {
    TPolyline& Points = Editing() ? FHandles : Outline();
    // An out-of-range index gives nullptr.
    return Index >= 0 && Index < Points.Count() ? Points.Point(Index) : nullptr;
}

// ---- Changes ----

void TGeoPlane::Recalculate() {
    RefreshIntersections();
    // Intersections are refreshed now, and the outline is cleared so it is rebuilt on its next
    // use.
    FOutline.Clear();
    TGeoDraggable::Recalculate();
}

IPlaneFrame* TGeoPlane::PlaneFrame() const { return dynamic_cast<IPlaneFrame*>(GetFrame()); }

IGeometryFrame* TGeoPlane::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(PlaneFrameName, *this, Owner)) return Frame;
    return TGeoDraggable::CreateFrame(Owner);
}

void TGeoPlane::UpdateFrame() {
    // A plane frame refreshes all its fields itself; any other frame gets the base update.
    if (IPlaneFrame* Frame = PlaneFrame())
        Frame->RefreshAll();
    else
        TGeoDraggable::UpdateFrame();
}

void TGeoPlane::Transform(const TMMatrix& M) {
    const TMPlane Old = FPlane.Plane();
    TMPlane Moved = MatrixTransformPlane(M, Old);
    // A scale that flattens along the normal leaves it no direction (the file could not read the plane
    // back): the plane keeps its normal and goes through its moved foot, onto the plane it is flattened to.
    if (!(VectorLength(Moved.Normal) > 0.5)) {
        // If taken, the foot is the old normal times distance, moved by M: the plane z = 5 with
        // its normal collapsed keeps (0,0,1), and a foot (0,0,5) sent to (0,0,0) gives z = 0.
        // Writing the test as !(length > 0.5) also sends a NaN length here.
        const TMVector Foot = MatrixTransformPoint(M, VectorScale(Old.Normal, Old.Distance));
        Moved = {Old.Normal, VectorDot(Old.Normal, Foot)};
    }
    BeginChange();
    FPlane.SetPlane(Moved);
    EndChange();
}

void TGeoPlane::Assign(const TGeometry& Source) {
    TGeoDraggable::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoPlane*>(&Source);
    if (Other == nullptr) return;
    FPlane.Assign(Other->FPlane);
    Mode = Other->Mode;
    SortAxis = Other->SortAxis;
    ShowCurveIntersections = Other->ShowCurveIntersections;
    ShowNormal = Other->ShowNormal;
    ShowAxes = Other->ShowAxes;
    ShowSurfaceIntersections = Other->ShowSurfaceIntersections;
    ShowIntersectionCurve = Other->ShowIntersectionCurve;
    // Intersections are recomputed at the next draw or menu update rather than here.
    IntersectionsStale = true;
}

void TGeoPlane::Query(TGeometryQuery& Query) {
    // Only plane queries are answered: a counting query gets a count, and any other gets a
    // reference to FPlane under the entity's name.
    if (!Query.Asks(qkPlane)) return;
    if (Query.CountOnly)
        Query.CountItem();
    else
        Query.AddReference(&FPlane, GetName());
}

void TGeoPlane::HandleMessage(TGeoMessage& Message) {
    TGeoDraggable::HandleMessage(Message);
    // A select-planes message selects this plane and ends the handling.
    if (dynamic_cast<TGeoSelectPlanes*>(&Message) != nullptr) {
        SetSelected(true);
        return;
    }
    const bool ListChanged = dynamic_cast<TGeoListChange*>(&Message) != nullptr;
    const bool OtherChanged = dynamic_cast<TGeoGeometryChange*>(&Message) != nullptr &&
                              dynamic_cast<TGeoPlane*>(Message.SenderGeometry) == nullptr;
    TGeometryList* List = GetOwnerList();
    if ((!ListChanged && !OtherChanged) || List == nullptr) return;
    // Uses the message's extents when the message concerns the owning list, otherwise asks the
    // list; a box with no area falls back to the default.
    const TMBox B = Message.List == List ? Message.ListExtents() : List->GetExtents();
    FPlane.SetExtents(BoxHasArea(B) ? B : DefaultDisplayBox);
    FOutline.Clear();
    // A plane with no handles yet gets them placed now.
    if (FHandles.Count() == 0) InitHandles();
    IntersectionsStale = true;
}

// ---- Drawing ----

void TGeoPlane::DrawNormalAndAxes(IGraphics& View) {
    if (!ShowNormal && !ShowAxes) return;
    // The arrows are sized in the pixels of a document's view.
    if (dynamic_cast<TGeometryInterface*>(GetOwnerList()) == nullptr) return;
    std::array<TMVector, 4> C;
    if (!Corners(C)) return;
    const TMVector Centre = VectorMidpoint(C[0], C[2]);
    // Arrows are 30 pixels long at the centre's depth.
    const double Length = 30 * WorldPerPixel(View, Centre);
    const TMVector N = VectorNormalise(FPlane.Normal());
    TMVector U, V;
    PlaneAxes(N, U, V);
    struct TArrow {
        bool Shown;
        TMVector Direction;
        const char* Label;
    };
    const TArrow Arrows[] = {{ShowNormal, N, "N"}, {ShowAxes, U, "U"}, {ShowAxes, V, "V"}};
    for (const TArrow& A : Arrows)
        if (A.Shown) View.Vector(Centre, A.Direction, Length, true);
    // Each label half its width right of its arrow's tip and one line above it, at the tip's depth.
    for (const TArrow& A : Arrows) {
        if (!A.Shown) continue;
        const TMVector Tip = VectorAdd(Centre, VectorScale(A.Direction, Length));
        const TPoint Pixel = View.WorldToScreenVector(Tip);
        const TPoint At{Pixel.X + static_cast<int>(View.TextWidth(A.Label) / 2),
                        Pixel.Y - static_cast<int>(View.TextHeight(A.Label))};
        // A ray with no direction skips only that label.
        const TMLine Ray = View.ScreenToRayPoint(At);
        if (VectorLength(Ray.Direction) == 0) continue;
        const TMVector P = PointOnLineClosestToPoint(Ray, Tip);
        View.TextOut(A.Label, P.X, P.Y, P.Z);
    }
}

void TGeoPlane::DrawEditShapes(IGraphics& View, bool InColour) {
    // Nothing is drawn outside editing or without handles.
    if (!Editing() || FHandles.Count() == 0) return;
    if (InColour) View.SetLineColor(Colors().ControlPolygonColor());
    const TMVector Location = FHandles.Point(0)->Vector();
    if (IsTurnMode(Mode)) {
        const TMVector A = PlaneModeAxis(Mode);
        // The same 100-pixel length as the arms UpdateOutline places; the circle uses the turning
        // axis, and the axis itself is drawn through the location.
        const double L = 100 * WorldPerPixel(View, Location);
        DrawCircle(MakeCircle(Location, A, L), View);
        View.LineVectors(VectorAdd(Location, VectorScale(A, -L)), VectorAdd(Location, VectorScale(A, L)));
    } else if (Mode == pmThreePoints && FHandles.Count() >= 3) {
        // (K + 1) % 3 closes the triangle back to the first handle.
        for (int K = 0; K < 3; ++K) View.LinePoints(*FHandles.Point(K), *FHandles.Point((K + 1) % 3));
    }
    for (int K = 0; K < FHandles.Count(); ++K) {
        const TRPoint& H = *FHandles.Point(K);
        // Marked handles are drawn in the selection colour.
        if (InColour) View.SetLineColor(H.Marked ? Colors().SelectColor() : Colors().ControlPolygonColor());
        View.EditHandlePoint(H, 0);
    }
}

void TGeoPlane::DrawShapes(IGraphics& View, bool InColour) {
    if (ShowCurveIntersections) {
        // The curve through the points is drawn only while the points themselves are shown.
        if (ShowIntersectionCurve) FCurveIntersections.Draw(View);
        for (int I = 0; I < FCurveIntersections.Count(); ++I) View.EditHandlePoint(*FCurveIntersections.Point(I), 2);
    }
    if (ShowSurfaceIntersections) FSurfaceIntersections.Draw(View);
    DrawEditShapes(View, InColour);
}

void TGeoPlane::Draw(IGraphics& View) {
    // Stale intersections are recomputed before drawing.
    if (IntersectionsStale) RefreshIntersections();
    DrawSimplified(View);
    DrawNormalAndAxes(View);
    // Handles are placed for this view before DrawShapes draws them, so arm lengths follow its
    // scale.
    UpdateOutline(&View);
    DrawShapes(View, true);
}

void TGeoPlane::DrawOutline(IGraphics& View) {
    // Unlike Draw, this neither refreshes intersections nor places handles, and it draws without
    // colour.
    DrawSimplified(View);
    DrawNormalAndAxes(View);
    DrawShapes(View, false);
}

void TGeoPlane::DrawSimplified(IGraphics& View) {
    if (VectorLength(FPlane.Normal()) != 0) FPlane.Draw(View);
}

void TGeoPlane::DrawRendered(IGraphics& View) {
    UpdateOutline(&View);
    // A selected plane shows corner marks around the extents of its outline.
    if (GetSelected() && Outline().Count() > 0) DrawBoxCorners(Outline().Extents(), View);
    // A plane with no normal has nothing to shade.
    if (VectorLength(FPlane.Normal()) == 0) return;
    TColouredPlane Shaded(FPlane, GetColor());
    View.RenderObject(Shaded);
}

// ---- The document file ----

void TGeoPlane::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetKeyword() + "]");
    FPlane.SaveToText(Out);
    // Of the common keys, only name and colour are written.
    WriteCommonKeys(Out, *this, ckName | ckColor);
    const char* const Axes[] = {"X", "Y", "Z"};
    Out.WriteLine(std::string("ShowCurveIntersections=") + BoolText(ShowCurveIntersections));
    // A sort axis out of range is written as X.
    Out.WriteLine(std::string("Sort=") + Axes[SortAxis <= 2 ? SortAxis : 0]);
    Out.WriteLine(std::string("ShowNormal=") + BoolText(ShowNormal));
    Out.WriteLine(std::string("ShowAxes=") + BoolText(ShowAxes));
    Out.WriteLine(std::string("ShowSurfaceIntersections=") + BoolText(ShowSurfaceIntersections));
    Out.WriteLine(std::string("ShowIntersectionCurve=") + BoolText(ShowIntersectionCurve));
    Out.WriteLine("");
}

void TGeoPlane::LoadFromText(TTextReader& In) {
    // A block that does not say so leaves the normal hidden, unlike a new plane.
    ShowNormal = false;
    FPlane.LoadFromText(In);
    TBlockLine Line;
    while (ReadBlockLine(In, Line)) {
        // For SORT, a value containing Y gives 1, otherwise one containing Z gives 2, otherwise 0,
        // so "Z" loads as 2. Any switch value containing TRUE turns it on, and unknown keys are
        // skipped.
        const std::string Value = UpperCase(Line.Value);
        const bool On = Value.find("TRUE") != std::string::npos;
        if (Line.Key == "NAME" || Line.Key == "COLOR")
            ReadCommonKey(*this, Line);
        else if (Line.Key == "SORT")
            SortAxis = Value.find('Y') != std::string::npos ? 1 : Value.find('Z') != std::string::npos ? 2 : 0;
        else if (Line.Key == "SHOWCURVEINTERSECTIONS")
            ShowCurveIntersections = On;
        else if (Line.Key == "SHOWNORMAL")
            ShowNormal = On;
        else if (Line.Key == "SHOWAXES")
            ShowAxes = On;
        else if (Line.Key == "SHOWSURFACEINTERSECTIONS")
            ShowSurfaceIntersections = On;
        else if (Line.Key == "SHOWINTERSECTIONCURVE")
            ShowIntersectionCurve = On;
    }
    // The mode is not stored but recovered from the normal read, so a roll plane saved with normal
    // (0, 0, 1) reloads as pmZ.
    DetectPlaneMode();
    IntersectionsStale = true;
}

// ---- Dragging ----

void TGeoPlane::RestrictEditPlanes(TEditPlaneSet& Allowed) {
    // Axis modes allow a single edit plane, found by offsetting epAlongX by the mode value.
    if (IsAxisMode(Mode)) Allowed = static_cast<TEditPlaneSet>(1u << (static_cast<int>(epAlongX) + static_cast<int>(Mode)));
}

void TGeoPlane::AdjustEditPlane(TEditPlane& Plane, TEditPlaneSet) {
    // The same offset from epAlongX as RestrictEditPlanes.
    if (IsAxisMode(Mode)) Plane.Kind = static_cast<TEditPlaneKind>(static_cast<int>(epAlongX) + static_cast<int>(Mode));
}

void TGeoPlane::SnapPoint(IGraphics& View, TPoint& ScreenPoint, TMVector& Point) {
    TGeoDraggable::SnapPoint(View, ScreenPoint, Point);
    if (!IsAxisMode(Mode)) return;
    // After the base snap, axis-mode points are moved to the drag line through the start location
    // along the normal, and the screen point follows.
    Point = ClosestOnLineToRay({DragOrigin, DragDirection}, View.ScreenToRayPoint(ScreenPoint), Point);
    ScreenPoint = View.WorldToScreenVector(Point);
}

void TGeoPlane::BeginDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    if (!IsAxisMode(Mode)) return;
    // The drag line is recorded only in axis modes, the only ones that use it.
    DragDirection = FPlane.Normal();
    DragOrigin = FHandles.Point(0)->Vector();
}

void TGeoPlane::Drag(TPoint ScreenPoint, const TMVector& Point, IGraphics& View, TShiftState, const TMVector&) {
    const int K = GetGrabbedIndex();
    // Nothing happens without a grabbed handle.
    if (K < 0) return;
    const TMLine Ray = View.ScreenToRayPoint(ScreenPoint);
    TRPoint& Location = *FHandles.Point(0);
    if (IsAxisMode(Mode)) {
        const TMVector P = ClosestOnLineToRay({DragOrigin, DragDirection}, Ray, Point);
        // The offset is set so the plane passes through P, sliding along its fixed normal.
        FPlane.SetOffset(VectorDot(FPlane.Normal(), P));
        Location.SetVector(P);
    } else if (IsTurnMode(Mode) && K == 0) {
        // The location point carries the plane parallel to itself.
        FPlane.SetOffset(VectorDot(FPlane.Normal(), Point));
        Location.SetVector(Point);
    } else if (IsTurnMode(Mode)) {
        // An arm turns the plane about the axis through the location point.
        const TMVector A = PlaneModeAxis(Mode);
        TMVector F = PointOnLineClosestToPoint({Location.Vector(), A}, Point);
        // A point on the axis defines no plane. A foot that coincides with the location is moved
        // one axis step so the three points are distinct; the resulting plane contains the turning
        // axis.
        if (VectorDistance(F, Point) > 1e-4) {
            if (VectorDistance(F, Location.Vector()) < 1e-4) F = VectorAdd(F, A);
            FPlane.SetPlane(PlaneFromPoints(Location.Vector(), F, Point));
        }
        // The arm follows the pointer even when the plane could not be turned.
        FHandles.Point(K)->SetVector(Point);
    } else {
        FHandles.Point(K)->SetVector(Point);
        PlaneFromHandles();
    }
    if (IPlaneFrame* Frame = PlaneFrame()) Frame->RefreshPosition();
    // Curve intersections are recomputed during the drag only while they are shown.
    if (ShowCurveIntersections) CalculateCurveIntersections();
}

// ---- Menus ----

void TGeoPlane::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    // A submenu parent with no action of its own.
    AddMenuItem(CurveIntersectionsCaption, {});
    AddSubMenuItem(CurveThroughCaption, [this](TMenuItem&) { SetShowIntersectionCurve(!ShowIntersectionCurve); });
    AddSubMenuItem("-", {});
    for (std::uint8_t Axis = 0; Axis < 3; ++Axis)
        AddSubMenuItem(SortCaptions[Axis], [this, Axis](TMenuItem&) { SetSortAxis(Axis); });
    AddMenuItem("-", {});
    AddMenuItem(PolylineCaption, [this](TMenuItem&) { PolylineFromIntersections(); });
    AddMenuItem(BSplineCaption, [this](TMenuItem&) { BSplineFromIntersections(); });
    AddMenuItem(CubicCaption, [this](TMenuItem&) { CubicSplineFromIntersections(); });
    AddMenuItem(CubicBSplineCaption, [this](TMenuItem&) { CubicSplineFromIntersections(); });
    AddMenuItem("-", {});
    AddMenuItem(ShowCurveCaption, [this](TMenuItem&) { SetShowCurveIntersections(!ShowCurveIntersections); });
    AddMenuItem(ShowSurfaceCaption, [this](TMenuItem&) { SetShowSurfaceIntersections(!ShowSurfaceIntersections); });
    AddMenuItem(ShowNormalCaption, [this](TMenuItem&) { SetShowNormal(!ShowNormal); });
    AddMenuItem(ShowAxesCaption, [this](TMenuItem&) { SetShowAxes(!ShowAxes); });
    UpdateMenuItems(Root);
}

void TGeoPlane::UpdateMenuItems(TMenuItem& Root) {
    // Stale intersections are refreshed first so the point count below is current.
    if (IntersectionsStale) RefreshIntersections();
    const auto Set = [](TMenuItem* Menu, const char* Caption, bool Enabled, bool Checked) {
        if (Menu == nullptr) return;
        if (TMenuItem* Item = Menu->Find(Caption)) {
            Item->Enabled = Enabled;
            Item->Checked = Checked;
        }
    };
    const int Points = FCurveIntersections.Count();
    Set(&Root, ShowCurveCaption, true, ShowCurveIntersections);
    Set(&Root, ShowSurfaceCaption, true, ShowSurfaceIntersections);
    Set(&Root, ShowNormalCaption, true, ShowNormal);
    Set(&Root, ShowAxesCaption, true, ShowAxes);
    // A polyline needs at least 2 points and the splines at least 4, and only while curve
    // intersections are shown.
    Set(&Root, PolylineCaption, ShowCurveIntersections && Points > 1, false);
    for (const char* Caption : {BSplineCaption, CubicCaption, CubicBSplineCaption})
        Set(&Root, Caption, ShowCurveIntersections && Points > 3, false);
    // Sub may be null; Set then does nothing.
    TMenuItem* Sub = Root.Find(CurveIntersectionsCaption);
    Set(Sub, CurveThroughCaption, ShowCurveIntersections, ShowIntersectionCurve);
    for (std::uint8_t Axis = 0; Axis < 3; ++Axis)
        Set(Sub, SortCaptions[Axis], ShowIntersectionCurve && ShowCurveIntersections, SortAxis == Axis);
}

// ---- Helpers for the slice dialog and the commands ----

std::vector<std::string> NamedPlanes(const TGeometryList& List) {
    // Names of named planes in list order; unnamed planes are skipped.
    std::vector<std::string> Names;
    for (int I = 0; I < List.Count(); ++I) {
        const TGeometry& G = List.Items(I);
        if (dynamic_cast<const TGeoPlane*>(&G) != nullptr && !G.GetName().empty()) Names.push_back(G.GetName());
    }
    return Names;
}

bool FindNamedPlane(const TGeometryList& List, const std::string& Name, TMPlane& Plane) {
    // False when no entity has the name or it is not a plane; Plane is then left untouched.
    const auto* Found = dynamic_cast<const TGeoPlane*>(List.FindByName(Name));
    if (Found == nullptr) return false;
    Plane = Found->Plane().Plane();
    return true;
}

bool IsPlaneCutSurface(TGeometry& Entity) {
    const std::uint8_t Kind = Entity.GetSelectionType();
    // These four selection kinds count as surfaces a plane can cut.
    return Kind == hgSurface || Kind == hgMesh || Kind == hgBSplineSurface || Kind == hgPolygons;
}

TPolyline* ProjectableCurve(TGeometry& Entity) {
    auto* Curve = dynamic_cast<TGeoDraggableCurve*>(&Entity);
    // nullptr for any entity that is not a draggable curve.
    return Curve != nullptr ? Curve->GetPolyline() : nullptr;
}

bool IsProjectableCurve(TGeometry& Entity) {
    auto* Curve = dynamic_cast<TGeoDraggableCurve*>(&Entity);
    // A draggable curve counts only when HasPolyline says so.
    return Curve != nullptr && Curve->HasPolyline();
}

}  // namespace sarnova
