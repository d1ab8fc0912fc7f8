#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <climits>
#include <cstdint>
#include <memory>

#include "history/MapState.h"
#include "image/PngImage.h"
#include "image/Types.h"
#include "render/MapRenderer.h"
#include "render/ScreenCopy.h"
#include "tilemap/TileMapModel.h"
#include "tileview/MapContainer.h"

class QMouseEvent;

// The tile view: shows a tile map model (TileMapModel.h) scaled over a grey
// and white checkerboard with a black tile grid and a red frame around the
// selected tiles, as its TMapRenderer composes them; the left mouse button
// selects a tile, a drag a block of tiles; CopySelectedTile takes a block
// from another view.
//
// A view shows a model of its own until SetModel gives it one it does not
// own; it repaints what the model's signals say changed, whoever changed
// it. The map operations below act on the model shown. A view selects in a
// model of its own; in one it does not own, it asks the model's owner
// through SelectionRequested.
//
// Coordinates are map pixels unless said otherwise; control pixels are map
// pixels times Scale(). Rectangles have exclusive Right and Bottom. No
// operation repaints: the owner calls Refresh() periodically, and a change
// shows at the next one.
class TTileView : public QWidget {
  Q_OBJECT

 public:
  explicit TTileView(QWidget* AOwner);
  // A view that AClassName (static text), a derived view's, names in the
  // trace from the constructor on, its own model too.
  TTileView(QWidget* AOwner, const char* AClassName);
  ~TTileView() override;

  // The view shows AModel from now on, at its scale; AModel outlives the
  // view or the view goes back to a blank model of its own.
  void SetModel(TTileMapModel& AModel);
  TTileMapModel& Model() { return *FModel; }
  const TTileMapModel& Model() const { return *FModel; }

  // A map of ATileCountX x ATileCountY tiles of ATileSize pixels, white and
  // fully transparent, of 16 bits per sample, through SetTileMap. A size
  // that overflows, or a column count of 0, raises before the view changes.
  void NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY);
  // As above, of ABitDepth (8 or 16) bits per sample.
  void NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY, int ABitDepth);
  // Makes the map a copy of ABitmap (the model keeps no reference): tile
  // size = width div ATileCountX, first tile selected, Scale 1, control as
  // large as the map, checkerboard rebuilt. An ABitmap without alpha first gains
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
  // The model's CopyMapState and ExchangeMapState: the map shown, with its
  // tile size, counts and selection, without a file name; a state
  // exchanged in shows at the current Scale.
  TMapState CopyMapState() const { return FModel->CopyMapState(); }
  TMapState ExchangeMapState(TMapState AState) { return FModel->ExchangeMapState(std::move(AState)); }
  // Repaints at once when anything shown changed since the last paint, and
  // sends Refreshed once for changes since the last Refresh; costs nothing
  // otherwise. For the owner's refresh timer.
  void Refresh();

  int32_t TileSize() const { return FModel->TileSize(); }
  // Stores the value only: counts, selection and size stay.
  void SetTileSize(int32_t Value) { FModel->SetTileSize(Value); }
  TRect SelectedTile() const { return FModel->SelectedTile(); }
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
  // The position of the mouse event being handled, in map pixels: its
  // device pixel (as MapPointAt takes it) divided by Scale x ratio,
  // rounded (ties to even).
  void GetScaledCursorPos(TPoint& APoint);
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
  const TPngImage& TileMap() const { return FModel->TileMap(); }
  int32_t TileCountX() const { return FModel->TileCountX(); }
  int32_t TileCountY() const { return FModel->TileCountY(); }
  TTileGrid Grid() const { return FModel->Grid(); }
  // What the view composes, in map pixels at the scale shown.
  const TMapRenderer& Renderer() const { return FRenderer; }

  // To be called after anything shown changed apart from the model, so
  // that the next Refresh() paints: Changed() for anything at all;
  // Changed(AArea) when only the map pixels in AArea did, or no pixel (an
  // empty AArea) when only the way the map is shown did.
  void Changed() { FRenderer.Changed(); }
  void Changed(const TRect& AArea) { FRenderer.Changed(AArea); }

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
  // A press or drag would select ASelection in a model the view does not
  // own; the owner decides.
  void SelectionRequested(TRect ASelection);

 protected:
  bool event(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

 private:
  static TColor GridColorFor(const QPalette& APalette);
  // Follows the model's signals from now on.
  void Observe(TTileMapModel& AModel);
  // The model's new map shown; from a scale of 1 when AFresh.
  void ShowReplaced(bool AFresh);
  // The frames of the selection shown before and of the model's now.
  void ShowSelection();
  // ASelection in the model, or asked for when the model is not the view's.
  void Select(const TRect& ASelection);
  // The first map column (or row) of the tile holding AMapCoordinate.
  int32_t TileStart(int32_t AMapCoordinate) const;
  // Device pixels per map pixel: how the paint maps the map to the screen.
  long double DeviceScale() const;
  // The device pixel under APosition (logical widget pixels).
  TPoint DevicePoint(const QPointF& APosition) const;

  const char* FClassName;
  TMapRenderer FRenderer;
  std::unique_ptr<TTileMapModel> FOwnModel;  // until SetModel gives another
  TTileMapModel* FModel;  // the model shown: FOwnModel's or one that outlives the view
  TRect FShownSelection;  // the model's selection as the view last marked its frame
  float FScale = 1.0f;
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
