/*
 * Shared editing of point-based curve entities: marking, inserting, deleting, straightening and
 * dragging control points, each edit bracketed by ChangeAndRedraw or by BeginChange and EndChange.
 * Inserting a point by click uses PickPolylinePoint, which both the preview and the actual
 * insertion follow. The curve is written as its own block followed by the name and colour keys.
 * Conversions build a new entity and swap it in with ReplaceEntityInList. Makers installed from
 * outside through the Set functions supply the curve-network curves, extruded surfaces and point
 * clouds.
 */
#include "document/GCustomPline.h"

#include <cmath>

#include "document/GCreator.h"
#include "document/GPline.h"
#include "document/GeoFace.h"
#include "document/GeometryClasses.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "foundation/BSpline.h"
#include "foundation/BlockCount.h"
#include "foundation/Console.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/PolylineOps.h"
#include "foundation/TextFile.h"
#include "foundation/VkMathsIntersect.h"
#include "platform/Menu.h"
#include "foundation/AxisCoordinate.h"

namespace sarnova {

// ---- Menu items acting on a document ----

void AddDocumentItem(TMenuItem& Menu, const std::string& Caption, TGeometryList& List,
                     void (*Operation)(TGeometryList&), bool Enabled) {
    // The lambda captures only the operation; the document is looked up from the sender at click
    // time, so a sender without a list makes the click do nothing.
    TMenuItem& Item = Menu.Add(NewGMenuItem(Caption, &List, [Operation](TMenuItem& Sender) {
        if (TGeometryList* Document = GeometryListOf(Sender)) Operation(*Document);
    }));
    Item.Enabled = Enabled;
}

void AddCreatorItem(TMenuItem& Menu, const std::string& Caption, int ImageIndex, TGeometryList& List,
                    std::unique_ptr<TGeoDraggableCreator> (*Make)(TGeometryList&)) {
    TMenuItem& Item = Menu.Add(NewGMenuItem(Caption, &List, [Make](TMenuItem& Sender) {
        // A creator runs only for a list that is a TGeometryInterface with a view; any other click
        // does nothing.
        auto* Document = dynamic_cast<TGeometryInterface*>(GeometryListOf(Sender));
        if (Document != nullptr && Document->View != nullptr) RunCreator(Make(*Document), *Document->View);
    }));
    Item.ImageIndex = ImageIndex;
}

// ---- Picking a new point ----

TPickedPolylinePoint PickPolylinePoint(const TPolyline& Curve, TPoint Pixel, IGraphics& View) {
    TPickedPolylinePoint Result;
    const int N = Curve.Count();
    // Each curve point is projected to the screen with Z set to 0, so the insert position is found
    // in pixels, as the user sees the curve.
    TPolyline Screen;
    for (int I = 0; I < N; ++I) {
        const TPoint P = View.WorldToScreenPoint(*Curve.Point(I));
        Screen.AddPoint(P.X, P.Y, 0);
    }
    TRPoint Pick;
    Pick.SetXYZ(Pixel.X, Pixel.Y, 0);
    double F = 0;
    // A negative Index means no insert position was found, and Result goes back without a
    // Position.
    Screen.FindInsertPosition(Pick, Result.Index, F);
    if (Result.Index < 0) return Result;
    // The depth comes from the segment the point goes into, the first one before the start and the
    // last one after the end, exactly as the insertion itself takes it: the preview shows the point
    // that a click inserts.
    const int Segment = std::clamp(Result.Index, 1, N - 1);
    const TMSegment Depth{Curve.Point(Segment - 1)->Vector(), Curve.Point(Segment)->Vector()};
    // The ray through the pixel is matched to the closest point on the 3D segment, so the new
    // point's depth comes from the curve, not from the view.
    Result.Position = PointOnLineClosestToSegment(View.ScreenToRayPoint(Pixel), Depth);
    return Result;
}

// ---- TGeoCustomPLine ----

TGeoCustomPLine::TGeoCustomPLine() {
    // The capabilities are added to the inherited ones rather than replacing them.
    UseDisplayPolyline();
    SetCapabilities(GetCapabilities() | cpInsertPointKey | cpSectioned);
}

const char* TGeoCustomPLine::HintText() const {
    return "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection, Delete to remove "
           "points, 'A' to add points";
}

TGeoCustomPLine::~TGeoCustomPLine() = default;

bool TGeoCustomPLine::CanDeletePoints() { return true; }

void TGeoCustomPLine::SetShowDirection(bool On) {
    if (On == ShowDirection) return;
    // The picture is erased while the old setting is still in force and redrawn after it changes,
    // so the erase removes what was actually drawn.
    Undraw();
    ShowDirection = On;
    Redraw();
}

int TGeoCustomPLine::MarkedPointCount() {
    // Outside editing the count is 0, even when points are marked.
    if (!Editing() || GetCurve() == nullptr) return 0;
    int Marked = 0;
    for (int I = 0; I < GetCurve()->Count(); ++I)
        if (GetCurve()->Point(I)->Marked) ++Marked;
    return Marked;
}

void TGeoCustomPLine::ReversePoints() {
    if (GetCurve() == nullptr) return;
    ChangeAndRedraw([this] { GetCurve()->Reverse(); });
}

void TGeoCustomPLine::ToggleClosed() {
    // A polyline of two points or fewer neither closes nor opens: no change, and no step to undo.
    if (GetCurve() == nullptr || GetCurve()->Count() <= 2) return;
    ChangeAndRedraw([this] { GetCurve()->SetClosed(!GetCurve()->IsClosed()); });
}

// Only the first and last marked points stay fixed; marked points strictly between them are moved
// onto the line through those two. Unmarked points in that range stay where they are: with 1, 2
// and 4 marked, point 2 is projected and point 3 is left alone.
void TGeoCustomPLine::StraightenPoints() {
    if (GetCurve() == nullptr) return;
    const TMarkedRange Range = GetCurve()->MarkedRange();
    if (Range.FirstIndex < 0) return;
    const TMVector First = GetCurve()->Point(Range.FirstIndex)->Vector();
    const TMVector Last = GetCurve()->Point(Range.LastIndex)->Vector();
    // Two coinciding end points give no line to straighten onto.
    if (VectorDistance(First, Last) == 0) return;
    // First, Last and Range are read before the change opens, and the lambda uses them by
    // reference.
    ChangeAndRedraw([&] {
        const TMLine Line = LineThroughPoints(First, Last);
        for (int I = Range.FirstIndex + 1; I < Range.LastIndex; ++I) {
            TRPoint& P = *GetCurve()->Point(I);
            if (P.Marked) P.SetVector(PointOnLineClosestToPoint(Line, P.Vector()));
        }
    });
}

// This entity is freed by the replacement, so only the returned entity is used afterwards.
void TGeoCustomPLine::ConvertToPolyline() {
    if (GetCurve() == nullptr || GetOwnerList() == nullptr) return;
    auto Polyline = std::make_unique<TGeoPline>();
    Polyline->GetCurve()->Assign(*GetCurve()->Digitise());
    ReplaceInList(std::move(Polyline))->Redraw();
}

// The curve's own points are copied as they are, not digitised as ConvertToPolyline does it.
void TGeoCustomPLine::ControlPointsToPolyline() {
    TGeometryList* List = GetOwnerList();
    if (GetCurve() == nullptr || List == nullptr) return;
    auto Polyline = std::make_unique<TGeoPline>();
    Polyline->Polyline().AddCopies(*GetCurve());
    ReplaceInList(std::move(Polyline));
    // List was read before the replacement because this entity no longer exists after it.
    List->InvalidateViews();
}

// Without an installed extrusion maker no surface comes back, and nothing is added.
void TGeoCustomPLine::ExtrudeSurface() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    std::unique_ptr<TGeometry> Surface = CreateExtrudedSurface(*this);
    if (!Surface) return;
    List->Add(std::move(Surface));
    InvalidateViews();
}

