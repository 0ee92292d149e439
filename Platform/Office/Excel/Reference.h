// Cell references as the spreadsheet writes and reads them: A1 and R1C1
// addresses of a rectangle, sheet names in formulas, and the reference
// formulas that chart series take ("='Sheet 1'!R3C2:R20C2", "=Data!$B$3:$B$20").
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A rectangle of cells, rows and columns from 1, both corners inclusive.
struct TExcelCellRect
{
    int32_t Row1 = 1;
    int32_t Column1 = 1;
    int32_t Row2 = 1;
    int32_t Column2 = 1;

    int32_t RowCount() const { return Row2 - Row1 + 1; }
    int32_t ColumnCount() const { return Column2 - Column1 + 1; }
    bool Contains(int32_t row, int32_t column) const
    {
        return row >= Row1 && row <= Row2 && column >= Column1 && column <= Column2;
    }
    bool Intersects(const TExcelCellRect& other) const
    {
        return Row1 <= other.Row2 && other.Row1 <= Row2 && Column1 <= other.Column2 && other.Column1 <= Column2;
    }
    bool operator==(const TExcelCellRect&) const = default;
};

// A rectangle on a named sheet.
struct TExcelSheetReference
{
    QString SheetName;
    TExcelCellRect Rect;
};

// "A", "Z", "AA"... for columns 1, 26, 27...
QString ExcelColumnLetters(int32_t column);
// The absolute address of the rectangle: "$B$3:$B$20" (xlA1) or
// "R3C2:R20C2" (xlR1C1); one cell gives one corner. Another style raises
// EExcelError.
QString ExcelAddress(const TExcelCellRect& rect, int32_t referenceStyle);
// The sheet name as a formula writes it: between apostrophes, apostrophes
// inside doubled.
QString ExcelQuotedSheetName(const QString& sheetName);
// Reads "=Sheet!ref", "='Sheet name'!ref" with ref in A1 or R1C1 style
// (the leading "=" may be missing). Empty when the text is no such reference.
std::optional<TExcelSheetReference> ParseExcelSheetReference(const QString& formula);
