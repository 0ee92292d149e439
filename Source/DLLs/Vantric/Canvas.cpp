/*
 * Emulates the device-context rectangle operations on an OpenGL surface. The setters only store
 * pen, brush and font as values; each Draw call then builds a picture of the rectangle in a pixel
 * bitmap, with FillWithBrush first and FrameWithPen on top, both passing through the pen's raster
 * mode in Mix. Compose then reads the surface rows under that picture, combines each pixel with
 * the call's rule, and writes the rows back. Text extents are measured after converting the text
 * to CP1251.
 */
#include "Source/DLLs/Vantric/Canvas.h"

#include "Platform/GL/CodePage1251.h"
#include "Platform/GL/GLSurface.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>

namespace {

// Gaps of a patterned pen and the spaces of a hatch take the canvas's
// background, white and opaque.
constexpr uint32_t BackgroundColor = 0xFFFFFF;

// Keeps only the low 24 RGB bits, dropping the top byte of the colour value.
uint32_t Rgb(TColor color) { return color & 0xFFFFFF; }

// On/off run lengths of the cosmetic pen styles, starting with "on".
std::vector<int32_t> DashRuns(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psDash:
        return {18, 6};
    case TPenStyle::psDot:
        return {3, 3};
    case TPenStyle::psDashDot:
        return {9, 6, 3, 6};
    case TPenStyle::psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    // Solid and all other styles give no runs, which PenCovers treats as a continuous line.
    default:
        return {};
    }
}

// Hatch lines repeat every 8 pixels. A forward diagonal hits wherever x - y is a multiple of 8,
// e.g. (3,3) and (11,3). Solid and unlisted styles cover every pixel.
bool HatchCovers(TBrushStyle style, int32_t x, int32_t y)
{
    const bool horizontal = (y & 7) == 0, vertical = (x & 7) == 0;
    const bool forward = ((x - y) & 7) == 0, backward = ((x + y) & 7) == 0;
    switch (style) {
    case TBrushStyle::bsHorizontal:
        return horizontal;
    case TBrushStyle::bsVertical:
        return vertical;
    case TBrushStyle::bsFDiagonal:
        return forward;
    case TBrushStyle::bsBDiagonal:
        return backward;
    case TBrushStyle::bsCross:
        return horizontal || vertical;
    case TBrushStyle::bsDiagCross:
        return forward || backward;
    default:
        return true;
    }
}

} // namespace

void TGDICanvas::SetPen(TColor color, TPenMode mode, TPenStyle style, int32_t width)
{
    FPen = {color, mode, style, width};
}

// Only the flag changes; the stored colour and style stay as they were.
void TGDICanvas::SetBrushClear() { FBrush.IsClear = true; }

void TGDICanvas::SetBrushColor(TColor color, TBrushStyle style)
{
    // Choosing bsClear as the style also makes the brush clear.
    FBrush = {style == TBrushStyle::bsClear, color, style};
}

void TGDICanvas::SetBrushHandle(TBrushHandle handle)
{
    if (!handle)
        SetBrushClear();
    else
        SetBrushColor(handle->Color, handle->Style);
}

void TGDICanvas::SetFont(TColor color, const QString& name, int32_t size, bool isBold, bool isItalic)
{
    FFontColor = color;
    FFontStyle = {name.toStdString(), isBold, isItalic};
    FFontSize = size;
}

TTextExtent TGDICanvas::TextExtent(const QString& text) const
{
    // Views the QString's UTF-16 units in place, and the CP1251 conversion then feeds MeasureText.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
    return MeasureText(FFontStyle, FontPixelSize(FFontSize), UnicodeToCp1251(view));
}

// The binary raster operation of the pen mode on the RGB bytes.
uint32_t TGDICanvas::Mix(uint32_t p, uint32_t d) const
{
    // Any mode not listed falls back to copying the pen colour.
    uint32_t r = p;
    switch (FPen.Mode) {
    case TPenMode::pmBlack:
        r = 0;
        break;
    case TPenMode::pmWhite:
        r = 0xFFFFFF;
        break;
    case TPenMode::pmNop:
        r = d;
        break;
    case TPenMode::pmNot:
        r = ~d;
        break;
    case TPenMode::pmCopy:
        r = p;
        break;
    case TPenMode::pmNotCopy:
        r = ~p;
        break;
    case TPenMode::pmMergePenNot:
        r = p | ~d;
        break;
    case TPenMode::pmMaskPenNot:
        r = p & ~d;
        break;
    case TPenMode::pmMergeNotPen:
        r = ~p | d;
        break;
    case TPenMode::pmMaskNotPen:
        r = ~p & d;
        break;
    case TPenMode::pmMerge:
        r = p | d;
        break;
    case TPenMode::pmNotMerge:
        r = ~(p | d);
        break;
    case TPenMode::pmMask:
        r = p & d;
        break;
    case TPenMode::pmNotMask:
        r = ~(p & d);
        break;
    case TPenMode::pmXor:
        r = p ^ d;
        break;
    case TPenMode::pmNotXor:
        r = ~(p ^ d);
        break;
    }
    // The complements above also set the top byte, so the mask is needed to keep results to 24-bit
    // RGB. For example, pmXor of 0xFF0000 and 0x00FF00 gives 0xFFFF00.
    return r & 0xFFFFFF;
}

bool TGDICanvas::BrushCovers(int32_t x, int32_t y, uint32_t& color) const
{
    if (FBrush.IsClear)
        return false;
    // Hatch gaps are painted with the white background, so a hatched brush is opaque.
    color = HatchCovers(FBrush.Style, x, y) ? Rgb(FBrush.Color) : BackgroundColor;
    return true;
}

