// OpenGL rendering contexts bound to a drawable: an off-screen pbuffer
// (EGL on Mesa's surfaceless platform, single-buffered, read back into a
// picture after rendering) or a native X11 window (GLX, double-buffered).
// Both give a desktop OpenGL compatibility context with RGBA 8-bit colour
// and a 24-bit depth buffer, so OpenGL 1.x calls and display lists work.
//
// Threading: a surface is used by one thread at a time; MakeCurrent binds
// it to the calling thread. Failures raise std::runtime_error.
#pragma once

#include "Platform/GL/PixelBitmap.h"

#include <cstdint>
#include <memory>

class TGLSurface
{
public:
    virtual ~TGLSurface() = default;

    // Binds the context and its drawable to the calling thread.
    virtual void MakeCurrent() = 0;
    // Leaves no context current on the calling thread.
    virtual void ReleaseCurrent() = 0;
    // Shows the back buffer (windows); nothing for a single-buffered surface.
    virtual void SwapBuffers() = 0;

    virtual bool IsDoubleBuffered() const = 0;
    // True for an off-screen surface whose pixels end up in a picture.
    virtual bool DrawsToBitmap() const = 0;
    // Opaque non-zero handles of the drawable and of the rendering context.
    virtual uintptr_t DrawableHandle() const = 0;
    virtual uintptr_t ContextHandle() const = 0;
    // Size of the drawable in pixels.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};

// An off-screen surface of width x height pixels (at least 1 x 1).
std::unique_ptr<TGLSurface> CreateBitmapSurface(int32_t width, int32_t height);

// A surface on the X11 window `window` of the default display ($DISPLAY),
// using a frame-buffer configuration that matches the window's visual.
std::unique_ptr<TGLSurface> CreateWindowSurface(unsigned long window);

// Copies the colour buffer of the current context into `bitmap` (top row of
// the picture = top row of the drawable); the sizes are the bitmap's.
void ReadCurrentPixels(TPixelBitmap& bitmap);
