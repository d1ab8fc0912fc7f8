#pragma once

#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <functional>
#include <optional>

#include "history/UndoHistory.h"
#include "image/PngImage.h"
#include "image/Types.h"
#include "tileedit/PaintSession.h"
#include "tileedit/PaintTarget.h"
#include "tileview/TileView.h"

// A notification bound to an object, called with the sender.
using TChangeEvent = std::function<void(QObject* Sender)>;

// The tile view made a pixel editor: the mouse drives a paint session
// (PaintSession.h) over the view's map, which does all the painting, the
// recording and the steps; the editor turns the mouse into map pixels and
// passes the session's notifications on with itself as the sender.
//
// Every tool acts on the map pixel under the pointer, the one the view shows
// there (MapPointAt): a press past the map's edge does nothing. A release
// draws the stroke on to its point. Shift held constrains the line tool.
// Coordinates are map pixels. No operation of its own is traced.
class TTileEdit : public TTileView, private TPaintTarget {
  Q_OBJECT

 public:
  explicit TTileEdit(QWidget* AOwner);

  // The view's NewTileMap, then the alpha map as large as the new map; its
  // content means nothing until CopyAlphaToBackMap. The history starts empty.
  void NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY);
  // The session's operations of the same names.
  void CopyAlphaToBackMap(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
    FSession.CopyAlphaToBackMap(AX1, AY1, AX2, AY2);
  }
  void CopyBackmapToAlpha(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
    FSession.CopyBackmapToAlpha(AX1, AY1, AX2, AY2);
  }
  void DrawAlphaLine(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, int32_t AAlpha) {
    FSession.DrawAlphaLine(AX1, AY1, AX2, AY2, AAlpha);
  }

  TEditTool EditTool() const { return FSession.Tool(); }
  void SetEditTool(TEditTool Value) { FSession.SetTool(Value); }
  TColor BackGroundColor() const { return FSession.BackGround(); }
  void SetBackGroundColor(TColor Value) { FSession.SetBackGround(Value); }
  TColor ForeGroundColor() const { return FSession.ForeGround(); }
  void SetForeGroundColor(TColor Value) { FSession.SetForeGround(Value); }
  uint8_t Alpha() const { return FSession.Alpha(); }
  void SetAlpha(uint8_t Value) { FSession.SetAlpha(Value); }
  int32_t PenSize() const { return FSession.PenSize(); }
  void SetPenSize(int32_t Value) { FSession.SetPenSize(Value); }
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

  // Called when the line or rectangle being dragged changed, or ended:
  // Shape() tells its extent.
  const TChangeEvent& OnShapeChange() const { return FOnShapeChange; }
  void SetOnShapeChange(TChangeEvent Value) { FOnShapeChange = std::move(Value); }
  std::optional<TRect> Shape() const { return FSession.Shape(); }

  // The grey picture of the map's alpha the alpha pen draws on.
  const TPngImage& AlphaMap() const { return FSession.AlphaMap(); }
  // The session the mouse drives, for tools that make its steps themselves.
  TPaintSession& Session() { return FSession; }

  // The editor's steps, bounded in bytes like the document's.
  TUndoHistory& History() { return FHistory; }
  const QUndoStack& UndoStack() const { return FHistory.Stack(); }
  // Both end a stroke in progress first, as its release would: its step is
  // kept and the drag draws nothing more until the next press.
  void Undo() { FSession.Undo(); }
  void Redo() { FSession.Redo(); }

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

 private:
  TPngImage& PaintedMap() override { return Model().MutableTileMap(); }
  void PaintChanged(const TRect& AArea) override { Model().Changed(AArea); }
  // The session's press at the map pixel under AEvent's pointer.
  void Press(const QMouseEvent& AEvent);
  // While the session draws, its line or shape to the map pixel under
  // AEvent's pointer, Shift constraining the line.
  void DrawSegment(const QMouseEvent& AEvent);
  void DoColorChange();
  void DoAlphaChange();
  void DoUnseenPaint();
  void DoShapeChange();

  TChangeEvent FOnColorChange;
  TChangeEvent FOnAlphaChange;
  TChangeEvent FOnUnseenPaint;
  TChangeEvent FOnSegmentFailure;
  TChangeEvent FOnShapeChange;
  TUndoHistory FHistory{this};
  TPaintSession FSession;  // the steps in FHistory refer to it
};
