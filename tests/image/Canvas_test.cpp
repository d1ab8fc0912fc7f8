/*
 * Checks what the canvas of an image paints, by comparing the image with pictures that use one
 * letter a pixel. Most tests take a white image, set a red pen and a grey brush, run a few
 * operations and compare the whole picture, so pixels changed by mistake are caught along with
 * missing ones. Lines, rectangles, fills and drawn images are tried at the image's edges and with
 * extreme coordinates, then again under a clip rectangle. A last test runs them over random alpha
 * values, which must stay as they were.
 */
#include "image/Canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "image/PixelPictures.h"

namespace {

// '.' white background, pen 'r'ed, brush 'g'rey.
std::unique_ptr<TPngImage> Blank(int32_t AWidth, int32_t AHeight) {
  // The background letter stands for white, the colour the flood fills below ask for.
  return ImageOf(TPicture(AHeight, std::string(AWidth, '.')));
}

// Returns the image's own canvas, so the image must outlive the reference. The pen's width is left
// alone; tests that need a wide pen set it afterwards.
TCanvas& PenAndBrush(TPngImage& AImage, TBrushStyle AStyle = bsSolid) {
  TCanvas& canvas = AImage.Canvas();
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clGray;
  canvas.Brush.Style = AStyle;
  return canvas;
}

// A segment leaves out its end point, and the next one draws it as its start. So the corners (4,
// 0) and (4, 4) are red, while (1, 1) is only the new pen position.
TEST(CanvasLines, JoinedSegmentsInPenColourAndPenPosition) {
  auto image = Blank(6, 5);
  TCanvas& canvas = PenAndBrush(*image);
  canvas.MoveTo(0, 0);
  canvas.LineTo(4, 0);
  canvas.LineTo(4, 4);
  canvas.LineTo(1, 1);
  EXPECT_EQ(canvas.PenPos(), (TPoint{1, 1}));
  EXPECT_EQ(PictureOf(*image), (TPicture{"rrrrr.",
                                         "....r.",
                                         "..r.r.",
                                         "...rr.",
                                         "....r."}))
      << "(1, 1), the end of the last segment, stays undrawn";
}

// As the end point is not drawn, a line must run to the width or height itself to reach the last
// pixel: LineTo(7, y) fills columns 0 to 6.
TEST(CanvasLines, GridLinesAcrossTheWholeImage) {
  auto image = Blank(7, 6);
  TCanvas& canvas = PenAndBrush(*image);
  for (int32_t y : {0, 3}) {
    canvas.MoveTo(0, y);
    canvas.LineTo(7, y);
  }
  canvas.MoveTo(4, 0);
  canvas.LineTo(4, 6);
  EXPECT_EQ(PictureOf(*image), (TPicture{"rrrrrrr",
                                         "....r..",
                                         "....r..",
                                         "rrrrrrr",
                                         "....r..",
                                         "....r.."}));
}

// The first line starts outside the image. Its pen of 3 covers rows -1 to 1, of which rows 0 and 1
// are visible, and its round end reaches one column past x = 6.
TEST(CanvasLines, WidePenHasRoundEndsAndIsClipped) {
  auto image = Blank(9, 5);
  TCanvas& canvas = PenAndBrush(*image);
  canvas.Pen.Width = 3;
  canvas.MoveTo(-1, 0);
  canvas.LineTo(6, 0);
  canvas.Pen.Width = 5;
  canvas.MoveTo(6, 4);
  // A line with no length still leaves the round dot of the wide pen: around (6, 4) it is three
  // pixels wide in row 2 and five in rows 3 and 4.
  canvas.LineTo(6, 4);
  EXPECT_EQ(PictureOf(*image), (TPicture{"rrrrrrrr.",
                                         "rrrrrrrr.",
                                         ".....rrr.",
                                         "....rrrrr",
                                         "....rrrrr"}));
}

// One rectangle on a blank image of 6 x 5 pixels. Corners only carries the four arguments, so Left
// may exceed Right.
struct TRectangleCase {
  const char* Name;
  TRect Corners;  // X1, Y1, X2, Y2 as given
  TBrushStyle Style;
  int32_t PenWidth;
  TPicture Expected;
  friend void PrintTo(const TRectangleCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class CanvasRectangle : public testing::TestWithParam<TRectangleCase> {};

TEST_P(CanvasRectangle, CoversItsPixels) {
  const TRectangleCase& rectangle = GetParam();
  auto image = Blank(6, 5);
  TCanvas& canvas = PenAndBrush(*image, rectangle.Style);
  canvas.Pen.Width = rectangle.PenWidth;
  const TRect& c = rectangle.Corners;
  canvas.Rectangle(c.Left, c.Top, c.Right, c.Bottom);
  EXPECT_EQ(PictureOf(*image), rectangle.Expected);
}

// Right and Bottom are exclusive: {1, 0, 5, 4} covers columns 1 to 4 and rows 0 to 3, whichever
// corner is given first. In FarOutsideCorners the width, 2^32 - 1, does not fit an int32_t; the
// sides lie far outside, so row 0 shows only the filling and row 1 the bottom ring. A pen of 2
// takes its second ring from the inside, so the rectangle does not grow.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasRectangle, testing::Values(
    TRectangleCase{"FilledWithRing", {1, 0, 5, 4}, bsSolid, 1,
                   {".rrrr.",
                    ".rggr.",
                    ".rggr.",
                    ".rrrr.",
                    "......"}},
    TRectangleCase{"ClearBrushOutlineOnly", {1, 0, 5, 4}, bsClear, 1,
                   {".rrrr.",
                    ".r..r.",
                    ".r..r.",
                    ".rrrr.",
                    "......"}},
    TRectangleCase{"SwappedCorners", {5, 4, 1, 0}, bsSolid, 1,
                   {".rrrr.",
                    ".rggr.",
                    ".rggr.",
                    ".rrrr.",
                    "......"}},
    TRectangleCase{"SelectionFrameOfOnePixel", {0, 0, 1, 1}, bsClear, 1,
                   {"r.....",
                    "......",
                    "......",
                    "......",
                    "......"}},
    TRectangleCase{"OneColumnIsAllRing", {2, 1, 3, 4}, bsSolid, 1,
                   {"......",
                    "..r...",
                    "..r...",
                    "..r...",
                    "......"}},
    TRectangleCase{"NoWidthDrawsNothing", {2, 1, 2, 4}, bsSolid, 1,
                   {"......",
                    "......",
                    "......",
                    "......",
                    "......"}},
    TRectangleCase{"RightAndBottomSidesOutside", {3, 2, 7, 6}, bsClear, 1,
                   {"......",
                    "......",
                    "...rrr",
                    "...r..",
                    "...r.."}},
    TRectangleCase{"FarOutsideCorners", {-2147483647 - 1, -5, 2147483647, 2}, bsSolid, 1,
                   {"gggggg",
                    "rrrrrr",
                    "......",
                    "......",
                    "......"}},
    TRectangleCase{"WidePenRingsInside", {0, 0, 6, 5}, bsSolid, 2,
                   {"rrrrrr",
                    "rrrrrr",
                    "rrggrr",
                    "rrrrrr",
                    "rrrrrr"}}));

TEST(CanvasFillRect, FillsWithBrushClippedAndNotWhenEmptyOrClear) {
  auto image = Blank(5, 4);
  TCanvas& canvas = PenAndBrush(*image);
  // Cut to the image, this leaves columns 3 and 4 of rows 0 and 1. The two calls after it have no
  // area and must not be read as swapped corners, as Rectangle would do.
  canvas.FillRect({3, -2, 9, 2});
  canvas.FillRect({2, 3, 1, 4});  // Right < Left
  canvas.FillRect({0, 3, 1, 3});  // Bottom == Top
  EXPECT_EQ(PictureOf(*image), (TPicture{"...gg",
                                         "...gg",
                                         ".....",
                                         "....."}));
  // With a clear brush even a fill of the whole clip changes nothing; row 3 is checked because it
  // was still white.
  canvas.Brush.Style = bsClear;
  canvas.FillRect(canvas.ClipRect());
  EXPECT_EQ(PictureOf(*image)[3], ".....");
}

TEST(CanvasFloodFill, PaintsTheAreaInTheBrushColour) {
  auto image = ImageOf({"..#..",
                        "..#..",
                        "###.."});
  TCanvas& canvas = PenAndBrush(*image);
  // The colour passed is the one to be replaced, not the one to paint with. The black wall closes
  // off the upper left corner, so the white on the right stays.
  canvas.FloodFill(0, 0, clWhite);
  canvas.FloodFill(4, 2, clBlack);  // not of that colour: nothing
  EXPECT_EQ(PictureOf(*image), (TPicture{"gg#..",
                                         "gg#..",
                                         "###.."}));
  // The start pixel is white and would match, so only the clear brush can stop this fill.
  canvas.Brush.Style = bsClear;
  canvas.FloodFill(4, 0, clWhite);
  EXPECT_EQ(image->Pixel(4, 0), clWhite);
}

TEST(CanvasDraw, BlendsByTheSourceAlpha) {
  TPngImage target(COLOR_RGB, 8, 3, 2), source(COLOR_RGBALPHA, 8, 3, 2);
  const TColor over = RGB(10, 100, 200);
  // One alpha for each column: 0 keeps the target, 255 replaces it and 128 mixes the two.
  const uint8_t alphas[] = {0, 128, 255};
  for (int32_t x = 0; x < 3; ++x) {
    target.SetPixel(x, 0, clWhite);
    target.SetPixel(x, 1, RGB(0, 50, 255));
    for (int32_t y = 0; y < 2; ++y) {
      source.SetPixel(x, y, over);
      source.AlphaScanline(y)[x] = alphas[x];
    }
  }
  target.Canvas().Draw(0, 0, source);
  // Adding 127 before dividing by 255 rounds to the nearest value. For 10 over 255 at alpha 128
  // this is (255 * 127 + 10 * 128 + 127) / 255 = 33792 / 255, cut to 132.
  const auto blend = [](int ADst, int ASrc) { return static_cast<uint8_t>((ADst * 127 + ASrc * 128 + 127) / 255); };
  EXPECT_EQ(target.Pixel(0, 0), clWhite);
  EXPECT_EQ(target.Pixel(1, 0), RGB(blend(255, 10), blend(255, 100), blend(255, 200)));
  // The same pixel again as plain numbers, so the test does not rest on the formula above alone.
  EXPECT_EQ(target.Pixel(1, 0), RGB(132, 177, 227));
  EXPECT_EQ(target.Pixel(2, 0), over);
  EXPECT_EQ(target.Pixel(0, 1), RGB(0, 50, 255));
  EXPECT_EQ(target.Pixel(1, 1), RGB(blend(0, 10), blend(50, 100), blend(255, 200)));
  EXPECT_EQ(target.Pixel(2, 1), over);
}

TEST(CanvasDraw, ClipsAtEveryEdgeAndCopiesASourceWithoutAlpha) {
  const TPicture background{"....", "....", "....", "...."};
  const auto opaque = ImageOf({"#r", "gb"});
  auto plain = ImageOf({"rg", "#b"});
  // Without an alpha plane there is nothing to blend by, so its pixels must be copied whole.
  TPngImage noAlpha(COLOR_RGB, 8, 2, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) noAlpha.SetPixel(x, y, plain->Pixel(x, y));

  auto image = ImageOf(background);
  TCanvas& canvas = image->Canvas();
  // Only the source's last pixel, b, falls inside, at (0, 0). The next call shows only the first
  // pixel, #, at (3, 3), and the third only the top row, as its second row lies below the image.
  canvas.Draw(-1, -1, *opaque);
  canvas.Draw(3, 3, *opaque);
  canvas.Draw(1, 3, noAlpha);
  // Adding the source's width of 2 to this x does not fit an int32_t. Neither extreme may wrap
  // round and paint in the image.
  canvas.Draw(2147483647, 0, *opaque);
  canvas.Draw(-2147483647 - 1, 0, *opaque);
  EXPECT_EQ(PictureOf(*image), (TPicture{"b...",
                                         "....",
                                         "....",
                                         ".rg#"}));
}

TEST(CanvasDraw, OntoItselfReadsTheOriginal) {
  auto image = ImageOf({"#r..", "gb.."});
  // Source and target overlap, shifted by one column. Copying from left to right in place would
  // read pixels just written and turn #r.. into ####, not ##r.
  image->Canvas().Draw(1, 0, *image);
  EXPECT_EQ(PictureOf(*image), (TPicture{"##r.", "ggb."}));
}

// Every operation under the clip (1, 1)-(6, 4) of a picture with a wall
// that the clip cuts off at both ends.
struct TClipCase {
  // Operation gets a canvas with pen, brush and clip already set; Expected is the whole picture,
  // walls included.
  const char* Name;
  std::function<void(TCanvas&)> Operation;
  TPicture Expected;
  friend void PrintTo(const TClipCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class CanvasClip : public testing::TestWithParam<TClipCase> {};

TEST_P(CanvasClip, ChangesNoPixelOutsideIt) {
  auto image = ImageOf({".......",
                        "...#...",
                        "...#...",
                        "...#...",
                        "......."});
  TCanvas& canvas = PenAndBrush(*image);
  // The clip takes in columns 1 to 5 and rows 1 to 3, which leaves a border one pixel wide on each
  // side to show a stray write.
  canvas.SetClipRect({1, 1, 6, 4});
  GetParam().Operation(canvas);
  EXPECT_EQ(PictureOf(*image), GetParam().Expected);
}

// In RectangleKeepsItsOwnRing the top side, row 0, and the right side, column 6, fall outside the
// clip. They are cut away and not drawn again along the clip's edge, so row 1 shows one red pixel
// and then filling.
INSTANTIATE_TEST_SUITE_P(Operations, CanvasClip, testing::Values(
    TClipCase{"Lines",
              [](TCanvas& ACanvas) {
                // Both lines start and end outside the clip, and the first one paints over the
                // wall at (3, 2).
                ACanvas.MoveTo(0, 2);
                ACanvas.LineTo(7, 2);
                ACanvas.MoveTo(5, 0);
                ACanvas.LineTo(5, 5);
              },
              {".......",
               "...#.r.",
               ".rrrrr.",
               "...#.r.",
               "......."}},
    TClipCase{"RectangleKeepsItsOwnRing",
              [](TCanvas& ACanvas) { ACanvas.Rectangle(2, 0, 7, 3); },
              {".......",
               "..rggg.",
               "..rrrr.",
               "...#...",
               "......."}},
    TClipCase{"FillRect",
              [](TCanvas& ACanvas) { ACanvas.FillRect({-1, 2, 3, 9}); },
              {".......",
               "...#...",
               ".gg#...",
               ".gg#...",
               "......."}},
    TClipCase{"Draw",
              [](TCanvas& ACanvas) { ACanvas.Draw(4, 3, *ImageOf({"yyy", "yyy", "yyy"})); },
              {".......",
               "...#...",
               "...#...",
               "...#yy.",
               "......."}},
    TClipCase{"FloodFillEndsAtTheClip",
              [](TCanvas& ACanvas) {
                ACanvas.FloodFill(0, 0, clWhite);  // outside the clip: nothing
                ACanvas.FloodFill(2, 2, clWhite);  // the white beyond the wall joins only outside
              },
              {".......",
               ".gg#...",
               ".gg#...",
               ".gg#...",
               "......."}}));

TEST(CanvasClip, IsTheWholeImageUntilSetAndIsCutToTheImageAtEachUse) {
  auto image = Blank(7, 5);
  TCanvas& canvas = image->Canvas();
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 7, 5}));
  // The rectangle is kept as given and cut only when it is used. At a width of 7 its right side
  // reads as 7; once the image is 200 wide, the 100 asked for comes back.
  canvas.SetClipRect({-5, 2, 100, 3});
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 2, 7, 3}));
  image->SetSize(200, 10);
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 2, 100, 3}));
}

