#include "curvenet/GXTCurve.h"
#include "curvenet/GXTSurface.h"
#include "curvenet/XTReferencePoints.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "document/GBSpline.h"
#include "document/GCustomPline.h"
#include "document/GPline.h"
#include "document/GeometryClasses.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/MemberLists.h"
#include "document/MovingSelection.h"
#include "document/UndoStep.h"
#include "document/GeometryQuery.h"
#include "foundation/BSpline.h"
#include "foundation/ViewContract.h"
#include "foundation/TextUtils.h"
#include "foundation/ColorNames.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/PolylineOps.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"

namespace sarnova {

namespace {

const char* const OverrideCaption = "Override Point Tangent Condition";
const char* const KnuckleCaption = "Knuckle Point";
const char* const InterpolateCaption = "Interpolate Point";
const char* const StraightCaption = "Straight Segment";
const char* const BlendCaption = "Blended Segment";
const char* const PolylineCaption = "Polyline Curve";
const char* const CubicCaption = "Cubic Spline Curve";
const char* const RibbonCaption = "Surface Tangent Constraint";
const char* const ChordCaption = "Cubic Spline Knot Vector based on Chord Length";
const char* const BoundaryCaption = "Force Curve to be Surface Boundary";
const char* const UnlinkCaption = "Unlink Point";
const char* const ControlPolygonCaption = "Show Control Polygon";
const char* const CurvatureCaption = "Show Curvature";
const char* const InsertCaption = "Insert into Surface";

// The network surfaces of List, in document order, that can take every one of Curves.
std::vector<TGeoXTSurface*> SurfacesTaking(const TGeometryList& List, const std::vector<TGeoXTCurve*>& Curves) {
    std::vector<TGeoXTSurface*> Result;
    for (int I = 0; I < List.Count(); ++I) {
        auto* S = dynamic_cast<TGeoXTSurface*>(&List.Items(I));
        if (S == nullptr) continue;
        if (std::all_of(Curves.begin(), Curves.end(),
                        [S](TGeoXTCurve* C) { return S->Surface().Curves().CanAdd(&C->Curve()); }))
            Result.push_back(S);
    }
    return Result;
}

constexpr std::array<const char*, 7> RibbonCaptions = {"None", "Knuckle Line", "X", "Y", "Z", "Normal to Curve",
                                                       "Parallel to Curve"};

// 0 enabled, 1 disabled, 2 checked.
void ShowState(TMenuItem* Item, int State) {
    if (Item == nullptr) return;
    Item->Enabled = State != csNotAllowed;
    Item->Checked = State == csPresent;
}

void ShowChecked(TMenuItem* Item, bool Checked) {
    if (Item != nullptr) Item->Checked = Checked;
}

// The curves of the document resting on one of Going and not going themselves.
std::vector<TGeoXTCurve*> DependentsOf(const TGeometryList& List, const std::vector<TGeoXTCurve*>& Going) {
    std::vector<TGeoXTCurve*> Result;
    for (int I = 0; I < List.Count(); ++I) {
        auto* C = dynamic_cast<TGeoXTCurve*>(&List.Items(I));
        if (C == nullptr || std::find(Going.begin(), Going.end(), C) != Going.end()) continue;
        if (std::any_of(Going.begin(), Going.end(), [C](TGeoXTCurve* G) { return G->Curve().HasDependent(&C->Curve()); }))
            Result.push_back(C);
    }
    return Result;
}

}  // namespace

// ---- TXTPointInfo ----

void TXTPointInfo::SetSelected(bool Value) {
    if (XTPoint != nullptr) XTPoint->Selected = Value;
}

void TXTPointInfo::SetXTPoint(TXTPoint* Vertex, IGraphics* View, bool AVisible) {
    XTPoint = Vertex;
    if (Vertex != nullptr)
        SetPoint(Vertex->GetPosition(), Vertex->Selected, AVisible, View);
    else
        SetPoint(ZeroVector, false, false, View);
}

void TXTPointInfo::SetRPoint(const TRPoint& Point, IGraphics* View, bool AVisible) {
    XTPoint = nullptr;
    SetPoint(TMVector{Point.X, Point.Y, Point.Z}, Point.Marked, AVisible, View);
}

// ---- TGeoXTCurve ----

TGeoXTCurve::TGeoXTCurve() : FCurve(std::make_unique<TXTCurve>()) {
    UseDisplayPolyline();
    FCurve->OnChange = [this](TXTNode*) {
        InvalidateCurveRepresentations();
        // Told of a change while an undo or redo step gives entities back (a host restored, renamed or
        // turned round), the curve is rebuilt before the step ends, as the ones the step restores are:
        // left waiting, the next edit would find it out of date, take it for one already recorded in its
        // own step and rebuild it unrecorded, so that undoing that edit could not give it back.
        if (InOrSettlingUndoStep(GetOwnerList())) MarkChanged();
    };
    FCurve->OnLosingInput = [this](TXTNode*) { RecordChange(); };
    FCurve->OnFollowingInput = [this](TXTNode*) { RecordFollowingChange(); };
    FCurve->OnRegenerated = [this](TXTCurve*) { SendMessage(std::make_unique<TGeoXTCurveUpdate>()); };
    FCurve->Manager = this;
    SetName("XTCurve1");
    SetCapabilities(GetCapabilities() | 0x8042);
}

const char* TGeoXTCurve::HintText() const {
    return "Left Click to Select, Shift to Select by region, Ctrl to add to previous selection, Delete to remove points, "
           "'A' to add points, ESC to cancel snapping";
}

TGeoXTCurve::~TGeoXTCurve() {
    FCurve->OnChange = nullptr;
    FCurve->OnLosingInput = nullptr;
    FCurve->OnFollowingInput = nullptr;
    FCurve->OnRegenerated = nullptr;
    FCurve.reset();
}

template <class F>
void TGeoXTCurve::Change(F Body) {
    // A change after which the curve cannot be built (a span of more points than the knots of a
    // B-spline allow) is taken back: the curve could be written, but never read again. The document
    // takes back the step it recorded too, so the refusal leaves its history as it was.
    const auto Run = [&] {
        BeginChange();
        Undraw();
        TXTCurve Before;
        Before.Assign(*FCurve);
        try {
            Body();
            FCurve->Rebuild();
        } catch (const EGeometryError&) {
            FCurve->Assign(Before);
            EndChange();
            throw;
        }
        EndChange();
        InvalidateViews();
    };
    if (TGeometryList* List = GetOwnerList())
        List->RunRefusable(Run);
    else
        Run();
}

template <class F>
void TGeoXTCurve::ChangeWithDependents(F Body) {
    TGeometryList* List = GetOwnerList();
    const std::vector<TGeoXTCurve*> Dependents = List ? DependentsOf(*List, {this}) : std::vector<TGeoXTCurve*>();
    if (Dependents.empty()) {
        Change(Body);
        return;
    }
    // Vertex references on the dependents follow the renumbering: they change with this curve, in
    // one undo step, so that undo gives them their old vertices back.
    List->BeginUpdate(0);
    try {
        for (TGeoXTCurve* D : Dependents) D->BeginChange();
        Change(Body);
        for (TGeoXTCurve* D : Dependents) D->EndChange();
    } catch (...) {
        List->EndUpdate();
        throw;
    }
    List->EndUpdate();
}

// ---- IXTManager ----


namespace {

// Two places the same within what a file's six decimals keep of them and a host's rounding there.
bool SamePlaceInFile(const TMVector& A, const TMVector& B) {
    const double Allowed = 1e-5 * std::max({1.0, std::fabs(A.X), std::fabs(A.Y), std::fabs(A.Z)});
    return std::fabs(A.X - B.X) <= Allowed && std::fabs(A.Y - B.Y) <= Allowed && std::fabs(A.Z - B.Z) <= Allowed;
}

// Whether the point, as read, rests on Node where its reference says: a bead at its address, a vertex
// reference on the vertex of its index.
bool LiesAsRead(TXTReferencePoint& Point, TXTNode* Node) {
    auto* Host = dynamic_cast<TXTCurve*>(Node);
    if (Host == nullptr) return false;
    try {
        if (auto* Vertex = dynamic_cast<TXTPointIndexReference*>(&Point)) {
            const int Index = Vertex->VertexIndex();
            return Index >= 0 && Index < Host->PointCount() &&
                   SamePlaceInFile(Host->PointAt(Index)->GetPosition(), Point.GetPosition());
        }
        TBeadAddress A;
        Point.GetBeadAddress(A);
        if (!IsValidAddress(A)) return false;
        if (!Host->IsUpToDate()) Host->Regenerate();
        // Unresolved, a bead gives its address as held: on Node's spans it lies where Node maps it.
        if (Point.Reference().CurrentTarget() == nullptr) Host->SpanAddressFromEven(A);
        const bool AtFarEnd = A.SegmentIndex == Host->Segments().Count() && A.T == 0.0;
        if (!AtFarEnd && !Host->AddressInRange(A)) return false;
        TMVector At;
        Host->F(A, At);
        return SamePlaceInFile(At, Point.GetPosition());
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

TXTNode* TGeoXTCurve::FindNode(const std::string& Asked) {
    const TGeometryList* List = GetOwnerList();
    if (List == nullptr) return nullptr;
    // A copy: the name asked for may be a reference's own, which a link below renames.
    const std::string Name = Asked;
    // Only a node of the network: an entity of another kind that bears the name is passed over.
    TGeometry* Found = FindByNameOfKind(
        *List, Name, [](const TGeometry& Entity) { return XTNodeOf(const_cast<TGeometry&>(Entity), false) != nullptr; }, true);
    TXTNode* First = Found != nullptr ? XTNodeOf(*Found, true) : nullptr;
    // A file being read gives the name to more than one entity: the first keeps it, the later ones were
    // renamed. A point of this curve that rests, as written, on a later bearer and not on the first was
    // written for that one, and is linked to it here (under its new name, which the next save writes).
    const std::vector<std::string> Later = NamesGivenToLaterBearers(Name);
    if (Later.empty()) return First;
    // A point never rests on its own curve (asking would regenerate this curve from within its own
    // regeneration): the curve itself, found under a name it took from the file, is passed over here.
    const TXTNode* Self = FCurve.get();
    for (int I = 0; I < FCurve->PointCount(); ++I) {
        TXTPoint* Plain = FCurve->PointAt(I);
        auto* Point = Plain != nullptr && Plain->IsReferencePoint() ? static_cast<TXTReferencePoint*>(Plain) : nullptr;
        if (Point == nullptr || Point->Reference().CurrentTarget() != nullptr ||
            UpperCase(Point->Reference().GetName()) != UpperCase(Name) || (First != Self && LiesAsRead(*Point, First)))
            continue;
        for (const std::string& Given : Later) {
            TGeometry* Bearer = FindByNameOutward(*List, Given);
            TXTNode* Node = Bearer != nullptr ? XTNodeOf(*Bearer, true) : nullptr;
            if (Node == nullptr || Node == Self || Node->IsDestroying() || FCurve->HasDependent(Node) || !LiesAsRead(*Point, Node))
                continue;
            Point->Reference().SetTarget(Node);
            if (Point->Reference().CurrentTarget() == Node && GConsole)
                GConsole->WriteLine("Warning: point " + std::to_string(I + 1) + " of " + GetName() + " on Curve " + Name +
                                    " rests on the later " + Name + " of the file, named " + Given + ": it stays on " + Given);
            break;
        }
    }
    return First;
}

std::unique_ptr<TXTNodeList> TGeoXTCurve::Nodes() {
    const TGeometryList* List = GetOwnerList();
    if (List == nullptr) return nullptr;
    auto Result = std::make_unique<TXTNodeList>();
    for (int I = 0; I < List->Count(); ++I)
        if (TXTNode* Node = XTNodeOf(List->Items(I), false)) Result->Add(Node);
    return Result;
}

void TGeoXTCurve::AddInfoMessage(const TInfoMessage& Message) { TGeometry::AddInfoMessage(Message); }

void TGeoXTCurve::ClearInfoMessages(const void*) { TGeometry::ClearInfoMessages(); }

// ---- Commands ----

template <class T>
void TGeoXTCurve::TogglePointConstraint() {
    const int State = SelectionVertexState<T>(*FCurve);
    if (State == csAbsent)
        Change([&] { AddPointConstraint<T>(*FCurve); });
    else if (State == csPresent)
        Change([&] { RemovePointConstraint<T>(*FCurve); });
}

template <class T>
void TGeoXTCurve::ToggleRangeConstraint() {
    const int State = SelectionRangeState<T>(*FCurve);
    if (State == csAbsent)
        Change([&] { AddRangeConstraint<T>(*FCurve); });
    else if (State == csPresent)
        Change([&] { RemoveRangeConstraint(*FCurve); });
}

namespace {

template <class T>
void ToggleCurveConstraint(TXTCurve& Curve, int State) {
    if (State == csAbsent)
        AddCurveConstraint<T>(Curve);
    else if (State == csPresent)
        RemoveCurveConstraint<T>(Curve);
}

}  // namespace

void TGeoXTCurve::TogglePolyline() {
    const int State = TXTPolylineConstraint::CurveState(*FCurve);
    if (State != csNotAllowed) Change([&] { ToggleCurveConstraint<TXTPolylineConstraint>(*FCurve, State); });
}

void TGeoXTCurve::ToggleCubicSpline() {
    const int State = TXTCubicSplineConstraint::CurveState(*FCurve);
    if (State != csNotAllowed) Change([&] { ToggleCurveConstraint<TXTCubicSplineConstraint>(*FCurve, State); });
}

void TGeoXTCurve::SetRibbonKindFromMenu(std::uint8_t Kind) {
    if (Kind == FCurve->GetRibbonKind()) return;
    Change([&] { FCurve->SetRibbonKind(Kind); });
}

void TGeoXTCurve::ToggleOption(std::uint8_t Option) {
    // One bracket, closed: the toggle is one undo step.
    Change([&] { FCurve->SetOptions(FCurve->Options() ^ Option); });
}

bool TGeoXTCurve::CanUnlinkPoint() const {
    if (!Editing()) return false;
    int Selected = -1;
    for (int I = 0; I < FCurve->PointCount(); ++I)
        if (FCurve->PointAt(I)->Selected) {
            if (Selected >= 0) return false;
            Selected = I;
        }
    return Selected >= 0 && dynamic_cast<TXTReferencePoint*>(FCurve->PointAt(Selected)) != nullptr;
}

void TGeoXTCurve::UnlinkPoint() {
    if (!CanUnlinkPoint()) return;
    for (int I = 0; I < FCurve->PointCount(); ++I)
        if (FCurve->PointAt(I)->Selected) {
            Change([&] { FCurve->DetachPoint(I); });
            return;
        }
}

void TGeoXTCurve::ReversePoints() {
    Change([&] { FCurve->ReversePoints(); });
}

void TGeoXTCurve::ToggleControlPolygon() {
    Undraw();
    FShowControlPolygon = !FShowControlPolygon;
    Redraw();
}

void TGeoXTCurve::ClearLocation() {
    TXTConstraints& List = FCurve->Constraints();
    if (List.HasPlaneConstraint())
        Change([&] { RemovePlaneConstraint(*FCurve); });
    else if (List.HasConstraint<TXTOffsetConstraint>())
        Change([&] { RemoveOffsetConstraint(*FCurve); });
}

void TGeoXTCurve::SetPlaneDirection(std::uint8_t Direction) {
    if (TXTPlaneConstraint::PlaneConstraintState(*FCurve) == csNotAllowed) return;
    if (const TXTPlaneConstraint* Plane = FCurve->Constraints().PlaneConstraint(); Plane && Plane->Direction == Direction)
        return;
    Change([&] {
        AddPlaneConstraint(*FCurve);
        if (TXTPlaneConstraint* Plane = FCurve->Constraints().PlaneConstraint()) Plane->SetDirection(Direction);
    });
}

void TGeoXTCurve::SetPlaneParameter(double Value) {
    if (TXTPlaneConstraint* Plane = FCurve->Constraints().PlaneConstraint())
        Change([&] { Plane->SetParameterValue(Value); });
}

TXTOffsetConstraint* TGeoXTCurve::OffsetConstraint() const {
    const TXTConstraints& List = FCurve->Constraints();
    for (int I = 0; I < List.Count(); ++I)
        if (auto* Offset = dynamic_cast<TXTOffsetConstraint*>(List.Items(I))) return Offset;
    return nullptr;
}

void TGeoXTCurve::SetOffsetCurveByName(const std::string& Name) {
    const int State = TXTOffsetConstraint::OffsetConstraintState(*FCurve);
    if (State == csNotAllowed) return;
    if (Name.empty()) {
        if (State == csPresent) Change([&] { RemoveOffsetConstraint(*FCurve); });
        return;
    }
    auto* Target = dynamic_cast<TXTCurve*>(FindNode(Name));
    if (Target == nullptr || Target == FCurve.get()) return;
    if (const TXTOffsetConstraint* Offset = OffsetConstraint(); Offset && Offset->OffsetCurve() == Target) return;
    Change([&] {
        if (State == csAbsent) AddOffsetConstraint(*FCurve);
        if (TXTOffsetConstraint* Offset = OffsetConstraint()) Offset->SetOffsetCurve(Target);
    });
}

namespace {

void SetAxis(TXTPoint& P, int Axis, double Value) {
    if (Axis == 0)
        P.SetX(Value);
    else if (Axis == 1)
        P.SetY(Value);
    else if (Axis == 2)
        P.SetZ(Value);
}

}  // namespace

void TGeoXTCurve::SetVertexCoordinate(int Vertex, int Axis, double Value) {
    if (Vertex < 0 || Vertex >= FCurve->PointCount() || Axis < 0 || Axis > 2) return;
    Change([&] { SetAxis(*FCurve->PointAt(Vertex), Axis, Value); });
}

void TGeoXTCurve::FillCoordinate(int Axis, double Value) {
    if (Axis < 0 || Axis > 2 || FCurve->PointCount() == 0) return;
    Change([&] {
        for (int I = 0; I < FCurve->PointCount(); ++I) SetAxis(*FCurve->PointAt(I), Axis, Value);
    });
}

void TGeoXTCurve::InsertVertexAbove(int Vertex) {
    const int N = FCurve->PointCount();
    if (N < 2 || Vertex < 0 || Vertex >= N) return;
    const auto At = [this](int I) { return FCurve->PointAt(I)->GetPosition(); };
    if (Vertex > 0)
        ChangeWithDependents([&] { FCurve->InsertPointAt(Vertex, VectorMidpoint(At(Vertex - 1), At(Vertex))); });
    else
        ChangeWithDependents([&] { FCurve->InsertPointAt(0, VectorLerp(At(0), At(1), -1)); });
}

void TGeoXTCurve::InsertVertexBelow(int Vertex) {
    const int N = FCurve->PointCount();
    if (N < 2 || Vertex < 0 || Vertex >= N) return;
    const auto At = [this](int I) { return FCurve->PointAt(I)->GetPosition(); };
    if (Vertex == N - 1)
        ChangeWithDependents([&] { FCurve->AddPointAt(VectorLerp(At(N - 1), At(N - 2), -1)); });
    else
        ChangeWithDependents([&] { FCurve->InsertPointAt(Vertex + 1, VectorMidpoint(At(Vertex), At(Vertex + 1))); });
}

void TGeoXTCurve::SelectVertices(int First, int Last) {
    if (!Editing()) return;
    for (int I = 0; I < FCurve->PointCount(); ++I) FCurve->PointAt(I)->Selected = I >= First && I <= Last;
    Redraw();
}

bool TGeoXTCurve::DropPlaneWithoutDirection() {
    const TXTPlaneConstraint* Plane = FCurve->Constraints().PlaneConstraint();
    if (Plane == nullptr || Plane->Direction != pdNone) return false;
    RemovePlaneConstraint(*FCurve);
    return true;
}

std::unique_ptr<TGeometry> TGeoXTCurve::MakeBSplineEntity() {
    if (FCurve->PointCount() < 2) return nullptr;
    auto Entity = std::make_unique<TGeoBSpline>();
    FCurve->ToBSpline(Entity->Spline());
    return Entity;
}

std::unique_ptr<TGeometry> TGeoXTCurve::MakePolylineEntity() {
    if (FCurve->PointCount() < 2) return nullptr;
    FCurve->Regenerate();
    auto Entity = std::make_unique<TGeoPline>();
    Entity->Polyline().Assign(FCurve->Polyline());
    return Entity;
}

namespace {

// In one update bracket, the new entities are added, then the curves go from the end of the list
// backwards. The curves resting on them lose their links inside change brackets of their own, so
// that undo gives the links back.
void ReplaceCurves(TGeometryList& List, const std::vector<TGeoXTCurve*>& Going,
                   std::vector<std::unique_ptr<TGeometry>> New) {
    const std::vector<TGeoXTCurve*> Dependents = DependentsOf(List, Going);
    InListUpdate(List, [&] {
        for (TGeoXTCurve* D : Dependents) D->BeginChange();
        for (auto& N : New) List.Add(std::move(N));
        for (auto It = Going.rbegin(); It != Going.rend(); ++It) List.DeleteGeometry(*It);
        for (TGeoXTCurve* D : Dependents) D->EndChange();
    });
    List.InvalidateViews();
}

// Each of Curves replaced by the entity Make gives; curves that give none stay. A curve a network
// surface is made on would leave that surface's list and reshape it: the conversion is refused in
// words, nothing changed.
void ConvertCurves(TGeometryList& List, const std::vector<TGeoXTCurve*>& Curves,
                   std::unique_ptr<TGeometry> (TGeoXTCurve::*Make)()) {
    // A surface inside a closed group, at any depth, may be made on a curve around the group too.
    std::vector<const TGeometryList*> Lists = MemberListsWithin(List);
    Lists.insert(Lists.begin(), &List);
    for (TGeoXTCurve* C : Curves)
        for (const TGeometryList* Holding : Lists)
            for (int I = 0; I < Holding->Count(); ++I)
                if (const auto* S = dynamic_cast<const TGeoXTSurface*>(&Holding->Items(I));
                    S != nullptr && S->Surface().Curves().Contains(&C->Curve()))
                    throw EError(C->DescribedName() + " cannot be converted: " + S->DescribedName() + " is made on it");
    std::vector<TGeoXTCurve*> Going;
    std::vector<std::unique_ptr<TGeometry>> New;
    for (TGeoXTCurve* C : Curves)
        if (std::unique_ptr<TGeometry> N = (C->*Make)()) {
            New.push_back(std::move(N));
            Going.push_back(C);
        }
    if (!Going.empty()) ReplaceCurves(List, Going, std::move(New));
}

}  // namespace

void TGeoXTCurve::ConvertToBSpline() {
    if (TGeometryList* List = GetOwnerList()) ConvertCurves(*List, {this}, &TGeoXTCurve::MakeBSplineEntity);
}

void TGeoXTCurve::ConvertToPolyline() {
    if (TGeometryList* List = GetOwnerList()) ConvertCurves(*List, {this}, &TGeoXTCurve::MakePolylineEntity);
}

// ---- Overrides ----

std::string TGeoXTCurve::GetName() const { return FCurve->GetName(); }

void TGeoXTCurve::SetName(const std::string& Value) {
    // The name the base stores, so that the object writes what the list finds.
    const std::string Clean = NameToStore(Value);
    // The undo snapshot must hold the old name, which the curve object keeps.
    const bool Recorded = Clean != GetName();
    if (Recorded) RecordChange();
    FCurve->SetName(Clean);
    Rename(Clean, Recorded);
}

std::string TGeoXTCurve::NamedBy() const {
    if (std::string Holder = TGeoDraggableCurve::NamedBy(); !Holder.empty()) return Holder;
    for (int I = 0; I < FCurve->Dependents().Count(); ++I)
        if (const TXTReference* Reference = FCurve->Dependents().Items(I);
            Reference != nullptr && Reference->GetOwner() != nullptr && Reference->GetOwner() != FCurve.get())
            return "the network entity " + Reference->GetOwner()->GetName();
    return {};
}

TDataObject TGeoXTCurve::GetDataObject() { return TDataObject::Of(FCurve.get()); }

std::unique_ptr<TPointInfo> TGeoXTCurve::CreatePointInfo() { return std::make_unique<TXTPointInfo>(this); }

void TGeoXTCurve::GetPointInfo(int Index, TPointInfo& Info, IGraphics* View) {
    auto* X = dynamic_cast<TXTPointInfo*>(&Info);
    if (X == nullptr) {
        TGeoDraggableCurve::GetPointInfo(Index, Info, View);
        return;
    }
    if (Editing()) {
        X->SetXTPoint(Index >= 0 && Index < FCurve->PointCount() ? FCurve->PointAt(Index) : nullptr, View, true);
        return;
    }
    const TPolyline& P = *GetPolyline();
    if (Index >= 0 && Index < P.Count())
        X->SetRPoint(*P.Point(Index), View, true);
    else
        X->SetXTPoint(nullptr, View, false);
}

int TGeoXTCurve::GetPointCount() { return Editing() ? FCurve->PointCount() : GetPolyline()->Count(); }

namespace {

// While the members of a closed group are read, a curve of the group that rests on a curve the group does
// not hold (a file the program does not write: taking it into the group would have been refused) is kept
// as its block, whether a bead or its offset rests there: the name is said, and where it goes unheld.
void RefuseHostsOutsideTheGroupWhileRead(TGeometry& Entity, TXTCurve& Curve) {
    if (EveryBlockRead() || Entity.GetOwnerList() == nullptr) return;
    const TGeometry* Group = GroupOfMemberList(*Entity.GetOwnerList());
    if (Group == nullptr) return;
    // The closed group read so far that holds the name, when another than this curve's (one around it, or
    // one beside it): the name is said to be that group's, as a surface in this place is told.
    const auto HeldApart = [&](const std::string& Name) -> const TGeometry* {
        const std::vector<const TGeometryList*>& Reading = ListsBeingRead();
        if (Reading.empty() || Reading.front()->FindByName(Name) != nullptr) return nullptr;
        for (const TGeometryList* Open : Reading) {
            std::vector<const TGeometryList*> Lists = MemberListsWithin(*Open);
            if (Open != Reading.front()) Lists.insert(Lists.begin(), Open);
            for (const TGeometryList* Members : Lists)
                if (Members != Entity.GetOwnerList() && Members->FindByName(Name) != nullptr) return GroupOfMemberList(*Members);
        }
        return nullptr;
    };
    const auto Unheld = [&](TXTReference& Reference, const std::string& Rests) {
        if (Reference.GetName().empty() || Reference.GetTarget() != nullptr) return;
        if (const TGeometry* Apart = HeldApart(Reference.GetName()))
            throw EError(Rests + " " + Reference.GetName() + ", which only the closed group " + Apart->GetName() + " holds");
        throw EError(Rests + " " + Reference.GetName() + ", which the closed group " + Group->GetName() + " does not hold");
    };
    for (int I = 0; I < Curve.Constraints().Count(); ++I)
        if (auto* Offset = dynamic_cast<TXTOffsetConstraint*>(Curve.Constraints().Items(I)))
            Unheld(Offset->OffsetFromCurve(), "the curve is offset from");
    for (int I = 0; I < Curve.PointCount(); ++I)
        if (TXTPoint* Point = Curve.PointAt(I); Point != nullptr && Point->IsReferencePoint())
            Unheld(static_cast<TXTReferencePoint*>(Point)->Reference(), "a point of the curve rests on");
}

}  // namespace

TMBox TGeoXTCurve::CalculateExtents() {
    RefuseHostsOutsideTheGroupWhileRead(*this, *FCurve);
    FCurve->Regenerate();
    return FCurve->Extents();
}

IXTCurveFrame* TGeoXTCurve::CurveFrame() const { return dynamic_cast<IXTCurveFrame*>(GetFrame()); }

IGeometryFrame* TGeoXTCurve::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(XTCurveFrameName, *this, Owner)) return Frame;
    return TGeoDraggableCurve::CreateFrame(Owner);
}

void TGeoXTCurve::UpdateFrame() {
    if (IXTCurveFrame* Frame = CurveFrame())
        Frame->Refresh();
    else
        TGeoDraggableCurve::UpdateFrame();
}

void TGeoXTCurve::Transform(const TMMatrix& M) {
    // Neighbouring points the matrix would bring closer than a file keeps apart (six decimals) would be
    // one point when read again, and the curve's spans and the surface's faces would fall apart: such a
    // transformation is refused before anything moves (the document takes back what moved before).
    constexpr double Apart = 1e-6;
    for (int I = 1; I < FCurve->PointCount(); ++I) {
        const TMVector A = FCurve->PointAt(I - 1)->GetPosition();
        const TMVector B = FCurve->PointAt(I)->GetPosition();
        if (VectorDistance(A, B) >= Apart &&
            !(VectorDistance(MatrixTransformPoint(M, A), MatrixTransformPoint(M, B)) >= Apart))
            throw EError(Format("The transformation cannot be applied: it would bring points %d and %d of %s "
                                "within 0.000001 of each other",
                                {I - 1, I, GetName()}));
    }
    BeginChange();
    Undraw();
    // A network moved or scaled whole keeps its joints: points resting on curves that move with this
    // one stay on them.
    FCurve->Transform(M, [](TXTCurveRepresentation& Host) {
        const auto* Entity = dynamic_cast<const TGeometry*>(Host.Manager);
        return Entity != nullptr && MovesWithSelection(*Entity);
    });
    EndChange();
    InvalidateViews();
}

void TGeoXTCurve::Assign(const TGeometry& Source) {
    TGeoDraggableCurve::Assign(Source);
    if (const auto* Other = dynamic_cast<const TGeoXTCurve*>(&Source)) {
        FCurve->Assign(*Other->FCurve);
        StoreName(FCurve->GetName());
    }
}

void TGeoXTCurve::TakeUnwrittenState(const TGeometry& Source) {
    if (const auto* Other = dynamic_cast<const TGeoXTCurve*>(&Source)) FCurve->TakeOffsetAttachments(*Other->FCurve);
}

std::unique_ptr<TPolyline> TGeoXTCurve::IntersectPlane(const TMPlane& Plane) {
    return CurvePlaneIntersections(Plane, *GetPolyline());
}

TPolyline* TGeoXTCurve::GetPolyline() {
    FCurve->Regenerate();
    return &FCurve->Polyline();
}

void TGeoXTCurve::AddToCurveAnalysis(TCurveAnalysis& Analysis) { FCurve->AddToCurveAnalysis(Analysis); }

void TGeoXTCurve::SaveToText(TTextWriter& Out) {
    // Points resting on other curves are written where their hosts hold them now. A curve that cannot
    // be regenerated (its host missing or damaged, a cycle, coinciding points) is written as it holds
    // itself: its references are written by name and resolved again when the file is read.
    try {
        FCurve->Regenerate();
    } catch (const std::exception&) {
    }
    Out.WriteLine("[" + GetKeyword() + "]");
    FCurve->SaveToText(Out);
    // A recoloured curve keeps its colour; one in the draw colour writes nothing more.
    WriteCommonKeys(Out, *this, ckColor);
    Out.WriteLine("");
}

void TGeoXTCurve::LoadFromText(TTextReader& In) {
    FCurve->LoadFromText(In);
    StoreName(FCurve->GetName());
    while (!In.Eof()) {
        const std::string Line = In.ReadLine();
        const std::size_t Eq = Line.find('=');
        if (Eq == std::string::npos) break;
        const std::string Key = UpperCase(Trim(Line.substr(0, Eq)));
        if (Key.empty()) break;
        if (Key == "COLOR") SetColor(StringToColor(Trim(Line.substr(Eq + 1))));
    }
}

double TGeoXTCurve::Expression(const std::string& PropertyText) {
    const std::size_t Open = PropertyText.find('(');
    const std::size_t Close = PropertyText.rfind(')');
    const std::string Upper = UpperCase(PropertyText);
    if (Open == std::string::npos || Close == std::string::npos || Close < Open)
        throw EError("TGeoXTCurve.Expression - Correct Function component not found " + PropertyText);
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) throw EError("TGeoXTCurve.Expression - Correct Function component not found " + PropertyText);
    const double Value = List->EvaluateNumber(PropertyText.substr(Open + 1, Close - Open - 1));
    if (FCurve->PointCount() < 2) throw EError("Abscissa out of range (" + PropertyText + ")");
    TBSpline Spline;
    FCurve->ToBSpline(Spline);
    std::unique_ptr<TRPoint> P;
    if (Upper.starts_with("FX"))
        P = Spline.PointAtX(Value);
    else if (Upper.starts_with("FY"))
        P = Spline.PointAtY(Value);
    else if (Upper.starts_with("FZ"))
        P = Spline.PointAtZ(Value);
    else
        throw EError("TGeoXTCurve.Expression - Correct Function component not found " + PropertyText);
    if (!P) throw EError("Abscissa out of range (" + PropertyText + ")");
    // The coordinate follows the argument: FX(Deck.X).Z asks for z.
    const std::string Suffix = Upper.substr(Close + 1);
    if (Suffix.find(".X") != std::string::npos) return P->X;
    if (Suffix.find(".Y") != std::string::npos) return P->Y;
    if (Suffix.find(".Z") != std::string::npos) return P->Z;
    throw EError("TGeoXTCurve.Expression - Correct Coordinate component not found " + PropertyText);
}

void TGeoXTCurve::Query(TGeometryQuery& Query) {
    const bool AsSpline = Query.Asks(qkBSplineCurve);
    if (!AsSpline && !Query.Asks(qkPolyline)) return;
    if (FCurve->PointCount() < 2) return;
    if (Query.CountOnly) {
        Query.CountItem();
    } else if (AsSpline) {
        auto Spline = std::make_unique<TBSpline>();
        FCurve->ToBSpline(*Spline);
        Query.AddInstance(std::move(Spline), GetName());
    } else {
        Query.AddReference(GetPolyline(), GetName());
    }
}

void TGeoXTCurve::HandleMessage(TGeoMessage& Message) {
    TGeoDraggableCurve::HandleMessage(Message);
    if (dynamic_cast<TGeoPostCopyMessage*>(&Message) != nullptr || dynamic_cast<TGeoSurroundingsFound*>(&Message) != nullptr)
        FCurve->ResolveReferences();
    else if (dynamic_cast<TGeoPostPasteMessage*>(&Message) != nullptr)
        FCurve->CheckReferences();
}

// ---- Drawing ----

void TGeoXTCurve::DrawHighlighted(IGraphics& View) {
    View.SetLineWidth(3);
    View.SetLineColor(Colors().DrawColor());
    FCurve->Draw(View);
    View.SetLineWidth(1);
}

void TGeoXTCurve::DrawSimplified(IGraphics& View) { FCurve->Draw(View); }

void TGeoXTCurve::DrawRibbon(IGraphics& View) {
    // Ten pixels long at the first vertex; a target without a camera has no pixels to measure by.
    auto* Camera = dynamic_cast<IOpenGLView*>(&View);
    if (Camera == nullptr || FCurve->PointCount() == 0) return;
    FCurve->DrawRibbon(View, 10 * Camera->GetCamera().WorldPerPixel(FCurve->PointAt(0)->GetPosition()));
}

void TGeoXTCurve::DrawVertices(IGraphics& View, bool Outline) {
    const TGeometryColors& C = Colors();
    for (int I = 0; I < FCurve->PointCount(); ++I) {
        const TXTPoint& P = *FCurve->PointAt(I);
        const TMVector Pos = P.GetPosition();
        if (Editing()) {
            if (!Outline)
                View.SetLineColor(P.Selected ? C.SelectColor() : I == 0 ? C.StartColor() : C.ControlPolygonColor());
            View.EditHandle(0, Pos.X, Pos.Y, Pos.Z);
        } else if (P.State > 0) {
            View.EditHandle(3, Pos.X, Pos.Y, Pos.Z);
        }
    }
}

void TGeoXTCurve::Draw(IGraphics& View) {
    const bool Wide = FCurve->GetRibbonKind() != rkNone;
    if (Wide) View.SetLineWidth(3);
    FCurve->Draw(View);
    TGeoDraggableCurve::Draw(View);
    if (Wide) View.SetLineWidth(1);
    DrawRibbon(View);
    if ((GetState() & (gsDragging | gsKeyMoving)) != 0) {
        View.SetLineColor(Colors().NonEditColor());
        FCurve->DrawDependentCurves(View);
    }
    if (Editing()) {
        View.SetLineColor(Colors().ControlPolygonColor());
        if (FShowControlPolygon)
            FCurve->Segments().DrawControlPoints(View);
        else
            FCurve->DrawSegments(View);
    } else if (FShowControlPolygon) {
        FCurve->DrawSegments(View);
    }
    DrawVertices(View, false);
}

void TGeoXTCurve::DrawOutline(IGraphics& View) {
    const bool Wide = FCurve->GetRibbonKind() != rkNone;
    if (Wide) View.SetLineWidth(3);
    FCurve->Draw(View);
    TGeoDraggableCurve::DrawOutline(View);
    if (Wide) View.SetLineWidth(1);
    DrawRibbon(View);
    if ((GetState() & (gsDragging | gsKeyMoving)) != 0) FCurve->DrawDependentCurves(View);
    if (Editing()) {
        if (FShowControlPolygon)
            FCurve->Segments().DrawControlPoints(View);
        else
            FCurve->DrawSegments(View);
    } else if (FShowControlPolygon) {
        FCurve->DrawSegments(View);
    }
    DrawVertices(View, true);
}

// ---- Menus ----

void TGeoXTCurve::AddMenuItems(TMenuItem& Root) {
    TGeoDraggableCurve::AddMenuItems(Root);
    AddMenuItem(InsertCaption, {});
    AddMenuItem("-", {});
    AddMenuItem(OverrideCaption, [this](TMenuItem&) { TogglePointConstraint<TXTOverrideSurfaceTangentConstraint>(); });
    AddMenuItem(KnuckleCaption, [this](TMenuItem&) { TogglePointConstraint<TXTKnuckleConstraint>(); });
    AddMenuItem(InterpolateCaption, [this](TMenuItem&) { TogglePointConstraint<TXTInterpolateConstraint>(); });
    AddMenuItem(StraightCaption, [this](TMenuItem&) { ToggleRangeConstraint<TXTStraightConstraint>(); });
    AddMenuItem(BlendCaption, [this](TMenuItem&) { ToggleRangeConstraint<TXTBlendConstraint>(); });
    AddMenuItem(PolylineCaption, [this](TMenuItem&) { TogglePolyline(); });
    AddMenuItem(CubicCaption, [this](TMenuItem&) { ToggleCubicSpline(); });
    AddMenuItem("-", {});
    AddMenuItem(RibbonCaption, {});
    for (std::size_t K = 0; K < RibbonCaptions.size(); ++K)
        AddSubMenuItem(RibbonCaptions[K],
                       [this, K](TMenuItem&) { SetRibbonKindFromMenu(static_cast<std::uint8_t>(K)); });
    AddMenuItem(ChordCaption, [this](TMenuItem&) { ToggleOption(coFitChordLength); });
    AddMenuItem(BoundaryCaption, [this](TMenuItem&) { ToggleOption(coSurfaceBoundary); });
    AddMenuItem("-", {});
    AddMenuItem(UnlinkCaption, [this](TMenuItem&) { UnlinkPoint(); });
    AddMenuItem("Reverse Point Order", [this](TMenuItem&) { ReversePoints(); });
    AddMenuItem("-", {});
    AddMenuItem("Convert to BSpline Curve", [this](TMenuItem&) { ConvertToBSpline(); });
    AddMenuItem("Convert to Polyline Curve", [this](TMenuItem&) { ConvertToPolyline(); });
    AddMenuItem("-", {});
    AddMenuItem(ControlPolygonCaption, [this](TMenuItem&) { ToggleControlPolygon(); });
    AddMenuItem(CurvatureCaption, [this](TMenuItem&) { ToggleDrawCurvature(); });
}

void TGeoXTCurve::UpdateMenuItems(TMenuItem& Root) {
    TGeoDraggableCurve::UpdateMenuItems(Root);
    if (TMenuItem* Insert = Root.Find(InsertCaption)) {
        Insert->Clear();
        if (TGeometryList* List = GetOwnerList())
            for (TGeoXTSurface* S : SurfacesTaking(*List, {this})) {
                const std::string Name = GetName();
                Insert->Add(S->GetName(), [S, Name](TMenuItem&) { S->AddCurve(Name); });
            }
        Insert->Enabled = Insert->Count() > 0;
    }
    if (TMenuItem* Item = Root.Find(UnlinkCaption)) Item->Enabled = CanUnlinkPoint();
    ShowState(Root.Find(OverrideCaption), SelectionVertexState<TXTOverrideSurfaceTangentConstraint>(*FCurve));
    ShowState(Root.Find(KnuckleCaption), SelectionVertexState<TXTKnuckleConstraint>(*FCurve));
    ShowState(Root.Find(InterpolateCaption), SelectionVertexState<TXTInterpolateConstraint>(*FCurve));
    ShowState(Root.Find(StraightCaption), SelectionRangeState<TXTStraightConstraint>(*FCurve));
    ShowState(Root.Find(BlendCaption), SelectionRangeState<TXTBlendConstraint>(*FCurve));
    ShowState(Root.Find(PolylineCaption), TXTPolylineConstraint::CurveState(*FCurve));
    ShowState(Root.Find(CubicCaption), TXTCubicSplineConstraint::CurveState(*FCurve));
    if (TMenuItem* Ribbon = Root.Find(RibbonCaption))
        for (int K = 0; K < Ribbon->Count(); ++K) Ribbon->Items(K).Checked = K == FCurve->GetRibbonKind();
    ShowChecked(Root.Find(ChordCaption), (FCurve->Options() & coFitChordLength) != 0);
    ShowChecked(Root.Find(BoundaryCaption), (FCurve->Options() & coSurfaceBoundary) != 0);
    ShowChecked(Root.Find(CurvatureCaption), DrawCurvature());
    ShowChecked(Root.Find(ControlPolygonCaption), FShowControlPolygon);
}

namespace {

// The state all curves share, -1 when they differ.
template <class F>
int SharedState(const std::vector<TGeoXTCurve*>& Curves, F StateOf) {
    int Shared = -2;
    for (TGeoXTCurve* C : Curves) {
        const int S = StateOf(C->Curve());
        if (Shared == -2)
            Shared = S;
        else if (Shared != S)
            return -1;
    }
    return Shared;
}

void SetOptionOnSelected(TGeometryList& List, std::uint8_t Option, bool On) {
    ForEachSelected<TGeoXTCurve>(List, [&](TGeoXTCurve& C) {
        const std::uint8_t Options = On ? (C.Curve().Options() | Option) : (C.Curve().Options() & ~Option);
        if (Options == C.Curve().Options()) return;
        C.BeginChange();
        C.Curve().SetOptions(Options);
        C.EndChange();
    });
    List.InvalidateViews();
}

}  // namespace

void TGeoXTCurve::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    if (!OnlyClassSelected<TGeoXTCurve>(List)) return;
    const std::vector<TGeoXTCurve*> Curves = SelectedOfClass<TGeoXTCurve>(List);
    const auto AllHave = [&](std::uint8_t Option) {
        return std::all_of(Curves.begin(), Curves.end(),
                           [Option](TGeoXTCurve* C) { return (C->Curve().Options() & Option) != 0; });
    };
    const bool AllBoundary = AllHave(coSurfaceBoundary);
    const bool AllChord = AllHave(coFitChordLength);
    const bool AllKnuckle = std::all_of(Curves.begin(), Curves.end(),
                                        [](TGeoXTCurve* C) { return C->Curve().GetRibbonKind() == rkKnuckle; });
    const int PolylineState =
        SharedState(Curves, [](const TXTCurve& C) { return TXTPolylineConstraint::CurveState(C); });
    const int CubicState =
        SharedState(Curves, [](const TXTCurve& C) { return TXTCubicSplineConstraint::CurveState(C); });
    TGeometryList* Doc = &List;

