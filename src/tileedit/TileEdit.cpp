#include "tileedit/TileEdit.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"

TTileEdit::TTileEdit(QWidget* AOwner)
    : TTileView(AOwner, "TTileEdit"),
      FSession(*this, FHistory,
               TPaintEvents{[this] { DoColorChange(); }, [this] { DoAlphaChange(); }, [this] { DoUnseenPaint(); }},
               width(), height()) {}

void TTileEdit::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY) {
  TTileView::NewTileMap(ATileSize, ATileCountX, ATileCountY);
  FSession.NewMap(rtl::Mul(ATileSize, ATileCountX), rtl::Mul(ATileSize, ATileCountY));
}

void TTileEdit::DoColorChange() {
  if (FOnColorChange) FOnColorChange(this);
}

void TTileEdit::DoAlphaChange() {
  if (FOnAlphaChange) FOnAlphaChange(this);
}

void TTileEdit::DoUnseenPaint() {
  if (FOnUnseenPaint) FOnUnseenPaint(this);
}

// ---- Mouse ----

void TTileEdit::Press() {
  TPoint point;
  GetScaledCursorPos(point);
  FSession.Press(point);
}

void TTileEdit::DrawSegment() {
  TPoint point;
  GetScaledCursorPos(point);
  FSession.MoveTo(point);
}

void TTileEdit::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mousePressEvent(AEvent);
  Guarded([this] { Press(); });
}

// A quick second press paints like the first.
void TTileEdit::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mouseDoubleClickEvent(AEvent);
  Guarded([this] { Press(); });
}

// A failing segment is reported to OnSegmentFailure and leaves the stroke as
// it was, to go on from the same point. Without the left button held the stroke is over,
// wherever its release went.
void TTileEdit::mouseMoveEvent(QMouseEvent* AEvent) {
  Guarded([this] {
    const bool held = QGuiApplication::mouseButtons() & Qt::LeftButton;
    if (!held) FSession.Release();
    if (!held || !FSession.Drawing()) return;
    try {
      DrawSegment();
    } catch (...) {
      if (FOnSegmentFailure) FOnSegmentFailure(this);
    }
  });
  TTileView::mouseMoveEvent(AEvent);
}

// The stroke ends also for a release outside the editor: Qt brings it here,
// to the widget that took the press.
void TTileEdit::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mouseReleaseEvent(AEvent);
  Guarded([this] { FSession.Release(); });
}
