/*
 * Builds the hydrostatic table window and fills it. Calculate reads the typed draughts and adds
 * one record per draught to the kept table, taking the hull's hydrostatics when Prepare made them
 * and otherwise the sections. FillGrid then copies column 0 and the ticked quantities into the
 * grid. Ticking a popup item only refills the grid from the kept table. Copy and Print act on the
 * grid, and printing first sets a heading with the hull, the document's file name and the units of
 * the printed columns.
 */
#include "naval/ui/HydrostaticsForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "foundation/NumberText.h"
#include "foundation/PolyList.h"
#include "document/GeoFace.h"
#include "document/Settings.h"
#include "naval/HullSelection.h"
#include "naval/HullHydrostatics.h"
#include "naval/HydroTable.h"
#include "naval/ui/VolumesUnit.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtMenus.h"
#include "controls/VkGrid.h"
#include "controls/VkStatusBar.h"

namespace sarnova {

namespace {

// The progress bar of status panel 1.
QProgressBar* PanelProgress(TVkStatusBar& Bar) {
    // Panel 1 is one of the three panels the constructor adds. Its bar is made on the first call
    // and then kept by the panel, so later calls return that same bar.
    TVkStatusPanel* Panel = Bar.Panels().Item(1);
    if (!Panel->GetProgressBar()) {
        auto* Progress = new QProgressBar(&Bar);
        Progress->setObjectName("ProgressBar1");
        Progress->setRange(0, 100);
        Progress->setFormat("%p%");
        Progress->setAlignment(Qt::AlignCenter);
        Panel->SetProgressBar(Progress);
    }
    return Panel->GetProgressBar();
}

// Undoes the window's "working" state when the work ends, also by an error.
class TWorking {
public:
    TWorking(THullCalculationForm& Form) : FForm(Form) { FForm.EnableControls(false); }
    ~TWorking() { FForm.EnableControls(true); }
    TWorking(const TWorking&) = delete;
    TWorking& operator=(const TWorking&) = delete;

private:
    THullCalculationForm& FForm;
};

// GDesignMassUnit indexes the names, so 0 gives "t" and 3 gives "lb". An index of 4 or more falls
// back to tonnes.
const char* MassUnit() {
    static const char* const Names[] = {"t", "kg", "LT", "lb"};
    return GDesignMassUnit < 4 ? Names[GDesignMassUnit] : "t";
}

// The unit of a quantity of the table; empty for the form coefficients and the note.
std::string UnitOf(const std::string& Label) {
    const std::string L = DesignLengthUnit(), M = MassUnit();
    if (Label == "DISPM") return M;
    if (Label == "VOLM") return L + "\u00B3";
    if (Label == "WPA" || Label == "WSA") return L + "\u00B2";
    if (Label == "TPC") return M + "/cm";
    if (Label == "MCT") return M + "\u00B7" + L + "/cm";
    if (Label == "LCB%" || Label == "LCF%") return "% of length";
    for (const char* Length : {"T", "LCB", "VCB", "TCB", "KMT", "LCF", "TCF", "BMT", "BML", "KML"})
        if (Label == Length) return L;
    return "";
}

}  // namespace

// Trace with Labels {"T", "DISPM", "LCB", "CB"}, metres and tonnes. T opens the "m" group, DISPM
// opens "t", LCB joins "m", and CB has no unit. The result is "Units: T, LCB in m; DISPM in t". If
// no label has a unit, the heading is just two lines.
std::vector<std::string> HydrostaticsPrintHeading(const std::string& Hull, const std::string& Document,
                                                  const std::vector<std::string>& Labels) {
    std::vector<std::string> Lines{"Hydrostatics"};
    std::string Whose = "Hull: " + (Hull.empty() ? std::string("(unnamed)") : Hull);
    if (!Document.empty()) Whose += "    Document: " + Document;
    Lines.push_back(Whose);
    // The quantities shown, gathered by unit in the order they first appear.
    std::vector<std::pair<std::string, std::string>> Groups;
    for (const std::string& Label : Labels) {
        const std::string Unit = UnitOf(Label);
        if (Unit.empty()) continue;
        auto At = std::find_if(Groups.begin(), Groups.end(), [&](const auto& G) { return G.first == Unit; });
        if (At == Groups.end())
            Groups.emplace_back(Unit, Label);
        else
            At->second += ", " + Label;
    }
    std::string Units;
    for (const auto& [Unit, Names] : Groups) Units += (Units.empty() ? "Units: " : "; ") + Names + " in " + Unit;
    if (!Units.empty()) Lines.push_back(Units);
    return Lines;
}

THydrostaticsForm::THydrostaticsForm(QWidget* Parent)
    : THullCalculationForm(Parent), FTable(std::make_unique<THydrostaticsTable>()) {
    setObjectName("HydrostaticsForm");
    setWindowTitle("Hydrostatics - (Under Test)");
    resize(760, 420);

    CopyButton = new QToolButton(this);
    CopyButton->setObjectName("CopyButton");
    CopyButton->setToolTip("Copy to Clipboard");
    CopyButton->setText("Copy");
    PrintButton = new QToolButton(this);
    PrintButton->setObjectName("PrintButton");
    PrintButton->setToolTip("Print");
    PrintButton->setText("Print");
    Button1->setToolTip("Calculate Hydrostatics");

    auto* Top = new QHBoxLayout;
    Top->setContentsMargins(4, 4, 6, 4);
    Top->addWidget(CopyButton);
    Top->addWidget(PrintButton);
    Top->addWidget(new QLabel("Draughts:", this));
    Top->addWidget(Edit1, 1);
    Top->addWidget(Button1);
    Top->addWidget(new QLabel("Min Draught:", this));
    Top->addWidget(Label4);
    Top->addWidget(new QLabel("Max Draught:", this));
    Top->addWidget(Label5);

    VkGrid1 = new TVkGrid(this);
    VkGrid1->setObjectName("VkGrid1");
    VkGrid1->SetFixedRows(1);
    VkGrid1->SetFixedColumns(0);
    VkGrid1->SetFormat(lfNumeric);
    VkGrid1->FloatFormat().SetFormat(ffFixed);
    VkGrid1->FloatFormat().SetDigits(3);
    // Results are read only: a typed figure would be copied and printed as if computed.
    VkGrid1->SetOptions(static_cast<TVkGridOptions>(VkGrid1->GetOptions() & ~(loEditing | loClearing)));
    // Every column as wide as its widest figure or note, the spare width shared: nothing is cut, on
    // the screen or on paper, and a table wider than the window scrolls sideways.
    VkGrid1->SpreadColumnsOverText(56);
    TVkGridPagePrintOptions Print;
    // Fitted to one page's width, every column (the note too) beside its draught: one page across is the
    // default, so writing it asks for no fitting.
    Print.SetWideFitPages(1);
    Print.SetFitPages(fpWide);
    Print.SetColumnHeaders(true);
    Print.SetRowSpaces(5);
    Print.GridLines = false;
    Print.CellColors = false;
    VkGrid1->SetPrintOptions(&Print);
    // The design-time header: the labels of the quantities shown at start.
    VkGrid1->SetSize(1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    for (int I = 1; I < HydrostaticsColumnCount; ++I) {
        const THydrostaticsColumn& Column = HydrostaticsColumns()[static_cast<std::size_t>(I)];
        QAction* Item = PopupMenu1->addAction(Column.Label);
        Item->setCheckable(true);
        Item->setChecked(Column.ShownAtStart);
        Item->setData(I - 1);
        connect(Item, &QAction::triggered, this, [this, Item] { RunMenuCommand([this, Item] { MenuItemClick(Item); }); });
        MenuItems.push_back(Item);
    }
    VkGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VkGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu1->popup(VkGrid1->mapToGlobal(At)); });

