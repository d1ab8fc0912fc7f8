#pragma once

#include <QLabel>

#include "image/Types.h"
#include "tileedit/PaintColours.h"

class QPainter;

// AColour over a checkerboard in ARect, so that its alpha shows: opaque
// hides the board, clear shows it alone.
void DrawOverCheckerboard(QPainter& APainter, const QRect& ARect, TPaintColour AColour);

// A panel filled with one colour and its alpha that reports a left click,
// as the paint editor's foreground and background panels are.
class TColorPanel : public QLabel {
  Q_OBJECT

 public:
  explicit TColorPanel(QWidget* AParent = nullptr);

  TColor Color() const { return FColor.Colour; }
  uint8_t Alpha() const { return FColor.Alpha; }
  TPaintColour PaintColour() const { return FColor; }
  void SetColor(TColor AColor, uint8_t AAlpha = 255);

 signals:
  // A left press released over the panel.
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  TPaintColour FColor;
};
