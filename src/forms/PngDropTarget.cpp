/*
 * Filters the drag events of the watched widgets and reports accepted PNG files in one Dropped
 * signal. Files makes the same test on enter, move and drop, an empty list meaning refusal.
 */
#include "forms/PngDropTarget.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

TPngDropTarget::TPngDropTarget(int AMaxFiles, QObject* AOwner) : QObject(AOwner), FMaxFiles(AMaxFiles) {}

void TPngDropTarget::Watch(QWidget& AWidget) {
  AWidget.setAcceptDrops(true);
  AWidget.installEventFilter(this);
  if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(&AWidget)) {
    scrollArea->viewport()->setAcceptDrops(true);
    scrollArea->viewport()->installEventFilter(this);
  }
}

QStringList TPngDropTarget::Files(const QDropEvent& AEvent) const {
  const QMimeData* data = AEvent.mimeData();
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty() || urls.size() > FMaxFiles) return {};
  QStringList files;
  for (const QUrl& url : urls) {
    // One unsuitable entry refuses the whole drag: a.png with b.txt gives nothing. Only the name
    // is tested, not the content.
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(".png", Qt::CaseInsensitive)) return {};
    files << url.toLocalFile();
  }
  return files;
}

// The widget itself never sees a drag: a list would take it as a move of
// its own items.
bool TPngDropTarget::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop && type != QEvent::DragLeave)
    return QObject::eventFilter(AWatched, AEvent);
  if (type == QEvent::DragLeave) return true;
  // Enter and move events derive from QDropEvent, so the cast holds for the three types left; a
  // leave event does not, and has returned above.
  auto* drop = static_cast<QDropEvent*>(AEvent);
  const QStringList files = Files(*drop);
  if (files.isEmpty()) {
    drop->ignore();
    return true;
  }
  // Copy, whatever the source proposes, as a source may remove its files after a move.
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop)
    QMetaObject::invokeMethod(
        this, [this, files] { emit Dropped(files); }, Qt::QueuedConnection);
  return true;
}
