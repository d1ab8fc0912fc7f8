#include "render/ScreenCopy.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "image/Rects.h"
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
  FScale = AScale;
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

void TScreenCopy::Draw(QPainter& APainter, const QImage& AComposition, QRgb AOutside, const TRect& AChanged) {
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
    FShownTarget = QRect();
    APainter.drawImage(FInside.topLeft(), AComposition, FInside);
    return;
  }
  const bool kept = FShownTarget == FTarget && FShownScale == FScale && FShown.size() == FInside.size();
  Enlarge(AComposition, kept ? AChanged : Source());
  FShownTarget = FTarget;
  FShownScale = FScale;
  APainter.drawImage(FInside.topLeft(), FShown);
}

// The device columns and rows showing AArea are a block (the indices never
// decrease); each of its rows is made once from its composition row, its
// columns repeated, and repeated rows are copies of the row above.
void TScreenCopy::Enlarge(const QImage& AComposition, const TRect& AArea) {
  if (IsEmpty(AArea)) return;
  if (FShown.size() != FInside.size()) FShown = QImage(FInside.size(), QImage::Format_RGB32);
  const auto first = [](const std::vector<int32_t>& AIndices, int32_t AValue) {
    return static_cast<size_t>(std::lower_bound(AIndices.begin(), AIndices.end(), AValue) - AIndices.begin());
  };
  const size_t left = first(FColumns, AArea.Left), right = first(FColumns, AArea.Right);
  const size_t top = first(FRows, AArea.Top), bottom = first(FRows, AArea.Bottom);
  const size_t rowBytes = (right - left) * sizeof(QRgb);
  for (size_t y = top; y < bottom; ++y) {
    QRgb* to = reinterpret_cast<QRgb*>(FShown.scanLine(int(y))) + left;
    if (y > top && FRows[y] == FRows[y - 1]) {
      std::memcpy(to, reinterpret_cast<const QRgb*>(FShown.constScanLine(int(y) - 1)) + left, rowBytes);
      continue;
    }
    const QRgb* from = reinterpret_cast<const QRgb*>(AComposition.constScanLine(FRows[y]));
    for (size_t x = left; x < right; ++x) *to++ = from[FColumns[x]];
  }
}
