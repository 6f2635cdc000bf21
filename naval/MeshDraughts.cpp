#include "naval/MeshDraughts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "foundation/GeomBox.h"
#include "foundation/GeomFacet.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "naval/VkHydro.h"

namespace sarnova {

namespace {

constexpr int Stride = 64;
// The most layers of steps a body's draughts make.
constexpr std::size_t MostStepLayers = 6;
// Facets whose corners come this close to the waterplane are left to the clip to decide.
constexpr double LeastMargin = 4 * DefaultTolerance;
// Heights that differ by no more than this times the larger are one height to the clip at a
// waterplane: the rounding a deck or a corner computed on the way to the waterplane's height may carry
// (a deck a hair below a typed draught is the deck the draught was meant for), while what it leaves
// unclipped moves no figure by more than about as much.
constexpr double OnWaterplane = OnLevel;
// The margin about the waterplane z = Draught within which facets are left to the clip: wide
// beside anything the clip takes as on the waterplane.
double ClipMargin(double Draught) { return std::max(LeastMargin, 8 * OnWaterplane * std::fabs(Draught)); }

// SortByHeight, given the least and the greatest of the heights that are numbers, as std::min and
// std::max find them (the sign of a zero end does not matter to the order).
void SortByHeightWithin(std::span<const double> Heights, std::vector<int>& Numbers, std::vector<double>& Sorted, double Low,
                        double High) {
    const std::size_t N = Numbers.size();
    Sorted.resize(N);
    if (N == 0) return;
    // Each height's place on a scale of 2^24 steps over their range: never less for a greater height
    // (a difference, a product and a truncation all keep the order), so that sorting by the steps and
    // then by height within a step gives the order of the heights. A range too wide or too narrow to
    // scale leaves every height on step 0 and to the sort within it.
    constexpr double Steps = 16777215.0;
    double Scale = Steps / (High - Low);
    if (!std::isfinite(Scale)) Scale = 0;
    // Step and number together, so that a pass moves one word and reads no height. Every place of
    // both is written before it is read: they are not cleared first.
    auto Keys = std::make_unique_for_overwrite<std::uint64_t[]>(N), Other = std::make_unique_for_overwrite<std::uint64_t[]>(N);
    for (std::size_t K = 0; K < N; ++K) {
        const double H = Heights[static_cast<std::size_t>(Numbers[K])];
        const double Place = (H - Low) * Scale;
        const auto Step = Place > 0 ? static_cast<std::uint32_t>(std::min(Place, Steps)) : 0u;
        Keys[K] = static_cast<std::uint64_t>(Step) << 32 | static_cast<std::uint32_t>(Numbers[K]);
    }
    // A stable radix sort of the steps, twelve bits at a time; passes where all steps agree are skipped.
    constexpr int Bits = 12, Passes = 2;
    constexpr std::size_t Digits = std::size_t{1} << Bits;
    auto Digit = [](std::uint64_t K, int P) { return static_cast<std::size_t>(K >> (32 + Bits * P)) & (Digits - 1); };
    std::vector<std::uint32_t> Count(Passes * Digits, 0);
    for (std::size_t K = 0; K < N; ++K)
        for (int P = 0; P < Passes; ++P) ++Count[static_cast<std::size_t>(P) * Digits + Digit(Keys[K], P)];
    for (int P = 0; P < Passes; ++P) {
        std::uint32_t* C = &Count[static_cast<std::size_t>(P) * Digits];
        if (C[Digit(Keys[0], P)] == N) continue;
        std::uint32_t Sum = 0;
        for (std::size_t D = 0; D < Digits; ++D) {
            const std::uint32_t Here = C[D];
            C[D] = Sum;
            Sum += Here;
        }
        for (std::size_t K = 0; K < N; ++K) Other[C[Digit(Keys[K], P)]++] = Keys[K];
        Keys.swap(Other);
    }
    for (std::size_t K = 0; K < N; ++K) {
        Numbers[K] = static_cast<int>(static_cast<std::uint32_t>(Keys[K]));
        Sorted[K] = Heights[static_cast<std::size_t>(Numbers[K])];
    }
    // Heights that share a step, in their given order, sorted by height where they are not already.
    for (std::size_t First = 0; First < N;) {
        std::size_t Last = First + 1;
        bool InOrder = true;
        while (Last < N && Keys[Last] >> 32 == Keys[First] >> 32) {
            InOrder = InOrder && !(Sorted[Last] < Sorted[Last - 1]);
            ++Last;
        }
        if (!InOrder) {
            std::stable_sort(Numbers.begin() + static_cast<std::ptrdiff_t>(First), Numbers.begin() + static_cast<std::ptrdiff_t>(Last),
                             [&Heights](int A, int B) { return Heights[static_cast<std::size_t>(A)] < Heights[static_cast<std::size_t>(B)]; });
            for (std::size_t K = First; K < Last; ++K) Sorted[K] = Heights[static_cast<std::size_t>(Numbers[K])];
        }
        First = Last;
    }
}

}  // namespace

void SortByHeight(std::span<const double> Heights, std::vector<int>& Numbers, std::vector<double>& Sorted) {
    // The range, four heights at a time so that no step waits on the last.
    double Lo[4] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL}, Hi[4] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t K = 0; K < Numbers.size(); ++K) {
        const double H = Heights[static_cast<std::size_t>(Numbers[K])];
        Lo[K % 4] = std::min(Lo[K % 4], H);
        Hi[K % 4] = std::max(Hi[K % 4], H);
    }
    SortByHeightWithin(Heights, Numbers, Sorted, std::min({Lo[0], Lo[1], Lo[2], Lo[3]}), std::max({Hi[0], Hi[1], Hi[2], Hi[3]}));
}

namespace {

// The middle one of three numbers, by value.
double MiddleOf(double A, double B, double C) { return std::max(std::min(A, B), std::min(std::max(A, B), C)); }

}  // namespace

double NthOfNumbers(std::span<double> Numbers, std::size_t K) {
    // Rounds of a three-way split about a value among them, by counting and then keeping the side K
    // lies in, without branches that hang on the values. Lengths of facets come in runs of a few
    // values, which the comparisons of std::nth_element mispredict at almost every step, and which
    // such a split settles in a few rounds.
    double* const Values = Numbers.data();
    std::size_t N = Numbers.size();
    for (int Round = 0; Round < 64; ++Round) {
        const double Pivot = MiddleOf(Values[0], Values[N / 2], Values[N - 1]);
        std::size_t Less = 0, Equal = 0;
        for (std::size_t I = 0; I < N; ++I) {
            Less += Values[I] < Pivot;
            Equal += Values[I] == Pivot;
        }
        // Equal is at least 1, so every round keeps fewer.
        if (K >= Less && K < Less + Equal) return Pivot;
        const bool Below = K < Less;
        if (!Below) K -= Less + Equal;
        std::size_t Kept = 0;
        for (std::size_t I = 0; I < N; ++I) {
            const double V = Values[I];
            Values[Kept] = V;
            Kept += Below ? V < Pivot : V > Pivot;
        }
        N = Kept;
    }
    // Values arranged against the split (as good as never).
    std::nth_element(Values, Values + K, Values + N);
    return Values[K];
}

// A layer of steps being made, a piece at a time or at once: the steps gathered facet by facet, then
// moved into buckets of x rank by rank, then put in order and added up.
struct TMeshDraughts::TLayerWork {
    std::size_t From = 0, Upto = 0, N = 0;
    TStepLayer Layer;
    // The steps of each facet (four at the most), written one after another in the order the
    // facets are read, without the facet's place by top, which the move knows; where each facet's
    // steps begin, by its place by top within the layer, and how many it has.
    struct TGathered {
        double X;
        std::int32_t Opens;
        TStepSums Sums;
    };
    // The steps are numbered as they are gathered. The first Room go into Steps, which has room for
    // two a facet: a hull drawn at stations has no more (each facet spans one stretch between two
    // stations), and its gathering takes no room it does not fill. Where the facets have more (up to
    // three ordinary steps, or four of two steep pieces), the rest go into More, taken when Steps
    // cannot hold the next facet's and numbered on from Room;
    // Steps then holds the first Kept. A facet's steps lie in one of the two.
    TLargeVector<TGathered> Steps, More;
    std::size_t Room = 0, Kept = 0;
    const TGathered& Step(std::size_t K) const { return K < Room ? Steps[K] : More[K - Room]; }
    std::unique_ptr<std::uint32_t[]> FirstOf;
    std::unique_ptr<std::uint8_t[]> Used;
    // The next step's number while they are gathered, then past the last; and how many there are.
    std::size_t End = 0, M = 0;
    // The facets whose steps are gathered.
    std::size_t Read = 0;
    double Least = HUGE_VAL, Most = -HUGE_VAL;
    // The facets read so far (by their own order or by top), then the ranks moved so far.
    std::size_t Done = 0;
    enum class TStage { Gather, Count, Move, Order } Stage = TStage::Gather;
    // Each step's bucket of x, where each bucket begins, and where its next step goes.
    std::size_t Buckets = 0;
    std::unique_ptr<std::uint32_t[]> Of;
    std::vector<std::uint32_t> Start, Fill;
};

