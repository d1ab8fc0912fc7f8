#pragma once

#include <cstdint>
#include <optional>

#include "image/Spans.h"
#include "image/Types.h"

class TPngImage;

// A pixel as a fill matches and writes it: its colour, and its alpha when
// the fill takes the alpha plane in too (none: the colour plane alone).
struct TFillValue {
  TColor Colour = clBlack;
  std::optional<uint8_t> Alpha;
  friend bool operator==(const TFillValue&, const TFillValue&) = default;
};

// Surface fill of AImage's colour plane within AClip (cut to the image): the
// 4-connected area around (AX, AY) of pixels in AClip whose colour is
// exactly ATarget becomes AFill; the clip's edge bounds the area as the
// image's does. Each filled row span is reported to AOnSpan (when given)
// once it is painted. Nothing happens when (AX, AY) lies outside the clip,
// is not of ATarget, or AFill equals ATarget. The pending spans live on the
// heap, so the area may be as large as the image.
void FloodFill(TPngImage& AImage, int32_t AX, int32_t AY, TColor ATarget, TColor AFill, const TRect& AClip,
               const TSpanSink& AOnSpan = {});
// The same over both planes when ATarget and AFill have an alpha: a pixel
// belongs to the area when its colour and its alpha are ATarget's, and
// takes both of AFill's. ATarget and AFill have an alpha both or neither
// (else EInvalidOp), and with one AImage has an alpha plane (else
// ERangeError), before anything is written.
void FloodFill(TPngImage& AImage, int32_t AX, int32_t AY, const TFillValue& ATarget, const TFillValue& AFill,
               const TRect& AClip, const TSpanSink& AOnSpan = {});
// As FloodFill, but every pixel of ATarget within AClip becomes AFill,
// connected to another or not; spans are reported row by row, left to
// right.
void FillAll(TPngImage& AImage, const TFillValue& ATarget, const TFillValue& AFill, const TRect& AClip,
             const TSpanSink& AOnSpan = {});
