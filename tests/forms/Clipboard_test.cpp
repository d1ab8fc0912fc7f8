// The clipboard keys of the main window: Ctrl+C copies the focused view's
// selected block, Ctrl+V pastes an image as the tile set "Pasted", and
// Ctrl+Shift+V pastes it into the map as one step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <string>

#include "document/MapDocument.h"
#include "forms/MainWindow.h"
#include "image/PngImage.h"

namespace {

// Gives both views a picture and a selected block. The blocks differ in size, 32 x 32 in
// SourceView and 16 x 16 in PreviewView, so the size of a copied image already tells which view it
// came from.
class Clipboard : public MainWindow {
 protected:
  Clipboard() {
    // The pattern's alpha runs through 0: the colour of a transparent
    // pixel must come through as well.
    SourceView->ExchangeMapState(TMapState{PatternImage(64, 64), 16, 4, 4, TRect{16, 0, 48, 32}, {}});
    PreviewView->ExchangeMapState(TMapState{PatternImage(128, 128), 16, 8, 8, TRect{32, 16, 48, 32}, {}});
    // The clipboard is shared by the whole process, so what an earlier test left there must go.
    QGuiApplication::clipboard()->clear();
  }

  // AKey with AFocus holding the keyboard focus, in the active window.
  void Key(QWidget& AFocus, QKeyCombination AKey) {
    Form1->activateWindow();
    // A widget gets the keyboard focus only in the active window, and activation may arrive later
    // through the event loop, hence the wait before setFocus. On a timeout the ASSERT leaves this
    // helper without sending the key.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1; }));
    AFocus.setFocus();
    QTest::keyClick(&AFocus, AKey.key(), AKey.keyboardModifiers());
  }

  static QImage ClipboardImage() { return QGuiApplication::clipboard()->image(); }
};

// Each pixel of AImage, colour and alpha, against APng's from AAt on.
void ExpectSamePixels(const QImage& AImage, const TPngImage& APng, QPoint AAt) {
  // The size of AImage sets the range, so APng may be larger; callers check the size themselves
  // where it matters.
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x) {
      const QColor pixel = AImage.pixelColor(x, y);
      const TColor color = APng.Pixel(AAt.x() + x, AAt.y() + y);
      // ASSERT stops at the first wrong pixel, so a bad picture gives one message with its
      // position instead of thousands.
      ASSERT_EQ(pixel, QColor(RedOf(color), GreenOf(color), BlueOf(color), AlphaAt(APng, AAt.x() + x, AAt.y() + y)))
          << x << "," << y;
    }
}

// An image of AWidth x AHeight with the pattern of the tests' maps, shifted
// so that it differs from them.
QImage PatternQImage(int AWidth, int AHeight) {
  // This format stores colour and alpha separately, so a pixel with alpha 0 keeps its colour; a
  // premultiplied format would lose it.
  QImage image(AWidth, AHeight, QImage::Format_RGBA8888);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) {
      const TColor color = PatternColour(x + 100, y);
      image.setPixelColor(x, y, QColor(RedOf(color), GreenOf(color), BlueOf(color), PatternAlpha(x + 100, y)));
    }
  return image;
}

