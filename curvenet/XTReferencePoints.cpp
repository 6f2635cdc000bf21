#include "curvenet/XTReferencePoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "curvenet/XTCurve.h"
#include "document/GeometryFile.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

// Right-handed A x B (VectorCross(A, B) is B x A).
TMVector Cross(const TMVector& A, const TMVector& B) { return VectorCross(B, A); }

// Kind of the crossing-plane record of two curves.
constexpr std::uint8_t rkCrossingPlane = 7;

const double Sqrt2 = std::sqrt(2.0);

// V, or its negation when the current vector Current points more than 90 degrees away from V.
TMVector Oriented(const TMVector& Current, const TMVector& V) {
    if (VectorLength(Current) > DefaultTolerance && VectorLength(VectorAdd(Current, V)) < Sqrt2)
        return VectorNegate(V);
    return V;
}

TXTReferencePoint* AsReferencePoint(TXTPoint* P) { return P && P->IsReferencePoint() ? static_cast<TXTReferencePoint*>(P) : nullptr; }

}  // namespace

// ---- TXTReferencePoint ----

TXTReferencePoint::TXTReferencePoint(TXTNode* Owner) : FReference(std::make_unique<TXTReference>(Owner)) {
    FReference->OnChange = [this](TXTNode*) { OnTargetChanged(); };
    FReference->OnMessage = [this](TXTMessage& M) { HandleMessage(M); };
}

TXTReferencePoint::~TXTReferencePoint() = default;

TXTCurveRepresentation* TXTReferencePoint::HostCurve() const {
    return dynamic_cast<TXTCurveRepresentation*>(FReference->GetTarget());
}

TXTCurve* TXTReferencePoint::HoldingCurve() const { return dynamic_cast<TXTCurve*>(GetCurve()); }

double TXTReferencePoint::GetT() {
    TBeadAddress A;
    GetBeadAddress(A);
    return A.T;
}

int TXTReferencePoint::GetSegmentIndex() {
    TBeadAddress A;
    GetBeadAddress(A);
    return A.SegmentIndex;
}

void TXTReferencePoint::RibbonOfTarget(TXTRibbonTangent& Ribbon) {
    Ribbon.Kind = rkNone;
    Ribbon.Reference = TMVector{0, 0, 0};
    Ribbon.Plane = NullPlane;
}

void TXTReferencePoint::CrossingPlane(TXTRibbonTangent& Ribbon) { TXTReferencePoint::RibbonOfTarget(Ribbon); }

void TXTReferencePoint::CrossingPlaneWith(const TFrenetFrame& HostFrame, TXTRibbonTangent& Ribbon) {
    TXTCurveRepresentation* Own = GetCurve();
    TFrenetFrame OwnFrame;
    if (Own) {
        TBeadAddress A;
        Own->AddressOfPoint(Index(), A);
        if (IsValidAddress(A)) Own->Frenet(A, OwnFrame);
    }
    const TMVector N = VectorNormalise(Cross(OwnFrame.Tangent, HostFrame.Tangent));
    Ribbon.Kind = rkCrossingPlane;
    Ribbon.Reference = OwnFrame.Tangent;
    Ribbon.Plane = PlaneFromNormalAndPoint(N, GetPosition());
    Ribbon.Frame = HostFrame;
}

TXTPoint* TXTReferencePoint::MakePlain() {
    auto* List = dynamic_cast<TXTPoints*>(GetOwnerList());
    if (!List) return nullptr;
    TXTCurve* Curve = HoldingCurve();
    auto Plain = std::make_unique<TXTPoint>();
    Plain->SetPosition(GetPosition());  // not in a list yet: nobody is told
    TXTPoint* Result = Plain.get();
    std::unique_ptr<TXTCurveElement> Self = List->Replace(this, std::move(Plain));
    if (Curve) Curve->MarkDirty(dlSpans);
    return Result;  // this point goes with Self
}

void TXTReferencePoint::SetReleased(bool Released) {
    if (Released == FReleased) return;
    FReleased = Released;
    SetPosition(GetPosition());
}

void TXTReferencePoint::ReleaseAt(const TMVector& Position) {
    FReleased = true;
    TXTPoint::SetPosition(Position);
}

void TXTReferencePoint::Assign(const TXTPoint& Other) {
    TXTPoint::Assign(Other);
    if (auto* R = AsReferencePoint(const_cast<TXTPoint*>(&Other))) FReference->AssignName(R->Reference());
}

void TXTReferencePoint::ResolveReference() { FReference->GetTarget(); }

void TXTReferencePoint::ValidateReferences() {
    if (FReference->GetTarget()) return;
    std::string Text = "TXTReferencePoint.ValidateReferences - Point Reference could not be resolved";
    // A host that exists but rests on this curve (through others) was refused: name the cycle.
    const TXTNode* Owner = FReference->GetOwner();
    const TXTNode* Wanted = Owner ? Owner->FindNode(FReference->GetName()) : nullptr;
    if (Wanted != nullptr) {
        const std::vector<const TXTNode*> Path = Owner->DependentPath(Wanted);
        if (!Path.empty()) {
            // Owner would rest on Wanted, which rests back along the path on Owner.
            Text += ", the curves would rest on each other: " + Owner->GetName();
            for (auto It = Path.rbegin(); It != Path.rend(); ++It) Text += " -> " + (*It)->GetName();
        }
    }
    throw EError(Text);
}

