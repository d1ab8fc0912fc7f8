/*
 * Drives the main window through its actions, views and dialogs, and checks undo and redo, the
 * modified marker, saving, the question before discarding, keys, menus and recovery copies. The
 * History fixture gives each test the same unmodified map and the helpers that change it; most
 * tests take a snapshot of the Preview, run commands and compare a later snapshot with it. Dialogs
 * are modal, so their answers are queued in a TModalAnswers, in the order the windows will open,
 * before the command is triggered. Form1 and its views are globals, which lets free functions and
 * table entries use them too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QUuid>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/MapDocument.h"
#include "forms/EditForm.h"
#include "forms/GridSettings.h"
#include "forms/MainWindow.h"
#include "forms/NSettings.h"
#include "rtl/ScopeExit.h"
#include "support/MapSnapshot.h"
#include "support/Mouse.h"
#include "tileedit/TileEdit.h"

using testing::HasSubstr;

namespace {

// The question before discarding: checks its text names AMap and that it
// offers exactly Save, Discard and Cancel with Escape on Cancel, then
// presses AAnswer.
TModalAnswers::TAnswer AnswerQuestion(QMessageBox::StandardButton AAnswer, const QString& AMap) {
  // Both arguments are captured by value, because the answer runs when the box opens, after this
  // function has returned.
  return [=](QWidget& ABox) {
    auto* box = qobject_cast<QMessageBox*>(&ABox);
    // A failed assertion leaves this lambda alone, not the test that queued it.
    ASSERT_TRUE(box);
    EXPECT_THAT(box->text().toStdString(), HasSubstr(AMap.toStdString()));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    box->button(AAnswer)->click();
  };
}

// The caption as the window system shows it, the modified marker resolved.
std::string Caption() { return Form1->windowHandle()->title().toStdString(); }

// The main window active, a tile set of 8-pixel tiles in the Source with its
// tile (1, 1) selected, the exchange tool down, and "map.png" (128 x 128
// pixels, tiles of 8) opened in the Preview.
class History : public MainWindow {
 protected:
  // The order matters: the Source needs its tiles before one can be selected, and the exchange
  // tool must be down before a test clicks in the Preview. The click at (12, 12) falls in tile (1,
  // 1), since 12 / 8 = 1.
  History() {
    Form1->activateWindow();
    // The ASSERT macros return from their function and cannot stand in a constructor, so a failure
    // is recorded here and the set-up goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1));
    SourceView->SetTileMap(*PatternImage(64, 64, false), 8, 8);
    TMouse(*SourceView).Click(QPoint(12, 12));
    Form1->ExchangeTool->trigger();
    MapFile = Write("map.png", *MapImage);
    Open(MapFile);
  }
  // A test that provokes an error has to clear the messages before it ends. The streamed front()
  // is evaluated only when the check fails, thus never on an empty list.
  ~History() override { EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages.front(); }

  // The changes, for the cases' tables.
 public:
  // Expects an unmodified map: on a modified one the question before discarding would come first,
  // and no answer is queued for it here.
  void Open(const QString& AFile) {
    TModalAnswers answers;
    answers.Then(ChooseFile(AFile));
    Form1->Open1->trigger();
  }
  // Needs the exchange tool down and a selection in the Source. The point is in view pixels and
  // stands for the tile around it: at tiles of 8, (20, 20) gives 20 / 8 = 2, the tile from 16 to
  // 24 both ways.
  void Exchange(QPoint AAt) { TMouse(*PreviewView).Click(AAt); }
  // The Preview's tile (2, 1) selected for an edit.
  void SelectForEdit() {
    // The selection tool stays down afterwards, so a test that wants to exchange again has to
    // trigger ExchangeTool first.
    Form1->SelectTool->trigger();
    TMouse(*PreviewView).Click(QPoint(20, 12));
  }
  // The selected block edited: one pen click in the editor.
  void EditAndWriteBack() {
    TModalAnswers answers;
    // Runs while the editor is open. Triggering Close1 ends the editor, so that Edit1's trigger
    // below returns with the edit made.
    answers.Then([](QWidget& AWindow) {
      QTest::mouseClick(&Child<QWidget>(AWindow, "PenTool"), Qt::LeftButton);
      TMouse(*PaintEditor->Editor).Click(QPoint(3, 3));
      Child<QAction>(AWindow, "Close1").trigger();
    });
    Form1->Edit1->trigger();
  }
  // Like Open, it queues no answer for the question before discarding and so expects an unmodified
  // map. The map it leaves has no file and counts as unmodified.
  void NewMap() {
    TModalAnswers answers;
    answers.Then([](QWidget&) {
      NewSettings->ComboBox1->setCurrentIndex(1);
      NewSettings->Button1->click();
    });
    Form1->New1->trigger();
  }

 protected:
  // Takes in the pixels, tile size, tile counts and selection. The file name is compared
  // separately where it matters.
  TMapSnapshot Shot() const { return TMapSnapshot::Of(*PreviewView); }
  bool Modified() const { return Form1->isWindowModified(); }
  // Reads the file back from disk, so that a comparison tells what was written rather than what is
  // in memory.
  std::unique_ptr<TPngImage> Saved(const QString& AFile) const {
    auto saved = std::make_unique<TPngImage>();
    saved->LoadFromFile(AFile.toStdString());
    return saved;
  }

  // Static, so that callbacks without a captured this can call it, as the one in the crash test
  // does.
  static TMapDocument& Document() { return Form1->Document(); }

  // Initialised before the constructor's body, which writes it to disk. Question later compares
  // the file with it to see that nothing was saved.
  const std::unique_ptr<TPngImage> MapImage = PatternImage(128, 128);
  QString MapFile;
};

// ---- Undo and redo ----------------------------------------------------------

struct TChange {
  // Used twice: as the step's name in "Undo Exchange" and "Redo Exchange", and as the name of the
  // test instance, which GoogleTest limits to letters, digits and underscores.
  const char* Name;
  std::function<void(History&)> Prepare;  // what undo does not take back
  // Must make exactly one step, because a single undo has to bring back the state before it.
  std::function<void(History&)> Make;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const TChange& AChange, std::ostream* AOut) { *AOut << AChange.Name; }

class UndoOfAChange : public History, public testing::WithParamInterface<TChange> {};

TEST_P(UndoOfAChange, RestoresExactPixelsTileSizeCountsAndSelection) {
  // An empty function would throw when called, hence the test. Preparing comes before the first
  // snapshot, so that the selection it makes belongs to the state undo must restore.
  if (GetParam().Prepare) GetParam().Prepare(*this);
  const TMapSnapshot before = Shot();
  const QString beforeFile = Document().FileName();
  GetParam().Make(*this);
  const TMapSnapshot after = Shot();
  const QString afterFile = Document().FileName();
  // A change that left no trace would make the rounds below prove nothing.
  ASSERT_NE(after, before);
  EXPECT_EQ(Form1->Undo1->text().toStdString(), std::string("Undo ") + GetParam().Name);
  // The second round shows that a redone step can be undone and redone again with the same result.
  for (int round = 0; round < 2; ++round) {
    Form1->Undo1->trigger();
    ASSERT_EQ(Shot(), before);
    EXPECT_EQ(Document().FileName(), beforeFile);
    EXPECT_EQ(Form1->Redo1->text().toStdString(), std::string("Redo ") + GetParam().Name);
    Form1->Redo1->trigger();
    ASSERT_EQ(Shot(), after);
    EXPECT_EQ(Document().FileName(), afterFile);
  }
}

// Exchange and Edit change the open map, while New and Open replace it together with its file
// name; the same test covers both kinds of step.
INSTANTIATE_TEST_SUITE_P(
    Changes, UndoOfAChange,
    testing::Values(TChange{"Exchange", nullptr, [](History& H) { H.Exchange(QPoint(20, 20)); }},
                    TChange{"Edit", [](History& H) { H.SelectForEdit(); }, [](History& H) { H.EditAndWriteBack(); }},
                    TChange{"New", nullptr, [](History& H) { H.NewMap(); }},
                    TChange{"Open", nullptr,
                            [](History& H) { H.Open(H.Write("other.png", *PatternImage(96, 48))); }}),
    [](const testing::TestParamInfo<TChange>& AInfo) { return std::string(AInfo.param.Name); });

// Map › Tile Grid… divides the map anew, 128 x 128 pixels into 10 x 10
// tiles of 12, without touching a pixel, as one step that undo takes back
// with the selection. Refused sizes keep the dialog open and change nothing.
TEST_F(History, TileGridChangesTheTilesNotThePixelsAsOneStep) {
  // The exchange tool is down, so this click makes a step of its own and leaves tile (2, 2)
  // selected. Undoing the grid must stop at this state and bring that selection back.
  TMouse(*PreviewView).Click(QPoint(20, 20));
  const TMapSnapshot before = Shot();
  int shownSize = 0, largest = 0;
  TModalAnswers answers;
  answers.Then([&](QWidget& ADialog) {
    auto& settings = static_cast<TTileGridSettings&>(ADialog);
    EXPECT_EQ(settings.objectName(), "TileGridSettings");
    shownSize = settings.TileSizeEdit->value();
    largest = settings.TileSizeEdit->maximum();
    // The text goes into the inner line edit, because setValue could not leave the field empty.
    settings.TileSizeEdit->findChild<QLineEdit*>()->setText("");
    EXPECT_EQ(settings.ErrorLabel->text(), "Tile size: a whole number from 1 to 128");
    EXPECT_FALSE(settings.Button1->isEnabled());
    // Called directly, since the disabled button cannot be pressed: the dialog itself has to
    // refuse and stay open.
    settings.accept();
    EXPECT_TRUE(settings.isVisible());
    settings.CancelButton->click();
  });
  // Serves the second trigger below. The first dialog was cancelled, so this one still starts from
  // tiles of 8.
  answers.Then([](QWidget& ADialog) {
    auto& settings = static_cast<TTileGridSettings&>(ADialog);
    settings.TileSizeEdit->setValue(12);
    EXPECT_EQ(settings.ErrorLabel->text(), "");
    settings.Button1->click();
  });
  Form1->TileGrid1->trigger();
  EXPECT_EQ(Shot(), before) << "cancelled";
  Form1->TileGrid1->trigger();
  EXPECT_EQ(shownSize, 8);
  EXPECT_EQ(largest, 128);
  EXPECT_EQ(PreviewView->TileSize(), 12);
  // 128 / 12 is 10 with 8 left over: the last 8 pixels on the right and at the bottom lie in no
  // tile, yet stay in the map.
  EXPECT_EQ(PreviewView->TileCountX(), 10);
  EXPECT_EQ(PreviewView->TileCountY(), 10);
  // The old selection does not fit the new grid, so the first tile is selected instead.
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{0, 0, 12, 12}));
  // The snapshot joins the new pixels with the old tile size, counts and selection, so only a
  // changed pixel can make it differ.
  EXPECT_EQ(TMapSnapshot::Of(PreviewView->TileMap(), before.TileSize, before.CountX, before.CountY, before.Selection),
            before)
      << "every pixel as it was";
  EXPECT_EQ(Form1->Undo1->text(), "Undo Tile Grid");
  EXPECT_TRUE(Modified());
  Form1->Undo1->trigger();
  EXPECT_EQ(Shot(), before);
  Form1->Redo1->trigger();
  EXPECT_EQ(PreviewView->TileSize(), 12);
}

// The view composes only what was marked changed since its last paint.
TEST_F(History, UndoAndRedoShowTheirPixels) {
  // Grabbing paints the view. A block that undo restored in the map without marking it would still
  // show its old pixels here, which a snapshot of the map would not reveal.
  const QImage before = PreviewView->grab().toImage();
  Exchange(QPoint(20, 20));
  const QImage after = PreviewView->grab().toImage();
  ASSERT_NE(after, before);
  Form1->Undo1->trigger();
  EXPECT_EQ(PreviewView->grab().toImage(), before);
  Form1->Redo1->trigger();
  EXPECT_EQ(PreviewView->grab().toImage(), after);
}

TEST_F(History, StepsGoBackAndForthAndANewChangeDropsTheRedoSteps) {
  EXPECT_EQ(Form1->Undo1->text(), "Undo Open");
  // shots[n] is the state after n exchanges. The points lie in three different tiles, (0, 0), (7,
  // 2) and (12, 12), so the four states differ in where they were changed.
  std::vector<TMapSnapshot> shots{Shot()};
  for (const QPoint at : {QPoint(4, 4), QPoint(60, 20), QPoint(100, 100)}) {
    Exchange(at);
    shots.push_back(Shot());
  }
  // The map is at shots[3] now, so the first undo has to reach shots[2].
  for (int step = 2; step >= 0; --step) {
    Form1->Undo1->trigger();
    ASSERT_EQ(Shot(), shots[step]);
  }
  // The fixture's Open is a step too and stays below the three exchanges.
  EXPECT_EQ(Form1->Undo1->text(), "Undo Open");
  Form1->Redo1->trigger();
  Form1->Redo1->trigger();
  ASSERT_EQ(Shot(), shots[2]);
  EXPECT_TRUE(Form1->Redo1->isEnabled());
  // Two of the three steps are redone, so one is still waiting; this exchange takes its place.
  Exchange(QPoint(30, 90));
  EXPECT_FALSE(Form1->Redo1->isEnabled());
  EXPECT_EQ(Form1->Redo1->text(), "Redo");
  // Undoing the new step leads to the state it was made on, not to one of the dropped branch.
  Form1->Undo1->trigger();
  EXPECT_EQ(Shot(), shots[2]);
}

// The tile of the second exchange is picked first with the selection tool,
// which is no step; redoing the first exchange brings back the block it
// wrote, not that tile.
TEST_F(History, RedoBringsBackTheSelectionTheStepLeft) {
  TMouse source(*SourceView);
  // The drag runs from tile (0, 0) to tile (1, 1) of the Source and so selects 2 x 2 tiles, which
  // written at (20, 20) cover 16 to 32.
  source.Press(QPoint(4, 4));
  source.Move(QPoint(12, 12));
  source.Release(QPoint(12, 12));
  std::vector<TMapSnapshot> shots{Shot()};
  Exchange(QPoint(20, 20));
  shots.push_back(Shot());
  ASSERT_EQ(shots[1].Selection, (TRect{16, 16, 32, 32})) << "the block of 2 x 2 tiles";
  Form1->SelectTool->trigger();
  TMouse(*PreviewView).Click(QPoint(60, 60));
  // The same pixels as shots[1], but with tile (7, 7) selected, as 60 / 8 = 7. Undoing the second
  // exchange has to return here.
  shots.push_back(Shot());
  Form1->ExchangeTool->trigger();
  Exchange(QPoint(60, 60));
  shots.push_back(Shot());
  // Each pair is a command and the index of the state it must lead to. The first redo is expected
  // at 1, with the written block selected, although the undo from 3 went to 2.
  for (const auto& [command, shot] : {std::pair{Form1->Undo1, 2}, {Form1->Undo1, 0}, {Form1->Redo1, 1}, {Form1->Redo1, 3}}) {
    command->trigger();
    EXPECT_EQ(Shot(), shots[shot]) << command->text().toStdString();
  }
}

// ---- Modified state and Save ------------------------------------------------

TEST_F(History, TheModifiedMarkerFollowsChangesUndoAndSave) {
  EXPECT_EQ(Caption(), "map.png - Brixel");
  EXPECT_FALSE(Modified());
  Exchange(QPoint(20, 20));
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Caption(), "map.png* - Brixel");
  Form1->Undo1->trigger();
  EXPECT_FALSE(Modified());
  Form1->Redo1->trigger();
  EXPECT_TRUE(Modified());
  {
    TModalAnswers answers;
    // No answer is queued: the map has a file, so Save is expected to open no window.
    answers.Watch();
    Form1->Save1->trigger();
  }
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(SamePixels(*Saved(MapFile), PreviewView->TileMap()));
  Form1->Undo1->trigger();
  EXPECT_TRUE(Modified()) << "the saved state is the one undone";
}

TEST_F(History, NewHasNoFileAndSaveThenAsksForOne) {
  NewMap();
  EXPECT_EQ(Caption(), "Brixel");
  EXPECT_TRUE(Document().FileName().isEmpty());
  EXPECT_FALSE(Modified());
  Exchange(QPoint(20, 20));
  // The marker goes first, so that the title still ends with the name the
  // application displays, and the platform appends nothing.
  EXPECT_EQ(Caption(), "*Brixel");
  {
    TModalAnswers answers;
    // The name is given without an ending; the checks below expect the save to add ".png".
    answers.Then(ChooseFile(Path("new")));
    Form1->Save1->trigger();
  }
  EXPECT_EQ(Document().FileName(), Path("new.png"));
  EXPECT_EQ(Caption(), "new.png - Brixel");
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(SamePixels(*Saved(Path("new.png")), PreviewView->TileMap()));
}

TEST_F(History, ARecoveredMapReadsModifiedAndCannotUndoBackToNothing) {
  // The history now holds this exchange and the fixture's Open, so the disabled Undo below shows
  // that Restore dropped both.
  Exchange(QPoint(20, 20));
  // 64 x 32 pixels in tiles of 16 give the counts 4 and 2. The file is a mere name here; the test
  // does not write it.
  Document().Restore(TMapState{PatternImage(64, 32), 16, 4, 2, TRect{0, 0, 16, 16}, Path("lost.png")});
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Caption(), "lost.png* - Brixel");
  EXPECT_FALSE(Form1->Undo1->isEnabled());
  EXPECT_EQ(Form1->Undo1->text(), "Undo");
  EXPECT_EQ(PreviewView->TileSize(), 16);
  EXPECT_TRUE(SamePixels(PreviewView->TileMap(), *PatternImage(64, 32)));
  Exchange(QPoint(4, 4));
  Form1->Undo1->trigger();
  // Undo leads back to the restored state, which was never saved under its name, so the map still
  // reads modified.
  EXPECT_TRUE(Modified());
}

// ---- A file written by another program ------------------------------------

// Another program writes AFile: as many bytes as before, one of them other,
// and the modification time it had, as a write within one step of a coarse
// clock leaves it. Returns what it wrote.
QByteArray WriteAsAnotherProgram(const QString& AFile) {
  QFile file(AFile);
  EXPECT_TRUE(file.open(QIODevice::ReadWrite));
  // Read before writing, as the write would replace it.
  const QDateTime time = file.fileTime(QFileDevice::FileModificationTime);
  QByteArray bytes = file.readAll();
  // Flips the lowest bit of the middle byte, which leaves the size as it was. The file must not be
  // empty, or there would be no byte to change.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
  // Reading moved the position to the end; without this the bytes would be appended and the size
  // would double.
  file.seek(0);
  file.write(bytes);
  file.close();
  // The close above has flushed the write, so nothing changes the time after it is set back.
  // Setting it needs an open file, and ReadWrite does not truncate.
  EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
  return bytes;
}

// If the file cannot be opened, a failure is recorded and the result is empty.
QByteArray BytesOf(const QString& AFile) {
  QFile file(AFile);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AFile.toStdString();
  return file.readAll();
}

struct TChangedCase {
  const char* Name;
  const char* Answer;   // the button pressed
  const char* SavedAs;  // the name typed in Save As, when it follows
  // Whether the map ends up written, to its own file or to SavedAs, and so reads unmodified.
  bool Saved;
};
void PrintTo(const TChangedCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ChangedOnDisk : public History, public testing::WithParamInterface<TChangedCase> {};

TEST_P(ChangedOnDisk, SaveAsksAndEachAnswerDoesWhatItSays) {
  const TChangedCase& c = GetParam();
  Exchange(QPoint(20, 20));
  // Neither size nor modification time gives this write away, so Save has to notice it by other
  // means, such as the content.
  const QByteArray theirs = WriteAsAnotherProgram(MapFile);
  std::string question;
  {
    TModalAnswers answers;
    answers.Then([&](QWidget& ABox) {
      auto& box = dynamic_cast<QMessageBox&>(ABox);
      question = box.text().toStdString();
      // Found by their text, because QMessageBox has no standard button for Replace or Save As.
      for (QAbstractButton* button : box.buttons())
        if (button->text() == c.Answer) return button->click();
      ADD_FAILURE() << "no button " << c.Answer;
      // Without this the box would stay open and the trigger below would not return.
      box.close();
    });
    if (c.SavedAs) answers.Then(ChooseFile(Path(c.SavedAs)));
    Form1->Save1->trigger();
  }
  EXPECT_EQ(question, QDir::toNativeSeparators(MapFile).toStdString() +
                          " was changed by another program since you opened it. Replace it?");
  // After Save As the document belongs to the new file; after Replace and Cancel it keeps the old
  // one.
  const QString mapFile = c.SavedAs ? Path(c.SavedAs) : MapFile;
  EXPECT_EQ(Document().FileName().toStdString(), mapFile.toStdString());
  EXPECT_EQ(Modified(), !c.Saved);
  if (c.Saved) {
    EXPECT_TRUE(SamePixels(*Saved(mapFile), PreviewView->TileMap()));
  }
  // Cancel writes nothing and Save As writes elsewhere, so in both cases the other program's bytes
  // must survive.
  if (!c.Saved || c.SavedAs) {
    EXPECT_EQ(BytesOf(MapFile), theirs);
  }
}

// The name is kept apart from the button's text, since "Save As…" holds characters a test name may
// not have.
INSTANTIATE_TEST_SUITE_P(Answers, ChangedOnDisk,
                         testing::Values(TChangedCase{"Replace", "Replace", nullptr, true},
                                         TChangedCase{"SaveAs", "Save As…", "mine.png", true},
                                         TChangedCase{"Cancel", "Cancel", nullptr, false}),
                         [](const testing::TestParamInfo<TChangedCase>& AInfo) { return AInfo.param.Name; });

// Saves of its own, one right after the other, and a file deleted since ask
// nothing: the map is written.
TEST_F(History, SavesOfItsOwnAndADeletedFileAskNothing) {
  TModalAnswers none;
  none.Watch();
  // The second round saves over a file that the first one changed. The document must take its own
  // write as the known state, or it would ask here.
  for (const QPoint at : {QPoint(20, 20), QPoint(36, 20)}) {
    Exchange(at);
    Form1->Save1->trigger();
    EXPECT_FALSE(Modified());
  }
  // With the file gone there is nothing of another program to replace, so the save simply creates
  // it again.
  ASSERT_TRUE(QFile::remove(MapFile));
  Exchange(QPoint(52, 20));
  Form1->Save1->trigger();
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(SamePixels(*Saved(MapFile), PreviewView->TileMap()));
}

// ---- Asking before discarding -----------------------------------------------

enum class TCommand { Close, New, Open };
struct TQuestionCase {
  TCommand Command;
  QMessageBox::StandardButton Answer;
};
using TQuestionParam = std::tuple<TCommand, QMessageBox::StandardButton>;

std::string QuestionCaseName(const testing::TestParamInfo<TQuestionParam>& AInfo) {
  // Indexed by the enum's value, so the order must match that of TCommand.
  const char* commands[] = {"Close", "New", "Open"};
  const QMessageBox::StandardButton answer = std::get<1>(AInfo.param);
  return std::string(commands[int(std::get<0>(AInfo.param))]) +
         (answer == QMessageBox::Save ? "Save" : answer == QMessageBox::Discard ? "Discard" : "Cancel");
}

class Question : public History, public testing::WithParamInterface<TQuestionParam> {
 protected:
  // Runs the command on the modified map, answering the question and then
  // closing what the command opens next when it goes on.
  void Run(const TQuestionCase& ACase) {
    TModalAnswers answers;
    answers.Then(AnswerQuestion(ACase.Answer, QDir::toNativeSeparators(MapFile)));
    // Only New and Open that go on show a window of their own after the question; Cancel and Close
    // are expected to open none.
    if (ACase.Answer != QMessageBox::Cancel && ACase.Command != TCommand::Close)
      answers.Then([this](QWidget& ANext) {
        // Remembers which window came and closes it, which cancels the command at that point and
        // leaves the map in place.
        Next = ANext.objectName().toStdString();
        ANext.close();
      });
    switch (ACase.Command) {
      case TCommand::Close:
        Form1->close();
        break;
      case TCommand::New:
        Form1->New1->trigger();
        break;
      case TCommand::Open:
        Form1->Open1->trigger();
        break;
    }
  }
  // The object name of the window that followed the question, empty if none came.
  std::string Next;
};

TEST_P(Question, SaveSavesDiscardGoesOnAndCancelChangesNothing) {
  const TQuestionCase c{std::get<0>(GetParam()), std::get<1>(GetParam())};
  Exchange(QPoint(20, 20));
  const TMapSnapshot changed = Shot();
  // A copy taken before the command runs, to compare the saved file with whatever becomes of the
  // window.
  TPngImage changedMap;
  changedMap.Assign(PreviewView->TileMap());
  Run(c);
  const bool goesOn = c.Answer != QMessageBox::Cancel;
  // The window goes away in two of the nine cases: Close answered with Save or with Discard.
  EXPECT_EQ(Form1->isVisible(), !(goesOn && c.Command == TCommand::Close));
  if (goesOn && c.Command != TCommand::Close) {
    EXPECT_EQ(Next, c.Command == TCommand::New ? "NewSettings" : "FileOpenDialog");
  }
  // Only Save may touch the file; after Discard and Cancel it still holds the image the fixture
  // wrote.
  EXPECT_TRUE(SamePixels(*Saved(MapFile), c.Answer == QMessageBox::Save ? changedMap : *MapImage));
  if (Form1->isVisible()) {
    // This holds for Discard too: Run closed the window that followed, so no new map came and the
    // changes, still unsaved, remain.
    EXPECT_EQ(Shot(), changed);
    EXPECT_EQ(Modified(), c.Answer != QMessageBox::Save);
    return;
  }
  TModalAnswers none;
  none.Watch();
  Form1->close();  // nothing left to ask about
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Question,
    testing::Combine(testing::Values(TCommand::Close, TCommand::New, TCommand::Open),
                     testing::Values(QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel)),
    QuestionCaseName);

// Needs a map without a file, so that answering Save leads on to the Save As dialog, where the
// saving can fail or be cancelled.
TEST_F(History, AFailingSaveKeepsTheChangesAndTheWindowOpen) {
  NewMap();
  Exchange(QPoint(20, 20));
  const TMapSnapshot changed = Shot();
  {
    TModalAnswers answers;
    // The folder does not exist, so the write fails. Close must then give up rather than lose the
    // changes.
    answers.Then(AnswerQuestion(QMessageBox::Save, "the new tile map"))
        .Then(ChooseFile(Path("no such folder/map.png")));
    Form1->close();
  }
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Shot(), changed);
  EXPECT_EQ(Errors.Messages.size(), 1u);
  // The fixture's destructor requires an empty list, and this one error was expected.
  Errors.Messages.clear();
  {
    TModalAnswers answers;
    // Closing the Save As dialog cancels it. No third answer is queued, because the dialog of New
    // must not appear.
    answers.Then(AnswerQuestion(QMessageBox::Save, "the new tile map")).Then(CloseBox);
    Form1->New1->trigger();
  }
  EXPECT_EQ(Shot(), changed) << "a cancelled Save As stops New";
}

// ---- Keys --------------------------------------------------------------------

struct TKeyCase {
  const char* Name;
  QKeyCombination Key;
  const char* Focus;   // the widget with the keyboard focus
  bool Change;         // an exchange first, so that there is a step
  const char* Before;  // an action triggered then, or nullptr
  const char* Modal;   // the window the key opens, or nullptr
  // Checked after the key was pressed. Empty where the window named by Modal is the proof.
  std::function<bool()> Done;
};
void PrintTo(const TKeyCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class Keys : public History, public testing::WithParamInterface<TKeyCase> {};

TEST_P(Keys, ReachTheirCommands) {
  const TKeyCase& c = GetParam();
  if (c.Change) Exchange(QPoint(20, 20));
  // Comes after the exchange, so that with "Undo1" there is a step to redo.
  if (c.Before) Child<QAction>(*Form1, c.Before).trigger();
  // A window is not among its own children, so Form1 is taken directly.
  QWidget& focus = Form1->objectName() == c.Focus ? *Form1 : Child<QWidget>(*Form1, c.Focus);
  // The closed file dialog of the fixture's Open counts as active, and
  // shortcuts go to the active window.
  Form1->activateWindow();
  // Activation comes from the window system some time after the request, so the key has to wait
  // for it.
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1; }));
  focus.setFocus();
  TModalAnswers answers;
  if (c.Modal) answers.Then(CloseBox);
  answers.Watch();
  QTest::keyClick(&focus, c.Key.key(), c.Key.keyboardModifiers());
  if (c.Modal) {
    // Exactly one window, identified by its object name.
    EXPECT_EQ(answers.Seen(), std::vector<std::string>{c.Modal});
  }
  if (c.Done) {
    EXPECT_TRUE(c.Done());
  }
}

// The fixture's Open is the clean state; its exchange the step after it.
bool Undone() { return !Form1->isWindowModified(); }
// The redo cases run Undo1 first, which leaves the map clean, so a modified map means that the
// step came back.
bool Redone() { return Form1->isWindowModified(); }

// Each case starts where its key makes a difference: the fixture has the exchange tool down, so
// that case triggers SelectTool first, or it would pass without the key. Undone also serves Save,
// as both end with an unmodified map. One zoom step leads from 1 to 1.5 or to 2/3.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, Keys,
    testing::Values(
        TKeyCase{"New", Qt::CTRL | Qt::Key_N, "Form1", false, nullptr, "NewSettings", nullptr},
        TKeyCase{"Open", Qt::CTRL | Qt::Key_O, "Form1", false, nullptr, "FileOpenDialog", nullptr},
        TKeyCase{"SaveAs", Qt::CTRL | Qt::SHIFT | Qt::Key_S, "Form1", false, nullptr, "SaveDialog", nullptr},
        TKeyCase{"Save", Qt::CTRL | Qt::Key_S, "Form1", true, nullptr, nullptr, Undone},
        TKeyCase{"Quit", Qt::CTRL | Qt::Key_Q, "Form1", false, nullptr, nullptr, [] { return !Form1->isVisible(); }},
        TKeyCase{"Undo", Qt::CTRL | Qt::Key_Z, "Form1", true, nullptr, nullptr, Undone},
        TKeyCase{"Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, "Form1", true, "Undo1", nullptr, Redone},
        TKeyCase{"RedoY", Qt::CTRL | Qt::Key_Y, "Form1", true, "Undo1", nullptr, Redone},
        TKeyCase{"SelectTool", Qt::Key_S, "PreviewView", false, nullptr, nullptr,
                 [] { return Form1->SelectTool->isChecked() && PreviewView->AllowMultiSelect(); }},
        TKeyCase{"ExchangeTool", Qt::Key_X, "PreviewView", false, "SelectTool", nullptr,
                 [] { return Form1->ExchangeTool->isChecked() && !PreviewView->AllowMultiSelect(); }},
        TKeyCase{"KeepSizeTool", Qt::Key_K, "PreviewView", false, nullptr, nullptr,
                 [] {
                   return Form1->KeepSizeTool->isChecked() &&
                          Form1->ModeHint->text() == "Keep pixel size: on (K)";
                 }},
        TKeyCase{"PreviewZoomIn", Qt::CTRL | Qt::Key_Plus, "PreviewView", false, nullptr, nullptr,
                 [] { return Form1->PrevScale->text() == "1.5" && PreviewView->Scale() == 1.5f; }},
        TKeyCase{"SourceZoomOut", Qt::CTRL | Qt::Key_Minus, "SourceView", false, nullptr, nullptr,
                 [] { return SourceView->Scale() == 2.0f / 3 && PreviewView->Scale() == 1.0f; }}),
    [](const testing::TestParamInfo<TKeyCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(History, ControlWheelOverAViewStepsThroughTheZoomLevels) {
  const auto wheel = [](QWidget& AView, int ADelta, Qt::KeyboardModifiers AModifiers) {
    // An angle delta of 120 is one notch of a usual wheel, and its sign gives the direction.
    QWheelEvent event(QPointF(5, 5), AView.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                      AModifiers, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QApplication::sendEvent(&AView, &event);
  };
  wheel(*PreviewView, 120, Qt::ControlModifier);
  wheel(*SourceView, -120, Qt::ControlModifier);
  // Without Control the wheel must not zoom: the Source is expected to stay at 2/3, where the
  // notch before left it.
  wheel(*SourceView, -120, Qt::NoModifier);
  EXPECT_EQ(Form1->PrevScale->text(), "1.5");
  EXPECT_EQ(PreviewView->Scale(), 1.5f);
  EXPECT_EQ(SourceView->Scale(), 2.0f / 3);
}

TEST_F(History, MenusShowTheirItemsWithTheirKeys) {
  QStringList file;
  for (QAction* item : Child<QMenu>(*Form1, "File1").actions())
    file << (item->isSeparator() ? "-" : item->text() + " " + item->shortcut().toString());
  // "Open Recent " ends in a space because it has no key, and the text and the key are joined by
  // one.
  EXPECT_EQ(file, (QStringList{"New Ctrl+N", "Open Ctrl+O", "Open Recent ", "Save Ctrl+S", "Save As Ctrl+Shift+S",
                               "-", "Quit Ctrl+Q"}));
  QStringList edit;
  for (QAction* item : Child<QMenu>(*Form1, "Edit2").actions())
    edit << (item->isSeparator() ? "-" : item->text() + " " + item->shortcut().toString());
  // The first two entries are skipped; the texts of Undo and Redo change with the history, and
  // their keys are checked at the end.
  EXPECT_EQ(edit.mid(2), (QStringList{"-", "Copy Ctrl+C", "Paste Ctrl+V", "Paste into Map Ctrl+Shift+V"}));
  QStringList bar;
  for (QAction* menu : Form1->menuBar()->actions()) bar << menu->text();
  EXPECT_EQ(bar, (QStringList{"File", "Edit", "Map", "Help"}));
  EXPECT_EQ(Child<QMenu>(*Form1, "Map1").actions(), QList<QAction*>{Form1->TileGrid1});
  EXPECT_EQ(Form1->TileGrid1->text(), "Tile Grid…");
  EXPECT_EQ(Form1->Undo1->shortcut().toString(), "Ctrl+Z");
  EXPECT_THAT(Form1->Redo1->shortcuts(), testing::IsSupersetOf({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
}

// ---- Recovery copies ---------------------------------------------------------

QStringList RecoveryFiles() { return QDir(TRecovery::DefaultFolder()).entryList(QDir::Files); }

// A change made when no copy has been written for the interval is written
// at once: the recovery's clock says a minute has passed.
void ChangeWrittenAtOnce(History& ATest) {
  TRecovery& recovery = Form1->Document().Recovery();
  auto now = std::make_shared<std::chrono::steady_clock::time_point>();
  // The lambda shares ownership of the time, since the recovery can still ask its clock after this
  // function has returned.
  recovery.SetClock([now] { return *now; });
  *now += std::chrono::minutes(1);
  ATest.Exchange(QPoint(4, 4));
  // The copy is written apart from the change, so a test may look for the file only after this.
  recovery.WaitForWrite();
}

TEST_F(History, ARecoveryCopyIsKeptWhileModifiedAndGoesOnSave) {
  ChangeWrittenAtOnce(*this);
  EXPECT_TRUE(QFile::exists(Document().Recovery().CopyFile()));
  Form1->Save1->trigger();
  EXPECT_FALSE(QFile::exists(Document().Recovery().CopyFile()));
}

TEST_F(History, ANormalCloseLeavesNoRecoveryCopy) {
  ChangeWrittenAtOnce(*this);
  // Without a copy to begin with, the empty folder at the end would prove nothing.
  ASSERT_FALSE(RecoveryFiles().isEmpty());
  TModalAnswers answers;
  answers.Then(AnswerQuestion(QMessageBox::Discard, MapFile));
  Form1->close();
  // The whole folder is checked, so a file left there by another test would fail this one.
  EXPECT_EQ(RecoveryFiles(), QStringList());
}

// The first run is a child process that writes its copy and ends without
// any clean-up, as a crash ends it; this process is the next start.
TEST_F(History, TheNextStartRestoresTheCopyOfAnInstanceThatDied) {
  Exchange(QPoint(4, 4));
  const TMapSnapshot changed = Shot();
  // The child starts with its own copy of the memory, the exchanged map included, but with the
  // calling thread alone. It therefore makes a recovery object of its own instead of using the
  // document's.
  const pid_t child = fork();
  if (child == 0) {
    // Never deleted, as its destructor would be a clean-up. The interval of 0 lets the first
    // change be written without waiting.
    auto* crashed = new TRecovery([] { return Document().CopyMapState(); }, TRecovery::DefaultFolder(),
                                  std::chrono::milliseconds(0));
    crashed->MapChanged();
    crashed->WaitForWrite();
    // Ends without running destructors or exit handlers. The exit status carries the result,
    // because checks failing in the child would not reach the parent's test.
    std::_Exit(QFile::exists(crashed->CopyFile()) ? 0 : 1);
  }
  int status = 0;
  // Waiting ensures that the copy is complete and that its process is gone before it is offered.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Takes this process's map back to the opened state, so that the changed one can only return
  // from the copy.
  Form1->Undo1->trigger();
  ASSERT_FALSE(Shot() == changed);

  TModalAnswers answers;
  answers.Then([this](QWidget& ABox) {
    auto& box = dynamic_cast<QMessageBox&>(ABox);
    EXPECT_THAT(box.text().toStdString(), HasSubstr('"' + QDir::toNativeSeparators(MapFile).toStdString() + '"'));
    for (QAbstractButton* button : box.buttons())
      if (button->text() == "Restore") return button->click();
    ADD_FAILURE() << "no Restore button";
  });
  // Stands for the next start: the process that wrote the copy has ended, so no running instance
  // claims it.
  Form1->OfferRecovery();
  EXPECT_TRUE(QFile::exists(Document().Recovery().CopyFile())) << "kept until the map is saved";
  EXPECT_TRUE(Shot() == changed);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Caption(), "map.png* - Brixel");
  EXPECT_EQ(Document().FileName(), MapFile);
}

// A copy left by an instance that died, whose content is damaged: the
// question names it and why; only Remove removes it, while Keep, and a box
// closed (as Escape closes it), leave it to be offered at the next start.
struct TDamagedCopyCase {
  const char* Name;
  std::function<void(QMessageBox&)> Answer;
  bool Removed;
};
void PrintTo(const TDamagedCopyCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

void Press(QMessageBox& ABox, const QString& AButton) {
  for (QAbstractButton* button : ABox.buttons())
    if (button->text() == AButton) return button->click();
  ADD_FAILURE() << "no " << AButton.toStdString() << " button";
}

class DamagedCopy : public History, public testing::WithParamInterface<TDamagedCopyCase> {};

TEST_P(DamagedCopy, IsRemovedOnlyWhenTheUserAgrees) {
  ASSERT_TRUE(QDir().mkpath(TRecovery::DefaultFolder()));
  // A fresh UUID belongs to no running instance, so the file is taken for a copy that was left
  // behind.
  const QString copy = TRecovery::DefaultFolder() + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".png";
  const rtl::TScopeExit removed([&copy] { QFile::remove(copy); });  // the folder is the next test's too
  QFile file(copy);
  // Six bytes, fewer than the eight of a PNG signature, so reading it fails at the very start.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("no PNG") > 0);
  file.close();
  const TMapSnapshot before = Shot();
  TModalAnswers answers;
  answers.Then([](QWidget& ABox) {
    auto* box = qobject_cast<QMessageBox*>(&ABox);
    ASSERT_TRUE(box);
    EXPECT_THAT(box->text().toStdString(), HasSubstr("is not a PNG file"));
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), "Keep");
    // Keep is both the default and the escape button, so neither Enter nor Escape can lose the
    // copy.
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
    // GetParam is static, so the lambda needs no capture for it.
    GetParam().Answer(*box);
  });
  Form1->OfferRecovery();
  EXPECT_EQ(QFile::exists(copy), !GetParam().Removed);
  EXPECT_TRUE(Shot() == before);
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(Errors.Messages.empty());
}

// Closing the box counts as its escape button, so the last case must end like Keep.
INSTANTIATE_TEST_SUITE_P(
    Answers, DamagedCopy,
    testing::Values(TDamagedCopyCase{"Remove", [](QMessageBox& ABox) { Press(ABox, "Remove"); }, true},
                    TDamagedCopyCase{"Keep", [](QMessageBox& ABox) { Press(ABox, "Keep"); }, false},
                    TDamagedCopyCase{"Closed", [](QMessageBox& ABox) { ABox.close(); }, false}),
    [](const testing::TestParamInfo<TDamagedCopyCase>& AInfo) { return AInfo.param.Name; });

}  // namespace
