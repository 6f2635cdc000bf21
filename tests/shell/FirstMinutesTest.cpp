// The desktop rules a user meets in the first minutes: the undo keys of every desktop program, Esc
// leaving what it should, one window for one file, the main window and its tool windows coming back as
// they were, and a first window that fits a small screen. The tests that need a window manager (the
// placement it gives) check it when SARNOVA_DESKTOP_TEST is set, as tests/shell/desktop-test does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>
#include <vector>
#include <memory>
#include <string>

#include "document/GeoFace.h"
#include "document/Geometry.h"
#include "foundation/PolyList.h"
#include "foundation/TextUtils.h"
#include "hulls/ui/HalvornFrame.h"
#include "naval/Linesplan.h"
#include "naval/ui/HydrostaticsForm.h"
#include "naval/ui/LinesPlanUnit.h"
#include "naval/ui/VolumesUnit.h"
#include "platform/Registry.h"
#include "shell/EntityFloat.h"
#include "shell/ConsoleFloat.h"
#include "shell/CalculatorFloat.h"
#include "shell/ErrorsFloat.h"
#include "shell/HierarchyFloat.h"
#include "shell/OpeningsFloat.h"
#include "shell/PermeabilityForm.h"
#include "shell/GroupsFloat.h"
#include "shell/HelpFloat.h"
#include "shell/HydrostaticsFloatForm.h"
#include "shell/ToolWindow.h"
#include "controls/VkDockPanelDesktop.h"
#include "controls/VkDockPanelLayout.h"
#include "controls/VkDockPanelStream.h"
#include "controls/VkDockPanelSites.h"
#include "controls/VkDockPanelManager.h"
#include "shell/SelectionFloat.h"
#include "controls/VkGrid.h"
#include "tests/shell/DocumentWindowFixture.h"

namespace sarnova {
namespace {

bool UnderWindowManager() { return std::getenv("SARNOVA_DESKTOP_TEST") != nullptr; }

void PressKey(QWidget& Widget, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QKeyEvent Press(QEvent::KeyPress, Key, Modifiers);
    QCoreApplication::sendEvent(&Widget, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers);
    QCoreApplication::sendEvent(&Widget, &Release);
    Settle();
}

const char* const TwoCurves =
    "[TPolyline]\nNumPoints=2\n     0.000      0.000      0.000\n    10.000      0.000      0.000\nName=Keel\n\n"
    "[TPolyline]\nNumPoints=2\n    10.000      0.000      0.000\n    12.000      0.000      5.000\nName=Stem\n";

class FirstMinutes : public test::TDocumentWindowFixture {};

TEST_F(FirstMinutes, UndoAndRedoAnswerTheKeysOfEveryDesktopProgram) {
    // The keys every desktop program shows come first: the Edit menu shows the first.
    EXPECT_EQ(Form->UndoAction->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
    EXPECT_EQ(Form->RedoAction->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z"),
                                   QKeySequence("Shift+Alt+Backspace")}));
    // No other command of the main window or a document window answers them: an ambiguous key does
    // nothing at all.
    TViewform* W = OpenWindow(WriteFile("two.geo", TwoCurves));
    ASSERT_NE(W, nullptr);
    std::map<QString, int> Owners;
    for (QWidget* Owner : {static_cast<QWidget*>(Form.get()), static_cast<QWidget*>(W)})
        for (const QAction* Action : Owner->actions())
            for (const QKeySequence& Key : Action->shortcuts()) ++Owners[Key.toString()];
    for (const char* Key : {"Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Alt+Backspace"})
        EXPECT_EQ(Owners[QKeySequence(Key).toString()], 1) << Key;

    // The commands undo and redo the document's last step.
    W->GetDocument().SelectByName("Stem");
    W->DeleteSelection();
    ASSERT_EQ(W->GetDocument().Count(), 1);
    Form->UpdateActions();
    Form->UndoAction->trigger();
    EXPECT_EQ(W->GetDocument().Count(), 2);
    Form->UpdateActions();
    Form->RedoAction->trigger();
    EXPECT_EQ(W->GetDocument().Count(), 1);
}

TEST_F(FirstMinutes, EscLeavesPointEditingButNotADrag) {
    TViewform* W = OpenWindow(WriteFile("two.geo", TwoCurves));
    ASSERT_NE(W, nullptr);
    TGeometry* Keel = W->GetDocument().FindByName("Keel");
    ASSERT_NE(Keel, nullptr);
    W->GetDocument().SelectByName("Keel");
    Keel->SetEditing(true);
    ASSERT_EQ(W->GetDocument().GetEditedGeometry(), Keel);
    PressKey(W->GetView(), Qt::Key_Escape);
    EXPECT_FALSE(Keel->Editing());
    EXPECT_EQ(W->GetDocument().GetEditedGeometry(), nullptr);
    // With nothing edited, Esc is the view's as before and changes nothing.
    PressKey(W->GetView(), Qt::Key_Escape);
    EXPECT_EQ(W->GetDocument().Count(), 2);
}

TEST_F(FirstMinutes, EscClosesTheHydrostaticTableFromItsGridAndAFloatingToolWindow) {
    {
        THydrostaticsForm Table;
        Table.show();
        Settle();
        auto* Grid = Table.findChild<TVkGrid*>("VkGrid1");
        ASSERT_NE(Grid, nullptr);
        Grid->setFocus();
        PressKey(*Grid, Qt::Key_Escape);
        EXPECT_FALSE(Table.isVisible());
        EXPECT_EQ(Table.result(), QDialog::Rejected);
    }
    TToolWindowForm* Tool = GetErrorsForm();
    ShowToolWindow(Tool);
    Settle();
    ASSERT_TRUE(Tool->isVisible());
    EXPECT_TRUE(Tool->isFloating());
    PressKey(*Tool, Qt::Key_Escape);
    EXPECT_TRUE(Tool->IsClosing());
}

TEST_F(FirstMinutes, UndoneBackToItsFileADocumentClosesWithoutAsking) {
    // Written once by the program, so that the file is the program's own writing.
    TViewform* W = OpenWindow(WriteFile("saved.geo", TwoCurves));
    ASSERT_NE(W, nullptr);
    W->Save();
    for (bool Reopened : {false, true}) {
        if (Reopened) {
            ASSERT_TRUE(SubWindow(W)->close());
            W = OpenWindow(Folder / "saved.geo");
            ASSERT_NE(W, nullptr);
        }
        // Two steps, then both undone: back at the file.
        W->GetDocument().SelectByName("Stem");
        W->DeleteSelection();
        W->GetDocument().SelectByName("Keel");
        W->DeleteSelection();
        ASSERT_TRUE(W->IsModified());
        W->Undo();
        EXPECT_TRUE(W->IsModified()) << "one step from the file";
        W->Undo();
        Settle();
        EXPECT_FALSE(W->IsModified()) << (Reopened ? "reopened" : "saved");
        // A redo leaves the file again.
        W->Redo();
        Settle();
        EXPECT_TRUE(W->IsModified());
        W->Undo();
        Settle();
        EXPECT_FALSE(W->IsModified());
    }
    // The window closes without the question.
    EXPECT_TRUE(SubWindow(W)->close());
    EXPECT_TRUE(Dialogs.Shown.empty()) << Dialogs.Shown.front().Text;
}

TEST_F(FirstMinutes, AFileThatIsOpenIsActivatedNotOpenedAgain) {
    const auto First = WriteFile("first.geo", TwoCurves);
    const auto Second = WriteFile("second.geo", TwoCurves);
    TViewform* A = OpenWindow(First);
    TViewform* B = OpenWindow(Second);
    ASSERT_NE(A, B);
    ASSERT_EQ(Active(), B);
    // The same file under another spelling of its path, as the recent-files menu or a link gives it.
    std::filesystem::create_directory_symlink(Folder, Folder / "link");
    for (const auto& Path : {First, Folder / "." / "first.geo", Folder / "link" / "first.geo"}) {
        Form->OpenDocumentFile(Path.string());
        Settle();
        EXPECT_EQ(Form->DocumentWindows().size(), 2u) << Path;
        EXPECT_EQ(Active(), A) << Path;
        Form->OpenDocumentFile(Second.string());
        Settle();
        EXPECT_EQ(Active(), B);
    }
    // An untitled window holds no file and is never taken for one.
    Form->NewDocument();
    Settle();
    EXPECT_EQ(Form->DocumentWindows().size(), 3u);
    EXPECT_EQ(Form->FindDocumentWindow("untitled.geo"), nullptr);
}

// The main window's placement is kept in the registry file when it closes and comes back with the next.
// The main window's placement as a run left it: its normal place and its state (2: maximised).
void StoreMainPlacement(const QRect& Normal, int State) {
    TRegIniFile Ini(ProgramRegistryKey(GExeName));
    Ini.WriteInteger("MainFormPosition", "FormSaveVersion", 2);
    Ini.WriteInteger("MainFormPosition", "FormLeft", Normal.x());
    Ini.WriteInteger("MainFormPosition", "FormTop", Normal.y());
    Ini.WriteInteger("MainFormPosition", "FormWidth", Normal.width());
    Ini.WriteInteger("MainFormPosition", "FormHeight", Normal.height());
    Ini.WriteInteger("MainFormPosition", "WindowState", State);
    Ini.Flush();
}

class FirstMinutesRestart : public ::testing::Test {
public:
    // No placement and no desktop of another test; none left for the next.
    static void Forget() {
        std::filesystem::remove(RegistryFileName());
        std::filesystem::remove(TVkDockingInterface::DesktopFileName());
    }

protected:
    static void SetUpTestSuite() { StartModelGlobals(); }
    static void TearDownTestSuite() { StopModelGlobals(); }
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }
};

