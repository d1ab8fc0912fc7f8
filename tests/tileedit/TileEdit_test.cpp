#include "tileedit/TileEdit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/PixelRows.h"
#include "render/ReferenceComposition.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "support/Mouse.h"
#include "support/TestPictures.h"
#include "image/Spans.h"
#include "support/Memory.h"
#include "support/TraceCapture.h"

using testing::ElementsAre;

using namespace test_pictures;

namespace {

// ---- Helpers ----------------------------------------------------------------

// The editor with its map open to the tests.
class TTestEdit : public TTileEdit {
 public:
  using TTileEdit::TTileEdit;
  TPngImage& Map() { return MutableTileMap(); }
};

constexpr TColor Green = RGB(0, 255, 0), Blue = RGB(0, 0, 255);

// The letters of the colours in the tests' pictures of maps.
const std::vector<std::pair<char, TColor>> Palette{{'.', clWhite}, {'K', clBlack}, {'G', Green}, {'B', Blue}};

// The map's colour plane as letters of the palette, '?' for any other colour.
std::vector<std::string> Colours(const TPngImage& AMap) {
  return Picture(ScreenImage(AMap), [](TColor AColor) {
    for (const auto& [letter, colour] : Palette)
      if (colour == AColor) return letter;
    return '?';
  });
}

TColor ColourOf(char ALetter) {
  for (const auto& [letter, colour] : Palette)
    if (letter == ALetter) return colour;
  throw std::invalid_argument("no colour for this letter");
}

// The map's alpha plane, one value a pixel.
std::vector<uint8_t> Alphas(const TPngImage& AMap) {
  std::vector<uint8_t> alphas;
  for (int32_t y = 0; y < AMap.Height(); ++y)
    alphas.insert(alphas.end(), AMap.AlphaScanline(y), AMap.AlphaScanline(y) + AMap.Width());
  return alphas;
}

// An editor in a window with room around it, zoomed so that one map pixel
// is 4 x 4 control pixels; its alpha map up to date.
struct TShownEditor {
  QWidget Window;
  TTestEdit* Editor = new TTestEdit(&Window);

  // An 8 x 4 map in tiles of 4, white, alpha 128 but for a clear column 0.
  TShownEditor()
      : TShownEditor(std::vector<std::string>(4, "........"),
                     [](int32_t X, int32_t) -> uint8_t { return X == 0 ? 0 : 128; }, 4) {}
  // A map of the letters of AColours in tiles of ATileSize, its alpha by AAlpha.
  TShownEditor(const std::vector<std::string>& AColours, const TAlphaRule& AAlpha, int32_t ATileSize) {
    const int32_t width = static_cast<int32_t>(AColours[0].size()), height = static_cast<int32_t>(AColours.size());
    Window.resize(std::max(300, width * 4 + 40), std::max(200, height * 4 + 40));
    Editor->move(20, 20);
    Editor->NewTileMap(ATileSize, width / ATileSize, height / ATileSize);
    Editor->SetAllowSelecting(false);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        Editor->Map().SetPixel(x, y, ColourOf(AColours[y][x]));
        Editor->Map().AlphaScanline(y)[x] = AAlpha(x, y);
      }
    Editor->CopyAlphaToBackMap(0, 0, width, height);
    Editor->SetScale(4);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  // A control point on map pixel (X, Y), a quarter in: it rounds to the pixel.
  static QPoint At(int32_t X, int32_t Y) { return QPoint(X * 4 + 1, Y * 4 + 1); }
  // A drag through the map pixels, pressed at the first, released at the last.
  void Drag(const std::vector<TPoint>& APath) {
    TMouse mouse(*Editor);
    mouse.Press(At(APath.front().X, APath.front().Y));
    for (size_t i = 1; i < APath.size(); ++i) mouse.Move(At(APath[i].X, APath[i].Y));
    mouse.Release(At(APath.back().X, APath.back().Y));
  }
};

// Collects what reaches the error handler while it lives.
class TErrorLog {
 public:
  TErrorLog()
      : FPrevious(SetErrorHandler([this](std::exception_ptr AError) {
          try {
            std::rethrow_exception(AError);
          } catch (const std::exception& error) {
            Messages.push_back(error.what());
          }
        })) {}
  ~TErrorLog() { SetErrorHandler(FPrevious); }
  std::vector<std::string> Messages;

 private:
  TErrorHandler FPrevious;
};

}  // namespace

// ---- Construction and properties --------------------------------------------

TEST(TileEditModel, StartsWithThePenBlackOnWhiteOpaqueAndOnePixelWide) {
  TTileEdit editor(nullptr);
  EXPECT_EQ(editor.EditTool(), tePen);
  EXPECT_EQ(editor.ForeGroundColor(), clBlack);
  EXPECT_EQ(editor.BackGroundColor(), clWhite);
  EXPECT_EQ(editor.Alpha(), 255);
  EXPECT_EQ(editor.PenSize(), 1);
  EXPECT_FALSE(editor.OnColorChange());
  EXPECT_FALSE(editor.OnAlphaChange());
  EXPECT_EQ(editor.AlphaMap().Width(), 105);
  EXPECT_EQ(editor.AlphaMap().Height(), 105);
  EXPECT_EQ(editor.AlphaMap().ColorType(), COLOR_RGBALPHA);
  EXPECT_EQ(editor.AlphaMap().BitDepth(), 16);
}

