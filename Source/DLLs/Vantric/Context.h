// OpenGL contexts of the painter: one rendering context bound to one drawing
// surface (a native window, double-buffered; or an off-screen picture,
// single-buffered and read back into the painter's bitmap after each
// render), with the GLU tessellator for filled polygons and two fonts as
// display lists of the 256 characters of code page 1251: a bitmap font
// ("Arial" 9 pt) for screen-aligned text and an outline font ("Arial") for
// scalable, rotated text.
//
// Internal to the library. The painter holds its context as long as its
// viewport; one thread at a time.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"
#include "Platform/GL/FontLists.h"
#include "Platform/GL/GLSurface.h"
#include "Source/DLLs/Vantric/Canvas.h"

#include <memory>

struct GLUtesselator;

struct IOGLContext : virtual IInterface
{
    TALUVO_IID("{96B3222A-809A-4478-B3F4-B9A1C2A4A91A}");
    // The drawing surface's handle (the counterpart of a device context).
    virtual TDeviceContext GetDC() = 0;
    // The rendering context's handle; 0 while none could be made.
    virtual uintptr_t GetRC() = 0;
    virtual GLUtesselator* GetTess() = 0;
    virtual void MakeCurrent() = 0;
    // A canvas on the surface, its font set to the bitmap font.
    virtual TGDICanvas* GetCanvas() = 0;
    // Pixel size of the text in the bitmap font; font is not used.
    virtual TTextExtent GetTextExtent(const QString& text, IBGFont* font) = 0;
    virtual void InitFonts() = 0;
    // Lists are not shared between contexts: every context builds its own.
    virtual void ShareLists(IOGLContext* context) = 0;
    virtual int32_t GetBaseFontIndex() = 0;
    // Also makes the context current and sets the list base to the value.
    virtual void SetBaseFontIndex(int32_t value) = 0;
    virtual int32_t Get3DFontIndex() = 0;
    virtual void Set3DFontIndex(int32_t value) = 0;
    virtual const TFontMetrics& Get3DMetrics() = 0;
    // Shows what was rendered: swaps a window's buffers; finishes an
    // off-screen render and copies it into the bitmap.
    virtual void SwapBuffers() = 0;
    virtual bool GetDrawsToBitmap() = 0;
    virtual bool GetIsDoubleBuffered() = 0;
};

class TOGLContext : public TInterfacedObject, public virtual IOGLContext
{
    TALUVO_INTERFACES(TOGLContext, IOGLContext)

public:
    ~TOGLContext() override;

    TDeviceContext GetDC() override { return FSurface->DrawableHandle(); }
    uintptr_t GetRC() override { return FSurface->ContextHandle(); }
    GLUtesselator* GetTess() override { return FTess; }
    void MakeCurrent() override;
    TGDICanvas* GetCanvas() override { return &FCanvas; }
    TTextExtent GetTextExtent(const QString& text, IBGFont* font) override;
    void InitFonts() override;
    // Each context builds its own font lists: there is nothing to share.
    void ShareLists(IOGLContext*) override {}
    int32_t GetBaseFontIndex() override { return FBaseFontIndex; }
    void SetBaseFontIndex(int32_t value) override;
    int32_t Get3DFontIndex() override { return F3DFontIndex; }
    void Set3DFontIndex(int32_t value) override { F3DFontIndex = value; }
    const TFontMetrics& Get3DMetrics() override { return F3DMetrix; }
    void SwapBuffers() override;
    bool GetDrawsToBitmap() override { return FSurface->DrawsToBitmap(); }
    bool GetIsDoubleBuffered() override { return FSurface->IsDoubleBuffered(); }

protected:
    // Takes the surface with its rendering context; makes the tessellator.
    explicit TOGLContext(std::unique_ptr<TGLSurface> surface);
    TGLSurface& Surface() { return *FSurface; }

private:
    std::unique_ptr<TGLSurface> FSurface;
    GLUtesselator* FTess = nullptr;
    int32_t FBaseFontIndex = 0;
    int32_t F3DFontIndex = -1;
    TFontMetrics F3DMetrix{};
    TGDICanvas FCanvas;
};

class TOGLWindowContext : public TOGLContext
{
public:
    explicit TOGLWindowContext(TNativeWindow wnd);
    TNativeWindow GetViewportWnd() const { return FViewportWnd; }

private:
    TNativeWindow FViewportWnd;
};

// Renders off-screen; SwapBuffers copies the picture into the bitmap. The
// painter owns the bitmap; the context shares it, so a bitmap the painter
// has released (saved) is never written after it is gone.
class TOGLBitmapContext : public TOGLContext
{
public:
    explicit TOGLBitmapContext(std::shared_ptr<TPixelBitmap> bitmap);
    void SwapBuffers() override;

private:
    std::shared_ptr<TPixelBitmap> FBitmap;
};
