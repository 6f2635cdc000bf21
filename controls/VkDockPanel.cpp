#include "controls/VkDockPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <tuple>
#include <vector>

#include "controls/VkDockPanelDrag.h"
#include "controls/VkDockPanelLayout.h"
#include "controls/VkDockPanelManager.h"
#include "controls/VkDockPanelSites.h"

namespace sarnova {

// ---- TVkDockForm ----

namespace {

TRect ToTRect(const QRect& R) { return {R.left(), R.top(), R.right() + 1, R.bottom() + 1}; }

// The window manager's frame around a window: taken from the host, which is on the screen, when it
// has one; a usual title bar and border otherwise.
QMargins FrameMargins(const QWidget& Host) {
    const QRect Outer = Host.frameGeometry(), Inner = Host.geometry();
    if (Outer != Inner)
        return {Inner.left() - Outer.left(), Inner.top() - Outer.top(), Outer.right() - Inner.right(),
                Outer.bottom() - Inner.bottom()};
    return {4, 28, 4, 4};
}

// The outer rectangle of a window on the screen, its frame included also before it has one.
QRect OuterRect(const QWidget& Window, const QMargins& Frame) {
    const QRect Outer = Window.frameGeometry();
    return Outer == Window.geometry() ? Outer.marginsAdded(Frame) : Outer;
}

// The outer rectangles of the program's windows on the screen other than Host and Self, the lowest
// first as far as the program knows: other windows, then the tool windows in the order they showed.
// The program's windows on the screen other than Host and Self: no menus, tips or splash.
// Windows about to show count as shown: a restart places them before they show.
std::vector<QPointer<QWidget>>& ShowingSoon() {
    static std::vector<QPointer<QWidget>> Windows;
    return Windows;
}

bool ShowsSoon(const QWidget* Window) {
    const std::vector<QPointer<QWidget>>& Soon = ShowingSoon();
    return std::any_of(Soon.begin(), Soon.end(), [&](const QPointer<QWidget>& W) { return W == Window; });
}

std::vector<QWidget*> ProgramWindows(const QWidget& Host, const QWidget* Self) {
    std::vector<QWidget*> Windows;
    for (QWidget* Other : QApplication::topLevelWidgets()) {
        if (Other == Self || Other == &Host || !(Other->isVisible() || ShowsSoon(Other)) || Other->isMinimized()) continue;
        const Qt::WindowType Type = Other->windowType();
        if (Type == Qt::Popup || Type == Qt::ToolTip || Type == Qt::SplashScreen || Type == Qt::Desktop) continue;
        Windows.push_back(Other);
    }
    return Windows;
}

// Only the floating tool windows (and sites) when ToolsOnly: a tool window may lie over the program's
// other windows (an editor, a table) as it lies over the main window, but never over another tool window.
std::vector<TRect> OtherWindows(const QWidget& Host, const QWidget* Self, const QMargins& Frame, bool ToolsOnly = false,
                                const std::vector<TVkDockForm*>& Ignored = {}) {
    std::vector<std::pair<long long, TRect>> Windows;
    for (QWidget* Other : ProgramWindows(Host, Self)) {
        const auto* Tool = qobject_cast<const TVkDockForm*>(Other);
        if ((ToolsOnly && !Tool) || std::find(Ignored.begin(), Ignored.end(), Tool) != Ignored.end()) continue;
        Windows.emplace_back(Tool ? Tool->ShownOrder() : 0, ToTRect(OuterRect(*Other, Frame)));
    }
    std::stable_sort(Windows.begin(), Windows.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<TRect> Taken;
    for (const auto& Window : Windows) Taken.push_back(Window.second);
    return Taken;
}

long long ShowingCount = 0;

std::vector<TVkToolWindowPlan>& ToolWindowPlan() {
    static std::vector<TVkToolWindowPlan> Plan;
    return Plan;
}

constexpr int ToolWindowGap = 4;

// The room for floating tool windows: the usable part of the host's screen but the host's menu and tool
// bars, wherever the host stands (low, or partly off the screen, the rows above it are room too).
TVkToolWindowRoom ToolWindowRoomOf(const QMainWindow& Host, const QMargins& Frame) {
    const QScreen* Screen = Host.screen();
    const QRect Usable = Screen ? Screen->availableGeometry() : Host.frameGeometry();
    return ToolWindowRoom(ToTRect(Usable), ToTRect(OuterRect(Host, Frame)), Host.geometry().top() + 80, ToolWindowGap);
}

// Taken, and the host's bars when they are on the screen.
std::vector<TRect> WithBars(std::vector<TRect> Taken, const TVkToolWindowRoom& Room) {
    if (Room.HasBars()) Taken.push_back(Room.Bars);
    return Taken;
}

}  // namespace

void SetToolWindowPlan(std::vector<TVkToolWindowPlan> Plan) { ToolWindowPlan() = std::move(Plan); }

namespace {

// The index of the window named Name in the plan; -1 when it has none.
int PlanIndex(const QString& Name) {
    const std::vector<TVkToolWindowPlan>& Plan = ToolWindowPlan();
    const std::string Wanted = Name.toStdString();
    for (std::size_t I = 0; I < Plan.size(); ++I)
        if (Plan[I].Name == Wanted) return static_cast<int>(I);
    return -1;
}

// The places of the plan's windows on Host's screen, frames included, in the plan's order; none
// where the screen has no room for them.
std::vector<TRect> PlannedPlaces(const QMainWindow& Host, const QMargins& Frame) {
    std::vector<TVkPlannedWindow> Windows;
    for (const TVkToolWindowPlan& P : ToolWindowPlan())
        Windows.push_back({P.Size.width() + Frame.left() + Frame.right(), P.Size.height() + Frame.top() + Frame.bottom(),
                           P.LeastHeight + Frame.top() + Frame.bottom()});
    // Sharing the windows out between the rows above and below a host standing low tries many ways:
    // the plan is kept while the host stands where it was planned for.
    static std::vector<TRect> Bands;
    static std::vector<std::tuple<int, int, int>> Sizes;
    static std::vector<TRect> Planned;
    const std::vector<TRect> Now = ToolWindowRoomOf(Host, Frame).Bands;
    std::vector<std::tuple<int, int, int>> Wanted;
    for (const TVkPlannedWindow& W : Windows) Wanted.emplace_back(W.Width, W.Height, W.Least);
    if (Now != Bands || Wanted != Sizes) {
        Bands = Now;
        Sizes = Wanted;
        Planned = PlanToolWindowsInBands(Bands, Windows, ToolWindowGap);
    }
    return Planned;
}

QRect InsideFrame(const TRect& Outer, const QMargins& Frame) {
    return QRect(Outer.Left + Frame.left(), Outer.Top + Frame.top(), Outer.Right - Outer.Left - Frame.left() - Frame.right(),
                 Outer.Bottom - Outer.Top - Frame.top() - Frame.bottom());
}

}  // namespace

std::optional<TVkDockForm::TPlannedPlace> TVkDockForm::PlannedPlace(const QMainWindow& Host) {
    const int Mine = PlanIndex(objectName());
    if (Mine < 0) return std::nullopt;
    const QMargins Frame = FrameMargins(Host);
    const std::vector<TRect> Places = PlannedPlaces(Host, Frame);
    if (Places.empty()) return std::nullopt;
    const TRect Slot = Places[static_cast<std::size_t>(Mine)];
    // A window lying on the place must be one of the plan that was grown into it and left so: those go
    // back to their own places. Any other keeps it, and this window goes elsewhere.
    // Other windows of the program (an editor, a table) do not keep it: tool windows lie over them.
    std::vector<TVkDockForm*> Back;
    for (QWidget* Other : ProgramWindows(Host, this)) {
        auto* Dock = qobject_cast<TVkDockForm*>(Other);
        if (!Dock || !RectsNear(Slot, ToTRect(OuterRect(*Other, Frame)), ToolWindowGap)) continue;
        if (!Dock->IsGrown() || RectsNear(Slot, ToTRect(Dock->ShrunkPlace.marginsAdded(Frame)), ToolWindowGap))
            return std::nullopt;
        Back.push_back(Dock);
    }
    for (TVkDockForm* Dock : Back) Dock->Shrink();
    // Down from the place, up to the height the window opens at, through room no window takes: the
    // plan's share of a small screen is all it keeps only once the others are open.
    TRect Place = Slot;
    const TVkToolWindowRoom Room = ToolWindowRoomOf(Host, Frame);
    const int Wanted = ToolWindowPlan()[static_cast<std::size_t>(Mine)].Size.height() + Frame.top() + Frame.bottom();
    Place.Bottom = std::max(Slot.Bottom, std::min(Slot.Top + Wanted, Room.Screen.Bottom));
    for (const TRect& T : WithBars(OtherWindows(Host, this, Frame), Room))
        if (T.Left < Slot.Right + ToolWindowGap && Slot.Left - ToolWindowGap < T.Right && T.Top > Slot.Top)
            Place.Bottom = std::max(Slot.Bottom, std::min(Place.Bottom, T.Top - ToolWindowGap));
    return TPlannedPlace{InsideFrame(Place, Frame), Place.Bottom > Slot.Bottom, InsideFrame(Slot, Frame)};
}

bool TVkDockForm::IsGrown() const { return GrownPlace && geometry() == *GrownPlace; }

void TVkDockForm::Shrink() {
    GrownPlace.reset();
    setGeometry(ShrunkPlace);
}

void TVkDockForm::TakePlace(const TPlannedPlace& Place) {
    setGeometry(Place.Rect);
    GrownPlace.reset();
    if (Place.Grown) {
        GrownPlace = geometry();
        ShrunkPlace = Place.Shrunk;
    }
}

int TVkDockForm::LeastHeight() const {
    int Least = std::max(minimumSizeHint().height(), 120);
    if (const int Mine = PlanIndex(objectName()); Mine >= 0)
        Least = std::max(Least, ToolWindowPlan()[static_cast<std::size_t>(Mine)].LeastHeight);
    return Least;
}

TVkDockForm::TPlannedPlace TVkDockForm::PlaceAmongOthers(const QMainWindow& Host, QSize Size,
                                                         const std::vector<TVkDockForm*>& Ignored) {
    const QMargins Frame = FrameMargins(Host);
    const TVkToolWindowRoom Room = ToolWindowRoomOf(Host, Frame);
    const TRect Area = Room.Screen;
    const QSize Outer = Size.grownBy(Frame);
    const int Least = std::min(Outer.height(), LeastHeight() + Frame.top() + Frame.bottom());
    const auto Inside = [&](const TRect& Place) {
        return QRect(Place.Left + Frame.left(), Place.Top + Frame.top(), Size.width(),
                     std::min(Size.height(), Place.Bottom - Place.Top - Frame.top() - Frame.bottom()));
    };
    // A window of the plan looks for room at the height the plan gives it, and grows down from there
    // through room no window takes, up to the height it opens at, as at its planned place: grown, it
    // leaves that room again to the windows that open later. Where the screen has no room to plan them
    // all, it looks for room at its least height, so that as many as may open apart.
    int Share = Outer.height();
    if (const int Mine = PlanIndex(objectName()); Mine >= 0) {
        const std::vector<TRect> Places = PlannedPlaces(Host, Frame);
        const TRect Slot = Places.empty() ? TRect{} : Places[static_cast<std::size_t>(Mine)];
        Share = std::clamp(Slot.Bottom - Slot.Top, Least, Outer.height());
    }
    const auto Grown = [&](const TRect& Found, const std::vector<TRect>& Taken) {
        TRect Place = Found;
        Place.Bottom = std::max(Found.Bottom, std::min(Found.Top + Outer.height(), Area.Bottom));
        for (const TRect& T : Taken)
            if (T.Left < Found.Right + ToolWindowGap && Found.Left - ToolWindowGap < T.Right && T.Top > Found.Top)
                Place.Bottom = std::max(Found.Bottom, std::min(Place.Bottom, T.Top - ToolWindowGap));
        return TPlannedPlace{Inside(Place), Place.Bottom > Found.Bottom, Inside(Found)};
    };
    // Free of every other window of the program; else free of the other tool windows.
    for (const bool ToolsOnly : {false, true}) {
        const std::vector<TRect> Taken = WithBars(OtherWindows(Host, this, Frame, ToolsOnly, Ignored), Room);
        if (const auto Place = FreeToolWindowPlace(Area, Taken, Outer.width(), Share, Least, ToolWindowGap))
            return Grown(*Place, Taken);
    }
    // A window of the plan whose place is free goes there.
    if (const auto Planned = PlannedPlace(Host)) return *Planned;
    // Room that the windows the program grew leave once shrunk back: those that lie on it shrink.
    std::vector<TVkDockForm*> Shrinking = Ignored;
    std::vector<TRect> Shrunk;
    for (QWidget* Other : ProgramWindows(Host, this))
        if (auto* Dock = qobject_cast<TVkDockForm*>(Other); Dock && Dock->IsGrown() &&
                                                              std::find(Ignored.begin(), Ignored.end(), Dock) == Ignored.end()) {
            Shrinking.push_back(Dock);
            Shrunk.push_back(ToTRect(Dock->ShrunkPlace.marginsAdded(Frame)));
        }
    if (Shrinking.size() > Ignored.size()) {
        std::vector<TRect> Taken = WithBars(OtherWindows(Host, this, Frame, true, Shrinking), Room);
        Taken.insert(Taken.end(), Shrunk.begin(), Shrunk.end());
        if (const auto Place = FreeToolWindowPlace(Area, Taken, Outer.width(), Share, Least, ToolWindowGap)) {
            for (std::size_t I = Ignored.size(); I < Shrinking.size(); ++I)
                if (RectsNear(*Place, ToTRect(OuterRect(*Shrinking[I], Frame)), ToolWindowGap)) Shrinking[I]->Shrink();
            return TPlannedPlace{Inside(*Place), false, {}};
        }
    }
    // A full screen: at its least height, where it hides the least of the other tool windows, clear of
    // the host's bars where it may be.
    const QRect Covering = Inside(LeastCoveringPlace(Area, OtherWindows(Host, this, Frame, true, Ignored), Outer.width(), Least,
                                                     WithBars({}, Room)));
    return TPlannedPlace{Covering, false, {}};
}

void TVkDockForm::PlaceTogether(const std::vector<TVkDockForm*>& Windows, const std::vector<QWidget*>& Showing) {
    QMainWindow* Host = HostMainWindow();
    if (!Host || Windows.empty()) return;
    // Windows about to show are placed as if shown: placed once shown, a window manager still mapping
    // them may take a move for where it maps them, or drop it.
    struct TShowingSoon {
        ~TShowingSoon() { ShowingSoon().clear(); }
    } Clear;
    ShowingSoon().assign(Showing.begin(), Showing.end());
    const QMargins Frame = FrameMargins(*Host);
    const TVkToolWindowRoom Room = ToolWindowRoomOf(*Host, Frame);
    const auto Outer = [&](const TVkDockForm* W) { return ToTRect(W->geometry().marginsAdded(Frame)); };
    // Where they stand they may lie on each other or on the tool windows left where they were.
    const std::vector<TRect> Others = OtherWindows(*Host, nullptr, Frame, true, Windows);
    const auto Covers = [&](const TRect& R, const std::vector<TRect>& Taken) {
        return std::any_of(Taken.begin(), Taken.end(), [&](const TRect& T) { return RectsNear(R, T, 0); });
    };
    bool Apart = true;
    for (std::size_t I = 0; I < Windows.size() && Apart; ++I) {
        Apart = !Covers(Outer(Windows[I]), Others);
        for (std::size_t J = I + 1; J < Windows.size() && Apart; ++J)
            Apart = !RectsNear(Outer(Windows[I]), Outer(Windows[J]), 0);
    }
    if (Apart) return;
    // Laid out together as the plan lays out new windows: in columns from the right, each as wide as
    // it was, sharing the height where the column has too little, never below its least; done only when
    // no place comes near a window of Avoid.
    const auto LayOut = [&](const std::vector<TVkDockForm*>& Set, const std::vector<TRect>& Avoid) {
        std::vector<TVkPlannedWindow> Sizes;
        for (const TVkDockForm* W : Set) {
            const int Height = W->height() + Frame.top() + Frame.bottom();
            Sizes.push_back({W->width() + Frame.left() + Frame.right(), Height,
                             std::min(Height, W->LeastHeight() + Frame.top() + Frame.bottom())});
        }
        const std::vector<TRect> Places = PlanToolWindowsInBands(Room.Bands, Sizes, ToolWindowGap);
        if (Places.empty() || std::any_of(Places.begin(), Places.end(), [&](const TRect& P) {
                return std::any_of(Avoid.begin(), Avoid.end(), [&](const TRect& T) { return RectsNear(P, T, ToolWindowGap); });
            }))
            return false;
        for (std::size_t I = 0; I < Set.size(); ++I) Set[I]->setGeometry(InsideFrame(Places[I], Frame));
        return true;
    };
    if (LayOut(Windows, Others)) return;
    // Else one by one, the largest first, each where it covers none of the windows placed before it or
    // left where they were, when there is such a place.
    std::vector<TVkDockForm*> Waiting = Windows;
    std::stable_sort(Waiting.begin(), Waiting.end(), [](const TVkDockForm* A, const TVkDockForm* B) {
        return 1LL * A->width() * A->height() > 1LL * B->width() * B->height();
    });
    while (!Waiting.empty()) {
        TVkDockForm* Next = Waiting.front();
        Waiting.erase(Waiting.begin());
        const TRect Mine = Outer(Next);
        if (Covers(Mine, OtherWindows(*Host, Next, Frame, true, Waiting)))
            Next->TakePlace(Next->PlaceAmongOthers(*Host, Next->size(), Waiting));
    }
    // Where that still leaves windows on each other, every floating tool window is laid out anew: the
    // screen is too small for the places the user chose on a larger one. In the plan's order, so that
    // the outcome does not hang on the order the windows were made in; where even their least heights
    // find no columns that fit, each window of the plan goes to its own place in the plan, as on a
    // first run, and any other where it covers the fewest.
    std::vector<TVkDockForm*> All;
    for (QWidget* Other : ProgramWindows(*Host, nullptr))
        if (auto* Dock = qobject_cast<TVkDockForm*>(Other); Dock && Dock->isFloating()) All.push_back(Dock);
    const auto Rank = [](const TVkDockForm* W) {
        const int Index = PlanIndex(W->objectName());
        return Index < 0 ? static_cast<int>(ToolWindowPlan().size()) : Index;
    };
    std::stable_sort(All.begin(), All.end(), [&](const TVkDockForm* A, const TVkDockForm* B) { return Rank(A) < Rank(B); });
    bool AllApart = true;
    for (std::size_t I = 0; I < All.size() && AllApart; ++I)
        for (std::size_t J = I + 1; J < All.size() && AllApart; ++J) AllApart = !RectsNear(Outer(All[I]), Outer(All[J]), 0);
    if (AllApart || LayOut(All, {})) return;
    const std::vector<TRect> Planned = PlannedPlaces(*Host, Frame);
    std::vector<TVkDockForm*> Unplanned;
    for (TVkDockForm* W : All) {
        const int Index = PlanIndex(W->objectName());
        if (Index >= 0 && !Planned.empty())
            W->setGeometry(InsideFrame(Planned[static_cast<std::size_t>(Index)], Frame));
        else
            Unplanned.push_back(W);
    }
    for (TVkDockForm* W : Unplanned) W->TakePlace(W->PlaceAmongOthers(*Host, W->size()));
}

void TVkDockForm::GrowTo(QSize Size) {
    QMainWindow* Host = HostMainWindow();
    if (!Host || !isFloating() || Site || !isVisible()) {
        resize(Size);
        return;
    }
    // Grown where it is, when that covers no other window and stays on the screen; else at the first
    // free place for the grown size; and where there is none, not at all: its contents scroll rather
    // than the window covering others.
    const QMargins Frame = FrameMargins(*Host);
    const QRect Outer(OuterRect(*this, Frame).topLeft(), Size.grownBy(Frame));
    const TRect Mine = ToTRect(Outer);
    const std::vector<TRect> Others = OtherWindows(*Host, this, Frame);
    const bool Covers = std::any_of(Others.begin(), Others.end(), [&](const TRect& T) { return RectsNear(Mine, T, 0); });
    const QScreen* Screen = screen();
    if (!Covers && (!Screen || Screen->availableGeometry().contains(Outer))) {
        resize(Size);
        return;
    }
    if (!Screen) return;
    const TVkToolWindowRoom Room = ToolWindowRoomOf(*Host, Frame);
    if (const auto Place = FreeToolWindowPlace(Room.Screen, WithBars(Others, Room), Outer.width(), Outer.height(),
                                               Outer.height(), ToolWindowGap)) {
        // Place and size together, inside the frame: a window the window manager has not framed yet
        // (grown as it shows) is put by where its inside goes, and would stand a title bar too high.
        setGeometry(InsideFrame(*Place, Frame));
    }
}

TVkDockForm::TVkDockForm(QWidget* Parent) : QDockWidget(Parent ? Parent : HostMainWindow()) {
    // Only a close button: floating and docking go through the framework's drag.
    setFeatures(QDockWidget::DockWidgetClosable);
    // A tool window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Made floating, a window shows at once unless hidden: it shows when asked to (the window system
    // would otherwise show it also while its main window is not yet on the screen).
    hide();
    setFloating(true);
    resize(UndockWidth, UndockHeight);
    PlaceFree();
}

void TVkDockForm::PlaceFree() {
    QMainWindow* Host = HostMainWindow();
    if (!Host) return;
    const auto Planned = PlannedPlace(*Host);
    TakePlace(Planned ? *Planned : PlaceAmongOthers(*Host, size()));
    AutoPlace = pos();
}

void TVkDockForm::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier && isFloating() && !Site) {
        close();
        return;
    }
    QDockWidget::keyPressEvent(Event);
}

