// The hydrostatic table and the sectional-area curve on the box hull (sections every metre, x 0..10,
// y -1..1, z 0..2).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include <QScreen>
#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QApplication>
#include <QTimer>
#include <QRadioButton>
#include <QToolButton>

#include "HullSections.h"
#include "document/GeoFace.h"
#include "entities/GBSurf.h"
#include "foundation/Errors.h"
#include "surfaces/BSurface.h"
#include "startup/RegisterClasses.h"
#include "foundation/Console.h"
#include "naval/HydroTable.h"
#include "naval/ui/HullCalculationForm.h"
#include "naval/ui/HydrostaticsForm.h"
#include "naval/ui/SecAreaForm.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedUserDialogs.h"
#include "controls/VkGraph.h"
#include "controls/VkGrid.h"
#include "platform/qt/QtCanvas.h"
#include "controls/VkStatusBar.h"
#include "platform/qt/QtPrinter.h"
#include "tests/shell/PrintIntoFile.h"
#include "tests/naval_ui/RecordingGridPrinter.h"

namespace sarnova::test {
namespace {

class HydrostaticWindows : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        Saved = GExceptionHandler->UserDialogs;
        GExceptionHandler->UserDialogs = &Dialogs;
        SetTextClipboard(&Clipboard);
        Hull = static_cast<TGeoPList*>(Doc.Add(BoxHull("Hull")));
        Hull->SetSelected(true);
    }
    void TearDown() override {
        GExceptionHandler->UserDialogs = Saved;
        SetTextClipboard(nullptr);
    }
    // The example ship, its hull selected.
    static bool LoadExampleShip(TGeometryInterface& Ship) {
        Ship.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "ship.geo");
        TGeometry* Found = Ship.FindByName("Ship");
        if (Found) Found->SetSelected(true);
        return Found != nullptr;
    }
    static std::vector<std::string> Row(TVkGrid& G, int R) {
        std::vector<std::string> Cells;
        for (int C = 0; C < G.GetColCount(); ++C) Cells.push_back(G.Cell(C, R).DisplayText());
        return Cells;
    }

    TScriptedUserDialogs Dialogs;
    IUserDialogs* Saved = nullptr;
    TMemoryClipboard Clipboard;
    TGeometryInterface Doc;
    TGeoPList* Hull = nullptr;
};

TEST_F(HydrostaticWindows, TableOfTheBoxHullCopiedAsTabSeparatedText) {
    THydrostaticsForm Form;
    EXPECT_EQ(Form.windowTitle(), "Hydrostatics - (Under Test)");
    Form.SetDocument(&Doc);
    Form.Prepare();
    EXPECT_EQ(Form.Label4->text(), "0.000");
    EXPECT_EQ(Form.Label5->text(), "2.000");
    EXPECT_EQ(Form.Edit1->text(), "1.000");
    EXPECT_TRUE(Form.Button1->isEnabled());
    Form.CopyButton->click();
    // The wetted area counts the two immersed ends of the box.
    EXPECT_EQ(Clipboard.GetText(),
              "T\tDISPM\tVOLM\tLCB\tVCB\tKMT\tLCF\tTPC\tCB\tWSA\r\n"
              "1.000\t20.500\t20.000\t5.000\t0.500\t0.833\t5.000\t0.205\t1.000\t44.000\r\n");
    // The window says where the figures come from, and they cannot be typed over.
    EXPECT_EQ(Form.StatusBar1->Panels().Item(0)->GetText(), "Figures from the hull's sections");
    EXPECT_FALSE(Form.VkGrid1->GetOptions() & loEditing);
}

