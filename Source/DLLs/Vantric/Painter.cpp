/*
 * Turns drawing calls into a list of entities that is rendered into an OpenGL context later. Most
 * Draw methods append an entity built from the current pen, brush, font and scaler; BeginPaint and
 * EndPaint, or Flush, render the list and swap buffers. TOGLCustomPainter owns the device side:
 * the viewport, the scaler's screen bound, the window or bitmap context and a canvas used for text
 * measuring and immediate drawing. Changes to pen, brush and font reach the painter through an
 * observer link and set flags that ApplyChangesToCanvas reads. Textures and a reserved display
 * list are cached per context and released when the context is replaced.
 */
#include "Source/DLLs/Vantric/Painter.h"

#include "Common/Unit_CommonExceptions.h"
#include "Platform/GL/PictureWriter.h"
#include "Source/DLLs/Vantric/Globals.h"

#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

namespace {

// Marks a value as unset: the constructor fills all eight scaler bounds with it, and the short
// DrawArrowLinearEpure passes it as the absent common arrow angle.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// ------------------------------------------------------------ device side

TOGLCustomPainter::TOGLCustomPainter()
    : FRealRect(GlobalFactory().CreateRectangle()),
      FScaler(GlobalFactory().CreateBoundScaler(NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, true))
{
}

// Dropping the reference here releases the window or bitmap context together with the painter.
TOGLCustomPainter::~TOGLCustomPainter() { FContext = nullptr; }

void TOGLCustomPainter::SetViewportWnd(TNativeWindow wnd)
{
    // A zero window handle is ignored, so the previous window and screen bound stay in force.
    if (wnd == 0)
        return;
    FViewportWnd = wnd;
    UpdateScreenBound();
}

void TOGLCustomPainter::SetIsBuffered(bool value)
{
    // Setting the same value does nothing; a change re-points the draw canvas at the current
    // context's surface.
    if (FIsBuffered == value)
        return;
    FIsBuffered = value;
    UpdateDrawCanvas();
}

void TOGLCustomPainter::SetScaler(const TRef<IScaler>& value)
{
    // Only the reference is swapped; the new scaler gets its screen bound on the next viewport or
    // screen-rectangle call.
    if (value != FScaler)
        FScaler = value;
}

void TOGLCustomPainter::UpdateScreenBound()
{
    // Only scalers that support IBoundScaler take a screen bound; any other scaler is left as it
    // is.
    TRef<IBoundScaler> scaler = QueryRef<IBoundScaler>(FScaler);
    if (!scaler)
        return;
    // An explicit screen rectangle wins over the viewport. Right and bottom are exclusive, hence
    // the -1: a viewport of 0,0,800,600 gives a screen bound of 0,0,799,599.
    if (FScreenRect)
        scaler->SetScreenBound(FScreenRect->GetX1(), FScreenRect->GetY1(), FScreenRect->GetX2() - 1,
                               FScreenRect->GetY2() - 1);
    else
        scaler->SetScreenBound(FViewportRect.Left, FViewportRect.Top, FViewportRect.Right - 1,
                               FViewportRect.Bottom - 1);
}

// The canvas draws on the surface of the current context.
void TOGLCustomPainter::UpdateDrawCanvas()
{
    // Without a context the canvas is given a null handle.
    FDrawCanvas.SetHandle(FContext ? FContext->GetCanvas()->GetHandle() : nullptr);
}

void TOGLCustomPainter::SetViewport(TNativeWindow wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    FViewportWnd = wnd;
    FViewportRect = {x1, y1, x2, y2};
    // The screen bound is set before the context is made, and the canvas and projection are set
    // after it, because both need the new context.
    UpdateScreenBound();
    CreateWindowContext(wnd);
    UpdateDrawCanvas();
    InitialProjection();
}

void TOGLCustomPainter::SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Buffer drawing has no window, so the stored window is reset.
    FViewportWnd = NoViewportWindow;
    FViewportRect = {x1, y1, x2, y2};
    // The bitmap is sized from the rectangle: 10,20,110,70 gives 100 by 50 pixels. SaveToFile
    // writes this bitmap.
    FBitmap = std::make_shared<TPixelBitmap>(x2 - x1, y2 - y1);
    UpdateScreenBound();
    CreateBitmapContext(FBitmap);
    UpdateDrawCanvas();
    InitialProjection();
}

void TOGLCustomPainter::SetScreenRect(double x1, double y1, double x2, double y2)
{
    // Any NaN corner drops the explicit rectangle and returns at once, so the scaler keeps its
    // current screen bound until the next viewport call.
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
        FScreenRect = nullptr;
        return;
    }
    // The rectangle is made on first use and reused afterwards.
    if (!FScreenRect)
        FScreenRect = GlobalFactory().CreateRectangle();
    FScreenRect->SetData(x1, y1, x2, y2);
    UpdateScreenBound();
}

