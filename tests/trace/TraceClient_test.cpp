/*
 * Checks which records reach the log when code traces through the global session SiMain, the scope
 * guard TTraceMethod and the client's on/off switch. Most tests construct a TTraceCapture first,
 * trace something, and then compare the captured lines, each a kind followed by a title, with the
 * expected list. TNamed plays the traced object and shows whether its name was asked for. The last
 * test builds a TTraceLog instead and checks that SiMain is replaced while that log lives and put
 * back afterwards.
 */
#include "trace/TraceClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "rtl/Errors.h"
#include "support/TraceCapture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A traced class as the log sees it; counts how often its name is asked for.
struct TNamed {
  std::string_view ClassName() const {
    ++Asked;
    return "TTileEdit";
  }
  // Mutable, because ClassName is const and the tests trace const objects.
  mutable int Asked = 0;
};

TEST(TraceClient, EntryAndExitWithAnInstanceAndWithAQualifiedName) {
  TTraceCapture capture;
  const TNamed editor;
  SiMain->EnterMethod(editor, "Create");
  SiMain->LeaveMethod(editor, "Create");
  SiMain->EnterMethod("TTileView.Destroy");
  SiMain->LeaveMethod("TTileView.Destroy");
  EXPECT_THAT(capture.Lines(), ElementsAre("EnterMethod TTileEdit.Create", "LeaveMethod TTileEdit.Create",
                                           "EnterMethod TTileView.Destroy", "LeaveMethod TTileView.Destroy"));
}

