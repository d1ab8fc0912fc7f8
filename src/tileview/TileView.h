#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <climits>
#include <cstdint>
#include <memory>

#include "history/MapState.h"
#include "history/PatchTarget.h"
#include "image/PngImage.h"
#include "image/Types.h"
#include "render/MapRenderer.h"
#include "render/ScreenCopy.h"
#include "tileview/MapContainer.h"

class QMouseEvent;

// How CopySelectedTile places a block: resampled from the source's tile
// size to the view's, or with its pixels as they are (KeepPixelSize: 32-pixel
// tiles cover 2 x 2 tiles of 16); cut to the map and to the right and bottom
// of Bounds (map pixels), which the block never starts before.
struct TBlockPlacement {
  bool KeepPixelSize = false;
  TRect Bounds{0, 0, INT32_MAX, INT32_MAX};
};

// The tile view: one RGBA tile map divided into square tiles, shown scaled
// over a grey and white checkerboard with a black tile grid and a red frame
// around the selected tiles, as its TMapRenderer composes them; the left
// mouse button selects a tile, a drag a block of tiles; CopySelectedTile
// takes a block from another view.
//
// Coordinates are map pixels unless said otherwise; control pixels are map
// pixels times Scale(). Rectangles have exclusive Right and Bottom.
//
// Every tile map a view holds has an alpha plane. No operation repaints: the
// owner calls Refresh() periodically, and a change shows at the next one.
//
// Undo steps change the map's pixels through the view's TPatchTarget side,
// and the view shows their changes like any other.
class TTileView : public QWidget, public TPatchTarget {
  Q_OBJECT

 public:
  explicit TTileView(QWidget* AOwner);
  ~TTileView() override;

