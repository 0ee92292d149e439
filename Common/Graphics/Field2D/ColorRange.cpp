/*
 * Implements colour ranges and their list, turns a list into plain records, and looks up which
 * range holds a value. Every comparison with a bound is tolerant through TFloatHelper::SameValue.
 * GetRangeIndexOfValue is a linear search and also the fallback. TRangeLookup::Reset builds a
 * sorted bound table only for ranges that meet end to end and lie well apart, and IndexOfAny uses
 * it for values clear of every tolerance band, so it gives the same index as GetRangeIndexOfValue.
 * The lookup keeps the span given to Reset, so the records must outlive it.
 */
#include "Common/Graphics/Field2D/ColorRange.h"

#include "Common/Base/FloatToText.h"
#include "Common/Graphics/Field2D/InnerTypes.h"
#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"

#include <algorithm>
#include <cmath>

namespace {
bool SameTol(double a, double b) { return TFloatHelper::SameValue(a, b); }
// A value within tolerance of a bound is neither less nor greater, so it counts as lying on that
// bound and inside the range.
bool LessTol(double a, double b) { return a < b && !SameTol(a, b); }
bool GreaterTol(double a, double b) { return a > b && !SameTol(a, b); }
// Value1 <= value <= Value2, tolerant; NaN lies in no range.
bool InRangeTol(double value, const TColorRangeRec& range)
{
    return !std::isnan(value) && !LessTol(value, range.Value1) && !GreaterTol(value, range.Value2);
}
} // namespace

// The bounds in the fixed format with two decimals and the separator of the
// deliverable's format settings.
QString TField2DColorRange::AsText()
{
    // The colour is written as eight upper-case hex digits, padded with zeros, so 0xff00 becomes
    // 0000FF00.
    return QStringLiteral("(Min=%1; Max=%2; Color=%3)")
        .arg(FloatToStrF(FValue1, TFloatFormat::ffFixed, 18, 2), FloatToStrF(FValue2, TFloatFormat::ffFixed, 18, 2),
             QStringLiteral("%1").arg(FColor, 8, 16, QLatin1Char('0')).toUpper());
}

TRef<IField2DColorRange> TField2DColorRangeList::CreateNew(double value1, double value2, uint32_t color)
{
    return MakeCounted<TField2DColorRange>(value1, value2, color);
}

TRef<IField2DColorRange> TField2DColorRangeList::AddNew(double value1, double value2, uint32_t color)
{
    TRef<IField2DColorRange> range = CreateNew(value1, value2, color);
    Add(range);
    return range;
}

QString TField2DColorRangeList::AsText()
{
    QString text = QStringLiteral("{");
    for (int32_t i = 0; i < GetCount(); ++i)
        text += GetItem(i)->AsText() + QStringLiteral("| ");
    // Each item is followed by "| ", and the last one is cut off: two items give "{A| B}" and an
    // empty list gives "{}".
    if (text.size() > 1)
        text.chop(2);
    return text + QStringLiteral("}");
}

bool TField2DColorRangeList::IsValid()
{
    // An empty list is invalid, and so is any NaN bound; order and overlap are not checked.
    if (GetCount() == 0)
        return false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TRef<IField2DColorRange> range = GetItem(i);
        if (std::isnan(range->GetValue1()) || std::isnan(range->GetValue2()))
            return false;
    }
    return true;
}

TRef<IField2DColorRangeList> TField2DColorRangeList::Clone()
{
    return Field2DArrays::CloneOf<TField2DColorRangeList, IField2DColorRangeList>(*this);
}

std::vector<TColorRangeRec> ColorRangeRecsOf(IField2DColorRangeList* ranges)
{
    std::vector<TColorRangeRec> recs;
    if (!ranges)
        return recs;
    recs.reserve(static_cast<size_t>(ranges->GetCount()));
    for (int32_t i = 0; i < ranges->GetCount(); ++i) {
        const TRef<IField2DColorRange> range = ranges->GetItem(i);
        recs.push_back({range->GetValue1(), range->GetValue2(), range->GetColor()});
    }
    return recs;
}

