#include "curvenet/XTCrossBoundary.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "foundation/BSplineInterpolate.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/VkMaths.h"

namespace sarnova {

namespace {

// Right-handed A x B (VectorCross gives B x A).
TMVector Cross(const TMVector& A, const TMVector& B) { return VectorCross(B, A); }

// A made perpendicular to the tangent T in the plane of T and A, pointing to A's side.
TMVector PerpendicularTo(const TMVector& T, const TMVector& A) {
    return VectorNormalise(Cross(VectorNormalise(Cross(T, A)), T));
}

// The perpendicular direction towards Neighbour at V, the vertex where Neighbour meets the edge.
TMVector SideDirection(const TMVector& Tangent, const TFin* Neighbour, const TVertex* V) {
    if (Neighbour == nullptr || V == nullptr) return ZeroVector;
    const TEdge* E = Neighbour->GetEdge();
    if (E == nullptr || E->OtherVertex(V) == nullptr) return ZeroVector;
    return PerpendicularTo(Tangent, E->GetFin(V)->Direction());
}

const double Cos5 = std::cos(5 * std::numbers::pi / 180);
const double Cos15 = std::cos(15 * std::numbers::pi / 180);
constexpr double Tolerance = 1e-4;
// Two sides' tangent planes at a vertex this near (6 degrees) are taken as one.
const double CosOnePlane = std::cos(6 * std::numbers::pi / 180);
// So are they where every curve at the vertex leaves the plane between them by no more than this (3
// degrees, as two planes 6 degrees apart leave it across a right angle): where the curve meets its
// neighbours at a slant (a spoke leaving the corner of a triangle, 150 degrees from either side),
// the planes of the two pairs turn apart by several times the curves' own slant off the surface.
const double SineOffOnePlane = std::sin(3 * std::numbers::pi / 180);
// Farther apart than this (30 degrees) the two sides' planes are never taken as one.
const double CosFarApart = std::cos(30 * std::numbers::pi / 180);
// The cosine of the angle under which the face's direction at a curve's end, where another curve runs
// on, stands across the plane of their bend when it is taken from the face rather than that plane.
constexpr double StandsAcrossBend = 0.5;
// A direction this near a plane (the sine of its angle to it) is taken to lie in it.
constexpr double InPlane = 1e-3;

// A face lying in the plane through At with the unit normal Normal: the control points of every
// side's spline within a hundred-millionth of the face's reach from At. Not an edge made inside a
// face, nor the outline.
bool FaceInPlane(const TFace* Face, const TMVector& At, const TMVector& Normal) {
    if (Face == nullptr || Face->IsExterior()) return false;
    double Reach = 0, Off = 0;
    for (const TFin* F : Face->Fins()) {
        const auto* E = dynamic_cast<const TXTEdge*>(F->GetEdge());
        if (E == nullptr || E->Curve == nullptr) return false;
        const TXTBSpline& S = E->GetSpline();
        if (S.Count() < 2) return false;
        for (int I = 0; I < S.Count(); ++I) {
            TMVector P;
            S.PointAt(I, P);
            const TMVector D = VectorFromTo(At, P);
            Reach = std::max(Reach, VectorLength(D));
            Off = std::max(Off, std::fabs(VectorDot(D, Normal)));
        }
    }
    return Reach > 0 && Off <= 1e-8 * Reach;
}

// The unit normal of the plane a face lies flat in, from the turn of its corners; zero where the
// face is not flat or its corners span no plane.
TMVector FlatFaceNormal(const TFace* Face) {
    if (Face == nullptr || Face->IsExterior() || Face->Fins().size() < 3) return ZeroVector;
    const auto& Fins = Face->Fins();
    const TMVector P0 = Fins.front()->GetVertex()->Position;
    TMVector Turn;
    double Reach = 0;
    for (std::size_t I = 1; I < Fins.size(); ++I) {
        const TMVector A = VectorFromTo(P0, Fins[I]->GetVertex()->Position);
        Reach = std::max(Reach, VectorLength(A));
        if (I + 1 < Fins.size()) Turn = VectorAdd(Turn, Cross(A, VectorFromTo(P0, Fins[I + 1]->GetVertex()->Position)));
    }
    if (!(VectorLength(Turn) > 1e-6 * Reach * Reach)) return ZeroVector;
    const TMVector N = VectorNormalise(Turn);
    return FaceInPlane(Face, P0, N) ? N : ZeroVector;
}

// Unit direction of E at V, along E away from V; from Known when given.
TMVector DirAt(TFinDirections* Known, const TEdge* E, const TVertex* V) {
    const TFin* F = E->GetFin(V);
    return Known != nullptr ? Known->Of(F) : F->Direction();
}

const TEdge* EdgeOf(const TFin* F) { return F != nullptr ? F->GetEdge() : nullptr; }

// N flipped when it points more than 90 degrees away from Reference.
TMVector Towards(const TMVector& N, const TMVector& Reference) {
    return VectorLength(VectorAdd(N, Reference)) < std::numbers::sqrt2 ? VectorNegate(N) : N;
}

struct TCBVertex {
    bool IsKink = false;
    bool SidesDiffer = false;
    bool IsCrossed = false;
    TMVector Normal;
    // Which way the surface faces here, for telling a face's side of the curve: the sum of the
    // corner planes' normals weighted by their corners' sines. At a pole where steep faces meet
    // (a nose where every curve ends), the plain sum of unit normals leans towards the flatter
    // corners by more than the steep faces' planes stand off the axis, and would turn them inside out.
    TMVector Facing;
    // The plane both sides share where their own planes differ by no more than a few degrees.
    TMVector SharedNormal;
    TXTEdge* EdgeIn = nullptr;
    TXTEdge* EdgeOut = nullptr;
    TVertex* Vertex = nullptr;
    TMVector Side1In, Side1Out, Side2In, Side2Out;
    // The curve's direction here (along it, away from the previous vertex).
    TMVector Tangent;
    // At a smooth vertex, the side with no edge of its own between the two curve edges (1 or 2): a
    // curve ends here from the other side only; 0 where both sides have one, or none does.
    int ClosedSide = 0;
    // The chain's edges from the previous vertex of the list up to this one.
    std::vector<TXTEdge*> EdgesBefore;
};

struct TCBSegment {
    int Side = 0;  // 0 both sides, 1 or 2 that side only
    int FirstIndex = -1;
    int LastIndex = -1;
};

class TCrossBoundaryTangent {
public:
    TCrossBoundaryTangent(TXTCurve& ACurve, bool ALinear, const std::function<void(const TInfoMessage&)>& AOnMessage,
                          TFinDirections* AKnown, TCrossTangentVertices* AKept)
        : Curve(ACurve), Linear(ALinear), OnMessage(AOnMessage), Known(AKnown), Kept(AKept) {}
    void Generate(const std::vector<TXTEdge*>& Remaining);

private:
    bool Knuckle() const { return Curve.GetRibbonKind() == rkKnuckle; }
    void AddVertex(TXTEdge* In, TVertex* V, TXTEdge* Out, std::vector<TXTEdge*> Before);
    void Calculate(TCBVertex& X);
    TMVector FanSignedNormal(const TCBVertex& X, TMVector Normal) const;
    // Every curve at X's vertex within a few degrees of the plane of normal Normal.
    bool CurvesNearPlane(const TCBVertex& X, const TMVector& Normal) const;
    TMVector CrossingNormal(const TCBVertex& X, const TMVector& T) const;
    TMVector ContinuousNormal(const TCBVertex& X, const TMVector& T, int Side) const;
    TMVector EndNormal(const TCBVertex& X, const TMVector& T, int Side, bool* RunsOn = nullptr) const;
    TMVector RunOnNormal(const TCBVertex& X, const TMVector& T, int Side) const;
    std::vector<const TEdge*> AroundSide(const TCBVertex& X, int Side) const;
    void Check(const TCBVertex& X, const std::vector<const TEdge*>& Edges, const TMVector& N, int Side);
    void FollowClosedSides();
    void SegmentKnuckle(int Side);
    void SegmentOther();
    void GenerateSegment(const TCBSegment& S);
    bool TakeCut(TXTFin& Fin, const TBSpline& Whole, double Lo, double Hi);
    void NoteCut(TXTFin& Fin, const std::shared_ptr<const TBSpline>& Whole, double Lo, double Hi, const TXTBSpline& Piece);