TEST_F(FirstMinutesRestart, TheFirstWindowFitsTheScreenAndAMaximizedOneComesBackMaximized) {
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TMainForm Form;
        Form.show();
        SettleExposed(Form);
        // Its status bar, with the mode hint, is on the screen.
        const QRect Bar(Form.statusBar()->mapToGlobal(QPoint(0, 0)), Form.statusBar()->size());
        EXPECT_TRUE(Screen.contains(Bar)) << Bar.y() << " " << Screen.bottom();
        if (UnderWindowManager()) {
            EXPECT_TRUE(Screen.contains(Form.frameGeometry()));
        }
        Form.showMaximized();
        SettleExposed(Form);
    }
    TMainForm Again;
    Again.show();
    SettleExposed(Again);
    EXPECT_TRUE(Again.isMaximized());
    if (UnderWindowManager()) {
        // Settles until the window manager has given the maximized size (ten seconds at most: a busy
        // machine's window manager takes its time).
        SettleUntil([&] { return Again.frameGeometry().width() >= Screen.width() - 2 && Again.frameGeometry().height() >= Screen.height() - 2; });
        EXPECT_GE(Again.frameGeometry().width(), Screen.width() - 2);
        EXPECT_GE(Again.frameGeometry().height(), Screen.height() - 2);
    }
}

TEST_F(FirstMinutesRestart, TheProgramStartsMaximizedWhenItWasLeftSo) {
    {
        TMainForm Form;
        Form.show();
        SettleExposed(Form);
        Form.showMaximized();
        SettleExposed(Form);
        Form.close();
    }
    const std::unique_ptr<TMainForm> Again = StartProgram({}, 0);
    SettleExposed(*Again);
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Until the window manager has given the maximised size.
    SettleUntil([&] {
        return Again->isMaximized() && (!UnderWindowManager() || (Again->frameGeometry().width() >= Screen.width() - 2 &&
                                                                  Again->frameGeometry().height() >= Screen.height() - 2));
    });
    EXPECT_TRUE(Again->isMaximized());
    if (UnderWindowManager()) {
        EXPECT_GE(Again->frameGeometry().width(), Screen.width() - 2);
        EXPECT_GE(Again->frameGeometry().height(), Screen.height() - 2);
    }
}

// A main window left on a larger screen, mostly beyond this one's edges, comes back whole on this one;
// and one left whole at this screen's foot stays whole: under a window manager its frame too, once the
// window manager has framed it (its frame may be taller than the program guesses before).
TEST_F(FirstMinutesRestart, AWindowComesBackWithItsFrameOnTheScreen) {
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QRect& Left : {QRect(Screen.right() - 150, Screen.bottom() - 100, 700, 400),
                              QRect(Screen.left() + 40, Screen.bottom() + 1 - 4 - 400, 700, 400)}) {
        const std::string Case = std::to_string(Left.x()) + "," + std::to_string(Left.y());
        Forget();
        StoreMainPlacement(Left, 0);
        TMainForm Form;
        Form.show();
        SettleExposed(Form);
        EXPECT_EQ(Form.size(), Left.size()) << Case;
        EXPECT_TRUE(Screen.contains(Form.geometry())) << Case;
        if (UnderWindowManager()) {
            SettleUntil([&] { return Form.frameGeometry() != Form.geometry() && Screen.contains(Form.frameGeometry()); });
            const QRect Frame = Form.frameGeometry();
            EXPECT_TRUE(Screen.contains(Frame)) << Case << ": " << Frame.x() << "," << Frame.y() << " " << Frame.width() << "x"
                                                << Frame.height();
        }
    }
}

TEST_F(FirstMinutesRestart, AFloatingToolWindowComesBackInFrontOfTheMainWindow) {
    {
        TMainForm Form;
        Form.show();
        SettleExposed(Form);
        TToolWindowForm* Tool = GetErrorsForm();
        ShowToolWindow(Tool);
        SettleExposed(*Tool);
        Form.close();
        Settle();
    }
    TMainForm Again;
    Again.show();
    SettleExposed(Again);
    TToolWindowForm* Tool = GetErrorsForm();
    ASSERT_TRUE(Tool->isVisible());
    ASSERT_TRUE(Tool->isFloating());
    SettleExposed(*Tool);
    // What the screen shows where the tool window is: the tool window's own pixels, not the main
    // window's; once the window system has drawn it.
    int Same = 0, Count = 0;
    SettleUntil([&] {
        const QImage Own = Tool->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage Shown = ScreenOf(*Tool);
        Same = Count = 0;
        for (int Y = 0; Y < Own.height() && Y < Shown.height(); Y += 7)
            for (int X = 0; X < Own.width() && X < Shown.width(); X += 7, ++Count) Same += Own.pixel(X, Y) == Shown.pixel(X, Y);
        return Same > Count * 9 / 10;
    });
    EXPECT_GT(Same, Count * 9 / 10) << Same << " of " << Count;
    Tool->close();
    Settle();
}

// Every tool window of Edit > Editor Tool Windows open at once, on whatever screen: each opens where it
// hides the least of the others, and each stays at least 90 % visible under those opened after it, on
// the bare display and under a window manager (which frames a window while the program places it). And
// the desktop comes back as it was left.
class FirstMinutesToolWindows : public test::TDocumentWindowFixture {
protected:
    void SetUp() override {
        FirstMinutesRestart::Forget();
        TDocumentWindowFixture::SetUp();
    }
    void TearDown() override {
        TDocumentWindowFixture::TearDown();
        FirstMinutesRestart::Forget();
    }
    static void Wait(int Times = 30) {
        for (int I = 0; I < Times; ++I) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(UnderWindowManager() ? 20 : 5));
        }
    }
    // Waits until Done holds, ten seconds at most.
    static void WaitFor(const std::function<bool()>& Done) { SettleUntil(Done); }
    // The program quits (its desktop and placement stored) and, after Between, starts again.
    void Restart(const std::function<void()>& Between = {}) {
        Form->close();
        Form.reset();
        Settle();
        if (Between) Between();
        Form = std::make_unique<TMainForm>();
        Form->show();
        SettleExposed(*Form);
    }
};

// Opens the tool windows of Items from the main window's menu, in that order, each new one on top;
// answers the windows that opened, in that order (not those of Open, open before).
std::vector<QWidget*> OpenFromTheMenu(TMainForm& Form, const std::vector<QAction*>& Items,
                                      const std::function<void(int)>& Wait, const std::vector<QWidget*>& Open = {}) {
    std::vector<QWidget*> Windows;
    for (QAction* Item : Items) {
        // From the main window's menu, as a user opens them.
        Form.activateWindow();
        (void)QTest::qWaitForWindowActive(&Form, 2000);
        Item->trigger();
        const auto Opened = [&] {
            std::vector<QWidget*> New;
            for (QWidget* Top : QApplication::topLevelWidgets())
                if (Top != &Form && Top->isVisible() && Top->windowType() != Qt::Popup &&
                    Top->windowType() != Qt::ToolTip && std::find(Windows.begin(), Windows.end(), Top) == Windows.end() &&
                    std::find(Open.begin(), Open.end(), Top) == Open.end())
                    New.push_back(Top);
            return New;
        };
        // Until the new window is on the screen (one that docks opens none), and a little longer.
        SettleUntil(
            [&] {
                const std::vector<QWidget*> New = Opened();
                return !New.empty() && New.front()->windowHandle() && New.front()->windowHandle()->isExposed();
            },
            3000);
        Wait(3);
        const std::vector<QWidget*> New = Opened();
        Windows.insert(Windows.end(), New.begin(), New.end());
        // A window that docks in the main window (Hydrostatics) opens no window of its own.
        EXPECT_LE(New.size(), 1u) << Item->text().toStdString();
    }
    // The window manager frames and places them in its own time: until every one is on the screen
    // and its place has held a while.
    const auto Shown = [&] {
        return std::all_of(Windows.begin(), Windows.end(), [](QWidget* T) {
            return T->windowHandle() && T->windowHandle()->isExposed() && T->frameGeometry().width() > 1 &&
                   T->frameGeometry().height() > 1;
        });
    };
    std::vector<QRect> Last;
    for (int Held = 0, I = 0; Held < 10 && I < 500; ++I) {
        Wait(1);
        std::vector<QRect> Now;
        for (QWidget* T : Windows) Now.push_back(T->frameGeometry());
        Held = Shown() && Now == Last ? Held + 1 : 0;
        Last = Now;
    }
    return Windows;
}

