// What both painters share: the viewport onto a window or an off-screen
// picture, the physical-to-pixel mapping, the paint bracket, saving and
// copying the picture, and the drawing helpers that clip in pixels.
//
// The picture is a QImage (never a QPixmap), so a report painter made on the
// main thread may draw on a worker thread; one thread at a time. A window
// painter is used on the main thread only. Texts need a QGuiApplication.
//
// A window painter presents its picture in EndPaint and Flush when these run
// inside the window's paint event (the only place Qt lets a widget be
// painted); anywhere else they keep the picture and ask the window to update.
#pragma once

#include "Family/Interfaces/Painters.h"
#include "Family/PainterBase/Unit_ViewMapping.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>

#include <memory>

class QPainter;

// 0x00BBGGRR to a colour; byte 3 is ignored.
QColor PainterColor(uint32_t bgr);
inline QRgb PainterRgb(uint32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// A number as the painters print it: fixed, digits decimals, the library's
// decimal separator.
QString PainterNumber(double value, int32_t digits);
// The painters' face (Arial, which fontconfig resolves here) at a pixel size.
QFont PainterFont(int pixelSize, bool bold = false);

// The extension object of both painters: it keeps what it is given.
class TPainterExtension : public TInterfacedObject, public virtual IPainterExtension
{
    TALUVO_INTERFACES(TPainterExtension, IPainterExtension)

public:
    void SetLink(TRef<IInterface> link) override { FLink = std::move(link); }
    void SetSource(TRef<IInterface> source) override { FSource = std::move(source); }
    void SetHcLayerCount(int32_t count) override { FHcLayerCount = count; }
    int32_t GetHcLayerCount() const { return FHcLayerCount; }

private:
    TRef<IInterface> FLink;
    TRef<IInterface> FSource;
    int32_t FHcLayerCount = -1;
};

class TBasePainter : public TInterfacedObject, public virtual IBasePainter
{
public:
    TBasePainter();
    ~TBasePainter() override;

    TWindowHandle GetViewportWnd() override { return FWindow.data(); }
    int32_t GetViewportX1() override { return FViewportX1; }
    int32_t GetViewportY1() override { return FViewportY1; }
    int32_t GetViewportX2() override { return FViewportX2; }
    int32_t GetViewportY2() override { return FViewportY2; }
    double GetPhysX1() override { return FMapping.GetShownRect().X1; }
    double GetPhysY1() override { return FMapping.GetShownRect().Y1; }
    double GetPhysX2() override { return FMapping.GetShownRect().X2; }
    double GetPhysY2() override { return FMapping.GetShownRect().Y2; }
    void SetRealRect(double x1, double y1, double x2, double y2) override { FMapping.SetRealRect(x1, y1, x2, y2); }
    void SetViewport(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void BeginPaint() override;
    void EndPaint() override;
    void Flush() override { Present(); }
    void SaveToFile(const QString& fileName) override;
    void CopyToClipboard() override;
    double PhysToScreenX(double value) override { return FMapping.PhysToScreenX(value); }
    double PhysToScreenY(double value) override { return FMapping.PhysToScreenY(value); }
    double ScreenToPhysX(double value) override { return FMapping.ScreenToPhysX(value); }
    double ScreenToPhysY(double value) override { return FMapping.ScreenToPhysY(value); }
    double PhysToScreenDX(double distance) override { return FMapping.PhysToScreenDX(distance); }
    double PhysToScreenDY(double distance) override { return FMapping.PhysToScreenDY(distance); }
    double ScreenToPhysDX(double distance) override { return FMapping.ScreenToPhysDX(distance); }
    double ScreenToPhysDY(double distance) override { return FMapping.ScreenToPhysDY(distance); }
    void ScaleByScreenPoint(int32_t x, int32_t y, double k) override { FMapping.ScaleByScreenPoint(x, y, k); }
    void TranslateByScreen(int32_t dx, int32_t dy) override { FMapping.TranslateByScreen(dx, dy); }

    // The last picture (tests and the window presentation read it).
    const QImage& Picture() const { return FImage; }

protected:
    // The painter of the open bracket; nullptr outside it (drawing calls
    // then draw nothing).
    QPainter* Canvas() const { return FPainter.get(); }
    TViewMapping& Mapping() { return FMapping; }
    QPointF ToScreen(double x, double y) const { return {FMapping.PhysToScreenX(x), FMapping.PhysToScreenY(y)}; }
    QSize PictureSize() const { return FImage.size(); }
    // The picture widened by a margin: what lies beyond is cut away.
    QRectF GuardRect() const;
    bool IsNearPicture(const QPointF& p, double margin) const;

    // Clipped drawing in pixels.
    void DrawSegment(QPainter& p, QPointF a, QPointF b) const;
    void DrawPolygonShape(QPainter& p, const QPolygonF& polygon) const;
    void DrawPolylineShape(QPainter& p, const QPolygonF& polyline, bool closed) const;
    // The raw 32-bit pixels of the open bracket's picture, for the triangle
    // rasteriser.
    QImage& PictureForRaster() { return FImage; }

private:
    QSize WantedPictureSize() const;
    void Present();

    QPointer<QWidget> FWindow;
    bool FIsBuffer = true;
    QSize FBufferSize{1, 1};
    int32_t FViewportX1 = 0;
    int32_t FViewportY1 = 1;
    int32_t FViewportX2 = 1;
    int32_t FViewportY2 = 0;
    TViewMapping FMapping;
    QImage FImage;
    std::unique_ptr<QPainter> FPainter;
};