double TMeshDraughts::LongLimit(const TEnds& Lows, const TEnds& Highs, std::size_t Step) {
    const std::size_t Size = Lows.size();
    if (Size == 0) return 0;
    // Every place is written before it is read.
    const std::size_t Count = (Size + Step - 1) / Step;
    const auto Lengths = std::make_unique_for_overwrite<double[]>(Count);
    bool Numbers = true;
    for (std::size_t K = 0; K < Count; ++K) {
        Lengths[K] = Highs[K * Step] - Lows[K * Step];
        Numbers &= Lengths[K] == Lengths[K];
    }
    double* const Nth = Lengths.get() + Count * 9 / 10;
    // Lengths that are no numbers fall wherever std::nth_element leaves them.
    if (!Numbers) {
        std::nth_element(Lengths.get(), Nth, Lengths.get() + Count);
        return 4 * *Nth;
    }
    return 4 * NthOfNumbers({Lengths.get(), Count}, Count * 9 / 10);
}

std::size_t TMeshDraughts::TAxisBuckets::Bucket(double At) const {
    // Never a lower bucket for a greater place: a difference, a product and a truncation keep the order.
    const double Place = (At - Low) * Scale;
    const std::size_t Last = Start.size() - 2;
    // Through a signed whole number, which the processor makes in one step (the place is below 2^63).
    return Place > 0 ? static_cast<std::size_t>(static_cast<std::int64_t>(std::min(Place, static_cast<double>(Last)))) : 0;
}

void TMeshDraughts::BucketAlong(const TEnds& Lows, const TEnds& Highs, double Limit, double Least, double Most,
                                TAxisBuckets& Buckets) {
    auto& [Low, Scale, Start, Ordinary, Longest, Long] = Buckets;
    const std::size_t Size = Lows.size();
    const double High = Most;
    Low = Least;
    // About four facets a bucket.
    const std::size_t Count = Size / 4 + 1;
    Scale = static_cast<double>(Count) / (High - Low);
    if (!std::isfinite(Scale)) Scale = 0;
    Start.assign(Count + 1, 0);
    // Each facet's bucket, or IsLong.
    constexpr std::uint32_t IsLong = 0xFFFFFFFFu;
    // The greatest length in a local, so that the bucket's place and scale, which it could share
    // memory with, are not read anew for every facet. Every place of Of is written before it is read.
    const auto Of = std::make_unique_for_overwrite<std::uint32_t[]>(Size);
    double Greatest = Longest;
    for (std::size_t I = 0; I < Size; ++I) {
        const double H = Highs[I] - Lows[I];
        if (H > Limit) {
            Of[I] = IsLong;
            continue;
        }
        Greatest = std::max(Greatest, H);
        Of[I] = static_cast<std::uint32_t>(Buckets.Bucket(Lows[I]));
        ++Start[Of[I] + 1];
    }
    Longest = Greatest;
    for (std::size_t B = 1; B <= Count; ++B) Start[B] += Start[B - 1];
    Ordinary.resize(Start[Count]);
    std::vector<std::uint32_t> Fill(Start.begin(), Start.end() - 1);
    for (std::size_t I = 0; I < Size; ++I) {
        if (Of[I] == IsLong)
            Long.push_back(static_cast<int>(I));
        else
            Ordinary[Fill[Of[I]]++] = static_cast<int>(I);
    }
}

void TMeshDraughts::SortStepsAlong(std::vector<TSectionStep>& Steps) {
    auto ByX = [](const TSectionStep& P, const TSectionStep& Q) { return P.X < Q.X; };
    const std::size_t M = Steps.size();
    if (M < 256 || std::is_sorted(Steps.begin(), Steps.end(), ByX)) {
        std::stable_sort(Steps.begin(), Steps.end(), ByX);
        return;
    }
    // Counted into buckets of even width, about two steps a bucket, each bucket's steps in their
    // order (a bucket is never lower for a greater x), then each bucket put in order where it is not.
    double Least = HUGE_VAL, Most = -HUGE_VAL;
    for (const TSectionStep& P : Steps) {
        Least = std::min(Least, P.X);
        Most = std::max(Most, P.X);
    }
    const std::size_t Buckets = M / 2 + 1;
    double Scale = static_cast<double>(Buckets) / (Most - Least);
    if (!std::isfinite(Scale)) Scale = 0;
    auto Bucket = [&](double X) {
        const double Place = (X - Least) * Scale;
        return Place > 0 ? std::min(static_cast<std::size_t>(Place), Buckets - 1) : std::size_t{0};
    };
    std::vector<std::uint32_t> Start(Buckets + 1, 0);
    const auto Of = std::make_unique_for_overwrite<std::uint32_t[]>(M);
    for (std::size_t K = 0; K < M; ++K) {
        Of[K] = static_cast<std::uint32_t>(Bucket(Steps[K].X));
        ++Start[Of[K] + 1];
    }
    for (std::size_t B = 1; B <= Buckets; ++B) Start[B] += Start[B - 1];
    // Every place is written before it is read.
    TFacetReaches::TUncleared<TSectionStep> Sorted(M);
    {
        std::vector<std::uint32_t> Fill(Start.begin(), Start.end() - 1);
        for (std::size_t K = 0; K < M; ++K) Sorted[Fill[Of[K]]++] = Steps[K];
    }
    for (std::size_t B = 0; B < Buckets; ++B) {
        const auto First = Sorted.begin() + Start[B], Last = Sorted.begin() + Start[B + 1];
        if (Last - First > 1 && !std::is_sorted(First, Last, ByX)) std::stable_sort(First, Last, ByX);
    }
    std::copy(Sorted.begin(), Sorted.end(), Steps.begin());
}

namespace {

// The part of a triangle below z = Draught, as the facet road's clip takes it: a corner farther off
// the waterplane than the rounding of its height is clipped wherever the body lies and whatever its
// size, so that the figures are those of the polyhedron to far better than 1e-9, and the same for the
// same hull moved or scaled. Returns the number of corners (0, 3 or 4).
int ClipBelow(const std::array<TMVector, 3>& P, double Draught, std::array<TMVector, 4>& Part) {
    return ClipTriangleBelowLevel(P, Draught, Part);
}

std::array<TMVector, 3> CornersOf(const TFacetRef& F) {
    return {F.StoredCorner(0).Vector(), F.StoredCorner(1).Vector(), F.StoredCorner(2).Vector()};
}

}  // namespace

TMeshDraughts::TMeshDraughts(const TPolygonList& ATriangles, bool AWhole) : TMeshDraughts(ATriangles, AWhole, nullptr, nullptr) {}

TMeshDraughts::TMeshDraughts(const TPolygonList& ATriangles, bool AWhole, const TMBox& Box, TFacetReaches&& Reaches)
    : TMeshDraughts(ATriangles, AWhole, &Box, Reaches.Complete ? &Reaches : nullptr) {}

