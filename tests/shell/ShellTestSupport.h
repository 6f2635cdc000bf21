// Helpers of the shell's window tests.
#pragma once
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include <string>
#include <vector>

#include "document/Geometry.h"
#include "controls/ControlsTestSupport.h"

namespace sarnova {

// Lets posted work run and frees what was deleted later, as the event loop would between events.
inline void Settle() {
    for (int I = 0; I < 4; ++I) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs Step from the event loop every 10 ms until it returns true, at most Tries times, then GiveUp:
// a modal dialog the test waits for, or cannot answer, then fails the test instead of hanging it.
inline void PollUntil(std::function<bool()> Step, std::function<void()> GiveUp, int Tries = 500) {
    auto Left = std::make_shared<int>(Tries);
    auto Poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> Self = Poll;
    *Poll = [Step = std::move(Step), GiveUp = std::move(GiveUp), Left, Self] {
        if (Step()) return;
        if (--*Left > 0) {
            if (auto Next = Self.lock()) QTimer::singleShot(10, [Next] { (*Next)(); });
        } else if (GiveUp) {
            GiveUp();
        }
    };
    QTimer::singleShot(0, [Poll] { (*Poll)(); });
}

// Settles until Done holds, looking every 10 ms, for Milliseconds at most; answers whether it holds. A
// wait for what the window system does in its own time, which a busy machine makes long.
inline bool SettleUntil(const std::function<bool()>& Done, int Milliseconds = 10000) {
    QDeadlineTimer Deadline(Milliseconds);
    while (!Done()) {
        if (Deadline.hasExpired()) return false;
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Settles until a shown top-level widget is really on the screen: on a busy X server the window can
// be mapped later than its show() call, and a paint before that never happens.
inline void SettleExposed(QWidget& Widget) {
    for (int I = 0; I < 200; ++I) {
        Settle();
        if (Widget.windowHandle() && Widget.windowHandle()->isExposed()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// What the screen shows of Widget: the pixels the window system holds, not a frame rendered for the
// grab (which would hide a frame that was never brought up to date).
inline QImage ScreenOf(QWidget& Widget) {
    const QPoint Origin = Widget.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, Origin.x(), Origin.y(), Widget.width(), Widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The whole screen, floating windows, dialogs and the window manager's frames included, saved as
// Name.png in SARNOVA_SCREENSHOT_DIR when that is set (the README's pictures); nothing otherwise.
inline void SaveDesktopShot(const std::string& Name) {
    const char* Dir = std::getenv("SARNOVA_SCREENSHOT_DIR");
    if (!Dir) return;
    // Lets the window manager and the views finish their frames.
    for (int I = 0; I < 20; ++I) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const QString File = QString::fromStdString(std::string(Dir) + "/" + Name + ".png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(File);
}

// A menu's captions in order, "-" for a separator.
inline std::vector<std::string> MenuCaptions(const QMenu* Menu) {
    std::vector<std::string> Captions;
    for (const QAction* Action : Menu->actions())
        Captions.push_back(Action->isSeparator() ? "-" : Action->text().toStdString());
    return Captions;
}

// Opens Top from Window's menu bar with a click, as a user does, and answers the menu (shown, its
// items up to date) without choosing anything.
inline QMenu* OpenMenu(QMainWindow& Window, QMenu* Top) {
    QMenuBar* Bar = Window.menuBar();
    const QPoint At = Bar->actionGeometry(Top->menuAction()).center();
    test::SendMouse(Bar, QEvent::MouseButtonPress, At);
    test::SendMouse(Bar, QEvent::MouseButtonRelease, At);
    Settle();
    return Top;
}

// Clicks the visible item of an open menu whose caption is Caption; false when there is none.
inline bool ClickMenuItem(QMenu* Menu, const std::string& Caption) {
    for (QAction* Action : Menu->actions()) {
        if (!Action->isVisible() || Action->text().toStdString() != Caption) continue;
        const QPoint At = Menu->actionGeometry(Action).center();
        test::SendMouse(Menu, QEvent::MouseMove, At);
        test::SendMouse(Menu, QEvent::MouseButtonPress, At);
        test::SendMouse(Menu, QEvent::MouseButtonRelease, At);
        Settle();
        return true;
    }
    return false;
}

// The captions of a menu's visible items, "-" for a separator.
inline std::vector<std::string> VisibleCaptions(const QMenu* Menu) {
    std::vector<std::string> Captions;
    for (const QAction* Action : Menu->actions())
        if (Action->isVisible()) Captions.push_back(Action->isSeparator() ? "-" : Action->text().toStdString());
    return Captions;
}

// An entity with extents, so that a list keeps it, and a name, so that the view's popup lists it.
class TBoxEntity : public TGeometry {
public:
    explicit TBoxEntity(const std::string& Name = {}) { SetName(Name); }
    TMBox CalculateExtents() override {
        TMBox Box;
        InitEmptyBox(Box);
        ExtendBoxXYZ(Box, 0, 0, 0);
        ExtendBoxXYZ(Box, 1, 1, 1);
        return Box;
    }
};

}  // namespace sarnova