// Returns nullptr when Old has no list. Otherwise Old is freed, so callers must not touch it once
// this returns.
TGeometry* ReplaceEntityInList(TGeometry& Old, std::unique_ptr<TGeometry> New) {
    TGeometryList* List = Old.GetOwnerList();
    if (List == nullptr) return nullptr;
    // A surface made on Old would lose it (a ruled surface its curve without a word, a patch would go):
    // the replacement is refused, nothing changed.
    if (const TGeometry* Holder = Old.EntityMadeOnThis())
        throw EError(Old.DescribedName() + " cannot be converted: " + Holder->DescribedName() + " is made on it");
    TGeometry* Added = nullptr;
    // The addition and the deletion share one update bracket, and New is added before Old goes.
    InListUpdate(*List, [&] {
        Added = List->Add(std::move(New));
        List->DeleteGeometry(&Old);  // frees Old
    });
    return Added;
}

TGeometry* TGeoCustomPLine::ReplaceInList(std::unique_ptr<TGeometry> Entity) {
    return ReplaceEntityInList(*this, std::move(Entity));
}

// Each pass deletes the first marked point from the start, until Count falls to Keep or no marked
// point remains. With 4 points, 0 to 2 marked and Keep 2, two points go and the one that was index
// 2 stays marked.
void TGeoCustomPLine::RemoveMarkedPoints(int Keep) {
    while (GetCurve()->Count() > Keep) {
        int Marked = -1;
        for (int I = 0; I < GetCurve()->Count() && Marked < 0; ++I)
            if (GetCurve()->Point(I)->Marked) Marked = I;
        if (Marked < 0) break;
        GetCurve()->Delete(Marked);
    }
}

