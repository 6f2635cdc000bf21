// The macro editor on its own document: saving before a run, the run and its message list, jumps to
// the named line, find and replace, inserting entity names, and the questions before closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QDialog>
#include <QTest>
#include <QTextBlock>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <tuple>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/GCustomPline.h"
#include "document/GeoFace.h"
#include "document/Settings.h"
#include "foundation/Console.h"
#include "foundation/Polyline.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/qt/QtPrinter.h"
#include "shell/ShellTestSupport.h"
#include "shell/TextEdit.h"
#include "shell/ViewUnit.h"
#include "tests/document/TestPoint.h"
#include "tests/shell/DocumentWindowFixture.h"
#include "tests/shell/PrintIntoFile.h"

namespace sarnova {
namespace {

namespace fs = std::filesystem;
using test::TTestPoint;

// Reads the whole file in binary mode, so the expected texts below compare line ends byte for
// byte. A file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Each test gets a fresh editor on its own empty document and an emptied macros folder under HOME.
// Scripted dialogs answer every question and file dialog in place of a user and record what was
// shown. Every console line is captured.
class TextEdit : public ::testing::Test {
protected:
    // Runs once for the whole suite: settings are initialized only when none exist yet, and the
    // test classes are registered before any test adds a TTestPoint.
    static void SetUpTestSuite() {
        if (!GSettings) InitializeSettings();
        test::RegisterTestClasses();
    }

    void SetUp() override {
        // Removed and made again for each test, so a file written by an earlier test cannot be
        // found or read by a later one.
        Dir = fs::path(std::getenv("HOME")) / "macros";
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        // Ran() depends on this capture. The lambda holds this, so TearDown must clear the hook
        // before the fixture is gone.
        GConsole->OnLine = [this](const std::string& Line) { Console.push_back(Line); };
        // Held by a QPointer, so tests can see the editor freed (EXPECT_FALSE(Editor)) after
        // CloseWithDocument or close. The dialogs must be the scripted ones or a question would
        // wait for a user.
        Editor = new TTextEditForm(Dialogs);
        Editor->SetDocument(&Doc);
        Editor->show();
        // Lets the show and the events it posts finish before any test reads panels or visibility.
        Settle();
    }
    void TearDown() override {
        GConsole->OnLine = nullptr;
        // When a test already freed the editor, the QPointer is null and deleting null does
        // nothing. The Settle after it runs any deletion posted while closing.
        delete Editor.data();
        Settle();
    }

    fs::path Write(const std::string& Name, const std::string& Text) {
        const fs::path Path = Dir / Name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before Open or a run reads it.
        std::ofstream(Path, std::ios::binary) << Text;
        return Path;
    }
    // What the user types: the text replaces the editor's.
    void Type(const std::string& Text) {
        // One replacement of the whole text, which marks the editor modified, as the "Modified"
        // panel check after typing shows.
        Editor->RichEdit1->selectAll();
        Editor->RichEdit1->insertPlainText(QString::fromStdString(Text));
    }
    // Opens Path through the open dialog.
    void Open(const fs::path& Path) {
        // Queues the path the next file dialog answers with; OpenFile consumes it and must report
        // success.
        Dialogs.ChooseFile(Path.string());
        ASSERT_TRUE(Editor->OpenFile());
    }
    // A reference dynamic_cast, so an item that is not a TTestPoint throws std::bad_cast instead
    // of giving a null.
    TTestPoint& Point(int Index) { return dynamic_cast<TTestPoint&>(Doc.Items(Index)); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> Lines;
        for (int I = 0; I < Editor->ListBox1->count(); ++I)
            Lines.push_back(Editor->ListBox1->item(I)->text().toStdString());
        return Lines;
    }
    // Zero-based: the message "(5)" of a macro's fifth line goes with CaretLine() == 4.
    int CaretLine() const { return Editor->RichEdit1->textCursor().blockNumber(); }
    std::string SelectedText() const { return Editor->RichEdit1->textCursor().selectedText().toStdString(); }
    // rfind at position 0 only tests whether the line starts with the text, so a later mention
    // elsewhere in a line does not count as a run.
    bool Ran() const {
        for (const std::string& Line : Console)
            if (Line.rfind("Running Macro ", 0) == 0) return true;
        return false;
    }
    // Panel 0 is line and column, panel 1 the modified state, panel 2 the insert or overwrite
    // mode, as the first test reads them.
    std::string Panel(int I) const { return Editor->StatusPanels[I]->text().toStdString(); }

