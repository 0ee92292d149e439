#include "Common/Helper/Float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using Doubles = std::vector<double>;
using Ints = std::vector<int32_t>;

struct TSameValueCase
{
    std::string Name;
    double A;
    double B;
    double Epsilon;
    bool Expected;
};

class SameValueTest : public ::testing::TestWithParam<TSameValueCase>
{
};

TEST_P(SameValueTest, FollowsToleranceAndNanRules)
{
    const TSameValueCase& c = GetParam();
    EXPECT_EQ(TFloatHelper::SameValue(c.A, c.B, c.Epsilon), c.Expected);
    EXPECT_EQ(TFloatHelper::SameValue(c.B, c.A, c.Epsilon), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Double, SameValueTest,
                         ::testing::Values(TSameValueCase{"NanNan", NaN, NaN, 0, true},
                                           TSameValueCase{"NanZero", NaN, 0, 0, false},
                                           TSameValueCase{"NanWithWideTolerance", NaN, 1, 1e300, false},
                                           TSameValueCase{"RelativeTiny", 1, 1 + 1e-13, 0, true},
                                           TSameValueCase{"RelativeTooFar", 1, 1 + 1e-11, 0, false},
                                           TSameValueCase{"ScaledByMagnitude", 1e6, 1e6 + 1e-7, 0, true},
                                           TSameValueCase{"ScaledByMagnitudeTooFar", 1e6, 1e6 + 1e-5, 0, false},
                                           TSameValueCase{"FloorOfTolerance", 0, 1e-13, 0, true},
                                           TSameValueCase{"AboveFloor", 0, 1e-11, 0, false},
                                           TSameValueCase{"GivenTolerance", 1, 1.001, 0.01, true},
                                           TSameValueCase{"OutsideGivenTolerance", 1, 1.02, 0.01, false},
                                           TSameValueCase{"InfinitiesDifferByNan", Inf, Inf, 0, false}),
                         [](const auto& info) { return info.param.Name; });

TEST(FloatHelperSameValue, SingleAndExtendedUseTheirOwnResolution)
{
    EXPECT_TRUE(TFloatHelper::SameValue(1.0f, 1.00005f));
    EXPECT_FALSE(TFloatHelper::SameValue(1.0f, 1.001f));
    EXPECT_TRUE(TFloatHelper::SameValue(1.0L, 1.0L + 1e-17L));
    EXPECT_FALSE(TFloatHelper::SameValue(1.0L, 1.0L + 1e-15L));
    EXPECT_TRUE(TFloatHelper::SameValue(std::nanf(""), std::nanf("")));
    EXPECT_FALSE(TFloatHelper::SameValue(std::nanl(""), 0.0L));
}

TEST(FloatHelperMagnitudes, ReturnSignedArgumentAndTieGivesB)
{
    EXPECT_EQ(TFloatHelper::MinByAbs(-2.0, 2.0), 2.0);
    EXPECT_EQ(TFloatHelper::MaxByAbs(-2.0, 2.0), 2.0);
    EXPECT_EQ(TFloatHelper::MinByAbs(-1.0, 2.0), -1.0);
    EXPECT_EQ(TFloatHelper::MaxByAbs(-3.0, 2.0), -3.0);
    EXPECT_EQ(TFloatHelper::AbsMin(-3.0, 2.0), 2.0);
    EXPECT_EQ(TFloatHelper::AbsMax(-3.0, 2.0), 3.0);
    EXPECT_EQ(TFloatHelper::MinByAbs(-1.0f, 2.0f), -1.0f);
    EXPECT_EQ(TFloatHelper::MaxByAbs(-3.0L, 2.0L), -3.0L);
}

struct TRelCase
{
    std::string Name;
    double A;
    double B;
    double Expected; // NaN: the result must be NaN
    bool By1;
};

class RelDifferenceTest : public ::testing::TestWithParam<TRelCase>
{
};

TEST_P(RelDifferenceTest, Computes)
{
    const TRelCase& c = GetParam();
    const double r = c.By1 ? TFloatHelper::RelDifferenceBy1(c.A, c.B) : TFloatHelper::RelDifference(c.A, c.B);
    if (std::isnan(c.Expected))
        EXPECT_TRUE(std::isnan(r)) << r;
    else
        EXPECT_DOUBLE_EQ(r, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelDifferenceTest,
    ::testing::Values(TRelCase{"SameSign", 1, 3, 1, false}, TRelCase{"SumZero", -1, 1, 2, false},
                      TRelCase{"DifferentSigns", -2, 1, 1.5, false}, TRelCase{"AZero", 0, 5, 5, false},
                      TRelCase{"BothNearZero", 1e-13, -1e-13, 0, false}, TRelCase{"BothNan", NaN, NaN, 0, false},
                      TRelCase{"OneNan", NaN, 1, NaN, false}, TRelCase{"SameInfinities", Inf, Inf, 0, false},
                      TRelCase{"OppositeInfinities", Inf, -Inf, Inf, false},
                      TRelCase{"OneInfinity", 1, -Inf, Inf, false}, TRelCase{"By1", 2, 3, 0.5, true},
                      TRelCase{"By1AZero", 0, 3, 3, true}, TRelCase{"By1OneNan", 2, NaN, NaN, true}),
    [](const auto& info) { return info.param.Name; });

TEST(FloatHelperClamping, ForcesAndOrders)
{
    EXPECT_EQ(TFloatHelper::ForceInRange(0, 10, NaN), 0);
    EXPECT_EQ(TFloatHelper::ForceInRange(0, 10, -1), 0);
    EXPECT_EQ(TFloatHelper::ForceInRange(0, 10, 11), 10);
    EXPECT_EQ(TFloatHelper::ForceInRange(0, 10, 4), 4);
    EXPECT_EQ(TFloatHelper::ForceNonNegative(-1), 0);
    EXPECT_TRUE(std::isnan(TFloatHelper::ForceNonNegative(NaN)));
    EXPECT_EQ(TFloatHelper::ForceNonPositive(NaN), 0);
    EXPECT_EQ(TFloatHelper::ForceNonPositive(-2), -2);
    double a = 5, b = 1;
    TFloatHelper::ForceMinMax(a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
    double lo = 0, hi = 0;
    TFloatHelper::ForceMinMax(7, 3, lo, hi);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 7);
    EXPECT_EQ(TFloatHelper::ZeroIfNan(NaN), 0);
    EXPECT_EQ(TFloatHelper::ZeroIfNan(2.5), 2.5);
}

TEST(FloatHelperSmartInRange, BoundsInEitherOrderAndOnBoundCountsAsBound)
{
    EXPECT_TRUE(TFloatHelper::SmartInRange(5, 10, 0, false, 0));
    EXPECT_FALSE(TFloatHelper::SmartInRange(10, 0, 10, false, 0));
    EXPECT_TRUE(TFloatHelper::SmartInRange(10, 0, 10, true, 0));
    EXPECT_FALSE(TFloatHelper::SmartInRange(0.05, 0, 10, false, 0.1)); // within eps of a bound
    EXPECT_TRUE(TFloatHelper::SmartInRange(-0.05, 0, 10, true, 0.1));
    EXPECT_FALSE(TFloatHelper::SmartInRange(11, 0, 10, true, 0));
    EXPECT_FALSE(TFloatHelper::SmartInRange(NaN, 0, 10, true, 0));
}

TEST(FloatHelperArrays, IndexSearchesAndExtremes)
{
    EXPECT_EQ(TFloatHelper::IndexOf(Doubles{}, 1.0), -1);
    EXPECT_EQ(TFloatHelper::IndexOf(Doubles{1, NaN, 3}, NaN), 1);
    EXPECT_EQ(TFloatHelper::IndexOf(Doubles{1, 2, 2}, 2 + 1e-14), 1);
    EXPECT_EQ(TFloatHelper::IndexOf(Ints{4, 5, 5}, 5), 1);
    EXPECT_EQ(TFloatHelper::IndexOfMin(Doubles{2, 1, 1}), 1);
    EXPECT_EQ(TFloatHelper::IndexOfMax(Ints{1, 3, 3}), 1);
    EXPECT_EQ(TFloatHelper::IndexOfMin(Ints{}), -1);
    EXPECT_FALSE(TFloatHelper::IsAllEqual(Doubles{}));
    EXPECT_TRUE(TFloatHelper::IsAllEqual(Doubles{4}));
    EXPECT_TRUE(TFloatHelper::IsAllEqual(Doubles{NaN, NaN}));
    EXPECT_FALSE(TFloatHelper::IsAllEqual(Doubles{1, 1, 1.1}));
}

TEST(FloatHelperArrays, BinarySearchFindsEveryElementInBothOrders)
{
    const Ints asc{1, 3, 5, 7, 9, 11};
    const Ints desc{11, 9, 7, 5, 3, 1};
    for (size_t i = 0; i < asc.size(); ++i) {
        EXPECT_EQ(TFloatHelper::BinarySearch(asc, asc[i], true), static_cast<int32_t>(i));
        EXPECT_EQ(TFloatHelper::BinarySearch(desc, desc[i], false), static_cast<int32_t>(i));
    }
    EXPECT_EQ(TFloatHelper::BinarySearch(asc, 4, true), -1);
    EXPECT_EQ(TFloatHelper::BinarySearch(asc, 0, true), -1);
    EXPECT_EQ(TFloatHelper::BinarySearch(asc, 12, true), -1);
    EXPECT_EQ(TFloatHelper::BinarySearch(Ints{}, 1, true), -1);
    const Doubles d{0.5, 1.5, 2.5, 3.5};
    EXPECT_EQ(TFloatHelper::BinarySearch(d, 2.5 + 1e-14, true), 2);
    EXPECT_EQ(TFloatHelper::BinarySearch(d, 2.0, true), -1);
}

TEST(FloatHelperArrays, NearestValues)
{
    const Doubles v{1, 5, 9};
    EXPECT_EQ(TFloatHelper::GetNearestLesserOrEqualValue(v, 6, -1), 5);
    EXPECT_EQ(TFloatHelper::GetNearestLesserOrEqualValue(v, 0, -1), -1);
    EXPECT_EQ(TFloatHelper::GetNearestLesserOrEqualValue(v, 9, -1), 9);
    EXPECT_EQ(TFloatHelper::GetNearestGreaterOrEqualValue(v, 6, -1), 9);
    EXPECT_EQ(TFloatHelper::GetNearestGreaterOrEqualValue(v, 10, -1), -1);
    EXPECT_EQ(TFloatHelper::GetNearestGreaterOrEqualValue(Doubles{9, 7, 8}, 6, -1), 7);
}

TEST(FloatHelperArrays, SortIsStableSelection)
{
    EXPECT_EQ(TFloatHelper::Sort(Doubles{3, 1, 2}, true), (Doubles{1, 2, 3}));
    EXPECT_EQ(TFloatHelper::Sort(Ints{3, 1, 2}, false), (Ints{3, 2, 1}));
    std::vector<int32_t> oldIndices;
    EXPECT_EQ(TFloatHelper::SortIndices(Doubles{3, 1, 2}, true, oldIndices), (Ints{1, 2, 0}));
    EXPECT_EQ(oldIndices, (Ints{2, 0, 1}));
    // Equal values keep their source order.
    EXPECT_EQ(TFloatHelper::SortIndices(Doubles{2, 1, 2, 1}, true), (Ints{1, 3, 0, 2}));
    EXPECT_EQ(TFloatHelper::SortIndices(Doubles{2, 1, 2, 1}, false), (Ints{0, 2, 1, 3}));
    EXPECT_TRUE(TFloatHelper::Sort(Doubles{}, true).empty());
}

TEST(FloatHelperArrays, DeleteDuplicatesKeepsLastOccurrence)
{
    EXPECT_EQ(TFloatHelper::DeleteDuplicates(Doubles{1, 2, 1, 3}), (Doubles{2, 1, 3}));
    EXPECT_EQ(TFloatHelper::DeleteDuplicates(Doubles{1, 1 + 1e-14}), (Doubles{1, 1 + 1e-14})); // exact equality
    EXPECT_TRUE(TFloatHelper::DeleteDuplicates(Doubles{}).empty());
}

TEST(FloatHelperArrays, ExcludeValuesPacksKeptValuesAtStart)
{
    EXPECT_EQ(TFloatHelper::ExcludeValues(Doubles{1, 2, 3, 2}, Doubles{2}), (Doubles{1, 3, 0, 0}));
    EXPECT_EQ(TFloatHelper::ExcludeValues(Doubles{1, 2}, Doubles{}), (Doubles{1, 2}));
    EXPECT_TRUE(TFloatHelper::ExcludeValues(Doubles{}, Doubles{1}).empty());
}

} // namespace
