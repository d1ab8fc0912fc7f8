/*
 * Checks zoom arithmetic as plain function calls, then drives a real tile view inside a scroll
 * area with synthetic wheel, mouse and key events. The fixture builds a fresh window for each
 * navigation test and sends events straight to the view. Results are read back through the view's
 * scale, size and position, the scroll bars and the emitted signals, so a running QApplication is
 * required.
 */
#include "tileview/ViewNavigator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <vector>

#include "image/Canvas.h"
#include "tileview/TileView.h"
#include "tileview/ZoomSteps.h"

namespace {

TEST(ZoomSteps, StepsThroughTheLevelsFromAnyScale) {
  struct TCase {
    float Scale, Next, Previous;
  };
  // Scales between levels move to the nearest level on either side: 1.1 goes up to 1.5 and down to
  // 1. At the ends the scale stays put, so 32 has no larger step, and 0.17, already below the
  // smallest level, is not raised to 0.25 by Previous.
  for (const TCase& c : std::vector<TCase>{{1.0f, 1.5f, 2.0f / 3},
                                           {0.25f, 1.0f / 3, 0.25f},
                                           {0.17f, 0.25f, 0.17f},
                                           {1.1f, 1.5f, 1.0f},
                                           {8.0f, 12.0f, 6.0f},
                                           {32.0f, 32.0f, 24.0f},
                                           {1.0f / 3, 0.5f, 0.25f}}) {
    EXPECT_FLOAT_EQ(TZoomSteps::Next(c.Scale), c.Next) << c.Scale;
    EXPECT_FLOAT_EQ(TZoomSteps::Previous(c.Scale), c.Previous) << c.Scale;
  }
}

TEST(ZoomSteps, FitsTheMapsLongerSideAndStopsAtTheLargestLevel) {
  EXPECT_FLOAT_EQ(TZoomSteps::Fit(4096, 2048, 512, 512), 0.125f);
  // The tighter side decides: 800 / 100 allows 8, but 200 / 400 allows only 0.5.
  EXPECT_FLOAT_EQ(TZoomSteps::Fit(100, 400, 800, 200), 0.5f);
  EXPECT_FLOAT_EQ(TZoomSteps::Fit(4, 4, 1000, 1000), TZoomSteps::Largest);
  // An empty map has no ratio to compute, so the result falls back to 1.
  EXPECT_FLOAT_EQ(TZoomSteps::Fit(0, 4, 100, 100), 1.0f);
}

// Square blocks in square viewports: the largest level at which the block
// fits, or the exact fit below the smallest level.
TEST(ZoomSteps, FitLevelIsTheLargestLevelAtWhichTheMapFits) {
  struct TCase {
    int Block, View;
    float Level;
  };
  // Two pixels are enough to lose a level: 510 / 16 is 31.875, just short of 32, so the result
  // drops to 24. For 4096 in 512 the ratio 0.125 lies below the smallest level and is returned
  // unrounded.
  for (const TCase& c : std::vector<TCase>{{16, 512, 32.0f},
                                           {16, 510, 24.0f},
                                           {64, 512, 8.0f},
                                           {64, 510, 6.0f},
                                           {512, 512, 1.0f},
                                           {512, 510, 2.0f / 3},
                                           {768, 512, 2.0f / 3},
                                           {4096, 512, 0.125f}}) {
    EXPECT_FLOAT_EQ(TZoomSteps::FitLevel(c.Block, c.Block, c.View, c.View), c.Level) << c.Block << " in " << c.View;
    // Halving both heights leaves the ratio unchanged, so the level must be the same for a block
    // that is not square.
    EXPECT_FLOAT_EQ(TZoomSteps::FitLevel(c.Block, c.Block / 2, c.View, c.View / 2), c.Level) << c.Block << " wide";
  }
}

// A 256 x 256 map in a 200 x 150 scroll area, shown.
struct TNavigatedView : testing::Test {
  TNavigatedView() {
    Area.resize(200, 150);
    Area.setWidget(View);
    View->NewTileMap(16, 16, 16);
    Area.show();
    // An ASSERT macro returns from the function it is in, which a constructor does not allow, so
    // this one is an EXPECT.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Area));
  }

  QPoint Scroll() const { return {Area.horizontalScrollBar()->value(), Area.verticalScrollBar()->value()}; }

  // The map point (fractional map pixels) under AViewportPoint.
  QPointF MapPointAt(QPoint AViewportPoint) const {
    // The view's position turns negative as it scrolls. Scrolled by (40, 30) at scale 1, viewport
    // point (60, 70) is map point (100, 100).
    return QPointF(AViewportPoint - View->pos()) / static_cast<double>(View->Scale());
  }

