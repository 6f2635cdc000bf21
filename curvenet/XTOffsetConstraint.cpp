#include <algorithm>
#include <cmath>
#include <string>

#include "curvenet/XTConstraints.h"
#include "curvenet/XTCurve.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

const char* const DirectionNames[] = {"NONE", "X", "Y", "Z", "NORMAL"};

// A vertex dropped this close (in span parameter) to a span end is attached at that end.
constexpr double SpanEndSnap = 250 * DefaultTolerance;

// Farther than a point written with six decimals can stand from where its attachment places it.
constexpr double WrittenDigits = 1e-5;

TMVector Across(const TMVector& N, const TMVector& V) { return VectorAdd(V, VectorScale(N, -VectorDot(N, V))); }

TMVector PlaceOnSpan(TXTCurve& From, int Index, double T) {
    TMVector X;
    From.F(MakeBeadAddress(Index, T), X);
    return X;
}

// T on span Index of From sharpened by Gauss-Newton steps on the distance from P across the unit
// direction N: a point placed by an attachment then finds that attachment again.
double Sharpened(TXTCurve& From, int Index, const TMVector& N, const TMVector& P, double T) {
    TXTSegment* Span = From.Segments().Items(Index);
    const double Lo = Span->MinT(), Hi = Span->MaxT(), H = 1e-6 * (Hi - Lo);
    const auto At = [&](double U) { return PlaceOnSpan(From, Index, U); };
    for (int Step = 0; Step < 20 && H > 0; ++Step) {
        const TMVector D = Across(N, VectorScale(VectorFromTo(At(std::max(Lo, T - H)), At(std::min(Hi, T + H))),
                                                 1 / (std::min(Hi, T + H) - std::max(Lo, T - H))));
        const double Slope = VectorDot(D, D);
        if (!(Slope > 0)) break;
        const double Next = std::clamp(T - VectorDot(Across(N, VectorFromTo(P, At(T))), D) / Slope, Lo, Hi);
        const bool Settled = std::abs(Next - T) <= 1e-14 * (Hi - Lo);
        T = Next;
        if (Settled) break;
    }
    return T;
}

// The place between parameters Lo and Hi of span Index of From nearest to P across the unit direction
// N, by golden sections, then sharpened where that is nearer still (it is not near a turn of the curve
// seen along N, where the sharpening crawls); the distance along N in Distance.
TXTOffsetAttachment ClosestPlace(TXTCurve& From, int Index, const TMVector& N, const TMVector& P, double Lo, double Hi) {
    const auto Gap = [&](double U) { return VectorLength(Across(N, VectorFromTo(P, PlaceOnSpan(From, Index, U)))); };
    const double Golden = (std::sqrt(5.0) - 1) / 2;
    double A = Lo, B = Hi, C = B - Golden * (B - A), D = A + Golden * (B - A), GC = Gap(C), GD = Gap(D);
    for (int Step = 0; Step < 80 && B - A > 1e-15 * std::max(1.0, std::abs(Hi)); ++Step)
        if (GC <= GD) {
            B = D, D = C, GD = GC;
            C = B - Golden * (B - A), GC = Gap(C);
        } else {
            A = C, C = D, GC = GD;
            D = A + Golden * (B - A), GD = Gap(D);
        }
    double T = GC <= GD ? C : D;
    if (const double Sharp = Sharpened(From, Index, N, P, T); Gap(Sharp) < Gap(T)) T = Sharp;
    TXTOffsetAttachment Result;
    Result.Address = MakeBeadAddress(Index, T);
    Result.Distance = VectorDot(N, P) - VectorDot(N, PlaceOnSpan(From, Index, T));
    return Result;
}

// A stretch of a span of a curve: Span and the parameters it runs between.
struct TStretch {
    int Span;
    double Lo, Hi;
};

