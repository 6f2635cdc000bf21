/*
 * Translates between the docking layer's layout trees and Qt's dock layout of a main window.
 * AreaLayout reads an area's visible docked windows, in reading order, into a tree through
 * DockLayoutFromRects. DockBeside inserts a new leaf with InsertDockLeaf, takes every docked
 * window out of the area, rebuilds it through ArrangeInArea and PlaceChildren, and then gives the
 * windows their sizes back. ReplaceDocked, DetachForm, FloatForm and UndockRect move a single form
 * into another's place, out of its host, or into a floating rectangle kept on a screen.
 */
#include "controls/VkDockPanelLayout.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

#include "controls/VkDockPanel.h"
#include "controls/VkDockPanelManager.h"
#include "controls/VkDockPanelSites.h"

namespace sarnova {

// Null while there is no docking manager.
QMainWindow* HostMainWindow() { return GDockingManager ? GDockingManager->MainWindow.data() : nullptr; }

// Maps the widget's own origin to global coordinates and keeps its size: a 200x80 widget whose
// origin lies at global (100,50) gives QRect(100,50,200,80).
QRect ScreenRectOf(const QWidget* Widget) { return QRect(Widget->mapToGlobal(QPoint(0, 0)), Widget->size()); }

// TRect's right and bottom edges lie just past the rectangle, so TRect{10,20,110,70} becomes
// QRect(10,20,100,50), and FromQRect turns it back exactly.
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

TRect FromQRect(const QRect& R) { return {R.x(), R.y(), R.x() + R.width(), R.y() + R.height()}; }

std::vector<QDockWidget*> DockedInArea(const QMainWindow& Window, Qt::DockWidgetArea Area) {
    std::vector<QDockWidget*> Docked;
    for (QDockWidget* Dock : Window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!Dock->isFloating() && Window.dockWidgetArea(Dock) == Area) Docked.push_back(Dock);
    }
    // Sorts by top edge, then by left edge. A window at (200,0) comes before one at (0,100), and
    // equal corners keep the order findChildren gave.
    std::stable_sort(Docked.begin(), Docked.end(), [](const QDockWidget* A, const QDockWidget* B) {
        const QPoint PA = A->geometry().topLeft(), PB = B->geometry().topLeft();
        return PA.y() != PB.y() ? PA.y() < PB.y() : PA.x() < PB.x();
    });
    return Docked;
}

TVkDockLayoutNode AreaLayout(const QMainWindow& Window, Qt::DockWidgetArea Area, std::vector<QDockWidget*>& Leaves) {
    Leaves.clear();
    std::vector<TRect> Rects;
    for (QDockWidget* Dock : DockedInArea(Window, Area)) {
        // Hidden windows are left out, so Leaves[i] and Rects[i] describe the same window, which
        // is the leaf index the tree uses.
        if (Dock->isHidden()) continue;
        Leaves.push_back(Dock);
        Rects.push_back(FromQRect(Dock->geometry()));
    }
    return Rects.empty() ? TVkDockLayoutNode{} : DockLayoutFromRects(Rects);
}

namespace {

void ShowDocked(QDockWidget* Dock) {
    // Unfloats the window before showing it, so it appears in the layout rather than as a separate
    // window.
    if (Dock->isFloating()) Dock->setFloating(false);
    Dock->show();
}

// Lays out the first leaves of Node's children in a row first, then each child within its place, so
// that every split cuts the right part of the tree.
void PlaceChildren(QMainWindow& Window, const TVkDockLayoutNode& Node, const std::vector<QDockWidget*>& Docks) {
    if (Node.IsLeaf()) return;
    const Qt::Orientation Orientation = Node.Horizontal ? Qt::Horizontal : Qt::Vertical;
    // Splits each child's first leaf off the previous child's first leaf in the node's
    // orientation, which puts the children side by side. Recursion then splits inside each child.
    // For a horizontal root over [0, vertical(1,2)], 1 goes right of 0 first, and then 2 goes
    // below 1.
    for (size_t I = 1; I < Node.Children.size(); ++I) {
        QDockWidget* Next = Docks[static_cast<size_t>(Node.Children[I].FirstLeaf())];
        Window.splitDockWidget(Docks[static_cast<size_t>(Node.Children[I - 1].FirstLeaf())], Next, Orientation);
        ShowDocked(Next);
    }
    for (const TVkDockLayoutNode& Child : Node.Children) PlaceChildren(Window, Child, Docks);
}

}  // namespace

