/*
 * Drives a tile view and its model from outside and checks sizes, selection, painted pixels, tile
 * copies and trace lines. Painting is compared with a reference picture composed from the view's
 * state, or with colours that name their own column and row, so a wrong pixel tells where it came
 * from. Mouse tests send presses and moves through a driver to a view in a shown window; scroll
 * tests put the view in a scroll area. Selections the mouse could not make are set directly in the
 * model. Setting a map resets the scale to 1, so tests set the scale afterwards.
 */
#include "tileview/TileView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/Canvas.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "support/Mouse.h"
#include "support/Shown.h"
#include "support/TestPictures.h"
#include "support/TraceCapture.h"
#include "support/ViewReference.h"

using testing::ElementsAre;

using namespace test_pictures;

namespace {

// ---- Helpers ----------------------------------------------------------------

TPoint ScaledCursorPos(TTileView& AView) {
  TPoint point;
  AView.GetScaledCursorPos(point);
  return point;
}

// A view shown in a window with room around it, as on a form.
struct TShownView {
  // The window is declared before the view because the view is created as its child; the window
  // then deletes it. The view covers 256 x 256 pixels from (20, 20) in a 400 x 400 window, so a
  // pointer at x = 300 in view pixels has left the view but is still inside the window.
  QWidget Window;
  TTileView* View = new TTileView(&Window);

  TShownView() {
    Window.resize(400, 400);
    View->move(20, 20);
    View->NewTileMap(16, 16, 16);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
};

}  // namespace

// ---- Tile map operations ----------------------------------------------------

TEST(TileViewModel, CreatedBlankAt105Pixels) {
  TTileView view(nullptr);
  EXPECT_EQ(view.width(), 105);
  EXPECT_EQ(view.height(), 105);
  EXPECT_EQ(view.TileMap().Width(), 105);
  // The last pixel of the plane: 104 is the highest index of 105 rows and columns.
  EXPECT_EQ(view.TileMap().AlphaScanline(104)[104], 0);
  EXPECT_EQ(view.TileSize(), 16);
  EXPECT_EQ(view.SelectedTile(), (TRect{0, 0, 0, 0}));
  EXPECT_TRUE(view.UseGrid());
  EXPECT_TRUE(view.AllowSelecting());
  EXPECT_FALSE(view.AllowMultiSelect());
  // With this attribute Qt does not clear the widget before a paint, so a paint has to cover the
  // whole rectangle it is asked for, or old pixels stay on the screen.
  EXPECT_TRUE(view.testAttribute(Qt::WA_OpaquePaintEvent));
}

// The seed's black grid on a light palette; on a dark one the palette's
// text colour, so that the lines show on dark tiles.
TEST(TileViewModel, GridFollowsThePalettesContrast) {
  // The text colours are chosen to tell the two rules apart: on the light palette the grid is pure
  // black and not the text's (20, 20, 20), on the dark one it is the text colour exactly.
  TTileView view(nullptr);
  QPalette light;
  light.setColor(QPalette::Window, QColor(240, 240, 240));
  light.setColor(QPalette::WindowText, QColor(20, 20, 20));
  view.setPalette(light);
  EXPECT_EQ(view.GridColor(), clBlack);
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, QColor(230, 220, 210));
  view.setPalette(dark);
  EXPECT_EQ(view.GridColor(), RGB(230, 220, 210));
}

TEST(TileViewModel, NewTileMapIsWhiteAndTransparentWithTheFirstTileSelected) {
  TTileView view(nullptr);
  // Set first so that the scale of 1 expected below can only come from NewTileMap resetting it.
  view.SetScale(2);
  view.NewTileMap(16, 16, 16);
  const TPngImage& map = view.TileMap();
  ASSERT_EQ(map.Width(), 256);
  ASSERT_EQ(map.Height(), 256);
  EXPECT_EQ(map.ColorType(), COLOR_RGBALPHA);
  EXPECT_EQ(map.BitDepth(), 16);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      ASSERT_EQ(map.Pixel(x, y), clWhite) << x << ", " << y;
      ASSERT_EQ(map.AlphaScanline(y)[x], 0) << x << ", " << y;
    }
  EXPECT_EQ(view.TileSize(), 16);
  EXPECT_EQ(view.TileCountX(), 16);
  EXPECT_EQ(view.TileCountY(), 16);
  EXPECT_EQ(view.SelectedTile(), (TRect{0, 0, 16, 16}));
  EXPECT_EQ(view.Scale(), 1.0f);
  EXPECT_EQ(view.size(), QSize(256, 256));

  view.NewTileMap(64, 2, 2);
  EXPECT_EQ(view.TileMap().Width(), 128);
  EXPECT_EQ(view.TileSize(), 64);
}

TEST(TileViewModel, ImageWithoutAlphaGainsAnOpaqueAlphaPlaneAlsoForTheCaller) {
  TTileView view(nullptr);
  // Made without an alpha function, so the image has no alpha plane. SetTileMap adds one to the
  // caller's own image, not just to the view's copy; code that passes an image must expect it to
  // change.
  auto image = MakeImage(32, 16, Pattern);
  view.SetTileMap(*image, 2, 1);
  ASSERT_TRUE(image->Transparent());
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      EXPECT_EQ(image->AlphaScanline(y)[x], 255);
      EXPECT_EQ(view.TileMap().AlphaScanline(y)[x], 255);
      EXPECT_EQ(view.TileMap().Pixel(x, y), Pattern(x, y));
    }
}

TEST(TileViewModel, ImageWithAlphaIsCopiedAndLeftAsItWas) {
  TTileView view(nullptr);
  auto image = MakeImage(32, 16, Pattern, MixedAlpha);
  view.SetTileMap(*image, 2, 1);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      ASSERT_EQ(image->AlphaScanline(y)[x], MixedAlpha(x, y));
      ASSERT_EQ(view.TileMap().AlphaScanline(y)[x], MixedAlpha(x, y));
    }
  image->SetPixel(0, 0, clRed);  // the view keeps no reference
  EXPECT_EQ(view.TileMap().Pixel(0, 0), Pattern(0, 0));
}

struct TTileMapCase {
  int32_t Width, Height, CountX, CountY;
  int32_t TileSize;
};
void PrintTo(const TTileMapCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Width << "x" << ACase.Height << " in " << ACase.CountX << "x" << ACase.CountY << " tiles";
}

class TileViewTileSize : public testing::TestWithParam<TTileMapCase> {};

// The scale of 2 set before the map must be gone afterwards: the control has the map's own size
// again.
TEST_P(TileViewTileSize, IsTheWidthDividedByTheColumnsAndTheControlTheMapSize) {
  const TTileMapCase& c = GetParam();
  TTileView view(nullptr);
  view.SetScale(2);
  auto image = MakeImage(c.Width, c.Height, Pattern, Opaque);
  view.SetTileMap(*image, c.CountX, c.CountY);
  EXPECT_EQ(view.TileSize(), c.TileSize);
  EXPECT_EQ(view.TileCountY(), c.CountY);
  EXPECT_EQ(view.SelectedTile(), (TRect{0, 0, c.TileSize, c.TileSize}));
  EXPECT_EQ(view.Scale(), 1.0f);
  EXPECT_EQ(view.size(), QSize(c.Width, c.Height));
}