// Where From's polyline comes nearest to P across N: around each of its edges nearer than both
// neighbours, in curve order, the stretch from the vertex before the edge to the vertex after it. An
// edge over the end of a span gives a stretch on each of the two spans.
std::vector<TStretch> NearStretches(TXTCurve& From, const TMVector& N, const TMVector& P) {
    const TPolyline& Line = From.Polyline();
    const int Spans = From.Segments().Count(), Edges = Line.Count() - 1;
    std::vector<TStretch> Found;
    if (Spans == 0 || Edges < 1) return Found;
    const TMVector Across2 = Across(N, P);
    std::vector<double> Gap(static_cast<std::size_t>(Edges));
    for (int I = 0; I < Edges; ++I) {
        const TMVector A = Across(N, Line.Point(I)->Vector()), B = Across(N, Line.Point(I + 1)->Vector());
        const TMVector AB = VectorFromTo(A, B);
        const double Length2 = VectorDot(AB, AB);
        const double F = Length2 > 0 ? std::clamp(VectorDot(VectorFromTo(A, Across2), AB) / Length2, 0.0, 1.0) : 0.0;
        Gap[static_cast<std::size_t>(I)] = VectorDistance(VectorAdd(A, VectorScale(AB, F)), Across2);
    }
    const auto SpanOf = [&](int Vertex) { return std::clamp(Line.Point(Vertex)->Tag, 0, Spans - 1); };
    // The parameter of a vertex on span S; a vertex on another span stands at S's nearer end.
    const auto On = [&](int Vertex, int S) {
        const TRPoint* Q = Line.Point(std::clamp(Vertex, 0, Edges));
        if (Q->Tag < S) return From.Segments().Items(S)->MinT();
        if (Q->Tag > S) return From.Segments().Items(S)->MaxT();
        return Q->W;
    };
    const auto G = [&](int I) { return Gap[static_cast<std::size_t>(I)]; };
    for (int I = 0; I < Edges; ++I) {
        if ((I > 0 && G(I - 1) < G(I)) || (I + 1 < Edges && G(I + 1) < G(I))) continue;
        for (const int S : {SpanOf(I), SpanOf(I + 1)}) {
            if (!Found.empty() && Found.back().Span == S && Found.back().Lo == On(I - 1, S)) continue;
            Found.push_back({S, On(I - 1, S), On(I + 2, S)});
        }
    }
    return Found;
}

}  // namespace

TXTOffsetConstraint::TXTOffsetConstraint(TXTCurve* Constrained, TXTCurve* OffsetFrom)
    : FOffsetFromCurve(std::make_unique<TXTReference>(Constrained)) {
    FOffsetFromCurve->SetTarget(OffsetFrom);
}

TXTOffsetConstraint::~TXTOffsetConstraint() = default;

void TXTOffsetConstraint::SetCurve(TXTCurveRepresentation* Curve) {
    TXTConstraint::SetCurve(Curve);
    if (!Curve || FOffsetFromCurve->GetOwner() == Curve) return;
    const std::string Name = FOffsetFromCurve->GetName();
    FOffsetFromCurve = std::make_unique<TXTReference>(Curve);
    FOffsetFromCurve->SetName(Name);
}

TXTCurve* TXTOffsetConstraint::OffsetCurve() const { return dynamic_cast<TXTCurve*>(FOffsetFromCurve->GetTarget()); }

void TXTOffsetConstraint::SetOffsetCurve(TXTCurve* Curve) { FOffsetFromCurve->SetTarget(Curve); }

std::uint8_t TXTOffsetConstraint::EffectiveDirection() const {
    const TXTCurve* From = OffsetCurve();
    // A missing offset-from curve leaves the user's direction alone: the curve may be back at the next
    // undo, or stand in a block kept as damaged, and the direction must then be in force again.
    if (!From) return odNone;
    if (From->Constraints().HasPlaneConstraint())
        OffsetDirection = odNormal;
    else if (OffsetDirection >= odNormal)
        OffsetDirection = odNone;
    return OffsetDirection;
}

TMPlane TXTOffsetConstraint::OffsetPlane() const {
    TXTCurve* From = OffsetCurve();
    if (!From) return NullPlane;
    if (const TXTPlaneConstraint* Plane = From->Constraints().PlaneConstraint()) return Plane->Plane();
    const std::uint8_t D = EffectiveDirection();
    if (D < odX || D > odZ || From->PointCount() == 0) return NullPlane;
    const TMVector Axis = D == odX ? TMVector{1, 0, 0} : D == odY ? TMVector{0, 1, 0} : TMVector{0, 0, 1};
    return PlaneFromNormalAndPoint(Axis, From->FirstPoint()->GetPosition());
}

