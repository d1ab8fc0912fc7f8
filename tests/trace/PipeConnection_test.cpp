#include "trace/PipeConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "support/TraceCapture.h"

using testing::ElementsAre;

namespace {

// A little more than the reconnect interval.
void WaitForReconnect() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

std::vector<std::string> Titles(const TTraceListener& AListener) {
  std::vector<std::string> titles;
  for (const TTraceRecord& record : AListener.Records()) titles.push_back(record.Title.toStdString());
  return titles;
}

// The program and its log, switched on by the test, without a viewer unless
// the test starts one.
class PipeConnection : public testing::Test {
 protected:
  void SwitchOn() { FLog.Client().SetEnabled(true); }

  TTraceRuntimeDir FDir;
  TTraceLog FLog{"brixel"};
};

TEST_F(PipeConnection, TheServerNameLiesInTheRuntimeDirectory) {
  EXPECT_EQ(TPipeConnection::ServerName(), FDir.Path() + "/brixel-trace");
}

TEST_F(PipeConnection, AViewerStartedLaterGetsRecordsFromTheFirstAttemptASecondAfterTheLast) {
  SwitchOn();
  SiMain->EnterMethod("Lost.BeforeTheViewer");
  TTraceListener viewer;
  SiMain->EnterMethod("Lost.WithinASecondOfTheLastAttempt");
  viewer.Settle();
  WaitForReconnect();
  SiMain->EnterMethod("Sent.AfterASecond");
  SiMain->LeaveMethod("Sent.AfterASecond");
  viewer.Settle();
  EXPECT_THAT(Titles(viewer), ElementsAre("Sent.AfterASecond", "Sent.AfterASecond"));
  EXPECT_EQ(viewer.Records()[0].Seq, 3) << "lost records keep their numbers";
}

TEST_F(PipeConnection, AViewerThatGoesAwayCostsRecordsAndARestartedOneGetsTheNewOnes) {
  auto viewer = std::make_unique<TTraceListener>();
  SwitchOn();
  SiMain->EnterMethod("Sent.First");
  viewer->Settle();
  EXPECT_THAT(Titles(*viewer), ElementsAre("Sent.First"));

  viewer.reset();
  SiMain->EnterMethod("Lost.WhileTheViewerIsAway");
  SiMain->EnterMethod("Lost.Again");
  viewer = std::make_unique<TTraceListener>();
  WaitForReconnect();
  SiMain->EnterMethod("Sent.AfterTheRestart");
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
  for (int i = 0; i < written; ++i) SiMain->LogInteger(padding, i);

  viewer.Settle();
  SiMain->EnterMethod("Sent.AfterReadingUp");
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
