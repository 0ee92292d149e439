// The model painter's pictures, probed at pixels computed through its own
// conversions; saving; painting on a worker thread; painting into a widget.
// The pictures are also written to <temp>/taluvo-painter-pictures for a look.
#include "Family/TaluvoGraphics/Unit_TaluvoPainter.h"
#include "Family/Lithex/Unit_LithexLib.h"
#include "Family/PainterBase/Unit_HatchTable.h"
#include "Family/PainterBase/Unit_LineRaster.h"
#include "Family/PainterBase/Unit_RowBands.h"
#include "Family/PainterBase/Unit_TriangleRaster.h"

#include "Common/Base/SysUtils.h"
#include "Common/Geometry/Classes.h"
#include "Common/Graphics/Primitive/Divider.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <thread>

namespace {

QString PictureFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("taluvo-painter-pictures"));
    QDir().mkpath(folder);
    return folder;
}

TRef<IKVPointList> Points(std::initializer_list<std::pair<double, double>> points)
{
    TRef<IKVPointList> list = MakeCounted<TKVPointList>();
    for (const auto& [x, y] : points)
        list->AddNew(x, y);
    return list;
}

TRef<IKVPolygon> Polygon(std::initializer_list<std::pair<double, double>> points)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (const auto& [x, y] : points)
        polygon->GetPoints()->AddNew(x, y);
    return polygon;
}

