/*
 * Tests the scroll control, its two bar controllers, the theme server, the drawn ellipsis button
 * and the theme control's mouse hooks. A TVkScrollControl holds a horizontal controller (bar 0)
 * and a vertical one (bar 1) whose writes are clamped against the stored range. ScrollMessage
 * turns a scroll code into a new position and calls DoScroll or DoEndScroll, and the base versions
 * of those raise OnScroll and OnEndScroll. Once the control is shown, the controllers are mirrored
 * on the window's QScrollBar widgets. Most cases build a fresh control, so no state carries over
 * between them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <tuple>
#include <vector>

#include "platform/qt/QtCanvas.h"
#include "shell/ShellTestSupport.h"
#include "controls/VkControls.h"

namespace sarnova {
namespace {

// Records what the control's hooks see.
class TProbeScrollControl : public TVkScrollControl {
public:
    // Counts CreateWnd calls, so a test can see when a style change makes the window again.
    int Creations = 0;
    int FirstShows = 0;
    std::vector<std::tuple<char, int, int>> Calls;  // ('S' scroll or 'E' end, bar, position)

protected:
    void CreateWnd() override {
        TVkScrollControl::CreateWnd();
        ++Creations;
    }
    void DoFirstShow() override {
        TVkScrollControl::DoFirstShow();
        ++FirstShows;
    }
    // The base hooks are not called here, so OnScroll and OnEndScroll stay silent and only Calls
    // records.
    void DoScroll(int Bar, int Position) override { Calls.emplace_back('S', Bar, Position); }
    void DoEndScroll(int Bar, int Position) override { Calls.emplace_back('E', Bar, Position); }
};

// Range and page are written before any position, because a position is clamped against the range
// at the time it is written.
void SetRange(TScrollBarController& Bar, int Min, int Max, int PageSize) {
    Bar.SetMin(Min);
    Bar.SetMax(Max);
    Bar.SetPageSize(PageSize);
}

TEST(ScrollBarController, PositionIsClampedUpperBoundLast) {
    struct Case {
        int Min, Max, PageSize, Write, Expected;
    };
    // The upper bound works out as Max - PageSize + 1, for example 100 - 10 + 1 = 91, or 101 with
    // no page. For 10..12 with page 5 it is 8, below Min, and it is applied last. The INT_MAX case
    // shows a page of 0 at the top of the int range does not push the bound past INT_MAX.
    const Case Cases[] = {
        {0, 100, 10, 95, 91}, {0, 100, 10, -5, 0}, {0, 100, 0, 150, 101},
        {10, 12, 5, 0, 8},  // the upper bound lies below Min and wins
        {0, 100, 10, 40, 40}, {0, 2147483647, 0, 2147483647, 2147483647},
    };
    for (const Case& C : Cases) {
        TVkScrollControl Control;
        SetRange(Control.VertScrollBar(), C.Min, C.Max, C.PageSize);
        Control.VertScrollBar().SetPosition(C.Write);
        EXPECT_EQ(Control.VertScrollBar().GetPosition(), C.Expected) << C.Min << ".." << C.Max << " page "
                                                                      << C.PageSize << " write " << C.Write;
    }
}

// With only the vertical bar in use, the horizontal controller is inactive: a position write is
// dropped, but the range is still kept.
TEST(ScrollBarController, BarNotShownIgnoresPositionButStoresRange) {
    TVkScrollControl Control;
    Control.SetScrollBars(ssVertical);
    TScrollBarController& H = Control.HorzScrollBar();
    SetRange(H, 0, 100, 10);
    H.SetPosition(30);
    EXPECT_EQ(H.GetPosition(), 0);
    EXPECT_EQ(H.GetMax(), 100);
    EXPECT_EQ(H.GetPageSize(), 10);
    EXPECT_FALSE(H.IsActive());
    EXPECT_TRUE(Control.VertScrollBar().IsActive());
}

// The default is 10; once a page size is set, it overrides the large change set by hand.
TEST(ScrollBarController, LargeChangeIsThePageOnceThereIsOne) {
    TVkScrollControl Control;
    TScrollBarController& V = Control.VertScrollBar();
    EXPECT_EQ(V.GetLargeChange(), 10);
    V.SetLargeChange(7);
    EXPECT_EQ(V.GetLargeChange(), 7);
    V.SetPageSize(25);
    EXPECT_EQ(V.GetLargeChange(), 25);
}

TEST(ScrollControl, ScrollRequestsMoveTheBarAndReport) {
    struct Case {
        int Code, Start, Thumb, ExpectedPosition;
        char Call;
        int CallPosition;
    };
    // Range 0 .. 100, page 20: positions up to 81.
    const Case Cases[] = {
        {scPageDown, 0, 0, 20, 'S', 20},  {scPageUp, 30, 0, 10, 'S', 10},  {scLineDown, 5, 0, 6, 'S', 6},
        {scLineUp, 0, 0, 0, 'S', 0},      {scTrack, 0, 50, 50, 'S', 50},   {scPosition, 0, 95, 81, 'S', 81},
        {scBottom, 0, 0, 81, 'S', 100},   {scTop, 40, 0, 0, 'S', 0},       {scEndScroll, 33, 0, 33, 'E', 33},
    };
    // With page 20, each case worked through: page down from 0 gives 20, and a thumb at 95 is
    // clamped to 81. scBottom sets 81 but reports Max, 100, to the hook. scEndScroll leaves the
    // position unchanged and reports 'E'.
    for (const Case& C : Cases) {
        TProbeScrollControl Control;
        SetRange(Control.VertScrollBar(), 0, 100, 20);
        Control.VertScrollBar().SetPosition(C.Start);
        Control.ScrollMessage(1, C.Code, C.Thumb);
        EXPECT_EQ(Control.VertScrollBar().GetPosition(), C.ExpectedPosition) << "code " << C.Code;
        ASSERT_EQ(Control.Calls.size(), 1u) << "code " << C.Code;
        EXPECT_EQ(Control.Calls[0], std::make_tuple(C.Call, 1, C.CallPosition)) << "code " << C.Code;
    }
    TProbeScrollControl Control;
    SetRange(Control.HorzScrollBar(), 0, 100, 10);
    // The thumb argument is left out here; with page 10 the bottom position is 91, while the hook
    // sees 100.
    Control.ScrollMessage(0, scBottom);
    EXPECT_EQ(Control.HorzScrollBar().GetPosition(), 91);
    EXPECT_EQ(Control.Calls.at(0), std::make_tuple('S', 0, 100));
    // An unknown code moves nothing and calls no hook.
    Control.ScrollMessage(0, 99);
    EXPECT_EQ(Control.Calls.size(), 1u);
}

TEST(ScrollControl, EventsFireFromTheBaseHooks) {
    TVkScrollControl Control;
    std::vector<std::tuple<char, int, int>> Seen;
    Control.OnScroll = [&](QObject* Sender, int Bar, int Position) {
        EXPECT_EQ(Sender, &Control);
        Seen.emplace_back('S', Bar, Position);
    };
    Control.OnEndScroll = [&](QObject*, int Bar, int Position) { Seen.emplace_back('E', Bar, Position); };
    // Page 0 lets a line step go from 0 to 1; the sender passed to the handler is the control
    // itself.
    SetRange(Control.HorzScrollBar(), 0, 50, 0);
    Control.ScrollMessage(0, scLineDown);
    Control.ScrollMessage(0, scEndScroll);
    EXPECT_EQ(Seen, (std::vector<std::tuple<char, int, int>>{{'S', 0, 1}, {'E', 0, 1}}));
}

TEST(ScrollControl, WindowIsMadeAgainOnlyWhenTheStyleAsksForIt) {
    TProbeScrollControl Control;
    Control.resize(200, 150);
    Control.show();
    Settle();
    ASSERT_EQ(Control.Creations, 1);
    // ssBoth is the default, so setting it again keeps the window; each real change of scroll bars
    // or border style makes the window again.
    Control.SetScrollBars(ssBoth);
    EXPECT_EQ(Control.Creations, 1);
    Control.SetScrollBars(ssHorizontal);
    EXPECT_EQ(Control.Creations, 2);
    EXPECT_EQ(Control.WindowScrollBar(1), nullptr);
    ASSERT_NE(Control.WindowScrollBar(0), nullptr);
    Control.SetBorderStyle(bsSingle);
    EXPECT_EQ(Control.Creations, 3);
    Control.SetBorderStyle(bsNone);
    EXPECT_EQ(Control.Creations, 4);
    EXPECT_EQ(Control.frameWidth(), 0);
}

TEST(ScrollControl, FirstShowRunsOnceAndTakesTheWindowsValues) {
    TProbeScrollControl Control;
    SetRange(Control.VertScrollBar(), 5, 50, 10);
    Control.VertScrollBar().SetPosition(7);
    // No window exists before show, so the values written so far are only stored.
    EXPECT_FALSE(Control.HandleAllocated());
    Control.resize(200, 150);
    Control.show();
    Settle();
    Control.hide();
    Control.show();
    Settle();
    // Hiding and showing again does not repeat the first show, and the first show replaced the
    // stored 5..50 range with the new window's own values.
    EXPECT_EQ(Control.FirstShows, 1);
    // The new window's bar has the platform's range 0 .. 100, no page, position 0.
    TScrollBarController& V = Control.VertScrollBar();
    EXPECT_EQ(V.GetMin(), 0);
    EXPECT_EQ(V.GetMax(), 100);
    EXPECT_EQ(V.GetPageSize(), 0);
    EXPECT_EQ(V.GetPosition(), 0);
}

TEST(ScrollControl, WritesReachTheWindowsBars) {
    TProbeScrollControl Control;
    Control.resize(200, 150);
    Control.show();
    Settle();
    TScrollBarController& V = Control.VertScrollBar();
    SetRange(V, 0, 200, 50);
    V.SetPosition(120);
    const TWindowScrollInfo* Info = Control.WindowScrollInfo(1);
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(std::make_tuple(Info->Min, Info->Max, Info->Page, Info->Pos), std::make_tuple(0, 200, 50, 120));
    QScrollBar* Bar = Control.WindowScrollBar(1);
    EXPECT_EQ(Bar->value(), 120);
    // The widget's maximum is the largest position: 200 - 50 + 1 = 151.
    EXPECT_EQ(Bar->maximum(), 151);

    // The bar's own page step goes through the controller.
    Bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Adding a page step to 120 gives 170, which the controller clamps to 151 before the value is
    // written back to the widget and reported.
    EXPECT_EQ(V.GetPosition(), 151);
    EXPECT_EQ(Bar->value(), 151);
    EXPECT_EQ(Control.Calls.back(), std::make_tuple('S', 1, 151));

    // A bar that is not needed stays visible and disabled, or is hidden.
    V.SetPageSize(300);
    EXPECT_TRUE(Bar->isVisibleTo(&Control));
    EXPECT_FALSE(Bar->isEnabled());
    V.SetHiddenIfUnnecessary(false);
    EXPECT_FALSE(Bar->isVisibleTo(&Control));
    // Only the horizontal bar takes room now, so the client rect loses height but keeps its full
    // width.
    EXPECT_EQ(Control.ClientRect().right(), Control.contentsRect().right());
    EXPECT_LT(Control.ClientRect().bottom(), Control.contentsRect().bottom());
}

TEST(ThemeServer, FailedOpeningIsPermanent) {
    QImage Image(20, 20, QImage::Format_RGB32);
    QPainter Painter(&Image);
    TVkThemeServer Themed(nullptr, tcButton);
    EXPECT_TRUE(Themed.IsThemed());
    EXPECT_EQ(Themed.DrawBackground(Painter, 0, tsNormal, QRect(0, 0, 20, 20), nullptr), 0);

    // The flag is read when the server is built; it is set back to true so later code sees themes
    // enabled again.
    GThemesEnabled = false;
    TVkThemeServer Server;
    EXPECT_FALSE(Server.IsThemed());
    EXPECT_TRUE(Server.GetFailed());
    GThemesEnabled = true;
    // Binding after a failed opening does not recover: no class, draw calls return -1, and
    // GetColor leaves its output as it was.
    Server.Bind(nullptr, tcComboBox);
    EXPECT_EQ(Server.GetThemeClass(), 0);
    EXPECT_FALSE(Server.IsThemed());
    TColor Color = clRed;
    EXPECT_EQ(Server.DrawBackground(Painter, 0, tsNormal, QRect(0, 0, 20, 20), nullptr), -1);
    EXPECT_EQ(Server.GetColor(0, tsNormal, 0, Color), -1);
    EXPECT_EQ(Color, clRed);
}

TEST(EllipsisButton, ClassicDotsSitAroundTheMiddle) {
    // A size of 0 still gives dots of side 1.
    EXPECT_EQ(EllipsisDotSize(7), 1);
    EXPECT_EQ(EllipsisDotSize(16), 2);
    EXPECT_EQ(EllipsisDotSize(0), 1);
    // 16 x 16: dots of side 2 at x 3, 7 and 11, y 7; pressed one pixel right and down.
    const QColor Text = ColorToQColor(clWindowText);
    for (auto [State, Shift] : {std::pair{tsNormal, 0}, std::pair{tsPressed, 1}}) {
        QImage Image(16, 16, QImage::Format_RGB32);
        // The magenta fill makes any unpainted pixel differ from the text colour.
        Image.fill(Qt::magenta);
        {
            // The painter must end before the image is read, so it lives in this inner scope.
            QPainter Painter(&Image);
            DrawThemedEllipsisButton(Painter, QRect(0, 0, 16, 16), State, nullptr);
        }
        for (int X : {3, 7, 11}) {
            // Both opposite corners of each 2 x 2 dot are checked; x 5 lies in the gap between the
            // first two dots.
            EXPECT_EQ(Image.pixelColor(X + Shift, 7 + Shift), Text) << "state " << State << " x " << X;
            EXPECT_EQ(Image.pixelColor(X + Shift + 1, 8 + Shift), Text) << "state " << State << " x " << X;
        }
        EXPECT_NE(Image.pixelColor(5 + Shift, 7 + Shift), Text) << "state " << State;
    }
}

TEST(ThemeControl, ReportsTheMouseEnteringAndLeaving) {
    TVkThemeControl Control;
    std::vector<char> Seen;
    Control.OnMouseEnter = [&](QObject* Sender) { Seen.push_back(Sender == &Control ? 'E' : '?'); };
    Control.OnMouseLeave = [&](QObject*) { Seen.push_back('L'); };
    // The events are sent straight to the control, so no real pointer movement is needed.
    QEnterEvent Enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&Control, &Enter);
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(&Control, &Leave);
    EXPECT_EQ(Seen, (std::vector<char>{'E', 'L'}));
}

}  // namespace
}  // namespace sarnova
