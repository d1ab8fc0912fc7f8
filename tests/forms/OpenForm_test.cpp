#include "forms/OpenSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCompleter>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>
#include <string>
#include <vector>

#include "document/MapDocument.h"
#include "forms/MainWindow.h"
#include "forms/SheetPreview.h"
#include "image/SheetCut.h"
#include "support/TestPictures.h"
#include "support/TraceCapture.h"

namespace {

// What a person does in the count dialog: types into a field, or picks a
// count from a box's list.
struct TEntry {
  const char* Field;  // "X", "Y", "TileSize", "Margin", "Spacing"
  const char* Text;
  bool Pick = false;  // X or Y: the item of that text is chosen from the list
};

void Enter(const TEntry& AEntry) {
  const std::string field = AEntry.Field;
  if (field == "X" || field == "Y") {
    QComboBox& box = *(field == "X" ? OpenForm->XTileCount : OpenForm->YTileCount);
    if (AEntry.Pick)
      box.setCurrentIndex(box.findText(AEntry.Text));
    else
      box.lineEdit()->setText(AEntry.Text);
    return;
  }
  QSpinBox& edit =
      *(field == "TileSize" ? OpenForm->TileSizeEdit : field == "Margin" ? OpenForm->MarginEdit : OpenForm->SpacingEdit);
  edit.selectAll();
  QTest::keyClicks(&edit, AEntry.Text);
}

// The fields as the dialog shows them: X, Y, tile size, margin, spacing.
std::vector<std::string> Fields() {
  return {OpenForm->XTileCount->currentText().toStdString(), OpenForm->YTileCount->currentText().toStdString(),
          std::to_string(OpenForm->TileSizeEdit->value()), std::to_string(OpenForm->MarginEdit->value()),
          std::to_string(OpenForm->SpacingEdit->value())};
}

// Each column's red and each row's green name them, so a tile cut from the
// wrong place shows.
std::unique_ptr<TPngImage> Sheet(int32_t AWidth, int32_t AHeight) {
  return test_pictures::MakeImage(AWidth, AHeight, test_pictures::ColumnRow, [](int32_t X, int32_t Y) {
    return static_cast<uint8_t>((X + 3 * Y) | 1);
  });
}

struct TTypedCase {
  const char* Name;
  int32_t Width, Height;
  std::vector<TEntry> Entries;
  std::vector<std::string> Shown;  // the fields once typed
  int32_t TileSize, Margin, Spacing, CountX, CountY;
};

void PrintTo(const TTypedCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TypedGrid : public MainWindow, public testing::WithParamInterface<TTypedCase> {};

// The list keeps the sheet's tiles packed, each cut from the sheet here
// pixel by pixel; the new item is selected and shown at scale 1.
TEST_P(TypedGrid, CutsTheSheetIntoTheTilesTheFieldsName) {
  const TTypedCase& c = GetParam();
  const std::unique_ptr<TPngImage> sheet = Sheet(c.Width, c.Height);
  const QString file = Write("sheet.png", *sheet);
  Form1->Button3->click();
  std::vector<std::string> shown, error;
  {
    TModalAnswers answers;
    answers.Then(ChooseFile(file)).Then([&](QWidget&) {
      for (const TEntry& entry : c.Entries) Enter(entry);
      shown = Fields();
      error = {OpenForm->ErrorLabel->text().toStdString()};
      OpenForm->Button1->click();
    });
    Form1->btnLoad->click();
  }
  EXPECT_EQ(shown, c.Shown);
  EXPECT_EQ(error, std::vector<std::string>{""});
  ASSERT_EQ(Form1->NameList->count(), 1);
  EXPECT_EQ(Form1->NameList->item(0)->text(), "sheet.png");
  EXPECT_EQ(TileSet(0).TileCountX(), c.CountX);
  EXPECT_EQ(TileSet(0).TileCountY(), c.CountY);
  ExpectPacked(*sheet, {c.CountX, c.CountY, c.TileSize, c.Margin, c.Spacing}, TileSet(0).Map());
  EXPECT_EQ(State().SelectedRow, 0);
  EXPECT_EQ(SourceView->TileSize(), c.TileSize);
  EXPECT_EQ(SourceView->TileCountY(), c.CountY);
  EXPECT_EQ(Form1->SourceScale->text(), "1");
  EXPECT_TRUE(Errors.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TypedGrid,
    testing::Values(
        TTypedCase{"CountsBeyondTheList", 1024, 960, {{"X", "32"}}, {"32", "30", "32", "0", "0"}, 32, 0, 0, 32, 30},
        TTypedCase{"RowsTyped", 1024, 960, {{"Y", "30"}}, {"32", "30", "32", "0", "0"}, 32, 0, 0, 32, 30},
        TTypedCase{"CountPickedFromTheList", 256, 256, {{"X", "10", true}}, {"10", "10", "25", "0", "0"}, 25, 0, 0,
                   10, 10},
        TTypedCase{"TileSizeWithARemainder", 384, 217, {{"TileSize", "24"}}, {"16", "9", "24", "0", "0"}, 24, 0, 0,
                   16, 9},
        TTypedCase{"TileSizeMarginAndSpacing",
                   250,
                   217,
                   {{"TileSize", "24"}, {"Margin", "1"}, {"Spacing", "1"}},
                   {"10", "8", "24", "1", "1"},
                   24,
                   1,
                   1,
                   10,
                   8},
        TTypedCase{"CountAfterSpacing",
                   250,
                   217,
                   {{"Margin", "1"}, {"Spacing", "1"}, {"X", "10"}},
                   {"10", "8", "24", "1", "1"},
                   24,
                   1,
                   1,
                   10,
                   8}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

struct TRefusedCase {
  const char* Name;
  std::vector<TEntry> Entries;
  const char* Error;
};

void PrintTo(const TRefusedCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class RefusedGrid : public MainWindow, public testing::WithParamInterface<TRefusedCase> {};

// OK does nothing while the numbers are refused; the field keeps the
// user's text; Cancel then adds nothing and changes nothing.
TEST_P(RefusedGrid, SaysWhyKeepsTheDialogOpenAndAddsNothing) {
  const TRefusedCase& c = GetParam();
  const QString file = Write("sheet.png", *Sheet(1024, 960));
  const TState before = State();
  std::string error, typed;
  bool enabled = true, open = false;
  {
    TModalAnswers answers;
    answers.Then(ChooseFile(file)).Then([&](QWidget&) {
      for (const TEntry& entry : c.Entries) Enter(entry);
      error = OpenForm->ErrorLabel->text().toStdString();
      enabled = OpenForm->Button1->isEnabled();
      OpenForm->Button1->click();
      QTest::keyClick(OpenForm->XTileCount, Qt::Key_Return);
      open = OpenForm->isVisible();
      const std::string last = c.Entries.back().Field;
      typed = last == "X"   ? OpenForm->XTileCount->currentText().toStdString()
              : last == "Y" ? OpenForm->YTileCount->currentText().toStdString()
                            : Fields()[last == "TileSize" ? 2 : 3];
      OpenForm->CancelButton->click();
    });
    Form1->btnLoad->click();
  }
  EXPECT_EQ(error, c.Error);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(open);
  EXPECT_EQ(typed, c.Entries.back().Text);
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(Errors.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedGrid,
    testing::Values(
        TRefusedCase{"EmptyCount", {{"X", ""}}, "X must be a whole number from 1 to 1024."},
        TRefusedCase{"Letters", {{"X", "abc"}}, "X must be a whole number from 1 to 1024."},
        TRefusedCase{"Fraction", {{"X", "2.5"}}, "X must be a whole number from 1 to 1024."},
        TRefusedCase{"Zero", {{"X", "0"}}, "X must be a whole number from 1 to 1024."},
        TRefusedCase{"MoreColumnsThanPixels", {{"X", "1025"}}, "X must be a whole number from 1 to 1024."},
        TRefusedCase{"MoreRowsThanPixels", {{"Y", "961"}}, "Y must be a whole number from 1 to 960."},
        TRefusedCase{"TileTallerThanTheSheet",
                     {{"TileSize", "1000"}},
                     "Tile size must be from 1 to 960 on a sheet of 1024 x 960 pixels (the tiles are square)."},
        TRefusedCase{"MarginLeavingNoRoom",
                     {{"TileSize", "24"}, {"Margin", "950"}},
                     "Margin must be from 0 to 936 for 24-pixel tiles on a sheet of 1024 x 960 pixels."}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// The numbers a dialog opens with, for loads of sheets of two sizes.
class GridMemory : public MainWindow {
 protected:
  // Loads AFile; the dialog's fields as it opens are returned, then
  // AEntries are typed and OK or Cancel pressed.
  std::vector<std::string> LoadWith(const QString& AFile, const std::vector<TEntry>& AEntries, bool AAccept) {
    std::vector<std::string> opened;
    TModalAnswers answers;
    answers.Then(ChooseFile(AFile)).Then([&](QWidget&) {
      opened = Fields();
      for (const TEntry& entry : AEntries) Enter(entry);
      (AAccept ? OpenForm->Button1 : OpenForm->CancelButton)->click();
    });
    Form1->btnLoad->click();
    return opened;
  }
};

TEST_F(GridMemory, OpensWithTheGridLastAcceptedForASheetOfTheSameSize) {
  const QString big = Write("big.png", *Sheet(250, 217)), other = Write("other.png", *Sheet(250, 217));
  const QString small = Write("small.png", *Sheet(64, 64));
  EXPECT_THAT(LoadWith(big, {{"TileSize", "24"}, {"Margin", "1"}, {"Spacing", "1"}}, true),
              testing::ElementsAre("16", "14", "15", "0", "0"));
  EXPECT_THAT(LoadWith(small, {{"TileSize", "8"}}, false), testing::ElementsAre("16", "16", "4", "0", "0"));
  EXPECT_THAT(LoadWith(other, {{"TileSize", "5"}}, false), testing::ElementsAre("10", "8", "24", "1", "1"));
  EXPECT_THAT(LoadWith(small, {}, true), testing::ElementsAre("16", "16", "4", "0", "0"))
      << "a cancelled dialog is not remembered";
  EXPECT_THAT(LoadWith(other, {}, false), testing::ElementsAre("10", "8", "24", "1", "1"));
  EXPECT_EQ(Form1->NameList->count(), 2);
}

// The picture follows the numbers at once: frames at the tile edges, red
// while the grid does not fit; and it writes no trace, unlike a tile view.
TEST_F(MainWindow, CountDialogPreviewShowsTheGridAsTheNumbersChange) {
  TTraceCapture capture;
  const QString file = Write("sheet.png", *test_pictures::MakeImage(384, 384, [](int32_t, int32_t) { return clBlack; },
                                                                       test_pictures::Opaque));
  TModalAnswers answers;
  std::vector<TColor> at24, at32;
  const auto look = [](std::vector<TColor>& AInto) {
    const QImage shown = OpenForm->SheetPreview->grab().toImage();
    AInto.push_back(test_pictures::At(shown, 24, 10));
    AInto.push_back(test_pictures::At(shown, 32, 10));
  };
  answers.Then(ChooseFile(file)).Then([&](QWidget&) {
    ASSERT_EQ(OpenForm->SheetPreview->size(), QSize(384, 384));
    capture.Clear();
    Enter({"TileSize", "24"});
    look(at24);
    Enter({"TileSize", "32"});
    look(at32);
    Enter({"X", "x"});
    look(at32);
    EXPECT_THAT(capture.Lines(), testing::IsEmpty());
    OpenForm->CancelButton->click();
  });
  Form1->btnLoad->click();
  const TColor cyan = RGB(0, 255, 255), red = RGB(255, 0, 0);
  EXPECT_THAT(at24, testing::ElementsAre(cyan, clBlack));
  EXPECT_THAT(at32, testing::ElementsAre(clBlack, cyan, clBlack, red));
  EXPECT_EQ(qobject_cast<TTileView*>(OpenForm->SheetPreview), nullptr);
}

}  // namespace

namespace {

// The count dialog's picture by itself, of a 384-pixel area.
QImage SheetPicture(const TPngImage& ASheet, const TSheetGrid::TNumbers& AGrid) {
  TSheetPreview preview(nullptr);
  preview.resize(384, 384);
  preview.SetSheet(ASheet);
  preview.SetGrid(AGrid, true);
  return preview.grab().toImage();
}

std::unique_ptr<TPngImage> PlainSheet(int32_t AWidth, int32_t AHeight, TColor AColor) {
  return test_pictures::MakeImage(AWidth, AHeight, [=](int32_t, int32_t) { return AColor; }, test_pictures::Opaque);
}

// Each sheet pixel as the picture shows it at its centre: '.' a tile's,
// '#' dimmed (margin, spacing, remainder).
TEST(SheetPicture, DimsWhatTheCutLeavesOutPixelByPixel) {
  const QImage shown = SheetPicture(*PlainSheet(8, 8, clWhite), {2, 2, 2, 1, 1});
  std::vector<std::string> pixels;
  for (int32_t y = 0; y < 8; ++y) {
    std::string row;
    for (int32_t x = 0; x < 8; ++x) row += test_pictures::At(shown, x * 48 + 24, y * 48 + 24) == clWhite ? '.' : '#';
    pixels.push_back(row);
  }
  EXPECT_THAT(pixels, testing::ElementsAre("########", "#..#..##", "#..#..##", "########", "#..#..##", "#..#..##",
                                           "########", "########"));
}

// A sheet of any aspect fills the area across or down, small ones scaled up.
TEST(SheetPicture, FitsTheSheetToTheArea) {
  const TColor red = RGB(200, 0, 0);
  const QImage wide = SheetPicture(*PlainSheet(271, 33, red), {0, 0, 0, 0, 0});
  EXPECT_EQ(test_pictures::At(wide, 1, 192), red);
  EXPECT_EQ(test_pictures::At(wide, 382, 192), red);
  EXPECT_EQ(test_pictures::At(wide, 192, 172), red);
  EXPECT_NE(test_pictures::At(wide, 192, 160), red);
  const QImage small = SheetPicture(*PlainSheet(5, 7, red), {0, 0, 0, 0, 0});
  EXPECT_EQ(test_pictures::At(small, 192, 1), red);
  EXPECT_EQ(test_pictures::At(small, 192, 382), red);
  EXPECT_NE(test_pictures::At(small, 40, 192), red);
}

// Tiles thinner than a screen pixel show as an even tint, drawn in the time
// any grid takes: 2048 x 2048 one-pixel tiles a pixel apart.
TEST(SheetPicture, ShowsTilesThinnerThanAPixelAsATint) {
  const QImage shown = SheetPicture(*PlainSheet(4096, 4096, clWhite), {2048, 2048, 1, 0, 1});
  // Three quarters of the sheet are left out, half dark: about 5/8 white,
  // give or take the share of a sheet pixel in a screen pixel.
  for (int x = 100; x < 300; x += 7) EXPECT_NEAR(qGray(test_pictures::At(shown, x, 200)), 159, 4) << x;
}

// The file name's completion list goes when the name is confirmed.
TEST_F(MainWindow, FileNameCompletionListClosesWithTheFileDialog) {
  const QString file = Write("map.png", *PlainSheet(32, 32, clWhite));
  QWidget* list = nullptr;
  TModalAnswers answers;
  answers.Then([&](QWidget& ADialog) {
    QCompleter* completer = ADialog.findChild<QLineEdit*>("fileNameEdit")->completer();
    ASSERT_TRUE(completer);
    list = completer->popup();
    list->show();
    ChooseFile(file)(ADialog);
  });
  Form1->Open1->trigger();
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Form1->Document().FileName(), file);
}

}  // namespace
