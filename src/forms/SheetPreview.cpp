#include "forms/SheetPreview.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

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

// How dark what the cut leaves out is drawn: black at this alpha.
constexpr int DimmedAlpha = 128;

// The sheet pixels of [0, AX) that ACount tiles of ASize cover along one
// axis, the first after AMargin, ASpacing apart; in floating point, as AX
// falls between pixels and the numbers being typed may reach past the sheet.
double TileLength(double AX, int32_t ACount, int32_t ASize, int32_t AMargin, int32_t ASpacing) {
  const double step = double(ASize) + ASpacing, from = AX - AMargin;
  if (ACount < 1 || from <= 0) return 0;
  const double whole = std::floor(from / step);
  if (whole >= ACount) return double(ACount) * ASize;
  return whole * ASize + std::min(from - whole * step, double(ASize));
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
  // Numbers that cut no tile (a count or size of 0 while typed) show the
  // sheet alone.
  if (FGrid.CountX < 1 || FGrid.CountY < 1 || FGrid.TileSize < 1) return;
  painter.drawImage(QPointF(), Dimming(toWidget));
  PaintFrames(painter, toWidget);
}

// Each device pixel is dimmed by the share of it that the cut leaves out, so
// that tiles thinner than a pixel show as an even tint: a cost of one pass
// over the widget's pixels, whatever the grid.
QImage TSheetPreview::Dimming(const QTransform& ASheetToWidget) const {
  const qreal ratio = devicePixelRatioF();
  QImage dimming(QSize(qCeil(width() * ratio), qCeil(height() * ratio)), QImage::Format_ARGB32_Premultiplied);
  dimming.setDevicePixelRatio(ratio);
  const std::vector<TShare> across =
      AxisShares(dimming.width(), ratio, ASheetToWidget.dx(), ASheetToWidget.m11(), FSheetSize.width(), FGrid.CountX);
  const std::vector<TShare> down = AxisShares(dimming.height(), ratio, ASheetToWidget.dy(), ASheetToWidget.m22(),
                                              FSheetSize.height(), FGrid.CountY);
  for (int y = 0; y < dimming.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(dimming.scanLine(y));
    for (int x = 0; x < dimming.width(); ++x) {
      const double left = across[x].Sheet * down[y].Sheet - across[x].Tiles * down[y].Tiles;
      row[x] = qRgba(0, 0, 0, std::clamp(qRound(DimmedAlpha * left), 0, DimmedAlpha));
    }
  }
  return dimming;
}

// Device pixel i spans sheet pixels [(i / ARatio - AOffset) / AScale, the
// same for i + 1); its shares are the parts of that span within the sheet
// and within its tiles.
std::vector<TSheetPreview::TShare> TSheetPreview::AxisShares(int ADevicePixels, qreal ARatio, double AOffset,
                                                            double AScale, int ASide, int32_t ACount) const {
  const auto sheetAt = [&](int ADevice) { return std::clamp((ADevice / ARatio - AOffset) / AScale, 0.0, double(ASide)); };
  const auto tilesBefore = [&](double ASheet) {
    return TileLength(ASheet, ACount, FGrid.TileSize, FGrid.Margin, FGrid.Spacing);
  };
  std::vector<TShare> shares(static_cast<size_t>(ADevicePixels));
  const double span = 1 / (ARatio * AScale);
  for (int pixel = 0; pixel < ADevicePixels; ++pixel) {
    const double from = sheetAt(pixel), to = sheetAt(pixel + 1);
    shares[size_t(pixel)] = {(to - from) / span, (tilesBefore(to) - tilesBefore(from)) / span};
  }
  return shares;
}

// Frames are left out where they would lie too close together; those past
// the sheet (a grid that does not fit) are not drawn.
void TSheetPreview::PaintFrames(QPainter& APainter, const QTransform& ASheetToWidget) const {
  const int32_t size = FGrid.TileSize, margin = FGrid.Margin;
  const int64_t step = int64_t{size} + FGrid.Spacing;
  if (double(step) * ASheetToWidget.m11() < DensestFrames) return;
  const auto shown = [&](int32_t ACount, int ASide) {
    return int32_t(std::clamp<int64_t>((int64_t{ASide} - margin) / step + 1, 0, ACount));
  };
  const int32_t columns = shown(FGrid.CountX, FSheetSize.width()), rows = shown(FGrid.CountY, FSheetSize.height());
  APainter.setTransform(ASheetToWidget);
  QPen pen(FFits ? QColor(0, 255, 255) : QColor(255, 0, 0));
  pen.setCosmetic(true);
  APainter.setPen(pen);
  APainter.setBrush(Qt::NoBrush);
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column)
      APainter.drawRect(QRectF(double(margin + column * step), double(margin + row * step), size, size));
}