void TOGLCustomPainter::SetRealRect(double x1, double y1, double x2, double y2)
{
    // FRealRect always records the rectangle; the scaler takes it as its physical bound only if it
    // is a bound scaler.
    FRealRect->SetData(x1, y1, x2, y2);
    if (TRef<IBoundScaler> scaler = QueryRef<IBoundScaler>(FScaler))
        scaler->SetPhysBound(x1, y1, x2, y2);
}

// A new window context; the first window context of the process is made
// for the same window and kept until the library unloads.
void TOGLCustomPainter::CreateWindowContext(TNativeWindow wnd)
{
    // The old context is released before the new one is made.
    FContext = nullptr;
    TRef<IOGLContext>& first = LibraryGlobals().FirstContext;
    const bool firstIsNew = !first;
    // On the first call in the process two contexts are made for this window: the kept one and the
    // painter's own.
    if (firstIsNew)
        first = MakeCounted<TOGLWindowContext>(wnd);
    TRef<IOGLContext> context = MakeCounted<TOGLWindowContext>(wnd);
    context->InitFonts();
    // The new context sets up its fonts, then the kept context shares its lists with it. The kept
    // context sets up its own fonts only once, after that first sharing.
    first->ShareLists(context.get());
    if (firstIsNew)
        first->InitFonts();
    // The painter's context takes the kept context's font index, so its text uses the shared font
    // lists.
    context->SetBaseFontIndex(first->GetBaseFontIndex());
    FContext = context;
}

void TOGLCustomPainter::CreateBitmapContext(const std::shared_ptr<TPixelBitmap>& bitmap)
{
    FContext = nullptr;
    // A bitmap context shares nothing with the kept window context and sets up its own fonts.
    TRef<IOGLContext> context = MakeCounted<TOGLBitmapContext>(bitmap);
    context->InitFonts();
    FContext = context;
}

void TOGLCustomPainter::InitialProjection()
{
    if (!FContext)
        return;
    // GL calls act on the current context, so it is made current before the matrices are set.
    FContext->MakeCurrent();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The orthographic projection maps the viewport rectangle to pixels using its top and bottom
    // as given, with depth from -2 to 2.
    glOrtho(FViewportRect.Left, FViewportRect.Right, FViewportRect.Top, FViewportRect.Bottom, -2, 2);
    glViewport(FViewportRect.Left, FViewportRect.Top, FViewportRect.Right, FViewportRect.Bottom);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -5);
}

namespace {

bool FactorIsPositive(IScaler* scaler, bool xAxis)
{
    // A scaler without ICustomScaler is treated as increasing on both axes.
    TRef<ICustomScaler> custom = QueryRef<ICustomScaler>(scaler);
    if (!custom)
        return true;
    TRef<IKVPoint> coefs = custom->GetPhysToScreenCoefs();
    // The sign of the physical-to-screen coefficient on the asked axis tells whether larger
    // physical values go to larger pixels.
    return (xAxis ? coefs->GetX() : coefs->GetY()) > 0;
}

// Turns an already scaled coordinate into an int32 pixel. An infinite input maps to an edge: +inf
// on an increasing axis gives farEdge, and every other infinity gives 0. A NaN result or one above
// 2147483647 gives 2147483647, and one below -2147483647 gives -2147483647. Otherwise the result
// is rounded in the default rounding mode (2.5 gives 2, 3.5 gives 4) and offset is added.
int32_t ToPixel(double coordinate, double converted, bool positive, int32_t farEdge, int32_t offset)
{
    constexpr double maxPixel = 2147483647.0;
    if (std::isinf(coordinate))
        return coordinate > 0 && positive ? farEdge : 0;
    if (std::isnan(converted) || converted > maxPixel)
        return 2147483647;
    if (converted < -maxPixel)
        return -2147483647;
    return static_cast<int32_t>(std::nearbyint(converted)) + offset;
}

} // namespace

int32_t TOGLCustomPainter::PixelX(double x, int32_t offset)
{
    // The far edge for x is the viewport's right side; for y it is the bottom.
    return ToPixel(x, FScaler->PhysToScreenX(x), FactorIsPositive(FScaler.get(), true), FViewportRect.Right, offset);
}

int32_t TOGLCustomPainter::PixelY(double y, int32_t offset)
{
    return ToPixel(y, FScaler->PhysToScreenY(y), FactorIsPositive(FScaler.get(), false), FViewportRect.Bottom, offset);
}

// --------------------------------------------------------------- painter

// Subscribed to the painter's settings in its place: the settings' observer
// lists hold this link, which holds the painter only weakly.
class TPainterObserverLink : public TInterfacedObject, public virtual IObserver
{
    TALUVO_INTERFACES(TPainterObserverLink, IObserver)

public:
    // The painter pointer is stored without a reference, so the link does not keep the painter
    // alive.
    explicit TPainterObserverLink(IObserver* painter) : FPainter(painter) {}
    void ObjectChanged(IInterface* sender) override
    {
        if (FPainter)
            FPainter->ObjectChanged(sender);
    }
    // The painter calls this from its destructor; after that, notifications from settings that
    // still list the link are dropped.
    void Detach() { FPainter = nullptr; }

private:
    IObserver* FPainter;
};

