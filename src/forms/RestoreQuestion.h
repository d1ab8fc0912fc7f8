#pragma once

class QDateTime;
class QString;
class QWidget;
struct TMapState;

// Asks whether to restore AMap, the recovery copy written at ATime by an
// instance that died: a box with an accept-role "Restore" button and a
// Discard button, its text naming the map's file when it has one.
bool AskRestore(QWidget* AParent, const TMapState& AMap, const QDateTime& ATime);

// Asks whether to remove ACopy, a recovery copy whose content is damaged as
// AReason tells: a box with a destructive "Remove" button and a "Keep"
// button, the default and the answer to Escape, which leaves the copy to be
// offered again at the next start.
bool AskRemoveDamaged(QWidget* AParent, const QString& ACopy, const QString& AReason);
