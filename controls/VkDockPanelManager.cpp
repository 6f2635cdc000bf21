/*
 * Keeps the global docking manager. It creates and registers site forms under unique names, passes
 * reload requests to a handler, closes the floating sites and deletes the site forms. It also
 * holds an information window that lists the panels and site forms as a tree rebuilt every half
 * second. The manager creates that window on demand, and the window clears the manager's pointer
 * to it when it closes or is destroyed.
 */
#include "controls/VkDockPanelManager.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/VkDockPanelSites.h"

namespace sarnova {

// Created during static initialization, so it exists before any window.
std::unique_ptr<TVkDockingManager> GDockingManager = std::make_unique<TVkDockingManager>();

// Widgets belong to the main window, which is gone before the program unloads.
TVkDockingManager::~TVkDockingManager() {
    if (Deferred) QObject::disconnect(*Deferred);
}

void TVkDockingManager::Register(TVkDockSiteForm* Site, const char* ClassName) {
    DockSiteForms.Add(Site);
    // The name is built from the class name and the list count after the add, and UniqueName then
    // keeps it distinct from the other sites' names.
    Site->setObjectName(QString::fromStdString(DockSiteForms.UniqueName(ClassName + std::to_string(DockSiteForms.Count() + 1))));
}

TVkConjoinDockSiteForm* TVkDockingManager::CreateConjoinSite() {
    // Parented to the main window, which therefore destroys it with itself.
    auto* Site = new TVkConjoinDockSiteForm(MainWindow);
    Register(Site, "TVkConjoinDockSiteForm");
    return Site;
}

TVkTabbedDockSiteform* TVkDockingManager::CreateTabbedSite() {
    auto* Site = new TVkTabbedDockSiteform(MainWindow);
    Register(Site, "TVkTabbedDockSiteform");
    return Site;
}

void TVkDockingManager::DoReloadDockedControl(const std::string& Name, QWidget*& Control) {
    // The handler gets no sender. Control keeps its value when no handler is set.
    if (ReloadHandler) ReloadHandler(nullptr, Name, Control);
}

void TVkDockingManager::CloseAll() {
    int I = 0;
    // Closing an owner form can take panels out of the list. When the count changes, the scan
    // starts again from 0, because the indices have shifted.
    while (I < DockSitePanels.Count()) {
        auto* Panel = qobject_cast<TVkDockPanel*>(DockSitePanels.Item(I));
        if (Panel && Panel->DockStyle == dsFloatingSite) {
            const int Before = DockSitePanels.Count();
            if (QWidget* Owner = Panel->OwnerForm()) Owner->close();
            if (DockSitePanels.Count() != Before) {
                I = 0;
                continue;
            }
        }
        ++I;
    }
    for (int J = DockSiteForms.Count() - 1; J >= 0; --J) {
        // Goes backwards and checks the bound each time, because deleting one site can take others
        // out of the list.
        if (J < DockSiteForms.Count()) delete DockSiteForms.Item(J);
    }
}

void TVkDockingManager::ShowInformation() {
    // Created once and reused; it is refreshed before it is shown.
    if (!InformationForm) InformationForm = new TVkDockingInformationForm(this, MainWindow);
    InformationForm->Refresh();
    InformationForm->show();
}

// ---- TVkDockingInformationForm ----

namespace {

// A null widget gives an empty name.
std::string NameOf(const QWidget* Widget) { return Widget ? Widget->objectName().toStdString() : std::string(); }

// Where Form is docked: its site (the page control of a tabbed one) or its edge panel; none while free.
const QWidget* HostDockSite(const QWidget* Form) {
    auto* Dock = qobject_cast<const TVkDockForm*>(Form);
    if (!Dock) return nullptr;
    if (TVkDockSiteForm* Site = Dock->HostSite()) {
        if (auto* Tabbed = qobject_cast<TVkTabbedDockSiteform*>(Site)) return Tabbed->PageControl;
        return Site;
    }
    // A form docked in the main window is reported at the edge panel of its window and area, or at
    // the window itself when no panel matches.
    auto* Window = qobject_cast<const QMainWindow*>(Dock->parentWidget());
    if (!Window || Dock->isFloating()) return nullptr;
    // const_cast is needed because dockWidgetArea takes a non-const widget.
    const Qt::DockWidgetArea Area = Window->dockWidgetArea(const_cast<TVkDockForm*>(Dock));
    const TVkDockSiteList& Panels = GDockingManager->DockSitePanels;
    for (int I = 0; I < Panels.Count(); ++I) {
        auto* Panel = qobject_cast<TVkDockPanel*>(Panels.Item(I));
        if (Panel && Panel->MainWindow() == Window && Panel->Area() == Area) return Panel;
    }
    return Window;
}

}  // namespace

TVkDockingInformationForm::TVkDockingInformationForm(TVkDockingManager* Manager, QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint), Manager(Manager) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Docking Manager");
    resize(450, 200);
    TreeView = new QTreeWidget(this);
    TreeView->setHeaderHidden(true);
    auto* Fill = new QVBoxLayout(this);
    Fill->setContentsMargins(0, 0, 0, 0);
    Fill->addWidget(TreeView);
    Timer = new QTimer(this);
    // Refresh runs every 500 ms while the window is open.
    Timer->setInterval(500);
    connect(Timer, &QTimer::timeout, this, &TVkDockingInformationForm::Refresh);
    Timer->start();
}

