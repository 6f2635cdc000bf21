// The slice and vertex dialogs: their control rules, the answers they give, and the polyline's
// vertex item running the real dialog.
#include "document/ui/PolylineDialogsUi.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "document/GPline.h"
#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "document/ui/PlineFrame.h"
#include "entities/GPlane.h"
#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "platform/Menu.h"
#include "controls/ControlsTestSupport.h"

namespace sarnova {
namespace {

// Registers only the geometry classes. The curve UI is registered in the one test whose popup menu
// needs it.
class PolylineDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGeometryClasses(); }
    TGeometryInterface Doc;
};

TEST_F(PolylineDialogsTest, TheSliceFormOffersNamedPlanesAndClosingOnlyWhereAllowed) {
    Doc.Add(std::make_unique<TGeoPlane>());  // unnamed: never listed
    {
        TSliceForm Form;
        // The false argument forbids closing. With no named plane in the document, both the plane
        // choice and its list are disabled.
        Form.Setup("Polygon List", Doc, false);
        EXPECT_EQ(Form.windowTitle(), "Slice Polygon List");
        EXPECT_FALSE(Form.PlaneButton->isEnabled());
        EXPECT_FALSE(Form.PlaneList->isEnabled());
        // A facet list never closes, whatever plane is chosen.
        for (QRadioButton* Axis : {Form.Axes[1], Form.Axes[0]}) {
            Axis->setChecked(true);
            EXPECT_FALSE(Form.CloseBox->isEnabled());
            EXPECT_TRUE(Form.Position->isEnabled());
        }
    }

    // A named plane with mode pmX and offset 4. It becomes the only entry in the list.
    auto Named = std::make_unique<TGeoPlane>();
    Named->SetName("Cut");
    Named->SetPlaneMode(pmX);
    Named->SetOffset(4);
    Doc.Add(std::move(Named));
    TSliceForm Form;
    // With closing allowed and an axis chosen, the close box starts out enabled.
    Form.Setup("Polyline", Doc, true);
    EXPECT_TRUE(Form.CloseBox->isEnabled());
    ASSERT_EQ(Form.PlaneList->count(), 1);
    EXPECT_EQ(Form.PlaneList->currentText(), "Cut");
    // Choosing the plane disables the position edit, its label and the close box. Choosing an axis
    // again enables the close box.
    Form.PlaneButton->setChecked(true);
    EXPECT_FALSE(Form.CloseBox->isEnabled());
    EXPECT_FALSE(Form.Position->isEnabled());
    EXPECT_FALSE(Form.PositionLabel->isEnabled());
    Form.Axes[2]->setChecked(true);
    EXPECT_EQ(Form.PositionLabel->text(), "Y =");
    EXPECT_TRUE(Form.CloseBox->isEnabled());
}

TEST_F(PolylineDialogsTest, TheSliceFormAnswersTheChosenPlane) {
    auto Named = std::make_unique<TGeoPlane>();
    Named->SetName("Cut");
    Named->SetPlaneMode(pmX);
    Named->SetOffset(4);
    TGeoPlane* Plane = static_cast<TGeoPlane*>(Doc.Add(std::move(Named)));

    TSliceForm Axis;
    Axis.Setup("Polyline", Doc, true);
    Axis.Axes[1]->setChecked(true);
    EXPECT_EQ(Axis.PositionLabel->text(), "X =");
    Axis.Position->setText("2.5");
    Axis.CloseBox->setChecked(true);
    // Axes[1] is the X axis, so the answer has normal (1, 0, 0) and the typed 2.5 as its distance.
    Axis.OkButton->click();
    ASSERT_EQ(Axis.result(), QDialog::Accepted);
    EXPECT_EQ(Axis.Plane().Normal, (TMVector{1, 0, 0}));
    EXPECT_EQ(Axis.Plane().Distance, 2.5);
    // Close() returns the close box that was checked before OK.
    EXPECT_TRUE(Axis.Close());

    TSliceForm Entity;
    Entity.Setup("Polyline", Doc, true);
    Entity.PlaneButton->setChecked(true);
    // The plane lost its name while the dialog was up: the dialog stays open.
    Plane->SetName("Renamed");
    Entity.OkButton->click();
    EXPECT_NE(Entity.result(), QDialog::Accepted);
    Plane->SetName("Cut");
    Entity.OkButton->click();
    ASSERT_EQ(Entity.result(), QDialog::Accepted);
    // The answer is the plane's own offset of 4, with the normal that pmX gives.
    EXPECT_EQ(Entity.Plane().Normal, (TMVector{1, 0, 0}));
    EXPECT_EQ(Entity.Plane().Distance, 4);
}