// Shown, when set, skips indices it rejects. Afterwards the first point is drawn again in the
// start colour unless it is marked. Without InColour every handle takes the view's current line
// colour.
void DrawPointHandlesOf(const TGeometry& Entity, IGraphics& View, const TPolyline& Points, bool InColour,
                        const std::function<bool(int)>& Shown) {
    const TGeometryColors& C = Entity.Colors();
    for (int I = 0; I < Points.Count(); ++I) {
        if (Shown && !Shown(I)) continue;
        const TRPoint& P = *Points.Point(I);
        if (InColour) View.SetLineColor(P.Marked ? C.SelectColor() : C.ControlPolygonColor());
        View.EditHandlePoint(P, 0);
    }
    if (InColour && Points.Count() > 0 && !Points.First()->Marked) {
        View.SetLineColor(C.StartColor());
        View.EditHandlePoint(*Points.First(), 0);
    }
}

void TGeoCustomPLine::DrawPointHandles(IGraphics& View, const TPolyline& Points, bool InColour) {
    DrawPointHandlesOf(*this, View, Points, InColour);
}

void TGeoCustomPLine::SetPointCoordinate(int Index, int Axis, double Value) {
    // An index out of range is ignored, with no change opened.
    if (GetCurve() == nullptr || Index < 0 || Index >= GetCurve()->Count()) return;
    BeginChange();
    Undraw();
    TRPoint& P = *GetCurve()->Point(Index);
    // AxisCoordinate gives a reference to the coordinate chosen by Axis, so the assignment writes
    // into the point.
    AxisCoordinate(P, Axis) = Value;
    EndChange();
    InvalidateViews();
}

// Only a B-spline is touched: its knot type is set to open before the point count changes. Other
// curves pass through unchanged.
void TGeoCustomPLine::PrepareStructureChange() {
    if (auto* BSpline = dynamic_cast<TBSpline*>(GetCurve())) BSpline->KnotType = ktOpen;
}

// Inserts before Index at the midpoint of Index - 1 and Index. At Index 0 it extrapolates P0 + (P0
// - P1): P0 = (0,0,0) and P1 = (1,0,0) give (-1,0,0). Needs two points and CanDeletePoints.
void TGeoCustomPLine::InsertPointAbove(int Index) {
    if (GetCurve() == nullptr || GetCurve()->Count() < 2 || Index < 0 || Index >= GetCurve()->Count() || !CanDeletePoints()) return;
    ChangeAndRedraw([&] {
        PrepareStructureChange();
        const TRPoints& C = *GetCurve();
        if (Index > 0) {
            GetCurve()->InsertVector(Index, VectorMidpoint(C.Point(Index - 1)->Vector(), C.Point(Index)->Vector()));
        } else {
            const TMVector P0 = C.Point(0)->Vector();
            GetCurve()->InsertVector(0, VectorAdd(P0, VectorFromTo(C.Point(1)->Vector(), P0)));
        }
    });
}

