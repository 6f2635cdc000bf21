/*
 * Implements the floating dock sites that host several tool windows at once. The base site keeps
 * its docked windows in Members and watches their show, hide and title events through an event
 * filter, so that its caption, its group and its own visibility follow them. A conjoined site
 * places its windows in the left dock area of an inner QMainWindow. A tabbed site puts each window
 * on its own page of a TVkDockPageControl, whose tab bar also starts window drags. Closing is
 * always posted and runs later; when one window is left, closeEvent puts that window where the
 * site was and frees the site.
 */
#include "controls/VkDockPanelSites.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/VkDockPanelLayout.h"
#include "controls/VkDockPanelManager.h"

namespace sarnova {

namespace {

// A form leaving a site goes back to the host, so that freeing the site does not take it along.
void ReturnToHost(TVkDockForm* Form) { Form->setParent(HostMainWindow()); }

// Forms without a dock panel are left untouched. Callers pass false when a form joins a site and
// true when it leaves one.
void SetPanelDockSite(TVkDockForm* Form, bool Value) {
    if (TVkDockPanel* Panel = FirstDockPanel(Form)) Panel->SetDockSite(Value);
}

}  // namespace

// ---- TVkDockSiteForm ----

TVkDockSiteForm::TVkDockSiteForm(QWidget* Parent) : TVkDockForm(Parent) {}

// Members that were already destroyed are null through QPointer and are skipped. Each live member
// stops being filtered and loses its Site pointer, so it never refers to the freed site.
TVkDockSiteForm::~TVkDockSiteForm() {
    if (GDockingManager) GDockingManager->DockSiteForms.Remove(this);
    for (const QPointer<TVkDockForm>& Member : Members) {
        if (!Member) continue;
        Member->removeEventFilter(this);
        Member->Site = nullptr;
    }
}

// With no handler set, Control keeps the value the caller passed in. ResolveDockedControl passes
// nullptr and then falls back to its own lookup.
void TVkDockSiteForm::DoReloadDockedControl(const std::string& Name, QWidget*& Control) {
    if (ReloadHandler) ReloadHandler(this, Name, Control);
}

void TVkDockSiteForm::CloseIfEmpty() {
    // The test is "at most one", so the request is also posted when no docked window is visible.
    if (VisibleDockedCount() <= 1) PostCloseRequest();
}

int TVkDockSiteForm::VisibleDockedCount() const {
    const auto Forms = DockedForms();
    return static_cast<int>(std::count_if(Forms.begin(), Forms.end(), [](const TVkDockForm* F) { return !F->isHidden(); }));
}

// Group is reset first, so the site ends with 0 unless one of its docked forms is itself a site
// with a non-zero group. The first such form in DockedForms order wins.
void TVkDockSiteForm::UpdateGroup() {
    Group = 0;
    for (const TVkDockForm* Form : DockedForms()) {
        // Docked tool windows are forms, not panels: only a docked site can give a group.
        auto* Site = qobject_cast<const TVkDockSiteForm*>(Form);
        if (Site && Site->Group != 0) {
            Group = Site->Group;
            return;
        }
    }
}

// Captions follow DockedForms order and skip hidden forms. LeaveOut lets ClientLeft drop a window
// that is still listed while it leaves. For example, with A and B visible and C hidden, the title
// is JoinCaptions of {"A", "B"}.
void TVkDockSiteForm::UpdateCaption(TVkDockForm* LeaveOut) {
    std::vector<std::string> Captions;
    for (const TVkDockForm* Form : DockedForms()) {
        if (Form != LeaveOut && !Form->isHidden()) Captions.push_back(Form->windowTitle().toStdString());
    }
    setWindowTitle(QString::fromStdString(JoinCaptions(Captions)));
}

void TVkDockSiteForm::PostCloseRequest() {
    // The queued call makes close() run only after the current event has returned to the event
    // loop.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

// The reload handler is tried first. Failing that, the host main window is searched for a
// QDockWidget whose object name is Name. If there is no host or no match, the result is nullptr
// and nothing is shown.
QWidget* TVkDockSiteForm::ResolveDockedControl(const std::string& Name) {
    QWidget* Control = nullptr;
    DoReloadDockedControl(Name, Control);
    if (!Control) {
        if (QMainWindow* Host = HostMainWindow()) Control = Host->findChild<QDockWidget*>(QString::fromStdString(Name));
    }
    if (Control) Control->show();
    return Control;
}

bool TVkDockSiteForm::AcceptsToolWindow(const QWidget* Source) const {
    int SourceGroup = 0;
    // DockSourceOf also fills SourceGroup. Only tool-window sources whose group passes
    // GroupsCompatible with this site's Group are accepted.
    return DockSourceOf(Source, &SourceGroup) == TVkDockSource::ToolWindow && GroupsCompatible(Group, SourceGroup);
}

// Callers place the form in their layout first and then adopt it. Members grows at its end, so its
// order is adoption order. A form already hosted here is released before it is adopted again,
// which keeps Members free of duplicates.
void TVkDockSiteForm::Adopt(TVkDockForm* Form) {
    Form->Site = this;
    Members.emplace_back(Form);
    Form->installEventFilter(this);
}

void TVkDockSiteForm::Release(TVkDockForm* Form) {
    Form->removeEventFilter(this);
    Form->Site = nullptr;
    // The same pass also prunes members that have been destroyed since they were adopted.
    Members.erase(std::remove_if(Members.begin(), Members.end(),
                                 [Form](const QPointer<TVkDockForm>& M) { return M.isNull() || M == Form; }),
                  Members.end());
}

bool TVkDockSiteForm::event(QEvent* Event) {
    // Showing or hiding the site shows or hides every docked window with it.
    if (Event->type() == QEvent::ShowToParent || Event->type() == QEvent::HideToParent) {
        const bool Show = Event->type() == QEvent::ShowToParent;
        // Cascading keeps ClientVisibilityChanged from reacting to the visibility changes the site
        // causes itself. Without it, hiding members could show the site again.
        Cascading = true;
        if (!Show) HiddenWithSite.clear();
        // The loop runs over a copy, so it does not depend on Members staying unchanged while the
        // members' visibility handlers run.
        for (const QPointer<TVkDockForm>& Member : std::vector(Members)) {
            // Members already in the target state are skipped. When hiding, only the windows this
            // call actually hides are remembered.
            if (!Member || Member->isHidden() != Show) continue;
            Member->setVisible(Show);
            if (!Show) HiddenWithSite.push_back(Member);
        }
        Cascading = false;
        // The window system's window is made anew when a docked window first shows OpenGL drawing: the
        // site is hidden for it and shown again without a word. The windows it hid come back with it.
        if (!Show)
            QTimer::singleShot(0, this, [this] {
                // If the site is still hidden by now, nothing is restored, and HiddenWithSite is
                // kept until the next hide clears it. A window is shown again only if it is still
                // docked here and still hidden.
                if (!isVisible()) return;
                Cascading = true;
                for (const QPointer<TVkDockForm>& Member : HiddenWithSite)
                    if (Member && Member->HostSite() == this && Member->isHidden()) Member->show();
                Cascading = false;
                HiddenWithSite.clear();
                UpdateCaption();
            });
    }
    return TVkDockForm::event(Event);
}

bool TVkDockSiteForm::eventFilter(QObject* Watched, QEvent* Event) {
    auto* Form = qobject_cast<TVkDockForm*>(Watched);
    // Events of other objects, and of forms no longer hosted here, pass through. The filter never
    // consumes an event.
    if (!Form || Form->HostSite() != this) return false;
    switch (Event->type()) {
        case QEvent::ShowToParent:
            ClientVisibilityChanged(Form, true);
            break;
        case QEvent::HideToParent:
            ClientVisibilityChanged(Form, false);
            break;
        case QEvent::WindowTitleChange:
            // A title change goes through the visibility handler with the form's current state, so
            // the tab text and the caption are refreshed.
            ClientVisibilityChanged(Form, !Form->isHidden());
            break;
        default:
            break;
    }
    return false;
}

void TVkDockSiteForm::ClientVisibilityChanged(TVkDockForm* Form, bool Visible) {
    if (Cascading) return;
    // A docked window becoming visible brings back a hidden site.
    if (Visible && isHidden()) show();
    UpdateCaption();
}

void TVkDockSiteForm::closeEvent(QCloseEvent* Event) {
    // The close is always accepted. With zero docked windows, or with two or more, the function
    // returns here, so the close only hides the site and does not free it.
    Event->accept();
    const std::vector<TVkDockForm*> Forms = DockedForms();
    if (Forms.size() != 1) return;
    TVkDockForm* Last = Forms.front();
    // This is the case of a site docked inside a conjoined site. ReplaceClient moves Last into the
    // site's slot and order, and also clears Last's panel dock-site flag.
    if (auto* Conjoined = qobject_cast<TVkConjoinDockSiteForm*>(HostSite())) {
        RemoveClient(Last);
        Conjoined->ReplaceClient(this, Last);
    } else if (auto* Window = qobject_cast<QMainWindow*>(parentWidget()); Window && !isFloating()) {
        RemoveClient(Last);
        ReplaceDocked(*Window, this, Last);
        SetPanelDockSite(Last, false);
    } else {
        // The undock rectangle is taken while Last still sits inside the site, because
        // RemoveClient returns it to the host, which changes its place on screen.
        const QRect Place = UndockRect(Last, ScreenRectOf(Last).topLeft());
        RemoveClient(Last);
        FloatForm(Last, Place);
    }
    // Deletion is deferred, so the site stays alive until this event handler has returned.
    deleteLater();
}

// ---- TVkConjoinDockSiteForm ----

TVkConjoinDockSiteForm::TVkConjoinDockSiteForm(QWidget* Parent) : TVkDockSiteForm(Parent) {
    // The inner main window is used only as a manager for dock areas. All docked windows go into
    // its left dock area.
    Layout = new QMainWindow(this);
    Layout->setWindowFlags(Qt::Widget);  // QMainWindow makes itself a window whatever it is given
    // AllowNestedDocks lets windows in that single area be split both side by side and above each
    // other.
    Layout->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    setWidget(Layout);
}

// Destroyed members are skipped; the rest come in adoption order.
std::vector<TVkDockForm*> TVkConjoinDockSiteForm::DockedForms() const {
    std::vector<TVkDockForm*> Forms;
    for (const QPointer<TVkDockForm>& Member : Members) {
        if (Member) Forms.push_back(Member);
    }
    return Forms;
}

void TVkConjoinDockSiteForm::DockClient(TVkDockForm* Form, TVkDockForm* Target, TVkAlign Align) {
    // A window that is rearranged within the site is first taken out of the layout. A window
    // coming from elsewhere is detached from its old host instead.
    if (Form->HostSite() == this) {
        RemoveClient(Form);  // rearranged within the site: it never left
    } else {
        DetachForm(Form);
    }
    // A window cannot dock beside itself, so that case docks along the whole site. A missing side
    // (alNone) defaults to alBottom.
    if (Target == Form) Target = nullptr;
    DockBeside(*Layout, Qt::LeftDockWidgetArea, Target, Form, Align == alNone ? alBottom : Align);
    Adopt(Form);
    SetPanelDockSite(Form, false);
    UpdateCaption();
    UpdateGroup();
}

void TVkConjoinDockSiteForm::FloatClient(TVkDockForm* W) {
    // Windows hosted by another site are ignored. The window floats at its current screen
    // position, sized by UndockRect.
    if (W->HostSite() != this) return;
    FloatForm(W, UndockRect(W, ScreenRectOf(W).topLeft()));
}

QRect TVkConjoinDockSiteForm::DropRect() const { return ScreenRectOf(Layout); }

TVkAlign TVkConjoinDockSiteForm::PlaceAt(QPoint ScreenPoint, TVkDockForm* Moving, TVkDockForm*& Target,
                                         QRect& Preview) const {
    std::vector<QDockWidget*> Others;
    // The window being moved is left out, so it can never be the target of its own drop.
    for (const QPointer<TVkDockForm>& Member : Members) {
        if (Member && Member != Moving) Others.push_back(Member);
    }
    Target = nullptr;
    QRect R = DropRect();
    // With a docked window under the point, the zone is measured in that window's rectangle.
    // Otherwise it is measured in the whole drop area.
    if (QDockWidget* Under = DockedAt(Others, ScreenPoint)) {
        R = ScreenRectOf(Under);
        Target = qobject_cast<TVkDockForm*>(Under);
    }
    TRect Local;
    const TVkAlign Zone = sarnova::DockZoneAt(R.width(), R.height(), {ScreenPoint.x() - R.x(), ScreenPoint.y() - R.y()},
                                              false, Local);
    // A point in no zone means docking along the whole site at the bottom, with the whole site as
    // the preview.
    if (Zone == alNone) {
        Target = nullptr;
        Preview = DropRect();
        return alBottom;
    }
    // The zone rectangle is local to R. For example, a local rectangle at (0,0) with R at (100,50)
    // is previewed at screen point (100,50).
    Preview = ToQRect(Local).translated(R.topLeft());
    return Zone;
}

bool TVkConjoinDockSiteForm::DockOver(QWidget* Source, QPoint ScreenPoint, QRect& Preview) const {
    // Once the source is accepted, the result is true whatever zone the point is in. Only Preview
    // is used here; the target is discarded.
    if (!AcceptsToolWindow(Source)) return false;
    TVkDockForm* Target = nullptr;
    PlaceAt(ScreenPoint, qobject_cast<TVkDockForm*>(Source), Target, Preview);
    return true;
}

void TVkConjoinDockSiteForm::DockDrop(QWidget* Source, QPoint ScreenPoint) {
    QRect Preview;
    // DockOver is called only to check acceptance. PlaceAt is then run again to get the target and
    // the zone.
    if (!DockOver(Source, ScreenPoint, Preview)) return;
    auto* Form = qobject_cast<TVkDockForm*>(Source);
    TVkDockForm* Target = nullptr;
    const TVkAlign Zone = PlaceAt(ScreenPoint, Form, Target, Preview);
    DockClient(Form, Target, Zone);
}

void TVkConjoinDockSiteForm::RemoveClient(TVkDockForm* Form) {
    // The form is released before it leaves the layout, so the site no longer reacts to its events
    // while it is moved back to the host window.
    Release(Form);
    Layout->removeDockWidget(Form);
    ReturnToHost(Form);
}

void TVkConjoinDockSiteForm::ClientLeft(TVkDockForm* Form) {
    SetPanelDockSite(Form, true);
    // With one visible window left, the site posts its close and returns, skipping the caption and
    // group updates.
    if (VisibleDockedCount() == 1) {
        PostCloseRequest();
        return;
    }
    UpdateCaption(Form);
    UpdateGroup();
}

void TVkConjoinDockSiteForm::ReplaceClient(TVkDockForm* Old, TVkDockForm* New) {
    // If Old is not a member, Index equals the old size. After the release and the adoption it is
    // then not below size - 1, so New simply stays at the end.
    const auto Place = std::find(Members.begin(), Members.end(), Old);
    const long Index = Place - Members.begin();
    ReplaceDocked(*Layout, Old, New);
    Release(Old);
    ReturnToHost(Old);
    Adopt(New);
    // Adopt appended New, so the rotation moves it back to Old's index. For example, [A, Old, C]
    // becomes [A, C, New] and then [A, New, C] with Index 1.
    if (Index < static_cast<long>(Members.size()) - 1)
        std::rotate(Members.begin() + Index, Members.end() - 1, Members.end());
    SetPanelDockSite(New, false);
    UpdateCaption();
    UpdateGroup();
}

// ---- TVkDockPageControl ----

TVkDockPageControl::TVkDockPageControl(TVkTabbedDockSiteform* Site) : QTabWidget(Site), Site(Site) {
    setObjectName("PageControl1");
    // The tab bar is filtered so that dragging a tab can drag its window out.
    tabBar()->installEventFilter(this);
    TabMenu = new QMenu(this);
    // The action group makes the four position items exclusive.
    auto* Positions = new QActionGroup(TabMenu);
    const char* Names[] = {"Top", "Bottom", "Left", "Right"};
    // Tags 0 to 3 are Qt's North, South, West and East.
    for (int Tag = 0; Tag < 4; ++Tag) {
        QAction* Item = TabMenu->addAction(Names[Tag]);
        Item->setCheckable(true);
        Item->setData(Tag);
        Positions->addAction(Item);
        connect(Item, &QAction::triggered, this, [this, Tag] { setTabPosition(static_cast<TabPosition>(Tag)); });
    }
    // The check mark is set each time the menu opens, so it also follows positions that were set
    // elsewhere.
    connect(TabMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* Item : TabMenu->actions()) Item->setChecked(Item->data().toInt() == static_cast<int>(tabPosition()));
    });
}

