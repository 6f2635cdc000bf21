#include "naval/MeshJoins.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <span>
#include <utility>

#include "foundation/GeomFacet.h"
#include "foundation/Polygon.h"
#include "foundation/VkMaths.h"
#include "naval/MeshDraughts.h"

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

TGridKey GridKey(const TMVector& P, double Step) {
    const std::array<std::int64_t, 3> K = WeldCell(P, Step);
    return {K[0], K[1], K[2]};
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

// Adds to V the volume of the vertical prisms down from Top of the triangles (0, K, K + 1) of a facet
// of N corners P, one by one: the plan area signed like the inward normal times the mean height
// below Top. Returns the facet's own volume, its triangles' added up from 0.
[[gnu::always_inline]] inline double AddPrismVolume(const TFacetCorner* const* P, int N, double Top, double& V) {
    const TFacetCorner& P0 = *P[0];
    double Own = 0;
    for (int K = 1; K + 1 < N; ++K) {
        const TFacetCorner& P1 = *P[K];
        const TFacetCorner& P2 = *P[K + 1];
        const double Az = -((P1.X - P0.X) * (P2.Y - P0.Y) - (P1.Y - P0.Y) * (P2.X - P0.X)) / 2;
        const double Prism = Az * (Top - (P0.Z + P1.Z + P2.Z) / 3);
        V += Prism;
        Own += Prism;
    }
    return Own;
}

// The same for facet F, its corners as it stores them.
[[gnu::always_inline]] inline double AddPrismVolume(const TFacetRef& F, double Top, double& V) {
    const TFacetCorner* const P[4] = {&F.StoredCorner(0), &F.StoredCorner(1), &F.StoredCorner(2), &F.StoredCorner(3)};
    return AddPrismVolume(P, F.CornerCount(), Top, V);
}

// Where the facets' reaches go, written through plain pointers (nowhere where none are asked for);
// their ranges are measured afterwards, in a pass of their own rather than kept at hand through the
// pass over the facets.
struct TReachWriter {
    double *Lows = nullptr, *Highs = nullptr, *Afts = nullptr, *Fores = nullptr;
    TReachWriter(TFacetReaches* Reaches, int N) {
        if (!Reaches) return;
        for (TFacetReaches::TEnds* E : {&Reaches->Lows, &Reaches->Highs, &Reaches->Afts, &Reaches->Fores}) E->resize(static_cast<std::size_t>(N));
        Lows = Reaches->Lows.data();
        Highs = Reaches->Highs.data();
        Afts = Reaches->Afts.data();
        Fores = Reaches->Fores.data();
    }
    // The reach of facet I, whose C corners are P.
    [[gnu::always_inline]] void Write(int I, const TFacetCorner* const* P, int C) const {
        if (!Lows) return;
        const TFacetReaches::TReach Reach = TFacetReaches::Of(P, C);
        Lows[I] = Reach.Low;
        Highs[I] = Reach.High;
        Afts[I] = Reach.Aft;
        Fores[I] = Reach.Fore;
    }
};

// A use as one word, for a group of the uses of one lower corner: the upper corner, then the facet,
// the edge's place in the facet and whether the facet runs from the upper corner to the lower. For
// facet numbers below MostPackedFacets.
constexpr std::size_t MostPackedFacets = std::size_t{1} << 29;

std::uint64_t PackUse(std::uint32_t From, std::uint32_t To, int Facet, int Place) {
    const std::uint32_t Upper = std::max(From, To);
    return static_cast<std::uint64_t>(Upper) << 32 | static_cast<std::uint32_t>(Facet) << 3 |
           static_cast<std::uint32_t>(Place) << 1 | (From == Upper ? 1u : 0u);
}

TEdgeUse UnpackUse(std::uint64_t Word, std::uint32_t Lower) {
    const auto Upper = static_cast<std::uint32_t>(Word >> 32);
    const bool Down = (Word & 1) != 0;
    return {Down ? Upper : Lower, Down ? Lower : Upper, static_cast<int>(static_cast<std::uint32_t>(Word) >> 3)};
}

// Corners by the cells of a grid they lie in, for the corners near a place: an open-addressed table
// of the cells that hold any, each with its corners in a list of them all, and a mark for each cell
// in a few bits that most cells without corners find clear.
class TCellGrid {
public:
    // The corners Numbers, corner N at CornerAt(N).
    template <class TCornerAt>
    TCellGrid(const std::vector<std::uint32_t>& Numbers, TCornerAt&& CornerAt, double Cell)
        : Slots(std::bit_ceil(2 * Numbers.size() + 2)), Members(Numbers.size()),
          Marks(std::bit_ceil(Numbers.size() + 1)) {
        std::vector<std::uint32_t> SlotOf(Numbers.size());
        for (std::size_t I = 0; I < Numbers.size(); ++I) {
            const TGridKey K = GridKey(CornerAt(Numbers[I]), Cell);
            const std::size_t Hash = TGridHash()(K);
            const std::size_t Mark = MarkOf(Hash);
            Marks[Mark / 64] |= std::uint64_t{1} << (Mark % 64);
            TSlot& S = Slots[Find(K, Hash)];
            S.Key = K;
            S.Used = true;
            ++S.Count;
            SlotOf[I] = static_cast<std::uint32_t>(&S - Slots.data());
        }
        std::uint32_t First = 0;
        for (TSlot& S : Slots) {
            S.First = First;
            First += S.Count;
        }
        // Each cell's corners in the order given.
        std::vector<std::uint32_t> Fill(Slots.size());
        for (std::size_t S = 0; S < Slots.size(); ++S) Fill[S] = Slots[S].First;
        for (std::size_t I = 0; I < Numbers.size(); ++I) Members[Fill[SlotOf[I]]++] = Numbers[I];
    }
    // The corners in the cell of key K.
    std::span<const std::uint32_t> In(const TGridKey& K) const {
        const std::size_t Hash = TGridHash()(K);
        const std::size_t Mark = MarkOf(Hash);
        if (!(Marks[Mark / 64] >> (Mark % 64) & 1)) return {};
        const TSlot& S = Slots[Find(K, Hash)];
        return S.Used ? std::span<const std::uint32_t>(Members.data() + S.First, S.Count) : std::span<const std::uint32_t>();
    }

private:
    struct TSlot {
        TGridKey Key{};
        std::uint32_t First = 0, Count = 0;
        bool Used = false;
    };
    // The slot of K, whose hash is Hash, or the free slot where it would go.
    std::size_t Find(const TGridKey& K, std::size_t Hash) const {
        const std::size_t Mask = Slots.size() - 1;
        std::size_t H = Hash & Mask;
        while (Slots[H].Used && !(Slots[H].Key == K)) H = (H + 1) & Mask;
        return H;
    }
    // A cell's mark among the 64 bits a corner has, from the hash's high half (its low half picks
    // the slot).
    std::size_t MarkOf(std::size_t Hash) const { return (Hash >> 32) & (64 * Marks.size() - 1); }
    std::vector<TSlot> Slots;
    std::vector<std::uint32_t> Members;
    std::vector<std::uint64_t> Marks;
};

// Facets joined with the relative turn each needs, union-find with the parity to the parent. A part
// is named by the root it has when every join hangs the second facet's tree under the first's, and a
// facet's turn is told against that root (where a part's areas either way tie, it decides which
// facets turn). Facets in order keep such trees shallow, facets in no order make them deep: there a
// join may hang the lower tree under the higher (by rank) instead, each root keeping its part's name
// and the name's parity to it.
class TTurnSets {
public:
    explicit TTurnSets(int N) : Parent(static_cast<std::size_t>(N)), Parity(static_cast<std::size_t>(N), 0) {
        for (int I = 0; I < N; ++I) Parent[static_cast<std::size_t>(I)] = I;
    }
    // Joins from here on may link by rank. Before any join.
    void LinkByRank() {
        const std::size_t N = Parent.size();
        Rank.assign(N, 0);
        Named.resize(N);
        for (std::size_t I = 0; I < N; ++I) Named[I] = static_cast<std::uint32_t>(I) << 1;
    }
    // The part of I (its root, when joins hang the second part under the first), and whether I turns
    // against it.
    std::pair<int, bool> Find(int I) {
        if (Named.empty()) return Walk<false>(I);
        const auto [R, P] = Walk<true>(I);
        const std::uint32_t Name = Named[static_cast<std::size_t>(R)];
        return {static_cast<int>(Name >> 1), P != ((Name & 1) != 0)};
    }
    // A and B must differ in turn when Differ; false when they already must not. ByRank only after
    // LinkByRank.
    template <bool ByRank>
    [[gnu::always_inline]] bool Join(int A, int B, bool Differ) {
        const auto [RA, PA] = Walk<ByRank>(A);
        const auto [RB, PB] = Walk<ByRank>(B);
        if (RA == RB) return (PA != PB) == Differ;
        Link<ByRank>(RA, RB, PA ^ PB ^ Differ);
        return true;
    }
    // Every facet in one part, none turning against another: how many links the joins made, and
    // whether any of them turned one part against the other.
    bool OnePartAlike() const { return !TurnedAgainst && Links + 1 == Parent.size(); }
    // B put in A's part turned as A is, unless it lies there already: for a facet of no area whose
    // turn nothing else decides.
    template <bool ByRank>
    void Attach(int A, int B) {
        const auto [RA, PA] = Walk<ByRank>(A);
        const auto [RB, PB] = Walk<ByRank>(B);
        if (RA != RB) Link<ByRank>(RA, RB, PA != PB);
    }

private:
    // The roots RA and RB made one part, RB turning against RA when Relative; the part keeps RA's name.
    template <bool ByRank>
    [[gnu::always_inline]] void Link(int RA, int RB, bool Relative) {
        ++Links;
        TurnedAgainst |= Relative;
        if (!ByRank || Rank[static_cast<std::size_t>(RA)] >= Rank[static_cast<std::size_t>(RB)]) {
            Parent[static_cast<std::size_t>(RB)] = RA;
            Parity[static_cast<std::size_t>(RB)] = Relative;
            if (ByRank && Rank[static_cast<std::size_t>(RA)] == Rank[static_cast<std::size_t>(RB)]) ++Rank[static_cast<std::size_t>(RA)];
        } else {
            // The joined part keeps A's name.
            Parent[static_cast<std::size_t>(RA)] = RB;
            Parity[static_cast<std::size_t>(RA)] = Relative;
            Named[static_cast<std::size_t>(RB)] = Named[static_cast<std::size_t>(RA)] ^ static_cast<std::uint32_t>(Relative);
        }
    }

    // The root of I's tree, and whether I turns against it. Trees linked by rank are shallow: I
    // two steps or less below its root is looked up without a guess at how far (facets in no order
    // lie at either depth as often), and hung from the root.
    template <bool ByRank>
    [[gnu::always_inline]] std::pair<int, bool> Walk(int I) {
        if (ByRank) {
            // A root's own parity is none: it is set when a root is hung under another.
            const int Up = Parent[static_cast<std::size_t>(I)], Top = Parent[static_cast<std::size_t>(Up)];
            const bool P = (Parity[static_cast<std::size_t>(I)] ^ Parity[static_cast<std::size_t>(Up)]) != 0;
            if (Parent[static_cast<std::size_t>(Top)] == Top) [[likely]] {
                Parent[static_cast<std::size_t>(I)] = Top;
                Parity[static_cast<std::size_t>(I)] = P;
                return {Top, P};
            }
        }
        // In one pass up, every other node on the way hung from its grandparent, its parity to it
        // taken over (a root's parity is none, so a node under the root stays as it is).
        char P = 0;
        for (;;) {
            const int Up = Parent[static_cast<std::size_t>(I)];
            if (Up == I) return {I, P != 0};
            const int Top = Parent[static_cast<std::size_t>(Up)];
            const char Q = Parity[static_cast<std::size_t>(I)] ^ Parity[static_cast<std::size_t>(Up)];
            Parent[static_cast<std::size_t>(I)] = Top;
            Parity[static_cast<std::size_t>(I)] = Q;
            P ^= Q;
            I = Top;
        }
    }

    std::vector<int> Parent;
    std::vector<char> Parity;
    // Once linking by rank: per root, a bound on its tree's depth, and its part's name times two
    // plus the name's parity to it.
    std::vector<std::uint8_t> Rank;
    std::vector<std::uint32_t> Named;
    // No link has turned a part against another: every facet turns as its root does, not at all.
    std::size_t Links = 0;
    bool TurnedAgainst = false;
};

class TJoiner {
public:
    TJoiner(const TPolygonList& AMesh, double AStep, double ATop, TFacetReaches* AReaches, TPositionWelds* AWelds)
        : Mesh(AMesh), Step(AStep), Top(ATop), Reaches(AReaches), Welds(AWelds), Sets(AMesh.Count()) {}

    TMeshJoins Run();

private:
    std::uint32_t Weld(const TMVector& P);
    // Weld of the corner Source (as Sources holds it) of grid key K, whose hash is Hash, the table
    // having room for one more.
    std::uint32_t WeldKey(const TGridKey& K, std::size_t Hash, std::uint32_t Source);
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
    // The ends of the lone edges that lie within Step of each other along every axis made one corner
    // (the least welded number of those so joined), though the grid put them in neighbouring cells;
    // the edges that this shrinks to a point are left out.
    void WeldAcrossCells(std::vector<TEdgeUse>& Lone) const;
    // The lone edges split at the welded corners of other lone edges that lie on them.
    std::vector<TEdgeUse> SplitAtJunctions(const std::vector<TEdgeUse>& Lone) const;

    // The N uses of one piece, use K given by UseAt(K), paired as Pair pairs them, the facets joined
    // by rank when ByRank.
    template <bool ByRank = false, class TUseAt>
    void PairRun(std::ptrdiff_t N, TUseAt&& UseAt, std::vector<TEdgeUse>* Single);
    // The uses of the lower corner Lower from First to Last, each as one word (PackUse), paired as
    // Pair pairs them.
    template <bool ByRank>
    void PairWords(std::uint32_t Lower, std::uint64_t* First, std::uint64_t* Last, std::vector<TEdgeUse>* Single);
    // The facets' edges read and paired, their volumes into Volumes, where every facet is a triangle
    // begun at its corner of least welded number (WeldOf[V] for position V) and the triangles come by
    // that corner. False as soon as a facet does not: what it did is then undone by the caller.
    // Corners, when given, are the facets' position numbers, three to a facet (TPositionWelds).
    bool JoinInOrder(const std::vector<std::uint32_t>& WeldOf, const std::uint32_t* Corners, double* Volumes,
                     std::vector<TEdgeUse>& Lone);

    const TPolygonList& Mesh;
    double Step;
    double Top;
    TFacetReaches* Reaches;
    TPositionWelds* Welds;
    // Open-addressed table of welded corners by their grid keys: a slot holds the corner's number in
    // its low half and bits of its key's hash in its high half, so that a probe compares keys only
    // where the hashes agree; NoSlot marks a free slot.
    static constexpr std::uint64_t NoSlot = ~std::uint64_t{0};
    static std::uint64_t SlotOf(std::size_t Hash, std::uint32_t Id) { return (static_cast<std::uint64_t>(Hash) & 0xFFFFFFFF00000000ull) | Id; }
    std::vector<std::uint64_t> Slots;
    // Per welded corner, the number of the position it was first met at, or ExtraBit and its place
    // among Extra, the corners that have no position in the list; each welded corner is where its
    // first corner lies.
    static constexpr std::uint32_t ExtraBit = 0x80000000u;
    std::vector<std::uint32_t> Sources;
    std::vector<TMVector> Extra;
    TMVector Corner(std::uint32_t Id) const {
        const std::uint32_t S = Sources[Id];
        return S & ExtraBit ? Extra[S & ~ExtraBit] : Mesh.Vertex(static_cast<int>(S)).Vector();
    }
    TTurnSets Sets;
    // Facets that run along a piece both ways (PairRun): they are in the part of a facet there, and
    // are never turned, whichever way that facet faces.
    std::vector<int> Folded;
    std::vector<char> OnOpenEdge;
    TMeshJoins R;
};

std::uint32_t TJoiner::Weld(const TMVector& P) {
    if (2 * (Sources.size() + 1) > Slots.size()) GrowWeldTable();
    const TGridKey K = GridKey(P, Step);
    const std::uint32_t Source = ExtraBit | static_cast<std::uint32_t>(Extra.size());
    Extra.push_back(P);
    const std::uint32_t Id = WeldKey(K, TGridHash()(K), Source);
    // Welded to a corner met before: P is not kept.
    if (Sources[Id] != Source) Extra.pop_back();
    return Id;
}

std::uint32_t TJoiner::WeldKey(const TGridKey& K, std::size_t Hash, std::uint32_t Source) {
    const std::size_t Mask = Slots.size() - 1;
    const std::uint64_t Tag = SlotOf(Hash, 0);
    for (std::size_t H = Hash & Mask;; H = (H + 1) & Mask) {
        const std::uint64_t Slot = Slots[H];
        if (Slot == NoSlot) {
            const auto Id = static_cast<std::uint32_t>(Sources.size());
            Slots[H] = Tag | Id;
            Sources.push_back(Source);
            return Id;
        }
        // A corner's key is that of the place it lies at.
        const auto Id = static_cast<std::uint32_t>(Slot);
        if ((Slot & ~std::uint64_t{0xFFFFFFFF}) == Tag && GridKey(Corner(Id), Step) == K) return Id;
    }
}

void TJoiner::WeldPositions(std::vector<std::uint32_t>& WeldOf) {
    // In the positions' order, each position's key worked out and its place in the table asked for
    // a few positions ahead, so that the table's slots, which lie about it in no order, are at hand
    // when it is welded.
    constexpr int Ahead = 16;
    const int Count = Mesh.VertexCount();
    WeldOf.resize(static_cast<std::size_t>(Count));
    while (2 * (Sources.size() + static_cast<std::size_t>(Count)) > Slots.size()) GrowWeldTable();
    const std::size_t Mask = Slots.size() - 1;
    TGridKey K[Ahead];
    std::size_t Hash[Ahead];
    auto Prepare = [&](int V) {
        TGridKey& Key = K[V % Ahead];
        Key = GridKey(Mesh.Vertex(V).Vector(), Step);
        Hash[V % Ahead] = TGridHash()(Key);
        __builtin_prefetch(&Slots[Hash[V % Ahead] & Mask]);
    };
    for (int V = 0; V < std::min(Ahead, Count); ++V) Prepare(V);
    for (int V = 0; V < Count; ++V) {
        const TGridKey Key = K[V % Ahead];
        const std::size_t H = Hash[V % Ahead];
        if (V + Ahead < Count) Prepare(V + Ahead);
        WeldOf[static_cast<std::size_t>(V)] = WeldKey(Key, H, static_cast<std::uint32_t>(V));
    }
}

void TJoiner::GrowWeldTable() {
    // Room for twice the corners welded so far, the one to come among them.
    std::size_t Size = std::max<std::size_t>(64, 2 * Slots.size());
    while (Size < 2 * (Sources.size() + 1)) Size *= 2;
    Slots.assign(Size, NoSlot);
    const std::size_t Mask = Slots.size() - 1;
    for (std::uint32_t Id = 0; Id < Sources.size(); ++Id) {
        const std::size_t Hash = TGridHash()(GridKey(Corner(Id), Step));
        std::size_t H = Hash & Mask;
        while (Slots[H] != NoSlot) H = (H + 1) & Mask;
        Slots[H] = SlotOf(Hash, Id);
    }
}

void TJoiner::Pair(std::vector<TEdgeUse>& Uses, std::vector<TEdgeUse>* Single) {
    auto Lower = [](const TEdgeUse& E) { return std::min(E.From, E.To); };
    // Grouped by their lower corner, each group in the uses' order: a few pieces (the open edges of
    // a hull, mostly) by a stable sort, many in one counting pass over the corners, linear in the
    // edges.
    if (Uses.size() * 16 < Sources.size()) {
        std::stable_sort(Uses.begin(), Uses.end(), [&Lower](const TEdgeUse& A, const TEdgeUse& B) { return Lower(A) < Lower(B); });
        for (std::size_t First = 0, Last; First < Uses.size(); First = Last) {
            for (Last = First + 1; Last < Uses.size() && Lower(Uses[Last]) == Lower(Uses[First]);) ++Last;
            PairGroup(Uses.data() + First, Uses.data() + Last, Single);
        }
        return;
    }
    std::vector<std::uint32_t> Start(Sources.size() + 1, 0);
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
        PairRun(J - I, [I](std::ptrdiff_t K) { return I[K]; }, Single);
        I = J;
    }
}