TMeshDraughts::TMeshDraughts(const TPolygonList& ATriangles, bool AWhole, const TMBox* KnownBox, TFacetReaches* Reaches)
    : Triangles(&ATriangles), Whole(AWhole) {
    const int N = ATriangles.Count();
    const auto Size = static_cast<std::size_t>(N);
    TMBox Box = KnownBox ? *KnownBox : EmptyBox;
    TFacetReaches::TRanges Ranges;
    if (Reaches) {
        Lows = std::move(Reaches->Lows);
        Highs = std::move(Reaches->Highs);
        Afts = std::move(Reaches->Afts);
        Fores = std::move(Reaches->Fores);
        Ranges = Reaches->Ranges;
    } else {
        // The lowest and the highest corner of each facet, its aftmost and foremost, and, unless
        // known, the box of them all, the corners read once. Sized first, not cleared, and written
        // through plain pointers.
        Lows.resize(Size);
        Highs.resize(Size);
        Afts.resize(Size);
        Fores.resize(Size);
        double* const LowsAt = Lows.data();
        double* const HighsAt = Highs.data();
        double* const AftsAt = Afts.data();
        double* const ForesAt = Fores.data();
        auto ReadCorners = [&]<bool MeasureBox>() {
            TBoxSides Sides(Box);
            for (int I = 0; I < N; ++I) {
                const TFacetRef F(ATriangles, I);
                const TFacetCorner* P[4] = {&F.StoredCorner(0), &F.StoredCorner(1), &F.StoredCorner(2), nullptr};
                const int Corners = F.CornerCount() == 4 ? 4 : 3;
                if (Corners == 4) P[3] = &F.StoredCorner(3);
                if constexpr (MeasureBox) {
                    for (int K = 0; K < Corners; ++K) Sides.Take(P[K]->X, P[K]->Y, P[K]->Z);
                }
                const TFacetReaches::TReach Reach = TFacetReaches::Of(P, Corners);
                LowsAt[I] = Reach.Low;
                HighsAt[I] = Reach.High;
                AftsAt[I] = Reach.Aft;
                ForesAt[I] = Reach.Fore;
            }
            if constexpr (MeasureBox) Box = Sides.Box();
        };
        if (KnownBox)
            ReadCorners.template operator()<false>();
        else
            ReadCorners.template operator()<true>();
        Ranges = TFacetReaches::RangesOf(LowsAt, HighsAt, AftsAt, Size);
    }
    FacetRanges = Ranges;
    if (N > 0) NarrowX = 1e-9 * (Box.Max.X - Box.Min.X);
    Z0 = Ranges.Lowest;
    // The moments about the middle of the plan.
    if (N > 0 && std::isfinite(Box.Min.X + Box.Max.X + Box.Min.Y + Box.Max.Y)) {
        X0 = (Box.Min.X + Box.Max.X) / 2;
        Y0 = (Box.Min.Y + Box.Max.Y) / 2;
    }
}

void TMeshDraughts::MakeTables(bool OrderOnly) const {
    if (TablesMade) return;
    const auto [Lowest, LeastLow, MostLow, LeastAft, MostAft, LeastHigh, MostHigh] = FacetRanges;
    const std::size_t Size = Lows.size();
    if (!OrderMade) {
        OrderMade = true;
        MakeOrder();
        if (OrderOnly) return;
    }
    TablesMade = true;
    // A facet over four times as tall as nine in ten facets would widen every draught's search, and
    // one as long every stretch's. Which facets are tall decides the order the waterplane's facets
    // are added in, so every facet is measured for it; which are long only narrows a stretch's
    // search, and a sample will do.
    BucketAlong(Lows, Highs, LongLimit(Lows, Highs, 1), LeastLow, MostLow, ByBottom);
    BucketAlong(Afts, Fores, LongLimit(Afts, Fores, Size / 4096 + 1), LeastAft, MostAft, ByAft);
}

void TMeshDraughts::MakeOrder() const {
    const std::size_t Size = Lows.size();
    ByTop.resize(Size);
    for (std::size_t I = 0; I < Size; ++I) ByTop[I] = static_cast<int>(I);
    SortByHeightWithin(Highs, ByTop, Tops, FacetRanges.LeastHigh, FacetRanges.MostHigh);
    RankOf.resize(Size);
    for (std::size_t R = 0; R < Size; ++R) RankOf[static_cast<std::size_t>(ByTop[R])] = static_cast<std::uint32_t>(R);
    // Each facet's group of Stride by top, for the running sums, which are made when a draught
    // first needs them.
    const std::size_t Groups = Size / Stride;
    GroupOf.assign(Size, static_cast<std::uint32_t>(Groups));
    for (std::size_t K = 0; K < Groups * Stride; ++K) GroupOf[static_cast<std::size_t>(ByTop[K])] = static_cast<std::uint32_t>(K / Stride);
    Running.reserve(Groups + 1);
    Running.emplace_back(Z0, X0, Y0);
}

TMeshDraughts::~TMeshDraughts() = default;

void TMeshDraughts::SumGroupsBelow(std::size_t Needed) const {
    const std::size_t Made = Running.size() - 1, Groups = ByTop.size() / Stride;
    if (Needed <= Made) return;
    // The first draught's groups alone; for a later draught, at least a sixteenth of all the groups
    // more, so that a table from the keel up looks for the facets of its groups some sixteen times
    // rather than at every draught, while a draught typed a little above the last costs little.
    const std::size_t Upto = Made == 0 ? Needed : std::min(Groups, std::max(Needed, Made + Groups / 16));
    // The sums of each of these groups, the facets read in their own order (they lie about the
    // memory in no order by height), then added up group by group. The groups' facets are found by
    // top and marked, a bit a facet, so that they are read in order without every facet looked at.
    std::vector<TMeshSummer> Group(Upto - Made, TMeshSummer(Z0, X0, Y0));
    std::vector<std::uint64_t> Marks((GroupOf.size() + 63) / 64, 0);
    for (std::size_t K = Made * Stride; K < Upto * Stride; ++K) {
        const auto I = static_cast<std::size_t>(ByTop[K]);
        Marks[I / 64] |= std::uint64_t{1} << (I % 64);
    }
    for (std::size_t W = 0; W < Marks.size(); ++W)
        for (std::uint64_t Bits = Marks[W]; Bits != 0; Bits &= Bits - 1) {
            const std::size_t I = 64 * W + static_cast<std::size_t>(std::countr_zero(Bits));
            Group[GroupOf[I] - Made].Add(TFacetRef(*Triangles, static_cast<int>(I)));
        }
    for (const TMeshSummer& G : Group) {
        Running.push_back(Running.back());
        Running.back().Add(G);
    }
    if (Upto == Groups) std::vector<std::uint32_t>().swap(GroupOf);
}

void TMeshDraughts::BeginStepLayer(TLayerWork& Work, std::size_t From, std::size_t Upto) const {
    Work.From = From;
    Work.Upto = Upto;
    Work.N = Upto - From;
    Work.Layer.From = From;
    Work.Layer.To = Upto;
    // A step is kept whole in one record, so that moving it touches one place. Every place is
    // written before it is read. A facet adds four steps at the most, so that two a facet, and the
    // two more that let the last facet's four in, are as many as a facet of two steps ever meets.
    Work.Room = 2 * Work.N + 2;
    Work.Steps.resize(Work.Room);
    Work.FirstOf = std::make_unique_for_overwrite<std::uint32_t[]>(Work.N);
    Work.Used = std::make_unique_for_overwrite<std::uint8_t[]>(Work.N);
}

