#include "document/FileStamps.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

QString Key(const QString& AFile) { return QFileInfo(AFile).absoluteFilePath(); }

}  // namespace

TFileStamps::TStamp TFileStamps::Take(const QString& AFile) {
  QFile file(AFile);
  if (!file.open(QIODevice::ReadOnly)) return {file.exists() ? TStamp::fsUnreadable : TStamp::fsMissing, {}};
  QCryptographicHash digest(QCryptographicHash::Md5);
  if (!digest.addData(&file) || file.error() != QFileDevice::NoError) return {TStamp::fsUnreadable, {}};
  return {TStamp::fsRead, digest.result()};
}

void TFileStamps::Note(const QString& AFile, TStamp AStamp) { FNoted.insert(Key(AFile), std::move(AStamp)); }

bool TFileStamps::Changed(const QString& AFile) const {
  const auto noted = FNoted.constFind(Key(AFile));
  if (noted == FNoted.constEnd()) return false;
  const TStamp now = Take(AFile);
  return now.State != TStamp::fsMissing && now != *noted;
}
