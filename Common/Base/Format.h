// The run-time library's Format: a format string with "%" specifiers filled
// from a list of arguments, for the program's message texts.
//
// A specifier is "%" ["-"] [width] ["." precision] type:
//   d  an integer argument;
//   s  a text argument;
//   f  a floating-point argument in fixed notation with precision decimals
//      (2 when none is given), rounded half away from zero by the number
//      engine (FloatToStrF) with the decimal separator of the settings;
//      NaN gives "NAN", the infinities "INF" and "-INF".
// The text is padded with blanks on the left up to width ("-": on the right).
// "%%" is a percent sign. A specifier of another type, a missing argument or
// an argument of the wrong kind raises EConvertError.
//
// Safe on any thread; the machine's locale is never consulted.
#pragma once

#include "Common/Base/FormatSettings.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <variant>

class TFormatArg
{
public:
    TFormatArg(int32_t value) : FValue(int64_t{value}) {}
    TFormatArg(int64_t value) : FValue(value) {}
    TFormatArg(uint32_t value) : FValue(int64_t{value}) {}
    TFormatArg(double value) : FValue(value) {}
    TFormatArg(const QString& value) : FValue(value) {}
    TFormatArg(const char16_t* value) : FValue(QString::fromUtf16(value)) {}

    const std::variant<int64_t, double, QString>& Value() const { return FValue; }

private:
    std::variant<int64_t, double, QString> FValue;
};

QString Format(QStringView format, std::initializer_list<TFormatArg> args, const TFormatSettings& settings);
// With the deliverable's settings in force.
QString Format(QStringView format, std::initializer_list<TFormatArg> args);
