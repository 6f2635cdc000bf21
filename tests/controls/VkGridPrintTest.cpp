// Printing a grid without printer: options, fitting, page bands, gaps and the print job.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/TextUtils.h"
#include "controls/VkGridModel.h"
#include "VkGridTestSupport.h"

namespace sarnova {
namespace {

// A printer whose text is 10 pixels a character at a print ratio of Ratio, and that records the job.
class TRecordingPrinter : public IVkGridPrinter {
public:
    // Page size in printer pixels, against which pagination cuts the column and row bands.
    int Width = 1000;
    int Height = 1000;
    // Print ratio in thousandths: TextWidth scales 10 pixels a character by Ratio/1000, so "abc"
    // at 2500 measures 3*10*2500/1000 = 75.
    int Ratio = 1000;
    bool Busy = false;
    // This is compared with TextCalls before the increment, so calls count from 0 and the default
    // -1 never matches; a value of 3 makes the fourth DrawText throw.
    int FailOnText = -1;  // throws on this DrawText call
    std::string Title;
    // These counters of the job calls are compared with each other to check that a begun job is
    // ended and how many page breaks came between.
    int Begun = 0;
    int Ended = 0;
    int NewPages = 0;
    int TextCalls = 0;
    // Each Line call is stored as X0, Y0, X1, Y1, and GapTops reads the vertical ones.
    std::vector<std::tuple<int, int, int, int>> Lines;
    std::vector<TRect> Frames;
    std::vector<std::pair<TRect, TColor>> Fills;