void TVkDockForm::setVisible(bool Visible) {
    // The first showing knows the window's real size: a window still where it was put on creation
    // (no saved desktop or caller moved it) is placed again for that size. Before the window maps:
    // a window manager that is handed a move while it maps the window may leave the program
    // believing it at (0, 0) when it stands where it was put.
    if (Visible && !isVisible() && AutoPlace && *AutoPlace == pos() && !SizeChosen && isFloating() && !Site) {
        ensurePolished();
        if (layout()) layout()->activate();
        PlaceFree();
    }
    if (Visible) AutoPlace.reset();
    QDockWidget::setVisible(Visible);
}

void TVkDockForm::showEvent(QShowEvent* Event) {
    QDockWidget::showEvent(Event);
    Shown = ++ShowingCount;
    Placed = geometry();
    Showing.start();
}

void TVkDockForm::moveEvent(QMoveEvent* Event) {
    QDockWidget::moveEvent(Event);
    KeepPlace(*Event);
}

void TVkDockForm::KeepPlace(const QEvent& Event) {
    if (!Event.spontaneous()) {
        if (Placed) Placed = geometry();
        return;
    }
    // A window manager that frames the window while the program places it may report the window
    // where the frame was made, (0, 0), or at a size it had on the way, and never correct it while
    // the screen shows the window where it was put: the program would then place the next windows
    // over it. Once per showing, the place the program gave is asked for again, place and size
    // together, which the window manager answers with where the window is.
    if (Placed && *Placed != geometry() && Showing.isValid() && Showing.elapsed() < 1000 && !Drag && isFloating()) {
        const QRect Where = *Placed;
        Placed.reset();
        QTimer::singleShot(0, this, [this, Where] {
            if (geometry() != Where) setGeometry(Where);
        });
    }
}

