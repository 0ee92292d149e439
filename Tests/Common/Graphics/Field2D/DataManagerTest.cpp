#include "Common/Graphics/Field2D/DataManager.h"
#include "Common/Unit_CommonExceptions.h"

#include "Field2DTestSupport.h"

#include <gtest/gtest.h>

namespace {
const std::vector<TLPoint> Points = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {3, 0}, {2, 1}};
const std::vector<double> Values = {1, 2, 3, 4, 5, NaN};

class Field2DDataManagerTest : public testing::Test
{
protected:
    int32_t AddField(double muCoef = 1, int32_t triangleCount = 2)
    {
        return Manager->AddSourceData(QStringLiteral("Осадка"), QStringLiteral("мм"), muCoef, FieldSettings,
                                      Points.data(), Values.data(), triangleCount);
    }

    TRef<TField2DDataManager> Manager = MakeCounted<TField2DDataManager>();
    TRef<IOneField2DSettings> FieldSettings = MakeCounted<TFakeOneFieldSettings>();
};

TEST_F(Field2DDataManagerTest, NewManagerHasNoSourcesAndTheDefaultColouring)
{
    EXPECT_EQ(Manager->GetCount(), 0);
    EXPECT_EQ(Manager->GetCurrIndex(), 0);
    TRef<IField2DSettings> settings = Manager->GetSettings();
    EXPECT_EQ(settings->GetCalculationType(), TF2DCalculationType::f2dctIsolines);
    EXPECT_EQ(settings->GetRangeCount(), 10);
    EXPECT_FALSE(settings->GetIsEqualSteps());

    // The scheme runs from blue (ABGR 0x00FF0000) to red (0x000000FF): one
    // range per end on a two-range scale shows both.
    settings->SetRangeCount(2);
    AddField();
    TRef<IField2DColorRangeList> ranges = Manager->GetCurrColorRangeList();
    ASSERT_EQ(ranges->GetCount(), 2);
    EXPECT_EQ(ranges->GetItem(0)->GetColor(), 0x00FF0000u);
    EXPECT_EQ(ranges->GetItem(1)->GetColor(), 0x000000FFu);
}

TEST_F(Field2DDataManagerTest, CurrentItemsOfAnEmptyManagerAreNil)
{
    EXPECT_FALSE(Manager->GetCurrOutputData());
    EXPECT_FALSE(Manager->GetCurrColorRangeList());
    EXPECT_FALSE(Manager->GetCurrDataSummary());
    EXPECT_FALSE(Manager->GetCurrFieldSettings());
}

TEST_F(Field2DDataManagerTest, NoCurrentSourceReadsNil)
{
    EXPECT_EQ(AddField(), 0);
    EXPECT_EQ(AddField(), 1);
    EXPECT_EQ(Manager->GetCount(), 2);
    for (const int32_t index : {-1, 2}) {
        Manager->SetCurrIndex(index);
        EXPECT_FALSE(Manager->GetCurrOutputData()) << index;
        EXPECT_FALSE(Manager->GetCurrColorRangeList()) << index;
        EXPECT_FALSE(Manager->GetCurrDataSummary()) << index;
    }
    Manager->SetCurrIndex(1);
    EXPECT_EQ(Manager->GetCurrFieldSettings(), FieldSettings);
}

TEST_F(Field2DDataManagerTest, ReadsCalculateOnceUntilTheSourceIsSetAnew)
{
    AddField();
    TRef<IField2DColorData> first = Manager->GetCurrOutputData();
    TRef<IField2DColorRangeList> ranges = Manager->GetCurrColorRangeList();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetTitle(), QStringLiteral("Осадка"));
    EXPECT_EQ(Manager->GetCurrOutputData(), first);
    EXPECT_EQ(Manager->GetCurrColorRangeList(), ranges);

    const std::vector<double> values = {10, 20, 30};
    Manager->SetSourceData(0, Points.data(), values.data(), 1);
    TRef<IField2DColorData> second = Manager->GetCurrOutputData();
    EXPECT_NE(second, first);
    EXPECT_EQ(Manager->GetCurrDataSummary()->GetMaximum(), 30);
    EXPECT_EQ(Manager->GetSourceDatas()->GetItem(0)->GetTitle(), QStringLiteral("Осадка")) << "title stays";
}