    fs::path Dir;
    // Answers are queued ahead of the call that asks. Shown and ShownFileDialogs keep every
    // question and file dialog in order, which the counts in the tests check.
    TScriptedUserDialogs Dialogs;
    // The document the editor runs macros on. The tests add their own points to it.
    TGeometryInterface Doc;
    QPointer<TTextEditForm> Editor;
    std::vector<std::string> Console;
};

// Line and column are one-based and right-aligned in four places. After typing "SELECT ALL\nMOVE
// X=1" the caret follows the eight characters of the second line: "   2:   9".
TEST_F(TextEdit, ANewEditorShowsAnEmptyUntitledText) {
    EXPECT_EQ(Editor->windowTitle(), "Macro Editor - untitled.cmd");
    EXPECT_EQ(Panel(0), "   1:   1");
    EXPECT_EQ(Panel(1), "");
    EXPECT_EQ(Panel(2), "Insert");
    EXPECT_TRUE(Editor->ListBox1->isHidden());
    EXPECT_TRUE(Editor->FirstRun);

    Type("SELECT ALL\nMOVE X=1");
    EXPECT_EQ(Panel(0), "   2:   9");
    EXPECT_EQ(Panel(1), "Modified");
    // The Insert key switches the editor's flag, its panel and the text control's own overwrite
    // mode together.
    QKeyEvent Insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(Editor->RichEdit1, &Insert);
    EXPECT_TRUE(Editor->Overwrite);
    EXPECT_EQ(Panel(2), "Overwrite");
    EXPECT_TRUE(Editor->RichEdit1->overwriteMode());
    // The settings' look is no edit.
    Editor->ApplyEditorSettings();
    // The flag is cleared by hand so the second apply is checked on an unmodified text and must
    // not set it again.
    Editor->FileManager1->Modified = false;
    Editor->ApplyEditorSettings();
    EXPECT_FALSE(Editor->IsModified());
}

TEST_F(TextEdit, AnUntitledTextIsSavedBeforeItRunsAndTheRunIsOneUndoStep) {
    Doc.Add(std::make_unique<TTestPoint>("P", 1, 2, 3));
    // Cleared so that after one Undo, CanUndo() is false only if the whole run was a single undo
    // step.
    Doc.GetUndoManager().Clear();
    Type("SELECT ALL\nMOVE X=1\nMOVE Y=2\n");

    // The run saves an untitled text first. Cancelling that save dialog must leave the text unrun
    // and still modified.
    Dialogs.CancelFileDialog();
    Editor->RunMacro();
    EXPECT_FALSE(Ran()) << "a text whose save dialog was cancelled is not run";
    EXPECT_TRUE(Editor->IsModified());
    ASSERT_EQ(Dialogs.ShownFileDialogs.size(), 1u);
    EXPECT_EQ(Dialogs.ShownFileDialogs[0].Title, "Save Command File");
    EXPECT_EQ(Dialogs.ShownFileDialogs[0].FileName, "untitled.cmd");

    const fs::path File = Dir / "move.cmd";
    Dialogs.ChooseFile(File.string());
    Editor->RunMacro();
    EXPECT_TRUE(Ran());
    // The typed text ends with one line end and the file ends with two, so the save adds a line
    // end after the last line.
    EXPECT_EQ(ReadFile(File), "SELECT ALL\nMOVE X=1\nMOVE Y=2\n\n");
    EXPECT_EQ(Editor->windowTitle(), "Macro Editor - move.cmd");
    EXPECT_FALSE(Editor->FirstRun);
    EXPECT_TRUE(Editor->ListBox1->isHidden());
    // MOVE X=1 and MOVE Y=2 on the point (1, 2, 3) give X 1 + 1 = 2 and Y 2 + 2 = 4.
    EXPECT_DOUBLE_EQ(Point(0).Point.X, 2);
    EXPECT_DOUBLE_EQ(Point(0).Point.Y, 4);

    Doc.Undo();
    EXPECT_DOUBLE_EQ(Point(0).Point.X, 1);
    EXPECT_DOUBLE_EQ(Point(0).Point.Y, 2);
    EXPECT_FALSE(Doc.CanUndo());
}

// Cancel leaves the file as it was and runs nothing. No saves under the current name and runs. A
// later run saves without a second question, since the question count stays 2.
TEST_F(TextEdit, TheFirstRunOfAModifiedOpenedFileAsksWhereToSave) {
    const fs::path File = Write("opened.cmd", "A = 1\n");
    Open(File);
    EXPECT_TRUE(Editor->FirstRun);
    EXPECT_FALSE(Editor->IsModified());
    Type("A = 2");

    Dialogs.Answer(TModalResult::mrCancel);
    Editor->RunMacro();
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Caption, "Warning");
    EXPECT_EQ(Dialogs.Shown[0].Text,
              "This file is being run for the first time since opened and modified and will be saved under the "
              "current file name.\nDo you wish to save the file under an new name?");
    EXPECT_EQ(Dialogs.Shown[0].Buttons, mbYes | mbNo | mbCancel);
    EXPECT_FALSE(Ran());
    EXPECT_EQ(ReadFile(File), "A = 1\n");