    if (Menu.Count() > 0) Menu.Add("-");
    const std::vector<TGeoXTSurface*> Hosts = SurfacesTaking(List, Curves);
    if (!Hosts.empty()) {
        TMenuItem& Insert = Menu.Add(InsertCaption);
        for (TGeoXTSurface* S : Hosts)
            Insert.Add(S->GetName(), [Doc, S](TMenuItem&) {
                InListUpdate(*Doc, [&] {
                    for (TGeoXTCurve* C : SelectedOfClass<TGeoXTCurve>(*Doc)) S->AddCurve(C->GetName());
                });
            });
        Menu.Add("-");
    }
    Menu.Add("Force Curves to be Surface Boundary",
             [Doc, AllBoundary](TMenuItem&) { SetOptionOnSelected(*Doc, coSurfaceBoundary, !AllBoundary); })
        .Checked = AllBoundary;
    Menu.Add(ChordCaption, [Doc, AllChord](TMenuItem&) { SetOptionOnSelected(*Doc, coFitChordLength, !AllChord); })
        .Checked = AllChord;
    Menu.Add("Knuckle Surface Tangent Constraint",
             [Doc, AllKnuckle](TMenuItem&) {
                 ForEachSelected<TGeoXTCurve>(*Doc, [&](TGeoXTCurve& C) {
                     C.SetRibbonKindFromMenu(AllKnuckle ? rkNone : rkKnuckle);
                 });
             })
        .Checked = AllKnuckle;
    if (PolylineState == csAbsent || PolylineState == csPresent)
        Menu.Add("Polyline Curves",
                 [Doc](TMenuItem&) { ForEachSelected<TGeoXTCurve>(*Doc, [](TGeoXTCurve& C) { C.TogglePolyline(); }); })
            .Checked = PolylineState == csPresent;
    if (CubicState == csAbsent || CubicState == csPresent)
        Menu.Add("Cubic Spline Curves",
                 [Doc](TMenuItem&) {
                     ForEachSelected<TGeoXTCurve>(*Doc, [](TGeoXTCurve& C) { C.ToggleCubicSpline(); });
                 })
            .Checked = CubicState == csPresent;
    Menu.Add("-");
    Menu.Add("Convert XTCurves to BSplines",
             [Doc](TMenuItem&) { ConvertCurves(*Doc, SelectedOfClass<TGeoXTCurve>(*Doc), &TGeoXTCurve::MakeBSplineEntity); });
    Menu.Add("Convert XTCurves to Polylines",
             [Doc](TMenuItem&) { ConvertCurves(*Doc, SelectedOfClass<TGeoXTCurve>(*Doc), &TGeoXTCurve::MakePolylineEntity); });
}