TVkDockForm::~TVkDockForm() {
    // Leave the site before the children die, so that it never counts a half-destroyed window.
    if (Site) Site->RemoveClient(this);
}

TVkDockSiteForm* TVkDockForm::HostSite() const { return Site.data(); }

QRect TVkDockForm::TitleArea() const {
    if (const QWidget* Title = titleBarWidget()) return Title->isVisible() ? Title->geometry() : QRect();
    const int Bottom = widget() ? widget()->geometry().top() : 0;
    return Bottom > 0 ? QRect(0, 0, width(), Bottom) : QRect();
}

void TVkDockForm::DragStart(QPoint ScreenPoint, QPoint GrabOffset) {
    GrabOffset.setX(std::clamp(GrabOffset.x(), 0, std::max(0, UndockWidth - 1)));
    GrabOffset.setY(std::clamp(GrabOffset.y(), 0, std::max(0, UndockHeight - 1)));
    Drag = std::make_unique<TVkDockDrag>(this, GrabOffset);
    Drag->Move(ScreenPoint);
}

void TVkDockForm::DragMove(QPoint ScreenPoint) {
    if (Drag) Drag->Move(ScreenPoint);
}

void TVkDockForm::DragEnd(QPoint ScreenPoint, bool Cancelled) {
    const std::unique_ptr<TVkDockDrag> Ending = std::move(Drag);
    if (Ending && !Cancelled) Ending->Drop(ScreenPoint);
}

