#include "curvenet/XTSubDivisionPatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "curvenet/TangentShares.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTPatchComplex.h"
#include "curvenet/XTPatchFace.h"
#include "foundation/Graphics.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/GeomFacet.h"
#include "foundation/Polygon.h"
#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "foundation/VkMaths.h"
#include "foundation/VkMathsSolvers.h"

namespace sarnova {

namespace {

// The parameter length of a side.
constexpr double SideLength = 2.0;
constexpr int HairCount = 30;

TXTSubdivisionVertex* SubVertex(TVertex* V) { return static_cast<TXTSubdivisionVertex*>(V); }
TXTSubdivisionEdge* SubEdge(TEdge* E) { return dynamic_cast<TXTSubdivisionEdge*>(E); }
TXTSubDivisionFin* SubFin(TFin* F) { return dynamic_cast<TXTSubDivisionFin*>(F); }

// The vertex a fin leaves: the head of its edge's other fin.
TVertex* Tail(const TFin* F) {
    const TFin* O = F != nullptr ? F->OtherFin() : nullptr;
    return O != nullptr ? O->GetVertex() : nullptr;
}

// The boundary edge of fin F, when it lies on the same side as Edge; else nullptr.
TXTSubdivisionEdge* SameSideEdge(const TFin* F, const TXTSubdivisionEdge& Edge) {
    TXTSubdivisionEdge* E = F != nullptr ? SubEdge(F->GetEdge()) : nullptr;
    return E != nullptr && E->SameSide(Edge) ? E : nullptr;
}

// Boundary data of edge E at its end V.
struct TSideData {
    TMVector C;
    TMVector D;
};

// A curve across a face started as strips has a strip on each side: its cross derivative points
// towards the long sides' heads, into the strip of a fin running back towards side A.
bool CrossDerivativeIntoFace(const TXTSubdivisionEdge& E, const TFin* F) {
    const auto* Fin = static_cast<const TXTSubDivisionFin*>(F);
    return E.Strip == nullptr || Fin->Parameter < static_cast<const TXTSubDivisionFin*>(F->OtherFin())->Parameter;
}

// The boundary data of E at its end V, the cross derivative pointing into the face of E's fin F.
TSideData DataAt(const TXTSubdivisionEdge& E, const TVertex* V, const TFin* F) {
    TSideData S;
    SubFin(E.Fin1())->FBoundary(V, S.C, S.D);
    if (!CrossDerivativeIntoFace(E, F)) S.D = VectorNegate(S.D);
    return S;
}

}  // namespace

// ---- Edges ----

TXTEdge* TXTSubdivisionEdge::SideEdge() const {
    return BoundaryFin != nullptr ? dynamic_cast<TXTEdge*>(BoundaryFin->GetEdge()) : nullptr;
}

TXTBSpline& TXTSubdivisionEdge::SideSpline() const { return SideEdge()->GetSpline(); }

namespace {

// The side of Fin's edge and Fin's ribbon run over [0, SideLength].
void ReparameteriseSide(TXTFin* Fin) {
    auto* Side = Fin != nullptr ? dynamic_cast<TXTEdge*>(Fin->GetEdge()) : nullptr;
    if (Side == nullptr) throw EGeometryError("TXTSubDivisionPatch.BuildInitialManifold - Fin did not connect to a TXTEdge");
    if (Side->GetSpline().Count() < 2)
        throw EGeometryError("TXTSubDivisionPatch.BuildInitialManifold - Side of the face has no curve");
    Side->GetSpline().Reparameterise(0, SideLength);
    if (Fin->Ribbon().Count() >= 2) Fin->Ribbon().Reparameterise(0, SideLength);
}

}  // namespace

void TXTSubdivisionEdge::MakeBoundary(TXTFin* Fin) {
    ReparameteriseSide(Fin);
    BoundaryFin = Fin;
    SubFin(Fin1())->Parameter = 0;
    SubFin(Fin2())->Parameter = SideLength;
    for (TFin* F : {Fin1(), Fin2()})
        if (F->GetVertex() != nullptr) SubVertex(F->GetVertex())->BoundaryKind = 1;
}

void TXTSubdivisionEdge::GenerateDerivative() {
    const bool Face1 = Fin1()->GetFace() != nullptr;
    const bool Face2 = Fin2()->GetFace() != nullptr;
    if (Face1 == Face2)
        throw EGeometryError("TXTSubdivisionEdge.GenerateDerivative - Face found on both sides of boundary edge");
    if (!IsBoundary()) return;
    // The neighbouring sides' tangents at the corners, pointing along them away from the corner: at
    // the boundary fin's head the next side leaves it, at its tail the previous side arrives.
    const TXTEdge* Side = SideEdge();
    auto* Next = BoundaryFin->NextFin != nullptr ? dynamic_cast<TXTFin*>(BoundaryFin->NextFin->OtherFin()) : nullptr;
    auto* Prev = dynamic_cast<TXTFin*>(BoundaryFin->PrevFin);
    const TMVector AtHead = Next != nullptr ? Next->EdgeTangent() : ZeroVector;
    const TMVector AtTail = Prev != nullptr ? Prev->EdgeTangent() : ZeroVector;
    const bool HeadIsStart = BoundaryFin == Side->Fin1();
    StartTarget = HeadIsStart ? AtHead : AtTail;
    EndTarget = HeadIsStart ? AtTail : AtHead;

    TXTBSpline& Ribbon = BoundaryFin->Ribbon();
    SolveFailed = 1;
    if (Ribbon.Count() < 2) return;  // no ribbon: the cross derivative runs between the targets
    TXTBSpline& S = SideSpline();
    TMVector C0, C2, R0, R2;
    S.StartDerivative(C0);
    S.EndDerivative(C2);
    Ribbon.FirstPoint(R0);
    Ribbon.LastPoint(R2);
    const TMVector In0 = IntoNearPlane(C0, R0, StartTarget, TangentPlaneTolerance);
    const TMVector In1 = IntoNearPlane(C2, R2, EndTarget, TangentPlaneTolerance);
    StartTrace = VectorFromTo(In0, StartTarget);
    EndTrace = VectorFromTo(In1, EndTarget);
    const bool Failed0 = SolveInTangentShares(C0, R0, In0, StartTangentFactor, StartRibbonFactor);
    const bool Failed1 = SolveInTangentShares(C2, R2, In1, EndTangentFactor, EndRibbonFactor);
    SolveFailed = Failed0 || Failed1 ? 1 : 0;
}

void TXTStripCurve::At(double T, TMVector& Position, TMVector& Along) const {
    // Every point of the curve is asked for again by each fin and step that reaches it.
    const auto Known = FKnown.find(T);
    if (Known != FKnown.end()) {
        Position = Known->second.first;
        Along = Known->second.second;
        return;
    }
    Work(T, Position, Along);
    FKnown.emplace(T, std::make_pair(Position, Along));
}

void TXTStripCurve::Work(double T, TMVector& Position, TMVector& Along) const {
    const double S = T / SideLength;
    // The cubic across at share F, leaving each long side along its cross derivative (per unit of
    // S, twice that per unit of T); its derivative along the face runs straight between the long
    // sides' own, per unit of their parameter.
    const double H00 = (2 * S - 3) * S * S + 1, H10 = ((S - 2) * S + 1) * S, H01 = (3 - 2 * S) * S * S, H11 = (S - 1) * S * S;
    const auto Cubic = [&](double F, TMVector* AlongLine) {
        const double X = TailA + F * (HeadA - TailA);
        const double Y = TailC + (1 - F) * (HeadC - TailC);
        TMVector PA, DA, PC, DC;
        A->BoundaryDataAt(X, PA, DA);
        C->BoundaryDataAt(Y, PC, DC);
        if (AlongLine != nullptr) {
            const TMVector AlongA = VectorScale(A->SideDerivative(X), (HeadA - TailA) / SideLength);
            const TMVector AlongC = VectorScale(C->SideDerivative(Y), -(HeadC - TailC) / SideLength);
            *AlongLine = VectorAdd(VectorScale(AlongA, 1 - S), VectorScale(AlongC, S));
        }
        const TMVector P = VectorAdd(VectorScale(PA, H00), VectorScale(PC, H01));
        return VectorAdd(P, VectorAdd(VectorScale(DA, 2 * H10), VectorScale(DC, -2 * H11)));
    };
    // What the short sides differ from the cubics at the face's ends by, blended in straight along
    // the face: the curves across take the short sides' shape.
    TMVector E0, E1, D;
    End0->BoundaryDataAt(End0AtA + S * (End0AtC - End0AtA), E0, D);
    End1->BoundaryDataAt(End1AtA + S * (End1AtC - End1AtA), E1, D);
    const TMVector Miss0 = VectorFromTo(Cubic(0, nullptr), E0);
    const TMVector Miss1 = VectorFromTo(Cubic(1, nullptr), E1);
    Position = VectorAdd(Cubic(Share, &Along), VectorAdd(VectorScale(Miss0, 1 - Share), VectorScale(Miss1, Share)));
    Along = VectorAdd(Along, VectorScale(VectorFromTo(Miss0, Miss1), 1 / SideLength));
}

TMVector TXTSubdivisionEdge::SideDerivative(double X) const {
    if (Strip == nullptr) return SideSpline().Spline().FirstDerivatives(X)[1];
    constexpr double H = 1e-4;
    const double X0 = std::max(0.0, X - H), X1 = std::min(SideLength, X + H);
    TMVector P0, P1, D;
    Strip->At(X0, P0, D);
    Strip->At(X1, P1, D);
    return VectorScale(VectorFromTo(P0, P1), 1 / (X1 - X0));
}

void TXTSubdivisionEdge::BoundaryDataAt(double X, TMVector& Position, TMVector& Derivative) const {
    if (Strip != nullptr) {
        Strip->At(X, Position, Derivative);
        return;
    }
    TXTBSpline& S = SideSpline();
    const double U = X / SideLength;
    if (SolveFailed != 0) {
        S.PositionAt(X, Position);
        Derivative = VectorAdd(VectorScale(StartTarget, 1 - U), VectorScale(EndTarget, U));
        return;
    }
    const TCurveFirstDerivatives D = S.Spline().FirstDerivatives(X);
    Position = D[0];
    TMVector R;
    BoundaryFin->Ribbon().PositionAt(X, R);
    const double Alpha = (1 - U) * StartTangentFactor + U * EndTangentFactor;
    const double Beta = (1 - U) * StartRibbonFactor + U * EndRibbonFactor;
    Derivative = VectorAdd(VectorScale(D[1], Alpha), VectorScale(R, Beta));
    if (VectorLength(StartTrace) > 0 || VectorLength(EndTrace) > 0)
        Derivative = VectorAdd(Derivative, VectorAdd(VectorScale(StartTrace, 1 - U), VectorScale(EndTrace, U)));
}

void TXTSubdivisionEdge::Draw(IGraphics& Graphics) {
    if (BoundaryFin == nullptr) return;
    SideSpline().Draw(Graphics);
    DrawFins(Graphics);
    const double X0 = SubFin(Fin1())->Parameter;
    const double X1 = SubFin(Fin2())->Parameter;
    for (int I = 0; I <= HairCount; ++I) {
        TMVector C, D;
        BoundaryDataAt(X0 + (X1 - X0) * I / HairCount, C, D);
        Graphics.LineVectors(C, VectorAdd(C, VectorScale(D, 0.25)));
    }
    Graphics.Vector(Fin1()->Position(), StartTarget, 1, false);
    Graphics.Vector(Fin2()->Position(), EndTarget, 1, false);
}

void TXTSubdivisionEdge::Direction(int EndIndex, TMVector& Dir) const {
    if (!IsBoundary() || (EndIndex != 0 && EndIndex != 1)) {
        TEdge::Direction(EndIndex, Dir);
        return;
    }
    if (EndIndex == 0)
        Dir = SideDerivative(SubFin(Fin1())->Parameter);
    else
        Dir = VectorNegate(SideDerivative(SubFin(Fin2())->Parameter));
}

void TXTSubdivisionEdge::CopySideData(const TXTSubdivisionEdge& Source) {
    SolveFailed = Source.SolveFailed;
    StartTangentFactor = Source.StartTangentFactor;
    EndTangentFactor = Source.EndTangentFactor;
    StartRibbonFactor = Source.StartRibbonFactor;
    EndRibbonFactor = Source.EndRibbonFactor;
    EndTarget = Source.EndTarget;
    StartTarget = Source.StartTarget;
    StartTrace = Source.StartTrace;
    EndTrace = Source.EndTrace;
    BoundaryFin = Source.BoundaryFin;
    Strip = Source.Strip;
    CrossScale = Source.CrossScale;
}

void TXTSubdivisionEdge::SubDivide(const TMVector& Point, TEdgeSplit& Split) {
    const double X0 = SubFin(Fin1())->Parameter;
    const double X1 = SubFin(Fin2())->Parameter;
    TEdge::SubDivide(Point, Split);
    auto* Half = SubEdge(Split.NewEdge);
    if (!IsBoundary() || Half == nullptr) return;
    Half->CopySideData(*this);
    const double Middle = (X0 + X1) / 2;
    SubFin(Fin2())->Parameter = Middle;
    SubFin(Half->Fin1())->Parameter = Middle;
    SubFin(Half->Fin2())->Parameter = X1;
    SubVertex(Split.NewVertex)->BoundaryKind = 2;
}

// ---- Fins ----

TXTSubdivisionEdge* TXTSubDivisionFin::SubdivisionEdge() const { return SubEdge(GetEdge()); }

void TXTSubDivisionFin::BoundaryDataAt(TMVector& Position, TMVector& Derivative) const {
    SubdivisionEdge()->BoundaryDataAt(Parameter, Position, Derivative);
}

TMVector TXTSubDivisionFin::GetDerivative() const {
    const TXTSubdivisionEdge* E = SubdivisionEdge();
    if (E == nullptr) throw EGeometryError("TXTSubdivisionFin.GetDerivative - Fin is not on a TXTSubdivisionEdge");
    if (!E->IsBoundary()) throw EGeometryError("TXTSubdivisionFin.GetDerivative - Fin is not on a boundary");
    const TMVector D = E->SideDerivative(Parameter);
    return E->Fin2() == this ? VectorNegate(D) : D;
}

void TXTSubDivisionFin::FBoundary(const TVertex* V, TMVector& Position, TMVector& Derivative) const {
    const TXTSubdivisionEdge* E = SubdivisionEdge();
    if (E == nullptr || !E->IsBoundary()) throw EGeometryError("TXTSubdivisionFin.FBoundary - Fin is not on a boundary");
    const TXTSubDivisionFin* At = nullptr;
    if (V != nullptr && V == GetVertex())
        At = this;
    else if (V != nullptr && V == Tail(this))
        At = SubFin(OtherFin());
    if (At == nullptr) throw EGeometryError("TXTSubdivisionFin.FBoundary - Vertex does not belong to this edge");
    E->BoundaryDataAt(At->Parameter, Position, Derivative);
}

void TXTSubDivisionFin::CalculateBoundaryVertexSubdivisionPosition(double C) {
    if (GetFace() == nullptr || GetFace()->IsExterior()) return;
    auto* P = SubVertex(GetVertex());
    if (P->BoundaryKind == 0) {
        BoundaryPosition = P->Position;
        return;
    }
    TXTSubdivisionEdge* Edge = SubdivisionEdge();
    if (Edge == nullptr || !Edge->IsBoundary()) return;
    TVertex* A = Tail(this);
    const TSideData DA = DataAt(*Edge, A, this);
    const TSideData DP = DataAt(*Edge, P, this);

    if (P->BoundaryKind == 2) {
        // P inside a side: X across the face along the interior edge, B beyond P along the side.
        TFin* Next = NextFin;
        TFin* Neighbour = Next != nullptr ? Next->OtherFin() : nullptr;
        TFin* Across = Neighbour != nullptr && Neighbour->GetFace() != nullptr ? Neighbour->NextFin : nullptr;
        TXTSubdivisionEdge* BEdge = SameSideEdge(Across, *Edge);
        if (BEdge == nullptr || BEdge == Edge)
            throw EGeometryError(
                "TXTSubdivisionFin.CalculateBoundaryVertexSubdivisionPosition - Incorrect topology for Edge Boundary Vertex");
        const TMVector X = Next->GetVertex()->Position;
        const TSideData DB = DataAt(*BEdge, Across->GetVertex(), Across);
        TMVector R = VectorScale(P->Position, 2);
        R = VectorAdd(R, VectorScale(X, -0.5));
        R = VectorAdd(R, VectorScale(VectorAdd(DA.C, DB.C), -0.25));
        const double Cc = C * Edge->CrossScale;
        R = VectorAdd(R, VectorScale(VectorAdd(DA.D, DB.D), -Cc / 12));
        R = VectorAdd(R, VectorScale(DP.D, 2 * Cc / 3));
        BoundaryPosition = R;
        SubFin(Neighbour)->BoundaryPosition = R;
        return;
    }

    // A corner: the face runs A, P, B, X; A' and B' lie beyond A and B along their sides.
    auto Fail = [] {
        throw EGeometryError(
            "TXTSubdivisionFin.CalculateBoundaryVertexSubdivisionPosition - Incorrect topology for Corner Boundary Vertex");
    };
    TFin* Next = NextFin;
    TXTSubdivisionEdge* BEdge = Next != nullptr ? SubEdge(Next->GetEdge()) : nullptr;
    if (GetFace()->FinCount() != 4 || BEdge == nullptr || !BEdge->IsBoundary() || Next->NextFin == nullptr ||
        PrevFin == nullptr)
        Fail();
    TVertex* B = Next->GetVertex();
    const TMVector X = Next->NextFin->GetVertex()->Position;
    // Through the neighbouring faces across the interior edges at A and at B.
    TFin* AcrossA = PrevFin->OtherFin() != nullptr ? PrevFin->OtherFin()->PrevFin : nullptr;
    TFin* AcrossB = Next->NextFin->OtherFin() != nullptr ? Next->NextFin->OtherFin()->NextFin : nullptr;
    TXTSubdivisionEdge* A2Edge = SameSideEdge(AcrossA, *Edge);
    TXTSubdivisionEdge* B2Edge = SameSideEdge(AcrossB, *BEdge);
    if (A2Edge == nullptr || A2Edge == Edge || B2Edge == nullptr || B2Edge == BEdge) Fail();
    const TSideData DB = DataAt(*BEdge, B, Next);
    const TSideData D2P = DataAt(*BEdge, P, Next);
    const TSideData DA2 = DataAt(*A2Edge, Tail(AcrossA), AcrossA);
    const TSideData DB2 = DataAt(*B2Edge, AcrossB->GetVertex(), AcrossB);
    TMVector R = VectorScale(P->Position, 2.5);
    R = VectorAdd(R, VectorScale(X, 0.25));
    R = VectorAdd(R, VectorScale(VectorAdd(DA.C, DB.C), -1));
    R = VectorAdd(R, VectorScale(VectorAdd(DA2.C, DB2.C), 0.125));
    // Each side's cross derivatives reach across the face by the step along the other side.
    const double C1 = C * Edge->CrossScale;
    const double C2 = C * BEdge->CrossScale;
    if (C1 == C2) {
        R = VectorAdd(R, VectorScale(VectorAdd(DP.D, D2P.D), 29 * C1 / 48));
        R = VectorAdd(R, VectorScale(VectorAdd(DA.D, DB.D), -C1 / 12));
        R = VectorAdd(R, VectorScale(VectorAdd(DA2.D, DB2.D), -C1 / 48));
    } else {
        R = VectorAdd(R, VectorAdd(VectorScale(DP.D, 29 * C1 / 48), VectorScale(D2P.D, 29 * C2 / 48)));
        R = VectorAdd(R, VectorAdd(VectorScale(DA.D, -C1 / 12), VectorScale(DB.D, -C2 / 12)));
        R = VectorAdd(R, VectorAdd(VectorScale(DA2.D, -C1 / 48), VectorScale(DB2.D, -C2 / 48)));
    }
    BoundaryPosition = R;
}

void TXTSubDivisionFin::Assign(const TFin& Source) {
    TFin::Assign(Source);
    auto* Side = dynamic_cast<TXTFin*>(const_cast<TFin*>(&Source));
    if (Side != nullptr && Side->GetFace() != nullptr && SubdivisionEdge() != nullptr)
        SubdivisionEdge()->MakeBoundary(Side);
}

void UseSubdivisionFactories(TManifold& Manifold) {
    Manifold.VertexFactory = [](TManifold* M) { return std::make_unique<TXTSubdivisionVertex>(M); };
    Manifold.EdgeFactory = [](TManifold* M) { return std::make_unique<TXTSubdivisionEdge>(M); };
    Manifold.FinFactory = [](TManifold* M, TEdge* E) { return std::make_unique<TXTSubDivisionFin>(M, E); };
    Manifold.FaceFactory = [](TManifold* M) { return std::make_unique<TXTSubDivisionFace>(M); };
}

// ---- The patch ----

namespace {

// The first face point is the control point of the face's centre, not a point of the surface.
// Between two opposite sides, the cubic through their middles with their cross derivatives has its
// middle at the mean of the middles plus a quarter of the sum of the derivatives, and the control
// point of a cubic B-spline lies a sixth of the second derivative beyond its point: a third of that
// sum in all. Averaged with the other pair of sides, whose curvature this pair does not see, that is
// each middle pushed five sixths of the way. Pushed all the way, the centre of a face bulging along
// one direction lies outside it by about a twelfth of the second derivative, which every later step
// carries along.
constexpr double FirstFaceReach = 5.0 / 6.0;

// A four-sided face whose long sides are at least twice as long as its short ones and turn by
// MinStripTurn degrees or more starts as strips across it, at most 2^MaxStripBits of them. Started as
// one face, its single centre point stands for the whole face: where the long sides bend at one end
// (waterlines running into a blunt stem), the rows beside them cannot follow at the coarse levels,
// the face sags there, and its facets kink across the long sides by tens of degrees. Faces whose
// sides run nearly straight keep the single start. Eight strips on the longest bow faces kinked no
// less than four, and cost twice as much.
constexpr int MaxStripBits = 2;
constexpr double MinStripTurn = 10;
// A long face whose facets fold started as one face is started again as up to 2^MaxForcedStripBits
// strips.
constexpr int MaxForcedStripBits = 3;

// How far a side's direction turns along it, in degrees summed over 16 chords.
double SideTurn(const TXTSubdivisionEdge& E) {
    double Turn = 0;
    TMVector Last = E.SideDerivative(0);
    for (int I = 1; I <= 16; ++I) {
        const TMVector T = E.SideDerivative(SideLength * I / 16);
        const double L = VectorLength(Last) * VectorLength(T);
        if (L > 0) Turn += std::acos(std::clamp(VectorDot(Last, T) / L, -1.0, 1.0)) * 180 / std::numbers::pi;
        Last = T;
    }
    return Turn;
}

// The length of a side, along 16 chords.
double SideArcLength(const TXTSubdivisionEdge& E) {
    double Length = 0;
    TMVector Last, D;
    E.BoundaryDataAt(0, Last, D);
    for (int I = 1; I <= 16; ++I) {
        TMVector P;
        E.BoundaryDataAt(SideLength * I / 16, P, D);
        Length += VectorDistance(Last, P);
        Last = P;
    }
    return Length;
}

// What stands for the fin's vertex in the edge point of the fin's interior edge. A side vertex is
// a point of its curve, not a control point: the control point it stands for is its boundary
// position, worked out from the curve and the cross derivatives, as in the face points. Taking the
// curve point there instead pulls every row along a side towards the side's chords by a share of
// the side's bend that does not shrink with the step, and the facets of faces much narrower than
// their sides' bend kink across the side by tens of degrees. A vertex inside the face stands for
// itself.
TMVector ControlPosition(const TFin& Fin, int K) {
    const auto* V = static_cast<const TXTSubdivisionVertex*>(Fin.GetVertex());
    if (K == 0 || V->BoundaryKind == 0 || Fin.GetFace() == nullptr || Fin.GetFace()->IsExterior()) return V->Position;
    return static_cast<const TXTSubDivisionFin&>(Fin).BoundaryPosition;
}

}  // namespace

TXTSubDivisionPatch::~TXTSubDivisionPatch() = default;

void TXTSubDivisionPatch::Generate() {
    FForcedStripBits = 0;
    GenerateNet();
    // A long face of nearly straight sides started as one face can ripple across at the coarser
    // levels until its facets fold: it is started again as strips, twice as many each time.
    TMVector Where;
    if (FStrips != 1 || !FLongFace || !FindFold(Where)) return;
    for (int Bits = 1; Bits <= std::min(Levels, MaxForcedStripBits); ++Bits) {
        FForcedStripBits = Bits;
        GenerateNet();
        if (!FindFold(Where)) break;
    }
    FForcedStripBits = 0;
}

void TXTSubDivisionPatch::GenerateNet() {
    BuildInitialManifold();
    if (FStrips == 1 || Levels < 1) {
        for (int K = 0; K < Levels; ++K) SubdivideOnce(K);
        return;
    }
    // A face started as strips keeps only every FStrips-th column of its last net, and those are
    // columns of the net before it: the last step's points are worked out on that net, and the
    // facets taken from them, without splitting it into the finer net.
    for (int K = 0; K + 1 < Levels; ++K) SubdivideOnce(K);
    WorkOutStepPoints(Levels - 1);
    TakeFinalStripFacets();
    FNetStopsShort = true;
    FFoldKnown = -1;
}

void TXTSubDivisionPatch::ReparameteriseSides() {
    if (FManifold == nullptr || Face == nullptr) return;
    for (TFin* F : ClosedFinLoop(Face->FirstFin(), "TXTSubDivisionPatch.BuildInitialManifold"))
        ReparameteriseSide(dynamic_cast<TXTFin*>(F));
}

void TXTSubDivisionPatch::BuildInitialManifold() {
    const std::vector<TFin*> Loop =
        ClosedFinLoop(Face != nullptr ? Face->FirstFin() : nullptr, "TXTSubDivisionPatch.BuildInitialManifold");
    if (Loop.size() < 2) throw EGeometryError("TXTSubDivisionPatch.BuildInitialManifold - Face has fewer than two sides");
    for (TFin* F : Loop)
        if (dynamic_cast<TXTFin*>(F) == nullptr || dynamic_cast<TXTEdge*>(F->GetEdge()) == nullptr)
            throw EGeometryError("TXTSubDivisionPatch.BuildInitialManifold - Fin did not connect to a TXTEdge");

    auto M = std::make_unique<TManifold>();
    UseSubdivisionFactories(*M);
    // Corner I is the tail of loop fin I; the last fin ends at the first corner again.
    const std::size_t N = Loop.size();
    std::vector<TVertex*> Corners;
    Corners.push_back(M->AddVertex(Tail(Loop[0])->Position));
    for (std::size_t I = 0; I + 1 < N; ++I) Corners.push_back(M->AddVertex(Loop[I]->GetVertex()->Position));
    std::vector<TFin*> Inside;
    for (std::size_t I = 0; I < N; ++I) {
        TVertex* From = Corners[I];
        TVertex* To = Corners[(I + 1) % N];
        // Directed like the side's edge: the first fin at the curve's start.
        const bool Forward = Loop[I] == Loop[I]->GetEdge()->Fin2();
        TEdge* E = Forward ? M->AddEdge(From, To) : M->AddEdge(To, From);
        Inside.push_back(E->GetFin(To));
    }
    for (std::size_t I = 0; I < N; ++I) {
        TFin* F = Inside[I];
        TFin* G = Inside[(I + 1) % N];
        F->NextFin = G;
        G->PrevFin = F;
        // The outside loop runs the other way round.
        G->OtherFin()->NextFin = F->OtherFin();
        F->OtherFin()->PrevFin = G->OtherFin();
    }
    M->AddFace(Inside[N - 1]);
    for (std::size_t I = 0; I < N; ++I) SubEdge(Inside[I]->GetEdge())->MakeBoundary(static_cast<TXTFin*>(Loop[I]));
    for (int I = 0; I < M->Edges().Count(); ++I) SubEdge(M->Edges().Edge(I))->GenerateDerivative();
    FManifold = std::move(M);
    FStrips = 1;
    FStripCurves.clear();
    FFinalFacets.clear();
    FNetStopsShort = false;
    FFoldKnown = -1;
    FLongFace = false;
    const int MaxBits = std::min(Levels, FForcedStripBits > 0 ? FForcedStripBits : MaxStripBits);
    if (N != 4 || MaxBits < 1) return;
    // A four-sided face much longer than wide starts as strips across it.
    double Length[4];
    for (std::size_t I = 0; I < 4; ++I) Length[I] = SideArcLength(*SubEdge(Inside[I]->GetEdge()));
    const double Across0 = (Length[0] + Length[2]) / 2, Across1 = (Length[1] + Length[3]) / 2;
    const std::size_t Long = Across0 >= Across1 ? 0 : 1;
    const double Ratio = Long == 0 ? Across0 / Across1 : Across1 / Across0;
    if (!(Ratio >= 2)) return;
    FLongFace = true;
    const double Turn = std::max(SideTurn(*SubEdge(Inside[Long]->GetEdge())), SideTurn(*SubEdge(Inside[Long + 2]->GetEdge())));
    if (FForcedStripBits == 0 && !(Turn >= MinStripTurn)) return;
    FStrips = static_cast<int>(std::bit_floor(static_cast<unsigned>(std::min(Ratio, std::ldexp(1.0, MaxBits)))));
    StartAsStrips(Inside, Long);
}

void TXTSubDivisionPatch::StartAsStrips(const std::vector<TFin*>& Inside, std::size_t Long) {
    TManifold& M = *FManifold;
    const int Count = FStrips;
    auto* SideA = SubEdge(Inside[Long]->GetEdge());
    auto* SideC = SubEdge(Inside[Long + 2]->GetEdge());
    // Each long side's parameters at the tail and head of its loop fin, before it is split.
    const double TailA = SubFin(Inside[Long]->OtherFin())->Parameter, HeadA = SubFin(Inside[Long])->Parameter;
    const double TailC = SubFin(Inside[Long + 2]->OtherFin())->Parameter, HeadC = SubFin(Inside[Long + 2])->Parameter;
    // Along the long sides: 0 at the corners before side A and after side C, 1 at the others.
    SubVertex(Inside[(Long + 3) % 4]->GetVertex())->Along = 0;
    SubVertex(Inside[Long]->GetVertex())->Along = 1;
    SubVertex(Inside[Long + 1]->GetVertex())->Along = 1;
    SubVertex(Inside[Long + 2]->GetVertex())->Along = 0;
    for (int Half = 1; Half < Count; Half *= 2) {
        std::vector<TXTSubdivisionEdge*> Pieces;
        for (int I = 0; I < M.Edges().Count(); ++I) {
            TXTSubdivisionEdge* E = SubEdge(M.Edges().Edge(I));
            if (E->BoundaryFin == SideA->BoundaryFin || E->BoundaryFin == SideC->BoundaryFin) Pieces.push_back(E);
        }
        for (TXTSubdivisionEdge* E : Pieces) {
            TMVector Position, D;
            E->BoundaryDataAt((SubFin(E->Fin1())->Parameter + SubFin(E->Fin2())->Parameter) / 2, Position, D);
            const double Along = (SubVertex(E->Fin1()->GetVertex())->Along + SubVertex(E->Fin2()->GetVertex())->Along) / 2;
            TEdgeSplit Split;
            E->SubDivide(Position, Split);
            SubVertex(Split.NewVertex)->Along = Along;
        }
    }
    for (std::size_t Short : {Long + 1, (Long + 3) % 4}) SubEdge(Inside[Short]->GetEdge())->CrossScale = 1.0 / Count;

    // The points of the long sides in loop order: from the corner before side A along it, then from
    // the corner before side C along that.
    std::vector<TVertex*> OnA, OnC;
    TFin* F = Inside[(Long + 3) % 4]->NextFin;
    for (int I = 1; I < Count; ++I, F = F->NextFin) OnA.push_back(F->GetVertex());
    F = Inside[Long + 1]->NextFin;
    for (int I = 1; I < Count; ++I, F = F->NextFin) OnC.push_back(F->GetVertex());

    const auto FaceWith = [](TVertex* V, TVertex* W) -> TFace* {
        for (int I = 0; I < V->EdgeCount(); ++I) {
            TFace* Face = V->Edge(I)->GetFin(V)->GetFace();
            if (Face == nullptr) continue;
            for (TFin* G : Face->Fins())
                if (G->GetVertex() == W) return Face;
        }
        return nullptr;
    };
    TXTStripCurve Curve;
    Curve.A = SideA;
    Curve.C = SideC;
    Curve.TailA = TailA;
    Curve.HeadA = HeadA;
    Curve.TailC = TailC;
    Curve.HeadC = HeadC;
    // The short side before A runs from C's head to A's tail, the one after A from A's head to C's tail.
    TFin* Before = Inside[(Long + 3) % 4];
    TFin* After = Inside[Long + 1];
    Curve.End0 = SubEdge(Before->GetEdge());
    Curve.End0AtA = SubFin(Before)->Parameter;
    Curve.End0AtC = SubFin(Before->OtherFin())->Parameter;
    Curve.End1 = SubEdge(After->GetEdge());
    Curve.End1AtA = SubFin(After->OtherFin())->Parameter;
    Curve.End1AtC = SubFin(After)->Parameter;
    for (int J = 1; J < Count; ++J) {
        TVertex* From = OnA[std::size_t(J - 1)];
        TVertex* To = OnC[std::size_t(Count - 1 - J)];
        TFace* Face = FaceWith(From, To);
        if (Face == nullptr) throw EGeometryError("TXTSubDivisionPatch.BuildInitialManifold - Strip ends are not on one face");
        TFaceSplit Split;
        Face->SubDivide(From, To, Split);
        Curve.Share = double(J) / Count;
        FStripCurves.push_back(std::make_unique<TXTStripCurve>(Curve));
        auto* E = SubEdge(Split.NewEdge);
        E->Strip = FStripCurves.back().get();
        E->CrossScale = 1.0 / Count;
        for (TFin* G : {E->Fin1(), E->Fin2()}) SubFin(G)->Parameter = G->GetVertex() == From ? 0 : SideLength;
        // The strips' corners.
        SubVertex(From)->BoundaryKind = 1;
        SubVertex(To)->BoundaryKind = 1;
    }
}

void TXTSubDivisionPatch::SubdivideOnce(int K) {
    if (FManifold == nullptr) return;
    FFoldKnown = -1;
    FFinalFacets.clear();
    FNetStopsShort = false;
    WorkOutStepPoints(K);
    SplitAtStepPoints();
}

void TXTSubDivisionPatch::WorkOutStepPoints(int K) {
    TManifold& M = *FManifold;
    // The parameter length of a boundary edge at this step.
    const double C = std::ldexp(SideLength, -K);

    // 1. Boundary positions (from the first step on), 2. no split vertices yet.
    for (int I = 0; I < M.Vertices().Count(); ++I) {
        TXTSubdivisionVertex* V = SubVertex(M.Vertices().Vertex(I));
        if (K == 0) {
            V->NewPosition = V->Position;
            continue;
        }
        for (int J = 0; J < V->EdgeCount(); ++J)
            SubFin(V->Edge(J)->GetFin(V))->CalculateBoundaryVertexSubdivisionPosition(C);
    }
    for (int I = 0; I < M.Edges().Count(); ++I) SubEdge(M.Edges().Edge(I))->SplitVertex = nullptr;

    // 3. Face points.
    for (int I = 0; I < M.Faces().Count(); ++I) {
        auto* F = static_cast<TXTSubDivisionFace*>(M.Faces().Face(I));
        TMVector Sum;
        for (TFin* Fin : F->Fins()) {
            auto* SF = SubFin(Fin);
            if (K == 0) {
                // The side's middle pushed five sixths of the way along its cross derivative, over
                // half the face's width across it.
                const TXTSubdivisionEdge* E = SF->SubdivisionEdge();
                TMVector Pos, D;
                E->BoundaryDataAt((SubFin(E->Fin1())->Parameter + SubFin(E->Fin2())->Parameter) / 2, Pos, D);
                const double Reach = CrossDerivativeIntoFace(*E, SF) ? FirstFaceReach : -FirstFaceReach;
                Sum = VectorAdd(Sum, VectorAdd(Pos, VectorScale(D, Reach * E->CrossScale)));
            } else {
                Sum = VectorAdd(Sum, SF->BoundaryPosition);
            }
        }
        if (F->FinCount() > 0) F->FacePoint = VectorScale(Sum, 1.0 / F->FinCount());
    }

    // 4. Edge points: on the side curve for a boundary edge.
    auto FacePointOf = [](const TFin* Fin) {
        return Fin->GetFace() != nullptr ? static_cast<TXTSubDivisionFace*>(Fin->GetFace())->FacePoint : ZeroVector;
    };
    for (int I = 0; I < M.Edges().Count(); ++I) {
        TXTSubdivisionEdge* E = SubEdge(M.Edges().Edge(I));
        if (E->IsBoundary()) {
            TMVector D;
            E->BoundaryDataAt((SubFin(E->Fin1())->Parameter + SubFin(E->Fin2())->Parameter) / 2, E->EdgePoint, D);
        } else {
            TMVector Sum = VectorAdd(ControlPosition(*E->Fin1(), K), ControlPosition(*E->Fin2(), K));
            Sum = VectorAdd(Sum, VectorAdd(FacePointOf(E->Fin1()), FacePointOf(E->Fin2())));
            E->EdgePoint = VectorScale(Sum, 0.25);
        }
    }

    // 5. Interior vertices by the valence-four weights, whatever their valence.
    for (int I = 0; I < M.Vertices().Count(); ++I) {
        TXTSubdivisionVertex* V = SubVertex(M.Vertices().Vertex(I));
        if (V->BoundaryKind != 0 || V->EdgeCount() == 0) continue;
        TMVector R, Q;
        int Faces = 0;
        for (int J = 0; J < V->EdgeCount(); ++J) {
            TEdge* E = V->Edge(J);
            R = VectorAdd(R, SubEdge(E)->EdgePoint);
            const TFin* Arriving = E->GetFin(V);
            if (Arriving->GetFace() != nullptr) {
                Q = VectorAdd(Q, FacePointOf(Arriving));
                ++Faces;
            }
        }
        R = VectorScale(R, 1.0 / V->EdgeCount());
        if (Faces > 0) Q = VectorScale(Q, 1.0 / Faces);
        V->NewPosition = VectorAdd(R, VectorScale(VectorFromTo(Q, V->Position), 0.25));
    }
}

void TXTSubDivisionPatch::SplitAtStepPoints() {
    TManifold& M = *FManifold;
    // 6. Edges split at their edge points, last first.
    for (int I = M.Edges().Count() - 1; I >= 0; --I) {
        TXTSubdivisionEdge* E = SubEdge(M.Edges().Edge(I));
        const double Along = (SubVertex(E->Fin1()->GetVertex())->Along + SubVertex(E->Fin2()->GetVertex())->Along) / 2;
        TEdgeSplit Split;
        E->SubDivide(E->EdgePoint, Split);
        E->SplitVertex = Split.NewVertex;
        SubVertex(Split.NewVertex)->Along = Along;
        SubEdge(Split.NewEdge)->SplitVertex = nullptr;
        SubVertex(Split.NewVertex)->NewPosition = E->EdgePoint;
    }

    // 7. Faces split round a centre vertex, last first; the faces made here are not visited.
    for (int I = M.Faces().Count() - 1; I >= 0; --I) {
        auto* F = static_cast<TXTSubDivisionFace*>(M.Faces().Face(I));
        if (F->IsExterior()) continue;
        std::vector<TVertex*> Splits;
        auto It = F->FinIterator();
        while (It->MoveNext())
            if (TVertex* S = SubEdge(It->Current()->GetEdge())->SplitVertex) Splits.push_back(S);
        if (Splits.empty()) continue;
        auto* Centre = SubVertex(M.AddVertex(F->FacePoint));
        Centre->NewPosition = F->FacePoint;
        double Along = 0;
        for (TFin* Fin : F->Fins()) Along += SubVertex(Fin->GetVertex())->Along;
        Centre->Along = Along / F->FinCount();
        F->AddStrut(Centre, Splits[0]);
        TFaceSplit Split;
        for (std::size_t J = 1; J < Splits.size(); ++J) F->SubDivide(Centre, Splits[J], Split);
    }

    // 8.
    for (int I = 0; I < M.Vertices().Count(); ++I) {
        TXTSubdivisionVertex* V = SubVertex(M.Vertices().Vertex(I));
        V->Position = V->NewPosition;
    }
}

std::unique_ptr<TPolygonList> TXTSubDivisionPatch::CreateOwnPolygons() const {
    auto List = std::make_unique<TPolygonList>();
    if (FManifold == nullptr) return List;
    if (FStrips > 1) {
        if (!FNetStopsShort) {
            AddStripPolygons(*List);
            return List;
        }
        for (const auto& Corners : FFinalFacets) {
            auto P = std::make_unique<TPolygon>(1);
            for (std::size_t K = 0; K < 4; ++K) P->SetCorner(int(K), TRPoint(Corners[K]));
            List->Add(std::move(P));
        }
        return List;
    }
    for (int I = 0; I < FManifold->Faces().Count(); ++I) {
        const TFace* F = FManifold->Faces().Face(I);
        const int N = F->FinCount();
        if (N != 3 && N != 4) continue;
        auto P = std::make_unique<TPolygon>(N == 4 ? 1 : 0);
        int Corner = 0;
        auto It = F->FinIterator();
        while (It->MoveNext() && Corner < N) P->SetCorner(Corner++, TRPoint(It->Current()->Position()));
        List->Add(std::move(P));
    }
    return List;
}

namespace {

using TSidePoint = std::pair<double, TMVector>;
using TPointKey = std::array<double, 3>;

TPointKey KeyOf(const TMVector& P) { return {P.X, P.Y, P.Z}; }

struct TPointKeyHash {
    std::size_t operator()(const TPointKey& K) const noexcept {
        std::size_t H = 0;
        for (const double D : K) H = H * 1000003u ^ std::hash<double>{}(D);
        return H;
    }
};

void AddTriangle(TPolygonList& List, const TMVector& A, const TMVector& B, const TMVector& C) {
    auto P = std::make_unique<TPolygon>(0);
    P->SetCorner(0, TRPoint(A));
    P->SetCorner(1, TRPoint(B));
    P->SetCorner(2, TRPoint(C));
    List.Add(std::move(P));
}

// A triangle whose sides (from corner K to corner K + 1) carry points between their ends: each such
// side is fanned from the corner across from it, and the fan's end triangles keep the other sides.
void AddFannedTriangle(TPolygonList& List, const std::array<TMVector, 3>& C, const std::array<std::vector<TMVector>, 3>& On) {
    std::size_t K = 0;
    while (K < 3 && On[K].empty()) ++K;
    if (K == 3) {
        AddTriangle(List, C[0], C[1], C[2]);
        return;
    }
    const TMVector& A = C[K];
    const TMVector& B = C[(K + 1) % 3];
    const TMVector& Apex = C[(K + 2) % 3];
    const std::vector<TMVector>& E = On[K];
    // The first triangle keeps the side from the apex back to A, the last the side from B on.
    AddFannedTriangle(List, {A, E.front(), Apex}, {std::vector<TMVector>{}, {}, On[(K + 2) % 3]});
    for (std::size_t I = 0; I + 1 < E.size(); ++I) AddTriangle(List, E[I], E[I + 1], Apex);
    AddFannedTriangle(List, {E.back(), B, Apex}, {std::vector<TMVector>{}, On[(K + 1) % 3], {}});
}

// A facet whose sides carry points between their corners, as triangles in the facet's turn. A
// quadrilateral with points on one side only is fanned from both corners across, half the points
// to each, so that no triangle reaches from one end of the side to the far corner of the other.
void AddFacetWithSidePoints(TPolygonList& List, const std::vector<TMVector>& C, const std::vector<std::vector<TMVector>>& On) {
    if (C.size() == 3) {
        AddFannedTriangle(List, {C[0], C[1], C[2]}, {On[0], On[1], On[2]});
        return;
    }
    int Sides = 0;
    std::size_t K = 0;
    for (std::size_t I = 0; I < 4; ++I)
        if (!On[I].empty()) ++Sides, K = I;
    if (Sides > 1) {
        AddFannedTriangle(List, {C[0], C[1], C[2]}, {On[0], On[1], {}});
        AddFannedTriangle(List, {C[0], C[2], C[3]}, {std::vector<TMVector>{}, On[2], On[3]});
        return;
    }
    const TMVector& A = C[K];
    const TMVector& B = C[(K + 1) % 4];
    const TMVector& Far = C[(K + 2) % 4];  // across from B
    const TMVector& Near = C[(K + 3) % 4];  // across from A
    const std::vector<TMVector>& E = On[K];
    const std::size_t Middle = (E.size() - 1) / 2;
    AddTriangle(List, A, E.front(), Near);
    for (std::size_t I = 0; I < Middle; ++I) AddTriangle(List, E[I], E[I + 1], Near);
    AddTriangle(List, E[Middle], Far, Near);
    for (std::size_t I = Middle; I + 1 < E.size(); ++I) AddTriangle(List, E[I], E[I + 1], Far);
    AddTriangle(List, E.back(), B, Far);
}

}  // namespace

std::unique_ptr<TPolygonList> TXTSubDivisionPatch::CreatePolygons() const {
    std::unique_ptr<TPolygonList> Own = CreateOwnPolygons();
    if (FSidePoints.empty()) return Own;
    // The sides with points of their own, and their corners.
    std::unordered_map<TPointKey, std::vector<std::pair<std::size_t, double>>, TPointKeyHash> OnSides;
    for (const auto& [Side, Points] : FSidePoints)
        for (const auto& [Parameter, Corner] : SideCorners(Side)) OnSides[KeyOf(Corner)].emplace_back(Side, Parameter);
    auto List = std::make_unique<TPolygonList>();
    std::vector<TMVector> C;
    std::vector<std::vector<TMVector>> On;
    for (int I = 0; I < Own->Count(); ++I) {
        const auto Facet = Own->Polygon(I);
        const int N = Facet->CornerCount();
        C.clear();
        On.assign(std::size_t(N), {});
        for (int K = 0; K < N; ++K) C.push_back(Facet->Corner(K)->Vector());
        bool Any = false;
        for (std::size_t K = 0; K < std::size_t(N); ++K) {
            const auto A = OnSides.find(KeyOf(C[K]));
            const auto B = OnSides.find(KeyOf(C[(K + 1) % std::size_t(N)]));
            if (A == OnSides.end() || B == OnSides.end()) continue;
            for (const auto& [SideA, From] : A->second)
                for (const auto& [SideB, To] : B->second) {
                    if (SideA != SideB) continue;
                    const std::vector<TSidePoint>& Points = FSidePoints.at(SideA);
                    const double Lo = std::min(From, To), Hi = std::max(From, To);
                    for (const auto& [Parameter, Point] : Points)
                        if (Parameter > Lo && Parameter < Hi) On[K].push_back(Point);
                    if (From > To) std::reverse(On[K].begin(), On[K].end());
                }
            Any = Any || !On[K].empty();
        }
        if (!Any) {
            List->Add(CopyPolygon(Facet));
            continue;
        }
        AddFacetWithSidePoints(*List, C, On);
    }
    return List;
}

std::vector<std::pair<double, TMVector>> TXTSubDivisionPatch::SideCorners(std::size_t Side) const {
    std::vector<TSidePoint> Corners;
    if (FManifold == nullptr || Face == nullptr) return Corners;
    const std::vector<TFin*> Loop = ClosedFinLoop(Face->FirstFin(), "TXTSubDivisionPatch.SideCorners");
    if (Side >= Loop.size()) return Corners;
    const TFin* Fin = Loop[Side];
    for (int I = 0; I < FManifold->Edges().Count(); ++I) {
        const auto* E = static_cast<const TXTSubdivisionEdge*>(FManifold->Edges().Edge(I));
        if (E->BoundaryFin != Fin) continue;
        const auto* F1 = static_cast<const TXTSubDivisionFin*>(E->Fin1());
        const auto* F2 = static_cast<const TXTSubDivisionFin*>(E->Fin2());
        Corners.emplace_back(F1->Parameter, F1->GetVertex()->Position);
        Corners.emplace_back(F2->Parameter, F2->GetVertex()->Position);
        if (FNetStopsShort) Corners.emplace_back((F1->Parameter + F2->Parameter) / 2, E->EdgePoint);
    }
    std::sort(Corners.begin(), Corners.end(), [](const TSidePoint& A, const TSidePoint& B) { return A.first < B.first; });
    Corners.erase(std::unique(Corners.begin(), Corners.end(), [](const TSidePoint& A, const TSidePoint& B) { return A.first == B.first; }),
                  Corners.end());
    if (FStrips > 1) {
        // Only every so many columns of a face started as strips reach its facets.
        std::unordered_map<TPointKey, bool, TPointKeyHash> Used;
        const std::unique_ptr<TPolygonList> Own = CreateOwnPolygons();
        for (int I = 0; I < Own->Count(); ++I) {
            const auto Facet = Own->Polygon(I);
            for (int K = 0; K < Facet->CornerCount(); ++K) Used[KeyOf(Facet->Corner(K)->Vector())] = true;
        }
        std::erase_if(Corners, [&Used](const TSidePoint& P) { return !Used.contains(KeyOf(P.second)); });
    }
    return Corners;
}

namespace {

// The normal of a facet with corners C (3 or 4): a quadrilateral's across its diagonals.
TMVector FacetNormal(const std::array<TMVector, 4>& C, int Count) {
    return Count == 4 ? VectorCross(VectorFromTo(C[0], C[2]), VectorFromTo(C[1], C[3]))
                      : VectorCross(VectorFromTo(C[0], C[1]), VectorFromTo(C[0], C[2]));
}

TMVector FaceNormal(const TFace& F) {
    std::array<TMVector, 4> C;
    const std::vector<TFin*>& Fins = F.Fins();
    const int Count = std::min<int>(4, F.FinCount());
    for (int K = 0; K < Count; ++K) C[std::size_t(K)] = Fins[std::size_t(K)]->Position();
    return FacetNormal(C, Count);
}

}  // namespace

bool TXTSubDivisionPatch::FindFold(TMVector& Where) const {
    if (FManifold == nullptr) return false;
    if (FFoldKnown < 0) FFoldKnown = LookForFold(FFoldWhere) ? 1 : 0;
    if (FFoldKnown == 1) Where = FFoldWhere;
    return FFoldKnown == 1;
}

bool TXTSubDivisionPatch::LookForFold(TMVector& Where) const {
    if (FStrips == 1) {
        // The facets are the faces of the net: neighbours across its edges.
        const auto Facet = [](const TFin* F) {
            const TFace* Face = F->GetFace();
            return Face != nullptr && Face->FinCount() >= 3 && Face->FinCount() <= 4 ? Face : nullptr;
        };
        for (int I = 0; I < FManifold->Edges().Count(); ++I) {
            const TEdge* E = FManifold->Edges().Edge(I);
            const TFace* A = Facet(E->Fin1());
            const TFace* B = Facet(E->Fin2());
            if (A != nullptr && B != nullptr && VectorDot(FaceNormal(*A), FaceNormal(*B)) < 0) {
                Where = VectorLerp(E->Fin1()->Position(), E->Fin2()->Position(), 0.5);
                return true;
            }
        }
        return false;
    }
    // A face started as strips keeps only some columns of its net: neighbours by shared corners.
    const std::unique_ptr<TPolygonList> Own = CreateOwnPolygons();
    std::unordered_map<TPointKey, std::vector<std::pair<TPointKey, TMVector>>, TPointKeyHash> From;
    std::array<TMVector, 4> C;
    for (int I = 0; I < Own->Count(); ++I) {
        const auto Facet = Own->Polygon(I);
        const int Count = Facet->CornerCount();
        for (int K = 0; K < Count; ++K) C[std::size_t(K)] = Facet->Corner(K)->Vector();
        const TMVector Normal = FacetNormal(C, Count);
        for (int K = 0; K < Count; ++K) {
            const TMVector& A = C[std::size_t(K)];
            const TMVector& B = C[std::size_t((K + 1) % Count)];
            // A neighbour runs the shared side the other way.
            for (const auto& [To, Other] : From[KeyOf(B)])
                if (To == KeyOf(A) && VectorDot(Other, Normal) < 0) {
                    Where = VectorLerp(A, B, 0.5);
                    return true;
                }
            From[KeyOf(A)].emplace_back(KeyOf(B), Normal);
        }
    }
    return false;
}

void TXTSubDivisionPatch::SetSidePoints(std::size_t Side, std::vector<std::pair<double, TMVector>> Points) {
    if (Points.empty()) {
        FSidePoints.erase(Side);
        return;
    }
    std::sort(Points.begin(), Points.end(), [](const TSidePoint& A, const TSidePoint& B) { return A.first < B.first; });
    FSidePoints[Side] = std::move(Points);
}

namespace {

// A side of a leaf face on a curve of the network, with its facet corners.
struct TCurveSide {
    TXTPatchFace* Leaf = nullptr;
    std::size_t Side = 0;
    TXTBSpline* Spline = nullptr;
    std::vector<TSidePoint> Corners;
    TMBox Box;
    double Size = 0;
};

}  // namespace

void MatchSubdivisionSides(TManifold& Network) {
    // The leaves of every face, and whether any face is split.
    TFaces Leaves(nullptr);
    bool Split = false;
    for (int I = 0; I < Network.Faces().Count(); ++I) {
        TFace* F = Network.Faces().Face(I);
        auto* P = dynamic_cast<IXTPatchFace*>(F);
        if (P == nullptr) continue;
        if (auto* C = dynamic_cast<TXTPatchComplex*>(F); C != nullptr && C->LocalManifold() != nullptr) Split = true;
        P->CollectFaces(Leaves);
    }
    std::vector<TXTPatchFace*> Patched;
    for (int I = 0; I < Leaves.Count(); ++I) {
        auto* L = dynamic_cast<TXTPatchFace*>(Leaves.Face(I));
        if (L != nullptr && L->SubdivisionPatch() != nullptr) Patched.push_back(L);
    }
    // Faces that took points last time make their polygons again without them.
    std::vector<TXTPatchFace*> Changed;
    for (TXTPatchFace* L : Patched)
        if (L->SubdivisionPatch()->HasSidePoints()) {
            L->SubdivisionPatch()->ClearSidePoints();
            Changed.push_back(L);
        }
    if (Split) {
        std::map<const TXTCurve*, std::vector<TCurveSide>> OnCurve;
        for (TXTPatchFace* L : Patched) {
            const std::vector<TFin*> Loop = ClosedFinLoop(L->FirstFin(), "MatchSubdivisionSides");
            for (std::size_t K = 0; K < Loop.size(); ++K) {
                auto* E = dynamic_cast<TXTEdge*>(Loop[K]->GetEdge());
                if (E == nullptr || E->Curve == nullptr) continue;
                TCurveSide S;
                S.Leaf = L;
                S.Side = K;
                S.Spline = &E->GetSpline();
                S.Corners = L->SubdivisionPatch()->SideCorners(K);
                if (S.Corners.size() < 2) continue;
                InitEmptyBox(S.Box);
                for (const TSidePoint& P : S.Corners) ExtendBoxByVector(P.second, S.Box);
                S.Size = VectorDistance(S.Box.Min, S.Box.Max);
                OnCurve[E->Curve].push_back(std::move(S));
            }
        }
        for (auto& [Curve, Sides] : OnCurve)
            for (TCurveSide& Mine : Sides) {
                // Corners within Same of one of its own are that corner. The other side's corners
                // lie on this side's curve to rounding; one farther off lies beyond the side's end,
                // where its nearest point is the end.
                const double Same = 1e-9 * Mine.Size, Reach = Same;
                std::vector<TSidePoint> Taken;
                for (const TCurveSide& Other : Sides) {
                    if (Other.Leaf == Mine.Leaf) continue;
                    const bool Apart = Other.Box.Min.X > Mine.Box.Max.X + Reach || Other.Box.Max.X < Mine.Box.Min.X - Reach ||
                                       Other.Box.Min.Y > Mine.Box.Max.Y + Reach || Other.Box.Max.Y < Mine.Box.Min.Y - Reach ||
                                       Other.Box.Min.Z > Mine.Box.Max.Z + Reach || Other.Box.Max.Z < Mine.Box.Min.Z - Reach;
                    if (Apart) continue;
                    for (const auto& [Unused, P] : Other.Corners) {
                        double T = 0;
                        const double Dist = VectorDistance(Mine.Spline->Spline().ClosestPoint(P, T), P);
                        if (Dist > Reach) continue;
                        if (!(T > Mine.Corners.front().first && T < Mine.Corners.back().first)) continue;
                        const auto Next = std::lower_bound(Mine.Corners.begin(), Mine.Corners.end(), T,
                                                           [](const TSidePoint& C, double X) { return C.first < X; });
                        if (VectorDistance(Next->second, P) <= Same || VectorDistance(std::prev(Next)->second, P) <= Same) continue;
                        Taken.emplace_back(T, P);
                    }
                }
                if (Taken.empty()) continue;
                Mine.Leaf->SubdivisionPatch()->SetSidePoints(Mine.Side, std::move(Taken));
                Changed.push_back(Mine.Leaf);
            }
    }
    std::sort(Changed.begin(), Changed.end());
    Changed.erase(std::unique(Changed.begin(), Changed.end()), Changed.end());
    for (TXTPatchFace* L : Changed) L->RemakeSubdivisionPolygons();
}

void TXTSubDivisionPatch::ForEachStripCell(int Faces, const std::function<void(TFin*, TFin*, TFin*)>& Cell) const {
    // A column of the net is kept where Along is a whole number of 2^-Levels.
    const auto AlongOf = [](const TFin* F) { return static_cast<const TXTSubdivisionVertex*>(F->GetVertex())->Along; };
    const auto Kept = [this, &AlongOf](const TFin* F) {
        const double X = std::ldexp(AlongOf(F), Levels);
        return X == std::floor(X);
    };
    for (int I = 0; I < FManifold->Faces().Count(); ++I) {
        const TFace* F = FManifold->Faces().Face(I);
        if (F->FinCount() != 4) continue;
        const std::vector<TFin*>& Fins = F->Fins();
        std::array<TFin*, 4> Loop{};
        TFin* G = Fins[0];
        for (std::size_t K = 0; K < 4 && G != nullptr; ++K, G = G->NextFin) Loop[K] = G;
        if (std::find(Loop.begin(), Loop.end(), nullptr) != Loop.end()) continue;
        // The cell starts at a face whose side from fin K to fin K + 1 lies on a kept column, the
        // face reaching on from it to greater Along; it runs on Faces faces along its row.
        for (std::size_t K = 0; K < 4; ++K) {
            TFin* A = Loop[K];
            TFin* B = Loop[(K + 1) % 4];
            TFin* Right = Loop[(K + 3) % 4];
            if (AlongOf(A) != AlongOf(B) || !Kept(A) || AlongOf(Loop[(K + 2) % 4]) <= AlongOf(A)) continue;
            for (int Step = 1; Step < Faces && Right != nullptr; ++Step) {
                TFin* Other = Right->OtherFin();
                Right = Other != nullptr && Other->GetFace() != nullptr && Other->GetFace()->FinCount() == 4
                            ? Other->NextFin->NextFin
                            : nullptr;
            }
            if (Right != nullptr) Cell(A, B, Right);
            break;
        }
    }
}

void TXTSubDivisionPatch::AddStripPolygons(TPolygonList& List) const {
    ForEachStripCell(FStrips, [&List](TFin* A, TFin* B, TFin* Right) {
        auto P = std::make_unique<TPolygon>(1);
        P->SetCorner(0, TRPoint(A->GetVertex()->Position));
        P->SetCorner(1, TRPoint(B->GetVertex()->Position));
        P->SetCorner(2, TRPoint(Right->OtherFin()->GetVertex()->Position));
        P->SetCorner(3, TRPoint(Right->GetVertex()->Position));
        List.Add(std::move(P));
    });
}

void TXTSubDivisionPatch::TakeFinalStripFacets() {
    FFinalFacets.clear();
    // Each cell of FStrips / 2 faces between kept columns of this net gives the two facets of the
    // next: its corners where the step moves them, and the points of its sides on the kept columns.
    const auto At = [](const TFin* F) { return static_cast<const TXTSubdivisionVertex*>(F->GetVertex())->NewPosition; };
    const auto Middle = [](const TFin* F) { return static_cast<const TXTSubdivisionEdge*>(F->GetEdge())->EdgePoint; };
    ForEachStripCell(FStrips / 2, [&](TFin* A, TFin* B, TFin* Right) {
        const TFin* X = Right->OtherFin();
        FFinalFacets.push_back({At(A), Middle(B), Middle(Right), At(Right)});
        FFinalFacets.push_back({Middle(B), At(B), At(X), Middle(Right)});
    });
}

void TXTSubDivisionPatch::AddEdgeLines(TPolylineList& List) const {
    if (FManifold == nullptr) return;
    for (int I = 0; I < FManifold->Edges().Count(); ++I) {
        const TEdge* E = FManifold->Edges().Edge(I);
        auto Line = std::make_unique<TPolyline>();
        Line->AddVector(E->Fin1()->Position());
        Line->AddVector(E->Fin2()->Position());
        List.Add(std::move(Line));
    }
}

void TXTSubDivisionPatch::Draw(IGraphics& Graphics) const {
    if (FManifold == nullptr) return;
    for (int I = 0; I < FManifold->Faces().Count(); ++I) {
        const TFace* F = FManifold->Faces().Face(I);
        auto It = F->FinIterator();
        if (!It->MoveNext()) continue;
        const TMVector First = It->Current()->Position();
        Graphics.LineStartVector(First);
        while (It->MoveNext()) Graphics.LineNextVector(It->Current()->Position());
        Graphics.LineNextVector(First);
        Graphics.LineFinish();
    }
}

}  // namespace sarnova
