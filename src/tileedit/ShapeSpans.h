#pragma once

#include <cstdint>

#include "image/Spans.h"
#include "image/Types.h"

// The pixels the paint session's strokes and shapes cover, as row spans
// clipped to AClip, each pixel once. Coordinates are map pixels; every int32
// value is allowed. A width below 1 counts as 1.

// One segment of a stroke from AFrom to ATo, ATo covered: at width 1 the
// pixels of LineSpans (one a step along the longer axis) with ATo added and
// AFrom left out unless AWithStart, so that joined segments cover their
// joints once; a wider pen covers its round ends anyway. A segment to its
// own start covers AFrom alone when AWithStart, else nothing (width 1).
void SegmentSpans(TPoint AFrom, TPoint ATo, int32_t AWidth, bool AWithStart, const TRect& AClip,
                  const TSpanSink& AOnSpan);

// The rectangle with the inclusive corners A and B, in either order: its
// outline AWidth pixels thick, inside the rectangle, or all of it when
// AFilled.
void RectangleSpans(TPoint A, TPoint B, int32_t AWidth, bool AFilled, const TRect& AClip, const TSpanSink& AOnSpan);

// ATo moved onto the nearest of the eight directions from AFrom
// (horizontal, vertical or at 45 degrees): along an axis it keeps its
// distance on that axis, on a diagonal the longer of its two distances.
TPoint Constrained(TPoint AFrom, TPoint ATo);
