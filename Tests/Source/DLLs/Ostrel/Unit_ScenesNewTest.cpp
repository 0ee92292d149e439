// The soil section's data and scene over a real project and the recording
// model painter; the section boreholes of the core are replaced by a scripted
// list where a case needs what the core never gives (one borehole, two at one
// plan point).
#include "Source/DLLs/Ostrel/Unit_ScenesNew.h"
#include "Source/DLLs/Ostrel/Unit_SectionDataNew.h"

#include "Tests/Family/TaluvoCore/ForwardedProject.h"
#include "Tests/Painters/RecordingPainters.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Section boreholes given by the test, at fractions of the line.
class TScriptedTools final : public TInterfacedObject,
                             public IModelTools,
                             public IBoreholeInterpolator,
                             public ICalculatedBoreholeList
{
    TALUVO_INTERFACES(TScriptedTools, IModelTools, IBoreholeInterpolator, ICalculatedBoreholeList)

public:
    TScriptedTools(TRef<IModelTools> real, std::vector<std::pair<TRef<IBorehole>, double>> boreholes)
        : FReal(std::move(real)), FBoreholes(std::move(boreholes))
    {
    }
    TRef<IBoreholeInterpolator> GetBoreholeInterpolator() override { return this; }
    TRef<IPlateSectionTool> GetPlateSectionTool() override { return FReal->GetPlateSectionTool(); }
    TRef<IStressCalculator> GetStressCalculator() override { return nullptr; }
    TRef<IBorehole> GetBorehole(int32_t, double, double) override { return nullptr; }
    TRef<ITriangulation> GetTriangulation() override { return nullptr; }
    TRef<ICalculatedBoreholeList> GetSectionBoreholes(double, double, double, double) override { return this; }
    int32_t GetCount() override { return static_cast<int32_t>(FBoreholes.size()); }
    TRef<IBorehole> GetItem(int32_t index) override { return FBoreholes.at(static_cast<size_t>(index)).first; }
    // Positions the list does not hold are an error of the caller.
    double GetRelativePos(int32_t index) override { return FBoreholes.at(static_cast<size_t>(index)).second; }

private:
    TRef<IModelTools> FReal;
    std::vector<std::pair<TRef<IBorehole>, double>> FBoreholes;
};

// The real project with the scripted tools.
class TScriptedProject final : public TForwardedProject
{
public:
    TScriptedProject(TRef<ITaluvoProject> real, TRef<IModelTools> tools)
        : TForwardedProject(std::move(real)), FTools(std::move(tools))
    {
    }
    TRef<IModelTools> GetModelTools() override { return FTools; }

private:
    TRef<IModelTools> FTools;
};

class SectionScene : public testing::Test
{
protected:
    void SetUp() override
    {
        FSoil = FReal->GetModel()->GetGeology()->GetSoils()->AddSoil();
        FSoil->SetName(QStringLiteral("Суглинок"));
        FSoil->SetIGE(QStringLiteral("2"));
        FPainter->SetBufferViewport(0, 0, 400, 400);
    }
    // A borehole of the model at (x, 0) with a mouth level and layers; a
    // layer of thickness t < 0 has no soil and |t| metres.
    TRef<IBorehole> AddBorehole(double x, double mouth, std::vector<double> layers)
    {
        TRef<IBorehole> b = FReal->GetModel()->GetGeology()->GetBoreholes()->CreateBorehole(x, 0);
        b->GetPosition()->SetZ(mouth);
        for (double t : layers)
            b->GetSoilLayers()->AddLayer(t < 0 ? nullptr : FSoil, std::abs(t));
        return b;
    }
    void SetLine(std::vector<std::pair<double, double>> points)
    {
        TRef<IKVPointList> line = FReal->GetAuxGeometry()->GetSectionLineSource()->NewLinePoints();
        for (auto [x, y] : points)
            line->AddNew(x, y);
    }
    void UseScripted(std::vector<std::pair<TRef<IBorehole>, double>> boreholes)
    {
        FContainer.SetProject(MakeCounted<TScriptedProject>(
            FReal, MakeCounted<TScriptedTools>(FReal->GetModelTools(), std::move(boreholes))));
    }
    void UseReal() { FContainer.SetProject(FReal); }
    // Computes the data and renders the scene into the recording painter.
    void Render()
    {
        FData = std::make_unique<TSectionDataNew>(&FContainer);
        FScene = MakeCounted<TSectionSceneNew>(FData.get(), &FContainer);
        FScene->SetGraph(FPainter);
        FPainter->ClearCalls();
        FScene->ReBuildAndRender();
        ASSERT_FALSE(FScene->GetLastRenderOutcome().Failed) << FScene->GetLastRenderOutcome().Error.toStdString();
    }

