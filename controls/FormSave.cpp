#include "controls/FormSave.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "foundation/TextUtils.h"
#include "foundation/DesktopRects.h"
#include "platform/Registry.h"

namespace sarnova {

namespace {

constexpr int FormSaveVersion = 2;

TRect ToTRect(const QRect& R) { return {R.x(), R.y(), R.x() + R.width(), R.y() + R.height()}; }
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

// Stored numbers come from a file anyone can edit: keep them within what a window can take, so that
// the edges of the rectangle still fit in an integer.
int StoredCoordinate(int Value) { return std::clamp(Value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }
int StoredExtent(int Value) { return std::clamp(Value, 0, QWIDGETSIZE_MAX); }

}  // namespace

TWindowState GetWindowState(const QWidget& Form) {
    if (Form.isMinimized()) return wsMinimized;
    if (Form.isMaximized()) return wsMaximized;
    return wsNormal;
}

void SetWindowState(QWidget& Form, TWindowState State) {
    Qt::WindowStates States = Form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (State == wsMinimized) States |= Qt::WindowMinimized;
    if (State == wsMaximized) States |= Qt::WindowMaximized;
    Form.setWindowState(States);
}

TFormStyle GetFormStyle(const QWidget& Form) {
    if (Form.windowFlags() & Qt::WindowStaysOnTopHint) return fsStayOnTop;
    if (auto* Main = qobject_cast<const QMainWindow*>(&Form); Main && qobject_cast<QMdiArea*>(Main->centralWidget()))
        return fsMDIForm;
    if (qobject_cast<const QMdiSubWindow*>(&Form) || qobject_cast<QMdiSubWindow*>(Form.parentWidget()))
        return fsMDIChild;
    return fsNormal;
}

void SetFormStyle(QWidget& Form, TFormStyle Style) {
    const bool OnTop = Style == fsStayOnTop;
    if (static_cast<bool>(Form.windowFlags() & Qt::WindowStaysOnTopHint) == OnTop) return;
    // New window flags hide a shown window.
    const bool Shown = Form.isVisible();
    Form.setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
    if (Shown) Form.show();
}

QRect NormalBounds(const QWidget& Form) {
    if (Form.isWindow()) {
        const QRect Normal = Form.normalGeometry();
        if (Normal.isValid()) return Normal;
    }
    return Form.geometry();
}

void MoveIntoDesktop(QWidget& Form) {
    if (!Form.isWindow()) return;
    QScreen* Primary = QGuiApplication::primaryScreen();
    if (!Primary) return;
    TRect Bounds = MoveIntoDesktop(ToTRect(Form.geometry()), ToTRect(Primary->virtualGeometry()));
    const QList<QScreen*> Screens = QGuiApplication::screens();
    const bool OnAScreen = std::any_of(Screens.begin(), Screens.end(),
                                       [&](QScreen* S) { return RectsOverlap(Bounds, ToTRect(S->geometry())); });
    // On no screen means off the primary screen too, so the same rule brings it there.
    if (!OnAScreen) Bounds = MoveIntoDesktop(Bounds, ToTRect(Primary->geometry()));
    const QRect Moved = ToQRect(Bounds);
    if (Moved != Form.geometry()) Form.setGeometry(Moved);
}

QRect RestoredOnScreen(const QRect& Bounds, bool OnlyLarger, const QMargins& Margins) {
    // The screen the window overlaps most, the primary one where it overlaps none.
    const QScreen* Best = QGuiApplication::primaryScreen();
    long long Most = 0;
    for (const QScreen* Screen : QGuiApplication::screens()) {
        const QRect Common = Screen->availableGeometry().intersected(Bounds);
        const long long Area = Common.isEmpty() ? 0 : 1LL * Common.width() * Common.height();
        if (Area > Most) {
            Most = Area;
            Best = Screen;
        }
    }
    if (!Best) return Bounds;
    const TFrameMargins Frame{Margins.left(), Margins.top(), Margins.right(), Margins.bottom()};
    const QRect Area = Best->availableGeometry();
    // A window that fits is left where it was while a fair part of it is on the screen; one left
    // mostly beyond a larger screen's edge would come back with only a corner showing, often under
    // another window, and is brought whole onto this one.
    const QRect Shown = Area.intersected(Bounds);
    const long long ShownArea = Shown.isEmpty() ? 0 : 1LL * Shown.width() * Shown.height();
    if (OnlyLarger && Bounds.width() + Frame.Left + Frame.Right <= Area.width() &&
        Bounds.height() + Frame.Top + Frame.Bottom <= Area.height() &&
        (ShownArea == 0 || 4 * ShownArea >= 1LL * Bounds.width() * Bounds.height()))
        return Bounds;  // wholly off, it is moved back below
    return ToQRect(FitOntoArea(ToTRect(Bounds), ToTRect(Best->availableGeometry()), Frame));
}

std::string ScreensText() {
    std::string Text;
    for (const QScreen* Screen : QGuiApplication::screens()) {
        const QRect R = Screen->availableGeometry();
        if (!Text.empty()) Text += ";";
        Text += std::to_string(R.x()) + " " + std::to_string(R.y()) + " " + std::to_string(R.width()) + " " +
                std::to_string(R.height());
    }
    return Text;
}

void FitOnScreen(QWidget& Form) {
    const QScreen* Screen = Form.screen();
    if (!Form.isWindow() || !Screen) return;
    const QRect Free = Screen->availableGeometry();
    QRect Outer = Form.frameGeometry();
    // Before it is framed, room for a usual title bar and border.
    const QMargins Frame = Outer == Form.geometry() ? QMargins(8, 40, 8, 8)
                                                    : QMargins(Form.geometry().left() - Outer.left(),
                                                               Form.geometry().top() - Outer.top(),
                                                               Outer.right() - Form.geometry().right(),
                                                               Outer.bottom() - Form.geometry().bottom());
    const QSize Inner = Form.size().boundedTo(Free.size().shrunkBy(Frame));
    if (Inner != Form.size()) Form.resize(Inner);
    Outer = QRect(Form.frameGeometry().topLeft(), Inner.grownBy(Frame));
    const QPoint At(std::clamp(Outer.left(), Free.left(), Free.right() + 1 - Outer.width()),
                    std::clamp(Outer.top(), Free.top(), Free.bottom() + 1 - Outer.height()));
    if (At != Outer.topLeft()) Form.move(At);
}

TFormSave::TFormSave(QWidget& Owner, const std::string& Name) : QObject(&Owner), FOwner(&Owner) {
    setObjectName(QString::fromStdString(Name));
    Owner.installEventFilter(this);
}

TFormSave::~TFormSave() {
    try {
        SavePlacement();
    } catch (...) {
    }
}

std::filesystem::path TFormSave::StoreFileName() const {
    if (SaveFile == sfRegistryFile) return RegistryFileName();
    return std::filesystem::path(GWinDir) / (GExeName + ".ini");
}

std::unique_ptr<TRegIniFile> TFormSave::OpenStore() const {
    if (SaveFile == sfRegistryFile) return std::make_unique<TRegIniFile>(ProgramRegistryKey(GExeName), StoreFileName());
    return std::make_unique<TRegIniFile>("", StoreFileName());
}

bool TFormSave::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FOwner) {
        if (Event->type() == QEvent::Close) FWasVisible = false;
        if (Event->type() == QEvent::Show) FWasVisible = true;
        if (Event->type() == QEvent::Show && FFitOnceFramed) {
            FFitOnceFramed = false;
            FitOnceFramed(40);
        }
    }
    return false;
}

