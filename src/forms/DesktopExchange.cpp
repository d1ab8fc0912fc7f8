/*
 * Connects the clipboard and dropped PNG files to the two tile views, the document and the tile
 * set library. Actions and drops enter through connections that wrap each command in Guarded,
 * while the commands themselves raise on failure, so a direct caller has to handle the exception.
 * Pasted images come in through ClipboardImage; Paste then goes through the library to the source
 * view, PasteIntoMap through the document.
 */
#include "forms/DesktopExchange.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "document/MapDocument.h"
#include "forms/PngDropTarget.h"
#include "history/MapState.h"
#include "image/PngImage.h"
#include "render/ImageConversion.h"
#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "tileset/TileSetLibrary.h"
#include "tileview/TileView.h"

namespace {

// The clipboard's image with an alpha plane; raises when there is none, or
// one larger than Brixel takes.
std::unique_ptr<TPngImage> ClipboardImage() {
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) throw Exception("The clipboard holds no image to paste");
  return QImageToPngImage(image);
}

}  // namespace

TDesktopExchange::TDesktopExchange(const TTargets& ATargets, QObject* AOwner) : QObject(AOwner), FTargets(ATargets) {
  // Focus also moves to other widgets, or to none when the application loses it; those moves are
  // ignored so that Copy still knows the last view. The cast holds because ANow has just been
  // compared with the two views.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ANow) {
    if (ANow && (ANow == &FTargets.Preview || ANow == &FTargets.Source)) FLastFocusedView = static_cast<TTileView*>(ANow);
  });
}

void TDesktopExchange::BindActions(QAction& ACopy, QAction& APaste, QAction& APasteIntoMap) {
  // keyBindings yields the whole list of keys the platform assigns, not just the first.
  ACopy.setShortcuts(QKeySequence::keyBindings(QKeySequence::Copy));
  APaste.setShortcuts(QKeySequence::keyBindings(QKeySequence::Paste));
  APasteIntoMap.setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  connect(&ACopy, &QAction::triggered, this, [this] { Guarded([this] { Copy(); }); });
  connect(&APaste, &QAction::triggered, this, [this] { Guarded([this] { Paste(); }); });
  connect(&APasteIntoMap, &QAction::triggered, this, [this] { Guarded([this] { PasteIntoMap(); }); });
}

void TDesktopExchange::TakeSheetDrops(QWidget& AList, TFileCommand ALoad) {
  auto* drops = new TPngDropTarget(std::numeric_limits<int>::max(), this);
  drops->Watch(AList);
  connect(drops, &TPngDropTarget::Dropped, this, [load = std::move(ALoad)](const QStringList& AFiles) {
    // Guarded sits inside the loop, so a sheet that fails does not stop those after it.
    for (const QString& file : AFiles) Guarded([&] { load(file); });
  });
}

void TDesktopExchange::TakeMapDrops(std::initializer_list<QWidget*> AWidgets, TFileCommand AOpen) {
  // One target with a limit of one file serves the whole set of widgets. front() below relies on
  // Dropped carrying at least one name.
  auto* drops = new TPngDropTarget(1, this);
  for (QWidget* widget : AWidgets) drops->Watch(*widget);
  connect(drops, &TPngDropTarget::Dropped, this,
          [open = std::move(AOpen)](const QStringList& AFiles) { Guarded([&] { open(AFiles.front()); }); });
}

TTileView& TDesktopExchange::FocusedView() const {
  if (FTargets.Source.hasFocus()) return FTargets.Source;
  if (FTargets.Preview.hasFocus()) return FTargets.Preview;
  return FLastFocusedView ? *FLastFocusedView : FTargets.Preview;
}

void TDesktopExchange::Copy() const {
  const TTileView& view = FocusedView();
  const QImage block = BlockToQImage(view.TileMap(), view.SelectedTile());
  // Raised before setImage, so a failed copy leaves the clipboard's content as it was.
  if (block.isNull()) throw Exception("There is no selected block to copy");
  QGuiApplication::clipboard()->setImage(block);
}

// The image is cut into the Preview's tiles when its sides are multiples of
// them, else by the grid the count dialog accepts, offered as one tile.
void TDesktopExchange::Paste() {
  std::unique_ptr<TPngImage> image = ClipboardImage();
  const int32_t tileSize = FTargets.Preview.TileSize();
  std::optional<TTileCounts> counts;
  // The test for a positive size comes first to keep zero out of the remainders. With 32-pixel
  // tiles a 128 x 64 image gives 4 x 2; a 100 x 64 one leaves counts empty. This must happen
  // before the image is moved away below.
  if (tileSize > 0 && image->Width() % tileSize == 0 && image->Height() % tileSize == 0)
    counts = TTileCounts{image->Width() / tileSize, image->Height() / tileSize};
  // A null result means that no tile set was added, and the source view keeps what it shows.
  if (const TMapContainer* tileSet = FTargets.TileSets.Add("Pasted", std::move(image), counts, TTileCounts{1, 1}))
    ShowWhole(*tileSet);
}

void TDesktopExchange::ShowWhole(const TMapContainer& ATileSet) {
  const TPngImage& map = ATileSet.Map();
  auto shown = std::make_unique<TPngImage>();
  // The view's state takes ownership of its image, so it gets a copy and the tile set keeps its
  // own.
  shown->Assign(map);
  // The selection spans the image's real size, not count times tile size: 100 pixels in 3 columns
  // make tiles of 33, which cover 99, yet the selection is 100 wide.
  FTargets.Source.ExchangeMapState(TMapState{std::move(shown), rtl::Div(map.Width(), ATileSet.TileCountX()),
                                             ATileSet.TileCountX(), ATileSet.TileCountY(),
                                             TRect{0, 0, map.Width(), map.Height()}, {}});
}

// The image is a temporary that lives until Paste returns.
void TDesktopExchange::PasteIntoMap() { FTargets.Document.Paste(*ClipboardImage()); }
