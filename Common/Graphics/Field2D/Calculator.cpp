/*
 * Turns a field's triangle or pile values into coloured output and a legend. Values are scaled by
 * the MU coefficient and GetMinMax finds their span. BuildColorRanges turns that span, the user's
 * limits and the settings into colour ranges, each coloured by its position from 0 to 1 on the
 * scheme. Calc then colours the triangles in the mode the settings' calculation type chooses,
 * while CalcPile colours each pile by its own value. The isoline mode makes a first pass that
 * counts pieces, then hands each triangle to the TField2DCalculatorIsolines member.
 */
#include "Common/Graphics/Field2D/Calculator.h"

#include "Common/Graphics/Field2D/ColorData.h"
#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool SameTol(double a, double b) { return TFloatHelper::SameValue(a, b); }

// Calls visit(points, v1, v2, v3) for every triangle whose three scaled
// values are set, in order.
template <class TVisit> void ForEachKeptTriangle(IField2DData* source, TVisit&& visit)
{
    const PLPoint points = source->GetPointArray();
    const PDouble values = source->GetValueArray();
    const double muCoef = source->GetMUCoef();
    const int32_t count = source->GetTriangleCount();
    for (int32_t t = 0; t < count; ++t) {
        // Values and points both come three per triangle, so triangle t starts at index 3 * t in
        // each array.
        const double v1 = values[3 * t] * muCoef;
        const double v2 = values[3 * t + 1] * muCoef;
        const double v3 = values[3 * t + 2] * muCoef;
        // One NaN vertex drops the whole triangle. Two calls over the same source therefore visit
        // the same triangles in the same order, which ColorIsolines depends on.
        if (std::isnan(v1) || std::isnan(v2) || std::isnan(v3))
            continue;
        visit(points + 3 * t, v1, v2, v3);
    }
}

TRef<IField2DColorRangeList> MakeRangeList(std::span<const TColorRangeRec> ranges)
{
    TRef<TField2DColorRangeList> list = MakeCounted<TField2DColorRangeList>();
    for (const TColorRangeRec& range : ranges)
        list->AddNew(range.Value1, range.Value2, range.Color);
    return TRef<IField2DColorRangeList>(list.get());
}

// m * 10^e as the double nearest to it.
double StepOf(int32_t m, int32_t e) { return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e); }
} // namespace

std::pair<double, double> TField2DCalculator::GetMinMax(PDouble values, int32_t count, double muCoef)
{
    // Four independent lanes; a NaN compares false and is passed over.
    constexpr int32_t Lanes = 4;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    double mins[Lanes] = {Inf, Inf, Inf, Inf};
    double maxs[Lanes] = {-Inf, -Inf, -Inf, -Inf};
    bool isAnySet = false;
    int32_t i = 0;
    // Value i + k always goes to lane k. Values 6, NaN, 2, 10, 4 put 6, 2 and 10 in lanes 0, 2 and
    // 3, and the leftover 4 reaches lane 0 in the tail loop.
    for (; i + Lanes <= count; i += Lanes)
        for (int32_t k = 0; k < Lanes; ++k) {
            const double v = values[i + k] * muCoef;
            mins[k] = v < mins[k] ? v : mins[k];
            maxs[k] = v > maxs[k] ? v : maxs[k];
            isAnySet |= !std::isnan(v);
        }
    for (; i < count; ++i) {
        const double v = values[i] * muCoef;
        mins[0] = v < mins[0] ? v : mins[0];
        maxs[0] = v > maxs[0] ? v : maxs[0];
        isAnySet |= !std::isnan(v);
    }
    // Either all values were NaN or count was 0; the lanes still hold plus and minus infinity,
    // which must not be reported as a span.
    if (!isAnySet)
        return {NaN, NaN};
    // A lane that saw only NaN still holds its infinities and never wins the merge; the example
    // above merges to 2 and 10.
    double min = mins[0];
    double max = maxs[0];
    for (int32_t k = 1; k < Lanes; ++k) {
        min = mins[k] < min ? mins[k] : min;
        max = maxs[k] > max ? maxs[k] : max;
    }
    // Of equal values the first is the one kept: only 0 and -0 are equal
    // and differ.
    if (min == 0 || max == 0) {
        // The scan always finds a zero, since a min or max of 0 came from some value. It takes the
        // sign of the first zero in array order, which the lanes can lose: for 1, 0, 5, 5, -0,
        // lane 0 holds -0 but the first zero is the 0 at index 1.
        int32_t j = 0;
        while (!(values[j] * muCoef == 0))
            ++j;
        const double zero = values[j] * muCoef;
        min = min == 0 ? zero : min;
        max = max == 0 ? zero : max;
    }
    return {min, max};
}

