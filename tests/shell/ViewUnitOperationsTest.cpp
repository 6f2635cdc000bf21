/*
 * Tests that drive a document window holding the example hull through its menu actions, then check
 * the document, the undo history and the files written. The DocumentActions fixture opens the hull
 * through the shared document-window fixture and keeps the window, its document and the curve
 * named Keel. Modal dialogs are answered from a polling timer set up by OnNextModal before the
 * action runs. Message boxes and file dialogs come from the fixture's scripted Dialogs. Text saves
 * the whole document and reads it back, so a test can compare the state before a change with the
 * state after an undo.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <QFontMetrics>

#include <algorithm>
#include <sstream>
#include <string>

#include "document/GPline.h"
#include "entities/GBox.h"
#include "document/GeoFace.h"
#include "document/ui/MirrorForm.h"
#include "document/ui/MoveForm.h"
#include "document/ui/RotateForm.h"
#include "document/ui/ScaleForm.h"
#include "foundation/Polyline.h"
#include "controls/VkStatusBar.h"
#include "platform/qt/QtPrinter.h"
#include "tests/shell/PrintIntoFile.h"
#include "shell/ViewUnitFormats.h"
#include "exchange/IGESFile.h"
#include "views/GeometryPlotter.h"
#include "views/PlotterUnit.h"
#include "tests/shell/DocumentWindowFixture.h"

namespace sarnova {
namespace {

// Built from SARNOVA_SOURCE_DIR at compile time; tests open and import this file, and the
// file-dialog checks compare against its parent folder.
const std::filesystem::path ExampleHull = std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "hull.geo";

// Binary mode keeps the bytes exactly as written, so two documents compare equal only when their
// files are identical; a file that cannot be opened yields an empty string.
std::string ReadAll(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

// The example hull (seven polylines) in a document window.
class DocumentActions : public test::TDocumentWindowFixture {
protected:
    // An ASSERT here ends the test before its body runs, so no test touches a null W, Doc or Keel;
    // the dynamic_cast also gives null when the entity named Keel is not a polyline.
    void SetUp() override {
        TDocumentWindowFixture::SetUp();
        W = OpenWindow(ExampleHull);
        ASSERT_NE(W, nullptr);
        Doc = &W->GetDocument();
        Keel = dynamic_cast<TGeoPline*>(Doc->FindByName("Keel"));
        ASSERT_NE(Keel, nullptr);
    }

    // Answer runs on the next modal dialog once it shows, inside the dialog's own event loop. A dialog
    // the answer leaves open is rejected, so that a test never waits for a user; a dialog that never
    // comes ends the wait with the main window.
    void OnNextModal(std::function<void(QWidget&)> Answer) {
        // Parented on the main window so an unanswered timer goes away with it; the 10 ms ticks
        // keep arriving inside the dialog's nested event loop, which is how Answer runs while the
        // action that opened the dialog is still blocked.
        auto* Timer = new QTimer(Form.get());
        QObject::connect(Timer, &QTimer::timeout, [Timer, Answer = std::move(Answer)] {
            QWidget* Modal = QApplication::activeModalWidget();
            if (!Modal) return;
            // Stopping before Answer keeps the answer to a single run even if Answer itself spins
            // the event loop or brings up another modal widget.
            Timer->stop();
            Timer->deleteLater();
            Answer(*Modal);
            // qobject_cast is null for a modal widget that is not a QDialog, which is then left
            // alone; a dialog that Answer accepted or rejected is already hidden and is not
            // touched again.
            if (auto* Dialog = qobject_cast<QDialog*>(Modal); Dialog && Dialog->isVisible()) Dialog->reject();
        });
        Timer->start(10);
    }

    // Adds each entity's IsHidden flag as 0 or 1, so the result lies between 0 and Count().
    int HiddenCount() const {
        int Hidden = 0;
        for (int I = 0; I < Doc->Count(); ++I) Hidden += Doc->Items(I).IsHidden();
        return Hidden;
    }
    // The document as the plain list writer puts it in a file.
    std::string Text(const char* Name) const {
        // The cast selects TGeometryList's writer; reusing a name overwrites the file, so
        // "after.geo" always holds the latest state.
        const auto Path = Folder / Name;
        static_cast<TGeometryList&>(*Doc).SaveToFile(Path);
        return ReadAll(Path);
    }
    // Point returns a pointer that is dereferenced without a check; the tests use index 3, the
    // keel's point at (15, 0, 0).
    TRPoint KeelPoint(int Index) const { return *Keel->Polyline().Point(Index); }
    // Compares the full caption, mnemonics included; a miss records a non-fatal failure and
    // returns null.
    QAction* MenuItem(QMenu& Menu, const char* Caption) const {
        for (QAction* Action : Menu.actions())
            if (Action->text() == Caption) return Action;
        ADD_FAILURE() << "no item " << Caption;
        return nullptr;
    }

    // Filled by SetUp: the example's window, that window's document, and the polyline named Keel
    // in it.
    TViewform* W = nullptr;
    TGeometryInterface* Doc = nullptr;
    TGeoPline* Keel = nullptr;
};

// The example holds seven curves; with Keel and Chine selected, inverting leaves 7 − 2 = 5.
TEST_F(DocumentActions, SelectionAndVisibility) {
    ASSERT_EQ(Doc->Count(), 7);
    W->SelectAllAction->trigger();
    EXPECT_EQ(Doc->SelectedCount(), 7);
    W->SelectNoneAction1->trigger();
    EXPECT_EQ(Doc->SelectedCount(), 0);
    Keel->SetSelected(true);
    Doc->FindByName("Chine")->SetSelected(true);
    W->InvertSelectionAction->trigger();
    EXPECT_EQ(Doc->SelectedCount(), 5);
    EXPECT_FALSE(Keel->GetSelected());

    // Selecting by kind adds the polylines and leaves an entity of another kind as it was.
    auto& Box = *Doc->Add(std::make_unique<TBoxEntity>("Box"));
    Box.SetSelected(true);
    Doc->ClearSelection();
    // The box was selected and ClearSelection was called before this, so the box is selected here
    // only by this line; the next trigger then shows that selecting polylines keeps it: 7
    // polylines + box = 8.
    Box.SetSelected(true);
    MenuItem(*W->ByType1, "Select Polylines")->trigger();
    EXPECT_EQ(Doc->SelectedCount(), 8);
    Doc->ClearSelection();
    MenuItem(*W->ByType1, "Select Polylines")->trigger();
    EXPECT_EQ(Doc->SelectedCount(), 7);
    EXPECT_FALSE(Box.GetSelected());

    // Show and hide.
    Doc->SelectOnly(Keel);
    // Each step starts from the state the previous one left; Hide Unselected hides the other 7 of
    // the 8 entities, Hide All hides all 8.
    MenuItem(*W->ShowHide1, "Hide Selected")->trigger();
    EXPECT_EQ(HiddenCount(), 1);
    EXPECT_TRUE(Keel->IsHidden());
    MenuItem(*W->ShowHide1, "Show All")->trigger();
    EXPECT_EQ(HiddenCount(), 0);
    Doc->SelectOnly(Keel);
    MenuItem(*W->ShowHide1, "Hide Unselected")->trigger();
    EXPECT_EQ(HiddenCount(), 7);
    EXPECT_FALSE(Keel->IsHidden());
    MenuItem(*W->ShowHide1, "Hide All")->trigger();
    EXPECT_EQ(HiddenCount(), 8);
}

TEST_F(DocumentActions, EditObjectNeedsExactlyOneSelectedEntity) {
    Keel->SetSelected(true);
    Doc->FindByName("Chine")->SetSelected(true);
    W->UpdateActions();
    EXPECT_FALSE(W->EditAction->isEnabled());
    // Two entities are selected, and the test expects no geometry to go into editing.
    W->EditAction->activate(QAction::Trigger);  // even when reached past the disabled state
    EXPECT_EQ(Doc->GetEditedGeometry(), nullptr);

    Doc->SelectOnly(Keel);
    W->UpdateActions();
    ASSERT_TRUE(W->EditAction->isEnabled());
    // EditAction toggles: the first trigger makes Keel the edited geometry and the second ends
    // editing.
    W->EditAction->trigger();
    EXPECT_EQ(Doc->GetEditedGeometry(), Keel);
    W->EditAction->trigger();
    EXPECT_EQ(Doc->GetEditedGeometry(), nullptr);
}

TEST_F(DocumentActions, HydrostaticWindowsNeedExactlyOneSelectedHull) {
    // Of the four cases, only the one that selects just the box expects the hydrostatic actions
    // enabled; the keel alone, both, or nothing leave them off.
    TGeometry* Hull = Doc->Add(std::make_unique<TGeoBox>());
    const std::pair<std::vector<TGeometry*>, bool> Cases[] = {
        {{Hull}, true}, {{Keel}, false}, {{Hull, Keel}, false}, {{}, false}};
    for (const auto& [Selected, Enabled] : Cases) {
        Doc->ClearSelection();
        for (TGeometry* E : Selected) E->SetSelected(true);
        W->UpdateActions();
        EXPECT_EQ(W->HydrostaticsAction->isEnabled(), Enabled) << Selected.size();
        EXPECT_EQ(W->SectionAreaCurveAction->isEnabled(), Enabled) << Selected.size();
    }
}

TEST_F(DocumentActions, PerspectiveTogglesAndItsMarkFollowsAtTheNextUpdate) {
    ASSERT_EQ(W->GetView().GetProjection(), cmParallel);
    // The projection changes at once, but the check mark only follows once UpdateActions runs.
    W->PerspectiveAction->trigger();
    EXPECT_EQ(W->GetView().GetProjection(), cmPerspective);
    W->UpdateActions();
    EXPECT_TRUE(W->PerspectiveAction->isChecked());
    W->PerspectiveAction->trigger();
    EXPECT_EQ(W->GetView().GetProjection(), cmParallel);
    W->UpdateActions();
    EXPECT_FALSE(W->PerspectiveAction->isChecked());
}

TEST_F(DocumentActions, CopyAndPasteThroughTheProgramsClipboard) {
    GClipboard->Clear();
    Doc->SelectOnly(Keel);
    Form->UpdateActions();
    // The copy fills the program's clipboard with one entity, and Paste turns on only at the next
    // UpdateActions.
    Form->CopyAction->trigger();
    EXPECT_EQ(GClipboard->Count(), 1);
    Form->UpdateActions();
    EXPECT_TRUE(Form->PasteAction->isEnabled());

    // The first paste moves the clipboard's entity in; the second finds nothing selected there.
    Form->PasteAction->trigger();
    EXPECT_EQ(Doc->Count(), 8);
    Form->PasteAction->trigger();
    EXPECT_EQ(Doc->Count(), 8);

    // A copy with nothing selected empties the clipboard, and Paste goes off.
    GClipboard->Add(std::make_unique<TBoxEntity>("Left"));
    Doc->ClearSelection();
    // The clipboard holds one box beforehand, so the zero count shows that the copy emptied it
    // rather than leaving it as it was.
    W->CopySelection();
    EXPECT_EQ(GClipboard->Count(), 0);
    Form->UpdateActions();
    EXPECT_FALSE(Form->PasteAction->isEnabled());
}

// Each transform action runs its dialog; the answer is typed into the dialog's fields and confirmed.
TEST_F(DocumentActions, TransformActionsApplyTheirDialogToTheSelectionAsOneUndoStep) {
    // Action is a pointer to a member of TMainForm, resolved against the running main window; Fill
    // types the dialog's fields.
    struct TCase {
        QAction* TMainForm::*Action;
        std::function<void(QWidget&)> Fill;
        TMVector Expected;  // where the keel's point at (15, 0, 0) goes
    };
    const TCase Cases[] = {
        {&TMainForm::TranslateAction,
         [](QWidget& D) {
             auto& F = dynamic_cast<TMoveForm&>(D);
             // Worked number: (15 + 2.5, 0, −1) = (17.5, 0, −1).
             F.Edit1->setText("2.5");
             F.Edit3->setText("-1");
         },
         {17.5, 0, -1}},
        {&TMainForm::ScaleAction,
         [](QWidget& D) {
             auto& F = dynamic_cast<TScaleForm&>(D);
             // Factor 2 with 5 in Edit4: the expected x of 25 equals 5 + (15 − 5) × 2, not 15 × 2
             // = 30.
             F.Edit1->setText("2");
             F.Edit2->setText("2");
             F.Edit3->setText("2");
             F.Edit4->setText("5");
         },
         {25, 0, 0}},
        {&TMainForm::RotateAction,
         [](QWidget& D) {
             auto& F = dynamic_cast<TRotateForm&>(D);
             // (15, 0, 0) turned 90° the negative way about z gives (0, −15, 0).
             F.Edit3->setText("90");
         },
         {0, -15, 0}},  // the angles turn points the negative way
        {&TMainForm::MirrorAction,
         [](QWidget& D) {
             auto& F = dynamic_cast<TMirrorForm&>(D);
             // The expected 5 equals 2 × 10 − 15, the point reflected across x = 10.
             F.RadioButton2->setChecked(true);
             F.Edit2->setText("10");
         },
         {5, 0, 0}},
    };
    // Snapshot for the undo comparison; Sheer is not selected, and its point 3 shows that the
    // transform did not reach it.
    const std::string Before = Text("before.geo");
    auto& Chine = dynamic_cast<TGeoPline&>(*Doc->FindByName("Chine"));
    const TRPoint Sheer = *dynamic_cast<TGeoPline&>(*Doc->FindByName("Sheer")).Polyline().Point(3);
    for (const TCase& Case : Cases) {
        QAction* Action = Form.get()->*Case.Action;
        SCOPED_TRACE(Action->objectName().toStdString());
        Doc->SelectOnly(Keel);
        Chine.SetSelected(true);
        Form->UpdateActions();
        ASSERT_TRUE(Action->isEnabled());
        // Registered before the trigger because the trigger blocks in the dialog's event loop
        // until an answer closes it; Button1 confirms.
        OnNextModal([&](QWidget& D) {
            Case.Fill(D);
            dynamic_cast<TTransformForm&>(D).Button1->click();
        });
        Action->trigger();
        const TRPoint P = KeelPoint(3);
        EXPECT_NEAR(P.X, Case.Expected.X, 1e-9);
        EXPECT_NEAR(P.Y, Case.Expected.Y, 1e-9);
        EXPECT_NEAR(P.Z, Case.Expected.Z, 1e-9);
        // Only the selection moves; one undo puts both selected curves back.
        EXPECT_EQ(dynamic_cast<TGeoPline&>(*Doc->FindByName("Sheer")).Polyline().Point(3)->X, Sheer.X);
        // Shows the transform changed the saved document, so that the equality after undo is not
        // trivially true.
        EXPECT_NE(Text("after.geo"), Before);

        Form->UpdateActions();
        ASSERT_TRUE(Form->UndoAction->isEnabled());
        Form->UndoAction->trigger();
        // One undo must restore both Keel and Chine, which proves the whole transform was a single
        // step.
        EXPECT_EQ(Text("after.geo"), Before);
    }
}

TEST_F(DocumentActions, ATransformCopyAddsMovedCopiesAndCancelChangesNothing) {
    const std::string Before = Text("before.geo");
    Doc->SelectOnly(Keel);
    OnNextModal([](QWidget& D) {
        auto& F = dynamic_cast<TMoveForm&>(D);
        F.Edit2->setText("1");
        // CheckBox1 makes the move produce copies: the count becomes 8, the original keel keeps y
        // 0, and the new item at index 7 has y 1.
        F.CheckBox1->setChecked(true);
        F.Button1->click();
    });
    W->TranslateSelection();
    ASSERT_EQ(Doc->Count(), 8);
    EXPECT_DOUBLE_EQ(KeelPoint(3).Y, 0);
    EXPECT_DOUBLE_EQ(dynamic_cast<TGeoPline&>(Doc->Items(7)).Polyline().Point(3)->Y, 1);
    W->Undo();
    EXPECT_EQ(Text("after.geo"), Before);
    // After the single undo nothing is left to undo, so the copy added exactly one step.
    EXPECT_FALSE(W->CanUndo());

    // Cancel, and OK on a field that holds no number (reported, the dialog stays open until cancelled).
    OnNextModal([](QWidget& D) {
        auto& F = dynamic_cast<TMoveForm&>(D);
        F.Edit1->setText("9");
        // Button2 cancels, and the 9 typed in must have no effect.
        F.Button2->click();
    });
    W->TranslateSelection();
    OnNextModal([](QWidget& D) {
        auto& F = dynamic_cast<TMoveForm&>(D);
        F.Edit1->setText("nine");
        // With "nine" the OK click reports an error through the scripted dialogs; the form stays
        // visible and OnNextModal then rejects it.
        F.Button1->click();
    });
    W->TranslateSelection();
    ASSERT_FALSE(Dialogs.Shown.empty());
    EXPECT_EQ(Dialogs.Shown.back().Icon, TMsgDlgType::mtError);
    EXPECT_EQ(Text("after.geo"), Before);
    EXPECT_FALSE(W->CanUndo());
}

// A confirmed print clears the selection, so the page shows no selection colours; it records no undo
// step and does not mark the document modified.
TEST_F(DocumentActions, PrintClearsTheSelectionAndWritesThePage) {
    const auto Pdf = Folder / "view.pdf";
    // Kept alive for the whole test; the later checks read the file named by the printer's
    // outputFileName.
    const test::TPrintIntoFile Into(Pdf);
    QPrinter& Printer = GetPrinter();
    Doc->SelectOnly(Keel);
    Form->UpdateActions();

    // Cancelled: nothing printed, the selection stays.
    OnNextModal([](QWidget& D) {
        // The first modal is expected to be the print dialog; rejecting it must leave Keel
        // selected and write no file.
        ASSERT_NE(qobject_cast<QPrintDialog*>(&D), nullptr);
        qobject_cast<QDialog*>(&D)->reject();
    });
    Form->PrintAction->trigger();
    EXPECT_TRUE(Keel->GetSelected());
    EXPECT_FALSE(std::filesystem::exists(Pdf));

    // Two selected.
    Doc->SelectByName("Chine");
    Keel->SetSelected(true);
    ASSERT_EQ(Doc->SelectedCount(), 2);
    const bool Modified = W->IsModified(), CouldUndo = W->CanUndo();
    std::vector<int> SelectedWhilePrinting;
    // Counts are recorded only while the printer is Active, that is, during drawing onto the page;
    // screen redraws are ignored.
    Doc->OnDraw = [&](IGraphics&) {
        if (Printer.printerState() == QPrinter::Active) SelectedWhilePrinting.push_back(Doc->SelectedCount());
    };
    OnNextModal([](QWidget& D) { qobject_cast<QDialog*>(&D)->accept(); });
    Form->PrintAction->trigger();
    // Cleared right away because the hook captures the local vector by reference.
    Doc->OnDraw = nullptr;
    ASSERT_FALSE(SelectedWhilePrinting.empty());
    // A maximum of 0 means no draw made during printing saw any selection.
    EXPECT_EQ(*std::max_element(SelectedWhilePrinting.begin(), SelectedWhilePrinting.end()), 0);
    EXPECT_EQ(Doc->SelectedCount(), 0);
    EXPECT_EQ(W->IsModified(), Modified);
    EXPECT_EQ(W->CanUndo(), CouldUndo);
    // The status bar names the file before its folder, so that the name shows in the panel.
    TVkStatusPanel& Panel = *Form->VkStatusBar1->Panels().Item(9);
    const std::string Message = Panel.GetText();
    const std::string Named = "hull.geo printed to view.pdf";
    // A prefix check, since more may follow the names; the width check shows the named part fits
    // inside the panel's text area.
    ASSERT_EQ(Message.substr(0, Named.size()), Named) << Message;
    EXPECT_LE(QFontMetrics(Panel.GetFont()).horizontalAdvance(QString::fromStdString(Named)), Panel.TextRect().width());
    const std::string Written = ReadAll(Printer.outputFileName().toStdString());
    // A PDF starts with "%PDF-"; over 500 bytes implies more than an empty shell was written.
    EXPECT_EQ(Written.substr(0, 5), "%PDF-");
    EXPECT_GT(Written.size(), 500u);
    EXPECT_EQ(Printer.docName(), "Sarnova - hull.geo");
}

TEST_F(DocumentActions, PrintToScaleOpensTheScalePrintingWindowForPrintableEntities) {
    Form->UpdateActions();
    EXPECT_TRUE(Form->PrintToScaleAction->isEnabled());
    // The scripted No answers the question on splitting into pages, and one page is then expected.
    Dialogs.Answer(TModalResult::mrNo);
    int Pages = -1;
    std::string Title;
    OnNextModal([&](QWidget& Modal) {
        Title = Modal.windowTitle().toStdString();
        if (auto* Plotter = dynamic_cast<TPlotterForm*>(&Modal)) Pages = Plotter->GetPlotter().PageCount();
    });
    Form->PrintToScaleAction->trigger();
    EXPECT_EQ(Title, "Scale Printing");
    EXPECT_EQ(Pages, 1);
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Text, "Split Geometry elements into separate pages");

    // An empty document has nothing to print to scale.
    NewWindow();
    Form->UpdateActions();
    EXPECT_FALSE(Form->PrintToScaleAction->isEnabled());
}

TEST_F(DocumentActions, PrintSettingsRunThePrinterSetup) {
    bool Shown = false;
    OnNextModal([&](QWidget& D) { Shown = qobject_cast<QPageSetupDialog*>(&D) != nullptr; });
    W->PrintSettingsAction->trigger();
    EXPECT_TRUE(Shown);
}

TEST_F(DocumentActions, ImportOfADocumentAddsItsEntitiesAndFitsOnlyWhenConfirmed) {
    QAction* Geometry = W->Import1->actions().first();
    ASSERT_EQ(Geometry->text(), "Geometry...");
    ASSERT_TRUE(Geometry->isEnabled());
    // SavedCameraStates grows by one with each fit, so it counts zooms done by imports.
    const int Fits = W->GetView().SavedCameraStates();

    Dialogs.CancelFileDialog();
    // Cancelled: the count stays 7 and no fit happens.
    Geometry->trigger();
    EXPECT_EQ(Doc->Count(), 7);
    EXPECT_EQ(W->GetView().SavedCameraStates(), Fits);

    Dialogs.ChooseFile(ExampleHull.string());
    Geometry->trigger();
    ASSERT_EQ(Dialogs.ShownFileDialogs.size(), 2u);
    EXPECT_EQ(Dialogs.ShownFileDialogs[1].Title, "Open Geometry File");
    EXPECT_FALSE(Dialogs.ShownFileDialogs[1].Save);
    // The same seven curves imported again: 7 + 7 = 14, with one fit; the single undo removes all
    // seven.
    EXPECT_EQ(Doc->Count(), 14);
    EXPECT_EQ(W->GetView().SavedCameraStates(), Fits + 1);
    W->Undo();
    EXPECT_EQ(Doc->Count(), 7);
}

// The zoom rule and the dialogs of the format table, on formats of the test's own.
TEST_F(DocumentActions, FormatItemsRunTheirDialogAndProcedure) {
    // Static so that Note can be a captureless lambda and still record the file name; cleared
    // because its value outlives the test.
    static std::string Received;
    Received.clear();
    const auto Note = [](const std::string& FileName, TGeometryInterface&) { Received = FileName; };
    const TFileFormat Always{"T...", TFormatDialog::fdOwn, "Import T", "t", "T (*.t)|*.t", Note, nullptr,
                             TImportZoom::izAlways};
    const TFileFormat Never{"N...", TFormatDialog::fdOwn, "Import N", "n", "N (*.n)|*.n", Note, nullptr,
                            TImportZoom::izNever};
    const int Fits = W->GetView().SavedCameraStates();

    // A cancelled import of a format that always fits still fits.
    Dialogs.CancelFileDialog();
    // izAlways fits even when the file dialog is cancelled, while izNever does not fit after a
    // real import.
    W->ImportFormat(Always);
    EXPECT_EQ(W->GetView().SavedCameraStates(), Fits + 1);
    EXPECT_TRUE(Received.empty());
    Dialogs.ChooseFile("hull.n");
    W->ImportFormat(Never);
    EXPECT_EQ(Received, "hull.n");
    EXPECT_EQ(W->GetView().SavedCameraStates(), Fits + 1);

    // Export asks with a save dialog and writes nothing when cancelled.
    Received.clear();
    Dialogs.CancelFileDialog();
    W->ExportFormat(Always);
    EXPECT_TRUE(Received.empty());
    Dialogs.ChooseFile("out.t");
    W->ExportFormat(Always);
    EXPECT_EQ(Received, "out.t");
    // Two imports and two exports gave four dialogs; index 3 is the confirmed export, which uses
    // the format's title "Import T".
    ASSERT_EQ(Dialogs.ShownFileDialogs.size(), 4u);
    EXPECT_TRUE(Dialogs.ShownFileDialogs[3].Save);
    EXPECT_EQ(Dialogs.ShownFileDialogs[3].Title, "Import T");
    // Both start in the document's folder, not in the program's working folder.
    for (const auto& Shown : Dialogs.ShownFileDialogs)
        EXPECT_EQ(Shown.InitialDir, ExampleHull.parent_path().string()) << Shown.Title;
}

// The exchange formats of the menus write and read real files.
TEST_F(DocumentActions, ExchangeFormatItemsWriteAndReadFiles) {
    // Returns null without recording a failure; each caller asserts on the result.
    const auto ItemOf = [](QMenu* Menu, const std::string& Caption) -> QAction* {
        for (QAction* A : Menu->actions())
            if (A->text().toStdString() == Caption) return A;
        return nullptr;
    };
    W->UpdateActions();
    for (const char* Caption : {"AutoCAD DXF...", "Stereolithography STL...", "Open Inventor IV (Basic)...", "CSV (Polylines)",
                                "Ansys Element Script...", "Napa Offset Table...", "Defcar - ShipGEN...",
                                "FastShip SRF...", "IMSA IDF...", "IMS Offsets OFF...",
                                "AutoSHIP GF..."}) {
        ASSERT_NE(ItemOf(W->Import1, Caption), nullptr) << Caption;
        EXPECT_TRUE(ItemOf(W->Import1, Caption)->isEnabled()) << Caption;
    }
    for (const char* Caption : {"AutoCAD DXF...", "GridGen Glyph...", "Ansys Element Script...",
                                "FastShip SRF...", "IMS Offsets OFF...", "AutoSHIP GF..."}) {
        ASSERT_NE(ItemOf(W->Export1, Caption), nullptr) << Caption;
        EXPECT_TRUE(ItemOf(W->Export1, Caption)->isEnabled()) << Caption;
    }

    const auto Path = std::filesystem::temp_directory_path() / "menu-export.dxf";
    // Removed first so that exists() proves this run wrote the file.
    std::filesystem::remove(Path);
    Dialogs.ChooseFile(Path.string());
    ItemOf(W->Export1, "AutoCAD DXF...")->trigger();
    ASSERT_TRUE(std::filesystem::exists(Path));
    const int Before = Doc->Count();
    Dialogs.ChooseFile(Path.string());
    ItemOf(W->Import1, "AutoCAD DXF...")->trigger();
    EXPECT_GT(Doc->Count(), Before);
}

// The Keldane item asks for its file through the window's dialogs.
TEST_F(DocumentActions, KeldaneItemAsksForItsFile) {
    QAction* Item = nullptr;
    for (QAction* A : W->Import1->actions())
        if (A->text() == "Keldane...") Item = A;
    ASSERT_NE(Item, nullptr);
    W->UpdateActions();
    EXPECT_TRUE(Item->isEnabled());
    const auto Path = std::filesystem::temp_directory_path() / "menu-import.kdn";
    // These lines are the input handed to the Keldane importer; the test expects exactly one
    // entity from them.
    std::ofstream(Path) << "1\n2\n3\n4\n5\n6\n7\n2\n9\n10\n11\n12\n1\n2\n0 0 0\n1000 0 0\n";
    const int Before = Doc->Count();
    Dialogs.ChooseFile(Path.string());
    Item->trigger();
    EXPECT_EQ(Doc->Count(), Before + 1);
    ASSERT_FALSE(Dialogs.ShownFileDialogs.empty());
    EXPECT_EQ(Dialogs.ShownFileDialogs.back().Title, "Import Keldane Hull");
}

// The IGES items write a file through the properties question and read it back.
TEST_F(DocumentActions, IgesItemsWriteAndReadFiles) {
    const auto ItemOf = [](QMenu* Menu, const std::string& Caption) -> QAction* {
        for (QAction* A : Menu->actions())
            if (A->text().toStdString() == Caption) return A;
        return nullptr;
    };
    W->UpdateActions();
    QAction* Export = ItemOf(W->Export1, "IGES 5.0...");
    QAction* Import = ItemOf(W->Import1, "IGES 5.0...");
    ASSERT_NE(Export, nullptr);
    ASSERT_NE(Import, nullptr);
    EXPECT_TRUE(Export->isEnabled());
    EXPECT_TRUE(Import->isEnabled());

    // Gives the exporter a two-point polyline to write.
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().AddPoint(0, 0, 0);
    Line->Polyline().AddPoint(1, 2, 3);
    Doc->Add(std::move(Line));
    // The global hook is swapped for a counter so that no real dialog opens; it is restored
    // straight after the trigger, before any ASSERT can end the test with the hook left replaced.
    const TIGESPropertiesDialog Saved = IGESPropertiesDialog();
    int Asked = 0;
    IGESPropertiesDialog() = [&](std::string&, std::string&, TIGESUnits&) { ++Asked; };
    const auto Path = std::filesystem::temp_directory_path() / "menu-export.igs";
    std::filesystem::remove(Path);
    Dialogs.ChooseFile(Path.string());
    Export->trigger();
    IGESPropertiesDialog() = Saved;
    EXPECT_EQ(Asked, 1);
    ASSERT_TRUE(std::filesystem::exists(Path));
    const int Before = Doc->Count();
    Dialogs.ChooseFile(Path.string());
    Import->trigger();
    EXPECT_GT(Doc->Count(), Before);
}

// What the program cannot do yet is offered disabled, never as an item that does nothing.
TEST_F(DocumentActions, MissingTargetsAreDisabled) {
    Form->UpdateActions();
    W->UpdateActions();
    EXPECT_TRUE(W->Import1->menuAction()->isEnabled());
    EXPECT_TRUE(W->Export1->menuAction()->isEnabled());
    // Each menu entry matches its format table by position: its caption and its enabled state
    // follow Available().
    ASSERT_EQ(W->Import1->actions().size(), static_cast<qsizetype>(ImportFormats().size()));
    ASSERT_EQ(W->Export1->actions().size(), static_cast<qsizetype>(ExportFormats().size()));
    for (std::size_t I = 0; I < ImportFormats().size(); ++I) {
        EXPECT_EQ(W->Import1->actions()[I]->text().toStdString(), ImportFormats()[I].Caption);
        EXPECT_EQ(W->Import1->actions()[I]->isEnabled(), ImportFormats()[I].Available()) << I;
    }
    for (std::size_t I = 0; I < ExportFormats().size(); ++I)
        EXPECT_EQ(W->Export1->actions()[I]->isEnabled(), ExportFormats()[I].Available()) << I;
    // The doubled && shows a single ampersand rather than a mnemonic.
    EXPECT_EQ(W->Export1->actions().at(1)->text(), "Proteus DAM && SUS...");

    for (QAction* Action : W->Calculation1->actions())
        if (!Action->isSeparator() && Action->text().endsWith("...")) {
            // The permeability plot and the reports work on any document; the hydrostatic windows wait
            // for a hull, and the lines plan is not there yet.
            const bool Always = Action == W->PermeabilityPlotAction || Action->text() == "Entity Extents..." ||
                                Action->text() == "Compartment Volumes...";
            // The example holds no hull, so the hydrostatic windows stay off here; only the three
            // listed items are expected enabled.
            EXPECT_EQ(Action->isEnabled(), Always) << Action->text().toStdString();
        }
    EXPECT_TRUE(Form->PrintAction->isEnabled());
    EXPECT_TRUE(W->PrintSettingsAction->isEnabled());
}

}  // namespace
}  // namespace sarnova
