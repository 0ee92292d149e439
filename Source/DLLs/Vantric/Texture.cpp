/*
 * Builds the painter's texture data. A bitmap brush becomes a two-colour 32 x 32 bit mask, and a
 * caller's RGBA pixel array is uploaded as a mipmapped OpenGL texture.
 */
#include "Source/DLLs/Vantric/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

TOGLTexture2D::TOGLTexture2D(IBGBrush* brush)
{
    // With no bitmap brush, both colours stay 0 and the mask stays all clear.
    if (!brush || brush->GetBrushType() != TBrushType::btBitmap)
        return;
    const TBGBitmap* bitmap = brush->GetBitmap();
    if (!bitmap || !bitmap->Pixels || bitmap->Width <= 0 || bitmap->Height <= 0)
        return;
    const auto pixel = [bitmap](int32_t x, int32_t y) {
        return bitmap->Pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap->Width) + static_cast<size_t>(x)];
    };
    // The top-left pixel defines the background colour. A single-colour bitmap therefore ends with
    // equal colours and a mask set everywhere, because every sample equals the foreground.
    FBkColor = pixel(0, 0);
    FFrColor = FBkColor;
    // The break leaves only the column loop, so later rows still overwrite. The foreground ends as
    // the first non-background pixel of the lowest row that has one.
    for (int32_t y = 0; y < bitmap->Height; ++y)
        for (int32_t x = 0; x < bitmap->Width; ++x)
            if (pixel(x, y) != FBkColor) {
                FFrColor = pixel(x, y);
                break;
            }
    // Nearest-pixel stretch to 32 x 32 (a copy when the size is exact).
    for (int32_t row = 0; row < 32; ++row)
        for (int32_t column = 0; column < 32; ++column) {
            // Integer scaling picks the source pixel. With an 8-pixel width, column 5 reads 5 * 8
            // / 32 = 1, so each source column covers 4 mask columns; with a 64-pixel width, column
            // 5 reads 10.
            const int32_t sx = column * bitmap->Width / 32, sy = row * bitmap->Height / 32;
            if (pixel(sx, sy) == FFrColor) {
                const int32_t n = row * 32 + column;
                // For example, row 1, column 3 gives n = 35, which sets bit 3 of byte 4.
                FTex[static_cast<size_t>(n / 8)] |= static_cast<uint8_t>(1u << (n % 8));
            }
        }
}

uint32_t LoadPictureTexture(const uint32_t* colors, int32_t width, int32_t height)
{
    // Only this input check yields 0. No texture is generated in that case.
    if (!colors || width <= 0 || height <= 0)
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows of 32-bit pixels are always 4-byte aligned, so any width unpacks correctly.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Modulate multiplies the texels by the current colour when drawing.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GLU builds every mipmap level and rescales sizes that the implementation does not accept.
    // The new texture is left bound to GL_TEXTURE_2D on return.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, colors);
    return name;
}
