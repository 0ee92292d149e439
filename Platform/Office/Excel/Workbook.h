// A workbook of the Excel layer: its worksheets in order, the chart sheets
// made by Charts.Add until they are placed on a worksheet, the format table
// shared by its sheets. SaveAs writes it as an .xlsx file (XlsxWriter.h).
//
// Ownership: the application's workbook collection owns the workbook;
// Close destroys it. The workbook owns its sheets and chart sheets.
#pragma once

#include "Platform/Office/Excel/Style.h"

#include <QString>

#include <memory>
#include <vector>

class TExcelApplication;
class TExcelWorksheet;
class TExcelChart;
class TExcelWorkbook;

// Workbook.Sheets (the same as Worksheets: the layer keeps chart sheets apart).
class TExcelSheets
{
public:
    explicit TExcelSheets(TExcelWorkbook* workbook);
    ~TExcelSheets();
    int32_t Count() const { return static_cast<int32_t>(FSheets.size()); }
    // By position from 1, or by name ignoring case; raises EExcelError when
    // there is no such sheet.
    TExcelWorksheet* Item(int32_t index) const;
    TExcelWorksheet* Item(const QString& name) const;
    TExcelWorksheet* Find(const QString& name) const;
    // A new worksheet before the active sheet, which it becomes, named as
    // Excel names it: "Sheet<n>" with the next number the workbook has not
    // given yet and no sheet's name (in any case) holds.
    TExcelWorksheet* Add();
    TExcelWorksheet* ActiveSheet() const { return FActive; }

    // Used by TExcelWorksheet::Delete; the last sheet cannot go.
    void Remove(TExcelWorksheet* sheet);
    // Used by the workbook: its first sheets, the first one active.
    void MakeInitial(int32_t count);

private:
    int32_t IndexOf(const TExcelWorksheet* sheet) const;
    QString NextName();

    TExcelWorkbook* FWorkbook;
    std::vector<std::unique_ptr<TExcelWorksheet>> FSheets;
    TExcelWorksheet* FActive = nullptr;
    int32_t FNextNumber = 1;
};

// Workbook.Charts: chart sheets not yet moved onto a worksheet.
class TExcelCharts
{
public:
    explicit TExcelCharts(TExcelWorkbook* workbook);
    ~TExcelCharts();
    int32_t Count() const { return static_cast<int32_t>(FCharts.size()); }
    TExcelChart* Add();
    // Hands a chart sheet over to its new owner (TExcelChart::Location).
    std::unique_ptr<TExcelChart> Take(TExcelChart* chart);

private:
    TExcelWorkbook* FWorkbook;
    std::vector<std::unique_ptr<TExcelChart>> FCharts;
};

class TExcelWorkbook
{
public:
    TExcelWorkbook(TExcelApplication* application, int32_t sheetCount);
    ~TExcelWorkbook();
    TExcelWorkbook(const TExcelWorkbook&) = delete;
    TExcelWorkbook& operator=(const TExcelWorkbook&) = delete;

    TExcelApplication* Application() const { return FApplication; }
    TExcelSheets& Sheets() { return FSheets; }
    const TExcelSheets& Sheets() const { return FSheets; }
    TExcelSheets& Worksheets() { return FSheets; }
    TExcelCharts& Charts() { return FCharts; }
    const TExcelCharts& Charts() const { return FCharts; }
    TExcelStyleTable& Styles() { return FStyles; }
    const TExcelStyleTable& Styles() const { return FStyles; }

    // Writes the workbook to the file (replacing it as a whole; a failed
    // write leaves an old file as it was). Raises EExcelError.
    void SaveAs(const QString& fileName);
    // The file last saved; empty before the first save.
    const QString& FullName() const { return FFullName; }
    // Saves to FullName when asked and there is one, then removes the
    // workbook from the application, which destroys it.
    void Close(bool saveChanges);

private:
    TExcelApplication* FApplication;
    TExcelStyleTable FStyles;
    TExcelSheets FSheets;
    TExcelCharts FCharts;
    QString FFullName;
};
