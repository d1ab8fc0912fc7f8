#include "document/MapDocument.h"

#include <filesystem>
#include <utility>

#include "history/MapStep.h"
#include "history/PatchStep.h"
#include "image/BlockCopy.h"
#include "image/ImagePatch.h"
#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/ErrorHandler.h"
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

void TMapDocument::Paste(const TPngImage& ABlock) {
  const TRect selection = FView.SelectedTile();
  const TRect target = BlockCopyTarget(ABlock, TRect{0, 0, ABlock.Width(), ABlock.Height()}, 1, FView.TileMap(),
                                       TPoint{selection.Left, selection.Top}, 1);
  if (IsEmpty(target)) return;
  TImagePatch before(FView.TileMap(), target);
  TPatchTarget& map = FView;
  CopyBlock(ABlock, TPoint{0, 0}, 1.0, map.MutableTileMap(), target);
  map.Changed(target);
  map.SetSelectedTile(target);
  FHistory.Push(std::make_unique<TPatchStep>(FView, "Paste", std::move(before), selection));
}

void TMapDocument::CopyInto(TTileView& ASource, const QString& AText, const TRect& ASelectionBefore) {
  TImagePatch before(FView.TileMap(), FView.CopyTarget(ASource));
  FView.CopySelectedTile(ASource);
  if (IsEmpty(before.Rect())) return;
  FHistory.Push(std::make_unique<TPatchStep>(FView, AText, std::move(before), ASelectionBefore));
}

void TMapDocument::New(int32_t ATileSize) {
  Replace("New", QString(), [this, ATileSize] { FView.NewTileMap(ATileSize, 16, 16); });
}

// The stamp is taken first: a change made while the file is read counts.
void TMapDocument::Open(const QString& AFile) {
  TFileStamps::TStamp stamp = TFileStamps::Take(AFile);
  TPngImage image;
  image.LoadFromFile(std::filesystem::path(AFile.toStdU16String()));
  Replace("Open", AFile, [this, &image] { FView.SetTileMap(image, 16, 16); });
  FFileStamps.Note(AFile, std::move(stamp));
  emit Opened(AFile);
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
  emit Saved(AFile);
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