    TXTCurve& Curve;
    bool Linear;
    const std::function<void(const TInfoMessage&)>& OnMessage;
    TFinDirections* Known;
    TCrossTangentVertices* Kept;
    // The pair of ribbons TakeCut last read the knots of, and whether they agree.
    const TBSpline* CheckedThen = nullptr;
    const TBSpline* CheckedNow = nullptr;
    bool KnotsAgree = false;
    // The messages Calculate gives, while it works for Kept.
    std::vector<TInfoMessage>* Said = nullptr;
    // Whether every vertex of the chain walked last was found as before.
    bool AllFound = false;
    std::vector<TCBVertex> Vertices;
    std::vector<TCBSegment> Segments;
};

}  // namespace

struct TCrossTangentVertices::TCut {
    std::shared_ptr<const TBSpline> Whole;
    double Lo = 0, Hi = 0;
    std::unique_ptr<TXTBSpline> Piece;
};

struct TCrossTangentVertices::TKept {
    const TXTCurve* Curve;
    const TXTEdge* In;
    const TXTEdge* Out;
    TCBVertex Found;
    std::vector<TInfoMessage> Said;
};

TCrossTangentVertices::TCrossTangentVertices() = default;
TCrossTangentVertices::~TCrossTangentVertices() = default;
void TCrossTangentVertices::Clear() {
    FKept.clear();
    Cuts.clear();
}
void TCrossTangentVertices::Forget(const TVertex* V) { FKept.erase(V); }

class TCrossTangentRun {
public:
    static TCrossTangentVertices::TKept* Find(TCrossTangentVertices& Kept, const TXTCurve* C, const TVertex* V,
                                              const TXTEdge* In, const TXTEdge* Out) {
        const auto It = Kept.FKept.find(V);
        if (It == Kept.FKept.end()) return nullptr;
        for (const auto& K : It->second)
            if (K->Curve == C && K->In == In && K->Out == Out) return K.get();
        return nullptr;
    }
    static TCrossTangentVertices::TKept& Add(TCrossTangentVertices& Kept, const TXTCurve* C, const TVertex* V,
                                             const TXTEdge* In, const TXTEdge* Out) {
        auto& List = Kept.FKept[V];
        List.push_back(std::make_unique<TCrossTangentVertices::TKept>(TCrossTangentVertices::TKept{C, In, Out, {}, {}}));
        return *List.back();
    }
};

namespace {

void TCrossBoundaryTangent::AddVertex(TXTEdge* In, TVertex* V, TXTEdge* Out, std::vector<TXTEdge*> Before) {
    if (Kept != nullptr)
        if (const TCrossTangentVertices::TKept* K = TCrossTangentRun::Find(*Kept, &Curve, V, In, Out)) {
            TCBVertex X = K->Found;
            X.EdgesBefore = std::move(Before);
            if (OnMessage)
                for (const TInfoMessage& M : K->Said) OnMessage(M);
            Vertices.push_back(std::move(X));
            return;
        }
    AllFound = false;
    TCBVertex X;
    X.EdgeIn = In;
    X.EdgeOut = Out;
    X.Vertex = V;
    std::vector<TInfoMessage> Messages;
    Said = Kept != nullptr ? &Messages : nullptr;
    Calculate(X);
    Said = nullptr;
    if (Kept != nullptr) {
        TCrossTangentVertices::TKept& K = TCrossTangentRun::Add(*Kept, &Curve, V, In, Out);
        K.Found = X;
        K.Said = std::move(Messages);
    }
    X.EdgesBefore = std::move(Before);
    Vertices.push_back(std::move(X));
}

TMVector TCrossBoundaryTangent::FanSignedNormal(const TCBVertex& X, TMVector Normal) const {
    const TEdge* First = X.Vertex->FirstEdge();
    const TFace* A = First->Fin1()->GetFace();
    const TFace* B = First->Fin2()->GetFace();
    const TFace* Face = A;
    const auto Index = [](const TFace* F) { return F->GetManifold()->Faces().IndexOf(F); };
    // A face of the surface rather than the outline, whose loop runs round the other way: at a corner
    // of a face with inward corners (a U) the outline is the smaller of the two, and the normal
    // signed by it would turn the ribbons along the face's sides round from one end to the other.
    // Else the smaller face.
    if (A == nullptr ||
        (B != nullptr && (A->IsExterior() != B->IsExterior()
                              ? A->IsExterior()
                              : B->FinCount() < A->FinCount() ||
                                    (B->FinCount() == A->FinCount() && Index(B) < Index(A)))))
        Face = B;
    if (Face == nullptr) return Normal;
    const TMVector P = X.Vertex->Position;
    // The face's turn seen from the vertex: its fan of triangles by their areas (at an inward corner
    // some turn back, and only their sizes tell which way the face runs).
    TMVector Fan;
    const auto& Fins = Face->Fins();
    for (std::size_t I = 0; I < Fins.size(); ++I) {
        const TMVector Pa = Fins[I]->GetVertex()->Position;
        const TMVector Pb = Fins[(I + 1) % Fins.size()]->GetVertex()->Position;
        Fan = VectorAdd(Fan, Cross(VectorFromTo(P, Pa), VectorFromTo(P, Pb)));
    }
    Fan = VectorNormalise(Fan);
    if (VectorLength(Fan) > 0 && VectorLength(VectorAdd(Fan, Normal)) > std::numbers::sqrt2) return VectorNegate(Normal);
    return Normal;
}

// The edges met going round the vertex on one side from one curve edge to the other, those two
// excluded: side 1 from the outgoing edge, side 2 from the incoming one.
std::vector<const TEdge*> TCrossBoundaryTangent::AroundSide(const TCBVertex& X, int Side) const {
    std::vector<const TEdge*> Result;
    const TEdge* To = Side == 1 ? X.EdgeIn : X.EdgeOut;
    const TFin* F = (Side == 1 ? X.EdgeOut->Fin1() : X.EdgeIn->Fin2())->NextFin;
    while (F != nullptr && F->GetEdge() != To && static_cast<int>(Result.size()) <= X.Vertex->EdgeCount()) {
        Result.push_back(F->GetEdge());
        F = F->OtherFin() != nullptr ? F->OtherFin()->NextFin : nullptr;
    }
    return Result;
}

// Of Edges at V, the one most across T, provided it is more than 5 degrees from parallel; the first
// of equals.
const TEdge* MostAcross(TFinDirections* Known, const std::vector<const TEdge*>& Edges, const TVertex* V, const TMVector& T) {
    const TEdge* Best = nullptr;
    double BestCos = Cos5;
    for (const TEdge* E : Edges) {
        const double C = std::fabs(VectorDot(T, DirAt(Known, E, V)));
        if (C < BestCos) {
            BestCos = C;
            Best = E;
        }
    }
    return Best;
}

bool TCrossBoundaryTangent::CurvesNearPlane(const TCBVertex& X, const TMVector& Normal) const {
    if (VectorLength(Normal) == 0) return false;
    const TMVector N = VectorNormalise(Normal);
    for (int I = 0; I < X.Vertex->EdgeCount(); ++I)
        if (std::fabs(VectorDot(N, DirAt(Known, X.Vertex->Edge(I), X.Vertex))) > SineOffOnePlane) return false;
    return true;
}

TMVector TCrossBoundaryTangent::CrossingNormal(const TCBVertex& X, const TMVector& T) const {
    std::vector<const TEdge*> Crossing;
    for (int I = 0; I < X.Vertex->EdgeCount(); ++I)
        if (X.Vertex->Edge(I) != X.EdgeIn && X.Vertex->Edge(I) != X.EdgeOut) Crossing.push_back(X.Vertex->Edge(I));
    const TEdge* Best = MostAcross(Known, Crossing, X.Vertex, T);
    if (Best == nullptr) return ZeroVector;
    return Towards(VectorNormalise(Cross(DirAt(Known, Best, X.Vertex), T)), X.Normal);
}

TMVector TCrossBoundaryTangent::ContinuousNormal(const TCBVertex& X, const TMVector& T, int Side) const {
    const std::string Routine = "TXTCrossBoundaryVertex.GetContinuousNormal" + std::to_string(Side);
    const std::vector<const TEdge*> Edges = AroundSide(X, Side);
    if (Edges.empty()) {
        const TMVector P = X.Vertex->Position;
        throw ENoCrossingEdge(FormatWithPoint(Routine + " - Cannot calculate normal on side" + std::to_string(Side) +
                                                  " of vertex (%10.3f, %10.3f, %10.3f), there are no edges",
                                              {P.X, P.Y, P.Z}),
                              P);
    }
    const TEdge* Best = MostAcross(Known, Edges, X.Vertex, T);
    if (Best == nullptr) {
        const TEdge* Nearest = nullptr;
        double NearestCos = -1;
        for (const TEdge* E : Edges)
            if (const double C = std::fabs(VectorDot(T, DirAt(Known, E, X.Vertex))); C > NearestCos) {
                NearestCos = C;
                Nearest = E;
            }
        throw ENoCrossingEdge(Routine + " - Edge not found to create normal", X.Vertex->Position, Nearest);
    }
    const TMVector D = DirAt(Known, Best, X.Vertex);
    return VectorNormalise(Side == 1 ? Cross(T, D) : Cross(D, T));
}

TMVector TCrossBoundaryTangent::EndNormal(const TCBVertex& X, const TMVector& T, int Side, bool* RunsOn) const {
    if (RunsOn != nullptr) *RunsOn = false;
    const TEdge* Neighbour;
    if (X.EdgeOut == nullptr)
        Neighbour = Side == 1 ? EdgeOf(X.EdgeIn->Fin1()->PrevFin) : EdgeOf(X.EdgeIn->Fin2()->NextFin);
    else
        Neighbour = Side == 1 ? EdgeOf(X.EdgeOut->Fin1()->NextFin) : EdgeOf(X.EdgeOut->Fin2()->PrevFin);
    if (Neighbour == nullptr) return X.Normal;
    const TMVector A = DirAt(Known, Neighbour, X.Vertex);
    if (std::fabs(VectorDot(T, A)) >= Cos15) {
        if (RunsOn != nullptr) *RunsOn = true;
        return RunOnNormal(X, T, Side);
    }
    return Towards(VectorNormalise(Side == 1 ? Cross(T, A) : Cross(A, T)), X.Facing);
}

TMVector TCrossBoundaryTangent::RunOnNormal(const TCBVertex& X, const TMVector& T, int Side) const {
    // The curve ends where another runs on from it (a keel running into the stem): the two alone
    // span no plane, and the plane of their slight bend stands across the surface. The face on this
    // side is followed along both to the next side leaving each, whose directions across them,
    // brought to this vertex and weighed by nearness, give the direction into the face here.
    TXTEdge* Own = X.EdgeOut != nullptr ? X.EdgeOut : X.EdgeIn;
    TFin* Mine = Side == 1 ? Own->Fin1() : Own->Fin2();
    if (Mine == nullptr || Mine->NextFin == nullptr || Mine->PrevFin == nullptr) return X.Normal;
    // As EndNormal finds the neighbour: after this fin at a curve's start on side 1, before it on side 2.
    const bool OnIsNext = (X.EdgeOut != nullptr) == (Side == 1);
    TFin* On = OnIsNext ? Mine->NextFin : Mine->PrevFin;
    // Each run's first fin and the way along the face's loop away from this vertex.
    const std::pair<TFin*, bool> Runs[2] = {{Mine, !OnIsNext}, {On, OnIsNext}};
    TMVector Sum;
    for (const auto& [First, Forward] : Runs) {
        if (First == nullptr) return X.Normal;
        const TVertex* W = X.Vertex;
        TFin* Run = First;
        TMVector Along, Across;
        double AcrossLength = 0;
        // A side that runs straight on again at the far end (two curves of a straight outline
        // meeting with no curve across) gives no direction there: the run goes on to the next
        // vertex, once round the face at most.
        for (int Steps = Run->GetFace() != nullptr ? Run->GetFace()->FinCount() : 0;; --Steps) {
            TFin* Far = Forward ? Run->NextFin : Run->PrevFin;
            const TEdge* RunEdge = EdgeOf(Run);
            const TEdge* FarEdge = EdgeOf(Far);
            if (Steps <= 0 || RunEdge == nullptr || FarEdge == nullptr || FarEdge == RunEdge) return X.Normal;
            W = RunEdge->OtherVertex(W);
            if (W == nullptr || FarEdge->GetFin(W) == nullptr) return X.Normal;
            Along = DirAt(Known, RunEdge, W);
            Across = DirAt(Known, FarEdge, W);
            AcrossLength = FarEdge->Length();
            if (std::fabs(VectorDot(Along, Across)) < Cos15) break;
            Run = Far;
        }
        const double Distance = VectorDistance(W->Position, X.Vertex->Position);
        if (!(Distance > 0) || !(AcrossLength > 0)) return X.Normal;
        // The side leaving the far corner, as long as it is, across the run: a straight run between
        // two such sides (a sheet ruled across it) leans between them as they lean, in proportion
        // to the distances, however far the sheet twists.
        const TMVector Leaving = VectorAddScaled(Across, -VectorDot(Across, Along), Along);
        Sum = VectorAddScaled(Sum, AcrossLength / Distance, Leaving);
    }
    if (std::fabs(VectorDot(VectorNormalise(Sum), T)) >= Cos5) return X.Normal;
    const TMVector Into = PerpendicularTo(T, Sum);
    // Where the face runs on within the plane of the bend (two curves drawn on one smooth sheet),
    // that plane is the tangent plane the curves themselves give.
    if (VectorLength(X.Normal) > 0.5 && std::fabs(VectorDot(Into, X.Normal)) < StandsAcrossBend) return X.Normal;
    // The ribbon on side 1 is N x T, on side 2 T x N.
    return VectorNormalise(Side == 1 ? Cross(T, Into) : Cross(Into, T));
}

void TCrossBoundaryTangent::Check(const TCBVertex& X, const std::vector<const TEdge*>& Edges, const TMVector& N,
                                  int Side) {
    for (const TEdge* E : Edges) {
        if (std::fabs(VectorDot(N, DirAt(Known, E, X.Vertex))) <= Tolerance) continue;
        if (!OnMessage) continue;
        const TMVector P = X.Vertex->Position;
        TInfoMessage M;
        M.Sender = X.Vertex;
        M.Text = FormatWithPoint("Non-continuous tangent plane at Vertex %d (%10.3f, %10.3f, %10.3f) on Side %d of %s",
                                 {X.Vertex->Index(), P.X, P.Y, P.Z, Side, Curve.GetName()});
        ExtendBoxByVector(P, M.Box);
        if (Said != nullptr) Said->push_back(M);
        OnMessage(M);
    }
}

void TCrossBoundaryTangent::Calculate(TCBVertex& X) {
    TVertex* V = X.Vertex;
    // The vertex normal from consecutive edge pairs around it.
    TMVector Sum, Weighted;
    TEdge* R = V->FirstEdge();
    const int Pairs = V->EdgeCount() < 3 ? 1 : V->EdgeCount();
    for (int I = 0; I < Pairs && R != nullptr; ++I) {
        TEdge* S = V->NextEdge(R);
        if (S == nullptr) break;
        const TMVector C = Cross(DirAt(Known, R, V), DirAt(Known, S, V));
        if (VectorLength(C) > Tolerance) {
            Sum = VectorAdd(Sum, VectorNormalise(C));
            Weighted = VectorAdd(Weighted, C);
        }
        R = S;
    }
    X.Normal = VectorNormalise(Sum);
    if (V->EdgeCount() == 2) X.Normal = FanSignedNormal(X, X.Normal);
    X.Facing = V->EdgeCount() > 2 && VectorLength(Weighted) > Tolerance ? VectorNormalise(Weighted) : X.Normal;

    const TMVector T = X.EdgeOut != nullptr ? DirAt(Known, X.EdgeOut, V) : VectorNegate(DirAt(Known, X.EdgeIn, V));
    const bool Both = X.EdgeIn != nullptr && X.EdgeOut != nullptr;
    X.IsKink = Both && !VectorsEqual(VectorNegate(DirAt(Known, X.EdgeIn, V)), DirAt(Known, X.EdgeOut, V));
    for (int I = 0; I < V->EdgeCount() && !X.IsCrossed; ++I) {
        const auto* E = dynamic_cast<const TXTEdge*>(V->Edge(I));
        X.IsCrossed = E != nullptr && E->Curve != nullptr && E->Curve != &Curve && E->Curve->GetRibbonKind() != rkNone;
    }
    // Whether a side has edges of its own between the two curve edges.
    const bool Side1Open = !Both || EdgeOf(X.EdgeIn->Fin1()->PrevFin) != X.EdgeOut;
    const bool Side2Open = !Both || EdgeOf(X.EdgeIn->Fin2()->NextFin) != X.EdgeOut;
    X.Tangent = T;
    if (Both && !X.IsKink && Side1Open != Side2Open) X.ClosedSide = Side1Open ? 2 : 1;
    const auto SideNormal = [&](int Side) { return Both ? ContinuousNormal(X, T, Side) : EndNormal(X, T, Side); };
    // The plane both sides give at the curve's end where they agree on one.
    TMVector Agreed;
    if (Knuckle())
        X.SidesDiffer = true;
    else if (Both && (!Side1Open || !Side2Open))
        X.SidesDiffer = false;
    else {
        bool RunsOn1 = false, RunsOn2 = false;
        const TMVector N1 = Both ? ContinuousNormal(X, T, 1) : EndNormal(X, T, 1, &RunsOn1);
        const TMVector N2 = Both ? ContinuousNormal(X, T, 2) : EndNormal(X, T, 2, &RunsOn2);
        X.SidesDiffer = !VectorsEqual(N1, N2);
        if (!Both && !X.SidesDiffer) Agreed = N1;
        if (RunsOn1 != RunsOn2 && V->EdgeCount() > 2) {
            // The curve ends where another runs on from it on one side only, a third curve leaving
            // the joint on the other (two sides of a face meeting nearly straight, a spoke going
            // off there). The side running on has no plane of its own there but that of the bend
            // or of the face's far sides, which on a curved sheet stands a few degrees off the
            // plane the third curve gives, and the surface would crease all along the curve: both
            // sides take the third curve's.
            X.SidesDiffer = false;
            X.SharedNormal = RunsOn1 ? N2 : N1;
        } else if (X.SidesDiffer && (VectorDot(N1, N2) >= CosOnePlane ||
                                     (VectorDot(N1, N2) >= CosFarApart && CurvesNearPlane(X, VectorAdd(N1, N2))))) {
            // Curves drawn through points on one smooth surface leave its tangent plane only as
            // nearly as their splines follow it: the two sides' planes then differ by a degree or
            // two, and each side taking its own would crease the surface all along the curve. They
            // share the plane between them; each patch brings its corner into it
            // (TXTPatchEdge::GenerateCrossDerivative).
            X.SidesDiffer = false;
            X.SharedNormal = VectorNormalise(VectorAdd(N1, N2));
            // A side whose faces lie flat in their plane (a transom beside topsides that leave it
            // nearly tangent) keeps it: the other side, curved, comes into it instead.
            const auto Flat = [&](int Side, const TMVector& N) {
                bool Any = false;
                for (const TXTEdge* E : {X.EdgeIn, X.EdgeOut}) {
                    if (E == nullptr) continue;
                    if (!FaceInPlane((Side == 1 ? E->Fin1() : E->Fin2())->GetFace(), V->Position, N)) return false;
                    Any = true;
                }
                return Any;
            };
            const bool Flat1 = Flat(1, N1), Flat2 = Flat(2, N2);
            if (Flat1 != Flat2) X.SharedNormal = Flat1 ? N1 : N2;
        }
    }

    if (X.IsKink) {
        const auto Perpendicular = [&](const TXTEdge* Curved, const TFin* Neighbour) {
            const TEdge* A = EdgeOf(Neighbour);
            if (A == nullptr) return ZeroVector;
            return PerpendicularTo(DirAt(Known, Curved, V), DirAt(Known, A, V));
        };
        X.Side1In = Perpendicular(X.EdgeIn, X.EdgeIn->Fin1()->PrevFin);
        X.Side1Out = Perpendicular(X.EdgeOut, X.EdgeOut->Fin1()->NextFin);
        X.Side2In = Perpendicular(X.EdgeIn, X.EdgeIn->Fin2()->NextFin);
        X.Side2Out = Perpendicular(X.EdgeOut, X.EdgeOut->Fin2()->PrevFin);
    } else if (X.SidesDiffer) {
        TMVector N1, N2;
        if (Side1Open) N1 = SideNormal(1);
        if (Side2Open) N2 = SideNormal(2);
        if (Both) {
            if (Side1Open) {
                auto Edges = AroundSide(X, 1);
                Edges.insert(Edges.begin(), X.EdgeOut);
                Edges.push_back(X.EdgeIn);
                Check(X, Edges, N1, 1);
            }
            if (Side2Open) {
                auto Edges = AroundSide(X, 2);
                Edges.insert(Edges.begin(), X.EdgeIn);
                Edges.push_back(X.EdgeOut);
                Check(X, Edges, N2, 2);
            }
        }
        X.Side1In = X.Side1Out = Side1Open ? VectorNormalise(Cross(N1, T)) : ZeroVector;
        X.Side2In = X.Side2Out = Side2Open ? VectorNormalise(Cross(T, N2)) : ZeroVector;
    } else if (VectorLength(X.SharedNormal) > 0) {
        const TMVector C = VectorNormalise(Cross(T, X.SharedNormal));
        X.Side1In = X.Side1Out = VectorNegate(C);
        X.Side2In = X.Side2Out = C;
    } else {
        TMVector N = CrossingNormal(X, T);
        // A curve ending where a third curve leaves the plane of both its faces (a line across a
        // flat transom ending where a knuckle line leaves the station) has that curve taken for the
        // one across it, and the plane of the two stands far off the faces: they keep their own.
        if (VectorLength(Agreed) > 0.5 && VectorLength(N) > 0.5 && std::fabs(VectorDot(N, Agreed)) < Cos15) N = Agreed;
        // A curve ending where another runs on nearly straight from it with no curve across (two
        // curves of one ruling meeting end to end inside the surface) has no curve to take the plane
        // from, and got no ribbon there: the plane both faces agree on, followed along the runs to
        // their next sides, is the surface's. The two curves span no plane of their own to be held
        // to it, as where the sides' planes are shared.
        const bool Bare = !(VectorLength(N) > 0.5) && VectorLength(Agreed) > 0.5;
        if (Bare) N = Agreed;
        if (VectorLength(N) > 0 && !Bare) {
            std::vector<const TEdge*> All;
            for (int I = 0; I < V->EdgeCount(); ++I) All.push_back(V->Edge(I));
            Check(X, All, N, 2);
        }
        const TMVector C = VectorNormalise(Cross(T, N));
        X.Side1In = X.Side1Out = VectorNegate(C);
        X.Side2In = X.Side2Out = C;
    }
}

// A side closed at a smooth vertex (a curve ends on this one from the other side only: a chine
// ending on a transom's station) has no direction of its own there and takes the one the curve
// ending there gives. Where the curve is a crease at the nearest vertices either way at which that
// side has one of its own, and their directions stand more than a few degrees off it (a flat
// transom against the hull's bottom), the face on that side is no continuation of the other: it
// follows them, weighed by nearness, so that a plane face keeps its plane.
void TCrossBoundaryTangent::FollowClosedSides() {
    const int M = static_cast<int>(Vertices.size());
    const auto Crease = [](const TCBVertex& Y) { return Y.IsKink || Y.SidesDiffer; };
    // FlatFaces: only the sides whose nearest vertices are not both creases but whose face lies flat
    // with its own directions either way in its plane: the curve is a crease there whatever the other
    // side does (a line dividing a flat transom ends on its station just above where the chine ends
    // on it from the hull's side). Taken first, so that the hull's side beside them follows the
    // creases they make.
    const auto Follow = [&](bool FlatFaces) {
        for (int I = 1; I + 1 < M; ++I) {
            TCBVertex& X = Vertices[static_cast<std::size_t>(I)];
            const int Side = X.ClosedSide;
            if (Side == 0) continue;
            int P = I - 1, Q = I + 1;
            while (P > 0 && Vertices[static_cast<std::size_t>(P)].ClosedSide == Side) --P;
            while (Q < M - 1 && Vertices[static_cast<std::size_t>(Q)].ClosedSide == Side) ++Q;
            const TCBVertex& Before = Vertices[static_cast<std::size_t>(P)];
            const TCBVertex& After = Vertices[static_cast<std::size_t>(Q)];
            // The outline's side (the centre plane beside a half hull's keel) has no patch to keep flat.
            const TFin* Closed = Side == 1 ? X.EdgeIn->Fin1() : X.EdgeIn->Fin2();
            if (Closed->GetFace() == nullptr || Closed->GetFace()->IsExterior()) continue;
            if (FlatFaces == (Crease(Before) && Crease(After))) continue;
            const TMVector Flat = FlatFaces ? FlatFaceNormal(Closed->GetFace()) : ZeroVector;
            if (FlatFaces && !(VectorLength(Flat) > 0.5)) continue;
            const TMVector A = Side == 1 ? Before.Side1Out : Before.Side2Out;
            const TMVector B = Side == 1 ? After.Side1In : After.Side2In;
            const double DA = VectorDistance(Before.Vertex->Position, X.Vertex->Position);
            const double DB = VectorDistance(After.Vertex->Position, X.Vertex->Position);
            if (!(DA > 0 && DB > 0) || !(VectorLength(A) > 0.5 && VectorLength(B) > 0.5)) continue;
            TMVector Toward = VectorAddScaled(VectorScale(A, 1 / DA), 1 / DB, B);
            if (FlatFaces) {
                if (std::fabs(VectorDot(A, Flat)) > InPlane || std::fabs(VectorDot(B, Flat)) > InPlane) continue;
                Toward = VectorPerpendicularPart(Flat, Toward);
            }
            const TMVector Own = PerpendicularTo(X.Tangent, Toward);
            TMVector& In = Side == 1 ? X.Side1In : X.Side2In;
            TMVector& Out = Side == 1 ? X.Side1Out : X.Side2Out;
            if (!(VectorLength(Own) > 0.5) || VectorDot(Own, In) >= CosOnePlane) continue;
            In = Out = Own;
            X.SidesDiffer = true;
        }
    };
    Follow(true);
    Follow(false);
}

void TCrossBoundaryTangent::SegmentKnuckle(int Side) {
    const int M = static_cast<int>(Vertices.size());
    if (Linear) {
        for (int I = 1; I < M; ++I) Segments.push_back({Side, I - 1, I});
        return;
    }
    int Start = 0;
    for (int I = 1; I < M - 1; ++I)
        if (Vertices[I].IsKink || Vertices[I].IsCrossed) {
            Segments.push_back({Side, Start, I});
            Start = I;
        }
    Segments.push_back({Side, Start, M - 1});
}

void TCrossBoundaryTangent::SegmentOther() {
    const int M = static_cast<int>(Vertices.size());
    if (Linear) {
        for (int I = 1; I < M; ++I) {
            Segments.push_back({1, I - 1, I});
            Segments.push_back({2, I - 1, I});
        }
        return;
    }
    const auto Breaks = [&](int I) { return Vertices[I].IsKink || Vertices[I].SidesDiffer; };
    bool Separate = Vertices[0].SidesDiffer || (M > 1 && Breaks(1));
    // The open segments: both sides in Open[0], or side 1 and side 2 in Open[1] and Open[2].
    int Start = 0;
    const auto Close = [&](int End) {
        if (Separate) {
            Segments.push_back({1, Start, End});
            Segments.push_back({2, Start, End});
        } else {
            Segments.push_back({0, Start, End});
        }
        Start = End;
    };
    for (int A = 1; A <= M - 2; ++A) {
        const int B = A + 1;
        if (Separate) {
            if (!Breaks(A) && !Breaks(B)) {
                Close(A);
                Separate = false;
            } else if (Vertices[A].IsCrossed || Vertices[A].IsKink) {
                // At a kink the curve's pieces either side leave the vertex in directions of their
                // own, and so do the ribbons: run on through it, the piece after it would start
                // with the direction made for the piece before, out of its own corner's plane, and
                // the faces either side would meet at an angle all along it.
                Close(A);
            }
        } else {
            if (Breaks(B)) {
                Close(A);
                Separate = true;
            } else if (Vertices[A].IsCrossed) {
                Close(A);
            }
        }
    }
    Close(M - 1);
}

void TCrossBoundaryTangent::GenerateSegment(const TCBSegment& S) {
    std::vector<TMVector> Points;
    for (int I = S.FirstIndex; I <= S.LastIndex; ++I) {
        const TCBVertex& X = Vertices[static_cast<std::size_t>(I)];
        if (S.Side == 2)
            Points.push_back(I == S.FirstIndex ? X.Side2Out : X.Side2In);
        else
            Points.push_back(I == S.FirstIndex ? X.Side1Out : X.Side1In);
    }
    TXTBSpline Ribbon(InterpolatingCubicBSpline(Points, NaturalEndCondition, NaturalEndCondition, false));
    // Its knots built once for all the pieces cut from it.
    Ribbon.Spline().UpdateKnots();
    // Held by the pieces' records, to tell next time which pieces come out as they did.
    std::shared_ptr<const TBSpline> Whole;
    if (Kept != nullptr) Whole = std::shared_ptr<const TBSpline>(Ribbon.Spline().Clone());
    CheckedThen = CheckedNow = nullptr;
    for (int I = S.FirstIndex + 1; I <= S.LastIndex; ++I) {
        const auto& Edges = Vertices[static_cast<std::size_t>(I)].EdgesBefore;
        const double Base = I - 1 - S.FirstIndex;
        double Total = 0;
        for (const TXTEdge* E : Edges) Total += E->Length();
        double Before = 0;
        for (TXTEdge* E : Edges) {
            const double L = E->Length();
            const double Lo = Base + (Total > 0 ? Before / Total : 0);
            const double Hi = Base + (Total > 0 ? (Before + L) / Total : 1);
            Before += L;
            TXTFin* Fin = S.Side == 2 ? E->XTFin2() : E->XTFin1();
            if (Kept != nullptr && TakeCut(*Fin, *Whole, Lo, Hi) && (S.Side != 0 || TakeCut(*E->XTFin2(), *Whole, Lo, Hi)))
                continue;
            std::unique_ptr<TXTBSpline> Piece = Ribbon.SubCurve(Lo, Hi);
            Piece->NormaliseKnots();
            if (S.Side == 0) {
                auto Negated = Piece->Clone();
                for (int K = 0; K < Negated->Count(); ++K) {
                    TMVector P;
                    Negated->PointAt(K, P);
                    Negated->SetPoint(K, VectorNegate(P));
                }
                if (Kept != nullptr) NoteCut(*E->XTFin2(), Whole, Lo, Hi, *Negated);
                E->XTFin2()->SetRibbon(std::move(Negated));
            }
            if (Kept != nullptr) NoteCut(*Fin, Whole, Lo, Hi, *Piece);
            Fin->SetRibbon(std::move(Piece));
            if (Kept != nullptr) Kept->Reribboned.insert(E);
        }
    }
}

// Whether the piece of Whole from Lo to Hi is, to the last bit, the one Fin's ribbon was last cut as
// (the same knots, the same control points wherever they reach the piece or the knots it may snap
// its ends to, the same ends): then Fin gets that piece again.
bool TCrossBoundaryTangent::TakeCut(TXTFin& Fin, const TBSpline& Whole, double Lo, double Hi) {
    const auto It = Kept->Cuts.find(&Fin);
    if (It == Kept->Cuts.end()) return false;
    const TCrossTangentVertices::TCut& Cut = *It->second;
    const TBSpline& Then = *Cut.Whole;
    const auto Same = [](double A, double B) { return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B); };
    if (!Same(Cut.Lo, Lo) || !Same(Cut.Hi, Hi)) return false;
    const int Order = Whole.GetOrder(), Count = Whole.Count(), Knots = Whole.KnotCount();
    // The knots, the same to the bit, finite and running upwards: read once for the pieces of a
    // chain, which were mostly cut from one ribbon.
    if (&Then != CheckedThen || &Whole != CheckedNow) {
        CheckedThen = &Then;
        CheckedNow = &Whole;
        KnotsAgree = Then.GetOrder() == Order && Then.Count() == Count && Then.KnotCount() == Knots && Then.KnotType == Whole.KnotType &&
                     Count > 0 && Knots > 0;
        for (int K = 1; K <= Knots && KnotsAgree; ++K)
            KnotsAgree = Same(Then.Knot(K), Whole.Knot(K)) && std::isfinite(Whole.Knot(K)) && (K == 1 || Whole.Knot(K - 1) <= Whole.Knot(K));
    }
    if (!KnotsAgree) return false;
    // Point J shapes the curve between knots J + 1 and J + Order + 1 (counted from 1). Each point
    // whose reach, or a neighbour's, comes within a margin of the piece (far past the distance at
    // which a cut snaps to a knot) is read: points First .. Last.
    const double Margin = 1e-6 * (std::fabs(Whole.Knot(1)) + std::fabs(Whole.Knot(Knots)) + 1);
    const auto Reaches = [&](int J) { return Whole.Knot(std::min(J + Order + 2, Knots)) >= Lo - Margin; };
    const auto Starts = [&](int J) { return Whole.Knot(std::max(J, 1)) <= Hi + Margin; };
    int First = 0, Past = Count;
    while (First < Past) {
        const int Mid = First + (Past - First) / 2;
        if (Reaches(Mid))
            Past = Mid;
        else
            First = Mid + 1;
    }
    int Last = First - 1;
    for (int Upper = Count; Last + 1 < Upper;) {
        const int Mid = Last + 1 + (Upper - Last - 1) / 2;
        if (Starts(Mid))
            Last = Mid;
        else
            Upper = Mid;
    }
    if (Last < First) return false;
    for (int J = First; J <= Last; ++J) {
        const TRPoint& P = *Then.Point(J);
        const TRPoint& Q = *Whole.Point(J);
        if (!Same(P.X, Q.X) || !Same(P.Y, Q.Y) || !Same(P.Z, Q.Z) || !Same(P.W, Q.W)) return false;
    }
    Fin.SetRibbon(Cut.Piece->Clone());
    return true;
}

void TCrossBoundaryTangent::NoteCut(TXTFin& Fin, const std::shared_ptr<const TBSpline>& Whole, double Lo, double Hi,
                                    const TXTBSpline& Piece) {
    auto Cut = std::make_unique<TCrossTangentVertices::TCut>();
    Cut->Whole = Whole;
    Cut->Lo = Lo;
    Cut->Hi = Hi;
    Cut->Piece = Piece.Clone();
    Kept->Cuts[&Fin] = std::move(Cut);
}

void TCrossBoundaryTangent::Generate(const std::vector<TXTEdge*>& Remaining) {
    std::unordered_set<const TXTEdge*> Done;
    for (TXTEdge* First : Remaining) {
        if (Done.count(First)) continue;
        TXTEdge* E = First;
        while (TXTEdge* P = E->NextOnCurveAtStart()) {
            if (!AddressLess(P->StartAddress, E->StartAddress)) break;
            E = P;
        }
        // Walks the chain from E; a junction vertex is added where Junction(R, S) holds.
        const auto Walk = [&](auto Junction, bool Remove) {
            Vertices.clear();
            Segments.clear();
            AllFound = Kept != nullptr && Kept->RibbonsStand;
            AddVertex(nullptr, E->Fin1()->GetVertex(), E, {});
            if (Remove) Done.insert(E);
            std::vector<TXTEdge*> Before{E};
            TXTEdge* R = E;
            while (TXTEdge* S = R->NextOnCurveAtEnd()) {
                if (!AddressLess(R->StartAddress, S->StartAddress)) break;
                if (Junction(R, S)) {
                    AddVertex(R, R->Fin2()->GetVertex(), S, std::move(Before));
                    Before.clear();
                }
                Before.push_back(S);
                if (Remove) Done.insert(S);
                R = S;
            }
            AddVertex(R, R->Fin2()->GetVertex(), nullptr, std::move(Before));
        };
        // The ribbons of a chain are fitted through what was found at its vertices and cut by the
        // lengths of its edges: where neither changed they stand as the last generation made them.
        // (A vertex is found as before only where the faces round it, with their edges and
        // corners, did not change.)
        const auto Stands = [&] {
            if (!AllFound) return false;
            for (const TCBVertex& X : Vertices)
                for (const TXTEdge* Edge : X.EdgesBefore)
                    if (!Kept->RibbonsStand(Edge)) return false;
            return true;
        };
        // Ribbons made again start empty, as on new fins.
        const auto Clear = [&] {
            for (const TCBVertex& X : Vertices)
                for (TXTEdge* Edge : X.EdgesBefore) {
                    Edge->XTFin1()->SetRibbon(std::make_unique<TXTBSpline>());
                    Edge->XTFin2()->SetRibbon(std::make_unique<TXTBSpline>());
                }
        };
        if (Knuckle()) {
            // Each side its own pass, over vertices of its own: made again every time.
            Walk([](TXTEdge* R, TXTEdge* S) { return R->Fin1()->PrevFin != S->Fin1(); }, true);
            SegmentKnuckle(1);
            if (Kept != nullptr) Clear();
            for (const TCBSegment& S : Segments) GenerateSegment(S);
            Walk([](TXTEdge* R, TXTEdge* S) { return R->Fin2()->NextFin != S->Fin2(); }, false);
            SegmentKnuckle(2);
            for (const TCBSegment& S : Segments) GenerateSegment(S);
        } else {
            Walk([](TXTEdge* R, TXTEdge*) { return R->Fin2()->GetVertex()->EdgeCount() > 2; }, true);
            FollowClosedSides();
            SegmentOther();
            if (!Stands()) {
                if (Kept != nullptr) Clear();
                for (const TCBSegment& S : Segments) GenerateSegment(S);
            }
        }
    }
}

}  // namespace