void TXTReferencePoint::CheckReference() {
    if (!FReference->GetTarget()) MakePlain();
}

void TXTReferencePoint::ResetConstraintState() {
    TXTPoint::ResetConstraintState();
    if (State == psEnd) return;
    TXTCurveRepresentation* Host = HostCurve();
    State = Host && Host->GetRibbonKind() == rkKnuckle ? psKnuckle : psInterpolated;
}

namespace {

bool HasOverrideAt(const TXTCurve* Curve, int Index) {
    if (!Curve) return false;
    const TXTConstraints& List = Curve->Constraints();
    for (int I = 0; I < List.Count(); ++I) {
        const auto* C = dynamic_cast<const TXTOverrideSurfaceTangentConstraint*>(List.Items(I));
        if (C && C->Vertex == Index) return true;
    }
    return false;
}

}  // namespace

bool TXTReferencePoint::UsesRibbonTangent() const {
    const TXTCurveRepresentation* Host = HostCurve();
    if (!Host || Host->GetRibbonKind() < rkX || Host->GetRibbonKind() > rkTangentialToCurve) return false;
    return !HasOverrideAt(HoldingCurve(), Index());
}

void TXTReferencePoint::SetDefaultTangents() {
    const TXTPoints* List = dynamic_cast<const TXTPoints*>(GetOwnerList());
    const int I = Index();
    const int N = List ? List->Count() : 0;
    const TXTPoint* Prev = I > 0 ? List->Items(I - 1) : nullptr;
    const TXTPoint* Next = I >= 0 && I + 1 < N ? List->Items(I + 1) : nullptr;
    const TMVector P = GetPosition();
    if (State < psBreak) {
        State = psBreak;
        const TMVector From = Prev ? Prev->GetPosition() : P;
        const TMVector To = Next ? Next->GetPosition() : P;
        OutTangent.SetKind(tkDirection);
        InTangent.SetKind(tkDirection);
        OutTangent.SetVector(VectorNormalise(VectorFromTo(From, To)));
        return;
    }
    if ((State == psKnuckle || I == 0) && OutTangent.GetKind() == tkNone && Next) {
        OutTangent.SetKind(tkDirection);
        OutTangent.SetVector(VectorNormalise(VectorFromTo(P, Next->GetPosition())));
    }
    if ((State == psKnuckle || I == N - 1) && InTangent.GetKind() == tkNone && Prev) {
        InTangent.SetKind(tkDirection);
        InTangent.SetVector(VectorNormalise(VectorFromTo(P, Prev->GetPosition())));
    }
}

void TXTReferencePoint::ApplyRibbonTangent() {
    if (!UsesRibbonTangent()) return;
    SetDefaultTangents();
    TXTRibbonTangent R;
    RibbonOfTarget(R);
    if (R.Kind == rkNone) return;
    const TMVector N = R.Plane.Normal;
    const TMVector A = R.Reference;
    TXTCurve* Curve = HoldingCurve();
    const TXTPlaneConstraint* Plane = Curve ? Curve->Constraints().PlaneConstraint() : nullptr;
    if (State != psKnuckle && Plane && Plane->Direction != pdNone) {
        const TMVector D = VectorNormalise(Cross(N, Plane->Plane().Normal));
        if (VectorLength(D) < TinyValue) return;
        OutTangent.SetKind(tkDirection);
        InTangent.SetKind(tkDirection);
        OutTangent.SetVector(Oriented(OutTangent.GetVector(), D));
        InTangent.SetVector(Oriented(InTangent.GetVector(), D));
    } else if (State == psKnuckle) {
        auto InPlane = [&](TXTTangent& T, const TMVector& Fallback) {
            const TMVector V = VectorPerpendicularPart(N, T.GetVector());
            T.SetKind(tkDirection);
            T.SetVector(VectorLength(V) < TinyValue ? Fallback : V);
        };
        InPlane(OutTangent, A);
        InPlane(InTangent, VectorNegate(A));
    } else if (R.Kind >= rkNormalToCurve) {
        const bool Last = GetOwnerList() && Index() == GetOwnerList()->Count() - 1;
        const TMVector W = Last ? VectorNormalise(Cross(N, InTangent.GetVector()))
                                : VectorNormalise(Cross(OutTangent.GetVector(), N));
        TMVector D = VectorNormalise(Cross(N, W));
        if (VectorLength(D) < TinyValue) D = A;
        OutTangent.SetKind(tkDirection);
        InTangent.SetKind(tkDirection);
        OutTangent.SetVector(D);
        InTangent.SetVector(VectorNegate(D));
    } else {
        OutTangent.SetKind(tkDirection);
        InTangent.SetKind(tkDirection);
        auto AlongAxis = [&](TXTTangent& T) {
            const TMVector W = VectorNormalise(Cross(T.GetVector(), A));
            if (VectorLength(W) <= TinyValue) return;
            const TMVector D = VectorNormalise(Cross(N, W));
            if (VectorLength(D) > TinyValue) T.SetVector(Oriented(T.GetVector(), D));
        };
        AlongAxis(OutTangent);
        AlongAxis(InTangent);
    }
}

// ---- TXTBead ----

std::unique_ptr<TXTPoint> TXTBead::CreateLike(TXTCurveRepresentation* Curve) const {
    return std::make_unique<TXTBead>(Curve);
}

