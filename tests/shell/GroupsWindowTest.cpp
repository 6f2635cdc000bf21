// The Groups tool window on a document with an open and a closed group.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "document/GeoFace.h"
#include "naval/Compartments.h"
#include "naval/GGroup.h"
#include "shell/DocumentWindowFixture.h"
#include "shell/GroupsFloat.h"
#include "shell/ToolWindow.h"

namespace sarnova::test {
namespace {

class GroupsWindow : public TDocumentWindowFixture {};

// Two groups are built: an open group named "Space" holding Hull and Tank, and a closed group made
// from the current selection. The tree should show both, each with its members beneath it.
TEST_F(GroupsWindow, ListsEveryGroupWithItsMembers) {
    TViewform* W = NewWindow();
    ASSERT_NE(W, nullptr);
    TGeometryInterface& Doc = W->GetDocument();
    TGeoPList *Hull, *Tank, *Sump;
    // The member captions checked below, "HULL" and "SUMP", come from the names AddTanks gives
    // Hull and Sump.
    AddTanks(Doc, Hull, Tank, Sump);
    auto Open = std::make_unique<TGeoOpenGroup>();
    Open->SetName("Space");
    Open->SetOwnerList(&Doc);
    Open->AddMember(Hull);
    Open->AddMember(Tank);
    Doc.Add(std::move(Open));
    Sump->SetSelected(true);
    // Only Sump is selected here, so the closed group holds just Sump. It takes the default name
    // "Group1".
    TGeoClosedGroup::CreateClosedGroup(Doc);
    Settle();

    TGroupsForm* Form = GetGroupsForm();
    // Rebuild refills the tree from the document, and the checks below read it straight after.
    Form->Rebuild();
    QTreeWidget& T = *Form->TreeView1;
    ASSERT_EQ(T.topLevelItemCount(), 2);
    EXPECT_EQ(T.topLevelItem(0)->text(0), "Space");
    EXPECT_EQ(NodeImage(T.topLevelItem(0)), 57);
    ASSERT_EQ(T.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(T.topLevelItem(0)->child(0)->text(0), "HULL");
    // A member node carries its entity as node data, so the second child is matched by pointer
    // rather than by caption.
    EXPECT_EQ(NodeData(T.topLevelItem(0)->child(1)), Tank);
    EXPECT_EQ(T.topLevelItem(1)->text(0), "Group1");
    EXPECT_EQ(NodeImage(T.topLevelItem(1)), 56);
    ASSERT_EQ(T.topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(T.topLevelItem(1)->child(0)->text(0), "SUMP");

    // Picking a group's node selects it in the document.
    T.topLevelItem(0)->setSelected(true);
    // No Settle comes before this check, so picking the node must mark the group selected in the
    // document at once.
    EXPECT_TRUE(Doc.FindByName("Space")->GetSelected());
}

}  // namespace
}  // namespace sarnova::test
