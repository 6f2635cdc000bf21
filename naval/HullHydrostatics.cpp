// A hull's hydrostatics at any draught.
#include "naval/HullHydrostatics.h"

#include <algorithm>
#include <array>
#include <barrier>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <variant>
#include <vector>

#include <unistd.h>

#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/VectorRegisters.h"
#include "naval/FacetContacts.h"
#include "naval/HydroTable.h"
#include "naval/MeshDraughts.h"
#include "naval/MeshJoins.h"
#include "naval/VkHydro.h"
#include "surfaces/Surface.h"

namespace sarnova {

namespace {

// The fewest facets whose first draught is worked out on another core while the joins are found. The
// threads beside are kept waiting, and waking one costs some 0.02-0.1 ms: hulls of 7,000 and 14,000
// facets opened in 13-19 and 10-18 plain passes (medians, a busy machine) with it, against 14-23 and
// 12-20 without.
constexpr int AheadLeastFacets = 4096;
// The fewest positions whose order is found in pieces, and how many pieces. Starting the threads and
// meeting them between the passes costs more than a piece saves below some 100,000 positions: a hull
// of 100,000 facets (50,000 positions) had its positions ordered in 2.1-3.7 ms on four threads
// against 1.5-1.7 ms on one; one of 400,000 facets, in 4.4-6.3 against 5.8-6.2.
constexpr std::size_t SortLeastPositions = 131072;
constexpr unsigned SortPieces = 4;
// The fewest facets whose triangles are turned, placed and ordered in two pieces. Below some 60,000
// the second thread saved no time on the window's opening (a hull of 25,000 facets opened in the same
// time either way, to within the scatter of the runs), one of 100,000 to 400,000 a little sooner.
constexpr int PiecesLeastFacets = 65536;

// Threads kept for the work a hull object has done beside its own thread: started when first wanted,
// then left waiting for the next hull, so that opening one does not pay to start threads (0.1-0.45 ms
// a thread was measured, as much as two plain passes over a hull of 25,000 facets). A job goes to a
// thread that waits, or to one started for it where none does: jobs that wait for each other (the
// pieces of a sort) all run at once. Kept for the life of the program; a process forked from it
// starts its own.
class THelperThreads {
public:
    // Job run on a helper thread. Throws std::system_error where no thread can be started; the job
    // is then not run.
    void Run(std::function<void()> Job) {
        std::unique_lock Hold(Lock);
        if (Owner != getpid()) {
            // The threads waiting here are the parent's: none of them runs in this process.
            Owner = getpid();
            Waiting.clear();
        }
        if (Waiting.empty()) {
            Waiting.reserve(All.size() + 1);
            All.reserve(All.size() + 1);
            auto Made = std::make_unique<THelper>();
            THelper& Helper = *Made;
            std::thread([this, &Helper] { Serve(Helper); }).detach();
            All.push_back(std::move(Made));
            Waiting.push_back(&Helper);
        }
        THelper& Helper = *Waiting.back();
        Waiting.pop_back();
        Helper.Job = std::move(Job);
        Hold.unlock();
        Helper.Wake.notify_one();
    }

private:
    struct THelper {
        std::function<void()> Job;
        std::condition_variable Wake;
    };
    void Serve(THelper& Helper) {
        std::unique_lock Hold(Lock);
        for (;;) {
            Helper.Wake.wait(Hold, [&Helper] { return static_cast<bool>(Helper.Job); });
            std::function<void()> Job = std::move(Helper.Job);
            Helper.Job = nullptr;
            Hold.unlock();
            Job();
            // What the job holds goes before the thread is offered again.
            Job = nullptr;
            Hold.lock();
            Waiting.push_back(&Helper);
        }
    }
    std::mutex Lock;
    pid_t Owner = getpid();
    std::vector<std::unique_ptr<THelper>> All;
    std::vector<THelper*> Waiting;
};

// The cores the machine has, at least one. Asked of the system once: each asking reads a file of the
// system's, which cost some 0.02 ms, and a window asks it several times for every hull it opens.
unsigned Cores() {
    static const unsigned Count = std::max(1u, std::thread::hardware_concurrency());
    return Count;
}

THelperThreads& HelperThreads() {
    // Never destroyed: its threads wait to the end of the program.
    static THelperThreads* const Threads = new THelperThreads;
    return *Threads;
}

// Work runs on a helper thread; its future says when it is done and gives what it returns (or
// throws what it threw). Throws std::system_error where no thread can be started.
template <class TWork>
auto RunBeside(TWork&& Work) {
    using TResult = decltype(Work());
    auto Task = std::make_shared<std::packaged_task<TResult()>>(std::forward<TWork>(Work));
    auto Done = Task->get_future();
    HelperThreads().Run([Task] {
        // A thread starts with the registers of the thread that started it.
        ClearUpperVectorHalves();
        (*Task)();
    });
    return Done;
}

// Waits, when it goes, for the work beside whose futures it is given (those that are not valid
// stand for none), so that work that reads what lies in a scope is done before the scope is left,
// whichever way it is left.
template <class TFuture>
struct TWaitFor {
    std::span<TFuture> Futures;
    ~TWaitFor() {
        for (TFuture& Future : Futures)
            if (Future.valid()) Future.wait();
    }
};

// Work done in Pieces pieces by Workers workers (at most SortPieces) that meet at Steps between its
// steps: Work(Each) for each worker, where Each(Do) does Do(P) for each of the worker's pieces P.
// Worker W takes the pieces W, W + Workers, ...; worker 0 runs on this thread, the others on threads
// beside, and where one cannot be started, it drops out of Steps and worker 0 takes its pieces as
// well. Returns when all are done.
template <class TBarrier, class TWork>
void RunInPieces(std::size_t Pieces, std::size_t Workers, TBarrier& Steps, TWork&& Work) {
    std::size_t Started = 1;
    auto Run = [&](std::size_t W) {
        Work([&, W](auto&& Do) {
            for (std::size_t P = 0; P < Pieces; ++P)
                if (P % Workers == W || (W == 0 && P % Workers >= Started)) Do(P);
        });
    };
    // The workers read what lies here.
    std::array<std::future<void>, SortPieces> Helpers;
    const TWaitFor<std::future<void>> WaitForHelpers{Helpers};
    try {
        for (; Started < Workers; ++Started) Helpers[Started] = RunBeside([&Run, W = Started] { Run(W); });
    } catch (const std::exception&) {
        // No thread (or no room) to be had: the workers not started are not waited for, and this
        // thread does their pieces.
        for (std::size_t W = Started; W < Workers; ++W) Steps.arrive_and_drop();
    }
    Run(0);
}

double Diagonal(const TMBox& Box) {
    return VectorDistance(Box.Min, Box.Max);
}

// The box of every corner, as TPolygonList::Extents gives it, in a pass that keeps the box at hand;
// Numbers cleared where a coordinate is no number.
TMBox CornerBox(const TPolygonList& Mesh, bool& Numbers) {
    TMBox Box = EmptyBox;
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F(Mesh, I);
        for (int K = 0; K < F.CornerCount(); ++K) {
            const TFacetCorner& P = F.StoredCorner(K);
            ExtendBoxXYZ(Box, P.X, P.Y, P.Z);
            if (std::isnan(P.X) || std::isnan(P.Y) || std::isnan(P.Z)) Numbers = false;
        }
    }
    return Box;
}

// The same box from the positions the facets use, each read once rather than at every facet that
// shares it. Which of two equal zeros a box keeps, and where a number that is not finite leaves it,
// depend on the order the corners come in: such boxes are taken corner by corner as before. Numbers
// says whether every corner's coordinates are numbers; FromPositions, when given, whether the box
// came from the positions (and so does not hang on the facets' order).
TMBox FacetBox(const TPolygonList& Mesh, bool& Numbers, bool* FromPositions = nullptr) {
    Numbers = true;
    if (FromPositions) *FromPositions = false;
    // Which positions the facets use, unless the list can say it is all of them.
    std::vector<char> Used;
    if (!Mesh.PositionsAreTheCorners()) {
        Used.assign(static_cast<std::size_t>(Mesh.VertexCount()), 0);
        for (int I = 0; I < Mesh.Count(); ++I) {
            const TFacetRef F(Mesh, I);
            for (int K = 0; K < F.CornerCount(); ++K) {
                const int V = F.VertexNumber(K);
                if (V < 0) return CornerBox(Mesh, Numbers);
                Used[static_cast<std::size_t>(V)] = 1;
            }
        }
    }
    TMBox Box = EmptyBox;
    // Per axis, whether zeros of either sign are among the positions.
    bool Zeros[3][2] = {};
    auto Note = [&Zeros](int Axis, double C) {
        if (C == 0) Zeros[Axis][std::signbit(C) ? 1 : 0] = true;
    };
    for (int V = 0; V < Mesh.VertexCount(); ++V)
        if (Used.empty() || Used[static_cast<std::size_t>(V)]) {
            const TFacetCorner& P = Mesh.Vertex(V);
            if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(P.Z)) return CornerBox(Mesh, Numbers);
            ExtendBoxXYZ(Box, P.X, P.Y, P.Z);
            Note(0, P.X);
            Note(1, P.Y);
            Note(2, P.Z);
        }
    const double Sides[3][2] = {{Box.Min.X, Box.Max.X}, {Box.Min.Y, Box.Max.Y}, {Box.Min.Z, Box.Max.Z}};
    for (int Axis = 0; Axis < 3; ++Axis)
        if ((Sides[Axis][0] == 0 || Sides[Axis][1] == 0) && Zeros[Axis][0] && Zeros[Axis][1]) return CornerBox(Mesh, Numbers);
    if (FromPositions) *FromPositions = true;
    return Box;
}