bool TMeshDraughts::StepLayerPiece(TLayerWork& Work, std::size_t Reads, std::size_t Lower) const {
    using TStep = TStepLayer::TStep;
    using TStage = TLayerWork::TStage;
    TStepLayer& Layer = Work.Layer;
    const std::size_t From = Work.From, Upto = Work.Upto, N = Work.N;
    switch (Work.Stage) {
    case TStage::Gather: {
        // The steps of each facet in the order the facets are read: a large layer reads them in their
        // own order, a small one by top.
        // The room the steps go into, which holds Cap of them: Steps[K] is step Base + K, and the
        // next goes to Steps[M].
        const bool InMore = !Work.More.empty();
        TLayerWork::TGathered* Steps = InMore ? Work.More.data() : Work.Steps.data();
        std::size_t Base = InMore ? Work.Room : 0, Cap = InMore ? Work.More.size() : Work.Room;
        TSectionPiece Pieces[2];
        std::size_t M = Work.End - Base, Read = Work.Read;
        double Least = Work.Least, Most = Work.Most;
        auto StepsOf = [&](std::size_t F, std::uint32_t Rank) {
            // Only Steps can fill: More has room for four steps of every facet left.
            if (M + 4 > Cap) [[unlikely]] {
                Work.Kept = M;
                Work.More.resize(4 * (N - Read));
                Steps = Work.More.data();
                Base = Work.Room;
                Cap = Work.More.size();
                M = 0;
            }
            ++Read;
            const std::size_t First = M;
            Work.FirstOf[Rank - From] = static_cast<std::uint32_t>(Base + M);
            const std::array<TMVector, 3> P = CornersOf(TFacetRef(*Triangles, static_cast<int>(F)));
            const int Count = SectionPiecesOf(P[0], P[1], P[2], NarrowX, Pieces);
            for (int I = 0; I < Count; ++I) {
                const TSectionPiece& A = Pieces[I];
                const TStepSums Start{A.V, A.S, A.K, A.QV, A.QS};
                const double W = A.To - A.From;
                const TStepSums End{-(A.V + A.S * W + A.K * W * W), -(A.S + 2 * A.K * W), -A.K, -(A.QV + A.QS * W), -A.QS};
                if (IsSteep(A)) {
                    Steps[M++] = {A.From, 1, Start};
                    Steps[M++] = {A.To, -1, End};
                    continue;
                }
                // The first piece's end and the second's start at the same x are one step.
                if (I == 1 && M > First && Steps[M - 1].X == A.From && Steps[M - 1].Opens == 0) {
                    TStepSums& B = Steps[M - 1].Sums;
                    B = {B.V + Start.V, B.S + Start.S, B.K + Start.K, B.QV + Start.QV, B.QS + Start.QS};
                } else {
                    Steps[M++] = {A.From, 0, Start};
                }
                Steps[M++] = {A.To, 0, End};
            }
            Work.Used[Rank - From] = static_cast<std::uint8_t>(M - First);
            if (M > First) {
                Least = std::min(Least, Steps[First].X);
                Most = std::max(Most, Steps[M - 1].X);
            }
        };
        const bool OwnOrder = 4 * N >= ByTop.size();
        const std::size_t All = OwnOrder ? ByTop.size() : N, End = std::min(All, Work.Done + Reads);
        if (OwnOrder) {
            for (std::size_t F = Work.Done; F < End; ++F)
                if (RankOf[F] >= From && RankOf[F] < Upto) StepsOf(F, RankOf[F]);
        } else {
            for (std::size_t R = Work.Done; R < End; ++R)
                StepsOf(static_cast<std::size_t>(ByTop[From + R]), static_cast<std::uint32_t>(From + R));
        }
        Work.End = Base + M;
        Work.Read = Read;
        Work.Least = Least;
        Work.Most = Most;
        Work.Done = End;
        if (End == All) {
            if (Base == 0) Work.Kept = M;
            Work.M = Work.Kept + (Base == 0 ? 0 : M);
            Work.Stage = TStage::Count;
        }
        return false;
    }
    case TStage::Count: {
        // Put in order of x and, at one x, of kind and place by top: counted into buckets of x, each
        // bucket then put in order.
        const std::size_t M = Work.M;
        Layer.Steps.resize(M);
        const std::size_t Buckets = Work.Buckets = M / 2 + 1;
        Work.Start.assign(Buckets + 1, 0);
        double Scale = static_cast<double>(Buckets) / (Work.Most - Work.Least);
        if (!std::isfinite(Scale)) Scale = 0;
        const double Least = Work.Least;
        auto Bucket = [&](double At) {
            const double Place = (At - Least) * Scale;
            return Place > 0 ? std::min(static_cast<std::size_t>(Place), Buckets - 1) : std::size_t{0};
        };
        // By the steps' numbers: none is numbered between the last in Steps and the first in More.
        Work.Of = std::make_unique_for_overwrite<std::uint32_t[]>(Work.End);
        std::vector<std::uint32_t>& Start = Work.Start;
        auto Place = [&](const TLayerWork::TGathered* Steps, std::size_t First, std::size_t Last) {
            for (std::size_t K = First; K < Last; ++K) {
                Work.Of[K] = static_cast<std::uint32_t>(Bucket(Steps[K - First].X));
                ++Start[Work.Of[K] + 1];
            }
        };
        Place(Work.Steps.data(), 0, Work.Kept);
        if (!Work.More.empty()) Place(Work.More.data(), Work.Room, Work.End);
        for (std::size_t B = 1; B <= Buckets; ++B) Start[B] += Start[B - 1];
        Work.Fill.assign(Start.begin(), Start.end() - 1);
        Work.Done = 0;
        Work.Stage = TStage::Move;
        return false;
    }
    case TStage::Move: {
        // Moved by place by top, so that a bucket holds its steps in that order (those of a station,
        // all at one x, need no sort); the steps read and the places written lie anywhere, and are
        // asked for some facets ahead, so that many are on their way at once.
        TStep* const Sorted = Layer.Steps.data();
        const std::uint32_t* const Of = Work.Of.get();
        const std::uint32_t* const FirstOf = Work.FirstOf.get();
        const std::uint8_t* const Used = Work.Used.get();
        std::uint32_t* const Fill = Work.Fill.data();
        constexpr std::size_t Ahead = 8;
        const std::size_t End = std::min(N, Work.Done + Reads);
        for (std::size_t R = Work.Done; R < End; ++R) {
            if (R + Ahead < N)
                for (std::uint32_t K = FirstOf[R + Ahead], Stop = K + Used[R + Ahead]; K < Stop; ++K) {
                    __builtin_prefetch(&Work.Step(K));
                    __builtin_prefetch(&Sorted[Fill[Of[K]]], 1);
                }
            const auto Rank = static_cast<std::uint32_t>(From + R);
            for (std::uint32_t K = FirstOf[R], Stop = K + Used[R]; K < Stop; ++K) {
                const TLayerWork::TGathered& Step = Work.Step(K);
                Sorted[Fill[Of[K]]++] = {Step.X, Rank, Step.Opens, Step.Sums};
            }
        }
        Work.Done = End;
        if (End < N) return false;
        // The gathered steps, and what placed them, given back.
        Work.Steps = {};
        Work.More = {};
        Work.Of.reset();
        Work.FirstOf.reset();
        Work.Used.reset();
        std::vector<std::uint32_t>().swap(Work.Fill);
        Work.Stage = TStage::Order;
        return false;
    }
    case TStage::Order:
        break;
    }
    const std::size_t M = Work.M, Buckets = Work.Buckets;
    TStep* const Sorted = Layer.Steps.data();
    const std::vector<std::uint32_t>& Start = Work.Start;
    // In a bucket, by x, then the ordinary steps before the steep ones, then by place by top, then as
    // they came (the steps of one facet): a few steps a bucket by insertion, which keeps the order of
    // equals; more (a station's steps all at one x) by their keys with their places, then moved.
    auto Before = [](const TStep& P, const TStep& Q) {
        if (P.X != Q.X) return P.X < Q.X;
        if ((P.Opens != 0) != (Q.Opens != 0)) return Q.Opens != 0;
        return P.Rank < Q.Rank;
    };
    struct TKey {
        double X;
        std::uint64_t Place;
        std::uint32_t At;
    };
    std::vector<TKey> Keys;
    std::vector<TStep> Moved;
    std::vector<std::uint32_t> Within;
    // The steps from Begin to End put in order. A bucket of many steps at more than one x (those of
    // a hull whose corners lie a little off its stations, which crowd about each station) is counted
    // into buckets of its own first, each then put in order the same way.
    auto Order = [&](auto& Self, TStep* Begin, TStep* End) -> void {
        const std::size_t Count = static_cast<std::size_t>(End - Begin);
        if (Count > 32) {
            if (std::is_sorted(Begin, End, Before)) return;
            double Least = HUGE_VAL, Most = -HUGE_VAL;
            for (const TStep* P = Begin; P < End; ++P) {
                Least = std::min(Least, P->X);
                Most = std::max(Most, P->X);
            }
            const std::size_t Parts = Count / 2 + 1;
            const double Scale = static_cast<double>(Parts) / (Most - Least);
            if (Least < Most && std::isfinite(Scale)) {
                auto Part = [&](double X) {
                    const double Place = (X - Least) * Scale;
                    return Place > 0 ? std::min(static_cast<std::size_t>(Place), Parts - 1) : std::size_t{0};
                };
                Within.assign(Parts + 1, 0);
                for (const TStep* P = Begin; P < End; ++P) ++Within[Part(P->X) + 1];
                for (std::size_t K = 1; K <= Parts; ++K) Within[K] += Within[K - 1];
                const std::vector<std::uint32_t> Bounds = Within;
                Moved.resize(Count);
                for (const TStep* P = Begin; P < End; ++P) Moved[Within[Part(P->X)]++] = *P;
                std::copy(Moved.begin(), Moved.end(), Begin);
                for (std::size_t K = 0; K < Parts; ++K)
                    if (Bounds[K + 1] - Bounds[K] > 1) Self(Self, Begin + Bounds[K], Begin + Bounds[K + 1]);
                return;
            }
            Keys.clear();
            for (TStep* P = Begin; P < End; ++P)
                Keys.push_back({P->X, static_cast<std::uint64_t>(P->Opens != 0) << 32 | P->Rank, static_cast<std::uint32_t>(P - Begin)});
            std::sort(Keys.begin(), Keys.end(), [](const TKey& P, const TKey& Q) {
                if (P.X != Q.X) return P.X < Q.X;
                return P.Place != Q.Place ? P.Place < Q.Place : P.At < Q.At;
            });
            Moved.clear();
            for (const TKey& K : Keys) Moved.push_back(Begin[K.At]);
            std::copy(Moved.begin(), Moved.end(), Begin);
            return;
        }
        for (TStep* P = Begin + 1; P < End; ++P) {
            if (!Before(*P, P[-1])) continue;
            const TStep Moved = *P;
            TStep* Q = P;
            for (; Q > Begin && Before(Moved, Q[-1]); --Q) *Q = Q[-1];
            *Q = Moved;
        }
    };
    for (std::size_t B = 0; B < Buckets; ++B) Order(Order, Sorted + Start[B], Sorted + Start[B + 1]);
    // Groups of the steps at one x, the ordinary ones and then the steep ones, each step's sums
    // those of its kind in its group so far. A group of a layer above others begins each kind that
    // the highest of them with steps of that kind at its x holds with a step of the layer's least
    // place carrying their sums, which a draught that reaches this layer at all takes: the sums come
    // to what one layer of all these facets would give, added up in the same order, however the
    // facets were parted into layers.
    // The layer's groups and sums are empty until now.
    Layer.Ranks.reserve(M);
    Layer.Sums.reserve(M);
    std::vector<std::size_t>& At = Room.LayerAt;
    At.assign(Lower, 0);
    const auto Least = static_cast<std::uint32_t>(From);
    auto Plus = [](const TStepSums& A, const TStepSums& B) { return TStepSums{A.V + B.V, A.S + B.S, A.K + B.K, A.QV + B.QV, A.QS + B.QS}; };
    for (std::size_t K = 0; K < M;) {
        const double X = Sorted[K].X;
        std::size_t Split = K, Last = K + 1;
        while (Last < M && Sorted[Last].X == X) ++Last;
        while (Split < Last && Sorted[Split].Opens == 0) ++Split;
        // The highest layer below with steps of each kind at this x holds their sums so far.
        const TStepSums* Carried = nullptr;
        const TStepLayer::TSteepSums* SteepCarried = nullptr;
        for (std::size_t L = 0; L < Lower; ++L) {
            const TStepLayer& Under = Layers[L];
            std::size_t& G = At[L];
            while (G < Under.GroupX.size() && Under.GroupX[G] < X) ++G;
            if (G < Under.GroupX.size() && Under.GroupX[G] == X) {
                if (Under.GroupStart[G + 1] > Under.GroupStart[G]) Carried = &Under.Sums[Under.GroupStart[G + 1] - 1];
                if (Under.SteepStart[G + 1] > Under.SteepStart[G]) SteepCarried = &Under.Steep[Under.SteepStart[G + 1] - 1];
            }
        }
        Layer.GroupX.push_back(X);
        Layer.GroupStart.push_back(static_cast<std::uint32_t>(Layer.Ranks.size()));
        Layer.SteepStart.push_back(static_cast<std::uint32_t>(Layer.SteepRanks.size()));
        std::uint32_t GroupLeast = ~std::uint32_t{0};
        if (Carried) {
            Layer.Ranks.push_back(Least);
            Layer.Sums.push_back(*Carried);
        }
        for (std::size_t J = K; J < Split; ++J) {
            const TStepSums& Own = Sorted[J].Sums;
            Layer.Sums.push_back(Layer.Ranks.size() > Layer.GroupStart.back() ? Plus(Layer.Sums.back(), Own) : Own);
            Layer.Ranks.push_back(Sorted[J].Rank);
        }
        if (Layer.Ranks.size() > Layer.GroupStart.back()) GroupLeast = Layer.Ranks[Layer.GroupStart.back()];
        Layer.Totals.push_back(Layer.Ranks.size() > Layer.GroupStart.back() ? Layer.Sums.back() : TStepSums{0, 0, 0, 0, 0});
        if (SteepCarried) {
            Layer.SteepRanks.push_back(Least);
            Layer.Steep.push_back(*SteepCarried);
        }
        for (std::size_t J = Split; J < Last; ++J) {
            TStepLayer::TSteepSums Next{Sorted[J].Sums, {0, 0, 0, 0, 0}, Sorted[J].Opens};
            if (Layer.SteepRanks.size() > Layer.SteepStart.back()) {
                // Added up in two parts: what each addition rounds off gathered in the second.
                const TStepLayer::TSteepSums& So = Layer.Steep.back();
                Next.Low = So.Low;
                const TStepSums& Own = Sorted[J].Sums;
                Next.Sums = So.Sums;
                Next.Low = So.Low;
                TSectionWalk::Carry(Next.Sums.V, Next.Low.V, Own.V);
                TSectionWalk::Carry(Next.Sums.S, Next.Low.S, Own.S);
                TSectionWalk::Carry(Next.Sums.K, Next.Low.K, Own.K);
                TSectionWalk::Carry(Next.Sums.QV, Next.Low.QV, Own.QV);
                TSectionWalk::Carry(Next.Sums.QS, Next.Low.QS, Own.QS);
                Next.Opens += So.Opens;
            }
            Layer.Steep.push_back(Next);
            Layer.SteepRanks.push_back(Sorted[J].Rank);
        }
        if (Layer.SteepRanks.size() > Layer.SteepStart.back()) GroupLeast = std::min(GroupLeast, Layer.SteepRanks[Layer.SteepStart.back()]);
        Layer.GroupLeast.push_back(GroupLeast);
        K = Last;
    }
    Layer.GroupStart.push_back(static_cast<std::uint32_t>(Layer.Ranks.size()));
    Layer.SteepStart.push_back(static_cast<std::uint32_t>(Layer.SteepRanks.size()));
    Layer.Steps = {};
    return true;
}

