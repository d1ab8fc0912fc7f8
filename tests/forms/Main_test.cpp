/*
 * Drives the main window through its real widgets and actions and checks the views, the tile set
 * list, the saved files and the trace records that result. Modal dialogs block the command that
 * opens them, so each test queues its answers in a TModalAnswers before triggering the command.
 * The fixtures build on MainWindow, and Exchange adds a loaded sheet with a selected block for the
 * stamping tests. Parameterised suites run one body over a table of cases. The shutdown test
 * stands apart because it must make and destroy the forms itself.
 */
#include "forms/Main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/MapDocument.h"
#include "forms/ApplicationForms.h"
#include "forms/FormsTesting.h"
#include "forms/MainWindow.h"
#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/ErrorHandler.h"
#include "support/Mouse.h"
#include "support/TestPictures.h"
#include "support/TraceCapture.h"
#include "tileview/TileView.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// ---- Start-up ---------------------------------------------------------------

TEST_F(MainWindow, StartsWithBlankViewsAtScaleOneWithGridAndTheSelectionTool) {
  // The title is read from the native window handle, which exists because the fixture has already
  // shown the form.
  EXPECT_EQ(Form1->objectName(), "Form1");
  EXPECT_EQ(Form1->windowHandle()->title(), "Brixel");
  for (TTileView* view : {PreviewView, SourceView}) {
    // 256 is 16 tiles of 16 pixels at scale 1, so a change to the default tile count, tile size or
    // scale shows up here.
    EXPECT_EQ(view->size(), QSize(256, 256));
    EXPECT_EQ(view->Scale(), 1.0f);
    EXPECT_EQ(view->TileSize(), 16);
    EXPECT_TRUE(view->UseGrid());
    EXPECT_TRUE(view->AllowMultiSelect());
  }
  EXPECT_EQ(PreviewView->parentWidget(), Form1->PreviewScrollBox->viewport());
  EXPECT_EQ(SourceView->parentWidget(), Form1->SourceScrollBox->viewport());
  EXPECT_EQ(Find<QLabel>("PrevScale")->text(), "1");
  EXPECT_EQ(Find<QLabel>("SourceScale")->text(), "1");
  EXPECT_TRUE(Find<QCheckBox>("PreviewShowGrid")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("SourceShowGrid")->isChecked());
  EXPECT_TRUE(Find<QAction>("SelectTool")->isChecked());
  EXPECT_FALSE(Find<QAction>("ExchangeTool")->isChecked());
  EXPECT_EQ(Find<QAction>("SelectTool")->toolTip(), "SelectionTool");
  EXPECT_EQ(Find<QAction>("ExchangeTool")->toolTip(), "ExchangeTool");
  EXPECT_TRUE(Find<QTimer>("Timer1")->isActive());
  EXPECT_EQ(Find<QTimer>("Timer1")->interval(), 100);
}

TEST_F(MainWindow, LaysOutThePanesAtTheDesignSize) {
  // The three panes take 377 + 351 + 225 = 953 of the 959 pixels, which leaves 6 for what lies
  // between them.
  EXPECT_EQ(Form1->centralWidget()->size(), QSize(959, 442));
  EXPECT_EQ(Find<QWidget>("pnlLeft")->width(), 377);
  EXPECT_EQ(Find<QWidget>("pnlCenter")->width(), 351);
  EXPECT_EQ(Find<QWidget>("pnlTools")->width(), 225);
  EXPECT_EQ(Find<QWidget>("pnlLeftViewOptions")->height(), 41);
  EXPECT_EQ(Find<QPushButton>("btnLoad")->geometry(), QRect(3, 298, 75, 25));
  EXPECT_EQ(Find<QPushButton>("btnRemove")->geometry(), QRect(150, 298, 75, 25));
  // The box hangs from the bottom of the pane: its top is the height 442 less a margin of 3 less
  // its own height of 105, which is 334.
  EXPECT_EQ(Find<QWidget>("GroupBox1")->geometry(), QRect(3, 442 - 3 - 105, 219, 105));
  for (const char* pane : {"pnlLeft", "pnlCenter", "pnlTools"}) EXPECT_EQ(Find<QWidget>(pane)->minimumWidth(), 225);
  EXPECT_GE(Form1->minimumHeight(), 442);
  Form1->resize(Form1->width() + 100, Form1->height());
  // The resize reaches the child layouts through events, so these must run before the new widths
  // are read.
  QApplication::processEvents();
  EXPECT_EQ(Find<QWidget>("pnlLeft")->width(), 377);
  // All of the 100 extra pixels go here: 351 + 100 = 451, while the two outer panes keep their
  // widths.
  EXPECT_EQ(Find<QWidget>("pnlCenter")->width(), 451) << "the centre pane takes the rest";
  EXPECT_EQ(Find<QWidget>("pnlTools")->width(), 225);
  EXPECT_EQ(Find<QPushButton>("btnRemove")->geometry(), QRect(150, 298, 75, 25));
}

TEST_F(MainWindow, HasItsMenusDialogsAndPopupUnderTheirNames) {
  EXPECT_EQ(Find<QMenu>("File1")->title(), "File");
  for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
           {"New1", "New"}, {"Open1", "Open"}, {"SaveAs1", "Save As"}, {"About1", "About"},
           {"EditAction", "Edit(coming soon)"}, {"Edit1", "Edit(Alpha-Version)"}})
    EXPECT_EQ(Find<QAction>(name)->text(), text);
  // ElementsAre demands exactly this one action, so adding an entry to the popup means extending
  // this list.
  EXPECT_THAT(Find<QMenu>("TileViewPopup")->actions(), ElementsAre(Find<QAction>("Edit1")));
  EXPECT_EQ(Find<QFileDialog>("FileOpenDialog")->nameFilters(), QStringList{"PNG-Picture (*.png)"});
  EXPECT_EQ(Find<QFileDialog>("SaveDialog")->nameFilters(), QStringList{"PNG-Picture (*.png)"});
  EXPECT_EQ(NewSettings->objectName(), "NewSettings");
  EXPECT_EQ(NewSettings->windowTitle(), "NewSettings");
  EXPECT_EQ(OpenForm->windowTitle(), "TileMap Settings");
  EXPECT_EQ(About->windowTitle(), "About");
}

TEST_F(MainWindow, PopupOpensOnTheContextMenuRequestOfThePreview) {
  const TRect selection = PreviewView->SelectedTile();
  QMenu* popup = Find<QMenu>("TileViewPopup");
  // Emitting the signal directly tests the connection without a mouse event. The next line is only
  // reached in time if the handler opens the popup without waiting for it to close.
  emit PreviewView->customContextMenuRequested(QPoint(40, 40));
  EXPECT_TRUE(popup->isVisible());
  popup->close();
  EXPECT_EQ(PreviewView->SelectedTile(), selection);
}

// ---- Zoom and grid ----------------------------------------------------------

struct TZoomCase {
  const char* Button;
  // Clicks made from the start scale of 1. Several cases go past the lower limit on purpose: 9, 10
  // and 12 presses of Button2 must all end at the same scale.
  int Presses;
  // Compared exactly, so it holds the rounding that the repeated float steps build up: nine steps
  // down from 1 give 0.09999993 and not 0.1. Computing the scale in another way would break these
  // values even where the label stays the same.
  float Scale;
  // The scale in two significant digits: 1.1 stays "1.1", but 10.8 becomes "11".
  const char* Label;
  // The 256-pixel map times the scale, with the fraction dropped: 256 x 1.1 = 281.6 gives 281, and
  // 256 x 10.8 = 2764.8 gives 2764.
  QSize ViewSize;
};
// GoogleTest finds this overload by argument type and uses it to show the parameter in its
// messages. Without it the struct would be printed as raw bytes.
void PrintTo(const TZoomCase& ACase, std::ostream* AOut) { *AOut << ACase.Presses << " x " << ACase.Button; }

