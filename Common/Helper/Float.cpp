#include "Common/Helper/Float.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double KInfinity = std::numeric_limits<double>::infinity();
// Below this magnitude a value counts as zero in the relative differences.
constexpr double KZeroBound = 1E-12;
// Below this magnitude the sum of the relative difference counts as zero.
constexpr long double KSumZeroBound = 1E-16L;

template <typename F> F MinByAbsOf(F a, F b) { return std::fabs(a) < std::fabs(b) ? a : b; }

template <typename F> F MaxByAbsOf(F a, F b) { return std::fabs(b) >= std::fabs(a) ? b : a; }

// -1 for a set sign bit, 0 for an exact zero of either sign, 1 otherwise.
int SignOf(double value)
{
    if (value == 0)
        return 0;
    return std::signbit(value) ? -1 : 1;
}

bool IsNearZero(double value) { return std::fabs(value) <= KZeroBound; }

// The first three steps shared by both relative differences; true when they
// settle the result.
bool RelDifferenceSpecialCase(double a, double b, double& result)
{
    if (std::isnan(a) || std::isnan(b)) {
        result = std::isnan(a) && std::isnan(b) ? 0 : KNaN;
        return true;
    }
    if (std::isinf(a) || std::isinf(b)) {
        result = (std::isinf(a) && std::isinf(b) && SignOf(a) == SignOf(b)) ? 0 : KInfinity;
        return true;
    }
    if (IsNearZero(a) && IsNearZero(b)) {
        result = 0;
        return true;
    }
    return false;
}

double RelativeToA(double a, double b)
{
    const double difference = std::fabs(a - b);
    return IsNearZero(a) ? difference : difference / std::fabs(a);
}

bool SameValueNumbers(int32_t a, int32_t b) { return a == b; }

bool SameValueNumbers(double a, double b) { return TFloatHelper::SameValue(a, b); }

template <typename T> int32_t IndexOfOf(std::span<const T> values, T value)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (SameValueNumbers(values[i], value))
            return static_cast<int32_t>(i);
    return -1;
}

