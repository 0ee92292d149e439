// The one number <-> text engine of the system: the run-time library's
// general, exponent, fixed and number formats, and the strict text-to-number
// parser. Both work with the separators of a TFormatSettings given to them
// (or the deliverable's settings in force), never with the machine's locale,
// and are safe on any thread.
//
// Rounding. A double is first turned into its shortest decimal expansion (the
// fewest digits that read back as the same double, at most 17). The formats
// round those decimal digits half away from zero: to Precision significant
// digits, and for the fixed and number formats also to Digits decimals. So
// 0.125 gives "0,13" with 2 decimals, and 0.285, whose shortest expansion is
// "0.285", gives "0,29" although the double lies just below 0.285; an engine
// that rounded a longer (17- or 18-digit) expansion would give "0,28" there.
// Rounding the shortest expansion rounds the number the user typed or the
// program meant, and never rounds twice across a half.
#pragma once

#include "Common/Base/FormatSettings.h"

#include <QString>
#include <QStringView>

#include <cstdint>

// Ordinals kept from the run-time library; the currency format of that library
// is not used by the system and is not offered.
enum class TFloatFormat : uint8_t
{
    // Fixed notation while the integer part has at most Precision digits and
    // the value is at least 0.00001, otherwise "1,5E20" / "1,5E-20"; trailing
    // zeros removed; Digits is the minimum number of exponent digits (0..4).
    ffGeneral,
    // "-d,dddE+dd": Precision digits in all, exponent sign always, at least
    // Digits (0..4) exponent digits.
    ffExponent,
    // "-ddd,dd": at least one integer digit and exactly Digits (0..18)
    // decimals. When the integer part needs more than Precision digits, the
    // text falls back to the general format's exponent notation
    // ("1,2345679E8"), with Precision significant digits.
    ffFixed,
    // As ffFixed, with the thousand separator between groups of three digits
    // of the integer part ("1 234,5" with U+00A0 in the gap).
    ffNumber,
};

// Texts of the values that have no digits, as the run-time library gives
// them. The system's converters print NaN as an empty text instead.
inline constexpr const char16_t* KNanText = u"NAN";
inline constexpr const char16_t* KInfText = u"INF";
inline constexpr const char16_t* KNegInfText = u"-INF";

// Precision is clamped to 1..18 significant digits. A value that rounds to
// zero is printed without a minus sign.
QString FloatToStrF(double value, TFloatFormat format, int32_t precision, int32_t digits,
                    const TFormatSettings& settings);
QString FloatToStrF(double value, TFloatFormat format, int32_t precision, int32_t digits);

// The strict parser: optional blanks (U+0020) before and after; an optional
// sign; digits with at most one decimal separator of the settings (at least
// one digit); an optional exponent (E or e, an optional sign, at least one
// digit). Anything else (thousand separators, the other decimal separator,
// "nan", "inf", hex, other blanks) refuses the text, as does a number beyond
// the range of double. On success value is set; on failure it is untouched.
bool TryStrToFloat(QStringView text, double& value, const TFormatSettings& settings);
bool TryStrToFloat(QStringView text, double& value);
