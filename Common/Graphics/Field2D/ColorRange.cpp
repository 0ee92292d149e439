#include "Common/Graphics/Field2D/ColorRange.h"

#include "Common/Base/FloatToText.h"
#include "Common/Graphics/Field2D/InnerTypes.h"
#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"

#include <cmath>

namespace {
bool SameTol(double a, double b) { return TFloatHelper::SameValue(a, b); }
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
    if (text.size() > 1)
        text.chop(2);
    return text + QStringLiteral("}");
}

bool TField2DColorRangeList::IsValid()
{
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
    if (ranges.empty())
        throw ECEInvalidValue(QStringLiteral("TField2DCalculator.GetRangeIndexOfValue: Ranges"));
    const auto last = static_cast<int32_t>(ranges.size()) - 1;
    if (LessTol(value, ranges.front().Value1))
        return 0;
    if (GreaterTol(value, ranges.back().Value2))
        return last;
    if (isForward) {
        for (int32_t i = 0; i <= last; ++i)
            if (InRangeTol(value, ranges[i]))
                return i;
    } else {
        for (int32_t i = last; i >= 0; --i)
            if (InRangeTol(value, ranges[i]))
                return i;
    }
    return -1;
}
