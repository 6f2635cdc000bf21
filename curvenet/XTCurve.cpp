#include "curvenet/XTCurve.h"

#include "foundation/BlockCount.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "curvenet/XTReferencePoints.h"
#include "document/Settings.h"
#include "foundation/BlockCount.h"
#include "foundation/Curvature.h"
#include "foundation/Graphics.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

// An address this close to the end of its span is the start of the next one.
constexpr double AddressEndTolerance = 1e-8;

}  // namespace

std::string CurveOptionsToText(std::uint8_t Options) {
    std::string Text;
    if (Options & coFitChordLength) Text += "coFitChordLength,";
    if (Options & coSurfaceBoundary) Text += "coSurfaceBoundary,";
    if (!Text.empty()) Text.pop_back();
    return "[" + Text + "]";
}

std::string RibbonKindToText(std::uint8_t Kind) {
    static const char* const Names[] = {"None", "Knuckle", "X", "Y", "Z", "NormalToCurve", "TangentialToCurve"};
    return Kind <= rkTangentialToCurve ? Names[Kind] : Names[0];
}

TXTCurve::TXTCurve() : FConstraints(this), FSegments(this) {}

TXTCurve::~TXTCurve() {
    NotifyDestroying();
    FConstraints.Clear();
    FSegments.Clear();
}

void TXTCurve::SetOptions(std::uint8_t Options) {
    if (Options == FOptions) return;
    FOptions = Options;
    MarkDirty(dlSpans);
}

void TXTCurve::MarkDirty(std::uint8_t Level) {
    if (FDirtyLevel < Level) FDirtyLevel = Level;
    if (Level >= dlSpans) FAssigned = false;
    TXTNode::Changed();
}

std::uint8_t TXTCurve::ElasticMode() const { return ElasticDisabled ? 0 : GElasticMode; }

void TXTCurve::HandleMessage(TXTMessage& Message) { FConstraints.HandleMessage(Message); }

void TXTCurve::Regenerate() {
    // Evaluations made while the curve rebuilds see it as it stands.
    if (FRebuilding) return;
    TXTNode::Regenerate();
    Rebuild();
}

void TXTCurve::Changed() { MarkDirty(dlGeometry); }

void TXTCurve::EnsureRegenerated() {
    if (!IsUpToDate()) Regenerate();
}

void TXTCurve::Draw(IGraphics& G) {
    EnsureRegenerated();
    Polyline().Draw(G);
}

void TXTCurve::ResolveReferences() {
    Points().ResolveReferences();
    FConstraints.ResolveReferences();
}

void TXTCurve::CheckReferences() {
    Points().CheckReferences();
    FConstraints.CheckReferences();
}

void TXTCurve::ValidateReferences() {
    Points().ValidateReferences();
    FConstraints.ValidateReferences();
}

void TXTCurve::SetRibbonKind(std::uint8_t Kind) {
    if (Kind == GetRibbonKind()) return;
    TXTCurveRepresentation::SetRibbonKind(Kind);
    MarkDirty(dlSpans);
    TXTRibbonTangentChangeMessage Message;
    SendMessage(Message);
}

void TXTCurve::PointInserted(int Index, TXTPoint* Point) {
    TXTCurveRepresentation::PointInserted(Index, Point);
    MarkDirty(dlSpans);
}

void TXTCurve::PointRemoved(int Index, TXTPoint* Point) {
    TXTCurveRepresentation::PointRemoved(Index, Point);
    MarkDirty(dlSpans);
}

void TXTCurve::DetachPoint(int Index) {
    TXTCurveRepresentation::DetachPoint(Index);
    MarkDirty(dlSpans);
}

void TXTCurve::ReversePoints() {
    Points().Reverse();
    // The snapshot turns with the points: a reversal moves none of them, so nothing may follow
    // elastically.
    Snapshot().Reverse();
    Changed();
    TXTReversePointsMessage Message;
    SendMessage(Message);
    MarkDirty(dlSpans);
}

