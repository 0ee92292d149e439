// TGDICanvas: the painter's immediate-mode canvas on its drawing surface, in
// place of a platform device-context canvas. It keeps a pen, a brush and a
// font as plain values, measures text with the font, and draws the two
// rectangle operations that do not go through the painter's entity list
// straight into the surface's colour buffer (so they lie under whatever the
// next render draws on top, and over what the last clear left).
//
// Pixel coordinates are those of the surface, Y growing downwards. Owned by
// the painter; borrows its surface (which must outlive its use); one thread.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"
#include "Platform/GL/FontLists.h"
#include "Platform/GL/PixelBitmap.h"

class TGLSurface;

class TGDICanvas
{
public:
    void SetPen(TColor color, TPenMode mode, TPenStyle style, int32_t width);
    void SetBrushClear();
    void SetBrushColor(TColor color, TBrushStyle style);
    // The brush takes the description the handle refers to; a nil handle
    // fills nothing.
    void SetBrushHandle(TBrushHandle handle);
    void SetFont(TColor color, const QString& name, int32_t size, bool isBold, bool isItalic);

    TGLSurface* GetHandle() const { return FSurface; }
    void SetHandle(TGLSurface* surface) { FSurface = surface; }

    // Width and height in pixels of the text in the canvas font.
    TTextExtent TextExtent(const QString& text) const;

    // A rectangle of (right - left) x (bottom - top) pixels is drawn with the
    // pen and brush into a black picture of its own; then its pixels other
    // than transparentColor are copied to the surface at (left, top).
    void DrawTransparentRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, TColor transparentColor);
    // The same picture blended over the surface with constant opacity
    // (0 leaves the surface, 255 covers it).
    void DrawAlphaBlendRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t opacity);

private:
    struct TPenState
    {
        TColor Color = 0;
        TPenMode Mode = TPenMode::pmCopy;
        TPenStyle Style = TPenStyle::psSolid;
        int32_t Width = 1;
    };
    struct TBrushState
    {
        bool IsClear = false;
        TColor Color = 0xFFFFFF;
        TBrushStyle Style = TBrushStyle::bsSolid;
    };

    // The pen-and-brush picture of a rectangle of the given size.
    TPixelBitmap RectanglePicture(int32_t width, int32_t height) const;
    void FillWithBrush(TPixelBitmap& picture, int32_t width, int32_t height) const;
    void FrameWithPen(TPixelBitmap& picture, int32_t width, int32_t height) const;
    bool BrushCovers(int32_t x, int32_t y, uint32_t& color) const;
    bool PenCovers(int32_t along, uint32_t& color) const;
    uint32_t Mix(uint32_t source, uint32_t destination) const;
    template <class TCombine> void Compose(int32_t left, int32_t top, const TPixelBitmap& picture, TCombine combine);

    TPenState FPen;
    TBrushState FBrush;
    TFontStyle FFontStyle{"Arial", false, false};
    int32_t FFontSize = 8;
    TColor FFontColor = 0;
    TGLSurface* FSurface = nullptr;
};
