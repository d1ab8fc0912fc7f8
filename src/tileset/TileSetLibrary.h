#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "image/SheetGrid.h"
#include "tileset/SheetGridMemory.h"
#include "tileview/MapContainer.h"

class TPngImage;

// The tile sets loaded as sources of tiles, in the order they were added
// (index 0 first): each a sheet cut into packed tiles, owned here as a
// TMapContainer, under its name. The same file may be added any number of
// times, each time on its own. A list shows the library by following Added
// and Removed, so that its rows are the library's indices. The questions a
// load asks are functions given to it, so that it needs no window.
class TTileSetLibrary : public QObject {
  Q_OBJECT

 public:
  // The count dialog: the grid the user accepts for ASheet, offered AOffered
  // (a grid of the sheet's size); none when the user cancels.
  using TAskGrid = std::function<std::optional<TSheetGrid>(const TPngImage& ASheet, const TSheetGrid& AOffered)>;
  // The notice that AImage, just read from AFile, kept only 8 of the 16 bits
  // of its samples; called for every image read, which tells whether it did.
  using TTellLostPrecision = std::function<void(const TPngImage& AImage, const QString& AFile)>;

  TTileSetLibrary(TSheetGridMemory AGrids, TAskGrid AAskGrid, TTellLostPrecision ATellLostPrecision,
                  QObject* AOwner = nullptr);
  // Releases the tile sets from the first to the last; no Removed is sent.
  ~TTileSetLibrary() override;

  int Count() const { return static_cast<int>(FTileSets.size()); }
  // Raise ERangeError for an index outside 0 to Count() - 1.
  TMapContainer& At(int AIndex) const;
  const QString& Name(int AIndex) const;

  // The PNG file AFile added under its file name (no folder): read, given an
  // opaque alpha plane when it has none, and cut as Add cuts it. Raises when
  // the file cannot be read or ACounts do not fit; null when the count
  // dialog is cancelled. Nothing is added on any of these ways out.
  TMapContainer* Load(const QString& AFile, std::optional<TTileCounts> ACounts = std::nullopt);
  // ASheet added as AName, cut by ACounts (raising before anything changes
  // when they do not fit) or, without them, by the grid the count dialog
  // accepts, offered AOffered's counts or else the grid remembered for the
  // sheet's size; null when the dialog is cancelled. The grid that cut it is
  // remembered for sheets of its size.
  TMapContainer* Add(const QString& AName, std::unique_ptr<TPngImage> ASheet, std::optional<TTileCounts> ACounts,
                     std::optional<TTileCounts> AOffered = std::nullopt);
  // Releases the tile set at AIndex; the ones after it move up by one.
  void Remove(int AIndex);

 signals:
  // The tile set now at AIndex, the last, was added.
  void Added(int AIndex);
  // The tile set that was at AIndex was released.
  void Removed(int AIndex);

 private:
  struct TTileSet {
    QString Name;
    std::unique_ptr<TMapContainer> Container;
  };

  // The index checked against the tile sets there are.
  size_t Checked(int AIndex) const;
  // The grid ASheet is cut by: ACounts (raising when they do not fit) or
  // the count dialog's, offered as Add says.
  std::optional<TSheetGrid> GridOf(const QString& AName, const TPngImage& ASheet, std::optional<TTileCounts> ACounts,
                                   std::optional<TTileCounts> AOffered);

  TSheetGridMemory FGrids;
  TAskGrid FAskGrid;
  TTellLostPrecision FTellLostPrecision;
  std::vector<TTileSet> FTileSets;
};
