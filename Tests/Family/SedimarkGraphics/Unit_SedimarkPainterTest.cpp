// The settlement painter's picture, probed at the rows of depths and the
// columns of values it reports through its layout. The pictures are also
// written to <temp>/taluvo-painter-pictures for a look.
#include "Family/SedimarkGraphics/Unit_SedimarkPainter.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ID = TEpureDataID;

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

const QColor SzpInk(210, 30, 30);
const QColor KSzgInk(0, 140, 60);
const QColor SInk(220, 110, 0);
const QColor HcInk(200, 0, 0);

// The crossing of the two stress diagrams below: 200 - 20 d = 20 + 6 d.
constexpr double CrossingDepth = 180.0 / 26;

class SettlementPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        FPainter = MakeCounted<TSedimarkPainter>();
        FPainter->SetBufferViewport(0, 0, 800, 600);
        FPainter->SetMaxDepth(16);
        for (int i = 0; i <= 10; ++i) {
            FDepths.push_back(i);
            FSzp.push_back(200000 - 20000 * i);
            FKSzg.push_back(20000 + 6000 * i);
            FS.push_back(0.001 * (10 - i) * (10 - i) / 4);
        }
        AddDiagrams();
    }
    void TearDown() override
    {
        FPainter->Picture().save(
            QDir(QDir::temp().filePath(QStringLiteral("taluvo-painter-pictures")))
                .filePath(QStringLiteral("Settlement") +
                          QString::fromStdString(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                          QStringLiteral(".png")));
    }
    void AddDiagrams()
    {
        const int n = static_cast<int>(FDepths.size());
        FPainter->AddEpure(ID::edSzp, FDepths.data(), FSzp.data(), n);
        FPainter->AddEpure(ID::edKSzg, FDepths.data(), FKSzg.data(), n);
        FPainter->AddEpure(ID::edS, FDepths.data(), FS.data(), n);
        const double tops[] = {0, 6}, bottoms[] = {6, 10}, moduli[] = {25e6, 12e6};
        FPainter->AddStepEpure(ID::edDefModEff, tops, bottoms, moduli, moduli, 2);
        const ID order[] = {ID::edSzp, ID::edS, ID::edKSzg, ID::edDefModEff};
        FPainter->SetEpureOrder(order, 4);
    }
    // The column, the scale, the water mark and the compressible depth.
    void Paint(bool withHc = true)
    {
        FPainter->BeginPaint();
        FPainter->DrawSoilLayer(QStringLiteral("1"), QStringLiteral("Песок мелкий"), 0, 6, 3, 4);
        FPainter->DrawCaption(QStringLiteral("1"), QStringLiteral("Песок мелкий"), 0, 6);
        FPainter->DrawDepthLabel(QStringLiteral("120,50"), 0);
        FPainter->DrawSoilLayer(QStringLiteral("2"), QStringLiteral("Глина"), 6, std::nan(""), 6, 7);
        FPainter->DrawCaption(QStringLiteral("2"), QStringLiteral("Глина"), 6, std::nan(""));
        FPainter->DrawDepthLabel(QStringLiteral("114,50"), 6);
        FPainter->DrawDepthLine(1.5, std::nan(""));
        FPainter->DrawDepthLabel(QStringLiteral("119,00"), 1.5);
        const double pieces[] = {4.5, 4}, diameters[] = {0.6, 0.8};
        FPainter->DrawProfile(pieces, diameters, 1.5, std::nan(""), std::nan(""), 2);
        FPainter->DrawPointMark(-3, -9);
        double origin = 0, step = 0;
        if (FPainter->CalcDepthGrid(20, origin, step))
            FPainter->DrawDepthScale(120.5, std::max(step, 1.0));
        FPainter->GetExtension()->SetHcLayerCount(8);
        if (withHc)
            FPainter->DrawSoilNodeCaption(QStringLiteral("6,92"), 0, CrossingDepth);
        FPainter->EndPaint();
    }
    // The pixel row that holds a depth.
    int Row(double depth) const { return static_cast<int>(std::floor(FPainter->DepthToRow(depth))); }
    // The mean column of the pixels of a colour in a row of a panel; NaN
    // when there are none.
    double MeanX(const TSedimarkPainter::TPanel& panel, int row, const QColor& ink) const
    {
        double sum = 0;
        int count = 0;
        for (int x = static_cast<int>(panel.Rect.left()) + 1; x < panel.Rect.right(); ++x)
            if (Near(FPainter->Picture().pixelColor(x, row), ink, 35)) {
                sum += x;
                ++count;
            }
        return count ? sum / count : std::nan("");
    }
    TSedimarkPainter::TPanel PanelOf(ID id) const
    {
        for (const auto& panel : FPainter->Panels())
            for (ID shown : panel.Ids)
                if (shown == id)
                    return panel;
        ADD_FAILURE() << "no panel";
        return {};
    }

    TRef<TSedimarkPainter> FPainter;
    std::vector<double> FDepths, FSzp, FKSzg, FS;
};

