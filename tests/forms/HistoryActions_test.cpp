/*
 * Checks that two plain actions bound to an undo history follow it in their text and enabled
 * state. The fixture binds them once, and the tests then work on the history alone and read the
 * actions back, so what they expect has to arrive through the binding.
 */
#include "forms/HistoryActions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <memory>

#include "history/PatchStep.h"
#include "history/TestMap.h"
#include "history/UndoHistory.h"
#include "support/TestPictures.h"

using namespace test_pictures;

namespace {

struct TActionState {
  QString Text;
  bool Enabled;
  friend bool operator==(const TActionState&, const TActionState&) = default;
  friend std::ostream& operator<<(std::ostream& AOut, const TActionState& AState) {
    return AOut << AState.Text.toStdString() << (AState.Enabled ? " (enabled)" : " (disabled)");
  }
};

class HistoryActions : public testing::Test {
 protected:
  // The body runs after all members are constructed, so the history and both actions exist here
  // although they are declared further down.
  HistoryActions() { BindHistoryActions(History, Undo, Redo); }
  void Change(const char* AName) {
    TImagePatch before = Map.Write(TRect{0, 0, 4, 4}, clRed, 1);
    History.Push(std::make_unique<TPatchStep>(Map, AName, std::move(before), TRect{}));
  }
  static TActionState State(const QAction& AAction) { return {AAction.text(), AAction.isEnabled()}; }

  // Members are destroyed in reverse order, so the map outlives the history whose steps were built
  // on it.
  TTestMap Map{MakeImage(16, 16, Pattern, MixedAlpha)};
  TUndoHistory History{nullptr};
  QAction Undo, Redo;
};

TEST_F(HistoryActions, NameTheStepsAndAreEnabledOnlyWhenTheHistoryCanTakeThem) {
  EXPECT_EQ(State(Undo), (TActionState{"Undo", false}));
  EXPECT_EQ(State(Redo), (TActionState{"Redo", false}));
  Change("Exchange");
  Change("Edit");
  EXPECT_EQ(State(Undo), (TActionState{"Undo Edit", true}));
  EXPECT_EQ(State(Redo), (TActionState{"Redo", false}));
  // Of the two steps one is now taken back: Exchange is next to undo, Edit next to redo.
  History.Undo();
  EXPECT_EQ(State(Undo), (TActionState{"Undo Exchange", true}));
  EXPECT_EQ(State(Redo), (TActionState{"Redo Edit", true}));
  History.SetByteLimit(0);  // the step below is released: nothing left to undo
  EXPECT_EQ(State(Undo), (TActionState{"Undo", false}));
  History.Clear();
  EXPECT_EQ(State(Redo), (TActionState{"Redo", false}));
}

TEST_F(HistoryActions, HaveThePlatformsKeysAndRedoAlsoCtrlShiftZAndCtrlY) {
  EXPECT_EQ(Undo.shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
  // Supersets rather than equality, as the platform's own bindings may add further keys.
  EXPECT_THAT(Redo.shortcuts(), testing::IsSupersetOf({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
  EXPECT_THAT(Redo.shortcuts(), testing::IsSupersetOf(QKeySequence::keyBindings(QKeySequence::Redo)));
}

}  // namespace