void TXTBead::Assign(const TXTPoint& Other) {
    TXTReferencePoint::Assign(Other);
    if (const auto* B = dynamic_cast<const TXTBead*>(&Other)) {
        FAddress = B->FAddress;
        FRead = B->FRead;
        FKeepsRead = B->FKeepsRead;
        FReadAddress = B->FReadAddress;
        FReadPosition = B->FReadPosition;
        FReadOnHost = B->FReadOnHost;
        FReadAllowed = B->FReadAllowed;
    }
}

TBeadAddress TXTBead::SpanAddress(TXTCurveRepresentation& Host) const {
    auto* Curve = dynamic_cast<TXTCurve*>(&Host);
    // A stale host, rebuilt, may have this bead find its address again first.
    if (Curve && !Curve->IsUpToDate()) Curve->Regenerate();
    TBeadAddress A = FAddress;
    if (Curve) Curve->SpanAddressFromEven(A);
    return A;
}

void TXTBead::HoldSpanAddress(TXTCurveRepresentation& Host, TBeadAddress Address) {
    if (auto* Curve = dynamic_cast<TXTCurve*>(&Host)) Curve->EvenAddressFromSpan(Address);
    FAddress = Address;
}

void TXTBead::GetBeadAddress(TBeadAddress& Address) {
    // Not resolved here: the search for a host by name asks for the address as held.
    auto* Host = dynamic_cast<TXTCurveRepresentation*>(Reference().CurrentTarget());
    Address = Host ? SpanAddress(*Host) : FAddress;
}

void TXTBead::SetBeadAddress(const TBeadAddress& Address) {
    FAddress = Address;
    // On a host still to be rebuilt the address stands as given: the rebuild has the bead find its
    // place on the new spans.
    TXTCurveRepresentation* Host = HostCurve();
    if (Host && Host->IsUpToDate()) HoldSpanAddress(*Host, Address);
}

void TXTBead::RibbonOfTarget(TXTRibbonTangent& Ribbon) {
    TXTCurveRepresentation* Host = HostCurve();
    if (!Host) return TXTReferencePoint::RibbonOfTarget(Ribbon);
    Host->RibbonAt(SpanAddress(*Host), Ribbon);
}

void TXTBead::CrossingPlane(TXTRibbonTangent& Ribbon) {
    TXTCurveRepresentation* Host = HostCurve();
    TXTCurveRepresentation* Own = GetCurve();
    if (!Host || !Own || (Own->GetRibbonKind() == rkKnuckle && Host->GetRibbonKind() == rkKnuckle))
        return TXTReferencePoint::CrossingPlane(Ribbon);
    TFrenetFrame HostFrame;
    Host->Frenet(SpanAddress(*Host), HostFrame);
    CrossingPlaneWith(HostFrame, Ribbon);
}

namespace {

// The host's current name, or the name the reference holds while it is unresolved.
std::string HostName(TXTReference& Reference) {
    TXTNode* Target = Reference.CurrentTarget();
    return Target ? Target->GetName() : Reference.GetName();
}

}  // namespace

std::string TXTBead::GetReferenceText() {
    return FormatWithPoint("Bead at Address %d:%0.6f on Curve %s",
                           {FAddress.SegmentIndex, FAddress.T, HostName(Reference())});
}

namespace {
// The host's name after "Curve" at From, as "on Curve %s" writes it: one blank, then the name with the
// blanks at its ends (NameAsWritten).
std::string HostNameAsWritten(const std::string& Text, std::size_t From) {
    const std::string_view Rest = std::string_view(Text).substr(std::min(From, Text.size()));
    return !Rest.empty() && Rest.front() == ' ' ? ListedNameAsWritten(Rest.substr(1)) : Trim(Rest);
}
}  // namespace

void TXTBead::ReadReferenceText(const std::string& Text) {
    if (Text.find("Bead") == std::string::npos) return;
    const std::size_t At = Text.find("Address");
    const std::size_t Colon = Text.find(':', At == std::string::npos ? 0 : At);
    if (At == std::string::npos || Colon == std::string::npos)
        throw EConvertError("'" + Text + "' is not a valid bead address");
    const int Segment = StrToInt(Trim(Text.substr(At + 7, Colon - At - 7)));
    const std::size_t Blank = Text.find(' ', Colon + 1);
    const double T = ParseFloat(Trim(Text.substr(Colon + 1, Blank == std::string::npos ? std::string::npos
                                                                                        : Blank - Colon - 1)));
    FAddress = MakeBeadAddress(Segment, T);
    FRead = true;
    const std::size_t Curve = Text.find("Curve");
    if (Curve != std::string::npos) Reference().SetName(HostNameAsWritten(Text, Curve + 5));
}

double TXTBead::ReadAllowance(TXTCurveRepresentation& Host, const TMVector& OnHost) const {
    // What the decimals of the position and of the host's points, and six of the address, can move
    // the bead.
    // An address a rounding away may lie off the host's spans (a bead at an end): that side is left out.
    double Reach = 0;
    for (const double Step : {-5e-7, 5e-7}) {
        TBeadAddress Near = FAddress;
        Near.T += Step;
        if (auto* Hosting = dynamic_cast<TXTCurve*>(&Host)) {
            Hosting->SpanAddressFromEven(Near);
            // Off the span the spline gives no place (the origin, not an error): a bead at the
            // host's start was let off by its whole distance from the origin.
            if (!Hosting->AddressInRange(Near)) continue;
        }
        try {
            TMVector P;
            Host.F(Near, P);
            Reach = std::max(Reach, VectorLength(VectorFromTo(OnHost, P)));
        } catch (const std::exception&) {
        }
    }
    // The coordinates' own rounding is that of the decimals they were read with: a file written with
    // more places than this program's six says where the bead is to those places, at any scale.
    return 4 * FReadRounding + 2 * Reach;
}

