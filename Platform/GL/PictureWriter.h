// Writers of an off-screen picture to image files. Every format is written
// as 8-bit RGB without alpha. Failures (a file that cannot be created, an
// encoder error) raise std::runtime_error naming the file; a half-written
// file may be left behind.
#pragma once

#include "Platform/GL/PixelBitmap.h"

#include <string>

// Windows bitmap, 24 bits per pixel, rows bottom-up as the format has them.
void SavePictureBmp(const TPixelBitmap& bitmap, const std::string& fileName);
// PNG with the given zlib compression level (0..9).
void SavePicturePng(const TPixelBitmap& bitmap, const std::string& fileName, int compressionLevel);
// Baseline JPEG with the given quality (1..100).
void SavePictureJpeg(const TPixelBitmap& bitmap, const std::string& fileName, int quality);
