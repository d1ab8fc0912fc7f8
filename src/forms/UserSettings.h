#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "forms/WindowPlacement.h"
#include "image/SheetGrid.h"
#include "image/Types.h"
#include "tileedit/PaintColours.h"
#include "tileset/SheetGridMemory.h"

// What the program keeps of a user's choices from one run to the next, in
// the settings file that QSettings keeps for a user (on Linux under
// $XDG_CONFIG_HOME, else ~/.config: ZezaRurod/Brixel.conf). Each value is
// read and written when it is needed, so instances running side by side see
// each other's latest. A value missing or unreadable (an edited file) reads
// as none, and the program keeps its own default.
class TUserSettings {
 public:
  enum class TFolder { Load, Open, Save };
  // The size of the last map made by New.
  struct TNewMapSize {
    int32_t TileSize, Columns, Rows;
    friend bool operator==(const TNewMapSize&, const TNewMapSize&) = default;
  };

  TUserSettings();

  QString FileName() const { return FSettings.fileName(); }
  // Every value forgotten, as before a first start.
  void Clear() { FSettings.clear(); }

  // A window's state or splitter positions, as the widget saved them, under
  // AName ("Form1/State"); empty for none.
  QByteArray Layout(const QString& AName) const;
  void SetLayout(const QString& AName, const QByteArray& ALayout);

  // Where the window AName ("Form1") was; an unreadable part reads as
  // unknown (an empty Normal, a Scale of 0), which the placement ignores.
  TWindowPlacement WindowPlacement(const QString& AName) const;
  void SetWindowPlacement(const QString& AName, const TWindowPlacement& APlacement);

  // The folder the file dialog of the command was last accepted in.
  QString LastFolder(TFolder AFolder) const;
  void SetLastFolder(TFolder AFolder, const QString& AFolderPath);

  // The paint editor's colour of AName ("Foreground", "Background") with
  // its alpha, its pen size, its switch "Paint alpha" and its swatches of
  // the colours last used (newest first, at most 16; an unreadable one is
  // left out).
  std::optional<TPaintColour> PaintColor(const QString& AName) const;
  void SetPaintColor(const QString& AName, TPaintColour AColor);
  std::optional<bool> PaintAlpha() const;
  void SetPaintAlpha(bool AOn);
  std::vector<TPaintColour> RecentColours() const;
  void SetRecentColours(const std::vector<TPaintColour>& AColours);
  std::optional<int32_t> PenSize() const;
  void SetPenSize(int32_t ASize);
  // The paint editor's pixel grid switch.
  std::optional<bool> PaintGrid() const;
  void SetPaintGrid(bool AOn);

  // The grid a sheet of AWidth x AHeight pixels was last loaded with.
  std::optional<TSheetGrid::TNumbers> SheetGrid(int32_t AWidth, int32_t AHeight) const;
  void SetSheetGrid(int32_t AWidth, int32_t AHeight, const TSheetGrid::TNumbers& ANumbers);
  // The two above as the store of a TSheetGridMemory.
  static TSheetGridMemory::TStore SheetGridStore();

  std::optional<TNewMapSize> NewMapSize() const;
  void SetNewMapSize(const TNewMapSize& ASize);

  // The maps last opened or saved, newest first (TRecentMaps keeps the rules).
  QStringList RecentMaps() const;
  void SetRecentMaps(const QStringList& AFiles);

 private:
  // The ACount whole numbers from AMinimum to AMaximum stored under AKey as
  // a text of numbers between spaces; none unless all are there and valid.
  std::optional<std::vector<int32_t>> Numbers(const QString& AKey, int ACount, int32_t AMinimum,
                                              int32_t AMaximum = INT32_MAX) const;
  void SetNumbers(const QString& AKey, const std::vector<int32_t>& ANumbers);

  QSettings FSettings;
};