TRef<IKVPolygon> Rect(double x1, double y1, double x2, double y2)
{
    return Polygon({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

::testing::AssertionResult ColorNear(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    if (Near(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual.name().toStdString() << " expected "
                                         << expected.name().toStdString();
}

// A 640 x 480 picture of 64 x 48 m: 10 px per metre, origin at the bottom
// left.
class ModelPainterPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        FPainter = MakeCounted<TTaluvoPainter>();
        FPainter->SetBufferViewport(0, 0, 640, 480);
        FPainter->SetRealRect(0, 0, 64, 48);
    }
    void TearDown() override
    {
        if (!FPainter->Picture().isNull())
            FPainter->Picture().save(
                QDir(PictureFolder())
                    .filePath(QString::fromStdString(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                              QStringLiteral(".png")));
    }
    QColor At(double x, double y) const
    {
        const int px = static_cast<int>(std::floor(FPainter->PhysToScreenX(x)));
        const int py = static_cast<int>(std::floor(FPainter->PhysToScreenY(y)));
        return FPainter->Picture().pixelColor(px, py);
    }
    QColor AtPixel(int x, int y) const { return FPainter->Picture().pixelColor(x, y); }

    TRef<TTaluvoPainter> FPainter;
};

const QColor White(255, 255, 255);

// Two point loads 1 m apart: the second caption goes below the first, not
// over it; each model frame places its captions anew.
TEST_F(ModelPainterPicture, PointLoadCaptionsCloseTogetherAreStacked)
{
    const auto inkBands = [&] {
        const int left = static_cast<int>(FPainter->PhysToScreenX(20)),
                  top = static_cast<int>(FPainter->PhysToScreenY(30));
        int bands = 0;
        bool inBand = false;
        for (int y = top; y < top + 80; ++y) {
            bool ink = false;
            for (int x = left; x < left + 250 && !ink; ++x)
                ink = !Near(AtPixel(x, y), White, 60);
            bands += ink && !inBand;
            inBand = ink;
        }
        return bands;
    };
    for (int frame = 0; frame < 2; ++frame) {
        FPainter->BeginPaint();
        FPainter->BeginModel();
        FPainter->DrawPntLoadCaption(QStringLiteral("Сосредоточенная нагрузка 1"), 20, 30);
        FPainter->DrawPntLoadCaption(QStringLiteral("Сосредоточенная нагрузка 2"), 21, 30);
        FPainter->EndModel();
        FPainter->EndPaint();
        EXPECT_EQ(inkBands(), 2) << "frame " << frame;
    }
}

// A line load's caption stands clear of its diagram: the diagram of a load
// pressing down stands on one side of the line, the caption's ink on the
// other.
TEST_F(ModelPainterPicture, LineLoadCaptionStandsClearOfItsDiagram)
{
    const double x1 = 10, x2 = 40, y = 30;
    std::vector<TLPoint> diagram;
    const double p2sCoef = 10;
    TRef<TPrimitiveDivider> divider = MakeCounted<TPrimitiveDivider>();
    ASSERT_TRUE(divider->AddArrowLinearEpureToLines(diagram, p2sCoef, x1, y, x2, y, 20, 20, 10, 20, M_PI / 8, M_PI / 2,
                                                    8, 20, true));
    const bool diagramAbove = std::ranges::all_of(diagram, [&](const TLPoint& p) { return p.Y >= y - 1e-9; });
    const bool diagramBelow = std::ranges::all_of(diagram, [&](const TLPoint& p) { return p.Y <= y + 1e-9; });
    ASSERT_NE(diagramAbove, diagramBelow) << "the diagram stands on one side";

    FPainter->BeginPaint();
    FPainter->BeginModel();
    FPainter->DrawLineLoadCaption(QStringLiteral("Полосовая нагрузка 1"), x1, y, x2, y);
    FPainter->EndModel();
    FPainter->EndPaint();
    const int line = static_cast<int>(FPainter->PhysToScreenY(y));
    int inkAbove = 0, inkBelow = 0;
    for (int py = line - 40; py < line + 40; ++py)
        for (int px = static_cast<int>(FPainter->PhysToScreenX(x1)); px < FPainter->PhysToScreenX(x2); ++px)
            if (!Near(AtPixel(px, py), White, 60))
                ++(py < line ? inkAbove : inkBelow);
    EXPECT_GT(diagramAbove ? inkBelow : inkAbove, 0) << "the caption is drawn";
    EXPECT_EQ(diagramAbove ? inkAbove : inkBelow, 0) << "on the side the diagram leaves free";
}

// Columns of a field seen whole are a few pixels wide: each is a mark of
// the outline's colour, however many fall on one pixel.
TEST_F(ModelPainterPicture, ColumnsOfAFewPixelsAreMarkedEachOne)
{
    TRef<IKVPolygon> sparse = Rect(4.5, 4.5, 15.5, 15.5);
    TRef<IKVPointList> sparseColumns = MakeCounted<TKVPointList>();
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j)
            sparseColumns->AddNew(5 + i, 5 + j);
    TRef<IKVPolygon> dense = Rect(30, 10, 40, 20);
    TRef<IKVPointList> denseColumns = MakeCounted<TKVPointList>();
    for (int i = 0; i <= 200; ++i)
        for (int j = 0; j <= 200; ++j)
            denseColumns->AddNew(30 + i * 0.05, 10 + j * 0.05);
    FPainter->BeginPaint();
    FPainter->BeginModel();
    FPainter->DrawPileGroup(sparse.get(), sparseColumns.get(), std::nan(""), 0.2, 0);
    FPainter->DrawPileGroup(dense.get(), denseColumns.get(), std::nan(""), 0.2, 1);
    FPainter->EndModel();
    FPainter->EndPaint();

    for (auto [x, y] : {std::pair{5.0, 5.0}, {10.0, 12.0}, {15.0, 15.0}})
        EXPECT_TRUE(ColorNear(At(x, y), QColor(110, 60, 20), 10)) << "the column at " << x << ", " << y;
    EXPECT_TRUE(ColorNear(At(7.5, 7.5), White)) << "between the columns";
    int marked = 0;
    for (double x = 30.5; x < 39.5; x += 1)
        for (double y = 10.5; y < 19.5; y += 1)
            marked += Near(At(x, y), QColor(110, 60, 20), 10) ? 1 : 0;
    EXPECT_EQ(marked, 81) << "the dense field is covered";
}

TEST_F(ModelPainterPicture, PlanObjectsAreFilledOutlinedAndLeaveTheBackground)
{
    TRef<IKVPolygon> plate = Rect(10, 10, 30, 30);
    TRef<IKVPolygon> field = Rect(34.05, 10, 44, 20);
    TRef<IKVPointList> columns = Points({{36, 12}, {42, 12}, {36, 18}, {42, 18}});
    TRef<IKVPolygon> load = Rect(12, 32, 28, 40);
    FPainter->BeginPaint();
    FPainter->BeginModel();
    FPainter->DrawPlate(plate.get());
    FPainter->DrawPlateContour(plate.get());
    FPainter->DrawPileGroup(field.get(), columns.get(), std::nan(""), 1.2, 0);
    FPainter->DrawPlgnLoad(load.get());
    FPainter->DrawPlgnLoadContour(load.get(), QStringLiteral("q = 20 кПа"));
    FPainter->DrawBoreHole(50, 30);
    FPainter->DrawBoreHoleCaption(QStringLiteral("Скв. 1"), 50, 30);
    const TLPoint arrow[] = {{50, 40.05}, {60, 40.05}, {60, 40.05}, {58, 41}};
    const uint32_t purple[] = {0x800080, 0x800080, 0x800080, 0x800080};
    FPainter->DrawLines(arrow, purple, 2);
    FPainter->DrawModelMeshTriangle(50, 5, 60, 5, 55, 12);
    FPainter->DrawText(QStringLiteral("Подложка"), 2, 44, 1.5, 0, 1);
    FPainter->EndModel();
    FPainter->EndPaint();

    EXPECT_TRUE(ColorNear(At(15, 15), QColor(214, 226, 240))) << "plate fill inside";
    EXPECT_TRUE(ColorNear(At(10, 20), QColor(22, 58, 120), 40)) << "contour on the edge";
    EXPECT_TRUE(ColorNear(At(5, 5), White)) << "background outside";
    EXPECT_TRUE(ColorNear(At(36, 12), QColor(236, 206, 170))) << "a column of the pile field";
    EXPECT_TRUE(ColorNear(At(39, 15), White)) << "between the columns";
    int contourPixels = 0; // the dashed field contour along its left side
    for (double y = 10.5; y < 19.5; y += 0.1)
        contourPixels += Near(At(34.05, y), QColor(130, 70, 20), 40) ? 1 : 0;
    EXPECT_GT(contourPixels, 30);
    // The borehole symbol: left half black, right half white.
    EXPECT_TRUE(
        ColorNear(AtPixel(std::lround(FPainter->PhysToScreenX(50)) - 3, std::lround(FPainter->PhysToScreenY(30)) - 3),
                  QColor(0, 0, 0), 40));
    EXPECT_TRUE(
        ColorNear(AtPixel(std::lround(FPainter->PhysToScreenX(50)) + 3, std::lround(FPainter->PhysToScreenY(30)) - 3),
                  White, 40));
    EXPECT_TRUE(ColorNear(At(55, 40.05), QColor(128, 0, 128), 10)) << "the purple arrow";
}

TEST_F(ModelPainterPicture, TriangleColoursAreInterpolatedAcrossIt)
{
    const TLPoint corners[] = {{5, 5}, {55, 5}, {30, 45}};
    const uint32_t colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
    FPainter->BeginPaint();
    FPainter->DrawTriangles(corners, colors, 1);
    FPainter->EndPaint();
    EXPECT_TRUE(ColorNear(At(30, 55.0 / 3), QColor(85, 85, 85)));
    EXPECT_TRUE(ColorNear(At(6, 5.2), QColor(255, 0, 0), 12)) << "near the red corner";
    EXPECT_TRUE(ColorNear(At(2, 2), White));
}

TEST_F(ModelPainterPicture, PileFieldShowsEachPileInItsColourAndShape)
{
    const TLPoint centres[] = {{10, 10}, {20, 10}};
    const double diameters[] = {2, 2};
    const double sides[] = {std::nan(""), 2};
    const uint32_t colors[] = {0x0000FF, 0xFF0000};
    FPainter->BeginPaint();
    FPainter->DrawPileField2D(centres, diameters, sides, colors, 2, true);
    FPainter->DrawPileField2D(centres, diameters, sides, colors, 0, true);
    FPainter->EndPaint();
    EXPECT_TRUE(ColorNear(At(10, 10), QColor(255, 0, 0)));
    EXPECT_TRUE(ColorNear(At(20, 10), QColor(0, 0, 255)));
    // A corner of the square is filled, the same corner of the circle's box not.
    EXPECT_TRUE(ColorNear(At(20.85, 10.85), QColor(0, 0, 255), 10));
    EXPECT_TRUE(ColorNear(At(10.85, 10.85), White, 10));
}

TEST_F(ModelPainterPicture, AdjoiningFlatTrianglesLeaveNoSeam)
{
    // 2 000 triangles: a jittered 50 x 20 grid, each cell split in two.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.12, 0.12);
    const int nx = 50, ny = 20;
    const double x0 = 3.17, y0 = 4.31, step = 1.13;
    std::vector<TLPoint> nodes;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const bool inner = i > 0 && i < nx && j > 0 && j < ny;
            nodes.push_back(
                {x0 + i * step + (inner ? jitter(random) : 0), y0 + j * step * 1.7 + (inner ? jitter(random) : 0)});
        }
    std::vector<TLPoint> points;
    std::vector<uint32_t> colors;
    auto node = [&](int i, int j) { return nodes[static_cast<size_t>(j * (nx + 1) + i)]; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const uint32_t c = ((i + j) % 2) ? 0x30A0F0 : 0x2050C0;
            for (const TLPoint& p :
                 {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j), node(i + 1, j + 1), node(i, j + 1)})
                points.push_back(p);
            colors.insert(colors.end(), 6, c);
        }
    FPainter->BeginPaint();
    FPainter->DrawTriangles(points.data(), colors.data(), static_cast<int32_t>(points.size() / 3));
    FPainter->EndPaint();
    const int left = static_cast<int>(std::ceil(FPainter->PhysToScreenX(x0))) + 1;
    const int right = static_cast<int>(std::floor(FPainter->PhysToScreenX(x0 + nx * step))) - 1;
    const int top = static_cast<int>(std::ceil(FPainter->PhysToScreenY(y0 + ny * step * 1.7))) + 1;
    const int bottom = static_cast<int>(std::floor(FPainter->PhysToScreenY(y0))) - 1;
    int background = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            background += FPainter->Picture().pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(background, 0);
    EXPECT_GT((right - left) * (bottom - top), 40000);
    // Flat bands keep their exact colour.
    EXPECT_EQ(At(x0 + 0.5 * step, y0 + 0.5 * step).rgb() & 0xFFFFFF, 0xC05020u);
}

// A jittered mesh of n x n cells of the given size in pixels, from (2, 2),
// as triangles of three corners each; some nodes exactly on pixel centres
// and edges.
std::vector<std::array<QPointF, 3>> JitteredMesh(int n, double cell, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-cell / 3, cell / 3);
    std::vector<QPointF> nodes;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const bool inner = i > 0 && i < n && j > 0 && j < n;
            nodes.emplace_back(2 + i * cell + (inner && (i + j) % 3 ? jitter(random) : 0),
                               2 + j * cell + (inner && (i + j) % 3 ? jitter(random) : 0));
        }
    auto node = [&](int i, int j) { return nodes[static_cast<size_t>(j * (n + 1) + i)]; };
    std::vector<std::array<QPointF, 3>> triangles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            triangles.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
            triangles.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
        }
    return triangles;
}