    Dialogs.Answer(TModalResult::mrNo);
    Editor->RunMacro();
    EXPECT_TRUE(Ran());
    EXPECT_EQ(ReadFile(File), "A = 2\n");

    // The second run saves without asking.
    Console.clear();
    Type("A = 3");
    Editor->RunMacro();
    EXPECT_EQ(Dialogs.Shown.size(), 2u);
    EXPECT_TRUE(Ran());
    EXPECT_EQ(ReadFile(File), "A = 3\n");

    // Yes saves under a new name, which the editor then carries.
    Open(File);
    Type("A = 4");
    Dialogs.Answer(TModalResult::mrYes);
    Dialogs.ChooseFile((Dir / "renamed.cmd").string());
    Editor->RunMacro();
    EXPECT_EQ(ReadFile(Dir / "renamed.cmd"), "A = 4\n");
    EXPECT_EQ(ReadFile(File), "A = 3\n");
    EXPECT_EQ(Editor->FileManager1->GetFileName(), (Dir / "renamed.cmd").string());
}

// The File menu's keys of every desktop program, shown in the menu and answered from the text.
TEST_F(TextEdit, CtrlOOpensAndCtrlSSaves) {
    // Each action's shortcut is compared with the key sequence parsed from its text, so
    // "Ctrl+Shift+S" must match exactly.
    const std::pair<QAction*, const char*> Keys[] = {{Editor->NewAction, "Ctrl+N"}, {Editor->OpenAction, "Ctrl+O"},
                                                    {Editor->SaveAction, "Ctrl+S"},
                                                    {Editor->SaveAsAction, "Ctrl+Shift+S"}};
    for (const auto& [Action, Key] : Keys) EXPECT_EQ(Action->shortcut(), QKeySequence(Key)) << Key;
    const fs::path File = Write("keys.cmd", "A = 1\n");
    // The key clicks go through the focused text, so the window is activated and waited for. A
    // failed wait is caught by the file dialog count below.
    Editor->activateWindow();
    (void)QTest::qWaitForWindowActive(Editor, 5000);
    Editor->RichEdit1->setFocus();
    // Queued before Ctrl+O so the open dialog the key raises is answered at once.
    Dialogs.ChooseFile(File.string());
    QTest::keyClick(Editor->RichEdit1, Qt::Key_O, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Dialogs.ShownFileDialogs.size(), 1u);
    EXPECT_EQ(Dialogs.ShownFileDialogs[0].Title, "Open Command File");
    // The control holds the file's text without its last line end. The save below adds it back: "A
    // = 1\nSHOW ALL\n".
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "A = 1");
    Editor->RichEdit1->moveCursor(QTextCursor::End);
    QTest::keyClick(Editor->RichEdit1, Qt::Key_Return);
    QTest::keyClicks(Editor->RichEdit1, "SHOW ALL");
    QTest::keyClick(Editor->RichEdit1, Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(ReadFile(File), "A = 1\nSHOW ALL\n");
    EXPECT_FALSE(Editor->IsModified());
}

// Ctrl+P prints the text and says so across the whole status bar, the file's name whole, until the
// caret moves on.
TEST_F(TextEdit, CtrlPPrintsAndSaysWhereTheTextWent) {
    // A long folder name makes the status message long. Only the file's part of it must fit the
    // status bar's width.
    const fs::path Pdf = Dir / "a rather long folder name for the printed macro" / "macro.pdf";
    fs::create_directories(Pdf.parent_path());
    // The object is kept alive for the whole test and is checked by the file existing at Pdf after
    // the print.
    const test::TPrintIntoFile Into(Pdf);
    Type("A = 1\nSHOW ALL\n");
    Editor->activateWindow();
    (void)QTest::qWaitForWindowActive(Editor, 5000);
    Editor->RichEdit1->setFocus();
    // Fires 50 ms later inside the print dialog's modal loop and accepts whichever modal dialog is
    // active. With none active it does nothing.
    QTimer::singleShot(50, [] {
        if (auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) Dialog->accept();
    });
    QTest::keyClick(Editor->RichEdit1, Qt::Key_P, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(fs::exists(Pdf));
    const QString Message = Editor->StatusBar1->currentMessage();
    EXPECT_TRUE(Message.startsWith("untitled.cmd printed to macro.pdf in ")) << Message.toStdString();
    // Measures in pixels only the text before the first " in ", i.e. "untitled.cmd printed to
    // macro.pdf".
    EXPECT_LE(Editor->StatusBar1->fontMetrics().horizontalAdvance(Message.left(Message.indexOf(" in "))),
              Editor->StatusBar1->width());
    // The pointer passing over the tool bar and the menus, as after a print dialog closes, keeps it.
    QStatusTipEvent NoTip{QString()};
    // An empty status tip, as the pointer passing over tool bar or menus sends, must not clear the
    // message.
    QApplication::sendEvent(Editor->RichEdit1, &NoTip);
    EXPECT_EQ(Editor->StatusBar1->currentMessage(), Message);
    // The editor made active again as the print dialog closes keeps it too.
    QEvent Activation(QEvent::ActivationChange);
    QApplication::sendEvent(Editor, &Activation);
    EXPECT_EQ(Editor->StatusBar1->currentMessage(), Message);
    // Moving the caret is what clears the message.
    Editor->RichEdit1->moveCursor(QTextCursor::Start);
    Settle();
    EXPECT_TRUE(Editor->StatusBar1->currentMessage().isEmpty());
}

TEST_F(TextEdit, AnErrorIsListedInTheUsersWordsAndLoggedInTheProgramsOwn) {
    // An opening with two zero extents: the program's wording names its class and routine.
    const fs::path File = Write("opening.cmd", "OPENING B\nXMAX 1\nSEARCH Z 3\nEND\n");
    Open(File);
    Console.clear();
    Editor->RunMacro();
    const std::string Internal = "TRectangleExtents.CheckValidity - There should be only one set of extents which is zero";
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: " + File.string() +
                                                    "(2): There should be only one set of extents which is zero"}));
    EXPECT_NE(std::find_if(Console.begin(), Console.end(),
                           [&](const std::string& Line) { return Line.find(Internal) != std::string::npos; }),
              Console.end());
    EXPECT_EQ(CaretLine(), 1);
}

