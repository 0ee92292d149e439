#include "Common/Unit_CommonTypes.h"

#include "Common/Base/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t KInvalid = -1;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The value of a run of digits; KInvalid for an empty text, a text with any
// other character, or a value beyond Integer.
int32_t ToNonNegative(QStringView digits)
{
    if (digits.isEmpty())
        return KInvalid;
    int64_t value = 0;
    for (const QChar c : digits) {
        if (!IsDigit(c))
            return KInvalid;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int32_t>::max())
            return KInvalid;
    }
    return static_cast<int32_t>(value);
}

void AppendRange(QStringView token, qsizetype dash, int32_t maxRange, TArrInt& result)
{
    const int32_t first = ToNonNegative(token.first(dash));
    const int32_t last = ToNonNegative(token.sliced(dash + 1));
    if (first == KInvalid || last == KInvalid || last < first)
        return;
    // A range past the bound would exhaust memory ("1-2000000000").
    if (static_cast<int64_t>(last) - first + 1 > maxRange)
        return;
    for (int64_t value = first; value <= last; ++value)
        result.push_back(static_cast<int32_t>(value));
}

void AppendToken(QStringView token, int32_t maxRange, TArrInt& result)
{
    const qsizetype dash = token.indexOf(u'-');
    if (dash >= 0) {
        AppendRange(token, dash, maxRange, result);
        return;
    }
    const int32_t value = ToNonNegative(token);
    if (value != KInvalid)
        result.push_back(value);
}

} // namespace

TArrInt StrToArrInt(QStringView text, int32_t maxRange)
{
    TArrInt result;
    qsizetype tokenStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool inToken = i < text.size() && (IsDigit(text[i]) || text[i] == u'-');
        if (inToken)
            continue;
        if (i > tokenStart)
            AppendToken(text.sliced(tokenStart, i - tokenStart), maxRange, result);
        tokenStart = i + 1;
    }
    return result;
}

QString ExtractNumericChars(QStringView text)
{
    const QChar decimalSeparator = FormatSettings().DecimalSeparator;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (IsDigit(c) || c == u'-' || c == decimalSeparator)
            result.append(c);
    return result;
}

int32_t RoundHalfToEven(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    // nearbyint in the default rounding mode (nothing here changes it)
    // rounds halves to even; std::round would take them away from zero.
    const double rounded = std::nearbyint(value);
    return static_cast<int32_t>(std::clamp(rounded, lowest, highest));
}

double GetSegmentAngle(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double length = std::hypot(dx, y2 - y1);
    if (length == 0)
        return std::nan("");
    const double angle = std::acos(std::clamp(dx / length, -1.0, 1.0));
    return y2 > y1 ? angle : -angle;
}
