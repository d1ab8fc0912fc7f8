// What the screen shows of a tile view in a scroll area: the backing store
// of its window, with every scroll Qt made in it and every strip it had
// repainted. Written in device pixels, so the suite also runs at a device
// pixel ratio of 2 (QT_SCALE_FACTOR=2).

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include "render/ReferenceComposition.h"
#include "support/Mouse.h"
#include "support/TestPictures.h"
#include "tileview/TileView.h"
#include "tileview/ViewNavigator.h"

using namespace test_pictures;

namespace {

constexpr int32_t MapWidth = 240, MapHeight = 180, Tile = 12;

// A view in a scroll area, the way the main window holds its views, with a
// viewport of odd size.
struct TScrolledView {
  QScrollArea Area;
  TTileView* View = new TTileView(nullptr);

  TScrolledView(const TPngImage& AMap, float AScale) {
    Area.setFrameShape(QFrame::NoFrame);
    Area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area.resize(97, 83);
    TPngImage map;
    map.Assign(AMap);
    View->SetTileMap(map, MapWidth / Tile, MapHeight / Tile);
    View->SetScale(AScale);
    Area.setWidget(View);
    Area.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Area));
    View->Refresh();
  }
  // Scrolls by (ADx, ADy) control pixels and lets Qt repaint what it wants.
  void ScrollBy(int32_t ADx, int32_t ADy) {
    Area.horizontalScrollBar()->setValue(Area.horizontalScrollBar()->value() + ADx);
    Area.verticalScrollBar()->setValue(Area.verticalScrollBar()->value() + ADy);
    QApplication::processEvents();
  }
  // The window as the screen shows it, in device pixels: its backing store,
  // whose copy the offscreen screen's grab is (the grab is cut to the
  // window's size in logical pixels at a ratio above 1).
  QImage OnScreen() {
    QApplication::processEvents();
    const QPaintDevice* store = Area.backingStore()->paintDevice();
    EXPECT_EQ(store->devType(), QInternal::Image);
    return static_cast<const QImage*>(store)->convertToFormat(QImage::Format_RGB32);
  }
  // The window after one repaint of all the view shows.
  QImage RepaintedWhole() {
    View->repaint();
    return OnScreen();
  }
};

class TileViewScreen : public testing::TestWithParam<float> {};

std::string ZoomName(const testing::TestParamInfo<float>& AInfo) {
  return "Zoom" + std::to_string(static_cast<int>(AInfo.param * 10));
}

}  // namespace

// Every scroll step repaints only the strip that comes into sight; those
// strips and the scrolled picture meet exactly, and so do the repaints
// after tile exchanges.
TEST_P(TileViewScreen, ScrolledInSmallStepsShowsWhatOneWholeRepaintShows) {
  const auto map = MakeImage(MapWidth, MapHeight, Pattern, MixedAlpha);
  TScrolledView scrolled(*map, GetParam());
  auto tile = MakeImage(Tile, Tile, ColumnRow, Opaque);
  TTileView source(nullptr);
  source.SetTileMap(*tile, 1, 1);
  TMouse mouse(*scrolled.View);
  for (int32_t step = 1; step <= 12; ++step) {
    scrolled.ScrollBy(1 + step % 3, step % 2 + step % 4 / 2);
    if (step % 4 == 0)  // two exchanges in a row: the second repaints what the first painted
      for (const QPoint at : {QPoint(30 + step, 20 + step), QPoint(60, 50 - step)}) {
        mouse.Click(-scrolled.View->pos() + at);
        scrolled.View->CopySelectedTile(source);
        scrolled.View->Refresh();
      }
    if (step % 3 == 0) {
      const QImage shown = scrolled.OnScreen();
      ASSERT_EQ(FirstDifference(shown, scrolled.RepaintedWhole()), "") << "after step " << step;
    }
  }
}

// Device pixel x of the view shows map column Trunc(x / (Scale * ratio)),
// rows alike, however the picture was put together.
TEST_P(TileViewScreen, ScreenPixelShowsTheMapPixelOfItsPlace) {
  const auto map = MakeImage(MapWidth, MapHeight, ColumnRow, Opaque);
  TScrolledView scrolled(*map, GetParam());
  scrolled.View->SetUseGrid(false);
  scrolled.View->SetAllowSelecting(false);
  scrolled.View->Refresh();
  for (int32_t step = 1; step <= 9; ++step) scrolled.ScrollBy(step % 3 + 1, step % 2 + 1);
  const QImage shown = scrolled.OnScreen();
  const qreal ratio = scrolled.Area.devicePixelRatio();
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
    ASSERT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
  }
  ASSERT_EQ(shown.size(), QSize(97, 83) * ratio);
  const long double scale = static_cast<long double>(GetParam()) * ratio;
  const QPoint origin = -scrolled.View->pos() * ratio;  // the view's device pixel at the window's top-left
  for (const QPoint at : {QPoint(0, 0), QPoint(1, 1), QPoint(shown.width() - 1, shown.height() - 1),
                          QPoint(shown.width() / 2, 7), QPoint(13, shown.height() / 3)}) {
    const int32_t column = static_cast<int32_t>((origin.x() + at.x()) / scale);
    const int32_t row = static_cast<int32_t>((origin.y() + at.y()) / scale);
    EXPECT_EQ(At(shown, at.x(), at.y()), ColumnRow(column, row)) << at.x() << ", " << at.y();
  }
}

// The pointer names the map pixel the screen shows under it: along the
// window's diagonal, which passes the first and the last device column and
// row of each map pixel it crosses, the navigator's pixel (the status bar's)
// and a press's tile are those of the pixel shown at that device pixel.
TEST_P(TileViewScreen, PointerTakesTheMapPixelShownUnderIt) {
  const auto map = MakeImage(MapWidth, MapHeight, ColumnRow, Opaque);
  TScrolledView scrolled(*map, GetParam());
  auto* navigator = new TViewNavigator(*scrolled.View, scrolled.Area);  // the view's child
  QSignalSpy moved(navigator, &TViewNavigator::CursorMoved);
  scrolled.View->SetUseGrid(false);
  scrolled.View->SetAllowSelecting(false);
  scrolled.ScrollBy(5, 3);
  const QImage shown = scrolled.RepaintedWhole().copy();  // not the store, which the frames change
  scrolled.View->SetAllowSelecting(true);
  const qreal ratio = scrolled.Area.devicePixelRatio();
  const QPoint origin = scrolled.View->pos();
  TMouse mouse(*scrolled.View);
  // Short of the window's last logical pixel: Qt 6.4 chooses the widget an
  // event goes to by the position rounded to logical pixels, which for the
  // second half of that pixel lies outside the window.
  const int32_t end = static_cast<int32_t>((std::min(scrolled.Area.width(), scrolled.Area.height()) - 1) * ratio);
  for (int32_t device = 0; device < end; ++device) {
    const QPointF at = QPointF(device, device) / ratio - origin;
    moved.clear();
    mouse.Click(at);
    ASSERT_FALSE(moved.isEmpty());
    const int x = moved.last()[0].toInt(), y = moved.last()[1].toInt();
    ASSERT_EQ(ColumnRow(x, y), At(shown, device, device)) << "device pixel " << device << ": map " << x << ", " << y;
    const int32_t left = x / Tile * Tile, top = y / Tile * Tile;
    ASSERT_EQ(scrolled.View->SelectedTile(), (TRect{left, top, left + Tile, top + Tile})) << "device pixel " << device;
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, TileViewScreen, testing::Values(1.0f, 2.0f, 1.3f, 0.7f, 3.5f), ZoomName);
