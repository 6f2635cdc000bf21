// What the two modal windows that compute over the selected hull share: the document, the calculation
// sections made once on the first paint with a selected hull, the "Draughts:" edit and the least and
// greatest draught labels, the busy flag and the status text shown while they work.
#pragma once
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "foundation/GeomBox.h"
#include "naval/CalcSections.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace sarnova {

class TGeometry;
class TGeometryList;
class THullHydrostatics;
class TPolylineList;
class TVkStatusBar;

class THullCalculationForm : public QDialog {
    Q_OBJECT
public:
    explicit THullCalculationForm(QWidget* Parent = nullptr);
    ~THullCalculationForm() override;

    void SetDocument(TGeometryList* ADocument) { Document = ADocument; }
    TGeometryList* GetDocument() const { return Document; }
    TPolylineList* GetSections() const { return Sections.get(); }
    // The hull's hydrostatics, for a window that shows them; nullptr before Prepare.
    THullHydrostatics* GetHydrostatics() const { return Hydrostatics.get(); }
    const TMBox& GetExtents() const { return Extents; }

    // With a selected hull and not busy: the sections made afresh, the least and greatest z of
    // their extents shown, the edit set to their mean, then Calculate. The controls come back also
    // when it fails.
    void Prepare();
    // Recomputes what the window shows from the sections and the draughts of Edit1.
    virtual void Calculate() = 0;
    // The window's working controls, with the wait cursor while they are off.
    virtual void EnableControls(bool On);

    QLineEdit* Edit1;
    QPushButton* Button1;
    QLabel* Label4;
    QLabel* Label5;
    TVkStatusBar* StatusBar1;

protected:
    // The draughts typed in Edit1, read as ReadDraughtList says for the user's locale; a list whose
    // comma could have been meant as a decimal comma is read as written and the user is told how.
    std::vector<double> TypedDraughts();
    // Whether Prepare also makes the hull's hydrostatics (which refuse a hull they cannot trust).
    virtual bool UsesHydrostatics() const { return false; }
    // What status panel 0 shows while the window is not working.
    virtual std::string IdleStatusText() const { return ""; }
    // Status panel 0.
    void SetStatusText(const std::string& Text);
    void paintEvent(QPaintEvent* Event) override;

    // Throws EError naming the hull when an open end that no plane closes reaches below the level
    // waterplane z = Draught: the sections are not closed there.
    void RefuseOpenEnds(double Draught) const;

    TGeometryList* Document = nullptr;
    std::unique_ptr<TPolylineList> Sections;
    // The hull's name and its open ends that no plane closes, from Prepare.
    std::string HullName;
    std::vector<TOpenEnd> OpenEnds;
    std::unique_ptr<THullHydrostatics> Hydrostatics;
    TMBox Extents;
    bool Busy = false;

private:
    bool PrepareQueued = false;
    TGeometry* FailedHull = nullptr;
    // The last list the user was told about, so that a recalculation does not tell again.
    std::string ToldList;
};

// A draught list as the list reader takes it, typed where the locale's decimal sign is Decimal. With a
// decimal comma and a ";" in the list, ";" separates the draughts and "," is the decimal sign:
// "4,75; (5; 6; 0,5)" is read as "4.75, (5, 6, 0.5)"; a number there that also holds a point (a
// thousands separator, "1.234,5") raises EConvertError quoting it as typed. Otherwise the text is read as written, commas
// separating the draughts; where the locale writes a decimal comma and a comma stands between two
// digits, Notice says how the list was read and how to write a decimal comma.
struct TDraughtListReading {
    std::string Text;
    std::string Notice;
};
TDraughtListReading ReadDraughtList(const std::string& Typed, char Decimal);

// A number as the windows show it: fixed, 3 decimals.
std::string Fixed3(double Value);
// Runs the pending events of the window system, as a long calculation does between its steps.
void ProcessPendingMessages();

}  // namespace sarnova
