// Small class-function toolboxes shared by the panels, the editor and the
// main window: coordinate text conversion, typed-value editing, picking
// tolerances, plane transforms and the editor's modifier mask.
//
// The class data (tolerances) belongs to the deliverable and is read and
// written on the main thread only. The converters use the deliverable's
// format settings in force.
#pragma once

#include "Common/Base/Sets.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

// The platform's keyboard-modifier and mouse-button state, in its order.
enum class TShiftStateItem : uint8_t
{
    ssShift,
    ssAlt,
    ssCtrl,
    ssLeft,
    ssRight,
    ssMiddle,
    ssDouble,
    ssTouch,
    ssPen,
    ssCommand,
    ssHorizontal,
};
using TShiftState = TSet<TShiftStateItem>;

// text without blanks (space, no-break space, narrow no-break space) and
// without the thousand separator in force (unless it is also the decimal
// separator): what typed and pasted numbers are cleaned of before reading.
QString RemoveThousandSeparators(QStringView text);

// Coordinates and other optional numbers as text. NaN (a value not set) is an
// empty text and an empty text reads as NaN. Nothing here raises for a bad
// text.
class TDoubleStrConverter
{
public:
    TDoubleStrConverter() = delete;

    // Fixed format, precision 8, digits decimals; NaN gives an empty text.
    static QString DoubleToStr(double value, int32_t digits);
    // As DoubleToStr, with a leading "~" when the text read back differs from
    // the value by more than 1e-10 ("~0,123" for 0.1234 with 3 decimals).
    static QString DoubleToStrTilda(double value, int32_t digits);

    // Reading a typed text: blanks (space, no-break space, narrow no-break
    // space) and the thousand separator in force are dropped first, so
    // "1 000" reads as 1000; what is left must be a number in the strict
    // form (the decimal separator in force, no other). A text that is empty
    // after dropping counts as empty.

    // The number, or defaultValue for an empty text or one that is not a
    // number.
    static double StrToDoubleDef(QStringView text, double defaultValue);
    // Empty text: NaN and true; a number: it and true; otherwise NaN and false.
    static bool StrToDouble(QStringView text, double& value);
    // The number, NaN for an empty text or one that is not a number.
    static double StrToDouble(QStringView text);
};

class TParser
{
public:
    TParser() = delete;

    // Reads valuesCount numbers, separated by runs of blanks and ";", from s
    // into values[0..valuesCount-1]; tokens after the last needed one are
    // ignored. False when values is too short (nothing read), when a token
    // is not a number or is empty at the end of s (NaN stored in its place),
    // or when s ends before valuesCount numbers.
    static bool ToFloats(QStringView s, int32_t valuesCount, std::span<double> values);
};

class TKeyProcessing
{
public:
    TKeyProcessing() = delete;

    // Applies one virtual-key code to a typed value text: digits (also the
    // keypad's), the decimal keys as the decimal separator in force, ";", a
    // blank, minus at the start or after ";" or a blank, Backspace, Esc
    // (clears), Enter (sets submit). Submit is reset first. True when the
    // key belongs to value typing, whether or not the text changed.
    static bool KeyToStr(QString& valueStr, uint16_t key, bool& submit);
};

// Pick distances on the plan, in pixels.
class TScreenTolerancer
{
public:
    TScreenTolerancer() = delete;

    static int32_t GeneralTolerance() { return 7; }
    static int32_t MarkerTolerance() { return 10; }
    static int32_t BinderTolerance() { return FBinderTolerance; }
    static void SetBinderTolerance(int32_t value) { FBinderTolerance = value; }

private:
    static int32_t FBinderTolerance;
};

// The measuring tolerance in model units and the number of decimals that
// shows it.
class TMeasureTolerancer
{
public:
    TMeasureTolerancer() = delete;

    static double Tolerance() { return FTolerance; }
    // Stores the tolerance; Digits becomes the smallest integer not below
    // |log10(value)| for a value below 1 (0.01 gives 2, 0.05 gives 2), and 0
    // for 1 and above and for a value that is not positive.
    static void SetTolerance(double value);
    static int32_t Digits() { return FDigits; }
    static int32_t DigitsOf(double tolerance);

private:
    static double FTolerance;
    static int32_t FDigits;
};

// In-place transforms of a coordinate pair.
class TGeomTransforms
{
public:
    TGeomTransforms() = delete;

    static void Translate(double dx, double dy, double& x, double& y);
    // About (xc, yc) by the two coefficients.
    static void Scale(double xc, double yc, double scaleCoefX, double scaleCoefY, double& x, double& y);
    // About (xc, yc) by angle radians, counter-clockwise with the y axis up.
    static void Rotate(double xc, double yc, double angle, double& x, double& y);
    static void RotateSinCos(double xc, double yc, double sinA, double cosA, double& x, double& y);
    // The affine map xN = m11 x + m12 y + m13, yN = m21 x + m22 y + m23 that
    // sends (x1, y1), (x2, y2), (x3, y3) onto (xN1, yN1), (xN2, yN2),
    // (xN3, yN3). False, and the coefficients untouched, when the source
    // points are collinear (exactly zero determinant).
    static bool CalcTransMatrCoeffs(double x1, double y1, double x2, double y2, double x3, double y3, double xN1,
                                    double yN1, double xN2, double yN2, double xN3, double yN3, double& m11,
                                    double& m12, double& m13, double& m21, double& m22, double& m23);
};

// The modifier mask the editor's input handlers are given: Ctrl 1, Shift 2,
// Alt 4.
class TShiftConverter
{
public:
    TShiftConverter() = delete;

    static constexpr int32_t CtrlMask = 1;
    static constexpr int32_t ShiftMask = 2;
    static constexpr int32_t AltMask = 4;

    // Mouse buttons and the other members of the set are ignored.
    static int32_t FillShiftState(TShiftState shift);
    static bool IsCntrl(int32_t shiftState) { return (shiftState & CtrlMask) != 0; }
    static bool IsShift(int32_t shiftState) { return (shiftState & ShiftMask) != 0; }
};