TEST_F(HydrostaticWindows, PopupMenuShowsAQuantityFromTheKeptTable) {
    THydrostaticsForm Form;
    Form.SetDocument(&Doc);
    Form.Prepare();
    Form.Edit1->setText("1 2 3");
    Form.Button1->click();
    TVkGrid& G = *Form.VkGrid1;
    ASSERT_EQ(G.GetRowCount(), 4);
    // At 3 the box of depth 2 is wholly under water, as its sections find it too: a note column.
    ASSERT_EQ(G.GetColCount(), 11);
    EXPECT_EQ(Row(G, 3)[0], "3.000");
    EXPECT_EQ(Row(G, 3)[10], "The hull is wholly immersed: it has no waterplane");
    EXPECT_EQ(G.Cell(0, 2).GetColor(), TColor(0xDCDCDC));
    EXPECT_NE(G.Cell(0, 1).GetColor(), TColor(0xDCDCDC));
    ASSERT_EQ(Form.MenuItems.size(), 21u);
    QAction* MCT = Form.MenuItems.back();
    EXPECT_EQ(MCT->text(), "MCT");
    EXPECT_FALSE(MCT->isChecked());
    // A value put into the kept table shows: ticking refills the grid, it does not recompute.
    Form.Table().SetCellValue(21, 1, 99.0);
    MCT->trigger();
    ASSERT_EQ(G.GetColCount(), 12);
    EXPECT_EQ(Row(G, 0)[10], "MCT");
    EXPECT_EQ(Row(G, 1)[10], "99.000");
    Form.MenuItems[0]->trigger();  // DISPM off
    EXPECT_EQ(Row(G, 0)[1], "VOLM");
}

// A draught above the hull: the figures that do not exist are blank, and the row says why in a last
// column, which only such a table has.
TEST_F(HydrostaticWindows, RowsAboveTheHullLeaveMissingFiguresBlankAndSayWhy) {
    TGeometryInterface Surface;
    Surface.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "naval" / "data" / "wigley-bspline-3x4.geo");
    TGeometry* Wigley = Surface.FindByName("Hull");
    ASSERT_NE(Wigley, nullptr);
    Wigley->SetSelected(true);
    THydrostaticsForm Form;
    Form.SetDocument(&Surface);
    Form.Prepare();
    Form.Edit1->setText("2 9");
    Form.Button1->click();
    TVkGrid& G = *Form.VkGrid1;
    ASSERT_EQ(G.GetRowCount(), 3);
    ASSERT_EQ(G.GetColCount(), 11);
    EXPECT_EQ(Row(G, 0)[6], "LCF");
    EXPECT_EQ(Row(G, 0)[10], "NOTE");
    EXPECT_NE(Row(G, 1)[6], "");
    EXPECT_EQ(Row(G, 1)[10], "");
    EXPECT_EQ(Row(G, 2)[6], "");
    EXPECT_EQ(Row(G, 2)[10], "The hull is wholly immersed: it has no waterplane");
}

// The example ship's sheer dips a little below the top of its hull: the highest draught the window
// offers is one it gives figures at, and a draught in the list that puts the sheer under water gives
// a blank row that says why, the other rows their figures.
TEST_F(HydrostaticWindows, TheOfferedMaximumIsComputedAndARefusedDraughtKeepsTheOtherRows) {
    TGeometryInterface Ship;
    ASSERT_TRUE(LoadExampleShip(Ship));
    THydrostaticsForm Form;
    Form.SetDocument(&Ship);
    Form.Prepare();
    const std::string Highest = Form.Label5->text().toStdString();
    Form.Edit1->setText(QString::fromStdString("5, " + Highest + ", 9.6"));
    Form.Button1->click();
    for (const auto& Shown : Dialogs.Shown) ADD_FAILURE() << Shown.Text;
    TVkGrid& G = *Form.VkGrid1;
    ASSERT_EQ(G.GetRowCount(), 4) << Highest;
    ASSERT_EQ(G.GetColCount(), 11);
    EXPECT_EQ(Row(G, 2)[0], Highest);
    for (int R : {1, 2}) {
        EXPECT_NE(Row(G, R)[2], "") << R;
        EXPECT_EQ(Row(G, R)[10], "") << R;
    }
    EXPECT_EQ(Row(G, 3)[0], "9.600");
    EXPECT_EQ(Row(G, 3)[2], "");
    EXPECT_EQ(Row(G, 3)[10].rfind("Ship: the hull is not closed: its sheer at x ", 0), 0u) << Row(G, 3)[10];
}

