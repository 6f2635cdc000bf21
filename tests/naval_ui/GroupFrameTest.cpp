// The group frame: the members and parameters it shows, and what its buttons and edits change.
#include "naval/ui/GroupFrame.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "DialogsScope.h"
#include "document/GPline.h"
#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "foundation/Polyline.h"
#include "naval/GGroup.h"

namespace sarnova {
namespace {

// Before each test, three two-point polylines named "A", "B" and "" go into the document and are
// kept in Lines; Open then makes a group of them and builds its frame.
class GroupFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        RegisterGroupUi();
        for (const char* Name : {"A", "B", ""}) {
            auto P = std::make_unique<TGeoPline>();
            P->Polyline().AddPoint(0, 0, 0);
            P->Polyline().AddPoint(1, 1, 0);
            P->SetName(Name);
            Lines.push_back(static_cast<TGeoPline*>(Doc.Add(std::move(P))));
        }
    }
    // The frame is freed only if Open made one and the group is still in the document.
    void TearDown() override {
        if (Frame != nullptr && Doc.Contains(Group)) Group->FreeFrame();
    }
    // The owner list is set before any member is added, and the group joins the document only
    // after it holds every line left in Lines.
    void Open(std::unique_ptr<TGeoGroup> G) {
        G->SetOwnerList(&Doc);
        for (TGeoPline* L : Lines) G->AddMember(L);
        Group = static_cast<TGeoGroup*>(Doc.Add(std::move(G)));
        // If CreateFrameFor gives no TGroupFrame, Frame stays null and TearDown does not free a
        // frame.
        Frame = dynamic_cast<TGroupFrame*>(Group->CreateFrameFor(&Owner));
        ASSERT_NE(Frame, nullptr);
    }
    // Column collects one column's text from every top-level item, in list order: column 0 holds
    // member names and column 1 their classes.
    std::vector<std::string> Column(int C) const {
        std::vector<std::string> Texts;
        for (int I = 0; I < Frame->GroupListView->topLevelItemCount(); ++I)
            Texts.push_back(Frame->GroupListView->topLevelItem(I)->text(C).toStdString());
        return Texts;
    }
    // Grid row 0 is the "Name" row, so parameter K (counting from 0) is in row K + 1, with its
    // name in column 0 and its value in column 1.
    std::string GridText(int Row, int C) const { return Frame->VkGrid1->item(Row, C)->text().toStdString(); }

    test::TDialogsScope Dialogs;
    QWidget Owner;
    TGeometryInterface Doc;
    std::vector<TGeoPline*> Lines;
    TGeoGroup* Group = nullptr;
    TGroupFrame* Frame = nullptr;
};

using TTexts = std::vector<std::string>;

TEST_F(GroupFrameTest, ClosedGroupListsItsCopiesAndRemovesThem) {
    Lines.pop_back();  // the unnamed line stays out of the closed group
    Open(std::make_unique<TGeoClosedGroup>());
    EXPECT_EQ(Frame->EntityClass->text(), "ClosedGroup");
    EXPECT_EQ(Column(0), (TTexts{"A", "B"}));
    EXPECT_EQ(Column(1), (TTexts{"TPolyline", "TPolyline"}));
    // With no parameters, the button that deletes one is disabled.
    EXPECT_FALSE(Frame->DelParamBut->isEnabled());

    Frame->GroupListView->topLevelItem(0)->setSelected(true);
    Frame->DeleteEntities->click();
    EXPECT_EQ(Column(0), (TTexts{"B"}));
    EXPECT_EQ(Group->GetMemberCount(), 1);
}

TEST_F(GroupFrameTest, OpenGroupMembersAndParameters) {
    Open(std::make_unique<TGeoOpenGroup>());
    EXPECT_EQ(Frame->EntityClass->text(), "OpenGroup");
    // The unnamed line was named when it joined.
    EXPECT_EQ(Column(0), (TTexts{"A", "B", "Polyline"}));

    // A caption edited in the list renames the member.
    Frame->GroupListView->topLevelItem(1)->setText(0, "Renamed");
    EXPECT_EQ(Lines[1]->GetName(), "Renamed");

    // Duplicate parameter names show the first one's value in both rows.
    Group->Parameters = {"Water=1", "water=2"};
    // Refresh is called because Parameters was assigned directly, and the grid shows the new list
    // only after it.
    Frame->Refresh();
    EXPECT_EQ(Frame->VkGrid1->rowCount(), 3);
    EXPECT_EQ(GridText(0, 0), "Name");
    EXPECT_EQ(GridText(2, 0), "water");
    EXPECT_EQ(GridText(2, 1), "1");
    EXPECT_TRUE(Frame->DelParamBut->isEnabled());

    // With two parameters already there, the added one is numbered 3 and has an empty value; the
    // edit in the next line fills it in place.
    Frame->AddParam->click();
    EXPECT_EQ(Group->Parameters.back(), "NewParameter3=");
    Frame->VkGrid1->item(3, 1)->setText("0.5");
    EXPECT_EQ(Group->Parameters.back(), "NewParameter3=0.5");
    // Row 1 is the first parameter, "Water=1", so only that one is deleted.
    Frame->VkGrid1->setCurrentCell(1, 0);
    Frame->DelParamBut->click();
    EXPECT_EQ(Group->Parameters, (TTexts{"water=2", "NewParameter3=0.5"}));

    // Removing open members leaves the entities in the document.
    Frame->GroupListView->topLevelItem(0)->setSelected(true);
    Frame->DeleteEntities->click();
    EXPECT_EQ(Column(0), (TTexts{"Renamed", "Polyline"}));
    // The removed member is still the same document entity, found by its name.
    EXPECT_EQ(Doc.FindByName("A"), Lines[0]);
}

}  // namespace
}  // namespace sarnova
