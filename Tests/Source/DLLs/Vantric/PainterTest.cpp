// The painter as its outside caller uses it: a 640 x 480 off-screen picture
// with every kind of primitive, saved as PNG, JPEG and BMP and read back by
// an independent reader, with pixel probes at the expected places.
#include "Family/Interfaces/BasicGraphics/InnerInterfaces.h"
#include "Tests/Source/DLLs/Vantric/VantricLibrary.h"

#include "Common/Unit_CommonExceptions.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Arrow heads below take their angle in radians; Pi / 6 gives a 30-degree head.
constexpr double Pi = std::numbers::pi;

// Pixel colours: 0xAABBGGRR, byte 3 transparency.
constexpr TColor White = 0x00FFFFFF;
constexpr TColor Black = 0x00000000;
constexpr TColor Red = 0x000000FF;
constexpr TColor Blue = 0x00FF0000;
constexpr TColor Yellow = 0x0000FFFF;
// Green and Purple use 0xC0 (192) rather than 255, so the two diagram colours differ from each
// other and from pure blue or red in more than one channel.
constexpr TColor Green = 0x0000C000;
constexpr TColor Purple = 0x00C000C0;
constexpr TColor Cyan = 0x00FFFF00;
constexpr TColor Magenta = 0x00FF00FF;
// Orange is red 255, green 128, blue 0, and Navy is blue 128 only, so the two halves of the brush
// pattern differ in every channel and CountNear can tell them apart.
constexpr TColor Orange = 0x000080FF;
constexpr TColor Navy = 0x00800000;

// The caller's arrays, alive until the paint is rendered.
struct TSceneData
{
    // Two triangles that share the diagonal from (200, 20) to (20, 120) and together cover the
    // rectangle 20..200 by 20..120; the probe at (60, 50) lies below that diagonal, in the first
    // triangle, and (170, 100) lies above it, in the second.
    std::array<TLPoint, 6> Triangles{{{20, 20}, {200, 20}, {20, 120}, {200, 20}, {200, 120}, {20, 120}}};
    // One colour per vertex, three per triangle, all equal within a triangle, so each triangle
    // fills flat with no blend.
    std::array<uint32_t, 6> Colors{Cyan, Cyan, Cyan, Magenta, Magenta, Magenta};
    std::vector<uint32_t> Pattern;
    TBGBitmap Bitmap;

    // Sixty-four entries for the 8 x 8 pattern, sized before the loop writes them by index.
    TSceneData() : Pattern(64)
    {
        // An 8 x 8 picture: orange, with a navy left half.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                Pattern[y * 8 + x] = x < 4 ? Navy : Orange;
        Pattern[0] = Orange;
        // Bitmap points into Pattern's storage, so a copy of a TSceneData would keep pointing at
        // the original vector; the test builds it in place and passes it by reference.
        Bitmap = {8, 8, Pattern.data()};
    }
};

// Builds a factory point list in the order given; the returned TRef keeps the list alive while the
// draw call reads it.
TRef<IKVPointList> Points(IBGFactory* factory, std::initializer_list<TLPoint> points)
{
    TRef<IKVPointList> list = factory->CreatePointList();
    for (const TLPoint& p : points)
        list->AddNew(p.X, p.Y);
    return list;
}