// Whatever the window's width and whichever rows have notes, every column is as wide as its widest
// figure or note as the screen's font measures it; a wide window leaves no empty strip at the right.
TEST_F(HydrostaticWindows, NoFigureOrNoteIsCut) {
    TGeometryInterface Surface;
    Surface.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "naval" / "data" / "wigley-bspline-3x4.geo");
    TGeometry* Wigley = Surface.FindByName("Hull");
    ASSERT_NE(Wigley, nullptr);
    Wigley->SetSelected(true);
    for (const int Width : {420, 900, 1800}) {
        THydrostaticsForm Form;
        Form.SetDocument(&Surface);
        Form.resize(Width, 300);
        Form.show();
        Form.Prepare();
        for (const char* Draughts : {"2 9", "1, 2"}) {
            Form.Edit1->setText(Draughts);
            Form.Button1->click();
            QCoreApplication::processEvents();
            TVkGrid& G = *Form.VkGrid1;
            const QFontMetrics Plain(FontToQFont(G.GetFont())), Header(FontToQFont(G.GetFixedFont()));
            int Total = 0;
            for (int C = 0; C < G.GetColCount(); ++C) {
                Total += G.Column(C).GetWidth();
                for (int R = 0; R < G.GetRowCount(); ++R) {
                    const QString Text = QString::fromStdString(G.Cell(C, R).DisplayText());
                    const QFontMetrics& Metrics = R < G.GetFixedRows() ? Header : Plain;
                    EXPECT_GE(G.Column(C).GetWidth(), Metrics.horizontalAdvance(Text) + 6)
                        << Width << " " << Draughts << " " << Text.toStdString();
                }
            }
            EXPECT_GE(Total, G.ClientWidth() - 4) << Width << " " << Draughts;
            // Every column shows without scrolling sideways, unless the window already fills its screen.
            const int Room = Form.screen()->availableGeometry().width();
            EXPECT_TRUE(G.ClientWidth() + 2 >= Total || Form.frameGeometry().width() >= Room - 16)
                << Width << " " << Draughts << ": columns " << Total << ", shown " << G.ClientWidth() << ", room " << Room;
            EXPECT_LE(Form.frameGeometry().width(), std::max(Room, Width + 16)) << Width;
        }
    }
}

TEST_F(HydrostaticWindows, ThePrintedTableSaysWhatWhoseAndInWhichUnits) {
    EXPECT_EQ(HydrostaticsPrintHeading("Ship", "ship.geo", {"T", "DISPM", "VOLM", "LCB", "CB", "WSA", "TPC", "NOTE"}),
              (std::vector<std::string>{"Hydrostatics", "Hull: Ship    Document: ship.geo",
                                        "Units: T, LCB in m; DISPM in t; VOLM in m\u00B3; WSA in m\u00B2; TPC in t/cm"}));
    EXPECT_EQ(HydrostaticsPrintHeading("", "", {"CB"}), (std::vector<std::string>{"Hydrostatics", "Hull: (unnamed)"}));
}