// Pen, brush and font start as empty objects from the global factory and are subscribed to in the
// constructor body.
TOGLPainter::TOGLPainter()
    : FPen(GlobalFactory().CreatePen()), FBrush(GlobalFactory().CreateBrush()), FFont(GlobalFactory().CreateFont()),
      FObserverLink(MakeCounted<TPainterObserverLink>(static_cast<IObserver*>(this)))
{
    for (size_t i = 0; i < FCirclePnts.size(); ++i) {
        // Each point is π/16 (11.25°) further round the unit circle than the one before, starting
        // at (1,0), with z 0.
        const double a = static_cast<double>(i) * std::numbers::pi / 16;
        FCirclePnts[i] = {std::cos(a), std::sin(a), 0.0};
    }
    Subscribe(FPen.get());
    Subscribe(FBrush.get());
    Subscribe(FFont.get());
}

TOGLPainter::~TOGLPainter()
{
    // Cached GL names are deleted while the context is still held; then each setting drops the
    // link and the link is cut from the painter.
    ReleaseContextResources();
    Unsubscribe(FPen.get());
    Unsubscribe(FBrush.get());
    Unsubscribe(FFont.get());
    FObserverLink->Detach();
}

void TOGLPainter::Subscribe(IInterface* setting)
{
    // A setting that is not observable is skipped.
    TRef<IObservable> observable = QueryRef<IObservable>(setting);
    TRef<IObserverList> observers = observable ? observable->GetObservers() : nullptr;
    TRef<IObserver> link(FObserverLink.get());
    // IndexOf keeps the link from being added twice when a setting is subscribed again.
    if (observers && observers->IndexOf(link) < 0)
        observers->Add(link);
}

void TOGLPainter::Unsubscribe(IInterface* setting)
{
    TRef<IObservable> observable = QueryRef<IObservable>(setting);
    TRef<IObserverList> observers = observable ? observable->GetObservers() : nullptr;
    if (observers)
        observers->Remove(TRef<IObserver>(FObserverLink.get()));
}

void TOGLPainter::ObjectChanged(IInterface* sender)
{
    // Only the first match in the order pen, brush, font sets a flag; any other sender changes
    // nothing.
    if (Supports<IBGPen>(sender))
        FIsPenChanged = true;
    else if (Supports<IBGBrush>(sender))
        FIsBrushChanged = true;
    else if (Supports<IBGFont>(sender))
        FIsFontChanged = true;
}

template <class I> void TOGLPainter::ReplaceSetting(TRef<I>& field, const TRef<I>& value, bool& changedFlag)
{
    // A missing setting would leave the entities nothing to draw with.
    if (!value || value == field)
        return;
    // The old setting stops notifying before the swap, and the flag makes the canvas take the new
    // setting on its next immediate draw.
    Unsubscribe(field.get());
    field = value;
    changedFlag = true;
    Subscribe(field.get());
}

void TOGLPainter::SetPen(const TRef<IBGPen>& value) { ReplaceSetting(FPen, value, FIsPenChanged); }
void TOGLPainter::SetBrush(const TRef<IBGBrush>& value) { ReplaceSetting(FBrush, value, FIsBrushChanged); }
void TOGLPainter::SetFont(const TRef<IBGFont>& value) { ReplaceSetting(FFont, value, FIsFontChanged); }

void TOGLPainter::SetBkColor(TColor value)
{
    // TColor is read byte by byte from the low end as red, green, blue and alpha, each scaled to
    // 0..1: 0x80FF0000 gives red 0, green 0, blue 1 and alpha about 0.502.
    FBkColor = value;
    FBkR = static_cast<double>(value & 0xFF) / 255;
    FBkG = static_cast<double>((value >> 8) & 0xFF) / 255;
    FBkB = static_cast<double>((value >> 16) & 0xFF) / 255;
    FBkA = static_cast<double>((value >> 24) & 0xFF) / 255;
}

void TOGLPainter::SetScaler(const TRef<IScaler>& value)
{
    TOGLCustomPainter::SetScaler(value);
    // A projection entity is appended so that entities added after it render with the new scaler.
    Append(OGLEntities::ProjectMatrix(CurrentSettings()));
}

// While DrawEpureArrow has set FEntityPen, new entities take that pen copy instead of the shared
// pen.
TEntitySettings TOGLPainter::CurrentSettings() { return {FEntityPen ? FEntityPen : FPen, FBrush, FFont, FScaler}; }

