#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/MapDocument.h"
#include "document/Recovery.h"
#include "forms/ApplicationForms.h"
#include "forms/ColorPanel.h"
#include "forms/EditForm.h"
#include "forms/FormsTesting.h"
#include "forms/Main.h"
#include "support/Mouse.h"
#include "tileedit/TileEdit.h"

namespace {

void Click(QWidget& AWindow, const char* AButton) {
  QTest::mouseClick(&Child<QWidget>(AWindow, AButton), Qt::LeftButton);
}

// Clicks a colour panel and accepts AColour in the dialog it opens.
void ChooseColour(QWidget& AWindow, const char* APanel, QColor AColour) {
  TModalAnswers answers;
  answers.Then([AColour](QWidget& ADialog) {
    auto* dialog = qobject_cast<QColorDialog*>(&ADialog);
    ASSERT_TRUE(dialog);
    dialog->setCurrentColor(AColour);
    dialog->accept();
  });
  Click(AWindow, APanel);
}

// A copy of AImage's pixels from (ALeft, ATop), AWidth x AHeight, alpha too.
std::unique_ptr<TPngImage> Block(const TPngImage& AImage, int32_t ALeft, int32_t ATop, int32_t AWidth,
                                 int32_t AHeight) {
  return test_pictures::MakeImage(
      AWidth, AHeight, [&](int32_t X, int32_t Y) { return AImage.Pixel(ALeft + X, ATop + Y); },
      [&](int32_t X, int32_t Y) { return AlphaAt(AImage, ALeft + X, ATop + Y); });
}

std::unique_ptr<TPngImage> CopyOf(const TPngImage& AImage) {
  return Block(AImage, 0, 0, AImage.Width(), AImage.Height());
}

// Closes the window by its close button and gives AButton to the question
// about its changes, the box the user sees.
void CloseAnswering(QWidget& AWindow, QMessageBox::StandardButton AButton) {
  TModalAnswers answers;
  answers.Then([AButton, &AWindow](QWidget& AModal) {
    auto* box = qobject_cast<QMessageBox*>(&AModal);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Save changes to the map?");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(box->parentWidget(), &AWindow);
    box->button(AButton)->click();
  });
  AWindow.close();
}

const TColor Red = RGB(200, 10, 30);
const QColor RedShown(200, 10, 30);

// The edits of the sample, in the editor's map pixels: three pen clicks in
// Red, at both corners and inside, and an alpha-pen stroke of alpha 40
// along row 20 from column 2 to column 30, both included.
const std::vector<TPoint> PenClicks = {{0, 0}, {47, 31}, {20, 17}};
constexpr int32_t StrokeRow = 20, StrokeFrom = 2, StrokeTo = 30;
constexpr uint8_t StrokeAlpha = 40;

void PaintSample(QWidget& AWindow) {
  TTileEdit& editor = *PaintEditor->Editor;
  Click(AWindow, "PenTool");
  ChooseColour(AWindow, "FG", RedShown);
  for (const TPoint& at : PenClicks) TMouse(editor).Click(QPoint(at.X, at.Y));
  Click(AWindow, "AlphaPenTool");
  Child<QLineEdit>(AWindow, "AlphaEdit").setText(QString::number(StrokeAlpha));
  TMouse stroke(editor);
  stroke.Press(QPoint(StrokeFrom, StrokeRow));
  stroke.Move(QPoint(StrokeTo, StrokeRow));
  stroke.Release(QPoint(StrokeTo, StrokeRow));
}

// AImage with the sample's edits made at (ALeft, ATop), pixel by pixel.
std::unique_ptr<TPngImage> WithSample(const TPngImage& AImage, int32_t ALeft, int32_t ATop) {
  std::unique_ptr<TPngImage> result = CopyOf(AImage);
  for (const TPoint& at : PenClicks) result->SetPixel(ALeft + at.X, ATop + at.Y, Red);
  for (int32_t x = StrokeFrom; x <= StrokeTo; ++x) result->AlphaScanline(ATop + StrokeRow)[ALeft + x] = StrokeAlpha;
  return result;
}

// The main window shown on a Preview of the pattern with a block of 3 x 2
// tiles of 16 pixels selected at (32, 16).
class EditCommand : public testing::Test {
 protected:
  EditCommand() {
    Form1->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form1));
    PreviewView->SetTileMap(*Pattern, 16, 16);
    TMouse preview(*PreviewView);
    preview.Press(QPoint(35, 20));
    preview.Move(QPoint(70, 40));
    preview.Release(QPoint(70, 40));
    EXPECT_EQ(PreviewView->SelectedTile(), (TRect{32, 16, 80, 48}));
  }
  ~EditCommand() override { EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages.front(); }

  // The edit command from the Preview's popup, AInEditor answering the
  // paint editor window.
  void Edit(TModalAnswers::TAnswer AInEditor) {
    TModalAnswers answers;
    answers.Then([AInEditor](QWidget& AWindow) {
      ASSERT_EQ(&AWindow, PaintEditor);
      AInEditor(AWindow);
    });
    Form1->Edit1->trigger();
  }
  const TPngImage& Preview() const { return PreviewView->TileMap(); }

  const std::unique_ptr<TPngImage> Pattern = PatternImage(256, 256);
  TErrorBoxes Errors;
  TApplicationForms Forms;
};