// The uses of a piece from a list of them, one type for every list.
struct TUsesAt {
    const TEdgeUse* Uses;
    TEdgeUse operator()(std::ptrdiff_t K) const { return Uses[K]; }
};

template <bool ByRank, class TUseAt>
void TJoiner::PairRun(std::ptrdiff_t N, TUseAt&& UseAt, std::vector<TEdgeUse>* Single) {
    // A facet that runs along the piece both ways (a triangle two of whose corners are welded into
    // one) has no area there: its two uses, which lie side by side, are left out and the rest
    // paired, and the facet goes into the part of a facet that is left. Where none does, as where
    // a fin stands on a hull, the run is paired as it is.
    auto Folds = [&] {
        for (std::ptrdiff_t K = 1; K < N; ++K)
            if (const TEdgeUse A = UseAt(K - 1), B = UseAt(K); A.Facet == B.Facet && A.From == B.To) return true;
        return false;
    };
    if (N > 2 && Folds()) [[unlikely]] {
        std::vector<TEdgeUse> Kept;
        const std::size_t Before = Folded.size();
        for (std::ptrdiff_t K = 0; K < N; ++K) {
            const TEdgeUse U = UseAt(K);
            if (!Kept.empty() && Kept.back().Facet == U.Facet && Kept.back().From == U.To) {
                Kept.pop_back();
                Folded.push_back(U.Facet);
            } else {
                Kept.push_back(U);
            }
        }
        PairRun<ByRank>(static_cast<std::ptrdiff_t>(Kept.size()), TUsesAt{Kept.data()}, Single);
        if (!Kept.empty())
            for (std::size_t K = Before; K < Folded.size(); ++K) Sets.Attach<ByRank>(Kept.front().Facet, Folded[K]);
        return;
    }
    if (N == 1 && Single) {
        Single->push_back(UseAt(0));
    } else if (N % 2 == 1) {
        const TEdgeUse First = UseAt(0);
        R.OpenEdges.emplace_back(Corner(First.From), Corner(First.To));
        for (std::ptrdiff_t K = 0; K < N; ++K) OnOpenEdge[static_cast<std::size_t>(UseAt(K).Facet)] = 1;
    } else if (N == 2) {
        // Two facets that run the same way along their common edge face opposite ways.
        const TEdgeUse A = UseAt(0), B = UseAt(1);
        if (A.Facet != B.Facet && !Sets.Join<ByRank>(A.Facet, B.Facet, A.From == B.From)) ++R.Clashes;
    }
}