class ZoomButtons : public MainWindow, public testing::WithParamInterface<TZoomCase> {};

TEST_P(ZoomButtons, StepTheScaleAndShowItInTheGeneralFormat) {
  const TZoomCase& c = GetParam();
  QPushButton* button = Find<QPushButton>(c.Button);
  for (int press = 0; press < c.Presses; ++press) button->click();
  // The std::string matters: comparing two const char* with == would compare addresses and not the
  // text. Button1 and Button2 belong to the preview, Button3 and Button4 to the source.
  const bool preview = c.Button == std::string("Button1") || c.Button == std::string("Button2");
  TTileView& view = preview ? *PreviewView : *SourceView;
  TTileView& other = preview ? *SourceView : *PreviewView;
  EXPECT_EQ(view.Scale(), c.Scale);
  EXPECT_EQ(view.size(), c.ViewSize);
  EXPECT_EQ(Find<QLabel>(preview ? "PrevScale" : "SourceScale")->text().toStdString(), c.Label);
  // The untouched view is checked too, so that a button wired to the wrong view or label fails.
  EXPECT_EQ(Find<QLabel>(preview ? "SourceScale" : "PrevScale")->text(), "1");
  EXPECT_EQ(other.Scale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Presses, ZoomButtons,
                         testing::Values(TZoomCase{"Button1", 1, 1.1f, "1.1", {281, 281}},
                                         TZoomCase{"Button2", 9, 0.09999993f, "0.1", {25, 25}},
                                         TZoomCase{"Button2", 10, 0.09999993f, "0.1", {25, 25}},
                                         TZoomCase{"Button2", 12, 0.09999993f, "0.1", {25, 25}},
                                         TZoomCase{"Button1", 90, 10.000002f, "10", {2560, 2560}},
                                         TZoomCase{"Button3", 98, 10.800005f, "11", {2764, 2764}},
                                         TZoomCase{"Button4", 9, 0.09999993f, "0.1", {25, 25}}));

TEST_F(MainWindow, ZoomLabelTurnsScientificAtAHundred) {
  QPushButton* plus = Find<QPushButton>("Button1");
  // 985 steps of 0.1 from 1 come to about 99.5, which the label must still show as "99". The next
  // step, to about 99.6, rounds to 100 in two digits, and the general format then switches to an
  // exponent.
  for (int press = 0; press < 985; ++press) plus->click();
  EXPECT_EQ(Form1->PrevScale->text(), "99");
  plus->click();
  EXPECT_EQ(Form1->PrevScale->text(), "1E02");
}

TEST_F(MainWindow, ZoomingDownFromAboveFourEndsAtATinyScaleThatHidesTheView) {
  // 31 steps up give about 4.1, just past the four where zooming down behaves differently from the
  // cases in ZoomButtons, which stop at about 0.1.
  for (int press = 0; press < 31; ++press) Form1->Button1->click();
  float last = 0;
  // Presses until one no longer changes the scale, so the test needs no count of steps. Starting
  // last at 0 gets the loop going, since the scale is about 4.1 then.
  while (last != PreviewView->Scale()) {
    last = PreviewView->Scale();
    Form1->Button2->click();
  }
  EXPECT_EQ(PreviewView->Scale(), 1.3560057e-7f);
  // 256 x 1.356e-7 is far below one pixel and truncates to 0, so the view has no area left.
  EXPECT_EQ(PreviewView->size(), QSize(0, 0));
  EXPECT_EQ(Form1->PrevScale->text(), "1.4E-07");
  // One step up adds 0.1 to the tiny scale, so the user can get out of this state: 256 x 0.1
  // truncates to 25 pixels again.
  Form1->Button1->click();
  EXPECT_EQ(Form1->PrevScale->text(), "0.1");
  EXPECT_EQ(PreviewView->size(), QSize(25, 25));
}

// The user's locale decides the separator: this test runs itself again in a
// process whose locale is German when its own is not.
TEST_F(MainWindow, ZoomLabelUsesTheLocalesDecimalSeparator) {
  if (QLocale::system().decimalPoint() != ",") {
    // Stops the recursion: a child that already runs with the German locale and still sees no
    // comma fails here, where it would otherwise start yet another process.
    ASSERT_NE(qgetenv("LC_ALL"), "de_DE.UTF-8") << "the German locale gave no comma";
    QProcess again;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "de_DE.UTF-8");
    again.setProcessEnvironment(environment);
    again.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MainWindow.ZoomLabelUsesTheLocalesDecimalSeparator"});
    // waitForFinished returns false on a timeout as well as on a failed start, so both end the
    // test here before the exit code is read.
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardOutput().toStdString();
    // The parent has checked nothing itself. Its result is the child's exit code, and going on
    // would fail on the separator of its own locale.
    return;
  }
  Form1->Button3->click();
  EXPECT_EQ(Form1->SourceScale->text(), "1,1");
  // Eleven presses are more than the nine that reach 0.1, so this also relies on the scale
  // stopping there.
  for (int press = 0; press < 11; ++press) Form1->Button2->click();
  EXPECT_EQ(Form1->PrevScale->text(), "0,1");
}

// Whatever sets a view back to scale 1 shows it in the view's label.
struct TScaleReset {
  // Also used as the test's name suffix and compared in the test body to tell which view the
  // command resets, so renaming a case means changing that comparison too.
  const char* Name;
  // Takes the fixture because some commands need its folder or its Load. This is why those helpers
  // are public in MainWindow.
  std::function<void(MainWindow&)> Command;
};