// Inserts after Index at the midpoint of Index and Index + 1. At the last point it extrapolates Pn
// + (Pn - Pn-1): (2,0,0) and (3,0,0) give (4,0,0).
void TGeoCustomPLine::InsertPointBelow(int Index) {
    if (GetCurve() == nullptr || GetCurve()->Count() < 2 || Index < 0 || Index >= GetCurve()->Count() || !CanDeletePoints()) return;
    ChangeAndRedraw([&] {
        PrepareStructureChange();
        const TRPoints& C = *GetCurve();
        const int Last = C.Count() - 1;
        if (Index == Last) {
            const TMVector Pn = C.Point(Last)->Vector();
            GetCurve()->AddVector(VectorAdd(Pn, VectorFromTo(C.Point(Last - 1)->Vector(), Pn)));
        } else {
            GetCurve()->InsertVector(Index + 1, VectorMidpoint(C.Point(Index)->Vector(), C.Point(Index + 1)->Vector()));
        }
    });
}

// Marks exactly First..Last inclusive and unmarks every other point; with First > Last nothing
// stays marked. Marking opens no change.
void TGeoCustomPLine::MarkPointRange(int First, int Last) {
    if (GetCurve() == nullptr) return;
    for (int I = 0; I < GetCurve()->Count(); ++I) GetCurve()->Point(I)->Marked = I >= First && I <= Last;
    Redraw();
}

// Every point takes Value on the chosen axis, which flattens the curve onto a plane across that
// axis.
void TGeoCustomPLine::FillCoordinate(int Axis, double Value) {
    if (GetCurve() == nullptr) return;
    BeginChange();
    for (int I = 0; I < GetCurve()->Count(); ++I) {
        TRPoint& P = *GetCurve()->Point(I);
        AxisCoordinate(P, Axis) = Value;
    }
    EndChange();
    InvalidateViews();
}

// Curves other than B-splines are left alone. The knot type is reset to open after the order
// changes.
void TGeoCustomPLine::SetCurveOrder(int Order) {
    auto* BSpline = dynamic_cast<TBSpline*>(GetCurve());
    if (BSpline == nullptr || !CanDeletePoints()) return;
    ChangeAndRedraw([&] {
        BSpline->SetOrder(Order);
        BSpline->KnotType = ktOpen;
    });
}

TDataObject TGeoCustomPLine::GetDataObject() { return TDataObject::Of(GetCurve()); }

// While editing, the control points are counted; otherwise the display polyline's vertices are,
// and GetPoint reads from the same source.
int TGeoCustomPLine::GetPointCount() {
    if (Editing()) return GetCurve() != nullptr ? GetCurve()->Count() : 0;
    const TPolyline* Display = DisplayPolyline();
    return Display != nullptr ? Display->Count() : 0;
}

TRPoint* TGeoCustomPLine::GetPoint(int Index) {
    TPolyline* Points = Editing() ? GetCurve() : DisplayPolyline();
    if (Points == nullptr || Index < 0 || Index >= Points->Count()) return nullptr;
    return Points->Point(Index);
}

void TGeoCustomPLine::AddSnapPoints(TGeometrySnapInfo& Request) {
    if (GetCurve() == nullptr) return;
    const TSnapOptions Kinds = Request.SnapTypes();
    // Point snaps are offered only for unmarked points.
    if (Kinds.test(stPoint))
        for (int I = 0; I < GetCurve()->Count(); ++I) {
            const TRPoint& P = *GetCurve()->Point(I);
            if (!P.Marked) Request.TryRPoint(P, stPoint, this);
        }
    // A curve snap needs a view and no edit in progress: it offers the display polyline's point
    // nearest to the screen point.
    if (Kinds.test(stCurve) && !Editing() && Request.View != nullptr) {
        if (const TPolyline* Display = DisplayPolyline()) {
            const std::unique_ptr<TRPoint> Nearest = PolylineNearestScreenPoint(Request.ScreenPoint, *Display, *Request.View);
            Request.TryRPoint(*Nearest, stCurve, this);
        }
    }
}

std::unique_ptr<TPolyline> TGeoCustomPLine::IntersectPlane(const TMPlane& Plane) {
    if (GetCurve() == nullptr) return nullptr;
    return CurvePlaneIntersections(Plane, *GetCurve());
}

