// The hydrostatics of a closed facet body at any draught, for tables of many draughts: the facets are
// sorted by height once, so that a draught adds up the facets wholly below it from running sums and
// clips only the facets its waterplane cuts.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "foundation/LargeBlocks.h"
#include "foundation/VkMathsIntersect.h"
#include "naval/MeshSums.h"

namespace sarnova {

class TPolygonList;
struct THydrostaticsData;

// Numbers (facet numbers) ordered by their facets' Heights as a stable sort orders them (-0 counts as
// 0; the heights are numbers), and the heights so ordered into Sorted. Linear for heights spread over
// their range: a radix sort of each height's place in the range, then a sort by height among those
// that share a place.
void SortByHeight(std::span<const double> Heights, std::vector<int>& Numbers, std::vector<double>& Sorted);

// The value std::nth_element puts at place K (below their count) of Numbers, none of them NaN, which
// it reorders; zeros of either sign count as one value.
double NthOfNumbers(std::span<double> Numbers, std::size_t K);

// How far each facet of a list reaches up and along: its lowest and highest corner, its aftmost and
// foremost, each the first of equal ones in the corners' order, and the least and the greatest of
// these over the list, as the draught tables take them. Whoever reads every facet's corners first may
// make them, so that the tables need not read the corners again.
struct TFacetReaches {
    // Room for numbers that are all written before they are read: a vector of them is not cleared
    // when it is sized. Tables larger than the heap keeps come in large pages.
    template <class T>
    using TUncleared = TLargeVector<T, HeapBlockBytes>;
    using TEnds = TUncleared<double>;
    // One facet's reach.
    struct TReach {
        double Low, High, Aft, Fore;
    };
    // The reach of the corners P[0] .. P[Corners - 1] (3 or 4), written out rather than looped over.
    template <class TCorner>
    [[gnu::always_inline]] static TReach Of(const TCorner* const* P, int Corners) {
        TReach R{P[0]->Z, P[0]->Z, P[0]->X, P[0]->X};
        auto Take = [&R](const TCorner& C) __attribute__((always_inline)) {
            const double X = C.X, Z = C.Z;
            R.Low = std::min(R.Low, Z);
            R.High = std::max(R.High, Z);
            R.Aft = std::min(R.Aft, X);
            R.Fore = std::max(R.Fore, X);
        };
        Take(*P[0]);
        Take(*P[1]);
        Take(*P[2]);
        if (Corners == 4) Take(*P[3]);
        return R;
    }
    // The least and the greatest over the facets, as std::min and std::max find them from HUGE_VAL
    // and -HUGE_VAL; the lowest corner of all the first of equal ones.
    struct TRanges {
        double Lowest = 0;
        double LeastLow = HUGE_VAL, MostLow = -HUGE_VAL, LeastAft = HUGE_VAL, MostAft = -HUGE_VAL;
        double LeastHigh = HUGE_VAL, MostHigh = -HUGE_VAL;
    };
    // The ranges of the reaches of N facets, facet I's given by Lows[I], Highs[I] and Afts[I].
    static TRanges RangesOf(const double* Lows, const double* Highs, const double* Afts, std::size_t N) {
        TRanges R;
        for (std::size_t I = 0; I < N; ++I) {
            R.LeastLow = std::min(R.LeastLow, Lows[I]);
            R.MostLow = std::max(R.MostLow, Lows[I]);
            R.LeastAft = std::min(R.LeastAft, Afts[I]);
            R.MostAft = std::max(R.MostAft, Afts[I]);
            R.LeastHigh = std::min(R.LeastHigh, Highs[I]);
            R.MostHigh = std::max(R.MostHigh, Highs[I]);
        }
        // The least from the first on, found as the least from HUGE_VAL is, but for a first that is
        // no number, which nothing after it is below.
        if (N > 0) R.Lowest = std::isnan(Lows[0]) ? Lows[0] : R.LeastLow;
        return R;
    }
    TEnds Lows, Highs, Afts, Fores;
    TRanges Ranges;
    // Ranges measured from the facets' reaches.
    void MeasureRanges() { Ranges = RangesOf(Lows.data(), Highs.data(), Afts.data(), Lows.size()); }
    // Every facet's reach is here.
    bool Complete = false;
};

class TMeshDraughts {
    using TEnds = TFacetReaches::TEnds;

public:
    // Triangles: the body's facets, all triangles, normals out of the body; not owned, and read at
    // every draught. With Whole they are the whole body wherever they lie; without, a body against
    // the centre plane is taken for its half, as MeshHydrostatics takes it.
    explicit TMeshDraughts(const TPolygonList& ATriangles, bool AWhole = false);
    // The same for a caller that knows the box of the triangles' corners, Box, which is not measured
    // again (its length along x, which the sign of a zero side does not change, sets how short a
    // stretch of the sections' area counts as a step, and the middle of its plan is the point the
    // moments are taken about), and may have the reaches of the triangles as they stand (complete),
    // which the tables then take over rather than read the corners again.
    TMeshDraughts(const TPolygonList& ATriangles, bool AWhole, const TMBox& Box, TFacetReaches&& Reaches);
    ~TMeshDraughts();
    TMeshDraughts(const TMeshDraughts&) = delete;
    TMeshDraughts& operator=(const TMeshDraughts&) = delete;