// A coordinate as a word whose order as an unsigned number is the order of the coordinates, -0
// below 0, so that positions equal bit for bit, and only those, tie.
std::uint64_t OrderedBits(double C) {
    const auto Bits = std::bit_cast<std::uint64_t>(C);
    return Bits >> 63 ? ~Bits : Bits | std::uint64_t{1} << 63;
}

// A quadrilateral is taken as its triangles (0, 1, 2) and (0, 2, 3). Where its corner 1 or 3 is reflex
// (a dart), that diagonal runs outside it and the two triangles overlap there with opposite turns:
// the volume is right but the wetted area counts the overlap twice. Such a quadrilateral is cut
// along its other diagonal instead, into (1, 2, 3) and (1, 3, 0). Whether the quadrilateral of
// corners P is such a dart.
bool IsDart(const TMVector (&P)[4]) {
    auto Turn = [](const TMVector& A, const TMVector& B, const TMVector& C) {
        return VectorCross(VectorFromTo(A, B), VectorFromTo(A, C));
    };
    auto Dot = [](const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; };
    const bool Overlap = Dot(Turn(P[0], P[1], P[2]), Turn(P[0], P[2], P[3])) < 0;
    const bool OtherWay = Dot(Turn(P[1], P[2], P[3]), Turn(P[1], P[3], P[0])) > 0;
    return Overlap && OtherWay;
}

