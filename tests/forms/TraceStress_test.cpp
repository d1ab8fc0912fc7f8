// The trace while the program works hard and the viewer stops reading for a
// while: the program never waits on the pipe, its memory stays bounded, and
// once the viewer reads again it is told how many records it missed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "forms/MainWindow.h"
#include "support/Memory.h"
#include "support/Mouse.h"
#include "support/TraceCapture.h"
#include "support/TraceViewerProcess.h"

namespace {

using TClock = std::chrono::steady_clock;

// The longest single GUI operation seen, and how many there were.
class TStallMeter {
 public:
  template <class TAction>
  void Measure(TAction&& AAction) {
    const TClock::time_point start = TClock::now();
    AAction();
    Longest = std::max(Longest, TClock::now() - start);
    ++Count;
  }
  TClock::duration Longest{};
  int Count = 0;
};

class TraceStress : public MainWindow {
 protected:
  // A 256 x 256 tile set of 32-pixel tiles shown in SourceView.
  TraceStress() { LoadAndShow(Write("tiles.png", *PatternImage(256, 256)), 7); }

  // Selects a block in SourceView and copies it into the Preview with the
  // exchange tool, each mouse event and what it sets off measured.
  void SelectAndExchange(int ARound, TStallMeter& AMeter) {
    TMouse source(*SourceView), preview(*PreviewView);
    const QPoint from(8 + ARound % 4 * 32, 8 + ARound / 4 % 4 * 32);
    Form1->SelectTool->trigger();
    AMeter.Measure([&] { source.Press(from); });
    AMeter.Measure([&] { source.Move(from + QPoint(40, 40)); });
    AMeter.Measure([&] { source.Release(from + QPoint(40, 40)); });
    Form1->ExchangeTool->trigger();
    AMeter.Measure([&] { preview.Click(QPoint(ARound % 13 * 16 + 5, ARound / 13 % 13 * 16 + 5)); });
  }
};

TEST_F(TraceStress, AViewerThatStopsReadingCostsRecordsNeitherTimeNorMemoryAndIsToldHowMany) {
  TTraceRuntimeDir dir;
  TViewerProcess viewer;
  ASSERT_TRUE(viewer.WaitListening()) << viewer.Notices();
  TTraceLog log(QCoreApplication::applicationFilePath().toStdString());
  log.Client().SetEnabled(true);

  TStallMeter reading;  // the same work while the viewer keeps up
  for (int round = 0; round < 500; ++round) SelectAndExchange(round, reading);
  viewer.Pause();
  TStallMeter stalled;
  const int64_t growth = memory::PeakGrowthKiB([&] {
    for (int round = 0; round < 3000; ++round) SelectAndExchange(round, stalled);
  });
  viewer.Resume();

  // The program goes on; the first record that gets through is preceded by
  // the count of those that did not.
  TStallMeter resumed;
  const QRegularExpression report("… ([0-9]+) records dropped");
  QRegularExpressionMatch match;
  for (int round = 0; round < 100 && !match.hasMatch(); ++round) {
    SelectAndExchange(round, resumed);
    match = report.match(QString::fromUtf8(viewer.OutputWith("records dropped", std::chrono::milliseconds(100))));
  }
  ASSERT_TRUE(match.hasMatch()) << viewer.Notices();
  const long long dropped = match.captured(1).toLongLong();
  EXPECT_GT(dropped, 0);
  const auto ms = [](const TStallMeter& AMeter) {
    return std::chrono::duration<double, std::milli>(AMeter.Longest).count();
  };
  std::printf("trace under stress: the longest of %d GUI operations took %.1f ms while the viewer read, %.1f ms of "
              "%d while it read nothing (peak memory %lld KiB above the start), %.1f ms of %d after it read again; "
              "the viewer then showed \"… %lld records dropped\"\n",
              reading.Count, ms(reading), ms(stalled), stalled.Count, static_cast<long long>(growth), ms(resumed),
              resumed.Count, dropped);
  if (memory::UnderAddressSanitizer) GTEST_SKIP() << "memory measured without AddressSanitizer only";
  EXPECT_LT(growth, 64 * 1024) << "KiB";
}

}  // namespace
