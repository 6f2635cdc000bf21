/*
 * Connects a grid's cell logic to Qt widgets and a printer. Qt mouse, key, wheel, tooltip and
 * scroll events are turned into the grid's own key codes, shift states and client coordinates, and
 * handed to its handlers inside Guarded, so an exception goes to the global handler instead of the
 * event loop. The grid calls back through hook methods to paint, set scroll bars and cursors, and
 * to show three child controls at the current cell: an in-place line edit, a drop-down button with
 * a popup list, and an ellipsis button. Printing goes through TQtGridPrinter, a QPainter on a
 * QPrinter, with one job count shared by the whole program.
 */
#include "controls/VkGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>

#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/QtPrinter.h"

namespace sarnova {

namespace {

// Errors of a handler the grid calls from an event are shown, and the program carries on: an
// exception must not pass through the toolkit's event loop.
template <class F>
void Guarded(F&& Action) {
    // Only exceptions derived from std::exception are caught here. When GExceptionHandler is null
    // the error is dropped without a trace.
    try {
        Action();
    } catch (const std::exception& Error) {
        if (GExceptionHandler) GExceptionHandler->HandleException(Error);
    }
}

// Maps the grid's alignment code to Qt: 1 centres, 2 right-aligns, and any other value, including
// 0 or an out-of-range number, left-aligns.
Qt::Alignment TextAlignment(int DrawAlignment) {
    switch (DrawAlignment) {
        case 1: return Qt::AlignHCenter;
        case 2: return Qt::AlignRight;
        default: return Qt::AlignLeft;
    }
}

// The character a key event types: Enter is CR (LF with Ctrl), Esc and Backspace their codes; Delete
// types nothing.
char32_t TypedChar(const QKeyEvent* Event) {
    // Keys with a fixed meaning are settled before the event's text is read, so Ctrl+Enter yields
    // LF even though its text may be empty.
    switch (Event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return (Event->modifiers() & Qt::ControlModifier) ? U'\n' : U'\r';
        case Qt::Key_Escape: return 27;
        case Qt::Key_Backspace: return U'\b';
        case Qt::Key_Delete: return 0;
        default: break;
    }
    // Otherwise the first UCS-4 code point of the text is used and any further ones are dropped.
    // Empty text, as for a lone Shift, and code 127 both yield 0, which callers treat as "types
    // nothing".
    const QList<uint> Text = Event->text().toUcs4();
    if (Text.isEmpty() || Text.front() == 127) return 0;
    return static_cast<char32_t>(Text.front());
}

// toPoint rounds each coordinate to the nearest integer.
QPoint ToPoint(const QPointF& P) { return P.toPoint(); }

}  // namespace

// ---- TVkGridInplaceEdit ----

TVkGridInplaceEdit::TVkGridInplaceEdit(TVkGrid* Grid) : QLineEdit(Grid), FGrid(Grid) {
    // With no frame the edit fits inside the cell rectangle. It stays hidden until
    // ShowInplaceEditor places and shows it.
    setFrame(false);
    hide();
}

// The grid sees the character first and may consume it. Nothing is typed into an edit that is
// hidden. Backspace deletes, and control codes other than backspace (CR, LF, Esc) are dropped
// rather than inserted.
void TVkGridInplaceEdit::TypeChar(char32_t Key) {
    if (FGrid->EditorKeyPress(Key) || isHidden()) return;
    if (Key == U'\b')
        backspace();
    else if (Key >= 32)
        insert(QString::fromUcs4(&Key, 1));
}

// A key has three chances in order: the grid's key-down handler, then the grid's character
// handler, then the line edit's own handling (caret movement, copy, paste). The first one that
// takes the key accepts the event and stops the chain.
void TVkGridInplaceEdit::keyPressEvent(QKeyEvent* Event) {
    Guarded([&] {
        const TKeyCode Key = QtKeyToVirtualKey(Event->key(), Event->modifiers());
        const TShiftState Shift = QtShiftState(Event->modifiers(), Qt::NoButton);
        if (FGrid->EditorKeyDown(Key, Shift)) {
            // The key-down went to the grid; Esc still types its character, which drops the edit.
            if (Key == VK_ESCAPE && FGrid->IsEditing()) FGrid->EditorKeyPress(27);
            Event->accept();
            return;
        }
        const char32_t Typed = TypedChar(Event);
        if (Typed != 0 && FGrid->EditorKeyPress(Typed)) {
            Event->accept();
            return;
        }
        QLineEdit::keyPressEvent(Event);
    });
}

// Every release reaches the grid, including releases of keys that the line edit handles itself,
// and then goes on to QLineEdit.
void TVkGridInplaceEdit::keyReleaseEvent(QKeyEvent* Event) {
    Guarded([&] {
        FGrid->KeyUp(QtKeyToVirtualKey(Event->key(), Event->modifiers()),
                     QtShiftState(Event->modifiers(), Qt::NoButton));
    });
    QLineEdit::keyReleaseEvent(Event);
}

// A click on another cell, control or window commits the text; a popup menu of the line does not.
void TVkGridInplaceEdit::focusOutEvent(QFocusEvent* Event) {
    if (Event->reason() != Qt::PopupFocusReason && FGrid->IsEditing() && !isHidden())
        Guarded([&] { FGrid->EndEdit(true); });
    QLineEdit::focusOutEvent(Event);
}

// ---- TVkGridPopupList ----

TVkGridPopupList::TVkGridPopupList(TVkGridListButton* Button)
    : QListWidget(nullptr), FButton(Button) {
    // A Qt::Popup is a top-level window that Qt closes when the user clicks outside it. That close
    // ends in hideEvent below.
    setWindowFlags(Qt::Popup);
    // A click on the button while the list is open only closes the list.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Enter accepts and Esc cancels. With Alt held, both fall through to the default list handling.
void TVkGridPopupList::keyPressEvent(QKeyEvent* Event) {
    Guarded([&] {
        switch (Event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!(Event->modifiers() & Qt::AltModifier)) {
                    FButton->CloseUp(true);
                    return;
                }
                break;
            case Qt::Key_Escape:
                if (!(Event->modifiers() & Qt::AltModifier)) {
                    // Esc is passed to FSearch with an empty item list before the list closes.
                    FSearch.KeyPress(27, 0, {});
                    FButton->CloseUp(false);
                    return;
                }
                break;
            default: break;
        }
        const char32_t Typed = TypedChar(Event);
        // Each printable key or backspace rebuilds the item texts and hands them to FSearch with a
        // millisecond timestamp. A non-negative result becomes the current row. The key is
        // consumed either way, so it never reaches the list's own keyboard search.
        if (Typed == U'\b' || Typed >= 32) {
            std::vector<std::string> Items;
            for (int I = 0; I < count(); ++I) Items.push_back(item(I)->text().toStdString());
            const auto Tick = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
            const int Found = FSearch.KeyPress(Typed, Tick, Items);
            if (Found >= 0) setCurrentRow(Found);
            return;
        }
        // Arrows, paging and other keys keep the standard list navigation.
        QListWidget::keyPressEvent(Event);
    });
}

// The release that ends the opening click lands outside the list and is not a choice.
void TVkGridPopupList::mouseReleaseEvent(QMouseEvent* Event) {
    QListWidget::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton) return;
    // A left release is a choice only inside the list's own rectangle, in list-local coordinates.
    if (!rect().contains(ToPoint(Event->position()))) return;
    Guarded([&] { FButton->CloseUp(true); });
}