// Printed from the table's Print button, through the program's printer into a PDF file, on A4 and
// Letter, upright and turned, in German and in English, from a window as narrow as a small screen
// makes it and a wide one: above the table stand its title, the hull's name and the units, and every
// figure, header and note fits the cell it is printed in, as the printer's own font measures it.
TEST_F(HydrostaticWindows, ThePrintedTableCutsNoFigureOrNote) {
    TGeometryInterface Ship;
    ASSERT_TRUE(LoadExampleShip(Ship));
    const std::filesystem::path Pdf = std::filesystem::temp_directory_path() / ("table-print-" + std::to_string(getpid()) + ".pdf");
    const QLocale Before;
    QPrinter& Printer = GetPrinter();
    const QPageLayout Layout = Printer.pageLayout();
    struct TCase {
        QPageSize::PageSizeId Page;
        QPageLayout::Orientation Turn;
        bool German;
        int Width;
        const char* Draughts;
    };
    const TCase Cases[] = {{QPageSize::A4, QPageLayout::Portrait, true, 1000, "1, 5, 9, 11"},
                           {QPageSize::A4, QPageLayout::Landscape, true, 500, "1; 5; 9; 11"},
                           {QPageSize::Letter, QPageLayout::Portrait, false, 500, "0.5, 11, 30"},
                           {QPageSize::A5, QPageLayout::Portrait, false, 1000, "(1, 11, 0.5)"}};
    for (const TCase& C : Cases) {
        const std::string Name = std::string(C.German ? "German " : "") + QPageSize::name(C.Page).toStdString() +
                                 (C.Turn == QPageLayout::Landscape ? " landscape " : " ") + std::to_string(C.Width) + " " + C.Draughts;
        if (C.German) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        THydrostaticsForm Form;
        Form.SetDocument(&Ship);
        Form.resize(C.Width, 400);
        Form.show();
        Form.Prepare();
        Form.Edit1->setText(C.Draughts);
        Form.Button1->click();
        for (const auto& Shown : Dialogs.Shown) ADD_FAILURE() << Name << ": " << Shown.Text;
        ASSERT_EQ(Form.VkGrid1->Cell(Form.VkGrid1->GetColCount() - 1, 0).DisplayText(), "NOTE") << Name;
        {
            const TPrintIntoFile Into(Pdf);
            Printer.setPageSize(QPageSize(C.Page));
            Printer.setPageOrientation(C.Turn);
            TRecordingGridPrinter Recording(Printer);
            Form.VkGrid1->SetPrinter(&Recording);
            QTimer Confirm;
            QObject::connect(&Confirm, &QTimer::timeout, [] {
                for (QWidget* Top : QApplication::topLevelWidgets())
                    if (auto* Dialog = qobject_cast<QPrintDialog*>(Top); Dialog && Dialog->isVisible()) Dialog->accept();
            });
            Confirm.start(20);
            Form.PrintButton->click();
            Confirm.stop();
            Form.VkGrid1->SetPrinter(nullptr);
            EXPECT_EQ(Printer.pageLayout().pageSize().id(), C.Page) << Name;
            EXPECT_TRUE(std::filesystem::exists(Pdf)) << Name;
            const int PageWidth = Recording.PageWidth();
            std::vector<std::string> Texts;
            for (const auto& [Rect, Text, Font] : Recording.Drawn) {
                if (Text.empty()) continue;
                Texts.push_back(Text);
                TFont Sized = Font;
                Sized.Size = std::max(1, Font.Size);
                const QFontMetrics Metrics(QFont(FontToQFont(Sized), &Printer));
                const int Wide = Metrics.horizontalAdvance(QString::fromStdString(Text));
                EXPECT_LE(Wide, Rect.Right - Rect.Left) << Name << ": \"" << Text << "\" is cut";
                EXPECT_LE(Metrics.ascent() + Metrics.descent(), Rect.Bottom - Rect.Top) << Name << ": \"" << Text << "\" is cut";
                EXPECT_LE(Rect.Right, PageWidth) << Name << ": \"" << Text << "\" runs off the page";
            }
            ASSERT_GE(Texts.size(), 3u) << Name;
            EXPECT_EQ(Texts[0], "Hydrostatics") << Name;
            EXPECT_EQ(Texts[1], "Hull: Ship    Document: ship.geo") << Name;
            EXPECT_EQ(Texts[2].rfind("Units: T, ", 0), 0u) << Name << ": " << Texts[2];
            // Every figure of the table is printed.
            std::size_t Cells = 0;
            for (int R = 0; R < Form.VkGrid1->GetRowCount(); ++R)
                for (int Col = 0; Col < Form.VkGrid1->GetColCount(); ++Col)
                    Cells += !Form.VkGrid1->Cell(Col, R).DisplayText().empty();
            EXPECT_EQ(Texts.size(), Cells + 3) << Name;
        }
        Printer.setPageLayout(Layout);
        QLocale::setDefault(Before);
        if (HasFailure()) break;
    }
    std::filesystem::remove(Pdf);
}

// A printer of the given page size, whose text is 12 pixels a character; it prints nothing.
class TPageOnlyPrinter : public IVkGridPrinter {
public:
    int Width = 0, Height = 3000;
    bool Printing() const override { return false; }
    void SetTitle(const std::string&) override {}
    void BeginDoc() override {}
    void NewPage() override {}
    void EndDoc() override {}
    int PageWidth() const override { return Width; }
    int PageHeight() const override { return Height; }
    int TextWidth(const TFont&, const std::string& Text) override { return static_cast<int>(Text.size()) * 12; }
    void FillRect(const TRect&, TColor) override {}
    void DrawText(const TRect&, const std::string&, const TFont&, int) override {}
    void Line(int, int, int, int, int) override {}
    void FrameRect(const TRect&, int) override {}
};