// Physical coordinates with Y up, one unit a pixel: (x, y) lands near the
// pixel (x, 479 - y).
void DrawScene(IPainter* painter, IBGFactory* factory, TSceneData& data)
{
    painter->SetBufferViewport(0, 0, 640, 480);
    // Maps physical left 0, top 479, right 639, bottom 0 onto the 640 x 480 buffer set just above.
    painter->SetRealRect(0, 479, 639, 0);
    painter->SetBkColor(White);
    // Viewport, mapping and background are set before BeginPaint; every draw call below comes
    // before the single EndPaint.
    painter->BeginPaint();

    painter->SetPen(factory->CreatePen(Blue, TPenMode::pmCopy, TPenStyle::psSolid, 1));
    painter->SetBrush(factory->CreateBrushColor(Blue, TBrushStyle::bsSolid));
    painter->DrawRectangle(20, 300, 200, 460);
    // Alpha byte 0x80 makes the red half transparent: over blue (0,0,255) it gives about
    // (128,0,128), which is the probe's 0x00800080; over white it gives (255,128,128), which is
    // 0x008080FF.
    painter->SetBrush(factory->CreateBrushColor(0x800000FF, TBrushStyle::bsSolid)); // half-transparent red
    // A clear pen draws no outline, so the overlap probes see only the blended fill.
    painter->SetPen(factory->CreatePen(Red, TPenMode::pmCopy, TPenStyle::psClear, 1));
    // Spans 110..290, so x 150 lies over the blue rectangle (20..200) and x 250 lies over the
    // white background.
    painter->DrawPolygon(Points(factory, {{110, 300}, {290, 300}, {290, 460}, {110, 460}}));

    painter->SetPen(factory->CreatePen(Green, TPenMode::pmCopy, TPenStyle::psDash, 3));
    painter->DrawPolyline(Points(factory, {{20, 280}, {160, 280}, {300, 280}}));

    painter->SetPen(factory->CreatePen(Black, TPenMode::pmCopy, TPenStyle::psSolid, 1));
    painter->SetBrush(factory->CreateBrushColor(Yellow, TBrushStyle::bsSolid));
    // The circle has centre (460, 360) and radius 60: x 505 is 45 from the centre and inside it, x
    // 540 is 80 away and outside.
    painter->DrawEllipse(400, 300, 520, 420);

    painter->DrawTriangles(data.Triangles.data(), data.Colors.data(), 2);

    // The pattern brush fills 220..380 by 20..120, which contains the 140 x 80 area counted later
    // for Navy and Orange.
    painter->SetBrush(factory->CreateBrushBitmap(&data.Bitmap));
    painter->SetPen(factory->CreatePen(Black, TPenMode::pmCopy, TPenStyle::psClear, 1));
    painter->DrawPolygon(Points(factory, {{220, 20}, {380, 20}, {380, 120}, {220, 120}}));

    painter->SetFont(factory->CreateFont(Black, QStringLiteral("Arial"), 9, false, false));
    painter->DrawTextOut(420, 240, QStringLiteral("Осадка"));
    painter->SetFont(factory->CreateFont(Red, QStringLiteral("Arial"), 9, false, false));
    // Red is set as the current font just before this vector text, whose box from y 150 to 190 is
    // checked for red ink; the size line drawn later also uses this red font.
    painter->DrawVectorText(540, 150, 640, 150, 40, QStringLiteral("Ж"), QStringLiteral("Arial"));

    painter->SetBrush(factory->CreateBrushNone());
    painter->SetPen(factory->CreatePen(Black, TPenMode::pmCopy, TPenStyle::psSolid, 3));
    painter->DrawArrow(20, 200, 180, 200, Pi / 6, 10);

    // The diagram sets the colour of the painter's pen: a pen of its own.
    painter->SetPen(factory->CreatePen(Black, TPenMode::pmCopy, TPenStyle::psSolid, 3));
    TRef<IBoundScaler> values = factory->CreateBoundScaler(0, 479, 639, 0, 0, 0, 639, 479, false);
    // The probes expect Green near the start, at (220, 160), and Purple near the end, at (380,
    // 200).
    painter->DrawArrowLinearEpure(220, 180, 380, 180, 30, -30, 10, 30, Pi / 6, 6, Green, Purple, values.get(), true);
    // A diagram whose steps round to 0 pixels: nothing at all.
    painter->DrawArrowLinearEpure(420, 130, 520, 130, 30, -30, 0.2, 0.3, Pi / 6, 6, Green, Purple, values.get(), true);

    painter->SetPen(factory->CreatePen(Black, TPenMode::pmCopy, TPenStyle::psSolid, 1));
    // Runs from x 420 to 600, so its length is the "180" shown as text; with offset 40 the line
    // sits at y 60, which is where the dark probe at (470, 60) looks.
    painter->DrawSizeLine(420, 20, 600, 20, 40, Pi / 6, 8, 5, 0, true, true, true, QStringLiteral("180"));

    // The scene is rendered into the off-screen picture here; the file is written only by the
    // later SaveToFile.
    painter->EndPaint();
}

struct TProbe
{
    const char* Name;
    int X, Y; // pixel
    TColor Expected;
};

// The picture row of physical y: the render's viewport is 482 pixels high
// for 480 rows (its projection adds 3, not 1, to the last row).
int Row(double y) { return 479 - static_cast<int>(std::floor(y * 482 / 479)); }

