#include "render/MapRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/ReferenceComposition.h"
#include "support/TestPictures.h"

using testing::ElementsAre;

using namespace test_pictures;

namespace {

// A renderer of one map, with the scene it is asked to show.
struct TRendering {
  std::unique_ptr<TPngImage> Map;
  TTileGrid Grid;
  bool UseGrid = true;
  std::optional<TRect> Frame;
  TColor GridColor = clBlack;
  TMapRenderer Renderer{"TTileView", 105, 105};

  TRendering(std::unique_ptr<TPngImage> AMap, TTileGrid AGrid) : Map(std::move(AMap)), Grid(AGrid) {
    Renderer.NewMap(*Map);
    Renderer.UpdateBackground(Grid);
  }
  TMapScene Scene() const { return TMapScene{*Map, Grid, UseGrid, Frame ? &*Frame : nullptr, GridColor}; }
  TRect Whole() const { return TRect{0, 0, Map->Width(), Map->Height()}; }
  QImage Composed(const TRect& AArea) {
    Renderer.Compose(Scene(), AArea);
    return Renderer.Buffer().copy();
  }
  QImage Composed() { return Composed(Whole()); }
  QImage Expected() const { return ScreenImage(*ReferenceBuffer(Scene())); }
  // Moves the frame, reporting both places, as the view does.
  void MoveFrame(const TRect& ASelection) {
    if (Frame) Renderer.Changed(TMapRenderer::FrameArea(*Frame));
    Frame = ASelection;
    Renderer.Changed(TMapRenderer::FrameArea(*Frame));
  }
};

}  // namespace

// ---- Pictures ---------------------------------------------------------------

// Tile size 5: grey squares of 2 x 2 and 3 x 3; the cells go one column and
// one row past the counts, and beyond them the checkerboard is white.
TEST(MapRendererPicture, CheckerboardOfOddTilesCoversOneCellPastTheCounts) {
  TRendering rendering(MakeImage(11, 12, Pattern, Clear), TTileGrid{5, 2, 1});
  rendering.UseGrid = false;
  EXPECT_THAT(Picture(rendering.Composed(), Letter), ElementsAre("gg...gg...g",  //
                                                                 "gg...gg...g",  //
                                                                 "..ggg..ggg.",  //
                                                                 "..ggg..ggg.",  //
                                                                 "..ggg..ggg.",  //
                                                                 "gg...gg...g",  //
                                                                 "gg...gg...g",  //
                                                                 "..ggg..ggg.",  //
                                                                 "..ggg..ggg.",  //
                                                                 "..ggg..ggg.",  //
                                                                 "...........",  //
                                                                 "..........."));
}

// A map narrower than its columns: no checkerboard, every grid line on the
// first row or column, the frame of (0, 0, 0, 0) on the pixel (0, 0).
TEST(MapRendererPicture, TileSizeZeroShowsPlainWhiteLinesAtTheEdgeAndAOnePixelFrame) {
  TRendering rendering(MakeImage(8, 4, Pattern, Clear), TTileGrid{0, 16, 16});
  rendering.Frame = TRect{0, 0, 0, 0};
  EXPECT_THAT(Picture(rendering.Composed(), Letter), ElementsAre("RKKKKKKK",  //
                                                                 "K.......",  //
                                                                 "K.......",  //
                                                                 "K......."));
}

TEST(MapRendererPicture, MapIsBlendedOverTheCheckerboardByItsAlpha) {
  const TColor colour = RGB(200, 100, 50);
  // (2, 2) lies on a grey square, (12, 2) on a white one.
  TRendering rendering(MakeImage(16, 16, [colour](int32_t, int32_t) { return colour; },
                                 [](int32_t X, int32_t Y) -> uint8_t {
                                   if (Y != 2) return 0;
                                   return X == 2 || X == 12 ? 128 : X == 13 ? 255 : 0;
                                 }),
                       TTileGrid{16, 1, 1});
  const QImage composed = rendering.Composed();
  EXPECT_EQ(At(composed, 12, 2), RGB(227, 177, 152));  // (255 * 127 + v * 128 + 127) div 255
  EXPECT_EQ(At(composed, 2, 2), RGB(164, 114, 89));    // (128 * 127 + v * 128 + 127) div 255
  EXPECT_EQ(At(composed, 13, 2), colour);
  EXPECT_EQ(At(composed, 14, 2), clWhite);
  EXPECT_EQ(At(composed, 3, 2), clGray);
}

