#include "trace/PipeConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>

#include "support/TraceCapture.h"

using testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> Titles(const TTraceListener& AListener) {
  std::vector<std::string> titles;
  for (const TTraceRecord& record : AListener.Records()) titles.push_back(record.Title.toStdString());
  return titles;
}

// The program's log client and its session "Main", switched on by the test,
// without a viewer unless the test starts one. The client's clock stands
// still until the test moves it.
class PipeConnection : public testing::Test {
 protected:
  void SwitchOn() { FClient.SetEnabled(true); }
  void Wait(std::chrono::milliseconds ATime) { FNow += ATime; }
  void WaitForReconnect() { Wait(TPipeConnection::DefaultReconnectInterval); }

  TTraceRuntimeDir FDir;
  std::chrono::steady_clock::time_point FNow;
  TTraceClient FClient{"brixel", [this] { return FNow; }};
  TTraceSession& FMain = FClient.AddSession("Main");
};

TEST_F(PipeConnection, TheServerNameLiesInTheRuntimeDirectory) {
  EXPECT_EQ(TPipeConnection::ServerName(), FDir.Path() + "/brixel-trace");
}

TEST_F(PipeConnection, AViewerStartedLaterGetsRecordsFromTheFirstAttemptASecondAfterTheLast) {
  SwitchOn();
  FMain.EnterMethod("Lost.BeforeTheViewer");
  TTraceListener viewer;
  FMain.EnterMethod("Lost.AtOnce");
  Wait(TPipeConnection::DefaultReconnectInterval - 1ms);
  FMain.EnterMethod("Lost.JustWithinASecondOfTheLastAttempt");
  viewer.Settle();
  Wait(1ms);
  FMain.EnterMethod("Sent.AfterASecond");
  FMain.LeaveMethod("Sent.AfterASecond");
  viewer.Settle();
  EXPECT_THAT(Titles(viewer), ElementsAre("Sent.AfterASecond", "Sent.AfterASecond"));
  EXPECT_EQ(viewer.Records()[0].Seq, 4) << "lost records keep their numbers";
}

TEST_F(PipeConnection, AViewerThatGoesAwayCostsRecordsAndARestartedOneGetsTheNewOnes) {
  auto viewer = std::make_unique<TTraceListener>();
  SwitchOn();
  FMain.EnterMethod("Sent.First");
  viewer->Settle();
  EXPECT_THAT(Titles(*viewer), ElementsAre("Sent.First"));

  viewer.reset();
  FMain.EnterMethod("Lost.WhileTheViewerIsAway");
  FMain.EnterMethod("Lost.Again");
  viewer = std::make_unique<TTraceListener>();
  FMain.EnterMethod("Lost.WithinASecondOfTheLastAttempt");
  WaitForReconnect();
  FMain.EnterMethod("Sent.AfterTheRestart");
  viewer->Settle();
  EXPECT_THAT(Titles(*viewer), ElementsAre("Sent.AfterTheRestart"));
}

// The viewer reads nothing while the program writes far more than the pipe
// and the buffer hold. Writing must go on (a blocking write would hang this
// test), the surplus is lost, and once the viewer has read up it is told how
// many records it missed: exactly the gap in the numbers.
TEST_F(PipeConnection, AViewerThatDoesNotReadCostsRecordsAndIsToldHowMany) {
  TTraceListener viewer;
  SwitchOn();
  const std::string padding(200, 'x');
  const int written = 12000;  // about 3.5 MiB of lines
  for (int i = 0; i < written; ++i) FMain.LogInteger(padding, i);

  viewer.Settle();
  FMain.EnterMethod("Sent.AfterReadingUp");
  ASSERT_TRUE(viewer.WaitFor(
      [&] { return !viewer.Records().empty() && viewer.Records().back().Title == "Sent.AfterReadingUp"; }));

  const std::vector<TTraceRecord>& records = viewer.Records();
  const size_t kept = records.size() - 2;
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, static_cast<size_t>(written));
  for (size_t i = 0; i < kept; ++i) {
    EXPECT_EQ(records[i].Seq, static_cast<int64_t>(i + 1));
    EXPECT_EQ(records[i].Title.toStdString(), padding + " = " + std::to_string(i));
  }
  const TTraceRecord& dropped = records[kept];
  EXPECT_EQ(dropped.Kind, TTraceKind::Dropped);
  const int64_t missing = written - static_cast<int64_t>(kept);
  EXPECT_EQ(dropped.Title.toStdString(), std::to_string(missing) + " records dropped");
  EXPECT_EQ(dropped.Seq, written + 1);
  EXPECT_EQ(records.back().Seq, written + 2);
}

}  // namespace
