#pragma once

#include <cstdint>

#include "image/Spans.h"
#include "image/Types.h"

// The pixels a solid pen of AWidth covers on the line from AFrom to ATo,
// clipped to AClip and reported as row spans, each pixel once. Coordinates
// are pixels; every int32 value is allowed and nothing overflows.
//
// Width 1 or less: the line steps one pixel at a time along its longer axis
// (Bresenham: each step takes the pixel nearest the ideal line, a tie going
// toward ATo). AFrom is drawn and ATo is not, so joined segments neither gap
// nor overlap, and a line to its own start draws nothing. Horizontal and
// vertical lines cover exactly the pixels from AFrom up to ATo.
//
// Width W >= 2: a capsule, the pixels whose centres lie within W/2 of the
// segment (boundary included), so both ends are round and covered. The
// segment joins the two end pixels' centres for odd W, and their lower right
// corners for even W, so that a horizontal or vertical line is exactly W
// pixels thick. A line to its own start is a round dot of diameter W.
void LineSpans(TPoint AFrom, TPoint ATo, int32_t AWidth, const TRect& AClip, const TSpanSink& AOnSpan);
