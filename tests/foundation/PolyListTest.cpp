/*
 * Tests a list that owns its polylines and hands them back, the copies and transforms it makes,
 * the orders that moving and sorting leave, its text block and how damaged blocks fail, and its
 * extent along a plane normal. The same is checked for the B-spline list, which keeps curve types,
 * and for the iterator over B-splines. The welding tests chain segments by their matching ends
 * into new lists and leave the source list as it was. Several tests read a list's order through
 * FirstXs.
 */
#include "foundation/PolyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "PolylineFixtures.h"
#include "VkMathsExpect.h"
#include "foundation/BSpline.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"

using namespace sarnova;

namespace {

// The first x of every polyline, to follow the order of a list.
std::vector<double> FirstXs(TPolylineList& L) {
    std::vector<double> Result;
    // Calls First on every item, so each item must hold at least one point.
    for (int I = 0; I < L.Count(); ++I) Result.push_back(L.Items(I)->First()->X);
    return Result;
}

// A straight piece along the x axis from X0 to X1, with y and z at 0.
std::unique_ptr<TPolyline> Segment(double X0, double X1) { return MakePolyline({{X0, 0, 0}, {X1, 0, 0}}); }

}  // namespace

TEST(PolylineList, OwnsAndHandsBackItsPolylines) {
    TPolylineList L;
    L.Add(Segment(0, 1));
    L.Add(nullptr);
    L.Insert(0, Segment(5, 6));
    L.Insert(1, nullptr);
    // Null items are not stored: of the four adds only the two segments count, with Segment(5, 6)
    // inserted at the front.
    EXPECT_EQ(FirstXs(L), (std::vector<double>{5, 0}));
    TPolyline* Second = L.Items(1);
    int Former = -2;
    // Remove gives back ownership and the index the item had. A second Remove of the same pointer
    // finds nothing, returns null and sets Former to -1.
    auto Taken = L.Remove(Second, &Former);
    EXPECT_EQ(Taken.get(), Second);
    EXPECT_EQ(Former, 1);
    EXPECT_EQ(L.Remove(Second, &Former), nullptr);
    EXPECT_EQ(Former, -1);
    // Only one item is left, so index 1 is past the end.
    ExpectError([&] { L.Items(1); }, "List index out of bounds (1)");
    ExpectError([&] { L.Delete(-1); }, "List index out of bounds (-1)");
    L.Delete(0);
    EXPECT_EQ(L.Count(), 0);
    ExpectError([&] { L.First(); }, "List index out of bounds (0)");
}

TEST(PolylineList, CopiesAreAlwaysPlainPolylines) {
    TPolylineList L;
    auto S = std::make_unique<TBSpline>(3);
    S->AddPoint(0, 0, 0);
    S->AddPoint(1, 1, 0);
    S->AddPoint(2, 0, 0);
    S->Filled = true;
    L.Add(std::move(S));
    L.Add(Segment(3, 4));
    auto C = L.Clone();
    ASSERT_EQ(C->Count(), 2);
    // The B-spline is copied as a plain polyline, but its Filled flag is kept.
    EXPECT_EQ(C->Items(0)->ClassName(), "TPolyline");
    EXPECT_TRUE(C->Items(0)->Filled);
    EXPECT_EQ(Positions(*C->Items(1)), Positions(*L.Items(1)));
    // Transformed also yields plain polylines. The translation moves the end (4, 0, 0) to (4, 0,
    // 1).
    auto T = L.Transformed(MatrixTranslation(0, 0, 1));
    EXPECT_EQ(T->Items(0)->ClassName(), "TPolyline");
    ExpectNear(T->Items(1)->Last()->Vector(), {4, 0, 1});
    // AddCopies appends copies of L's two items to C's two, giving 4.
    C->AddCopies(L);
    EXPECT_EQ(C->Count(), 4);
}

