// Views made to show the document's map: every change through the document
// shows in each of them, as an overview beside a zoomed view needs.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "document/MapDocument.h"
#include "support/MapTesting.h"
#include "support/Shown.h"
#include "support/ViewReference.h"
#include "tileview/TileView.h"

using namespace test_pictures;

namespace {

TEST(DocumentViews, BothViewsOfTheDocumentsMapShowEachChangeThroughIt) {
  QTemporaryDir files;
  TMapDocument document(files.filePath("recovery"));
  TTileView overview(nullptr), zoomed(nullptr);
  for (TTileView* view : {&overview, &zoomed}) view->SetModel(document.Map());
  // This scale is set so that the value of 1 expected after New can only come from New itself,
  // since the view would otherwise still show at 3.
  zoomed.SetScale(3);
  TTileMapModel source;
  source.SetTileMap(*PatternImage(32, 32), 4, 4);
  source.SetSelectedTile(TRect{8, 8, 16, 16});
  const auto expectBothShowTheMap = [&](const char* AChange) {
    for (TTileView* view : {&overview, &zoomed}) {
      // The spy is made anew for each view and change, so a count of 1 means that this one Refresh
      // found something new to show; a view that had missed the change would count 0.
      QSignalSpy refreshed(view, &TTileView::Refreshed);
      view->Refresh();
      EXPECT_EQ(refreshed.size(), 1) << AChange << " at " << view->Scale();
      EXPECT_EQ(FirstDifference(Shown(*view), ReferenceScreen(*view)), "") << AChange << " at " << view->Scale();
    }
  };
  document.New(16, 3, 2);
  expectBothShowTheMap("New");
  EXPECT_EQ(zoomed.Scale(), 1.0f) << "a new map shows from a scale of 1";
  zoomed.SetScale(3);
  document.Select(TRect{16, 16, 32, 32});
  document.Exchange(source);
  expectBothShowTheMap("Exchange");
  document.History().Undo();
  expectBothShowTheMap("Undo");
  document.SetTileSize(8);
  expectBothShowTheMap("Tile Grid");
  // The exchange was already undone, so two steps are left: the first undo takes back the tile
  // size, the second takes back New.
  document.History().Undo();
  document.History().Undo();
  expectBothShowTheMap("Undo of New");
  EXPECT_EQ(zoomed.Scale(), 3.0f) << "a map brought back keeps the scale";
}

}  // namespace