void TXTCurve::Assign(const TXTCurve& Other) {
    if (&Other == this) return;
    TXTCurveRepresentation::Assign(Other);
    FConstraints.Assign(Other.FConstraints);
    TXTCurveRepresentation::SetRibbonKind(Other.GetRibbonKind());
    FOptions = Other.FOptions;
    MarkDirty(dlSpans);
    FAssigned = true;
}

void TXTCurve::TakeOffsetAttachments(const TXTCurve& Other) {
    if (Other.PointCount() != PointCount()) return;
    for (int I = 0; I < PointCount(); ++I) PointAt(I)->OffsetAttachment = Other.PointAt(I)->OffsetAttachment;
}

void TXTCurve::Transform(const TMMatrix& M, const std::function<bool(TXTCurveRepresentation&)>& HostMovesAlong) {
    bool Rigid = true;
    for (int I = 0; I < PointCount(); ++I) {
        TXTPoint* P = PointAt(I);
        TXTCurveRepresentation* Host = P->HostCurve();
        if (Host && HostMovesAlong && HostMovesAlong(*Host)) {
            // Its host goes the same way: the point stays on the same vertex or at the same address,
            // where the moved host will hold it.
            if (auto* Bead = dynamic_cast<TXTBead*>(P))
                Bead->TransformWithHost(M);
            else
                P->TXTPoint::SetPosition(MatrixTransformPoint(M, P->GetPosition()));
        } else {
            Rigid = Rigid && Host == nullptr;
            P->Transform(M);  // may put another point in its place
        }
    }
    // Moved as one body, the curve has no point that moved against the others: nothing follows
    // elastically (a point the matrix leaves in place would otherwise be bent after its neighbours).
    if (Rigid) Snapshot().Transform(M);
}

void TXTCurve::ApplySnap(const TXTSnapTarget& Snap) {
    const int Index = Points().IndexOf(Snap.Point);
    if (Index < 0) return;
    if (Snap.Kind == skDetach) {
        DetachPoint(Index);
        PointAt(Index)->SetPosition(Snap.WorldPosition);
    } else if (Snap.Kind == skCurve || Snap.Kind == skVertex) {
        // A point cannot rest on its own curve, nor on one that rests on it.
        if (!Snap.Curve || HasDependent(Snap.Curve)) return;
        std::unique_ptr<TXTReferencePoint> New;
        if (Snap.Kind == skCurve) {
            New = std::make_unique<TXTBead>(this);
        } else {
            auto Vertex = std::make_unique<TXTPointIndexReference>(this);
            Vertex->SetVertexIndex(Snap.VertexIndex);
            New = std::move(Vertex);
        }
        New->SetPosition(Snap.WorldPosition);  // no host yet: stored as it is
        New->SetTargetNode(Snap.Curve);
        if (Snap.Kind == skCurve) New->SetBeadAddress(Snap.Address);
        TXTReferencePoint* Point = New.get();
        std::unique_ptr<TXTCurveElement> Old = Points().Replace(PointAt(Index), std::move(New));
        Old.reset();
        Point->Update();
    } else {
        return;
    }
    MarkDirty(dlSpans);
}

// ---- The text block ----

namespace {

// The text after the first "=", at most 255 characters; the whole line without one.
std::string ValueOf(const std::string& Line) {
    const std::size_t Eq = Line.find('=');
    return (Eq == std::string::npos ? Line : Line.substr(Eq + 1)).substr(0, 255);
}

// The ribbon kind a "TangentRibbon=" line names (None when it gives no value). The value must be one of
// the kind names, in any case and with blanks around it; a damaged value (one that names no kind, or a
// misspelt name such as "Knuckly", whose letters would otherwise be taken for an axis) would be read as
// another kind and written so: the curve is refused, and its block kept as the file has it. A line
// without "=" is read as before, by the kind name it contains.
std::uint8_t RibbonKindFromLine(const std::string& Line, int LineNumber) {
    static const char* const Keys[] = {"NONE", "KNUCKLE", "X", "Y", "Z", "NORMALTOCURVE", "TANGENTIALTOCURVE"};
    const bool HasValue = Line.find('=') != std::string::npos;
    const std::string Upper = UpperCase(HasValue ? std::string(TrimmedView(TextAfterKeyword("=", Line))) : Line);
    if (HasValue && Upper.empty()) return rkNone;
    for (std::uint8_t K = 0; K <= rkTangentialToCurve; ++K)
        if (HasValue ? Upper == Keys[K] : Upper.find(Keys[K]) != std::string::npos) return K;
    throw EGeometryError("line " + std::to_string(LineNumber) + " holds \"" + Line + "\", which names no ribbon kind");
}

}  // namespace

