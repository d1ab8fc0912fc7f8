#include "document/MapDocument.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "history/GridStep.h"
#include "history/MapStep.h"
#include "history/PatchStep.h"
#include "image/BlockCopy.h"
#include "image/ImagePatch.h"
#include "image/PngImage.h"
#include "image/PngReader.h"
#include "image/Rects.h"
#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "rtl/ScopeExit.h"
#include "image/GridChunk.h"
#include "image/MapGrid.h"

namespace {

// A state whose grid does not lie within its map (tiles of 0 pixels, from a
// map narrower than its columns) gets the default grid, its first tile
// selected.
void KeepGridWithin(TMapState& AState) {
  if (!AState.Map) return;  // refused when shown
  const int32_t width = AState.Map->Width(), height = AState.Map->Height();
  if (GridWithin(TTileGrid{AState.TileSize, AState.TileCountX, AState.TileCountY}, width, height)) return;
  const TTileGrid grid = DefaultGrid(width, height);
  AState.TileSize = grid.TileSize;
  AState.TileCountX = grid.CountX;
  AState.TileCountY = grid.CountY;
  AState.Selection = TRect{0, 0, grid.TileSize, grid.TileSize};
}

}  // namespace

TMapDocument::TMapDocument(const QString& ARecoveryFolder, QObject* AOwner)
    : QObject(AOwner),
      FRecovery(std::make_unique<TRecovery>([this] { return RecoveryCopy(); }, ARecoveryFolder)) {
  connect(&FHistory, &TUndoHistory::Changed, this, [this] { Guarded([this] { HistoryChanged(); }); });
}

// The history empties itself when it goes, which is no change to report.
TMapDocument::~TMapDocument() { disconnect(&FHistory, nullptr, this, nullptr); }

TMapState TMapDocument::CopyMapState() const {
  TMapState state = FMap.CopyMapState();
  state.FileName = FFileName;
  return state;
}

void TMapDocument::Select(const TRect& ASelection) {
  FSelectionBeforeSelect = FMap.SelectedTile();
  FMap.SetSelectedTile(ASelection);
}

void TMapDocument::Exchange(const TTileMapModel& ASource, bool AKeepPixelSize) {
  CopyInto(ASource, "Exchange", FSelectionBeforeSelect, {AKeepPixelSize});
}

void TMapDocument::WriteBack(const TTileMapModel& AEditor) { CopyInto(AEditor, "Edit", FMap.SelectedTile()); }

void TMapDocument::Paste(const TPngImage& ABlock) {
  const TRect selection = FMap.SelectedTile();
  const TRect target = BlockCopyTarget(ABlock, TRect{0, 0, ABlock.Width(), ABlock.Height()}, 1, FMap.TileMap(),
                                       TPoint{selection.Left, selection.Top}, 1);
  if (IsEmpty(target)) return;
  TImagePatch before(FMap.TileMap(), target);
  CopyBlock(ABlock, TPoint{0, 0}, 1.0, FMap.MutableTileMap(), target);
  FMap.Changed(target);
  FMap.SetSelectedTile(target);
  FHistory.Push(std::make_unique<TPatchStep>(FMap, "Paste", std::move(before), selection));
}

void TMapDocument::CopyInto(const TTileMapModel& ASource, const QString& AText, const TRect& ASelectionBefore,
                            const TBlockPlacement& APlacement, uint64_t AStroke) {
  TImagePatch before(FMap.TileMap(), FMap.CopyTarget(ASource, APlacement));
  FMap.CopySelectedTile(ASource, APlacement);
  if (IsEmpty(before.Rect())) return;
  FHistory.Push(std::make_unique<TPatchStep>(FMap, AText, std::move(before), ASelectionBefore, AStroke));
}

void TMapDocument::BeginStroke(const TTileMapModel& ASource, TStampStroke::TMode AMode, bool AKeepPixelSize) {
  FStroke = TStroke{&ASource, AMode, AKeepPixelSize, FMap.SelectedTile(), FSelectionBeforeSelect, ++FStrokes, {}};
}

