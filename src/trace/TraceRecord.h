#pragma once

// One record as it travels from the program to the viewer: a line of UTF-8
// JSON with the fields seq, time, app, session, kind and title.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

enum class TTraceKind {
  EnterMethod,
  LeaveMethod,
  Value,
  Error,
  // Told to the viewer once it reads again: records lost because it did not
  // keep up. The title says how many.
  Dropped,
};

// The kind's name on the wire ("EnterMethod", ...).
std::string_view KindName(TTraceKind AKind);
std::optional<TTraceKind> KindFromName(std::string_view AName);

struct TTraceRecord {
  // From 1, one number per record the client made, so a gap shows records
  // the viewer did not get.
  int64_t Seq = 0;
  QDateTime Time;  // UTC, milliseconds
  QString App;
  QString Session;
  TTraceKind Kind = TTraceKind::EnterMethod;
  QString Title;

  // One line of JSON, ending in "\n".
  QByteArray ToJsonLine() const;
  // nullopt for a line that is not a record (not JSON, a field missing, an
  // unknown kind); a trailing line break is allowed.
  static std::optional<TTraceRecord> FromJsonLine(QByteArrayView ALine);
};
