/*
 * A macro editor window: a plain-text editor above a message list in a vertical splitter, a
 * three-panel status bar, find and replace dialogs, and a file manager that handles new, open,
 * save and the recent command files under its own registry key. The file manager's callbacks load
 * text through SetText, which raises FLoading so that loading never marks the text modified, and
 * write it back on save. RunMacro first saves the text, then runs the saved file on Document and
 * fills the message list; JumpToMessage takes the caret to the file and line a message names.
 * FirstRun, Overwrite and PrintedText/PrintedAt are shared between the run, key and status paths,
 * and CloseWithDocument cuts the links to Document and DocumentWindow before the window closes.
 */
#include "shell/TextEdit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "document/GeoFace.h"
#include "document/Settings.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/MacroFile.h"
#include "foundation/TextFile.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"
#include "controls/FormSave.h"
#include "document/MacroErrorText.h"
#include "platform/qt/QtMenus.h"
#include "controls/ToolIcons.h"

namespace sarnova {

namespace {

// The file manager's name for a text that has never been saved; RunMacro compares the current file
// name with it to tell an untitled text.
constexpr const char* UnSavedCommandFile = "untitled.cmd";
// The message list's height in pixels each time ShowMessageList brings it out of hiding.
constexpr int MessageListHeight = 59;

// The lines of a text file, joined with LF; a line end after the last line ends it rather than
// starting an empty one.
std::string ReadTextLines(const std::filesystem::path& FileName) {
    TTextReader Reader = TTextReader::FromFile(FileName);
    std::string Text;
    bool First = true;
    while (!Reader.Eof()) {
        // The separator goes in front of every line but the first, so lines "a" and "b" give
        // "a\nb" with no trailing LF.
        if (!First) Text += '\n';
        Text += Reader.ReadLine();
        First = false;
    }
    return Text;
}

}  // namespace

// Line is zero-based and clamped to the existing blocks, so -1 goes to the first line and 10 in a
// three-line text goes to block 2; the caret lands at the start of the line, which is then
// scrolled into view.
void GotoRichEditLine(int Line, QPlainTextEdit& RichEdit) {
    QTextDocument* Text = RichEdit.document();
    const QTextBlock Block = Text->findBlockByNumber(std::clamp(Line, 0, Text->blockCount() - 1));
    QTextCursor Cursor = RichEdit.textCursor();
    Cursor.setPosition(Block.position());
    RichEdit.setTextCursor(Cursor);
    RichEdit.ensureCursorVisible();
}

TTextEditForm::TTextEditForm(IUserDialogs& Dialogs, QWidget* Parent, Qt::WindowFlags Flags)
    : QMainWindow(Parent, Flags), FDialogs(Dialogs) {
    setObjectName("TextEditForm");
    setWindowTitle("Macro Editor");
    // Once closeEvent accepts, the editor is destroyed, and its destructor stores the placement.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(600, 450);
    MacroFormSave = new TFormSave(*this, "MacroFormSave");
    MacroFormSave->SaveFile = sfRegistryFile;

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName("Splitter1");
    // Neither the editor nor the message list can be dragged down to zero height.
    Splitter1->setChildrenCollapsible(false);
    RichEdit1 = new QPlainTextEdit(Splitter1);
    RichEdit1->setObjectName("RichEdit1");
    // With no wrapping, each text line keeps to one screen row; the scroll bars always show.
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setTabChangesFocus(false);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter takes the Insert key from the editor to switch between insert and overwrite.
    RichEdit1->installEventFilter(this);
    ListBox1 = new QListWidget(Splitter1);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A long message wraps at the list's width, whole, rather than running off its right edge.
    ListBox1->setWordWrap(true);
    ListBox1->setTextElideMode(Qt::ElideNone);
    // Items are laid out again when the list is resized, so wrapped heights follow its width.
    ListBox1->setResizeMode(QListView::Adjust);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The editor takes all the extra height when the window grows; the list keeps its size.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    setCentralWidget(Splitter1);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");
    // Panel 0 shows the caret position, panel 1 the modified flag, and panel 2 insert or
    // overwrite, as ShowCaretPosition and ShowEditState fill them.
    const int Widths[3] = {100, 70, 50};
    for (int I = 0; I < 3; ++I) {
        StatusPanels[I] = new QLabel(StatusBar1);
        StatusPanels[I]->setMinimumWidth(Widths[I]);
        if (I < 2) StatusPanels[I]->setAlignment(Qt::AlignCenter);
        StatusBar1->addWidget(StatusPanels[I]);
    }

    FindDialog1 = new TFindDialog(this);
    // The Find dialog, the Replace dialog's Find and the F3 action all use FindText with the
    // dialog's current text and options.
    FindDialog1->OnFind = [this] { FindText(FindDialog1->FindText(), FindDialog1->Options()); };
    ReplaceDialog1 = new TReplaceDialog(this);
    ReplaceDialog1->OnFind = [this] { FindText(ReplaceDialog1->FindText(), ReplaceDialog1->Options()); };
    ReplaceDialog1->OnReplace = [this] {
        ReplaceText(ReplaceDialog1->FindText(), ReplaceDialog1->ReplaceText(), ReplaceDialog1->Options());
    };

    OpenDialog1.Title = "Open Command File";
    OpenDialog1.Filter = "Macro Command Files (*.cmd)|*.cmd|Any File (*.*)|*.*";
    OpenDialog1.DefaultExt = "cmd";
    SaveDialog1.Title = "Save Command File";
    SaveDialog1.Filter = "Macro Command Files (*.cmd)|*.cmd";
    SaveDialog1.DefaultExt = "cmd";
    // The hidden "MRU" item marks where the file manager lists the recent files; the menu mirror
    // in BuildMenus shows that list in File1.
    FileMenuItems.Add("MRU").Visible = false;

    FileManager1 = std::make_unique<TFileManager>(Dialogs);
    FileManager1->UnSavedName = UnSavedCommandFile;
    FileManager1->RegistryKey = "CommandFiles";
    FileManager1->OpenDialog = &OpenDialog1;
    FileManager1->SaveDialog = &SaveDialog1;
    FileManager1->MRUMenu = &FileMenuItems;
    FileManager1->OnNewFile = [this](TFileManager*) {
        // SetText suppresses the modified flag while the editor is cleared; FirstRun is raised
        // again after every new or opened text, and RunMacro's question about a new name depends
        // on it.
        SetText({});
        FirstRun = true;
    };
    FileManager1->OnOpenFile = [this](TFileManager*, const std::string& Name) {
        SetText(ReadTextLines(Name));
        FirstRun = true;
    };
    FileManager1->OnSaveFile = [this](TFileManager*, const std::string& Name) {
        const std::string Text = RichEdit1->toPlainText().toStdString();
        TTextWriter Writer;
        Writer.Write(Text);
        // One final LF ends a non-empty text, matching ReadTextLines, where a line end after the
        // last line starts no empty line.
        if (!Text.empty()) Writer.Write("\n");
        Writer.SaveToFile(Name);
    };
    FileManager1->OnUpDateFileName = [this](TFileManager*, const std::string&, const std::string& ShortName) {
        setWindowTitle(QString::fromStdString("Macro Editor - " + ShortName));
    };

    BuildActions();
    BuildMenus();
    FileManager1->Loaded();

    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] {
        // While SetText is loading, the change is not the user's, so the text stays unmodified.
        if (FLoading) return;
        FileManager1->Modified = true;
        ShowEditState();
    });
    connect(RichEdit1, &QPlainTextEdit::cursorPositionChanged, this, &TTextEditForm::ShowCaretPosition);
    connect(RichEdit1, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(At)); });
    connect(ListBox1, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { ListPopupMenu->popup(ListBox1->viewport()->mapToGlobal(At)); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { RunMenuCommand([this] { JumpToMessage(); }); });
    // Find Next is enabled only while the Find dialog holds a search text, so it follows each
    // change of that text.
    connect(FindDialog1, &TFindDialog::FindTextChanged, this, &TTextEditForm::UpdateEditActions);

    // The placement of the last editor comes back before the editor's own creation.
    MacroFormSave->RestorePlacement();

    // Construction ends with the list hidden, insert mode on and the settings' font and colours
    // applied. Modified is cleared before New, so New has no unsaved changes to ask about, and
    // then the status and actions are shown.
    ShowMessageList(false);
    Overwrite = false;
    ApplyEditorSettings();
    FileManager1->Modified = false;
    FileManager1->New();
    ShowCaretPosition();
    ShowEditState();
    UpdateEditActions();
}