// Textures, stipple patterns and the reserved list belong to the context
// being replaced: they go with it, so no cached name outlives its context.
void TOGLPainter::ReleaseContextResources()
{
    // Names are deleted only while a rendering context exists; the dictionaries and the index are
    // reset in every case.
    if (FContext && FContext->GetRC() != 0) {
        FContext->MakeCurrent();
        for (const auto& [id, texture] : FTxDict) {
            const GLuint name = texture;
            glDeleteTextures(1, &name);
        }
        if (FJetBlockIndex != -1)
            glDeleteLists(static_cast<GLuint>(FJetBlockIndex), 1);
    }
    FTxDict.clear();
    FBrushDict.clear();
    // -1 means no reserved list, so BeginPaint makes a new one in the next context.
    FJetBlockIndex = -1;
}

void TOGLPainter::CreateWindowContext(TNativeWindow wnd)
{
    // The old context's textures and lists go before the context itself is replaced.
    ReleaseContextResources();
    TOGLCustomPainter::CreateWindowContext(wnd);
}

void TOGLPainter::CreateBitmapContext(const std::shared_ptr<TPixelBitmap>& bitmap)
{
    ReleaseContextResources();
    TOGLCustomPainter::CreateBitmapContext(bitmap);
}

// ------------------------------------------------------------ paint cycle

void TOGLPainter::BeginPaint()
{
    // Paints nest: only the EndPaint that brings the count back to zero renders.
    ++FLockCount;
    // All three flags are set so the canvas takes every setting again on its next immediate draw.
    FIsPenChanged = FIsBrushChanged = FIsFontChanged = true;
    FEntityList.clear();
    // Every paint's list starts with a projection entity for the current scaler.
    Append(OGLEntities::ProjectMatrix(CurrentSettings()));
    if (!FContext)
        return;
    InitialProjection();
    // The reserved list is made once per context and kept until ReleaseContextResources.
    if (FJetBlockIndex == -1)
        FJetBlockIndex = static_cast<int32_t>(glGenLists(1));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glClearColor(static_cast<GLfloat>(FBkR), static_cast<GLfloat>(FBkG), static_cast<GLfloat>(FBkB),
                 static_cast<GLfloat>(FBkA));
    glClear(GL_COLOR_BUFFER_BIT);
}

void TOGLPainter::EndPaint()
{
    // An EndPaint without a matching BeginPaint throws and leaves the count unchanged.
    if (FLockCount <= 0)
        throw Exception(
            QStringLiteral("TPainter.EndPaint: it is impossible to use EndPaint if BeginPaint was not been used"));
    --FLockCount;
    // An unbuffered painter does not render here; Flush renders and swaps for it.
    if (FLockCount == 0 && FIsBuffered)
        RenderAndSwap();
}

void TOGLPainter::Flush()
{
    if (!FContext)
        return;
    FContext->MakeCurrent();
    glClearColor(static_cast<GLfloat>(FBkR), static_cast<GLfloat>(FBkG), static_cast<GLfloat>(FBkB),
                 static_cast<GLfloat>(FBkA));
    // Unlike BeginPaint, this also clears the depth buffer.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderAndSwap();
}

void TOGLPainter::RenderAndSwap()
{
    // Without a rendering context nothing is rendered or swapped.
    if (!FContext || FContext->GetRC() == 0)
        return;
    RenderList(FEntityList);
    FContext->SwapBuffers();
}

void TOGLPainter::RenderList(const std::vector<TRef<IOGLEntity>>& list)
{
    if (!FContext || FContext->GetRC() == 0)
        return;
    FContext->MakeCurrent();
    // The environment points at the painter's own fields, so entities see its current circle
    // points, brush textures and scaler.
    TRenderEnv env{FContext.get(), &FCirclePnts, &FBrushDict, &FScaler};
    for (const TRef<IOGLEntity>& entity : list) {
        glPointSize(20);
        glLineWidth(1);
        glColor3f(1, 0, 0.5f);
        TRef<IBGBrush> brush = entity->GetBrush();
        // A brush bitmap gets its texture on first use; later entities with the same bitmap handle
        // reuse it.
        if (brush && brush->GetBitmap() && !FBrushDict.count(brush->GetBitmap()))
            FBrushDict.emplace(brush->GetBitmap(), std::make_unique<TOGLTexture2D>(brush.get()));
        entity->Render(env);
    }
}

void TOGLPainter::SaveToFile(const QString& fileName)
{
    if (!FBitmap)
        return;
    // The bitmap is moved out, so a second call writes nothing until SetBufferViewport makes a new
    // bitmap.
    std::shared_ptr<TPixelBitmap> bitmap = std::move(FBitmap);
    const std::filesystem::path path(fileName.toStdString());
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    // The extension is taken from the last dot in the file name and compared case-sensitively:
    // "out/pic.jpg" gives ".jpg", while "pic.PNG" or a name without a dot is written as BMP.
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // Missing folders are created and any existing file is removed before writing.
    std::filesystem::remove(path);
    if (ext == ".jpg" || ext == ".jpeg")
        SavePictureJpeg(*bitmap, path.string(), 70);
    else if (ext == ".png")
        SavePicturePng(*bitmap, path.string(), 5);
    else
        SavePictureBmp(*bitmap, path.string());
}

