// The viewer program itself, run as a person runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <tuple>

#include "support/TraceCapture.h"
#include "support/TraceViewerProcess.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

const char* const Time = R"([0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3})";

// The text goes into the pattern unescaped, so the dot in "A.Run" matches any character.
// MatchesRegex must match the whole line, which makes the number of spaces count.
std::string Shown(const std::string& AProgramAndRecord) { return std::string(Time) + "  " + AProgramAndRecord; }

TEST(TraceViewer, TakesOverAStalePipeAndShowsEachProgramWithItsOwnNesting) {
  TTraceRuntimeDir dir;
  // An ordinary file under the pipe's name plays the leftover of a viewer that ended; the new
  // viewer has to remove it before it can listen.
  QFile stale(TPipeConnection::ServerName());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  TViewerProcess viewer;
  ASSERT_TRUE(viewer.WaitListening()) << viewer.Notices();

  {  // a first run of the program, ended before the next
    // The entry never gets its exit. The programs that follow must still start without
    // indentation, which shows that nesting is not shared between connections.
    TTraceClient program("brixel");
    program.SetEnabled(true);
    program.Send("Main", TTraceKind::EnterMethod, "TTileView.NewTileMap");
    program.Send("Main", TTraceKind::Value, "BG_Width = 256");
  }
  TTraceClient first("one");
  TTraceClient second("two");
  first.SetEnabled(true);
  second.SetEnabled(true);
  // One at a time, so the viewer prints them in this order.
  size_t printed = 2;
  // The next record is sent only after asking for one more line, the 3rd, 4th and 5th in turn.
  // Entry and exit of "one" enclose the entry of "two", yet neither program indents the other.
  for (auto [program, kind, title] :
       {std::tuple{&first, TTraceKind::EnterMethod, "A.Run"}, std::tuple{&second, TTraceKind::EnterMethod, "B.Run"},
        std::tuple{&first, TTraceKind::LeaveMethod, "A.Run"}}) {
    program->Send("Main", kind, title);
    viewer.Lines(++printed);
  }
  EXPECT_THAT(viewer.Lines(printed),
              ElementsAre(MatchesRegex(Shown("brixel  → TTileView.NewTileMap")),
                          MatchesRegex(Shown("brixel    = BG_Width = 256")), MatchesRegex(Shown("one  → A.Run")),
                          MatchesRegex(Shown("two  → B.Run")), MatchesRegex(Shown("one  ← A.Run"))));
}

TEST(TraceViewer, JsonPrintsTheRecordsAsTheyCame) {
  TTraceRuntimeDir dir;
  TViewerProcess viewer({"--json"});
  ASSERT_TRUE(viewer.WaitListening()) << viewer.Notices();
  TTraceClient program("brixel");
  program.SetEnabled(true);
  program.Send("Main", TTraceKind::Error, "WMPaint: Range check error");
  const std::vector<std::string> lines = viewer.Lines(1);
  ASSERT_EQ(lines.size(), 1u);
  // Parsing the printed line again proves that the viewer kept it a complete record, not formatted
  // text.
  const std::optional<TTraceRecord> record = TTraceRecord::FromJsonLine(QByteArray::fromStdString(lines[0]));
  ASSERT_TRUE(record) << lines[0];
  EXPECT_EQ(record->Title, "WMPaint: Range check error");
  EXPECT_EQ(record->Seq, 1);
}

TEST(TraceViewer, ASecondViewerLeavesTheFirstAlone) {
  TTraceRuntimeDir dir;
  TTraceListener first;
  TViewerProcess second;
  // The listener in this test process holds the pipe, so Listen fails in the second viewer and its
  // main returns 1 without entering the event loop.
  EXPECT_EQ(second.ExitCode(), 1);
  EXPECT_THAT(second.Notices(), HasSubstr("another viewer is already listening"));
}

}  // namespace