// When Qt closes the popup on an outside click, CloseUp never ran, so the button still reports the
// list as dropped. The call here cancels and restores the grid's editing flag. CloseUp clears
// FDropped before it hides the list, so the hide it triggers does not come back here a second
// time.
void TVkGridPopupList::hideEvent(QHideEvent* Event) {
    QListWidget::hideEvent(Event);
    if (FButton->GetDropped()) Guarded([&] { FButton->CloseUp(false); });
}

// ---- TVkGridListButton ----

TVkGridListButton::TVkGridListButton(TVkGrid* Grid) : TVkThemeControl(Grid), FGrid(Grid) {
    // NoFocus keeps a click on the button from taking focus away from the grid or its editor.
    // Mouse tracking drives the hot look.
    setObjectName("VkGridPopupList");
    GetThemeServer().Bind(this, tcComboBox);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // The list has no parent widget, so it is a separate window. Its lifetime is tied to the
    // button through FList.
    FList = std::make_unique<TVkGridPopupList>(this);
    hide();
}

// FDropped is cleared before the list is destroyed. A hide event raised during that destruction
// then finds GetDropped false and does not call back into CloseUp.
TVkGridListButton::~TVkGridListButton() {
    FDropped = false;
    FList.reset();
}

// CellRect is client-relative, so ClientOrigin converts it to grid-widget coordinates. The button
// sits flush with the cell's right edge, one pixel short in width and height, so the grid lines
// stay visible. Example: cell (100,40)-(180,60), ButtonWidth 17, origin (2,2) gives x 165, y 42,
// width 16, height 19.
void TVkGridListButton::PlaceAtCell(int Column, int Row) {
    const TRect R = FGrid->CellRect(Column, Row);
    const int W = FGrid->ButtonWidth;
    const QPoint O = FGrid->ClientOrigin();
    setGeometry(O.x() + R.Right - W, O.y() + R.Top, W - 1, R.Bottom - R.Top - 1);
}

