// The property frame of the Tarvo curve: greyed rows of driven points, the constraint buttons and
// list, and the plane and offset settings, each edit one undo step.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "hulls/GTarvoCurve.h"
#include "hulls/ui/TarvoCurveFrame.h"
#include "controls/VkGroupBox.h"
#include "controls/VkSpin.h"

namespace sarnova {
namespace {

// Fixture with two five-point curves, R at X=0 and C at X=2, where C zigzags in Z. The frame edits
// C. The undo history is cleared after both adds, so every undo step in a test comes from the
// frame.
class TarvoCurveFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        RegisterTarvoCurveFrame();
        R = Add({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}}, "R");
        C = Add({{2, 0, 0}, {2, 1, 1}, {2, 2, 0}, {2, 3, 1}, {2, 4, 0}}, "C");
        Doc.GetUndoManager().Clear();
        Frame = dynamic_cast<TTarvoCurveFrame*>(C->CreateFrameFor(&Owner));
        ASSERT_NE(Frame, nullptr);
    }
    void TearDown() override { C->FreeFrame(); }

    // Builds a curve point by point, names it, and hands it to the document. It returns the
    // document's pointer to the curve.
    TGeoTarvoCurve* Add(std::initializer_list<TMVector> Points, const std::string& Name) {
        auto T = std::make_unique<TGeoTarvoCurve>();
        for (const TMVector& P : Points) T->Curve().AddPointVector(P);
        T->SetName(Name);
        return static_cast<TGeoTarvoCurve*>(Doc.Add(std::move(T)));
    }
    // A row counts as editable when its column-0 cell carries the Qt::ItemIsEditable flag.
    bool Editable(int Row) const { return (Frame->VkGrid1->item(Row, 0)->flags() & Qt::ItemIsEditable) != 0; }

    QWidget Owner;
    TGeometryInterface Doc;
    TGeoTarvoCurve* R = nullptr;
    TGeoTarvoCurve* C = nullptr;
    TTarvoCurveFrame* Frame = nullptr;
};

TEST_F(TarvoCurveFrameTest, DrivenRowsAreGreyAndReadOnly) {
    EXPECT_EQ(Frame->EntityClass->text(), "TarvoCurve");
    ASSERT_EQ(Frame->VkGrid1->rowCount(), 5);
    EXPECT_TRUE(Frame->PlaneButton->isEnabled());
    EXPECT_FALSE(Frame->StraightButton->isEnabled());  // nothing marked
    // The marks are set straight on the points, so UpdateConstraintButtons is called to make the
    // frame re-read them before Straight is used.
    Doc.SetEditedGeometry(C);
    for (int I : {1, 2, 3}) C->Curve().Point(I)->Marked = true;
    Frame->UpdateConstraintButtons();
    ASSERT_TRUE(Frame->StraightButton->isEnabled());
    Frame->StraightButton->click();
    ASSERT_EQ(Frame->ListBox1->count(), 1);
    // Over points 1 to 3, the end row 1 stays editable and the inner row 2 is greyed and
    // read-only, drawn in a different foreground colour.
    EXPECT_EQ(Frame->ListBox1->item(0)->text(), "Straight : Points[1 -> 3]");
    EXPECT_TRUE(Editable(1));
    EXPECT_FALSE(Editable(2));
    EXPECT_NE(Frame->VkGrid1->item(2, 0)->foreground().color(), Frame->VkGrid1->item(1, 0)->foreground().color());
    // The straight line put point 2 on the chord.
    EXPECT_EQ(Frame->VkGrid1->item(2, 2)->text(), "1.000");
    // A single undo removes the whole Straight constraint.
    Doc.Undo();
    EXPECT_EQ(C->Curve().Constraints().Count(), 0);
}

// Adding an offset alone does not show its settings. The offset group appears only once the
// constraint's list row is selected.
TEST_F(TarvoCurveFrameTest, PlaneAndOffsetSettingsShowWithTheirConstraint) {
    Frame->OffsetButton->click();
    EXPECT_FALSE(Frame->OffsetGroup->isVisibleTo(Frame));
    Frame->ListBox1->setCurrentRow(0);
    EXPECT_TRUE(Frame->OffsetGroup->isVisibleTo(Frame));
    EXPECT_FALSE(Frame->PlaneGroup->isVisibleTo(Frame));
    // The curve itself is no candidate.
    ASSERT_EQ(Frame->OffsetCurvesList->count(), 1);
    // Choosing entry 0, the only candidate R, and then axis X names the constraint. It greys the Y
    // axis button and sets point 1's Z from 1 to R's 0.
    emit Frame->OffsetCurvesList->activated(0);
    Frame->AxisButtons[0]->click();
    EXPECT_EQ(Frame->ListBox1->item(0)->text(), "Offset <- R in X");
    EXPECT_FALSE(Frame->AxisButtons[1]->isEnabled());
    EXPECT_EQ(C->Curve().Point(1)->Z, 0);  // z copied from R

    // A plane may join while the offset is alone; with X offsets only X, pitch and yaw planes.
    Frame->PlaneButton->click();
    // Row 1 is the plane just added. With an X offset, only plane buttons 0 and 5 of those checked
    // are allowed.
    Frame->ListBox1->setCurrentRow(1);
    EXPECT_TRUE(Frame->PlaneGroup->isVisibleTo(Frame));
    EXPECT_TRUE(Frame->PlaneButtons[0]->isEnabled());
    EXPECT_FALSE(Frame->PlaneButtons[1]->isEnabled());
    EXPECT_TRUE(Frame->PlaneButtons[5]->isEnabled());
    Frame->PlaneButtons[0]->click();
    EXPECT_EQ(Frame->Label4->text(), "X =");
    // The X plane takes the spin value, so every point of C moves to X=3. One undo brings point 0
    // back to 2.
    Frame->VkSpinEdit1->SetValue(3);
    for (int I = 0; I < C->Curve().Count(); ++I) EXPECT_EQ(C->Curve().Point(I)->X, 3);
    Doc.Undo();
    EXPECT_EQ(C->Curve().Point(0)->X, 2);
}

}  // namespace
}  // namespace sarnova
