// The Gregory surface's property frame: its grid of the 20 control points, an edited cell as one undo
// step, and the line counts that change the parameter lines at once.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>

#include <memory>

#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "entities/GGregory.h"
#include "entities/ui/GregoryFrame.h"
#include "foundation/PolyList.h"
#include "surfaces/Gregory.h"

namespace sarnova {
namespace {

// Each test gets a Gregory surface built from four corners, the last two raised to Z = 1, with an
// empty undo list and its frame open.
class GregoryFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        RegisterGregoryUi();
        auto Entity = std::make_unique<TGeoGregorySurface>();
        Entity->Surface().Assign(*GregorySurfaceFromCorners({0, 0, 0}, {3, 0, 0}, {3, 3, 1}, {0, 3, 1}));
        G = static_cast<TGeoGregorySurface*>(Doc.Add(std::move(Entity)));
        Doc.GetUndoManager().Clear();
        Frame = dynamic_cast<TGregoryFrame*>(G->CreateFrameFor(&Owner));
        ASSERT_NE(Frame, nullptr);
    }
    void TearDown() override { G->FreeFrame(); }

    QWidget Owner;
    TGeometryInterface Doc;
    TGeoGregorySurface* G = nullptr;
    TGregoryFrame* Frame = nullptr;
};

TEST_F(GregoryFrameTest, GridShowsAndEditsTheControlPoints) {
    EXPECT_EQ(Frame->EntityClass->text(), "GregorySurface");
    // There are 21 rows: the header plus the 20 control points.
    ASSERT_EQ(Frame->VkGrid1->rowCount(), 21);
    EXPECT_EQ(Frame->VkGrid1->item(0, 1)->text(), "X");
    // Row 4 holds control point 3, labelled "3", whose X is 3.000.
    EXPECT_EQ(Frame->VkGrid1->item(4, 0)->text(), "3");
    EXPECT_EQ(Frame->VkGrid1->item(4, 1)->text(), "3.000");
    EXPECT_EQ(Frame->VkGrid1->item(16, 3)->text(), "1.000");

    // A comma is taken as the decimal point, so "2,5" sets control point 1's Z to 2.5.
    Frame->VkGrid1->item(2, 3)->setText("2,5");
    EXPECT_EQ(G->Surface().ControlPoint(1).Z, 2.5);
    Doc.Undo();
    // After Undo, the surface is read through the document's first item.
    EXPECT_EQ(static_cast<TGeoGregorySurface&>(Doc.Items(0)).Surface().ControlPoint(1).Z, 0);
}

TEST_F(GregoryFrameTest, LineCountsChangeTheParameterLinesAtOnce) {
    EXPECT_EQ(Frame->VkSpinEdit1->value(), 25);
    Frame->VkSpinEdit1->setValue(4);
    // The spin edit changes the entity's U count at once, while the surface's own count stays at
    // 25.
    EXPECT_EQ(G->GetNumULine(), 4);
    G->ParametersRepresentation()->Update();
    // The expected total of 5 + 26 pairs 5 with the new count 4 and 26 with the other count 25.
    EXPECT_EQ(G->ParametersRepresentation()->GetPolylines()->Count(), 5 + 26);
    EXPECT_EQ(G->Surface().NumULine(), 25);
}

}  // namespace
}  // namespace sarnova