struct TMeshCase
{
    const char* Name;
    int Cells;
    double Cell;
};

void PrintTo(const TMeshCase& mesh, std::ostream* out) { *out << mesh.Name; }

class TriangleRasterMesh : public testing::TestWithParam<TMeshCase>
{
};

// Every pixel of a mesh belongs to exactly one triangle: each triangle
// drawn alone, the coverages add up to one inside the outline. Narrow
// triangles are scanned pixel by pixel, wide ones row by row.
TEST_P(TriangleRasterMesh, EveryPixelBelongsToExactlyOneTriangle)
{
    const TMeshCase& mesh = GetParam();
    const int size = static_cast<int>(std::ceil(4 + mesh.Cells * mesh.Cell));
    std::vector<int> coverage(static_cast<size_t>(size * size), 0);
    QImage image(size, size, QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    for (const auto& t : JitteredMesh(mesh.Cells, mesh.Cell, 11)) {
        image.fill(Qt::black);
        TTriangleRaster raster(image);
        raster.Draw(t[0], t[1], t[2], white, white, white);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                coverage[static_cast<size_t>(y * size + x)] += image.pixel(x, y) == white;
    }
    int wrong = 0;
    for (int y = 3; y < 2 + mesh.Cells * mesh.Cell - 1; ++y)
        for (int x = 3; x < 2 + mesh.Cells * mesh.Cell - 1; ++x)
            wrong += coverage[static_cast<size_t>(y * size + x)] != 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

// Drawn in bands of rows, one raster per band, a mesh of coloured
// triangles (some reaching far beyond the picture) makes the very picture
// one raster makes: a pixel's colour does not depend on where its band
// starts.
TEST_P(TriangleRasterMesh, BandsOfRowsMakeTheSamePicture)
{
    const TMeshCase& mesh = GetParam();
    const int size = static_cast<int>(std::ceil(4 + mesh.Cells * mesh.Cell));
    auto triangles = JitteredMesh(mesh.Cells, mesh.Cell, 5);
    triangles.push_back({QPointF(-9000, 3), QPointF(size / 2.0, size + 7000.0), QPointF(size - 3.0, size / 3.0)});
    std::mt19937 random(3);
    std::uniform_int_distribution<uint32_t> channel(0, 255);
    std::vector<std::array<QRgb, 3>> colors;
    for (size_t i = 0; i < triangles.size(); ++i)
        colors.push_back({qRgb(channel(random), channel(random), channel(random)),
                          qRgb(channel(random), channel(random), channel(random)),
                          qRgb(channel(random), channel(random), channel(random))});
    auto paint = [&](int bandRows) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int first = 0; first < size; first += bandRows) {
            TTriangleRaster raster(image);
            raster.SetRows(first, first + bandRows);
            for (size_t i = 0; i < triangles.size(); ++i)
                raster.Draw(triangles[i][0], triangles[i][1], triangles[i][2], colors[i][0], colors[i][1],
                            colors[i][2]);
        }
        return image;
    };
    const QImage whole = paint(size);
    EXPECT_EQ(paint(1), whole);
    EXPECT_EQ(paint(7), whole);
    EXPECT_EQ(paint(size / 3 + 1), whole);
    int background = 0;
    for (int y = 3; y < 2 + mesh.Cells * mesh.Cell - 1; ++y)
        for (int x = 3; x < 2 + mesh.Cells * mesh.Cell - 1; ++x)
            background += whole.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(background, 0);
}

