/*
 * Builds the compartment volumes report window on a base dialog that report windows share.
 * TReportForm lays a copy and print button row over a read-only grid and a one-panel status bar.
 * It also offers column layout, row shading, column fitting and print heading helpers for a
 * subclass's Fill to call in turn. TVolumesForm::Fill writes the rows CompartmentVolumes returns
 * under an eight-column header, then fits the columns and heads the print with the document's file
 * name and the design's length unit. ShowCompartmentVolumes runs the form modally through
 * ShowReport, which keeps VolumesForm set while the form is shown.
 */
#include "naval/ui/VolumesUnit.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "document/GeoFace.h"
#include "document/Settings.h"
#include "naval/VolumesUnit.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtMenus.h"
#include "controls/VkGrid.h"
#include "controls/VkStatusBar.h"

namespace sarnova {

namespace {

// Light grey, red = green = blue = 220.
constexpr TColor ShadedRowColor = 14474460;

// The button belongs to Parent through Qt's parent ownership, so it is deleted with the form.
QToolButton* NewSpeedButton(const char* Name, const char* Text, const char* Hint, QWidget* Parent) {
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(Name);
    Button->setText(Text);
    Button->setToolTip(Hint);
    return Button;
}

// Keeps a grid's update bracket closed on every way out.
struct TGridUpdate {
    // Fill opens it only after the rows are computed, so an exception from a cell write still ends
    // the update.
    explicit TGridUpdate(TVkGrid& AGrid) : Grid(AGrid) { Grid.BeginUpdate(); }
    ~TGridUpdate() { Grid.EndUpdate(); }
    TVkGrid& Grid;
};

}  // namespace

// ShowReport points it at the modal form for the length of exec and sets it back to nullptr
// afterwards.
TVolumesForm* VolumesForm = nullptr;

// GDesignUnits indexes the table: 3 gives "ft", and any value of 5 or more gives "m".
const char* DesignLengthUnit() {
    static const char* const Names[] = {"m", "cm", "mm", "ft", "in"};
    return GDesignUnits < 5 ? Names[GDesignUnits] : "m";
}

// An empty part drops its line rather than printing a bare label: Title "Compartment Volumes",
// Document "" and Units "m" give two lines, the title and "Units: m".
std::vector<std::string> ReportPrintHeading(const std::string& Title, const std::string& Document, const std::string& Units) {
    std::vector<std::string> Lines{Title};
    if (!Document.empty()) Lines.push_back("Document: " + Document);
    if (!Units.empty()) Lines.push_back("Units: " + Units);
    return Lines;
}

TReportForm::TReportForm(QWidget* Parent, const char* Name, const char* Caption, int Columns, std::string Title)
    : QDialog(Parent), PrintTitle(std::move(Title)) {
    setObjectName(Name);
    setWindowTitle(Caption);
    resize(720, 400);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* Buttons = new QHBoxLayout(Panel1);
    Buttons->setContentsMargins(2, 2, 2, 2);
    SpeedButton1 = NewSpeedButton("SpeedButton1", "Copy", "Copy to Clipboard", Panel1);
    SpeedButton2 = NewSpeedButton("SpeedButton2", "Print", "Print", Panel1);
    SpeedButton2->setShortcut(QKeySequence::Print);
    Buttons->addWidget(SpeedButton1);
    Buttons->addWidget(SpeedButton2);

    VkGrid1 = new TVkGrid(this);
    VkGrid1->setObjectName("VkGrid1");
    VkGrid1->SetSize(Columns, 1);
    VkGrid1->SetFixedRows(1);
    VkGrid1->SetFixedColumns(0);
    // Clearing these three options stops the user from changing cells; the grid's other options
    // stay as they were.
    VkGrid1->SetOptions(VkGrid1->GetOptions() & ~(loEditing | loClearing | loAllowMultiCellEntry));
    VkGrid1->FloatFormat().SetFormat(ffFixed);
    VkGrid1->FloatFormat().SetDigits(3);
    // Every digit a double holds before the exponent form: a volume of eleven digits stays whole.
    VkGrid1->FloatFormat().SetPrecision(15);
    VkGrid1->SetFixedAlignment(laCentre);
    TVkGridPagePrintOptions Print;
    // Fitted to one page's width: one page across is the default, so writing it asks for no fitting.
    Print.SetWideFitPages(1);
    Print.SetFitPages(fpWide);
    Print.SetColumnHeaders(true);
    Print.SetRowSpaces(5);
    Print.GridLines = false;
    Print.CellColors = false;
    VkGrid1->SetPrintOptions(&Print);

    StatusBar1 = new TVkStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->Panels().Add()->SetWidth(400);
    StatusBar1->Loaded();

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Panel1);
    Layout->addWidget(VkGrid1, 1);
    Layout->addWidget(StatusBar1);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { RunMenuCommand([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { RunMenuCommand([this] { SpeedButton2Click(); }); });
}

void TReportForm::SpeedButton1Click() { VkGrid1->CopyAllToClipboard(true); }

void TReportForm::SpeedButton2Click() {
    // The program-wide printer: a printer or paper chosen here holds for the next print.
    // Cancelling prints nothing and leaves the status bar as it was.
    QPrintDialog PrintDialog1(&GetPrinter(), this);
    if (PrintDialog1.exec() != QDialog::Accepted) return;
    VkGrid1->Print(PrintTitle);
    // Says where the print went; a note the panel showed stays as its hint.
    TVkStatusPanel* Panel = StatusBar1->Panels().Item(0);
    // Only the first print saves the note: afterwards Hint is already set, so a second print does
    // not turn the first print's message into the hint.
    if (Panel->Hint.empty()) Panel->Hint = Panel->GetText();
    Panel->SetText(PrintedMessage(GetPrinter(), PrintTitle));
}

void TReportForm::LayOutColumns() {
    for (int C = 0; C < VkGrid1->GetColCount(); ++C) {
        VkGrid1->Column(C).SetWidth(80);
        VkGrid1->Column(C).AutoSize = C == 0;
    }
    VkGrid1->Cell(0, 0).SetAlignment(laLeftJustify);
    VkGrid1->Column(0).SetAlignment(laLeftJustify);
    VkGrid1->SetOptions(VkGrid1->GetOptions() | loAutoSizeColumns);
}

void TReportForm::ShadeRow(int Row) { VkGrid1->Row(Row).SetColor(ShadedRowColor); }

void TReportForm::FitColumns() {
    VkGrid1->FitColumnsToText(80);
    // A screen too narrow for every column at its usual width (a long name at 1024 px): the figures'
    // columns narrow to their text rather than run past the window's edge, where the grid would show
    // the last of them only in part whatever the scrolling.
    if (!WidenWindowToColumns(*this, *VkGrid1)) {
        // Second try with no minimum width; its result is not checked, the columns now being as
        // narrow as their text.
        VkGrid1->FitColumnsToText(0);
        WidenWindowToColumns(*this, *VkGrid1);
    }
}

void TReportForm::SetPrintHeading(const TGeometryList& Document, const std::string& Units) {
    // A document that is not a TGeometryInterface passes an empty name, so the heading has no
    // document line; the path's folder is cut, keeping only the file name.
    const auto* Named = dynamic_cast<const TGeometryInterface*>(&Document);
    VkGrid1->PrintOptions().Heading = ReportPrintHeading(
        PrintTitle, Named ? std::filesystem::path(Named->GetFileName()).filename().string() : std::string(), Units);
}

TVolumesForm::TVolumesForm(QWidget* Parent)
    : TReportForm(Parent, "VolumesForm", "Compartment Volumes and Centres", 8, "Compartment Volumes") {
    // The base constructor made Panel1's layout a QHBoxLayout; the stretch after the two buttons
    // keeps them at the left.
    static_cast<QHBoxLayout*>(Panel1->layout())->addStretch(1);
    StatusBar1->Panels().Item(0)->SetText(GroupVolumeNote);
    StatusBar1->FitPanels();
}

void TVolumesForm::Fill(TGeometryList& Document) {
    // Computed before the update bracket opens: if it throws, the grid is untouched and ShowReport
    // shows nothing.
    const std::vector<TVolumeInformation> Rows = CompartmentVolumes(Document);
    TGridUpdate Update(*VkGrid1);
    // One grid row per entry under the header: three entries give four grid rows.
    VkGrid1->SetSize(8, static_cast<int>(Rows.size()) + 1);
    const char* const Header[] = {"Name", "Type", "Permeability", "Volume", "X", "Y", "Z", "VNet"};
    for (int C = 0; C < 8; ++C) VkGrid1->Cell(C, 0).SetValue(std::string(Header[C]));
    LayOutColumns();
    VkGrid1->Column(1).SetAlignment(laCentre);
    VkGrid1->Column(2).SetAlignment(laCentre);
    std::string Note;
    for (std::size_t I = 0; I < Rows.size(); ++I) {
        const TVolumeInformation& R = Rows[I];
        const int Row = static_cast<int>(I) + 1;
        VkGrid1->Cell(0, Row).SetValue(R.Name);
        VkGrid1->Cell(1, Row).SetValue(std::string(R.IsGroup ? "Group" : "Compartment"));
        VkGrid1->Cell(2, Row).SetValue(R.IsGroup ? TVkValue() : TVkValue(R.Permeability));
        // A compartment that cannot be measured has blank figures; the status bar says why.
        auto Figure = [](double V) { return std::isnan(V) ? TVkValue() : TVkValue(V); };
        VkGrid1->Cell(3, Row).SetValue(Figure(R.Volume));
        for (int A = 0; A < 3; ++A) VkGrid1->Cell(4 + A, Row).SetValue(Figure(R.Centre[A]));
        VkGrid1->Cell(7, Row).SetValue(Figure(R.NetVolume));
        // Data rows 1, 3, 5 and so on are shaded, so the first row under the header is grey.
        if (Row % 2 == 1) ShadeRow(Row);
        if (!R.Note.empty() && Note.empty()) Note = R.Name + ": " + R.Note;
    }
    // With no notes the panel goes back to GroupVolumeNote, replacing any note left from an
    // earlier fill.
    StatusBar1->Panels().Item(0)->SetText(Note.empty() ? std::string(GroupVolumeNote) : Note);
    VkGrid1->Column(2).FloatFormat().SetDigits(2);
    FitColumns();
    const std::string L = DesignLengthUnit();
    // With "m" this reads "Volume, VNet in m³; X, Y, Z in m".
    SetPrintHeading(Document, "Volume, VNet in " + L + "\u00B3; X, Y, Z in " + L);
}

void ShowCompartmentVolumes(TGeometryList* Document) { ShowReport(Document, VolumesForm); }

}  // namespace sarnova
