// The property frame of the polygon list: one row per shared point of the selected facets, edits
// that move every corner of a row, rows that select corners, the fill button and the copied grid.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "entities/GGonList.h"
#include "entities/ui/GGonFrame.h"
#include "foundation/GeomFacet.h"
#include "platform/Clipboard.h"
#include "controls/ControlsTestSupport.h"
#include "controls/VkGrid.h"

namespace sarnova {
namespace {

// Each test starts from two triangles that share the corners (4,0,0) and (0,4,0), so four distinct
// points stand for six corners. All points are selected, the list is the edited geometry and the
// undo list is empty.
class GGonFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        RegisterGGonFrame();
        auto Entity = std::make_unique<TGeoPGonlist>();
        Entity->Facets().Add(TriangleFromVectors({0, 0, 0}, {4, 0, 0}, {0, 4, 0}));
        Entity->Facets().Add(TriangleFromVectors({4, 0, 0}, {4, 4, 0}, {0, 4, 0}));
        // The pointer is taken from what the document returns, so later checks see the stored
        // entity and not the moved-out one.
        List = static_cast<TGeoPGonlist*>(Doc.Add(std::move(Entity)));
        // The frame's rows come from the edited geometry; clearing it in the first test leaves
        // only the header row.
        Doc.SetEditedGeometry(List);
        List->SelectAllPoints();
        // The undo list is emptied after setup so that CanUndo after one Undo proves an edit made
        // exactly one step.
        Doc.GetUndoManager().Clear();
        Frame = dynamic_cast<TGGonFrame*>(List->CreateFrameFor(&Owner));
        ASSERT_NE(Frame, nullptr);
    }
    void TearDown() override {
        // The edited geometry is cleared before the frame is freed.
        Doc.SetEditedGeometry(nullptr);
        List->FreeFrame();
    }
    // Takes the column first and the row second; row 0 is the header, so point K is on row K + 1.
    std::string Text(int Column, int Row) const { return Frame->Grid->Cell(Column, Row).DisplayText(); }

    QWidget Owner;
    TGeometryInterface Doc;
    TGeoPGonlist* List = nullptr;
    TGGonFrame* Frame = nullptr;
};

TEST_F(GGonFrameTest, SharedCornersShowAsOneRowAndAnEditMovesThemAll) {
    EXPECT_EQ(Frame->EntityClass->text(), "Polygon List");
    // Five rows are the header plus the four distinct points; "(x2)" marks the two points each
    // used by both triangles.
    ASSERT_EQ(Frame->Grid->GetRowCount(), 5);
    const char* Labels[] = {"0", "1 (x2)", "2 (x2)", "3"};
    for (int K = 0; K < 4; ++K) EXPECT_EQ(Text(0, K + 1), Labels[K]);
    EXPECT_EQ(Text(1, 0), "X");
    // Row 2 is point 1, which is (4,0,0), so its X reads 4.000; row 3 is point 2, which is
    // (0,4,0), with Y 4.000 in column 2.
    EXPECT_EQ(Text(1, 2), "4.000");
    EXPECT_EQ(Text(2, 3), "4.000");

    Frame->Grid->SetCurrentCell(1, 2);
    // Point 1 is corner 1 of facet 0 and corner 0 of facet 1, so one edit moves both corners to X
    // 6.5.
    Frame->Grid->SetCurrentCellValue(TVkValue(6.5));
    EXPECT_EQ(List->Facets().Polygon(0)->Corner(1)->X, 6.5);
    EXPECT_EQ(List->Facets().Polygon(1)->Corner(0)->X, 6.5);
    EXPECT_EQ(Text(1, 2), "6.500");
    ASSERT_TRUE(Doc.CanUndo());
    Doc.Undo();
    EXPECT_EQ(List->Facets().Polygon(1)->Corner(0)->X, 4);
    // A single Undo takes back both moved corners, so the whole row edit was one step.
    EXPECT_FALSE(Doc.CanUndo());

    // Fewer selected facets, fewer rows; none selected, only the header.
    Doc.SetEditedGeometry(nullptr);
    EXPECT_EQ(Frame->Grid->GetRowCount(), 1);
}

TEST_F(GGonFrameTest, RowsSelectTheirCornersAndFillSetsOneColumn) {
    // This selection covers column 3, rows 2 and 3, which are points 1 and 2. Through the rows it
    // marks facet 0's corners 1 and 2 and facet 1's corners 0 and 2, but neither triangle's corner
    // that is not shared.
    Frame->Grid->SetSelection({3, 2, 3, 3});
    EXPECT_TRUE(Frame->FillButton->isEnabled());
    const auto Marked = [this](int Facet, int Corner) { return List->Facets().Polygon(Facet)->CornerMarked(Corner); };
    EXPECT_FALSE(Marked(0, 0));
    EXPECT_TRUE(Marked(0, 1) && Marked(0, 2) && Marked(1, 0) && Marked(1, 2));
    EXPECT_FALSE(Marked(1, 1));
    // Here the selection covers only row 1, and the fill button is disabled.
    Frame->Grid->SetSelection({1, 1, 2, 1});
    EXPECT_FALSE(Frame->FillButton->isEnabled());

    // The fill dialog asks for Z (the current column) and sets it at every corner of every row.
    Frame->Grid->SetCurrentCell(3, 1);
    // The handler is registered before the click so that it answers the modal fill dialog that
    // click opens.
    test::WhenModal([](QWidget* Dialog) {
        EXPECT_EQ(Dialog->windowTitle(), "Fill Values to Selected Points");
        Dialog->findChild<QLineEdit*>("Edit1")->setText("-2");
        Dialog->findChild<QPushButton*>("Button1")->click();
    });
    Frame->FillButton->click();
    // All six corners of both triangles, shared or not, end at Z = -2.
    for (int I = 0; I < 2; ++I)
        for (int C = 0; C < 3; ++C) EXPECT_EQ(List->Facets().Polygon(I)->Corner(C)->Z, -2);
    // Row 4 is point 3, which is (4,4,0), and column 3 is Z.
    EXPECT_EQ(Text(3, 4), "-2.000");
    Doc.Undo();
    EXPECT_EQ(List->Facets().Polygon(0)->Corner(0)->Z, 0);

    // Cancel changes nothing and leaves no step.
    test::WhenModal([](QWidget* Dialog) { Dialog->findChild<QPushButton*>("Button2")->click(); });
    Frame->FillButton->click();
    EXPECT_EQ(List->Facets().Polygon(0)->Corner(0)->Z, 0);
    EXPECT_FALSE(Doc.CanUndo());

    TMemoryClipboard Clipboard;
    // A memory clipboard is installed so the copied text can be read back; it is removed at the
    // end because it is a local of this test.
    SetTextClipboard(&Clipboard);
    Frame->CopyButton->click();
    // The first 20 characters are point 0's three values, tab separated, then "\r\n" (19
    // characters), then the "4" that starts point 1's X.
    EXPECT_EQ(Clipboard.GetText().substr(0, 20), "0.000\t0.000\t0.000\r\n4");
    SetTextClipboard(nullptr);
}

}  // namespace
}  // namespace sarnova
