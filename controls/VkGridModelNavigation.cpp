// The grid's layout, scrolling, current cell, selection, mouse and keyboard.
#include <algorithm>
#include <vector>

#include "controls/VkGridModel.h"

namespace sarnova {

// ---- Layout ----

int TVkGridModel::SumWidths(int From, int To) {
    // Adds the widths of columns From to To inclusive, so a range with To below From, such as
    // SumWidths(0, -1), gives 0.
    int Sum = 0;
    for (int C = From; C <= To; ++C) Sum += Column(C).GetWidth();
    return Sum;
}

int TVkGridModel::SumHeights(int From, int To) {
    int Sum = 0;
    for (int R = From; R <= To; ++R) Sum += Row(R).GetHeight();
    return Sum;
}

// The fixed count is capped at the column count so that a fixed count above it never asks for a
// column past the last; with no fixed columns the sum is over 0 to -1 and gives 0.
int TVkGridModel::FixedWidths() { return SumWidths(0, std::min(FFixedColumns, FColCount) - 1); }

int TVkGridModel::FixedHeights() { return SumHeights(0, std::min(FFixedRows, FRowCount) - 1); }

TRect TVkGridModel::CellRect(int C, int R) {
    TRect Rect;
    // A scrolled-out column lies left of the data area: with fixed widths 50, FLeftCol 5 and
    // columns 3 and 4 of width 20, column 3 starts at 50 - 40 = 10, behind the fixed columns.
    if (C < FFixedColumns)
        Rect.Left = SumWidths(0, C - 1);
    else if (C < FLeftCol)
        Rect.Left = FixedWidths() - SumWidths(C, FLeftCol - 1);
    else
        Rect.Left = FixedWidths() + SumWidths(FLeftCol, C - 1);
    Rect.Right = Rect.Left + Column(C).GetWidth();
    // Rows follow the same three cases as columns: fixed rows from the top, rows above FTopRow
    // above the data area, and the rest below the fixed rows.
    if (R < FFixedRows)
        Rect.Top = SumHeights(0, R - 1);
    else if (R < FTopRow)
        Rect.Top = FixedHeights() - SumHeights(R, FTopRow - 1);
    else
        Rect.Top = FixedHeights() + SumHeights(FTopRow, R - 1);
    Rect.Bottom = Rect.Top + Row(R).GetHeight();
    return Rect;
}

void TVkGridModel::CellAtPoint(int X, int Y, bool Clamp, int& C, int& R) {
    // Walk searches the fixed entries from position 0 first, then the scrolled entries from First
    // on, with each one's edge following the last; it returns the index whose span holds Pos.
    auto Walk = [&](int Pos, int Fixed, int First, int Count, auto Size) {
        int Edge = 0;
        for (int I = 0; I < std::min(Fixed, Count); ++I) {
            const int Next = Edge + Size(I);
            if (Pos >= Edge && Pos < Next) return I;
            Edge = Next;
        }
        // First is floored at 0 so that a negative first index never reaches Size.
        for (int I = std::max(First, 0); I < Count; ++I) {
            // After the fixed loop Edge is the fixed total, so this break only stops a negative
            // position.
            if (Pos < Edge) break;
            const int Next = Edge + Size(I);
            if (Pos < Next) return I;
            Edge = Next;
        }
        // With Clamp, a point past the last edge gives the last index (Count - 1, which is -1 when
        // Count is 0); a point before the first edge gives -1 either way.
        return Clamp && Pos >= Edge ? Count - 1 : -1;
    };
    R = Walk(Y, FFixedRows, FTopRow, FRowCount, [this](int I) { return Row(I).GetHeight(); });
    C = Walk(X, FFixedColumns, FLeftCol, FColCount, [this](int I) { return Column(I).GetWidth(); });
}

// The area right of the fixed columns and below the fixed rows, up to the client size.
TRect TVkGridModel::DataRect() { return {FixedWidths(), FixedHeights(), ClientWidth(), ClientHeight()}; }

bool TVkGridModel::IsCellVisible(int C, int R) {
    const TRect Cell = CellRect(C, R);
    const TRect Data = DataRect();
    // An overlap test, so a cell only partly inside the data area counts as visible.
    return Cell.Left < Data.Right && Cell.Right > Data.Left && Cell.Top < Data.Bottom && Cell.Bottom > Data.Top;
}

int TVkGridModel::VisibleColCount() const {
    // With FLeftCol 2 and FLastCol 6 this gives 4; when FLastCol is -1 every non-fixed column is
    // counted.
    return FLastCol != -1 ? FLastCol - FLeftCol : FColCount - FFixedColumns;
}

int TVkGridModel::VisibleRowCount() const { return FLastRow != -1 ? FLastRow - FTopRow : FRowCount - FFixedRows; }

void TVkGridModel::UpdateLastRow() {
    // FLastRow becomes the row before the first whose bottom passes the client height, and stays
    // -1 when every row from FTopRow fits.
    FLastRow = -1;
    // CellRect is asked for column 0 below, so at least one column must exist.
    if (FColCount <= 0 || FFixedRows >= FRowCount) return;
    if (FTopRow < FRowCount) {
        for (int I = FTopRow; I < FRowCount; ++I)
            if (CellRect(0, I).Bottom > ClientHeight()) {
                FLastRow = I - 1;
                break;
            }
        return;
    }
    // Rows were deleted under the scrolled view: scroll back so that the last row ends the view.
    FTopRow = FRowCount - 1;
    // Walks up from the last row until the heights fill the free space or the fixed rows are
    // reached: with 100 free and rows of 30, the totals 30, 60, 90, 120 stop at FRowCount - 4.
    const int Free = ClientHeight() - FixedHeights();
    int Total = 0;
    for (;;) {
        Total += Row(FTopRow).GetHeight();
        if (Total >= Free || FTopRow - 1 < FFixedRows) break;
        --FTopRow;
    }
    FLastRow = FRowCount - 1;
}

void TVkGridModel::UpdateLastCol() {
    FLastCol = -1;
    if (FRowCount <= 0 || FFixedColumns >= FColCount) return;
    if (FLeftCol < FColCount) {
        for (int I = FLeftCol; I < FColCount; ++I)
            if (CellRect(I, 0).Right > ClientWidth()) {
                FLastCol = I - 1;
                break;
            }
        return;
    }
    // The column form of the recovery in UpdateLastRow, for columns deleted under a scrolled view.
    FLeftCol = FColCount - 1;
    const int Free = ClientWidth() - FixedWidths();
    int Total = 0;
    for (;;) {
        Total += Column(FLeftCol).GetWidth();
        if (Total >= Free || FLeftCol - 1 < FFixedColumns) break;
        --FLeftCol;
    }
    FLastCol = FColCount - 1;
}

void TVkGridModel::UpdateScrollBars() {
    // Bar 0 is the horizontal bar, as in ScrollTo; each range runs from the first scrollable index
    // to the last, with the visible count as its page.
    SetScrollBarInfo(0, FFixedColumns, FColCount - 1, VisibleColCount());
    SetScrollBarInfo(1, FFixedRows, FRowCount - 1, VisibleRowCount());
}

void TVkGridModel::SetTopRow(int R) {
    if (R == FTopRow) return;
    const int Max = MaxTopRow();
    // The new top row is floored at the fixed rows and capped at MaxTopRow; the early return above
    // skips this when R equals the current top row.
    FTopRow = R < FFixedRows ? FFixedRows : std::min(R, Max);
    SetScrollBarPosition(1, FTopRow);
    UpdateLastRow();
    Invalidate();
}

void TVkGridModel::SetLeftCol(int C) {
    if (C == FLeftCol) return;
    const int Max = MaxLeftCol();
    FLeftCol = C < FFixedColumns ? FFixedColumns : std::min(C, Max);
    SetScrollBarPosition(0, FLeftCol);
    UpdateLastCol();
    Invalidate();
}

int TVkGridModel::MaxTopRow() {
    // Subtracts heights from the last row upward until the free space is used up: with 100 free,
    // rows of 30 and rows up to 9, Free goes 70, 40, 10, -20 and the answer is 6; if all rows fit
    // it is FFixedRows.
    int Free = ClientHeight() - FixedHeights();
    int Answer = FFixedRows;
    for (int I = FRowCount - 1; I >= FFixedRows && Free > 0; --I) {
        Free -= Row(I).GetHeight();
        Answer = I;
    }
    return Free > 0 ? FFixedRows : Answer;
}

int TVkGridModel::MaxLeftCol() {
    int Free = ClientWidth() - FixedWidths();
    int Answer = FFixedColumns;
    for (int I = FColCount - 1; I >= FFixedColumns && Free > 0; --I) {
        Free -= Column(I).GetWidth();
        Answer = I;
    }
    return Free > 0 ? FFixedColumns : std::max(Answer, FFixedColumns);
}

void TVkGridModel::ShowRowAtBottom(int R) {
    // Walks up from R until the space runs out, then tops the view one row below: with 100 free
    // and rows of 30, R 9 reaches row 6 at -20, so the top row is 7 and rows 7 to 9 (90) end the
    // view.
    int Free = ClientHeight() - FixedHeights();
    int Last = R + 1;
    for (int I = R; I >= FFixedRows && Free > 0; --I) {
        Free -= Row(I).GetHeight();
        Last = I;
    }
    SetTopRow(Free > 0 ? FFixedRows : Last + 1);
}

void TVkGridModel::ShowColumnAtRight(int C) {
    int Free = ClientWidth() - FixedWidths();
    int Last = C + 1;
    for (int I = C; I >= FFixedColumns && Free > 0; --I) {
        Free -= Column(I).GetWidth();
        Last = I;
    }
    SetLeftCol(Free > 0 ? FFixedColumns : Last + 1);
}

void TVkGridModel::MakeCellVisible(int C, int R) {
    // Scrolls right only when FLastCol is known; at -1 every column from FLeftCol fits and there
    // is nothing to scroll to.
    if (C < FLeftCol)
        SetLeftCol(C);
    else if (FLastCol >= 0 && C > FLastCol)
        ShowColumnAtRight(C);
    if (R < FTopRow)
        SetTopRow(R);
    else if (FLastRow >= 0 && R > FLastRow)
        ShowRowAtBottom(R);
}

void TVkGridModel::ScrollTo(int Bar, int Position) {
    // Unlike SetTopRow and SetLeftCol, the position is taken without clamping and the scroll bar
    // position is not set here.
    if (Bar == 0) {
        FLeftCol = Position;
        UpdateLastCol();
    } else {
        FTopRow = Position;
        UpdateLastRow();
    }
    Invalidate();
}

void TVkGridModel::UpdateAutoSize() {
    if (!FAutoSize) return;
    int Width = ClientWidth();
    int Height = ClientHeight();
    // On an axis stretched by alignment, or whose columns or rows share the client size, the
    // current size is kept; otherwise the grid takes the sum of all its columns or rows.
    if (Align != alTop && Align != alBottom && Align != alClient && !(FOptions & loAutoSizeColumns))
        Width = SumWidths(0, FColCount - 1);
    if (Align != alLeft && Align != alRight && Align != alClient && !(FOptions & loAutoSizeRows))
        Height = SumHeights(0, FRowCount - 1);
    if (Width != ClientWidth() || Height != ClientHeight()) ChangeClientSize(Width, Height);
}

void TVkGridModel::AutoSizeColumns() {
    if (!(FOptions & loAutoSizeColumns)) return;
    // Fixed columns and the non-shared columns are counted as taken; the rest of the client width
    // is split equally among the AutoSize columns.
    int Taken = FixedWidths();
    int N = 0;
    for (int C = FFixedColumns; C < FColCount; ++C) {
        if (FColumns[C]->AutoSize)
            ++N;
        else
            Taken += FColumns[C]->FSize;
    }
    if (N < 1) return;
    // Integer division leaves the remainder unused: client 400, 50 fixed and 100 taken give 250 /
    // 3 = 83 for each of three columns.
    const int W = (ClientWidth() - Taken) / N;
    for (int C = FFixedColumns; C < FColCount; ++C)
        if (FColumns[C]->AutoSize && (W >= 4 || FColumns[C]->FAutoLeast > 0))
            FColumns[C]->FSize = std::max(W, FColumns[C]->FAutoLeast);
}

void TVkGridModel::FitColumnsToText(int MinWidth) {
    // Room for the cell's margins and the grid line on both sides of the text.
    constexpr int Padding = 12;
    // Each column's width is its widest displayed text plus padding, never below MinWidth; fixed
    // cells are measured in the fixed font.
    for (int C = 0; C < FColCount; ++C) {
        int Width = MinWidth;
        for (int R = 0; R < FRowCount; ++R) {
            const bool Fixed = R < FFixedRows || C < FFixedColumns;
            Width = std::max(Width, ScreenTextWidth(Fixed ? FFixedFont : FFont, Cell(C, R).DisplayText()) + Padding);
        }
        // A sharing column keeps its share and takes the measured width only as its least width,
        // so AutoSizeColumns still spreads the spare room.
        if (FColumns[C]->AutoSize)
            FColumns[C]->FAutoLeast = Width;
        else
            FColumns[C]->SetWidth(Width);
    }
    AutoSizeColumns();
}

void TVkGridModel::SpreadColumnsOverText(int MinWidth) {
    // Zero or a negative value stores 0, which makes SpreadColumns return at once in later layout
    // passes.
    FSpreadMinWidth = std::max(0, MinWidth);
    if (FSpreadMinWidth == 0) return;
    LayoutPass();
    Invalidate();
}

void TVkGridModel::SpreadColumns() {
    if (FSpreadMinWidth <= 0 || FColCount <= 0) return;
    constexpr int Padding = 12;
    // Every column starts at the stored minimum and grows to its widest text plus padding; Needed
    // is summed in 64 bits.
    std::vector<int> Widths(static_cast<std::size_t>(FColCount), FSpreadMinWidth);
    long long Needed = 0;
    for (int C = 0; C < FColCount; ++C) {
        int& Width = Widths[static_cast<std::size_t>(C)];
        for (int R = 0; R < FRowCount; ++R) {
            const bool Fixed = R < FFixedRows || C < FFixedColumns;
            Width = std::max(Width, ScreenTextWidth(Fixed ? FFixedFont : FFont, Cell(C, R).DisplayText()) + Padding);
        }
        Needed += Width;
    }
    // Room beyond the text is split evenly, and the remainder gives one pixel to the leftmost
    // columns: 97 spare over 4 columns gives 25, 24, 24, 24.
    const long long Spare = std::max<long long>(0, ClientWidth() - Needed);
    for (int C = 0; C < FColCount; ++C) {
        // AutoSize is cleared so that the sharing in later layout passes leaves these widths
        // alone.
        FColumns[C]->AutoSize = false;
        FColumns[C]->FSize = Widths[static_cast<std::size_t>(C)] + static_cast<int>(Spare / FColCount) +
                             (C < Spare % FColCount ? 1 : 0);
    }
}

void TVkGridModel::AutoSizeRows() {
    if (!(FOptions & loAutoSizeRows)) return;
    int Taken = FixedHeights();
    int N = 0;
    for (int R = FFixedRows; R < FRowCount; ++R) {
        if (FRows[R]->AutoSize)
            ++N;
        else
            Taken += FRows[R]->FSize;
    }
    if (N < 1) return;
    const int H = (ClientHeight() - Taken) / N;
    // Unlike columns, a share below 4 leaves every AutoSize row as it is, and there is no least
    // height.
    if (H < 4) return;
    for (int R = FFixedRows; R < FRowCount; ++R)
        if (FRows[R]->AutoSize) FRows[R]->FSize = H;
}

void TVkGridModel::LayoutPass() {
    // The client size is settled first, then widths that depend on it, spreading after sharing so
    // it wins, then the last visible column and row from the new sizes, and the scroll bars last.
    UpdateAutoSize();
    AutoSizeColumns();
    SpreadColumns();
    AutoSizeRows();
    UpdateLastCol();
    UpdateLastRow();
    UpdateScrollBars();
}

void TVkGridModel::Resize() { LayoutPass(); }

void TVkGridModel::ClampFixedCounts() {
    FFixedRows = std::min(FFixedRows, FRowCount);
    FFixedColumns = std::min(FFixedColumns, FColCount);
}

// ---- Current cell and selection ----

bool TVkGridModel::SetCurrentCell(int C, int R) {
    // Fixed and out-of-range cells can never become current.
    if (C < FFixedColumns || R < FFixedRows || C >= FColCount || R >= FRowCount) return false;
    // A cell that is already current gives true without another select event; a vetoed cell gives
    // false.
    if (IsCurrentCell(C, R) || !CanSelectCell(C, R)) return IsCurrentCell(C, R);
    // The open edit is committed first, since EndEdit writes to whatever cell is current at that
    // moment.
    if (FEditing) EndEdit(true);
    const TVkFormat Kind = Cell(C, R).GetFormat();
    HideCellButtons(Kind != lfComboBox, Kind != lfButton);
    FCurrentColumn = C;
    FCurrentRow = R;
    // A new current cell always collapses the selection to itself.
    FSelection = {C, R, C, R};
    MakeCellVisible(C, R);
    FocusGrid();
    DoSelectRange();
    Invalidate();
    return true;
}

bool TVkGridModel::CanSelectCell(int C, int R) {
    if (!(FOptions & loSelecting)) return false;
    bool CanSelect = true;
    if (OnSelectCell) OnSelectCell(this, C, R, CanSelect);
    // A combo cell that may be selected has its drop-down list filled here, before editing and
    // AutoComplete search it; the bounds check lets a call with -1, -1 pass without filling.
    if (CanSelect && C >= 0 && R >= 0 && C < FColCount && R < FRowCount && Cell(C, R).GetFormat() == lfComboBox)
        FillDropDownList(C, R);
    return CanSelect;
}

bool TVkGridModel::SelectColumn(int C) { return SetCurrentCell(ClampColumn(C), FCurrentRow); }

bool TVkGridModel::SelectRow(int R) { return SetCurrentCell(FCurrentColumn, ClampRow(R)); }

int TVkGridModel::ClampColumn(int C) const {
    if (C < FFixedColumns) return FFixedColumns;
    return C >= FColCount ? FColCount - 1 : C;
}

int TVkGridModel::ClampRow(int R) const {
    if (R < FFixedRows) return FFixedRows;
    return R >= FRowCount ? FRowCount - 1 : R;
}

TVkGridRect TVkGridModel::NormalizeRange(const TVkGridRect& Range) const {
    // Each corner is clamped, then the corners are ordered: {5, 9, 2, 0} with one fixed row and
    // column becomes Left 2, Top 1, Right 5, Bottom 9.
    TVkGridRect N{ClampColumn(Range.Left), ClampRow(Range.Top), ClampColumn(Range.Right), ClampRow(Range.Bottom)};
    if (N.Left > N.Right) std::swap(N.Left, N.Right);
    if (N.Top > N.Bottom) std::swap(N.Top, N.Bottom);
    return N;
}

void TVkGridModel::DoSelectRange() {
    if (OnSelectRange) OnSelectRange(this, FSelection);
}

void TVkGridModel::ExtendSelection(int C, int R) {
    // The range spans the current cell and (C, R), clamped to the non-fixed cells; a -1 from
    // CellAtPoint is lifted to the first non-fixed index.
    FSelection.Left = std::max(std::min(FCurrentColumn, C), FFixedColumns);
    FSelection.Top = std::max(std::min(FCurrentRow, R), FFixedRows);
    FSelection.Right = std::min(std::max(FCurrentColumn, C), FColCount - 1);
    FSelection.Bottom = std::min(std::max(FCurrentRow, R), FRowCount - 1);
    MakeCellVisible(C, R);
    DoSelectRange();
    Invalidate();
}

// A selection that does not exist has no edge to move: moving it would make a range of fixed or
// missing cells.
void TVkGridModel::MoveSelectionEdge(int Columns, int Rows) {
    if (!(FOptions & loRangeSelection)) return;
    if (FSelection.Left < 0 || FSelection.Top < 0) return;
    TVkGridRect& S = FSelection;
    auto Move = [](int& Low, int& High, int Current, int Delta, int Min, int Max) {
        // The edge moved is the one away from the current cell: with Top 3, Bottom 5 and current
        // row 5, Rows -1 moves Top to 2; a one-cell range moves High, and a swap below fixes its
        // order.
        const long long Moved = (High > Low && High == Current ? Low : High) + static_cast<long long>(Delta);
        // The sum is taken in 64 bits and cut back to the int range, since Ctrl+Shift passes the
        // whole row or column count.
        const int Clamped = static_cast<int>(std::clamp<long long>(Moved, -1LL << 31, (1LL << 31) - 1));
        if (High > Low && High == Current)
            Low = Clamped;
        else
            High = Clamped;
        if (High < Low) std::swap(Low, High);
        Low = std::max(Low, Min);
        High = std::min(High, Max);
    };
    if (Rows != 0) Move(S.Top, S.Bottom, FCurrentRow, Rows, FFixedRows, FRowCount - 1);
    if (Columns != 0) Move(S.Left, S.Right, FCurrentColumn, Columns, FFixedColumns, FColCount - 1);
    DoSelectRange();
    Invalidate();
}

void TVkGridModel::SetSelection(const TVkGridRect& Range) {
    if (!(FOptions & loRangeSelection)) return;
    const TVkGridRect N = NormalizeRange(Range);
    // SetCurrentCell collapses the selection, so the range is set after it; the near corner is
    // made visible last so that it wins when both cannot be shown.
    SetCurrentCell(N.Left, N.Top);
    FSelection = N;
    MakeCellVisible(N.Right, N.Bottom);
    MakeCellVisible(N.Left, N.Top);
    DoSelectRange();
    Invalidate();
}

void TVkGridModel::SelectAll() {
    // Skipped while an edit is open.
    if (FEditing) return;
    SetSelection({FFixedColumns, FFixedRows, FColCount - 1, FRowCount - 1});
}

void TVkGridModel::UnselectRange() {
    FSelection = TVkGridRect{};
    // The select event for an empty selection is sent only with loDeSelectionEvent.
    if (FOptions & loDeSelectionEvent) DoSelectRange();
}

void TVkGridModel::ClearSelection() {
    if ((FOptions & loPersistentFocus) || FEditing) return;
    // The select handler gets a call with -1, -1; the bounds check in CanSelectCell then fills no
    // drop-down list.
    CanSelectCell(-1, -1);
    FCurrentColumn = 0;
    FCurrentRow = 0;
    UnselectRange();
    Invalidate();
}

bool TVkGridModel::InSelection(int C, int R) const {
    // The Left and Top tests make a cleared selection, marked by a negative corner, match no cell.
    return C >= FSelection.Left && C <= FSelection.Right && R >= FSelection.Top && R <= FSelection.Bottom &&
           FSelection.Left >= 0 && FSelection.Top >= 0;
}

// ---- Mouse ----

int TVkGridModel::ColumnEdgeAt(int X, int Y) {
    // Column edges are caught only within the fixed header rows, within 4 pixels on either side.
    if (!(FOptions & loColumnSizing) || Y >= FixedHeights()) return -1;
    const int Last = FLastCol == -1 ? FColCount - 1 : FLastCol - 1;
    int Edge = FixedWidths();
    for (int C = std::max(FLeftCol, 0); C <= Last && C < FColCount; ++C) {
        Edge += Column(C).GetWidth();
        if (std::abs(X - Edge) < 5) return C;
    }
    return -1;
}

int TVkGridModel::RowEdgeAt(int X, int Y) {
    if (!(FOptions & loRowSizing) || X >= FixedWidths()) return -1;
    const int Last = FLastRow == -1 ? FRowCount - 1 : FLastRow - 1;
    int Edge = FixedHeights();
    for (int R = std::max(FTopRow, 0); R <= Last && R < FRowCount; ++R) {
        Edge += Row(R).GetHeight();
        if (std::abs(Y - Edge) < 5) return R;
    }
    return -1;
}

void TVkGridModel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button != mbLeft) {
        // Buttons other than the left one go only to the handler.
        if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
        return;
    }
    if (const int C = ColumnEdgeAt(X, Y); C >= 0) {
        FSizingColumn = C;
        const int Edge = CellRect(C, 0).Right;
        // The offset keeps the grab point's distance to the edge, so the sizing line does not jump
        // on the first move.
        FSizingOffset = Edge - X;
        FSizingPos = Edge;
        Invalidate();
        SetGridCursor(crHSplit);
        return;
    }
    if (const int R = RowEdgeAt(X, Y); R >= 0) {
        FSizingRow = R;
        const int Edge = CellRect(0, R).Bottom;
        FSizingOffset = Edge - Y;
        FSizingPos = Edge;
        Invalidate();
        SetGridCursor(crVSplit);
        return;
    }
    FSizingColumn = -1;
    FSizingRow = -1;
    SetGridCursor(crDefault);
    // The focus returns to the grid unless the press falls inside the current cell while its
    // editor has the focus.
    if (CurrentCell() && FCurrentColumn >= FFixedColumns && FCurrentRow >= FFixedRows) {
        if (EditorFocused()) {
            const TRect R = CellRect(FCurrentColumn, FCurrentRow);
            if (X < R.Left || X >= R.Right || Y < R.Top || Y >= R.Bottom) FocusGrid();
        } else {
            FocusGrid();
        }
    }
    int C = -1;
    int R = -1;
    CellAtPoint(X, Y, false, C, R);
    // A drag extends the selection only from a press that made a cell current; points outside
    // every cell give -1 and are refused.
    FMouseSelecting = SetCurrentCell(C, R);
}

