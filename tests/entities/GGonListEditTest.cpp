// Editing a polygon list: shared points, picking facets and corners, dragging, inserting and deleting
// corners, merging, splitting and moving facets, and the creator that draws facets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EntityFixtures.h"
#include "document/GCreator.h"
#include "entities/GGonList.h"
#include "entities/GGonListPoints.h"
#include "entities/GPolygonCreator.h"
#include "foundation/GeomFacet.h"
#include "foundation/Keys.h"

namespace sarnova::test {
namespace {

// Collects a facet's corner positions in corner order, so a whole facet can be checked against a
// list of vectors with one equality.
std::vector<TMVector> CornersOf(const TPolygon& F) {
    std::vector<TMVector> Result;
    for (int C = 0; C < F.CornerCount(); ++C) Result.push_back(F.Corner(C)->Vector());
    return Result;
}

// The shared points as (corner count, position) for comparing two builds.
std::vector<std::pair<int, TMVector>> Rows(const TSharedPointList& L) {
    std::vector<std::pair<int, TMVector>> Result;
    // Each row pairs the number of corners joined at a point with the point's stored position. The
    // corner references are not in the row, so tests that need them compare Items separately.
    for (int K = 0; K < L.Count(); ++K) Result.push_back({L.Items(K).Count(), L.Items(K).Position()});
    return Result;
}

TEST(SharedPoints, CornersWithinTheToleranceShareTheFirstMatchingPoint) {
    // The second triangle reuses all three corners of the first, with (1, 0, 0) and (0, 1, 0)
    // nudged by Offset. At ±1e-11 all three join, giving 3 points. At ±1e-9 the two nudged corners
    // each make a point of their own while (0, 0, 0) still joins, giving 3 + 2 = 5. The tolerance
    // therefore lies between those offsets.
    const struct {
        double Offset;
        int Count;
    } Cases[] = {{0, 3}, {1e-11, 3}, {-1e-11, 3}, {1e-9, 5}, {-1e-9, 5}};
    for (auto [Offset, Count] : Cases) {
        TPolygonList Facets;
        Facets.Add(TriangleFromVectors({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
        Facets.Add(TriangleFromVectors({1 + Offset, 0, 0}, {0, 1, Offset}, {0, 0, 0}));
        // Both facets are selected because Build takes corners only from selected facets.
        for (int I = 0; I < 2; ++I) Facets.Polygon(I)->SetSelected(true);
        TSharedPointList Shared;
        Shared.Build(Facets);
        EXPECT_EQ(Shared.Count(), Count) << Offset;
        // The stored position is the first corner's, whoever joins later.
        EXPECT_EQ(Shared.Items(1).Position(), (TMVector{1, 0, 0})) << Offset;
    }
}

TEST(SharedPoints, TheHashedBuildMatchesTheOneByOneRule) {
    // Positions that straddle bucket borders, lie far out, or are not numbers at all.
    const double Inf = std::numeric_limits<double>::infinity();
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TMVector> Places = {
        {0, 0, 0},          {1e-6 - 2e-11, 0, 0}, {1e-6 + 2e-11, 0, 0}, {1e-6, 5e-11, -5e-11}, {-1e-6, 0, 0},
        {-1e-6 + 5e-11, 0, 0}, {3e13, 1, 2},        {3e13, 1, 2},         {Inf, 0, 0},          {Inf, 0, 0},
        {NaN, 0, 0},        {NaN, 0, 0},          {2.5, -7.25, 1e-12},  {2.5, -7.25, 0},      {1e-6, 0, 0}};
    TPolygonList Facets;
    for (std::size_t I = 0; I + 2 < Places.size(); I += 2) {
        Facets.Add(TriangleFromVectors(Places[I], Places[I + 1], Places[I + 2]));
        Facets.Polygon(Facets.Count() - 1)->SetSelected(true);
    }
    Facets.Add(TriangleFromVectors({9, 9, 9}, {8, 8, 8}, {7, 7, 7}));  // not selected: left out
    TSharedPointList Hashed;
    Hashed.Build(Facets);
    TSharedPointList OneByOne;
    // The reference build adds every corner of each selected facet one call at a time, in list and
    // corner order, so its rows give the order the hashed Build must reproduce.
    for (int I = 0; I < Facets.Count(); ++I)
        if (TFacetRef F = Facets.Polygon(I); F.GetSelected())
            for (int C = 0; C < 3; ++C) OneByOne.AddCorner({&Facets, I, C});
    const auto A = Rows(Hashed), B = Rows(OneByOne);
    ASSERT_EQ(A.size(), B.size());
    for (std::size_t K = 0; K < A.size(); ++K) {
        EXPECT_EQ(A[K].first, B[K].first) << K;
        // Positions are compared byte for byte because a NaN coordinate never compares equal with
        // ==.
        EXPECT_EQ(std::memcmp(&A[K].second, &B[K].second, sizeof(TMVector)), 0) << K;
        // Beyond matching counts, every corner reference must sit in the same slot of the same
        // row.
        for (int C = 0; C < A[K].first; ++C) EXPECT_EQ(Hashed.Items(int(K)).Items(C), OneByOne.Items(int(K)).Items(C));
    }
}

// The shared points of the selected facets the plain way: every corner in list and corner order
// against every point made so far, all three coordinates less than 1e-10 apart.
std::vector<std::vector<TCornerRef>> PlainSharedPoints(TPolygonList& Facets) {
    // At holds each point's position, taken from the first corner that made it; Points holds the
    // point's corners in the order they were met.
    std::vector<TMVector> At;
    std::vector<std::vector<TCornerRef>> Points;
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F = Facets.Polygon(I);
        if (!F.GetSelected()) continue;
        for (int C = 0; C < F.CornerCount(); ++C) {
            const TMVector P = F.Corner(C)->Vector();
            std::size_t K = 0;
            // A linear scan where the first matching point wins. A NaN coordinate makes every fabs
            // test false, so a NaN corner always starts a new point. Infinity minus infinity is
            // NaN, so two infinite corners never match either.
            while (K < At.size() && !(std::fabs(At[K].X - P.X) < 1e-10 && std::fabs(At[K].Y - P.Y) < 1e-10 &&
                                      std::fabs(At[K].Z - P.Z) < 1e-10))
                ++K;
            // No earlier point lies within 1e-10 on all three axes, so this corner starts a new
            // point at its own position.
            if (K == At.size()) {
                At.push_back(P);
                Points.emplace_back();
            }
            // A corner reference is the list, the facet index and the corner index.
            Points[K].push_back({&Facets, I, C});
        }
    }
    return Points;
}

TEST(SharedPoints, EditedMeshesGiveThePointsOfThePlainSearch) {
    // Meshes on a grid whose nodes are repeated exactly, nudged within and beyond the tolerance, put
    // on the edges of the lookup's cubes, far out, infinite or NaN; corners then moved (which renumbers the list's
    // positions and leaves some unused) and the selection changed, the same list rebuilt each time.
    const int Rounds = std::getenv("SARNOVA_LONG") ? 200 : 12;
    // Each round seeds its generator with 77 + Round, so a failing round can be rerun exactly from
    // the round number in the message.
    for (int Round = 0; Round < Rounds; ++Round) {
        std::mt19937 Random(77 + Round);
        // Below(N) yields an integer in [0, N) by taking the generator's output modulo N.
        const auto Below = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
        // The three zeros make exact repeats most likely. 3e-11 and 9.9e-11 stay inside the 1e-10
        // tolerance; 2e-10 and the two larger values fall outside it.
        const double Nudges[] = {0, 0, 0, 3e-11, -3e-11, 9.9e-11, 2e-10, 1e-6 - 1e-11, 5e-7};
        const auto Node = [&] {
            // X is a multiple of 1e-6 and Y a multiple of 0.5. Z is 0 to 2, plus 1e12 for about
            // one node in twenty, so many nodes coincide exactly.
            TMVector P{Below(4) * 1e-6, Below(4) * 0.5, 1e12 * (Below(20) == 0) + Below(3)};
            P.X += Nudges[Below(std::size(Nudges))];
            P.Y += Nudges[Below(std::size(Nudges))];
            // About one node in twenty is replaced by a point whose Z is NaN or infinite.
            if (Below(20) == 0) P = {0.5, 0, Below(2) ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity()};
            return P;
        };
        TPolygonList Facets;
        // Each round makes 20 to 79 facets, about a quarter of them quadrilaterals.
        for (int I = 0, N = 20 + Below(60); I < N; ++I) {
            if (Below(4) == 0)
                Facets.Add(QuadFromVectors(Node(), Node(), Node(), Node()));
            else
                Facets.Add(TriangleFromVectors(Node(), Node(), Node()));
        }
        TSharedPointList Shared;
        // The same Shared list is rebuilt after every edit, so each rebuild is compared with a
        // fresh plain search of the current facets.
        for (int Edit = 0; Edit < 6; ++Edit) {
            // About two facets in three are selected, chosen afresh for each edit.
            for (int I = 0; I < Facets.Count(); ++I) Facets.Polygon(I)->SetSelected(Below(3) != 0);
            // From the second edit on, three random corners move to new nodes before the rebuild.
            for (int K = 0; K < 3 && Edit > 0; ++K) {
                TFacetRef F = Facets.Polygon(Below(Facets.Count()));
                F->MoveCorner(Below(F.CornerCount()), Node());
            }
            Shared.Build(Facets);
            const auto Plain = PlainSharedPoints(Facets);
            const std::string Where = "round " + std::to_string(Round) + " edit " + std::to_string(Edit);
            // The counts are asserted first so that the indexing into Plain below stays in range.
            ASSERT_EQ(Shared.Count(), static_cast<int>(Plain.size())) << Where;
            for (int K = 0; K < Shared.Count(); ++K) {
                const TSharedPoint& Point = Shared.Items(K);
                ASSERT_EQ(Point.Count(), static_cast<int>(Plain[static_cast<std::size_t>(K)].size())) << Where;
                for (int C = 0; C < Point.Count(); ++C)
                    ASSERT_EQ(Point.Items(C), Plain[static_cast<std::size_t>(K)][static_cast<std::size_t>(C)]) << Where;
                // The point stands where its first corner stands.
                const TMVector First = Point.Items(0).Vector();
                // Bytes again, so a point at a NaN position still matches its first corner.
                ASSERT_EQ(std::memcmp(&Point.Position(), &First, sizeof(TMVector)), 0) << Where;
            }
        }
    }
}

// A square of two triangles in z = 0 sharing the edge (4, 0) - (0, 4); in the fake view the world
// point (x, y) is pixel (100 + 10 x, 100 - 10 y).
class GGonListEditTest : public ::testing::Test {
protected:
    // Attaching the fake view lets SetEditedGeometry hand the view its editor, which EditSquare
    // checks.
    void SetUp() override {
        RegisterEntityClasses();
        Doc.SetProjectOptions(0);
        Doc.View = &View;
    }
    void TearDown() override {
        // Editing ends while the view is still attached; only then is the view detached.
        Doc.SetEditedGeometry(nullptr);
        Doc.View = nullptr;
    }

    // Corner 1 of facet 0 and corner 0 of facet 1 are both (4, 0); likewise corner 2 of each is
    // (0, 4). The tests below pick and move these coincident corners.
    TGeoPGonlist* AddSquare() {
        auto Entity = std::make_unique<TGeoPGonlist>();
        Entity->Facets().Add(TriangleFromVectors({0, 0, 0}, {4, 0, 0}, {0, 4, 0}));
        Entity->Facets().Add(TriangleFromVectors({4, 0, 0}, {4, 4, 0}, {0, 4, 0}));
        return static_cast<TGeoPGonlist*>(Doc.Add(std::move(Entity)));
    }
    TGeoPGonlist* EditSquare() {
        TGeoPGonlist* List = AddSquare();
        Doc.SetEditedGeometry(List);
        EXPECT_EQ(View.Editor, List);
        return List;
    }
    // Presses and releases the left button at the world point (x, y) with Shift.
    void Click(double X, double Y, TShiftState Shift = 0) {
        // Per the view mapping above, the world point (1, 1) becomes pixel (110, 90).
        const TPoint P = Px(X, Y);
        View.Press(mbLeft, P.X, P.Y, Shift);
        View.Release(mbLeft, P.X, P.Y, Shift);
    }
    // One flag per facet, in list order.
    std::vector<bool> Selection(const TGeoPGonlist& List) const {
        std::vector<bool> Result;
        for (int I = 0; I < List.Facets().Count(); ++I) Result.push_back(List.Facets().Polygon(I)->GetSelected());
        return Result;
    }
    // Tests call this again after an undo instead of keeping an earlier pointer.
    std::vector<TGeoPGonlist*> Lists() const { return EntitiesOf<TGeoPGonlist>(Doc); }

    // Members are destroyed in reverse order, so Doc goes first, then View, then the settings. The
    // snap test switches snap options on through TestSettings.
    TTestSettings TestSettings;
    TFakeView View;
    TGeometryInterface Doc;
};

TEST_F(GGonListEditTest, ClicksSelectFacetsAndCtrlTogglesOne) {
    TGeoPGonlist* List = EditSquare();
    TSelectAction Action = saDoNothing;
    // Called directly to read the action. A click inside triangle 0 selects that facet and asks
    // for nothing further.
    List->SelectPoint(View, Px(1, 1).X, Px(1, 1).Y, 0, Action);
    EXPECT_EQ(Action, saDoNothing);
    EXPECT_EQ(Selection(*List), (std::vector<bool>{true, false}));
    // With exactly one triangle selected, the capability is on; a second selected facet turns it
    // off.
    EXPECT_TRUE(List->HasCapability(cpInsertPointKey)) << "one selected triangle";
    Click(3, 3, ssCtrl);
    EXPECT_EQ(Selection(*List), (std::vector<bool>{true, true}));
    EXPECT_FALSE(List->HasCapability(cpInsertPointKey));
    Click(1, 1, ssCtrl);
    EXPECT_EQ(Selection(*List), (std::vector<bool>{false, true}));
    // A plain click on facet 1 leaves it as the only selected facet, as it already was.
    Click(3, 3);
    EXPECT_EQ(Selection(*List), (std::vector<bool>{false, true}));
    // A plain click on empty space deselects everything and asks for a rubber band.
    List->SelectPoint(View, Px(20, 20).X, Px(20, 20).Y, 0, Action);
    EXPECT_EQ(Action, saDragRectangle);
    EXPECT_EQ(Selection(*List), (std::vector<bool>{false, false}));
    EXPECT_EQ(List->SharedPoints().Count(), 0);

    // A rectangle selects every facet with a corner inside it.
    List->SelectRect(View, {Px(3.5, 0).X, Px(0, 4.5).Y, Px(4.5, 0).X, Px(0, 3.5).Y}, 0);
    // The rectangle runs from pixel (135, 55) to (145, 65), that is, 3.5 to 4.5 in both x and y.
    // It holds only the corner (4, 4), which only facet 1 has.
    EXPECT_EQ(Selection(*List), (std::vector<bool>{false, true}));
    // A rectangle around (0, 0) with Ctrl adds facet 0 and keeps facet 1.
    List->SelectRect(View, {Px(-0.5, 0).X, Px(0, 0.5).Y, Px(0.5, 0).X, Px(0, -0.5).Y}, ssCtrl);
    EXPECT_EQ(Selection(*List), (std::vector<bool>{true, true}));
    // With both facets selected, the six corners collapse to the square's four positions.
    List->SelectAllPoints();
    EXPECT_EQ(List->SharedPoints().Count(), 4);
    // Ending the edit clears both the facet selection and the shared points.
    Doc.SetEditedGeometry(nullptr);
    EXPECT_EQ(Selection(*List), (std::vector<bool>{false, false}));
    EXPECT_EQ(List->SharedPoints().Count(), 0);
}

TEST_F(GGonListEditTest, TwoTrianglesOnAnEdgeShowFourSharedPointsAndAnEditMovesBoth) {
    TGeoPGonlist* List = EditSquare();
    List->SelectAllPoints();
    const TSharedPointList& Shared = List->SharedPoints();
    ASSERT_EQ(Shared.Count(), 4);
    // Rows follow first appearance: facet 0's three corners, then facet 1's (4, 4). The two edge
    // ends count two corners each.
    EXPECT_EQ(Rows(Shared), (std::vector<std::pair<int, TMVector>>{
                                {1, {0, 0, 0}}, {2, {4, 0, 0}}, {2, {0, 4, 0}}, {1, {4, 4, 0}}}));
    // Row 1 is (4, 0) and coordinate 0 is X. The same edit is made again below, after the list is
    // looked up afresh.
    ExpectOneUndoStep(Doc, "coordinate", [&] { List->SetSharedCoordinate(1, 0, 5); });
    List = Lists()[0];
    List->SelectAllPoints();
    List->SetSharedCoordinate(1, 0, 5);
    EXPECT_EQ(List->Facets().Polygon(0)->Corner(1)->X, 5);
    EXPECT_EQ(List->Facets().Polygon(1)->Corner(0)->X, 5);
    // Sets Z to -1 at every shared point, reaching all six corners of both facets.
    List->FillSharedCoordinate(2, -1);
    for (int I = 0; I < 2; ++I)
        for (const TMVector& P : CornersOf(*List->Facets().Polygon(I))) EXPECT_EQ(P.Z, -1);

    // Rows picked in the frame select their corners.
    List->SelectSharedPoints(1, 2);
    // Picking rows marks corners but leaves the facets' corners as they were.
    EXPECT_EQ(CornersOf(*List->Facets().Polygon(0)).size(), 3u);
    for (int I = 0; I < 2; ++I) {
        const TFacetRef F = List->Facets().Polygon(I);
        for (int C = 0; C < 3; ++C) {
            // After the edits, rows 1 and 2 stand at (5, 0, -1) and (0, 4, -1). A corner is marked
            // exactly when it is at one of those two places.
            const bool OnEdge = F.Corner(C)->X == 5 || (F.Corner(C)->Y == 4 && F.Corner(C)->X == 0);
            EXPECT_EQ(F.CornerMarked(C), OnEdge) << I << " " << C;
        }
    }
}

TEST_F(GGonListEditTest, ACornerClickPicksEveryCoincidentCornerAndTheDragMovesThemAsOneStep) {
    TGeoPGonlist* List = EditSquare();
    List->SelectAllPoints();
    Doc.GetUndoManager().Clear();
    const TPoint From = Px(4, 0);
    const TPoint To = Px(5, 1);
    // Pressing 2 pixels right of and above (4, 0) picks both coincident corners at once.
    View.Press(mbLeft, From.X + 2, From.Y - 2);
    ASSERT_EQ(List->SelectedPoints().Count(), 2);
    EXPECT_EQ(List->GetPointCount(), 2);
    View.Move(To.X + 2, To.Y - 2);
    View.Release(mbLeft, To.X + 2, To.Y - 2);
    // The drag shifts each picked corner by the world difference (1, 1), so both copies of (4, 0)
    // land on (5, 1).
    EXPECT_EQ(CornersOf(*List->Facets().Polygon(0))[1], (TMVector{5, 1, 0}));
    EXPECT_EQ(CornersOf(*List->Facets().Polygon(1))[0], (TMVector{5, 1, 0}));
    // The views see the picked corners as the entity's points; unselecting one there unmarks it.
    TPointInfo& Info = List->PointInfo(1, nullptr);
    EXPECT_EQ(Info.GetPoint(), (TMVector{5, 1, 0}));
    EXPECT_TRUE(Info.IsSelected() && Info.IsVisible());
    Info.SetSelected(false);
    EXPECT_FALSE(List->PointInfo(1, nullptr).IsSelected());
    // Unselecting through the point info unmarks exactly one of the two coincident corners.
    EXPECT_EQ(int(List->Facets().Polygon(0)->CornerMarked(1)) + int(List->Facets().Polygon(1)->CornerMarked(0)), 1);
    EXPECT_FALSE(List->PointInfo(2, nullptr).IsVisible());
    Doc.SetEditedGeometry(nullptr);
    // Editing ends before the undo. A single undo brings (4, 0) back and empties the undo list, so
    // the whole drag was one step.
    Doc.Undo();
    EXPECT_EQ(CornersOf(*Lists()[0]->Facets().Polygon(0))[1], (TMVector{4, 0, 0}));
    EXPECT_FALSE(Doc.CanUndo());
}

// A press and release on a corner without a move picks the corner and changes nothing: no undo step,
// the document not modified. A drag that comes back to where it began is still one step.
TEST_F(GGonListEditTest, AClickOnACornerWithoutAMoveRecordsNothing) {
    TGeoPGonlist* List = EditSquare();
    List->SelectAllPoints();
    Doc.GetUndoManager().Clear();
    // Clearing the flag makes the check below depend on the click alone.
    Doc.SetModified(false);
    const TPoint Corner = Px(4, 0);
    View.Press(mbLeft, Corner.X + 2, Corner.Y - 2);
    EXPECT_EQ(List->SelectedPoints().Count(), 2);
    View.Release(mbLeft, Corner.X + 2, Corner.Y - 2);
    EXPECT_FALSE(Doc.CanUndo());
    EXPECT_FALSE(Doc.GetModified());
    EXPECT_EQ(CornersOf(*List->Facets().Polygon(0))[1], (TMVector{4, 0, 0}));

    const TPoint Away = Px(6, 2);
    // The drag goes away and back to its start: the net move is nil, yet it still records a step.
    View.Press(mbLeft, Corner.X + 2, Corner.Y - 2);
    View.Move(Away.X + 2, Away.Y - 2);
    View.Move(Corner.X + 2, Corner.Y - 2);
    View.Release(mbLeft, Corner.X + 2, Corner.Y - 2);
    EXPECT_TRUE(Doc.CanUndo());
    Doc.SetEditedGeometry(nullptr);
    Doc.Undo();
    EXPECT_FALSE(Doc.CanUndo());
}

TEST_F(GGonListEditTest, DeleteTakesOneQuadrilateralCornerOrTheSelectedFacets) {
    // Facets: a quadrilateral and two triangles; for each case the facets selected and the corners
    // marked in them, and the corner counts left.
    const struct {
        std::vector<std::vector<int>> Marked;  // per facet: -1 not selected, else marked corners
        std::vector<int> Left;
    } Cases[] = {
        {{{2}, {-1}, {}}, {3, 3, 3}},          // one corner of the quadrilateral: a triangle
        {{{-1}, {0}, {}}, {4}},                // a triangle's corner: every selected facet goes
        {{{}, {0, 1}, {-1}}, {4, 3, 3}},       // two corners in one facet: nothing
        {{{1}, {}, {2}}, {4, 3, 3}},           // a quadrilateral's corner, then another marked corner
        {{{}, {-1}, {-1}}, {3, 3}},            // a selected facet without marks goes
    };
    // Each case builds its own document with a quadrilateral and two triangles, and edits it
    // there.
    for (const auto& Case : Cases) {
        TGeometryInterface D;
        auto Entity = std::make_unique<TGeoPGonlist>();
        Entity->Facets().Add(QuadFromVectors({0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}));
        Entity->Facets().Add(TriangleFromVectors({5, 0, 0}, {6, 0, 0}, {5, 1, 0}));
        Entity->Facets().Add(TriangleFromVectors({7, 0, 0}, {8, 0, 0}, {7, 1, 0}));
        auto* List = static_cast<TGeoPGonlist*>(D.Add(std::move(Entity)));
        D.SetEditedGeometry(List);
        for (std::size_t I = 0; I < Case.Marked.size(); ++I) {
            TFacetRef F = List->Facets().Polygon(int(I));
            // A facet is selected unless its list is exactly {-1}; an empty list means selected
            // with no marked corners.
            F.SetSelected(Case.Marked[I] != std::vector<int>{-1});
            for (int C : Case.Marked[I])
                if (C >= 0) F.SetCornerMarked(C, true);
        }
        List->DeleteSelectedPoints();
        std::vector<int> Left;
        for (int I = 0; I < List->Facets().Count(); ++I) Left.push_back(List->Facets().Polygon(I)->CornerCount());
        EXPECT_EQ(Left, Case.Left);
        // The picked corners are cleared whichever way the deletion went.
        EXPECT_EQ(List->SelectedPoints().Count(), 0);
        D.SetEditedGeometry(nullptr);
    }
}

TEST_F(GGonListEditTest, MergeSplitAndDeleteLeaveNoPickedCornerBehind) {
    const struct {
        const char* What;
        TKeyCode Key;
        TShiftState Shift;
        std::vector<int> Corners;
    } Cases[] = {{"merge", 'M', ssCtrl, {3, 4}},
                 {"split", 'K', ssCtrl, {3, 3, 3, 3, 3, 3, 3}},
                 {"delete", VK_DELETE, 0, {3}}};
    for (const auto& Case : Cases) {
        // Before each case the document is emptied, and editing ends first so that no entity under
        // edit is deleted.
        Doc.SetEditedGeometry(nullptr);
        while (Doc.Count() > 0) Doc.DeleteGeometry(&Doc.Items(0));
        TGeoPGonlist* List = AddSquare();
        // A triangle apart that stays unselected.
        List->Facets().Add(TriangleFromVectors({10, 0, 0}, {11, 0, 0}, {10, 1, 0}));
        Doc.SetEditedGeometry(List);
        // Selects both of the square's triangles; the third stays unselected.
        Click(1, 1);
        Click(3, 3, ssCtrl);
        // The shared corner (4, 0) picked in both triangles (so Delete removes both facets).
        Click(4, 0);
        ASSERT_EQ(List->SelectedPoints().Count(), 2) << Case.What;
        Doc.GetUndoManager().Clear();
        // Merging joins the two triangles into a quadrilateral placed after the untouched one,
        // giving {3, 4}. Splitting cuts each triangle into three, giving 6 plus 1. Deleting
        // removes both facets, since the picked corner lies in each.
        View.KeyDown(Case.Key, Case.Shift);
        std::vector<int> Corners;
        for (int I = 0; I < List->Facets().Count(); ++I) Corners.push_back(List->Facets().Polygon(I)->CornerCount());
        EXPECT_EQ(Corners, Case.Corners) << Case.What;
        EXPECT_EQ(List->SelectedPoints().Count(), 0) << Case.What;
        // No handle is left for the views.
        EXPECT_EQ(List->GetPoint(0), nullptr) << Case.What;
        // The arrow keys find nothing to move (one more, empty, step).
        View.KeyDown(VK_RIGHT);
        View.KeyUp(VK_RIGHT);
        // Two undos: one for the empty arrow-key step and one for the command, giving back all
        // three facets.
        Doc.SetEditedGeometry(nullptr);
        Doc.Undo();
        Doc.Undo();
        EXPECT_EQ(Lists()[0]->Facets().Count(), 3) << Case.What;
    }
}

TEST_F(GGonListEditTest, FacetsReplacedAsAWholeDropThePickedCornersAndRebuildTheSharedPoints) {
    TGeoPGonlist* List = EditSquare();
    const std::function<void()> Replacements[] = {
        [&] { List->ConvertToTriangles(); },
        [&] { List->Transform(MatrixTranslation(0, 0, 1)); },
        [&] {
            // Undoing the translation replaces the facets while the list is under edit; editing is
            // then started again.
            Doc.Undo();
            Doc.SetEditedGeometry(List);
        }};
    for (const auto& Replace : Replacements) {
        List->SelectAllPoints();
        Click(4, 0);
        ASSERT_EQ(List->SelectedPoints().Count(), 2);
        Replace();
        EXPECT_EQ(List->SelectedPoints().Count(), 0);
        // After any replacement the picked corners are gone. The shared points are rebuilt when
        // the list is still under edit, and are empty otherwise.
        EXPECT_EQ(List->SharedPoints().Count(), List->Editing() ? 4 : 0);
        if (List->SharedPoints().Count() > 0) {
            // The rebuilt shared points start from the new facets' first corner.
            EXPECT_EQ(List->SharedPoints().Items(0).Items(0), (TCornerRef{&List->Facets(), 0, 0}));
        }
    }
}

TEST_F(GGonListEditTest, MergeNeedsTwoFacetsOnAnEdgeAndSplitKeepsTheArea) {
    TGeoPGonlist* List = EditSquare();
    List->Facets().Add(TriangleFromVectors({10, 0, 0}, {11, 0, 0}, {10, 1, 0}));
    Click(1, 1);
    // Ctrl-clicking at (10.2, 0.2) adds the far triangle. That leaves two selected facets with no
    // common edge, so neither the key nor the direct call merges anything.
    Click(10.2, 0.2, ssCtrl);
    EXPECT_FALSE(List->CanMerge());
    View.KeyDown('M', ssCtrl);
    List->MergeSelected();
    EXPECT_EQ(List->Facets().Count(), 3);
    Click(1, 1);
    Click(3, 3, ssCtrl);
    ASSERT_TRUE(List->CanMerge());
    View.KeyDown('M', ssCtrl);
    // The merged quadrilateral takes index 1, after the far triangle.
    ASSERT_EQ(List->Facets().Count(), 2);
    const TFacetRef Merged = List->Facets().Polygon(1);
    EXPECT_EQ(Merged.CornerCount(), 4);
    // The merged facet covers the whole 4 by 4 square, and its normal points along +z.
    EXPECT_DOUBLE_EQ(Merged.Area(), 16);
    EXPECT_EQ(PolygonNormal(Merged), (TMVector{0, 0, 1}));

    // The quadrilateral into two, the triangle into three; the new facets at the end.
    List->SelectAllPoints();
    View.KeyDown('K', ssCtrl);
    // Splitting turns the quadrilateral into two and the triangle into three, giving five facets.
    ASSERT_EQ(List->Facets().Count(), 5);
    double Area = 0;
    for (int I = 0; I < 5; ++I) Area += List->Facets().Polygon(I)->Area();
    // The area is kept: 16 for the square plus 0.5 for the unit right triangle.
    EXPECT_DOUBLE_EQ(Area, 16.5);
    // Splitting leaves nothing selected and no shared points.
    EXPECT_EQ(List->Facets().SelectedCount(), 0);
    EXPECT_EQ(List->SharedPoints().Count(), 0);
}

TEST_F(GGonListEditTest, InsertModeAddsTheCornerOnTheNearestEdgeOfTheSelectedTriangle) {
    TGeoPGonlist* List = EditSquare();
    Click(1, 1);
    // (2, 0.3) is nearest the edge from (0, 0) to (4, 0) of the selected triangle.
    const TPoint Near = Px(2, 0.3);
    View.Move(Near.X, Near.Y);
    // The drawing log is emptied so that only the preview drawn on pressing A remains; the key is
    // held until after the click.
    View.Drawn.clear();
    View.KeyDown('A');
    // The preview: two yellow lines to the new place, under the mouse at the edge's depth, and its
    // handle.
    std::vector<std::string> Names;
    for (const TFakeDraw& D : View.Drawn) Names.push_back(D.Name);
    ASSERT_EQ(Names, (std::vector<std::string>{"SetLineColor", "Line", "Line", "EditHandle"}));
    EXPECT_EQ(View.Drawn[1].Color, clYellow);
    // The handle stands at the mouse's world point.
    ExpectNear(View.Drawn[3].Points.at(0), {2, 0.3, 0});
    Doc.GetUndoManager().Clear();
    View.Press(mbLeft, Near.X, Near.Y);
    View.Release(mbLeft, Near.X, Near.Y);
    View.KeyUp('A');
    const std::vector<TMVector> Corners = CornersOf(*List->Facets().Polygon(0));
    // The new corner is inserted between the ends of that edge, giving (0, 0), (2, 0.3), (4, 0),
    // (0, 4).
    ASSERT_EQ(Corners.size(), 4u);
    ExpectNear(Corners[1], {2, 0.3, 0});
    EXPECT_EQ(Corners[2], (TMVector{4, 0, 0}));
    // Facet 0 alone is selected, and its four corners are now at four distinct places.
    EXPECT_EQ(List->SharedPoints().Count(), 4);
    Doc.SetEditedGeometry(nullptr);
    Doc.Undo();
    // One undo takes the inserted corner out again.
    EXPECT_EQ(Lists()[0]->Facets().Polygon(0)->CornerCount(), 3);

    // Nearest the closing edge the corner goes last.
    Doc.SetEditedGeometry(Lists()[0]);
    List = Lists()[0];
    Click(1, 1);
    // (0.2, 2) is nearest the closing edge from (0, 4) back to (0, 0), so the corner is appended
    // at index 3.
    List->InsertPointClick(Px(0.2, 2), 0, View);
    ExpectNear(CornersOf(*List->Facets().Polygon(0)).at(3), {0.2, 2, 0});
    // With two facets selected nothing is inserted.
    Click(3, 3, ssCtrl);
    // With two facets selected, the click inserts nothing and facet 0 keeps its four corners.
    List->InsertPointClick(Px(2, 0.2), 0, View);
    EXPECT_EQ(List->Facets().Polygon(0)->CornerCount(), 4);
}

TEST_F(GGonListEditTest, MovingFacetsToANewListIsOneStepAndNeedsSomeButNotAll) {
    TGeoPGonlist* List = EditSquare();
    List->SelectAllPoints();
    // With every facet selected, no move happens and the document keeps one entity.
    List->MoveToNewPolygonList();
    EXPECT_EQ(Doc.Count(), 1);
    Click(3, 3);
    // Selecting facet 1 alone allows the move, which records one step. The move is made again
    // below, after the list is looked up afresh.
    ExpectOneUndoStep(Doc, "move", [&] { List->MoveToNewPolygonList(); });
    Doc.SetEditedGeometry(Lists()[0]);
    Click(3, 3);
    Lists()[0]->MoveToNewPolygonList();
    ASSERT_EQ(Lists().size(), 2u);
    // The old list keeps facet 0, whose second corner is (4, 0); the new list holds facet 1, whose
    // second corner is (4, 4).
    EXPECT_EQ(CornersOf(*Lists()[0]->Facets().Polygon(0))[1], (TMVector{4, 0, 0}));
    EXPECT_EQ(Lists()[0]->Facets().Count(), 1);
    EXPECT_EQ(CornersOf(*Lists()[1]->Facets().Polygon(0))[1], (TMVector{4, 4, 0}));
}

TEST_F(GGonListEditTest, SnapsOfferTheCornersThatAreNotDragged) {
    TGeoPGonlist* List = EditSquare();
    List->SelectAllPoints();
    // Press and release on (4, 0) pick both coincident corners, as a drag would.
    View.Press(mbLeft, Px(4, 0).X, Px(4, 0).Y);
    View.Release(mbLeft, Px(4, 0).X, Px(4, 0).Y);
    TDragPoints Asker;
    const auto SnapNear = [&](double X, double Y) {
        TGeometrySnapInfo Request(Px(X, Y), &View, &Asker, {X, Y, 0});
        List->AddSnapPoints(Request);
        return Request;
    };
    // Polygon-list snaps are off in the test settings until set here.
    EXPECT_FALSE(SnapNear(0.2, 4.1).Found()) << "polygon-list snaps switched off";
    TestSettings->SnapOptions.set(stPolygonList);
    const TGeometrySnapInfo AtCorner = SnapNear(0.2, 4.1);
    ASSERT_TRUE(AtCorner.Found());
    EXPECT_EQ(AtCorner.BestKind, stPolygonList);
    // (0, 4) is the unpicked corner nearest the asked point (0.2, 4.1).
    EXPECT_EQ(AtCorner.BestPoint, (TMVector{0, 4, 0}));
    // Near (4, 0) there is nothing to snap to, because the corners found there are the picked
    // ones.
    EXPECT_FALSE(SnapNear(4.1, 0.1).Found()) << "the picked corners snap to nothing of their own";
}

// ---- The creator ----

TEST_F(GGonListEditTest, FourClicksMakeAQuadrilateralAndThreeAndARightClickATriangle) {
    TGeoPolygonCreator& Creator = static_cast<TGeoPolygonCreator&>(
        RunCreator(std::make_unique<TGeoPolygonCreator>(Doc, nullptr), View));
    // The fourth click completes a quadrilateral without a right click, and the creator goes back
    // to phase 0.
    for (auto [X, Y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}}) ClickAt(View, mbLeft, X, Y);
    ASSERT_EQ(Lists().size(), 1u);
    TGeoPGonlist* List = Lists()[0];
    ASSERT_EQ(List->Facets().Count(), 1);
    EXPECT_EQ(CornersOf(*List->Facets().Polygon(0)),
              (std::vector<TMVector>{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}));
    EXPECT_EQ(Creator.GetPhase(), 0);

    // After three points, a right click closes a triangle into the same list.
    for (auto [X, Y] : {std::pair{5.0, 0.0}, {6.0, 0.0}, {5.0, 1.0}}) ClickAt(View, mbLeft, X, Y);
    ClickAt(View, mbRight, 9, 9);
    ASSERT_EQ(List->Facets().Count(), 2);
    EXPECT_EQ(CornersOf(*List->Facets().Polygon(1)), (std::vector<TMVector>{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}));

    // A right click after two points drops them and keeps the tool; the next one ends it.
    ClickAt(View, mbLeft, 7, 0);
    ClickAt(View, mbLeft, 8, 0);
    // A right click after two points drops them without making a facet.
    ClickAt(View, mbRight, 8, 1);
    EXPECT_EQ(List->Facets().Count(), 2);
    EXPECT_EQ(View.Editor != nullptr, true);
    EXPECT_FALSE(Creator.HasEnded());
    // A second right click with no points ends the tool, and the list is no longer under edit.
    ClickAt(View, mbRight, 8, 1);
    EXPECT_EQ(View.Editor, nullptr);
    EXPECT_EQ(RunningCreatorCount(), 0);
    EXPECT_FALSE(List->Editing());
}

TEST_F(GGonListEditTest, ACreatorEndedBeforeAnyFacetMakesNoEntity) {
    RunCreator(std::make_unique<TGeoPolygonCreator>(Doc, nullptr), View);
    ClickAt(View, mbLeft, 1, 1);
    ClickAt(View, mbLeft, 2, 1);
    // Two Escapes end the creator with only two points placed, so no entity is made.
    View.KeyPress(27);
    View.KeyPress(27);
    EXPECT_EQ(View.Editor, nullptr);
    EXPECT_EQ(Doc.Count(), 0);

    // The Create menu offers it.
    TMenuItem Menu;
    // The Create menu entry carries the list's image index and starts a creator when clicked.
    TGeoPGonlist::AddCreateMenuItems(Menu, Doc);
    ASSERT_NE(Menu.Find("Polygons"), nullptr);
    EXPECT_EQ(Menu.Find("Polygons")->ImageIndex, TGeoPGonlist::GetImageIndex());
    Menu.Find("Polygons")->Click();
    EXPECT_EQ(RunningCreatorCount(), 1);
    EXPECT_NE(View.Editor, nullptr);
    // With no points placed, one Escape ends it.
    View.KeyPress(27);
    EXPECT_EQ(RunningCreatorCount(), 0);
}

TEST_F(GGonListEditTest, AddPolygonsUndoesFacetByFacetAndEditsTheListAgain) {
    TGeoPGonlist* List = EditSquare();
    List->PopupMenu();
    EXPECT_TRUE(List->PopupMenu()->Find("Add Polygons")->Enabled);
    Doc.GetUndoManager().Clear();
    // The view passes to a creator, and the list leaves editing while facets are drawn.
    ClickPopupItem(*List, "Add Polygons");
    EXPECT_NE(View.Editor, List);
    EXPECT_FALSE(List->Editing());
    for (auto [X, Y] : {std::pair{5.0, 0.0}, {6.0, 0.0}, {5.0, 1.0}}) ClickAt(View, mbLeft, X, Y);
    ClickAt(View, mbRight, 9, 9);
    for (auto [X, Y] : {std::pair{7.0, 0.0}, {8.0, 0.0}, {8.0, 1.0}, {7.0, 1.0}}) ClickAt(View, mbLeft, X, Y);
    EXPECT_EQ(List->Facets().Count(), 4);
    // The extents already reach x = 8 before the creator ends.
    EXPECT_EQ(List->GetExtents().Max.X, 8) << "the extents follow each facet";
    // The right click with no points ends the creator and hands editing back to the list.
    ClickAt(View, mbRight, 9, 9);
    EXPECT_EQ(View.Editor, List);
    EXPECT_TRUE(List->Editing());
    EXPECT_EQ(Doc.Count(), 1);
    // Each undo removes one drawn facet, and then nothing is left to undo: Add Polygons itself
    // records no step.
    Doc.Undo();
    EXPECT_EQ(Lists()[0]->Facets().Count(), 3);
    Doc.Undo();
    EXPECT_EQ(Lists()[0]->Facets().Count(), 2);
    EXPECT_FALSE(Doc.CanUndo());
}

}  // namespace
}  // namespace sarnova::test
