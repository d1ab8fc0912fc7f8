#include "render/MapRenderer.h"

#include <algorithm>
#include <cstring>

#include "image/Canvas.h"
#include "image/Rects.h"
#include "rtl/Checked.h"
#include "trace/Trace.h"

namespace {

// Black. The buffer's alpha plays no part in what is shown, so it has none,
// and a new map costs the copy of its colour plane alone.
std::unique_ptr<TPngImage> BlankBuffer(int32_t AWidth, int32_t AHeight) {
  return std::make_unique<TPngImage>(COLOR_RGB, 8, AWidth, AHeight);
}

// Grid lines i = First .. Last (none when Last < First).
struct TLineIndices {
  int32_t First = 1, Last = 0;
};

// The grid lines i in 1 .. ACount - 1, at ATileSize * i, that lie in
// [AStart, AEnd) (AStart >= 0). Fails as the lines' products for all of
// them would: the product of the last is the largest in size. A tile size
// of 0 puts every line on 0, and one of them stands for all.
TLineIndices LinesWithin(int32_t ATileSize, int32_t ACount, int32_t AStart, int32_t AEnd) {
  const int32_t last = rtl::Sub(ACount, 1);
  if (last < 1) return {};
  rtl::Mul(ATileSize, last);
  if (ATileSize == 0) return AStart == 0 && AEnd > 0 ? TLineIndices{1, 1} : TLineIndices{};
  if (ATileSize < 0) return {};  // every line lies left of or above the map
  const int64_t first = std::max<int64_t>(1, (int64_t{AStart} + ATileSize - 1) / ATileSize);
  const int64_t lastWithin = std::min<int64_t>(last, (int64_t{AEnd} - 1) / ATileSize);
  return {static_cast<int32_t>(first), static_cast<int32_t>(lastWithin)};
}

}  // namespace

TMapRenderer::TMapRenderer(const char* AClassName, int32_t AWidth, int32_t AHeight)
    : FClassName(AClassName), FBuffer(BlankBuffer(AWidth, AHeight)), FBackground(AWidth, AHeight) {}

TMapRenderer::~TMapRenderer() = default;

void TMapRenderer::NewMap(const TPngImage& AMap) {
  auto buffer = BlankBuffer(AMap.Width(), AMap.Height());
  const size_t rowBytes = size_t(AMap.Width()) * 3;
  for (int32_t y = 0; y < AMap.Height(); ++y) std::memcpy(buffer->Scanline(y), AMap.Scanline(y), rowBytes);
  FBuffer = std::move(buffer);
  Changed();
}

void TMapRenderer::UpdateBackground(const TTileGrid& AGrid) {
  TTraceMethod trace(*this, "UpdateBackground");
  SiMain->LogInteger("BG_Width", FBackground.Width());
  SiMain->LogInteger("BG_Height", FBackground.Height());
  SiMain->LogInteger("Buffer_Width", FBuffer->Width());
  SiMain->LogInteger("Buffer_Height", FBuffer->Height());
  try {
    TCheckerboard board(FBuffer->Width(), FBuffer->Height());
    {
      // Readers of the log rely on this sequence of records: the rebuilt
      // board is made opaque under the name "SetAlpha".
      TTraceMethod opaque(*this, "SetAlpha");
      board.MakeOpaque();
    }
    board.DrawCells(AGrid);
    FBackground = std::move(board);
    Changed();
  } catch (...) {
    SiMain->LogException("UpdateBackground");
  }
}

void TMapRenderer::Changed() {
  ++FChanges;
  FComposedArea = TRect{};
  FStale = TRect{};
}

void TMapRenderer::Changed(const TRect& AArea) {
  ++FChanges;
  FStale = Union(FStale, Intersect(AArea, FComposedArea));
}

// A paint after a small change (a click, a tile exchange, a stroke)
// composes the few pixels it touched; one after a scroll, what came into view.
void TMapRenderer::Compose(const TMapScene& AScene, const TRect& AArea) {
  const TRect area = Intersect(AArea, TRect{0, 0, FBuffer->Width(), FBuffer->Height()});
  const TRect composed = FComposedArea;
  const bool cached = Contains(composed, area);
  const TRect stale = cached ? Intersect(FStale, area) : area;
  FComposedArea = TRect{};  // nothing is known composed while the buffer is drawn on
  if (!IsEmpty(stale)) ComposeLayers(AScene, stale);
  FComposedArea = cached && Contains(area, FStale) ? composed : area;
  FStale = TRect{};
}

void TMapRenderer::ComposeLayers(const TMapScene& AScene, const TRect& AArea) {
  TCanvas& canvas = FBuffer->Canvas();
  canvas.SetClipRect(AArea);
  PaintBackground();
  canvas.Draw(0, 0, AScene.Map);
  if (AScene.UseGrid) DrawGrid(AScene.Grid);
  if (AScene.Frame) DrawFrame(*AScene.Frame);
}

void TMapRenderer::PaintBackground() {
  TTraceMethod trace(*this, "PaintBackground");
  try {
    FBackground.Paint(*FBuffer, FBuffer->Canvas().ClipRect());
  } catch (...) {
    SiMain->LogException("PaintBackground");
  }
}

// No lines along the map's border: line i lies on the first pixel row (or
// column) of tile row (or column) i. Only the lines that can meet the clip
// are drawn, so a paint costs what it shows also for absurd tile counts.
void TMapRenderer::DrawGrid(const TTileGrid& AGrid) {
  TTraceMethod trace(*this, "DrawGrid");
  TCanvas& canvas = FBuffer->Canvas();
  canvas.Pen.Color = clBlack;
  const TRect clip = canvas.ClipRect();
  const TLineIndices rows = LinesWithin(AGrid.TileSize, AGrid.CountY, clip.Top, clip.Bottom);
  for (int32_t i = rows.First; i <= rows.Last; ++i) {
    canvas.MoveTo(0, rtl::Mul(AGrid.TileSize, i));
    canvas.LineTo(FBuffer->Width(), rtl::Mul(AGrid.TileSize, i));
  }
  const TLineIndices columns = LinesWithin(AGrid.TileSize, AGrid.CountX, clip.Left, clip.Right);
  for (int32_t i = columns.First; i <= columns.Last; ++i) {
    canvas.MoveTo(rtl::Mul(AGrid.TileSize, i), 0);
    canvas.LineTo(rtl::Mul(AGrid.TileSize, i), FBuffer->Height());
  }
}

// The outline of (Left, Top)-(Right + 1, Bottom + 1): the frame lies on the
// grid lines around the selection, its right and bottom sides on the first
// column and row after it.
void TMapRenderer::DrawFrame(const TRect& ASelection) {
  TCanvas& canvas = FBuffer->Canvas();
  canvas.Pen.Color = clRed;
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(ASelection.Left, ASelection.Top, rtl::Add(ASelection.Right, 1), rtl::Add(ASelection.Bottom, 1));
}

TRect TMapRenderer::FrameArea(const TRect& ASelection) {
  const TRect& s = ASelection;
  const auto pastEnd = [](int32_t AValue) { return AValue < INT32_MAX ? AValue + 1 : AValue; };
  return TRect{std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), pastEnd(std::max(s.Left, s.Right)),
               pastEnd(std::max(s.Top, s.Bottom))};
}
