// Both painter libraries through the registry: the mapping of the model
// painter, its grid steps, the interface rules, and loading and unloading.
#include "Tests/Family/TaluvoGraphics/PainterLibraries.h"

#include "Tests/Common/Base/InterfaceRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

TRef<ITaluvoPainter> ModelPainter()
{
    TRef<ITaluvoPainter> painter;
    Supports<ITaluvoPainter>(LoadedModelPainter(), painter);
    return painter;
}

struct MappingCase
{
    std::string Name;
    std::function<void(ITaluvoPainter&)> Check;
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.Name; }

class PainterMapping : public testing::TestWithParam<MappingCase>
{
};

TEST_P(PainterMapping, Holds)
{
    TRef<ITaluvoPainter> painter = ModelPainter();
    ASSERT_TRUE(painter);
    GetParam().Check(*painter);
}

void ExpectRoundTrip(ITaluvoPainter& p, double x, double y)
{
    EXPECT_NEAR(p.ScreenToPhysX(p.PhysToScreenX(x)), x, 1e-9 * (1 + std::abs(x)));
    EXPECT_NEAR(p.ScreenToPhysY(p.PhysToScreenY(y)), y, 1e-9 * (1 + std::abs(y)));
}

void ExpectShown(ITaluvoPainter& p, double x1, double y1, double x2, double y2)
{
    EXPECT_NEAR(p.GetPhysX1(), x1, 1e-9);
    EXPECT_NEAR(p.GetPhysY1(), y1, 1e-9);
    EXPECT_NEAR(p.GetPhysX2(), x2, 1e-9);
    EXPECT_NEAR(p.GetPhysY2(), y2, 1e-9);
}