void TXTCurve::SaveToText(TTextWriter& F) {
    F.WriteLine("Name=" + GetName());
    F.WriteLine("CurveOptions=" + CurveOptionsToText(FOptions));
    F.WriteLine("TangentRibbon=" + RibbonKindToText(GetRibbonKind()));
    FConstraints.SaveToText(F);
    F.WriteLine("NumPoints=" + IntToStr(PointCount()));
    // A curve held in a plane of constant x, y or z through its first point, a bead, is read back in
    // the plane through that bead as written: the points that lie in the plane now are written in it.
    const TXTPlaneConstraint* Plane = FConstraints.PlaneConstraint();
    const int Axis = Plane != nullptr && Plane->Direction >= pdX && Plane->Direction <= pdZ ? Plane->Direction - pdX : -1;
    auto* FirstBead = Axis >= 0 && PointCount() > 0 ? dynamic_cast<TXTBead*>(PointAt(0)) : nullptr;
    const auto Along = [Axis](TMVector& V) -> double& { return Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z; };
    TMVector FirstNow{}, FirstWritten{};
    if (FirstBead != nullptr) {
        FirstNow = FirstBead->GetPosition();
        FirstWritten = FirstBead->PositionToWrite();
    }
    for (int I = 0; I < PointCount(); ++I) {
        TXTPoint* P = PointAt(I);
        // A bead goes where its host, read back, puts it: what is written reads back to itself.
        auto* Bead = dynamic_cast<TXTBead*>(P);
        TMVector V = Bead == FirstBead && Bead != nullptr ? FirstWritten : Bead != nullptr ? Bead->PositionToWrite() : P->GetPosition();
        if (FirstBead != nullptr && !P->IsReferencePoint() &&
            std::abs(Along(V) - Along(FirstNow)) <= 1e-12 * std::max(1.0, std::abs(Along(FirstNow))))
            Along(V) = Along(FirstWritten);
        std::string Line = FormatWithPoint("%0.6f %0.6f %0.6f", {V.X, V.Y, V.Z});
        if (P->IsReferencePoint()) Line += " (" + static_cast<TXTReferencePoint*>(P)->GetReferenceText() + ")";
        F.WriteLine(Line);
    }
}

namespace {

// Half a unit of the last decimal place of the number Text ("1.25" 0.005, "3" 0.5, "1.5e-3" 5e-5).
double LastPlaceRounding(std::string_view Text) {
    const std::size_t Exponent = Text.find_first_of("eE");
    const std::string_view Mantissa = Text.substr(0, Exponent);
    const std::size_t Point = Mantissa.find('.');
    int Places = Point == std::string_view::npos ? 0 : static_cast<int>(Mantissa.size() - Point - 1);
    if (Exponent != std::string_view::npos) {
        try {
            Places -= std::stoi(std::string(Text.substr(Exponent + 1)));
        } catch (const std::exception&) {
        }
    }
    return 0.5 * std::pow(10.0, -Places);
}

}  // namespace

