// Result formatting of the program: numbers in the number format (thousand
// separators), precision 15, trailing zeros of the fraction removed, with the
// separators of the deliverable's format settings in force.
//
// Main thread and report jobs: the functions read the program-wide settings
// object, which nothing writes after start-up.
#pragma once

#include "Common/Base/FloatToText.h"

#include <QString>

#include <cstdint>

// The defaults of TStrHelper's short forms.
class TStrHelperSettings
{
public:
    TStrHelperSettings(TFloatFormat aFloatFormat, int32_t aFloatPrecision, bool aIsTruncateZeros);

    TFloatFormat FloatFormat() const { return FFloatFormat; }
    void SetFloatFormat(TFloatFormat value) { FFloatFormat = value; }
    int32_t FloatPrecision() const { return FFloatPrecision; }
    void SetFloatPrecision(int32_t value) { FFloatPrecision = value; }
    bool IsTruncateZeros() const { return FIsTruncateZeros; }
    void SetIsTruncateZeros(bool value) { FIsTruncateZeros = value; }

private:
    TFloatFormat FFloatFormat;
    int32_t FFloatPrecision;
    bool FIsTruncateZeros;
};

// The program-wide settings (ffNumber, 15, true), owned by this unit: set
// before main() runs and cleared, before the object goes, after main() ends.
// Callers only read it.
extern TStrHelperSettings* GStrHelperSettings;

class TStrHelper
{
public:
    TStrHelper() = delete;

    // NaN gives an empty text; otherwise the text of aValue in aFloatFormat;
    // with aIsTruncateZeros the trailing zeros of the fraction go, and the
    // decimal separator with them when nothing is left after it ("12,500"
    // gives "12,5", "3,000" gives "3"). An exponent part is kept whole:
    // "1,50E20" gives "1,5E20".
    static QString ConvertFloatToStr(double aValue, TFloatFormat aFloatFormat, int32_t aPrecision, int32_t aDigits,
                                     bool aIsTruncateZeros);
    // With the format, precision and zero truncation of the program-wide
    // settings; raises EInvalidPointer "TStrHelper.ConvertFloatToStrD:
    // FSettings" outside their lifetime.
    static QString ConvertFloatToStrD(double aValue, int32_t aDigits);
    // As ConvertFloatToStrD without the check: outside the settings' lifetime
    // it uses their initial values.
    static QString ConvertFloatToStrDH(double aValue, int32_t aDigits);
    // Format and precision of the program-wide settings, zero truncation from
    // the argument (their initial values outside their lifetime).
    static QString ConvertFloatToStrDTZ(double aValue, int32_t aDigits, bool aIsTruncateZeros);
};