// A pile longer than the depth shown stops at the column's frame.
TEST_F(SettlementPicture, AProfileEndsAtTheColumnsFrame)
{
    FPainter->BeginPaint();
    const double pieces[] = {6, 30}, diameters[] = {0.6, 0.6};
    FPainter->DrawProfile(pieces, diameters, 2, std::nan(""), std::nan(""), 2);
    FPainter->EndPaint();
    const QRectF column = FPainter->ColumnRect();
    const int x = static_cast<int>(column.center().x());
    EXPECT_TRUE(
        Near(FPainter->Picture().pixelColor(x, static_cast<int>(column.bottom()) - 3), QColor(150, 150, 160), 10));
    for (int row = static_cast<int>(column.bottom()) + 2; row < FPainter->Picture().height(); ++row)
        EXPECT_FALSE(Near(FPainter->Picture().pixelColor(x, row), QColor(150, 150, 160), 10)) << row;
}

// The numbers at a diagram's ends stand beside its line, never on it.
TEST_F(SettlementPicture, ValueLabelsStandClearOfTheirLine)
{
    Paint();
    const TSedimarkPainter::TPanel panel = PanelOf(ID::edSzp);
    const QColor labelInk = SzpInk.darker(130);
    int labelled = 0;
    for (int row = static_cast<int>(panel.Rect.top()) + 1; row < panel.Rect.bottom(); ++row) {
        std::vector<int> line, label;
        for (int x = static_cast<int>(panel.Rect.left()) + 1; x < panel.Rect.right(); ++x) {
            const QColor c = FPainter->Picture().pixelColor(x, row);
            if (Near(c, SzpInk, 12))
                line.push_back(x);
            else if (Near(c, labelInk, 12))
                label.push_back(x);
        }
        labelled += !label.empty();
        for (int a : line)
            for (int b : label)
                EXPECT_GE(std::abs(a - b), 2) << "row " << row;
    }
    EXPECT_GT(labelled, 4) << "the labels are there";
}

TEST_F(SettlementPicture, StressDiagramsShareAPanelAndCrossAtTheirDepth)
{
    Paint(false);
    const auto panels = FPainter->Panels();
    ASSERT_EQ(panels.size(), 3u) << "stresses, settlement, modulus";
    EXPECT_EQ(panels[0].Ids, (std::vector<ID>{ID::edSzp, ID::edKSzg}));
    const auto stress = panels[0];
    // Eight rows above the crossing σzp lies a little to the right of
    // k·σzg, eight rows below a little to the left; on the row both are at
    // the common value.
    const int row = Row(CrossingDepth);
    const double above = MeanX(stress, row - 8, SzpInk) - MeanX(stress, row - 8, KSzgInk);
    const double below = MeanX(stress, row + 8, SzpInk) - MeanX(stress, row + 8, KSzgInk);
    EXPECT_GT(above, 3);
    EXPECT_LT(above, 15);
    EXPECT_LT(below, -3);
    EXPECT_GT(below, -15);
    EXPECT_NEAR(MeanX(stress, row, KSzgInk), stress.ValueToX(20 + 6 * CrossingDepth), 2.5);
    // Two metres higher they lie apart, σzp to the right.
    EXPECT_GT(MeanX(stress, Row(CrossingDepth - 2), SzpInk) - MeanX(stress, Row(CrossingDepth - 2), KSzgInk), 40);
    // Below the compressible zone (point 8) the diagrams are lighter.
    EXPECT_TRUE(std::isnan(MeanX(stress, Row(8.5), SzpInk)));
    EXPECT_FALSE(std::isnan(MeanX(stress, Row(3.5), SzpInk)));
}