INSTANTIATE_TEST_SUITE_P(TriangleRaster, TriangleRasterMesh,
                         testing::Values(TMeshCase{"NarrowTriangles", 8, 7.5}, TMeshCase{"WideTriangles", 5, 45.3},
                                         TMeshCase{"MixedTriangles", 6, 31.7}),
                         [](const testing::TestParamInfo<TMeshCase>& info) { return std::string(info.param.Name); });

// How much black a pixel holds: 0 on white, 1 on black.
double Ink(const QImage& image, int x, int y) { return (255 - qGray(image.pixel(x, y))) / 255.0; }

// A box with fractional edges covers each pixel by its share: the ink adds
// up to the box's area, inner pixels are fully covered, the rest untouched.
TEST(LineRaster, BoxesCoverEachPixelByItsShare)
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (const QRectF& box : {QRectF(10.3, 5.6, 20.5, 7.25), QRectF(40.5, 30.5, 0.4, 10), QRectF(3.2, 20.1, 0.5, 0.5),
                              QRectF(50.7, 40.2, 30, 30)}) {
        image.fill(Qt::white);
        TLineRaster raster(image);
        raster.BlendBox(box, qRgb(0, 0, 0), 1);
        const QRectF inside = box.intersected(QRectF(0, 0, 64, 48));
        double ink = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                ink += Ink(image, x, y);
                const QRectF pixel(x, y, 1, 1);
                if (inside.contains(pixel)) {
                    EXPECT_EQ(Ink(image, x, y), 1.0) << x << ", " << y;
                } else if (!inside.intersects(pixel)) {
                    EXPECT_EQ(Ink(image, x, y), 0.0) << x << ", " << y;
                }
            }
        EXPECT_NEAR(ink, inside.width() * inside.height(), 0.02 * inside.width() * inside.height() + 0.05);
    }
}

// A wavy polyline of many short segments drawn two pixels wide: across
// each row its ink is the pen's width along the row, so no joint is
// blended twice and none left out.
TEST(LineRaster, WidePolylinesHaveNoGapsAndNoDoubleJoints)
{
    QImage image(200, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    TLineRaster raster(image);
    auto at = [](double y) { return QPointF(100 + 20 * std::sin(y / 30), y); };
    std::vector<QPointF> line;
    for (double y = 10; y < 300; y += 2.3)
        line.push_back(at(y));
    for (size_t k = 0; k + 1 < line.size(); ++k)
        raster.DrawWide(line[k], line[k + 1], qRgb(0, 0, 0), 2, k + 2 == line.size());
    for (int y = 14; y < 290; ++y) {
        double ink = 0;
        for (int x = 0; x < 200; ++x)
            ink += Ink(image, x, y);
        const double slope = 20.0 / 30 * std::cos((y + 0.5) / 30);
        EXPECT_NEAR(ink, 2 * std::sqrt(1 + slope * slope), 0.12) << "row " << y;
    }
}

TEST_F(ModelPainterPicture, LegendShowsTheTableColoursInOrder)
{
    const uint32_t colors[] = {0x0000FF, 0x00A5FF, 0x00FFFF, 0x00FF00};
    const double values[] = {0, 1.25, 2.5, 3.75, 5};
    TColorTableRec table;
    table.Title1 = QStringLiteral("Плиты");
    table.Title2 = QStringLiteral("s, мм");
    table.DigitCountFunc = [](double, void*) { return 1; };
    table.AddDigitCount = 1;
    table.Colors = colors;
    table.Values = values;
    table.ValueCount = 5;
    const QString lines[] = {QStringLiteral("Осадка, мм"), QStringLiteral("Итерация 3")};
    FPainter->BeginPaint();
    FPainter->DrawColorTables(&table, 1);
    FPainter->DrawColorTables(&table, 0);
    FPainter->DrawLegendLines(lines, 2);
    FPainter->EndPaint();
    // A column of pixels through the boxes meets the colours in table order.
    bool found = false;
    for (int x = 640 - 110; x < 640 && !found; ++x) {
        std::vector<QRgb> seen;
        for (int y = 0; y < 480; ++y) {
            const QRgb c = FPainter->Picture().pixel(x, y) & 0xFFFFFF;
            for (uint32_t bgr : colors)
                if (c == (qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF) & 0xFFFFFF) &&
                    (seen.empty() || seen.back() != c))
                    seen.push_back(c);
        }
        found = seen.size() == 4 && seen[0] == 0xFF0000 && seen[1] == 0xFFA500 && seen[2] == 0xFFFF00 &&
                seen[3] == 0x00FF00;
    }
    EXPECT_TRUE(found);
    // The legend lines sit on a white plate at the top left, with text on it.
    int dark = 0;
    for (int y = 6; y < 40; ++y)
        for (int x = 6; x < 80; ++x)
            dark += qGray(FPainter->Picture().pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 30);
}