// Printed, the table is fitted to the page's width, on a narrow page as on a wide one: every page
// holds every column, so a note stands beside its draught.
TEST_F(HydrostaticWindows, ThePrintedTableFitsThePageWidthWithEachNoteBesideItsDraught) {
    TGeometryInterface Surface;
    Surface.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "naval" / "data" / "wigley-bspline-3x4.geo");
    Surface.FindByName("Hull")->SetSelected(true);
    THydrostaticsForm Form;
    Form.SetDocument(&Surface);
    Form.Prepare();
    Form.Edit1->setText("0.01 2 9");
    Form.Button1->click();
    TVkGrid& G = *Form.VkGrid1;
    ASSERT_EQ(Row(G, 0).back(), "NOTE");
    TPageOnlyPrinter Printer;
    G.SetPrinter(&Printer);
    for (const int Width : {900, 2400, 6000}) {
        Printer.Width = Width;
        TVkGridPagePrintManager& Pages = G.PrintOptions();
        Pages.BeginPagination();
        ASSERT_GE(Pages.GetPageCount(), 1);
        for (int Page = 0; Page < Pages.GetPageCount(); ++Page) {
            const TVkGridRect Range = Pages.GetPageCellRange(Page);
            EXPECT_EQ(Range.Left, 0) << Width << " page " << Page;
            EXPECT_EQ(Range.Right, G.GetColCount() - 1) << Width << " page " << Page;
        }
        Pages.EndPagination();
    }
    G.SetPrinter(nullptr);
}

// Where the locale writes a decimal comma, a draught is never split without a word: with ";" between
// the draughts the comma is the decimal sign; without, a comma between digits separates draughts and
// the user is told so.
TEST(DraughtListReading, ACommaIsNeverSilentlyTwoThings) {
    struct TCase {
        const char* Typed;
        char Decimal;
        const char* Read;
        bool Told;
    };
    const TCase Cases[] = {
        {"4,75", '.', "4,75", false},          {"1, 2, 3", ',', "1, 2, 3", false},
        {"4,75", ',', "4,75", true},           {"1,5, 2", ',', "1,5, 2", true},
        {"4,75; 5", ',', "4.75, 5", false},    {"(0,5; 2; 0,25); 3", ',', "(0.5, 2, 0.25), 3", false},
        {"4.75 5", ',', "4.75 5", false},      {"4,75;", ',', "4.75,", false},
        {",5 3", ',', ",5 3", true},           {"3 ,5", ',', "3 ,5", true},
        {"3; ,5", ',', "3, .5", false},
    };
    for (const TCase& C : Cases) {
        const TDraughtListReading R = ReadDraughtList(C.Typed, C.Decimal);
        EXPECT_EQ(R.Text, C.Read) << C.Typed;
        EXPECT_EQ(!R.Notice.empty(), C.Told) << C.Typed;
    }
    // A thousands separator is refused as typed.
    for (const char* Typed : {"1.234,5; 6", "2; (0; 1.000,5; 0,5)"}) {
        try {
            (void)ReadDraughtList(Typed, ',');
            ADD_FAILURE() << Typed;
        } catch (const EConvertError& E) {
            EXPECT_EQ(std::string(E.what()).find("Unable to convert string to number (1."), 0u) << E.what();
            EXPECT_NE(std::string(E.what()).find(",5): with a decimal comma"), std::string::npos) << E.what();
        }
    }
    EXPECT_EQ(ReadDraughtList("6,25", ',').Notice,
              "\"6,25\" was read as two draughts, 6 and 25: a comma separates the draughts. For a decimal comma, "
              "separate the draughts with \";\", as in \"6,25; 8\".");
    EXPECT_EQ(ReadDraughtList("1,2,3", ',').Notice,
              "\"1,2,3\" was read as 3 draughts, 1, 2 and 3: a comma separates the draughts. For a decimal comma, "
              "separate the draughts with \";\", as in \"1,2; 8\".");
    // Every split is named, not the first alone.
    EXPECT_EQ(ReadDraughtList("2,5 4,5", ',').Notice,
              "\"2,5\" was read as two draughts, 2 and 5, and \"4,5\" as two draughts, 4 and 5: a comma separates the "
              "draughts. For a decimal comma, separate the draughts with \";\", as in \"2,5; 4,5\".");
    EXPECT_EQ(ReadDraughtList("(0,5, 6, 1,25) 7,5", ',').Notice,
              "\"0,5\" was read as two draughts, 0 and 5, \"1,25\" as two draughts, 1 and 25, and \"7,5\" as two "
              "draughts, 7 and 5: a comma separates the draughts. For a decimal comma, separate the draughts with "
              "\";\", as in \"0,5; 1,25; 7,5\".");
    // A comma before a number's first digit is the locale's "0,5", read as 5: told too.
    EXPECT_EQ(ReadDraughtList(",5 3", ',').Notice,
              "\",5\" was read as one draught, 5: a comma separates the draughts. For a decimal comma, separate the "
              "draughts with \";\", as in \",5; 8\".");
    // Among ";"-separated draughts a comma that is no decimal comma is refused as typed.
    for (const char* Typed : {"1; 2,5, 3", "1; 2,5,5"}) {
        try {
            (void)ReadDraughtList(Typed, ',');
            ADD_FAILURE() << Typed;
        } catch (const EConvertError& E) {
            EXPECT_NE(std::string(E.what()).find("the draughts are separated by \";\""), std::string::npos) << E.what();
        }
    }
}

