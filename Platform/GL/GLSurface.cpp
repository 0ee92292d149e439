/*
 * Implements the two OpenGL surfaces: an EGL pbuffer on Mesa's surfaceless platform for off-screen
 * pictures, and a GLX context on an existing X window. Each surface holds a shared_ptr to a
 * process-wide display holder (TEGLDisplay or TXConnection), so the display stays open while any
 * surface uses it. The factory functions at the end return these surfaces behind TGLSurface. After
 * drawing, SwapBuffers finishes rendering and ReadCurrentPixels copies the current colour buffer
 * into a top-down TPixelBitmap.
 */
#include "Platform/GL/GLSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The EGL display of the surfaceless platform, initialised on first use. It
// is never terminated: EGL hands every user in the process the same display,
// and terminating it would break the others' contexts.
class TEGLDisplay
{
public:
    static std::shared_ptr<TEGLDisplay> Get()
    {
        // The function-local static is built once, so a failed lookup or eglInitialize is never
        // retried: every later Get throws again. The static copy keeps the display alive until
        // static destruction.
        static std::shared_ptr<TEGLDisplay> instance(new TEGLDisplay);
        if (instance->FDisplay == EGL_NO_DISPLAY)
            throw std::runtime_error("No EGL display for off-screen OpenGL");
        return instance;
    }
    EGLDisplay Handle() const { return FDisplay; }

private:
    TEGLDisplay()
    {
        // eglGetPlatformDisplayEXT is an extension entry point, so it is fetched at run time. When
        // it is missing, FDisplay stays EGL_NO_DISPLAY and Get reports the failure.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return;
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
            FDisplay = display;
    }

    EGLDisplay FDisplay = EGL_NO_DISPLAY;
};

std::string EglError(const char* what)
{
    return std::string(what) + " failed (EGL error 0x" + std::to_string(eglGetError()) + ")";
}

class TEGLBitmapSurface final : public TGLSurface
{
public:
    // FOwner is declared before FDisplay, so the holder exists before its handle is read. Sizes
    // below 1 become 1; for example, 0 x 300 gives a 1 x 300 pbuffer.
    TEGLBitmapSurface(int32_t width, int32_t height)
        : FOwner(TEGLDisplay::Get()), FDisplay(FOwner->Handle()), FWidth(std::max(width, 1)),
          FHeight(std::max(height, 1))
    {
        // Binding desktop OpenGL before eglCreateContext makes the context a desktop OpenGL one,
        // which display lists need, rather than an OpenGL ES one.
        if (!eglBindAPI(EGL_OPENGL_API))
            throw std::runtime_error(EglError("eglBindAPI"));
        EGLConfig config = ChooseConfig();
        const EGLint surfaceAttributes[] = {EGL_WIDTH, FWidth, EGL_HEIGHT, FHeight, EGL_NONE};
        FSurface = eglCreatePbufferSurface(FDisplay, config, surfaceAttributes);
        if (FSurface == EGL_NO_SURFACE)
            throw std::runtime_error(EglError("eglCreatePbufferSurface"));
        FContext = eglCreateContext(FDisplay, config, EGL_NO_CONTEXT, nullptr);
        // A constructor that throws gets no destructor call, so the surface made above is
        // destroyed here by hand.
        if (FContext == EGL_NO_CONTEXT) {
            eglDestroySurface(FDisplay, FSurface);
            throw std::runtime_error(EglError("eglCreateContext"));
        }
    }
    ~TEGLBitmapSurface() override
    {
        // Unbinding first means the calling thread is not left with a current context that has
        // just been destroyed.
        if (eglGetCurrentContext() == FContext)
            ReleaseCurrent();
        eglDestroyContext(FDisplay, FContext);
        eglDestroySurface(FDisplay, FSurface);
    }