TEST_F(PolylineDialogsTest, TheVertexFormRules) {
    // Two polylines of 3 and 7 points. The count edit starts at 7, the larger of the two.
    TPolylineList List;
    for (int N : {3, 7}) {
        auto P = std::make_unique<TPolyline>();
        for (int I = 0; I < N; ++I) P->AddPoint(I, 0, 0);
        List.Add(std::move(P));
    }
    TVertexForm Form;
    Form.SetupForList(List);
    EXPECT_EQ(Form.windowTitle(), "Modify Polyline List Vertices");
    EXPECT_EQ(Form.CountEdit->text(), "7");
    EXPECT_FALSE(Form.SpacingEdit->isEnabled());
    EXPECT_FALSE(Form.AngleEdit->isEnabled());
    EXPECT_FALSE(Form.DraughtEdit->isEnabled());
    EXPECT_TRUE(Form.Enable->isEnabled());

    // The waterplane distribution sets its own count and decides on the collinear points.
    Form.Enable->setChecked(true);
    // Enabling the distribution replaces the count with 30, and it checks and locks the collinear
    // box.
    EXPECT_EQ(Form.CountEdit->text(), "30");
    EXPECT_TRUE(Form.RemoveColinear->isChecked());
    EXPECT_FALSE(Form.RemoveColinear->isEnabled());
    EXPECT_TRUE(Form.DraughtEdit->isEnabled());
    EXPECT_TRUE(Form.MaintainCount->isEnabled());
    // Maintaining the count unchecks the collinear removal again.
    Form.MaintainCount->setChecked(true);
    EXPECT_FALSE(Form.RemoveColinear->isChecked());

    // A spacing has no waterplane distribution.
    Form.BySpacing->setChecked(true);
    // Choosing a spacing also unchecks and disables the distribution, and it frees the collinear
    // box.
    EXPECT_FALSE(Form.Enable->isChecked());
    EXPECT_FALSE(Form.Enable->isEnabled());
    EXPECT_FALSE(Form.DraughtEdit->isEnabled());
    EXPECT_TRUE(Form.SpacingEdit->isEnabled());
    EXPECT_FALSE(Form.CountEdit->isEnabled());
    EXPECT_TRUE(Form.RemoveColinear->isEnabled());

    // Keeping the shape allows only a count.
    Form.Detect->setChecked(true);
    EXPECT_TRUE(Form.AngleEdit->isEnabled());
    Form.RemoveColinear->setChecked(true);
    // Maintaining the shape switches back to a count. It clears and locks the collinear and
    // knuckle options and disables both groups.
    Form.MaintainShape->setChecked(true);
    EXPECT_TRUE(Form.ByCount->isChecked());
    EXPECT_FALSE(Form.BySpacing->isEnabled());
    EXPECT_FALSE(Form.SpacingEdit->isEnabled());
    EXPECT_FALSE(Form.RemoveColinear->isChecked());
    EXPECT_FALSE(Form.RemoveColinear->isEnabled());
    EXPECT_FALSE(Form.Detect->isChecked());
    EXPECT_FALSE(Form.KnuckleGroup->isEnabled());
    EXPECT_FALSE(Form.WaterGroup->isEnabled());
    EXPECT_FALSE(Form.Enable->isEnabled());
    // Unchecking re-enables the controls but leaves Detect cleared, so the angle edit stays
    // disabled.
    Form.MaintainShape->setChecked(false);
    for (QWidget* W : {static_cast<QWidget*>(Form.BySpacing), static_cast<QWidget*>(Form.RemoveColinear),
                       static_cast<QWidget*>(Form.KnuckleGroup), static_cast<QWidget*>(Form.Enable)})
        EXPECT_TRUE(W->isEnabled());
    EXPECT_FALSE(Form.AngleEdit->isEnabled());
}

