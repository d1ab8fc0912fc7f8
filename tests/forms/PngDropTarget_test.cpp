/*
 * Drops files on the tile set list and on the map preview, and checks which drags are accepted and
 * what they lead to. A drag is taken whole or not at all: a text file beside a PNG refuses both,
 * and the preview takes one PNG but not two. Loading and opening run from the event loop after the
 * drop, so each test calls processEvents before it looks at the outcome, with a TModalAnswers
 * alive to answer the dialogs.
 */
#include "forms/PngDropTarget.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "document/MapDocument.h"
#include "forms/MainWindow.h"
#include "image/PngImage.h"

namespace {

enum class TTarget { NameList, PreviewView };

// Listed and MapOpened together also say whether the drag is accepted: an empty list and false
// mean that it must be refused.
struct TDropCase {
  const char* Name;
  TTarget Target;
  std::vector<const char*> Files;   // in the test's folder: *.png are 32 x 16 sheets
  std::vector<std::string> Listed;  // the list after the drop
  bool MapOpened;                   // the Preview shows the first file
};
void PrintTo(const TDropCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class Drop : public MainWindow, public testing::WithParamInterface<TDropCase> {
 protected:
  QWidget& Target() const {
    if (GetParam().Target == TTarget::NameList) return *Form1->NameList;
    return *PreviewView;
  }
};

// Loaded sheets each get the count dialog, in the order of the drag; the
// dialog is answered 2 x 1.
TEST_P(Drop, TakesPngFilesOnlyAndLoadsOrOpensThemInOrder) {
  const TDropCase& c = GetParam();
  QStringList files;
  for (const char* name : c.Files) {
    const QString file = Path(name);
    if (file.endsWith(".png"))
      Write(name, *PatternImage(32, 16));
    else
      WriteBytes(name, "a few words\n");
    files << file;
  }
  // Taken once the files are written and before the drag, so that a refused drop can be compared
  // with it as a whole.
  const TState before = State();
  const bool takes = !c.Listed.empty() || c.MapOpened;
  TModalAnswers answers;
  // One answer for each sheet expected in the list. The arguments are positions in the count
  // boxes' lists, not counts: 1 and 0 choose 2 columns and 1 row, which cuts a 32 x 16 sheet into
  // two 16-pixel tiles.
  for (size_t sheet = 0; sheet < c.Listed.size(); ++sheet) answers.Then(ChooseCounts(1, 0));
  answers.Watch();

  const TDrag drag = DragAndDrop(Target(), files);
  EXPECT_EQ(drag.EnterAccepted, takes);
  EXPECT_EQ(drag.MoveAccepted, takes);
  QCoreApplication::processEvents();

  std::vector<std::string> listed;
  for (int row = 0; row < Form1->NameList->count(); ++row)
    listed.push_back(Form1->NameList->item(row)->text().toStdString());
  // Compared in order: "b.png" before "a.png" shows that the files are neither sorted nor loaded
  // in reverse.
  EXPECT_EQ(listed, c.Listed);
  for (int row = 0; row < Form1->NameList->count(); ++row) EXPECT_EQ(TileSet(row).TileCountX(), 2);
  if (c.MapOpened) {
    EXPECT_EQ(Form1->Document().FileName(), files.front());
    EXPECT_TRUE(SamePixels(PreviewView->TileMap(), *PatternImage(32, 16)));
  } else {
    // A drop on the list must leave the map alone, even when it is accepted.
    EXPECT_TRUE(Form1->Document().FileName().isEmpty());
    EXPECT_EQ(State().PreviewWidth, before.PreviewWidth);
  }
  if (!takes) {
    EXPECT_EQ(State(), before);
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, Drop,
    testing::Values(TDropCase{"OnePngOnTheList", TTarget::NameList, {"a.png"}, {"a.png"}, false},
                    TDropCase{"TwoPngsOnTheList", TTarget::NameList, {"b.png", "a.png"}, {"b.png", "a.png"}, false},
                    TDropCase{"TextOnTheList", TTarget::NameList, {"notes.txt"}, {}, false},
                    TDropCase{"PngAndTextOnTheList", TTarget::NameList, {"a.png", "notes.txt"}, {}, false},
                    TDropCase{"OnePngOnThePreview", TTarget::PreviewView, {"a.png"}, {}, true},
                    TDropCase{"TwoPngsOnThePreview", TTarget::PreviewView, {"a.png", "b.png"}, {}, false},
                    TDropCase{"TextOnThePreview", TTarget::PreviewView, {"notes.txt"}, {}, false}),
    [](const testing::TestParamInfo<TDropCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainWindow, APngDroppedOnAModifiedMapAsksFirstAndCancelKeepsTheMap) {
  const QString file = Write("map.png", *PatternImage(32, 16));
  const auto sheet = PatternImage(64, 64);
  SourceView->SetTileMap(*sheet, 4, 4);
  Form1->ExchangeTool->trigger();
  // Puts the source's tiles into the map, which makes the document modified; without that no
  // question would be asked.
  Form1->Document().Exchange(SourceView->Model());
  ASSERT_TRUE(Form1->Document().Modified());
  const TState before = State();
  std::string question;
  {
    TModalAnswers answers;
    answers.Then(Press(QMessageBox::Cancel, &question));
    // The drag is accepted although the user then cancels: the question comes after the drop, not
    // during the drag.
    EXPECT_TRUE(DragAndDrop(*PreviewView, {file}).EnterAccepted);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(question, "Save the changes to the new tile map?");
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(Form1->Document().Modified());
}

TEST_F(MainWindow, DropsLandOnTheListsViewportAndBesideTheMap) {
  const QString file = Write("a.png", *PatternImage(32, 16));
  EXPECT_TRUE(DragAndDrop(*Form1->NameList->viewport(), {file}).EnterAccepted);
  EXPECT_TRUE(DragAndDrop(*Form1->PreviewScrollBox->viewport(), {file}).EnterAccepted);
  // Set up after both drops and still in time, because their dialogs wait for processEvents. One
  // answer is enough: only the sheet dropped on the list asks for counts, and the unmodified map
  // is replaced without a question.
  TModalAnswers answers;
  answers.Then(ChooseCounts(1, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(Form1->NameList->count(), 1);
  EXPECT_EQ(Form1->Document().FileName(), file);
}

}  // namespace
