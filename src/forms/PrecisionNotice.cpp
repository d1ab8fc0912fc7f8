/*
 * Shows a modal notice that an image's samples were reduced from 16 bits to 8; the overload taking
 * the image tests PrecisionReduced() itself, so its callers can call it after any read.
 */
#include "forms/PrecisionNotice.h"

#include <QDir>
#include <QMessageBox>
#include <QString>

#include "image/PngImage.h"

void TellLostPrecision(QWidget* AParent, const QString& AFile) {
  QMessageBox box(QMessageBox::Information, "Brixel",
                  QString("%1 has 16 bits per sample, of which Brixel keeps 8: the finer steps of its colours and "
                          "alpha are lost, also when it is saved.")
                      .arg(QDir::toNativeSeparators(AFile)),
                  QMessageBox::Ok, AParent);
  box.exec();
}

void TellLostPrecision(QWidget* AParent, const TPngImage& AImage, const QString& AFile) {
  if (AImage.PrecisionReduced()) TellLostPrecision(AParent, AFile);
}
