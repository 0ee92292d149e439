#include "Family/PainterBase/Unit_BasePainter.h"

#include "Family/PainterBase/Unit_Clipping.h"

#include "Common/Base/FloatToText.h"
#include "Common/Base/SysUtils.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

constexpr double GuardMargin = 2000;
const QColor Background = Qt::white;

// The writer's format for a file name: by extension, BMP for any other.
QByteArray ImageFormatOf(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"png")
        return "png";
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "jpeg";
    return "bmp";
}

[[noreturn]] void RaiseCannotWrite(const QString& fileName)
{
    throw Exception(QStringLiteral("Не удалось записать рисунок: %1").arg(fileName));
}

} // namespace

QColor PainterColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QString PainterNumber(double value, int32_t digits)
{
    return FloatToStrF(value, TFloatFormat::ffFixed, 15, std::clamp(digits, 0, 18));
}

QFont PainterFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    return font;
}

TBasePainter::TBasePainter() { FMapping.SetScreenRect(0, 1, 1, 0); }

TBasePainter::~TBasePainter()
{
    if (FPainter)
        FPainter->end();
}

void TBasePainter::SetViewport(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    FWindow = wnd;
    FIsBuffer = false;
    FViewportX1 = x1;
    FViewportY1 = y1;
    FViewportX2 = x2;
    FViewportY2 = y2;
    FMapping.SetScreenRect(x1, y1, x2, y2);
}

void TBasePainter::SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    FWindow = nullptr;
    FIsBuffer = true;
    const int32_t width = std::max(0, x2 - x1);
    const int32_t height = std::max(0, y2 - y1);
    FBufferSize = QSize(width, height);
    FViewportX1 = 0;
    FViewportY1 = height;
    FViewportX2 = width;
    FViewportY2 = 0;
    FMapping.SetScreenRect(0, height, width, 0);
}

QSize TBasePainter::WantedPictureSize() const
{
    if (FIsBuffer)
        return FBufferSize;
    if (FWindow)
        return FWindow->size();
    // A window viewport with no window: the pixel rectangle itself.
    return QSize(std::abs(FViewportX2 - FViewportX1), std::abs(FViewportY1 - FViewportY2));
}

void TBasePainter::BeginPaint()
{
    if (FPainter)
        FPainter->end();
    const QSize size = WantedPictureSize();
    // The picture is reused while its size holds: fresh pages are dear.
    if (FImage.size() != size)
        FImage = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    FImage.fill(Background);
    FPainter = std::make_unique<QPainter>(&FImage);
    FPainter->setRenderHint(QPainter::Antialiasing);
    FPainter->setRenderHint(QPainter::TextAntialiasing);
}

void TBasePainter::EndPaint()
{
    if (!FPainter)
        return;
    FPainter->end();
    FPainter.reset();
    Present();
}

void TBasePainter::Present()
{
    if (!FWindow || FImage.isNull())
        return;
    if (FWindow->testAttribute(Qt::WA_WState_InPaintEvent)) {
        QPainter onWindow(FWindow.data());
        onWindow.drawImage(0, 0, FImage);
    } else {
        FWindow->update();
    }
}

void TBasePainter::SaveToFile(const QString& fileName)
{
    if (FImage.isNull() || fileName.isEmpty())
        RaiseCannotWrite(fileName);
    // Written beside the target and renamed over it only when complete.
    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        RaiseCannotWrite(fileName);
    QImageWriter writer(&file, ImageFormatOf(fileName));
    if (!writer.write(FImage.convertToFormat(QImage::Format_RGB888))) {
        file.cancelWriting();
        RaiseCannotWrite(fileName);
    }
    if (!file.commit())
        RaiseCannotWrite(fileName);
}

void TBasePainter::CopyToClipboard()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread() || FImage.isNull())
        return;
    QGuiApplication::clipboard()->setImage(FImage);
}

QRectF TBasePainter::GuardRect() const
{
    return QRectF(-GuardMargin, -GuardMargin, FImage.width() + 2 * GuardMargin, FImage.height() + 2 * GuardMargin);
}

bool TBasePainter::IsNearPicture(const QPointF& p, double margin) const
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() > -margin && p.y() > -margin &&
           p.x() < FImage.width() + margin && p.y() < FImage.height() + margin;
}

void TBasePainter::DrawSegment(QPainter& p, QPointF a, QPointF b) const
{
    if (ClipSegment(a, b, GuardRect()))
        p.drawLine(a, b);
}

void TBasePainter::DrawPolygonShape(QPainter& p, const QPolygonF& polygon) const
{
    const QPolygonF clipped = ClipPolygon(polygon, GuardRect());
    if (clipped.size() >= 3)
        p.drawPolygon(clipped);
}

void TBasePainter::DrawPolylineShape(QPainter& p, const QPolygonF& polyline, bool closed) const
{
    const QRectF guard = GuardRect();
    if (guard.contains(polyline.boundingRect())) {
        QPolygonF line = polyline;
        if (closed && !line.isEmpty())
            line.append(line.first());
        p.drawPolyline(line);
        return;
    }
    const qsizetype n = polyline.size();
    const qsizetype segments = closed ? n : n - 1;
    for (qsizetype i = 0; i < segments; ++i)
        DrawSegment(p, polyline[i], polyline[(i + 1) % n]);
}