void InstallXTCurveMaker() {
    SetXTCurveMaker([](const TPolyline& Points, TXTCurveShape Shape) -> std::unique_ptr<TGeometry> {
        auto Entity = std::make_unique<TGeoXTCurve>();
        TXTCurve& C = Entity->Curve();
        for (int I = 0; I < Points.Count(); ++I) {
            const TRPoint& P = *Points.Point(I);
            C.AddPointAt(TMVector{P.X, P.Y, P.Z});
        }
        if (Shape == TXTCurveShape::CubicSpline)
            AddCurveConstraint<TXTCubicSplineConstraint>(C);
        else if (Shape == TXTCurveShape::Polyline)
            AddCurveConstraint<TXTPolylineConstraint>(C);
        // Built before it joins a document: a curve that cannot be built is refused with the
        // kernel's message, as it could be written but never read again.
        C.Rebuild();
        return Entity;
    });
}

}  // namespace sarnova

namespace sarnova {

// ---- Dragging vertices ----

namespace {

// The entity holding a curve-network node; nullptr for a node outside any entity.
TGeoXTCurve* EntityOf(TXTNode* Node) { return Node ? dynamic_cast<TGeoXTCurve*>(Node->Manager) : nullptr; }

}  // namespace

void TGeoXTCurve::DeselectAllPoints() {
    for (int I = 0; I < FCurve->PointCount(); ++I) FCurve->PointAt(I)->Selected = false;
}

void TGeoXTCurve::CollectSnapPoints(TGeometrySnapInfo& Request) {
    if (!FSnapQuery && Request.View) {
        FSnapQuery = std::make_unique<TXTSnapQuery>(FCurve.get(), 0, *Request.View);
        FSnapQuery->OnFilter = [this](TXTNode* Node) {
            TGeoXTCurve* Entity = EntityOf(Node);
            return Entity && Entity->GetOwnerList() == GetOwnerList() && Entity->GetDisplayState() == dsNormal;
        };
    }
    if (FSnapQuery) {
        const TSnapOptions Kinds = Request.SnapTypes();
        FSnapQuery->Options = static_cast<std::uint8_t>((Kinds[stPoint] ? soVertices : 0) | (Kinds[stCurve] ? soCurves : 0));
        FSnapQuery->Query(Request.ScreenPoint, Request.Position, FSnapResult);
        // A reference point is moved elsewhere by detaching it first.
        if (dynamic_cast<TXTReferencePoint*>(FSnapResult.Point)) return;
        if (FSnapResult.Kind == skVertex)
            Request.TryPoint(FSnapResult.WorldPosition, stCurveNetPoint, EntityOf(FSnapResult.Curve));
        else if (FSnapResult.Kind == skCurve)
            Request.TryPoint(FSnapResult.WorldPosition, stCurveNetCurve, EntityOf(FSnapResult.Curve));
    }
    TGeoDraggableCurve::CollectSnapPoints(Request);
}

void TGeoXTCurve::CancelSnap() {
    TGeoDraggableCurve::CancelSnap();
    if (FSnapQuery) FSnapQuery->ClearTargets();
    FSnapResult.Kind = skNone;
}

void TGeoXTCurve::UpdateCursor() {
    IOpenGLView* AView = GetView();
    if (AView && (GetState() & gsDragging) && ObjectSnapping() && FSnapQuery && FSnapResult.Kind != skNone) {
        const TCursor Cursor = FSnapQuery->Cursor();
        if (Cursor != AView->GetCursor()) AView->SetCursor(Cursor);
        return;
    }
    TGeoDraggableCurve::UpdateCursor();
}

void TGeoXTCurve::BeginDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    FDragSnapshot.clear();
    for (int I = 0; I < FCurve->PointCount(); ++I) FDragSnapshot.push_back(FCurve->PointAt(I)->GetPosition());
    FSnapResult = TXTSnapTarget();
}