void TMeshDraughts::AddStepLayer(std::size_t Upto) const {
    TLayerWork Work;
    BeginStepLayer(Work, Layers.empty() ? 0 : Layers.back().To, Upto);
    while (!StepLayerPiece(Work, static_cast<std::size_t>(-1), Layers.size())) {
    }
    Layers.push_back(std::move(Work.Layer));
}

void TMeshDraughts::TablesAsFarAsNeeded() {
    AsFarAsNeeded = true;
    // The room the first draught works in, taken now, while the room the hull object took to be made
    // lies free together.
    Room.AtCorner.reserve(static_cast<std::size_t>(Triangles->VertexCount()));
    Room.Steps.reserve(static_cast<std::size_t>(Triangles->VertexCount()));
}

void TMeshDraughts::CompleteTables() const {
    while (!CompleteTablesStep()) {
    }
}

bool TMeshDraughts::CompleteTablesStep(std::size_t Facets) const {
    Facets = std::max<std::size_t>(Facets, Stride);
    if (!TablesMade) {
        // The order by height, then the buckets of the facets by their lowest and aftmost corners.
        MakeTables(!OrderMade);
        return false;
    }
    // Each group's sums are its own facets' and the running sums add them in order, so the sums come
    // out the same in pieces of any size.
    const std::size_t Groups = ByTop.size() / Stride, Summed = Running.size() - 1;
    if (Summed < Groups) {
        SumGroupsBelow(std::min(Groups, Summed + Facets / Stride));
        return false;
    }
    // One layer of all the facets, so that the draughts walk one layer rather than several; its
    // sums are those the layers so far hold, added up in the same order. The layers a draught makes
    // meanwhile serve it until this one is whole, and then give way to it.
    if (!Pending) {
        if (Layers.size() == 1 && Layers[0].To == ByTop.size()) {
            MakeNotedTables();
            return true;
        }
        Pending = std::make_unique<TLayerWork>();
        BeginStepLayer(*Pending, 0, ByTop.size());
    }
    if (!StepLayerPiece(*Pending, Facets, 0)) return false;
    Layers.clear();
    Layers.push_back(std::move(Pending->Layer));
    Pending.reset();
    MakeNotedTables();
    return true;
}

void TMeshDraughts::Foresee(double Draught) {
    auto M = std::make_unique<TMeasured>();
    if (!Measure(Draught, *M)) M.reset();
    Foreseen = std::move(M);
    ForeseenDraught = Draught;
    HasForeseen = true;
}

