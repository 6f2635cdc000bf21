// The ship frame's status follows the hull through Undo and Redo in a document window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include "document/GeoFace.h"
#include "hulls/GHalvorn.h"
#include "hulls/ui/HalvornFrame.h"
#include "shell/EntityFloat.h"
#include "shell/ShellTestSupport.h"
#include "tests/shell/DocumentWindowFixture.h"

namespace sarnova {
namespace {

class HalvornUndoStatus : public test::TDocumentWindowFixture {};

// The hull is generated, then a parameter is typed, which leaves the hull ungenerated. Undo and
// Redo must then move both the status label and the grid row between the two states.
TEST_F(HalvornUndoStatus, StatusFollowsTheHullThroughUndoAndRedo) {
    // The frame is registered before any window exists, so the entity form can show a
    // THalvornFrame for the new hull.
    RegisterHalvornFrame();
    TViewform* W = NewWindow();
    ASSERT_NE(W, nullptr);
    QMenu* Create = OpenMenu(*Form, W->Create1);
    ASSERT_TRUE(ClickMenuItem(Create, "Halvorn Hull"));
    TGeometryInterface& Doc = W->GetDocument();
    Doc.SelectOnly(&Doc.Items(0));
    Settle();
    // Shown looks the frame up afresh on every call instead of keeping a pointer. Status returns a
    // marker string when no frame is shown, so a missing frame fails the comparison instead of
    // reading through null.
    auto Shown = [&] { return dynamic_cast<THalvornFrame*>(GetEntityForm()->ShownFrame()); };
    auto Status = [&] { return Shown() ? Shown()->Panel2->text().toStdString() : std::string("(no frame)"); };
    const std::string Complete = "\u00AB\u00AB Hull Complete \u00BB\u00BB";
    const std::string Ungenerated = "\u00AB\u00AB Hull Ungenerated \u00BB\u00BB";
    ASSERT_NE(Shown(), nullptr);
    // Clicking SpeedButton1 is what brings the status to Complete, as the next assertion requires.
    Shown()->SpeedButton1->click();
    Settle();
    ASSERT_EQ(Status(), Complete);
    // Row 2 goes from 20 to 21, as the grid checks after Undo and Redo confirm.
    Shown()->EditParameter(2, "21");  // Interactive off: waits for Update
    Settle();
    EXPECT_EQ(Status(), Ungenerated);
    // Undo must restore both the generated hull and the old value of 20.
    Doc.Undo();
    Settle();
    auto* Hull = dynamic_cast<TGeoHalvorn*>(&Doc.Items(0));
    ASSERT_NE(Hull, nullptr);
    EXPECT_TRUE(Hull->Generated());
    EXPECT_EQ(Status(), Complete) << "after Undo of the typed row";
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->VkGrid1->item(2, 0)->text().toStdString(), "20.000");
    Doc.Redo();
    Settle();
    EXPECT_EQ(Status(), Ungenerated) << "after Redo of the typed row";
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->VkGrid1->item(2, 0)->text().toStdString(), "21.000");
}

}  // namespace
}  // namespace sarnova
