#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/FileStamps.h"
#include "document/Recovery.h"
#include "document/StampStroke.h"
#include "history/MapHolder.h"
#include "history/MapState.h"
#include "history/UndoHistory.h"
#include "image/Types.h"
#include "tilemap/TileMapModel.h"

// The tile map being composed, as a document: it owns the map (a model that
// views show, SetModel) and what makes it a file: its name, its undo
// history, whether it is modified, and the recovery copies. Every change of
// the map goes through the operations here, each kept as a step of the
// history: an exchange and the edited block written back keep the rectangle
// they replaced, New and Open the map they replaced. A selection is no
// step; the steps bring back the selections around them.
//
// The map is modified while the history is away from its clean state, which
// New, Open and a save set; a map restored from a recovery copy has none.
// While it is modified the recovery keeps a copy of it; while work on a
// block of it is held elsewhere (the paint editor's), not yet written back,
// the copy holds that block as it stands, modified or not.
class TMapDocument : public QObject, private TMapHolder {
  Q_OBJECT

 public:
  // A blank map (TTileMapModel's); ARecoveryFolder holds the recovery
  // copies.
  explicit TMapDocument(const QString& ARecoveryFolder = TRecovery::DefaultFolder(), QObject* AOwner = nullptr);
  ~TMapDocument() override;

  // The map, for views to show and for reading; it is changed only
  // through the document's operations.
  TTileMapModel& Map() { return FMap; }
  const TTileMapModel& Map() const { return FMap; }

  // The file the map was opened from or saved to; empty for none.
  const QString& FileName() const { return FFileName; }
  bool Modified() const { return FModified; }
  // Whether another program has written the map's file since this document
  // read or wrote it (or, for a restored map, since the instance that wrote
  // the copy did); false for a file it never read or wrote.
  bool FileChangedOnDisk() const { return FFileStamps.Changed(FFileName); }
  TUndoHistory& History() { return FHistory; }
  TRecovery& Recovery() { return *FRecovery; }
  // A copy of the map with its tile size, counts, selection and file name.
  TMapState CopyMapState() const;

  // Work on a block of the map held outside it and not yet written back:
  // the block's rectangle (map pixels, cut to the map) and its pixels, with
  // an alpha plane, whose top-left is the rectangle's. Pixels is the
  // holder's and is read only while the source is called.
  struct TPendingEdit {
    TRect Rect;
    const TPngImage* Pixels;
  };
  // The pending work now, or none while the holder has no changes.
  using TPendingSource = std::function<std::optional<TPendingEdit>()>;
  // From now on the recovery copy holds ASource's work placed in the map
  // pixel for pixel, and is kept while there is any, even for a map that is
  // unmodified; an empty ASource ends that. The map itself is not touched.
  void SetPendingEdit(TPendingSource ASource);
  // The pending work has changed since the last copy.
  void PendingEditChanged();