TTextEditForm::~TTextEditForm() {
    // The placement is stored while the editor is still whole.
    delete MacroFormSave;
    MacroFormSave = nullptr;
}

QAction* TTextEditForm::MakeAction(const char* Name, const char* Caption, const QKeySequence& Shortcut,
                                   std::function<void()> Execute) {
    // Window shortcuts only work while the editor's own window is the active one, not while the
    // main window is.
    return CreateCommandAction(*this, Name, Caption, Shortcut, Qt::WindowShortcut, std::move(Execute));
}

void TTextEditForm::BuildActions() {
    // The keys of every desktop program's File menu.
    NewAction = MakeAction("NewAction", "&New", QKeySequence("Ctrl+N"), [this] { NewFile(); });
    OpenAction = MakeAction("OpenAction", "&Open", QKeySequence("Ctrl+O"), [this] { OpenFile(); });
    SaveAction = MakeAction("SaveAction", "&Save", QKeySequence("Ctrl+S"), [this] { SaveFile(); });
    SaveAsAction = MakeAction("SaveAsAction", "Save &As...", QKeySequence("Ctrl+Shift+S"), [this] { SaveFileAs(); });
    PrintAction = MakeAction("PrintAction", "&Print", QKeySequence("Ctrl+P"), [this] { Print(); });
    PrintSettingsAction = MakeAction("PrintSettingsAction", "Print Se&ttings...", {}, [this] { PrintSettings(); });
    // Exit only closes the window; closeEvent then asks about unsaved changes.
    ExitAction = MakeAction("ExitAction", "E&xit", {}, [this] { close(); });

    UndoAction = MakeAction("EditUndo1", "&Undo", QKeySequence("Ctrl+Z"), [this] { RichEdit1->undo(); });
    CutAction = MakeAction("EditCut1", "Cu&t", QKeySequence("Ctrl+X"), [this] { RichEdit1->cut(); });
    CopyAction = MakeAction("EditCopy1", "&Copy", QKeySequence("Ctrl+C"), [this] { RichEdit1->copy(); });
    PasteAction = MakeAction("EditPaste1", "&Paste", QKeySequence("Ctrl+V"), [this] { RichEdit1->paste(); });
    // This removes only the selection; UpdateEditActions enables it only while there is one.
    DeleteAction = MakeAction("EditDelete1", "&Delete", QKeySequence("Ctrl+Del"),
                              [this] { RichEdit1->textCursor().removeSelectedText(); });
    SelectAllAction =
        MakeAction("EditSelectAll1", "Select &All", QKeySequence("Ctrl+A"), [this] { RichEdit1->selectAll(); });
    FindAction = MakeAction("FindAction", "&Find...", QKeySequence("Ctrl+F"), [this] {
        FindDialog1->show();
        FindDialog1->raise();
        FindDialog1->activateWindow();
    });
    FindNextAction = MakeAction("FindNextAction", "Find &Next", QKeySequence(Qt::Key_F3),
                                [this] { FindText(FindDialog1->FindText(), FindDialog1->Options()); });
    ReplaceAction = MakeAction("ReplaceAction", "&Replace...", QKeySequence("Ctrl+R"), [this] {
        ReplaceDialog1->show();
        ReplaceDialog1->raise();
        ReplaceDialog1->activateWindow();
    });
    FontAction = MakeAction("FontAction", "Font...", {}, [this] { ChooseFont(); });
    BackColorAction = MakeAction("BackColorAction", "Background Color...", {}, [this] { ChooseBackColor(); });
    // The new state comes from the window's current form style, not from the check mark; SetOnTop
    // then sets the check to match.
    OnTopAction = MakeAction("OnTopAction", "On Top", {}, [this] { SetOnTop(GetFormStyle(*this) != fsStayOnTop); });
    OnTopAction->setCheckable(true);

    RunAction = MakeAction("RunAction", "&Run", QKeySequence(Qt::Key_F9), [this] { RunMacro(); });
    RunAction->setToolTip("Run Macro");
    ViewErrorsAction = MakeAction("ViewErrorsAction", "View &Errors", QKeySequence(Qt::Key_F11),
                                  [this] { ShowMessageList(ListBox1->isHidden()); });
    ViewErrorsAction->setCheckable(true);
    // The help of the macro commands has no viewer in this program yet.
    MacroCommandsAction = MakeAction("MacroCommandsAction", "Macro Commands", {}, [] {});
    MacroCommandsAction->setEnabled(false);
    InsertSelectedEntitiesAction =
        MakeAction("InsertSelectedEntitiesAction", "Insert Selected Entities", {}, [this] { InsertSelectedEntities(); });
    HideListAction = MakeAction("HideListAction", "Hide", {}, [this] { ShowMessageList(false); });

    // Cut, Copy, Delete and Undo follow the selection and the undo stack through these two
    // signals.
    connect(RichEdit1, &QPlainTextEdit::copyAvailable, this, [this](bool) { UpdateEditActions(); });
    connect(RichEdit1, &QPlainTextEdit::undoAvailable, this, [this](bool) { UpdateEditActions(); });
}

