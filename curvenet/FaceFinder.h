// The face finder: turns the vertices and edges a surface cut from its curves into a closed,
// two-sided mesh by taking each edge's shortest non-separating cycles as faces, closing the open
// boundary into exterior faces.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "surfaces/Manifold.h"

namespace sarnova {

class TQuillmoor;

// One step of a candidate ring: the edge and the vertex reached along it.
struct TQMCycleEdge {
    TEdge* Edge = nullptr;
    TVertex* Vertex = nullptr;
    // The fin of Edge whose head is Vertex; nullptr when either is missing.
    TFin* Fin() const;
};

struct TQMCycle {
    std::vector<TQMCycleEdge> Ring;  // from the head element on
    double Length = 0;
    bool TouchesFace = false;
    int Count() const { return static_cast<int>(Ring.size()); }
    bool Contains(const TEdge* E) const;
    // Walks the ring backwards from the same head: every element arrives at its edge's other end.
    void Reverse();
};

// The loops the order of the edges round the vertices gives a network (TraceFaceLoops), each fin
// as its edge's number plus one, negative for the edge's second fin; Traced false where it gives
// none. Numbers, not fins: two networks numbered alike read the same loops from them.
struct TLoopNumbers {
    bool Traced = false;
    std::vector<std::vector<int>> Loops;
    bool operator==(const TLoopNumbers&) const = default;
};

// The loops Network's shape gives, as numbers.
TLoopNumbers TraceLoopNumbers(TManifold& Network);

// What a run of the finder read of the network it ran on, kept to tell without running it again
// whether it would find the same faces on that network moved (FinderWouldRepeat). The run reads
// the network's numbering (which edges meet at which vertices, in which order), the straight
// lengths of its edges, and the loops the order of the edges round the vertices gives; its every
// step hangs on these alone, and on the lengths only through the answers of comparisons between
// them or their sums.
struct TFinderWitness {
    // The vertex count; per edge the numbers of the vertices of its first and second fin; per
    // vertex its edges' numbers in order.
    std::vector<int> Numbering;
    // Every edge's length as the run read it.
    std::vector<double> Lengths;
    // The least gap between two values the run compared that were made of lengths, and the
    // shortest edge: no comparison turns while every compared value moves by less than half of it.
    // 0 where two such values came out equal (the run broke the tie by the numbering, and another
    // length could break it the other way).
    double Margin = 0;
    // Each open loop beyond the outline the run weighed for closing again (which it does by the
    // corners' places, not by lengths alone): its corners' vertex numbers, those of each face across
    // its edges that it weighed against, and whether it closed it.
    struct TWeighedLoop {
        std::vector<int> Corners;
        std::vector<std::vector<int>> Across;
        bool Closed = false;
    };
    std::vector<TWeighedLoop> Weighed;
    // The loops the order round the vertices gave.
    TLoopNumbers Traced;
};

class TQuillmoor {
public:
    TQuillmoor() = default;
    TQuillmoor(const TQuillmoor&) = delete;
    TQuillmoor& operator=(const TQuillmoor&) = delete;

    // True when validation was asked for and failed. Raises "TQuillmoor.CheckForStruts - Manifold
    // Contains Struts, Cannot generate faces" before any change when an edge ends in a vertex of one
    // edge. With Witness, what the run read of the network as it was given goes there. With Traced,
    // the loops its shape gives are those (read from a network numbered alike, with the same
    // places and edge shapes), and are not traced again. Without Normals the vertices' normals are
    // left as they are (for a run whose faces may be thrown away; they are set last, from the faces).
    bool Execute(TManifold& AManifold, bool Validate, TFinderWitness* Witness = nullptr,
                 const TLoopNumbers* Traced = nullptr, bool Normals = true);