// The hull's facets as triangles in an order of their own, whatever order they come in. The
// positions the triangles use are ranked first, by the cell they lie in along a curve through the box
// that keeps neighbours near (1024 cells to a side, the cells' three numbers' bits interleaved), then
// by their coordinates: positions equal bit for bit share a rank. Each triangle starts at its corner
// of least rank (the way round kept; where two corners share a rank, from whichever way reads least),
// and the triangles follow the ranks of their corners, the first corner's before the others'. So the
// triangles come by where their least corner lies, neighbours near one another in memory for the
// passes over them, and the same facets in any order, each begun at any corner, give the same list
// and so the same figures. A quadrilateral counts as its triangles (0, 1, 2) and (0, 2, 3). The list
// is made anew, its positions numbered by rank (positions alike bit for bit made one). False where a
// facet lacks a corner or a coordinate is no number: the list is then taken as it comes.
// The cells of the curve are cells of the joins' weld grid (of step WeldStep) put together, and in a
// cell the positions come by their weld cells first: the positions welded into one corner come one
// after another, and so are welded on the way: Welds gets them.
// The facets are read from Mesh, which List may hold; List is left as it was where false is returned.
bool MakeCanonical(const TPolygonList& Mesh, std::unique_ptr<TPolygonList>& List, const TMBox& Box, double WeldStep,
                   TPositionWelds& Welds) {
    const auto Positions = static_cast<std::size_t>(Mesh.VertexCount());
    // What the welds keep, taken before anything that is given back here: the room given back then
    // lies together, for the tables the hull object makes next, rather than about these.
    std::vector<std::uint32_t> Sources;
    Sources.reserve(Positions);
    std::vector<std::uint32_t> WeldOf(Positions);
    // The triangles' position numbers are read from the facets where they are used, once the
    // positions are ranked, rather than gathered into a table of their own first. Take(V0, V1, V2)
    // for each triangle, a quadrilateral as its triangles (0, 1, 2) and (0, 2, 3), a dart as (1, 2, 3)
    // and (1, 3, 0) (IsDart); false where a facet lacks a corner. Soon(V) for the positions of the
    // facets a few ahead, so that what the triangles look up by position can be on its way. Over the
    // facets From to To.
    auto ForEachTriangle = [&Mesh](int FromFacet, int ToFacet, auto&& Take, auto&& Soon) {
        constexpr int Ahead = 8;
        for (int I = FromFacet; I < ToFacet; ++I) {
            if (I + Ahead < ToFacet) {
                const TFacetRef Next(Mesh, I + Ahead);
                for (int K = 0; K < 3; ++K)
                    if (const int V = Next.VertexNumber(K); V >= 0) Soon(static_cast<std::uint32_t>(V));
            }
            const TFacetRef F(Mesh, I);
            const int V0 = F.VertexNumber(0), V1 = F.VertexNumber(1), V2 = F.VertexNumber(2);
            if ((V0 | V1 | V2) < 0) return false;
            if (F.CornerCount() != 4) [[likely]] {
                Take(static_cast<std::uint32_t>(V0), static_cast<std::uint32_t>(V1), static_cast<std::uint32_t>(V2));
                continue;
            }
            const int V3 = F.VertexNumber(3);
            if (V3 < 0) return false;
            const std::uint32_t V[4] = {static_cast<std::uint32_t>(V0), static_cast<std::uint32_t>(V1),
                                        static_cast<std::uint32_t>(V2), static_cast<std::uint32_t>(V3)};
            const TMVector P[4] = {Mesh.Vertex(V0).Vector(), Mesh.Vertex(V1).Vector(), Mesh.Vertex(V2).Vector(),
                                   Mesh.Vertex(V3).Vector()};
            // A dart is cut along its other diagonal.
            const int D = IsDart(P) ? 1 : 0;
            Take(V[D], V[D + 1], V[D + 2]);
            Take(V[D], V[D + 2], V[(D + 3) % 4]);
        }
        return true;
    };
    // Each position's cell, its number beside it.
    const double Mins[3] = {Box.Min.X, Box.Min.Y, Box.Min.Z};
    double Scales[3] = {Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z};
    for (double& S : Scales) S = S > 0 ? 1024 / S : 0;
    // This table and those below are written in full before they are read: none is cleared first.
    auto Cells = std::make_unique_for_overwrite<std::uint64_t[]>(Positions);
    auto Other = std::make_unique_for_overwrite<std::uint64_t[]>(Positions);
    // The keys are made and sorted in pieces of the positions, four of a large hull's, one of a
    // small one's, each piece on a thread of its own where the machine has the cores. Each piece
    // counts its keys' digits, and moves its keys to the places the keys of lower digits and of the
    // pieces before it leave: the order is that of one pass over all of them, whatever the pieces
    // and the threads. A coordinate that is no number stops them all after the keys.
    const std::size_t Pieces = Positions >= SortLeastPositions ? SortPieces : 1;
    // Taken once before each loop over a piece: the keys it writes are words of the same type as the
    // counts, which the compiler would otherwise read again, and divide again, at every key.
    auto Begin = [Positions, Pieces](std::size_t P) { return Positions * P / Pieces; };
    // Per piece, how many of its keys have each value of each ten bits of the key: counted as the
    // keys are made for the first pass (and for all three where there is one piece), again before
    // each of the others; then where its keys of each value go.
    std::vector<std::array<std::array<std::uint32_t, 1024>, 3>> Counts(Pieces);
    std::vector<char> NoNumber(Pieces, 0);
    auto MakeKeys = [&](std::size_t P) {
        std::array<std::array<std::uint32_t, 1024>, 3>& Digits = Counts[P];
        for (auto& D : Digits) D.fill(0);
        for (std::size_t V = Begin(P), End = Begin(P + 1); V < End; ++V) {
            const TFacetCorner& Corner = Mesh.Vertex(static_cast<int>(V));
            // A coordinate that is no number is no place in the box.
            if (std::isnan(Corner.X) || std::isnan(Corner.Y) || std::isnan(Corner.Z)) {
                NoNumber[P] = 1;
                return;
            }
            const std::array<std::int64_t, 3> Weld = WeldCell(Corner.Vector(), WeldStep);
            std::uint32_t Key = 0;
            for (int A = 0; A < 3; ++A) {
                // From the weld cell, so that a weld cell lies in one cell of the curve (a product keeps
                // the order).
                const double Place = (static_cast<double>(Weld[static_cast<std::size_t>(A)]) * WeldStep - Mins[A]) * Scales[A];
                auto Cell = static_cast<std::uint32_t>(std::clamp(Place, 0.0, 1023.0));
                Cell = (Cell | Cell << 16) & 0x030000FFu;
                Cell = (Cell | Cell << 8) & 0x0300F00Fu;
                Cell = (Cell | Cell << 4) & 0x030C30C3u;
                Cell = (Cell | Cell << 2) & 0x09249249u;
                Key |= Cell << (2 - A);
            }
            Cells[V] = std::uint64_t{Key} << 32 | V;
            ++Digits[0][Key & 1023];
            ++Digits[1][Key >> 10 & 1023];
            ++Digits[2][Key >> 20 & 1023];
        }
    };
    // By cell: three passes of ten bits, each keeping the order of the last, from Cells to Other and
    // back, leaving the positions in Other.
    std::uint64_t* From = Cells.get();
    std::uint64_t* To = Other.get();
    auto CountDigits = [&](std::size_t P, int Pass) {
        std::array<std::uint32_t, 1024>& Digits = Counts[P][static_cast<std::size_t>(Pass)];
        Digits.fill(0);
        const std::uint64_t* const Keys = From;
        for (std::size_t K = Begin(P), End = Begin(P + 1); K < End; ++K) ++Digits[Keys[K] >> (32 + 10 * Pass) & 1023];
    };
    auto Move = [&](std::size_t P, int Pass) {
        std::array<std::uint32_t, 1024>& Next = Counts[P][static_cast<std::size_t>(Pass)];
        const std::uint64_t* const Keys = From;
        std::uint64_t* const Moved = To;
        for (std::size_t K = Begin(P), End = Begin(P + 1); K < End; ++K) Moved[Next[Keys[K] >> (32 + 10 * Pass) & 1023]++] = Keys[K];
    };
    // What is done, on one of the threads, once all have come to the end of a step: after the keys,
    // whether to stop; after each count, the places; after each move, the tables' roles swapped.
    bool Stop = false;
    int Step = 0;
    auto Between = [&]() noexcept {
        if (Step == 0) {
            Stop = std::any_of(NoNumber.begin(), NoNumber.end(), [](char C) { return C != 0; });
        } else if (Step % 2 == 1) {
            const auto Pass = static_cast<std::size_t>(Step / 2);
            std::uint32_t Sum = 0;
            for (std::size_t D = 0; D < 1024; ++D)
                for (std::size_t P = 0; P < Pieces; ++P) {
                    const std::uint32_t Here = Counts[P][Pass][D];
                    Counts[P][Pass][D] = Sum;
                    Sum += Here;
                }
        } else {
            std::swap(From, To);
        }
        ++Step;
    };
    const auto Threads = static_cast<std::size_t>(std::min<unsigned>(Cores(), SortPieces));
    const std::size_t Workers = std::min(Pieces, Threads);
    std::barrier All(static_cast<std::ptrdiff_t>(Workers), Between);
    RunInPieces(Pieces, Workers, All, [&](auto&& Each) {
        Each(MakeKeys);
        All.arrive_and_wait();
        if (Stop) return;
        for (int Pass = 0; Pass < 3; ++Pass) {
            // The first pass's counts, and all three of a single piece, were taken with the keys.
            if (Pass > 0 && Pieces > 1) Each([&](std::size_t P) { CountDigits(P, Pass); });
            All.arrive_and_wait();
            Each([&](std::size_t P) { Move(P, Pass); });
            All.arrive_and_wait();
        }
    });
    if (Stop) return false;
    const std::uint64_t* const ByCell = Other.get();
    // A position of a cell shared with others: its weld cell, its coordinates as words and its number.
    struct TMember {
        std::array<std::int64_t, 3> Weld;
        std::array<std::uint64_t, 3> Words;
        std::uint32_t V;
    };
    std::vector<TMember> Cell;
    // Within a cell, by weld cell and then by the coordinates; ranks given in that order, equal
    // positions one rank, and the positions of a weld cell one welded corner, which lies at the
    // first of them.
    auto Rank = std::make_unique_for_overwrite<std::uint32_t[]>(Positions);
    auto Welded = std::make_unique_for_overwrite<std::uint32_t[]>(Positions);
    std::uint32_t Next = 0;
    for (std::size_t From = 0; From < Positions;) {
        std::size_t To = From + 1;
        while (To < Positions && ByCell[To] >> 32 == ByCell[From] >> 32) ++To;
        if (To - From == 1) {
            const auto V = static_cast<std::uint32_t>(ByCell[From]);
            Rank[V] = Next++;
            Welded[V] = static_cast<std::uint32_t>(Sources.size());
            Sources.push_back(V);
        } else {
            // The few positions of such a cell have their weld cells worked out again.
            Cell.clear();
            for (std::size_t K = From; K < To; ++K) {
                const auto V = static_cast<std::uint32_t>(ByCell[K]);
                const TFacetCorner& P = Mesh.Vertex(static_cast<int>(V));
                Cell.push_back({WeldCell(P.Vector(), WeldStep), {OrderedBits(P.X), OrderedBits(P.Y), OrderedBits(P.Z)}, V});
            }
            std::sort(Cell.begin(), Cell.end(), [](const TMember& A, const TMember& B) {
                return A.Weld != B.Weld ? A.Weld < B.Weld : A.Words < B.Words;
            });
            for (std::size_t K = 0; K < Cell.size(); ++K) {
                const std::uint32_t V = Cell[K].V;
                if (K > 0 && Cell[K].Words != Cell[K - 1].Words) ++Next;
                Rank[V] = Next;
                if (K == 0 || Cell[K].Weld != Cell[K - 1].Weld) Sources.push_back(V);
                Welded[V] = static_cast<std::uint32_t>(Sources.size() - 1);
            }
            ++Next;
        }
        From = To;
    }
    // What ranked the positions given back as soon as it is done with, here and below, so that the
    // room the hull object takes while it is made stays small.
    Cells.reset();
    Other.reset();
    // The triangles are made on the positions numbered by rank, their corners' numbers those ranks,
    // without looking any up: positions alike share a rank, and so one position.
    const std::size_t Ranked = Next;
    // Each triangle turned to begin at its corner of least rank, its first rank and the ranks of
    // the other two so turned kept (the two as one word, which orders them as the pair); the
    // triangles counted by their first corner's rank, put in the places of those ranks, and ordered
    // among those of the same first corner. A large hull's facets are taken in two pieces, each on a
    // thread of its own where one is to be had; each piece moves its triangles to the places the
    // triangles of lower ranks and of the piece before it leave, and orders the triangles of its
    // share of the ranks: the order is that of one pass over all of them, whatever the threads.
    const int Facets = Mesh.Count();
    const std::size_t Most = 2 * static_cast<std::size_t>(Facets);
    auto FirstRanks = std::make_unique_for_overwrite<std::uint32_t[]>(Most);
    auto OtherRanks = std::make_unique_for_overwrite<std::uint64_t[]>(Most);
    const std::size_t FacetPieces = Facets >= PiecesLeastFacets ? 2 : 1;
    // A piece's facets, and where its triangles are first written: twice its facets are room for
    // any, quadrilaterals and all.
    auto FirstFacet = [Facets, FacetPieces](std::size_t P) { return static_cast<int>(static_cast<std::size_t>(Facets) * P / FacetPieces); };
    // Per piece, its triangles' count; how many of them have each first rank, then where those go.
    std::vector<std::size_t> Kept(FacetPieces, 0);
    std::vector<std::vector<std::uint32_t>> Places(FacetPieces, std::vector<std::uint32_t>(Ranked, 0));
    std::vector<char> Broken(FacetPieces, 0);
    // The first triangle of each rank (and the count after the last), and the first rank of each
    // piece's share of the ranks.
    std::vector<std::uint32_t> Start(Ranked + 1, 0);
    std::vector<std::size_t> ShareStart(FacetPieces + 1, Ranked);
    auto Triangles = [&](std::size_t P) {
        std::uint32_t* const Counted = Places[P].data();
        const std::size_t Base = 2 * static_cast<std::size_t>(FirstFacet(P));
        std::size_t Count = Base;
        const bool Whole = ForEachTriangle(FirstFacet(P), FirstFacet(P + 1), [&](std::uint32_t V0, std::uint32_t V1, std::uint32_t V2) {
            const std::array<std::uint32_t, 3> R{Rank[V0], Rank[V1], Rank[V2]};
            // The least of three ranks without a jump: which corner it is is as good as random.
            int First = 0;
            First = R[1] < R[0] ? 1 : First;
            First = R[2] < R[static_cast<std::size_t>(First)] ? 2 : First;
            if (R[0] == R[1] || R[1] == R[2] || R[2] == R[0]) [[unlikely]] {
                auto Turned = [&R](int K) {
                    return std::array{R[static_cast<std::size_t>(K)], R[static_cast<std::size_t>((K + 1) % 3)], R[static_cast<std::size_t>((K + 2) % 3)]};
                };
                for (int K = 0; K < 3; ++K)
                    if (Turned(K) < Turned(First)) First = K;
            }
            static constexpr std::uint8_t Next1[3] = {1, 2, 0}, Next2[3] = {2, 0, 1};
            const auto F = static_cast<std::size_t>(First);
            FirstRanks[Count] = R[F];
            OtherRanks[Count] = static_cast<std::uint64_t>(R[Next1[F]]) << 32 | R[Next2[F]];
            ++Counted[R[F]];
            ++Count;
        }, [&Rank](std::uint32_t V) { __builtin_prefetch(&Rank[V]); });
        Kept[P] = Count - Base;
        Broken[P] = Whole ? 0 : 1;
    };
    std::unique_ptr<std::uint64_t[]> Placed;
    auto Place = [&](std::size_t P) {
        std::uint32_t* const Fill = Places[P].data();
        std::uint64_t* const To = Placed.get();
        const std::size_t Base = 2 * static_cast<std::size_t>(FirstFacet(P));
        for (std::size_t T = Base, End = Base + Kept[P]; T < End; ++T) To[Fill[FirstRanks[T]]++] = OtherRanks[T];
    };
    // The triangles' corners, numbered by rank, written as their places are settled.
    std::unique_ptr<std::uint32_t[]> RankCorners;
    // Among the triangles of one first corner, by the ranks of the others (triangles that tie have
    // the same corners): a few by insertion, the many of a fan's centre by a sort.
    auto Order = [&](std::size_t P) {
        for (std::size_t B = ShareStart[P]; B < ShareStart[P + 1]; ++B) {
            std::uint64_t* const Begin = Placed.get() + Start[B];
            std::uint64_t* const End = Placed.get() + Start[B + 1];
            if (End - Begin > 16) {
                std::sort(Begin, End);
            } else {
                for (std::uint64_t* K = Begin + 1; K < End; ++K) {
                    const std::uint64_t Moved = *K;
                    std::uint64_t* J = K;
                    for (; J > Begin && Moved < J[-1]; --J) *J = J[-1];
                    *J = Moved;
                }
            }
            for (std::size_t T = Start[B]; T < Start[B + 1]; ++T) {
                RankCorners[3 * T] = static_cast<std::uint32_t>(B);
                RankCorners[3 * T + 1] = static_cast<std::uint32_t>(Placed[T] >> 32);
                RankCorners[3 * T + 2] = static_cast<std::uint32_t>(Placed[T]);
            }
        }
    };
    // Done on one thread between the steps: after the triangles, whether a facet lacked a corner,
    // and the places; the pieces' triangles and shares of the ranks settled.
    bool Lacking = false;
    std::size_t Count = 0;
    bool Room = true;
    auto Settle = [&]() noexcept {
        Lacking = std::any_of(Broken.begin(), Broken.end(), [](char C) { return C != 0; });
        if (Lacking) return;
        std::uint32_t Sum = 0;
        for (std::size_t D = 0; D < Ranked; ++D) {
            Start[D] = Sum;
            for (std::size_t P = 0; P < FacetPieces; ++P) {
                const std::uint32_t Here = Places[P][D];
                Places[P][D] = Sum;
                Sum += Here;
            }
        }
        Start[Ranked] = Sum;
        Count = Sum;
        // Each piece's share of the ranks holds about as many triangles.
        for (std::size_t P = 1; P < FacetPieces; ++P)
            ShareStart[P] = static_cast<std::size_t>(std::lower_bound(Start.begin(), Start.end(), static_cast<std::uint32_t>(Count * P / FacetPieces)) - Start.begin());
        ShareStart[0] = 0;
        // A thread that cannot go on does not wait for the others' room: it would keep them waiting.
        try {
            Placed = std::make_unique_for_overwrite<std::uint64_t[]>(Count);
            RankCorners = std::make_unique_for_overwrite<std::uint32_t[]>(3 * Count);
        } catch (const std::bad_alloc&) {
            Room = false;
        }
    };
    {
        const std::size_t TriangleWorkers = std::min<std::size_t>(FacetPieces, Cores());
        std::barrier Steps(static_cast<std::ptrdiff_t>(TriangleWorkers), [&Settle, Step = 0]() mutable noexcept {
            if (Step++ == 0) Settle();
        });
        RunInPieces(FacetPieces, TriangleWorkers, Steps, [&](auto&& Each) {
            Each(Triangles);
            Steps.arrive_and_wait();
            if (Lacking || !Room) return;
            Each(Place);
            Steps.arrive_and_wait();
            Each(Order);
        });
    }
    if (Lacking) return false;
    if (!Room) throw std::bad_alloc();
    FirstRanks.reset();
    OtherRanks.reset();
    std::vector<std::vector<std::uint32_t>>().swap(Places);
    std::vector<std::uint32_t>().swap(Start);
    Placed.reset();
    // A list of its own even where List holds Mesh: the facets are read from Mesh.
    auto Made = std::make_unique<TPolygonList>();
    Made->AssignTriangles(Mesh, Rank.get(), Ranked, RankCorners.get(), Count);
    // The welds by the positions' ranks (positions alike lie in one weld cell); the welded corners
    // are numbered in the order of the ranks.
    for (std::size_t V = 0; V < Positions; ++V) WeldOf[Rank[V]] = Welded[V];
    WeldOf.resize(Ranked);
    for (std::uint32_t& S : Sources) S = Rank[S];
    Welds.WeldOf = std::move(WeldOf);
    Welds.Sources = std::move(Sources);
    Welds.FacetsByFirstCorner = true;
    // The joins read the triangles' corners from here.
    Welds.Corners = std::move(RankCorners);
    List = std::move(Made);
    return true;
}