void TTextEditForm::BuildMenus() {
    File1 = menuBar()->addMenu("&File");
    File1->setObjectName("File1");
    for (QAction* Action : {NewAction, OpenAction, SaveAction, SaveAsAction, PrintAction, PrintSettingsAction})
        File1->addAction(Action);
    File1->addAction(ExitAction);
    // The recent command files: after the hidden "MRU" item, in front of Exit.
    new TQtMenuMirror(*File1, FileMenuItems, ExitAction);

    Edit1 = menuBar()->addMenu("&Edit");
    Edit1->setObjectName("Edit1");
    for (QAction* Action : {UndoAction, CutAction, CopyAction, PasteAction, DeleteAction, FindAction, FindNextAction,
                            ReplaceAction, SelectAllAction, FontAction, BackColorAction, OnTopAction})
        Edit1->addAction(Action);

    Macro1 = menuBar()->addMenu("&Macro");
    Macro1->setObjectName("Macro1");
    Macro1->addAction(RunAction);
    Macro1->addAction(ViewErrorsAction);

    Help1 = menuBar()->addMenu("&Help");
    Help1->setObjectName("Help1");
    Help1->addAction(MacroCommandsAction);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // The popup shares its actions with the menus, so enabled and checked states are the same in
    // both.
    for (QAction* Action : {UndoAction, InsertSelectedEntitiesAction, CutAction, CopyAction, PasteAction, DeleteAction,
                            SelectAllAction, FindAction, BackColorAction, OnTopAction})
        PopupMenu1->addAction(Action);
    ListPopupMenu = new QMenu(this);
    ListPopupMenu->setObjectName("ListPopupMenu");
    ListPopupMenu->addAction(HideListAction);

    ToolBar1 = addToolBar("ToolBar1");
    ToolBar1->setObjectName("ToolBar1");
    AddToolGroups(*ToolBar1, {
        {{NewAction, "new"}, {OpenAction, "open"}, {SaveAction, "save"}, {PrintAction, "print"}},
        {{UndoAction, "undo"}, {CutAction, "cut"}, {CopyAction, "copy"}, {PasteAction, "paste"}, {DeleteAction, "delete"}},
        {{FindAction, "find"}, {FindNextAction, "find-next"}, {ReplaceAction, "replace"}},
        {{RunAction, "run"}},
    });
}

