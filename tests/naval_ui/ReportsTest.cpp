// The compartment volumes and entity extents reports: their grids, layouts, copying, and the document
// window's actions that open them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <tuple>
#include <unistd.h>

#include "document/GPline.h"
#include "document/GeoFace.h"
#include "foundation/TextUtils.h"
#include "naval/Compartments.h"
#include "naval/GGroup.h"
#include "naval/VolumesUnit.h"
#include "naval/ui/ExtentsUnit.h"
#include "naval/ui/PermForm.h"
#include "platform/qt/QtCanvas.h"
#include "naval/ui/VolumesUnit.h"
#include "platform/Clipboard.h"
#include "shell/DocumentWindowFixture.h"
#include "tests/shell/PrintIntoFile.h"
#include "controls/VkGrid.h"
#include "controls/VkStatusBar.h"

namespace sarnova::test {
namespace {

class Reports : public TDocumentWindowFixture {
protected:
    void SetUp() override {
        TDocumentWindowFixture::SetUp();
        SetTextClipboard(&Clipboard);
        W = NewWindow();
        ASSERT_NE(W, nullptr);
        Doc = &W->GetDocument();
    }
    void TearDown() override {
        SetTextClipboard(nullptr);
        TDocumentWindowFixture::TearDown();
    }
    static std::vector<std::string> RowOf(TVkGrid& G, int R) {
        std::vector<std::string> Cells;
        for (int C = 0; C < G.GetColCount(); ++C) Cells.push_back(G.Cell(C, R).DisplayText());
        return Cells;
    }
    // A box compartment named C1 of 20 x 4 x 7, and A and B of volumes 10 and 20 in group Tanks.
    void AddCompartments() {
        Doc->Add(BoxList("C1", 1.0, 0, 20, 2, 6, 1, 8));
        Doc->Add(BoxList("A", 0.9, 0, 2, 0, 5, 0, 1));
        Doc->Add(BoxList("B", 0.95, 5, 10, 0, 2, 0, 2));
        auto Group = std::make_unique<TGeoOpenGroup>();
        Group->SetName("Tanks");
        Group->SetOwnerList(Doc);
        Group->AddMember(Doc->FindByName("A"));
        Group->AddMember(Doc->FindByName("B"));
        Doc->Add(std::move(Group));
    }