void TGeoCustomPLine::DrawSimplified(IGraphics& View) {
    if (GetCurve() != nullptr) GetCurve()->DrawControlPolygon(View);
}

bool TGeoCustomPLine::HasNothingToShow() {
    if (TGeoDraggableCurve::HasNothingToShow()) return true;
    // A B-spline's points are written with six decimals: closer together than that they differ by
    // roundings only. The three decimals of the other curves would take real curves away (a line a
    // tenth of a millimetre long, imported), so those are kept as they are.
    const auto* Spline = dynamic_cast<const TBSpline*>(GetCurve());
    return Spline != nullptr && Spline->Count() > 0 && BoxIsOnePlaceAsWritten(Spline->Extents(), 6);
}

void TGeoCustomPLine::SaveToText(TTextWriter& Out) {
    // Without a curve nothing at all is written. Otherwise the block is the header, the curve's
    // lines, the name and colour keys, and an empty line.
    if (GetCurve() == nullptr) return;
    Out.WriteLine("[" + GetCurve()->ClassName() + "]");
    GetCurve()->SaveToText(Out);
    WriteCommonKeys(Out, *this, ckName | ckColor);
    Out.WriteLine("");
}

void TGeoCustomPLine::LoadFromText(TTextReader& In) {
    // The points, one a line, follow the curve's own header lines (order, knots).
    if (const int Header = LinesBeforeKey(In, "NUMPOINTS", 16); Header >= 0) CheckListCount(In, {.SkipLines = Header});
    // The line before the current one, kept for the warning below.
    const int BlockLine = In.LineNumber() - 1;
    if (GetCurve() != nullptr) GetCurve()->LoadFromText(In);
    TBlockLine Line;
    // Other keys (Smooth= of other writers) are passed over.
    while (ReadBlockLine(In, Line))
        if (Line.Key == "NAME" || Line.Key == "COLOR") ReadCommonKey(*this, Line);
    // The warning is given only while the entity is not yet in a list.
    if (const auto* Spline = dynamic_cast<const TBSpline*>(GetCurve()); Spline != nullptr && GetOwnerList() == nullptr)
        SayDrawnAsPolygon("B-spline", GetName(), BlockLine, *Spline);
}

// Only errors about the knot limit are reworded; any other EGeometryError is rethrown unchanged.
void NamingTheCurveOnKnotLimit(const TGeometry& Entity, const std::string& Doing, const std::function<void()>& Command) {
    try {
        Command();
    } catch (const EGeometryError& E) {
        std::string Text = E.what();
        if (Text.find("more than the limit of") == std::string::npos) throw;
        // The routine's name before " - " says nothing to the user.
        if (const std::size_t Dash = Text.find(" - "); Dash != std::string::npos && Text.find(' ') == Dash)
            Text.erase(0, Dash + 3);
        throw EGeometryError("Unable to " + Doing + " " + Entity.DescribedName() + ": " + Text);
    }
}

void SayDrawnAsPolygon(const std::string& Kind, const std::string& Name, int BlockLine, const TBSpline& Spline) {
    // Kept whole as it was written; the user is told how such a curve shows (a single point is left to
    // the document's check, as it has nothing to show).
    if (Spline.Count() >= 2 && Spline.Count() < Spline.GetOrder() && GConsole)
        GConsole->WriteLine("Warning: the " + Kind + " " + Name + " of line " + std::to_string(BlockLine) + " has " +
                            std::to_string(Spline.Count()) + " points, fewer than its order " +
                            std::to_string(Spline.GetOrder()) + ": it is drawn as the polygon of its points");
}

