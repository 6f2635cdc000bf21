// The "Hydrostatics" tool window following the selection of a document window.
#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "naval_ui/HullSections.h"
#include "document/GeoFace.h"
#include "entities/GGonList.h"
#include "naval/HullMeshes.h"
#include "foundation/Polyline.h"
#include "naval/VkHydro.h"
#include "shell/HydrostaticsFloatForm.h"
#include "shell/DocumentWindowFixture.h"
#include "controls/VkGrid.h"

namespace sarnova::test {
namespace {

class HydrostaticsFloat : public TDocumentWindowFixture {
protected:
    void SetUp() override {
        TDocumentWindowFixture::SetUp();
        W = NewWindow();
        ASSERT_NE(W, nullptr);
        Doc = &W->GetDocument();
        Hull = static_cast<TGeoPList*>(Doc->Add(BoxHull("Hull")));
        Other = static_cast<TGeoPList*>(Doc->Add(BoxHull("Other")));
        Form->UpdateActions();
        Form->HydrostaticsAction->trigger();
        Settle();
        Float = GetHydrostaticsFloatForm();
    }
    std::string Cell(int Col, int Row) { return Float->VkGrid1->Cell(Col, Row).DisplayText(); }

    TViewform* W = nullptr;
    TGeometryInterface* Doc = nullptr;
    TGeoPList* Hull = nullptr;
    TGeoPList* Other = nullptr;
    THydrostaticsFloatForm* Float = nullptr;
};

TEST_F(HydrostaticsFloat, SelectTakesTheSelectedHullAtHalfItsHeight) {
    ASSERT_NE(Float, nullptr);
    EXPECT_TRUE(Float->isVisible());
    EXPECT_EQ(Float->GetHull(), nullptr);
    EXPECT_FALSE(Float->SelectButton->isEnabled());
    std::vector<std::string> Labels;
    for (int R = 0; R < 8; ++R) Labels.push_back(Cell(0, R));
    EXPECT_EQ(Labels, (std::vector<std::string>{"Draught", "Displacement", "LCB", "VCB", "KMT", "CB", "CP",
                                                "WettedArea"}));
    EXPECT_EQ(Float->ComboBox1->count(), 2);

    Doc->SelectOnly(Hull);
    Settle();
    EXPECT_TRUE(Float->SelectButton->isEnabled());
    Other->SetSelected(true);
    Settle();
    EXPECT_FALSE(Float->SelectButton->isEnabled());
    Doc->SelectOnly(Hull);
    Settle();
    Float->SelectButton->click();
    EXPECT_EQ(Float->GetHull(), Hull);
    EXPECT_EQ(Float->GetDraught(), 1);
    EXPECT_EQ(Cell(1, 0), "1.000");
    EXPECT_EQ(Cell(1, 1), "20.500");
    EXPECT_EQ(Cell(1, 7), "44.000");
    EXPECT_EQ(Float->MethodLabel->text(), "Figures from the hull's sections");
    EXPECT_EQ(Float->ComboBox1->currentText(), "Hull");

    // The draught cell is typed over; the same value again changes nothing.
    TVkValue Two(2.0);
    Float->VkGrid1->OnEditCell(Float->VkGrid1, 1, 0, Two);
    EXPECT_EQ(Cell(1, 1), "41.000");
    bool CanSelect = true;
    Float->VkGrid1->OnSelectCell(Float->VkGrid1, 1, 1, CanSelect);
    EXPECT_FALSE(CanSelect);
}

// A hull whose half height has more digits than the draught cell shows: the window starts at the
// draught it shows, and its figures are that draught's.
TEST_F(HydrostaticsFloat, TheFirstDraughtIsTheOneShown) {
    auto Tall = std::make_unique<TGeoPList>();
    Tall->SetName("Tall");
    for (int X = 0; X <= 10; ++X) {
        auto P = std::make_unique<TPolyline>();
        for (TMVector V : {TMVector{0, -1, 0}, {0, 1, 0}, {0, 1, 2.46912}, {0, -1, 2.46912}, {0, -1, 0}})
            P->AddVector({double(X), V.Y, V.Z});
        P->SetStation(X);
        Tall->Polylines().Add(std::move(P));
    }
    TGeometry* Entity = Doc->Add(std::move(Tall));
    Doc->SelectOnly(Entity);
    Settle();
    Float->SelectButton->click();
    ASSERT_EQ(Float->GetHull(), Entity);
    EXPECT_EQ(Cell(1, 0), "1.235");
    EXPECT_EQ(Float->GetDraught(), 1.235);
    // The bottom's 20 m2 and the 24 m2 of sides and ends a metre of draught wets, at 1.235; not the
    // 49.629 m2 of half the height.
    EXPECT_EQ(Cell(1, 7), "49.640");
}

// A displacement of five digits before the point shows whole: the column fits its figures.
TEST_F(HydrostaticsFloat, TheFiguresColumnFitsItsWidestFigure) {
    ASSERT_NE(Float, nullptr);
    THydrostaticsData R;
    ResetHydrostatics(R);
    R.Displacement = 10566.373;
    Float->ShowHydrostatics(R);
    TVkGrid& G = *Float->VkGrid1;
    EXPECT_EQ(Cell(1, 1), "10566.373");
    EXPECT_GT(G.Column(1).GetWidth(), G.ScreenTextWidth(G.GetFont(), "10566.373"));
}

// The window keeps what it made of the hull from draught to draught, and makes it afresh when the
// hull changes: the figures follow the changed hull at once.
TEST_F(HydrostaticsFloat, FiguresFollowTheHullWhenItChanges) {
    Float->SelectHullByName("Hull");
    ASSERT_EQ(Float->GetHull(), Hull);
    Float->SetDraught(1);
    EXPECT_EQ(Cell(1, 1), "20.500");
    Hull->BeginChange();
    TPolylineList& Sections = Hull->Polylines();
    for (int I = 0; I < Sections.Count(); ++I)
        for (int K = 0; K < Sections.Items(I)->Count(); ++K) Sections.Items(I)->Point(K)->Y *= 2;
    Hull->EndChange();
    Settle();
    EXPECT_EQ(Cell(1, 1), "41.000");
    Float->SetDraught(2);
    EXPECT_EQ(Cell(1, 1), "82.000");
}

// A figure that does not exist is blank, not 0.
TEST_F(HydrostaticsFloat, AFigureThatDoesNotExistIsBlank) {
    THydrostaticsData R;
    ResetHydrostatics(R);
    R.Displacement = 12;
    R.LCB = std::nan("");
    Float->ShowHydrostatics(R);
    EXPECT_EQ(Cell(1, 1), "12.000");
    EXPECT_EQ(Cell(1, 2), "");
    R.LCB = 3;
    Float->ShowHydrostatics(R);
    EXPECT_EQ(Cell(1, 2), "3.000");
}

// Hulls taken one after another, whether or not the window waits for the user between them, each
// show their own figures; what the window made of a hull it let go of goes without harm, that hull
// deleted meanwhile too.
TEST_F(HydrostaticsFloat, HullsTakenOneAfterAnotherShowTheirOwnFigures) {
    auto FacetBox = [this](const char* Name, double HalfBreadth) {
        auto Entity = std::make_unique<TGeoPGonlist>();
        Entity->SetName(Name);
        Entity->Facets().Assign(*BoxMesh(0, 10, -HalfBreadth, HalfBreadth, 0, 2, true));
        return Doc->Add(std::move(Entity));
    };
    TGeometry* Narrow = FacetBox("Narrow", 1);
    TGeometry* Wide = FacetBox("Wide", 2);
    // At half their height: 20 and 40 cubic metres of sea water.
    const std::pair<TGeometry*, std::string> Turns[] = {
        {Narrow, "20.500"}, {Wide, "41.000"}, {Narrow, "20.500"}, {Hull, "20.500"}, {Wide, "41.000"}};
    for (const bool Wait : {false, true})
        for (const auto& [Entity, Displacement] : Turns) {
            Float->SetHull(Entity);
            if (Wait) Settle();
            EXPECT_EQ(Cell(1, 1), Displacement) << Entity->GetName() << (Wait ? ", the window waiting between" : "");
        }
    Float->SetHull(Narrow);
    Float->SetHull(Wide);
    Doc->SelectOnly(Narrow);
    Doc->DeleteSelected();
    Settle();
    ASSERT_EQ(Float->GetHull(), Wide);
    Float->SetDraught(1.5);
    EXPECT_EQ(Cell(1, 1), "61.500");
}

TEST_F(HydrostaticsFloat, TheHullIsFollowedByNameAndLetGoWhenDeleted) {
    Float->SelectHullByName("other");
    EXPECT_EQ(Float->GetHull(), Other);
    Float->SelectHullByName("Nothing");
    EXPECT_EQ(Float->GetHull(), Other);
    Other->SetName("");
    Settle();
    EXPECT_EQ(Float->HullName(), "(Polyline List)");
    // Chosen again, its name shows from its start in a box narrower than the name, whole in the tip.
    Float->SetHull(nullptr);
    Float->SetHull(Other);
    QLineEdit& Box = *Float->ComboBox1->lineEdit();
    EXPECT_EQ(Box.text(), "(Polyline List)");
    EXPECT_LT(Box.width(), Box.fontMetrics().horizontalAdvance(Box.text()) + 8) << "the box fits the name: widen the test";
    EXPECT_EQ(Box.cursorPosition(), 0);
    EXPECT_EQ(Float->ComboBox1->toolTip(), "(Polyline List)");
    Float->FillHullNames();
    EXPECT_EQ(Float->ComboBox1->count(), 1);  // an unnamed hull is not offered
    Doc->SelectOnly(Other);
    Doc->DeleteSelected();
    Settle();
    EXPECT_EQ(Float->GetHull(), nullptr);
    EXPECT_EQ(Cell(1, 1), "0.000");
}

}  // namespace
}  // namespace sarnova::test
