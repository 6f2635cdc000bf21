/*
 * Constraints of a curve-network curve and the free functions that add and remove them for a
 * curve's selection. The list marks the curve's spans dirty whenever a constraint joins or leaves,
 * sorts itself by priority before applying its members to positions or tangents, and makes
 * constraints by class name when text is read or a constraint is cloned. In text the list is a
 * count line, then for each constraint its class-name line followed by whatever that constraint
 * reads itself. SurfaceTangentPlane turns the curve's ribbon kind into the plane in which the
 * ribbon's cross tangent lies at a bead.
 */
#include "curvenet/XTConstraints.h"

#include <algorithm>

#include "curvenet/XTCurve.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"

namespace sarnova {

// ---- TXTConstraint ----

TXTCurve* TXTConstraint::Curve() const { return dynamic_cast<TXTCurve*>(GetCurve()); }

// The class-name line is what CreateConstraint matches when the list is read back.
void TXTConstraint::SaveToText(TTextWriter& F) const { F.WriteLine(ClassName()); }

// ---- TXTConstraints ----

void TXTConstraints::Added(int Index, TXTCurveElement* Element) {
    TXTCurveElements::Added(Index, Element);
    // A changed constraint set makes the curve rebuild its spans; when the list has no network
    // curve, nothing is marked.
    if (auto* C = dynamic_cast<TXTCurve*>(GetCurve())) C->MarkDirty(dlSpans);
}

void TXTConstraints::Removed(int Index, TXTCurveElement* Element) {
    if (auto* C = dynamic_cast<TXTCurve*>(GetCurve())) C->MarkDirty(dlSpans);
}

void TXTConstraints::SortByPriority() {
    // Lower Priority values sort first.
    SortEntries([](const TXTCurveElement* A, const TXTCurveElement* B) {
        return static_cast<const TXTConstraint*>(A)->Priority() < static_cast<const TXTConstraint*>(B)->Priority();
    });
}

void TXTConstraints::ApplyToPositions() {
    // Sorting on every call means constraints apply in priority order, each acting on what the
    // earlier ones left.
    SortByPriority();
    for (int I = 0; I < Count(); ++I) Items(I)->ApplyToPositions();
}

void TXTConstraints::ApplyToTangents() {
    SortByPriority();
    for (int I = 0; I < Count(); ++I) Items(I)->ApplyToTangents();
}

TXTPlaneConstraint* TXTConstraints::PlaneConstraint() const {
    for (int I = 0; I < Count(); ++I)
        if (auto* P = dynamic_cast<TXTPlaneConstraint*>(Items(I))) return P;
    return nullptr;
}

// Trimmed and uppercased, so " TXTPlaneConstraint " and "txtplaneconstraint" both match; an
// unknown name throws EError.
std::unique_ptr<TXTConstraint> TXTConstraints::CreateConstraint(const std::string& Line) const {
    const std::string Name = UpperCase(Trim(Line));
    if (Name == "TXTKNUCKLECONSTRAINT") return std::make_unique<TXTKnuckleConstraint>();
    if (Name == "TXTPLANECONSTRAINT") return std::make_unique<TXTPlaneConstraint>();
    if (Name == "TXTBLENDCONSTRAINT") return std::make_unique<TXTBlendConstraint>();
    if (Name == "TXTCUBICSPLINECONSTRAINT") return std::make_unique<TXTCubicSplineConstraint>();
    if (Name == "TXTSTRAIGHTCONSTRAINT") return std::make_unique<TXTStraightConstraint>();
    if (Name == "TXTPOLYLINECONSTRAINT") return std::make_unique<TXTPolylineConstraint>();
    if (Name == "TXTINTERPOLATECONSTRAINT") return std::make_unique<TXTInterpolateConstraint>();
    if (Name == "TXTOVERRIDESURFACETANGENTCONSTRAINT") return std::make_unique<TXTOverrideSurfaceTangentConstraint>();
    // The offset constraint is the only one built with the list's curve, which is nullptr when the
    // list has no network curve.
    if (Name == "TXTOFFSETCONSTRAINT") return std::make_unique<TXTOffsetConstraint>(dynamic_cast<TXTCurve*>(GetCurve()));
    throw EError("Constraint " + Name + " not found");
}

std::unique_ptr<TXTConstraint> TXTConstraints::CloneConstraint(const TXTConstraint& Constraint) const {
    // A clone is made by class name and then given the source's data through Assign.
    std::unique_ptr<TXTConstraint> C = CreateConstraint(Constraint.ClassName());
    C->Assign(Constraint);
    return C;
}

void TXTConstraints::Assign(const TXTConstraints& Other) {
    // Without this guard, Clear would empty Other before it is copied.
    if (&Other == this) return;
    Clear();
    for (int I = 0; I < Other.Count(); ++I) Add(CloneConstraint(*Other.Items(I)));
}

void TXTConstraints::LoadFromText(TTextReader& F) {
    const std::string Head = F.ReadLine();
    // For a head such as "NumConstraints=3", the text after "=" (at most 255 characters) gives the
    // count; a negative count is reported with its line number.
    const int N = StrToInt(TextAfterKeyword("=", Head).substr(0, 255));
    if (N < 0)
        throw EGeometryError(Trim(Head) + " on line " + std::to_string(F.LastLineNumber()) + " is a negative count");
    for (int I = 0; I < N; ++I) {
        std::unique_ptr<TXTConstraint> C = CreateConstraint(F.ReadLine());
        C->LoadFromText(F);
        // Read constraints are appended to whatever the list already holds.
        Add(std::move(C));
    }
}

void TXTConstraints::SaveToText(TTextWriter& F) const {
    // The same layout that LoadFromText reads.
    F.WriteLine("NumConstraints=" + IntToStr(Count()));
    for (int I = 0; I < Count(); ++I) Items(I)->SaveToText(F);
}

void TXTConstraints::SurfaceTangentPlane(const TBeadAddress& Address, TXTRibbonTangent& Result) const {
    TXTCurveRepresentation* C = GetCurve();
    Result.Kind = C ? C->GetRibbonKind() : rkNone;
    Result.Plane = NullPlane;
    // Without a ribbon, or with a knuckle, the plane stays NullPlane and Frame and Reference are
    // not set.
    if (Result.Kind == rkNone || Result.Kind == rkKnuckle) return;
    C->Frenet(Address, Result.Frame);
    const TMVector& P = Result.Frame.Point;
    const TMVector& T = Result.Frame.Tangent;
    // VectorCross(A, B) is B x A: the plane normals below are A x T, right-handed.
    auto SetPlane = [&](const TMVector& Normal) {
        Result.Plane.Normal = Normal;
        // The plane passes through the bead's point, so its distance is the normal dotted with P.
        Result.Plane.Distance = VectorDot(Normal, P);
    };
    const TXTPlaneConstraint* Plane = PlaneConstraint();
    switch (Result.Kind) {
        case rkX:
        case rkY:
        case rkZ: {
            const TMVector A = Result.Kind == rkX ? TMVector{1, 0, 0} : Result.Kind == rkY ? TMVector{0, 1, 0}
                                                                                            : TMVector{0, 0, 1};
            Result.Reference = A;
            // The plane holds the tangent and the axis; for a tangent (1,0,0) and rkZ, A x T =
            // (0,0,1) x (1,0,0) = (0,1,0), so the plane is the xz plane through P.
            SetPlane(VectorNormalise(VectorCross(T, A)));
            break;
        }
        case rkNormalToCurve:
            // With a plane constraint, the ribbon plane holds the tangent and the curve plane's
            // normal, so it stands perpendicular to the curve's plane.
            if (Plane) {
                const TMVector N = Plane->Plane().Normal;
                Result.Reference = N;
                SetPlane(VectorNormalise(VectorCross(T, N)));
            } else {
                Result.Reference = TMVector{0, 0, 0};
                // Otherwise the Frenet normal is the plane's normal, and the reference is left
                // zero.
                SetPlane(Result.Frame.Normal);
            }
            break;
        case rkTangentialToCurve:
            if (Plane) {
                // Tangential ribbons lie in the curve's own plane when it is constrained, and
                // otherwise in the osculating plane, whose normal is the binormal.
                Result.Plane = Plane->Plane();
                Result.Reference = Result.Plane.Normal;
            } else {
                SetPlane(Result.Frame.Binormal);
            }
            break;
        default:
            break;
    }
}

// ---- Adding and removing ----

std::vector<int> SelectedVertices(const TXTCurve& Curve) {
    std::vector<int> Result;
    for (int I = 0; I < Curve.PointCount(); ++I)
        if (Curve.PointAt(I)->Selected) Result.push_back(I);
    return Result;
}

int SelectionVertexState(const TXTCurve& Curve, int (*VertexState)(const TXTCurve&, int)) {
    const TXTSelectionRange R = Curve.SelectionRange();
    // A selection of Kind 1 is judged by its single vertex; otherwise every selected vertex must
    // report the same state, or the result is csNotAllowed.
    if (R.Kind == 1) return VertexState(Curve, R.First);
    const std::vector<int> Selected = SelectedVertices(Curve);
    const int State = VertexState(Curve, Selected.front());
    for (int V : Selected)
        if (VertexState(Curve, V) != State) return csNotAllowed;
    return State;
}

void AddConstraint(TXTCurve& Curve, std::unique_ptr<TXTConstraint> Constraint) {
    Curve.Constraints().Add(std::move(Constraint));
}

namespace {

// The first constraint at Vertex that Matches; -1 when none.
template <class Family>
int FindAt(const TXTConstraints& List, int Vertex, bool (*IsKind)(const TXTConstraint*)) {
    for (int I = 0; I < List.Count(); ++I) {
        const auto* C = dynamic_cast<const Family*>(List.Items(I));
        // Family filters by type; a null IsKind accepts any member of the family.
        if (C && C->Vertex == Vertex && (!IsKind || IsKind(C))) return I;
    }
    return -1;
}

}  // namespace

void DeletePointConstraintAt(TXTCurve& Curve, int Vertex) {
    // Only this entry point checks that the vertex lies on the curve.
    if (Vertex < 0 || Vertex >= Curve.PointCount()) return;
    DeletePointConstraintOfKindAt(Curve, Vertex, nullptr);
}

void DeletePointConstraintOfKindAt(TXTCurve& Curve, int Vertex, bool (*IsKind)(const TXTConstraint*)) {
    const int I = FindAt<TXTPointConstraint>(Curve.Constraints(), Vertex, IsKind);
    if (I >= 0) Curve.Constraints().Delete(I);
}

void DeleteRangeConstraintAt(TXTCurve& Curve, int Vertex) {
    const int I = FindAt<TXTRangeConstraint>(Curve.Constraints(), Vertex, nullptr);
    if (I >= 0) Curve.Constraints().Delete(I);
}

// For First 2 and Last 5, a knuckle at 3 forbids the range, while knuckles at 2 or 5 do not; a
// whole-curve constraint forbids every range.
int RangeState(const TXTCurve& Curve, int First, int Last, bool (*IsKind)(const TXTConstraint*)) {
    const TXTConstraints& List = Curve.Constraints();
    if (List.HasConstraint<TXTCurveConstraint>()) return csNotAllowed;
    for (int I = 0; I < List.Count(); ++I) {
        const auto* K = dynamic_cast<const TXTKnuckleConstraint*>(List.Items(I));
        if (K && K->Vertex > First && K->Vertex < Last) return csNotAllowed;
    }
    const int I = FindAt<TXTRangeConstraint>(List, First, nullptr);
    if (I < 0) return csAbsent;
    // Only a range constraint of the asked kind over one interval counts as present; any other
    // range constraint starting at First blocks the range.
    return Last - First == 1 && IsKind(List.Items(I)) ? csPresent : csNotAllowed;
}

int SelectionRangeState(const TXTCurve& Curve, bool (*IsKind)(const TXTConstraint*)) {
    const TXTSelectionRange R = Curve.SelectionRange();
    if (R.Kind != 2) return csNotAllowed;
    return RangeState(Curve, R.First, R.Last, IsKind);
}

void AddRangeConstraint(TXTCurve& Curve, std::unique_ptr<TXTRangeConstraint> Constraint) {
    const TXTSelectionRange R = Curve.SelectionRange();
    if (R.Kind != 2) return;
    // The span is built from the selection before the constraint joins the list.
    Constraint->CreateSpan(R.First, Curve, R.Last);
    AddConstraint(Curve, std::move(Constraint));
}

void RemoveRangeConstraint(TXTCurve& Curve) {
    const TXTSelectionRange R = Curve.SelectionRange();
    // Like RangeState, removal needs a selection over exactly one interval.
    if (R.Kind == 2 && R.Last - R.First == 1) DeleteRangeConstraintAt(Curve, R.First);
}

void RemoveCurveConstraint(TXTCurve& Curve, bool (*IsKind)(const TXTConstraint*)) {
    TXTConstraints& List = Curve.Constraints();
    // Walking backwards keeps the unvisited indices valid while items are deleted.
    for (int I = List.Count() - 1; I >= 0; --I)
        if (IsKind(List.Items(I))) List.Delete(I);
}

void AddPlaneConstraint(TXTCurve& Curve) {
    // A curve holds at most one plane constraint through this path.
    if (!Curve.Constraints().HasPlaneConstraint()) AddConstraint(Curve, std::make_unique<TXTPlaneConstraint>());
}

void RemovePlaneConstraint(TXTCurve& Curve) {
    TXTConstraints& List = Curve.Constraints();
    if (TXTPlaneConstraint* P = List.PlaneConstraint()) List.Delete(List.IndexOf(P));
}

}  // namespace sarnova
