#include "Common/Base/Sets.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

enum class TColour : uint8_t
{
    clRed,
    clGreen,
    clBlue,
    clLast = 63,
};

using TColours = TSet<TColour>;
using enum TColour;

TEST(Sets, IncludeExcludeContains)
{
    TColours set;
    EXPECT_TRUE(set.IsEmpty());
    set.Include(clGreen);
    set.Include(clGreen);
    set.Include(clLast);
    EXPECT_TRUE(set.Contains(clGreen));
    EXPECT_TRUE(set.Contains(clLast));
    EXPECT_FALSE(set.Contains(clRed));
    EXPECT_EQ(set.Count(), 2);
    set.Exclude(clGreen);
    set.Exclude(clBlue);
    EXPECT_EQ(set, TColours{clLast});
    EXPECT_EQ(set.Bits(), uint64_t{1} << 63);
}

TEST(Sets, OperatorsFollowPascalSets)
{
    const TColours rg{clRed, clGreen};
    const TColours gb{clGreen, clBlue};
    EXPECT_EQ(rg + gb, (TColours{clRed, clGreen, clBlue}));
    EXPECT_EQ(rg - gb, TColours{clRed});
    EXPECT_EQ(rg * gb, TColours{clGreen});
    EXPECT_EQ(rg + clBlue, (TColours{clRed, clGreen, clBlue}));
    EXPECT_EQ(rg - clRed, TColours{clGreen});
    EXPECT_TRUE(TColours{clGreen} <= rg);
    EXPECT_FALSE(gb <= rg);
    EXPECT_TRUE(rg >= TColours{});
    TColours set = rg;
    set += gb;
    set -= TColours{clRed};
    set *= TColours{clBlue, clRed};
    EXPECT_EQ(set, TColours{clBlue});
    static_assert(TColours{clRed, clBlue}.Contains(clBlue));
}

TEST(Sets, OrdinalBeyond63IsRefused)
{
    TColours set;
    EXPECT_THROW(set.Include(static_cast<TColour>(64)), std::out_of_range);
    EXPECT_TRUE(set.IsEmpty());
}

} // namespace
