#pragma once

#include <QImage>
#include <QWidget>

#include "image/SheetGrid.h"

class TPngImage;

// The count dialog's picture of a sheet with the grid its numbers cut: the
// sheet scaled to fit the widget over a checkerboard, each tile framed, what
// the cut leaves out (margin, spacing, remainder) dimmed; the frames turn red
// while the grid does not fit. A plain picture, not a tile view: it keeps its
// own copy of the sheet (sampled down when large) and writes no trace.
class TSheetPreview : public QWidget {
  Q_OBJECT

 public:
  explicit TSheetPreview(QWidget* AParent);

  void SetSheet(const TPngImage& ASheet);
  void SetGrid(const TSheetGrid::TNumbers& ANumbers, bool AFits);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  // Sheet pixels to widget pixels: the sheet as large as fits, centred.
  QTransform SheetToWidget() const;
  void PaintFrames(QPainter& APainter, const QTransform& ASheetToWidget) const;

  QSize FSheetSize;  // sheet pixels
  int32_t FStep = 1;  // sheet pixels a picture pixel stands for, across and down
  QImage FPicture;
  TSheetGrid::TNumbers FGrid;
  bool FFits = true;
};