// A patch of one tile of a hatch drawn at a tile-aligned square.
QImage HatchPatch(TTaluvoPainter& painter, int32_t hatch)
{
    painter.BeginPaint();
    // The square from pixel 48 to 120 in both directions.
    TRef<IKVPointList> square = Points({{4.8, 43.2}, {12, 43.2}, {12, 36}, {4.8, 36}});
    painter.DrawSoilArea(QStringLiteral("1"), QStringLiteral("Грунт"), hatch, square.get());
    painter.EndPaint();
    return painter.Picture().copy(72, 72, 24, 24);
}

TEST_F(ModelPainterPicture, HatchesAreAllDifferentAndAnyIndexIsValid)
{
    std::vector<QImage> patches;
    for (int32_t hatch = 0; hatch <= 12; ++hatch)
        patches.push_back(HatchPatch(*FPainter, hatch));
    for (size_t i = 0; i < patches.size(); ++i)
        for (size_t j = i + 1; j < patches.size(); ++j)
            EXPECT_NE(patches[i], patches[j]) << "hatches " << i << " and " << j;
    EXPECT_EQ(HatchPatch(*FPainter, -1), patches[12]);
    EXPECT_EQ(HatchPatch(*FPainter, 13), patches[0]);
    EXPECT_EQ(HatchPatch(*FPainter, -27), patches[12]);
    // A sheet of all hatches for the eye.
    FPainter->BeginPaint();
    for (int32_t hatch = 0; hatch <= 12; ++hatch) {
        const double x = 1 + (hatch % 7) * 9, y = 46 - (hatch / 7) * 20;
        TRef<IKVPointList> area = Points({{x, y}, {x + 8, y}, {x + 8, y - 12}, {x, y - 12}});
        FPainter->DrawSoilArea(QString::number(hatch), QString(), hatch, area.get());
        FPainter->DrawSoilCaption(QString::number(hatch), QStringLiteral("грунт"), area.get());
    }
    FPainter->EndPaint();
}

TEST_F(ModelPainterPicture, MeasureLineShowsItsLengthBesideIt)
{
    FPainter->BeginPaint();
    FPainter->DrawMeasureLine(20, 20, 30, 20);
    TRef<IKVPointList> area = Points({{20, 30}, {30, 30}, {30, 40}, {20, 40}});
    FPainter->DrawMeasureArea(area.get());
    FPainter->EndPaint();
    // Text pixels above the middle of the line ("10,00 м").
    const int cx = std::lround(FPainter->PhysToScreenX(25));
    const int cy = std::lround(FPainter->PhysToScreenY(20));
    int textPixels = 0;
    for (int y = cy - 26; y < cy - 6; ++y)
        for (int x = cx - 40; x < cx + 40; ++x) {
            const QColor c = AtPixel(x, y);
            textPixels += c.green() > c.red() + 40 && c.value() < 200 ? 1 : 0;
        }
    EXPECT_GT(textPixels, 25);
    EXPECT_TRUE(ColorNear(At(25, 20), QColor(0, 120, 60), 30));
}

TEST_F(ModelPainterPicture, MarksAndSelectionsHaveTwoDifferentLooks)
{
    TRef<IKVPointList> contour = Points({{5, 5}, {20, 5}, {20, 20}, {5, 20}});
    TRef<IKVPointList> highlighted = Points({{30, 5}, {45, 5}, {45, 20}, {30, 20}});
    FPainter->BeginPaint();
    FPainter->DrawPolygonSelection(contour.get(), 0);
    FPainter->DrawPolygonSelection(highlighted.get(), 1);
    FPainter->DrawBoreHoleSelection(0, 10, 35);
    FPainter->DrawBoreHoleSelection(1, 20, 35);
    FPainter->DrawPileSelection(1, 0, 30, 35, 0.8);
    FPainter->DrawLineLoadSelection(1, 40, 30, 60, 30, 10000, 20000);
    FPainter->DrawSelectionBox(50, 5, 60, 15);
    FPainter->DrawOperationPoint(55, 40);
    FPainter->DrawOperationLine(48, 44, 62, 44);
    FPainter->DrawBindPoint(0, 5, 44);
    FPainter->DrawBindPoint(1, 8, 44);
    FPainter->DrawBindPoint(3, 11, 44);
    FPainter->DrawAxisBinding(1, true, 0, 26, 64, 26);
    FPainter->DrawAxisBinding(2, false, 25, 0, 25, 48);
    FPainter->DrawLabel(QStringLiteral("1"), 5, 5);
    FPainter->EndPaint();
    // State 0 handles are filled red, state 1 handles hollow blue.
    EXPECT_TRUE(ColorNear(At(5, 5), QColor(225, 20, 20), 30));
    EXPECT_TRUE(ColorNear(At(30, 5), White, 30)) << "a hollow handle's centre";
    EXPECT_TRUE(ColorNear(At(30.3, 5), QColor(20, 120, 255), 60));
}

