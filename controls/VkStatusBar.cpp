/*
 * Paints a status bar whose panels are drawn by the bar itself rather than being child widgets.
 * TVkStatusPanels owns the panels in order, and each panel reaches the bar through that
 * collection. Setters that affect layout call Changed, which repositions progress bars and
 * schedules a repaint. PartRect lays the parts out left to right by width. A left-aligned text
 * that is too wide borrows the empty parts after it through TextRect, and those parts report Lent
 * so their own bevel and text are skipped. Mouse events keep HotPanel current, and it picks the
 * click target, popup menu and tooltip.
 */
#include "controls/VkStatusBar.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QToolTip>
#include <qdrawutil.h>

#include "foundation/Errors.h"
#include "platform/qt/QtCanvas.h"

namespace sarnova {

namespace {

// Pixels between two parts of the bar, and above the parts.
constexpr int PartGap = 2;
constexpr int PartTop = 2;

// Text past the limit, counted in QString units, is dropped before it is measured or drawn. A
// 300-unit text therefore counts as its first 255.
QString PanelText(const std::string& Text) {
    return QString::fromStdString(Text).left(StatusPanelTextLimit);
}

}  // namespace

// ---- TVkStatusPanel ----

TVkStatusPanel::TVkStatusPanel(TVkStatusPanels& ACollection)
    : Collection(ACollection), Font(ACollection.GetBar().font()), Color(ACollection.GetBar().GetColor()) {}

// A linear scan on every call; PanelRect, TextRect and Lent call it repeatedly.
int TVkStatusPanel::GetIndex() const { return Collection.IndexOf(this); }

TVkStatusBar* TVkStatusPanel::GetStatusBar() const { return &Collection.GetBar(); }

void TVkStatusPanel::Changed() { Collection.GetBar().PanelsChanged(); }

// Unlike the other setters, it stores and redraws even an unchanged text. It goes through Redraw
// rather than Changed because the layout stays the same.
void TVkStatusPanel::SetText(const std::string& Value) {
    Text = Value;
    Redraw();
}

void TVkStatusPanel::SetWidth(int Value) {
    if (Value == Width) return;
    Width = Value;
    Changed();
}

void TVkStatusPanel::SetAlignment(TAlignment Value) {
    if (Value == Alignment) return;
    Alignment = Value;
    Changed();
}

void TVkStatusPanel::SetBevel(TStatusPanelBevel Value) {
    if (Value == Bevel) return;
    Bevel = Value;
    Changed();
}

void TVkStatusPanel::SetStyle(TStatusPanelStyle Value) {
    if (Value == Style) return;
    Style = Value;
    Changed();
}

const QFont& TVkStatusPanel::GetFont() {
    // The bar's font is read again on every call while ParentFont holds, so later changes to it
    // show through; that is why this getter is not const.
    if (ParentFont) Font = Collection.GetBar().font();
    return Font;
}

void TVkStatusPanel::SetFont(const QFont& Value) {
    Font = Value;
    ParentFont = false;
    Changed();
}

TColor TVkStatusPanel::GetColor() const { return ParentColor ? Collection.GetBar().GetColor() : Color; }

// The value is compared with the stored Color, not with GetColor. A new panel stores the bar's
// colour, so SetColor with that same colour returns early and ParentColor stays set.
void TVkStatusPanel::SetColor(TColor Value) {
    if (Value == Color) return;
    Color = Value;
    ParentColor = false;
    Changed();
}

void TVkStatusPanel::SetParentColor(bool Value) {
    if (Value == ParentColor) return;
    ParentColor = Value;
    Changed();
}

void TVkStatusPanel::SetParentFont(bool Value) {
    if (Value == ParentFont) return;
    ParentFont = Value;
    Changed();
}

void TVkStatusPanel::SetGrayed(bool Value) {
    if (Value == Grayed) return;
    Grayed = Value;
    Changed();
}

void TVkStatusPanel::SetProgressBar(QProgressBar* Value) {
    // Only the reference is dropped; the progress bar widget is left where it is.
    if (Value == nullptr) {
        ProgressBar = nullptr;
        return;
    }
    TVkStatusBar& Bar = Collection.GetBar();
    // The bar is refused if it is already held, is not a direct child of this bar, or is held by
    // another panel (the loop below), so no two panels share one.
    if (Value == ProgressBar || Value->parentWidget() != &Bar) return;
    for (int I = 0; I < Collection.Count(); ++I)
        if (Collection.Item(I)->GetProgressBar() == Value) return;
    ProgressBar = Value;
    Value->setGeometry(PanelRect().adjusted(2, 2, -2, -2));
}

void TVkStatusPanel::Assign(const TVkStatusPanel& Source) {
    if (&Source == this) return;
    Text = Source.Text;
    Width = Source.Width;
    Alignment = Source.Alignment;
    Bevel = Source.Bevel;
    Style = Source.Style;
    // SetFont and SetColor clear the parent flags, so the flags are copied after them for the
    // source's values to win.
    SetFont(Source.ParentFont ? Source.Collection.GetBar().font() : Source.Font);
    SetColor(Source.GetColor());
    ParentColor = Source.ParentColor;
    ParentFont = Source.ParentFont;
    PopupMenu = Source.PopupMenu;
    OnClick = Source.OnClick;
    OnDblClick = Source.OnDblClick;
    Grayed = Source.Grayed;
    Hint = Source.Hint;
    Changed();
}

QRect TVkStatusPanel::PanelRect() const { return Collection.GetBar().PartRect(GetIndex()); }

// Only a panel with no text and no visible progress bar can be lent to an earlier panel's text.
bool TVkStatusPanel::ShowsNothing() const { return Text.empty() && (!ProgressBar || !ProgressBar->isVisible()); }

int TVkStatusPanel::TextWidth() const {
    return QFontMetrics(const_cast<TVkStatusPanel*>(this)->GetFont()).horizontalAdvance(PanelText(Text));
}

QRect TVkStatusPanel::TextRect() const {
    QRect R = PanelRect();
    if (Alignment != taLeftJustify || Text.empty()) return R;
    // The rectangle widens one part at a time until the text fits with 4 pixels to spare, stopping
    // at the first panel that shows something. For example, a 120-pixel text in a 50-pixel part
    // followed by empty 50-pixel parts grows to 102, then 154, and stops because 120 is not
    // greater than 150.
    for (int I = GetIndex() + 1; I < Collection.Count() && TextWidth() > R.width() - 4; ++I) {
        const TVkStatusPanel* Next = Collection.Item(I);
        if (!Next->ShowsNothing()) break;
        R = R.united(Next->PanelRect());
    }
    return R;
}

bool TVkStatusPanel::Lent() const {
    if (!ShowsNothing()) return false;
    // Only the nearest earlier panel that shows something is tested, because any text further back
    // stops growing at that panel.
    for (int I = GetIndex() - 1; I >= 0; --I) {
        const TVkStatusPanel* Before = Collection.Item(I);
        if (!Before->ShowsNothing()) return Before->TextRect().intersects(PanelRect());
    }
    return false;
}

void TVkStatusPanel::Redraw() {
    TVkStatusBar& Bar = Collection.GetBar();
    // Drawn at once, not at the next paint cycle; the panels after it too, whose room its text may take
    // or give back.
    if (Bar.isVisible()) Bar.repaint(QRect(PanelRect().left(), 0, Bar.width() - PanelRect().left(), Bar.height()));
}

void TVkStatusPanel::FitText() {
    const QFontMetrics Metrics(GetFont());
    // For example, a 60-pixel text makes a 50-wide panel 68 wide and leaves a 100-wide panel
    // unchanged.
    const int Needed = Metrics.horizontalAdvance(PanelText(Text)) + 8;
    if (Width < Needed) SetWidth(Needed);
}

void TVkStatusPanel::DoClick() {
    if (OnClick) OnClick(&Collection.GetBar(), GetIndex(), this);
}

void TVkStatusPanel::DoDblClick() {
    if (OnDblClick) OnDblClick(&Collection.GetBar(), GetIndex(), this);
}

bool TVkStatusPanel::TextCut() const {
    if (Alignment != taLeftJustify || Text.empty()) return false;
    // It uses the same 4-pixel spare as TextRect, so a text counts as cut only when borrowing
    // empty parts could not make it fit.
    return TextWidth() > TextRect().width() - 4;
}

void TVkStatusPanel::Draw(const QRect& R, QPainter& Canvas) {
    // The progress bar is moved to the drawn rectangle on every paint.
    if (ProgressBar && ProgressBar->geometry() != R) ProgressBar->setGeometry(R);
    QString Shown = PanelText(Text);
    // The width is the rectangle minus 2, matching the 1-pixel left margin given to X below.
    if (TextCut()) Shown = QFontMetrics(GetFont()).elidedText(Shown, Qt::ElideRight, R.width() - 2);
    // A panel that follows the bar's colour keeps the fill paintEvent has already drawn.
    if (!ParentColor) Canvas.fillRect(R, ColorToQColor(Color));
    Canvas.save();
    Canvas.setFont(GetFont());
    const QFontMetrics Metrics(Canvas.font());
    const int TextWidth = Metrics.horizontalAdvance(Shown);
    int X = R.left() + 1;
    if (Alignment == taRightJustify)
        X = R.left() + R.width() - TextWidth - 1;
    else if (Alignment == taCenter)
        X = (R.left() + R.left() + R.width() - TextWidth) / 2;
    // The baseline sits one pixel plus the font's ascent below the rectangle's top.
    const int Baseline = R.top() + 1 + Metrics.ascent();
    const QPalette Palette = Collection.GetBar().palette();
    if (Grayed) {
        // The disabled look: the text embossed, light under dark.
        Canvas.setPen(Palette.color(QPalette::Light));
        Canvas.drawText(X + 1, Baseline + 1, Shown);
        Canvas.setPen(Palette.color(QPalette::Disabled, QPalette::WindowText));
    } else {
        Canvas.setPen(Palette.color(QPalette::Active, QPalette::WindowText));
    }
    Canvas.drawText(X, Baseline, Shown);
    Canvas.restore();
}

// ---- TVkStatusPanels ----

TVkStatusPanel* TVkStatusPanels::Add() {
    // Each panel sits behind its own unique_ptr, so panel pointers stay valid when others are
    // added or erased.
    Items.push_back(std::make_unique<TVkStatusPanel>(*this));
    Bar.PanelsChanged();
    return Items.back().get();
}

TVkStatusPanel* TVkStatusPanels::Item(int Index) const {
    if (Index < 0 || Index >= Count()) throw EError("List index out of bounds (" + std::to_string(Index) + ")");
    return Items[static_cast<std::size_t>(Index)].get();
}

void TVkStatusPanels::Delete(int Index) {
    TVkStatusPanel* Panel = Item(Index);
    // The bar clears HotPanel before the panel is destroyed, so it never holds a freed panel.
    Bar.PanelRemoved(Panel);
    Items.erase(Items.begin() + Index);
    Bar.PanelsChanged();
}

void TVkStatusPanels::Clear() {
    while (!Items.empty()) {
        // Panels are removed from the back, so each HotPanel check runs against a panel that still
        // exists.
        Bar.PanelRemoved(Items.back().get());
        Items.pop_back();
    }
    Bar.PanelsChanged();
}

int TVkStatusPanels::IndexOf(const TVkStatusPanel* Panel) const {
    for (std::size_t I = 0; I < Items.size(); ++I)
        if (Items[I].get() == Panel) return static_cast<int>(I);
    return -1;
}

// ---- TVkStatusBar ----

TVkStatusBar::TVkStatusBar(QWidget* Parent) : QStatusBar(Parent), FPanels(std::make_unique<TVkStatusPanels>(*this)) {
    // Mouse tracking delivers moves with no button held, which keeps HotPanel current for hints.
    setMouseTracking(true);
}

TVkStatusBar::~TVkStatusBar() {
    // PartRect and PanelsChanged return early once FPanels is null.
    HotPanel = nullptr;
    FPanels.reset();
}

void TVkStatusBar::SetColor(TColor Value) {
    Color = Value;
    update();
}

QRect TVkStatusBar::PartRect(int Index) const {
    if (!FPanels || Index < 0 || Index >= FPanels->Count()) return {};
    int Left = 0;
    // Each part starts after the earlier widths plus a 2-pixel gap each. With widths 50 and 80,
    // part 2 starts at 50+2+80+2 = 134.
    for (int I = 0; I < Index; ++I) Left += FPanels->Item(I)->GetWidth() + PartGap;
    // The last part reaches the bar's right edge.
    const int Right = Index == FPanels->Count() - 1 ? width() : Left + FPanels->Item(Index)->GetWidth();
    // std::max gives a last part that starts past the right edge zero width instead of a negative
    // one.
    return QRect(QPoint(Left, PartTop), QPoint(std::max(Left, Right) - 1, height() - 1));
}

TVkStatusPanel* TVkStatusBar::PanelAtPoint(const QPoint& Point) const {
    // The test uses PanelRect, not TextRect, so a click on a lent part goes to that empty panel.
    for (int I = 0; I < FPanels->Count(); ++I)
        if (FPanels->Item(I)->PanelRect().contains(Point)) return FPanels->Item(I);
    return nullptr;
}

void TVkStatusBar::FitPanels() {
    for (int I = 0; I < FPanels->Count(); ++I) FPanels->Item(I)->FitText();
}

void TVkStatusBar::DrawPanel(TVkStatusPanel& Panel, const QRect& Rect) {
    QPainter Canvas(this);
    // The clip keeps a panel's drawing inside its rectangle.
    Canvas.setClipRect(Rect);
    Panel.Draw(Rect, Canvas);
}

void TVkStatusBar::PanelsChanged() {
    if (!FPanels) return;
    for (int I = 0; I < FPanels->Count(); ++I) {
        TVkStatusPanel* Panel = FPanels->Item(I);
        if (QProgressBar* Progress = Panel->GetProgressBar())
            Progress->setGeometry(Panel->PanelRect().adjusted(1, 1, -1, -1));
    }
    update();
}

void TVkStatusBar::PanelRemoved(TVkStatusPanel* Panel) {
    if (HotPanel == Panel) HotPanel = nullptr;
}

QMenu* TVkStatusBar::CurrentPopupMenu() const {
    if (HotPanel && HotPanel->GetPopupMenu()) return HotPanel->GetPopupMenu();
    return PopupMenu;
}

std::string TVkStatusBar::CurrentHint() const {
    if (HotPanel && !HotPanel->Hint.empty()) return HotPanel->Hint;
    if (HotPanel && HotPanel->TextCut()) return HotPanel->GetText();
    return Hint;
}

void TVkStatusBar::paintEvent(QPaintEvent* Event) {
    {
        // This painter lives in an inner scope and ends before DrawPanel opens its own painter on
        // the same widget.
        QPainter Canvas(this);
        Canvas.fillRect(rect(), ColorToQColor(Color));
        // A text wider than its panel takes the room of the empty panels after it, bevel and all.
        for (int I = 0; I < FPanels->Count(); ++I) {
            TVkStatusPanel* Panel = FPanels->Item(I);
            const QRect R = Panel->TextRect();
            // Bevels follow TextRect, so a borrowing text gets one bevel across all its parts and
            // lent panels draw none.
            if (!R.intersects(Event->rect()) || Panel->GetBevel() == pbNone || Panel->Lent()) continue;
            qDrawShadePanel(&Canvas, R, palette(), Panel->GetBevel() == pbLowered, 1);
        }
    }
    for (int I = 0; I < FPanels->Count(); ++I) {
        TVkStatusPanel* Panel = FPanels->Item(I);
        const QRect R = Panel->TextRect().adjusted(1, 1, -1, -1);
        // Text is drawn one pixel inside the bevel.
        if (R.intersects(Event->rect()) && !Panel->Lent()) DrawPanel(*Panel, R);
    }
}

void TVkStatusBar::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton || Event->button() == Qt::RightButton)
        HotPanel = PanelAtPoint(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) LeftPressed = true;
    QStatusBar::mousePressEvent(Event);
}

