/*
 * Tests how TArrangement builds compartments from a document's polyline lists. The fixture fills a
 * geometry document with a hull and nested tanks, and Build turns them into a compartment tree.
 * The tests check nesting, effective permeability and its colour, the problem reported when no
 * permeable hull comes first, and the layout of view cuts. Console lines are captured in Lines for
 * each test so that warnings can be compared.
 */
#include "naval/Arrangement.h"

#include <gtest/gtest.h>

#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "foundation/Console.h"
#include "naval/Compartments.h"

using namespace sarnova;
using arrangement::TCompartment;

namespace {

class Arrangement : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        // Each console line is kept so that a test can check the last warning. TearDown removes
        // the hook because the lambda captures this fixture, which is gone once the test ends.
        GConsole->OnLine = [this](const std::string& L) { Lines.push_back(L); };
    }
    void TearDown() override { GConsole->OnLine = nullptr; }
    // The argument is a TGeoPList, so casting the pointer Doc.Add returns back to that type holds.
    TGeoPList* Add(std::unique_ptr<TGeoPList> L) { return static_cast<TGeoPList*>(Doc.Add(std::move(L))); }
    // Fills Hull, Tank and Sump, which the tests then dereference.
    void AddTanks() { sarnova::AddTanks(Doc, Hull, Tank, Sump); }

    TGeometryInterface Doc;
    std::vector<std::string> Lines;
    TGeoPList* Hull = nullptr;
    TGeoPList* Tank = nullptr;
    TGeoPList* Sump = nullptr;
    TArrangement A;
};

// Stands in for a UI tree: every Clear and AddNode call becomes one string, so FillTree's calls
// and their order can be compared as a list.
struct TRecordingTree : ICompartmentTree {
    std::vector<std::string> Nodes;  // "<parent>><name>"
    void Clear() override { Nodes.push_back("clear"); }
    TNode AddNode(TNode Parent, const std::string& Text, TGeometry* Entity) override {
        // A node handle is a pointer to its own name string, so a child records its parent's name,
        // and the root records an empty one (">HULL").
        Nodes.push_back((Parent ? *static_cast<std::string*>(Parent) : std::string()) + ">" + Text);
        // The names are held through unique_ptr so that handles already returned stay valid when
        // the vector reallocates.
        Names.push_back(std::make_unique<std::string>(Text));
        EXPECT_EQ(Entity->GetName(), Text);
        return Names.back().get();
    }
    std::vector<std::unique_ptr<std::string>> Names;
};

}  // namespace

TEST_F(Arrangement, SpacesNestInTheInnermostCompartmentAndAddUpTheirPermeabilities) {
    AddTanks();
    A.Build(Doc);
    ASSERT_NE(A.GetRoot(), nullptr);
    const std::tuple<TGeoPList*, double, TColor> Expected[] = {
        {Hull, 0, 0x000000}, {Tank, -0.85, 0xFF0000}, {Sump, -0.95, 0x0000FF}};
    for (auto [Entity, Effective, Colour] : Expected) {
        TCompartment* C = A.Find(Entity);
        ASSERT_NE(C, nullptr) << Entity->GetName();
        EXPECT_NEAR(C->EffectivePermeability(), Effective, 1e-12) << Entity->GetName();
        EXPECT_EQ(PermeabilityColor(C->EffectivePermeability()), Colour) << Entity->GetName();
    }
    EXPECT_EQ(A.Find(Sump)->GetParent(), A.Find(Tank));
    TRecordingTree Tree;
    A.FillTree(Tree);
    EXPECT_EQ(Tree.Nodes, (std::vector<std::string>{"clear", ">HULL", "HULL>TANK1", "TANK1>SUMP"}));

    // The tank's own permeability becomes -0.6 and the sump's is reset to -0.35, so the sump's
    // effective value stays -0.6 + -0.35 = -0.95.
    A.Find(Tank)->SetPermeabilityKeepingChildren(-0.6);
    EXPECT_NEAR(Tank->GetPermeability(), -0.6, 1e-12);
    EXPECT_NEAR(Sump->GetPermeability(), -0.35, 1e-12);
    EXPECT_NEAR(A.Find(Sump)->EffectivePermeability(), -0.95, 1e-12);
}

// A compartment whose centre lies in a neighbour's box but which reaches beyond it (shaped
// compartments that only touch) is the hull's, not nested into the neighbour.
TEST_F(Arrangement, ANeighbourThatReachesOutIsNotNested) {
    AddTanks();
    // The box spans x 5 to 6.6 and y -1 to 1.5.
    TGeoPList* Wing = Add(BoxList("WING", -0.9, 5, 6.6, -1, 1.5, 0, 1));
    A.Build(Doc);
    ASSERT_NE(A.Find(Wing), nullptr);
    EXPECT_EQ(A.Find(Wing)->GetParent(), A.Find(Hull));
    EXPECT_NEAR(A.Find(Wing)->EffectivePermeability(), -0.9, 1e-12);
    EXPECT_EQ(A.Find(Sump)->GetParent(), A.Find(Tank));
}

TEST_F(Arrangement, ColoursOfTheEffectivePermeability) {
    const std::pair<double, TColor> Cases[] = {{-0.85, 0xFF0000}, {-0.95, 0x0000FF}, {-0.6, 0x00FFFF},
                                               {-0.9, 0xC0C0C0}, {-1.2, 0xC0C0C0},  {0.0, 0x000000},
                                               {-0.5, 0xFF00FF}, {0.3, 0xFF00FF}};
    // Distinct effective values can share a colour: -0.9 and -1.2 both give 0xC0C0C0, and -0.5 and
    // 0.3 both give 0xFF00FF.
    for (auto [E, Colour] : Cases) EXPECT_EQ(PermeabilityColor(E), Colour) << E;
}

