#include "Common/Helper/Arrays.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;

struct TInsertCase
{
    std::string Name;
    Ints Start;
    int32_t Position;
    bool Expected;
    Ints Result;
};

class AddElemToArrayTest : public ::testing::TestWithParam<TInsertCase>
{
};

TEST_P(AddElemToArrayTest, InsertsAtChosenIndex)
{
    const TInsertCase& c = GetParam();
    Ints dest = c.Start;
    EXPECT_EQ(TArrayHelper<int>::AddElemToArray(dest, 99, c.Position), c.Expected);
    EXPECT_EQ(dest, c.Result);
}

INSTANTIATE_TEST_SUITE_P(Positions, AddElemToArrayTest,
                         ::testing::Values(TInsertCase{"EmptyMinusOne", {}, -1, true, {99}},
                                           TInsertCase{"EmptyZero", {}, 0, true, {99}},
                                           TInsertCase{"EmptyPastEnd", {}, 7, true, {99}},
                                           TInsertCase{"EmptyMinusTwo", {}, -2, false, {}},
                                           TInsertCase{"AtLength", {1, 2}, 2, true, {1, 2, 99}},
                                           TInsertCase{"AtStart", {1, 2}, 0, true, {99, 1, 2}},
                                           TInsertCase{"Middle", {1, 2}, 1, true, {1, 99, 2}},
                                           TInsertCase{"PastEnd", {1, 2}, 5, true, {1, 2, 99}},
                                           TInsertCase{"BelowMinusOne", {1, 2}, -3, false, {1, 2}}),
                         [](const auto& info) { return info.param.Name; });

TEST(ArrayHelper, InsertCopiesAnElementOfTheArrayItself)
{
    std::vector<QString> dest{"a", "b", "c"};
    EXPECT_TRUE(TArrayHelper<QString>::AddElemToArray(dest, dest[2], 0));
    EXPECT_EQ(dest, (std::vector<QString>{"c", "a", "b", "c"}));
}

TEST(ArrayHelper, AppendAndInit)
{
    Ints dest{1, 2};
    EXPECT_TRUE(TArrayHelper<int>::AddArrayToArray(dest, Ints{}));
    EXPECT_EQ(dest, (Ints{1, 2}));
    EXPECT_TRUE(TArrayHelper<int>::AddArrayToArray(dest, Ints{3, 4}));
    EXPECT_EQ(dest, (Ints{1, 2, 3, 4}));
    EXPECT_TRUE(TArrayHelper<int>::InitArrayByArray(dest, Ints{7}));
    EXPECT_EQ(dest, (Ints{7}));
    EXPECT_TRUE(TArrayHelper<int>::InitArrayByArray(dest, Ints{}));
    EXPECT_TRUE(dest.empty());
}

TEST(ArrayHelper, AppendAndInitFromTheArrayItself)
{
    Ints dest{1, 2, 3};
    EXPECT_TRUE(TArrayHelper<int>::AddArrayToArray(dest, dest));
    EXPECT_EQ(dest, (Ints{1, 2, 3, 1, 2, 3}));
    EXPECT_TRUE(TArrayHelper<int>::InitArrayByArray(dest, std::span<const int>(dest).subspan(1, 2)));
    EXPECT_EQ(dest, (Ints{2, 3}));
}

TEST(ArrayHelper, AppendKeepsManagedElementsAlive)
{
    auto shared = std::make_shared<int>(5);
    std::vector<std::shared_ptr<int>> dest;
    const std::vector<std::shared_ptr<int>> source{shared, shared};
    EXPECT_TRUE(TArrayHelper<std::shared_ptr<int>>::AddArrayToArray(dest, source));
    EXPECT_EQ(shared.use_count(), 5);
    EXPECT_TRUE(TArrayHelper<std::shared_ptr<int>>::DeleteElem(dest, 0));
    EXPECT_EQ(shared.use_count(), 4);
}

TEST(ArrayHelper, DeleteElem)
{
    Ints dest{1, 2, 3};
    EXPECT_FALSE(TArrayHelper<int>::DeleteElem(dest, 3));
    EXPECT_FALSE(TArrayHelper<int>::DeleteElem(dest, -1));
    EXPECT_TRUE(TArrayHelper<int>::DeleteElem(dest, 2));
    EXPECT_EQ(dest, (Ints{1, 2}));
    EXPECT_TRUE(TArrayHelper<int>::DeleteElem(dest, 0));
    EXPECT_EQ(dest, (Ints{2}));
    Ints empty;
    EXPECT_FALSE(TArrayHelper<int>::DeleteElem(empty, 0));
}

TEST(ArrayHelper, Reverse)
{
    EXPECT_EQ(TArrayHelper<int>::GetReversedArray(Ints{1, 2, 3}), (Ints{3, 2, 1}));
    EXPECT_TRUE(TArrayHelper<int>::GetReversedArray(Ints{}).empty());
}

TEST(ArrayHelper, DeleteDuplicatesKeepsLastOfEachGroupAndCallsEarlierFirst)
{
    const auto equal = [](const int& a, const int& b) { return a == b; };
    EXPECT_EQ(TArrayHelper<int>::DeleteDuplicates(Ints{1, 2, 1, 3}, equal), (Ints{2, 1, 3}));
    EXPECT_TRUE(TArrayHelper<int>::DeleteDuplicates(Ints{}, equal).empty());
    EXPECT_EQ(TArrayHelper<int>::DeleteDuplicates(Ints{1, 2, 3}, [](const int&, const int&) { return true; }),
              (Ints{3}));
    // Not symmetric: "a is covered by a larger later b".
    int calls = 0;
    const auto coveredByLater = [&calls](const int& a, const int& b) {
        ++calls;
        return a < b;
    };
    EXPECT_EQ(TArrayHelper<int>::DeleteDuplicates(Ints{1, 5, 2, 4}, coveredByLater), (Ints{5, 4}));
    EXPECT_LE(calls, 6);
}

TEST(ArrayHelper, PredicateExceptionPropagates)
{
    const auto throwing = [](const int&, const int&) -> bool { throw std::runtime_error("predicate"); };
    EXPECT_THROW(TArrayHelper<int>::DeleteDuplicates(Ints{1, 2}, throwing), std::runtime_error);
}

} // namespace