TEST_F(TextEdit, AFailingRunListsItsMessagesAndTheErrorAndSelectsTheFailingLine) {
    const fs::path File = Write("fails.cmd", "MESSAGE one\nA = 1\nMESSAGE two\n\nFROBNICATE\nA = 2\n");
    Open(File);
    Editor->RunMacro();
    const std::string Name = File.string();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Message: " + Name + "(1): ONE", "Message: " + Name + "(3): TWO",
                                                    "Error: " + Name + "(5): Command not found FROBNICATE"}));
    EXPECT_FALSE(Editor->ListBox1->isHidden());
    EXPECT_TRUE(Editor->ViewErrorsAction->isChecked());
    EXPECT_EQ(Editor->ListBox1->currentRow(), 2);
    EXPECT_EQ(Editor->ListBox1->toolTip().toStdString(), "Error: " + Name + "(5): Command not found FROBNICATE");
    EXPECT_EQ(CaretLine(), 4);
    EXPECT_EQ(SelectedText(), "FROBNICATE");

    // A double click on another line goes there; one that names no line leaves the caret alone.
    Editor->ListBox1->setCurrentRow(0);
    Editor->JumpToMessage();
    EXPECT_EQ(CaretLine(), 0);
    EXPECT_EQ(SelectedText(), "MESSAGE one");
    Editor->ListBox1->addItem("Error: Cannot open file \"x.cmd\"");
    Editor->ListBox1->setCurrentRow(3);
    Editor->JumpToMessage();
    EXPECT_EQ(CaretLine(), 0);

    // A save that fails is no macro error: it goes to the program's error handler, and nothing runs.
    Console.clear();
    // A file name in a folder that does not exist makes the save before the run throw EInOutError,
    // and the captured console shows that no run started.
    Editor->FileManager1->SetFileName((Dir / "gone" / "fails.cmd").string());
    EXPECT_THROW(Editor->RunMacro(), EInOutError);
    EXPECT_FALSE(Ran());
}