template <typename T> int32_t BinarySearchOf(std::span<const T> values, T value, bool isAsc)
{
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(values.size()) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const T element = values[static_cast<size_t>(middle)];
        if (SameValueNumbers(element, value))
            return static_cast<int32_t>(middle);
        if (low == high)
            return -1;
        // For ascending arrays the value lies below a greater middle element.
        if ((element > value) == isAsc)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

// Index of the first element that no later element beats: isBetter(a, b)
// tells whether a must replace the best b found so far.
template <typename T, typename Better> int32_t IndexOfBest(std::span<const T> values, Better isBetter)
{
    if (values.empty())
        return -1;
    size_t best = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (isBetter(values[i], values[best]))
            best = i;
    return static_cast<int32_t>(best);
}

// Stable selection order: for each sorted position the source index of the
// first smallest (largest) element not yet taken.
template <typename T> std::vector<int32_t> SelectionOrder(std::span<const T> source, bool isAsc)
{
    std::vector<bool> taken(source.size(), false);
    std::vector<int32_t> order;
    order.reserve(source.size());
    for (size_t position = 0; position < source.size(); ++position) {
        size_t best = source.size();
        for (size_t i = 0; i < source.size(); ++i) {
            if (taken[i])
                continue;
            if (best == source.size() || (isAsc ? source[i] < source[best] : source[i] > source[best]))
                best = i;
        }
        taken[best] = true;
        order.push_back(static_cast<int32_t>(best));
    }
    return order;
}

template <typename T> std::vector<T> SortOf(std::span<const T> source, bool isAsc)
{
    std::vector<T> result;
    result.reserve(source.size());
    for (const int32_t index : SelectionOrder(source, isAsc))
        result.push_back(source[static_cast<size_t>(index)]);
    return result;
}

// The nearest qualifying element by the distance distanceOf(element); a
// later-scanned element must be strictly nearer to replace the best one.
template <typename Qualifies, typename Distance>
double NearestValue(std::span<const double> values, double defaultValue, Qualifies qualifies, Distance distanceOf)
{
    bool found = false;
    double best = defaultValue;
    double bestDistance = 0;
    for (size_t i = values.size(); i-- > 0;) {
        const double element = values[i];
        if (!qualifies(element))
            continue;
        const double distance = distanceOf(element);
        if (!found || distance < bestDistance) {
            found = true;
            best = element;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

double TFloatHelper::ZeroIfNan(double value) { return std::isnan(value) ? 0 : value; }

bool TFloatHelper::IsAllEqual(std::span<const double> values)
{
    if (values.empty())
        return false;
    for (const double value : values)
        if (!SameValue(value, values.front()))
            return false;
    return true;
}

float TFloatHelper::MinByAbs(float a, float b) { return MinByAbsOf(a, b); }
double TFloatHelper::MinByAbs(double a, double b) { return MinByAbsOf(a, b); }
long double TFloatHelper::MinByAbs(long double a, long double b) { return MinByAbsOf(a, b); }
float TFloatHelper::MaxByAbs(float a, float b) { return MaxByAbsOf(a, b); }
double TFloatHelper::MaxByAbs(double a, double b) { return MaxByAbsOf(a, b); }
long double TFloatHelper::MaxByAbs(long double a, long double b) { return MaxByAbsOf(a, b); }
float TFloatHelper::AbsMin(float a, float b) { return std::min(std::fabs(a), std::fabs(b)); }
double TFloatHelper::AbsMin(double a, double b) { return std::min(std::fabs(a), std::fabs(b)); }
long double TFloatHelper::AbsMin(long double a, long double b) { return std::min(std::fabs(a), std::fabs(b)); }
float TFloatHelper::AbsMax(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
double TFloatHelper::AbsMax(double a, double b) { return std::max(std::fabs(a), std::fabs(b)); }
long double TFloatHelper::AbsMax(long double a, long double b) { return std::max(std::fabs(a), std::fabs(b)); }

double TFloatHelper::AbsDifference(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return KNaN;
    return std::fabs(a - b);
}

double TFloatHelper::RelDifference(double a, double b)
{
    double result = 0;
    if (RelDifferenceSpecialCase(a, b, result))
        return result;
    // The sum in extended precision, so that a near-cancelling pair is seen.
    const long double sum = static_cast<long double>(a) + static_cast<long double>(b);
    const long double difference = std::fabs(static_cast<long double>(a) - static_cast<long double>(b));
    if (std::fabs(sum) <= KSumZeroBound)
        return static_cast<double>(difference);
    if (SignOf(a) == SignOf(b))
        return static_cast<double>(difference / std::fabs(sum / 2));
    return RelativeToA(a, b);
}

double TFloatHelper::RelDifferenceBy1(double a, double b)
{
    double result = 0;
    if (RelDifferenceSpecialCase(a, b, result))
        return result;
    return RelativeToA(a, b);
}

double TFloatHelper::ForceInRange(double minValue, double maxValue, double value)
{
    if (value < minValue || std::isnan(value))
        return minValue;
    if (value > maxValue)
        return maxValue;
    return value;
}

double TFloatHelper::ForceNonNegative(double value) { return value < 0 ? 0 : value; }

double TFloatHelper::ForceNonPositive(double value) { return (value > 0 || std::isnan(value)) ? 0 : value; }

bool TFloatHelper::SmartInRange(double value, double valueBound1, double valueBound2, bool isIncludeBounds, double eps)
{
    if (SameValue(value, valueBound1, eps) || SameValue(value, valueBound2, eps))
        return isIncludeBounds;
    const double lower = valueBound1 < valueBound2 ? valueBound1 : valueBound2;
    const double upper = valueBound1 < valueBound2 ? valueBound2 : valueBound1;
    return lower <= value && value <= upper;
}

void TFloatHelper::Exchange(double& a, double& b) { std::swap(a, b); }

void TFloatHelper::ForceMinMax(double& minValue, double& maxValue)
{
    if (minValue > maxValue)
        std::swap(minValue, maxValue);
}

void TFloatHelper::ForceMinMax(double minValue, double maxValue, double& uMinValue, double& uMaxValue)
{
    uMinValue = minValue;
    uMaxValue = maxValue;
    ForceMinMax(uMinValue, uMaxValue);
}

std::vector<double> TFloatHelper::Assign(std::span<const double> values) { return {values.begin(), values.end()}; }

int32_t TFloatHelper::IndexOf(std::span<const int32_t> values, int32_t value) { return IndexOfOf(values, value); }

int32_t TFloatHelper::IndexOf(std::span<const double> values, double value) { return IndexOfOf(values, value); }

int32_t TFloatHelper::BinarySearch(std::span<const int32_t> values, int32_t value, bool isAsc)
{
    return BinarySearchOf(values, value, isAsc);
}

int32_t TFloatHelper::BinarySearch(std::span<const double> values, double value, bool isAsc)
{
    return BinarySearchOf(values, value, isAsc);
}

double TFloatHelper::GetNearestLesserOrEqualValue(std::span<const double> values, double value, double defaultValue)
{
    return NearestValue(
        values, defaultValue, [value](double e) { return e < value || SameValue(e, value); },
        [value](double e) { return value - e; });
}

double TFloatHelper::GetNearestGreaterOrEqualValue(std::span<const double> values, double value, double defaultValue)
{
    return NearestValue(
        values, defaultValue, [value](double e) { return e > value || SameValue(e, value); },
        [value](double e) { return e - value; });
}

int32_t TFloatHelper::IndexOfMin(std::span<const int32_t> values)
{
    return IndexOfBest(values, [](int32_t a, int32_t b) { return a < b; });
}

int32_t TFloatHelper::IndexOfMin(std::span<const double> values)
{
    return IndexOfBest(values, [](double a, double b) { return a < b; });
}

int32_t TFloatHelper::IndexOfMax(std::span<const int32_t> values)
{
    return IndexOfBest(values, [](int32_t a, int32_t b) { return a > b; });
}

int32_t TFloatHelper::IndexOfMax(std::span<const double> values)
{
    return IndexOfBest(values, [](double a, double b) { return a > b; });
}

std::vector<int32_t> TFloatHelper::Sort(std::span<const int32_t> source, bool isAsc) { return SortOf(source, isAsc); }

std::vector<double> TFloatHelper::Sort(std::span<const double> source, bool isAsc) { return SortOf(source, isAsc); }

std::vector<int32_t> TFloatHelper::SortIndices(std::span<const double> source, bool isAsc,
                                               std::vector<int32_t>& oldIndices)
{
    std::vector<int32_t> order = SelectionOrder(source, isAsc);
    oldIndices.assign(source.size(), 0);
    for (size_t position = 0; position < order.size(); ++position)
        oldIndices[static_cast<size_t>(order[position])] = static_cast<int32_t>(position);
    return order;
}

std::vector<int32_t> TFloatHelper::SortIndices(std::span<const double> source, bool isAsc)
{
    return SelectionOrder(source, isAsc);
}

std::vector<double> TFloatHelper::DeleteDuplicates(std::span<const double> source)
{
    std::vector<double> result;
    result.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        bool hasLaterEqual = false;
        for (size_t j = i + 1; j < source.size() && !hasLaterEqual; ++j)
            hasLaterEqual = source[j] == source[i];
        if (!hasLaterEqual)
            result.push_back(source[i]);
    }
    return result;
}

std::vector<double> TFloatHelper::ExcludeValues(std::span<const double> source, std::span<const double> values)
{
    std::vector<double> result(source.size(), 0.0);
    size_t kept = 0;
    for (const double value : source)
        if (IndexOf(values, value) < 0)
            result[kept++] = value;
    return result;
}