    // One console line per incomplete vertex or fin; true when it wrote any. Then every face's loop
    // is checked (TFace.Validate).
    static bool ValidateManifold(TManifold& Manifold);

private:
    struct TVertexData {
        bool Active = false;
        bool Visited = false;  // settled by the shortest-path search
        int Group = -1;        // the local connectivity search that reached it, in run FSearchRun
        int SearchRun = 0;
        double Distance = 0;
        TEdge* Predecessor = nullptr;
        TVertex* Root = nullptr;
    };
    struct TEdgeData {
        bool Active = false;
        bool Separating = false;
        bool InHeap = false;
        int UseCount = 0;
    };
    // Seed order: most fins with a face, fewest uses, shortest, then container order.
    using TSeedKey = std::tuple<int, int, double, int>;
    // The order of the seeds and of the search's queue as std::less and std::greater give them, each
    // comparison between the lengths of two edges, or the distances of two entries, noted (Compared).
    struct TSeedOrder {
        TQuillmoor* Q;
        bool operator()(const TSeedKey& A, const TSeedKey& B) const;
    };
    using TQueueItem = std::pair<double, int>;  // distance, vertex index: ties by container order
    struct TQueueOrder {
        TQuillmoor* Q;
        bool operator()(const TQueueItem& A, const TQueueItem& B) const;
    };
    // One edge at a vertex as the searches walk it: the edge, the vertex at its other end (nullptr
    // for none) and their numbers, read once per run (nothing is added or removed during it).
    struct TArc {
        TEdge* Edge = nullptr;
        TVertex* Other = nullptr;
        int EdgeIndex = -1;
        int OtherIndex = -1;
    };
    // Two values made of lengths were compared: their gap narrows the margin. Two zeros are the
    // search's two roots, zero whatever the lengths (no edge is shorter than the margin).
    void Compared(double A, double B);

    void CheckForStruts() const;
    TVertexData& VD(const TVertex* V) { return FVertexData[static_cast<std::size_t>(V->Index())]; }
    TEdgeData& ED(const TEdge* E) { return FEdgeData[static_cast<std::size_t>(E->Index())]; }

    void SetAllActive();
    void SetVertexActive(TVertex* V, bool Value);
    // Numbers the pieces of the graph that hang together (FPieceOf, FPieceSize).
    void LabelPieces();
    // Whether the piece of the graph that holds the vertices Removed (inactive, and hanging together
    // by the edges just made inactive) falls apart without them, found by searching from their
    // neighbours only until the searches meet or one runs dry.
    bool IsDisconnectedAround(const std::vector<TVertex*>& Removed);
    bool IsSeparatingEdge(TEdge* E);
    bool IsSeparatingCycle(const TQMCycle& C);

    TSeedKey SeedKey(TEdge* E);
    void HeapAdd(TEdge* E);
    void HeapRemove(TEdge* E);
    // Re-sorts E after a face was made on it, or drops it once both sides have one.
    void HeapUpdate(TEdge* E);

    // The arcs of vertex VI, in the order of its edges.
    const TArc* ArcsBegin(int VI) const { return FArcs.data() + FArcStart[static_cast<std::size_t>(VI)]; }
    const TArc* ArcsEnd(int VI) const { return FArcs.data() + FArcStart[static_cast<std::size_t>(VI) + 1]; }
    // Fills FArcs, FArcStart, FVertices and FLengths from the network as it stands.
    void ReadNetwork();

    bool IsAdmissible(TVertex* V, int VI, const TArc& A);
    // Whether E could close a cycle through Seed, whichever vertices the search reaches.
    bool CanClose(TEdge* E, TEdge* Seed);
    bool IsClosingEdge(TEdge* E, TEdge* Seed);
    // The shortest-path search from both ends of Seed: StartSearch sets it up, SettleNext settles
    // the nearest vertex (nullptr when none is left) and NextDistance is the distance of the next.
    void StartSearch(TEdge* Seed);
    void PushQueue(const TQueueItem& Item);
    void PopQueue();
    TVertex* SettleNext();
    double NextDistance();
    std::vector<std::unique_ptr<TQMCycle>> FindCycles(TEdge* Seed);
    // For a seed with a face on one side: candidates are taken shortest first as soon as no cycle
    // still unfound can be shorter, and the search stops with the face that closes the seed, or
    // once no cycle is left to find (a seed on the outline has none on its open side, and would
    // otherwise settle every vertex it can reach).
    void CloseSeed(TEdge* Seed);
    std::unique_ptr<TQMCycle> GenerateCycle(TEdge* E, TEdge* Seed);
    bool IsValid(const TQMCycle& C);
    void ProcessCycles(std::vector<std::unique_ptr<TQMCycle>>& Cycles, TEdge* Seed);
    TFace* CreateFace(TQMCycle& C);
    void CreateExteriorFaces();

