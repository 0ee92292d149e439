// Small shared helpers: the text filters of the dialogs (integer lists such
// as "1-5;7;9" and the numeric characters of a text), the run-time library's
// rounding and the direction of a segment. Stateless; the decimal separator
// is the one of the deliverable's format settings in force.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

using TArrInt = std::vector<int32_t>;

// The widest range StrToArrInt expands unless the caller gives another bound.
inline constexpr int32_t KMaxArrIntRange = 100000;

// The non-negative integers of a list: runs of digits and "-" are tokens, any
// other character separates them. "a-b" expands to a..b when a <= b and the
// range holds at most maxRange values; other tokens that are not a plain
// number ("5-2", "-4", "4-", "1-2-3", numbers beyond Integer) give nothing.
// Order and duplicates are kept: "1-3;2" gives 1, 2, 3, 2.
TArrInt StrToArrInt(QStringView text, int32_t maxRange = KMaxArrIntRange);

// Text without every character that is not a digit 0-9, "-" or the decimal
// separator in force.
QString ExtractNumericChars(QStringView text);

// The run-time library's Round: the nearest integer, halves to the even one
// (2.5 gives 2, 3.5 gives 4) in the default rounding mode. Values
// beyond Integer are clamped to it; NaN gives 0.
int32_t RoundHalfToEven(double value);

// The direction of the vector from (x1, y1) to (x2, y2) in radians: NaN for a
// zero vector, arccos(dx / length) when y2 > y1, else its negative (a vector
// along -X gives -pi).
double GetSegmentAngle(double x1, double y1, double x2, double y2);
