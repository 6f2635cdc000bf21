/*
 * Prints a grid model through an IVkGridPrinter, split into pages of column and row bands. The
 * option setters keep a fit-to-pages bit set and call the virtual Changed, which the manager uses
 * to drop any pagination in progress. PrintGrid runs the fixed sequence: EndPagination, then
 * BeginPagination, then BeginDoc, then one PrintPage per page index, then EndDoc. BeginPagination
 * measures the printer-to-screen ratio and may replace FScale with a fitted value. It then fills
 * FColumnBands and FRowBands, and GetPageCellRange turns a page index into a cell rectangle.
 * FPrintRatio and FScale scale every printed width, height, gap, font size and pen width.
 */
#include "controls/VkGridPrint.h"

#include <algorithm>
#include <climits>

#include "foundation/Errors.h"
#include "controls/VkGridModel.h"

namespace sarnova {

namespace {

// Saturates instead of wrapping, so an oversized 64-bit product such as 3000000000 becomes
// INT_MAX.
int ToInt(long long Value) { return static_cast<int>(std::clamp<long long>(Value, INT_MIN, INT_MAX)); }

}  // namespace

// ---- TVkGridPagePrintOptions ----

void TVkGridPagePrintOptions::SetWideFitPages(int Value) {
    // An unchanged value returns before Changed, so a pagination in progress is kept.
    if (Value == FWideFitPages) return;
    FWideFitPages = Value;
    // Only this direction's bit is added; with FitPages already fpHigh, this gives 3, and
    // BeginPagination then takes the smaller of the two fitted scales.
    FFitPages |= fpWide;
    Changed();
}

void TVkGridPagePrintOptions::SetHighFitPages(int Value) {
    if (Value == FHighFitPages) return;
    FHighFitPages = Value;
    FFitPages |= fpHigh;
    Changed();
}

void TVkGridPagePrintOptions::SetScale(int Value) {
    if (Value == FScale) return;
    FScale = Value;
    // A scale set by hand turns fitting off; otherwise BeginPagination would overwrite it.
    FFitPages = 0;
    Changed();
}

void TVkGridPagePrintOptions::SetRowSpaces(int Value) {
    if (Value == FRowSpaces) return;
    FRowSpaces = Value;
    Changed();
}

void TVkGridPagePrintOptions::SetFitPages(TVkGridPrintFitPages Value) {
    if (Value == FFitPages) return;
    FFitPages = Value;
    Changed();
}

void TVkGridPagePrintOptions::SetRowHeaders(bool Value) {
    if (Value == FRowHeaders) return;
    FRowHeaders = Value;
    Changed();
}

void TVkGridPagePrintOptions::SetColumnHeaders(bool Value) {
    if (Value == FColumnHeaders) return;
    FColumnHeaders = Value;
    Changed();
}

// Fields are copied directly, bypassing the setters, so the FitPages bits come over as they are
// and Changed runs once at the end.
void TVkGridPagePrintOptions::Assign(const TVkGridPagePrintOptions& Source) {
    PrintDirection = Source.PrintDirection;
    FWideFitPages = Source.FWideFitPages;
    FHighFitPages = Source.FHighFitPages;
    FScale = Source.FScale;
    FFitPages = Source.FFitPages;
    FRowHeaders = Source.FRowHeaders;
    FColumnHeaders = Source.FColumnHeaders;
    GridLines = Source.GridLines;
    CellColors = Source.CellColors;
    FRowSpaces = Source.FRowSpaces;
    Changed();
}

// ---- TVkGridPagePrintManager ----

TVkGridPagePrintManager::TVkGridPagePrintManager(TVkGridModel& Grid) : FGrid(Grid) {}

// EndPagination only clears state, so it is harmless when nothing was paginated.
TVkGridPagePrintManager::~TVkGridPagePrintManager() { EndPagination(); }

void TVkGridPagePrintManager::Changed() {
    if (FPaginating) EndPagination();
}

// Every printer use goes through here, so a grid without a printer raises EError.
IVkGridPrinter& TVkGridPagePrintManager::Printer() const {
    IVkGridPrinter* P = FGrid.GetPrinter();
    if (!P) throw EError("TVkGridPagePrintManager - No printer");
    return *P;
}

int TVkGridPagePrintManager::PrintedWidth(int Column) const {
    // Divides by 100000, which is 1000 for the ratio times 100 for the percent; a width of 80,
    // ratio 5000 and scale 50 gives 80*5000*50/100000 = 200.
    return ToInt(static_cast<long long>(FGrid.Column(Column).GetWidth()) * FPrintRatio * FScale / 100000);
}

int TVkGridPagePrintManager::PrintedHeight(int Row) const {
    return ToInt(static_cast<long long>(FGrid.Row(Row).GetHeight()) * FPrintRatio * FScale / 100000);
}

// Uses the grid's default row height, not the height of any particular row.
int TVkGridPagePrintManager::RowGap() const {
    return ToInt(static_cast<long long>(FGrid.GetRowHeight()) * FPrintRatio * FScale / 100000);
}

int TVkGridPagePrintManager::HeadingHeight() const {
    // The extra line is the blank one below the heading; two heading lines take three gaps.
    return Heading.empty() ? 0 : static_cast<int>(Heading.size() + 1) * RowGap();
}

void TVkGridPagePrintManager::BeginPagination() {
    if (FPaginating) throw EError("TVkGridPagePrintManager.BeginPagination - Already Paginating");
    IVkGridPrinter& P = Printer();
    const std::string Sample = "TVkGridPagePrintManager";
    // The ratio compares the same sample text in the same font on printer and screen: 150 screen
    // pixels against 900 printer pixels gives 6000. Both max(1, ...) calls keep the division and
    // the ratio nonzero.
    const int Screen = FGrid.ScreenTextWidth(FGrid.GetFont(), Sample);
    FPrintRatio = std::max(1, ToInt(static_cast<long long>(P.TextWidth(FGrid.GetFont(), Sample)) * 1000 /
                                    std::max(1, Screen)));
    // The fitted scale is written straight to FScale, not through SetScale, so FitPages stays set
    // and Changed is not called. It remains readable through GetScale afterwards.
    if (FFitPages != 0) {
        int A = 0;
        if (FFitPages == fpWide)
            A = FitWideScale();
        else if (FFitPages == fpHigh)
            A = FitHighScale();
        else
            A = std::min(FitWideScale(), FitHighScale());
        // A page too small for any scale still prints at 1 %, rather than at nothing.
        FScale = std::clamp(A, 1, 100);
    }
    // Set before the helpers run, so a failure in any of them is undone by the catch, and the
    // manager is left not paginating before the exception goes on.
    FPaginating = true;
    try {
        CreateRanges();
        PaginateColumns();
        PaginateRows();
    } catch (...) {
        EndPagination();
        throw;
    }
}

void TVkGridPagePrintManager::EndPagination() {
    FRowBands.clear();
    FColumnBands.clear();
    FRangesExist = false;
    FPaginating = false;
}

void TVkGridPagePrintManager::CreateRanges() {
    // A second call without EndPagination throws.
    if (FRangesExist) throw EError("TVkGridPagePrintManager.CreateRanges - Cell ranges already exist");
    FRowBands.clear();
    FColumnBands.clear();
    FRangesExist = true;
}

int TVkGridPagePrintManager::FitWideScale() const {
    // The page width expressed in screen pixels at scale 100.
    const long long Available = static_cast<long long>(Printer().PageWidth()) * 1000 / std::max(1, FPrintRatio);
    long long Needed = 0;
    for (int C = FGrid.GetFixedColumns(); C < FGrid.GetColCount(); ++C) Needed += FGrid.Column(C).GetWidth();
    // Header columns repeat on each page, so they count once per page of the fit.
    if (FRowHeaders)
        for (int C = 0; C < std::min(FGrid.GetFixedColumns(), FGrid.GetColCount()); ++C)
            Needed += static_cast<long long>(FWideFitPages) * FGrid.Column(C).GetWidth();
    // Nothing to fit: the scale stays as it is.
    if (Needed <= 0) return 100;
    // Scale in percent: a 4000-pixel page at ratio 5000 gives Available 800, and 1600 needed on
    // one page gives 1*100*800/1600 = 50.
    return ToInt(static_cast<long long>(FWideFitPages) * 100 * Available / Needed);
}

int TVkGridPagePrintManager::FitHighScale() const {
    const long long Available = static_cast<long long>(Printer().PageHeight()) * 1000 / std::max(1, FPrintRatio);
    long long Needed = 0;
    for (int R = FGrid.GetFixedRows(); R < FGrid.GetRowCount(); ++R) Needed += FGrid.Row(R).GetHeight();
    if (FColumnHeaders)
        for (int R = 0; R < std::min(FGrid.GetFixedRows(), FGrid.GetRowCount()); ++R)
            Needed += static_cast<long long>(FHighFitPages) * FGrid.Row(R).GetHeight();
    if (FRowSpaces > 0)
        Needed += static_cast<long long>(FGrid.GetRowCount() - FGrid.GetFixedRows()) * FGrid.GetRowHeight() / FRowSpaces;
    // The heading and its blank line repeat on each page of the fit.
    if (!Heading.empty()) Needed += static_cast<long long>(FHighFitPages) * (Heading.size() + 1) * FGrid.GetRowHeight();
    if (Needed <= 0) return 100;
    return ToInt(static_cast<long long>(FHighFitPages) * 100 * Available / Needed);
}

// A column wider than the page gets a band of its own and is cut at the page edge; a band never
// starts before it holds a column, so no page is printed with headers alone.
void TVkGridPagePrintManager::PaginateColumns() {
    const int PageWidth = Printer().PageWidth();
    const int Fixed = std::min(FGrid.GetFixedColumns(), FGrid.GetColCount());
    long long Header = 0;
    if (FRowHeaders)
        for (int C = 0; C < Fixed; ++C) Header += PrintedWidth(C);
    // A page must at least hold the headers; otherwise no band could take a column.
    if (Header > PageWidth)
        throw EError(
            "TVkGridPagePrintManager.PaginateColumns - The print width of the columns headers is greater than the "
            "width of the page");
    // The first band starts at the first non-fixed column.
    FColumnBands.assign(1, FGrid.GetFixedColumns());
    long long X = Header;
    for (int I = FGrid.GetFixedColumns(); I < FGrid.GetColCount(); ++I) {
        X += PrintedWidth(I);
        // Page 1000, headers 200, three columns of 300: X reaches 1100 at the third column, which
        // opens a band with X = 500. A band's first column never opens another, even when it
        // overflows on its own.
        if (X > PageWidth && I != FColumnBands.back()) {
            FColumnBands.push_back(I);
            X = Header + PrintedWidth(I);
        }
    }
}

// The grid's last row never opens a page of its own: it stays on the page before.
void TVkGridPagePrintManager::PaginateRows() {
    // The rows share the page with the heading above them.
    const int PageHeight = Printer().PageHeight() - HeadingHeight();
    const int Fixed = std::min(FGrid.GetFixedRows(), FGrid.GetRowCount());
    long long Header = 0;
    if (FColumnHeaders)
        for (int R = 0; R < Fixed; ++R) Header += PrintedHeight(R);
    if (Header > PageHeight)
        throw EError(
            "TVkGridPagePrintManager.PaginateRows - The print height of the rows headers is greater than the height "
            "of the page");
    // The first row band starts at the first non-fixed row.
    FRowBands.assign(1, FGrid.GetFixedRows());
    long long Y = Header;
    int N = 0;
    const int Last = FGrid.GetRowCount() - 1;
    for (int I = FGrid.GetFixedRows(); I <= Last; ++I) {
        Y += PrintedHeight(I);
        // The Last test keeps the final row on the current page even when it overflows it.
        if (Y > PageHeight && I != Last && I != FRowBands.back()) {
            FRowBands.push_back(I);
            Y = Header + PrintedHeight(I);
            // N counts the rows on the current band, so the gaps restart with each page, as
            // PrintPage does.
            N = 1;
        } else {
            ++N;
        }
        // After every RowSpaces-th row of a band, a gap is added to the running height.
        if (FRowSpaces > 0 && N % FRowSpaces == 0) Y += RowGap();
    }
}

int TVkGridPagePrintManager::GetPageCount() const {
    if (!FPaginating) throw EError("TVkGridPagePrintManager.GetPageCount - Pages not available (not paginating)");
    // Each row band is printed with each column band.
    return static_cast<int>(FRowBands.size() * FColumnBands.size());
}

TVkGridRect TVkGridPagePrintManager::GetPageCellRange(int PageIndex) const {
    const int Count = GetPageCount();
    if (PageIndex < 0 || PageIndex >= Count)
        throw EError("TVkGridPagePrintManager.GetPageCellRange - Index out of range");
    const int ColumnBandCount = static_cast<int>(FColumnBands.size());
    const int RowBandCount = static_cast<int>(FRowBands.size());
    int RowBand = 0;
    int ColumnBand = 0;
    // With 2 column bands and 3 row bands, page 3 is row band 1, column band 1 across first, and
    // row band 0, column band 1 down first.
    if (PrintDirection == pdAcrossFirst) {
        RowBand = PageIndex / ColumnBandCount;
        ColumnBand = PageIndex % ColumnBandCount;
    } else {
        RowBand = PageIndex % RowBandCount;
        ColumnBand = PageIndex / RowBandCount;
    }
    auto BandEnd = [](const std::vector<int>& Bands, int Band, int Count) {
        // A band ends one before the start of the next band; the last band runs to the grid's
        // final column or row.
        return Band + 1 < static_cast<int>(Bands.size()) ? Bands[static_cast<size_t>(Band) + 1] - 1 : Count - 1;
    };
    return {FColumnBands[static_cast<size_t>(ColumnBand)], FRowBands[static_cast<size_t>(RowBand)],
            BandEnd(FColumnBands, ColumnBand, FGrid.GetColCount()), BandEnd(FRowBands, RowBand, FGrid.GetRowCount())};
}

int TVkGridPagePrintManager::PrintPage(const TVkGridRect& Range) {
    const int FixedColumns = std::min(FGrid.GetFixedColumns(), FGrid.GetColCount());
    const int FixedRows = std::min(FGrid.GetFixedRows(), FGrid.GetRowCount());
    const TFont& FixedFont = FGrid.GetFixedFont();
    const TFont& Font = FGrid.GetFont();
    int X0 = 0;
    // All grid rows start below the heading.
    const int Top = HeadingHeight();
    int Y = Top;
    if (!Heading.empty()) {
        IVkGridPrinter& P = Printer();
        const int Gap = RowGap();
        TFont LineFont = Font;
        // The heading font shrinks with the scale, like cell fonts do.
        LineFont.Size = ToInt(static_cast<long long>(Font.Size) * FScale / 100);
        for (std::size_t I = 0; I < Heading.size(); ++I) {
            TFont Shown = LineFont;
            // Only the first heading line is drawn bold.
            if (I == 0) Shown.Style = static_cast<std::uint8_t>(Shown.Style | fsBold);
            const int LineTop = static_cast<int>(I) * Gap;
            P.DrawText({0, LineTop, P.PageWidth(), LineTop + Gap}, Heading[I], Shown, 0);
        }
    }
    // The corner above the row headers and left of the column headers.
    if (FRowHeaders && FColumnHeaders) {
        for (int R = 0; R < FixedRows; ++R) {
            int X = 0;
            const int H = PrintedHeight(R);
            for (int C = 0; C < FixedColumns; ++C) {
                std::uint8_t Edges = 0;
                if (C == 0) Edges |= ceLeft;
                if (C == FixedColumns - 1) Edges |= ceRight;
                if (R == 0) Edges |= ceTop;
                if (R == FixedRows - 1) Edges |= ceBottom;
                const int W = PrintedWidth(C);
                PrintCell(C, R, {X, Y, X + W, Y + H}, Edges, FixedFont);
                X += W;
            }
            // X0 is left at the width of the row headers, so the column headers start to the right
            // of the corner.
            X0 = X;
            Y += H;
        }
    }
    if (FColumnHeaders) {
        // Restarts at the heading's bottom, so the column headers share their rows with the
        // corner. Either way, Y ends below the fixed rows.
        Y = Top;
        for (int R = 0; R < FixedRows; ++R) {
            int X = X0;
            const int H = PrintedHeight(R);
            for (int C = Range.Left; C <= Range.Right; ++C) {
                std::uint8_t Edges = 0;
                if (R == 0) Edges |= ceTop;
                if (R == FixedRows - 1) Edges |= ceBottom;
                // The right edge closes the header block only when row headers frame its other
                // side.
                if (C == Range.Right && FRowHeaders) Edges |= ceRight;
                const int W = PrintedWidth(C);
                PrintCell(C, R, {X, Y, X + W, Y + H}, Edges, FixedFont);
                X += W;
            }
            Y += H;
        }
    }
    const int LastRow = FGrid.GetRowCount() - 1;
    // One screen pixel in printer pixels at this scale: 100*5000/100000 = 5. It can round to 0 at
    // small ratios.
    const int PenWidth = ToInt(static_cast<long long>(FScale) * FPrintRatio / 100000);
    int N = 0;
    for (int R = Range.Top; R <= Range.Bottom; ++R) {
        int X = 0;
        const int H = PrintedHeight(R);
        if (FRowHeaders)
            for (int C = 0; C < FixedColumns; ++C) {
                std::uint8_t Edges = 0;
                if (C == 0) Edges |= ceLeft;
                if (C == FixedColumns - 1) Edges |= ceRight;
                if (R == Range.Bottom) Edges |= ceBottom;
                const int W = PrintedWidth(C);
                PrintCell(C, R, {X, Y, X + W, Y + H}, Edges, FixedFont);
                X += W;
            }
        for (int C = Range.Left; C <= Range.Right; ++C) {
            std::uint8_t Edges = 0;
            if (R == Range.Bottom && FColumnHeaders) Edges |= ceBottom;
            if (C == Range.Right && FRowHeaders) Edges |= ceRight;
            const int W = PrintedWidth(C);
            PrintCell(C, R, {X, Y, X + W, Y + H}, Edges, Font);
            X += W;
        }
        Y += H;
        ++N;
        // No gap follows the grid's last row; N counts from this page's first row, as in
        // PaginateRows.
        if (R != LastRow && FRowSpaces > 0 && N % FRowSpaces == 0) {
            const int Gap = RowGap();
            if (FRowHeaders && !GridLines) {
                IVkGridPrinter& P = Printer();
                // Without grid lines, these vertical strokes at 0, X0 and the row's right end
                // carry the borders through the gap.
                for (int LineX : {0, X0, X}) P.Line(LineX, Y, LineX, Y + Gap, PenWidth);
            }
            Y += Gap;
        }
    }
    // The bottom of the grid on the page, below any final gap.
    return Y;
}

void TVkGridPagePrintManager::PrintCell(int Column, int Row, const TRect& Rect, std::uint8_t Edges,
                                        const TFont& Font) {
    IVkGridPrinter& P = Printer();
    TVkCell& Cell = FGrid.Cell(Column, Row);
    TFont CellFont = Font;
    CellFont.Size = ToInt(static_cast<long long>(Font.Size) * FScale / 100);
    // The text area stops one pixel short on the right and bottom.
    const TRect TextRect{Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1};
    // Only cells with a colour of their own are filled, and only when CellColors is on.
    if (CellColors && !Cell.ParentColor) P.FillRect(TextRect, Cell.GetColor());
    if (!Cell.ParentTextColor) CellFont.Color = Cell.GetTextColor();
    if (!Cell.ParentFontStyle) CellFont.Style = Cell.GetFontStyle();
    // The screen's inner margins, to scale, so that a right-aligned figure never runs into the text of
    // the next cell.
    const auto Scaled = [&](int Pixels) { return ToInt(static_cast<long long>(Pixels) * FPrintRatio * FScale / 100000); };
    // Left margin 2 and right margin 4 screen pixels, to scale; the max keeps the right edge from
    // falling left of the left edge in narrow cells.
    const TRect Inside{TextRect.Left + Scaled(2), TextRect.Top, std::max(TextRect.Left + Scaled(2), TextRect.Right - Scaled(4)),
                       TextRect.Bottom};
    P.DrawText(Inside, Cell.DisplayText(), CellFont, Cell.DrawAlignment());
    // With grid lines on, every cell gets a full frame, whatever edges the caller passed.
    if (GridLines) Edges = ceAll;
    if (Edges == 0) return;
    // The line box reaches one pixel past the cell, so neighbouring cells draw their shared
    // borders on the same pixels.
    const TRect E{Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1};
    const int PenWidth = ToInt(static_cast<long long>(FScale) * FPrintRatio / 100000);
    if (Edges == ceAll) {
        P.FrameRect(E, PenWidth);
        return;
    }
    if (Edges & ceLeft) P.Line(E.Left, E.Top, E.Left, E.Bottom, PenWidth);
    if (Edges & ceTop) P.Line(E.Left, E.Top, E.Right, E.Top, PenWidth);
    if (Edges & ceRight) P.Line(E.Right, E.Top, E.Right, E.Bottom, PenWidth);
    if (Edges & ceBottom) P.Line(E.Left, E.Bottom, E.Right, E.Bottom, PenWidth);
}

void TVkGridPagePrintManager::PrintGrid(const std::string& Title) {
    // Clears any pagination left open, which would otherwise make BeginPagination throw.
    EndPagination();
    BeginPagination();
    IVkGridPrinter& P = Printer();
    // A failure here ends only the pagination, since no document was begun.
    try {
        P.SetTitle(Title);
        P.BeginDoc();
    } catch (...) {
        EndPagination();
        throw;
    }
    try {
        const int Count = GetPageCount();
        for (int I = 0; I < Count; ++I) {
            PrintPage(GetPageCellRange(I));
            // A new page is started only between pages, never after the last one.
            if (I < Count - 1) P.NewPage();
        }
    } catch (...) {
        // A job that fails part way is still ended before the pagination is cleared.
        P.EndDoc();
        EndPagination();
        throw;
    }
    P.EndDoc();
    EndPagination();
}

}  // namespace sarnova
