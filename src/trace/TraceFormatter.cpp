/*
 * Turns one received line into one line to print. Text style parses it and puts together time,
 * application, indent, marker and title. The indent comes from a stack of open method titles that
 * the records push and pop, so the lines of a connection have to pass through one formatter in the
 * order they came.
 */
#include "trace/TraceFormatter.h"

#include <algorithm>

namespace {

QString Marker(TTraceKind AKind) {
  switch (AKind) {
    case TTraceKind::EnterMethod:
      return QStringLiteral("→");
    case TTraceKind::LeaveMethod:
      return QStringLiteral("←");
    case TTraceKind::Value:
      return QStringLiteral("=");
    case TTraceKind::Error:
      return QStringLiteral("!");
    case TTraceKind::Dropped:
      return QStringLiteral("…");
  }
  return QStringLiteral("?");
}

QByteArrayView WithoutLineBreak(QByteArrayView ALine) {
  while (ALine.endsWith('\n') || ALine.endsWith('\r')) ALine.chop(1);
  return ALine;
}

}  // namespace

TTraceFormatter::TTraceFormatter(TStyle AStyle, QTimeZone AZone) : FStyle(AStyle), FZone(std::move(AZone)) {}

QString TTraceFormatter::Format(QByteArrayView ALine) {
  const QByteArrayView line = WithoutLineBreak(ALine);
  if (FStyle == TStyle::Json) return QString::fromUtf8(line);
  const std::optional<TTraceRecord> record = TTraceRecord::FromJsonLine(line);
  return record ? Text(*record) : "? " + QString::fromUtf8(line);
}

QString TTraceFormatter::Text(const TTraceRecord& ARecord) {
  const QString time = ARecord.Time.toTimeZone(FZone).toString("HH:mm:ss.zzz");
  // Depth also updates the stack, so it must run exactly once per record.
  const QString indent(2 * Depth(ARecord), ' ');
  return time + "  " + ARecord.App + "  " + indent + Marker(ARecord.Kind) + ' ' + ARecord.Title;
}

// An exit closes the latest entry of its name and, with it, any entries
// inside it that were left by an exception and so never got an exit.
int TTraceFormatter::Depth(const TTraceRecord& ARecord) {
  const int open = static_cast<int>(FOpen.size());
  if (ARecord.Kind == TTraceKind::EnterMethod) {
    FOpen.push_back(ARecord.Title);
    return open;
  }
  if (ARecord.Kind != TTraceKind::LeaveMethod) return open;
  const auto entry = std::find(FOpen.rbegin(), FOpen.rend(), ARecord.Title);
  if (entry == FOpen.rend()) return open;
  // An exit gets the indent of its entry: with A, B and C open, leaving B gives depth 1 and keeps
  // only A.
  const int depth = static_cast<int>(FOpen.rend() - entry) - 1;
  FOpen.resize(depth);
  return depth;
}