TXTOffsetAttachment TXTOffsetConstraint::ComputeAttachment(const TXTPoint& Point) const {
    TXTOffsetAttachment Result;
    TXTCurve* From = OffsetCurve();
    if (!From) return Result;
    const TMVector N = OffsetPlane().Normal;
    const TMVector P = Point.GetPosition();
    From->NearestAddress(VectorAdd(P, VectorScale(N, -VectorDot(N, P))), Result.Address);
    if (!IsValidAddress(Result.Address)) return Result;
    TMVector Q;
    From->F(Result.Address, Q);
    // The place on the curve straight along the offset direction from the point, sharpened so that
    // reading a curve back does not move it.
    From->NearestAddress(VectorAdd(P, VectorScale(N, VectorDot(N, Q) - VectorDot(N, P))), Result.Address);
    if (!IsValidAddress(Result.Address)) return Result;
    if (Result.Address.SegmentIndex >= From->Segments().Count()) {
        // The curve's last vertex: nothing to sharpen, but the vertex keeps its offset from it.
        From->F(Result.Address, Q);
        Result.Distance = VectorDot(N, P) - VectorDot(N, Q);
        return Result;
    }
    Result.Address.T = Sharpened(*From, Result.Address.SegmentIndex, N, P, Result.Address.T);
    From->F(Result.Address, Q);
    Result.Distance = VectorDot(N, P) - VectorDot(N, Q);
    return Result;
}

void TXTOffsetConstraint::UpdatePoint(TXTPoint& Point) {
    TXTCurve* Own = Curve();
    TXTCurve* From = OffsetCurve();
    if (!From) return;
    TXTOffsetAttachment A = Point.OffsetAttachment;
    if (!IsValidAddress(A.Address)) {
        A = ComputeAttachment(Point);
        // A vertex read from a file (or given back by an undo) already sits at its offset, but for the
        // digits the file does not keep: it stays as written, so that the document reopens as saved.
        // The nearest place may be another one than the vertex sits at, as near or nearly so (a curve
        // that folds back over itself or crosses itself seen along the direction, a closed curve): every
        // stretch of the curve that comes near the vertex across the direction is sharpened, and the
        // place that holds it closest, the first in curve order of those as close, holds it.
        if (IsValidAddress(A.Address) && WhereHeld(Point, A)) return;
        const TMVector N = OffsetPlane().Normal, P = Point.GetPosition();
        TXTOffsetAttachment Best;
        double BestMiss = 0;
        for (const TStretch& Near : NearStretches(*From, N, P)) {
            const TXTOffsetAttachment Held = ClosestPlace(*From, Near.Span, N, P, Near.Lo, Near.Hi);
            const double Miss = Missed(Held, Point);
            if (Miss <= WrittenDigits && (!IsValidAddress(Best.Address) || Miss < BestMiss)) {
                Best = Held;
                BestMiss = Miss;
            }
        }
        if (IsValidAddress(Best.Address) && WhereHeld(Point, Best)) return;
    } else if (Own && Own->HasPointMoved(Point.Index())) {
        A = ComputeAttachment(Point);
        TBeadAddress& At = A.Address;
        if (IsValidAddress(At) && At.SegmentIndex < From->Segments().Count()) {
            if (At.T < SpanEndSnap)
                At.T = 0.0;
            else if (From->Segments().Items(At.SegmentIndex)->MaxT() - At.T < SpanEndSnap)
                At = MakeBeadAddress(At.SegmentIndex + 1, 0.0);
        }
    }
    PlacePoint(Point, A);
}

double TXTOffsetConstraint::Missed(const TXTOffsetAttachment& Attachment, const TXTPoint& Point) const {
    TXTCurve* From = OffsetCurve();
    if (!From) return HugeValue;
    TMVector Q;
    From->F(Attachment.Address, Q);
    const TMVector Placed = VectorAdd(Q, VectorScale(OffsetPlane().Normal, Attachment.Distance));
    const TMVector P = Point.GetPosition();
    return std::max({std::abs(Placed.X - P.X), std::abs(Placed.Y - P.Y), std::abs(Placed.Z - P.Z)});
}