TEST_F(Clipboard, CtrlCCopiesTheFocusedViewsSelectedBlockUnpremultiplied) {
  Key(*SourceView, Qt::CTRL | Qt::Key_C);
  QImage copied = ClipboardImage();
  ASSERT_EQ(copied.size(), QSize(32, 32));
  ExpectSamePixels(copied, SourceView->TileMap(), QPoint(16, 0));
  // The second copy has to replace the first: the size goes from 32 x 32 to 16 x 16.
  Key(*PreviewView, Qt::CTRL | Qt::Key_C);
  copied = ClipboardImage();
  ASSERT_EQ(copied.size(), QSize(16, 16));
  ExpectSamePixels(copied, PreviewView->TileMap(), QPoint(32, 16));
  EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(Clipboard, CtrlVPastesAnImageOfWholeTilesAsTheTileSetPastedShownWholeSelected) {
  // With tiles of 16 pixels this is exactly 3 x 2 tiles, so no dialog is needed.
  const QImage image = PatternQImage(48, 32);
  QGuiApplication::clipboard()->setImage(image);
  Key(*PreviewView, Qt::CTRL | Qt::Key_V);
  ASSERT_EQ(Form1->NameList->count(), 1);
  EXPECT_EQ(Form1->NameList->item(0)->text(), "Pasted");
  EXPECT_EQ(TileSet(0).TileCountX(), 3);
  EXPECT_EQ(TileSet(0).TileCountY(), 2);
  ExpectSamePixels(image, TileSet(0).Map(), QPoint(0, 0));
  // The key went to PreviewView, yet the pasted set is shown in SourceView.
  EXPECT_EQ(SourceView->TileSize(), 16);
  EXPECT_EQ(SourceView->SelectedTile(), (TRect{0, 0, 48, 32}));
  ExpectSamePixels(image, SourceView->TileMap(), QPoint(0, 0));
  // A new tile set leaves the map alone, so the document has nothing to save.
  EXPECT_FALSE(Form1->Document().Modified());
}

TEST_F(Clipboard, CtrlVAsksForTheCountsWhenTheImageIsNoWholeNumberOfTiles) {
  // Neither 40 nor 10 is a multiple of the current tile size of 16.
  QGuiApplication::clipboard()->setImage(PatternQImage(40, 10));
  {
    TModalAnswers answers;
    // The answer is set up before the key is pressed, because the dialog is open while the key is
    // being handled.
    answers.Then([](QWidget& ADialog) {
      EXPECT_EQ(OpenForm->XTileCount->currentText(), "1");
      ChooseCounts(4, 0)(ADialog);
    });
    Key(*SourceView, Qt::CTRL | Qt::Key_V);
  }
  ASSERT_EQ(Form1->NameList->count(), 1);
  EXPECT_EQ(SourceView->TileSize(), 8);
  // Tiles of 8 pixels make 5 columns out of 40, but 2 pixel rows remain below the one row of
  // tiles; the selection covers them too.
  EXPECT_EQ(SourceView->SelectedTile(), (TRect{0, 0, 40, 10}));
  {
    TModalAnswers answers;
    // Closing the dialog gives up the paste: the list and the tile size stay as the first paste
    // left them.
    answers.Then(CloseBox);
    Key(*SourceView, Qt::CTRL | Qt::Key_V);
  }
  EXPECT_EQ(Form1->NameList->count(), 1);
  EXPECT_EQ(SourceView->TileSize(), 8);
}

TEST_F(Clipboard, CtrlShiftVPastesIntoTheMapAtTheSelectedTileAsOneStep) {
  const QImage image = PatternQImage(20, 24);
  QGuiApplication::clipboard()->setImage(image);
  const auto before = std::make_unique<TPngImage>();
  // A copy is needed here, since the paste changes the view's own picture.
  before->Assign(PreviewView->TileMap());
  Key(*SourceView, Qt::CTRL | Qt::SHIFT | Qt::Key_V);
  ExpectSamePixels(image, PreviewView->TileMap(), QPoint(32, 16));
  // The selection follows the image, not the tiles: 32 + 20 = 52 and 16 + 24 = 40.
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{32, 16, 52, 40}));
  // Column 52 is the first one to the right of the pasted image and must be untouched.
  EXPECT_EQ(PreviewView->TileMap().Pixel(52, 16), before->Pixel(52, 16));
  EXPECT_TRUE(Form1->Document().Modified());
  EXPECT_EQ(Form1->Undo1->text(), "Undo Paste");
  Form1->Undo1->trigger();
  EXPECT_TRUE(SamePixels(PreviewView->TileMap(), *before));
  // One undo brings back the old selection and the unmodified state along with the pixels.
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{32, 16, 48, 32}));
  EXPECT_FALSE(Form1->Document().Modified());
}

TEST_F(Clipboard, AnImagePastedPastTheMapsEdgeIsCut) {
  // Only 16 x 16 pixels remain between the selected tile and the map's corner, so that much of the
  // 40 x 40 image is kept.
  PreviewView->ExchangeMapState(TMapState{PatternImage(32, 32), 16, 2, 2, TRect{16, 16, 32, 32}, {}});
  QGuiApplication::clipboard()->setImage(PatternQImage(40, 40));
  Key(*PreviewView, Qt::CTRL | Qt::SHIFT | Qt::Key_V);
  EXPECT_EQ(PreviewView->SelectedTile(), (TRect{16, 16, 32, 32}));
  ExpectSamePixels(PatternQImage(40, 40).copy(0, 0, 16, 16), PreviewView->TileMap(), QPoint(16, 16));
}

struct TRefusal {
  const char* Name;
  // Run inside the test body, because the fixture's constructor clears the clipboard and would
  // wipe anything set earlier.
  std::function<void()> Fill;  // the clipboard's content
  const char* Message;
};
void PrintTo(const TRefusal& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// WithParamInterface adds only the parameter; the fixture already has its test base class through
// Clipboard.
class RefusedPaste : public Clipboard, public testing::WithParamInterface<TRefusal> {};

TEST_P(RefusedPaste, SaysWhyAndChangesNothing) {
  GetParam().Fill();
  const TState before = State();
  const auto map = std::make_unique<TPngImage>();
  map->Assign(PreviewView->TileMap());
  for (QKeyCombination key : {Qt::CTRL | Qt::Key_V, Qt::CTRL | Qt::SHIFT | Qt::Key_V}) {
    // Cleared for each key, so that ElementsAre proves one message per refused paste.
    Errors.Messages.clear();
    Key(*PreviewView, key);
    EXPECT_THAT(Errors.Messages, testing::ElementsAre(testing::HasSubstr(GetParam().Message)));
  }
  EXPECT_EQ(State(), before);
  // The pixels are compared on their own, in addition to State().
  EXPECT_TRUE(SamePixels(PreviewView->TileMap(), *map));
  EXPECT_FALSE(Form1->Document().Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Contents, RefusedPaste,
    testing::Values(
        TRefusal{"Text", [] { QGuiApplication::clipboard()->setText("a tile"); },
                 "The clipboard holds no image to paste"},
        TRefusal{"Nothing", [] { QGuiApplication::clipboard()->clear(); }, "The clipboard holds no image to paste"},
        TRefusal{"TooWide", [] { QGuiApplication::clipboard()->setImage(QImage(65537, 1, QImage::Format_RGBA8888)); },
                 "65537 x 1 pixels is too large"}),
    [](const testing::TestParamInfo<TRefusal>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