void TGeoXTCurve::Drag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector& Offset) {
    const int N = std::min(FCurve->PointCount(), static_cast<int>(FDragSnapshot.size()));
    for (int I = 0; I < N; ++I)
        if (FCurve->PointAt(I)->Selected) FCurve->PointAt(I)->SetPosition(VectorAdd(FDragSnapshot[I], Offset));
    if (auto* Reference = dynamic_cast<TXTReferencePoint*>(FSnapResult.Point); Reference && FSnapQuery) {
        // Back on its host while it stays; following the mouse while a snap or detach is pending.
        if (FSnapResult.Kind == skNone)
            Reference->SetReleased(false);
        else
            Reference->ReleaseAt(VectorAdd(FSnapQuery->StartPosition(), Offset));
    }
    InvalidateCurveRepresentations();
    if (IXTCurveFrame* Frame = CurveFrame()) Frame->UpdateGridValues();
}

void TGeoXTCurve::EndDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    const bool Chosen = FSnapResult.Curve && GetSnapTarget() == EntityOf(FSnapResult.Curve);
    if (FSnapResult.Kind == skDetach || ((FSnapResult.Kind == skVertex || FSnapResult.Kind == skCurve) && Chosen))
        FCurve->ApplySnap(FSnapResult);
    FSnapResult = TXTSnapTarget();
    FDragSnapshot.clear();
    FSnapQuery.reset();
}

