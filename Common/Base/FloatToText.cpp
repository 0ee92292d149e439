#include "Common/Base/FloatToText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int32_t KMaxPrecision = 18;
constexpr int32_t KMaxFixedDigits = 18;
constexpr int32_t KMaxExponentDigits = 4;
// Below this magnitude the general format switches to exponent notation:
// 0.00001 is .1E-4, so a decimal exponent below -4.
constexpr int32_t KMinGeneralFixedExponent = -4;

// A finite value as decimal digits: |value| = 0.D1D2...DCount * 10^Exponent,
// with no trailing zero digit; zero has no digits.
struct TDecimal
{
    std::array<char, 24> Digits{};
    int32_t Count = 0;
    int32_t Exponent = 0;
    bool Negative = false;

    bool IsZero() const { return Count == 0; }
    char DigitAt(int32_t index) const { return index >= 0 && index < Count ? Digits[index] : '0'; }

    void DropTrailingZeros()
    {
        while (Count > 0 && Digits[Count - 1] == '0')
            --Count;
        if (Count == 0)
            Exponent = 0;
    }
};

// The shortest expansion that reads back as the same double.
TDecimal ShortestDecimal(double value)
{
    TDecimal d;
    d.Negative = std::signbit(value);
    if (value == 0)
        return d;
    std::array<char, 40> text{};
    const auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), std::fabs(value), std::chars_format::scientific);
    const char* ePos = std::find(text.data(), end, 'e');
    for (const char* p = text.data(); p < ePos; ++p)
        if (*p != '.')
            d.Digits[d.Count++] = *p;
    const char* expText = ePos + 1;
    if (*expText == '+')
        ++expText;
    int32_t exponent = 0;
    std::from_chars(expText, end, exponent);
    d.Exponent = exponent + 1;
    d.DropTrailingZeros();
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero on the
// decimal digits; keep <= 0 rounds to the first digit's power of ten or zero.
void RoundToDigits(TDecimal& d, int32_t keep)
{
    if (keep >= d.Count)
        return;
    if (keep < 0) {
        d.Count = 0;
        d.Exponent = 0;
        return;
    }
    const bool roundUp = d.Digits[keep] >= '5';
    d.Count = keep;
    if (roundUp) {
        int32_t i = keep - 1;
        while (i >= 0 && d.Digits[i] == '9')
            --i;
        if (i < 0) {
            d.Digits[0] = '1';
            d.Count = 1;
            ++d.Exponent;
        } else {
            ++d.Digits[i];
            d.Count = i + 1;
        }
    }
    d.DropTrailingZeros();
}

// Collects the characters of one formatted number; 64 places hold the longest
// text the formats make (18 integer digits with grouping and 18 decimals).
class TTextBuilder
{
public:
    void Add(QChar c) { Add(c.unicode()); }
    void Add(char c) { Add(static_cast<char16_t>(c)); }
    void Add(char16_t c)
    {
        Q_ASSERT(FLength < static_cast<qsizetype>(FText.size()));
        FText[FLength++] = c;
    }
    void AddSeparator(QChar c)
    {
        if (!c.isNull())
            Add(c);
    }
    // |exponent| with at least minDigits digits.
    void AddExponentValue(int32_t exponent, int32_t minDigits)
    {
        std::array<char, 12> text{};
        const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), std::abs(exponent));
        for (auto length = end - text.data(); length < minDigits; ++length)
            Add('0');
        for (const char* p = text.data(); p < end; ++p)
            Add(*p);
    }
    QString Result() const { return QString(reinterpret_cast<const QChar*>(FText.data()), FLength); }

private:
    std::array<char16_t, 64> FText{};
    qsizetype FLength = 0;
};

void AddSign(TTextBuilder& text, const TDecimal& d)
{
    if (d.Negative && !d.IsZero())
        text.Add('-');
}

// "1,5E20", "1,5E-20": the general format's exponent notation.
QString GeneralExponentText(const TDecimal& d, int32_t minExponentDigits, const TFormatSettings& settings)
{
    TTextBuilder text;
    AddSign(text, d);
    text.Add(d.DigitAt(0));
    if (d.Count > 1) {
        text.AddSeparator(settings.DecimalSeparator);
        for (int32_t i = 1; i < d.Count; ++i)
            text.Add(d.Digits[i]);
    }
    text.Add('E');
    const int32_t exponent = d.IsZero() ? 0 : d.Exponent - 1;
    if (exponent < 0)
        text.Add('-');
    text.AddExponentValue(exponent, minExponentDigits);
    return text.Result();
}

// Integer digits, grouped when a separator is given, then `decimals` digits.
QString PositionalText(const TDecimal& d, int32_t decimals, QChar thousandSeparator, const TFormatSettings& settings)
{
    TTextBuilder text;
    AddSign(text, d);
    if (d.Exponent <= 0)
        text.Add('0');
    for (int32_t i = 0; i < d.Exponent; ++i) {
        if (i > 0 && (d.Exponent - i) % 3 == 0)
            text.AddSeparator(thousandSeparator);
        text.Add(d.DigitAt(i));
    }
    if (decimals > 0) {
        text.AddSeparator(settings.DecimalSeparator);
        for (int32_t k = 0; k < decimals; ++k)
            text.Add(d.DigitAt(d.Exponent + k));
    }
    return text.Result();
}

