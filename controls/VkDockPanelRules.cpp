/*
 * Makes the docking decisions that need no window: which groups and sources may dock, which drop
 * zone and preview a point picks, unique site names and joined captions, the layout tree of docked
 * windows, and where floating tool windows go. DockLayoutFromRects rebuilds the tree by cutting
 * the rectangles recursively through CutRuns, across X before Y. InsertDockLeaf copies a tree and
 * splices in a new leaf through InsertBeside. The placement functions test candidate rectangles
 * with RectsNear from the header. PlanToolWindowsInBands shares windows out among bands and plans
 * each band with PlanToolWindows. Every function works only on its arguments and keeps no state
 * between calls.
 */
#include "controls/VkDockPanelRules.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "foundation/TextUtils.h"

namespace sarnova {

// Group 0 acts as a wildcard on either side: (0, 3) and (3, 3) are compatible, (2, 3) is not.
bool GroupsCompatible(int A, int B) { return A == 0 || B == 0 || A == B; }

// ChildCount matters only for a conjoined site, which needs an empty panel; tabbed sites and tool
// windows check the groups alone.
bool CanDockSource(int PanelGroup, int ChildCount, TVkDockSource Source, int SourceGroup) {
    switch (Source) {
        case TVkDockSource::ConjoinedSite:
            return ChildCount == 0 && GroupsCompatible(PanelGroup, SourceGroup);
        case TVkDockSource::TabbedSite:
        case TVkDockSource::ToolWindow:
            return GroupsCompatible(PanelGroup, SourceGroup);
        case TVkDockSource::Other:
            break;
    }
    // Reached for TVkDockSource::Other, and for any value outside the listed cases, so both refuse
    // the drop.
    return false;
}

namespace {

// Left and top edges belong to a rectangle, right and bottom do not.
bool Holds(int Left, int Top, int Right, int Bottom, TPoint P) {
    // With Left 0 and Right 100, X from 0 to 99 is inside and X = 100 is not.
    return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
}

}  // namespace

TVkAlign DockZoneAt(int Width, int Height, TPoint P, bool CentreAllowed, TRect& Preview) {
    const int W = Width, H = Height;
    // W45 is four times the truncated fifth, not 4*W/5. For W = 103: W5 = 20, W45 = 80, so the
    // right-hand strip is 23 pixels wide. For W = 100, H = 50: H5 = 10, H45 = 40, W2 = 50, H2 =
    // 25.
    const int W5 = W / 5, H5 = H / 5, W45 = 4 * W5, H45 = 4 * H5, W2 = W / 2, H2 = H / 2;
    // Returning here, before any zone is searched, is what leaves Preview untouched for a point
    // outside.
    if (!Holds(0, 0, W, H, P)) return alNone;
    struct TZone {
        TVkAlign Align;
        TRect Area;
        TRect Preview;
    };
    // The zones tile the panel. The left and right strips run the full height and are tested
    // first, so the corners go to them. Top and bottom lie between those strips. The edge previews
    // cover half the panel; the centre previews its own area. With W = 100, H = 50, P = (10, 5)
    // gives alLeft and Preview {0, 0, 50, 50}.
    const TZone WithCentre[] = {
        {alLeft, {0, 0, W5, H}, {0, 0, W2, H}},
        {alTop, {W5, 0, W45, H5}, {0, 0, W, H2}},
        {alRight, {W45, 0, W, H}, {W2, 0, W, H}},
        {alBottom, {W5, H45, W45, H}, {0, H2, W, H}},
        {alClient, {W5, H5, W45, H45}, {W5, H5, W45, H45}},
    };
    // Without a centre, left and right split the middle band at W2, and top and bottom span the
    // full width, so these four zones still tile the panel.
    const TZone WithoutCentre[] = {
        {alLeft, {0, H5, W2, H45}, {0, 0, W2, H}},
        {alTop, {0, 0, W, H5}, {0, 0, W, H2}},
        {alRight, {W2, H5, W, H45}, {W2, 0, W, H}},
        {alBottom, {0, H45, W, H}, {0, H2, W, H}},
    };
    // A generic lambda, so the same search runs over both the five-zone and the four-zone array;
    // Preview is written only on a match.
    auto Find = [&](const auto& Zones) {
        for (const TZone& Zone : Zones) {
            if (Holds(Zone.Area.Left, Zone.Area.Top, Zone.Area.Right, Zone.Area.Bottom, P)) {
                Preview = Zone.Preview;
                return Zone.Align;
            }
        }
        return alNone;
    };
    return CentreAllowed ? Find(WithCentre) : Find(WithoutCentre);
}

// Top and left strips grow away from Origin; bottom and right strips reach back from it. For
// example, alBottom with Origin (0, 600) and UndockHeight 200 gives {0, 400, ClientWidth, 600}.
TRect CollapsedDockRect(TVkAlign Align, TPoint Origin, int ClientWidth, int ClientHeight, int UndockWidth,
                        int UndockHeight, const TRect& LayerRect) {
    const int X = Origin.X, Y = Origin.Y;
    switch (Align) {
        case alTop:
            return {X, Y, X + ClientWidth, Y + UndockHeight};
        case alBottom:
            return {X, Y - UndockHeight, X + ClientWidth, Y};
        case alLeft:
            return {X, Y, X + UndockWidth, Y + ClientHeight};
        case alRight:
            return {X - UndockWidth, Y, X, Y + ClientHeight};
        default:
            return LayerRect;
    }
}

// Name comes back unchanged when Taken rejects it at once. Otherwise each candidate that is taken
// is replaced by IncrementNameNumber's result and tested again.
std::string UniqueSiteName(std::string_view Name, const std::function<bool(const std::string&)>& Taken) {
    std::string Result(Name);
    while (Taken(Result)) Result = IncrementNameNumber(Result);
    return Result;
}

// A separator is added only once Result holds text, so an empty leading caption vanishes while an
// empty later one leaves a gap: {"", "A"} gives "A", and {"A", "", "B"} gives "A, , B".
std::string JoinCaptions(const std::vector<std::string>& Captions) {
    std::string Result;
    for (const std::string& Caption : Captions) {
        if (!Result.empty()) Result += ", ";
        Result += Caption;
    }
    return Result;
}

namespace {

// Splits Indices into the runs that straight cuts across the X (or Y) axis separate, in order.
std::vector<std::vector<int>> CutRuns(const std::vector<TRect>& Rects, std::vector<int> Indices, bool AlongX) {
    auto Low = [&](int I) { return AlongX ? Rects[I].Left : Rects[I].Top; };
    auto High = [&](int I) { return AlongX ? Rects[I].Right : Rects[I].Bottom; };
    // The stable sort keeps the caller's order among rectangles that start at the same edge, which
    // is how leaves keep the windows' order.
    std::stable_sort(Indices.begin(), Indices.end(), [&](int A, int B) { return Low(A) < Low(B); });
    std::vector<std::vector<int>> Runs;
    // Reach is the furthest high edge seen in the current run. Its starting value is never
    // compared, because the first index always opens a run.
    int Reach = 0;
    for (int I : Indices) {
        // A rectangle starting at or past Reach overlaps nothing before it on this axis, so a cut
        // fits there. For example, spans [0,50), [20,40), [50,100) give runs {[0,50), [20,40)} and
        // {[50,100)}. Because the test is >=, edges that touch still separate, and splitter gaps
        // only widen the space between runs.
        if (Runs.empty() || Low(I) >= Reach) {
            Runs.emplace_back();
            Reach = High(I);
        }
        Runs.back().push_back(I);
        Reach = std::max(Reach, High(I));
    }
    return Runs;
}

// A single index becomes a leaf. Otherwise the first axis with two or more runs makes an inner
// node with one child per run. Each run is smaller than Indices, so the recursion ends.
TVkDockLayoutNode LayoutOf(const std::vector<TRect>& Rects, const std::vector<int>& Indices) {
    TVkDockLayoutNode Node;
    if (Indices.size() == 1) {
        Node.Leaf = Indices.front();
        return Node;
    }
    // Cutting across X first means side-by-side columns (Horizontal true) take precedence over
    // stacked rows when both cuts exist.
    for (bool AlongX : {true, false}) {
        const auto Runs = CutRuns(Rects, Indices, AlongX);
        if (Runs.size() < 2) continue;
        Node.Horizontal = AlongX;
        for (const auto& Run : Runs) Node.Children.push_back(LayoutOf(Rects, Run));
        return Node;
    }
    // Overlapping windows: no cut exists, so put them in a row in the order of their left edges.
    Node.Horizontal = true;
    std::vector<int> Sorted = Indices;
    std::stable_sort(Sorted.begin(), Sorted.end(), [&](int A, int B) { return Rects[A].Left < Rects[B].Left; });
    for (int I : Sorted) Node.Children.push_back(LayoutOf(Rects, {I}));
    return Node;
}

// Searches depth first for the leaf Target among Node's children. On a hit, it inserts New as a
// sibling when Node already runs in the wanted direction; otherwise it swaps the leaf for a pair
// node in that direction. It returns false, with Node unchanged, when Target is not found. Node
// itself is never tested as a leaf; InsertDockLeaf handles that case.
bool InsertBeside(TVkDockLayoutNode& Node, int Target, const TVkDockLayoutNode& New, bool Horizontal, bool Before) {
    for (size_t I = 0; I < Node.Children.size(); ++I) {
        TVkDockLayoutNode& Child = Node.Children[I];
        if (Child.IsLeaf() && Child.Leaf == Target) {
            if (Node.Horizontal == Horizontal) {
                Node.Children.insert(Node.Children.begin() + static_cast<long>(Before ? I : I + 1), New);
            } else {
                TVkDockLayoutNode Pair;
                Pair.Horizontal = Horizontal;
                // Child is copied into the new vector before the move assignment overwrites it.
                // For example, a horizontal node [0, 1] with 2 put on top of 1 becomes [0,
                // vertical[2, 1]].
                Pair.Children = Before ? std::vector{New, Child} : std::vector{Child, New};
                Child = std::move(Pair);
            }
            return true;
        }
        if (!Child.IsLeaf() && InsertBeside(Child, Target, New, Horizontal, Before)) return true;
    }
    return false;
}

}  // namespace

// Leaves are numbered 0 to n-1, in the order of Rects.
TVkDockLayoutNode DockLayoutFromRects(const std::vector<TRect>& Rects) {
    std::vector<int> Indices(Rects.size());
    for (size_t I = 0; I < Rects.size(); ++I) Indices[I] = static_cast<int>(I);
    return LayoutOf(Rects, Indices);
}

// Only alLeft and alRight give a horizontal split, and only alLeft and alTop put the new leaf
// first. Any other value, alClient and alNone included, therefore acts as alBottom.
TVkDockLayoutNode InsertDockLeaf(const TVkDockLayoutNode& Tree, int Target, int NewLeaf, TVkAlign Align) {
    const bool Horizontal = Align == alLeft || Align == alRight;
    const bool Before = Align == alLeft || Align == alTop;
    TVkDockLayoutNode New;
    New.Leaf = NewLeaf;
    // A Target that is missing from the tree also ends up below, because InsertBeside returns
    // false, so the new leaf goes beside the whole tree.
    const bool WholeTree = Target < 0 || (Tree.IsLeaf() && Tree.Leaf == Target);
    if (!WholeTree) {
        TVkDockLayoutNode Result = Tree;
        if (InsertBeside(Result, Target, New, Horizontal, Before)) return Result;
    }
    // When the root already runs in the wanted direction, the new leaf joins its ends instead of
    // nesting. For example, a horizontal [0, 1] with Target -1 and alRight gives [0, 1, 2], while
    // alTop gives vertical[2, horizontal[0, 1]].
    if (!Tree.IsLeaf() && Tree.Horizontal == Horizontal) {
        TVkDockLayoutNode Result = Tree;
        Result.Children.insert(Before ? Result.Children.begin() : Result.Children.end(), New);
        return Result;
    }
    TVkDockLayoutNode Pair;
    Pair.Horizontal = Horizontal;
    Pair.Children = Before ? std::vector{New, Tree} : std::vector{Tree, New};
    return Pair;
}

// Width is clipped so the frame fits between Area.Left and a point Gap short of Area.Right. Each
// height is tried in two passes: first a coarse grid, then the exact lines beside existing
// windows. The first free place found is returned.
std::optional<TRect> FreeToolWindowPlace(const TRect& Area, const std::vector<TRect>& Taken, int Width, int Height,
                                         int MinHeight, int Gap) {
    const auto Free = [&](const TRect& R) {
        return std::none_of(Taken.begin(), Taken.end(), [&](const TRect& T) { return RectsNear(R, T, Gap); });
    };
    constexpr int Step = 8;
    const int Right = Area.Right - Gap;
    Width = std::min(Width, Right - Area.Left);
    // The full height first, then shorter in four steps down to the least height.
    std::vector<int> Heights;
    // The step is at least 8 pixels. For Height 400 and MinHeight 200 the heights are 400, 350,
    // 300, 250 and then 200. When Height is at most MinHeight, only Height itself is tried.
    for (int H = Height; H > MinHeight; H -= std::max(Step, (Height - MinHeight) / 4)) Heights.push_back(H);
    Heights.push_back(std::min(MinHeight, Height));
    for (const int H : Heights) {
        const int Tall = std::min(H, Area.Bottom - Area.Top);
        // The scan's steps first, right to left and each column top down; then the places beside every
        // window and against the area's edges, so that room which opens between windows standing off the
        // steps (one the user moved) is found to the pixel.
        std::vector<int> Xs, Ys;
        // The first column is flush with the right-hand limit. Columns then move 8 pixels left
        // each, and rows 8 pixels down each.
        for (int X = Right - Width; X >= Area.Left; X -= Step) Xs.push_back(X);
        for (int Y = Area.Top; Y + Tall <= Area.Bottom; Y += Step) Ys.push_back(Y);
        for (const int X : Xs)
            for (const int Y : Ys) {
                const TRect Place{X, Y, X + Width, Y + Tall};
                if (Free(Place)) return Place;
            }
        // RectsNear treats a distance of exactly Gap as free. With T.Right 300 and Gap 8, X = 308
        // can pass while 307 cannot, so these lines are the tightest places beside each window.
        Xs.push_back(Area.Left);
        Ys.push_back(Area.Bottom - Tall);
        for (const TRect& T : Taken) {
            Xs.push_back(T.Right + Gap);
            Xs.push_back(T.Left - Gap - Width);
            Ys.push_back(T.Bottom + Gap);
            Ys.push_back(T.Top - Gap - Tall);
        }
        // Candidates that would leave the area, or cross the Gap margin on the right, are dropped
        // before the search.
        std::erase_if(Xs, [&](int X) { return X < Area.Left || X + Width > Right; });
        std::erase_if(Ys, [&](int Y) { return Y < Area.Top || Y + Tall > Area.Bottom; });
        // Sorting keeps the same preference as the first pass, rightmost first and then topmost.
        // Duplicates from windows sharing an edge are removed, so no place is tested twice.
        std::sort(Xs.begin(), Xs.end(), std::greater<>());
        Xs.erase(std::unique(Xs.begin(), Xs.end()), Xs.end());
        std::sort(Ys.begin(), Ys.end());
        Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
        for (const int X : Xs)
            for (const int Y : Ys) {
                const TRect Place{X, Y, X + Width, Y + Tall};
                if (Free(Place)) return Place;
            }
    }
    return std::nullopt;
}

std::optional<TRect> NearestFreePlace(const TRect& Area, const std::vector<TRect>& Taken, const TRect& From, int Gap) {
    const int W = From.Right - From.Left, H = From.Bottom - From.Top;
    // The free corners are the closed cells between the lines where a window of this size comes Gap
    // from a taken one or meets the area's edge: the nearest free corner has, on each axis, From's own
    // coordinate or one of those lines.
    std::vector<int> Xs{From.Left, Area.Left, Area.Right - W}, Ys{From.Top, Area.Top, Area.Bottom - H};
    for (const TRect& T : Taken) {
        Xs.push_back(T.Right + Gap);
        Xs.push_back(T.Left - Gap - W);
        Ys.push_back(T.Bottom + Gap);
        Ys.push_back(T.Top - Gap - H);
    }
    // When the window is wider or taller than Area, every candidate on that axis is dropped, and
    // the result is nothing.
    std::erase_if(Xs, [&](int X) { return X < Area.Left || X + W > Area.Right; });
    std::erase_if(Ys, [&](int Y) { return Y < Area.Top || Y + H > Area.Bottom; });
    std::optional<TRect> Best;
    long long BestDistance = 0;
    for (const int Y : Ys)
        for (const int X : Xs) {
            const TRect Place{X, Y, X + W, Y + H};
            // The squared distance is computed in long long so large screen coordinates cannot
            // overflow. For From at (100, 100), the candidate (130, 100) scores 900 and beats
            // (100, 60), which scores 1600.
            const long long DX = X - From.Left, DY = Y - From.Top, Distance = DX * DX + DY * DY;
            // Candidates that are further away, or as near but not higher or further left, are
            // skipped before the costlier overlap test. The result therefore does not depend on
            // the order of Xs.
            if (Best && (Distance > BestDistance ||
                         (Distance == BestDistance && std::tie(Y, X) >= std::tie(Best->Top, Best->Left))))
                continue;
            if (std::any_of(Taken.begin(), Taken.end(), [&](const TRect& T) { return RectsNear(Place, T, Gap); })) continue;
            Best = Place;
            BestDistance = Distance;
        }
    return Best;
}

// Each column count from 1 upward packs the windows, tallest first, into the column that wants the
// least total height so far. Only columns where the window's least height still fits are eligible,
// and ties go to the earlier column. The count whose most shortened window keeps the largest share
// wins, and the search stops at the first count where nothing is shortened.
std::vector<TRect> PlanToolWindows(const TRect& Area, const std::vector<TVkPlannedWindow>& Windows, int Gap) {
    const int Count = static_cast<int>(Windows.size());
    const int High = Area.Bottom - Area.Top;
    std::vector<int> Tallest(Windows.size());
    std::iota(Tallest.begin(), Tallest.end(), 0);
    std::stable_sort(Tallest.begin(), Tallest.end(),
                     [&](int A, int B) { return Windows[A].Height > Windows[B].Height; });
    struct TColumn {
        std::vector<int> Members;
        int Width = 0;
        int Least = 0;
        int Wanted = 0;
    };
    // The heights of a column's windows: all they want when that fits, else the largest share of it that
    // fits, never below their least; and the least share any of them keeps.
    const auto Heights = [&](const TColumn& Column, std::vector<int>& Out) {
        // For example, with High 600, Gap 8 and windows of heights 400 and 300, both least 100:
        // Room is 592, and the full 700 does not fit. Bisection settles just below a share of
        // 0.8475, giving heights 338 and 254, which sum to 592. The share returned is 338/400 =
        // 0.845.
        const int Room = High - Gap * (static_cast<int>(Column.Members.size()) - 1);
        const auto Given = [&](double Share, std::vector<int>& H) {
            int Sum = 0;
            H.clear();
            for (const int I : Column.Members) {
                const TVkPlannedWindow& W = Windows[I];
                H.push_back(std::clamp(static_cast<int>(Share * W.Height), std::min(W.Least, W.Height), W.Height));
                Sum += H.back();
            }
            return Sum;
        };
        // A result of 1 means every window keeps its full height.
        if (Given(1, Out) <= Room) return 1.0;
        // Low always fits, because packing only admits a window while the column's least heights
        // plus gaps stay within High. Forty halvings narrow the share far below one pixel.
        double Low = 0, Top = 1;
        for (int Step = 0; Step < 40; ++Step) {
            const double Middle = (Low + Top) / 2;
            (Given(Middle, Out) <= Room ? Low : Top) = Middle;
        }
        Given(Low, Out);
        // The share as given: the least of each window's height over the height it wants.
        double Least = 1;
        // The share is measured from the heights actually given, so truncation and the
        // least-height floor show in it.
        for (std::size_t K = 0; K < Out.size(); ++K)
            Least = std::min(Least, double(Out[K]) / Windows[static_cast<std::size_t>(Column.Members[K])].Height);
        return Least;
    };
    std::vector<TRect> Best;
    double BestShare = -1;
    for (int Columns = 1; Columns <= Count; ++Columns) {
        std::vector<TColumn> Plan(static_cast<std::size_t>(Columns));
        bool Fits = true;
        for (const int I : Tallest) {
            const TVkPlannedWindow& W = Windows[I];
            TColumn* Into = nullptr;
            for (TColumn& Column : Plan) {
                // A window shorter than its Least only claims its own Height. Every window after a
                // column's first also claims a Gap above it.
                const int Least = Column.Least + std::min(W.Least, W.Height) + (Column.Members.empty() ? 0 : Gap);
                if (Least <= High && (!Into || Column.Wanted < Into->Wanted)) Into = &Column;
            }
            if (!Into) {
                Fits = false;
                break;
            }
            Into->Least += std::min(W.Least, W.Height) + (Into->Members.empty() ? 0 : Gap);
            Into->Wanted += W.Height;
            Into->Width = std::max(Into->Width, W.Width);
            Into->Members.push_back(I);
        }
        int Across = 0;
        for (const TColumn& Column : Plan) Across += Column.Width + Gap;
        // Each column takes its widest window's width plus a Gap, and the total must fit across
        // Area.
        if (!Fits || Across > Area.Right - Area.Left) continue;
        std::vector<TRect> Places(Windows.size());
        double Share = 1;
        int Right = Area.Right - Gap;
        for (TColumn& Column : Plan) {
            // Within a column the windows stack top down in list order, not in the tallest-first
            // order used for packing.
            std::sort(Column.Members.begin(), Column.Members.end());
            std::vector<int> H;
            Share = std::min(Share, Heights(Column, H));
            int Y = Area.Top;
            for (std::size_t K = 0; K < Column.Members.size(); ++K) {
                const int I = Column.Members[K];
                Places[static_cast<std::size_t>(I)] = {Right - Windows[I].Width, Y, Right, Y + H[K]};
                Y += H[K] + Gap;
            }
            Right -= Column.Width + Gap;
        }
        // A strict improvement is needed, so among equal shares the fewest columns are kept.
        if (Share > BestShare + 1e-9) {
            Best = std::move(Places);
            BestShare = Share;
        }
        if (Share >= 1) break;
    }
    return Best;
}

TVkToolWindowRoom ToolWindowRoom(const TRect& Screen, const TRect& HostFrame, int BarsBottom, int Gap) {
    TVkToolWindowRoom Room;
    Room.Screen = Screen;
    // The bars run from the host frame's top down to Gap above BarsBottom, clipped to Screen. The
    // band below therefore starts at BarsBottom itself. For example, Screen {0,0,1920,1080},
    // HostFrame {100,0,1800,1000}, BarsBottom 120 and Gap 8 give Bars {100,0,1800,112} and one
    // band {0,120,1920,1080}.
    const TRect Bars{std::max(HostFrame.Left, Screen.Left), std::max(HostFrame.Top, Screen.Top),
                     std::min(HostFrame.Right, Screen.Right), std::min(BarsBottom - Gap, Screen.Bottom)};
    if (Bars.Right > Bars.Left && Bars.Bottom > Bars.Top) Room.Bars = Bars;
    if (!Room.HasBars()) {
        Room.Bands = {Screen};
        return Room;
    }
    // Neither band is added when the bars leave less than a Gap to that screen edge, so Bands can
    // be empty.
    if (Bars.Bottom + Gap < Screen.Bottom) Room.Bands.push_back({Screen.Left, Bars.Bottom + Gap, Screen.Right, Screen.Bottom});
    if (Bars.Top - Gap > Screen.Top) Room.Bands.push_back({Screen.Left, Screen.Top, Screen.Right, Bars.Top - Gap});
    return Room;
}

// Band holds each window's band index, and every window starts in band 0. PlanFor plans one such
// assignment, or returns empty when any band cannot hold its windows.
std::vector<TRect> PlanToolWindowsInBands(const std::vector<TRect>& Bands, const std::vector<TVkPlannedWindow>& Windows,
                                          int Gap) {
    if (Bands.empty() || Windows.empty()) return {};
    const std::size_t Count = Windows.size();
    // The least share of the height it opens at that a window keeps.
    const auto ShareOf = [&](const std::vector<TRect>& Places) {
        double Share = 1;
        // Heights are divided by at least 1, so a zero height gives no division by zero.
        for (std::size_t I = 0; I < Count; ++I)
            Share = std::min(Share, double(Places[I].Bottom - Places[I].Top) / std::max(1, Windows[I].Height));
        return Share;
    };
    // The windows of Band (one per window) planned in their bands; empty where a band has no room for its own.
    std::vector<std::size_t> Band(Count, 0);
    const auto PlanFor = [&]() -> std::vector<TRect> {
        std::vector<TRect> Places(Count);
        for (std::size_t B = 0; B < Bands.size(); ++B) {
            const TRect& Area = Bands[B];
            const long long High = Area.Bottom - Area.Top, Wide = Area.Right - Area.Left;
            std::vector<TVkPlannedWindow> Members;
            std::vector<std::size_t> Index;
            long long LeastArea = 0;
            for (std::size_t I = 0; I < Count; ++I) {
                if (Band[I] != B) continue;
                const TVkPlannedWindow& W = Windows[I];
                // A band is rejected quickly when one window's least height or width exceeds it,
                // or when the least areas together exceed the band's area. This spares the call to
                // PlanToolWindows.
                if (std::min(W.Least, W.Height) > High || W.Width > Wide) return {};
                LeastArea += 1LL * W.Width * std::min(W.Least, W.Height);
                Members.push_back(W);
                Index.push_back(I);
            }
            if (Members.empty()) continue;
            if (LeastArea > High * Wide) return {};
            const std::vector<TRect> Planned = PlanToolWindows(Area, Members, Gap);
            if (Planned.empty()) return {};
            for (std::size_t K = 0; K < Index.size(); ++K) Places[Index[K]] = Planned[K];
        }
        return Places;
    };
    std::vector<TRect> Best = PlanFor();
    // The all-in-band-0 plan is returned at once when there is no other band, or when it shortens
    // nothing.
    if (Bands.size() == 1 || (!Best.empty() && ShareOf(Best) >= 1)) return Best;
    double BestShare = Best.empty() ? -1 : ShareOf(Best);
    std::size_t BestOutside = 0;
    // Every way of sharing the windows out, as the digits of a number counted up in base Bands.size().
    double Ways = 1;
    // Ways is counted in double so that many windows cannot overflow. With 2 bands, 14 windows
    // make 16384 ways, which is exactly the limit.
    for (std::size_t I = 0; I < Count; ++I) Ways *= double(Bands.size());
    // Window 0 is the least significant digit. Counting stops after it wraps back to all zeros, so
    // the all-zero assignment already planned is not planned again. For example, 3 windows in 2
    // bands visit 7 further assignments.
    const auto Next = [&] {
        for (std::size_t I = 0; I < Count; ++I) {
            if (++Band[I] < Bands.size()) return true;
            Band[I] = 0;
        }
        return false;
    };
    const auto Consider = [&] {
        const std::vector<TRect> Places = PlanFor();
        if (Places.empty()) return;
        const double Share = ShareOf(Places);
        const std::size_t Outside = static_cast<std::size_t>(std::count_if(Band.begin(), Band.end(), [](std::size_t B) { return B != 0; }));
        // Within 1e-9 of the best share, the assignment with fewer windows outside band 0 wins.
        if (Share > BestShare + 1e-9 || (Share > BestShare - 1e-9 && Outside < BestOutside)) {
            Best = Places;
            BestShare = Share;
            BestOutside = Outside;
        }
    };
    if (Ways <= double(1 << 14)) {
        while (Next()) Consider();
    } else {
        // Past the limit, only whole moves are tried: every window into band 1, then every window
        // into band 2, and so on.
        for (std::size_t B = 1; B < Bands.size(); ++B) {
            std::fill(Band.begin(), Band.end(), B);
            Consider();
        }
    }
    return Best;
}

TRect LeastCoveringPlace(const TRect& Area, const std::vector<TRect>& Taken, int Width, int Height,
                         const std::vector<TRect>& Keep) {
    constexpr int Step = 8;
    // The window is clamped to at least 1 pixel and at most the area's size, so the candidate
    // lists below are never empty.
    Width = std::max(1, std::min(Width, Area.Right - Area.Left));
    Height = std::max(1, std::min(Height, Area.Bottom - Area.Top));
    // The area sampled at the middles of cells Step pixels wide; a window's cells are those whose
    // middle it holds, its visible cells those no later window holds.
    const int Columns = std::max(1, (Area.Right - Area.Left + Step - 1) / Step);
    const int Rows = std::max(1, (Area.Bottom - Area.Top + Step - 1) / Step);
    const auto Middle = [&](int Index, int Origin) { return Origin + Index * Step + Step / 2; };
    // Cell middles lie at Origin + 4, + 12 and so on. A window owns a cell only when it holds that
    // middle, so a window narrower than 8 pixels may own none.
    const auto Holds = [&](const TRect& R, int Column, int Row) {
        const int X = Middle(Column, Area.Left), Y = Middle(Row, Area.Top);
        return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
    };
    struct TWindow {
        int Own = 0;
        int Hidden = 0;
        // Visible cells summed over the cells above and left of each corner: (Rows + 1) x (Columns + 1).
        std::vector<int> Sums;
    };
    std::vector<TWindow> Windows(Taken.size());
    const int Stride = Columns + 1;
    for (std::size_t I = 0; I < Taken.size(); ++I) {
        TWindow& W = Windows[I];
        W.Sums.assign(static_cast<std::size_t>(Stride) * (Rows + 1), 0);
        for (int R = 0; R < Rows; ++R)
            for (int C = 0; C < Columns; ++C) {
                int Visible = 0;
                if (Holds(Taken[I], C, R)) {
                    ++W.Own;
                    bool Covered = false;
                    // Only windows later in Taken, that is higher in the stack, hide this cell.
                    // This test runs for every pair of windows over every cell.
                    for (std::size_t J = I + 1; J < Taken.size() && !Covered; ++J) Covered = Holds(Taken[J], C, R);
                    Visible = Covered ? 0 : 1;
                    W.Hidden += Covered ? 1 : 0;
                }
                // This is a standard 2D prefix sum, so the visible cells in any block are read in
                // four lookups below.
                W.Sums[static_cast<std::size_t>((R + 1) * Stride + C + 1)] =
                    Visible + W.Sums[static_cast<std::size_t>(R * Stride + C + 1)] +
                    W.Sums[static_cast<std::size_t>((R + 1) * Stride + C)] - W.Sums[static_cast<std::size_t>(R * Stride + C)];
            }
    }
    // The cells whose middles lie in [From, To) along one side: indices [First, Last).
    const auto Span = [&](int From, int To, int Origin, int Count) {
        // Gives the first cell whose middle is at or past V, clamped to the range 0 to Count. With
        // Origin 0 and V 10: (10 - 4 + 7) / 8 = 1, since cell 0's middle at 4 lies before 10 and
        // cell 1's middle at 12 does not.
        const auto FirstAt = [&](int V) { return std::clamp((V - Origin - Step / 2 + Step - 1) / Step, 0, Count); };
        return std::pair{FirstAt(From), FirstAt(To)};
    };
    std::vector<int> Xs;
    for (int X = Area.Right - Width; X >= Area.Left; X -= Step) Xs.push_back(X);
    // Area.Left is added when the 8-pixel steps miss it, so a window hard against the left edge is
    // always a candidate. The bottom edge is added for rows in the same way.
    if (Xs.empty() || Xs.back() != Area.Left) Xs.push_back(Area.Left);
    std::vector<int> Ys;
    for (int Y = Area.Top; Y + Height <= Area.Bottom; Y += Step) Ys.push_back(Y);
    if (Ys.empty() || Ys.back() != Area.Bottom - Height) Ys.push_back(Area.Bottom - Height);
    TRect Best{Xs.front(), Ys.front(), Xs.front() + Width, Ys.front() + Height};
    // Visible and hidden cells together make up a window's own cells, so a share never exceeds 1.
    // A start of 2 therefore lets the first candidate in.
    double BestShare = 2;
    long long BestHidden = 0;
    bool BestKeeps = false;
    for (const int X : Xs)
        for (const int Y : Ys) {
            const TRect Place{X, Y, X + Width, Y + Height};
            const bool Keeps = std::none_of(Keep.begin(), Keep.end(), [&](const TRect& K) { return RectsNear(Place, K, 0); });
            // Once any place clear of Keep is found, places that touch Keep are no longer
            // considered.
            if (BestKeeps && !Keeps) continue;
            const auto [C0, C1] = Span(X, X + Width, Area.Left, Columns);
            const auto [R0, R1] = Span(Y, Y + Height, Area.Top, Rows);
            // The largest share a window it lies on would have hidden, and all it would newly hide.
            double Share = 0;
            long long Hides = 0;
            for (const TWindow& W : Windows) {
                if (W.Own == 0) continue;
                const auto At = [&](int R, int C) { return W.Sums[static_cast<std::size_t>(R * Stride + C)]; };
                // Counts the window's still-visible cells that the place would cover.
                const int Newly = At(R1, C1) - At(R0, C1) - At(R1, C0) + At(R0, C0);
                if (Newly == 0) continue;
                // For example, a window owning 100 cells, with 20 already hidden, scores (20 + 30)
                // / 100 = 0.5 when the place newly covers 30. Windows the place leaves untouched
                // do not raise Share.
                Share = std::max(Share, double(W.Hidden + Newly) / double(W.Own));
                Hides += Newly;
            }
            // Being clear of Keep outranks everything. After that comes a lower largest share and,
            // within 1e-9 of it, fewer cells newly hidden.
            if ((Keeps && !BestKeeps) || Share < BestShare - 1e-9 || (Share < BestShare + 1e-9 && Hides < BestHidden)) {
                Best = Place;
                BestKeeps = Keeps;
                BestShare = Share;
                BestHidden = Hides;
            }
        }
    return Best;
}

}  // namespace sarnova
