#include <gtest/gtest.h>

#include <random>

#include "foundation/DesktopRects.h"

namespace sarnova {
namespace {

TEST(RectsOverlap, TouchingCounts) {
    const TRect A{0, 0, 10, 10};
    EXPECT_TRUE(RectsOverlap(A, {10, 0, 20, 10}));  // sharing only an edge
    EXPECT_TRUE(RectsOverlap(A, {5, 5, 6, 6}));
    EXPECT_FALSE(RectsOverlap(A, {11, 0, 20, 10}));
    EXPECT_FALSE(RectsOverlap(A, {0, -20, 10, -1}));
}

TEST(PixelPicking, DistanceAndTriangles) {
    EXPECT_DOUBLE_EQ(PixelDistance({1, 2}, {4, 6}), 5);
    EXPECT_DOUBLE_EQ(PixelDistance({-3, 0}, {-3, 0}), 0);

    const TPoint A{0, 0}, B{10, 0}, C{0, 10};
    const struct {
        TPoint P;
        bool Inside;
    } Cases[] = {{{2, 2}, true},  {{0, 0}, true},   {{10, 0}, true},  {{5, 5}, true},  // edges count
                 {{6, 5}, false}, {{-1, 3}, false}, {{3, 12}, false}, {{11, 0}, false}};
    for (const auto& K : Cases) {
        EXPECT_EQ(PointInTriangle(K.P, A, B, C), K.Inside) << K.P.X << "," << K.P.Y;
        EXPECT_EQ(PointInTriangle(K.P, A, C, B), K.Inside) << "other winding";
    }
    EXPECT_FALSE(PointInTriangle({1, 1}, {0, 0}, {2, 2}, {4, 4}));  // no area
}

TEST(MoveIntoDesktop, BringsAWindowWhollyOffTheDesktopToTheNearestEdge) {
    const TRect Desktop{0, 0, 1920, 1080};
    const struct {
        TRect Bounds;
        TRect Expected;
    } Cases[] = {
        {{1800, 100, 2400, 500}, {1800, 100, 2400, 500}},  // half on the desktop: left alone
        {{3000, 100, 3400, 400}, {1520, 100, 1920, 400}},  // to the right: right edge on the desktop's
        {{-900, 100, -100, 400}, {0, 100, 800, 400}},      // to the left
        {{100, -800, 500, -300}, {100, 0, 500, 500}},      // above
        {{100, 2000, 500, 2300}, {100, 780, 500, 1080}},   // below
        {{3000, 2000, 3400, 2300}, {1520, 780, 1920, 1080}},
        // Taller than the desktop: the top edge wins over the bottom.
        {{100, 2000, 500, 3500}, {100, 0, 500, 1500}},
    };
    for (const auto& C : Cases) {
        const TRect Moved = MoveIntoDesktop(C.Bounds, Desktop);
        EXPECT_EQ(Moved, C.Expected) << C.Bounds.Left << "," << C.Bounds.Top;
    }
}

TEST(MoveIntoDesktop, ExtremeBoundsStayWithinIntegers) {
    const TRect Moved = MoveIntoDesktop({2000000000, 0, 2147483647, 10}, {0, 0, 100, 100});
    // Wider than the desktop: the left edge wins over the right.
    EXPECT_EQ(Moved, (TRect{0, 0, 147483647, 10}));
}

// A window left on 1920x1080 restored onto 1024x768 and back: whole on the smaller screen, its size
// kept where that fits, moved no further than it takes; a window already on the screen is left alone.
TEST(FitOntoArea, BringsAWindowWholeOntoASmallerScreen) {
    const TRect Small{0, 0, 1024, 768}, Large{0, 0, 1920, 1080};
    const TFrameMargins Frame{4, 28, 4, 4};
    const struct {
        TRect Bounds, Area, Expected;
    } Cases[] = {
        {{1500, 100, 1800, 300}, Small, {720, 100, 1020, 300}},     // a tool window at the right edge
        {{1600, 700, 1900, 1050}, Small, {720, 414, 1020, 764}},    // and at the bottom right
        {{200, 100, 1500, 950}, Small, {4, 28, 1020, 764}},         // a main window larger than the screen
        {{-50, -40, 250, 160}, Small, {4, 28, 304, 228}},           // its frame off the top left
        {{60, 30, 960, 680}, Small, {60, 30, 960, 680}},            // on the screen: as it was
        {{1000, 10, 1024, 740}, Small, {1000, 10, 1024, 740}},      // within it, frame or not
        {{720, 100, 1020, 300}, Large, {720, 100, 1020, 300}},      // back on the larger one: unchanged
        {{100, 100, 400, 300}, {1024, 0, 2048, 768}, {1028, 100, 1328, 300}},  // onto a second screen
    };
    for (const auto& C : Cases) EXPECT_EQ(FitOntoArea(C.Bounds, C.Area, Frame), C.Expected) << C.Bounds.Left << "," << C.Bounds.Top;
    std::mt19937 Random(768);
    for (int Round = 0; Round < 500; ++Round) {
        const TRect Area{int(Random() % 100), int(Random() % 100), 400 + int(Random() % 2000), 300 + int(Random() % 1200)};
        const int L = int(Random() % 3000) - 500, T = int(Random() % 2000) - 500;
        const TRect Bounds{L, T, L + 1 + int(Random() % 2000), T + 1 + int(Random() % 1500)};
        const TRect Fit = FitOntoArea(Bounds, Area, Frame);
        const bool Inside = Bounds.Left >= Area.Left && Bounds.Top >= Area.Top && Bounds.Right <= Area.Right &&
                            Bounds.Bottom <= Area.Bottom;
        if (Inside) {
            EXPECT_EQ(Fit, Bounds);
            continue;
        }
        EXPECT_GE(Fit.Left - Frame.Left, Area.Left) << Round;
        EXPECT_GE(Fit.Top - Frame.Top, Area.Top) << Round;
        EXPECT_LE(Fit.Right + Frame.Right, Area.Right) << Round;
        EXPECT_LE(Fit.Bottom + Frame.Bottom, Area.Bottom) << Round;
        const int RoomW = Area.Right - Area.Left - Frame.Left - Frame.Right, RoomH = Area.Bottom - Area.Top - Frame.Top - Frame.Bottom;
        EXPECT_EQ(Fit.Right - Fit.Left, std::min(Bounds.Right - Bounds.Left, RoomW)) << Round;
        EXPECT_EQ(Fit.Bottom - Fit.Top, std::min(Bounds.Bottom - Bounds.Top, RoomH)) << Round;
        // An edge whose frame already lay on the area stays where it was.
        if (Bounds.Left - Frame.Left >= Area.Left && Bounds.Right + Frame.Right <= Area.Right) {
            EXPECT_EQ(Fit.Left, Bounds.Left) << Round;
        }
        if (Bounds.Top - Frame.Top >= Area.Top && Bounds.Bottom + Frame.Bottom <= Area.Bottom) {
            EXPECT_EQ(Fit.Top, Bounds.Top) << Round;
        }
    }
}

}  // namespace
}  // namespace sarnova
