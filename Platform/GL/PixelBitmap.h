// TPixelBitmap: an off-screen picture in memory, the bitmap a painter draws
// into. Rows run top-down; each pixel is 4 bytes in the order R, G, B, A,
// that is a 32-bit 0xAABBGGRR value, the byte order OpenGL reads as RGBA.
// A plain value object; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TPixelBitmap
{
public:
    // A zero-filled (black) picture; negative sizes count as 0.
    TPixelBitmap(int32_t width, int32_t height);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }

    uint32_t Pixel(int32_t x, int32_t y) const { return FPixels[Index(x, y)]; }
    void SetPixel(int32_t x, int32_t y, uint32_t value) { FPixels[Index(x, y)] = value; }
    uint32_t* Row(int32_t y) { return FPixels.data() + Index(0, y); }
    const uint32_t* Row(int32_t y) const { return FPixels.data() + Index(0, y); }

private:
    size_t Index(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x);
    }

    int32_t FWidth;
    int32_t FHeight;
    std::vector<uint32_t> FPixels;
};

// The red, green and blue bytes of a 0xAABBGGRR pixel.
inline uint8_t PixelRed(uint32_t p) { return static_cast<uint8_t>(p & 0xFF); }
inline uint8_t PixelGreen(uint32_t p) { return static_cast<uint8_t>((p >> 8) & 0xFF); }
inline uint8_t PixelBlue(uint32_t p) { return static_cast<uint8_t>((p >> 16) & 0xFF); }