void ArrangeInArea(QMainWindow& Window, Qt::DockWidgetArea Area, const TVkDockLayoutNode& Tree,
                   const std::vector<QDockWidget*>& Docks) {
    // The tree's first leaf is the anchor that every later split hangs from, so every leaf index
    // in Tree must be valid in Docks.
    QDockWidget* First = Docks[static_cast<size_t>(Tree.FirstLeaf())];
    Window.addDockWidget(Area, First);
    ShowDocked(First);
    PlaceChildren(Window, Tree, Docks);
}

void DockBeside(QMainWindow& Window, Qt::DockWidgetArea Area, QDockWidget* Target, QDockWidget* New, TVkAlign Align) {
    // Taken before the layout is read, so it still holds the hidden docked windows that the tree
    // leaves out.
    const std::vector<QDockWidget*> Docked = DockedInArea(Window, Area);
    std::vector<QDockWidget*> Leaves;
    TVkDockLayoutNode Tree = AreaLayout(Window, Area, Leaves);
    if (Leaves.empty()) {
        Window.addDockWidget(Area, New);
        ShowDocked(New);
        return;
    }
    // Qt cannot put a window before another, nor along a whole nested area: the area is laid out
    // anew from its tree, and its windows get their sizes back.
    std::vector<QSize> Sizes;
    // Sizes are read before any window is removed, because removing and re-adding them changes
    // their sizes.
    for (const QDockWidget* Dock : Leaves) Sizes.push_back(Dock->size());
    const auto Found = std::find(Leaves.begin(), Leaves.end(), Target);
    const int TargetIndex = Found == Leaves.end() ? -1 : static_cast<int>(Found - Leaves.begin());
    // Left and right halve the target's width; the other sides halve its height. A 400x300 target
    // with alLeft becomes 200x300, and New gets 200x300 too.
    const bool Horizontal = Align == alLeft || Align == alRight;
    if (TargetIndex >= 0) {
        QSize& Split = Sizes[static_cast<size_t>(TargetIndex)];
        Horizontal ? Split.setWidth(Split.width() / 2) : Split.setHeight(Split.height() / 2);
        const QSize Half = Split;
        // Appended at index Leaves.size(), the same place New takes in Leaves below, so Sizes and
        // Leaves stay paired.
        Sizes.push_back(Half);
    }
    // A TargetIndex of -1 (Target hidden, none or elsewhere) inserts the new leaf along the whole
    // area; the new leaf's index is the old leaf count.
    Tree = InsertDockLeaf(Tree, TargetIndex, static_cast<int>(Leaves.size()), Align);
    Leaves.push_back(New);
    for (QDockWidget* Dock : Docked) Window.removeDockWidget(Dock);
    ArrangeInArea(Window, Area, Tree, Leaves);
    // Hidden windows that had been docked here go back into the area, so that they remain in it.
    for (QDockWidget* Dock : Docked) {
        if (std::find(Leaves.begin(), Leaves.end(), Dock) == Leaves.end()) Window.addDockWidget(Area, Dock);
    }
    if (TargetIndex < 0) return;  // a side of the whole area: Qt shares the room out
    QList<QDockWidget*> Resized;
    QList<int> Widths, Heights;
    for (size_t I = 0; I < Sizes.size(); ++I) {
        Resized.push_back(Leaves[I]);
        Widths.push_back(Sizes[I].width());
        Heights.push_back(Sizes[I].height());
    }
    // Qt applies each list in one orientation only, so widths and heights are given separately.
    Window.resizeDocks(Resized, Widths, Qt::Horizontal);
    Window.resizeDocks(Resized, Heights, Qt::Vertical);
}