void TVkGridModel::MouseMove(TShiftState Shift, int X, int Y) {
    if (FSizingColumn >= 0 || FSizingRow >= 0) {
        // While sizing, only the line position follows the mouse; the width changes on release.
        FSizingPos = (FSizingColumn >= 0 ? X : Y) + FSizingOffset;
        Invalidate();
        return;
    }
    // Without the left button the cursor shows which edges can be dragged.
    if (!(Shift & ssLeft)) {
        if (ColumnEdgeAt(X, Y) >= 0) {
            SetGridCursor(crHSplit);
        } else if (RowEdgeAt(X, Y) >= 0) {
            SetGridCursor(crVSplit);
        } else {
            SetGridCursor(crDefault);
            if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
        }
        return;
    }
    if ((FOptions & loSelecting) && (FOptions & loRangeSelection) && FMouseSelecting && !FEditing) {
        int C = -1;
        int R = -1;
        // Clamp is on, so dragging past the last row or column keeps extending to it.
        CellAtPoint(X, Y, true, C, R);
        ExtendSelection(C, R);
        return;
    }
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TVkGridModel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FSizingColumn >= 0) {
        TVkColumn& C = Column(FSizingColumn);
        // Out of the sharing first, so that the layout pass of the new width keeps it.
        C.AutoSize = false;
        // The width is the line's position minus the column's left edge: left 100 and a line at
        // 180 give 80.
        C.SetWidth(FSizingPos - CellRect(FSizingColumn, 0).Left);
        FSizingColumn = -1;
        UpdateAutoSize();
        AutoSizeColumns();
        Invalidate();
        UpdateLastCol();
        UpdateScrollBars();
        return;
    }
    if (FSizingRow >= 0) {
        TVkRow& R = Row(FSizingRow);
        R.AutoSize = false;
        R.SetHeight(FSizingPos - CellRect(0, FSizingRow).Top);
        FSizingRow = -1;
        UpdateAutoSize();
        AutoSizeRows();
        Invalidate();
        UpdateLastRow();
        UpdateScrollBars();
        return;
    }
    // The release that ends a selecting drag is not passed to the handler.
    if (Button == mbLeft && FMouseSelecting) {
        FMouseSelecting = false;
        return;
    }
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TVkGridModel::MouseWheel(int Delta) {
    // The wheel moves the current row, and SetCurrentCell scrolls to it; SelectRow clamps at
    // either end.
    if (Delta > 0)
        SelectRow(FCurrentRow - 1);
    else if (Delta < 0)
        SelectRow(FCurrentRow + 1);
}