    TManifold* FManifold = nullptr;
    std::vector<TVertexData> FVertexData;
    std::vector<TEdgeData> FEdgeData;
    std::vector<TSeedKey> FHeapKeys;
    std::set<TSeedKey, TSeedOrder> FEdgeHeap{TSeedOrder{this}};
    // The search's queue, a heap by TQueueOrder kept as std::priority_queue keeps it; its storage
    // stays from search to search.
    std::vector<TQueueItem> FQueue;
    std::vector<TArc> FArcs;
    std::vector<std::size_t> FArcStart;  // by vertex index, and one past the last
    std::vector<TVertex*> FVertices;     // by vertex index
    std::vector<double> FLengths;        // by edge index
    bool FLengthsFinite = true;          // every length a finite number
    double FMargin = 0;
    std::vector<TVertex*> FTouched;  // vertices whose search fields the last search set
    // The search's two roots (the seed's ends); by root, the vertices reached and not yet settled
    // whose way runs from it, and the edges that could still close a cycle from its settled
    // vertices to vertices not settled (counted by CloseSeed).
    std::array<const TVertex*, 2> FRoots{};
    std::array<int, 2> FUnsettled{};
    std::array<int, 2> FOpenArcs{};
    int RootSlot(const TVertex* Root) const { return Root == FRoots[0] ? 0 : 1; }
    // Work lists of IsDisconnectedAround (its searches' seeds, merged groups, waiting lists and their
    // heads) and of what is taken out before it is called, kept from call to call: it is called for
    // every edge and every candidate cycle.
    std::vector<TVertex*> FFillSeeds;
    std::vector<int> FFillParent;
    std::vector<std::vector<TVertex*>> FFillQueue;
    std::vector<std::size_t> FFillHead;
    std::vector<TVertex*> FRemoved;
    std::vector<int> FPieceOf;          // by vertex index: the piece of the graph it lies in
    std::vector<std::size_t> FPieceSize;  // by piece: its vertices
    int FSearchRun = 0;
};

// Runs the face finder on Manifold; true when validation was asked for and failed. With Witness,
// what the run read of the network as it was given goes there; with Traced, the loops Manifold's
// shape gives, already read; without Normals, the normals left unset (TQuillmoor::Execute).
bool FindFaces(TManifold& Manifold, bool Validate, TFinderWitness* Witness = nullptr,
               const TLoopNumbers* Traced = nullptr, bool Normals = true);

// Whether the finder, run on Network (no faces yet), would take every step the run that left
// Witness took, and so find the faces it found: the same numbering, the same loops round the
// vertices, and lengths so near those read that no comparison of the run could turn. Traced is
// the loops Network's shape gives where they were read already; else they are traced here.
bool FinderWouldRepeat(TManifold& Network, const TFinderWitness& Witness, const TLoopNumbers* Traced = nullptr);

// Whether the loops Traced (read from a network of the numbering the witness read) are those the
// run that left Witness was given.
bool TracedAsWitnessed(const TLoopNumbers& Traced, const TFinderWitness& Witness);

// Whether the finder reads the same numbering from both networks: as many vertices, each edge
// between the vertices of the same numbers, and each vertex's edges of the same numbers in the same
// order.
bool NumberedAlike(TManifold& A, TManifold& B);

}  // namespace sarnova