// Each of Windows (in the order they opened, each on top of the earlier ones) at least 90 % visible
// on the screen, counted on a grid of 4 pixels; and what the screen shows there is the window's own.
void ExpectEachNineTenthsVisible(const std::vector<QWidget*>& Windows, const std::string& Order) {
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // What the screen shows: where the program believes a window is, and the window manager's
    // stacking, are taken on trust nowhere. A point counted visible shows the window's own pixel.
    struct TCount {
        int Seen = 0, All = 0, Compared = 0, Same = 0;
        // A few of the points where the screen shows something else.
        std::vector<QPoint> Other;
    };
    const auto Count = [&](std::size_t I, const QImage& Shot) {
        const QRect A = Windows[I]->frameGeometry(), Inside = Windows[I]->geometry();
        const QImage Own = Windows[I]->grab().toImage().convertToFormat(QImage::Format_RGB32);
        TCount C;
        for (int Y = A.top(); Y <= A.bottom(); Y += 4)
            for (int X = A.left(); X <= A.right(); X += 4, ++C.All) {
                bool Hidden = !Screen.contains(X, Y);
                for (std::size_t J = I + 1; J < Windows.size() && !Hidden; ++J)
                    Hidden = Windows[J]->frameGeometry().contains(X, Y);
                C.Seen += !Hidden;
                const QPoint Mine = QPoint(X, Y) - Inside.topLeft();
                if (Hidden || !Inside.contains(X, Y) || !Shot.rect().contains(X, Y) || !Own.rect().contains(Mine)) continue;
                ++C.Compared;
                const bool Same = Shot.pixel(X, Y) == Own.pixel(Mine);
                C.Same += Same;
                if (!Same && C.Other.size() < 8) C.Other.emplace_back(X, Y);
            }
        return C;
    };
    // A busy machine may show a window's last paint late: the screen is taken again, for ten seconds at
    // most, until every window shows its own pixels.
    QImage Shot;
    for (int Try = 0; Try < 20; ++Try) {
        Shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        bool Shown = true;
        for (std::size_t I = 0; I < Windows.size(); ++I) {
            const TCount C = Count(I, Shot);
            if (C.Same * 10 >= C.Compared * 9) continue;
            Shown = false;
            // Where the window system itself has this window on top (its stacking and places, not the
            // program's belief), the screen still shows what was there before it: on a busy machine its
            // paint may be lost, and it is asked for again. Any other window on top stays a fault.
            if (!C.Other.empty() && std::all_of(C.Other.begin(), C.Other.end(),
                                                [&](const QPoint& P) { return QApplication::topLevelAt(P) == Windows[I]; }))
                Windows[I]->update();
        }
        if (Shown) break;
        for (int K = 0; K < 20; ++K) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    for (std::size_t I = 0; I < Windows.size(); ++I) {
        const QRect A = Windows[I]->frameGeometry();
        const auto [Seen, All, Compared, Same, Other] = Count(I, Shot);
        const std::string Name = Windows[I]->windowTitle().toStdString();
        EXPECT_GE(Seen * 10, All * 9) << Name << " at " << A.x() << "," << A.y() << " " << A.width() << "x"
                                      << A.height() << ": " << Seen * 100 / std::max(1, All) << " % visible"
                                      << (Windows[I]->isWindow() ? "" : " (docked)")
                                      << (Windows[I]->isVisible() ? "" : " (hidden)") << "; order " << Order;
        EXPECT_GE(Same * 10, Compared * 9) << Name << ": the screen shows " << Same << " of its " << Compared
                                           << " points at " << A.x() << "," << A.y() << "; order " << Order;
        // Never shorter than it is of use at; the Hydrostatics rows show whole or scroll.
        if (const auto* Dock = qobject_cast<const TVkDockForm*>(Windows[I]); Dock && Dock->isFloating()) {
            EXPECT_GE(Dock->height(), Dock->LeastHeight()) << Name << "; order " << Order;
        }
        if (const auto* Hydrostatics = qobject_cast<const THydrostaticsFloatForm*>(Windows[I])) {
            TVkGrid& Rows = *Hydrostatics->VkGrid1;
            int Needed = 0;
            for (int R = 0; R < Rows.GetRowCount(); ++R) Needed += Rows.Row(R).GetHeight();
            EXPECT_TRUE(Rows.ClientHeight() >= Needed || (Rows.WindowScrollBar(1) && Rows.WindowScrollBar(1)->isVisible()))
                << "Hydrostatics shows " << Rows.ClientHeight() << " of its rows' " << Needed << " px; order " << Order;
        }
    }
}

TEST_F(FirstMinutesToolWindows, AllElevenOpenEachAtLeastNineTenthsVisibleInAnyOrder) {
    TViewform* W = OpenWindow(std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "yacht.geo");
    ASSERT_NE(W, nullptr);
    // As the menu lists them.
    // As the menu lists them, then the Help window (10), which shares the screen with them.
    const std::vector<QAction*> Menu{Form->SelectionDockerAction, Form->PropertiesAction, Form->PermeabilitiesAction,
                                     Form->HierarchyAction,       Form->GroupsAction,     Form->OpeningsAction,
                                     Form->ErrorsAction,          Form->HydrostaticsAction, Form->CalculatorAction,
                                     Form->ConsoleAction,         Form->HelpAction};
    // From the last item up to the first, then the orders a review found short of room, then seeded
    // shuffles of all eleven: two in a plain run, twenty with SARNOVA_LONG.
    std::vector<std::vector<int>> Orders{{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {1, 0, 2, 9, 8, 3, 4, 7, 6, 5},
                                         {5, 6, 7, 8, 9, 0, 1, 2, 3, 4}, {3, 7, 0, 9, 1, 5, 8, 2, 6, 4, 10}};
    std::mt19937 Random(std::getenv("SARNOVA_SEED") ? std::atoi(std::getenv("SARNOVA_SEED")) : 106);
    for (int I = std::getenv("SARNOVA_LONG") ? 20 : 2; I > 0; --I) {
        std::vector<int> Order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        std::shuffle(Order.begin(), Order.end(), Random);
        Orders.push_back(Order);
    }
    // Alone on the screen, a window opens at the height it wants, though all ten would make it share.
    {
        const std::vector<QWidget*> Alone = OpenFromTheMenu(*Form, {Form->PropertiesAction}, [](int Times) { Wait(Times); });
        ASSERT_EQ(Alone.size(), 1u);
        EXPECT_EQ(Alone.front()->height(), 480);
        const QPointer<QWidget> Closing = Alone.front();
        Closing->close();
        WaitFor([&] { return !Closing || !Closing->isVisible(); });
    }
    for (const std::vector<int>& Order : Orders) {
        std::string Named;
        std::vector<QAction*> Items;
        for (const int I : Order) {
            Items.push_back(Menu[static_cast<std::size_t>(I)]);
            Named += std::to_string(I) + " ";
        }
        const std::vector<QWidget*> Windows = OpenFromTheMenu(*Form, Items, [](int Times) { Wait(Times); });
        ExpectEachNineTenthsVisible(Windows, Named);
        // Closed again for the next order, each as a user closes it.
        std::vector<QPointer<QWidget>> Closing(Windows.begin(), Windows.end());
        for (QWidget* Window : Windows) Window->close();
        WaitFor([&] { return std::none_of(Closing.begin(), Closing.end(), [](const QPointer<QWidget>& T) { return T && T->isVisible(); }); });
        Wait(3);
        if (HasFailure()) break;
    }
}

// The Help window shares the screen with the ten: opened before them, none of the eleven is hidden by
// more than a tenth.
TEST_F(FirstMinutesToolWindows, TheHelpWindowOpenedFirstLeavesTheTenWhole) {
    TViewform* W = OpenWindow(std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "yacht.geo");
    ASSERT_NE(W, nullptr);
    const std::vector<QAction*> Items{Form->HelpAction,        Form->OpeningsAction,   Form->PermeabilitiesAction,
                                      Form->CalculatorAction,  Form->SelectionDockerAction, Form->ErrorsAction,
                                      Form->HierarchyAction,   Form->ConsoleAction,    Form->PropertiesAction,
                                      Form->HydrostaticsAction, Form->GroupsAction};
    const std::vector<QWidget*> Windows = OpenFromTheMenu(*Form, Items, [](int Times) { Wait(Times); });
    ExpectEachNineTenthsVisible(Windows, "Help 5 2 8 0 6 3 9 1 7 4");
}

// The outer rectangle of a window as the window manager frames it; where it tells no frame, with the
// main window's (Host), or on a bare display the frame of a usual title bar and border.
QRect FramedRect(const QWidget& Window, const QWidget& Host) {
    const QRect Frame = Window.frameGeometry();
    if (Frame != Window.geometry()) return Frame;
    const QRect Outer = Host.frameGeometry(), Inner = Host.geometry();
    const QMargins Margins = Outer != Inner ? QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                                                       Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom())
                                            : QMargins(4, 28, 4, 4);
    return Window.geometry().marginsAdded(Margins);
}

// Whether a place of Size lies on Screen, 4 px from its edges, from every rectangle of Taken and with
// room to spare: searched pixel by pixel over sums of the screen's taken pixels.
bool AnyFreePlace(const QRect& Screen, const std::vector<QRect>& Taken, QSize Size) {
    const int W = Screen.width(), H = Screen.height();
    std::vector<int> Sum(static_cast<std::size_t>((W + 1) * (H + 1)), 0);
    const auto At = [&](int X, int Y) -> int& { return Sum[static_cast<std::size_t>(Y * (W + 1) + X)]; };
    std::vector<char> Near(static_cast<std::size_t>(W * H), 0);
    for (const QRect& T : Taken) {
        const QRect Kept = T.adjusted(-4, -4, 4, 4).intersected(Screen);
        for (int Y = Kept.top(); Y <= Kept.bottom(); ++Y)
            for (int X = Kept.left(); X <= Kept.right(); ++X) Near[static_cast<std::size_t>((Y - Screen.top()) * W + X - Screen.left())] = 1;
    }
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) At(X + 1, Y + 1) = Near[static_cast<std::size_t>(Y * W + X)] + At(X, Y + 1) + At(X + 1, Y) - At(X, Y);
    const int Wide = Size.width() + 8, High = Size.height() + 8;
    for (int Y = 4; Y + High <= H - 4; ++Y)
        for (int X = 4; X + Wide <= W - 4; ++X)
            if (At(X + Wide, Y + High) - At(X, Y + High) - At(X + Wide, Y) + At(X, Y) == 0) return true;
    return false;
}

