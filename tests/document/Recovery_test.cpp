#include "document/Recovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "support/EnvironmentFolder.h"
#include "support/MapTesting.h"

using testing::HasSubstr;

namespace {

using namespace std::chrono_literals;

// A map as an editor holds it, with a clock the test moves.
struct TEditorMap {
  std::unique_ptr<TPngImage> Map = PatternImage(24, 16);
  int32_t TileSize = 8, CountX = 3, CountY = 2;
  QString FileName = "/maps/town square.png";
  TFileStamps::TStamp FileStamp{TFileStamps::TStamp::fsRead, QByteArray::fromHex("00ff0102030405060708090a0b0c0d0e")};
  std::chrono::steady_clock::time_point Now{};

  TRecovery::TMapSource Source() {
    return [this] {
      auto copy = std::make_unique<TPngImage>();
      copy->Assign(*Map);
      return TRecovery::TCopy{TMapState{std::move(copy), TileSize, CountX, CountY, TRect{8, 0, 16, 8}, FileName},
                              FileStamp};
    };
  }
  TRecovery::TClock Clock() {
    return [this] { return Now; };
  }
  // A change made after a minute without writes: written at once.
  void ChangeLater(TRecovery& ARecovery, TColor AColour) {
    Now += 61s;
    Map->SetPixel(1, 2, AColour);
    ARecovery.MapChanged();
    ARecovery.WaitForWrite();
  }
};

class Recovery : public testing::Test {
 protected:
  QStringList Files() const { return QDir(TRecovery::DefaultFolder()).entryList(QDir::Files); }

  // The colour of the pixel ChangeLater sets, as the copy holds it.
  static TColor ChangedPixel(const QString& AFile) {
    TPngImage copy;
    copy.LoadFromFile(AFile.toStdString());
    return copy.Pixel(1, 2);
  }