namespace {

// The crossing of the host with Plane near A, an address found on the host's polyline, moved along
// its span onto the curve itself: the polyline's chord crosses the plane a little off the curve, and
// a bead held there leaves the plane it is to lie in. A left as it is where the curve does not come
// nearer the plane within the span.
void OntoPlane(TXTCurveRepresentation& Host, const TMPlane& Plane, TBeadAddress& A) {
    auto* Curve = dynamic_cast<TXTCurve*>(&Host);
    if (Curve == nullptr || !Curve->AddressInRange(A) || A.SegmentIndex >= Curve->Segments().Count()) return;
    const TXTSegment* Span = Curve->Segments().Items(A.SegmentIndex);
    const double Lo = Span->MinT(), Hi = Span->MaxT();
    const auto Off = [&](double T) {
        TMVector P;
        Curve->F(MakeBeadAddress(A.SegmentIndex, T), P);
        return VectorDot(Plane.Normal, P) - Plane.Distance;
    };
    double T = A.T, G = Off(T);
    const double H = 1e-7 * std::max(1.0, Hi - Lo);
    for (int K = 0; K < 12 && G != 0; ++K) {
        const double Slope = (Off(std::min(Hi, T + H)) - Off(std::max(Lo, T - H))) / (std::min(Hi, T + H) - std::max(Lo, T - H));
        if (!(std::fabs(Slope) > 0)) break;
        const double Next = std::clamp(T - G / Slope, Lo, Hi);
        const double GNext = Off(Next);
        if (!(std::fabs(GNext) < std::fabs(G))) break;
        T = Next;
        G = GNext;
    }
    A.T = T;
    Curve->NormaliseAddress(A);
}

}  // namespace

void TXTBead::Update() {
    TXTCurveRepresentation* Host = IsReleased() ? nullptr : HostCurve();
    if (!Host) return;
    const bool Read = std::exchange(FRead, false);
    const TBeadAddress ReadAddress = FAddress;
    const TMVector ReadPosition = FPosition;
    TXTCurve* Curve = HoldingCurve();
    const TXTPlaneConstraint* Plane = Curve ? Curve->Constraints().PlaneConstraint() : nullptr;
    const bool OnPlane = Plane && Plane->Direction != pdNone;
    // On its curve's plane the bead keeps the place its file gave it, while the plane passes there
    // and the host puts its address there: the plane's crossing is found on the host's polyline, a
    // little off the curve, and a station standing on its foot would move with it at every open and
    // save.
    bool PlaneKept = false;
    if (OnPlane) {
        const TMPlane Across = Plane->Plane();
        const auto Passes = [&Across](const TMVector& At, double Within) {
            return std::fabs(VectorDot(Across.Normal, At) - Across.Distance) <= Within;
        };
        if (Read) {
            TMVector OnHost;
            Host->F(SpanAddress(*Host), OnHost);
            const double Allowed = ReadAllowance(*Host, OnHost);
            PlaneKept = Passes(ReadPosition, Allowed) && std::fabs(OnHost.X - ReadPosition.X) <= Allowed &&
                        std::fabs(OnHost.Y - ReadPosition.Y) <= Allowed && std::fabs(OnHost.Z - ReadPosition.Z) <= Allowed;
        } else {
            PlaneKept = FKeepsRead && FAddress.SegmentIndex == FReadAddress.SegmentIndex && FAddress.T == FReadAddress.T &&
                        Passes(FReadPosition, FReadAllowed);
        }
    }
    if (OnPlane && !PlaneKept) {
        TBeadAddress A;
        Host->NearestPlaneIntersection(Plane->Plane(), GetPosition(), A);
        // A plane the range keeps on the host always cuts it; should it miss, the bead stays put.
        if (IsValidAddress(A)) {
            OntoPlane(*Host, Plane->Plane(), A);
            HoldSpanAddress(*Host, A);
        }
    }
    const TBeadAddress OnSpan = SpanAddress(*Host);
    Host->F(OnSpan, FPosition);
    if (!Read) {
        // The host puts the address where it did when read (moved with the bead, rounding apart).
        const double Rounding = 1e-12 * std::max(1.0, VectorLength(FReadOnHost));
        if (FKeepsRead && FAddress.SegmentIndex == FReadAddress.SegmentIndex && FAddress.T == FReadAddress.T &&
            VectorDistance(FPosition, FReadOnHost) <= Rounding)
            FPosition = FReadPosition;
        return;
    }
    FKeepsRead = false;
    const double Allowed = ReadAllowance(*Host, FPosition);
    if (std::fabs(FPosition.X - ReadPosition.X) <= Allowed && std::fabs(FPosition.Y - ReadPosition.Y) <= Allowed &&
        std::fabs(FPosition.Z - ReadPosition.Z) <= Allowed && std::fabs(FAddress.T - ReadAddress.T) <= 1e-6 &&
        FAddress.SegmentIndex == ReadAddress.SegmentIndex) {
        FKeepsRead = true;
        FReadAllowed = Allowed;
        FReadAddress = ReadAddress;
        FReadOnHost = FPosition;
        FReadPosition = ReadPosition;
        FAddress = ReadAddress;
        FPosition = ReadPosition;
        return;
    }
    if (OnPlane) return;
    // The file put the bead elsewhere than the host puts its address (written where the host was
    // fitted otherwise): the place written is where the bead is.
    TBeadAddress Nearest;
    Host->NearestAddress(ReadPosition, Nearest);
    if (!IsValidAddress(Nearest)) return;
    TMVector At;
    Host->F(Nearest, At);
    if (VectorDistance(At, ReadPosition) >= VectorDistance(FPosition, ReadPosition)) return;
    HoldSpanAddress(*Host, Nearest);
    Host->F(SpanAddress(*Host), FPosition);
}

