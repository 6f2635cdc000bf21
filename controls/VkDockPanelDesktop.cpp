#include "controls/VkDockPanelDesktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "controls/FormSave.h"
#include "controls/VkDockPanelLayout.h"
#include "controls/VkDockPanelManager.h"
#include "controls/VkDockPanelSites.h"
#include "platform/Registry.h"

namespace sarnova {

namespace {

std::string NameOf(const QWidget* Widget) { return Widget->objectName().toStdString(); }

// Docked in an edge panel or in a site, as opposed to floating (or hidden out of every layout).
bool IsDocked(const QWidget* Form) {
    auto* Dock = qobject_cast<const TVkDockForm*>(Form);
    if (!Dock) return false;
    if (Dock->HostSite()) return true;
    if (Dock->isFloating()) return false;
    auto* Window = qobject_cast<QMainWindow*>(Dock->parentWidget());
    return Window && Window->dockWidgetArea(const_cast<TVkDockForm*>(Dock)) != Qt::NoDockWidgetArea;
}

TVkDesktopPlacement PlacementOf(const QWidget* Form) {
    TVkDesktopPlacement P;
    const QRect R = NormalBounds(*Form);
    P.Left = R.x();
    P.Top = R.y();
    P.Width = R.width();
    P.Height = R.height();
    P.WindowState = GetWindowState(*Form);
    P.FormStyle = GetFormStyle(*Form);
    P.Visible = !Form->isHidden();
    return P;
}

// Puts Form where P says, whole on the screen (which may be smaller than the one it was left on);
// showing (or hiding) comes last; with Later, a window to show is listed there to be shown later. A
// dock form floats there.
void ApplyPlacement(QWidget* Form, const TVkDesktopPlacement& P, std::vector<QPointer<QWidget>>* Later = nullptr) {
    const QRect Left(P.Left, P.Top, P.Width, P.Height);
    const QRect Place = RestoredOnScreen(Left);
    // A window made floating shows at once unless it was hidden first.
    if (P.Visible && Later) Form->hide();
    if (auto* Dock = qobject_cast<TVkDockForm*>(Form)) {
        FloatForm(Dock, Place, !(P.Visible && Later));
        Dock->SizeChosen = true;
        // Floating, a tool window whose title Qt draws itself has no frame of the window manager's:
        // brought onto the screen, it comes only as far as that takes.
        if (Dock->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            const QRect Frameless = RestoredOnScreen(Left, false, QMargins());
            if (Frameless != Place) Dock->setGeometry(Frameless);
        }
    } else {
        Form->setGeometry(Place);
    }
    if (P.WindowState != wsNormal) SetWindowState(*Form, static_cast<TWindowState>(P.WindowState));
    if (P.Visible && Later)
        Later->emplace_back(Form);
    else
        Form->setVisible(P.Visible);
}

// A floating window's frame: none for a tool window whose title Qt draws itself; any other's the
// window manager's, or a usual title bar and border until it is framed.
QMargins FrameOf(const QWidget& Window) {
    if (Window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    const QRect Outer = Window.frameGeometry(), Inner = Window.geometry();
    if (Outer == Inner) return {4, 28, 4, 4};
    return {Inner.left() - Outer.left(), Inner.top() - Outer.top(), Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom()};
}

// Tool windows keep this far from each other.
constexpr int ToolWindowSpacing = 4;

// A window pulled onto the screen by the least move (left more than half past an edge of this screen)
// that lands on a floating window it did not lie on as left goes to the nearest place where it lies on
// none of those, where the screen has such a place; no other window moves for it. LeftAt: where the
// desktop's floating windows were left (any other is taken as left where it stands); the windows of
// Showing are about to show.
void KeepPulledApart(TVkDockForm& Pulled, const std::map<const QWidget*, QRect>& LeftAt, const std::vector<QWidget*>& Showing) {
    const auto LeftPlace = [&LeftAt](const QWidget& Window) {
        const auto Was = LeftAt.find(&Window);
        return (Was != LeftAt.end() ? Was->second : Window.geometry()).marginsAdded(FrameOf(Window));
    };
    const QMargins Frame = FrameOf(Pulled);
    const TRect Mine = FromQRect(Pulled.geometry().marginsAdded(Frame));
    const QRect MineLeft = LeftPlace(Pulled);
    std::vector<TRect> Taken;
    bool Covers = false;
    for (QWidget* Window : QApplication::topLevelWidgets()) {
        auto* Other = qobject_cast<TVkDockForm*>(Window);
        if (!Other || Other == &Pulled || !Other->isFloating() || Other->HostSite() ||
            !(Other->isVisible() || std::find(Showing.begin(), Showing.end(), Other) != Showing.end()))
            continue;
        if (LeftPlace(*Other).intersects(MineLeft)) continue;
        Taken.push_back(FromQRect(Other->geometry().marginsAdded(FrameOf(*Other))));
        Covers = Covers || RectsNear(Mine, Taken.back(), 0);
    }
    const QScreen* Screen = QGuiApplication::screenAt(ToQRect(Mine).center());
    if (!Covers || !Screen) return;
    if (const auto Place = NearestFreePlace(FromQRect(Screen->availableGeometry()), Taken, Mine, ToolWindowSpacing))
        Pulled.setGeometry(ToQRect(*Place).marginsRemoved(Frame));
}

// A window manager that maps a window while the machine is busy may place it where it chooses ((0, 0),
// as if the program had given no place) and tell the program too late for the window to take its place
// again by itself. Once each window of Meant shows, and for a moment after, it is put back where the
// desktop put it, once; a window dragged, hidden or gone meanwhile is left alone.
void PutBackOnceMapped(std::vector<std::pair<QPointer<TVkDockForm>, QRect>> Meant) {
    struct TWatch {
        QPointer<TVkDockForm> Window;
        QRect Place;
        QElapsedTimer Exposed;
    };
    auto Watching = std::make_shared<std::vector<TWatch>>();
    for (auto& [Window, Place] : Meant) Watching->push_back({Window, Place, {}});
    auto* Timer = new QTimer(QCoreApplication::instance());
    Timer->setInterval(50);
    auto Deadline = std::make_shared<QElapsedTimer>();
    Deadline->start();
    QObject::connect(Timer, &QTimer::timeout, Timer, [Timer, Watching, Deadline] {
        std::erase_if(*Watching, [](TWatch& Watch) {
            TVkDockForm* Window = Watch.Window;
            if (!Window || !Window->isVisible() || !Window->isFloating() || Window->HostSite() || Window->IsDragging()) return true;
            const QWindow* Handle = Window->windowHandle();
            if (!Handle || !Handle->isExposed()) return false;
            if (!Watch.Exposed.isValid()) Watch.Exposed.start();
            if (Window->geometry() == Watch.Place) return Watch.Exposed.elapsed() >= 300;
            Window->setGeometry(Watch.Place);
            return true;
        });
        // Some seconds at most: a window that never maps is left to the window manager.
        if (Watching->empty() || Deadline->elapsed() > 20000) {
            Timer->stop();
            Timer->deleteLater();
        }
    });
    Timer->start();
}

TVkDesktopLayout LayoutOf(const QMainWindow& Window, Qt::DockWidgetArea Area, std::vector<QDockWidget*>& Docks) {
    TVkDesktopLayout Layout;
    Layout.Tree = AreaLayout(Window, Area, Docks);
    for (const QDockWidget* Dock : Docks) Layout.Leaves.push_back({NameOf(Dock), Dock->width(), Dock->height()});
    return Layout;
}

TVkDesktopTabs TabsOf(const TVkTabbedDockSiteform& Site) {
    TVkDesktopTabs Tabs;
    Tabs.TabPosition = static_cast<std::int32_t>(Site.PageControl->tabPosition());
    const std::vector<TVkDockForm*> Forms = Site.DockedForms();
    for (const TVkDockForm* Form : Forms) Tabs.Names.push_back(NameOf(Form));
    const int Active = Site.PageControl->currentIndex();
    if (Active >= 0 && Active < static_cast<int>(Forms.size())) Tabs.ActiveName = Tabs.Names[static_cast<size_t>(Active)];
    return Tabs;
}

void LoadTabs(TVkTabbedDockSiteform& Site, const TVkDesktopTabs& Tabs) {
    Site.PageControl->setTabPosition(static_cast<QTabWidget::TabPosition>(Tabs.TabPosition));
    for (const std::string& Name : Tabs.Names) Site.DockByName(Name);
    for (TVkDockForm* Form : Site.DockedForms()) {
        if (NameOf(Form) == Tabs.ActiveName) {
            Site.PageControl->ShowPageOf(Form);
            break;
        }
    }
}

// The windows of Layout's leaves, each resolved by Resolve once; a name that yields nothing, a window
// named twice or one that Accepts refuses is left out of the tree.
template <typename TResolve, typename TAccept>
TVkDockLayoutNode ResolveLeaves(const TVkDesktopLayout& Layout, std::vector<QDockWidget*>& Docks, TResolve Resolve,
                                TAccept Accepts) {
    Docks.assign(Layout.Leaves.size(), nullptr);
    std::vector<bool> Keep(Layout.Leaves.size(), false);
    for (size_t I = 0; I < Layout.Leaves.size(); ++I) {
        auto* Dock = qobject_cast<QDockWidget*>(Resolve(Layout.Leaves[I].Name));
        if (!Dock || !Accepts(Dock) || std::find(Docks.begin(), Docks.end(), Dock) != Docks.end()) continue;
        Docks[I] = Dock;
        Keep[I] = true;
    }
    return PruneDockLayout(Layout.Tree, Keep);
}

void ResizeLeaves(QMainWindow& Window, const TVkDesktopLayout& Layout, const std::vector<QDockWidget*>& Docks) {
    QList<QDockWidget*> Resized;
    QList<int> Widths, Heights;
    for (size_t I = 0; I < Docks.size(); ++I) {
        if (!Docks[I]) continue;
        Resized.push_back(Docks[I]);
        Widths.push_back(std::max(1, Layout.Leaves[I].Width));
        Heights.push_back(std::max(1, Layout.Leaves[I].Height));
    }
    if (Resized.isEmpty()) return;
    Window.resizeDocks(Resized, Widths, Qt::Horizontal);
    Window.resizeDocks(Resized, Heights, Qt::Vertical);
}

bool IsEmptyTree(const TVkDockLayoutNode& Tree) { return !Tree.IsLeaf() && Tree.Children.empty(); }

void RestoreConjoinedSite(TVkConjoinDockSiteForm& Site, const TVkDesktopLayout& Layout) {
    std::vector<QDockWidget*> Docks;
    const TVkDockLayoutNode Tree = ResolveLeaves(
        Layout, Docks, [&Site](const std::string& Name) { return Site.ResolveDockedControl(Name); },
        [&Site](QDockWidget* Dock) { return Dock != &Site && DockSourceOf(Dock) == TVkDockSource::ToolWindow; });
    if (IsEmptyTree(Tree)) return;
    Site.setUpdatesEnabled(false);
    auto FormOf = [&Docks](int Leaf) { return Leaf < 0 ? nullptr : static_cast<TVkDockForm*>(Docks[static_cast<size_t>(Leaf)]); };
    for (const TVkDockInsertion& Step : DockLayoutInsertions(Tree)) Site.DockClient(FormOf(Step.Leaf), FormOf(Step.Target), Step.Align);
    ResizeLeaves(*Site.DockLayout(), Layout, Docks);
    Site.setUpdatesEnabled(true);
}

void RestoreEdgePanel(TVkDockPanel& Panel, const TVkDesktopPanel& Record) {
    QMainWindow* Window = Panel.MainWindow();
    if (!Window) return;
    std::vector<QDockWidget*> Docks;
    const TVkDockLayoutNode Tree = ResolveLeaves(
        Record.Layout, Docks, [&Panel](const std::string& Name) { return Panel.ReloadDockedControl(Name); },
        [](QDockWidget* Dock) {
            const TVkDockSource Kind = DockSourceOf(Dock);
            return Kind == TVkDockSource::ToolWindow || Kind == TVkDockSource::TabbedSite;
        });
    if (!IsEmptyTree(Tree)) {
        for (QDockWidget* Dock : Docks) {
            if (Dock) DetachForm(static_cast<TVkDockForm*>(Dock));
        }
        ArrangeInArea(*Window, Panel.Area(), Tree, Docks);
        for (QDockWidget* Dock : Docks) {
            if (TVkDockPanel* Own = Dock ? FirstDockPanel(Dock) : nullptr) Own->SetDockSite(false);
        }
        ResizeLeaves(*Window, Record.Layout, Docks);
    }
    const std::vector<QDockWidget*> Docked = Panel.DockedControls();
    for (const auto& [Name, Tabs] : Record.TabbedSites) {
        TVkTabbedDockSiteform* Site = nullptr;
        for (QDockWidget* Dock : Docked) {
            auto* Tabbed = qobject_cast<TVkTabbedDockSiteform*>(Dock);
            if (Tabbed && NameOf(Tabbed) == Name) Site = Tabbed;
        }
        // The rest of the record belongs to sites that are not there.
        if (!Site) break;
        LoadTabs(*Site, Tabs);
    }
}

}  // namespace

// ---- Saving and loading through the docking manager ----

TVkDesktop CaptureDesktop() {
    TVkDesktop Desktop;
    if (!GDockingManager) return Desktop;
    const TVkDockingManager& Manager = *GDockingManager;
    Desktop.Name = Manager.DesktopName;
    for (int I = 0; I < Manager.DockSitePanels.Count(); ++I) {
        auto* Panel = qobject_cast<TVkDockPanel*>(Manager.DockSitePanels.Item(I));
        if (!Panel || Panel->DockStyle != dsFloatingSite) continue;
        const QWidget* Owner = Panel->OwnerForm();
        if (Owner && !IsDocked(Owner)) Desktop.FreeWindows.push_back(NameOf(Owner));
    }
    for (int I = 0; I < Manager.DockSiteForms.Count(); ++I) {
        auto* Site = qobject_cast<TVkDockSiteForm*>(Manager.DockSiteForms.Item(I));
        if (!Site || IsDocked(Site)) continue;
        TVkDesktopSite Record;
        Record.Name = NameOf(Site);
        Record.Placement = PlacementOf(Site);
        if (auto* Tabbed = qobject_cast<TVkTabbedDockSiteform*>(Site)) {
            Record.Tabbed = true;
            Record.Tabs = TabsOf(*Tabbed);
        } else if (auto* Conjoined = qobject_cast<TVkConjoinDockSiteForm*>(Site)) {
            std::vector<QDockWidget*> Docks;
            Record.Layout = LayoutOf(*Conjoined->DockLayout(), Qt::LeftDockWidgetArea, Docks);
        }
        Desktop.Sites.push_back(std::move(Record));
    }
    for (int I = 0; I < Manager.DockSitePanels.Count(); ++I) {
        auto* Panel = qobject_cast<TVkDockPanel*>(Manager.DockSitePanels.Item(I));
        if (!Panel) continue;
        TVkDesktopPanel Record;
        Record.FullName = Panel->FullName();
        const QWidget* Owner = Panel->OwnerForm();
        if (Panel->DockStyle == dsFloatingSite) {
            // A docked tool window's place is its host's business.
            if (!Panel->HasOwnContent() || !Owner || IsDocked(Owner)) continue;
            Record.ToolWindow = true;
            Record.Placement = PlacementOf(Owner);
        } else {
            QMainWindow* Window = Panel->MainWindow();
            if (!Window || Panel->DockedControls().empty()) continue;
            const QRect R = Panel->ScreenRect();
            Record.Width = R.width();
            Record.Height = R.height();
            Record.Visible = Panel->IsShowing();
            std::vector<QDockWidget*> Docks;
            Record.Layout = LayoutOf(*Window, Panel->Area(), Docks);
            for (QDockWidget* Dock : Docks) {
                if (auto* Tabbed = qobject_cast<TVkTabbedDockSiteform*>(Dock))
                    Record.TabbedSites.emplace_back(NameOf(Tabbed), TabsOf(*Tabbed));
            }
        }
        Desktop.Panels.push_back(std::move(Record));
    }
    return Desktop;
}

void TVkDockingManager::SaveToStream(TVkByteWriter& Stream) { Stream.WriteBytes(WriteDesktop(CaptureDesktop())); }

void TVkDockingManager::LoadFromStream(TVkByteReader& Stream) {
    const bool OtherScreens = std::exchange(LeftOnOtherScreens, false);
    const TVkDesktop Desktop = ReadDesktop(Stream, [this](const std::string& Name) {
        const TVkDockPanel* Panel = DockSitePanels.FindPanel(Name);
        return Panel && Panel->DockStyle == dsSizingSite;
    });

    // Closed tool windows go only once the event loop gets back; until then their panels are still
    // listed, and must not take the records of the windows that replace them.
    std::vector<QPointer<QWidget>> Closed;
    for (int I = 0; I < DockSitePanels.Count(); ++I) {
        auto* Panel = qobject_cast<TVkDockPanel*>(DockSitePanels.Item(I));
        if (Panel && Panel->DockStyle == dsFloatingSite) Closed.emplace_back(Panel->OwnerForm());
    }
    CloseAll();
    // The windows of a desktop still waiting were closed with the rest.
    if (Deferred) QObject::disconnect(*Deferred);
    Deferred.reset();
    auto FindLivePanel = [this, &Closed](const std::string& Name) {
        TVkDockPanel* Found = nullptr;
        for (int I = 0; I < DockSitePanels.Count(); ++I) {
            auto* Panel = qobject_cast<TVkDockPanel*>(DockSitePanels.Item(I));
            if (!Panel || Panel->FullName() != Name) continue;
            QWidget* Owner = Panel->OwnerForm();
            const bool Closing = Owner && Owner->isHidden() && std::find(Closed.begin(), Closed.end(), Owner) != Closed.end();
            if (!Closing) Found = Panel;
        }
        return Found;
    };

    // Floating windows restored before the main window is on the screen show once it is: shown before
    // it, the window manager would not know them as its windows, and the first click on the main
    // window would put it over them.
    // Every window shows only once the windows moved onto a smaller screen have their places.
    QMainWindow* Host = MainWindow.data();
    const bool Wait = Host && !Host->isVisible() && Host->windowHandle();
    std::vector<QPointer<QWidget>> Later;
    std::vector<QPointer<QWidget>>* ShowLater = &Later;

    DesktopName = Desktop.Name;
    for (const std::string& Name : Desktop.FreeWindows) {
        QWidget* Control = nullptr;
        DoReloadDockedControl(Name, Control);
    }
    for (const TVkDesktopSite& Record : Desktop.Sites) {
        TVkDockSiteForm* Site = DockSiteForms.FindByName(Record.Name);
        if (!Site) {
            Site = Record.Tabbed ? static_cast<TVkDockSiteForm*>(CreateTabbedSite()) : CreateConjoinSite();
            Site->setObjectName(QString::fromStdString(Record.Name));
        }
        Site->ReloadHandler = ReloadHandler;
        ApplyPlacement(Site, Record.Placement, ShowLater);
        if (auto* Tabbed = qobject_cast<TVkTabbedDockSiteform*>(Site); Tabbed && Record.Tabbed) {
            LoadTabs(*Tabbed, Record.Tabs);
        } else if (auto* Conjoined = qobject_cast<TVkConjoinDockSiteForm*>(Site); Conjoined && !Record.Tabbed) {
            RestoreConjoinedSite(*Conjoined, Record.Layout);
        }
    }
    // Tool windows brought onto the screen (left partly past its edge, or on a larger screen), with the
    // places they were left at.
    std::vector<std::pair<QPointer<TVkDockForm>, QRect>> Moved;
    for (const TVkDesktopPanel& Record : Desktop.Panels) {
        TVkDockPanel* Panel = FindLivePanel(Record.FullName);
        if (!Panel) continue;
        // The panel's windows are found by the manager's handler while its record is read.
        struct TRestoreHandler {
            TVkDockPanel* Panel;
            TVkReloadDockedControl Saved;
            ~TRestoreHandler() { Panel->OnReloadDockedControl = std::move(Saved); }
        } Restore{Panel, Panel->OnReloadDockedControl};
        Panel->OnReloadDockedControl = ReloadHandler;
        if (Record.ToolWindow) {
            if (QWidget* Owner = Panel->OwnerForm(); Owner && Panel->DockStyle == dsFloatingSite) {
                ApplyPlacement(Owner, Record.Placement, ShowLater);
                const TVkDesktopPlacement& P = Record.Placement;
                const QRect Left(P.Left, P.Top, P.Width, P.Height);
                if (auto* Dock = qobject_cast<TVkDockForm*>(Owner); Dock && Dock->geometry() != Left)
                    Moved.emplace_back(Dock, Left);
            }
        } else if (Panel->DockStyle == dsSizingSite) {
            RestoreEdgePanel(*Panel, Record);
        }
    }
    // Once every window is back, the moved ones are placed before any of them shows. A desktop left on
    // this screen comes back as it was: a window left partly past an edge stays there while its title
    // bar can be reached, else it is pulled in by the least move, and no other window moves for it,
    // whether or not it lies on one. A desktop left on other screens (known from the store, or because
    // a window lies wholly off every screen) has every window that is not whole on this screen brought
    // onto it where it covers no other: moved onto the screen's edge, windows left apart there may lie
    // on each other.
    const auto Show = [Later, Moved, OtherScreens] {
        std::vector<QWidget*> Showing;
        for (const QPointer<QWidget>& Form : Later)
            if (Form) Showing.push_back(Form);
        std::vector<TVkDockForm*> Placing;
        std::vector<std::pair<TVkDockForm*, QRect>> Pulled;
        for (const auto& [Dock, Left] : Moved)
            if (Dock && Dock->isFloating() && !Dock->HostSite() &&
                (Dock->isVisible() || std::find(Showing.begin(), Showing.end(), Dock) != Showing.end()))
                Pulled.emplace_back(Dock, Left);
        const QList<QScreen*> Screens = QGuiApplication::screens();
        const bool FromElsewhere = OtherScreens || std::any_of(Pulled.begin(), Pulled.end(), [&Screens](const auto& P) {
            return std::none_of(Screens.begin(), Screens.end(),
                                [&P](const QScreen* S) { return S->availableGeometry().intersects(P.second); });
        });
        std::map<const QWidget*, QRect> LeftAt;
        std::vector<TVkDockForm*> PulledIn;
        for (const auto& [Dock, Left] : Pulled) {
            LeftAt[Dock] = Left;
            if (FromElsewhere) {
                // From where the least move put it, when that covers no other window.
                Placing.push_back(Dock);
                continue;
            }
            const QScreen* Screen = QGuiApplication::screenAt(Left.topLeft() + QPoint(Left.width() / 2, 0));
            const QRect Area = Screen ? Screen->availableGeometry() : QRect();
            const QRect Shown = Area.intersected(Left);
            const bool Reachable = Screen && Left.top() >= Area.top() && Left.width() <= Area.width() &&
                                   Left.height() <= Area.height() &&
                                   2LL * Shown.width() * Shown.height() >= 1LL * Left.width() * Left.height();
            // Else it stays where it was pulled in, by the least move, unless that lays it on others.
            if (Reachable)
                Dock->setGeometry(Left);
            else
                PulledIn.push_back(Dock);
        }
        for (TVkDockForm* Dock : PulledIn) KeepPulledApart(*Dock, LeftAt, Showing);
        TVkDockForm::PlaceTogether(Placing, Showing);
        std::vector<std::pair<QPointer<TVkDockForm>, QRect>> Meant;
        for (QWidget* Form : Showing)
            if (auto* Dock = qobject_cast<TVkDockForm*>(Form); Dock && Dock->isFloating() && !Dock->HostSite())
                Meant.emplace_back(Dock, Dock->geometry());
        for (QWidget* Form : Showing) Form->show();
        PutBackOnceMapped(std::move(Meant));
    };
    if (!Wait) {
        Show();
        return;
    }
    // The window says it is visible before the window system is asked to show it: the rest waits for
    // the event loop.
    Deferred = std::make_shared<QMetaObject::Connection>();
    *Deferred = QObject::connect(
        Host->windowHandle(), &QWindow::visibleChanged, Host,
        [this, Show, Once = Deferred](bool Visible) {
            if (!Visible || Deferred != Once) return;
            QObject::disconnect(*Once);
            Deferred.reset();
            Show();
        },
        Qt::QueuedConnection);
}

bool TVkDockingManager::ShowingDeferred() const { return Deferred && *Deferred; }

namespace {

// The screens each desktop file was left on are kept in the program's store, beside the file rather
// than in it: the file's layout stays as other readers know it, and a desktop without them (older, or
// copied in) is read as before.
constexpr const char* DesktopScreensSection = "DesktopScreens";

}  // namespace

void WriteDesktopFile(const std::filesystem::path& FileName) {
    TVkByteWriter Stream;
    if (GDockingManager) GDockingManager->SaveToStream(Stream);
    WriteDesktopBytes(FileName, Stream.Bytes());
    try {
        TRegIniFile Store(ProgramRegistryKey(GExeName));
        Store.WriteString(DesktopScreensSection, FileName.filename().string(), ScreensText());
        Store.Flush();
    } catch (const std::exception&) {
        // The desktop is saved; without its screens it is read as one left on these.
    }
}

// Whether the desktop file was left on other screens than these, as far as the store knows.
static bool LeftOnOtherScreens(const std::filesystem::path& FileName) {
    try {
        const std::string LeftOn =
            TRegIniFile(ProgramRegistryKey(GExeName)).ReadString(DesktopScreensSection, FileName.filename().string(), "");
        return !LeftOn.empty() && LeftOn != ScreensText();
    } catch (const std::exception&) {
        return false;
    }
}

// ---- TVkDockingInterface ----

TVkDockingInterface::TVkDockingInterface(QWidget* Owner) : QObject(Owner), Owner(Owner) {
    Desktops.Scan(GUserFolder);
}

TVkDockingInterface::~TVkDockingInterface() {
    if (FDesktopMenu) FDesktopMenu->clear();
}

TVkReloadDockedControl TVkDockingInterface::GetOnReloadDockedControl() const {
    return GDockingManager ? GDockingManager->ReloadHandler : FOnReloadDockedControl;
}

void TVkDockingInterface::SetOnReloadDockedControl(TVkReloadDockedControl Handler) {
    FOnReloadDockedControl = std::move(Handler);
    if (GDockingManager) GDockingManager->ReloadHandler = FOnReloadDockedControl;
}

std::string TVkDockingInterface::DesktopName() const {
    const std::string Name = GDockingManager ? GDockingManager->DesktopName : std::string();
    return Name.empty() ? "<none>" : Name;
}

QMenu* TVkDockingInterface::GetDesktopMenu() const { return FDesktopMenu; }

void TVkDockingInterface::SetDesktopMenu(QMenu* Menu) {
    if (FDesktopMenu) FDesktopMenu->clear();
    FDesktopMenu = Menu;
    RebuildDesktopMenu();
}

std::filesystem::path TVkDockingInterface::DesktopFileName() {
    return std::filesystem::path(GUserFolder) / (GExeName + ".dsk");
}

void TVkDockingInterface::LoadDesktopFile(const std::filesystem::path& FileName) {
    std::error_code Error;
    if (!std::filesystem::exists(FileName, Error)) {
        if (OnChangeDesktop) OnChangeDesktop(this);
        return;
    }
    try {
        const std::string Bytes = ReadDesktopBytes(FileName);
        TVkByteReader Stream(Bytes);
        if (GDockingManager) {
            GDockingManager->ReloadHandler = FOnReloadDockedControl;
            GDockingManager->LeftOnOtherScreens = LeftOnOtherScreens(FileName);
            GDockingManager->LoadFromStream(Stream);
        }
    } catch (const std::exception&) {
        // A desktop that cannot be read is of no further use: the next start goes without it.
        std::filesystem::remove(FileName, Error);
        return;
    }
    if (OnChangeDesktop) OnChangeDesktop(this);
}

void TVkDockingInterface::SaveAutomaticDesktop() { WriteDesktopFile(DesktopFileName()); }

void TVkDockingInterface::LoadAutomaticDesktop() { LoadDesktopFile(DesktopFileName()); }

void TVkDockingInterface::SaveDesktopAs(const std::string& Name) {
    const std::filesystem::path FileName = DesktopFileFor(Name);
    if (FileName.empty()) return;
    if (GDockingManager) GDockingManager->DesktopName = Name;
    WriteDesktopFile(FileName);
    Desktops.Add(KeepFileNameCharacters(Name), FileName);
}

void TVkDockingInterface::SwitchDesktop(const std::string& Name) {
    const int Index = Desktops.IndexOf(Name);
    if (Index < 0) return;
    ScheduledIndex = Index;
    if (LoaderPending) return;
    LoaderPending = true;
    QTimer::singleShot(0, this, [this] { LoadScheduledDesktop(); });
}

void TVkDockingInterface::LoadScheduledDesktop() {
    LoaderPending = false;
    const int Index = ScheduledIndex;
    ScheduledIndex = -1;
    if (Index >= 0 && Index < Desktops.Count()) LoadDesktopFile(Desktops.Item(Index).FileName);
}

void TVkDockingInterface::RebuildDesktopMenu() {
    if (!FDesktopMenu) return;
    FDesktopMenu->clear();
    for (int I = 0; I < Desktops.Count(); ++I) {
        QAction* Item = FDesktopMenu->addAction(QString::fromStdString(Desktops.Item(I).Name));
        Item->setData(I + 1);
        connect(Item, &QAction::triggered, this, [this, Item] {
            const int Tag = Item->data().toInt();
            if (Tag > 0 && Tag <= Desktops.Count()) SwitchDesktop(Desktops.Item(Tag - 1).Name);
        });
    }
    if (Desktops.Count() > 0) FDesktopMenu->addSeparator();
    QAction* Save = FDesktopMenu->addAction("Save Desktop...");
    connect(Save, &QAction::triggered, this, [this] {
        bool Confirmed = false;
        const QString Name = QInputDialog::getText(Owner, "Save Desktop", "Name:", QLineEdit::Normal, QString(), &Confirmed);
        if (Confirmed) SaveDesktopAs(Name.toStdString());
    });
}

void TVkDockingInterface::OwnerCreated() {
    if (!AutoLoadSave || AutoLoaded) return;
    LoadAutomaticDesktop();
    AutoLoaded = true;
}

void TVkDockingInterface::OwnerClosing() {
    // A desktop whose windows never showed (the main window never did) is kept as it was.
    if (AutoLoadSave && !(GDockingManager && GDockingManager->ShowingDeferred())) SaveAutomaticDesktop();
}

}  // namespace sarnova