TEST(TileEditModel, NewMapSizesTheAlphaMapAndKeepsTheSettings) {
  TTileEdit editor(nullptr);
  editor.SetEditTool(teAlphaPen);
  editor.SetAlpha(7);
  editor.SetPenSize(3);
  editor.SetForeGroundColor(Green);
  editor.SetScale(2);
  editor.NewTileMap(16, 3, 2);
  EXPECT_EQ(editor.AlphaMap().Width(), 48);
  EXPECT_EQ(editor.AlphaMap().Height(), 32);
  EXPECT_EQ(editor.Scale(), 1.0f);
  EXPECT_EQ(editor.EditTool(), teAlphaPen);
  EXPECT_EQ(editor.Alpha(), 7);
  EXPECT_EQ(editor.PenSize(), 3);
  EXPECT_EQ(editor.ForeGroundColor(), Green);
  EXPECT_THROW(editor.NewTileMap(16, 0, 2), EDivByZero);
  EXPECT_EQ(editor.AlphaMap().Width(), 48);
}

// ---- Presses ----------------------------------------------------------------

class TileEditPenClick : public testing::TestWithParam<int32_t> {};

TEST_P(TileEditPenClick, SetsOnePixelWhateverThePenSize) {
  TShownEditor shown;
  shown.Editor->SetPenSize(GetParam());
  const std::vector<uint8_t> alphas = Alphas(shown.Editor->TileMap());
  TMouse(*shown.Editor).Click(TShownEditor::At(3, 1));
  EXPECT_THAT(Colours(shown.Editor->TileMap()), ElementsAre("........", "...K....", "........", "........"));
  EXPECT_EQ(Alphas(shown.Editor->TileMap()), alphas);
}

INSTANTIATE_TEST_SUITE_P(PenSizes, TileEditPenClick, testing::Values(1, 5));

// The second press of a quick double click paints as the first does.
TEST(TileEditPen, DoubleClickSetsBothPixels) {
  TShownEditor shown;
  TMouse(*shown.Editor).DoubleClick(TShownEditor::At(1, 1), TShownEditor::At(2, 1));
  EXPECT_THAT(Colours(shown.Editor->TileMap()), ElementsAre("........", ".KK.....", "........", "........"));
}

class TileEditQuietClick : public testing::TestWithParam<TEditTool> {};

TEST_P(TileEditQuietClick, ChangesNothing) {
  TShownEditor shown;
  shown.Editor->SetEditTool(GetParam());
  shown.Editor->SetAlpha(0);
  shown.Editor->SetPenSize(3);
  const std::vector<uint8_t> alphas = Alphas(shown.Editor->TileMap());
  TMouse(*shown.Editor).Click(TShownEditor::At(3, 1));
  EXPECT_THAT(Colours(shown.Editor->TileMap()), ElementsAre("........", "........", "........", "........"));
  EXPECT_EQ(Alphas(shown.Editor->TileMap()), alphas);
}

INSTANTIATE_TEST_SUITE_P(EraserAndAlphaPen, TileEditQuietClick, testing::Values(teErase, teAlphaPen));

// The area of the pressed colour, 4-connected, colour plane only.
TEST(TileEditFill, FillsTheAreaOfThePressedColourAndLeavesAlpha) {
  TShownEditor shown;
  TPngImage& map = shown.Editor->Map();
  for (int32_t y = 0; y < 4; ++y) map.SetPixel(4, y, clBlack);
  map.SetPixel(6, 1, clBlack);
  const std::vector<uint8_t> alphas = Alphas(map);
  shown.Editor->SetEditTool(teFill);
  shown.Editor->SetForeGroundColor(Green);
  TMouse(*shown.Editor).Click(TShownEditor::At(1, 2));
  EXPECT_THAT(Colours(map), ElementsAre("GGGGK...", "GGGGK.K.", "GGGGK...", "GGGGK..."));
  EXPECT_EQ(Alphas(map), alphas);

  shown.Editor->SetForeGroundColor(clBlack);  // the pressed pixel's colour already
  TMouse(*shown.Editor).Click(TShownEditor::At(4, 0));
  EXPECT_THAT(Colours(map), ElementsAre("GGGGK...", "GGGGK.K.", "GGGGK...", "GGGGK..."));
}

// The picker stays the tool: every click picks again and tells.
TEST(TileEditPick, ColourPickerTakesThePixelsColourAndTells) {
  TShownEditor shown;
  shown.Editor->Map().SetPixel(2, 1, Blue);
  shown.Editor->SetEditTool(teColorPick);
  std::vector<TColor> told;
  shown.Editor->SetOnColorChange([&](QObject* ASender) {
    EXPECT_EQ(ASender, shown.Editor);
    told.push_back(shown.Editor->ForeGroundColor());
  });
  TMouse mouse(*shown.Editor);
  mouse.Click(TShownEditor::At(2, 1));
  mouse.Click(TShownEditor::At(5, 3));
  EXPECT_THAT(told, ElementsAre(Blue, clWhite));
  EXPECT_EQ(shown.Editor->EditTool(), teColorPick);
  EXPECT_EQ(Colours(shown.Editor->TileMap())[1], "..B.....");
}

TEST(TileEditPick, AlphaPickerTakesThePixelsAlphaAndTells) {
  TShownEditor shown;
  shown.Editor->SetEditTool(teAlphaPick);
  std::vector<uint8_t> told;
  shown.Editor->SetOnAlphaChange([&](QObject* ASender) {
    EXPECT_EQ(ASender, shown.Editor);
    told.push_back(shown.Editor->Alpha());
  });
  TMouse mouse(*shown.Editor);
  mouse.Click(TShownEditor::At(0, 2));
  mouse.Click(TShownEditor::At(5, 2));
  EXPECT_THAT(told, ElementsAre(0, 128));
}

// Points outside the map pick the nearest edge pixel's alpha.
TEST(TileEditPick, AlphaOutsideTheMapIsTheNearestEdges) {
  TShownEditor shown;
  shown.Editor->SetScale(1);
  shown.Editor->Map().AlphaScanline(0)[7] = 9;
  shown.Editor->SetEditTool(teAlphaPick);
  for (const QPoint& at : {QPoint(-1, -1), QPoint(18, 0)}) {
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.Editor, &press);
    EXPECT_EQ(shown.Editor->Alpha(), at.x() < 0 ? 0 : 9);
  }
}

