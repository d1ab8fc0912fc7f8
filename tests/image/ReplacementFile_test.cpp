/*
 * Checks that a file is replaced as a whole through a temporary file beside it, and that temporary
 * files of dead writers are cleared away. A writer is constructed on the target, filled through
 * Handle and finished with Commit. Tests find the temporary file by comparing the folder's entries
 * before and after an action. AbandonedFor leaves one behind by ending a child process between
 * writing and Commit.
 */
#include "image/ReplacementFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "image/PngFiles.h"

namespace {

using namespace pngfiles;

std::set<fs::path> Entries(const fs::path& AFolder) {
  std::set<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(AFolder)) entries.insert(entry.path());
  return entries;
}

// The one entry of AFolder that AAction adds.
template <class TAction>
fs::path AddedBy(const fs::path& AFolder, TAction&& AAction) {
  const std::set<fs::path> before = Entries(AFolder);
  AAction();
  std::set<fs::path> added;
  for (const fs::path& entry : Entries(AFolder))
    if (!before.contains(entry)) added.insert(entry);
  // A wrong count fails the test but does not end it: the caller gets an empty path for none, or
  // the first in path order for several.
  EXPECT_EQ(added.size(), 1u);
  return added.empty() ? fs::path() : *added.begin();
}

void Replace(const fs::path& AFile, const std::string& AContent) {
  TReplacementFile file(AFile);
  std::fputs(AContent.c_str(), file.Handle());
  file.Commit();
}

// Names up to the longest a folder entry may have.
TEST(ReplacementFile, ReplacesFilesOfEveryNameLength) {
  TTempDir dir;
  // At 255, the usual limit for a name, there is no room to form the temporary name by adding to
  // the target's.
  for (const size_t length : {1, 243, 254, 255}) {
    const fs::path target = dir / std::string(length, 'm');
    WriteBytes(target, Bytes("old"));
    Replace(target, "new");
    EXPECT_EQ(Text(ReadBytes(target)), "new") << length;
  }
  EXPECT_EQ(Entries(dir.Path()).size(), 4u) << "no temporary file left";
}

// The temporary file of a save killed halfway: a child process starts
// replacing AFile and ends without a word.
fs::path AbandonedFor(const fs::path& AFile) {
  return AddedBy(AFile.parent_path(), [&] {
    const pid_t child = fork();
    if (child == 0) {
      TReplacementFile file(AFile);
      std::fputs("half a map", file.Handle());
      // _exit neither flushes stdio nor runs destructors. The text must be flushed by hand to
      // reach the file, and the file stays behind because nothing tidies up.
      std::fflush(file.Handle());
      _exit(0);
    }
    int status = 0;
    // Waits until the child is gone, so that its file belongs to a dead writer when the cleaning
    // runs.
    waitpid(child, &status, 0);
  });
}

struct TCleaning {
  const char* Name;
  std::function<void(const fs::path& AFolder)> Run;
  friend void PrintTo(const TCleaning& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class AbandonedFiles : public testing::TestWithParam<TCleaning> {};

TEST_P(AbandonedFiles, OfDeadWritersAreRemovedAndNothingElse) {
  TTempDir dir;
  const fs::path abandoned = AbandonedFor(dir / "dead.png");
  // Another instance saving at the same time.
  std::unique_ptr<TReplacementFile> live;
  const fs::path written = AddedBy(dir.Path(), [&] { live = std::make_unique<TReplacementFile>(dir / "live.png"); });
  // Names of other patterns, and entries of the pattern that are no files.
  for (const char* name : {"map.png.0123abcd.tmp", "notes.tmp", ".brixel-0123456789ABCDEF.tmp",
                           ".brixel-0123456789abcdeg.tmp", ".brixel-0123456789abcdef.tmp~", ".brixel-0123456789abcde.tmp"})
    WriteBytes(dir / name, Bytes("someone else's"));
  fs::create_directory(dir / ".brixel-00000000000000aa.tmp");
  fs::create_symlink("notes.tmp", dir / ".brixel-00000000000000bb.tmp");
  // Includes the live writer's temporary file, which must survive the cleaning.
  std::set<fs::path> others = Entries(dir.Path());
  others.erase(abandoned);

  GetParam().Run(dir.Path());

  EXPECT_FALSE(fs::exists(abandoned));
  // symlink_status looks at the link itself, so its survival does not depend on its target.
  for (const fs::path& entry : others) EXPECT_TRUE(fs::exists(fs::symlink_status(entry))) << entry;
  // The live writer must still be able to finish after the cleaning, and its temporary name goes
  // with Commit.
  std::fputs("whole map", live->Handle());
  live->Commit();
  EXPECT_EQ(Text(ReadBytes(dir / "live.png")), "whole map");
  EXPECT_FALSE(fs::exists(written));
}

INSTANTIATE_TEST_SUITE_P(
    Cleanings, AbandonedFiles,
    testing::Values(TCleaning{"NextSaveToTheFolder", [](const fs::path& AFolder) { Replace(AFolder / "map.png", "map"); }},
                    TCleaning{"Start", [](const fs::path& AFolder) { TReplacementFile::RemoveAbandoned(AFolder); }}),
    [](const testing::TestParamInfo<TCleaning>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