  void Wheel(QPoint AViewportPoint, int ADelta, Qt::KeyboardModifiers AModifiers) {
    const QPointF at = View->mapFrom(Area.viewport(), QPointF(AViewportPoint));
    QWheelEvent wheel(at, View->mapToGlobal(at), QPoint(), QPoint(0, ADelta), Qt::NoButton, AModifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(View, &wheel);
  }

  void Mouse(QEvent::Type AType, QPoint AViewPoint, Qt::MouseButton AButton) {
    // Qt reports the button that caused an event separately from those held down: a release no
    // longer lists its button as held, and a move has no causing button but still lists the held
    // one.
    const Qt::MouseButtons buttons = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(AButton);
    QMouseEvent event(AType, QPointF(AViewPoint), View->mapToGlobal(QPointF(AViewPoint)),
                      AType == QEvent::MouseMove ? Qt::NoButton : AButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(View, &event);
  }

  QScrollArea Area;
  // Area takes ownership of the view in setWidget. Members initialise in declaration order, so
  // Area and View must stay above Navigator, whose constructor uses both.
  TTileView* View = new TTileView(nullptr);
  TViewNavigator* Navigator = new TViewNavigator(*View, Area);
};

TEST_F(TNavigatedView, CtrlWheelKeepsThePointUnderTheCursorAtEveryStep) {
  const QPoint cursor(170, 90);
  // A delta of 15 must still move one whole level. Five steps up and six down end at 2/3, where
  // the map is about 171 pixels wide and may no longer fill the viewport.
  for (int delta : {120, 120, 120, 120, 15, -120, -120, -120, -120, -120, -120}) {
    const QPointF before = MapPointAt(cursor);
    const float scale = View->Scale();
    Wheel(cursor, delta, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(View->Scale(), delta > 0 ? TZoomSteps::Next(scale) : TZoomSteps::Previous(scale));
    // Within one screen pixel, where the scroll range lets the map move.
    if (View->width() > Area.viewport()->width() && View->height() > Area.viewport()->height()) {
      // The drift is measured in map pixels, so multiplying by the new scale turns it into screen
      // pixels.
      const QPointF screenMoved = (MapPointAt(cursor) - before) * static_cast<double>(View->Scale());
      EXPECT_LE(std::abs(screenMoved.x()), 1.0) << "at scale " << View->Scale();
      EXPECT_LE(std::abs(screenMoved.y()), 1.0) << "at scale " << View->Scale();
    }
  }
}

TEST_F(TNavigatedView, FitShowsTheWholeMapAndActualSizeIsOneToOne) {
  Navigator->ZoomToFit();
  EXPECT_LE(View->width(), Area.maximumViewportSize().width());
  EXPECT_LE(View->height(), Area.maximumViewportSize().height());
  // The map is square and the area is wider than tall, so height limits the fit. Equality demands
  // the exact fit, not the nearest lower level.
  EXPECT_EQ(View->height(), Area.maximumViewportSize().height());
  Navigator->ZoomActualSize();
  EXPECT_EQ(View->Scale(), 1.0f);
  EXPECT_EQ(View->size(), QSize(256, 256));
}

TEST_F(TNavigatedView, ShiftWheelScrollsSidewaysAndAPlainWheelDoesNotZoom) {
  Wheel(QPoint(50, 50), -120, Qt::ShiftModifier);
  EXPECT_GT(Scroll().x(), 0);
  EXPECT_EQ(Scroll().y(), 0);
  EXPECT_EQ(View->Scale(), 1.0f);
}

TEST_F(TNavigatedView, PanningMovesTheMapAndLeavesSelectionAndPixelsAlone) {
  View->SetAllowMultiSelect(true);
  const TRect selection = View->SelectedTile();
  const TColor pixel = View->TileMap().Pixel(40, 40);
  QSignalSpy clicks(View, &TTileView::OnClick);
  View->setFocus();

  Mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::MiddleButton);
  // Dragging left and up by (40, 30) raises both scroll values by that amount. Points are relative
  // to the view, which itself moves while panning, so each drag uses a single move.
  Mouse(QEvent::MouseMove, QPoint(60, 70), Qt::MiddleButton);
  EXPECT_EQ(Scroll(), QPoint(40, 30));
  Mouse(QEvent::MouseButtonRelease, QPoint(60, 70), Qt::MiddleButton);

  // No key release is sent, so space still counts as held during the left-button drag, which adds
  // (10, 10) to the earlier scroll.
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(View, &space);
  Mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPoint(90, 90), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, QPoint(90, 90), Qt::LeftButton);
  EXPECT_EQ(Scroll(), QPoint(50, 40));

  EXPECT_EQ(View->SelectedTile(), selection);
  EXPECT_EQ(View->TileMap().Pixel(40, 40), pixel);
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(TNavigatedView, ReportsTheMapPixelUnderTheCursorWhateverTheZoom) {
  QSignalSpy moved(Navigator, &TViewNavigator::CursorMoved);
  QSignalSpy left(Navigator, &TViewNavigator::CursorLeft);
  View->SetScale(1.5f);
  Mouse(QEvent::MouseMove, QPoint(31, 2), Qt::NoButton);  // 31 / 1.5 = 20.67
  // Stops the test here if nothing was emitted, since at(0) below needs an entry.
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.at(0).at(0).toInt(), 20);
  EXPECT_EQ(moved.at(0).at(1).toInt(), 1);
  // At scale 1.5 the map is 384 pixels wide, so its last column is 383 and 384 is the first
  // position outside.
  Mouse(QEvent::MouseMove, QPoint(384, 10), Qt::NoButton);  // past the map's right edge
  EXPECT_EQ(left.count(), 1);
}

}  // namespace
