/*
 * Fills a strip of status fields from a tile view. Watch connects the signals: a cursor move
 * refreshes all the fields, a change of scale just selection and zoom, and the cursor's leaving
 * clears the three that describe the pixel under it. Apart from that, Fit runs at each resize of
 * the strip and decides which fields have room.
 */
#include "forms/ViewStatus.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

#include "forms/StatusField.h"
#include "image/PngImage.h"
#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "tileview/TileView.h"
#include "tileview/ViewNavigator.h"

namespace {

// The strip of fields: as wide as the bar leaves it, whatever the fields ask.
QWidget* AddStrip(QStatusBar& AStatusBar) {
  auto* strip = new QWidget(&AStatusBar);
  strip->setObjectName("StatusFields");
  // Together with the layout's missing size constraint below, this keeps the fields' minimum
  // widths from holding the status bar, and so its window, wide.
  strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addStretch(1);
  AStatusBar.addWidget(strip, 1);
  return strip;
}

TStatusField* AddField(QWidget& AStrip, const char* AName) {
  auto* field = new TStatusField(&AStrip);
  field->setObjectName(AName);
  // The cast relies on AddStrip having given the strip a QHBoxLayout.
  auto& layout = static_cast<QHBoxLayout&>(*AStrip.layout());
  layout.insertWidget(layout.count() - 1, field);  // before the stretch
  return field;
}

// Tiles that a run of APixels pixels touches, a partial last tile included.
int32_t TilesOf(int32_t APixels, int32_t ATileSize) {
  // Rounds up: 17 pixels of 16-pixel tiles give (17 + 15) / 16 = 2, and 0 pixels give 0. A tile
  // size of 0 must not reach the division.
  return ATileSize > 0 ? rtl::Div(rtl::Add(APixels, ATileSize - 1), ATileSize) : 0;
}

}  // namespace

TViewStatus::TViewStatus(QStatusBar& AStatusBar)
    : QObject(&AStatusBar),
      FStrip(AddStrip(AStatusBar)),
      FPixel(AddField(*FStrip, "PixelStatus")),
      FTile(AddField(*FStrip, "TileStatus")),
      FColor(AddField(*FStrip, "ColorStatus")),
      FSelection(AddField(*FStrip, "SelectionStatus")),
      FZoom(AddField(*FStrip, "ZoomStatus")) {
  // The order is also the priority: when room runs short, fields go from the end.
  FFields = {{FPixel, 110}, {FTile, 90}, {FColor, 150}, {FSelection, 220}, {FZoom, 80}};
  AStatusBar.setFixedHeight(Height);
  FStrip->installEventFilter(this);
  Fit();
}

bool TViewStatus::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FStrip && AEvent->type() == QEvent::Resize) Fit();
  // False lets the strip handle the event as usual.
  return false;
}

// The first field shows however narrow the strip is, at most as wide as it.
void TViewStatus::Fit() {
  // With a spacing of 6 and a room of 460, the first three fields use 110, 206, then 362; the
  // fourth would need 588 and is hidden. The last would fit at 448, but full stays set, so no
  // field shows after a hidden one.
  const int room = FStrip->width();
  const int spacing = FStrip->layout()->spacing();
  int used = 0;
  bool full = false;
  for (auto [field, width] : FFields) {
    const int needed = used == 0 ? width : used + spacing + width;
    full = full || (used > 0 && needed > room);
    field->setMinimumWidth(full ? 0 : std::min(width, room));
    field->setVisible(!full);
    if (!full) used = needed;
  }
}

void TViewStatus::Watch(TTileView& AView, TViewNavigator& ANavigator) {
  // The navigator's connection holds AView by reference, so the view must be there for as long as
  // the navigator reports moves.
  connect(&ANavigator, &TViewNavigator::CursorMoved, this,
          [this, &AView](int AX, int AY) { Guarded([&] { ShowCursor(AView, AX, AY); }); });
  connect(&ANavigator, &TViewNavigator::CursorLeft, this, [this] { ClearCursor(); });
  connect(&AView, &TTileView::ScaleChanged, this, [this, &AView] { Guarded([&] { ShowView(AView); }); });
}

void TViewStatus::ShowCursor(TTileView& AView, int AX, int AY) {
  const TPngImage& map = AView.TileMap();
  const TColor color = map.Pixel(AX, AY);
  // The alpha line is read only for a map that has transparency; any other pixel counts as opaque.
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
  // An empty or reversed selection shows as 0 instead of a negative size.
  const int32_t width = std::max(selection.Right - selection.Left, 0);
  const int32_t height = std::max(selection.Bottom - selection.Top, 0);
  FSelection->setText(QString("Selection %1 × %2 tiles, %3 × %4 pixels")
                          .arg(TilesOf(width, AView.TileSize()))
                          .arg(TilesOf(height, AView.TileSize()))
                          .arg(width)
                          .arg(height));
  // A scale of 1.5 reads "Zoom 150 %"; the last percent sign has no digit after it, so arg leaves
  // it alone.
  FZoom->setText(QString("Zoom %1 %").arg(std::lround(AView.Scale() * 100.0)));
}