namespace {

// The document as a reader of its text would see it: every curve a read-back curve rests on, found
// by name, is itself read back from its block (once), so that the points resting on it take the
// places the file gives. What the read-back curves report is dropped: they are gone before anyone
// reads it.
class TReadBackManager : public IXTManager {
public:
    explicit TReadBackManager(IXTManager* Real) : FReal(Real) {}
    ~TReadBackManager() override {
        // Curves resting on others go first.
        while (!FCurves.empty()) FCurves.pop_back();
    }
    TXTNode* FindNode(const std::string& Name) override {
        for (const auto& [Read, Curve] : FCurves)
            if (Read == Name) return Curve.get();
        TXTNode* Real = FReal ? FReal->FindNode(Name) : nullptr;
        auto* RealCurve = dynamic_cast<TXTCurve*>(Real);
        // One being read back now rests on itself only through a refused link: the real one stands in.
        if (RealCurve == nullptr || std::find(FReading.begin(), FReading.end(), Name) != FReading.end()) return Real;
        FReading.push_back(Name);
        std::unique_ptr<TXTCurve> Copy = ReadBack(*RealCurve);
        FReading.pop_back();
        if (!Copy) return Real;
        FCurves.emplace_back(Name, std::move(Copy));
        return FCurves.back().second.get();
    }
    std::unique_ptr<TXTNodeList> Nodes() override { return FReal ? FReal->Nodes() : nullptr; }
    bool Serves(const IXTManager* Real) const { return Real == FReal; }
    void AddInfoMessage(const TInfoMessage&) override {}
    void ClearInfoMessages(const void*) override {}

    // Curve's block read into a new curve of this document, brought up to date.
    std::unique_ptr<TXTCurve> ReadBack(TXTCurve& Curve) {
        TTextWriter W;
        Curve.SaveToText(W);
        auto Copy = std::make_unique<TXTCurve>();
        Copy->Manager = this;
        TTextReader R(W.Text());
        Copy->LoadFromText(R);
        Copy->Regenerate();
        return Copy;
    }

private:
    IXTManager* FReal;
    std::vector<std::pair<std::string, std::unique_ptr<TXTCurve>>> FCurves;
    std::vector<std::string> FReading;
};

// The curves read back for the bead being written, while one is.
thread_local TReadBackManager* ActiveReadBack = nullptr;

}  // namespace

TMVector TXTBead::PositionToWrite() {
    auto* Host = dynamic_cast<TXTCurve*>(IsReleased() ? nullptr : Reference().CurrentTarget());
    if (Host == nullptr) return FPosition;
    try {
        // The host as its block reads back: its points to the file's decimals, the beads it holds
        // placed as they are written, the curves it rests on found by name.
        // A bead written while its host is read back for another (a station's foot, while a line
        // resting on the station is written) finds the curves already read back.
        std::optional<TReadBackManager> Own;
        TReadBackManager* Manager = ActiveReadBack;
        if (Manager == nullptr || !Manager->Serves(Host->Manager)) Manager = &Own.emplace(Host->Manager);
        TReadBackManager* const Outer = std::exchange(ActiveReadBack, Manager);
        struct TRestore {
            TReadBackManager* Outer;
            ~TRestore() { ActiveReadBack = Outer; }
        } Restore{Outer};
        auto* Found = dynamic_cast<TXTCurve*>(Manager->FindNode(Host->GetName()));
        if (Found == nullptr || Found == Host) return FPosition;
        TXTCurve& ReadBack = *Found;
        // The address as written.
        TBeadAddress A = MakeBeadAddress(FAddress.SegmentIndex, ParseFloat(FormatWithPoint("%0.6f", {FAddress.T})));
        const bool AtFarEnd = A.SegmentIndex == ReadBack.Segments().Count() && A.T == 0.0;
        ReadBack.SpanAddressFromEven(A);
        if (!AtFarEnd && !ReadBack.AddressInRange(A)) return FPosition;
        TMVector P;
        ReadBack.F(A, P);
        // Where the place held, to the file's decimals, is one that the reader keeps (within half of
        // what the decimals of the address and of the position can move it), it is written as it is.
        double Reach = 0;
        for (const double Step : {-5e-7, 5e-7}) {
            TBeadAddress Near = MakeBeadAddress(FAddress.SegmentIndex, A.T);
            Near.T = ParseFloat(FormatWithPoint("%0.6f", {FAddress.T})) + Step;
            ReadBack.SpanAddressFromEven(Near);
            if (!ReadBack.AddressInRange(Near)) continue;
            TMVector Q;
            ReadBack.F(Near, Q);
            Reach = std::max(Reach, VectorDistance(P, Q));
        }
        const TMBox HostBox = ReadBack.Extents();
        const double Keeps = std::min(0.25 * (4 * 5e-7 + 2 * Reach),
                                      0.5 * std::max(1e-5, 3e-7 * VectorDistance(HostBox.Min, HostBox.Max)));
        const std::string Held = FormatWithPoint("%0.6f %0.6f %0.6f", {FPosition.X, FPosition.Y, FPosition.Z});
        double X = 0, Y = 0, Z = 0;
        if (std::sscanf(Held.c_str(), "%lf %lf %lf", &X, &Y, &Z) == 3 && std::fabs(X - P.X) <= Keeps &&
            std::fabs(Y - P.Y) <= Keeps && std::fabs(Z - P.Z) <= Keeps)
            return FPosition;
        // A host read back elsewhere than it stands (a curve it rests on moved since) says nothing.
        const TMBox Box = Host->Extents();
        if (VectorDistance(P, FPosition) > 1e-3 * std::max(1e-9, VectorDistance(Box.Min, Box.Max))) return FPosition;
        return P;
    } catch (const std::exception&) {
        return FPosition;
    }
}