std::vector<TVkDockForm*> TVkDockPageControl::DockedForms() const {
    std::vector<TVkDockForm*> Forms;
    for (int I = 0; I < count(); ++I) {
        // Each form is looked up as a direct child of its page, so the list follows page order.
        // Pages without a form are skipped.
        if (auto* Form = widget(I)->findChild<TVkDockForm*>(QString(), Qt::FindDirectChildrenOnly)) Forms.push_back(Form);
    }
    return Forms;
}

// A form is on a page when that page is its parent widget. Otherwise the result is -1.
int TVkDockPageControl::PageOf(const TVkDockForm* Form) const {
    for (int I = 0; I < count(); ++I) {
        if (Form->parentWidget() == widget(I)) return I;
    }
    return -1;
}

void TVkDockPageControl::DockForm(TVkDockForm* Form) {
    // Each form gets its own page, with a margin-free layout so that it fills the page. The tab
    // text is the form's title at docking time.
    auto* Page = new QWidget;
    auto* Fill = new QVBoxLayout(Page);
    Fill->setContentsMargins(0, 0, 0, 0);
    Fill->addWidget(Form);
    // The tab names the window: its own title bar would only repeat it. The empty bar has an empty
    // layout, so that its size hint is 0 high rather than undefined (-1), which would make the window's
    // minimum height negative.
    auto* NoTitle = new QWidget(Form);
    new QVBoxLayout(NoTitle);
    NoTitle->layout()->setContentsMargins(0, 0, 0, 0);
    Form->setTitleBarWidget(NoTitle);
    addTab(Page, Form->windowTitle());
    Form->show();
}

