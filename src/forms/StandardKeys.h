#pragma once

#include <QKeySequence>
#include <QList>

// The platform's keys for AKey, then those of AAlso it lacks: keys that
// every platform gets, whatever its own binding.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey AKey, const QList<QKeySequence>& AAlso = {});