void TXTBead::TransformWithHost(const TMMatrix& M) {
    FReadPosition = MatrixTransformPoint(M, FReadPosition);
    FReadOnHost = MatrixTransformPoint(M, FReadOnHost);
    TXTPoint::SetPosition(MatrixTransformPoint(M, GetPosition()));
}

void TXTBead::SlideTo(const TMVector& P, int Axis) {
    TXTCurveRepresentation* Host = IsReleased() ? nullptr : HostCurve();
    if (!Host) return TXTPoint::SetPosition(P);
    TBeadAddress A;
    if (Axis < 0)
        Host->NearestAddress(P, A);
    else
        Host->AddressOnAxisPlane(P, Axis, A);
    if (!IsValidAddress(A)) return;
    HoldSpanAddress(*Host, A);
    TMVector On;
    Host->F(A, On);
    TXTPoint::SetPosition(On);
}

void TXTBead::SetPosition(const TMVector& V) { SlideTo(V, -1); }

void TXTBead::SetX(double X) {
    if (IsReleased() || !HostCurve()) return TXTPoint::SetX(X);
    if (X == FPosition.X) return;  // where it is: no slide to the crossing found on the host's polyline
    SlideTo({X, FPosition.Y, FPosition.Z}, 0);
}

void TXTBead::SetY(double Y) {
    if (IsReleased() || !HostCurve()) return TXTPoint::SetY(Y);
    if (Y == FPosition.Y) return;  // where it is: no slide to the crossing found on the host's polyline
    SlideTo({FPosition.X, Y, FPosition.Z}, 1);
}

void TXTBead::SetZ(double Z) {
    if (IsReleased() || !HostCurve()) return TXTPoint::SetZ(Z);
    if (Z == FPosition.Z) return;  // where it is: no slide to the crossing found on the host's polyline
    SlideTo({FPosition.X, FPosition.Y, Z}, 2);
}

bool TXTBead::StillOnHost(TXTCurveRepresentation& Host) const {
    auto* Curve = dynamic_cast<TXTCurve*>(&Host);
    if (Curve == nullptr) return false;
    const TBeadAddress OnSpan = SpanAddress(Host);
    if (!Curve->AddressInRange(OnSpan)) return false;
    // Within the places a file keeps (six decimals) and the host's own rounding there; on a large
    // host the six decimals of the address itself reach further, a share of the host's size (a
    // hull drawn in millimetres had its stations' feet re-found on the stem's polyline, a little
    // further along at every open and save).
    const TMBox Box = Host.Extents();
    const double OnHost = std::max(1e-5, 3e-7 * VectorDistance(Box.Min, Box.Max));
    TMVector At;
    Host.F(OnSpan, At);
    return VectorLength(VectorFromTo(At, FPosition)) <= OnHost;
}

void TXTBead::HandleMessage(TXTMessage& Message) {
    TXTCurveRepresentation* Host = dynamic_cast<TXTCurveRepresentation*>(Reference().CurrentTarget());
    if (!Host || Message.Node != Host) return;
    if (dynamic_cast<TXTDeleteNodeMessage*>(&Message)) {
        if (TXTCurveRepresentation* Own = GetCurve()) Own->DetachPoint(Index());  // frees this bead
    } else if (dynamic_cast<TXTCurveReparameterisationMessage*>(&Message) ||
               dynamic_cast<TXTReversePointsMessage*>(&Message)) {
        // Where the host's new spans still put the bead's address on the bead (as a curve read
        // from its file does), the address stays: a nearest point found on the host's polyline
        // lies a little off the curve, and a bead re-found there would creep along its host at
        // every open and save.
        if (!dynamic_cast<TXTReversePointsMessage*>(&Message) && StillOnHost(*Host)) return;
        // The address held changes now, not at the next rebuild: the holder keeps its curve as it was
        // first. The host's change told it so only while the curve was up to date, and a curve an
        // earlier step left to be rebuilt (one an undo gave back) would lose the address on undo.
        if (TXTCurveRepresentation* Own = GetCurve(); Own != nullptr && Own->OnFollowingInput) Own->OnFollowingInput(Own);
        // A host turned round is the same curve run backwards: the address held is turned with it, so
        // that turning it twice gives the address back.
        if (auto* Turned = dynamic_cast<TXTCurve*>(Host); Turned != nullptr && dynamic_cast<TXTReversePointsMessage*>(&Message)) {
            Turned->ReversedHeldAddress(FAddress);
            // The place read is turned alike, so that it is still known where the file put the bead.
            if (FKeepsRead) Turned->ReversedHeldAddress(FReadAddress);
            return;
        }
        TBeadAddress A;
        Host->NearestAddress(GetPosition(), A);
        if (IsValidAddress(A)) HoldSpanAddress(*Host, A);
    } else if (dynamic_cast<TXTRibbonTangentChangeMessage*>(&Message)) {
        if (TXTCurve* Curve = HoldingCurve()) Curve->MarkDirty(dlSpans);
    }
}