    TRef<TTaluvoProject> FReal = MakeCounted<TTaluvoProject>();
    TRef<ISoil> FSoil;
    TProjectContainer FContainer{TProjectHold::Borrowing};
    TRef<TRecordingTaluvoPainter> FPainter = MakeCounted<TRecordingTaluvoPainter>();
    std::unique_ptr<TSectionDataNew> FData;
    TRef<TSectionSceneNew> FScene;
};

// One section borehole: W = 10, every layer a rectangle across it; a layer
// without a soil is an empty area; the line's ends at 0 and W.
TEST_F(SectionScene, OneBoreholeSpansTheWidthAndDrawsALayerWithoutSoilEmpty)
{
    SetLine({{0, 0}, {30, 0}});
    UseScripted({{AddBorehole(0, 10, {2, -3}), 0.0}});
    Render();
    EXPECT_EQ(FData->GetVisW(), 10);
    const std::vector<TPainterCall> areas = FPainter->CallsNamed(QStringLiteral("DrawSoilArea"));
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].Texts, (QStringList{QStringLiteral("2"), QStringLiteral("Суглинок")}));
    const double hatch = FSoil->GetShading()->GetIndex();
    EXPECT_EQ(areas[0].Numbers, (std::vector<double>{hatch, 0, 10, 10, 10, 10, 8, 0, 8}));
    EXPECT_EQ(areas[1].Texts, (QStringList{QString(), QString()}));
    EXPECT_EQ(areas[1].Numbers, (std::vector<double>{0, 0, 8, 10, 8, 10, 5, 0, 5}));
    const std::vector<TPainterCall> labels = FPainter->CallsNamed(QStringLiteral("DrawLabel"));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Numbers, (std::vector<double>{0, 10}));
    EXPECT_EQ(labels[1].Numbers, (std::vector<double>{10, 10}));
}

// Two section boreholes at one plan point show a width of 10, not 0.
TEST_F(SectionScene, BoreholesAtOnePointShowAWidthOfTen)
{
    SetLine({{0, 0}, {30, 0}});
    UseScripted({{AddBorehole(0, 0, {4}), 0.0}, {AddBorehole(0, 0, {5}), 0.0}});
    Render();
    EXPECT_EQ(FData->GetVisW(), 10);
    const std::vector<TPainterCall> rects = FPainter->CallsNamed(QStringLiteral("SetRealRect"));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(std::isfinite(rects[0].Numbers[1]) && std::isfinite(rects[0].Numbers[3]));
    EXPECT_EQ(rects[0].Numbers[2], 10);
}

// The view is anchored at the highest ground, wherever it lies.
TEST_F(SectionScene, TheHighestGroundStaysInView)
{
    SetLine({{0, 0}, {30, 0}});
    AddBorehole(0, 0, {2, 3});
    AddBorehole(30, 4, {2, 3});
    UseReal();
    Render();
    double x1 = 0, x2 = 0, top = 0, bottom = 0;
    FData->GetRealBox(x1, x2, top, bottom);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, -5);
    const std::vector<TPainterCall> rects = FPainter->CallsNamed(QStringLiteral("SetRealRect"));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_GT(rects[0].Numbers[1], 4) << "the view's upper edge";
}

TEST_F(SectionScene, LevelsOutsideTheComputedRangesReadZero)
{
    SetLine({{0, 0}, {30, 0}});
    AddBorehole(0, 3, {2, 3});
    AddBorehole(30, 3, {2, 3});
    UseReal();
    Render();
    ASSERT_TRUE(FData->GetDrawDataValid());
    EXPECT_EQ(FData->GetH1s(0, 0), 3);
    EXPECT_EQ(FData->GetH2s(1, 1), -2);
    for (auto [i, j] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}})
        EXPECT_EQ(FData->GetH1s(i, j) + FData->GetH2s(i, j) + FData->GetWH1s(i, j) + FData->GetWH2s(i, j), 0)
            << i << ", " << j;
}

// No section, nothing drawn: a line of other than two points, boreholes of
// different layer counts, no boreholes, no layers.
struct TNoSectionCase
{
    const char* Name;
    std::vector<std::pair<double, double>> Line;
    std::vector<std::vector<double>> Boreholes;
};

class NoSection : public SectionScene, public testing::WithParamInterface<TNoSectionCase>
{
};

