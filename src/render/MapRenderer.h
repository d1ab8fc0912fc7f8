#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "image/Plane.h"
#include "image/PngImage.h"
#include "image/Types.h"
#include "render/AxisSampling.h"
#include "render/Checkerboard.h"

// What one composition shows: Map blended over the checkerboard, the grid
// lines in GridColor when UseGrid, and the frame of *Frame (a selection, map
// pixels) unless Frame is null.
struct TMapScene {
  const TPngImage& Map;
  TTileGrid Grid;
  bool UseGrid = true;
  const TRect* Frame = nullptr;
  TColor GridColor = clBlack;
};

// Draws a tile map as a tile view shows it, into a composition of screen
// pixels: the checkerboard, the map blended by its alpha, grid lines (black unless
// the scene says otherwise) on
// the first pixel row and column of each tile but the first, and a red frame
// on the grid lines around a selection.
//
// The composition holds the map pixels the view shows (TAxisSampling for
// each axis): every one at a scale of 1 and above, which the screen copy
// enlarges; zoomed out, one per device pixel, shown as it is. Each of its
// pixels is the pixel a composition of the whole map would have there, so
// a zoomed-out view costs its screen's pixels, not the map's.
//
// Only the area asked for is composed, and of it only what changed since it
// was composed last; the caller reports every change of what it shows with
// Changed. The map is not kept: each Compose is handed the scene. Records
// its steps in the trace under the view's class name.
class TMapRenderer {
 public:
  // Shows maps of AWidth x AHeight at scale 1 until told otherwise; the
  // checkerboard paints nothing until built. AClassName is static text.
  TMapRenderer(const char* AClassName, int32_t AWidth, int32_t AHeight);
  ~TMapRenderer();
  TMapRenderer(const TMapRenderer&) = delete;
  TMapRenderer& operator=(const TMapRenderer&) = delete;

  const char* ClassName() const { return FClassName; }
  // The composition, Columns().Count() x Rows().Count() screen pixels
  // (RGB32); pixels never composed are black. It wraps the renderer's own
  // memory, so it is valid until the sampling changes: read it, never keep it.
  const QImage& Buffer() const { return FBuffer; }
  const TAxisSampling& Columns() const { return FColumns; }
  const TAxisSampling& Rows() const { return FRows; }
  // The checkerboard as an image, opaque and as large as the map once
  // built; painting does without it.
  const TPngImage& Background() const { return FBackground.Image(); }

  // Maps of AMap's size are shown from now on, and nothing is composed any
  // more; AMap itself is neither kept nor copied. The checkerboard keeps its
  // size until rebuilt.
  void NewMap(const TPngImage& AMap);
  // Rebuilds the checkerboard for the map's size and AGrid: each tile cell
  // grey at its top-left and bottom-right, cells one column and one row past
  // the counts. Failures are logged and swallowed; the old checkerboard then
  // stays.
  void UpdateBackground(const TTileGrid& AGrid);
  // The scale in device pixels per map pixel (> 0). A scale that samples
  // other map pixels drops what was composed. Raises ERangeError, with the
  // sampling unchanged, when a device pixel's map pixel is outside the
  // 32-bit range.
  void SetScale(long double AScale);

  // Changed() after anything at all changed; Changed(AArea) when only the
  // map pixels in AArea did, or none (an empty AArea) when only the way the
  // composition is shown did.
  void Changed();
  void Changed(const TRect& AArea);
  // Counts the changes, reported or made (a new map, a new checkerboard):
  // what is shown is current while it has not moved.
  uint64_t Changes() const { return FChanges; }

  // The composition made up to date for AScene within AArea (composition
  // pixels, cut to the composition), composing only the part that is not;
  // returns the part composed (its bounding box). AScene's map must be of
  // the size NewMap was told.
  TRect Compose(const TMapScene& AScene, const TRect& AArea);

  // The map pixels the frame of ASelection covers (its bounding box), so
  // that a caller can report a frame that moves.
  static TRect FrameArea(const TRect& ASelection);

 private:
  struct TLayers;  // what the rows of one composition draw

  // The sampling and composition for the map's size and FScale.
  void Resample();
  // Every layer over AArea alone, a row at a time while the row is in the
  // cache: checkerboard, map, grid, frame.
  void ComposeLayers(const TMapScene& AScene, const TRect& AArea);
  void ComposeRow(const TMapScene& AScene, const TLayers& ALayers, int32_t AY, int32_t ALeft, int32_t ARight);
  // The checkerboard and the map over composition columns [ALeft, ARight)
  // of ARow, which shows map row AMapY.
  void DrawMapRow(const TPngImage& AMap, int32_t AMapY, uint32_t* ARow, int32_t ALeft, int32_t ARight);
  // FGathered := the colours, then the alpha values (when AAlpha is given),
  // of the map row's pixels that composition columns [ALeft, ARight) show.
  void Gather(const uint8_t* AColour, const uint8_t* AAlpha, int32_t ALeft, int32_t ARight);
  // The checkerboard's rows at the sampled columns.
  void PaintBackground();
  // The composition's rows and columns in AArea that grid lines lie on.
  void DrawGrid(const TTileGrid& AGrid, const TRect& AArea, TLayers& ALayers) const;

  const char* FClassName;
  int32_t FMapWidth, FMapHeight;
  long double FScale = 1;
  bool FSampled = false;  // FColumns, FRows and the composition are for the map's size and FScale
  TAxisSampling FColumns, FRows;
  TPlane FPixels;  // the composition's memory, zeros until composed
  QImage FBuffer;  // read-only view of FPixels
  TCheckerboard FBackground;
  TCheckerboard::TScreenRows FBoardRows;
  bool FBoardRowsCurrent = false;  // FBoardRows are FBackground's at FColumns
  std::vector<uint8_t> FGathered;  // a zoomed-out row's map colours, then alpha
  uint64_t FChanges = 0;
  TRect FComposedArea;  // of the composition: up to date but for FStale
  TRect FStale;         // bounding box of the changes inside FComposedArea
};
