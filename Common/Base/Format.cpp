#include "Common/Base/Format.h"

#include "Common/Base/FloatToText.h"
#include "Common/Base/SysUtils.h"

#include <algorithm>

namespace {

// The default number of decimals of "%f".
constexpr int32_t KDefaultDecimals = 2;
// The number engine's largest number of decimals.
constexpr int32_t KMaxDecimals = 18;
constexpr int32_t KMaxPrecision = 18;

struct TSpec
{
    bool LeftJustify = false;
    int32_t Width = 0;
    int32_t Precision = -1;
    QChar Type;
};

[[noreturn]] void RaiseInvalid(QStringView format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Reads decimal digits at pos; -1 when there are none.
int32_t ReadNumber(QStringView format, qsizetype& pos)
{
    int32_t value = -1;
    while (pos < format.size() && format[pos].isDigit() && format[pos].unicode() < 128) {
        value = std::max(value, 0) * 10 + (format[pos].unicode() - u'0');
        if (value > 1'000'000)
            RaiseInvalid(format);
        ++pos;
    }
    return value;
}

// Reads the specifier after a "%" at pos; pos ends after its type letter.
TSpec ReadSpec(QStringView format, qsizetype& pos)
{
    TSpec spec;
    if (pos < format.size() && format[pos] == u'-') {
        spec.LeftJustify = true;
        ++pos;
    }
    spec.Width = std::max(ReadNumber(format, pos), 0);
    if (pos < format.size() && format[pos] == u'.') {
        ++pos;
        spec.Precision = std::max(ReadNumber(format, pos), 0);
    }
    if (pos >= format.size())
        RaiseInvalid(format);
    spec.Type = format[pos++].toLower();
    return spec;
}

QString ArgumentText(QStringView format, const TSpec& spec, const TFormatArg* arg, const TFormatSettings& settings)
{
    if (!arg)
        RaiseInvalid(format);
    const auto& value = arg->Value();
    if (spec.Type == u'd' && std::holds_alternative<int64_t>(value))
        return QString::number(std::get<int64_t>(value));
    if (spec.Type == u's' && std::holds_alternative<QString>(value))
        return std::get<QString>(value);
    if (spec.Type == u'f' && std::holds_alternative<double>(value)) {
        const int32_t decimals = spec.Precision < 0 ? KDefaultDecimals : std::min(spec.Precision, KMaxDecimals);
        return FloatToStrF(std::get<double>(value), TFloatFormat::ffFixed, KMaxPrecision, decimals, settings);
    }
    RaiseInvalid(format);
}

QString Justified(const QString& text, const TSpec& spec)
{
    return spec.LeftJustify ? text.leftJustified(spec.Width) : text.rightJustified(spec.Width);
}

} // namespace

QString Format(QStringView format, std::initializer_list<TFormatArg> args, const TFormatSettings& settings)
{
    QString result;
    result.reserve(format.size());
    auto next = args.begin();
    qsizetype pos = 0;
    while (pos < format.size()) {
        const QChar c = format[pos++];
        if (c != u'%') {
            result += c;
            continue;
        }
        if (pos < format.size() && format[pos] == u'%') {
            result += u'%';
            ++pos;
            continue;
        }
        const TSpec spec = ReadSpec(format, pos);
        const TFormatArg* arg = next != args.end() ? next++ : nullptr;
        result += Justified(ArgumentText(format, spec, arg, settings), spec);
    }
    return result;
}

QString Format(QStringView format, std::initializer_list<TFormatArg> args)
{
    return Format(format, args, FormatSettings());
}
