// The soil-section system of libQuellan.so as the program meets it: loaded
// by name, a project of the loaded core with three boreholes, a plate and a
// jet-grouting field under a section line, drawn into the recording model
// painter and into the real one.
#include "Source/App/Unit_DllLoader.h"

#include "Tests/Common/Base/InterfaceRules.h"
#include "Tests/Painters/RecordingPainters.h"

#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

void UseProgramFolder() { TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR)); }

TRef<ISoilSecSystem> LoadedSystem()
{
    UseProgramFolder();
    TRef<ISoilSecSystem> system;
    CallFactory<TCreateSoilSecSystem>(QStringLiteral("Quellan"), "CreateSoilSecSystem", OutParam(system));
    return system;
}

TRef<ITaluvoProject> LoadedProject()
{
    UseProgramFolder();
    TRef<ITaluvoProject> project;
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    return project;
}

TRef<IKVPolygon> Rect(double x0, double y0, double x1, double y1)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        polygon->GetPoints()->AddNew(x, y);
    return polygon;
}

// Three boreholes along y = 0 at x = 0, 20, 40 with three soils (3, 3 and
// 15 m; the middle one's loam 5 m) and water 2 m down; a plate 10..30 with
// its base at -1.5; a jet-grouting field 14..18 from -1.5 down 6 m; the
// section line from (0, 0) to (40, 0).
class SoilSection : public testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(FSystem) << "libQuellan.so did not load";
        TRef<IModel> model = FProject->GetModel();
        const char* names[3] = {"Насыпной грунт", "Суглинок", "Песок"};
        for (int i = 0; i < 3; ++i) {
            FSoils[i] = model->GetGeology()->GetSoils()->AddSoil();
            FSoils[i]->SetName(QString::fromUtf8(names[i]));
            FSoils[i]->SetIGE(QString::number(i + 1));
            FSoils[i]->SetE(10e6 * (i + 1));
            FSoils[i]->SetGamma(18e3);
            FSoils[i]->GetShading()->SetIndex(3 + 2 * i);
        }
        for (double x : {0.0, 20.0, 40.0}) {
            TRef<IBorehole> b = model->GetGeology()->GetBoreholes()->CreateBorehole(x, 0);
            b->GetSoilLayers()->AddLayer(FSoils[0], 3);
            b->GetSoilLayers()->AddLayer(FSoils[1], x == 20 ? 5 : 3);
            b->GetSoilLayers()->AddLayer(FSoils[2], 15);
            b->GetWaterLayers()->AddLayer(2, NAN, NAN, NAN, 0);
            FBoreholes.push_back(b);
        }
        TRef<IKVPolygonList> contour = MakeCounted<TKVPolygonList>();
        contour->AddCopyOf(Rect(10, -5, 30, 5).get(), false);
        model->GetPlates()->CreatePlate(contour.get())->SetDepth(-1.5);
        TRef<IJetField> field = model->GetJetFields()->CreateRegularField();
        field->GetContour()->Assign(Rect(14, -2, 18, 2).get());
        field->SetDepth(-1.5);
        field->SetLength(6);
        SetLine({{0, 0}, {40, 0}});
        FSystem->SetProject(FProject);
        FSystem->GetSectionScene()->SetGraph(FPainter);
        FPainter->SetBufferViewport(0, 0, 800, 300);
    }
    void TearDown() override
    {
        if (FSystem)
            FSystem->SetProject(nullptr);
    }
    void SetLine(std::vector<std::pair<double, double>> points)
    {
        TRef<IKVPointList> line = FProject->GetAuxGeometry()->GetSectionLineSource()->NewLinePoints();
        for (auto [x, y] : points)
            line->AddNew(x, y);
    }
    std::vector<TPainterCall> Render()
    {
        FPainter->ClearCalls();
        FSystem->GetSectionScene()->ReBuildAndRender();
        return FPainter->Calls();
    }
    // The bottom of the loam (layer 1) where the section shows the middle
    // borehole: the second pair of points' level, bottoms running back.
    double LoamBottomAtTheMiddle()
    {
        const std::vector<TPainterCall> areas = FPainter->CallsNamed(QStringLiteral("DrawSoilArea"));
        EXPECT_EQ(areas.size(), 3u);
        if (areas.size() != 3)
            return NAN;
        const std::vector<double>& n = areas[1].Numbers; // hatch, then x, y pairs
        for (size_t k = n.size() - 2; k >= 1 + n.size() / 2; k -= 2)
            if (n[k] == 20)
                return n[k + 1];
        return NAN;
    }

    TRef<ISoilSecSystem> FSystem = LoadedSystem();
    TRef<ITaluvoProject> FProject = LoadedProject();
    TRef<ISoil> FSoils[3];
    std::vector<TRef<IBorehole>> FBoreholes;
    TRef<TRecordingTaluvoPainter> FPainter = MakeCounted<TRecordingTaluvoPainter>();
};