bool TVkDockForm::event(QEvent* Event) {
    switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            if (Mouse->button() == Qt::LeftButton && TitleArea().contains(Mouse->position().toPoint())) {
                Pressed = true;
                PressPoint = Mouse->globalPosition().toPoint();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            if (!Pressed) break;
            const QPoint Point = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            if (!Drag && (Point - PressPoint).manhattanLength() >= QApplication::startDragDistance())
                DragStart(PressPoint, PressPoint - ScreenRectOf(this).topLeft());
            DragMove(Point);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            if (!Pressed || Mouse->button() != Qt::LeftButton) break;
            Pressed = false;
            DragEnd(Mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            if (!TitleArea().contains(Mouse->position().toPoint())) break;
            if (Site || !isFloating()) FloatForm(this, UndockRect(this, ScreenRectOf(this).topLeft()));
            return true;
        }
        default:
            break;
    }
    return QDockWidget::event(Event);
}

void TVkDockForm::resizeEvent(QResizeEvent* Event) {
    QDockWidget::resizeEvent(Event);
    KeepPlace(*Event);
    if (isFloating() && !Site) {
        UndockWidth = width();
        UndockHeight = height();
    }
}

// ---- TVkDockPanel ----

namespace {

void RegisterPanel(TVkDockPanel* Panel) {
    if (GDockingManager) GDockingManager->DockSitePanels.Add(Panel);
}

bool IsForm(const QWidget* Widget) {
    return Widget->isWindow() || qobject_cast<const QDockWidget*>(Widget) || qobject_cast<const QMainWindow*>(Widget);
}

int UndockSize(const QWidget* W, bool Width) {
    if (auto* Form = qobject_cast<const TVkDockForm*>(W)) return Width ? Form->UndockWidth : Form->UndockHeight;
    return Width ? W->width() : W->height();
}

// The main window's part between its menu and its status bar, on screen.
QRect DockRegion(const QMainWindow& Window) {
    QRect Region(Window.mapToGlobal(QPoint(0, 0)), Window.size());
    if (const QWidget* Menu = Window.menuWidget(); Menu && Menu->isVisible()) Region.setTop(Region.top() + Menu->height());
    for (const QWidget* Child : Window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (Child->inherits("QStatusBar") && Child->isVisible()) Region.setBottom(Region.bottom() - Child->height());
    }
    return Region;
}

constexpr int CollapsedReach = 16;

}  // namespace