    // Panel 0 holds the status text and panel 1 the progress bar. PanelProgress expects panel 1 to
    // exist.
    for (int Width : {300, 150, 100}) StatusBar1->Panels().Add()->SetWidth(Width);
    StatusBar1->Loaded();

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addLayout(Top);
    Layout->addWidget(VkGrid1, 1);
    Layout->addWidget(StatusBar1);

    connect(CopyButton, &QToolButton::clicked, this, [this] { RunMenuCommand([this] { CopyButtonClick(); }); });
    connect(PrintButton, &QToolButton::clicked, this, [this] { RunMenuCommand([this] { PrintButtonClick(); }); });
    // The standard key prints, as the button does (Ctrl+C in the grid copies its selection).
    CreateCommandAction(*this, "PrintAction", "Print", QKeySequence("Ctrl+P"), Qt::WindowShortcut,
                        [this] { PrintButtonClick(); });
}

THydrostaticsForm::~THydrostaticsForm() = default;

void THydrostaticsForm::Calculate() {
    // Controls stay off until Calculate returns, also when TypedDraughts throws.
    TWorking Working(*this);
    const std::vector<double> Draughts = TypedDraughts();
    // The table is emptied first, so a recalculation replaces the rows instead of adding to them.
    FTable->Reset();
    QProgressBar* Progress = PanelProgress(*StatusBar1);
    // A single draught shows no bar. With two or more, the first row reads 0% and the last 100%.
    Progress->setVisible(Draughts.size() >= 2);
    for (std::size_t I = 0; I < Draughts.size(); ++I) {
        // With five draughts, I = 0..4 gives 0, 25, 50, 75 and 100, each set before its row is
        // computed.
        if (Draughts.size() >= 2) Progress->setValue(TruncSingle(double(I) / double(Draughts.size() - 1) * 100));
        ComputeRow(Draughts[I]);
        // Pending events are run after each row so the bar and the status text repaint. TWorking
        // keeps the controls off meanwhile.
        ProcessPendingMessages();
    }
    SetStatusText("Updating table, Please Wait...");
    ProcessPendingMessages();
    FillGrid();
    SetStatusText(IdleStatusText());
    Progress->setVisible(false);
    StatusBar1->update();
}