// Opening twice is a no-op. The grid's editing flag stays on until CloseUp.
void TVkGridListButton::DropDown() {
    if (FDropped) return;
    FGrid->SetEditingFlag(true);
    FList->clear();
    for (const std::string& Item : FGrid->DropDownItems()) FList->addItem(QString::fromStdString(Item));
    // With no current row, Enter before any choice is treated by CloseUp as a cancel.
    FList->setCurrentRow(-1);
    // The row height comes from the first row's size hint, or the font height for an empty list,
    // and is never below 1.
    const int ItemHeight = std::max(1, FList->sizeHintForRow(0) > 0 ? FList->sizeHintForRow(0)
                                                                       : FList->fontMetrics().height());
    // The extra 2 pixels cover the 1-pixel box frame above and below. Example: if DropDownRowCount
    // gives 5 rows of 16 pixels, the list is 82 pixels tall.
    const int Height = DropDownRowCount(FList->count()) * ItemHeight + 2;
    int Width = FList->width();
    // The list takes the current cell's column width when there is a current cell.
    if (const TVkCell* Current = FGrid->CurrentCell()) Width = Current->ColumnWidth();
    const QPoint TopLeft = mapToGlobal(QPoint(0, 0));
    const TRect Button{TopLeft.x(), TopLeft.y(), TopLeft.x() + width(), TopLeft.y() + height()};
    const QScreen* Screen = screen();
    // bottom() is inclusive, so adding 1 gives an exclusive edge, matching TRect.Bottom. With no
    // screen, ScreenBottom is set to exactly the space the list needs below the button.
    const int ScreenBottom = Screen ? Screen->geometry().bottom() + 1 : Button.Bottom + Height;
    const TRect R = DropDownListRect(Button, Width, Height, ScreenBottom);
    FList->setGeometry(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
    FDropped = true;
    FList->show();
    // The popup is activated and focused so that keys go to it rather than to the grid.
    FList->activateWindow();
    FList->setFocus();
}

// An accepted close needs a current row that is also selected. Otherwise it becomes a cancel, even
// when Accept is true.
void TVkGridListButton::CloseUp(bool Accept) {
    if (!FDropped) return;
    const int Selected = FList->currentRow();
    std::string Text;
    if (Selected < 0 || Selected >= FList->count() || !FList->item(Selected)->isSelected())
        Accept = false;
    else
        Text = FList->item(Selected)->text().toStdString();
    // FDropped is cleared before the hide, so hideEvent does not close the list again. The value
    // is stored while the editing flag is still on, and the flag is cleared last.
    FDropped = false;
    FList->hide();
    if (Accept) FGrid->SetCurrentCellValue(Text);
    FGrid->SetEditingFlag(false);
}

void TVkGridListButton::paintEvent(QPaintEvent*) {
    QPainter Canvas(this);
    // A pressed look takes precedence over a hot one.
    const int State = FPressed ? tsPressed : FHot ? tsHot : tsNormal;
    DrawThemedDropDownButton(Canvas, rect(), State, &GetThemeServer());
}

// Only the left button counts. A press while the list is open only closes it. Otherwise the list
// opens on the press itself, not on the release.
void TVkGridListButton::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    Guarded([&] {
        if (FDropped) {
            CloseUp(false);
            return;
        }
        FTracking = true;
        FPressed = rect().contains(ToPoint(Event->position()));
        update();
        DropDown();
    });
}

// While a press is tracked, the pressed look follows the pointer in and out. Without a press, the
// hot look changes only while no button is held.
void TVkGridListButton::mouseMoveEvent(QMouseEvent* Event) {
    const bool Inside = rect().contains(ToPoint(Event->position()));
    if (FTracking) {
        if (Inside != FPressed) {
            FPressed = Inside;
            update();
        }
        return;
    }
    if (Event->buttons() == Qt::NoButton && Inside != FHot) {
        FHot = Inside;
        repaint();
    }
}

// A release only resets the look. The list was already opened by the press.
void TVkGridListButton::mouseReleaseEvent(QMouseEvent*) {
    FTracking = false;
    FPressed = false;
    update();
}

// Leaving always clears the hot look. The pressed state is kept while the list is open, so the
// button stays drawn as pressed.
void TVkGridListButton::leaveEvent(QEvent* Event) {
    TVkThemeControl::leaveEvent(Event);
    FHot = false;
    if (!FDropped) {
        FTracking = false;
        FPressed = false;
    }
    update();
}

// ---- TVkGridButton ----

TVkGridButton::TVkGridButton(TVkGrid* Grid) : TVkThemeControl(Grid), FGrid(Grid) {
    setObjectName("VkGridCellButton");
    GetThemeServer().Bind(this, tcButton);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    hide();
}

void TVkGridButton::PlaceAtCell(int Column, int Row) {
    const TRect R = FGrid->CellRect(Column, Row);
    const int W = FGrid->ButtonWidth;
    const QPoint O = FGrid->ClientOrigin();
    setGeometry(O.x() + R.Right - W, O.y() + R.Top, W - 1, R.Bottom - R.Top - 1);
}

// Called through the grid's ReleaseCellButton, as well as after a click.
void TVkGridButton::Release() {
    FPressed = false;
    update();
}

void TVkGridButton::paintEvent(QPaintEvent*) {
    QPainter Canvas(this);
    DrawThemedEllipsisButton(Canvas, rect(), FPressed ? tsPressed : FHot ? tsHot : tsNormal, &GetThemeServer());
}

// repaint, not update, so the pressed look is on screen before CellButtonClick runs. If the
// handler did not already release the button, it is released afterwards.
void TVkGridButton::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    FPressed = true;
    repaint();
    Guarded([&] { FGrid->CellButtonClick(); });
    if (FPressed) Release();
}

void TVkGridButton::mouseMoveEvent(QMouseEvent* Event) {
    // A move with any button held never counts as hot.
    const bool Inside = Event->buttons() == Qt::NoButton && rect().contains(ToPoint(Event->position()));
    if (Inside != FHot) {
        FHot = Inside;
        repaint();
    }
}