TVkDockingInformationForm::~TVkDockingInformationForm() {
    // The pointer is cleared only if it still names this form, so another form held by the manager
    // is not forgotten.
    if (Manager->InformationForm == this) Manager->InformationForm = nullptr;
}

void TVkDockingInformationForm::closeEvent(QCloseEvent* Event) {
    // The timer stops and the pointer is cleared at close, before deferred deletion, so the
    // manager never hands out a closing form.
    Timer->stop();
    Manager->InformationForm = nullptr;
    Event->accept();
}

void TVkDockingInformationForm::Refresh() {
    // The whole tree is rebuilt each time, with repainting held off while it is cleared and
    // filled.
    TreeView->setUpdatesEnabled(false);
    TreeView->clear();
    auto* Panels = new QTreeWidgetItem(TreeView, {"VkDockPanels"});
    for (int I = 0; I < Manager->DockSitePanels.Count(); ++I) {
        auto* Panel = qobject_cast<TVkDockPanel*>(Manager->DockSitePanels.Item(I));
        if (!Panel) continue;
        const QWidget* Owner = Panel->OwnerForm();
        std::string Text = NameOf(Panel) + " (Owner:" + NameOf(Owner) + "; ";
        // Panels of floating sites report where their owner is docked; other panels report their
        // docked count and whether they show.
        if (Panel->DockStyle == dsFloatingSite) {
            const QWidget* Host = HostDockSite(Owner);
            Text += Host ? "DockedTo: " + NameOf(Host) + ")" : std::string("Undocked)");
        } else {
            Text += "DockCount: " + std::to_string(Panel->DockedControls().size()) + "; " +
                    (Panel->IsShowing() ? "Showing)" : "Hidden)");
        }
        new QTreeWidgetItem(Panels, {QString::fromStdString(Text)});
    }
    auto* Forms = new QTreeWidgetItem(TreeView, {"VkDockForms"});
    for (int I = 0; I < Manager->DockSiteForms.Count(); ++I) {
        const QWidget* Site = Manager->DockSiteForms.Item(I);
        const QWidget* Host = HostDockSite(Site);
        // A site form with no host is listed as floating.
        const std::string Text = NameOf(Site) + (Host ? " (DockedTo: " + NameOf(Host) + ")" : std::string(" (Floating)"));
        new QTreeWidgetItem(Forms, {QString::fromStdString(Text)});
    }
    TreeView->expandAll();
    TreeView->setUpdatesEnabled(true);
}

}  // namespace sarnova