bool TGDICanvas::PenCovers(int32_t along, uint32_t& color) const
{
    color = Rgb(FPen.Color);
    // Pens wider than 1 are always drawn solid, as with cosmetic pens on a device context.
    const std::vector<int32_t> runs = FPen.Width <= 1 ? DashRuns(FPen.Style) : std::vector<int32_t>{};
    if (runs.empty())
        return true;
    int32_t period = 0;
    for (int32_t run : runs)
        period += run;
    // Runs alternate on and off, so odd indices are gaps. With psDash (period 24), along 20 leaves
    // position 20, which passes 18 and lands at 2 in the 6-long gap, so the pixel is background.
    int32_t position = along % period;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (position < runs[i]) {
            if (i % 2 == 1)
                color = BackgroundColor;
            return true;
        }
        position -= runs[i];
    }
    return true;
}

void TGDICanvas::FillWithBrush(TPixelBitmap& picture, int32_t width, int32_t height) const
{
    uint32_t color = 0;
    for (int32_t y = 0; y < std::min(height, picture.Height()); ++y)
        for (int32_t x = 0; x < std::min(width, picture.Width()); ++x)
            if (BrushCovers(x, y, color))
                picture.SetPixel(x, y, Mix(color, picture.Pixel(x, y)));
}

// The frame lies on the outermost pixels; a wide pen, centred on the
// border, puts half its width inside.
void TGDICanvas::FrameWithPen(TPixelBitmap& picture, int32_t width, int32_t height) const
{
    // Pen width 1 or 0 gives thickness 1, width 3 or 4 gives 2.
    const int32_t thickness = std::max(1, (FPen.Width + 1) / 2);
    uint32_t color = 0;
    for (int32_t y = 0; y < std::min(height, picture.Height()); ++y)
        for (int32_t x = 0; x < std::min(width, picture.Width()); ++x) {
            const bool onHorizontal = y < thickness || y >= height - thickness;
            const bool onVertical = x < thickness || x >= width - thickness;
            // Dashes count along x on the top and bottom edges and along y on the sides; corner
            // pixels use the horizontal rule.
            if ((onHorizontal || onVertical) && PenCovers(onHorizontal ? x : y, color))
                picture.SetPixel(x, y, Mix(color, picture.Pixel(x, y)));
        }
}

TPixelBitmap TGDICanvas::RectanglePicture(int32_t width, int32_t height) const
{
    TPixelBitmap picture(width, height);
    // With a clear pen there is no frame, and the brush alone fills the picture.
    if (FPen.Style == TPenStyle::psClear) {
        FillWithBrush(picture, width + 1, height + 1);
        return picture;
    }
    FillWithBrush(picture, width, height);
    FrameWithPen(picture, width, height);
    return picture;
}

// Reads the surface's pixels under the picture, combines each with the
// picture's pixel and writes them back, clipped to the surface.
template <class TCombine>
void TGDICanvas::Compose(int32_t left, int32_t top, const TPixelBitmap& picture, TCombine combine)
{
    if (!FSurface)
        return;
    // The surface's context must be current before any GL call reads or writes its buffer.
    FSurface->MakeCurrent();
    const int32_t surfaceHeight = FSurface->Height();
    // The rectangle is clipped to the surface. For example, left -10 with a picture 30 wide on a
    // 100-wide surface gives x0 0 and x1 20, starting at picture column 10.
    const int32_t x0 = std::max(left, 0), x1 = std::min(left + picture.Width(), FSurface->Width());
    const int32_t y0 = std::max(top, 0), y1 = std::min(top + picture.Height(), surfaceHeight);
    if (x0 >= x1 || y0 >= y1)
        return;
    TPixelBitmap area(x1 - x0, y1 - y0);
    // Blending and texturing are switched off so that glDrawPixels writes the combined bytes
    // unchanged; the pushed state is restored at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = area.Row(y - y0);
        // GL rows count from the bottom, so surface row y is read and written at height - 1 - y.
        glReadPixels(x0, surfaceHeight - 1 - y, area.Width(), 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
        for (int32_t x = x0; x < x1; ++x)
            row[x - x0] = combine(picture.Pixel(x - left, y - top), row[x - x0]);
        glWindowPos2i(x0, surfaceHeight - 1 - y);
        glDrawPixels(area.Width(), 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    }
    glPopAttrib();
}

void TGDICanvas::DrawTransparentRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                          TColor transparentColor)
{
    const TPixelBitmap picture = RectanglePicture(right - left, bottom - top);
    Compose(left, top, picture, [transparentColor](uint32_t source, uint32_t destination) {
        // Pixels whose RGB matches the transparent colour leave the surface untouched. All others
        // take the picture's RGB and keep the surface's top byte.
        return Rgb(source) == Rgb(transparentColor) ? destination : (Rgb(source) | (destination & 0xFF000000));
    });
}

void TGDICanvas::DrawAlphaBlendRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t opacity)
{
    const TPixelBitmap picture = RectanglePicture(right - left, bottom - top);
    Compose(left, top, picture, [opacity](uint32_t source, uint32_t destination) {
        uint32_t result = destination & 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t s = (source >> shift) & 0xFF, d = (destination >> shift) & 0xFF;
            // Each channel is blended with rounding. For example, s 255, d 0 and opacity 128 give
            // (32640 + 127) / 255 = 128. The top byte comes from the destination.
            result |= ((s * opacity + d * (255u - opacity) + 127u) / 255u) << shift;
        }
        return result;
    });
}
