#pragma once

#include <cstdint>

#include "image/Spans.h"
#include "image/Types.h"

class TPngImage;

// Surface fill of AImage's colour plane within AClip (cut to the image): the
// 4-connected area around (AX, AY) of pixels in AClip whose colour is
// exactly ATarget becomes AFill; the clip's edge bounds the area as the
// image's does. Each filled row span is reported to AOnSpan (when given)
// once it is painted. Nothing happens when (AX, AY) lies outside the clip,
// is not of ATarget, or AFill equals ATarget. The pending spans live on the
// heap, so the area may be as large as the image.
void FloodFill(TPngImage& AImage, int32_t AX, int32_t AY, TColor ATarget, TColor AFill, const TRect& AClip,
               const TSpanSink& AOnSpan = {});
