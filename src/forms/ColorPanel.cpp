/*
 * Shows a colour with its alpha over a checkerboard, and reports clicks. SetColor stores the
 * colour and schedules the repaint that draws it.
 */
#include "forms/ColorPanel.h"

#include <QMouseEvent>
#include <QPainter>

void DrawOverCheckerboard(QPainter& APainter, const QRect& ARect, TPaintColour AColour) {
  constexpr int square = 4;
  APainter.save();
  // Squares at the right and bottom edges may overrun the rectangle; the clip cuts them.
  APainter.setClipRect(ARect);
  APainter.fillRect(ARect, Qt::white);
  for (int y = ARect.top(); y <= ARect.bottom(); y += square)
    for (int x = ARect.left() + ((y - ARect.top()) / square % 2) * square; x <= ARect.right(); x += 2 * square)
      APainter.fillRect(x, y, square, square, QColor(204, 204, 204));
  const TColor colour = AColour.Colour;
  // Alpha 255 hides the checkerboard, 0 leaves it bare.
  APainter.fillRect(ARect, QColor(RedOf(colour), GreenOf(colour), BlueOf(colour), AColour.Alpha));
  APainter.restore();
}

TColorPanel::TColorPanel(QWidget* AParent) : QLabel(AParent) { setFrameStyle(QFrame::Panel | QFrame::Sunken); }

void TColorPanel::SetColor(TColor AColor, uint8_t AAlpha) {
  FColor = TPaintColour{AColor, AAlpha};
  update();
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* AEvent) {
  // A release after dragging off the panel is no click.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(AEvent);
}

void TColorPanel::paintEvent(QPaintEvent* AEvent) {
  QPainter painter(this);
  DrawOverCheckerboard(painter, contentsRect(), FColor);
  // Ended first, because QLabel opens its own painter on this widget to draw the frame.
  painter.end();
  QLabel::paintEvent(AEvent);
}
