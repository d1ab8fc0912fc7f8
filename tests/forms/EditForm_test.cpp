/*
 * Drives the paint editor window through its child widgets, found by object name, and checks what
 * arrives in the tile editor inside it, in its paint session and in the panels, fields and labels
 * around it. Tests of single controls show the window without blocking and send clicks and keys to
 * it. Tests of closing, results and blocks run it modally; that call returns only when the window
 * closes, so the answer has to be queued before it. Tools, fields, keys and ways of closing are
 * tables of cases, each row run on a window of its own.
 */
#include "forms/EditForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/MapDocument.h"
#include "forms/ColorPanel.h"
#include "forms/FormsTesting.h"
#include "forms/SwatchRow.h"
#include "support/Mouse.h"
#include "support/TestPictures.h"
#include "support/TraceCapture.h"
#include "tileview/ZoomSteps.h"

using testing::ElementsAre;

using namespace test_pictures;

namespace {

// The window, shown as the edit command shows it (but not modally).
struct TShownEditor {
  // Held by value, so each test starts from a window with its starting settings and nothing set in
  // one test reaches the next.
  TPaintEditor Window;

  // Waits until the window is on screen, since geometry, visibility and clicks are checked right
  // after. The check is an EXPECT because the ASSERT macros return from the function, which a
  // constructor does not allow.
  TShownEditor() {
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  TTileEdit& Editor() { return *Window.Editor; }
  QLineEdit& Field(const char* AName) { return Child<QLineEdit>(Window, AName); }
  QAction& Action(const char* AName) { return Child<QAction>(Window, AName); }
  TColorPanel& Panel(const char* AName) { return Child<TColorPanel>(Window, AName); }
  // Keys go to AWidget, in the active window.
  void Focus(QWidget& AWidget) {
    // Order matters: a widget gets the keyboard focus only in an active window, and shortcuts are
    // matched against the active window, so the key tests would send keys to nothing if the focus
    // were set first and the activation not awaited.
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    AWidget.setFocus();
  }
};

// Answers the next modal dialog once it shows: AAnswer gets it.
void WhenModal(std::function<void(QWidget&)> AAnswer) {
  // The timer fires in the next event loop to run, which is the one the dialog starts, so this
  // must be called before the call that opens the dialog. AAnswer is copied into the timer's
  // function, but whatever it holds by reference must live until the dialog has closed. It also
  // has to close the dialog, or the blocked call does not return.
  QTimer::singleShot(0, [AAnswer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal)
      AAnswer(*modal);
    else
      ADD_FAILURE() << "no modal dialog";
  });
}

}  // namespace

// ---- The window -------------------------------------------------------------

TEST(PaintEditorWindow, IsAFixedWindowAtTheScreensTopLeftWithTheEditorInItsScrollBox) {
  TShownEditor shown;
  TPaintEditor& window = shown.Window;
  EXPECT_EQ(window.objectName(), "PaintEditor");
  EXPECT_EQ(window.windowTitle(), "PaintEditor");
  EXPECT_EQ(window.pos(), QPoint(0, 0));
  // Equal smallest and largest sizes are what make the window fixed; the missing minimize and
  // maximize buttons alone would still leave its borders to drag.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  // The scroll box takes 512 of the 729 columns from the left edge, which leaves 217 columns for
  // the tools, panels and fields beside it.
  EXPECT_EQ(Child<QWidget>(window, "ClientArea").size(), QSize(729, 513));
  auto& box = Child<QScrollArea>(window, "EditScrollBox");
  EXPECT_EQ(box.geometry(), QRect(0, 0, 512, 512));
  EXPECT_EQ(box.horizontalScrollBar()->singleStep(), 16);
  EXPECT_EQ(box.widget(), window.Editor);
  EXPECT_EQ(window.Editor->objectName(), "Editor");
  // The starting map is 128 pixels wide in tiles of 64, so two tiles across. Later tests count on
  // this size: the zoom test expects 128 x 0.25 = 32 pixels, and a refused block is recognised by
  // the width still being 128.
  EXPECT_EQ(window.Editor->TileMap().Width(), 128);
  EXPECT_EQ(window.Editor->TileSize(), 64);
  EXPECT_FALSE(window.Editor->AllowSelecting());
  EXPECT_FALSE(window.Editor->UseGrid());
  EXPECT_EQ(Child<QLabel>(window, "Label1").text(), "Alpha:");
  EXPECT_EQ(Child<QLabel>(window, "Label2").text(), "Pensize:");
  EXPECT_EQ(Child<QLabel>(window, "Panel1").text(), "Foreground");
  EXPECT_EQ(Child<QLabel>(window, "Panel2").text(), "Background");
}

