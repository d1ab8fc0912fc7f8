#include "image/Canvas.h"

#include "image/PngImage.h"

TCanvas::TCanvas(TPngImage& AImage) : FImage(AImage) {}

TRect TCanvas::ClipRect() const { return TRect{0, 0, FImage.Width(), FImage.Height()}; }