void TXTCurve::LoadFromText(TTextReader& F) {
    static constexpr std::string_view Keys[] = {"NAME", "CURVEOPTIONS", "TANGENTRIBBON", "NUMCONSTRAINTS", "NUMPOINTS"};
    SetName(ValueOf(ReadKeyLine(F, "Name", Keys)));
    std::string Line = F.ReadLine();
    if (UpperCase(Line).find("CURVEOPTIONS") != std::string::npos) {
        FOptions = 0;
        if (Line.find("coFitChordLength") != std::string::npos) FOptions |= coFitChordLength;
        if (Line.find("coSurfaceBoundary") != std::string::npos) FOptions |= coSurfaceBoundary;
        Line = F.ReadLine();
    }
    if (UpperCase(Line).find("TANGENTRIBBON") == std::string::npos)
        throw EError("old format curve file: Ribbon Tangent into not present");
    TXTCurveRepresentation::SetRibbonKind(RibbonKindFromLine(Line, F.LastLineNumber()));
    const int ConstraintsLine = F.LineNumber();
    FConstraints.LoadFromText(F);
    // The constraints end where the points begin: a count too small leaves a constraint's lines before
    // them.
    if (LinesBeforeKey(F, "NUMPOINTS", 1) != 0)
        throw EGeometryError("the constraints counted on line " + std::to_string(ConstraintsLine) +
                             " are not followed by the points");
    // The points, with what each rests on, must fill the lines after the count: one too few would leave a
    // point or a bead behind.
    CheckListCount(F, {.BracketedTail = true});
    const int N = StrToInt(ValueOf(F.ReadLine()));
    for (int I = 0; I < N; ++I) {
        Line = F.ReadLine();
        // Three numbers, then what rests on another curve in brackets.
        std::string_view Rest = Line;
        double XYZ[3];
        // Half a unit of the coarsest coordinate's last place; coarser than this program's six
        // decimals is taken as six (a coordinate typed as "2" means 2).
        double Rounding = 0;
        for (double& C : XYZ) {
            Rest = TrimmedView(Rest);
            const std::size_t End = std::min(Rest.find_first_of(" \t"), Rest.size());
            C = ParseFloat(Rest.substr(0, End));
            Rounding = std::max(Rounding, LastPlaceRounding(Rest.substr(0, End)));
            Rest.remove_prefix(End);
        }
        const std::string Tail = Trim(Rest);
        std::unique_ptr<TXTPoint> P;
        std::string Text;
        if (Tail.empty()) {
            P = std::make_unique<TXTPoint>();
        } else {
            // To the last ")": a curve name may hold brackets of its own.
            const std::size_t Open = Tail.find('(');
            const std::size_t Close = Tail.rfind(')');
            Text = Open == std::string::npos ? Tail
                                             : Tail.substr(Open + 1, Close == std::string::npos || Close < Open
                                                                         ? std::string::npos
                                                                         : Close - Open - 1);
            if (Text.find("Bead") != std::string::npos)
                P = std::make_unique<TXTBead>(this);
            else if (Text.find("Vertex") != std::string::npos)
                P = std::make_unique<TXTPointIndexReference>(this);
            else
                throw EError("Unhandled reference point (" + Text + ")");
        }
        P->SetPosition({XYZ[0], XYZ[1], XYZ[2]});  // no host yet: stored as it is
        if (!Text.empty()) static_cast<TXTReferencePoint*>(P.get())->ReadReferenceText(Text);
        if (auto* Bead = dynamic_cast<TXTBead*>(P.get())) Bead->SetReadRounding(std::min(Rounding, 5e-7));
        Points().Add(std::move(P));
    }
    TakeSnapshot();
    MarkDirty(dlSpans);
}

// ---- Rebuilding ----

void TXTCurve::Rebuild() {
    if (FDirtyLevel == dlUpToDate || FRebuilding) return;
    FRebuilding = true;
    try {
        ClearInfoMessages(nullptr);
        FConstraints.ApplyToPositions();
        Points().UpdateAll();
        ElasticAdjust();
        TangentPass();
        FSegments.FitChordLength = (FOptions & coFitChordLength) != 0;
        const bool Respan = FDirtyLevel >= dlSpans;
        if (Respan) FSegments.Build();
        Polyline().Clear();
        FSegments.Digitise(Polyline());
        FDirtyLevel = dlUpToDate;
        const bool Assigned = FAssigned;
        FAssigned = false;
        if (Respan && !Assigned) {
            TXTCurveReparameterisationMessage Message;
            SendMessage(Message);
        }
        TakeSnapshot();
    } catch (...) {
        FRebuilding = false;
        throw;
    }
    FRebuilding = false;
    if (OnRegenerated) OnRegenerated(this);
}