// ----------------------------------------------------------------- blocks

int32_t TOGLPainter::New_BeginBlock()
{
    // The outer list is parked in FTmpList. Blocks do not nest, because that field holds only one
    // list.
    FTmpList = std::move(FEntityList);
    FEntityList.clear();
    // Without a context the entities are still collected, and 0 is returned.
    if (!FContext)
        return 0;
    FContext->MakeCurrent();
    const auto index = static_cast<int32_t>(glGenLists(1));
    glNewList(static_cast<GLuint>(index), GL_COMPILE);
    return index;
}

void TOGLPainter::New_EndBlock()
{
    // Rendering while the list is open records the block's entities into it instead of drawing
    // them; the outer list is restored afterwards.
    RenderList(FEntityList);
    if (FContext)
        glEndList();
    FEntityList = std::move(FTmpList);
    FTmpList.clear();
}

void TOGLPainter::New_PaintBlock(int32_t blockIndex, double x, double y, double, double scale, double)
{
    // The two unnamed arguments are ignored.
    Append(OGLEntities::Block(CurrentSettings(), blockIndex, x, y, scale));
}

void TOGLPainter::New_DeleteBlock(int32_t blockIndex)
{
    if (!FContext)
        return;
    FContext->MakeCurrent();
    glDeleteLists(static_cast<GLuint>(blockIndex), 1);
}

int32_t TOGLPainter::BeginJetBlock()
{
    FTmpList = std::move(FEntityList);
    FEntityList.clear();
    // Without a context or a reserved list, the index (or -1) is returned and no list is opened.
    if (!FContext || FJetBlockIndex == -1)
        return FJetBlockIndex;
    FContext->MakeCurrent();
    // Each call records the reserved list afresh, replacing what it held before.
    glNewList(static_cast<GLuint>(FJetBlockIndex), GL_COMPILE);
    return FJetBlockIndex;
}

void TOGLPainter::PaintJetBlock(double x, double y, double, double scale)
{
    Append(OGLEntities::Block(CurrentSettings(), FJetBlockIndex, x, y, scale));
}

// ------------------------------------------------------ immediate canvas

void TOGLPainter::ApplyChangesToCanvas()
{
    if (FIsPenChanged)
        FDrawCanvas.SetPen(FPen->GetColor(), FPen->GetMode(), FPen->GetStyle(), FPen->GetWidth());
    if (FIsBrushChanged) {
        // Any brush type other than none, colour or handle throws.
        switch (FBrush->GetBrushType()) {
        case TBrushType::btNone:
            FDrawCanvas.SetBrushClear();
            break;
        case TBrushType::btColor:
            FDrawCanvas.SetBrushColor(FBrush->GetColor(), FBrush->GetStyle());
            break;
        case TBrushType::btHandle:
            FDrawCanvas.SetBrushHandle(FBrush->GetHandle());
            break;
        default:
            throw ECEInvalidValue(QStringLiteral("TPainter.ApplyBrush: FBrush.BrushType"));
        }
    }
    if (FIsFontChanged)
        FDrawCanvas.SetFont(FFont->GetColor(), FFont->GetName(), 9, FFont->GetIsBold(), FFont->GetIsItalic());
}

double TOGLPainter::GetTextWidth(const QString& text)
{
    ApplyChangesToCanvas();
    // The canvas measures in pixels, and the scaler turns the width into physical units.
    return FScaler->ScreenToPhysDX(FDrawCanvas.TextExtent(text).Width);
}

double TOGLPainter::GetTextHeight(const QString& text)
{
    ApplyChangesToCanvas();
    return FScaler->ScreenToPhysDY(FDrawCanvas.TextExtent(text).Height);
}

void TOGLPainter::DrawTransparentRectangle(double x1, double y1, double x2, double y2, TColor transparentColor)
{
    ApplyChangesToCanvas();
    // The far corners get offset 1 so that their last pixel is covered.
    FDrawCanvas.DrawTransparentRectangle(PixelX(x1, 0), PixelY(y1, 0), PixelX(x2, 1), PixelY(y2, 1), transparentColor);
}

void TOGLPainter::DrawAlphaBlendRectangle(double x1, double y1, double x2, double y2, uint8_t opacity)
{
    ApplyChangesToCanvas();
    FDrawCanvas.DrawAlphaBlendRectangle(PixelX(x1, 0), PixelY(y1, 0), PixelX(x2, 1), PixelY(y2, 1), opacity);
}

// ----------------------------------------------------------------- shapes

