#include "Common/Unit_Util.h"

#include "Common/Base/FloatToText.h"

#include <QVarLengthArray>

#include <cmath>
#include <limits>

int32_t TScreenTolerancer::FBinderTolerance = 10;
double TMeasureTolerancer::FTolerance = 0.01;
int32_t TMeasureTolerancer::FDigits = 2; // DigitsOf(0.01)

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t KCoordinatePrecision = 8;
// Text and value differ by more than this: the text is marked as rounded.
constexpr double KRoundingMarkBound = 1e-10;

enum class TReadResult
{
    rrEmpty,
    rrNumber,
    rrInvalid,
};

// Blanks typed or pasted into a number, and the grouping of the settings.
bool IsDroppedInNumber(QChar c, const TFormatSettings& settings)
{
    if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F))
        return true;
    return !settings.ThousandSeparator.isNull() && settings.ThousandSeparator != settings.DecimalSeparator &&
           c == settings.ThousandSeparator;
}

TReadResult ParseCleaned(QStringView cleaned, const TFormatSettings& settings, double& value)
{
    if (cleaned.isEmpty())
        return TReadResult::rrEmpty;
    return TryStrToFloat(cleaned, value, settings) ? TReadResult::rrNumber : TReadResult::rrInvalid;
}

// Reads a typed number: blanks and thousand separators dropped, then the
// strict parser. Texts without such characters are parsed in place.
TReadResult ReadTypedNumber(QStringView text, double& value)
{
    const TFormatSettings& settings = FormatSettings();
    qsizetype firstDropped = 0;
    while (firstDropped < text.size() && !IsDroppedInNumber(text[firstDropped], settings))
        ++firstDropped;
    if (firstDropped == text.size())
        return ParseCleaned(text, settings, value);
    QVarLengthArray<QChar, 64> cleaned;
    for (const QChar c : text)
        if (!IsDroppedInNumber(c, settings))
            cleaned.append(c);
    return ParseCleaned(QStringView(cleaned.data(), cleaned.size()), settings, value);
}

// Virtual-key codes of value typing.
enum : uint16_t
{
    vkBack = 8,
    vkReturn = 13,
    vkEscape = 27,
    vkSpace = 32,
    vk0 = 48,
    vk9 = 57,
    vkNumpad0 = 96,
    vkNumpad9 = 105,
    vkSubtract = 109,
    vkDecimal = 110,
    vkSemicolon = 186,
    vkComma = 188,
    vkMinus = 189,
    vkPeriod = 190,
};

bool MinusAllowedAfter(const QString& valueStr)
{
    return valueStr.isEmpty() || valueStr.back() == u';' || valueStr.back() == u' ';
}

bool IsDelimiter(QChar c) { return c == u' ' || c == u';'; }

} // namespace

QString TDoubleStrConverter::DoubleToStr(double value, int32_t digits)
{
    if (std::isnan(value))
        return {};
    return FloatToStrF(value, TFloatFormat::ffFixed, KCoordinatePrecision, digits);
}

QString TDoubleStrConverter::DoubleToStrTilda(double value, int32_t digits)
{
    const QString text = DoubleToStr(value, digits);
    if (text.isEmpty())
        return text;
    double shown = KNaN;
    TryStrToFloat(text, shown);
    return std::fabs(value - shown) > KRoundingMarkBound ? u'~' + text : text;
}

double TDoubleStrConverter::StrToDoubleDef(QStringView text, double defaultValue)
{
    double value = 0;
    return ReadTypedNumber(text, value) == TReadResult::rrNumber ? value : defaultValue;
}

bool TDoubleStrConverter::StrToDouble(QStringView text, double& value)
{
    double read = 0;
    const TReadResult result = ReadTypedNumber(text, read);
    value = result == TReadResult::rrNumber ? read : KNaN;
    return result != TReadResult::rrInvalid;
}

double TDoubleStrConverter::StrToDouble(QStringView text)
{
    double value = KNaN;
    StrToDouble(text, value);
    return value;
}

bool TParser::ToFloats(QStringView s, int32_t valuesCount, std::span<double> values)
{
    if (valuesCount > 0 && values.size() < static_cast<size_t>(valuesCount))
        return false;
    int32_t count = 0;
    qsizetype i = 0;
    while (count < valuesCount && i < s.size()) {
        while (i < s.size() && IsDelimiter(s[i]))
            ++i;
        const qsizetype tokenStart = i;
        while (i < s.size() && !IsDelimiter(s[i]))
            ++i;
        const double value = TDoubleStrConverter::StrToDoubleDef(s.sliced(tokenStart, i - tokenStart), KNaN);
        values[static_cast<size_t>(count)] = value;
        if (std::isnan(value))
            return false;
        ++count;
    }
    return count >= valuesCount;
}