void TTextEditForm::SetText(const std::string& Text) {
    // setPlainText fires textChanged; FLoading must stay raised across the call or every load
    // would mark the file modified.
    FLoading = true;
    RichEdit1->setPlainText(QString::fromStdString(Text));
    FLoading = false;
}

void TTextEditForm::ApplyEditorSettings() {
    // Without a settings object the editor keeps its defaults; the text colour comes from the
    // font's colour.
    if (!GSettings) return;
    RichEdit1->setFont(FontToQFont(GSettings->MacroEditorFont));
    QPalette Colours = RichEdit1->palette();
    Colours.setColor(QPalette::Base, ColorToQColor(GSettings->MacroEditorBackColor));
    Colours.setColor(QPalette::Text, ColorToQColor(GSettings->MacroEditorFont.Color));
    RichEdit1->setPalette(Colours);
}

// ---- Files ----

bool TTextEditForm::SaveFile() {
    const bool Saved = FileManager1->Save();
    // FirstRun is cleared only after a successful plain Save; SaveFileAs leaves it as it is.
    if (Saved) FirstRun = false;
    ShowEditState();
    return Saved;
}

bool TTextEditForm::SaveFileAs() {
    const bool Saved = FileManager1->SaveAs();
    ShowEditState();
    return Saved;
}

