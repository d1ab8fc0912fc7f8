/*
 * Checks the command line from its text to the opened files, in three stages. First,
 * TCommandLine::Parse is called directly and must give either the files to open or an exit code
 * with its output. Then the built program is run as a separate process without a display, to see
 * the same exits from outside. Last, OpenStartFiles is called on a main window, which must load
 * the files, ask where it has to and report failures. The first two stages work in a temporary
 * folder that holds the files named by the arguments.
 */
#include "forms/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "document/MapDocument.h"
#include "forms/MainWindow.h"

using testing::ContainsRegex;
using testing::ElementsAre;

namespace {

// A folder that is the working folder while it lives, holding the files the
// arguments name: map.png, sheet.png, a:b.png (empty: nothing reads them
// before start-up), the folder "folder" and the pipe "pipe.png".
class TArgumentFolder {
 public:
  // The old working folder is noted before the body changes it, so that the destructor can return
  // to it.
  TArgumentFolder() : FPrevious(QDir::currentPath()) {
    for (const char* name : {"map.png", "sheet.png", "a:b.png"}) {
      QFile file(FDir.filePath(name));
      // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
      // used in a constructor.
      EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
    EXPECT_TRUE(QDir(FDir.path()).mkdir("folder"));
    EXPECT_EQ(mkfifo(QFile::encodeName(FDir.filePath("pipe.png")).constData(), 0600), 0);
    QDir::setCurrent(FDir.path());
  }
  // This runs before FDir is destroyed, so the process has left the temporary folder by the time
  // it is removed.
  ~TArgumentFolder() { QDir::setCurrent(FPrevious); }
  TArgumentFolder(const TArgumentFolder&) = delete;
  TArgumentFolder& operator=(const TArgumentFolder&) = delete;

  QString Path() const { return FDir.path(); }

 private:
  QTemporaryDir FDir;
  QString FPrevious;
};

// The absolute path of a name in the working folder; "" stays empty.
QString Absolute(const char* AName) { return *AName ? QDir::current().filePath(AName) : QString(); }

// A regular expression, hence the escaped brackets. The same pattern serves the parsed text and
// the real program's stdout.
constexpr const char* Help = "^Usage: brixel \\[options\\] \\[MAP.png\\]\n.*--tiles <SHEET.png\\[:COLSxROWS\\]>";
// Anchored at both ends: one line with three numbers and nothing after it.
constexpr const char* Version = "^Brixel [0-9]+\\.[0-9]+\\.[0-9]+\n$";
// Compared as exact text, not as a pattern, so nothing in it is escaped.
constexpr const char* BadCounts =
    ": the tile counts after the colon must read COLSxROWS, two whole numbers from 1 such as 16x2\n";

struct TParseCase {
  std::vector<const char*> Arguments;  // after the program's path
  std::optional<int> ExitCode;         // none: the program starts
  const char* Output;                  // a pattern of stdout; "" for none
  std::string Error;                   // stderr exactly
  // Rows that end the program leave this and Sheets at their defaults, so the test also checks
  // that a refused command line gives no files.
  const char* Map = "";
  std::vector<std::pair<const char*, std::optional<TTileCounts>>> Sheets = {};
  friend void PrintTo(const TParseCase& ACase, std::ostream* AOut) {
    *AOut << "brixel";
    for (const char* argument : ACase.Arguments) *AOut << ' ' << argument;
  }
};

class CommandLineParse : public testing::TestWithParam<TParseCase> {};

TEST_P(CommandLineParse, GivesTheFilesOrTheExitWithItsText) {
  // Must exist before Parse, which looks the names up in the working folder, and until the end,
  // because Absolute uses that folder too.
  const TArgumentFolder folder;
  // The first argument is the program's own path, which Parse must not take for a map.
  QStringList arguments{"/usr/bin/brixel"};
  for (const char* argument : GetParam().Arguments) arguments << argument;
  const TCommandLine parsed = TCommandLine::Parse(arguments);
  EXPECT_EQ(parsed.ExitCode, GetParam().ExitCode);
  // An empty pattern would match any text, so "no output" has to be tested by equality.
  if (*GetParam().Output)
    EXPECT_THAT(parsed.Output.toStdString(), ContainsRegex(GetParam().Output));
  else
    EXPECT_EQ(parsed.Output, "");
  EXPECT_EQ(parsed.Error.toStdString(), GetParam().Error);
  EXPECT_EQ(parsed.MapFile, Absolute(GetParam().Map));
  std::vector<TSheetArgument> sheets;
  for (const auto& [file, counts] : GetParam().Sheets) sheets.push_back({Absolute(file), counts});
  // The order counts, and the same sheet may be listed more than once.
  EXPECT_EQ(parsed.Sheets, sheets);
}

// Exit code 0 goes with help and version, which win over other arguments: "-v missing.png" does
// not complain about the file. Code 2 goes with an argument that cannot be used. One dash works
// like two for "tiles", and the X between the counts may be a capital. No file is called
// "a:b.png:2x2", so it is split at the last colon into a:b.png and 2 x 2. The count 99999999999
// does not fit in a 32-bit int and must be refused, not wrapped round.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParse,
    testing::Values(
        TParseCase{{}, std::nullopt, "", ""},
        TParseCase{{"map.png"}, std::nullopt, "", "", "map.png"},
        TParseCase{{"map.png", "--tiles", "sheet.png:16x2", "--tiles=sheet.png", "-tiles", "sheet.png:1X3"},
                   std::nullopt,
                   "",
                   "",
                   "map.png",
                   {{"sheet.png", TTileCounts{16, 2}}, {"sheet.png", std::nullopt}, {"sheet.png", TTileCounts{1, 3}}}},
        // Qt's own options are the application object's.
        TParseCase{{"-style", "fusion", "--platform", "offscreen", "-reverse", "map.png"}, std::nullopt, "", "",
                   "map.png"},
        // An existing name is taken whole; else the counts follow the last colon.
        TParseCase{{"a:b.png", "--tiles", "a:b.png", "--tiles", "a:b.png:2x2"},
                   std::nullopt,
                   "",
                   "",
                   "a:b.png",
                   {{"a:b.png", std::nullopt}, {"a:b.png", TTileCounts{2, 2}}}},
        TParseCase{{"--help"}, 0, Help, ""}, TParseCase{{"-h", "map.png"}, 0, Help, ""},
        TParseCase{{"--version"}, 0, Version, ""}, TParseCase{{"-v", "missing.png"}, 0, Version, ""},
        TParseCase{{"--bogus"}, 2, "", "brixel: Unknown option 'bogus'. See brixel --help.\n"},
        TParseCase{{"map.png", "--tiles"}, 2, "", "brixel: Missing value after '--tiles'. See brixel --help.\n"},
        TParseCase{{"--tiles", "sheet.png:4y4"}, 2, "", std::string("brixel: --tiles sheet.png:4y4") + BadCounts},
        TParseCase{{"--tiles", "sheet.png:0x2"}, 2, "", std::string("brixel: --tiles sheet.png:0x2") + BadCounts},
        TParseCase{{"--tiles", "sheet.png:99999999999x2"}, 2, "",
                   std::string("brixel: --tiles sheet.png:99999999999x2") + BadCounts},
        TParseCase{{"--tiles", "sheet.png:"}, 2, "", std::string("brixel: --tiles sheet.png:") + BadCounts},
        TParseCase{{"missing.png"}, 2, "", "brixel: missing.png: no such file\n"},
        TParseCase{{"map.png", "--tiles", "missing.png:2x2"}, 2, "", "brixel: missing.png: no such file\n"},
        TParseCase{{"folder"}, 2, "", "brixel: folder: a folder, not a file\n"},
        TParseCase{{"--tiles", "folder"}, 2, "", "brixel: folder: a folder, not a file\n"},
        // Refused by their kind, without a read or a wait for a writer.
        TParseCase{{"pipe.png"}, 2, "", "brixel: pipe.png: a pipe, not a file\n"},
        TParseCase{{"--tiles", "pipe.png:2x2"}, 2, "", "brixel: pipe.png: a pipe, not a file\n"},
        TParseCase{{"/dev/zero"}, 2, "", "brixel: /dev/zero: a device, not a file\n"},
        TParseCase{{"map.png", "sheet.png"}, 2, "", "brixel: one map at most, not map.png, sheet.png\n"}));

// ---- The program ------------------------------------------------------------

struct TRunCase {
  std::vector<const char*> Arguments;
  int ExitCode;
  const char* Output;  // patterns of stdout and stderr
  const char* Error;
  friend void PrintTo(const TRunCase& ACase, std::ostream* AOut) {
    for (const char* argument : ACase.Arguments) *AOut << argument << ' ';
  }
};

class Program : public testing::TestWithParam<TRunCase> {};

// Without any display: what ends before the application object needs none,
// and good arguments go on to the start, which then finds no display.
TEST_P(Program, EndsBeforeAnyWindowWithItsExitCode) {
  const TArgumentFolder folder;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // These would let the child process find a display, open its window and keep running. Only the
  // child's environment is changed.
  for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(display);
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(folder.Path());
  QStringList arguments;
  for (const char* argument : GetParam().Arguments) arguments << argument;
  // BRIXEL_EDITOR is the path of the built program.
  program.start(BRIXEL_EDITOR, arguments);
  // Waits at most a minute, so a program that stays open fails the test instead of hanging it. The
  // result is also false if the program could not be started.
  ASSERT_TRUE(program.waitForFinished(60000));
  // The exit code means something only after a normal exit; a crash or an abort is reported as
  // CrashExit.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), GetParam().ExitCode);
  // An empty stream is asked for as "^$", which matches nothing else.
  EXPECT_THAT(program.readAllStandardOutput().toStdString(), ContainsRegex(GetParam().Output));
  EXPECT_THAT(program.readAllStandardError().toStdString(), ContainsRegex(GetParam().Error));
}

// The last row has good arguments, so it gets past the parsing and ends with 1 for the missing
// display, not with 2.
INSTANTIATE_TEST_SUITE_P(Runs, Program,
                         testing::Values(TRunCase{{"--version"}, 0, Version, "^$"},
                                         TRunCase{{"--help"}, 0, Help, "^$"},
                                         TRunCase{{"missing.png"}, 2, "^$", "^brixel: missing.png: no such file\n$"},
                                         TRunCase{{"map.png", "--tiles", "sheet.png:2x2"}, 1, "^$", "no display"}));

// ---- The files at start-up ----------------------------------------------------

std::vector<std::string> ListedSheets() {
  // Gives each row as its name and counts, such as "sheet.png 4x2". It relies on NameList and
  // TileSets() having the same order, as both are read with the same index.
  std::vector<std::string> sheets;
  for (int row = 0; row < Form1->NameList->count(); ++row) {
    const TMapContainer& tileSet = Form1->TileSets().At(row);
    sheets.push_back(Form1->NameList->item(row)->text().toStdString() + " " + std::to_string(tileSet.TileCountX()) +
                     "x" + std::to_string(tileSet.TileCountY()));
  }
  return sheets;
}

TEST_F(MainWindow, StartFilesReachThePreviewAndTheListTheCountDialogAskingWhereNoCountsAreGiven) {
  const std::unique_ptr<TPngImage> map = PatternImage(48, 32);
  Write("map.png", *map);
  Write("sheet.png", *PatternImage(64, 32));
  Write("other.png", *PatternImage(32, 32));
  const TCommandLine line = TCommandLine::Parse(
      {"brixel", Path("map.png"), "--tiles", Path("sheet.png") + ":4x2", "--tiles", Path("other.png")});
  TModalAnswers answers;
  // One answer for two sheets: only other.png comes without counts. The choice cuts its 32 x 32
  // pixels into 2 x 2 tiles.
  answers.Then(ChooseCounts(1, 1));
  Form1->OpenStartFiles(line.MapFile, line.Sheets);
  // A second entry would mean that the dialog also opened for sheet.png, whose counts are given.
  EXPECT_EQ(answers.Seen(), std::vector<std::string>{"OpenForm"});
  EXPECT_TRUE(SamePixels(PreviewView->TileMap(), *map));
  EXPECT_EQ(Form1->Document().FileName(), Path("map.png"));
  // Opening the start files is no change to the map.
  EXPECT_FALSE(Form1->isWindowModified());
  EXPECT_THAT(ListedSheets(), ElementsAre("sheet.png 4x2", "other.png 2x2"));
  EXPECT_TRUE(Errors.Messages.empty());
}

// Each failure goes to the error box alone; the files after it still load.
TEST_F(MainWindow, AStartFileThatFailsToLoadGetsTheErrorBoxAndTheOthersStillLoad) {
  WriteBytes("map.png", "not a picture");
  Write("sheet.png", *PatternImage(64, 32));
  const TState before = State();
  TModalAnswers answers;
  answers.Watch();
  // The map is no picture, the first sheet asks for 65 columns of a picture 64 pixels wide, and
  // the last entry is good. It names the same file again, so only the counts make the difference.
  Form1->OpenStartFiles(Path("map.png"), {{Path("sheet.png"), TTileCounts{65, 2}}, {Path("sheet.png"), TTileCounts{4, 2}}});
  // The failed map leaves the earlier picture in place, and the document takes no file name from
  // it.
  EXPECT_EQ(PreviewView->TileMap().Width(), before.PreviewWidth);
  EXPECT_EQ(Form1->Document().FileName(), "");
  EXPECT_THAT(ListedSheets(), ElementsAre("sheet.png 4x2"));
  // ASSERT, because the lines below index both messages.
  ASSERT_EQ(Errors.Messages.size(), 2u);
  EXPECT_THAT(Errors.Messages[0], testing::HasSubstr("map.png"));
  // The upper limit of 32 is the shorter side of the sheet, since a square tile must fit both
  // ways.
  EXPECT_EQ(Errors.Messages[1],
            "sheet.png has 64 x 32 pixels: 65 x 2 tiles do not fit in it. Tile size must be from 1 to 32 on a sheet "
            "of 64 x 32 pixels (the tiles are square)");
}

// A map restored from a recovery copy at start-up is modified: the map of
// the command line asks first, as Open does.
TEST_F(MainWindow, AStartMapAsksBeforeItReplacesARestoredMap) {
  Write("map.png", *PatternImage(48, 32));
  // Restoring alone marks the map as modified, without any edit in the window.
  Form1->Document().Restore(TMapState{PatternImage(32, 32), 16, 2, 2, TRect{0, 0, 16, 16}, QString()});
  std::string question;
  // The order matters. Cancel keeps the restored map, 32 pixels wide, so that the second round has
  // to ask again; Discard then lets the file's map of 48 pixels replace it.
  for (const auto& [answer, width] : {std::pair{QMessageBox::Cancel, 32}, std::pair{QMessageBox::Discard, 48}}) {
    TModalAnswers answers;
    // Press also stores the text of the question, which is checked after the call.
    answers.Then(Press(answer, &question));
    Form1->OpenStartFiles(Path("map.png"), {});
    EXPECT_EQ(question, "Save the changes to the new tile map?");
    EXPECT_EQ(PreviewView->TileMap().Width(), width);
  }
}

}  // namespace
