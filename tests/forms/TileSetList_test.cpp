/*
 * Ties a list widget to a tile set library and checks that adding and removing tile sets shows in
 * its rows and selection. ListTileSets makes the link once; after that the test changes only the
 * library and reads the list.
 */
#include "forms/TileSetList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

#include "support/MapTesting.h"
#include "tileset/TileSetLibrary.h"

using testing::ElementsAre;

namespace {

std::vector<std::string> Rows(const QListWidget& AList) {
  std::vector<std::string> rows;
  for (int row = 0; row < AList.count(); ++row) rows.push_back(AList.item(row)->text().toStdString());
  return rows;
}

// A list beside its library: each tile set added is the one selected; one
// removed takes its row along.
TEST(TileSetList, FollowsTheLibrarySelectingEachTileSetAdded) {
  // The callbacks remember no grid, choose none and do nothing else, so no dialog is needed; Add
  // gets its counts directly.
  TTileSetLibrary library(TSheetGridMemory({[](int32_t, int32_t) { return std::optional<TSheetGrid::TNumbers>(); },
                                            [](int32_t, int32_t, const TSheetGrid::TNumbers&) {}}),
                          [](const TPngImage&, const TSheetGrid&) { return std::optional<TSheetGrid>(); },
                          [](const TPngImage&, const QString&) {});
  QListWidget list;
  ListTileSets(list, library);
  // An empty list has no selected row, which is nullopt rather than -1.
  EXPECT_EQ(SelectedRow(list), std::nullopt);
  for (const char* name : {"a", "b", "c"}) {
    library.Add(name, PatternImage(16, 16), TTileCounts{1, 1});
    EXPECT_EQ(SelectedRow(list), list.count() - 1);
    EXPECT_EQ(list.selectedItems().size(), 1);
  }
  library.Remove(1);
  EXPECT_THAT(Rows(list), ElementsAre("a", "c"));
  // Cleared first so that row 0 is the only one selected.
  list.clearSelection();
  list.item(0)->setSelected(true);
  EXPECT_EQ(SelectedRow(list), 0);
}

}  // namespace