void PrintTo(const TScaleReset& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ScaleReset : public MainWindow, public testing::WithParamInterface<TScaleReset> {};

TEST_P(ScaleReset, ShowsTheViewsRealScaleInItsLabel) {
  // Every case needs this first: ShowATileSet uses row 0 of the list, and the Load case reads
  // tiles.png again from the folder.
  Load(Write("tiles.png", *PatternImage(64, 64)), 3, 3);
  Form1->Button1->click();
  Form1->Button3->click();
  ASSERT_EQ(Form1->PrevScale->text(), "1.1");
  ASSERT_EQ(Form1->SourceScale->text(), "1.1");
  GetParam().Command(*this);
  // ShowATileSet and Load put a picture in SourceView, while New and Open replace the one in
  // PreviewView. The view that is not reset must keep its 1.1.
  const bool source = GetParam().Name == std::string("ShowATileSet") || GetParam().Name == std::string("Load");
  QLabel& label = *(source ? Form1->SourceScale : Form1->PrevScale);
  EXPECT_EQ((source ? SourceView : PreviewView)->Scale(), 1.0f);
  EXPECT_EQ(label.text(), "1");
  EXPECT_EQ((source ? Form1->PrevScale : Form1->SourceScale)->text(), "1.1");
  (source ? Form1->Button3 : Form1->Button1)->click();
  // One more step must give 1.1. If only the label had been reset and the scale had stayed at 1.1,
  // this would read 1.2.
  EXPECT_EQ(label.text(), "1.1");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScaleReset,
    testing::Values(
        TScaleReset{"New",
                    [](MainWindow&) {
                      // Declared before the trigger because trigger() does not return until the
                      // dialog has been answered.
                      TModalAnswers answers;
                      answers.Then([](QWidget&) { NewSettings->Button1->click(); });
                      Form1->New1->trigger();
                    }},
        TScaleReset{"Open",
                    [](MainWindow& AWindow) {
                      TModalAnswers answers;
                      answers.Then(ChooseFile(AWindow.Write("map.png", *PatternImage(48, 48))));
                      Form1->Open1->trigger();
                    }},
        TScaleReset{"ShowATileSet",
                    [](MainWindow&) {
                      Form1->NameList->item(0)->setSelected(true);
                      QMetaObject::invokeMethod(Form1, "NameListDblClick");
                    }},
        TScaleReset{"Load", [](MainWindow& AWindow) { AWindow.Load(AWindow.Path("tiles.png"), 1, 1); }}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainWindow, GridBoxesSwitchTheirOwnViewsGrid) {
  Form1->PreviewShowGrid->click();
  EXPECT_FALSE(PreviewView->UseGrid());
  EXPECT_TRUE(SourceView->UseGrid());
  Form1->SourceShowGrid->click();
  EXPECT_FALSE(SourceView->UseGrid());
  Form1->PreviewShowGrid->click();
  EXPECT_TRUE(PreviewView->UseGrid());
  EXPECT_FALSE(SourceView->UseGrid());
}

// ---- Tile sets ----------------------------------------------------------------

// The user just chose the sheet: it is selected and shown at once.
TEST_F(MainWindow, LoadAddsTheTileSetUnderItsFileNameWithTheChosenCountsAndShowsIt) {
  // A first tile set is loaded so that the second lands in row 1. Otherwise a Load that always
  // selected row 0 would pass as well.
  Load(Write("first.png", *PatternImage(32, 32)), 1, 1);
  const std::unique_ptr<TPngImage> image = PatternImage(48, 80);
  // The counts are chosen by index, which is one less than the count: 2 and 4 mean 3 columns and 5
  // rows, so 48 x 80 pixels give tiles of 16.
  Load(Write("tiles.png", *image), 2, 4);
  ASSERT_EQ(Form1->NameList->count(), 2);
  EXPECT_EQ(Form1->NameList->item(1)->text(), "tiles.png");
  EXPECT_EQ(TileSet(1).TileCountX(), 3);
  EXPECT_EQ(TileSet(1).TileCountY(), 5);
  EXPECT_TRUE(SamePixels(TileSet(1).Map(), *image));
  EXPECT_EQ(State().SelectedRow, 1);
  // The selection must move and not grow: the first sheet's row was selected by its own Load.
  EXPECT_EQ(Form1->NameList->selectedItems().size(), 1);
  EXPECT_TRUE(SamePixels(SourceView->TileMap(), *image));
  EXPECT_EQ(SourceView->TileSize(), 16);
  EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(MainWindow, LoadGivesATileSetWithoutAlphaAnOpaqueAlphaPlane) {
  // The false asks for a picture without alpha. The first and the last pixel of the 32 x 32 map
  // are then checked, so a plane that is only partly filled is noticed.
  Load(Write("opaque.png", *PatternImage(32, 32, false)));
  ASSERT_EQ(Form1->NameList->count(), 1);
  const TPngImage& map = TileSet(0).Map();
  ASSERT_TRUE(map.Transparent());
  EXPECT_EQ(map.AlphaScanline(0)[0], 255);
  EXPECT_EQ(map.AlphaScanline(31)[31], 255);
}

// Ways a Load ends early; list, views and containers stay as they were.
struct TLoadFailure {
  std::string Name;
  // Queues the answers for one Load. It queues just as many as that way of failing needs: a file
  // that cannot be read gets no answer for the count dialog, since the error comes before it.
  std::function<void(TModalAnswers&, const QString& AFile)> Answers;
  // A function and not a fixed name, because each test has its own temporary folder, which is
  // known only once the fixture exists.
  std::function<QString(const MainWindow&)> File;
  std::string Error;  // the error box's message contains it; "" for no error box
};
void PrintTo(const TLoadFailure& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class LoadFailure : public MainWindow, public testing::WithParamInterface<TLoadFailure> {};

QString Good(const MainWindow& AWindow) { return AWindow.Write("good.png", *PatternImage(64, 64)); }

// A PNG whose image data fails its checksum.
QByteArray CorruptPng(const QString& AGood) {
  QFile file(AGood);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  // The chunk's type stands right before its data, so the offset of 8 skips the 4 letters and
  // lands on the fifth data byte. The signature and header stay intact, and the damage only shows
  // when the image data is read.
  const qsizetype data = bytes.indexOf("IDAT");
  bytes[data + 8] = static_cast<char>(bytes[data + 8] ^ 0x55);
  return bytes;
}

TEST_P(LoadFailure, AddsNothingAndChangesNothing) {
  const TLoadFailure& c = GetParam();
  // With an empty list, a failure that cleared or replaced the existing entries would go
  // unnoticed.
  Load(Good(*this));  // one tile set in the list beforehand
  const QString file = c.File(*this);
  // Taken after the file has been prepared and right before the command, so the comparison covers
  // the failed Load alone. The container addresses in it also reveal a tile set that was replaced
  // by an equal one.
  const TState before = State();
  {
    TModalAnswers answers;
    c.Answers(answers, file);
    Form1->btnLoad->click();
  }
  EXPECT_EQ(State(), before);
  if (c.Error.empty())
    EXPECT_TRUE(Errors.Messages.empty());
  else
    EXPECT_THAT(Errors.Messages, ElementsAre(HasSubstr(c.Error)));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LoadFailure,
    testing::Values(
        TLoadFailure{"file dialog cancelled", [](TModalAnswers& A, const QString&) { A.Then(CloseBox); }, Good, ""},
        TLoadFailure{"count dialog closed",
                     [](TModalAnswers& A, const QString& AFile) { A.Then(ChooseFile(AFile)).Then(CloseBox); }, Good,
                     ""},
        TLoadFailure{"missing file",
                     [](TModalAnswers& A, const QString& AFile) { A.Then(ChooseFile(AFile)); },
                     [](const MainWindow& W) { return W.Path("missing.png"); }, "missing.png"},
        TLoadFailure{"not a PNG",
                     [](TModalAnswers& A, const QString& AFile) { A.Then(ChooseFile(AFile)); },
                     [](const MainWindow& W) { return W.WriteBytes("text.png", "not a picture\n"); },
                     "text.png"},
        TLoadFailure{"corrupt PNG",
                     [](TModalAnswers& A, const QString& AFile) { A.Then(ChooseFile(AFile)); },
                     [](const MainWindow& W) { return W.WriteBytes("corrupt.png", CorruptPng(Good(W))); },
                     "corrupt.png"}),
    [](const testing::TestParamInfo<TLoadFailure>& AInfo) {
      std::string name = AInfo.param.Name;
      // GoogleTest accepts only letters, digits and underscores in a test name, so the spaces of
      // the readable names must go.
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// Any size that the grid fits loads: the dialog opens on 16 columns and
// the rows that fit.
TEST_F(MainWindow, LoadTakesSheetsOfAnySize) {
  std::vector<std::string> loaded;
  // For 100 x 128, 16 columns give tiles of 100 / 16 = 6 pixels, and 128 / 6 = 21 rows fit; the
  // rest of the sheet is left over. The other two sizes come down to tiles of one pixel, the
  // smallest possible.
  for (const QSize size : {QSize(100, 128), QSize(17, 16), QSize(16, 40)}) {
    TModalAnswers answers;
    answers.Then(ChooseFile(Write("odd.png", *PatternImage(size.width(), size.height()))))
        .Then([](QWidget&) { OpenForm->Button1->click(); });
    Form1->btnLoad->click();
    // Load appends, so the last row is the sheet just loaded. The same file name is reused on
    // purpose, which the list must accept.
    const TMapContainer& tiles = TileSet(Form1->NameList->count() - 1);
    loaded.push_back(std::to_string(tiles.TileCountX()) + "x" + std::to_string(tiles.TileCountY()) + " of " +
                     std::to_string(tiles.Map().Width() / tiles.TileCountX()));
  }
  EXPECT_THAT(loaded, ElementsAre("16x21 of 6", "16x16 of 1", "16x40 of 1"));
  EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(MainWindow, SameFileTwiceGivesTwoIndependentTileSets) {
  const QString file = Write("tiles.png", *PatternImage(64, 64));
  Load(file, 3, 3);
  Load(file, 1, 1);
  ASSERT_EQ(Form1->NameList->count(), 2);
  EXPECT_EQ(Form1->NameList->item(1)->text(), "tiles.png");
  // Two maps at different addresses show that the second Load did not share the first one's
  // picture.
  EXPECT_NE(&TileSet(0).Map(), &TileSet(1).Map());
  EXPECT_EQ(TileSet(1).TileCountX(), 2);
  // The second Load left row 1 selected, so row 0 must be selected before the button can remove
  // it. The set that remains is then recognised by its 2 columns, where the removed one had 4.
  Form1->NameList->item(0)->setSelected(true);
  Form1->btnRemove->click();
  ASSERT_EQ(Form1->NameList->count(), 1);
  EXPECT_EQ(TileSet(0).TileCountX(), 2);
  EXPECT_TRUE(SamePixels(TileSet(0).Map(), *PatternImage(64, 64)));
}

TEST_F(MainWindow, RemoveAndShowDoNothingWithoutASelection) {
  // Both handlers are called by name while the list is still empty, the case where even row 0 does
  // not exist. The second round below has a row but no selected one.
  Invoke("btnRemoveClick");
  Invoke("NameListDblClick");
  Load(Write("tiles.png", *PatternImage(64, 64)), 1, 1);
  // Needed because Load selects the sheet that it adds.
  Form1->NameList->clearSelection();
  const TState before = State();
  Form1->btnRemove->click();
  Invoke("NameListDblClick");
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(MainWindow, DoubleClickShowsTheTileSetAndRemoveLeavesItShown) {
  Load(Write("a.png", *PatternImage(256, 256)), 7, 7);
  Load(Write("b.png", *PatternImage(64, 64)), 1, 1);
  // Zooms the source away from 1, so that the reset on showing a tile set can be seen.
  Form1->Button3->click();
  QListWidget& list = *Form1->NameList;
  // The item's rectangle is in viewport coordinates, so the mouse events must go to the viewport
  // and not to the list itself.
  const QPoint item = list.visualItemRect(list.item(0)).center();
  TMouse(*list.viewport()).DoubleClick(item, item);
  EXPECT_EQ(SourceView->TileSize(), 32);
  EXPECT_EQ(SourceView->TileCountY(), 8);
  EXPECT_EQ(SourceView->Scale(), 1.0f);
  EXPECT_EQ(Form1->SourceScale->text(), "1");
  EXPECT_TRUE(SamePixels(SourceView->TileMap(), *PatternImage(256, 256)));
  Form1->btnRemove->click();
  EXPECT_EQ(list.count(), 1);
  // The removed set's picture and grid must outlive its row: 256 pixels in 8 tiles still give 32.
  EXPECT_EQ(SourceView->TileSize(), 32);
  EXPECT_TRUE(SamePixels(SourceView->TileMap(), *PatternImage(256, 256)));
}

// ---- The exchange -------------------------------------------------------------

class Exchange : public MainWindow {
 protected:
  // A 256 x 256 tile set of 32-pixel tiles shown in SourceView, the 2 x 2
  // block at tile (1, 1) selected there, the exchange tool down.
  Exchange() {
    // Index 7 chooses 8 tiles each way, so a tile is 256 / 8 = 32 pixels. The drag from 40 to 90
    // then runs from tile 1 to tile 2 on both axes, which gives the rectangle from 32 to 96.
    LoadAndShow(Write("big.png", *PatternImage(256, 256)), 7);
    TMouse source(*SourceView);
    source.Press(QPoint(40, 40));
    source.Move(QPoint(90, 90));
    source.Release(QPoint(90, 90));
    EXPECT_EQ(SourceView->SelectedTile(), (TRect{32, 32, 96, 96}));
    Form1->ExchangeTool->trigger();
  }
  int Copies() {
    int copies = 0;
    // Only the Enter lines count, since each copy also writes a Leave line. The comparison adds 1
    // or 0.
    for (const std::string& line : Capture.Lines()) copies += line == "EnterMethod TTileView.CopySelectedTile";
    return copies;
  }
  // Made after the base class, so it starts with the forms already there, but before the
  // constructor's body runs. Tests that count copies therefore clear it just before their own
  // mouse work.
  TTraceCapture Capture;
};

TEST_F(Exchange, ClickCopiesTheBlockResampledToThePreviewsTilesAtTheClickedTile) {
  // The point (53, 41) lies inside tile (3, 2), off its corner, so the block must snap to (48,
  // 32). Two tiles of 16 make it 32 pixels wide, which ends it at (80, 64).
  TMouse(*PreviewView).Click(QPoint(3 * 16 + 5, 2 * 16 + 9));
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{48, 32, 80, 64}));
  const TPngImage& map = PreviewView->TileMap();
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      const bool inBlock = x >= 48 && x < 80 && y >= 32 && y < 64;
      // The 64-pixel block shrinks to 32, so every second source pixel is taken: map x 50 reads
      // source x 32 + 2 * 2 = 36. Outside the block the values go unused.
      const int32_t sx = 32 + (x - 48) * 2, sy = 32 + (y - 32) * 2;
      ASSERT_EQ(map.Pixel(x, y), inBlock ? PatternColour(sx, sy) : clWhite) << x << ", " << y;
      ASSERT_EQ(AlphaAt(map, x, y), inBlock ? PatternAlpha(sx, sy) : 0) << x << ", " << y;
    }
}

// The map's pixel (X, Y) as blocks of the Source's 2 x 2 tiles (32 pixels
// each, at (32, 32)) repeated from AOrigin over AArea leave it, resampled to
// tiles of 16: a block covers 32 x 32 map pixels, each taking source pixel
// (2j, 2i) of the block. White and clear elsewhere.
struct TRepeated {
  // Left empty by TRepeated{}, so that no pixel is inside and the whole map is expected to be
  // white and clear, as before any stamp.
  TRect Area;
  // Must not lie right of or below the area's top-left corner: the remainder in SX and SY would
  // turn negative for pixels before it.
  TPoint Origin;
  TColor Colour(int32_t X, int32_t Y) const { return Inside(X, Y) ? PatternColour(SX(X), SY(Y)) : clWhite; }
  uint8_t Alpha(int32_t X, int32_t Y) const { return Inside(X, Y) ? PatternAlpha(SX(X), SY(Y)) : 0; }
  bool Inside(int32_t X, int32_t Y) const { return Contains(Area, TPoint{X, Y}); }
  // With the origin at 16, map x 50 is 34 pixels on, which is 2 into the second block, so it reads
  // source x 32 + 2 * 2 = 36.
  int32_t SX(int32_t X) const { return 32 + ((X - Origin.X) % 32) * 2; }
  int32_t SY(int32_t Y) const { return 32 + ((Y - Origin.Y) % 32) * 2; }
};

// The first map pixel that differs from AExpected, or "".
std::string FirstWrongPixel(const TPngImage& AMap, const TRepeated& AExpected) {
  // Goes row by row and returns the position as "x, y", so one comparison with "" covers the
  // colours and alpha of the whole map and still tells where it went wrong.
  for (int32_t y = 0; y < AMap.Height(); ++y)
    for (int32_t x = 0; x < AMap.Width(); ++x)
      if (AMap.Pixel(x, y) != AExpected.Colour(x, y) || AlphaAt(AMap, x, y) != AExpected.Alpha(x, y))
        return std::to_string(x) + ", " + std::to_string(y);
  return "";
}

// A drag stamps the block at each place of its lattice (32 pixels, from the
// pressed tile at 16) that the pointer passes, the places skipped by a fast
// move too, each once: back over them stamps nothing. One undo takes the
// whole stroke back, with the selection from before the press.
TEST_F(Exchange, DragStampsEveryPlaceOnItsPathOnceAsOneStep) {
  const TRect selectionBefore = PreviewView->SelectedTile();
  const int steps = Form1->Document().History().Stack().count();
  // No paint among the stamps: the views' refresh timer would trace one on a
  // slow machine.
  Form1->Timer1->stop();
  Capture.Clear();
  TMouse mouse(*PreviewView);
  mouse.Press(QPoint(20, 20));
  // The lattice places are 16, 48, 80, 112 and 144. Moving to 60 and 100 stamps 48 and 80, the
  // jump to 150 passes 112 and 144, and 30 goes back over all of them. The small changes in y stay
  // between 20 and 24, within the same row.
  for (const int x : {60, 100, 150, 30}) mouse.Move(QPoint(x, 20 + x % 7));
  mouse.Release(QPoint(30, 20));
  std::vector<std::string> clickAndStamps{"EnterMethod TTileView.WMClick", "LeaveMethod TTileView.WMClick"};
  // Five places give five pairs of lines. An extra stamp on the way back, or a place missed by the
  // jump, changes the length of the list.
  for (int stamp = 0; stamp < 5; ++stamp)
    for (const char* line : {"EnterMethod TTileView.CopySelectedTile", "LeaveMethod TTileView.CopySelectedTile"})
      clickAndStamps.push_back(line);
  EXPECT_EQ(Capture.Lines(), clickAndStamps) << "each stamp traced as a click's exchange";
  // Five blocks of 32 pixels starting at 16 end at 176. The way back must leave the same pixels.
  EXPECT_EQ(FirstWrongPixel(PreviewView->TileMap(), TRepeated{TRect{16, 16, 176, 48}, TPoint{16, 16}}), "");
  EXPECT_EQ(Form1->Document().History().Stack().count(), steps + 1);
  Form1->Undo1->trigger();
  EXPECT_EQ(FirstWrongPixel(PreviewView->TileMap(), TRepeated{}), "");
  EXPECT_EQ(PreviewView->SelectedTile(), selectionBefore);
  Form1->Redo1->trigger();
  EXPECT_EQ(FirstWrongPixel(PreviewView->TileMap(), TRepeated{TRect{16, 16, 176, 48}, TPoint{16, 16}}), "");
}

// Stamps made stay when the drag ends outside the view; the last place is
// cut at the map's edge. Places that start outside the map are not stamped.
TEST_F(Exchange, ADragReleasedOutsideKeepsItsStampsInTheMap) {
  Capture.Clear();
  TMouse mouse(*PreviewView);
  mouse.Press(QPoint(20, 20));
  // One jump passes the places 16, 48 and so on up to 240, which makes 8. The last block would
  // reach 272 but is cut at the map's edge, 256.
  mouse.Move(QPoint(300, 20));
  mouse.Release(QPoint(300, 20));
  EXPECT_EQ(Copies(), 8);
  EXPECT_EQ(FirstWrongPixel(PreviewView->TileMap(), TRepeated{TRect{16, 16, 256, 48}, TPoint{16, 16}}), "");
  // Takes the first stroke back so that the second one starts on a blank map. The trace is then
  // cleared to count the second stroke alone.
  Form1->Undo1->trigger();
  Capture.Clear();
  mouse.Press(QPoint(100, 20));
  // The pressed tile starts at y 16, so the next place upwards starts at -16, above the map, and
  // gets no stamp.
  mouse.Release(QPoint(100, -40));
  EXPECT_EQ(Copies(), 1) << "the pressed place only: those above it lie outside the map";
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{96, 16, 128, 48}));
}

// Shift+drag fills the rectangle of tiles from the pressed one to the one
// under the pointer, whichever way it was dragged, with the block repeated
// from its top-left corner and cut at its right and bottom: one step.
TEST_F(Exchange, ShiftDragFillsTheDraggedRectangleAsOneStep) {
  const int steps = Form1->Document().History().Stack().count();
  TMouse mouse(*PreviewView);
  mouse.Hold(Qt::ShiftModifier);
  // The point (90, 60) is in tile (5, 3), which ends at 96 and 64, and the drag ends in tile (1,
  // 1), which starts at 16. The rectangle is 80 x 48 pixels, so the 32-pixel block fits two and a
  // half times across and one and a half times down, which tests both cuts.
  mouse.Press(QPoint(90, 60));
  mouse.Move(QPoint(50, 40));
  mouse.Move(QPoint(20, 20));
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{16, 16, 96, 64})) << "the rectangle shows while dragged";
  EXPECT_EQ(FirstWrongPixel(PreviewView->TileMap(), TRepeated{}), "") << "nothing is written before the release";
  mouse.Release(QPoint(20, 20));
  // The origin is the rectangle's top-left corner and not the pressed tile, although this drag ran
  // up and to the left.
  EXPECT_EQ(FirstWrongPixel(PreviewView->TileMap(), TRepeated{TRect{16, 16, 96, 64}, TPoint{16, 16}}), "");
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{16, 16, 96, 64}));
  EXPECT_EQ(Form1->Document().History().Stack().count(), steps + 1);
  Form1->Undo1->trigger();
  EXPECT_EQ(FirstWrongPixel(PreviewView->TileMap(), TRepeated{}), "");
}