// Batcher's merge exchange network for 16 words; its first 19 pairs sort the first eight.
constexpr std::uint8_t MergeExchange16[63][2] = {
    {0, 1},   {2, 3},   {0, 2},   {1, 3},   {1, 2},   {4, 5},   {6, 7},   {4, 6},   {5, 7},  {5, 6},   {0, 4},
    {2, 6},   {2, 4},   {1, 5},   {3, 7},   {3, 5},   {1, 2},   {3, 4},   {5, 6},   {8, 9},  {10, 11}, {8, 10},
    {9, 11},  {9, 10},  {12, 13}, {14, 15}, {12, 14}, {13, 15}, {13, 14}, {8, 12},  {10, 14}, {10, 12}, {9, 13},
    {11, 15}, {11, 13}, {9, 10},  {11, 12}, {13, 14}, {0, 8},   {4, 12},  {4, 8},   {2, 10}, {6, 14},  {6, 10},
    {2, 4},   {6, 8},   {10, 12}, {1, 9},   {5, 13},  {5, 9},   {3, 11},  {7, 15},  {7, 11}, {3, 5},   {7, 9},
    {11, 13}, {1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12}, {13, 14}};

// The pairs of the network (of eight words for Count up to eight, else of sixteen) that join two of
// the first Count words: taken as the greatest, the words past Count would never be exchanged.
template <int Count>
constexpr std::size_t PairsWithinCount() {
    std::size_t N = 0;
    for (std::size_t P = 0; P < (Count <= 8 ? 19 : 63); ++P) N += MergeExchange16[P][1] < Count;
    return N;
}
template <int Count>
constexpr std::array<std::array<std::uint8_t, 2>, PairsWithinCount<Count>()> PairsWithin() {
    std::array<std::array<std::uint8_t, 2>, PairsWithinCount<Count>()> Out{};
    std::size_t N = 0;
    for (std::size_t P = 0; P < (Count <= 8 ? 19 : 63); ++P)
        if (MergeExchange16[P][1] < Count) Out[N++] = {MergeExchange16[P][0], MergeExchange16[P][1]};
    return Out;
}