std::string THydrostaticsForm::IdleStatusText() const {
    // Names the method the hull's hydrostatics use. Without them, for example before Prepare, the
    // text is empty.
    return Hydrostatics ? HydrostaticsMethodText(*Hydrostatics) : "";
}

void THydrostaticsForm::ComputeRow(double Draught) {
    THydrostaticsData R;
    // The record starts reset, so a quantity neither source fills keeps its reset value. The
    // hydrostatics are preferred over the sections; with neither, the reset record is still added.
    ResetHydrostatics(R);
    if (Hydrostatics)
        Hydrostatics->RowAtDraught(Draught, R);
    else if (Sections)
        HydrostaticsAtDraught(*Sections, Draught, R);
    SetStatusText(DraughtStatusText(R));
    FTable->AddRecord(R);
}

void THydrostaticsForm::FillGrid() {
    // Column 0 comes first, then each ticked item's table column. MenuItems are in table order, so
    // the grid keeps that order.
    std::vector<int> Columns{0};
    for (QAction* Item : MenuItems)
        if (Item->isChecked()) Columns.push_back(Item->data().toInt() + 1);
    // Rows whose figures are partly blank say why, in a last column.
    const bool Notes = FTable->HasNotes();
    VkGrid1->BeginUpdate();
    // If the fill throws, the guard still closes BeginUpdate. On the normal path it is disarmed
    // just before the explicit EndUpdate, so EndUpdate runs exactly once.
    struct TEnd {
        TVkGrid* Grid;
        ~TEnd() {
            if (Grid) Grid->EndUpdate();
        }
    } End{VkGrid1};
    // The note column is counted only when some row has a note. The grid takes its size as
    // columns, then rows.
    VkGrid1->SetSize(static_cast<int>(Columns.size()) + (Notes ? 1 : 0), FTable->RowCount());
    for (int Row = 0; Row < FTable->RowCount(); ++Row) {
        for (std::size_t C = 0; C < Columns.size(); ++C) {
            const TCellValue Value = FTable->GetCellValue(Columns[C], Row);
            TVkCell& Cell = VkGrid1->Cell(static_cast<int>(C), Row);
            const double* Number = std::get_if<double>(&Value);
            // A figure that does not exist stays blank rather than reading 0.
            if (Row > 0) Cell.SetFormat(Number ? lfNumeric : lfGeneral);
            if (Number)
                Cell.SetValue(*Number);
            else if (const std::string* Text = std::get_if<std::string>(&Value))
                Cell.SetValue(*Text);
            else
                Cell.SetValue(TVkValue());
        }
        if (Notes) {
            TVkCell& Cell = VkGrid1->Cell(static_cast<int>(Columns.size()), Row);
            if (Row > 0) Cell.SetFormat(lfText);
            Cell.SetValue(Row == 0 ? std::string(HydrostaticsNoteLabel) : FTable->Note(Row));
        }
        // Row 0 is the header, so rows 2, 4, 6… are shaded and the data rows alternate starting
        // with an unshaded row 1.
        if (Row >= 2 && Row % 2 == 0) VkGrid1->Row(Row).SetColor(0xDCDCDC);
    }
    End.Grid = nullptr;
    VkGrid1->EndUpdate();
    WidenWindowToColumns(*this, *VkGrid1);
}

