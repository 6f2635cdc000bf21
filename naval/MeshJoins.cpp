#include "naval/MeshJoins.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/GeomFacet.h"
#include "foundation/Polygon.h"

namespace sarnova {

namespace {

struct TGridKey {
    std::int64_t X, Y, Z;
    bool operator==(const TGridKey&) const = default;
};

struct TGridHash {
    std::size_t operator()(const TGridKey& K) const noexcept {
        std::uint64_t H = static_cast<std::uint64_t>(K.X) * 0x9E3779B97F4A7C15ull;
        H ^= static_cast<std::uint64_t>(K.Y) * 0xC2B2AE3D27D4EB4Full + (H << 6) + (H >> 2);
        H ^= static_cast<std::uint64_t>(K.Z) * 0x165667B19E3779F9ull + (H << 6) + (H >> 2);
        return static_cast<std::size_t>(H ^ (H >> 29));
    }
};

// std::llround, without the call for the numbers a grid of a mesh meets: halves round away from zero.
std::int64_t RoundToCell(double V) {
    if (!(std::fabs(V) < 0x1p52)) return std::llround(V);
    auto I = static_cast<std::int64_t>(V);
    // Exact: V and its whole part lie within 2^52 of each other.
    const double Fraction = V - static_cast<double>(I);
    if (Fraction >= 0.5) ++I;
    else if (Fraction <= -0.5) --I;
    return I;
}

TGridKey GridKey(const TMVector& P, double Step) {
    return {RoundToCell(P.X / Step), RoundToCell(P.Y / Step), RoundToCell(P.Z / Step)};
}

// A facet running along the piece of edge between two welded corners.
struct TEdgeUse {
    std::uint32_t From, To;  // in the facet's direction
    int Facet;

    std::uint64_t Key() const {
        const std::uint32_t A = std::min(From, To), B = std::max(From, To);
        return static_cast<std::uint64_t>(A) << 32 | B;
    }
};

// Facets joined with the relative turn each needs, union-find with the parity to the parent.
class TTurnSets {
public:
    explicit TTurnSets(int N) : Parent(static_cast<std::size_t>(N)), Parity(static_cast<std::size_t>(N), 0) {
        for (int I = 0; I < N; ++I) Parent[static_cast<std::size_t>(I)] = I;
    }
    // The root of I, and whether I turns against it.
    std::pair<int, bool> Find(int I) {
        bool P = false;
        int R = I;
        while (Parent[static_cast<std::size_t>(R)] != R) {
            P ^= Parity[static_cast<std::size_t>(R)] != 0;
            R = Parent[static_cast<std::size_t>(R)];
        }
        // Every node on the way straight to the root, its parity made absolute.
        bool Q = P;
        while (Parent[static_cast<std::size_t>(I)] != R) {
            const int Next = Parent[static_cast<std::size_t>(I)];
            const bool Own = Parity[static_cast<std::size_t>(I)] != 0;
            Parent[static_cast<std::size_t>(I)] = R;
            Parity[static_cast<std::size_t>(I)] = Q;
            Q ^= Own;
            I = Next;
        }
        return {R, P};
    }
    // A and B must differ in turn when Differ; false when they already must not.
    bool Join(int A, int B, bool Differ) {
        const auto [RA, PA] = Find(A);
        const auto [RB, PB] = Find(B);
        if (RA == RB) return (PA != PB) == Differ;
        Parent[static_cast<std::size_t>(RB)] = RA;
        Parity[static_cast<std::size_t>(RB)] = PA ^ PB ^ Differ;
        return true;
    }

private:
    std::vector<int> Parent;
    std::vector<char> Parity;
};

class TJoiner {
public:
    TJoiner(const TPolygonList& AMesh, double AStep, double ATop) : Mesh(AMesh), Step(AStep), Top(ATop), Sets(AMesh.Count()) {}