QString GeneralText(TDecimal d, int32_t precision, int32_t digits, const TFormatSettings& settings)
{
    RoundToDigits(d, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    if (d.Exponent > precision || d.Exponent < KMinGeneralFixedExponent)
        return GeneralExponentText(d, std::clamp(digits, 0, KMaxExponentDigits), settings);
    return PositionalText(d, std::max(d.Count - d.Exponent, 0), QChar(), settings);
}

QString ExponentText(TDecimal d, int32_t precision, int32_t digits, const TFormatSettings& settings)
{
    RoundToDigits(d, precision);
    TTextBuilder text;
    AddSign(text, d);
    text.Add(d.DigitAt(0));
    if (precision > 1) {
        text.AddSeparator(settings.DecimalSeparator);
        for (int32_t i = 1; i < precision; ++i)
            text.Add(d.DigitAt(i));
    }
    text.Add('E');
    const int32_t exponent = d.IsZero() ? 0 : d.Exponent - 1;
    text.Add(exponent < 0 ? '-' : '+');
    text.AddExponentValue(exponent, std::clamp(digits, 1, KMaxExponentDigits));
    return text.Result();
}

QString FixedText(TDecimal d, int32_t precision, int32_t digits, QChar thousandSeparator,
                  const TFormatSettings& settings)
{
    digits = std::clamp(digits, 0, KMaxFixedDigits);
    RoundToDigits(d, std::min(precision, d.Exponent + digits));
    if (d.Exponent > precision)
        return GeneralExponentText(d, 0, settings);
    return PositionalText(d, digits, thousandSeparator, settings);
}

QString NonFiniteText(double value)
{
    if (std::isnan(value))
        return QString::fromUtf16(KNanText);
    return QString::fromUtf16(value < 0 ? KNegInfText : KInfText);
}

// The ASCII form of an accepted text, for std::from_chars; short texts stay
// on the stack.
class TAsciiNumber
{
public:
    explicit TAsciiNumber(qsizetype capacity)
    {
        if (capacity > static_cast<qsizetype>(FLocal.size())) {
            FHeap.resize(static_cast<size_t>(capacity));
            FData = FHeap.data();
        }
    }
    void Add(char c) { FData[FLength++] = c; }
    bool Read(double& value) const
    {
        double parsed = 0;
        const auto [end, ec] = std::from_chars(FData, FData + FLength, parsed, std::chars_format::general);
        if (ec != std::errc() || end != FData + FLength)
            return false;
        value = parsed;
        return true;
    }

private:
    std::array<char, 64> FLocal{};
    std::string FHeap;
    char* FData = FLocal.data();
    size_t FLength = 0;
};

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Copies an optional sign; from_chars takes '-' only.
void TakeSign(QStringView text, qsizetype& i, TAsciiNumber& out)
{
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            out.Add('-');
        ++i;
    }
}

// Copies digits while they come; returns how many.
int32_t TakeDigits(QStringView text, qsizetype& i, TAsciiNumber& out)
{
    int32_t count = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++count)
        out.Add(static_cast<char>(text[i].unicode()));
    return count;
}

bool TakeMantissa(QStringView text, qsizetype& i, QChar decimalSeparator, TAsciiNumber& out)
{
    TakeSign(text, i, out);
    int32_t digits = TakeDigits(text, i, out);
    if (i < text.size() && text[i] == decimalSeparator) {
        out.Add('.');
        ++i;
        digits += TakeDigits(text, i, out);
    }
    return digits > 0;
}

bool TakeExponent(QStringView text, qsizetype& i, TAsciiNumber& out)
{
    if (i == text.size() || (text[i] != u'e' && text[i] != u'E'))
        return true;
    out.Add('e');
    ++i;
    TakeSign(text, i, out);
    return TakeDigits(text, i, out) > 0;
}

QStringView TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int32_t precision, int32_t digits,
                    const TFormatSettings& settings)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    precision = std::clamp(precision, 1, KMaxPrecision);
    const TDecimal d = ShortestDecimal(value);
    switch (format) {
    case TFloatFormat::ffGeneral:
        return GeneralText(d, precision, digits, settings);
    case TFloatFormat::ffExponent:
        return ExponentText(d, precision, digits, settings);
    case TFloatFormat::ffFixed:
        return FixedText(d, precision, digits, QChar(), settings);
    case TFloatFormat::ffNumber:
        return FixedText(d, precision, digits, settings.ThousandSeparator, settings);
    }
    return GeneralText(d, precision, digits, settings);
}

QString FloatToStrF(double value, TFloatFormat format, int32_t precision, int32_t digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

bool TryStrToFloat(QStringView text, double& value, const TFormatSettings& settings)
{
    text = TrimBlanks(text);
    // Sign, digits, point, 'e', exponent sign: never longer than the text.
    TAsciiNumber out(text.size());
    qsizetype i = 0;
    if (!TakeMantissa(text, i, settings.DecimalSeparator, out) || !TakeExponent(text, i, out))
        return false;
    return i == text.size() && out.Read(value);
}

bool TryStrToFloat(QStringView text, double& value) { return TryStrToFloat(text, value, FormatSettings()); }
