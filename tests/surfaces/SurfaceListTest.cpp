#include "surfaces/SurfaceList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/Polygon.h"
#include "foundation/TextBlock.h"
#include "foundation/VkMathsExpect.h"
#include "surfaces/SurfaceFixtures.h"

namespace sarnova {
namespace {

// A surface that reports its destruction.
class TTrackedSurface : public TBSplineSurface {
public:
    explicit TTrackedSurface(bool& Destroyed) : FDestroyed(Destroyed) {}
    ~TTrackedSurface() override { FDestroyed = true; }

private:
    bool& FDestroyed;
};

std::unique_ptr<TBSplineSurface> Shifted(double X) {
    return MakeSurface(4, 4, 4, 4, [X](int i, int j) -> TMVector { return {X + i * 0.12345, j * 0.3, i * j * 0.01}; });
}

TEST(SurfaceListTest, AnEmptyList) {
    TBSplineSurfaceList List;
    EXPECT_EQ(SavedText(List), "NumSurfaces=0\n");
    LoadText(List, "NumSurfaces=0\n");
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.GetExtents(), EmptyBox);
    EXPECT_EQ(List.CreatePolygons()->Count(), 0);
}

TEST(SurfaceListTest, TextBlockRoundTripWithListDisplaySettings) {
    TBSplineSurfaceList List;
    List.AddSurface(Shifted(0));
    auto Stored = Shifted(5);
    Stored->UpdateKnots();
    Stored->KnotType = ktNonUniform;  // the Open knots as stored ones
    List.Add(std::unique_ptr<TSurface>(std::move(Stored)));
    const std::string Text = SavedText(List);
    EXPECT_EQ(Text.substr(0, 30), "NumSurfaces=2\nOrderU=4\nOrderV=");

    TBSplineSurfaceList Read;
    LoadText(Read, Text);
    ASSERT_EQ(Read.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Read.Surface(i)->NumULine(), 5);
        EXPECT_EQ(Read.Surface(i)->NumVLine(), 5);
        EXPECT_EQ(Read.BSplineSurface(i)->StoredLinePointCount(), 10);
    }
    EXPECT_EQ(Read.BSplineSurface(1)->KnotType, ktNonUniform);
    EXPECT_EQ(SavedText(Read), Text);
    // Reading appends.
    LoadText(Read, Text);
    EXPECT_EQ(Read.Count(), 4);
}

TEST(SurfaceListTest, DamagedBlocks) {
    TBSplineSurfaceList List;
    ExpectError([&] { LoadText(List, "NumSurfaces=two\n"); }, "'two' is not a valid integer value");
    // A count larger than the blocks present: the surfaces read stay, the first missing one fails.
    TTextWriter One;
    Shifted(0)->SaveToText(One);
    ExpectError([&] { LoadText(List, "NumSurfaces=1000000000\n" + One.Text()); },
                "Error in field BSplineSurface.OrderU");
    EXPECT_EQ(List.Count(), 1);
}

// How a surface's knots stand in a list block: none (Open knots), before its net as the program
// writes them, or after its net as older files have them.
enum TKnotPlace { kpOpen, kpBefore, kpAfter };

// Surface I of three, 5 x 4 points of order 3, or of three different sizes; a double knot in u when
// its knots are stored.
std::unique_ptr<TBSplineSurface> ListMember(int I, bool SameSize, TKnotPlace Place) {
    const int NU = SameSize ? 5 : 5 + (I == 1), NV = SameSize ? 4 : 4 + (I == 2);
    auto S = MakeSurface(NU, NV, 3, 3, [I](int i, int j) { return VectorAdd(WavyPoint(i, j), {10.0 * I, 0, 0}); });
    if (Place != kpOpen) {
        S->UpdateKnots();
        S->KnotType = ktNonUniform;
        S->SetKnotU(5, S->KnotU(4));
    }
    return S;
}

// Its block: the seven knot lines moved behind the net for kpAfter.
std::string MemberBlock(const TBSplineSurface& S, TKnotPlace Place) {
    const std::string Text = SavedText(S);
    if (Place != kpAfter) return Text;
    std::size_t Cut = 0;
    for (int k = 0; k < 7; ++k) Cut = Text.find('\n', Cut) + 1;
    return Text.substr(Cut) + Text.substr(0, Cut);
}

TEST(SurfaceListTest, EverySurfaceKeepsItsKnotsWhereverTheyStand) {
    for (const bool SameSize : {true, false}) {
        // Every placing of the three surfaces' knots, the text it gives and the text the program writes
        // for the same surfaces.
        std::map<std::string, std::vector<std::pair<std::string, int>>> Readings;
        for (int Code = 0; Code < 27; ++Code) {
            std::string Old = "NumSurfaces=3\n", Written = Old;
            bool Late = false, Early = false;
            for (int I = 0, C = Code; I < 3; ++I, C /= 3) {
                const auto Place = static_cast<TKnotPlace>(C % 3);
                const auto S = ListMember(I, SameSize, Place);
                Old += MemberBlock(*S, Place);
                Written += SavedText(*S);
                Late = Late || Place == kpAfter;
                Early = Early || Place == kpBefore;
            }
            // Which reading a text that two placings give should get: one that keeps to one placing
            // throughout the list, and of those the one the program writes.
            Readings[Old].emplace_back(Written, Late && Early ? 2 : Late ? 1 : 0);
        }
        for (const auto& [Old, Meanings] : Readings) {
            TBSplineSurfaceList List;
            LoadText(List, Old);
            const std::string Saved = SavedText(List);
            int Best = 2;
            for (const auto& M : Meanings) Best = std::min(Best, M.second);
            const bool Meant = std::any_of(Meanings.begin(), Meanings.end(),
                                           [&](const auto& M) { return M.second == Best && M.first == Saved; });
            EXPECT_TRUE(Meant) << SameSize << "\n" << Old << "\nsaved as\n" << Saved;
            // Surfaces of different sizes say whose knot lines stand between them.
            if (!SameSize) {
                EXPECT_EQ(Meanings.size(), 1u);
            }
        }
    }
}