void TOGLPainter::DrawLine(double x1, double y1, double x2, double y2)
{
    TRef<IKVPointList> points = GlobalFactory().CreatePointList();
    points->AddNew(x1, y1);
    points->AddNew(x2, y2);
    // Each line becomes its own two-point polyline entity.
    Append(OGLEntities::Polyline(CurrentSettings(), points, false));
}

void TOGLPainter::DrawLine(IKVPoint* point1, IKVPoint* point2)
{
    DrawLine(point1->GetX(), point1->GetY(), point2->GetX(), point2->GetY());
}

void TOGLPainter::DrawPolyline(const TRef<IKVPointList>& pointList)
{
    // A null list or one with fewer than two points draws nothing; n points give n-1 line
    // entities.
    if (!pointList || pointList->GetCount() < 2)
        return;
    for (int32_t i = 0; i + 1 < pointList->GetCount(); ++i)
        DrawLine(pointList->GetItem(i).get(), pointList->GetItem(i + 1).get());
}

void TOGLPainter::DrawRectangle(double x1, double y1, double x2, double y2)
{
    Append(OGLEntities::Rect(CurrentSettings(), x1, y1, x2, y2));
}

void TOGLPainter::DrawPolygon(const TRef<IKVPointList>& pointList)
{
    if (pointList)
        Append(OGLEntities::Polygon(CurrentSettings(), pointList));
}

void TOGLPainter::DrawEllipse(double x1, double y1, double x2, double y2)
{
    Append(OGLEntities::Ellipse(CurrentSettings(), x1, y1, x2, y2));
}

void TOGLPainter::DrawTriangles(PLPoint points, PABGRColor colors, int32_t triangleCount)
{
    Append(OGLEntities::Triangles(CurrentSettings(), points, colors, triangleCount));
}

void TOGLPainter::DrawLines(PLPoint points, PABGRColor colors, int32_t lineCount)
{
    Append(OGLEntities::Lines(CurrentSettings(), points, colors, lineCount));
}

void TOGLPainter::DrawBitmapWithID(uint32_t id, PABGRColor colors, double x1, double y1, double x2, double y2,
                                   int32_t width, int32_t height)
{
    // Textures are cached by id: later calls with the same id reuse the texture and ignore colors,
    // width and height.
    auto found = FTxDict.find(id);
    if (found == FTxDict.end() && FContext) {
        FContext->MakeCurrent();
        found = FTxDict.emplace(id, LoadPictureTexture(colors, width, height)).first;
    }
    // Without a context an uncached id draws with texture 0 and stays uncached, so a later call
    // with a context can load it.
    Append(OGLEntities::Picture(CurrentSettings(), x1, y1, x2, y2, found == FTxDict.end() ? 0 : found->second));
}

void TOGLPainter::DrawNonScaleBitmapWithID(uint32_t, PABGRColor colors, double x1, double y1, double x2, double y2,
                                           int32_t width, int32_t height)
{
    // The id is ignored, and the pixels are passed to a new entity on every call.
    Append(OGLEntities::Pixels(CurrentSettings(), x1, y1, x2, y2, colors, width, height));
}

// -------------------------------------------------------- text and marks

void TOGLPainter::DrawTextOut(double x, double y, const QString& text)
{
    // The size is measured now with the font current at this call; without a context it is zero.
    const TTextExtent size = FContext ? FContext->GetTextExtent(text, FFont.get()) : TTextExtent{};
    Append(OGLEntities::Text(CurrentSettings(), x, y, text, size));
}

void TOGLPainter::DrawTextRect(double x1, double y1, double x2, double y2, const QString& text, uint32_t flags)
{
    const TTextExtent size = FContext ? FContext->GetTextExtent(text, FFont.get()) : TTextExtent{};
    Append(OGLEntities::TextRect(CurrentSettings(), x1, y1, x2, y2, text, flags, size));
}

void TOGLPainter::DrawTextAtLeftBottom(double x, double y, const QString& text)
{
    Append(OGLEntities::TextPoint(CurrentSettings(), x, y, text));
}

void TOGLPainter::DrawVectorText(double x1, double y1, double x2, double y2, double textHeight, const QString& text,
                                 const QString&)
{
    // The unnamed last argument is ignored.
    Append(OGLEntities::Text3D(CurrentSettings(), x1, y1, x2, y2, textHeight, text));
}

void TOGLPainter::DrawCross(double x, double y, int32_t innerSize, int32_t outerSize)
{
    ApplyChangesToCanvas();
    Append(OGLEntities::Cross(CurrentSettings(), x, y, innerSize, outerSize));
}

void TOGLPainter::DrawArrow(IKVPoint* point1, IKVPoint* point2, double arrowAngle, double arrowEndLen)
{
    DrawArrow(point1->GetX(), point1->GetY(), point2->GetX(), point2->GetY(), arrowAngle, arrowEndLen);
}