// The list is built once, on the first call; that is when Row computes each pixel row.
const std::vector<TProbe>& Probes()
{
    // Worked row: Row(380) = 479 - floor(380 * 482 / 479) = 479 - floor(382.38) = 97.
    static const std::vector<TProbe> probes{
        {"opaque blue rectangle", 60, Row(380), Blue},
        {"translucent red over blue", 150, Row(380), 0x00800080},
        {"translucent red over white", 250, Row(380), 0x008080FF},
        {"circle fill", 460, Row(360), Yellow},
        {"circle fill near rim", 505, Row(360), Yellow},
        {"outside the circle", 540, Row(360), White},
        {"first triangle", 60, Row(50), Cyan},
        {"second triangle", 170, Row(100), Magenta},
        {"arrow shaft", 100, Row(200), Black},
        {"positive diagram arrow", 220, Row(160), Green},
        {"negative diagram arrow", 380, Row(200), Purple},
        {"zero-step diagram draws nothing", 470, Row(120), White},
        {"dimension line", 470, Row(60), 0x00202020},
        {"background", 620, Row(460), White},
    };
    return probes;
}

// Returns the largest difference over the three channels. TColor keeps red in its low byte while
// QRgb is read through qRed and its siblings, and alpha is ignored. For example, Orange against
// pixel (255,128,0) gives 0.
int Distance(QRgb pixel, TColor expected)
{
    const int r = static_cast<int>(expected & 0xFF), g = static_cast<int>((expected >> 8) & 0xFF),
              b = static_cast<int>((expected >> 16) & 0xFF);
    return std::max({std::abs(qRed(pixel) - r), std::abs(qGreen(pixel) - g), std::abs(qBlue(pixel) - b)});
}

// QRect's right and bottom are inclusive, so a rectangle w x h visits exactly w * h pixels.
int CountNear(const QImage& image, QRect area, TColor color, int tolerance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Distance(image.pixel(x, y), color) <= tolerance)
                ++count;
    return count;
}

struct TFormatCase
{
    std::string Name;
    QString FileName;
    // Format names the reader passed to QImage, independent of the file name's extension.
    const char* Format;
    // Tolerance is added to every threshold; JPEG gets 24 because its compression shifts colours.
    int Tolerance;
};

// Lets gtest print the case by its name in failure messages.
void PrintTo(const TFormatCase& c, std::ostream* os) { *os << c.Name; }

class PainterPictureTest : public testing::TestWithParam<TFormatCase>
{
protected:
    // A fresh temporary folder for each test instance, removed when the fixture is destroyed.
    QTemporaryDir Folder;
};

TEST_P(PainterPictureTest, DrawsEveryPrimitiveWhereExpected)
{
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IPainter> painter = VantricPainter();
    ASSERT_TRUE(factory && painter);
    TSceneData data;
    DrawScene(painter.get(), factory.get(), data);
    // The folders a/b do not exist yet in the fresh temporary folder, so the reads below pass only
    // if saving creates them.
    const QString file = Folder.filePath(QStringLiteral("a/b/") + GetParam().FileName);
    painter->SaveToFile(file);
    EXPECT_EQ(painter->GetBufferDC(), 0u) << "saving releases the picture";
    // Setting this variable copies each picture into the system temporary folder so it can be
    // inspected after the run.
    if (qEnvironmentVariableIsSet("VANTRIC_KEEP_PICTURES"))
        QFile::copy(file, QDir::temp().filePath(GetParam().FileName));

    // Reading with an explicit format means the UpperCaseJpgIsBmp case passes only if "scene.JPG"
    // was actually written as BMP.
    QImage image(file, GetParam().Format);
    ASSERT_FALSE(image.isNull()) << file.toStdString();
    ASSERT_EQ(image.size(), QSize(640, 480));
    EXPECT_FALSE(image.hasAlphaChannel());
    const int tolerance = GetParam().Tolerance;
    for (const TProbe& probe : Probes())
        EXPECT_LE(Distance(image.pixel(probe.X, probe.Y), probe.Expected), tolerance + 24)
            << probe.Name << " at " << probe.X << "," << probe.Y << ": "
            << QColor(image.pixel(probe.X, probe.Y)).name().toStdString();

    // The dashed line alternates between its colour and the background.
    const QRect dashRow(30, Row(280), 260, 1);
    // The row is 260 pixels long; dashes and gaps must each take more than 60 of them.
    EXPECT_GT(CountNear(image, dashRow, Green, 40 + tolerance), 60);
    EXPECT_GT(CountNear(image, dashRow, White, 40 + tolerance), 60);
    // The bitmap brush shows both colours of its picture.
    const QRect patterned(230, Row(110), 140, 80);
    // The area holds 140 * 80 = 11200 pixels, and each pattern colour must cover more than 1000 of
    // them.
    EXPECT_GT(CountNear(image, patterned, Navy, 30 + tolerance), 1000);
    EXPECT_GT(CountNear(image, patterned, Orange, 30 + tolerance), 1000);
    // Bitmap text (black) and outline text (red) leave ink in their boxes.
    EXPECT_GT(CountNear(image, QRect(420, Row(240), 60, 14), Black, 60 + tolerance), 20);
    EXPECT_GT(CountNear(image, QRect(540, Row(190), 60, 40), Red, 40 + tolerance), 100);
    // The dimension text (in the current, red font) sits above its line.
    const QRect dimensionText(480, Row(80), 60, 18);
    // Counts the non-white pixels among the box's 60 * 18 = 1080; more than 10 means some text ink
    // is there.
    EXPECT_GT(dimensionText.width() * dimensionText.height() - CountNear(image, dimensionText, White, 60), 10);
}