// Sorts the Count words from First without a branch on the words. Words in no order make an
// insertion sort's every step guess wrong about as often as right.
template <int Count>
void SortByNetwork(std::uint64_t* First) {
    static constexpr auto Pairs = PairsWithin<Count>();
    std::uint64_t W[Count];
    for (int K = 0; K < Count; ++K) W[K] = First[K];
    [&W]<std::size_t... P>(std::index_sequence<P...>) {
        // Each pair put in order through a mask rather than a jump.
        auto Exchange = [&W](int A, int B) {
            const std::uint64_t X = W[A], Y = W[B];
            const std::uint64_t Swap = (X ^ Y) & (std::uint64_t{0} - static_cast<std::uint64_t>(Y < X));
            W[A] = X ^ Swap;
            W[B] = Y ^ Swap;
        };
        (Exchange(Pairs[P][0], Pairs[P][1]), ...);
    }(std::make_index_sequence<Pairs.size()>());
    for (int K = 0; K < Count; ++K) First[K] = W[K];
}

// 3 to 16 words, each count through only the pairs it needs: a corner of many edges in facets of no
// order gets its words in no order.
void SortByNetwork(std::uint64_t* First, std::ptrdiff_t Count) {
    static constexpr auto Sorts = []<int... C>(std::integer_sequence<int, C...>) {
        return std::array<void (*)(std::uint64_t*), sizeof...(C)>{&SortByNetwork<C + 3>...};
    }(std::make_integer_sequence<int, 14>());
    Sorts[static_cast<std::size_t>(Count - 3)](First);
}