TEST_P(NoSection, DrawsNothing)
{
    SetLine(GetParam().Line);
    double x = 0;
    for (const std::vector<double>& layers : GetParam().Boreholes)
        AddBorehole(x += 10, 0, layers);
    UseReal();
    Render();
    EXPECT_FALSE(FData->GetDrawDataValid());
    EXPECT_TRUE(FPainter->CallsNamed(QStringLiteral("DrawSoilArea")).empty());
    EXPECT_EQ(FPainter->Names(), (QStringList{QStringLiteral("BeginPaint"), QStringLiteral("EndPaint")}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoSection,
                         testing::Values(TNoSectionCase{"OnePoint", {{0, 0}}, {{2}, {2}}},
                                         TNoSectionCase{"ThreePoints", {{0, 0}, {10, 0}, {20, 0}}, {{2}, {2}}},
                                         TNoSectionCase{"DifferentLayerCounts", {{0, 0}, {30, 0}}, {{2}, {2, 3}}},
                                         TNoSectionCase{"NoBoreholes", {{0, 0}, {30, 0}}, {}},
                                         TNoSectionCase{"NoLayers", {{0, 0}, {30, 0}}, {{}, {}}},
                                         TNoSectionCase{"ZeroLengthLine", {{5, 0}, {5, 0}}, {{2}, {2}}}),
                         [](const testing::TestParamInfo<TNoSectionCase>& info) {
                             return std::string(info.param.Name);
                         });

// The default view by the section's depth beside its width.
struct TViewCase
{
    const char* Name;
    double W, Top, Bottom, Upper, Lower;
};

class DefaultView : public testing::TestWithParam<TViewCase>
{
};

TEST_P(DefaultView, FramesTheSection)
{
    double upper = 0, lower = 0;
    TSectionSceneNew::DefaultView(GetParam().W, GetParam().Top, GetParam().Bottom, upper, lower);
    EXPECT_DOUBLE_EQ(upper, GetParam().Upper);
    EXPECT_DOUBLE_EQ(lower, GetParam().Lower);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultView,
                         testing::Values(TViewCase{"Shallow", 30, 0, -5, 1, -6}, TViewCase{"Deep", 30, 0, -20, 1.5, -9},
                                         TViewCase{"DeepAboveSeaLevel", 40, 150, 120, 152, 138}),
                         [](const testing::TestParamInfo<TViewCase>& info) { return std::string(info.param.Name); });

// The scales' steps: a step finer than a metre is raised to a metre, and its
// origin with it to a whole metre, so the ticks stand at whole levels.
struct TScaleCase
{
    const char* Name;
    double X0, Y0, DX, DY;
    // DrawGrid's x0, y0, dx, dy.
    std::vector<double> Grid;
};

class SectionScales : public SectionScene, public testing::WithParamInterface<TScaleCase>
{
};

TEST_P(SectionScales, StandAtWholeMultiplesOfTheirSteps)
{
    SetLine({{0, 0}, {30, 0}});
    AddBorehole(0, 100, {2, 3});
    AddBorehole(30, 100, {2, 3});
    UseReal();
    const TScaleCase& c = GetParam();
    FPainter->GridAnswer = {true, c.X0, c.Y0, c.DX, c.DY};
    Render();
    const std::vector<TPainterCall> grid = FPainter->CallsNamed(QStringLiteral("DrawGrid"));
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0].Numbers, c.Grid);
    const std::vector<TPainterCall> x = FPainter->CallsNamed(QStringLiteral("DrawScaleX"));
    const std::vector<TPainterCall> depth = FPainter->CallsNamed(QStringLiteral("DrawDepthScale"));
    ASSERT_EQ(x.size(), 1u);
    ASSERT_EQ(depth.size(), 1u);
    EXPECT_EQ(x[0].Numbers, (std::vector<double>{c.Grid[0], c.Grid[2]}));
    EXPECT_EQ(depth[0].Numbers, (std::vector<double>{c.Grid[1], c.Grid[3]}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionScales,
    testing::Values(TScaleCase{"HalfMetreStepsFromAHalfMetre", -0.5, 95.5, 0.5, 0.5, {-1, 95, 1, 1}},
                    TScaleCase{"FineStepsBelowZero", 2.2, -7.4, 0.2, 0.2, {2, -8, 1, 1}},
                    TScaleCase{"WholeStepsKeepTheirOrigin", 4, 96, 2, 1, {4, 96, 2, 1}}),
    [](const testing::TestParamInfo<TScaleCase>& info) { return std::string(info.param.Name); });

} // namespace
