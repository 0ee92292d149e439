#include "Common/Graphics/Field2D/Data.h"
#include "Common/Graphics/Field2D/ColorData.h"
#include "Common/Graphics/Field2D/ColorRange.h"
#include "Common/Graphics/Field2D/ColorScheme/Colored.h"
#include "Common/Unit_CommonExceptions.h"

#include "Field2DTestSupport.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include <gtest/gtest.h>

namespace {
const std::vector<TLPoint> SixPoints = {{0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {5, 6}};
const std::vector<double> SixValues = {1, 2, 3, 4, 5, 6};

TEST(Field2DData, EmptyItemHasUnitFactorOneAndNoTriangles)
{
    TRef<TField2DDataList> list = MakeCounted<TField2DDataList>();
    TRef<IField2DData> field = list->CreateNewEmpty();
    EXPECT_EQ(field->GetMUCoef(), 1.0);
    EXPECT_TRUE(field->GetTitle().isEmpty());
    EXPECT_TRUE(field->GetMesureUnit().isEmpty());
    EXPECT_EQ(field->GetTriangleCount(), 0);
    EXPECT_EQ(field->GetPointArray(), nullptr);
    EXPECT_EQ(field->GetValueArray(), nullptr);
}

TEST(Field2DData, SetDataCopiesThreePointsAndValuesPerTriangle)
{
    std::vector<TLPoint> points = SixPoints;
    std::vector<double> values = SixValues;
    TRef<IField2DData> field = MakeCounted<TField2DData>();
    field->SetData(points.data(), values.data(), 2);
    points[4].X = 99;
    values[4] = 99;
    EXPECT_EQ(field->GetTriangleCount(), 2);
    EXPECT_EQ(field->GetPoint(4).X, 6);
    EXPECT_EQ(field->GetValue(4), 5);
    EXPECT_EQ(field->GetValueArray()[5], 6);
    EXPECT_NE(field->GetPointArray(), points.data());

    field->SetData(nullptr, nullptr, 0);
    EXPECT_EQ(field->GetTriangleCount(), 0);
    EXPECT_EQ(field->GetPointArray(), nullptr);
}

TEST(Field2DData, ElementGettersNeverReadOutsideTheirArrays)
{
    TRef<IField2DData> field =
        MakeCounted<TField2DData>(QString(), QString(), 1, SixPoints.data(), SixValues.data(), 2);
    EXPECT_TRUE(std::isnan(field->GetValue(6)));
    EXPECT_TRUE(std::isnan(field->GetPoint(-1).X));
    TRef<IField2DColorData> colors = MakeCounted<TField2DColorData>();
    EXPECT_EQ(colors->GetColor(0), 0u);
    EXPECT_TRUE(std::isnan(colors->GetLinePoint(0).Y));
}

TEST(Field2DData, MissingArrayForAPositiveCountRaises)
{
    TRef<IField2DData> field = MakeCounted<TField2DData>();
    EXPECT_THROW(field->SetData(SixPoints.data(), nullptr, 2), ECEInvalidValue);
    TRef<IPileField2DData> piles = MakeCounted<TPileField2DData>();
    EXPECT_THROW(piles->SetData(SixPoints.data(), SixValues.data(), nullptr, SixValues.data(), 3), ECEInvalidValue);
}

TEST(Field2DData, PileCountIsThatOfTheLastSetData)
{
    TRef<IPileField2DData> piles = MakeCounted<TPileField2DData>();
    piles->SetData(SixPoints.data(), SixValues.data(), SixValues.data(), SixValues.data(), 5);
    EXPECT_EQ(piles->GetPileCount(), 5);
    piles->SetData(SixPoints.data(), SixValues.data(), SixValues.data(), SixValues.data(), 2);
    EXPECT_EQ(piles->GetPileCount(), 2);
    EXPECT_EQ(piles->GetDiameter(1), 2);
    EXPECT_TRUE(std::isnan(piles->GetQuadSide(2)));
}

TEST(Field2DData, AddNewAppendsCreateNewDoesNotAndCloneSharesTheItems)
{
    TRef<TField2DDataList> list = MakeCounted<TField2DDataList>();
    for (int i = 0; i < 3; ++i)
        list->AddNew(QStringLiteral("F%1").arg(i), QStringLiteral("мм"), 0.001, SixPoints.data(), SixValues.data(), 2);
    TRef<IField2DData> loose = list->CreateNew(QStringLiteral("X"), QString(), 1, nullptr, nullptr, 0);
    EXPECT_EQ(list->GetCount(), 3);
    TRef<IField2DData> added = list->AddNew(QStringLiteral("F3"), QString(), 1, nullptr, nullptr, 0);
    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list->GetItem(3), added);
    EXPECT_EQ(list->GetItem(0)->GetMUCoef(), 0.001);

    TRef<IField2DDataList> clone = list->Clone();
    EXPECT_NE(static_cast<void*>(clone.get()), static_cast<void*>(static_cast<IField2DDataList*>(list.get())));
    ASSERT_EQ(clone->GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(clone->GetItem(i), list->GetItem(i));
}

TEST(Field2DColorData, TakenOverArraysGiveWholeTrianglesAndLines)
{
    TField2DColorArrays arrays;
    arrays.Points.assign(9, TLPoint{1, 2});
    arrays.Colors.assign(9, 0xFF);
    arrays.LinePoints.assign(4, TLPoint{3, 4});
    arrays.LineColors.assign(4, Field2DIsolineColor);
    const TLPoint* taken = arrays.Points.data();
    TRef<IField2DColorData> data =
        MakeCounted<TField2DColorData>(QStringLiteral("Осадка"), QStringLiteral("мм"), std::move(arrays));
    EXPECT_EQ(data->GetTriangleCount(), 3);
    EXPECT_EQ(data->GetLineCount(), 2);
    EXPECT_EQ(data->GetPointArray(), taken) << "taken over without copying";
    EXPECT_EQ(data->GetLineColor(3), Field2DIsolineColor);
}

TEST(Field2DColorData, ListsMakeItemsFromCopiedArrays)
{
    const uint32_t colors[] = {1, 2, 3, 4, 5, 6};
    TRef<TField2DColorDataList> list = MakeCounted<TField2DColorDataList>();
    TRef<IField2DColorData> item = list->AddNew(QStringLiteral("T"), QStringLiteral("U"), TDigitCountFunc(),
                                                SixPoints.data(), colors, 2, SixPoints.data(), colors, 3);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(item->GetTriangleCount(), 2);
    EXPECT_EQ(item->GetLineCount(), 3);
    EXPECT_EQ(item->GetColor(5), 6u);
    EXPECT_EQ(list->CreateNewEmpty()->GetTriangleCount(), 0);

    TRef<TPileField2DColorDataList> piles = MakeCounted<TPileField2DColorDataList>();
    TRef<IPileField2DColorData> pile = piles->CreateNew(QString(), QString(), TDigitCountFunc(), SixPoints.data(),
                                                        SixValues.data(), SixValues.data(), colors, 4);
    EXPECT_EQ(piles->GetCount(), 0);
    EXPECT_EQ(pile->GetPileCount(), 4);
    EXPECT_EQ(pile->GetColor(3), 4u);
    EXPECT_EQ(piles->Clone()->GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Field2D, InterfaceRules,
    testing::Values(InterfaceRulesCase{"FieldData",
                                       [] { return TRef<IInterface>(MakeCounted<TField2DData>()); },
                                       {IField2DData::IID}},
                    InterfaceRulesCase{"DataSummary",
                                       [] { return TRef<IInterface>(MakeCounted<TField2DDataSummary>(NaN, NaN)); },
                                       {IField2DDataSummary::IID, IInnerField2DDataSummary::IID}},
                    InterfaceRulesCase{"FieldDataList",
                                       [] { return TRef<IInterface>(MakeCounted<TField2DDataList>()); },
                                       {IField2DDataList::IID}},
                    InterfaceRulesCase{"PileColorDataList",
                                       [] { return TRef<IInterface>(MakeCounted<TPileField2DColorDataList>()); },
                                       {IPileField2DColorDataList::IID}},
                    InterfaceRulesCase{"ColoredScheme",
                                       [] { return TRef<IInterface>(MakeCounted<TField2DColorScheme_Colored>()); },
                                       {IField2DColorScheme::IID, IField2DColorScheme_Colored::IID}},
                    InterfaceRulesCase{"ColorRangeList",
                                       [] { return TRef<IInterface>(MakeCounted<TField2DColorRangeList>()); },
                                       {IField2DColorRangeList::IID}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });
} // namespace