// Only the width decides: 256 x 256 in 10 x 16 tiles gives 256 / 10 = 25, although the height
// would give 16. A width of 8 in 16 columns gives 0, which is accepted here and fails only later,
// when a press divides by it.
INSTANTIATE_TEST_SUITE_P(Maps, TileViewTileSize,
                         testing::Values(TTileMapCase{100, 100, 16, 16, 6},  // 4 columns in no whole tile
                                         TTileMapCase{128, 256, 8, 16, 16},
                                         TTileMapCase{256, 256, 10, 16, 25},
                                         TTileMapCase{8, 8, 16, 16, 0}));  // narrower than its columns

TEST(TileViewModel, ScaleSizesTheControlByTruncationAndRefusesNoSize) {
  TTileView view(nullptr);
  view.NewTileMap(16, 16, 8);  // 256 x 128
  view.SetScale(0.9f);         // 256 * 0.89999998 = 230.39999
  EXPECT_EQ(view.size(), QSize(230, 115));
  view.SetScale(1.5f);
  EXPECT_EQ(view.size(), QSize(384, 192));
  view.SetScale(2);
  EXPECT_EQ(view.size(), QSize(512, 256));
  // A refused scale raises no error; the last good scale and the size made from it stay in force.
  for (const float refused : {0.0f, -0.1f}) {
    view.SetScale(refused);
    EXPECT_EQ(view.Scale(), 2.0f);
    EXPECT_EQ(view.size(), QSize(512, 256));
  }
  view.NewTileMap(16, 16, 8);
  EXPECT_EQ(view.Scale(), 1.0f);
  EXPECT_EQ(view.size(), QSize(256, 128));
}

TEST(TileViewModel, ScaleBeyondTheIntegerRangeIsARangeErrorAfterTheScaleIsStored) {
  TTileView view(nullptr);
  view.NewTileMap(16, 16, 16);
  // 256 * 1e8 is far above the largest 32-bit integer. The scale is stored before the size is
  // computed, so after the error the two disagree: the scale is the new one and the size still
  // that of scale 1.
  EXPECT_THROW(view.SetScale(1e8f), ERangeError);
  EXPECT_EQ(view.Scale(), 1e8f);
  EXPECT_EQ(view.size(), QSize(256, 256));
}

TEST(TileViewModel, FailingNewMapChangesNothing) {
  TTileView view(nullptr);
  view.NewTileMap(8, 4, 2);
  auto expectUnchanged = [&view] {
    EXPECT_EQ(view.TileMap().Width(), 32);
    EXPECT_EQ(view.TileMap().Height(), 16);
    EXPECT_EQ(view.TileSize(), 8);
    EXPECT_EQ(view.TileCountX(), 4);
    EXPECT_EQ(view.TileCountY(), 2);
    EXPECT_EQ(view.SelectedTile(), (TRect{0, 0, 8, 8}));
  };
  // 65536 * 65536 is 2 to the 32nd, too large for a 32-bit width. The next call makes the height
  // overflow in the same way, with the width still in range.
  EXPECT_THROW(view.NewTileMap(65536, 65536, 1), EIntOverflow);
  expectUnchanged();
  EXPECT_THROW(view.NewTileMap(65536, 1, 65536), EIntOverflow);
  expectUnchanged();
  // Caught by hand because the message is compared too. With 0 columns the width is 16 * 0 = 0,
  // which overflows nothing, so the error comes from the division by the count.
  try {
    view.NewTileMap(16, 0, 16);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Division by zero");
  }
  expectUnchanged();
}

// The count is checked first: the view keeps its map and the caller's image
// is not given an alpha plane.
TEST(TileViewModel, NoColumnsIsDivisionByZeroBeforeAnythingChanges) {
  TTileView view(nullptr);
  view.NewTileMap(8, 4, 2);
  auto image = MakeImage(64, 64, Pattern);
  EXPECT_THROW(view.SetTileMap(*image, 0, 4), EDivByZero);
  EXPECT_FALSE(image->Transparent());
  EXPECT_EQ(view.TileMap().Width(), 32);
  EXPECT_EQ(view.TileCountX(), 4);
  EXPECT_EQ(view.TileSize(), 8);
  EXPECT_EQ(view.size(), QSize(32, 16));
}

TEST(TileViewModel, TileSizeIsStoredAlone) {
  TTileView view(nullptr);
  view.NewTileMap(16, 16, 16);
  // The caller has to keep the rest in step: the tile size is now 32 while the selection still
  // spans 16 pixels and the 256-pixel map still counts 16 columns. The copy tests below use this
  // to set a tile size of 0 without touching the map.
  view.SetTileSize(32);
  EXPECT_EQ(view.TileSize(), 32);
  EXPECT_EQ(view.TileCountX(), 16);
  EXPECT_EQ(view.SelectedTile(), (TRect{0, 0, 16, 16}));
  EXPECT_EQ(view.size(), QSize(256, 256));
}

TEST(TileViewModel, SavesTheMapAsSixteenBitRgba) {
  QTemporaryDir dir;
  TTileView view(nullptr);
  view.NewTileMap(16, 2, 1);
  const QString file = dir.filePath("map.png");
  view.SaveTileMap(file);
  TPngImage loaded;
  loaded.LoadFromFile(file.toStdString());
  EXPECT_EQ(loaded.ColorType(), COLOR_RGBALPHA);
  EXPECT_EQ(loaded.BitDepth(), 16);
  ASSERT_EQ(loaded.Width(), 32);
  EXPECT_EQ(loaded.Pixel(31, 15), clWhite);
  EXPECT_EQ(loaded.AlphaScanline(15)[31], 0);
  // Nothing creates the folder "missing", so the file cannot be opened; a failed save reaches the
  // caller as an exception.
  EXPECT_THROW(view.SaveTileMap(dir.filePath("missing/map.png")), Exception);
}

// ---- Rendering --------------------------------------------------------------

// Each 16-pixel tile: 8 x 8 grey squares at its top-left and bottom-right,
// black lines at 16, 32, ... 240, the red frame on columns 0 and 16 and rows
// 0 and 16 (the right and bottom sides on the next tile's first pixels).
TEST(TileViewRendering, NewMapShowsCheckerboardGridAndFrame) {
  TTileView view(nullptr);
  view.NewTileMap(16, 16, 16);
  const QImage shown = Shown(view);
  ASSERT_EQ(shown.size(), QSize(256, 256));
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      // The layers lie in the order the expected colour is chosen: frame over grid over
      // checkerboard. Pixel (16, 10) is on both a grid line and the frame and is red; (16, 40)
      // lies below the frame and is black; (20, 5) has 20 % 16 = 4 and 5, both under 8, and is
      // grey. There is no grid line at 0.
      const bool frame = ((x == 0 || x == 16) && y <= 16) || ((y == 0 || y == 16) && x <= 16);
      const bool grid = (x % 16 == 0 && x > 0) || (y % 16 == 0 && y > 0);
      const bool grey = (x % 16 < 8) == (y % 16 < 8);
      const TColor expected = frame ? clRed : grid ? clBlack : grey ? clGray : clWhite;
      ASSERT_EQ(At(shown, x, y), expected) << x << ", " << y;
    }
}