TEST_F(SettlementPicture, HcLineIsOnItsRowAndTheSoilsAreHatchedDifferently)
{
    Paint();
    const QRectF column = FPainter->ColumnRect();
    int hcPixels = 0;
    for (int x = static_cast<int>(column.left()); x < column.right(); ++x)
        hcPixels += Near(FPainter->Picture().pixelColor(x, Row(CrossingDepth)), HcInk, 30) ? 1 : 0;
    EXPECT_GT(hcPixels, 20);
    int above = 0;
    for (int x = static_cast<int>(column.left()); x < column.right(); ++x)
        above += Near(FPainter->Picture().pixelColor(x, Row(CrossingDepth) - 4), HcInk, 30) ? 1 : 0;
    EXPECT_LT(above, 5);
    // Tiles aligned on the picture's 24-pixel hatch grid, clear of the
    // captions and the profile.
    const QImage sand = FPainter->Picture().copy(96, 48, 24, 24);
    const QImage clay = FPainter->Picture().copy(96, 528, 24, 24);
    EXPECT_NE(sand, clay);
    EXPECT_NE(sand.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(clay.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(SettlementPicture, DiagramsAreKeptUntilClearedAndShownInTheOrderSet)
{
    Paint();
    FPainter->BeginPaint();
    FPainter->EndPaint();
    EXPECT_FALSE(std::isnan(MeanX(PanelOf(ID::edSzp), Row(2), SzpInk))) << "kept for the second bracket";
    FPainter->AddEpure(ID::edSzp, nullptr, nullptr, 0);
    Paint();
    for (const auto& panel : FPainter->Panels())
        EXPECT_EQ(std::count(panel.Ids.begin(), panel.Ids.end(), ID::edSzp), 0);
    EXPECT_TRUE(std::isnan(MeanX(PanelOf(ID::edKSzg), Row(2), SzpInk)));
    EXPECT_FALSE(std::isnan(MeanX(PanelOf(ID::edKSzg), Row(2), KSzgInk)));

    const ID order[] = {ID::edS, ID::edKSzg};
    FPainter->SetEpureOrder(order, 2);
    Paint();
    const auto panels = FPainter->Panels();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].Ids, std::vector<ID>{ID::edS});
    EXPECT_LT(MeanX(panels[0], Row(2), SInk), panels[1].Rect.left());
}

// The box of the pixels of a colour in a part of the picture; empty when
// there are none.
QRect InkBox(const QImage& picture, const QRect& part, const QColor& ink)
{
    QRect box;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (Near(picture.pixelColor(x, y), ink, 12))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Two diagrams that start at one value, and end where the compressible
// depth's line and text stand: no label is written over another or over
// that text.
TEST_F(SettlementPicture, LabelsAndTheCompressibleDepthStandApart)
{
    FKSzg[0] = FSzp[0];
    AddDiagrams();
    FPainter->BeginPaint();
    FPainter->GetExtension()->SetHcLayerCount(10);
    FPainter->DrawSoilNodeCaption(QStringLiteral("10,00"), 0, 10);
    FPainter->EndPaint();
    const QImage& picture = FPainter->Picture();
    const QRect stress = PanelOf(ID::edSzp).Rect.toRect().adjusted(1, 1, -1, -1);
    const QRect top(stress.left(), stress.top(), stress.width(), Row(1.5) - stress.top());
    const QRect szpTop = InkBox(picture, top, SzpInk.darker(130));
    const QRect kszgTop = InkBox(picture, top, KSzgInk.darker(130));
    ASSERT_FALSE(szpTop.isEmpty());
    ASSERT_FALSE(kszgTop.isEmpty());
    EXPECT_FALSE(szpTop.intersects(kszgTop)) << "the two first values";

    // Above the compressible depth's line (its own row and the next left
    // out): its text and the last values.
    const QRect bottom(stress.left(), Row(8.5), stress.width(), Row(10) - 1 - Row(8.5));
    const QRect hc = InkBox(picture, bottom, HcInk);
    ASSERT_FALSE(hc.isEmpty()) << "the text Hc = 10,00 м";
    for (const QColor& ink : {SzpInk.darker(130), KSzgInk.darker(130)}) {
        const QRect label = InkBox(picture, bottom, ink);
        ASSERT_FALSE(label.isEmpty());
        EXPECT_FALSE(label.intersects(hc)) << ink.name().toStdString();
    }
}

TEST_F(SettlementPicture, ANaNValueIsAGapNotAZero)
{
    FSzp[4] = std::nan("");
    AddDiagrams();
    Paint(false);
    const auto stress = PanelOf(ID::edSzp);
    EXPECT_FALSE(std::isnan(MeanX(stress, Row(2.5), SzpInk)));
    for (double depth = 3.3; depth < 4.5; depth += 0.2)
        EXPECT_TRUE(std::isnan(MeanX(stress, Row(depth), SzpInk))) << depth;
    EXPECT_FALSE(std::isnan(MeanX(stress, Row(5.5), SzpInk)));
}

TEST(SettlementPainter, DepthGridFollowsTheOneTwoFiveRule)
{
    TRef<TSedimarkPainter> painter = MakeCounted<TSedimarkPainter>();
    painter->SetBufferViewport(0, 0, 400, 590);
    painter->SetMaxDepth(54); // 10 px per metre
    painter->BeginPaint();
    painter->EndPaint();
    double origin = 1, step = 0;
    ASSERT_TRUE(painter->CalcDepthGrid(20, origin, step));
    EXPECT_DOUBLE_EQ(step, 2);
    EXPECT_DOUBLE_EQ(origin, 0);
    ASSERT_TRUE(painter->CalcDepthGrid(35, origin, step));
    EXPECT_DOUBLE_EQ(step, 5);
}

} // namespace
