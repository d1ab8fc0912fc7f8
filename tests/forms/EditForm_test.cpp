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
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/ColorPanel.h"
#include "forms/FormsTesting.h"
#include "support/Mouse.h"
#include "support/TestPictures.h"
#include "support/TraceCapture.h"

using testing::ElementsAre;

using namespace test_pictures;

namespace {

// The window, shown as the edit command shows it (but not modally).
struct TShownEditor {
  TPaintEditor Window;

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
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    AWidget.setFocus();
  }
};

// Answers the next modal dialog once it shows: AAnswer gets it.
void WhenModal(std::function<void(QWidget&)> AAnswer) {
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
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(Child<QWidget>(window, "ClientArea").size(), QSize(729, 513));
  auto& box = Child<QScrollArea>(window, "EditScrollBox");
  EXPECT_EQ(box.geometry(), QRect(0, 0, 512, 512));
  EXPECT_EQ(box.horizontalScrollBar()->singleStep(), 16);
  EXPECT_EQ(box.widget(), window.Editor);
  EXPECT_EQ(window.Editor->objectName(), "Editor");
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
  EXPECT_EQ(shown.Action("Close1").text(), "Save&&Close");
  EXPECT_EQ(shown.Action("Close1").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
  std::vector<std::string> edits;
  for (QAction* action : Child<QMenu>(shown.Window, "Edit1").actions()) {
    edits.push_back(action->text().toStdString());
    EXPECT_FALSE(action->isEnabled()) << edits.back();
  }
  EXPECT_THAT(edits, ElementsAre("Undo", "Redo"));
  EXPECT_THAT(shown.Action("Undo1").shortcuts(), testing::Contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
  EXPECT_THAT(shown.Action("Redo1").shortcuts(),
              testing::IsSupersetOf({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
  std::vector<std::string> zooms;
  for (QAction* action : Child<QMenu>(shown.Window, "Zoom1").actions()) zooms.push_back(action->text().toStdString());
  EXPECT_THAT(zooms, ElementsAre("25%", "50%", "100%", "150%", "200%", "400%", "800%"));
  EXPECT_TRUE(shown.Action("ShowGrid1").isCheckable());
  EXPECT_FALSE(shown.Action("ShowGrid1").isChecked());
  EXPECT_EQ(shown.Action("ShowGrid1").text(), "ShowGrid");
}

struct TToolCase {
  const char* Name;
  const char* Hint;
  TEditTool Tool;
  QKeyCombination Key;
};
void PrintTo(const TToolCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PaintEditorTool : public testing::TestWithParam<TToolCase> {};

// One button down at a time, and it is the editor's tool.
TEST_P(PaintEditorTool, ButtonSelectsTheToolAloneAndShowsItsIconAndHint) {
  TShownEditor shown;
  auto& button = Child<QAbstractButton>(shown.Window, GetParam().Name);
  EXPECT_EQ(button.toolTip(), GetParam().Hint);
  EXPECT_EQ(button.text(), GetParam().Name);
  EXPECT_FALSE(button.icon().pixmap(32, 32).isNull());
  shown.Editor().SetEditTool(GetParam().Tool == tePen ? teFill : tePen);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(shown.Editor().EditTool(), GetParam().Tool);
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
  const char* other = GetParam().Tool == tePen ? "FillTool" : "PenTool";
  QTest::mouseClick(&Child<QAbstractButton>(shown.Window, other), Qt::LeftButton);
  shown.Focus(shown.Editor());
  TTraceCapture capture;
  QTest::keyClick(&shown.Editor(), GetParam().Key.key(), GetParam().Key.keyboardModifiers());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.Editor().EditTool() == GetParam().Tool; }));
  EXPECT_TRUE(Child<QAbstractButton>(shown.Window, GetParam().Name).isChecked());
  EXPECT_THAT(capture.Lines(), testing::Contains(std::string("EnterMethod TPaintEditor.") + GetParam().Name + "Click"));
}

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
  EXPECT_EQ(shown.Panel("FG").Color(), clBlack);
  EXPECT_EQ(shown.Panel("BG").Color(), clWhite);
  EXPECT_EQ(shown.Field("AlphaEdit").text(), "255");
  EXPECT_EQ(shown.Field("PenSize").text(), "1");
}

// ---- Fields -----------------------------------------------------------------

struct TFieldCase {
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
  field.setText("12");
  field.setText(c.Typed);
  EXPECT_EQ(field.text(), c.Shown);
  const bool alpha = std::string(c.Field) == "AlphaEdit";
  EXPECT_EQ(alpha ? shown.Editor().Alpha() : shown.Editor().PenSize(), c.Value);
}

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
    field.selectAll();
    QTest::keyClicks(&field, "1a-2");
    EXPECT_EQ(field.text(), "12") << name;
  }
}

