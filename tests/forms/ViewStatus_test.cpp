#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "forms/EditForm.h"
#include "forms/MainWindow.h"
#include "forms/StatusField.h"
#include "support/MapTesting.h"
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

// With the pointer still over the map, its fields follow what changes under
// it: an exchange and its undo at the window's next refresh, a zoom key at
// once.
TEST_F(MainWindow, StatusFollowsWhatChangesUnderAStillPointer) {
  PreviewView->SetTileMap(*MapWithAKnownPixel(), 4, 2);
  SourceView->SetTileMap(*PatternImage(16, 16), 1, 1);
  Form1->ExchangeTool->trigger();
  TMouse mouse(*PreviewView);
  mouse.Click(QPoint(37, 21));  // tile (2, 1) takes the source's tile: (37, 21) shows its (5, 5)
  PreviewView->Refresh();
  const TColor placed = PatternColour(5, 5);
  EXPECT_EQ(Numbers(*Form1, "ColorStatus"),
            (Ints{RedOf(placed), GreenOf(placed), BlueOf(placed), PatternAlpha(5, 5)}));
  Form1->Undo1->trigger();
  PreviewView->Refresh();
  EXPECT_EQ(Numbers(*Form1, "ColorStatus"), (Ints{10, 20, 30, 40}));

  const QPointF pointer = PreviewView->mapToGlobal(QPointF(37, 21));
  for (QAction* action : PreviewView->actions())
    if (action->text() == "Zoom the map in") action->trigger();
  ASSERT_GT(PreviewView->Scale(), 1.0f);
  const QPointF under = PreviewView->mapFromGlobal(pointer) / static_cast<double>(PreviewView->Scale());
  const int x = static_cast<int>(std::floor(under.x())), y = static_cast<int>(std::floor(under.y()));
  ASSERT_NE(x, 37);
  EXPECT_EQ(Numbers(*Form1, "PixelStatus"), (Ints{x, y}));
  EXPECT_EQ(Numbers(*Form1, "TileStatus"), (Ints{x / 16, y / 16}));
}

// Every field the status bar shows, with the keys' hint beside them.
std::vector<QLabel*> ShownFields(QStatusBar& ABar) {
  std::vector<QLabel*> shown;
  for (QLabel* label : ABar.findChildren<QLabel*>())
    if (label->isVisibleTo(&ABar)) shown.push_back(label);
  return shown;
}

QString ShownText(const QLabel& ALabel) {
  const auto* field = qobject_cast<const TStatusField*>(&ALabel);
  return field ? field->ShownText() : ALabel.text();
}

class StatusBarWidth : public MainWindow, public testing::WithParamInterface<int> {};

// A narrow window's status bar drops fields, the last first, or elides
// them; what it shows stays apart and inside the bar. The window's panes
// keep it wider than 600 pixels: it is as narrow as they let it be.
TEST_P(StatusBarWidth, FieldsNeitherOverlapNorWritePastTheirEdges) {
  Form1->resize(GetParam(), Form1->height());
  TMouse(*PreviewView).Move(QPoint(37, 21));
  QApplication::processEvents();
  ASSERT_EQ(Form1->width(), std::max(GetParam(), Form1->minimumSizeHint().width()));
  QStatusBar& bar = *Form1->statusBar();
  const std::vector<QLabel*> shown = ShownFields(bar);
  EXPECT_TRUE(Form1->findChild<QLabel*>("PixelStatus")->isVisibleTo(&bar));
  std::vector<QRect> places;
  for (const QLabel* label : shown) {
    const QRect place(label->mapTo(&bar, QPoint(0, 0)), label->size());
    EXPECT_TRUE(bar.rect().contains(place)) << label->objectName().toStdString();
    for (const QRect& other : places) EXPECT_FALSE(place.intersects(other)) << label->objectName().toStdString();
    places.push_back(place);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(ShownText(*label)), label->contentsRect().width())
        << label->objectName().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, StatusBarWidth, testing::Values(600, 850));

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
