#include "curvenet/XTDecomposition.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "curvenet/TangentShares.h"
#include "curvenet/XTCrossBoundary.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/Polyline.h"
#include "foundation/PolylineOps.h"
#include "foundation/VkMathsIntersect.h"
#include "foundation/VkMathsSolvers.h"
#include "surfaces/Manifold.h"

namespace sarnova {

namespace {

// Levels closer than this share of the face's size (the diagonal of its corners' box) are one level:
// 0.0001 on a face 10 units across. A share rather than a length, so that a face drawn at any scale
// is cut alike.
constexpr double TauShare = 1e-5;
constexpr double NoScore = 1e33;
// Corners flatter than 15 degrees take their cut tangent from the surface normal.
constexpr double FlatCorner = 0.2617993877991494;
// A cut leaves a corner's angle when the angles it makes with the corner's two sides add up to more
// than a half turn by this: a cut from a straight corner (where a curve ends on another's middle)
// adds up to a half turn, and rounding alone, which differs with the face's scale and place, must
// not make it a reflex cut.
constexpr double PastStraight = 1e-9;
// Sides closer to running straight on than this (about half a degree) make no plane of their own.
constexpr double StraightCornerPlane = 0.01;
const double Root2 = std::sqrt(2.0);

TXTEdge* XTEdgeOf(const TFin* F) { return F != nullptr ? dynamic_cast<TXTEdge*>(F->GetEdge()) : nullptr; }

// The vertex a fin leaves.
TVertex* TailOf(const TFin* F) { return F->OtherFin()->GetVertex(); }

double LevelOf(const TVertex* V, const TMVector& Axis) { return VectorDot(V->Position, Axis); }

// Level lies strictly between A and B, with margin Tau.
bool StrictlyBetween(double Level, double A, double B, double Tau) {
    return (Level - Tau >= B && Level + Tau <= A) || (Level - Tau >= A && Level + Tau <= B);
}

// Address lies strictly inside the address range of E, in either order.
bool InsideEdge(const TBeadAddress& Address, const TXTEdge& E) {
    if (!IsValidAddress(Address)) return false;
    return (AddressLess(E.StartAddress, Address) && AddressLess(Address, E.EndAddress)) ||
           (AddressLess(E.EndAddress, Address) && AddressLess(Address, E.StartAddress));
}

// The spline parameter of E's first crossing of Plane; false when there is none.
bool FirstCrossing(const TXTEdge& E, const TMPlane& Plane, double& T) {
    TXTBSpline& S = E.GetSpline();
    if (S.Count() < 2) return false;
    auto Crossings = CurvePlaneIntersections(Plane, S.Spline());
    if (Crossings == nullptr) return false;
    // A crossing at an end of the edge is its vertex, where the edge cannot be split.
    for (int I = 0; I < Crossings->Count(); ++I)
        if (const double At = Crossings->Point(I)->T; At > S.MinT() && At < S.MaxT()) {
            T = At;
            return true;
        }
    return false;
}

// The larger over the smaller of the two largest principal sizes of the points.
double Elongation(const std::vector<TMVector>& Points) {
    TPolyline P;
    for (const TMVector& V : Points) P.AddVector(V);
    const TMOrientedBox Box = PrincipalAxes(P);
    const double Large = std::max(Box.Size1, Box.Size2);
    const double Small = std::min(Box.Size1, Box.Size2);
    return Large / Small;
}

// The derivative of F's edge spline and F's ribbon at F's head (AtHead) or tail, as the spline runs.
// False when the fin has no ribbon.
bool EndData(TFin* F, bool AtHead, TMVector& Derivative, TMVector& Ribbon) {
    TXTEdge* E = XTEdgeOf(F);
    auto* XF = dynamic_cast<TXTFin*>(F);
    if (E == nullptr || XF == nullptr || XF->Ribbon().Count() < 1) return false;
    const bool AtStart = (F == E->Fin1()) == AtHead;
    TXTBSpline& S = E->GetSpline();
    if (AtStart) {
        S.StartDerivative(Derivative);
        XF->Ribbon().FirstPoint(Ribbon);
    } else {
        S.EndDerivative(Derivative);
        XF->Ribbon().LastPoint(Ribbon);
    }
    return true;
}

// Whether direction A comes before B in an order of directions that does not change when the
// network is moved or drawn larger: by their unit vectors' coordinates, x first.
bool AlongFirst(const TMVector& A, const TMVector& B) {
    const TMVector UA = VectorNormalise(A), UB = VectorNormalise(B);
    if (UA.X != UB.X) return UA.X < UB.X;
    if (UA.Y != UB.Y) return UA.Y < UB.Y;
    return UA.Z <= UB.Z;
}

TMVector EdgeTangentOf(const TFin* F) {
    const auto* XF = dynamic_cast<const TXTFin*>(F);
    return XF != nullptr ? XF->EdgeTangent() : ZeroVector;
}


// The normal of the plane of the network's curves at the vertex of Network's loop at Point: Side
// and the curve leaving that vertex most across it. False when there is no such vertex or every
// curve there runs along Side.
bool NetworkNormalAt(const TFace& Network, const TMVector& Point, const TMVector& Side, TMVector& Normal) {
    const TVertex* At = nullptr;
    for (const TFin* F : Network.Fins())
        if (F->GetVertex()->Position == Point) At = F->GetVertex();
    if (At == nullptr) return false;
    double Widest = std::sin(FlatCorner);
    bool Found = false;
    for (int I = 0; I < At->EdgeCount(); ++I) {
        const auto* F = dynamic_cast<const TXTFin*>(At->Edge(I)->GetFin(At));
        if (F == nullptr) continue;
        const TMVector Across = VectorCross(Side, VectorNormalise(F->EdgeTangent()));
        if (VectorLength(Across) > Widest) Widest = VectorLength(Across), Normal = Across, Found = true;
    }
    return Found;
}

// The normal of the face's plane at Fin's head, at Point: that of Fin's side and ribbon there, which
// the face across the side follows too, so that pieces cut from there meet it tangentially (curves
// drawn on a smooth deck, each a spline through its own points, span planes a fraction of a degree
// apart at a vertex, and the pair taken from them creased the pieces' sides by as much); that of the
// network's curves there (NetworkNormalAt) where the fin has no ribbon. The face's own plane also
// where it is no part of the surface those curves span (a flat transom where a knuckle line ends on
// its station: they give the hull's plane). False as NetworkNormalAt.
bool FaceNormalAt(const TFace& Network, TFin* Fin, const TMVector& Point, const TMVector& Side, TMVector& Normal) {
    if (!NetworkNormalAt(Network, Point, Side, Normal)) return false;
    // The planes of both sides meeting there, alike: the side arriving there and the one leaving,
    // which a loop running the other way round arrives along (where a curve ends on another with
    // a kink, the two planes differ by the kink).
    TMVector Both{0, 0, 0};
    const auto Add = [&Both](TFin* F, bool AtHead) {
        TMVector Tangent, Ribbon;
        if (F == nullptr || !EndData(F, AtHead, Tangent, Ribbon)) return;
        TMVector Own = VectorCross(Tangent, Ribbon);
        if (!(VectorLength(Own) > 1e-9 * VectorLength(Tangent) * VectorLength(Ribbon))) return;
        Own = VectorNormalise(Own);
        Both = VectorAdd(Both, VectorDot(Both, Own) < 0 ? VectorNegate(Own) : Own);
    };
    Add(Fin, true);
    Add(Fin->NextFin, false);
    if (VectorLength(Both) > 0.5) Normal = Both;
    return true;
}

// The unit direction in the plane of normal Normal across the tangent T, to Towards' side.
TMVector Across(const TMVector& Normal, const TMVector& T, const TMVector& Towards) {
    TMVector A = VectorNormalise(VectorCross(Normal, T));
    if (VectorDot(A, Towards) < 0) A = VectorNegate(A);
    return A;
}

// The ribbon value at Fin's vertex (Head) or at the vertex it leaves.
void SetRibbonEnd(TXTFin& Fin, bool Head, const TMVector& Value) {
    TXTBSpline& R = Fin.Ribbon();
    if (R.Count() < 2) return;
    const bool AtStart = (&Fin == Fin.GetEdge()->Fin1()) == Head;
    R.SetPoint(AtStart ? 0 : R.Count() - 1, Value);
}

// The ribbon value at Fin's vertex (Head) or at the vertex it leaves; false when it has none.
bool RibbonEnd(TXTFin& Fin, bool Head, TMVector& Value) {
    TXTBSpline& R = Fin.Ribbon();
    if (R.Count() < 2) return false;
    const bool AtStart = (&Fin == Fin.GetEdge()->Fin1()) == Head;
    R.PointAt(AtStart ? 0 : R.Count() - 1, Value);
    return VectorLength(Value) > 0;
}

// The plane of a piece's corner where a cut meets a side: the side's tangent Side and the cut's
// tangent Cut. Normal, the surface's plane at that end of the cut, where the side lies in it to a
// trace, or runs along the cut and makes no corner; otherwise (each curve at a vertex of the network
// ending with a tangent of its own) the piece's corner cannot lie in that plane.
TMVector CornerPlane(const TMVector& Side, const TMVector& Cut, const TMVector& Normal) {
    const TMVector Across = VectorCross(VectorNormalise(Side), VectorNormalise(Cut));
    if (VectorLength(Across) < std::sin(FlatCorner)) return Normal;
    const TMVector Own = VectorNormalise(Across);
    if (VectorLength(VectorCross(Own, VectorNormalise(Normal))) <= TangentPlaneTolerance) return Normal;
    return Own;
}

// After a cut from Arriving's vertex along Cut (a unit tangent leaving it), in the surface's plane of
// normal Normal there: Arriving and the fin leaving the vertex on the cut's other side take, at that
// vertex, the direction in that plane (in their own corner's where they leave it) across their sides
// towards the cut, unless a side runs along the cut.
void FitRibbonsAtCut(TXTFin* Arriving, const TMVector& Cut, const TMVector& Normal) {
    if (Arriving == nullptr || Arriving->NextFin == nullptr) return;
    const TFin* CutFin = Arriving->NextFin;
    auto* Leaving = dynamic_cast<TXTFin*>(CutFin->OtherFin()->NextFin);
    const auto Fit = [&](TXTFin* F, bool Head) {
        // The side's tangent leaving the vertex: the fin's own at its head, its twin's at its tail.
        const auto* Own = dynamic_cast<const TXTFin*>(F == nullptr ? nullptr : Head ? F : F->OtherFin());
        if (Own == nullptr) return;
        const TMVector T = VectorNormalise(Own->EdgeTangent());
        if (VectorLength(VectorCross(T, Cut)) < std::sin(FlatCorner)) return;
        // A side whose ribbon spans a plane there keeps it as it is, which the face across it
        // follows too: the side's curve need not lie in the plane at the cut's start (each curve
        // at a vertex ends with a tangent of its own), and the plane of the side and the cut
        // turned the side's ribbon off its neighbour's by as much, all along a straight ribbon;
        // and a value of its own in that plane, blended along the side with the other end's,
        // turned the plane in between.
        TMVector Value;
        if (RibbonEnd(*F, Head, Value) && VectorLength(VectorCross(T, VectorNormalise(Value))) > std::sin(FlatCorner)) {
            const TMVector Into = Across(VectorCross(T, Value), T, Cut);
            if (VectorDot(Value, Into) < 0) SetRibbonEnd(*F, Head, Into);
            return;
        }
        SetRibbonEnd(*F, Head, Across(CornerPlane(T, Cut, Normal), T, Cut));
    };
    Fit(Arriving, true);
    Fit(Leaving, false);
}

// The cut's ribbons: on each side straight from the direction across the cut towards that side's
// neighbour at the start to that at the end, both in the surface's plane at each end (normals
// StartNormal and EndNormal), so that the pieces on the two sides share one plane all along.
void SetCutRibbons(TXTEdge& Cut, const TMVector& StartNormal, const TMVector& EndNormal) {
    TXTFin* F1 = Cut.XTFin1();
    TXTFin* F2 = Cut.XTFin2();
    if (F1 == nullptr || F2 == nullptr) return;
    TMVector TStart, TEnd;
    Cut.Direction(0, TStart);
    Cut.Direction(1, TEnd);
    const auto Towards = [](const TMVector& Normal, const TMVector& T, const TFin* Neighbour, bool AtTail) {
        const TMVector D = AtTail ? Neighbour->OtherFin()->Direction() : Neighbour->Direction();
        return Across(Normal, T, D);
    };
    // The first fin arrives at the start: its loop goes on along the neighbour there and comes in
    // along the neighbour at the end. The second fin runs the other way.
    F1->SetRibbon(StraightRibbon(Towards(StartNormal, TStart, F1->NextFin, true), Towards(EndNormal, TEnd, F1->PrevFin, false)));
    F2->SetRibbon(StraightRibbon(Towards(StartNormal, TStart, F2->PrevFin, false), Towards(EndNormal, TEnd, F2->NextFin, true)));
}

}  // namespace

void TurnCutRibbonsIntoCorners(TManifold& Manifold) {
    // Of the cut's length, the stretch at an end over which a ribbon turns.
    constexpr int Spans = 16;
    for (int I = 0; I < Manifold.Edges().Count(); ++I) {
        auto* Cut = dynamic_cast<TXTEdge*>(Manifold.Edges().Edge(I));
        if (Cut == nullptr || Cut->Curve != nullptr || !Cut->ForceBezier) continue;
        TMVector TStart, TEnd;
        Cut->Direction(0, TStart);
        Cut->Direction(1, TEnd);
        // The first fin arrives at the start: its loop goes on along the neighbour there and comes in
        // along the neighbour at the end. The second fin runs the other way.
        const struct {
            TXTFin* Fin;
            const TFin* AtStart;
            const TFin* AtEnd;
        } Sides[] = {{Cut->XTFin1(), Cut->Fin1()->NextFin, Cut->Fin1()->PrevFin->OtherFin()},
                     {Cut->XTFin2(), Cut->Fin2()->PrevFin->OtherFin(), Cut->Fin2()->NextFin}};
        for (const auto& Side : Sides) {
            if (Side.Fin == nullptr || Side.Fin->Ribbon().Count() != 2) continue;
            TXTBSpline& Ribbon = Side.Fin->Ribbon();
            TMVector Start, End;
            Ribbon.FirstPoint(Start);
            Ribbon.LastPoint(End);
            // The ribbon's value in the plane of the piece's corner there; Value where that is the
            // plane the ribbon already lies in. Neighbour leaves the corner.
            const auto Turned = [](const TMVector& Value, const TMVector& T, const TFin* Neighbour) {
                const auto* Next = dynamic_cast<const TXTFin*>(Neighbour != nullptr ? Neighbour->OtherFin() : nullptr);
                if (Next == nullptr || VectorLength(Value) == 0) return Value;
                const TMVector Plane = VectorNormalise(VectorCross(T, Value));
                const TMVector Own = CornerPlane(Next->EdgeTangent(), T, Plane);
                return VectorsEqual(Own, Plane) ? Value : VectorScale(Across(Own, T, Value), VectorLength(Value));
            };
            const TMVector OwnStart = Turned(Start, TStart, Side.AtStart), OwnEnd = Turned(End, TEnd, Side.AtEnd);
            if (VectorsEqual(OwnStart, Start) && VectorsEqual(OwnEnd, End)) continue;
            auto R = std::make_unique<TXTBSpline>();
            R->SetOrder(2);
            R->AddPoint(OwnStart);
            for (int K = 1; K < Spans; ++K) R->AddPoint(VectorLerp(Start, End, double(K) / Spans));
            R->AddPoint(OwnEnd);
            R->Spline().UpdateKnots();
            Side.Fin->SetRibbon(std::move(R));
        }
    }
}

// ---- Slices ----

TXTDecompositionSlice::TXTDecompositionSlice(TXTDecompositionDirection* ADirection, TFin* AStartFin)
    : FDirection(ADirection) {
    Start.Fin = AStartFin;
    Start.Point = AStartFin->GetVertex()->Position;
    Level = VectorDot(Start.Point, FDirection->Axis);
}

const TMVector& TXTDecompositionSlice::Axis() const { return FDirection->Axis; }

TMPlane TXTDecompositionSlice::Plane() const { return {Axis(), Level}; }

double TXTDecompositionSlice::Tau() const { return FDirection->Owner()->Tau(); }

bool TXTDecompositionSlice::SharesEdge() const {
    return HasEnd() && !End.Inside && (End.Fin == Start.Fin->NextFin || Start.Fin == End.Fin->NextFin);
}

void TXTDecompositionSlice::FindOpposite() {
    if (HasEnd()) return;
    const int N = Start.Fin->GetFace() != nullptr ? Start.Fin->GetFace()->FinCount() : 0;
    TFin* R = Start.Fin->NextFin != nullptr ? Start.Fin->NextFin->NextFin : nullptr;
    for (int Steps = 0; R != nullptr && R != Start.Fin && Steps < N; ++Steps, R = R->NextFin) {
        if (!StrictlyBetween(Level, LevelOf(R->GetVertex(), Axis()), LevelOf(TailOf(R), Axis()), Tau())) continue;
        TXTEdge* E = XTEdgeOf(R);
        double T = 0;
        if (E == nullptr || !FirstCrossing(*E, Plane(), T)) return;
        End.Fin = R;
        End.Inside = true;
        E->GetSpline().PositionAt(T, End.Point);
        End.Address = InvalidBeadAddress;
        if (E->Curve != nullptr) {
            TBeadAddress A;
            E->Curve->NearestPlaneIntersection(Plane(), End.Point, A);
            if (InsideEdge(A, *E)) End.Address = A;
        }
        return;
    }
}

void TXTDecompositionSlice::SideCounts(int& P, int& Q) const {
    P = Q = 0;
    if (!HasEnd()) return;
    const int N = Start.Fin->GetFace()->FinCount();
    int K = 0;
    for (const TFin* F = Start.Fin; F != End.Fin && K <= N; F = F->NextFin) ++K;
    const bool Rising = LevelOf(End.Fin->GetVertex(), Axis()) >= LevelOf(TailOf(End.Fin), Axis());
    const int Second = N - K + (End.Inside ? 2 : 1);
    P = Rising ? K + 1 : Second;
    Q = Rising ? Second : K + 1;
}

void TXTDecompositionSlice::AspectRatios(double& R1, double& R2) const {
    R1 = R2 = NoScore;
    if (!HasEnd()) return;
    const int N = Start.Fin->GetFace()->FinCount();
    std::vector<TMVector> One, Two;
    int Steps = 0;
    for (const TFin* F = Start.Fin; F != End.Fin && Steps <= N; F = F->NextFin, ++Steps) One.push_back(F->Position());
    One.push_back(End.Point);
    Two.push_back(End.Point);
    Steps = 0;
    for (const TFin* F = End.Inside ? End.Fin : End.Fin->NextFin; F != Start.Fin && Steps <= N; F = F->NextFin, ++Steps)
        Two.push_back(F->Position());
    Two.push_back(Start.Point);
    const double A = Elongation(One);
    const double B = Elongation(Two);
    const bool Rising = LevelOf(End.Fin->GetVertex(), Axis()) >= LevelOf(TailOf(End.Fin), Axis());
    R1 = Rising ? A : B;
    R2 = Rising ? B : A;
}

bool TXTDecompositionSlice::IsReflexCut() const {
    if (!HasEnd()) return false;
    // The cut C leaves the corner between the edges D1 and D2 outside their angle.
    auto Outside = [](const TFin* Arriving, const TMVector& C) {
        const TMVector D1 = Arriving->Direction();
        const TMVector D2 = Arriving->NextFin->OtherFin()->Direction();
        return VectorAngle(D1, C) + VectorAngle(C, D2) > std::numbers::pi + PastStraight;
    };
    if (Outside(Start.Fin, VectorNormalise(VectorFromTo(Start.Point, End.Point)))) return true;
    if (End.Inside) return false;
    return Outside(End.Fin, VectorNormalise(VectorFromTo(End.Point, Start.Point)));
}

void TXTDecompositionSlice::Prepare() {
    if (!HasEnd() || SharesEdge()) return;
    if (End.Inside) {
        TXTEdge* E = XTEdgeOf(End.Fin);
        TEdgeSplit Split;
        double T = 0;
        if (E != nullptr && E->ForceBezier && FirstCrossing(*E, Plane(), T)) {
            E->SubDivideAtT(Split, T);
        } else if (E != nullptr && !E->ForceBezier && InsideEdge(End.Address, *E)) {
            // At the crossing on the edge's own spline, which the face beyond keeps whole.
            std::optional<double> At;
            if (FirstCrossing(*E, Plane(), T)) At = T;
            E->SubDivideAtBead(End.Address, Split, At);
        } else {
            // No place to split the crossed edge at: this slice makes no cut.
            End = TXTSliceEnd();
            return;
        }
        if (E->Fin1() == End.Fin) End.Fin = End.Fin->PrevFin;
        End.Inside = false;
        FDirection->UpdateSlices(E, this);
    }

    const TMVector Chord = VectorFromTo(Start.Point, End.Point);
    Start.Tangent = Derivative(Start.Fin, End.Fin);
    if (VectorLength(VectorAdd(VectorNormalise(Start.Tangent), VectorNormalise(Chord))) < Root2)
        Start.Tangent = VectorNegate(Start.Tangent);
    End.Tangent = Derivative(End.Fin, Start.Fin);
    if (VectorLength(VectorAdd(VectorNormalise(End.Tangent), VectorNormalise(VectorNegate(Chord)))) < Root2)
        End.Tangent = VectorNegate(End.Tangent);

    const double Length = VectorLength(Chord);
    // A tangent of no length (a cut ending on the middle of a curve that runs along the slice's axis,
    // whose neighbours' tangents blend to nothing across it) would give the cut a corner of no
    // direction there, and every patch across the cut a cross derivative fitted against nothing:
    // such an end leaves along the chord.
    for (auto [T, Along] : {std::pair{&Start.Tangent, Chord}, std::pair{&End.Tangent, VectorNegate(Chord)}})
        if (!(VectorLength(*T) > 1e-9 * Length) || !std::isfinite(VectorLength(*T))) *T = Along;
    // Each is at least half a chord long. A tangent taken from short neighbouring curves (at a cut
    // ending inside a run of one curve) can be a fifth of the chord: the cut's parameter then crowds
    // at that end, and the four-sided patches either side, lofted against a side of even pace across
    // the face, pleat in a thin band near it.
    for (TMVector* T : {&Start.Tangent, &End.Tangent}) {
        const double L = VectorLength(*T);
        if (L > 0 && L < Length / 2) *T = VectorScale(*T, Length / 2 / L);
    }
    // The tangents' reach along the chord is held to 2.4 chord lengths.
    const TMVector Along = VectorNormalise(Chord);
    const double Reach = std::abs(VectorDot(Start.Tangent, Along)) + std::abs(VectorDot(End.Tangent, Along));
    const double Limit = 2.4 * Length;
    if (Reach > Limit) {
        Start.Tangent = VectorScale(Start.Tangent, Limit / Reach);
        End.Tangent = VectorScale(End.Tangent, Limit / Reach);
    }
}

void TXTDecompositionSlice::Repoint(const TEdge* Edge) {
    if (Start.Fin == Edge->Fin2()) Start.Fin = Start.Fin->NextFin;
    if (!HasEnd()) return;
    if (!End.Inside) {
        if (End.Fin == Edge->Fin2()) End.Fin = End.Fin->NextFin;
        return;
    }
    if (End.Fin != Edge->Fin1() && End.Fin != Edge->Fin2()) return;
    if (StrictlyBetween(Level, LevelOf(End.Fin->GetVertex(), Axis()), LevelOf(TailOf(End.Fin), Axis()), Tau())) return;
    End.Fin = End.Fin == Edge->Fin1() ? End.Fin->PrevFin : End.Fin->NextFin;
}

bool TXTDecompositionSlice::Cut() {
    if (!HasEnd() || SharesEdge()) return false;
    // An end still inside an edge was not prepared.
    if (End.Inside || Start.Fin->GetFace() == nullptr || Start.Fin->GetFace() != End.Fin->GetFace()) return true;
    TFaceSplit Split;
    Start.Fin->GetFace()->SubDivideAtFins(Start.Fin, End.Fin, Split);
    auto* E = dynamic_cast<TXTEdge*>(Split.NewEdge);
    if (E == nullptr) return true;
    // A cubic of its own, on no curve: a later split of a piece divides the cubic.
    E->ForceBezier = true;
    const TMVector P0 = E->Fin1()->Position();
    const TMVector P3 = E->Fin2()->Position();
    TXTBSpline& S = E->GetSpline();
    S.Clear();
    S.AddPoint(P0);
    S.AddPoint(VectorAdd(P0, VectorScale(Start.Tangent, 1.0 / 3)));
    S.AddPoint(VectorAdd(P3, VectorScale(End.Tangent, 1.0 / 3)));
    S.AddPoint(P3);
    S.SetOrder(4);
    // Its range is read before it is first evaluated.
    S.Spline().UpdateKnots();
    SetInteriorEdgeRibbons(*E);
    return false;
}

TMVector TXTDecompositionSlice::Derivative(TFin* A, TFin* B) const {
    TXTEdge* EA = XTEdgeOf(A);
    TXTEdge* EN = XTEdgeOf(A->NextFin);
    const TMVector Normal = Axis();
    if (EA != nullptr && EN != nullptr && EA->Curve != nullptr && EA->Curve == EN->Curve) {
        // A's vertex lies inside a run of one curve: blend the neighbours' tangents at the run's ends.
        auto OnCurve = [&](const TFin* F) { return XTEdgeOf(F) != nullptr && XTEdgeOf(F)->Curve == EA->Curve; };
        auto OnlyOneCurve = [] {
            throw EGeometryError(
                "TXTDecompositionSlice.Derivative - Failed to find derivative, face seems to be boundard by only one curve!");
        };
        double Forward = 0;
        TFin* Last = A;
        for (TFin* F = A->NextFin; OnCurve(F); F = F->NextFin) {
            if (F == A) OnlyOneCurve();
            Forward += F->GetEdge()->Length();
            Last = F;
        }
        double Back = A->GetEdge()->Length();
        TFin* First = A;
        for (TFin* F = A->PrevFin; OnCurve(F); F = F->PrevFin) {
            if (F == A) OnlyOneCurve();
            Back += F->GetEdge()->Length();
            First = F;
        }
        // The neighbours' tangents leaving the run's ends, in terms of the run's tangent and ribbon.
        const TMVector N0 = EdgeTangentOf(First->PrevFin);
        const TMVector N1 = EdgeTangentOf(Last->NextFin->OtherFin());
        const double H = Back / (Back + Forward);
        TMVector C0, R0, C1, R1, CA, RA;
        double S0 = 0, T0 = 0, S1 = 0, T1 = 0;
        bool Failed = !EndData(First, false, C0, R0) || !EndData(Last, true, C1, R1) || !EndData(A, true, CA, RA);
        Failed = Failed || SolveInTangentShares(C0, R0, N0, S0, T0, false);
        Failed = Failed || SolveInTangentShares(C1, R1, N1, S1, T1, false);
        if (Failed) return VectorLerp(N0, N1, H);
        const double S = (1 - H) * S0 + H * S1;
        const double T = (1 - H) * T0 + H * T1;
        // The run's tangent at A's vertex at the pace of the run's ends, blended as the shares are:
        // A's own derivative there has the pace of A's side alone, which differs from that of the
        // side beyond the vertex, so that a loop running the other way round (which arrives there
        // along that side) would cut elsewhere.
        if (const double Pace = VectorLength(CA); Pace > 0)
            CA = VectorScale(CA, ((1 - H) * VectorLength(C0) + H * VectorLength(C1)) / Pace);
        const TMVector Q = VectorAdd(VectorScale(RA, T), VectorScale(CA, S));
        // Where both neighbours run straight on from the run (curves of one straight line meeting
        // with no curve across), their shares hold nothing across it but rounding, and the blend
        // can come out along the run itself: it then falls back as where the shares cannot be found.
        try {
            return EllipticVector(CA, Q, Normal);
        } catch (const EError&) {
            return VectorLerp(N0, N1, H);
        }
    }

    // A corner between two curves: the tangents of both edges leaving it.
    const TMVector V = EdgeTangentOf(A);
    const TMVector W = EdgeTangentOf(A->NextFin->OtherFin());
    double Alpha = VectorAngle(V, W);
    if (Alpha > std::numbers::pi / 2) Alpha = std::numbers::pi - Alpha;
    // The ellipse through both tangents takes them in an order of their own, not the loop's, so that
    // a face whose loop runs the other way round (a curve drawn the other way) is cut alike.
    if (Alpha > FlatCorner) return AlongFirst(V, W) ? EllipticVector(V, W, Normal) : EllipticVector(W, V, Normal);
    // Nearly straight through: across the surface, in the slice plane. A side without a ribbon (the
    // network's outline) takes the face's plane for the surface's.
    TMVector D, R, N;
    if (EndData(A, true, D, R)) N = VectorCross(A->Direction(), R);
    if (!(VectorLength(N) > 1e-9 * VectorLength(A->Direction()) * VectorLength(R)) && FDirection->Owner() != nullptr)
        N = FDirection->Owner()->Normal();
    N = VectorNormalise(N);
    TMVector T = VectorNormalise(VectorCross(N, Normal));
    const TMVector ToB = VectorFromTo(A->Position(), B->Position());
    if (VectorLength(VectorAdd(T, VectorNormalise(ToB))) < Root2) T = VectorNegate(T);
    return VectorScale(T, VectorLength(ToB));
}

// ---- Directions ----

void TXTDecompositionDirection::DeleteSlice(int Index) { FSlices.erase(FSlices.begin() + Index); }

void TXTDecompositionDirection::Build(const TMVector& AAxis) {
    Axis = AAxis;
    Failed = false;
    Score = NoScore;
    FSlices.clear();
    auto It = FOwner->Face()->FinIterator();
    while (It->MoveNext()) FSlices.push_back(std::make_unique<TXTDecompositionSlice>(this, It->Current()));
    std::stable_sort(FSlices.begin(), FSlices.end(), [](const auto& A, const auto& B) { return A->Level < B->Level; });

    const double Tau = FOwner->Tau();
    auto LevelAt = [this](int S) { return Slice(S)->Level; };
    for (int S = 1; S + 1 < SliceCount(); ++S)
        if (std::abs(LevelAt(S - 1) - LevelAt(S + 1)) < Tau) {
            Failed = true;
            return;
        }
    // Two vertices on one level: one cut from the one to the other.
    for (int S = SliceCount() - 2; S >= 0; --S)
        if (std::abs(LevelAt(S) - LevelAt(S + 1)) < Tau) {
            Slice(S + 1)->End = Slice(S)->Start;
            DeleteSlice(S);
        }
    for (const auto& S : FSlices) S->FindOpposite();

    // The first and last slices are the lowest and highest vertices, which start no real cut. An end
    // cut that would leave a triangle beside a four-sided band goes.
    int P1 = 0, Q1 = 0, P2 = 0, Q2 = 0;
    if (SliceCount() == 4) {
        Slice(1)->SideCounts(P1, Q1);
        Slice(2)->SideCounts(P2, Q2);
        if (P1 == 3 && P2 == 4 && Q2 == 4)
            DeleteSlice(1);
        else if (Q2 == 3 && Q1 == 4 && P1 == 4)
            DeleteSlice(2);
    }
    if (SliceCount() < 3) {
        Failed = true;
        return;
    }
    if (SliceCount() >= 5) {
        Slice(1)->SideCounts(P1, Q1);
        Slice(2)->SideCounts(P2, Q2);
        if (!Slice(1)->IsReflexCut() && P1 == 3 && P2 == 4) DeleteSlice(1);
        const int Last = SliceCount() - 2;
        Slice(Last)->SideCounts(P1, Q1);
        Slice(Last - 1)->SideCounts(P2, Q2);
        if (!Slice(Last)->IsReflexCut() && Q1 == 3 && Q2 == 4) DeleteSlice(Last);
    }

    const int Count = SliceCount();
    if (Count == 3) {
        int P = 0, Q = 0;
        Slice(1)->SideCounts(P, Q);
        Slice(1)->SidesBefore = P;
        Slice(1)->SidesAfter = Q;
        double R1 = 0, R2 = 0;
        Slice(1)->AspectRatios(R1, R2);
        Score = R1 * R2;
        return;
    }
    int P = 0, Q = 0;
    Slice(1)->SideCounts(P, Q);
    Slice(1)->SidesBefore = P;
    Slice(Count - 2)->SideCounts(P, Q);
    Slice(Count - 2)->SidesAfter = Q;
    double R1 = 0, R2 = 0, Unused = 0;
    Slice(1)->AspectRatios(R1, Unused);
    Slice(Count - 2)->AspectRatios(Unused, R2);
    Score = R1 * R2;
    for (int S = 2; S <= Count - 2; ++S) {
        Slice(S - 1)->SidesAfter = 4;
        Slice(S)->SidesBefore = 4;
        const TXTDecompositionSlice* Low = Slice(S - 1);
        const TXTDecompositionSlice* High = Slice(S);
        Score *= Elongation({Low->StartPoint(), Low->EndPoint(), High->EndPoint(), High->StartPoint()});
    }
}

bool TXTDecompositionDirection::Execute() {
    for (const auto& S : FSlices) S->Prepare();
    for (const auto& S : FSlices)
        if (S->Cut()) return true;
    return false;
}

void TXTDecompositionDirection::UpdateSlices(const TEdge* Edge, const TXTDecompositionSlice* Except) {
    for (const auto& S : FSlices)
        if (S.get() != Except) S->Repoint(Edge);
}

TXTDecompositionSlice* TXTDecompositionDirection::AddSlice(TFin* StartFin) {
    FSlices.push_back(std::make_unique<TXTDecompositionSlice>(this, StartFin));
    return FSlices.back().get();
}

// ---- The decomposition ----

bool TXTDecomposition::Plan(TFace* AFace) {
    FFace = AFace;
    FDirections.clear();
    FChosen = nullptr;
    if (FFace == nullptr || FFace->FinCount() <= 3) return true;
    const std::vector<TFin*> Loop = ClosedFinLoop(FFace->FirstFin(), "TXTDecomposition.Plan");
    TPolyline Outline;
    TMBox Box;
    InitEmptyBox(Box);
    for (TFin* F : Loop) {
        // Only curve-network edges can be split and cut.
        if (dynamic_cast<TXTFin*>(F) == nullptr || XTEdgeOf(F) == nullptr) return true;
        Outline.AddVector(F->Position());
        ExtendBoxByVector(F->Position(), Box);
    }
    const double Size = VectorDistance(Box.Min, Box.Max);
    FTau = Size > 0 && std::isfinite(Size) ? TauShare * Size : 1e-4;
    FNormal = Outline.FittedPlane().Normal;
    const TMVector Axes[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const TMVector& A : Axes) {
        if (std::abs(VectorDot(FNormal, A)) >= std::sqrt(3.0) / 2) continue;
        FDirections.push_back(std::make_unique<TXTDecompositionDirection>(this));
        FDirections.back()->Build(A);
    }
    return std::all_of(FDirections.begin(), FDirections.end(), [](const auto& D) { return D->Failed; });
}

bool TXTDecomposition::Execute() {
    FChosen = nullptr;
    for (const auto& D : FDirections)
        if (!D->Failed && D->Score < NoScore && (FChosen == nullptr || D->Score < FChosen->Score)) FChosen = D.get();
    return FChosen != nullptr && FChosen->Execute();
}

bool Decompose(TFace* Face) {
    TXTDecomposition D;
    return D.Plan(Face) || D.Execute();
}

bool CutAlong(TFin* StartFin, const TMVector& Direction, const TFace* Network) {
    constexpr double Snap = 1.0 / 6;
    TFace* Face = StartFin != nullptr ? StartFin->GetFace() : nullptr;
    auto* XF = dynamic_cast<TXTFin*>(StartFin);
    if (Face == nullptr || XF == nullptr || VectorLength(Direction) == 0) return true;
    // The cut runs in the plane of Direction and the surface's normal at its start, leaving in the
    // surface's tangent plane there. The curves meeting at the start give that normal, else the
    // side's ribbon there, else (a side running straight through with no ribbon, on the network's
    // outline) the face's own.
    const TMVector Origin = StartFin->Position();
    TMVector Normal, Tangent, Ribbon;
    if (Network == nullptr || !FaceNormalAt(*Network, StartFin, Origin, VectorNormalise(XF->EdgeTangent()), Normal)) {
        if (EndData(StartFin, true, Tangent, Ribbon)) {
            Normal = VectorCross(Tangent, Ribbon);
            // With the plane of the side leaving there, alike: a loop running the other way round
            // arrives along that side.
            TMVector Onward, OnwardRibbon;
            if (StartFin->NextFin != nullptr && EndData(StartFin->NextFin, false, Onward, OnwardRibbon) &&
                VectorLength(Normal) > 1e-9 * VectorLength(Tangent) * VectorLength(Ribbon)) {
                const TMVector Own = VectorCross(Onward, OnwardRibbon);
                if (VectorLength(Own) > 1e-9 * VectorLength(Onward) * VectorLength(OnwardRibbon)) {
                    const TMVector Unit = VectorNormalise(Normal), Other = VectorNormalise(Own);
                    const TMVector Sum = VectorAdd(Unit, VectorDot(Unit, Other) < 0 ? VectorNegate(Other) : Other);
                    if (VectorLength(Sum) > 0.5) Normal = VectorScale(Sum, VectorLength(Normal) / VectorLength(Sum));
                }
            }
        }
        // A side has no ribbon where its curve runs on nearly straight into the next one with no
        // curve across: the corner's own two sides give the plane, which the pieces' corners there
        // lie in. The face's mean plane, far off it on a sliver, would tilt the cut out of it.
        const TFin* Leaving = StartFin->NextFin != nullptr ? StartFin->NextFin->OtherFin() : nullptr;
        if (VectorLength(Normal) < 1e-9 * VectorLength(Tangent) && Leaving != nullptr) {
            const TMVector Corner = VectorCross(StartFin->Direction(), Leaving->Direction());
            if (VectorLength(Corner) > StraightCornerPlane) Normal = Corner;
        }
        if (VectorLength(Normal) < 1e-9 * VectorLength(Tangent)) {
            Face->CalculateCentroidAndNormal();
            Normal = Face->Normal();
        }
    }
    if (VectorLength(Normal) == 0) return true;
    const TMVector Along = VectorNormalise(VectorPerpendicularPart(VectorNormalise(Normal), Direction));
    if (VectorLength(Along) < 0.5) return true;
    TXTDecompositionDirection Cutting(nullptr);
    Cutting.Axis = VectorNormalise(VectorCross(Along, VectorNormalise(Normal)));
    if (VectorLength(Cutting.Axis) < 0.5) return true;
    TXTDecompositionSlice* Slice = Cutting.AddSlice(StartFin);
    const TMPlane Plane = Slice->Plane();

    // The nearest crossing ahead of the start, on a side not at the start.
    TFin* Crossed = nullptr;
    TMVector Point;
    double Reach = 1e300;
    const std::vector<TFin*> Loop = ClosedFinLoop(Face->FirstFin(), "CutAlong");
    // A vertex of the loop in the cut's plane, to the decomposition's tolerance (an L's inward
    // corner whose sides, carried on, run into the corners across the face; the points' rounding in
    // the file tilts the plane by a few ten-millionths) ends the cut there: neither side meeting at
    // it need cross the plane inside itself.
    TMBox Box;
    InitEmptyBox(Box);
    for (const TFin* R : Loop) ExtendBoxByVector(R->Position(), Box);
    const double InPlane = TauShare * VectorDistance(Box.Min, Box.Max);
    for (TFin* R : Loop) {
        if (R == StartFin || R == StartFin->PrevFin || R == StartFin->NextFin) continue;
        const double Ahead = VectorDot(VectorFromTo(Origin, R->Position()), Along);
        if (std::abs(VectorDot(VectorFromTo(Origin, R->Position()), Cutting.Axis)) <= InPlane && Ahead > 0 && Ahead < Reach)
            Crossed = R, Point = R->Position(), Reach = Ahead;
    }
    for (TFin* R : Loop) {
        if (R == StartFin || R == StartFin->NextFin) continue;
        const double Head = VectorDot(VectorFromTo(Origin, R->Position()), Cutting.Axis);
        const double Tail = VectorDot(VectorFromTo(Origin, TailOf(R)->Position), Cutting.Axis);
        if ((Head > 0) == (Tail > 0)) continue;
        TXTEdge* E = XTEdgeOf(R);
        double T = 0;
        if (E == nullptr || !FirstCrossing(*E, Plane, T)) continue;
        TMVector P;
        E->GetSpline().PositionAt(T, P);
        const double Ahead = VectorDot(VectorFromTo(Origin, P), Along);
        if (Ahead > 0 && Ahead < Reach) Crossed = R, Point = P, Reach = Ahead;
    }
    if (Crossed == nullptr) return true;
    const double Length = VectorDistance(Origin, Point);
    // A vertex next to the start would make the cut a second edge between the two.
    const auto Apart = [StartFin](const TFin* F) { return F != StartFin->PrevFin && F != StartFin->NextFin; };
    TXTSliceEnd& End = Slice->End;
    // Where both ends of the side met are that near, the nearer: the side's ends taken in the
    // loop's order would end a loop running the other way round at the other.
    const double ToHead = VectorDistance(Point, Crossed->Position());
    const double ToTail = VectorDistance(Point, TailOf(Crossed)->Position);
    const bool HeadNear = ToHead <= Snap * Length && Apart(Crossed);
    const bool TailNear = ToTail <= Snap * Length && Apart(Crossed->PrevFin);
    const bool ToHeadFirst =
        !TailNear || ToHead < ToTail || (ToHead == ToTail && AlongFirst(Crossed->Position(), TailOf(Crossed)->Position));
    if (HeadNear && ToHeadFirst) {
        End.Fin = Crossed;
        End.Point = Crossed->Position();
    } else if (TailNear) {
        End.Fin = Crossed->PrevFin;
        End.Point = End.Fin->Position();
    } else {
        End.Fin = Crossed;
        End.Inside = true;
        End.Point = Point;
        TXTEdge* E = XTEdgeOf(Crossed);
        if (E->Curve != nullptr) {
            TBeadAddress A;
            E->Curve->NearestPlaneIntersection(Plane, Point, A);
            if (InsideEdge(A, *E)) End.Address = A;
        }
    }
    const bool EndAtVertex = !End.Inside;
    Slice->Prepare();
    if (!Slice->HasEnd()) return true;
    // The cut leaves along Direction and arrives in the surface's tangent plane at its end, in the
    // cut's plane; both ends get a reach of the chord's length, so that a straight cut runs evenly.
    const TMVector Back = VectorFromTo(Slice->EndPoint(), Slice->StartPoint());
    const double Chord = VectorLength(Back);
    Slice->Start.Tangent = VectorScale(Along, Chord);
    TXTFin* Arriving = dynamic_cast<TXTFin*>(Slice->EndFin());
    if (Arriving == nullptr) return true;
    const TMVector Side = VectorNormalise(Arriving->EdgeTangent());
    TMVector Normal2;
    // At a vertex of the network the curves meeting there give the plane; at a vertex without the
    // network, the face's own two sides meeting there (the chord, which leaves that plane wherever
    // the face is curved across, tilted the pieces' corner out of the plane their neighbours share
    // there); inside a side, or where the side runs straight through with no curve across it, the
    // side's ribbon does, else the side and the cut's chord.
    TMVector EndDerivative, EndRibbon;
    if (!(EndAtVertex && Network != nullptr && FaceNormalAt(*Network, Arriving, Slice->EndPoint(), Side, Normal2))) {
        const TFin* Leaving = Arriving->NextFin != nullptr ? Arriving->NextFin->OtherFin() : nullptr;
        const TMVector Corner =
            EndAtVertex && Leaving != nullptr ? VectorCross(Arriving->Direction(), Leaving->Direction()) : ZeroVector;
        if (!EndAtVertex && EndData(Arriving, true, EndDerivative, EndRibbon) && VectorLength(EndRibbon) > 0) {
            Normal2 = VectorCross(EndDerivative, EndRibbon);
        } else {
            // The line through the vertex both sides take there, alike from either side.
            const TMVector Through =
                Leaving != nullptr ? VectorFromTo(Side, VectorNormalise(EdgeTangentOf(Leaving))) : ZeroVector;
            Normal2 = VectorCross(VectorLength(Through) > 0.5 ? Through : Side, Back);
            // Turned to the side the chord's plane faces, which the ribbons along the cut follow.
            if (VectorLength(Corner) > StraightCornerPlane)
                Normal2 = VectorDot(Corner, Normal2) < 0 ? VectorNegate(Corner) : Corner;
        }
    }
    TMVector Arrival = VectorCross(Normal2, Cutting.Axis);
    if (VectorLength(Arrival) == 0) return true;
    if (VectorDot(Arrival, Back) < 0) Arrival = VectorNegate(Arrival);
    Slice->End.Tangent = VectorScale(VectorNormalise(Arrival), Chord);
    TXTFin* StartSide = XF;
    TFin* EndSide = Slice->EndFin();
    const TMVector Normal1 = Normal;
    if (Slice->Cut()) return true;
    auto* Made = dynamic_cast<TXTEdge*>(StartSide->NextFin->GetEdge());
    if (Made == nullptr) return true;
    // A cubic of its own, on no curve: a later split divides the cubic.
    Made->ForceBezier = true;
    SetCutRibbons(*Made, Normal1, Normal2);
    // The sides meeting the cut at its ends now turn into the pieces along it: their ribbons there
    // point along the cut, in the same plane as the cut's own.
    FitRibbonsAtCut(StartSide, Along, Normal1);
    FitRibbonsAtCut(dynamic_cast<TXTFin*>(EndSide), VectorNormalise(Arrival), Normal2);
    return false;
}

}  // namespace sarnova