struct TPictureCase {
  std::string Name;
  int32_t Width, Height, CountX, CountY;
  TRect Selection;
  float Scale;
  bool Grid = true, Selecting = true;
};
void PrintTo(const TPictureCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TileViewPicture : public testing::TestWithParam<TPictureCase> {};

// Whatever the configuration, the screen shows exactly the literal
// composition of the whole map, stretched.
TEST_P(TileViewPicture, IsTheFullCompositionStretched) {
  const TPictureCase& c = GetParam();
  TTileView view(nullptr);
  auto image = MakeImage(c.Width, c.Height, Pattern, MixedAlpha);
  view.SetTileMap(*image, c.CountX, c.CountY);
  view.SetUseGrid(c.Grid);
  view.SetAllowSelecting(c.Selecting);
  // Set in the model because a case may need a selection that reaches past the map, such as
  // 96..102 on a width of 100.
  view.Model().SetSelectedTile(c.Selection);
  // Must follow SetTileMap, which would put the scale back to 1.
  view.SetScale(c.Scale);
  const QImage expected = ReferenceScreen(*ReferenceBuffer(view), view.rect(), c.Scale);
  EXPECT_EQ(FirstDifference(Shown(view), expected), "");
}

// In "remainder columns" tiles are 100 / 16 = 6 pixels, so 16 columns cover 96 and 4 are left
// over; the selected tile starts there and ends 2 pixels past the map. The fractional scales make
// some map pixels wider than others, or drop them, which shows where truncation is done
// differently.
INSTANTIATE_TEST_SUITE_P(
    Configurations, TileViewPicture,
    testing::Values(TPictureCase{"tiles of 16", 64, 48, 4, 3, {16, 16, 48, 32}, 1},
                    TPictureCase{"remainder columns", 100, 60, 16, 10, {96, 54, 102, 60}, 1},
                    TPictureCase{"grid lines down the whole height", 128, 256, 8, 16, {0, 0, 16, 16}, 1},
                    TPictureCase{"selection at the right edge", 64, 48, 4, 3, {32, 0, 64, 16}, 1},
                    TPictureCase{"no grid", 64, 48, 4, 3, {16, 16, 32, 32}, 1, false},
                    TPictureCase{"no selecting", 64, 48, 4, 3, {16, 16, 32, 32}, 1, true, false},
                    TPictureCase{"scale 2", 64, 48, 4, 3, {16, 16, 32, 32}, 2},
                    TPictureCase{"scale 3", 50, 40, 5, 4, {10, 10, 30, 20}, 3},
                    TPictureCase{"scale 1.5", 64, 48, 4, 3, {16, 16, 32, 32}, 1.5f},
                    TPictureCase{"scale 0.9", 64, 48, 4, 3, {16, 16, 32, 32}, 0.9f},
                    TPictureCase{"scale 0.5", 64, 48, 4, 3, {16, 16, 32, 32}, 0.5f}),
    CaseName<TPictureCase>);

// At Scale 0.9 the 256-pixel map fills a 230-pixel control whose pixel x
// shows column Trunc(x / 0.89999998): the last column, 255, is not shown.
TEST(TileViewRendering, ReducedViewDropsTheLastColumn) {
  TTileView view(nullptr);
  // 256 columns are as many as the red byte can tell apart, so the red of a shown pixel is the map
  // column it came from.
  auto image = MakeImage(256, 16, ColumnRow, Opaque);
  view.SetTileMap(*image, 16, 1);
  view.SetUseGrid(false);
  view.SetAllowSelecting(false);
  view.SetScale(0.9f);
  const QImage shown = Shown(view);
  ASSERT_EQ(shown.width(), 230);
  // The quotient is taken in long double, so it is not rounded up before it is truncated. Pixel 8
  // shows 8.89, column 8, and pixel 9 shows 10.0000003, column 10: column 9 is skipped. The last
  // pixel gives 229 / 0.89999998 = 254.4.
  for (int32_t x = 0; x < 230; ++x)
    ASSERT_EQ(RedOf(At(shown, x, 0)), static_cast<int32_t>(x / static_cast<long double>(0.9f))) << x;
  EXPECT_EQ(RedOf(At(shown, 229, 0)), 254);
}

// A view in a scroll area, the way the main window holds its views.
struct TScrolledView {
  // The view has no parent until setWidget hands it to the area, which then owns and deletes it.
  // The scroll bars are hidden so that the viewport has exactly the size asked for; they still
  // hold the scroll position.
  QScrollArea Area;
  TTileView* View = new TTileView(nullptr);

  explicit TScrolledView(int32_t AViewport) {
    Area.setFrameShape(QFrame::NoFrame);
    Area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area.resize(AViewport, AViewport);
    Area.setWidget(View);
  }
  void ShowAndScroll(int32_t AX, int32_t AY) {
    // Shown before scrolling because a scroll bar limits its value to its range, which the area
    // works out from the sizes of the viewport and the view. The events processed at the end carry
    // out the repaints that scrolling asked for.
    Area.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Area));
    Area.horizontalScrollBar()->setValue(AX);
    Area.verticalScrollBar()->setValue(AY);
    QApplication::processEvents();
  }
};

// Scrolled 100 control pixels at Scale 2, the view shows buffer columns from 50 on.
TEST(TileViewRendering, ScrolledViewShowsTheBufferFromItsVisiblePart) {
  TScrolledView scrolled(120);
  TTileView& view = *scrolled.View;
  auto image = MakeImage(256, 256, ColumnRow, Opaque);
  view.SetTileMap(*image, 16, 16);
  view.SetUseGrid(false);
  view.SetAllowSelecting(false);
  view.SetScale(2);
  scrolled.ShowAndScroll(100, 40);
  const QImage shown = Shown(*scrolled.Area.viewport());
  ASSERT_EQ(shown.size(), QSize(120, 120));
  // Each buffer pixel fills two control pixels: x = 7 shows column 50 + 7 / 2 = 53. The green of
  // 20 is the row, 40 / 2.
  for (int32_t x = 0; x < 120; ++x) ASSERT_EQ(At(shown, x, 0), RGB(50 + x / 2, 20, 0)) << x;
}

// Only the visible part is composed, and it shows exactly what composing
// everything would, at any scale and scroll position.
TEST(TileViewRendering, VisiblePartAloneIsComposedAndMatchesTheFullComposition) {
  for (const float scale : {1.0f, 2.0f, 1.5f, 0.9f}) {
    SCOPED_TRACE(scale);
    TScrolledView scrolled(90);
    TTileView& view = *scrolled.View;
    auto image = MakeImage(300, 200, Pattern, MixedAlpha);
    view.SetTileMap(*image, 12, 8);
    view.Model().SetSelectedTile(TRect{100, 50, 150, 100});
    view.SetScale(scale);
    scrolled.ShowAndScroll(130, 70);
    // A scroll area moves its widget to negative positions, so the negated position is the view's
    // pixel at the viewport's top-left corner.
    const QPoint offset = -view.pos();
    const QImage expected = ReferenceScreen(*ReferenceBuffer(view), QRect(offset, QSize(90, 90)), scale);
    EXPECT_EQ(FirstDifference(Shown(*scrolled.Area.viewport()), expected), "");
    // Never visible, the map's last pixel was never composed.
    const QImage& buffer = view.Renderer().Buffer();
    // Black is what the buffer holds before anything is drawn into it. Even at 0.9, where the most
    // of the map is in sight, the visible part ends near column 220 / 0.9 = 244 and row 160 / 0.9
    // = 177, short of (299, 199).
    EXPECT_EQ(At(buffer, buffer.width() - 1, buffer.height() - 1), clBlack);
  }
}

