#include "render/MapRenderer.h"

#include <algorithm>
#include <cstring>

#include "image/PixelRows.h"
#include "image/Rects.h"
#include "rtl/Checked.h"
#include "trace/Trace.h"

namespace {

constexpr uint32_t ScreenBlack = 0xFF000000u, ScreenRed = 0xFFFF0000u;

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

// The indices of AAxis in [AFirst, AEnd) whose coordinates grid lines lie on,
// in increasing order.
std::vector<int32_t> LineIndices(const TAxisSampling& AAxis, int32_t AFirst, int32_t AEnd, int32_t ATileSize,
                                 int32_t ACount) {
  std::vector<int32_t> indices;
  if (AEnd <= AFirst) return indices;
  const TLineIndices lines = LinesWithin(ATileSize, ACount, AAxis[AFirst], AAxis[AEnd - 1] + 1);
  for (int32_t i = lines.First; i <= lines.Last; ++i) {
    const int32_t index = AAxis.IndexOf(int64_t{ATileSize} * i);
    if (index >= 0) indices.push_back(index);
  }
  return indices;
}

// The outline of (Left, Top)-(Right + 1, Bottom + 1) of a selection, as the
// composition shows it: the frame lies on the grid lines around the
// selection, its right and bottom sides on the first column and row after
// it. Corners in either order, as a rectangle's.
class TShownFrame {
 public:
  TShownFrame() = default;  // none
  TShownFrame(const TRect& ASelection, const TAxisSampling& AColumns) {
    const int32_t right = rtl::Add(ASelection.Right, 1), bottom = rtl::Add(ASelection.Bottom, 1);
    const int64_t left = std::min(ASelection.Left, right), pastRight = std::max(ASelection.Left, right);
    FTop = std::min(ASelection.Top, bottom);
    FBottom = int64_t{std::max(ASelection.Top, bottom)} - 1;
    FShown = pastRight > left && FBottom >= FTop;
    FColumns = AColumns.Within(left, pastRight);
    FLeft = AColumns.IndexOf(left);
    FRight = AColumns.IndexOf(pastRight - 1);
  }
  // The frame's pixels in composition columns [ALeft, ARight) of ARow, which shows map row AMapY.
  void DrawRow(uint32_t* ARow, int32_t AMapY, int32_t ALeft, int32_t ARight) const {
    if (!FShown || AMapY < FTop || AMapY > FBottom) return;
    if (AMapY == FTop || AMapY == FBottom) {
      const int32_t left = std::max(ALeft, FColumns.First), right = std::min(ARight, FColumns.End);
      if (left < right) std::fill(ARow + left, ARow + right, ScreenRed);
      return;
    }
    for (const int32_t column : {FLeft, FRight})
      if (column >= ALeft && column < ARight) ARow[column] = ScreenRed;
  }

 private:
  bool FShown = false;
  int64_t FTop = 0, FBottom = 0;  // map rows of its top and bottom sides
  TAxisSampling::TRange FColumns;  // the composition columns of those sides
  int32_t FLeft = -1, FRight = -1;  // the composition columns of its left and right sides, -1 when not shown
};

}  // namespace

// Where the lines and the frame of one composition lie, as indices of the
// composition.
struct TMapRenderer::TLayers {
  std::vector<int32_t> LineRows, LineColumns;  // increasing
  uint32_t GridPixel = ScreenBlack;
  TShownFrame Frame;
};

TMapRenderer::TMapRenderer(const char* AClassName, int32_t AWidth, int32_t AHeight)
    : FClassName(AClassName), FMapWidth(AWidth), FMapHeight(AHeight), FBackground(AWidth, AHeight) {}

TMapRenderer::~TMapRenderer() = default;

void TMapRenderer::NewMap(const TPngImage& AMap) {
  if (AMap.Width() != FMapWidth || AMap.Height() != FMapHeight) FSampled = false;
  FMapWidth = AMap.Width();
  FMapHeight = AMap.Height();
  Changed();
}

