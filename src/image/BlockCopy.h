#pragma once

#include <cstdint>

#include "image/Types.h"

class TPngImage;

// A block of one image's pixels copied into another, colour and alpha,
// scaled by the ratio of two tile sizes: target pixel (j, i) of the block
// takes source pixel (Trunc(j * r), Trunc(i * r)) of it, r the source tile
// size over the target's. Quotients and products are formed in extended
// precision; r alone is rounded once to a double. No pixel is blended: the
// copied alpha replaces the target's. Rectangles have exclusive Right and
// Bottom.

// The width and height that ABlock of ASource takes in tiles of ATargetTile
// pixels, before any cut to a target: ABlock cut to ASource's right and
// bottom, then Trunc((side / ASourceTile) * ATargetTile) on each axis,
// dividing first; equal tile sizes keep the sides exactly. A source tile
// size of 0 fails the division.
TPoint BlockCopySize(const TPngImage& ASource, const TRect& ABlock, int32_t ASourceTile, int32_t ATargetTile);

// The rectangle of ATarget that ABlock of ASource takes, scaled from tiles
// of ASourceTile pixels to tiles of ATargetTile, with its top-left at AAt:
// Trunc((side / ASourceTile) * ATargetTile) on each axis, dividing first.
// ABlock is first cut to ASource's right and bottom, so a last, partial tile
// gives only its pixels; the result is cut to ATarget's right and bottom,
// and is empty (or inverted) when AAt lies at or past them. A source tile
// size of 0 fails the division; a sum or size past the 32-bit range raises.
TRect BlockCopyTarget(const TPngImage& ASource, const TRect& ABlock, int32_t ASourceTile, const TPngImage& ATarget,
                      TPoint AAt, int32_t ATargetTile);

// ASourceTile / ATargetTile in extended precision, rounded to a double; a
// target tile size of 0 fails the division.
double BlockCopyRatio(int32_t ASourceTile, int32_t ATargetTile);

// The pixels ATo of ATarget := those of ASource sampled from AFrom on, at
// ARatio source pixels a target pixel. Both images need alpha planes, and
// every index is checked, before the first pixel is written (an error
// otherwise, nothing written); an empty ATo writes nothing. Rows are copied
// whole, alpha first, so the cost is that of the rows and not of per-pixel
// access.
void CopyBlock(const TPngImage& ASource, TPoint AFrom, double ARatio, TPngImage& ATarget, const TRect& ATo);