bool TTextEditForm::NewFile() {
    const bool Done = FileManager1->New();
    ShowEditState();
    return Done;
}

bool TTextEditForm::OpenFile() {
    const bool Done = FileManager1->Open();
    ShowEditState();
    return Done;
}

// ---- Running ----

void TTextEditForm::RunMacro() {
    // Messages from an earlier run go before anything else happens, including the save question.
    ListBox1->clear();
    const bool Untitled = FileManager1->GetFileName() == UnSavedCommandFile;
    // An opened file that has been modified and not run yet asks first: Yes saves under a new
    // name, No saves under the current one, and Cancel stops before anything is saved or run.
    if (FileManager1->Modified && FirstRun && !Untitled) {
        const TModalResult Answer = FDialogs.MessageBox(
            "Warning",
            "This file is being run for the first time since opened and modified and will be saved under the "
            "current file name.\nDo you wish to save the file under an new name?",
            TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel);
        if (Answer == TModalResult::mrYes)
            SaveFileAs();
        else if (Answer == TModalResult::mrNo)
            SaveFile();
        else
            return;
    } else if (FileManager1->Modified && Untitled) {
        // A modified untitled text goes through the normal save.
        SaveFile();
    } else {
        // Also an unchanged text, so that the file always matches what is run.
        FileManager1->Save();
        ShowEditState();
    }

    // A save dialog the user cancelled leaves the text unsaved: nothing is run.
    if (!FileManager1->Modified && Document) {
        // The macro is loaded from the saved file, not from the editor, so what runs is what was
        // saved; any exception from loading or running is kept for the message list.
        TMacroFile Macro;
        std::string Failure;
        bool Failed = false;
        try {
            Macro.LoadFromFile(FileManager1->GetFileName());
            Document->RunMacro(Macro);
        } catch (const std::exception& Error) {
            Failure = Error.what();
            Failed = true;
        }
        // The macro's own messages come first; the error, when there is one, is listed after them
        // as the last line.
        for (const std::string& Line : Macro.GetMessages()) ListBox1->addItem(QString::fromStdString(Line));
        if (Failed) {
            // The list speaks the user's words at the line the run stopped on; the program's own
            // wording, which names its classes, goes to the log.
            const std::string Shown = MacroErrorForUser(Failure, Macro.GetFileName(), Macro.GetCursor() - 1);
            // The console gets the original wording only when the shown text differs from it.
            if (Shown != Failure && GConsole) GConsole->WriteLine(Failure);
            ListBox1->addItem(QString::fromStdString(Shown));
        }
    }

    // With no messages the list is hidden. Otherwise the last message is selected and shown as the
    // tooltip, the list grows to fit it, and the caret jumps to where it points.
    if (ListBox1->count() == 0) {
        ShowMessageList(false);
        return;
    }
    ShowMessageList(true);
    ListBox1->setCurrentRow(ListBox1->count() - 1);
    ListBox1->setToolTip(ListBox1->currentItem()->text());
    FitMessageList();
    JumpToMessage();
}