    TMemoryClipboard Clipboard;
    TViewform* W = nullptr;
    TGeometryInterface* Doc = nullptr;
};

using TCells = std::vector<std::string>;

TEST_F(Reports, VolumesGridListsCompartmentsAndGroups) {
    TVolumesForm Empty;
    Empty.Fill(*Doc);
    EXPECT_EQ(Empty.VkGrid1->GetRowCount(), 1);
    EXPECT_EQ(RowOf(*Empty.VkGrid1, 0), (TCells{"Name", "Type", "Permeability", "Volume", "X", "Y", "Z", "VNet"}));

    AddCompartments();
    TVolumesForm Form;
    EXPECT_EQ(Form.windowTitle(), "Compartment Volumes and Centres");
    Form.Fill(*Doc);
    TVkGrid& G = *Form.VkGrid1;
    ASSERT_EQ(G.GetRowCount(), 5);
    EXPECT_EQ(RowOf(G, 1), (TCells{"C1", "Compartment", "1.00", "560.000", "10.000", "4.000", "4.500", "560.000"}));
    EXPECT_EQ(RowOf(G, 4), (TCells{"Tanks", "Group", "", "30.000", "5.333", "1.500", "0.833", "28.000"}));
    // The first, third ... data rows are shaded.
    EXPECT_EQ(G.Cell(1, 1).GetColor(), TColor(14474460));
    EXPECT_NE(G.Cell(1, 2).GetColor(), TColor(14474460));
    EXPECT_EQ(Form.StatusBar1->Panels().Item(0)->GetText(), GroupVolumeNote);

    Form.SpeedButton1->click();
    const std::string Text = Clipboard.GetText();
    EXPECT_EQ(Text.substr(0, Text.find('\r')), "Name\tType\tPermeability\tVolume\tX\tY\tZ\tVNet");
    EXPECT_NE(Text.find("Tanks\tGroup\t\t30.000"), std::string::npos) << Text;

    const auto Artifacts = std::filesystem::path(GExeDir) / "artifacts";
    std::filesystem::create_directories(Artifacts);
    Form.show();
    Settle();
    EXPECT_TRUE(Form.grab().save(QString::fromStdString((Artifacts / "volumes-report.png").string())));

    // A figure of eleven digits keeps them all.
    Doc->Add(BoxList("Basin", 1.0, 0, 3000, 0, 1000, 0, 9500));
    TVolumesForm Big;
    Big.Fill(*Doc);
    bool Found = false;
    for (int R = 1; R < Big.VkGrid1->GetRowCount(); ++R)
        if (const TCells Row = RowOf(*Big.VkGrid1, R); Row[0] == "Basin") {
            Found = true;
            EXPECT_EQ(Row[3], "28500000000.000");
            EXPECT_EQ(Row[7], "28500000000.000");
        }
    EXPECT_TRUE(Found);
}

// A long entity name is never cut in either report: its column takes the whole name, and the window
// widens (as far as its screen has room) so that every column shows whole; the print takes the columns' widths
// and is headed by the report's title, the document's name and the units.
template <class TForm>
void ExpectALongNameShownWhole(TGeometryInterface& Doc, const std::vector<std::string>& Heading) {
    SCOPED_TRACE(Heading.front());
    const std::string Name = "Engine Room and Auxiliary Machinery Space, Lower Deck Frame 12-30";
    Doc.Add(BoxList(Name, 1.0, 0, 20, 2, 6, 1, 8));
    TForm Form;
    Form.show();
    Settle();
    const int Before = Form.width();
    Form.Fill(Doc);
    Settle();
    TVkGrid& G = *Form.VkGrid1;
    ASSERT_EQ(G.Cell(0, 1).DisplayText(), Name);
    EXPECT_GT(G.Column(0).GetWidth(), QFontMetrics(G.font()).horizontalAdvance(QString::fromStdString(Name)));
    int Columns = 0;
    for (int C = 0; C < G.GetColCount(); ++C) Columns += G.Column(C).GetWidth();
    // Every column whole in the window, also on a screen too narrow for them all at their usual width
    // (1024 px): the grid would show the last one only in part however far it scrolls.
    EXPECT_LE(Columns, G.ClientWidth()) << "window " << Before << " -> " << Form.width();
    // Each figure and header within its column, less the cell's margins (2 px before, 4 after).
    for (int C = 1; C < G.GetColCount(); ++C)
        for (int R = 0; R < G.GetRowCount(); ++R) {
            const QFont Font = FontToQFont(R < G.GetFixedRows() ? G.GetFixedFont() : G.GetFont());
            const std::string Text = G.Cell(C, R).DisplayText();
            EXPECT_LE(QFontMetrics(Font).horizontalAdvance(QString::fromStdString(Text)) + 6, G.Column(C).GetWidth()) << Text;
        }
    EXPECT_EQ(G.PrintOptions().Heading, Heading);
    // A short name again: the window keeps its width, the name column takes what is left.
    Doc.FindByName(Name)->SetName("Hold");
    Form.Fill(Doc);
    Settle();
    Columns = 0;
    for (int C = 0; C < G.GetColCount(); ++C) Columns += G.Column(C).GetWidth();
    EXPECT_EQ(Columns, G.ClientWidth());
    Doc.Clear();
}

TEST_F(Reports, ALongEntityNameIsShownWholeAndThePrintSaysWhatWhoseAndInWhichUnits) {
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("reports-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    Doc->SaveToFile(Folder / "hold.geo");
    std::filesystem::remove_all(Folder);
    ExpectALongNameShownWhole<TVolumesForm>(
        *Doc, {"Compartment Volumes", "Document: hold.geo", "Units: Volume, VNet in m\u00B3; X, Y, Z in m"});
    ExpectALongNameShownWhole<TExtentsForm>(*Doc, {"Entity Extents", "Document: hold.geo", "Units: every extent in m"});
    EXPECT_EQ(ReportPrintHeading("Entity Extents", "", ""), std::vector<std::string>{"Entity Extents"});
}

TEST_F(Reports, ExtentsGridInBothLayouts) {
    Doc->Add(BoxList("Box", 1, 1, 2, 3, 4, 5, 6));
    // A straight line along x spans one axis only.
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().AddPoint(1, 1, 1);
    Line->Polyline().AddPoint(5, 1, 1);
    Doc->Add(std::move(Line));
    TExtentsForm Form;
    EXPECT_EQ(Form.windowTitle(), "Entity Extents");
    Form.Fill(*Doc);
    TVkGrid& G = *Form.VkGrid1;
    ASSERT_EQ(G.GetRowCount(), 3);
    EXPECT_EQ(RowOf(G, 2), (TCells{"unnamed", "-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(G.Cell(1, 2).DrawAlignment(), 1);
    // The second, fourth ... data rows are shaded.
    EXPECT_EQ(G.Cell(1, 2).GetColor(), TColor(14474460));
    EXPECT_EQ(RowOf(G, 0), (TCells{"Name", "Minimum X", "Minimum Y", "Minimum Z", "Maximum X", "Maximum Y", "Maximum Z"}));
    EXPECT_EQ(RowOf(G, 1), (TCells{"Box", "1.000", "3.000", "5.000", "2.000", "4.000", "6.000"}));
    Form.SpeedButton4->click();
    EXPECT_EQ(RowOf(G, 0), (TCells{"Name", "Minimum X", "Maximum X", "Minimum Y", "Maximum Y", "Minimum Z", "Maximum Z"}));
    EXPECT_EQ(RowOf(G, 1), (TCells{"Box", "1.000", "2.000", "3.000", "4.000", "5.000", "6.000"}));
    Form.SpeedButton3->click();
    EXPECT_EQ(RowOf(G, 1)[2], "3.000");
}

TEST_F(Reports, TheDocumentWindowOpensBoth) {
    AddCompartments();
    for (const char* Name : {"CompartmentVolumesAction", "EntityExtentsAction"}) {
        auto* Action = W->findChild<QAction*>(Name);
        ASSERT_NE(Action, nullptr) << Name;
        EXPECT_TRUE(Action->isEnabled()) << Name;
        int Rows = 0;
        QTimer::singleShot(0, [&] {
            TReportForm* Shown = VolumesForm ? static_cast<TReportForm*>(VolumesForm) : ExtentsForm;
            if (Shown == nullptr) return;
            Rows = Shown->VkGrid1->GetRowCount();
            Shown->reject();
        });
        Action->trigger();
        EXPECT_GT(Rows, 1) << Name;
        EXPECT_EQ(VolumesForm, nullptr);
        EXPECT_EQ(ExtentsForm, nullptr);
    }
}

// Ctrl+P in a window with a Print button opens the print dialog, as the button does; confirmed, the
// print is written and the window's status bar says where it went.
TEST_F(Reports, CtrlPPrintsFromEveryWindowWithAPrintButtonAndSaysWhere) {
    TVolumesForm Volumes;
    TExtentsForm Extents;
    TPermForm Plot;
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("reports-print-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    const std::vector<std::tuple<QWidget*, std::function<std::string()>, std::string>> Windows{
        {&Volumes, [&] { return Volumes.StatusBar1->Panels().Item(0)->GetText(); }, "Compartment Volumes"},
        {&Extents, [&] { return Extents.StatusBar1->Panels().Item(0)->GetText(); }, "Entity Extents"},
        {&Plot, [&] { return Plot.StatusBar1->currentMessage().toStdString(); }, "Permeability plot"}};
    for (const auto& [Form, Status, What] : Windows) {
        const std::filesystem::path Pdf = Folder / (What + ".pdf");
        const TPrintIntoFile Into(Pdf);
        Form->show();
        Form->activateWindow();
        QApplication::setActiveWindow(Form);
        QApplication::processEvents();
        // A button's shortcut clicks it a moment later: the dialog is looked for until it shows.
        bool Asked = false;
        QTimer Poll;
        QObject::connect(&Poll, &QTimer::timeout, [&Asked] {
            for (QWidget* Top : QApplication::topLevelWidgets())
                if (auto* Dialog = qobject_cast<QPrintDialog*>(Top); Dialog && Dialog->isVisible()) {
                    Asked = true;
                    Dialog->accept();
                }
        });
        Poll.start(20);
        QTest::keyClick(Form, Qt::Key_P, Qt::ControlModifier);
        for (int I = 0; I < 100 && !Asked; ++I) QTest::qWait(20);
        Poll.stop();
        QApplication::processEvents();
        EXPECT_TRUE(Asked) << What;
        EXPECT_TRUE(std::filesystem::exists(Pdf)) << What;
        EXPECT_EQ(Status(), What + " printed to " + What + ".pdf in " + Folder.string());
        Form->hide();
    }
    // The note the volumes' status bar showed is kept as its hint.
    EXPECT_EQ(Volumes.StatusBar1->Panels().Item(0)->Hint, GroupVolumeNote);
    std::filesystem::remove_all(Folder);
}

}  // namespace
}  // namespace sarnova::test
