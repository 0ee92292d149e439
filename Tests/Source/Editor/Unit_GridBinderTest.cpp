// The snapping grid on the plan of the plan-scene library: snapping to the
// fixed grid (halves to even), the adaptive grid from the model painter,
// the grid scene following the binder's Active flag, the step table of the
// adaptive-step calculator, and a plan without scene or painter.
#include "Source/Editor/Unit_GridBinder.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Tests/Source/Editor/SnappingPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TGridCase
{
    std::string Name;
    double X, Y;
    double WantX, WantY;
};

class FixedGrid : public testing::TestWithParam<TGridCase>
{
protected:
    TSnappingPlan Plan;
};

TEST_P(FixedGrid, SnapsToTheNearestNodeHalvesToEven)
{
    TGridBinder grid(&Plan.Container);
    grid.SetIsAdaptiveGrid(false);
    grid.SetActive(true);
    double xr = 0, yr = 0;
    ASSERT_TRUE(grid.GetBindedCoords(GetParam().X, GetParam().Y, xr, yr));
    EXPECT_EQ(xr, GetParam().WantX);
    EXPECT_EQ(yr, GetParam().WantY);
}

INSTANTIATE_TEST_SUITE_P(GridBinder, FixedGrid,
                         testing::Values(TGridCase{"Below", 0.74, -0.26, 0.5, -0.5},
                                         TGridCase{"Halves", 0.75, 0.25, 1.0, 0.0},
                                         TGridCase{"NegativeHalf", -0.25, -0.75, 0.0, -1.0}),
                         [](const testing::TestParamInfo<TGridCase>& info) { return info.param.Name; });

TEST(GridBinder, AnOriginShiftsTheNodesAndAZeroStepDoesNotBind)
{
    TSnappingPlan plan;
    TGridBinder grid(&plan.Container);
    grid.SetIsAdaptiveGrid(false);
    grid.SetActive(true);
    grid.SetGridParams(0.1, 0.2, 2, 3);
    double xr = 0, yr = 0;
    ASSERT_TRUE(grid.GetBindedCoords(3, 3, xr, yr));
    EXPECT_DOUBLE_EQ(xr, 2.1) << "(3 - 0.1) / 2 = 1.45 rounds to 1";
    EXPECT_DOUBLE_EQ(yr, 3.2);
    grid.SetGridParams(0, 0, 0, 1);
    EXPECT_FALSE(grid.GetBindedCoords(3, 3, xr, yr));
    EXPECT_EQ(xr, 0);
    grid.SetGridParams(0, 0, 1, 1);
    grid.SetActive(false);
    EXPECT_FALSE(grid.GetBindedCoords(3, 3, xr, yr)) << "inactive";
}

TEST(GridBinder, TheAdaptiveGridTakesThePaintersSmallerStepForBothAxes)
{
    TSnappingPlan plan;
    TGridBinder grid(&plan.Container);
    EXPECT_TRUE(grid.GetIsAdaptiveGrid()) << "adaptive after creation";
    grid.SetActive(true);
    plan.Painter->GridAnswer = {true, 1, 1, 5, 2};
    double x0, y0, dx, dy;
    grid.GetGridParams(x0, y0, dx, dy);
    EXPECT_EQ(std::vector<double>({x0, y0, dx, dy}), std::vector<double>({1, 1, 2, 2}))
        << "the painter's grid, not the fixed 0.5";
    ASSERT_EQ(plan.Painter->CallsNamed(QStringLiteral("CalcGridParams")).back().Numbers, std::vector<double>({50, 50}));
    double xr = 0, yr = 0;
    ASSERT_TRUE(grid.GetBindedCoords(4.2, 6.2, xr, yr));
    EXPECT_EQ(xr, 5);
    EXPECT_EQ(yr, 7);
}

TEST(GridBinder, WithoutPlanSceneOrPainterTheAdaptiveGridIsZeroAndDoesNotBind)
{
    TSnappingPlan plan;
    TGridBinder grid(&plan.Container);
    grid.SetActive(true);
    double x0 = 9, y0 = 9, dx = 9, dy = 9;
    plan.Scene->SetGraph(nullptr);
    grid.GetGridParams(x0, y0, dx, dy);
    EXPECT_EQ(std::vector<double>({x0, y0, dx, dy}), std::vector<double>({0, 0, 0, 0}));
    plan.Container.SetScene(nullptr);
    double xr = 0, yr = 0;
    EXPECT_FALSE(grid.GetBindedCoords(1, 1, xr, yr));
}