bool TKeyProcessing::KeyToStr(QString& valueStr, uint16_t key, bool& submit)
{
    submit = false;
    if (key >= vkNumpad0 && key <= vkNumpad9)
        key = static_cast<uint16_t>(key - vkNumpad0 + vk0);
    if (key >= vk0 && key <= vk9) {
        valueStr.append(QChar(u'0' + (key - vk0)));
        return true;
    }
    switch (key) {
    case vkBack:
        valueStr.chop(1);
        return true;
    case vkReturn:
        submit = true;
        return true;
    case vkEscape:
        valueStr.clear();
        return true;
    case vkSpace:
        valueStr.append(u' ');
        return true;
    case vkSubtract:
    case vkMinus:
        if (MinusAllowedAfter(valueStr))
            valueStr.append(u'-');
        return true;
    case vkDecimal:
    case vkComma:
    case vkPeriod:
        valueStr.append(FormatSettings().DecimalSeparator);
        return true;
    case vkSemicolon:
        valueStr.append(u';');
        return true;
    default:
        return false;
    }
}

void TMeasureTolerancer::SetTolerance(double value)
{
    FTolerance = value;
    FDigits = DigitsOf(value);
}

int32_t TMeasureTolerancer::DigitsOf(double tolerance)
{
    if (!(tolerance > 0) || std::isinf(tolerance))
        return 0;
    const double exponent = std::log10(tolerance);
    if (exponent >= 0)
        return 0;
    // A hair below, so that an exact power of ten is not pushed up by the
    // last bit of the logarithm.
    return static_cast<int32_t>(std::ceil(-exponent - 1e-12));
}

void TGeomTransforms::Translate(double dx, double dy, double& x, double& y)
{
    x += dx;
    y += dy;
}

void TGeomTransforms::Scale(double xc, double yc, double scaleCoefX, double scaleCoefY, double& x, double& y)
{
    x = xc + (x - xc) * scaleCoefX;
    y = yc + (y - yc) * scaleCoefY;
}

void TGeomTransforms::Rotate(double xc, double yc, double angle, double& x, double& y)
{
    RotateSinCos(xc, yc, std::sin(angle), std::cos(angle), x, y);
}

void TGeomTransforms::RotateSinCos(double xc, double yc, double sinA, double cosA, double& x, double& y)
{
    const double x0 = x - xc;
    const double y0 = y - yc;
    x = xc + x0 * cosA - y0 * sinA;
    y = yc + y0 * cosA + x0 * sinA;
}

bool TGeomTransforms::CalcTransMatrCoeffs(double x1, double y1, double x2, double y2, double x3, double y3, double xN1,
                                          double yN1, double xN2, double yN2, double xN3, double yN3, double& m11,
                                          double& m12, double& m13, double& m21, double& m22, double& m23)
{
    const double d = x1 * (y2 - y3) - y1 * (x2 - x3) + (x2 * y3 - x3 * y2);
    if (d == 0)
        return false;
    // One row of the map by Cramer's rule, with t1..t3 the targets of the row.
    const auto solveRow = [&](double t1, double t2, double t3, double& a, double& b, double& c) {
        a = ((y2 - y3) * t1 - (t2 - t3) * y1 + (t2 * y3 - t3 * y2)) / d;
        b = ((t2 - t3) * x1 - (x2 - x3) * t1 + (x2 * t3 - x3 * t2)) / d;
        c = (x1 * (y2 * t3 - y3 * t2) - y1 * (x2 * t3 - x3 * t2) + t1 * (x2 * y3 - x3 * y2)) / d;
    };
    solveRow(xN1, xN2, xN3, m11, m12, m13);
    solveRow(yN1, yN2, yN3, m21, m22, m23);
    return true;
}

int32_t TShiftConverter::FillShiftState(TShiftState shift)
{
    int32_t mask = 0;
    if (shift.Contains(TShiftStateItem::ssCtrl))
        mask += CtrlMask;
    if (shift.Contains(TShiftStateItem::ssShift))
        mask += ShiftMask;
    if (shift.Contains(TShiftStateItem::ssAlt))
        mask += AltMask;
    return mask;
}

QString RemoveThousandSeparators(QStringView text)
{
    const TFormatSettings& settings = FormatSettings();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!IsDroppedInNumber(c, settings))
            result.append(c);
    return result;
}
