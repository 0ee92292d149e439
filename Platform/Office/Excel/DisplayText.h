// The text a cell shows for its value under its number format, as far as
// column fitting needs it: the spreadsheet's General format, and codes
// made of digit placeholders (0 # ?), a decimal point, thousands grouping,
// percent, scaling commas and literal text ("#,##0.00", "0.0%",
// "0.00\" м\""). Codes with dates, times or exponents, and text sections,
// show numbers as General. Separators are the invariant '.' and ',':
// the reader's own separators take the same width.
#pragma once

#include <QString>
#include <QVariant>

// The shown text: empty for no value, an empty text and NaN; TRUE/FALSE for
// booleans; texts as they are.
QString ExcelDisplayText(const QVariant& value, const QString& numberFormat);
// A number in the General format: at most 11 characters, scientific
// notation for magnitudes the fixed form cannot show.
QString ExcelGeneralNumberText(double value);