TEST(PolylineList, TakeFromArrivesInReverseOrder) {
    TPolylineList Target, Source;
    Target.Add(Segment(9, 10));
    for (double X : {1, 2, 3}) Source.Add(Segment(X, X + 1));
    // Source is emptied and its items arrive last first, after Target's own item: 9, then 3, 2, 1.
    Target.TakeFrom(Source);
    EXPECT_EQ(Source.Count(), 0);
    EXPECT_EQ(FirstXs(Target), (std::vector<double>{9, 3, 2, 1}));
}

TEST(PolylineList, SortsByTheLastPointsX) {
    TPolylineList L;
    L.Add(Segment(0, 5));
    L.Add(Segment(9, 1));
    L.Add(Segment(4, 3));
    // The last x values are 5, 1 and 3. Sorted by them in rising order, the first x values read 9,
    // 4, 0.
    L.SortByStation();
    EXPECT_EQ(FirstXs(L), (std::vector<double>{9, 4, 0}));
    L.Add(std::make_unique<TPolyline>());
    // An empty polyline has no last point, so the sort fails with index -1. The front item is
    // still the one the first sort put there.
    ExpectError([&] { L.SortByStation(); }, "List index out of bounds (-1)");
    EXPECT_EQ(L.Items(0)->First()->X, 9);
}

TEST(PolylineList, TextBlock) {
    TPolylineList Empty;
    TTextWriter W0;
    Empty.SaveToText(W0);
    // An empty list writes only its count line, and reading that line back adds nothing.
    EXPECT_EQ(W0.Text(), "NumPolylines=0\n");
    TTextReader R0(W0.Text());
    Empty.LoadFromText(R0);
    EXPECT_EQ(Empty.Count(), 0);

    TPolylineList L;
    L.Add(Segment(0, 1));
    L.Add(MakePolyline({{1, 2, 3}}));
    TTextWriter W;
    L.SaveToText(W);
    // Each coordinate is written with three decimals, right-aligned in ten characters.
    EXPECT_EQ(W.Text(),
              "NumPolylines=2\nNumPoints=2\n     0.000      0.000      0.000\n     1.000      0.000      0.000\n"
              "NumPoints=1\n     1.000      2.000      3.000\n");
    TPolylineList Back;
    Back.Add(Segment(7, 8));
    TTextReader R(W.Text());
    // Loading appends to the items already held: 1 + 2 = 3, so index 2 is the second polyline
    // read.
    Back.LoadFromText(R);
    ASSERT_EQ(Back.Count(), 3);
    EXPECT_EQ(Positions(*Back.Items(2)), Positions(*L.Items(1)));
}

TEST(PolylineList, DamagedTextBlocks) {
    {
        TPolylineList L;
        TTextReader R("NumPolylines=two\n");
        // A count that is not a number fails and names the field.
        ExpectError([&] { L.LoadFromText(R); }, "Error in field PolylineList.NumPolylines");
    }
    {
        // The second polyline is damaged: the first stays, the error is passed on.
        TPolylineList L;
        // The first polyline is read and kept before the error in the second polyline's count is
        // raised.
        TTextReader R("NumPolylines=2\nNumPoints=1\n1 2 3\nNumPoints=x\n");
        ExpectError([&] { L.LoadFromText(R); }, "Error in field Polyline.NumPoints");
        EXPECT_EQ(L.Count(), 1);
    }
    {
        // A count that does not match the polylines after it reads none of them.
        TPolylineList L;
        // The count is checked against the polylines that actually follow before any is read, so
        // none are added.
        TTextReader R("NumPolylines=2000000000\nNumPoints=1\n1 2 3\n");
        ExpectError([&] { L.LoadFromText(R); }, "NumPolylines=2000000000 on line 1 does not match the 1 polylines that follow");
        EXPECT_EQ(L.Count(), 0);
    }
}

