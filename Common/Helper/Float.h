// TFloatHelper: the floating-point rules the whole system shares. NaN is the
// system's marker for a value that is not set, so tolerant equality treats two
// NaNs as equal. Class functions only, no state; safe on any thread.
//
// Arrays come in as read-only views (std::span, possibly empty) and go out as
// new std::vector. Single, Double and Extended overloads (float, double,
// long double) exist where the floating type matters to the caller.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

class TFloatHelper
{
public:
    TFloatHelper() = delete;

    // Resolutions that stand in for a tolerance of 0.
    static constexpr float SingleResolution = 1E-4f;
    static constexpr double DoubleResolution = 1E-12;
    static constexpr long double ExtendedResolution = 1E-16L;

    // Both NaN: true; one NaN: false; otherwise |A - B| <= Epsilon, where an
    // Epsilon of 0 becomes max(min(|A|, |B|) * R, R) with R the resolution of
    // the type. Two equal infinities differ by NaN and so are not the same.
    static bool SameValue(float a, float b, float epsilon = 0);
    static bool SameValue(double a, double b, double epsilon = 0);
    static bool SameValue(long double a, long double b, long double epsilon = 0);

    static double ZeroIfNan(double value);
    // False for an empty array; else every value SameValue to the first.
    static bool IsAllEqual(std::span<const double> values);

    // The signed argument of smaller (larger) magnitude; a tie gives B.
    static float MinByAbs(float a, float b);
    static double MinByAbs(double a, double b);
    static long double MinByAbs(long double a, long double b);
    static float MaxByAbs(float a, float b);
    static double MaxByAbs(double a, double b);
    static long double MaxByAbs(long double a, long double b);
    // min(|A|, |B|) and max(|A|, |B|).
    static float AbsMin(float a, float b);
    static double AbsMin(double a, double b);
    static long double AbsMin(long double a, long double b);
    static float AbsMax(float a, float b);
    static double AbsMax(double a, double b);
    static long double AbsMax(long double a, long double b);

    // NaN when either is NaN, else |A - B|.
    static double AbsDifference(double a, double b);
    // Relative difference against the mean magnitude (same signs) or against
    // |A| (different signs); 0 for two NaNs, two equal infinities or two
    // zeros (|x| <= 1E-12), NaN for one NaN, +Infinity for other infinities.
    static double RelDifference(double a, double b);
    // As RelDifference, always relative to |A| (|A - B| when A is zero).
    static double RelDifferenceBy1(double a, double b);

    // MinValue for a value below it or NaN, MaxValue for a value above it.
    static double ForceInRange(double minValue, double maxValue, double value);
    // 0 for a negative value; NaN stays NaN.
    static double ForceNonNegative(double value);
    // 0 for a positive value or NaN.
    static double ForceNonPositive(double value);
    // A value within eps of either bound gives isIncludeBounds; otherwise
    // whether it lies between the bounds, given in either order (false for NaN).
    static bool SmartInRange(double value, double valueBound1, double valueBound2, bool isIncludeBounds, double eps);
    static void Exchange(double& a, double& b);
    // Swaps the two when minValue > maxValue.
    static void ForceMinMax(double& minValue, double& maxValue);
    static void ForceMinMax(double minValue, double maxValue, double& uMinValue, double& uMaxValue);

    static std::vector<double> Assign(std::span<const double> values);
    // First index of an equal value (SameValue for doubles, so NaN finds
    // NaN), -1 when there is none.
    static int32_t IndexOf(std::span<const int32_t> values, int32_t value);
    static int32_t IndexOf(std::span<const double> values, double value);
    // Halving search in an array sorted ascending (isAsc) or descending; any
    // matching index when values repeat, -1 when none matches.
    static int32_t BinarySearch(std::span<const int32_t> values, int32_t value, bool isAsc);
    static int32_t BinarySearch(std::span<const double> values, double value, bool isAsc);
    // The element nearest to value among those below (above) it or the same;
    // defaultValue when no element qualifies.
    static double GetNearestLesserOrEqualValue(std::span<const double> values, double value, double defaultValue);
    static double GetNearestGreaterOrEqualValue(std::span<const double> values, double value, double defaultValue);
    // Index of the first smallest (largest) value; -1 for an empty array.
    static int32_t IndexOfMin(std::span<const int32_t> values);
    static int32_t IndexOfMin(std::span<const double> values);
    static int32_t IndexOfMax(std::span<const int32_t> values);
    static int32_t IndexOfMax(std::span<const double> values);
    // A sorted copy; stable (equal values keep their order).
    static std::vector<int32_t> Sort(std::span<const int32_t> source, bool isAsc);
    static std::vector<double> Sort(std::span<const double> source, bool isAsc);
    // For each sorted position the source index placed there; oldIndices gets,
    // for each source index, the sorted position it went to.
    static std::vector<int32_t> SortIndices(std::span<const double> source, bool isAsc,
                                            std::vector<int32_t>& oldIndices);
    static std::vector<int32_t> SortIndices(std::span<const double> source, bool isAsc);
    // The elements without an exactly equal element later on, in their order
    // (the last of equal values survives).
    static std::vector<double> DeleteDuplicates(std::span<const double> source);
    // An array of the length of source whose start holds, in order, the source
    // values not SameValue to any of values; the slots behind them are 0.
    static std::vector<double> ExcludeValues(std::span<const double> source, std::span<const double> values);
};

// Inline: the tolerant comparison runs in the inner loops of the field
// colouring and the geometry.
namespace FloatHelperDetail {
template <typename F> bool SameValueOf(F a, F b, F epsilon, F resolution)
{
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan)
        return aNan && bNan;
    if (epsilon == 0)
        epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
    return std::fabs(a - b) <= epsilon;
}
} // namespace FloatHelperDetail

inline bool TFloatHelper::SameValue(float a, float b, float epsilon)
{
    return FloatHelperDetail::SameValueOf(a, b, epsilon, SingleResolution);
}

inline bool TFloatHelper::SameValue(double a, double b, double epsilon)
{
    return FloatHelperDetail::SameValueOf(a, b, epsilon, DoubleResolution);
}

inline bool TFloatHelper::SameValue(long double a, long double b, long double epsilon)
{
    return FloatHelperDetail::SameValueOf(a, b, epsilon, ExtendedResolution);
}
