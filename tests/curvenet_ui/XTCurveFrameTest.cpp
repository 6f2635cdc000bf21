// The property frame of the curve-network curve: every control's edit is one undo step, the plane's
// angle is typed in degrees, the offset list offers only curves the curve may rest on, and the grid
// shows reference points in blue and follows a drag.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "curvenet/GXTCurve.h"
#include "curvenet/XTReferencePoints.h"
#include "curvenet/ui/XTCurveFrame.h"
#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "controls/ControlsTestSupport.h"
#include "controls/VkSpin.h"
#include "tests/document/CurveFixtures.h"
#include "tests/document/FakeView.h"

namespace sarnova {
namespace {

// Each test starts from three curves in a fresh document, with C's property frame already open;
// Rebuild restores that same start between cases.
class XTCurveFrameTest : public ::testing::Test {
protected:
    // Registration comes before Build, which asks C for its frame.
    void SetUp() override {
        RegisterGeometryClasses();
        RegisterXTCurveFrame();
        Build();
    }
    // Frees C's frame while C and Owner still exist.
    void TearDown() override { C->FreeFrame(); }

    // Host, the curve C that the frame shows, and Dependent, whose first vertex rests on C's second.
    void Build() {
        Host = Add("Host", {{0, 5, 0}, {4, 5, 0}});
        C = Add("C", {{1, 0, 0}, {2, 1, 0}, {4, 1, 0}});
        // Rests on C, so C may not be offset from it.
        Dependent = Add("Dependent", {{2, 1, 0}, {2, 3, 0}});
        // Ties Dependent's first point to C's vertex index 1, the point (2,1,0), so Dependent
        // rests on C.
        TXTSnapTarget Snap;
        Snap.Curve = &C->Curve();
        Snap.Point = Dependent->Curve().PointAt(0);
        Snap.VertexIndex = 1;
        Snap.WorldPosition = {2, 1, 0};
        Snap.Kind = skVertex;
        Dependent->Curve().ApplySnap(Snap);
        // Clearing here keeps the setup's own edits out of any count of undo steps.
        Doc.GetUndoManager().Clear();
        Frame = dynamic_cast<TXTCurveFrame*>(C->CreateFrameFor(&Owner));
        ASSERT_NE(Frame, nullptr);
    }
    // Frees the frame before emptying the document, then builds the three curves and a new frame
    // again.
    void Rebuild() {
        C->FreeFrame();
        Doc.Clear();
        Build();
    }

    // Adds the points in the given order, names the curve, hands it to Doc and returns the stored
    // element cast back to its curve type.
    TGeoXTCurve* Add(const std::string& Name, std::initializer_list<TMVector> Points) {
        auto E = std::make_unique<TGeoXTCurve>();
        for (const TMVector& P : Points) E->Curve().AddPointAt(P);
        E->SetName(Name);
        return static_cast<TGeoXTCurve*>(Doc.Add(std::move(E)));
    }
    // Vertices are zero-based while grid rows are one-based: row 1 shows vertex 0, and columns 1
    // to 3 hold X, Y and Z.
    TMVector Vertex(int I) const { return C->Curve().PointAt(I)->GetPosition(); }
    // Reads the offset combo's items in display order.
    std::vector<std::string> OffsetList() const {
        std::vector<std::string> Names;
        for (int I = 0; I < Frame->cbOffsetContraintCurve->count(); ++I)
            Names.push_back(Frame->cbOffsetContraintCurve->itemText(I).toStdString());
        return Names;
    }