    void MakeCurrent() override
    {
        if (!eglMakeCurrent(FDisplay, FSurface, FSurface, FContext))
            throw std::runtime_error(EglError("eglMakeCurrent"));
    }
    void ReleaseCurrent() override { eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    // With a single buffer there is nothing to show; glFinish waits for all rendering to finish so
    // that ReadCurrentPixels reads complete pixels.
    void SwapBuffers() override { glFinish(); }
    bool IsDoubleBuffered() const override { return false; }
    bool DrawsToBitmap() const override { return true; }
    uintptr_t DrawableHandle() const override { return reinterpret_cast<uintptr_t>(FSurface); }
    uintptr_t ContextHandle() const override { return reinterpret_cast<uintptr_t>(FContext); }
    int32_t Width() const override { return FWidth; }
    int32_t Height() const override { return FHeight; }

private:
    EGLConfig ChooseConfig() const
    {
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Only the first matching config is asked for; count is 0 when nothing matches, and that
        // also throws.
        if (!eglChooseConfig(FDisplay, attributes, &config, 1, &count) || count < 1)
            throw std::runtime_error(EglError("eglChooseConfig"));
        return config;
    }

    std::shared_ptr<TEGLDisplay> FOwner;
    EGLDisplay FDisplay;
    int32_t FWidth;
    int32_t FHeight;
    EGLSurface FSurface = EGL_NO_SURFACE;
    EGLContext FContext = EGL_NO_CONTEXT;
};

// The connection to the default X display, opened on first use and closed
// when the last of the module's holder and its window surfaces lets go.
class TXConnection
{
public:
    static std::shared_ptr<TXConnection> Get()
    {
        // As with the EGL display, a failed XOpenDisplay is kept, and every later call throws. The
        // connection closes once this static and the last window surface release their
        // shared_ptrs.
        static std::shared_ptr<TXConnection> instance(new TXConnection);
        if (!instance->FDisplay)
            throw std::runtime_error("Cannot open the X display");
        return instance;
    }
    ~TXConnection()
    {
        if (FDisplay)
            XCloseDisplay(FDisplay);
    }
    Display* Handle() const { return FDisplay; }

private:
    TXConnection() : FDisplay(XOpenDisplay(nullptr)) {}
    Display* FDisplay;
};

// value starts at 0, and this helper ignores the query's result.
int ConfigAttribute(Display* display, GLXFBConfig config, int attribute)
{
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

// The RGBA configuration for the window's visual; double-buffered with a
// 24-bit depth buffer when there is one.
GLXFBConfig ConfigForWindow(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        throw std::runtime_error("Not a window: " + std::to_string(window));
    const int screen = XScreenNumberOfScreen(attributes.screen);
    const VisualID visual = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    // A null list comes with count 0, so the loop does not run. The null check before XFree covers
    // that case.
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    GLXFBConfig best = nullptr;
    int bestScore = -1;
    for (int i = 0; i < count; ++i) {
        if (static_cast<VisualID>(ConfigAttribute(display, configs[i], GLX_VISUAL_ID)) != visual ||
            !(ConfigAttribute(display, configs[i], GLX_RENDER_TYPE) & GLX_RGBA_BIT))
            continue;
        // Double buffering weighs 2 and a 24-bit depth buffer weighs 1. A double-buffered config
        // without depth (score 2) therefore beats a single-buffered one with depth (score 1). On
        // equal scores the first config found is kept.
        const int score = (ConfigAttribute(display, configs[i], GLX_DOUBLEBUFFER) ? 2 : 0) +
                          (ConfigAttribute(display, configs[i], GLX_DEPTH_SIZE) >= 24 ? 1 : 0);
        if (score > bestScore) {
            best = configs[i];
            bestScore = score;
        }
    }
    if (configs)
        XFree(configs);
    if (!best)
        throw std::runtime_error("No OpenGL pixel format for the window's visual");
    return best;
}

class TGLXWindowSurface final : public TGLSurface
{
public:
    // The connection is taken before the window's attributes are queried on it. A bad window id
    // throws from ConfigForWindow before any context exists.
    explicit TGLXWindowSurface(Window window) : FOwner(TXConnection::Get()), FDisplay(FOwner->Handle()), FWindow(window)
    {
        GLXFBConfig config = ConfigForWindow(FDisplay, window);
        // The buffering mode is read from the chosen config, not assumed, so SwapBuffers picks
        // between swapping and glFinish to match it.
        FDoubleBuffered = ConfigAttribute(FDisplay, config, GLX_DOUBLEBUFFER) != 0;
        FContext = glXCreateNewContext(FDisplay, config, GLX_RGBA_TYPE, nullptr, True);
        if (!FContext)
            throw std::runtime_error("glXCreateNewContext failed");
    }
    ~TGLXWindowSurface() override
    {
        if (glXGetCurrentContext() == FContext)
            ReleaseCurrent();
        // XSync pushes the destroy request to the server before the connection can be closed by
        // the last holder letting go.
        glXDestroyContext(FDisplay, FContext);
        XSync(FDisplay, False);
    }

    void MakeCurrent() override
    {
        if (!glXMakeCurrent(FDisplay, FWindow, FContext))
            throw std::runtime_error("glXMakeCurrent failed");
    }
    void ReleaseCurrent() override { glXMakeCurrent(FDisplay, None, nullptr); }
    void SwapBuffers() override
    {
        if (FDoubleBuffered)
            glXSwapBuffers(FDisplay, FWindow);
        else
            glFinish();
        // The picture reaches the server before anyone else looks at it.
        XSync(FDisplay, False);
    }
    bool IsDoubleBuffered() const override { return FDoubleBuffered; }
    bool DrawsToBitmap() const override { return false; }
    uintptr_t DrawableHandle() const override { return static_cast<uintptr_t>(FWindow); }
    uintptr_t ContextHandle() const override { return reinterpret_cast<uintptr_t>(FContext); }
    // Each call asks the server for the window's current attributes, so a resized window reports
    // its new size. This costs a round trip every time.
    int32_t Width() const override { return Geometry().width; }
    int32_t Height() const override { return Geometry().height; }

private:
    XWindowAttributes Geometry() const
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(FDisplay, FWindow, &attributes);
        return attributes;
    }

    std::shared_ptr<TXConnection> FOwner;
    Display* FDisplay;
    Window FWindow;
    GLXContext FContext = nullptr;
    bool FDoubleBuffered = false;
};

} // namespace

// Surface errors from the constructor propagate as std::runtime_error; no surface is returned
// then.
std::unique_ptr<TGLSurface> CreateBitmapSurface(int32_t width, int32_t height)
{
    return std::make_unique<TEGLBitmapSurface>(width, height);
}

std::unique_ptr<TGLSurface> CreateWindowSurface(unsigned long window)
{
    return std::make_unique<TGLXWindowSurface>(static_cast<Window>(window));
}

void ReadCurrentPixels(TPixelBitmap& bitmap)
{
    // An empty bitmap has no Row(0) storage to read into, so the function returns before touching
    // OpenGL.
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return;
    // With alignment 4 and no row length, each RGBA row is exactly 4 * width bytes. glReadPixels
    // therefore fills the bitmap's contiguous rows with no gaps.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // The size read is the bitmap's; the read starts at the drawable's bottom-left corner.
    glReadPixels(0, 0, bitmap.Width(), bitmap.Height(), GL_RGBA, GL_UNSIGNED_BYTE, bitmap.Row(0));
    // OpenGL's rows run bottom-up.
    for (int32_t top = 0, bottom = bitmap.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bitmap.Row(top), bitmap.Row(top) + bitmap.Width(), bitmap.Row(bottom));
}
