// TOGLFactory: where a user of the painter library gets the objects it
// hands to the painter. It holds nothing: every call returns a new object
// owned by the caller's reference. Fonts made from explicit values are
// wrapped for the painter's font lists and kept in the library's font
// register until the library unloads.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"

class TOGLFactory : public TInterfacedObject, public virtual IBGFactory
{
    TALUVO_INTERFACES(TOGLFactory, IBGFactory)

public:
    TRef<IBGIntegerList> CreateIntegerList() override;
    TRef<IKVPoint> CreatePoint() override;
    TRef<IKVPoint> CreatePoint(double x, double y) override;
    TRef<IKVLine> CreateLine() override;
    TRef<IKVLine> CreateLine(IKVPoint* point1, IKVPoint* point2) override;
    TRef<IKVLine> CreateLine(double x1, double y1, double x2, double y2) override;
    TRef<IKVRectangle> CreateRectangle() override;
    TRef<IKVRectangle> CreateRectangle(IKVPoint* point1, IKVPoint* point2) override;
    TRef<IKVRectangle> CreateRectangle(double x1, double y1, double x2, double y2) override;
    TRef<IKVPointList> CreatePointList() override;
    TRef<IKVPointHelper> CreatePointHelper() override;
    TRef<IKVLineList> CreateLineList() override;
    TRef<IBGPen> CreatePen() override;
    TRef<IBGPen> CreatePen(TColor color, TPenMode mode, TPenStyle style, int32_t width) override;
    TRef<IBGBrush> CreateBrushNone() override;
    TRef<IBGBrush> CreateBrushColor(TColor color, TBrushStyle style) override;
    TRef<IBGBrush> CreateBrushBitmap(TBitmapHandle bitmap) override;
    TRef<IBGBrush> CreateBrush() override;
    TRef<IBGBrush> CreateBrush(TBrushType brushType, TColor color, TBrushStyle style, TBitmapHandle bitmap,
                               TBrushHandle handle) override;
    TRef<IBGFont> CreateFont() override;
    TRef<IBGFont> CreateFont(TColor color, const QString& name, int32_t size, bool isBold, bool isItalic) override;
    TRef<IBoundScaler> CreateScreenScaler(double viewPortX1, double viewPortY1, double viewPortX2,
                                          double viewPortY2) override;
    TRef<IBoundScaler> CreateBoundScaler() override;
    TRef<IBoundScaler> CreateBoundScaler(IKVRectangle* physBound, IKVRectangle* screenBound, bool isEqualAxes) override;
    TRef<IBoundScaler> CreateBoundScaler(double physX1, double physY1, double physX2, double physY2, double screenX1,
                                         double screenY1, double screenX2, double screenY2, bool isEqualAxes) override;
    TRef<IBoundScalerWithCenter> CreateBoundScalerWithCenter() override;
    TRef<IBoundScalerWithCenter> CreateBoundScalerWithCenter(IKVRectangle* physBound, IKVRectangle* screenBound,
                                                             bool isEqualAxes, const TRef<IKVPoint>& centerPhys,
                                                             const TRef<IKVPoint>& centerScreen) override;
    TRef<IBoundScalerWithCenter> CreateBoundScalerWithCenter(double physX1, double physY1, double physX2, double physY2,
                                                             double screenX1, double screenY1, double screenX2,
                                                             double screenY2, bool isEqualAxes,
                                                             const TRef<IKVPoint>& centerPhys,
                                                             const TRef<IKVPoint>& centerScreen) override;

    // A brush around the caller's brush description (type btHandle, colour
    // 0, bsSolid); not part of IBGFactory.
    TRef<IBGBrush> CreateBrushHandle(TBrushHandle handle);
};