void TOGLPainter::DrawArrow(double x1, double y1, double x2, double y2, double arrowAngle, double arrowEndLen)
{
    ApplyChangesToCanvas();
    const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    // A line shorter than 1e-12 draws nothing.
    if (length <= 1e-12)
        return;
    // The head length is converted from pixels using the x scale.
    const double e = FScaler->ScreenToPhysDX(arrowEndLen);
    if (TRef<IBoundScaler> bound = QueryRef<IBoundScaler>(FScaler)) {
        const double left = std::min(bound->GetUPhysX1(), bound->GetUPhysX2());
        const double right = std::max(bound->GetUPhysX1(), bound->GetUPhysX2());
        const double bottom = std::min(bound->GetUPhysY1(), bound->GetUPhysY2());
        const double top = std::max(bound->GetUPhysY1(), bound->GetUPhysY2());
        // With a bound scaler, an arrow whose box, grown by the head length, lies wholly outside
        // the physical bound is skipped; with any other scaler every arrow is drawn.
        if (std::max(x1, x2) + e < left || std::min(x1, x2) - e > right || std::max(y1, y2) + e < bottom ||
            std::min(y1, y2) - e > top)
            return;
    }
    // (lx, ly) is the unit direction turned 90° to the left.
    const double ux = dx / length, uy = dy / length, lx = -uy, ly = ux;
    const double side = e * std::sin(arrowAngle);
    // For (0,0) to (10,0) with e 1 and angle π/6: u is (1,0), l is (0,1) and side is 0.5, so the
    // head lines end at (9,0.5) and (9,-0.5).
    DrawLine(x1, y1, x2, y2);
    DrawLine(x2, y2, x2 - e * ux + side * lx, y2 - e * uy + side * ly);
    DrawLine(x2, y2, x2 - e * ux - side * lx, y2 - e * uy - side * ly);
}

void TOGLPainter::DrawArrowLinearEpure(double x1, double y1, double x2, double y2, double v1, double v2,
                                       double arrowStepMin, double arrowStepMax, double arrowAngle, double arrowEndLen,
                                       TColor colorPos, TColor colorNeg, IScaler* valueScaler, bool isDrawLine)
{
    // A NaN common angle makes each arrow stand across the base line.
    DrawArrowLinearEpure(x1, y1, x2, y2, v1, v2, arrowStepMin, arrowStepMax, arrowAngle, arrowEndLen, NaN, colorPos,
                         colorNeg, valueScaler, isDrawLine);
}

// One arrow or line of a diagram keeps its own colour: the painter's pen
// takes the colour, and the entities record a copy of the pen.
void TOGLPainter::DrawEpureArrow(const TLPoint& from, const TLPoint& to, TColor color, bool isArrow, double arrowAngle,
                                 double arrowEndLen)
{
    // The colour stays on the painter's shared pen after the call.
    FPen->SetColor(color);
    FEntityPen = FPen->Clone();
    if (!isArrow)
        DrawLine(from.X, from.Y, to.X, to.Y);
    else
        DrawArrow(from.X, from.Y, to.X, to.Y, arrowAngle, arrowEndLen);
    // Cleared so that later entities use the shared pen again.
    FEntityPen = nullptr;
}

