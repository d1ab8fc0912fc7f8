#include "tileedit/PaintSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "history/UndoHistory.h"
#include "image/PixelPictures.h"
#include "image/Rects.h"
#include "image/Spans.h"
#include "support/Memory.h"
#include "support/TestPictures.h"

using testing::ElementsAre;
using testing::IsEmpty;

using namespace test_pictures;

namespace {

constexpr TColor Blue = RGB(0, 0, 255);  // 'b' in the pictures

// A map painted on with no widget: it keeps the pixels and gathers the
// areas reported changed.
class TPaintedMap : public TPaintTarget {
 public:
  explicit TPaintedMap(std::unique_ptr<TPngImage> AMap) : Map(std::move(AMap)) {}
  TPngImage& PaintedMap() override { return *Map; }
  void PaintChanged(const TRect& AArea) override { Reported = Union(Reported, AArea); }

  std::unique_ptr<TPngImage> Map;
  TRect Reported;
};

// A session over a map of the letters of APicture, its alpha by AAlpha,
// with the alpha map up to date; counts what it tells.
struct TSession {
  explicit TSession(const TPicture& APicture = TPicture(4, "........"),
                    const TAlphaRule& AAlpha = [](int32_t X, int32_t) -> uint8_t { return X == 0 ? 0 : 128; })
      : Target(ImageOf(APicture)),
        Session(Target, History,
                TPaintEvents{[this] { ++ColoursPicked; }, [this] { ++AlphasPicked; }, [this] { ++Unseen; },
                             [this] { Shapes.push_back(Session.Shape()); }},
                Target.Map->Width(), Target.Map->Height()) {
    TPngImage& map = *Target.Map;
    for (int32_t y = 0; y < map.Height(); ++y)
      for (int32_t x = 0; x < map.Width(); ++x) map.AlphaScanline(y)[x] = AAlpha(x, y);
    Session.CopyAlphaToBackMap(0, 0, map.Width(), map.Height());
  }
  TPngImage& Map() { return *Target.Map; }
  TPicture Colours() { return PictureOf(Map()); }
  void Click(TPoint APoint) {
    Session.Press(APoint);
    Session.Release();
  }
  // Pressed at the first point, moved through the others, released.
  void Drag(const std::vector<TPoint>& APath) {
    Session.Press(APath.front());
    for (size_t i = 1; i < APath.size(); ++i) Session.MoveTo(APath[i]);
    Session.Release();
  }

  TPaintedMap Target;
  TUndoHistory History{nullptr};
  TPaintSession Session;
  int ColoursPicked = 0, AlphasPicked = 0, Unseen = 0;
  std::vector<std::optional<TRect>> Shapes;  // told, in order
};

// The map's alpha plane, one value a pixel.
std::vector<uint8_t> Alphas(const TPngImage& AMap) {
  std::vector<uint8_t> alphas;
  for (int32_t y = 0; y < AMap.Height(); ++y)
    alphas.insert(alphas.end(), AMap.AlphaScanline(y), AMap.AlphaScanline(y) + AMap.Width());
  return alphas;
}

// Both planes of the map, to compare exactly.
std::vector<uint8_t> Pixels(const TPngImage& AMap) {
  std::vector<uint8_t> pixels = Alphas(AMap);
  for (int32_t y = 0; y < AMap.Height(); ++y)
    pixels.insert(pixels.end(), AMap.Scanline(y), AMap.Scanline(y) + size_t(AMap.Width()) * 3);
  return pixels;
}

std::unique_ptr<TPngImage> CopyOf(const TPngImage& AMap) {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(AMap);
  return copy;
}

// The pixels whose alpha map grey differs from the map's alpha, as "xy" pairs.
std::vector<std::string> StaleAlphaMap(TSession& AShown) {
  std::vector<std::string> stale;
  const TPngImage& map = AShown.Map();
  for (int32_t y = 0; y < map.Height(); ++y)
    for (int32_t x = 0; x < map.Width(); ++x) {
      const uint8_t alpha = map.AlphaScanline(y)[x];
      if (AShown.Session.AlphaMap().Pixel(x, y) != RGB(alpha, alpha, alpha))
        stale.push_back(std::to_string(x) + std::to_string(y));
    }
  return stale;
}

// The pixels where A and B differ in either plane, as a rectangle.
TRect Differences(const TPngImage& A, const TPngImage& B) {
  TRect differ;
  for (int32_t y = 0; y < A.Height(); ++y)
    for (int32_t x = 0; x < A.Width(); ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y) || A.AlphaScanline(y)[x] != B.AlphaScanline(y)[x])
        differ = Union(differ, TRect{x, y, x + 1, y + 1});
  return differ;
}

const TUndoStep& LastStep(const TUndoHistory& AHistory) {
  const QUndoStack& stack = AHistory.Stack();
  return dynamic_cast<const TUndoStep&>(*stack.command(stack.count() - 1));
}

// The most a step may keep for the change from ABefore to AAfter: the
// pixels that changed, each plane's at its bytes a pixel, and a span for
// each run of them in a row. A fill, which replaces one colour, keeps the
// spans alone.
size_t MostKept(const TPngImage& ABefore, const TPngImage& AAfter, bool AFill) {
  size_t bytes = 0;
  for (const bool alpha : {false, true})
    for (int32_t y = 0; y < ABefore.Height(); ++y) {
      bool running = false;
      for (int32_t x = 0; x < ABefore.Width(); ++x) {
        const bool differs = alpha ? ABefore.AlphaScanline(y)[x] != AAfter.AlphaScanline(y)[x]
                                   : ABefore.Pixel(x, y) != AAfter.Pixel(x, y);
        if (differs && !AFill) bytes += alpha ? 1 : 3;
        if (differs && !running) bytes += sizeof(TSpan);
        running = differs;
      }
    }
  return bytes;
}