void TXTCurve::ElasticAdjust() {
    const int N = PointCount();
    const TXTPoints& Snap = Snapshot();
    if (Snap.Count() != N) return;
    std::vector<bool> Moved(static_cast<std::size_t>(N));
    int MovedCount = 0;
    bool Plain = false;
    for (int I = 0; I < N; ++I) {
        Moved[I] = HasPointMoved(I);
        if (!Moved[I]) continue;
        ++MovedCount;
        const TXTPoint* P = PointAt(I);
        if (!P->IsReferencePoint() || P->Selected) Plain = true;
    }
    const int Kind = MovedCount == 0 ? 0 : (MovedCount == 1 && !Plain) ? 1 : 2;
    if (Kind == 0 || Kind > ElasticMode()) return;

    auto IsAnchor = [&](int I) { return PointAt(I)->State > psInterpolated || PointAt(I)->IsReferencePoint() || Moved[I]; };
    auto Snapped = [&](int I) { return Snap.Items(I)->GetPosition(); };
    int Start = 0;
    while (Start < N - 1) {
        // The chord lengths of the snapshot up to each point after Start, until the next anchor.
        std::vector<double> Along{0.0};
        int End = Start + 1;
        for (;; ++End) {
            Along.push_back(Along.back() + VectorDistance(Snapped(End), Snapped(End - 1)));
            if (End == N - 1 || IsAnchor(End)) break;
        }
        const double L = Along.back();
        if (L > 0) {
            const TMVector D0 = VectorFromTo(Snapped(Start), PointAt(Start)->GetPosition());
            const TMVector D1 = VectorFromTo(Snapped(End), PointAt(End)->GetPosition());
            for (int J = Start + 1; J < End; ++J) {
                const double U = Along[static_cast<std::size_t>(J - Start)] / L;
                const double E = 2 * U * U * U - 3 * U * U + 1;
                TXTPoint* P = PointAt(J);
                P->SetPosition(VectorAdd(P->GetPosition(), VectorAdd(VectorScale(D0, E), VectorScale(D1, 1 - E))));
            }
        }
        Start = End;
    }
}

void TXTCurve::TangentPass() {
    Points().ResetConstraintStates();
    FConstraints.ApplyToTangents();
    const int N = PointCount();
    for (int I = 1; I < N - 1; ++I) {
        TXTPoint* P = PointAt(I);
        if (P->State != psInterpolated || !IsBreakPoint(I)) continue;
        const bool PrevFree = PointAt(I - 1)->State == psFree;
        const bool NextFree = PointAt(I + 1)->State == psFree;
        const TMVector Prev = PointAt(I - 1)->GetPosition();
        const TMVector Here = P->GetPosition();
        const TMVector Next = PointAt(I + 1)->GetPosition();
        P->State = psBreak;
        if (PrevFree && NextFree) {
            P->InTangent.SetKind(tkVector);
            P->OutTangent.SetKind(tkVector);
            P->OutTangent.SetVector(VectorScale(VectorFromTo(Prev, Next), 0.25));
        } else if (NextFree) {
            P->InTangent.SetKind(tkDirection);
            P->InTangent.SetVector(VectorNormalise(VectorFromTo(Next, Here)));
        } else {
            P->OutTangent.SetKind(tkDirection);
            P->OutTangent.SetVector(VectorNormalise(VectorFromTo(Prev, Here)));
        }
    }
    Points().ApplyRibbonTangents();
}

// ---- Addresses ----