TEST(Canvas, NoOperationChangesTheAlphaPlane) {
  auto image = Blank(16, 12);
  // The fixed seed gives the same alpha values in each run, so a failure can be repeated.
  std::mt19937 random(5);
  for (int32_t y = 0; y < image->Height(); ++y)
    for (int32_t x = 0; x < image->Width(); ++x) image->AlphaScanline(y)[x] = random();
  // Reads 16 * 12 bytes on from the first row, which relies on the alpha rows lying one after
  // another without gaps.
  const std::vector<uint8_t> alpha(image->AlphaScanline(0), image->AlphaScanline(0) + 16 * 12);
  auto source = ImageOf({"rg", "gb"}, DefaultPalette(), 77);

  TCanvas& canvas = PenAndBrush(*image);
  // The calls below cross the edges, use thin and wide pens, and fill and draw, so that each way
  // of writing colour passes over the random alpha.
  canvas.MoveTo(-3, 2);
  canvas.LineTo(20, 9);
  canvas.Pen.Width = 4;
  canvas.LineTo(3, -1);
  canvas.Rectangle(2, 2, 9, 7);
  canvas.FillRect({5, 5, 30, 30});
  canvas.FloodFill(0, 11, clWhite);
  canvas.Draw(7, 3, *source);
  // Drawing the image onto itself uses its alpha plane as the source of the blend while the
  // colours change, and the plane must still come out the same.
  canvas.Draw(0, 0, *image);
  EXPECT_EQ(std::vector<uint8_t>(image->AlphaScanline(0), image->AlphaScanline(0) + 16 * 12), alpha);
}

}  // namespace