  // The map's selection := ASelection, as a click or a drag of the mouse
  // sets it: no step. The exchange that follows brings back the selection
  // this one replaced.
  void Select(const TRect& ASelection);
  // ASource's selected block into the map's selected tile, resampled
  // (TTileMapModel::CopySelectedTile) or with its pixels kept
  // (AKeepPixelSize); the step "Exchange" brings back the selection before
  // the latest Select, the click that made it.
  void Exchange(const TTileMapModel& ASource, bool AKeepPixelSize = false);
  // A drag of the exchange tool (TStampStroke says where it stamps), from a
  // press that selected the map's tile (Select): each stamp is ASource's
  // selected block placed there as an exchange is, or with its pixels kept
  // (AKeepPixelSize); the stroke is one step "Exchange", which brings back
  // the selection before the press. While a Fill stroke is dragged, the
  // map's selection shows its rectangle. A stroke ends at its release, or
  // when one of its stamps fails; a new one ends the last. ASource outlives
  // the stroke.
  void BeginStroke(const TTileMapModel& ASource, TStampStroke::TMode AMode, bool AKeepPixelSize);
  void StrokeTo(TPoint AMapPoint);
  void EndStroke(bool AOverView);
  // The edited block (AEditor's whole map, selected) back into the map's
  // selected block, as the step "Edit".
  void WriteBack(const TTileMapModel& AEditor);
  // ABlock (with an alpha plane) into the map pixel for pixel, its top-left
  // at the selected tile's and cut to the map, as the step "Paste"; the
  // selection becomes the pixels written.
  void Paste(const TPngImage& ABlock);
  // A blank map of ATileCountX x ATileCountY tiles of ATileSize pixels, of
  // 8 bits per sample (16 would only add low bytes of 0), without a file.
  void New(int32_t ATileSize, int32_t ATileCountX = 16, int32_t ATileCountY = 16);
  // The map read from AFile, with the grid its file carries (GridChunk.h),
  // else the default grid (MapGrid.h); raises, naming the file, before
  // anything changes.
  void Open(const QString& AFile);
  // The map's tiles become ATileSize pixels, as many across and down as
  // fit, the first one selected, without touching a pixel, as the step
  // "Tile Grid". A size outside 1 to the map's smaller side raises before
  // anything changes; the grid the map has already is no step.
  void SetTileSize(int32_t ATileSize);
  // Writes the map to AFile, which becomes its file; the map is unmodified.
  void Save(const QString& AFile);
  // Shows AState as a modified map of its file, with an empty history that
  // cannot go back to a clean state; a grid that does not lie within the
  // map (MapGrid.h) becomes the default grid, its first tile selected.
  // AFileStamp is what the file held when the map was last read from it or
  // written to it; unrecorded, any file there counts as changed on disk.
  void Restore(TMapState AState, TFileStamps::TStamp AFileStamp = {TFileStamps::TStamp::fsUnrecorded, {}});
  // Offers, through AAsk, the copies left by instances that died, and
  // restores the one accepted; AAskRemoval is asked about damaged ones
  // (TRecovery::OfferRestore).
  void OfferRecovery(const TRecovery::TAsk& AAsk, const TRecovery::TAskRemoval& AAskRemoval);

 signals:
  void ModifiedChanged(bool AModified);
  void FileNameChanged(const QString& AFileName);
  // After AFile was read by Open, or written by Save.
  void Opened(const QString& AFile);
  void Saved(const QString& AFile);

 private:
  // ASource's selected block into the map, kept as the step AText, which
  // brings back ASelectionBefore. A copy that writes nothing moves the
  // selection only, which is no step.
  void CopyInto(const TTileMapModel& ASource, const QString& AText, const TRect& ASelectionBefore,
                const TBlockPlacement& APlacement = {}, uint64_t AStroke = 0);
  // The stroke's stamps at APlaces, each merged into the stroke's step.
  void Stamp(const std::vector<TPoint>& APlaces);
  // The fill stroke's stamps at APlaces, cut at ARectangle, as one step.
  void Fill(const std::vector<TPoint>& APlaces, const TRect& ARectangle);
  // The stroke's places, made at its first use: the block's size is asked
  // for only once the stroke needs it.
  TStampStroke& Places();
  // The map's tile whose top-left is APlace (map pixels) selected.
  void SelectTileAt(TPoint APlace);
  // AReplace gives the map a new image, of the file AFileName; the step
  // AText keeps the one it replaced, and the new map counts as unmodified.
  void Replace(const QString& AText, const QString& AFileName, const std::function<void()>& AReplace);
  TMapState ExchangeMapState(TMapState AState) override;
  void SetFileName(const QString& AFileName);
  // Modified state and recovery as the history stands.
  void HistoryChanged();
  // The pending work, if any.
  std::optional<TPendingEdit> PendingEdit() const;
  // The copy the recovery writes: the map with the pending work in it.
  TRecovery::TCopy RecoveryCopy() const;
  // The recovery keeps a copy while the map is modified or work is pending.
  void UpdateRecovery();

  // A drag of the exchange tool, from its press to its release.
  struct TStroke {
    const TTileMapModel* Source;
    TStampStroke::TMode Mode;
    bool KeepPixelSize;
    TRect PressedTile, SelectionBefore;
    uint64_t Number;
    std::optional<TStampStroke> Places;
  };

  TTileMapModel FMap;  // the steps of FHistory change it
  TRect FSelectionBeforeSelect;  // the map's selection before the latest Select
  std::optional<TStroke> FStroke;
  uint64_t FStrokes = 0;  // strokes begun
  TUndoHistory FHistory{this};
  QString FFileName;
  bool FModified = false;
  TFileStamps FFileStamps;  // of the files opened and saved
  TPendingSource FPendingSource;
  std::unique_ptr<TRecovery> FRecovery;
};