// The quadrilaterals of Facets cut along their other diagonal (IsDart), by their flags in Darts;
// false where there are none.
bool DartQuadrilaterals(const TPolygonList& Facets, std::vector<bool>& Darts) {
    Darts.assign(static_cast<std::size_t>(Facets.Count()), false);
    bool Any = false;
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F(Facets, I);
        if (F.CornerCount() != 4) continue;
        TMVector P[4];
        bool All = true;
        for (int K = 0; K < 4; ++K)
            if (const TFacetCorner* C = F.Corner(K))
                P[K] = C->Vector();
            else
                All = false;
        if (All && IsDart(P)) Darts[static_cast<std::size_t>(I)] = Any = true;
    }
    return Any;
}

void SplitDartQuadrilaterals(TPolygonList& Facets, const std::vector<bool>& Darts) {
    TPolygonList Moved;
    Facets.MoveFacetsTo(Darts, Moved);
    for (int I = 0; I < Moved.Count(); ++I) {
        const TFacetRef F(Moved, I);
        for (const auto& Corners : {std::array{1, 2, 3}, std::array{1, 3, 0}}) {
            double XYZ[9];
            for (int K = 0; K < 3; ++K) {
                const TFacetCorner& C = F.StoredCorner(Corners[static_cast<std::size_t>(K)]);
                XYZ[3 * K] = C.X;
                XYZ[3 * K + 1] = C.Y;
                XYZ[3 * K + 2] = C.Z;
            }
            Facets.AddFresh(3, XYZ);
        }
    }
}