TEST_F(TextEdit, LongMessagesAreShownWhole) {
    std::string Long;
    // Forty words make each message several lines long once wrapped.
    for (int I = 0; I < 40; ++I) Long += " word" + std::to_string(I);
    const fs::path File = Write("long.cmd", "MESSAGE" + Long + "\nFROBNICATE" + Long + "\n");
    // A small window, so the list is narrower than the messages.
    Editor->resize(520, 420);
    Settle();
    Open(File);
    Editor->RunMacro();
    Settle();
    ASSERT_EQ(Editor->ListBox1->count(), 2);
    const QRect Shown = Editor->ListBox1->viewport()->rect();
    for (int I = 0; I < 2; ++I) {
        QListWidgetItem* Item = Editor->ListBox1->item(I);
        const QRect At = Editor->ListBox1->visualItemRect(Item);
        // Wrapped at the list's width, every line of it drawn.
        const QRect Text = Editor->ListBox1->fontMetrics().boundingRect(QRect(0, 0, At.width(), 100000),
                                                                        Qt::TextWordWrap, Item->text());
        EXPECT_LE(At.right(), Shown.right()) << I;
        EXPECT_GE(At.height(), Text.height()) << I;
        // Proves the text really wraps to more than two lines, so the height check above is not
        // met trivially by a single line.
        EXPECT_GT(Text.height(), 2 * Editor->ListBox1->fontMetrics().height()) << I;
    }
    // The error, the last message, is in sight whole.
    EXPECT_TRUE(Shown.contains(Editor->ListBox1->visualItemRect(Editor->ListBox1->item(1))));
}

// An error in an included macro opens the included file, shown without its last line end, and
// selects the failing line, zero-based 1.
TEST_F(TextEdit, AMessageOfAnIncludedMacroOpensThatFile) {
    const fs::path Part = Write("part.cmd", "A = 1\nMIRROR\n");
    const fs::path Main = Write("main.cmd", "B = 1\nINCLUDE " + Part.string() + "\n");
    Open(Main);
    Editor->RunMacro();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Error: " + Part.string() + "(2): Mirror Transform incorrectly Specified");
    EXPECT_EQ(Editor->FileManager1->GetFileName(), Part.string());
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "A = 1\nMIRROR");
    EXPECT_EQ(CaretLine(), 1);
    EXPECT_EQ(SelectedText(), "MIRROR");

    // Back to the outer file from a message naming it; a modified text is asked about first.
    Editor->ListBox1->addItem(QString::fromStdString("Message: " + Main.string() + "(2): back"));
    Editor->ListBox1->setCurrentRow(Editor->ListBox1->count() - 1);
    // Modifies the included text, so jumping to another file must first ask about saving it.
    Type("A = 1\nMIRROR XY 0");
    // Cancel keeps the included file open with its edit in place.
    Dialogs.Answer(TModalResult::mrCancel);
    Editor->JumpToMessage();
    EXPECT_EQ(Editor->FileManager1->GetFileName(), Part.string());
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "A = 1\nMIRROR XY 0");
    // Yes saves the edit, with a line end added, then opens main.cmd on its second line, the
    // INCLUDE line.
    Dialogs.Answer(TModalResult::mrYes);
    Editor->JumpToMessage();
    EXPECT_EQ(ReadFile(Part), "A = 1\nMIRROR XY 0\n");
    EXPECT_EQ(Editor->FileManager1->GetFileName(), Main.string());
    EXPECT_EQ(CaretLine(), 1);
    EXPECT_EQ(SelectedText(), "INCLUDE " + Part.string());
}

