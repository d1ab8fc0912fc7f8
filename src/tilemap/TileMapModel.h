#pragma once

#include <QObject>
#include <QString>
#include <climits>
#include <cstdint>
#include <memory>

#include "history/MapState.h"
#include "history/PatchTarget.h"
#include "image/PngImage.h"
#include "image/TileGrid.h"
#include "image/Types.h"

// How CopySelectedTile places a block: resampled from the source's tile
// size to the map's, or with its pixels as they are (KeepPixelSize: 32-pixel
// tiles cover 2 x 2 tiles of 16); cut to the map and to the right and bottom
// of Bounds (map pixels), which the block never starts before.
struct TBlockPlacement {
  bool KeepPixelSize = false;
  TRect Bounds{0, 0, INT32_MAX, INT32_MAX};
};

// One tile map: an RGBA image divided into square tiles, and the block of
// them selected. Views show it and repaint what its signals say changed;
// undo steps change it through its TPatchTarget side. It knows no widget.
//
// Coordinates are map pixels; rectangles have exclusive Right and Bottom.
// Every map it holds has an alpha plane.
class TTileMapModel : public QObject, public TPatchTarget {
  Q_OBJECT

 public:
  // A blank 105 x 105 map, fully transparent, nothing selected. AClassName
  // (static text) names the model's operations in the trace: the class of
  // the view it is made for.
  explicit TTileMapModel(const char* AClassName = "TTileView", QObject* AOwner = nullptr);
  ~TTileMapModel() override;

  const char* ClassName() const { return FClassName; }

  // A map of ATileCountX x ATileCountY tiles of ATileSize pixels, white and
  // fully transparent, of ABitDepth (8 or 16) bits per sample, through
  // SetTileMap. A size that overflows, or a column count of 0, raises
  // before the map changes.
  void NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY, int ABitDepth = 16);
  // The map := a copy of ABitmap (no reference kept): tile size = width div
  // ATileCountX, first tile selected. An ABitmap without alpha first gains
  // an alpha plane of 255, so the caller's image changes. ATileCountX 0
  // raises "Division by zero" before anything changes, the caller's image
  // included.
  void SetTileMap(TPngImage& ABitmap, int32_t ATileCountX, int32_t ATileCountY);
  // As above, with AGrid's tile size and counts, which are not checked
  // against the map.
  void SetTileMap(TPngImage& ABitmap, const TTileGrid& AGrid);
  // Writes the map with its grid chunk (GridChunk.h), when the grid fits it.
  void SaveTileMap(const QString& AFile);
  // Every alpha byte of AImage, which must have an alpha plane, := AValue.
  void SetAlpha(TPngImage& AImage, uint8_t AValue);

  // Copies the block selected in ASource (another model) to this map's
  // selected tile, resampled from ASource's tile size to this one's, or as
  // APlacement says; colour and alpha. The selection becomes the written
  // block, cut to the map. The part of ASource's block past its map (its
  // last, partial tile) is not taken.
  void CopySelectedTile(const TTileMapModel& ASource, const TBlockPlacement& APlacement = {});
  // The rectangle that copy would write and select, cut to the map; empty
  // (or inverted) when it writes nothing. Raises as that copy would,
  // before anything changes.
  TRect CopyTarget(const TTileMapModel& ASource, const TBlockPlacement& APlacement = {}) const;
  // The width and height of the block that copy writes, before any cut.
  TPoint BlockSize(const TTileMapModel& ASource, bool AKeepPixelSize) const;

  // A copy of the map with its tile size, counts and selection; a model
  // knows no file name.
  TMapState CopyMapState() const;
  // Takes AState's map (not a copy; given an opaque alpha plane when it has
  // none) with its tile size, counts and selection, and hands back the
  // state it replaces, without a file name.
  TMapState ExchangeMapState(TMapState AState);

  const TPngImage& TileMap() const { return *FTileMap; }
  int32_t TileSize() const { return FGrid.TileSize; }
  // Stores the value only: counts, selection and pixels stay.
  void SetTileSize(int32_t Value);
  int32_t TileCountX() const { return FGrid.CountX; }
  int32_t TileCountY() const { return FGrid.CountY; }
  TTileGrid Grid() const override { return FGrid; }
  // The tile size and counts := AGrid's, not checked against the map; the
  // pixels and the selection stay.
  void SetGrid(const TTileGrid& AGrid) override;
  TRect SelectedTile() const override { return FSelectedTile; }
  void SetSelectedTile(const TRect& ASelection) override;

  // The pixels to write in place; whoever writes them reports the area
  // through Changed.
  TPngImage& MutableTileMap() override { return *FTileMap; }
  // After the map's pixels in AArea changed.
  void Changed(const TRect& AArea) override { emit PixelsChanged(AArea); }

 signals:
  // The map pixels in AArea were written.
  void PixelsChanged(TRect AArea);
  void SelectionChanged();
  // The tile size or counts changed.
  void GridChanged();
  // A new image, with its grid and selection: AFresh for a new map (New,
  // Open, SetTileMap), which views show from a scale of 1; a state brought
  // back (undo, redo, a restore) keeps the scale it is shown at.
  void Replaced(bool AFresh);

 private:
  // SetTileMap once its arguments are checked.
  void ShowMap(TPngImage& ABitmap, const TTileGrid& AGrid);
  // An image without alpha gains an alpha plane of 255.
  void GiveAlpha(TPngImage& AImage);
  // The map := AMap, with AGrid and ASelection.
  void Replace(std::unique_ptr<TPngImage> AMap, const TTileGrid& AGrid, const TRect& ASelection, bool AFresh);
  // The tile size a block of ASource is placed at.
  int32_t PlacedTileSize(const TTileMapModel& ASource, bool AKeepPixelSize) const {
    return AKeepPixelSize ? ASource.TileSize() : TileSize();
  }

  const char* FClassName;
  std::unique_ptr<TPngImage> FTileMap;
  TTileGrid FGrid{16, 16, 16};
  TRect FSelectedTile;
};