// Undoes and redoes the session's only step twice: the map is exactly
// ABefore, then AAfter, with the alpha map in step each time.
void ExpectUndoAndRedoExact(TSession& AShown, const TPngImage& ABefore, const TPngImage& AAfter) {
  for (int round = 0; round < 2; ++round) {
    AShown.Session.Undo();
    EXPECT_EQ(Pixels(AShown.Map()), Pixels(ABefore));
    EXPECT_THAT(StaleAlphaMap(AShown), IsEmpty());
    EXPECT_FALSE(AShown.History.CanUndo());
    AShown.Session.Redo();
    EXPECT_EQ(Pixels(AShown.Map()), Pixels(AAfter));
    EXPECT_THAT(StaleAlphaMap(AShown), IsEmpty());
    EXPECT_FALSE(AShown.History.CanRedo());
  }
}

}  // namespace

// ---- Presses ----------------------------------------------------------------

class PaintSessionPenClick : public testing::TestWithParam<int32_t> {};

TEST_P(PaintSessionPenClick, SetsOnePixelWhateverThePenSize) {
  TSession shown;
  shown.Session.SetPenSize(GetParam());
  const std::vector<uint8_t> alphas = Alphas(shown.Map());
  shown.Click({3, 1});
  EXPECT_THAT(shown.Colours(), ElementsAre("........", "...#....", "........", "........"));
  EXPECT_EQ(Alphas(shown.Map()), alphas);
  EXPECT_EQ(shown.Target.Reported, (TRect{3, 1, 4, 2}));
}

INSTANTIATE_TEST_SUITE_P(PenSizes, PaintSessionPenClick, testing::Values(1, 5));