    // Busy stands for a job already running, and Print leaves a busy printer untouched, as the
    // last test shows.
    bool Printing() const override { return Busy; }
    void SetTitle(const std::string& Value) override { Title = Value; }
    void BeginDoc() override { ++Begun; }
    void NewPage() override { ++NewPages; }
    void EndDoc() override { ++Ended; }
    int PageWidth() const override { return Width; }
    int PageHeight() const override { return Height; }
    int TextWidth(const TFont&, const std::string& Text) override {
        return static_cast<int>(Text.size()) * 10 * Ratio / 1000;
    }
    void FillRect(const TRect& Rect, TColor Color) override { Fills.emplace_back(Rect, Color); }
    struct TText {
        TRect Rect;
        std::string Text;
        bool Bold;
    };
    std::vector<TText> Texts;
    void DrawText(const TRect& Rect, const std::string& Text, const TFont& Font, int) override {
        if (TextCalls++ == FailOnText) throw std::runtime_error("paper jam");
        Texts.push_back({Rect, Text, (Font.Style & fsBold) != 0});
    }
    void Line(int X0, int Y0, int X1, int Y1, int) override { Lines.emplace_back(X0, Y0, X1, Y1); }
    void FrameRect(const TRect& Rect, int) override { Frames.push_back(Rect); }
};

class TPrintGrid : public TVkGridModel {
public:
    TRecordingPrinter Printer;
    // The printer is a member, built before this body runs, so the model gets a pointer to an
    // object owned by the same test grid.
    TPrintGrid() { SetPrinter(&Printer); }
    // Screen text measures 10 pixels a character, like the printer at ratio 1000, so screen and
    // print widths agree unless a test changes Ratio.
    int ScreenTextWidth(const TFont&, const std::string& Text) override { return static_cast<int>(Text.size()) * 10; }
};

TEST(VkGridPrintOptions, WritesThatChangeTheFitting) {
    TPrintGrid G;
    TVkGridPagePrintManager& O = G.PrintOptions();
    O.SetFitPages(fpHigh);
    // Setting a scale by hand drops any fitting, so the fpHigh set just before reads back as 0;
    // each fit-page count then turns its own flag back on.
    O.SetScale(80);
    EXPECT_EQ(O.GetFitPages(), 0);
    O.SetWideFitPages(2);
    EXPECT_EQ(O.GetFitPages(), fpWide);
    O.SetHighFitPages(3);
    EXPECT_EQ(O.GetFitPages(), fpWide | fpHigh);

    // A change of the options ends a pagination under way.
    O.BeginPagination();
    EXPECT_TRUE(O.IsPaginating());
    TVkGridPagePrintOptions Other;
    Other.SetRowSpaces(4);
    Other.GridLines = true;
    // O is a reference to the grid's own options, so after Other is copied in it reports Other's
    // row spaces and grid lines. The scale set to 80 above reads 100 afterward, so the copy
    // replaces the scale too.
    G.SetPrintOptions(&Other);
    EXPECT_FALSE(O.IsPaginating());
    EXPECT_EQ(O.GetRowSpaces(), 4);
    EXPECT_TRUE(O.GridLines);
    EXPECT_EQ(O.GetScale(), 100);
}

TEST(VkGridPrintOptions, FittingNeverEnlarges) {
    // Six data columns of 64 pixels: 384 pixels of data.
    const std::pair<int, int> Cases[] = {{768, 100}, {384, 100}, {192, 50}, {96, 25}};
    for (auto [PageWidth, Scale] : Cases) {
        TPrintGrid G;
        G.Printer.Width = PageWidth;
        G.PrintOptions().SetFitPages(fpWide);
        G.PrintOptions().BeginPagination();
        EXPECT_EQ(G.PrintOptions().GetScale(), Scale) << PageWidth;
        EXPECT_EQ(G.PrintOptions().GetFitPages(), fpWide);
    }
    TPrintGrid G;
    // At a ratio of 2000 each screen pixel prints as two, so a 64-pixel data column prints 128
    // wide.
    G.Printer.Ratio = 2000;
    G.PrintOptions().BeginPagination();
    EXPECT_EQ(G.PrintOptions().GetPrintRatio(), 2000);
    EXPECT_EQ(G.PrintOptions().PrintedWidth(1), 128);
}

TEST(VkGridPagination, PagesRunAcrossOrDownFirst) {
    TPrintGrid G;
    G.Printer.Width = 130;  // two columns a page
    G.Printer.Height = 80;  // three rows a page
    TVkGridPagePrintManager& M = G.PrintOptions();
    M.BeginPagination();
    EXPECT_EQ(M.ColumnBands(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(M.RowBands(), (std::vector<int>{1, 4}));
    EXPECT_EQ(M.GetPageCount(), 6);
    // Pages run across first: with column bands 1-2, 3-4, 5-6 and row bands 1-3, 4-6, page 4 is
    // the second column band of the second row band, so columns 3-4 by rows 4-6.
    EXPECT_EQ(M.GetPageCellRange(4), (TVkGridRect{3, 4, 4, 6}));
    M.PrintDirection = pdDownFirst;
    // Down-first order counts the row bands first within each column band, so page 4 is the third
    // column band and first row band: columns 5-6 by rows 1-3.
    EXPECT_EQ(M.GetPageCellRange(4), (TVkGridRect{5, 1, 6, 3}));
    // Six pages are indexed 0 to 5, so 6 is refused. A second BeginPagination while one runs is
    // refused too, and after EndPagination the page count is no longer available.
    EXPECT_EQ(ErrorOf([&] { M.GetPageCellRange(6); }), "TVkGridPagePrintManager.GetPageCellRange - Index out of range");
    EXPECT_EQ(ErrorOf([&] { M.BeginPagination(); }), "TVkGridPagePrintManager.BeginPagination - Already Paginating");
    M.EndPagination();
    EXPECT_EQ(ErrorOf([&] { M.GetPageCount(); }),
              "TVkGridPagePrintManager.GetPageCount - Pages not available (not paginating)");
}

TEST(VkGridPagination, TheLastRowNeverOpensAPage) {
    TPrintGrid G;
    G.Printer.Height = 100;  // four rows a page
    G.SetSize(2, 6);         // five data rows
    G.PrintOptions().BeginPagination();
    // Four rows fit, and the fifth, being the last, stays in the first band instead of opening a
    // page of its own. With a sixth row the fifth does open a band, holding rows 5 to 6.
    EXPECT_EQ(G.PrintOptions().RowBands(), (std::vector<int>{1}));
    G.PrintOptions().EndPagination();
    G.SetRowCount(7);
    G.PrintOptions().BeginPagination();
    EXPECT_EQ(G.PrintOptions().RowBands(), (std::vector<int>{1, 5}));
}

TEST(VkGridPagination, ColumnsWiderThanThePageGetABandEachAndNoPageIsEmpty) {
    TPrintGrid G;
    G.Printer.Width = 50;
    G.PrintOptions().BeginPagination();
    // No 64-pixel column fits in 50 pixels, yet each still gets a band of its own, so page 0 holds
    // column 1 alone over all six rows.
    EXPECT_EQ(G.PrintOptions().ColumnBands(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(G.PrintOptions().GetPageCellRange(0), (TVkGridRect{1, 1, 1, 6}));
}

TEST(VkGridPagination, HeadersWiderThanThePageCannotBePrinted) {
    TPrintGrid G;
    G.Printer.Width = 50;
    G.PrintOptions().SetRowHeaders(true);
    // The failed pagination is left ended, so the options can be changed and BeginPagination tried
    // again at once, as the second half does.
    EXPECT_EQ(ErrorOf([&] { G.PrintOptions().BeginPagination(); }),
              "TVkGridPagePrintManager.PaginateColumns - The print width of the columns headers is greater than "
              "the width of the page");
    EXPECT_FALSE(G.PrintOptions().IsPaginating());
    G.PrintOptions().SetRowHeaders(false);
    // 20 pixels is less than one 24-pixel row, so the column headers now fail the row pagination
    // in the same way.
    G.Printer.Height = 20;
    G.PrintOptions().SetColumnHeaders(true);
    EXPECT_EQ(ErrorOf([&] { G.PrintOptions().BeginPagination(); }),
              "TVkGridPagePrintManager.PaginateRows - The print height of the rows headers is greater than the "
              "height of the page");
}

// The vertical lines RowHeaders draws through each gap: as long as a row is high.
std::vector<int> GapTops(const TRecordingPrinter& P, int Gap) {
    std::vector<int> Tops;
    for (auto [X0, Y0, X1, Y1] : P.Lines)
        if (X0 == X1 && Y1 - Y0 == Gap && (Tops.empty() || Tops.back() != Y0)) Tops.push_back(Y0);
    return Tops;
}

TEST(VkGridPrintPage, RowSpacesLeaveGapsButNotAfterTheLastRow) {
    // A gap, as high as a 24-pixel row, follows every fifth data row. With 12 rows the gaps come
    // after rows 5 and 10, at 5*24 = 120 and 11*24 = 264, and printing ends at 14 slots. With 10
    // rows there is no gap after the last row, and printing ends at 11 slots.
    const std::tuple<int, std::vector<int>, int> Cases[] = {
        {12, {120, 264}, 12 * 24 + 2 * 24},
        {10, {120}, 10 * 24 + 24},
    };
    for (const auto& [DataRows, Tops, Bottom] : Cases) {
        TPrintGrid G;
        G.Printer.Height = 2000;
        G.SetSize(3, DataRows + 1);
        TVkGridPagePrintManager& M = G.PrintOptions();
        M.SetRowSpaces(5);
        M.SetRowHeaders(true);
        M.BeginPagination();
        ASSERT_EQ(M.GetPageCount(), 1);
        // PrintPage returns the bottom of what it printed, which is the Bottom of each case.
        EXPECT_EQ(M.PrintPage(M.GetPageCellRange(0)), Bottom) << DataRows;
        EXPECT_EQ(GapTops(G.Printer, 24), Tops) << DataRows;
    }
}

// The heading stands on every page above the grid, which starts below it and a blank line; the pages
// hold that many fewer rows.
TEST(VkGridPrintPage, TheHeadingStandsAboveTheGridOnEveryPage) {
    TPrintGrid G;
    G.Printer.Height = 170;  // seven rows of 24 a page, four of them under the heading
    G.SetSize(2, 9);         // eight data rows
    G.Cell(1, 1).SetValue(std::string("first"));
    TVkGridPagePrintManager& M = G.PrintOptions();
    M.Heading = {"Hydrostatics", "Hull: Ship"};
    // Two heading lines and a blank line take three 24-pixel rows: 72.
    EXPECT_EQ(M.HeadingHeight(), 72);
    M.PrintGrid("job");
    // Eight data rows at four a page make two pages, and NewPage comes only between them.
    EXPECT_EQ(G.Printer.NewPages, 1);
    std::vector<int> HeadingTops, FirstCellTops;
    for (const auto& T : G.Printer.Texts) {
        if (T.Text == "Hydrostatics") {
            EXPECT_TRUE(T.Bold);
            HeadingTops.push_back(T.Rect.Top);
        }
        if (T.Text == "Hull: Ship") { EXPECT_FALSE(T.Bold); }
        if (T.Text == "first") FirstCellTops.push_back(T.Rect.Top);
    }
    // The heading is drawn at the top of both pages, while the first cell's text is drawn once, 72
    // pixels down on the first page.
    EXPECT_EQ(HeadingTops, (std::vector<int>{0, 0}));
    EXPECT_EQ(FirstCellTops, (std::vector<int>{72}));
    M.BeginPagination();
    // The bands confirm the count: rows 1 to 4, then 5 on, so four rows a page fit under the
    // 72-pixel heading in 170 pixels.
    EXPECT_EQ(M.RowBands(), (std::vector<int>{1, 5}));
}

TEST(VkGridPrintPage, CellsAreFramedFilledAndEdged) {
    TPrintGrid G;
    G.SetSize(3, 3);
    G.Row(1).SetColor(clRed);
    TVkGridPagePrintManager& M = G.PrintOptions();
    M.GridLines = true;
    M.BeginPagination();
    M.PrintPage(M.GetPageCellRange(0));
    ASSERT_EQ(G.Printer.Frames.size(), 4u);  // the data cells only: no headers asked for
    // A frame runs one pixel past the 64 by 24 cell, to 65 and 25, while the red fill stops short
    // at 63 by 23.
    EXPECT_EQ(G.Printer.Frames[0], (TRect{0, 0, 65, 25}));
    // Only the two cells of the red row are filled.
    ASSERT_EQ(G.Printer.Fills.size(), 2u);
    EXPECT_EQ(G.Printer.Fills[0].second, clRed);
    EXPECT_EQ(G.Printer.Fills[0].first, (TRect{0, 0, 63, 23}));

    // Without grid lines and headers a page has no lines at all.
    TPrintGrid Plain;
    Plain.PrintOptions().BeginPagination();
    Plain.PrintOptions().PrintPage(Plain.PrintOptions().GetPageCellRange(0));
    EXPECT_TRUE(Plain.Printer.Lines.empty());
    EXPECT_TRUE(Plain.Printer.Frames.empty());
}

// A right-aligned figure never runs into the text of the cell after it: every cell's text keeps an
// inner margin on both sides, at any print ratio.
TEST(VkGridPrintPage, CellTextsKeepApartFromTheirNeighbours) {
    for (const int Ratio : {1000, 2500, 7000}) {
        TPrintGrid G;
        G.Printer.Ratio = Ratio;
        G.Printer.Width = 100000;
        G.SetSize(4, 2);
        G.PrintOptions().BeginPagination();
        G.PrintOptions().PrintPage(G.PrintOptions().GetPageCellRange(0));
        std::vector<TRect> Row;
        for (const auto& Text : G.Printer.Texts)
            if (Text.Rect.Top == G.Printer.Texts.front().Rect.Top) Row.push_back(Text.Rect);
        ASSERT_GE(Row.size(), 3u) << Ratio;
        for (std::size_t I = 0; I + 1 < Row.size(); ++I)
            EXPECT_GE(Row[I + 1].Left - Row[I].Right, 4 * Ratio / 1000) << Ratio << " " << I;
        EXPECT_GT(Row.front().Left, 0) << Ratio;
    }
}

TEST(VkGridPrint, AJobIsTitledPagedAndAlwaysEnded) {
    TPrintGrid G;
    G.Printer.Width = 130;
    G.Printer.Height = 80;
    G.Print("");
    // An empty title falls back to the program name followed by " - Grid".
    EXPECT_EQ(G.Printer.Title, GExeName + " - Grid");
    EXPECT_EQ(G.Printer.Begun, 1);
    // A 130 by 80 page makes the six pages of the pagination test, so there are five page breaks.
    EXPECT_EQ(G.Printer.NewPages, 5);
    EXPECT_EQ(G.Printer.Ended, 1);
    EXPECT_FALSE(G.PrintOptions().IsPaginating());

    G.Print("Hydrostatics");
    EXPECT_EQ(G.Printer.Title, "Hydrostatics");

    G.Printer.Busy = true;
    // A busy printer makes Print return without touching the job, so the title and the BeginDoc
    // count stay as they were.
    G.Print("Ignored");
    EXPECT_EQ(G.Printer.Title, "Hydrostatics");
    EXPECT_EQ(G.Printer.Begun, 2);

    G.Printer.Busy = false;
    // The fourth DrawText of the next job throws, yet the job is still ended and the pagination
    // closed, so Ended reaches 3.
    G.Printer.FailOnText = G.Printer.TextCalls + 3;
    EXPECT_THROW(G.Print("Failing"), std::runtime_error);
    EXPECT_EQ(G.Printer.Ended, 3);
    EXPECT_FALSE(G.PrintOptions().IsPaginating());
}

}  // namespace
}  // namespace sarnova