TEST(TraceClient, RecordsAreNumberedFromOneAndStampedWithProgramSessionAndTime) {
  TTraceCapture capture;
  // The window is one millisecond wider on each side, so rounding a clock reading to whole
  // milliseconds cannot push a record outside it.
  const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
  SiMain->EnterMethod("A.One");
  SiMain->LogInteger("Two", 2);
  const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
  const std::vector<TTraceRecord>& records = capture.Records();
  ASSERT_EQ(records.size(), 2u);
  for (int64_t i = 0; i < 2; ++i) {
    const TTraceRecord& record = records[i];
    EXPECT_EQ(record.Seq, i + 1);
    EXPECT_EQ(record.App, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(record.Session, "Main");
    EXPECT_EQ(record.Time.timeSpec(), Qt::UTC);
    EXPECT_TRUE(before <= record.Time && record.Time <= after) << record.Time.toString(Qt::ISODateWithMs).toStdString();
  }
}

TEST(TraceClient, ValuesAreNameEqualsDecimal) {
  TTraceCapture capture;
  SiMain->LogInteger("BG_Width", 105);
  // The smallest 32-bit value has no positive counterpart in 32 bits, so formatting that negates
  // first in that width would fail here.
  SiMain->LogInteger("Buffer_Height", std::numeric_limits<int32_t>::min());
  EXPECT_THAT(capture.Lines(), ElementsAre("Value BG_Width = 105", "Value Buffer_Height = -2147483648"));
}

struct TCaught {
  const char* Name;
  std::function<void()> Throw;
  const char* Title;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name; otherwise it would
// dump the bytes of the struct.
void PrintTo(const TCaught& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TraceClientErrors : public testing::TestWithParam<TCaught> {};

TEST_P(TraceClientErrors, TitleAndMessageOfTheCaughtExceptionOnOneLine) {
  TTraceCapture capture;
  try {
    GetParam().Throw();
  } catch (...) {
    // The exception is not passed along, so the call must stand inside the handler, where the
    // exception is still the current one.
    SiMain->LogException("UpdateBackground");
  }
  EXPECT_THAT(capture.Lines(), ElementsAre(std::string("Error ") + GetParam().Title));
}

// In "LineBreaks" the pair \r\n turns into one space, not two, and the final \r leaves a trailing
// space. The thrown 42 has no what() to ask, hence the fixed text. The lambda's names become part
// of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, TraceClientErrors,
    testing::Values(TCaught{"OwnError", [] { throw EIntOverflow(); }, "UpdateBackground: Integer overflow"},
                    TCaught{"LineBreaks", [] { throw std::runtime_error("first\nsecond\r\nthird\r"); },
                            "UpdateBackground: first second third "},
                    TCaught{"NotAStdException", [] { throw 42; }, "UpdateBackground: an exception of an unknown type"}),
    [](const testing::TestParamInfo<TCaught>& AInfo) { return std::string(AInfo.param.Name); });

// The exception leaves while the guard is alive, so the guard is destroyed by unwinding and only
// the entry is logged.
void FailingCopy() {
  TTraceMethod trace("TTileView.CopySelectedTile");
  throw EIntOverflow();
}

// The exception is caught inside the guard's scope, so the guard is destroyed by an ordinary
// return and the exit follows the error record.
void RecoveringRebuild() {
  TTraceMethod trace("TTileView.UpdateBackground");
  try {
    throw ERangeError();
  } catch (const std::exception&) {
    SiMain->LogException("UpdateBackground");
  }
}

// Two guards are unwound here, the one in FailingCopy and the one around the call, so the first
// two entries have no exit. RecoveringRebuild then adds entry, error and exit.
TEST(TraceClient, AnOperationLeftByAnExceptionHasNoExitOneThatCatchesHasBoth) {
  TTraceCapture capture;
  const TNamed view;
  try {
    TTraceMethod click(view, "WMClick");
    FailingCopy();
  } catch (const EIntOverflow&) {
  }
  RecoveringRebuild();
  EXPECT_THAT(capture.Lines(),
              ElementsAre("EnterMethod TTileEdit.WMClick", "EnterMethod TTileView.CopySelectedTile",
                          "EnterMethod TTileView.UpdateBackground", "Error UpdateBackground: Range check error",
                          "LeaveMethod TTileView.UpdateBackground"));
}

// A destructor that traces runs to its end even while an exception unwinds
// the scope around it: its exit belongs in the log.
struct TTracedContainer {
  ~TTracedContainer() { TTraceMethod trace("TMapContainer.Destroy"); }
};

// One exception is already in flight when the guard inside the destructor is created. A guard that
// only asked whether any exception is in flight would leave out this exit.
TEST(TraceClient, ATracedDestructorRunDuringUnwindingWritesItsExit) {
  TTraceCapture capture;
  try {
    TTracedContainer container;
    throw EIntOverflow();
  } catch (const EIntOverflow&) {
  }
  EXPECT_THAT(capture.Lines(), ElementsAre("EnterMethod TMapContainer.Destroy", "LeaveMethod TMapContainer.Destroy"));
}

TEST(TraceClient, NothingIsComposedOrSentWhileDisabled) {
  TTraceCapture capture;
  capture.Client().SetEnabled(false);
  const TNamed view;
  SiMain->EnterMethod(view, "SetScale");
  SiMain->LeaveMethod(view, "SetScale");
  SiMain->EnterMethod("TTileView.Destroy");
  SiMain->LogInteger("BG_Width", 1);
  try {
    throw EIntOverflow();
  } catch (...) {
    SiMain->LogException("WMPaint");
  }
  { TTraceMethod trace(view, "DrawGrid"); }
  // A count of zero shows that the switch is tested before the title is put together, for direct
  // calls and for the guard alike.
  EXPECT_EQ(view.Asked, 0);
  EXPECT_THAT(capture.Lines(), IsEmpty());

  capture.Client().SetEnabled(true);
  SiMain->EnterMethod("TTileView.Destroy");
  ASSERT_THAT(capture.Lines(), ElementsAre("EnterMethod TTileView.Destroy"));
  EXPECT_EQ(capture.Records()[0].Seq, 1) << "records not written take no number";
}

TEST(TraceLog, NamesTheProgramAfterTheExecutableFileAndPutsBackTheSessionBefore) {
  TTraceSession* const before = SiMain;
  EXPECT_FALSE(before->Active());
  {
    TTraceLog log("/opt/brixel/bin/brixel.exe");
    EXPECT_EQ(log.Client().AppName(), "brixel.exe");
    EXPECT_NE(SiMain, before);
    EXPECT_FALSE(SiMain->Active()) << "a new log starts disabled";
  }
  // The log has gone out of scope here, so its destructor has already restored the pointer.
  EXPECT_EQ(SiMain, before);
}

}  // namespace
