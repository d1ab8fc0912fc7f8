#include "render/ScreenCopy.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "rtl/Checked.h"

namespace {

// The composition index of each device pixel from AFirst on, up to ACount of
// them, until one falls past AExtent.
std::vector<int32_t> EnlargedIndices(int32_t AFirst, int32_t ACount, long double AScale, int32_t AExtent) {
  std::vector<int32_t> indices;
  indices.reserve(size_t(std::max(ACount, 0)));
  for (int32_t i = 0; i < ACount; ++i) {
    const int32_t index = rtl::Trunc(rtl::Quot(static_cast<long double>(rtl::Add(AFirst, i)), AScale));
    if (index >= AExtent) break;
    indices.push_back(index);
  }
  return indices;
}

}  // namespace

void TScreenCopy::Map(const QRect& ADeviceRect, long double AScale, const QSize& AComposition) {
  FTarget = ADeviceRect;
  FEnlarged = AScale > 1;
  if (!FEnlarged) {
    FInside = ADeviceRect & QRect(QPoint(0, 0), AComposition);
    return;
  }
  FColumns = EnlargedIndices(ADeviceRect.left(), ADeviceRect.width(), AScale, AComposition.width());
  FRows = EnlargedIndices(ADeviceRect.top(), ADeviceRect.height(), AScale, AComposition.height());
  FInside = QRect(ADeviceRect.topLeft(), QSize(int(FColumns.size()), int(FRows.size())));
  if (FInside.isEmpty()) FInside = QRect();
}

TRect TScreenCopy::Source() const {
  if (FInside.isEmpty()) return TRect{};
  if (!FEnlarged) return TRect{FInside.left(), FInside.top(), FInside.right() + 1, FInside.bottom() + 1};
  return TRect{FColumns.front(), FRows.front(), FColumns.back() + 1, FRows.back() + 1};
}

void TScreenCopy::Draw(QPainter& APainter, const QImage& AComposition, QRgb AOutside) {
  if (FInside.isEmpty()) {
    APainter.fillRect(FTarget, QColor(AOutside));
    return;
  }
  // The inside starts at the target's top-left: what is past it lies right and below.
  const QRect right(FInside.right() + 1, FTarget.top(), FTarget.right() - FInside.right(), FTarget.height());
  const QRect below(FTarget.left(), FInside.bottom() + 1, FInside.width(), FTarget.bottom() - FInside.bottom());
  if (!right.isEmpty()) APainter.fillRect(right, QColor(AOutside));
  if (!below.isEmpty()) APainter.fillRect(below, QColor(AOutside));
  if (!FEnlarged) {
    APainter.drawImage(FInside.topLeft(), AComposition, FInside);
    return;
  }
  Enlarge(AComposition);
  APainter.drawImage(FInside.topLeft(), FShown);
}

// Each composition row once, its columns repeated; repeated rows are copies
// of the row above.
void TScreenCopy::Enlarge(const QImage& AComposition) {
  if (FShown.size() != FInside.size()) FShown = QImage(FInside.size(), QImage::Format_RGB32);
  const size_t rowBytes = FColumns.size() * sizeof(QRgb);
  for (size_t y = 0; y < FRows.size(); ++y) {
    QRgb* to = reinterpret_cast<QRgb*>(FShown.scanLine(int(y)));
    if (y > 0 && FRows[y] == FRows[y - 1]) {
      std::memcpy(to, FShown.constScanLine(int(y) - 1), rowBytes);
      continue;
    }
    const QRgb* from = reinterpret_cast<const QRgb*>(AComposition.constScanLine(FRows[y]));
    for (size_t x = 0; x < FColumns.size(); ++x) to[x] = from[FColumns[x]];
  }
}