void TVkGridButton::leaveEvent(QEvent* Event) {
    TVkThemeControl::leaveEvent(Event);
    FHot = false;
    update();
}

// ---- TQtGridPrinter ----

namespace {
// One printer for the program: a job under way makes every grid's print request wait its turn.
int GPrintJobs = 0;
}  // namespace

// Keeps a reference only, so the QPrinter must outlive this object.
TQtGridPrinter::TQtGridPrinter(QPrinter& Printer) : FPrinter(Printer) {}

// Ends a document left open, so the program-wide job count goes back down.
TQtGridPrinter::~TQtGridPrinter() {
    if (FPainter) EndDoc();
}

// Counts documents open on any TQtGridPrinter in the program, not only on this one.
bool TQtGridPrinter::Printing() const { return GPrintJobs > 0; }

void TQtGridPrinter::SetTitle(const std::string& Title) { FPrinter.setDocName(QString::fromStdString(Title)); }

// The painter is kept and the count raised only once begin succeeds. On failure, EInOutError names
// the output file when printing to a file.
void TQtGridPrinter::BeginDoc() {
    auto Painter = std::make_unique<QPainter>();
    if (!Painter->begin(&FPrinter)) {
        const QString File = FPrinter.outputFileName();
        throw EInOutError(File.isEmpty() ? std::string("The printer could not be opened")
                                         : "Cannot write file " + File.toStdString());
    }
    FPainter = std::move(Painter);
    ++GPrintJobs;
}

void TQtGridPrinter::NewPage() { FPrinter.newPage(); }

// Returns early when no document is open, so the destructor and an explicit EndDoc never lower the
// count twice.
void TQtGridPrinter::EndDoc() {
    if (!FPainter) return;
    FPainter->end();
    FPainter.reset();
    --GPrintJobs;
}

// The printable area, margins excluded, in device pixels at the printer's resolution. The same
// holds for PageHeight.
int TQtGridPrinter::PageWidth() const { return FPrinter.pageLayout().paintRectPixels(FPrinter.resolution()).width(); }

int TQtGridPrinter::PageHeight() const {
    return FPrinter.pageLayout().paintRectPixels(FPrinter.resolution()).height();
}

// Measured against the printer device, so widths match print output rather than the screen. This
// works whether or not a document is open.
int TQtGridPrinter::TextWidth(const TFont& Font, const std::string& Text) {
    const QFontMetrics Metrics(FontToQFont(Font), &FPrinter);
    return Metrics.horizontalAdvance(QString::fromStdString(Text));
}

// This and the other drawing methods do nothing without an open document. TRect edges are
// exclusive, so width is Right minus Left.
void TQtGridPrinter::FillRect(const TRect& Rect, TColor Color) {
    if (!FPainter) return;
    FPainter->fillRect(QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top),
                       ColorToQColor(Color));
}

void TQtGridPrinter::DrawText(const TRect& Rect, const std::string& Text, const TFont& Font, int Alignment) {
    if (!FPainter) return;
    TFont Sized = Font;
    // The size is raised to at least 1. QFont(font, &FPrinter) scales the font for the printer's
    // resolution.
    Sized.Size = std::max(1, Font.Size);
    FPainter->setFont(QFont(FontToQFont(Sized), &FPrinter));
    FPainter->setPen(ColorToQColor(Font.Color));
    FPainter->setBrush(Qt::NoBrush);
    FPainter->drawText(QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top),
                       static_cast<int>(TextAlignment(Alignment) | Qt::AlignVCenter | Qt::TextSingleLine),
                       QString::fromStdString(Text));
}

void TQtGridPrinter::Line(int X0, int Y0, int X1, int Y1, int PenWidth) {
    if (!FPainter) return;
    FPainter->setPen(QPen(Qt::black, PenWidth));
    FPainter->drawLine(X0, Y0, X1, Y1);
}

void TQtGridPrinter::FrameRect(const TRect& Rect, int PenWidth) {
    if (!FPainter) return;
    FPainter->setPen(QPen(Qt::black, PenWidth));
    FPainter->setBrush(Qt::NoBrush);
    FPainter->drawRect(QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top));
}

// ---- TVkGrid ----

TVkGrid::TVkGrid(QWidget* Parent) : TVkScrollControl(Parent) {
    // StrongFocus takes focus by both tab and click. WA_OpaquePaintEvent is set because DrawGrid
    // fills the whole client area.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(200, 150);
    // The cell buttons are as wide as the style's scroll bars.
    ButtonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QFont Own = font();
    // pointSize() is -1 for pixel-sized fonts, so 9 is used instead. The same model font serves as
    // both the normal and the fixed font.
    const TFont Model{Own.family().toStdString(), Own.pointSize() > 0 ? Own.pointSize() : 9, 0, clWindowText};
    SetFont(Model);
    SetFixedFont(Model);
    // SetPrinter gets a pointer into FQtPrinter, and the destructor sets it back to null before
    // FQtPrinter is destroyed.
    FQtPrinter = std::make_unique<TQtGridPrinter>(sarnova::GetPrinter());
    SetPrinter(FQtPrinter.get());
    // The children are created before Resize lays out the grid, because the hooks it calls use
    // them.
    FEdit = new TVkGridInplaceEdit(this);
    FListButton = new TVkGridListButton(this);
    FCellButton = new TVkGridButton(this);
    Resize();
}

