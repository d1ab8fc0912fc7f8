/*
 * Feeds JSON lines to a TTraceFormatter and compares the text it returns. Line builds one
 * serialized record, and Shown runs a whole sequence through a single formatter, because the
 * nesting depth is state carried from one line to the next. The remaining tests cover input that
 * is no record and the JSON style.
 */
#include "trace/TraceFormatter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using testing::ElementsAre;

namespace {

// The millisecond serves as sequence number and as offset from noon: 3 gives record 3 at
// 12:00:00.003. The result ends with a line break, as it does on the pipe.
QByteArray Line(TTraceKind AKind, const char* ATitle, int AMillisecond) {
  const QDateTime time = QDateTime::fromString("2026-03-04T12:00:00.000Z", Qt::ISODateWithMs).addMSecs(AMillisecond);
  return TTraceRecord{AMillisecond, time, "brixel", "Main", AKind, ATitle}.ToJsonLine();
}

// What a text formatter shows for records written one millisecond apart
// from 12:00:00.001 on.
std::vector<std::string> Shown(std::initializer_list<std::pair<TTraceKind, const char*>> ARecords) {
  // UTC is given explicitly, so the expected times do not depend on the time zone of the machine.
  TTraceFormatter formatter(TTraceFormatter::TStyle::Text, QTimeZone::utc());
  std::vector<std::string> shown;
  int millisecond = 0;
  for (const auto& [kind, title] : ARecords)
    shown.push_back(formatter.Format(Line(kind, title, ++millisecond)).toStdString());
  return shown;
}

constexpr TTraceKind Enter = TTraceKind::EnterMethod, Leave = TTraceKind::LeaveMethod;

TEST(TraceFormatter, ShowsTimeProgramMarkerAndTitleIndentedByNesting) {
  // An entry is printed at the current depth and then deepens it by two spaces; an exit is printed
  // at the depth of its entry. The value stands inside two entries and so gets four extra spaces.
  EXPECT_THAT(
      Shown({{Enter, "TTileView.SetTileMap"},
             {Enter, "TTileView.UpdateBackground"},
             {TTraceKind::Value, "BG_Width = 105"},
             {TTraceKind::Error, "UpdateBackground: Range check error"},
             {Leave, "TTileView.UpdateBackground"},
             {Leave, "TTileView.SetTileMap"},
             {TTraceKind::Dropped, "3 records dropped"}}),
      ElementsAre("12:00:00.001  brixel  → TTileView.SetTileMap",
                  "12:00:00.002  brixel    → TTileView.UpdateBackground", "12:00:00.003  brixel      = BG_Width = 105",
                  "12:00:00.004  brixel      ! UpdateBackground: Range check error",
                  "12:00:00.005  brixel    ← TTileView.UpdateBackground",
                  "12:00:00.006  brixel  ← TTileView.SetTileMap", "12:00:00.007  brixel  … 3 records dropped"));
}

// An operation left by an exception has no exit; the exit of the operation
// around it closes both, and an exit without an entry changes nothing.
TEST(TraceFormatter, AnExitClosesEntriesInsideItThatNeverGotOne) {
  // The exit of WMClick drops CopySelectedTile along with it and returns to depth zero. Stray
  // matches no open entry, so DrawGrid still starts at the left edge.
  EXPECT_THAT(
      Shown({{Enter, "TTileView.WMClick"},
             {Enter, "TTileView.CopySelectedTile"},
             {Leave, "TTileView.WMClick"},
             {Leave, "TTileView.Stray"},
             {Enter, "TTileView.DrawGrid"}}),
      ElementsAre("12:00:00.001  brixel  → TTileView.WMClick", "12:00:00.002  brixel    → TTileView.CopySelectedTile",
                  "12:00:00.003  brixel  ← TTileView.WMClick", "12:00:00.004  brixel  ← TTileView.Stray",
                  "12:00:00.005  brixel  → TTileView.DrawGrid"));
}

TEST(TraceFormatter, ALineThatIsNoRecordIsShownAsItCame) {
  TTraceFormatter formatter(TTraceFormatter::TStyle::Text, QTimeZone::utc());
  EXPECT_EQ(formatter.Format("hello viewer\r\n"), "? hello viewer");
}

TEST(TraceFormatter, JsonStylePassesEveryLineThroughWithoutItsLineBreak) {
  TTraceFormatter formatter(TTraceFormatter::TStyle::Json);
  const QByteArray line = Line(TTraceKind::EnterMethod, "TTileView.Create", 1);
  // ToJsonLine ends in a single line break, which chopped(1) takes off.
  EXPECT_EQ(formatter.Format(line), QString::fromUtf8(line.chopped(1)));
  EXPECT_EQ(formatter.Format("not json\n"), "not json");
}

}  // namespace
