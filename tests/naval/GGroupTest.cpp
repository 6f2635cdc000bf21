// Group entities: closed groups owning copies of their members, open groups naming entities of the
// document, their blocks (and the old "TGroup" form), the macro blocks and commands, and the menus.
#include "naval/GGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "document/GPline.h"
#include "document/GeoFace.h"
#include "document/GeometryReference.h"
#include "startup/RegisterClasses.h"
#include "entities/EntityFixtures.h"
#include "foundation/Console.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"

namespace sarnova::test {
namespace {

class GroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        GConsole->OnLine = [this](const std::string& Line) { Console.push_back(Line); };
    }
    void TearDown() override { GConsole->OnLine = nullptr; }

    TGeoPline* AddLine(const std::string& Name, double X) {
        auto P = std::make_unique<TGeoPline>();
        P->Polyline().AddPoint(X, 0, 0);
        P->Polyline().AddPoint(X + 1, 1, 0);
        P->SetName(Name);
        return static_cast<TGeoPline*>(Doc.Add(std::move(P)));
    }
    // The names of the group's members, in member order.
    static std::vector<std::string> MemberNames(TGeoGroup& G) {
        std::vector<std::string> Names;
        for (int I = 0; I < G.GetMemberCount(); ++I) Names.push_back(G.GetMember(I) ? G.GetMember(I)->GetName() : "?");
        return Names;
    }
    std::vector<std::string> DocumentNames() const {
        std::vector<std::string> Names;
        for (int I = 0; I < Doc.Count(); ++I) Names.push_back(Doc.Items(I).GetName());
        return Names;
    }
    template <class T>
    T* OnlyGroup() {
        auto Groups = EntitiesOf<T>(Doc);
        return Groups.size() == 1 ? Groups.front() : nullptr;
    }

    TGeometryInterface Doc;
    std::vector<std::string> Console;
};

using TNames = std::vector<std::string>;

TEST_F(GroupTest, ClosedGroupTakesCopiesInReverseAndClonesReverseAgain) {
    for (const char* Name : {"A", "B", "C"}) AddLine(Name, 0)->SetSelected(true);
    AddLine("D", 5);
    TGeoClosedGroup::CreateClosedGroup(Doc);
    auto* G = OnlyGroup<TGeoClosedGroup>();
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->GetName(), "Group1");
    EXPECT_EQ(MemberNames(*G), (TNames{"C", "B", "A"}));
    EXPECT_EQ(DocumentNames(), (TNames{"D", "Group1"}));
    EXPECT_EQ(G->GetExtents().Max.X, 1);

    std::unique_ptr<TGeometry> Clone = G->Clone();
    ASSERT_NE(Clone, nullptr);
    auto& Copy = static_cast<TGeoClosedGroup&>(*Clone);
    EXPECT_EQ(MemberNames(Copy), (TNames{"A", "B", "C"}));
    EXPECT_EQ(MemberNames(static_cast<TGeoGroup&>(*Copy.Clone())), (TNames{"C", "B", "A"}));

    // Explode: unselected copies in member order, and the group is gone.
    G->Explode();
    EXPECT_EQ(DocumentNames(), (TNames{"D", "C", "B", "A"}));
    for (int I = 0; I < Doc.Count(); ++I) EXPECT_FALSE(Doc.Items(I).GetSelected());
}

TEST_F(GroupTest, AddSelectedTakesWhatCanBeCopiedAndNeverAGroup) {
    AddLine("A", 0);
    TGeoClosedGroup::CreateClosedGroup(*static_cast<TGeometryList*>(&Doc));  // nothing selected
    EXPECT_EQ(OnlyGroup<TGeoClosedGroup>(), nullptr) << "an empty group leaves at once";

    Doc.Items(0).SetSelected(true);
    TGeoClosedGroup::CreateClosedGroup(Doc);
    auto* G = OnlyGroup<TGeoClosedGroup>();
    ASSERT_NE(G, nullptr);
    TGeoPline* B = AddLine("B", 1);
    TGeoPline* C = AddLine("C", 2);
    TGeoPline* Fixed = AddLine("Fixed", 3);
    Fixed->SetCapabilities(Fixed->GetCapabilities() & ~cpUndoable);
    for (TGeometry* E : std::initializer_list<TGeometry*>{B, C, Fixed, G}) E->SetSelected(true);
    G->AddSelected();
    EXPECT_EQ(MemberNames(*G), (TNames{"A", "B", "C"}));
    // The entity that cannot be copied stays in the document, and the console says why.
    EXPECT_EQ(DocumentNames(), (TNames{"Group1", "Fixed"}));
    EXPECT_EQ(Console.back(), "Warning: Polyline Fixed cannot be copied into group Group1 and stays in the document");

    // Removing the last member removes the group at the next list change.
    G->RemoveMember(G->FindMember("a"));
    G->RemoveMember(G->FindMember("B"));
    G->RemoveMember(G->FindMember("C"));
    Doc.SetChanged();
    Doc.NotifyChange();
    EXPECT_EQ(DocumentNames(), (TNames{"Fixed"}));
}

