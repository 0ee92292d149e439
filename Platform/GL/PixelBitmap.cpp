/*
 * Builds a zero-filled pixel buffer, clamping negative sizes to 0.
 */
#include "Platform/GL/PixelBitmap.h"

#include <algorithm>

TPixelBitmap::TPixelBitmap(int32_t width, int32_t height)
    : FWidth(std::max(width, 0)), FHeight(std::max(height, 0)),
      FPixels(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0u)
{
}
