#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "image/PngImage.h"
#include "image/Spans.h"
#include "image/Types.h"
#include "tileedit/PaintTarget.h"
#include "tileedit/StrokeRecorder.h"

struct TFillValue;
class TSavedPixels;
class TSpanList;
class TUndoHistory;

// The editor's tool, one byte.
enum TEditTool : uint8_t {
  tePen, teFill, teErase, teColorPick, teAlphaPen, teAlphaPick, teLine, teRect, teFilledRect
};

// What a session tells its holder: the colour picker changed the
// foreground colour, the alpha picker the alpha, or a stroke or a fill
// changed colours only where the map's alpha is 0, so that it shows nothing;
// the shape being dragged changed (Shape()).
struct TPaintEvents {
  std::function<void()> ColourPicked, AlphaPicked, UnseenPaint, ShapeChanged;
};

// The paint tools over a map, without any widget: a press with the pen sets
// the pixel, the fill floods the area of the pressed colour (or, with
// FillAll, replaces that colour everywhere), the pickers take the colour
// and its alpha or the alpha pen's alpha there; a move while pressed with
// the pen, the eraser or the alpha pen draws a line PenSize() wide from the
// last point to the new one, both covered, each pixel of a stroke painted
// once at width 1 (ShapeSpans.h). The line and the rectangles show the shape
// from the press to the last point while dragged, drawn into the map but no
// step until the release. Pen, fill, eraser and shapes paint the map's
// colour plane only, or with PaintAlpha colour and alpha together (the
// foreground's or the background's), the alpha map following; the fill
// then takes the pixels of the pressed colour and alpha. The alpha pen draws
// grey levels on the alpha map, whose blue bytes then become the map's
// whole alpha plane. Coordinates are map pixels; a press past the map does
// nothing there (a stroke begun there paints where it enters the map).
//
// Every edit is a step of the history: a stroke from press to release (pen,
// eraser, alpha pen), a shape, a fill. The tools record what they change as
// they change it: a stroke keeps the pixels it changed, saved before it first
// wrote them, a fill the spans it filled and their colour. An edit that
// changed nothing makes no step. The steps refer to the session: none is
// undone or redone once it is gone.
class TPaintSession {
 public:
  // The alpha map starts AWidth x AHeight; its content means nothing until
  // CopyAlphaToBackMap.
  TPaintSession(TPaintTarget& ATarget, TUndoHistory& AHistory, TPaintEvents AEvents, int32_t AWidth,
                int32_t AHeight);
  ~TPaintSession();

  // The map was replaced by a new one of AWidth x AHeight: the alpha map
  // takes that size, a stroke in progress is dropped, the history is cleared.
  void NewMap(int32_t AWidth, int32_t AHeight);

  // Begins a stroke at APoint, ending any before; the pen, the fill and the
  // pickers act at once when APoint lies in the map, a shape shows at once.
  void Press(TPoint APoint);
  // While a stroke of the pen, the eraser or the alpha pen is drawn, a line
  // from the last point to APoint; while a shape is dragged, the shape from
  // the press to APoint in place of the last one. A line that fails leaves
  // the stroke as it was, to go on from the same point. The holder moves to
  // the release's point before the release, so that strokes end there.
  void MoveTo(TPoint APoint);
  // Ends the stroke; its step goes into the history.
  void Release();
  // Whether MoveTo draws now.
  bool Drawing() const;
  // While a line or a rectangle is dragged, the pixels it spans (map pixels,
  // Right and Bottom exclusive, the pen's width not counted); none otherwise.
  std::optional<TRect> Shape() const;
  // Whether the line keeps to the nearest of the horizontal, vertical and
  // diagonal directions (Shift held), from the next MoveTo on.
  void SetConstrained(bool Value) { FConstrained = Value; }

  // Both end a stroke in progress first, as its release would: its step is
  // kept and MoveTo draws nothing more until the next press.
  void Undo();
  void Redo();