// The old frame of a click lies out of sight: scrolled there, it is gone,
// and every picture on the way is the full composition.
TEST(TileViewRendering, ChangesOutOfSightShowWhenScrolledThere) {
  TScrolledView scrolled(90);
  TTileView& view = *scrolled.View;
  auto image = MakeImage(300, 200, Pattern, MixedAlpha);
  view.SetTileMap(*image, 12, 8);
  TMouse mouse(view);
  const auto expectFullComposition = [&] {
    view.Refresh();
    const QImage expected =
        ReferenceScreen(*ReferenceBuffer(view), QRect(-view.pos(), scrolled.Area.viewport()->size()), 1);
    EXPECT_EQ(FirstDifference(Shown(*scrolled.Area.viewport()), expected), "");
  };
  scrolled.ShowAndScroll(150, 100);
  // Tiles are 300 / 12 = 25 pixels, so this selects 175..200 by 100..125.
  mouse.Click(QPoint(180, 120));
  Shown(view);  // the whole buffer composed
  scrolled.ShowAndScroll(0, 0);
  // Selects 25..50 in both directions. The old frame lies outside the 90 pixels now in sight, yet
  // the buffer still holds it; it has to be marked as outdated here and composed anew when it is
  // scrolled back into view.
  mouse.Click(QPoint(30, 30));
  expectFullComposition();
  scrolled.ShowAndScroll(150, 100);
  expectFullComposition();
}

// Counts the paints a widget receives and remembers their rectangles.
class TPaintCounter : public QObject {
 public:
  // Install it only after the paints that should not count. The filter returns false, so the
  // widget still receives each event and paints as usual. The rectangles are in the widget's own
  // pixels, not the viewport's.
  explicit TPaintCounter(QWidget& AWidget) { AWidget.installEventFilter(this); }
  std::vector<QRect> Rects;

 protected:
  bool eventFilter(QObject*, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint) Rects.push_back(static_cast<QPaintEvent*>(AEvent)->rect());
    return false;
  }
};

// In a scroll area a refresh paints what is visible, and only after a change.
TEST(TileViewRendering, RefreshPaintsTheVisiblePartOnlyWhenSomethingChanged) {
  TScrolledView scrolled(100);
  TTileView& view = *scrolled.View;
  view.NewTileMap(16, 16, 16);
  scrolled.ShowAndScroll(50, 60);
  // Uses up the changes left from setting the map and scrolling, so the refresh counted next has
  // nothing to paint.
  view.Refresh();
  TPaintCounter paints(view);
  view.Refresh();
  EXPECT_TRUE(paints.Rects.empty());
  view.SetUseGrid(false);
  view.Refresh();
  // The visible part alone, in view pixels: the scroll position (50, 60) and the viewport's 100 x
  // 100, out of a view of 256 x 256.
  EXPECT_THAT(paints.Rects, ElementsAre(QRect(50, 60, 100, 100)));
}

struct TChangeCase {
  std::string Name;
  std::function<void(TTileView&)> Change;
};
void PrintTo(const TChangeCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TileViewChange : public testing::TestWithParam<TChangeCase> {};

// Each change is painted by the next refresh, once, and shows exactly. (The
// map is opaque: a new tile size keeps the old checkerboard.)
TEST_P(TileViewChange, ShowsAtTheNextRefreshOnly) {
  TShownView shown;
  TTileView& view = *shown.View;
  auto image = MakeImage(64, 48, Pattern, Opaque);
  view.SetTileMap(*image, 4, 3);
  // The first refresh shows the new map before the counter starts. After the change the first of
  // the two refreshes must paint and the second must not; a change that painted by itself, or
  // stayed pending, would make the count differ from 1.
  view.Refresh();
  TPaintCounter paints(view);
  GetParam().Change(view);
  view.Refresh();
  view.Refresh();
  EXPECT_EQ(paints.Rects.size(), 1u);
  const QImage expected = ReferenceScreen(*ReferenceBuffer(view), view.rect(), view.Scale());
  EXPECT_EQ(FirstDifference(Shown(view), expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TileViewChange,
    testing::Values(TChangeCase{"press", [](TTileView& AView) { TMouse(AView).Click(QPoint(40, 20)); }},
                    TChangeCase{"drag",
                                [](TTileView& AView) {
                                  AView.SetAllowMultiSelect(true);
                                  TMouse mouse(AView);
                                  mouse.Press(QPoint(5, 5));
                                  mouse.Move(QPoint(40, 40));
                                }},
                    TChangeCase{"grid", [](TTileView& AView) { AView.SetUseGrid(false); }},
                    TChangeCase{"selecting", [](TTileView& AView) { AView.SetAllowSelecting(false); }},
                    TChangeCase{"tile size", [](TTileView& AView) { AView.SetTileSize(8); }},
                    TChangeCase{"scale", [](TTileView& AView) { AView.SetScale(1.5f); }},
                    TChangeCase{"new map", [](TTileView& AView) { AView.NewTileMap(16, 4, 3); }},
                    TChangeCase{"tile copy",
                                [](TTileView& AView) {
                                  TTileView source(nullptr);
                                  auto tile = MakeImage(16, 16, ColumnRow, Opaque);
                                  source.SetTileMap(*tile, 1, 1);
                                  // The click chooses where the copy goes, 16..32 in both
                                  // directions. The selection and the copied pixels are two
                                  // changes, but one refresh shows them in a single paint.
                                  TMouse(AView).Click(QPoint(20, 20));
                                  AView.CopySelectedTile(source);
                                }},
                    TChangeCase{"pixels written in the model",
                                [](TTileView& AView) {
                                  // Pixels written directly are announced by Changed with the
                                  // rectangle they lie in. Its right and bottom are exclusive, so
                                  // 20..21 is the one pixel written.
                                  AView.Model().MutableTileMap().SetPixel(20, 20, clBlack);
                                  AView.Model().Changed(TRect{20, 20, 21, 21});
                                }}),
    CaseName<TChangeCase>);

TEST(TileViewRendering, PaintFailureIsLoggedAndSwallowed) {
  TTraceCapture capture;
  TTileView view(nullptr);
  view.NewTileMap(16, 4, 4);
  view.SetScale(1e-10f);  // control pixels divided by it leave the integer range
  // At this scale the 64-pixel map gives a control of size 0, which would have nothing to paint,
  // so it is given a size by hand. Control pixel 1 divided by 1e-10 is already 1e10. The error
  // must end inside the paint handler, because Qt does not support exceptions leaving an event
  // handler.
  view.resize(20, 20);
  capture.Clear();
  Shown(view);
  EXPECT_THAT(capture.Lines(), ElementsAre("Error WMPaint: Range check error"));
}

// ---- Selection by mouse -----------------------------------------------------

TEST(TileViewSelection, MouseButtonsFollowTheDriver) {
  // The view's drag reads the application's button state, so the drag tests below mean something
  // only if the driver keeps that state in step with its presses and releases.
  TShownView shown;
  TMouse mouse(*shown.View);
  mouse.Press(QPoint(5, 5));
  EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);
  mouse.Release(QPoint(5, 5));
  EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
}

struct TPressCase {
  float Scale;
  QPoint At;  // control pixels
  TRect Selected;
};
void PrintTo(const TPressCase& ACase, std::ostream* AOut) {
  *AOut << "scale " << ACase.Scale << " at " << ACase.At.x() << ", " << ACase.At.y();
}

class TileViewPress : public testing::TestWithParam<TPressCase> {};

// Control pixels divided by Scale, truncated, snapped to the tile.
TEST_P(TileViewPress, SelectsTheTileUnderTheCursor) {
  const TPressCase& c = GetParam();
  TShownView shown;
  shown.View->SetScale(c.Scale);
  TMouse(*shown.View).Click(c.At);
  EXPECT_EQ(shown.View->SelectedTile(), c.Selected);
}

// The map pixel is cut to its tile by an integer division: at scale 0.5, 37 / 0.5 = 74, 74 / 16 =
// 4 and the tile starts at 64. The last case is the last pixel of the view: 255 / 16 = 15, tile
// 240..256.
INSTANTIATE_TEST_SUITE_P(Scales, TileViewPress,
                         testing::Values(TPressCase{1, {37, 5}, {32, 0, 48, 16}},
                                         TPressCase{2, {37, 5}, {16, 0, 32, 16}},     // map (18, 2)
                                         TPressCase{0.5f, {37, 5}, {64, 0, 80, 16}},  // map (74, 10)
                                         TPressCase{1.5f, {37, 5}, {16, 0, 32, 16}},  // map x 24.67 -> 24
                                         TPressCase{1, {255, 255}, {240, 240, 256, 256}}));

struct TDragCase {
  std::string Name;
  QPoint From;
  std::vector<QPoint> Path;
  TRect Selected;
};
void PrintTo(const TDragCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TileViewDrag : public testing::TestWithParam<TDragCase> {};

// A drag spans from the pressed tile to the tile under the cursor, never
// left of or above it, and no further than the map.
TEST_P(TileViewDrag, ExtendsTheSelectionRightAndDown) {
  const TDragCase& c = GetParam();
  TShownView shown;
  shown.View->SetAllowMultiSelect(true);
  TMouse mouse(*shown.View);
  mouse.Press(c.From);
  for (const QPoint& point : c.Path) mouse.Move(point);
  // Released where the last move ended; the release itself must leave the selection alone.
  mouse.Release(c.Path.back());
  EXPECT_EQ(shown.View->SelectedTile(), c.Selected);
}

// From (20, 20) to (50, 35) the anchor is 16..32 and the cursor's tile ends at 64 and 48. A cursor
// left of or above the anchor changes neither direction: (10, 60) does not extend (32, 32)
// downward although 60 is below it, and after (70, 60) has made 32..80 by 32..64, the move to (90,
// 20) leaves that as it is. Moving back onto the anchor does shrink the selection to one tile.
INSTANTIATE_TEST_SUITE_P(
    Drags, TileViewDrag,
    testing::Values(TDragCase{"right and down", {20, 20}, {{50, 35}}, {16, 16, 64, 48}},
                    TDragCase{"back onto the anchor", {20, 20}, {{50, 35}, {20, 20}}, {16, 16, 32, 32}},
                    TDragCase{"left of the anchor", {40, 40}, {{10, 60}}, {32, 32, 48, 48}},
                    TDragCase{"above the anchor", {40, 40}, {{60, 10}}, {32, 32, 48, 48}},
                    TDragCase{"right but above", {40, 40}, {{70, 60}, {90, 20}}, {32, 32, 80, 64}},
                    TDragCase{"past the right and bottom edges", {200, 200}, {{300, 350}}, {192, 192, 256, 256}}),
    CaseName<TDragCase>);

TEST(TileViewSelection, DragWithoutMultiSelectKeepsThePressedTile) {
  TShownView shown;
  TMouse mouse(*shown.View);
  mouse.Press(QPoint(20, 20));
  mouse.Move(QPoint(80, 80));
  mouse.Release(QPoint(80, 80));
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{16, 16, 32, 32}));
}

// The move reads the button held now, not the event's own buttons.
TEST(TileViewSelection, MoveWithoutTheButtonHeldChangesNothing) {
  TShownView shown;
  shown.View->SetAllowMultiSelect(true);
  TMouse(*shown.View).Click(QPoint(20, 20));
  // Built by hand so that the event claims a held left button while the application, after the
  // click's release, knows of none. Believing the event would extend the selection to 96, the end
  // of the tile under (80, 80).
  QMouseEvent move(QEvent::MouseMove, QPointF(80, 80), QPointF(80, 80), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(shown.View, &move);
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{16, 16, 32, 32}));
}