void TVkDockPageControl::RemoveForm(TVkDockForm* Form) {
    const int Index = PageOf(Form);
    // Forms that are not on a page are ignored.
    if (Index < 0) return;
    QWidget* Page = widget(Index);
    Form->hide();
    // The form is reparented before its page is deleted; otherwise deleting the page would delete
    // the form with it.
    ReturnToHost(Form);
    QWidget* Title = Form->titleBarWidget();
    // The empty title bar made in DockForm is detached and deleted, so the form gets its standard
    // title bar back.
    Form->setTitleBarWidget(nullptr);
    delete Title;
    removeTab(Index);
    delete Page;
}

void TVkDockPageControl::ShowPageOf(const TVkDockForm* Form) {
    if (const int Index = PageOf(Form); Index >= 0) setCurrentIndex(Index);
}

void TVkDockPageControl::SetTabVisibleFor(const TVkDockForm* Form, bool Visible) {
    if (const int Index = PageOf(Form); Index >= 0) {
        setTabVisible(Index, Visible);
        // The tab text is refreshed as well, because title changes reach this method through the
        // site's event filter.
        setTabText(Index, Form->windowTitle());
    }
}

bool TVkDockPageControl::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != tabBar()) return false;
    switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            if (Mouse->button() == Qt::LeftButton) {
                // A press outside every tab gives -1, so the following moves are ignored.
                PressedTab = tabBar()->tabAt(Mouse->position().toPoint());
                PressPoint = Mouse->globalPosition().toPoint();
            }
            // The press is not consumed, so the tab bar still switches to the pressed tab.
            return false;
        }
        case QEvent::MouseMove: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            if (PressedTab < 0 || !(Mouse->buttons() & Qt::LeftButton)) return false;
            const QPoint Point = Mouse->globalPosition().toPoint();
            // The drag starts once the Manhattan distance from the press reaches the platform's
            // drag distance. For example, a move from (100,100) to (104,103) covers 7. The offset
            // passed on is the press point's distance from the tab's top-left corner.
            if (!Dragged && (Point - PressPoint).manhattanLength() >= QApplication::startDragDistance()) {
                const auto Forms = DockedForms();
                if (PressedTab < static_cast<int>(Forms.size())) {
                    Dragged = Forms[static_cast<size_t>(PressedTab)];
                    const QPoint TabCorner = tabBar()->mapToGlobal(tabBar()->tabRect(PressedTab).topLeft());
                    Dragged->DragStart(PressPoint, PressPoint - TabCorner);
                }
            }
            if (!Dragged) return false;
            Dragged->DragMove(Point);
            // Once a drag runs, the moves are consumed and go only to the dragged form.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            PressedTab = -1;
            // Without a drag, the release reaches the tab bar unchanged.
            if (!Dragged) return false;
            TVkDockForm* Ending = Dragged;
            // Dragged is cleared before DragEnd, so a drop that changes this page control finds no
            // drag still in progress.
            Dragged = nullptr;
            Ending->DragEnd(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
            return true;
        }
        default:
            return false;
    }
}