TEST_F(Arrangement, NoArrangementWithoutAPermeableHullFirst) {
    AddTanks();
    // With zero permeability the hull no longer counts as a permeable list, so TANK1 becomes the
    // first candidate and the problem names it.
    Hull->SetPermeability(0);
    A.Build(Doc);
    EXPECT_EQ(A.GetRoot(), nullptr);
    EXPECT_EQ(A.Find(Tank), nullptr);
    ASSERT_FALSE(Lines.empty());
    EXPECT_EQ(Lines.back(),
              "WARNING: Hull Object \"HULL\" has zero or negative permeability, cannot create valid arrangement");
    EXPECT_EQ(A.GetProblem(), "No arrangement: \"TANK1\" comes before the hull; the hull must be the first "
                              "permeable polyline list, with \"HULL\" in its name");

    // A tank listed before the hull is the first candidate.
    Doc.Clear();
    Add(BoxList("TANK0", -0.5, 1, 2, -1, 1, 0, 1));
    Add(BoxList("HULL", 1.0, 0, 10, -2, 2, 0, 3));
    A.Build(Doc);
    EXPECT_EQ(A.GetRoot(), nullptr);
    TRecordingTree Tree;
    A.FillTree(Tree);
    // A failed build still clears the tree, and FillTree adds no nodes.
    EXPECT_EQ(Tree.Nodes, std::vector<std::string>{"clear"});
    // Both say what the arrangement needs.
    const std::string Before = "No arrangement: \"TANK0\" comes before the hull; the hull must be the first "
                               "permeable polyline list, with \"HULL\" in its name";
    EXPECT_EQ(A.GetProblem(), Before);
    Doc.Clear();
    A.Build(Doc);
    // An empty document gets a different message from one whose first candidate is not the hull.
    EXPECT_EQ(A.GetProblem(), "No arrangement: the document has no permeable polyline list with \"HULL\" in its name");
    AddTanks();
    A.Build(Doc);
    // Each Build resets the problem, so a successful build leaves it empty.
    EXPECT_EQ(A.GetProblem(), "");
}

TEST_F(Arrangement, ASpaceOutsideTheHullIsLeftOut) {
    AddTanks();
    // The box runs from z 3.5 to 5, so it is not kept inside the hull.
    TGeoPList* Outside = Add(BoxList("DECKHOUSE", -0.5, 4, 6, -1, 1, 3.5, 5));
    A.Build(Doc);
    EXPECT_EQ(A.Find(Outside), nullptr);
    EXPECT_EQ(A.All().size(), 3u);
}

TEST_F(Arrangement, ViewLayoutPutsCutsInRows) {
    Hull = Add(BoxList("HULL", 1.0, 0, 30, -2, 2, 0, 3));
    A.Build(Doc);
    // The cuts in parentheses share one row, and PROF starts another row above it.
    auto Views = A.ViewPolylines("(X=10 X=20) PROF");
    ASSERT_EQ(Views->Count(), 3);
    const TMBox S1 = Views->Items(0)->Extents(), S2 = Views->Items(1)->Extents(), Profile = Views->Items(2)->Extents();
    // The sections stand side by side on one line, the profile above them, left-aligned.
    EXPECT_LT(S1.Max.X, S2.Min.X);
    EXPECT_NEAR(S1.Min.Y, S2.Min.Y, 1e-6);
    EXPECT_GT(Profile.Min.Y, std::max(S1.Max.Y, S2.Max.Y));
    EXPECT_NEAR(Profile.Min.X, S1.Min.X, 1e-6);
    // The profile spans the hull's full length of 30.
    EXPECT_NEAR(Profile.Max.X - Profile.Min.X, 30, 1e-6);
    // The group spans the widest row: both sections and the gap between them.
    EXPECT_NEAR(S2.Max.X - S1.Min.X, 30, 1e-6);
    for (int I = 0; I < 3; ++I) {
        EXPECT_TRUE(Views->Items(I)->Filled);
        EXPECT_EQ(Views->Items(I)->FillColor, 0x000000);
        EXPECT_EQ(Views->Items(I)->LineColor, 0xFFFFFF);
    }
    // A position written with a decimal comma is the same position.
    for (const auto& [Comma, Point] : {std::pair{"X=12,5 Z=1,75", "X=12.5 Z=1.75"}, {"(X=7,25 X=20)", "(X=7.25 X=20)"}}) {
        const auto Read = A.ViewPolylines(Comma), Meant = A.ViewPolylines(Point);
        ASSERT_EQ(Read->Count(), Meant->Count()) << Comma;
        for (int I = 0; I < Read->Count(); ++I) {
            const TMBox R = Read->Items(I)->Extents(), M = Meant->Items(I)->Extents();
            EXPECT_EQ(R.Min.X, M.Min.X) << Comma;
            EXPECT_EQ(R.Max.Y, M.Max.Y) << Comma;
        }
    }
    EXPECT_THROW(A.ViewPolylines("Z=1,5,5"), std::exception);
    // An unknown word and an unclosed parenthesis raise no error here; only the X=5 cut yields a
    // view.
    EXPECT_EQ(A.ViewPolylines("NOTHING (X=5 FOO")->Count(), 1);
    EXPECT_THROW(A.ViewPolylines("Z=nosuchname"), std::exception);
    // An arrangement that was never built lays out nothing and evaluates nothing.
    EXPECT_EQ(TArrangement().ViewPolylines("Z=nosuchname PROF")->Count(), 0);
}