template <bool ByRank>
void TJoiner::PairWords(std::uint32_t Lower, std::uint64_t* First, std::uint64_t* Last, std::vector<TEdgeUse>* Single) {
    // The words order the uses by upper corner, facet and place in the facet, as a stable sort by
    // upper corner and facet orders them from the facets' order; no two are equal. The few words of
    // most corners come nearly in order where the facets do, and an insertion sort is then quick; a
    // full bucket and the words past its room, which come in no order where the facets do not, go
    // through a network that does not guess, as do the few words of a corner where the facets come
    // in no order (ByRank).
    if (Last - First > 32) {
        std::sort(First, Last);
    } else if (Last - First <= 16 && (Last - First > 8 || (ByRank && Last - First > 2))) {
        SortByNetwork(First, Last - First);
    } else {
        for (std::uint64_t* I = First + 1; I < Last; ++I) {
            const std::uint64_t Word = *I;
            std::uint64_t* J = I;
            for (; J > First && J[-1] > Word; --J) *J = J[-1];
            *J = Word;
        }
    }
    for (std::uint64_t* I = First; I < Last;) {
        const auto Upper = static_cast<std::uint32_t>(*I >> 32);
        std::uint64_t* J = I + 1;
        while (J < Last && static_cast<std::uint32_t>(*J >> 32) == Upper) ++J;
        PairRun<ByRank>(J - I, [I, Lower](std::ptrdiff_t K) { return UnpackUse(I[K], Lower); }, Single);
        I = J;
    }
}

bool TJoiner::JoinInOrder(const std::vector<std::uint32_t>& WeldOf, const std::uint32_t* Corners, double* Volumes,
                          std::vector<TEdgeUse>& Lone) {
    // A corner's edges are those of the triangles it begins, two each, and the third edges (between
    // the other two corners) of triangles begun at a corner before it: all read once the triangles of
    // the corners up to it are, and paired then, corner by corner as the facets in any order would be.
    // The edges of the corner whose triangles are being read are kept in a list of their own, each
    // third edge in a small bucket of its lower corner (those past its room in a queue by corner).
    const int N = Mesh.Count();
    const std::size_t Welded = Sources.size();
    constexpr std::size_t Room = 4;
    // Every word is written before it is read.
    const auto Buckets = std::make_unique_for_overwrite<std::uint64_t[]>(Room * Welded);
    std::vector<std::uint8_t> Filled(Welded, 0);
    using TOver = std::pair<std::uint32_t, std::uint64_t>;
    std::priority_queue<TOver, std::vector<TOver>, std::greater<>> Over;
    std::vector<std::uint64_t> Own, Group;
    Own.reserve(64);
    Group.reserve(64);
    // The corner whose triangles are being read (none before the first), and the first corner whose
    // edges are not paired yet.
    std::uint32_t Current = 0;
    bool Begun = false;
    std::uint32_t Unpaired = 0;
    auto PairUpTo = [&](std::uint32_t End) {
        for (; Unpaired < End; ++Unpaired) {
            const std::uint32_t C = Unpaired;
            std::uint64_t* First = &Buckets[Room * C];
            std::uint64_t* Last = First + Filled[C];
            const bool Mine = Begun && C == Current;
            const bool More = !Over.empty() && Over.top().first == C;
            if (Mine && First == Last && !More) {
                First = Own.data();
                Last = First + Own.size();
            } else if (Mine || More) {
                // The current corner's own list takes the rest of its words: it is not read again
                // once they are paired (the order of a corner's words does not matter).
                std::vector<std::uint64_t>& Words = Mine ? Own : Group;
                if (Mine)
                    Own.insert(Own.end(), First, Last);
                else
                    Group.assign(First, Last);
                for (; !Over.empty() && Over.top().first == C; Over.pop()) Words.push_back(Over.top().second);
                First = Words.data();
                Last = First + Words.size();
            }
            if (First != Last) PairWords<false>(C, First, Last, &Lone);
        }
    };
    TReachWriter Reach(Reaches, N);
    // The corners of the triangles a few ahead asked for while this one is read: the positions of a
    // triangle's other corners lie about the memory, and waiting for each in turn would cost more
    // than the rest of the pass.
    constexpr int Ahead = 8;
    // The volume added up here rather than in the record, which the facets' own volumes written
    // beside it would make the compiler read and write again at every facet.
    double Volume = R.Volume;
    for (int I = 0; I < N; ++I) {
        const TFacetCorner* P[3];
        std::uint32_t Ids[3];
        if (Corners && I + Ahead < N) {
            const std::uint32_t* const C = Corners + 3 * static_cast<std::size_t>(I + Ahead);
            __builtin_prefetch(&Mesh.Vertex(static_cast<int>(C[1])));
            __builtin_prefetch(&Mesh.Vertex(static_cast<int>(C[2])));
            __builtin_prefetch(&WeldOf[C[1]]);
            __builtin_prefetch(&WeldOf[C[2]]);
        }
        // Half as far ahead, their welded corners are at hand: the bucket of the triangle's third
        // edge, which lies as far off, asked for too.
        if (Corners && I + Ahead / 2 < N) {
            const std::uint32_t* const C = Corners + 3 * static_cast<std::size_t>(I + Ahead / 2);
            const std::uint32_t Lower = std::min(WeldOf[C[1]], WeldOf[C[2]]);
            __builtin_prefetch(&Filled[Lower], 1);
            __builtin_prefetch(&Buckets[Room * Lower], 1);
        }
        if (Corners) {
            // Each number in a register of its own, as the list's facets would give them.
            const std::uint32_t* const C = Corners + 3 * static_cast<std::size_t>(I);
            const std::uint32_t V0 = C[0], V1 = C[1], V2 = C[2];
            P[0] = &Mesh.Vertex(static_cast<int>(V0));
            P[1] = &Mesh.Vertex(static_cast<int>(V1));
            P[2] = &Mesh.Vertex(static_cast<int>(V2));
            Ids[0] = WeldOf[V0];
            Ids[1] = WeldOf[V1];
            Ids[2] = WeldOf[V2];
        } else {
            const TFacetRef F(Mesh, I);
            if (F.CornerCount() != 3) return false;
            for (int K = 0; K < 3; ++K) {
                const int V = F.VertexNumber(K);
                if (V < 0) return false;
                P[K] = &Mesh.Vertex(V);
                Ids[K] = WeldOf[static_cast<std::size_t>(V)];
            }
        }
        const std::uint32_t A = Ids[0];
        if (Ids[1] < A || Ids[2] < A) return false;
        if (!Begun || A != Current) {
            if (Begun && A < Current) return false;
            PairUpTo(A);
            Own.clear();
            Current = A;
            Begun = true;
        }
        Volumes[I] = AddPrismVolume(P, 3, Top, Volume);
        Reach.Write(I, P, 3);
        for (int K = 0; K < 3; ++K) {
            const std::uint32_t From = Ids[K], To = Ids[K + 1 < 3 ? K + 1 : 0];
            if (From == To) continue;
            const std::uint32_t Lower = std::min(From, To);
            const std::uint64_t Word = PackUse(From, To, I, K);
            if (Lower == A)
                Own.push_back(Word);
            else if (std::uint8_t& Used = Filled[Lower]; Used < Room)
                Buckets[Room * Lower + Used++] = Word;
            else
                Over.emplace(Lower, Word);
        }
    }
    R.Volume = Volume;
    PairUpTo(static_cast<std::uint32_t>(Welded));
    if (Reaches) {
        Reaches->MeasureRanges();
        Reaches->Complete = true;
    }
    return true;
}

