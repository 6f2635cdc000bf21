/*
 * Tests a geometry list's case-blind naming, its nested update brackets and the messages they
 * send, selection and editing, deletion, validation, transfer between lists and the clipboard, and
 * macro number parsing. The tests use TRecordingList, whose Messages and RemovedNames the
 * assertions read, filled with test points and plain entities. Changes made inside a
 * BeginUpdate/EndUpdate bracket wait until the outermost EndUpdate. Every EndUpdate must match an
 * earlier BeginUpdate, and an unmatched one throws.
 */
#include "document/GeometryList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "TestPoint.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/MacroFile.h"
#include "platform/Screen.h"

namespace sarnova::test {
namespace {

// SetUp runs RegisterTestClasses before each test, and each test gets its own empty List.
class GeometryListTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
    TRecordingList List;
};

TEST_F(GeometryListTest, AddingMakesNamesUniqueIgnoringCaseAndKeepsTheAddedCase) {
    struct TCase {
        std::vector<std::string> Held;
        std::string Added;
        std::string Expected;
    };
    // Each case reads held names, added name, resulting name. Adding Box1 to {box1} matches
    // regardless of case, counts the number on to 2 and keeps the added spelling "Box". Adding
    // Curve1 to {Curve1, Curve2, Curve3, Curve5} gives Curve4, the first free number counting up.
    // Adding Curve7 to {Curve7} gives Curve8, not Curve1. A name without digits, such as CURVE,
    // gets a 1 appended.
    const TCase Cases[] = {
        {{"box1"}, "Box1", "Box2"},
        {{"box1", "Box2"}, "BOX1", "BOX3"},
        {{"Curve7"}, "Curve7", "Curve8"},
        {{"Frame09"}, "frame09", "frame10"},
        {{"Curve"}, "CURVE", "CURVE1"},
        {{"Curve1", "Curve2", "Curve3", "Curve5"}, "Curve1", "Curve4"},
        {{"A"}, "B", "B"},
        {{"", ""}, "", ""},
    };
    for (const auto& Case : Cases) {
        // A fresh list per case keeps one case's held names from clashing with the next.
        TRecordingList L;
        for (const auto& Name : Case.Held) L.AddPoint(Name);
        EXPECT_EQ(L.AddPoint(Case.Added)->GetName(), Case.Expected) << Case.Added;
    }
}

TEST_F(GeometryListTest, NamesAreFoundIgnoringCaseFirstInListOrder) {
    auto* A = List.AddPoint("Hull");
    auto* B = List.AddPoint("Deck");
    B->SetName("HULL");  // a name typed for an entity of a list is made unique there
    EXPECT_EQ(B->GetName(), "HULL1");
    EXPECT_EQ(List.FindByName("hull"), A);
    EXPECT_EQ(List.FindByName("hull1"), B);
    // -1 because Deck was renamed to HULL1, so no entity bears Deck any longer.
    EXPECT_EQ(List.IndexOfName("DECK"), -1);
    A->SetName("Keel");
    // After A becomes Keel, B still bears HULL1, so the lookup must follow the rename and find
    // nothing.
    EXPECT_EQ(List.FindByName("hull"), nullptr);
    // hull is now free, so B takes it without a number being added.
    B->SetName("hull");
    EXPECT_EQ(List.FindByName("HULL"), B);
    EXPECT_EQ(List.IndexOfName("keel"), 0);
    // Moving B to the front shifts A to index 1, and name lookups keep working on the new order.
    List.MoveTo(0, B);
    EXPECT_EQ(List.IndexOf(A), 1);
    // UniqueName only proposes a name; keel collides with A's Keel regardless of case.
    EXPECT_EQ(List.UniqueName("keel"), "keel1");
    EXPECT_FALSE(List.ContainsName("Deck"));
}

// Many entities bearing a few names, renamed and deleted at random: every name still finds the
// first entity that bears it, as a walk through the list does.
TEST_F(GeometryListTest, NamesAreFoundAfterManyRenamesAndDeletions) {
    // The fixed seed makes the random sequence, and so any failure, repeatable.
    std::mt19937 Random(5);
    // Adding twice as likely as renaming or deleting: the list grows to about a thousand.
    std::uniform_int_distribution<int> Pool(0, 29), Action(0, 3);
    // Odd K gives lower case and even K upper case, so K=2 and K=3 give PART1 and part1, which
    // differ only in case and collide. Each collision forces a numbered name.
    auto NameOf = [](int K) { return (K % 2 ? "part" : "PART") + std::to_string(K / 2); };
    // The whole run stays inside one bracket, so lookups are answered while changes wait.
    List.BeginUpdate(0);
    for (int Step = 0; Step < 4000; ++Step) {
        const int Count = List.Count();
        // Below 50 entities the list always adds, so Count is never zero where it is used as a
        // modulus.
        const int A = Count < 50 ? 0 : Action(Random);
        if (A <= 1)
            List.AddPoint(NameOf(Pool(Random)));
        else if (A == 2)
            List.Items(static_cast<int>(Random() % static_cast<unsigned>(Count))).SetName(NameOf(Pool(Random)));
        else
            List.Delete(static_cast<int>(Random() % static_cast<unsigned>(Count)));
    }
    List.EndUpdate();
    ASSERT_GT(List.Count(), 500);
    // The checked names are every held name plus every pool name. Pool names that nobody holds any
    // longer must give nullptr.
    std::set<std::string> Names;
    for (int I = 0; I < List.Count(); ++I) Names.insert(List.Items(I).GetName());
    for (int K = 0; K < 30; ++K) Names.insert(NameOf(K));
    for (const std::string& Name : Names) {
        TGeometry* First = nullptr;
        // A plain walk from the front is the reference answer for FindByName.
        for (int I = 0; I < List.Count() && !First; ++I)
            if (UpperCase(List.Items(I).GetName()) == UpperCase(Name)) First = &List.Items(I);
        ASSERT_EQ(List.FindByName(Name), First) << Name;
    }
}

TEST_F(GeometryListTest, NestedBracketsSendOneMessageAtTheOutermostEnd) {
    List.BeginUpdate(0);
    List.BeginUpdate(0);
    List.AddPoint("P", 1);
    List.AddPoint("Q", 2);
    List.EndUpdate();
    // The inner EndUpdate closes only its own level and sends nothing.
    EXPECT_TRUE(List.Messages.empty());
    List.EndUpdate();
    // Both additions are announced together by the single list change at the outermost end.
    EXPECT_EQ(List.Messages, std::vector<std::string>{"TGeoListChange"});
    EXPECT_THROW(
        {
            try {
                // The bracket is already closed, so this EndUpdate is unmatched.
                List.EndUpdate();
            } catch (const EError& E) {
                EXPECT_STREQ(E.what(), "TGeometryList.EndUpdate - TGeometryList is not Updating");
                // The rethrow lets EXPECT_THROW see the EError after its text has been checked.
                throw;
            }
        },
        EError);
}

TEST_F(GeometryListTest, ASelectionOnlyBracketEndsWithASelectionChange) {
    List.AddPoint("P", 1);
    List.AddPoint("Q", 2);
    List.Messages.clear();
    // Outside any bracket, selecting sends exactly one selection change and no list change.
    List.SelectAll();
    EXPECT_EQ(List.Messages, std::vector<std::string>{"TGeoSelectionChange"});
    EXPECT_EQ(List.SelectedCount(), 2);
    // With two entities selected there is no single selection.
    EXPECT_EQ(List.SingleSelection(), nullptr);
    List.Messages.clear();
    // Inverting a selection of all of them leaves none selected.
    List.InvertSelection();
    EXPECT_EQ(List.Messages, std::vector<std::string>{"TGeoSelectionChange"});
    EXPECT_EQ(List.SelectedCount(), 0);
}

TEST_F(GeometryListTest, PendingChangesAreAppliedAtTheOutermostEndWithoutGeometryMessages) {
    auto* P = List.AddPoint("P", 1);
    // ApplyChanges settles the change left waiting by AddPoint, so only the move below is pending.
    List.ApplyChanges();
    List.Messages.clear();
    List.BeginUpdate(0);
    // Inside the bracket the move only marks P as pending; the work is done at EndUpdate.
    P->MoveTo(5, 0, 0);
    EXPECT_TRUE(P->IsChangePending());
    List.EndUpdate();
    EXPECT_FALSE(P->IsChangePending());
    EXPECT_EQ(List.Messages, std::vector<std::string>{"TGeoListChange"});
    // The extents show that the move was applied by the outermost EndUpdate.
    EXPECT_DOUBLE_EQ(P->GetExtents().Max.X, 5.5);
}

// Entities brought up to date change others the walk has passed: a chain written backwards is followed
// to its end in one bracket; entities that change one another in a ring (or one that fails and stays
// waiting) end the bracket after a round that leaves nothing new waiting, each failure said once, and
// not after a round per entity of the list.
TEST_F(GeometryListTest, ChangesThatChangeOthersEndInFewRounds) {
    struct TCase {
        const char* Name;
        std::vector<int> Leads;  // the index of the point each of the first ones leads to, -1 for none
        int Failing;             // the index of the one that fails, -1 for none
        int MostRecalculations;  // of any one of them
    } Cases[] = {
        {"a chain written backwards", {-1, 0, 1, 2}, -1, 1},
        {"two that change each other", {1, 0}, -1, 2},
        {"a ring of four", {1, 2, 3, 0}, -1, 2},
        {"a ring of three, written backwards", {2, 0, 1}, -1, 2},
        {"one that fails in a ring", {1, 0}, 1, 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRecordingList Big;
        std::vector<TTestPoint*> Points;
        // 1000 points make a round per entity, which the test rules out, far larger than the few
        // rounds expected.
        for (int I = 0; I < 1000; ++I) Points.push_back(Big.AddPoint("P" + std::to_string(I), I));
        Big.ApplyChanges();
        for (std::size_t I = 0; I < C.Leads.size(); ++I) {
            if (C.Leads[I] >= 0) Points[I]->Leads = Points[static_cast<std::size_t>(C.Leads[I])];
            Points[I]->FailRecalculate = static_cast<int>(I) == C.Failing;
        }
        // Counts are reset after the ApplyChanges above, so only this test's work is counted.
        for (TTestPoint* P : Points) P->Recalculations = 0;
        // For {-1, 0, 1, 2} this marks point 3, whose update marks 2, then 1, then 0. Each is
        // expected to be recalculated exactly once.
        Points[C.Leads.size() - 1]->MarkChanged();
        // Marking the list's last point checks that an entity outside the links is updated once
        // while its untouched neighbour, checked below, is not updated at all.
        Points.back()->MarkChanged();
        int Said = 0;
        // The handler counts each failure reported. The failing point stays waiting but must be
        // reported only once.
        Big.ApplyChanges([&](TGeometry&, const std::exception&) { ++Said; });
        EXPECT_EQ(Said, C.Failing >= 0 ? 1 : 0);
        int Most = 0;
        for (std::size_t I = 0; I < C.Leads.size(); ++I) Most = std::max(Most, Points[I]->Recalculations);
        EXPECT_EQ(Most, C.MostRecalculations);
        // The rest of the list is brought up to date once.
        EXPECT_EQ(Points.back()->Recalculations, 1);
        EXPECT_EQ(Points[Points.size() - 2]->Recalculations, 0);
        // A chain ends up to date.
        if (C.Leads.front() < 0)
            for (std::size_t I = 0; I < C.Leads.size(); ++I) EXPECT_FALSE(Points[I]->IsChangePending()) << I;
    }
}

TEST_F(GeometryListTest, ABracketWhoseChangesFailStillCloses) {
    auto* P = List.AddPoint("P", 1);
    auto* Q = List.AddPoint("Q", 2);
    List.ApplyChanges();
    // ufHourGlass is asked for, so the test can check below that the cursor is put back after the
    // failure.
    List.BeginUpdate(ufHourGlass);
    P->FailRecalculate = true;
    P->MoveTo(3, 0, 0);
    Q->MoveTo(4, 0, 0);
    // P's failure surfaces from EndUpdate as an EError.
    EXPECT_THROW(List.EndUpdate(), EError);
    // The bracket is closed and the cursor restored even though EndUpdate threw.
    EXPECT_FALSE(List.Updating());
    EXPECT_EQ(GetScreenCursor(), crDefault);
    // The failure does not leave the entities after it stale.
    EXPECT_FALSE(Q->IsChangePending());
    EXPECT_DOUBLE_EQ(Q->GetExtents().Max.X, 4.5);
    P->FailRecalculate = false;
    // With the failure switched off, a further empty bracket ends normally with a list change.
    List.BeginUpdate(0);
    List.EndUpdate();
    EXPECT_EQ(List.Messages.back(), "TGeoListChange");
}

TEST_F(GeometryListTest, ADyingListCallsNobodyBack) {
    int Heard = 0;
    {
        TGeometryList Dying;
        Dying.Add(std::make_unique<TTestPoint>("P", 1))->SetSelected(true);
        // The handler is set after the add, so only messages sent while Dying is destroyed, such
        // as those about its selected entity, could reach it.
        Dying.OnMessage = [&](TGeoMessage&) { ++Heard; };
    }
    EXPECT_EQ(Heard, 0);
}

TEST_F(GeometryListTest, TheHourglassShowsWhileAnOutermostBracketAsksForIt) {
    List.BeginUpdate(ufHourGlass);
    EXPECT_EQ(GetScreenCursor(), crHourGlass);
    List.BeginUpdate(0);
    List.EndUpdate();
    // The inner bracket without ufHourGlass must not restore the cursor while the outer one still
    // asks for it.
    EXPECT_EQ(GetScreenCursor(), crHourGlass);
    List.EndUpdate();
    EXPECT_EQ(GetScreenCursor(), crDefault);
}

TEST_F(GeometryListTest, BroadcastsReachEntitiesLastFirstThenTheHandler) {
    auto* A = List.AddPoint("A", 1);
    auto* B = List.AddPoint("B", 2);
    std::vector<std::string> Order;
    // Adding sends messages the points hear, so their records are cleared first.
    A->Heard.clear();
    B->Heard.clear();
    List.OnMessage = [&](TGeoMessage& M) {
        // "handler" is recorded only if both entities had heard the broadcast before the handler
        // ran.
        Order.push_back(A->Heard.empty() || B->Heard.empty() ? "early" : "handler");
        EXPECT_EQ(M.SenderList, &List);
        EXPECT_EQ(M.List, &List);
    };
    List.SendMessage(std::make_unique<TGeoSelectPrimitives>());
    EXPECT_EQ(Order, std::vector<std::string>{"handler"});
    EXPECT_EQ(A->Heard, std::vector<std::string>{"TGeoSelectPrimitives"});
}

TEST_F(GeometryListTest, DeletingClearsTheEditedAndHighlightedReferences) {
    auto* A = List.AddPoint("A", 1);
    auto* B = List.AddPoint("B", 2);
    List.SetEditedGeometry(A);
    // Making A the edited geometry also selects it.
    EXPECT_TRUE(A->Editing());
    EXPECT_TRUE(A->GetSelected());
    List.SetHighlightedGeometry(B);
    List.DeleteGeometry(A);
    EXPECT_EQ(List.GetEditedGeometry(), nullptr);
    // After A is gone, index 0 is B, the highlighted entity.
    List.Delete(0);
    EXPECT_EQ(List.GetHighlightedGeometry(), nullptr);
    // RemovedNames lists the deleted names in the order they were deleted.
    EXPECT_EQ(List.RemovedNames, (std::vector<std::string>{"A", "B"}));
    // Deleting from an empty list throws EError.
    EXPECT_THROW(List.Delete(0), EError);
}

TEST_F(GeometryListTest, ClearingFreesEverythingWithoutRemovedNotifications) {
    auto* A = List.AddPoint("A", 1);
    List.AddPoint("B", 2);
    List.SetEditedGeometry(A);
    A->SetDisplayState(dsHidden);  // hidden while edited: no longer selected, still edited
    List.BeginUpdate(0);
    List.SetHighlightedGeometry(&List.Items(1));
    // Clearing inside a bracket drops the edited and highlighted references at once, before
    // EndUpdate.
    List.Clear();
    EXPECT_EQ(List.GetEditedGeometry(), nullptr);
    EXPECT_EQ(List.GetHighlightedGeometry(), nullptr);
    List.EndUpdate();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(List.RemovedNames.empty());
    EXPECT_FALSE(List.ContainsName("A"));
    // Clear also empties the name lookup, so A is taken again without a number.
    EXPECT_EQ(List.AddPoint("A")->GetName(), "A");
}

TEST_F(GeometryListTest, EditingOneEntityDeselectsAMultipleSelection) {
    auto* A = List.AddPoint("A", 1);
    auto* B = List.AddPoint("B", 2);
    auto* Plain = static_cast<TPlainEntity*>(List.Add(std::make_unique<TPlainEntity>()));
    List.SelectAll();
    // A plain entity cannot be edited, so the edited geometry stays null.
    List.SetEditedGeometry(Plain);  // cannot be point-edited
    EXPECT_EQ(List.GetEditedGeometry(), nullptr);
    // Editing B deselects the rest of the multiple selection, leaving B as the single selection.
    List.SetEditedGeometry(B);
    EXPECT_FALSE(A->GetSelected());
    EXPECT_FALSE(Plain->GetSelected());
    EXPECT_EQ(List.SingleSelection(), B);
    B->SetSelected(false);  // deselecting ends editing
    EXPECT_FALSE(B->Editing());
    EXPECT_EQ(List.GetEditedGeometry(), nullptr);
}

TEST_F(GeometryListTest, SelectOnlyShowsAHiddenEntity) {
    auto* A = List.AddPoint("A", 1);
    auto* B = List.AddPoint("B", 2);
    A->SetSelected(true);
    B->SetDisplayState(dsHidden);
    // Selection by name ignores case, drops A from the selection and shows the hidden B.
    List.SelectByName("b");
    EXPECT_FALSE(A->GetSelected());
    EXPECT_TRUE(B->GetSelected());
    EXPECT_EQ(B->GetDisplayState(), dsNormal);
    // SelectOnly(nullptr) leaves nothing selected.
    List.SelectOnly(nullptr);
    EXPECT_EQ(List.SelectedCount(), 0);
}

TEST_F(GeometryListTest, DeleteSelectedWarnsFirstAndRemovesFromTheLastToTheFirst) {
    for (const char* Name : {"A", "B", "C", "D"}) List.AddPoint(Name, 1);
    List.Items(0).SetSelected(true);
    List.Items(2).SetSelected(true);
    List.Messages.clear();
    List.DeleteSelected();
    // C is removed before A: deletion runs from the last selected entity to the first.
    EXPECT_EQ(List.RemovedNames, (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(List.Names(), (std::vector<std::string>{"B", "D"}));
    // The clearing-selection warning comes before the single list change.
    EXPECT_EQ(List.Messages, (std::vector<std::string>{"TGeoClearingSelection", "TGeoListChange"}));
    // After the deletions, the index of each remaining entity is updated.
    EXPECT_EQ(List.IndexOf(&List.Items(1)), 1);
    List.Messages.clear();
    List.DeleteSelected();  // nothing selected: nothing happens
    EXPECT_TRUE(List.Messages.empty());
}

TEST_F(GeometryListTest, ValidationDeletesEntitiesWithoutExtents) {
    auto* A = List.AddPoint("A", 1);
    auto* Empty = List.AddPoint("Empty", 2);
    List.ApplyChanges();
    List.Messages.clear();
    List.BeginUpdate(0);
    // Size 0 leaves Empty without extents, so validation at the outermost end deletes it.
    Empty->SetSize(0);
    List.EndUpdate();
    // The deletion made by the validation is announced by one more list change.
    EXPECT_EQ(List.Names(), std::vector<std::string>{"A"});
    EXPECT_EQ(List.Messages, (std::vector<std::string>{"TGeoListChange", "TGeoListChange"}));
    EXPECT_EQ(List.FindByName("a"), A);
}

TEST_F(GeometryListTest, AnEmptyEntityWithAPendingChangeSurvivesValidation) {
    auto Fresh = std::make_unique<TTestPoint>("Fresh", 1);
    // Size 0 would make validation delete it, if its construction were not still pending.
    Fresh->Size = 0;
    List.Add(std::move(Fresh));  // outside a bracket: validated while its construction is pending
    EXPECT_EQ(List.Count(), 1);
    // Marking the list changed makes the following NotifyChange apply the pending construction and
    // validate again.
    List.SetChanged();
    List.NotifyChange();  // now applied, and the next list change removes it
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(GeometryListTest, CopyAndPasteThroughTheClipboardReverseTheOrder) {
    TRecordingList Clipboard;
    // The clipboard is a local list here. GClipboard is reset to nullptr at the end so it does not
    // point at the destroyed list.
    GClipboard = &Clipboard;
    for (const char* Name : {"A", "B", "C"}) List.AddPoint(Name, 1)->SetSelected(true);
    List.AddPoint("Unselected", 1);
    Clipboard.TransferFrom(List, tmCopySelected, true);
    // Copying walks the selection from last to first, so the clipboard holds C, B, A.
    EXPECT_EQ(Clipboard.Names(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(Clipboard.SelectedCount(), 3);
    EXPECT_EQ(List.Count(), 4);
    EXPECT_EQ(Clipboard.Messages.front(), "TGeoPreCopyMessage");

    List.TransferFrom(Clipboard, tmMoveSelected, false);
    // Pasting reverses the order again, and the names collide with the originals, so they become
    // A1, B1, C1 after the existing entities.
    EXPECT_EQ(List.Names(), (std::vector<std::string>{"A", "B", "C", "Unselected", "A1", "B1", "C1"}));
    EXPECT_EQ(Clipboard.Count(), 0);
    EXPECT_EQ(Clipboard.Messages.back(), "TGeoListChange");  // the source announces that it lost them
    // Moved entities now belong to the target list.
    EXPECT_EQ(List.Items(4).GetOwnerList(), &List);
    // Moving out is not a deletion, so the clipboard records no removed names.
    EXPECT_TRUE(Clipboard.RemovedNames.empty());
    List.TransferFrom(Clipboard, tmMoveSelected, false);  // a second paste finds nothing
    EXPECT_EQ(List.Count(), 7);
    GClipboard = nullptr;
}

TEST_F(GeometryListTest, TheSettingsStartUpMakesTheClipboard) {
    // InitializeSettings creates GClipboard, and FinalizeSettings below sets it back to nullptr.
    InitializeSettings();
    ASSERT_NE(GClipboard, nullptr);
    List.AddPoint("A", 1)->SetSelected(true);
    GClipboard->TransferFrom(List, tmCopySelected, true);
    EXPECT_EQ(GClipboard->Count(), 1);
    FinalizeSettings();
    EXPECT_EQ(GClipboard, nullptr);
}

TEST_F(GeometryListTest, CopiesSkipEntitiesThatCannotBeCloned) {
    TRecordingList Target;
    List.AddPoint("A", 1);
    List.Add(std::make_unique<TPlainEntity>());
    // A copy leaves out the plain entity, which cannot be cloned, while a move takes it along.
    Target.TransferFrom(List, tmCopyAll, false);
    EXPECT_EQ(Target.Names(), std::vector<std::string>{"A"});
    Target.TransferFrom(List, tmMoveAll, true);
    EXPECT_EQ(Target.Count(), 2);
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(GeometryListTest, AMovedEntityTakesItsMessagesAlong) {
    TRecordingList Target;
    auto* A = List.AddPoint("A", 1);
    // B's message stays with B in the source list's tracker.
    List.AddPoint("B", 1)->AddInfoMessage({nullptr, "Stays", EmptyBox});
    A->AddInfoMessage({nullptr, "Patch cannot be built", EmptyBox});
    A->SetSelected(true);
    Target.TransferFrom(List, tmMoveSelected, false);
    ASSERT_NE(Target.GetTracker().FindInfo(A), nullptr);
    EXPECT_EQ(Target.GetTracker().FindInfo(A)->Items(0).Text(), "Patch cannot be built");
    // The source tracker keeps only B's entry.
    EXPECT_EQ(List.GetTracker().FindInfo(A), nullptr);
    EXPECT_EQ(List.GetTracker().Count(), 1);
    EXPECT_EQ(A->GetOwnerList(), &Target);
}

TEST_F(GeometryListTest, TransformingTheSelectionWithCopiesAddsTransformedClones) {
    for (const char* Name : {"A", "B", "C"}) List.AddPoint(Name, 1)->SetSelected(true);
    List.AddPoint("D", 7);
    List.Add(std::make_unique<TPlainEntity>())->SetSelected(true);  // cannot be cloned: no copy
    // The plain entity is selected but cannot be cloned, so only A, B and C get copies. The list
    // becomes A, B, C, D, plain entity, A1, B1, C1.
    List.TransformSelected(MatrixTranslation(10, 0, 0), true);
    // Removing the plain entity at index 4 puts the clones at indexes 4 to 6.
    List.Delete(4);
    ASSERT_EQ(List.Count(), 7);
    for (int I = 0; I < 3; ++I) {
        // The originals stay at X = 1 and stay selected; the clones are translated by 10.
        EXPECT_EQ(List.Point(I).Point.X, 1);
        EXPECT_TRUE(List.Point(I).GetSelected());
        EXPECT_EQ(List.Point(4 + I).Point.X, 11);
    }
    EXPECT_EQ(List.Names(), (std::vector<std::string>{"A", "B", "C", "D", "A1", "B1", "C1"}));
    List.ClearSelection();
    List.Items(3).SetSelected(true);
    // Without copies the selected D is moved in place and the count stays 7.
    List.TransformSelected(MatrixTranslation(0, 1, 0), false);
    EXPECT_EQ(List.Point(3).Point.Y, 1);
    EXPECT_EQ(List.Count(), 7);
}

TEST_F(GeometryListTest, VisibilityOperationsWorkOnTheirGroup) {
    auto* A = List.AddPoint("A", 1);
    auto* B = List.AddPoint("B", 1);
    A->SetSelected(true);
    // HideUnselected hides B and leaves the selected A shown.
    List.HideUnselected();
    EXPECT_TRUE(B->IsHidden());
    EXPECT_FALSE(A->IsHidden());
    List.HideSelected();
    EXPECT_TRUE(A->IsHidden());
    EXPECT_FALSE(A->GetSelected());  // hiding deselects
    List.ShowAll();
    EXPECT_FALSE(A->IsHidden() || B->IsHidden());
    // Selecting by class picks both test points; a class name that no entity has selects nothing.
    List.SelectClass(GeometryClassOf<TTestPoint>());
    EXPECT_EQ(List.SelectedCount(), 2);
    List.SelectClassName("TSomethingElse");
    EXPECT_EQ(List.SelectedCount(), 0);
}

TEST_F(GeometryListTest, MacroNumbersThatDoNotConvertRaiseAMacroError) {
    // A comma decimal separator and surrounding spaces are accepted.
    EXPECT_DOUBLE_EQ(List.EvaluateNumber(" 3,25 "), 3.25);
    TMacroFile Macro = MacroAt("numbers.cmd", "X = abc");
    EXPECT_DOUBLE_EQ(List.EvaluateMacroNumber("1e3", Macro), 1000);
    try {
        List.EvaluateMacroNumber("abc", Macro);
        FAIL() << "no error";
    } catch (const EError& E) {
        // The error text includes the macro position as well as the value that failed.
        EXPECT_NE(std::string(E.what()).find("(1): Unable to convert abc to number"), std::string::npos) << E.what();
    }
}

// Inside a bracket, deletions and moves to the end's places may wait and are made in one pass when the
// order is next asked for; whatever the mix, every answer is that of the plain list.
TEST_F(GeometryListTest, WaitingDeletionsAndMovesGiveThePlainListsAnswers) {
    std::mt19937 Random(7);
    for (int Round = 0; Round < 40; ++Round) {
        TRecordingList Doc;
        // Plain mirrors every operation on a vector of names and is the expected answer.
        std::vector<std::string> Plain;
        int Made = 0;
        auto Add = [&] {
            const std::string Name = "E" + std::to_string(Made++);
            Doc.AddPoint(Name);
            Plain.push_back(Name);
        };
        for (int I = 0; I < 20; ++I) Add();
        Doc.BeginUpdate(0);
        int LastTarget = -1;
        std::string LastMoved;
        for (int Step = 0; Step < 60; ++Step) {
            const int Kind = static_cast<int>(Random() % 10);
            const int Size = static_cast<int>(Plain.size());
            if (Kind < 4 && Size > 0) {
                // Mostly from the last to the first, as a redo deletes, sometimes anywhere.
                const int At = Kind == 0 ? static_cast<int>(Random() % Size) : std::max(0, Size - 1 - static_cast<int>(Random() % 3));
                Doc.DeleteGeometry(Doc.FindByName(Plain[static_cast<std::size_t>(At)]));
                Plain.erase(Plain.begin() + At);
            } else if (Kind < 8) {
                // Added and put back at a place behind the last one, as an undo restores.
                Add();
                // The target lies one to three places behind the previous target and is clamped to
                // the last index.
                const int Target = std::min(static_cast<int>(Plain.size()) - 1, LastTarget + 1 + static_cast<int>(Random() % 3));
                TGeometry* Last = Doc.FindByName(Plain.back());
                Doc.MoveTo(Target, Last);
                const std::string Moved = Plain.back();
                Plain.pop_back();
                Plain.insert(Plain.begin() + Target, Moved);
                LastMoved = Moved;
                // Kind 7 resets LastTarget, so the next move starts a new run of targets from the
                // front.
                LastTarget = Kind == 7 ? -1 : Target;
            } else if (Kind == 8) {
                Add();
            } else if (Kind == 9 && Step % 2 == 0 && !LastMoved.empty()) {
                // The entity moved last, moved again one place on.
                const auto Found = std::find(Plain.begin(), Plain.end(), LastMoved);
                const int From = static_cast<int>(Found - Plain.begin());
                // Skipped when the entity was deleted or already stands last.
                if (Found == Plain.end() || From + 1 >= Size) continue;
                Doc.MoveTo(From + 1, Doc.FindByName(LastMoved));
                Plain.erase(Found);
                Plain.insert(Plain.begin() + From + 1, LastMoved);
            } else if (Size > 0) {
                // Asking for a place settles what waits.
                const int At = static_cast<int>(Random() % Size);
                // Asking for an index must settle whatever waits and give the plain list's place.
                ASSERT_EQ(Doc.IndexOf(Doc.FindByName(Plain[static_cast<std::size_t>(At)])), At);
            }
            // The count must match at every step, even while deletions and moves still wait.
            ASSERT_EQ(Doc.Count(), static_cast<int>(Plain.size()));
        }
        EXPECT_EQ(Doc.Names(), Plain) << "round " << Round;
        Doc.EndUpdate();
        ASSERT_EQ(Doc.Names(), Plain) << "round " << Round;
        for (int I = 0; I < Doc.Count(); ++I) ASSERT_EQ(Doc.IndexOf(&Doc.Items(I)), I);
    }
}

TEST_F(GeometryListTest, LargeDocuments) {
    // Adding, naming and selecting 50,000 entities, most of them named like the previous one; how long
    // it takes is measured in benchmarks/DocumentBench.cpp.
    List.BeginUpdate(0);
    for (int I = 0; I < 50000; ++I) List.AddPoint("Curve1", I);
    List.EndUpdate();
    EXPECT_EQ(List.Items(49999).GetName(), "Curve50000");
    // Curve1 to Curve50000 are all taken, so the next free number is 50001.
    EXPECT_EQ(List.UniqueName("CURVE2"), "CURVE50001");
    List.BeginUpdate(0);
    // Renaming the even items frees Curve1, Curve3, Curve5 and so on.
    for (int I = 0; I < 50000; I += 2) List.Items(I).SetName("Renamed" + std::to_string(I));
    List.EndUpdate();
    // Curve3 is now free, the first number above 2.
    EXPECT_EQ(List.UniqueName("Curve2"), "Curve3");
    List.SelectAll();
    EXPECT_EQ(List.SelectedCount(), 50000);
    List.SelectByName("renamed25000");
    EXPECT_EQ(List.SingleSelection(), &List.Items(25000));
    EXPECT_EQ(List.IndexOfName("Curve40000"), 39999);
}

}  // namespace
}  // namespace sarnova::test