TEST_F(HydrostaticWindows, InAGermanLocaleADecimalCommaIsReadOrTheSplitIsTold) {
    const QLocale Before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    THydrostaticsForm Form;
    Form.SetDocument(&Doc);
    Form.Prepare();
    Form.Edit1->setText("0,5; 1,25");
    Form.Button1->click();
    EXPECT_TRUE(Dialogs.Shown.empty());
    ASSERT_EQ(Form.VkGrid1->GetRowCount(), 3);
    EXPECT_EQ(Form.VkGrid1->Cell(0, 1).DisplayText(), "0.500");
    EXPECT_EQ(Form.VkGrid1->Cell(0, 2).DisplayText(), "1.250");
    Form.Edit1->setText("1,5");
    Form.Button1->click();
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_NE(Dialogs.Shown[0].Text.find("was read as two draughts, 1 and 5"), std::string::npos);
    EXPECT_EQ(Form.VkGrid1->GetRowCount(), 3);
    // Told once for the same list.
    Form.Button1->click();
    EXPECT_EQ(Dialogs.Shown.size(), 1u);
    QLocale::setDefault(Before);
}

TEST_F(HydrostaticWindows, DraughtListsThatCannotBeComputedAreReported) {
    THydrostaticsForm Form;
    Form.SetDocument(&Doc);
    Form.Prepare();
    for (const char* Text : {"(0, 2000, 1)", "(1 2"}) {
        Form.Edit1->setText(Text);
        Form.Button1->click();
        EXPECT_TRUE(Form.Button1->isEnabled()) << Text;
        EXPECT_TRUE(Form.Edit1->isEnabled()) << Text;
    }
    ASSERT_EQ(Dialogs.Shown.size(), 2u);
    EXPECT_EQ(Dialogs.Shown[0].Text, "Too many draughts: at most 1000.");
    EXPECT_EQ(Dialogs.Shown[1].Text, "ArrayFromString: Parenthesis do not match.");
    // The last good table stays.
    EXPECT_EQ(Form.VkGrid1->GetRowCount(), 2);
}

TEST_F(HydrostaticWindows, NothingIsComputedWithoutASelectedHull) {
    Doc.ClearSelection();
    THydrostaticsForm Table;
    Table.SetDocument(&Doc);
    Table.Prepare();
    EXPECT_EQ(Table.GetSections(), nullptr);
    EXPECT_EQ(Table.Edit1->text(), "");
    TSecAreaForm Curve;
    Curve.SetDocument(&Doc);
    Curve.Prepare();
    EXPECT_EQ(Curve.VkGraph1->GetSeriesList().Count(), 0);
}