void TXTBead::CheckReference() {
    TXTCurveRepresentation* Host = HostCurve();
    if (Host) {
        if (!Host->IsUpToDate()) Host->Regenerate();
        auto* HostCurve = dynamic_cast<TXTCurve*>(Host);
        // The far end {spans, 0} is where a bead at the host's end is kept.
        const bool AtFarEnd = HostCurve && FAddress.SegmentIndex == HostCurve->Segments().Count() && FAddress.T == 0.0;
        if (HostCurve && (HostCurve->AddressInRange(SpanAddress(*HostCurve)) || AtFarEnd)) return;
    }
    MakePlain();
}

// ---- TXTPointIndexReference ----

std::unique_ptr<TXTPoint> TXTPointIndexReference::CreateLike(TXTCurveRepresentation* Curve) const {
    return std::make_unique<TXTPointIndexReference>(Curve);
}

void TXTPointIndexReference::Assign(const TXTPoint& Other) {
    TXTReferencePoint::Assign(Other);
    if (const auto* R = dynamic_cast<const TXTPointIndexReference*>(&Other)) FVertexIndex = R->FVertexIndex;
}

TXTPoint* TXTPointIndexReference::ReferencedVertex() const {
    TXTCurveRepresentation* Host = HostCurve();
    if (!Host || FVertexIndex < 0 || FVertexIndex >= Host->PointCount()) return nullptr;
    return Host->PointAt(FVertexIndex);
}

void TXTPointIndexReference::GetBeadAddress(TBeadAddress& Address) {
    Address = InvalidBeadAddress;
    TXTCurveRepresentation* Host = HostCurve();
    if (!Host || FVertexIndex < 0 || FVertexIndex >= Host->PointCount()) return;
    auto* Curve = dynamic_cast<TXTCurve*>(Host);
    if (!Curve) return Host->AddressOfPoint(FVertexIndex, Address);
    if (!Curve->IsUpToDate()) Curve->Regenerate();
    const TXTPoint* Vertex = Host->PointAt(FVertexIndex);
    TXTSegments& Spans = Curve->Segments();
    for (int S = 0; S < Spans.Count(); ++S) {
        TXTSegment* Span = Spans.Items(S);
        for (int J = 0; J + 1 < Span->Count(); ++J) {
            if (Span->Items(J) != Vertex) continue;
            if (J == 0) {
                Address = MakeBeadAddress(S, 0.0);
            } else if (auto* Cubic = dynamic_cast<TXTCSplineSegment*>(Span)) {
                TBSpline& B = Cubic->Spline().Spline();
                B.UpdateKnots();
                Address = MakeBeadAddress(S, B.Knot(B.GetOrder() + J));
            }
            return;
        }
    }
    if (Spans.Count() > 0 && Spans.Last()->Last() == Vertex)
        Address = MakeBeadAddress(Spans.Count() - 1, Spans.Last()->MaxT());
}

void TXTPointIndexReference::SetBeadAddress(const TBeadAddress&) {
    throw EError("TXTPointIndexReference.SetBeadAddress - Cannot set the BeadAddress of a Point Index reference point");
}

void TXTPointIndexReference::SetT(double) {
    throw EError("TXTPointIndexReference.SetT - Cannot set the BeadAddress of a Point Index reference point");
}

void TXTPointIndexReference::SetSegmentIndex(int) {
    throw EError("TXTPointIndexReference.SetSegmentIndex - Cannot set the BeadAddress of a Point Index reference point");
}

void TXTPointIndexReference::RibbonOfTarget(TXTRibbonTangent& Ribbon) {
    TXTReferencePoint::RibbonOfTarget(Ribbon);
    TXTPoint* Vertex = ReferencedVertex();
    if (!Vertex) return;
    if (TXTReferencePoint* R = AsReferencePoint(Vertex)) {
        if (R->UsesRibbonTangent())
            R->RibbonOfTarget(Ribbon);
        else
            CrossingPlane(Ribbon);
        return;
    }
    if (Vertex->State == psFree) return;
    TXTCurveRepresentation* Host = HostCurve();
    TBeadAddress A;
    Host->AddressOfPoint(FVertexIndex, A);
    if (IsValidAddress(A)) Host->RibbonAt(A, Ribbon);
}