const MappingCase MappingCases[] = {
    {"WindowLastPixelForm",
     [](ITaluvoPainter& p) {
         p.SetViewport(nullptr, 0, 479, 639, 0);
         p.SetRealRect(0, 0, 639, 479);
         EXPECT_DOUBLE_EQ(p.PhysToScreenX(0), 0);
         EXPECT_DOUBLE_EQ(p.PhysToScreenY(0), 479);
         EXPECT_DOUBLE_EQ(p.PhysToScreenX(639), 639);
         EXPECT_DOUBLE_EQ(p.PhysToScreenY(479), 0);
         ExpectRoundTrip(p, 12.25, 300.5);
     }},
    {"WindowFullSizeForm",
     [](ITaluvoPainter& p) {
         p.SetViewport(nullptr, 0, 480, 640, 0);
         p.SetRealRect(0, 0, 64, 48);
         EXPECT_DOUBLE_EQ(p.PhysToScreenX(64), 640);
         EXPECT_DOUBLE_EQ(p.PhysToScreenY(0), 480);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDX(1), 10);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDY(1), -10);
         EXPECT_DOUBLE_EQ(p.ScreenToPhysDY(-10), 1);
         EXPECT_EQ(p.GetViewportY1(), 480);
         ExpectRoundTrip(p, -3.5, 77.125);
     }},
    {"BufferHasPhysicalYUp",
     [](ITaluvoPainter& p) {
         p.SetBufferViewport(0, 0, 640, 480);
         p.SetRealRect(0, 0, 64, 48);
         EXPECT_EQ(p.GetViewportWnd(), nullptr);
         EXPECT_DOUBLE_EQ(p.PhysToScreenY(0), 480);
         EXPECT_DOUBLE_EQ(p.PhysToScreenY(48), 0);
         ExpectShown(p, 0, 0, 64, 48);
         ExpectRoundTrip(p, 1e-3, 47.999);
     }},
    {"ReversedCornersShowTheSameRectangle",
     [](ITaluvoPainter& p) {
         p.SetBufferViewport(0, 0, 640, 480);
         p.SetRealRect(64, 0, 0, 48);
         ExpectShown(p, 0, 0, 64, 48);
         p.SetRealRect(0, 48, 64, 0);
         ExpectShown(p, 0, 0, 64, 48);
     }},
    {"EqualAxesWidenTheShortSide",
     [](ITaluvoPainter& p) {
         p.SetBufferViewport(0, 0, 640, 480);
         p.SetRealRect(0, 0, 10, 10);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDX(1), 48);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDY(1), -48);
         const double halfWidth = 640.0 / 48 / 2;
         ExpectShown(p, 5 - halfWidth, 0, 5 + halfWidth, 10);
     }},
    {"BoreholeViewModeFillsBothAxes",
     [](ITaluvoPainter& p) {
         p.SetBoreHoleViewMode(0);
         p.SetViewport(nullptr, 0, 480, 640, 0);
         p.SetRealRect(0, 1, 1, -9);
         ExpectShown(p, 0, -9, 1, 1);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDX(1), 640);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDY(1), -48);
         p.SetBoreHoleViewMode(2);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDX(1), 48) << "any mode but 0 keeps the axes equal";
     }},
    {"ZeroWidthIsWidenedAboutItsCentre",
     [](ITaluvoPainter& p) {
         p.SetBufferViewport(0, 0, 640, 480);
         p.SetRealRect(5, 0, 5, 10);
         EXPECT_DOUBLE_EQ(p.PhysToScreenX(5), 320);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDY(1), -48);
         EXPECT_TRUE(std::isfinite(p.GetPhysX1()) && std::isfinite(p.GetPhysX2()));
     }},
    {"ZeroBothWaysShowsOneMetre",
     [](ITaluvoPainter& p) {
         p.SetBufferViewport(0, 0, 640, 480);
         p.SetRealRect(3, 3, 3, 3);
         EXPECT_DOUBLE_EQ(p.PhysToScreenDY(1), -480);
         EXPECT_DOUBLE_EQ(p.PhysToScreenX(3), 320);
         EXPECT_DOUBLE_EQ(p.PhysToScreenY(3), 240);
     }},
    {"NaNCornerLeavesTheView",
     [](ITaluvoPainter& p) {
         p.SetBufferViewport(0, 0, 640, 480);
         p.SetRealRect(0, 0, 64, 48);
         p.SetRealRect(std::nan(""), 0, 10, 10);
         ExpectShown(p, 0, 0, 64, 48);
     }},
    {"ScaleKeepsThePointUnderThePixel",
     [](ITaluvoPainter& p) {
         p.SetViewport(nullptr, 0, 479, 639, 0);
         p.SetRealRect(-1, -1, 21, 21);
         for (double k : {1.1, 1 / 1.1}) {
             const double x = p.ScreenToPhysX(100), y = p.ScreenToPhysY(200);
             const double width = p.GetPhysX2() - p.GetPhysX1();
             p.ScaleByScreenPoint(100, 200, k);
             EXPECT_NEAR(p.PhysToScreenX(x), 100, 1e-9);
             EXPECT_NEAR(p.PhysToScreenY(y), 200, 1e-9);
             EXPECT_NEAR(p.GetPhysX2() - p.GetPhysX1(), width * k, 1e-9);
         }
     }},
    {"TranslateByMinusTenMovesThePictureRight",
     [](ITaluvoPainter& p) {
         p.SetBufferViewport(0, 0, 640, 480);
         p.SetRealRect(0, 0, 64, 48);
         const double before = p.PhysToScreenX(20), beforeY = p.PhysToScreenY(20);
         p.TranslateByScreen(-10, 0);
         EXPECT_NEAR(p.PhysToScreenX(20), before + 10, 1e-9);
         EXPECT_NEAR(p.PhysToScreenY(20), beforeY, 1e-9);
     }},
    {"SurveyCoordinatesKeepSubPixelPrecision",
     [](ITaluvoPainter& p) {
         p.SetBufferViewport(0, 0, 1000, 1000);
         p.SetRealRect(6500000, 7300000, 6500010, 7300010);
         EXPECT_NEAR(p.PhysToScreenX(6500005.0001) - p.PhysToScreenX(6500005), 0.01, 1e-6);
         EXPECT_NEAR(p.PhysToScreenX(6500005), 500, 1e-6);
         ExpectRoundTrip(p, 6500003.21, 7300007.89);
     }},
};

INSTANTIATE_TEST_SUITE_P(ModelPainter, PainterMapping, testing::ValuesIn(MappingCases),
                         [](const testing::TestParamInfo<MappingCase>& info) { return info.param.Name; });

struct GridCase
{
    std::string Name;
    double PixelsPerMetre;
    int32_t MinStep;
    double Step;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.Name; }

class PainterGrid : public testing::TestWithParam<GridCase>
{
};

