/*
 * Keeps a curve's points alongside a snapshot of plain copies, which later tells whether a point
 * has moved by more than a share of the snapshot's size. Inserting or removing a point keeps the
 * snapshot aligned by index, sends a message about the point and calls Changed. Queries over the
 * digitised polyline regenerate first when stale, then find plane crossings, nearest places and
 * places on axis planes, turning a polyline point's Tag and W into a bead address. Drawing walks
 * the dependents to draw the curves resting on this one, each of them once.
 */
#include "curvenet/XTCurveRepresentation.h"

#include <algorithm>
#include <cmath>

#include "foundation/Errors.h"
#include "foundation/PolylineOps.h"

namespace sarnova {

namespace {

// Side tolerance of the plane crossings, and the least slope of a segment against the plane.
constexpr double PlaneTolerance = 1e-9;

// A point has moved when it left its snapshot place by more than this share of the curve's size:
// 1e-4 on a station 4 m high.
constexpr double MovedShare = 2.5e-5;

// A new point given Point's state through Assign, so the snapshot holds objects of its own rather
// than the list's points.
std::unique_ptr<TXTPoint> PlainCopy(const TXTPoint& Point) {
    auto P = std::make_unique<TXTPoint>();
    P->Assign(Point);
    return P;
}

}  // namespace

TXTCurveRepresentation::TXTCurveRepresentation() : FSnapshot(nullptr), FPoints(this) {}

TXTCurveRepresentation::~TXTCurveRepresentation() { NotifyDestroying(); }

// ---- Point editing ----

void TXTCurveRepresentation::PointInserted(int Index, TXTPoint* Point) {
    // The cached size belongs to the old snapshot. The index is clamped into 0..Count, so an index
    // past the snapshot's end appends: with 3 snapshot points, index 5 inserts at 3.
    FSnapshotSize = -1;
    FSnapshot.Insert(std::clamp(Index, 0, FSnapshot.Count()), PlainCopy(*Point));
    TXTInsertPointMessage Message(Point);
    SendMessage(Message);
    Changed();
}

void TXTCurveRepresentation::PointRemoved(int Index, TXTPoint* Point) {
    FSnapshotSize = -1;
    // An index outside the snapshot leaves it as it is; the counts then differ, and HasPointMoved
    // reports no move until TakeSnapshot.
    if (Index >= 0 && Index < FSnapshot.Count()) FSnapshot.Delete(Index);
    TXTRemovePointMessage Message(Point);
    SendMessage(Message);
    Changed();
}

void TXTCurveRepresentation::ClearPoints() {
    FPoints.Clear();
    FSnapshot.Clear();
    FSnapshotSize = -1;
}

void TXTCurveRepresentation::DetachPoint(int Index) {
    TXTPoint* Old = FPoints.Items(Index);
    auto Plain = std::make_unique<TXTPoint>();
    Plain->SetPosition(Old->GetPosition());  // not yet in the list: nothing is told
    FPoints.Replace(Old, std::move(Plain));
}

// Without spans, no point has an address here.
void TXTCurveRepresentation::AddressOfPoint(int, TBeadAddress& Address) { Address = InvalidBeadAddress; }

void TXTCurveRepresentation::RibbonAt(const TBeadAddress&, TXTRibbonTangent& Ribbon) {
    Ribbon.Kind = rkNone;
    Ribbon.Plane = NullPlane;
}

// Appends, then reports the last index so the snapshot and the message follow the list.
TXTPoint* TXTCurveRepresentation::AddPoint(std::unique_ptr<TXTPoint> Point) {
    TXTPoint* P = FPoints.Add(std::move(Point));
    PointInserted(FPoints.Count() - 1, P);
    return P;
}

TXTPoint* TXTCurveRepresentation::AddPointAt(const TMVector& Position) {
    auto P = std::make_unique<TXTPoint>();
    P->SetPosition(Position);
    return AddPoint(std::move(P));
}

TXTPoint* TXTCurveRepresentation::AddPointXYZ(double X, double Y, double Z) { return AddPointAt({X, Y, Z}); }

TXTPoint* TXTCurveRepresentation::InsertPoint(int Index, std::unique_ptr<TXTPoint> Point) {
    TXTPoint* P = FPoints.Insert(Index, std::move(Point));
    PointInserted(Index, P);
    return P;
}

TXTPoint* TXTCurveRepresentation::InsertPointAt(int Index, const TMVector& Position) {
    auto P = std::make_unique<TXTPoint>();
    P->SetPosition(Position);
    return InsertPoint(Index, std::move(P));
}

// PointRemoved runs before Delete, so the message still carries a point that exists.
void TXTCurveRepresentation::DeletePoint(int Index) {
    PointRemoved(Index, FPoints.Items(Index));
    FPoints.Delete(Index);
}

void TXTCurveRepresentation::Assign(const TXTCurveRepresentation& Other) {
    // Assigning a curve to itself is ignored; the copied snapshot's size is worked out again when
    // next needed.
    if (&Other == this) return;
    SetName(Other.GetName());
    FPolyline.Assign(Other.FPolyline);
    FPoints.Assign(Other.FPoints);
    FSnapshot.Assign(Other.FSnapshot);
    FSnapshotSize = -1;
}

// ---- Queries ----

bool TXTCurveRepresentation::IsBreakPoint(int Index) const {
    // Out of range is never a break. States above psInterpolated always break; an interpolated
    // point breaks only when it is inner and a neighbour is free. With 5 points, an interpolated
    // point 2 whose point 1 is free breaks, but an interpolated point 0 does not.
    const int N = PointCount();
    if (Index < 0 || Index >= N) return false;
    const std::uint8_t State = PointAt(Index)->State;
    if (State > psInterpolated) return true;
    if (State != psInterpolated || Index < 1 || Index > N - 2) return false;
    return PointAt(Index - 1)->State == psFree || PointAt(Index + 1)->State == psFree;
}

TXTSelectionRange TXTCurveRepresentation::SelectionRange() const {
    TXTSelectionRange R;
    int Selected = 0;
    for (int I = 0; I < PointCount(); ++I) {
        if (!PointAt(I)->Selected) continue;
        if (R.First < 0) R.First = I;
        R.Last = I;
        ++Selected;
    }
    // Kind 1 when First equals Last. Otherwise Kind 2 when the selected points run unbroken, else
    // 3: selecting 2, 3 and 5 counts 3 against a run of 4, giving 3.
    if (R.First == R.Last)
        R.Kind = 1;
    else
        R.Kind = Selected == R.Last - R.First + 1 ? 2 : 3;
    return R;
}

bool TXTCurveRepresentation::HasPointMoved(int Index) const {
    // When the snapshot and the list hold different numbers of points, no point counts as moved.
    if (FSnapshot.Count() != FPoints.Count()) return false;
    // Moved by more than a share of the curve's size: the same curve drawn smaller or larger
    // follows the same moves (a fixed 1e-4 left a small hull's stations standing where their
    // feet had slid along a stem, and so gave it another surface). The size is kept with the
    // snapshot: a rebuild asks after every point.
    if (FSnapshotSize < 0) {
        // The size is the diagonal of the box around the snapshot's points, kept until the
        // snapshot changes.
        TMBox Box;
        InitEmptyBox(Box);
        for (int I = 0; I < FSnapshot.Count(); ++I) ExtendBoxByVector(FSnapshot.Items(I)->GetPosition(), Box);
        FSnapshotSize = VectorDistance(Box.Min, Box.Max);
    }
    return !VectorsEqualWithin(FPoints.Items(Index)->GetPosition(), FSnapshot.Items(Index)->GetPosition(),
                               MovedShare * FSnapshotSize);
}

void TXTCurveRepresentation::TakeSnapshot() {
    // Every point copied plainly; the size is worked out again on the next HasPointMoved.
    FSnapshotSize = -1;
    FSnapshot.Clear();
    for (int I = 0; I < PointCount(); ++I) FSnapshot.Add(PlainCopy(*PointAt(I)));
}

// ---- The digitised curve ----

void TXTCurveRepresentation::EnsureUpToDate() {
    if (!IsUpToDate()) Regenerate();
}

std::unique_ptr<TRPoint> TXTCurveRepresentation::IntersectionOfLineAndPlane(const TRPoint& A, const TRPoint& B,
                                                                            const TMPlane& Plane) {
    // P lies on the line through A along D, with S chosen so that P·Normal equals Plane.Distance.
    // W follows the same S, and the point keeps A's Tag, which the callers read as its span. A
    // direction nearly parallel to the plane throws.
    const TMVector D = VectorFromTo(B.Vector(), A.Vector());
    const double DN = VectorDot(D, Plane.Normal);
    if (std::abs(DN) < PlaneTolerance)
        throw EGeometryError(
            "TXTCurveRepresentation.IntersectionOfLineAndPlane: Intersection attempted with a line parallel to plane");
    const double S = (Plane.Distance - VectorDot(A.Vector(), Plane.Normal)) / DN;
    auto P = std::make_unique<TRPoint>(VectorAdd(A.Vector(), VectorScale(D, S)));
    P->W = A.W + S * (A.W - B.W);
    P->Tag = A.Tag;
    return P;
}

std::unique_ptr<TPolyline> TXTCurveRepresentation::PlaneIntersections(const TMPlane& Plane) {
    EnsureUpToDate();
    // Stays null when no segment changes side, which the callers test before reading it.
    std::unique_ptr<TPolyline> Result;
    const TPolyline& L = FPolyline;
    for (int I = 0; I + 1 < L.Count(); ++I) {
        const TRPoint& A = *L.Point(I);
        const TRPoint& B = *L.Point(I + 1);
        const int SideA = PlaneSide(Plane, A.Vector(), PlaneTolerance);
        const int SideB = PlaneSide(Plane, B.Vector(), PlaneTolerance);
        if (SideA == SideB) continue;
        if (!Result) Result = std::make_unique<TPolyline>();
        // A segment that leaves the plane more steeply than the tolerance is cut; a shallower one
        // has an end on the plane (its sides differ), and that end is the crossing.
        if (std::abs(VectorDot(VectorFromTo(B.Vector(), A.Vector()), Plane.Normal)) >= PlaneTolerance)
            Result->AddRPoint(IntersectionOfLineAndPlane(A, B, Plane));
        else
            Result->AddPointCopy(SideA == 0 ? &A : &B);
    }
    return Result;
}

void TXTCurveRepresentation::NearestPlaneIntersection(const TMPlane& Plane, const TMVector& Near,
                                                      TBeadAddress& Address) {
    // Stays invalid when nothing crosses. The nearest crossing to Near wins, and on equal
    // distances the first one found is kept.
    Address = InvalidBeadAddress;
    std::unique_ptr<TPolyline> Crossings = PlaneIntersections(Plane);
    if (!Crossings) return;
    double Best = HugeValue;
    const TRPoint* Nearest = nullptr;
    for (int I = 0; I < Crossings->Count(); ++I) {
        const TRPoint* P = Crossings->Point(I);
        const double D = VectorDistance(P->Vector(), Near);
        if (D < Best) {
            Best = D;
            Nearest = P;
        }
    }
    if (!Nearest) return;
    // Tag and W become the span and parameter; NormaliseAddress may move an address at the end of
    // a span to the start of the next.
    Address = MakeBeadAddress(Nearest->Tag, Nearest->W);
    NormaliseAddress(Address);
}

void TXTCurveRepresentation::NearestAddress(const TMVector& P, TBeadAddress& Address) {
    EnsureUpToDate();
    Address = InvalidBeadAddress;
    // An empty polyline leaves the address invalid.
    if (FPolyline.Count() == 0) return;
    std::unique_ptr<TRPoint> Nearest = PolylineNearestPoint(P, FPolyline);
    Address = MakeBeadAddress(Nearest->Tag, Nearest->W);
    NormaliseAddress(Address);
}

void TXTCurveRepresentation::AddressOnAxisPlane(const TMVector& P, int Axis, TBeadAddress& Address) {
    Address = InvalidBeadAddress;
    // The plane through P across the chosen axis: for axis 0, the plane of P's X. An axis outside
    // 0..2, or a plane the curve never crosses, falls back to the nearest address.
    if (Axis >= 0 && Axis <= 2) {
        TMPlane Plane = Axis == 0 ? YZPlane : Axis == 1 ? XZPlane : XYPlane;
        Plane.Distance = VectorDot(Plane.Normal, P);
        NearestPlaneIntersection(Plane, P, Address);
    }
    if (!IsValidAddress(Address)) NearestAddress(P, Address);
}

// ---- Drawing ----

void TXTCurveRepresentation::DrawDependentCurves(IGraphics& G) {
    // Seeding the set with this curve stops a dependent that rests back on it from drawing it
    // again, and ends any cycle.
    std::unordered_set<const TXTNode*> Drawn{this};
    DrawDependentCurves(G, Drawn);
}

void TXTCurveRepresentation::DrawWithDependents(IGraphics& G) {
    Draw(G);
    DrawDependentCurves(G);
}

void TXTCurveRepresentation::DrawDependentCurves(IGraphics& G, std::unordered_set<const TXTNode*>& Drawn) {
    for (int I = 0; I < Dependents().Count(); ++I) {
        TXTReference* R = Dependents().Items(I);
        // References that are null or whose owner is not a curve are skipped; insert's second
        // value is false for a curve already drawn.
        auto* Curve = R ? dynamic_cast<TXTCurveRepresentation*>(R->GetOwner()) : nullptr;
        if (!Curve || !Drawn.insert(Curve).second) continue;
        Curve->Draw(G);
        Curve->DrawDependentCurves(G, Drawn);
    }
}

}  // namespace sarnova