  // Runs ABody in a child process that ends without any clean-up, as a
  // crash ends a program.
  static void InCrashingProcess(const std::function<void()>& ABody) {
    const pid_t child = fork();
    if (child == 0) {
      const bool ran = Guarded(ABody);
      std::_Exit(ran ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  // A copy of Map, with its pixel (1, 2) changed to AColour here too, left
  // by an instance that died.
  void CrashedWith(TColor AColour) {
    Map.Map->SetPixel(1, 2, AColour);
    InCrashingProcess([this, AColour] {
      // Never destroyed: the process ends before any clean-up.
      auto* crashed = new TRecovery(Map.Source(), TRecovery::DefaultFolder(), 1min, Map.Clock());
      Map.ChangeLater(*crashed, AColour);
    });
  }

  // Answers the offers in turn with AAnswers, noting the file name of each
  // map offered; any offer past them is a failure.
  TRecovery::TAsk Answers(std::vector<bool> AAnswers) {
    return [this, AAnswers, asked = size_t{0}](const TMapState& AMap, const QDateTime& ATime) mutable {
      Offered.push_back(AMap.FileName);
      EXPECT_TRUE(ATime.isValid());
      EXPECT_LT(asked, AAnswers.size()) << "an offer too many";
      return asked < AAnswers.size() && AAnswers[asked++];
    };
  }
  std::vector<QString> Offered;

  TEnvironmentFolder Home{"XDG_DATA_HOME"};
  TEditorMap Map;
};

TEST_F(Recovery, KeepsItsCopyInTheDataFolder) {
  EXPECT_TRUE(TRecovery::DefaultFolder().startsWith(Home.Path())) << TRecovery::DefaultFolder().toStdString();
}

TEST_F(Recovery, WritesAtTheFirstChangeAfterAMinuteWithoutWrites) {
  TRecovery recovery(Map.Source(), TRecovery::DefaultFolder(), 1min, Map.Clock());
  Map.Now += 59s;
  recovery.MapChanged();
  recovery.WaitForWrite();
  EXPECT_FALSE(QFile::exists(recovery.CopyFile()));

  Map.ChangeLater(recovery, clRed);
  EXPECT_EQ(ChangedPixel(recovery.CopyFile()), clRed);

  // Soon after a write, a change waits for the timer.
  Map.Now += 30s;
  Map.Map->SetPixel(1, 2, clWhite);
  recovery.MapChanged();
  recovery.WaitForWrite();
  EXPECT_EQ(ChangedPixel(recovery.CopyFile()), clRed);

  Map.ChangeLater(recovery, clGray);
  EXPECT_EQ(ChangedPixel(recovery.CopyFile()), clGray);
}

TEST_F(Recovery, TimerWritesWhileModifiedAndStopsWhenSaved) {
  TRecovery recovery(Map.Source(), TRecovery::DefaultFolder(), 20ms);
  const auto* timer = recovery.findChild<QTimer*>("RecoveryTimer");
  ASSERT_TRUE(timer);
  recovery.MapChanged();
  EXPECT_TRUE(timer->isActive());
  for (QDeadlineTimer deadline(10s); !QFile::exists(recovery.CopyFile()) && !deadline.hasExpired();) QTest::qWait(10);
  ASSERT_TRUE(QFile::exists(recovery.CopyFile()));
  recovery.MapUnmodified();
  EXPECT_FALSE(timer->isActive());
  recovery.WaitForWrite();
  EXPECT_EQ(Files(), QStringList());
}

struct TEndCase {
  const char* Name;
  std::function<void(std::unique_ptr<TRecovery>&, TEditorMap&)> End;
};

class RecoveryEnd : public Recovery, public testing::WithParamInterface<TEndCase> {};

TEST_P(RecoveryEnd, LeavesNothingBehind) {
  auto recovery = std::make_unique<TRecovery>(Map.Source(), TRecovery::DefaultFolder(), 1min, Map.Clock());
  Map.ChangeLater(*recovery, clRed);
  ASSERT_EQ(Files().size(), 2);  // the copy and its lock
  GetParam().End(recovery, Map);
  // A write still running hands its end to the event loop.
  for (QDeadlineTimer deadline(10s); !Files().isEmpty() && !deadline.hasExpired();) QTest::qWait(10);
  EXPECT_EQ(Files(), QStringList());
}

// A save while the copy is still being written must not leave it behind.
void SavedDuringWrite(std::unique_ptr<TRecovery>& ARecovery, TEditorMap& AMap) {
  AMap.Now += 61s;
  ARecovery->MapChanged();
  ARecovery->MapUnmodified();
}

INSTANTIATE_TEST_SUITE_P(Ends, RecoveryEnd,
                         testing::Values(TEndCase{"Saved", [](auto& ARecovery, auto&) { ARecovery->MapUnmodified(); }},
                                         TEndCase{"Closed", [](auto& ARecovery, auto&) { ARecovery.reset(); }},
                                         TEndCase{"SavedDuringWrite", SavedDuringWrite}),
                         [](const testing::TestParamInfo<TEndCase>& AInfo) { return AInfo.param.Name; });

TEST_F(Recovery, NextStartRestoresTheCopyOfAnInstanceThatDied) {
  CrashedWith(clRed);
  std::optional<TRecovery::TCopy> restored;
  {
    TRecovery second(Map.Source());
    restored = second.OfferRestore(Answers({true}));
    ASSERT_TRUE(restored);
    // Until the restored map is saved, the copy is the new instance's.
    const QString id = QFileInfo(second.CopyFile()).completeBaseName();
    EXPECT_EQ(Files(), QStringList({id + ".lock", id + ".png"}));
  }
  EXPECT_EQ(Offered, std::vector<QString>{"/maps/town square.png"});
  EXPECT_TRUE(SamePixels(*restored->State.Map, *Map.Map));
  EXPECT_EQ(restored->State.Map->Chunks(), Map.Map->Chunks());
  EXPECT_EQ(restored->State.TileSize, 8);
  EXPECT_EQ(restored->State.TileCountX, 3);
  EXPECT_EQ(restored->State.TileCountY, 2);
  EXPECT_EQ(restored->State.Selection, (TRect{0, 0, 8, 8})) << "the first tile";
  EXPECT_EQ(restored->State.FileName, Map.FileName);
  EXPECT_EQ(restored->FileStamp, Map.FileStamp);
  EXPECT_EQ(Files(), QStringList());
}

TEST_F(Recovery, DiscardedCopyIsGoneAndTheNextIsOffered) {
  CrashedWith(clRed);
  Map.FileName.clear();
  CrashedWith(clGray);
  TRecovery third(Map.Source());
  const std::optional<TRecovery::TCopy> restored = third.OfferRestore(Answers({false, true}));
  ASSERT_TRUE(restored);
  EXPECT_EQ(Offered, (std::vector<QString>{"", "/maps/town square.png"}));
  EXPECT_EQ(restored->State.Map->Pixel(1, 2), clRed);  // the newest, discarded, had grey
  EXPECT_EQ(restored->State.FileName, "/maps/town square.png");
  const QString id = QFileInfo(third.CopyFile()).completeBaseName();
  EXPECT_EQ(Files(), QStringList({id + ".lock", id + ".png"}));
}

// Two instances died, the second later (grey after red); a third runs. With
// DropLocks the dead ones' lock files are gone, as a start that looked at
// them and left them removes them.
struct TTwoDeadCase {
  const char* Name;
  bool DropLocks;
};
void PrintTo(const TTwoDeadCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class RecoveryOfTwo : public Recovery, public testing::WithParamInterface<TTwoDeadCase> {};

TEST_P(RecoveryOfTwo, EachCopyIsOfferedAtEachStartUntilRestored) {
  CrashedWith(clRed);
  CrashedWith(clGray);
  if (GetParam().DropLocks) {
    for (const QString& lock : QDir(TRecovery::DefaultFolder()).entryList({"*.lock"}, QDir::Files))
      ASSERT_TRUE(QFile::remove(TRecovery::DefaultFolder() + '/' + lock));
  }
  TEditorMap other;
  TRecovery running(other.Source(), TRecovery::DefaultFolder(), 1min, other.Clock());
  other.ChangeLater(running, clWhite);

  // Each start restores the newest copy left, then ends normally.
  for (const TColor colour : {clGray, clRed}) {
    TRecovery start(Map.Source());
    const std::optional<TRecovery::TCopy> restored = start.OfferRestore(Answers({true}));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->State.Map->Pixel(1, 2), colour);
  }
  TRecovery last(Map.Source());
  EXPECT_FALSE(last.OfferRestore(Answers({})));
  const QString id = QFileInfo(running.CopyFile()).completeBaseName();
  EXPECT_EQ(Files(), QStringList({id + ".lock", id + ".png"}));
}

INSTANTIATE_TEST_SUITE_P(Locks, RecoveryOfTwo,
                         testing::Values(TTwoDeadCase{"Stale", false}, TTwoDeadCase{"Missing", true}),
                         [](const testing::TestParamInfo<TTwoDeadCase>& AInfo) { return AInfo.param.Name; });

TEST_F(Recovery, RunningInstancesKeepTheirOwnCopies) {
  TRecovery first(Map.Source(), TRecovery::DefaultFolder(), 1min, Map.Clock());
  TEditorMap other;
  TRecovery second(other.Source(), TRecovery::DefaultFolder(), 1min, other.Clock());
  Map.ChangeLater(first, clRed);
  other.ChangeLater(second, clGray);
  EXPECT_NE(first.CopyFile(), second.CopyFile());

  TRecovery third(Map.Source());
  EXPECT_FALSE(third.OfferRestore(Answers({})));
  EXPECT_EQ(ChangedPixel(first.CopyFile()), clRed);
  EXPECT_EQ(ChangedPixel(second.CopyFile()), clGray);
}

struct TDamageCase {
  const char* Name;
  std::function<void(const QString& AFile)> Damage;
};

class RecoveryDamaged : public Recovery, public testing::WithParamInterface<TDamageCase> {};

TEST_P(RecoveryDamaged, IsRefusedOnceAndRemoved) {
  CrashedWith(clRed);
  const QStringList copies = QDir(TRecovery::DefaultFolder()).entryList({"*.png"}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  GetParam().Damage(TRecovery::DefaultFolder() + '/' + copies[0]);

  TErrorBoxes errors;
  TRecovery next(Map.Source());
  EXPECT_FALSE(next.OfferRestore(Answers({})));
  ASSERT_EQ(errors.Messages.size(), 1);
  EXPECT_NE(errors.Messages[0].find("recovery copy"), std::string::npos) << errors.Messages[0];
  EXPECT_EQ(Files(), QStringList());
  EXPECT_FALSE(next.OfferRestore(Answers({})));
  EXPECT_EQ(errors.Messages.size(), 1);
}

void Truncate(const QString& AFile) { QFile(AFile).resize(QFile(AFile).size() / 2); }

void FlipAByte(const QString& AFile) {
  QFile file(AFile);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x40);
  file.seek(0);
  file.write(bytes);
}

// A PNG without the tile size and counts.
void PlainPicture(const QString& AFile) { PatternImage(4, 4)->SaveToFile(AFile.toStdString()); }

INSTANTIATE_TEST_SUITE_P(Damages, RecoveryDamaged,
                         testing::Values(TDamageCase{"Truncated", Truncate}, TDamageCase{"FlippedByte", FlipAByte},
                                         TDamageCase{"PlainPicture", PlainPicture}),
                         [](const testing::TestParamInfo<TDamageCase>& AInfo) { return AInfo.param.Name; });

TEST_F(Recovery, WriteFailureIsReportedOnce) {
  QFile blocker(Home.Path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  TErrorBoxes errors;
  TRecovery recovery(Map.Source(), blocker.fileName() + "/recovery", 1min, Map.Clock());
  Map.ChangeLater(recovery, clRed);
  Map.ChangeLater(recovery, clGray);
  ASSERT_EQ(errors.Messages.size(), 1);
  EXPECT_THAT(errors.Messages[0], HasSubstr('"' + blocker.fileName().toStdString() + "/recovery\": "));
  EXPECT_THAT(errors.Messages[0], HasSubstr(std::strerror(ENOTDIR)));
}

// The system refuses the lock's bytes, as a full disk does: here a limit of
// no bytes a file, in a process of its own.
TEST_F(Recovery, ARefusedLockIsReportedWithTheSystemsReason) {
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  InCrashingProcess([&] {
    TErrorBoxes errors;
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit noBytes{0, 0};
    setrlimit(RLIMIT_FSIZE, &noBytes);
    TRecovery recovery(Map.Source(), TRecovery::DefaultFolder(), 1min, Map.Clock());
    Map.ChangeLater(recovery, clRed);
    for (const std::string& message : errors.Messages) write(channel[1], message.data(), message.size());
  });
  close(channel[1]);
  std::string message(4096, '\0');
  message.resize(static_cast<size_t>(std::max<ssize_t>(read(channel[0], message.data(), message.size()), 0)));
  close(channel[0]);
  EXPECT_THAT(message, HasSubstr(".lock\" of the recovery copy: " + std::string(std::strerror(EFBIG))));
}

}  // namespace