struct TKeepCase {
  const char* Name;
  int32_t SourceTile;  // of a 256 x 256 pattern in the Source, its tile (1, 1) selected
  bool Keep;           // KeepSizeTool down
  int32_t Side;        // of the block written at the pressed tile (16, 16) of the 16-pixel map
};
void PrintTo(const TKeepCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class KeepPixelSize : public Exchange, public testing::WithParamInterface<TKeepCase> {};

// Kept, a block's pixels land one for one: a 32-pixel tile covers 2 x 2
// cells, an 8-pixel tile a quarter cell. Off, it is resampled to 16.
TEST_P(KeepPixelSize, PlacesTheBlocksPixelsOneForOneOrResampled) {
  const TKeepCase& c = GetParam();
  const std::unique_ptr<TPngImage> sheet = PatternImage(256, 256);
  // Replaces the sheet that the Exchange constructor loaded; the exchange tool stays chosen. 256 /
  // 32 gives 8 tiles each way, and 256 / 8 gives 32.
  SourceView->SetTileMap(*sheet, 256 / c.SourceTile, 256 / c.SourceTile);
  TMouse(*SourceView).Click(QPoint(c.SourceTile + 1, c.SourceTile + 1));
  // Triggering the action toggles it, so it is triggered only when its state differs from the
  // wanted one.
  if (c.Keep != Form1->KeepSizeTool->isChecked()) Form1->KeepSizeTool->trigger();
  TMouse(*PreviewView).Click(QPoint(20, 20));
  // Source pixels per map pixel: 1 when the size is kept, 32 / 16 = 2 for the large tile, and 8 /
  // 16 = 0.5 for the small one, where each source pixel fills two map pixels each way.
  const double ratio = c.Keep ? 1.0 : c.SourceTile / 16.0;
  const TPngImage& map = PreviewView->TileMap();
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      // The side depends on the mode: a kept tile has its own size of 32 or 8, while a resampled
      // one is 16 like the map's tiles.
      const bool inBlock = x >= 16 && x < 16 + c.Side && y >= 16 && y < 16 + c.Side;
      const int32_t sx = c.SourceTile + static_cast<int32_t>((x - 16) * ratio);
      const int32_t sy = c.SourceTile + static_cast<int32_t>((y - 16) * ratio);
      ASSERT_EQ(map.Pixel(x, y), inBlock ? PatternColour(sx, sy) : clWhite) << x << ", " << y;
      ASSERT_EQ(AlphaAt(map, x, y), inBlock ? PatternAlpha(sx, sy) : 0) << x << ", " << y;
    }
  // The selection follows the pixels written and not the grid, so a kept 8-pixel tile selects just
  // 8 x 8.
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{16, 16, 16 + c.Side, 16 + c.Side}));
}

