// The main window as a person meets it: the editor's start-up up to the
// first paint of its window (a process of its own, timed from its start to
// the first paint record on the trace pipe), and the Load of a 4096 x 4096
// tile sheet through the dialogs up to its first paint in SourceView, and
// the digest of its file that Open and Save take, against the PNG load alone.

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "BenchRatios.h"
#include "TileMapPicture.h"
#include "forms/ApplicationForms.h"
#include "document/FileStamps.h"
#include "image/PngImage.h"
#include "tileview/TileView.h"
#include "trace/PipeConnection.h"

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// The shared tile map picture with tiles of 16 pixels, saved once.
const QString& SheetFile() {
  static const QString file = [] {
    const QString name = Folder().filePath("sheet.png");
    TileMapPicture(16)->SaveToFile(name.toStdString());
    return name;
  }();
  return file;
}

// Answers the modal windows that open next, in order, from inside their loops.
class TModalDriver {
 public:
  using TAnswer = std::function<void(QWidget&)>;
  explicit TModalDriver(std::deque<TAnswer> AAnswers) : FAnswers(std::move(AAnswers)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || FAnswers.empty()) return;
      const TAnswer answer = std::move(FAnswers.front());
      FAnswers.pop_front();
      answer(*modal);
    });
    FTimer.start(0);
  }

 private:
  QTimer FTimer;
  std::deque<TAnswer> FAnswers;
};

void TypeFile(QWidget& ADialog, const QString& AFile) {
  auto& dialog = static_cast<QFileDialog&>(ADialog);
  dialog.findChild<QLineEdit*>("fileNameEdit")->setText(AFile);
  QMetaObject::invokeMethod(&dialog, "accept");
}

void LoadAndShow(benchmark::State& AState) {
  const QString file = SheetFile();
  TApplicationForms forms;
  Form1->show();
  QApplication::processEvents();
  for (auto _ : AState) {
    TModalDriver driver({[&](QWidget& ADialog) { TypeFile(ADialog, file); },
                         [](QWidget&) { OpenForm->Button1->click(); }});
    Form1->btnLoad->click();
    Form1->NameList->item(0)->setSelected(true);
    QMetaObject::invokeMethod(Form1, "NameListDblClick");
    SourceView->Refresh();
    AState.PauseTiming();
    Form1->btnRemove->click();
    SourceView->NewTileMap(16, 16, 16);
    AState.ResumeTiming();
  }
}

void PngLoad(benchmark::State& AState) {
  const std::filesystem::path file = SheetFile().toStdString();
  for (auto _ : AState) {
    TPngImage image;
    image.LoadFromFile(file);
    benchmark::DoNotOptimize(image.Scanline(0));
  }
}

// What Open and Save add to tell a file changed by another program: a
// digest of the whole file.
void FileStamp(benchmark::State& AState) {
  const QString file = SheetFile();
  for (auto _ : AState) benchmark::DoNotOptimize(TFileStamps::Take(file));
}

// Process start to the first record of a view painting its background: the
// window's first paint. The editor runs on this program's platform.
void StartUpToFirstPaint(benchmark::State& AState) {
  const QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QLocalServer server;
  if (!server.listen(TPipeConnection::ServerName())) return AState.SkipWithError("cannot listen on the pipe");
  for (auto _ : AState) {
    QProcess editor;
    QElapsedTimer clock;
    clock.start();
    editor.start(BRIXEL_EDITOR, {});
    QLocalSocket* socket = nullptr;
    bool painted = false;
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!painted && !deadline.hasExpired()) {
      server.waitForNewConnection(1);
      if (QLocalSocket* next = server.nextPendingConnection()) socket = next;
      if (socket && socket->waitForReadyRead(1))
        while (socket->canReadLine())
          if (socket->readLine().contains("PaintBackground")) painted = true;
    }
    AState.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    editor.kill();
    editor.waitForFinished();
    delete socket;
    if (!painted) return AState.SkipWithError("the editor painted nothing within 10 s");
  }
}

}  // namespace

BENCHMARK(LoadAndShow)->Unit(benchmark::kMillisecond);
BENCHMARK(PngLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(FileStamp)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Neither the forms here nor the editors started keep anything in the user's folders.
  const QTemporaryDir home;
  for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    qputenv(folder, home.filePath(folder).toLocal8Bit());
  QApplication application(argc, argv);
  return RunWithRatios(
      argc, argv,
      {{"Load of a 4096 x 4096 tile sheet up to its first paint in SourceView vs the PNG load alone", "LoadAndShow",
        "PngLoad", 1.3},
       {"Stamp of a 4096 x 4096 tile sheet's file (Open, Save) vs its PNG load", "FileStamp", "PngLoad", 0.1}},
      {{"start-up from process start to the first painted window", "StartUpToFirstPaint", 300,
        benchmark::kMillisecond}});
}
