// Rectangles of windows on the desktop: whether two meet, and bringing a window that lies wholly off
// the desktop back to its nearest edge. Also the pixel-distance and screen-triangle tests of picking.
#pragma once
#include "foundation/Types.h"

namespace sarnova {

// True when the rectangles overlap or only touch: false when A.Right < B.Left, B.Bottom < A.Top,
// B.Right < A.Left or A.Bottom < B.Top.
bool RectsOverlap(const TRect& A, const TRect& B);

// Bounds unchanged when they overlap or touch Desktop. Otherwise the same size, moved so that the edge
// beyond the desktop comes onto the desktop's edge: bottom first, then right, top and left, a later
// rule winning (a rectangle taller than the desktop ends up with its top on the desktop's top).
TRect MoveIntoDesktop(const TRect& Bounds, const TRect& Desktop);

// A window's frame around its bounds: the title bar's and the borders' thickness.
struct TFrameMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Bounds (a window without its frame) unchanged when they lie within Area. Otherwise made no larger
// than Area less Frame, and moved the least that puts them and their frame on Area: a window left on
// a larger screen comes back whole on a smaller one.
TRect FitOntoArea(const TRect& Bounds, const TRect& Area, const TFrameMargins& Frame);

// The Euclidean distance of two pixel positions.
double PixelDistance(const TPoint& A, const TPoint& B);
// Pixel P lies in the screen triangle A, B, C (either winding) or on its edges; a triangle without
// area holds nothing.
bool PointInTriangle(const TPoint& P, const TPoint& A, const TPoint& B, const TPoint& C);

}  // namespace sarnova
