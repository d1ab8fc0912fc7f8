#pragma once

class QString;
class QWidget;
class TPngImage;

// The notice that AFile, just read, has 16 bits per sample, of which the
// image keeps 8: the finer steps are lost, also when it is saved.
void TellLostPrecision(QWidget* AParent, const QString& AFile);
// The notice when AImage, just read from AFile, lost them; else nothing.
void TellLostPrecision(QWidget* AParent, const TPngImage& AImage, const QString& AFile);