// At 800 % a press more than halfway across the last column rounds to the
// column past the map.
struct TPastEdgeCase {
  std::string Name;
  TEditTool Tool;
  bool ColourTold, AlphaTold;
  TColor ForeGround;
  uint8_t Alpha;
};
void PrintTo(const TPastEdgeCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TileEditPastTheEdge : public testing::TestWithParam<TPastEdgeCase> {};

TEST_P(TileEditPastTheEdge, ActsAsForAPointOutsideTheMap) {
  const TPastEdgeCase& c = GetParam();
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  editor.SetScale(8);
  editor.Map().AlphaScanline(2)[7] = 77;
  editor.SetEditTool(c.Tool);
  editor.SetForeGroundColor(Green);
  editor.SetAlpha(200);
  int colourTold = 0, alphaTold = 0;
  editor.SetOnColorChange([&](QObject*) { ++colourTold; });
  editor.SetOnAlphaChange([&](QObject*) { ++alphaTold; });
  const std::vector<uint8_t> alphas = Alphas(editor.TileMap());
  TMouse(editor).Click(QPoint(63, 17));  // map (7.875, 2.125): (8, 2)
  EXPECT_THAT(Colours(editor.TileMap()), ElementsAre("........", "........", "........", "........"));
  EXPECT_EQ(Alphas(editor.TileMap()), alphas);
  EXPECT_EQ(colourTold, c.ColourTold ? 1 : 0);
  EXPECT_EQ(alphaTold, c.AlphaTold ? 1 : 0);
  EXPECT_EQ(editor.ForeGroundColor(), c.ForeGround);
  EXPECT_EQ(editor.Alpha(), c.Alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TileEditPastTheEdge,
    testing::Values(TPastEdgeCase{"pen sets nothing", tePen, false, false, Green, 200},
                    TPastEdgeCase{"fill fills nothing", teFill, false, false, Green, 200},
                    TPastEdgeCase{"eraser does nothing", teErase, false, false, Green, 200},
                    TPastEdgeCase{"colour picker picks black", teColorPick, true, false, clBlack, 200},
                    TPastEdgeCase{"alpha pen does nothing", teAlphaPen, false, false, Green, 200},
                    TPastEdgeCase{"alpha picker takes the last column", teAlphaPick, false, true, Green, 77}),
    CaseName<TPastEdgeCase>);

// ---- Strokes ----------------------------------------------------------------

// Width 1: each segment draws its start and not its end, so the stroke's
// last point stays undrawn; alpha stays, transparent pixels included.
TEST(TileEditStroke, PenDrawsJoinedSegmentsOnTheColourPlaneOnly) {
  TShownEditor shown;
  const std::vector<uint8_t> alphas = Alphas(shown.Editor->TileMap());
  shown.Drag({{0, 0}, {4, 0}, {4, 3}});
  EXPECT_THAT(Colours(shown.Editor->TileMap()), ElementsAre("KKKKK...", "....K...", "....K...", "........"));
  EXPECT_EQ(Alphas(shown.Editor->TileMap()), alphas);
}

TEST(TileEditStroke, EraserDrawsTheBackgroundColourAndLeavesAlpha) {
  TShownEditor shown;
  TPngImage& map = shown.Editor->Map();
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) map.SetPixel(x, y, clBlack);
  const std::vector<uint8_t> alphas = Alphas(map);
  shown.Editor->SetEditTool(teErase);
  shown.Drag({{0, 1}, {6, 1}});
  EXPECT_THAT(Colours(map), ElementsAre("KKKKKKKK", "......KK", "KKKKKKKK", "KKKKKKKK"));
  EXPECT_EQ(Alphas(map), alphas);
  shown.Editor->SetBackGroundColor(Blue);
  shown.Drag({{0, 3}, {3, 3}});
  EXPECT_EQ(Colours(map)[3], "BBBKKKKK");
}

TEST(TileEditStroke, WidePenCoversMoreThanTheLine) {
  TShownEditor shown;
  shown.Editor->SetPenSize(3);
  shown.Drag({{1, 1}, {5, 1}});
  const std::vector<std::string> colours = Colours(shown.Editor->TileMap());
  EXPECT_THAT(colours[0], testing::HasSubstr("KKK"));
  EXPECT_THAT(colours[2], testing::HasSubstr("KKK"));
}

class TileEditAlphaPen : public testing::TestWithParam<uint8_t> {};

// The stroked pixels take the alpha value, their colour stays.
TEST_P(TileEditAlphaPen, SetsTheStrokedPixelsAlphaOnly) {
  TShownEditor shown;
  shown.Editor->Map().SetPixel(2, 1, Blue);
  shown.Editor->SetEditTool(teAlphaPen);
  shown.Editor->SetAlpha(GetParam());
  shown.Drag({{1, 1}, {5, 1}});
  const TPngImage& map = shown.Editor->TileMap();
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const uint8_t expected = y == 1 && x >= 1 && x < 5 ? GetParam() : x == 0 ? 0 : 128;
      EXPECT_EQ(map.AlphaScanline(y)[x], expected) << x << ", " << y;
    }
  EXPECT_THAT(Colours(map), ElementsAre("........", "..B.....", "........", "........"));
}

INSTANTIATE_TEST_SUITE_P(Values, TileEditAlphaPen, testing::Values(0, 255));

