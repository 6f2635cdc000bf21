/*
 * Drives TGFExportDlg through its controls, with scripted message boxes standing in for the user.
 * Unit choices convert the model's length and beam for display, and a bad number shows an error
 * and leaves the dialog unaccepted. OK writes the chosen options back into the options object.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "exchange/ui/GFExportDlg.h"
#include "platform/ScriptedUserDialogs.h"

namespace sarnova {
namespace {

TEST(GFExportDlg, DimensionsFollowTheUnitsAndOkTakesTheControls) {
    TGFExportOptions Options;
    Options.Title = "ship.gf";
    Options.Reference = "Reference";
    Options.ModelLength = 12000;  // millimetres
    Options.ModelBeam = 3000;
    TScriptedUserDialogs Dialogs;
    TGFExportDlg Dlg(Options, Dialogs);
    EXPECT_EQ(Dlg.windowTitle(), "Geometry File (GF) Export Options");
    EXPECT_FALSE(Dlg.Edit3->isEnabled());
    Dlg.RadioButton2->click();  // source in millimetres, file in metres
    // 12000 millimetres is shown as 12.000 metres, with three decimals.
    EXPECT_EQ(Dlg.Edit3->text(), "12.000");
    EXPECT_EQ(Dlg.Edit4->text(), "3.000");
    Dlg.RadioButton5->click();  // file in feet
    // 12 metres in feet is 12 / 0.3048, shown as 39.370.
    EXPECT_EQ(Dlg.Edit3->text(), "39.370");

    Dlg.CheckBox1->setChecked(true);
    // Ticking CheckBox1 is what enables the length field.
    EXPECT_TRUE(Dlg.Edit3->isEnabled());
    Dlg.Edit3->setText("bad");
    Dlg.Button1->click();
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Text, "Unable to convert text to number");
    EXPECT_EQ(Dlg.result(), QDialog::Rejected);

    Dlg.Edit3->setText("40.5");
    Dlg.RadioButton7->setChecked(true);
    Dlg.Button1->click();
    EXPECT_EQ(Dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Options.SourceUnits, 1);
    EXPECT_EQ(Options.FileUnits, 1);
    EXPECT_FALSE(Options.SternToBowPositiveX);
    EXPECT_TRUE(Options.IncludeLength);
    EXPECT_FALSE(Options.IncludeBeam);
    EXPECT_EQ(Options.Length, 40.5);  // handed over in file units, as shown
    EXPECT_EQ(Options.Title, "ship.gf");
}

}  // namespace
}  // namespace sarnova