TEST_F(TextEdit, FindAndReplace) {
    Type("alpha beta\nALPHA alphabet\nalpha");
    Editor->RichEdit1->moveCursor(QTextCursor::Start);
    // Case is ignored here, so the first match is the "alpha" at the start and the selection
    // begins at 0.
    Editor->FindText("alpha", frDown | frWholeWord);
    EXPECT_EQ(Editor->RichEdit1->textCursor().selectionStart(), 0);
    // Searching on from that match with case and whole word, "ALPHA" and "alphabet" are skipped,
    // and the next match is the "alpha" on the third line, zero-based 2.
    Editor->FindText("alpha", frDown | frWholeWord | frMatchCase);
    EXPECT_EQ(CaretLine(), 2) << "ALPHA differs in case and alphabet is no whole word";
    EXPECT_TRUE(Dialogs.Shown.empty());
    // Nothing follows the last match, so the not-found box shows with only OK.
    Editor->FindText("alpha", frDown);
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Text, "Text not found: \"alpha\"");
    EXPECT_EQ(Dialogs.Shown[0].Buttons, static_cast<TMsgDlgButtons>(mbOK));
    Editor->FindText("", frDown);
    EXPECT_EQ(Dialogs.Shown.size(), 2u) << "an empty search text finds nothing";

    // Replace All from the start replaces every later match and says nothing at the end.
    Editor->RichEdit1->moveCursor(QTextCursor::Start);
    // Neither case nor whole word is required, so all four matches are replaced, "alphabet"
    // included. The count stays 2, so no box shows at the end.
    Editor->ReplaceText("alpha", "gamma", frDown | frReplaceAll);
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "gamma beta\ngamma gammabet\ngamma");
    EXPECT_EQ(Dialogs.Shown.size(), 2u);
    // A replacement that holds the search text does not run on for ever.
    Editor->RichEdit1->moveCursor(QTextCursor::Start);
    // Each original match is replaced once, so the search goes on after the inserted text instead
    // of inside it.
    Editor->ReplaceText("gamma", "gammagamma", frDown | frReplaceAll);
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(),
              "gammagamma beta\ngammagamma gammagammabet\ngammagamma");

    // A single Replace: the selected match (letter case aside) is replaced and the next one selected;
    // past the last match the not-found box shows.
    Type("one ONE one");
    Editor->RichEdit1->moveCursor(QTextCursor::Start);
    // Selects the first "one". The replace below turns it into "two" and selects the next
    // case-matching "one", skipping "ONE". "two ONE " is 8 characters, so the selection starts at
    // 8.
    Editor->FindText("one", frDown | frMatchCase);
    Editor->ReplaceText("one", "two", frDown | frMatchCase | frReplace);
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "two ONE one");
    EXPECT_EQ(Editor->RichEdit1->textCursor().selectionStart(), 8);
    // After this replace no match is left, so the not-found box is the third question.
    Editor->ReplaceText("one", "two", frDown | frMatchCase | frReplace);
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "two ONE two");
    EXPECT_EQ(Dialogs.Shown.size(), 3u);
    EXPECT_EQ(Dialogs.Shown.back().Text, "Text not found: \"one\"");
}

// The selected items 0, 2 and 3 go in document order as lines above the caret's line "second". The
// unselected "Keel" is left out.
TEST_F(TextEdit, SelectedEntityNamesGoAboveTheCaretLineInDocumentOrder) {
    for (const char* Name : {"Stem", "Keel", "Deck", "Transom"}) Doc.Add(std::make_unique<TTestPoint>(Name, 0));
    Doc.Items(0).SetSelected(true);
    Doc.Items(2).SetSelected(true);
    Doc.Items(3).SetSelected(true);
    Type("first\nsecond");
    Editor->RichEdit1->moveCursor(QTextCursor::End);
    Editor->InsertSelectedEntities();
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "first\nStem\nDeck\nTransom\nsecond");
}

TEST_F(TextEdit, ClosingAModifiedMacroAsksAndCancelKeepsItOpen) {
    Type("A = 1");
    Dialogs.Answer(TModalResult::mrCancel);
    // Cancel makes close() report false and the editor stays alive and shown after the Settle.
    EXPECT_FALSE(Editor->close());
    Settle();
    ASSERT_TRUE(Editor);
    EXPECT_TRUE(Editor->isVisible());
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Text, "untitled.cmd is unsaved, Save?");

    // Asked by the document window: Cancel, or a save dialog cancelled, keeps everything.
    Dialogs.Answer(TModalResult::mrCancel);
    // Cancel, and Yes followed by a cancelled save dialog, both answer false and leave the text
    // modified and unchanged.
    EXPECT_FALSE(Editor->DocumentCloseQuery());
    Dialogs.Answer(TModalResult::mrYes);
    Dialogs.CancelFileDialog();
    EXPECT_FALSE(Editor->DocumentCloseQuery());
    EXPECT_TRUE(Editor->IsModified());
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "A = 1");
    // Yes with a name saves it; an unmodified text is not asked about.
    Dialogs.Answer(TModalResult::mrYes);
    Dialogs.ChooseFile((Dir / "kept.cmd").string());
    // Yes with a chosen name saves the text with a line end added and answers true. The next call
    // finds the text unmodified and asks nothing, so the count stays 4: the close question plus
    // three here.
    EXPECT_TRUE(Editor->DocumentCloseQuery());
    EXPECT_EQ(ReadFile(Dir / "kept.cmd"), "A = 1\n");
    EXPECT_TRUE(Editor->DocumentCloseQuery());
    EXPECT_EQ(Dialogs.Shown.size(), 4u);

    // Closing with the document asks nothing more and frees the editor.
    Editor->CloseWithDocument();
    Settle();
    EXPECT_FALSE(Editor);
}

