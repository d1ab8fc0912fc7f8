#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

// "File › Open Recent": the maps last opened or saved, by absolute path,
// newest first, at most MaxCount, then a separator and "Clear". The list
// lives in the user's settings (TUserSettings) and is read again for every
// change and every showing of the menu, so that instances side by side add
// to one list rather than overwrite each other's.
class TRecentMaps : public QObject {
  Q_OBJECT

 public:
  static constexpr int MaxCount = 10;

  // Fills AMenu, which owns this object and which it refills.
  explicit TRecentMaps(QMenu& AMenu);

  QStringList Files() const;
  // AFile goes first, once; the oldest beyond MaxCount go.
  void Add(const QString& AFile);
  void Remove(const QString& AFile);
  void Clear();

 signals:
  // The item of AFile (an absolute path) was chosen.
  void Chosen(const QString& AFile);

 private:
  void Store(const QStringList& AFiles);
  void Fill();

  QMenu& FMenu;
};
