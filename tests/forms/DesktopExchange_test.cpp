// The clipboard's commands and the drops without the main window: two
// views, the Preview's document and a tile-set library whose count dialog
// is not expected to open.
#include "forms/DesktopExchange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "document/MapDocument.h"
#include "forms/FormsTesting.h"
#include "rtl/Errors.h"
#include "tileset/TileSetLibrary.h"
#include "tileview/TileView.h"

namespace {

using testing::ElementsAre;

class DesktopExchange : public testing::Test {
 protected:
  DesktopExchange() {
    Preview.SetModel(Document.Map());
    Preview.NewTileMap(16, 4, 4);
    Source.NewTileMap(8, 2, 2);
  }

  QString Write(const QString& AName) const {
    PatternImage(32, 16)->SaveToFile(Files.filePath(AName).toStdString());
    return Files.filePath(AName);
  }

  QTemporaryDir Files;
  TErrorBoxes Errors;
  TMapDocument Document{Files.filePath("recovery")};
  TTileView Preview{nullptr};
  TTileView Source{nullptr};
  TTileSetLibrary TileSets{TSheetGridMemory({[](int32_t, int32_t) { return std::optional<TSheetGrid::TNumbers>(); },
                                             [](int32_t, int32_t, const TSheetGrid::TNumbers&) {}}),
                           [](const TPngImage&, const TSheetGrid&) -> std::optional<TSheetGrid> {
                             ADD_FAILURE() << "the count dialog was not expected";
                             return std::nullopt;
                           },
                           [](const TPngImage&, const QString&) {}};
  TDesktopExchange Exchange{{Preview, Source, Document, TileSets}};
};

// Sheets go to the load command one by one, an error costing only its own
// file; a map goes to the open command.
TEST_F(DesktopExchange, DropsGoToTheirCommandsEachSheetFailingAlone) {
  QListWidget list;
  std::vector<std::string> loaded, opened;
  Exchange.TakeSheetDrops(list, [&](const QString& AFile) {
    loaded.push_back(QFileInfo(AFile).fileName().toStdString());
    if (AFile.endsWith("bad.png")) throw Exception("bad.png is no tile sheet");
  });
  Exchange.TakeMapDrops({&Preview}, [&](const QString& AFile) { opened.push_back(QFileInfo(AFile).fileName().toStdString()); });
  DragAndDrop(list, {Write("a.png"), Write("bad.png"), Write("b.png")});
  DragAndDrop(Preview, {Write("map.png")});
  QCoreApplication::processEvents();
  EXPECT_THAT(loaded, ElementsAre("a.png", "bad.png", "b.png"));
  EXPECT_THAT(opened, ElementsAre("map.png"));
  EXPECT_THAT(Errors.Messages, ElementsAre("bad.png is no tile sheet"));
}

}  // namespace
