#include "forms/Main.h"

#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "forms/Application.h"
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

}  // namespace

int BrixelMain(int argc, char* argv[]) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "brixel: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    return 1;
  }
  // The log comes first and goes last: declared before the application and
  // the windows, it outlives them, so their destructors' records are sent.
  // It is switched on before the application object exists, as the main
  // window's unit does at start-up.
  TTraceLog log(argv[0]);
  log.Client().SetEnabled(true);
  TBrixelApplication app(argc, argv);
  QWidget mainWindow;
  mainWindow.setWindowTitle(ApplicationTitle);
  mainWindow.resize(959, 442);
  mainWindow.show();
  return app.exec();
}