// The corners at the ends of the lone edges, each once, in order.
std::vector<std::uint32_t> EndsOf(const std::vector<TEdgeUse>& Lone) {
    std::vector<std::uint32_t> Ends;
    Ends.reserve(2 * Lone.size());
    for (const TEdgeUse& E : Lone) {
        Ends.push_back(E.From);
        Ends.push_back(E.To);
    }
    std::sort(Ends.begin(), Ends.end());
    Ends.erase(std::unique(Ends.begin(), Ends.end()), Ends.end());
    return Ends;
}

void TJoiner::WeldAcrossCells(std::vector<TEdgeUse>& Lone) const {
    // A corner the grid split lies on both sides of a cell border: each of its pieces is the end of
    // the edges of the facets that use it, and those edges find no partner but the same edges of
    // the facets that use the other pieces. Only the ends of lone edges are looked at, so a closed
    // mesh whose corners all welded pays nothing.
    // Without a weld step corners weld only where they are equal: no cell has a border to split them.
    const double Cell = 4 * Step;
    if (!(Cell > 0) || !std::isfinite(Cell)) return;
    const std::vector<std::uint32_t> Ends = EndsOf(Lone);
    // Cells wider than the reach looked for: a corner within it lies in the same cell or one beside.
    const TCellGrid Grid(Ends, [this](std::uint32_t V) { return Corner(V); }, Cell);
    auto PlaceOf = [&Ends](std::uint32_t V) { return static_cast<std::size_t>(std::lower_bound(Ends.begin(), Ends.end(), V) - Ends.begin()); };
    // Union-find over the ends' places, each set named by its least place (so by the least welded
    // number), whatever order the ends are met in.
    std::vector<std::size_t> Up(Ends.size());
    for (std::size_t I = 0; I < Up.size(); ++I) Up[I] = I;
    auto Root = [&Up](std::size_t I) {
        while (Up[I] != I) I = Up[I] = Up[Up[I]];
        return I;
    };
    // The cell beside, held at the ends of the keys' range (a corner that far off has no cell beyond).
    auto Beside = [](std::int64_t Key, std::int64_t D) {
        if ((D < 0 && Key == std::numeric_limits<std::int64_t>::min()) || (D > 0 && Key == std::numeric_limits<std::int64_t>::max())) return Key;
        return Key + D;
    };
    bool Any = false;
    for (std::size_t I = 0; I < Ends.size(); ++I) {
        const TMVector P = Corner(Ends[I]);
        const TGridKey K = GridKey(P, Cell);
        for (std::int64_t DX = -1; DX <= 1; ++DX)
            for (std::int64_t DY = -1; DY <= 1; ++DY)
                for (std::int64_t DZ = -1; DZ <= 1; ++DZ)
                    for (const std::uint32_t V : Grid.In({Beside(K.X, DX), Beside(K.Y, DY), Beside(K.Z, DZ)})) {
                        if (V <= Ends[I]) continue;
                        const TMVector Q = Corner(V);
                        if (!(std::fabs(Q.X - P.X) <= Step && std::fabs(Q.Y - P.Y) <= Step && std::fabs(Q.Z - P.Z) <= Step)) continue;
                        const std::size_t A = Root(I), B = Root(PlaceOf(V));
                        if (A == B) continue;
                        Up[std::max(A, B)] = std::min(A, B);
                        Any = true;
                    }
    }
    if (!Any) return;
    auto Welded = [&](std::uint32_t V) { return Ends[Root(PlaceOf(V))]; };
    std::erase_if(Lone, [&](TEdgeUse& E) {
        E.From = Welded(E.From);
        E.To = Welded(E.To);
        return E.From == E.To;
    });
}