TEST_F(SoilSection, DrawsLayersWaterLabelsPlateFieldAndScales)
{
    Render();
    const std::vector<TPainterCall> areas = FPainter->CallsNamed(QStringLiteral("DrawSoilArea"));
    ASSERT_EQ(areas.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(areas[i].Texts, (QStringList{QString::number(i + 1), FSoils[i]->GetName()}));
        EXPECT_EQ(areas[i].Numbers[0], FSoils[i]->GetShading()->GetIndex());
    }
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawWaterLayer")), 1);
    const std::vector<TPainterCall> labels = FPainter->CallsNamed(QStringLiteral("DrawLabel"));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Texts, QStringList{QStringLiteral("1")});
    EXPECT_EQ(labels[1].Texts, QStringList{QStringLiteral("2")});
    const std::vector<TPainterCall> plates = FPainter->CallsNamed(QStringLiteral("DrawSectionPolyline"));
    ASSERT_EQ(plates.size(), 1u);
    const std::vector<double>& p = plates[0].Numbers;
    EXPECT_EQ(std::vector<double>(p.begin(), p.begin() + 3), (std::vector<double>{10, 30, -1.5}));
    const std::vector<TPainterCall> marks = FPainter->CallsNamed(QStringLiteral("DrawSectionMark"));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Numbers, (std::vector<double>{14, -1.5, 18, -7.5}));
    for (const char* name : {"DrawScaleX", "DrawDepthScale", "DrawGrid"})
        EXPECT_EQ(FPainter->Count(QString::fromLatin1(name)), 1) << name;
}

// A thicker layer moves its drawn boundary once the system recomputes.
TEST_F(SoilSection, FollowsAChangeOfTheModel)
{
    Render();
    EXPECT_DOUBLE_EQ(LoamBottomAtTheMiddle(), -8);
    FBoreholes[1]->GetSoilLayers()->GetItem(1)->SetThickness(8);
    FSystem->ReCalcAndRefreshSoilSectn();
    Render();
    EXPECT_DOUBLE_EQ(LoamBottomAtTheMiddle(), -11);
}

// No section leaves the pane empty, also after a section was shown.
struct TEmptyCase
{
    const char* Name;
    std::function<void(SoilSection&)> Spoil;
};

class SoilSectionEmpty : public SoilSection, public testing::WithParamInterface<TEmptyCase>
{
};

