// Boreholes interpolated between the real ones with their natural stresses,
// boreholes along a section line, the mouths' triangulation and plates cut
// by a section line.
#include "Family/TaluvoCore/Unit_ModelTools.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Geometry/Classes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ModelToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = MakeCounted<TTaluvoProject>();
        FModel = FProject->GetModel();
        FTools = FProject->GetModelTools();
        TRef<IProjectSoilList> soils = FModel->GetGeology()->GetSoils();
        FClay = soils->AddSoil();
        FClay->SetGamma(19e3);
        FClay->SetGammaSat(20e3);
        FSand = soils->AddSoil();
        FSand->SetGamma(18e3);
        FSand->SetGammaSat(18e3);
    }

    TRef<IBorehole> AddBorehole(double x, double y, double z, std::vector<std::pair<TRef<ISoil>, double>> layers)
    {
        TRef<IBorehole> borehole = FModel->GetGeology()->GetBoreholes()->CreateBorehole(x, y);
        borehole->GetPosition()->SetZ(z);
        for (const auto& [soil, thickness] : layers)
            borehole->GetSoilLayers()->AddLayer(soil, thickness);
        return borehole;
    }

    TRef<TTaluvoProject> FProject;
    TRef<IModel> FModel;
    TRef<IModelTools> FTools;
    TRef<ISoil> FClay;
    TRef<ISoil> FSand;
};

TEST_F(ModelToolsTest, InterpolatedBoreholeBlendsLevelsAndTakesTheNearestSoils)
{
    AddBorehole(0, 0, 100, {{FClay, 2}, {FSand, 4}})->GetWaterLayers()->AddLayer(1, 10, NAN, NAN, 0);
    AddBorehole(10, 0, 90, {{FSand, 4}, {FClay, 6}});
    TRef<IBoreholeInterpolator> interpolator = FTools->GetBoreholeInterpolator();

    TRef<IBorehole> middle = interpolator->GetBorehole(0, 2.5, 0);
    ASSERT_TRUE(middle);
    const double w1 = 1 / 6.25, w2 = 1 / 56.25;
    EXPECT_NEAR(middle->GetPosition()->GetZ(), (100 * w1 + 90 * w2) / (w1 + w2), 1e-9);
    ASSERT_EQ(middle->GetSoilLayers()->GetCount(), 2);
    EXPECT_NEAR(middle->GetSoilLayers()->GetItem(0)->GetThickness(), (2 * w1 + 4 * w2) / (w1 + w2), 1e-9);
    EXPECT_EQ(middle->GetSoilLayers()->GetItem(0)->GetSoil().get(), FClay.get());

    TRef<IBorehole> atFirst = interpolator->GetBorehole(0, 0, 0);
    EXPECT_DOUBLE_EQ(atFirst->GetPosition()->GetZ(), 100);
    EXPECT_DOUBLE_EQ(atFirst->GetSoilLayers()->GetItem(1)->GetThickness(), 4);

    // Natural stresses with the groundwater 1 m below the mouth.
    TRef<IBoreholeStresses> stresses = QueryRef<IBoreholeStresses>(atFirst);
    ASSERT_TRUE(stresses);
    EXPECT_NEAR(stresses->GetSzg(0, 3), 19e3 * 1 + (20e3 - TSoil::GammaW) * 1 + (18e3 - TSoil::GammaW) * 1, 1e-6);
    EXPECT_NEAR(stresses->GetSzw(0, 3), TSoil::GammaW * 2, 1e-9);
    EXPECT_DOUBLE_EQ(stresses->GetSzw(0, 0.5), 0);
}

TEST_F(ModelToolsTest, UnequalColumnsGiveTheNearestBoreholeAndNoSection)
{
    AddBorehole(0, 0, 100, {{FClay, 2}, {FSand, 4}});
    AddBorehole(10, 0, 90, {{FSand, 4}});
    TRef<IBorehole> near = FTools->GetBoreholeInterpolator()->GetBorehole(0, 8, 0);
    EXPECT_DOUBLE_EQ(near->GetPosition()->GetZ(), 90);
    EXPECT_EQ(near->GetSoilLayers()->GetCount(), 1);
    EXPECT_FALSE(FTools->GetBoreholeInterpolator()->GetSectionBoreholes(-5, 0, 15, 0));
}

TEST_F(ModelToolsTest, SectionHasBoreholesAtItsEndsAndUnderEachBorehole)
{
    EXPECT_FALSE(FTools->GetBoreholeInterpolator()->GetBorehole(0, 0, 0)) << "no boreholes, no column";
    AddBorehole(0, 0, 100, {{FClay, 2}});
    AddBorehole(10, 0, 90, {{FSand, 4}});
    TRef<ICalculatedBoreholeList> section = FTools->GetBoreholeInterpolator()->GetSectionBoreholes(-5, 1, 15, 1);
    ASSERT_TRUE(section);
    ASSERT_EQ(section->GetCount(), 4);
    const double expected[4] = {0, 0.25, 0.75, 1};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(section->GetRelativePos(i), expected[i], 1e-12);
    EXPECT_NEAR(section->GetItem(1)->GetPosition()->GetX(), 0, 1e-12);
}

TEST_F(ModelToolsTest, MouthsAreTriangulatedWithEmptyCircumcircles)
{
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {0.0, 10.0}, {11.0, 11.0}})
        AddBorehole(x, y, 0, {});
    TRef<ITriangulation> triangulation = FTools->GetBoreholeInterpolator()->GetTriangulation();
    ASSERT_TRUE(triangulation);
    EXPECT_EQ(triangulation->GetPointCount(), 4);
    EXPECT_EQ(triangulation->GetTriangleCount(), 2);
}

TEST_F(ModelToolsTest, SectionLineCrossesPlatesAtTheirBase)
{
    TRef<IKVPolygonList> contour = MakeCounted<TKVPolygonList>();
    TRef<IKVPolygon> square = contour->AddNew();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        square->GetPoints()->AddNew(x, y);
    FModel->GetPlates()->CreatePlate(contour.get())->SetDepth(-2);
    TRef<IPlateCrossingList> crossings = FTools->GetPlateSectionTool()->GetCrossings(-5, 5, 15, 5);
    ASSERT_EQ(crossings->GetCount(), 1);
    TRef<IPlateCrossing> crossing = crossings->GetItem(0);
    EXPECT_NEAR(crossing->GetStartFraction(), 0.25, 1e-12);
    EXPECT_NEAR(crossing->GetEndFraction(), 0.75, 1e-12);
    EXPECT_DOUBLE_EQ(-crossing->GetValueAt(crossing->GetParam()), -2) << "drawn at the base level";
}

} // namespace