void TOGLPainter::DrawArrowLinearEpure(double x1, double y1, double x2, double y2, double v1, double v2,
                                       double arrowStepMin, double arrowStepMax, double arrowAngle, double arrowEndLen,
                                       double allArrowAngle, TColor colorPos, TColor colorNeg, IScaler* valueScaler,
                                       bool isDrawLine)
{
    ApplyChangesToCanvas();
    const double length = std::hypot(x2 - x1, y2 - y1);
    // A zero-length line or a missing value scaler draws nothing.
    if (length <= 1e-12 || !valueScaler)
        return;
    const double lengthPx = std::nearbyint(FScaler->PhysToScreenDX(length));
    const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
    // The values become physical ordinates through the value scaler, and ordinate interpolates
    // linearly between them along the line.
    const double h1 = FScaler->PhysYBy(valueScaler, v1), h2 = FScaler->PhysYBy(valueScaler, v2);
    const auto ordinate = [&](double x) { return h1 + (h2 - h1) * x / length; };
    // Stations: a zero average step or a step longer than the diagram
    // draws nothing.
    const auto step = static_cast<int64_t>((std::nearbyint(arrowStepMin) + std::nearbyint(arrowStepMax))) / 2;
    if (step == 0)
        return;
    // With arrowStepMin 20 and arrowStepMax 40, step is 30; a 300-pixel line gives n 10, stepPx
    // 30, m 10, and 11 stations at length·i/10.
    double n = std::nearbyint(lengthPx / static_cast<double>(step));
    if (n == 0 || std::isnan(n))
        return;
    // At most 50 intervals, so at most 51 arrows.
    n = std::min(n, 50.0);
    const double stepPx = std::nearbyint(lengthPx / n);
    if (stepPx == 0)
        return;
    const double m = std::nearbyint(FScaler->PhysToScreenDX(length) / stepPx);
    std::vector<double> stations;
    // When m is not positive, a single arrow stands at the start.
    if (m <= 0)
        stations.push_back(0);
    else
        for (int32_t i = 0; i <= static_cast<int32_t>(m); ++i)
            stations.push_back(length * i / m);
    const double slope = (h2 - h1) / length;
    // A zero crossing exists only when the ordinates have opposite signs and the slope is not near
    // 0. For h1 -2, h2 6 and length 8, the slope is 1 and the zero lies 2 along the line from (x1,
    // y1).
    const bool hasZero = h1 * h2 < 0 && std::abs(slope) > 1e-12;
    const TLPoint zero{x1 + (hasZero ? -h1 / slope : 0) * ux, y1 + (hasZero ? -h1 / slope : 0) * uy};
    std::vector<TLPoint> feet, tops;
    for (double x : stations) {
        const TLPoint foot{x1 + x * ux, y1 + x * uy};
        const double y = ordinate(x);
        // Without a common angle the top lies along (uy, -ux), the direction turned 90° to the
        // right; with one, it lies along that angle.
        const TLPoint top = std::isnan(allArrowAngle)
                                ? TLPoint{foot.X + y * uy, foot.Y - y * ux}
                                : TLPoint{foot.X + y * std::cos(allArrowAngle), foot.Y + y * std::sin(allArrowAngle)};
        // Each arrow points from its top to its foot on the line and is coloured by the sign of
        // its ordinate.
        DrawEpureArrow(top, foot, y < 0 ? colorNeg : colorPos, true, arrowAngle, arrowEndLen);
        tops.push_back(top);
    }
    if (!isDrawLine)
        return;
    // Without a crossing the outline is one line between the first and last tops, coloured by the
    // mean of v1 and v2; with a crossing it is split at the zero point, and each half is coloured
    // by its end value.
    if (!hasZero) {
        DrawEpureArrow(tops.front(), tops.back(), (v1 + v2) / 2 < 0 ? colorNeg : colorPos, false, 0, 0);
        return;
    }
    DrawEpureArrow(tops.front(), zero, v1 < 0 ? colorNeg : colorPos, false, 0, 0);
    DrawEpureArrow(zero, tops.back(), v2 < 0 ? colorNeg : colorPos, false, 0, 0);
}

void TOGLPainter::DrawSizeLine(double x1, double y1, double x2, double y2, double distance, double arrowAngle,
                               double arrowEndLen, int32_t screenTextOffset, int32_t, bool isHorizontal,
                               bool isPositive, bool isDrawLines, const QString& text)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The pixel offset is converted on the axis that runs across the dimension line.
    const double off =
        isHorizontal ? FScaler->ScreenToPhysDY(screenTextOffset) : FScaler->ScreenToPhysDX(screenTextOffset);
    TLPoint a, b, ext;
    if (isHorizontal) {
        // The dimension line lies distance beyond the larger coordinate when isPositive is set,
        // and below the smaller one otherwise.
        const double yL = isPositive ? std::max(y1, y2) + distance : std::min(y1, y2) - distance;
        a = {x1, yL}, b = {x2, yL}, ext = {0, isPositive ? -off : off};
    } else {
        const double xL = isPositive ? std::max(x1, x2) + distance : std::min(x1, x2) - distance;
        a = {xL, y1}, b = {xL, y2}, ext = {isPositive ? -off : off, 0};
    }
    const TLPoint c{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    // Two arrows run from the midpoint out to each end.
    DrawArrow(c.X, c.Y, a.X, a.Y, arrowAngle, arrowEndLen);
    DrawArrow(c.X, c.Y, b.X, b.Y, arrowAngle, arrowEndLen);
    if (isDrawLines) {
        // The extension lines run from the measured points to the dimension line and stop off
        // short of it on the side of the points, or past it when off is negative.
        DrawLine(x1, y1, a.X + ext.X, a.Y + ext.Y);
        DrawLine(x2, y2, b.X + ext.X, b.Y + ext.Y);
    }
    // The text rectangle is bounded by the midpoint shifted by d and is open to infinity on the
    // other side. Horizontal text picks its side by the sign of d, vertical text by isPositive;
    // the flags are passed on unchanged.
    if (isHorizontal) {
        const double d = FScaler->ScreenToPhysDX(screenTextOffset);
        if (d > 0)
            DrawTextRect(a.X, c.Y + d, b.X, inf, text, 33);
        else
            DrawTextRect(a.X, -inf, b.X, c.Y + d, text, 41);
    } else {
        const double d = FScaler->ScreenToPhysDY(screenTextOffset);
        if (isPositive)
            DrawTextRect(c.X + d, a.Y, inf, b.Y, text, 36);
        else
            DrawTextRect(-inf, a.Y, c.X + d, b.Y, text, 38);
    }
}
