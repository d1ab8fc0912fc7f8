#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "image/SheetGrid.h"

// A tile sheet named on the command line, by its absolute path; without
// counts the count dialog asks for them.
struct TSheetArgument {
  QString File;
  std::optional<TTileCounts> Counts;
  friend bool operator==(const TSheetArgument&, const TSheetArgument&) = default;
};

// What the program's arguments ask for:
//
//   brixel [MAP.png] [--tiles SHEET.png[:COLSxROWS]]... | --help | --version
//
// Either the files to open once the windows stand, or the end of the run
// before any window: the text to print and the exit code (0 after --help and
// --version, 2 for a bad argument or a file that is missing or cannot be
// read). Qt's own options (-style, -platform, ...) are let through for the
// application object. Made before the application object exists, so --help
// needs no display.
struct TCommandLine {
  QString MapFile;  // absolute; empty when none is given
  std::vector<TSheetArgument> Sheets;
  std::optional<int> ExitCode;  // set: the run ends here, printing what follows
  QString Output;               // for stdout
  QString Error;                // for stderr: one line naming what is wrong

  // AArguments as main() gets them, the program's path first.
  static TCommandLine Parse(const QStringList& AArguments);
};
