// Textures of the painter: the 32 x 32 stipple pattern made from a bitmap
// brush, and the OpenGL textures made from the caller's pictures.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"

#include <array>

// Background and foreground colour of a bitmap brush and a one-bit mask,
// bit row * 32 + column (row 0 at the top) set where the bitmap, stretched
// to 32 x 32, shows the foreground colour; bit n is bit n mod 8 of byte
// n div 8. Only a brush of type btBitmap with a non-empty bitmap fills it.
class TOGLTexture2D
{
public:
    explicit TOGLTexture2D(IBGBrush* brush);

    TColor GetBkColor() const { return FBkColor; }
    TColor GetFrColor() const { return FFrColor; }
    const std::array<uint8_t, 128>& GetMask() const { return FTex; }

private:
    TColor FBkColor = 0;
    TColor FFrColor = 0;
    std::array<uint8_t, 128> FTex{};
};

// A 2D texture of width x height RGBA pixels (modulate mode, linear
// filtering, mipmaps) in the current context; its name, 0 on failure.
uint32_t LoadPictureTexture(const uint32_t* colors, int32_t width, int32_t height);
