// The model painter on a real X window (run under a virtual X server): the
// paint event's bracket puts the picture on the screen, and Flush puts it
// there again without drawing.
#include "Family/TaluvoGraphics/Unit_TaluvoPainter.h"

#include "Common/Geometry/Classes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TPlateWidget : public QWidget
{
public:
    TTaluvoPainter* Painter = nullptr;
    bool FlushOnly = false;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++Paints;
        if (FlushOnly) {
            Painter->Flush();
            return;
        }
        TRef<IKVPolygon> plate = MakeCounted<TKVPolygon>();
        for (auto [x, y] : {std::pair{10.0, 10.0}, {30.0, 10.0}, {30.0, 30.0}, {10.0, 30.0}})
            plate->GetPoints()->AddNew(x, y);
        Painter->BeginPaint();
        Painter->DrawPlate(plate.get());
        Painter->DrawPlateContour(plate.get());
        Painter->EndPaint();
    }
};

QColor ScreenPixel(QWidget& widget, QPoint at)
{
    const QImage shot = widget.screen()->grabWindow(widget.winId()).toImage();
    return shot.pixelColor(at);
}

TEST(ModelPainterOnXWindow, ThePictureReachesTheScreen)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server";
    TRef<TTaluvoPainter> painter = MakeCounted<TTaluvoPainter>();
    TPlateWidget widget;
    widget.Painter = painter.get();
    widget.resize(320, 240);
    painter->SetViewport(&widget, 0, 240, 320, 0);
    painter->SetRealRect(0, 0, 40, 30);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(100);
    const QPoint inside(std::lround(painter->PhysToScreenX(20)), std::lround(painter->PhysToScreenY(20)));
    const QColor plate = ScreenPixel(widget, inside);
    EXPECT_EQ(plate, QColor(214, 226, 240));
    EXPECT_EQ(ScreenPixel(widget, QPoint(5, 5)), QColor(Qt::white));

    widget.FlushOnly = true;
    const int paints = widget.Paints;
    widget.repaint();
    EXPECT_GT(widget.Paints, paints);
    EXPECT_EQ(ScreenPixel(widget, inside), QColor(214, 226, 240)) << "Flush shows the last picture";
}

} // namespace
