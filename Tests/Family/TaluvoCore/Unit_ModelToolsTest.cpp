// Boreholes interpolated between the real ones with their natural stresses,
// boreholes along a section line, the mouths' triangulation, plates cut
// by a section line and the moduli of the stress calculator.
#include "Family/TaluvoCore/Unit_ModelTools.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"

#include "Family/Interfaces/TaluvoCore/Results.h"

#include "Common/Geometry/Classes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test gets a new project whose geology holds two soils, clay and sand. Boreholes are added
// per test through AddBorehole, and the interpolator is read from FTools after they exist.
class ModelToolsTest : public testing::Test
{
protected:
    // The unit weights are 19/20 kN/m³ for clay (dry/saturated) and 18/18 for sand; the stress
    // expectations of the first test are built from these numbers.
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

    // Layers are added top-down in the order given, each with its thickness, below the mouth level
    // z. An empty list gives a borehole with no layers, as the triangulation test uses.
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

// Two boreholes: levels interpolated along the line between them; the
// last layer shown down to the interpolated explored depth.
TEST_F(ModelToolsTest, InterpolatedBoreholeBlendsLevelsAlongTheLineOfTwoBoreholes)
{
    // The water layer's first two values are read as depths below the mouth: the expectations
    // below use groundwater at 100 - 1 = 99 and aquitard at 100 - 10 = 90.
    AddBorehole(0, 0, 100, {{FClay, 2}, {FSand, 4}})->GetWaterLayers()->AddLayer(1, 10, NAN, NAN, 0);
    AddBorehole(10, 0, 90, {{FClay, 3}, {FSand, 5}})->GetWaterLayers()->AddLayer(2, 12, NAN, NAN, 0);
    TRef<IBoreholeInterpolator> interpolator = FTools->GetBoreholeInterpolator();

    // The point x = 2.5 lies a quarter of the way from x = 0 to x = 10, so the first borehole
    // weighs 0.75 and the second 0.25.
    TRef<IBorehole> middle = interpolator->GetBorehole(0, 2.5, 0);
    ASSERT_TRUE(middle);
    const double w1 = 0.75, w2 = 0.25;
    // 0.75 * 100 + 0.25 * 90 = 97.5.
    const double mouth = w1 * 100 + w2 * 90;
    EXPECT_NEAR(middle->GetPosition()->GetZ(), mouth, 1e-9);
    ASSERT_EQ(middle->GetSoilLayers()->GetCount(), 2);
    EXPECT_EQ(middle->GetSoilLayers()->GetItem(0)->GetSoil().get(), FClay.get());
    // Clay bottoms at 98 and 87 blend to 95.25, so the clay is 97.5 - 95.25 = 2.25 thick; that
    // 2.25 is subtracted on the next line.
    EXPECT_NEAR(middle->GetSoilLayers()->GetItem(0)->GetThickness(), mouth - (w1 * 98 + w2 * 87), 1e-9);
    // Sand bottoms at 94 and 82 blend to 91, a depth of 6.5 below the mouth; minus the 2.25 of
    // clay, the sand is 4.25 thick.
    EXPECT_NEAR(middle->GetSoilLayers()->GetItem(1)->GetThickness(), (mouth - (w1 * 94 + w2 * 82)) - 2.25, 1e-9)
        << "the last layer reaches the explored depth";
    ASSERT_EQ(middle->GetWaterLayers()->GetCount(), 1);
    // Groundwater at 99 and 88 blends to 96.25, i.e. 1.25 below the mouth; the aquitard at 90 and
    // 78 blends to 87, i.e. 10.5 below.
    EXPECT_NEAR(middle->GetWaterLayers()->GetItem(0)->GetGroundwaterLevelRel(), mouth - (w1 * 99 + w2 * 88), 1e-9);
    EXPECT_NEAR(middle->GetWaterLayers()->GetItem(0)->GetAquitardLevelRel(), mouth - (w1 * 90 + w2 * 78), 1e-9);

    // At a borehole's own position the column reproduces that borehole exactly.
    TRef<IBorehole> atFirst = interpolator->GetBorehole(0, 0, 0);
    EXPECT_DOUBLE_EQ(atFirst->GetPosition()->GetZ(), 100);
    EXPECT_DOUBLE_EQ(atFirst->GetSoilLayers()->GetItem(1)->GetThickness(), 4);

    // Natural stresses with the groundwater 1 m below the mouth (the codes'
    // unit weight of water, 10 kN/m³).
    TRef<IBoreholeStresses> stresses = QueryRef<IBoreholeStresses>(atFirst);
    ASSERT_TRUE(stresses);
    // At depth 3: 1 m of dry clay (19e3), 1 m of submerged clay (20e3 - 10e3) and 1 m of submerged
    // sand (18e3 - 10e3) give 37e3.
    EXPECT_NEAR(stresses->GetSzg(0, 3), 19e3 * 1 + (20e3 - 10e3) * 1 + (18e3 - 10e3) * 1, 1e-6);
    // Water starts at depth 1, so at depth 3 its column is 2 m: 2 * 10e3.
    EXPECT_NEAR(stresses->GetSzw(0, 3), 10e3 * 2, 1e-9);
    EXPECT_DOUBLE_EQ(stresses->GetSzw(0, 0.5), 0);
}

// A soil missing from a borehole has no thickness there; the section needs
// equal layer counts, and layer orders that contradict each other give no
// column at all.
TEST_F(ModelToolsTest, BoreholesOfOneSequenceInterpolateWhateverTheirLayerCounts)
{
    AddBorehole(0, 0, 100, {{FClay, 2}, {FSand, 4}});
    // This borehole has no clay; it counts as clay of zero thickness at its mouth, level 90.
    AddBorehole(10, 0, 90, {{FSand, 4}});
    // At x = 8 the weights are 0.2 and 0.8, so the mouth is 0.2 * 100 + 0.8 * 90 = 92. The clay
    // bottom blends 98 and 90 to 91.6, leaving 0.4 m of clay.
    TRef<IBorehole> near = FTools->GetBoreholeInterpolator()->GetBorehole(0, 8, 0);
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->GetPosition()->GetZ(), 92, 1e-9);
    ASSERT_EQ(near->GetSoilLayers()->GetCount(), 2);
    EXPECT_NEAR(near->GetSoilLayers()->GetItem(0)->GetThickness(), 92 - (0.2 * 98 + 0.8 * 90), 1e-9);
    EXPECT_FALSE(FTools->GetBoreholeInterpolator()->GetSectionBoreholes(-5, 0, 15, 0));

