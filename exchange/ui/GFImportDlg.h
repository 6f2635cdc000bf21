// The window "Geometry File (GF) Import Options": which way the model's x runs, as the export asks.
#pragma once
#include <QDialog>

#include "exchange/IoGF.h"

class QRadioButton;

namespace sarnova {

class TGFImportDlg : public QDialog {
    Q_OBJECT
public:
    TGFImportDlg(TGFImportOptions& Options, QWidget* Parent = nullptr);

    QRadioButton* PositiveX;  // "Stern to Bow in positive X direction"
    QRadioButton* NegativeX;  // "Stern to Bow in negative X direction"

    // The orientation from the buttons; closes with OK.
    void Ok();

private:
    TGFImportOptions& FOptions;
};

bool ShowGFImportDlg(TGFImportOptions& Options);
// Sets the GF import's options window; the GUI calls it at start-up.
void RegisterGFImportDlg();

}  // namespace sarnova
