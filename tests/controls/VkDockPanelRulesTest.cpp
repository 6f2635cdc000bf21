#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DockLayoutNodes.h"
#include "controls/VkDockPanelRules.h"

namespace sarnova {
namespace {

struct TZoneCase {
    int W, H, X, Y;
    bool Centre;
    TVkAlign Zone;
    TRect Preview;
};

TEST(DockZoneAt, PicksTheFirstZoneThatHoldsThePointAndItsPreview) {
    const TRect Untouched{-1, -1, -1, -1};
    const TZoneCase Cases[] = {
        // 100 x 50: W5 = 20, 4W5 = 80, H5 = 10, 4H5 = 40, W2 = 50, H2 = 25.
        {100, 50, 0, 0, true, alLeft, {0, 0, 50, 50}},
        {100, 50, 19, 49, true, alLeft, {0, 0, 50, 50}},
        {100, 50, 20, 5, true, alTop, {0, 0, 100, 25}},
        {100, 50, 80, 20, true, alRight, {50, 0, 100, 50}},
        {100, 50, 50, 40, true, alBottom, {0, 25, 100, 50}},
        {100, 50, 20, 10, true, alClient, {20, 10, 80, 40}},  // on x = W5 and y = H5: centre
        {100, 50, 79, 39, true, alClient, {20, 10, 80, 40}},
        // Without the centre the halves take the middle band.
        {100, 50, 49, 25, false, alLeft, {0, 0, 50, 50}},
        {100, 50, 50, 25, false, alRight, {50, 0, 100, 50}},
        {100, 50, 0, 9, false, alTop, {0, 0, 100, 25}},
        {100, 50, 99, 40, false, alBottom, {0, 25, 100, 50}},
        // W5 is truncated: 4W5 = 4 * (99 / 5) = 76, not 4 * 99 / 5.
        {99, 50, 76, 25, true, alRight, {49, 0, 99, 50}},
        {99, 50, 75, 25, true, alClient, {19, 10, 76, 40}},
        // 4 pixels wide: W5 = 0, no left zone, the right zone spans the panel.
        {4, 50, 0, 25, true, alRight, {2, 0, 4, 50}},
        // Outside: no zone, the preview stays.
        {100, 50, 100, 10, true, alNone, Untouched},
        {100, 50, -1, 10, false, alNone, Untouched},
        {100, 50, 10, 50, true, alNone, Untouched},
    };
    for (const TZoneCase& C : Cases) {
        TRect Preview = Untouched;
        EXPECT_EQ(DockZoneAt(C.W, C.H, {C.X, C.Y}, C.Centre, Preview), C.Zone) << C.W << "x" << C.H << " at " << C.X << "," << C.Y;
        EXPECT_EQ(Preview, C.Preview) << C.W << "x" << C.H << " at " << C.X << "," << C.Y;
    }
}

TEST(FreeToolWindowPlace, FillsTheRightSideTopDownThenColumnsFurtherLeft) {
    const TRect Screen{0, 100, 1024, 740};
    std::vector<TRect> Taken;
    const auto Next = [&](int W, int H) {
        const auto Place = FreeToolWindowPlace(Screen, Taken, W, H, 150, 4);
        if (Place) Taken.push_back(*Place);
        return Place;
    };
    EXPECT_EQ(Next(260, 300), (TRect{760, 100, 1020, 400}));
    EXPECT_EQ(Next(240, 300), (TRect{780, 404, 1020, 704}));  // below the first
    EXPECT_EQ(Next(240, 500), (TRect{516, 100, 756, 600}));   // no room below: the next column
    EXPECT_EQ(Next(240, 700), (TRect{268, 100, 508, 740}));   // no taller than the screen
    // Taller than any free room: shorter, rather than over another.
    EXPECT_EQ(FreeToolWindowPlace({0, 0, 300, 400}, {{0, 0, 300, 200}}, 200, 300, 100, 4), (TRect{96, 208, 296, 358}));
    // A full screen gives no place at all.
    EXPECT_FALSE(FreeToolWindowPlace({0, 0, 300, 200}, {{0, 0, 300, 200}}, 100, 100, 50, 4).has_value());
}

TEST(FreeToolWindowPlace, APlaceFoundIsOnTheAreaAndCoversNoOtherWindow) {
    std::mt19937 Random(87);
    for (int Round = 0; Round < 300; ++Round) {
        const TRect Area{0, 0, 200 + int(Random() % 400), 150 + int(Random() % 300)};
        std::vector<TRect> Taken;
        for (int I = int(Random() % 6); I > 0; --I) {
            const int L = int(Random() % Area.Right), T = int(Random() % Area.Bottom);
            Taken.push_back({L, T, L + 20 + int(Random() % 150), T + 20 + int(Random() % 150)});
        }
        const int W = 30 + int(Random() % 150), H = 30 + int(Random() % 200), Least = std::min(H, 30);
        const auto Place = FreeToolWindowPlace(Area, Taken, W, H, Least, 4);
        if (!Place) continue;
        EXPECT_GE(Place->Left, Area.Left);
        EXPECT_GE(Place->Top, Area.Top);
        EXPECT_LE(Place->Right, Area.Right);
        EXPECT_LE(Place->Bottom, Area.Bottom);
        EXPECT_GE(Place->Bottom - Place->Top, std::min(Least, Area.Bottom - Area.Top));
        for (const TRect& T : Taken)
            EXPECT_FALSE(Place->Left < T.Right + 4 && T.Left - 4 < Place->Right && Place->Top < T.Bottom + 4 &&
                         T.Top - 4 < Place->Bottom)
                << "round " << Round;
    }
}

// Room anywhere is found, also where the other windows stand off the scan's steps (moved by the user):
// whenever a pixel-by-pixel search finds a free place of the full height, the place given has it; when
// it finds one of the least height, a place is given.
TEST(FreeToolWindowPlace, FindsFreeRoomWhereverTheOtherWindowsStand) {
    std::mt19937 Random(5106);
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    int Tight = 0;
    for (int Round = 0; Round < (Long ? 3000 : 200); ++Round) {
        const TRect Area{0, int(Random() % 40), 220 + int(Random() % 200), 200 + int(Random() % 160)};
        const int AreaW = Area.Right - Area.Left, AreaH = Area.Bottom - Area.Top;
        std::vector<TRect> Taken;
        for (int I = 1 + int(Random() % 5); I > 0; --I) {
            const int L = int(Random() % AreaW) - 30, T = Area.Top + int(Random() % AreaH) - 30;
            Taken.push_back({L, T, L + 40 + int(Random() % 120), T + 40 + int(Random() % 120)});
        }
        const int W = 40 + int(Random() % 100), H = 40 + int(Random() % 120), Least = std::min(H, 30 + int(Random() % 20));
        // The oracle: pixels within 4 of a window, summed, and every place of a height tried in turn.
        std::vector<int> Sum(static_cast<std::size_t>((AreaW + 1) * (AreaH + 1)), 0);
        const auto At = [&](int X, int Y) -> int& { return Sum[static_cast<std::size_t>(Y * (AreaW + 1) + X)]; };
        for (int Y = 0; Y < AreaH; ++Y)
            for (int X = 0; X < AreaW; ++X) {
                bool Near = false;
                for (const TRect& T : Taken)
                    Near = Near || (X + Area.Left >= T.Left - 4 && X + Area.Left < T.Right + 4 && Y + Area.Top >= T.Top - 4 &&
                                    Y + Area.Top < T.Bottom + 4);
                At(X + 1, Y + 1) = int(Near) + At(X, Y + 1) + At(X + 1, Y) - At(X, Y);
            }
        const auto AnyFree = [&](int Tall) {
            // Windows keep 4 from the area's right edge, as from each other.
            for (int Y = 0; Y + Tall <= AreaH; ++Y)
                for (int X = 0; X + W <= AreaW - 4; ++X)
                    if (At(X + W, Y + Tall) - At(X, Y + Tall) - At(X + W, Y) + At(X, Y) == 0) return true;
            return false;
        };
        const std::string Where = "round " + std::to_string(Round);
        const auto Place = FreeToolWindowPlace(Area, Taken, W, H, Least, 4);
        if (AnyFree(std::min(H, AreaH))) {
            ASSERT_TRUE(Place.has_value()) << Where;
            EXPECT_EQ(Place->Bottom - Place->Top, std::min(H, AreaH)) << Where;
        } else if (AnyFree(std::min(Least, AreaH))) {
            ++Tight;
            EXPECT_TRUE(Place.has_value()) << Where;
        }
        if (Place) {
            for (const TRect& T : Taken) EXPECT_FALSE(RectsNear(*Place, T, 4)) << Where;
        }
    }
    EXPECT_GT(Tight, 0);
}

// A window pulled onto the screen that lands on others goes to the nearest place free of them: never
// nearer than a pixel-by-pixel search finds one, free of every taken rectangle by the gap and inside
// the area; nothing only where that search finds no place at all.
TEST(NearestFreePlace, IsTheNearestPlaceAPixelSearchFinds) {
    // Left mostly past the right edge, pulled in onto a window it did not touch: below that window,
    // as the nearest room, rather than across the screen.
    EXPECT_EQ(NearestFreePlace({0, 0, 1024, 768}, {{600, 150, 900, 450}, {100, 400, 376, 600}}, {784, 150, 1024, 310}, 4),
              (TRect{784, 454, 1024, 614}));
    // Free where it stands: it stays.
    EXPECT_EQ(NearestFreePlace({0, 0, 1024, 768}, {{0, 0, 100, 100}}, {200, 200, 300, 300}, 4), (TRect{200, 200, 300, 300}));
    std::mt19937 Random(2106);
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    int Moved = 0, None = 0;
    for (int Round = 0; Round < (Long ? 2000 : 150); ++Round) {
        const TRect Area{int(Random() % 30), int(Random() % 30), 200 + int(Random() % 160), 160 + int(Random() % 140)};
        std::vector<TRect> Taken;
        for (int I = 1 + int(Random() % 5); I > 0; --I) {
            const int L = Area.Left + int(Random() % 200) - 30, T = Area.Top + int(Random() % 160) - 30;
            Taken.push_back({L, T, L + 20 + int(Random() % 120), T + 20 + int(Random() % 100)});
        }
        const int W = 20 + int(Random() % 100), H = 20 + int(Random() % 90);
        const int X = Area.Left + int(Random() % (Area.Right - Area.Left - W + 1)),
                  Y = Area.Top + int(Random() % (Area.Bottom - Area.Top - H + 1));
        const TRect From{X, Y, X + W, Y + H};
        // The oracle: every corner inside the area tried, against every taken rectangle.
        long long Nearest = -1;
        for (int PY = Area.Top; PY + H <= Area.Bottom; ++PY)
            for (int PX = Area.Left; PX + W <= Area.Right; ++PX) {
                bool Free = true;
                for (const TRect& T : Taken)
                    Free = Free && !(PX < T.Right + 4 && T.Left - 4 < PX + W && PY < T.Bottom + 4 && T.Top - 4 < PY + H);
                const long long D = 1LL * (PX - X) * (PX - X) + 1LL * (PY - Y) * (PY - Y);
                if (Free && (Nearest < 0 || D < Nearest)) Nearest = D;
            }
        const std::string Where = "round " + std::to_string(Round);
        const auto Place = NearestFreePlace(Area, Taken, From, 4);
        if (Nearest < 0) {
            ++None;
            EXPECT_FALSE(Place.has_value()) << Where;
            continue;
        }
        ASSERT_TRUE(Place.has_value()) << Where;
        Moved += Nearest > 0;
        EXPECT_EQ(Place->Right - Place->Left, W) << Where;
        EXPECT_EQ(Place->Bottom - Place->Top, H) << Where;
        EXPECT_TRUE(Place->Left >= Area.Left && Place->Top >= Area.Top && Place->Right <= Area.Right && Place->Bottom <= Area.Bottom)
            << Where;
        for (const TRect& T : Taken) EXPECT_FALSE(RectsNear(*Place, T, 4)) << Where;
        const long long DX = Place->Left - X, DY = Place->Top - Y;
        EXPECT_EQ(DX * DX + DY * DY, Nearest) << Where;
    }
    EXPECT_GT(Moved, 0);
    EXPECT_GT(None, 0);
}

// Places planned for all windows at once: each on the area, apart from every other by the gap, as
// wide as it is, between its least height and the height it opens at; the whole height where the area
// has room for every window at once; and nothing only where the least heights cannot fit.
TEST(PlanToolWindows, EveryWindowHasAPlaceOfItsOwnWithinItsHeights) {
    std::mt19937 Random(106);
    int Planned = 0, Whole = 0;
    for (int Round = 0; Round < 400; ++Round) {
        const TRect Area{int(Random() % 50), 60 + int(Random() % 60), 500 + int(Random() % 1500), 500 + int(Random() % 600)};
        std::vector<TVkPlannedWindow> Windows(1 + Random() % 11);
        for (TVkPlannedWindow& W : Windows) {
            W.Width = 150 + int(Random() % 200);
            W.Height = 100 + int(Random() % 450);
            W.Least = std::min(W.Height, 80 + int(Random() % 120));
        }
        const std::vector<TRect> Places = PlanToolWindows(Area, Windows, 4);
        const int Widest = std::max_element(Windows.begin(), Windows.end(), [](auto& A, auto& B) { return A.Width < B.Width; })->Width;
        const int Tallest = std::max_element(Windows.begin(), Windows.end(), [](auto& A, auto& B) { return A.Least < B.Least; })->Least;
        // One window to a column fits whenever the columns fit across, each at least as high as the area.
        if (int(Windows.size()) * (Widest + 4) <= Area.Right - Area.Left && Tallest <= Area.Bottom - Area.Top) {
            ASSERT_EQ(Places.size(), Windows.size()) << "round " << Round;
        }
        if (Places.empty()) continue;
        ++Planned;
        ASSERT_EQ(Places.size(), Windows.size());
        bool AllWhole = true;
        for (std::size_t I = 0; I < Places.size(); ++I) {
            const TRect& P = Places[I];
            const std::string Where = "round " + std::to_string(Round) + " window " + std::to_string(I);
            EXPECT_TRUE(P.Left >= Area.Left && P.Top >= Area.Top && P.Right <= Area.Right && P.Bottom <= Area.Bottom) << Where;
            EXPECT_EQ(P.Right - P.Left, Windows[I].Width) << Where;
            EXPECT_GE(P.Bottom - P.Top, Windows[I].Least) << Where;
            EXPECT_LE(P.Bottom - P.Top, Windows[I].Height) << Where;
            AllWhole = AllWhole && P.Bottom - P.Top == Windows[I].Height;
            for (std::size_t J = 0; J < I; ++J)
                EXPECT_FALSE(P.Left < Places[J].Right + 4 && Places[J].Left - 4 < P.Right && P.Top < Places[J].Bottom + 4 &&
                             Places[J].Top - 4 < P.Bottom)
                    << Where << " and " << J;
        }
        // A tall wide area with room for every window side by side: none is made shorter.
        const int Across = (Area.Right - Area.Left) / (Widest + 4);
        const int MostHigh = std::max_element(Windows.begin(), Windows.end(), [](auto& A, auto& B) { return A.Height < B.Height; })->Height;
        if (Across >= int(Windows.size()) && MostHigh <= Area.Bottom - Area.Top) { EXPECT_TRUE(AllWhole) << "round " << Round; }
        Whole += AllWhole;
    }
    // The generated cases reach both ends: whole plans and shortened ones.
    EXPECT_GT(Whole, 20);
    EXPECT_GT(Planned - Whole, 20);
}

// The room a main window leaves its tool windows, on screens of the usual sizes (one of them beside
// another) with the main window anywhere, also partly off the screen: a row of the screen is in a
// band exactly when it keeps the gap from the bars; the bars are the main window's frame down to the
// foot of its bars, cut to the screen.
TEST(ToolWindowRoom, EveryRowClearOfTheMainWindowsBarsIsRoom) {
    const TRect Screens[] = {{0, 0, 1024, 768}, {0, 0, 1280, 800}, {0, 0, 1366, 768}, {1920, 0, 3840, 1080}, {0, 24, 800, 600}};
    std::mt19937 Random(1060);
    for (const TRect& Screen : Screens)
        for (int Round = 0; Round < 40; ++Round) {
            const int W = Screen.Right - Screen.Left, H = Screen.Bottom - Screen.Top;
            const int L = Screen.Left - W / 4 + int(Random() % unsigned(W)), T = Screen.Top - H / 4 + int(Random() % unsigned(H * 5 / 4));
            const TRect Frame{L, T, L + 300 + int(Random() % unsigned(W)), T + 200 + int(Random() % unsigned(H))};
            const int BarsBottom = T + 28 + 80;
            const TVkToolWindowRoom Room = ToolWindowRoom(Screen, Frame, BarsBottom, 4);
            const std::string Where = std::to_string(W) + "x" + std::to_string(H) + " main window at " + std::to_string(L) + "," +
                                      std::to_string(T);
            const bool OnScreen = Frame.Left < Screen.Right && Frame.Right > Screen.Left && T < Screen.Bottom && BarsBottom - 4 > Screen.Top;
            ASSERT_EQ(Room.HasBars(), OnScreen) << Where;
            EXPECT_EQ(Room.Screen, Screen);
            if (OnScreen) {
                EXPECT_EQ(Room.Bars, (TRect{std::max(L, Screen.Left), std::max(T, Screen.Top), std::min(Frame.Right, Screen.Right),
                                            std::min(BarsBottom - 4, Screen.Bottom)}))
                    << Where;
            }
            for (const TRect& Band : Room.Bands) {
                EXPECT_EQ(Band.Left, Screen.Left) << Where;
                EXPECT_EQ(Band.Right, Screen.Right) << Where;
                EXPECT_LT(Band.Top, Band.Bottom) << Where;
            }
            for (int Y = Screen.Top; Y < Screen.Bottom; ++Y) {
                const bool Clear = !OnScreen || Y < std::max(T, Screen.Top) - 4 || Y >= BarsBottom;
                const int In = int(std::count_if(Room.Bands.begin(), Room.Bands.end(), [&](const TRect& B) { return Y >= B.Top && Y < B.Bottom; }));
                ASSERT_EQ(In, Clear ? 1 : 0) << Where << ", row " << Y;
            }
            if (!Room.Bands.empty() && OnScreen && BarsBottom < Screen.Bottom) { EXPECT_EQ(Room.Bands.front().Top, BarsBottom) << Where; }
        }
}

// Tool windows shared out between the rows above and below a main window standing low: each lies
// wholly in one band, apart from the others, within its heights; a way is found whenever one window
// to a column fits (an oracle that shares out the windows one by one), and it keeps at least as much of
// every window's height as the lower band alone gives.
TEST(PlanToolWindowsInBands, EachWindowInOneBandApartFromTheOthers) {
    std::mt19937 Random(10606);
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    int Split = 0;
    for (int Round = 0; Round < (Long ? 400 : 60); ++Round) {
        const int Width = 800 + int(Random() % 1200), Height = 600 + int(Random() % 480);
        const int Cut = 120 + int(Random() % unsigned(Height - 240)), Bars = 60 + int(Random() % 120);
        const std::vector<TRect> Bands{{0, std::min(Height - 1, Cut + Bars), Width, Height}, {0, 0, Width, Cut}};
        std::vector<TVkPlannedWindow> Windows(1 + Random() % 11);
        for (TVkPlannedWindow& W : Windows) {
            W.Width = 180 + int(Random() % 260);
            W.Height = 150 + int(Random() % 400);
            W.Least = std::min(W.Height, 100 + int(Random() % 120));
        }
        const std::string Where = "round " + std::to_string(Round);
        const std::vector<TRect> Places = PlanToolWindowsInBands(Bands, Windows, 4);
        // The oracle: each window, the widest first, in a column of its own in the first band with room across.
        std::vector<int> Order(Windows.size());
        std::iota(Order.begin(), Order.end(), 0);
        std::sort(Order.begin(), Order.end(), [&](int A, int B) { return Windows[A].Width > Windows[B].Width; });
        std::vector<int> Across(Bands.size(), 0);
        bool Fits = true;
        for (const int I : Order) {
            bool Put = false;
            for (std::size_t B = 0; B < Bands.size() && !Put; ++B)
                if (Windows[I].Least <= Bands[B].Bottom - Bands[B].Top && Across[B] + Windows[I].Width + 4 <= Width) {
                    Across[B] += Windows[I].Width + 4;
                    Put = true;
                }
            Fits = Fits && Put;
        }
        if (Fits) { ASSERT_EQ(Places.size(), Windows.size()) << Where; }
        if (Places.empty()) continue;
        ASSERT_EQ(Places.size(), Windows.size()) << Where;
        double Share = 1;
        bool Above = false;
        for (std::size_t I = 0; I < Places.size(); ++I) {
            const TRect& P = Places[I];
            const std::string Which = Where + " window " + std::to_string(I);
            const int In = int(std::count_if(Bands.begin(), Bands.end(), [&](const TRect& B) {
                return P.Left >= B.Left && P.Top >= B.Top && P.Right <= B.Right && P.Bottom <= B.Bottom;
            }));
            EXPECT_EQ(In, 1) << Which;
            Above = Above || P.Bottom <= Bands[1].Bottom;
            EXPECT_EQ(P.Right - P.Left, Windows[I].Width) << Which;
            EXPECT_GE(P.Bottom - P.Top, Windows[I].Least) << Which;
            EXPECT_LE(P.Bottom - P.Top, Windows[I].Height) << Which;
            Share = std::min(Share, double(P.Bottom - P.Top) / Windows[I].Height);
            for (std::size_t J = 0; J < I; ++J) EXPECT_FALSE(RectsNear(P, Places[J], 4)) << Which << " and " << J;
        }
        Split += Above;
        if (const std::vector<TRect> Below = PlanToolWindows(Bands[0], Windows, 4); !Below.empty()) {
            double Alone = 1;
            for (std::size_t I = 0; I < Below.size(); ++I) Alone = std::min(Alone, double(Below[I].Bottom - Below[I].Top) / Windows[I].Height);
            EXPECT_GE(Share, Alone - 1e-9) << Where;
            // All whole in the lower band: the plan is that one.
            if (Alone >= 1) { EXPECT_EQ(Places, Below) << Where; }
        }
    }
    EXPECT_GT(Split, 5);
}

// The largest share of a window of Taken (in stacking order, the lowest first) that is hidden once
// Place lies on top of all, among the windows Place newly hides anything of; counted at the middles of
// the area's cells of 8 pixels.
double LargestHiddenShare(const TRect& Area, const TRect& Place, const std::vector<TRect>& Taken) {
    const auto In = [](const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; };
    double Largest = 0;
    for (std::size_t I = 0; I < Taken.size(); ++I) {
        int Own = 0, Hidden = 0, Newly = 0;
        for (int Y = Area.Top + 4; Y < Area.Bottom + 8; Y += 8)
            for (int X = Area.Left + 4; X < Area.Right + 8; X += 8) {
                if (!In(Taken[I], X, Y)) continue;
                ++Own;
                bool Under = false;
                for (std::size_t J = I + 1; J < Taken.size(); ++J) Under = Under || In(Taken[J], X, Y);
                if (Under)
                    ++Hidden;
                else if (In(Place, X, Y))
                    ++Newly;
            }
        if (Newly > 0) Largest = std::max(Largest, double(Hidden + Newly) / Own);
    }
    return Largest;
}

// A full screen: the window lies on the area, and hides no window more than it would at any corner of
// the area, or where a free strip lets it hide nothing.
TEST(LeastCoveringPlace, LiesOnTheAreaAndHidesNoMoreThanAtTheCorners) {
    std::mt19937 Random(106);
    for (int Round = 0; Round < 60; ++Round) {
        const TRect Area{0, 0, 200 + int(Random() % 300), 150 + int(Random() % 200)};
        std::vector<TRect> Taken;
        for (int I = 1 + int(Random() % 7); I > 0; --I) {
            const int L = int(Random() % Area.Right), T = int(Random() % Area.Bottom);
            Taken.push_back({L, T, std::min(Area.Right, L + 20 + int(Random() % 150)),
                             std::min(Area.Bottom, T + 20 + int(Random() % 150))});
        }
        const int W = 30 + int(Random() % 120), H = 30 + int(Random() % 120);
        const TRect Place = LeastCoveringPlace(Area, Taken, W, H);
        ASSERT_GE(Place.Left, Area.Left);
        ASSERT_GE(Place.Top, Area.Top);
        ASSERT_LE(Place.Right, Area.Right);
        ASSERT_LE(Place.Bottom, Area.Bottom);
        EXPECT_EQ(Place.Right - Place.Left, std::min(W, Area.Right));
        EXPECT_EQ(Place.Bottom - Place.Top, std::min(H, Area.Bottom));
        const double Share = LargestHiddenShare(Area, Place, Taken);
        const int Wp = Place.Right - Place.Left, Hp = Place.Bottom - Place.Top;
        for (const TRect& Corner : {TRect{0, 0, Wp, Hp}, TRect{Area.Right - Wp, 0, Area.Right, Hp},
                                    TRect{0, Area.Bottom - Hp, Wp, Area.Bottom},
                                    TRect{Area.Right - Wp, Area.Bottom - Hp, Area.Right, Area.Bottom}})
            EXPECT_LE(Share, LargestHiddenShare(Area, Corner, Taken) + 1e-9) << "round " << Round;
    }
    // Two columns taken, a strip free between them: the window goes there.
    const std::vector<TRect> Columns{{0, 0, 140, 300}, {260, 0, 400, 300}};
    const TRect Place = LeastCoveringPlace({0, 0, 400, 300}, Columns, 100, 200);
    EXPECT_EQ(LargestHiddenShare({0, 0, 400, 300}, Place, Columns), 0);
    // What later windows already hide counts: a wide window with two on top of its ends shows only its
    // middle, which is not hidden too; the window goes over one of the two.
    const std::vector<TRect> Stacked{{0, 0, 300, 100}, {0, 0, 100, 100}, {200, 0, 300, 100}};
    const TRect Over = LeastCoveringPlace({0, 0, 300, 100}, Stacked, 60, 100);
    EXPECT_TRUE(Over.Right <= 100 || Over.Left >= 200) << Over.Left << ".." << Over.Right;
    // A strip to keep clear (the main window's bars) is left so where any place does, though the
    // windows lie on each other elsewhere; where none does, the least covering place is taken all the same.
    const std::vector<TRect> Bars{{0, 0, 400, 60}};
    const TRect Clear = LeastCoveringPlace({0, 0, 400, 300}, {{0, 64, 400, 300}}, 100, 100, Bars);
    EXPECT_FALSE(RectsNear(Clear, Bars.front(), 0)) << Clear.Top;
    EXPECT_EQ(LeastCoveringPlace({0, 0, 400, 50}, {}, 100, 50, Bars).Top, 0);
}

TEST(CollapsedDockRect, IsAStripAsThickAsTheUndockedWindow) {
    const TRect Layer{1, 2, 3, 4};
    const TPoint Origin{100, 200};
    EXPECT_EQ(CollapsedDockRect(alTop, Origin, 300, 0, 50, 60, Layer), (TRect{100, 200, 400, 260}));
    EXPECT_EQ(CollapsedDockRect(alBottom, Origin, 300, 0, 50, 60, Layer), (TRect{100, 140, 400, 200}));
    EXPECT_EQ(CollapsedDockRect(alLeft, Origin, 0, 400, 50, 60, Layer), (TRect{100, 200, 150, 600}));
    EXPECT_EQ(CollapsedDockRect(alRight, Origin, 0, 400, 50, 60, Layer), (TRect{50, 200, 100, 600}));
    EXPECT_EQ(CollapsedDockRect(alClient, Origin, 0, 400, 50, 60, Layer), Layer);
}

TEST(CanDockSource, FollowsGroupsAndTakesConjoinedSitesOnlyOnEmptyPanels) {
    EXPECT_TRUE(GroupsCompatible(0, 3));
    EXPECT_TRUE(GroupsCompatible(3, 0));
    EXPECT_TRUE(GroupsCompatible(2, 2));
    EXPECT_FALSE(GroupsCompatible(2, 3));

    EXPECT_FALSE(CanDockSource(2, 0, TVkDockSource::ToolWindow, 3));
    EXPECT_TRUE(CanDockSource(2, 0, TVkDockSource::ToolWindow, 0));
    EXPECT_TRUE(CanDockSource(0, 5, TVkDockSource::TabbedSite, 7));
    EXPECT_FALSE(CanDockSource(2, 0, TVkDockSource::TabbedSite, 3));
    EXPECT_TRUE(CanDockSource(0, 0, TVkDockSource::ConjoinedSite, 0));
    EXPECT_FALSE(CanDockSource(0, 1, TVkDockSource::ConjoinedSite, 0));
    EXPECT_FALSE(CanDockSource(0, 0, TVkDockSource::Other, 0));
}

TEST(UniqueSiteName, RaisesTheNumberUntilTheNameIsFree) {
    const std::set<std::string> Taken{"Site2", "Site3"};
    auto IsTaken = [&](const std::string& Name) { return Taken.count(Name) > 0; };
    EXPECT_EQ(UniqueSiteName("Site1", IsTaken), "Site1");
    EXPECT_EQ(UniqueSiteName("Site2", IsTaken), "Site4");
    EXPECT_EQ(JoinCaptions({"Entities", "Attributes"}), "Entities, Attributes");
    EXPECT_EQ(JoinCaptions({}), "");
}

TEST(DockLayoutFromRects, ReadsNestedRowsAndColumnsAcrossSplitterGaps) {
    // 0 on the left; 1 above 2 on the right, with 4-pixel gaps between them.
    const std::vector<TRect> Rects{{0, 0, 100, 200}, {104, 0, 200, 98}, {104, 102, 200, 200}};
    EXPECT_EQ(DockLayoutFromRects(Rects), Split(true, {Leaf(0), Split(false, {Leaf(1), Leaf(2)})}));
    EXPECT_EQ(DockLayoutFromRects({{0, 0, 10, 10}}), Leaf(0));
    // Listed out of order: the tree follows the positions.
    EXPECT_EQ(DockLayoutFromRects({{0, 50, 10, 100}, {0, 0, 10, 45}}), Split(false, {Leaf(1), Leaf(0)}));
}

TEST(InsertDockLeaf, PlacesTheNewWindowOnTheZoneSide) {
    const TVkDockLayoutNode Column = Split(false, {Leaf(0), Leaf(1)});
    // Beside one window across the column: that window splits.
    EXPECT_EQ(InsertDockLeaf(Column, 1, 2, alLeft), Split(false, {Leaf(0), Split(true, {Leaf(2), Leaf(1)})}));
    // Along the column: a sibling.
    EXPECT_EQ(InsertDockLeaf(Column, 0, 2, alTop), Split(false, {Leaf(2), Leaf(0), Leaf(1)}));
    EXPECT_EQ(InsertDockLeaf(Column, 0, 2, alBottom), Split(false, {Leaf(0), Leaf(2), Leaf(1)}));
    // Beside the whole tree.
    EXPECT_EQ(InsertDockLeaf(Column, -1, 2, alRight), Split(true, {Column, Leaf(2)}));
    EXPECT_EQ(InsertDockLeaf(Leaf(0), 0, 1, alTop), Split(false, {Leaf(1), Leaf(0)}));
}

}  // namespace
}  // namespace sarnova