// Whatever the tools changed, the next refresh shows exactly that.
TEST(TileEditStroke, EveryChangeShowsAtTheNextRefresh) {
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  const auto expectShown = [&] {
    editor.Refresh();
    const QImage expected = ReferenceScreen(
        *ReferenceBuffer(TMapScene{editor.TileMap(), {4, 2, 1}, editor.UseGrid(), nullptr}), editor.rect(), 4);
    EXPECT_EQ(FirstDifference(Shown(editor), expected), "");
  };
  expectShown();
  shown.Drag({{0, 0}, {5, 2}});
  expectShown();
  editor.SetEditTool(teAlphaPen);
  editor.SetAlpha(255);
  shown.Drag({{0, 3}, {7, 3}});
  expectShown();
  editor.SetEditTool(teFill);
  editor.SetForeGroundColor(Blue);
  TMouse(editor).Click(TShownEditor::At(7, 0));
  expectShown();
}

// A stroke released outside the editor is over: a drag that comes in later
// with the left button pressed elsewhere draws nothing.
TEST(TileEditStroke, ReleaseOutsideEndsTheStroke) {
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  TMouse mouse(editor);
  mouse.Press(TShownEditor::At(1, 1));
  mouse.Move(TShownEditor::At(3, 1));
  mouse.Move(QPoint(200, 5));  // map (50, 1.25): row 1
  mouse.Release(QPoint(200, 5));
  const std::vector<std::string> stroke = Colours(editor.TileMap());
  EXPECT_THAT(stroke, ElementsAre("........", ".KKKKKKK", "........", "........"));

  TMouse outside(shown.Window);
  outside.Press(QPoint(250, 150));
  for (const QPoint& at : {TShownEditor::At(5, 3), TShownEditor::At(6, 3)}) {
    outside.Move(editor.mapTo(&shown.Window, at));
    QMouseEvent move(QEvent::MouseMove, at, editor.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &move);  // as if the editor took it
  }
  outside.Release(QPoint(250, 150));
  EXPECT_EQ(Colours(editor.TileMap()), stroke);
}

// The move reads the button held now: without it only the press drew.
TEST(TileEditStroke, MoveWithoutTheButtonHeldDrawsNothing) {
  TShownEditor shown;
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove}) {
    const bool move = type == QEvent::MouseMove;
    const QPoint at = TShownEditor::At(move ? 6 : 1, 1);
    QMouseEvent event(type, at, shown.Editor->mapToGlobal(at), move ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(shown.Editor, &event);
  }
  EXPECT_THAT(Colours(shown.Editor->TileMap()), ElementsAre("........", ".K......", "........", "........"));
}

// A segment that fails goes to OnSegmentFailure, not to the error handler;
// the stroke goes on from where it was.
TEST(TileEditStroke, FailingSegmentIsReportedAndKeepsTheStroke) {
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  TErrorLog errors;
  std::vector<QObject*> failures;
  editor.SetOnSegmentFailure([&](QObject* ASender) { failures.push_back(ASender); });
  TMouse mouse(editor);
  mouse.Press(TShownEditor::At(1, 2));
  editor.SetScale(1e-10f);  // the cursor divided by it leaves the integer range
  mouse.Move(TShownEditor::At(3, 2));
  EXPECT_THAT(failures, ElementsAre(&editor));
  EXPECT_TRUE(errors.Messages.empty());

  editor.SetScale(4);
  mouse.Move(TShownEditor::At(4, 2));
  EXPECT_THAT(Colours(editor.TileMap()), ElementsAre("........", "........", ".KKK....", "........"));
}

// ---- The alpha map ----------------------------------------------------------

namespace {

// An editor of an 8 x 4 map whose alpha is 10 * x + y + 1, its alpha map grey 0.
struct TAlphaMaps {
  TTestEdit Editor{nullptr};

  TAlphaMaps() {
    Editor.NewTileMap(4, 2, 1);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 8; ++x) Editor.Map().AlphaScanline(y)[x] = static_cast<uint8_t>(10 * x + y + 1);
  }
  // The grey level of the alpha map at (X, Y); every channel must agree.
  int Grey(int32_t X, int32_t Y) const {
    const TColor colour = Editor.AlphaMap().Pixel(X, Y);
    return RedOf(colour) == GreenOf(colour) && GreenOf(colour) == BlueOf(colour) ? BlueOf(colour) : -1;
  }
  // The pixels (x, y) for which ACopied holds, as "xy" pairs.
  std::vector<std::string> Where(const std::function<bool(int32_t X, int32_t Y)>& ACopied) const {
    std::vector<std::string> where;
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 8; ++x)
        if (ACopied(x, y)) where.push_back(std::to_string(x) + std::to_string(y));
    return where;
  }
  std::vector<std::string> GreyCopied() const {
    return Where([this](int32_t X, int32_t Y) { return Grey(X, Y) == 10 * X + Y + 1; });
  }
};

}  // namespace

