#pragma once

#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <functional>
#include <memory>

#include "image/PngImage.h"
#include "image/Types.h"
#include "tileedit/StrokeRecorder.h"
#include "tileview/TileView.h"
#include "history/UndoHistory.h"

class TSavedPixels;
class TSpanList;

// The editor's tool, one byte.
enum TEditTool : uint8_t { tePen, teFill, teErase, teColorPick, teAlphaPen, teAlphaPick };

// A notification bound to an object, called with the sender.
using TChangeEvent = std::function<void(QObject* Sender)>;

// The tile view made a pixel editor: a press with the pen sets the pixel
// under the cursor, the fill floods the area of the pressed colour, the
// pickers take the colour or the alpha there; a drag with the pen, the
// eraser or the alpha pen draws lines PenSize() wide from the last point.
// Pen, fill and eraser paint the map's colour plane only; the alpha pen
// draws grey levels on the alpha map, whose blue bytes then become the
// map's whole alpha plane.
//
// The map pixel under the cursor is the view's rounded one, so at high zoom
// a point past the middle of the last column or row lies one pixel past
// the map. Coordinates are map pixels. No operation of its own is traced.
//
// Every edit of the tools is a step of the editor's undo history: a stroke
// from press to release (pen, eraser, alpha pen), a fill. The tools record
// what they change as they change it: a stroke keeps the pixels it changed,
// saved before it first wrote them, a fill the spans it filled and their
// colour. An edit that changed nothing makes no step.
class TTileEdit : public TTileView {
  Q_OBJECT

 public:
  explicit TTileEdit(QWidget* AOwner);

  // The view's NewTileMap, then the alpha map as large as the new map; its
  // content means nothing until CopyAlphaToBackMap. The history starts empty.
  void NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY);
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

  TEditTool EditTool() const { return FEditTool; }
  void SetEditTool(TEditTool Value) { FEditTool = Value; }
  TColor BackGroundColor() const { return FBGColor; }
  void SetBackGroundColor(TColor Value) { FBGColor = Value; }
  TColor ForeGroundColor() const { return FFGColor; }
  void SetForeGroundColor(TColor Value) { FFGColor = Value; }
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t Value) { FAlpha = Value; }
  int32_t PenSize() const { return FPenSize; }
  void SetPenSize(int32_t Value) { FPenSize = Value; }
  const TChangeEvent& OnColorChange() const { return FOnColorChange; }
  void SetOnColorChange(TChangeEvent Value) { FOnColorChange = std::move(Value); }
  const TChangeEvent& OnAlphaChange() const { return FOnAlphaChange; }
  void SetOnAlphaChange(TChangeEvent Value) { FOnAlphaChange = std::move(Value); }
  // Called after a stroke or a fill changed colours only where the map's
  // alpha is 0, so that the change shows nothing.
  const TChangeEvent& OnUnseenPaint() const { return FOnUnseenPaint; }
  void SetOnUnseenPaint(TChangeEvent Value) { FOnUnseenPaint = std::move(Value); }
  // Called when a segment of a stroke failed to draw; the stroke stays, to
  // go on from the same point. The window tells the user.
  const TChangeEvent& OnSegmentFailure() const { return FOnSegmentFailure; }
  void SetOnSegmentFailure(TChangeEvent Value) { FOnSegmentFailure = std::move(Value); }

  // The grey picture of the map's alpha the alpha pen draws on.
  const TPngImage& AlphaMap() const { return *FAlphaMap; }

  // The editor's steps, bounded in bytes like the document's.
  TUndoHistory& History() { return FHistory; }
  const QUndoStack& UndoStack() const { return FHistory.Stack(); }
  // Both end a stroke in progress first, as its release would: its step is
  // kept and the drag draws nothing more until the next press.
  void Undo();
  void Redo();
  // The editor's steps write back through these, so that the alpha map and
  // the view follow. Both raise ERangeError, with nothing written, when the
  // map's size has changed since the step was made.
  // The spans' pixels of the map's colour plane := AColor.
  void PaintSpans(const TSpanList& ASpans, TColor AColor);
  // The pixels kept in AColour and AAlpha trade places with the map's; the
  // alpha map takes the map's alpha where it changed, so that the alpha pen
  // goes on from the restored alpha.
  void ExchangePixels(TSavedPixels& AColour, TSavedPixels& AAlpha);

 protected:
  // The view's SetAlpha(image, value), hidden by the editor's SetAlpha(value).
  using TTileView::SetAlpha;

  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

 private:
  // The tool's press at the map pixel under the cursor.
  void Press();
  // The fill tool's press at APoint, and its step.
  void Fill(TPoint APoint);
  // One stroke segment from FLastCursorPos to the map pixel under the cursor.
  void DrawSegment();
  // AImage's alpha at (AX, AY) clamped into the image.
  static uint8_t GetAlphaAt(const TPngImage& AImage, int32_t AX, int32_t AY);
  void DoColorChange();
  void DoAlphaChange();
  void DoUnseenPaint();
  // Reports the map pixels a line of the map's pen from AFrom to ATo may cover.
  void LineChanged(TPoint AFrom, TPoint ATo);
  // Called before a stroke changes the map: begins recording a step of the
  // current tool unless one is open.
  void Record();
  // Closes the open step, if any, into the history.
  void EndStep();
  void EndStroke();

  TEditTool FEditTool = tePen;
  std::unique_ptr<TPngImage> FAlphaMap;
  TColor FBGColor = clWhite;
  TColor FFGColor = clBlack;
  uint8_t FAlpha = 255;
  int32_t FPenSize = 1;
  TPoint FLastCursorPos;
  bool FMouseActive = false;  // a stroke began with a press here and has not ended
  TChangeEvent FOnColorChange;
  TChangeEvent FOnAlphaChange;
  TChangeEvent FOnUnseenPaint;
  TChangeEvent FOnSegmentFailure;
  TStrokeRecorder FRecorder;
  TUndoHistory FHistory{this};  // its steps refer to this editor
};
