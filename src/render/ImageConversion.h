#pragma once

#include <QImage>
#include <memory>

#include "image/Types.h"

class TPngImage;

// Pixels between the map's planes and a QImage, as other programs exchange
// them (the clipboard): 8-bit red, green, blue and alpha, unpremultiplied,
// so that every pixel keeps its colour whatever its alpha, 0 included.

// ABlock of AImage (map pixels, cut to the image) as a QImage of
// Format_RGBA8888; an image without an alpha plane gives alpha 255.
QImage BlockToQImage(const TPngImage& AImage, const TRect& ABlock);

// AImage as an image with an alpha plane, 8 bits a sample; an image in a
// premultiplied format is unpremultiplied first, an image without alpha is
// opaque. Raises, naming the size, for an image larger than the images
// Brixel takes, and for a null image.
std::unique_ptr<TPngImage> QImageToPngImage(const QImage& AImage);