void TXTCurve::NormaliseAddress(TBeadAddress& Address) {
    if (Address.SegmentIndex < 0 || Address.SegmentIndex >= FSegments.Count()) return;
    if (std::abs(Address.T - FSegments.Items(Address.SegmentIndex)->MaxT()) < AddressEndTolerance)
        Address = MakeBeadAddress(Address.SegmentIndex + 1, 0.0);
}

namespace {

// The parameters at which a span holds its points, where they are not its j-th point at j: a span
// fitted at chord lengths of its own accord, or one with a point that repeats the one before it
// (left out of the fit, it sits where that one does). A file keeps six decimals: two points closer
// than that come back as one place, and the addresses of the beads beyond them still count both.
std::vector<double> RespacedPointParameters(TXTSegment& Span) {
    auto* Cubic = dynamic_cast<TXTCSplineSegment*>(&Span);
    if (Cubic == nullptr) return {};
    const int M = Cubic->Count();
    const std::vector<int> Fitted = Cubic->FittedSlots();
    const int Distinct = M > 0 ? Fitted.back() + 1 : 0;
    if (!Cubic->Respaced() && Distinct == M) return {};
    TBSpline& S = Cubic->Spline().Spline();
    if (S.GetOrder() != 4 || S.Count() != Distinct + 2) return {};
    S.UpdateKnots();
    std::vector<double> U(static_cast<std::size_t>(M));
    for (int J = 0; J < M; ++J) U[static_cast<std::size_t>(J)] = S.Knot(4 + Fitted[static_cast<std::size_t>(J)]);
    return U;
}

}  // namespace

void TXTCurve::SpanAddressFromEven(TBeadAddress& Address) {
    EnsureRegenerated();
    if (Address.SegmentIndex < 0 || Address.SegmentIndex >= FSegments.Count()) return;
    const std::vector<double> U = RespacedPointParameters(*FSegments.Items(Address.SegmentIndex));
    if (U.size() < 2) return;
    const int Last = static_cast<int>(U.size()) - 1;
    const int J = std::clamp(static_cast<int>(std::floor(Address.T)), 0, Last - 1);
    const double U0 = U[static_cast<std::size_t>(J)], U1 = U[static_cast<std::size_t>(J) + 1];
    Address.T = U0 + (Address.T - J) * (U1 - U0);
}

void TXTCurve::EvenAddressFromSpan(TBeadAddress& Address) {
    EnsureRegenerated();
    if (Address.SegmentIndex < 0 || Address.SegmentIndex >= FSegments.Count()) return;
    const std::vector<double> U = RespacedPointParameters(*FSegments.Items(Address.SegmentIndex));
    if (U.size() < 2) return;
    const int Last = static_cast<int>(U.size()) - 1;
    int J = 0;
    while (J < Last - 1 && Address.T >= U[static_cast<std::size_t>(J) + 1]) ++J;
    const double U0 = U[static_cast<std::size_t>(J)], U1 = U[static_cast<std::size_t>(J) + 1];
    // The last two points in one place: the address is the end.
    if (!(U1 > U0)) {
        Address.T = Address.T >= U1 ? J + 1 : J;
        return;
    }
    Address.T = J + (Address.T - U0) / (U1 - U0);
}

void TXTCurve::ReversedHeldAddress(TBeadAddress& Address) {
    EnsureRegenerated();
    const int Count = FSegments.Count();
    if (Count == 0 || Address.SegmentIndex < 0 || Address.SegmentIndex > Count) return;
    // The ends of a span as held: its points' places 0 .. last where refitted, else its parameters.
    const auto HeldEnds = [this](int Index) -> std::pair<double, double> {
        TXTSegment& Span = *FSegments.Items(Index);
        const std::vector<double> U = RespacedPointParameters(Span);
        if (U.size() >= 2) return {0.0, static_cast<double>(U.size() - 1)};
        return {Span.MinT(), Span.MaxT()};
    };
    if (Address.SegmentIndex == Count) {
        Address = {0, HeldEnds(0).first};
        return;
    }
    Address.SegmentIndex = Count - 1 - Address.SegmentIndex;
    const auto [Low, High] = HeldEnds(Address.SegmentIndex);
    // The end of the last span is the far end, as a bead there is kept.
    if (Address.T == Low && Address.SegmentIndex == Count - 1) {
        Address = {Count, 0.0};
        return;
    }
    Address.T = std::clamp(Low + High - Address.T, Low, High);
}

