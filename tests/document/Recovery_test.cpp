#include "document/Recovery.h"

#include <gmock/gmock.h>
#include <fcntl.h>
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
#include "support/Memory.h"

using testing::HasSubstr;
using testing::StartsWith;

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

  // What ABody, run as InCrashingProcess runs it, returns (a few lines).
  static std::string ChildOutput(const std::function<std::string()>& ABody) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    InCrashingProcess([&] {
      const std::string text = ABody();
      EXPECT_EQ(write(channel[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    });
    close(channel[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t read = 0; (read = ::read(channel[0], buffer, sizeof buffer)) > 0;) output.append(buffer, read);
    close(channel[0]);
    return output;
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

  // Answers the questions about damaged copies in turn with AAnswers, noting
  // each reason given; any question past them is a failure.
  TRecovery::TAskRemoval Removals(std::vector<bool> AAnswers) {
    return [this, AAnswers, asked = size_t{0}](const QString& ACopy, const QString& AReason) mutable {
      Damages.push_back(AReason.toStdString());
      EXPECT_TRUE(ACopy.startsWith(TRecovery::DefaultFolder())) << ACopy.toStdString();
      EXPECT_LT(asked, AAnswers.size()) << "a question too many";
      return asked < AAnswers.size() && AAnswers[asked++];
    };
  }
  std::vector<std::string> Damages;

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
    restored = second.OfferRestore(Answers({true}), Removals({}));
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

// A map narrower than its 16 columns was once kept with tiles of 0 pixels:
// its copy is no damage, and the restore gives it a grid that fits.
TEST_F(Recovery, ACopyWhoseTilesHaveNoPixelsIsOfferedAndKept) {
  Map.TileSize = 0;
  CrashedWith(clRed);
  TRecovery second(Map.Source());
  TErrorBoxes errors;
  const std::optional<TRecovery::TCopy> restored = second.OfferRestore(Answers({true}), Removals({}));
  ASSERT_TRUE(restored);
  EXPECT_TRUE(SamePixels(*restored->State.Map, *Map.Map));
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages[0];
}

TEST_F(Recovery, DiscardedCopyIsGoneAndTheNextIsOffered) {
  CrashedWith(clRed);
  Map.FileName.clear();
  CrashedWith(clGray);
  TRecovery third(Map.Source());
  const std::optional<TRecovery::TCopy> restored = third.OfferRestore(Answers({false, true}), Removals({}));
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
    const std::optional<TRecovery::TCopy> restored = start.OfferRestore(Answers({true}), Removals({}));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->State.Map->Pixel(1, 2), colour);
  }
  TRecovery last(Map.Source());
  EXPECT_FALSE(last.OfferRestore(Answers({}), Removals({})));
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
  EXPECT_FALSE(third.OfferRestore(Answers({}), Removals({})));
  EXPECT_EQ(ChangedPixel(first.CopyFile()), clRed);
  EXPECT_EQ(ChangedPixel(second.CopyFile()), clGray);
}

// A copy that cannot be read at a start. Only a copy whose content proved
// damaged is removed, and only when the user agrees; a failure that may pass
// (memory, file handles) keeps it for the next start.
struct TReadFailure {
  const char* Name;
  std::function<void(const QString& ACopy)> Damage;  // none: the copy is sound
  std::function<void()> Limit;                       // of the first start that reads it; none: none
  bool ProvedDamaged;
  std::string Reason;  // in the question or the error
  int32_t Side;        // of the map
  friend void PrintTo(const TReadFailure& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class RecoveryReadFailure : public Recovery, public testing::WithParamInterface<TReadFailure> {};

TEST_P(RecoveryReadFailure, RemovesOnlyAProvedDamageAndOnlyWhenTheUserAgrees) {
  const TReadFailure& failure = GetParam();
  if (failure.Limit && memory::UnderAddressSanitizer) GTEST_SKIP() << "limits without AddressSanitizer only";
  Map.Map = PatternImage(failure.Side, failure.Side);
  Map.CountX = Map.CountY = failure.Side / Map.TileSize;
  CrashedWith(clRed);
  const QStringList copies = QDir(TRecovery::DefaultFolder()).entryList({"*.png"}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  const QString copy = TRecovery::DefaultFolder() + '/' + copies[0];
  if (failure.Damage) failure.Damage(copy);

  // The first start, under the limit, keeps a damaged copy when asked.
  const std::string firstStart = ChildOutput([&] {
    if (failure.Limit) failure.Limit();
    const TErrorBoxes errors;
    TRecovery start(Map.Source());
    std::string told = start.OfferRestore(Answers({}), Removals({false})) ? "restored\n" : "";
    for (const std::string& reason : Damages) told += "asked: " + reason + "\n";
    for (const std::string& message : errors.Messages) told += "error: " + message + "\n";
    return told;
  });
  EXPECT_THAT(firstStart, HasSubstr(failure.Reason));
  EXPECT_THAT(firstStart, StartsWith(failure.ProvedDamaged ? "asked: " : "error: "));
  EXPECT_EQ(std::count(firstStart.begin(), firstStart.end(), '\n'), 1) << firstStart;
  if (!failure.ProvedDamaged) {
    EXPECT_THAT(firstStart, HasSubstr("is kept and offered again at the next start"));
  }
  EXPECT_TRUE(QFile::exists(copy));

  // The next start: a damaged copy is asked about again and removed; a sound one restored.
  const TErrorBoxes errors;
  {
    TRecovery next(Map.Source());
    const std::optional<TRecovery::TCopy> restored =
        next.OfferRestore(Answers(failure.ProvedDamaged ? std::vector<bool>{} : std::vector<bool>{true}),
                          Removals(failure.ProvedDamaged ? std::vector<bool>{true} : std::vector<bool>{}));
    ASSERT_EQ(restored.has_value(), !failure.ProvedDamaged);
    if (restored) {
      EXPECT_EQ(restored->State.Map->Pixel(1, 2), clRed);
    }
  }
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_EQ(Files(), QStringList());
  TRecovery last(Map.Source());
  EXPECT_FALSE(last.OfferRestore(Answers({}), Removals({})));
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

// Address space for little more than the process holds now. The map's
// planes are larger than any block the allocator keeps for reuse.
void LittleMemory() {
  const rlimit space{static_cast<rlim_t>(memory::StatusKiB("VmSize:") + 4096) << 10, RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &space);
}

// Every file handle taken but one, which the copy's lock takes. The dead
// instance's lock is gone, as a start that looked at the copy leaves it: a
// stale one would take a second handle while it is replaced.
void OneFileHandle() {
  for (const QString& lock : QDir(TRecovery::DefaultFolder()).entryList({"*.lock"}, QDir::Files))
    QFile::remove(TRecovery::DefaultFolder() + '/' + lock);
  rlimit handles{};
  getrlimit(RLIMIT_NOFILE, &handles);
  handles.rlim_cur = std::min<rlim_t>(handles.rlim_cur, 1024);
  setrlimit(RLIMIT_NOFILE, &handles);
  int last = -1;
  for (int handle; (handle = open("/dev/null", O_RDONLY)) >= 0;) last = handle;
  close(last);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, RecoveryReadFailure,
    testing::Values(TReadFailure{"Truncated", Truncate, nullptr, true, "is damaged: ", 64},
                    TReadFailure{"FlippedByte", FlipAByte, nullptr, true, "is damaged: ", 64},
                    TReadFailure{"PlainPicture", PlainPicture, nullptr, true, "it holds no tile size", 64},
                    TReadFailure{"NoMemory", nullptr, LittleMemory, false, "not enough memory", 4096},
                    TReadFailure{"NoFileHandles", nullptr, OneFileHandle, false, std::strerror(EMFILE), 64}),
    [](const testing::TestParamInfo<TReadFailure>& AInfo) { return AInfo.param.Name; });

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
  const std::string message = ChildOutput([&] {
    const TErrorBoxes errors;
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit noBytes{0, 0};
    setrlimit(RLIMIT_FSIZE, &noBytes);
    TRecovery recovery(Map.Source(), TRecovery::DefaultFolder(), 1min, Map.Clock());
    Map.ChangeLater(recovery, clRed);
    std::string messages;
    for (const std::string& text : errors.Messages) messages += text;
    return messages;
  });
  EXPECT_THAT(message, HasSubstr(".lock\" of the recovery copy: " + std::string(std::strerror(EFBIG))));
}

}  // namespace
