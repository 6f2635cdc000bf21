/*
 * Shows every entity's extents box in a grid, with two exclusive toggle buttons choosing the
 * column order. Fill remembers the document it is given and rebuilds the grid from EntityExtents.
 * Each button click runs Fill again on the remembered document, so the buttons do nothing until
 * Fill has run once.
 */
#include "naval/ui/ExtentsUnit.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

#include "naval/VolumesUnit.h"
#include "platform/qt/QtMenus.h"
#include "controls/VkGrid.h"

namespace sarnova {

TExtentsForm* ExtentsForm = nullptr;

TExtentsForm::TExtentsForm(QWidget* Parent) : TReportForm(Parent, "ExtentsForm", "Entity Extents", 7, "Entity Extents") {
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    auto* Group = new QButtonGroup(this);
    Group->setExclusive(true);
    // Numbers the object names so that they match the two member fields, SpeedButton3 and
    // SpeedButton4.
    int Index = 3;
    for (QToolButton** Button : {&SpeedButton3, &SpeedButton4}) {
        *Button = new QToolButton(Panel1);
        (*Button)->setObjectName(QString("SpeedButton%1").arg(Index++));
        (*Button)->setCheckable(true);
        (*Button)->setAutoRaise(true);
        Group->addButton(*Button);
        static_cast<QHBoxLayout*>(Panel1->layout())->addWidget(*Button);
    }
    SpeedButton3->setText("Min / Max");
    SpeedButton3->setToolTip("Minima, then Maxima");
    SpeedButton4->setText("By Axis");
    SpeedButton4->setToolTip("Minimum and Maximum of each Axis");
    // The first fill uses the minima-then-maxima order.
    SpeedButton3->setChecked(true);
    static_cast<QHBoxLayout*>(Panel1->layout())->addStretch(1);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { RunMenuCommand([this] { SpeedButton3Click(); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { RunMenuCommand([this] { SpeedButton4Click(); }); });
}

void TExtentsForm::Fill(TGeometryList& ADocument) {
    Document = &ADocument;
    // The group is exclusive, so button 4's state alone decides the order.
    const bool ByAxis = SpeedButton4->isChecked();
    const std::vector<TExtentsRow> Rows = EntityExtents(ADocument, ByAxis);
    VkGrid1->BeginUpdate();
    // The guard runs EndUpdate on every way out of Fill, including a throwing SetValue, so the
    // grid is never left in an update.
    struct TEnd {
        TVkGrid* Grid;
        ~TEnd() { Grid->EndUpdate(); }
    } End{VkGrid1};
    // Seven columns hold the name and the six values. Row 0 is the header, so three entities need
    // four rows.
    VkGrid1->SetSize(7, static_cast<int>(Rows.size()) + 1);
    VkGrid1->Cell(0, 0).SetValue(std::string("Name"));
    const auto Header = ExtentsHeader(ByAxis);
    for (int C = 0; C < 6; ++C) VkGrid1->Cell(C + 1, 0).SetValue(std::string(Header[static_cast<std::size_t>(C)]));
    LayOutColumns();
    for (std::size_t I = 0; I < Rows.size(); ++I) {
        const TExtentsRow& R = Rows[I];
        const int Row = static_cast<int>(I) + 1;
        VkGrid1->Cell(0, Row).SetValue(R.Name);
        for (int C = 0; C < 6; ++C) {
            TVkCell& Cell = VkGrid1->Cell(C + 1, Row);
            if (R.HasArea) {
                Cell.SetValue(R.Values[static_cast<std::size_t>(C)]);
                Cell.SetAlignment(laDefault);
            } else {
                Cell.SetValue(std::string("-"));
                Cell.SetAlignment(laCentre);
            }
        }
        // Data rows 2, 4 and so on are shaded, alternating with the unshaded odd rows.
        if (Row % 2 == 0) ShadeRow(Row);
    }
    FitColumns();
    SetPrintHeading(ADocument, std::string("every extent in ") + DesignLengthUnit());
}

// The exclusive group has already moved the check when the click arrives, so refilling picks up
// the new order.
void TExtentsForm::SpeedButton3Click() {
    if (Document != nullptr) Fill(*Document);
}

void TExtentsForm::SpeedButton4Click() {
    if (Document != nullptr) Fill(*Document);
}

void ShowEntityExtents(TGeometryList* Document) { ShowReport(Document, ExtentsForm); }

}  // namespace sarnova