TEST_F(GroupTest, OpenGroupFollowsItsMembers) {
    TGeoPline* A = AddLine("A", 0);
    TGeoPline* B = AddLine("B", 4);
    auto Unnamed = std::make_unique<TGeoPline>();
    Unnamed->Polyline().AddPoint(0, 0, 0);
    Unnamed->Polyline().AddPoint(0, 0, 1);
    TGeometry* U = Doc.Add(std::move(Unnamed));
    for (TGeometry* E : std::initializer_list<TGeometry*>{A, B, U}) E->SetSelected(true);
    TGeoOpenGroup::CreateOpenGroup(Doc);
    auto* G = OnlyGroup<TGeoOpenGroup>();
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(MemberNames(*G), (TNames{"A", "B", "Polyline"}));
    EXPECT_EQ(Doc.Count(), 4);
    EXPECT_EQ(G->GetExtents().Max.X, 5);

    // Selecting the group highlights its members.
    Doc.ClearSelection();
    G->SetSelected(true);
    EXPECT_TRUE(A->GetHighlighted());
    G->SetSelected(false);
    EXPECT_FALSE(A->GetHighlighted());

    // A renamed member is saved under its new name; a deleted one leaves the group.
    A->SetName("A2");
    Doc.DeleteGeometry(B);
    EXPECT_EQ(MemberNames(*G), (TNames{"A2", "Polyline"}));
    Doc.DeleteGeometry(A);
    Doc.DeleteGeometry(U);
    EXPECT_EQ(G->GetMemberCount(), 0);
    // Gone at the next list change.
    AddLine("E", 0);
    EXPECT_EQ(OnlyGroup<TGeoOpenGroup>(), nullptr);
}

TEST_F(GroupTest, MacroBlocksAndCommands) {
    for (const char* Name : {"A", "B", "C", "D"}) AddLine(Name, 0);
    RunMacroText(Doc, "OPENGROUP G1\nA\nKind=Tank\nInitialWater=0.5\nEND\n"
                      "G1.ADD c D nothing\nG1.DELETE A\n"
                      "OPENGROUP ADDER\nB\nEND\nADDER.NAME=Renamed\n");
    auto* G1 = dynamic_cast<TGeoOpenGroup*>(Doc.FindByName("G1"));
    ASSERT_NE(G1, nullptr);
    EXPECT_EQ(MemberNames(*G1), (TNames{"C", "D"}));
    EXPECT_EQ(G1->Parameters, (TNames{"Kind=Tank", "InitialWater=0.5"}));
    EXPECT_EQ(G1->ParameterValue("initialwater"), "0.5");
    // A name holding the letters ADD is no add command.
    ASSERT_NE(Doc.FindByName("Renamed"), nullptr);
    EXPECT_EQ(MemberNames(static_cast<TGeoGroup&>(*Doc.FindByName("Renamed"))), (TNames{"B"}));
    EXPECT_EQ(std::count(Console.begin(), Console.end(), "Creating Group G1..."), 1);

    RunMacroText(Doc, "CLOSEDGROUP Tanks\nA\nb\nEND\n");
    auto* Tanks = dynamic_cast<TGeoClosedGroup*>(Doc.FindByName("Tanks"));
    ASSERT_NE(Tanks, nullptr);
    EXPECT_EQ(MemberNames(*Tanks), (TNames{"A", "B"}));
    EXPECT_EQ(Doc.FindByName("A"), nullptr);

    // A failed block adds no group and leaves every entity where it was.
    const std::pair<const char*, const char*> Cases[] = {
        {"OPENGROUP G2\nC\nD\n", "Error: test.cmd(2): No END for GROUP G2"},
        {"CLOSEDGROUP G2\nC\nNONE\nEND\n", "Error: test.cmd(3): NONE not found"},
        {"CLOSEDGROUP G2\nC\nD\n", "Error: test.cmd(2): No END for GROUP G2"},
    };
    for (auto [Text, Message] : Cases) {
        EXPECT_EQ(MacroError(Doc, Text), Message) << Text;
        EXPECT_EQ(Doc.FindByName("G2"), nullptr) << Text;
        EXPECT_NE(Doc.FindByName("C"), nullptr) << Text;
        EXPECT_NE(Doc.FindByName("D"), nullptr) << Text;
    }
}

