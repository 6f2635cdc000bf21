// The property frame of the ship hull-lines entity: the parameter grid follows the hull type, an edit
// leaves the hull ungenerated or generates it at once, and the status follows the generation.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "hulls/GHalvorn.h"
#include "hulls/ui/HalvornFrame.h"

namespace sarnova {
namespace {

// Fixture for the ship-hull frame tests. Each test gets a fresh document holding one default hull
// entity, whose frame is created under Owner. TearDown frees the frame through H.
class HalvornFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        RegisterHalvornFrame();
        // The document takes ownership of the new entity. The static_cast is safe only because the
        // object added is known to be a TGeoHalvorn.
        H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
        // If the frame is not a THalvornFrame, the ASSERT stops the test here, before its body
        // runs.
        Frame = dynamic_cast<THalvornFrame*>(H->CreateFrameFor(&Owner));
        ASSERT_NE(Frame, nullptr);
    }
    // H can be reassigned by a test, as AnEditIsOneUndoStep does, so the frame freed is the one on
    // the entity H points to at the end.
    void TearDown() override { H->FreeFrame(); }
    QString Status() const { return Frame->Panel2->text(); }

    QWidget Owner;
    TGeometryInterface Doc;
    TGeoHalvorn* H = nullptr;
    THalvornFrame* Frame = nullptr;
};

TEST_F(HalvornFrameTest, EditsLeaveTheHullUngeneratedUnlessInteractive) {
    // The default grid has 24 parameter rows, and row 0 holds 100.000. A new hull starts
    // ungenerated.
    EXPECT_EQ(Frame->VkGrid1->rowCount(), 24);
    EXPECT_EQ(Frame->VkGrid1->item(0, 0)->text(), "100.000");
    EXPECT_EQ(Status(), QString::fromUtf8("\u00AB\u00AB Hull Ungenerated \u00BB\u00BB"));

    Frame->UpdateClick();
    EXPECT_TRUE(H->Generated());
    EXPECT_EQ(Status(), QString::fromUtf8("\u00AB\u00AB Hull Complete \u00BB\u00BB"));

    // The refused value leaves the old 15.000 in the cell and keeps the generated hull. The
    // accepted -100 then ungenerates the hull, because interactive update is still off.
    Frame->EditParameter(11, "-250");  // out of its domain: refused, the hull stays
    EXPECT_TRUE(H->Generated());
    EXPECT_EQ(Frame->VkGrid1->item(11, 0)->text(), "15.000");
    Frame->EditParameter(11, "-100");
    EXPECT_FALSE(H->Generated());
    EXPECT_EQ(Frame->VkGrid1->item(11, 0)->text(), "-100.000");
    EXPECT_TRUE(Frame->SpeedButton1->isEnabled());
    EXPECT_EQ(Status(), QString::fromUtf8("\u00AB\u00AB Hull Ungenerated \u00BB\u00BB"));

    Frame->CheckBox1->setChecked(true);  // ticking it on an ungenerated hull generates at once
    EXPECT_TRUE(H->Generated());
    EXPECT_FALSE(Frame->SpeedButton1->isEnabled());
    // A comma decimal is read as 21.5, and row 2 is the Beam. With interactive update on, the hull
    // regenerates straight away.
    Frame->EditParameter(2, "21,5");
    EXPECT_TRUE(H->Generated());
    EXPECT_DOUBLE_EQ(H->Generator().Parameters().Beam, 21.5);

    // Hull type 1 adds one row, BulbLength at row 23, for 25 rows in all. It also checks the
    // second radio button and keeps the hull generated.
    Frame->HullTypeClick(1);
    EXPECT_EQ(Frame->VkGrid1->rowCount(), 25);
    EXPECT_EQ(Frame->VkGrid1->verticalHeaderItem(23)->text(), "BulbLength");
    EXPECT_TRUE(Frame->RadioButton2->isChecked());
    EXPECT_TRUE(H->Generated());

    // Defaults brings back bow shape 0 and the 24-row grid. The hull is left ungenerated even
    // though the interactive box was ticked.
    Frame->DefaultsClick();
    EXPECT_FALSE(H->Generated());
    EXPECT_EQ(H->Generator().BowShape(), 0);
    EXPECT_EQ(Frame->VkGrid1->rowCount(), 24);
}

}  // namespace
}  // namespace sarnova

namespace sarnova {
namespace {

// The history is cleared first, so the single Undo can only reverse the Beam edit. The entity is
// fetched again from Items(0) after the edit and after the undo, instead of going through H. H is
// then pointed at it for TearDown.
TEST_F(HalvornFrameTest, AnEditIsOneUndoStep) {
    Doc.GetUndoManager().Clear();
    Frame->EditParameter(2, "24");
    auto* Edited = dynamic_cast<TGeoHalvorn*>(&Doc.Items(0));
    ASSERT_NE(Edited, nullptr);
    EXPECT_DOUBLE_EQ(Edited->Generator().Parameters().Beam, 24);
    Doc.Undo();
    auto* Back = dynamic_cast<TGeoHalvorn*>(&Doc.Items(0));
    ASSERT_NE(Back, nullptr);
    EXPECT_DOUBLE_EQ(Back->Generator().Parameters().Beam, 20);
    H = Back;
}

}  // namespace
}  // namespace sarnova