// The main window anywhere on the screen (low, partly below it, across its lower half, narrow at the
// top, and places drawn at random): each of the eleven opened in turn lies whole on the screen and
// clear of the main window's menu and tool bars, and lies on one opened before it only where no
// place of its least height was free of them all. Screens of every size the suite runs on.
TEST_F(FirstMinutesToolWindows, WhereverTheMainWindowStandsEachOpensClearOfTheOthersWhileThereIsRoom) {
    TViewform* W = OpenWindow(std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "yacht.geo");
    ASSERT_NE(W, nullptr);
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::vector<QAction*> Menu{Form->SelectionDockerAction, Form->PropertiesAction, Form->PermeabilitiesAction,
                                     Form->HierarchyAction,       Form->GroupsAction,     Form->OpeningsAction,
                                     Form->ErrorsAction,          Form->HydrostaticsAction, Form->CalculatorAction,
                                     Form->ConsoleAction,         Form->HelpAction};
    // Where the main window stands, in thousandths of the screen: left, top, width, height.
    struct TStand {
        int Left, Top, Width, Height;
    };
    std::vector<TStand> Stands{{293, 417, 684, 547}, {0, 430, 995, 534}, {195, 586, 781, 651}, {0, 0, 488, 521}};
    std::mt19937 Random(std::getenv("SARNOVA_SEED") ? std::atoi(std::getenv("SARNOVA_SEED")) : 1066);
    for (int I = std::getenv("SARNOVA_LONG") ? 8 : 1; I > 0; --I)
        Stands.push_back({int(Random() % 500), int(Random() % 700), 450 + int(Random() % 550), 450 + int(Random() % 500)});
    for (const TStand& Stand : Stands) {
        const QRect Wanted(Screen.left() + Screen.width() * Stand.Left / 1000, Screen.top() + Screen.height() * Stand.Top / 1000,
                           Screen.width() * Stand.Width / 1000, Screen.height() * Stand.Height / 1000);
        Form->setGeometry(Wanted);
        WaitFor([&] { return Form->geometry() == Wanted; });
        Wait(10);
        std::vector<int> Order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        std::shuffle(Order.begin(), Order.end(), Random);
        std::string Named = "main window at " + std::to_string(Form->x()) + "," + std::to_string(Form->y()) + ", order ";
        std::vector<QAction*> Items;
        for (const int I : Order) {
            Items.push_back(Menu[static_cast<std::size_t>(I)]);
            Named += std::to_string(I) + " ";
        }
        const std::vector<QWidget*> Windows = OpenFromTheMenu(*Form, Items, [](int Times) { Wait(Times); });
        const QRect HostFrame = FramedRect(*Form, *Form);
        const QRect Bars = QRect(QPoint(HostFrame.left(), HostFrame.top()), QPoint(HostFrame.right(), Form->geometry().top() + 79));
        // As large as the window manager frames it, and no smaller than the frame the program allows for.
        const QMargins Frame(Form->geometry().left() - HostFrame.left(), Form->geometry().top() - HostFrame.top(),
                             HostFrame.right() - Form->geometry().right(), HostFrame.bottom() - Form->geometry().bottom());
        for (std::size_t I = 0; I < Windows.size(); ++I) {
            const auto* Dock = qobject_cast<const TVkDockForm*>(Windows[I]);
            if (!Dock || !Dock->isFloating()) continue;
            const QRect Mine = FramedRect(*Dock, *Form);
            const std::string Name = Dock->windowTitle().toStdString() + "; " + Named;
            EXPECT_TRUE(Screen.contains(Mine)) << Name << ": at " << Mine.x() << "," << Mine.y() << " " << Mine.width() << "x" << Mine.height();
            EXPECT_FALSE(Mine.intersects(Bars.intersected(Screen))) << Name << ": on the main window's bars, at " << Mine.y();
            std::vector<QRect> Before{Bars};
            bool Covers = false;
            for (std::size_t J = 0; J < I; ++J) {
                const auto* Other = qobject_cast<const TVkDockForm*>(Windows[J]);
                if (!Other || !Other->isFloating()) continue;
                Before.push_back(FramedRect(*Other, *Form));
                Covers = Covers || Mine.intersects(Before.back());
            }
            const QSize Least(std::max(Mine.width(), Dock->width() + Frame.left() + Frame.right()),
                              std::max(Dock->LeastHeight(), 120) + std::max(Mine.height() - Dock->height(), Frame.top() + Frame.bottom()));
            if (Covers) {
                std::string Rects;
                for (const QRect& R : Before)
                    Rects += " (" + std::to_string(R.x()) + "," + std::to_string(R.y()) + " " + std::to_string(R.width()) + "x" +
                             std::to_string(R.height()) + ")";
                EXPECT_FALSE(AnyFreePlace(Screen, Before, Least))
                    << Name << ": at " << Mine.x() << "," << Mine.y() << " " << Mine.width() << "x" << Mine.height()
                    << ", least " << Least.height() << ", lies on another of" << Rects << " though there was room";
            }
        }
        std::vector<QPointer<QWidget>> Closing(Windows.begin(), Windows.end());
        for (QWidget* Window : Windows) Window->close();
        WaitFor([&] { return std::none_of(Closing.begin(), Closing.end(), [](const QPointer<QWidget>& T) { return T && T->isVisible(); }); });
        Wait(3);
        if (HasFailure()) break;
    }
}

// The user moves a tool window onto another's place, which frees its own: the windows opened after
// that share the room left as on a fresh desktop (shorter where they must), none hidden by more than a
// tenth. The user's own pile is not counted.
TEST_F(FirstMinutesToolWindows, WindowsOpenedAfterTheUserMovedOneStayWhole) {
    TViewform* W = OpenWindow(std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "ship.geo");
    ASSERT_NE(W, nullptr);
    const std::vector<QWidget*> First = OpenFromTheMenu(
        *Form, {Form->HydrostaticsAction, Form->PropertiesAction, Form->SelectionDockerAction}, [](int Times) { Wait(Times); });
    QWidget* Attributes = GetEntityForm();
    const QPoint Onto = GetSelectionForm()->pos();
    ASSERT_TRUE(Attributes->isVisible() && GetSelectionForm()->isVisible());
    Attributes->move(Onto);
    WaitFor([&] { return Attributes->pos() == Onto; });
    Wait(10);
    const std::vector<QWidget*> Later =
        OpenFromTheMenu(*Form,
                        {Form->HelpAction, Form->ConsoleAction, Form->CalculatorAction, Form->ErrorsAction,
                         Form->OpeningsAction, Form->GroupsAction, Form->HierarchyAction, Form->PermeabilitiesAction},
                        [](int Times) { Wait(Times); }, First);
    ExpectEachNineTenthsVisible(Later, "7 1 0, Attributes moved onto Entities, 10 9 8 6 5 4 3 2");
}

// A window of the program that is not a tool window (the Macro Editor) leaves the tool windows their
// places: they lie over it, as over the main window, and none hides another.
TEST_F(FirstMinutesToolWindows, TheMacroEditorOpenFirstLeavesTheToolWindowsWhole) {
    TViewform* W = OpenWindow(std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "ship.geo");
    ASSERT_NE(W, nullptr);
    W->ShowMacroEditor();
    WaitFor([&] { return W->IsMacroEditorShowing(); });
    Wait(10);
    const std::vector<QAction*> Items{Form->SelectionDockerAction, Form->PropertiesAction, Form->HydrostaticsAction,
                                      Form->ConsoleAction,         Form->GroupsAction,     Form->ErrorsAction};
    std::vector<QWidget*> Open;
    for (QWidget* Top : QApplication::topLevelWidgets())
        if (Top->isVisible() && Top != Form.get()) Open.push_back(Top);
    ASSERT_FALSE(Open.empty());
    const std::vector<QWidget*> Windows = OpenFromTheMenu(*Form, Items, [](int Times) { Wait(Times); }, Open);
    ExpectEachNineTenthsVisible(Windows, "Macro Editor 0 1 7 9 4 6");
    W->HideMacroEditor();
}

