/*
 * Extra keys follow the platform's bindings in the order given; a repeated key is dropped.
 */
#include "forms/StandardKeys.h"

QList<QKeySequence> StandardKeys(QKeySequence::StandardKey AKey, const QList<QKeySequence>& AAlso) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(AKey);
  for (const QKeySequence& key : AAlso)
    if (!keys.contains(key)) keys.append(key);
  return keys;
}