bool TMeshDraughts::AtDraught(double Draught, THydrostaticsData& R) const {
    TMeasured M;
    // Foreseen, taken once: the same draught bit for bit, asked for before any table was made.
    const bool Ahead = HasForeseen && std::bit_cast<std::uint64_t>(Draught) == std::bit_cast<std::uint64_t>(ForeseenDraught) &&
                       AsFarAsNeeded && !TablesMade;
    if (HasForeseen) {
        HasForeseen = false;
        const std::unique_ptr<TMeasured> Kept = std::move(Foreseen);
        if (Ahead) {
            if (!Kept) return false;
            M = *Kept;
        }
    }
    if (!Ahead && !Measure(Draught, M)) return false;
    HydrostaticsFromSums(M.Sums, M.Box, M.Largest, R, Whole);
    return true;
}

bool TMeshDraughts::Measure(double Draught, TMeasured& M) const {
    const double Margin = ClipMargin(Draught);
    // The draughts of a window before it has made the tables (its first, and any typed before it
    // waits for the user): every facet read once in its order, those wholly below added whole and
    // their steps taken, those the waterplane may cut clipped. Making the tables for a draught
    // typed so early would cost it several times that.
    const bool OnePass = AsFarAsNeeded && !TablesMade;
    if (!OnePass) MakeTables();
    // The facets wholly below: running sums up to the last stride, then one by one.
    const auto Below = OnePass ? 0 : static_cast<std::size_t>(std::lower_bound(Tops.begin(), Tops.end(), Draught - Margin) - Tops.begin());
    if (!OnePass) SumGroupsBelow(Below / Stride);
    TMeshSummer Sum = OnePass ? TMeshSummer(Z0, X0, Y0) : Running[Below / Stride];
    for (std::size_t K = Below / Stride * Stride; K < Below; ++K) Sum.Add(TFacetRef(*Triangles, ByTop[K]));
    std::size_t Wet = Below;

    // The facets the waterplane may cut, clipped at it. A part with four corners counts as its
    // triangles (0, 1, 2) and (0, 2, 3), as the clipped mesh triangulated would hold it.
    std::array<TMVector, 4> Part;
    TSectionPiece Pieces[2];
    std::vector<TSectionStep>& Steps = Room.Steps;
    Steps.clear();
    std::vector<TSteepStep>& Steep = Room.Steep;
    Steep.clear();
    Room.Cut.clear();
    auto Clip = [&](int I, const std::array<TMVector, 3>& P) {
        if (Highs[static_cast<std::size_t>(I)] < Draught - Margin) return;
        const int Corners = ClipBelow(P, Draught, Part);
        if (Corners == 0) return;
        Room.Cut.push_back(I);
        Sum.Add(Part[0], Part[1], Part[2]);
        AddSectionSteps(Pieces, SectionPiecesOf(Part[0], Part[1], Part[2], NarrowX, Pieces), Draught, Steps, &Steep);
        ++Wet;
        if (Corners == 4) {
            Sum.Add(Part[0], Part[2], Part[3]);
            AddSectionSteps(Pieces, SectionPiecesOf(Part[0], Part[2], Part[3], NarrowX, Pieces), Draught, Steps, &Steep);
            ++Wet;
        }
    };
    if (OnePass) {
        const double Under = Draught - Margin, Over = Draught + Margin;
        // The steps of the facets wholly below lie at the x of their corners: they are added up at
        // the corners' positions (the walk adds up the steps at one x), and the positions' sums
        // taken as the steps, far fewer than the facets'. A facet without a position at a corner
        // gives its steps as they are.
        // Only the positions reached have a sum, made where it is first needed: a word each marks
        // where it is.
        constexpr std::uint32_t NotReached = ~std::uint32_t{0};
        const auto Positions = static_cast<std::size_t>(Triangles->VertexCount());
        std::vector<TSectionStep>& AtCorner = Room.AtCorner;
        AtCorner.clear();
        // Room for every position, taken but not written: the sums are never moved.
        AtCorner.reserve(Positions);
        std::vector<std::uint32_t>& SumOf = Room.SumOf;
        SumOf.assign(Positions, NotReached);
        auto AddAt = [&](std::uint32_t V, double X, double SV, double SS, double SK) __attribute__((always_inline)) {
            std::uint32_t& Where = SumOf[V];
            // A position reached first takes its place among the steps.
            if (Where == NotReached) {
                Where = static_cast<std::uint32_t>(AtCorner.size());
                AtCorner.push_back({X, 0, 0, 0});
            }
            TSectionStep& Step = AtCorner[Where];
            Step.V += SV;
            Step.S += SS;
            Step.K += SK;
        };
        // The positions of the facets a few ahead that reach down to the waterplane's band asked for
        // while this one is read: they lie about the memory.
        constexpr std::size_t Ahead = 8;
        for (std::size_t I = 0; I < Lows.size(); ++I) {
            if (I + Ahead < Lows.size() && !(Lows[I + Ahead] > Over)) {
                const TFacetRef Soon(*Triangles, static_cast<int>(I + Ahead));
                for (int K = 0; K < 3; ++K)
                    if (const int V = Soon.VertexNumber(K); V >= 0) __builtin_prefetch(&Triangles->Vertex(V));
            }
            if (Lows[I] > Over) continue;
            const TFacetRef F(*Triangles, static_cast<int>(I));
            // The facet's positions read once, for its corners and for its steps.
            const int V[3] = {F.VertexNumber(0), F.VertexNumber(1), F.VertexNumber(2)};
            const std::array<TMVector, 3> P = (V[0] | V[1] | V[2]) >= 0 ? std::array{Triangles->Vertex(V[0]).Vector(), Triangles->Vertex(V[1]).Vector(),
                                                                                    Triangles->Vertex(V[2]).Vector()}
                                                                        : CornersOf(F);
            // A top that is no number counts as below, as the tables rank it.
            if (!(Highs[I] >= Under)) {
                Sum.Add(P[0], P[1], P[2]);
                ++Wet;
                const int Count = SectionPiecesOf(P[0], P[1], P[2], NarrowX, Pieces);
                if (V[0] < 0 || V[1] < 0 || V[2] < 0) {
                    AddSectionSteps(Pieces, Count, Draught, Steps, &Steep);
                    continue;
                }
                // The position at the x of a piece's end.
                auto At = [&](double X) { return static_cast<std::uint32_t>(P[0].X == X ? V[0] : P[1].X == X ? V[1] : V[2]); };
                for (int K = 0; K < Count; ++K) {
                    const TSectionPiece& A = Pieces[K];
                    if (IsSteep(A)) {
                        AddSteepSteps(A, Draught, Steep);
                        continue;
                    }
                    double SV, SS, SK;
                    A.At(0, Draught, SV, SS, SK);
                    AddAt(At(A.From), A.From, SV, SS, SK);
                    A.At(A.To - A.From, Draught, SV, SS, SK);
                    AddAt(At(A.To), A.To, -SV, -SS, -SK);
                }
            } else {
                Clip(static_cast<int>(I), P);
            }
        }
        Steps.insert(Steps.end(), AtCorner.begin(), AtCorner.end());
    }
    // The ordinary facets whose low ends lie from Draught - Margin - Longest to Draught + Margin, by
    // their low ends (ties in the facets' order: equal ends share a bucket), then the tall ones so
    // low, in the facets' order.
    if (!OnePass) {
        const double From = Draught - Margin - ByBottom.Longest, To = Draught + Margin, Under = Draught - Margin;
        std::vector<int>& Band = Room.Band;
        Band.clear();
        // Only the facets that reach up to the waterplane: on a hull of tall facets (walls in coarse
        // rows) most of those beginning so low end wholly below, and their corners are not read.
        if (!ByBottom.Ordinary.empty())
            for (std::uint32_t K = ByBottom.Start[ByBottom.Bucket(From)], End = ByBottom.Start[ByBottom.Bucket(To) + 1]; K < End; ++K) {
                const int I = ByBottom.Ordinary[K];
                const auto F = static_cast<std::size_t>(I);
                if (Lows[F] >= From && Lows[F] <= To && !(Highs[F] < Under)) Band.push_back(I);
            }
        // The buckets hold the facets in their own order: where that is the order of their low ends,
        // as in a mesh whose rows of facets run level, the band needs no sort.
        auto Sooner = [this](int A, int B) { return Lows[static_cast<std::size_t>(A)] < Lows[static_cast<std::size_t>(B)]; };
        if (!std::is_sorted(Band.begin(), Band.end(), Sooner)) std::stable_sort(Band.begin(), Band.end(), Sooner);
        // The facets lie about the memory in no order by height: their corners are read first, in a
        // pass that does nothing else, so that many are on their way at once, and clipped after.
        std::vector<std::array<TMVector, 3>>& Corners = Room.BandCorners;
        Corners.resize(Band.size());
        for (std::size_t K = 0; K < Band.size(); ++K) Corners[K] = CornersOf(TFacetRef(*Triangles, Band[K]));
        for (std::size_t K = 0; K < Band.size(); ++K) Clip(Band[K], Corners[K]);
        for (const int I : ByBottom.Long)
            if (Lows[static_cast<std::size_t>(I)] <= To) Clip(I, CornersOf(TFacetRef(*Triangles, I)));
    }
    if (Wet == 0) return false;

    const TMBox& Box = Sum.GetBox();
    const TMeshSums Sums = Sum.Sums();
    // The largest section: the area followed along x through the steps of the facets wholly below
    // (each group's sum of those facets' steps) and of the parts of the waterplane's facets, then
    // the best stretches measured again from the facets across them. Normals into the body turn
    // every area round.
    const double Sign = Sums.V < 0 ? -1 : 1;
    SortStepsAlong(Steps);
    TSectionWalk Walk(NarrowX);
    const auto BelowRank = static_cast<std::uint32_t>(Below);
    // The steps of the facets wholly below, in layers by top made as the draughts come to need
    // them. The first draught makes one layer of all the facets: made only as far as it reaches,
    // the layers above would fall to the first draught typed higher, which near the top then cost
    // three to four plain passes instead of about one. A window that shows one draught first makes
    // it so far only, and the whole layer (CompleteTables) while it waits for the user. Layers made later
    // (none while the first takes all) take at least an eighth of all the facets more, so that a
    // table from the keel up makes a few rather than one at every draught; the last layer there
    // may be takes all the rest.
    if (const std::size_t Made = Layers.empty() ? 0 : Layers.back().To; Below > Made) {
        const std::size_t All = ByTop.size();
        std::size_t Upto = Layers.empty() ? (AsFarAsNeeded ? Below : All) : std::max(Below, Made + All / 8);
        if (Layers.size() + 1 >= MostStepLayers) Upto = All;
        AddStepLayer(std::min(Upto, All));
    }
    // The starts and ends of the steep pieces of the waterplane's facets (in one pass, of all the
    // facets below), by x.
    if (!Steep.empty()) std::stable_sort(Steep.begin(), Steep.end(), [](const TSteepStep& P, const TSteepStep& Q) { return P.X < Q.X; });
    // Each layer's next group with a facet wholly below.
    std::vector<std::size_t>& At = Room.LayerAt;
    At.assign(Layers.size(), 0);
    auto Next = [&](std::size_t L) {
        const TStepLayer& Layer = Layers[L];
        const std::uint32_t* const Least = Layer.GroupLeast.data();
        const std::size_t Groups = Layer.GroupX.size();
        std::size_t& G = At[L];
        while (G < Groups && Least[G] >= BelowRank) ++G;
        return G < Groups;
    };
    // Past the last of Ranks[From] .. Ranks[To - 1] below BelowRank: a station's group is long, and
    // searched in halves; most are a few steps.
    auto PastBelow = [BelowRank](const std::uint32_t* Ranks, std::size_t From, std::size_t To) {
        if (To - From > 16) return static_cast<std::size_t>(std::lower_bound(Ranks + From, Ranks + To, BelowRank) - Ranks);
        while (From < To && Ranks[From] < BelowRank) ++From;
        return From;
    };
    // The layers that hold facets wholly below.
    std::size_t Reaching = 0;
    while (Reaching < Layers.size() && Layers[Reaching].From < BelowRank) ++Reaching;
    std::vector<double>& Ahead = Room.LayerAhead;
    Ahead.resize(Reaching);
    for (std::size_t Part2 = 0, Part3 = 0;;) {
        double X = HUGE_VAL;
        bool Any = false;
        auto Nearer = [&X, &Any](double Place) {
            X = Any ? std::min(X, Place) : Place;
            Any = true;
        };
        // Each layer's next group's x (HUGE_VAL past its last).
        for (std::size_t L = 0; L < Reaching; ++L)
            if (Next(L)) Nearer(Ahead[L] = Layers[L].GroupX[At[L]]);
            else Ahead[L] = HUGE_VAL;
        if (Part2 < Steps.size()) Nearer(Steps[Part2].X);
        if (Part3 < Steep.size()) Nearer(Steep[Part3].X);
        if (!Any) break;
        Walk.MoveTo(X);
        // The group at X of the highest layer with a facet wholly below there holds the sums of the
        // steps at X of all the facets below: those of its steps of each kind by place by top up to
        // the last below.
        std::size_t Highest = Reaching;
        for (std::size_t L = 0; L < Reaching; ++L)
            if (Ahead[L] == X) Highest = L, ++At[L];
        if (Highest < Reaching) {
            const TStepLayer& Layer = Layers[Highest];
            const std::size_t G = At[Highest] - 1;
            const std::size_t First = Layer.GroupStart[G], End = Layer.GroupStart[G + 1];
            if (End > First) {
                const TStepSums* S = nullptr;
                if (Layer.Ranks[End - 1] < BelowRank)
                    S = &Layer.Totals[G];
                else if (const std::size_t K = PastBelow(Layer.Ranks.data(), First, End); K > First)
                    S = &Layer.Sums[K - 1];
                if (S) Walk.Step(Sign * (S->V + Draught * S->QV), Sign * (S->S + Draught * S->QS), Sign * S->K);
            }
            const std::size_t SteepFirst = Layer.SteepStart[G], SteepEnd = Layer.SteepStart[G + 1];
            if (SteepFirst < SteepEnd)
                if (const std::size_t K = PastBelow(Layer.SteepRanks.data(), SteepFirst, SteepEnd); K > SteepFirst) {
                    const TStepLayer::TSteepSums& P = Layer.Steep[K - 1];
                    const TStepSums &S = P.Sums, &Low = P.Low;
                    Walk.SteepStep(Sign * (S.V + Draught * S.QV), Sign * (S.S + Draught * S.QS), Sign * S.K, P.Opens,
                                   Sign * (Low.V + Draught * Low.QV), Sign * (Low.S + Draught * Low.QS), Sign * Low.K);
                }
        }
        for (; Part2 < Steps.size() && Steps[Part2].X == X; ++Part2) Walk.Step(Sign * Steps[Part2].V, Sign * Steps[Part2].S, Sign * Steps[Part2].K);
        for (; Part3 < Steep.size() && Steep[Part3].X == X; ++Part3)
            Walk.SteepStep(Sign * Steep[Part3].V, Sign * Steep[Part3].S, Sign * Steep[Part3].K, Steep[Part3].Opens);
        // A step at an x that is no number ends the walk.
        if (!(X == X)) break;
    }
    // A stretch measured from the facets across it: those wholly below whole, those of the waterplane
    // clipped, each adding the piece that spans the stretch; the facets found through the tables.
    const double Upper = Draught + Margin;
    auto Measure = [&](double From, double To) {
        TStretchArea Stretch{From, To, Draught, NarrowX};
        auto Take = [&](int I) {
            const auto F = static_cast<std::size_t>(I);
            // A facet above the waterplane adds nothing: its corners are not read.
            const bool Under = RankOf[F] < BelowRank;
            if (!Under && Lows[F] > Upper) return;
            const std::array<TMVector, 3> P = CornersOf(TFacetRef(*Triangles, I));
            if (Under) {
                Stretch.Add(P[0], P[1], P[2]);
            } else {
                const int Corners = ClipBelow(P, Draught, Part);
                if (Corners >= 3) Stretch.Add(Part[0], Part[1], Part[2]);
                if (Corners == 4) Stretch.Add(Part[0], Part[2], Part[3]);
            }
        };
        // A table kept: only the stretches across many facets have one.
        const TStretchTable* Table = KeptTableOf(From, To);
        if (!Table) {
            const std::vector<int>& Across = FacetsAcross(From, To);
            Table = ManyAcross(Across) ? StretchTableOf(From, To, Across) : nullptr;
            if (!Table) {
                for (const int I : Across) Take(I);
                return Stretch.Largest(Sign);
            }
        }
        // The facets wholly below from the table, then the waterplane's facets across the stretch
        // clipped.
        if (const auto Under = static_cast<std::size_t>(std::lower_bound(Table->Ranks.begin(), Table->Ranks.end(), BelowRank) - Table->Ranks.begin());
            Under > 0) {
            // Measured from the table's start, taken to the stretch's.
            const TStepSums& S = Table->Sums[Under - 1];
            const double U = From - Table->From;
            Stretch.V = (S.V + S.S * U + S.K * U * U) + Draught * (S.QV + S.QS * U);
            Stretch.S = (S.S + 2 * S.K * U) + Draught * S.QS;
            Stretch.K = S.K;
        }
        for (const int I : Room.Cut) {
            const auto F = static_cast<std::size_t>(I);
            if (Afts[F] < To && Fores[F] > From && !(RankOf[F] < BelowRank)) Take(I);
        }
        return Stretch.Largest(Sign);
    };
    double Largest = 0;
    if (OnePass && Walk.Count() > 0) {
        // Without the tables, the stretches are all measured in one pass over the facets: each
        // facet's corners read and clipped once for every stretch it spans, and each stretch adds
        // the same facets in the same order as a pass of its own would.
        std::array<TStretchArea, TSectionWalk::Kept> Stretches{};
        double Least = HUGE_VAL, Most = -HUGE_VAL;
        const int Count = Walk.Count();
        for (int C = 0; C < Count; ++C) {
            const auto& W = Walk.Stretch(C);
            Stretches[static_cast<std::size_t>(C)] = TStretchArea{W.From, W.To, Draught, NarrowX};
            Least = std::min(Least, W.From);
            Most = std::max(Most, W.To);
        }
        for (std::size_t I = 0; I < Afts.size(); ++I) {
            if (!(Afts[I] < Most && Fores[I] > Least)) continue;
            unsigned Spans = 0;
            for (int C = 0; C < Count; ++C)
                if (Afts[I] < Stretches[static_cast<std::size_t>(C)].To && Fores[I] > Stretches[static_cast<std::size_t>(C)].From) Spans |= 1u << C;
            if (Spans == 0) continue;
            // A facet above the waterplane adds nothing: its corners are not read.
            const bool Under = !(Highs[I] >= Draught - Margin);
            if (!Under && Lows[I] > Upper) continue;
            const std::array<TMVector, 3> P = CornersOf(TFacetRef(*Triangles, static_cast<int>(I)));
            const int Corners = Under ? 3 : ClipBelow(P, Draught, Part);
            const TMVector* Q = Under ? P.data() : Part.data();
            for (int C = 0; C < Count; ++C) {
                if (!(Spans >> C & 1)) continue;
                TStretchArea& Stretch = Stretches[static_cast<std::size_t>(C)];
                if (Corners >= 3) Stretch.Add(Q[0], Q[1], Q[2]);
                if (Corners == 4) Stretch.Add(Q[0], Q[2], Q[3]);
            }
        }
        for (int C = 0; C < Count; ++C) Largest = std::max(Largest, Stretches[static_cast<std::size_t>(C)].Largest(Sign));
        // The stretches the draughts once the tables are made will likely keep again.
        Noted.clear();
        for (int C = 0; C < Count; ++C) Noted.emplace_back(Walk.Stretch(C).From, Walk.Stretch(C).To);
    } else {
        for (int C = 0; C < Walk.Count(); ++C) Largest = std::max(Largest, Measure(Walk.Stretch(C).From, Walk.Stretch(C).To));
    }
    M.Sums = Sums;
    M.Box = Box;
    M.Largest = Largest;
    return true;
}