TEST_F(HydrostaticWindows, SectionAreaCurvesOnePerDraught) {
    TSecAreaForm Form;
    EXPECT_EQ(Form.windowTitle(), "Section Area Curve");
    EXPECT_EQ(Form.Edit1->text(), "(0.1, 2, 0.1), 0.25");
    Form.SetDocument(&Doc);
    Form.Prepare();
    EXPECT_EQ(Form.Edit1->text(), "1.000");
    TVkSeriesList& Series = Form.VkGraph1->GetSeriesList();
    ASSERT_EQ(Series.Count(), 1);
    EXPECT_EQ(Series.GetSeries(0).GetName(), "Draught 1");
    EXPECT_EQ(Form.VkGraph1->GetTitle(), "Half Section Area");

    Form.Edit1->setText("(0.1, 2, 0.1), 0.25");
    Form.Button1->click();
    ASSERT_EQ(Series.Count(), 21);
    EXPECT_EQ(Series.GetSeries(2).GetName(), "Draught 0.25");
    TVkGrid& G = *Form.VkGrid1;
    ASSERT_EQ(G.GetColCount(), 22);
    ASSERT_EQ(G.GetRowCount(), 12);
    EXPECT_EQ(G.Cell(3, 0).DisplayText(), "0.250");
    EXPECT_EQ(G.Cell(0, 11).DisplayText(), "X10.000");
    // Half of a 2 m wide section immersed 2 m.
    EXPECT_EQ(G.Cell(21, 5).DisplayText(), "2.000");

    Form.RadioButton3->click();
    EXPECT_EQ(Form.VkGraph1->GetTitle(), "Area/MaxArea");
    EXPECT_EQ(Form.VkGraph1->GetYAxis().GetMax(), 1);
    EXPECT_EQ(G.Cell(1, 1).DisplayText(), "1.000");
}

}  // namespace
}  // namespace sarnova::test

namespace sarnova::test {
namespace {

// A half hull drawn as one B-spline surface whose open aft end is bent in plan, so that no plane
// closes it: the sectional-area curve refuses the draughts that put that end under water, as the
// hydrostatics do, and "Create Calculation Sections" refuses the hull by name and adds nothing.
TEST_F(HydrostaticWindows, AnOpenEndNoPlaneClosesIsRefusedByTheCurveAndTheSections) {
    auto Made = std::make_unique<TGeoBSurf>();
    TBSplineSurface& S = Made->Surface();
    S.SetSize(3, 3);
    S.Clear();
    for (int I = 0; I < 3; ++I) {
        const TMVector Section[] = {{0, 0, 0}, {0, 2, 0}, {0, 2, 2}};
        for (int J = 0; J < 3; ++J) {
            TMVector P = Section[J];
            P.X = 5.0 * I + (I == 0 ? 0.4 * P.Y * P.Y : 0);
            S.Point(I, J).SetVector(P);
        }
    }
    S.SetOrderU(2);
    S.SetOrderV(3);
    Made->SetName("Bent");
    auto* Bent = static_cast<TGeoBSurf*>(Doc.Add(std::move(Made)));
    Doc.ClearSelection();
    Bent->SetSelected(true);
    auto ExpectRefused = [](const std::function<void()>& Run, bool BelowWaterline) {
        try {
            Run();
            ADD_FAILURE() << "not refused";
        } catch (const EError& E) {
            const std::string What = E.what();
            EXPECT_EQ(What.rfind("Bent: the hull is not closed: its aft end at x ", 0), 0u) << What;
            EXPECT_NE(What.find(BelowWaterline ? " is open below the waterline and does not lie in one plane"
                                               : " is open and does not lie in one plane"),
                      std::string::npos)
                << What;
        }
    };
    TSecAreaForm Curve;
    Curve.SetDocument(&Doc);
    ExpectRefused([&] { Curve.Prepare(); }, true);
    EXPECT_EQ(Curve.VkGraph1->GetSeriesList().Count(), 0);
    // Below the keel nothing is under water, and the curve is drawn.
    Curve.Edit1->setText("-0.5");
    Curve.Calculate();
    EXPECT_EQ(Curve.VkGraph1->GetSeriesList().Count(), 1);
    const int Count = Doc.Count();
    ExpectRefused([&] { Bent->CreateCalculationSections(); }, false);
    EXPECT_EQ(Doc.Count(), Count);
}

}  // namespace
}  // namespace sarnova::test