    // The record that MeshHydrostatics gives for the facets clipped below the level waterplane
    // z = Draught (the same figures but for rounding, the first moments integrated exactly and
    // only corners within 1e-12 of the waterplane's height, relative, counting as on it); false, with
    // R left alone, when nothing is below.
    bool AtDraught(double Draught, THydrostaticsData& R) const;
    // What AtDraught finds at Draught worked out now, for the first draught a window asks for, by
    // whoever makes the rest of a hull object meanwhile: the next AtDraught at that very draught
    // takes it rather than working it out again. Asked for before the draughts are read from this
    // object anywhere else, after TablesAsFarAsNeeded.
    void Foresee(double Draught);

    // For one draught shown first and others asked for later: until CompleteTables makes the
    // tables, each draught is worked out in one pass over the facets, without them. That pass adds
    // the facets up in their own order, the tables by height: the figures of the two agree to
    // rounding (a few parts in 1e14), not bit for bit.
    void TablesAsFarAsNeeded();
    // Every table every draught reads made now (one layer of the steps of all the facets, and the
    // running sums of all), unless they are; the figures from then on are those of an object that
    // made its tables at once.
    void CompleteTables() const;
    // The same a piece at a time, for a window that keeps answering the user meanwhile: each call
    // makes one piece (the order by height, the buckets by lowest and aftmost corner, or a pass of
    // the running sums or of the layer of steps over at most Facets facets) and says whether every
    // table is made. The figures once every table is made are the same either way.
    bool CompleteTablesStep(std::size_t Facets = 131072) const;

private:
    // What a draught's figures are made of: the sums of the facets below, the box of their parts
    // and the largest section.
    struct TMeasured {
        TMeshSums Sums;
        TMBox Box;
        double Largest = 0;
    };
    // Those at Draught; false where nothing is below.
    bool Measure(double Draught, TMeasured& M) const;
    // Foresee's draught and what it found there (nothing where nothing is below), until AtDraught
    // takes it.
    mutable std::unique_ptr<TMeasured> Foreseen;
    double ForeseenDraught = 0;
    mutable bool HasForeseen = false;
    // The facets' reaches, read from their corners unless given, and the box of the corners,
    // measured unless given; the tables are made when a draught first needs them.
    TMeshDraughts(const TPolygonList& ATriangles, bool AWhole, const TMBox* Box, TFacetReaches* Reaches);
    // The tables made, unless they are.
    // With OrderOnly, only as far as the order by top (ByTop and what follows it), unless that is
    // made already.
    void MakeTables(bool OrderOnly = false) const;
    void MakeOrder() const;
    mutable bool OrderMade = false, TablesMade = false;
    TFacetReaches::TRanges FacetRanges;

