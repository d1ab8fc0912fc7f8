#pragma once

#include <cstdint>

#include "image/Types.h"

class TPngImage;

enum TBrushStyle : uint8_t { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int32_t Width = 1;  // pixels; below 1 draws as 1
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// The drawing surface of one TPngImage, which owns it. Every operation
// changes the colour plane only, never the alpha plane, and is clipped to the
// image. Coordinates are image pixels.
class TCanvas {
 public:
  explicit TCanvas(TPngImage& AImage);

  TPen Pen;
  TBrush Brush;  // initially solid white

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int32_t X, int32_t Y);
  // Width 1: the pixels of the line from the pen position, its start drawn
  // and its end not, so joined segments neither gap nor overlap. Wider pens:
  // a solid line with round ends. Moves the pen position to (X, Y).
  void LineTo(int32_t X, int32_t Y);
  // The pixels X1 <= x < X2, Y1 <= y < Y2 (corners in either order): filled
  // with the brush unless it is clear, their outermost ring drawn with the pen.
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The rectangle's pixels (Right, Bottom exclusive) in the brush colour.
  void FillRect(const TRect& ARect);
  // Surface fill: the 4-connected area around (X, Y) of pixels whose colour
  // is exactly AColor becomes the brush colour. Nothing when (X, Y) lies
  // outside the image or is not of AColor.
  void FloodFill(int32_t X, int32_t Y, TColor AColor);
  // ASource's colour drawn with its top-left corner at (X, Y), blended by
  // ASource's alpha plane: alpha 0 keeps the pixel, 255 replaces it, any other
  // a gives (dst * (255 - a) + src * a + 127) / 255 per channel. A source
  // without alpha is copied.
  void Draw(int32_t X, int32_t Y, const TPngImage& ASource);
  // The whole image.
  TRect ClipRect() const;

 private:
  TPngImage& FImage;
  TPoint FPenPos;
};