// ---- Colours ----------------------------------------------------------------

namespace {

// Answers the colour dialog: accepts AColour, or cancels when it is invalid;
// AOpenedWith gets the colour it opened with.
void AnswerColourDialog(QColor AColour, QColor& AOpenedWith) {
  WhenModal([AColour, &AOpenedWith](QWidget& AModal) {
    auto* dialog = qobject_cast<QColorDialog*>(&AModal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "ColorDialog");
    AOpenedWith = dialog->currentColor();
    if (AColour.isValid()) {
      dialog->setCurrentColor(AColour);
      dialog->accept();
    } else {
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

  AnswerColourDialog(QColor(), openedWith);
  QTest::mouseClick(&shown.Panel("BG"), Qt::LeftButton);
  EXPECT_EQ(openedWith, QColor(0, 255, 0));
  EXPECT_EQ(shown.Panel("BG").Color(), clWhite);
  EXPECT_EQ(shown.Editor().BackGroundColor(), clWhite);

  AnswerColourDialog(QColor(0, 0, 255), openedWith);
  QTest::mouseClick(&shown.Panel("BG"), Qt::LeftButton);
  EXPECT_EQ(openedWith, QColor(0, 255, 0));
  EXPECT_EQ(shown.Panel("BG").Color(), RGB(0, 0, 255));
  EXPECT_EQ(shown.Editor().BackGroundColor(), RGB(0, 0, 255));
  EXPECT_EQ(shown.Panel("FG").Color(), RGB(0, 255, 0));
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

TEST(PaintEditorView, GridItemSwitchesTheGridAndItsCheckMark) {
  TShownEditor shown;
  shown.Action("ShowGrid1").trigger();
  EXPECT_TRUE(shown.Action("ShowGrid1").isChecked());
  EXPECT_TRUE(shown.Editor().UseGrid());
  shown.Action("ShowGrid1").trigger();
  EXPECT_FALSE(shown.Action("ShowGrid1").isChecked());
  EXPECT_FALSE(shown.Editor().UseGrid());
}

// ---- Modal result -----------------------------------------------------------

// ---- Undo and redo ----------------------------------------------------------

// The actions follow the editor's history and name its steps; their keys
// work while the editor has the focus.
TEST(PaintEditorHistory, UndoAndRedoActionsAndKeysWalkTheEditorsHistory) {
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
  EXPECT_THAT(menuState(), ElementsAre("+Undo Pen", "-Redo"));
  QTest::mouseClick(&Child<QAbstractButton>(shown.Window, "FillTool"), Qt::LeftButton);
  mouse.Click(QPoint(60, 60));
  const QImage filled = pixels();
  EXPECT_THAT(menuState(), ElementsAre("+Undo Fill", "-Redo"));

  undo.trigger();
  EXPECT_EQ(pixels(), stroked);
  EXPECT_THAT(menuState(), ElementsAre("+Undo Pen", "+Redo Fill"));
  shown.Focus(editor);
  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(pixels(), blank);
  EXPECT_THAT(menuState(), ElementsAre("-Undo", "+Redo Pen"));
  QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(pixels(), stroked);
  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pixels(), filled);
  EXPECT_THAT(menuState(), ElementsAre("+Undo Fill", "-Redo"));

  editor.NewTileMap(16, 1, 1);  // as the next edit command does
  EXPECT_THAT(menuState(), ElementsAre("-Undo", "-Redo"));
}

TEST(PaintEditorResult, SaveAndCloseIsOkAndAnyOtherCloseCancels) {
  TPaintEditor window;
  WhenModal([](QWidget& AModal) { Child<QAction>(AModal, "Close1").trigger(); });
  EXPECT_EQ(window.exec(), mrOk);
  WhenModal([](QWidget& AModal) { AModal.close(); });
  EXPECT_EQ(window.exec(), mrCancel);
  WhenModal([](QWidget& AModal) { QTest::keyClick(&AModal, Qt::Key_Escape); });
  EXPECT_EQ(window.exec(), mrCancel);
}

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
    auto& editor = Child<QWidget>(AModal, "Editor");
    editor.setFocus();
    QTest::keyClick(&editor, GetParam().Key.key(), GetParam().Key.keyboardModifiers());
    if (AModal.isVisible()) {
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
  window.Editor->NewTileMap(16, 3, 2);
  WhenModal([](QWidget& AModal) { AModal.close(); });
  window.exec();
  EXPECT_TRUE(Child<QAbstractButton>(window, "AlphaPenTool").isChecked());
  EXPECT_EQ(window.Editor->EditTool(), teAlphaPen);
  EXPECT_EQ(Child<QLineEdit>(window, "AlphaEdit").text(), "40");
  EXPECT_EQ(window.Editor->Alpha(), 40);
  EXPECT_EQ(window.Editor->PenSize(), 3);
  EXPECT_TRUE(window.Editor->UseGrid());
  EXPECT_EQ(window.Editor->Scale(), 1.0f);
}

// ---- Trace ------------------------------------------------------------------

TEST(PaintEditorTrace, CreationAndDestructionRecordTheEditorInsideTheirHandlers) {
  TTraceCapture capture;
  auto window = std::make_unique<TPaintEditor>();
  const std::vector<std::string> created = capture.Lines();
  EXPECT_EQ(created, EditorCreationLines());
  capture.Clear();
  window->findChild<QAction*>("N251")->trigger();
  window->findChild<QLineEdit*>("PenSize")->setText("0");
  EXPECT_THAT(capture.Lines(),
              ElementsAre("EnterMethod TPaintEditor.N251Click", "EnterMethod TTileEdit.SetScale",
                          "LeaveMethod TTileEdit.SetScale", "LeaveMethod TPaintEditor.N251Click",
                          "EnterMethod TPaintEditor.PenSizeChange", "EnterMethod TPaintEditor.PenSizeChange",
                          "LeaveMethod TPaintEditor.PenSizeChange", "LeaveMethod TPaintEditor.PenSizeChange"));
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

INSTANTIATE_TEST_SUITE_P(Keys, PaintEditorFieldKeys,
                         testing::Values(TFieldKeyCase{"AlphaEdit", Qt::Key_F, teFill},
                                         TFieldKeyCase{"AlphaEdit", Qt::Key_A, teAlphaPen},
                                         TFieldKeyCase{"PenSize", Qt::SHIFT | Qt::Key_A, teAlphaPick},
                                         TFieldKeyCase{"PenSize", Qt::Key_E, teErase}));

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
  editor.SetBackGroundColor(clRed);
  if (GetParam().OpaqueMap) {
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
  shown.Window.hide();
  shown.Window.show();
  EXPECT_EQ(hint.text(), "");
}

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
    mouse.Move(QPoint(21, 14));
    EXPECT_EQ(size.text(), QString::fromUtf8("12 \u00d7 5")) << tool;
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
  editor.SetScale(1e-10f);  // the cursor divided by it leaves the integer range
  int boxes = 0;
  WhenModal([&](QWidget& AModal) {
    auto& box = dynamic_cast<QMessageBox&>(AModal);
    ++boxes;
    EXPECT_EQ(box.text(), "WUMS");
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box.windowTitle(), QGuiApplication::applicationName());
    EXPECT_EQ(box.parentWidget(), &editor);
    box.button(QMessageBox::Ok)->click();
  });
  mouse.Move(QPoint(20, 10));
  EXPECT_EQ(boxes, 1);
}
