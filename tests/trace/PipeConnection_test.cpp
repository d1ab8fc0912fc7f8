#include "trace/PipeConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <chrono>
#include <memory>
#include <vector>

#include "support/Memory.h"
#include "support/TraceCapture.h"

using testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> Titles(const TTraceListener& AListener) {
  std::vector<std::string> titles;
  for (const TTraceRecord& record : AListener.Records()) titles.push_back(record.Title.toStdString());
  return titles;
}

// No viewer: a listener that sends whoever connects as much as the pipe
// takes, and reads nothing. Little waits here, so what the pipe does not take
// costs the test no memory.
class TFlooder {
 public:
  TFlooder() {
    if (!FServer.listen(TPipeConnection::ServerName())) ADD_FAILURE() << FServer.errorString().toStdString();
  }

  // Takes new connections, drops those that are gone and fills the others.
  void Flood() {
    while (QLocalSocket* peer = FServer.nextPendingConnection()) {
      FPeers.emplace_back(peer);
      ++FConnections;
    }
    std::erase_if(FPeers, [](const std::unique_ptr<QLocalSocket>& APeer) {
      return APeer->state() != QLocalSocket::ConnectedState;
    });
    for (const std::unique_ptr<QLocalSocket>& peer : FPeers)
      while (peer->state() == QLocalSocket::ConnectedState && peer->bytesToWrite() == 0) {
        peer->write(FBlock);
        peer->flush();
        FSent += FBlock.size();
      }
  }

  int64_t Sent() const { return FSent; }
  int Connections() const { return FConnections; }

 private:
  QLocalServer FServer;
  std::vector<std::unique_ptr<QLocalSocket>> FPeers;  // children of FServer, deleted here when gone
  const QByteArray FBlock = QByteArray(64 << 10, 'x');
  int64_t FSent = 0;
  int FConnections = 0;
};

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

// Whatever a peer sends while the program writes records and its event loop
// runs is not kept: the peer is cut off, connected to again a second later,
// and cut off again.
TEST_F(PipeConnection, APeerThatFloodsThePipeIsCutOffAndCostsNoMemory) {
  TFlooder flooder;
  SwitchOn();
  constexpr int64_t Flood = int64_t{128} << 20;
  const int64_t growth = memory::PeakGrowthKiB([&] {
    for (int round = 0; flooder.Sent() < Flood && round < 100'000; ++round) {
      FMain.EnterMethod("Sent.WhileFlooded");
      QCoreApplication::processEvents();
      flooder.Flood();
      WaitForReconnect();
    }
  });
  EXPECT_GE(flooder.Sent(), Flood);
  EXPECT_GT(flooder.Connections(), 1);
  if (memory::UnderAddressSanitizer) GTEST_SKIP() << "memory measured without AddressSanitizer only";
  EXPECT_LT(growth, 64 * 1024) << "KiB";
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