TEST_F(PolylineDialogsTest, TheVertexFormAnswersOrRefusesBadNumbers) {
    TPolyline Polyline;
    for (int I = 0; I < 4; ++I) Polyline.AddPoint(I, 0, 0);
    TVertexForm Form;
    Form.SetupForPolyline(Polyline);
    EXPECT_EQ(Form.windowTitle(), "Modify Polyline Vertices");
    EXPECT_EQ(Form.CountEdit->text(), "4");
    // A single polyline has no waterplane group, so it is hidden.
    EXPECT_TRUE(Form.WaterGroup->isHidden());
    Form.BySpacing->setChecked(true);
    Form.SpacingEdit->setText("0.25");
    Form.Detect->setChecked(true);
    Form.AngleEdit->setText("40");
    Form.OkButton->click();
    ASSERT_EQ(Form.result(), QDialog::Accepted);
    const TVertexOptions O = Form.Options();
    // Spacing is mode 2. The count keeps the polyline's 4 points, and the draught of 100 and the
    // 10 points below the waterplane are untouched defaults.
    EXPECT_EQ(O.Mode, 2);
    EXPECT_EQ(O.PointCount, 4);
    EXPECT_EQ(O.PointSpacing, 0.25);
    EXPECT_EQ(O.KnuckleAngle, 40);
    EXPECT_TRUE(O.DetectKnuckles);
    EXPECT_EQ(O.Draught, 100);
    EXPECT_EQ(O.PointsBelowWaterplane, 10);

    TVertexForm Bad;
    Bad.SetupForPolyline(Polyline);
    Bad.SpacingEdit->setText("wide");
    // The handler closes the error message that the bad spacing brings up.
    test::WhenModal([](QWidget* Message) { Message->close(); });
    Bad.OkButton->click();
    EXPECT_NE(Bad.result(), QDialog::Accepted);
    // After the refusal, Options reports mode 0.
    EXPECT_EQ(Bad.Options().Mode, 0);
}

TEST_F(PolylineDialogsTest, ThePolylineItemRunsTheVertexDialog) {
    // Registering the curve UI gives the entity its popup menu.
    RegisterCurveUi();
    auto Entity = std::make_unique<TGeoPline>();
    // Five points along a zigzag: (0,0), (1,1), (2,0), (3,1), (4,0).
    for (int I = 0; I < 5; ++I) Entity->Polyline().AddPoint(I, I % 2, 0);
    TGeoPline* P = static_cast<TGeoPline*>(Doc.Add(std::move(Entity)));
    Doc.GetUndoManager().Clear();
    // Keeping the shape with more points than there are changes nothing.
    test::WhenModal([](QWidget* Dialog) {
        auto* Form = static_cast<TVertexForm*>(Dialog);
        Form->MaintainShape->setChecked(true);
        Form->CountEdit->setText("20");
        Form->OkButton->click();
    });
    P->PopupMenu()->Find("Change Vertex Spacing...")->Click();
    // Asking for 20 points while the shape is kept leaves the 5 points as they were.
    EXPECT_EQ(P->Polyline().Count(), 5);

    test::WhenModal([](QWidget* Dialog) {
        auto* Form = static_cast<TVertexForm*>(Dialog);
        Form->CountEdit->setText("3");
        Form->OkButton->click();
    });
    P->PopupMenu()->Find("Change Vertex Spacing...")->Click();
    // Without the shape kept, a count of 3 is applied and leaves a step to undo.
    EXPECT_EQ(P->Polyline().Count(), 3);
    EXPECT_TRUE(Doc.CanUndo());
}

}  // namespace
}  // namespace sarnova
