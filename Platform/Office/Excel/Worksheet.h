// One worksheet of the Excel layer: its cells (value and format index),
// column widths, row heights, merged areas and embedded charts.
//
// Sizes follow the spreadsheet: a column width counts the digits of the
// workbook's default font (Calibri 11, 7 pixels a digit, 5 pixels of
// padding, 96 pixels an inch); a row height is in points. A column or row
// that was never sized has the standard width 8.43 (64 pixels) or the
// standard height 15 points. Rows are not heightened automatically by the
// layer: a row without a set height keeps the standard height here and is
// left for the reading application to fit.
//
// Threading: one worksheet is used by one thread at a time. Ownership: the
// workbook owns its worksheets; a worksheet owns its cells and its chart
// objects.
#pragma once

#include "Platform/Office/Excel/Range.h"
#include "Platform/Office/Excel/Reference.h"
#include "Platform/Office/Excel/Style.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TExcelWorkbook;
class TExcelChart;
class TExcelChartObject;

// A cell: the value (invalid QVariant: no value) and its format.
struct TExcelCell
{
    QVariant Value;
    int32_t Style = TExcelStyleTable::DefaultStyle;

    bool IsUsed() const { return Value.isValid() || Style != TExcelStyleTable::DefaultStyle; }
};

class TExcelWorksheet
{
public:
    static constexpr double StandardColumnWidth = 8.43;
    static constexpr double StandardRowHeight = 15;
    static constexpr double MaxRowHeight = 409;
    static constexpr double MaxColumnWidth = 255;

    TExcelWorksheet(TExcelWorkbook* workbook, QString name);
    ~TExcelWorksheet();
    TExcelWorksheet(const TExcelWorksheet&) = delete;
    TExcelWorksheet& operator=(const TExcelWorksheet&) = delete;

    TExcelWorkbook* Parent() const { return FWorkbook; }
    const QString& Name() const { return FName; }
    // Excel's rules: 1 to 31 characters, none of : \ / ? * [ ], no
    // apostrophe at either end, unique in the workbook ignoring case.
    void SetName(const QString& name);

    TExcelRange Cells(int32_t row, int32_t column);
    TExcelRange Range(const TExcelRange& cell1, const TExcelRange& cell2);
    TExcelColumns Columns(int32_t column);
    double StandardWidth() const { return StandardColumnWidth; }
    double StandardHeight() const { return StandardRowHeight; }
    // Removes the sheet from its workbook and destroys it.
    void Delete();

    // Cells. FindCell gives nullptr for a cell never touched.
    const TExcelCell* FindCell(int32_t row, int32_t column) const;
    TExcelCell& CellAt(int32_t row, int32_t column);
    const TExcelStyle& CellStyle(int32_t row, int32_t column) const;
    QVariant CellValue(int32_t row, int32_t column) const;
    // The rows that hold cells: 1 .. RowExtent().
    int32_t RowExtent() const { return static_cast<int32_t>(FRows.size()); }
    // Calls visit(row, column, cell) for every used cell, row by row.
    void ForEachUsedCell(const std::function<void(int32_t, int32_t, const TExcelCell&)>& visit) const;
    // Changes the format of every cell of the rectangle by change, which is
    // called once per distinct format found there.
    void ChangeStyles(const TExcelCellRect& rect, const std::function<void(TExcelStyle&)>& change);

    // Columns and rows.
    double ColumnWidth(int32_t column) const;
    void SetColumnWidth(int32_t column, double width);
    void ResetColumnWidth(int32_t column);
    const std::map<int32_t, double>& ColumnWidths() const { return FColumnWidths; }
    double RowHeight(int32_t row) const;
    void SetRowHeight(int32_t row, double height);
    const std::map<int32_t, double>& RowHeights() const { return FRowHeights; }
    // Distance of the column's left edge (the row's top edge) from the
    // sheet's top left corner, in points.
    double ColumnLeft(int32_t column) const;
    double RowTop(int32_t row) const;
    // The pixels of a column of the given width, as the file format counts them.
    static int32_t ColumnWidthPixels(double width);

    // Merged areas, in the order they were merged.
    void Merge(const TExcelCellRect& rect);
    const std::vector<TExcelCellRect>& MergedAreas() const { return FMergedAreas; }
    bool IsInMergedArea(int32_t row, int32_t column) const;

    // Embedded charts, in the order they were placed.
    TExcelChartObject* AddChartObject(std::unique_ptr<TExcelChart> chart);
    const std::vector<std::unique_ptr<TExcelChartObject>>& ChartObjects() const { return FChartObjects; }

private:
    TExcelWorkbook* FWorkbook;
    QString FName;
    std::vector<std::vector<TExcelCell>> FRows; // [row - 1][column - 1], grown on demand
    std::map<int32_t, double> FColumnWidths;    // set widths only
    std::map<int32_t, double> FRowHeights;      // set heights only
    std::vector<TExcelCellRect> FMergedAreas;
    std::vector<std::unique_ptr<TExcelChartObject>> FChartObjects;
};
