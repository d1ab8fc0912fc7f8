// What the program keeps from one run to the next, in a settings folder of
// the test's own: the windows' layout, the file dialogs' folders, the paint
// editor's colours and pen, and Open Recent.
#include "forms/UserSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "document/MapDocument.h"
#include "forms/ColorPanel.h"
#include "forms/MainWindow.h"
#include "forms/NSettings.h"
#include "forms/OpenSettings.h"
#include "forms/RecentMaps.h"
#include "forms/SwatchRow.h"
#include "tileset/SheetGridMemory.h"
#include "image/PngImage.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(UserSettings, LiveInTheUsersConfigFolderWhichXdgConfigHomeMoves) {
  // The test main points XDG_CONFIG_HOME at a folder of the run's own.
  const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
  // An empty variable would turn the expected path into one straight under the root, so the test
  // stops here with the real cause.
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(TUserSettings().FileName(), folder + "/ZezaRurod/Brixel.conf");
}

// Plays several runs of the program inside one test. The forms are destroyed and built anew at
// each Restart, while the settings folder, the files and the collected errors live as long as the
// fixture, so what a later run shows must come from the settings. References to widgets taken
// before a Restart dangle after it; look them up again.
class KeptSettings : public testing::Test {
 protected:
  // The start is a method of its own because ASSERT macros return from the function they stand in,
  // which a constructor does not allow. A fatal failure there keeps the test body from running.
  KeptSettings() { Start(); }

  // The main window closed, as a person closes it, and the program started
  // again with the settings it left, after AWhileClosed.
  void Restart(const std::function<void()>& AWhileClosed = {}) {
    // The window must close while its forms still exist, and a refused close stops the restart.
    // The failure returns from Restart alone: the calling test goes on with the old forms.
    ASSERT_TRUE(Form1->close());
    Forms.reset();
    // Runs between the two programs: after the old one is destroyed, so its closing cannot
    // overwrite what is stored here, and before the new one reads its settings.
    if (AWhileClosed) AWhileClosed();
    Start();
  }
  static void Store(const QString& AKey, const QVariant& AValue) {
    // The temporary is destroyed at the end of the statement, and its destructor writes pending
    // changes out, so the next start finds the value in the file.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "ZezaRurod", "Brixel").setValue(AKey, AValue);
  }

  // Making a folder that already exists succeeds, so tests also call this again just to get the
  // path.
  QString Folder(const QString& AName) const {
    QDir(Files.path()).mkpath(AName);
    return Files.filePath(AName);
  }
  // Saves a square pattern image of ASize pixels a side and returns its full path. Different sizes
  // let a test tell which file was loaded.
  QString Write(const QString& AName, int32_t ASize = 32) const {
    const QString file = Files.filePath(AName);
    PatternImage(ASize, ASize)->SaveToFile(file.toStdString());
    return file;
  }
  void Open(const QString& AFile) {
    TModalAnswers answers;
    // The answer is queued before the trigger because the modal dialog runs inside it: a line
    // after the trigger would come too late to answer.
    answers.Then(ChooseFile(AFile));
    Form1->Open1->trigger();
  }
  // Separators are written as "-", so one comparison checks the paths, their order and the menu's
  // shape; with no maps the list is still "-", "Clear".
  static QStringList RecentItems() {
    QStringList items;
    for (const QAction* item : Child<QMenu>(*Form1, "OpenRecent1").actions())
      items << (item->isSeparator() ? QString("-") : item->text());
    return items;
  }
  static QAction& RecentItem(const QString& AText) {
    for (QAction* item : Child<QMenu>(*Form1, "OpenRecent1").actions())
      if (item->text() == AText) return *item;
    // Throws because a reference cannot be null; the test framework reports the exception as a
    // failure of the running test and names the missing item.
    throw std::runtime_error("no recent item " + AText.toStdString());
  }

  TSettingsFolder Settings;
  QTemporaryDir Files;
  TErrorBoxes Errors;
  // Declared last, so destroyed first: the forms go while the settings folder, the files and the
  // error collector still exist.
  std::unique_ptr<TApplicationForms> Forms;

