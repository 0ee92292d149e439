/*
 * Turns a cell value into the text the cell would show, as column fitting measures it.
 * ExcelDisplayText sorts values by type and sends numbers to FormattedNumber. FormattedNumber
 * picks a format section and has ReadSection parse it into a TNumberSection, with ReadLiteral
 * taking the non-digit tokens. FormatNumber and Grouped then render the number. A code the parser
 * does not understand falls back to ExcelGeneralNumberText.
 */
#include "Platform/Office/Excel/DisplayText.h"

#include <cmath>

namespace {
// One section of a number format, read into what the number needs.
struct TNumberSection
{
    // Literal text before the first placeholder and after the digits; a percent sign lands on
    // whichever side it appears.
    QString Prefix;
    QString Suffix;
    int32_t IntegerZeros = 0;    // digits always shown before the point
    int32_t DecimalZeros = 0;    // decimals always shown
    int32_t DecimalOptional = 0; // further decimals shown when not zero (# and ?)
    bool Grouping = false;
    bool Percent = false;
    // Each comma that ends the digits divides by 1000, so "0," shows 1500000 as 1500.
    int32_t ScalingCommas = 0;
    // Cleared when a token is no known literal, or when the section has no placeholder at all.
    bool Understood = true;
};

bool IsPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?'); }

// Reads one literal token at i (quoted text, escaped character, padding,
// fill, bracketed colour or condition) into out; false when the character
// at i is not a literal.
bool ReadLiteral(const QString& code, qsizetype& i, QString& out)
{
    const QChar c = code[i];
    if (c == QLatin1Char('"')) {
        // An unclosed quote takes the rest of the code as text.
        const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
        out += code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
        i = end < 0 ? code.size() : end + 1;
        return true;
    }
    // A backslash copies the next character; an underscore keeps the width of the next one,
    // written as a space. Both consume two characters.
    if (c == QLatin1Char('\\') || c == QLatin1Char('_')) {
        if (i + 1 < code.size())
            out += c == QLatin1Char('_') ? QLatin1Char(' ') : code[i + 1];
        i += 2;
        return true;
    }
    // A fill repeats its character to the cell's width, which adds no fixed text, so both
    // characters are skipped.
    if (c == QLatin1Char('*')) {
        i += 2;
        return true;
    }
    // Bracketed colours and conditions show nothing; an unclosed bracket ends the section.
    if (c == QLatin1Char('[')) {
        const qsizetype end = code.indexOf(QLatin1Char(']'), i);
        i = end < 0 ? code.size() : end + 1;
        return true;
    }
    static const QString plain = QStringLiteral(" $-+/():!^&'~{}<>=");
    // Any non-ASCII character is copied as it stands; ASCII letters and other signs fall through
    // to false.
    if (plain.contains(c) || c.unicode() > 127) {
        out += c;
        ++i;
        return true;
    }
    return false;
}

TNumberSection ReadSection(const QString& code)
{
    TNumberSection section;
    bool inNumber = false;
    bool afterPoint = false;
    bool numberDone = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i];
        // Trace of "#,##0.00": the comma before # sets Grouping, "##0" gives IntegerZeros 1, the
        // point opens the decimals and "00" gives DecimalZeros 2.
        if (IsPlaceholder(c) && !numberDone) {
            inNumber = true;
            if (afterPoint)
                (c == QLatin1Char('0') ? section.DecimalZeros : section.DecimalOptional) += 1;
            else if (c == QLatin1Char('0'))
                ++section.IntegerZeros;
            ++i;
        } else if (c == QLatin1Char('.') && inNumber && !afterPoint && !numberDone) {
            afterPoint = true;
            ++i;
        } else if (c == QLatin1Char(',') && inNumber && !numberDone) {
            // A comma followed by a placeholder before the point groups thousands; any other comma
            // in the number scales it.
            const bool between = i + 1 < code.size() && IsPlaceholder(code[i + 1]) && !afterPoint;
            between ? void(section.Grouping = true) : void(++section.ScalingCommas);
            ++i;
        } else if (c == QLatin1Char('%')) {
            section.Percent = true;
            (inNumber ? section.Suffix : section.Prefix) += c;
            numberDone = numberDone || inNumber;
            ++i;
        } else {
            // The first literal after the digits closes the number; a later placeholder then fails
            // ReadLiteral and marks the section not understood.
            numberDone = numberDone || inNumber;
            QString& target = inNumber ? section.Suffix : section.Prefix;
            if (!ReadLiteral(code, i, target)) {
                section.Understood = false; // dates, times, exponents, text
                return section;
            }
        }
    }
    section.Understood = section.Understood && inNumber;
    return section;
}