// Facets drawn over the same corners as others: a facet written twice, or a plate drawn as a facet
// and its reverse, as exports of decks and bulkheads of no thickness give them. Each such face is
// kept once or not at all, so that every edge of it is met an even number of times: once where it
// closes the hull, not at all where it is a plate inside it. A face the edges cannot decide is left
// as drawn. Drop marks the facets to go; returns whether there are any.
bool SurplusCoincidentFacets(const TPolygonList& Facets, std::vector<bool>& Drop) {
    using TCorner = std::array<double, 3>;
    using TKey = std::array<double, 12>;
    using TEdge = std::array<double, 6>;
    std::vector<std::pair<TKey, int>> Keys;
    std::vector<std::vector<TCorner>> Faces(static_cast<std::size_t>(Facets.Count()));
    Keys.reserve(Faces.size());
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F = Facets.Polygon(I);
        std::vector<TCorner>& Corners = Faces[static_cast<std::size_t>(I)];
        for (int K = 0; K < F.CornerCount(); ++K) {
            const TFacetCorner& C = PolygonCornerOrOrigin(F, K);
            Corners.push_back({C.X, C.Y, C.Z});
        }
        std::vector<TCorner> Sorted = Corners;
        std::sort(Sorted.begin(), Sorted.end());
        // A triangle's fourth place stays empty, which no quadrilateral's is.
        TKey Key;
        Key.fill(-INFINITY);
        for (std::size_t K = 0; K < Sorted.size() && K < 4; ++K)
            for (std::size_t A = 0; A < 3; ++A) Key[3 * K + A] = Sorted[K][A];
        Keys.push_back({Key, I});
    }
    std::sort(Keys.begin(), Keys.end());
    // The faces drawn more than once: Keys[From .. To).
    std::vector<std::pair<std::size_t, std::size_t>> Groups;
    std::vector<int> GroupOf(Faces.size(), -1);
    for (std::size_t From = 0; From < Keys.size();) {
        std::size_t To = From + 1;
        while (To < Keys.size() && Keys[To].first == Keys[From].first) ++To;
        if (To - From > 1) {
            for (std::size_t K = From; K < To; ++K) GroupOf[static_cast<std::size_t>(Keys[K].second)] = static_cast<int>(Groups.size());
            Groups.push_back({From, To});
        }
        From = To;
    }
    if (Groups.empty()) return false;
    const auto EdgesOf = [&Faces](std::size_t I) {
        const std::vector<TCorner>& C = Faces[I];
        std::vector<TEdge> Out;
        for (std::size_t K = 0; K < C.size(); ++K) {
            const auto [P, Q] = std::minmax(C[K], C[(K + 1) % C.size()]);
            Out.push_back({P[0], P[1], P[2], Q[0], Q[1], Q[2]});
        }
        return Out;
    };
    // The edges of the faces drawn once, and those of each face drawn more than once (once each).
    // Only the edges of faces drawn more than once are asked about: of the others, those are kept.
    std::vector<TEdge> Single;
    std::vector<std::pair<TEdge, int>> Shared;
    for (std::size_t G = 0; G < Groups.size(); ++G)
        for (const TEdge& E : EdgesOf(static_cast<std::size_t>(Keys[Groups[G].first].second))) Shared.push_back({E, static_cast<int>(G)});
    std::sort(Shared.begin(), Shared.end());
    const auto IsShared = [&Shared](const TEdge& E) {
        const auto It = std::lower_bound(Shared.begin(), Shared.end(), std::pair<TEdge, int>{E, -1});
        return It != Shared.end() && It->first == E;
    };
    for (std::size_t I = 0; I < Faces.size(); ++I) {
        if (GroupOf[I] < 0)
            for (const TEdge& E : EdgesOf(I))
                if (IsShared(E)) Single.push_back(E);
    }
    std::sort(Single.begin(), Single.end());
    // Kept: -1 undecided, else the copies kept (0 or 1). A face is decided by an edge whose other
    // faces drawn more than once are all decided; decisions spread until none is made.
    std::vector<int> Kept(Groups.size(), -1);
    const auto Needed = [&](const TEdge& E, int Self) {
        const auto [Low, High] = std::equal_range(Single.begin(), Single.end(), E);
        int Parity = static_cast<int>((High - Low) % 2);
        const auto First = std::lower_bound(Shared.begin(), Shared.end(), std::pair<TEdge, int>{E, -1});
        for (auto It = First; It != Shared.end() && It->first == E; ++It) {
            if (It->second == Self) continue;
            if (Kept[static_cast<std::size_t>(It->second)] < 0) return -1;
            Parity ^= Kept[static_cast<std::size_t>(It->second)];
        }
        return Parity;
    };
    for (bool Changed = true; Changed;) {
        Changed = false;
        for (std::size_t G = 0; G < Groups.size(); ++G) {
            if (Kept[G] >= 0) continue;
            for (const TEdge& E : EdgesOf(static_cast<std::size_t>(Keys[Groups[G].first].second)))
                if (const int Want = Needed(E, static_cast<int>(G)); Want >= 0) {
                    Kept[G] = Want;
                    Changed = true;
                    break;
                }
        }
    }
    bool Any = false;
    for (std::size_t G = 0; G < Groups.size(); ++G) {
        if (Kept[G] < 0) continue;
        // Every edge must agree, or the face is left as drawn.
        bool Agree = true;
        for (const TEdge& E : EdgesOf(static_cast<std::size_t>(Keys[Groups[G].first].second)))
            Agree = Agree && Needed(E, static_cast<int>(G)) == Kept[G];
        if (!Agree) continue;
        if (!Any) Drop.assign(Faces.size(), false);
        Any = true;
        for (std::size_t K = Groups[G].first + static_cast<std::size_t>(Kept[G]); K < Groups[G].second; ++K)
            Drop[static_cast<std::size_t>(Keys[K].second)] = true;
    }
    return Any;
}