TEST(GridBinder, TheGridIsDrawnBeneathTheModel)
{
    TSnappingPlan plan;
    plan.AddPlate(10, 10, 20, 10);
    TGridBinder grid(&plan.Container);
    grid.ConnectToScene(plan.Scene.get());
    grid.SetActive(true);
    plan.Painter->ClearCalls();
    plan.Container.ReBuildAndRender();
    const QStringList names = plan.Painter->Names();
    const qsizetype gridAt = names.indexOf(QStringLiteral("DrawGrid"));
    const qsizetype modelAt = names.indexOf(QStringLiteral("BeginModel"));
    ASSERT_GE(gridAt, 0);
    ASSERT_GE(modelAt, 0);
    EXPECT_LT(gridAt, modelAt) << names.join(u' ').toStdString();
}

TEST(GridBinder, TheGridShowsExactlyWhileTheBinderIsActive)
{
    TSnappingPlan plan;
    TGridBinder grid(&plan.Container);
    grid.ConnectToScene(plan.Scene.get());
    const auto drawnGrids = [&] {
        plan.Painter->ClearCalls();
        plan.Container.ReBuildAndRender();
        return plan.Painter->CallsNamed(QStringLiteral("DrawGrid")).size();
    };
    EXPECT_FALSE(grid.GetGridScene()->GetActive());
    EXPECT_EQ(drawnGrids(), 0u);
    grid.SetActive(true);
    EXPECT_EQ(drawnGrids(), 1u) << "drawn once";
    grid.SetActive(false);
    EXPECT_EQ(drawnGrids(), 0u);
    grid.SetActive(true);
    EXPECT_EQ(drawnGrids(), 1u) << "shown again without reconnecting";
    grid.ConnectToScene(plan.Scene.get());
    EXPECT_EQ(drawnGrids(), 1u) << "connecting twice hangs it once";
}

struct TStepCase
{
    std::string Name;
    double Step;
    double Want;
};

class AdaptiveStepTable : public testing::TestWithParam<TStepCase>
{
};

// A viewport of 1000 px makes ten steps of 100 px; the plan shows ten raw
// steps across.
TEST_P(AdaptiveStepTable, SnapsTheStepOfAHundredPixels)
{
    TSnappingPlan plan;
    plan.Painter->SetRealRect(0, 0, 10 * GetParam().Step, 8 * GetParam().Step);
    TAdaptiveGridParamCalculator calculator(&plan.Container);
    double x0 = -1, y0 = -1, dx = 0, dy = 0;
    calculator.GetGridParams(x0, y0, dx, dy);
    EXPECT_EQ(dx, GetParam().Want);
    EXPECT_EQ(dy, GetParam().Want);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
}

INSTANTIATE_TEST_SUITE_P(GridBinder, AdaptiveStepTable,
                         testing::Values(TStepCase{"BelowTheMidpoint", 0.7, 0.5}, TStepCase{"AtTheMidpoint", 0.75, 1},
                                         TStepCase{"BelowTheTable", 0.00001, 0.0001},
                                         TStepCase{"AboveTheTable", 80000, 50000}, TStepCase{"OnAStep", 20, 20}),
                         [](const testing::TestParamInfo<TStepCase>& info) { return info.param.Name; });

TEST(GridBinder, TheCalculatorCountsANarrowViewportAsOneStep)
{
    TSnappingPlan plan;
    plan.Painter->SetBufferViewport(0, 0, 40, 32);
    plan.Painter->SetRealRect(0, 0, 2, 1.6);
    TAdaptiveGridParamCalculator calculator(&plan.Container);
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    calculator.GetGridParams(x0, y0, dx, dy);
    EXPECT_EQ(dx, 2);
    plan.Container.SetScene(nullptr);
    dx = -7;
    calculator.GetGridParams(x0, y0, dx, dy);
    EXPECT_EQ(dx, -7) << "without scene the outputs are not touched";
}

} // namespace