  // A map of ATileCountX x ATileCountY tiles of ATileSize pixels, white and
  // fully transparent, of 16 bits per sample, through SetTileMap. A size
  // that overflows, or a column count of 0, raises before the view changes.
  void NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY);
  // As above, of ABitDepth (8 or 16) bits per sample.
  void NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY, int ABitDepth);
  // Makes the map a copy of ABitmap (the view keeps no reference): tile size
  // = width div ATileCountX, first tile selected, Scale 1, control as large
  // as the map, checkerboard rebuilt. An ABitmap without alpha first gains
  // an alpha plane of 255, so the caller's image changes. ATileCountX 0
  // raises "Division by zero" before anything changes, the caller's image
  // included: the view keeps its previous map.
  void SetTileMap(TPngImage& ABitmap, int32_t ATileCountX, int32_t ATileCountY);
  // As above, with AGrid's tile size and counts, which are not checked
  // against the map.
  void SetTileMap(TPngImage& ABitmap, const TTileGrid& AGrid);
  // Writes the map with its grid chunk (GridChunk.h), when the grid fits it.
  void SaveTileMap(const QString& AFile);
  // Rebuilds the checkerboard for the current map size, tile size and
  // counts. Failures are logged and swallowed; the old checkerboard stays.
  void UpdateBackground();
  // Copies the block selected in AView (another view) to this view's
  // selected tile, resampled from AView's tile size to this one's, colour
  // and alpha; the selection becomes the written block, cut to the map. The
  // part of AView's block past AView's map (its last, partial tile) is not
  // taken.
  void CopySelectedTile(TTileView& AView);
  // As CopySelectedTile(AView), placed as APlacement says.
  void CopySelectedTile(TTileView& AView, const TBlockPlacement& APlacement);
  // The rectangle CopySelectedTile(AView, APlacement) would write and
  // select, cut to the map; empty (or inverted) when it writes nothing.
  // Raises as that copy would, before anything changes.
  TRect CopyTarget(const TTileView& AView, const TBlockPlacement& APlacement = {}) const;
  // The width and height of the block that copy writes, before any cut.
  TPoint BlockSize(const TTileView& AView, bool AKeepPixelSize) const;
  // A copy of the map with its tile size, counts and selection; the view
  // knows no file name.
  TMapState CopyMapState() const;
  // Shows AState's map (taken over, not copied; given an opaque alpha plane
  // when it has none) with its tile size, counts and selection, at the
  // current Scale, and hands back the state it replaces, without a file
  // name: AState's is not the view's to keep.
  TMapState ExchangeMapState(TMapState AState);
  // Repaints at once when anything shown changed since the last paint, and
  // sends Refreshed once for changes since the last Refresh; costs nothing
  // otherwise. For the owner's refresh timer.
  void Refresh();

  int32_t TileSize() const { return FTileSize; }
  // Stores the value only: counts, selection, size and checkerboard stay.
  void SetTileSize(int32_t Value);
  TRect SelectedTile() const override { return FSelectedTile; }
  bool UseGrid() const { return FUseGrid; }
  // The grid's colour: black on a light palette, the palette's text colour
  // on a dark one, following the palette's changes.
  TColor GridColor() const { return FGridColor; }
  void SetUseGrid(bool Value);
  float Scale() const { return FScale; }
  // The map pixel the screen shows at APosition (logical widget pixels,
  // also outside the view): the device pixel under it, floor(APosition x
  // device pixel ratio), then the paint's mapping, device pixel x shows map
  // column floor(x / (Scale x ratio)); rows alike. Negative left of or
  // above the map.
  TPoint MapPointAt(const QPointF& APosition) const;
  // Where AEvent's pointer is, in logical pixels of the widget it was sent
  // to, with the fraction that names its device pixel at a ratio above 1.
  static QPointF PointerPosition(const QMouseEvent& AEvent);
  // Values of 0 and below are ignored. The control becomes the map's size
  // times Value, truncated.
  void SetScale(float Value);
  bool AllowMultiSelect() const { return FAllowMultiSelect; }
  void SetAllowMultiSelect(bool Value) { FAllowMultiSelect = Value; }
  bool AllowSelecting() const { return FAllowSelecting; }
  void SetAllowSelecting(bool Value);
  const TPngImage& TileMap() const { return *FTileMap; }
  int32_t TileCountX() const { return FTileCountX; }
  int32_t TileCountY() const { return FTileCountY; }
  TTileGrid Grid() const override { return TTileGrid{FTileSize, FTileCountX, FTileCountY}; }
  // The tile size and counts := AGrid's, not checked against the map; the
  // pixels and the selection stay, the checkerboard follows.
  void SetGrid(const TTileGrid& AGrid) override;

  // The class name trace records carry: "TTileView", or a derived view's.
  const char* ClassName() const { return FClassName; }

 signals:
  // A left press on the view released over it (the second press of a double
  // click excepted).
  void OnClick();
  // A left press that selected (the second press of a double click is
  // none), with the keys held at it.
  void OnPress(Qt::KeyboardModifiers AModifiers);
  // Each move while that press is held, with the map point under the
  // cursor, also outside the view (then maybe outside the map, negative).
  void OnDrag(TPoint AMapPoint);
  // The end of that press, after OnClick when it clicked.
  void OnRelease(bool AOverView);
  // Scale() changed: by SetScale, or back to 1 by SetTileMap.
  void ScaleChanged();
  // Refresh() found something shown changed: the map, its grid, the
  // selection or the scale.
  void Refreshed();

 protected:
  // For derived views: AClassName (static text) names them in the trace
  // from the constructor on.
  TTileView(QWidget* AOwner, const char* AClassName);

  // The map for a derived view to draw on; it reports what it changed.
  TPngImage& MutableTileMap() override { return *FTileMap; }
  // Every alpha byte of AImage, which must have an alpha plane, := AValue.
  void SetAlpha(TPngImage& AImage, uint8_t AValue);
  // The position of the mouse event being handled, in map pixels: its
  // device pixel (as MapPointAt takes it) divided by Scale x ratio,
  // rounded (ties to even).
  void GetScaledCursorPos(TPoint& APoint);
  // To be called after anything shown changed, so that the next Refresh()
  // paints: Changed() for anything at all, the map's pixels included;
  // Changed(AArea) when only the map pixels in AArea did, or no pixel (an
  // empty AArea) when only the way the map is shown did.
  void Changed() { FRenderer.Changed(); }
  void Changed(const TRect& AArea) override { FRenderer.Changed(AArea); }
  // The selection := ASelection, its old and new frames marked changed.
  void SetSelectedTile(const TRect& ASelection) override;
  const TMapRenderer& Renderer() const { return FRenderer; }

  bool event(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

 private:
  static TColor GridColorFor(const QPalette& APalette);
  // SetTileMap once its arguments are checked.
  void ShowMap(TPngImage& ABitmap, const TTileGrid& AGrid);
  // The first map column (or row) of the tile holding AMapCoordinate.
  int32_t TileStart(int32_t AMapCoordinate) const;
  // Device pixels per map pixel: how the paint maps the map to the screen.
  long double DeviceScale() const;
  // The device pixel under APosition (logical widget pixels).
  TPoint DevicePoint(const QPointF& APosition) const;
  // The tile size a block is placed at.
  int32_t PlacedTileSize(const TTileView& AView, bool AKeepPixelSize) const {
    return AKeepPixelSize ? AView.FTileSize : FTileSize;
  }

  const char* FClassName;
  TMapRenderer FRenderer;
  std::unique_ptr<TPngImage> FTileMap;
  int32_t FTileSize = 16;
  int32_t FTileCountX = 16;
  int32_t FTileCountY = 16;
  float FScale = 1.0f;
  TRect FSelectedTile;
  bool FUseGrid = true;
  TColor FGridColor = clBlack;
  bool FAllowMultiSelect = false;
  bool FAllowSelecting = true;
  QPointF FCursorPos;  // logical widget pixels, of the latest mouse event
  bool FPressed = false;  // a left press began here; its release may click
  uint64_t FPaintedChanges = ~uint64_t{0};  // the renderer's Changes() at the latest paint
  uint64_t FRefreshedChanges = ~uint64_t{0};  // and at the latest Refreshed()
  TScreenCopy FScreen;  // the latest paint's copy, its memory kept for the next
};