void TTextEditForm::FitMessageList() {
    // Tall enough for the last message as wrapped, up to half the editor: the rest scrolls.
    ListBox1->doItemsLayout();
    QListWidgetItem* Last = ListBox1->item(ListBox1->count() - 1);
    if (!Last) return;
    const int Needed = ListBox1->visualItemRect(Last).height() + 2 * ListBox1->frameWidth() + 2;
    const QList<int> Sizes = Splitter1->sizes();
    // A list that is already tall enough keeps its size, and nothing is scrolled.
    if (Sizes.size() != 2 || Needed <= Sizes[1]) return;
    const int Total = Sizes[0] + Sizes[1];
    // With sizes {400, 59} and 120 pixels needed, Total is 459 and Height is min(120, 229) = 120,
    // giving {339, 120}; needing 300 gives {230, 229}.
    const int Height = std::min(Needed, Total / 2);
    if (Height > Sizes[1]) Splitter1->setSizes({Total - Height, Height});
    ListBox1->scrollToItem(Last);
}

void TTextEditForm::JumpToMessage() {
    QListWidgetItem* Item = ListBox1->currentItem();
    if (!Item) return;
    const std::string Line = Item->text().toStdString();
    ListBox1->setToolTip(Item->text());
    TMessageLocation Location;
    // A message without a file and line leaves the caret where it is, with only the tooltip
    // updated.
    if (!ParseMessageLocation(Line, Location)) return;
    if (Location.FileName != FileManager1->GetFileName()) {
        // Read first: a file that cannot be read changes neither the text nor its name.
        ReadTextLines(Location.FileName);
        // Replacing a modified text asks first, as opening another file does.
        if (FileManager1->Modified && !FileManager1->New()) {
            ShowEditState();
            return;
        }
        FileManager1->SetFileName(Location.FileName);
        // The name is set first, because DoOpenFile loads the file under the name the manager
        // holds, through OnOpenFile.
        FileManager1->DoOpenFile();
        ShowEditState();
    }
    // Message lines are one-based, while GotoRichEditLine counts from zero.
    GotoRichEditLine(Location.Line - 1, *RichEdit1);
    RichEdit1->setFocus();
    QTextCursor Cursor = RichEdit1->textCursor();
    // The caret is extended to the end of the line, so the whole target line is shown selected.
    Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    RichEdit1->setTextCursor(Cursor);
}

void TTextEditForm::InsertSelectedEntities() {
    if (!Document) return;
    // The names go in at the start of the line that holds the selection's start, and that line
    // moves down.
    const int Line = RichEdit1->document()->findBlock(RichEdit1->textCursor().selectionStart()).blockNumber();
    std::string Names;
    for (int I = 0; I < Document->Count(); ++I)
        if (Document->Items(I).GetSelected()) Names += Document->Items(I).GetName() + "\n";
    // Nothing selected inserts nothing.
    if (Names.empty()) return;
    QTextCursor Cursor(RichEdit1->document()->findBlockByNumber(Line));
    Cursor.insertText(QString::fromStdString(Names));
}

// ---- Find and replace ----

void TTextEditForm::NotFound(const std::string& Text) {
    FDialogs.MessageBox("Information", "Text not found: \"" + Text + "\"", TMsgDlgType::mtInformation, mbOK);
}

void TTextEditForm::FindText(const std::string& Text, TFindOptions Options) {
    // SearchRichEdit finds and selects the next match; a miss shows a message.
    if (!SearchRichEdit(*RichEdit1, Text, Options)) NotFound(Text);
}

void TTextEditForm::ReplaceText(const std::string& Text, const std::string& Replacement, TFindOptions Options) {
    const QString Wanted = QString::fromStdString(Text);
    const QString With = QString::fromStdString(Replacement);
    auto ReplaceSelection = [&] {
        QTextCursor Cursor = RichEdit1->textCursor();
        Cursor.insertText(With);
        RichEdit1->setTextCursor(Cursor);
    };
    // An empty search text matches no selection: the replacement is never typed in at the caret.
    if (!Text.empty() && RichEdit1->textCursor().selectedText().compare(Wanted, Qt::CaseInsensitive) == 0)
        ReplaceSelection();
    bool Found = SearchRichEdit(*RichEdit1, Text, Options);
    // With frReplaceAll, each match found is replaced in turn until the search finds no more.
    while (Found && (Options & frReplaceAll)) {
        ReplaceSelection();
        Found = SearchRichEdit(*RichEdit1, Text, Options);
    }
    // The not-found message shows only for a replace request; a plain find from the Replace dialog
    // goes through FindText.
    if (!Found && (Options & frReplace)) NotFound(Text);
}