const std::vector<int>& TMeshDraughts::FacetsAcross(double From, double To) const {
    std::vector<int>& Across = Room.Across;
    Across.clear();
    auto Gather = [&](int I) {
        const auto F = static_cast<std::size_t>(I);
        if (Afts[F] < To && Fores[F] > From) Across.push_back(I);
    };
    if (!ByAft.Ordinary.empty())
        for (std::uint32_t K = ByAft.Start[ByAft.Bucket(From - ByAft.Longest)], End = ByAft.Start[ByAft.Bucket(To) + 1]; K < End; ++K)
            Gather(ByAft.Ordinary[K]);
    for (const int I : ByAft.Long) Gather(I);
    return Across;
}

bool TMeshDraughts::ManyAcross(const std::vector<int>& Across) const { return Across.size() >= 256 && Across.size() * 32 >= Afts.size(); }

void TMeshDraughts::MakeNotedTables() const {
    for (const auto& [From, To] : Noted)
        if (!KeptTableOf(From, To))
            if (const std::vector<int>& Across = FacetsAcross(From, To); ManyAcross(Across)) StretchTableOf(From, To, Across);
    Noted.clear();
}

const TMeshDraughts::TStretchTable* TMeshDraughts::KeptTableOf(double From, double To) const {
    for (const TStretchTable& Table : StretchTables)
        if (Table.From <= From && To <= Table.To) return &Table;
    return nullptr;
}

