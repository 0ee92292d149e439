/*
 * Gives the painter library's factory interface its objects: each call makes a new counted object,
 * or takes a type's empty form from CreateEmpty, and returns it as the caller's reference. No
 * state is kept between calls. Fonts made from explicit values are the one case with a side
 * effect: they are wrapped and put in the library's font register.
 */
#include "Source/DLLs/Vantric/Factory.h"

#include "Common/Geometry/Classes.h"
#include "Source/DLLs/Vantric/Classes.h"
#include "Source/DLLs/Vantric/Scaler.h"
#include "Source/DLLs/Vantric/Settings.h"

TRef<IBGIntegerList> TOGLFactory::CreateIntegerList() { return MakeCounted<TBGIntegerList>(); }

// The no-argument point, pen, brush, font and scaler forms come from CreateEmpty; the forms with
// arguments build objects already filled with the given values.
TRef<IKVPoint> TOGLFactory::CreatePoint() { return TKVPoint::CreateEmpty(); }

TRef<IKVPoint> TOGLFactory::CreatePoint(double x, double y) { return TKVPoint::Create(x, y); }

TRef<IKVLine> TOGLFactory::CreateLine() { return MakeCounted<TKVLine>(); }

TRef<IKVLine> TOGLFactory::CreateLine(IKVPoint* point1, IKVPoint* point2)
{
    // The line gets the two points passed by pointer; the caller keeps its own references to them.
    return MakeCounted<TKVLine>(point1, point2, true);
}

TRef<IKVLine> TOGLFactory::CreateLine(double x1, double y1, double x2, double y2)
{
    return MakeCounted<TKVLine>(x1, y1, x2, y2);
}

TRef<IKVRectangle> TOGLFactory::CreateRectangle() { return MakeCounted<TKVLine>(); }

TRef<IKVRectangle> TOGLFactory::CreateRectangle(IKVPoint* point1, IKVPoint* point2)
{
    return MakeCounted<TKVLine>(point1, point2, true);
}

TRef<IKVRectangle> TOGLFactory::CreateRectangle(double x1, double y1, double x2, double y2)
{
    return MakeCounted<TKVLine>(x1, y1, x2, y2);
}

TRef<IKVPointList> TOGLFactory::CreatePointList() { return MakeCounted<TKVPointList>(); }

TRef<IKVPointHelper> TOGLFactory::CreatePointHelper() { return MakeCounted<TKVPointHelper>(); }

TRef<IKVLineList> TOGLFactory::CreateLineList() { return MakeCounted<TKVLineList>(); }

TRef<IBGPen> TOGLFactory::CreatePen() { return TBGPen::CreateEmpty(); }

TRef<IBGPen> TOGLFactory::CreatePen(TColor color, TPenMode mode, TPenStyle style, int32_t width)
{
    return MakeCounted<TBGPen>(color, mode, style, width);
}

TRef<IBGBrush> TOGLFactory::CreateBrushNone()
{
    // The empty brush is switched to btNone, which the painter's canvas applies as a clear brush.
    TRef<IBGBrush> brush = TBGBrush::CreateEmpty();
    brush->SetBrushType(TBrushType::btNone);
    return brush;
}

TRef<IBGBrush> TOGLFactory::CreateBrushColor(TColor color, TBrushStyle style)
{
    return MakeCounted<TBGBrush>(color, style);
}

// The bitmap handle is passed to the brush as given.
TRef<IBGBrush> TOGLFactory::CreateBrushBitmap(TBitmapHandle bitmap) { return MakeCounted<TBGBrush>(bitmap); }

TRef<IBGBrush> TOGLFactory::CreateBrush() { return TBGBrush::CreateEmpty(); }

TRef<IBGBrush> TOGLFactory::CreateBrush(TBrushType brushType, TColor color, TBrushStyle style, TBitmapHandle bitmap,
                                        TBrushHandle handle)
{
    return MakeCounted<TBGBrush>(brushType, color, style, bitmap, handle);
}

// Not reachable through IBGFactory, only through a TOGLFactory pointer.
TRef<IBGBrush> TOGLFactory::CreateBrushHandle(TBrushHandle handle) { return MakeCounted<TBGBrush>(handle); }

TRef<IBGFont> TOGLFactory::CreateFont() { return TBGFont::CreateEmpty(); }

TRef<IBGFont> TOGLFactory::CreateFont(TColor color, const QString& name, int32_t size, bool isBold, bool isItalic)
{
    // Only this form wraps the font in TOGLFont for the painter's font lists; CreateFont() without
    // arguments returns a bare empty font that is neither wrapped nor registered.
    TRef<IBGFont> font = MakeCounted<TOGLFont>(MakeCounted<TBGFont>(color, name, size, isBold, isItalic));
    // The register keeps its own reference, so the font outlives the caller's reference until the
    // register is cleared when the library's globals are destroyed.
    TFontRegister::Instance().Add(font);
    return font;
}

TRef<IBoundScaler> TOGLFactory::CreateScreenScaler(double viewPortX1, double viewPortY1, double viewPortX2,
                                                   double viewPortY2)
{
    // The viewport rectangle is given as both the physical and the screen bound, and the axes are
    // not forced to an equal scale.
    return MakeCounted<TBoundScaler>(viewPortX1, viewPortY1, viewPortX2, viewPortY2, viewPortX1, viewPortY1, viewPortX2,
                                     viewPortY2, false);
}

TRef<IBoundScaler> TOGLFactory::CreateBoundScaler() { return TBoundScaler::CreateEmpty(); }

TRef<IBoundScaler> TOGLFactory::CreateBoundScaler(IKVRectangle* physBound, IKVRectangle* screenBound, bool isEqualAxes)
{
    // Both rectangles are handed to the scaler by pointer, without the factory taking a reference.
    return MakeCounted<TBoundScaler>(physBound, screenBound, isEqualAxes);
}

TRef<IBoundScaler> TOGLFactory::CreateBoundScaler(double physX1, double physY1, double physX2, double physY2,
                                                  double screenX1, double screenY1, double screenX2, double screenY2,
                                                  bool isEqualAxes)
{
    return MakeCounted<TBoundScaler>(physX1, physY1, physX2, physY2, screenX1, screenY1, screenX2, screenY2,
                                     isEqualAxes);
}

TRef<IBoundScalerWithCenter> TOGLFactory::CreateBoundScalerWithCenter()
{
    return TBoundScalerWithCenter::CreateEmpty();
}

TRef<IBoundScalerWithCenter> TOGLFactory::CreateBoundScalerWithCenter(IKVRectangle* physBound,
                                                                      IKVRectangle* screenBound, bool isEqualAxes,
                                                                      const TRef<IKVPoint>& centerPhys,
                                                                      const TRef<IKVPoint>& centerScreen)
{
    // The centre points are passed on as counted references together with the two bounds.
    return MakeCounted<TBoundScalerWithCenter>(physBound, screenBound, isEqualAxes, centerPhys, centerScreen);
}

TRef<IBoundScalerWithCenter>
TOGLFactory::CreateBoundScalerWithCenter(double physX1, double physY1, double physX2, double physY2, double screenX1,
                                         double screenY1, double screenX2, double screenY2, bool isEqualAxes,
                                         const TRef<IKVPoint>& centerPhys, const TRef<IKVPoint>& centerScreen)
{
    // Same as the rectangle form, with the eight corner values given one by one.
    return MakeCounted<TBoundScalerWithCenter>(physX1, physY1, physX2, physY2, screenX1, screenY1, screenX2, screenY2,
                                               isEqualAxes, centerPhys, centerScreen);
}