std::vector<TEdgeUse> TJoiner::SplitAtJunctions(const std::vector<TEdgeUse>& Lone) const {
    // The ends of the lone edges on a grid of about their mean length.
    double Length = 0;
    for (const TEdgeUse& E : Lone) Length += VectorDistance(Corner(E.From), Corner(E.To));
    const double Cell = std::max(Length / static_cast<double>(Lone.size()), 4 * Step);
    const std::vector<std::uint32_t> Ends = EndsOf(Lone);
    const TCellGrid Grid(Ends, [this](std::uint32_t V) { return Corner(V); }, Cell);

    const double Near = 2 * Step;
    std::vector<TEdgeUse> Pieces;
    std::vector<std::pair<double, std::uint32_t>> On;
    for (const TEdgeUse& E : Lone) {
        const TMVector P = Corner(E.From);
        const TMVector D = VectorFromTo(P, Corner(E.To));
        const double L2 = VectorDot(D, D);
        On.clear();
        auto LookIn = [&](const TGridKey& K) {
            for (const std::uint32_t V : Grid.In(K)) {
                if (V == E.From || V == E.To) continue;
                const TMVector W = VectorFromTo(P, Corner(V));
                const double T = VectorDot(W, D) / L2;
                if (!(T > 0 && T < 1)) continue;
                if (VectorLength(VectorFromTo(VectorScale(D, T), W)) > Near) continue;
                On.emplace_back(T, V);
            }
        };
        // A corner within Near of the edge lies in the box of its ends widened by Near, and in a cell
        // of that box's cells (the cells keep the order of the coordinates): where the box spans fewer
        // cells than a walk along the edge would look at, its cells are looked at instead, each once.
        const auto Steps = static_cast<int>(std::ceil(std::sqrt(L2) / Cell));
        const TMVector Q = Corner(E.To);
        const TGridKey Least = GridKey({std::min(P.X, Q.X) - Near, std::min(P.Y, Q.Y) - Near, std::min(P.Z, Q.Z) - Near}, Cell);
        const TGridKey Most = GridKey({std::max(P.X, Q.X) + Near, std::max(P.Y, Q.Y) + Near, std::max(P.Z, Q.Z) + Near}, Cell);
        // Spans worked out in floating point, which no key far off can overflow.
        auto Span = [](std::int64_t From, std::int64_t To) { return static_cast<double>(To) - static_cast<double>(From) + 1; };
        const double Across = Span(Least.X, Most.X) * Span(Least.Y, Most.Y) * Span(Least.Z, Most.Z);
        if (Across <= 27.0 * (Steps + 1)) {
            for (std::int64_t X = Least.X; X <= Most.X; ++X)
                for (std::int64_t Y = Least.Y; Y <= Most.Y; ++Y)
                    for (std::int64_t Z = Least.Z; Z <= Most.Z; ++Z) LookIn({X, Y, Z});
        } else {
            // Walk the edge a cell at a time and look at the cells around each step.
            for (int S = 0; S <= Steps; ++S) {
                const TGridKey K = GridKey(VectorAdd(P, VectorScale(D, static_cast<double>(S) / std::max(Steps, 1))), Cell);
                for (std::int64_t DX = -1; DX <= 1; ++DX)
                    for (std::int64_t DY = -1; DY <= 1; ++DY)
                        for (std::int64_t DZ = -1; DZ <= 1; ++DZ) LookIn({K.X + DX, K.Y + DY, K.Z + DZ});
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
    // Each facet's volume as the pass over the facets measures it, for the parts' volumes: the
    // facets' corners are not read again. Every place is written before it is read.
    const auto Volumes = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(N));
    std::vector<std::uint32_t> WeldOf;
    if (Welds && Welds->WeldOf.size() == static_cast<std::size_t>(Mesh.VertexCount())) {
        // Welded already: the table of welded corners is made only if a corner without a position
        // comes to be welded.
        WeldOf.swap(Welds->WeldOf);
        Sources.swap(Welds->Sources);
    } else {
        Sources.reserve(static_cast<std::size_t>(Mesh.VertexCount()));
        Slots.assign(std::bit_ceil(static_cast<std::size_t>(2 * Mesh.VertexCount() + 64)), NoSlot);
        // The list keeps each position once: weld each once.
        WeldPositions(WeldOf);
    }
    const bool InOrder = Welds && Welds->FacetsByFirstCorner && !WeldOf.empty();
    std::unique_ptr<std::uint32_t[]> Corners;
    if (InOrder) Corners = std::move(Welds->Corners);
    if (Welds) *Welds = {};
    // The edges of every facet in the facets' order, the facet's welded corners given by CornersOf
    // (which writes them and says how many there are); whether a facet has four.
    auto ForEachEdge = [N](auto&& CornersOf, auto&& Take) {
        std::uint32_t Ids[4];
        int Fours = 0;
        for (int I = 0; I < N; ++I) {
            const int C = CornersOf(I, Ids);
            Fours += C == 4;
            for (int K = 0; K < C; ++K) {
                const std::uint32_t A = Ids[K], B = Ids[K + 1 < C ? K + 1 : 0];
                if (A != B) Take(A, B, I, K);
            }
        }
        return Fours > 0;
    };
    std::vector<TEdgeUse> Lone;
    // Each facet's edges, as they are made, put in a bucket of room for a few words (PackUse) by
    // their lower corner, those past its room in a list of their own; the facets' corners welded
    // through their positions' welds, unless a facet lacks a corner.
    // Facets in the hull object's order are paired as they are read; where one is found out of that
    // order, what was done is undone and they are taken as any others.
    bool Joined = false;
    if (InOrder && static_cast<std::size_t>(N) < MostPackedFacets) {
        Joined = JoinInOrder(WeldOf, Corners.get(), Volumes.get(), Lone);
        Corners.reset();
        if (Joined) {
            WeldOf = {};
        } else {
            R = {};
            Sets = TTurnSets(N);
            Folded.clear();
            OnOpenEdge.assign(static_cast<std::size_t>(N), 0);
            Lone.clear();
        }
    }
    bool Direct = !Joined && static_cast<std::size_t>(N) < MostPackedFacets;
    if (Direct) {
        constexpr std::size_t Room = 8;
        const std::size_t Welded = Sources.size();
        // Every word is written before it is read.
        auto Buckets = std::make_unique_for_overwrite<std::uint64_t[]>(Room * Welded);
        std::vector<std::uint8_t> Filled(Welded, 0);
        std::vector<std::pair<std::uint32_t, std::uint64_t>> Over;
        TReachWriter Reach(Reaches, N);
        R.Quadrilaterals = ForEachEdge(
            [&](int I, std::uint32_t* Ids) __attribute__((always_inline)) {
                if (!Direct) return 0;
                const TFacetRef F(Mesh, I);
                const int C = F.CornerCount();
                const TFacetCorner* P[4];
                for (int K = 0; K < C; ++K) {
                    const int V = F.VertexNumber(K);
                    if (V < 0) [[unlikely]] {
                        Direct = false;
                        return 0;
                    }
                    P[K] = &Mesh.Vertex(V);
                    Ids[K] = WeldOf[static_cast<std::size_t>(V)];
                }
                Volumes[static_cast<std::size_t>(I)] = AddPrismVolume(P, C, Top, R.Volume);
                Reach.Write(I, P, C);
                return C;
            },
            [&](std::uint32_t A, std::uint32_t B, int I, int K) __attribute__((always_inline)) {
                const std::uint32_t Lower = std::min(A, B);
                const std::uint64_t Word = PackUse(A, B, I, K);
                if (std::uint8_t& Used = Filled[Lower]; Used < Room)
                    Buckets[Room * Lower + Used++] = Word;
                else
                    Over.emplace_back(Lower, Word);
            });
        if (Direct && Reaches) {
            Reaches->MeasureRanges();
            Reaches->Complete = true;
        }
        if (Direct) {
            WeldOf = {};
            // Many words past their buckets' room: facets in no order (corners of many edges).
            const bool InNoOrder = Over.size() >= Welded / 8;
            // The words past their buckets' room grouped by corner: their order within a corner does
            // not matter, as a corner's words are sorted when they are paired. Few are sorted; many
            // are counted into place.
            if (!InNoOrder) {
                std::sort(Over.begin(), Over.end());
            } else {
                std::vector<std::uint32_t> Start(Welded + 1, 0);
                for (const auto& Use : Over) ++Start[Use.first + 1];
                for (std::size_t C = 1; C <= Welded; ++C) Start[C] += Start[C - 1];
                std::vector<std::pair<std::uint32_t, std::uint64_t>> Grouped(Over.size());
                for (const auto& Use : Over) Grouped[Start[Use.first]++] = Use;
                Over.swap(Grouped);
            }
            // Corner by corner, a full bucket's words and those past its room together; the facets
            // joined by rank where they come in no order.
            std::vector<std::uint64_t> Group;
            auto PairAll = [&]<bool ByRank>() {
                auto More = Over.begin();
                for (std::uint32_t C = 0; C < Welded; ++C) {
                    std::uint64_t* First = &Buckets[Room * C];
                    std::uint64_t* Last = First + Filled[C];
                    if (More != Over.end() && More->first == C) {
                        Group.assign(First, Last);
                        for (; More != Over.end() && More->first == C; ++More) Group.push_back(More->second);
                        First = Group.data();
                        Last = First + Group.size();
                    }
                    PairWords<ByRank>(C, First, Last, &Lone);
                }
            };
            if (InNoOrder) {
                Sets.LinkByRank();
                PairAll.template operator()<true>();
            } else {
                PairAll.template operator()<false>();
            }
        }
    }
    if (!Direct && !Joined) {
        // The welded corners of every facet, read from the list once, a corner without a place among
        // the list's positions welded on the way; the uses paired from a list of them in the facets'
        // order.
        R.Volume = 0;
        std::vector<TEdgeUse> Uses;
        R.Quadrilaterals = ForEachEdge(
            [&](int I, std::uint32_t* Ids) {
                const TFacetRef F(Mesh, I);
                const int C = F.CornerCount();
                Volumes[static_cast<std::size_t>(I)] = AddPrismVolume(F, Top, R.Volume);
                for (int K = 0; K < C; ++K) {
                    const int V = F.VertexNumber(K);
                    Ids[K] = V >= 0 ? WeldOf[static_cast<std::size_t>(V)] : Weld(PolygonCornerOrOrigin(F, K).Vector());
                }
                return C;
            },
            [&Uses](std::uint32_t A, std::uint32_t B, int I, int) { Uses.push_back({A, B, I}); });
        WeldOf = {};
        Pair(Uses, &Lone);
    }
    if (!Lone.empty()) WeldAcrossCells(Lone);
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
        // The part is turned (its facets that face against the first are kept).
        bool Turn = false;
        // Its first facet and its last.
        int First = 0, Last = 0;
    };
    R.Turn.assign(static_cast<std::size_t>(N), false);
    R.TurnedVolume = R.Volume;
    // One part whose facets all face alike: nothing to turn here (the caller turns a body that
    // faces inwards as a whole). Alike counts the facets from the first on that lie in its part and
    // face like it: their parts are not looked for again below.
    // A closed or open mesh of one part, joined without a turn: each facet faces like the first, and
    // there is nothing to look up.
    if (N > 0 && Sets.OnePartAlike()) return std::move(R);
    std::sort(Folded.begin(), Folded.end());
    auto IsFolded = [this](int I) { return !Folded.empty() && std::binary_search(Folded.begin(), Folded.end(), I); };
    // A folded facet faces like the part it lies in.
    auto Find = [&](int I) {
        const auto [Root, Reverse] = Sets.Find(I);
        return std::pair{Root, Reverse && !IsFolded(I)};
    };
    const int FirstRoot = N > 0 ? Find(0).first : 0;
    int Alike = 0;
    for (; Alike < N; ++Alike) {
        const auto [Root, Reverse] = Find(Alike);
        if (Root != FirstRoot || Reverse) break;
    }
    if (Alike == N) return std::move(R);
    // Parts numbered in order of their first facet.
    std::vector<int> PartOfRoot(static_cast<std::size_t>(N), -1);
    std::vector<TPart> Parts;
    // Each facet's part and whether it faces against the part's first; the first Alike facets, in
    // the first part and facing like it, taken whole.
    std::vector<std::pair<int, bool>> Roots(static_cast<std::size_t>(N), {0, false});
    if (Alike > 0) {
        PartOfRoot[static_cast<std::size_t>(FirstRoot)] = 0;
        TPart& P = Parts.emplace_back();
        P.Last = Alike - 1;
        P.Closed = std::none_of(OnOpenEdge.begin(), OnOpenEdge.begin() + Alike, [](char C) { return C != 0; });
    }
    for (int I = Alike; I < N; ++I) {
        const auto [Root, Reverse] = Find(I);
        int& Part = PartOfRoot[static_cast<std::size_t>(Root)];
        if (Part < 0) {
            Part = static_cast<int>(Parts.size());
            Parts.emplace_back().First = I;
        }
        Roots[static_cast<std::size_t>(I)] = {Part, Reverse};
        TPart& P = Parts[static_cast<std::size_t>(Part)];
        P.Last = I;
        if (OnOpenEdge[static_cast<std::size_t>(I)]) P.Closed = false;
        if (Reverse) P.Mixed = true;
    }
    if (Parts.size() > 1) {
        R.Part.resize(static_cast<std::size_t>(N));
        for (std::size_t I = 0; I < R.Part.size(); ++I) R.Part[I] = Roots[I].first;
    }
    // The volume decides a closed part's side, the areas either way an open one's (each only where it
    // decides); an open part whose facets all face alike keeps its side whatever its area, and is not
    // measured (nor are the facets before the first of the parts measured or after their last looked
    // at).
    int From = N, To = -1;
    for (const TPart& P : Parts)
        if (P.Closed || P.Mixed) {
            From = std::min(From, P.First);
            To = std::max(To, P.Last);
        }
    for (int I = From; I <= To; ++I) {
        const auto [Part, Reverse] = Roots[static_cast<std::size_t>(I)];
        TPart& P = Parts[static_cast<std::size_t>(Part)];
        if (P.Closed) {
            const double Volume = Volumes[static_cast<std::size_t>(I)];
            P.Volume += Reverse ? -Volume : Volume;
        } else if (P.Mixed) {
            const TFacetRef F(Mesh, I);
            const TMVector P0 = F.StoredCorner(0).Vector();
            double Area = 0;
            for (int K = 1; K + 1 < F.CornerCount(); ++K) Area += TriangleArea(P0, F.StoredCorner(K).Vector(), F.StoredCorner(K + 1).Vector());
            (Reverse ? P.Reversed : P.Kept) += Area;
        }
    }
    for (TPart& P : Parts) P.Turn = P.Closed ? P.Volume < 0 : P.Reversed > P.Kept;
    // Parts that keep their sides, their facets all facing alike: nothing to turn.
    if (std::none_of(Parts.begin(), Parts.end(), [](const TPart& P) { return P.Turn || P.Mixed; })) return std::move(R);
    double Turned = 0, Terms = 0;
    for (int I = 0; I < N; ++I) {
        const auto [Part, Reverse] = Roots[static_cast<std::size_t>(I)];
        const double Volume = Volumes[static_cast<std::size_t>(I)];
        Terms += std::fabs(Volume);
        if (Reverse != Parts[static_cast<std::size_t>(Part)].Turn && !IsFolded(I)) {
            R.Turn[static_cast<std::size_t>(I)] = true;
            ++R.Turned;
            Turned -= Volume;
        } else {
            Turned += Volume;
        }
    }
    R.TurnedVolume = std::fabs(Turned) > 1e-9 * Terms ? Turned : std::nan("");
    return std::move(R);
}

}  // namespace

double EnclosedVolume(const TPolygonList& Mesh, double Top) {
    double V = 0;
    for (int I = 0; I < Mesh.Count(); ++I) AddPrismVolume(TFacetRef(Mesh, I), Top, V);
    return V;
}

TMeshJoins JoinFacets(const TPolygonList& Mesh, double WeldStep, double Top, TFacetReaches* Reaches, TPositionWelds* Welds) {
    if (Reaches) Reaches->Complete = false;
    return TJoiner(Mesh, WeldStep, Top, Reaches, Welds).Run();
}

}  // namespace sarnova