TField2DCalculator::TField2DCalculator(TRef<IField2DSettings> settings, TRef<IField2DColorScheme> colorScheme)
    : FSettings(std::move(settings)), FColorScheme(std::move(colorScheme))
{
}

void TField2DCalculator::Calc(IField2DData* source, IOneField2DSettings* fieldSettings, TRef<IField2DColorData>& output,
                              TRef<IField2DColorRangeList>& colorRanges)
{
    output = nullptr;
    colorRanges = nullptr;
    if (!source || source->GetTriangleCount() <= 0)
        return;
    // The span covers every vertex value, including values of triangles that are later dropped for
    // having a NaN vertex.
    const auto [min, max] = GetMinMax(source->GetValueArray(), 3 * source->GetTriangleCount(), source->GetMUCoef());
    // The legend is set before colouring, so if the calculation type is unknown, the throw below
    // leaves colorRanges filled and output null.
    const std::vector<TColorRangeRec> ranges = BuildColorRanges(fieldSettings, min, max);
    colorRanges = MakeRangeList(ranges);
    TField2DColorArrays arrays;
    switch (FSettings->GetCalculationType()) {
    case TF2DCalculationType::f2dctWholeTriangle:
        ColorWholeTriangles(source, ranges, arrays);
        break;
    case TF2DCalculationType::f2dctTriangle:
        ColorTriangleVertices(source, ranges, arrays);
        break;
    case TF2DCalculationType::f2dctIsolines:
        ColorIsolines(source, ranges, arrays);
        break;
    default:
        throw ECEInvalidValue(QStringLiteral("TField2DCalculator.Calc: FCalculationType"));
    }
    output = MakeCounted<TField2DColorData>(source->GetTitle(), source->GetMesureUnit(), std::move(arrays));
}