// A macro block that names its entity with a name the document holds already says which name the
// entity takes instead, as a file read with a name twice does.
TEST_F(GroupTest, AMacroBlockGivenATakenNameSaysTheNameItTakes) {
    const std::pair<const char*, const char*> Cases[] = {
        {"POLYLINE Keel\n0 0 0\n1 0 0\nEND\n", "The name Keel is in use, the Polyline is named Keel1"},
        {"CLOSEDGROUP Keel\nB\nEND\n", "The name Keel is in use, the Closed Group is named Keel1"},
        {"OPENGROUP Keel\nB\nEND\n", "The name Keel is in use, the Open Group is named Keel1"},
        {"OPENGROUP Deck\nB\nEND\n", ""},
    };
    for (const auto& [Macro, Said] : Cases) {
        SCOPED_TRACE(Macro);
        Doc.Clear();
        AddLine("Keel", 0);
        AddLine("B", 5);
        Console.clear();
        RunMacroText(Doc, Macro);
        const bool Renamed = std::string(Said).size() > 0;
        if (Renamed) { EXPECT_EQ(std::count(Console.begin(), Console.end(), std::string(Said)), 1); }
        EXPECT_EQ(std::count_if(Console.begin(), Console.end(),
                                [](const std::string& L) { return L.find("is in use") != std::string::npos; }),
                  Renamed ? 1 : 0);
        EXPECT_NE(Doc.FindByName(Renamed ? "Keel1" : "Deck"), nullptr);
    }
}

// A group may hold another open group, but never itself: the command that would close a circle is
// refused with a message, and a file that holds one opens with the circle broken and named. Showing,
// hiding and measuring such a group ended in a stack overflow before.
TEST_F(GroupTest, NoGroupHoldsItself) {
    AddLine("A", 0);
    RunMacroText(Doc, "OPENGROUP G\nA\nEND\nOPENGROUP H\nG\nEND\nOPENGROUP K\nH\nEND\n");
    Console.clear();
    const std::string Before = SavedText(Doc);
    RunMacroText(Doc, "G.ADD G\nG.ADD K\nH.ADD H\n");
    EXPECT_EQ(SavedText(Doc), Before);
    TNames Warnings;
    for (const std::string& Line : Console)
        if (Line.rfind("Warning", 0) == 0) Warnings.push_back(Line);
    EXPECT_EQ(Warnings, (TNames{"Warning: group G cannot hold itself", "Warning: group G cannot hold K, which holds it",
                                "Warning: group H cannot hold itself"}));
    // A circle read from a file (or made by renames) loses the member that closes it, once.
    const std::string Circles[] = {
        "[TOpenGroup]\nName=G\nNumParameters=0\nNumObjects=2\nA\nG\n\n",
        "[TOpenGroup]\nName=G\nNumParameters=0\nNumObjects=2\nA\nH\n\n"
        "[TOpenGroup]\nName=H\nNumParameters=0\nNumObjects=1\nG\n\n",
    };
    for (const std::string& Circle : Circles) {
        TGeometryInterface Loaded;
        Console.clear();
        LoadDocumentText(Loaded, "[TPolyline]\nNumPoints=2\n0 0 0\n1 1 0\nName=A\n\n" + Circle);
        ASSERT_EQ(Console.size(), 1u) << Circle;
        EXPECT_EQ(Console[0].rfind("Warning: group ", 0), 0u) << Console[0];
        EXPECT_NE(Console[0].find(" holds itself"), std::string::npos) << Console[0];
        auto* G = dynamic_cast<TGeoOpenGroup*>(Loaded.FindByName("G"));
        ASSERT_NE(G, nullptr);
        EXPECT_EQ(G->MemberLeadingTo(G), nullptr);
        for (int I = 0; I < Loaded.Count(); ++I) {
            Loaded.Items(I).GetExtents();
            Loaded.Items(I).SetSelected(true);
            Loaded.Items(I).SetDisplayState(dsHidden);
        }
        const std::string Saved = SavedText(Loaded);
        TGeometryInterface Reopened;
        Console.clear();
        LoadDocumentText(Reopened, Saved);
        EXPECT_TRUE(Console.empty());
        EXPECT_EQ(SavedText(Reopened), Saved);
    }
}

// A closed group that the file ends before its end line reads its members to the end of the file; read
// whole or kept as a damaged block, its next saves write the same file: the version line that ends the
// file is never taken into the group (it was written once more at every save).
TEST_F(GroupTest, AGroupWithoutItsEndLineSavesTheSameFileEveryTime) {
    const auto Dir = std::filesystem::temp_directory_path() / ("sarnova-group-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    for (const char* Parameters : {"0", "3"}) {
        {
            std::ofstream(Dir / "in.geo") << "[TClosedGroup]\nName=G\nNumParameters=" << Parameters
                                          << "\n\n[TPolyline]\nNumPoints=2\n     0.000      0.000      0.000\n"
                                             "     1.000      0.000      0.000\nName=P\n\n$SARNOVAVERSION 8.0.3.120\n";
        }
        std::string Saved[2];
        for (int Round = 0; Round < 2; ++Round) {
            TGeometryInterface File;
            File.LoadFromFile(Dir / (Round == 0 ? "in.geo" : "out0.geo"));
            const auto Out = Dir / ("out" + std::to_string(Round) + ".geo");
            File.SaveToFile(Out);
            std::ifstream In(Out);
            Saved[Round].assign(std::istreambuf_iterator<char>(In), {});
        }
        EXPECT_EQ(Saved[1], Saved[0]) << Parameters;
        EXPECT_EQ(std::count(Saved[0].begin(), Saved[0].end(), '$'), 1) << Saved[0];
    }
    std::filesystem::remove_all(Dir);
}