    QWidget Owner;
    TGeometryInterface Doc;
    TGeoXTCurve* Host = nullptr;
    TGeoXTCurve* C = nullptr;
    TGeoXTCurve* Dependent = nullptr;
    TXTCurveFrame* Frame = nullptr;
};

TEST_F(XTCurveFrameTest, EveryControlEditsTheCurveAsOneUndoStep) {
    struct TCase {
        const char* What;
        std::function<void()> Prepare;  // outside the step
        std::function<void()> Edit;
        std::function<void()> Check;  // right after the edit
    };
    // Positions are compared with a tolerance, since inserted and typed points are computed.
    const auto Near = [](const TMVector& A, const TMVector& B) { return VectorDistance(A, B) < 1e-9; };
    // For the two inserts with no checks of their own: row 3 is vertex 2 at (4,1,0), so inserting
    // above it puts the new vertex halfway from (2,1,0), at (3,1,0); inserting below it extends
    // the last segment, 2·(4,1,0) − (2,1,0) = (6,1,0).
    const TCase Cases[] = {
        {"roll plane", {}, [&] { Frame->PlaneButtons[3]->click(); },
         [&] {
             const TXTPlaneConstraint* P = C->Curve().Constraints().PlaneConstraint();
             ASSERT_NE(P, nullptr);
             EXPECT_EQ(P->Direction, pdRoll);
             // The angle label names the chosen direction, and the spin box is enabled only when
             // there is an angle to type.
             EXPECT_EQ(Frame->Label4->text(), "Roll =");
             EXPECT_TRUE(Frame->VkSpinEdit1->isEnabled());
         }},
        {"roll angle in degrees", [&] { Frame->PlaneButtons[3]->click(); }, [&] { Frame->VkSpinEdit1->SetValue(30); },
         [&] {
             // The typed 30 degrees is stored in radians, 30·π/180 ≈ 0.5236, while the spin box
             // still reads 30.
             EXPECT_NEAR(C->Curve().Constraints().PlaneConstraint()->Parameter, 30 * std::numbers::pi / 180, 1e-12);
             EXPECT_FLOAT_EQ(Frame->VkSpinEdit1->GetValue(), 30);
         }},
        {"none clears the plane", [&] { Frame->PlaneButtons[0]->click(); }, [&] { Frame->RBNoLocationSurface->click(); },
         [&] {
             EXPECT_FALSE(C->Curve().Constraints().HasPlaneConstraint());
             EXPECT_TRUE(Frame->RBNoLocationSurface->isChecked());
             EXPECT_FALSE(Frame->VkSpinEdit1->isEnabled());
         }},
        {"offset from a curve", {}, [&] { emit Frame->cbOffsetContraintCurve->activated(1); },
         [&] {
             EXPECT_TRUE(C->Curve().Constraints().HasConstraint<TXTOffsetConstraint>());
             EXPECT_EQ(Frame->cbOffsetContraintCurve->currentText(), "Host");
         }},
        {"offset removed by <none>", [&] { emit Frame->cbOffsetContraintCurve->activated(1); },
         [&] { emit Frame->cbOffsetContraintCurve->activated(0); },
         [&] { EXPECT_FALSE(C->Curve().Constraints().HasConstraint<TXTOffsetConstraint>()); }},
        {"surface tangent", {}, [&] { Frame->TangentButtons[5]->click(); },
         [&] { EXPECT_EQ(C->Curve().GetRibbonKind(), rkNormalToCurve); }},
        {"chord length option", {}, [&] { Frame->CheckBox1->click(); },
         [&] { EXPECT_EQ(C->Curve().Options(), coFitChordLength); }},
        {"typed coordinate", {}, [&] { Frame->VkGrid1->item(2, 2)->setText("7,5"); },
         [&] {
             // Row 2, column 2 is Y of vertex 1; the comma is read as a decimal point, so (2,1,0)
             // becomes (2,7.5,0), shown with three decimals.
             EXPECT_TRUE(Near(Vertex(1), {2, 7.5, 0}));
             EXPECT_EQ(Frame->VkGrid1->item(2, 2)->text(), "7.500");
         }},
        {"insert above the first row", [&] { Frame->VkGrid1->setCurrentCell(1, 1); }, [&] { Frame->InsAboveBut->click(); },
         [&] {
             ASSERT_EQ(C->Curve().PointCount(), 4);
             // Traced: 2·(1,0,0) − (2,1,0) = (0,−1,0); the grid gains a row, giving four vertex
             // rows plus one.
             EXPECT_TRUE(Near(Vertex(0), {0, -1, 0}));  // 2 P0 - P1
             EXPECT_EQ(Frame->VkGrid1->rowCount(), 5);
         }},
        {"insert above a middle row", [&] { Frame->VkGrid1->setCurrentCell(3, 1); }, [&] { Frame->InsAboveBut->click(); },
         [&] { EXPECT_TRUE(Near(Vertex(2), {3, 1, 0})); }},
        {"insert below the last row", [&] { Frame->VkGrid1->setCurrentCell(3, 1); }, [&] { Frame->InsBelowBut->click(); },
         [&] { EXPECT_TRUE(Near(Vertex(3), {6, 1, 0})); }},
        {"delete the selected rows", [&] { Frame->VkGrid1->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 3), true); },
         [&] { Frame->DelRowBut->click(); },
         [&] {
             // Rows 1 and 2 select vertices 0 and 1 of three, yet two vertices stay, with the old
             // last vertex (4,1,0) now at index 1.
             ASSERT_EQ(C->Curve().PointCount(), 2);  // never fewer
             EXPECT_TRUE(Near(Vertex(1), {4, 1, 0}));
         }},
        {"fill every vertex", [&] { Frame->VkGrid1->setRangeSelected(QTableWidgetSelectionRange(2, 3, 2, 3), true); },
         [&] {
             // The handler is set up before the click that opens the dialog; it types 2 and
             // confirms.
             test::WhenModal([](QWidget* Dialog) {
                 Dialog->findChild<QLineEdit*>("Edit1")->setText("2");
                 Dialog->findChild<QPushButton*>("Button1")->click();
             });
             // Column 3 makes Z the value to fill.
             Frame->VkGrid1->setCurrentCell(2, 3);
             Frame->FloodValueBut->click();
         },
         [&] {
             // Only row 2 was selected, yet all three vertices get Z = 2.
             for (int I = 0; I < 3; ++I) EXPECT_EQ(Vertex(I).Z, 2) << I;
         }},
    };
    // Prepare runs outside the counted step, so only Edit and Check must make exactly one undo
    // step; Rebuild gives the next case the same start.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        if (Case.Prepare) Case.Prepare();
        test::ExpectOneUndoStep(Doc, Case.What, [&] {
            Case.Edit();
            Case.Check();
        });
        Rebuild();
    }
}

