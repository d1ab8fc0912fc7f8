#include "forms/RecentMaps.h"

#include <QFileInfo>
#include <QMenu>

#include "forms/UserSettings.h"
#include "rtl/ErrorHandler.h"

namespace {

QString Absolute(const QString& AFile) { return QFileInfo(AFile).absoluteFilePath(); }

}  // namespace

TRecentMaps::TRecentMaps(QMenu& AMenu) : QObject(&AMenu), FMenu(AMenu) {
  connect(&FMenu, &QMenu::aboutToShow, this, [this] { Guarded([this] { Fill(); }); });
  Fill();
}

QStringList TRecentMaps::Files() const { return TUserSettings().RecentMaps().mid(0, MaxCount); }

void TRecentMaps::Add(const QString& AFile) {
  QStringList files = Files();
  files.removeAll(Absolute(AFile));
  files.prepend(Absolute(AFile));
  Store(files.mid(0, MaxCount));
}

void TRecentMaps::Remove(const QString& AFile) {
  QStringList files = Files();
  files.removeAll(Absolute(AFile));
  Store(files);
}

void TRecentMaps::Clear() { Store({}); }

void TRecentMaps::Store(const QStringList& AFiles) {
  TUserSettings().SetRecentMaps(AFiles);
  Fill();
}

// The path is the item's text as it is: '&' in a name shows as a mnemonic
// but the file chosen is the item's own.
void TRecentMaps::Fill() {
  FMenu.clear();
  const QStringList files = Files();
  for (const QString& file : files)
    connect(FMenu.addAction(file), &QAction::triggered, this, [this, file] { emit Chosen(file); });
  FMenu.addSeparator();
  QAction* clear = FMenu.addAction("Clear");
  clear->setEnabled(!files.isEmpty());
  connect(clear, &QAction::triggered, this, [this] { Guarded([this] { Clear(); }); });
}