// ---- Status and state ----

bool TTextEditForm::event(QEvent* Event) {
    // The pointer passing over a menu or a button without a tip would wipe what a print said; that
    // stays until the caret moves.
    if (Event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(Event)->tip().isEmpty() &&
        !PrintedText.isEmpty() && StatusBar1->currentMessage() == PrintedText)
        return true;
    // An event swallowed above returns true and never reaches QMainWindow.
    return QMainWindow::event(Event);
}

void TTextEditForm::ShowCaretPosition() {
    const QTextCursor Cursor = RichEdit1->textCursor();
    // The editor coming back to the front after the print dialog leaves what the print said.
    if (PrintedText.isEmpty() || Cursor.position() != PrintedAt) {
        PrintedText.clear();
        StatusBar1->clearMessage();
    }
    char Text[32];
    // Line and column are one-based: the caret at offset 4 of the first line shows "   1:   5".
    std::snprintf(Text, sizeof Text, "%4d:%4d", Cursor.blockNumber() + 1, Cursor.positionInBlock() + 1);
    StatusPanels[0]->setText(Text);
}

void TTextEditForm::ShowEditState() {
    StatusPanels[2]->setText(Overwrite ? "Overwrite" : "Insert");
    StatusPanels[1]->setText(FileManager1->Modified ? "Modified" : "");
}

void TTextEditForm::ShowMessageList(bool Show) {
    // Only a list coming out of hiding is resized: a 300-pixel splitter becomes {241, 59}, and a
    // splitter that has no height yet is treated as 118. A visible list keeps the size the user
    // gave it.
    if (Show && ListBox1->isHidden()) {
        ListBox1->show();
        const int Total = std::max(Splitter1->height(), MessageListHeight * 2);
        Splitter1->setSizes({Total - MessageListHeight, MessageListHeight});
    } else if (!Show) {
        ListBox1->hide();
    }
    // The check mark follows Show even when the list's state does not change.
    ViewErrorsAction->setChecked(Show);
}

void TTextEditForm::UpdateEditActions() {
    const bool Selection = RichEdit1->textCursor().hasSelection();
    CutAction->setEnabled(Selection);
    CopyAction->setEnabled(Selection);
    DeleteAction->setEnabled(Selection);
    UndoAction->setEnabled(RichEdit1->document()->isUndoAvailable());
    // Find Next needs a non-empty search text, as well as Find being enabled.
    FindNextAction->setEnabled(FindAction->isEnabled() && !FindDialog1->FindText().empty());
    OnTopAction->setChecked(GetFormStyle(*this) == fsStayOnTop);
}

void TTextEditForm::SetOnTop(bool OnTop) {
    SetFormStyle(*this, OnTop ? fsStayOnTop : fsNormal);
    UpdateEditActions();
}

// ---- Dialogs of the class library ----

void TTextEditForm::Print() {
    // The shared printer from GetPrinter is used, so Print Settings applies to it.
    QPrinter& Printer = GetPrinter();
    QPrintDialog PrintDialog1(&Printer, this);
    if (PrintDialog1.exec() != QDialog::Accepted) return;
    QTextDocument Text;
    // The editor's font, always in black.
    Text.setDefaultFont(RichEdit1->font());
    // A separate plain document is printed, so the editor's background colour and selection never
    // reach the paper.
    Text.setPlainText(RichEdit1->toPlainText());
    Text.print(&Printer);
    // Across the whole status bar until the caret moves.
    const std::string Name = std::filesystem::path(FileManager1->GetFileName()).filename().string();
    PrintedText = QString::fromStdString(PrintedMessage(Printer, Name.empty() ? "Macro" : Name));
    // The caret position is recorded here, so ShowCaretPosition keeps the message until the caret
    // moves.
    PrintedAt = RichEdit1->textCursor().position();
    StatusBar1->showMessage(PrintedText);
}