TEST_F(EditCommand, SaveAndCloseWritesTheEditedBlockBackColourAndAlpha) {
  Edit([this](QWidget& AWindow) {
    EXPECT_EQ(Form1->Timer1->interval(), 25);
    const TPngImage& map = PaintEditor->Editor->TileMap();
    EXPECT_EQ(map.Width(), 48);
    EXPECT_EQ(map.Height(), 32);
    EXPECT_EQ(PaintEditor->Editor->Scale(), 1.0f);
    EXPECT_TRUE(SamePixels(map, *Block(*Pattern, 32, 16, 48, 32)));
    PaintSample(AWindow);
    Child<QAction>(AWindow, "Close1").trigger();
  });
  EXPECT_FALSE(PaintEditor->isVisible());
  EXPECT_EQ(Form1->Timer1->interval(), 100);
  EXPECT_TRUE(SamePixels(Preview(), *WithSample(*Pattern, 32, 16)));
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{32, 16, 80, 48}));
}

// The edits stay in the editor only; the next edit starts from the Preview.
TEST_F(EditCommand, CloseButtonAndDiscardChangeNothing) {
  Edit([](QWidget& AWindow) {
    PaintSample(AWindow);
    CloseAnswering(AWindow, QMessageBox::Discard);
  });
  EXPECT_EQ(Form1->Timer1->interval(), 100);
  EXPECT_TRUE(SamePixels(Preview(), *Pattern));
  Edit([this](QWidget& AWindow) {
    EXPECT_TRUE(SamePixels(PaintEditor->Editor->TileMap(), *Block(*Pattern, 32, 16, 48, 32)));
    AWindow.close();
  });
}

// The user's choices stay for the next edit; the zoom goes back to 100 %.
TEST_F(EditCommand, SettingsPersistToTheNextEditButTheZoom) {
  Edit([](QWidget& AWindow) {
    Click(AWindow, "AlphaPenTool");
    ChooseColour(AWindow, "FG", RedShown);
    ChooseColour(AWindow, "BG", QColor(0, 0, 255));
    Child<QLineEdit>(AWindow, "AlphaEdit").setText("40");
    Child<QLineEdit>(AWindow, "PenSize").setText("3");
    Child<QAction>(AWindow, "ShowGrid1").trigger();
    Child<QAction>(AWindow, "N4001").trigger();
    EXPECT_EQ(PaintEditor->Editor->size(), QSize(192, 128));
    AWindow.close();
  });
  Edit([](QWidget& AWindow) {
    TTileEdit& editor = *PaintEditor->Editor;
    EXPECT_TRUE(Child<QAbstractButton>(AWindow, "AlphaPenTool").isChecked());
    EXPECT_EQ(editor.EditTool(), teAlphaPen);
    EXPECT_EQ(Child<TColorPanel>(AWindow, "FG").Color(), Red);
    EXPECT_EQ(editor.ForeGroundColor(), Red);
    EXPECT_EQ(Child<TColorPanel>(AWindow, "BG").Color(), RGB(0, 0, 255));
    EXPECT_EQ(editor.BackGroundColor(), RGB(0, 0, 255));
    EXPECT_EQ(Child<QLineEdit>(AWindow, "AlphaEdit").text(), "40");
    EXPECT_EQ(editor.Alpha(), 40);
    EXPECT_EQ(Child<QLineEdit>(AWindow, "PenSize").text(), "3");
    EXPECT_EQ(editor.PenSize(), 3);
    EXPECT_TRUE(Child<QAction>(AWindow, "ShowGrid1").isChecked());
    EXPECT_TRUE(editor.UseGrid());
    EXPECT_EQ(editor.Scale(), 1.0f);
    EXPECT_EQ(editor.size(), QSize(48, 32));
    AWindow.close();
  });
}

// The Preview's tile size changed behind the editor's back (no command does
// that while the editor shows): the copy back fails and the Preview keeps
// its pixels, but the main window's refresh is back to normal.
TEST_F(EditCommand, FailedCopyBackStillRestoresTheNormalRefresh) {
  Edit([](QWidget& AWindow) {
    PaintSample(AWindow);
    PreviewView->SetTileSize(0);
    Child<QAction>(AWindow, "Close1").trigger();
  });
  EXPECT_EQ(Errors.Messages, std::vector<std::string>{"Floating point division by zero"});
  Errors.Messages.clear();
  EXPECT_EQ(Form1->Timer1->interval(), 100);
  EXPECT_TRUE(SamePixels(Preview(), *Pattern));
}