INSTANTIATE_TEST_SUITE_P(Tiles, KeepPixelSize,
                         testing::Values(TKeepCase{"LargerKept", 32, true, 32}, TKeepCase{"LargerResampled", 32, false, 16},
                                         TKeepCase{"SmallerKept", 8, true, 8},
                                         TKeepCase{"SmallerResampled", 8, false, 16}),
                         [](const testing::TestParamInfo<TKeepCase>& AInfo) { return std::string(AInfo.param.Name); });

// Kept, a drag steps by the block's own size: 8-pixel tiles every 8 pixels.
TEST_F(Exchange, KeptBlocksStepByTheirOwnSizeAndTheHintSaysSo) {
  EXPECT_EQ(Form1->ModeHint->text(), "Keep pixel size: off (K)");
  const std::unique_ptr<TPngImage> sheet = PatternImage(64, 64);
  // 64 / 8 gives 8-pixel tiles, so the click at (9, 9) selects tile (1, 1), whose pixels start at
  // 8.
  SourceView->SetTileMap(*sheet, 8, 8);
  TMouse(*SourceView).Click(QPoint(9, 9));
  Form1->KeepSizeTool->trigger();
  EXPECT_EQ(Form1->ModeHint->text(), "Keep pixel size: on (K)");
  Capture.Clear();
  TMouse mouse(*PreviewView);
  mouse.Press(QPoint(20, 20));
  mouse.Move(QPoint(44, 20));
  mouse.Release(QPoint(44, 20));
  // The press snaps to the map's tile at 16, and from there the places are 16, 24, 32 and 40; the
  // pointer at 44 is in the last one. Stepping by the map's tiles would give only two.
  EXPECT_EQ(Copies(), 4);
  const TPngImage& map = PreviewView->TileMap();
  for (int32_t x = 0; x < 64; ++x) {
    const bool inRow = x >= 16 && x < 48;
    // Row 20 is 4 pixels into the block, so it reads source row 8 + 4 = 12. The columns repeat
    // every 8 pixels from 16 up to 48.
    EXPECT_EQ(map.Pixel(x, 20), inRow ? PatternColour(8 + (x - 16) % 8, 12) : clWhite) << x;
    // Row 24 is the first one below the 8-pixel block and must stay blank, although it belongs to
    // the same 16-pixel tile.
    EXPECT_EQ(map.Pixel(x, 24), clWhite) << x;
  }
}