TVkDockPanel::TVkDockPanel(QWidget* Parent) : QWidget(Parent) {
    DockStyle = dsFloatingSite;
    RegisterPanel(this);
}

TVkDockPanel::TVkDockPanel(QMainWindow* MainWindow, Qt::DockWidgetArea Area) : QWidget(MainWindow), DockArea(Area) {
    DockStyle = dsSizingSite;
    // The dock area does the showing; this widget only stands for it.
    hide();
    RegisterPanel(this);
}

TVkDockPanel::~TVkDockPanel() {
    if (!GDockingManager) return;
    GDockingManager->DockSitePanels.Remove(this);
    // A closed tool window may leave a site with one window or none.
    GDockingManager->DockSiteForms.CloseEmptySites();
}

QWidget* TVkDockPanel::OwnerForm() const {
    for (QWidget* W = parentWidget(); W; W = W->parentWidget()) {
        if (IsForm(W)) return W;
    }
    return nullptr;
}

QMainWindow* TVkDockPanel::MainWindow() const {
    return DockStyle == dsSizingSite ? qobject_cast<QMainWindow*>(parentWidget()) : nullptr;
}

TVkAlign TVkDockPanel::Align() const {
    if (DockStyle == dsFloatingSite) return alClient;
    switch (DockArea) {
        case Qt::LeftDockWidgetArea:
            return alLeft;
        case Qt::RightDockWidgetArea:
            return alRight;
        case Qt::TopDockWidgetArea:
            return alTop;
        case Qt::BottomDockWidgetArea:
            return alBottom;
        default:
            return alNone;
    }
}

std::vector<QDockWidget*> TVkDockPanel::DockedControls() const {
    if (QMainWindow* Window = MainWindow()) return DockedInArea(*Window, DockArea);
    return {};
}