void ReplaceDocked(QMainWindow& Window, QDockWidget* Old, QDockWidget* New) {
    const Qt::DockWidgetArea Area = Window.dockWidgetArea(Old);
    // Left and right areas stack windows vertically, so New goes below Old there and beside it
    // elsewhere. Old leaves only after New holds its place, and New then takes Old's size.
    const Qt::Orientation Along =
        (Area == Qt::LeftDockWidgetArea || Area == Qt::RightDockWidgetArea) ? Qt::Vertical : Qt::Horizontal;
    const QSize Size = Old->size();
    Window.splitDockWidget(Old, New, Along);
    ShowDocked(New);
    Window.removeDockWidget(Old);
    Window.resizeDocks({New}, {Size.width()}, Qt::Horizontal);
    Window.resizeDocks({New}, {Size.height()}, Qt::Vertical);
}

QDockWidget* DockedAt(const std::vector<QDockWidget*>& Docks, QPoint ScreenPoint) {
    for (QDockWidget* Dock : Docks) {
        // The first visible window of Docks that holds the point wins.
        if (!Dock->isHidden() && ScreenRectOf(Dock).contains(ScreenPoint)) return Dock;
    }
    return nullptr;
}

void DetachForm(TVkDockForm* Form) {
    if (TVkDockSiteForm* Site = Form->HostSite()) {
        // The site loses the client first and is told only afterwards.
        Site->RemoveClient(Form);
        Site->ClientLeft(Form);
        return;
    }
    if (auto* Window = qobject_cast<QMainWindow*>(Form->parentWidget())) {
        // Qt's removeDockWidget also hides the window.
        Window->removeDockWidget(Form);
    } else {
        Form->hide();
    }
}

void FloatForm(TVkDockForm* Form, const QRect& ScreenRect, bool Show) {
    // A form that already floats free is not detached; it is only moved and shown.
    if (Form->HostSite() || !Form->isFloating()) DetachForm(Form);
    QMainWindow* Host = HostMainWindow();
    // Reparented to the host so that it floats as one of the host's dock widgets.
    if (Host && Form->parentWidget() != Host) Form->setParent(Host);
    if (!Form->isFloating()) Form->setFloating(true);
    // Set after floating, so the rectangle applies to the floating frame.
    Form->setGeometry(ScreenRect);
    if (Show) Form->show();
    if (TVkDockPanel* Panel = FirstDockPanel(Form)) Panel->SetDockSite(true);
}

QRect UndockRect(const TVkDockForm* Form, QPoint TopLeft) {
    QRect Place(TopLeft, QSize(Form->UndockWidth, Form->UndockHeight));
    // On the screen it overlaps most, moved as far as it takes to stand whole on it (its title
    // first, where the screen is smaller than the window).
    const QScreen* Best = nullptr;
    long long Most = 0;
    for (const QScreen* Screen : QGuiApplication::screens()) {
        const QRect Common = Screen->availableGeometry().intersected(Place);
        // Computed in 64 bits so that large rectangles cannot overflow.
        const long long Area = Common.isEmpty() ? 0 : 1LL * Common.width() * Common.height();
        if (Area > Most) {
            Most = Area;
            Best = Screen;
        }
    }
    // The primary screen is the fallback when the rectangle overlaps no screen.
    if (!Best) Best = QGuiApplication::primaryScreen();
    if (!Best) return Place;
    const QRect Area = Best->availableGeometry();
    // The min pulls the window left until its right edge fits, and the max then keeps its left
    // edge on the screen. On a screen from 0 to 1919, a 500-wide window at x=1700 moves to 1420,
    // and a 2500-wide one goes to 0.
    Place.moveLeft(std::max(Area.left(), std::min(Place.left(), Area.right() + 1 - Place.width())));
    Place.moveTop(std::max(Area.top(), std::min(Place.top(), Area.bottom() + 1 - Place.height())));
    return Place;
}

}  // namespace sarnova
