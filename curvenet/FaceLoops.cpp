#include "curvenet/FaceLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <set>
#include <unordered_map>

namespace sarnova {

namespace {

// The unit direction of E leaving V: the edge's own tangent, or its chord when it has none.
TMVector Leaving(const TEdge* E, const TVertex* V) {
    TMVector D = E->GetFin(V)->Direction();
    if (VectorLength(D) < 0.5) D = VectorNormalise(VectorFromTo(V->Position, E->OtherVertex(V)->Position));
    return D;
}

// The unit directions in which every edge leaves the vertex of its first and of its second fin,
// worked out once: each is read several times, and reading an edge's tangent means evaluating its
// curve.
class TLeavings {
public:
    explicit TLeavings(TEdgeContainer& Edges) {
        FDirections.reserve(static_cast<std::size_t>(Edges.Count()));
        for (int I = 0; I < Edges.Count(); ++I) {
            const TEdge* E = Edges.Edge(I);
            FDirections.push_back({Leaving(E, E->Fin1()->GetVertex()), Leaving(E, E->Fin2()->GetVertex())});
        }
    }
    // E leaving V, one of its two distinct ends.
    const TMVector& operator()(const TEdge* E, const TVertex* V) const {
        return FDirections[static_cast<std::size_t>(E->Index())][E->Fin1()->GetVertex() == V ? 0 : 1];
    }

private:
    std::vector<std::array<TMVector, 2>> FDirections;
};

// The eigenvector of the smallest eigenvalue of the symmetric matrix A (Jacobi rotations), and
// whether that eigenvalue stands clearly below the others.
TMVector SmallestAxis(std::array<std::array<double, 3>, 3> A, bool& Clear) {
    std::array<std::array<double, 3>, 3> V{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int Sweep = 0; Sweep < 30; ++Sweep) {
        const double Off = std::abs(A[0][1]) + std::abs(A[0][2]) + std::abs(A[1][2]);
        if (Off < 1e-15) break;
        for (int P = 0; P < 2; ++P)
            for (int Q = P + 1; Q < 3; ++Q) {
                if (std::abs(A[P][Q]) < 1e-300) continue;
                const double Theta = (A[Q][Q] - A[P][P]) / (2 * A[P][Q]);
                const double T = (Theta >= 0 ? 1.0 : -1.0) / (std::abs(Theta) + std::sqrt(Theta * Theta + 1));
                const double C = 1 / std::sqrt(T * T + 1), S = T * C;
                for (int K = 0; K < 3; ++K) {
                    const double AKP = A[K][P], AKQ = A[K][Q];
                    A[K][P] = C * AKP - S * AKQ;
                    A[K][Q] = S * AKP + C * AKQ;
                }
                for (int K = 0; K < 3; ++K) {
                    const double APK = A[P][K], AQK = A[Q][K];
                    A[P][K] = C * APK - S * AQK;
                    A[Q][K] = S * APK + C * AQK;
                }
                for (int K = 0; K < 3; ++K) {
                    const double VKP = V[K][P], VKQ = V[K][Q];
                    V[K][P] = C * VKP - S * VKQ;
                    V[K][Q] = S * VKP + C * VKQ;
                }
            }
    }
    std::array<int, 3> Order{0, 1, 2};
    std::sort(Order.begin(), Order.end(), [&A](int I, int J) { return A[I][I] < A[J][J]; });
    Clear = A[Order[0]][Order[0]] < 0.5 * A[Order[1]][Order[1]];
    const int M = Order[0];
    return {V[0][M], V[1][M], V[2][M]};
}

// The surface's normal at a vertex of three or more edges, up to its sign: the direction the edges
// leave least along; at a corner whose edges spread evenly in space (a box corner) the direction
// they lean to on the whole.
TMVector VertexNormal(const TVertex* V, const TLeavings& Leaving) {
    std::array<std::array<double, 3>, 3> A{};
    TMVector Sum{0, 0, 0};
    for (int K = 0; K < V->EdgeCount(); ++K) {
        const TMVector D = Leaving(V->Edge(K), V);
        const std::array<double, 3> C{D.X, D.Y, D.Z};
        for (int I = 0; I < 3; ++I)
            for (int J = 0; J < 3; ++J) A[I][J] += C[I] * C[J];
        Sum = VectorAdd(Sum, D);
    }
    bool Clear = false;
    const TMVector Axis = SmallestAxis(A, Clear);
    if (!Clear && VectorLength(Sum) > 0.5) return VectorNormalise(Sum);
    return Axis;
}

// N carried along E from V to its other end: turned as the edge's tangent turns on the way.
TMVector Carried(const TMVector& N, const TEdge* E, const TVertex* V, const TLeavings& Leaving) {
    const TVertex* W = E->OtherVertex(V);
    const TMVector A = Leaving(E, V);
    const TMVector B = VectorNegate(Leaving(E, W));
    const double Cos = std::clamp(VectorDot(A, B), -1.0, 1.0);
    TMVector Axis = VectorCross(A, B);
    if (VectorLength(Axis) < 1e-3) {
        if (Cos > 0) return N;
        // A half turn: about the normal of the plane of the tangent and the chord.
        Axis = VectorCross(A, VectorFromTo(V->Position, W->Position));
        if (VectorLength(Axis) < 1e-12) return N;
    }
    const TMVector K = VectorNormalise(Axis);
    const double Sin = std::sqrt(std::max(0.0, 1 - Cos * Cos));
    // Rodrigues' rotation by the angle between A and B about K.
    return VectorAdd(VectorAdd(VectorScale(N, Cos), VectorScale(VectorCross(K, N), Sin)),
                     VectorScale(K, VectorDot(K, N) * (1 - Cos)));
}

}  // namespace

std::optional<TFaceLoops> TraceFaceLoops(TManifold& Manifold) {
    TVertexContainer& Vertices = Manifold.Vertices();
    TEdgeContainer& Edges = Manifold.Edges();
    const int VertexCount = Vertices.Count(), EdgeCount = Edges.Count();
    if (VertexCount == 0 || EdgeCount == 0) return std::nullopt;
    for (int I = 0; I < EdgeCount; ++I) {
        const TEdge* E = Edges.Edge(I);
        const TVertex* A = E->Fin1()->GetVertex();
        const TVertex* B = E->Fin2()->GetVertex();
        if (A == nullptr || B == nullptr || A == B) return std::nullopt;
    }
    for (int I = 0; I < VertexCount; ++I)
        if (Vertices.Vertex(I)->EdgeCount() < 2) return std::nullopt;

    const TLeavings Leaving(Edges);

    // The normals, turned one way: carried breadth first from the vertex of most edges.
    std::vector<TMVector> Normal(static_cast<std::size_t>(VertexCount));
    std::vector<bool> Reached(static_cast<std::size_t>(VertexCount), false);
    int Start = 0;
    for (int I = 1; I < VertexCount; ++I)
        if (Vertices.Vertex(I)->EdgeCount() > Vertices.Vertex(Start)->EdgeCount()) Start = I;
    const auto At = [](const TVertex* V) { return static_cast<std::size_t>(V->Index()); };
    {
        TVertex* S = Vertices.Vertex(Start);
        if (S->EdgeCount() < 3) {
            // A single loop of edges: the normal of its plane.
            TMVector Sum{0, 0, 0};
            for (int I = 0; I < VertexCount; ++I) {
                const TVertex* V = Vertices.Vertex(I);
                Sum = VectorAdd(Sum, VectorCross(Leaving(V->Edge(0), V), Leaving(V->Edge(1), V)));
            }
            Normal[At(S)] = VectorLength(Sum) > 1e-12 ? VectorNormalise(Sum) : TMVector{0, 0, 1};
        } else {
            Normal[At(S)] = VertexNormal(S, Leaving);
        }
        Reached[At(S)] = true;
        std::vector<TVertex*> Queue{S};
        for (std::size_t Head = 0; Head < Queue.size(); ++Head) {
            TVertex* V = Queue[Head];
            for (int K = 0; K < V->EdgeCount(); ++K) {
                TEdge* E = V->Edge(K);
                TVertex* W = E->OtherVertex(V);
                if (Reached[At(W)]) continue;
                Reached[At(W)] = true;
                const TMVector Guide = Carried(Normal[At(V)], E, V, Leaving);
                TMVector N = Guide;
                if (W->EdgeCount() >= 3) {
                    N = VertexNormal(W, Leaving);
                    if (VectorDot(N, Guide) < 0) N = VectorNegate(N);
                }
                Normal[At(W)] = N;
                Queue.push_back(W);
            }
        }
        if (static_cast<int>(Queue.size()) != VertexCount) return std::nullopt;
    }

    // The edges round each vertex, counter-clockwise about its normal; Place[edge][end] is the
    // edge's place in that order at the vertex of its first (0) or second (1) fin.
    std::vector<std::vector<TEdge*>> Round(static_cast<std::size_t>(VertexCount));
    std::vector<std::array<int, 2>> Place(static_cast<std::size_t>(EdgeCount), {-1, -1});
    for (int I = 0; I < VertexCount; ++I) {
        TVertex* V = Vertices.Vertex(I);
        std::vector<TEdge*>& Order = Round[static_cast<std::size_t>(I)];
        for (int K = 0; K < V->EdgeCount(); ++K) Order.push_back(V->Edge(K));
        if (Order.size() > 2) {
            const TMVector N = VectorNormalise(Normal[static_cast<std::size_t>(I)]);
            TMVector U1 = VectorPerpendicularPart(N, Leaving(Order[0], V));
            if (VectorLength(U1) < 1e-9) U1 = VectorPerpendicularPart(N, Leaving(Order[1], V));
            U1 = VectorNormalise(U1);
            const TMVector U2 = VectorCross(N, U1);
            std::vector<std::pair<double, TEdge*>> Angle;
            for (TEdge* E : Order) {
                const TMVector D = Leaving(E, V);
                Angle.emplace_back(std::atan2(VectorDot(D, U2), VectorDot(D, U1)), E);
            }
            std::stable_sort(Angle.begin(), Angle.end(),
                             [](const auto& A, const auto& B) { return A.first < B.first; });
            for (std::size_t K = 0; K < Order.size(); ++K) Order[K] = Angle[K].second;
        }
        for (std::size_t K = 0; K < Order.size(); ++K) {
            TEdge* E = Order[K];
            const int End = E->Fin1()->GetVertex() == V ? 0 : 1;
            if (Place[static_cast<std::size_t>(E->Index())][static_cast<std::size_t>(End)] >= 0) return std::nullopt;
            Place[static_cast<std::size_t>(E->Index())][static_cast<std::size_t>(End)] = static_cast<int>(K);
        }
    }

    // A fin arriving at V along E goes on along the edge before E in the order round V.
    const auto Next = [&](TFin* F) {
        TVertex* V = F->GetVertex();
        TEdge* E = F->GetEdge();
        const std::vector<TEdge*>& Order = Round[At(V)];
        const int End = E->Fin1()->GetVertex() == V ? 0 : 1;
        const int K = Place[static_cast<std::size_t>(E->Index())][static_cast<std::size_t>(End)];
        TEdge* Out = Order[static_cast<std::size_t>((K + static_cast<int>(Order.size()) - 1) % static_cast<int>(Order.size()))];
        return Out->GetFin(Out->OtherVertex(V));
    };
    std::vector<std::array<bool, 2>> Used(static_cast<std::size_t>(EdgeCount), {false, false});
    const auto Mark = [&Used](TFin* F) -> bool {
        TEdge* E = F->GetEdge();
        bool& U = Used[static_cast<std::size_t>(E->Index())][E->Fin1() == F ? 0 : 1];
        const bool Was = U;
        U = true;
        return Was;
    };
    std::vector<std::vector<TFin*>> Loops;
    // Per edge, the number (plus one) of the last loop that ran along it.
    std::vector<std::size_t> SeenIn(static_cast<std::size_t>(EdgeCount), 0);
    for (int I = 0; I < EdgeCount; ++I)
        for (TFin* First : {Edges.Edge(I)->Fin1(), Edges.Edge(I)->Fin2()}) {
            if (Used[static_cast<std::size_t>(I)][First == Edges.Edge(I)->Fin1() ? 0 : 1]) continue;
            std::vector<TFin*> Loop;
            TFin* F = First;
            do {
                if (Mark(F)) return std::nullopt;
                Loop.push_back(F);
                F = Next(F);
            } while (F != First);
            // A loop that runs along an edge both ways wraps round a dangling piece.
            const std::size_t Stamp = Loops.size() + 1;
            for (const TFin* X : Loop) {
                std::size_t& Seen = SeenIn[static_cast<std::size_t>(X->GetEdge()->Index())];
                if (Seen == Stamp) return std::nullopt;
                Seen = Stamp;
            }
            Loops.push_back(std::move(Loop));
        }
    if (VertexCount - EdgeCount + static_cast<int>(Loops.size()) != 2) return std::nullopt;
    return Loops;
}

namespace {

using TEdgeSet = std::vector<int>;

TEdgeSet EdgesOf(const std::vector<TFin*>& Fins) {
    TEdgeSet K;
    for (const TFin* F : Fins) K.push_back(F->GetEdge()->Index());
    std::sort(K.begin(), K.end());
    return K;
}

std::multiset<TEdgeSet> EdgeSets(const TFaceLoops& Loops) {
    std::multiset<TEdgeSet> Sets;
    for (const auto& L : Loops) Sets.insert(EdgesOf(L));
    return Sets;
}

}  // namespace

bool FacesAmongLoops(TManifold& Manifold, const TFaceLoops& Loops) {
    const std::multiset<TEdgeSet> Sets = EdgeSets(Loops);
    TFaces& Faces = Manifold.Faces();
    for (int I = 0; I < Faces.Count(); ++I)
        if (!Sets.contains(EdgesOf(Faces.Face(I)->Fins()))) return false;
    return true;
}

void AdoptFaceLoops(TManifold& Manifold, const TFaceLoops& Loops) {
    TFaces& Faces = Manifold.Faces();
    std::set<TEdgeSet> Exterior;
    for (int I = 0; I < Faces.Count(); ++I)
        if (Faces.Face(I)->IsExterior()) Exterior.insert(EdgesOf(Faces.Face(I)->Fins()));
    Faces.Clear();
    TEdgeContainer& Edges = Manifold.Edges();
    for (int I = 0; I < Edges.Count(); ++I)
        for (TFin* F : {Edges.Edge(I)->Fin1(), Edges.Edge(I)->Fin2()}) F->NextFin = F->PrevFin = nullptr;
    for (const auto& L : Loops) {
        const std::size_t N = L.size();
        for (std::size_t I = 0; I < N; ++I) {
            L[I]->NextFin = L[(I + 1) % N];
            L[I]->PrevFin = L[(I + N - 1) % N];
        }
        TFace* Face = Manifold.AddFace(L.back());
        if (Exterior.contains(EdgesOf(L))) Face->Exterior = 1;
    }
}

void SettleFaceLoops(TManifold& Manifold) {
    TFaces& Faces = Manifold.Faces();
    const int FaceCount = Faces.Count();
    if (FaceCount == 0) return;
    // A fin's place: its edge's number, the first fin before the second.
    const auto Key = [](const TFin* F) {
        const TEdge* E = F->GetEdge();
        return 2 * E->Index() + (E->Fin1() == F ? 0 : 1);
    };
    std::unordered_map<const TFace*, int> Number;
    for (int I = 0; I < FaceCount; ++I) Number[Faces.Face(I)] = I;
    const auto NumberOf = [&Number](const TFin* F) {
        const auto It = F->GetFace() == nullptr ? Number.end() : Number.find(F->GetFace());
        return It == Number.end() ? -1 : It->second;
    };

    // The pieces of faces that share edges.
    std::vector<int> Parent(static_cast<std::size_t>(FaceCount));
    std::iota(Parent.begin(), Parent.end(), 0);
    const auto Find = [&Parent](int X) {
        while (Parent[static_cast<std::size_t>(X)] != X)
            X = Parent[static_cast<std::size_t>(X)] = Parent[static_cast<std::size_t>(Parent[static_cast<std::size_t>(X)])];
        return X;
    };
    TEdgeContainer& Edges = Manifold.Edges();
    for (int I = 0; I < Edges.Count(); ++I) {
        const int A = NumberOf(Edges.Edge(I)->Fin1()), B = NumberOf(Edges.Edge(I)->Fin2());
        if (A >= 0 && B >= 0) Parent[static_cast<std::size_t>(Find(A))] = Find(B);
    }
    std::vector<int> Lowest(static_cast<std::size_t>(FaceCount), -1);
    for (int I = 0; I < FaceCount; ++I) {
        int& L = Lowest[static_cast<std::size_t>(Find(I))];
        for (const TFin* F : Faces.Face(I)->Fins())
            if (L < 0 || F->GetEdge()->Index() < L) L = F->GetEdge()->Index();
    }
    // Whether each piece runs the other way round: the face that leads on its lowest edge is to run
    // along that edge's first fin.
    std::vector<bool> Turn(static_cast<std::size_t>(FaceCount), false);
    for (int P = 0; P < FaceCount; ++P) {
        if (Find(P) != P || Lowest[static_cast<std::size_t>(P)] < 0) continue;
        const TEdge* E = Edges.Edge(Lowest[static_cast<std::size_t>(P)]);
        const int A = NumberOf(E->Fin1()), B = NumberOf(E->Fin2());
        bool ToSecond = A < 0;
        if (A >= 0 && B >= 0 && A != B) {
            const TFace* FA = Faces.Face(A);
            const TFace* FB = Faces.Face(B);
            if (FA->Exterior != FB->Exterior)
                ToSecond = FA->Exterior != 0;
            else
                ToSecond = EdgesOf(FB->Fins()) < EdgesOf(FA->Fins());
        }
        Turn[static_cast<std::size_t>(P)] = ToSecond;
    }

    struct TLoop {
        std::vector<TFin*> Fins;
        std::uint8_t Exterior;
    };
    std::vector<TLoop> Loops;
    Loops.reserve(static_cast<std::size_t>(FaceCount));
    for (int I = 0; I < FaceCount; ++I) {
        const TFace* Face = Faces.Face(I);
        TLoop L{Face->Fins(), Face->Exterior};
        if (Turn[static_cast<std::size_t>(Find(I))]) {
            std::reverse(L.Fins.begin(), L.Fins.end());
            for (TFin*& F : L.Fins) F = F->OtherFin();
        }
        const auto First = std::min_element(L.Fins.begin(), L.Fins.end(),
                                            [&Key](const TFin* X, const TFin* Y) { return Key(X) < Key(Y); });
        std::rotate(L.Fins.begin(), First, L.Fins.end());
        Loops.push_back(std::move(L));
    }
    std::sort(Loops.begin(), Loops.end(), [&Key](const TLoop& X, const TLoop& Y) {
        if (X.Exterior != Y.Exterior) return X.Exterior < Y.Exterior;
        return Key(X.Fins.front()) < Key(Y.Fins.front());
    });
    Faces.Clear();
    for (int I = 0; I < Edges.Count(); ++I)
        for (TFin* F : {Edges.Edge(I)->Fin1(), Edges.Edge(I)->Fin2()}) F->NextFin = F->PrevFin = nullptr;
    for (const TLoop& L : Loops) {
        const std::size_t N = L.Fins.size();
        for (std::size_t I = 0; I < N; ++I) {
            L.Fins[I]->NextFin = L.Fins[(I + 1) % N];
            L.Fins[I]->PrevFin = L.Fins[(I + N - 1) % N];
        }
        Manifold.AddFace(L.Fins.back())->Exterior = L.Exterior;
    }
}

}  // namespace sarnova
