/*
 * Carries out the file commands on the document, with the questions to the user put through FAsk's
 * callbacks. New and the ways to open a file pass MayDiscard before they replace the map, and
 * MayDiscard may itself run Save and, through it, Save As. A false result means the user backed
 * out, and the caller must stop.
 */
#include "forms/MapFileCommands.h"

#include <QFileInfo>
#include <utility>

#include "document/MapDocument.h"
#include "forms/RecentMaps.h"
#include "rtl/ErrorHandler.h"

namespace {

// AFile as Save As writes it: ".png" is added to a name without it.
QString WithPngExtension(const QString& AFile) {
  // map.PNG stays as it is; map.jpg becomes map.jpg.png.
  return AFile.endsWith(".png", Qt::CaseInsensitive) ? AFile : AFile + ".png";
}

}  // namespace

TMapFileCommands::TMapFileCommands(TMapDocument& ADocument, TRecentMaps& ARecentMaps, TAsk AAsk)
    : FDocument(ADocument), FRecentMaps(ARecentMaps), FAsk(std::move(AAsk)) {
  // The list follows the document's signals, so the commands below need not add to it.
  for (auto signal : {&TMapDocument::Opened, &TMapDocument::Saved})
    connect(&FDocument, signal, this, [this](const QString& AFile) { Guarded([&] { FRecentMaps.Add(AFile); }); });
  connect(&FRecentMaps, &TRecentMaps::Chosen, this, [this](const QString& AFile) { Guarded([&] { OpenRecent(AFile); }); });
}

void TMapFileCommands::New() {
  if (!MayDiscard()) return;
  const std::optional<TUserSettings::TNewMapSize> size = FAsk.NewMapSize();
  if (!size) return;
  FDocument.New(size->TileSize, size->Columns, size->Rows);
  // Kept last, so a cancelled dialog leaves the remembered size alone.
  TUserSettings().SetNewMapSize(*size);
}

void TMapFileCommands::Open() {
  if (!MayDiscard()) return;
  if (const std::optional<QString> file = FAsk.ChooseOpenFile()) OpenMap(*file);
}

void TMapFileCommands::OpenFile(const QString& AFile) {
  if (MayDiscard()) OpenMap(AFile);
}

void TMapFileCommands::OpenRecent(const QString& AFile) {
  // A missing file leaves the list before MayDiscard is reached, so a modified map raises no
  // question.
  if (QFileInfo::exists(AFile)) return OpenFile(AFile);
  FRecentMaps.Remove(AFile);
  FAsk.TellMissing(AFile);
}

void TMapFileCommands::OpenMap(const QString& AFile) {
  FDocument.Open(AFile);
  if (FDocument.Map().TileMap().PrecisionReduced()) FAsk.TellLostPrecision(AFile);
}

bool TMapFileCommands::Save() {
  if (FDocument.FileName().isEmpty()) return SaveAs();
  if (FDocument.FileChangedOnDisk()) return SaveOverChangedFile();
  FDocument.Save(FDocument.FileName());
  return true;
}

bool TMapFileCommands::SaveOverChangedFile() {
  switch (FAsk.ChangedOnDisk(FDocument.FileName())) {
    case TChangedAnswer::Replace:
      FDocument.Save(FDocument.FileName());
      return true;
    case TChangedAnswer::SaveAs:
      return SaveAs();
    default:
      return false;
  }
}

bool TMapFileCommands::SaveAs() {
  for (;;) {
    const std::optional<QString> chosen = FAsk.ChooseSaveFile();
    if (!chosen) return false;
    const QString file = WithPngExtension(*chosen);
    // The dialog is left to ask about the name it gives; only a name changed here needs a
    // question. With map.jpg chosen while map.jpg.png exists, a No returns to the dialog.
    if (file == *chosen || !QFileInfo::exists(file) || FAsk.ConfirmReplace(file)) {
      FDocument.Save(file);
      return true;
    }
  }
}

bool TMapFileCommands::MayDiscard() {
  if (!FDocument.Modified()) return true;
  switch (FAsk.Discard(FDocument.FileName())) {
    case TDiscardAnswer::Save:
      // A Save As cancelled from here gives false, and the modified map is kept.
      return Save();
    case TDiscardAnswer::Discard:
      return true;
    default:
      return false;
  }
}
