// The property frame of the curve-network surface: presets and custom fields set the scheme, the
// "Customised" button shows a scheme that no preset holds, display boxes and curve edits are one undo
// step each, and the lists follow the document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

#include "curvenet/GXTCurve.h"
#include "curvenet/ui/XTSurfaceFrame.h"
#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "tests/document/CurveFixtures.h"

namespace sarnova {
namespace {

// Builds a surface on three sides of a 2 by 2 square and opens its property frame, so that each
// test drives real controls against a document whose undo stack starts empty.
class XTSurfaceFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        RegisterXTSurfaceFrame();
        const TMVector Corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
        for (int I = 0; I < 4; ++I) {
            auto E = std::make_unique<TGeoXTCurve>();
            E->Curve().AddPointAt(Corners[I]);
            E->Curve().AddPointAt(Corners[(I + 1) % 4]);
            E->SetName("Side" + std::to_string(I));
            // Only Side0 to Side2 are selected, so the surface is created on those three and Side3
            // stays out of its curve list.
            Doc.Add(std::move(E))->SetSelected(I < 3);
        }
        S = TGeoXTSurface::CreateGroup(Doc);
        Doc.ClearSelection();
        // Without this, the steps that built the surface would be counted by the undo checks of
        // the tests.
        Doc.GetUndoManager().Clear();
        Frame = dynamic_cast<TXTSurfaceFrame*>(S->CreateFrameFor(&Owner));
        ASSERT_NE(Frame, nullptr);
    }
    void TearDown() override { S->FreeFrame(); }

    // Owner is declared before the document, surface and frame, so it is destroyed after them.
    QWidget Owner;
    TGeometryInterface Doc;
    TGeoXTSurface* S = nullptr;
    TXTSurfaceFrame* Frame = nullptr;
};

TEST_F(XTSurfaceFrameTest, EveryControlIsOneUndoStepAndTheFrameFollows) {
    struct TCase {
        const char* What;
        std::function<void()> Edit;
        std::function<void()> Check;
    };
    // The cases run in order on one surface, so each case starts from the state the cases before
    // it left.
    const TCase Cases[] = {
        {"subdivision preset", [&] { Frame->PresetButtons[7]->click(); },
         [&] {
             EXPECT_EQ(S->Surface().Options().PatchType, sptSubdivision);
             EXPECT_EQ(S->Surface().Options().SubdivisionIterations, 5);
             EXPECT_TRUE(Frame->PresetButtons[7]->isChecked());
             EXPECT_EQ(Frame->ComboBox1->currentIndex(), 6);
         }},
        {"one custom field", [&] { Frame->OptionBoxes[0]->click(); },
         [&] {
             EXPECT_TRUE(S->Surface().Options().JoinAdjacentEdges);
             EXPECT_TRUE(Frame->RadioButton10->isChecked());
             // A scheme set field by field belongs to no preset, so only the "Customised" button
             // stays checked.
             for (QRadioButton* B : Frame->PresetButtons) EXPECT_FALSE(B->isChecked());
         }},
        {"patch type from the list", [&] { emit Frame->ComboBox1->activated(2); },
         [&] { EXPECT_EQ(S->Surface().Options().PatchType, sptCoons); }},
        {"display option", [&] { Frame->DisplayBoxes[2]->click(); },
         [&] { EXPECT_EQ(S->DrawOptions(), 1u << sdoEdges); }},
        {"curve removed", [&] {
             // Row 1 is Side1; removing it leaves Side0 and Side2, so Side2 moves up to row 1.
             Frame->ListBox1->setCurrentRow(1);
             Frame->DeleteEntities->click();
         },
         [&] {
             ASSERT_EQ(Frame->ListBox1->count(), 2);
             EXPECT_EQ(Frame->ListBox1->item(1)->text(), "Side2");
         }},
    };
    for (const TCase& C : Cases) {
        test::ExpectOneUndoStep(Doc, C.What, [&] {
            C.Edit();
            C.Check();
        });
        Frame->Refresh();
    }
    // This passes only if the scheme is back at the new surface's after every case has run.
    EXPECT_TRUE(Frame->PresetButtons[6]->isChecked()) << "the new surface's Gregory Bezier scheme again";
}

TEST_F(XTSurfaceFrameTest, TheCurveMenuOffersTheCurvesTheSurfaceCanTake) {
    ASSERT_EQ(Frame->ListBox1->count(), 3);
    Frame->SpeedButton1->click();
    // Hiding the popup here keeps the test from waiting on the open menu.
    Frame->PopupMenu1->hide();
    // Side0 to Side2 are already on the surface, so Side3 is the only curve the menu can offer.
    ASSERT_EQ(Frame->PopupMenu1->actions().size(), 1);
    EXPECT_EQ(Frame->PopupMenu1->actions()[0]->text(), "Side3");
    Frame->PopupMenu1->actions()[0]->trigger();
    EXPECT_EQ(S->Surface().Curves().Count(), 4);
    EXPECT_EQ(Frame->ListBox1->count(), 4);
}

}  // namespace
}  // namespace sarnova