// A right-click anywhere on the page control opens the tab position menu.
void TVkDockPageControl::contextMenuEvent(QContextMenuEvent* Event) { TabMenu->exec(Event->globalPos()); }

// ---- TVkTabbedDockSiteform ----

TVkTabbedDockSiteform::TVkTabbedDockSiteform(QWidget* Parent) : TVkDockSiteForm(Parent) {
    PageControl = new TVkDockPageControl(this);
    setWidget(PageControl);
}

std::vector<TVkDockForm*> TVkTabbedDockSiteform::DockedForms() const { return PageControl->DockedForms(); }

void TVkTabbedDockSiteform::DockByName(const std::string& Name) {
    // A name that resolves to nothing, or to a widget that is not a TVkDockForm, docks nothing.
    if (auto* Form = qobject_cast<TVkDockForm*>(ResolveDockedControl(Name))) DockClient(Form);
}

void TVkTabbedDockSiteform::DockClient(TVkDockForm* Form) {
    // A form already hosted here, or the site itself, is not docked again.
    if (Form->HostSite() == this || Form == this) return;
    DetachForm(Form);
    PageControl->DockForm(Form);
    Adopt(Form);
    SetPanelDockSite(Form, false);
    UpdateCaption();
    UpdateGroup();
}

QRect TVkTabbedDockSiteform::DropRect() const { return ScreenRectOf(PageControl); }

