#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTimeZone>
#include <vector>

#include "trace/TraceRecord.h"

// What the viewer prints for the lines of one connection. Text style: a line
// a person reads, "12:34:56.789  brixel  → TTileView.Create", indented two
// blanks per method entered and not yet left. Json style: the line as it
// came, for tools like jq.
class TTraceFormatter {
 public:
  enum class TStyle { Text, Json };

  explicit TTraceFormatter(TStyle AStyle, QTimeZone AZone = QTimeZone::systemTimeZone());

  // ALine: one received line, with or without its line break. Returns the
  // line to print, without a line break. A line that is no record is shown
  // as it came behind "?".
  QString Format(QByteArrayView ALine);

 private:
  QString Text(const TTraceRecord& ARecord);
  int Depth(const TTraceRecord& ARecord);

  TStyle FStyle;
  QTimeZone FZone;
  // Titles of the methods entered and not yet left, outermost first.
  std::vector<QString> FOpen;
};
