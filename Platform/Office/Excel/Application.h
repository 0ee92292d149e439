// The application of the Excel layer: the in-memory counterpart of the
// spreadsheet application that the report generator drives. It holds the
// application state the generator sets (visibility, interaction, screen
// updating, calculation mode, error-checking options), the open workbooks,
// and the text measurer that column fitting uses.
//
// Nothing here shows a window: a workbook becomes a document only when it
// is saved as an .xlsx file.
//
// Threading: an application and everything in it are used by one thread
// (the report job's worker thread). Ownership: the application owns its
// workbooks; destroying it closes them unsaved.
#pragma once

#include "Platform/Office/Excel/Workbook.h"

#include <functional>
#include <memory>
#include <vector>

class TExcelTextMeasurer;

// Told the name of each member that changes a document ("Sheets.Add",
// "Worksheet.Name", "Range.Merge", "Workbook.SaveAs", ...), in call order;
// lets tests watch the order of the generator's calls.
using TExcelCallObserver = std::function<void(const char* member)>;

class TExcelErrorCheckingOptions
{
public:
    bool BackgroundChecking() const { return FBackgroundChecking; }
    void SetBackgroundChecking(bool value) { FBackgroundChecking = value; }
    bool NumberAsText() const { return FNumberAsText; }
    void SetNumberAsText(bool value) { FNumberAsText = value; }
    bool InconsistentFormula() const { return FInconsistentFormula; }
    void SetInconsistentFormula(bool value) { FInconsistentFormula = value; }

private:
    bool FBackgroundChecking = true;
    bool FNumberAsText = true;
    bool FInconsistentFormula = true;
};

class TExcelWorkbooks
{
public:
    explicit TExcelWorkbooks(TExcelApplication* application) : FApplication(application) {}
    ~TExcelWorkbooks();
    int32_t Count() const { return static_cast<int32_t>(FWorkbooks.size()); }
    TExcelWorkbook* Item(int32_t index) const; // from 1
    // A new workbook with SheetsInNewWorkbook empty worksheets.
    TExcelWorkbook* Add();
    // Used by TExcelWorkbook::Close.
    void Remove(TExcelWorkbook* workbook);

private:
    TExcelApplication* FApplication;
    std::vector<std::unique_ptr<TExcelWorkbook>> FWorkbooks;
};

class TExcelApplication
{
public:
    explicit TExcelApplication(TExcelCallObserver observer = {});
    ~TExcelApplication();
    TExcelApplication(const TExcelApplication&) = delete;
    TExcelApplication& operator=(const TExcelApplication&) = delete;

    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    bool Interactive() const { return FInteractive; }
    void SetInteractive(bool value) { FInteractive = value; }
    bool UserControl() const { return FUserControl; }
    void SetUserControl(bool value) { FUserControl = value; }
    bool ScreenUpdating() const { return FScreenUpdating; }
    void SetScreenUpdating(bool value) { FScreenUpdating = value; }
    int32_t Calculation() const { return FCalculation; }
    void SetCalculation(int32_t value); // xlCalculationManual, ...Automatic, ...Semiautomatic
    TExcelErrorCheckingOptions& ErrorCheckingOptions() { return FErrorCheckingOptions; }
    // Worksheets of a new workbook, 1 .. 255; 3 by default.
    int32_t SheetsInNewWorkbook() const { return FSheetsInNewWorkbook; }
    void SetSheetsInNewWorkbook(int32_t value);

    TExcelWorkbooks& Workbooks() { return FWorkbooks; }
    // Made on first use.
    TExcelTextMeasurer& TextMeasurer();
    void Notify(const char* member) const;

private:
    TExcelCallObserver FObserver;
    bool FVisible = false;
    bool FInteractive = true;
    bool FUserControl = false;
    bool FScreenUpdating = true;
    int32_t FCalculation = -4105;
    int32_t FSheetsInNewWorkbook = 3;
    TExcelErrorCheckingOptions FErrorCheckingOptions;
    std::unique_ptr<TExcelTextMeasurer> FTextMeasurer;
    TExcelWorkbooks FWorkbooks; // last: closed before the measurer goes
};