bool TVkTabbedDockSiteform::DockOver(QWidget* Source, QPoint ScreenPoint, QRect& Preview) const {
    // Tabbed sites offer no drop zones: the preview is always the whole page control.
    if (!AcceptsToolWindow(Source)) return false;
    // Source is treated as a TVkDockForm once it has been accepted as a tool window. A window
    // already on a page of this site is rejected, so dropping it here again does nothing.
    if (static_cast<TVkDockForm*>(const_cast<QWidget*>(Source))->HostSite() == this) return false;
    Preview = DropRect();
    return true;
}

void TVkTabbedDockSiteform::DockDrop(QWidget* Source, QPoint ScreenPoint) {
    QRect Preview;
    if (DockOver(Source, ScreenPoint, Preview)) DockClient(static_cast<TVkDockForm*>(Source));
}

void TVkTabbedDockSiteform::RemoveClient(TVkDockForm* Form) {
    // RemoveForm also hides the form and returns it to the host window.
    Release(Form);
    PageControl->RemoveForm(Form);
}

void TVkTabbedDockSiteform::ClientLeft(TVkDockForm* Form) {
    SetPanelDockSite(Form, true);
    // This counts every page, hidden or not, where the conjoined site counts only visible windows.
    // The caption and the group are still updated after the close is posted.
    if (PageControl->DockedForms().size() == 1) PostCloseRequest();
    UpdateCaption(Form);
    UpdateGroup();
}

void TVkTabbedDockSiteform::ClientVisibilityChanged(TVkDockForm* Form, bool Visible) {
    // The tab follows the form's visibility and title before the base handling runs.
    PageControl->SetTabVisibleFor(Form, Visible);
    TVkDockSiteForm::ClientVisibilityChanged(Form, Visible);
}

}  // namespace sarnova