// Facets lying in the centre plane belong to neither side of a half hull.
bool InCentrePlane(const TFacetRef& F, double Tolerance) {
    for (int K = 0; K < F.CornerCount(); ++K)
        if (std::fabs(PolygonCornerOrOrigin(F, K).Y) > Tolerance) return false;
    return true;
}

// Bodies of the facets that reach into each other are each measured whole: what lies in both counts
// twice, where it is under the water, and so do the faces of each inside the other.
void SayWhereBodiesOverlap(const std::array<double, 2>& Overlap, double Draught, std::string& Note) {
    if (!(Draught > Overlap[0])) return;
    const std::string Why = ": bodies of the facets reach into each other, and each is measured whole";
    std::vector<std::string> Notes{std::string(VolumeFigures) + " not to 0.1 %" + Why};
    if (Draught < Overlap[1]) Notes.push_back("Waterplane area, centre of flotation and metacentres not to 0.1 %" + Why);
    Notes.push_back("Wetted area not to 0.1 %" + Why);
    for (const std::string& One : Notes)
        if (Note.find(One.substr(0, One.find(" not to"))) == std::string::npos) Note += (Note.empty() ? "" : "; ") + One;
}

}  // namespace

THullHydrostatics::THullHydrostatics(const THullObject& Hull, const std::string& Name, std::optional<double> FirstDraught)
    : FName(Name) {
    // The window's thread comes here from drawing code that may leave the wide registers in use.
    ClearUpperVectorHalves();
    auto Facets = std::make_unique<TPolygonList>();
    // The first draught's figures, worked out on another core from the facets in their order while
    // the joins are found; held until the facets are known not to change (or would change, and are
    // waited for first). Declared after Facets, which it reads: it is waited for before they go.
    std::future<std::unique_ptr<TMeshDraughts>> Ahead;
    const TWaitFor<decltype(Ahead)> WaitForAhead{{&Ahead, 1}};
    auto Settle = [&Ahead] {
        if (!Ahead.valid()) return;
        Ahead.wait();
        Ahead = {};
    };
    if (auto L = std::get_if<const TPolylineList*>(&Hull); L && *L) {
        FSections = CalculationSectionsOf(Hull);
        if (!FSections || FSections->Count() < 2)
            throw EError(FName + ": the hull needs at least two sections");
        FExtents = FSections->Extents();
        return;
    }
    // The facets read: the mesh's own until they are first changed (copied then, in the hull object's
    // order where it can be given them).
    const TPolygonList* Read = Facets.get();
    if (auto M = std::get_if<const TPolygonList*>(&Hull); M && *M) {
        Read = *M;
        FCheckClosed = true;
    } else if (auto Surface = HullSurfaceFacets(Hull, &FOpenEnds, &FDeviations)) {
        Facets = std::move(Surface);
        Read = Facets.get();
        // A plain mesh is facets the user made.
        if (auto S = std::get_if<TSurface*>(&Hull)) FCheckClosed = typeid(**S) == typeid(TMesh);
        if (FCheckClosed) FDeviations.clear();
    } else {
        throw EError(FName + ": this object is not a hull");
    }
    if (Read->Count() == 0) throw EError(FName + ": the hull has no facets");
    // A copy of the list's storage whole, where one is needed before the facets are reordered: no
    // position is looked up again.
    auto Copied = [&] {
        if (Read == Facets.get()) return;
        Facets->Assign(*Read);
        Read = Facets.get();
    };
    bool Numbers = true, FromPositions = false;
    TMBox Box = FacetBox(*Read, Numbers, &FromPositions);
    // Figures from such a corner would be no numbers either.
    if (!Numbers) throw EError(FName + ": the hull has a corner that is not a number");
    const double Size = Diagonal(Box);
    if (!(Size > 0) || !std::isfinite(Size)) throw EError(FName + ": the hull has no extent");
    // The figures of the same hull are not to depend on the order its facets come in.
    // Reordered, the facets use the same positions: only a box taken corner by corner is taken again,
    // in their new order.
    // Measured to the hull's size, so that a model and its ship are judged alike.
    const double Tolerance = 1e-6 * Size;
    const double WeldStep = 1e-7 * Size;
    TPositionWelds Welds;
    // The list made anew cuts the darts as it goes; a list taken as it comes has them cut here.
    if (!MakeCanonical(*Read, Facets, Box, WeldStep, Welds)) {
        Copied();
        if (std::vector<bool> Darts; DartQuadrilaterals(*Facets, Darts)) {
            SplitDartQuadrilaterals(*Facets, Darts);
            if (!FromPositions) Box = FacetBox(*Facets, Numbers);
        }
    } else {
        if (!FromPositions) Box = FacetBox(*Facets, Numbers);
        // The list made anew is triangles: the first draught reads them as they are unless the
        // joins turn some or find a half hull (which lies on one side of the centre plane, as
        // below). Not for a small hull, which a thread would cost more than it saves, nor on a
        // machine of one core.
        const double Across = std::max(Tolerance, 0.02 * (Box.Max.Y - Box.Min.Y));
        const bool BothSides = Box.Min.Y <= -Across && Box.Max.Y >= Across;
        if (FirstDraught && BothSides && Facets->Count() >= AheadLeastFacets && Cores() > 1)
            try {
                Ahead = RunBeside([List = Facets.get(), Box, Draught = *FirstDraught] {
                    auto Draughts = std::make_unique<TMeshDraughts>(*List, true, Box, TFacetReaches{});
                    Draughts->TablesAsFarAsNeeded();
                    Draughts->Foresee(Draught);
                    return Draughts;
                });
            } catch (const std::exception&) {
                // No thread (or no room) to be had: the draught is worked out after, as on one core.
            }
    }
    // Facets that face into the body, all of them or some, are turned once here rather than at
    // every draught. The joins read every facet's corners: they take the facets' reaches for the
    // draught tables on the way, which serve while no facet is split or moved (a facet turned keeps
    // its corners, and so its reach); the first draught worked out meanwhile reads its own.
    // A plate of facets drawn on both sides encloses nothing, and a facet drawn twice closes the hull
    // once: counted, the plate was wetted on both sides, and a deck facet drawn twice made the
    // waterplane at the deck negative.
    if (std::vector<bool> Twice; FCheckClosed && SurplusCoincidentFacets(*Facets, Twice)) {
        Settle();
        TPolygonList Dropped;
        Facets->MoveFacetsTo(Twice, Dropped);
        if (Facets->Count() == 0) throw EError(FName + ": the hull has no facets");
        if (!FromPositions) Box = FacetBox(*Facets, Numbers);
        // The welds number the facets as they were: the joins weld the rest anew.
        Welds = {};
    }
    TFacetReaches Reaches;
    TMeshJoins Joins = JoinFacets(*Facets, WeldStep, Box.Max.Z, Ahead.valid() ? nullptr : &Reaches,
                                  Welds.WeldOf.empty() ? nullptr : &Welds);
    if (Joins.Clashes > 0)
        throw EError(FName + ": the hull has no inside and outside: its facets cannot all be turned to face out (" +
                     IntToStr(Joins.Clashes) + " edges)");
    if (Joins.Turned > 0) {
        Settle();
        for (int I = 0; I < Facets->Count(); ++I)
            if (Joins.Turn[static_cast<std::size_t>(I)]) FlipPolygon(Facets->Polygon(I));
    }
    FTurned = Joins.Turned;
    // Turning a facet keeps its corners; a list made anew may hold quadrilaterals.
    bool MayHoldQuadrilaterals = Joins.Quadrilaterals;
    // The joins measured the volume of the facets as they stood, and as they are turned.
    double Volume = Joins.TurnedVolume;
    // A half hull lies on either side of the centre plane and is open along it: its mirror image
    // completes it, and the centre plane is inside. A body that is closed, or lies off the centre
    // plane, is whole. A surface may overshoot the centre plane a little at its keel or stem; what
    // lies across is cut off, so that the two halves do not overlap.
    const double Across = std::max(Tolerance, 0.02 * (Box.Max.Y - Box.Min.Y));
    // The sheer of a body without a lid may run along the centre plane too: a half is open there
    // below its top.
    const double Top = Box.Max.Z - Tolerance;
    const bool OpenAtCentre = std::any_of(Joins.OpenEdges.begin(), Joins.OpenEdges.end(), [Across, Top](const auto& E) {
        return std::fabs(E.first.Y) <= Across && std::fabs(E.second.Y) <= Across && std::min(E.first.Z, E.second.Z) < Top;
    });
    const bool Starboard = OpenAtCentre && Box.Min.Y > -Across && Box.Max.Y > Across;
    const bool Port = OpenAtCentre && !Starboard && Box.Max.Y < Across && Box.Min.Y < -Across;
    if (Starboard || Port) {
        Settle();
        Reaches = {};
        if (Box.Min.Y < 0 && Box.Max.Y > 0) Facets = ClipPolygonsByPlane(*Facets, Starboard ? 1 : 0, XZPlane);
        MayHoldQuadrilaterals = true;
        // The facets lying in the centre plane go in one pass.
        std::vector<bool> InPlane(static_cast<std::size_t>(Facets->Count()));
        for (int I = 0; I < Facets->Count(); ++I) InPlane[static_cast<std::size_t>(I)] = InCentrePlane(Facets->Polygon(I), Tolerance);
        TPolygonList Dropped;
        Facets->MoveFacetsTo(InPlane, Dropped);
        auto Mirror = Facets->Transformed(MirrorXZMatrix);
        Mirror->FlipNormals();
        Facets->TakeFrom(*Mirror);
        Box = FacetBox(*Facets, Numbers);
        // The open edges of the whole.
        if (FCheckClosed) Joins = JoinFacets(*Facets, WeldStep, Box.Max.Z);
        Volume = FCheckClosed ? Joins.Volume : std::nan("");
    }
    FExtents = Box;
    // An open surface whose facets all face into the body is turned as a whole.
    if ((std::isnan(Volume) ? EnclosedVolume(*Facets, Box.Max.Z) : Volume) < 0) {
        Settle();
        Facets->FlipNormals();
    }
    if (FCheckClosed) {
        for (const auto& [A, B] : Joins.OpenEdges) FOpenEdgeLows.push_back(std::min(A.Z, B.Z));
        std::sort(FOpenEdgeLows.begin(), FOpenEdgeLows.end());
    }
    // A facet mesh the user made may hold several closed bodies that lie against each other or reach
    // into each other (a surface's patches are no closed bodies of their own); the joins have the
    // bodies of the facets as they stand now.
    if (FCheckClosed) FBodies = ContactsOfBodies(*Facets, Joins.Part, Tolerance);
    // The clip at a waterplane splits quadrilaterals into these same two triangles.
    if (MayHoldQuadrilaterals) {
        Settle();
        Facets->Triangulate();
        Reaches = {};
    }
    FFacets = std::move(Facets);
    // The facets are the whole body now, wherever it lies; turning and splitting them moved no
    // corner, so Box is still theirs.
    // The facets worked out ahead are these, unchanged, and the box is theirs.
    FDraughts = Ahead.valid() ? Ahead.get() : std::make_unique<TMeshDraughts>(*FFacets, true, Box, std::move(Reaches));
}

