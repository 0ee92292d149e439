// The depth diagrams panel over a calculated model, drawn by the real
// settlement painter.
#include "Tests/Source/Panels/PanelsHost.h"
#include "Tests/Source/Panels/ResultsDisplayTestSupport.h"

#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/TaluvoCore/Results.h"

#include "Common/Unit_Util.h"

#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Counts the pixels that differ from the top-left pixel, which is taken as the background, so an
// image of a single colour gives 0.
int DrawnPixels(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixel(x, y) != background;
    return drawn;
}

TEST(DiagramsPanel, APickedPointShowsItsDiagramsAndTheNodesSettlement)
{
    TPanelsHost P;
    ASSERT_TRUE(P.Ready) << "libraries in the bin folder";
    ResultsDisplayTest::BuildSmallModel(P.Host.Project.get());
    ResultsDisplayTest::Calculate(P.Host.Project.get());
    TfrmUIComp& f = P.Frame();
    TPntDataCommunicator bus;
    P.Supplier->ActivateSet(TVisioSetType::vsResDiagrams, &bus);
    // Activation alone shows nothing: the panel stays hidden until the bus carries a point and a
    // refresh.
    EXPECT_FALSE(f.pnlResDiagrams->isVisible()) << "no point picked yet";
    EXPECT_TRUE(f.btnSzgSat->isHidden());

    bus.SetPoint(TdPoint::Create(5, 4, NAN));
    bus.Notify(TNotifType::ntGUIRefresh);
    ASSERT_TRUE(f.pnlResDiagrams->isVisible());
    EXPECT_EQ(f.pnlResDiagramsTitle->text(), QStringLiteral("Координаты точки, м: x = 5,00; y = 4,00"));
    // The expected report line is built from the same node the results return for (5, 4), with its
    // settlement formatted to two decimals. The test then depends only on the lookup and the
    // format, not on the computed value.
    int32_t area = -1, plate = -1, index = -1;
    TRef<IResultsSoilNode> node;
    double nodeX = 0, nodeY = 0, value = 0;
    ASSERT_TRUE(
        P.Host.Project->GetResults()->GetInfo()->FindNodeAtPoint(area, plate, 5, 4, index, node, nodeX, nodeY, value));
    TRef<ILayerwiseSummationNode> soilNode = QueryRef<ILayerwiseSummationNode>(node);
    ASSERT_TRUE(soilNode);
    EXPECT_EQ(f.redtPntRep->toPlainText(),
              QStringLiteral("Осадка условного фундамента\t\t") +
                  TDoubleStrConverter::DoubleToStr(soilNode->GetCondFoundationSettlement(), 2) + QStringLiteral(" м"));

    // The grab of the painted control is the reference image for the toggle checks below.
    TPaintControl* control = f.DiagrammPaintControl();
    const QImage all = control->grab().toImage();
    f.pnlResDiagrams->grab().save(QStringLiteral(TALUVO_BIN_DIR "/../tests/DiagramsPanel.png"));
    // At least one pixel in a hundred must differ from the background. For example, a 400 by 300
    // control needs more than 1200 drawn pixels.
    EXPECT_GT(DrawnPixels(all), all.width() * all.height() / 100) << "diagrams are drawn";
    ASSERT_TRUE(f.btnS->isChecked());
    // The settlement button starts checked, and each click toggles its diagram. The second click
    // must bring back an image equal pixel for pixel to the first one.
    f.btnS->click();
    const QImage withoutS = control->grab().toImage();
    EXPECT_NE(withoutS, all) << "the settlement diagram is gone";
    f.btnS->click();
    EXPECT_EQ(control->grab().toImage(), all) << "and back";

    // A resize gives the painter the control's new size, bottom up, and
    // the diagrams are drawn over it.
    const TRef<IBasePainter> painter = control->GetSceneContainer()->GetScene()->GetGraph();
    ASSERT_TRUE(painter);
    const QSize before = control->size();
    control->resize(before + QSize(80, 60));
    const QSize after = control->size();
    ASSERT_NE(after, before);
    // The viewport runs from x 0 to the width and from y equal to the height down to 0, so the
    // painter's y axis points up.
    EXPECT_EQ(painter->GetViewportX1(), 0);
    EXPECT_EQ(painter->GetViewportY1(), after.height());
    EXPECT_EQ(painter->GetViewportX2(), after.width());
    EXPECT_EQ(painter->GetViewportY2(), 0);
    const QImage resized = control->grab().toImage();
    EXPECT_EQ(resized.size(), after);
    // Only the columns past the old width are scanned. A drawing still fitted to the old size
    // would leave them all background.
    int drawnOutside = 0;
    for (int y = 0; y < resized.height(); ++y)
        for (int x = before.width(); x < resized.width(); ++x)
            drawnOutside += resized.pixel(x, y) != resized.pixel(0, 0);
    EXPECT_GT(drawnOutside, 0) << "the diagrams fill the new width";

    // Deactivation hides the panel and drops the control's scene container.
    P.Supplier->DeActivateSet(TVisioSetType::vsResDiagrams);
    EXPECT_FALSE(f.pnlResDiagrams->isVisible());
    EXPECT_EQ(control->GetSceneContainer(), nullptr);
}

} // namespace