const TMeshDraughts::TStretchTable* TMeshDraughts::StretchTableOf(double From, double To, const std::vector<int>& Across) const {
    // The facets by place by top (places are the facets' own, so no two are equal), and their
    // corners.
    std::vector<std::uint64_t>& ByPlace = Room.AcrossByTop;
    ByPlace.clear();
    for (const int I : Across) ByPlace.push_back(std::uint64_t{RankOf[static_cast<std::size_t>(I)]} << 32 | static_cast<std::uint32_t>(I));
    std::sort(ByPlace.begin(), ByPlace.end());
    std::vector<std::array<TMVector, 3>>& Corners = Room.BandCorners;
    Corners.resize(ByPlace.size());
    for (std::size_t K = 0; K < ByPlace.size(); ++K) Corners[K] = CornersOf(TFacetRef(*Triangles, static_cast<int>(ByPlace[K] & 0xffffffffu)));
    // The neighbouring corners' x about the stretch, Start and End: the facets across the stretch
    // are those across them, each adding one piece all along. A facet's aftmost and foremost
    // corners are the ends of its reach; those across the stretch have their middle corners too.
    // A middle corner within the stretch (a facet above the waterplane) leaves it without a table.
    double Start = -HUGE_VAL, End = HUGE_VAL;
    for (std::size_t F = 0; F < Afts.size(); ++F) {
        for (const double X : {Afts[F], Fores[F]})
            if (X <= From)
                Start = std::max(Start, X);
            else if (X >= To)
                End = std::min(End, X);
    }
    for (const auto& C : Corners)
        for (const TMVector& P : C) {
            if (P.X <= From)
                Start = std::max(Start, P.X);
            else if (P.X >= To)
                End = std::min(End, P.X);
            else if (P.X == P.X)
                return nullptr;
        }
    if (!(Start > -HUGE_VAL && End < HUGE_VAL)) return nullptr;
    if (StretchTables.size() < StretchTablesKept) StretchTables.emplace_back();
    TStretchTable& Table = StretchTables[NextStretchTable];
    NextStretchTable = (NextStretchTable + 1) % StretchTablesKept;
    From = Table.From = Start;
    To = Table.To = End;
    Table.Ranks.clear();
    Table.Sums.clear();
    // The running sums in two parts (the second what the first rounded off), each entry their
    // total: a stretch across many facets adds up many pieces.
    TStepSums Sum{0, 0, 0, 0, 0}, Low{0, 0, 0, 0, 0};
    const double Middle = From + (To - From) / 2;
    TSectionPiece Pieces[2];
    for (std::size_t Place = 0; Place < ByPlace.size(); ++Place) {
        const std::uint64_t Key = ByPlace[Place];
        const std::array<TMVector, 3>& P = Corners[Place];
        const int Count = SectionPiecesOf(P[0], P[1], P[2], NarrowX, Pieces);
        for (int K = 0; K < Count; ++K) {
            const TSectionPiece& A = Pieces[K];
            if (!(A.From < Middle && Middle < A.To)) continue;
            // The piece measured from From, apart from the waterplane's height and by it.
            const double U = From - A.From;
            TSectionWalk::Carry(Sum.V, Low.V, A.V + A.S * U + A.K * U * U);
            TSectionWalk::Carry(Sum.S, Low.S, A.S + 2 * A.K * U);
            TSectionWalk::Carry(Sum.K, Low.K, A.K);
            TSectionWalk::Carry(Sum.QV, Low.QV, A.QV + A.QS * U);
            TSectionWalk::Carry(Sum.QS, Low.QS, A.QS);
        }
        Table.Ranks.push_back(static_cast<std::uint32_t>(Key >> 32));
        Table.Sums.push_back({Sum.V + Low.V, Sum.S + Low.S, Sum.K + Low.K, Sum.QV + Low.QV, Sum.QS + Low.QS});
    }
    return &Table;
}

}  // namespace sarnova
