#pragma once

#include <QWidget>
#include <vector>

#include "tileedit/PaintColours.h"

// A row of colour swatches, each a square of the row's height drawn over a
// checkerboard, from the left; a row too short for them wraps onto lines
// below. A left click on a swatch tells its colour for the foreground, a
// right click for the background.
class TSwatchRow : public QWidget {
  Q_OBJECT

 public:
  explicit TSwatchRow(QWidget* AParent = nullptr);

  const std::vector<TPaintColour>& Colours() const { return FColours; }
  void SetColours(std::vector<TPaintColour> AColours);
  // The swatch of AIndex's place in the row.
  QRect SwatchRect(size_t AIndex) const;

 signals:
  void Chosen(TPaintColour AColour, bool AForeGround);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  // Pixels a swatch takes, its gap included.
  int Pitch() const;

  std::vector<TPaintColour> FColours;
};