    // A third borehole with the opposite order of the two soils. The point (3, 3) lies inside the
    // triangle of all three mouths, so all three take part there.
    AddBorehole(0, 10, 95, {{FSand, 1}, {FClay, 3}});
    EXPECT_FALSE(FTools->GetBoreholeInterpolator()->GetBorehole(0, 3, 3)) << "clay over sand and sand over clay";
}

TEST_F(ModelToolsTest, SectionHasBoreholesAtItsEndsAndUnderEachBorehole)
{
    EXPECT_FALSE(FTools->GetBoreholeInterpolator()->GetBorehole(0, 0, 0)) << "no boreholes, no column";
    AddBorehole(0, 0, 100, {{FClay, 2}});
    AddBorehole(10, 0, 90, {{FSand, 4}});
    // The line runs from x = -5 to 15, 20 m long. The boreholes at x = 0 and 10 fall at fractions
    // 0.25 and 0.75, between the two end columns at 0 and 1.
    TRef<ICalculatedBoreholeList> section = FTools->GetBoreholeInterpolator()->GetSectionBoreholes(-5, 1, 15, 1);
    ASSERT_TRUE(section);
    ASSERT_EQ(section->GetCount(), 4);
    const double expected[4] = {0, 0.25, 0.75, 1};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(section->GetRelativePos(i), expected[i], 1e-12);
        TRef<ISoilLayerList> layers = section->GetItem(i)->GetSoilLayers();
        ASSERT_EQ(layers->GetCount(), 2) << "every section borehole has both units, at " << i;
        EXPECT_EQ(layers->GetItem(0)->GetSoil().get(), FClay.get());
        EXPECT_EQ(layers->GetItem(1)->GetSoil().get(), FSand.get());
    }
    EXPECT_NEAR(section->GetItem(1)->GetPosition()->GetX(), 0, 1e-12);
    // The second borehole has no clay, yet the column under it still lists clay, with zero
    // thickness.
    EXPECT_DOUBLE_EQ(section->GetItem(2)->GetSoilLayers()->GetItem(0)->GetThickness(), 0) << "no clay at x = 10";
    EXPECT_DOUBLE_EQ(section->GetItem(2)->GetSoilLayers()->GetItem(1)->GetThickness(), 4);
}