TEST_F(ModelPainterPicture, SectionSoilsWaterAndScales)
{
    // A section: two soil areas, ground water, the plate cut, a field mark.
    FPainter->SetRealRect(-2, -22, 42, 2);
    TRef<IKVPointList> sand = Points({{0, 0}, {40, 0}, {40, -8}, {0, -8}});
    TRef<IKVPointList> clay = Points({{0, -8}, {40, -8}, {40, -20}, {0, -20}});
    TRef<IKVPolygon> water = Rect(0, -5, 40, -8);
    TRef<IKVPointList> ground = Points({{0, 0}, {40, 0}});
    FPainter->BeginPaint();
    FPainter->DrawSoilArea(QStringLiteral("1"), QStringLiteral("Песок мелкий"), 4, sand.get());
    FPainter->DrawSoilArea(QStringLiteral("2"), QStringLiteral("Глина"), 7, clay.get());
    FPainter->DrawWaterLayer(water.get());
    FPainter->DrawSoilCaption(QStringLiteral("1"), QStringLiteral("Песок мелкий"), sand.get());
    FPainter->DrawSoilCaption(QStringLiteral("2"), QStringLiteral("Глина"), clay.get());
    FPainter->DrawSectionPolyline(ground.get(), 10, 30, -3);
    FPainter->DrawSectionMark(14, -3, 26, -15);
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    FPainter->CalcGridParams(100, 20, x0, y0, dx, dy);
    FPainter->DrawGrid(x0, y0, dx, dy);
    FPainter->DrawScaleX(x0, dx);
    FPainter->DrawDepthScale(y0, dy);
    FPainter->EndPaint();
    EXPECT_TRUE(ColorNear(At(10, -3), QColor(10, 10, 10), 40)) << "the plate base";
    EXPECT_TRUE(ColorNear(At(10, -1.5), QColor(10, 10, 10), 40)) << "the pit wall";
    EXPECT_NE(At(35, -2).rgb(), At(35, -15).rgb());
}

// Scales seen through views whose ends fall anywhere: the labels of the two
// scales never meet in the bottom-left corner, and no label is cut by the
// picture's edge.
struct TScaleCase
{
    const char* Name;
    double X1, Y1, X2, Y2;
    bool DepthScale;
};

void PrintTo(const TScaleCase& c, std::ostream* os) { *os << c.Name; }

class ModelPainterScales : public testing::TestWithParam<TScaleCase>
{
};

TEST_P(ModelPainterScales, LabelsStayWholeAndApartAtTheCorner)
{
    const TScaleCase& c = GetParam();
    TRef<TTaluvoPainter> painter = MakeCounted<TTaluvoPainter>();
    painter->SetBufferViewport(0, 0, 640, 480);
    painter->SetRealRect(c.X1, c.Y1, c.X2, c.Y2);
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    ASSERT_TRUE(painter->CalcGridParams(100, 20, x0, y0, dx, dy));
    painter->BeginPaint();
    painter->DrawScaleX(x0, dx);
    if (c.DepthScale)
        painter->DrawDepthScale(y0, dy);
    else
        painter->DrawScaleY(y0, dy);
    painter->EndPaint();
    const QImage& picture = painter->Picture();
    picture.save(QDir(PictureFolder()).filePath(QStringLiteral("Scales%1.png").arg(QLatin1String(c.Name))));
    const int w = picture.width(), h = picture.height();
    // The columns of the horizontal scale's ticks.
    std::set<int> ticks;
    for (double v = x0 + std::ceil((painter->ScreenToPhysX(0) - x0) / dx) * dx; painter->PhysToScreenX(v) <= w; v += dx)
        for (int d = -1; d <= 1; ++d)
            ticks.insert(static_cast<int>(std::round(painter->PhysToScreenX(v))) + d);
    const auto inked = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!ticks.count(x) && picture.pixel(x, y) != qRgb(255, 255, 255))
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };
    EXPECT_EQ(inked(14, h - 12, 36, h - 1), QPoint(-1, -1)) << "the corner holds no label";
    EXPECT_EQ(inked(w - 2, h - 14, w, h - 1), QPoint(-1, -1)) << "no label cut at the right edge";
    EXPECT_EQ(inked(14, 0, 60, 1), QPoint(-1, -1)) << "no level label cut at the top";
}

INSTANTIATE_TEST_SUITE_P(Views, ModelPainterScales,
                         testing::Values(TScaleCase{"PlanAtTheOrigin", 0, -26, 40, 4, false},
                                         TScaleCase{"PlanOffset", -7.3, -31.7, 51.9, 13.1, false},
                                         TScaleCase{"SectionDeep", 0, -26.6, 30, 1.7, true},
                                         TScaleCase{"SectionWide", -0.4, -9.2, 97.7, 2.3, true}),
                         [](const testing::TestParamInfo<TScaleCase>& info) { return std::string(info.param.Name); });

// A label at the picture's right edge (a section line's end) is moved in.
TEST_F(ModelPainterPicture, ALabelAtThePicturesEdgeIsShownWhole)
{
    FPainter->BeginPaint();
    FPainter->DrawLabel(QStringLiteral("2"), 64, 24);
    FPainter->DrawLabel(QStringLiteral("1"), 0, 48);
    FPainter->EndPaint();
    const auto ink = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Near(AtPixel(x, y), QColor(255, 255, 255), 60) ? 0 : 1;
        return count;
    };
    EXPECT_GT(ink(610, 200, 640, 250), 5) << "the right edge's label";
    EXPECT_GT(ink(0, 0, 30, 30), 5) << "the top corner's label";
}

TEST_F(ModelPainterPicture, DrawingOutsideTheBracketDrawsNothing)
{
    TRef<IKVPolygon> plate = Rect(10, 10, 30, 30);
    FPainter->DrawPlate(plate.get()); // no picture yet: must not fail
    FPainter->BeginPaint();
    FPainter->EndPaint();
    FPainter->DrawPlate(plate.get());
    FPainter->DrawTriangles(nullptr, nullptr, 5);
    EXPECT_TRUE(ColorNear(At(15, 15), White));
}

