/*
 * Plain rectangle and point geometry for placing windows on screens and for picking. Sums and
 * differences of edges are worked out in 64-bit integers and clamped back to int at the end, so
 * large coordinates do not wrap.
 */
#include "foundation/DesktopRects.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sarnova {

namespace {
// Saturates instead of wrapping: a result of 3e9 comes back as INT_MAX.
int ToInt(long long Value) {
    return static_cast<int>(std::clamp<long long>(Value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}
}  // namespace

bool RectsOverlap(const TRect& A, const TRect& B) {
    // Edges are closed, so rectangles whose A.Right equals B.Left still count as overlapping.
    return !(A.Right < B.Left || B.Bottom < A.Top || B.Right < A.Left || A.Bottom < B.Top);
}

TRect MoveIntoDesktop(const TRect& Bounds, const TRect& Desktop) {
    if (RectsOverlap(Bounds, Desktop)) return Bounds;
    // Taken in long long so Right 2e9 less Left -2e9 does not overflow int.
    const long long Width = static_cast<long long>(Bounds.Right) - Bounds.Left;
    const long long Height = static_cast<long long>(Bounds.Bottom) - Bounds.Top;
    long long Left = Bounds.Left;
    long long Top = Bounds.Top;
    // Example: Desktop.Bottom 1000, Top 1200 and Height 300 give Top 700, then the top and left
    // checks may still override it.
    if (Top + Height > Desktop.Bottom) Top = Desktop.Bottom - Height;
    if (Left + Width > Desktop.Right) Left = Desktop.Right - Width;
    if (Top < Desktop.Top) Top = Desktop.Top;
    if (Left < Desktop.Left) Left = Desktop.Left;
    return {ToInt(Left), ToInt(Top), ToInt(Left + Width), ToInt(Top + Height)};
}

TRect FitOntoArea(const TRect& Bounds, const TRect& Area, const TFrameMargins& Frame) {
    if (Bounds.Left >= Area.Left && Bounds.Top >= Area.Top && Bounds.Right <= Area.Right && Bounds.Bottom <= Area.Bottom)
        return Bounds;
    // Room and High can go negative when the frame is larger than the area, in which case Width
    // and Height fall back to 1.
    const long long Room = static_cast<long long>(Area.Right) - Area.Left - Frame.Left - Frame.Right;
    const long long High = static_cast<long long>(Area.Bottom) - Area.Top - Frame.Top - Frame.Bottom;
    const long long Width = std::max(1LL, std::min(static_cast<long long>(Bounds.Right) - Bounds.Left, Room));
    const long long Height = std::max(1LL, std::min(static_cast<long long>(Bounds.Bottom) - Bounds.Top, High));
    // The frame's left and top edges on the area, then its right and bottom ones where that leaves
    // them off it.
    const long long Left = std::max<long long>(std::min<long long>(Bounds.Left, Area.Right - Frame.Right - Width),
                                               static_cast<long long>(Area.Left) + Frame.Left);
    // Example for Left: Area 0..1920, frame sides 8, Bounds.Left 1900 and width 400 give min(1900,
    // 1512) = 1512, then max with 8 leaves 1512.
    const long long Top = std::max<long long>(std::min<long long>(Bounds.Top, Area.Bottom - Frame.Bottom - Height),
                                              static_cast<long long>(Area.Top) + Frame.Top);
    return {ToInt(Left), ToInt(Top), ToInt(Left + Width), ToInt(Top + Height)};
}

double PixelDistance(const TPoint& A, const TPoint& B) {
    // Differences are taken in double before hypot, so int subtraction cannot overflow.
    return std::hypot(static_cast<double>(A.X) - B.X, static_cast<double>(A.Y) - B.Y);
}

bool PointInTriangle(const TPoint& P, const TPoint& A, const TPoint& B, const TPoint& C) {
    const auto Cross = [](const TPoint& O, const TPoint& U, const TPoint& V) {
        return static_cast<long long>(U.X - O.X) * (V.Y - O.Y) - static_cast<long long>(U.Y - O.Y) * (V.X - O.X);
    };
    // The sign of this cross product gives the winding; the three edge tests below must all share
    // it.
    const long long Area = Cross(A, B, C);
    if (Area == 0) return false;
    for (long long D : {Cross(A, B, P), Cross(B, C, P), Cross(C, A, P)})
        if (Area > 0 ? D < 0 : D > 0) return false;
    return true;
}

}  // namespace sarnova