// Counts the paint events of the views and the editor.
class TPaints : public QObject {
 public:
  TPaints() {
    for (QWidget* view : {static_cast<QWidget*>(PreviewView), static_cast<QWidget*>(SourceView),
                          static_cast<QWidget*>(PaintEditor->Editor)})
      view->installEventFilter(this);
  }
  // Who paints at one tick of the main window's timer when all three have
  // something new to show. No event is processed between the change and the
  // tick, so no tick of the running timer can show the change first.
  std::set<std::string> AtTick() {
    QApplication::processEvents();
    FPainted.clear();
    for (TTileView* view : {PreviewView, SourceView, static_cast<TTileView*>(PaintEditor->Editor)})
      view->SetUseGrid(!view->UseGrid());
    EXPECT_TRUE(QMetaObject::invokeMethod(Form1, "Timer1Timer"));
    return FPainted;
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint) FPainted.insert(AWatched->objectName().toStdString());
    return false;
  }

 private:
  std::set<std::string> FPainted;
};

TEST_F(EditCommand, TimerRefreshesOnlyTheEditorWhileItShows) {
  TPaints paints;
  const std::set<std::string> views = {"PreviewView", "SourceView"};
  EXPECT_EQ(paints.AtTick(), views);
  Edit([&](QWidget& AWindow) {
    EXPECT_EQ(paints.AtTick(), std::set<std::string>{"Editor"});
    AWindow.close();
  });
  EXPECT_EQ(paints.AtTick(), views);
}

// ---- A block less than a tile -----------------------------------------------

// An exchange into the Preview's last, partial column or row leaves a
// selection narrower or lower than a tile.
class EditOfAPartialTile : public testing::TestWithParam<QPoint> {
 protected:
  EditOfAPartialTile() {
    Form1->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form1));
  }
  TErrorBoxes Errors;
  TApplicationForms Forms;
};

TEST_P(EditOfAPartialTile, FailsBeforeAnythingChanges) {
  PreviewView->SetTileMap(*PatternImage(250, 250), 16, 16);  // tiles of 15, a last one of 10
  Form1->ExchangeTool->trigger();
  TMouse(*PreviewView).Click(GetParam());
  const TRect block = PreviewView->SelectedTile();
  ASSERT_TRUE(block.Right - block.Left < 15 || block.Bottom - block.Top < 15);
  const std::unique_ptr<TPngImage> preview = CopyOf(PreviewView->TileMap());
  const std::unique_ptr<TPngImage> editorMap = CopyOf(PaintEditor->Editor->TileMap());
  TModalAnswers none;
  none.Watch();
  Form1->Edit1->trigger();
  EXPECT_EQ(Errors.Messages, std::vector<std::string>{"Select at least one whole tile to edit"});
  EXPECT_EQ(Form1->Timer1->interval(), 100);
  EXPECT_TRUE(SamePixels(PreviewView->TileMap(), *preview));
  EXPECT_EQ(PreviewView->SelectedTile(), block);
  EXPECT_TRUE(SamePixels(PaintEditor->Editor->TileMap(), *editorMap));
}

INSTANTIATE_TEST_SUITE_P(Blocks, EditOfAPartialTile, testing::Values(QPoint(245, 5), QPoint(5, 245)));

// A child process forked in the paint editor, with the sample painted and
// not written back, makes one more alpha-pen stroke a minute after the last
// copy, which writes one, and dies: no event loop runs in it, whose drawing
// threads a fork leaves behind. The next start finds the map with the block
// as painted and the rest as it was.
TEST_F(EditCommand, ACrashInTheEditorLeavesACopyWithTheBlockAsPainted) {
  constexpr int32_t LastRow = 5, LastFrom = 10, LastTo = 14;
  std::unique_ptr<TPngImage> expected = WithSample(*Pattern, 32, 16);
  for (int32_t x = LastFrom; x <= LastTo; ++x) expected->AlphaScanline(16 + LastRow)[32 + x] = StrokeAlpha;
  TRecovery& recovery = Form1->Document().Recovery();
  auto now = std::make_shared<std::chrono::steady_clock::time_point>();
  recovery.SetClock([now] { return *now; });
  Edit([&](QWidget& AWindow) {
    PaintSample(AWindow);
    const pid_t child = fork();
    if (child == 0) {
      *now += std::chrono::minutes(1);
      TMouse stroke(*PaintEditor->Editor);
      stroke.Press(QPoint(LastFrom, LastRow));
      stroke.Move(QPoint(LastTo, LastRow));
      stroke.Release(QPoint(LastTo, LastRow));
      recovery.WaitForWrite();
      std::_Exit(QFile::exists(recovery.CopyFile()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Adopted under a name of its own, before this instance, which shares
    // the child's, ends its pending work.
    TRecovery nextStart([] { return TRecovery::TCopy{TMapState{}}; });
    bool restored = false;
    nextStart.OfferRestore(
        [&](const TMapState& AMap, const QDateTime&) {
          restored = SamePixels(*AMap.Map, *expected);
          return true;
        },
        [](const QString&, const QString&) { return false; });
    EXPECT_TRUE(restored);
    CloseAnswering(AWindow, QMessageBox::Discard);
  });
  EXPECT_TRUE(SamePixels(Preview(), *Pattern));
  EXPECT_FALSE(QFile::exists(recovery.CopyFile()));
}

}  // namespace
