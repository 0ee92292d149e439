// The OpenGL painter. TOGLCustomPainter is its device side: where it draws
// (a window or an off-screen picture), which physical rectangle is shown
// there (kept in its bound scaler), the OpenGL context made whenever a
// viewport is set, and the immediate canvas on the same surface.
// TOGLPainter is the retained-mode painter handed out as IPainter: drawing
// calls between BeginPaint and EndPaint append entities, rendered in one
// pass at the outermost EndPaint (when buffered) or at Flush.
//
// The painter observes its pen, brush and font through a small link object
// that it unsubscribes when a setting is replaced and when it dies, so the
// settings never keep the painter alive.
//
// Single-threaded: every call on the thread that uses its context.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"
#include "Platform/GL/PixelBitmap.h"
#include "Source/DLLs/Vantric/Canvas.h"
#include "Source/DLLs/Vantric/Context.h"
#include "Source/DLLs/Vantric/Entities.h"
#include "Source/DLLs/Vantric/Utils.h"

#include <map>
#include <memory>
#include <vector>

struct IContextPainter : virtual IInterface
{
    TALUVO_IID("{BC53DDBB-F2F0-41A2-82F0-51D4B51EDA55}");
    virtual TRef<IOGLContext> GetContext() = 0;
};

struct TViewportRect
{
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TOGLCustomPainter : public TBGGraphicObject, public virtual ICustomPainter, public virtual IContextPainter
{
    TALUVO_INTERFACES_INHERITED(TOGLCustomPainter, TBGGraphicObject, ICustomPainter, IContextPainter)

public:
    TOGLCustomPainter();
    ~TOGLCustomPainter() override;

    TRef<IOGLContext> GetContext() override { return FContext; }

    TDeviceContext GetDrawDC() override { return FContext ? FContext->GetDC() : 0; }
    TDeviceContext GetBufferDC() override { return reinterpret_cast<TDeviceContext>(FBitmap.get()); }
    TNativeWindow GetViewportWnd() override { return FViewportWnd; }
    void SetViewportWnd(TNativeWindow wnd) override;
    int32_t GetViewportX1() override { return FViewportRect.Left; }
    int32_t GetViewportY1() override { return FViewportRect.Top; }
    int32_t GetViewportX2() override { return FViewportRect.Right; }
    int32_t GetViewportY2() override { return FViewportRect.Bottom; }
    double GetRealX1() override { return FRealRect->GetX1(); }
    double GetRealY1() override { return FRealRect->GetY1(); }
    double GetRealX2() override { return FRealRect->GetX2(); }
    double GetRealY2() override { return FRealRect->GetY2(); }
    double GetURealX1() override { return FScaler->ScreenToPhysX(FViewportRect.Left); }
    double GetURealY1() override { return FScaler->ScreenToPhysY(FViewportRect.Top); }
    double GetURealX2() override { return FScaler->ScreenToPhysX(FViewportRect.Right); }
    double GetURealY2() override { return FScaler->ScreenToPhysY(FViewportRect.Bottom); }
    bool GetIsBuffered() override { return FIsBuffered; }
    void SetIsBuffered(bool value) override;
    TRef<IScaler> GetScaler() override { return FScaler; }
    void SetScaler(const TRef<IScaler>& value) override;
    void SetViewport(TNativeWindow wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void SetScreenRect(double x1, double y1, double x2, double y2) override;
    void SetRealRect(double x1, double y1, double x2, double y2) override;

protected:
    virtual void CreateWindowContext(TNativeWindow wnd);
    virtual void CreateBitmapContext(const std::shared_ptr<TPixelBitmap>& bitmap);
    void UpdateScreenBound();
    void UpdateDrawCanvas();
    void InitialProjection();
    // Pixel coordinates of physical ones for the immediate canvas.
    int32_t PixelX(double x, int32_t offset);
    int32_t PixelY(double y, int32_t offset);

    TRef<IKVRectangle> FRealRect;
    TRef<IKVRectangle> FScreenRect;
    bool FIsBuffered = true;
    TRef<IScaler> FScaler;
    std::shared_ptr<TPixelBitmap> FBitmap;
    TNativeWindow FViewportWnd = 0;
    TViewportRect FViewportRect;
    TGDICanvas FDrawCanvas;
    TRef<IOGLContext> FContext;
};

class TPainterObserverLink;

class TOGLPainter : public TOGLCustomPainter, public virtual IPainter
{
    TALUVO_INTERFACES_INHERITED(TOGLPainter, TOGLCustomPainter, IPainter)

public:
    TOGLPainter();
    ~TOGLPainter() override;

    void ObjectChanged(IInterface* sender) override;
    void SetScaler(const TRef<IScaler>& value) override;

    TRef<IBGPen> GetPen() override { return FPen; }
    void SetPen(const TRef<IBGPen>& value) override;
    TRef<IBGBrush> GetBrush() override { return FBrush; }
    void SetBrush(const TRef<IBGBrush>& value) override;
    TRef<IBGFont> GetFont() override { return FFont; }
    void SetFont(const TRef<IBGFont>& value) override;
    TColor GetBkColor() override { return FBkColor; }
    void SetBkColor(TColor value) override;
    TRef<IEpurePainter> GetEpurePainter() override { return nullptr; }
    void BeginPaint() override;
    void EndPaint() override;
    void Flush() override;
    void SaveToFile(const QString& fileName) override;
    // The painter offers no copy: the program copies pictures it saved itself.
    void CopyToClipboard() override {}
    int32_t New_BeginBlock() override;
    void New_EndBlock() override;
    void New_PaintBlock(int32_t blockIndex, double x, double y, double z, double scale, double angle) override;
    void New_DeleteBlock(int32_t blockIndex) override;
    double GetTextWidth(const QString& text) override;
    double GetTextHeight(const QString& text) override;
    void DrawPoint(double x, double y) override { DrawLine(x, y, x, y); }
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawLine(IKVPoint* point1, IKVPoint* point2) override;
    void DrawPolyline(const TRef<IKVPointList>& pointList) override;
    void DrawRectangle(double x1, double y1, double x2, double y2) override;
    void DrawTransparentRectangle(double x1, double y1, double x2, double y2, TColor transparentColor) override;
    void DrawAlphaBlendRectangle(double x1, double y1, double x2, double y2, uint8_t opacity) override;
    void DrawPolygon(const TRef<IKVPointList>& pointList) override;
    void DrawEllipse(double x1, double y1, double x2, double y2) override;
    void DrawTextOut(double x, double y, const QString& text) override;
    void DrawTextRect(double x1, double y1, double x2, double y2, const QString& text, uint32_t flags) override;
    void DrawTextAtLeftBottom(double x, double y, const QString& text) override;
    void DrawVectorText(double x1, double y1, double x2, double y2, double textHeight, const QString& text,
                        const QString& fontName) override;
    void DrawArrow(double x1, double y1, double x2, double y2, double arrowAngle, double arrowEndLen) override;
    void DrawArrow(IKVPoint* point1, IKVPoint* point2, double arrowAngle, double arrowEndLen) override;
    void DrawArrowLinearEpure(double x1, double y1, double x2, double y2, double v1, double v2, double arrowStepMin,
                              double arrowStepMax, double arrowAngle, double arrowEndLen, double allArrowAngle,
                              TColor colorPos, TColor colorNeg, IScaler* valueScaler, bool isDrawLine) override;
    void DrawArrowLinearEpure(double x1, double y1, double x2, double y2, double v1, double v2, double arrowStepMin,
                              double arrowStepMax, double arrowAngle, double arrowEndLen, TColor colorPos,
                              TColor colorNeg, IScaler* valueScaler, bool isDrawLine) override;
    void DrawSizeLine(double x1, double y1, double x2, double y2, double distance, double arrowAngle,
                      double arrowEndLen, int32_t screenTextOffset, int32_t screenArrowOffset, bool isHorizontal,
                      bool isPositive, bool isDrawLines, const QString& text) override;
    void DrawCross(double x, double y, int32_t innerSize, int32_t outerSize) override;
    void DrawCross(double x, double y, int32_t outerSize) override { DrawCross(x, y, 0, outerSize); }
    void DrawTriangles(PLPoint points, PABGRColor colors, int32_t triangleCount) override;
    void DrawLines(PLPoint points, PABGRColor colors, int32_t lineCount) override;
    // Pixel blocks are drawn only by identifier (the WithID forms), as every caller draws them.
    void DrawBitmap(PABGRColor, double, double, double, double, int32_t, int32_t) override {}
    void DrawBitmapWithID(uint32_t id, PABGRColor colors, double x1, double y1, double x2, double y2, int32_t width,
                          int32_t height) override;
    // As DrawBitmap: only the WithID form draws.
    void DrawNonScaleBitmap(PABGRColor, double, double, double, double, int32_t, int32_t) override {}
    void DrawNonScaleBitmapWithID(uint32_t id, PABGRColor colors, double x1, double y1, double x2, double y2,
                                  int32_t width, int32_t height) override;
    // No picture object type is known to this painter: nothing to draw.
    void DrawPicture(IInterface*, double, double, double, double) override {}

    // The reserved block of the class (not part of IPainter).
    int32_t BeginJetBlock();
    void EndJetBlock() { New_EndBlock(); }
    void PaintJetBlock(double x, double y, double z, double scale);

protected:
    void CreateWindowContext(TNativeWindow wnd) override;
    void CreateBitmapContext(const std::shared_ptr<TPixelBitmap>& bitmap) override;

private:
    TEntitySettings CurrentSettings();
    void Append(TRef<IOGLEntity> entity) { FEntityList.push_back(std::move(entity)); }
    void RenderList(const std::vector<TRef<IOGLEntity>>& list);
    void RenderAndSwap();
    void ApplyChangesToCanvas();
    void ReleaseContextResources();
    void Subscribe(IInterface* setting);
    void Unsubscribe(IInterface* setting);
    template <class I> void ReplaceSetting(TRef<I>& field, const TRef<I>& value, bool& changedFlag);
    void DrawEpureArrow(const TLPoint& from, const TLPoint& to, TColor color, bool isArrow, double arrowAngle,
                        double arrowEndLen);

    TRef<IBGPen> FPen;
    TRef<IBGBrush> FBrush;
    TRef<IBGFont> FFont;
    TCirclePoints FCirclePnts{};
    TColor FBkColor = 0;
    double FBkR = 0, FBkG = 0, FBkB = 0, FBkA = 0;
    bool FIsPenChanged = false, FIsBrushChanged = false, FIsFontChanged = false;
    int32_t FLockCount = 0;
    std::vector<TRef<IOGLEntity>> FEntityList;
    std::vector<TRef<IOGLEntity>> FTmpList;
    std::map<TBitmapHandle, std::unique_ptr<TOGLTexture2D>> FBrushDict;
    std::map<uint32_t, uint32_t> FTxDict;
    int32_t FJetBlockIndex = -1;
    // While set, entities record this pen instead of the current one.
    TRef<IBGPen> FEntityPen;
    TRef<TPainterObserverLink> FObserverLink;
};
