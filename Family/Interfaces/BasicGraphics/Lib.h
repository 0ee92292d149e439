// The published interfaces of the OpenGL painter library (libVantric.so),
// shared with the product family: drawing settings (pens, brushes, fonts),
// the integer list, scalers, the factory and the painter.
//
// Colours are 32-bit 0xAABBGGRR values: byte 0 red, 1 green, 2 blue and
// byte 3 transparency (0 opaque, 255 invisible). Angles are radians.
// Every object is reference counted and used by one thread at a time.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/InterfacedLists.h"
#include "Common/Geometry/Geometry.h"
#include "Common/Geometry/Math/Geometry.h"

#include <QString>

#include <cstdint>
#include <vector>

using TColor = uint32_t;

// Raster operation of a pen on the GDI-style canvas (result from pen P and
// destination D).
enum class TPenMode : uint8_t
{
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

enum class TPenStyle : uint8_t
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};

enum class TBrushStyle : uint8_t
{
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// What a brush fills with: nothing, its colour and style, its bitmap
// pattern, or a brush handle.
enum class TBrushType : uint8_t
{
    btNone,
    btColor,
    btBitmap,
    btHandle
};

// A picture in the caller's memory that a bitmap brush refers to: rows
// top-down, Width * Height pixels 0xAABBGGRR. The caller owns it and keeps
// it alive while a brush refers to it.
struct TBGBitmap
{
    int32_t Width = 0;
    int32_t Height = 0;
    const uint32_t* Pixels = nullptr;
};
using TBitmapHandle = const TBGBitmap*;

// A brush description in the caller's memory that a handle brush refers to
// (the counterpart of a platform brush handle); the caller owns it.
struct TBGLogBrush
{
    TColor Color = 0;
    TBrushStyle Style = TBrushStyle::bsSolid;
};
using TBrushHandle = const TBGLogBrush*;

using TFontHandle = uintptr_t;
// A native window: the X11 window id. Painters draw into it with GLX on the
// default display ($DISPLAY).
using TNativeWindow = uintptr_t;
// The window of a painter without a window viewport.
constexpr TNativeWindow NoViewportWindow = ~TNativeWindow(0);
// An opaque handle of a drawing surface (0 for none).
using TDeviceContext = uintptr_t;

struct IBGPen : virtual IInterface
{
    TALUVO_IID("{15F0EA68-5619-4C68-9E3B-8573833A4593}");
    virtual TColor GetColor() = 0;
    virtual void SetColor(TColor value) = 0;
    virtual TPenMode GetMode() = 0;
    virtual void SetMode(TPenMode value) = 0;
    virtual TPenStyle GetStyle() = 0;
    virtual void SetStyle(TPenStyle value) = 0;
    virtual int32_t GetWidth() = 0;
    virtual void SetWidth(int32_t value) = 0;
    // A new pen with the same values and no observers.
    virtual TRef<IBGPen> Clone() = 0;
};

struct IBGBrush : virtual IInterface
{
    TALUVO_IID("{2F501F50-6231-450F-9DC2-21212568BD96}");
    virtual TBrushType GetBrushType() = 0;
    virtual void SetBrushType(TBrushType value) = 0;
    virtual TColor GetColor() = 0;
    virtual void SetColor(TColor value) = 0;
    virtual TBrushStyle GetStyle() = 0;
    virtual void SetStyle(TBrushStyle value) = 0;
    virtual TBitmapHandle GetBitmap() = 0;
    virtual void SetBitmap(TBitmapHandle value) = 0;
    virtual TBrushHandle GetHandle() = 0;
    virtual void SetHandle(TBrushHandle value) = 0;
    virtual TRef<IBGBrush> Clone() = 0;
};

struct IBGFont : virtual IInterface
{
    TALUVO_IID("{8068BB28-07F0-4C98-9376-A1CE8B28755A}");
    virtual TColor GetColor() = 0;
    virtual void SetColor(TColor value) = 0;
    virtual QString GetName() = 0;
    virtual void SetName(const QString& value) = 0;
    virtual int32_t GetSize() = 0;
    virtual void SetSize(int32_t value) = 0;
    virtual bool GetIsBold() = 0;
    virtual void SetIsBold(bool value) = 0;
    virtual bool GetIsItalic() = 0;
    virtual void SetIsItalic(bool value) = 0;
    virtual TRef<IBGFont> Clone() = 0;
};

// A list of integers with the operations of the interface lists, by value.
// Indices are 0-based; an index outside 0..Count-1 raises
// EArgumentOutOfRangeException.
struct IBGIntegerList : virtual IInterface
{
    TALUVO_IID("{71E103A6-6759-4209-AD9B-E151D179742A}");
    virtual int32_t GetCapacity() = 0;
    virtual void SetCapacity(int32_t value) = 0;
    virtual int32_t GetCount() = 0;
    // Growing appends zeros; a negative count raises.
    virtual void SetCount(int32_t value) = 0;
    virtual int32_t GetItem(int32_t index) = 0;
    virtual void SetItem(int32_t index, int32_t value) = 0;
    // Appends; returns the new index.
    virtual int32_t Add(int32_t value) = 0;
    virtual void Insert(int32_t index, int32_t value) = 0;
    // Removes the first occurrence; its index, or -1 when absent.
    virtual int32_t Remove(int32_t value) = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void DeleteRange(int32_t index, int32_t count) = 0;
    virtual void Exchange(int32_t index1, int32_t index2) = 0;
    virtual void Move(int32_t curIndex, int32_t newIndex) = 0;
    virtual int32_t First() = 0;
    virtual int32_t Last() = 0;
    virtual void Clear() = 0;
    virtual bool Contains(int32_t value) = 0;
    // -1 when absent.
    virtual int32_t IndexOf(int32_t value) = 0;
    virtual int32_t LastIndexOf(int32_t value) = 0;
    virtual void Reverse() = 0;
    virtual std::vector<int32_t> ToArray() = 0;
};

// Maps physical coordinates to screen pixels and back, each axis on its own.
struct IScaler : virtual IInterface
{
    TALUVO_IID("{226B04E5-AEBB-49F5-8297-B4B1303F1491}");
    virtual double PhysToScreenX(double x) = 0;
    virtual double PhysToScreenY(double y) = 0;
    virtual double ScreenToPhysX(double x) = 0;
    virtual double ScreenToPhysY(double y) = 0;
    // Lengths: the conversion of d minus the conversion of 0.
    virtual double PhysToScreenDX(double dx) = 0;
    virtual double PhysToScreenDY(double dy) = 0;
    virtual double ScreenToPhysDX(double dx) = 0;
    virtual double ScreenToPhysDY(double dy) = 0;
    // The physical coordinate (length) of this scaler that lands on the same
    // pixel as x (d) of the other scaler.
    virtual double PhysXBy(IScaler* scaler, double x) = 0;
    virtual double PhysYBy(IScaler* scaler, double y) = 0;
    virtual double PhysDXBy(IScaler* scaler, double dx) = 0;
    virtual double PhysDYBy(IScaler* scaler, double dy) = 0;
};

struct ICustomScaler : virtual IScaler
{
    TALUVO_IID("{492A01D3-D6C4-4B6E-BE55-A48D7A52DA6E}");
    // The scaler's own point objects (not copies).
    virtual TRef<IKVPoint> GetPhysBasePoint() = 0;
    virtual TRef<IKVPoint> GetScreenBasePoint() = 0;
    virtual TRef<IKVPoint> GetPhysToScreenCoefs() = 0;
    virtual TRef<IKVPoint> GetScreenToPhysCoefs() = 0;
};

// A scaler given by a physical and a screen rectangle, optionally with one
// common scale for both axes.
struct IBoundScaler : virtual ICustomScaler
{
    TALUVO_IID("{AC58723B-6C41-438F-B581-3B331645526E}");
    virtual double GetPhysX1() = 0;
    virtual void SetPhysX1(double value) = 0;
    virtual double GetPhysY1() = 0;
    virtual void SetPhysY1(double value) = 0;
    virtual double GetPhysX2() = 0;
    virtual void SetPhysX2(double value) = 0;
    virtual double GetPhysY2() = 0;
    virtual void SetPhysY2(double value) = 0;
    // The physical rectangle the screen rectangle really shows.
    virtual double GetUPhysX1() = 0;
    virtual double GetUPhysY1() = 0;
    virtual double GetUPhysX2() = 0;
    virtual double GetUPhysY2() = 0;
    virtual double GetScreenX1() = 0;
    virtual void SetScreenX1(double value) = 0;
    virtual double GetScreenY1() = 0;
    virtual void SetScreenY1(double value) = 0;
    virtual double GetScreenX2() = 0;
    virtual void SetScreenX2(double value) = 0;
    virtual double GetScreenY2() = 0;
    virtual void SetScreenY2(double value) = 0;
    virtual bool GetIsEqualAxes() = 0;
    virtual void SetIsEqualAxes(bool value) = 0;
    virtual TEqualAxesAdjustMethod GetEqualAxesAdjustMethod() = 0;
    virtual void SetEqualAxesAdjustMethod(TEqualAxesAdjustMethod value) = 0;
    virtual THAlign GetHAlign() = 0;
    virtual void SetHAlign(THAlign value) = 0;
    virtual TVAlign GetVAlign() = 0;
    virtual void SetVAlign(TVAlign value) = 0;
    virtual void SetPhysBound(double x1, double y1, double x2, double y2) = 0;
    virtual void SetScreenBound(double x1, double y1, double x2, double y2) = 0;
    // Zoom about a screen point: coefficients below 1 zoom in.
    virtual void ScaleByScreenPoint(double x, double y, double coefX, double coefY) = 0;
    virtual void ScaleByScreenPoint(double x, double y, double coef) = 0;
    // Pan by a screen distance.
    virtual void TranslateByScreen(double dx, double dy) = 0;
};

// A bound scaler that also pins a physical point to a screen point. The
// centres are the caller's point objects, read at every refresh.
struct IBoundScalerWithCenter : virtual IBoundScaler
{
    TALUVO_IID("{5096AB02-B8E2-4D24-905B-13868E392B04}");
    virtual TRef<IKVPoint> GetCenterPhys() = 0;
    virtual void SetCenterPhys(const TRef<IKVPoint>& value) = 0;
    virtual TRef<IKVPoint> GetCenterScreen() = 0;
    virtual void SetCenterScreen(const TRef<IKVPoint>& value) = 0;
};

// Where a user of the painter library gets the objects it hands to the
// painter. Stateless: every call returns a new object.
struct IBGFactory : virtual IInterface
{
    TALUVO_IID("{3F33F656-1A5A-448B-ADE1-68D2FE086BB5}");
    virtual TRef<IBGIntegerList> CreateIntegerList() = 0;
    virtual TRef<IKVPoint> CreatePoint() = 0;
    virtual TRef<IKVPoint> CreatePoint(double x, double y) = 0;
    virtual TRef<IKVLine> CreateLine() = 0;
    // The segment gets copies of the points.
    virtual TRef<IKVLine> CreateLine(IKVPoint* point1, IKVPoint* point2) = 0;
    virtual TRef<IKVLine> CreateLine(double x1, double y1, double x2, double y2) = 0;
    virtual TRef<IKVRectangle> CreateRectangle() = 0;
    virtual TRef<IKVRectangle> CreateRectangle(IKVPoint* point1, IKVPoint* point2) = 0;
    virtual TRef<IKVRectangle> CreateRectangle(double x1, double y1, double x2, double y2) = 0;
    virtual TRef<IKVPointList> CreatePointList() = 0;
    virtual TRef<IKVPointHelper> CreatePointHelper() = 0;
    virtual TRef<IKVLineList> CreateLineList() = 0;
    virtual TRef<IBGPen> CreatePen() = 0;
    virtual TRef<IBGPen> CreatePen(TColor color, TPenMode mode, TPenStyle style, int32_t width) = 0;
    // Type btNone, but colour white (0xFFFFFF) and bsSolid.
    virtual TRef<IBGBrush> CreateBrushNone() = 0;
    virtual TRef<IBGBrush> CreateBrushColor(TColor color, TBrushStyle style) = 0;
    virtual TRef<IBGBrush> CreateBrushBitmap(TBitmapHandle bitmap) = 0;
    virtual TRef<IBGBrush> CreateBrush() = 0;
    virtual TRef<IBGBrush> CreateBrush(TBrushType brushType, TColor color, TBrushStyle style, TBitmapHandle bitmap,
                                       TBrushHandle handle) = 0;
    // A plain black "Arial" 8 font.
    virtual TRef<IBGFont> CreateFont() = 0;
    // A font for the painter's font lists; kept by the library until it unloads.
    virtual TRef<IBGFont> CreateFont(TColor color, const QString& name, int32_t size, bool isBold, bool isItalic) = 0;
    // Identity mapping for drawing in screen coordinates.
    virtual TRef<IBoundScaler> CreateScreenScaler(double viewPortX1, double viewPortY1, double viewPortX2,
                                                  double viewPortY2) = 0;
    virtual TRef<IBoundScaler> CreateBoundScaler() = 0;
    virtual TRef<IBoundScaler> CreateBoundScaler(IKVRectangle* physBound, IKVRectangle* screenBound,
                                                 bool isEqualAxes) = 0;
    virtual TRef<IBoundScaler> CreateBoundScaler(double physX1, double physY1, double physX2, double physY2,
                                                 double screenX1, double screenY1, double screenX2, double screenY2,
                                                 bool isEqualAxes) = 0;
    virtual TRef<IBoundScalerWithCenter> CreateBoundScalerWithCenter() = 0;
    virtual TRef<IBoundScalerWithCenter> CreateBoundScalerWithCenter(IKVRectangle* physBound, IKVRectangle* screenBound,
                                                                     bool isEqualAxes, const TRef<IKVPoint>& centerPhys,
                                                                     const TRef<IKVPoint>& centerScreen) = 0;
    virtual TRef<IBoundScalerWithCenter> CreateBoundScalerWithCenter(double physX1, double physY1, double physX2,
                                                                     double physY2, double screenX1, double screenY1,
                                                                     double screenX2, double screenY2, bool isEqualAxes,
                                                                     const TRef<IKVPoint>& centerPhys,
                                                                     const TRef<IKVPoint>& centerScreen) = 0;
};

// The device side of a painter: where it draws and which physical
// rectangle is shown there.
struct ICustomPainter : virtual IInterface
{
    TALUVO_IID("{3672A615-DFA7-4959-83A6-9F8FBC23136A}");
    virtual TDeviceContext GetDrawDC() = 0;
    virtual TDeviceContext GetBufferDC() = 0;
    virtual TNativeWindow GetViewportWnd() = 0;
    virtual void SetViewportWnd(TNativeWindow wnd) = 0;
    virtual int32_t GetViewportX1() = 0;
    virtual int32_t GetViewportY1() = 0;
    virtual int32_t GetViewportX2() = 0;
    virtual int32_t GetViewportY2() = 0;
    virtual double GetRealX1() = 0;
    virtual double GetRealY1() = 0;
    virtual double GetRealX2() = 0;
    virtual double GetRealY2() = 0;
    virtual double GetURealX1() = 0;
    virtual double GetURealY1() = 0;
    virtual double GetURealX2() = 0;
    virtual double GetURealY2() = 0;
    virtual bool GetIsBuffered() = 0;
    virtual void SetIsBuffered(bool value) = 0;
    virtual TRef<IScaler> GetScaler() = 0;
    virtual void SetScaler(const TRef<IScaler>& value) = 0;
    // A window viewport: pixels (x1, y1)-(x2, y2) of the window.
    virtual void SetViewport(TNativeWindow wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // An off-screen picture of (x2 - x1) x (y2 - y1) pixels.
    virtual void SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // A screen rectangle inside the viewport; a NaN drops it.
    virtual void SetScreenRect(double x1, double y1, double x2, double y2) = 0;
    virtual void SetRealRect(double x1, double y1, double x2, double y2) = 0;
};

// The family's diagram painter; this library has none.
struct IEpurePainter : virtual IInterface
{
};

// The painter: drawing calls between BeginPaint and EndPaint are recorded
// and rendered with OpenGL at the outermost EndPaint (or at Flush).
struct IPainter : virtual ICustomPainter
{
    TALUVO_IID("{924C0518-A9F9-4B32-A891-AF13E3A5C929}");
    virtual TRef<IBGPen> GetPen() = 0;
    virtual void SetPen(const TRef<IBGPen>& value) = 0;
    virtual TRef<IBGBrush> GetBrush() = 0;
    virtual void SetBrush(const TRef<IBGBrush>& value) = 0;
    virtual TRef<IBGFont> GetFont() = 0;
    virtual void SetFont(const TRef<IBGFont>& value) = 0;
    virtual TColor GetBkColor() = 0;
    virtual void SetBkColor(TColor value) = 0;
    virtual TRef<IEpurePainter> GetEpurePainter() = 0;
    virtual void BeginPaint() = 0;
    virtual void EndPaint() = 0;
    virtual void Flush() = 0;
    // Writes the off-screen picture (.png, .jpg/.jpeg, otherwise BMP) and
    // releases it.
    virtual void SaveToFile(const QString& fileName) = 0;
    virtual void CopyToClipboard() = 0;
    virtual int32_t New_BeginBlock() = 0;
    virtual void New_EndBlock() = 0;
    virtual void New_PaintBlock(int32_t blockIndex, double x, double y, double z, double scale, double angle) = 0;
    virtual void New_DeleteBlock(int32_t blockIndex) = 0;
    virtual double GetTextWidth(const QString& text) = 0;
    virtual double GetTextHeight(const QString& text) = 0;
    virtual void DrawPoint(double x, double y) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawLine(IKVPoint* point1, IKVPoint* point2) = 0;
    virtual void DrawPolyline(const TRef<IKVPointList>& pointList) = 0;
    virtual void DrawRectangle(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawTransparentRectangle(double x1, double y1, double x2, double y2, TColor transparentColor) = 0;
    virtual void DrawAlphaBlendRectangle(double x1, double y1, double x2, double y2, uint8_t opacity) = 0;
    // Records the list object itself: later changes of it are drawn.
    virtual void DrawPolygon(const TRef<IKVPointList>& pointList) = 0;
    virtual void DrawEllipse(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawTextOut(double x, double y, const QString& text) = 0;
    virtual void DrawTextRect(double x1, double y1, double x2, double y2, const QString& text, uint32_t flags) = 0;
    virtual void DrawTextAtLeftBottom(double x, double y, const QString& text) = 0;
    virtual void DrawVectorText(double x1, double y1, double x2, double y2, double textHeight, const QString& text,
                                const QString& fontName) = 0;
    virtual void DrawArrow(double x1, double y1, double x2, double y2, double arrowAngle, double arrowEndLen) = 0;
    virtual void DrawArrow(IKVPoint* point1, IKVPoint* point2, double arrowAngle, double arrowEndLen) = 0;
    virtual void DrawArrowLinearEpure(double x1, double y1, double x2, double y2, double v1, double v2,
                                      double arrowStepMin, double arrowStepMax, double arrowAngle, double arrowEndLen,
                                      double allArrowAngle, TColor colorPos, TColor colorNeg, IScaler* valueScaler,
                                      bool isDrawLine) = 0;
    virtual void DrawArrowLinearEpure(double x1, double y1, double x2, double y2, double v1, double v2,
                                      double arrowStepMin, double arrowStepMax, double arrowAngle, double arrowEndLen,
                                      TColor colorPos, TColor colorNeg, IScaler* valueScaler, bool isDrawLine) = 0;
    virtual void DrawSizeLine(double x1, double y1, double x2, double y2, double distance, double arrowAngle,
                              double arrowEndLen, int32_t screenTextOffset, int32_t screenArrowOffset,
                              bool isHorizontal, bool isPositive, bool isDrawLines, const QString& text) = 0;
    virtual void DrawCross(double x, double y, int32_t innerSize, int32_t outerSize) = 0;
    virtual void DrawCross(double x, double y, int32_t outerSize) = 0;
    // The arrays are recorded by pointer: keep them alive and unchanged
    // until the paint has been rendered.
    virtual void DrawTriangles(PLPoint points, PABGRColor colors, int32_t triangleCount) = 0;
    virtual void DrawLines(PLPoint points, PABGRColor colors, int32_t lineCount) = 0;
    virtual void DrawBitmap(PABGRColor colors, double x1, double y1, double x2, double y2, int32_t width,
                            int32_t height) = 0;
    virtual void DrawBitmapWithID(uint32_t id, PABGRColor colors, double x1, double y1, double x2, double y2,
                                  int32_t width, int32_t height) = 0;
    virtual void DrawNonScaleBitmap(PABGRColor colors, double x1, double y1, double x2, double y2, int32_t width,
                                    int32_t height) = 0;
    virtual void DrawNonScaleBitmapWithID(uint32_t id, PABGRColor colors, double x1, double y1, double x2, double y2,
                                          int32_t width, int32_t height) = 0;
    virtual void DrawPicture(IInterface* pictureAccess, double x1, double y1, double x2, double y2) = 0;
};

// The calling form of the library's exports.
using TCreatePainterFunc = void (*)(IPainter** painter);
using TCreateFactoryFunc = void (*)(IBGFactory** factory);