TEST_F(ModelPainterPicture, ShapesFarOutsideAZoomedViewAreClippedNotLost)
{
    // One metre of a survey plan shown: the plate reaches a thousand km out.
    FPainter->SetRealRect(6500000, 7300000, 6500001, 7300001);
    TRef<IKVPolygon> plate = Rect(6000000, 6800000, 7000000, 7800000);
    const TLPoint corners[] = {{5000000, 5000000}, {8000000, 5000000}, {6500000.5, 9000000}};
    const uint32_t colors[] = {0x404040, 0x404040, 0x404040};
    FPainter->BeginPaint();
    FPainter->DrawPlate(plate.get());
    FPainter->DrawPlateContour(plate.get());
    FPainter->EndPaint();
    EXPECT_TRUE(ColorNear(AtPixel(320, 240), QColor(214, 226, 240)));
    FPainter->BeginPaint();
    FPainter->DrawTriangles(corners, colors, 1);
    FPainter->EndPaint();
    EXPECT_TRUE(ColorNear(AtPixel(320, 240), QColor(64, 64, 64)));
    EXPECT_TRUE(ColorNear(AtPixel(0, 0), QColor(64, 64, 64)));
}

// The soil-types library names the hatches the painters draw: one table.
TEST(HatchTable, HasOneHatchPerEntryOfTheSoilTypesHatchList)
{
    TRef<TLithexLib> lithex = MakeCounted<TLithexLib>();
    EXPECT_EQ(HatchTableSize(), lithex->GetHatchCount());
    EXPECT_EQ(lithex->GetSoilTypeHatchIndex(TSoilType::stSapropel), HatchTableSize() - 1);
}

// ---- Saving -----------------------------------------------------------------

struct SaveCase
{
    std::string Name;
    QString FileName;
    QByteArray Format;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.Name; }

class ModelPainterSaving : public testing::TestWithParam<SaveCase>
{
};

TEST_P(ModelPainterSaving, WritesTheFormatOfTheExtension)
{
    TRef<TTaluvoPainter> painter = MakeCounted<TTaluvoPainter>();
    painter->SetBufferViewport(0, 0, 200, 150);
    TRef<IKVPolygon> plate = Rect(1, 1, 8, 8);
    painter->BeginPaint();
    painter->DrawPlate(plate.get());
    painter->EndPaint();
    QTemporaryDir dir;
    const QString file = dir.filePath(GetParam().FileName);
    painter->SaveToFile(file);
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), GetParam().Format);
    EXPECT_EQ(reader.size(), QSize(200, 150));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left";
    if (GetParam().Format == "bmp") {
        QFile bmp(file);
        ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
        const QByteArray header = bmp.read(30);
        EXPECT_EQ(static_cast<uint8_t>(header[28]), 24) << "a 24-bit bitmap";
    }
}

INSTANTIATE_TEST_SUITE_P(ModelPainter, ModelPainterSaving,
                         testing::Values(SaveCase{"Png", "picture.png", "png"}, SaveCase{"Bmp", "picture.bmp", "bmp"},
                                         SaveCase{"Jpg", "picture.jpg", "jpeg"},
                                         SaveCase{"UpperJpeg", "picture.JPEG", "jpeg"},
                                         SaveCase{"OtherIsBmp", "picture.xyz", "bmp"},
                                         SaveCase{"NoExtensionIsBmp", "picture", "bmp"}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return info.param.Name; });

