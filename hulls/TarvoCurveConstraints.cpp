// The constraints of the Tarvo curve: the list, the factory, the constraint block and the range
// constraints (straight, blend, knuckle). The plane and offset constraints are in
// TarvoCurvePlaneOffset.cpp.
#include <algorithm>
#include <cmath>

#include "document/GeometryFile.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "hulls/Blend.h"
#include "hulls/TarvoCurve.h"

namespace sarnova {

// ---- Text fields ----

std::string TarvoFieldText(std::string_view Line) {
    // Returns the text after the first '=' passed through KeyValueText, or the whole line when it
    // has no '='; the key name itself is never checked, so callers rely on the order of the lines.
    const std::size_t Equals = Line.find('=');
    const std::size_t From = Equals == std::string_view::npos ? 0 : Equals + 1;
    return std::string(KeyValueText(Line.substr(From)));
}

// Trims the field text before converting it, so a line such as " FirstIndex= 3" still yields 3.
int TarvoFieldInteger(std::string_view Line) { return StrToInt(Trim(TarvoFieldText(Line))); }

// ---- TConstraint ----

TTarvoCurve* TConstraint::Curve() const { return Owner != nullptr ? Owner->Curve() : nullptr; }

// ---- TRangeConstraint ----

bool TRangeConstraint::FitsCurve() const {
    const TTarvoCurve* C = Curve();
    // A range fits only while the owner reaches a curve, both ends lie inside its points, and the
    // concrete class accepts that span through AllowsRange.
    return C != nullptr && FFirst >= 0 && FLast < C->Count() && AllowsRange(FFirst, FLast);
}

// Dereferences without checking, so callers first pass FitsCurve; each Apply in this file does.
TRPoint& TRangeConstraint::PointOf(int Index) const { return *Curve()->Point(Index); }

std::string TRangeConstraint::GetDescription() const {
    return Format("%s : Points[%d -> %d]", {KindText(), FFirst, FLast});
}

void TRangeConstraint::SaveToText(TTextWriter& F) const {
    // The two lines are written first index then last, the order LoadFromText reads them back.
    F.WriteLine(" FirstIndex=" + IntToStr(FFirst));
    F.WriteLine(" LastIndex=" + IntToStr(FLast));
}

void TRangeConstraint::LoadFromText(TTextReader& F) {
    const int First = TarvoFieldInteger(F.ReadLine());
    const int Last = TarvoFieldInteger(F.ReadLine());
    // SetRange receives the two values in file order, first then last.
    SetRange(First, Last);
}

void TRangeConstraint::HandleMessage(TNodeMessage& Message) {
    const auto* Point = dynamic_cast<TTarvoCurveInsertDeletePointMessage*>(&Message);
    // Only insert or delete messages about this constraint's own curve move the range.
    if (Point == nullptr || Point->Node == nullptr || Point->Node != Curve()) return;
    const int I = Point->Index;
    if (dynamic_cast<TTarvoCurveInsertPointMessage*>(&Message) != nullptr) {
        // An insert at or before the first index shifts the whole range: with [3,5], inserting at
        // 3 gives [4,6], while inserting at 4 only widens it to [3,6].
        if (FFirst >= I) {
            ++FFirst;
            ++FLast;
        } else if (FLast >= I) {
            ++FLast;
        }
    } else if (dynamic_cast<TTarvoCurveDeletePointMessage*>(&Message) != nullptr) {
        // A deletion before the range shifts it down: with [3,5], deleting at 1 gives [2,4], and
        // deleting at 4 shrinks it to [3,4].
        if (I < FFirst) {
            --FFirst;
            --FLast;
        } else if (I <= FLast) {
            // The deleted point was one of ours: the range keeps the points that are left, as long as
            // the class allows so few.
            if (!AllowsRange(FFirst, FLast - 1)) {
                // Remove destroys this object, so nothing of it may be touched after the call;
                // hence the immediate return.
                Owner->Remove(this);  // frees this constraint
                return;
            }
            --FLast;
        }
    }
}

void TRangeConstraint::Assign(const TConstraint& Source) {
    // A source that is not a range constraint leaves this one unchanged.
    if (const auto* R = dynamic_cast<const TRangeConstraint*>(&Source)) SetRange(R->FFirst, R->FLast);
}

void TRangeConstraint::Reverse() {
    const TTarvoCurve* C = Curve();
    if (C == nullptr) return;
    const int n = C->Count();
    // Mirrors the indices so the range keeps covering the same points after the curve's order is
    // reversed: with 10 points, [2,4] becomes [5,7].
    SetRange(n - 1 - FLast, n - 1 - FFirst);
}

TConstraintState TRangeConstraint::RangeState(const TTarvoCurve& Curve, int First, int Last,
                                              bool (*IsOfClass)(const TConstraint&), bool (*Allows)(int, int)) {
    const TConstraints& List = Curve.Constraints();
    for (int i = 0; i < List.Count(); ++i) {
        const auto* P = dynamic_cast<const TPointsConstraint*>(List.Items(i));
        if (P == nullptr) continue;
        // An existing constraint of the same class on exactly this range reports present; this
        // check runs before the overlap test for that same item.
        if (P->FirstIndex() == First && P->LastIndex() == Last && IsOfClass(*P)) return tarvo::csPresent;
        // The overlap test is strict, so ranges that share only an end point do not block each
        // other: [5,8] against First 2, Last 5 fails 5 < 5.
        if (P->FirstIndex() < Last && First < P->LastIndex()) return tarvo::csBlocked;
    }
    // The list is searched before the bounds are checked, so a range already present is reported
    // even if it no longer fits the curve.
    if (First < 0 || Last >= Curve.Count() || !Allows(First, Last)) return tarvo::csBlocked;
    return tarvo::csAbsent;
}

// ---- Class-level operations ----

template <class T>
TConstraintState TRangeConstraintOf<T>::State(const TTarvoCurve& Curve, int First, int Last) {
    // The lambda captures nothing, so it converts to the plain function pointer that RangeState
    // takes.
    return RangeState(
        Curve, First, Last, [](const TConstraint& C) { return dynamic_cast<const T*>(&C) != nullptr; },
        &T::RangeAllowed);
}

template <class T>
TConstraintState TRangeConstraintOf<T>::StateForSelection(const TTarvoCurve& Curve) {
    const TMarkedRange R = Curve.MarkedRange();
    // Only one unbroken run of marked points is a range.
    if (R.Kind != 2) return tarvo::csBlocked;
    // The marked run's first and last indices are checked as an ordinary range.
    return State(Curve, R.FirstIndex, R.LastIndex);
}

template <class T>
TConstraintState TRangeConstraintOf<T>::AddForSelection(TTarvoCurve& Curve) {
    // The returned value is the state before adding, so csAbsent tells the caller that a
    // constraint was just added.
    const TConstraintState S = StateForSelection(Curve);
    if (S == tarvo::csAbsent) {
        const TMarkedRange R = Curve.MarkedRange();
        // Add sorts the list by priority and invalidates the curve.
        Curve.Constraints().Add(std::make_unique<T>(R.FirstIndex, R.LastIndex));
    }
    return S;
}

template <class T>
TConstraintState TRangeConstraintOf<T>::Add(TTarvoCurve& Curve, int First, int Last) {
    const TConstraintState S = State(Curve, First, Last);
    if (S == tarvo::csAbsent) Curve.Constraints().Add(std::make_unique<T>(First, Last));
    return S;
}

template <class T>
void TRangeConstraintOf<T>::Remove(TTarvoCurve& Curve, int First, int Last) {
    TConstraints& List = Curve.Constraints();
    for (int i = 0; i < List.Count(); ++i) {
        const auto* C = dynamic_cast<const T*>(List.Items(i));
        // Only the first constraint of class T with exactly these indices is deleted; overlapping
        // ranges are not touched.
        if (C != nullptr && C->FirstIndex() == First && C->LastIndex() == Last) {
            List.Delete(i);
            return;
        }
    }
}

template <class T>
void TRangeConstraintOf<T>::RemoveForSelection(TTarvoCurve& Curve) {
    // Nothing happens unless the marked run carries a constraint of this class on exactly its
    // range.
    if (StateForSelection(Curve) != tarvo::csPresent) return;
    const TMarkedRange R = Curve.MarkedRange();
    Remove(Curve, R.FirstIndex, R.LastIndex);
}

// The member templates are defined in this file, so these explicit instantiations are what other
// files link against for the three range classes.
template class TRangeConstraintOf<TStraightConstraint>;
template class TRangeConstraintOf<TBlendConstraint>;
template class TRangeConstraintOf<TKnuckleConstraint>;

// ---- Apply ----

void TStraightConstraint::Apply() {
    if (!FitsCurve()) return;
    const int First = FirstIndex();
    const int Last = LastIndex();
    const int N = Last - First;
    const TMVector PF = PointOf(First).Vector();
    const TMVector PL = PointOf(Last).Vector();
    const TOffsetConstraint* Offset = Owner->OffsetConstraint();
    if (Offset == nullptr) {
        // Without an offset, the interior points are spaced evenly by index between the fixed end
        // points: with N = 4, point First+1 sits at a quarter of the way.
        for (int k = 1; k < N; ++k) PointOf(First + k).SetVector(VectorLerp(PF, PL, static_cast<double>(k) / N));
        return;
    }
    // The offset has copied the other two coordinates from its reference curve: only the one along
    // the offset axis is set, at the point's share of the chord length of the run.
    const TOffsetAxis Axis = Offset->Axis();
    // A vector offset or no axis leaves the interior points as they are.
    if (Axis != oaX && Axis != oaY && Axis != oaZ) return;
    std::vector<double> Run(static_cast<std::size_t>(N) + 1, 0.0);
    // Run[k] holds the length of the polyline up to point First+k, read before any point of the
    // run is moved.
    for (int k = 1; k <= N; ++k)
        Run[k] = Run[k - 1] + VectorDistance(PointOf(First + k - 1).Vector(), PointOf(First + k).Vector());
    // A run of zero length would divide by zero below.
    if (Run[N] == 0) return;
    for (int k = 1; k < N; ++k) {
        const TMVector V = VectorLerp(PF, PL, Run[k] / Run[N]);
        TRPoint& P = PointOf(First + k);
        if (Axis == oaX) P.X = V.X;
        else if (Axis == oaY) P.Y = V.Y;
        else P.Z = V.Z;
    }
}

void TKnuckleConstraint::Apply() {
    if (!FitsCurve()) return;
    // The corner is the first point of the range; its position is copied onto the point after it
    // and onto the last point.
    const TRPoint& Corner = PointOf(FirstIndex());
    PointOf(FirstIndex() + 1).Assign(Corner);
    PointOf(LastIndex()).Assign(Corner);
}

namespace {

// Mean distance between successive points of the blend at t = i / n, i = 0 .. n.
double MeanSpacing(const TBlendFunction& B, int n) {
    // n must be positive; the blend's Apply calls this only with Steps, which is at least 2 once N
    // is above 4.
    double Sum = 0;
    TMVector Previous = B.PointAt(0);
    for (int i = 1; i <= n; ++i) {
        const TMVector P = B.PointAt(static_cast<double>(i) / n);
        Sum += VectorDistance(Previous, P);
        Previous = P;
    }
    return Sum / n;
}

}  // namespace

void TBlendConstraint::Apply() {
    if (!FitsCurve()) return;
    const TTarvoCurve& C = *Curve();
    const int First = FirstIndex();
    const int Last = LastIndex();
    const int N = Count();
    const TMVector PF = PointOf(First).Vector();
    const TMVector PL = PointOf(Last).Vector();
    // L scales the handle lengths, so longer ranges get longer tangents.
    const double L = VectorDistance(PF, PL);
    const TMVector Chord = VectorNormalise(VectorFromTo(PF, PL));
    // The unit direction between two control points; where the curve has no point at an index, the
    // chord of the range stands in, turned the way the missing point would have given.
    const auto Direction = [&](int From, int To, const TMVector& Fallback) {
        // Any index outside the curve falls back, which happens at the curve's first and last
        // points.
        if (From < 0 || To < 0 || From >= C.Count() || To >= C.Count()) return Fallback;
        return VectorNormalise(VectorFromTo(C.Point(From)->Vector(), C.Point(To)->Vector()));
    };

    // A four-point range has only two interior points; they sit on the end tangents at a fixed
    // share of the chord length instead of on a fitted blend.
    if (N == 4) {
        const TMVector D0 = Direction(First - 1, First, Chord);
        PointOf(First + 1).SetVector(VectorAdd(PF, VectorScale(D0, 0.39 * L)));
        // D3 points back into the range from the last point; without a point after Last, it falls
        // back to the negated chord.
        const TMVector D3 = Direction(Last + 1, Last, VectorNegate(Chord));
        PointOf(Last - 1).SetVector(VectorAdd(PL, VectorScale(D3, 0.39 * L)));
        return;
    }

    // At the end of a straight run the blend leaves along the straight line; elsewhere along the
    // first (last) interior point, which the user moves to steer the blend.
    const auto EndsStraight = [&](int Index) {
        // Checks every constraint of the owner, so a straight run before or after the range both
        // count.
        for (int i = 0; i < Owner->Count(); ++i) {
            const auto* S = dynamic_cast<const TStraightConstraint*>(Owner->Items(i));
            if (S != nullptr && (S->FirstIndex() == Index || S->LastIndex() == Index)) return true;
        }
        return false;
    };
    // At a straight end the direction continues the segment that leads into First (or out of Last)
    // rather than the first (or last) interior segment.
    const TMVector D0 = EndsStraight(First) ? Direction(First - 1, First, Chord) : Direction(First, First + 1, Chord);
    const TMVector D3 = EndsStraight(Last) ? Direction(Last, Last + 1, Chord) : Direction(Last - 1, Last, Chord);

    const int Steps = N - 3;
    TBlendFunction B;
    B.SetEnd(1, PF);
    B.SetEnd(2, D0);
    B.SetEnd(4, PL);
    B.SetEnd(5, D3);
    B.Fit();
    // The starting estimate spreads the length of the fitted blend over the interior spacing:
    // Steps intervals out of N - 1.
    double X = Steps * MeanSpacing(B, Steps) / (N - 1);
    // The first and last interior points sit t from the ends; t settles where it equals the mean
    // spacing of the interior points.
    for (int Pass = 0; Pass < 101; ++Pass) {
        const double T = X;
        B.SetEnd(1, VectorAdd(PF, VectorScale(D0, T)));
        // VectorFromTo(D3·T, PL) gives PL minus D3·T, so the blend's far end is drawn back from PL
        // by T along D3.
        B.SetEnd(4, VectorFromTo(VectorScale(D3, T), PL));
        B.SetEnd(2, VectorScale(D0, 0.8 * L));
        B.SetEnd(5, VectorScale(D3, 0.8 * L));
        B.Fit();
        // Averaging the new spacing with the old T damps the iteration; it stops once T changes by
        // less than 0.001, or after 101 passes.
        X = 0.5 * MeanSpacing(B, Steps) + 0.5 * T;
        if (std::fabs(X - T) < 0.001) break;
    }
    // The parameter runs from 0 at First+1 and reaches 1 at Last-1 when Steps equals Last - First
    // - 2.
    for (int j = First + 1; j < Last; ++j)
        PointOf(j).SetVector(B.PointAt(static_cast<double>(j - First - 1) / Steps));
}

// ---- TConstraints ----

TConstraints::~TConstraints() {
    // Freed without invalidating: the curve is going away or replacing this list.
    std::vector<std::unique_ptr<TConstraint>> Items = std::move(FItems);
    // Moving the items out first leaves FItems empty while the constraints are destroyed; unlike
    // Clear, the curve is not invalidated.
    FItems.clear();
}

TConstraint* TConstraints::Items(int Index) const {
    // Throws instead of returning null, so Delete can use this call alone to check its index.
    if (Index < 0 || Index >= Count()) throw EError(Format("List index out of bounds (%d)", {Index}));
    return FItems[static_cast<std::size_t>(Index)].get();
}

namespace {

template <class T>
T* FirstOfClass(const std::vector<std::unique_ptr<TConstraint>>& Items) {
    for (const auto& C : Items)
        if (auto* Found = dynamic_cast<T*>(C.get())) return Found;
    return nullptr;
}

}  // namespace

TPlaneConstraint* TConstraints::PlaneConstraint() const { return FirstOfClass<TPlaneConstraint>(FItems); }

TOffsetConstraint* TConstraints::OffsetConstraint() const { return FirstOfClass<TOffsetConstraint>(FItems); }

void TConstraints::Install(std::unique_ptr<TConstraint> Constraint) {
    // Every constraint in the list is given this list as its owner; Remove and Curve() depend on
    // that link.
    Constraint->Owner = this;
    FItems.push_back(std::move(Constraint));
}

void TConstraints::InvalidateCurve() {
    if (FCurve != nullptr) FCurve->Invalidate(false);
}

void TConstraints::Add(std::unique_ptr<TConstraint> Constraint) {
    // A null constraint is ignored without invalidating the curve.
    if (Constraint == nullptr) return;
    Install(std::move(Constraint));
    Sort();
    InvalidateCurve();
}

void TConstraints::Delete(int Index) {
    Items(Index);  // checks the index
    // The constraint is taken out of the vector before it is destroyed, so if its destructor
    // reaches back into the list, it does not find itself there.
    std::unique_ptr<TConstraint> Gone = std::move(FItems[static_cast<std::size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    Gone.reset();
    InvalidateCurve();
}

void TConstraints::Remove(TConstraint* Constraint) {
    // Matches by pointer identity; a constraint not in the list is ignored.
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<std::size_t>(i)].get() == Constraint) {
            Delete(i);
            return;
        }
}

void TConstraints::Clear() {
    std::vector<std::unique_ptr<TConstraint>> Gone = std::move(FItems);
    FItems.clear();
    Gone.clear();
    InvalidateCurve();
}

void TConstraints::Sort() {
    // The stable sort keeps constraints of equal priority in the order they were added or loaded.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& A, const auto& B) { return A->Priority() < B->Priority(); });
}

void TConstraints::Apply() {
    // Sorting again before applying runs constraints from lowest to highest priority, so later
    // ones (such as the plane after an offset) see the points earlier ones have set.
    Sort();
    for (const auto& C : FItems) C->Apply();
}

bool TConstraints::AcceptsIndex(int Index) const {
    // Every constraint must accept the index; an empty list accepts any.
    return std::all_of(FItems.begin(), FItems.end(), [Index](const auto& C) { return C->AcceptsIndex(Index); });
}

void TConstraints::HandleMessage(TNodeMessage& Message) {
    // A constraint may remove itself while handling the message; clamping to Count() keeps the
    // next index valid: with 3 items, if item 2 leaves, the next i is min(2,2) - 1 = 1.
    for (int i = Count() - 1; i >= 0; i = std::min(i, Count()) - 1)
        FItems[static_cast<std::size_t>(i)]->HandleMessage(Message);
}

void TConstraints::Reverse() {
    for (const auto& C : FItems) C->Reverse();
}

void TConstraints::Draw(IGraphics& G) {
    for (const auto& C : FItems) C->Draw(G);
}

void TConstraints::Assign(const TConstraints& Source) {
    if (&Source == this) return;
    Clear();
    for (const auto& S : Source.FItems) {
        // Each copy is a fresh object of the source's class, made through the factory by its class
        // name; classes the factory does not know are skipped.
        std::unique_ptr<TConstraint> C = CreateConstraint(S->ClassName(), FCurve);
        if (C == nullptr) continue;
        C->Assign(*S);
        // Add sorts and invalidates the curve after each copied constraint.
        Add(std::move(C));
    }
}

void TConstraints::SaveToText(TTextWriter& F) const {
    F.WriteLine("NumConstraints=" + IntToStr(Count()));
    for (const auto& C : FItems) {
        F.WriteLine(C->ClassName());
        C->SaveToText(F);
    }
}

void TConstraints::LoadFromText(TTextReader& F) {
    const std::string Head = F.ReadLine();
    const int Line = F.LastLineNumber();
    const int N = TarvoFieldInteger(Head);
    if (N < 0)
        throw EGeometryError(Format("TConstraints.LoadFromText - %d is no number of constraints (line %d)", {N, Line}));
    std::vector<std::unique_ptr<TConstraint>> Read;
    for (int i = 0; i < N; ++i) {
        if (F.Eof())
            throw EGeometryError(
                Format("TConstraints.LoadFromText - The block ends after %d of its %d constraints", {i, N}));
        const std::string Name = Trim(F.ReadLine());
        // The constraint is not added to the list yet: a throw part-way through leaves the current
        // list untouched.
        std::unique_ptr<TConstraint> C = CreateConstraint(Name, FCurve);
        if (C == nullptr)
            throw EGeometryError(Format("TConstraints.LoadFromText - Unknown constraint class \"%s\" in line %d",
                                        {Name, F.LastLineNumber()}));
        // Owner is set before loading, so Curve() resolves inside the constraint's own
        // LoadFromText.
        C->Owner = this;
        C->LoadFromText(F);
        Read.push_back(std::move(C));
    }
    // The old constraints are freed only after the whole block has been read.
    std::vector<std::unique_ptr<TConstraint>> Gone = std::move(FItems);
    FItems = std::move(Read);
    Gone.clear();
    Sort();
    InvalidateCurve();
}

std::unique_ptr<TConstraint> CreateConstraint(std::string_view Name, TTarvoCurve* Curve) {
    // Names are matched without regard to case, and each class has two accepted names; any other
    // name yields null, which callers skip or report.
    const std::string U = UpperCase(Name);
    if (U == "TSTRAIGHTCONSTRAINT" || U == "TSTRAIGHTMODIFIER") return std::make_unique<TStraightConstraint>();
    if (U == "TBLENDCONSTRAINT" || U == "TCURVEMODIFIER") return std::make_unique<TBlendConstraint>();
    if (U == "TKNUCKLECONSTRAINT" || U == "TKNUCKLEMODIFIER") return std::make_unique<TKnuckleConstraint>();
    // Only the offset constraint is made with the curve, which its reference is built from.
    if (U == "TOFFSETCONSTRAINT" || U == "TOFFSETMODIFIER") return std::make_unique<TOffsetConstraint>(Curve);
    if (U == "TPLANECONSTRAINT" || U == "TPLANEMODIFIER") return std::make_unique<TPlaneConstraint>();
    return nullptr;
}

}  // namespace sarnova