TEST_F(Field2DDataManagerTest, SummaryIsOnScaledValuesAndSkipsPointsWithoutValue)
{
    const std::vector<double> values = {1, 2, 3, 4, 5, NaN};
    Manager->AddSourceData(QString(), QString(), 0.001, FieldSettings, Points.data(), values.data(), 2);
    TRef<IField2DDataSummary> summary = Manager->GetCurrDataSummary();
    EXPECT_DOUBLE_EQ(summary->GetMinimum(), 0.001);
    EXPECT_DOUBLE_EQ(summary->GetMaximum(), 0.005);
    EXPECT_DOUBLE_EQ(Manager->GetCurrColorRangeList()->GetItem(0)->GetValue1(), 0.001);
}

TEST_F(Field2DDataManagerTest, SourceWithoutTrianglesHasNilOutputAndRangesAndAnUnsetSummary)
{
    AddField(1, 0);
    EXPECT_FALSE(Manager->GetCurrOutputData());
    EXPECT_FALSE(Manager->GetCurrColorRangeList());
    TRef<IField2DDataSummary> summary = Manager->GetCurrDataSummary();
    ASSERT_TRUE(summary);
    EXPECT_TRUE(std::isnan(summary->GetMinimum()));
    EXPECT_TRUE(std::isnan(summary->GetMaximum()));
}

TEST_F(Field2DDataManagerTest, SetSourceDataOutsideTheSourcesRaisesAndChangesNothing)
{
    AddField();
    AddField();
    EXPECT_THROW(Manager->SetSourceData(5, Points.data(), Values.data(), 1), ECEInvalidValue);
    EXPECT_THROW(Manager->SetSourceData(-1, Points.data(), Values.data(), 1), ECEInvalidValue);
    EXPECT_EQ(Manager->GetSourceDatas()->GetItem(1)->GetTriangleCount(), 2);
}

TEST_F(Field2DDataManagerTest, ChangedSettingsDoNotTouchTheCacheOfAValidSource)
{
    AddField();
    const int32_t count = Manager->GetCurrColorRangeList()->GetCount();
    Manager->GetSettings()->SetRangeCount(2);
    EXPECT_EQ(Manager->GetCurrColorRangeList()->GetCount(), count);
}

TEST_F(Field2DDataManagerTest, ClearDropsTheSourcesAndKeepsTheCurrentIndex)
{
    AddField();
    Manager->SetCurrIndex(0);
    Manager->ClearSourceData();
    EXPECT_EQ(Manager->GetCount(), 0);
    EXPECT_EQ(Manager->GetCurrIndex(), 0);
    EXPECT_FALSE(Manager->GetCurrOutputData());
    EXPECT_EQ(AddField(), 0);
    EXPECT_TRUE(Manager->GetCurrOutputData());
}

TEST_F(Field2DDataManagerTest, FailedCalculationLeavesTheSourceStaleAndIsTriedAgain)
{
    AddField();
    Manager->GetSettings()->SetCalculationType(static_cast<TF2DCalculationType>(9));
    EXPECT_THROW(Manager->GetCurrOutputData(), ECEInvalidValue);
    Manager->GetSettings()->SetCalculationType(TF2DCalculationType::f2dctTriangle);
    TRef<IField2DColorData> output = Manager->GetCurrOutputData();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->GetTriangleCount(), 1) << "the triangle with a point without value is left out";
}

TEST(Field2DPileDataManager, ColoursPilesLazilyAndGreysAPileWithoutValue)
{
    const std::vector<TLPoint> points = {{0, 0}, {1, 0}, {2, 0}};
    const std::vector<double> diameters = {0.3, 0.4, 0.5};
    const std::vector<double> values = {1, NaN, 3};
    TRef<TPileField2DDataManager> manager = MakeCounted<TPileField2DDataManager>();
    EXPECT_FALSE(manager->GetCurrOutputData());
    EXPECT_EQ(manager->AddSourceData(QStringLiteral("N"), QStringLiteral("кН"), 1000, nullptr, points.data(),
                                     diameters.data(), diameters.data(), values.data(), 3),
              0);
    TRef<IPileField2DColorData> output = manager->GetCurrOutputData();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->GetPileCount(), 3);
    EXPECT_EQ(output->GetColor(1), Field2DNoValueColor);
    EXPECT_EQ(output->GetDiameter(2), 0.5);
    EXPECT_EQ(manager->GetCurrDataSummary()->GetMaximum(), 3000);
    EXPECT_EQ(manager->GetCurrOutputData(), output);

    EXPECT_THROW(manager->SetSourceData(1, points.data(), diameters.data(), diameters.data(), values.data(), 3),
                 ECEInvalidValue);
    manager->SetSourceData(0, points.data(), diameters.data(), diameters.data(), values.data(), 2);
    EXPECT_EQ(manager->GetCurrOutputData()->GetPileCount(), 2);
}
} // namespace
