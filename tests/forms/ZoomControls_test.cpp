/*
 * Presses the zoom shortcuts in a window holding two tile views and checks that the focused view
 * alone changes its scale. Both views carry the same keys, so the focus decides which one answers.
 * The window has to be shown and active before the focus is set and a key is sent.
 */
#include "forms/ZoomControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTest>
#include <array>

#include "tileview/TileView.h"
#include "tileview/ViewNavigator.h"
#include "tileview/ZoomSteps.h"

namespace {

// Two views of a 64 x 64 map side by side in 200 x 200 scroll areas, each
// with its zoom keys.
class TTwoViews {
 public:
  TTwoViews() {
    auto* layout = new QHBoxLayout(&Window);
    for (int i = 0; i < 2; ++i) {
      auto* box = new QScrollArea;
      box->setFrameShape(QFrame::NoFrame);
      box->setFixedSize(200, 200);
      layout->addWidget(box);
      // Made without a parent; the scroll area takes ownership in setWidget.
      Views[i] = new TTileView(nullptr);
      box->setWidget(Views[i]);
      Views[i]->NewTileMap(16, 4, 4);
      AddZoomKeys(*Views[i], *new TViewNavigator(*Views[i], *box), "map");
    }
    Window.show();
    Window.activateWindow();
    // EXPECT, because an ASSERT cannot return from a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
  }

  QWidget Window;
  std::array<TTileView*, 2> Views{};  // owned through Window
};

struct TZoomKeyCase {
  const char* Name;
  QKeyCombination Key;
  float Before;
  float After;
};
void PrintTo(const TZoomKeyCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ZoomKeys : public testing::TestWithParam<TZoomKeyCase> {};

// The key zooms the view with the focus; the other keeps its scale.
TEST_P(ZoomKeys, ZoomTheFocusedViewOnly) {
  const TZoomKeyCase& c = GetParam();
  TTwoViews views;
  for (TTileView* view : views.Views) view->SetScale(c.Before);
  // The second view gets the focus, so a key that went to the first one made would fail.
  views.Views[1]->setFocus();
  QTest::keyClick(views.Views[1], c.Key.key(), c.Key.keyboardModifiers());
  EXPECT_EQ(views.Views[1]->Scale(), c.After);
  EXPECT_EQ(views.Views[0]->Scale(), c.Before);
}

// One step in multiplies by 1.5 and one step out divides by it, giving 2/3.
INSTANTIATE_TEST_SUITE_P(
    Keys, ZoomKeys,
    testing::Values(TZoomKeyCase{"In", Qt::CTRL | Qt::Key_Plus, 1.0f, 1.5f},
                    TZoomKeyCase{"InByEqual", Qt::CTRL | Qt::Key_Equal, 1.0f, 1.5f},
                    TZoomKeyCase{"Out", Qt::CTRL | Qt::Key_Minus, 1.0f, 2.0f / 3},
                    TZoomKeyCase{"ActualSize", Qt::CTRL | Qt::Key_0, 4.0f, 1.0f},
                    TZoomKeyCase{"Fit", Qt::CTRL | Qt::Key_9, 1.0f, TZoomSteps::Fit(64, 64, 200, 200)}),
    [](const testing::TestParamInfo<TZoomKeyCase>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
