/*
 * Rows and library share their indexes: a tile set added is appended, one removed is taken out by
 * its index, so the list must not be sorted or changed elsewhere.
 */
#include "forms/TileSetList.h"

#include <QListWidget>

#include "rtl/ErrorHandler.h"
#include "tileset/TileSetLibrary.h"

void ListTileSets(QListWidget& AList, TTileSetLibrary& ALibrary) {
  QObject::connect(&ALibrary, &TTileSetLibrary::Added, &AList, [&AList, &ALibrary](int AIndex) {
    Guarded([&] {
      auto* item = new QListWidgetItem(ALibrary.Name(AIndex));
      AList.addItem(item);
      AList.setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    });
  });
  // takeItem hands the item over to the caller, so it is deleted here.
  QObject::connect(&ALibrary, &TTileSetLibrary::Removed, &AList,
                   [&AList](int AIndex) { Guarded([&] { delete AList.takeItem(AIndex); }); });
}

std::optional<int> SelectedRow(const QListWidget& AList) {
  const QList<QListWidgetItem*> selected = AList.selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return AList.row(selected.front());
}