// Closing with the document writes the modified text to its own file with no question at all.
TEST_F(TextEdit, AnEditorClosedWithItsDocumentSavesAnUnaskedModifiedMacro) {
    const fs::path File = Write("unasked.cmd", "A = 1\n");
    Open(File);
    Type("A = 5");
    Editor->CloseWithDocument();
    Settle();
    EXPECT_FALSE(Editor);
    EXPECT_EQ(ReadFile(File), "A = 5\n");
    EXPECT_TRUE(Dialogs.Shown.empty());
}

// ---- The editor of a document window ----

class MacroEditorOfADocument : public test::TDocumentWindowFixture {
protected:
    // The document of a polyline "Stem" from (0, 0, 0) to (1, 0, 2), opened in a new window.
    TViewform* OpenStem() {
        // A two-point polyline named Stem: its first point is the origin, which the run below
        // moves.
        return OpenWindow(WriteFile("stem.geo", "[TPolyline]\nNumPoints=2\n0 0 0\n1 0 2\nName=Stem\n\n"));
    }
    // A reference dynamic_cast, so item 0 must be a polyline or this throws.
    static const TRPoint& StemStart(TViewform& W) {
        return *dynamic_cast<TGeoCustomPLine&>(W.GetDocument().Items(0)).GetCurve()->First();
    }
    // The main window's Macro Editor command for the active window.
    TTextEditForm* ShowEditor() {
        // The main window's actions are refreshed first, so the command acts on the active window.
        // The result is that window's editor, or null when no window is active.
        Form->UpdateActions();
        TViewform* W = Active();
        Form->MacroAction->trigger();
        Settle();
        return W ? W->MacroEditor.data() : nullptr;
    }
    static void Type(TTextEditForm& Editor, const std::string& Text) {
        Editor.RichEdit1->selectAll();
        Editor.RichEdit1->insertPlainText(QString::fromStdString(Text));
    }
};

// The example recipes opened in the editor and run on a document of one's own: the files they name
// are found beside them, wherever the program was started.
TEST_F(MacroEditorOfADocument, TheExampleMacrosRunFromTheEditor) {
    // The examples are copied beside the test's folder. The assert makes sure the current
    // directory holds no wigley.geo, so a macro only finds its files next to itself.
    fs::copy(fs::path(SARNOVA_SOURCE_DIR) / "examples" / "make", Folder / "make", fs::copy_options::recursive);
    ASSERT_FALSE(fs::exists(fs::current_path() / "wigley.geo"));
    // Each macro gets a new window. No list row may start with "Error", and the named entity must
    // exist afterwards.
    for (const auto& [Macro, Entity] : {std::pair{"compartments.cmd", "Hull"}, std::pair{"curve-hull.cmd", "Keel"}}) {
        TViewform* W = NewWindow();
        ASSERT_NE(W, nullptr);
        TTextEditForm* Editor = ShowEditor();
        ASSERT_NE(Editor, nullptr);
        Dialogs.ChooseFile((Folder / "make" / Macro).string());
        ASSERT_TRUE(Editor->OpenFile());
        Editor->RunAction->trigger();
        Settle();
        for (int I = 0; I < Editor->ListBox1->count(); ++I)
            EXPECT_EQ(Editor->ListBox1->item(I)->text().toStdString().rfind("Error", 0), std::string::npos)
                << Macro << ": " << Editor->ListBox1->item(I)->text().toStdString();
        EXPECT_NE(W->GetDocument().FindByName(Entity), nullptr) << Macro;
        Editor->close();
        Settle();
    }
}