TStampStroke& TMapDocument::Places() {
  if (!FStroke->Places) {
    const TPoint map{FMap.TileMap().Width(), FMap.TileMap().Height()};
    FStroke->Places.emplace(FStroke->Mode, FStroke->PressedTile,
                            FMap.BlockSize(*FStroke->Source, FStroke->KeepPixelSize), map);
  }
  return *FStroke->Places;
}

// A failure ends the stroke, so that it is told once and not at each move.
void TMapDocument::StrokeTo(TPoint AMapPoint) {
  if (!FStroke) return;
  try {
    Stamp(Places().DragTo(AMapPoint));
    if (FStroke->Mode == TStampStroke::TMode::Fill) FMap.SetSelectedTile(Places().Rectangle());
  } catch (...) {
    FStroke.reset();
    throw;
  }
}

// A click is an Exchange at the pressed tile, raising as it does;
// the stroke ends whatever happens.
void TMapDocument::EndStroke(bool AOverView) {
  if (!FStroke) return;
  const rtl::TScopeExit ended([this] { FStroke.reset(); });
  if (FStroke->Mode == TStampStroke::TMode::Path && !FStroke->Places) {
    if (AOverView) CopyInto(*FStroke->Source, "Exchange", FStroke->SelectionBefore, {FStroke->KeepPixelSize});
    return;
  }
  if (FStroke->Mode == TStampStroke::TMode::Fill)
    Fill(Places().Release(AOverView), Places().Rectangle());
  else
    Stamp(Places().Release(AOverView));
}

void TMapDocument::SelectTileAt(TPoint APlace) {
  const int32_t tile = FMap.TileSize();
  FMap.SetSelectedTile(TRect{APlace.X, APlace.Y, rtl::Add(APlace.X, tile), rtl::Add(APlace.Y, tile)});
}

// Each stamp is an exchange at its place: the tile there is selected first,
// as a click selects it.
void TMapDocument::Stamp(const std::vector<TPoint>& APlaces) {
  for (const TPoint& place : APlaces) {
    SelectTileAt(place);
    CopyInto(*FStroke->Source, "Exchange", FStroke->SelectionBefore, {FStroke->KeepPixelSize}, FStroke->Number);
  }
}

// Every stamp of a fill lies in its rectangle, so the step keeps one patch
// of the rectangle, taken before the first stamp, instead of one a stamp:
// a fill of millions of stamps costs the history the rectangle's pixels. A
// stamp that fails ends the fill with the stamps made kept as its step.
void TMapDocument::Fill(const std::vector<TPoint>& APlaces, const TRect& ARectangle) {
  TImagePatch before(FMap.TileMap(), APlaces.empty() ? TRect{} : ARectangle);
  const auto keep = [&] {
    if (!IsEmpty(before.Rect()))
      FHistory.Push(std::make_unique<TPatchStep>(FMap, "Exchange", std::move(before), FStroke->SelectionBefore));
  };
  try {
    for (const TPoint& place : APlaces) {
      SelectTileAt(place);
      FMap.CopySelectedTile(*FStroke->Source, {FStroke->KeepPixelSize, ARectangle});
    }
  } catch (...) {
    keep();
    throw;
  }
  FMap.SetSelectedTile(ARectangle);
  keep();
}

void TMapDocument::New(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY) {
  Replace("New", QString(), [&] { FMap.NewTileMap(ATileSize, ATileCountX, ATileCountY, 8); });
}

// The stamp is made of the bytes the image is read from, so that a change
// made while the file is read counts, and nothing reads a file whole that
// has not proved to be a PNG.
void TMapDocument::Open(const QString& AFile) {
  TFileStamps::TReading reading;
  TPngImage image;
  TPngReader(std::filesystem::path(AFile.toStdU16String()))
      .Read(image, [&reading](const uint8_t* AData, size_t ASize) { reading.Add(AData, ASize); });
  const std::optional<TTileGrid> grid = TakeGridChunk(image);
  Replace("Open", AFile, [&] { FMap.SetTileMap(image, grid ? *grid : DefaultGrid(image.Width(), image.Height())); });
  FFileStamps.Note(AFile, reading.Stamp());
  emit Opened(AFile);
}

