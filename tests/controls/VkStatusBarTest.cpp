/*
 * Tests the status bar control. A fixture builds a shown 400 by 24 bar with three panels, and each
 * test drives the panels through their setters or synthetic mouse events. The tests then check the
 * panel rects, colour and font inherited from the bar, repaints, hints, popup menus, cut text,
 * room lent by empty panels, progress-bar ownership, click routing, Assign and deletion. Every
 * test reads PanelRect only after SetUp has shown the bar and let it settle.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QImage>
#include <QMenu>
#include <QProgressBar>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "controls/VkStatusBar.h"
#include "foundation/Errors.h"

namespace sarnova {
namespace {

using test::SendMouse;

// A shown bar with three panels 60, 80 and the rest wide.
struct TBarFixture : ::testing::Test {
    TVkStatusBar Bar;
    TVkStatusPanel* P0;
    TVkStatusPanel* P1;
    TVkStatusPanel* P2;

    void SetUp() override {
        Bar.resize(400, 24);
        P0 = Bar.Panels().Add();
        P1 = Bar.Panels().Add();
        // P2 is given no width; the layout test shows it runs to the bar's right edge.
        P2 = Bar.Panels().Add();
        P0->SetWidth(60);
        P1->SetWidth(80);
        Bar.show();
        SettleExposed(Bar);
    }
    // The centre of a panel's rect keeps synthetic mouse events clear of the gaps between panels.
    QPoint Inside(TVkStatusPanel* Panel) { return Panel->PanelRect().center(); }
};

TEST_F(TBarFixture, PanelsLieSideBySideTheLastToTheEdge) {
    EXPECT_EQ(P0->PanelRect().left(), 0);
    EXPECT_EQ(P0->PanelRect().width(), 60);
    // Greater rather than equal: a gap may separate panels, and the pixel just right of P0 hits no
    // panel at all.
    EXPECT_GT(P1->PanelRect().left(), P0->PanelRect().right());
    EXPECT_EQ(P1->PanelRect().width(), 80);
    EXPECT_EQ(P2->PanelRect().right(), Bar.width() - 1);
    EXPECT_EQ(Bar.PanelAtPoint(Inside(P1)), P1);
    EXPECT_EQ(Bar.PanelAtPoint({P0->PanelRect().right() + 1, 10}), nullptr);  // the gap between parts
    EXPECT_EQ(P2->GetIndex(), 2);
}

TEST_F(TBarFixture, ColourAndFontFollowTheBarUntilSetOwn) {
    // Setting the colour the panel already has keeps ParentColor true; only a different colour, as
    // on the next lines, clears it.
    P0->SetColor(clBtnFace);  // the colour the panel took from the bar at creation
    EXPECT_TRUE(P0->GetParentColor());
    Bar.SetColor(clSilver);
    // While ParentColor holds, a change to the bar's colour reaches the panel.
    EXPECT_EQ(P0->GetColor(), clSilver);
    P0->SetColor(clRed);
    EXPECT_FALSE(P0->GetParentColor());
    EXPECT_EQ(P0->GetColor(), clRed);

    QFont BarFont = Bar.font();
    BarFont.setPointSize(13);
    Bar.setFont(BarFont);
    EXPECT_EQ(P1->GetFont().pointSize(), 13);
    EXPECT_TRUE(P1->GetParentFont());
    QFont Own = P1->GetFont();
    Own.setPointSize(9);
    P1->SetFont(Own);
    EXPECT_FALSE(P1->GetParentFont());
    EXPECT_EQ(P1->GetFont().pointSize(), 9);
}

TEST_F(TBarFixture, LoadingWidensPanelsToTheirText) {
    P0->SetText("Snap Grid");
    const int TextWidth = QFontMetrics(P0->GetFont()).horizontalAdvance("Snap Grid");
    // Loading only widens, to text width plus 8: a 50 px text in a 45 px panel grows the panel to
    // 58, while a 75 px panel stays 75.
    for (auto [Width, Expected] : {std::pair{TextWidth - 5, TextWidth + 8}, {TextWidth + 25, TextWidth + 25}}) {
        P0->SetWidth(Width);
        Bar.Loaded();
        // The starting width is streamed so a failure names its case.
        EXPECT_EQ(P0->GetWidth(), Expected) << Width;
    }
}

TEST_F(TBarFixture, WritingTextRepaintsAtOnce) {
    // Counts the Paint events reaching the bar; returning false lets each one through.
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* Event) override {
            if (Event->type() == QEvent::Paint) ++Paints;
            return false;
        }
    } Counter;
    Bar.installEventFilter(&Counter);
    P1->SetText("X: 1.000");
    // One paint right after SetText, with no settling in between, shows the repaint happens at
    // once rather than being queued.
    EXPECT_EQ(Counter.Paints, 1);
    Bar.removeEventFilter(&Counter);
}

TEST_F(TBarFixture, GrayedPanelDrawsItsTextDisabled) {
    P0->SetText("GRID");
    // Each shot settles first so the grabbed picture reflects the latest state.
    const auto Shot = [&] {
        Settle();
        return Bar.grab(P0->PanelRect()).toImage();
    };
    const QImage Normal = Shot();
    P0->SetGrayed(true);
    const QImage Grayed = Shot();
    EXPECT_NE(Normal, Grayed);
    P0->SetGrayed(false);
    // Ungraying restores the exact pixels of the normal state.
    EXPECT_EQ(Shot(), Normal);
}

TEST_F(TBarFixture, RightClickShowsThePanelsMenuElseTheBars) {
    QMenu BarMenu;
    // The panel's menu is created on the heap so it can be destroyed while the panel still refers
    // to it.
    auto* PanelMenu = new QMenu;
    Bar.SetPopupMenu(&BarMenu);
    P1->SetPopupMenu(PanelMenu);
    SendMouse(&Bar, QEvent::MouseButtonPress, Inside(P1), Qt::RightButton);
    EXPECT_EQ(Bar.CurrentPopupMenu(), PanelMenu);
    SendMouse(&Bar, QEvent::MouseButtonRelease, Inside(P1), Qt::RightButton);
    // P0 has no menu of its own, so the press falls back to the bar's menu.
    SendMouse(&Bar, QEvent::MouseButtonPress, Inside(P0), Qt::RightButton);
    EXPECT_EQ(Bar.CurrentPopupMenu(), &BarMenu);
    SendMouse(&Bar, QEvent::MouseButtonRelease, Inside(P0), Qt::RightButton);
    // A destroyed menu is forgotten.
    delete PanelMenu;
    // The panel's getter now returns null rather than the destroyed menu.
    EXPECT_EQ(P1->GetPopupMenu(), nullptr);
}

TEST_F(TBarFixture, HoveringFollowsThePanelsHints) {
    Bar.Hint = "bar";
    P0->Hint = "first";
    P1->Hint = "second";
    SendMouse(&Bar, QEvent::MouseMove, Inside(P0));
    EXPECT_EQ(Bar.CurrentHint(), "first");
    SendMouse(&Bar, QEvent::MouseMove, Inside(P1));
    EXPECT_EQ(Bar.CurrentHint(), "second");
    // P2 has no hint, so the bar's hint shows.
    SendMouse(&Bar, QEvent::MouseMove, Inside(P2));
    EXPECT_EQ(Bar.CurrentHint(), "bar");
}

// A text wider than its panel ends in "…" where the panel ends, and hovering shows it whole (a
// hint of the panel's own still comes first); a text that fits is drawn as it is and hints nothing.
TEST_F(TBarFixture, ATextCutByItsPanelEndsInAnEllipsisAndShowsWholeOnHover) {
    Bar.Hint = "bar";
    // Far wider than P1's 80 px, so it must be cut.
    const std::string Long = "Left Click Rotate about Camera Lookat, Ctrl+Left Click to Rotate Camera, Middle Click to Pan";
    const auto Shot = [&](TVkStatusPanel* Panel) {
        Settle();
        return Bar.grab(Panel->TextRect()).toImage();
    };
    P1->SetText(Long);
    EXPECT_TRUE(P1->TextCut());
    SendMouse(&Bar, QEvent::MouseMove, Inside(P1));
    EXPECT_EQ(Bar.CurrentHint(), Long);
    P1->Hint = "own";
    // The panel's own hint wins over the cut text at once, with no further mouse move.
    EXPECT_EQ(Bar.CurrentHint(), "own");
    P1->SetText("GRID");
    EXPECT_FALSE(P1->TextCut());
    P1->Hint.clear();
    EXPECT_EQ(Bar.CurrentHint(), "bar");
    // The ellipsis is drawn: the cut text's picture differs from the start of the same text drawn
    // whole in a wide panel.
    P1->SetText(Long);
    const QImage Cut = Shot(P1);
    // Panel and bar are widened so the same text fits whole; the whole picture is cropped to the
    // cut picture's size so both compare the same leading area.
    P1->SetWidth(2000);
    Bar.resize(2400, 24);
    Settle();
    EXPECT_FALSE(P1->TextCut());
    const QImage Whole = Shot(P1).copy(QRect(QPoint(0, 0), Cut.size()));
    EXPECT_NE(Cut, Whole);
}

// A text wider than its panel takes the room of the empty panels after it, and only theirs.
TEST_F(TBarFixture, ATextWiderThanItsPanelTakesTheRoomOfEmptyPanelsAfterIt) {
    const QFontMetrics Metrics(P1->GetFont());
    std::string Text = "printed to";
    while (Metrics.horizontalAdvance(QString::fromStdString(Text)) < P1->PanelRect().width() + 40) Text += " x";
    P1->SetText(Text);
    // Guards the premise that the text still fits P1 and P2 with 8 px to spare; otherwise the
    // checks below would test cutting instead of lending.
    ASSERT_LT(Metrics.horizontalAdvance(QString::fromStdString(Text)), P1->PanelRect().width() + P2->PanelRect().width() - 8);
    EXPECT_FALSE(P1->TextCut());
    // The borrowed rect is the union of P1 and the empty P2 after it; P0, before it, lends
    // nothing.
    EXPECT_EQ(P1->TextRect(), P1->PanelRect().united(P2->PanelRect()));
    EXPECT_TRUE(P2->Lent());
    EXPECT_FALSE(P0->Lent());
    // A panel that shows something keeps its room: the text is cut at its own panel.
    P2->SetText("CAPS");
    EXPECT_TRUE(P1->TextCut());
    EXPECT_EQ(P1->TextRect(), P1->PanelRect());
    EXPECT_FALSE(P2->Lent());
    // A text that fits its panel takes nothing.
    P2->SetText("");
    P1->SetText("ok");
    EXPECT_EQ(P1->TextRect(), P1->PanelRect());
    EXPECT_FALSE(P2->Lent());
}

TEST_F(TBarFixture, ProgressBarBelongsToOnePanelOfItsOwnBar) {
    auto* Progress = new QProgressBar(&Bar);
    P0->SetProgressBar(Progress);
    EXPECT_EQ(P0->GetProgressBar(), Progress);
    // The progress bar is placed over its panel inset by 2 px on every side.
    EXPECT_EQ(Progress->geometry(), P0->PanelRect().adjusted(2, 2, -2, -2));
    // A progress bar already held by P0 is refused by P1.
    P1->SetProgressBar(Progress);
    EXPECT_EQ(P1->GetProgressBar(), nullptr);

    QWidget Elsewhere;
    QProgressBar Foreign(&Elsewhere);
    // A progress bar parented to another widget is refused.
    P1->SetProgressBar(&Foreign);
    EXPECT_EQ(P1->GetProgressBar(), nullptr);

    delete Progress;
    // Destroying the progress bar clears the panel's reference.
    EXPECT_EQ(P0->GetProgressBar(), nullptr);
    auto* Second = new QProgressBar(&Bar);
    P0->SetProgressBar(Second);
    P0->SetProgressBar(nullptr);
    EXPECT_EQ(P0->GetProgressBar(), nullptr);
}

TEST_F(TBarFixture, ClicksGoToThePanelUnderThePressThenTheBar) {
    std::vector<std::string> Calls;
    const auto Record = [&](const char* What) {
        // Each handler records its label and the panel index; Calls is captured by reference, the
        // label pointer by value.
        return [&Calls, What](QObject* Sender, int Index, TVkStatusPanel*) {
            Calls.push_back(std::string(What) + std::to_string(Index));
        };
    };
    P1->OnClick = Record("click");
    P1->OnDblClick = Record("dbl");
    Bar.OnClick = [&](QObject*) { Calls.push_back("bar"); };
    Bar.OnDblClick = [&](QObject*) { Calls.push_back("bardbl"); };

    test::Click(&Bar, Inside(P1));
    SendMouse(&Bar, QEvent::MouseButtonDblClick, Inside(P1));
    SendMouse(&Bar, QEvent::MouseButtonRelease, Inside(P1));
    test::Click(&Bar, Inside(P0));  // a panel without events
    test::Click(&Bar, {P0->PanelRect().right() + 1, 12});  // between panels
    // The panel's handler runs before the bar's. The release after the double click adds no click,
    // and P0 and the gap reach only the bar.
    EXPECT_EQ(Calls, (std::vector<std::string>{"click1", "bar", "dbl1", "bardbl", "bar", "bar"}));
}

TEST_F(TBarFixture, AssignCopiesEveryProperty) {
    QMenu Menu;
    P0->SetText("Edit");
    P0->SetWidth(70);
    P0->SetAlignment(taCenter);
    P0->SetGrayed(true);
    P0->Hint = "hint";
    P0->SetPopupMenu(&Menu);
    P0->SetColor(clYellow);
    int Clicks = 0;
    P0->OnClick = [&](QObject*, int, TVkStatusPanel*) { ++Clicks; };
    P2->Assign(*P0);
    EXPECT_EQ(P2->GetText(), "Edit");
    EXPECT_EQ(P2->GetWidth(), 70);
    EXPECT_EQ(P2->GetAlignment(), taCenter);
    EXPECT_TRUE(P2->GetGrayed());
    EXPECT_EQ(P2->Hint, "hint");
    EXPECT_EQ(P2->GetPopupMenu(), &Menu);
    EXPECT_EQ(P2->GetColor(), clYellow);
    EXPECT_FALSE(P2->GetParentColor());
    // ParentFont stays true because P0's font was never set.
    EXPECT_TRUE(P2->GetParentFont());
    // DoClick runs the OnClick handler copied from P0.
    P2->DoClick();
    EXPECT_EQ(Clicks, 1);
}

TEST_F(TBarFixture, DeletedHotPanelIsForgotten) {
    SendMouse(&Bar, QEvent::MouseMove, Inside(P2));
    EXPECT_EQ(Bar.GetHotPanel(), P2);
    // Deleting through the collection clears the bar's hot panel.
    Bar.Panels().Delete(2);
    EXPECT_EQ(Bar.GetHotPanel(), nullptr);
    EXPECT_EQ(Bar.Panels().Count(), 2);
    // An index past the last panel throws EError.
    EXPECT_THROW(Bar.Panels().Item(2), EError);
}

}  // namespace
}  // namespace sarnova
