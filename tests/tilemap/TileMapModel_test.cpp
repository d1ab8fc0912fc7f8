/*
 * Checks a tile map model without any view: what it announces after a change, what it leaves alone
 * when it refuses one, and how images change hands between map states. The signal cases are rows
 * of a table; each row's change runs on a freshly prepared pair of models, while a recorder turns
 * the signals into text to compare with the expected list. The remaining tests compare snapshots
 * and image addresses taken before the call with what the model holds after it.
 */
#include "tilemap/TileMapModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "rtl/Errors.h"
#include "support/MapSnapshot.h"
#include "support/MapTesting.h"

using testing::ElementsAre;
using namespace test_pictures;

namespace {

// The four edges, not a size: tile (1, 0) of 8 pixels reads "8,0,16,8".
std::string Text(const TRect& ARect) {
  return std::to_string(ARect.Left) + "," + std::to_string(ARect.Top) + "," + std::to_string(ARect.Right) + "," +
         std::to_string(ARect.Bottom);
}

// Every signal of a model, as text, in the order sent.
struct TSignals {
  // The lambdas hold this and are connected without a context object, so the recorder must stay
  // where it was built and the model must send nothing once it is gone.
  explicit TSignals(TTileMapModel& AModel) {
    QObject::connect(&AModel, &TTileMapModel::PixelsChanged, [this](TRect AArea) { Sent.push_back("pixels " + Text(AArea)); });
    // The signal carries no rectangle, so the selection is read from the model on arrival; that is
    // how two successive selections in one change show up as different texts.
    QObject::connect(&AModel, &TTileMapModel::SelectionChanged, [this, &AModel] {
      Sent.push_back("selection " + Text(AModel.SelectedTile()));
    });
    QObject::connect(&AModel, &TTileMapModel::GridChanged, [this] { Sent.push_back("grid"); });
    QObject::connect(&AModel, &TTileMapModel::Replaced,
                     [this](bool AFresh) { Sent.push_back(AFresh ? "replaced fresh" : "replaced"); });
  }
  std::vector<std::string> Sent;
};

// A model of 4 x 4 tiles of 8 pixels with the tile (1, 0) selected, and a
// source whose tile (1, 1) of 4 pixels is selected.
struct TSignalCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* Name;
  std::function<void(TTileMapModel& AMap, TTileMapModel& ASource)> Change;
  std::vector<std::string> Sent;
};
void PrintTo(const TSignalCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TileMapModelSignals : public testing::TestWithParam<TSignalCase> {};

TEST_P(TileMapModelSignals, TellWhatChanged) {
  TTileMapModel map, source;
  map.NewTileMap(8, 4, 4);
  map.SetSelectedTile(TRect{8, 0, 16, 8});
  source.SetTileMap(*MakeImage(16, 16, ColumnRow, Opaque), 4, 4);
  source.SetSelectedTile(TRect{4, 4, 8, 8});
  // Connected only after the setup, whose own signals would otherwise head the list.
  TSignals sent(map);
  GetParam().Change(map, source);
  EXPECT_EQ(sent.Sent, GetParam().Sent);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TileMapModelSignals,
    testing::Values(
        TSignalCase{"New", [](TTileMapModel& A, TTileMapModel&) { A.NewTileMap(16, 2, 2); }, {"replaced fresh"}},
        TSignalCase{"SetTileMap",
                    [](TTileMapModel& A, TTileMapModel&) { A.SetTileMap(*MakeImage(8, 8, Pattern), 2, 2); },
                    {"replaced fresh"}},
        TSignalCase{"Exchange",
                    [](TTileMapModel& A, TTileMapModel& S) { A.ExchangeMapState(S.CopyMapState()); },
                    {"replaced"}},
        TSignalCase{"CopyOfABlock",
                    [](TTileMapModel& A, TTileMapModel& S) { A.CopySelectedTile(S); },
                    {"selection 8,0,16,8", "pixels 8,0,16,8"}},
        TSignalCase{"CopyCutToTheMap",
                    [](TTileMapModel& A, TTileMapModel& S) {
                      // The map is 4 * 8 = 32 pixels wide and high, so this selection reaches 4
                      // pixels past it. It is accepted uncut; the copy then trims it to 32 and
                      // tells that before the pixels.
                      A.SetSelectedTile(TRect{28, 28, 36, 36});
                      A.CopySelectedTile(S, {true});
                    },
                    {"selection 28,28,36,36", "selection 28,28,32,32", "pixels 28,28,32,32"}},
        TSignalCase{"Grid", [](TTileMapModel& A, TTileMapModel&) { A.SetGrid(TTileGrid{4, 8, 8}); }, {"grid"}},
        TSignalCase{"TileSize", [](TTileMapModel& A, TTileMapModel&) { A.SetTileSize(16); }, {"grid"}},
        TSignalCase{"PixelsWrittenInPlace",
                    [](TTileMapModel& A, TTileMapModel&) {
                      // The write itself tells nothing; Changed sends the one signal expected.
                      // Right and bottom are exclusive, so pixel (3, 2) is 3,2,4,3.
                      A.MutableTileMap().SetPixel(3, 2, clBlack);
                      A.Changed(TRect{3, 2, 4, 3});
                    },
                    {"pixels 3,2,4,3"}},
        TSignalCase{"Save",
                    [](TTileMapModel& A, TTileMapModel&) {
                      QTemporaryDir dir;
                      A.SaveTileMap(dir.filePath("map.png"));
                    },
                    {}}),
    [](const testing::TestParamInfo<TSignalCase>& AInfo) { return std::string(AInfo.param.Name); });

// A failing operation sends nothing and leaves the map as it was, the
// caller's image too.
TEST(TileMapModel, RefusalsChangeNothing) {
  TTileMapModel map;
  map.NewTileMap(8, 4, 2);
  const TMapSnapshot before = TMapSnapshot::Of(map);
  TSignals sent(map);
  const auto image = MakeImage(16, 16, Pattern);
  EXPECT_THROW(map.SetTileMap(*image, 0, 2), EDivByZero);
  // An accepted image is given an alpha plane, so this shows that the refusal came before the
  // caller's image was touched.
  EXPECT_FALSE(image->Transparent());
  EXPECT_THROW(map.ExchangeMapState(TMapState{}), Exception);
  // Two tiles of INT32_MAX pixels make a width of 4294967294, beyond 32 bits signed.
  EXPECT_THROW(map.NewTileMap(INT32_MAX, 2, 2), EIntOverflow);
  EXPECT_EQ(TMapSnapshot::Of(map), before);
  EXPECT_TRUE(sent.Sent.empty());
}

// Exchanging states swaps images without a copy: undoing a new map costs no
// more than the map it brings back.
TEST(TileMapModel, ExchangeTakesTheImageAndHandsBackTheOneItHeld) {
  TTileMapModel map;
  map.NewTileMap(8, 2, 2);
  const TPngImage* held = &map.TileMap();
  TMapState state{MakeImage(24, 8, Pattern), 8, 3, 1, TRect{8, 0, 16, 8}, {}};
  // Read before the move below, after which the state no longer owns the image.
  const TPngImage* given = state.Map.get();
  const TMapState replaced = map.ExchangeMapState(std::move(state));
  // The returned state keeps the former image alive, so its address is still good to compare.
  EXPECT_EQ(replaced.Map.get(), held);
  EXPECT_EQ(&map.TileMap(), given);
  EXPECT_TRUE(map.TileMap().Transparent()) << "an opaque alpha plane is given";
  EXPECT_EQ(AlphaAt(map.TileMap(), 23, 7), 255);
  EXPECT_EQ(map.SelectedTile(), (TRect{8, 0, 16, 8}));
  EXPECT_EQ(map.TileCountX(), 3);
}

}  // namespace