// The children are deleted and their pointers nulled explicitly, so hooks that run later in
// teardown (EditorFocused, HideCellButtons, UpdateCellButtons) find null and skip them.
TVkGrid::~TVkGrid() {
    SetEditingFlag(false);
    delete FEdit;
    delete FListButton;
    delete FCellButton;
    FEdit = nullptr;
    FListButton = nullptr;
    FCellButton = nullptr;
    SetPrinter(nullptr);
}

// The grid's geometry (CellRect, DataRect) is client-relative. This origin places it in widget
// coordinates.
QPoint TVkGrid::ClientOrigin() const { return ClientRect().topLeft(); }

// Example: TRect(10,20,60,40) with origin (1,1) becomes QRect(11,21,50,20).
QRect TVkGrid::ToControl(const TRect& R) const {
    return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top).translated(ClientOrigin());
}

// Clamped so that a widget smaller than its frame reports 0, not a negative size.
int TVkGrid::ClientWidth() const { return std::max(0, ClientRect().width()); }

int TVkGrid::ClientHeight() const { return std::max(0, ClientRect().height()); }

int TVkGrid::ScreenTextWidth(const TFont& Font, const std::string& Text) {
    return QFontMetrics(FontToQFont(Font), this).horizontalAdvance(QString::fromStdString(Text));
}

// ---- The model's hooks ----

void TVkGrid::Invalidate() {
    // The current cell may have moved, so the buttons are placed again with every repaint request.
    update();
    UpdateCellButtons();
}

void TVkGrid::ChangeClientSize(int Width, int Height) {
    // The frame and scroll-bar overhead is added back. Example: widget 200x150 with client
    // 183x133, asked for client 300x100, resizes to 317x117.
    resize(Width + width() - ClientWidth(), Height + height() - ClientHeight());
}

// Shown or hidden bars change the client area: the layout is run again for the new one.
void TVkGrid::SetScrollBarInfo(int Bar, int Min, int Max, int PageSize) {
    // Bar 0 is horizontal, and any other value is vertical.
    TScrollBarController& C = Bar == 0 ? HorzScrollBar() : VertScrollBar();
    C.SetMin(Min);
    C.SetMax(Max);
    C.SetPageSize(PageSize);
    // Only the call for bar 1 checks the client size. FRelayout stops the Resize below from
    // starting another relayout through its own calls here. Example: a vertical bar appears, the
    // client shrinks by its width, and the layout runs once more.
    if (Bar != 1 || FRelayout) return;
    const QSize Client(ClientWidth(), ClientHeight());
    if (Client == FLaidOutClient) return;
    FLaidOutClient = Client;
    FRelayout = true;
    Resize();
    FRelayout = false;
}

void TVkGrid::SetScrollBarPosition(int Bar, int Position) {
    (Bar == 0 ? HorzScrollBar() : VertScrollBar()).SetPosition(Position);
}

void TVkGrid::SetGridCursor(TCursor Cursor) {
    if (Cursor == crHSplit)
        setCursor(Qt::SplitHCursor);
    else if (Cursor == crVSplit)
        setCursor(Qt::SplitVCursor);
    else
        unsetCursor();
}

