// TReportExcelGenerator writes a workbook described with the Excel
// description library into an .xlsx file: it lays each described sheet out
// into one flat grid of cells, drives the Excel layer (Platform/Office/Excel)
// with the spreadsheet's calls in the order the layout needs (values,
// range formats, cell formats, column fitting, late values, wrapping, row
// heights; then charts and merges) and saves the workbook.
//
// Use: one generator per report. The builder adds sheets to Sheets (each
// made with CreateSheet and given a unique name), builds their elements,
// cells and range formats, adds charts to Charts and ranges to MergeRanges,
// sets FileName, then calls Generate once.
//
// Threading: Generate runs on the report job's worker thread; GetProgress
// and Terminate may be called from any thread meanwhile (both are atomics).
// The Excel layer's objects live only inside Generate, on its thread.
//
// Failures: Generate catches every failure of the writing (an invalid
// constant, a sheet name the spreadsheet refuses, a file that cannot be
// written) and returns False with the reason in GetErrorMessage; a stop
// request returns False with no message. Nothing is written then.
#pragma once

#include "Common/Excel/Elements.h"
#include "Common/Excel/External.h"
#include "Platform/Office/Excel/Application.h"

#include <atomic>
#include <memory>
#include <mutex>

class TExcelWorksheet;
class TExcelChartObject;
class TExcelRange;
class TExcelAxis;
class TExcelChart;

class TReportExcelGenerator final : public TInterfacedObject, public virtual IReportExcelGenerator
{
    TALUVO_INTERFACES(TReportExcelGenerator, IReportExcelGenerator)
public:
    TReportExcelGenerator();
    ~TReportExcelGenerator() override;
    static TRef<IReportExcelGenerator> Create();

    TRef<IReportExcelSheetList> GetSheets() override { return FSheetList; }
    TRef<IReportExcelChartList> GetCharts() override { return FChartList; }
    TRef<IReportExcelRangeList> GetMergeRanges() override { return FMergeRanges; }
    bool Generate() override;
    // 0 -> 0.1 (application ready) -> 0.3 (layout) -> per sheet -> 0.8
    // (charts) -> 0.9 (merges) -> 1 (written); 1 after a stop or a failure,
    // 0 when Generate had nothing to do.
    double GetProgress() override { return FProgress.load(); }
    void Terminate() override { FTerminated.store(true); }
    QString GetFileName() override { return FFileName; }
    void SetFileName(const QString& value) override { FFileName = value; }
    QString GetErrorMessage() override;

    // The Excel layer tells the observer each document-changing call (tests).
    void SetCallObserver(TExcelCallObserver observer) { FCallObserver = std::move(observer); }

    // The spreadsheet constants of the enumerations; any other value raises
    // ECEInvalidValue naming the function and its parameter.
    static int32_t GetExcelChartType(TChartType chartType);
    static int32_t GetExcelLegendPosition(TLegendPosition legendPosition);
    static int32_t GetExcelAxisType(TAxisType axisType);
    static int32_t GetExcelHorizontalAlignment(THorizontalAlignment horizontalAlignment);
    static int32_t GetExcelVerticalAlignment(TVerticalAlignment verticalAlignment);
    static int32_t GetExcelLineStyle(TLineStyle lineStyle);
    static int32_t GetExcelBorderWeight(TLineWeight lineWeight);
    static int32_t GetExcelBordersIndex(TBorderCellEdgePosition edgePosition);

private:
    void Run();
    void Finish(bool result);
    void Freeze();
    void Unfreeze();
    void CheckStop() const;
    void SetErrorMessage(const QString& message);

    void LayoutOutputSheets();
    TRef<IReportExcelSheet> LayoutOutputSheet(IReportExcelSheet* sheet);
    void MatchSheetCount();
    void WriteSheet(int32_t index);
    void FreeSheetName(int32_t index, const QString& name);
    QString UnusedSheetName(int32_t index) const;
    void WriteValues(TExcelWorksheet& worksheet, IReportExcelSheet* output);
    void ApplyCellOptions(TExcelWorksheet& worksheet, IReportExcelSheet* output);
    void AutoFitColumns(TExcelWorksheet& worksheet, IReportExcelSheet* output);
    void WriteLateValues(TExcelWorksheet& worksheet, IReportExcelSheet* output);
    void WrapCells(TExcelWorksheet& worksheet, IReportExcelSheet* output);
    void OutputRowOptions(TExcelWorksheet& worksheet, IReportExcelSheet* output);

    void WriteChart(IReportExcelChart* chart);
    void SetExcelGeometry(TExcelChartObject& object, TExcelWorksheet& worksheet, IReportExcelChartGeometry* geometry);
    void WriteAxis(TExcelAxis& axis, IReportExcelAxis* source);
    void WriteSeries(TExcelChart& chart, IReportExcelSeriesList* seriesList);
    QString SeriesFormula(IReportExcelRange* range);
    TExcelRange ExcelRangeOf(IReportExcelRange* range);

    TExcelCallObserver FCallObserver;
    std::unique_ptr<TExcelApplication> FApplication; // only while Generate runs
    TExcelWorkbook* FWorkbook = nullptr;             // owned by FApplication
    TRef<IReportExcelSheetList> FSheetList;
    TRef<IReportExcelSheetList> FOutputSheetList;
    TRef<IReportExcelChartList> FChartList;
    TRef<IReportExcelRangeList> FMergeRanges;
    std::atomic<double> FProgress{0};
    std::atomic<bool> FTerminated{false};
    QString FFileName;
    std::mutex FErrorLock;
    QString FErrorMessage;
};
