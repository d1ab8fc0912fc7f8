#include "document/MapDocument.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "history/MapStep.h"
#include "history/PatchStep.h"
#include "image/ImagePatch.h"
#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/ErrorHandler.h"
#include "tileview/GridChunk.h"
#include "tileview/TileView.h"

TMapDocument::TMapDocument(TTileView& AView, const QString& ARecoveryFolder, QObject* AOwner)
    : QObject(AOwner),
      FView(AView),
      FRecovery(std::make_unique<TRecovery>([this] { return CopyMapState(); }, ARecoveryFolder)) {
  connect(&FHistory, &TUndoHistory::Changed, this, [this] { Guarded([this] { HistoryChanged(); }); });
}

// The history empties itself when it goes, which is no change to report.
TMapDocument::~TMapDocument() { disconnect(&FHistory, nullptr, this, nullptr); }

TMapState TMapDocument::CopyMapState() const {
  TMapState state = FView.CopyMapState();
  state.FileName = FFileName;
  return state;
}

void TMapDocument::Exchange(TTileView& ASource, const TRect& ASelectionBefore) {
  CopyInto(ASource, "Exchange", ASelectionBefore);
}

void TMapDocument::WriteBack(TTileView& AEditor) { CopyInto(AEditor, "Edit", FView.SelectedTile()); }

void TMapDocument::CopyInto(TTileView& ASource, const QString& AText, const TRect& ASelectionBefore) {
  TImagePatch before(FView.TileMap(), FView.CopyTarget(ASource));
  FView.CopySelectedTile(ASource);
  if (IsEmpty(before.Rect())) return;
  FHistory.Push(std::make_unique<TPatchStep>(FView, AText, std::move(before), ASelectionBefore));
}

void TMapDocument::New(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY) {
  Replace("New", QString(), [&] { FView.NewTileMap(ATileSize, ATileCountX, ATileCountY, 8); });
}

// The stamp is taken first: a change made while the file is read counts.
void TMapDocument::Open(const QString& AFile) {
  TFileStamps::TStamp stamp = TFileStamps::Take(AFile);
  TPngImage image;
  image.LoadFromFile(std::filesystem::path(AFile.toStdU16String()));
  const std::optional<TTileGrid> grid = TakeGridChunk(image);
  Replace("Open", AFile, [&] { grid ? FView.SetTileMap(image, *grid) : FView.SetTileMap(image, 16, 16); });
  FFileStamps.Note(AFile, std::move(stamp));
}

void TMapDocument::Replace(const QString& AText, const QString& AFileName, const std::function<void()>& AReplace) {
  TMapState replaced = CopyMapState();
  AReplace();
  SetFileName(AFileName);
  TMapHolder& holder = *this;
  FHistory.PushClean(std::make_unique<TMapStep>(holder, AText, std::move(replaced)));
}

void TMapDocument::Save(const QString& AFile) {
  FView.SaveTileMap(AFile);
  FFileStamps.Note(AFile, TFileStamps::Take(AFile));
  SetFileName(AFile);
  FHistory.MarkClean();
}

void TMapDocument::Restore(TMapState AState) {
  const QString file = AState.FileName;
  FView.ExchangeMapState(std::move(AState));
  SetFileName(file);
  FHistory.Clear(false);
}

void TMapDocument::OfferRecovery(const TRecovery::TAsk& AAsk) {
  if (std::optional<TMapState> map = FRecovery->OfferRestore(AAsk)) Restore(std::move(*map));
}

TMapState TMapDocument::ExchangeMapState(TMapState AState) {
  const QString file = AState.FileName;
  TMapState replaced = FView.ExchangeMapState(std::move(AState));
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
  modified ? FRecovery->MapChanged() : FRecovery->MapUnmodified();
  if (modified == FModified) return;
  FModified = modified;
  emit ModifiedChanged(FModified);
}