TEST(PaintEditorWindow, MenuHasSaveAndCloseZoomAndGrid) {
  TShownEditor shown;
  auto& bar = Child<QMenuBar>(shown.Window, "MainMenu1");
  std::vector<std::string> top;
  for (QAction* action : bar.actions()) top.push_back(action->text().toStdString());
  EXPECT_THAT(top, ElementsAre("File", "Edit", "View"));
  // In a Qt menu text a single ampersand marks the mnemonic, so the doubled one is what shows as
  // one ampersand.
  EXPECT_EQ(shown.Action("Close1").text(), "Save&&Close");
  EXPECT_EQ(shown.Action("Close1").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
  std::vector<std::string> edits;
  for (QAction* action : Child<QMenu>(shown.Window, "Edit1").actions()) {
    edits.push_back(action->text().toStdString());
    // Both are disabled because a new window has an empty history; the bare texts without a step's
    // name belong to the same state.
    EXPECT_FALSE(action->isEnabled()) << edits.back();
  }
  EXPECT_THAT(edits, ElementsAre("Undo", "Redo"));
  // The shortcuts are checked for containing these keys and not for equality, so further keys on
  // the same action do not fail the test.
  EXPECT_THAT(shown.Action("Undo1").shortcuts(), testing::Contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
  EXPECT_THAT(shown.Action("Redo1").shortcuts(),
              testing::IsSupersetOf({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
  std::vector<std::string> zooms;
  for (QAction* action : Child<QMenu>(shown.Window, "Zoom1").actions()) zooms.push_back(action->text().toStdString());
  EXPECT_THAT(zooms, ElementsAre("25%", "50%", "100%", "150%", "200%", "400%", "800%", "Fit"));
  EXPECT_TRUE(shown.Action("ShowGrid1").isCheckable());
  EXPECT_FALSE(shown.Action("ShowGrid1").isChecked());
  EXPECT_EQ(shown.Action("ShowGrid1").text(), "ShowGrid");
}

// Name serves three purposes: it is the button's object name, its text, and the stem of the
// handler's name in the trace, as in PenToolClick. Hint is the tool tip, which differs from Name
// for some tools.
struct TToolCase {
  const char* Name;
  const char* Hint;
  TEditTool Tool;
  QKeyCombination Key;
};
// GoogleTest finds this function by the argument's type and uses it to name the case in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const TToolCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintEditorTool : public testing::TestWithParam<TToolCase> {};

// One button down at a time, and it is the editor's tool.
TEST_P(PaintEditorTool, ButtonSelectsTheToolAloneAndShowsItsIconAndHint) {
  TShownEditor shown;
  auto& button = Child<QAbstractButton>(shown.Window, GetParam().Name);
  EXPECT_EQ(button.toolTip(), GetParam().Hint);
  EXPECT_EQ(button.text(), GetParam().Name);
  EXPECT_FALSE(button.icon().pixmap(32, 32).isNull());
  // The editor is first given another tool directly, past the buttons, so that the click has
  // something to change. For the pen this means fill in the editor while PenTool is still down, so
  // a click on a button already down must set the tool too.
  shown.Editor().SetEditTool(GetParam().Tool == tePen ? teFill : tePen);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(shown.Editor().EditTool(), GetParam().Tool);
  // Each isChecked adds 0 or 1, so the sum counts the buttons that are down. A tool added to the
  // window has to be added to this list, or a second button down would go unnoticed.
  int down = 0;
  for (const char* name : {"PenTool", "FillTool", "EraseTool", "ColorPickTool", "AlphaPenTool", "AlphaPickTool",
                           "LineTool", "RectTool", "FilledRectTool"})
    down += Child<QAbstractButton>(shown.Window, name).isChecked();
  EXPECT_EQ(down, 1);
  EXPECT_TRUE(button.isChecked());
}

// The key clicks the button, handler and all, while the editor has the focus.
TEST_P(PaintEditorTool, KeyClicksItsButton) {
  TShownEditor shown;
  // Clicking another button moves both the checked button and the editor's tool away from the one
  // under test, so neither can be right before the key is pressed.
  const char* other = GetParam().Tool == tePen ? "FillTool" : "PenTool";
  QTest::mouseClick(&Child<QAbstractButton>(shown.Window, other), Qt::LeftButton);
  shown.Focus(shown.Editor());
  // Capturing starts after the preparing click, so the handler's line looked for below can only
  // come from the key.
  TTraceCapture capture;
  QTest::keyClick(&shown.Editor(), GetParam().Key.key(), GetParam().Key.keyboardModifiers());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.Editor().EditTool() == GetParam().Tool; }));
  EXPECT_TRUE(Child<QAbstractButton>(shown.Window, GetParam().Name).isChecked());
  // The trace line proves that the key went through the button's click handler; setting the
  // editor's tool and checking the button directly would satisfy the two checks above but not this
  // one.
  EXPECT_THAT(capture.Lines(), testing::Contains(std::string("EnterMethod TPaintEditor.") + GetParam().Name + "Click"));
}

// A and U each serve two tools, told apart by Shift alone, so the modifiers are passed on with the
// key. A shortcut that ignored Shift would choose the alpha pen where the alpha picker is
// expected.
INSTANTIATE_TEST_SUITE_P(Tools, PaintEditorTool,
                         testing::Values(TToolCase{"PenTool", "PenTool", tePen, Qt::Key_B},
                                         TToolCase{"FillTool", "FillTool", teFill, Qt::Key_F},
                                         TToolCase{"EraseTool", "EraseTool", teErase, Qt::Key_E},
                                         TToolCase{"ColorPickTool", "ColorPicker", teColorPick, Qt::Key_I},
                                         TToolCase{"AlphaPenTool", "AlphaPen", teAlphaPen, Qt::Key_A},
                                         TToolCase{"AlphaPickTool", "AlphaPicker", teAlphaPick,
                                                   Qt::SHIFT | Qt::Key_A},
                                         TToolCase{"LineTool", "Line", teLine, Qt::Key_L},
                                         TToolCase{"RectTool", "Rectangle", teRect, Qt::Key_U},
                                         TToolCase{"FilledRectTool", "FilledRectangle", teFilledRect,
                                                   Qt::SHIFT | Qt::Key_U}));

TEST(PaintEditorWindow, StartsAsTheEditorDoes) {
  TShownEditor shown;
  EXPECT_TRUE(Child<QAbstractButton>(shown.Window, "PenTool").isChecked());
  EXPECT_EQ(shown.Editor().EditTool(), tePen);
  // Other tests rest on these colours: a plain pen click is expected to leave black, and a panel
  // left untouched to stay white.
  EXPECT_EQ(shown.Panel("FG").Color(), clBlack);
  EXPECT_EQ(shown.Panel("BG").Color(), clWhite);
  EXPECT_EQ(shown.Field("AlphaEdit").text(), "255");
  EXPECT_EQ(shown.Field("PenSize").text(), "1");
}

// ---- Fields -----------------------------------------------------------------

struct TFieldCase {
  // Spaces are fine here because CaseName makes the test's name from it; GoogleTest accepts only
  // letters, digits and underscores in such names.
  std::string Name;
  const char* Field;
  QString Typed, Shown;
  int32_t Value;
};
void PrintTo(const TFieldCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintEditorField : public testing::TestWithParam<TFieldCase> {};

// The text is read at every change, clamped and written back at once.
TEST_P(PaintEditorField, ClampsAndRewritesItsText) {
  const TFieldCase& c = GetParam();
  TShownEditor shown;
  QLineEdit& field = shown.Field(c.Field);
  // A value of 12 is first put in place, which is neither field's starting value nor an expected
  // result. A later 255 or 1 is therefore the work of the typed text and not a leftover from the
  // start.
  field.setText("12");
  field.setText(c.Typed);
  EXPECT_EQ(field.text(), c.Shown);
  // The case names its field by text, and this decides which getter of the editor holds the value:
  // Alpha for AlphaEdit, PenSize for the other.
  const bool alpha = std::string(c.Field) == "AlphaEdit";
  EXPECT_EQ(alpha ? shown.Editor().Alpha() : shown.Editor().PenSize(), c.Value);
}

// Alpha is held to 0 to 255, so 300 becomes 255, while a pen size has a lower end of 1 and 500
// passes unchanged. Eleven nines exceed 2147483647, the largest 32-bit number, and such text gives
// each field the same value as empty text: 255 for alpha, 1 for the pen size. Leading zeros vanish
// because the number is written back, 007 as 7.
INSTANTIATE_TEST_SUITE_P(
    Texts, PaintEditorField,
    testing::Values(TFieldCase{"alpha cleared", "AlphaEdit", "", "255", 255},
                    TFieldCase{"alpha 300", "AlphaEdit", "300", "255", 255},
                    TFieldCase{"alpha 0", "AlphaEdit", "0", "0", 0},
                    TFieldCase{"alpha 007", "AlphaEdit", "007", "7", 7},
                    TFieldCase{"alpha eleven nines", "AlphaEdit", "99999999999", "255", 255},
                    TFieldCase{"pen size cleared", "PenSize", "", "1", 1},
                    TFieldCase{"pen size 0", "PenSize", "0", "1", 1},
                    TFieldCase{"pen size 007", "PenSize", "007", "7", 7},
                    TFieldCase{"pen size 500", "PenSize", "500", "500", 500},
                    TFieldCase{"pen size eleven nines", "PenSize", "99999999999", "1", 1}),
    CaseName<TFieldCase>);

TEST(PaintEditorFields, AcceptDigitsOnly) {
  TShownEditor shown;
  for (const char* name : {"AlphaEdit", "PenSize"}) {
    QLineEdit& field = shown.Field(name);
    field.setFocus();
    // Selecting the text lets the first digit replace it. Clearing the field would not do, as an
    // empty text is rewritten at once to 255 or 1 and the digits would join that.
    field.selectAll();
    // Typed by key and not by setText, because Qt applies a line edit's validator to typed input
    // only. The letter and the minus are dropped, and the 12 that remains lies in both fields'
    // ranges, so no clamping blurs the result.
    QTest::keyClicks(&field, "1a-2");
    EXPECT_EQ(field.text(), "12") << name;
  }
}

// ---- Colours ----------------------------------------------------------------

namespace {

// Answers the colour dialog: accepts AColour, or cancels when it is invalid;
// AOpenedWith gets the colour it opened with.
void AnswerColourDialog(QColor AColour, QColor& AOpenedWith) {
  // AOpenedWith is captured by reference and written only when the dialog shows, so the caller's
  // variable must outlive the click that opens it.
  WhenModal([AColour, &AOpenedWith](QWidget& AModal) {
    auto* dialog = qobject_cast<QColorDialog*>(&AModal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "ColorDialog");
    AOpenedWith = dialog->currentColor();
    if (AColour.isValid()) {
      dialog->setCurrentColor(AColour);
      dialog->accept();
    } else {
      // A colour is chosen before the cancel, so the test can tell a cancelled choice from none:
      // yellow must turn up neither in the panel nor as the colour the next dialog opens with.
      dialog->setCurrentColor(Qt::yellow);
      dialog->reject();
    }
  });
}

}  // namespace

// The dialog opens with the colour last accepted in it, whichever panel
// was clicked; a cancel changes nothing.
TEST(PaintEditorColours, PanelsChooseThroughTheDialogThatRemembersItsLastChoice) {
  TShownEditor shown;
  QColor openedWith;
  AnswerColourDialog(QColor(0, 255, 0), openedWith);
  QTest::mouseClick(&shown.Panel("FG"), Qt::LeftButton);
  EXPECT_EQ(openedWith, QColor(Qt::black));
  EXPECT_EQ(shown.Panel("FG").Color(), RGB(0, 255, 0));
  EXPECT_EQ(shown.Editor().ForeGroundColor(), RGB(0, 255, 0));

  // An invalid colour stands for a cancel. Though BG is clicked and shows white, the dialog is
  // expected to open with the green accepted for FG, as both panels share its memory.
  AnswerColourDialog(QColor(), openedWith);
  QTest::mouseClick(&shown.Panel("BG"), Qt::LeftButton);
  EXPECT_EQ(openedWith, QColor(0, 255, 0));
  EXPECT_EQ(shown.Panel("BG").Color(), clWhite);
  EXPECT_EQ(shown.Editor().BackGroundColor(), clWhite);

  // The dialog opens with green once more, which shows that the cancelled yellow was not
  // remembered; only accepting replaces the colour.
  AnswerColourDialog(QColor(0, 0, 255), openedWith);
  QTest::mouseClick(&shown.Panel("BG"), Qt::LeftButton);
  EXPECT_EQ(openedWith, QColor(0, 255, 0));
  EXPECT_EQ(shown.Panel("BG").Color(), RGB(0, 0, 255));
  EXPECT_EQ(shown.Editor().BackGroundColor(), RGB(0, 0, 255));
  EXPECT_EQ(shown.Panel("FG").Color(), RGB(0, 255, 0));
}

// The dialog offers the alpha channel; the panel, the editor and the
// swatches of the colours last used take colour and alpha.
TEST(PaintEditorColours, DialogChoosesAlphaWithTheColour) {
  TShownEditor shown;
  QColor openedWith;
  AnswerColourDialog(QColor(0, 255, 0, 100), openedWith);
  QTest::mouseClick(&shown.Panel("FG"), Qt::LeftButton);
  // The dialog is still found among the window's children after it was accepted, so it is kept and
  // not made anew for each click. This check relies on that.
  EXPECT_TRUE(Child<QColorDialog>(shown.Window, "ColorDialog").testOption(QColorDialog::ShowAlphaChannel));
  const TPaintColour green{RGB(0, 255, 0), 100};
  EXPECT_EQ(shown.Panel("FG").PaintColour(), green);
  EXPECT_EQ(shown.Editor().ForeGroundColor(), green.Colour);
  EXPECT_EQ(shown.Editor().Session().ForeGroundAlpha(), 100);
  EXPECT_THAT(Child<TSwatchRow>(shown.Window, "RecentSwatches").Colours(), ElementsAre(green));
}

// Name is the box's object name and Text its caption. On points to the session's getter for the
// rule, so one test body can check different rules.
struct TSwitchCase {
  const char* Name;
  const char* Text;
  QKeyCombination Key;
  bool (TPaintSession::*On)() const;
};
void PrintTo(const TSwitchCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintEditorSwitch : public testing::TestWithParam<TSwitchCase> {};

// The key switches the box and the session's rule on and off.
TEST_P(PaintEditorSwitch, KeyTurnsItOnAndOff) {
  TShownEditor shown;
  auto& box = Child<QAbstractButton>(shown.Window, GetParam().Name);
  EXPECT_EQ(box.text(), GetParam().Text);
  shown.Focus(shown.Editor());
  // The order is on, then off, because both rules are off at the start; each turn of the loop
  // presses the key once.
  for (const bool on : {true, false}) {
    QTest::keyClick(&shown.Editor(), GetParam().Key.key(), GetParam().Key.keyboardModifiers());
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isChecked() == on; }));
    // The extra parentheses are needed: a call binds tighter than the member pointer operator, so
    // without them the line would not compile.
    EXPECT_EQ((shown.Editor().Session().*GetParam().On)(), on);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PaintEditorSwitch,
    testing::Values(TSwitchCase{"PaintAlphaBox", "Paint alpha", Qt::Key_P, &TPaintSession::PaintAlpha},
                    TSwitchCase{"FillAllBox", "Fill all", Qt::SHIFT | Qt::Key_G, &TPaintSession::FillAll}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// The block's colours, most used first, follow its edits; a click on a
// swatch of either row sets the foreground, a right-click the background,
// and puts the colour first among those last used.
TEST(PaintEditorSwatches, ShowTheBlocksColoursAndSetTheColoursClicked) {
  TShownEditor shown;
  TTileEdit& editor = shown.Editor();
  auto& block = Child<TSwatchRow>(shown.Window, "BlockSwatches");
  auto& recent = Child<TSwatchRow>(shown.Window, "RecentSwatches");
  const TPaintColour clearWhite{clWhite, 0}, clearBlack{clBlack, 0};
  // A new map has one colour, white with alpha 0, hence a single swatch. The alpha is part of the
  // comparison, so transparent and opaque white would be two entries.
  EXPECT_THAT(block.Colours(), ElementsAre(clearWhite));
  // The pen at its starting size of 1 blackens one pixel and leaves its alpha at 0, so the new
  // entry is clear black and not opaque black. One pixel against the white of the rest puts it
  // second.
  TMouse(editor).Click(QPoint(3, 3));
  EXPECT_THAT(block.Colours(), ElementsAre(clearWhite, clearBlack));
  QTest::mouseClick(&block, Qt::RightButton, {}, block.SwatchRect(1).center());
  EXPECT_EQ(shown.Panel("BG").PaintColour(), clearBlack);
  EXPECT_EQ(editor.BackGroundColor(), clBlack);
  EXPECT_EQ(editor.Session().BackGroundAlpha(), 0);
  QTest::mouseClick(&block, Qt::LeftButton, {}, block.SwatchRect(0).center());
  EXPECT_EQ(shown.Panel("FG").PaintColour(), clearWhite);
  EXPECT_EQ(editor.Session().ForeGroundAlpha(), 0);
  // Black was chosen by the right click and white by the left one after it, so the latest stands
  // first. Both buttons feed the same row.
  EXPECT_THAT(recent.Colours(), ElementsAre(clearWhite, clearBlack));
  QTest::mouseClick(&recent, Qt::LeftButton, {}, recent.SwatchRect(1).center());
  EXPECT_EQ(shown.Panel("FG").PaintColour(), clearBlack);
  // Choosing black again moves it to the front without a second entry: the row still has two
  // colours.
  EXPECT_THAT(recent.Colours(), ElementsAre(clearBlack, clearWhite));
}

// The pickers show what they picked at once: FG's colour, the alpha field.
TEST(PaintEditorColours, PickersShowTheirPickInThePanelAndTheField) {
  TShownEditor shown;
  TTileEdit& editor = shown.Editor();
  QTest::mouseClick(&Child<QAbstractButton>(shown.Window, "ColorPickTool"), Qt::LeftButton);
  TMouse(editor).Click(QPoint(10, 10));  // white, fully transparent
  EXPECT_EQ(shown.Panel("FG").Color(), clWhite);
  QTest::mouseClick(&Child<QAbstractButton>(shown.Window, "AlphaPickTool"), Qt::LeftButton);
  TMouse(editor).Click(QPoint(10, 10));
  // The field stood at 255 before, so the 0 can only be the alpha of the pixel picked.
  EXPECT_EQ(shown.Field("AlphaEdit").text(), "0");
  EXPECT_EQ(editor.Alpha(), 0);
}

// ---- Zoom and grid ----------------------------------------------------------

TEST(PaintEditorView, ZoomScalesTheEditorInsideTheScrollBox) {
  TShownEditor shown;
  auto& box = Child<QScrollArea>(shown.Window, "EditScrollBox");
  shown.Action("N251").trigger();
  EXPECT_EQ(shown.Editor().size(), QSize(32, 32));
  EXPECT_FALSE(box.horizontalScrollBar()->isVisible());
  shown.Action("N8001").trigger();
  // Scroll bars are laid out by events that wait in the queue, so these have to run before their
  // visibility is asked. The map is then 128 x 8 = 1024 pixels wide in a box of 512.
  QApplication::processEvents();
  EXPECT_EQ(shown.Editor().size(), QSize(1024, 1024));
  EXPECT_TRUE(box.horizontalScrollBar()->isVisible());
  EXPECT_TRUE(box.verticalScrollBar()->isVisible());
  for (const auto& [name, scale] : std::vector<std::pair<const char*, float>>{
           {"N501", 0.5f}, {"N1001", 1}, {"N1501", 1.5f}, {"N2001", 2}, {"N4001", 4}}) {
    shown.Action(name).trigger();
    EXPECT_EQ(shown.Editor().Scale(), scale) << name;
  }
}

// Ctrl+9 shows the whole block at the largest zoom level at which it fits:
// at the next level it would not. Ctrl+0 is 100 % again.
TEST(PaintEditorView, FitKeyChoosesTheLargestLevelAtWhichTheBlockFits) {
  TShownEditor shown;
  TTileEdit& editor = shown.Editor();
  // This is the viewport's size as if no scroll bar showed. The current viewport would shrink with
  // the bars of an earlier zoom and give a smaller limit than the one a fitting block really has.
  const QSize area = Child<QScrollArea>(shown.Window, "EditScrollBox").maximumViewportSize();
  // The sizes run from a block far smaller than the box, which has to be enlarged, to one as wide
  // as the box, 512.
  for (const int32_t block : {16, 64, 512}) {
    editor.NewTileMap(block, 1, 1);
    shown.Focus(editor);
    QTest::keyClick(&editor, Qt::Key_9, Qt::ControlModifier);
    const float scale = editor.Scale();
    // Stepping down and up again leads back to the same scale only from a level. A scale computed
    // as area divided by block, lying between two levels, would end on a level instead and fail
    // here.
    EXPECT_FLOAT_EQ(TZoomSteps::Next(TZoomSteps::Previous(scale)), scale) << block << ": a zoom level";
    EXPECT_LE(editor.width(), area.width()) << block;
    EXPECT_LE(editor.height(), area.height()) << block;
    // The largest level has no next one to compare with, so it is left out. The blocks are square,
    // so testing the width is enough.
    if (scale < TZoomSteps::Largest) EXPECT_GT(block * TZoomSteps::Next(scale), area.width()) << block;
    QTest::keyClick(&editor, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(editor.Scale(), 1.0f) << block;
  }
}

// The main window's zoom levels, up to 3200 %, and back down by key and by wheel.
TEST(PaintEditorView, ZoomKeysAndCtrlWheelStepThroughTheZoomLevels) {
  TShownEditor shown;
  TTileEdit& editor = shown.Editor();
  // The focus is put in a text field on purpose: the zoom keys must work there as well, and the
  // field's text is checked at the end to have taken none of them.
  shown.Focus(shown.Field("PenSize"));
  std::vector<float> scales;
  // Ten levels lie above the starting scale of 1, so the tenth key reaches 32 and the eleventh has
  // to stay there. Even turns press plus and odd ones equals, as both are to zoom in.
  for (int key = 0; key < 11; ++key) {
    QTest::keyClick(&shown.Field("PenSize"), key % 2 ? Qt::Key_Equal : Qt::Key_Plus, Qt::ControlModifier);
    scales.push_back(editor.Scale());
  }
  EXPECT_THAT(scales, ElementsAre(1.5f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 12.0f, 16.0f, 24.0f, 32.0f, 32.0f));
  QTest::keyClick(&shown.Field("PenSize"), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(editor.Scale(), 24.0f);
  EXPECT_EQ(shown.Field("PenSize").text(), "1");
  // An angle of -120 is one notch of the wheel backwards, so with Ctrl held it steps down one
  // level, from 24 to 16. The event is sent and not posted: it is handled before the call returns,
  // and a local object can be used.
  QWheelEvent wheel(QPointF(5, 5), editor.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&editor, &wheel);
  EXPECT_EQ(editor.Scale(), 16.0f);
}

TEST(PaintEditorView, GridItemSwitchesTheGridAndItsCheckMark) {
  TShownEditor shown;
  shown.Action("ShowGrid1").trigger();
  EXPECT_TRUE(shown.Action("ShowGrid1").isChecked());
  EXPECT_TRUE(shown.Editor().UseGrid());
  shown.Action("ShowGrid1").trigger();
  EXPECT_FALSE(shown.Action("ShowGrid1").isChecked());
  EXPECT_FALSE(shown.Editor().UseGrid());
}

// ---- Closing with changes ---------------------------------------------------

using TAnswer = TMapFileCommands::TDiscardAnswer;

// Answer has two roles: it is what the question returns, and its absence says that asking at all
// is an error. WrittenBack describes the document after the window has finally closed, not right
// after the first attempt to close it.
struct TCloseCase {
  const char* Name;
  bool Paint, UndoIt, Escape;  // Escape, or the window's close button
  std::optional<TAnswer> Answer;  // none: no question is expected
  bool StaysOpen, WrittenBack;
};
void PrintTo(const TCloseCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintEditorClose : public testing::TestWithParam<TCloseCase> {};

// A black click at (5, 5) of a white block of a document's map; a window
// that stays open ends by "Save&&Close", which so shows the work was kept.
TEST_P(PaintEditorClose, AsksOnlyWithChangesAndDoesAsTheAnswerSays) {
  const TCloseCase& c = GetParam();
  QTemporaryDir files;
  TMapDocument document(files.filePath("recovery"));
  // Two by two tiles of 64 make a map of 128 x 128, which the block covers entirely. Pixel (5, 5)
  // is therefore the same point in the editor and in the document.
  document.New(64, 2, 2);
  const TRect block{0, 0, 128, 128};
  document.Select(block);
  TPaintEditor window;
  int asked = 0;
  window.SetAskSave([&] {
    ++asked;
    // When no question is expected, Cancel is returned should one come up after all. The window
    // then stays open, and both the count and the open state report the mistake.
    return c.Answer.value_or(TAnswer::Cancel);
  });
  bool stayedOpen = false;
  WhenModal([&](QWidget& AModal) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&AModal));
    TTileEdit& editor = *window.Editor;
    if (c.Paint) TMouse(editor).Click(QPoint(5, 5));
    if (c.UndoIt) editor.Undo();
    if (c.Escape) {
      editor.setFocus();
      QTest::keyClick(&editor, Qt::Key_Escape);
    } else {
      window.close();
    }
    // Closing, the question and its answer all run inside the call above, so the visibility here
    // already tells whether the answer kept the window.
    stayedOpen = window.isVisible();
    if (!stayedOpen) return;
    EXPECT_EQ(editor.TileMap().Pixel(5, 5), clBlack);
    // A window that stayed open has to be closed here, or EditBlockOf below would not return. As
    // this way of closing saves, the Cancel case ends with the black pixel in the document.
    window.Close1Click();
  });
  // Blocks until the window closes; the function queued above runs inside this call, which is why
  // it may use the local variables by reference.
  window.EditBlockOf(document, block);
  EXPECT_EQ(asked, c.Answer ? 1 : 0);
  EXPECT_EQ(stayedOpen, c.StaysOpen);
  // Checks the document and not the editor: a black pixel here means the block was copied back,
  // white that the edit ended with the window.
  EXPECT_EQ(document.Map().TileMap().Pixel(5, 5), c.WrittenBack ? clBlack : clWhite);
}

// The undone case paints and then undoes, and no question may follow: what counts is whether the
// block differs from its start, not whether it was ever touched. Rows use Escape as well as the
// close button, so both ways lead through the question.
INSTANTIATE_TEST_SUITE_P(
    Answers, PaintEditorClose,
    testing::Values(TCloseCase{"UnchangedClosesAtOnce", false, false, false, std::nullopt, false, false},
                    TCloseCase{"UndoneToNothingClosesAtOnce", true, true, true, std::nullopt, false, false},
                    TCloseCase{"SaveWritesBack", true, false, true, TAnswer::Save, false, true},
                    TCloseCase{"DiscardDiscards", true, false, false, TAnswer::Discard, false, false},
                    TCloseCase{"CancelKeepsTheWindowWithItsWork", true, false, false, TAnswer::Cancel, true, true}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// ---- Modal result -----------------------------------------------------------

// ---- Undo and redo ----------------------------------------------------------

// The actions follow the editor's history and name its steps; their keys
// work while the editor has the focus.
TEST(PaintEditorHistory, UndoAndRedoActionsAndKeysWalkTheEditorsHistory) {
  // The pixels are kept after each step and compared as whole images, so an undo that restored
  // only part of a step would show, as would a menu text naming the wrong step.
  TShownEditor shown;
  TTileEdit& editor = shown.Editor();
  QAction &undo = shown.Action("Undo1"), &redo = shown.Action("Redo1");
  // "+Undo Pen": enabled, and its text.
  const auto menuState = [&] {
    std::vector<std::string> state;
    for (const QAction* action : {&undo, &redo})
      state.push_back(std::string(action->isEnabled() ? "+" : "-").append(action->text().toStdString()));
    return state;
  };
  const auto pixels = [&] { return ScreenImage(editor.TileMap()); };
  const QImage blank = pixels();
  TMouse mouse(editor);
  mouse.Press(QPoint(3, 3));
  mouse.Move(QPoint(40, 3));
  mouse.Release(QPoint(40, 3));
  const QImage stroked = pixels();
  // Press, move and release count as one step named after the tool. A step for each segment would
  // leave a pen step behind after the single undo by key further down.
  EXPECT_THAT(menuState(), ElementsAre("+Undo Pen", "-Redo"));
  QTest::mouseClick(&Child<QAbstractButton>(shown.Window, "FillTool"), Qt::LeftButton);
  mouse.Click(QPoint(60, 60));
  const QImage filled = pixels();
  EXPECT_THAT(menuState(), ElementsAre("+Undo Fill", "-Redo"));

  undo.trigger();
  EXPECT_EQ(pixels(), stroked);
  // The step just undone moves from one action to the other: Redo now names Fill, and Undo names
  // the step before it.
  EXPECT_THAT(menuState(), ElementsAre("+Undo Pen", "+Redo Fill"));
  shown.Focus(editor);
  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(pixels(), blank);
  EXPECT_THAT(menuState(), ElementsAre("-Undo", "+Redo Pen"));
  QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(pixels(), stroked);
  // Ctrl+Shift+Z redoes the fill after Ctrl+Y redid the stroke, so both redo keys are covered. It
  // also tells whether Shift is respected, as plain Ctrl+Z would have gone back to the blank map.
  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pixels(), filled);
  EXPECT_THAT(menuState(), ElementsAre("+Undo Fill", "-Redo"));

  // A new map must empty the history in both directions, or an undo could bring the previous
  // block's pixels into the new one.
  editor.NewTileMap(16, 1, 1);  // as the next edit command does
  EXPECT_THAT(menuState(), ElementsAre("-Undo", "-Redo"));
}

TEST(PaintEditorResult, SaveAndCloseIsOkAndAnyOtherCloseCancels) {
  // One window is run three times, so each run has to set its own result; an mrOk left over from
  // the first would fail the second. Nothing is painted, so no question comes between the close
  // and the result.
  TPaintEditor window;
  WhenModal([](QWidget& AModal) { Child<QAction>(AModal, "Close1").trigger(); });
  EXPECT_EQ(window.exec(), mrOk);
  WhenModal([](QWidget& AModal) { AModal.close(); });
  EXPECT_EQ(window.exec(), mrCancel);
  WhenModal([](QWidget& AModal) { QTest::keyClick(&AModal, Qt::Key_Escape); });
  EXPECT_EQ(window.exec(), mrCancel);
}

// Result is what exec must return: mrOk for the key that saves, mrCancel for the one that leaves.
struct TCloseKey {
  const char* Name;
  QKeyCombination Key;
  int Result;
};
void PrintTo(const TCloseKey& AKey, std::ostream* AOut) { *AOut << AKey.Name; }

class PaintEditorCloseKey : public testing::TestWithParam<TCloseKey> {};

// The keys close the window from the editor, with its edits or without.
TEST_P(PaintEditorCloseKey, EndsTheShowWithItsResult) {
  TPaintEditor window;
  WhenModal([](QWidget& AModal) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&AModal));
    // The key goes to the editor and not to the window, as it would while the user paints, so it
    // must still reach the window's own commands from there.
    auto& editor = Child<QWidget>(AModal, "Editor");
    editor.setFocus();
    QTest::keyClick(&editor, GetParam().Key.key(), GetParam().Key.keyboardModifiers());
    if (AModal.isVisible()) {
      // Should the key fail, the window is closed by hand after the failure is noted; otherwise
      // exec would wait on and the whole test run would hang.
      ADD_FAILURE() << "the key did not close the window";
      AModal.close();
    }
  });
  EXPECT_EQ(window.exec(), GetParam().Result);
}

INSTANTIATE_TEST_SUITE_P(Keys, PaintEditorCloseKey,
                         testing::Values(TCloseKey{"CtrlReturn", Qt::CTRL | Qt::Key_Return, mrOk},
                                         TCloseKey{"Escape", Qt::Key_Escape, mrCancel}));

// What the user set stays for the next show.
TEST(PaintEditorResult, SettingsPersistFromOneShowToTheNext) {
  TPaintEditor window;
  WhenModal([](QWidget& AModal) {
    QTest::mouseClick(&Child<QAbstractButton>(AModal, "AlphaPenTool"), Qt::LeftButton);
    Child<QLineEdit>(AModal, "AlphaEdit").setText("40");
    Child<QLineEdit>(AModal, "PenSize").setText("3");
    Child<QAction>(AModal, "ShowGrid1").trigger();
    AModal.close();
  });
  window.exec();
  // Gives the editor a new map between the shows, as a new edit does, so the settings have to
  // survive that as well as the closing and showing.
  window.Editor->NewTileMap(16, 3, 2);
  WhenModal([](QWidget& AModal) { AModal.close(); });
  window.exec();
  // The button, the field and the grid are checked along with the editor's own values, as the
  // controls and the editor each hold a copy that could be reset alone.
  EXPECT_TRUE(Child<QAbstractButton>(window, "AlphaPenTool").isChecked());
  EXPECT_EQ(window.Editor->EditTool(), teAlphaPen);
  EXPECT_EQ(Child<QLineEdit>(window, "AlphaEdit").text(), "40");
  EXPECT_EQ(window.Editor->Alpha(), 40);
  EXPECT_EQ(window.Editor->PenSize(), 3);
  EXPECT_TRUE(window.Editor->UseGrid());
  EXPECT_EQ(window.Editor->Scale(), 1.0f);
}

// ---- The block of a document -------------------------------------------------

// In a map of 60 x 44 pixels cut into tiles of 16, whose last column is 12
// wide and last row 12 high: the selection, and the block the editor takes
// of it (map pixels; empty when it refuses).
struct TBlockCase {
  const char* Name;
  TRect Selection;
  TRect Block;
};
void PrintTo(const TBlockCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintEditorBlock : public testing::TestWithParam<TBlockCase> {};

// The editor takes the whole tiles of the selection from the document's
// map, which no view shows; less than a tile is refused before the editor
// changes.
TEST_P(PaintEditorBlock, TakesTheWholeTilesSelectedInTheDocumentsMap) {
  const TBlockCase& c = GetParam();
  QTemporaryDir files;
  TMapDocument document(files.filePath("recovery"));
  // Four columns of 16 would need 64 pixels and three rows 48, but the map has 60 x 44. The grid
  // is given outright, so the partial tiles at the right and bottom edges count as a column and a
  // row.
  document.Map().SetTileMap(*PatternImage(60, 44), TTileGrid{16, 4, 3});
  document.Select(c.Selection);
  TPaintEditor window;
  // A block left empty in the table has both edges at 0, which marks a refusal without a field of
  // its own.
  const bool refused = c.Block.Right <= c.Block.Left;
  TModalAnswers answers;
  // Only an accepted selection opens the modal window, and only then is there something to close.
  // Without CloseBox the call below would not return.
  if (refused)
    answers.Watch();
  else
    answers.Then(CloseBox);
  std::string refusal;
  // A refusal arrives as an exception and its text is kept, so that an accepted case can also
  // check that there was none: the text then stays empty.
  try {
    window.EditSelectedBlock(document);
  } catch (const std::exception& AError) {
    refusal = AError.what();
  }
  if (refused) {
    EXPECT_EQ(refusal, "Select at least one whole tile to edit");
    // Still the width of the starting map, so the refusal came before the editor took anything.
    EXPECT_EQ(window.Editor->TileMap().Width(), 128);
    return;
  }
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(window.Editor->TileSize(), 16);
  // Turns a generator of the whole map's pattern into one of the block by adding the block's
  // corner. For the block at (32, 16), pixel (0, 0) of the editor is compared with the pattern at
  // (32, 16), once for the colours and once for the alpha.
  const auto pattern = [&c](auto APlane) {
    return [&c, APlane](int32_t X, int32_t Y) { return APlane(c.Block.Left + X, c.Block.Top + Y); };
  };
  EXPECT_TRUE(SamePixels(window.Editor->TileMap(),
                         *MakeImage(c.Block.Right - c.Block.Left, c.Block.Bottom - c.Block.Top,
                                    pattern(PatternColour), pattern(PatternAlpha))));
}

// In the third row the selection is 28 x 28 pixels, which holds one whole tile each way, so the
// block shrinks to 16 x 16 at the same corner. The last two rows are 12 pixels wide or 12 high;
// one short side is enough for a refusal, even though the other side is a full tile.
INSTANTIATE_TEST_SUITE_P(
    Selections, PaintEditorBlock,
    testing::Values(TBlockCase{"TwoByTwoTiles", {16, 0, 48, 32}, {16, 0, 48, 32}},
                    TBlockCase{"OneTile", {0, 16, 16, 32}, {0, 16, 16, 32}},
                    TBlockCase{"WithTheLastPartialTiles", {32, 16, 60, 44}, {32, 16, 48, 32}},
                    TBlockCase{"NarrowerThanATile", {48, 0, 60, 16}, {}},
                    TBlockCase{"LowerThanATile", {0, 32, 32, 44}, {}}),
    [](const testing::TestParamInfo<TBlockCase>& AInfo) { return std::string(AInfo.param.Name); });

// ---- Trace ------------------------------------------------------------------

TEST(PaintEditorTrace, CreationAndDestructionRecordTheEditorInsideTheirHandlers) {
  // Must exist before the window, as the lines wanted first are those written by its constructor.
  TTraceCapture capture;
  auto window = std::make_unique<TPaintEditor>();
  const std::vector<std::string> created = capture.Lines();
  EXPECT_EQ(created, EditorCreationLines());
  capture.Clear();
  window->findChild<QAction*>("N251")->trigger();
  window->findChild<QLineEdit*>("PenSize")->setText("0");
  // The pen size handler appears nested in itself: 0 is out of range, so it writes 1 into the
  // field, and that change calls it again before the first call has left. The inner call finds 1
  // in range and writes nothing, which ends the recursion.
  EXPECT_THAT(capture.Lines(),
              ElementsAre("EnterMethod TPaintEditor.N251Click", "EnterMethod TTileEdit.SetScale",
                          "LeaveMethod TTileEdit.SetScale", "LeaveMethod TPaintEditor.N251Click",
                          "EnterMethod TPaintEditor.PenSizeChange", "EnterMethod TPaintEditor.PenSizeChange",
                          "LeaveMethod TPaintEditor.PenSizeChange", "LeaveMethod TPaintEditor.PenSizeChange"));
  // Drops the lines of the two actions, so that what remains after the reset is the destruction
  // alone.
  capture.Clear();
  window.reset();
  EXPECT_EQ(capture.Lines(), EditorDestructionLines());
}

// ---- Keys and hints while the fields are used --------------------------------

struct TFieldKeyCase {
  const char* Field;
  QKeyCombination Key;
  TEditTool Tool;
};
void PrintTo(const TFieldKeyCase& ACase, std::ostream* AOut) { *AOut << ACase.Field << " " << ACase.Tool; }

class PaintEditorFieldKeys : public testing::TestWithParam<TFieldKeyCase> {};

// A tool key typed in a field chooses the tool and leaves the field's text;
// Return in the field gives the keys back to the editor.
TEST_P(PaintEditorFieldKeys, ToolKeysWorkInTheFieldAndReturnGoesBackToTheEditor) {
  TShownEditor shown;
  QLineEdit& field = shown.Field(GetParam().Field);
  // Kept to compare after the key: a field that accepted the letter, or was rewritten because of
  // it, would differ.
  const QString text = field.text();
  shown.Focus(field);
  QTest::keyClick(&field, GetParam().Key.key(), GetParam().Key.keyboardModifiers());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.Editor().EditTool() == GetParam().Tool; }));
  EXPECT_EQ(field.text(), text);
  EXPECT_TRUE(field.hasFocus());
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_TRUE(shown.Editor().hasFocus());
  EXPECT_EQ(shown.Window.result(), 0) << "Return does not end the window";
}