void TMapRenderer::UpdateBackground(const TTileGrid& AGrid) {
  TTraceMethod trace(*this, "UpdateBackground");
  SiMain->LogInteger("BG_Width", FBackground.Width());
  SiMain->LogInteger("BG_Height", FBackground.Height());
  SiMain->LogInteger("Buffer_Width", FMapWidth);
  SiMain->LogInteger("Buffer_Height", FMapHeight);
  try {
    TCheckerboard board(FMapWidth, FMapHeight);
    {
      // Readers of the log rely on this sequence of records: the rebuilt
      // board is made opaque under the name "SetAlpha".
      TTraceMethod opaque(*this, "SetAlpha");
      board.MakeOpaque();
    }
    board.DrawCells(AGrid);
    FBackground = std::move(board);
    FBoardRowsCurrent = false;
    Changed();
  } catch (...) {
    SiMain->LogException("UpdateBackground");
  }
}

void TMapRenderer::SetScale(long double AScale) {
  if (FSampled && AScale == FScale) return;
  const bool whole = FScale >= 1 && AScale >= 1;
  FScale = AScale;
  if (!whole) FSampled = false;
  Resample();
}

// A composition of the same size keeps its memory: only what it holds is
// dropped. Nothing changes when a quotient fails.
void TMapRenderer::Resample() {
  if (FSampled) return;
  TAxisSampling columns(FMapWidth, FScale), rows(FMapHeight, FScale);
  if (columns.Count() != FColumns.Count() || rows.Count() != FRows.Count()) {
    FPixels = TPlane::Zeros(size_t(columns.Count()) * size_t(rows.Count()) * 4);
    FBuffer = QImage(std::as_const(FPixels).data(), columns.Count(), rows.Count(), qsizetype{columns.Count()} * 4,
                     QImage::Format_RGB32);
  }
  FColumns = std::move(columns);
  FRows = std::move(rows);
  FSampled = true;
  FBoardRowsCurrent = false;
  FComposedArea = TRect{};
  FStale = TRect{};
}

void TMapRenderer::Changed() {
  ++FChanges;
  FComposedArea = TRect{};
  FStale = TRect{};
}

void TMapRenderer::Changed(const TRect& AArea) {
  ++FChanges;
  if (IsEmpty(FComposedArea) || IsEmpty(AArea)) return;
  const TAxisSampling::TRange columns = FColumns.Within(AArea.Left, AArea.Right);
  const TAxisSampling::TRange rows = FRows.Within(AArea.Top, AArea.Bottom);
  FStale = Union(FStale, Intersect(TRect{columns.First, rows.First, columns.End, rows.End}, FComposedArea));
}

// A paint after a small change (a click, a tile exchange, a stroke)
// composes the few pixels it touched; one after a scroll, what came into view.
TRect TMapRenderer::Compose(const TMapScene& AScene, const TRect& AArea) {
  if (AScene.Map.Width() != FMapWidth || AScene.Map.Height() != FMapHeight) NewMap(AScene.Map);
  Resample();
  const TRect area = Intersect(AArea, TRect{0, 0, FColumns.Count(), FRows.Count()});
  const TRect composed = FComposedArea;
  const bool cached = Contains(composed, area);
  const TRect stale = cached ? Intersect(FStale, area) : area;
  FComposedArea = TRect{};  // nothing is known composed while the composition is drawn on
  if (!IsEmpty(stale)) ComposeLayers(AScene, stale);
  FComposedArea = cached && Contains(area, FStale) ? composed : area;
  FStale = TRect{};
  return IsEmpty(stale) ? TRect{} : stale;
}

// The steps that work out each layer are traced under the names of the
// layers; the layers are then drawn together, row by row, so that each row
// is written while it is in the cache.
void TMapRenderer::ComposeLayers(const TMapScene& AScene, const TRect& AArea) {
  PaintBackground();
  TLayers layers;
  if (AScene.UseGrid) DrawGrid(AScene.Grid, AArea, layers);
  layers.GridPixel = qRgb(RedOf(AScene.GridColor), GreenOf(AScene.GridColor), BlueOf(AScene.GridColor));
  if (AScene.Frame) layers.Frame = TShownFrame(*AScene.Frame, FColumns);
  for (int32_t y = AArea.Top; y < AArea.Bottom; ++y) ComposeRow(AScene, layers, y, AArea.Left, AArea.Right);
}