void TField2DCalculator::CalcPile(IPileField2DData* source, IOneField2DSettings* fieldSettings,
                                  TRef<IPileField2DColorData>& output, TRef<IField2DColorRangeList>& colorRanges)
{
    output = nullptr;
    colorRanges = nullptr;
    if (!source || source->GetPileCount() <= 0)
        return;
    const int32_t count = source->GetPileCount();
    const PDouble values = source->GetValueArray();
    const double muCoef = source->GetMUCoef();
    const auto [min, max] = GetMinMax(values, count, muCoef);
    const std::vector<TColorRangeRec> ranges = BuildColorRanges(fieldSettings, min, max);
    colorRanges = MakeRangeList(ranges);
    std::vector<uint32_t> colors(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        colors[static_cast<size_t>(i)] = GetColorOfValue(ranges, values[i] * muCoef);
    const PLPoint points = source->GetPointArray();
    const PDouble diameters = source->GetDiameterArray();
    const PDouble quadSides = source->GetQuadSideArray();
    // The point, diameter and quad-side arrays are copied, count entries each, into the output.
    output = MakeCounted<TPileField2DColorData>(source->GetTitle(), source->GetMesureUnit(),
                                                std::vector<TLPoint>(points, points + count),
                                                std::vector<double>(diameters, diameters + count),
                                                std::vector<double>(quadSides, quadSides + count), std::move(colors));
}

std::vector<TColorRangeRec> TField2DCalculator::BuildColorRanges(IOneField2DSettings* fieldSettings, double min,
                                                                 double max)
{
    const int32_t n = std::max(FSettings->GetRangeCount(), 1);
    double lo = min;
    double hi = max;
    // A user limit applies only when it is switched on and not NaN; otherwise the field's own min
    // or max stands.
    if (fieldSettings && fieldSettings->GetIsUseMinimum() && !std::isnan(fieldSettings->GetMinimum()))
        lo = fieldSettings->GetMinimum();
    if (fieldSettings && fieldSettings->GetIsUseMaximum() && !std::isnan(fieldSettings->GetMaximum()))
        hi = fieldSettings->GetMaximum();
    // A field without values limited on one side only: the scale is that limit.
    if (std::isnan(lo))
        lo = hi;
    if (std::isnan(hi))
        hi = lo;
    TFloatHelper::ForceMinMax(lo, hi);
    // Limits that are equal within tolerance, such as a constant field of 7 with no user limits,
    // give one range 7..7 in the scheme's colour at 0.
    if (SameTol(lo, hi))
        return SingleRange(lo, hi);
    // BuildBounds may widen or round lo and hi, so the equality is tested again on the moved
    // values.
    const std::vector<double> bounds = BuildBounds(fieldSettings, n, lo, hi, min, max);
    if (SameTol(lo, hi))
        return SingleRange(lo, hi);
    std::vector<TColorRangeRec> ranges;
    const size_t k = bounds.size();
    for (size_t i = 0; i + 1 < k; ++i) {
        // Bounds 0, 20, 40, 60, 80, 100 make five ranges at positions 0, 0.25, 0.5, 0.75 and 1;
        // with only two bounds, the one range sits at 0.
        const double position = k < 3 ? 0.0 : double(i) / double(k - 2);
        ranges.push_back({bounds[i], bounds[i + 1], FColorScheme->ColorByValue(position)});
    }
    // Values beyond the user's limits get ranges of their own in the end colours.
    if (min < lo)
        ranges.insert(ranges.begin(), {min, lo, ranges.front().Color});
    // A NaN min or max compares false, so a field without values gets no outer ranges.
    if (max > hi)
        ranges.push_back({hi, max, ranges.back().Color});
    return ranges;
}

// The bounds of the main ranges between lo and hi (lo < hi). Nice steps may
// widen lo..hi; equal steps round bounds, lo, hi, min and max to the shown
// decimals when the field settings give them.
std::vector<double> TField2DCalculator::BuildBounds(IOneField2DSettings* fieldSettings, int32_t n, double& lo,
                                                    double& hi, double& min, double& max)
{
    std::vector<double> bounds;
    // The IsEqualSteps setting selects CalcNiceSteps, which may widen lo and hi to multiples of
    // the step; the other branch cuts lo..hi into n equal parts.
    if (FSettings->GetIsEqualSteps()) {
        const TNiceSteps steps = CalcNiceSteps(n, lo, hi);
        lo = steps.Start;
        hi = steps.End;
        // The loop gives Count bounds from Start, and then End itself is added, so the last bound
        // is exact: 0..100 at step 20 gives 0, 20, 40, 60, 80, 100.
        for (int32_t i = 0; i < steps.Count; ++i)
            bounds.push_back(lo + i * steps.Step);
        bounds.push_back(hi);
        return bounds;
    }
    // For lo 0, hi 1 and n 4, the step is 0.25 and the bounds are 0, 0.25, 0.5, 0.75 and 1.
    const double step = (hi - lo) / n;
    for (int32_t i = 0; i <= n; ++i)
        bounds.push_back(lo + i * step);
    const TDigitCountFunc digitCount = fieldSettings ? fieldSettings->GetDigitCountFunc() : TDigitCountFunc();
    if (!digitCount)
        return bounds;
    void* param = fieldSettings->GetDigitCountParam();
    // The decimals used are the fewer of those given for lo and hi, plus the settings' extra
    // count.
    const int32_t digits = fieldSettings->GetAddDigitCount() + std::min(digitCount(lo, param), digitCount(hi, param));
    bounds = RoundBounds(bounds, digits);
    lo = RoundToDigits(lo, digits);
    hi = RoundToDigits(hi, digits);
    // min and max are rounded the same way so that the min < lo and max > hi tests in
    // BuildColorRanges compare numbers on the same decimals.
    min = RoundToDigits(min, digits);
    max = RoundToDigits(max, digits);
    return bounds;
}

std::vector<TColorRangeRec> TField2DCalculator::SingleRange(double lo, double hi)
{
    return {{lo, hi, FColorScheme->ColorByValue(0)}};
}

TField2DCalculator::TNiceSteps TField2DCalculator::CalcNiceSteps(int32_t n, double lo, double hi)
{
    n = std::max(n, 1);
    const double span = hi - lo;
    if (SameTol(lo, hi))
        return {lo, hi, 0, 1};
    // No power of ten measures an unbounded span.
    if (!std::isfinite(span))
        return {lo, hi, span, 1};
    // For lo 0, hi 100 and n 5, log10(20) is about 1.3, which rounds to 1, so e0 is 0 and the
    // first candidate is 1.
    const auto e0 = static_cast<int32_t>(std::nearbyint(std::log10(span / n))) - 1;
    double step = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    bool isDone = false;
    // Candidates 1, 2, 5, 10, 20, 50... times 10^e0 until one gives fewer
    // than n ranges; of equally near counts the earlier candidate is kept.
    for (int32_t e = e0; !isDone; ++e) {
        for (const int32_t m : {1, 2, 5}) {
            const double candidate = StepOf(m, e);
            // In that example, step 10 gives count 9 (distance 4) and step 20 gives count 4
            // (distance 1).
            const double count = std::nearbyint(span / candidate) - 1;
            if (std::abs(count - n) < bestDistance) {
                bestDistance = std::abs(count - n);
                step = candidate;
            }
            // Candidates only grow, so counts only fall; the first count below n ends the search,
            // here at step 20 with 4 < 5.
            if (count < n) {
                isDone = true;
                break;
            }
        }
    }
    // For a negative lo the start lies one step below the multiple of the
    // step nearest to zero.
    const double start = lo < 0 ? -std::trunc(std::abs(lo) / step) * step - step : std::trunc(lo / step) * step;
    // The end is start + count * step, never a running sum: a sum drifts
    // below hi (0.1 added ten times stays under 1) and adds an empty range.
    int32_t count = 0;
    // From start 0 at step 20, the loop stops at end 100 with count 5, returning {0, 100, 20, 5}.
    // An end within tolerance of hi stops it without an extra step. A lo of -15 at step 20 starts
    // at -20.
    double end = start;
    while (end < hi && !SameTol(end, hi)) {
        ++count;
        end = start + count * step;
    }
    return {start, end, step, count};
}

double TField2DCalculator::RoundToDigits(double x, int32_t digits)
{
    if (!std::isfinite(x))
        return x;
    // The clamp keeps 10^|digits| finite.
    digits = std::clamp(digits, -37, 37);
    const long double scale = std::pow(10.0L, std::abs(digits));
    const long double scaled = digits >= 0 ? x * scale : x / scale;
    // Rounds half away from zero: -1.25 at 1 digit scales to -12.5, which truncates from -13.0 to
    // -13 and gives -1.3; 1250 at -2 digits gives 12.5, then 13, then 1300.
    const long double whole = x >= 0 ? std::trunc(scaled + 0.5L) : std::trunc(scaled - 0.5L);
    // One final rounding to double gives the double nearest the decimal.
    return digits >= 0 ? static_cast<double>(whole / scale) : static_cast<double>(whole * scale);
}

std::vector<double> TField2DCalculator::RoundBounds(std::span<const double> bounds, int32_t digits)
{
    std::vector<double> rounded;
    for (const double bound : bounds) {
        const double value = RoundToDigits(bound, digits);
        // Bounds 0, 0.25, 0.5, 0.75, 1 at 0 digits round to 0, 0, 1, 1, 1 and leave 0, 1.
        if (rounded.empty() || !SameTol(value, rounded.back()))
            rounded.push_back(value);
    }
    // A single surviving bound is doubled so the caller still gets one range; empty input stays
    // empty.
    if (rounded.size() == 1)
        rounded.push_back(rounded.front());
    return rounded;
}

uint32_t TField2DCalculator::GetColorOfValue(std::span<const TColorRangeRec> ranges, double value)
{
    if (std::isnan(value))
        return Field2DNoValueColor;
    const int32_t index = GetRangeIndexOfValue(ranges, value, true);
    if (index < 0)
        throw ECEInvalidValue(QStringLiteral("TField2DCalculator.GetColorOfValue: Value"));
    return ranges[static_cast<size_t>(index)].Color;
}

void TField2DCalculator::ColorWholeTriangles(IField2DData* source, std::span<const TColorRangeRec> ranges,
                                             TField2DColorArrays& output)
{
    output.Reserve(static_cast<size_t>(source->GetTriangleCount()), 0);
    ForEachKeptTriangle(source, [&](PLPoint p, double v1, double v2, double v3) {
        // The whole triangle takes one colour, from the mean of its vertex values: 10, 20 and 60
        // are coloured as 30.
        output.AddTriangle(p[0], p[1], p[2], GetColorOfValue(ranges, (v1 + v2 + v3) / 3));
    });
}

void TField2DCalculator::ColorTriangleVertices(IField2DData* source, std::span<const TColorRangeRec> ranges,
                                               TField2DColorArrays& output)
{
    output.Reserve(static_cast<size_t>(source->GetTriangleCount()), 0);
    ForEachKeptTriangle(source, [&](PLPoint p, double v1, double v2, double v3) {
        output.AddTriangle(p[0], p[1], p[2], GetColorOfValue(ranges, v1), GetColorOfValue(ranges, v2),
                           GetColorOfValue(ranges, v3));
    });
}

// The levels of every kept triangle are found first: a triangle crossed by
// L levels is cut into at most 1 + 2L pieces with at most L segments, which
// sizes the output once, so that a large field is not copied again and
// again while it grows. The cuts then take the levels found.
void TField2DCalculator::ColorIsolines(IField2DData* source, std::span<const TColorRangeRec> ranges,
                                       TField2DColorArrays& output)
{
    // SetRanges must come before LevelsOf and the cuts, which look values up in these ranges.
    FCalculatorIsolines.SetRanges(ranges);
    FTriangleLevels.clear();
    size_t pieces = 0;
    size_t lines = 0;
    ForEachKeptTriangle(source, [&](PLPoint, double v1, double v2, double v3) {
        const TField2DCalculatorIsolines::TTriangleLevels levels = FCalculatorIsolines.LevelsOf(v1, v2, v3);
        FTriangleLevels.push_back(levels);
        // For example, a triangle crossed by two levels gives 5 pieces and 2 isolines.
        pieces += 1 + 2 * levels.Count();
        lines += levels.Count();
    });
    output.Reserve(pieces, lines);
    size_t t = 0;
    // This pass sees the same kept triangles in the same order as the first, so t indexes the
    // levels found for this very triangle.
    ForEachKeptTriangle(source, [&](PLPoint p, double v1, double v2, double v3) {
        FCalculatorIsolines.AddIsolinesInTriangle(output, FTriangleLevels[t++], p[0], p[1], p[2], v1, v2, v3);
    });
}
