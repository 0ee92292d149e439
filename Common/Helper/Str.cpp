#include "Common/Helper/Str.h"

#include "Common/Base/SysUtils.h"

#include <cmath>
#include <memory>

// Constant-initialised: null before the unit's initialisation and after its
// finalisation.
TStrHelperSettings* GStrHelperSettings = nullptr;

namespace {

constexpr TFloatFormat KDefaultFormat = TFloatFormat::ffNumber;
constexpr int32_t KDefaultPrecision = 15;
constexpr bool KDefaultIsTruncateZeros = true;

// Creates the program-wide settings when the unit is initialised and clears
// the global reference before freeing them when it is finalised.
class TStrHelperUnit
{
public:
    TStrHelperUnit()
        : FSettings(std::make_unique<TStrHelperSettings>(KDefaultFormat, KDefaultPrecision, KDefaultIsTruncateZeros))
    {
        GStrHelperSettings = FSettings.get();
    }
    ~TStrHelperUnit() { GStrHelperSettings = nullptr; }

private:
    std::unique_ptr<TStrHelperSettings> FSettings;
};

TStrHelperUnit GStrHelperUnit;

TStrHelperSettings DefaultSettings() { return {KDefaultFormat, KDefaultPrecision, KDefaultIsTruncateZeros}; }

const TStrHelperSettings& SettingsOrDefault()
{
    static const TStrHelperSettings defaults = DefaultSettings();
    return GStrHelperSettings ? *GStrHelperSettings : defaults;
}

// Removes the trailing zeros of the fraction, and the separator when the
// fraction empties; the exponent part, if any, stays as it is.
QString TruncateZeros(const QString& text, QChar decimalSeparator)
{
    const qsizetype separator = text.indexOf(decimalSeparator);
    if (separator < 0)
        return text;
    qsizetype fractionEnd = text.indexOf(u'E', separator + 1);
    if (fractionEnd < 0)
        fractionEnd = text.size();
    qsizetype keep = fractionEnd;
    while (keep > separator + 1 && text[keep - 1] == u'0')
        --keep;
    if (keep == separator + 1)
        keep = separator;
    if (keep == fractionEnd)
        return text;
    QString result = text.left(keep);
    result.append(QStringView(text).sliced(fractionEnd));
    return result;
}

} // namespace

TStrHelperSettings::TStrHelperSettings(TFloatFormat aFloatFormat, int32_t aFloatPrecision, bool aIsTruncateZeros)
    : FFloatFormat(aFloatFormat), FFloatPrecision(aFloatPrecision), FIsTruncateZeros(aIsTruncateZeros)
{
}

QString TStrHelper::ConvertFloatToStr(double aValue, TFloatFormat aFloatFormat, int32_t aPrecision, int32_t aDigits,
                                      bool aIsTruncateZeros)
{
    if (std::isnan(aValue))
        return {};
    const TFormatSettings& settings = FormatSettings();
    const QString text = FloatToStrF(aValue, aFloatFormat, aPrecision, aDigits, settings);
    return aIsTruncateZeros ? TruncateZeros(text, settings.DecimalSeparator) : text;
}

QString TStrHelper::ConvertFloatToStrD(double aValue, int32_t aDigits)
{
    if (!GStrHelperSettings)
        throw EInvalidPointer(QStringLiteral("TStrHelper.ConvertFloatToStrD: FSettings"));
    return ConvertFloatToStrDH(aValue, aDigits);
}

QString TStrHelper::ConvertFloatToStrDH(double aValue, int32_t aDigits)
{
    return ConvertFloatToStrDTZ(aValue, aDigits, SettingsOrDefault().IsTruncateZeros());
}

QString TStrHelper::ConvertFloatToStrDTZ(double aValue, int32_t aDigits, bool aIsTruncateZeros)
{
    const TStrHelperSettings& settings = SettingsOrDefault();
    return ConvertFloatToStr(aValue, settings.FloatFormat(), settings.FloatPrecision(), aDigits, aIsTruncateZeros);
}