// Reads text such as FX(2.5).Y: the point of the curve at X = 2.5, then its Y. The argument lies
// between the first "(" and the last ")", so nested parentheses stay in it.
double TGeoCustomPLine::Expression(const std::string& PropertyText) {
    const std::string& Text = PropertyText;
    const std::string FunctionError = "TGeoCustomPline.Expression - Correct Function component not found " + Text;
    const std::size_t Open = Text.find('(');
    const std::size_t Close = Text.rfind(')');
    if (Open == std::string::npos || Close == std::string::npos || Close < Open) throw EError(FunctionError);
    const std::string Argument = Text.substr(Open + 1, Close - Open - 1);
    // Inside a list the argument is evaluated by the list, so names work there; outside one it
    // must be a plain number.
    const double Value = GetOwnerList() != nullptr ? GetOwnerList()->EvaluateNumber(Argument) : ParseFloat(Argument);
    if (GetCurve() == nullptr) throw EError("Abscissa out of range (" + Text + ")");

    std::unique_ptr<TRPoint> Point;
    if (Text.starts_with("FX"))
        Point = GetCurve()->PointAtX(Value);
    else if (Text.starts_with("FY"))
        Point = GetCurve()->PointAtY(Value);
    else if (Text.starts_with("FZ"))
        Point = GetCurve()->PointAtZ(Value);
    else
        throw EError(FunctionError);
    if (!Point) throw EError("Abscissa out of range (" + Text + ")");

    // The coordinate suffixes are tried in the order X, Y, Z.
    if (Text.find(".X") != std::string::npos) return Point->X;
    if (Text.find(".Y") != std::string::npos) return Point->Y;
    if (Text.find(".Z") != std::string::npos) return Point->Z;
    throw EError("TGeoCustomPline.Expression - Correct Coordinate component not found " + Text);
}

void TGeoCustomPLine::DeleteSelectedPoints() {
    if (GetCurve() == nullptr || !CanDeletePoints()) return;
    BeginChange();
    Undraw();
    PrepareStructureChange();
    // At least two points always remain; marked points beyond that limit stay.
    RemoveMarkedPoints(2);
    EndChange();
    InvalidateViews();
}

IGeometryFrame* TGeoCustomPLine::CreateFrame(void* Owner) {
    // A frame registered under PlineFrameName is preferred, and the base frame is the fallback.
    if (IGeometryFrame* Frame = CreateGeometryFrame(PlineFrameName, *this, Owner)) return Frame;
    return TGeoDraggableCurve::CreateFrame(Owner);
}

IPlineFrame* TGeoCustomPLine::PlineFrame() const { return dynamic_cast<IPlineFrame*>(GetFrame()); }

void TGeoCustomPLine::UpdateFrame() {
    if (IPlineFrame* Frame = PlineFrame())
        Frame->UpdateFromEntity();
    else
        TGeoDraggableCurve::UpdateFrame();
}

void TGeoCustomPLine::BeginDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    // The snapshot holds the points as they were at the start of the drag; every Drag step
    // measures from it.
    if (GetCurve() != nullptr) DragSnapshot() = GetCurve()->Clone();
}

void TGeoCustomPLine::Drag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector& Offset) {
    const TPolyline* Snapshot = DragSnapshot().get();
    if (GetCurve() == nullptr || !Snapshot) return;
    // Offset is the total since BeginDrag, not a step: a point at (1,0,0) dragged by (0.5,0,0) and
    // then (1,0,0) ends at (2,0,0). N guards against a change in count.
    const int N = std::min(GetCurve()->Count(), Snapshot->Count());
    for (int I = 0; I < N; ++I) {
        TRPoint& P = *GetCurve()->Point(I);
        if (P.Marked) P.SetVector(VectorAdd(Snapshot->Point(I)->Vector(), Offset));
    }
    // Only the pictures and the frame's marked rows are refreshed during a drag; no change is
    // opened here.
    InvalidateCurveRepresentations();
    if (IPlineFrame* Frame = PlineFrame()) Frame->UpdateMarkedRows();
}

void TGeoCustomPLine::EndDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    // After this, Drag finds no snapshot and does nothing until the next BeginDrag.
    DragSnapshot().reset();
}

void TGeoCustomPLine::InsertPointClick(TPoint ScreenPoint, TShiftState, IGraphics& View) {
    if (GetCurve() == nullptr) return;
    BeginChange();
    Undraw();
    // The curve itself finds where the screen point goes.
    GetCurve()->InsertScreenPoint(ScreenPoint, View);
    EndChange();
    InvalidateViews();
}

