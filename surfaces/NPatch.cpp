#include "surfaces/NPatch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "foundation/Graphics.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/VkMathsSolvers.h"
#include "surfaces/CrossDerivative.h"

namespace sarnova {

namespace {

[[noreturn]] void ThrowListIndex(int Index) { throw EError(Format("List index out of bounds (%d)", {Index})); }

// A curve that cannot be evaluated or differentiated: fewer than two points or than its order.
bool Usable(const TBSpline* C) { return C != nullptr && C->Count() >= 2 && C->Count() >= C->GetOrder(); }

// An order-2 curve from A to B with its knots built.
std::unique_ptr<TBSpline> StraightCurve(const TMVector& A, const TMVector& B) {
    auto C = std::make_unique<TBSpline>(2);
    C->AddVector(A);
    C->AddVector(B);
    C->UpdateKnots();
    return C;
}

// S and T with S A + T B = D. The solver takes two components of the equation; the fit counts only
// when the answer meets all three, so that the cross derivative really ends at D. A D off the plane
// by a trace of placement error is fitted in the plane; Trace is what it misses there.
bool FitEnd(const TMVector& A, const TMVector& B, const TMVector& Target, double Tolerance, double& S, double& T,
            TMVector& Trace) {
    const TMVector D = IntoNearPlane(A, B, Target, Tolerance);
    Trace = VectorFromTo(D, Target);
    // Solved with A and D as shares of A's length: the solver's tolerances are lengths, and the same
    // drawing in millimetres would be fitted otherwise than in metres (B, the cross tangent, is a
    // direction at any size).
    const double Length = VectorLength(A);
    const double Unit = Length > 0 ? 1 / Length : 1;
    const TMVector a = VectorScale(A, Unit), d = VectorScale(D, Unit);
    if (Solve3DPlaneEquation(a, B, d, S, T, false)) return false;
    const TMVector Fit = VectorAdd(VectorScale(a, S), VectorScale(B, T));
    T /= Unit;
    return VectorDistance(Fit, d) <= 1e-9 * std::max(1.0, VectorLength(d));
}

// Knot spans at a curve's end shorter than this fraction of its range are slivers.
constexpr double SliverSpan = 1e-4;

// The value at T of the polynomial whose value and derivatives at At are D (exact up to cubics).
TMVector TaylorAt(const TCurveDerivatives& D, double At, double T) {
    const double h = T - At;
    return VectorSum3(D[0], VectorScale(D[1], h), VectorAdd(VectorScale(D[2], h * h / 2), VectorScale(D[3], h * h * h / 6)));
}

// A side cut from its curve a rounding error short of a knot ends in a sliver span. Its end points
// and tangents are sound, but the control points that set its bending lie a sliver apart, so its
// second derivative there is their rounding error magnified by the inverse square of the sliver's
// length: tenths, on a side of unit speed and a sliver of 1e-7. Wd, the side's derivative, then
// turns by that much across the sliver, and so does a cross derivative made from it. Each end of Wd
// (of order 4 at most) in a sliver after a single knot is moved to where the span beyond the sliver
// runs on to: Wd then follows that span across the sliver, as if the knot were not there, and meets
// the side's own tangent there within that rounding error. Start and End become Wd's ends where they
// moved.
void StraightenSliverEnds(TBSpline& Wd, TMVector& Start, TMVector& End) {
    Wd.UpdateKnots();
    const int n = Wd.Count(), k = Wd.GetOrder();
    if (k < 2 || k > 4 || n < k + 1 || n + k > MaxKnots) return;
    const double Lo = Wd.MinT(), Hi = Wd.MaxT(), Sliver = SliverSpan * (Hi - Lo);
    // The first and last interior knots, each alone, with a span of more than a sliver beyond it.
    const double First = Wd.Knot(k + 1), Last = Wd.Knot(n);
    const double AfterFirst = n > k + 1 ? Wd.Knot(k + 2) : Hi, BeforeLast = n > k + 1 ? Wd.Knot(n - 1) : Lo;
    const bool AtStart = First > Lo && First - Lo < Sliver && AfterFirst - First >= Sliver;
    const bool AtEnd = Last < Hi && Hi - Last < Sliver && Last - BeforeLast >= Sliver;
    if (AtStart) {
        // At the knot the span after it is evaluated.
        Start = TaylorAt(Wd.Derivatives(First), First, Lo);
        Wd.Point(0)->SetVector(Start);
    }
    if (AtEnd) {
        // Just below the knot, the span before it.
        const double At = std::nextafter(Last, Lo);
        End = TaylorAt(Wd.Derivatives(At), At, Hi);
        Wd.Point(n - 1)->SetVector(End);
    }
}

// Writes the failure of one of the two end fits to the console.
void LogFailedFit(const TRPoint& At) {
    if (GConsole)
        GConsole->WriteLine(Format("TNPatchEdge.GenerateCrossDerivative - Solve3DPlaneEquation failed at "
                                   "(%10.3f, %10.3f, %10.3f)",
                                   {At.X, At.Y, At.Z}));
}

// One line per sample from the curve point along Vector(s) times Scale, and the lines joining the
// tips: 101 samples of W over its range and of V over its own.
void DrawCrossVectors(IGraphics& G, TBSpline& W, TBSpline& V, double Scale, bool FromPrevious) {
    TMVector Previous;
    for (int i = 0; i <= 100; ++i) {
        const double s = i / 100.0;
        const TMVector P = W.EvaluatePoint(W.MinT() + s * (W.MaxT() - W.MinT()));
        const TMVector D = V.EvaluatePoint(V.MinT() + s * (V.MaxT() - V.MinT()));
        const TMVector Q = VectorAdd(P, VectorScale(D, Scale));
        G.LineVectors(P, Q);
        if (i > 0) {
            if (FromPrevious)
                G.LineVectors(Previous, Q);
            else
                G.LineVectors(Q, Previous);
        }
        Previous = Q;
    }
}

}  // namespace

TMVector CurveStartDerivative(TBSpline& C) {
    if (C.Count() < 2) return ZeroVector;
    C.UpdateKnots();
    const int k = C.GetOrder();
    const TMVector Leg = VectorFromTo(C.Point(0)->Vector(), C.Point(1)->Vector());
    const double Span = k >= 1 && k + 1 <= MaxKnots ? C.Knot(k + 1) - C.Knot(2) : 0.0;
    return Span > 0 ? VectorScale(Leg, (k - 1) / Span) : Leg;
}

TMVector CurveEndDerivativeBackwards(TBSpline& C) {
    const int n = C.Count();
    if (n < 2) return ZeroVector;
    C.UpdateKnots();
    const int k = C.GetOrder();
    const TMVector Leg = VectorFromTo(C.Point(n - 1)->Vector(), C.Point(n - 2)->Vector());
    const double Span = n + k - 1 <= MaxKnots && n + k - 1 >= 1 ? C.Knot(n + k - 1) - C.Knot(n) : 0.0;
    return Span > 0 ? VectorScale(Leg, (k - 1) / Span) : Leg;
}

bool CurveEndMoved(const TBSpline* Curve, const TBSpline* Stored, bool First) {
    // Any difference counts: the caller moved the point.
    constexpr double TinyValue = 1e-30;
    if (Curve == nullptr || Stored == nullptr || Curve->Count() == 0 || Stored->Count() == 0) return false;
    return First ? !PointsEqual(*Curve->First(), *Stored->First(), TinyValue)
                 : !PointsEqual(*Curve->Last(), *Stored->Last(), TinyValue);
}

bool CurveEndsSwapped(const TBSpline* Curve, const TBSpline* Stored) {
    constexpr double TinyValue = 1e-30;
    if (Curve == nullptr || Stored == nullptr || Curve->Count() < 2 || Stored->Count() < 2) return false;
    return !PointsEqual(*Curve->First(), *Curve->Last(), TinyValue) &&
           PointsEqual(*Curve->First(), *Stored->Last(), TinyValue) &&
           PointsEqual(*Curve->Last(), *Stored->First(), TinyValue);
}

void JoinMovedEnds(TRPoint* P1, bool Moved1, TRPoint* P2, bool Moved2) {
    if (P1 == nullptr || P2 == nullptr) return;
    if (Moved1 && Moved2) {
        const TMVector Mid = VectorMidpoint(P1->Vector(), P2->Vector());
        P1->SetVector(Mid);
        P2->SetVector(Mid);
    } else if (Moved1) {
        P2->Assign(*P1);
    } else if (Moved2) {
        P1->Assign(*P2);
    }
}

// ---- Vertices ----

TNPatchVertex::~TNPatchVertex() = default;

void TNPatchVertex::Update() {
    if (EdgeCount() < 2) return;
    TNPatchEdge* E1 = FEdges.First();
    TNPatchEdge* E2 = FEdges.Second();
    JoinMovedEnds(E1->EndPoint(this), E1->EndMoved(this), E2->EndPoint(this), E2->EndMoved(this));
}

// ---- Edges ----

// An open-addressed table of curve answers by the parameter's bits, each slot one cache line. Tables
// are kept for the next patch once given back, so sampling patch after patch costs no fresh memory;
// a table starts afresh by a new stamp, which leaves the slots of the old one unread.
struct TNPatchEdge::TSideSamples {
    enum : std::uint8_t { HasPoint = 1, HasCross = 2 };
    struct alignas(64) TSample {
        std::uint64_t Key = 0;
        std::uint32_t Stamp = 0;
        std::uint8_t Known = 0;
        TMVector Point, Cross;
    };
    std::unique_ptr<TSample[]> Slots;
    std::size_t Size;
    std::size_t Used = 0;
    std::uint32_t Stamp = 1;