void TMapDocument::Replace(const QString& AText, const QString& AFileName, const std::function<void()>& AReplace) {
  FStroke.reset();
  TMapState replaced = CopyMapState();
  AReplace();
  SetFileName(AFileName);
  TMapHolder& holder = *this;
  FHistory.PushClean(std::make_unique<TMapStep>(holder, AText, std::move(replaced), FMap.SelectedTile()));
}

void TMapDocument::SetTileSize(int32_t ATileSize) {
  const int32_t width = FMap.TileMap().Width(), height = FMap.TileMap().Height();
  const int32_t largest = std::min(width, height);
  if (ATileSize < 1 || ATileSize > largest)
    throw Exception(QString("The tile size must be a whole number from 1 to %1").arg(largest).toStdString());
  const TTileGrid grid = GridOfTileSize(ATileSize, width, height);
  const TTileGrid before = FMap.Grid();
  if (grid.TileSize == before.TileSize && grid.CountX == before.CountX && grid.CountY == before.CountY) return;
  FStroke.reset();
  const TRect selectionBefore = FMap.SelectedTile();
  FMap.SetGrid(grid);
  FMap.SetSelectedTile(TRect{0, 0, ATileSize, ATileSize});
  FHistory.Push(std::make_unique<TGridStep>(FMap, "Tile Grid", before, selectionBefore));
}

void TMapDocument::Save(const QString& AFile) {
  FMap.SaveTileMap(AFile);
  FFileStamps.Note(AFile, TFileStamps::Take(AFile));
  SetFileName(AFile);
  FHistory.MarkClean();
  emit Saved(AFile);
}

void TMapDocument::Restore(TMapState AState, TFileStamps::TStamp AFileStamp) {
  FStroke.reset();
  KeepGridWithin(AState);
  const QString file = AState.FileName;
  FMap.ExchangeMapState(std::move(AState));
  SetFileName(file);
  if (!file.isEmpty()) FFileStamps.Note(file, std::move(AFileStamp));
  FHistory.Clear(false);
}

void TMapDocument::OfferRecovery(const TRecovery::TAsk& AAsk, const TRecovery::TAskRemoval& AAskRemoval) {
  if (std::optional<TRecovery::TCopy> copy = FRecovery->OfferRestore(AAsk, AAskRemoval))
    Restore(std::move(copy->State), std::move(copy->FileStamp));
}

TMapState TMapDocument::ExchangeMapState(TMapState AState) {
  const QString file = AState.FileName;
  TMapState replaced = FMap.ExchangeMapState(std::move(AState));
  replaced.FileName = FFileName;
  SetFileName(file);
  return replaced;
}

void TMapDocument::SetFileName(const QString& AFileName) {
  if (AFileName == FFileName) return;
  FFileName = AFileName;
  emit FileNameChanged(FFileName);
}

void TMapDocument::HistoryChanged() {
  const bool modified = !FHistory.IsClean();
  const bool was = std::exchange(FModified, modified);
  UpdateRecovery();
  if (modified != was) emit ModifiedChanged(FModified);
}

void TMapDocument::SetPendingEdit(TPendingSource ASource) {
  FPendingSource = std::move(ASource);
  UpdateRecovery();
}

void TMapDocument::PendingEditChanged() { UpdateRecovery(); }

std::optional<TMapDocument::TPendingEdit> TMapDocument::PendingEdit() const {
  return FPendingSource ? FPendingSource() : std::nullopt;
}

TRecovery::TCopy TMapDocument::RecoveryCopy() const {
  TRecovery::TCopy copy{CopyMapState(), FFileStamps.Noted(FFileName)};
  if (const std::optional<TPendingEdit> pending = PendingEdit())
    CopyBlock(*pending->Pixels, TPoint{0, 0}, 1.0, *copy.State.Map, pending->Rect);
  return copy;
}

void TMapDocument::UpdateRecovery() {
  FModified || PendingEdit() ? FRecovery->MapChanged() : FRecovery->MapUnmodified();
}