void THydrostaticsForm::MenuItemClick(QAction* Item) {
    TWorking Working(*this);
    SetStatusText("Updating table, Please Wait...");
    // The status is cleared when the refill ends, also when it throws.
    struct TClear {
        THydrostaticsForm& Form;
        ~TClear() { Form.SetStatusText(""); }
    } Clear{*this};
    ProcessPendingMessages();
    FillGrid();
}

void THydrostaticsForm::CopyButtonClick() { VkGrid1->CopyAllToClipboard(true); }

void THydrostaticsForm::PrintButtonClick() {
    QPrintDialog PrintDialog1(&GetPrinter(), this);
    // Cancelling the printer dialog prints nothing and leaves the status as it was.
    if (PrintDialog1.exec() != QDialog::Accepted) return;
    std::vector<std::string> Labels;
    // The labels come from the grid's header row, so the heading gives units only for the columns
    // actually printed.
    for (int C = 0; C < VkGrid1->GetColCount(); ++C) Labels.push_back(VkGrid1->Cell(C, 0).DisplayText());
    const TGeometry* Hull = SelectedHull(Document);
    // The document's name is shown only when it is a TGeometryInterface, and then only the file
    // name, without its folder.
    const auto* Doc = dynamic_cast<const TGeometryInterface*>(Document);
    VkGrid1->PrintOptions().Heading =
        HydrostaticsPrintHeading(Hull ? Hull->GetName() : std::string(),
                                 Doc ? std::filesystem::path(Doc->GetFileName()).filename().string() : std::string(),
                                 Labels);
    VkGrid1->Print("Hydrostatics");
    SetStatusText(PrintedMessage(GetPrinter(), "Hydrostatics"));
}

// The table can be opened only for a document with a selected hull.
bool CanOpenHydrostaticTable(TGeometryList* Document) { return DocumentHasSelectedHull(Document); }

// The form lives only for the modal run. Nothing is computed here: calculation starts from the
// base window's first paint, which runs Prepare.
void OpenHydrostaticTable(TGeometryList* Document) {
    THydrostaticsForm Form;
    Form.SetDocument(Document);
    Form.exec();
}

}  // namespace sarnova