    // The facets by where they begin along an axis, in buckets of even width (each in the facets'
    // order), for a search of those reaching a stretch: the ordinary ones and the greatest length
    // among them, and the facets much longer than most, which every search looks at.
    struct TAxisBuckets {
        double Low = 0, Scale = 0;
        std::vector<std::uint32_t> Start;
        std::vector<int> Ordinary;
        double Longest = 0;
        std::vector<int> Long;
        std::size_t Bucket(double At) const;
    };
    // The steps of the sections' area along x of the facets wholly below a waterplane, in layers of
    // the facets by top made as the draughts come to need them: in a layer the facets' steps by x,
    // those at the same x a group, each group by the facets' places by top with the sums of its steps
    // so far, begun from the sums at its x of the layers below. A waterplane above the first Below
    // facets by top takes from each x the sum of the steps of those facets, from the highest layer
    // that has one of them there. The steps' areas are in two parts, the second to be multiplied by
    // the waterplane's height. The steep pieces' starts and ends are steps of a channel of their own
    // (TSectionWalk), summed apart in the same way with the count of pieces open.
    struct TStepSums {
        double V, S, K, QV, QS;
    };
    struct TStepLayer {
        std::size_t From = 0, To = 0;
        // Each group's x, where its ordinary steps and its steep ones begin, and the least place by
        // top among them (a draught below that has no facet there).
        std::vector<double> GroupX;
        std::vector<std::uint32_t> GroupStart, SteepStart, GroupLeast;
        // Each step's x, its facet's place by top, for a steep piece's start 1 and its end -1 (0 for
        // an ordinary step), and its group's sums so far, in one record; sized before they are
        // written, not cleared.
        struct TStep {
            double X;
            std::uint32_t Rank;
            std::int32_t Opens;
            TStepSums Sums;
        };
        // The steps of a layer, and the room they are gathered in before they are sorted, are the
        // largest tables of a hull object (over a hundred bytes a facet each) and are all written at
        // once: from a few megabytes on they come in large pages, which the system makes far faster
        // than the same memory a small page at a time, and go back to the blocks kept for the next
        // layer or hull object (AllocateBlock), rather than to the heap.
        using TSteps = TLargeVector<TStep>;
        TSteps Steps;
        // Once the layer is made, the ordinary steps' places by top and their sums apart, in the same
        // order (and Steps given back): a draught looks through the places of every group and reads
        // one sum of each, so that the places lie close together and the sums it reads in order
        // along x. A group of a layer above others whose groups at its x hold steps of a kind begins
        // that kind with a step of the layer's least place that holds what they carry.
        TLargeVector<std::uint32_t> Ranks;
        TLargeVector<TStepSums> Sums;
        // The sums of each group's ordinary steps all told (zero for none), one after another: a
        // draught above every facet of a group reads them, in order along x.
        TLargeVector<TStepSums> Totals;
        // The same of the steep pieces' starts and ends, their sums kept in two parts (the second
        // what the first rounded off), with the count of pieces open so far.
        struct TSteepSums {
            TStepSums Sums, Low;
            std::int64_t Opens;
        };
        TLargeVector<std::uint32_t> SteepRanks;
        TLargeVector<TSteepSums> Steep;
    };
    mutable std::vector<TStepLayer> Layers;
    // The first draught makes its layer only as far as it reaches.
    bool AsFarAsNeeded = false;
    // A layer of the steps of the facets by top from the end of the last layer up to Upto.
    void AddStepLayer(std::size_t Upto) const;
    // A layer of the facets by top from From up to Upto made a piece at a time: begun, then each
    // piece reading at most Reads facets (or ranks) until the last, which says true. Its sums are
    // begun from those of the first Lower layers.
    struct TLayerWork;
    void BeginStepLayer(TLayerWork& Work, std::size_t From, std::size_t Upto) const;
    bool StepLayerPiece(TLayerWork& Work, std::size_t Reads, std::size_t Lower) const;
    // The whole layer CompleteTablesStep is making, until it is made.
    mutable std::unique_ptr<TLayerWork> Pending;
    // Each facet's place by top.
    mutable std::vector<std::uint32_t> RankOf;
    // The limit past which a facet reaching from Lows to Highs counts as long: four times the length
    // of nine in ten of those measured (every Step-th).
    static double LongLimit(const TEnds& Lows, const TEnds& Highs, std::size_t Step);
    // The facets, each reaching from Lows to Highs along an axis, into buckets by their low ends, those
    // longer than Limit set apart as long. Least and Most are the least and the greatest low end, as
    // std::min and std::max find them from HUGE_VAL and -HUGE_VAL.
    static void BucketAlong(const TEnds& Lows, const TEnds& Highs, double Limit, double Least, double Most,
                            TAxisBuckets& Buckets);
    // Steps ordered by x as a stable sort orders them.
    static void SortStepsAlong(std::vector<TSectionStep>& Steps);

