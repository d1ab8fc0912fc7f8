/*
 * Writes a record as one line of JSON and reads it back. The writer builds the text by hand and
 * escapes control characters, so a line break inside a title cannot end the line early. The reader
 * uses Qt's parser, accepts the fields in any order and returns nothing when one is absent or the
 * kind or time is not understood. Both take the kind names from one table.
 */
#include "trace/TraceRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<TTraceKind, std::string_view>, 5> KindNames{{
    {TTraceKind::EnterMethod, "EnterMethod"},
    {TTraceKind::LeaveMethod, "LeaveMethod"},
    {TTraceKind::Value, "Value"},
    {TTraceKind::Error, "Error"},
    {TTraceKind::Dropped, "Dropped"},
}};

// A JSON string literal. The text is valid UTF-8 (it comes from a QString),
// so only quotes, backslashes and control characters need escaping.
void AppendJsonString(QByteArray& AOut, const QString& AText) {
  AOut += '"';
  for (const char c : AText.toUtf8()) {
    // Unsigned, because the bytes of a multi-byte character can be negative as plain char and
    // would then pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      AOut += '\\';
      AOut += c;
    } else if (byte < 0x20) {
      AOut += "\\u00";
      AOut += "0123456789abcdef"[byte >> 4];
      AOut += "0123456789abcdef"[byte & 0xF];
    } else {
      AOut += c;
    }
  }
  AOut += '"';
}

}  // namespace

std::string_view KindName(TTraceKind AKind) {
  for (const auto& [kind, name] : KindNames)
    if (kind == AKind) return name;
  // This name is not in the table, so FromJsonLine turns down a record that carries it.
  return "Unknown";
}

std::optional<TTraceKind> KindFromName(std::string_view AName) {
  for (const auto& [kind, name] : KindNames)
    if (name == AName) return kind;
  return std::nullopt;
}

QByteArray TTraceRecord::ToJsonLine() const {
  QByteArray line;
  line.reserve(160 + Title.size());
  line += "{\"seq\":" + QByteArray::number(Seq);
  // In UTC the text ends in "Z", so a reader in another time zone gets the same instant.
  line += ",\"time\":\"" + Time.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '"';
  line += ",\"app\":";
  AppendJsonString(line, App);
  line += ",\"session\":";
  AppendJsonString(line, Session);
  line += ",\"kind\":\"";
  line += KindName(Kind);
  line += "\",\"title\":";
  AppendJsonString(line, Title);
  line += "}\n";
  return line;
}

std::optional<TTraceRecord> TTraceRecord::FromJsonLine(QByteArrayView ALine) {
  const QJsonDocument document = QJsonDocument::fromJson(ALine.toByteArray());
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  for (const char* field : {"seq", "time", "app", "session", "kind", "title"})
    if (!object.contains(QLatin1String(field))) return std::nullopt;
  const std::optional<TTraceKind> kind = KindFromName(object["kind"].toString().toStdString());
  const QDateTime time = QDateTime::fromString(object["time"].toString(), Qt::ISODateWithMs);
  if (!kind || !time.isValid()) return std::nullopt;
  return TTraceRecord{.Seq = object["seq"].toInteger(),
                      .Time = time.toUTC(),
                      .App = object["app"].toString(),
                      .Session = object["session"].toString(),
                      .Kind = *kind,
                      .Title = object["title"].toString()};
}