bool TXTCurve::AddressInRange(const TBeadAddress& Address) const {
    if (Address.SegmentIndex < 0 || Address.SegmentIndex >= FSegments.Count()) return false;
    const TXTSegment* S = FSegments.Items(Address.SegmentIndex);
    return S->MinT() <= Address.T && Address.T <= S->MaxT();
}

void TXTCurve::AddressOfPoint(int Index, TBeadAddress& Address) {
    // Stale spans may still hold points that were deleted since.
    EnsureRegenerated();
    Address = InvalidBeadAddress;
    if (Index < 0 || Index >= PointCount()) return;
    const TXTPoint* Point = PointAt(Index);
    for (int S = 0; S < FSegments.Count(); ++S) {
        TXTSegment* Span = FSegments.Items(S);
        const int First = Span->First()->Index();
        const int Last = Span->Last()->Index();
        if (Index < First || Index > Last) continue;
        double T;
        if (auto* Cubic = dynamic_cast<TXTCSplineSegment*>(Span)) {
            TBSpline& B = Cubic->Spline().Spline();
            B.UpdateKnots();
            T = B.Knot(B.GetOrder() + Index - First);
        } else if (Index == First) {
            T = Span->MinT();
        } else if (Index == Last) {
            T = Span->MaxT();
        } else {
            Span->Spline().Spline().ClosestPoint(Point->GetPosition(), T);
        }
        Address = MakeBeadAddress(S, T);
        return;
    }
}

void TXTCurve::CheckAddress(const TBeadAddress& Address, const char* Where) {
    if (!FSegments.SpanOfAddress(Address) || (Address.SegmentIndex == FSegments.Count() && Address.T != 0.0))
        throw EError(Format(std::string("TXTCurve.") + Where + "(ABeadAddress) - SegmentIndex out of bounds [%s;%d:%f]",
                            {GetName(), Address.SegmentIndex, Address.T}));
}

double TXTCurve::SpanParameter(const TBeadAddress& Address, const char* Where) {
    CheckAddress(Address, Where);
    TXTSegment* S = FSegments.SpanOfAddress(Address);
    if (Address.SegmentIndex == FSegments.Count()) return S->MaxT();
    if (std::isnan(Address.T))
        throw EError(Format(std::string("TXTCurve.") + Where + "(ABeadAddress) - SegmentIndex out of bounds [%s;%d:%f]",
                            {GetName(), Address.SegmentIndex, Address.T}));
    // Off its span (a bead left a little beyond the end by rounding, or by a span that shrank) the
    // spline has no basis and would give the origin: the nearest end of the span stands for it.
    return std::clamp(Address.T, S->MinT(), S->MaxT());
}

void TXTCurve::F(const TBeadAddress& Address, TMVector& Position) {
    EnsureRegenerated();
    const double T = SpanParameter(Address, "F");
    FSegments.SpanOfAddress(Address)->PositionAt(T, Position);
}

void TXTCurve::Frenet(const TBeadAddress& Address, TFrenetFrame& Frame) {
    EnsureRegenerated();
    const double T = SpanParameter(Address, "Frenet");
    FSegments.SpanOfAddress(Address)->Frenet(T, Frame);
}

void TXTCurve::RibbonAt(const TBeadAddress& Address, TXTRibbonTangent& Ribbon) {
    Ribbon.Kind = GetRibbonKind();
    Ribbon.Plane = NullPlane;
    if (Ribbon.Kind >= rkX && Ribbon.Kind <= rkTangentialToCurve) FConstraints.SurfaceTangentPlane(Address, Ribbon);
}