    const TPolygonList* Triangles;
    bool Whole = false;
    // Stretches along x no longer than this count as steps of the sections' area.
    double NarrowX = 0;
    double Z0 = 0;
    // The point of the plan the moments are taken about.
    double X0 = 0, Y0 = 0;
    // The lowest and the highest corner of each facet.
    TEnds Lows;
    TEnds Highs;
    // Facet numbers by their highest corner, and those heights.
    mutable std::vector<int> ByTop;
    mutable std::vector<double> Tops;
    // Sums of the first Stride * K facets by top, made as far as the draughts so far have needed
    // them: a facet's integrals are the dearest part of the tables, and a first draught well below
    // the top needs few. Each facet's group of Stride by top until all are made.
    mutable std::vector<TMeshSummer> Running;
    mutable std::vector<std::uint32_t> GroupOf;
    // The running sums of the first Needed groups made.
    void SumGroupsBelow(std::size_t Needed) const;
    // The facets by their lowest corner, for the waterplane's facets.
    mutable TAxisBuckets ByBottom;
    // The aftmost and foremost corner of each facet, and the facets by the aftmost, for the facets
    // across a stretch of the sections' area.
    TEnds Afts;
    TEnds Fores;
    mutable TAxisBuckets ByAft;
    // Room a draught works in, kept for the next so that it need not be taken afresh: the facets
    // the waterplane may cut and their corners, the steps of their parts below it and the starts and
    // ends of their steep pieces.
    struct TRoom {
        std::vector<int> Band;
        std::vector<std::array<TMVector, 3>> BandCorners;
        std::vector<TSectionStep> Steps;
        std::vector<TSteepStep> Steep;
        std::vector<std::size_t> LayerAt;
        std::vector<double> LayerAhead;
        // A first draught's steps summed at the positions they lie at, in the order the positions are
        // reached, and where each position's sum is (NotReached for none yet).
        std::vector<TSectionStep> AtCorner;
        std::vector<std::uint32_t> SumOf;
        // The facets the waterplane cuts, in the order they were clipped; those across a stretch
        // of the sections' area; and those again as their places by top above their numbers.
        std::vector<int> Cut;
        std::vector<int> Across;
        std::vector<std::uint64_t> AcrossByTop;
    };
    mutable TRoom Room;
    // A stretch between two neighbouring x of the facets' corners across which many facets lie (a
    // barge or a prism meshed with long facets between a few stations, where a draught's best
    // stretches span most of the hull): the pieces those facets add to the section's area over it,
    // measured from its start, by the facets' places by top, with their running sums from the
    // lowest. Every stretch a draught keeps within it takes the sum up to its last facet wholly
    // below, so that it reads only the facets the waterplane cuts, and the same draught gives the
    // same area whatever was asked before. Kept for the few stretches used last.
    struct TStretchTable {
        double From = 0, To = 0;
        std::vector<std::uint32_t> Ranks;
        std::vector<TStepSums> Sums;
    };
    static constexpr std::size_t StretchTablesKept = 8;
    mutable std::vector<TStretchTable> StretchTables;
    mutable std::size_t NextStretchTable = 0;
    // The table of the stretch between neighbouring corners' x that holds From .. To, across which
    // the facets Across lie, made (null where a corner lies within From .. To); KeptTableOf the
    // kept one that holds From .. To, if any.
    const TStretchTable* StretchTableOf(double From, double To, const std::vector<int>& Across) const;
    const TStretchTable* KeptTableOf(double From, double To) const;
    // The facets across From .. To (in Room), and whether they are many: across at least 256
    // facets and a thirty-second of the hull's, a stretch is measured from its table.
    const std::vector<int>& FacetsAcross(double From, double To) const;
    bool ManyAcross(const std::vector<int>& Across) const;
    // The stretches a draught worked out before the tables were made kept as its best: their
    // tables are made along with the last of the others (MakeNotedTables), while a window waits
    // for the user, as the next draughts will likely keep the same.
    mutable std::vector<std::pair<double, double>> Noted;
    void MakeNotedTables() const;
};

}  // namespace sarnova
