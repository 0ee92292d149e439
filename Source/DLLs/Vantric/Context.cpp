#include "Source/DLLs/Vantric/Context.h"

#include "Platform/GL/CodePage1251.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <stdexcept>

namespace {

constexpr int32_t BaseFontPoints = 9;

TFontStyle ArialRegular() { return {"Arial", false, false}; }

void GLAPIENTRY TessBegin(GLenum mode) { glBegin(mode); }
void GLAPIENTRY TessVertex(void* vertex) { glVertex3dv(static_cast<const GLdouble*>(vertex)); }
void GLAPIENTRY TessEnd() { glEnd(); }

} // namespace

TOGLContext::TOGLContext(std::unique_ptr<TGLSurface> surface) : FSurface(std::move(surface))
{
    FTess = gluNewTess();
    if (!FTess)
        throw std::runtime_error("Cannot create a GLU tessellator");
    gluTessCallback(FTess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(TessBegin));
    gluTessCallback(FTess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(TessVertex));
    gluTessCallback(FTess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(TessEnd));
    FCanvas.SetHandle(FSurface.get());
    FCanvas.SetFont(0, QStringLiteral("Arial"), BaseFontPoints, false, false);
}

TOGLContext::~TOGLContext()
{
    gluDeleteTess(FTess);
    FSurface->ReleaseCurrent();
}

void TOGLContext::MakeCurrent() { FSurface->MakeCurrent(); }

TTextExtent TOGLContext::GetTextExtent(const QString& text, IBGFont*) { return FCanvas.TextExtent(text); }

void TOGLContext::InitFonts()
{
    MakeCurrent();
    FBaseFontIndex = static_cast<int32_t>(glGenLists(256));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    BuildBitmapFontLists(ArialRegular(), FontPixelSize(BaseFontPoints), static_cast<uint32_t>(FBaseFontIndex));
    glListBase(static_cast<GLuint>(FBaseFontIndex));
    F3DFontIndex = -1;
    F3DFontIndex = static_cast<int32_t>(glGenLists(256));
    BuildOutlineFontLists(ArialRegular(), static_cast<uint32_t>(F3DFontIndex), F3DMetrix);
}

void TOGLContext::SetBaseFontIndex(int32_t value)
{
    FBaseFontIndex = value;
    MakeCurrent();
    glListBase(static_cast<GLuint>(value));
}

void TOGLContext::SwapBuffers() { FSurface->SwapBuffers(); }

TOGLWindowContext::TOGLWindowContext(TNativeWindow wnd)
    : TOGLContext(CreateWindowSurface(static_cast<unsigned long>(wnd))), FViewportWnd(wnd)
{
}

namespace {

std::unique_ptr<TGLSurface> SurfaceFor(const TPixelBitmap* bitmap)
{
    return CreateBitmapSurface(bitmap->Width(), bitmap->Height());
}

} // namespace

TOGLBitmapContext::TOGLBitmapContext(std::shared_ptr<TPixelBitmap> bitmap)
    : TOGLContext(SurfaceFor(bitmap.get())), FBitmap(std::move(bitmap))
{
}

void TOGLBitmapContext::SwapBuffers()
{
    TOGLContext::SwapBuffers();
    MakeCurrent();
    ReadCurrentPixels(*FBitmap);
}