    TMeshJoins Run();

private:
    std::uint32_t Weld(const TMVector& P);
    // Weld of the point P of grid key K, whose hash is Hash, the table having room for one more.
    std::uint32_t WeldKey(const TGridKey& K, std::size_t Hash, const TMVector& P);
    // Welds every position of the list, WeldOf[V] for position V.
    void WeldPositions(std::vector<std::uint32_t>& WeldOf);
    void GrowWeldTable();
    // Pairs the uses of equal pieces: two facets on a piece join, one alone goes to Single, an odd
    // number more is an open piece.
    void Pair(std::vector<TEdgeUse>& Uses, std::vector<TEdgeUse>* Single);
    // The same for uses already grouped by their lower corner, group C from Start[C] on.
    void PairGrouped(TEdgeUse* Uses, const std::vector<std::uint32_t>& Start, std::vector<TEdgeUse>* Single);
    // The same for one group, the uses from First to Last.
    void PairGroup(TEdgeUse* First, TEdgeUse* Last, std::vector<TEdgeUse>* Single);
    // The lone edges split at the welded corners of other lone edges that lie on them.
    std::vector<TEdgeUse> SplitAtJunctions(const std::vector<TEdgeUse>& Lone) const;

    const TPolygonList& Mesh;
    double Step;
    double Top;
    // Open-addressed table of welded corner numbers by their grid keys; NoCorner marks a free slot.
    static constexpr std::uint32_t NoCorner = 0xFFFFFFFFu;
    std::vector<std::uint32_t> Slots;
    std::vector<TGridKey> Keys;
    std::vector<TMVector> Corners;
    TTurnSets Sets;
    std::vector<char> OnOpenEdge;
    TMeshJoins R;
};

std::uint32_t TJoiner::Weld(const TMVector& P) {
    if (2 * (Keys.size() + 1) > Slots.size()) GrowWeldTable();
    const TGridKey K = GridKey(P, Step);
    return WeldKey(K, TGridHash()(K), P);
}

std::uint32_t TJoiner::WeldKey(const TGridKey& K, std::size_t Hash, const TMVector& P) {
    const std::size_t Mask = Slots.size() - 1;
    for (std::size_t H = Hash & Mask;; H = (H + 1) & Mask) {
        const std::uint32_t Id = Slots[H];
        if (Id == NoCorner) {
            Slots[H] = static_cast<std::uint32_t>(Keys.size());
            Keys.push_back(K);
            Corners.push_back(P);
            return Slots[H];
        }
        if (Keys[Id] == K) return Id;
    }
}

void TJoiner::WeldPositions(std::vector<std::uint32_t>& WeldOf) {
    // A few positions at a time: their keys worked out and their places in the table asked for first,
    // so that the table's slots, which lie about it in no order, are at hand when each is welded in
    // turn, in the positions' order.
    constexpr int Batch = 16;
    const int Count = Mesh.VertexCount();
    WeldOf.resize(static_cast<std::size_t>(Count));
    TGridKey K[Batch];
    std::size_t Hash[Batch];
    for (int First = 0; First < Count; First += Batch) {
        const int N = std::min(Batch, Count - First);
        if (2 * (Keys.size() + static_cast<std::size_t>(N)) > Slots.size()) GrowWeldTable();
        const std::size_t Mask = Slots.size() - 1;
        for (int I = 0; I < N; ++I) {
            K[I] = GridKey(Mesh.Vertex(First + I).Vector(), Step);
            Hash[I] = TGridHash()(K[I]);
            __builtin_prefetch(&Slots[Hash[I] & Mask]);
        }
        for (int I = 0; I < N; ++I)
            WeldOf[static_cast<std::size_t>(First + I)] = WeldKey(K[I], Hash[I], Mesh.Vertex(First + I).Vector());
    }
}

void TJoiner::GrowWeldTable() {
    Slots.assign(std::max<std::size_t>(64, 2 * Slots.size()), NoCorner);
    const std::size_t Mask = Slots.size() - 1;
    for (std::uint32_t Id = 0; Id < Keys.size(); ++Id) {
        std::size_t H = TGridHash()(Keys[Id]) & Mask;
        while (Slots[H] != NoCorner) H = (H + 1) & Mask;
        Slots[H] = Id;
    }
}

void TJoiner::Pair(std::vector<TEdgeUse>& Uses, std::vector<TEdgeUse>* Single) {
    auto Lower = [](const TEdgeUse& E) { return std::min(E.From, E.To); };
    // Grouped by their lower corner, each group in the uses' order: a few pieces (the open edges of
    // a hull, mostly) by a stable sort, many in one counting pass over the corners, linear in the
    // edges.
    if (Uses.size() * 16 < Corners.size()) {
        std::stable_sort(Uses.begin(), Uses.end(), [&Lower](const TEdgeUse& A, const TEdgeUse& B) { return Lower(A) < Lower(B); });
        for (std::size_t First = 0, Last; First < Uses.size(); First = Last) {
            for (Last = First + 1; Last < Uses.size() && Lower(Uses[Last]) == Lower(Uses[First]);) ++Last;
            PairGroup(Uses.data() + First, Uses.data() + Last, Single);
        }
        return;
    }
    std::vector<std::uint32_t> Start(Corners.size() + 1, 0);
    for (const TEdgeUse& E : Uses) ++Start[Lower(E) + 1];
    for (std::size_t I = 1; I < Start.size(); ++I) Start[I] += Start[I - 1];
    std::vector<TEdgeUse> Grouped(Uses.size());
    std::vector<std::uint32_t> Fill(Start.begin(), Start.end() - 1);
    for (const TEdgeUse& E : Uses) Grouped[Fill[Lower(E)]++] = E;
    Uses.swap(Grouped);
    PairGrouped(Uses.data(), Start, Single);
}

void TJoiner::PairGrouped(TEdgeUse* Uses, const std::vector<std::uint32_t>& Start, std::vector<TEdgeUse>* Single) {
    // Group by group, while it is at hand.
    for (std::size_t C = 0; C + 1 < Start.size(); ++C) PairGroup(Uses + Start[C], Uses + Start[C + 1], Single);
}

void TJoiner::PairGroup(TEdgeUse* First, TEdgeUse* Last, std::vector<TEdgeUse>* Single) {
    // Its uses by upper corner and facet (the lower corner is the group's) in a stable sort, in place
    // for the few a group mostly holds (a corner that many facets share by a merge sort); then the
    // runs of equal pieces (no run reaches into the next group, whose lower corner differs).
    auto Order = [](const TEdgeUse& E) {
        return static_cast<std::uint64_t>(std::max(E.From, E.To)) << 32 | static_cast<std::uint32_t>(E.Facet);
    };
    if (Last - First > 32) {
        std::stable_sort(First, Last, [&Order](const TEdgeUse& A, const TEdgeUse& B) { return Order(A) < Order(B); });
    } else {
        for (TEdgeUse* I = First + 1; I < Last; ++I) {
            const TEdgeUse E = *I;
            const std::uint64_t Key = Order(E);
            TEdgeUse* J = I;
            for (; J > First && Order(J[-1]) > Key; --J) *J = J[-1];
            *J = E;
        }
    }
    for (TEdgeUse* I = First; I < Last;) {
        const std::uint64_t Key = I->Key();
        TEdgeUse* J = I + 1;
        while (J < Last && J->Key() == Key) ++J;
        const auto N = J - I;
        if (N == 1 && Single) {
            Single->push_back(*I);
        } else if (N % 2 == 1) {
            R.OpenEdges.emplace_back(Corners[I->From], Corners[I->To]);
            for (const TEdgeUse* K = I; K < J; ++K) OnOpenEdge[static_cast<std::size_t>(K->Facet)] = 1;
        } else if (N == 2 && I[0].Facet != I[1].Facet) {
            // Two facets that run the same way along their common edge face opposite ways.
            if (!Sets.Join(I[0].Facet, I[1].Facet, I[0].From == I[1].From)) ++R.Clashes;
        }
        I = J;
    }
}

std::vector<TEdgeUse> TJoiner::SplitAtJunctions(const std::vector<TEdgeUse>& Lone) const {
    // The ends of the lone edges on a grid of about their mean length.
    double Length = 0;
    for (const TEdgeUse& E : Lone) Length += VectorDistance(Corners[E.From], Corners[E.To]);
    const double Cell = std::max(Length / static_cast<double>(Lone.size()), 4 * Step);
    std::unordered_map<TGridKey, std::vector<std::uint32_t>, TGridHash> Grid;
    std::vector<std::uint32_t> Ends;
    for (const TEdgeUse& E : Lone) {
        Ends.push_back(E.From);
        Ends.push_back(E.To);
    }
    std::sort(Ends.begin(), Ends.end());
    Ends.erase(std::unique(Ends.begin(), Ends.end()), Ends.end());
    for (std::uint32_t V : Ends) Grid[GridKey(Corners[V], Cell)].push_back(V);

    const double Near = 2 * Step;
    std::vector<TEdgeUse> Pieces;
    std::vector<std::pair<double, std::uint32_t>> On;
    for (const TEdgeUse& E : Lone) {
        const TMVector& P = Corners[E.From];
        const TMVector D = VectorFromTo(P, Corners[E.To]);
        const double L2 = VectorDot(D, D);
        On.clear();
        // Walk the edge a cell at a time and look at the cells around each step.
        const auto Steps = static_cast<int>(std::ceil(std::sqrt(L2) / Cell));
        for (int S = 0; S <= Steps; ++S) {
            const TGridKey K = GridKey(VectorAdd(P, VectorScale(D, static_cast<double>(S) / std::max(Steps, 1))), Cell);
            for (std::int64_t DX = -1; DX <= 1; ++DX)
                for (std::int64_t DY = -1; DY <= 1; ++DY)
                    for (std::int64_t DZ = -1; DZ <= 1; ++DZ) {
                        const auto Found = Grid.find({K.X + DX, K.Y + DY, K.Z + DZ});
                        if (Found == Grid.end()) continue;
                        for (std::uint32_t V : Found->second) {
                            if (V == E.From || V == E.To) continue;
                            const TMVector W = VectorFromTo(P, Corners[V]);
                            const double T = VectorDot(W, D) / L2;
                            if (!(T > 0 && T < 1)) continue;
                            if (VectorLength(VectorFromTo(VectorScale(D, T), W)) > Near) continue;
                            On.emplace_back(T, V);
                        }
                    }
        }
        std::sort(On.begin(), On.end());
        On.erase(std::unique(On.begin(), On.end(), [](const auto& A, const auto& B) { return A.second == B.second; }),
                 On.end());
        std::uint32_t From = E.From;
        for (const auto& [T, V] : On) {
            if (V == From) continue;
            Pieces.push_back({From, V, E.Facet});
            From = V;
        }
        Pieces.push_back({From, E.To, E.Facet});
    }
    return Pieces;
}

TMeshJoins TJoiner::Run() {
    const int N = Mesh.Count();
    OnOpenEdge.assign(static_cast<std::size_t>(N), 0);
    Keys.reserve(static_cast<std::size_t>(Mesh.VertexCount()));
    Corners.reserve(static_cast<std::size_t>(Mesh.VertexCount()));
    Slots.assign(std::bit_ceil(static_cast<std::size_t>(2 * Mesh.VertexCount() + 64)), NoCorner);
    // The list keeps each position once: weld each once.
    std::vector<std::uint32_t> WeldOf;
    WeldPositions(WeldOf);
    auto CornerId = [&](const TFacetRef& F, int K) {
        const int V = F.VertexNumber(K);
        return V >= 0 ? WeldOf[static_cast<std::size_t>(V)] : Weld(PolygonCornerOrOrigin(F, K).Vector());
    };
    // The welded corners of every facet, read from the list once (a triangle's fourth is NoCorner).
    std::vector<std::uint32_t> FacetCorners(4 * static_cast<std::size_t>(N), NoCorner);
    for (int I = 0; I < N; ++I) {
        const TFacetRef F(Mesh, I);
        // A corner of a facet without a place among the list's positions is welded on the way.
        for (int K = 0; K < F.CornerCount(); ++K) FacetCorners[4 * static_cast<std::size_t>(I) + K] = CornerId(F, K);
    }
    // The edges of every facet, grouped by their lower corner as they are made: one pass counts
    // them, the next puts each in its place, with no list of them in facet order between.
    auto ForEachEdge = [&](auto&& Take) {
        for (int I = 0; I < N; ++I) {
            const std::uint32_t* Ids = &FacetCorners[4 * static_cast<std::size_t>(I)];
            const int C = Ids[3] == NoCorner ? 3 : 4;
            for (int K = 0; K < C; ++K) {
                const std::uint32_t A = Ids[K], B = Ids[K + 1 < C ? K + 1 : 0];
                if (A != B) Take(TEdgeUse{A, B, I});
            }
        }
    };
    std::vector<std::uint32_t> Count(Corners.size(), 0);
    ForEachEdge([&](const TEdgeUse& E) { ++Count[std::min(E.From, E.To)]; });
    std::vector<std::uint32_t> Start(Corners.size() + 1, 0);
    for (std::size_t C = 0; C < Count.size(); ++C) Start[C + 1] = Start[C] + Count[C];
    // Every use is written before it is read: no need to clear them first.
    auto Uses = std::unique_ptr<TEdgeUse[]>(new TEdgeUse[Start.back()]);
    std::copy(Start.begin(), Start.end() - 1, Count.begin());
    ForEachEdge([&](const TEdgeUse& E) { Uses[Count[std::min(E.From, E.To)]++] = E; });
    Count = {};
    FacetCorners = {};
    std::vector<TEdgeUse> Lone;
    PairGrouped(Uses.get(), Start, &Lone);
    Uses.reset();
    if (!Lone.empty()) {
        std::vector<TEdgeUse> Pieces = SplitAtJunctions(Lone);
        Pair(Pieces, nullptr);
    }

    // Each joined part: its volume and the areas that face either way, as the facets stand.
    struct TPart {
        double Volume = 0, Kept = 0, Reversed = 0;
        bool Closed = true;
        // Some of its facets face against the first.
        bool Mixed = false;
    };
    R.Turn.assign(static_cast<std::size_t>(N), false);
    // One part whose facets all face alike: nothing to turn here (the caller turns a body that
    // faces inwards as a whole).
    bool Alike = true;
    const int FirstRoot = N > 0 ? Sets.Find(0).first : 0;
    for (int I = 0; I < N && Alike; ++I) {
        const auto [Root, Reverse] = Sets.Find(I);
        Alike = Root == FirstRoot && !Reverse;
    }
    if (Alike) return std::move(R);
    // Parts numbered in order of their first facet.
    std::vector<int> PartOfRoot(static_cast<std::size_t>(N), -1);
    std::vector<TPart> Parts;
    std::vector<std::pair<int, bool>> Roots(static_cast<std::size_t>(N));
    for (int I = 0; I < N; ++I) {
        const auto [Root, Reverse] = Sets.Find(I);
        int& Part = PartOfRoot[static_cast<std::size_t>(Root)];
        if (Part < 0) {
            Part = static_cast<int>(Parts.size());
            Parts.emplace_back();
        }
        Roots[static_cast<std::size_t>(I)] = {Part, Reverse};
        TPart& P = Parts[static_cast<std::size_t>(Part)];
        if (OnOpenEdge[static_cast<std::size_t>(I)]) P.Closed = false;
        if (Reverse) P.Mixed = true;
    }
    // The volume decides a closed part's side, the areas either way an open one's; an open part
    // whose facets all face alike keeps its side whatever its area, and is not measured.
    for (int I = 0; I < N; ++I) {
        const auto [Part, Reverse] = Roots[static_cast<std::size_t>(I)];
        TPart& P = Parts[static_cast<std::size_t>(Part)];
        if (!P.Closed && !P.Mixed) continue;
        const TFacetRef F(Mesh, I);
        const TMVector P0 = PolygonCornerOrOrigin(F, 0).Vector();
        double Volume = 0, Area = 0;
        for (int K = 1; K + 1 < F.CornerCount(); ++K) {
            const TMVector P1 = PolygonCornerOrOrigin(F, K).Vector(), P2 = PolygonCornerOrOrigin(F, K + 1).Vector();
            const TMVector N2 = VectorCross(VectorFromTo(P0, P2), VectorFromTo(P0, P1));
            // The plan area signed like the inward normal, times the mean height below Top.
            Volume += -N2.Z / 2 * (Top - (P0.Z + P1.Z + P2.Z) / 3);
            Area += VectorLength(N2) / 2;
        }
        P.Volume += Reverse ? -Volume : Volume;
        (Reverse ? P.Reversed : P.Kept) += Area;
    }
    for (int I = 0; I < N; ++I) {
        const auto [Part, Reverse] = Roots[static_cast<std::size_t>(I)];
        const TPart& P = Parts[static_cast<std::size_t>(Part)];
        const bool TurnPart = P.Closed ? P.Volume < 0 : P.Reversed > P.Kept;
        if (Reverse != TurnPart) {
            R.Turn[static_cast<std::size_t>(I)] = true;
            ++R.Turned;
        }
    }
    return std::move(R);
}

}  // namespace

TMeshJoins JoinFacets(const TPolygonList& Mesh, double WeldStep, double Top) {
    return TJoiner(Mesh, WeldStep, Top).Run();
}

}  // namespace sarnova