void TVkGridModel::DblClick() {
    ShowEditor();
    if (OnDblClick) OnDblClick(this);
}

// ---- Keyboard ----

void TVkGridModel::KeyDown(TKeyCode Key, TShiftState Shift) {
    const bool Ctrl = Shift & ssCtrl;
    const bool ShiftHeld = Shift & ssShift;
    if (Ctrl && ShiftHeld) {
        switch (Key) {
            // Moving by the whole column or row count pushes the edge to the end of the grid,
            // where Move clamps it.
            case VK_LEFT: MoveSelectionEdge(-FColCount, 0); break;
            case VK_UP: MoveSelectionEdge(0, -FRowCount); break;
            case VK_RIGHT: MoveSelectionEdge(FColCount, 0); break;
            case VK_DOWN: MoveSelectionEdge(0, FRowCount); break;
            default: break;
        }
        return;
    }
    if (Ctrl) {
        switch (Key) {
            case VK_HOME:
                SelectColumn(FFixedColumns);
                SelectRow(FFixedRows);
                break;
            case VK_LEFT: SelectColumn(FFixedColumns); break;
            case VK_RIGHT: SelectColumn(FColCount - 1); break;
            case VK_UP: SelectRow(FFixedRows); break;
            case VK_DOWN: SelectRow(FRowCount - 1); break;
            case 'A': SelectAll(); break;
            case 'C': CopySelectionToClipboard(); break;
            default: break;
        }
        return;
    }
    if (ShiftHeld) {
        switch (Key) {
            case VK_LEFT: MoveSelectionEdge(-1, 0); break;
            case VK_UP: MoveSelectionEdge(0, -1); break;
            case VK_RIGHT: MoveSelectionEdge(1, 0); break;
            case VK_DOWN: MoveSelectionEdge(0, 1); break;
            default: break;
        }
        return;
    }
    switch (Key) {
        case VK_RETURN:
            // Enter moves down only when no edit is open; the editor's own Enter is handled in
            // EditorKeyPress.
            if (!FEditing && RowForwarding) SelectRow(FCurrentRow + 1);
            break;
        case VK_DOWN: SelectRow(FCurrentRow + 1); break;
        case VK_UP: SelectRow(FCurrentRow - 1); break;
        case VK_PRIOR:
            // VisibleRowCount is read again after SetTopRow has updated FLastRow, so the current
            // row moves by the count of the new view.
            SetTopRow(FTopRow - VisibleRowCount());
            SelectRow(FCurrentRow - VisibleRowCount());
            break;
        case VK_NEXT:
            SetTopRow(FTopRow + VisibleRowCount());
            SelectRow(FCurrentRow + VisibleRowCount());
            break;
        case VK_HOME: SelectColumn(FFixedColumns); break;
        case VK_LEFT: SelectColumn(FCurrentColumn - 1); break;
        case VK_RIGHT: SelectColumn(FCurrentColumn + 1); break;
        // Clears only with loClearing, and only an existing selection.
        case VK_DELETE: ClearSelectedCells(); break;
        case VK_F2: ShowEditor(); break;
        default:
            if (OnKeyDown) OnKeyDown(this, Key, Shift);
            break;
    }
}

void TVkGridModel::KeyPress(char32_t Key) {
    // Printable characters and backspace open the editor with that character in it; 127 and other
    // control characters go only to the handler.
    if (Key == U'\b' || (Key >= 32 && Key != 127)) {
        ShowEditorWithChar(Key);
        return;
    }
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TVkGridModel::KeyUp(TKeyCode Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

}  // namespace sarnova
