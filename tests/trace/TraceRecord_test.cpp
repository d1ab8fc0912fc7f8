/*
 * Checks the JSON line form of a trace record in both directions: the exact bytes written, the
 * round trip of awkward titles and of the kind names, and the refusal of malformed lines. Sample
 * supplies a record whose fields are fixed except for the title, so a test can compare against
 * known values.
 */
#include "trace/TraceRecord.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

TTraceRecord Sample(QString ATitle) {
  return TTraceRecord{42,
                      QDateTime::fromString("2026-03-04T05:06:07.089Z", Qt::ISODateWithMs),
                      "brixel.exe",
                      "Main",
                      TTraceKind::Value,
                      std::move(ATitle)};
}

TEST(TraceRecord, WritesOneLineWithTheFieldsInOrder) {
  // The line break is a separate ordinary literal, since in a raw string \n would be a backslash
  // and an n.
  EXPECT_EQ(Sample("BG_Width = 105").ToJsonLine(),
            R"({"seq":42,"time":"2026-03-04T05:06:07.089Z","app":"brixel.exe","session":"Main",)"
            R"("kind":"Value","title":"BG_Width = 105"})"
            "\n");
}

TEST(TraceRecord, TitlesWithQuotesControlCharactersAndNonAsciiComeBackUnchanged) {
  // The space after \x01 matters: a hex escape takes in every hex digit that follows it.
  const QString title = QString::fromUtf8("say \"hi\" \\ to\ttab\nand\x01 Größe ✓");
  const QByteArray line = Sample(title).ToJsonLine();
  EXPECT_EQ(line.count('\n'), 1) << "the line break inside the title must be escaped";
  const std::optional<TTraceRecord> back = TTraceRecord::FromJsonLine(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Title, title);
  EXPECT_EQ(back->Seq, 42);
  EXPECT_EQ(back->Time, Sample("").Time);
  EXPECT_EQ(back->App, "brixel.exe");
  EXPECT_EQ(back->Session, "Main");
  EXPECT_EQ(back->Kind, TTraceKind::Value);
}

TEST(TraceRecord, EveryKindKeepsItsName) {
  // The kinds are listed by hand, so a new one is tested only once it is added here.
  for (const TTraceKind kind :
       {TTraceKind::EnterMethod, TTraceKind::LeaveMethod, TTraceKind::Value, TTraceKind::Error, TTraceKind::Dropped})
    EXPECT_EQ(KindFromName(KindName(kind)), kind) << KindName(kind);
}

struct TRejected {
  const char* Name;
  const char* Line;
};
void PrintTo(const TRejected& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class TraceRecordRejects : public testing::TestWithParam<TRejected> {};

TEST_P(TraceRecordRejects, LinesThatAreNoRecords) { EXPECT_FALSE(TTraceRecord::FromJsonLine(GetParam().Line)); }

// The last three cases each have one defect in an otherwise complete record, so nothing else can
// explain the refusal. "NotAnObject" is valid JSON, but an array.
INSTANTIATE_TEST_SUITE_P(
    Lines, TraceRecordRejects,
    testing::Values(
        TRejected{"Empty", ""}, TRejected{"NotJson", "not json"}, TRejected{"NotAnObject", R"(["seq"])"},
        TRejected{"NoSeq",
                  R"({"time":"2026-03-04T05:06:07.089Z","app":"a","session":"Main","kind":"Value","title":"t"})"},
        TRejected{
            "UnknownKind",
            R"({"seq":1,"time":"2026-03-04T05:06:07.089Z","app":"a","session":"Main","kind":"Shout","title":"t"})"},
        TRejected{"BadTime", R"({"seq":1,"time":"yesterday","app":"a","session":"Main","kind":"Value","title":"t"})"}),
    [](const testing::TestParamInfo<TRejected>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
