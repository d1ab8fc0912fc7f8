#pragma once

// Slow and literal references for what a tile view shows.

#include <QImage>
#include <QRect>
#include <memory>

#include "image/Canvas.h"
#include "image/PngImage.h"
#include "render/MapRenderer.h"

// The whole buffer composed step by step with the canvas, every grid line
// and cell, whatever is visible.
inline std::unique_ptr<TPngImage> ReferenceBuffer(const TMapScene& AScene) {
  const TPngImage& map = AScene.Map;
  auto buffer = std::make_unique<TPngImage>(COLOR_RGB, 8, map.Width(), map.Height());
  TCanvas& canvas = buffer->Canvas();
  canvas.Brush = TBrush{clWhite, bsSolid};
  canvas.FillRect(canvas.ClipRect());
  canvas.Pen.Color = clGray;
  canvas.Brush.Color = clGray;
  const TTileGrid& grid = AScene.Grid;
  const int32_t size = grid.TileSize, half = size / 2;
  for (int32_t i = 0; i <= grid.CountX; ++i)
    for (int32_t j = 0; j <= grid.CountY; ++j) {
      canvas.Rectangle(size * i, size * j, size * i + half, size * j + half);
      canvas.Rectangle(size * i + half, size * j + half, size * (i + 1), size * (j + 1));
    }
  canvas.Draw(0, 0, map);
  if (AScene.UseGrid) {
    canvas.Pen.Color = clBlack;
    for (int32_t i = 1; i < grid.CountY; ++i) {
      canvas.MoveTo(0, size * i);
      canvas.LineTo(map.Width(), size * i);
    }
    for (int32_t i = 1; i < grid.CountX; ++i) {
      canvas.MoveTo(size * i, 0);
      canvas.LineTo(size * i, map.Height());
    }
  }
  if (AScene.Frame) {
    const TRect selection = *AScene.Frame;
    canvas.Pen.Color = clRed;
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(selection.Left, selection.Top, selection.Right + 1, selection.Bottom + 1);
  }
  return buffer;
}

// The device pixels AClip of a view at AScale (device pixels per map pixel)
// as the whole composition shows them, sampled: pixel (x, y) takes buffer
// pixel (Trunc(x / AScale), Trunc(y / AScale)), whatever AClip is; black
// past the buffer.
inline QImage ReferenceScreen(const TPngImage& ABuffer, const QRect& AClip, long double AScale) {
  const auto source = [AScale](int AValue) { return static_cast<int32_t>(static_cast<long double>(AValue) / AScale); };
  QImage image(AClip.size(), QImage::Format_RGB32);
  for (int dy = 0; dy < AClip.height(); ++dy)
    for (int dx = 0; dx < AClip.width(); ++dx) {
      const TColor color = ABuffer.Pixel(source(AClip.left() + dx), source(AClip.top() + dy));
      image.setPixel(dx, dy, qRgb(RedOf(color), GreenOf(color), BlueOf(color)));
    }
  return image;
}