    explicit TSideSamples(std::size_t ASize) : Slots(std::make_unique<TSample[]>(ASize)), Size(ASize) {}
    void Reset() {
        Used = 0;
        if (++Stamp != 0) return;
        for (std::size_t S = 0; S < Size; ++S) Slots[S].Stamp = 0;
        Stamp = 1;
    }
    // The slot of T; claimed, with nothing known yet, when T is new. A table three quarters full
    // starts afresh.
    TSample& Slot(double T) {
        const std::uint64_t Key = std::bit_cast<std::uint64_t>(T);
        const std::size_t Mask = Size - 1;
        for (std::size_t S = static_cast<std::size_t>((Key * 0x9E3779B97F4A7C15ULL) >> 40) & Mask;; S = (S + 1) & Mask) {
            TSample& Sample = Slots[S];
            if (Sample.Stamp != Stamp) {
                if (4 * (Used + 1) > 3 * Size) {
                    Reset();
                    return Slot(T);
                }
                ++Used;
                Sample.Key = Key;
                Sample.Stamp = Stamp;
                Sample.Known = 0;
                return Sample;
            }
            if (Sample.Key == Key) return Sample;
        }
    }
};

namespace {

// Spare tables kept at most: the sides of the patch sampled last.
constexpr std::size_t SpareSideSampleTables = 16;

}  // namespace

std::vector<std::unique_ptr<TNPatchEdge::TSideSamples>>& TNPatchEdge::SpareSideSamples() {
    // Room for all of them from the start: a table given back is never lost to a failed growth.
    static std::vector<std::unique_ptr<TSideSamples>> Spare = [] {
        std::vector<std::unique_ptr<TSideSamples>> Room;
        Room.reserve(SpareSideSampleTables);
        return Room;
    }();
    return Spare;
}

TNPatchEdge::~TNPatchEdge() { KeepSideSamples(false); }

void TNPatchEdge::KeepSideSamples(bool On, std::size_t Slots) {
    if (FSamples == nullptr && (!On || Slots == 0)) return;
    auto& Spare = SpareSideSamples();
    if (FSamples != nullptr) {
        if (Spare.size() < SpareSideSampleTables)
            Spare.emplace_back(FSamples);
        else
            delete FSamples;
        FSamples = nullptr;
    }
    if (!On || Slots == 0) return;
    for (auto It = Spare.begin(); It != Spare.end(); ++It)
        if ((*It)->Size == Slots) {
            FSamples = It->release();
            Spare.erase(It);
            FSamples->Reset();
            return;
        }
    FSamples = new TSideSamples(Slots);
}

void TNPatchEdge::SetStartVertex(TNPatchVertex* V) {
    FStartVertex = V;
    if (V != nullptr) V->AttachEdge(this);
}

void TNPatchEdge::SetEndVertex(TNPatchVertex* V) {
    FEndVertex = V;
    if (V != nullptr) V->AttachEdge(this);
}

TNPatchVertex* TNPatchEdge::OtherVertex(const TNPatchVertex* V) const {
    return V == FStartVertex ? FEndVertex : FStartVertex;
}

TNPatchEdge* TNPatchEdge::PreviousEdge() const {
    return FStartVertex != nullptr ? FStartVertex->OtherEdge(this) : nullptr;
}

TNPatchEdge* TNPatchEdge::NextEdge() const { return FEndVertex != nullptr ? FEndVertex->OtherEdge(this) : nullptr; }

TMVector TNPatchEdge::StartTangent() {
    if (FWorking != nullptr && FWorking->Count() >= 2) return CurveStartDerivative(*FWorking);
    if (FStartVertex == nullptr || FEndVertex == nullptr) return ZeroVector;
    return VectorFromTo(FEndVertex->Position, FStartVertex->Position);
}

TMVector TNPatchEdge::EndTangent() {
    if (FWorking != nullptr && FWorking->Count() >= 2) return CurveEndDerivativeBackwards(*FWorking);
    if (FStartVertex == nullptr || FEndVertex == nullptr) return ZeroVector;
    return VectorFromTo(FStartVertex->Position, FEndVertex->Position);
}

TMVector TNPatchEdge::TangentAt(const TNPatchVertex* V) {
    if (V == nullptr) return ZeroVector;
    if (V == FStartVertex) return StartTangent();
    if (V == FEndVertex) return EndTangent();
    return ZeroVector;
}

double TNPatchEdge::MaxT() const { return FWorking != nullptr ? FWorking->MaxT() : 0.0; }

double TNPatchEdge::ChordLength() const {
    if (FStartVertex == nullptr || FEndVertex == nullptr) return 0;
    return VectorDistance(FStartVertex->Position, FEndVertex->Position);
}

bool TNPatchEdge::CurveChanged() {
    if (!FPatch->GetDetectChanges() || FCurve == nullptr || FStored == nullptr) return false;
    return !FCurve->IsSameAs(*FStored);
}

bool TNPatchEdge::IsComplete() const {
    return FStartVertex != nullptr && FEndVertex != nullptr && FWorking != nullptr;
}

void TNPatchEdge::DropSnapshots() {
    FWorkingSnapshot.Clear();
    FCrossSnapshot.Clear();
    FSnapshotsTaken = false;
    FRecentCount = 0;
    FRecentNext = 0;
    if (FSamples != nullptr) FSamples->Reset();
}

void TNPatchEdge::ReleaseSnapshots() {
    DropSnapshots();
    FWorkingSnapshot = TCurveSnapshot();
    FCrossSnapshot = TCurveSnapshot();
}

void TNPatchEdge::TakeSnapshots() {
    FSnapshotsTaken = true;
    if (FWorking == nullptr || FCrossDerivative == nullptr) return;
    FWorkingSnapshot.Take(*FWorking);
    FCrossSnapshot.Take(*FCrossDerivative);
    // Both or neither: the curves' own evaluation serves where either cannot be copied.
    if (!FWorkingSnapshot.Ready() || !FCrossSnapshot.Ready()) {
        FWorkingSnapshot.Clear();
        FCrossSnapshot.Clear();
    }
}

void TNPatchEdge::Flip() {
    DropSnapshots();
    std::swap(FStartVertex, FEndVertex);
    for (TBSpline* C : {FWorking.get(), FCrossTangent.get(), FCrossDerivative.get()})
        if (C != nullptr) C->Reverse();
    FFlipped = !FFlipped;
}

void TNPatchEdge::SetCurves(TBSpline* ACurve, const TBSpline* CrossTangent) {
    if (ACurve == nullptr) return;
    DropSnapshots();
    if (FWorking != nullptr)
        FWorking->Assign(*ACurve);
    else
        FWorking = ACurve->Clone();
    if (CrossTangent != nullptr) {
        if (FCrossTangent != nullptr)
            FCrossTangent->Assign(*CrossTangent);
        else
            FCrossTangent = CrossTangent->Clone();
    }
    if (FPatch->GetDetectChanges()) {
        FCurve = ACurve;
        FStored = ACurve->Clone();
    }
}

void TNPatchEdge::GenerateCrossDerivative() {
    TNPatchEdge* Previous = PreviousEdge();
    TNPatchEdge* Next = NextEdge();
    const TMVector D0 = Previous != nullptr ? Previous->TangentAt(FStartVertex) : ZeroVector;
    const TMVector D1 = Next != nullptr ? Next->TangentAt(FEndVertex) : ZeroVector;

    std::unique_ptr<TBSpline> Result;
    if (Usable(FWorking.get()) && Usable(FCrossTangent.get())) {
        TBSpline& W = *FWorking;
        TBSpline& X = *FCrossTangent;
        W.UpdateKnots();
        X.UpdateKnots();
        const auto Derivative = [&W] { return W.GetOrder() <= 2 ? W.RaiseOrder(3)->Derivative() : W.Derivative(); };
        TMVector Start = W.Derivatives(W.MinT())[1], End = W.Derivatives(W.MaxT())[1];
        std::unique_ptr<TBSpline> Wd;
        if (FPatch->ReadsCornerTwists()) {
            try {
                Wd = Derivative();
                StraightenSliverEnds(*Wd, Start, End);
            } catch (const EGeometryError&) {
                Wd.reset();
            }
        }
        double S0 = 0, T0 = 0, S1 = 0, T1 = 0;
        TMVector Trace0, Trace1;
        const double Off = FPatch->CornerOffPlane;
        const bool Failed0 = !FitEnd(Start, X.First()->Vector(), D0, Off, S0, T0, Trace0);
        if (Failed0) LogFailedFit(*W.First());
        const bool Failed1 = !FitEnd(End, X.Last()->Vector(), D1, Off, S1, T1, Trace1);
        if (Failed1) LogFailedFit(*W.Last());
        if (!Failed0 && !Failed1) {
            try {
                if (Wd == nullptr) Wd = Derivative();
                Result = CrossDerivativeInPlane(*Wd, X, S0, T0, S1, T1);
                // The traces by which the ends missed the plane, carried along so the ends are exact.
                if (VectorLength(Trace0) > 0 || VectorLength(Trace1) > 0)
                    Result = Result->Sum(FPatch->TraceReach > 0 ? *DyingTrace(Trace0, Trace1, FPatch->TraceReach)
                                                                : *StraightCurve(Trace0, Trace1));
            } catch (const EGeometryError&) {
                // Curves the B-spline products cannot take (beyond the knot limit) get the straight
                // cross derivative below.
                Result.reset();
            }
        }
    }
    if (Result == nullptr) Result = StraightCurve(D0, D1);
    FCrossDerivative = std::move(Result);
    DropSnapshots();
}

void TNPatchEdge::PointAndCross(double T, TMVector& Point, TMVector& Cross) {
    if (!FSnapshotsTaken) TakeSnapshots();
    if (FWorkingSnapshot.Ready()) {
        if (FWorkingSnapshot.MinT() <= FWorkingSnapshot.MaxT())
            T = std::clamp(T, FWorkingSnapshot.MinT(), FWorkingSnapshot.MaxT());
        if (FSamples != nullptr) {
            TSideSamples::TSample& Kept = FSamples->Slot(T);
            if (!(Kept.Known & TSideSamples::HasPoint)) Kept.Point = FWorkingSnapshot.Point(T);
            if (!(Kept.Known & TSideSamples::HasCross)) Kept.Cross = FCrossSnapshot.Point(T);
            Kept.Known = TSideSamples::HasPoint | TSideSamples::HasCross;
            Point = Kept.Point;
            Cross = Kept.Cross;
            return;
        }
        for (int i = 0; i < FRecentCount; ++i)
            if (FRecentT[i] == T) {
                Point = FRecentPoint[i];
                Cross = FRecentCross[i];
                return;
            }
        Point = FWorkingSnapshot.Point(T);
        Cross = FCrossSnapshot.Point(T);
        FRecentT[FRecentNext] = T;
        FRecentPoint[FRecentNext] = Point;
        FRecentCross[FRecentNext] = Cross;
        FRecentNext = 1 - FRecentNext;
        FRecentCount = std::min(FRecentCount + 1, 2);
        return;
    }
    // Side positions of points just outside the footprint run past the ends of the side.
    if (FWorking != nullptr && FWorking->MinT() <= FWorking->MaxT())
        T = std::clamp(T, FWorking->MinT(), FWorking->MaxT());
    Point = FWorking != nullptr ? FWorking->EvaluatePoint(T) : ZeroVector;
    Cross = FCrossDerivative != nullptr ? FCrossDerivative->EvaluatePoint(T) : ZeroVector;
}

TMVector TNPatchEdge::WorkingPoint(double T) {
    if (!FSnapshotsTaken) TakeSnapshots();
    if (FWorkingSnapshot.Ready()) {
        if (FWorkingSnapshot.MinT() <= FWorkingSnapshot.MaxT())
            T = std::clamp(T, FWorkingSnapshot.MinT(), FWorkingSnapshot.MaxT());
        if (FSamples != nullptr) {
            TSideSamples::TSample& Kept = FSamples->Slot(T);
            if (!(Kept.Known & TSideSamples::HasPoint)) Kept.Point = FWorkingSnapshot.Point(T);
            Kept.Known |= TSideSamples::HasPoint;
            return Kept.Point;
        }
        return FWorkingSnapshot.Point(T);
    }
    if (FWorking == nullptr) return ZeroVector;
    if (FWorking->MinT() <= FWorking->MaxT()) T = std::clamp(T, FWorking->MinT(), FWorking->MaxT());
    return FWorking->EvaluatePoint(T);
}

void TNPatchEdge::SnapshotPoints(const double* T, std::size_t Count, TMVector* Points, TMVector* Crosses) {
    const double Min = FWorkingSnapshot.MinT(), Max = FWorkingSnapshot.MaxT();
    const bool Hold = Min <= Max;
    constexpr std::size_t Run = 256;
    double Held[Run];
    for (std::size_t From = 0; From < Count; From += Run) {
        const std::size_t n = std::min(Run, Count - From);
        for (std::size_t i = 0; i < n; ++i) Held[i] = Hold ? std::clamp(T[From + i], Min, Max) : T[From + i];
        if (Crosses != nullptr)
            TCurveSnapshot::PointsOfBoth(FWorkingSnapshot, FCrossSnapshot, Held, n, Points + From, Crosses + From);
        else
            FWorkingSnapshot.Points(Held, n, Points + From);
    }
}

void TNPatchEdge::WorkingPoints(const double* T, std::size_t Count, TMVector* Points) {
    if (!FSnapshotsTaken) TakeSnapshots();
    if (!FWorkingSnapshot.Ready() || FSamples != nullptr) {
        for (std::size_t i = 0; i < Count; ++i) Points[i] = WorkingPoint(T[i]);
        return;
    }
    SnapshotPoints(T, Count, Points, nullptr);
}

void TNPatchEdge::PointsAndCrosses(const double* T, std::size_t Count, TMVector* Points, TMVector* Crosses) {
    if (!FSnapshotsTaken) TakeSnapshots();
    if (!FWorkingSnapshot.Ready() || FSamples != nullptr) {
        for (std::size_t i = 0; i < Count; ++i) PointAndCross(T[i], Points[i], Crosses[i]);
        return;
    }
    SnapshotPoints(T, Count, Points, Crosses);
}

void TNPatchEdge::DistinctPointsAndCrosses(const double* T, std::size_t Count, TMVector* Points, TMVector* Crosses) {
    if (!FSnapshotsTaken) TakeSnapshots();
    if (!FWorkingSnapshot.Ready()) {
        for (std::size_t i = 0; i < Count; ++i) PointAndCross(T[i], Points[i], Crosses[i]);
        return;
    }
    SnapshotPoints(T, Count, Points, Crosses);
}

void TNPatchEdge::DerivativesAt(double T, TCurveDerivatives& Point, TCurveDerivatives& Cross) {
    Point = FWorking != nullptr ? FWorking->Derivatives(T) : TCurveDerivatives{};
    Cross = FCrossDerivative != nullptr ? FCrossDerivative->Derivatives(T) : TCurveDerivatives{};
}

bool TNPatchEdge::EndMoved(const TNPatchVertex* V) const {
    if (V != FStartVertex && V != FEndVertex) return false;
    // The end of the caller's curve that lies at V, as EndPoint takes it, so that a flipped edge
    // reports the end that really moved.
    // A curve turned end for end keeps both ends where they were.
    if (CurveEndsSwapped(FCurve, FStored.get())) return false;
    return CurveEndMoved(FCurve, FStored.get(), (V == FStartVertex) != FFlipped);
}

TRPoint* TNPatchEdge::EndPoint(const TNPatchVertex* V) const {
    if (FCurve == nullptr || FCurve->Count() == 0) return nullptr;
    if (V != FStartVertex && V != FEndVertex) return nullptr;
    const bool Turned = FFlipped != CurveEndsSwapped(FCurve, FStored.get());
    const bool First = (V == FStartVertex) != Turned;
    return First ? FCurve->First() : FCurve->Last();
}

void TNPatchEdge::TakeTurnedCurve() {
    if (!FPatch->GetDetectChanges() || !CurveEndsSwapped(FCurve, FStored.get())) return;
    FFlipped = !FFlipped;
    FStored->Reverse();
}

void TNPatchEdge::Update() {
    if (FStartVertex != nullptr && FEndVertex != nullptr)
        Midpoint = VectorMidpoint(FStartVertex->Position, FEndVertex->Position);
    if (!FPatch->GetDetectChanges() || FCurve == nullptr) return;
    // The curve was turned end for end: the edge runs the same way along the other end.
    if (CurveEndsSwapped(FCurve, FStored.get())) FFlipped = !FFlipped;
    DropSnapshots();
    if (FStored != nullptr)
        FStored->Assign(*FCurve);
    else
        FStored = FCurve->Clone();
    if (FWorking != nullptr)
        FWorking->Assign(*FStored);
    else
        FWorking = FStored->Clone();
    if (FFlipped) FWorking->Reverse();
}

// ---- Lists ----

TNPatchVertex* TNPatchVertices::Items(int Index) const {
    if (Index < 0 || Index >= Count()) ThrowListIndex(Index);
    return FItems[static_cast<std::size_t>(Index)].get();
}

TNPatchVertex* TNPatchVertices::FindOrAdd(const TMVector& Point) {
    for (const auto& V : FItems)
        if (VectorsEqualWithin(V->Position, Point, FPatch->CornerTolerance)) return V.get();
    auto V = FPatch->NewVertex();
    V->Position = Point;
    FItems.push_back(std::move(V));
    return FItems.back().get();
}

bool TNPatchVertices::IsComplete() const {
    for (const auto& V : FItems)
        if (V->EdgeCount() < 2) return false;
    return true;
}

void TNPatchVertices::Update() {
    for (const auto& V : FItems) V->Update();
}

void TNPatchVertices::Draw(IGraphics& G) const {
    for (const auto& V : FItems) G.EditHandle(2, V->Position.X, V->Position.Y, V->Position.Z);
}

TNPatchEdge* TNPatchEdges::Items(int Index) const {
    if (Index < 0 || Index >= Count()) ThrowListIndex(Index);
    return FItems[static_cast<std::size_t>(Index)].get();
}

TNPatchEdge* TNPatchEdges::AddNew() {
    FItems.push_back(FPatch->NewEdge());
    return FItems.back().get();
}

bool TNPatchEdges::AnyCurveChanged() const {
    for (const auto& E : FItems)
        if (E->CurveChanged()) return true;
    return false;
}

bool TNPatchEdges::IsComplete() const {
    for (const auto& E : FItems)
        if (!E->IsComplete()) return false;
    return true;
}

void TNPatchEdges::Update() {
    for (const auto& E : FItems) E->Update();
}

void TNPatchEdges::DrawCurves(IGraphics& G) const {
    for (const auto& E : FItems)
        if (E->WorkingCurve() != nullptr) E->WorkingCurve()->Draw(G);
}

void TNPatchEdges::DrawCrossTangents(IGraphics& G, double Length) const {
    for (const auto& E : FItems) {
        TBSpline* W = E->WorkingCurve();
        TBSpline* X = E->CrossTangentCurve();
        if (W != nullptr && X != nullptr && X->Count() > 1) DrawCrossVectors(G, *W, *X, Length / 2, false);
    }
}

void TNPatchEdges::DrawCrossDerivatives(IGraphics& G) const {
    for (const auto& E : FItems) {
        TBSpline* W = E->WorkingCurve();
        TBSpline* C = E->CrossDerivativeCurve();
        if (W != nullptr && C != nullptr && C->Count() > 1) DrawCrossVectors(G, *W, *C, 0.25, true);
    }
}

// ---- Patch ----

TNPatch::TNPatch() : FVertices(*this), FEdges(*this) {}

TNPatch::~TNPatch() { Clear(); }

void TNPatch::Clear() {
    FEdges.Clear();
    FVertices.Clear();
}

void TNPatch::SetDetectChanges(bool Value) {
    if (FVertices.Count() > 0 || FEdges.Count() > 0)
        throw EGeometryError(
            "TNPatch.SetDetectChanges - Cannot set change detection state while patch contains edge data");
    FDetectChanges = Value;
}

void TNPatch::AddBoundaryCurve(TBSpline* Curve, const TBSpline* CrossTangent) {
    if (Curve == nullptr || Curve->Count() == 0) return;
    TNPatchVertex* V1 = FVertices.FindOrAdd(Curve->First()->Vector());
    TNPatchVertex* V2 = FVertices.FindOrAdd(Curve->Last()->Vector());
    // Both ends need a free slot; a curve closed on itself needs both slots of its one vertex.
    const bool Room = V1 == V2 ? V1->EdgeCount() == 0 : V1->EdgeCount() <= 1 && V2->EdgeCount() <= 1;
    if (!Room) return;
    TNPatchEdge* E = FEdges.AddNew();
    E->SetStartVertex(V1);
    E->SetEndVertex(V2);
    E->SetCurves(Curve, CrossTangent);
}

bool TNPatch::SetBoundaryCurves(const TBSplines& Curves) {
    Clear();
    for (int i = 0; i < Curves.Count(); ++i) AddBoundaryCurve(Curves.Items(i), nullptr);
    const bool Closed = IsClosed();
    if (Closed) Update();
    return Closed;
}

bool TNPatch::IsClosed() const { return FVertices.IsComplete() && FEdges.IsComplete(); }

bool TNPatch::LoopStandsAsBuilt() const {
    if (!IsClosed()) return false;
    // The places AddBoundaryCurve would find or make vertices at, their edge counts, and the vertex
    // of this loop that stands at each (one to one).
    std::vector<TMVector> Places;
    std::vector<int> Edges;
    std::vector<const TNPatchVertex*> Standing;
    const auto Find = [&](const TMVector& Point) {
        for (std::size_t I = 0; I < Places.size(); ++I)
            if (VectorsEqualWithin(Places[I], Point, CornerTolerance)) return I;
        Places.push_back(Point);
        Edges.push_back(0);
        Standing.push_back(nullptr);
        return Places.size() - 1;
    };
    const auto Fits = [&](const TNPatchVertex* Vertex, std::size_t Place) {
        if (Standing[Place] != nullptr) return Standing[Place] == Vertex;
        return std::find(Standing.begin(), Standing.end(), Vertex) == Standing.end();
    };
    for (int I = 0; I < FEdges.Count(); ++I) {
        const TNPatchEdge* E = FEdges.Items(I);
        const TBSpline* Curve = E->Curve();
        if (Curve == nullptr || Curve->Count() == 0) return false;
        const std::size_t V1 = Find(Curve->First()->Vector());
        const std::size_t V2 = Find(Curve->Last()->Vector());
        const bool Room = V1 == V2 ? Edges[V1] == 0 : Edges[V1] <= 1 && Edges[V2] <= 1;
        if (!Room) return false;
        ++Edges[V1];
        ++Edges[V2];
        // The edge may run either way along its curve.
        const bool Along = Fits(E->StartVertex(), V1) && Fits(E->EndVertex(), V2);
        if (!Along && !(Fits(E->StartVertex(), V2) && Fits(E->EndVertex(), V1))) return false;
        Standing[V1] = Along ? E->StartVertex() : E->EndVertex();
        Standing[V2] = Along ? E->EndVertex() : E->StartVertex();
    }
    return Places.size() == static_cast<std::size_t>(FVertices.Count()) &&
           std::all_of(Edges.begin(), Edges.end(), [](int Count) { return Count == 2; });
}

bool TNPatch::EdgesChanged() { return FDetectChanges && FEdges.AnyCurveChanged(); }

void TNPatch::TakeTurnedCurves() {
    for (int i = 0; i < FEdges.Count(); ++i) FEdges.Items(i)->TakeTurnedCurve();
}

bool TNPatch::Update() {
    const bool Changed = EdgesChanged();
    // Every turn is taken before any end is joined: a join moves an end of a turned curve, which
    // then no longer reads as turned, and its other end would be taken for the moved one.
    TakeTurnedCurves();
    FVertices.Update();
    FEdges.Update();
    Build();
    return Changed;
}

std::vector<TBSpline*> TNPatch::CurvesToJoin() const { return CurvesToJoinAt(FVertices); }

void TNPatch::GenerateCrossDerivatives() {
    for (int i = 0; i < FEdges.Count(); ++i) {
        TNPatchEdge* E = FEdges.Items(i);
        for (TBSpline* C : {E->WorkingCurve(), E->CrossTangentCurve()})
            if (C != nullptr && C->Count() > 0) C->NormaliseKnots();
    }
    for (int i = 0; i < FEdges.Count(); ++i) FEdges.Items(i)->GenerateCrossDerivative();
}

void TNPatch::ReleaseSnapshots() {
    for (int i = 0; i < FEdges.Count(); ++i) FEdges.Items(i)->ReleaseSnapshots();
}

void TNPatch::DrawBoundary(IGraphics& G) const {
    FVertices.Draw(G);
    FEdges.DrawCurves(G);
}

void TNPatch::DrawCrossTangents(IGraphics& G, double Length) const { FEdges.DrawCrossTangents(G, Length); }

void TNPatch::DrawCrossDerivatives(IGraphics& G) const { FEdges.DrawCrossDerivatives(G); }

std::unique_ptr<TNPatchVertex> TNPatch::NewVertex() { return std::make_unique<TNPatchVertex>(*this); }

std::unique_ptr<TNPatchEdge> TNPatch::NewEdge() { return std::make_unique<TNPatchEdge>(*this); }

void TNPatch::Build() {
    TNPatchEdge* First = FEdges.First();
    FCentre = ZeroVector;
    if (First == nullptr || First->StartVertex() == nullptr) return;
    TNPatchVertex* P = First->StartVertex();
    TNPatchEdge* E = First;
    TMVector Sum{0, 0, 0};
    int Visited = 0;
    // Each step visits one edge, so a loop of Count edges ends within Count steps even when the
    // edges do not close.
    for (int Step = 0; Step < FEdges.Count(); ++Step) {
        Sum = VectorAdd(Sum, P->Position);
        ++Visited;
        P = E->OtherVertex(P);
        if (P == nullptr) break;
        E = P->OtherEdge(E);
        if (E == nullptr || E == First) break;
        if (P == E->EndVertex()) E->Flip();
    }
    // A closed loop visits one vertex per edge; an open one is averaged over the vertices it reached.
    FCentre = VectorScale(Sum, 1.0 / Visited);
}

void TNPatch::AddParameterLines(TPolylineList&) {}

std::unique_ptr<TPolygonList> TNPatch::CreatePolygons() { return nullptr; }

void TNPatch::Draw(IGraphics&) {}

bool NPatchCurvesClosed(const TBSplines& Curves) {
    TNPatch Patch;
    return Patch.SetBoundaryCurves(Curves);
}

}  // namespace sarnova