TEST_F(Exchange, DoubleClickCopiesOnce) {
  Capture.Clear();
  // A double click brings a second press at nearly the same place, which must not stamp the block
  // again.
  TMouse(*PreviewView).DoubleClick(QPoint(20, 20), QPoint(21, 20));
  EXPECT_EQ(Copies(), 1);
}

TEST_F(Exchange, SelectionToolOnlySelects) {
  Form1->SelectTool->trigger();
  EXPECT_TRUE(PreviewView->AllowMultiSelect());
  EXPECT_FALSE(Form1->ExchangeTool->isChecked());
  Capture.Clear();
  TMouse(*PreviewView).Click(QPoint(20, 20));
  EXPECT_EQ(Copies(), 0);
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{16, 16, 32, 32}));
}

TEST_F(Exchange, ToolButtonsFormOneGroupAndTheOneDownStaysDown) {
  EXPECT_FALSE(PreviewView->AllowMultiSelect());
  EXPECT_FALSE(Form1->SelectTool->isChecked());
  // Triggering the action that is already down must not release it, since one of the two tools has
  // to be active at any time.
  Form1->ExchangeTool->trigger();
  EXPECT_TRUE(Form1->ExchangeTool->isChecked());
  EXPECT_FALSE(PreviewView->AllowMultiSelect());
}

// ---- New, Open, Save As, About ------------------------------------------------

class NewMap : public MainWindow, public testing::WithParamInterface<int> {};

TEST_P(NewMap, HasSixteenBySixteenTilesOfTheChosenSize) {
  const int index = GetParam();
  TModalAnswers answers;
  answers.Then([index](QWidget& ADialog) {
    // Returns from the answer alone when another dialog is showing, so the test does not press
    // buttons in a dialog that is not open.
    ASSERT_EQ(&ADialog, NewSettings);
    NewSettings->ComboBox1->setCurrentIndex(index);
    NewSettings->Button1->click();
  });
  Form1->New1->trigger();
  // The sizes double with the index: 0 gives 16, 2 gives 64, and 4 gives 256, which makes a map of
  // 4096 x 4096 pixels.
  const int32_t size = 16 << index;
  EXPECT_EQ(PreviewView->TileSize(), size);
  EXPECT_EQ(PreviewView->TileMap().Width(), 16 * size);
  EXPECT_EQ(PreviewView->TileMap().Height(), 16 * size);
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{0, 0, size, size}));
}

// Range leaves out its end, so the indexes are 0 to 4.
INSTANTIATE_TEST_SUITE_P(Sizes, NewMap, testing::Range(0, 5));

