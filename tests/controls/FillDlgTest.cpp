/*
 * Tests the fill-value dialog that ExecuteFillDialog shows, FillPolylineCoordinate, which uses
 * that dialog to set one coordinate of every point of a TPolyline, and TDoubleDlg, which asks for
 * one number. Each test arms test::WhenModal before the call that shows the modal dialog. The
 * action then finds the dialog's children by object name (Edit1 for the value, RGroupItemN for the
 * axes, Button1 for Ok, Button2 for Cancel) and types and clicks as a user would. TDialogsScope
 * collects the messages the code shows, so a test can read their text.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ControlsTestSupport.h"
#include "DialogsScope.h"
#include "foundation/Polyline.h"
#include "controls/FillDlg.h"
#include "controls/SimpleForm.h"

namespace sarnova {
namespace {

using test::WhenModal;

template <class T>
T* Find(QWidget* Dialog, const char* Name) {
    // A missing child is reported as a non-fatal failure naming it, and the null pointer goes back
    // to the caller.
    T* Widget = Dialog->findChild<T*>(Name);
    EXPECT_NE(Widget, nullptr) << Name;
    return Widget;
}

// Types Text into the value box, picks coordinate Axis (unless -1) and presses Ok.
void FillAndOk(QWidget* Dialog, const char* Text, int Axis) {
    Find<QLineEdit>(Dialog, "Edit1")->setText(Text);
    // The radio button's name is RGroupItem followed by the axis index, so Axis 1 gives
    // RGroupItem1, labelled Fill to Y Coordinate.
    if (Axis >= 0) Find<QRadioButton>(Dialog, QString("RGroupItem%1").arg(Axis).toUtf8().constData())->setChecked(true);
    Find<QPushButton>(Dialog, "Button1")->click();
}

void Cancel(QWidget* Dialog) { Find<QPushButton>(Dialog, "Button2")->click(); }

TEST(FillDialog, ShowsItsCaptionsAndTheOfferedAxis) {
    WhenModal([](QWidget* Dialog) {
        EXPECT_EQ(Dialog->windowTitle(), "Fill Values to Polyline");
        EXPECT_EQ(Find<QGroupBox>(Dialog, "RGroupBox1")->title(), " Point component to fill to ");
        EXPECT_EQ(Find<QGroupBox>(Dialog, "GroupBox2")->title(), " Value to Fill ");
        // The value box starts at zero, written with three decimals.
        EXPECT_EQ(Find<QLineEdit>(Dialog, "Edit1")->text(), "0.000");
        // The second argument of ExecuteFillDialog, here 2, chooses which axis button starts
        // checked.
        EXPECT_TRUE(Find<QRadioButton>(Dialog, "RGroupItem2")->isChecked());
        EXPECT_EQ(Find<QRadioButton>(Dialog, "RGroupItem1")->text(), "Fill to Y Coordinate");
        EXPECT_EQ(Find<QPushButton>(Dialog, "Button1")->text(), "Ok");
        Cancel(Dialog);
    });
    // Cancel returns a result whose Ok is false.
    const TFillDlgResult Result = ExecuteFillDialog("Polyline", 2);
    EXPECT_FALSE(Result.Ok);
}

TEST(FillDialog, OkReturnsTheChosenAxisAndValue) {
    WhenModal([](QWidget* Dialog) { FillAndOk(Dialog, "1.5", 1); });
    // Axis 0 is offered but the user picks 1, and the result carries the picked axis.
    const TFillDlgResult Result = ExecuteFillDialog("Polyline", 0);
    EXPECT_TRUE(Result.Ok);
    EXPECT_EQ(Result.Axis, 1);
    EXPECT_DOUBLE_EQ(Result.Value, 1.5);
}

TEST(FillDialog, TextThatIsNoNumberIsReportedAndTheDialogStays) {
    test::TDialogsScope Scope;
    WhenModal([](QWidget* Dialog) {
        // Non-numeric text with Ok shows one message and leaves the dialog open. The second
        // attempt closes it, and because -1 leaves the radio buttons alone, the offered axis 0 is
        // returned.
        FillAndOk(Dialog, "abc", -1);
        EXPECT_TRUE(Dialog->isVisible());
        FillAndOk(Dialog, "-2.25", -1);
    });
    const TFillDlgResult Result = ExecuteFillDialog("Polyline", 0);
    ASSERT_EQ(Scope.Dialogs.Shown.size(), 1u);
    EXPECT_NE(Scope.Dialogs.Shown[0].Text.find("Unable to convert text to number"), std::string::npos);
    EXPECT_TRUE(Result.Ok);
    EXPECT_EQ(Result.Axis, 0);
    EXPECT_DOUBLE_EQ(Result.Value, -2.25);
}

TEST(FillPolylineCoordinate, SetsTheChosenCoordinateOfEveryPoint) {
    TPolyline Line;
    // Points start at X = I, Y = 10 + I, Z = 20 + I. Filling with the offered axis 2 sets only Z,
    // to 7.5 for each point.
    for (int I = 0; I < 3; ++I) Line.AddPoint(I, 10 + I, 20 + I);
    WhenModal([](QWidget* Dialog) {
        EXPECT_EQ(Dialog->windowTitle(), "Fill Values to Polyline");
        FillAndOk(Dialog, "7.5", -1);
    });
    FillPolylineCoordinate(Line, 2);
    for (int I = 0; I < 3; ++I) {
        EXPECT_DOUBLE_EQ(Line.Point(I)->X, I);
        EXPECT_DOUBLE_EQ(Line.Point(I)->Y, 10 + I);
        EXPECT_DOUBLE_EQ(Line.Point(I)->Z, 7.5);
    }
}

TEST(FillPolylineCoordinate, CancelChangesNothing) {
    TPolyline Line;
    for (int I = 0; I < 3; ++I) Line.AddPoint(I, 10 + I, 20 + I);
    WhenModal([](QWidget* Dialog) {
        Find<QLineEdit>(Dialog, "Edit1")->setText("99");
        Cancel(Dialog);
    });
    // Cancel leaves every point as it was, even with 99 typed into the box.
    FillPolylineCoordinate(Line, 0);
    for (int I = 0; I < 3; ++I) {
        EXPECT_DOUBLE_EQ(Line.Point(I)->X, I);
        EXPECT_DOUBLE_EQ(Line.Point(I)->Z, 20 + I);
    }
}

TEST(DoubleDialog, AsksForOneNumber) {
    TDoubleDlg Dialog("Add Shell Thickness", "Shell Thickness:", "Shell Thickness");
    EXPECT_EQ(Dialog.GetForm().windowTitle(), "Add Shell Thickness");
    // The group box title is the third constructor argument padded with one space on each side.
    EXPECT_EQ(Dialog.GroupBox1->title(), " Shell Thickness ");
    EXPECT_EQ(Dialog.Label1->text(), "Shell Thickness:");
    EXPECT_EQ(Dialog.Edit1->text(), "0.000");
    WhenModal([](QWidget* Form) {
        // Spaces around the number are accepted, and the value is 0.25.
        Find<QLineEdit>(Form, "Edit1")->setText(" 0.25 ");
        Find<QPushButton>(Form, "Button1")->click();
    });
    // The same dialog object can be shown again and again; each ShowModal returns its own result.
    EXPECT_EQ(Dialog.ShowModal(), TModalResult::mrOk);
    EXPECT_DOUBLE_EQ(Dialog.Value, 0.25);

    WhenModal([](QWidget* Form) { Find<QPushButton>(Form, "Button2")->click(); });
    EXPECT_EQ(Dialog.ShowModal(), TModalResult::mrCancel);
    // Rejecting the dialog, as closing it does, gives mrCancel just like Button2.
    WhenModal([](QWidget* Form) { static_cast<QDialog*>(Form)->reject(); });
    EXPECT_EQ(Dialog.ShowModal(), TModalResult::mrCancel);
}

}  // namespace
}  // namespace sarnova
