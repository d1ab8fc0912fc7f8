// Arbitrary bytes as a tile map file, the way a person's file reaches the
// editor: loaded; when it loads, saved and loaded again to the same pixels,
// then shown in a view, clicked, and copied into a second view. An error the
// user would read in a box (an Exception) is a bad file's proper end; any
// other error, a pixel that changes, or a sanitizer report is a fault.
//
// The last bytes of the input also choose the tile counts, the scale and the
// click, so a seed stays a whole PNG file (bytes after IEND are not read).

#include <fuzzer/FuzzedDataProvider.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "image/PngImage.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "tileview/TileView.h"

namespace {

namespace fs = std::filesystem;

// The files of one fuzzing process, in a folder named for it. In memory:
// saving syncs to disk, which would cost more than the rest of an input.
const std::string WorkDirPrefix = "brixel-fuzz-";
fs::path WorkDir;

constexpr int64_t ShownPixelLimit = int64_t{1} << 22;

// Removes the folders of fuzzing processes that are gone: one that crashed
// did not remove its own.
void RemoveStaleWorkDirs(const fs::path& AParent) {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(AParent, ignored)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(WorkDirPrefix)) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + WorkDirPrefix.size()));
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
  }
}

[[noreturn]] void Fail(const std::string& AWhat) {
  std::fprintf(stderr, "png_fuzzer: %s\n", AWhat.c_str());
  std::abort();
}

// Whether AAction ran to its end; an Exception says no, anything else is a fault.
template <class TAction>
bool Succeeds(TAction&& AAction) {
  try {
    AAction();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The handler Guarded hands a view's failing press to.
void TakeError(std::exception_ptr AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const Exception&) {
  } catch (const std::exception& error) {
    Fail(std::string("an event handler raised a non-Exception: ") + error.what());
  } catch (...) {
    Fail("an event handler raised an unknown error");
  }
}

void WriteFile(const fs::path& AFile, const uint8_t* AData, size_t ASize) {
  std::ofstream out(AFile, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(AData), static_cast<std::streamsize>(ASize));
  if (!out.flush()) Fail("cannot write " + AFile.string());
}

bool SamePixels(const TPngImage& AImage, const TPngImage& AOther) {
  if (AImage.Width() != AOther.Width() || AImage.Height() != AOther.Height() ||
      AImage.Transparent() != AOther.Transparent())
    return false;
  const size_t width = static_cast<size_t>(AImage.Width());
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    if (!std::equal(AImage.Scanline(y), AImage.Scanline(y) + 3 * width, AOther.Scanline(y))) return false;
    if (AImage.Transparent() && !std::equal(AImage.AlphaScanline(y), AImage.AlphaScanline(y) + width,
                                            AOther.AlphaScanline(y)))
      return false;
  }
  return true;
}

// A file that loads can be saved, and what is saved loads as what was
// loaded, at full precision.
void CheckRoundTrip(const TPngImage& AImage) {
  const fs::path saved = WorkDir / "saved.png";
  TPngImage again;
  try {
    AImage.SaveToFile(saved);
    again.LoadFromFile(saved);
  } catch (const std::exception& error) {
    Fail(std::string("a loaded file does not save and load again: ") + error.what());
  }
  if (!SamePixels(AImage, again)) Fail("a saved file loads with other pixels");
  if (again.PrecisionReduced()) Fail("a saved file loads as if its low bytes held more");
}

// A left press and its release at AAt (control pixels), delivered as Qt delivers them.
void Click(QWidget& AView, QPoint AAt) {
  QMouseEvent press(QEvent::MouseButtonPress, AAt, AView.mapToGlobal(AAt), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&AView, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, AAt, AView.mapToGlobal(AAt), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&AView, &release);
}

// Counts of 0 included: they must fail with an Exception, not crash.
void ShowClickAndCopy(TPngImage& AImage, FuzzedDataProvider& AChoices) {
  TTileView source(nullptr), target(nullptr);
  const int32_t sourceCountX = AChoices.ConsumeIntegralInRange(0, 4);
  const int32_t sourceCountY = AChoices.ConsumeIntegralInRange(0, 4);
  const int32_t targetCountX = AChoices.ConsumeIntegralInRange(0, 4);
  const int32_t targetCountY = AChoices.ConsumeIntegralInRange(0, 4);
  if (!Succeeds([&] { source.SetTileMap(AImage, sourceCountX, sourceCountY); })) return;
  if (!Succeeds([&] { target.SetTileMap(AImage, targetCountX, targetCountY); })) return;
  source.SetScale(static_cast<float>(AChoices.ConsumeIntegralInRange(1, 4)) / 2);
  Click(source, QPoint(AChoices.ConsumeIntegralInRange(0, source.width()),
                       AChoices.ConsumeIntegralInRange(0, source.height())));
  Succeeds([&] { target.CopySelectedTile(source); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps argc by reference for the application's life; libFuzzer's own
  // arguments are not Qt's to read. The application, which qApp holds, is
  // never destroyed: by exit Qt's own globals may be gone.
  static int argc = 1;
  static char name[] = "png_fuzzer";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);

  const fs::path memory = "/dev/shm";
  const fs::path parent = fs::is_directory(memory) ? memory : fs::temp_directory_path();
  RemoveStaleWorkDirs(parent);
  WorkDir = parent / (WorkDirPrefix + std::to_string(getpid()));
  fs::create_directories(WorkDir);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(WorkDir, ignored);
  });
  SetErrorHandler(TakeError);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const fs::path file = WorkDir / "map.png";
  WriteFile(file, AData, ASize);
  TPngImage image;
  if (!Succeeds([&] { image.LoadFromFile(file); })) return 0;
  CheckRoundTrip(image);
  // The views hold several copies of a map, each costing what the map does;
  // a larger map finds nothing a smaller one does not (a map of the largest
  // width, 65536, is still shown).
  if (int64_t{image.Width()} * image.Height() > ShownPixelLimit) return 0;
  FuzzedDataProvider choices(AData, ASize);
  ShowClickAndCopy(image, choices);
  return 0;
}
