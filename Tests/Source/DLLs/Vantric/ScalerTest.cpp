// The painter library's scalers, made by its factory.
#include "Tests/Source/DLLs/Vantric/VantricLibrary.h"

#include "Common/Unit_CommonExceptions.h"

#include <cmath>
#include <string>

namespace {

struct TScalerCase
{
    std::string Name;
    double Phys[4];
    double Screen[4];
    bool IsEqualAxes;
    TEqualAxesAdjustMethod Method;
    // Expected: PhysToScreen of (X, Y) and the shown physical X range.
    double X, Y, ScreenX, ScreenY, UPhysX1, UPhysX2;
};

void PrintTo(const TScalerCase& c, std::ostream* os) { *os << c.Name; }

class ScalerTableTest : public testing::TestWithParam<TScalerCase>
{
};

TEST_P(ScalerTableTest, MapsBothWays)
{
    const TScalerCase& c = GetParam();
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IBoundScaler> scaler = factory->CreateBoundScaler(c.Phys[0], c.Phys[1], c.Phys[2], c.Phys[3], c.Screen[0],
                                                           c.Screen[1], c.Screen[2], c.Screen[3], c.IsEqualAxes);
    scaler->SetEqualAxesAdjustMethod(c.Method);
    EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(c.X), c.ScreenX);
    EXPECT_DOUBLE_EQ(scaler->PhysToScreenY(c.Y), c.ScreenY);
    EXPECT_DOUBLE_EQ(scaler->ScreenToPhysX(c.ScreenX), c.X);
    EXPECT_DOUBLE_EQ(scaler->ScreenToPhysY(c.ScreenY), c.Y);
    EXPECT_DOUBLE_EQ(scaler->GetUPhysX1(), c.UPhysX1);
    EXPECT_DOUBLE_EQ(scaler->GetUPhysX2(), c.UPhysX2);
}

INSTANTIATE_TEST_SUITE_P(Scalers, ScalerTableTest,
                         testing::Values(TScalerCase{"Stretched",
                                                     {0, 0, 100, 50},
                                                     {0, 0, 200, 200},
                                                     false,
                                                     TEqualAxesAdjustMethod::eaamMax,
                                                     50,
                                                     25,
                                                     100,
                                                     100,
                                                     0,
                                                     100},
                                         TScalerCase{"EqualAxesFillsScreen",
                                                     {0, 0, 100, 50},
                                                     {0, 0, 200, 200},
                                                     true,
                                                     TEqualAxesAdjustMethod::eaamMax,
                                                     50,
                                                     0,
                                                     100,
                                                     0,
                                                     25,
                                                     75},
                                         TScalerCase{"EqualAxesShowsAll",
                                                     {0, 0, 100, 50},
                                                     {0, 0, 200, 200},
                                                     true,
                                                     TEqualAxesAdjustMethod::eaamMin,
                                                     50,
                                                     0,
                                                     100,
                                                     0,
                                                     0,
                                                     100},
                                         TScalerCase{"YUpOnYDown",
                                                     {0, 0, 100, 100},
                                                     {0, 100, 200, 0},
                                                     true,
                                                     TEqualAxesAdjustMethod::eaamY,
                                                     50,
                                                     100,
                                                     100,
                                                     0,
                                                     -50,
                                                     150},
                                         TScalerCase{"DegenerateAxisMapsToBase",
                                                     {5, 0, 5, 10},
                                                     {0, 0, 100, 100},
                                                     false,
                                                     TEqualAxesAdjustMethod::eaamMax,
                                                     5,
                                                     10,
                                                     0,
                                                     100,
                                                     5,
                                                     5}),
                         [](const testing::TestParamInfo<TScalerCase>& info) { return info.param.Name; });

TEST(ScalerTest, NegativeFactorKeepsItsSignUnderEqualAxes)
{
    TRef<IBGFactory> factory = VantricFactory();
    // Y factor -4, X factor 2; eaamY makes both of magnitude 4.
    TRef<IBoundScaler> scaler = factory->CreateBoundScaler(0, 0, 100, 50, 0, 200, 200, 0, true);
    scaler->SetEqualAxesAdjustMethod(TEqualAxesAdjustMethod::eaamY);
    TRef<IKVPoint> coefs = QueryRef<ICustomScaler>(scaler)->GetPhysToScreenCoefs();
    EXPECT_DOUBLE_EQ(coefs->GetX(), 4);
    EXPECT_DOUBLE_EQ(coefs->GetY(), -4);
}

TEST(ScalerTest, NaNBoundKeepsThePreviousMapping)
{
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IBoundScaler> scaler = factory->CreateBoundScaler(0, 0, 100, 100, 0, 0, 200, 200, false);
    scaler->SetPhysX2(NAN);
    EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(50), 100);
    scaler->SetPhysX2(50);
    EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(50), 200);

    TRef<IBoundScaler> empty = factory->CreateBoundScaler();
    EXPECT_TRUE(std::isnan(empty->PhysToScreenX(1)));
}

TEST(ScalerTest, ZoomAndPanMoveThePhysicalBound)
{
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IBoundScaler> scaler = factory->CreateBoundScaler(0, 0, 100, 100, 0, 0, 100, 100, false);
    scaler->ScaleByScreenPoint(50, 50, 1);
    EXPECT_DOUBLE_EQ(scaler->GetPhysX2(), 100);
    scaler->ScaleByScreenPoint(50, 50, 0.5);
    EXPECT_DOUBLE_EQ(scaler->GetPhysX1(), 25);
    EXPECT_DOUBLE_EQ(scaler->GetPhysX2(), 75);
    scaler->TranslateByScreen(0, 0);
    EXPECT_DOUBLE_EQ(scaler->GetPhysX1(), 25);
    scaler->TranslateByScreen(20, 0); // 20 px = 10 units now
    EXPECT_DOUBLE_EQ(scaler->GetPhysX1(), 35);
}

TEST(ScalerTest, InvalidAlignmentRaises)
{
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IBoundScaler> scaler = factory->CreateBoundScaler(0, 0, 100, 100, 0, 0, 100, 100, true);
    EXPECT_THROW(scaler->SetHAlign(static_cast<THAlign>(7)), ECEInvalidValue);
}

TEST(ScalerTest, CentredScalerUsesTheSideOfTheSmallerFactor)
{
    TRef<IBGFactory> factory = VantricFactory();
    TRef<IKVPoint> centerPhys = factory->CreatePoint(20, NAN);
    TRef<IKVPoint> centerScreen = factory->CreatePoint(500, NAN);
    TRef<IBoundScalerWithCenter> scaler =
        factory->CreateBoundScalerWithCenter(0, 0, 100, 10, 0, 0, 1000, 100, false, centerPhys, centerScreen);
    EXPECT_DOUBLE_EQ(scaler->GetPhysX1(), 20);
    EXPECT_DOUBLE_EQ(scaler->GetScreenX1(), 500);
    EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(100), 1000);
    EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(20), 500);
    EXPECT_DOUBLE_EQ(scaler->GetPhysY2(), 10) << "an axis with a NaN centre keeps its bounds";
}

} // namespace
