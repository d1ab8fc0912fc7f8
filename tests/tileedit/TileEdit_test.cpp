#include "tileedit/TileEdit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/ReferenceComposition.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "support/Mouse.h"
#include "support/Shown.h"
#include "support/TestPictures.h"
#include "image/Spans.h"
#include "support/TraceCapture.h"

using testing::ElementsAre;

using namespace test_pictures;

namespace {

// ---- Helpers ----------------------------------------------------------------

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

// Alpha 128 but for a clear column 0.
uint8_t ClearColumn0(int32_t X, int32_t) { return X == 0 ? 0 : 128; }

// An editor in a window with room around it, zoomed so that one map pixel
// is 4 x 4 control pixels; its alpha map up to date.
struct TShownEditor {
  QWidget Window;
  TTileEdit* Editor = new TTileEdit(&Window);

  // An 8 x 4 map in tiles of 4, white, alpha 128 but for a clear column 0.
  TShownEditor()
      : TShownEditor(std::vector<std::string>(4, "........"), ClearColumn0, 4) {}
  // A map of the letters of AColours in tiles of ATileSize, its alpha by AAlpha.
  TShownEditor(const std::vector<std::string>& AColours, const TAlphaRule& AAlpha, int32_t ATileSize) {
    const int32_t width = static_cast<int32_t>(AColours[0].size()), height = static_cast<int32_t>(AColours.size());
    Window.resize(std::max(300, width * 4 + 40), std::max(200, height * 4 + 40));
    Editor->move(20, 20);
    Editor->NewTileMap(ATileSize, width / ATileSize, height / ATileSize);
    const auto map = MakeImage(width, height, [&](int32_t X, int32_t Y) { return ColourOf(AColours[Y][X]); }, AAlpha);
    Editor->SetTileMap(*map, width / ATileSize, height / ATileSize);
    Editor->SetAllowSelecting(false);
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

// The picker stays the tool: every click picks again and tells.
TEST(TileEditPick, ColourPickerTakesThePixelsColourAndTells) {
  TShownEditor shown({"........", "..B.....", "........", "........"}, ClearColumn0, 4);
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

// The device pixels that show map pixel AMap at AZoom (device pixel d shows
// floor(d / zoom)): their first and their count.
std::pair<int, int> DevicePixelsOf(int32_t AMap, double AZoom) {
  const int first = static_cast<int>(std::ceil(AMap * AZoom));
  return {first, static_cast<int>(std::ceil((AMap + 1) * AZoom)) - first};
}

// A point in each quarter of the device pixels that show map pixel (X, Y),
// as the editor is placed and zoomed; a quarter in, so that Qt, which
// rounds the position to find the widget, finds the editor at its edge too.
std::vector<QPointF> QuartersOf(int32_t X, int32_t Y, double AZoom) {
  const auto [left, columns] = DevicePixelsOf(X, AZoom);
  const auto [top, rows] = DevicePixelsOf(Y, AZoom);
  std::vector<QPointF> points;
  for (const double across : {0.125, 0.875})
    for (const double down : {0.125, 0.875})
      points.emplace_back(left + std::floor(across * columns) + 0.25, top + std::floor(down * rows) + 0.25);
  return points;
}

class TileEditPointer : public testing::TestWithParam<float> {};

// A click anywhere over a pixel paints that pixel; just past the map's right
// or bottom edge nothing changes.
TEST_P(TileEditPointer, PaintsThePixelUnderThePointer) {
  const float zoom = GetParam();
  TShownEditor shown;
  shown.Editor->SetScale(zoom);
  TMouse mouse(*shown.Editor);
  for (const TPoint pixel : {TPoint{6, 1}, TPoint{7, 3}})
    for (const QPointF& at : QuartersOf(pixel.X, pixel.Y, zoom)) mouse.Click(at);
  const std::vector<std::string> painted{"........", "......K.", "........", ".......K"};
  EXPECT_THAT(Colours(shown.Editor->TileMap()), testing::ElementsAreArray(painted));
  const int right = DevicePixelsOf(8, zoom).first, bottom = DevicePixelsOf(4, zoom).first;
  for (const QPointF at : {QPointF(right + 0.5, 1.5), QPointF(1.5, bottom + 0.5)}) mouse.Click(at);
  EXPECT_THAT(Colours(shown.Editor->TileMap()), testing::ElementsAreArray(painted));
}

INSTANTIATE_TEST_SUITE_P(Zooms, TileEditPointer, testing::Values(1.5f, 8.0f, 12.0f));

// At 800 % a press just past the last column: no tool acts there.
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
  TShownEditor shown(
      std::vector<std::string>(4, "........"),
      [](int32_t X, int32_t Y) -> uint8_t { return X == 7 && Y == 2 ? 77 : ClearColumn0(X, Y); }, 4);
  TTileEdit& editor = *shown.Editor;
  editor.SetScale(8);
  editor.SetEditTool(c.Tool);
  editor.SetForeGroundColor(Green);
  editor.SetAlpha(200);
  int colourTold = 0, alphaTold = 0;
  editor.SetOnColorChange([&](QObject*) { ++colourTold; });
  editor.SetOnAlphaChange([&](QObject*) { ++alphaTold; });
  const std::vector<uint8_t> alphas = Alphas(editor.TileMap());
  TMouse(editor).Click(QPoint(64, 17));  // map (8, 2.125)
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
                    TPastEdgeCase{"colour picker picks nothing", teColorPick, false, false, Green, 200},
                    TPastEdgeCase{"alpha pen does nothing", teAlphaPen, false, false, Green, 200},
                    TPastEdgeCase{"alpha picker picks nothing", teAlphaPick, false, false, Green, 200}),
    CaseName<TPastEdgeCase>);

// ---- Strokes ----------------------------------------------------------------

// Whatever the tools changed, the next refresh shows exactly that.
TEST(TileEditStroke, EveryChangeShowsAtTheNextRefresh) {
  TShownEditor shown;
  TTileEdit& editor = *shown.Editor;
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

// The stroke ends where the button is released, that point painted too,
// also when no move to it came first.
TEST(TileEditStroke, ReleaseDrawsOnToItsPoint) {
  TShownEditor shown;
  TMouse mouse(*shown.Editor);
  mouse.Press(TShownEditor::At(1, 1));
  mouse.Move(TShownEditor::At(3, 1));
  const QPoint at = TShownEditor::At(5, 1);
  QMouseEvent release(QEvent::MouseButtonRelease, at, shown.Editor->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(shown.Editor, &release);
  EXPECT_THAT(Colours(shown.Editor->TileMap()), ElementsAre("........", ".KKKKK..", "........", "........"));
}

// Shift held keeps the line level; the editor tells of the shape as it is
// dragged.
TEST(TileEditShape, ShiftKeepsTheLineLevelAndTheShapeIsTold) {
  TShownEditor shown;
  shown.Editor->SetEditTool(teLine);
  std::vector<std::optional<TRect>> told;
  shown.Editor->SetOnShapeChange([&](QObject* ASender) {
    EXPECT_EQ(ASender, shown.Editor);
    told.push_back(shown.Editor->Shape());
  });
  TMouse mouse(*shown.Editor);
  mouse.Hold(Qt::ShiftModifier);
  mouse.Press(TShownEditor::At(1, 1));
  mouse.Move(TShownEditor::At(6, 2));
  mouse.Release(TShownEditor::At(6, 2));
  EXPECT_THAT(Colours(shown.Editor->TileMap()), ElementsAre("........", ".KKKKKK.", "........", "........"));
  EXPECT_THAT(told, ElementsAre(TRect{1, 1, 2, 2}, TRect{1, 1, 7, 2}, std::nullopt));
}

// A stroke released outside the editor is over: a drag that comes in later
// with the left button pressed elsewhere draws nothing.
TEST(TileEditStroke, ReleaseOutsideEndsTheStroke) {
  TShownEditor shown;
  TTileEdit& editor = *shown.Editor;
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
  TTileEdit& editor = *shown.Editor;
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
  EXPECT_THAT(Colours(editor.TileMap()), ElementsAre("........", "........", ".KKKK...", "........"));
}

// ---- The alpha map ----------------------------------------------------------

namespace {

// An editor of an 8 x 4 map whose alpha is 10 * x + y + 1, its alpha map grey 0.
struct TAlphaMaps {
  TTileEdit Editor{nullptr};

  TAlphaMaps() {
    Editor.NewTileMap(4, 2, 1);
    Show([](int32_t X, int32_t Y) { return static_cast<uint8_t>(10 * X + Y + 1); });
  }
  // A white map of the same size, its alpha by AAlpha; the alpha map stays.
  void Show(const TAlphaRule& AAlpha) {
    const auto map = MakeImage(8, 4, [](int32_t, int32_t) { return clWhite; }, AAlpha);
    Editor.SetTileMap(*map, 2, 1);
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
  maps.Show(Opaque);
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
  maps.Show([](int32_t, int32_t) -> uint8_t { return 3; });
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

// The editor's press, drawing moves and release record nothing, and no
// "WMClick".
TEST(TileEditTrace, PressAndDrawingMoveRecordNothing) {
  TShownEditor shown;
  QApplication::processEvents();
  shown.Editor->Refresh();  // no paint left to come
  TTraceCapture capture;
  shown.Drag({{1, 1}, {3, 1}});
  EXPECT_THAT(capture.Lines(), testing::IsEmpty());
}

// ---- Undo and redo ----------------------------------------------------------

namespace {

// Both planes of the map, to compare exactly.
std::vector<uint8_t> Pixels(const TPngImage& AMap) {
  std::vector<uint8_t> pixels = Alphas(AMap);
  for (int32_t y = 0; y < AMap.Height(); ++y)
    pixels.insert(pixels.end(), AMap.Scanline(y), AMap.Scanline(y) + size_t(AMap.Width()) * 3);
  return pixels;
}

}  // namespace

// An undo during a drag keeps the stroke so far as its step and undoes it;
// the drag then draws nothing more. A new map starts with no steps.
TEST(TileEditUndoHistory, UndoDuringADragEndsTheStroke) {
  TShownEditor shown;
  TTileEdit& editor = *shown.Editor;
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
  editor.Redo();
  EXPECT_EQ(Colours(editor.TileMap())[1], ".KKKK...");
  editor.NewTileMap(4, 2, 1);
  EXPECT_EQ(editor.UndoStack().count(), 0);
}
