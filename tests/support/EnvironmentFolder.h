#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh folder (mode 0700) named by an environment variable while it
// lives, such as XDG_RUNTIME_DIR or XDG_DATA_HOME: what the code under test
// finds there is the test's own. The variable's old value comes back after.
class TEnvironmentFolder {
 public:
  explicit TEnvironmentFolder(const char* AVariable)
      : FVariable(AVariable), FHadPrevious(qEnvironmentVariableIsSet(AVariable)), FPrevious(qgetenv(AVariable)) {
    qputenv(FVariable, FDir.path().toLocal8Bit());
  }
  ~TEnvironmentFolder() {
    if (FHadPrevious)
      qputenv(FVariable, FPrevious);
    else
      qunsetenv(FVariable);
  }
  TEnvironmentFolder(const TEnvironmentFolder&) = delete;
  TEnvironmentFolder& operator=(const TEnvironmentFolder&) = delete;

  QString Path() const { return FDir.path(); }

 private:
  const char* FVariable;
  QTemporaryDir FDir;
  bool FHadPrevious;
  QByteArray FPrevious;
};