TEST(ModelPainterSavingFailure, RaisesNamingTheFileAndLeavesNothing)
{
    TRef<TTaluvoPainter> painter = MakeCounted<TTaluvoPainter>();
    painter->SetBufferViewport(0, 0, 100, 100);
    painter->BeginPaint();
    painter->EndPaint();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing/picture.png"));
    try {
        painter->SaveToFile(file);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Не удалось записать рисунок: ")));
        EXPECT_TRUE(e.Message().contains(file));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// ---- Threads and windows ----------------------------------------------------

// A picture with every kind of drawing: fills, hatches, texts, a field.
void PaintMixedPicture(TTaluvoPainter& painter)
{
    TRef<IKVPolygon> plate = Rect(10, 10, 30, 30);
    TRef<IKVPointList> clay = Points({{35, 5}, {60, 5}, {60, 40}, {35, 40}});
    const TLPoint corners[] = {{12, 12}, {28, 12}, {20, 28}};
    const uint32_t colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
    painter.BeginPaint();
    painter.DrawPlate(plate.get());
    painter.DrawTriangles(corners, colors, 1);
    painter.DrawPlateContour(plate.get());
    painter.DrawSoilArea(QStringLiteral("2"), QStringLiteral("Глина"), 7, clay.get());
    painter.DrawSoilCaption(QStringLiteral("2"), QStringLiteral("Глина"), clay.get());
    painter.DrawMeasureLine(5, 40, 30, 40);
    painter.DrawBoreHole(5, 5);
    painter.DrawBoreHoleCaption(QStringLiteral("Скв. 2"), 5, 5);
    painter.EndPaint();
}

TEST(ModelPainterThreads, AWorkerThreadPaintsTheSamePicture)
{
    TRef<TTaluvoPainter> onMain = MakeCounted<TTaluvoPainter>();
    TRef<TTaluvoPainter> onWorker = MakeCounted<TTaluvoPainter>();
    for (TTaluvoPainter* p : {onMain.get(), onWorker.get()}) {
        p->SetBufferViewport(0, 0, 640, 480);
        p->SetRealRect(0, 0, 64, 48);
    }
    PaintMixedPicture(*onMain);
    std::thread worker([&] { PaintMixedPicture(*onWorker); });
    worker.join();
    EXPECT_EQ(onMain->Picture(), onWorker->Picture());
    onWorker->Picture().save(QDir(PictureFolder()).filePath(QStringLiteral("WorkerThread.png")));
}

// A big result field (per-vertex colours, triangles narrow and wide, some
// beyond the picture) and isolines crossing it and its edges, drawn by one
// thread and by bands of rows on eight threads: the same picture.
TEST(ModelPainterThreads, BandsOfRowsOnManyThreadsMakeTheSamePicture)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::uniform_int_distribution<uint32_t> color(0, 0xFFFFFF);
    std::vector<TLPoint> points;
    std::vector<uint32_t> colors;
    auto add = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        for (const TLPoint& p : {TLPoint{x1, y1}, TLPoint{x2, y2}, TLPoint{x3, y3}}) {
            points.push_back(p);
            colors.push_back(color(random));
        }
    };
    // A jittered mesh of 0.4 m (4 px) cells from x = -1 to 40 m, and one of
    // 7 m cells from there across the right edge.
    auto mesh = [&](double left, double bottom, double cell, int columns, int rows, double shake) {
        std::vector<TLPoint> nodes;
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i) {
                const bool inner = i > 0 && i < columns && j > 0 && j < rows;
                nodes.push_back({left + i * cell + (inner ? shake * jitter(random) : 0),
                                 bottom + j * cell + (inner ? shake * jitter(random) : 0)});
            }
        auto node = [&](int i, int j) { return nodes[static_cast<size_t>(j * (columns + 1) + i)]; };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const TLPoint a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
                add(a.X, a.Y, b.X, b.Y, c.X, c.Y);
                add(a.X, a.Y, c.X, c.Y, d.X, d.Y);
            }
    };
    mesh(-1, -1, 0.4, 102, 126, 1);
    mesh(39.8, -1.8, 7, 5, 8, 10);
    add(-5000, 43, 32, 46, -4000, 900);
    std::vector<TLPoint> lines;
    std::vector<uint32_t> lineColors;
    std::uniform_real_distribution<double> along(-10, 74);
    for (int i = 0; i < 40000; ++i) {
        const double x = along(random), y = along(random) * 0.75;
        lines.push_back({x, y});
        lines.push_back({x + jitter(random) * 8, y + jitter(random) * 8});
        lineColors.insert(lineColors.end(), 2, color(random));
    }
    const int32_t triangleCount = static_cast<int32_t>(points.size() / 3);
    auto paint = [&](int bandLimit, bool withLines) {
        SetRowBandLimit(bandLimit);
        TRef<TTaluvoPainter> painter = MakeCounted<TTaluvoPainter>();
        painter->SetBufferViewport(0, 0, 640, 480);
        painter->SetRealRect(0, 0, 64, 48);
        painter->BeginPaint();
        painter->DrawTriangles(points.data(), colors.data(), triangleCount);
        if (withLines)
            painter->DrawLines(lines.data(), lineColors.data(), static_cast<int32_t>(lines.size() / 2));
        painter->EndPaint();
        return painter->Picture();
    };
    const QImage one = paint(1, true);
    const QImage eight = paint(8, true);
    const QImage three = paint(3, true);
    const QImage field = paint(8, false);
    // The jobs are big enough to be shared out (as the painter weighs them).
    SetRowBandLimit(8);
    EXPECT_EQ(RowBandCount(480, int64_t{triangleCount} * 32), 8);
    EXPECT_GE(RowBandCount(480, static_cast<int64_t>(lines.size() / 2) * 16), 4);
    SetRowBandLimit(0);
    EXPECT_EQ(eight, one);
    EXPECT_EQ(three, one);
    EXPECT_NE(field, one);
    int background = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            background += field.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(background, 0);
    field.save(QDir(PictureFolder()).filePath(QStringLiteral("FieldInBands.png")));
    eight.save(QDir(PictureFolder()).filePath(QStringLiteral("FieldAndLinesInBands.png")));
}

TEST(ModelPainterClipboard, CopiesTheLastPictureOnTheMainThreadOnly)
{
    TRef<TTaluvoPainter> painter = MakeCounted<TTaluvoPainter>();
    painter->SetBufferViewport(0, 0, 64, 48);
    painter->SetRealRect(0, 0, 64, 48);
    PaintMixedPicture(*painter);
    QGuiApplication::clipboard()->setText(QStringLiteral("текст"));
    std::thread worker([&] { painter->CopyToClipboard(); });
    worker.join();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("текст"));
    painter->CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), painter->Picture());
}

// The paint control of the program: its paint event runs the bracket, or
// only shows the last picture again.
class TPaintedWidget : public QWidget
{
public:
    TTaluvoPainter* Painter = nullptr;
    bool FlushOnly = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (FlushOnly) {
            Painter->Flush();
            return;
        }
        TRef<IKVPolygon> plate = Rect(10, 10, 30, 30);
        Painter->BeginPaint();
        Painter->DrawPlate(plate.get());
        Painter->DrawPlateContour(plate.get());
        Painter->EndPaint();
    }
};

TEST(ModelPainterWindow, ThePaintEventShowsThePictureAndFlushShowsItAgain)
{
    TRef<TTaluvoPainter> painter = MakeCounted<TTaluvoPainter>();
    TPaintedWidget widget;
    widget.Painter = painter.get();
    widget.resize(320, 240);
    painter->SetViewport(&widget, 0, 239, 319, 0);
    painter->SetRealRect(0, 0, 40, 30);
    EXPECT_EQ(painter->GetViewportWnd(), &widget);
    const QPoint inside(std::lround(painter->PhysToScreenX(20)), std::lround(painter->PhysToScreenY(20)));
    QImage shown = widget.grab().toImage();
    shown.save(QDir(PictureFolder()).filePath(QStringLiteral("Window.png")));
    EXPECT_TRUE(ColorNear(shown.pixelColor(inside), QColor(214, 226, 240)));
    EXPECT_TRUE(ColorNear(shown.pixelColor(5, 5), White));
    widget.FlushOnly = true;
    shown = widget.grab().toImage();
    EXPECT_TRUE(ColorNear(shown.pixelColor(inside), QColor(214, 226, 240))) << "Flush shows the last picture";
}

} // namespace
