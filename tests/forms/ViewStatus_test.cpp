#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <memory>
#include <vector>

#include "forms/EditForm.h"
#include "forms/MainWindow.h"
#include "support/Mouse.h"

namespace {

// The decimal integers of ALabel's text, in order.
std::vector<int> Numbers(const QWidget& AWindow, const char* ALabel) {
  std::vector<int> numbers;
  const auto* label = AWindow.findChild<QLabel*>(ALabel);
  EXPECT_TRUE(label) << ALabel;
  if (!label) return numbers;
  QRegularExpressionMatchIterator match = QRegularExpression("\\d+").globalMatch(label->text());
  while (match.hasNext()) numbers.push_back(match.next().captured().toInt());
  return numbers;
}

using Ints = std::vector<int>;

// A 64 x 32 map of 16-pixel tiles, one pixel of it known.
std::unique_ptr<TPngImage> MapWithAKnownPixel() {
  auto map = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, 64, 32);
  map->SetPixel(37, 21, RGB(10, 20, 30));
  map->AlphaScanline(21)[37] = 40;
  return map;
}

TEST_F(MainWindow, StatusBarFollowsTheCursorOverEachView) {
  PreviewView->SetTileMap(*MapWithAKnownPixel(), 4, 2);
  PreviewView->SetScale(2.0f);
  TMouse(*PreviewView).Move(QPoint(2 * 37 + 1, 2 * 21 + 1));
  EXPECT_EQ(Numbers(*Form1, "PixelStatus"), (Ints{37, 21}));
  EXPECT_EQ(Numbers(*Form1, "TileStatus"), (Ints{2, 1}));
  EXPECT_EQ(Numbers(*Form1, "ColorStatus"), (Ints{10, 20, 30, 40}));
  EXPECT_EQ(Numbers(*Form1, "SelectionStatus"), (Ints{1, 1, 16, 16}));
  EXPECT_EQ(Numbers(*Form1, "ZoomStatus"), (Ints{200}));

  // The tile set's view: its own map, selection and zoom.
  TPngImage sheet(COLOR_RGBALPHA, 8, 48, 48);
  SourceView->SetTileMap(sheet, 3, 3);
  TMouse source(*SourceView);
  source.Press(QPoint(1, 1));
  source.Move(QPoint(40, 20));
  source.Release(QPoint(40, 20));
  EXPECT_EQ(Numbers(*Form1, "PixelStatus"), (Ints{40, 20}));
  EXPECT_EQ(Numbers(*Form1, "SelectionStatus"), (Ints{3, 2, 48, 32}));
  EXPECT_EQ(Numbers(*Form1, "ZoomStatus"), (Ints{100}));

  // Off the map: no pixel to tell.
  TMouse(*Form1->NameList).Move(QPoint(2, 2));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(SourceView, &leave);
  EXPECT_TRUE(Numbers(*Form1, "PixelStatus").empty());
  EXPECT_TRUE(Numbers(*Form1, "TileStatus").empty());
  EXPECT_TRUE(Numbers(*Form1, "ColorStatus").empty());
}

TEST_F(MainWindow, PaintEditorsStatusCountsPixelsFromTheBlocksCorner) {
  PaintEditor->Editor->SetTileMap(*MapWithAKnownPixel(), 4, 2);
  PaintEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(PaintEditor));
  TMouse(*PaintEditor->Editor).Move(QPoint(37, 21));
  EXPECT_EQ(Numbers(*PaintEditor, "PixelStatus"), (Ints{37, 21}));
  EXPECT_EQ(Numbers(*PaintEditor, "ColorStatus"), (Ints{10, 20, 30, 40}));
  PaintEditor->hide();
}

}  // namespace