QString Grouped(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that starts a group of three counted from the right, so
        // "1234567" becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString FormatNumber(double value, const TNumberSection& s)
{
    // Only the magnitude is formatted, since the sign comes from the caller or from the section's
    // literals; percent multiplies it by 100.
    double v = std::fabs(value) * (s.Percent ? 100 : 1) / std::pow(1000.0, s.ScalingCommas);
    const int32_t decimals = s.DecimalZeros + s.DecimalOptional;
    QString text = QString::number(v, 'f', decimals);
    QString integer = text.section(QLatin1Char('.'), 0, 0);
    QString fraction = decimals > 0 ? text.section(QLatin1Char('.'), 1) : QString();
    // Optional decimals that are zero are dropped: "0.0#" shows 2.50 as 2.5, while 2.57 stays.
    while (fraction.size() > s.DecimalZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no 0 before the point, a zero integer part is not shown: "#.00" shows 0.5 as .50.
    if (integer == QStringLiteral("0") && s.IntegerZeros == 0)
        integer.clear();
    while (integer.size() < s.IntegerZeros)
        integer.prepend(QLatin1Char('0'));
    if (s.Grouping)
        integer = Grouped(integer);
    QString number = integer;
    // The point is left out when every optional decimal was trimmed: "#.##" shows 3 as 3.
    if (decimals > 0 && (!fraction.isEmpty() || s.DecimalOptional == 0))
        number += QLatin1Char('.') + fraction;
    return s.Prefix + number + s.Suffix;
}

QString FormattedNumber(double value, const QString& numberFormat)
{
    if (numberFormat.isEmpty() || numberFormat.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        return ExcelGeneralNumberText(value);
    const QStringList sections = numberFormat.split(QLatin1Char(';'));
    // A second section formats negatives on its own, with no minus added: "0;(0)" shows -5 as (5).
    // With one section a minus is prefixed.
    const bool ownNegative = value < 0 && sections.size() > 1;
    const TNumberSection section = ReadSection(ownNegative ? sections[1] : sections[0]);
    if (!section.Understood)
        return ExcelGeneralNumberText(value);
    const QString text = FormatNumber(value, section);
    return value < 0 && !ownNegative ? QLatin1Char('-') + text : text;
}
} // namespace

QString ExcelGeneralNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    const int32_t signWidth = value < 0 ? 1 : 0;
    // Magnitudes the fixed form would show with too many digits, or as zero, use the scientific
    // form; a minus costs one mantissa decimal.
    if (magnitude >= 1e11 || magnitude < 1e-9) {
        QString text = QString::number(value, 'E', 5 - signWidth);
        // 1.50000E+20 shows as 1.5E+20.
        const qsizetype e = text.indexOf(QLatin1Char('E'));
        QString mantissa = text.left(e);
        while (mantissa.contains(QLatin1Char('.')) &&
               (mantissa.endsWith(QLatin1Char('0')) || mantissa.endsWith(QLatin1Char('.'))))
            mantissa.chop(1);
        return mantissa + text.mid(e);
    }
    // Decimals fill what is left of ten digits after the integer part and sign: 1234.5678 has 4
    // integer digits and gets 6 decimals, "1234.567800", trimmed to "1234.5678".
    const int32_t integerDigits = magnitude < 1 ? 1 : static_cast<int32_t>(std::floor(std::log10(magnitude))) + 1;
    const int32_t decimals = std::max(0, 10 - signWidth - integerDigits);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString ExcelDisplayText(const QVariant& value, const QString& numberFormat)
{
    if (!value.isValid())
        return {};
    // Numeric types go through the number format, with infinities and NaN showing nothing; any
    // other type uses QVariant's own text conversion.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double number = value.toDouble();
        return std::isfinite(number) ? FormattedNumber(number, numberFormat) : QString();
    }
    default:
        return value.toString();
    }
}
