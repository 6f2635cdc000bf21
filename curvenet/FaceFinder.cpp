#include "curvenet/FaceFinder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "curvenet/FaceLoops.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/VkMaths.h"

namespace sarnova {

namespace {

constexpr double Unreached = 1.7e308;

int FacedFins(const TEdge* E) {
    return (E->Fin1() != nullptr && E->Fin1()->GetFace() != nullptr) +
           (E->Fin2() != nullptr && E->Fin2()->GetFace() != nullptr);
}

bool IsChainEdge(const TEdge* E) {
    const TVertex* A = E->Fin1()->GetVertex();
    const TVertex* B = E->Fin2()->GetVertex();
    return A != nullptr && B != nullptr && A->EdgeCount() == 2 && B->EdgeCount() == 2;
}

// The free fin leaving F's vertex next along the open boundary: turning through the faces around
// the vertex from F's other side; nullptr unless the turn passes every edge at the vertex.
TFin* NextFreeFin(TFin* F) {
    const TVertex* V = F->GetVertex();
    TFin* X = F->OtherFin();
    if (V == nullptr || X == nullptr) return nullptr;
    int Passed = 1;
    while (X->PrevFin != nullptr && Passed <= V->EdgeCount()) {
        X = X->PrevFin->OtherFin();
        if (X == nullptr) return nullptr;
        ++Passed;
    }
    return X->PrevFin == nullptr && Passed == V->EdgeCount() ? X : nullptr;
}

// The numbering the finder reads: the vertex count, each edge's vertices (of its first fin, then its
// second; -1 for none) and each vertex's edges in order.
std::vector<int> FinderNumbering(TManifold& Network) {
    std::vector<int> N;
    TVertexContainer& Vertices = Network.Vertices();
    TEdgeContainer& Edges = Network.Edges();
    N.push_back(Vertices.Count());
    for (int I = 0; I < Edges.Count(); ++I)
        for (const TFin* F : {Edges.Edge(I)->Fin1(), Edges.Edge(I)->Fin2()})
            N.push_back(F != nullptr && F->GetVertex() != nullptr ? F->GetVertex()->Index() : -1);
    for (int I = 0; I < Vertices.Count(); ++I) {
        const TVertex* V = Vertices.Vertex(I);
        N.push_back(V->EdgeCount());
        for (int J = 0; J < V->EdgeCount(); ++J) N.push_back(V->Edge(J)->Index());
    }
    return N;
}

// Each loop's fins as their edges' numbers, positive for a first fin and negative for a second
// (the edge's number plus one either way).
std::vector<std::vector<int>> LoopNumbers(const TFaceLoops& Loops) {
    std::vector<std::vector<int>> N;
    for (const std::vector<TFin*>& Loop : Loops) {
        N.emplace_back();
        for (const TFin* F : Loop) N.back().push_back((F == F->GetEdge()->Fin1() ? 1 : -1) * (F->GetEdge()->Index() + 1));
    }
    return N;
}

// The fins of Manifold the loop numbers stand for; nothing where a number names no edge.
std::optional<TFaceLoops> LoopFins(TManifold& Manifold, const std::vector<std::vector<int>>& Numbers) {
    TEdgeContainer& Edges = Manifold.Edges();
    TFaceLoops Loops;
    Loops.reserve(Numbers.size());
    for (const std::vector<int>& Loop : Numbers) {
        Loops.emplace_back();
        Loops.back().reserve(Loop.size());
        for (const int N : Loop) {
            const int Index = (N > 0 ? N : -N) - 1;
            if (Index < 0 || Index >= Edges.Count()) return std::nullopt;
            TEdge* E = Edges.Edge(Index);
            TFin* F = N > 0 ? E->Fin1() : E->Fin2();
            if (F == nullptr) return std::nullopt;
            Loops.back().push_back(F);
        }
    }
    return Loops;
}

// The vector area of a loop, from its corners' places.
TMVector LoopArea(const std::vector<TMVector>& Corners) {
    TMVector Area{0, 0, 0};
    for (std::size_t I = 0; I < Corners.size(); ++I)
        Area = VectorAdd(Area, VectorCross(Corners[I], Corners[(I + 1) % Corners.size()]));
    return Area;
}

// A face's corners as their vertices' numbers, from its first fin on.
std::vector<int> CornerNumbers(const TFace& F) {
    std::vector<int> N;
    for (const TFin* Fin : F.Fins()) N.push_back(Fin->GetVertex() != nullptr ? Fin->GetVertex()->Index() : -1);
    return N;
}

// The places of the vertices of those numbers in Manifold.
std::vector<TMVector> Places(TManifold& Manifold, const std::vector<int>& Corners) {
    std::vector<TMVector> P;
    for (int I : Corners) P.push_back(I >= 0 ? Manifold.Vertices().Vertex(I)->Position : ZeroVector);
    return P;
}

// Whether an open loop of vector area Own closes again against the faces across its edges, of
// vector areas Across: when its corners turn within 45 degrees of theirs.
bool ClosesAgain(const TMVector& Own, const std::vector<TMVector>& Across) {
    TMVector Beside{0, 0, 0};
    for (const TMVector& A : Across)
        if (VectorLength(A) > 0) Beside = VectorAdd(Beside, VectorNormalise(A));
    return VectorLength(Own) > 0 && VectorLength(Beside) > 0 &&
           VectorDot(VectorNormalise(Own), VectorNormalise(Beside)) > std::numbers::sqrt2 / 2;
}

// The open loops left as exterior faces, beyond the outline: a piece of the network (its edges
// joined through vertices) is a sheet with one outline, and the shortest cycles can miss a face
// with an inward corner (an L whose corner holds only its two sides), which is then left open as
// if it were a second outline, a hole in the surface without a word. Such a loop runs round with
// the faces beside it, as each face does, where an outline runs against them: it is made a face
// when its corners turn within 45 degrees of the faces across its edges. The longest open loop of
// each piece stays the outline, and a loop whose corners span no area (a lens of two edges, the
// end of a tube, which stands across the faces beside it) stays open. Which loop is the longest
// narrows Margin as the finder's comparisons do; each other loop, what it was weighed against and
// the answer go to Weighed.
void CloseMissedFaces(TManifold& Manifold, double& Margin, std::vector<TFinderWitness::TWeighedLoop>& Weighed) {
    TFaces& Faces = Manifold.Faces();
    TVertexContainer& Vertices = Manifold.Vertices();
    std::vector<int> PieceOf(static_cast<std::size_t>(Vertices.Count()), -1);
    int Pieces = 0;
    for (int I = 0; I < Vertices.Count(); ++I) {
        if (PieceOf[static_cast<std::size_t>(I)] >= 0) continue;
        std::vector<TVertex*> Queue{Vertices.Vertex(I)};
        PieceOf[static_cast<std::size_t>(I)] = Pieces;
        for (std::size_t Head = 0; Head < Queue.size(); ++Head)
            for (int K = 0; K < Queue[Head]->EdgeCount(); ++K)
                if (TVertex* W = Queue[Head]->Edge(K)->OtherVertex(Queue[Head]);
                    W != nullptr && W->Index() >= 0 && PieceOf[static_cast<std::size_t>(W->Index())] < 0) {
                    PieceOf[static_cast<std::size_t>(W->Index())] = Pieces;
                    Queue.push_back(W);
                }
        ++Pieces;
    }
    // Each piece's open loops, the longest first.
    std::vector<std::vector<std::pair<double, TFace*>>> Open(static_cast<std::size_t>(Pieces));
    for (int I = 0; I < Faces.Count(); ++I) {
        TFace* F = Faces.Face(I);
        const TVertex* V = F->FirstFin() != nullptr ? F->FirstFin()->GetVertex() : nullptr;
        if (!F->IsExterior() || V == nullptr || V->Index() < 0) continue;
        double Length = 0;
        for (const TFin* Fin : F->Fins()) Length += Fin->GetEdge()->Length();
        Open[static_cast<std::size_t>(PieceOf[static_cast<std::size_t>(V->Index())])].emplace_back(Length, F);
    }
    for (auto& Loops : Open) {
        if (Loops.size() < 2) continue;
        std::stable_sort(Loops.begin(), Loops.end(), [&Margin](const auto& A, const auto& B) {
            const double Gap = std::fabs(A.first - B.first);
            if (A.second != B.second) Margin = Gap >= 0 ? std::min(Margin, Gap) : 0.0;
            return A.first > B.first;
        });
        for (std::size_t K = 1; K < Loops.size(); ++K) {
            TFace* F = Loops[K].second;
            TFinderWitness::TWeighedLoop W;
            W.Corners = CornerNumbers(*F);
            std::vector<TMVector> AcrossAreas;
            for (const TFin* Fin : F->Fins()) {
                const TFace* Across = Fin->OtherFin() != nullptr ? Fin->OtherFin()->GetFace() : nullptr;
                if (Across == nullptr || Across->IsExterior()) continue;
                W.Across.push_back(CornerNumbers(*Across));
                AcrossAreas.push_back(LoopArea(Places(Manifold, W.Across.back())));
            }
            W.Closed = ClosesAgain(LoopArea(Places(Manifold, W.Corners)), AcrossAreas);
            if (W.Closed) F->Exterior = 0;
            Weighed.push_back(std::move(W));
        }
    }
}

}  // namespace

TFin* TQMCycleEdge::Fin() const {
    if (Edge == nullptr || Vertex == nullptr) return nullptr;
    return Edge->GetFin(Vertex);
}

bool TQMCycle::Contains(const TEdge* E) const {
    return std::any_of(Ring.begin(), Ring.end(), [E](const TQMCycleEdge& X) { return X.Edge == E; });
}

void TQMCycle::Reverse() {
    if (Ring.size() > 1) std::reverse(Ring.begin() + 1, Ring.end());
    for (TQMCycleEdge& X : Ring) X.Vertex = X.Edge->OtherVertex(X.Vertex);
}

// ---- connectivity ----

void TQuillmoor::SetAllActive() {
    for (auto& D : FVertexData) D.Active = true;
    for (auto& D : FEdgeData) D.Active = true;
}

void TQuillmoor::SetVertexActive(TVertex* V, bool Value) {
    const int VI = V->Index();
    FVertexData[static_cast<std::size_t>(VI)].Active = Value;
    for (const TArc* A = ArcsBegin(VI); A != ArcsEnd(VI); ++A) FEdgeData[static_cast<std::size_t>(A->EdgeIndex)].Active = Value;
}

void TQuillmoor::LabelPieces() {
    // Depth first with an explicit stack: a hull network is far too deep for recursion.
    TVertexContainer& Vertices = FManifold->Vertices();
    FPieceOf.assign(static_cast<std::size_t>(Vertices.Count()), -1);
    FPieceSize.clear();
    std::vector<TVertex*> Stack;
    for (int I = 0; I < Vertices.Count(); ++I) {
        TVertex* Start = Vertices.Vertex(I);
        if (FPieceOf[static_cast<std::size_t>(Start->Index())] >= 0) continue;
        const int Piece = static_cast<int>(FPieceSize.size());
        FPieceSize.push_back(1);
        FPieceOf[static_cast<std::size_t>(Start->Index())] = Piece;
        Stack.push_back(Start);
        while (!Stack.empty()) {
            TVertex* V = Stack.back();
            Stack.pop_back();
            for (int J = 0; J < V->EdgeCount(); ++J) {
                TVertex* W = V->Edge(J)->OtherVertex(V);
                if (W == nullptr || FPieceOf[static_cast<std::size_t>(W->Index())] >= 0) continue;
                FPieceOf[static_cast<std::size_t>(W->Index())] = Piece;
                ++FPieceSize.back();
                Stack.push_back(W);
            }
        }
    }
}

bool TQuillmoor::IsDisconnectedAround(const std::vector<TVertex*>& Removed) {
    // The removed vertices lie in one piece of the graph (they hang together by the edge or ring
    // removed), and the other pieces have nothing to do with it: a surface of two separate closed
    // pieces finds the faces of each as if it were alone. Every part left of that piece holds a
    // neighbour of a removed vertex, so the rest hangs together exactly when those neighbours do.
    // An active edge between two removed vertices is a part of its own.
    ++FSearchRun;
    std::vector<TVertex*>& Seeds = FFillSeeds;
    Seeds.clear();
    bool Chord = false;
    for (TVertex* V : Removed)
        for (const TArc* A = ArcsBegin(V->Index()); A != ArcsEnd(V->Index()); ++A) {
            TVertex* W = A->Other;
            if (W == nullptr) continue;
            TVertexData& D = FVertexData[static_cast<std::size_t>(A->OtherIndex)];
            if (!D.Active) {
                Chord = Chord || FEdgeData[static_cast<std::size_t>(A->EdgeIndex)].Active;
                continue;
            }
            if (D.SearchRun == FSearchRun) continue;
            D.SearchRun = FSearchRun;
            D.Group = static_cast<int>(Seeds.size());
            Seeds.push_back(W);
        }
    // The fill needs a start: an active vertex with an active edge. Vertices away from the removed
    // ones keep all their edges.
    std::size_t RemovedCount = 0;
    for (TVertex* V : Removed)
        if (VD(V).SearchRun != -FSearchRun) {
            VD(V).SearchRun = -FSearchRun;
            ++RemovedCount;
        }
    const auto HasActiveEdge = [this](TVertex* V) {
        for (int J = 0; J < V->EdgeCount(); ++J)
            if (ED(V->Edge(J)).Active) return true;
        return false;
    };
    const std::size_t PieceSize = Removed.empty() ? 0 : FPieceSize[static_cast<std::size_t>(FPieceOf[static_cast<std::size_t>(Removed.front()->Index())])];
    const std::size_t Left = PieceSize - RemovedCount;
    const bool HasStart = Left > Seeds.size() || std::any_of(Seeds.begin(), Seeds.end(), HasActiveEdge);
    if (!HasStart) return false;
    if (Chord) return true;
    if (Seeds.size() <= 1) return false;

    // One breadth-first search per seed, taking turns; searches that meet merge. A search that
    // runs dry while others remain has found a piece of its own.
    const std::size_t N = Seeds.size();
    std::vector<int>& Parent = FFillParent;
    std::vector<std::vector<TVertex*>>& Queue = FFillQueue;
    std::vector<std::size_t>& Head = FFillHead;
    Parent.resize(N);
    if (Queue.size() < N) Queue.resize(N);
    Head.assign(N, 0);
    for (std::size_t G = 0; G < N; ++G) {
        Parent[G] = static_cast<int>(G);
        Queue[G].assign(1, Seeds[G]);
    }
    const auto Find = [&Parent](int G) {
        while (Parent[static_cast<std::size_t>(G)] != G) G = Parent[static_cast<std::size_t>(G)] = Parent[static_cast<std::size_t>(Parent[static_cast<std::size_t>(G)])];
        return G;
    };
    std::size_t Groups = N;
    while (true) {
        for (std::size_t G = 0; G < N; ++G) {
            if (Find(static_cast<int>(G)) != static_cast<int>(G)) continue;
            if (Head[G] == Queue[G].size()) return true;
            TVertex* V = Queue[G][Head[G]++];
            const int VI = V->Index();
            for (const TArc* A = ArcsBegin(VI); A != ArcsEnd(VI); ++A) {
                if (!FEdgeData[static_cast<std::size_t>(A->EdgeIndex)].Active) continue;
                TVertex* W = A->Other;
                if (W == nullptr || !FVertexData[static_cast<std::size_t>(A->OtherIndex)].Active) continue;
                TVertexData& D = FVertexData[static_cast<std::size_t>(A->OtherIndex)];
                if (D.SearchRun != FSearchRun) {
                    D.SearchRun = FSearchRun;
                    D.Group = static_cast<int>(G);
                    Queue[G].push_back(W);
                    continue;
                }
                const int H = Find(D.Group);
                if (H == static_cast<int>(G)) continue;
                if (--Groups == 1) return false;
                // This search takes over the other one, the shorter waiting list joining the longer.
                const std::size_t Gone = static_cast<std::size_t>(H);
                if (Queue[G].size() - Head[G] < Queue[Gone].size() - Head[Gone]) {
                    std::swap(Queue[G], Queue[Gone]);
                    std::swap(Head[G], Head[Gone]);
                }
                Queue[G].insert(Queue[G].end(), Queue[Gone].begin() + static_cast<std::ptrdiff_t>(Head[Gone]), Queue[Gone].end());
                Queue[Gone].clear();
                Head[Gone] = 0;
                Parent[Gone] = static_cast<int>(G);
            }
        }
    }
}

bool TQuillmoor::IsSeparatingEdge(TEdge* E) {
    TVertex* A = E->Fin1()->GetVertex();
    TVertex* B = E->Fin2()->GetVertex();
    SetVertexActive(A, false);
    SetVertexActive(B, false);
    FRemoved.assign({A, B});
    const bool Result = IsDisconnectedAround(FRemoved);
    SetVertexActive(A, true);
    SetVertexActive(B, true);
    return Result;
}

bool TQuillmoor::IsSeparatingCycle(const TQMCycle& C) {
    std::vector<TVertex*>& Removed = FRemoved;
    Removed.clear();
    for (const TQMCycleEdge& X : C.Ring) {
        for (TVertex* V : {X.Edge->Fin1()->GetVertex(), X.Edge->Fin2()->GetVertex()}) {
            VD(V).Active = false;
            Removed.push_back(V);
        }
        ED(X.Edge).Active = false;
    }
    const bool Result = IsDisconnectedAround(Removed);
    for (const TQMCycleEdge& X : C.Ring) {
        VD(X.Edge->Fin1()->GetVertex()).Active = true;
        VD(X.Edge->Fin2()->GetVertex()).Active = true;
        ED(X.Edge).Active = true;
    }
    return Result;
}

// ---- what the run compares ----

void TQuillmoor::Compared(double A, double B) {
    if (A == 0 && B == 0) return;
    const double Gap = std::fabs(A - B);
    // A length that is not a number answers every comparison no: no margin.
    FMargin = Gap >= 0 ? std::min(FMargin, Gap) : 0.0;
}

bool TQuillmoor::TSeedOrder::operator()(const TSeedKey& A, const TSeedKey& B) const {
    // As std::tuple's <. Only where the lengths decide between two edges do they count: an edge
    // against itself, found again in the set, decides nothing.
    if (std::get<0>(A) < std::get<0>(B)) return true;
    if (std::get<0>(B) < std::get<0>(A)) return false;
    if (std::get<1>(A) < std::get<1>(B)) return true;
    if (std::get<1>(B) < std::get<1>(A)) return false;
    if (std::get<3>(A) != std::get<3>(B)) Q->Compared(std::get<2>(A), std::get<2>(B));
    if (std::get<2>(A) < std::get<2>(B)) return true;
    if (std::get<2>(B) < std::get<2>(A)) return false;
    return std::get<3>(A) < std::get<3>(B);
}

bool TQuillmoor::TQueueOrder::operator()(const TQueueItem& A, const TQueueItem& B) const {
    // As std::greater: B < A.
    Q->Compared(A.first, B.first);
    return B < A;
}

// ---- the edge heap ----

TQuillmoor::TSeedKey TQuillmoor::SeedKey(TEdge* E) {
    const int Index = E->Index();
    return {-FacedFins(E), FEdgeData[static_cast<std::size_t>(Index)].UseCount, FLengths[static_cast<std::size_t>(Index)], Index};
}

void TQuillmoor::HeapAdd(TEdge* E) {
    FHeapKeys[static_cast<std::size_t>(E->Index())] = SeedKey(E);
    FEdgeHeap.insert(FHeapKeys[static_cast<std::size_t>(E->Index())]);
    ED(E).InHeap = true;
}

void TQuillmoor::HeapRemove(TEdge* E) {
    if (!ED(E).InHeap) return;
    FEdgeHeap.erase(FHeapKeys[static_cast<std::size_t>(E->Index())]);
    ED(E).InHeap = false;
}

void TQuillmoor::HeapUpdate(TEdge* E) {
    // The exterior faces are made after the work records are gone.
    if (static_cast<std::size_t>(E->Index()) >= FEdgeData.size() || !ED(E).InHeap) return;
    HeapRemove(E);
    if (FacedFins(E) < 2) HeapAdd(E);
}

// ---- candidate cycles ----

void TQuillmoor::ReadNetwork() {
    TVertexContainer& Vertices = FManifold->Vertices();
    TEdgeContainer& Edges = FManifold->Edges();
    FVertices.resize(static_cast<std::size_t>(Vertices.Count()));
    FArcStart.assign(1, 0);
    FArcs.clear();
    for (int I = 0; I < Vertices.Count(); ++I) {
        TVertex* V = FVertices[static_cast<std::size_t>(I)] = Vertices.Vertex(I);
        for (int J = 0; J < V->EdgeCount(); ++J) {
            TArc A;
            A.Edge = V->Edge(J);
            A.Other = A.Edge->OtherVertex(V);
            A.EdgeIndex = A.Edge->Index();
            A.OtherIndex = A.Other != nullptr ? A.Other->Index() : -1;
            FArcs.push_back(A);
        }
        FArcStart.push_back(FArcs.size());
    }
    FLengths.resize(static_cast<std::size_t>(Edges.Count()));
    FLengthsFinite = true;
    for (int I = 0; I < Edges.Count(); ++I) {
        FLengths[static_cast<std::size_t>(I)] = Edges.Edge(I)->Length();
        FLengthsFinite = FLengthsFinite && std::isfinite(FLengths[static_cast<std::size_t>(I)]);
    }
}

bool TQuillmoor::IsAdmissible(TVertex* V, int VI, const TArc& Arc) {
    TEdge* E = Arc.Edge;
    const TEdgeData& Data = FEdgeData[static_cast<std::size_t>(Arc.EdgeIndex)];
    if (!Data.Active || !Data.InHeap || FacedFins(E) == 2) return false;
    if (ArcsEnd(VI) - ArcsBegin(VI) < 3) return true;
    // The path must not turn along the corner of a face already made at V.
    TEdge* A = FVertexData[static_cast<std::size_t>(VI)].Predecessor;
    TFin* F = A->GetFin(V);
    if (F->NextFin != nullptr && F->NextFin->GetEdge() == E) return false;
    TFin* O = F->OtherFin();
    return !(O != nullptr && O->PrevFin != nullptr && O->PrevFin->GetEdge() == E);
}

bool TQuillmoor::CanClose(TEdge* E, TEdge* Seed) {
    return E != Seed && FacedFins(E) < 2 && ED(E).InHeap;
}

bool TQuillmoor::IsClosingEdge(TEdge* E, TEdge* Seed) {
    if (!CanClose(E, Seed)) return false;
    const TVertex* A = E->Fin1()->GetVertex();
    const TVertex* B = E->Fin2()->GetVertex();
    if (A == nullptr || B == nullptr) return false;
    const TVertex* RA = VD(A).Root;
    const TVertex* RB = VD(B).Root;
    return RA != nullptr && RB != nullptr && RA != RB;
}

void TQuillmoor::StartSearch(TEdge* Seed) {
    // Only the vertices the last search reached carry anything to clear.
    for (TVertex* V : FTouched) {
        TVertexData& D = VD(V);
        D.Visited = false;
        D.Distance = Unreached;
        D.Predecessor = nullptr;
        D.Root = nullptr;
    }
    FTouched.clear();
    FQueue.clear();
    FRoots = {Seed->Fin1()->GetVertex(), Seed->Fin2()->GetVertex()};
    FUnsettled = {0, 0};
    FOpenArcs = {0, 0};
    for (TVertex* End : {Seed->Fin1()->GetVertex(), Seed->Fin2()->GetVertex()}) {
        if (VD(End).Distance == Unreached) ++FUnsettled[RootSlot(End)];
        VD(End).Distance = 0;
        VD(End).Predecessor = Seed;
        VD(End).Root = End;
        FTouched.push_back(End);
        PushQueue({0.0, End->Index()});
    }
}

void TQuillmoor::PushQueue(const TQueueItem& Item) {
    FQueue.push_back(Item);
    std::push_heap(FQueue.begin(), FQueue.end(), TQueueOrder{this});
}

void TQuillmoor::PopQueue() {
    std::pop_heap(FQueue.begin(), FQueue.end(), TQueueOrder{this});
    FQueue.pop_back();
}

double TQuillmoor::NextDistance() {
    while (!FQueue.empty()) {
        const auto [Distance, Index] = FQueue.front();
        const TVertexData& D = FVertexData[static_cast<std::size_t>(Index)];
        if (!D.Visited && Distance <= D.Distance) return Distance;
        PopQueue();
    }
    return Unreached;
}

TVertex* TQuillmoor::SettleNext() {
    if (NextDistance() == Unreached) return nullptr;
    const int Index = FQueue.front().second;
    PopQueue();
    TVertex* V = FVertices[static_cast<std::size_t>(Index)];
    TVertexData& D = FVertexData[static_cast<std::size_t>(Index)];
    for (const TArc* A = ArcsBegin(Index); A != ArcsEnd(Index); ++A) {
        if (!IsAdmissible(V, Index, *A)) continue;
        TVertex* W = A->Other;
        if (W == nullptr) continue;
        TVertexData& WD = FVertexData[static_cast<std::size_t>(A->OtherIndex)];
        if (WD.Visited) continue;
        const double Near = D.Distance + FLengths[static_cast<std::size_t>(A->EdgeIndex)];
        Compared(Near, WD.Distance);
        if (Near < WD.Distance) {
            if (WD.Distance == Unreached) {
                FTouched.push_back(W);
                ++FUnsettled[RootSlot(D.Root)];
            } else if (WD.Root != D.Root) {
                --FUnsettled[RootSlot(WD.Root)];
                ++FUnsettled[RootSlot(D.Root)];
            }
            WD.Distance = Near;
            WD.Predecessor = A->Edge;
            WD.Root = D.Root;
            PushQueue({Near, A->OtherIndex});
        }
    }
    D.Visited = true;
    --FUnsettled[RootSlot(D.Root)];
    return V;
}

std::vector<std::unique_ptr<TQMCycle>> TQuillmoor::FindCycles(TEdge* Seed) {
    ED(Seed).Active = false;
    struct TRestore {
        TEdgeData& D;
        ~TRestore() { D.Active = true; }
    } Restore{ED(Seed)};
    StartSearch(Seed);
    while (SettleNext() != nullptr) {
    }
    std::vector<std::unique_ptr<TQMCycle>> Cycles;
    TEdgeContainer& Edges = FManifold->Edges();
    for (int I = 0; I < Edges.Count(); ++I)
        if (IsClosingEdge(Edges.Edge(I), Seed)) Cycles.push_back(GenerateCycle(Edges.Edge(I), Seed));
    ++ED(Seed).UseCount;
    return Cycles;
}

void TQuillmoor::CloseSeed(TEdge* Seed) {
    // Every cycle through the seed touches its face, so the candidates go by length alone (closing
    // edges in container order on a tie), and they are tried in the order of all of them: once the
    // shortest found is shorter, with room for the rounding, than any cycle still unfound that
    // could make a face. Such a cycle closes by an edge from a vertex A to a vertex B not settled
    // yet, running the tree's way to A, the edge, the tree's way from B and the seed: at least the
    // seed plus twice the next distance long. B's way is at least the next distance; so is A's way
    // plus the edge where A is not settled, and where it is and the search could take the edge
    // from A (the edge then brought B's distance down to at most that). Where the search could not
    // take it, the edge turns along the corner of a face at A, and so does the cycle, which
    // CreateFace refuses; trying it changes nothing. With lengths that are not all finite numbers,
    // the bound is the next distance plus the seed alone.
    ED(Seed).Active = false;
    struct TRestore {
        TEdgeData& D;
        ~TRestore() { D.Active = true; }
    } Restore{ED(Seed)};
    using TCandidate = std::pair<std::pair<double, int>, std::unique_ptr<TQMCycle>>;
    const auto Later = [this](const TCandidate& A, const TCandidate& B) {
        if (A.first.second != B.first.second) Compared(A.first.first, B.first.first);
        return A.first > B.first;
    };
    std::vector<TCandidate> Found;  // a heap, shortest on top
    const double SeedLength = FLengths[static_cast<std::size_t>(Seed->Index())];
    StartSearch(Seed);
    bool Done = false;
    while (!Done) {
        TVertex* V = SettleNext();
        if (V != nullptr) {
            const int VI = V->Index();
            const int Slot = RootSlot(FVertexData[static_cast<std::size_t>(VI)].Root);
            for (const TArc* A = ArcsBegin(VI); A != ArcsEnd(VI); ++A) {
                TVertex* W = A->Other;
                if (W == nullptr || W == V) continue;
                const TVertexData& WD = FVertexData[static_cast<std::size_t>(A->OtherIndex)];
                if (CanClose(A->Edge, Seed)) {
                    if (WD.Visited)
                        --FOpenArcs[RootSlot(WD.Root)];
                    else
                        ++FOpenArcs[Slot];
                }
                if (!WD.Visited || !IsClosingEdge(A->Edge, Seed)) continue;
                auto C = GenerateCycle(A->Edge, Seed);
                Found.emplace_back(std::make_pair(C->Length, A->EdgeIndex), std::move(C));
                std::push_heap(Found.begin(), Found.end(), Later);
            }
        }
        // Once every vertex reached from one root is settled and no edge that could close a cycle
        // leaves those vertices for one not settled, every vertex still to be settled hangs from
        // the other root, and none can close a cycle (its edges to the first root's vertices are
        // counted, and the rest lead to its own root's): no candidate is left to find, as when the
        // search runs dry.
        const bool Dry = V == nullptr || (FRoots[0] != FRoots[1] && ((FUnsettled[0] == 0 && FOpenArcs[0] == 0) ||
                                                                    (FUnsettled[1] == 0 && FOpenArcs[1] == 0)));
        double Bound = Unreached;
        if (!Dry) {
            const double Next = NextDistance();
            Bound = (FLengthsFinite && Next != Unreached ? 2 * Next : Next) + SeedLength;
        }
        while (!Found.empty()) {
            const double Length = Found.front().first.first;
            if (!Dry) Compared(Length + 1e-9 * Length, Bound);
            if (!Dry && !(Length + 1e-9 * Length < Bound)) break;
            std::pop_heap(Found.begin(), Found.end(), Later);
            std::unique_ptr<TQMCycle> C = std::move(Found.back().second);
            Found.pop_back();
            const bool Valid = IsValid(*C);
            ED(Seed).Active = false;  // the test above leaves every edge of the ring active
            if (Valid && CreateFace(*C) != nullptr) {
                Done = true;
                break;
            }
        }
        if (Dry) Done = true;
    }
    ++ED(Seed).UseCount;
}

std::unique_ptr<TQMCycle> TQuillmoor::GenerateCycle(TEdge* E, TEdge* Seed) {
    TVertex* P = Seed->Fin1()->GetVertex();
    TVertex* Q = Seed->Fin2()->GetVertex();
    TVertex* A = E->Fin1()->GetVertex();
    TVertex* B = E->Fin2()->GetVertex();
    TVertex *R, *W;
    if (VD(A).Root == Q && VD(B).Root == P) {
        R = B;
        W = A;
    } else if (VD(A).Root == P && VD(B).Root == Q) {
        R = A;
        W = B;
    } else {
        throw EGeometryError(Format(
            "TQMCycle.GenerateCycle - Could not find StartVertex and EndVertex from DestinationEdge [%d - %d]",
            {A->Index() + 1, B->Index() + 1}));
    }
    auto C = std::make_unique<TQMCycle>();
    // P down its tree to R: collected from R upwards, then turned round.
    for (TVertex* X = R; X != P;) {
        TEdge* Up = VD(X).Predecessor;
        C->Ring.push_back({Up, X});
        X = Up->OtherVertex(X);
    }
    std::reverse(C->Ring.begin(), C->Ring.end());
    C->Ring.push_back({E, W});
    for (TVertex* X = W; X != Q;) {
        TEdge* Up = VD(X).Predecessor;
        X = Up->OtherVertex(X);
        C->Ring.push_back({Up, X});
    }
    C->Ring.push_back({Seed, P});
    for (const TQMCycleEdge& X : C->Ring) {
        C->Length += X.Edge->Length();
        if (FacedFins(X.Edge) > 0) C->TouchesFace = true;
    }
    return C;
}

bool TQuillmoor::IsValid(const TQMCycle& C) {
    for (const TQMCycleEdge& X : C.Ring)
        if (ED(X.Edge).Separating) return true;
    return !IsSeparatingCycle(C);
}

void TQuillmoor::ProcessCycles(std::vector<std::unique_ptr<TQMCycle>>& Cycles, TEdge* Seed) {
    // Touching a face first, then shortest; equal keys keep the closing edges' order. A cycle's
    // validity (a flood fill) is only worked out when the cycle comes up; skipping the invalid ones
    // there keeps the order of the valid ones.
    std::stable_sort(Cycles.begin(), Cycles.end(), [this](const auto& A, const auto& B) {
        if (A->TouchesFace != B->TouchesFace) return A->TouchesFace;
        if (A != B) Compared(A->Length, B->Length);
        return A->Length < B->Length;
    });
    std::size_t Next = 0;
    while (Next < Cycles.size()) {
        TQMCycle& C = *Cycles[Next];
        if (!IsValid(C)) {
            Cycles.erase(Cycles.begin() + static_cast<std::ptrdiff_t>(Next));
            continue;
        }
        if (CreateFace(C) != nullptr) {
            for (const TQMCycleEdge& X : C.Ring) {
                if (X.Edge == Seed || IsChainEdge(X.Edge)) continue;
                for (std::size_t K = Cycles.size() - 1; K > Next; --K)
                    if (Cycles[K]->Contains(X.Edge)) Cycles.erase(Cycles.begin() + static_cast<std::ptrdiff_t>(K));
            }
            if (FacedFins(Seed) == 2) return;
        }
        Cycles.erase(Cycles.begin() + static_cast<std::ptrdiff_t>(Next));
    }
}

TFace* TQuillmoor::CreateFace(TQMCycle& C) {
    if (C.Ring.empty()) return nullptr;
    const auto Faced = [](const TFin* F) { return F != nullptr && F->GetFace() != nullptr; };
    bool FinFaced = false, OtherFaced = false;
    for (const TQMCycleEdge& X : C.Ring) {
        TFin* F = X.Fin();
        FinFaced = FinFaced || Faced(F);
        OtherFaced = OtherFaced || (F != nullptr && Faced(F->OtherFin()));
    }
    if (FinFaced) {
        if (OtherFaced) return nullptr;
        C.Reverse();
    }
    const std::size_t N = C.Ring.size();
    std::vector<TFin*> Fins(N);
    for (std::size_t I = 0; I < N; ++I) {
        Fins[I] = C.Ring[I].Fin();
        if (Fins[I] == nullptr) return nullptr;
    }
    // The new face must not wrap round the corner of a face already there.
    for (std::size_t I = 0; I < N; ++I) {
        const std::size_t Prev = (I + N - 1) % N;
        const TVertex* Start = C.Ring[Prev].Vertex;
        const TFace* Across = Fins[I]->OtherFin() != nullptr ? Fins[I]->OtherFin()->GetFace() : nullptr;
        const TFace* PrevAcross = Fins[Prev]->OtherFin() != nullptr ? Fins[Prev]->OtherFin()->GetFace() : nullptr;
        if (Start->EdgeCount() > 2 && Across != nullptr && Across == PrevAcross) return nullptr;
    }
    for (std::size_t I = 0; I < N; ++I) {
        Fins[I]->NextFin = Fins[(I + 1) % N];
        Fins[I]->PrevFin = Fins[(I + N - 1) % N];
    }
    TFace* Face = FManifold->AddFace(Fins[0]);
    for (const TQMCycleEdge& X : C.Ring) HeapUpdate(X.Edge);
    return Face;
}

void TQuillmoor::CreateExteriorFaces() {
    TEdgeContainer& Edges = FManifold->Edges();
    for (int I = 0; I < Edges.Count(); ++I) {
        TEdge* E = Edges.Edge(I);
        if (FacedFins(E) != 1) continue;
        TFin* F = E->Fin1()->GetFace() == nullptr ? E->Fin1() : E->Fin2();
        TQMCycle C;
        while (F != nullptr && C.Count() <= Edges.Count()) {
            C.Ring.push_back({F->GetEdge(), F->GetVertex()});
            C.Length += F->GetEdge()->Length();
            F = NextFreeFin(F);
            if (F == nullptr) C.Ring.clear();
            else if (F->GetEdge() == C.Ring.front().Edge) break;
        }
        if (F == nullptr || C.Count() > Edges.Count()) continue;
        if (C.Count() > 1)
            if (TFace* Face = CreateFace(C)) Face->Exterior = 1;
    }
}

// ---- the run ----

void TQuillmoor::CheckForStruts() const {
    const TEdgeContainer& Edges = FManifold->Edges();
    for (int I = 0; I < Edges.Count(); ++I) {
        const TEdge* E = Edges.Edge(I);
        for (const TFin* F : {E->Fin1(), E->Fin2()})
            if (F != nullptr && F->GetVertex() != nullptr && F->GetVertex()->EdgeCount() == 1)
                throw EGeometryError("TQuillmoor.CheckForStruts - Manifold Contains Struts, Cannot generate faces");
    }
}

bool TQuillmoor::Execute(TManifold& AManifold, bool Validate, TFinderWitness* Witness, const TLoopNumbers* GivenLoops,
                         bool Normals) {
    FManifold = &AManifold;
    std::optional<TFaceLoops> Traced;
    CheckForStruts();
    TEdgeContainer& Edges = FManifold->Edges();
    // The shortest edge bounds the margin: while every length moves by less than half of it, no
    // edge becomes as short as nothing, and only the search's roots lie at distance zero.
    FMargin = std::numeric_limits<double>::infinity();
    for (int I = 0; I < Edges.Count(); ++I) {
        const double Length = Edges.Edge(I)->Length();
        FMargin = Length >= 0 ? std::min(FMargin, Length) : 0.0;
    }
    if (Witness != nullptr) {
        *Witness = TFinderWitness();
        Witness->Numbering = FinderNumbering(*FManifold);
        for (int I = 0; I < Edges.Count(); ++I) Witness->Lengths.push_back(Edges.Edge(I)->Length());
    }
    FVertexData.assign(static_cast<std::size_t>(FManifold->Vertices().Count()), {});
    FEdgeData.assign(static_cast<std::size_t>(Edges.Count()), {});
    FHeapKeys.assign(FEdgeData.size(), {});
    FEdgeHeap.clear();
    {
        struct TRelease {
            TQuillmoor& Q;
            ~TRelease() {
                Q.FVertexData.clear();
                Q.FEdgeData.clear();
                Q.FHeapKeys.clear();
                Q.FEdgeHeap.clear();
                Q.FTouched.clear();
                Q.FQueue.clear();
                Q.FArcs.clear();
                Q.FArcStart.clear();
                Q.FVertices.clear();
                Q.FLengths.clear();
                Q.FFillSeeds.clear();
                Q.FFillParent.clear();
                Q.FFillQueue.clear();
                Q.FFillHead.clear();
                Q.FRemoved.clear();
            }
        } Release{*this};

        // The faces the order of the edges round the vertices gives: where the shortest cycles
        // found below take another face (they miss faces with inward corners, an L or a U), these
        // are the faces drawn.
        // Loops handed over that name an edge the network lacks are traced again.
        if (GivenLoops != nullptr && GivenLoops->Traced) Traced = LoopFins(*FManifold, GivenLoops->Loops);
        const bool Handed = GivenLoops != nullptr && (!GivenLoops->Traced || Traced.has_value());
        if (!Handed) Traced = TraceFaceLoops(*FManifold);
        if (Witness != nullptr) {
            if (Handed) {
                Witness->Traced = *GivenLoops;
            } else {
                Witness->Traced.Traced = Traced.has_value();
                if (Traced) Witness->Traced.Loops = LoopNumbers(*Traced);
            }
        }
        ReadNetwork();
        SetAllActive();
        for (auto& D : FVertexData) D.Distance = Unreached;
        FTouched.clear();
        LabelPieces();
        for (int I = 0; I < Edges.Count(); ++I) ED(Edges.Edge(I)).Separating = IsSeparatingEdge(Edges.Edge(I));
        for (int I = 0; I < Edges.Count(); ++I)
            if (FacedFins(Edges.Edge(I)) < 2) HeapAdd(Edges.Edge(I));
        if (FEdgeHeap.size() < 3) {
            if (Witness != nullptr) Witness->Margin = FMargin;
            return false;
        }

        while (!FEdgeHeap.empty()) {
            TEdge* Seed = Edges.Edge(std::get<3>(*FEdgeHeap.begin()));
            if (FacedFins(Seed) == 1) {
                CloseSeed(Seed);
            } else {
                auto Cycles = FindCycles(Seed);
                ProcessCycles(Cycles, Seed);
            }
            ++ED(Seed).UseCount;
            HeapRemove(Seed);
        }
    }
    bool EveryEdgeFaced = true;
    for (int I = 0; I < Edges.Count() && EveryEdgeFaced; ++I) EveryEdgeFaced = FacedFins(Edges.Edge(I)) > 0;
    if (Traced && (!EveryEdgeFaced || !FacesAmongLoops(*FManifold, *Traced))) {
        AdoptFaceLoops(*FManifold, *Traced);
    } else {
        FManifold->DeleteFreeEdges();
        CreateExteriorFaces();
        if (Traced && !FacesAmongLoops(*FManifold, *Traced)) AdoptFaceLoops(*FManifold, *Traced);
    }
    std::vector<TFinderWitness::TWeighedLoop> Weighed;
    CloseMissedFaces(*FManifold, FMargin, Weighed);
    if (Witness != nullptr) Witness->Weighed = std::move(Weighed);
    // Where the loops start and which way they run must not hang on the edge lengths the search
    // weighs: a network moved without changing its faces gets them back as they were.
    SettleFaceLoops(*FManifold);
    if (Validate && ValidateManifold(*FManifold)) return true;
    if (Witness != nullptr) Witness->Margin = FMargin;
    TVertexContainer& Vertices = FManifold->Vertices();
    for (int I = 0; I < Vertices.Count() && Normals; ++I) Vertices.Vertex(I)->UpdateNormal();
    return false;
}

bool TQuillmoor::ValidateManifold(TManifold& Manifold) {
    bool Problem = false;
    const auto Report = [&](const std::string& Line) {
        if (GConsole) GConsole->WriteLine("TQuillmoor.ValidateManifold - " + Line);
        Problem = true;
    };
    TVertexContainer& Vertices = Manifold.Vertices();
    for (int I = 0; I < Vertices.Count(); ++I)
        if (Vertices.Vertex(I)->EdgeCount() < 2) Report(Format("Vertex %d has less than two edges", {I}));
    TEdgeContainer& Edges = Manifold.Edges();
    for (int I = 0; I < Edges.Count(); ++I) {
        const TEdge* E = Edges.Edge(I);
        const TFin* Fins[2] = {E->Fin1(), E->Fin2()};
        for (int S = 0; S < 2; ++S) {
            const std::string Fin = "Fin" + std::to_string(S + 1) + " of Edge " + std::to_string(I);
            const TFin* F = Fins[S];
            if (F == nullptr || F->GetVertex() == nullptr) Report(Fin + " is not connected to a vertex");
            if (F == nullptr || F->PrevFin == nullptr) Report(Fin + " has no previous edge in a face cycle");
            if (F == nullptr || F->NextFin == nullptr) Report(Fin + " has no subsequent edge in a face cycle");
            if (F == nullptr || F->GetFace() == nullptr) Report(Fin + " has no face");
        }
    }
    TFaceContainer& Faces = Manifold.Faces();
    for (int I = 0; I < Faces.Count(); ++I) Faces.Face(I)->Validate();
    return Problem;
}

bool FindFaces(TManifold& Manifold, bool Validate, TFinderWitness* Witness, const TLoopNumbers* Traced, bool Normals) {
    TQuillmoor Finder;
    return Finder.Execute(Manifold, Validate, Witness, Traced, Normals);
}

TLoopNumbers TraceLoopNumbers(TManifold& Network) {
    TLoopNumbers N;
    const std::optional<TFaceLoops> Loops = TraceFaceLoops(Network);
    N.Traced = Loops.has_value();
    if (Loops) N.Loops = LoopNumbers(*Loops);
    return N;
}

bool NumberedAlike(TManifold& A, TManifold& B) { return FinderNumbering(A) == FinderNumbering(B); }

bool FinderWouldRepeat(TManifold& Network, const TFinderWitness& Witness, const TLoopNumbers* Traced) {
    // Why the run would repeat. The finder is deterministic, and apart from the numbering and the
    // loops round the vertices, which must be the same, it reads the network only through edge
    // lengths, and these only through comparisons: the seeds' order, the search's queue, a shorter
    // way to a vertex, candidate loops against each other and against the least length of the
    // loops not found yet (the seed plus twice the search's next distance). Each value compared is
    // the length of one edge, or a sum (in some order) of the lengths of edges, each edge counted
    // at most twice, at most 1 + 1e-9 times over. Between two networks of the same numbering whose
    // edges are E in number, of lengths l and l' summing to S in all and differing by D in all,
    // such a value moves by at most 2 D plus the rounding of two sums of at most E + 1 terms, each
    // within (E + 1) eps / 2 of twice the whole, eps the spacing of doubles at 1; with the
    // 1 + 1e-9 and the rounding of that product, by less than Shift = 1.01 (2 D + 2 E eps S) (for
    // E of one or more). Two values compared move apart or
    // together by less than 2 Shift: where the witness's margin (the least gap between any two
    // values the run compared, and the shortest edge) is above 4 Shift, every comparison comes out
    // as it did, none ends in a tie it did not end in, no edge comes to length zero (so only the
    // roots lie at distance zero, as the margin assumed of two zeros), and the run takes the same
    // steps, makes the same faces and leaves them as it did. The rest of its work (the faces left
    // open, the faces settled, the checks) reads the numbering alone, but for weighing the open
    // loops beyond the outline by their corners' places, which is done again here on the network's
    // places: the same faces, corners and arithmetic give the same answer where the places are the
    // same, so the answer must be the one the run gave.
    if (!(Witness.Margin > 0) || FinderNumbering(Network) != Witness.Numbering) return false;
    TEdgeContainer& Edges = Network.Edges();
    if (Witness.Lengths.size() != static_cast<std::size_t>(Edges.Count())) return false;
    double D = 0, S = 0;
    for (int I = 0; I < Edges.Count(); ++I) {
        const double Was = Witness.Lengths[static_cast<std::size_t>(I)], Now = Edges.Edge(I)->Length();
        D += std::fabs(Now - Was);
        S += Was + Now;
    }
    const double Shift = 1.01 * (2 * D + 2 * Edges.Count() * std::numeric_limits<double>::epsilon() * S);
    if (!(4 * Shift < Witness.Margin)) return false;
    for (const TFinderWitness::TWeighedLoop& W : Witness.Weighed) {
        std::vector<TMVector> AcrossAreas;
        for (const std::vector<int>& Across : W.Across) AcrossAreas.push_back(LoopArea(Places(Network, Across)));
        if (ClosesAgain(LoopArea(Places(Network, W.Corners)), AcrossAreas) != W.Closed) return false;
    }
    return TracedAsWitnessed(Traced != nullptr ? *Traced : TraceLoopNumbers(Network), Witness);
}

bool TracedAsWitnessed(const TLoopNumbers& Traced, const TFinderWitness& Witness) { return Traced == Witness.Traced; }

}  // namespace sarnova
