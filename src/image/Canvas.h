#pragma once

#include <cstdint>

#include "image/Spans.h"
#include "image/Types.h"

class TPngImage;

enum TBrushStyle : uint8_t { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int32_t Width = 1;  // pixels; below 1 draws as 1
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;  // bsClear: fills paint nothing
};

// The drawing surface of one TPngImage, which owns it. Every operation
// changes the colour plane only, never the alpha plane, and only within
// ClipRect(). Coordinates are image pixels; any int32 value is allowed.
class TCanvas {
 public:
  explicit TCanvas(TPngImage& AImage);

  TPen Pen;
  TBrush Brush;  // initially solid white

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int32_t X, int32_t Y);
  // Width 1: the pixels of the line from the pen position, its start drawn
  // and its end not, so joined segments neither gap nor overlap. Wider pens:
  // a solid line with round ends, both ends covered. LineSpans.h has the
  // exact coverage. Moves the pen position to (X, Y).
  void LineTo(int32_t X, int32_t Y);
  // The pixels X1 <= x < X2, Y1 <= y < Y2 (corners in either order): filled
  // with the brush unless it is clear, their outermost ring drawn with the
  // pen (Pen.Width rings for a wider pen, all inside the rectangle). A
  // rectangle one pixel wide or high is all ring; one with X1 == X2 or
  // Y1 == Y2 holds no pixel and draws nothing.
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The rectangle's pixels (Right, Bottom exclusive) in the brush colour;
  // nothing when Right <= Left or Bottom <= Top, or the brush is clear.
  void FillRect(const TRect& ARect);
  // Surface fill: the 4-connected area around (X, Y) of pixels whose colour
  // is exactly AColor becomes the brush colour. The area ends at the clip
  // rectangle as at a border: it does not reach round the clip to pixels
  // connected only outside it. Nothing when (X, Y) lies outside the clip or
  // is not of AColor, or the brush is clear. Each filled row span goes to
  // AOnSpan, when given, once it is painted.
  void FloodFill(int32_t X, int32_t Y, TColor AColor, const TSpanSink& AOnSpan = {});
  // ASource's colour drawn with its top-left corner at (X, Y), blended by
  // ASource's alpha plane: alpha 0 keeps the pixel, 255 replaces it, any other
  // a gives (dst * (255 - a) + src * a + 127) / 255 per channel. A source
  // without alpha is copied.
  void Draw(int32_t X, int32_t Y, const TPngImage& ASource);

  // Confines every later operation to ARect, which is kept as given and cut
  // to the image as it is at each operation.
  void SetClipRect(const TRect& ARect);
  // The pixels operations may change: the clip cut to the image. Initially
  // the whole image.
  TRect ClipRect() const;

 private:
  void PaintSpan(const TSpan& ASpan, TColor AColor);
  // Pixels ALeft <= x < ARight, ATop <= y < ABottom, within the clip.
  void PaintArea(int64_t ALeft, int64_t ATop, int64_t ARight, int64_t ABottom, TColor AColor);

  TPngImage& FImage;
  TPoint FPenPos;
  TRect FClip{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
};