void TFormSave::FitOnceFramed(int Tries) {
    if (!FOwner->isVisible() || Tries <= 0) return;
    if (FOwner->frameGeometry() == FOwner->geometry()) {
        QTimer::singleShot(50, this, [this, Tries] { FitOnceFramed(Tries - 1); });
        return;
    }
    if (!(FOwner->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) FitOnScreen(*FOwner);
}

void TFormSave::RestorePlacement() {
    const auto Store = OpenStore();
    const std::string Section = objectName().toStdString();
    if (Store->ReadInteger(Section, "FormSaveVersion", -1) != FormSaveVersion) return;
    if (SaveOptions & soPosition) {
        const QRect Current = FOwner->geometry();
        const int Left = StoredCoordinate(Store->ReadInteger(Section, "FormLeft", Current.x()));
        const int Top = StoredCoordinate(Store->ReadInteger(Section, "FormTop", Current.y()));
        const int Width = StoredExtent(Store->ReadInteger(Section, "FormWidth", Current.width()));
        const int Height = StoredExtent(Store->ReadInteger(Section, "FormHeight", Current.height()));
        // Left on other screens than these (a laptop taken from its dock), the window is brought whole
        // onto the one it opens on. Else a window larger than the screen is brought whole onto it, and
        // so is one with less than a quarter of it on the screen; one partly off it where it fits is
        // left where it was (the user left it so), and one wholly off it is moved back below. A
        // placement stored without its screens is taken as left on these.
        const QRect Stored(Left, Top, Width, Height);
        const std::string LeftOn = Store->ReadString(Section, "Screens", "");
        const bool Elsewhere = !LeftOn.empty() && LeftOn != ScreensText();
        const QRect Placed = FOwner->isWindow() ? RestoredOnScreen(Stored, !Elsewhere) : Stored;
        FOwner->setGeometry(Placed);
        // Brought onto the screen, or meant to stand whole on it (a usual frame included): once framed, its
        // real frame stands on it too. One the user left partly off the screen is left so.
        const QScreen* Screen = QGuiApplication::screenAt(Placed.center());
        if (!Screen) Screen = QGuiApplication::primaryScreen();
        FFitOnceFramed = FOwner->isWindow() && (Placed != Stored || (Screen && Screen->availableGeometry().contains(
                                                                                   Placed.marginsAdded(QMargins(4, 28, 4, 4)))));
    }
    // Kept on the desktop before it is maximised or shown, so it never appears off the screen first.
    MoveIntoDesktop(*FOwner);
    if (SaveOptions & soState) {
        const int State = Store->ReadInteger(Section, "WindowState", GetWindowState(*FOwner));
        SetWindowState(*FOwner, State == wsMinimized ? wsMinimized : State == wsMaximized ? wsMaximized : wsNormal);
        const int Style = Store->ReadInteger(Section, "FormStyle", GetFormStyle(*FOwner));
        SetFormStyle(*FOwner, Style >= fsMDIChild && Style <= fsStayOnTop ? static_cast<TFormStyle>(Style) : fsNormal);
    }
    if (SaveOptions & soVisibility) {
        const bool Visible = Store->ReadBool(Section, "Visible", FOwner->isVisible());
        FOwner->setVisible(Visible);
        FWasVisible = Visible;
    }
}

void TFormSave::SavePlacement() {
    const QRect Normal = NormalBounds(*FOwner);
    const auto Store = OpenStore();
    const std::string Section = objectName().toStdString();
    Store->WriteInteger(Section, "FormSaveVersion", FormSaveVersion);
    Store->WriteInteger(Section, "FormLeft", Normal.x());
    Store->WriteInteger(Section, "FormTop", Normal.y());
    Store->WriteInteger(Section, "FormWidth", Normal.width());
    Store->WriteInteger(Section, "FormHeight", Normal.height());
    Store->WriteInteger(Section, "WindowState", GetWindowState(*FOwner));
    Store->WriteInteger(Section, "FormStyle", GetFormStyle(*FOwner));
    Store->WriteBool(Section, "Visible", FWasVisible);
    Store->WriteString(Section, "Screens", ScreensText());
    Store->Flush();
}

}  // namespace sarnova