TMVector TFinDirections::Of(const TFin* Fin) {
    const auto [It, New] = FKnown.try_emplace(Fin);
    if (New) It->second = Fin->Direction();
    return It->second;
}

void GenerateCrossBoundaryTangents(TXTCurve& Curve, TManifold& Manifold, bool LinearInterpolation,
                                   const std::function<void(const TInfoMessage&)>& OnMessage) {
    std::vector<TXTEdge*> Edges;
    for (int I = 0; I < Manifold.Edges().Count(); ++I)
        if (auto* E = dynamic_cast<TXTEdge*>(Manifold.Edges().Edge(I)); E != nullptr && E->Curve == &Curve)
            Edges.push_back(E);
    GenerateCrossBoundaryTangents(Curve, Edges, LinearInterpolation, OnMessage);
}

void GenerateCrossBoundaryTangents(TXTCurve& Curve, const std::vector<TXTEdge*>& CurveEdges, bool LinearInterpolation,
                                   const std::function<void(const TInfoMessage&)>& OnMessage, TFinDirections* Known,
                                   TCrossTangentVertices* Kept) {
    TCrossBoundaryTangent Run(Curve, LinearInterpolation, OnMessage, Known, Kept);
    Run.Generate(CurveEdges);
}

std::unique_ptr<TXTBSpline> StraightRibbon(const TMVector& Start, const TMVector& End) {
    auto R = std::make_unique<TXTBSpline>();
    R->SetOrder(2);
    R->AddPoint(Start);
    R->AddPoint(End);
    R->Spline().UpdateKnots();
    return R;
}

void SetInteriorEdgeRibbons(TXTEdge& Edge) {
    TXTFin* F1 = Edge.XTFin1();
    TXTFin* F2 = Edge.XTFin2();
    if (F1 == nullptr || F2 == nullptr) return;
    const TVertex* Start = F1->GetVertex();
    const TVertex* End = F2->GetVertex();
    TMVector TStart, TEnd;
    Edge.Direction(0, TStart);
    Edge.Direction(1, TEnd);
    // The first fin arrives at the start: its loop goes on along the neighbour there and comes in
    // along the neighbour at the end. The second fin runs the other way.
    F1->SetRibbon(StraightRibbon(SideDirection(TStart, F1->NextFin, Start), SideDirection(TEnd, F1->PrevFin, End)));
    F2->SetRibbon(StraightRibbon(SideDirection(TStart, F2->PrevFin, Start), SideDirection(TEnd, F2->NextFin, End)));
}

}  // namespace sarnova