TEST_F(MacroEditorOfADocument, AMacroRunOnTheDocumentIsUndoneInOneStep) {
    TViewform* W = OpenStem();
    ASSERT_NE(W, nullptr);
    ASSERT_EQ(W->GetDocument().Count(), 1);
    TTextEditForm* Editor = ShowEditor();
    ASSERT_NE(Editor, nullptr);
    EXPECT_TRUE(Editor->isVisible());
    EXPECT_EQ(Editor->Document, &W->GetDocument());
    Form->UpdateActions();
    EXPECT_TRUE(Form->MacroAction->isChecked());
    // One editor per window.
    EXPECT_EQ(ShowEditor(), Editor);

    Type(*Editor, "SELECT STEM\nMOVE X=1\nMOVE Z=2\nMESSAGE moved\nFROBNICATE\nMOVE X=100\n");
    // The text is untitled, so the run first saves it through this answer.
    Dialogs.ChooseFile((Folder / "move.cmd").string());
    Editor->RunAction->trigger();
    EXPECT_DOUBLE_EQ(StemStart(*W).X, 1);
    EXPECT_DOUBLE_EQ(StemStart(*W).Z, 2);
    EXPECT_TRUE(W->IsModified());
    // The error ends the run and takes the caret to its line.
    ASSERT_EQ(Editor->ListBox1->count(), 2);
    EXPECT_EQ(Editor->RichEdit1->textCursor().blockNumber(), 4);
    EXPECT_EQ(Editor->RichEdit1->textCursor().selectedText().toStdString(), "FROBNICATE");
    Editor->ListBox1->setCurrentRow(0);
    Editor->JumpToMessage();
    EXPECT_EQ(Editor->RichEdit1->textCursor().blockNumber(), 3);

    Form->UpdateActions();
    ASSERT_TRUE(Form->UndoAction->isEnabled());
    // One undo must restore both moves and leave nothing more to undo.
    Form->UndoAction->trigger();
    EXPECT_DOUBLE_EQ(StemStart(*W).X, 0);
    EXPECT_DOUBLE_EQ(StemStart(*W).Z, 0);
    EXPECT_FALSE(W->CanUndo());
}

TEST_F(MacroEditorOfADocument, ClosingTheWindowAsksAboutAModifiedMacroAndCancelKeepsBothOpen) {
    TViewform* W = OpenStem();
    ASSERT_NE(W, nullptr);
    QPointer<TTextEditForm> Editor = ShowEditor();
    ASSERT_TRUE(Editor);
    Type(*Editor, "SELECT ALL");
    // Watched by a QPointer to see whether closing freed the sub-window.
    QPointer<QMdiSubWindow> Sub = SubWindow(W);

    Dialogs.Answer(TModalResult::mrCancel);
    // The window's close asks about the macro. Cancel keeps the window, the editor, its text and
    // the document.
    EXPECT_FALSE(Sub->close());
    Settle();
    ASSERT_TRUE(Sub);
    ASSERT_TRUE(Editor);
    EXPECT_TRUE(Editor->isVisible());
    EXPECT_EQ(Editor->RichEdit1->toPlainText().toStdString(), "SELECT ALL");
    EXPECT_EQ(W->GetDocument().Count(), 1);
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Text, "untitled.cmd is unsaved, Save?");

    // Yes with the save dialog cancelled keeps them too; a chosen name saves and both close.
    Dialogs.Answer(TModalResult::mrYes);
    Dialogs.CancelFileDialog();
    EXPECT_FALSE(Sub->close());
    Settle();
    ASSERT_TRUE(Editor);
    Dialogs.Answer(TModalResult::mrYes);
    Dialogs.ChooseFile((Folder / "closing.cmd").string());
    // Yes with a chosen name saves the macro and lets the window close; after the Settle both
    // pointers are null.
    EXPECT_TRUE(Sub->close());
    Settle();
    EXPECT_FALSE(Sub);
    EXPECT_FALSE(Editor);
    EXPECT_EQ(ReadFile(Folder / "closing.cmd"), "SELECT ALL\n");
}

TEST_F(MacroEditorOfADocument, AnotherWindowHidesTheEditorOfThePreviousOne) {
    TViewform* First = OpenStem();
    ASSERT_NE(First, nullptr);
    QPointer<TTextEditForm> Editor = ShowEditor();
    ASSERT_TRUE(Editor);
    // Making a second window active hides the first window's editor. The new window has no editor
    // and the Macro Editor action is unchecked.
    TViewform* Second = NewWindow();
    ASSERT_NE(Second, First);
    EXPECT_FALSE(Editor->isVisible());
    EXPECT_FALSE(Second->MacroEditor);
    Form->UpdateActions();
    EXPECT_FALSE(Form->MacroAction->isChecked());
    // Back in the first window its editor stays hidden until asked for.
    Form->MdiArea->setActiveSubWindow(SubWindow(First));
    Settle();
    EXPECT_FALSE(Editor->isVisible());
    EXPECT_EQ(ShowEditor(), Editor.data());
    EXPECT_TRUE(Editor->isVisible());

    // The editor closed by the user is freed and the window forgets it.
    Editor->close();
    Settle();
    EXPECT_FALSE(Editor);
    EXPECT_FALSE(First->MacroEditor);
}

}  // namespace
}  // namespace sarnova