TEST(SurfaceListTest, DamagedKnotLinesAreNamed) {
    const auto A = ListMember(0, false, kpBefore), B = ListMember(1, false, kpBefore);
    const std::string BlockA = MemberBlock(*A, kpAfter), BlockB = MemberBlock(*B, kpBefore);
    const std::string GroupB = BlockB.substr(0, BlockB.find("OrderU"));
    const auto Damaged = [&](const std::string& Text, const char* Message) {
        TBSplineSurfaceList List;
        ExpectError([&] { LoadText(List, Text); }, Message);
    };
    const std::string WithoutV = std::regex_replace(BlockA, std::regex("KnotV=[^\n]*\n"), "");
    Damaged("NumSurfaces=2\n" + WithoutV + BlockB, "KnotV is missing from the knot lines on line 26");
    // B's knot lines after A's net, where A's should be.
    Damaged("NumSurfaces=1\n" + BlockA.substr(0, BlockA.find("KnotType")) + GroupB,
            "The knot lines on line 26 fit neither the surface before nor the one after them");
    Damaged("NumSurfaces=2\n" + BlockA + GroupB + BlockB, "The knot lines on line 40 belong to no surface of the list");
    Damaged("NumSurfaces=2\n" + GroupB + BlockB + BlockA, "The knot lines on line 9 belong to no surface of the list");
}

TEST(SurfaceListTest, BorrowedItemsStayOwnedItemsAreFreed) {
    bool Destroyed = false;
    TTrackedSurface Local(Destroyed);
    {
        TBSplineSurfaces Borrowing;
        Borrowing.AddSurface(&Local);
        EXPECT_EQ(Local.NumULine(), 5);
        Borrowing.Add(&Local);
        Borrowing.Delete(0);
        EXPECT_EQ(Borrowing.Count(), 1);
    }
    EXPECT_FALSE(Destroyed);

    bool Freed = false;
    TBSplineSurfaceList Owning;
    Owning.AddSurface(std::make_unique<TTrackedSurface>(Freed));
    Owning.AddSurface(Shifted(1));
    Owning.Delete(0);
    EXPECT_TRUE(Freed);
    EXPECT_EQ(Owning.Count(), 1);
    ExpectError([&] { Owning.Delete(1); }, "List index out of bounds (1)");
    ExpectError([&] { Owning.Surface(-1); }, "List index out of bounds (-1)");
}

TEST(SurfaceListTest, CopiesAndTransformedLists) {
    auto A = Shifted(0);
    auto B = Shifted(10);
    TSurfaces Borrowed;
    Borrowed.Add(A.get());
    Borrowed.Add(B.get());
    TBSplineSurfaceList Copies;
    Copies.AddSurface(Shifted(99));
    Copies.AssignCopies(Borrowed);
    ASSERT_EQ(Copies.Count(), 2);
    EXPECT_NE(Copies.Surface(0), A.get());
    EXPECT_EQ(Copies.Surface(1)->NumULine(), 5);
    EXPECT_EQ(A->NumULine(), 25);
    EXPECT_EQ(ShapeDistance(*Copies.BSplineSurface(1), *B), 0);
    Copies.AddCopies(Copies);
    EXPECT_EQ(Copies.Count(), 4);

    const auto Moved = Copies.Transformed(MatrixTranslation(0, 0, 2));
    ASSERT_EQ(Moved->Count(), 4);
    ExpectNear(Moved->BSplineSurface(1)->Point(3, 3).Vector(), VectorAdd(B->Point(3, 3).Vector(), {0, 0, 2}));
    EXPECT_EQ(Moved->Surface(1)->NumVLine(), 5);

    TMBox Box = Borrowed.GetExtents();
    EXPECT_EQ(Box, UniteBoxes(A->GetExtents(), B->GetExtents()));

    TMesh Mesh(2, 2);
    TSurfaces Mixed;
    Mixed.Add(&Mesh);
    ExpectError([&] { Copies.AddCopies(Mixed); }, "TSurfaces.AddCopies - Surface 0 is not a B-spline surface");
    EXPECT_EQ(Copies.Count(), 4);
}

TEST(SurfaceListTest, PolygonsAreSampledForTheWholeSet) {
    TBSplineSurfaceList List;
    List.AddSurface(Shifted(0));
    List.AddSurface(Shifted(3));
    // Purpose 8 for two surfaces: 2 f NumU = 24 samples a direction, on the 0.001 grid.
    const auto F = List.CreatePolygonsFor(8);
    ASSERT_EQ(F->Count(), 2 * 2 * 23 * 23);
    bool OnGrid = true;
    for (int i = 0; i < F->Count(); ++i)
        for (int c = 0; c < 3; ++c) {
            const double x = F->Polygon(i)->Corner(c)->X * 1000;
            OnGrid = OnGrid && std::fabs(x - std::round(x)) < 1e-6;
        }
    EXPECT_TRUE(OnGrid);
    // Both surfaces arrive: corners beyond x = 3 come from the second.
    EXPECT_GT(F->Extents().Max.X, 3.3);
    EXPECT_EQ(List.CreatePolygons()->Count(), 2 * 2 * 11 * 11);
}

}  // namespace
}  // namespace sarnova