  // The map's alpha into the alpha map's grey levels over the inclusive
  // rectangle (AX1, AY1)-(AX2, AY2), each coordinate clamped into the alpha
  // map: (0, 0, width, height) covers it all.
  void CopyAlphaToBackMap(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
  // The alpha map's blue bytes into the map's alpha over the inclusive
  // rectangle (AX1, AY1)-(AX2, AY2), cut to the images.
  void CopyBackmapToAlpha(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
  // A line of grey level AAlpha (0..255, else ERangeError after the pen
  // width is taken over) on the alpha map, as wide as the map's pen, then
  // the whole alpha map into the map's alpha plane.
  void DrawAlphaLine(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, int32_t AAlpha);
  // The grey picture of the map's alpha the alpha pen draws on.
  const TPngImage& AlphaMap() const { return *FAlphaMap; }

  // The steps write back through these, so that the alpha map and the
  // holder follow. Both raise ERangeError, with nothing written, when the
  // map's size has changed since the step was made.
  // The spans' pixels := AValue: the colour plane, and the alpha plane
  // with the alpha map when AValue has an alpha.
  void PaintSpans(const TSpanList& ASpans, const TFillValue& AValue);
  // The pixels kept in AColour and AAlpha trade places with the map's; the
  // alpha map takes the map's alpha where it changed, so that the alpha pen
  // goes on from the restored alpha.
  void ExchangePixels(TSavedPixels& AColour, TSavedPixels& AAlpha);

  TEditTool Tool() const { return FTool; }
  void SetTool(TEditTool Value) { FTool = Value; }
  TColor BackGround() const { return FBackGround; }
  void SetBackGround(TColor Value) { FBackGround = Value; }
  TColor ForeGround() const { return FForeGround; }
  void SetForeGround(TColor Value) { FForeGround = Value; }
  // The alphas that go with the two colours, written with PaintAlpha.
  uint8_t ForeGroundAlpha() const { return FForeAlpha; }
  void SetForeGroundAlpha(uint8_t Value) { FForeAlpha = Value; }
  uint8_t BackGroundAlpha() const { return FBackAlpha; }
  void SetBackGroundAlpha(uint8_t Value) { FBackAlpha = Value; }
  // Whether pen, fill and eraser write alpha with the colour; a map
  // without an alpha plane takes the colour alone.
  bool PaintAlpha() const { return FPaintAlpha; }
  void SetPaintAlpha(bool Value) { FPaintAlpha = Value; }
  // Whether the fill replaces the pressed colour all over the map instead
  // of the connected area.
  bool FillAll() const { return FFillAll; }
  void SetFillAll(bool Value) { FFillAll = Value; }
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t Value) { FAlpha = Value; }
  // Negative sizes leave the map's pen as it is.
  int32_t PenSize() const { return FPenSize; }
  void SetPenSize(int32_t Value) { FPenSize = Value; }

 private:
  // The fill's press at APoint, and its step.
  void Fill(TPoint APoint);
  // The pen's press at APoint.
  void SetPixel(TPoint APoint);
  // The colour picker's press at APoint.
  void PickColour(TPoint APoint);
  // The one write of the painting tools: ASpan (within the map, not empty)
  // := AColour, and := AAlpha on the alpha plane and the alpha map with
  // PaintAlpha, each plane saved first for the step being recorded, which
  // it begins unless one is open. The caller reports the area changed.
  void WriteSpan(const TSpan& ASpan, TColor AColour, uint8_t AAlpha);
  // Whether the tools write alpha on AMap now.
  bool WritesAlpha(const TPngImage& AMap) const { return FPaintAlpha && AMap.Transparent(); }
  // Reports the map pixels a line of the map's pen from AFrom to ATo may cover.
  void LineChanged(TPoint AFrom, TPoint ATo);
  // Those pixels: the line's bounding box grown by the pen's width.
  TRect LineReach(TPoint AFrom, TPoint ATo) const;
  // A segment of the pen or the eraser in AColour, or of the alpha pen, to
  // APoint.
  void PaintSegment(TPoint APoint, TColor AColour, uint8_t AAlpha);
  void PaintAlphaSegment(TPoint APoint);
  // The shape being dragged from the press to AEnd, its last version taken
  // back first.
  void DrawShape(TPoint AEnd);
  // The alpha map over the shape's reach as the map's alpha, when the tools
  // write alpha.
  void KeepAlphaMapInStep();
  // The pixels of the shape from FAnchor to FLastPoint as the map's pen
  // draws it, clipped; APixels grows by their count.
  std::vector<TSpan> ShapeCover(size_t& APixels) const;
  // Called before a stroke changes the map: begins recording a step of the
  // current tool unless one is open.
  void Record();
  // Closes the open step, if any, into the history.
  void EndStep();
  static void Tell(const std::function<void()>& AEvent);

  TPaintTarget& FTarget;
  TUndoHistory& FHistory;
  const TPaintEvents FEvents;
  std::unique_ptr<TPngImage> FAlphaMap;
  TEditTool FTool = tePen;
  TColor FBackGround = clWhite;
  TColor FForeGround = clBlack;
  uint8_t FForeAlpha = 255, FBackAlpha = 255;
  uint8_t FAlpha = 255;
  int32_t FPenSize = 1;
  bool FPaintAlpha = false, FFillAll = false;
  TPoint FLastPoint;  // where the next line starts; a shape's end
  TPoint FAnchor;  // where the stroke was pressed
  std::optional<TEditTool> FLastPaintedBy;  // the tool that painted FLastPoint in this stroke
  bool FStroking = false;  // a press began a stroke that has not ended
  bool FConstrained = false;
  TStrokeRecorder FRecorder;
};