THullHydrostatics::~THullHydrostatics() = default;

std::string THullHydrostatics::MethodText() const { return FromFacets() ? "facets" : "sections"; }

std::string HydrostaticsMethodText(const THullHydrostatics& Hydrostatics) {
    return "Figures from the hull's " + Hydrostatics.MethodText();
}

void THullHydrostatics::TablesAsFarAsNeeded() {
    ClearUpperVectorHalves();
    if (FDraughts) FDraughts->TablesAsFarAsNeeded();
}

void THullHydrostatics::CompleteTables() const {
    ClearUpperVectorHalves();
    if (FDraughts) FDraughts->CompleteTables();
}

bool THullHydrostatics::CompleteTablesStep() const {
    ClearUpperVectorHalves();
    return !FDraughts || FDraughts->CompleteTablesStep();
}

int THullHydrostatics::OpenEdgesBelow(double Z) const {
    return static_cast<int>(std::lower_bound(FOpenEdgeLows.begin(), FOpenEdgeLows.end(), Z) - FOpenEdgeLows.begin());
}

double THullHydrostatics::MaxDraught() const {
    const double Tolerance = 1e-6 * Diagonal(FExtents);
    double Highest = FExtents.Max.Z;
    // Refused once more than the tolerance of it is under water.
    if (!FOpenEdgeLows.empty()) Highest = std::min(Highest, FOpenEdgeLows.front() + Tolerance / 2);
    return std::min(Highest, HighestDraughtBelowOpenEnds(FOpenEnds, Tolerance, true));
}

void THullHydrostatics::RowAtDraught(double Draught, THydrostaticsData& R) const {
    try {
        AtDraught(Draught, R);
    } catch (const EError& E) {
        ResetHydrostatics(R);
        for (const THydrostaticsColumn& Column : HydrostaticsColumns()) R.*Column.Field = std::nan("");
        R.WaterPlane = WaterplaneAtDraught(Draught);
        R.Draught = Draught;
        R.Note = E.what();
    }
}