TEST_F(GroupTest, BlocksReadBackAndOldOnesComeInAsTheNewKinds) {
    const std::string Text =
        "[TOpenGroup]\nName=Space\nNumParameters=1\nInitialWater=0.2\nNumObjects=2\nLater\nRail\n\n"
        "[TClosedGroup]\nName=Fittings\nNumParameters=0\n\n"
        "[TPolyline]\nNumPoints=2\n     0.000      0.000      0.000\n     1.000      0.000      0.000\nName=Rail\n\n"
        "[End Group]\n\n"
        "[TPolyline]\nNumPoints=2\n     0.000      0.000      0.000\n     0.000      2.000      0.000\nName=Later\n\n";
    ExpectLoadsAndSavesUnchanged(Text);
    TGeometryInterface Loaded;
    LoadDocumentText(Loaded, Text);
    // Members named before they are read resolve when used.
    auto* Space = dynamic_cast<TGeoOpenGroup*>(Loaded.FindByName("Space"));
    ASSERT_NE(Space, nullptr);
    EXPECT_EQ(Space->GetMember(0), Loaded.FindByName("Later"));
    EXPECT_EQ(Space->GetMember(1), nullptr) << "Rail lives inside the closed group";

    Console.clear();
    TGeometryInterface Old;
    LoadDocumentText(Old, "[TGroup]\nName=O\nOpen\n1\nKind=Tank\n1\nX\n\n"
                          "[TGroup]\nName=C\nClosed\n0\n[TPolyline]\nNumPoints=2\n 0 0 0\n 1 0 0\nName=P\n\n"
                          "[End Group]\n\n");
    EXPECT_EQ(SavedText(Old), "[TOpenGroup]\nName=O\nNumParameters=1\nKind=Tank\nNumObjects=1\nX\n\n"
                              "[TClosedGroup]\nName=C\nNumParameters=0\n\n[TPolyline]\nNumPoints=2\n"
                              "     0.000      0.000      0.000\n     1.000      0.000      0.000\nName=P\n\n"
                              "[End Group]\n\n");
    EXPECT_EQ(Console, (TNames{"Old Format Open Group Loaded", "Old Format Open Group Sucessfully imported",
                               "Old Format Closed Group Loaded", "Old Format Closed Group Sucessfully imported"}));

    // A loader freed before it could hand its group over says so rather than raising.
    Console.clear();
    {
        TGeoOldGroupLoader Loader;
        TTextReader In("Name=O\nOpen\n0\n0\n");
        Loader.LoadFromText(In);
    }
    EXPECT_EQ(Console.back(), "Old style OpenGroup not imported properly");
}

TEST_F(GroupTest, SelectionMenuOffersGroupingOnceOrTheSelectedClosedGroups) {
    TGeoPline* A = AddLine("A", 0);
    TGeoPline* B = AddLine("B", 1);
    A->SetSelected(true);
    TMenuItem One;
    TGeoGroup::AddSelectionMenuItems(One, Doc);
    EXPECT_EQ(One.Count(), 0);

    B->SetSelected(true);
    TMenuItem* Menu = Doc.SelectionPopupMenu();
    ASSERT_NE(Menu, nullptr);
    ASSERT_NE(Menu->Find("Create Open Group"), nullptr);
    Menu->Find("Create Open Group")->Click();
    auto* G = OnlyGroup<TGeoOpenGroup>();
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(MemberNames(*G), (TNames{"A", "B"}));

    RunMacroText(Doc, "CLOSEDGROUP Pumps\nA\nEND\nCLOSEDGROUP Valves\nB\nEND\n");
    Doc.SelectAll();
    TMenuItem Items;
    Items.Add("Copy");
    TGeoGroup::AddSelectionMenuItems(Items, Doc);
    TGeoGroup::AddSelectionMenuItems(Items, Doc);
    TNames Captions;
    for (int I = 0; I < Items.Count(); ++I) Captions.push_back(Items.Items(I).Caption);
    EXPECT_EQ(Captions, (TNames{"Copy", "-", "Explode Pumps", "Edit Pumps", "Explode Valves", "Edit Valves"}));
}

}  // namespace
}  // namespace sarnova::test