TEST(MapRendererPicture, GridLinesTakeTheScenesColour) {
  TRendering rendering(MakeImage(8, 8, Pattern, Clear), TTileGrid{4, 2, 2});
  rendering.GridColor = RGB(230, 220, 210);
  const QImage composed = rendering.Composed();
  for (auto [x, y] : {std::pair{4, 1}, {1, 4}, {4, 4}, {4, 7}}) EXPECT_EQ(At(composed, x, y), RGB(230, 220, 210));
  EXPECT_NE(At(composed, 1, 1), RGB(230, 220, 210));
}

TEST(MapRendererPicture, FrameSidesAtTheMapsEdgeAreNotSeen) {
  TRendering rendering(MakeImage(32, 32, Pattern, Clear), TTileGrid{16, 2, 2});
  rendering.UseGrid = false;
  rendering.Frame = TRect{16, 16, 32, 32};
  EXPECT_THAT(Picture(rendering.Composed().copy(12, 12, 20, 20), Letter),
              ElementsAre("gggg........gggggggg", "gggg........gggggggg", "gggg........gggggggg",
                          "gggg........gggggggg", "....RRRRRRRRRRRRRRRR", "....Rggggggg........",
                          "....Rggggggg........", "....Rggggggg........", "....Rggggggg........",
                          "....Rggggggg........", "....Rggggggg........", "....Rggggggg........",
                          "ggggR.......gggggggg", "ggggR.......gggggggg", "ggggR.......gggggggg",
                          "ggggR.......gggggggg", "ggggR.......gggggggg", "ggggR.......gggggggg",
                          "ggggR.......gggggggg", "ggggR.......gggggggg"));
}

// ---- Areas and changes ------------------------------------------------------

namespace {

// 100 x 60 in tiles of 6 with a remainder, mixed alpha, a frame and the grid.
struct TMixedRendering : TRendering {
  TMixedRendering() : TRendering(MakeImage(100, 60, Pattern, MixedAlpha), TTileGrid{6, 16, 10}) {
    Frame = TRect{12, 18, 30, 36};
  }
};

// What the buffer holds of ASource inside AArea, the rest of it from ABefore.
QImage Within(const QImage& ABefore, const QImage& ASource, const TRect& AArea) {
  QImage image = ABefore;
  for (int32_t y = AArea.Top; y < AArea.Bottom; ++y)
    for (int32_t x = AArea.Left; x < AArea.Right; ++x) image.setPixel(x, y, ASource.pixel(x, y));
  return image;
}

}  // namespace

// Composing an area draws that area alone, exactly as a full composition
// would; the rest of the buffer is still black: a new map costs no copy.
TEST(MapRendererArea, ComposesTheAreaAloneAndExactly) {
  for (const TRect& area : {TRect{0, 0, 100, 60}, TRect{7, 5, 41, 37}, TRect{90, 50, 200, 90}, TRect{13, 19, 14, 20}}) {
    TMixedRendering rendering;
    QImage untouched(100, 60, QImage::Format_RGB32);
    untouched.fill(Qt::black);
    EXPECT_EQ(FirstDifference(rendering.Composed(area), Within(untouched, rendering.Expected(), area)), "");
  }
}

// Pieces composed one after the other make up the full composition.
TEST(MapRendererArea, PiecesMakeTheWhole) {
  TMixedRendering rendering;
  for (const TRect& piece : {TRect{0, 0, 50, 30}, TRect{50, 0, 100, 30}, TRect{0, 30, 100, 60}})
    rendering.Composed(piece);
  EXPECT_EQ(FirstDifference(rendering.Renderer.Buffer(), rendering.Expected()), "");
}