// Qt's override cursors stack, so each On must be matched by an Off.
void TVkGrid::BusyCursor(bool On) {
    if (On)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TVkGrid::FocusGrid() { setFocus(Qt::OtherFocusReason); }

// FEdit is null-checked because it may be called during teardown.
bool TVkGrid::EditorFocused() const { return FEdit && FEdit->hasFocus(); }

void TVkGrid::Beep() { QApplication::beep(); }

// Bounds are client-relative. Selecting all the text makes the first typed key replace it.
void TVkGrid::ShowInplaceEditor(const TRect& Bounds, const std::string& Text) {
    FEdit->setGeometry(ToControl(Bounds));
    QPalette Palette = FEdit->palette();
    Palette.setColor(QPalette::Base, ColorToQColor(GetColor()));
    FEdit->setPalette(Palette);
    FEdit->setFont(FontToQFont(GetFont()));
    FEdit->setText(QString::fromStdString(Text));
    FEdit->show();
    FEdit->setFocus(Qt::OtherFocusReason);
    FEdit->selectAll();
}

// The grid takes the focus back first, so that it does not wander to another control.
void TVkGrid::HideInplaceEditor() {
    if (!FEdit) return;
    if (FEdit->hasFocus()) setFocus(Qt::OtherFocusReason);
    FEdit->hide();
}

bool TVkGrid::InplaceEditorVisible() const { return FEdit && !FEdit->isHidden(); }

std::string TVkGrid::InplaceEditorText() const { return FEdit->text().toStdString(); }

// Selects from SelStart to the end. Example: "abcdef" with SelStart 2 selects "cdef".
void TVkGrid::SetInplaceEditorText(const std::string& Text, int SelStart) {
    const QString Shown = QString::fromStdString(Text);
    FEdit->setText(Shown);
    FEdit->setSelection(SelStart, static_cast<int>(Shown.size()) - SelStart);
}

// Example: "hello" with "ell" selected gives SelStart 1 and SelEnd 4. Without a selection, all
// three values equal the caret.
void TVkGrid::InplaceEditorCaret(int& Caret, int& SelStart, int& SelEnd) const {
    Caret = FEdit->cursorPosition();
    if (FEdit->hasSelectedText()) {
        SelStart = FEdit->selectionStart();
        SelEnd = SelStart + static_cast<int>(FEdit->selectedText().size());
    } else {
        SelStart = SelEnd = Caret;
    }
}

// Goes through TypeChar, so the grid sees the character before the edit does.
void TVkGrid::PostEditorChar(char32_t Key) { FEdit->TypeChar(Key); }

void TVkGrid::HideCellButtons(bool DropDown, bool Ellipsis) {
    // An open list keeps its button visible.
    if (DropDown && FListButton && !FListButton->GetDropped()) FListButton->hide();
    if (Ellipsis && FCellButton) FCellButton->hide();
}

void TVkGrid::ReleaseCellButton() {
    if (FCellButton) FCellButton->Release();
}

void TVkGrid::CloseDropDown(bool Accept) {
    if (FListButton) FListButton->CloseUp(Accept);
}

bool TVkGrid::DropDownOpen() const { return FListButton && FListButton->GetDropped(); }

// The buttons stand at the current cell while it is a visible list or button cell and editing is on.
void TVkGrid::UpdateCellButtons() {
    if (!FListButton || !FCellButton) return;
    TVkCell* Current = CurrentCell();
    // Fixed rows and columns, and cells scrolled out of view, never get a button.
    const bool Shown = Current && (GetOptions() & loEditing) && CurrentColumn() >= GetFixedColumns() &&
                       CurrentRow() >= GetFixedRows() && IsCellVisible(CurrentColumn(), CurrentRow());
    const TVkFormat Kind = Current ? Current->GetFormat() : lfGeneral;
    if (Shown && Kind == lfComboBox) {
        FListButton->PlaceAtCell(CurrentColumn(), CurrentRow());
        FListButton->show();
    } else if (!FListButton->GetDropped()) {
        FListButton->hide();
    }
    if (Shown && Kind == lfButton) {
        FCellButton->PlaceAtCell(CurrentColumn(), CurrentRow());
        FCellButton->show();
    } else {
        FCellButton->hide();
    }
}

// ---- Drawing ----

void TVkGrid::DrawGrid(QPainter& Canvas) {
    // The whole client area is filled first, so space past the last cell shows the grid colour. An
    // empty grid stops after the fill.
    ClampFixedCounts();
    const QRect Client(0, 0, ClientWidth(), ClientHeight());
    Canvas.fillRect(Client, ColorToQColor(GetColor()));
    const int ColCount = GetColCount();
    const int RowCount = GetRowCount();
    if (ColCount <= 0 || RowCount <= 0) return;
    // Two extra columns cover partly visible cells at the edge. Example: with 20 columns and last
    // visible 7, columns up to 9 are drawn. With last visible 18, 20 exceeds 19, so drawing stops
    // at 19. If the last visible column is before the left one, drawing runs to the end. Rows
    // follow the same rule.
    int LastCol = GetLastCol() + 2;
    if (LastCol > ColCount - 1 || GetLastCol() < GetLeftCol()) LastCol = ColCount - 1;
    int LastRow = GetLastRow() + 2;
    if (LastRow > RowCount - 1 || GetLastRow() < GetTopRow()) LastRow = RowCount - 1;
    const int FixedColumns = GetFixedColumns();
    const int FixedRows = GetFixedRows();
    // The four blocks are the fixed corner, the fixed top band over the scrolled columns, the
    // fixed left band over the scrolled rows, and the scrolled body.
    for (int R = 0; R < FixedRows; ++R)
        for (int C = 0; C < FixedColumns; ++C) DrawCell(Canvas, C, R, CellRect(C, R));
    for (int R = 0; R < FixedRows; ++R)
        for (int C = GetLeftCol(); C <= LastCol; ++C) DrawCell(Canvas, C, R, CellRect(C, R));
    for (int R = GetTopRow(); R <= LastRow; ++R)
        for (int C = 0; C < FixedColumns; ++C) DrawCell(Canvas, C, R, CellRect(C, R));
    for (int R = GetTopRow(); R <= LastRow; ++R)
        for (int C = GetLeftCol(); C <= LastCol; ++C) DrawCell(Canvas, C, R, CellRect(C, R));
    const TVkGridRect& S = Selection();
    // -1 marks no selection. Negative coordinates are clamped to 0, and the clip keeps the frame
    // off the fixed cells.
    if (S.Left != -1 || S.Top != -1) {
        const TRect D = DataRect();
        Canvas.save();
        Canvas.setClipRect(QRect(D.Left, D.Top, D.Right - D.Left, D.Bottom - D.Top));
        const TRect First = CellRect(std::max(S.Left, 0), std::max(S.Top, 0));
        const TRect Last = CellRect(std::max(S.Right, 0), std::max(S.Bottom, 0));
        Canvas.setPen(QPen(ColorToQColor(clWindowText), 3));
        Canvas.setBrush(Qt::NoBrush);
        // Ending 2 pixels short keeps the 3-pixel pen inside the last cell.
        Canvas.drawRect(QRect(QPoint(First.Left, First.Top), QPoint(Last.Right - 2, Last.Bottom - 2)));
        Canvas.restore();
    }
}

// The current cell ignores a cell's own text colour and font style and uses the base font.
void TVkGrid::DrawCell(QPainter& Canvas, int C, int R, const TRect& Rect) {
    TVkCell& Cell = this->Cell(C, R);
    const bool Current = IsCurrentCell(C, R);
    QRect Q(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    const bool Fixed = R < GetFixedRows() || C < GetFixedColumns();
    const TFont& BaseFont = Fixed ? GetFixedFont() : GetFont();
    TFont Shown = BaseFont;
    if (!Current && !Cell.ParentTextColor) Shown.Color = Cell.GetTextColor();
    if (!Current && !Cell.ParentFontStyle) Shown.Style = Cell.GetFontStyle();
    Canvas.setFont(FontToQFont(Shown));
    if (Fixed) {
        // Themed fixed cells get a flat fill with dark right and bottom lines. Otherwise a
        // Windows-style panel is drawn and the fill is inset by 2 pixels.
        if (GetThemeServer().IsThemed()) {
            Canvas.fillRect(Q, ColorToQColor(GetFixedColor()));
            Canvas.setPen(ColorToQColor(cl3DDkShadow));
            Canvas.drawLine(Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom - 1);
            Canvas.drawLine(Rect.Right - 1, Rect.Bottom - 1, Rect.Left - 1, Rect.Bottom - 1);
        } else {
            qDrawWinPanel(&Canvas, Q, palette(), false);
            Q.adjust(2, 2, -2, -2);
            Canvas.fillRect(Q, ColorToQColor(GetFixedColor()));
        }
        Q.adjust(0, 0, -1, -1);
        Canvas.setPen(ColorToQColor(Shown.Color));
        Canvas.drawText(Q, static_cast<int>(TextAlignment(Cell.DrawAlignment()) | Qt::AlignVCenter | Qt::TextSingleLine),
                        QString::fromStdString(Cell.DisplayText()));
        return;
    }
    TColor Background = Cell.ParentColor ? GetColor() : Cell.GetColor();
    // Selected cells use the highlight colour, except the current cell.
    if (InSelection(C, R) && !Current) Background = clHighlight;
    Canvas.fillRect(Q, ColorToQColor(Background));
    const TVkGridOptions Options = GetOptions();
    Canvas.setPen(ColorToQColor(clBtnShadow));
    if ((Options & loColumnLines)) Canvas.drawLine(Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom - 1);
    if ((Options & loRowLines)) Canvas.drawLine(Rect.Right - 1, Rect.Bottom - 1, Rect.Left - 1, Rect.Bottom - 1);
    // The text box is inset 2 pixels at left, top and bottom and 4 at right. It is narrowed by
    // ButtonWidth when the current cell shows a list or ellipsis button, so the text does not run
    // under the button.
    QRect Text = QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top).adjusted(2, 2, -4, -2);
    const TVkFormat Kind = Cell.GetFormat();
    if (Current && (Kind == lfComboBox || Kind == lfButton)) Text.adjust(0, 0, -ButtonWidth, 0);
    Canvas.setPen(ColorToQColor(Shown.Color));
    Canvas.drawText(Text, static_cast<int>(TextAlignment(Cell.DrawAlignment()) | Qt::AlignTop | Qt::TextSingleLine),
                    QString::fromStdString(Cell.DisplayText()));
}

void TVkGrid::paintEvent(QPaintEvent* Event) {
    TVkScrollControl::paintEvent(Event);
    QPainter Canvas(this);
    const QRect Client = ClientRect();
    // Clipping and translating lets DrawGrid work in client coordinates.
    Canvas.setClipRect(Client);
    Canvas.translate(Client.topLeft());
    Guarded([&] { DrawGrid(Canvas); });
    // While a column or row is being resized, a dotted line marks the position. A column takes
    // precedence over a row.
    if (GetSizingColumn() >= 0 || GetSizingRow() >= 0) {
        Canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
        const int P = GetSizingPosition();
        if (GetSizingColumn() >= 0)
            Canvas.drawLine(P, 0, P, ClientHeight());
        else
            Canvas.drawLine(0, P, ClientWidth(), P);
    }
}

// ---- Events ----

void TVkGrid::CreateWnd() {
    TVkScrollControl::CreateWnd();
    // The scroll bars are set once the native window exists.
    UpdateScrollBars();
}

void TVkGrid::DoFirstShow() {
    TVkScrollControl::DoFirstShow();
    // Lays out again with the real size at first show.
    Guarded([&] { Resize(); });
}

void TVkGrid::DoScroll(int Bar, int Position) {
    Guarded([&] { ScrollTo(Bar, Position); });
}

bool TVkGrid::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        auto* Help = static_cast<QHelpEvent*>(Event);
        // The help position is converted to client coordinates. The cell rectangle passed to
        // showText hides the tip once the pointer leaves that cell. Cells without a Hint fall
        // through to the base handling.
        const QPoint P = Help->pos() - ClientOrigin();
        int C = -1;
        int R = -1;
        CellAtPoint(P.x(), P.y(), false, C, R);
        if (C >= 0 && R >= 0 && !Cell(C, R).Hint.empty()) {
            QToolTip::showText(Help->globalPos(), QString::fromStdString(Cell(C, R).Hint), this,
                               ToControl(CellRect(C, R)));
            return true;
        }
    }
    return TVkScrollControl::event(Event);
}

