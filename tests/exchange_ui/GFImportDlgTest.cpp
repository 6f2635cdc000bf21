/*
 * Checks that TGFImportDlg starts with stern to bow in positive X, and that OK after choosing
 * negative X clears SternToBowPositiveX.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>

#include "exchange/ui/GFImportDlg.h"

namespace sarnova {
namespace {

TEST(GFImportDlg, OffersTheExportsOrientationAndOkTakesIt) {
    TGFImportOptions Options;
    TGFImportDlg Dlg(Options);
    EXPECT_EQ(Dlg.windowTitle(), "Geometry File (GF) Import Options");
    EXPECT_EQ(Dlg.PositiveX->text(), "Stern to Bow in positive X direction");
    EXPECT_EQ(Dlg.NegativeX->text(), "Stern to Bow in negative X direction");
    EXPECT_TRUE(Dlg.PositiveX->isChecked());
    Dlg.NegativeX->setChecked(true);
    // OK is reached through the dialog's button box.
    Dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(Dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(Options.SternToBowPositiveX);
}

}  // namespace
}  // namespace sarnova