bool TXTOffsetConstraint::WhereAttached(const TXTOffsetAttachment& Attachment, const TXTPoint& Point) const {
    return Missed(Attachment, Point) <= WrittenDigits;
}

bool TXTOffsetConstraint::WhereHeld(TXTPoint& Point, TXTOffsetAttachment Attachment) const {
    if (!WhereAttached(Attachment, Point)) return false;
    Attachment.Held = true;
    Attachment.HeldAt = Point.GetPosition();
    Point.OffsetAttachment = Attachment;
    return true;
}

void TXTOffsetConstraint::PlacePoint(TXTPoint& Point, const TXTOffsetAttachment& Attachment) {
    TXTCurve* From = OffsetCurve();
    if (!From || !IsValidAddress(Attachment.Address)) return;
    TMVector Q;
    From->F(Attachment.Address, Q);
    TMVector P = VectorAdd(Q, VectorScale(OffsetPlane().Normal, Attachment.Distance));
    const TMVector& H = Attachment.HeldAt;
    if (Attachment.Held && std::max({std::abs(P.X - H.X), std::abs(P.Y - H.Y), std::abs(P.Z - H.Z)}) <= WrittenDigits) P = H;
    Point.SetX(P.X);
    Point.SetY(P.Y);
    Point.SetZ(P.Z);
    Point.OffsetAttachment = Attachment;
    if (TXTCurve* Own = Curve()) Own->Changed();
}

void TXTOffsetConstraint::ApplyToPositions() {
    TXTCurve* Own = Curve();
    if (!Own || !OffsetCurve()) return;
    for (int I = 0; I < Own->PointCount(); ++I) UpdatePoint(*Own->PointAt(I));
}

void TXTOffsetConstraint::SaveToText(TTextWriter& F) const {
    TXTConstraint::SaveToText(F);
    // A curve named but not found (deleted for now, or kept as damaged) keeps the stored direction
    // in the file, so that the record reads back as the user made it.
    const std::string Name = FOffsetFromCurve->GetName();
    const std::uint8_t Direction = OffsetCurve() == nullptr && !Name.empty() ? OffsetDirection : EffectiveDirection();
    F.WriteLine(std::string(" OffsetDirection=") + DirectionNames[Direction <= odNormal ? Direction : odNone]);
    F.WriteLine(" OffsetFromCurve=" + Name);
}

void TXTOffsetConstraint::LoadFromText(TTextReader& F) {
    const std::string Line = F.ReadLine();
    OffsetDirection = odNone;
    for (std::uint8_t D = odNone; D <= odNormal; ++D)
        if (Line.find(DirectionNames[D]) != std::string::npos) {
            OffsetDirection = D;
            break;
        }
    const std::string Name = F.ReadLine();
    const std::size_t Eq = Name.find('=');
    FOffsetFromCurve->SetName((Eq == std::string::npos ? Name : Name.substr(Eq + 1)).substr(0, 255));
}

void TXTOffsetConstraint::Assign(const TXTConstraint& Source) {
    const auto* Other = dynamic_cast<const TXTOffsetConstraint*>(&Source);
    if (!Other || Other == this) return;
    OffsetDirection = Other->OffsetDirection;
    FOffsetFromCurve->AssignName(*Other->FOffsetFromCurve);
}

int TXTOffsetConstraint::OffsetConstraintState(const TXTCurve& Curve) {
    if (Curve.Constraints().HasPlaneConstraint()) return csNotAllowed;
    return Curve.Constraints().HasConstraint<TXTOffsetConstraint>() ? csPresent : csAbsent;
}

void AddOffsetConstraint(TXTCurve& Curve) {
    if (TXTOffsetConstraint::OffsetConstraintState(Curve) == csAbsent)
        AddConstraint(Curve, std::make_unique<TXTOffsetConstraint>(&Curve));
}

void RemoveOffsetConstraint(TXTCurve& Curve) {
    TXTConstraints& List = Curve.Constraints();
    for (int I = 0; I < List.Count(); ++I)
        if (dynamic_cast<TXTOffsetConstraint*>(List.Items(I))) return List.Delete(I);
}

}  // namespace sarnova
