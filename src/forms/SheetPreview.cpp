#include "forms/SheetPreview.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "image/PngImage.h"

namespace {

// Frames closer together than this many widget pixels would hide the sheet.
constexpr double DensestFrames = 3.0;

// The picture is drawn scaled down to the widget: a sheet larger than this
// is sampled every few pixels first, so that a large sheet costs the dialog
// no more than a small one.
constexpr int32_t LargestPicture = 1024;

// Every AStep-th pixel of every AStep-th row of ASheet, at least one of each.
QImage SampledImage(const TPngImage& ASheet, int32_t AStep) {
  if (ASheet.Width() < 1 || ASheet.Height() < 1) return QImage();
  QImage image(std::max(1, ASheet.Width() / AStep), std::max(1, ASheet.Height() / AStep), QImage::Format_ARGB32);
  for (int32_t y = 0; y < image.height(); ++y) {
    const uint8_t* colour = ASheet.Scanline(y * AStep);
    const uint8_t* alpha = ASheet.Transparent() ? ASheet.AlphaScanline(y * AStep) : nullptr;
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int32_t x = 0, from = 0; x < image.width(); ++x, from += AStep)
      row[x] = qRgba(colour[3 * from + 2], colour[3 * from + 1], colour[3 * from], alpha ? alpha[from] : 255);
  }
  return image;
}

QBrush Checkerboard() {
  QPixmap cells(16, 16);
  cells.fill(Qt::white);
  QPainter painter(&cells);
  painter.fillRect(0, 0, 8, 8, Qt::lightGray);
  painter.fillRect(8, 8, 8, 8, Qt::lightGray);
  return QBrush(cells);
}

}  // namespace

TSheetPreview::TSheetPreview(QWidget* AParent) : QWidget(AParent) {}

void TSheetPreview::SetSheet(const TPngImage& ASheet) {
  FSheetSize = QSize(ASheet.Width(), ASheet.Height());
  FStep = std::max(1, std::max(ASheet.Width(), ASheet.Height()) / LargestPicture);
  FPicture = SampledImage(ASheet, FStep);
  update();
}

void TSheetPreview::SetGrid(const TSheetGrid::TNumbers& ANumbers, bool AFits) {
  FGrid = ANumbers;
  FFits = AFits;
  update();
}

QTransform TSheetPreview::SheetToWidget() const {
  if (FSheetSize.isEmpty()) return {};
  const double scale = std::min(double(width()) / FSheetSize.width(), double(height()) / FSheetSize.height());
  return QTransform::fromTranslate((width() - FSheetSize.width() * scale) / 2,
                                   (height() - FSheetSize.height() * scale) / 2)
      .scale(scale, scale);
}

void TSheetPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (FSheetSize.isEmpty()) return;
  const QTransform toWidget = SheetToWidget();
  painter.fillRect(toWidget.mapRect(QRectF(QPointF(), FSheetSize)), Checkerboard());
  // The sampled pixels cover the sheet but for its last few columns and
  // rows, which are thinner than a widget pixel.
  painter.drawImage(toWidget.mapRect(QRectF(0, 0, FPicture.width() * FStep, FPicture.height() * FStep)), FPicture);
  PaintFrames(painter, toWidget);
}

// The dimmed part is the sheet less the tiles: outside the grid, and the
// spacing between its columns and rows. Frames are left out where they would
// lie too close together.
void TSheetPreview::PaintFrames(QPainter& APainter, const QTransform& ASheetToWidget) const {
  const int32_t countX = FGrid.CountX, countY = FGrid.CountY, size = FGrid.TileSize, margin = FGrid.Margin,
                spacing = FGrid.Spacing;
  if (countX < 1 || countY < 1 || size < 1) return;
  const int64_t step = int64_t{size} + spacing;
  const QRect sheet(QPoint(), FSheetSize);
  const auto span = [&](int32_t ACount) { return int(std::min<int64_t>(ACount * step - spacing, sheet.width() + sheet.height())); };
  const QRect grid = QRect(margin, margin, span(countX), span(countY)) & sheet;
  QRegion dimmed = QRegion(sheet) - grid;
  for (int32_t gap = 1; spacing > 0 && gap < countX; ++gap)
    dimmed += QRect(int(margin + gap * step - spacing), grid.top(), spacing, grid.height());
  for (int32_t gap = 1; spacing > 0 && gap < countY; ++gap)
    dimmed += QRect(grid.left(), int(margin + gap * step - spacing), grid.width(), spacing);
  APainter.setTransform(ASheetToWidget);
  for (const QRect& part : dimmed) APainter.fillRect(part, QColor(0, 0, 0, 128));
  if (double(step) * ASheetToWidget.m11() < DensestFrames) return;
  QPen pen(FFits ? QColor(0, 255, 255) : QColor(255, 0, 0));
  pen.setCosmetic(true);
  APainter.setPen(pen);
  APainter.setBrush(Qt::NoBrush);
  for (int32_t row = 0; row < countY; ++row)
    for (int32_t column = 0; column < countX; ++column)
      APainter.drawRect(QRectF(double(margin + column * step), double(margin + row * step), size, size));
}