// The name generator uses Name as the test-name suffix, so each Name must be letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Formats, PainterPictureTest,
                         testing::Values(TFormatCase{"Png", QStringLiteral("scene.png"), "PNG", 0},
                                         TFormatCase{"Jpeg", QStringLiteral("scene.jpg"), "JPEG", 24},
                                         TFormatCase{"UpperCaseJpgIsBmp", QStringLiteral("scene.JPG"), "BMP", 0},
                                         TFormatCase{"Bmp", QStringLiteral("scene.bmp"), "BMP", 0}),
                         [](const testing::TestParamInfo<TFormatCase>& info) { return info.param.Name; });

TEST(PainterTest, ReleasedPainterLeavesNoObserverBehind)
{
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IBGPen> pen = factory->CreatePen();
    TRef<IBGFont> font = factory->CreateFont(0, QStringLiteral("Arial"), 8, false, false);
    // The observer lists are taken before any painter exists, so the counts below measure only the
    // painter's subscriptions.
    TRef<IObserverList> penObservers = QueryRef<IObservable>(pen)->GetObservers();
    TRef<IObserverList> fontObservers = QueryRef<IObservable>(font)->GetObservers();
    {
        TRef<IPainter> painter = VantricPainter();
        painter->SetPen(pen);
        painter->SetFont(font);
        painter->SetPen(pen); // the same pen again: still one subscription
        EXPECT_EQ(penObservers->GetCount(), 1);
        EXPECT_EQ(fontObservers->GetCount(), 1);
        painter->SetPen(factory->CreatePen());
        EXPECT_EQ(penObservers->GetCount(), 0) << "a replaced pen is unsubscribed";
    }
    // The font was never replaced, so its count falls to 0 only when the painter leaves the scope
    // above.
    EXPECT_EQ(fontObservers->GetCount(), 0) << "the painter was freed and unsubscribed";
}

TEST(PainterTest, EndPaintWithoutBeginPaintRaises)
{
    TRef<IPainter> painter = VantricPainter();
    // EndPaint without a matching BeginPaint must throw, and must leave no epure painter behind.
    EXPECT_THROW(painter->EndPaint(), Exception);
    EXPECT_FALSE(painter->GetEpurePainter());
}

TEST(PainterTest, BitmapBrushCannotReachTheCanvas)
{
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IPainter> painter = VantricPainter();
    painter->SetBufferViewport(0, 0, 64, 64);
    // A 0 x 0 bitmap with no pixels: the brush is still created, and the error is expected only
    // when painting needs it.
    const TBGBitmap bitmap{0, 0, nullptr};
    painter->SetBrush(factory->CreateBrushBitmap(&bitmap));
    painter->BeginPaint();
    EXPECT_THROW(painter->GetTextWidth(QStringLiteral("x")), ECEInvalidValue);
    EXPECT_THROW(painter->DrawArrow(0, 0, 10, 10, 0.5, 3), ECEInvalidValue);
    // The paint begun above is still closed after the two expected throws.
    painter->EndPaint();
}

// Reads back the off-screen picture after a render by saving it as BMP.
QImage Rendered(IPainter* painter, const QTemporaryDir& folder, const QString& name)
{
    const QString file = folder.filePath(name);
    painter->SaveToFile(file);
    // Reads the file as BMP, regardless of the name's extension.
    return QImage(file, "BMP");
}

