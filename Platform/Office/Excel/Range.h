// A range of the Excel layer: a rectangle of cells on one worksheet, with
// the members of the spreadsheet's Range object that the report generator
// uses, and the spreadsheet's semantics:
//   - a format property set on a range is set on every cell of it and
//     changes nothing else of their formats;
//   - an edge border (left, top, right, bottom) goes on the range's outer
//     cells only, on their outer side; the inside borders go on the lines
//     between its cells, on both cells that meet there; cells outside the
//     range are never touched;
//   - reading a property gives the value of the range's first cell.
// Ranges are small handles: copy them freely while their worksheet lives.
// Invalid values raise EExcelError before anything changes.
#pragma once

#include "Platform/Office/Excel/Reference.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

class TExcelWorksheet;
struct TExcelBorderLine;

// A two-dimensional array of values for one assignment to a range,
// indexed from 0; an invalid QVariant clears its cell's value.
class TExcelValueArray
{
public:
    TExcelValueArray(int32_t rowCount, int32_t columnCount);
    int32_t RowCount() const { return FRowCount; }
    int32_t ColumnCount() const { return FColumnCount; }
    QVariant& At(int32_t row, int32_t column) { return FValues[Index(row, column)]; }
    const QVariant& At(int32_t row, int32_t column) const { return FValues[Index(row, column)]; }

private:
    size_t Index(int32_t row, int32_t column) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(FColumnCount) + static_cast<size_t>(column);
    }
    int32_t FRowCount;
    int32_t FColumnCount;
    std::vector<QVariant> FValues;
};

class TExcelInterior;
class TExcelFont;
class TExcelBorder;
class TExcelColumns;

class TExcelRange
{
public:
    // Raises EExcelError when a corner lies off the sheet.
    TExcelRange(TExcelWorksheet* sheet, const TExcelCellRect& rect);

    TExcelWorksheet* Worksheet() const { return FSheet; }
    const TExcelCellRect& Rect() const { return FRect; }
    int32_t Row() const { return FRect.Row1; }
    int32_t Column() const { return FRect.Column1; }

    // The value of the first cell; setting a single value fills every
    // cell, an array must have the range's size.
    QVariant Value() const;
    void SetValue(const QVariant& value);
    void SetValue(const TExcelValueArray& values);

    TExcelInterior Interior() const;
    TExcelFont Font() const;
    // xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight, xlInsideVertical,
    // xlInsideHorizontal.
    TExcelBorder Borders(int32_t index) const;
    int32_t HorizontalAlignment() const;
    void SetHorizontalAlignment(int32_t value); // xlGeneral, xlLeft, xlCenter, xlRight
    int32_t VerticalAlignment() const;
    void SetVerticalAlignment(int32_t value); // xlTop, xlCenter, xlBottom
    QString NumberFormat() const;
    void SetNumberFormat(const QString& value); // the code as written, never localised
    bool WrapText() const;
    void SetWrapText(bool value);

    TExcelColumns EntireColumn() const;
    // The height of the first row; setting sets every row of the range
    // (points, 0 .. 409).
    double RowHeight() const;
    void SetRowHeight(double value);
    // The position of the range's top left corner in points.
    double Left() const;
    double Top() const;
    QString Address(int32_t referenceStyle = 1) const;
    // Merges the cells into one; the values of all but the first cell are
    // cleared. Merging an area that overlaps another merged area raises.
    void Merge();

private:
    TExcelWorksheet* FSheet;
    TExcelCellRect FRect;
};

class TExcelInterior
{
public:
    explicit TExcelInterior(const TExcelRange& range) : FRange(range) {}
    // The fill colour of the first cell; white (16777215) without a fill.
    int64_t Color() const;
    void SetColor(int64_t value); // 0 .. 0xFFFFFF, 0x00BBGGRR

private:
    TExcelRange FRange;
};

class TExcelFont
{
public:
    explicit TExcelFont(const TExcelRange& range) : FRange(range) {}
    QString Name() const;
    void SetName(const QString& value);
    double Size() const;
    void SetSize(double value); // 1 .. 409 points
    bool Bold() const;
    void SetBold(bool value);
    bool Italic() const;
    void SetItalic(bool value);

private:
    TExcelRange FRange;
};

class TExcelBorder
{
public:
    TExcelBorder(const TExcelRange& range, int32_t index);
    // Read from the first line the border covers; xlLineStyleNone when it
    // is not drawn.
    int64_t Color() const; // 0 (black) for the automatic colour
    void SetColor(int64_t value);
    void SetColorIndex(int32_t value);
    int32_t Weight() const;
    void SetWeight(int32_t value);
    int32_t LineStyle() const;
    void SetLineStyle(int32_t value);

private:
    std::optional<TExcelBorderLine> FirstLine() const;
    template <class Change> void ChangeLines(const Change& change);

    TExcelRange FRange;
    int32_t FIndex;
};

// Whole columns of a worksheet.
class TExcelColumns
{
public:
    TExcelColumns(TExcelWorksheet* sheet, int32_t column1, int32_t column2);
    double ColumnWidth() const;
    void SetColumnWidth(double value); // 0 .. 255 digits
    // Fits each column to the widest text its cells show now (merged cells
    // excepted); an empty column gets the standard width.
    void AutoFit();

private:
    TExcelWorksheet* FSheet;
    int32_t FColumn1;
    int32_t FColumn2;
};