// Once composed, only what was reported is drawn again: a pixel changed
// without a report keeps its old look until Changed() reports everything.
TEST(MapRendererChange, RedrawsWhatWasReportedOnly) {
  TMixedRendering rendering;
  rendering.Composed();
  rendering.Map->SetPixel(40, 40, clBlack);
  rendering.Map->AlphaScanline(40)[40] = 255;
  rendering.Map->SetPixel(70, 10, clBlack);
  rendering.Map->AlphaScanline(10)[70] = 255;
  rendering.Renderer.Changed(TRect{40, 40, 41, 41});
  const QImage reported = rendering.Composed();
  EXPECT_EQ(At(reported, 40, 40), clBlack);
  EXPECT_NE(At(reported, 70, 10), clBlack);

  rendering.Renderer.Changed();
  EXPECT_EQ(FirstDifference(rendering.Composed(), rendering.Expected()), "");
}

TEST(MapRendererChange, FrameMovedWithBothPlacesReportedShowsExactly) {
  TMixedRendering rendering;
  rendering.Composed();
  rendering.MoveFrame(TRect{60, 6, 72, 12});
  EXPECT_EQ(FirstDifference(rendering.Composed(), rendering.Expected()), "");
  rendering.Frame.reset();
  rendering.Renderer.Changed(TMapRenderer::FrameArea(TRect{60, 6, 72, 12}));
  EXPECT_EQ(FirstDifference(rendering.Composed(), rendering.Expected()), "");
}

// A change outside what was composed is drawn when that part is composed.
TEST(MapRendererChange, ChangeOutsideTheComposedAreaShowsWhenComposedThere) {
  TMixedRendering rendering;
  rendering.Composed(TRect{0, 0, 30, 30});
  rendering.Map->SetPixel(80, 50, clBlack);
  rendering.Map->AlphaScanline(50)[80] = 255;
  rendering.Renderer.Changed(TRect{80, 50, 81, 51});
  rendering.Composed(TRect{0, 0, 30, 30});
  EXPECT_EQ(FirstDifference(rendering.Composed(), rendering.Expected()), "");
}

TEST(MapRendererChange, CountsEveryChange) {
  TMixedRendering rendering;
  const uint64_t before = rendering.Renderer.Changes();
  rendering.Renderer.Changed(TRect{});  // shown otherwise, no pixel
  rendering.Renderer.Changed(TRect{1, 1, 2, 2});
  rendering.Renderer.Changed();
  rendering.Renderer.UpdateBackground(rendering.Grid);
  rendering.Renderer.NewMap(*rendering.Map);
  EXPECT_EQ(rendering.Renderer.Changes(), before + 5);
  rendering.Composed();
  EXPECT_EQ(rendering.Renderer.Changes(), before + 5);
}

TEST(MapRendererArea, FrameAreaCoversTheFrameAlsoAtTheIntegerLimit) {
  EXPECT_EQ(TMapRenderer::FrameArea(TRect{16, 0, 32, 16}), (TRect{16, 0, 33, 17}));
  EXPECT_EQ(TMapRenderer::FrameArea(TRect{32, 16, 16, 0}), (TRect{16, 0, 33, 17}));
  EXPECT_EQ(TMapRenderer::FrameArea(TRect{0, INT32_MAX - 8, 16, INT32_MAX}), (TRect{0, INT32_MAX - 8, 17, INT32_MAX}));
}

TEST(MapRendererBackground, IsOpaqueAndAsLargeAsTheBuffer) {
  TRendering rendering(MakeImage(40, 24, Pattern, Clear), TTileGrid{8, 5, 3});
  const TPngImage& background = rendering.Renderer.Background();
  ASSERT_EQ(background.Width(), 40);
  ASSERT_EQ(background.Height(), 24);
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(background.AlphaScanline(y)[x], 255) << x << ", " << y;
}