 private:
  void Start() {
    Forms = std::make_unique<TApplicationForms>();
    // Restored before the window is shown, so that it is first shown with the kept layout.
    Form1->RestoreSettings();
    Form1->show();
    // Showing a window is asynchronous; the wait keeps tests from reading geometry or sending
    // clicks before it is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  }
};

TEST_F(KeptSettings, TheWindowsLayoutAndThePaintEditorsColoursAndPenComeBack) {
  const QRect geometry(30, 40, 700, 520);
  Form1->setGeometry(geometry);
  Form1->ViewSplitter->setSizes({150, 300});
  Form1->ToolSplitter->setSizes({400, 290});
  // The splitters fit the asked sizes to the room they have, so the sizes to expect are read back
  // here and not taken from the two calls above.
  const QList<int> views = Form1->ViewSplitter->sizes(), tools = Form1->ToolSplitter->sizes();
  Child<TColorPanel>(*PaintEditor, "FG").SetColor(RGB(1, 2, 3));
  Child<TColorPanel>(*PaintEditor, "BG").SetColor(RGB(250, 128, 0));
  Child<QLineEdit>(*PaintEditor, "PenSize").setText("7");
  Restart();
  EXPECT_EQ(Form1->geometry(), geometry);
  EXPECT_EQ(Form1->ViewSplitter->sizes(), views);
  EXPECT_EQ(Form1->ToolSplitter->sizes(), tools);
  // Editor and panel are checked apart: a kept colour has to reach the drawing as well as the
  // control that shows it.
  EXPECT_EQ(PaintEditor->Editor->ForeGroundColor(), RGB(1, 2, 3));
  EXPECT_EQ(Child<TColorPanel>(*PaintEditor, "FG").Color(), RGB(1, 2, 3));
  EXPECT_EQ(PaintEditor->Editor->BackGroundColor(), RGB(250, 128, 0));
  EXPECT_EQ(PaintEditor->Editor->PenSize(), 7);
  EXPECT_EQ(Child<QLineEdit>(*PaintEditor, "PenSize").text(), "7");
  EXPECT_TRUE(TUserSettings().FileName().startsWith(Settings.Path() + "/"));
  EXPECT_TRUE(Errors.Messages.empty());
}

// The colours keep their alpha; the switch and the swatches of the colours
// last used come back as they were.
TEST_F(KeptSettings, ThePaintEditorsAlphasSwitchAndSwatchesComeBack) {
  // The alphas cover both ends and a value between. White at alpha 0 shows that a fully
  // transparent colour keeps its red, green and blue.
  const std::vector<TPaintColour> recent{{RGB(1, 2, 3), 77}, {clRed, 255}, {clWhite, 0}};
  Child<TColorPanel>(*PaintEditor, "FG").SetColor(RGB(1, 2, 3), 77);
  Child<TColorPanel>(*PaintEditor, "BG").SetColor(clWhite, 0);
  Child<QAbstractButton>(*PaintEditor, "PaintAlphaBox").click();
  Child<TSwatchRow>(*PaintEditor, "RecentSwatches").SetColours(recent);
  Restart();
  TPaintSession& session = PaintEditor->Editor->Session();
  EXPECT_EQ(Child<TColorPanel>(*PaintEditor, "FG").PaintColour(), (TPaintColour{RGB(1, 2, 3), 77}));
  EXPECT_EQ(session.ForeGroundAlpha(), 77);
  EXPECT_EQ(Child<TColorPanel>(*PaintEditor, "BG").PaintColour(), (TPaintColour{clWhite, 0}));
  EXPECT_EQ(session.BackGroundAlpha(), 0);
  EXPECT_TRUE(Child<QAbstractButton>(*PaintEditor, "PaintAlphaBox").isChecked());
  EXPECT_TRUE(session.PaintAlpha());
  EXPECT_EQ(Child<TSwatchRow>(*PaintEditor, "RecentSwatches").Colours(), recent);
  EXPECT_TRUE(Errors.Messages.empty());
}

// Switched on, and off again over a restart.
TEST_F(KeptSettings, ThePaintEditorsGridSwitchComesBack) {
  // The trigger toggles, so this relies on the grid being off at a first start. Pass one goes from
  // off to on; pass two starts from the restored on and shows that off replaces it in the
  // settings.
  for (const bool on : {true, false}) {
    Child<QAction>(*PaintEditor, "ShowGrid1").trigger();
    Restart();
    EXPECT_EQ(Child<QAction>(*PaintEditor, "ShowGrid1").isChecked(), on);
    EXPECT_EQ(PaintEditor->Editor->UseGrid(), on);
  }
}

TEST_F(KeptSettings, AFirstStartKeepsTheDesignedLayout) {
  EXPECT_EQ(Form1->centralWidget()->size(), QSize(959, 442));
  EXPECT_EQ(PaintEditor->Editor->PenSize(), 1);
  EXPECT_EQ(RecentItems(), (QStringList{"-", "Clear"}));
  // With no maps listed there is nothing to clear, yet the item stays in the menu, disabled.
  EXPECT_FALSE(RecentItem("Clear").isEnabled());
}

// A sheet of the same size is offered the grid it was last loaded with; New
// offers the size it last made.
TEST_F(KeptSettings, TheLastNewSizeAndTheGridOfEachSheetSizeComeBack) {
  {
    TModalAnswers answers;
    answers.Then([](QWidget&) {
      NewSettings->ComboBox1->setCurrentText("24");
      NewSettings->ColumnsEdit->setValue(10);
      NewSettings->RowsEdit->setValue(5);
      NewSettings->Button1->click();
    });
    Form1->New1->trigger();
  }
  // Two files of one size: the grid is set on the first and looked for on the second, so a memory
  // that went by file name would fail.
  const QString sheet = Write("sheet.png", 100), other = Write("other.png", 100);
  // Answers two dialogs in turn, the file choice and then the sheet's grid. AInDialog runs while
  // the second is open, before its button accepts the values.
  const auto load = [](const QString& AFile, const std::function<void()>& AInDialog) {
    TModalAnswers answers;
    answers.Then(ChooseFile(AFile)).Then([&](QWidget&) {
      AInDialog();
      OpenForm->Button1->click();
    });
    Form1->btnLoad->click();
  };
  // The numbers fit the sheet exactly: a margin of 1, four tiles of 24 and three gaps of 1 make 1
  // + 96 + 3 = 100 pixels.
  load(sheet, [] {
    OpenForm->TileSizeEdit->setValue(24);
    OpenForm->MarginEdit->setValue(1);
    OpenForm->SpacingEdit->setValue(1);
  });
  Restart();
  EXPECT_EQ(NewSettings->ComboBox1->currentText(), "24");
  EXPECT_EQ(NewSettings->ColumnsEdit->value(), 10);
  EXPECT_EQ(NewSettings->RowsEdit->value(), 5);
  std::vector<int> offered;
  // The fields are read while the dialog is open and before anything is typed, so they hold what
  // the program offers by itself.
  load(other, [&] {
    offered = {OpenForm->XTileCount->currentText().toInt(), OpenForm->YTileCount->currentText().toInt(),
               OpenForm->TileSizeEdit->value(), OpenForm->MarginEdit->value(), OpenForm->SpacingEdit->value()};
  });
  // In order: columns, rows, tile size, margin and spacing. The counts of 4 were not typed in the
  // first load; they follow from the other three values.
  EXPECT_THAT(offered, ElementsAre(4, 4, 24, 1, 1));
  EXPECT_TRUE(Errors.Messages.empty());
}

// Each file dialog answer checks the folder it opens in, then cancels.
TEST_F(KeptSettings, LoadOpenAndSaveEachStartInTheirOwnLastFolder) {
  // The three folders differ, so a dialog that took another's folder would be noticed. "out" must
  // exist before a file is saved into it.
  for (const char* folder : {"sheets", "maps", "out"}) Folder(folder);
  const QString sheet = Write("sheets/tiles.png");
  const QString map = Write("maps/map.png");
  {
    TModalAnswers answers;
    answers.Then(ChooseFile(sheet)).Then(ChooseCounts(1, 1));
    Form1->btnLoad->click();
  }
  Open(map);
  {
    TModalAnswers answers;
    answers.Then(ChooseFile(Files.filePath("out/saved")));
    Form1->SaveAs1->trigger();
  }
  // Checked before the restart: the folder is already kept while the program runs, and the later
  // open and save have not moved it.
  EXPECT_EQ(TUserSettings().LastFolder(TUserSettings::TFolder::Load), Folder("sheets"));
  Restart();
  const auto startsIn = [](const QString& AFolder) {
    // The folder is captured by value because the returned function runs later, when startsIn's
    // argument is gone.
    return [AFolder](QWidget& ADialog) {
      auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
      ASSERT_TRUE(dialog);
      EXPECT_EQ(dialog->directory().absolutePath(), AFolder);
      // Cancelling ends the action, so no second dialog follows that would use up the next queued
      // answer.
      dialog->reject();
    };
  };
  TModalAnswers answers;
  // The answers are used in the order queued, which must match the three triggers below.
  answers.Then(startsIn(Folder("sheets"))).Then(startsIn(Folder("maps"))).Then(startsIn(Folder("out")));
  Form1->btnLoad->click();
  Form1->Open1->trigger();
  Form1->SaveAs1->trigger();
}

TEST_F(KeptSettings, OpenRecentListsMapsOpenedAndSavedNewestFirstAndDropsAMissingOneWithAMessage) {
  const QString a = Write("a.png"), b = Write("b.png", 48);
  Open(a);
  {
    TModalAnswers answers;
    // The name is given without an extension; the file saved and listed is c.png.
    answers.Then(ChooseFile(Files.filePath("c")));
    Form1->SaveAs1->trigger();
  }
  const QString c = Files.filePath("c.png");
  Open(b);
  Open(a);
  // Step by step: opening a gives a; saving c gives c, a; opening b gives b, c, a; opening a again
  // moves it to the front and leaves a, b, c.
  EXPECT_EQ(RecentItems(), (QStringList{a, b, c, "-", "Clear"}));
  Restart();
  EXPECT_EQ(RecentItems(), (QStringList{a, b, c, "-", "Clear"}));

  ASSERT_TRUE(QFile::remove(b));
  std::string message;
  {
    TModalAnswers answers;
    answers.Then(Press(QMessageBox::Ok, &message));
    RecentItem(b).trigger();
  }
  EXPECT_THAT(message, HasSubstr(b.toStdString() + " is no longer there"));
  EXPECT_EQ(RecentItems(), (QStringList{a, c, "-", "Clear"}));
  // The failed open leaves the new run's document as it started, with no file name.
  EXPECT_TRUE(Form1->Document().FileName().isEmpty());

  RecentItem(c).trigger();
  EXPECT_EQ(Form1->Document().FileName(), c);
  // c was saved from the 32-pixel map a, so this width shows that the file's content was loaded
  // and not just its name taken.
  EXPECT_EQ(PreviewView->TileMap().Width(), 32);
  EXPECT_EQ(RecentItems(), (QStringList{c, a, "-", "Clear"}));

  RecentItem("Clear").trigger();
  EXPECT_EQ(RecentItems(), (QStringList{"-", "Clear"}));
  // Restarting once more shows that clearing reached the settings too, and the old list does not
  // come back.
  Restart();
  EXPECT_EQ(RecentItems(), (QStringList{"-", "Clear"}));
  EXPECT_TRUE(Errors.Messages.empty());
}

// A window geometry kept by another run, perhaps on other screens or at
// another scale: the window comes back on a screen, at the kept geometry cut
// into the screen's available area, else where a first start puts it; and
// maximised when it was, whatever became of its geometry. The run after it
// finds the same.
struct TKeptPlacement {
  // Design is the normal geometry of a first start, WithinTheScreen a frame wholly inside the
  // available area, and FillingTheScreen a frame equal to it.
  enum TExpected { Design, WithinTheScreen, FillingTheScreen };
  const char* Name;
  const char* Normal;  // "left top width height"
  double ScaleFactor;  // of the screen's scale
  bool Maximized;
  TExpected Expected;
};
// The test framework finds this by argument type and prints the case's name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const TKeptPlacement& APlacement, std::ostream* AOut) { *AOut << APlacement.Name; }

// The fixture's constructor has already made one clean start when the test body begins, which
// gives the design geometry to compare with.
class KeptPlacement : public KeptSettings, public testing::WithParamInterface<TKeptPlacement> {};

TEST_P(KeptPlacement, BringsTheWindowBackOnAScreen) {
  const TKeptPlacement& kept = GetParam();
  const QRect design = Form1->normalGeometry(), available = Form1->screen()->availableGeometry();
  // Taken relative to the real scale, so a factor of 1 matches and 2 or 0.5 differs on whatever
  // screen runs the test.
  const double scale = Form1->devicePixelRatioF() * kept.ScaleFactor;
  Restart([&] {
    Store("Form1/Normal", kept.Normal);
    Store("Form1/Scale", scale);
    Store("Form1/Maximized", kept.Maximized);
  });
  // Run 0 reads the stored values; run 1 reads what run 0 wrote when it closed.
  for (int run = 0; run < 2; ++run) {
    if (run > 0) Restart();
    SCOPED_TRACE(run);
    EXPECT_EQ(Form1->isMaximized(), kept.Maximized);
    // A design wider than the screen, kept by the first run, is cut down in
    // the next.
    const TKeptPlacement::TExpected expected =
        run > 0 && kept.Expected == TKeptPlacement::Design ? TKeptPlacement::WithinTheScreen : kept.Expected;
    // The normal geometry leaves out the window's frame; the frame geometry includes it, so the
    // title bar too has to lie on the screen.
    const QRect normal = Form1->normalGeometry(), frame = Form1->frameGeometry();
    switch (expected) {
      case TKeptPlacement::Design:
        EXPECT_EQ(normal, design);
        break;
      case TKeptPlacement::WithinTheScreen:
        EXPECT_TRUE(available.contains(frame)) << frame.x() << " " << frame.y() << " " << frame.width() << " x "
                                               << frame.height();
        break;
      case TKeptPlacement::FillingTheScreen:
        EXPECT_EQ(frame, available);
        break;
    }
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

// The window at -300, -100 with 700 x 520 still reaches 400, 420, so it is cut to the screen,
// while one at 5000, 5000 touches none and falls back to the design. 2147483647 is the largest
// 32-bit integer: adding a width of 32767 to it would overflow. A differing scale discards the
// geometry but not the maximised state.
INSTANTIATE_TEST_SUITE_P(
    Placements, KeptPlacement,
    testing::Values(
        TKeptPlacement{"OffEveryScreen", "5000 5000 700 520", 1, false, TKeptPlacement::Design},
        TKeptPlacement{"LargerThanTheScreen", "0 0 32767 32767", 1, false, TKeptPlacement::WithinTheScreen},
        TKeptPlacement{"PartlyOffTheScreen", "-300 -100 700 520", 1, false, TKeptPlacement::WithinTheScreen},
        TKeptPlacement{"PastAnyCoordinate", "2147483647 2147483647 32767 32767", 1, false, TKeptPlacement::Design},
        TKeptPlacement{"NoNumbers", "a b c d", 1, false, TKeptPlacement::Design},
        TKeptPlacement{"AtAnotherScale", "30 40 700 520", 2, false, TKeptPlacement::Design},
        TKeptPlacement{"MaximisedAtAnotherScale", "30 40 700 520", 0.5, true, TKeptPlacement::FillingTheScreen},
        TKeptPlacement{"Maximised", "30 40 700 520", 1, true, TKeptPlacement::FillingTheScreen}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// A value no run of the program writes (an edited or damaged settings file)
// is checked as a typed one is, and one that fails is not offered: the
// program starts as on a first start, and nothing raises later.
struct THostileValue {
  const char* Name;
  const char* Key;
  // A variant, because most keys hold one string while the colours and the recent maps hold string
  // lists.
  QVariant Value;
};
void PrintTo(const THostileValue& AValue, std::ostream* AOut) { *AOut << AValue.Name; }

class HostileSettings : public KeptSettings, public testing::WithParamInterface<THostileValue> {};

// Each case spoils one key but checks the other settings too, so a bad value may neither be taken
// nor disturb its neighbours.
TEST_P(HostileSettings, AreIgnored) {
  Restart([] { Store(GetParam().Key, GetParam().Value); });
  // The expected grid is the one a 256 x 32 sheet gets with nothing remembered.
  EXPECT_EQ(TSheetGridMemory(TUserSettings::SheetGridStore()).GridFor(256, 32).Numbers(), TSheetGrid(256, 32).Numbers());
  EXPECT_EQ(NewSettings->Size(), (TUserSettings::TNewMapSize{16, 16, 16}));
  EXPECT_EQ(NewSettings->ErrorLabel->text(), "");
  EXPECT_EQ(PaintEditor->Editor->ForeGroundColor(), clBlack);
  EXPECT_EQ(PaintEditor->Editor->PenSize(), 1);
  EXPECT_FALSE(PaintEditor->Editor->Session().PaintAlpha());
  EXPECT_TRUE(Child<TSwatchRow>(*PaintEditor, "RecentSwatches").Colours().empty());
  EXPECT_FALSE(PaintEditor->Editor->UseGrid());
  EXPECT_EQ(RecentItems(), (QStringList{"-", "Clear"}));
  EXPECT_TRUE(Errors.Messages.empty());
}

// A sheet grid is five numbers: columns, rows, tile size, margin and spacing. A new map is tile
// size, columns and rows, so 1024 1024 1024 asks for 1048576 pixels a side. 99999999999 does not
// fit 32 bits and must not be wrapped into range. The last path has 5001 characters.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileSettings,
    testing::Values(
        THostileValue{"SpacingPastTheSheet", "SheetGrids/256x32", "1 1 16 0 2147483647"},
        THostileValue{"MoreColumnsThanPixels", "SheetGrids/256x32", "2147483647 1 16 0 0"},
        THostileValue{"MarginPastTheSheet", "SheetGrids/256x32", "1 1 16 2147483647 0"},
        THostileValue{"NegativeTileSize", "SheetGrids/256x32", "1 1 -16 0 0"},
        THostileValue{"NumberPastInt32", "SheetGrids/256x32", "1 1 99999999999 0 0"},
        THostileValue{"FourNumbers", "SheetGrids/256x32", "1 1 16 0"},
        THostileValue{"NewLargestNumbers", "New/Size", "2147483647 2147483647 2147483647"},
        THostileValue{"NewPastThePixelLimit", "New/Size", "1024 1024 1024"},
        THostileValue{"NewNoColumns", "New/Size", "16 0 16"},
        THostileValue{"NoColour", "PaintEditor/Foreground", "#12345"},
        THostileValue{"NegativePen", "PaintEditor/PenSize", "-5"},
        THostileValue{"PaintAlphaNotASwitch", "PaintEditor/PaintAlpha", "1"},
        THostileValue{"SwatchesNotColours", "PaintEditor/RecentColours", QStringList{"#12345", "", "#1234567890"}},
        THostileValue{"PenPastInt32", "PaintEditor/PenSize", "99999999999"},
        THostileValue{"GridNeitherOnNorOff", "PaintEditor/Grid", "maybe"},
        THostileValue{"RecentEmptyAndRelative", "RecentMaps", QStringList{"", "map.png", "../maps/map.png"}},
        THostileValue{"RecentLongerThanAnyPath", "RecentMaps", QStringList{"/" + QString(5000, 'a')}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(RecentMaps, KeepTheTenNewestOnceEachByAbsolutePath) {
  const TSettingsFolder settings;
  QMenu menu;
  auto* recent = new TRecentMaps(menu);
  // Twelve files against a limit of ten: 1 and 2 fall off, leaving 12 down to 3.
  for (int file = 1; file <= 12; ++file) recent->Add(QString("/maps/%1.png").arg(file));
  recent->Add("/maps/5.png");
  // The same file by a relative path: it must be recognised as the listed 7 and moved to the
  // front, not added a second time.
  recent->Add(QDir::current().relativeFilePath("/maps/7.png"));
  EXPECT_THAT(recent->Files(), ElementsAre("/maps/7.png", "/maps/5.png", "/maps/12.png", "/maps/11.png", "/maps/10.png",
                                           "/maps/9.png", "/maps/8.png", "/maps/6.png", "/maps/4.png", "/maps/3.png"));
  // Ten maps, the separator and Clear.
  EXPECT_EQ(menu.actions().size(), 12);
}

}  // namespace