// The Macro Editor belongs to the main window as the tool windows do: the main window activated (as a
// click on it does), or a table opened from it, leaves the editor in front of it.
TEST_F(FirstMinutesToolWindows, TheMacroEditorStaysOverTheMainWindowWhenItIsActivated) {
    TViewform* W = OpenWindow(std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "ship.geo");
    ASSERT_NE(W, nullptr);
    W->ShowMacroEditor();
    QWidget* Editor = nullptr;
    WaitFor([&] {
        for (QWidget* Top : QApplication::topLevelWidgets())
            if (Top->objectName() == "TextEditForm" && Top->isVisible()) Editor = Top;
        return Editor && Editor->windowHandle() && Editor->windowHandle()->isExposed();
    });
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->windowHandle()->transientParent(), Form->windowHandle());
    EXPECT_EQ(Editor->windowType(), Qt::Dialog);
    EXPECT_FALSE(Editor->isModal());
    if (UnderWindowManager()) {
        Form->raise();
        Form->activateWindow();
        (void)QTest::qWaitForWindowActive(Form.get(), 2000);
        Wait(20);
        ExpectEachNineTenthsVisible({Editor}, "Macro Editor, then the main window activated");
    }
    W->HideMacroEditor();
}

// The Macro Editor opens where it was left, restart after restart: its place is not taken for its
// frame's.
TEST_F(FirstMinutesToolWindows, TheMacroEditorComesBackWhereItWasLeft) {
    const auto Open = [&] {
        TViewform* W = NewWindow();
        EXPECT_NE(W, nullptr);
        if (!W) return QRect();
        W->ShowMacroEditor();
        QWidget* Editor = nullptr;
        WaitFor([&] {
            for (QWidget* Top : QApplication::topLevelWidgets())
                if (Top->objectName() == "TextEditForm" && Top->isVisible()) Editor = Top;
            return Editor && Editor->windowHandle() && Editor->windowHandle()->isExposed() &&
                   (!UnderWindowManager() || Editor->frameGeometry() != Editor->geometry());
        });
        EXPECT_NE(Editor, nullptr);
        Wait(UnderWindowManager() ? 10 : 1);
        return Editor ? Editor->geometry() : QRect();
    };
    const QRect First = Open();
    for (int Run = 1; Run <= 2; ++Run) {
        Restart();
        EXPECT_EQ(Open(), First) << "restart " << Run;
    }
}

// The main window maximised and the Attributes window where the user left them come back so, also
// when a document window opens at once; the Attributes window grows by itself to show a wide frame,
// but not once it is back at the size the user left it.
TEST_F(FirstMinutesToolWindows, TheDesktopComesBackAsItWasLeft) {
    // Narrower than the options frame a document shows in it.
    const QRect Left(300, 240, 200, 440);
    ASSERT_NE(NewWindow(), nullptr);
    TEntityForm* Attributes = GetEntityForm();
    ShowToolWindow(Attributes);
    SettleExposed(*Attributes);
    Attributes->setGeometry(Left);
    WaitFor([&] { return Attributes->geometry() == Left; });
    ASSERT_EQ(Attributes->geometry(), Left);
    Form->showMaximized();
    WaitFor([&] { return Form->isMaximized(); });
    Restart();
    // A document: the Attributes window shows its options frame.
    ASSERT_NE(NewWindow(), nullptr);
    Wait();
    Attributes = GetEntityForm();
    ASSERT_TRUE(Attributes->isVisible());
    ASSERT_NE(Attributes->ShownFrame(), nullptr);
    EXPECT_GT(Attributes->ShownFrame()->minimumSizeHint().width(), Left.width());
    EXPECT_EQ(Attributes->geometry(), Left);
    Wait(UnderWindowManager() ? 100 : 1);
    EXPECT_TRUE(Form->isMaximized());
    if (UnderWindowManager()) {
        const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_GE(Form->frameGeometry().width(), Screen.width() - 2);
        EXPECT_GE(Form->frameGeometry().height(), Screen.height() - 2);
    }
}

// Two tool windows dropped onto each other share one window: after a restart that window comes back
// with both in it, each shown.
TEST_F(FirstMinutesToolWindows, ToolWindowsSharingAWindowComeBackInIt) {
    ASSERT_NE(NewWindow(), nullptr);
    TVkConjoinDockSiteForm* Shared = GDockingManager->CreateConjoinSite();
    Shared->setGeometry(380, 278, 425, 420);
    Shared->DockClient(GetEntityForm(), nullptr, alNone);
    Shared->DockClient(GetHierarchyForm(), GetEntityForm(), alLeft);
    Shared->show();
    SettleExposed(*Shared);
    Restart();
    ASSERT_NE(NewWindow(), nullptr);
    const auto Back = [] {
        auto* Site = qobject_cast<TVkConjoinDockSiteForm*>(GetEntityForm()->HostSite());
        return Site && Site->isVisible() && GetHierarchyForm()->HostSite() == Site && GetEntityForm()->isVisible() &&
               GetHierarchyForm()->isVisible() && Site->windowHandle() && Site->windowHandle()->isExposed();
    };
    WaitFor(Back);
    ASSERT_TRUE(Back()) << "Attributes in " << GetEntityForm()->HostSite() << ", shown " << GetEntityForm()->isVisible()
                        << "; Hierarchy in " << GetHierarchyForm()->HostSite() << ", shown " << GetHierarchyForm()->isVisible();
    auto* Site = GetEntityForm()->HostSite();
    EXPECT_EQ(Site->DockedForms().size(), 2u);
    for (QWidget* Form : std::vector<QWidget*>{GetEntityForm(), GetHierarchyForm()}) {
        EXPECT_GT(Form->width(), 100) << Form->windowTitle().toStdString();
        EXPECT_GT(Form->height(), 100) << Form->windowTitle().toStdString();
    }
    Site->close();
    Settle();
}