// A checkerboard never built paints nothing, and one built for a smaller map
// (a rebuild that failed, or none yet) paints only its own extent: the map's
// own colours lie under the rest.
TEST(MapRendererBackground, PaintsOnlyWhereItWasBuilt) {
  TRendering rendering(MakeImage(12, 6, Pattern, Clear), TTileGrid{2, 4, 2});
  rendering.UseGrid = false;
  TMapRenderer fresh("TTileView", 105, 105);
  fresh.NewMap(*rendering.Map);
  fresh.Compose(rendering.Scene(), rendering.Whole());
  const QImage map = ScreenImage(*rendering.Map);
  EXPECT_EQ(FirstDifference(fresh.Buffer(), map), "");

  const auto small = MakeImage(8, 4, Pattern, Clear);
  fresh.NewMap(*small);
  fresh.UpdateBackground(rendering.Grid);
  fresh.NewMap(*rendering.Map);
  fresh.Compose(rendering.Scene(), rendering.Whole());
  EXPECT_EQ(FirstDifference(fresh.Buffer(), Within(map, rendering.Expected(), TRect{0, 0, 8, 4})), "");
}

// ---- Zoomed out -------------------------------------------------------------

struct TZoomCase {
  std::string Name;
  float Scale;
  int32_t Width, Height;
  TTileGrid Grid;
  bool UseGrid;
  TRect Frame, MovedFrame;
};
void PrintTo(const TZoomCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class MapRendererZoomedOut : public testing::TestWithParam<TZoomCase> {};

// Zoomed out the composition holds one pixel per device pixel, and it is
// exactly the full composition sampled at Trunc(x / Scale), also when it is
// composed in pieces and after changes to the map and the frame.
TEST_P(MapRendererZoomedOut, IsTheFullCompositionSampled) {
  const TZoomCase& c = GetParam();
  TRendering rendering(MakeImage(c.Width, c.Height, Pattern, MixedAlpha), c.Grid);
  rendering.UseGrid = c.UseGrid;
  rendering.Frame = c.Frame;
  rendering.Renderer.SetScale(c.Scale);
  const auto shown = [&c](int32_t AExtent) {
    int32_t count = 0;
    while (static_cast<int32_t>(static_cast<long double>(count) / c.Scale) < AExtent) ++count;
    return count;
  };
  const int32_t columns = shown(c.Width), rows = shown(c.Height);
  ASSERT_EQ(rendering.Renderer.Columns().Count(), columns);
  ASSERT_EQ(rendering.Renderer.Rows().Count(), rows);
  const auto expected = [&] {
    return ReferenceScreen(*ReferenceBuffer(rendering.Scene()), QRect(0, 0, columns, rows), c.Scale);
  };
  rendering.Composed(TRect{0, 0, columns / 2, rows});
  EXPECT_EQ(FirstDifference(rendering.Composed(TRect{0, 0, columns, rows}), expected()), "");

  for (int32_t x = 0; x < c.Width; x += 3) {  // a column of changed pixels, some shown, some not
    rendering.Map->SetPixel(x, c.Height / 2, clBlack);
    rendering.Map->AlphaScanline(c.Height / 2)[x] = 255;
  }
  rendering.Renderer.Changed(TRect{0, c.Height / 2, c.Width, c.Height / 2 + 1});
  rendering.MoveFrame(c.MovedFrame);
  EXPECT_EQ(FirstDifference(rendering.Composed(TRect{0, 0, columns, rows}), expected()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Scales, MapRendererZoomedOut,
    testing::Values(TZoomCase{"half", 0.5f, 100, 60, {6, 16, 10}, true, {12, 18, 30, 36}, {60, 6, 72, 12}},
                    TZoomCase{"scale 0_7", 0.7f, 100, 60, {6, 16, 10}, true, {12, 18, 30, 36}, {0, 0, 6, 6}},
                    TZoomCase{"quarter", 0.25f, 128, 96, {4, 32, 24}, true, {16, 16, 32, 24}, {64, 40, 68, 44}},
                    TZoomCase{"scale 0_9 frame at the edge", 0.9f, 64, 48, {16, 4, 3}, true, {48, 32, 64, 48}, {16, 16, 32, 32}},
                    TZoomCase{"third without grid", 0.33f, 96, 80, {16, 6, 5}, false, {16, 16, 48, 32}, {32, 32, 48, 48}},
                    TZoomCase{"tiles of one pixel", 0.6f, 40, 30, {1, 40, 30}, true, {3, 3, 4, 4}, {10, 10, 12, 12}}),
    CaseName<TZoomCase>);