int32_t GetRangeIndexOfValue(std::span<const TColorRangeRec> ranges, double value, bool isForward)
{
    // An empty span is rejected before front() and back() are read.
    if (ranges.empty())
        throw ECEInvalidValue(QStringLiteral("TField2DCalculator.GetRangeIndexOfValue: Ranges"));
    const auto last = static_cast<int32_t>(ranges.size()) - 1;
    // Values outside the whole span are sent to the end ranges: with [0,10] and [10,20], -5 gives
    // 0 and 25 gives 1.
    if (LessTol(value, ranges.front().Value1))
        return 0;
    if (GreaterTol(value, ranges.back().Value2))
        return last;
    // At a shared bound the search direction decides: with the ranges above, 10 gives 0 forward
    // and 1 backward.
    if (isForward) {
        for (int32_t i = 0; i <= last; ++i)
            if (InRangeTol(value, ranges[i]))
                return i;
    } else {
        for (int32_t i = last; i >= 0; --i)
            if (InRangeTol(value, ranges[i]))
                return i;
    }
    // Reached for NaN or for a gap, such as 15 with [0,10] and [20,30].
    return -1;
}

void TRangeLookup::Reset(std::span<const TColorRangeRec> ranges)
{
    FRanges = ranges;
    FBounds.clear();
    FTolerances.clear();
    FFirstBound = FGuessScale = FGuessEnd = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        // Bounds must match exactly, not within tolerance; any other list leaves FBounds empty so
        // every lookup falls back. [0,10] and [10,20] give FBounds {0, 10, 20}.
        if (i > 0 && !(ranges[i - 1].Value2 == ranges[i].Value1)) {
            FBounds.clear();
            FTolerances.clear();
            return;
        }
        FBounds.push_back(ranges[i].Value1);
    }
    if (!ranges.empty())
        FBounds.push_back(ranges.back().Value2);
    // The tolerance of SameValue between a bound and any value is at most
    // that of the bound with itself; the bands keep a margin between them.
    for (const double bound : FBounds)
        FTolerances.push_back(
            std::max(std::fabs(bound) * TFloatHelper::DoubleResolution, TFloatHelper::DoubleResolution));
    // Bands twice as wide as each tolerance must not meet, so a value clear of one band cannot be
    // within tolerance of the neighbouring bound; descending bounds also fail here.
    for (size_t i = 0; i + 1 < FBounds.size(); ++i)
        if (!(FBounds[i] + 2 * FTolerances[i] < FBounds[i + 1] - 2 * FTolerances[i + 1])) {
            FBounds.clear();
            FTolerances.clear();
            return;
        }
    if (FBounds.size() > 1) {
        // Bounds {0, 10, 20} give scale 0.1 and FGuessEnd 2. An infinite span gives a non-finite
        // scale, and then the guess stays off because FGuessEnd is 0.
        const double scale = static_cast<double>(FBounds.size() - 1) / (FBounds.back() - FBounds.front());
        if (std::isfinite(scale)) {
            FFirstBound = FBounds.front();
            FGuessScale = scale;
            FGuessEnd = static_cast<double>(FBounds.size() - 1);
        }
    }
}

int32_t TRangeLookup::IndexOfAny(double value, bool isForward) const
{
    if (!FBounds.empty() && !std::isnan(value)) {
        // FBounds[k - 1] <= value < FBounds[k]
        const auto k = static_cast<size_t>(std::upper_bound(FBounds.begin(), FBounds.end(), value) - FBounds.begin());
        const bool clearBelow = k == 0 || value - FBounds[k - 1] > FTolerances[k - 1];
        const bool clearAbove = k == FBounds.size() || FBounds[k] - value > FTolerances[k];
        // A value inside a tolerance band goes to the linear search, so ties at a bound follow
        // isForward exactly as GetRangeIndexOfValue decides them.
        if (clearBelow && clearAbove)
            return static_cast<int32_t>(std::clamp<size_t>(k, 1, FBounds.size() - 1) - 1);
    }
    // NaN, values near bounds and lists without a bound table all end up here.
    return GetRangeIndexOfValue(FRanges, value, isForward);
}