// ---- Drawing and joining ----

void TXTCurve::DrawSegments(IGraphics& G) { FSegments.DrawControlPolygons(G); }

void TXTCurve::DrawRibbon(IGraphics& G, double S) {
    if (GetRibbonKind() < rkX || GetRibbonKind() > rkTangentialToCurve) return;
    EnsureRegenerated();
    for (int I = 0; I < FSegments.Count(); ++I) {
        TXTSegment* Span = FSegments.Items(I);
        const int N = 10 * Span->Spline().Count();
        const double Min = Span->MinT(), Max = Span->MaxT();
        for (int J = 0; J < N; ++J) {
            TXTRibbonTangent R;
            FConstraints.SurfaceTangentPlane(MakeBeadAddress(I, Min + (Max - Min) * J / N), R);
            // VectorCross(A, B) is B x A: this is T x N.
            const TMVector D = VectorNormalise(VectorCross(R.Plane.Normal, R.Frame.Tangent));
            G.LineVectors(VectorAdd(R.Frame.Point, VectorScale(D, -S)), VectorAdd(R.Frame.Point, VectorScale(D, S)));
        }
    }
}

void TXTCurve::ToBSpline(TBSpline& Result) {
    EnsureRegenerated();
    TXTBSpline Joined;
    FSegments.JoinInto(Joined);
    Result.Assign(Joined.Spline());
}

void TXTCurve::AddToCurveAnalysis(TCurveAnalysis& Analysis) {
    TBSpline Joined;
    ToBSpline(Joined);
    Analysis.Analyse(Joined);
}

std::unique_ptr<TXTBSpline> TXTCurve::SubCurve(const TBeadAddress& From, const TBeadAddress& To) {
    EnsureRegenerated();
    CheckAddress(From, "SubCurve");
    CheckAddress(To, "SubCurve");
    // The far end is the end of the last span.
    auto Resolve = [&](const TBeadAddress& A) {
        return A.SegmentIndex == FSegments.Count() ? MakeBeadAddress(A.SegmentIndex - 1, FSegments.Last()->MaxT()) : A;
    };
    TBeadAddress A = Resolve(From), B = Resolve(To);
    // An end a rounding error from its span's far end starts (or ends) at the neighbouring span:
    // a sliver piece of almost no knot span would fold the patches on it.
    const auto Near = [](TXTSegment* S, double T, double Knot) {
        return std::abs(T - Knot) <= TBSpline::KnotSnapTolerance * (S->MaxT() - S->MinT());
    };
    if (A.SegmentIndex < B.SegmentIndex && Near(FSegments.Items(A.SegmentIndex), A.T, FSegments.Items(A.SegmentIndex)->MaxT()))
        A = MakeBeadAddress(A.SegmentIndex + 1, FSegments.Items(A.SegmentIndex + 1)->MinT());
    if (A.SegmentIndex < B.SegmentIndex && Near(FSegments.Items(B.SegmentIndex), B.T, FSegments.Items(B.SegmentIndex)->MinT()))
        B = MakeBeadAddress(B.SegmentIndex - 1, FSegments.Items(B.SegmentIndex - 1)->MaxT());
    TXTSegment* First = FSegments.Items(A.SegmentIndex);
    if (A.SegmentIndex == B.SegmentIndex) return First->Spline().SubCurve(A.T, B.T);
    std::unique_ptr<TXTBSpline> Result = First->Spline().SubCurve(A.T, First->MaxT());
    Result->SetKnotType(ktNonUniform);
    for (int I = A.SegmentIndex + 1; I <= B.SegmentIndex; ++I) {
        TXTSegment* Span = FSegments.Items(I);
        std::unique_ptr<TXTBSpline> Piece =
            I == B.SegmentIndex ? Span->Spline().SubCurve(Span->MinT(), B.T) : Span->Spline().Clone();
        Result = TXTBSpline::Join(*Result, *Piece);
    }
    return Result;
}

}  // namespace sarnova
