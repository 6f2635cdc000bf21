// Selecting by name (the list's SelectByName and the macro's SELECT) on documents edited at random:
// names borne twice after renames, entities deleted, hidden, and brought back by undo and redo. The
// entity selected is compared with a plain walk over the list.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/document/DocumentFixture.h"

namespace sarnova::test {
namespace {

class SelectByNameTest : public TDocumentFixture {};

std::string Upper(std::string S) {
    for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return S;
}

// The first entity in list order whose name is Name, letter case ignored.
TGeometry* PlainFind(const TGeometryInterface& Doc, const std::string& Name) {
    for (int I = 0; I < Doc.Count(); ++I)
        if (Upper(Doc.Items(I).GetName()) == Upper(Name)) return &Doc.Items(I);
    return nullptr;
}

std::set<const TGeometry*> Selected(const TGeometryInterface& Doc) {
    std::set<const TGeometry*> Set;
    for (int I = 0; I < Doc.Count(); ++I)
        if (Doc.Items(I).GetSelected()) Set.insert(&Doc.Items(I));
    return Set;
}

TEST_F(SelectByNameTest, SelectsTheEntityAPlainWalkFinds) {
    const char* const Pool[] = {"Keel", "keel", "KEEL1", "Frame1", "frame2", "Frame10", "Deck", "Stem7", "a", "A1"};
    const int Rounds = std::getenv("SARNOVA_LONG") ? 40 : 4;
    for (int Round = 0; Round < Rounds; ++Round) {
        std::mt19937 Random(1000 + Round);
        const auto Below = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
        const auto PoolName = [&] { return std::string(Pool[Below(std::size(Pool))]); };
        TGeometryInterface Doc;
        for (int I = 0; I < 40; ++I) Doc.Add(std::make_unique<TTestPoint>(PoolName(), I));
        for (int Step = 0; Step < 150; ++Step) {
            const int Count = Doc.Count();
            switch (Below(8)) {
                case 0:  // added, made unique
                    Doc.Add(std::make_unique<TTestPoint>(PoolName(), Step));
                    break;
                case 1:  // renamed as an edit does, which may give a name borne already
                    if (Count > 0) {
                        Doc.BeginUpdate(0);
                        Doc.Items(Below(Count)).SetName(PoolName());
                        Doc.EndUpdate();
                    }
                    break;
                case 2:  // a few deleted
                    Doc.ClearSelection();
                    for (int K = 0; K < 3 && Count > 0; ++K) Doc.Items(Below(Count)).SetSelected(true);
                    Doc.DeleteSelected();
                    break;
                case 3:
                    if (Doc.CanUndo()) Doc.Undo();
                    break;
                case 4:
                    if (Doc.CanRedo()) Doc.Redo();
                    break;
                case 5:  // hidden
                    if (Count > 0) Doc.Items(Below(Count)).SetDisplayState(dsHidden);
                    break;
                default:  // a selection of some to start from
                    for (int K = 0; K < 4 && Count > 0; ++K) Doc.Items(Below(Count)).SetSelected(true);
                    break;
            }
            // Asked for by a name in another case, or by one nobody bears.
            std::string Name = Below(5) == 0 ? "Nobody" : PoolName();
            if (Below(2) == 0) Name = Upper(Name);
            if (Doc.Count() > 0 && Below(3) == 0) Name = Doc.Items(Below(Doc.Count())).GetName();
            TGeometry* Expected = PlainFind(Doc, Name);
            const bool WasHidden = Expected != nullptr && Expected->IsHidden();
            const auto Before = Selected(Doc);
            const bool ByMacro = Below(2) == 0;
            if (ByMacro)
                RunMacro(Doc, "SELECT " + Name);
            else
                Doc.SelectByName(Name);
            const auto After = Selected(Doc);
            const std::string Where = "round " + std::to_string(Round) + " step " + std::to_string(Step) + (ByMacro ? " SELECT " : " ") + Name;
            ASSERT_EQ(Doc.FindByName(Name), Expected) << Where;
            if (Expected != nullptr && ByMacro && WasHidden) {
                // SELECT does not show a hidden entity, and a hidden one cannot be selected.
                ASSERT_EQ(After, std::set<const TGeometry*>{}) << Where;
            } else if (Expected != nullptr) {
                // The list's call shows a hidden one and selects it.
                ASSERT_EQ(After, std::set<const TGeometry*>{Expected}) << Where;
                ASSERT_FALSE(Expected->IsHidden()) << Where;
                ASSERT_EQ(Doc.SingleSelection(), Expected) << Where;
            } else {
                // SELECT clears the selection first; the list's own call leaves it as it was.
                ASSERT_EQ(After, ByMacro ? std::set<const TGeometry*>{} : Before) << Where;
            }
            ASSERT_EQ(Doc.SelectedCount(), static_cast<int>(After.size())) << Where;
        }
    }
}

TEST_F(SelectByNameTest, UndoingAnEditOfAnEntityHiddenSinceLeavesItUnselected) {
    TGeometryInterface Doc;
    TGeometry* P = Doc.Add(std::make_unique<TTestPoint>("P", 0));
    Doc.Add(std::make_unique<TTestPoint>("Q", 1));
    P->SetSelected(true);
    Doc.BeginUpdate(0);
    P->SetName("Renamed");  // recorded while selected
    Doc.EndUpdate();
    P->SetDisplayState(dsHidden);
    Doc.Undo();
    EXPECT_EQ(P->GetName(), "P");
    EXPECT_FALSE(P->GetSelected());
    EXPECT_EQ(Doc.SelectedCount(), 0);
    // Nothing unseen goes with a deletion of the selection.
    Doc.DeleteSelected();
    EXPECT_EQ(Doc.Count(), 2);
}

TEST_F(SelectByNameTest, AChangeADragHeldBackIsAppliedByALaterBracket) {
    TGeometryInterface Doc;
    auto* P = static_cast<TTestPoint*>(Doc.Add(std::make_unique<TTestPoint>("P", 0)));
    Doc.Add(std::make_unique<TTestPoint>("Q", 1));
    P->SetState(gsDragging);
    P->MoveTo(2, 0, 0);
    Doc.SelectByName("Q");  // a bracket that finds the change held back
    ASSERT_TRUE(P->IsChangePending());
    P->SetState(0);
    Doc.SelectByName("P");  // a bracket that changes nothing but the selection
    EXPECT_FALSE(P->IsChangePending());
    EXPECT_DOUBLE_EQ(P->GetExtents().Max.X, 2.5);
}

}  // namespace
}  // namespace sarnova::test
