#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "image/Types.h"

class TPngImage;

// The layers of a view's picture, composed one rectangular area at a time so
// that a paint costs what it shows, not what the map holds. Rectangles are in
// image pixels with exclusive Right and Bottom; no function touches a pixel
// outside its AArea.
namespace composition {

TRect Intersect(const TRect& A, const TRect& B);
// The bounding box of both; an empty rectangle adds nothing.
TRect Union(const TRect& A, const TRect& B);
bool IsEmpty(const TRect& ARect);
bool Contains(const TRect& AOuter, const TRect& AInner);
TRect Bounds(const TPngImage& AImage);

// ASource's colour plane into ADest's, over AArea cut to both images.
void CopyArea(TPngImage& ADest, const TPngImage& ASource, const TRect& AArea);

// ASource's colour blended into ADest by ASource's alpha, over AArea cut to
// both images: alpha 0 keeps, 255 replaces, any other a gives
// (dest * (255 - a) + source * a + 127) div 255 per channel.
void BlendArea(TPngImage& ADest, const TPngImage& ASource, const TRect& AArea);

// Every rectangle's pixels in AColor, cut to the image. Row by row: the
// pixels of vertical lines lie a row apart, and a row is drawn at once.
void FillRects(TPngImage& AImage, std::span<const TRect> ARects, TColor AColor);

// The one-pixel rectangles of the grid lines of a map ABounds large that touch
// AArea, cut to it: rows ATileSize * i for i in 1 .. ACountY - 1 across the
// whole width, columns ATileSize * i for i in 1 .. ACountX - 1 down the whole
// height. Lines outside ABounds are never computed.
std::vector<TRect> GridLines(int32_t ATileSize, int32_t ACountX, int32_t ACountY, const TRect& ABounds,
                             const TRect& AArea);

// The outline of the rectangle (X1, Y1)-(X2, Y2) (corners in either order,
// X2 and Y2 exclusive) as its top, bottom, left and right sides; all empty
// for an empty rectangle. Sides may overlap for a rectangle one pixel thin.
std::array<TRect, 4> OutlineSides(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

}  // namespace composition