void DrawInsertPointPreviewOver(const TPolyline& Points, TPoint Pixel, IGraphics& View, TColor Colour) {
    const TPickedPolylinePoint Picked = PickPolylinePoint(Points, Pixel, View);
    const int K = Picked.Index;
    if (K < 0) return;
    const int N = Points.Count();
    View.SetLineColor(Colour);
    // K == 0 draws only the line to point 0, K == N only the line to the last point; in between
    // both neighbours are joined.
    if (K > 0 && K <= N) View.LineVectors(Picked.Position, Points.Point(K - 1)->Vector());
    if (K >= 0 && K <= N - 1) View.LineVectors(Picked.Position, Points.Point(K)->Vector());
    View.EditHandle(0, Picked.Position.X, Picked.Position.Y, Picked.Position.Z);
}

void TGeoCustomPLine::DrawInsertPreview(TPoint ScreenPoint, IGraphics& View, TColor Colour) {
    if (GetCurve() != nullptr) DrawInsertPointPreviewOver(*GetCurve(), ScreenPoint, View, Colour);
}

void TGeoCustomPLine::DrawInsertPointPreview(TPoint ScreenPoint, TShiftState, IGraphics& View) {
    // Erasing draws the same preview in the background colour, so it must get the same pixel that
    // was drawn.
    DrawInsertPreview(ScreenPoint, View, Colors().SelectColor());
    Redraw();
}

void TGeoCustomPLine::EraseInsertPointPreview(TPoint ScreenPoint, TShiftState, IGraphics& View) {
    DrawInsertPreview(ScreenPoint, View, Colors().BackColor());
}

// ---- Conversions into curve-network curves ----

namespace {

// Empty until SetXTCurveMaker installs a maker; until then CreateXTCurve returns nullptr.
TXTCurveMaker& XTCurveMaker() {
    static TXTCurveMaker Installed;
    return Installed;
}

}  // namespace

void SetXTCurveMaker(TXTCurveMaker Maker) { XTCurveMaker() = std::move(Maker); }

// Needs both a maker and a class registry whose TXTCurve class reports the keyword TXTCURVE, case
// ignored.
bool CanCreateXTCurve() {
    if (!XTCurveMaker() || !GGeometryClasses) return false;
    return UpperCase(GGeometryClasses->FindClass("TXTCurve").GetKeyword()) == "TXTCURVE";
}

std::unique_ptr<TGeometry> CreateXTCurve(const TPolyline& Points, TXTCurveShape Shape) {
    return CanCreateXTCurve() ? XTCurveMaker()(Points, Shape) : nullptr;
}

// ---- Conversions into entity kinds of the higher floors ----

namespace {

TTarvoCurveMaker& TarvoCurveMaker() {
    static TTarvoCurveMaker Installed;
    return Installed;
}

TExtrudedSurfaceMaker& ExtrudedSurfaceMaker() {
    static TExtrudedSurfaceMaker Installed;
    return Installed;
}

TPointCloudMaker& PointCloudMaker() {
    static TPointCloudMaker Installed;
    return Installed;
}

}  // namespace

void SetTarvoCurveMaker(TTarvoCurveMaker Maker) { TarvoCurveMaker() = std::move(Maker); }

// True once a maker is installed; without one CreateTarvoCurve returns nullptr.
bool CanCreateTarvoCurve() { return static_cast<bool>(TarvoCurveMaker()); }

std::unique_ptr<TGeometry> CreateTarvoCurve(const TBSpline& Spline) {
    return TarvoCurveMaker() ? TarvoCurveMaker()(Spline) : nullptr;
}

void SetExtrudedSurfaceMaker(TExtrudedSurfaceMaker Maker) { ExtrudedSurfaceMaker() = std::move(Maker); }

// Without an installed maker no surface comes back, and ExtrudeSurface adds nothing.
std::unique_ptr<TGeometry> CreateExtrudedSurface(TGeoCustomPLine& Curve) {
    return ExtrudedSurfaceMaker() ? ExtrudedSurfaceMaker()(Curve) : nullptr;
}

void SetPointCloudMaker(TPointCloudMaker Maker) { PointCloudMaker() = std::move(Maker); }

// Without an installed maker the result is nullptr.
std::unique_ptr<TGeometry> CreatePointCloud(const std::vector<const TPolyline*>& Polylines) {
    return PointCloudMaker() ? PointCloudMaker()(Polylines) : nullptr;
}

}  // namespace sarnova