void TXTPointIndexReference::CrossingPlane(TXTRibbonTangent& Ribbon) {
    TXTPoint* Vertex = ReferencedVertex();
    if (TXTReferencePoint* R = AsReferencePoint(Vertex)) return R->CrossingPlane(Ribbon);
    TXTCurveRepresentation* Host = HostCurve();
    TXTCurveRepresentation* Own = GetCurve();
    if (!Vertex || !Own || (Own->GetRibbonKind() == rkKnuckle && Host->GetRibbonKind() == rkKnuckle))
        return TXTReferencePoint::CrossingPlane(Ribbon);
    TBeadAddress A;
    Host->AddressOfPoint(FVertexIndex, A);
    TFrenetFrame HostFrame;
    if (IsValidAddress(A)) Host->Frenet(A, HostFrame);
    CrossingPlaneWith(HostFrame, Ribbon);
}

std::string TXTPointIndexReference::GetReferenceText() {
    return Format("Vertex %d on Curve %s", {FVertexIndex, HostName(Reference())});
}

void TXTPointIndexReference::ReadReferenceText(const std::string& Text) {
    if (Text.find("Vertex") == std::string::npos) return;
    const std::size_t Blank = Text.find(' ');
    const std::string Rest = Blank == std::string::npos ? std::string() : Text.substr(Blank + 1);
    FVertexIndex = StrToInt(Trim(Rest.substr(0, Rest.find("on"))));
    if (Text.find("on ") == std::string::npos) return;
    const std::size_t Curve = Text.find("Curve ");
    if (Curve != std::string::npos) Reference().SetName(HostNameAsWritten(Text, Curve + 5));
}

void TXTPointIndexReference::Update() {
    if (IsReleased() || !TargetChanged() || !HostCurve()) return;
    TXTPoint* Vertex = ReferencedVertex();
    if (!Vertex) {
        MakePlain();
        return;
    }
    FPosition = Vertex->GetPosition();
    if (Vertex->State == psFree) {
        TInfoMessage M;
        M.Sender = GetCurve();
        M.Text = Format("Incorrect Referenced Control Point (Index: %d)", {Index()});
        ExtendBoxByVector(FPosition, M.Box);
        ReportInfo(M);
    }
}

void TXTPointIndexReference::SetPosition(const TMVector& V) {
    if (IsReleased() || !HostCurve()) return TXTPoint::SetPosition(V);
    Update();
}

void TXTPointIndexReference::Transform(const TMMatrix& M) {
    TXTCurveRepresentation* Host = HostCurve();
    if (!Host) return;
    TXTPoint* Next = VectorInBox(MatrixTransformPoint(M, GetPosition()), Host->Extents()) ? ConvertToBead() : MakePlain();
    if (Next) Next->Transform(M);
}

void TXTPointIndexReference::HandleMessage(TXTMessage& Message) {
    TXTCurveRepresentation* Host = dynamic_cast<TXTCurveRepresentation*>(Reference().CurrentTarget());
    if (!Host || Message.Node != Host) return;
    TXTCurveRepresentation* Own = GetCurve();
    if (dynamic_cast<TXTDeleteNodeMessage*>(&Message)) {
        if (Own) Own->DetachPoint(Index());  // frees this point
    } else if (auto* Insert = dynamic_cast<TXTInsertPointMessage*>(&Message)) {
        if (FVertexIndex >= Insert->Index) ++FVertexIndex;
    } else if (auto* Remove = dynamic_cast<TXTRemovePointMessage*>(&Message)) {
        if (Remove->Index < FVertexIndex)
            --FVertexIndex;
        else if (Remove->Index == FVertexIndex && Own)
            Own->DetachPoint(Index());  // frees this point
    } else if (dynamic_cast<TXTReversePointsMessage*>(&Message)) {
        FVertexIndex = Host->PointCount() - FVertexIndex - 1;
    } else if (dynamic_cast<TXTRibbonTangentChangeMessage*>(&Message)) {
        if (TXTCurve* Curve = HoldingCurve()) Curve->MarkDirty(dlSpans);
    }
}

void TXTPointIndexReference::CheckReference() {
    // The vertex states are the host's rebuild's.
    if (TXTCurveRepresentation* Host = HostCurve(); Host && !Host->IsUpToDate()) Host->Regenerate();
    const TXTPoint* Vertex = ReferencedVertex();
    if (!Vertex || Vertex->State == psFree) MakePlain();
}

bool TXTPointIndexReference::UsesRibbonTangent() const {
    if (AsReferencePoint(ReferencedVertex())) return !HasOverrideAt(HoldingCurve(), Index());
    return TXTReferencePoint::UsesRibbonTangent();
}

TXTPoint* TXTPointIndexReference::ConvertToBead() {
    TBeadAddress A;
    GetBeadAddress(A);
    TXTCurveRepresentation* Host = HostCurve();
    auto* List = dynamic_cast<TXTPoints*>(GetOwnerList());
    if (!IsValidAddress(A) || !Host || !List) return MakePlain();
    Host->NormaliseAddress(A);
    TXTCurveRepresentation* Own = GetCurve();
    auto Bead = std::make_unique<TXTBead>(Own);
    Bead->SetTargetNode(Host);
    Bead->SetBeadAddress(A);
    Bead->TXTPoint::Assign(*this);
    TXTBead* Result = Bead.get();
    std::unique_ptr<TXTCurveElement> Self = List->Replace(this, std::move(Bead));
    if (TXTCurve* Curve = dynamic_cast<TXTCurve*>(Own)) Curve->MarkDirty(dlSpans);
    Result->Update();
    return Result;  // this point goes with Self
}

}  // namespace sarnova
