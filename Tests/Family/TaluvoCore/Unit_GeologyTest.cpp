// Soils with their derived values, boreholes with consistent layer levels,
// as the panels and the soils table edit them.
#include "Family/TaluvoCore/Unit_Geology.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The geology is built on its own, but with the project's notifier and soil settings. Its edits
// therefore land on the project's undo manager, and the tests undo through FUndo.
class GeologyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = MakeCounted<TTaluvoProject>();
        FUndo = FProject->GetUndoManager();
        FGeology = MakeCounted<TGeology>(FProject->GetNotifier(), FProject->GetSettings()->GetSoil());
    }

    TRef<TTaluvoProject> FProject;
    TRef<IUndoManager> FUndo;
    TRef<IGeology> FGeology;
};

TEST_F(GeologyTest, SoilDerivesPorositySaturationAndSaturatedWeight)
{
    TRef<ISoil> soil = FGeology->GetSoils()->AddSoil();
    soil->SetGamma(19e3);
    soil->SetW(0.25);
    soil->SetVoidRatio(0.7);
    // Dry unit weight is gamma / (1 + w): 19000 / 1.25 = 15200.
    const double gammaD = 19e3 / 1.25;
    // Porosity is e / (1 + e): 0.7 / 1.7 ≈ 0.412.
    EXPECT_NEAR(soil->GetPorosity(), 0.7 / 1.7, 1e-12);
    // Saturation is w·γd·(1 + e) / (e·γw), worked from the same dry weight.
    EXPECT_NEAR(soil->GetSr(), 0.25 * gammaD * 1.7 / (0.7 * TSoil::GammaW), 1e-12);
    // In the default mode, the saturated weight is derived as γd + n·γw.
    EXPECT_NEAR(soil->GetGammaSat(), gammaD + 0.7 / 1.7 * TSoil::GammaW, 1e-9);
    EXPECT_NEAR(soil->GetRho(), 19e3 / TSoil::G, 1e-9);

    // One undo clears the void ratio. The values derived from it must fall back to NaN in the same
    // step.
    FUndo->Undo();
    EXPECT_TRUE(std::isnan(soil->GetVoidRatio()));
    EXPECT_TRUE(std::isnan(soil->GetPorosity())) << "the derived values belong to the same step";
    EXPECT_TRUE(std::isnan(soil->GetGammaSat()));
}

TEST_F(GeologyTest, EnteredSaturatedWeightIsKeptUnderManualSaturation)
{
    // In manual mode the entered saturated density is kept. Setting gamma, w and e afterwards must
    // not overwrite GammaSat, which stays RhoSat·G.
    FProject->GetSettings()->GetSoil()->SetWeightSatType(TWeightSatType::wstManual);
    TRef<ISoil> soil = FGeology->GetSoils()->AddSoil();
    soil->SetRhoSat(2.0e3);
    soil->SetGamma(19e3);
    soil->SetW(0.25);
    soil->SetVoidRatio(0.7);
    EXPECT_NEAR(soil->GetGammaSat(), 2.0e3 * TSoil::G, 1e-9);
}

TEST_F(GeologyTest, LayerLevelsFollowThicknessesAndTheMouth)
{
    TRef<IBorehole> borehole = FGeology->GetBoreholes()->CreateBorehole(10, 20);
    borehole->GetPosition()->SetZ(100);
    TRef<ISoilLayerList> layers = borehole->GetSoilLayers();
    // A layer may be added with no soil.
    TRef<ISoilLayer> top = layers->AddLayer(nullptr, 2);
    TRef<ISoilLayer> bottom = layers->AddLayer(FGeology->GetSoils()->AddSoil(), 3);
    // ZRel is the depth of a layer's bottom below the mouth: 2 + 3 = 5, so ZAbs is 100 - 5 = 95.
    EXPECT_DOUBLE_EQ(bottom->GetZRel(), 5);
    EXPECT_DOUBLE_EQ(bottom->GetZAbs(), 95);

    // An absolute bottom at 94 is a depth of 6, so the bottom layer's thickness becomes 6 - 2 = 4.
    bottom->SetZAbs(94);
    EXPECT_DOUBLE_EQ(bottom->GetThickness(), 4);
    // The top thins to 1.5 m. The bottom keeps its 4 m, so its bottom is at 5.5. Raising the mouth
    // to 110 then gives 110 - 5.5 = 104.5.
    top->SetZRel(1.5);
    EXPECT_DOUBLE_EQ(bottom->GetZRel(), 5.5) << "the layers below keep their thickness";
    borehole->GetPosition()->SetZ(110);
    EXPECT_DOUBLE_EQ(bottom->GetZAbs(), 104.5);

    // Depths are looked up against the layer bottoms 1.5 and 5.5. A depth below the last bottom,
    // or above the mouth, gives -1.
    EXPECT_EQ(layers->FindLayerIndex(0.5), 0);
    EXPECT_EQ(layers->FindLayerIndex(3), 1);
    EXPECT_EQ(layers->FindLayerIndex(6), -1);
    EXPECT_EQ(layers->FindLayerIndex(-1), -1);
    // CreateLayer makes a layer that belongs to no list or borehole.
    EXPECT_TRUE(std::isnan(layers->CreateLayer()->GetZRel())) << "a layer in no borehole has no level";
}