void TGeoXTCurve::AddSnapPoints(TGeometrySnapInfo& Request) {
    // Network curves meet one another, and the curve being drawn, only through the snap query.
    if (dynamic_cast<TGeoXTCurve*>(Request.Asker) || dynamic_cast<TGeoXTCurveCreator*>(Request.Asker)) return;
    const TSnapOptions Kinds = Request.SnapTypes();
    if (Kinds.test(stCurveNetPoint))
        for (int I = 0; I < FCurve->PointCount(); ++I) {
            const TXTPoint* P = FCurve->PointAt(I);
            if (!P->Selected) Request.TryPoint(P->GetPosition(), stPoint, this);
        }
    if (Kinds.test(stCurveNetCurve) && !Editing() && Request.View) {
        const TPolyline* Line = nullptr;
        try {
            Line = GetPolyline();
        } catch (const EError&) {
            return;
        }
        if (Line->Count() == 0) return;
        const std::unique_ptr<TRPoint> Nearest = PolylineNearestScreenPoint(Request.ScreenPoint, *Line, *Request.View);
        Request.TryRPoint(*Nearest, stCurve, this);
    }
}

std::unique_ptr<TPolyline> TGeoXTCurve::VertexPolyline() const {
    auto Vertices = std::make_unique<TPolyline>();
    for (int I = 0; I < FCurve->PointCount(); ++I) Vertices->AddVector(FCurve->PointAt(I)->GetPosition());
    return Vertices;
}

