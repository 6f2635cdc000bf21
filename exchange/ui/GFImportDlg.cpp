/*
 * Asks which way stern to bow runs along x for a GF import. The radio pair starts from the
 * options; OK writes the choice back and accepts, while Cancel closes and leaves the options as
 * they were. ShowGFImportDlg runs the dialog modally over the active window and returns whether it
 * was accepted.
 */
#include "exchange/ui/GFImportDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sarnova {

TGFImportDlg::TGFImportDlg(TGFImportOptions& Options, QWidget* Parent) : QDialog(Parent), FOptions(Options) {
    setWindowTitle("Geometry File (GF) Import Options");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* Layout = new QVBoxLayout(this);
    auto* Box = new QGroupBox(" Model Orientation ", this);
    auto* BoxLayout = new QVBoxLayout(Box);
    PositiveX = new QRadioButton("Stern to Bow in positive X direction", Box);
    NegativeX = new QRadioButton("Stern to Bow in negative X direction", Box);
    BoxLayout->addWidget(PositiveX);
    BoxLayout->addWidget(NegativeX);
    (Options.SternToBowPositiveX ? PositiveX : NegativeX)->setChecked(true);
    Layout->addWidget(Box);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TGFImportDlg::Ok);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TGFImportDlg::Ok() {
    FOptions.SternToBowPositiveX = PositiveX->isChecked();
    accept();
}

bool ShowGFImportDlg(TGFImportOptions& Options) {
    TGFImportDlg Dialog(Options, QApplication::activeWindow());
    return Dialog.exec() == QDialog::Accepted;
}

// Installs ShowGFImportDlg as the GF import's options hook.
void RegisterGFImportDlg() { GFImportDialog() = ShowGFImportDlg; }

}  // namespace sarnova