// Both fields appear, and with them a key with Shift, so the keys have to work by shortcut from
// either place and not through one field's own handling.
INSTANTIATE_TEST_SUITE_P(Keys, PaintEditorFieldKeys,
                         testing::Values(TFieldKeyCase{"AlphaEdit", Qt::Key_F, teFill},
                                         TFieldKeyCase{"AlphaEdit", Qt::Key_A, teAlphaPen},
                                         TFieldKeyCase{"PenSize", Qt::SHIFT | Qt::Key_A, teAlphaPick},
                                         TFieldKeyCase{"PenSize", Qt::Key_E, teErase}));

// OpaqueMap replaces the blank transparent map by a visible one, and Hint says whether the message
// is expected after the stroke.
struct THintCase {
  const char* Name;
  const char* Tool;
  bool OpaqueMap;  // the map's pixels are visible before the tool is used
  bool Hint;
};
void PrintTo(const THintCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintEditorHint : public testing::TestWithParam<THintCase> {};

// Colour put only where alpha is 0 shows nothing: the line under the fields
// says so, until the window shows again.
TEST_P(PaintEditorHint, TellsOnceWhenPaintLandsOnlyOnTransparentPixels) {
  TShownEditor shown;
  TTileEdit& editor = shown.Editor();
  auto& hint = Child<QLabel>(shown.Window, "HintLabel");
  // The blank map is white, as the eraser is at start.
  editor.SetForeGroundColor(clRed);
  // The eraser paints with the background colour. With red it changes the white pixels' colour, so
  // its stroke counts as paint that does not show.
  editor.SetBackGroundColor(clRed);
  if (GetParam().OpaqueMap) {
    // The same size as the starting map but with opaque pixels, so the stroke lands on valid
    // places and alpha is what differs for the hint.
    const std::unique_ptr<TPngImage> opaque = MakeImage(128, 128, ColumnRow, Opaque);
    editor.SetTileMap(*opaque, 2, 2);
  }
  QTest::mouseClick(&Child<QAbstractButton>(shown.Window, GetParam().Tool), Qt::LeftButton);
  EXPECT_EQ(hint.text(), "");
  TMouse mouse(editor);
  mouse.Press(QPoint(10, 10));
  mouse.Move(QPoint(20, 12));
  mouse.Release(QPoint(20, 12));
  EXPECT_EQ(hint.text().toStdString(),
            GetParam().Hint ? "These pixels are transparent (alpha 0), so the colour does not show: the alpha pen (A) "
                              "makes them visible."
                            : "");
  // Hiding and showing stands for the next edit, which must not open with the message of the last
  // one.
  shown.Window.hide();
  shown.Window.show();
  EXPECT_EQ(hint.text(), "");
}

// The alpha pen has no hint even on transparent pixels: its stroke changes the alpha itself, so
// there is a result to see. Pen and fill appear on both kinds of map, which ties the message to
// the pixels and not to the tool.
INSTANTIATE_TEST_SUITE_P(Strokes, PaintEditorHint,
                         testing::Values(THintCase{"PenOnTransparent", "PenTool", false, true},
                                         THintCase{"FillOnTransparent", "FillTool", false, true},
                                         THintCase{"EraserOnTransparent", "EraseTool", false, true},
                                         THintCase{"PenOnVisible", "PenTool", true, false},
                                         THintCase{"FillOnVisible", "FillTool", true, false},
                                         THintCase{"AlphaPenOnTransparent", "AlphaPenTool", false, false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// While a line or a rectangle is dragged, the status bar shows its size in
// map pixels, both ends counted; the release clears it.
TEST(PaintEditorShape, StatusBarShowsTheSizeWhileDragging) {
  TShownEditor shown;
  TTileEdit& editor = shown.Editor();
  auto& size = Child<QLabel>(shown.Window, "ShapeStatus");
  for (const char* tool : {"LineTool", "RectTool"}) {
    QTest::mouseClick(&Child<QAbstractButton>(shown.Window, tool), Qt::LeftButton);
    TMouse mouse(editor);
    mouse.Press(QPoint(10, 10));
    // From 10 to 21 is 12 columns and from 10 to 14 is 5 rows when both ends count. A plain
    // difference would give 11 and 4.
    mouse.Move(QPoint(21, 14));
    EXPECT_EQ(size.text(), QString::fromUtf8("12 \u00d7 5")) << tool;
    // Released at another point than the last move, so the label must be cleared and not merely
    // updated to the final size.
    mouse.Release(QPoint(10, 30));
    EXPECT_EQ(size.text(), "") << tool;
  }
}

// A stroke's segment that fails shows "WUMS" in the platform's plain box over
// the editor, with the application's name as its caption.
TEST(PaintEditorStroke, FailingSegmentShowsWumsInAPlainBox) {
  TShownEditor shown;
  TTileEdit& editor = shown.Editor();
  TMouse mouse(editor);
  mouse.Press(QPoint(10, 10));
  // Set after the press, so the stroke begins at a normal scale and only its next segment fails.
  // Column 20 divided by this scale is about 200000000000, far above the 2147483647 a 32-bit
  // integer holds.
  editor.SetScale(1e-10f);  // the cursor divided by it leaves the integer range
  int boxes = 0;
  // Queued before the move, because the box opens inside the move and holds it until OK is
  // clicked.
  WhenModal([&](QWidget& AModal) {
    // The cast to a reference throws if the modal widget is some other window, so the checks below
    // run on a real message box only.
    auto& box = dynamic_cast<QMessageBox&>(AModal);
    ++boxes;
    EXPECT_EQ(box.text(), "WUMS");
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box.windowTitle(), QGuiApplication::applicationName());
    EXPECT_EQ(box.parentWidget(), &editor);
    box.button(QMessageBox::Ok)->click();
  });
  mouse.Move(QPoint(20, 10));
  // The count also shows that the function above really ran; its own checks would otherwise be
  // skipped without notice.
  EXPECT_EQ(boxes, 1);
}