int TVkDockPanel::ControlCount() const {
    if (DockStyle == dsSizingSite) return static_cast<int>(DockedControls().size());
    return static_cast<int>(findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
}

bool TVkDockPanel::HasOwnContent() const { return ControlCount() > static_cast<int>(DockedControls().size()); }

bool TVkDockPanel::AcceptsCentreZone() const { return ControlCount() == 1 || HasOwnContent(); }

bool TVkDockPanel::IsShowing() const {
    if (!HasSplitter()) return false;
    const auto Docked = DockedControls();
    return std::any_of(Docked.begin(), Docked.end(), [](const QDockWidget* D) { return !D->isHidden(); });
}

std::string TVkDockPanel::FullName() const {
    const QWidget* Owner = OwnerForm();
    return (Owner ? Owner->objectName().toStdString() : std::string()) + "." + objectName().toStdString();
}

QRect TVkDockPanel::ScreenRect() const {
    QMainWindow* Window = MainWindow();
    if (!Window) return ScreenRectOf(this);
    QRect Shown;
    for (const QDockWidget* D : DockedControls()) {
        if (!D->isHidden()) Shown = Shown.united(ScreenRectOf(D));
    }
    if (!Shown.isEmpty()) return Shown;
    const QRect Region = DockRegion(*Window);
    switch (DockArea) {
        case Qt::LeftDockWidgetArea:
            return QRect(Region.topLeft(), QSize(0, Region.height()));
        case Qt::RightDockWidgetArea:
            return QRect(QPoint(Region.right() + 1, Region.top()), QSize(0, Region.height()));
        case Qt::TopDockWidgetArea:
            return QRect(Region.topLeft(), QSize(Region.width(), 0));
        default:
            return QRect(QPoint(Region.left(), Region.bottom() + 1), QSize(Region.width(), 0));
    }
}

QRect TVkDockPanel::InfluenceRect() const {
    const QRect R = ScreenRect();
    if (!HasSplitter() || IsShowing()) return R;
    switch (DockArea) {
        case Qt::LeftDockWidgetArea:
            return QRect(R.left(), R.top(), CollapsedReach, R.height());
        case Qt::RightDockWidgetArea:
            return QRect(R.left() - CollapsedReach, R.top(), CollapsedReach, R.height());
        case Qt::TopDockWidgetArea:
            return QRect(R.left(), R.top(), R.width(), CollapsedReach);
        default:
            return QRect(R.left(), R.top() - CollapsedReach, R.width(), CollapsedReach);
    }
}

bool TVkDockPanel::CanDockForm(QWidget* Source) const {
    int SourceGroup = 0;
    const TVkDockSource Kind = DockSourceOf(Source, &SourceGroup);
    return CanDockSource(Group, ControlCount(), Kind, SourceGroup);
}

TVkAlign TVkDockPanel::DockZoneAt(QPoint ScreenPoint, bool CentreAllowed, QRect& Preview) const {
    const QRect R = ScreenRect();
    TRect Local = FromQRect(Preview.translated(-R.topLeft()));
    const TVkAlign Zone = sarnova::DockZoneAt(R.width(), R.height(), {ScreenPoint.x() - R.x(), ScreenPoint.y() - R.y()},
                                              CentreAllowed, Local);
    if (Zone != alNone) Preview = ToQRect(Local).translated(R.topLeft());
    return Zone;
}

QRect TVkDockPanel::CollapsedDockRect(QWidget* Source, const QRect& LayerRect) const {
    const QRect R = ScreenRect();
    return ToQRect(sarnova::CollapsedDockRect(Align(), {R.x(), R.y()}, R.width(), R.height(), UndockSize(Source, true),
                                              UndockSize(Source, false), FromQRect(LayerRect)));
}

bool TVkDockPanel::DockOver(QWidget* Source, QPoint ScreenPoint, QRect& Preview) const {
    if (!CanDockForm(Source)) return false;
    Preview = ScreenRect();
    if (HasSplitter()) StandardDock(Source, ScreenPoint, &Preview, false);
    if (!IsShowing()) Preview = CollapsedDockRect(Source, Preview);
    const TVkDockSource Kind = DockSourceOf(Source);
    if (Kind == TVkDockSource::TabbedSite) {
        DockZoneAt(ScreenPoint, false, Preview);
    } else if (AcceptsCentreZone() && Kind == TVkDockSource::ToolWindow) {
        DockZoneAt(ScreenPoint, true, Preview);
    }
    return true;
}

bool TVkDockPanel::StandardDock(QWidget* Source, QPoint ScreenPoint, QRect* Preview, bool Apply) const {
    QMainWindow* Window = MainWindow();
    auto* Form = qobject_cast<TVkDockForm*>(Source);
    if (!Window || !Form) return false;
    // Along the area: left and right panels stack their windows, the bottom one lines them up.
    const TVkAlign Along = (DockArea == Qt::BottomDockWidgetArea || DockArea == Qt::TopDockWidgetArea) ? alRight : alBottom;
    QDockWidget* Target = nullptr;
    TVkAlign Zone = Along;
    std::vector<QDockWidget*> Others;
    for (QDockWidget* D : DockedControls()) {
        if (D != Source) Others.push_back(D);
    }
    if (QDockWidget* Under = DockedAt(Others, ScreenPoint)) {
        const QRect R = ScreenRectOf(Under);
        TRect Local;
        Zone = sarnova::DockZoneAt(R.width(), R.height(), {ScreenPoint.x() - R.x(), ScreenPoint.y() - R.y()}, false, Local);
        if (Zone != alNone) {
            Target = Under;
            if (Preview) *Preview = ToQRect(Local).translated(R.topLeft());
        } else {
            Zone = Along;
        }
    }
    if (Apply) {
        DetachForm(Form);
        DockBeside(*Window, DockArea, Target, Form, Zone);
    }
    return true;
}

void TVkDockPanel::DockDrop(QWidget* Source, QPoint ScreenPoint) {
    if (!CanDockForm(Source)) return;
    const bool WasShowing = IsShowing();
    const TVkDockSource Kind = DockSourceOf(Source);
    auto* Form = qobject_cast<TVkDockForm*>(Source);
    if (HasOwnContent()) {
        DropOnToolWindow(Source, ScreenPoint);
    } else if (QMainWindow* Window = MainWindow(); Window && Form) {
        const auto Docked = DockedControls();
        const bool AlreadyHere = std::find(Docked.begin(), Docked.end(), Source) != Docked.end();
        QRect Preview;
        if (AlreadyHere && (Docked.size() == 1 || DockedAt(Docked, ScreenPoint) == Source)) return;
        if (Docked.size() == 1 && ControlCount() == 1 && Kind != TVkDockSource::TabbedSite) {
            const TVkAlign Zone = DockZoneAt(ScreenPoint, true, Preview);
            if (Zone == alClient) {
                DropCentreOnSingle(Docked.front(), Source);
            } else if (Zone != alNone) {
                DetachForm(Form);
                DockBeside(*Window, DockArea, Docked.front(), Form, Zone);
            } else {
                StandardDock(Source, ScreenPoint, nullptr, true);
            }
        } else if (Kind == TVkDockSource::ConjoinedSite) {
            auto* Site = static_cast<TVkDockSiteForm*>(Form);
            AbsorbConjoinedSite(Site);
            Site->hide();
            Site->deleteLater();
        } else if (Kind == TVkDockSource::TabbedSite) {
            // Where the preview showed: a side of the whole panel, or the layer's place.
            const TVkAlign Zone = DockZoneAt(ScreenPoint, false, Preview);
            if (Zone != alNone) {
                DetachForm(Form);
                DockBeside(*Window, DockArea, nullptr, Form, Zone);
            } else {
                StandardDock(Source, ScreenPoint, nullptr, true);
            }
        } else {
            StandardDock(Source, ScreenPoint, nullptr, true);
        }
    }
    if (Kind == TVkDockSource::ToolWindow) FirstDockPanel(Source)->SetDockSite(false);
    if (HasSplitter() && !WasShowing) Expand(Source);
}

void TVkDockPanel::DropOnToolWindow(QWidget* Source, QPoint ScreenPoint) {
    auto* Target = qobject_cast<TVkDockForm*>(OwnerForm());
    auto* Form = qobject_cast<TVkDockForm*>(Source);
    const TVkDockSource Kind = DockSourceOf(Source);
    if (!Target || !Form || Target == Form) return;
    if (Kind != TVkDockSource::ToolWindow && Kind != TVkDockSource::TabbedSite) return;
    QRect Preview;
    const TVkAlign Zone = DockZoneAt(ScreenPoint, Kind != TVkDockSource::TabbedSite, Preview);
    if (Zone == alNone) return;
    auto* Window = qobject_cast<QMainWindow*>(Target->parentWidget());
    if (Window && !Target->HostSite() && !Target->isFloating()) {
        // The target sits in an edge panel: a side docks beside it there, the centre puts both on
        // tabs in its place.
        if (Zone == alClient) {
            TVkTabbedDockSiteform* Site = GDockingManager->CreateTabbedSite();
            DetachForm(Form);
            ReplaceDocked(*Window, Target, Site);
            Site->DockClient(Target);
            Site->DockClient(Form);
        } else {
            DetachForm(Form);
            DockBeside(*Window, Window->dockWidgetArea(Target), Target, Form, Zone);
        }
        return;
    }
    const QRect Bounds = Target->geometry();
    if (Zone == alClient) {
        TVkTabbedDockSiteform* Site = GDockingManager->CreateTabbedSite();
        Site->setGeometry(Bounds);
        Site->DockClient(Target);
        Site->DockClient(Form);
        Site->show();
    } else {
        TVkConjoinDockSiteForm* Site = GDockingManager->CreateConjoinSite();
        Site->setGeometry(Bounds);
        SetDockSite(false);
        Site->DockClient(Target, nullptr, alNone);
        Site->DockClient(Form, Target, Zone);
        Site->show();
    }
}

void TVkDockPanel::DropCentreOnSingle(QDockWidget* Docked, QWidget* Source) {
    QMainWindow* Window = MainWindow();
    auto* D = qobject_cast<TVkDockForm*>(Docked);
    auto* S = qobject_cast<TVkDockForm*>(Source);
    if (!Window || !D || !S) return;
    const QSize Size = ScreenRect().size();
    TVkTabbedDockSiteform* Site = GDockingManager->CreateTabbedSite();
    Site->resize(Size);
    DetachForm(S);
    ReplaceDocked(*Window, D, Site);
    Site->DockClient(D);
    Site->DockClient(S);
    Window->resizeDocks({Site}, {Size.width()}, Qt::Horizontal);
    Window->resizeDocks({Site}, {Size.height()}, Qt::Vertical);
}

void TVkDockPanel::Expand(QWidget* W) {
    QMainWindow* Window = MainWindow();
    if (!Window || !W) return;
    std::vector<QDockWidget*> Shown;
    for (QDockWidget* D : DockedControls()) {
        if (!D->isHidden()) Shown.push_back(D);
    }
    if (Shown.empty()) return;
    auto* Dock = qobject_cast<QDockWidget*>(W);
    if (!Dock || std::find(Shown.begin(), Shown.end(), Dock) == Shown.end()) Dock = Shown.front();
    const bool Across = DockArea == Qt::LeftDockWidgetArea || DockArea == Qt::RightDockWidgetArea;
    const int Size = std::max(20, UndockSize(W, Across));
    Window->resizeDocks({Dock}, {Size}, Across ? Qt::Horizontal : Qt::Vertical);
}

void TVkDockPanel::AbsorbConjoinedSite(TVkDockSiteForm* Site) {
    auto* Conjoined = qobject_cast<TVkConjoinDockSiteForm*>(Site);
    QMainWindow* Window = MainWindow();
    if (!Conjoined || !Window) return;
    std::vector<QDockWidget*> Leaves;
    const TVkDockLayoutNode Tree = AreaLayout(*Conjoined->DockLayout(), Qt::LeftDockWidgetArea, Leaves);
    const std::vector<TVkDockForm*> Forms = Conjoined->DockedForms();
    for (TVkDockForm* Form : Forms) Conjoined->RemoveClient(Form);
    if (!Leaves.empty()) ArrangeInArea(*Window, DockArea, Tree, Leaves);
    for (TVkDockForm* Form : Forms) {
        if (std::find(Leaves.begin(), Leaves.end(), Form) == Leaves.end()) Window->addDockWidget(DockArea, Form);
    }
}

QWidget* TVkDockPanel::ReloadDockedControl(const std::string& Name) {
    QWidget* Control = nullptr;
    if (Name.find("TVkTabbedDockSiteform") != std::string::npos) {
        TVkDockSiteForm* Site = GDockingManager->DockSiteForms.FindByName(Name);
        if (!Site) {
            Site = GDockingManager->CreateTabbedSite();
            Site->setObjectName(QString::fromStdString(Name));
        }
        Site->show();
        Site->ReloadHandler = OnReloadDockedControl;
        Control = Site;
    } else {
        DoReloadDockedControl(Name, Control);
        if (!Control) {
            if (QMainWindow* Host = HostMainWindow())
                Control = Host->findChild<QDockWidget*>(QString::fromStdString(Name));
        }
    }
    if (Control) Control->show();
    return Control;
}

void TVkDockPanel::DoReloadDockedControl(const std::string& Name, QWidget*& Control) {
    if (OnReloadDockedControl) OnReloadDockedControl(this, Name, Control);
}

// ---- Tool windows ----

TVkDockPanel* FirstDockPanel(const QWidget* Form) {
    if (!Form) return nullptr;
    for (QObject* Child : Form->children()) {
        if (auto* Panel = qobject_cast<TVkDockPanel*>(Child)) return Panel;
    }
    return nullptr;
}

bool ContainsDockPanel(const QWidget* Form) { return FirstDockPanel(Form) != nullptr; }

TVkDockSource DockSourceOf(const QWidget* Source, int* Group) {
    int SourceGroup = 0;
    TVkDockSource Kind = TVkDockSource::Other;
    if (auto* Conjoined = qobject_cast<const TVkConjoinDockSiteForm*>(Source)) {
        Kind = TVkDockSource::ConjoinedSite;
        SourceGroup = Conjoined->Group;
    } else if (auto* Tabbed = qobject_cast<const TVkTabbedDockSiteform*>(Source)) {
        Kind = TVkDockSource::TabbedSite;
        SourceGroup = Tabbed->Group;
    } else if (qobject_cast<const TVkDockForm*>(Source) && ContainsDockPanel(Source)) {
        Kind = TVkDockSource::ToolWindow;
        SourceGroup = FirstDockPanel(Source)->Group;
    }
    if (Group) *Group = SourceGroup;
    return Kind;
}

void ShowToolWindow(QWidget* Form) {
    if (!ContainsDockPanel(Form)) return;
    Form->show();
    if (auto* Dock = qobject_cast<TVkDockForm*>(Form)) {
        if (auto* Tabbed = qobject_cast<TVkTabbedDockSiteform*>(Dock->HostSite())) Tabbed->PageControl->ShowPageOf(Dock);
    }
}

// ---- TVkDockSiteList ----

void TVkDockSiteList::Remove(QWidget* Item) { Items.erase(std::remove(Items.begin(), Items.end(), Item), Items.end()); }

TVkDockSiteForm* TVkDockSiteList::FindByName(const std::string& Name) const {
    const QString Wanted = QString::fromStdString(Name);
    for (QWidget* Item : Items) {
        auto* Site = qobject_cast<TVkDockSiteForm*>(Item);
        if (Site && Site->objectName() == Wanted) return Site;
    }
    return nullptr;
}

std::string TVkDockSiteList::UniqueName(const std::string& Name) const {
    return UniqueSiteName(Name, [this](const std::string& Candidate) {
        const QString Text = QString::fromStdString(Candidate);
        return std::any_of(Items.begin(), Items.end(), [&](const QWidget* Item) {
            return qobject_cast<const TVkDockSiteForm*>(Item) &&
                   Item->objectName().compare(Text, Qt::CaseInsensitive) == 0;
        });
    });
}

TVkDockPanel* TVkDockSiteList::FindPanel(const std::string& Name) const {
    for (QWidget* Item : Items) {
        auto* Panel = qobject_cast<TVkDockPanel*>(Item);
        if (Panel && Panel->FullName() == Name) return Panel;
    }
    return nullptr;
}

bool TVkDockSiteList::IsToolWindow(const QWidget* Control) const {
    return Control && std::any_of(Items.begin(), Items.end(), [Control](const QWidget* Item) {
               auto* Panel = qobject_cast<const TVkDockPanel*>(Item);
               return Panel && Panel->OwnerForm() == Control;
           });
}

void TVkDockSiteList::CloseEmptySites() {
    const std::vector<QWidget*> Sites = Items;
    for (QWidget* Item : Sites) {
        if (auto* Site = qobject_cast<TVkDockSiteForm*>(Item)) Site->CloseIfEmpty();
    }
}

// ---- Main window ----

TVkMainDockPanels InstallMainDockPanels(QMainWindow& MainWindow) {
    MainWindow.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    TVkMainDockPanels Panels;
    Panels.Left = new TVkDockPanel(&MainWindow, Qt::LeftDockWidgetArea);
    Panels.Left->setObjectName("VkDockPanel1");
    Panels.Right = new TVkDockPanel(&MainWindow, Qt::RightDockWidgetArea);
    Panels.Right->setObjectName("VkDockPanel2");
    Panels.Bottom = new TVkDockPanel(&MainWindow, Qt::BottomDockWidgetArea);
    Panels.Bottom->setObjectName("VkDockPanel3");
    if (GDockingManager) GDockingManager->MainWindow = &MainWindow;
    return Panels;
}

}  // namespace sarnova