// A typed size and counts make the map; it has 8 bits per sample, saved and
// read back so, and its file gives back its grid.
TEST_F(MainWindow, NewMakesTheTypedSizeAndCountsWithEightBitsASaveKeeps) {
  TModalAnswers answers;
  answers.Then([](QWidget&) {
    NewSettings->ComboBox1->setEditText("24");
    NewSettings->ColumnsEdit->setValue(5);
    NewSettings->RowsEdit->setValue(3);
    NewSettings->Button1->click();
  });
  // Queued before New but meant for the save dialog: the answers are used up in order, one for
  // each dialog that opens.
  answers.Then(ChooseFile(Path("new.png")));
  Form1->New1->trigger();
  EXPECT_EQ(PreviewView->TileSize(), 24);
  EXPECT_EQ(PreviewView->TileCountX(), 5);
  EXPECT_EQ(PreviewView->TileCountY(), 3);
  // 5 columns of 24 pixels make 120, and 3 rows make 72.
  EXPECT_EQ(PreviewView->TileMap().Width(), 120);
  EXPECT_EQ(PreviewView->TileMap().Height(), 72);
  EXPECT_EQ(PreviewView->TileMap().BitDepth(), 8);
  Form1->SaveAs1->trigger();
  TPngImage saved;
  saved.LoadFromFile(Path("new.png").toStdString());
  EXPECT_EQ(saved.BitDepth(), 8);
  EXPECT_TRUE(SamePixels(saved, PreviewView->TileMap()));
  // Puts a different grid in place first. Otherwise the checks after Open would still find the 24,
  // 5 and 3 left by New.
  PreviewView->NewTileMap(16, 16, 16);
  Form1->Document().Open(Path("new.png"));
  EXPECT_EQ(PreviewView->TileSize(), 24);
  EXPECT_EQ(PreviewView->TileCountX(), 5);
  EXPECT_EQ(PreviewView->TileCountY(), 3);
  EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(MainWindow, NewClosedCancelledOrRefusedChangesNothingAndKeepsTheLastChoice) {
  {
    TModalAnswers answers;
    answers.Then([](QWidget&) {
      NewSettings->ComboBox1->setCurrentIndex(2);
      NewSettings->Button1->click();
    });
    Form1->New1->trigger();
  }
  ASSERT_EQ(PreviewView->TileSize(), 64);
  // Goes around the command, so the view is back at 16 while the dialog still remembers index 2.
  // The size 64 could then only return if a cancelled New made a map.
  PreviewView->NewTileMap(16, 16, 16);
  int shown = -1;
  {
    TModalAnswers answers;
    answers.Then([&](QWidget& ADialog) {
      shown = NewSettings->ComboBox1->currentIndex();
      ADialog.close();
    });
    answers.Then([](QWidget& ADialog) {
      // Index -1 leaves no size chosen, which must disable the button, so the click that follows
      // has no effect.
      NewSettings->ComboBox1->setCurrentIndex(-1);
      NewSettings->Button1->click();
      EXPECT_FALSE(NewSettings->Button1->isEnabled());
      // Calls the slot directly, as the disabled button cannot. The dialog must refuse by itself
      // and not rely on the button's state alone.
      QMetaObject::invokeMethod(NewSettings, "accept");
      EXPECT_TRUE(ADialog.isVisible()) << "refused fields keep the dialog open";
      NewSettings->CancelButton->click();
    });
    Form1->New1->trigger();
    Form1->New1->trigger();
  }
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(PreviewView->TileSize(), 16);
  EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(MainWindow, OpenTakesAnySizeAndLeavesTheTileSetsAlone) {
  Load(Write("tiles.png", *PatternImage(32, 32)));
  Form1->NameList->item(0)->setSelected(true);
  const TState before = State();
  {
    TModalAnswers answers;
    answers.Then(ChooseFile(Write("odd.png", *PatternImage(100, 100))));
    Form1->Open1->trigger();
  }
  // 100 / 16 rounds down to 6, so the grid does not cover the whole picture; the next check shows
  // that the leftover pixels are kept all the same.
  EXPECT_EQ(PreviewView->TileSize(), 6);
  EXPECT_TRUE(SamePixels(PreviewView->TileMap(), *PatternImage(100, 100)));
  // Compared field by field, because Open is meant to change the preview's part of the state.
  EXPECT_EQ(State().Containers, before.Containers);
  EXPECT_EQ(State().SelectedRow, 0);
  EXPECT_EQ(State().SourceSelection, before.SourceSelection);
}

TEST_F(MainWindow, OpenOfABadFileKeepsThePreview) {
  const TState before = State();
  // The good file is written first only to be copied with a damaged byte; the command never opens
  // it.
  const QString file = WriteBytes("corrupt.png", CorruptPng(Write("good.png", *PatternImage(64, 64))));
  TModalAnswers answers;
  answers.Then(ChooseFile(file)).Then(ChooseFile(Path("missing.png")));
  Form1->Open1->trigger();
  Form1->Open1->trigger();
  EXPECT_EQ(State(), before);
  EXPECT_THAT(Errors.Messages, ElementsAre(HasSubstr("corrupt.png"), HasSubstr("missing.png")));
}

struct TSaveCase {
  const char* Typed;
  const char* Written;
};
void PrintTo(const TSaveCase& ACase, std::ostream* AOut) { *AOut << ACase.Typed; }

class SaveAs : public MainWindow, public testing::WithParamInterface<TSaveCase> {};

TEST_P(SaveAs, AddsThePngExtensionOnlyToANameWithoutIt) {
  const std::unique_ptr<TPngImage> map = PatternImage(64, 64);
  PreviewView->SetTileMap(*map, 4, 4);
  {
    TModalAnswers answers;
    answers.Then(ChooseFile(Path(GetParam().Typed)));
    Form1->SaveAs1->trigger();
  }
  // The folder starts empty, so a whole-list comparison also catches a second file, such as one
  // written both with and without the extension.
  EXPECT_EQ(QDir(Files.path()).entryList(QDir::Files), QStringList{GetParam().Written});
  TPngImage saved;
  saved.LoadFromFile(Path(GetParam().Written).toStdString());
  EXPECT_TRUE(SamePixels(saved, PreviewView->TileMap()));
  // The dialog has added ".png" to a name without a suffix, to ask about
  // the file it names before it gives it.
  EXPECT_EQ(Form1->SaveDialog->selectedFiles().value(0), Path(GetParam().Written));
}

INSTANTIATE_TEST_SUITE_P(Names, SaveAs,
                         testing::Values(TSaveCase{"map", "map.png"}, TSaveCase{"map.png", "map.png"},
                                         TSaveCase{"MAP.PNG", "MAP.PNG"}, TSaveCase{"map.Png", "map.Png"}));

// A name with a double quote is one name, written in the dialog's folder.
class SaveAsQuoted : public MainWindow, public testing::WithParamInterface<const char*> {};

TEST_P(SaveAsQuoted, WritesTheTypedNameInTheDialogsFolder) {
  // The typed name has no folder in it, so the dialog's own one decides where the file goes.
  Form1->SaveDialog->setDirectory(Files.path());
  {
    TModalAnswers answers;
    answers.Then(ChooseFile(QString::fromUtf8(GetParam())));
    Form1->SaveAs1->trigger();
  }
  // Names are joined with a bar, so a name split at its quotes into two files would show up as a
  // different text.
  EXPECT_EQ(QDir(Files.path()).entryList(QDir::Files).join('|').toStdString(), GetParam());
  EXPECT_EQ(Form1->Document().FileName().toStdString(), Path(GetParam()).toStdString());
  EXPECT_TRUE(Errors.Messages.empty());
  TPngImage saved;
  saved.LoadFromFile(Path(GetParam()).toStdString());
  EXPECT_TRUE(SamePixels(saved, PreviewView->TileMap()));
}

INSTANTIATE_TEST_SUITE_P(Names, SaveAsQuoted, testing::Values("my \"map.png", "my \"best\" map.png"));

// The name typed, the file it writes, and what the question names: the
// dialog asks about the name it gives (".png" added when the name has no
// suffix); a name with another suffix gets ".png" after the dialog, which
// the command asks about.
struct TReplaceCase {
  const char* Typed;
  const char* Written;
  const char* Named;
};
void PrintTo(const TReplaceCase& ACase, std::ostream* AOut) { *AOut << ACase.Typed; }

class SaveAsReplace : public MainWindow, public testing::WithParamInterface<TReplaceCase> {};

// "No" goes back to the file dialog, which the user then cancels; "Yes"
// writes the file.
TEST_P(SaveAsReplace, AsksOnceAndGoesBackToTheDialogOnNo) {
  const QByteArray old = "the old map";
  // Plain text and not a picture, so any write by the command is sure to change it.
  const QString file = WriteBytes(GetParam().Written, old);
  std::string question;
  bool dialogAgain = false;
  {
    TModalAnswers answers;
    answers.Then(ChooseFile(Path(GetParam().Typed)))
        .Then(Press(QMessageBox::No, &question))
        .Then([&](QWidget& ADialog) {
          dialogAgain = ADialog.objectName() == "SaveDialog";
          ADialog.close();
        });
    Form1->SaveAs1->trigger();
  }
  EXPECT_TRUE(dialogAgain);
  EXPECT_THAT(question, HasSubstr(GetParam().Named));
  EXPECT_THAT(question, HasSubstr("already exists"));
  QFile kept(file);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), old);
  // Closed so that the test does not hold the file open while the second save replaces it.
  kept.close();
  {
    TModalAnswers answers;
    // Just one question is answered here. A name with another suffix must not be asked about by
    // both the dialog and the command.
    answers.Then(ChooseFile(Path(GetParam().Typed))).Then(Press(QMessageBox::Yes, &question));
    Form1->SaveAs1->trigger();
  }
  TPngImage saved;
  saved.LoadFromFile(file.toStdString());
  EXPECT_TRUE(SamePixels(saved, PreviewView->TileMap()));
  EXPECT_EQ(QDir(Files.path()).entryList(QDir::Files).join('|'), GetParam().Written);
  EXPECT_TRUE(Errors.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Names, SaveAsReplace,
                         testing::Values(TReplaceCase{"map", "map.png", "map.png"},
                                         TReplaceCase{"map.png", "map.png", "map.png"},
                                         TReplaceCase{"map.v2", "map.v2.png", "map.v2.png"}));

TEST_F(MainWindow, SaveAsCancelledWritesNothing) {
  TModalAnswers answers;
  answers.Then(CloseBox);
  Form1->SaveAs1->trigger();
  EXPECT_TRUE(QDir(Files.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(MainWindow, AboutShowsItsFourLinesAndClosesWithItsCloseBox) {
  QStringList lines;
  TModalAnswers answers;
  answers.Then([&](QWidget& ABox) {
    for (const char* panel : {"Panel1", "Panel2", "Panel3", "Panel4"}) lines << ABox.findChild<QLabel*>(panel)->text();
    EXPECT_TRUE(ABox.findChildren<QAbstractButton*>().isEmpty());
    // The centres are rounded to whole pixels, so a distance of up to 2, counted along both axes,
    // is accepted.
    const QPoint offset = ABox.frameGeometry().center() - Form1->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred on the main window";
    ABox.close();
  });
  Form1->About1->trigger();
  EXPECT_EQ(answers.Seen(), std::vector<std::string>{"About"});
  EXPECT_EQ(lines, (QStringList{"Brixel", "V1.3.5 (07th January 2013)", "by", "Brixel contributors"}));
}

// ---- Shutdown -----------------------------------------------------------------

// The forms are made inside the test here, after the capture, so that their
// records are caught to the last.
TEST(MainWindowLife, ClosingReleasesViewsThenTileSetsOnceAndStopsTheTimer) {
  // Declared before the forms' scope, so it is still there when they are destroyed and can record
  // that too.
  TTraceCapture capture;
  TErrorBoxes errors;
  QTemporaryDir files;
  const QString file = files.filePath("tiles.png");
  PatternImage(32, 32)->SaveToFile(file.toStdString());
  std::vector<std::string> started, made, closed, destroyed;
  {
    TApplicationForms forms;
    // Read before any window is shown, so it holds the lines of creation alone; the order of the
    // forms is judged from its end.
    started = capture.Lines();
    Form1->show();
    for (int load = 0; load < 2; ++load) {
      TModalAnswers answers;
      answers.Then(ChooseFile(file)).Then(ChooseCounts(1, 1));
      Form1->btnLoad->click();
    }
    made = capture.Titles();
    capture.Clear();
    Form1->close();
    EXPECT_FALSE(Form1->Timer1->isActive());
    EXPECT_EQ(PreviewView, nullptr);
    EXPECT_EQ(SourceView, nullptr);
    // Read while forms still exists, then cleared: what closing the window releases is kept apart
    // from what the destruction of the forms releases below.
    closed = capture.Lines();
    capture.Clear();
  }
  destroyed = capture.Lines();
  std::vector<std::string> creations;
  for (const std::string& title : made)
    if (title == "TTileView.Create" || title == "TTileView.NewTileMap" || title == "TMapContainer.Create")
      creations.push_back(title);
  EXPECT_THAT(creations, ElementsAre("TTileView.Create", "TTileView.Create", "TTileView.NewTileMap",
                                     "TTileView.NewTileMap", "TTileView.Create", "TTileView.Create",
                                     "TTileView.NewTileMap", "TTileView.NewTileMap", "TMapContainer.Create",
                                     "TMapContainer.Create", "TMapContainer.Create", "TMapContainer.Create"));
  // The exact list fixes the order, with both views before the containers, and the number: one
  // Destroy for each of the two tile sets loaded.
  EXPECT_THAT(closed, ElementsAre("EnterMethod TTileView.Destroy", "LeaveMethod TTileView.Destroy",
                                  "EnterMethod TTileView.Destroy", "LeaveMethod TTileView.Destroy",
                                  "EnterMethod TMapContainer.Destroy", "LeaveMethod TMapContainer.Destroy",
                                  "EnterMethod TMapContainer.Destroy", "LeaveMethod TMapContainer.Destroy"));
  // The paint editor is made last and destroyed first, after the main
  // window has closed.
  const std::vector<std::string> editorMade = EditorCreationLines();
  // Guards the iterator arithmetic below: with fewer lines than expected, end() minus the size
  // would lie before the beginning.
  ASSERT_GE(started.size(), editorMade.size());
  EXPECT_EQ(std::vector<std::string>(started.end() - editorMade.size(), started.end()), editorMade);
  // The lines before the tail must not mention the editor at all, so no part of it is made
  // earlier, among the other forms.
  EXPECT_TRUE(std::none_of(started.begin(), started.end() - editorMade.size(), [](const std::string& ALine) {
    return ALine.find("TPaintEditor.") != std::string::npos || ALine.find("TTileEdit.") != std::string::npos;
  }));
  // Only the editor's lines may be left, since the views and tile sets were released when the
  // window closed. A second release of one of them would appear here.
  EXPECT_EQ(destroyed, EditorDestructionLines());
  EXPECT_EQ(PaintEditor, nullptr);
  EXPECT_EQ(Form1, nullptr);
  EXPECT_TRUE(errors.Messages.empty());
}

}  // namespace