// Clay at one borehole where the other has loam: every section borehole
// lists sand, clay, loam and gravel (zero thickness where absent), so layer
// j is one soil along the section; its non-empty layers and its stresses
// are those of the borehole interpolated alone at that point.
TEST_F(ModelToolsTest, SectionBoreholesListEverySoilUnitInTheSameOrder)
{
    TRef<IProjectSoilList> soils = FModel->GetGeology()->GetSoils();
    // Loam and gravel get equal weights, so swapping one for the other changes no stress.
    TRef<ISoil> loam = soils->AddSoil(), gravel = soils->AddSoil();
    for (const TRef<ISoil>& soil : {loam, gravel}) {
        soil->SetGamma(19.5e3);
        soil->SetGammaSat(21e3);
    }
    AddBorehole(0, 0, 100, {{FSand, 2}, {FClay, 3}, {gravel, 5}});
    AddBorehole(20, 0, 100, {{FSand, 2}, {loam, 3}, {gravel, 5}});
    TRef<IBoreholeInterpolator> interpolator = FTools->GetBoreholeInterpolator();
    // The line runs backwards, from x = 10 to x = -5. The borehole at x = 0 sits at fraction
    // 10/15; the one at x = 20 lies beyond the line, which leaves three columns: x = 10, 0 and -5.
    TRef<ICalculatedBoreholeList> section = interpolator->GetSectionBoreholes(10, 0, -5, 0);
    ASSERT_TRUE(section);
    ASSERT_EQ(section->GetCount(), 3);
    const std::vector<ISoil*> units{FSand.get(), FClay.get(), loam.get(), gravel.get()};
    for (int32_t i = 0; i < section->GetCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "section borehole " << i);
        TRef<IBorehole> borehole = section->GetItem(i);
        // The same point interpolated on its own, to compare with the section's column.
        TRef<IBorehole> alone =
            interpolator->GetBorehole(0, borehole->GetPosition()->GetX(), borehole->GetPosition()->GetY());
        TRef<ISoilLayerList> layers = borehole->GetSoilLayers(), aloneLayers = alone->GetSoilLayers();
        ASSERT_EQ(layers->GetCount(), 4);
        // k walks the lone column's layers and advances only on the section's non-empty layers, so
        // both lists must match soil by soil.
        int32_t k = 0;
        for (int32_t j = 0; j < 4; ++j) {
            TRef<ISoilLayer> layer = layers->GetItem(j);
            EXPECT_EQ(layer->GetSoil().get(), units[j]) << "layer " << j;
            ASSERT_GE(layer->GetThickness(), 0) << "layer " << j;
            if (layer->GetThickness() == 0)
                continue;
            ASSERT_LT(k, aloneLayers->GetCount());
            EXPECT_EQ(aloneLayers->GetItem(k)->GetSoil().get(), units[j]);
            EXPECT_NEAR(layer->GetZRel(), aloneLayers->GetItem(k)->GetZRel(), 1e-12) << "layer " << j;
            EXPECT_NEAR(layer->GetThickness(), aloneLayers->GetItem(k)->GetThickness(), 1e-12) << "layer " << j;
            ++k;
        }
        EXPECT_EQ(k, aloneLayers->GetCount());
        // Depth 7 lies below the sand and the clay or loam, inside the gravel.
        EXPECT_DOUBLE_EQ(QueryRef<IBoreholeStresses>(borehole)->GetSzg(0, 7),
                         QueryRef<IBoreholeStresses>(alone)->GetSzg(0, 7));
    }
    // Half way clay and loam are both there; at the first borehole no loam.
    TRef<ISoilLayerList> middle = section->GetItem(0)->GetSoilLayers();
    // Item 0 lies half way between x = 0 and x = 20, so clay and loam are each 0.5 * 3 = 1.5 m
    // thick.
    EXPECT_NEAR(middle->GetItem(1)->GetThickness(), 1.5, 1e-12);
    EXPECT_NEAR(middle->GetItem(2)->GetThickness(), 1.5, 1e-12);
    EXPECT_NEAR(middle->GetItem(3)->GetThickness(), 5, 1e-12) << "down to the explored depth";
    // Item 1 is the first borehole itself, which has no loam.
    EXPECT_DOUBLE_EQ(section->GetItem(1)->GetSoilLayers()->GetItem(2)->GetThickness(), 0);
}

TEST_F(ModelToolsTest, MouthsAreTriangulatedWithEmptyCircumcircles)
{
    // Four distinct mouths, no three of them on one line, bound a quadrilateral, which splits into
    // two triangles.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {0.0, 10.0}, {11.0, 11.0}, {11.0, 11.0}})
        AddBorehole(x, y, 0, {});
    TRef<ITriangulation> triangulation = FTools->GetBoreholeInterpolator()->GetTriangulation();
    ASSERT_TRUE(triangulation);
    EXPECT_EQ(triangulation->GetPointCount(), 4) << "one point for two boreholes at one place";
    EXPECT_EQ(triangulation->GetTriangleCount(), 2);
}