std::string THullHydrostatics::FacetNotes(double Draught, const THydrostaticsData& R) const {
    if (FDeviations.empty()) return "";
    const double Size = Diagonal(FExtents);
    const double Plan = (FExtents.Max.X - FExtents.Min.X) * (FExtents.Max.Y - FExtents.Min.Y);
    // A body under water of any size is judged: a sliver at the lowest point of a keel is all in the
    // few cells there.
    if (!(R.Volume > 0)) return "";
    // The facets' corners lie on the surface and their middles off it, two thirds of that over a
    // facet on average: the body the facets close is that much smaller than the surface's, and its
    // figures are off by about what lowering the water by that much changes them, spread over the
    // waterplane. Small beside the hull where the water is deep; at a shallow draught on a round
    // bottom, where the water just covers a round top, or where a trimmed keel just dips in, not.
    // The body is judged by the cells under the water, the waterline by those it crosses; a cell
    // counts for the part of its height under the water. The surface's area is also larger than its
    // facets' by what its curvature adds over each cell.
    double Wet = 0, WetArea = 0, Line = 0, LineArea = 0, Deficit = 0;
    for (const TFacetDeviation& D : FDeviations) {
        if (D.Low >= Draught) continue;
        const double Under = D.High > D.Low ? std::min(1.0, (Draught - D.Low) / (D.High - D.Low)) : 1.0;
        Wet += D.Off * D.Area * Under;
        WetArea += D.Area * Under;
        Deficit += D.Deficit * Under;
        if (D.High < Draught) continue;
        Line += D.Off * D.Area;
        LineArea += D.Area;
    }
    auto Lowered = [&](double Off) {
        THydrostaticsData Lower;
        ResetHydrostatics(Lower);
        FDraughts->AtDraught(Draught - 2 * Off / 3, Lower);
        return Lower;
    };
    // The volume the facets miss spread over the waterplane (over the wetted cells where there is no
    // waterplane or it is larger).
    const double Over = R.WaterPlanArea > 0 ? std::min(R.WaterPlanArea, WetArea) : WetArea;
    const THydrostaticsData Body = Lowered(Over > 0 ? Wet / Over : 0);
    const THydrostaticsData Lower = Lowered(LineArea > 0 ? Line / LineArea : 0);
    // The body's estimate is of the leading term only (the cells' middles stand for the whole cells):
    // its figures are named once they come within two thirds of the 0.1 %, so that what the estimate
    // leaves out does not carry them over unnamed. The waterline's figures are judged at the 0.1 %.
    constexpr double Within = 1e-3 / 1.5;
    auto Off = [](double Value, double Other, double Scale, double Tolerance = 1e-3) {
        return !(std::fabs(Value - Other) <= Tolerance * Scale);
    };
    const double Length = R.LWL > 0 ? R.LWL : FExtents.Max.X - FExtents.Min.X;
    const bool HasWaterplane = Draught < FExtents.Max.Z - 1e-9 * Size && R.WaterPlanArea > 1e-9 * Plan;
    std::vector<std::string> Notes;
    if (Off(R.Volume, Body.Volume, std::fabs(R.Volume), Within) || Off(R.LCB, Body.LCB, Length, Within))
        Notes.push_back(std::string(VolumeFigures) +
                        " not to 0.1 %: the hull's facets lie too far off its surface for the body under the water");
    // A metacentric radius is the waterplane's second moment over the volume: both errs.
    auto RadiusOff = [&](double THydrostaticsData::*Radius) {
        const double Moment = R.*Radius * R.Volume;
        return !(std::fabs(Moment - Lower.*Radius * Lower.Volume) / std::fabs(Moment) +
                     std::fabs(R.Volume - Body.Volume) / std::fabs(R.Volume) <=
                 1e-3);
    };
    if (HasWaterplane && (Off(R.WaterPlanArea, Lower.WaterPlanArea, R.WaterPlanArea) || Off(R.LCF, Lower.LCF, Length) ||
                          RadiusOff(&THydrostaticsData::BMT) || RadiusOff(&THydrostaticsData::BML)))
        Notes.push_back("Waterplane area, centre of flotation and metacentres not to 0.1 %: the hull's facets lie too "
                        "far off its surface for the waterline");
    // Its edge is the waterline.
    auto WettedOff = [&](double Other) { return !(std::fabs(R.WettedArea - Other) + Deficit <= Within * R.WettedArea); };
    if (WettedOff(Body.WettedArea) || WettedOff(Lower.WettedArea))
        Notes.push_back("Wetted area not to 0.1 %: the hull's facets lie too far off its surface for the body under "
                        "the water");
    std::string Out;
    for (const std::string& Note : Notes) Out += (Out.empty() ? "" : "; ") + Note;
    return Out;
}

void THullHydrostatics::RefuseAtDraught(double Draught) const {
    if (FSections) return;
    const int Open = OpenEdgesBelow(Draught - 1e-6 * Diagonal(FExtents));
    if (Open > 0) throw EError(FName + ": the hull is not closed: " + IntToStr(Open) + " open edges below the waterline");
    // An end that no plane closes would be integrated as if the water stopped at its edge.
    RefuseOpenEndsBelow(FName, FOpenEnds, Draught, 1e-6 * Diagonal(FExtents), true);
}

void THullHydrostatics::AtDraught(double Draught, THydrostaticsData& R) const {
    ClearUpperVectorHalves();
    ResetHydrostatics(R);
    const TMPlane Plane = WaterplaneAtDraught(Draught);
    if (FSections) {
        FSections->HydrostaticSummary(Plane, R);
        return;
    }
    RefuseAtDraught(Draught);
    R.WaterPlane = Plane;
    R.Draught = Draught;
    if (!FDraughts->AtDraught(Draught, R)) return;
    R.WaterPlane = Plane;
    R.Draught = Draught;
    const std::string Facets = FacetNotes(Draught, R);
    // Each of two bodies lying against each other counts the faces they share as wetted; the water
    // does not reach them.
    R.WettedArea -= 2 * AreaBelowDraught(FBodies.Pieces, Draught);
    // A waterplane on a flat bottom or a flat deck finds the facets lying in it, and the volume or
    // the waterplane they add up to there is rounding, which every figure divided by it would turn
    // into noise or an infinity. On the bottom nothing is under water, as the sections find it; on
    // the deck the hull is as wholly immersed as just above.
    const double Size = Diagonal(FExtents);
    const double Plan = (FExtents.Max.X - FExtents.Min.X) * (FExtents.Max.Y - FExtents.Min.Y);
    if (Draught <= FExtents.Min.Z + 1e-9 * Size && !(std::fabs(R.Volume) > 1e-9 * Plan * Size)) {
        ResetHydrostatics(R);
        R.WaterPlane = Plane;
        R.Draught = Draught;
        return;
    }
    // So is a body drawn apart below the others (a pod) wholly under water where they are still dry:
    // what is wet has no waterplane.
    const bool NoWaterplane = !(std::fabs(R.WaterPlanArea) > 1e-9 * Plan) && R.Volume > 1e-9 * Plan * Size;
    const bool OverTop = Draught >= FExtents.Max.Z - 1e-9 * Size;
    if (Draught > FExtents.Max.Z + 1e-9 * Size || NoWaterplane) {
        R.Note.clear();
        SetWhollyImmersed(R, OverTop);
        // A level sheer leaves the deck undrawn, and the water above closes the body by it: under
        // water the deck is wet as well. Its area is the waterplane's just below it.
        if (OverTop && std::any_of(FOpenEnds.begin(), FOpenEnds.end(), [](const TOpenEnd& E) { return E.Sheer; })) {
            THydrostaticsData Deck;
            ResetHydrostatics(Deck);
            if (FDraughts->AtDraught(FExtents.Max.Z - 1e-7 * Size, Deck)) R.WettedArea += Deck.WaterPlanArea;
        }
    }
    if (!Facets.empty()) R.Note += (R.Note.empty() ? "" : "; ") + Facets;
    SayWhereBodiesOverlap(FBodies.Overlap, Draught, R.Note);
    // The windows' masses follow the settings, as the section road's do.
    R.Displacement = DisplacementOfVolume(R.Volume);
    R.TPC = TonnesPerCentimetre(R.WaterPlanArea);
    // The centre of gravity KG stands above the keel, as on the section road, so that the moment to
    // trim does not change when the hull is moved up or down.
    const double Keel = FExtents.Min.Z;
    R.MCT = R.LWL != 0 ? R.Displacement * (R.GML - Keel) / (100 * R.LWL) : 0;
}

}  // namespace sarnova
