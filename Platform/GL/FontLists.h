// Fonts of the OpenGL painter: a face found by fontconfig for a family name
// and style (so "Arial" resolves to a metric-compatible face) and opened
// with FreeType, turned into OpenGL display lists of the 256 characters of
// code page 1251, and measured for text extents.
//
// Bitmap lists draw each character with glBitmap at the current raster
// position, its origin at the left end of the baseline, and advance the
// raster position. Outline lists draw each character as filled polygons in
// em units (the em square is 1 x 1, y up) and then translate the model-view
// matrix by the advance.
//
// Faces are cached per module; not thread-safe (the painter is used by one
// thread at a time).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Metrics of one outline glyph in em units.
struct TGlyphMetricsFloat
{
    float BlackBoxX = 0; // width of the glyph's ink box
    float BlackBoxY = 0; // height of the glyph's ink box
    float OriginX = 0;   // upper-left corner of the ink box, relative to the origin
    float OriginY = 0;
    float CellIncX = 0; // advance to the next character's origin
    float CellIncY = 0;
};
using TFontMetrics = std::array<TGlyphMetricsFloat, 256>;

struct TFontStyle
{
    std::string Family;
    bool IsBold = false;
    bool IsItalic = false;
};

struct TTextExtent
{
    int32_t Width = 0;
    int32_t Height = 0;
};

// The pixel size of a font of `points` on a device of 96 pixels per inch
// (the em height; rounded as MulDiv rounds).
int32_t FontPixelSize(int32_t points);

// Width (sum of the advances) and height (ascent + descent) in pixels of the
// code-page text in the font at the given em height in pixels. Raises
// std::runtime_error when no face can be found.
TTextExtent MeasureText(const TFontStyle& style, int32_t pixelSize, std::string_view cp1251Text);

// Compiles lists base .. base + 255 with the bitmap glyphs of the font at
// the given em height in pixels. Needs a current OpenGL context.
void BuildBitmapFontLists(const TFontStyle& style, int32_t pixelSize, uint32_t base);

// Compiles lists base .. base + 255 with the outline glyphs of the font and
// fills their metrics. Needs a current OpenGL context.
void BuildOutlineFontLists(const TFontStyle& style, uint32_t base, TFontMetrics& metrics);