void TGeoXTCurve::DrawInsertPointPreview(TPoint ScreenPoint, TShiftState, IGraphics& View) {
    DrawInsertPointPreviewOver(*VertexPolyline(), ScreenPoint, View, Colors().SelectColor());
    Redraw();
}

void TGeoXTCurve::EraseInsertPointPreview(TPoint ScreenPoint, TShiftState, IGraphics& View) {
    DrawInsertPointPreviewOver(*VertexPolyline(), ScreenPoint, View, Colors().BackColor());
    Redraw();
}

void TGeoXTCurve::InsertPointClick(TPoint ScreenPoint, TShiftState, IGraphics& View) {
    const TPickedPolylinePoint Picked = PickPolylinePoint(*VertexPolyline(), ScreenPoint, View);
    if (Picked.Index < 0) return;
    ChangeWithDependents([&] { FCurve->InsertPointAt(Picked.Index, Picked.Position); });
    UpdateFrame();
}

void TGeoXTCurve::DeleteSelectedPoints() {
    auto FirstSelected = [this] {
        for (int I = 0; I < FCurve->PointCount(); ++I)
            if (FCurve->PointAt(I)->Selected) return I;
        return -1;
    };
    if (FirstSelected() < 0 || FCurve->PointCount() <= 2) return;
    ChangeWithDependents([&] {
        for (int I = FirstSelected(); I >= 0 && FCurve->PointCount() > 2; I = FirstSelected()) FCurve->DeletePoint(I);
    });
}

}  // namespace sarnova