void TVkStatusBar::mouseMoveEvent(QMouseEvent* Event) {
    if (ShowHint) {
        TVkStatusPanel* Panel = PanelAtPoint(Event->position().toPoint());
        if (Panel != HotPanel) {
            HotPanel = Panel;
            // The hint shown belongs to the panel left behind.
            QToolTip::hideText();
        }
    }
    QStatusBar::mouseMoveEvent(Event);
}

void TVkStatusBar::mouseReleaseEvent(QMouseEvent* Event) {
    // A click needs a left press on the bar and a left release inside it. HotPanel, set at the
    // press and updated by moves, receives it.
    const bool Clicked = Event->button() == Qt::LeftButton && LeftPressed && rect().contains(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) LeftPressed = false;
    QStatusBar::mouseReleaseEvent(Event);
    if (!Clicked) return;
    if (HotPanel) HotPanel->DoClick();
    // The panel's handler runs before the bar's.
    if (OnClick) OnClick(this);
}

void TVkStatusBar::mouseDoubleClickEvent(QMouseEvent* Event) {
    // Only non-left double clicks reach QStatusBar; left ones are handled here alone.
    if (Event->button() != Qt::LeftButton) {
        QStatusBar::mouseDoubleClickEvent(Event);
        return;
    }
    HotPanel = PanelAtPoint(Event->position().toPoint());
    if (HotPanel) HotPanel->DoDblClick();
    if (OnDblClick) OnDblClick(this);
}

void TVkStatusBar::contextMenuEvent(QContextMenuEvent* Event) {
    // A menu opened from the keyboard keeps the current HotPanel instead of looking under the
    // event position.
    if (Event->reason() == QContextMenuEvent::Mouse) HotPanel = PanelAtPoint(Event->pos());
    if (QMenu* Menu = CurrentPopupMenu()) {
        Menu->popup(Event->globalPos());
        Event->accept();
        return;
    }
    QStatusBar::contextMenuEvent(Event);
}

bool TVkStatusBar::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        auto* Help = static_cast<QHelpEvent*>(Event);
        // With ShowHint off, any tooltip is hidden.
        const std::string Text = ShowHint ? CurrentHint() : std::string();
        if (Text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(Help->globalPos(), QString::fromStdString(Text), this,
                               HotPanel ? HotPanel->PanelRect() : QRect());
        // Returning true stops QStatusBar from handling the tooltip itself.
        return true;
    }
    return QStatusBar::event(Event);
}

}  // namespace sarnova
