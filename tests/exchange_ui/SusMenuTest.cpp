/*
 * Runs the SUS export and import through a document window's menus. The window's document gets a
 * one-section hull. Export is triggered once with the properties window rejected and once with it
 * closed by Button1. The file then written is imported back as one more document object.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <filesystem>

#include "document/GeoFace.h"
#include "exchange/IoSus.h"
#include "exchange/ui/SusPropForm.h"
#include "naval/GPList.h"
#include "controls/ControlsTestSupport.h"
#include "tests/shell/DocumentWindowFixture.h"

namespace sarnova {
namespace {

using SusMenu = test::TDocumentWindowFixture;

// Finds a menu action by its caption, or returns null when none matches; the ASSERT_NE checks
// below turn null into a failure.
QAction* ItemOf(QMenu* Menu, const std::string& Caption) {
    for (QAction* A : Menu->actions())
        if (A->text().toStdString() == Caption) return A;
    return nullptr;
}

// File > Export shows the properties window; its frame writes nothing, Close writes the file, and
// File > Import reads it back.
TEST_F(SusMenu, ExportShowsThePropertiesWindowAndImportReadsTheFile) {
    TViewform* W = NewWindow();
    ASSERT_NE(W, nullptr);
    TGeometryInterface& Doc = W->GetDocument();
    auto Hull = std::make_unique<TGeoPList>();
    auto Section = std::make_unique<TPolyline>();
    Section->AddPoint(0, 0, 0);
    Section->AddPoint(0, 1, 1);
    Hull->Polylines().Add(std::move(Section));
    Hull->SetName("Hull");
    Doc.Add(std::move(Hull));
    // Registered before the menus are used, so that Export shows the properties window.
    RegisterSusPropForm();
    W->UpdateActions();
    QAction* Export = ItemOf(W->Export1, "Hull Definition SUS...");
    QAction* Import = ItemOf(W->Import1, "Hull Definition SUS...");
    ASSERT_NE(Export, nullptr);
    ASSERT_NE(Import, nullptr);
    EXPECT_TRUE(Export->isEnabled());
    EXPECT_TRUE(Import->isEnabled());

    const auto Path = Folder / "menu.sus";
    Dialogs.ChooseFile(Path.string());
    // Rejecting the properties window cancels the export, so no file is written.
    test::WhenModal([](QWidget* Dialog) { static_cast<TSusPropForm*>(Dialog)->reject(); });
    Export->trigger();
    EXPECT_FALSE(std::filesystem::exists(Path));

    Dialogs.ChooseFile(Path.string());
    test::WhenModal([](QWidget* Dialog) { static_cast<TSusPropForm*>(Dialog)->Button1->click(); });
    Export->trigger();
    // GShowSusProperties is global; it is cleared before the assertion that follows, so a failing
    // assertion cannot leave it set.
    GShowSusProperties = nullptr;
    ASSERT_TRUE(std::filesystem::exists(Path));
    const int Before = Doc.Count();
    Dialogs.ChooseFile(Path.string());
    Import->trigger();
    // Import adds exactly one object to the document.
    EXPECT_EQ(Doc.Count(), Before + 1);
}

}  // namespace
}  // namespace sarnova
