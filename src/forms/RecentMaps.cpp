#include "forms/RecentMaps.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "forms/UserSettings.h"
#include "rtl/ErrorHandler.h"

namespace {

QString Absolute(const QString& AFile) { return QFileInfo(AFile).absoluteFilePath(); }

// What no Add stores (an edited settings file): an empty or relative path,
// one longer than any path a file system takes.
bool Listed(const QString& AFile) {
  constexpr qsizetype LongestPath = 4096;
  return !AFile.isEmpty() && AFile.size() <= LongestPath && QDir::isAbsolutePath(AFile);
}

}  // namespace

TRecentMaps::TRecentMaps(QMenu& AMenu) : QObject(&AMenu), FMenu(AMenu) {
  connect(&FMenu, &QMenu::aboutToShow, this, [this] { Guarded([this] { Fill(); }); });
  Fill();
}

QStringList TRecentMaps::Files() const {
  QStringList files = TUserSettings().RecentMaps();
  files.removeIf([](const QString& AFile) { return !Listed(AFile); });
  files.removeDuplicates();
  return files.mid(0, MaxCount);
}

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
