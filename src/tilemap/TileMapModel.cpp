#include "tilemap/TileMapModel.h"

#include <algorithm>
#include <filesystem>

#include "image/BlockCopy.h"
#include "image/Canvas.h"
#include "image/GridChunk.h"
#include "image/PixelRows.h"
#include "rtl/Checked.h"
#include "rtl/Errors.h"
#include "trace/Trace.h"

namespace {

// A new model's map, before anyone gives it one: as large as a new view.
constexpr int32_t InitialSize = 105;

std::unique_ptr<TPngImage> CopyOf(const TPngImage& AImage) {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(AImage);
  return copy;
}

}  // namespace

TTileMapModel::TTileMapModel(const char* AClassName, QObject* AOwner)
    : QObject(AOwner),
      FClassName(AClassName),
      FTileMap(std::make_unique<TPngImage>(COLOR_RGBALPHA, 16, InitialSize, InitialSize)) {}

TTileMapModel::~TTileMapModel() = default;

void TTileMapModel::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY, int ABitDepth) {
  TTraceMethod trace(*this, "NewTileMap");
  TPngImage map(COLOR_RGBALPHA, ABitDepth, rtl::Mul(ATileSize, ATileCountX), rtl::Mul(ATileSize, ATileCountY));
  SetAlpha(map, 0);
  TCanvas& canvas = map.Canvas();  // its first brush is solid white
  canvas.FillRect(canvas.ClipRect());
  // SetTileMap sets tile size and counts, so a failing count leaves them too.
  SetTileMap(map, ATileCountX, ATileCountY);
}

void TTileMapModel::SetTileMap(TPngImage& ABitmap, int32_t ATileCountX, int32_t ATileCountY) {
  TTraceMethod trace(*this, "SetTileMap");
  // A count of 0 fails here, before anything has changed.
  ShowMap(ABitmap, TTileGrid{rtl::Div(ABitmap.Width(), ATileCountX), ATileCountX, ATileCountY});
}

void TTileMapModel::SetTileMap(TPngImage& ABitmap, const TTileGrid& AGrid) {
  TTraceMethod trace(*this, "SetTileMap");
  ShowMap(ABitmap, AGrid);
}

void TTileMapModel::ShowMap(TPngImage& ABitmap, const TTileGrid& AGrid) {
  GiveAlpha(ABitmap);
  Replace(CopyOf(ABitmap), AGrid, TRect{0, 0, AGrid.TileSize, AGrid.TileSize}, true);
}

void TTileMapModel::GiveAlpha(TPngImage& AImage) {
  if (AImage.Transparent()) return;
  AImage.CreateAlpha();
  SetAlpha(AImage, 255);
}

void TTileMapModel::Replace(std::unique_ptr<TPngImage> AMap, const TTileGrid& AGrid, const TRect& ASelection,
                            bool AFresh) {
  FTileMap = std::move(AMap);
  FGrid = AGrid;
  FSelectedTile = ASelection;
  emit Replaced(AFresh);
}

void TTileMapModel::SaveTileMap(const QString& AFile) {
  TTraceMethod trace(*this, "SaveTileMap");
  PutGridChunk(*FTileMap, FGrid);
  FTileMap->SaveToFile(std::filesystem::path(AFile.toStdU16String()));
}

void TTileMapModel::SetAlpha(TPngImage& AImage, uint8_t AValue) {
  TTraceMethod trace(*this, "SetAlpha");
  PixelRows::FillAlpha(AImage, AValue);
}

void TTileMapModel::SetTileSize(int32_t Value) {
  TTraceMethod trace(*this, "SetTileSize");
  FGrid.TileSize = Value;
  emit GridChanged();
}

void TTileMapModel::SetGrid(const TTileGrid& AGrid) {
  FGrid = AGrid;
  emit GridChanged();
}

void TTileMapModel::SetSelectedTile(const TRect& ASelection) {
  FSelectedTile = ASelection;
  emit SelectionChanged();
}

// ---- Copying tiles between maps ----

// A press on the last, partial tile selects past the map: only the map's
// part of the block is taken, so nothing is read outside it.
TRect TTileMapModel::CopyTarget(const TTileMapModel& ASource, const TBlockPlacement& APlacement) const {
  TRect target = BlockCopyTarget(*ASource.FTileMap, ASource.FSelectedTile, ASource.TileSize(), *FTileMap,
                                 TPoint{FSelectedTile.Left, FSelectedTile.Top},
                                 PlacedTileSize(ASource, APlacement.KeepPixelSize));
  target.Right = std::min(target.Right, APlacement.Bounds.Right);
  target.Bottom = std::min(target.Bottom, APlacement.Bounds.Bottom);
  return target;
}

TPoint TTileMapModel::BlockSize(const TTileMapModel& ASource, bool AKeepPixelSize) const {
  return BlockCopySize(*ASource.FTileMap, ASource.FSelectedTile, ASource.TileSize(),
                       PlacedTileSize(ASource, AKeepPixelSize));
}

void TTileMapModel::CopySelectedTile(const TTileMapModel& ASource, const TBlockPlacement& APlacement) {
  TTraceMethod trace(*this, "CopySelectedTile");
  const TRect target = CopyTarget(ASource, APlacement);
  const double ratio = BlockCopyRatio(ASource.TileSize(), PlacedTileSize(ASource, APlacement.KeepPixelSize));
  SetSelectedTile(target);
  CopyBlock(*ASource.FTileMap, TPoint{ASource.FSelectedTile.Left, ASource.FSelectedTile.Top}, ratio, *FTileMap,
            target);
  Changed(target);
}

// ---- The whole map's state ----

TMapState TTileMapModel::CopyMapState() const {
  return TMapState{CopyOf(*FTileMap), FGrid.TileSize, FGrid.CountX, FGrid.CountY, FSelectedTile, {}};
}

// Like SetTileMap but without a copy, so that undoing a new map costs no
// more than the map it brings back.
TMapState TTileMapModel::ExchangeMapState(TMapState AState) {
  if (!AState.Map) throw Exception("No tile map to show");
  GiveAlpha(*AState.Map);
  TMapState replaced{std::move(FTileMap), FGrid.TileSize, FGrid.CountX, FGrid.CountY, FSelectedTile, {}};
  Replace(std::move(AState.Map), TTileGrid{AState.TileSize, AState.TileCountX, AState.TileCountY}, AState.Selection,
          false);
  return replaced;
}