TEST_F(ModelToolsTest, SectionLineCrossesPlatesAtTheirBase)
{
    // A 10 x 10 square contour from the origin.
    TRef<IKVPolygonList> contour = MakeCounted<TKVPolygonList>();
    TRef<IKVPolygon> square = contour->AddNew();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        square->GetPoints()->AddNew(x, y);
    FModel->GetPlates()->CreatePlate(contour.get())->SetDepth(-2);
    // The line y = 5 runs from x = -5 to 15, 20 m long. It enters the square at x = 0 (fraction
    // 0.25) and leaves it at x = 10 (fraction 0.75).
    TRef<IPlateCrossingList> crossings = FTools->GetPlateSectionTool()->GetCrossings(-5, 5, 15, 5);
    ASSERT_EQ(crossings->GetCount(), 1);
    TRef<IPlateCrossing> crossing = crossings->GetItem(0);
    EXPECT_NEAR(crossing->GetStartFraction(), 0.25, 1e-12);
    EXPECT_NEAR(crossing->GetEndFraction(), 0.75, 1e-12);
    EXPECT_DOUBLE_EQ(-crossing->GetValueAt(crossing->GetParam()), -2) << "drawn at the base level";
}

// A jet field of the effective modulus under the left half of a plate,
// through the calculation: inside it E0 is the natural soil's modulus and
// the effective modulus the one the field gives that soil, in the depths
// its columns cross (the soil's own below them); outside it both are the
// soil's.
TEST(StressCalculatorTest, InsideAJetFieldE0IsTheSoilsAndTheEffectiveModulusTheFields)
{
    // The sand lies from 100 down to 94 and the clay from 94 down to 60, under a plate whose base
    // is at 98.
    constexpr double Mouth = 100, Base = 98, SandE = 20e6, ClayE = 12e6;
    TRef<TTaluvoProject> project = MakeCounted<TTaluvoProject>();
    TCalculationTestModel model(project);
    TRef<ISoil> sand = model.AddSoil(SandE, 18e3);
    TRef<ISoil> clay = model.AddSoil(ClayE, 19e3);
    model.AddBorehole(-20, -20, Mouth, {{sand, 6}, {clay, 34}});
    model.AddPlate(0, 0, 20, 20, Base, 200e3);
    TRef<IJetField> field = project->GetModel()->GetJetFields()->CreateRegularField();
    // The field covers only the left half of the 20 x 20 plate, x from 0 to 10.
    field->GetContour()->Assign(TCalculationTestModel::Rectangle(0, 0, 10, 20).get());
    QueryRef<IJetFieldRegular>(field)->SetStep(2);
    field->SetDepth(Base);
    field->SetLength(8); // the columns reach level 90
    for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
        field->GetJetSoil(i)->SetE(300e6);
        field->GetJetSoil(i)->SetD(0.6);
    }
    model.Calculate();
    TRef<IResults> results = project->GetResults();
    ASSERT_TRUE(results->IsValid()) << results->GetInfo()->GetReportText().toStdString();

    // Finds the result node nearest the point, expects it in area 0 and returns its index.
    const auto nodeAt = [&](double x, double y) {
        int32_t area = -1, plate = -1, node = -1;
        TRef<IResultsSoilNode> soilNode;
        double foundX = NAN, foundY = NAN, value = NAN;
        EXPECT_TRUE(results->GetInfo()->FindNodeAtPoint(area, plate, x, y, node, soilNode, foundX, foundY, value));
        EXPECT_EQ(area, 0);
        return node;
    };
    // (3, 10) lies inside the field's contour and (17, 10) outside it.
    const int32_t inside = nodeAt(3, 10), outside = nodeAt(17, 10);
    const double sandReinforced = field->CalcEffectiveE(0, 0), clayReinforced = field->CalcEffectiveE(0, 1);
    // These bounds make sure the field really stiffens both soils, so the equalities below cannot
    // pass by accident.
    ASSERT_GT(sandReinforced, 1.5 * SandE);
    ASSERT_GT(clayReinforced, 1.5 * ClayE);
    TRef<IStressCalculator> moduli = project->GetModelTools()->GetStressCalculator();
    struct TLevel
    {
        double Z, Natural, Inside;
    };
    // Level 97 lies in the sand within the columns, 92 in the clay above their tips at 90, and 86
    // in the clay below the tips, where the clay keeps its own modulus.
    for (const TLevel& level : {TLevel{Base - 1, SandE, sandReinforced}, TLevel{Base - 6, ClayE, clayReinforced},
                                TLevel{Base - 12, ClayE, ClayE}}) {
        EXPECT_EQ(moduli->GetDefMod0(0, inside, level.Z), level.Natural) << level.Z;
        EXPECT_DOUBLE_EQ(moduli->GetDefModEff(0, inside, level.Z), level.Inside) << level.Z;
        EXPECT_EQ(moduli->GetDefMod0(0, outside, level.Z), level.Natural) << level.Z;
        EXPECT_EQ(moduli->GetDefModEff(0, outside, level.Z), level.Natural) << level.Z;
    }
    // Level 101 is above the mouth at 100.
    EXPECT_TRUE(std::isnan(moduli->GetDefModEff(0, inside, Mouth + 1))) << "no soil above the surface";
}

} // namespace