TEST(PolylineList, ExtentAlongANormal) {
    TPolylineList L;
    double Min = 0, Max = 0;
    // With no points, Min and Max keep their start values of 1.7e308 and -1.7e308.
    L.ExtentAlong({{0, 0, 1}, 3}, Min, Max);
    EXPECT_EQ(Min, 1.7e308);
    EXPECT_EQ(Max, -1.7e308);
    L.Add(MakePolyline({{0, 0, -2}, {0, 1, 1}}));
    L.Add(MakePolyline({{1, 0, 5}, {1, 1, 0}}));
    // Min and Max come out as the z values -2 and 5, so the plane's distance of 3 does not enter
    // them.
    L.ExtentAlong({{0, 0, 1}, 3}, Min, Max);
    EXPECT_EQ(Min, -2);
    EXPECT_EQ(Max, 5);
    TMBox Box;
    // Extents reached through the IHydroSections interface must agree with the list's own Extents.
    static_cast<IHydroSections&>(L).Extents(Box);
    EXPECT_EQ(Box, L.Extents());
}

TEST(BSplineList, WritesEachItemUnderItsClassName) {
    TBSplineList L;
    TTextWriter Empty;
    L.SaveToText(Empty);
    EXPECT_EQ(Empty.Text(), "");
    auto S = std::make_unique<TBSpline>(2);
    S->AddPoint(0, 0, 0);
    S->AddPoint(1, 0, 0);
    TTextWriter Block;
    S->SaveToText(Block);
    L.Add(std::move(S));
    L.Add(Segment(0, 1));
    TTextWriter W;
    L.SaveToText(W);
    TTextWriter Plain;
    L.Items(1)->SaveToText(Plain);
    // Each item is written as a bracketed class name, then its own block, then an empty line. An
    // empty list writes nothing at all.
    EXPECT_EQ(W.Text(), "[TBSpline]\n" + Block.Text() + "\n[TPolyline]\n" + Plain.Text() + "\n");
    // BSplines gives the item as a B-spline, or null when the item is a plain polyline.
    EXPECT_NE(L.BSplines(0), nullptr);
    EXPECT_EQ(L.BSplines(1), nullptr);
    // Unlike the plain list, Transformed keeps the B-spline a B-spline, with its order of 2.
    auto T = L.Transformed(MatrixTranslation(1, 0, 0));
    ASSERT_NE(T->BSplines(0), nullptr);
    EXPECT_EQ(T->BSplines(0)->GetOrder(), 2);
    EXPECT_EQ(T->BSplines(1), nullptr);
    ExpectNear(T->Items(1)->Last()->Vector(), {2, 0, 0});
}

TEST(BSplineIterator, WalksTheListOrTheSplines) {
    TBSplines Splines;
    auto Empty = Splines.Iterator();
    // An iterator over no B-splines has no first step.
    EXPECT_FALSE(Empty->MoveNext());
    TBSpline A, B;
    Splines.Add(&A);
    Splines.Add(&B);
    auto It = Splines.Iterator();
    std::vector<TBSpline*> Seen;
    while (It->MoveNext()) Seen.push_back(It->Current());
    EXPECT_EQ(Seen, (std::vector<TBSpline*>{&A, &B}));
    TBSplineIterator Nothing;
    EXPECT_FALSE(Nothing.MoveNext());
    EXPECT_EQ(Nothing.Current(), nullptr);
    TBSplineList List;
    List.Add(std::make_unique<TBSpline>());
    // Set to a B-spline list with Position back at -1, the same iterator walks that list's one
    // B-spline and then stops.
    It->List = &List;
    It->Position = -1;
    ASSERT_TRUE(It->MoveNext());
    EXPECT_EQ(It->Current(), List.BSplines(0));
    EXPECT_FALSE(It->MoveNext());
}

// ---- Welding ----