TEST_P(SoilSectionEmpty, DrawsNothingAfterAValidSection)
{
    Render();
    ASSERT_EQ(FPainter->Count(QStringLiteral("DrawSoilArea")), 3);
    GetParam().Spoil(*this);
    FSystem->ReCalcAndRefreshSoilSectn();
    Render();
    EXPECT_EQ(FPainter->Names(), (QStringList{QStringLiteral("BeginPaint"), QStringLiteral("EndPaint")}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SoilSectionEmpty,
                         testing::Values(TEmptyCase{"OnePoint",
                                                    [](SoilSection& t) {
                                                        t.SetLine({{0, 0}});
                                                    }},
                                         TEmptyCase{"ThreePoints",
                                                    [](SoilSection& t) {
                                                        t.SetLine({{0, 0}, {20, 0}, {40, 0}});
                                                    }},
                                         TEmptyCase{"DifferentLayerCounts",
                                                    [](SoilSection& t) {
                                                        t.FBoreholes[0]->GetSoilLayers()->AddLayer(t.FSoils[2], 4);
                                                    }}),
                         [](const testing::TestParamInfo<TEmptyCase>& info) { return std::string(info.param.Name); });

// The plan's line scene draws the line and its ends only while the system
// is active; the line source is the project's.
TEST_F(SoilSection, LineSceneDrawsOnlyWhileActive)
{
    TRef<TRecordingTaluvoPainter> plan = MakeCounted<TRecordingTaluvoPainter>();
    TRef<IPlateScene> scene = FSystem->GetSectionLineScene();
    auto thins = [&] {
        plan->ClearCalls();
        scene->PaintTo(plan.get(), TSceneLayerType::sltThins);
        return plan->Names();
    };
    EXPECT_TRUE(thins().isEmpty());
    FSystem->Activate();
    EXPECT_EQ(thins(), (QStringList{QStringLiteral("DrawColoredLine"), QStringLiteral("DrawLabel"),
                                    QStringLiteral("DrawLabel")}));
    EXPECT_EQ(std::vector<double>(plan->Calls()[0].Numbers.begin() + 1, plan->Calls()[0].Numbers.end()),
              (std::vector<double>{0, 0, 40, 0}));
    scene->PaintTo(plan.get(), TSceneLayerType::sltBulks);
    EXPECT_EQ(plan->Count(QStringLiteral("DrawColoredLine")), 1) << "the thin layer only";
    FSystem->DeActivate();
    EXPECT_TRUE(thins().isEmpty());

    TRef<IKVPointList> line = FSystem->GetSectionLineSource();
    ASSERT_TRUE(line);
    ASSERT_EQ(line->GetCount(), 2);
    EXPECT_EQ(line->GetItem(1)->GetX(), 40);
    FSystem->SetProject(nullptr);
    EXPECT_FALSE(FSystem->GetSectionLineSource());
}

// The program may hold the scenes past the system: they then draw nothing.
TEST_F(SoilSection, ScenesKeptPastTheSystemDrawNothing)
{
    FSystem->Activate();
    TRef<IPlateScene> section = FSystem->GetSectionScene();
    TRef<IPlateScene> line = FSystem->GetSectionLineScene();
    FSystem->SetProject(nullptr);
    FSystem = nullptr;
    FPainter->ClearCalls();
    section->ReBuildAndRender();
    line->PaintTo(FPainter.get(), TSceneLayerType::sltThins);
    EXPECT_EQ(FPainter->Names(), (QStringList{QStringLiteral("BeginPaint"), QStringLiteral("EndPaint")}));
}

// The real painter in the pane's shape: each soil's hatch in its band and
// the water below -2 m.
TEST_F(SoilSection, RealPictureShowsTheBandsAndTheWater)
{
    UseProgramFolder();
    TRef<IBasePainter> base;
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(base), 0);
    TRef<ITaluvoPainter> painter = QueryRef<ITaluvoPainter>(base);
    ASSERT_TRUE(painter);
    painter->SetDrawMode(1);
    painter->SetSectionFlag(true);
    painter->SetBufferViewport(0, 0, 1600, 190);
    FSystem->GetSectionScene()->SetGraph(painter);
    FSystem->GetSectionScene()->Fit();
    FSystem->GetSectionScene()->ReBuildAndRender();
    const QString file = QDir::temp().filePath(QStringLiteral("taluvo-quellan-section.png"));
    FSystem->GetSectionScene()->SaveToFile(file);
    const QImage picture(file);
    ASSERT_EQ(picture.size(), QSize(1600, 190));
    // The colours met along a short run of a band's middle row at x = 35.
    auto coloursAt = [&](double level) {
        std::set<QRgb> colours;
        const int y = static_cast<int>(std::lround(painter->PhysToScreenY(level)));
        const int x0 = static_cast<int>(std::lround(painter->PhysToScreenX(35)));
        for (int x = x0; x < x0 + 40; ++x)
            colours.insert(picture.pixel(x, y));
        return colours;
    };
    const std::set<QRgb> fill = coloursAt(-1), loam = coloursAt(-4.5), sand = coloursAt(-10);
    EXPECT_NE(fill, loam);
    EXPECT_NE(loam, sand);
    EXPECT_NE(fill, sand);
    // Water from -2 down tints the fill's lower part.
    EXPECT_NE(coloursAt(-2.5), coloursAt(-1));
}

INSTANTIATE_TEST_SUITE_P(
    Quellan, InterfaceRules,
    testing::Values(InterfaceRulesCase{"System",
                                       [] { return TRef<IInterface>(LoadedSystem()); },
                                       {Probe<ISoilSecSystem>(), Probe<ISoilSecMonitorSystem>()}},
                    InterfaceRulesCase{"SectionScene",
                                       [] { return TRef<IInterface>(LoadedSystem()->GetSectionScene()); },
                                       {Probe<IPlateScene>()}},
                    InterfaceRulesCase{"LineScene",
                                       [] { return TRef<IInterface>(LoadedSystem()->GetSectionLineScene()); },
                                       {Probe<IPlateScene>()}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

} // namespace