// 100 pixels in tiles of 6: the press selects past the map, a drag stops at it.
TEST(TileViewSelection, PartialLastTileReachesPastTheMapUntilDragged) {
  TShownView shown;
  auto image = MakeImage(100, 100, Pattern, Opaque);
  shown.View->SetTileMap(*image, 16, 16);
  shown.View->SetAllowMultiSelect(true);
  TMouse mouse(*shown.View);
  mouse.Press(QPoint(98, 3));
  // 98 / 6 = 16, so the tile starts at 96 and its full 6 pixels end at 102. Code that uses the
  // selection must therefore expect it to reach past the map. The move stays in the same tile, yet
  // it computes the right side again and limits it to 100.
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{96, 0, 102, 6}));
  mouse.Move(QPoint(99, 3));
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{96, 0, 100, 6}));
}

// The error reaches the installed handler instead of Qt's event delivery;
// the failed press changes nothing, so its release does not click.
TEST(TileViewSelection, FailingPressHandsItsErrorOnKeepsTheSelectionAndDoesNotClick) {
  TShownView shown;
  auto image = MakeImage(8, 8, Pattern, Opaque);
  shown.View->SetTileMap(*image, 16, 16);
  // No press could give this rectangle, so finding it unchanged shows that the failed press wrote
  // nothing.
  shown.View->Model().SetSelectedTile(TRect{1, 2, 3, 4});
  std::vector<std::string> errors;
  // The map is 8 pixels wide in 16 columns, so the tile size is 0 and the press divides by it. The
  // handler holds a reference to the local list of errors, so the previous handler is put back
  // before the list goes out of scope.
  const TErrorHandler previous = SetErrorHandler([&](std::exception_ptr AError) {
    try {
      std::rethrow_exception(AError);
    } catch (const std::exception& error) {
      errors.push_back(error.what());
    }
  });
  QSignalSpy clicks(shown.View, &TTileView::OnClick);
  TMouse(*shown.View).Click(QPoint(3, 3));
  SetErrorHandler(previous);
  EXPECT_EQ(errors, std::vector<std::string>{"Division by zero"});
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{1, 2, 3, 4}));
  EXPECT_EQ(clicks.count(), 0);
}

TEST(TileViewSelection, ReleaseOverTheViewClicksAfterThePressSelected) {
  TShownView shown;
  QSignalSpy clicks(shown.View, &TTileView::OnClick);
  TRect selectedAtClick;
  // Read inside the signal, so it shows what a click handler would see: the tile just pressed, not
  // the one selected before.
  QObject::connect(shown.View, &TTileView::OnClick, [&] { selectedAtClick = shown.View->SelectedTile(); });
  TMouse mouse(*shown.View);
  mouse.Click(QPoint(37, 5));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(selectedAtClick, (TRect{32, 0, 48, 16}));

  mouse.Press(QPoint(37, 5));
  // Outside the view, which is 256 wide. Several tiles are not allowed here, so the move leaves
  // the selection as the press made it, and a release out there does not click.
  mouse.Move(QPoint(300, 5));
  mouse.Release(QPoint(300, 5));  // outside the view
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{32, 0, 48, 16}));
}

TEST(TileViewSelection, WithoutSelectingAPressChangesNothingButStillClicks) {
  TShownView shown;
  shown.View->SetAllowSelecting(false);
  QSignalSpy clicks(shown.View, &TTileView::OnClick);
  TMouse(*shown.View).Click(QPoint(37, 37));
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{0, 0, 16, 16}));
  EXPECT_EQ(clicks.count(), 1);
}

