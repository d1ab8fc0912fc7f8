// Test main for suites that need Qt: one application object for the whole
// run, a QApplication on the offscreen platform unless the caller chose
// another, or for a level that knows no widgets (BRIXEL_NO_WIDGETS) a
// QCoreApplication, so that nothing of a widget is linked.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#ifdef BRIXEL_NO_WIDGETS
#include <QCoreApplication>
using TTestApplication = QCoreApplication;
#else
#include <QApplication>
using TTestApplication = QApplication;
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // What the program keeps in the user's folders (recovery copies,
  // settings) goes to folders of the run's own.
  const QTemporaryDir home;
  for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    qputenv(folder, (home.path() + "/" + folder).toLocal8Bit());
  TTestApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