struct TAlphaCopyCase {
  std::string Name;
  TRect Corners;  // the four arguments
  std::vector<std::string> Copied;
};
void PrintTo(const TAlphaCopyCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TileEditAlphaToBackMap : public testing::TestWithParam<TAlphaCopyCase> {};

// Every coordinate is clamped into the map; the corners are inclusive.
TEST_P(TileEditAlphaToBackMap, CopiesTheClampedInclusiveRectangle) {
  const TAlphaCopyCase& c = GetParam();
  TAlphaMaps maps;
  maps.Editor.CopyAlphaToBackMap(c.Corners.Left, c.Corners.Top, c.Corners.Right, c.Corners.Bottom);
  EXPECT_EQ(maps.GreyCopied(), c.Copied);
}

const std::vector<std::string> AllPixels = {"00", "10", "20", "30", "40", "50", "60", "70", "01", "11", "21",
                                            "31", "41", "51", "61", "71", "02", "12", "22", "32", "42", "52",
                                            "62", "72", "03", "13", "23", "33", "43", "53", "63", "73"};

INSTANTIATE_TEST_SUITE_P(
    Rectangles, TileEditAlphaToBackMap,
    testing::Values(TAlphaCopyCase{"width and height cover all", {0, 0, 8, 4}, AllPixels},
                    TAlphaCopyCase{"far outside is clamped", {-100, -100, 1000, 1000}, AllPixels},
                    TAlphaCopyCase{"inclusive corners", {6, 2, 7, 3}, {"62", "72", "63", "73"}},
                    TAlphaCopyCase{"left beyond right copies nothing", {5, 0, 4, 3}, {}},
                    TAlphaCopyCase{"both left of the map give its first column", {-9, 3, -2, 9}, {"03"}}),
    CaseName<TAlphaCopyCase>);

class TileEditBackMapToAlpha : public testing::TestWithParam<TAlphaCopyCase> {};

// Cut to the map, not clamped: corners outside it copy nothing of their own.
TEST_P(TileEditBackMapToAlpha, CopiesTheClippedInclusiveRectangle) {
  const TAlphaCopyCase& c = GetParam();
  TAlphaMaps maps;
  maps.Editor.CopyAlphaToBackMap(0, 0, 8, 4);
  PixelRows::FillAlpha(maps.Editor.Map(), 255);
  maps.Editor.CopyBackmapToAlpha(c.Corners.Left, c.Corners.Top, c.Corners.Right, c.Corners.Bottom);
  EXPECT_EQ(maps.Where([&](int32_t X, int32_t Y) { return maps.Editor.TileMap().AlphaScanline(Y)[X] != 255; }),
            c.Copied);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, TileEditBackMapToAlpha,
    testing::Values(TAlphaCopyCase{"the block at the origin", {-5, -5, 3, 3},
                                   {"00", "10", "20", "30", "01", "11", "21", "31", "02", "12", "22", "32", "03",
                                    "13", "23", "33"}},
                    TAlphaCopyCase{"past the map", {6, 2, 100, 100}, {"62", "72", "63", "73"}},
                    TAlphaCopyCase{"wholly outside", {8, 0, 12, 3}, {}},
                    TAlphaCopyCase{"bottom above top", {0, 3, 7, 2}, {}}),
    CaseName<TAlphaCopyCase>);

// Every segment copies the whole alpha map: a map whose alpha changed behind
// the alpha map's back takes the alpha map's values everywhere.
TEST(TileEditAlphaLine, CopiesTheWholeAlphaMapAfterTheLine) {
  TAlphaMaps maps;
  maps.Editor.CopyAlphaToBackMap(0, 0, 8, 4);
  PixelRows::FillAlpha(maps.Editor.Map(), 3);
  maps.Editor.DrawAlphaLine(1, 2, 4, 2, 99);
  const TPngImage& map = maps.Editor.TileMap();
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(map.AlphaScanline(y)[x], y == 2 && x >= 1 && x < 4 ? 99 : 10 * x + y + 1) << x << ", " << y;
  EXPECT_EQ(maps.Grey(2, 2), 99);
}

TEST(TileEditAlphaLine, AlphaOutsideAByteIsARangeErrorBeforeDrawing) {
  TAlphaMaps maps;
  maps.Editor.CopyAlphaToBackMap(0, 0, 8, 4);
  for (const int32_t alpha : {256, -1}) EXPECT_THROW(maps.Editor.DrawAlphaLine(0, 0, 7, 0, alpha), ERangeError);
  EXPECT_EQ(maps.GreyCopied(), AllPixels);
}

// The editor's SetAlpha(value) beside the view's SetAlpha(image, value).
TEST(TileEditAlphaLine, SetAlphaOfTheEditorAndOfAnImageLiveSideBySide) {
  class TEdit : public TTileEdit {
   public:
    TEdit() : TTileEdit(nullptr) {}
    void Clear(TPngImage& AImage) { SetAlpha(AImage, 0); }
  } editor;
  editor.SetAlpha(42);
  auto image = MakeImage(2, 2, Pattern, Opaque);
  editor.Clear(*image);
  EXPECT_EQ(editor.Alpha(), 42);
  EXPECT_EQ(image->AlphaScanline(1)[1], 0);
}

// ---- Trace ------------------------------------------------------------------

TEST(TileEditTrace, CreatingAndFillingTheEditorRecordsTheViewsStepsUnderItsName) {
  TTraceCapture capture;
  auto editor = std::make_unique<TTileEdit>(nullptr);
  editor->NewTileMap(64, 2, 2);
  editor->CopyAlphaToBackMap(0, 0, 128, 128);
  editor.reset();
  EXPECT_THAT(capture.Lines(),
              ElementsAre("EnterMethod TTileEdit.Create", "LeaveMethod TTileEdit.Create",
                          "EnterMethod TTileEdit.NewTileMap", "EnterMethod TTileEdit.SetAlpha",
                          "LeaveMethod TTileEdit.SetAlpha", "EnterMethod TTileEdit.SetTileMap",
                          "EnterMethod TTileEdit.UpdateBackground", "Value BG_Width = 105", "Value BG_Height = 105",
                          "Value Buffer_Width = 128", "Value Buffer_Height = 128", "EnterMethod TTileEdit.SetAlpha",
                          "LeaveMethod TTileEdit.SetAlpha", "LeaveMethod TTileEdit.UpdateBackground",
                          "LeaveMethod TTileEdit.SetTileMap", "LeaveMethod TTileEdit.NewTileMap",
                          "EnterMethod TTileView.Destroy", "LeaveMethod TTileView.Destroy"));
}

// A press and a drawing move read the cursor through the view; nothing else
// of the editor's own is recorded, and no "WMClick".
TEST(TileEditTrace, PressAndDrawingMoveRecordTheCursorOnly) {
  TShownEditor shown;
  QApplication::processEvents();
  shown.Editor->Refresh();  // no paint left to come
  TTraceCapture capture;
  shown.Drag({{1, 1}, {3, 1}});
  EXPECT_THAT(capture.Lines(), ElementsAre("EnterMethod TTileEdit.GetScaledCursorPos",
                                           "LeaveMethod TTileEdit.GetScaledCursorPos",
                                           "EnterMethod TTileEdit.GetScaledCursorPos",
                                           "LeaveMethod TTileEdit.GetScaledCursorPos"));
}

// ---- Undo and redo ----------------------------------------------------------

namespace {

std::unique_ptr<TPngImage> CopyOf(const TPngImage& AMap) {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(AMap);
  return copy;
}

// Both planes of the map, to compare exactly.
std::vector<uint8_t> Pixels(const TPngImage& AMap) {
  std::vector<uint8_t> pixels = Alphas(AMap);
  for (int32_t y = 0; y < AMap.Height(); ++y)
    pixels.insert(pixels.end(), AMap.Scanline(y), AMap.Scanline(y) + size_t(AMap.Width()) * 3);
  return pixels;
}

// The pixels whose alpha map grey differs from the map's alpha, as "xy" pairs.
std::vector<std::string> StaleAlphaMap(const TTileEdit& AEditor) {
  std::vector<std::string> stale;
  const TPngImage& map = AEditor.TileMap();
  for (int32_t y = 0; y < map.Height(); ++y)
    for (int32_t x = 0; x < map.Width(); ++x) {
      const TColor grey = AEditor.AlphaMap().Pixel(x, y);
      const uint8_t alpha = map.AlphaScanline(y)[x];
      if (grey != RGB(alpha, alpha, alpha)) stale.push_back(std::to_string(x) + std::to_string(y));
    }
  return stale;
}

const TUndoStep& LastStep(const TTileEdit& AEditor) {
  const QUndoStack& stack = AEditor.UndoStack();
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

// Undoes and redoes the editor's only step twice: the map is exactly
// ABefore, then AAfter, with the alpha map in step each time.
void ExpectUndoAndRedoExact(TTileEdit& AEditor, const TPngImage& ABefore, const TPngImage& AAfter) {
  for (int round = 0; round < 2; ++round) {
    AEditor.Undo();
    EXPECT_EQ(Pixels(AEditor.TileMap()), Pixels(ABefore));
    EXPECT_THAT(StaleAlphaMap(AEditor), testing::IsEmpty());
    EXPECT_FALSE(AEditor.UndoStack().canUndo());
    AEditor.Redo();
    EXPECT_EQ(Pixels(AEditor.TileMap()), Pixels(AAfter));
    EXPECT_THAT(StaleAlphaMap(AEditor), testing::IsEmpty());
    EXPECT_FALSE(AEditor.UndoStack().canRedo());
  }
}

// One edit of the shown editor after its preparation, and the step it makes.
struct TUndoCase {
  std::string Name;
  std::function<void(TShownEditor&)> Prepare, Edit;
  QString Step;
};
void PrintTo(const TUndoCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

void PenStroke(TShownEditor& AShown) { AShown.Drag({{1, 1}, {5, 1}, {5, 3}}); }

void EraserStroke(TShownEditor& AShown) {
  AShown.Editor->SetEditTool(teErase);
  AShown.Editor->SetBackGroundColor(Blue);
  AShown.Drag({{2, 0}, {2, 3}});
}

void AlphaStroke(TShownEditor& AShown) {
  AShown.Editor->SetEditTool(teAlphaPen);
  AShown.Editor->SetAlpha(0);
  AShown.Drag({{0, 2}, {6, 2}});
}

// A green box of (3, 0)-(5, 2) inclusive around one white pixel.
void DrawABox(TShownEditor& AShown) {
  for (int32_t i = 3; i <= 5; ++i)
    for (const TPoint edge : {TPoint{i, 0}, TPoint{i, 2}, TPoint{3, i - 3}, TPoint{5, i - 3}})
      AShown.Editor->Map().SetPixel(edge.X, edge.Y, Green);
}

void FillAt(TShownEditor& AShown, TPoint APoint) {
  AShown.Editor->SetEditTool(teFill);
  AShown.Editor->SetForeGroundColor(Blue);
  TMouse(*AShown.Editor).Click(TShownEditor::At(APoint.X, APoint.Y));
}

void WidePenStroke(TShownEditor& AShown) {
  AShown.Editor->SetPenSize(3);
  AShown.Drag({{3, 1}, {4, 1}});
}

// The stroke passes its own pixels again in another colour, or another
// alpha, or with another tool: each is kept as it was before the stroke.
void StrokeThatChangesAtTheTurn(TShownEditor& AShown, const std::function<void(TTileEdit&)>& AChange) {
  TMouse mouse(*AShown.Editor);
  mouse.Press(TShownEditor::At(1, 1));
  mouse.Move(TShownEditor::At(6, 1));
  AChange(*AShown.Editor);
  mouse.Move(TShownEditor::At(2, 1));
  mouse.Move(TShownEditor::At(2, 3));
  mouse.Release(TShownEditor::At(2, 3));
}

void PenBackInGreen(TShownEditor& AShown) {
  StrokeThatChangesAtTheTurn(AShown, [](TTileEdit& AEditor) { AEditor.SetForeGroundColor(Green); });
}

void AlphaPenBackOpaque(TShownEditor& AShown) {
  AShown.Editor->SetEditTool(teAlphaPen);
  AShown.Editor->SetAlpha(0);
  StrokeThatChangesAtTheTurn(AShown, [](TTileEdit& AEditor) { AEditor.SetAlpha(255); });
}

void PenBackWithTheAlphaPen(TShownEditor& AShown) {
  StrokeThatChangesAtTheTurn(AShown, [](TTileEdit& AEditor) {
    AEditor.SetEditTool(teAlphaPen);
    AEditor.SetAlpha(0);
  });
}

}  // namespace

class TileEditUndo : public testing::TestWithParam<TUndoCase> {};

// Undo brings back the pixels from before, redo those from after, colour
// and alpha, with the alpha map in step; the step keeps no more than the
// pixels the edit changed.
TEST_P(TileEditUndo, RestoresTheExactPixelsBothWays) {
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  if (GetParam().Prepare) GetParam().Prepare(shown);
  const std::unique_ptr<TPngImage> before = CopyOf(editor.TileMap());
  GetParam().Edit(shown);
  const std::unique_ptr<TPngImage> after = CopyOf(editor.TileMap());
  ASSERT_NE(Pixels(*before), Pixels(*after));
  ASSERT_EQ(editor.UndoStack().count(), 1);
  EXPECT_EQ(editor.UndoStack().undoText(), GetParam().Step);
  EXPECT_LE(LastStep(editor).Bytes(), MostKept(*before, *after, GetParam().Step == "Fill"));
  ExpectUndoAndRedoExact(editor, *before, *after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TileEditUndo,
    testing::Values(
        TUndoCase{"pen stroke, its last point undrawn", nullptr, PenStroke, "Pen"},
        TUndoCase{"eraser stroke", nullptr, EraserStroke, "Erase"},
        TUndoCase{"alpha pen stroke, column 0 clear already", nullptr, AlphaStroke, "Alpha Pen"},
        TUndoCase{"fill inside a box", DrawABox, [](TShownEditor& AShown) { FillAt(AShown, {4, 1}); }, "Fill"},
        TUndoCase{"fill of the whole map", nullptr, [](TShownEditor& AShown) { FillAt(AShown, {4, 1}); }, "Fill"},
        TUndoCase{"wide pen stroke, its end drawn", nullptr, WidePenStroke, "Pen"},
        TUndoCase{"pen back over its stroke in another colour", nullptr, PenBackInGreen, "Pen"},
        TUndoCase{"alpha pen back over its stroke with another alpha", nullptr, AlphaPenBackOpaque, "Alpha Pen"},
        TUndoCase{"pen turning into the alpha pen", nullptr, PenBackWithTheAlphaPen, "Pen"}),
    CaseName<TUndoCase>);

// A fill of odd shapes, pressed at At in blue: exactly the 4-connected area
// of the pressed colour, alpha untouched, undone and redone exactly.
struct TFillCase {
  std::string Name;
  std::vector<std::string> Before;
  TPoint At;
  std::vector<std::string> After;
};
void PrintTo(const TFillCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TileEditFillUndo : public testing::TestWithParam<TFillCase> {};

TEST_P(TileEditFillUndo, KeepsTheSpansAndUndoesExactly) {
  const TFillCase& c = GetParam();
  TShownEditor shown(c.Before, [](int32_t X, int32_t Y) { return static_cast<uint8_t>(X * 37 + Y * 11); }, 1);
  TTestEdit& editor = *shown.Editor;
  const std::unique_ptr<TPngImage> before = CopyOf(editor.TileMap());
  FillAt(shown, c.At);
  EXPECT_EQ(Colours(editor.TileMap()), c.After);
  EXPECT_EQ(Alphas(editor.TileMap()), Alphas(*before));
  ASSERT_EQ(editor.UndoStack().count(), 1);
  EXPECT_LE(LastStep(editor).Bytes(), MostKept(*before, editor.TileMap(), true));
  const std::unique_ptr<TPngImage> after = CopyOf(editor.TileMap());
  ExpectUndoAndRedoExact(editor, *before, *after);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TileEditFillUndo,
    testing::Values(TFillCase{"a ring",
                              {"......", ".KKKK.", ".K..K.", ".K..K.", ".KKKK.", "......"},
                              {1, 3},
                              {"......", ".BBBB.", ".B..B.", ".B..B.", ".BBBB.", "......"}},
                    TFillCase{"a region with holes",
                              {"........", ".K..KK..", "....KK.K", ".K.....K", "......K."},
                              {0, 0},
                              {"BBBBBBBB", "BKBBKKBB", "BBBBKKBK", "BKBBBBBK", "BBBBBBK."}},
                    TFillCase{"one pixel among its diagonals",
                              {".K..", "K.K.", ".K..", "...."},
                              {1, 1},
                              {".K..", "KBK.", ".K..", "...."}},
                    TFillCase{"a comb of one-pixel teeth",
                              {"K.K.K.K.", "K.K.K.K.", "K.......", "KKKKKKKK"},
                              {3, 0},
                              {"KBKBKBKB", "KBKBKBKB", "KBBBBBBB", "KKKKKKKK"}},
                    TFillCase{"the whole map", {"GGGGG", "GGGGG"}, {4, 1}, {"BBBBB", "BBBBB"}}),
    CaseName<TFillCase>);

// The alpha pen copies the whole alpha map: where it was stale (here in
// places across a row longer than the blocks it is compared in), the map's
// alpha changes too, and the step keeps it.
TEST(TileEditUndoHistory, AlphaPenOverAStaleAlphaMapUndoesExactly) {
  TShownEditor shown(std::vector<std::string>(3, std::string(80, '.')), [](int32_t, int32_t) -> uint8_t { return 9; },
                     1);
  TTestEdit& editor = *shown.Editor;
  for (const int32_t x : {0, 31, 32, 33, 63, 64, 79}) editor.Map().AlphaScanline(2)[x] = 200;
  const std::unique_ptr<TPngImage> before = CopyOf(editor.TileMap());
  editor.SetEditTool(teAlphaPen);
  editor.SetAlpha(100);
  shown.Drag({{40, 0}, {45, 0}});
  const std::unique_ptr<TPngImage> after = CopyOf(editor.TileMap());
  EXPECT_EQ(after->AlphaScanline(2)[64], 9);
  EXPECT_EQ(after->AlphaScanline(0)[42], 100);
  EXPECT_LE(LastStep(editor).Bytes(), MostKept(*before, *after, false));
  editor.Undo();
  EXPECT_EQ(Pixels(editor.TileMap()), Pixels(*before));
  editor.Redo();
  EXPECT_EQ(Pixels(editor.TileMap()), Pixels(*after));
  EXPECT_THAT(StaleAlphaMap(editor), testing::IsEmpty());
}

// The first fill of the largest map the editor is given keeps spans, not a
// copy of the map: it takes a small part of the memory of the map's planes.
TEST(TileEditFillMemory, FirstFillOfALargeMapTakesLittleFreshMemory) {
  TTileEdit editor(nullptr);
  editor.NewTileMap(16, 256, 256);
  editor.CopyAlphaToBackMap(0, 0, 4096, 4096);
  editor.SetEditTool(teFill);
  editor.SetForeGroundColor(Blue);
  const int64_t planesKiB = int64_t{4096} * 4096 * 4 / 1024;
  const int64_t grownKiB = memory::PeakGrowthKiB([&] {
    const QPointF at(100, 100);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &press);
  });
  EXPECT_EQ(editor.TileMap().Pixel(4095, 4095), Blue);
  EXPECT_EQ(editor.UndoStack().count(), 1);
  EXPECT_LT(grownKiB, planesKiB / 8);
}

// Several steps back and forth; a new stroke after an undo drops the redo.
TEST(TileEditUndoHistory, WalksBackAndForthAndANewStrokeDropsRedo) {
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  std::vector<std::vector<uint8_t>> states{Pixels(editor.TileMap())};
  const auto fill = [](TShownEditor& AShown) { FillAt(AShown, {7, 0}); };
  for (const auto& edit : std::vector<std::function<void(TShownEditor&)>>{PenStroke, fill, AlphaStroke}) {
    edit(shown);
    states.push_back(Pixels(editor.TileMap()));
  }
  ASSERT_EQ(editor.UndoStack().count(), 3);
  for (size_t state = 3; state-- > 0;) {
    editor.Undo();
    EXPECT_EQ(Pixels(editor.TileMap()), states[state]) << state;
  }
  for (size_t state = 1; state <= 3; ++state) {
    editor.Redo();
    EXPECT_EQ(Pixels(editor.TileMap()), states[state]) << state;
  }
  editor.Undo();
  editor.Undo();
  editor.SetEditTool(tePen);
  shown.Drag({{7, 3}, {6, 3}});
  EXPECT_FALSE(editor.UndoStack().canRedo());
  EXPECT_EQ(editor.UndoStack().count(), 2);
  editor.Undo();
  EXPECT_EQ(Pixels(editor.TileMap()), states[1]);
}

// Undone alpha is in the alpha map too: the next alpha-pen segment, which
// copies the whole alpha map, does not bring the undone alpha back.
TEST(TileEditUndoHistory, AlphaPenAfterAnUndoWritesNoStaleAlpha) {
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  const std::vector<uint8_t> alphas = Alphas(editor.TileMap());
  AlphaStroke(shown);
  editor.Undo();
  editor.SetAlpha(255);
  shown.Drag({{1, 0}, {3, 0}});
  std::vector<uint8_t> expected = alphas;
  expected[1] = expected[2] = 255;
  EXPECT_EQ(Alphas(editor.TileMap()), expected);
}

// Pickers, a quiet click, a fill of the pressed colour and strokes that
// paint what is there already change nothing and make no step; the history
// starts empty at every new map.
TEST(TileEditUndoHistory, KeepsNoStepWithoutAChangeAndStartsEmptyAtANewMap) {
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  TMouse mouse(editor);
  for (const TEditTool tool : {teColorPick, teAlphaPick, teErase, teAlphaPen, teFill}) {
    editor.SetEditTool(tool);
    editor.SetForeGroundColor(clWhite);
    mouse.Click(TShownEditor::At(2, 2));
  }
  editor.SetAlpha(128);
  for (const TEditTool tool : {tePen, teErase, teAlphaPen}) {
    editor.SetEditTool(tool);
    PenStroke(shown);
  }
  EXPECT_EQ(editor.UndoStack().count(), 0);
  editor.SetEditTool(tePen);
  editor.SetForeGroundColor(clBlack);
  PenStroke(shown);
  ASSERT_TRUE(editor.UndoStack().canUndo());
  editor.NewTileMap(4, 2, 1);
  EXPECT_EQ(editor.UndoStack().count(), 0);
  EXPECT_FALSE(editor.UndoStack().canUndo());
}

// An undo during a drag keeps the stroke so far as its step and undoes it;
// the drag then draws nothing more.
TEST(TileEditUndoHistory, UndoDuringADragEndsTheStroke) {
  TShownEditor shown;
  TTestEdit& editor = *shown.Editor;
  const std::vector<uint8_t> before = Pixels(editor.TileMap());
  TMouse mouse(editor);
  mouse.Press(TShownEditor::At(1, 1));
  mouse.Move(TShownEditor::At(4, 1));
  editor.Undo();
  EXPECT_EQ(Pixels(editor.TileMap()), before);
  mouse.Move(TShownEditor::At(4, 3));
  mouse.Release(TShownEditor::At(4, 3));
  EXPECT_EQ(Pixels(editor.TileMap()), before);
  EXPECT_TRUE(editor.UndoStack().canRedo());
}