void TMapRenderer::ComposeRow(const TMapScene& AScene, const TLayers& ALayers, int32_t AY, int32_t ALeft,
                              int32_t ARight) {
  uint32_t* row = reinterpret_cast<uint32_t*>(FPixels.data()) + size_t(AY) * size_t(FColumns.Count());
  const int32_t mapY = FRows[AY];
  if (std::binary_search(ALayers.LineRows.begin(), ALayers.LineRows.end(), AY)) {
    std::fill(row + ALeft, row + ARight, ALayers.GridPixel);
  } else {
    DrawMapRow(AScene.Map, mapY, row, ALeft, ARight);
    const auto first = std::lower_bound(ALayers.LineColumns.begin(), ALayers.LineColumns.end(), ALeft);
    for (auto column = first; column != ALayers.LineColumns.end() && *column < ARight; ++column)
      row[*column] = ALayers.GridPixel;
  }
  ALayers.Frame.DrawRow(row, mapY, ALeft, ARight);
}

// Where the checkerboard paints nothing, the map's own colours lie under it,
// and the map blended over them is the map; so is an opaque map.
void TMapRenderer::DrawMapRow(const TPngImage& AMap, int32_t AMapY, uint32_t* ARow, int32_t ALeft, int32_t ARight) {
  const uint8_t* colour = AMap.Scanline(AMapY);
  const uint8_t* alpha = AMap.AlphaScanline(AMapY);
  if (FColumns.IsWhole()) {
    colour += size_t(ALeft) * 3;
    if (alpha) alpha += ALeft;
  } else {
    Gather(colour, alpha, ALeft, ARight);
    colour = FGathered.data();
    if (alpha) alpha = FGathered.data() + size_t(ARight - ALeft) * 3;
  }
  const int32_t kind = FBackground.RowKind(AMapY);
  const int32_t boardEnd = alpha ? std::clamp(kind < 0 ? 0 : FBoardRows.Width, ALeft, ARight) : ALeft;
  if (boardEnd > ALeft)
    PixelRows::BlendToScreen(ARow + ALeft, FBoardRows.Row(kind) + ALeft, colour, alpha, boardEnd - ALeft);
  PixelRows::ToScreen(ARow + boardEnd, colour + size_t(boardEnd - ALeft) * 3, ARight - boardEnd);
}

void TMapRenderer::Gather(const uint8_t* AColour, const uint8_t* AAlpha, int32_t ALeft, int32_t ARight) {
  const int32_t count = ARight - ALeft;
  FGathered.resize(size_t(count) * 4);
  uint8_t* colours = FGathered.data();
  uint8_t* alphas = colours + size_t(count) * 3;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = FColumns[ALeft + i];
    std::memcpy(colours + size_t(i) * 3, AColour + size_t(x) * 3, 3);
    if (AAlpha) alphas[i] = AAlpha[x];
  }
}

void TMapRenderer::PaintBackground() {
  TTraceMethod trace(*this, "PaintBackground");
  if (FBoardRowsCurrent) return;
  try {
    FBoardRows = {};
    FBoardRows = FBackground.ScreenRows(FColumns);
    FBoardRowsCurrent = true;
  } catch (...) {
    SiMain->LogException("PaintBackground");
  }
}

// No lines along the map's border: line i lies on the first pixel row (or
// column) of tile row (or column) i. Only the lines that can meet the area
// are looked for, so a paint costs what it shows also for absurd tile counts.
void TMapRenderer::DrawGrid(const TTileGrid& AGrid, const TRect& AArea, TLayers& ALayers) const {
  TTraceMethod trace(*this, "DrawGrid");
  ALayers.LineRows = LineIndices(FRows, AArea.Top, AArea.Bottom, AGrid.TileSize, AGrid.CountY);
  ALayers.LineColumns = LineIndices(FColumns, AArea.Left, AArea.Right, AGrid.TileSize, AGrid.CountX);
}

TRect TMapRenderer::FrameArea(const TRect& ASelection) {
  const TRect& s = ASelection;
  const auto pastEnd = [](int32_t AValue) { return AValue < INT32_MAX ? AValue + 1 : AValue; };
  return TRect{std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), pastEnd(std::max(s.Left, s.Right)),
               pastEnd(std::max(s.Top, s.Bottom))};
}
