#include "curvenet/XTPatchEdge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvenet/TangentShares.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTSurfaceOptions.h"
#include "foundation/Graphics.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/VkMathsSolvers.h"
#include "surfaces/CoonsPatch.h"
#include "surfaces/CrossDerivative.h"
#include "surfaces/Manifold.h"

namespace sarnova {

namespace {

constexpr int HairCount = 100;
// A side whose curve's speed varies by more than this along it is followed at even speed by the
// procedural patches: points bunched to one end and fitted at even parameters leave the patch's
// lines crowding into that corner, and a face with a curve so run on each side of a corner folds.
constexpr double UnevenSpeed = 4;

double AtFraction(const TXTBSpline& S, double F) { return S.MinT() + (S.MaxT() - S.MinT()) * F; }

// Which end of a side lies nearer to a corner. The sides' corners are joined before they are
// turned, so the end that meets a corner lies on it; which end is nearer is all that is asked, with no
// length to decide it: a band cut across a face is as narrow as the face is drawn small (a few
// hundredths of a millimetre on a face a few centimetres across), and a fixed nearness took both its
// ends for the corner, turned the side the wrong way and folded the patch.
bool EndNearer(const TXTPatchEdge& Side, const TMVector& Corner) {
    return VectorDistance(Side.EndPoint(), Corner) < VectorDistance(Side.StartPoint(), Corner);
}
bool StartNearer(const TXTPatchEdge& Side, const TMVector& Corner) {
    return VectorDistance(Side.StartPoint(), Corner) < VectorDistance(Side.EndPoint(), Corner);
}

// Whether the end of Side lies nearer to Other (either of its ends) than its start does.
bool EndNearerTo(const TXTPatchEdge& Side, const TXTPatchEdge& Other) {
    const auto Nearest = [&Other](const TMVector& P) {
        return std::min(VectorDistance(P, Other.StartPoint()), VectorDistance(P, Other.EndPoint()));
    };
    return Nearest(Side.EndPoint()) < Nearest(Side.StartPoint());
}

TMVector ControlVector(const TXTBSpline& S, int I) {
    TMVector V;
    S.PointAt(I, V);
    return V;
}

// The first derivative at each end of the curve as evaluated (not from the end legs).
TMVector TangentAt(TXTBSpline& S, bool AtEnd) {
    TCurveDerivatives D;
    S.Spline().UpdateKnots();
    S.Derivatives(AtEnd ? S.MaxT() : S.MinT(), D);
    return D[1];
}

// S becomes the straight order-2 curve from A to B.
void SetStraight(TBSpline& S, const TMVector& A, const TMVector& B) {
    S.Clear();
    S.SetOrder(2);
    S.KnotType = ktOpen;
    S.AddVector(A);
    S.AddVector(B);
    S.UpdateKnots();
}

// The interior knots of a clamped curve.
std::vector<double> InteriorKnots(TBSpline& S) {
    S.UpdateKnots();
    std::vector<double> K;
    for (int I = S.GetOrder() + 1; I <= S.Count(); ++I) K.push_back(S.Knot(I));
    return K;
}

// The tangent leaving Vertex along the edge of Fin or of its other fin, whichever has Vertex as its
// head; false when neither has.
bool TangentAtVertex(TFin* Fin, const TVertex& Vertex, TMVector& Tangent) {
    TFin* AtVertex = Fin->GetVertex() == &Vertex ? Fin : Fin->OtherFin();
    if (AtVertex == nullptr || AtVertex->GetVertex() != &Vertex) return false;
    Tangent = ZeroVector;
    if (auto* E = dynamic_cast<TXTEdge*>(AtVertex->GetEdge())) {
        // The tangent is the spline's: make sure the edge has built it.
        E->GetSpline();
        if (auto* XF = dynamic_cast<TXTFin*>(AtVertex)) Tangent = XF->EdgeTangent();
    }
    return true;
}

// The unit normal of the plane the four sides' curves lie in (a flat transom, a deck drawn flat);
// zero when they lie in none, or span no area.
TMVector FlatSidesNormal(TXTPatchEdges& Sides) {
    // The control points round the loop: side 0 and side 3 as they run, side 2 and side 1 back.
    std::vector<TMVector> Loop;
    const auto Add = [&Loop](const TXTBSpline& S, bool Back) {
        for (int I = 0; I < S.Count(); ++I) {
            TMVector P;
            S.PointAt(Back ? S.Count() - 1 - I : I, P);
            Loop.push_back(P);
        }
    };
    Add(Sides.Edge(0).Curve(), false);
    Add(Sides.Edge(3).Curve(), false);
    Add(Sides.Edge(2).Curve(), true);
    Add(Sides.Edge(1).Curve(), true);
    return FlatLoopNormal(Loop);
}

// Whether a side of the face runs along a curve given a tangent ribbon of its own (square to an
// axis, along or across the curve): the designer's ribbon leads there, in a plane or not.
bool OwnRibbonAlong(const TFace& Face) {
    for (const TFin* F : Face.Fins()) {
        const auto* E = dynamic_cast<const TXTEdge*>(F->GetEdge());
        if (E != nullptr && E->Curve != nullptr && E->Curve->GetRibbonKind() > rkKnuckle) return true;
    }
    return false;
}

// The cross derivative's control vectors with their parts along Normal taken out, where they stand
// off the plane by more than rounding.
void IntoPlane(TXTBSpline& Cross, const TMVector& Normal) {
    for (int I = 0; I < Cross.Count(); ++I) {
        TMVector V;
        Cross.PointAt(I, V);
        if (std::fabs(VectorDot(V, Normal)) > FlatSides * VectorLength(V))
            Cross.SetPoint(I, VectorPerpendicularPart(Normal, V));
    }
}

}  // namespace

// ---- TXTPatchEdge ----

TXTPatchEdge::TXTPatchEdge(TXTPatchEdges* AOwner, int AIndex)
    : FOwner(AOwner),
      FIndex(AIndex),
      FCurve(std::make_unique<TXTBSpline>()),
      FRibbon(std::make_unique<TXTBSpline>()),
      FCrossDerivative(std::make_unique<TXTBSpline>()) {}

TXTPatchEdge::~TXTPatchEdge() = default;

void TXTPatchEdge::CopyFrom(const TXTPatchEdge& Other) {
    FCurve->Assign(*Other.FCurve);
    FRibbon->Assign(*Other.FRibbon);
    FCrossDerivative->Assign(*Other.FCrossDerivative);
    Collapsed = Other.Collapsed;
    StartTwist = Other.StartTwist;
    EndTwist = Other.EndTwist;
    FEvenS = Other.FEvenS;
    FEvenF = Other.FEvenF;
    FEvenD = Other.FEvenD;
    CrossScaleStart = Other.CrossScaleStart;
    CrossScaleEnd = Other.CrossScaleEnd;
    FEndShares = Other.FEndShares;
}

void TXTPatchEdge::Assign(TFin& Fin) {
    auto* Edge = dynamic_cast<TXTEdge*>(Fin.GetEdge());
    if (Edge == nullptr) throw EGeometryError("TXTEdgeGeometry.Assign - Fin did not connect to a TXTEdge");
    FCurve->Assign(Edge->GetSpline());
    if (auto* XF = dynamic_cast<TXTFin*>(&Fin))
        FRibbon->Assign(XF->Ribbon());
    else
        FRibbon->Clear();
    Collapsed = 0;
    FEndShares = {1, 1};
}

namespace {

// A joined spline keeps one vector at each joint, the end of the piece before it: the start of the
// piece after it is dropped. Ribbons of two curves meeting at a corner differ there (each is square
// to its own curve), and the dropped vector reshaped the later ribbon over its whole first span,
// often all of it: off the plane the face across that piece keeps, a crease all along it. A knot a
// thousandth of the way in keeps the change to that thousandth.
void ShortenJointSpan(TXTBSpline& Ribbon) {
    TBSpline& R = Ribbon.Spline();
    R.UpdateKnots();
    const double At = R.MinT() + 1e-3 * (R.MaxT() - R.MinT());
    if (R.GetOrder() < 2 || !(At > R.MinT()) || R.Knot(R.GetOrder() + 1) <= At) return;
    R.InsertKnot(At);
}

}  // namespace

void TXTPatchEdge::AssignJoined(TFin& First, TFin& Second) {
    const TMVector Corner = First.GetVertex()->Position;
    TXTPatchEdge A(nullptr, 0), B(nullptr, 0);
    A.Assign(First);
    B.Assign(Second);
    // First's piece ends at the corner and Second's starts there.
    if (VectorDistance(A.StartPoint(), Corner) < VectorDistance(A.EndPoint(), Corner)) A.Reverse();
    if (VectorDistance(B.EndPoint(), Corner) < VectorDistance(B.StartPoint(), Corner)) B.Reverse();
    // The shares of the range that let the joined curve run on at one speed through the joint: a jump
    // in speed there would crease the patch along the line across from it.
    A.Curve().NormaliseKnots();
    B.Curve().NormaliseKnots();
    const double SA = VectorLength(TangentAt(A.Curve(), true)), SB = VectorLength(TangentAt(B.Curve(), false));
    const double LA = A.Curve().Spline().Length(), LB = B.Curve().Spline().Length();
    const double F = SA > 0 && SB > 0 ? SA / (SA + SB) : LA + LB > 0 ? LA / (LA + LB) : 0.5;
    const auto Joined = [F](TXTBSpline& Before, TXTBSpline& After) {
        Before.Spline().UpdateKnots();
        After.Spline().UpdateKnots();
        Before.Reparameterise(0, F);
        After.Reparameterise(F, 1);
        return TXTBSpline::Join(Before, After);
    };
    FCurve->Assign(*Joined(A.Curve(), B.Curve()));
    FEndShares = {F, 1 - F};
    if (A.Ribbon().Count() >= 2 && B.Ribbon().Count() >= 2) {
        ShortenJointSpan(B.Ribbon());
        FRibbon->Assign(*Joined(A.Ribbon(), B.Ribbon()));
    } else {
        FRibbon->Clear();
    }
    Collapsed = 0;
}

void TXTPatchEdge::AssignRun(const std::vector<TFin*>& Run) {
    if (Run.size() == 2) {
        AssignJoined(*Run[0], *Run[1]);
        return;
    }
    if (Run.size() < 2) throw EGeometryError("TXTPatchEdge.AssignRun - A run needs two fins");
    std::vector<std::unique_ptr<TXTPatchEdge>> Pieces;
    for (std::size_t I = 0; I < Run.size(); ++I) {
        auto Piece = std::make_unique<TXTPatchEdge>(nullptr, 0);
        Piece->Assign(*Run[I]);
        // Each piece ends at its fin's vertex and starts where the fin before it ended.
        const TMVector End = Run[I]->GetVertex()->Position;
        if (I + 1 < Run.size()) {
            if (VectorDistance(Piece->StartPoint(), End) < VectorDistance(Piece->EndPoint(), End)) Piece->Reverse();
        } else {
            const TMVector Start = Run[I - 1]->GetVertex()->Position;
            if (VectorDistance(Piece->EndPoint(), Start) < VectorDistance(Piece->StartPoint(), Start)) Piece->Reverse();
        }
        Piece->Curve().NormaliseKnots();
        Piece->Curve().Spline().UpdateKnots();
        Pieces.push_back(std::move(Piece));
    }
    // Shares of the range such that the joined curve runs through every joint at one speed.
    std::vector<double> Share(Run.size(), 1.0);
    bool BySpeed = true;
    for (std::size_t I = 1; I < Run.size() && BySpeed; ++I) {
        const double Before = VectorLength(TangentAt(Pieces[I - 1]->Curve(), true));
        const double After = VectorLength(TangentAt(Pieces[I]->Curve(), false));
        BySpeed = Before > 0 && After > 0;
        if (BySpeed) Share[I] = Share[I - 1] * After / Before;
    }
    if (!BySpeed)
        for (std::size_t I = 0; I < Run.size(); ++I) Share[I] = Pieces[I]->Curve().Spline().Length();
    double Total = 0;
    for (double W : Share) Total += W;
    if (!(Total > 0)) std::fill(Share.begin(), Share.end(), (Total = double(Run.size()), 1.0));
    const auto Joined = [&](auto Part) {
        double From = 0;
        std::unique_ptr<TXTBSpline> Whole;
        for (std::size_t I = 0; I < Run.size(); ++I) {
            TXTBSpline& Piece = Part(*Pieces[I]);
            Piece.Spline().UpdateKnots();
            const double To = I + 1 == Run.size() ? 1.0 : From + Share[I] / Total;
            Piece.Reparameterise(From, To);
            Whole = Whole == nullptr ? Piece.Clone() : TXTBSpline::Join(*Whole, Piece);
            From = To;
        }
        return Whole;
    };
    FCurve->Assign(*Joined([](TXTPatchEdge& E) -> TXTBSpline& { return E.Curve(); }));
    FEndShares = {Share.front() / Total, Share.back() / Total};
    bool Ribbons = true;
    for (const auto& Piece : Pieces) Ribbons = Ribbons && Piece->Ribbon().Count() >= 2;
    if (Ribbons)
        for (std::size_t I = 1; I < Pieces.size(); ++I) ShortenJointSpan(Pieces[I]->Ribbon());
    if (Ribbons)
        FRibbon->Assign(*Joined([](TXTPatchEdge& E) -> TXTBSpline& { return E.Ribbon(); }));
    else
        FRibbon->Clear();
    Collapsed = 0;
}

void TXTPatchEdge::Assign(const TVertex& Vertex, TFin* AStartFin, TFin* AEndFin) {
    Collapsed = 1;
    FEndShares = {1, 1};
    TBSpline& C = FCurve->Spline();
    C.Clear();
    C.SetOrder(4);
    C.KnotType = ktOpen;
    for (int I = 0; I < 4; ++I) C.AddVector(Vertex.Position);
    C.UpdateKnots();
    if (AStartFin == nullptr || AEndFin == nullptr)
        throw EGeometryError("TXTPatchEdge.Assign - AStartFin or AEndFin not assigned");
    TMVector T0, T1;
    if (!TangentAtVertex(AStartFin, Vertex, T0))
        throw EGeometryError("TXTPatchEdge.Assign - AStartFin or Adjacent Fin does not connect to vertex");
    if (!TangentAtVertex(AEndFin, Vertex, T1))
        throw EGeometryError("TXTPatchEdge.Assign - AEndFin or Adjacent Fin does not connect to vertex");
    SetStraight(FCrossDerivative->Spline(), T0, T1);
}

TMVector TXTPatchEdge::StartPoint() const { return ControlVector(*FCurve, 0); }

TMVector TXTPatchEdge::EndPoint() const { return ControlVector(*FCurve, FCurve->Count() - 1); }

int TXTPatchEdge::MaxOrder() const { return std::max(FCurve->Order(), FCrossDerivative->Order()); }

std::pair<TMVector, TMVector> TXTPatchEdge::ControlPair(int I) const {
    return {ControlVector(*FCurve, I), ControlVector(*FCrossDerivative, I)};
}

std::pair<TMVector, TMVector> TXTPatchEdge::StartPair() const {
    return {ControlVector(*FCurve, 0), ControlVector(*FCrossDerivative, 0)};
}

std::pair<TMVector, TMVector> TXTPatchEdge::EndPair() const {
    return {ControlVector(*FCurve, FCurve->Count() - 1),
            ControlVector(*FCrossDerivative, FCrossDerivative->Count() - 1)};
}

TMBox TXTPatchEdge::GetExtents() const { return FCurve->Spline().Extents(); }

TMVector TXTPatchEdge::StartTwistEstimate() {
    TMVector V;
    FCrossDerivative->StartDerivative(V);
    return V;
}

TMVector TXTPatchEdge::EndTwistEstimate() {
    TMVector V;
    FCrossDerivative->EndDerivative(V);
    return V;
}

bool TXTPatchEdge::PointAt(double S, TMVector& Point, TMVector& Cross) {
    Cross = ZeroVector;
    if (!(S >= 0 && S <= 1)) return false;
    FCurve->Spline().UpdateKnots();
    FCurve->PositionAt(AtFraction(*FCurve, S), Point);
    if (FCrossDerivative->Count() >= 2) {
        FCrossDerivative->Spline().UpdateKnots();
        FCrossDerivative->PositionAt(AtFraction(*FCrossDerivative, S), Cross);
    }
    return true;
}

TXTPatchEdgeDerivatives TXTPatchEdge::DerivativesAt(double S) {
    TXTPatchEdgeDerivatives R{};
    TCurveDerivatives D;
    FCurve->Derivatives(AtFraction(*FCurve, S), D);
    for (int I = 0; I < 4; ++I) R[static_cast<std::size_t>(I)] = D[static_cast<std::size_t>(I)];
    if (FCrossDerivative->Count() >= 2 && S >= 0 && S <= 1) {
        FCrossDerivative->Derivatives(AtFraction(*FCrossDerivative, S), D);
        for (int I = 0; I < 4; ++I) R[static_cast<std::size_t>(I + 4)] = D[static_cast<std::size_t>(I)];
    }
    return R;
}

void TXTPatchEdge::ClearEvenSpeed() {
    FEvenS.clear();
    FEvenF.clear();
    FEvenD.clear();
}

void TXTPatchEdge::MakeEvenSpeed() {
    ClearEvenSpeed();
    if (Collapsed != 0 || FCurve->Count() < 2) return;
    TBSpline& C = FCurve->Spline();
    C.UpdateKnots();
    const double Lo = C.MinT(), Range = C.MaxT() - C.MinT();
    if (!(Range > 0)) return;
    const auto Speed = [&](double F) { return VectorLength(C.FirstDerivatives(Lo + Range * F)[1]) * Range; };
    constexpr int Pieces = 32;
    std::vector<double> Speeds(Pieces + 1);
    double Slowest = 1e300, Fastest = 0;
    for (int I = 0; I <= Pieces; ++I) {
        Speeds[std::size_t(I)] = Speed(double(I) / Pieces);
        Slowest = std::min(Slowest, Speeds[std::size_t(I)]);
        Fastest = std::max(Fastest, Speeds[std::size_t(I)]);
    }
    if (!(Fastest > 0) || Fastest <= UnevenSpeed * Slowest) return;
    // The length of each piece by four-point Gauss quadrature.
    static constexpr double GaussAt[4] = {0.0694318442029737, 0.3300094782075719, 0.6699905217924281, 0.9305681557970263};
    static constexpr double GaussWeight[4] = {0.1739274225687269, 0.3260725774312731, 0.3260725774312731, 0.1739274225687269};
    std::vector<double> Length(Pieces + 1, 0.0);
    for (int I = 0; I < Pieces; ++I) {
        double L = 0;
        for (int K = 0; K < 4; ++K) L += GaussWeight[K] * Speed((I + GaussAt[K]) / Pieces);
        Length[std::size_t(I + 1)] = Length[std::size_t(I)] + L / Pieces;
    }
    const double Total = Length[Pieces];
    for (int I = 0; I < Pieces; ++I)
        if (!(Length[std::size_t(I + 1)] > Length[std::size_t(I)])) return;
    for (int I = 0; I <= Pieces; ++I) {
        FEvenS.push_back(I == Pieces ? 1.0 : Length[std::size_t(I)] / Total);
        FEvenF.push_back(double(I) / Pieces);
    }
    // The slope of the inverse of length, kept within three times the secants either side so that
    // the map rises throughout (a stationary end would ask for an endless slope).
    for (int I = 0; I <= Pieces; ++I) {
        const std::size_t J = std::size_t(I);
        double D = Speeds[J] > 0 ? Total / Speeds[J] : 1e300;
        if (I > 0) D = std::min(D, 3 * (FEvenF[J] - FEvenF[J - 1]) / (FEvenS[J] - FEvenS[J - 1]));
        if (I < Pieces) D = std::min(D, 3 * (FEvenF[J + 1] - FEvenF[J]) / (FEvenS[J + 1] - FEvenS[J]));
        FEvenD.push_back(D);
    }
}

std::array<double, 4> TXTPatchEdge::EvenMap(double S) const {
    if (FEvenS.empty()) return {S, 1, 0, 0};
    const auto Upper = std::upper_bound(FEvenS.begin(), FEvenS.end(), S);
    const std::size_t K =
        std::min<std::size_t>(std::size_t(std::max<std::ptrdiff_t>(Upper - FEvenS.begin() - 1, 0)), FEvenS.size() - 2);
    const double H = FEvenS[K + 1] - FEvenS[K], T = (S - FEvenS[K]) / H;
    const double F0 = FEvenF[K], F1 = FEvenF[K + 1], D0 = FEvenD[K] * H, D1 = FEvenD[K + 1] * H;
    // The cubic in T by its power coefficients: F0 + D0 T + B T^2 + A T^3.
    const double A = 2 * (F0 - F1) + D0 + D1, B = 3 * (F1 - F0) - 2 * D0 - D1;
    return {F0 + T * (D0 + T * (B + T * A)), (D0 + T * (2 * B + 3 * T * A)) / H, (2 * B + 6 * T * A) / (H * H),
            6 * A / (H * H * H)};
}

double TXTPatchEdge::EvenSpeedFactor(bool AtEnd) const {
    if (FEvenS.empty()) return 1;
    return AtEnd ? FEvenD.back() : FEvenD.front();
}

TXTPatchEdgeDerivatives TXTPatchEdge::EvenDerivativesAt(double S) {
    if (FEvenS.empty() && CrossScaleStart == 1 && CrossScaleEnd == 1) return DerivativesAt(S);
    const std::array<double, 4> M = EvenMap(std::clamp(S, 0.0, 1.0));
    TXTPatchEdgeDerivatives R = DerivativesAt(S >= 0 && S <= 1 ? M[0] : S);
    // Derivatives of X(F(S)) by S, from those of X by F.
    const auto Chain = [&M](const TMVector& X1, const TMVector& X2, const TMVector& X3, TMVector (&Out)[3]) {
        Out[0] = VectorScale(X1, M[1]);
        Out[1] = VectorAddScaled(VectorScale(X2, M[1] * M[1]), M[2], X1);
        Out[2] = VectorAddScaled(VectorAddScaled(VectorScale(X3, M[1] * M[1] * M[1]), 3 * M[1] * M[2], X2), M[3], X1);
    };
    TMVector C[3], X[3];
    Chain(R[1], R[2], R[3], C);
    Chain(R[5], R[6], R[7], X);
    // Then k X with k running straight from CrossScaleStart to CrossScaleEnd.
    const double K = CrossScaleStart + (CrossScaleEnd - CrossScaleStart) * S, Kd = CrossScaleEnd - CrossScaleStart;
    const TMVector X0 = R[4];
    for (int I = 0; I < 3; ++I) R[std::size_t(I + 1)] = C[I];
    R[4] = VectorScale(X0, K);
    R[5] = VectorAddScaled(VectorScale(X[0], K), Kd, X0);
    R[6] = VectorAddScaled(VectorScale(X[1], K), 2 * Kd, X[0]);
    R[7] = VectorAddScaled(VectorScale(X[2], K), 3 * Kd, X[1]);
    return R;
}

bool TXTPatchEdge::EvenPointAt(double S, TMVector& Point, TMVector& Cross) {
    if (FEvenS.empty() && CrossScaleStart == 1 && CrossScaleEnd == 1) return PointAt(S, Point, Cross);
    if (!PointAt(S >= 0 && S <= 1 ? EvenMap(S)[0] : S, Point, Cross)) return false;
    Cross = VectorScale(Cross, CrossScaleStart + (CrossScaleEnd - CrossScaleStart) * S);
    return true;
}

void TXTPatchEdge::SetStartPoint(const TMVector& P) { FCurve->SetPoint(0, P); }

void TXTPatchEdge::SetEndPoint(const TMVector& P) { FCurve->SetPoint(FCurve->Count() - 1, P); }

void TXTPatchEdge::Reverse() {
    FCurve->Spline().Reverse();
    FRibbon->Spline().Reverse();
    FCrossDerivative->Spline().Reverse();
    std::swap(FEndShares[0], FEndShares[1]);
}

void TXTPatchEdge::MakeCompatible(int N) { FCurve->Spline().MakeCompatibleWithOrder(FCrossDerivative->Spline(), N); }

void TXTPatchEdge::RefineKnots(std::span<const double> Values) {
    FCurve->Spline().RefineKnots(Values);
    FCrossDerivative->Spline().RefineKnots(Values);
}

void TXTPatchEdge::JoinNearestEnds(TXTPatchEdge& Other) {
    const TMVector A0 = StartPoint(), A1 = EndPoint(), B0 = Other.StartPoint(), B1 = Other.EndPoint();
    const double Distances[4] = {VectorDistance(A0, B0), VectorDistance(A0, B1), VectorDistance(A1, B0),
                                 VectorDistance(A1, B1)};
    int Nearest = -1;
    double Smallest = 1e33;
    for (int I = 0; I < 4; ++I)
        if (Distances[I] < Smallest) {
            Smallest = Distances[I];
            Nearest = I;
        }
    if (Nearest < 0) return;
    const bool AtEndOfThis = Nearest >= 2, AtEndOfOther = Nearest % 2 == 1;
    const TMVector Mid = VectorLerp(AtEndOfThis ? A1 : A0, AtEndOfOther ? B1 : B0, 0.5);
    if (AtEndOfThis)
        SetEndPoint(Mid);
    else
        SetStartPoint(Mid);
    if (AtEndOfOther)
        Other.SetEndPoint(Mid);
    else
        Other.SetStartPoint(Mid);
}

void TXTPatchEdge::GenerateCrossDerivative(const TMVector& V0, const TMVector& V1) {
    if (FCurve->Count() <= 1 || FRibbon->Count() <= 1) return;
    const TMVector A0 = TangentAt(*FCurve, false), A1 = TangentAt(*FCurve, true);
    TMVector R0, R1;
    FRibbon->FirstPoint(R0);
    FRibbon->LastPoint(R1);
    double a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    // A corner vector off the ribbon's plane by up to a degree (a trace of placement error, or the
    // end tangents of curves drawn through points on one smooth surface, which lie in its tangent
    // plane only as nearly as the splines follow it) is solved for in the plane, and what stands out
    // of it added back along the side, dying away from that corner: the straight cross derivative
    // would leave the tangent plane that the neighbour keeps all along the side (a crease of ten
    // degrees and more in its middle), and the corner must still meet the next side exactly.
    const TMVector In0 = IntoNearPlane(A0, R0, V0, CornerOffPlane);
    const TMVector In1 = IntoNearPlane(A1, R1, V1, CornerOffPlane);
    const bool StartFailed = SolveInTangentShares(A0, R0, In0, a0, b0);
    const bool EndFailed = SolveInTangentShares(A1, R1, In1, a1, b1);
    if (StartFailed || EndFailed) {
        const char* Line = "TXTPatchEdge.GenerateCrossDerivative - Solve3DPlaneEquation failed at (%10.3f, %10.3f, %10.3f)";
        const auto Report = [&](const TMVector& P) {
            if (GConsole) GConsole->WriteLine(Format(Line, {P.X, P.Y, P.Z}));
        };
        if (StartFailed) Report(StartPoint());
        if (EndFailed) Report(EndPoint());
        SetStraight(FCrossDerivative->Spline(), V0, V1);
        return;
    }
    TBSpline& Spline = FCurve->Spline();
    Spline.UpdateKnots();
    std::unique_ptr<TBSpline> C = Spline.GetOrder() > 2 ? Spline.Clone() : Spline.RaiseOrder(3);
    const auto Tangent = C->Derivative();
    auto Sum = CrossDerivativeInPlane(*Tangent, FRibbon->Spline(), a0, b0, a1, b1);
    const TMVector Trace0 = VectorFromTo(In0, V0), Trace1 = VectorFromTo(In1, V1);
    // On a side joined from several pieces of curve the trace dies within its end pieces: over a
    // share of the whole side it would reach into the middle of a short end piece, off the plane the
    // neighbour across that piece keeps.
    const double Reach0 = CornerTraceReach * std::max(FEndShares[0], 1e-3);
    const double Reach1 = CornerTraceReach * std::max(FEndShares[1], 1e-3);
    if (VectorLength(Trace0) > 0 || VectorLength(Trace1) > 0)
        Sum = Sum->Sum(*DyingTrace(Trace0, Trace1, Reach0, Reach1));
    FCrossDerivative->AssignSpline(*Sum);
}

void TXTPatchEdge::EnforceTwistCompatibility(const TXTSurfaceOptions& Options) {
    const double Theta = Options.TwistCompatibilityAngle;
    // Files of older versions hold an angle of 0: it would insert a span of no length and flatten
    // the cross derivative at the corner.
    if (!(Theta > 0)) return;
    TBSpline& D = FCrossDerivative->Spline();
    const int n = D.Count();
    if (n < 2) return;
    D.UpdateKnots();
    const int k = D.GetOrder();
    const double Degree = k - 1;
    // Knots counted from 0 in the formulas: u[i] is Knot(i + 1).
    const double URangeStart = D.Knot(2), URangeEnd = D.Knot(n + k - 1);
    const double Span0 = D.Knot(k + 1) - URangeStart, Span1 = URangeEnd - D.Knot(n);
    const TMVector Q0 = ControlVector(*FCrossDerivative, 0), Q1 = ControlVector(*FCrossDerivative, 1);
    const TMVector QLast = ControlVector(*FCrossDerivative, n - 1), QBefore = ControlVector(*FCrossDerivative, n - 2);
    const TMVector T0 = StartTwist, T1 = EndTwist;
    const TMVector E0 = StartTwistEstimate(), E1 = EndTwistEstimate();

    const TMVector Target0 = VectorAdd(Q0, VectorScale(T0, Span0 / Degree));
    const TMVector Target1 = VectorFromTo(VectorScale(T1, Span1 / Degree), QLast);
    const double SinTheta = std::sin(Theta);
    double S0 = 0, S1 = 0;
    if (VectorAngle(Q1, Target0) > Theta)
        S0 = VectorLength(Q0) * SinTheta * Degree / (VectorLength(E0) * SinTheta + VectorDistance(T0, E0));
    if (VectorAngle(QBefore, Target1) > Theta)
        S1 = VectorLength(QLast) * SinTheta * Degree / (VectorLength(E1) * SinTheta + VectorDistance(T1, E1));
    // The new knot must fall inside the end span it shortens, and the two may not cross.
    bool RepairStart = S0 > 0 && S0 < Span0;
    bool RepairEnd = S1 > 0 && S1 < Span1;
    if (RepairStart && RepairEnd && URangeStart + S0 >= URangeEnd - S1) RepairStart = RepairEnd = false;
    std::vector<double> Knots;
    if (RepairStart) Knots.push_back(URangeStart + S0);
    if (RepairEnd) Knots.push_back(URangeEnd - S1);
    if (Knots.empty()) return;
    RefineKnots(Knots);
    const int Refined = D.Count();
    if (RepairStart) FCrossDerivative->SetPoint(1, VectorAdd(Q0, VectorScale(T0, S0 / Degree)));
    if (RepairEnd) FCrossDerivative->SetPoint(Refined - 2, VectorFromTo(VectorScale(T1, S1 / Degree), QLast));
}

void TXTPatchEdge::DrawCurve(IGraphics& G) {
    FCurve->DrawControlPolygon(G);
    for (int I = 0; I < FCurve->Count(); ++I) G.EditHandlePoint(*std::as_const(FCurve->Spline()).Point(I), 0);
    FCurve->Spline().UpdateKnots();
    FCurve->Draw(G);
}

void TXTPatchEdge::DrawRibbon(IGraphics& G, double Scale) {
    if (FRibbon->Count() <= 1) return;
    FCurve->Spline().UpdateKnots();
    FRibbon->Spline().UpdateKnots();
    TMVector Previous;
    for (int I = 0; I <= HairCount; ++I) {
        const double S = static_cast<double>(I) / HairCount;
        TMVector P, R;
        FCurve->PositionAt(AtFraction(*FCurve, S), P);
        FRibbon->PositionAt(AtFraction(*FRibbon, S), R);
        const TMVector Tip = VectorAdd(P, VectorScale(R, Scale / 2));
        G.LineVectors(P, Tip);
        if (I > 0) G.LineVectors(Previous, Tip);
        Previous = Tip;
    }
}

void TXTPatchEdge::DrawCrossDerivative(IGraphics& G) {
    if (FCrossDerivative->Count() <= 1) return;
    for (int I = 0; I <= HairCount; ++I) {
        TMVector P, D;
        PointAt(static_cast<double>(I) / HairCount, P, D);
        G.LineVectors(P, VectorAdd(P, VectorScale(D, 0.33)));
    }
}

void TXTPatchEdge::DrawNormals(IGraphics& G, double Scale) {
    if (FCrossDerivative->Count() <= 1) return;
    // Sides 0 and 3 run the other way round the patch than sides 1 and 2.
    const double Sign = FIndex == 0 || FIndex == 3 ? -1.0 : 1.0;
    TMVector Previous;
    for (int I = 0; I <= HairCount; ++I) {
        const TXTPatchEdgeDerivatives D = DerivativesAt(static_cast<double>(I) / HairCount);
        // normalise(D) x normalise(C'): VectorCross takes its operands the other way round.
        const TMVector N = VectorNormalise(VectorCross(VectorNormalise(D[1]), VectorNormalise(D[4])));
        const TMVector Tip = VectorAdd(D[0], VectorScale(N, Sign * Scale));
        G.LineVectors(D[0], Tip);
        if (I > 0) G.LineVectors(Previous, Tip);
        Previous = Tip;
    }
}

// ---- TXTPatchEdges ----

TXTPatchEdges::TXTPatchEdges() {
    for (int I = 0; I < 4; ++I) FEdges[static_cast<std::size_t>(I)] = std::make_unique<TXTPatchEdge>(this, I);
}

TXTPatchEdges::~TXTPatchEdges() = default;

void TXTPatchEdges::Assign(const TXTPatchEdges& Other) {
    for (int I = 0; I < 4; ++I) Edge(I).CopyFrom(Other.Edge(I));
}

TMBox TXTPatchEdges::GetExtents() const {
    TMBox Box = EmptyBox;
    for (int I = 0; I < 4; ++I) Box = UniteBoxes(Box, Edge(I).GetExtents());
    return Box;
}

void TXTPatchEdges::DrawCurves(IGraphics& G) {
    for (auto& E : FEdges) E->DrawCurve(G);
}

void TXTPatchEdges::DrawRibbons(IGraphics& G, double Scale) {
    for (auto& E : FEdges) E->DrawRibbon(G, Scale);
}

void TXTPatchEdges::DrawCrossDerivatives(IGraphics& G) {
    for (auto& E : FEdges) E->DrawCrossDerivative(G);
}

void TXTPatchEdges::DrawNormals(IGraphics& G, double Scale) {
    for (auto& E : FEdges) E->DrawNormals(G, Scale);
}

void TXTPatchEdges::JoinCorners() {
    for (int I = 0; I < 4; ++I) Edge(I).JoinNearestEnds(Edge((I + 1) % 4));
}

void TXTPatchEdges::MakeSidesCompatible(int A, int B) {
    TXTPatchEdge& EA = Edge(A);
    TXTPatchEdge& EB = Edge(B);
    const int K = std::max({EA.MaxOrder(), EB.MaxOrder(), 4});
    EA.MakeCompatible(K);
    EB.MakeCompatible(K);
    const std::vector<double> KA = InteriorKnots(EA.Curve().Spline());
    const std::vector<double> KB = InteriorKnots(EB.Curve().Spline());
    EA.RefineKnots(MissingKnots(KA, KB));
    EB.RefineKnots(MissingKnots(KB, KA));
}

void TXTPatchEdges::Build(const TFace& Face, const TXTSurfaceOptions& Options, TFin* JoinAt) {
    Build(Face, Options, JoinAt != nullptr ? std::vector<TFin*>{JoinAt} : std::vector<TFin*>{});
}

void TXTPatchEdges::Build(const TFace& Face, const TXTSurfaceOptions& Options, const std::vector<TFin*>& Joins) {
    TXTPatchEdge& S0 = Edge(0);
    TXTPatchEdge& S1 = Edge(1);
    TXTPatchEdge& S2 = Edge(2);
    TXTPatchEdge& S3 = Edge(3);
    const int Fins = Face.FinCount();
    // The sides follow the loop from fin to fin: a broken loop is an error, not a walk into nothing.
    const bool Joined = !Joins.empty() && Fins == 4 + int(Joins.size());
    if ((Fins >= 2 && Fins <= 4) || Joined) ClosedFinLoop(Face.FirstFin(), "TXTPatchEdges.Build");
    if (Fins == 2) {
        TFin* F0 = Face.FirstFin();
        TFin* F1 = F0->NextFin;
        S0.Assign(*F0);
        S2.Assign(*F1);
        // Side 0 keeps its direction: the collapsed side 1 sits at its start and side 3 at its end,
        // each with the cross derivative running from side 0's tangent to side 2's.
        const TVertex* V = F0->GetVertex();
        const TVertex* W = F1->GetVertex();
        if (VectorDistance(S0.StartPoint(), W->Position) < VectorDistance(S0.StartPoint(), V->Position))
            std::swap(V, W);
        S1.Assign(*V, F0, F1);
        S3.Assign(*W, F0, F1);
        if (StartNearer(S2, S0.EndPoint())) S2.Reverse();
    } else if (Fins == 3) {
        // The corner where the sides meet at the smallest angle collapses; of corners alike but for
        // rounding (a triangle with two equal angles, where rounding differs with where the face is
        // drawn), the first in the loop.
        constexpr double AlikeAngle = 1e-8;
        TFin* F = nullptr;
        double Smallest = 1e33;
        double Angles[3];
        for (int I = 0; I < 3; ++I) {
            TFin* Candidate = Face.Fins()[static_cast<std::size_t>(I)];
            TFin* Next = Candidate->NextFin;
            Angles[I] = 1e33;
            if (Next == nullptr || Next->OtherFin() == nullptr) continue;
            Angles[I] = std::fabs(VectorAngle(Candidate->Direction(), Next->OtherFin()->Direction()));
            Smallest = std::min(Smallest, Angles[I]);
        }
        for (int I = 0; I < 3 && F == nullptr; ++I)
            if (Angles[I] <= Smallest + AlikeAngle) F = Face.Fins()[static_cast<std::size_t>(I)];
        if (F == nullptr) F = Face.FirstFin();
        TFin* G = F->NextFin;
        TFin* H = G->NextFin;
        const TVertex& V = *F->GetVertex();
        S0.Assign(*F);
        S1.Assign(V, F, G);
        S2.Assign(*G);
        S3.Assign(*H);
        JoinCorners();
        if (EndNearer(S0, V.Position)) S0.Reverse();
        if (EndNearer(S2, V.Position)) S2.Reverse();
        if (EndNearer(S3, S0.EndPoint())) S3.Reverse();
    } else if (Fins == 4 || Joined) {
        const auto Joint = [&Joins](const TFin* F) { return std::find(Joins.begin(), Joins.end(), F) != Joins.end(); };
        // From the start of the first joined side's run.
        TFin* F = Joined ? Joins.front() : Face.FirstFin();
        for (int Steps = Fins; Joined && Steps > 0 && Joint(F->PrevFin); --Steps) F = F->PrevFin;
        for (int I = 0; I < 4; ++I, F = F->NextFin) {
            std::vector<TFin*> Run{F};
            while (Joined && Joint(F) && int(Run.size()) < Fins) Run.push_back(F = F->NextFin);
            if (Run.size() == 1)
                Edge(I).Assign(*F);
            else
                Edge(I).AssignRun(Run);
        }
        JoinCorners();
        if (EndNearerTo(S0, S1)) S0.Reverse();
        if (EndNearer(S1, S0.StartPoint())) S1.Reverse();
        if (EndNearer(S2, S1.EndPoint())) S2.Reverse();
        if (StartNearer(S3, S2.EndPoint())) S3.Reverse();
    }

    for (int I = 0; I < 4; ++I) Edge(I).Curve().NormaliseKnots();
    // Only the procedural patches follow a side at even speed; the B-spline and Gregory surfaces take
    // the curves' control points as they are. The Coons and Gregory schemes give a face whose sides
    // are not single cubics to the procedural patch of their kind.
    bool Procedural = Options.PatchType == sptCoonsBrown || Options.PatchType == sptCoonsGregory;
    if (Options.PatchType == sptCoons || Options.PatchType == sptGregory)
        for (int I = 0; I < 4 && !Procedural; ++I) Procedural = !IsSingleCubic(Edge(I).Curve().Spline());
    for (int I = 0; I < 4; ++I)
        if (Procedural)
            Edge(I).MakeEvenSpeed();
        else
            Edge(I).ClearEvenSpeed();

    // The tangents leaving each corner as the sides are followed: the cross derivatives end on them.
    TMVector Start[4], End[4];
    for (int I = 0; I < 4; ++I) {
        Start[I] = VectorScale(TangentAt(Edge(I).Curve(), false), Edge(I).EvenSpeedFactor(false));
        End[I] = VectorScale(TangentAt(Edge(I).Curve(), true), Edge(I).EvenSpeedFactor(true));
    }
    // A collapsed side's straight cross derivative runs between the neighbours' tangents as their
    // curves run: scaled by how fast they are followed there.
    for (int I = 0; I < 4; ++I) Edge(I).CrossScaleStart = Edge(I).CrossScaleEnd = 1;
    if (S1.Collapsed) {
        S1.CrossScaleStart = S0.EvenSpeedFactor(false);
        S1.CrossScaleEnd = S2.EvenSpeedFactor(false);
    }
    if (S3.Collapsed) {
        S3.CrossScaleStart = S0.EvenSpeedFactor(true);
        S3.CrossScaleEnd = S2.EvenSpeedFactor(true);
    }
    // A collapsed side keeps the straight cross derivative it was made with.
    if (!S0.Collapsed) S0.GenerateCrossDerivative(Start[1], Start[3]);
    if (!S2.Collapsed) S2.GenerateCrossDerivative(VectorNegate(End[1]), VectorNegate(End[3]));
    if (!S1.Collapsed) S1.GenerateCrossDerivative(Start[0], Start[2]);
    if (!S3.Collapsed) S3.GenerateCrossDerivative(VectorNegate(End[0]), VectorNegate(End[2]));
    // A face whose curves lie in one plane lies in it: the ribbons of its sides follow the faces
    // beside it, which leave that plane along a knuckle (a transom's topsides), and would carry
    // the patch off it with them. A ribbon the designer gave a curve is followed as given.
    if (const TMVector Flat = FlatSidesNormal(*this); VectorLength(Flat) > 0.5 && !OwnRibbonAlong(Face))
        for (int I = 0; I < 4; ++I) IntoPlane(Edge(I).CrossDerivative(), Flat);

    for (int I = 0; I < 4; ++I) Edge(I).StartTwist = Edge(I).EndTwist = ZeroVector;
    if (!Options.ForceTwistCompatibility) return;
    const TMVector D0s = S0.StartTwistEstimate(), D0e = S0.EndTwistEstimate();
    const TMVector D1s = S1.StartTwistEstimate(), D1e = S1.EndTwistEstimate();
    const TMVector D2s = S2.StartTwistEstimate(), D2e = S2.EndTwistEstimate();
    const TMVector D3s = S3.StartTwistEstimate(), D3e = S3.EndTwistEstimate();
    const TMVector T00 = VectorScale(VectorAdd(D0s, D1s), 0.5);
    const TMVector T01 = VectorScale(VectorFromTo(D2s, D1e), 0.5);
    const TMVector T10 = VectorScale(VectorFromTo(D3s, D0e), 0.5);
    const TMVector T11 = VectorScale(VectorAdd(D2e, D3e), 0.5);
    S0.StartTwist = S1.StartTwist = T00;
    S1.EndTwist = T01;
    S2.StartTwist = VectorNegate(T01);
    S0.EndTwist = T10;
    S3.StartTwist = VectorNegate(T10);
    S2.EndTwist = S3.EndTwist = T11;
    for (int I = 0; I < 4; ++I) Edge(I).EnforceTwistCompatibility(Options);
}

}  // namespace sarnova
