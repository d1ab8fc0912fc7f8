#pragma once

#include <QObject>
#include <QStringList>

class QDropEvent;
class QWidget;

// Drops of PNG files from other programs (file URLs, text/uri-list) on the
// widgets it watches. A drag of 1 to AMaxFiles local files, every one named
// *.png, is accepted as a copy; any other drag is refused: its drag-enter,
// drag-move and drop events stay unaccepted, and nothing happens. The files
// of an accepted drop are handed on once the drop has ended (a queued
// call), so that the dialogs their receiver opens do not run inside the
// drag and drop.
class TPngDropTarget : public QObject {
  Q_OBJECT

 public:
  TPngDropTarget(int AMaxFiles, QObject* AOwner);

  // Takes drops on AWidget, and on a scroll area's viewport, where they land.
  void Watch(QWidget& AWidget);

 signals:
  // The local paths, in the order of the drag.
  void Dropped(const QStringList& AFiles);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // The files AEvent carries when it is a drag this target takes; none otherwise.
  QStringList Files(const QDropEvent& AEvent) const;

  int FMaxFiles;
};