// The second press of a double click selects nothing and its release does
// not click: one selection, one click.
TEST(TileViewSelection, DoubleClickSelectsAndClicksOnce) {
  TShownView shown;
  QSignalSpy clicks(shown.View, &TTileView::OnClick);
  // The two presses lie on either side of a tile border: 15 is in tile 0..16 and 17 in 16..32. If
  // the second press selected, the selection would have moved on by one tile.
  TMouse(*shown.View).DoubleClick(QPoint(15, 5), QPoint(17, 5));
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{0, 0, 16, 16}));
  EXPECT_EQ(clicks.count(), 1);
}

// The editor's conversion rounds, halves to even; the selection truncates.
TEST(TileViewSelection, ScaledCursorPositionRoundsHalvesToEven) {
  TShownView shown;
  TTileView& view = *shown.View;
  TMouse mouse(view);
  view.SetScale(2);
  mouse.Click(QPoint(49, 51));
  // 49 / 2 = 24.5 goes to the even 24 and 51 / 2 = 25.5 to the even 26. Below, 37 / 1.5 = 24.67
  // rounds to 25, while the selection takes 24; near a tile border the two can name different
  // tiles.
  EXPECT_EQ(ScaledCursorPos(view), (TPoint{24, 26}));
  view.SetScale(1.5f);
  mouse.Click(QPoint(37, 37));
  EXPECT_EQ(ScaledCursorPos(view), (TPoint{25, 25}));
  EXPECT_EQ(view.SelectedTile(), (TRect{16, 16, 32, 32}));  // map 24.67, truncated
}

// ---- Copying tiles between views --------------------------------------------

namespace {

// Two views: a source whose pixels name their column and row (red, green)
// with alpha x ^ y, and a blank target.
struct TCopyPair {
  TTileView Source{nullptr};
  TTileView Target{nullptr};

  // The source is square and at most 128 wide in these tests, so a column or a row fits in one
  // colour byte. Its tile size follows from the counts: 100 pixels in tiles of 6 make 16 columns,
  // and 100 / 16 gives 6 again.
  TCopyPair(int32_t ASourceWidth, int32_t ASourceTile, int32_t ATargetTile, int32_t ATargetTiles) {
    auto image = MakeImage(ASourceWidth, ASourceWidth, ColumnRow,
                           [](int32_t X, int32_t Y) -> uint8_t { return static_cast<uint8_t>(X ^ Y); });
    Source.SetTileMap(*image, ASourceWidth / ASourceTile, ASourceWidth / ASourceTile);
    Target.NewTileMap(ATargetTile, ATargetTiles, ATargetTiles);
  }
  // The source pixel that target pixel (X, Y) holds, by its colour; (-1, -1)
  // for a pixel still blank.
  TPoint Taken(int32_t X, int32_t Y) {
    // Alpha alone cannot tell a blank pixel: on the diagonal of the source x ^ x is 0 as well. The
    // colour decides, as the source has no white pixel. The check of alpha below shows that colour
    // and alpha were taken from the same source pixel.
    if (Target.TileMap().AlphaScanline(Y)[X] == 0 && Target.TileMap().Pixel(X, Y) == clWhite) return TPoint{-1, -1};
    const TColor colour = Target.TileMap().Pixel(X, Y);
    const TPoint from{RedOf(colour), GreenOf(colour)};
    EXPECT_EQ(Target.TileMap().AlphaScanline(Y)[X], from.X ^ from.Y) << "alpha of " << X << ", " << Y;
    return from;
  }
};

}  // namespace

struct TRatioCase {
  int32_t SourceTile, TargetTile;
  std::vector<int32_t> Offsets;  // source offset of each target offset of the block
};
void PrintTo(const TRatioCase& ACase, std::ostream* AOut) {
  *AOut << ACase.SourceTile << " into " << ACase.TargetTile;
}

class TileViewCopyRatio : public testing::TestWithParam<TRatioCase> {};

// Target pixel (j, i) of the block takes source pixel (Trunc(j * r),
// Trunc(i * r)), r the double nearest SourceTile / TargetTile.
TEST_P(TileViewCopyRatio, SamplesTheSourceTowardTheTopLeft) {
  const TRatioCase& c = GetParam();
  TCopyPair pair(128, c.SourceTile, c.TargetTile, 4);
  // Source and target blocks start at different places, the source at tile (1, 1) and the target
  // at tile (1, 0), so a mix-up of the two origins or of rows and columns shows.
  pair.Source.Model().SetSelectedTile(TRect{c.SourceTile, c.SourceTile, 2 * c.SourceTile, 2 * c.SourceTile});
  pair.Target.Model().SetSelectedTile(TRect{c.TargetTile, 0, 2 * c.TargetTile, c.TargetTile});
  pair.Target.CopySelectedTile(pair.Source);
  ASSERT_EQ(pair.Target.SelectedTile(), (TRect{c.TargetTile, 0, 2 * c.TargetTile, c.TargetTile}));
  // Just as many rows and columns are checked as the case lists; for 16 into 24 those are the
  // first 12 of the block's 24.
  const int32_t shown = static_cast<int32_t>(c.Offsets.size());
  for (int32_t i = 0; i < shown; ++i)
    for (int32_t j = 0; j < shown; ++j)
      ASSERT_EQ(pair.Taken(c.TargetTile + j, i),
                (TPoint{c.SourceTile + c.Offsets[j], c.SourceTile + c.Offsets[i]}))
          << j << ", " << i;
  // The pixels just left of, right of and below the block must still be blank, so the copy has not
  // run over its edges.
  EXPECT_EQ(pair.Taken(c.TargetTile - 1, 0), (TPoint{-1, -1}));
  EXPECT_EQ(pair.Taken(2 * c.TargetTile, 0), (TPoint{-1, -1}));
  EXPECT_EQ(pair.Taken(c.TargetTile, c.TargetTile), (TPoint{-1, -1}));
}