// Tool windows brought back by a restart belong to the main window as those opened from its menu do,
// also once its first document view has opened: activated (as a click on it does), the main window
// stays under every one of them.
TEST_F(FirstMinutesToolWindows, ToolWindowsBroughtBackStayOverTheMainWindowWhenItIsActivated) {
    const std::vector<std::function<QWidget*()>> Getters{[] { return GetSelectionForm(); }, [] { return GetEntityForm(); },
                                                         [] { return GetHelpForm(); }, [] { return GetGroupsForm(); }};
    const auto Check = [&](const std::string& Run) {
        SCOPED_TRACE(Run);
        std::vector<QWidget*> Tools;
        for (const auto& Get : Getters) Tools.push_back(Get());
        WaitFor([&] {
            return std::all_of(Tools.begin(), Tools.end(),
                               [](QWidget* T) { return T->isVisible() && T->windowHandle() && T->windowHandle()->isExposed(); });
        });
        for (QWidget* Tool : Tools) {
            ASSERT_TRUE(Tool->isVisible() && Tool->isWindow()) << Tool->windowTitle().toStdString();
            EXPECT_EQ(Tool->windowHandle()->transientParent(), Form->windowHandle()) << Tool->windowTitle().toStdString();
        }
        if (!UnderWindowManager()) return;
        Form->raise();
        Form->activateWindow();
        (void)QTest::qWaitForWindowActive(Form.get(), 2000);
        Wait(20);
        ExpectEachNineTenthsVisible(Tools, Run);
    };
    for (const auto& Get : Getters) ShowToolWindow(Get());
    Wait();
    // The first document view comes after the tool windows.
    ASSERT_NE(OpenWindow(std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples" / "yacht.geo"), nullptr);
    Check("opened from the menu");
    Restart();
    ASSERT_NE(NewWindow(), nullptr);
    Check("brought back");
    for (const auto& Get : Getters) Get()->close();
    Settle();
}

// Puts the floating tool windows of the saved desktop named in Left where Left says; answers how many
// it found.
std::size_t PlaceInSavedDesktop(const std::map<std::string, QRect>& Left) {
    const std::filesystem::path File = TVkDockingInterface::DesktopFileName();
    const std::string Bytes = ReadDesktopBytes(File);
    TVkByteReader Reader(Bytes);
    TVkDesktop Desktop = ReadDesktop(Reader, [](const std::string& Name) { return Name.rfind("MainForm.", 0) == 0; });
    std::size_t Placed = 0;
    for (TVkDesktopPanel& Panel : Desktop.Panels) {
        const auto Place = Left.find(Panel.FullName.substr(0, Panel.FullName.find('.')));
        if (Place == Left.end() || !Panel.ToolWindow) continue;
        Panel.Placement.Left = Place->second.x();
        Panel.Placement.Top = Place->second.y();
        Panel.Placement.Width = Place->second.width();
        Panel.Placement.Height = Place->second.height();
        ++Placed;
    }
    WriteDesktopBytes(File, WriteDesktop(Desktop));
    return Placed;
}

// A desktop left on a screen of another size: left on 1920x1080 and started again on 1024x768 (a
// laptop leaving its dock), every window stands whole on the screen at the size it was left where that
// fits, the main window's normal place behind its maximised state too; left on 1024x768 and started on
// a larger screen, everything comes back exactly. Each desktop run (1024x768, 1920x1080) takes the
// other screen's desktop.
TEST_F(FirstMinutesToolWindows, ADesktopLeftOnAnotherScreenSizeComesBackWholeOnThisOne) {
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    const bool FromLarger = Screen.width() < 1500;
    const QSize Other = FromLarger ? QSize(1920, 1080) : QSize(1024, 768);
    std::map<std::string, std::function<QWidget*()>> Getters;
    for (const std::function<QWidget*()>& Get : std::vector<std::function<QWidget*()>>{
             [] { return GetEntityForm(); }, [] { return GetSelectionForm(); }, [] { return GetErrorsForm(); },
             [] { return GetConsoleForm(); }, [] { return GetGroupsForm(); }, [] { return GetHydrostaticsFloatForm(); },
             [] { return GetPermeabilityForm(); }, [] { return GetHierarchyForm(); }, [] { return GetOpeningsForm(); },
             [] { return GetCalculatorForm(); }, [] { return GetHelpForm(); }})
        Getters[Get()->objectName().toStdString()] = Get;
    // Where the windows were left on the other screen. Tool windows down its right-hand side, two of
    // them apart there but on each other once moved to a smaller screen's edge; then the larger windows
    // of a review, with three more, one of them whole on the smaller screen too. Where the smaller
    // screen has no room for the moved ones around it, that one moves as well.
    const int W = Other.width(), H = Other.height();
    std::vector<std::map<std::string, QRect>> Layouts{
        {{"EntityForm", QRect(W - 420, 100, 300, 200)},
         {"SelectionForm", QRect(W - 320, H - 380, 300, 350)},
         {"ErrorsForm", QRect(W - 330, H - 300, 300, 240)}}};
    if (FromLarger) {
        Layouts.push_back({{"SelectionForm", QRect(1600, 150, 300, 500)}, {"EntityForm", QRect(1480, 600, 420, 420)},
                           {"ConsoleForm", QRect(1675, 761, 240, 160)},   {"GroupsForm", QRect(438, 252, 240, 360)},
                           {"HydrostaticsFloatForm", QRect(684, 641, 257, 284)}});
        // All eleven where they open on the larger screen: three still fit the smaller one where they
        // stand, the eight others are moved onto it, around them.
        std::map<std::string, QRect> All{{"SelectionForm", QRect(947, 252, 260, 400)},
                                         {"EntityForm", QRect(1639, 252, 276, 480)},
                                         {"PermeabilityForm", QRect(104, 252, 268, 160)},
                                         {"HierarchyForm", QRect(701, 252, 240, 360)},
                                         {"OpeningsForm", QRect(132, 441, 240, 360)},
                                         {"ErrorsForm", QRect(378, 641, 300, 240)},
                                         {"HydrostaticsFloatForm", QRect(684, 641, 257, 284)},
                                         {"CalculatorForm", QRect(967, 681, 240, 160)},
                                         {"ConsoleForm", QRect(1675, 761, 240, 160)},
                                         {"HelpForm", QRect(1213, 252, 420, 480)},
                                         {"GroupsForm", QRect(438, 252, 240, 360)}};
        ASSERT_EQ(All.size(), Getters.size());
        Layouts.push_back(All);
        // Every window still touching the smaller screen: one past its right edge by two fifths, one
        // by all but a tenth beside windows that stay where they were.
        Layouts.push_back({{"SelectionForm", QRect(400, 150, 260, 300)}, {"EntityForm", QRect(700, 150, 290, 300)},
                           {"HelpForm", QRect(800, 480, 420, 250)},      {"CalculatorForm", QRect(1000, 150, 240, 160)}});
    }
    else
        Layouts.push_back({{"SelectionForm", QRect(700, 100, 300, 340)}, {"EntityForm", QRect(380, 100, 300, 420)},
                           {"ConsoleForm", QRect(60, 560, 240, 160)},    {"GroupsForm", QRect(60, 100, 240, 360)},
                           {"HydrostaticsFloatForm", QRect(700, 470, 257, 284)}});
    for (const std::map<std::string, QRect>& Left : Layouts) {
        SCOPED_TRACE(Left.size());
        const QRect MainLeft = FromLarger ? QRect(200, 100, 1300, 850) : QRect(60, 30, 900, 650);
        for (const auto& [Name, Rect] : Left) ShowToolWindow(Getters.at(Name)());
        Wait();
        // The desktop and the main window's placement as the other screen left them.
        Restart([&] {
            EXPECT_EQ(PlaceInSavedDesktop(Left), Left.size());
            StoreMainPlacement(MainLeft, 2);
            TRegIniFile Ini(ProgramRegistryKey(GExeName));
            const std::string LeftOn = "0 0 " + std::to_string(W) + " " + std::to_string(H);
            Ini.WriteString("MainFormPosition", "Screens", LeftOn);
            Ini.WriteString("DesktopScreens", TVkDockingInterface::DesktopFileName().filename().string(), LeftOn);
            Ini.Flush();
        });
        std::map<std::string, QWidget*> Tools;
        for (const auto& [Name, Rect] : Left) Tools[Name] = Getters.at(Name)();
        WaitFor([&] {
            return Form->isMaximized() && std::all_of(Tools.begin(), Tools.end(), [](const auto& T) {
                       return T.second->isVisible() && T.second->windowHandle() && T.second->windowHandle()->isExposed();
                   });
        });
        Wait(UnderWindowManager() ? 20 : 1);
        EXPECT_TRUE(Form->isMaximized());
        const auto Whole = [&](const QRect& R) { return Screen.contains(R.marginsAdded(QMargins(4, 28, 4, 4))); };
        for (const auto& [Name, Tool] : Tools) {
            const QRect Was = Left.at(Name), Now = Tool->geometry();
            const std::string Where = Name + " at " + std::to_string(Now.x()) + "," + std::to_string(Now.y()) + " " +
                                      std::to_string(Now.width()) + "x" + std::to_string(Now.height());
            if (Whole(Was) && !FromLarger) {
                EXPECT_EQ(Now, Was) << Where;
            } else {
                // As wide as it was left; as high where the screen has room, never below its use.
                EXPECT_EQ(Now.width(), Was.width()) << Where;
                EXPECT_LE(Now.height(), Was.height()) << Where;
                EXPECT_GE(Now.height(), std::min(Was.height(), qobject_cast<TVkDockForm*>(Tool)->LeastHeight())) << Where;
            }
            EXPECT_TRUE(Screen.contains(Now)) << Where;
            if (UnderWindowManager()) {
                EXPECT_TRUE(Screen.contains(Tool->frameGeometry())) << Where;
            }
            // Those moved onto the smaller screen cover none of the others (as left, two of them did).
            for (const auto& [Another, Window] : Tools) {
                if (FromLarger && Another != Name) {
                    EXPECT_FALSE(Now.intersects(Window->geometry())) << Where << " covers " << Another;
                }
            }
        }
        if (FromLarger) {
            std::vector<QWidget*> Stacked;
            for (const auto& [Name, Tool] : Tools) Stacked.push_back(Tool);
            ExpectEachNineTenthsVisible(Stacked, "restored");
        }
        // Un-maximised, the main window stands whole on this screen.
        const QRect Normal = Form->normalGeometry();
        if (Whole(MainLeft))
            EXPECT_EQ(Normal, MainLeft);
        else
            EXPECT_TRUE(Screen.contains(Normal.marginsAdded(QMargins(4, 28, 4, 4))))
                << Normal.x() << "," << Normal.y() << " " << Normal.width() << "x" << Normal.height();
        // Closed for the next layout.
        for (const auto& [Name, Tool] : Tools) Tool->close();
        Settle();
        FirstMinutesRestart::Forget();
        if (HasFailure()) break;
    }
}

// A desktop left on this screen comes back as it was left, whatever lay where: desktops drawn at random
// (the main window maximised or normal anywhere; tool windows of their own sizes inside the screen, on
// each other, partly past each edge; up to two docked at the main window's edges) are left by the
// program and brought back by a restart. Every floating window comes back where and as large as it was
// left, or, partly past an edge, pulled in by the least move that brings its frame onto the screen; the
// docked ones docked where they were; the main window as it was. Three desktops in a plain run, twenty
// with SARNOVA_LONG, on each screen size the suite runs on.
TEST_F(FirstMinutesToolWindows, ADesktopLeftOnThisScreenComesBackAsItWasLeft) {
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::vector<std::function<QWidget*()>> Getters{
        [] { return GetEntityForm(); },    [] { return GetSelectionForm(); },       [] { return GetErrorsForm(); },
        [] { return GetConsoleForm(); },   [] { return GetGroupsForm(); },          [] { return GetHydrostaticsFloatForm(); },
        [] { return GetPermeabilityForm(); }, [] { return GetHierarchyForm(); },    [] { return GetOpeningsForm(); },
        [] { return GetCalculatorForm(); }, [] { return GetHelpForm(); }};
    // The least move that brings a window's frame onto the screen, made smaller only where it is larger
    // than the screen: a floating tool window whose title Qt draws itself has no frame; any other is
    // given a usual title bar and border before the window manager frames it.
    const auto PulledIn = [&](const QRect& R, const QWidget& Tool) {
        if (Screen.contains(R)) return R;
        const QMargins F = Tool.windowFlags().testFlag(Qt::FramelessWindowHint) ? QMargins() : QMargins(4, 28, 4, 4);
        const int W = std::min(R.width(), Screen.width() - F.left() - F.right());
        const int H = std::min(R.height(), Screen.height() - F.top() - F.bottom());
        const int X = std::max(std::min(R.x(), Screen.x() + Screen.width() - F.right() - W), Screen.x() + F.left());
        const int Y = std::max(std::min(R.y(), Screen.y() + Screen.height() - F.bottom() - H), Screen.y() + F.top());
        return QRect(X, Y, W, H);
    };
    const auto Text = [](const QRect& R) {
        return std::to_string(R.x()) + "," + std::to_string(R.y()) + " " + std::to_string(R.width()) + "x" + std::to_string(R.height());
    };
    std::mt19937 Random(std::getenv("SARNOVA_SEED") ? std::atoi(std::getenv("SARNOVA_SEED")) : 1061);
    const auto Between = [&Random](int Low, int High) { return Low + static_cast<int>(Random() % static_cast<unsigned>(High - Low + 1)); };
    for (int Run = std::getenv("SARNOVA_LONG") ? 20 : 3; Run > 0; --Run) {
        std::vector<int> Order(Getters.size());
        std::iota(Order.begin(), Order.end(), 0);
        std::shuffle(Order.begin(), Order.end(), Random);
        Order.resize(static_cast<std::size_t>(Between(4, static_cast<int>(Getters.size()))));
        const int Docking = Between(0, 2);
        const bool Maximised = Between(0, 2) == 0;
        const int MainW = Screen.width() * Between(55, 90) / 100, MainH = Screen.height() * Between(55, 90) / 100;
        // Whole on the screen with the largest frame the program allows for.
        const QRect MainLeft(Screen.x() + Between(8, Screen.width() - 8 - MainW), Screen.y() + Between(40, Screen.height() - 8 - MainH),
                             MainW, MainH);
        // Where each floating window is left: inside, on one left before it, or past an edge by a tenth
        // to four fifths of its size.
        std::map<std::string, QRect> Left;
        std::map<std::string, Qt::DockWidgetArea> Docked;
        std::string Desktop = std::string(Maximised ? "maximised" : "main " + Text(MainLeft)) + ";";
        std::vector<QRect> Placed;
        for (std::size_t I = 0; I < Order.size(); ++I) {
            auto* Tool = qobject_cast<TVkDockForm*>(Getters[static_cast<std::size_t>(Order[I])]());
            ASSERT_NE(Tool, nullptr);
            const std::string Name = Tool->objectName().toStdString();
            if (static_cast<int>(I) < Docking) {
                Docked[Name] = I == 0 ? Qt::LeftDockWidgetArea : Qt::BottomDockWidgetArea;
                Desktop += " " + Name + " docked";
                continue;
            }
            const int W = std::min(std::max(Tool->minimumSizeHint().width(), Between(220, 460)), Screen.width() - 40);
            const int H = std::min(Tool->LeastHeight() + Between(0, 220), Screen.height() - 60);
            const int Kind = Placed.empty() ? Between(0, 5) : Between(0, 6);
            const int Past = Between(10, 80);
            QRect R(Screen.x() + Between(4, Screen.width() - 4 - W), Screen.y() + Between(28, Screen.height() - 4 - H), W, H);
            if (Kind == 1) R.moveLeft(Screen.x() - W * Past / 100);
            if (Kind == 2) R.moveLeft(Screen.x() + Screen.width() - W + W * Past / 100);
            if (Kind == 3) R.moveTop(Screen.y() + Screen.height() - H + H * Past / 100);
            if (Kind == 4) R.moveTop(Screen.y() - H * Past / 100);
            if (Kind == 6) R.moveTopLeft(Placed[static_cast<std::size_t>(Between(0, static_cast<int>(Placed.size()) - 1))].topLeft() +
                                         QPoint(Between(-80, 80), Between(-80, 80)));
            if (Kind == 5 || Kind == 6) R.moveTopLeft(QPoint(std::clamp(R.x(), Screen.x() - W / 2, Screen.right() - W / 2),
                                                             std::clamp(R.y(), Screen.y(), Screen.bottom() - H / 2)));
            Left[Name] = R;
            Placed.push_back(R);
            Desktop += " " + Name + " " + Text(R);
        }
        SCOPED_TRACE(Desktop);
        for (const int I : Order) ShowToolWindow(Getters[static_cast<std::size_t>(I)]());
        Wait();
        for (const auto& [Name, Area] : Docked) {
            for (const int I : Order) {
                auto* Tool = qobject_cast<TVkDockForm*>(Getters[static_cast<std::size_t>(I)]());
                if (Tool->objectName().toStdString() != Name) continue;
                DetachForm(Tool);
                DockBeside(*Form, Area, nullptr, Tool, alBottom);
                if (TVkDockPanel* Own = FirstDockPanel(Tool)) Own->SetDockSite(false);
                Tool->show();
            }
        }
        Wait();
        Restart([&] {
            EXPECT_EQ(PlaceInSavedDesktop(Left), Left.size());
            StoreMainPlacement(MainLeft, Maximised ? 2 : 0);
        });
        std::vector<TVkDockForm*> Tools;
        for (const int I : Order) Tools.push_back(qobject_cast<TVkDockForm*>(Getters[static_cast<std::size_t>(I)]()));
        // Until every window shows and has held its place a while (the window manager frames them): ten
        // looks in a row and half a second at least, however long a busy machine takes to get there
        // (a minute at most).
        std::vector<QRect> Last;
        const QDeadlineTimer GiveUp(60000);
        QElapsedTimer Holding;
        for (int Held = 0; (Held < 10 || Holding.elapsed() < 500) && !GiveUp.hasExpired();) {
            Wait(1);
            std::vector<QRect> Now;
            bool Shown = Maximised == Form->isMaximized();
            for (const TVkDockForm* Tool : Tools) {
                Now.push_back(Tool->geometry());
                Shown = Shown && Tool->isVisible() && (!Tool->isFloating() || (Tool->windowHandle() && Tool->windowHandle()->isExposed()));
            }
            Held = Shown && Now == Last ? Held + 1 : 0;
            if (Held == 1) Holding.start();
            Last = Now;
        }
        EXPECT_EQ(Form->isMaximized(), Maximised);
        if (!Maximised) {
            EXPECT_EQ(Form->normalGeometry(), MainLeft) << Text(Form->normalGeometry());
        }
        for (TVkDockForm* Tool : Tools) {
            const std::string Name = Tool->objectName().toStdString();
            ASSERT_TRUE(Tool->isVisible()) << Name;
            if (const auto Area = Docked.find(Name); Area != Docked.end()) {
                EXPECT_FALSE(Tool->isFloating()) << Name;
                EXPECT_EQ(Form->dockWidgetArea(Tool), Area->second) << Name;
                continue;
            }
            const QRect Was = Left.at(Name), Now = Tool->geometry(), Least = PulledIn(Was, *Tool);
            const std::string Where = Name + " left at " + Text(Was) + " is back at " + Text(Now) + "; pulled in it would be at " + Text(Least);
            EXPECT_TRUE(Tool->isFloating()) << Name;
            if (Now == Was) continue;
            // Pulled in: by the least move, unless that lays it on a window it did not lie on as left and
            // the screen has room elsewhere. The windows it must then keep 4 px from: those others where
            // they came back, and where the least move puts them (a window pulled in after it found them
            // there). No place nearer than the nearest such room, found pixel by pixel.
            std::vector<QRect> Untouched, Avoided;
            for (TVkDockForm* Other : Tools)
                if (Other != Tool && Other->isFloating() && !Was.intersects(Left.at(Other->objectName().toStdString()))) {
                    Untouched.push_back(Other->geometry());
                    Avoided.push_back(Other->geometry());
                    Avoided.push_back(PulledIn(Left.at(Other->objectName().toStdString()), *Other));
                }
            const auto Apart = [](const QRect& A, const std::vector<QRect>& Others, int Gap) {
                return std::none_of(Others.begin(), Others.end(), [&](const QRect& O) { return A.intersects(O.adjusted(-Gap, -Gap, Gap, Gap)); });
            };
            long long Nearest = -1;
            for (int Y = Screen.top(); Y + Least.height() <= Screen.y() + Screen.height(); ++Y)
                for (int X = Screen.left(); X + Least.width() <= Screen.x() + Screen.width(); ++X) {
                    const long long D = 1LL * (X - Least.x()) * (X - Least.x()) + 1LL * (Y - Least.y()) * (Y - Least.y());
                    if ((Nearest < 0 || D < Nearest) && Apart(QRect(QPoint(X, Y), Least.size()), Avoided, 4)) Nearest = D;
                }
            if (Now == Least) {
                EXPECT_TRUE(Nearest < 0 || Apart(Now, Untouched, 0)) << Where << ", on a window it did not touch with room elsewhere";
                continue;
            }
            EXPECT_FALSE(Apart(Least, Avoided, 0)) << Where << ", moved further than the least move for no window";
            EXPECT_EQ(Now.size(), Least.size()) << Where;
            EXPECT_TRUE(Screen.contains(Now)) << Where;
            EXPECT_TRUE(Apart(Now, Untouched, 4)) << Where << ", on a window it did not touch";
            const long long Moved = 1LL * (Now.x() - Least.x()) * (Now.x() - Least.x()) + 1LL * (Now.y() - Least.y()) * (Now.y() - Least.y());
            EXPECT_TRUE(Nearest < 0 || Moved <= Nearest) << Where << ", moved " << Moved << " (squared) where room is " << Nearest;
        }
        for (TVkDockForm* Tool : Tools) Tool->close();
        Settle();
        if (HasFailure()) break;
    }
}

// ---- The examples ----

const std::filesystem::path Examples = std::filesystem::path(SARNOVA_SOURCE_DIR) / "examples";

// The figures of a recipe's log (examples/make/NAME.log): the rows of numbers after a header that
// starts with Header, each row's numbers in order.
std::vector<std::vector<double>> LoggedRows(const std::string& Name, const std::string& Header) {
    std::ifstream In(Examples / "make" / (Name + ".log"));
    std::vector<std::vector<double>> Rows;
    bool Inside = false;
    for (std::string Line; std::getline(In, Line);) {
        std::istringstream Words(Line);
        std::string First;
        Words >> First;
        if (First == Header) {
            if (Inside) break;
            Inside = true;
            continue;
        }
        if (!Inside) continue;
        std::vector<double> Row;
        std::istringstream Numbers(Line);
        for (double Value; Numbers >> Value;) Row.push_back(Value);
        if (Row.empty()) break;
        Rows.push_back(Row);
    }
    return Rows;
}

double GridNumber(TVkGrid& Grid, int Col, int Row) { return std::stod(Grid.Cell(Col, Row).DisplayText()); }

// Each example opened as a user opens it, its key figures in the windows checked against its recipe's
// log; SARNOVA_SCREENSHOT_DIR collects the pictures of the README (scripts/screenshots).
class FirstMinutesExamples : public test::TDocumentWindowFixture {
protected:
    TViewform* OpenExample(const std::string& Name) {
        TViewform* W = OpenWindow(Examples / (Name + ".geo"));
        if (W) {
            SubWindow(W)->showMaximized();
            SettleExposed(*Form);
            // Turned a little from the plan, as a user turns it to see the hull in 3-D.
            TOpenGLView& View = W->GetView();
            const int X = View.width() / 2, Y = View.height() / 2;
            View.RotateWorldBegin(X, Y);
            View.RotateWorldDrag(X + 60, Y - 90);
            View.RotateWorldEnd();
            W->ZoomAll();
            Settle();
        }
        return W;
    }
    static void ScreenShot(const std::string& Name) { SaveDesktopShot(Name); }
    // Shows Dialog over the main window's right half, for the picture.
    void ShowBeside(QWidget& Dialog, QSize Size) {
        const QRect Main = Form->frameGeometry();
        Dialog.resize(Size.boundedTo(Main.size() - QSize(40, 120)));
        Dialog.move(Main.right() - Dialog.width() - 30, Main.bottom() - Dialog.height() - 60);
        Dialog.show();
        SettleExposed(Dialog);
    }
};

TEST_F(FirstMinutesExamples, TheShipShowsItsHydrostaticTable) {
    ScreenShot("first-start");
    TViewform* W = OpenExample("ship");
    ASSERT_NE(W, nullptr);
    ASSERT_NE(W->GetDocument().FindByName("Ship"), nullptr);
    W->GetDocument().SelectByName("Ship");
    ScreenShot("ship");

    // The hull's own menu shades it, and takes the shading off again.
    TGeometry* Ship = W->GetDocument().FindByName("Ship");
    for (bool On : {true, false}) {
        W->PopupMenu1Popup();
        QMenu* EntityMenu = W->PopupMenu1->actions().first()->menu();
        ASSERT_NE(EntityMenu, nullptr);
        auto* Render = EntityMenu->findChild<QAction*>("RenderEntityItem");
        ASSERT_NE(Render, nullptr);
        EXPECT_EQ(Render->isChecked(), !On);
        Render->trigger();
        EXPECT_EQ(Ship->GetDisplayState(), On ? dsRendered : dsNormal);
    }

    // The generator's frame in the Attributes window: the window widens to show it whole, or scrolls
    // sideways where the screen is too narrow; nothing is cut off.
    RegisterHalvornFrame();
    TEntityForm* Attributes = GetEntityForm();
    ShowToolWindow(Attributes);
    SettleExposed(*Attributes);
    Settle();
    ASSERT_NE(Attributes->ShownFrame(), nullptr);
    const int Needed = Attributes->ShownFrame()->minimumSizeHint().width();
    EXPECT_TRUE(Attributes->FrameArea->viewport()->width() >= Needed ||
                Attributes->FrameArea->horizontalScrollBar()->isVisible())
        << Needed << " " << Attributes->FrameArea->viewport()->width();
    ScreenShot("ship-frame");
    Attributes->close();
    Settle();

    const auto Logged = LoggedRows("ship", "T");
    ASSERT_EQ(Logged.size(), 7u);
    THydrostaticsForm Table;
    Table.SetDocument(&W->GetDocument());
    ShowBeside(Table, {900, 330});
    for (int I = 0; I < 500 && !(Table.GetSections() && Table.Button1->isEnabled()); ++I) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(Table.GetSections(), nullptr);
    Table.Edit1->setText("1, 2, 3, 4, 4.172, 5, 6");
    Table.Button1->click();
    Settle();
    // Rows of draughts below the header; T, DISPM, VOLM, LCB as the recipe logged them.
    ASSERT_EQ(Table.VkGrid1->GetRowCount(), 8);
    for (int R = 1; R <= 7; ++R)
        for (int C = 0; C < 4; ++C)
            EXPECT_NEAR(GridNumber(*Table.VkGrid1, C, R), Logged[R - 1][C], 1.5e-3) << R << " " << C;
    ScreenShot("ship-hydrostatics");
}

TEST_F(FirstMinutesExamples, TheYachtShowsItsLinesPlan) {
    TViewform* W = OpenExample("yacht");
    ASSERT_NE(W, nullptr);
    ASSERT_NE(W->GetDocument().FindByName("Yacht"), nullptr);
    W->GetDocument().SelectByName("Yacht");
    ScreenShot("yacht");
    TLinesPlanForm Plan(Dialogs);
    Plan.Setup(&W->GetDocument());
    ShowBeside(Plan, {900, 560});
    EXPECT_GT(Plan.Plan().ToPolylineList()->Count(), 10);
    ScreenShot("yacht-lines-plan");
}

TEST_F(FirstMinutesExamples, TheCurveNetworkHullHasItsSurface) {
    TViewform* W = OpenExample("curve-hull");
    ASSERT_NE(W, nullptr);
    TGeometryInterface& Doc = W->GetDocument();
    ASSERT_NE(Doc.FindByName("XTSurface1"), nullptr);
    for (const char* Curve : {"Keel", "Stem", "Sternpost", "Sheer", "Station1", "Station5"})
        EXPECT_NE(Doc.FindByName(Curve), nullptr) << Curve;
    ScreenShot("curve-hull");
}

TEST_F(FirstMinutesExamples, TheCompartmentsReportTheirVolumes) {
    TViewform* W = OpenExample("compartments");
    ASSERT_NE(W, nullptr);
    ScreenShot("compartments");
    TVolumesForm Report;
    Report.Fill(W->GetDocument());
    ShowBeside(Report, {760, 300});
    // Name, Type, Permeability, Volume, X, Y, Z, VNet; the recipe's log lists the same rows.
    std::map<std::string, int> Rows;
    for (int R = 1; R < Report.VkGrid1->GetRowCount(); ++R) Rows[Report.VkGrid1->Cell(0, R).DisplayText()] = R;
    // The log's rows: the name in 16 characters, then the type, the permeability of a compartment,
    // and the volume, its centre and the net volume.
    std::ifstream Log(Examples / "make" / "compartments.log");
    int Checked = 0;
    bool Inside = false;
    for (std::string Line; std::getline(Log, Line);) {
        if (Line.rfind("Name ", 0) == 0) {
            Inside = true;
            continue;
        }
        if (!Inside || Line.size() < 17 || Line.find("Saving") == 0) continue;
        std::vector<double> Numbers;
        std::istringstream Rest(Line.substr(17));
        for (std::string Word; Rest >> Word;) {
            try {
                Numbers.push_back(std::stod(Word));
            } catch (const std::exception&) {
            }
        }
        if (Numbers.size() < 5) break;
        std::string Name = Line.substr(0, 16);
        Name.erase(Name.find_last_not_of(' ') + 1);
        ASSERT_EQ(Rows.count(Name), 1u) << Name;
        EXPECT_NEAR(GridNumber(*Report.VkGrid1, 3, Rows[Name]), Numbers[Numbers.size() - 5], 1.5e-3) << Name;
        ++Checked;
    }
    EXPECT_EQ(Checked, 8);
    EXPECT_EQ(Report.VkGrid1->Cell(1, Rows["Tanks"]).DisplayText(), "Group");
    EXPECT_NE(W->GetDocument().FindByName("Manhole"), nullptr);
    ScreenShot("compartments-volumes");
}

}  // namespace
}  // namespace sarnova