TEST_P(PainterGrid, ChoosesOneTwoFiveStepsFromAMultipleOfTheStep)
{
    TRef<ITaluvoPainter> p = ModelPainter();
    p->SetBufferViewport(0, 0, 640, 480);
    const double metres = 640 / GetParam().PixelsPerMetre;
    p->SetRealRect(-7.3, -3.1, -7.3 + metres, -3.1 + metres * 0.75);
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    ASSERT_TRUE(p->CalcGridParams(GetParam().MinStep, GetParam().MinStep, x0, y0, dx, dy));
    EXPECT_DOUBLE_EQ(dx, GetParam().Step);
    EXPECT_DOUBLE_EQ(dy, GetParam().Step);
    EXPECT_GE(dx * GetParam().PixelsPerMetre, GetParam().MinStep);
    EXPECT_NEAR(std::remainder(x0, dx), 0, 1e-9);
    EXPECT_NEAR(std::remainder(y0, dy), 0, 1e-9);
    EXPECT_LE(x0, p->GetPhysX1() + 1e-9);
    EXPECT_GT(x0 + dx, p->GetPhysX1());
}

INSTANTIATE_TEST_SUITE_P(ModelPainter, PainterGrid,
                         testing::Values(GridCase{"TenPixelsFifty", 10, 50, 5}, GridCase{"TenPixelsTwenty", 10, 20, 2},
                                         GridCase{"TenPixelsHundred", 10, 100, 10},
                                         GridCase{"OnePixelFifty", 1, 50, 50},
                                         GridCase{"ThousandPixelsTwenty", 1000, 20, 0.02}),
                         [](const testing::TestParamInfo<GridCase>& info) { return info.param.Name; });

TEST(PainterGridDegenerate, AViewportOfNoPixelsHasNoGrid)
{
    TRef<ITaluvoPainter> p = ModelPainter();
    p->SetBufferViewport(0, 0, 0, 0);
    double x0 = 1, y0 = 1, dx = 1, dy = 1;
    EXPECT_FALSE(p->CalcGridParams(50, 50, x0, y0, dx, dy));
}

INSTANTIATE_TEST_SUITE_P(PainterLibraries, InterfaceRules,
                         testing::Values(InterfaceRulesCase{"ModelPainter",
                                                            [] { return TRef<IInterface>(LoadedModelPainter()); },
                                                            {Probe<IBasePainter>(), Probe<ITaluvoPainter>()}},
                                         InterfaceRulesCase{"SettlementPainter",
                                                            [] { return TRef<IInterface>(LoadedSettlementPainter()); },
                                                            {Probe<IBasePainter>(), Probe<ISedimarkPainter>()}}),
                         [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

TEST(PainterLibraries, TheSettlementPainterIsNoModelPainter)
{
    TRef<IBasePainter> painter = LoadedSettlementPainter();
    ASSERT_TRUE(painter);
    EXPECT_FALSE(Supports<ITaluvoPainter>(painter));
    TRef<ISedimarkPainter> settlement;
    ASSERT_TRUE(Supports<ISedimarkPainter>(painter, settlement));
    EXPECT_TRUE(settlement->GetExtension());
    EXPECT_FALSE(Supports<ISedimarkPainter>(LoadedModelPainter()));
}

TEST(PainterLibraries, EachCallMakesANewPainter)
{
    TRef<IBasePainter> first = LoadedModelPainter();
    TRef<IBasePainter> second = LoadedModelPainter();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
}

// The format scan loads and unloads every library at start; the editor
// makes and releases a settlement painter with no window at once.
TEST(PainterLibraries, LoadCreateReleaseUnloadAndLoadAgain)
{
    for (int round = 0; round < 2; ++round) {
        {
            TRef<IBasePainter> settlement = LoadedSettlementPainter();
            TRef<IBasePainter> model = LoadedModelPainter();
            ASSERT_TRUE(settlement && model) << "round " << round;
        }
        EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 2);
        TDllLoader::FreeInstance();
        EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 0);
    }
}

class TUnloadAtEnd : public testing::Environment
{
public:
    void TearDown() override { TDllLoader::FreeInstance(); }
};

const testing::Environment* const UnloadAtEnd = testing::AddGlobalTestEnvironment(new TUnloadAtEnd);

} // namespace