// For 16 into 24 the product must not be rounded to a double before it is cut: 3 * r is a hair
// below 2, but as a double it rounds to exactly 2, which would take offset 2. The same holds for
// offset 9, which takes 5 and not 6.
INSTANTIATE_TEST_SUITE_P(
    Ratios, TileViewCopyRatio,
    testing::Values(TRatioCase{16, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                    TRatioCase{32, 16, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
                    TRatioCase{8, 16, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}},
                    // r is just below 2/3: offset 3 takes 1, not 2; offset 6 takes 3, not 4.
                    TRatioCase{16, 24, {0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7}}));

TEST(TileViewCopy, BlockPastTheTargetsEdgeIsCutAndOneEndingThereIsNot) {
  TCopyPair pair(64, 16, 16, 4);  // target 64 x 64
  pair.Source.Model().SetSelectedTile(TRect{0, 0, 32, 32});
  // The block has the source selection's size, 32 x 32, not the target's: it would span 48..80 by
  // 40..72 and is cut to 64 both ways. Pixel (63, 63) is then offset (15, 23) of the block. The
  // selection afterwards names the area really written.
  pair.Target.Model().SetSelectedTile(TRect{48, 40, 64, 56});
  pair.Target.CopySelectedTile(pair.Source);
  EXPECT_EQ(pair.Target.SelectedTile(), (TRect{48, 40, 64, 64}));
  EXPECT_EQ(pair.Taken(63, 63), (TPoint{15, 23}));

  // From 32 the block ends exactly at 64, the exclusive end of the map, so nothing is cut and the
  // last pixel is offset 31.
  pair.Target.Model().SetSelectedTile(TRect{32, 32, 48, 48});
  pair.Target.CopySelectedTile(pair.Source);
  EXPECT_EQ(pair.Target.SelectedTile(), (TRect{32, 32, 64, 64}));
  EXPECT_EQ(pair.Taken(63, 63), (TPoint{31, 31}));
}

TEST(TileViewCopy, SelectionAtOrBeyondTheTargetsEdgeCopiesNothingAndEndsAtTheEdge) {
  TCopyPair pair(64, 16, 16, 4);
  pair.Source.Model().SetSelectedTile(TRect{0, 0, 16, 16});
  for (const TRect& selected : {TRect{64, 0, 80, 16}, TRect{80, 16, 96, 32}, TRect{0, 64, 16, 80}}) {
    pair.Target.Model().SetSelectedTile(selected);
    pair.Target.CopySelectedTile(pair.Source);
    // The right and bottom sides are limited even if nothing is copied. A selection of 80..96 thus
    // gets a right side of 64, left of its own left side, so code after a copy may meet an empty
    // or reversed rectangle.
    EXPECT_EQ(pair.Target.SelectedTile().Right, std::min(selected.Right, 64));
    EXPECT_EQ(pair.Target.SelectedTile().Bottom, std::min(selected.Bottom, 64));
  }
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(pair.Taken(x, y), (TPoint{-1, -1}));
}

TEST(TileViewCopy, TransparentSourcePixelsReplaceColourAndAlpha) {
  TTileView source(nullptr), target(nullptr);
  // Pixels with alpha 0 but a colour of their own. Blending them over red would leave red; a copy
  // has to carry both the hidden colour and the 0 across.
  auto clear = MakeImage(16, 16, [](int32_t, int32_t) { return RGB(1, 2, 3); },
                         [](int32_t, int32_t) -> uint8_t { return 0; });
  auto red = MakeImage(16, 16, [](int32_t, int32_t) { return clRed; }, Opaque);
  source.SetTileMap(*clear, 1, 1);
  target.SetTileMap(*red, 1, 1);
  target.CopySelectedTile(source);
  EXPECT_EQ(target.TileMap().Pixel(7, 7), RGB(1, 2, 3));
  EXPECT_EQ(target.TileMap().AlphaScanline(7)[7], 0);
}

TEST(TileViewCopy, SourceStaysAsItWas) {
  TCopyPair pair(64, 16, 16, 4);
  pair.Source.Model().SetSelectedTile(TRect{16, 16, 48, 48});
  pair.Target.CopySelectedTile(pair.Source);
  EXPECT_EQ(pair.Source.SelectedTile(), (TRect{16, 16, 48, 48}));
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      ASSERT_EQ(pair.Source.TileMap().Pixel(x, y), ColumnRow(x, y));
      ASSERT_EQ(pair.Source.TileMap().AlphaScanline(y)[x], x ^ y);
    }
}

// The last tile of a 100-pixel map in tiles of 6 is selected as 96..102:
// only the map's four columns are taken.
TEST(TileViewCopy, PartialLastSourceTileIsCutToTheSourceMap) {
  TCopyPair pair(100, 6, 6, 16);
  pair.Source.Model().SetSelectedTile(TRect{96, 96, 102, 102});
  pair.Target.Model().SetSelectedTile(TRect{12, 12, 18, 18});
  pair.Target.CopySelectedTile(pair.Source);
  // Source columns 96..99 exist, so the block is 4 wide and goes from 12 to 16. Target pixel 15 is
  // offset 3 and takes source pixel 99; pixel 16, inside the 6-pixel tile that was selected, stays
  // blank.
  EXPECT_EQ(pair.Target.SelectedTile(), (TRect{12, 12, 16, 16}));
  EXPECT_EQ(pair.Taken(15, 15), (TPoint{99, 99}));
  EXPECT_EQ(pair.Taken(16, 15), (TPoint{-1, -1}));
  EXPECT_EQ(pair.Taken(15, 16), (TPoint{-1, -1}));
}

struct TCopyErrorCase {
  std::string Name;
  int32_t SourceTile, TargetTile;
  TRect SourceSelection;
  std::string Message;
};
void PrintTo(const TCopyErrorCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TileViewCopyError : public testing::TestWithParam<TCopyErrorCase> {};

// A tile size of 0 fails the division before anything changes.
TEST_P(TileViewCopyError, LeavesTheTargetAsItWas) {
  const TCopyErrorCase& c = GetParam();
  TCopyPair pair(64, 16, 16, 4);
  // Only the stored tile size changes here; the maps and their pixels stay usable, so the division
  // is the one thing that can fail.
  pair.Source.SetTileSize(c.SourceTile);
  pair.Target.SetTileSize(c.TargetTile);
  pair.Source.Model().SetSelectedTile(c.SourceSelection);
  pair.Target.Model().SetSelectedTile(TRect{16, 16, 32, 32});
  try {
    pair.Target.CopySelectedTile(pair.Source);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), c.Message);
  }
  EXPECT_EQ(pair.Target.SelectedTile(), (TRect{16, 16, 32, 32}));
  EXPECT_EQ(pair.Taken(16, 16), (TPoint{-1, -1}));
}

// The message depends on what is divided by zero. A source tile of 0 makes the ratio 0 / 16 = 0: a
// 16-pixel selection over it is a division by zero, an empty one is 0 over 0 and so an invalid
// operation. A target tile of 0 already fails in the ratio, 16 / 0.
INSTANTIATE_TEST_SUITE_P(
    ZeroTiles, TileViewCopyError,
    testing::Values(TCopyErrorCase{"source", 0, 16, {0, 0, 16, 16}, "Floating point division by zero"},
                    TCopyErrorCase{"source with an empty selection", 0, 16, {0, 0, 0, 0},
                                   "Invalid floating point operation"},
                    TCopyErrorCase{"target", 16, 0, {0, 0, 16, 16}, "Floating point division by zero"}),
    CaseName<TCopyErrorCase>);

// ---- Views of one model -----------------------------------------------------

// Two views of one model, at different scales, each shown once.
struct TTwoViews {
  // Declared before the views, so it is destroyed after them.
  TTileMapModel Model;
  TTileView First{nullptr}, Second{nullptr};

  TTwoViews() {
    Model.NewTileMap(8, 4, 4);
    for (TTileView* view : {&First, &Second}) view->SetModel(Model);
    Second.SetScale(2);
    // Painting each view once uses up the change of model and scale, so that a later Refresh finds
    // just what the test changes.
    for (TTileView* view : {&First, &Second}) Shown(*view);
  }
  // Each view's next Refresh finds the change, and paints what the model holds.
  void ExpectBothShowTheModel() {
    for (TTileView* view : {&First, &Second}) {
      // Refreshed is counted per view: a change taken by the first view's refresh must still be
      // pending for the second.
      QSignalSpy refreshed(view, &TTileView::Refreshed);
      view->Refresh();
      EXPECT_EQ(refreshed.size(), 1) << view->Scale();
      EXPECT_EQ(view->size(), QSize(32, 32) * view->Scale());
      EXPECT_EQ(FirstDifference(Shown(*view), ReferenceScreen(*view)), "") << view->Scale();
    }
  }
};

