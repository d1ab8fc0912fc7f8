#pragma once

#include <cstdint>
#include <memory>

#include "image/PngImage.h"
#include "image/Types.h"
#include "render/Checkerboard.h"

// What one composition shows: Map blended over the checkerboard, the grid
// lines when UseGrid, and the frame of *Frame (a selection, map pixels)
// unless Frame is null.
struct TMapScene {
  const TPngImage& Map;
  TTileGrid Grid;
  bool UseGrid = true;
  const TRect* Frame = nullptr;
};

// Draws a tile map as a tile view shows it, at map resolution, into a buffer
// as large as the map: the checkerboard, the map blended by its alpha, black
// grid lines on the first pixel row and column of each tile but the first,
// and a red frame on the grid lines around a selection. The view copies the
// buffer to the screen, scaled.
//
// Only the area asked for is composed, and of it only what changed since it
// was composed last; the caller reports every change of what it shows with
// Changed. Records its steps in the trace under the view's class name.
class TMapRenderer {
 public:
  // A blank buffer and checkerboard of AWidth x AHeight (the checkerboard
  // paints nothing until built); AClassName is static text.
  TMapRenderer(const char* AClassName, int32_t AWidth, int32_t AHeight);
  ~TMapRenderer();
  TMapRenderer(const TMapRenderer&) = delete;
  TMapRenderer& operator=(const TMapRenderer&) = delete;

  const char* ClassName() const { return FClassName; }
  // The composition, colours only; its canvas keeps the clip of the area
  // composed last.
  const TPngImage& Buffer() const { return *FBuffer; }
  // The checkerboard as an image, opaque and as large as the buffer once
  // built; painting does without it.
  const TPngImage& Background() const { return FBackground.Image(); }

  // The buffer becomes a copy of AMap's colours, so as large as it, and
  // nothing is composed any more. The checkerboard keeps its size until rebuilt.
  void NewMap(const TPngImage& AMap);
  // Rebuilds the checkerboard for the buffer's size and AGrid: each tile
  // cell grey at its top-left and bottom-right, cells one column and one
  // row past the counts. Failures are logged and swallowed; the old
  // checkerboard then stays.
  void UpdateBackground(const TTileGrid& AGrid);

  // Changed() after anything at all changed; Changed(AArea) when only the
  // pixels in AArea (of the buffer) did, or none (an empty AArea) when only
  // the way the buffer is shown did.
  void Changed();
  void Changed(const TRect& AArea);
  // Counts the changes, reported or made (a new map, a new checkerboard):
  // what is shown is current while it has not moved.
  uint64_t Changes() const { return FChanges; }

  // The buffer made up to date for AScene within AArea (cut to the buffer),
  // composing only the part that is not.
  void Compose(const TMapScene& AScene, const TRect& AArea);

  // The buffer pixels the frame of ASelection covers (its bounding box), so
  // that a caller can report a frame that moves.
  static TRect FrameArea(const TRect& ASelection);

 private:
  // Every layer over AArea alone: it becomes the buffer canvas's clip.
  void ComposeLayers(const TMapScene& AScene, const TRect& AArea);
  void PaintBackground();
  void DrawGrid(const TTileGrid& AGrid);
  void DrawFrame(const TRect& ASelection);

  const char* FClassName;
  std::unique_ptr<TPngImage> FBuffer;
  TCheckerboard FBackground;
  uint64_t FChanges = 0;
  TRect FComposedArea;  // of FBuffer: composed and up to date but for FStale
  TRect FStale;         // bounding box of the changes inside FComposedArea
};
