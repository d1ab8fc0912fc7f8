// The tile-set library without any window: the count dialog is a script of
// answers, the grid memory a map, the notice of lost precision a record.
#include "tileset/TileSetLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image/PngImage.h"
#include "rtl/Errors.h"
#include "support/MapTesting.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using TNumbers = TSheetGrid::TNumbers;

class TileSetLibrary : public testing::Test {
 public:
  TileSetLibrary() {
    QObject::connect(&Library, &TTileSetLibrary::Added, [this](int AIndex) { Record("added", AIndex); });
    QObject::connect(&Library, &TTileSetLibrary::Removed, [this](int AIndex) { Record("removed", AIndex); });
  }

  // Files of the test's own folder.
  QString Write(const QString& AName, const TPngImage& AImage) const {
    AImage.SaveToFile(Files.filePath(AName).toStdString());
    return Files.filePath(AName);
  }
  QString WriteBytes(const QString& AName, const QByteArray& ABytes) const {
    QFile file(Files.filePath(AName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
    return Files.filePath(AName);
  }

 protected:
  void Record(const std::string& AWhat, int64_t ANumber) { Events.push_back(AWhat + " " + std::to_string(ANumber)); }

  // The count dialog: records what it is offered, then gives the next
  // answer: the numbers accepted, or none for a cancel.
  std::optional<TSheetGrid> Ask(const TPngImage& ASheet, const TSheetGrid& AOffered) {
    Record("asked", AOffered.SheetWidth());
    Offered.push_back(AOffered.Numbers());
    if (Answers.empty()) {
      ADD_FAILURE() << "the count dialog was not expected";
      return std::nullopt;
    }
    const std::optional<TNumbers> answer = Answers.front();
    Answers.pop_front();
    if (!answer) return std::nullopt;
    TSheetGrid grid(ASheet.Width(), ASheet.Height());
    grid.SetNumbers(*answer);
    return grid;
  }

  std::deque<std::optional<TNumbers>> Answers;
  std::vector<TNumbers> Offered;
  std::map<std::pair<int32_t, int32_t>, TNumbers> Kept;  // the grid memory's store
  std::vector<std::string> Events;
  QTemporaryDir Files;
  TTileSetLibrary Library{
      TSheetGridMemory({[this](int32_t AWidth, int32_t AHeight) -> std::optional<TNumbers> {
                          const auto kept = Kept.find({AWidth, AHeight});
                          if (kept == Kept.end()) return std::nullopt;
                          return kept->second;
                        },
                        [this](int32_t AWidth, int32_t AHeight, const TNumbers& ANumbers) {
                          Kept[{AWidth, AHeight}] = ANumbers;
                        }}),
      [this](const TPngImage& ASheet, const TSheetGrid& AOffered) { return Ask(ASheet, AOffered); },
      [this](const TPngImage& AImage, const QString&) { Record("notice", AImage.PrecisionReduced()); }};
};

// Sheets that load: the name is the file's without its folder, the tiles are
// packed as the grid cuts them, the alpha plane is complete, and the grid is
// remembered for the sheet's size.
struct TGoodLoad {
  const char* Name;
  std::function<QString(TileSetLibrary&)> File;
  std::optional<TTileCounts> Counts;
  std::optional<TNumbers> Answer;  // of the count dialog, when it is asked
  const char* Listed;
  TNumbers Grid;
  std::vector<std::string> Events;
};
void PrintTo(const TGoodLoad& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GoodLoad : public TileSetLibrary, public testing::WithParamInterface<TGoodLoad> {};

TEST_P(GoodLoad, AddsTheSheetCutByItsGrid) {
  const TGoodLoad& c = GetParam();
  const QString file = c.File(*this);
  if (c.Answer) Answers.push_back(c.Answer);
  TMapContainer* const added = Library.Load(file, c.Counts);
  ASSERT_EQ(Library.Count(), 1);
  EXPECT_EQ(added, &Library.At(0));
  EXPECT_EQ(Library.Name(0), c.Listed);
  TPngImage sheet;
  sheet.LoadFromFile(file.toStdString());
  sheet.CreateAlpha();
  TSheetGrid grid(sheet.Width(), sheet.Height());
  grid.SetNumbers(c.Grid);
  EXPECT_TRUE(SamePixels(Library.At(0).Map(), *grid.Cut(sheet)));
  EXPECT_TRUE(Library.At(0).Map().Transparent());
  EXPECT_EQ(Library.At(0).TileCountX(), c.Grid.CountX);
  EXPECT_EQ(Library.At(0).TileCountY(), c.Grid.CountY);
  EXPECT_EQ(Kept, (std::map<std::pair<int32_t, int32_t>, TNumbers>{{{sheet.Width(), sheet.Height()}, c.Grid}}));
  EXPECT_EQ(Events, c.Events);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, GoodLoad,
    testing::Values(
        TGoodLoad{"OpaqueWithCounts", [](TileSetLibrary& T) {
                    return T.Write("tiles.png", *PatternImage(48, 80, false));
                  },
                  TTileCounts{3, 5}, std::nullopt, "tiles.png", {3, 5, 16, 0, 0}, {"notice 0", "added 0"}},
        TGoodLoad{"AskedWithMarginAndSpacing", [](TileSetLibrary& T) {
                    return T.Write("spaced.png", *PatternImage(40, 22));
                  },
                  std::nullopt, TNumbers{3, 2, 8, 2, 4}, "spaced.png", {3, 2, 8, 2, 4},
                  {"notice 0", "asked 40", "added 0"}},
        // The notice comes before the dialog: the user knows what the sheet lost
        // before cutting it.
        TGoodLoad{"SixteenBitsTold", [](TileSetLibrary&) { return QString(BRIXEL_TEST_DATA "/pngsuite/basn2c16.png"); },
                  std::nullopt, TNumbers{2, 2, 16, 0, 0}, "basn2c16.png", {2, 2, 16, 0, 0},
                  {"notice 1", "asked 32", "added 0"}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Loads that end early add nothing, remember nothing and say why.
struct TFailedLoad {
  const char* Name;
  std::function<QString(TileSetLibrary&)> File;
  std::optional<TTileCounts> Counts;
  const char* Error;  // "" for none: the dialog was cancelled
};
void PrintTo(const TFailedLoad& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class FailedLoad : public TileSetLibrary, public testing::WithParamInterface<TFailedLoad> {};

TEST_P(FailedLoad, AddsNothing) {
  const TFailedLoad& c = GetParam();
  Library.Add("kept.png", PatternImage(32, 32), TTileCounts{2, 2});
  Kept.clear();
  Events.clear();
  const QString file = c.File(*this);
  Answers.push_back(std::nullopt);
  std::string error;
  try {
    EXPECT_EQ(Library.Load(file, c.Counts), nullptr);
  } catch (const Exception& AError) {
    error = AError.what();
  }
  if (*c.Error)
    EXPECT_THAT(error, HasSubstr(c.Error));
  else
    EXPECT_EQ(error, "");
  ASSERT_EQ(Library.Count(), 1);
  EXPECT_EQ(Library.Name(0), "kept.png");
  EXPECT_TRUE(Kept.empty());
  EXPECT_THAT(Events, testing::Not(testing::Contains(HasSubstr("added"))));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FailedLoad,
    testing::Values(
        TFailedLoad{"Missing", [](TileSetLibrary&) { return QString("/nowhere/missing.png"); }, std::nullopt,
                    "missing.png"},
        TFailedLoad{"NotAPng",
                    [](TileSetLibrary& T) { return T.WriteBytes("text.png", "not a picture\n"); },
                    std::nullopt, "text.png"},
        TFailedLoad{"CountsThatDoNotFit",
                    [](TileSetLibrary& T) { return T.Write("sheet.png", *PatternImage(32, 24)); },
                    TTileCounts{40, 1}, "sheet.png has 32 x 24 pixels: 40 x 1 tiles do not fit in it."},
        TFailedLoad{"DialogCancelled",
                    [](TileSetLibrary& T) { return T.Write("sheet.png", *PatternImage(32, 24)); },
                    std::nullopt, ""}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// The dialog is offered the grid last used for a sheet of the same size, one
// that no longer fits is not offered, and counts offered by the caller (a
// paste) replace the remembered counts.
TNumbers OneTile(int32_t AWidth, int32_t AHeight) {
  TSheetGrid grid(AWidth, AHeight);
  grid.SetCounts(1, 1);
  return grid.Numbers();
}

TEST_F(TileSetLibrary, TheGridRememberedForASheetsSizeIsOfferedNextTime) {
  Kept[{16, 16}] = TNumbers{64, 1, 1, 0, 0};  // written by hand: does not fit
  struct TStep {
    int32_t Width, Height;
    std::optional<TTileCounts> OfferedCounts;
    TNumbers Answer, Offered;
  };
  const TNumbers fresh64x32 = TSheetGrid(64, 32).Numbers();
  const TStep steps[] = {
      {64, 32, std::nullopt, {4, 2, 14, 2, 2}, fresh64x32},
      {64, 32, std::nullopt, {2, 1, 32, 0, 0}, {4, 2, 14, 2, 2}},
      {32, 32, std::nullopt, {1, 1, 32, 0, 0}, TSheetGrid(32, 32).Numbers()},
      {64, 32, std::nullopt, {2, 1, 32, 0, 0}, {2, 1, 32, 0, 0}},
      {64, 32, TTileCounts{1, 1}, {1, 1, 32, 0, 0}, OneTile(64, 32)},
      {16, 16, std::nullopt, {1, 1, 16, 0, 0}, TSheetGrid(16, 16).Numbers()},
  };
  for (const TStep& step : steps) {
    Answers.push_back(step.Answer);
    ASSERT_TRUE(Library.Add("sheet", PatternImage(step.Width, step.Height), std::nullopt, step.OfferedCounts));
  }
  std::vector<TNumbers> offered;
  for (const TStep& step : steps) offered.push_back(step.Offered);
  EXPECT_EQ(Offered, offered);
}

TEST_F(TileSetLibrary, RemoveReleasesOneTileSetAndTheLaterOnesMoveUp) {
  for (const char* name : {"a.png", "b.png", "c.png"}) Library.Add(name, PatternImage(32, 32), TTileCounts{2, 2});
  const TMapContainer* const third = &Library.At(2);
  Events.clear();
  Library.Remove(1);
  ASSERT_EQ(Library.Count(), 2);
  EXPECT_EQ(Library.Name(0), "a.png");
  EXPECT_EQ(Library.Name(1), "c.png");
  EXPECT_EQ(&Library.At(1), third);
  EXPECT_THAT(Events, ElementsAre("removed 1"));
  EXPECT_THROW(Library.Remove(2), ERangeError);
  EXPECT_THROW(Library.At(-1), ERangeError);
  EXPECT_EQ(Library.Count(), 2);
}

}  // namespace
