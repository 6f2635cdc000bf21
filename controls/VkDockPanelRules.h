// The docking framework's decisions that need no window: drop zones, previews, acceptance, site names,
// captions and the tree of windows arranged side by side or above each other.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Types.h"

namespace sarnova {

// Where a dropped window goes, with the alignment codes that also name the zones.
enum TVkAlign { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };

// Groups that dock together: group 0 docks with every group.
bool GroupsCompatible(int A, int B);

// What is being dragged onto a dock panel.
enum class TVkDockSource { ConjoinedSite, TabbedSite, ToolWindow, Other };

// Whether a panel of PanelGroup that holds ChildCount child controls takes Source, whose group is
// SourceGroup (a site's group, or the group of a tool window's own panel). A conjoined site only
// goes onto an empty panel.
bool CanDockSource(int PanelGroup, int ChildCount, TVkDockSource Source, int SourceGroup);

// The zone of a panel of client size Width x Height that holds client point P, tested in the order
// left, top, right, bottom, centre (the centre only when CentreAllowed). The zone's preview, in client
// coordinates, is stored in Preview; a point outside the panel gives alNone and leaves Preview as it was.
TVkAlign DockZoneAt(int Width, int Height, TPoint P, bool CentreAllowed, TRect& Preview);

// The preview of a drop onto a collapsed edge panel of alignment Align whose client origin lies at
// screen point Origin: a strip as thick as the dragged window's undocked size along the panel's edge.
// Any other alignment keeps LayerRect.
TRect CollapsedDockRect(TVkAlign Align, TPoint Origin, int ClientWidth, int ClientHeight, int UndockWidth,
                        int UndockHeight, const TRect& LayerRect);

// Name unless Taken says (ignoring case is the caller's business) that it is in use; otherwise Name
// with its trailing number raised until a free one is found.
std::string UniqueSiteName(std::string_view Name, const std::function<bool(const std::string&)>& Taken);

// The caption of a site: the captions of its visible windows in docking order, joined by ", ".
std::string JoinCaptions(const std::vector<std::string>& Captions);

// The arrangement of docked windows as a tree: a leaf names one window (an index into the caller's
// list); an inner node lays out its children side by side (Horizontal) or above each other.
struct TVkDockLayoutNode {
    int Leaf = -1;
    bool Horizontal = false;
    std::vector<TVkDockLayoutNode> Children;

    bool IsLeaf() const { return Leaf >= 0; }
    int FirstLeaf() const { return IsLeaf() ? Leaf : Children.front().FirstLeaf(); }
    bool operator==(const TVkDockLayoutNode&) const = default;
};

// Reads the tree back from the windows' rectangles (at least one), which tile an area as nested rows
// and columns do; the gaps of splitters between them do not matter. Leaves keep the windows' order
// within each row or column. Rectangles that no straight cut separates are laid side by side.
TVkDockLayoutNode DockLayoutFromRects(const std::vector<TRect>& Rects);

// Tree with window NewLeaf placed beside the node that holds window Target (or beside the whole tree
// when Target is -1), on side Align (alLeft, alTop, alRight or alBottom).
TVkDockLayoutNode InsertDockLeaf(const TVkDockLayoutNode& Tree, int Target, int NewLeaf, TVkAlign Align);

// Whether half-open rectangles A and B overlap or come closer than Gap to each other.
inline bool RectsNear(const TRect& A, const TRect& B, int Gap) {
    return A.Left < B.Right + Gap && B.Left - Gap < A.Right && A.Top < B.Bottom + Gap && B.Top - Gap < A.Bottom;
}

// Where a new floating tool window goes (its frame, title bar included, is Width x Height): down the
// right-hand side of Area, then in columns further left, at the first place whose frame keeps Gap from
// every rectangle of Taken and lies inside Area. Where no place is free at that size, the window is
// made shorter, down to MinHeight. Nothing when even that finds no room. Rectangles are half-open.
std::optional<TRect> FreeToolWindowPlace(const TRect& Area, const std::vector<TRect>& Taken, int Width, int Height,
                                         int MinHeight, int Gap);

// The place of a window standing at From (its frame, title bar included) nearest to it, its top-left
// corner moved the least as the crow flies, that keeps Gap from every rectangle of Taken and lies inside
// Area; the window keeps its size. From itself where it is such a place; nothing where none is (or the
// window is larger than Area). Among places as near, the higher first, then the further left.
// Rectangles are half-open.
std::optional<TRect> NearestFreePlace(const TRect& Area, const std::vector<TRect>& Taken, const TRect& From, int Gap);

// A tool window the desktop keeps a place for: its frame's width, the height it opens at and the least
// height it is of use at (frames included).
struct TVkPlannedWindow {
    int Width = 0;
    int Height = 0;
    int Least = 0;
};

// Places for all of Windows at once inside Area, each Gap apart from the others and inside Area: in
// columns from the right-hand side leftwards, the tallest windows first each in the column that wants
// the least height so far. Where a column's windows do not fit at the heights they open at, each is
// given the same share of its height, never less than its least. Of the numbers of columns that fit
// across Area, the one whose most shortened window keeps most comes first, then the fewest columns.
// Empty when no number of columns fits. The places depend on nothing but the list, so a window goes to
// the same place whichever others are open.
std::vector<TRect> PlanToolWindows(const TRect& Area, const std::vector<TVkPlannedWindow>& Windows, int Gap);

// The room a main window leaves its floating tool windows on a screen. Bars: the main window's frame
// from its top down to the foot of its menu and tool bars, as far as it lies on the screen (empty where
// none of it does): tool windows keep Gap from it, so that the menus stay within reach. Bands: the rows
// of the screen below the bars and above them, Gap from them and across the screen's whole width, the
// row below first; the whole screen where the bars are off it. Rectangles are half-open.
struct TVkToolWindowRoom {
    TRect Screen;
    TRect Bars;
    std::vector<TRect> Bands;
    bool HasBars() const { return Bars.Right > Bars.Left && Bars.Bottom > Bars.Top; }
};
TVkToolWindowRoom ToolWindowRoom(const TRect& Screen, const TRect& HostFrame, int BarsBottom, int Gap);

// PlanToolWindows over several bands of a screen: each window in one band, the windows of a band planned
// together there. Of the ways to share the windows out, the one whose most shortened window keeps most
// comes first, then the one with the fewest windows outside the first band. Empty when no way fits.
// (Every way is tried for up to 14 windows; more go all into one band.)
std::vector<TRect> PlanToolWindowsInBands(const std::vector<TRect>& Bands, const std::vector<TVkPlannedWindow>& Windows,
                                          int Gap);

// Where a window of Width x Height goes when no place is free: the place inside Area (scanned as
// FreeToolWindowPlace scans) where it hides the least of the windows of Taken, lying on top of them.
// Taken is in stacking order, the lowest first; a window's share hidden counts what the later ones
// already hide. The least largest share hidden of a window it lies on comes first, then the least
// area it newly hides; both measured at the middles of cells 8 pixels wide. Places that overlap a
// rectangle of Keep are taken only where every place does. Rectangles are half-open.
TRect LeastCoveringPlace(const TRect& Area, const std::vector<TRect>& Taken, int Width, int Height,
                         const std::vector<TRect>& Keep = {});

}  // namespace sarnova