void TTextEditForm::PrintSettings() {
    QPageSetupDialog PrinterSetupDialog1(&GetPrinter(), this);
    PrinterSetupDialog1.exec();
}

void TTextEditForm::ChooseFont() {
    if (!GSettings) return;
    bool Chosen = false;
    const QFont Font = QFontDialog::getFont(&Chosen, FontToQFont(GSettings->MacroEditorFont), this);
    if (!Chosen) return;
    TFont& Stored = GSettings->MacroEditorFont;
    Stored.Name = Font.family().toStdString();
    // A font sized in pixels reports a point size of -1, so the stored size is left unchanged.
    if (Font.pointSize() > 0) Stored.Size = Font.pointSize();
    // Only the family, the size and these four style bits are taken; the font's stored colour
    // stays.
    Stored.Style = static_cast<TFontStyles>((Font.bold() ? fsBold : 0) | (Font.italic() ? fsItalic : 0) |
                                            (Font.underline() ? fsUnderline : 0) | (Font.strikeOut() ? fsStrikeOut : 0));
    ApplyEditorSettings();
}

void TTextEditForm::ChooseBackColor() {
    if (!GSettings) return;
    const QColor Color = QColorDialog::getColor(ColorToQColor(GSettings->MacroEditorBackColor), this);
    if (!Color.isValid()) return;
    GSettings->MacroEditorBackColor = QColorToColor(Color);
    ApplyEditorSettings();
}

// ---- The document window ----

bool TTextEditForm::DocumentCloseQuery() {
    // An unmodified text closes without a question; otherwise the file manager's CloseQuery
    // decides.
    if (!FileManager1->Modified) return true;
    const bool MayClose = FileManager1->CloseQuery();
    ShowEditState();
    return MayClose;
}

void TTextEditForm::CloseWithDocument() {
    // The links go first, so no run or insertion can reach the document that is closing.
    Document = nullptr;
    DocumentWindow = nullptr;
    RunMenuCommand([this] {
        // A modified text is saved without the unsaved-changes question.
        if (FileManager1->Modified) SaveFile();
    });
    // This flag makes closeEvent skip its own question, because the text has already been dealt
    // with.
    FClosingWithDocument = true;
    close();
}

// ---- Events ----

void TTextEditForm::closeEvent(QCloseEvent* Event) {
    // A refused CloseQuery keeps the window open and updates the modified panel.
    if (!FClosingWithDocument && !FileManager1->CloseQuery()) {
        ShowEditState();
        Event->ignore();
        return;
    }
    // The find and replace dialogs close along with the editor.
    FindDialog1->close();
    ReplaceDialog1->close();
    Event->accept();
}

void TTextEditForm::changeEvent(QEvent* Event) {
    QMainWindow::changeEvent(Event);
    // Becoming the active window refreshes the panels, the edit actions and the On Top check,
    // which may have changed while another window was in front.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ShowCaretPosition();
        ShowEditState();
        UpdateEditActions();
    }
    if (Event->type() == QEvent::WindowStateChange)
        RichEdit1->setFrameShape(isMaximized() ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TTextEditForm::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
    // Resizing can change the maximised state too, so the frame rule is applied here as well.
    RichEdit1->setFrameShape(isMaximized() ? QFrame::NoFrame : QFrame::StyledPanel);
    ShowCaretPosition();
}

bool TTextEditForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == RichEdit1 && Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // Only Shift, Control and Alt count, so Shift+Insert and Ctrl+Insert still reach the
        // editor for paste and copy.
        const Qt::KeyboardModifiers Shifts = Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (Key->key() == Qt::Key_Insert && Shifts == Qt::NoModifier) {
            Overwrite = !Overwrite;
            RichEdit1->setOverwriteMode(Overwrite);
            ShowEditState();
            // The plain Insert key is consumed here, so the editor never sees it; the switch is
            // done by hand.
            return true;
        }
    }
    return QMainWindow::eventFilter(Watched, Event);
}

}  // namespace sarnova