TEST_F(GeologyTest, WaterLayersTakeRelativeOrAbsoluteLevels)
{
    TRef<IBorehole> borehole = FGeology->GetBoreholes()->CreateBorehole(0, 0);
    borehole->GetPosition()->SetZ(100);
    TRef<IWaterLayerList> water = borehole->GetWaterLayers();
    // Relative and absolute levels are tied through the mouth at 100: absolute = 100 - relative.
    TRef<IWaterLayer> zeros = water->AddLayer(0, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(zeros->GetGroundwaterLevelAbs(), 100);
    // Given only absolute levels, the relative ones are derived: 100 - 98 = 2 and 100 - 97 = 3.
    TRef<IWaterLayer> absolute = water->AddLayer(std::nan(""), std::nan(""), 98, 97, 1);
    EXPECT_DOUBLE_EQ(absolute->GetGroundwaterLevelRel(), 2);
    EXPECT_DOUBLE_EQ(absolute->GetAquitardLevelRel(), 3);
    // 100 - 96 = 4.
    absolute->SetAquitardLevelAbs(96);
    EXPECT_DOUBLE_EQ(absolute->GetAquitardLevelRel(), 4);
    EXPECT_TRUE(std::isnan(water->AddNewLayer()->GetHead()));
}

TEST_F(GeologyTest, CreatedBoreholesGetIDsAndUndoKeepsThem)
{
    TRef<IBoreholeList> boreholes = FGeology->GetBoreholes();
    TRef<IBorehole> first = boreholes->CreateBorehole(0, 0);
    TRef<IBorehole> second = boreholes->CreateBorehole(5, 0);
    // IDs start at 1 and follow the order of creation.
    EXPECT_EQ(first->GetID(), 1);
    EXPECT_EQ(second->GetID(), 2);
    EXPECT_EQ(boreholes->GetItemByID(2).get(), second.get());
    // Undo removes the second borehole, so its ID no longer finds anything. Redo brings back the
    // same object under the same ID.
    FUndo->Undo();
    EXPECT_EQ(boreholes->GetCount(), 1);
    EXPECT_FALSE(boreholes->GetItemByID(2));
    FUndo->Redo();
    EXPECT_EQ(boreholes->GetItemByID(2).get(), second.get());
}

TEST_F(GeologyTest, MouthMovesAreReportedWithThePointAsSender)
{
    auto subscriber = MakeCounted<TRecordingSubscriber>();
    FProject->Subscribe(subscriber);
    TRef<IBorehole> borehole = FGeology->GetBoreholes()->CreateBorehole(0, 0);
    // The notifications from creating the borehole are dropped, so only the two moves are counted.
    subscriber->Calls.clear();
    TRef<IKVPoint> mouth = QueryRef<IKVPoint>(borehole->GetPosition());
    ASSERT_TRUE(mouth);
    mouth->SetX(3);
    borehole->GetPosition()->SetZ(7);
    // Each setter gives two notifications, four in all. The second of each pair carries the field
    // that changed.
    ASSERT_EQ(subscriber->Calls.size(), 4u);
    EXPECT_EQ(subscriber->Calls[1].FieldID, FieldIDs::PointX);
    EXPECT_EQ(subscriber->Calls[3].FieldID, FieldIDs::PointZ);
    // The sender of the Z change is the position point, not the borehole.
    EXPECT_TRUE(Supports<IKVPoint3d>(subscriber->Calls[3].Sender));
    // Each setter is its own undo step, so two undos bring back both coordinates.
    FUndo->Undo();
    FUndo->Undo();
    EXPECT_DOUBLE_EQ(mouth->GetX(), 0);
    EXPECT_DOUBLE_EQ(borehole->GetPosition()->GetZ(), 0);
}

} // namespace
