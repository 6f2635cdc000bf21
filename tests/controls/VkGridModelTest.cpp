// The grid without window: cells, values, formats, layout, selection, keys, mouse and editing.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/Clipboard.h"
#include "controls/VkGridModel.h"
#include "VkGridTestSupport.h"

namespace sarnova {
namespace {

// A grid without window that counts what it is asked to do.
class TProbeGrid : public TVkGridModel {
public:
    // Counts every ComponentChanged call, so a test can check whether a change sent a notice by
    // comparing the count before and after.
    int Notices = 0;
    int Beeps = 0;
    // Counts the notice and then passes it on to the base grid, so the grid still reacts to the
    // change as it would without the probe.
    void ComponentChanged(TVkGridObject* Sender) override {
        ++Notices;
        TVkGridModel::ComponentChanged(Sender);
    }
    // Sends a character to the in-place editor once it is open; the tests open the editor with
    // KeyPress and send the rest of the keys through here.
    void Type(char32_t Key) { PostEditorChar(Key); }
    std::string EditorText() const { return InplaceEditorText(); }
    bool EditorShown() const { return InplaceEditorVisible(); }
    // Reports the caret position and the start and end of the editor's selected text; list
    // completion is checked through the selection it leaves.
    void Caret(int& C, int& S, int& E) const { InplaceEditorCaret(C, S, E); }
    void SetEditorText(const std::string& Text, int SelStart) { SetInplaceEditorText(Text, SelStart); }

protected:
    // Counts each refused key in place of a sound, so the tests can tell how many typed characters
    // the editor turned away.
    void Beep() override { ++Beeps; }
};

// A fresh grid has 7 columns and 7 rows; the view starts at row 1 and column 1, and Cell(0, 0) is
// drawn as a fixed cell.
TEST(VkGridModel, NewGridHasSevenBySevenCellsAndRefusesOthers) {
    TProbeGrid G;
    EXPECT_EQ(G.GetColCount(), 7);
    EXPECT_EQ(G.GetRowCount(), 7);
    // Cell takes the column first and then the row, as GetRow on Cell(6, 6) shows; valid indices
    // run from 0 to 6, so 7 and -1 raise an error that names the location.
    EXPECT_EQ(ErrorOf([&] { G.Cell(7, 0); }), "TVkCells.GetCell - Invalid cell location (7,0)");
    EXPECT_EQ(ErrorOf([&] { G.Cell(0, -1); }), "TVkCells.GetCell - Invalid cell location (0,-1)");
    EXPECT_EQ(G.Cell(6, 6).GetRow(), 6);
    // Row and Column raise a plain list index error rather than the cell error.
    EXPECT_EQ(ErrorOf([&] { G.Row(7); }), "List index out of bounds (7)");
    EXPECT_EQ(ErrorOf([&] { G.Column(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(G.Selection(), TVkGridRect{});
    EXPECT_EQ(G.GetTopRow(), 1);
    EXPECT_EQ(G.GetLeftCol(), 1);
}

// A cell in the general format reads its text as an integer, then as a double, and otherwise keeps
// it as a string.
TEST(VkGridModel, TextValuesBecomeNumbersWhereTheyAreNumbers) {
    TProbeGrid G;
    TVkCell& General = G.Cell(1, 1);
    General.SetValue("12");
    EXPECT_EQ(General.GetValue().Kind(), TVkValue::vkInteger);
    EXPECT_EQ(General.GetValue().AsInteger(), 12);
    General.SetValue("1.5");
    EXPECT_EQ(General.GetValue().Kind(), TVkValue::vkDouble);
    EXPECT_EQ(General.GetValue().AsDouble(), 1.5);
    General.SetValue("abc");
    EXPECT_EQ(General.GetValue().AsString(), "abc");
    // Beyond 32 bits a whole number keeps its value as a double.
    General.SetValue("3000000000");
    EXPECT_EQ(General.GetValue().Kind(), TVkValue::vkDouble);
    EXPECT_EQ(General.GetValue().AsDouble(), 3e9);

    // A numeric cell starts at the integer 0 and stores 0 for text that is no number.
    TVkCell& Numeric = G.Cell(2, 1);
    Numeric.SetFormat(lfNumeric);
    EXPECT_EQ(Numeric.GetValue(), TVkValue(0));
    Numeric.SetValue("abc");
    EXPECT_EQ(Numeric.GetValue().Kind(), TVkValue::vkInteger);
    EXPECT_EQ(Numeric.GetValue().AsInteger(), 0);
    // Switching a cell that holds text to the numeric format turns its value into 0.
    General.SetValue("text");
    General.SetFormat(lfNumeric);
    EXPECT_EQ(General.GetValue(), TVkValue(0));
}

TEST(VkGridModel, DisplayTextFollowsKindAndNumberFormat) {
    TProbeGrid G;
    G.SetFormat(lfNumeric);
    // The third argument sets the decimals shown in fixed form, so 2 shows as 2.000; SetDigits(1)
    // on a column later shows 1.25 as 1.3.
    G.SetFloatFormat(TVkFloatFormat(ffFixed, 10, 3));
    G.Cell(1, 1).SetValue(2);
    G.Cell(2, 1).SetValue(1.5);
    EXPECT_EQ(G.Cell(1, 1).DisplayText(), "2.000");
    EXPECT_EQ(G.Cell(2, 1).DisplayText(), "1.500");
    // An empty numeric cell is shown through the same format as 0.
    EXPECT_EQ(G.Cell(3, 1).DisplayText(), "0.000");  // nothing reads as 0
    // Fixed cells keep the default format and kind.
    G.Cell(0, 1).SetValue(2.5);
    EXPECT_EQ(G.Cell(0, 1).DisplayText(), "2.5");

    TProbeGrid General;
    General.Cell(1, 1).SetValue(2);
    General.Cell(2, 1).SetValue(1.5);
    EXPECT_EQ(General.Cell(1, 1).DisplayText(), "2");
    EXPECT_EQ(General.Cell(2, 1).DisplayText(), "1.5");
    // The default float format already asks for three decimals, so switching it to fixed shows the
    // integer 2 as 2.000.
    General.FloatFormat().SetFormat(ffFixed);
    EXPECT_EQ(General.Cell(1, 1).DisplayText(), "2.000");
    // In exponent form the precision of 4 gives four significant digits, 1.500, and the digits of
    // 2 give a two-digit exponent, E+00.
    General.FloatFormat().SetFormat(ffExponent);
    General.FloatFormat().SetPrecision(4);
    General.FloatFormat().SetDigits(2);
    EXPECT_EQ(General.Cell(2, 1).DisplayText(), "1.500E+00");
}

// DrawAlignment returns 0 for left, 1 for centre and 2 for right.
TEST(VkGridModel, DefaultAlignmentDependsOnKindAndValue) {
    TProbeGrid G;
    G.Cell(1, 1).SetValue(3);
    G.Cell(2, 1).SetValue("x");
    G.Cell(3, 1).SetFormat(lfComboBox);
    G.Cell(3, 1).SetValue(3);
    G.Cell(4, 1).SetFormat(lfNumeric);
    // Integers align right and strings left; a combo box cell aligns left even when it holds a
    // number, and an empty numeric cell aligns right.
    EXPECT_EQ(G.Cell(1, 1).DrawAlignment(), 2);
    EXPECT_EQ(G.Cell(2, 1).DrawAlignment(), 0);
    EXPECT_EQ(G.Cell(3, 1).DrawAlignment(), 0);
    EXPECT_EQ(G.Cell(4, 1).DrawAlignment(), 2);
    EXPECT_EQ(G.Cell(0, 0).DrawAlignment(), 1);  // fixed cells are centred
    // An alignment set on the cell overrides the one chosen by kind.
    G.Cell(1, 1).SetAlignment(laLeftJustify);
    EXPECT_EQ(G.Cell(1, 1).DrawAlignment(), 0);
}

// InsertRow accepts an index up to the row count, where it appends, and returns nullptr outside
// that range without changing the grid.
TEST(VkGridModel, InsertAndDeleteKeepCellsInPlace) {
    TProbeGrid G;
    G.Cell(2, 3).SetValue("a");
    G.Cell(4, 5).SetValue("b");
    ASSERT_NE(G.InsertRow(7), nullptr);
    EXPECT_EQ(G.GetRowCount(), 8);
    EXPECT_EQ(G.InsertRow(9), nullptr);
    EXPECT_EQ(G.InsertColumn(-1), nullptr);
    EXPECT_EQ(G.GetRowCount(), 8);
    // Inserting row 2 moves the value from row 3 to row 4; inserting column 3 moves the value from
    // column 4 to column 5 and leaves column 2 alone.
    G.InsertRow(2);
    EXPECT_EQ(G.Cell(2, 4).GetValue().AsString(), "a");
    G.InsertColumn(3);
    EXPECT_EQ(G.GetColCount(), 8);
    EXPECT_EQ(G.Cell(2, 4).GetValue().AsString(), "a");
    EXPECT_EQ(G.Cell(5, 6).GetValue().AsString(), "b");
    // The inserted column comes with empty cells.
    EXPECT_TRUE(G.Cell(3, 6).GetValue().IsEmpty());
    // Deleting the same column and row puts both values back at their first locations; deleting
    // the out-of-range row 99 changes nothing.
    G.DeleteColumn(3);
    G.DeleteRow(2);
    EXPECT_EQ(G.Cell(2, 3).GetValue().AsString(), "a");
    EXPECT_EQ(G.Cell(4, 5).GetValue().AsString(), "b");
    G.DeleteRow(99);
    EXPECT_EQ(G.GetRowCount(), 8);
}

// Shrinking keeps cell (2, 1) but clears the selection, even though {1, 1, 2, 1} still fits in a 3
// by 2 grid.
TEST(VkGridModel, SetSizeKeepsTheRemainingCellsAndClampsNegativeCounts) {
    TProbeGrid G;
    G.Cell(2, 1).SetValue(21);
    G.Cell(1, 6).SetValue(16);
    G.SetSelection({1, 1, 2, 1});
    G.SetSize(3, 2);
    EXPECT_EQ(G.GetColCount(), 3);
    EXPECT_EQ(G.GetRowCount(), 2);
    EXPECT_EQ(G.Cell(2, 1).GetValue().AsInteger(), 21);
    EXPECT_EQ(G.Selection(), TVkGridRect{});
    // Cells dropped by the shrink are not brought back when the grid grows again; the new row 6
    // has the default height of 24.
    G.SetRowCount(7);
    EXPECT_TRUE(G.Cell(1, 6).GetValue().IsEmpty());
    EXPECT_EQ(G.Row(6).GetHeight(), 24);
    // Negative counts become 0 columns and 0 rows.
    G.SetSize(-2, -5);
    EXPECT_EQ(G.GetColCount(), 0);
    EXPECT_EQ(G.GetRowCount(), 0);
}

// After the grid-wide right alignment, two fixed rows make row 1 a fixed row, yet its cells keep
// the right alignment they were made with.
TEST(VkGridModel, NewFixedRowsKeepTheFormatTheirCellsWereMadeWith) {
    TProbeGrid G;
    G.SetAlignment(laRightJustify);
    G.SetFixedRows(2);
    EXPECT_EQ(G.GetFixedRows(), 2);
    EXPECT_EQ(G.Cell(3, 1).GetAlignment(), laRightJustify);
    // SetFixedAlignment reaches row 1, now fixed, and leaves row 2, a data row, right aligned.
    G.SetFixedAlignment(laLeftJustify);
    EXPECT_EQ(G.Cell(3, 1).GetAlignment(), laLeftJustify);
    EXPECT_EQ(G.Cell(3, 2).GetAlignment(), laRightJustify);
    // The number of fixed columns is clamped to the column count of 7.
    G.SetFixedColumns(10);
    EXPECT_EQ(G.GetFixedColumns(), 7);
}

// A width of 2 is raised to the floor of 4.
TEST(VkGridModel, SizesHaveAFloorAndUnchangedSizesSendNoNotice) {
    TProbeGrid G;
    G.Column(1).SetWidth(2);
    EXPECT_EQ(G.Column(1).GetWidth(), 4);
    const int Before = G.Notices;
    // Rows start at a height of 24, so setting 24 again sends no notice, while 30 does.
    G.Row(1).SetHeight(24);
    EXPECT_EQ(G.Notices, Before);
    G.Row(1).SetHeight(30);
    EXPECT_GT(G.Notices, Before);
    // SetColWidth sets every column, the fixed column 0 included.
    G.SetColWidth(50);
    EXPECT_EQ(G.Column(0).GetWidth(), 50);
    EXPECT_EQ(G.Column(6).GetWidth(), 50);
}

// A column's own float format overrides the grid's for that column, and a row's own format does
// the same for that row.
TEST(VkGridModel, AColumnsFormatReformatsThatColumnOnly) {
    TProbeGrid G;
    G.SetFloatFormat(TVkFloatFormat(ffFixed, 10, 3));
    for (int C = 1; C < 7; ++C)
        for (int R = 1; R < 7; ++R) G.Cell(C, R).SetValue(1.25);
    // With one decimal 1.25 shows as 1.3 in column 2, while column 3 keeps the grid's three
    // decimals, 1.250.
    G.Column(2).FloatFormat().SetDigits(1);
    for (int R = 1; R < 7; ++R) {
        EXPECT_EQ(G.Cell(2, R).DisplayText(), "1.3") << R;
        EXPECT_EQ(G.Cell(3, R).DisplayText(), "1.250") << R;
    }
    // Row 4's two decimals give 1.25 at (5, 4), while row 3 keeps 1.250.
    G.Row(4).FloatFormat().SetDigits(2);
    EXPECT_EQ(G.Cell(5, 4).DisplayText(), "1.25");
    EXPECT_EQ(G.Cell(5, 3).DisplayText(), "1.250");
}

// EndUpdate without a matching BeginUpdate raises; brackets count up, so after two BeginUpdate
// calls the grid stays updating until the second EndUpdate.
TEST(VkGridModel, UpdateBracketsNestAndMismatchRaises) {
    TProbeGrid G;
    EXPECT_EQ(ErrorOf([&] { G.EndUpdate(); }),
              "TVkGrid.EndUpdate - Mismatch between number of BeginUpdate and EndUpdate issues");
    EXPECT_FALSE(G.IsUpdating());
    G.BeginUpdate();
    G.BeginUpdate();
    G.EndUpdate();
    EXPECT_TRUE(G.IsUpdating());
    G.EndUpdate();
    EXPECT_FALSE(G.IsUpdating());
}

// ---- Layout and scrolling ----

TEST(VkGridLayout, MaxTopRowLetsTheLastRowShowInPart) {
    // Ten rows of 30 leave rows 1 to 9 for data, and SetRowHeight also sets the fixed row, leaving
    // 100 of 130 pixels free; MaxTopRow equals the row count minus the rows needed to fill the
    // free height, 10 − ceil(100/30) = 6, so rows 6 to 8 show whole and row 9 shows in part.
    TProbeGrid G;
    G.SetSize(3, 10);
    G.SetRowHeight(30);
    G.SetClientSize(200, 130);  // a free height of 100
    EXPECT_EQ(G.MaxTopRow(), 6);
    // With 90 free pixels three rows fill it exactly: 10 − 3 = 7, so rows 7 to 9 show whole.
    G.SetClientSize(200, 120);
    EXPECT_EQ(G.MaxTopRow(), 7);
    // When every row fits the view cannot scroll, and MaxTopRow stays at the first data row, 1.
    G.SetClientSize(200, 1000);
    EXPECT_EQ(G.MaxTopRow(), 1);
}

TEST(VkGridLayout, CellRectsHitTestsAndLastWholeRow) {
    // Columns default to 64 pixels and rows to 24, so cell (2, 3) spans 128 to 192 across and 72
    // to 96 down, and the point (130, 73) falls inside it.
    TProbeGrid G;
    G.SetClientSize(200, 100);
    EXPECT_EQ(G.CellRect(2, 3), (TRect{128, 72, 192, 96}));
    int C = 0;
    int R = 0;
    G.CellAtPoint(130, 73, false, C, R);
    EXPECT_EQ(std::make_pair(C, R), std::make_pair(2, 3));
    // A point past the cells gives (-1, -1) unless the third argument is true, which clamps it to
    // the last cell, (6, 6).
    G.CellAtPoint(1000, 1000, false, C, R);
    EXPECT_EQ(std::make_pair(C, R), std::make_pair(-1, -1));
    G.CellAtPoint(1000, 1000, true, C, R);
    EXPECT_EQ(std::make_pair(C, R), std::make_pair(6, 6));
    EXPECT_EQ(G.GetLastRow(), 3);  // rows 1 to 3 fit below the fixed row, row 4 not wholly
    // Columns 0 to 2 end at 192, within the width of 200, while column 3 would end at 256.
    EXPECT_EQ(G.GetLastCol(), 2);
    G.SetTopRow(3);
    EXPECT_EQ(G.CellRect(1, 2).Top, 0);  // scrolled off: above the data area
    EXPECT_FALSE(G.IsCellVisible(1, 2));
    EXPECT_TRUE(G.IsCellVisible(1, 3));
}

TEST(VkGridLayout, DeletedRowsUnderAScrolledViewPullItBack) {
    // Twenty rows under a 100-pixel view leave 76 free pixels, which need four rows of 24, so top
    // row 15 is allowed, being at most 20 − 4 = 16.
    TProbeGrid G;
    G.SetSize(3, 20);
    G.SetClientSize(200, 100);
    G.SetTopRow(15);
    EXPECT_EQ(G.GetTopRow(), 15);
    // Cutting to 10 rows lowers the greatest top row to 10 − 4 = 6, and the view is pulled back to
    // it.
    G.SetRowCount(10);
    EXPECT_EQ(G.GetTopRow(), 6);
    EXPECT_EQ(G.GetLastRow(), 9);
    G.SetTopRow(6);
    // Three rows fit in the view, so the top row returns to 1.
    G.SetRowCount(3);
    EXPECT_EQ(G.GetTopRow(), 1);
}

TEST(VkGridLayout, AutoSizedColumnsShareTheFreeWidth) {
    // The fixed column takes 64 of the 364 pixels, and the remaining 300 go to the three
    // auto-sized columns at 100 each.
    TProbeGrid G;
    G.SetSize(4, 3);
    G.SetClientSize(364, 100);
    G.SetOptions(G.GetOptions() | loAutoSizeColumns);
    EXPECT_EQ(G.Column(1).GetWidth(), 100);
    // Column 2 leaves the sharing before it gets its own width, and the other two columns then
    // share 300 − 40 = 260, or 130 each.
    G.Column(2).AutoSize = false;
    G.Column(2).SetWidth(40);
    EXPECT_EQ(G.Column(1).GetWidth(), 130);
    EXPECT_EQ(G.Column(3).GetWidth(), 130);
}

// ---- Selection, keys and mouse ----

struct TSelectionLog {
    // Records each range passed to OnSelectRange and each cell OnSelectCell is asked about; the
    // CanSelect flag is left untouched, so nothing is refused.
    std::vector<TVkGridRect> Ranges;
    std::vector<std::pair<int, int>> Asked;
    void Bind(TVkGridModel& G) {
        G.OnSelectRange = [this](TVkGridModel*, TVkGridRect R) { Ranges.push_back(R); };
        G.OnSelectCell = [this](TVkGridModel*, int C, int R, bool&) { Asked.emplace_back(C, R); };
    }
};

TEST(VkGridSelection, ClickingMakesADataCellCurrent) {
    // At (10, 80) the click lands in fixed column 0 and starts no selection; at (140, 80) it lands
    // in column 2 (128 to 192) and row 3 (72 to 96).
    TProbeGrid G;
    G.SetClientSize(600, 400);
    TSelectionLog Log;
    Log.Bind(G);
    G.MouseDown(mbLeft, ssLeft, 10, 80);  // a fixed cell
    EXPECT_FALSE(G.GetMouseSelecting());
    EXPECT_TRUE(Log.Ranges.empty());
    G.MouseDown(mbLeft, ssLeft, 140, 80);
    G.MouseUp(mbLeft, 0, 140, 80);
    EXPECT_EQ(G.CurrentColumn(), 2);
    EXPECT_EQ(G.CurrentRow(), 3);
    ASSERT_EQ(Log.Ranges.size(), 1u);
    EXPECT_EQ(Log.Ranges[0], (TVkGridRect{2, 3, 2, 3}));
    // Clicking the current cell again does not ask OnSelectCell.
    const size_t Asked = Log.Asked.size();
    // This click lands in the same cell, (2, 3), only one pixel further on.
    G.MouseDown(mbLeft, ssLeft, 141, 81);
    EXPECT_EQ(Log.Asked.size(), Asked);
}

TEST(VkGridSelection, DraggingPastTheEndSelectsToTheLastCell) {
    // Dragging to a point far past the cells clamps the range's far corner to the last cell, (6,
    // 6), and MouseUp ends the mouse selection.
    TProbeGrid G;
    G.SetClientSize(600, 400);
    G.MouseDown(mbLeft, ssLeft, 140, 80);
    G.MouseMove(ssLeft, 5000, 5000);
    G.MouseUp(mbLeft, 0, 5000, 5000);
    EXPECT_EQ(G.Selection(), (TVkGridRect{2, 3, 6, 6}));
    EXPECT_FALSE(G.GetMouseSelecting());
}

TEST(VkGridSelection, ShiftArrowsMoveTheEdgeAwayFromTheCurrentCell) {
    // Shift with an arrow moves the edge of the range that lies away from the current cell: from
    // (2, 2) two downs move the bottom edge to row 4, and one up pulls it back to row 3.
    TProbeGrid G;
    G.SetClientSize(600, 400);
    G.SetCurrentCell(2, 2);
    G.KeyDown(VK_DOWN, ssShift);
    G.KeyDown(VK_DOWN, ssShift);
    EXPECT_EQ(G.Selection(), (TVkGridRect{2, 2, 2, 4}));
    G.KeyDown(VK_UP, ssShift);
    EXPECT_EQ(G.Selection(), (TVkGridRect{2, 2, 2, 3}));

    // With the current cell at the bottom, (2, 5), Shift with Up moves the top edge instead, first
    // to row 3 and then to row 2.
    G.SetCurrentCell(2, 5);
    G.KeyDown(VK_UP, ssShift);
    G.KeyDown(VK_UP, ssShift);
    EXPECT_EQ(G.Selection(), (TVkGridRect{2, 3, 2, 5}));
    G.KeyDown(VK_UP, ssShift);
    EXPECT_EQ(G.Selection(), (TVkGridRect{2, 2, 2, 5}));

    // Ctrl with Shift moves the edge to the end: Right takes the right edge to column 6, and Left,
    // crossing the current column 2, leaves the range from column 1 to column 2, while the current
    // cell stays in column 2.
    G.KeyDown(VK_RIGHT, ssShift | ssCtrl);
    EXPECT_EQ(G.Selection(), (TVkGridRect{2, 2, 6, 5}));
    G.KeyDown(VK_LEFT, ssShift | ssCtrl);
    EXPECT_EQ(G.Selection(), (TVkGridRect{1, 2, 2, 5}));
    EXPECT_EQ(G.CurrentColumn(), 2);

    // Without a selection there is no edge to move.
    G.UnselectRange();
    G.KeyDown(VK_DOWN, ssShift);
    EXPECT_EQ(G.Selection(), TVkGridRect{});
}

TEST(VkGridSelection, NavigationKeysMoveTheCurrentCell) {
    // Each case starts a fresh grid with (3, 3) current, so the moves do not add up: Ctrl sends
    // the cell to the grid's edge, Home goes to column 1, and Return moves down a row.
    struct Case {
        TKeyCode Key;
        TShiftState Shift;
        int Column, Row;
    };
    const Case Cases[] = {
        {VK_DOWN, 0, 3, 4},         {VK_UP, 0, 3, 2},         {VK_RETURN, 0, 3, 4},
        {VK_LEFT, 0, 2, 3},         {VK_RIGHT, 0, 4, 3},      {VK_HOME, 0, 1, 3},
        {VK_HOME, ssCtrl, 1, 1},    {VK_RIGHT, ssCtrl, 6, 3}, {VK_DOWN, ssCtrl, 3, 6},
        {VK_UP, ssCtrl | ssAlt, 3, 1},
    };
    for (const Case& K : Cases) {
        TProbeGrid G;
        G.SetClientSize(600, 400);
        G.SetCurrentCell(3, 3);
        G.KeyDown(K.Key, K.Shift);
        EXPECT_EQ(std::make_pair(G.CurrentColumn(), G.CurrentRow()), std::make_pair(K.Column, K.Row))
            << "key " << K.Key << " shift " << K.Shift;
    }
    TProbeGrid G;
    G.SetClientSize(600, 400);
    G.SetCurrentCell(3, 3);
    // With RowForwarding off Return no longer moves down; Ctrl+A then selects every data cell, 1
    // to 6 both ways.
    G.RowForwarding = false;
    G.KeyDown(VK_RETURN, 0);
    EXPECT_EQ(G.CurrentRow(), 3);
    G.KeyDown('A', ssCtrl);
    EXPECT_EQ(G.Selection(), (TVkGridRect{1, 1, 6, 6}));
    G.MouseWheel(120);
    EXPECT_EQ(G.CurrentRow(), 1);  // SelectAll made (1, 1) current; the wheel stops at the top
    // A wheel step of −120 moves the current cell down one row, from 1 to 2.
    G.MouseWheel(-120);
    EXPECT_EQ(G.CurrentRow(), 2);
}

TEST(VkGridSelection, PageDownOnAGridThatFitsSelectsTheLastRow) {
    // A height of 7 × 24 + 10 = 178 holds all seven rows, so Page Down cannot scroll and moves the
    // current cell to the last row, 6.
    TProbeGrid G;
    G.SetClientSize(400, 7 * 24 + 10);
    G.SetCurrentCell(1, 1);
    G.KeyDown(VK_NEXT, 0);
    EXPECT_EQ(G.GetTopRow(), 1);
    EXPECT_EQ(G.CurrentRow(), 6);
}

TEST(VkGridSelection, WithoutSelectingNoCellBecomesCurrent) {
    TProbeGrid G;
    G.SetClientSize(600, 400);
    // Without loSelecting a click, an arrow key and SetCurrentCell all fail to make a cell
    // current, and the grid keeps reporting (0, 0).
    G.SetOptions(G.GetOptions() & ~loSelecting);
    G.MouseDown(mbLeft, ssLeft, 140, 80);
    G.KeyDown(VK_DOWN, 0);
    EXPECT_FALSE(G.SetCurrentCell(2, 2));
    EXPECT_EQ(std::make_pair(G.CurrentColumn(), G.CurrentRow()), std::make_pair(0, 0));
}

TEST(VkGridSelection, ClearSelectionUnlessPersistent) {
    TProbeGrid G;
    TSelectionLog Log;
    Log.Bind(G);
    // With loPersistentFocus ClearSelection keeps the current cell as a one-cell range.
    G.SetCurrentCell(2, 2);
    G.SetOptions(G.GetOptions() | loPersistentFocus);
    G.ClearSelection();
    EXPECT_EQ(G.Selection(), (TVkGridRect{2, 2, 2, 2}));
    // Without it the range is cleared, OnSelectCell is asked about (-1, -1), and the current
    // column returns to 0.
    G.SetOptions(G.GetOptions() & ~loPersistentFocus);
    G.ClearSelection();
    EXPECT_EQ(G.Selection(), TVkGridRect{});
    EXPECT_EQ(Log.Asked.back(), std::make_pair(-1, -1));
    EXPECT_EQ(G.CurrentColumn(), 0);
    const size_t Ranges = Log.Ranges.size();
    // With loDeSelectionEvent, unselecting reports one more range to OnSelectRange.
    G.SetOptions(G.GetOptions() | loDeSelectionEvent);
    G.UnselectRange();
    EXPECT_EQ(Log.Ranges.size(), Ranges + 1);
}

TEST(VkGridSelection, OnSelectCellCanRefuse) {
    TProbeGrid G;
    // The handler refuses only column 3, so the failed move leaves column 2 current.
    G.OnSelectCell = [](TVkGridModel*, int C, int, bool& CanSelect) { CanSelect = C != 3; };
    EXPECT_TRUE(G.SetCurrentCell(2, 2));
    EXPECT_FALSE(G.SetCurrentCell(3, 2));
    EXPECT_EQ(G.CurrentColumn(), 2);
    // The fixed column 0 and the out-of-range column 7 are refused by the grid itself, since the
    // handler would allow both.
    EXPECT_FALSE(G.SetCurrentCell(0, 2));
    EXPECT_FALSE(G.SetCurrentCell(7, 2));
}

TEST(VkGridMouse, DraggingAColumnEdgeResizesItOutOfTheSharing) {
    // As in the layout test, the auto-sized columns are 100 wide, so column 1 spans 64 to 164.
    TProbeGrid G;
    G.SetSize(4, 3);
    G.SetClientSize(364, 100);
    G.SetOptions(G.GetOptions() | loAutoSizeColumns);
    ASSERT_EQ(G.Column(1).GetWidth(), 100);
    // The right edge of column 1 lies at 164, inside the fixed row.
    EXPECT_EQ(G.ColumnEdgeAt(166, 10), 1);
    EXPECT_EQ(G.ColumnEdgeAt(166, 40), -1);
    G.MouseDown(mbLeft, ssLeft, 166, 10);
    EXPECT_EQ(G.GetSizingColumn(), 1);
    // Dragging 30 pixels widens column 1 from 100 to 130 and takes it out of the sharing, so
    // columns 2 and 3 share the rest, (300 − 130) / 2 = 85.
    G.MouseMove(ssLeft, 196, 10);
    G.MouseUp(mbLeft, 0, 196, 10);
    EXPECT_EQ(G.GetSizingColumn(), -1);
    EXPECT_EQ(G.Column(1).GetWidth(), 130);
    EXPECT_FALSE(G.Column(1).AutoSize);
    EXPECT_EQ(G.Column(2).GetWidth(), 85);

    // The edge now lies at 64 + 130 = 194; dragging it far to the left stops at the floor width of
    // 4.
    G.MouseDown(mbLeft, ssLeft, 194, 10);
    G.MouseMove(ssLeft, -500, 10);
    G.MouseUp(mbLeft, 0, -500, 10);
    EXPECT_EQ(G.Column(1).GetWidth(), 4);
}

// ---- Editing ----

struct TEditLog {
    // Records the column, row and value of each OnEditCell call, copying the value as it stood at
    // the call.
    std::vector<std::tuple<int, int, TVkValue>> Calls;
    void Bind(TVkGridModel& G) {
        G.OnEditCell = [this](TVkGridModel*, int C, int R, TVkValue& V) { Calls.emplace_back(C, R, V); };
    }
};

TEST(VkGridEditing, TypingIntoANumericCellStoresADouble) {
    // A printable KeyPress opens the editor in typing mode, where EditMode is false, holding the
    // typed character.
    TProbeGrid G;
    G.SetFormat(lfNumeric);
    TEditLog Log;
    Log.Bind(G);
    G.SetCurrentCell(2, 2);
    G.KeyPress(U'7');
    EXPECT_TRUE(G.IsEditing());
    EXPECT_FALSE(G.GetEditMode());
    EXPECT_EQ(G.EditorText(), "7");
    // The numeric editor refuses 'x' and 'e', beeping once for each and leaving the text as "7".
    G.Type(U'x');
    G.Type(U'e');
    EXPECT_EQ(G.Beeps, 2);
    EXPECT_EQ(G.EditorText(), "7");
    // Return stores the value, closes the editor and moves to the next row; the handler runs once,
    // for (2, 2), and the numeric cell stores the typed 7 as the double 7.0.
    G.Type(U'\r');
    EXPECT_FALSE(G.IsEditing());
    EXPECT_FALSE(G.EditorShown());
    EXPECT_EQ(G.CurrentRow(), 3);
    ASSERT_EQ(Log.Calls.size(), 1u);
    EXPECT_EQ(std::get<0>(Log.Calls[0]), 2);
    EXPECT_EQ(std::get<1>(Log.Calls[0]), 2);
    EXPECT_EQ(std::get<2>(Log.Calls[0]).Kind(), TVkValue::vkDouble);
    EXPECT_EQ(std::get<2>(Log.Calls[0]).AsDouble(), 7.0);
    EXPECT_EQ(G.Cell(2, 2).GetValue().Kind(), TVkValue::vkDouble);
}

TEST(VkGridEditing, EnteredTextBecomesAValueByItsForm) {
    // Each case holds the typed text, the kind of value it must become and the text the cell must
    // then display.
    const std::tuple<const char*, TVkValue::TKind, const char*> Cases[] = {
        {"12", TVkValue::vkInteger, "12"},
        {"12.5", TVkValue::vkDouble, "12.5"},
        {"abc", TVkValue::vkString, "abc"},
        // Exponent forms and integers beyond 32 bits are kept as numbers, not refused.
        {"1e5", TVkValue::vkDouble, "100000"},
        {"9999999999", TVkValue::vkDouble, "9999999999"},
    };
    for (const auto& [Text, Kind, Shown] : Cases) {
        // Each case starts a fresh grid: the editor is opened, its text set directly, and
        // SetEditing(false) ends the edit and stores the value.
        TProbeGrid G;
        G.SetCurrentCell(1, 1);
        G.ShowEditor();
        G.SetEditorText(Text, 0);
        G.SetEditing(false);
        EXPECT_EQ(G.Cell(1, 1).GetValue().Kind(), Kind) << Text;
        EXPECT_EQ(G.Cell(1, 1).DisplayText(), Shown) << Text;
    }
}

TEST(VkGridEditing, EscDropsTheTextAndTheHandlerMayCorrectTheValue) {
    // Esc (27) drops the typed "9", the cell keeps 4, and the current cell does not move down as
    // it does on Return.
    TProbeGrid G;
    G.SetCurrentCell(1, 1);
    G.Cell(1, 1).SetValue(4);
    G.KeyPress(U'9');
    G.Type(27);
    EXPECT_FALSE(G.IsEditing());
    EXPECT_EQ(G.Cell(1, 1).GetValue(), TVkValue(4));
    EXPECT_EQ(G.CurrentRow(), 1);

    // The handler gets the value by reference, and what it leaves there, 0 here, is stored in
    // place of the typed 9.
    G.OnEditCell = [](TVkGridModel*, int, int, TVkValue& V) { V = 0; };
    G.KeyPress(U'9');
    G.Type(U'\r');
    EXPECT_EQ(G.Cell(1, 1).GetValue(), TVkValue(0));
}

TEST(VkGridEditing, AHandlerThatRebuildsTheGridIsNotWrittenOver) {
    // The handler shrinks the grid to two rows, removing row 3, the row being edited; the grid
    // must not then write the value 5 into that row, and afterwards the row count stays 2.
    TProbeGrid G;
    G.SetCurrentCell(1, 3);
    G.OnEditCell = [](TVkGridModel* Sender, int, int, TVkValue& V) {
        Sender->SetRowCount(2);
        V = 5;
    };
    G.SetCurrentCellValue(7);
    EXPECT_EQ(G.GetRowCount(), 2);
}

TEST(VkGridEditing, F2OpensTheDisplayTextInEditMode) {
    // F2 opens the editor in edit mode with the cell's displayed text, "2.000", under the
    // three-decimal format.
    TProbeGrid G;
    G.SetFloatFormat(TVkFloatFormat(ffFixed, 10, 3));
    G.Cell(1, 1).SetValue(2);
    G.SetCurrentCell(1, 1);
    G.KeyDown(VK_F2, 0);
    EXPECT_TRUE(G.GetEditMode());
    EXPECT_EQ(G.EditorText(), "2.000");
    // In edit mode Left and Down stay inside the editor, returning false, while Page Down leaves
    // the cell, and the text "2.000" is stored as the double 2.0.
    EXPECT_FALSE(G.EditorKeyDown(VK_LEFT, 0));
    EXPECT_FALSE(G.EditorKeyDown(VK_DOWN, 0));
    EXPECT_TRUE(G.EditorKeyDown(VK_NEXT, 0));  // leaves the cell, storing the text
    EXPECT_FALSE(G.IsEditing());
    EXPECT_EQ(G.Cell(1, 1).GetValue(), TVkValue(2.0));

    // Typing starts from the value, not from its formatted text.
    G.Column(2).SetFormat(lfNumeric);
    G.Cell(2, 1).SetValue(2);
    G.SetCurrentCell(2, 1);
    G.KeyPress(U'x');
    EXPECT_EQ(G.EditorText(), "2");
    EXPECT_EQ(G.Beeps, 1);
    G.Type(U'\b');
    EXPECT_EQ(G.EditorText(), "");
}

TEST(VkGridEditing, EditorKeysLeaveTheCellOnlyInTypingModeAtTheTextEdges) {
    // Each case gives a key, its shift state, whether the editor is in edit mode, the caret, the
    // selection start and end, and the text length, together with whether the key should leave the
    // editor.
    struct Case {
        TKeyCode Key;
        TShiftState Shift;
        bool EditMode;
        int Caret, SelStart, SelEnd, Length;
        bool Forwarded;
    };
    // In typing mode Right leaves only with the caret at the end of the text, and Left only with
    // it at 0; Ctrl with Right and Up always leave, while edit mode keeps Right, Home and Down
    // inside; Tab leaves unless Alt is held, Esc always leaves, and Delete leaves only with Ctrl.
    const Case Cases[] = {
        {VK_RIGHT, 0, false, 3, 3, 3, 3, true},   {VK_RIGHT, 0, false, 1, 1, 1, 3, false},
        {VK_RIGHT, ssCtrl, false, 1, 1, 1, 3, true}, {VK_RIGHT, 0, true, 3, 3, 3, 3, false},
        {VK_LEFT, 0, false, 0, 0, 0, 3, true},    {VK_LEFT, 0, false, 0, 0, 3, 3, true},
        {VK_LEFT, 0, false, 2, 2, 2, 3, false},   {VK_HOME, 0, true, 0, 0, 0, 3, false},
        {VK_UP, 0, false, 1, 1, 1, 3, true},      {VK_DOWN, 0, true, 1, 1, 1, 3, false},
        {VK_TAB, 0, true, 0, 0, 0, 0, true},      {VK_TAB, ssAlt, true, 0, 0, 0, 0, false},
        {VK_ESCAPE, 0, true, 0, 0, 0, 0, true},   {VK_DELETE, 0, false, 0, 0, 0, 0, false},
        {VK_DELETE, ssCtrl, false, 0, 0, 0, 0, true},
    };
    for (const Case& K : Cases)
        EXPECT_EQ(EditorForwardsKey(K.Key, K.Shift, K.EditMode, K.Caret, K.SelStart, K.SelEnd, K.Length),
                  K.Forwarded)
            << "key " << K.Key << " edit mode " << K.EditMode << " caret " << K.Caret;
}

TEST(VkGridEditing, RightAtTheEndOfTypedTextStoresItAndMovesOn) {
    // In typing mode, Right at the end of "42" stores the text as the integer 42, runs the handler
    // once, and moves on to column 2.
    TProbeGrid G;
    TEditLog Log;
    Log.Bind(G);
    G.SetCurrentCell(1, 1);
    G.KeyPress(U'4');
    G.Type(U'2');
    EXPECT_TRUE(G.EditorKeyDown(VK_RIGHT, 0));
    EXPECT_EQ(G.CurrentColumn(), 2);
    EXPECT_EQ(G.Cell(1, 1).GetValue(), TVkValue(42));
    EXPECT_EQ(Log.Calls.size(), 1u);
}

TEST(VkGridEditing, MultiCellEntryFillsTheSelectionRowByRow) {
    // With loAllowMultiCellEntry, Enter writes the typed 5 into all six cells of the 3 by 2
    // selection.
    TProbeGrid G;
    G.SetOptions(G.GetOptions() | loAllowMultiCellEntry);
    TEditLog Log;
    Log.Bind(G);
    G.SetSelection({1, 1, 3, 2});
    G.KeyPress(U'5');
    G.Type(U'\n');
    for (int C = 1; C <= 3; ++C)
        for (int R = 1; R <= 2; ++R) EXPECT_EQ(G.Cell(C, R).GetValue(), TVkValue(5)) << C << "," << R;
    // The handler runs seven times for the six cells, one call more than their number, and the
    // third call is for (2, 1).
    ASSERT_EQ(Log.Calls.size(), 7u);
    EXPECT_EQ(std::get<0>(Log.Calls[2]), 2);
    EXPECT_EQ(std::get<1>(Log.Calls[2]), 1);
    EXPECT_EQ(G.CurrentRow(), 2);

    // When OnMultiEditCell is set it receives the whole range, and the value reaches only the
    // current cell, (1, 1), leaving (2, 1) empty.
    TProbeGrid H;
    H.SetOptions(H.GetOptions() | loAllowMultiCellEntry);
    TVkGridRect Got;
    H.OnMultiEditCell = [&](TVkGridModel*, const TVkGridRect& S, const TVkValue&) { Got = S; };
    H.SetSelection({1, 1, 3, 2});
    H.KeyPress(U'5');
    H.Type(U'\n');
    EXPECT_EQ(Got, (TVkGridRect{1, 1, 3, 2}));
    EXPECT_EQ(H.Cell(1, 1).GetValue(), TVkValue(5));
    EXPECT_TRUE(H.Cell(2, 1).GetValue().IsEmpty());
}

// Types the text into the cell as a user does: the first key opens the editor, Return ends it.
void TypeIntoCellAndEnter(TProbeGrid& G, int C, int R, const std::u32string& Typed) {
    // Typed must not be empty; its first character goes through KeyPress, which opens the editor,
    // and the rest through Type.
    G.SetCurrentCell(C, R);
    G.KeyPress(Typed[0]);
    for (std::size_t I = 1; I < Typed.size(); ++I) G.Type(Typed[I]);
    G.Type(U'\r');
}

TEST(VkGridEditing, ANumericCellReadsADecimalCommaAsTheDecimalPoint) {
    // Typed as a German user writes them; a refused comma used to leave "05" and "525".
    for (const auto& [Typed, Expected] : {std::pair<std::u32string, double>{U"0,5", 0.5}, {U"5,25", 5.25},
                                          {U"-1.5", -1.5}}) {
        // No beep shows that the editor accepted the comma; the handler and the cell both get the
        // comma read as a decimal point, and "-1.5" keeps its sign.
        TProbeGrid G;
        G.SetFormat(lfNumeric);
        TEditLog Log;
        Log.Bind(G);
        TypeIntoCellAndEnter(G, 2, 2, Typed);
        EXPECT_EQ(G.Beeps, 0);
        ASSERT_EQ(Log.Calls.size(), 1u);
        EXPECT_DOUBLE_EQ(std::get<2>(Log.Calls[0]).AsDouble(), Expected);
        EXPECT_DOUBLE_EQ(G.Cell(2, 2).GetValue().AsDouble(), Expected);
    }
}

TEST(VkGridEditing, ANumericCellKeepsItsValueWhenTheTypedTextIsNoNumber) {
    // Every character is one a number may hold, but the whole is none: "4.000,5" is how a German user
    // writes 4000.5. The cell must not silently become 0; it keeps what it held.
    for (const std::u32string Typed : {U"1,2,3", U"1.2.3", U"4.000,5", U"1-2", U".", U"-"}) {
        // The cell starts at 5.25 so the test can tell that the value was kept and not replaced by
        // 0.
        TProbeGrid G;
        G.SetFormat(lfNumeric);
        G.Cell(2, 2).SetValue(5.25);
        TEditLog Log;
        Log.Bind(G);
        TypeIntoCellAndEnter(G, 2, 2, Typed);
        // Each char32_t is narrowed to a char, which keeps these ASCII inputs readable in failure
        // messages.
        const std::string Shown(Typed.begin(), Typed.end());
        EXPECT_DOUBLE_EQ(G.Cell(2, 2).GetValue().AsDouble(), 5.25) << Shown;
        // The handler may or may not be called; if it is, the value it is handed must not be 0.
        for (const auto& Call : Log.Calls) EXPECT_NE(std::get<2>(Call).AsDouble(), 0.0) << Shown;
    }
}

TEST(VkGridEditing, DeleteClearsTheSelectionByKind) {
    // Column 1 is numeric and column 2 holds text, so clearing shows how each kind becomes empty.
    TProbeGrid G;
    G.Column(1).SetFormat(lfNumeric);
    for (int R = 1; R <= 2; ++R) {
        G.Cell(1, R).SetValue(3);
        G.Cell(2, R).SetValue("t");
    }
    // With no selection Delete leaves every cell as it was, and with loClearing off it also
    // changes nothing.
    G.KeyDown(VK_DELETE, 0);  // no selection
    EXPECT_EQ(G.Cell(1, 1).GetValue(), TVkValue(3));
    G.SetSelection({1, 1, 2, 2});
    G.SetOptions(G.GetOptions() & ~loClearing);
    G.KeyDown(VK_DELETE, 0);
    EXPECT_EQ(G.Cell(2, 2).GetValue(), TVkValue("t"));
    G.SetOptions(G.GetOptions() | loClearing);
    TEditLog Log;
    Log.Bind(G);
    // With loClearing on, Delete sets numeric cells to 0 and text cells to the empty string,
    // calling the handler once for each of the four cells.
    G.KeyDown(VK_DELETE, 0);
    EXPECT_EQ(G.Cell(1, 2).GetValue(), TVkValue(0));
    EXPECT_EQ(G.Cell(2, 2).GetValue(), TVkValue(""));
    EXPECT_EQ(Log.Calls.size(), 4u);
}

TEST(VkGridEditing, ListCellsCompleteTypedText) {
    // OnSelectDropDownCell fills the list for the current combo box cell.
    TProbeGrid G;
    G.Cell(2, 2).SetFormat(lfComboBox);
    G.OnSelectDropDownCell = [](TVkGridModel*, int, int, std::vector<std::string>& Items) {
        Items = {"Steel", "Stainless"};
    };
    G.SetCurrentCell(2, 2);
    ASSERT_EQ(G.DropDownItems().size(), 2u);
    // Typing "ST" completes to "Steel" whatever the case of the letters, and selects the added
    // part, characters 2 to 5, so the next key replaces it.
    G.KeyPress(U'S');
    G.Type(U'T');
    EXPECT_EQ(G.EditorText(), "Steel");
    int Caret = 0;
    int SelStart = 0;
    int SelEnd = 0;
    G.Caret(Caret, SelStart, SelEnd);
    EXPECT_EQ(std::make_pair(SelStart, SelEnd), std::make_pair(2, 5));
    // "Sta" completes to "Stainless", and 'x' then replaces the selected rest, leaving "Stax",
    // which matches no item.
    G.Type(U'a');
    G.Type(U'x');
    EXPECT_EQ(G.EditorText(), "Stax");

    // The list shows one row for each item, at least 1 and at most 8.
    EXPECT_EQ(DropDownRowCount(3), 3);
    EXPECT_EQ(DropDownRowCount(20), 8);
    EXPECT_EQ(DropDownRowCount(0), 1);
    // An empty prefix matches no item.
    EXPECT_EQ(FindItemByPrefix({"Steel", "Stainless"}, ""), -1);
    // Near the bottom of the screen the list opens upwards.
    EXPECT_EQ(DropDownListRect({100, 500, 116, 520}, 80, 50, 1000), (TRect{36, 520, 116, 570}));
    // The 80-wide list is aligned to the cell's right edge, 116 − 80 = 36; at the bottom of the
    // 1000-pixel screen it would end at 1050, so it opens upwards and spans 930 to 980.
    EXPECT_EQ(DropDownListRect({100, 980, 116, 1000}, 80, 50, 1000), (TRect{36, 930, 116, 980}));
}

TEST(VkGridEditing, ListSearchAddsCharactersTypedInQuickSuccession) {
    const std::vector<std::string> Items = {"apple", "Steel", "Stainless", "stone", "axe"};
    // Each KeyPress returns the index of the first item, in list order and regardless of case,
    // that starts with the search text.
    TVkListSearch Search;
    EXPECT_EQ(Search.KeyPress(U's', 1000, Items), 1);
    // Keys 500 apart add to the search: "s" and "st" both find "Steel", and "sto" finds "stone".
    EXPECT_EQ(Search.KeyPress(U't', 1500, Items), 1);
    EXPECT_EQ(Search.KeyPress(U'o', 2000, Items), 3);
    // After a gap of 2500 the search starts over with "a", finding "apple", and "ax" 100 later
    // finds "axe"; Backspace then leaves an empty search text.
    EXPECT_EQ(Search.KeyPress(U'a', 4500, Items), 0);
    EXPECT_EQ(Search.SearchText(), "a");
    EXPECT_EQ(Search.KeyPress(U'x', 4600, Items), 4);
    Search.KeyPress(U'\b', 4700, Items);
    EXPECT_EQ(Search.SearchText(), "");
}

TEST(VkGridEditing, ACellButtonReturnsItsValueToItsOwnCell) {
    // The button handler clears the selection while it runs, yet the value it returns is still
    // stored in (2, 2), not in (0, 0).
    TProbeGrid G;
    G.Cell(2, 2).SetFormat(lfButton);
    G.SetCurrentCell(2, 2);
    int Calls = 0;
    G.OnCellButton = [&](TVkGridModel* Sender, int C, int R, TVkValue& V) {
        ++Calls;
        EXPECT_EQ(std::make_pair(C, R), std::make_pair(2, 2));
        // A dialog takes the focus, which clears the selection.
        Sender->ClearSelection();
        V = "chosen";
    };
    TEditLog Log;
    Log.Bind(G);
    G.CellButtonClick();
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(G.Cell(2, 2).GetValue(), TVkValue("chosen"));
    EXPECT_TRUE(G.Cell(0, 0).GetValue().IsEmpty());
    // The handler's value is stored through one OnEditCell call.
    EXPECT_EQ(Log.Calls.size(), 1u);
}

// ---- Clipboard ----

TEST(VkGridClipboard, SelectionTextHasTabsAndCrLf) {
    // The in-memory clipboard is installed for the test and removed at its end, so later tests do
    // not write into it.
    TProbeGrid G;
    G.SetFloatFormat(TVkFloatFormat(ffFixed, 10, 3));
    G.Cell(1, 1).SetValue(1);
    G.Cell(2, 1).SetValue(2);
    G.Cell(1, 2).SetValue(3);
    G.Cell(2, 2).SetValue(4);
    TMemoryClipboard Clipboard;
    SetTextClipboard(&Clipboard);
    Clipboard.SetText("before");
    // With nothing selected, copying leaves the clipboard's text as it was.
    G.CopySelectionToClipboard();  // nothing selected
    EXPECT_EQ(Clipboard.GetText(), "before");
    G.SetSelection({1, 1, 2, 2});
    // Ctrl+C copies the cells' display texts, with a tab between cells and CR LF after every row,
    // the last one included.
    G.KeyDown('C', ssCtrl);
    EXPECT_EQ(Clipboard.GetText(), "1.000\t2.000\r\n3.000\t4.000\r\n");
    SetTextClipboard(nullptr);
}

TEST(VkGridClipboard, CopyAllLeavesTheFixedCellsOutUnlessAsked) {
    // Row 0 and column 0 are fixed; AllText(false) holds only the data cells of rows 1 and 2, with
    // empty cells kept as empty fields between tabs.
    TProbeGrid G;
    G.SetSize(3, 3);
    G.Cell(1, 0).SetValue("X");
    G.Cell(2, 0).SetValue("Y");
    G.Cell(0, 1).SetValue("1");
    G.Cell(1, 1).SetValue("a");
    G.Cell(2, 2).SetValue(2.5);
    EXPECT_EQ(G.AllText(false), "a\t\r\n\t2.5\r\n");
    // With the fixed cells included, the empty cell (0, 0) gives the leading tab, and each data
    // row begins with its fixed cell, "1" for row 1.
    EXPECT_EQ(G.AllText(true), "\tX\tY\r\n1\ta\t\r\n\t\t2.5\r\n");
}

}  // namespace
}  // namespace sarnova
