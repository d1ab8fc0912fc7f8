/*
 * Turns the argument list into a TCommandLine and prints nothing itself. Parse lets
 * QCommandLineParser split the arguments, answers help and version, and then passes the map and
 * sheet values to Files, which checks them on disk. The helpers report a bad value by raising
 * through Refuse; Parse catches that and returns an exit code with one line of error text, so the
 * files collected up to then are dropped.
 */
#include "forms/CommandLine.h"

#include <sys/stat.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <initializer_list>

#include "image/FileKind.h"
#include "rtl/Errors.h"

#ifndef BRIXEL_VERSION
#error "BRIXEL_VERSION (the project's version) comes from the build"
#endif

namespace {

constexpr int ExitSuccess = 0, ExitUsage = 2;

// Qt's options that the application object reads from the same arguments.
constexpr std::initializer_list<const char*> QtValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "style", "stylesheet"};
constexpr std::initializer_list<const char*> QtFlagOptions = {"reverse", "widgetcount", "nograb", "dograb"};

// A wrong argument, the bad thing named first.
[[noreturn]] void Refuse(const QString& AText) { throw Exception(AText.toStdString()); }

// A set ExitCode marks the result as the end of the run; MapFile and Sheets stay empty.
TCommandLine Ending(int ACode, const QString& AOutput, const QString& AError = {}) {
  TCommandLine ending;
  ending.ExitCode = ACode;
  ending.Output = AOutput;
  ending.Error = AError;
  return ending;
}

// Declared so that the parser does not refuse them as unknown; their values are not read here. The
// two lists must stay apart: were "style" a flag, "fusion" in "-style fusion" would be left over
// and taken for the map.
void AddQtOptions(QCommandLineParser& AParser) {
  for (const char* name : QtValueOptions) {
    QCommandLineOption option(name, {}, "value");
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    AParser.addOption(option);
  }
  for (const char* name : QtFlagOptions) {
    QCommandLineOption option(name);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    AParser.addOption(option);
  }
}

// The absolute path of AFile, which must be a regular file that can be
// read. Its kind is known before it is opened, which would wait for a
// pipe's writer.
QString ReadableFile(const QString& AFile) {
  const QFileInfo info(AFile);
  struct stat status {};
  // stat supplies the mode for the kind check and wants the name in the file system's encoding,
  // hence encodeName.
  if (!info.exists() || ::stat(QFile::encodeName(AFile).constData(), &status) != 0) Refuse(AFile + ": no such file");
  if (const char* kind = IrregularKind(status.st_mode)) Refuse(AFile + ": " + kind + ", not a file");
  // Opened just to prove that it can be read; the file closes again when this function returns.
  QFile file(AFile);
  if (!file.open(QIODevice::ReadOnly)) Refuse(AFile + ": cannot be read: " + file.errorString());
  return info.absoluteFilePath();
}

// "SHEET.png" or "SHEET.png:COLSxROWS". A name that is an existing file is
// taken whole, colons and all.
TSheetArgument Sheet(const QString& AValue) {
  // The last colon splits, so "a:b.png:16x2" gives "a:b.png" and "16x2".
  const qsizetype colon = AValue.lastIndexOf(':');
  if (colon < 0 || QFileInfo::exists(AValue)) return {ReadableFile(AValue), std::nullopt};
  static const QRegularExpression countsPattern("^([0-9]+)[xX]([0-9]+)$");
  const QRegularExpressionMatch counts = countsPattern.match(AValue.mid(colon + 1));
  bool validX = false, validY = false;
  // Without a match both flags stay false. Digits that overflow an int, as in "99999999999x2",
  // match the pattern but clear the flag, so one test below catches both cases.
  const TTileCounts parsed{counts.hasMatch() ? counts.captured(1).toInt(&validX) : 0,
                           counts.hasMatch() ? counts.captured(2).toInt(&validY) : 0};
  if (!validX || !validY || parsed.X < 1 || parsed.Y < 1)
    Refuse("--tiles " + AValue + ": the tile counts after the colon must read COLSxROWS, " +
           "two whole numbers from 1 such as 16x2");
  // The counts are checked before the file, so a malformed count is reported even when the sheet
  // is missing too.
  return {ReadableFile(AValue.left(colon)), parsed};
}

TCommandLine Files(const QStringList& AMaps, const QStringList& ASheets) {
  if (AMaps.size() > 1) Refuse("one map at most, not " + AMaps.join(", "));
  TCommandLine files;
  if (!AMaps.isEmpty()) files.MapFile = ReadableFile(AMaps.front());
  for (const QString& sheet : ASheets) files.Sheets.push_back(Sheet(sheet));
  return files;
}

// Qt's help text names the program only once an application object exists.
QString HelpText(const QCommandLineParser& AParser, const QString& AProgram) {
  // Qt's own usage line comes first in its help text; section() drops it in favour of the one
  // built here.
  return "Usage: " + AProgram + " [options] [MAP.png]\n" + AParser.helpText().section('\n', 1);
}

}  // namespace

TCommandLine TCommandLine::Parse(const QStringList& AArguments) {
  const QString program = AArguments.isEmpty() ? QString("brixel") : QFileInfo(AArguments.front()).fileName();
  QCommandLineParser parser;
  // Qt's options are written with one dash; without this mode "-platform" would be read as a
  // string of one-letter options.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription("Composes tile maps from PNG tile sheets and edits their tiles.");
  const QCommandLineOption help(QStringList{"h", "help"}, "Shows this help.");
  const QCommandLineOption version(QStringList{"v", "version"}, "Shows the version.");
  const QCommandLineOption tiles(
      "tiles", "Loads a tile sheet into the tile set list, cut into COLS x ROWS tiles; without them the count "
               "dialog asks. Repeat it for more sheets.",
      "SHEET.png[:COLSxROWS]");
  for (const QCommandLineOption& option : {help, version, tiles}) parser.addOption(option);
  parser.addPositionalArgument("MAP.png", "The tile map to open.", "[MAP.png]");
  AddQtOptions(parser);

  // parse() just reports failure, whereas process() would print and exit by itself and needs an
  // application object.
  if (!parser.parse(AArguments))
    return Ending(ExitUsage, {}, program + ": " + parser.errorText() + " See " + program + " --help.\n");
  // Answered before the files are looked at, so "--help missing.png" still ends with 0. An unknown
  // option has already been refused above.
  if (parser.isSet(help)) return Ending(ExitSuccess, HelpText(parser, program));
  if (parser.isSet(version)) return Ending(ExitSuccess, QString("Brixel %1\n").arg(BRIXEL_VERSION));
  try {
    return Files(parser.positionalArguments(), parser.values(tiles));
  } catch (const Exception& error) {
    return Ending(ExitUsage, {}, program + ": " + QString::fromStdString(error.Message()) + "\n");
  }
}
