#pragma once

#include <algorithm>

#include "image/Types.h"

// Rectangles as areas of pixels (Right and Bottom exclusive). Every
// rectangle with Right <= Left or Bottom <= Top is the same empty area,
// whatever its corners say.

constexpr bool IsEmpty(const TRect& ARect) { return ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top; }

// The pixels in both; empty when they do not meet.
constexpr TRect Intersect(const TRect& A, const TRect& B) {
  return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
               std::min(A.Bottom, B.Bottom)};
}

// The bounding box of both; an empty rectangle adds nothing.
constexpr TRect Union(const TRect& A, const TRect& B) {
  if (IsEmpty(A)) return B;
  if (IsEmpty(B)) return A;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

// Every pixel of AInner lies in AOuter; true for an empty AInner.
constexpr bool Contains(const TRect& AOuter, const TRect& AInner) {
  return IsEmpty(AInner) || (AOuter.Left <= AInner.Left && AOuter.Top <= AInner.Top &&
                             AInner.Right <= AOuter.Right && AInner.Bottom <= AOuter.Bottom);
}

constexpr bool Contains(const TRect& ARect, TPoint APoint) {
  return ARect.Left <= APoint.X && APoint.X < ARect.Right && ARect.Top <= APoint.Y && APoint.Y < ARect.Bottom;
}
