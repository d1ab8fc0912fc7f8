/*
 * Draws lines, rectangles, fills and images into the rows of one image. Pen colours lines and
 * outlines, Brush the areas inside. Rectangles and images are cut to ClipRect here, while lines
 * and flood fills hand it to their helpers.
 */
#include "image/Canvas.h"

#include <algorithm>
#include <cstring>

#include "image/FloodFill.h"
#include "image/LineSpans.h"
#include "image/PixelRows.h"
#include "image/PngImage.h"
#include "image/Rects.h"
#include "image/Spans.h"

TCanvas::TCanvas(TPngImage& AImage) : FImage(AImage) {}

void TCanvas::SetClipRect(const TRect& ARect) { FClip = ARect; }

// Cut to the image on each call rather than when set, so a clip larger than the image is kept as
// given.
TRect TCanvas::ClipRect() const { return Intersect(FClip, TRect{0, 0, FImage.Width(), FImage.Height()}); }

void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(int32_t X, int32_t Y) {
  const TColor color = Pen.Color;
  LineSpans(FPenPos, {X, Y}, Pen.Width, ClipRect(), [&](const TSpan& ASpan) { PaintSpan(ASpan, color); });
  FPenPos = {X, Y};
}

// The corners may come in either order; the right and bottom edges are exclusive, and a side of 0
// draws nothing.
void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const int64_t left = std::min(X1, X2), right = std::max(X1, X2);
  const int64_t top = std::min(Y1, Y2), bottom = std::max(Y1, Y2);
  if (left == right || top == bottom) return;
  if (Brush.Style == bsSolid) PaintArea(left, top, right, bottom, Brush.Color);
  // A pen width below 1 still draws one pixel. With width 3, a rectangle from 10 to 20 gets rows
  // 10 to 12 and 17 to 19, and the same columns. The min and max below keep a ring wider than the
  // rectangle inside it.
  const int64_t ring = std::max(Pen.Width, 1);
  PaintArea(left, top, right, std::min(bottom, top + ring), Pen.Color);
  PaintArea(left, std::max(top, bottom - ring), right, bottom, Pen.Color);
  PaintArea(left, top, std::min(right, left + ring), bottom, Pen.Color);
  PaintArea(std::max(left, right - ring), top, right, bottom, Pen.Color);
}

void TCanvas::FillRect(const TRect& ARect) {
  if (Brush.Style == bsSolid) PaintArea(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, Brush.Color);
}

void TCanvas::FloodFill(int32_t X, int32_t Y, TColor AColor, const TSpanSink& AOnSpan) {
  // The leading :: picks the free function; without it the name would find this method.
  if (Brush.Style == bsSolid) ::FloodFill(FImage, X, Y, AColor, Brush.Color, ClipRect(), AOnSpan);
}

void TCanvas::Draw(int32_t X, int32_t Y, const TPngImage& ASource) {
  if (&ASource == &FImage) {
    // Rows would be read after being drawn on: draw from a copy.
    TPngImage copy;
    // The copy has another address, so the nested call goes past this branch.
    copy.Assign(ASource);
    Draw(X, Y, copy);
    return;
  }
  // The source's place cut to the clip, in 64 bits: X + width may pass the int32 range.
  const TRect clip = ClipRect();
  const int64_t left = std::max<int64_t>(X, clip.Left), right = std::min<int64_t>(int64_t{X} + ASource.Width(), clip.Right);
  const int64_t top = std::max<int64_t>(Y, clip.Top), bottom = std::min<int64_t>(int64_t{Y} + ASource.Height(), clip.Bottom);
  if (right <= left || bottom <= top) return;
  // Drawing a source 16 wide at X = -5 with the clip starting at 0 gives left 0, right 11, count
  // 11 and sourceLeft 5.
  const int32_t count = static_cast<int32_t>(right - left), sourceLeft = static_cast<int32_t>(left - X);
  for (int64_t y = top; y < bottom; ++y) {
    const int32_t sourceRow = static_cast<int32_t>(y - Y);
    uint8_t* to = FImage.Scanline(static_cast<int32_t>(y)) + left * 3;
    const uint8_t* from = ASource.Scanline(sourceRow) + sourceLeft * 3;
    if (ASource.Transparent())
      PixelRows::Blend(to, from, ASource.AlphaScanline(sourceRow) + sourceLeft, count);
    else
      std::memcpy(to, from, static_cast<size_t>(count) * 3);
  }
}

// Does no clipping of its own: it relies on the spans having been cut to ClipRect.
void TCanvas::PaintSpan(const TSpan& ASpan, TColor AColor) {
  PixelRows::Fill(FImage.Scanline(ASpan.Y), ASpan.Left, ASpan.Right, AColor);
}

void TCanvas::PaintArea(int64_t ALeft, int64_t ATop, int64_t ARight, int64_t ABottom, TColor AColor) {
  const TRect clip = ClipRect();
  const int32_t left = static_cast<int32_t>(std::max<int64_t>(ALeft, clip.Left));
  const int32_t right = static_cast<int32_t>(std::min<int64_t>(ARight, clip.Right));
  const int32_t top = static_cast<int32_t>(std::max<int64_t>(ATop, clip.Top));
  const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(ABottom, clip.Bottom));
  // An inverted width must stop here; an inverted height simply runs no loop.
  if (right <= left) return;
  for (int32_t y = top; y < bottom; ++y) PixelRows::Fill(FImage.Scanline(y), left, right, AColor);
}