// A press outside the map does nothing, with any tool: the pickers pick
// nothing there.
struct TOutsideCase {
  std::string Name;
  TEditTool Tool;
  TPoint At;
  int ColoursPicked, AlphasPicked;
  TColor ForeGround;
  uint8_t Alpha;
};
void PrintTo(const TOutsideCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintSessionOutside : public testing::TestWithParam<TOutsideCase> {};

TEST_P(PaintSessionOutside, ChangesNoPixel) {
  const TOutsideCase& c = GetParam();
  TSession shown;
  shown.Map().AlphaScanline(2)[7] = 77;
  shown.Session.CopyAlphaToBackMap(7, 2, 7, 2);
  shown.Session.SetTool(c.Tool);
  shown.Session.SetForeGround(clRed);
  shown.Session.SetAlpha(200);
  const std::vector<uint8_t> before = Pixels(shown.Map());
  shown.Drag({c.At, {c.At.X + 1, c.At.Y}});
  EXPECT_EQ(Pixels(shown.Map()), before);
  EXPECT_EQ(shown.ColoursPicked, c.ColoursPicked);
  EXPECT_EQ(shown.AlphasPicked, c.AlphasPicked);
  EXPECT_EQ(shown.Session.ForeGround(), c.ForeGround);
  EXPECT_EQ(shown.Session.Alpha(), c.Alpha);
  EXPECT_EQ(shown.History.Stack().count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, PaintSessionOutside,
    testing::Values(TOutsideCase{"pen sets nothing", tePen, {8, 2}, 0, 0, clRed, 200},
                    TOutsideCase{"fill fills nothing", teFill, {8, 2}, 0, 0, clRed, 200},
                    TOutsideCase{"eraser draws nothing", teErase, {9, 2}, 0, 0, clRed, 200},
                    TOutsideCase{"alpha pen draws nothing", teAlphaPen, {9, 2}, 0, 0, clRed, 200},
                    TOutsideCase{"colour picker picks nothing", teColorPick, {8, 2}, 0, 0, clRed, 200},
                    TOutsideCase{"alpha picker past the edge picks nothing", teAlphaPick, {8, 2}, 0, 0, clRed, 200},
                    TOutsideCase{"alpha picker above the map picks nothing", teAlphaPick, {-3, -1}, 0, 0, clRed, 200}),
    CaseName<TOutsideCase>);

// The pickers stay the tool: every press picks again and tells.
TEST(PaintSessionPick, PickersTakeThePixelsColourOrAlphaAndTell) {
  TSession shown;
  shown.Map().SetPixel(2, 1, Blue);
  shown.Session.SetTool(teColorPick);
  shown.Click({2, 1});
  EXPECT_EQ(shown.Session.ForeGround(), Blue);
  shown.Click({5, 3});
  EXPECT_EQ(shown.Session.ForeGround(), clWhite);
  shown.Session.SetTool(teAlphaPick);
  shown.Click({0, 2});
  EXPECT_EQ(shown.Session.Alpha(), 0);
  shown.Click({5, 2});
  EXPECT_EQ(shown.Session.Alpha(), 128);
  EXPECT_EQ(shown.ColoursPicked, 2);
  EXPECT_EQ(shown.AlphasPicked, 2);
  EXPECT_EQ(shown.Session.Tool(), teAlphaPick);
  EXPECT_EQ(shown.History.Stack().count(), 0);
}

// ---- Strokes ----------------------------------------------------------------

// A drag of a tool over a picture: the colours after it, the alpha left
// alone unless the alpha pen drew (then AlphaRow is row 1's alpha).
struct TStrokeCase {
  std::string Name;
  TEditTool Tool;
  int32_t PenSize;
  TPicture Before;
  std::vector<TPoint> Path;
  TPicture After;
  std::vector<uint8_t> AlphaRow;
};
void PrintTo(const TStrokeCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintSessionStroke : public testing::TestWithParam<TStrokeCase> {};

// The area reported changed covers every pixel that changed.
TEST_P(PaintSessionStroke, DrawsTheLinesAndReportsWhereTheyChangedTheMap) {
  const TStrokeCase& c = GetParam();
  TSession shown(c.Before);
  shown.Session.SetTool(c.Tool);
  shown.Session.SetPenSize(c.PenSize);
  shown.Session.SetBackGround(Blue);
  shown.Session.SetAlpha(255);
  const std::unique_ptr<TPngImage> before = CopyOf(shown.Map());
  shown.Drag(c.Path);
  EXPECT_EQ(shown.Colours(), c.After);
  const std::vector<uint8_t> alphas = Alphas(shown.Map());
  if (c.AlphaRow.empty())
    EXPECT_EQ(alphas, Alphas(*before));
  else
    EXPECT_EQ(std::vector<uint8_t>(alphas.begin() + 8, alphas.begin() + 16), c.AlphaRow);
  const TRect changed = Differences(*before, shown.Map());
  EXPECT_EQ(Union(shown.Target.Reported, changed), shown.Target.Reported);
  EXPECT_THAT(StaleAlphaMap(shown), IsEmpty());
}

const TPicture Blank(4, "........"), Black(4, "########");

INSTANTIATE_TEST_SUITE_P(
    Tools, PaintSessionStroke,
    testing::Values(
        TStrokeCase{"pen joins its segments and paints the last point", tePen, 1, Blank,
                    {{0, 0}, {4, 0}, {4, 3}}, {"#####...", "....#...", "....#...", "....#..."}, {}},
        TStrokeCase{"eraser draws the background colour, both ends", teErase, 1, Black, {{0, 1}, {6, 1}},
                    {"########", "bbbbbbb#", "########", "########"}, {}},
        TStrokeCase{"wide pen covers the rows beside the line and its end", tePen, 3, Blank, {{1, 1}, {5, 1}},
                    {"#######.", "#######.", "#######.", "........"}, {}},
        TStrokeCase{"alpha pen sets the alpha only, both ends", teAlphaPen, 1, Blank, {{1, 1}, {5, 1}}, Blank,
                    {0, 255, 255, 255, 255, 255, 128, 128}},
        TStrokeCase{"a press alone of the eraser draws nothing", teErase, 3, Black, {{2, 2}}, Black, {}}),
    CaseName<TStrokeCase>);

// ---- Colour with alpha ------------------------------------------------------

// A tool over a white map split by a black wall at column 3, its alpha 0 in
// column 0 and 128 elsewhere, with UseColoursWithAlpha. Paths end past the map, so that whether a
// stroke draws its last point does not matter.
struct TPaintAlphaCase {
  std::string Name;
  TEditTool Tool;
  bool PaintAlpha, FillAll;
  std::vector<TPoint> Path;
  TPicture After;
  std::vector<uint8_t> AlphaRow;  // row 1's alpha after
};
void PrintTo(const TPaintAlphaCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintSessionPaintAlpha : public testing::TestWithParam<TPaintAlphaCase> {};

namespace {

// Blue at alpha 40 in front, red at alpha 0 behind.
void UseColoursWithAlpha(TPaintSession& ASession) {
  ASession.SetForeGround(Blue);
  ASession.SetForeGroundAlpha(40);
  ASession.SetBackGround(clRed);
  ASession.SetBackGroundAlpha(0);
}

}  // namespace

// With the switch on, colour and alpha are written together and the alpha
// map follows; off, the alpha stays whatever the colours carry.
TEST_P(PaintSessionPaintAlpha, WritesTheColoursAlphaWithItsColourOnlyWhenSwitchedOn) {
  const TPaintAlphaCase& c = GetParam();
  TSession shown(TPicture(4, "...#...."));
  shown.Session.SetTool(c.Tool);
  shown.Session.SetPaintAlpha(c.PaintAlpha);
  shown.Session.SetFillAll(c.FillAll);
  UseColoursWithAlpha(shown.Session);
  const std::unique_ptr<TPngImage> before = CopyOf(shown.Map());
  shown.Drag(c.Path);
  EXPECT_EQ(shown.Colours(), c.After);
  const std::vector<uint8_t> alphas = Alphas(shown.Map());
  EXPECT_EQ(std::vector<uint8_t>(alphas.begin() + 8, alphas.begin() + 16), c.AlphaRow);
  EXPECT_THAT(StaleAlphaMap(shown), IsEmpty());
  EXPECT_EQ(Union(shown.Target.Reported, Differences(*before, shown.Map())), shown.Target.Reported);
}

const std::vector<uint8_t> Row1Before{0, 128, 128, 128, 128, 128, 128, 128};

INSTANTIATE_TEST_SUITE_P(
    Tools, PaintSessionPaintAlpha,
    testing::Values(
        TPaintAlphaCase{"pen click", tePen, true, false, {{1, 1}},
                        {"...#....", ".b.#....", "...#....", "...#...."}, {0, 40, 128, 128, 128, 128, 128, 128}},
        TPaintAlphaCase{"pen stroke", tePen, true, false, {{5, 0}, {5, 4}},
                        {"...#.b..", "...#.b..", "...#.b..", "...#.b.."}, {0, 128, 128, 128, 128, 40, 128, 128}},
        TPaintAlphaCase{"eraser clears", teErase, true, false, {{0, 1}, {8, 1}},
                        {"...#....", "rrrrrrrr", "...#....", "...#...."}, std::vector<uint8_t>(8, 0)},
        TPaintAlphaCase{"fill takes the pressed alpha only", teFill, true, false, {{1, 1}},
                        {".bb#....", ".bb#....", ".bb#....", ".bb#...."}, {0, 40, 40, 128, 128, 128, 128, 128}},
        TPaintAlphaCase{"fill all takes the pressed alpha everywhere", teFill, true, true, {{1, 1}},
                        {".bb#bbbb", ".bb#bbbb", ".bb#bbbb", ".bb#bbbb"}, {0, 40, 40, 128, 40, 40, 40, 40}},
        TPaintAlphaCase{"rectangle dragged out and back writes alpha where it ends", teRect, true, false,
                        {{1, 0}, {6, 3}, {5, 2}},
                        {".bbbbb..", ".b.#.b..", ".bbbbb..", "...#...."}, {0, 40, 128, 128, 128, 40, 128, 128}},
        TPaintAlphaCase{"line", teLine, true, false, {{0, 1}, {6, 1}},
                        {"...#....", "bbbbbbb.", "...#....", "...#...."}, {40, 40, 40, 40, 40, 40, 40, 128}},
        TPaintAlphaCase{"pen switched off", tePen, false, false, {{1, 1}},
                        {"...#....", ".b.#....", "...#....", "...#...."}, Row1Before},
        TPaintAlphaCase{"eraser switched off", teErase, false, false, {{0, 1}, {8, 1}},
                        {"...#....", "rrrrrrrr", "...#....", "...#...."}, Row1Before},
        TPaintAlphaCase{"fill all switched off takes every alpha", teFill, false, true, {{1, 1}},
                        {"bbb#bbbb", "bbb#bbbb", "bbb#bbbb", "bbb#bbbb"}, Row1Before}),
    CaseName<TPaintAlphaCase>);

// What the colour picker takes, the pen paints back, colour and alpha.
TEST(PaintSessionPaintAlpha, ColourPickerTakesTheAlphaThatThePenWritesBack) {
  TSession shown;
  shown.Map().SetPixel(2, 1, Blue);
  shown.Map().AlphaScanline(1)[2] = 77;
  shown.Session.CopyAlphaToBackMap(2, 1, 2, 1);
  shown.Session.SetTool(teColorPick);
  shown.Click({2, 1});
  EXPECT_EQ(shown.Session.ForeGround(), Blue);
  EXPECT_EQ(shown.Session.ForeGroundAlpha(), 77);
  EXPECT_EQ(shown.ColoursPicked, 1);
  shown.Session.SetTool(tePen);
  shown.Session.SetPaintAlpha(true);
  shown.Click({5, 3});
  EXPECT_EQ(shown.Map().Pixel(5, 3), Blue);
  EXPECT_EQ(shown.Map().AlphaScanline(3)[5], 77);
  EXPECT_THAT(StaleAlphaMap(shown), IsEmpty());
}

// ---- Undo and redo ----------------------------------------------------------

namespace {

// One edit of the session after its preparation, and the step it makes.
struct TUndoCase {
  std::string Name;
  std::function<void(TSession&)> Prepare, Edit;
  QString Step;
};
void PrintTo(const TUndoCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

void PenStroke(TSession& AShown) { AShown.Drag({{1, 1}, {5, 1}, {5, 3}}); }

void EraserStroke(TSession& AShown) {
  AShown.Session.SetTool(teErase);
  AShown.Session.SetBackGround(Blue);
  AShown.Drag({{2, 0}, {2, 3}});
}

void AlphaStroke(TSession& AShown) {
  AShown.Session.SetTool(teAlphaPen);
  AShown.Session.SetAlpha(0);
  AShown.Drag({{0, 2}, {6, 2}});
}

// A red box of (3, 0)-(5, 2) inclusive around one white pixel.
void DrawABox(TSession& AShown) {
  for (int32_t i = 3; i <= 5; ++i)
    for (const TPoint edge : {TPoint{i, 0}, TPoint{i, 2}, TPoint{3, i - 3}, TPoint{5, i - 3}})
      AShown.Map().SetPixel(edge.X, edge.Y, clRed);
}

void FillAt(TSession& AShown, TPoint APoint) {
  AShown.Session.SetTool(teFill);
  AShown.Session.SetForeGround(Blue);
  AShown.Click(APoint);
}

// With the switch on: a wide pen of blue at alpha 40, an eraser of clear
// red, a fill, a fill of every white pixel.
void PaintAlphaWith(TSession& AShown, TEditTool ATool, bool AFillAll) {
  AShown.Session.SetPaintAlpha(true);
  AShown.Session.SetFillAll(AFillAll);
  AShown.Session.SetTool(ATool);
  AShown.Session.SetPenSize(3);
  UseColoursWithAlpha(AShown.Session);
  AShown.Drag({{1, 1}, {5, 2}});
}

void WidePenStroke(TSession& AShown) {
  AShown.Session.SetPenSize(3);
  AShown.Drag({{3, 1}, {4, 1}});
}

// The stroke passes its own pixels again in another colour, or another
// alpha, or with another tool: each is kept as it was before the stroke.
void StrokeThatChangesAtTheTurn(TSession& AShown, const std::function<void(TPaintSession&)>& AChange) {
  AShown.Session.Press({1, 1});
  AShown.Session.MoveTo({6, 1});
  AChange(AShown.Session);
  AShown.Session.MoveTo({2, 1});
  AShown.Session.MoveTo({2, 3});
  AShown.Session.Release();
}

void PenBackInRed(TSession& AShown) {
  StrokeThatChangesAtTheTurn(AShown, [](TPaintSession& ASession) { ASession.SetForeGround(clRed); });
}

void AlphaPenBackOpaque(TSession& AShown) {
  AShown.Session.SetTool(teAlphaPen);
  AShown.Session.SetAlpha(0);
  StrokeThatChangesAtTheTurn(AShown, [](TPaintSession& ASession) { ASession.SetAlpha(255); });
}

void PenBackWithTheAlphaPen(TSession& AShown) {
  StrokeThatChangesAtTheTurn(AShown, [](TPaintSession& ASession) {
    ASession.SetTool(teAlphaPen);
    ASession.SetAlpha(0);
  });
}

}  // namespace

class PaintSessionUndo : public testing::TestWithParam<TUndoCase> {};

// Undo brings back the pixels from before, redo those from after, colour
// and alpha, with the alpha map in step; the step keeps no more than the
// pixels the edit changed.
TEST_P(PaintSessionUndo, RestoresTheExactPixelsBothWays) {
  TSession shown;
  if (GetParam().Prepare) GetParam().Prepare(shown);
  const std::unique_ptr<TPngImage> before = CopyOf(shown.Map());
  GetParam().Edit(shown);
  const std::unique_ptr<TPngImage> after = CopyOf(shown.Map());
  ASSERT_NE(Pixels(*before), Pixels(*after));
  ASSERT_EQ(shown.History.Stack().count(), 1);
  EXPECT_EQ(shown.History.UndoText(), GetParam().Step);
  EXPECT_LE(LastStep(shown.History).Bytes(), MostKept(*before, *after, GetParam().Step == "Fill"));
  ExpectUndoAndRedoExact(shown, *before, *after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PaintSessionUndo,
    testing::Values(
        TUndoCase{"pen stroke, its last point undrawn", nullptr, PenStroke, "Pen"},
        TUndoCase{"eraser stroke", nullptr, EraserStroke, "Erase"},
        TUndoCase{"alpha pen stroke, column 0 clear already", nullptr, AlphaStroke, "Alpha Pen"},
        TUndoCase{"fill inside a box", DrawABox, [](TSession& AShown) { FillAt(AShown, {4, 1}); }, "Fill"},
        TUndoCase{"fill of the whole map", nullptr, [](TSession& AShown) { FillAt(AShown, {4, 1}); }, "Fill"},
        TUndoCase{"wide pen stroke, its end drawn", nullptr, WidePenStroke, "Pen"},
        TUndoCase{"pen back over its stroke in another colour", nullptr, PenBackInRed, "Pen"},
        TUndoCase{"alpha pen back over its stroke with another alpha", nullptr, AlphaPenBackOpaque, "Alpha Pen"},
        TUndoCase{"pen turning into the alpha pen", nullptr, PenBackWithTheAlphaPen, "Pen"},
        TUndoCase{"pen writing alpha", nullptr, [](TSession& AShown) { PaintAlphaWith(AShown, tePen, false); }, "Pen"},
        TUndoCase{"eraser writing alpha", nullptr, [](TSession& AShown) { PaintAlphaWith(AShown, teErase, false); },
                  "Erase"},
        TUndoCase{"fill writing alpha", DrawABox, [](TSession& AShown) { PaintAlphaWith(AShown, teFill, false); },
                  "Fill"},
        TUndoCase{"fill all writing alpha", DrawABox, [](TSession& AShown) { PaintAlphaWith(AShown, teFill, true); },
                  "Fill"},
        TUndoCase{"fill all", DrawABox,
                  [](TSession& AShown) {
                    AShown.Session.SetFillAll(true);
                    FillAt(AShown, {4, 1});
                  },
                  "Fill"}),
    CaseName<TUndoCase>);

// A fill of odd shapes, pressed at At in blue: exactly the 4-connected area
// of the pressed colour, alpha untouched, undone and redone exactly.
struct TFillCase {
  std::string Name;
  TPicture Before;
  TPoint At;
  TPicture After;
  bool All = false;  // every pixel of the colour, connected or not
};
void PrintTo(const TFillCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintSessionFill : public testing::TestWithParam<TFillCase> {};

TEST_P(PaintSessionFill, FillsTheAreaKeepsItsSpansAndUndoesExactly) {
  const TFillCase& c = GetParam();
  TSession shown(c.Before, [](int32_t X, int32_t Y) { return static_cast<uint8_t>(X * 37 + Y * 11); });
  const std::unique_ptr<TPngImage> before = CopyOf(shown.Map());
  shown.Session.SetFillAll(c.All);
  FillAt(shown, c.At);
  EXPECT_EQ(shown.Colours(), c.After);
  EXPECT_EQ(Alphas(shown.Map()), Alphas(*before));
  ASSERT_EQ(shown.History.Stack().count(), 1);
  EXPECT_LE(LastStep(shown.History).Bytes(), MostKept(*before, shown.Map(), true));
  const std::unique_ptr<TPngImage> after = CopyOf(shown.Map());
  ExpectUndoAndRedoExact(shown, *before, *after);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PaintSessionFill,
    testing::Values(TFillCase{"a ring",
                              {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"},
                              {1, 3},
                              {"......", ".bbbb.", ".b..b.", ".b..b.", ".bbbb.", "......"}},
                    TFillCase{"a region with holes",
                              {"........", ".#..##..", "....##.#", ".#.....#", "......#."},
                              {0, 0},
                              {"bbbbbbbb", "b#bb##bb", "bbbb##b#", "b#bbbbb#", "bbbbbb#."}},
                    TFillCase{"one pixel among its diagonals",
                              {".#..", "#.#.", ".#..", "...."},
                              {1, 1},
                              {".#..", "#b#.", ".#..", "...."}},
                    TFillCase{"a comb of one-pixel teeth",
                              {"#.#.#.#.", "#.#.#.#.", "#.......", "########"},
                              {3, 0},
                              {"#b#b#b#b", "#b#b#b#b", "#bbbbbbb", "########"}},
                    TFillCase{"the whole map", {"rrrrr", "rrrrr"}, {4, 1}, {"bbbbb", "bbbbb"}},
                    TFillCase{"all of the colour, in separate areas",
                              {"..#..#r.", "###.##r#", "..#r.#..", "#.####.."},
                              {4, 2},
                              {"bb#bb#rb", "###b##r#", "bb#rb#bb", "#b####bb"},
                              true}),
    CaseName<TFillCase>);

// The alpha pen copies the whole alpha map: where it was stale (here in
// places across a row longer than the blocks it is compared in), the map's
// alpha changes too, and the step keeps it.
TEST(PaintSessionHistory, AlphaPenOverAStaleAlphaMapUndoesExactly) {
  TSession shown(TPicture(3, std::string(80, '.')), [](int32_t, int32_t) -> uint8_t { return 9; });
  for (const int32_t x : {0, 31, 32, 33, 63, 64, 79}) shown.Map().AlphaScanline(2)[x] = 200;
  const std::unique_ptr<TPngImage> before = CopyOf(shown.Map());
  shown.Session.SetTool(teAlphaPen);
  shown.Session.SetAlpha(100);
  shown.Drag({{40, 0}, {45, 0}});
  const std::unique_ptr<TPngImage> after = CopyOf(shown.Map());
  EXPECT_EQ(after->AlphaScanline(2)[64], 9);
  EXPECT_EQ(after->AlphaScanline(0)[42], 100);
  EXPECT_LE(LastStep(shown.History).Bytes(), MostKept(*before, *after, false));
  shown.Session.Undo();
  EXPECT_EQ(Pixels(shown.Map()), Pixels(*before));
  shown.Session.Redo();
  EXPECT_EQ(Pixels(shown.Map()), Pixels(*after));
  EXPECT_THAT(StaleAlphaMap(shown), IsEmpty());
}

// The first fill of the largest map the editor is given keeps spans, not a
// copy of the map: it takes a small part of the memory of the map's planes.
TEST(PaintSessionFillMemory, FirstFillOfALargeMapTakesLittleFreshMemory) {
  TSession shown(TPicture(4096, std::string(4096, '.')), Opaque);
  const int64_t planesKiB = int64_t{4096} * 4096 * 4 / 1024;
  const int64_t grownKiB = memory::PeakGrowthKiB([&] { FillAt(shown, {100, 100}); });
  EXPECT_EQ(shown.Map().Pixel(4095, 4095), Blue);
  EXPECT_EQ(shown.History.Stack().count(), 1);
  EXPECT_LT(grownKiB, planesKiB / 8);
}

// Several steps back and forth; a new stroke after an undo drops the redo.
TEST(PaintSessionHistory, WalksBackAndForthAndANewStrokeDropsRedo) {
  TSession shown;
  std::vector<std::vector<uint8_t>> states{Pixels(shown.Map())};
  const auto fill = [](TSession& AShown) { FillAt(AShown, {7, 0}); };
  for (const auto& edit : std::vector<std::function<void(TSession&)>>{PenStroke, fill, AlphaStroke}) {
    edit(shown);
    states.push_back(Pixels(shown.Map()));
  }
  ASSERT_EQ(shown.History.Stack().count(), 3);
  for (size_t state = 3; state-- > 0;) {
    shown.Session.Undo();
    EXPECT_EQ(Pixels(shown.Map()), states[state]) << state;
  }
  for (size_t state = 1; state <= 3; ++state) {
    shown.Session.Redo();
    EXPECT_EQ(Pixels(shown.Map()), states[state]) << state;
  }
  shown.Session.Undo();
  shown.Session.Undo();
  shown.Session.SetTool(tePen);
  shown.Drag({{7, 3}, {6, 3}});
  EXPECT_FALSE(shown.History.CanRedo());
  EXPECT_EQ(shown.History.Stack().count(), 2);
  shown.Session.Undo();
  EXPECT_EQ(Pixels(shown.Map()), states[1]);
}

// Undone alpha is in the alpha map too: the next alpha-pen segment, which
// copies the whole alpha map, does not bring the undone alpha back.
TEST(PaintSessionHistory, AlphaPenAfterAnUndoWritesNoStaleAlpha) {
  TSession shown;
  const std::vector<uint8_t> alphas = Alphas(shown.Map());
  AlphaStroke(shown);
  shown.Session.Undo();
  shown.Session.SetAlpha(255);
  shown.Drag({{1, 0}, {3, 0}});
  std::vector<uint8_t> expected = alphas;
  expected[1] = expected[2] = expected[3] = 255;
  EXPECT_EQ(Alphas(shown.Map()), expected);
}

// Pickers, a quiet press, a fill of the pressed colour and strokes that
// paint what is there already change nothing and make no step; the history
// starts empty at every new map.
TEST(PaintSessionHistory, KeepsNoStepWithoutAChangeAndStartsEmptyAtANewMap) {
  TSession shown;
  for (const TEditTool tool : {teColorPick, teAlphaPick, teErase, teAlphaPen, teFill}) {
    shown.Session.SetTool(tool);
    shown.Session.SetForeGround(clWhite);
    shown.Click({2, 2});
  }
  shown.Session.SetAlpha(128);
  for (const TEditTool tool : {tePen, teErase, teAlphaPen}) {
    shown.Session.SetTool(tool);
    PenStroke(shown);
  }
  EXPECT_EQ(shown.History.Stack().count(), 0);
  shown.Session.SetTool(tePen);
  shown.Session.SetForeGround(clBlack);
  PenStroke(shown);
  ASSERT_TRUE(shown.History.CanUndo());
  shown.Session.NewMap(8, 4);
  EXPECT_EQ(shown.History.Stack().count(), 0);
}

// An undo during a stroke keeps the stroke so far as its step and undoes
// it; the moves after it draw nothing.
TEST(PaintSessionHistory, UndoDuringAStrokeEndsIt) {
  TSession shown;
  const std::vector<uint8_t> before = Pixels(shown.Map());
  shown.Session.Press({1, 1});
  shown.Session.MoveTo({4, 1});
  shown.Session.Undo();
  EXPECT_EQ(Pixels(shown.Map()), before);
  EXPECT_FALSE(shown.Session.Drawing());
  shown.Session.MoveTo({4, 3});
  shown.Session.Release();
  EXPECT_EQ(Pixels(shown.Map()), before);
  EXPECT_TRUE(shown.History.CanRedo());
}

// Paint that lands only where the map is fully transparent shows nothing:
// the session tells once its step is made, and not for paint that shows.
TEST(PaintSessionUnseen, TellsOfPaintOnlyWhereTheMapIsClear) {
  TSession shown;
  shown.Drag({{0, 0}, {0, 3}});
  EXPECT_EQ(shown.Unseen, 1);
  FillAt(shown, {3, 1});
  EXPECT_EQ(shown.Unseen, 1);
  shown.Session.SetTool(tePen);
  shown.Session.SetForeGround(clBlack);
  shown.Drag({{0, 3}, {3, 3}});
  EXPECT_EQ(shown.Unseen, 1);
}

// ---- Shapes -----------------------------------------------------------------

namespace {

constexpr int32_t ShapeMapSize = 17;

// A picture of the shape map with '#' where AInside holds.
TPicture PictureWhere(const std::function<bool(int32_t X, int32_t Y)>& AInside) {
  TPicture picture(ShapeMapSize, std::string(ShapeMapSize, '.'));
  for (int32_t y = 0; y < ShapeMapSize; ++y)
    for (int32_t x = 0; x < ShapeMapSize; ++x)
      if (AInside(x, y)) picture[size_t(y)][size_t(x)] = '#';
  return picture;
}

// The pixels of a line from A to B of width AWidth, found slowly: at width 1
// the pixel nearest the ideal line at each step along the longer axis (a tie
// toward B); wider, the pixels whose centres lie within AWidth / 2 of the
// segment between the ends' centres (their lower right corners for an even
// width).
TPicture ReferenceLine(TPoint A, TPoint B, int32_t AWidth) {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  if (AWidth <= 1) {
    const int steps = static_cast<int>(std::max(std::abs(dx), std::abs(dy)));
    std::set<std::pair<int32_t, int32_t>> pixels;
    for (int k = 0; k <= steps; ++k) {
      const double t = steps == 0 ? 0 : double(k) / steps;
      const auto nearest = [&](int32_t AFrom, double ADelta) {
        const double at = AFrom + ADelta * t;
        return static_cast<int32_t>(ADelta < 0 ? std::ceil(at - 0.5) : std::floor(at + 0.5));
      };
      pixels.insert({nearest(A.X, dx), nearest(A.Y, dy)});
    }
    return PictureWhere([&](int32_t X, int32_t Y) { return pixels.count({X, Y}) > 0; });
  }
  const double shift = AWidth % 2 == 0 ? 0.5 : 0;
  return PictureWhere([&](int32_t X, int32_t Y) {
    const double px = X - A.X - shift, py = Y - A.Y - shift, length2 = dx * dx + dy * dy;
    const double t = length2 == 0 ? 0 : std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
    return std::hypot(px - t * dx, py - t * dy) <= AWidth / 2.0 + 1e-9;
  });
}

// The rectangle with inclusive corners A and B: its outline AWidth thick
// inside it, or all of it.
TPicture ReferenceRectangle(TPoint A, TPoint B, int32_t AWidth, bool AFilled) {
  const int32_t left = std::min(A.X, B.X), right = std::max(A.X, B.X);
  const int32_t top = std::min(A.Y, B.Y), bottom = std::max(A.Y, B.Y);
  return PictureWhere([&](int32_t X, int32_t Y) {
    if (X < left || X > right || Y < top || Y > bottom) return false;
    const int32_t toEdge = std::min({X - left, right - X, Y - top, bottom - Y});
    return AFilled || toEdge < AWidth;
  });
}

// A drag of a shape tool on a white map, the pointer moved about first.
struct TShapeDrag {
  TEditTool Tool;
  int32_t Width;
  TPoint From, To;
  bool Shift = false;
};

void DragShape(TSession& AShown, const TShapeDrag& ADrag) {
  AShown.Session.SetTool(ADrag.Tool);
  AShown.Session.SetPenSize(ADrag.Width);
  AShown.Session.SetConstrained(ADrag.Shift);
  AShown.Drag({ADrag.From, {0, 16}, {16, 0}, ADrag.To});
}

}  // namespace

class PaintSessionLine : public testing::TestWithParam<int32_t> {};

// Both ends drawn, in every octant, along the axes and the diagonals, with
// ties between two pixels both ways.
TEST_P(PaintSessionLine, DrawsTheReferenceLineInEveryDirection) {
  const TPoint centre{8, 8};
  for (const TPoint end : {TPoint{14, 10}, TPoint{10, 14}, TPoint{6, 14}, TPoint{2, 10}, TPoint{2, 6},
                           TPoint{6, 2}, TPoint{10, 2}, TPoint{14, 6}, TPoint{14, 8}, TPoint{8, 15},
                           TPoint{3, 13}, TPoint{12, 4}, TPoint{12, 9}, TPoint{4, 7}, TPoint{8, 8}}) {
    TSession shown(TPicture(ShapeMapSize, std::string(ShapeMapSize, '.')));
    DragShape(shown, {teLine, GetParam(), centre, end});
    EXPECT_EQ(shown.Colours(), ReferenceLine(centre, end, GetParam())) << end.X << ", " << end.Y;
  }
}

INSTANTIATE_TEST_SUITE_P(PenSizes, PaintSessionLine, testing::Values(1, 3));

// With Shift the line keeps to the nearest of the eight directions.
TEST(PaintSessionLineShift, KeepsToTheNearestDirection) {
  const TPoint centre{8, 8};
  const std::vector<std::pair<TPoint, TPoint>> ends{
      {{14, 10}, {14, 8}}, {{9, 2}, {8, 2}}, {{13, 4}, {13, 3}}, {{3, 12}, {3, 13}}, {{1, 7}, {1, 8}}};
  for (const auto& [pointer, end] : ends) {
    TSession shown(TPicture(ShapeMapSize, std::string(ShapeMapSize, '.')));
    DragShape(shown, {teLine, 1, centre, pointer, true});
    EXPECT_EQ(shown.Colours(), ReferenceLine(centre, end, 1)) << pointer.X << ", " << pointer.Y;
  }
}

struct TRectangleCase {
  std::string Name;
  TEditTool Tool;
  int32_t Width;
};
void PrintTo(const TRectangleCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintSessionRectangle : public testing::TestWithParam<TRectangleCase> {};

// Both corners included, whichever is pressed and whichever way they lie.
TEST_P(PaintSessionRectangle, DrawsTheReferenceRectangleFromEveryCorner) {
  const TRectangleCase& c = GetParam();
  const std::vector<std::pair<TPoint, TPoint>> corners{
      {{3, 2}, {12, 9}}, {{12, 9}, {3, 2}}, {{3, 9}, {12, 2}}, {{12, 2}, {3, 9}}, {{5, 5}, {5, 5}}, {{2, 4}, {14, 5}}};
  for (const auto& [from, to] : corners) {
    TSession shown(TPicture(ShapeMapSize, std::string(ShapeMapSize, '.')));
    DragShape(shown, {c.Tool, c.Width, from, to});
    EXPECT_EQ(shown.Colours(), ReferenceRectangle(from, to, c.Width, c.Tool == teFilledRect))
        << from.X << ", " << from.Y << " to " << to.X << ", " << to.Y;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, PaintSessionRectangle,
                         testing::Values(TRectangleCase{"outline", teRect, 1},
                                         TRectangleCase{"outline 3 wide", teRect, 3},
                                         TRectangleCase{"filled", teFilledRect, 1}),
                         CaseName<TRectangleCase>);

// While dragged the shape shows at the pointer's last place and is no step;
// the release makes it one, which keeps no more than the pixels it changed
// and undoes and redoes exactly. Its extent is told as it changes.
TEST(PaintSessionShapePreview, FollowsThePointerAndIsOneStepAtTheRelease) {
  TSession shown(TPicture(4, "........"), [](int32_t X, int32_t Y) { return static_cast<uint8_t>(X * 30 + Y); });
  const std::unique_ptr<TPngImage> before = CopyOf(shown.Map());
  shown.Session.SetTool(teRect);
  shown.Session.Press({1, 0});
  shown.Session.MoveTo({6, 3});
  EXPECT_EQ(shown.Colours(), (TPicture{".######.", ".#....#.", ".#....#.", ".######."}));
  shown.Session.MoveTo({3, 1});
  EXPECT_EQ(shown.Colours(), (TPicture{".###....", ".###....", "........", "........"}));
  EXPECT_EQ(shown.History.Stack().count(), 0);
  EXPECT_EQ(Alphas(shown.Map()), Alphas(*before));
  shown.Session.Release();
  ASSERT_EQ(shown.History.Stack().count(), 1);
  EXPECT_EQ(shown.History.UndoText(), "Rectangle");
  EXPECT_THAT(shown.Shapes, ElementsAre(TRect{1, 0, 2, 1}, TRect{1, 0, 7, 4}, TRect{1, 0, 4, 2}, std::nullopt));
  const std::unique_ptr<TPngImage> after = CopyOf(shown.Map());
  EXPECT_LE(LastStep(shown.History).Bytes(), MostKept(*before, *after, false));
  ExpectUndoAndRedoExact(shown, *before, *after);
}
