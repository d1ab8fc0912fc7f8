#pragma once

#include <QListWidgetItem>
#include <memory>

#include "tileview/MapContainer.h"

// An item of the tile set list: the file name shown, the tile set carried.
// The item owns its container; ReleaseContainer lets it go before the item
// itself does, as the main window's close does.
class TTileSetItem : public QListWidgetItem {
 public:
  TTileSetItem(const QString& AName, std::unique_ptr<TMapContainer> AContainer)
      : QListWidgetItem(AName), FContainer(std::move(AContainer)) {}

  // Null once released.
  TMapContainer* Container() const { return FContainer.get(); }
  void ReleaseContainer() { FContainer.reset(); }

 private:
  std::unique_ptr<TMapContainer> FContainer;
};