TEST_F(XTCurveFrameTest, TheOffsetListLeavesOutTheCurveAndWhatRestsOnIt) {
    EXPECT_EQ(OffsetList(), (std::vector<std::string>{"<none>", "Host"}));
    EXPECT_EQ(Frame->cbOffsetContraintCurve->currentIndex(), 0);
    // A curve in a plane may not be offset.
    Frame->PlaneButtons[2]->click();
    EXPECT_EQ(OffsetList(), (std::vector<std::string>{"<none>"}));
    // The offset direction buttons are disabled too once the curve lies in a plane.
    EXPECT_FALSE(Frame->rbodX->isEnabled());
}

TEST_F(XTCurveFrameTest, ReferencePointsShowInBlueADragMovesTheRowsAndPickedRowsSelect) {
    QWidget DependentOwner;
    // In Dependent's frame, row 1 is its first vertex, which rests on C and so shows blue; row 2
    // is a free vertex.
    auto* Other = dynamic_cast<TXTCurveFrame*>(Dependent->CreateFrameFor(&DependentOwner));
    ASSERT_NE(Other, nullptr);
    EXPECT_EQ(Other->VkGrid1->item(1, 1)->foreground().color(), QColor(Qt::blue));
    EXPECT_NE(Other->VkGrid1->item(2, 1)->foreground().color(), QColor(Qt::blue));
    // Freed while DependentOwner is still in scope.
    Dependent->FreeFrame();

    // A plane without a direction constrains nothing: showing the curve drops it.
    AddPlaneConstraint(C->Curve());
    C->UpdateFrame();
    EXPECT_FALSE(C->Curve().Constraints().HasPlaneConstraint());
    EXPECT_TRUE(Frame->RBNoLocationSurface->isChecked());

    // While vertex 2 follows the mouse the grid's row follows it.
    test::TFakeView View;
    // Only vertex 2 is selected, so only it moves.
    C->Curve().PointAt(2)->Selected = true;
    C->BeginDrag({0, 0}, Vertex(2), View, 0, ZeroVector);
    // The offset (0.5,2,0) moves (4,1,0) to (4.5,3,0), which row 3 shows before the drag ends.
    C->Drag({0, 0}, Vertex(2), View, 0, {0.5, 2, 0});
    EXPECT_EQ(Frame->VkGrid1->item(3, 1)->text(), "4.500");
    EXPECT_EQ(Frame->VkGrid1->item(3, 2)->text(), "3.000");
    C->EndDrag({0, 0}, Vertex(2), View, 0, {0.5, 2, 0});

    // In edit mode the rows picked in the grid are the selected vertices.
    Doc.SetEditedGeometry(C);
    Frame->VkGrid1->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 3), true);
    EXPECT_TRUE(C->Curve().PointAt(0)->Selected);
    EXPECT_TRUE(C->Curve().PointAt(1)->Selected);
    EXPECT_FALSE(C->Curve().PointAt(2)->Selected);
    // With two rows picked, delete stays enabled while inserting and filling are disabled.
    EXPECT_FALSE(Frame->InsAboveBut->isEnabled());
    EXPECT_TRUE(Frame->DelRowBut->isEnabled());
    EXPECT_FALSE(Frame->FloodValueBut->isEnabled());
    // Leaves edit mode so the document does not keep C as its edited geometry.
    Doc.SetEditedGeometry(nullptr);
}

}  // namespace
}  // namespace sarnova
