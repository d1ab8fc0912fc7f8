#include "forms/ViewStatus.h"

#include <QLabel>
#include <QStatusBar>
#include <cmath>

#include "image/PngImage.h"
#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "tileview/TileView.h"
#include "tileview/ViewNavigator.h"

namespace {

QLabel* AddLabel(QStatusBar& AStatusBar, const char* AName, int AMinimumWidth) {
  auto* label = new QLabel(&AStatusBar);
  label->setObjectName(AName);
  label->setMinimumWidth(AMinimumWidth);
  AStatusBar.addWidget(label);
  return label;
}

// Tiles that a run of APixels pixels touches, a partial last tile included.
int32_t TilesOf(int32_t APixels, int32_t ATileSize) {
  return ATileSize > 0 ? rtl::Div(rtl::Add(APixels, ATileSize - 1), ATileSize) : 0;
}

}  // namespace

TViewStatus::TViewStatus(QStatusBar& AStatusBar)
    : QObject(&AStatusBar),
      FPixel(AddLabel(AStatusBar, "PixelStatus", 110)),
      FTile(AddLabel(AStatusBar, "TileStatus", 90)),
      FColor(AddLabel(AStatusBar, "ColorStatus", 150)),
      FSelection(AddLabel(AStatusBar, "SelectionStatus", 220)),
      FZoom(AddLabel(AStatusBar, "ZoomStatus", 80)) {
  AStatusBar.setFixedHeight(Height);
}

void TViewStatus::Watch(TTileView& AView, TViewNavigator& ANavigator) {
  connect(&ANavigator, &TViewNavigator::CursorMoved, this,
          [this, &AView](int AX, int AY) { Guarded([&] { ShowCursor(AView, AX, AY); }); });
  connect(&ANavigator, &TViewNavigator::CursorLeft, this, [this] { ClearCursor(); });
  connect(&AView, &TTileView::ScaleChanged, this, [this, &AView] { Guarded([&] { ShowView(AView); }); });
}

void TViewStatus::ShowCursor(TTileView& AView, int AX, int AY) {
  const TPngImage& map = AView.TileMap();
  const TColor color = map.Pixel(AX, AY);
  const int alpha = map.Transparent() ? map.AlphaScanline(AY)[AX] : 255;
  FPixel->setText(QString("Pixel %1, %2").arg(AX).arg(AY));
  if (AView.TileSize() > 0)
    FTile->setText(QString("Tile %1, %2").arg(AX / AView.TileSize()).arg(AY / AView.TileSize()));
  FColor->setText(
      QString("RGBA %1, %2, %3, %4").arg(RedOf(color)).arg(GreenOf(color)).arg(BlueOf(color)).arg(alpha));
  ShowView(AView);
}

void TViewStatus::ClearCursor() {
  FPixel->clear();
  FTile->clear();
  FColor->clear();
}

void TViewStatus::ShowView(const TTileView& AView) {
  const TRect selection = AView.SelectedTile();
  const int32_t width = std::max(selection.Right - selection.Left, 0);
  const int32_t height = std::max(selection.Bottom - selection.Top, 0);
  FSelection->setText(QString("Selection %1 × %2 tiles, %3 × %4 pixels")
                          .arg(TilesOf(width, AView.TileSize()))
                          .arg(TilesOf(height, AView.TileSize()))
                          .arg(width)
                          .arg(height));
  FZoom->setText(QString("Zoom %1 %").arg(std::lround(AView.Scale() * 100.0)));
}
