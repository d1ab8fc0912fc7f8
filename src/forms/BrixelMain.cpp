#include "forms/BrixelMain.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "document/Recovery.h"
#include "forms/Application.h"
#include "forms/ApplicationForms.h"
#include "forms/CommandLine.h"
#include "image/ReplacementFile.h"
#include "rtl/ErrorHandler.h"
#include "trace/TraceLog.h"

namespace {

// Qt aborts when it finds no display; say so plainly instead.
bool DisplayAvailable() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
  const auto set = [](const char* AName) {
    const char* value = std::getenv(AName);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
  return true;
#endif
}

QStringList ProgramArguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int index = 0; index < argc; ++index) arguments << QString::fromLocal8Bit(argv[index]);
  return arguments;
}

}  // namespace

// The command line is read before anything needs a display; a recovery copy
// is offered before the files it names are opened, and the map among them
// asks before it replaces a restored one.
int BrixelMain(int argc, char* argv[]) {
  const TCommandLine commandLine = TCommandLine::Parse(ProgramArguments(argc, argv));
  if (commandLine.ExitCode) {
    std::fputs(qPrintable(commandLine.Output), stdout);
    std::fputs(qPrintable(commandLine.Error), stderr);
    return *commandLine.ExitCode;
  }
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "brixel: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    return 1;
  }
  // The log comes first and goes last: declared before the application and
  // the windows, it outlives them, so their destructors' records are sent.
  // It is switched on before the application object exists, so every
  // window's records are sent from its creation on.
  TTraceLog log(argv[0]);
  log.Client().SetEnabled(true);
  TBrixelApplication app(argc, argv);
  const TApplicationForms forms;
  TForm1& mainForm = *forms.MainForm;
  app.setWindowIcon(mainForm.windowIcon());
  // Recovery copies are written often, so an end during a write is likely to
  // have left its temporary file.
  TReplacementFile::RemoveAbandoned(std::filesystem::path(TRecovery::DefaultFolder().toStdU16String()));
  Guarded([&mainForm] { mainForm.RestoreSettings(); });
  Guarded([&mainForm] { mainForm.OfferRecovery(); });
  mainForm.show();
  mainForm.OpenStartFiles(commandLine.MapFile, commandLine.Sheets);
  return app.exec();
}
