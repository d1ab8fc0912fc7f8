#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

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
  // Black, at most half opaque, over what the cut leaves out (margin,
  // spacing, remainder): one pixel for each device pixel of the widget.
  QImage Dimming(const QTransform& ASheetToWidget) const;
  // One device pixel's shares along an axis: of the sheet, of its tiles
  // (each from 0 to 1).
  struct TShare {
    double Sheet, Tiles;
  };
  // The shares of each of ADevicePixels along an axis on which the sheet
  // (ASide pixels, ACount tiles) lies at AOffset widget pixels, AScale
  // widget pixels to a sheet pixel.
  std::vector<TShare> AxisShares(int ADevicePixels, qreal ARatio, double AOffset, double AScale, int ASide,
                                 int32_t ACount) const;

  QSize FSheetSize;  // sheet pixels
  int32_t FStep = 1;  // sheet pixels a picture pixel stands for, across and down
  QImage FPicture;
  TSheetGrid::TNumbers FGrid;
  bool FFits = true;
};
