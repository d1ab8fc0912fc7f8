#pragma once

class QDateTime;
class QWidget;
struct TMapState;

// Asks whether to restore AMap, the recovery copy written at ATime by an
// instance that died: a box with an accept-role "Restore" button and a
// Discard button, its text naming the map's file when it has one.
bool AskRestore(QWidget* AParent, const TMapState& AMap, const QDateTime& ATime);