void TVkGrid::resizeEvent(QResizeEvent* Event) {
    TVkScrollControl::resizeEvent(Event);
    // The current client size is recorded first, so SetScrollBarInfo during this Resize relays out
    // only if the scroll bars change the client area.
    FLaidOutClient = QSize(ClientWidth(), ClientHeight());
    Guarded([&] { Resize(); });
}

void TVkGrid::mousePressEvent(QMouseEvent* Event) {
    TMouseButton Button;
    // Buttons that QtMouseButton cannot map are ignored. The same holds for release.
    if (!QtMouseButton(Event->button(), Button)) return;
    const QPoint P = ToPoint(Event->position()) - ClientOrigin();
    Guarded([&] { MouseDown(Button, QtShiftState(Event->modifiers(), Event->buttons()), P.x(), P.y()); });
}

void TVkGrid::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint P = ToPoint(Event->position()) - ClientOrigin();
    Guarded([&] { MouseMove(QtShiftState(Event->modifiers(), Event->buttons()), P.x(), P.y()); });
}

void TVkGrid::mouseReleaseEvent(QMouseEvent* Event) {
    TMouseButton Button;
    if (!QtMouseButton(Event->button(), Button)) return;
    const QPoint P = ToPoint(Event->position()) - ClientOrigin();
    Guarded([&] { MouseUp(Button, QtShiftState(Event->modifiers(), Event->buttons()), P.x(), P.y()); });
}

void TVkGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    Guarded([&] { DblClick(); });
}

void TVkGrid::wheelEvent(QWheelEvent* Event) {
    const int Delta = Event->angleDelta().y();
    // A purely horizontal wheel is ignored so that a parent can use it.
    if (Delta == 0) {
        Event->ignore();
        return;
    }
    Guarded([&] { MouseWheel(Delta); });
}

void TVkGrid::keyPressEvent(QKeyEvent* Event) {
    // Esc with no edit open is not the grid's: it goes on to the window, which a dialog closes on.
    const bool Editing = IsEditing();
    Guarded([&] {
        const TKeyCode Key = QtKeyToVirtualKey(Event->key(), Event->modifiers());
        // One event gives both a key-down and a character, in that order. A key code of 0 skips
        // the key-down.
        if (Key != 0) KeyDown(Key, QtShiftState(Event->modifiers(), Qt::NoButton));
        if (const char32_t Typed = TypedChar(Event); Typed != 0) KeyPress(Typed);
    });
    if (Event->key() == Qt::Key_Escape && !Editing) Event->ignore();
}

void TVkGrid::keyReleaseEvent(QKeyEvent* Event) {
    Guarded([&] {
        KeyUp(QtKeyToVirtualKey(Event->key(), Event->modifiers()), QtShiftState(Event->modifiers(), Qt::NoButton));
    });
}

// The current cell and selection go with the focus, unless they are to persist or the focus went to
// the grid's own editor or list; a popup menu takes no focus from the grid.
void TVkGrid::focusOutEvent(QFocusEvent* Event) {
    TVkScrollControl::focusOutEvent(Event);
    if (Event->reason() == Qt::PopupFocusReason) return;
    Guarded([&] { ClearSelection(); });
}

// Each column counts its width plus 1 for its grid line, and the window's overhead beyond the
// client area is added. Example: window 400, client 380, three columns of 199 give 600, so 622 is
// needed. On a 1920-wide free area with frame 8, the window grows to 622 and the call returns
// true.
bool WidenWindowToColumns(QWidget& Window, TVkGrid& Grid) {
    int Columns = 0;
    for (int C = 0; C < Grid.GetColCount(); ++C) Columns += Grid.Column(C).GetWidth() + 1;
    const int Needed = Window.width() - Grid.ClientWidth() + Columns + 2;
    const QScreen* Screen = Window.screen();
    // An already wide enough window returns true. Having no screen returns false.
    if (Needed <= Window.width()) return true;
    if (!Screen) return false;
    const QRect Free = Screen->availableGeometry();
    // The window manager's frame; a usual border before the window shows.
    const QRect Outer = Window.frameGeometry();
    // The measured frame width is used when the window manager has framed the window, and 8
    // otherwise.
    const int Frame = Outer != Window.geometry() ? Outer.width() - Window.width() : 8;
    const int Width = std::min(Needed, Free.width() - Frame);
    // False when the screen allows no growth at all.
    if (Width <= Window.width()) return false;
    Window.resize(Width, Window.height());
    // A visible window pushed past the free area's right edge moves left, but never past its left
    // edge.
    if (Window.isVisible() && Window.frameGeometry().right() > Free.right())
        Window.move(std::max(Free.left(), Free.right() + 1 - Window.frameGeometry().width()), Window.pos().y());
    // True only when the full needed width was reached.
    return Width == Needed;
}

}  // namespace sarnova