TEST(Welds, ChainsSegmentsNearestEndsFirst) {
    TPolylineList L;
    L.Add(Segment(0, 1));
    L.Add(Segment(2, 3));
    L.Add(Segment(1, 2));
    // The result is a new list, and L keeps its three pieces. Each shared end appears once, giving
    // four points.
    auto W = WeldAllPolylines(L);
    ASSERT_EQ(W->Count(), 1);
    EXPECT_EQ(Positions(*W->Items(0)), (std::vector<TMVector>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(Positions(*JoinPolylines(L)), Positions(*W->Items(0)));
    // Joining an empty list fails when it asks for item 0.
    ExpectError([] { JoinPolylines(TPolylineList()); }, "List index out of bounds (0)");
}

TEST(Welds, ToleranceLimitsTheJoins) {
    TPolylineList L;
    L.Add(Segment(0, 1));
    L.Add(Segment(1.5, 2));
    // The gap from 1 to 1.5 is 0.5. A tolerance of 1e-4 joins nothing, while a tolerance of 1
    // joins the two pieces.
    EXPECT_EQ(WeldPolylinesWithin(L, 1e-4)->Count(), 2);
    auto W = WeldPolylinesWithin(L, 1);
    ASSERT_EQ(W->Count(), 1);
    // The gap is not 0, so both end points stay.
    EXPECT_EQ(Positions(*W->Items(0)), (std::vector<TMVector>{{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {2, 0, 0}}));
    // A gap exactly at the tolerance is not below it.
    EXPECT_EQ(WeldPolylinesWithin(L, 0.5)->Count(), 2);
}

TEST(Welds, UntouchedPolylinesKeepTheirPlaceBeforeTheJoinedOnes) {
    TPolylineList L;
    L.Add(Segment(0, 1));
    L.Add(std::make_unique<TPolyline>());
    L.Add(Segment(10, 11));
    L.Add(MakePolyline({{1, 0, 0}, {0.5, 1, 0}}));
    // The empty polyline and the far segment are not joined and come first. The chain 0 to 1 to
    // (0.5, 1) comes after them.
    auto W = WeldPolylinesWithin(L, 0.01);
    ASSERT_EQ(W->Count(), 3);
    EXPECT_EQ(W->Items(0)->Count(), 0);
    EXPECT_EQ(W->Items(1)->First()->X, 10);
    EXPECT_EQ(Positions(*W->Items(2)), (std::vector<TMVector>{{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}}));
}

TEST(Welds, ManyShuffledPiecesBecomeOneChain) {
    // 20000 unit segments of a zigzag, shuffled and half of them reversed; each joint is shared
    // exactly. Looking at every pair would take minutes here.
    const int N = 20000;
    auto Corner = [](int I) { return TMVector{static_cast<double>(I), (I % 2) * 0.5, 0}; };
    std::vector<int> Order(N);
    for (int I = 0; I < N; ++I) Order[static_cast<std::size_t>(I)] = I;
    std::mt19937 Random(7);
    std::shuffle(Order.begin(), Order.end(), Random);
    TPolylineList L;
    for (int I : Order) {
        auto P = std::make_unique<TPolyline>();
        P->AddVector(Corner(I));
        P->AddVector(Corner(I + 1));
        if (Random() % 2) P->Reverse();
        L.Add(std::move(P));
    }
    // Both welders are run on the same list. Each result is released into Owner, which frees it
    // after its checks.
    for (auto* Welded : {WeldAllPolylines(L).release(), WeldPolylinesWithin(L, 1e-4).release()}) {
        std::unique_ptr<TPolylineList> Owner(Welded);
        ASSERT_EQ(Owner->Count(), 1);
        TPolyline& Chain = *Owner->Items(0);
        ASSERT_EQ(Chain.Count(), N + 1);
        // The chain may run either way, so its direction is taken from where x is 0, and its
        // points must follow the corners in that order.
        const bool Forward = Chain.First()->X == 0;
        for (int I = 0; I <= N; ++I) EXPECT_EQ(Chain.Point(I)->Vector(), Corner(Forward ? I : N - I));
    }
}