TEST(TileViewsOfOneModel, BothShowEveryChangeOfIt) {
  TTwoViews views;
  TTileMapModel source;
  // Tiles of 8 like the model's, so the selected tile 8..16 is copied pixel for pixel to 16..24 by
  // 8..16.
  source.SetTileMap(*MakeImage(16, 16, ColumnRow, Opaque), 2, 2);
  source.SetSelectedTile(TRect{8, 8, 16, 16});
  views.Model.SetSelectedTile(TRect{16, 8, 24, 16});
  views.Model.CopySelectedTile(source);
  views.ExpectBothShowTheModel();
  // The same 32 x 32 pixels cut into tiles of 16: the map stays and just its grid changes. The
  // next step replaces picture, tile size, counts and selection together.
  views.Model.SetGrid(TTileGrid{16, 2, 2});
  views.ExpectBothShowTheModel();
  views.Model.ExchangeMapState(TMapState{MakeImage(32, 32, Pattern, MixedAlpha), 4, 8, 8, TRect{4, 4, 8, 8}, {}});
  views.ExpectBothShowTheModel();
  EXPECT_EQ(views.Second.Scale(), 2.0f) << "a state brought back keeps the scale";
}

// A press selects in a model of the view's own; in one it does not own, it
// asks the owner and changes nothing itself.
TEST(TileViewsOfOneModel, APressAsksTheModelsOwnerToSelect) {
  TShownView shown;
  TTileMapModel model;
  model.NewTileMap(16, 4, 4);
  shown.View->SetModel(model);
  QSignalSpy requested(shown.View, &TTileView::SelectionRequested);
  TMouse(*shown.View).Click(QPoint(40, 20));
  ASSERT_EQ(requested.size(), 1);
  // 40 / 16 = 2 and 20 / 16 = 1, so the tile asked for starts at (32, 16). The model still has the
  // first tile selected, as NewTileMap left it, until its owner acts on the request.
  EXPECT_EQ(requested[0][0].value<TRect>(), (TRect{32, 16, 48, 32}));
  EXPECT_EQ(model.SelectedTile(), (TRect{0, 0, 16, 16}));
}

// A view whose model goes shows a blank model of its own.
TEST(TileViewsOfOneModel, AViewOutlivingItsModelShowsABlankOne) {
  TShownView shown;
  {
    TTileMapModel model;
    model.NewTileMap(16, 4, 4);
    shown.View->SetModel(model);
    EXPECT_EQ(shown.View->TileMap().Width(), 64);
  }
  EXPECT_EQ(shown.View->TileMap().Width(), 105);
  // The blank model starts with an empty selection, so the first tile being selected shows that
  // the view owns its model again and a press selects in it directly.
  TMouse(*shown.View).Click(QPoint(5, 5));
  EXPECT_EQ(shown.View->SelectedTile(), (TRect{0, 0, 16, 16}));
}

// ---- Trace ------------------------------------------------------------------

TEST(TileViewTrace, NewTileMapRecordsItsStepsUnderTheRunTimeClassName) {
  TTraceCapture capture;
  for (const std::string name : {"TTileView", "TTileEdit"}) {
    // The second argument is the class name the trace uses. The destructor's lines carry TTileView
    // for both names.
    std::unique_ptr<TTileView> view =
        name == "TTileView" ? std::make_unique<TTileView>(nullptr) : std::make_unique<TTileView>(nullptr, "TTileEdit");
    view->NewTileMap(16, 2, 2);
    view.reset();
    // The list has to match line for line, so a trace call added or moved in the view breaks it.
    // The background is still the 105 pixels from creation while the buffer already has the new
    // map's 16 * 2 = 32, which fixes the order: the buffer is resized before the background is
    // rebuilt.
    EXPECT_THAT(capture.Lines(),
                ElementsAre("EnterMethod " + name + ".Create", "LeaveMethod " + name + ".Create",
                            "EnterMethod " + name + ".NewTileMap", "EnterMethod " + name + ".SetAlpha",
                            "LeaveMethod " + name + ".SetAlpha", "EnterMethod " + name + ".SetTileMap",
                            "EnterMethod " + name + ".UpdateBackground", "Value BG_Width = 105",
                            "Value BG_Height = 105", "Value Buffer_Width = 32", "Value Buffer_Height = 32",
                            "EnterMethod " + name + ".SetAlpha", "LeaveMethod " + name + ".SetAlpha",
                            "LeaveMethod " + name + ".UpdateBackground", "LeaveMethod " + name + ".SetTileMap",
                            "LeaveMethod " + name + ".NewTileMap", "EnterMethod TTileView.Destroy",
                            "LeaveMethod TTileView.Destroy"));
    capture.Clear();
  }
}

TEST(TileViewTrace, UpdateBackgroundRecordsTheSizesBeforeTheRebuild) {
  TTraceCapture capture;
  TTileView view(nullptr);
  view.NewTileMap(16, 3, 2);
  capture.Clear();
  // Nothing has changed since the map was set, so background and buffer both report 16 * 3 = 48 by
  // 16 * 2 = 32, and the rebuild still runs.
  view.UpdateBackground();
  EXPECT_THAT(capture.Lines(),
              ElementsAre("EnterMethod TTileView.UpdateBackground", "Value BG_Width = 48", "Value BG_Height = 32",
                          "Value Buffer_Width = 48", "Value Buffer_Height = 32", "EnterMethod TTileView.SetAlpha",
                          "LeaveMethod TTileView.SetAlpha", "LeaveMethod TTileView.UpdateBackground"));
}

// A paint records its layers; a paint of nothing new composes nothing.
TEST(TileViewTrace, PaintRecordsBackgroundAndGridOnlyWhenItComposes) {
  TTraceCapture capture;
  TTileView view(nullptr);
  view.NewTileMap(16, 2, 2);
  capture.Clear();
  Shown(view);
  Shown(view);
  EXPECT_THAT(capture.Lines(), ElementsAre("EnterMethod TTileView.PaintBackground",
                                           "LeaveMethod TTileView.PaintBackground", "EnterMethod TTileView.DrawGrid",
                                           "LeaveMethod TTileView.DrawGrid"));
}

TEST(TileViewTrace, ClickRecordsEntryAndExitAlsoOnTheSelectedTile) {
  TShownView shown;
  // Started after the view is set up, so its creation and first map are not in the lines. The
  // click falls on the tile that is already selected.
  TTraceCapture capture;
  TMouse mouse(*shown.View);
  mouse.Click(QPoint(5, 5));
  EXPECT_THAT(capture.Lines(), ElementsAre("EnterMethod TTileView.WMClick", "LeaveMethod TTileView.WMClick"));
}

TEST(TileViewTrace, FailedCopyLeavesItsEntryWithoutExit) {
  TTraceCapture capture;
  TCopyPair pair(64, 16, 16, 4);
  // The block is 16 high, and INT32_MAX - 8 + 16 leaves the integer range. The overflow is raised
  // before the selection is written, and the exception skips the line that would record leaving
  // the method.
  pair.Target.Model().SetSelectedTile(TRect{0, INT32_MAX - 8, 16, INT32_MAX});
  capture.Clear();
  EXPECT_THROW(pair.Target.CopySelectedTile(pair.Source), EIntOverflow);
  EXPECT_THAT(capture.Lines(), ElementsAre("EnterMethod TTileView.CopySelectedTile"));
  EXPECT_EQ(pair.Target.SelectedTile(), (TRect{0, INT32_MAX - 8, 16, INT32_MAX}));
}