TEST(PainterTest, UnbufferedPainterRendersOnlyOnFlush)
{
    QTemporaryDir folder;
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IPainter> painter = VantricPainter();
    painter->SetBufferViewport(0, 0, 100, 100);
    painter->SetRealRect(0, 99, 99, 0);
    painter->SetBkColor(White);
    // When unbuffered, draw calls are recorded and rendered only by Flush, not by EndPaint.
    painter->SetIsBuffered(false);
    painter->BeginPaint();
    painter->SetBrush(factory->CreateBrushColor(Red, TBrushStyle::bsSolid));
    painter->DrawRectangle(10, 10, 90, 90);
    painter->EndPaint();
    // Changing the painter's brush after EndPaint must not alter what was recorded.
    painter->SetBrush(factory->CreateBrushColor(Blue, TBrushStyle::bsSolid)); // not the recorded brush
    QImage before = Rendered(painter.get(), folder, "before.bmp");
    // The buffer is still black, not the white background, which shows that EndPaint rendered
    // nothing.
    EXPECT_EQ(Distance(before.pixel(50, 50), Black), 0) << "nothing rendered yet";

    // The viewport is set again before the second BeginPaint.
    painter->SetBufferViewport(0, 0, 100, 100);
    painter->BeginPaint();
    TRef<IBGBrush> brush = factory->CreateBrushColor(Red, TBrushStyle::bsSolid);
    painter->SetBrush(brush);
    painter->DrawRectangle(10, 10, 90, 90);
    // The recording holds the brush object itself, so its later colour, blue, is what Flush
    // renders.
    brush->SetColor(Blue); // a change of the recorded object shows in the render
    painter->EndPaint();
    painter->Flush();
    EXPECT_LE(Distance(Rendered(painter.get(), folder, "after.bmp").pixel(50, 50), Blue), 2);
}

TEST(PainterTest, BlockIsDrawnAtEveryPlacement)
{
    QTemporaryDir folder;
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IPainter> painter = VantricPainter();
    painter->SetBufferViewport(0, 0, 200, 100);
    painter->SetRealRect(0, 99, 199, 0);
    painter->SetBkColor(White);
    painter->BeginPaint();
    const int32_t block = painter->New_BeginBlock();
    painter->SetBrush(factory->CreateBrushColor(Green, TBrushStyle::bsSolid));
    // A polygon inside a block is compiled into the block's list.
    painter->DrawPolygon(Points(factory.get(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    painter->New_EndBlock();
    // With scale 1 the 10-unit square placed at (20, 40) would end at x 30; the probe at (30, 50)
    // expects green inside it. Likewise the probe at (145, 55) is 25 units right of the placement
    // at 120, which is green only if that placement's 3 enlarges the square to 30 units.
    painter->New_PaintBlock(block, 20, 40, 0, 2, 0);
    painter->New_PaintBlock(block, 120, 40, 0, 3, 0);
    painter->EndPaint();
    const QImage image = Rendered(painter.get(), folder, "blocks.bmp");
    EXPECT_LE(Distance(image.pixel(30, 99 - 50), Green), 2);
    EXPECT_LE(Distance(image.pixel(145, 99 - 55), Green), 2);
    // x 80 lies between the two placements, so it must stay white.
    EXPECT_LE(Distance(image.pixel(80, 99 - 50), White), 2);
    // The block is deleted only after the render has been read back.
    painter->New_DeleteBlock(block);
}

TEST(PainterTest, PictureTexturesSurviveANewBufferViewport)
{
    QTemporaryDir folder;
    TRef<IPainter> painter = VantricPainter();
    const std::vector<uint32_t> picture(16 * 16, Red);
    // The second round sets a new buffer viewport and must still find the picture stored under ID
    // 7.
    for (int round = 0; round < 2; ++round) {
        painter->SetBufferViewport(0, 0, 64, 64);
        painter->SetRealRect(0, 63, 63, 0);
        painter->SetBkColor(White);
        painter->BeginPaint();
        // Draws the 16 x 16 red picture into 8..56 on both axes; the probe at (32, 32) is its
        // centre.
        painter->DrawBitmapWithID(7, picture.data(), 8, 8, 56, 56, 16, 16);
        painter->EndPaint();
        const QImage image = Rendered(painter.get(), folder, QStringLiteral("picture%1.bmp").arg(round));
        // Texture colour modulated by 0.9 grey.
        EXPECT_LE(Distance(image.pixel(32, 32), 0x000000E6), 3) << "round " << round;
    }
}

} // namespace
