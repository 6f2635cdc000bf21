/*
 * Drives the docking system on a live Qt main window. The Docking fixture installs the main
 * window's edge panels, floats TToolForm windows with FloatForm and imitates a user's release with
 * DropDockForm at a chosen screen point. The global GDockingManager keeps lists of dock site forms
 * and dock panels that the tests read, and TearDown checks that both lists are empty once the main
 * window is destroyed. The cases cover docking at the three edges, floating within the screen,
 * dragging by the title, and the tabbed and conjoined sites that form when one window is dropped
 * on another. They also cover group rules, drop previews, site naming, CloseAll, the tab menu and
 * the information window, with Settle called after each step before state is checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "controls/VkDockPanel.h"
#include "controls/VkDockPanelDrag.h"
#include "controls/VkDockPanelLayout.h"
#include "controls/VkDockPanelManager.h"
#include "controls/VkDockPanelSites.h"
#include "shell/ShellTestSupport.h"

namespace sarnova {
namespace {

// A tool window as the program builds them: a dock form filled by a floating-site panel with content.
class TToolForm : public TVkDockForm {
public:
    explicit TToolForm(const QString& Name, int Group = 0) {
        setObjectName(Name);
        setWindowTitle(Name);
        // WA_DeleteOnClose makes close() destroy the form. The closing tests and TearDown's
        // empty-list checks depend on that.
        setAttribute(Qt::WA_DeleteOnClose);
        Panel = new TVkDockPanel(this);
        // The information window lists this panel by this name, with the form's name as its owner.
        Panel->setObjectName("VkDockPanel1");
        // Group is the number a panel's own Group is compared with when the form is dropped on it,
        // as GroupsDecideWhatAPanelAccepts shows.
        Panel->Group = Group;
        auto* Fill = new QVBoxLayout(Panel);
        Fill->addWidget(new QLabel(Name, Panel));
        setWidget(Panel);
    }
    TVkDockPanel* Panel;
};

// Halves width and height instead of using QRect::center, which works from right() = left + width
// - 1. For a rectangle 180 wide this gives left + 90 rather than left + 89.
QPoint Centre(const QRect& R) { return R.topLeft() + QPoint(R.width() / 2, R.height() / 2); }

class Docking : public ::testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<QMainWindow>();
        Window->setObjectName("MainForm");
        Window->setCentralWidget(new QLabel("Documents"));
        Window->statusBar()->showMessage("Ready");
        // InstallMainDockPanels gives the Left, Right and Bottom panels used by every test. The
        // information test lists them as VkDockPanel1, 2 and 3 of MainForm.
        Panels = InstallMainDockPanels(*Window);
        Window->setGeometry(0, 0, 620, 460);
        Window->show();
        Settle();
    }
    void TearDown() override {
        // Destroying the main window must take every form and panel registration with it, which
        // the two counts then confirm.
        Window.reset();
        Settle();
        EXPECT_EQ(GDockingManager->DockSiteForms.Count(), 0);
        EXPECT_EQ(GDockingManager->DockSitePanels.Count(), 0);
    }

    TToolForm* Tool(const QString& Name, QRect Place, int Group = 0) {
        auto* Form = new TToolForm(Name, Group);
        // FloatForm puts the new form floating at Place, in screen coordinates.
        FloatForm(Form, Place);
        Settle();
        return Form;
    }
    // A drop at a point of a panel's influence, as a user's release there would make.
    void DropAt(TVkDockForm* Form, QPoint Point) {
        DropDockForm(Form, Point, UndockRect(Form, Point));
        Settle();
    }
    // The centre of a panel's influence rectangle is a docking point even while the panel is
    // collapsed, as the first edge test relies on.
    QPoint EdgePoint(TVkDockPanel* Panel) { return Centre(Panel->InfluenceRect()); }

    std::unique_ptr<QMainWindow> Window;
    TVkMainDockPanels Panels;
};

TEST_F(Docking, AToolWindowDocksAtEachEdgeAndFloatsAgain) {
    TToolForm* Form = Tool("Console", QRect(200, 120, 180, 120));
    const std::pair<TVkDockPanel*, Qt::DockWidgetArea> Edges[] = {
        {Panels.Left, Qt::LeftDockWidgetArea}, {Panels.Right, Qt::RightDockWidgetArea}, {Panels.Bottom, Qt::BottomDockWidgetArea}};
    // Each edge is collapsed before the drop, shows while the form is docked and collapses again
    // once the form floats. A docked form's own panel stops being a dock site and becomes one
    // again when the form floats.
    for (auto [Panel, Area] : Edges) {
        EXPECT_FALSE(Panel->IsShowing());
        DropAt(Form, EdgePoint(Panel));
        EXPECT_FALSE(Form->isFloating()) << Panel->FullName();
        EXPECT_EQ(Window->dockWidgetArea(Form), Area);
        EXPECT_TRUE(Panel->IsShowing());
        EXPECT_FALSE(Form->Panel->IsDockSite());
        // Expanded to the window's undocked width (or height).
        if (Area == Qt::BottomDockWidgetArea) {
            EXPECT_NEAR(Form->height(), 120, 2);
        } else {
            EXPECT_NEAR(Form->width(), 180, 2);
        }
        // Dropped on the main window's documents: it floats there, the edge collapses.
        const QPoint Free = Centre(ScreenRectOf(Window->centralWidget()));
        // The centre of the documents area is away from all three edges, so no panel takes the
        // drop and the form's top-left lands exactly on the point.
        DropAt(Form, Free);
        EXPECT_TRUE(Form->isFloating());
        EXPECT_EQ(ScreenRectOf(Form).topLeft(), Free);
        EXPECT_TRUE(Form->Panel->IsDockSite());
        EXPECT_FALSE(Panel->IsShowing());
    }
}

// Dropped where part of it would leave the screen, a window floats whole on it, as near the drop as
// that allows; dropped well inside, exactly where it was dropped.
TEST_F(Docking, AWindowDroppedAtTheScreensEdgeFloatsWholeOnIt) {
    TToolForm* Form = Tool("Console", QRect(200, 120, 180, 120));
    // Shrinking the main window keeps its edge panels away from the drop points near the screen's
    // far corner.
    Window->setGeometry(0, 0, 300, 200);
    Settle();
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The margins of 400 and 300 leave room for the 180 x 120 form, so this point is well inside.
    const QPoint Inside(Screen.right() - 400, Screen.bottom() - 300);
    // Traced for the second case: dropped 20 px from the right, the form would run past the edge,
    // so its left moves to right + 1 - 180 and its last column sits on the screen's last column.
    // Each axis is clamped on its own, and a drop past the left edge pins the form to the screen's
    // left.
    const struct {
        QPoint Drop, Expected;
    } Cases[] = {
        {Inside, Inside},
        {{Screen.right() - 20, Inside.y()}, {Screen.right() + 1 - 180, Inside.y()}},
        {{Inside.x(), Screen.bottom() - 10}, {Inside.x(), Screen.bottom() + 1 - 120}},
        {{Screen.right() + 50, Screen.bottom() + 50}, {Screen.right() + 1 - 180, Screen.bottom() + 1 - 120}},
        {{Screen.left() - 90, Inside.y()}, {Screen.left(), Inside.y()}},
    };
    for (const auto& Case : Cases) {
        DropAt(Form, Case.Drop);
        ASSERT_TRUE(Form->isFloating());
        const QRect Shown = ScreenRectOf(Form);
        EXPECT_EQ(Shown.topLeft(), Case.Expected) << Case.Drop.x() << "," << Case.Drop.y();
        EXPECT_TRUE(Screen.contains(Shown)) << Case.Drop.x() << "," << Case.Drop.y();
    }
}

TEST_F(Docking, DraggingTheTitleDocksAndADoubleClickFloats) {
    TToolForm* Form = Tool("Console", QRect(200, 120, 180, 120));
    const QPoint Grab = Form->TitleArea().center();
    const QPoint Target = EdgePoint(Panels.Left);
    // Builds a mouse event at a global point together with its position in the form, and sends it
    // straight to the form, so no real pointer is needed.
    auto Send = [&](QEvent::Type Type, QPoint Global, Qt::MouseButtons Buttons) {
        QMouseEvent Event(Type, Form->mapFromGlobal(Global), Global, Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(Form, &Event);
    };
    Send(QEvent::MouseButtonPress, Form->mapToGlobal(Grab), Qt::LeftButton);
    // A 30-pixel move with the button held is already a drag.
    Send(QEvent::MouseMove, Form->mapToGlobal(Grab) + QPoint(30, 0), Qt::LeftButton);
    EXPECT_TRUE(Form->IsDragging());
    Send(QEvent::MouseMove, Target, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Target, Qt::NoButton);
    Settle();
    EXPECT_FALSE(Form->isFloating());
    EXPECT_EQ(Window->dockWidgetArea(Form), Qt::LeftDockWidgetArea);

    // Once the form is docked its title area has moved, so its centre is read again before the
    // double click.
    const QPoint Title = Form->mapToGlobal(Form->TitleArea().center());
    Send(QEvent::MouseButtonDblClick, Title, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(Form->isFloating());
    // A double click floats the form at its undocked size, the 180 x 120 it was first given.
    EXPECT_EQ(Form->size(), QSize(180, 120));
}

TEST_F(Docking, ACentreDropOnAFloatingToolWindowMakesATabbedSiteInItsPlace) {
    TToolForm* Entities = Tool("Entities", QRect(200, 100, 200, 150));
    TToolForm* Attributes = Tool("Attributes", QRect(420, 100, 150, 150));
    const QRect Place = Entities->geometry();
    // Dropping on the centre of Entities' panel makes a tabbed site that takes Entities' place and
    // geometry. The site's title joins its forms' names, in tab order, with a comma and a space.
    DropAt(Attributes, Centre(ScreenRectOf(Entities->Panel)));

    ASSERT_EQ(GDockingManager->DockSiteForms.Count(), 1);
    auto* Site = qobject_cast<TVkTabbedDockSiteform*>(GDockingManager->DockSiteForms.Item(0));
    ASSERT_NE(Site, nullptr);
    EXPECT_EQ(Site->objectName(), "TVkTabbedDockSiteform2");
    EXPECT_EQ(Site->geometry(), Place);
    EXPECT_EQ(Site->DockedForms(), (std::vector<TVkDockForm*>{Entities, Attributes}));
    EXPECT_EQ(Site->windowTitle(), "Entities, Attributes");
    EXPECT_EQ(Entities->HostSite(), Site);
    EXPECT_FALSE(Attributes->Panel->IsDockSite());

    // A tab let go inside its own site stays.
    DropAt(Attributes, Centre(ScreenRectOf(Site)));
    EXPECT_EQ(Attributes->HostSite(), Site);

    // Dragged out and let go elsewhere: it floats, the site dissolves and its last window floats
    // where it was, with its undocked size.
    const QPoint EntitiesCorner = ScreenRectOf(Entities).topLeft();
    DropAt(Attributes, QPoint(450, 330));
    EXPECT_TRUE(Attributes->isFloating());
    EXPECT_TRUE(Attributes->Panel->IsDockSite());
    EXPECT_EQ(GDockingManager->DockSiteForms.Count(), 0);
    EXPECT_TRUE(Entities->isFloating());
    EXPECT_EQ(Entities->HostSite(), nullptr);
    // With one form left the site dissolves. Entities keeps the site's top-left corner but takes
    // back its own 200 x 150 size.
    EXPECT_EQ(Entities->geometry(), QRect(EntitiesCorner, QSize(200, 150)));
}

TEST_F(Docking, AnEdgeDropOnAFloatingToolWindowMakesAConjoinedSite) {
    TToolForm* Entities = Tool("Entities", QRect(200, 100, 200, 150));
    TToolForm* Attributes = Tool("Attributes", QRect(420, 100, 150, 150));
    const QRect Target = ScreenRectOf(Entities->Panel);
    // Two pixels inside the right edge of Entities' panel is an edge zone, not the centre, so the
    // drop makes a conjoined site with Attributes on the right.
    DropAt(Attributes, QPoint(Target.right() - 2, Target.center().y()));

    ASSERT_EQ(GDockingManager->DockSiteForms.Count(), 1);
    auto* Site = qobject_cast<TVkConjoinDockSiteForm*>(GDockingManager->DockSiteForms.Item(0));
    ASSERT_NE(Site, nullptr);
    EXPECT_EQ(Site->objectName(), "TVkConjoinDockSiteForm2");
    EXPECT_EQ(Site->windowTitle(), "Entities, Attributes");
    EXPECT_FALSE(Entities->Panel->IsDockSite());
    EXPECT_FALSE(Attributes->Panel->IsDockSite());
    // Side by side inside the site, the dropped one on the right.
    EXPECT_TRUE(ScreenRectOf(Site).contains(ScreenRectOf(Entities)));
    EXPECT_TRUE(ScreenRectOf(Site).contains(ScreenRectOf(Attributes)));
    EXPECT_LT(ScreenRectOf(Entities).right(), ScreenRectOf(Attributes).left());
    EXPECT_EQ(ScreenRectOf(Entities).top(), ScreenRectOf(Attributes).top());

    Attributes->hide();
    // After the hide, UpdateCaption leaves only the visible form in the title.
    Site->UpdateCaption();
    EXPECT_EQ(Site->windowTitle(), "Entities");
    Attributes->show();

    // Closing one of the two windows floats the other and frees the site.
    Attributes->close();
    Settle();
    EXPECT_EQ(GDockingManager->DockSiteForms.Count(), 0);
    EXPECT_TRUE(Entities->isFloating());
    EXPECT_TRUE(Entities->isVisible());
    // Floating alone again, Entities' panel is a dock site once more.
    EXPECT_TRUE(Entities->Panel->IsDockSite());
}

TEST_F(Docking, ASecondWindowOnAnEdgePanelTabsAtTheCentreAndSplitsAtAnEdge) {
    TToolForm* Entities = Tool("Entities", QRect(200, 100, 160, 150));
    TToolForm* Attributes = Tool("Attributes", QRect(380, 100, 160, 150));
    DropAt(Entities, EdgePoint(Panels.Left));
    // Entities docked on the left sets the panel width that the later tabbed site must keep within
    // 2 pixels.
    const QSize PanelSize = Panels.Left->ScreenRect().size();

    // The centre of an occupied edge panel makes a tabbed site that holds both forms. That site,
    // not the two forms, becomes the panel's only docked control.
    DropAt(Attributes, Centre(Panels.Left->ScreenRect()));
    ASSERT_EQ(Panels.Left->DockedControls().size(), 1u);
    auto* Site = qobject_cast<TVkTabbedDockSiteform*>(Panels.Left->DockedControls().front());
    ASSERT_NE(Site, nullptr);
    EXPECT_EQ(Site->DockedForms(), (std::vector<TVkDockForm*>{Entities, Attributes}));
    EXPECT_NEAR(Panels.Left->ScreenRect().width(), PanelSize.width(), 2);

    // One tab out: the other takes the site's place in the panel.
    DropAt(Attributes, QPoint(450, 300));
    EXPECT_EQ(GDockingManager->DockSiteForms.Count(), 0);
    EXPECT_EQ(Panels.Left->DockedControls(), (std::vector<QDockWidget*>{Entities}));

    // The top zone of the panel puts the new window above the one there.
    const QRect Edge = Panels.Left->ScreenRect();
    // Three pixels below the panel's top is in its top zone, so Attributes comes first in the
    // panel's order and sits above Entities on screen.
    DropAt(Attributes, QPoint(Edge.center().x(), Edge.top() + 3));
    EXPECT_EQ(Panels.Left->DockedControls(), (std::vector<QDockWidget*>{Attributes, Entities}));
    EXPECT_LT(ScreenRectOf(Attributes).bottom(), ScreenRectOf(Entities).top());
}

TEST_F(Docking, AConjoinedSiteGoesOnlyOntoAnEmptyPanelAndKeepsItsArrangement) {
    TToolForm* Entities = Tool("Entities", QRect(200, 100, 160, 150));
    TToolForm* Attributes = Tool("Attributes", QRect(380, 100, 160, 150));
    TToolForm* Groups = Tool("Groups", QRect(380, 280, 160, 100));
    const QRect Target = ScreenRectOf(Entities->Panel);
    // Two pixels above the bottom of Entities' panel puts Attributes below Entities in a conjoined
    // site.
    DropAt(Attributes, QPoint(Target.center().x(), Target.bottom() - 2));
    auto* Site = qobject_cast<TVkConjoinDockSiteForm*>(GDockingManager->DockSiteForms.Item(0));
    ASSERT_NE(Site, nullptr);
    EXPECT_LT(ScreenRectOf(Entities).bottom(), ScreenRectOf(Attributes).top());

    // Groups now occupies the right edge, so that panel refuses the site while the empty left
    // panel accepts it.
    DropAt(Groups, EdgePoint(Panels.Right));
    EXPECT_FALSE(Panels.Right->CanDockForm(Site));
    EXPECT_TRUE(Panels.Left->CanDockForm(Site));

    // DockDrop unpacks the site into the panel: the two forms keep their top-to-bottom order and
    // the site is freed.
    Panels.Left->DockDrop(Site, EdgePoint(Panels.Left));
    Settle();
    EXPECT_EQ(GDockingManager->DockSiteForms.Count(), 0);
    EXPECT_EQ(Panels.Left->DockedControls(), (std::vector<QDockWidget*>{Entities, Attributes}));
    EXPECT_LT(ScreenRectOf(Entities).bottom(), ScreenRectOf(Attributes).top());
    EXPECT_FALSE(Entities->Panel->IsDockSite());
}

TEST_F(Docking, ClosingTheOnlyWindowAtTheBottomCollapsesThePanelAboveTheStatusBar) {
    TToolForm* Form = Tool("Console", QRect(200, 100, 200, 120));
    DropAt(Form, EdgePoint(Panels.Bottom));
    ASSERT_TRUE(Panels.Bottom->IsShowing());
    // The bottom panel sits above the status bar, so the docked form ends before the status bar
    // starts.
    EXPECT_LT(ScreenRectOf(Form).bottom(), ScreenRectOf(Window->statusBar()).top());

    Form->close();
    Settle();
    EXPECT_FALSE(Panels.Bottom->IsShowing());
    EXPECT_EQ(Panels.Bottom->DockedControls().size(), 0u);
    // Once the panel collapses, the status bar is back at the window's bottom and the documents
    // area reaches right up to it.
    EXPECT_EQ(Window->statusBar()->geometry().bottom(), Window->rect().bottom());
    EXPECT_EQ(Window->centralWidget()->geometry().bottom() + 1, Window->statusBar()->geometry().top());
}

TEST_F(Docking, GroupsDecideWhatAPanelAccepts) {
    TToolForm* Three = Tool("Three", QRect(200, 100, 160, 120), 3);
    TToolForm* Any = Tool("Any", QRect(380, 100, 160, 120), 0);
    Panels.Left->Group = 2;
    QRect Preview;
    // A panel of group 2 refuses a form of group 3 and accepts one of group 0. DockOver only
    // answers and fills Preview; it moves nothing.
    EXPECT_FALSE(Panels.Left->DockOver(Three, EdgePoint(Panels.Left), Preview));
    EXPECT_TRUE(Panels.Left->DockOver(Any, EdgePoint(Panels.Left), Preview));
    // Refused: the window floats where it was let go.
    DropAt(Three, EdgePoint(Panels.Left));
    EXPECT_TRUE(Three->isFloating());
    DropAt(Any, EdgePoint(Panels.Left));
    EXPECT_FALSE(Any->isFloating());
}

TEST_F(Docking, APreviewOverACollapsedPanelIsAsThickAsTheWindow) {
    TToolForm* Form = Tool("Console", QRect(200, 100, 170, 110));
    const QRect Edge = Panels.Right->ScreenRect();
    QRect Preview;
    ASSERT_TRUE(Panels.Right->DockOver(Form, EdgePoint(Panels.Right), Preview));
    // Traced: the right edge is collapsed, so the preview takes the window's 170-pixel width. It
    // ends at the panel's left edge and spans the panel's full height.
    EXPECT_EQ(Preview, QRect(Edge.left() - 170, Edge.top(), 170, Edge.height()));
}

TEST_F(Docking, SitesAreNamedAfterTheirCount) {
    // The first site is numbered 2 and the next 3. After the first is renamed to a name that
    // differs from TVkTabbedDockSiteform4 only in case, the next site skips 4 and takes 5. Numbers
    // in use are therefore matched regardless of case, while FindByName matches case exactly.
    TVkTabbedDockSiteform* First = GDockingManager->CreateTabbedSite();
    EXPECT_EQ(First->objectName(), "TVkTabbedDockSiteform2");
    TVkConjoinDockSiteForm* Second = GDockingManager->CreateConjoinSite();
    EXPECT_EQ(Second->objectName(), "TVkConjoinDockSiteForm3");
    First->setObjectName("tvktabbeddocksiteFORM4");
    EXPECT_EQ(GDockingManager->CreateTabbedSite()->objectName(), "TVkTabbedDockSiteform5");
    EXPECT_EQ(GDockingManager->DockSiteForms.FindByName("TVkConjoinDockSiteForm3"), Second);
    EXPECT_EQ(GDockingManager->DockSiteForms.FindByName("tvkconjoindocksiteform3"), nullptr);
    // VkDockPanel2 of MainForm is the right edge panel, and the main window itself counts as a
    // tool window for IsToolWindow.
    EXPECT_EQ(GDockingManager->DockSitePanels.FindPanel("MainForm.VkDockPanel2"), Panels.Right);
    EXPECT_TRUE(GDockingManager->DockSitePanels.IsToolWindow(Window.get()));
    GDockingManager->CloseAll();
    EXPECT_EQ(GDockingManager->DockSiteForms.Count(), 0);
}

TEST_F(Docking, CloseAllClosesToolWindowsAndFreesSites) {
    TToolForm* Entities = Tool("Entities", QRect(200, 100, 200, 150));
    TToolForm* Attributes = Tool("Attributes", QRect(420, 100, 150, 150));
    Tool("Groups", QRect(420, 280, 150, 100));
    DropAt(Attributes, Centre(ScreenRectOf(Entities->Panel)));
    ASSERT_EQ(GDockingManager->DockSiteForms.Count(), 1);
    // The tool forms delete themselves on close, so once CloseAll has run only the three edge
    // panels stay listed.
    GDockingManager->CloseAll();
    Settle();
    EXPECT_EQ(GDockingManager->DockSiteForms.Count(), 0);
    EXPECT_EQ(GDockingManager->DockSitePanels.Count(), 3);  // the edges
}

TEST_F(Docking, TheTabMenuSetsTheTabPositionAndShowToolWindowBringsItsPageForward) {
    TToolForm* Entities = Tool("Entities", QRect(200, 100, 200, 150));
    TToolForm* Attributes = Tool("Attributes", QRect(420, 100, 150, 150));
    DropAt(Attributes, Centre(ScreenRectOf(Entities->Panel)));
    auto* Site = qobject_cast<TVkTabbedDockSiteform*>(GDockingManager->DockSiteForms.Item(0));
    ASSERT_NE(Site, nullptr);
    QMenu* Menu = Site->PageControl->TabPositionMenu();
    // Four actions, one per tab position; the third, Left, sets QTabWidget::West.
    ASSERT_EQ(Menu->actions().size(), 4);
    EXPECT_EQ(Menu->actions()[2]->text(), "Left");
    Menu->actions()[2]->trigger();
    EXPECT_EQ(Site->PageControl->tabPosition(), QTabWidget::West);

    Site->PageControl->setCurrentIndex(0);
    // ShowToolWindow brings the form's page forward in its tabbed site, here moving from page 0 to
    // page 1.
    ShowToolWindow(Attributes);
    EXPECT_EQ(Site->PageControl->currentIndex(), 1);

    // A hidden window's tab goes; showing the window while its site is hidden shows the site.
    Attributes->hide();
    EXPECT_FALSE(Site->PageControl->isTabVisible(1));
    EXPECT_EQ(Site->windowTitle(), "Entities");
    Site->hide();
    // Showing Entities while its site is hidden shows the site as well.
    Entities->show();
    EXPECT_TRUE(Site->isVisible());
}

TEST_F(Docking, TheInformationWindowListsPanelsAndSites) {
    TToolForm* Entities = Tool("Entities", QRect(200, 100, 200, 150));
    TToolForm* Attributes = Tool("Attributes", QRect(420, 100, 150, 150));
    TToolForm* Groups = Tool("Groups", QRect(420, 280, 150, 100));
    DropAt(Attributes, Centre(ScreenRectOf(Entities->Panel)));
    // After these drops, Entities and Attributes share a floating tabbed site and Groups is docked
    // at the bottom edge.
    DropAt(Groups, EdgePoint(Panels.Bottom));
    GDockingManager->ShowInformation();
    ASSERT_NE(GDockingManager->InformationForm, nullptr);
    EXPECT_EQ(GDockingManager->InformationForm->windowTitle(), "Docking Manager");
    QTreeWidget* Tree = GDockingManager->InformationForm->Tree();
    // There are two roots. The first lists the edge panels with owner, dock count and state, then
    // the panels of the three docked forms with what each is docked to; the second lists the dock
    // site forms.
    ASSERT_EQ(Tree->topLevelItemCount(), 2);
    QStringList Lines;
    for (int Root = 0; Root < 2; ++Root) {
        Lines << Tree->topLevelItem(Root)->text(0);
        for (int I = 0; I < Tree->topLevelItem(Root)->childCount(); ++I) Lines << Tree->topLevelItem(Root)->child(I)->text(0);
    }
    EXPECT_EQ(Lines, (QStringList{"VkDockPanels",
                                  "VkDockPanel1 (Owner:MainForm; DockCount: 0; Hidden)",
                                  "VkDockPanel2 (Owner:MainForm; DockCount: 0; Hidden)",
                                  "VkDockPanel3 (Owner:MainForm; DockCount: 1; Showing)",
                                  "VkDockPanel1 (Owner:Entities; DockedTo: PageControl1)",
                                  "VkDockPanel1 (Owner:Attributes; DockedTo: PageControl1)",
                                  "VkDockPanel1 (Owner:Groups; DockedTo: VkDockPanel3)",
                                  "VkDockForms",
                                  "TVkTabbedDockSiteform2 (Floating)"}));
    GDockingManager->InformationForm->close();
    // Closing the information window clears the manager's pointer to it.
    EXPECT_EQ(GDockingManager->InformationForm, nullptr);
}

}  // namespace
}  // namespace sarnova
