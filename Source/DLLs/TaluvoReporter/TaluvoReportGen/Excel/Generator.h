// The Excel settlement report of one soil node: the layer-wise summation of
// the node selected in the results display, described with the Excel
// description library (Common/Excel) on three sheets ("Параметры" with the
// node, the method, the results, the summation table and a glossary; the
// settlement chart sheet; the compressible-depth chart sheet) and written by
// the workbook writer into a new .xlsx file in the reports folder.
//
// Threading: the program sets the project on the main thread and runs
// Execute once on a worker thread; GetName, GetProgressStage, IsUnfinished
// and Terminate may be called from the main thread meanwhile. The workbook
// writer lives as long as this object; the running flag is an atomic, so the
// main thread never reads a reference the worker changes. GetFileName and
// GetFailureText are read after Execute returned.
#pragma once

#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"

#include "Family/Interfaces/Executor.h"
#include "Family/Interfaces/TaluvoCore/Results.h"

#include "Common/Excel/External.h"

#include <atomic>
#include <mutex>

struct ISettingsSoil;

// The values of the building code the node was computed with, as the
// report prints them; NaN where the code has no such value.
struct TSummationCodeValues
{
    QString CodeName;
    double Hmin = 0;
    double EeiToEi = 0;
    double K = 0;
    double SoftSoilK = 0;
    double UpperModulus = 0;    // Pa
    double WeakSoilModulus = 0; // Pa
};

class TTaluvoReportExcelGenerator final : public TInterfacedObject,
                                          public virtual ITaluvoReportGenerator,
                                          public virtual IExecutorController,
                                          public virtual IReportDocument
{
    TALUVO_INTERFACES(TTaluvoReportExcelGenerator, ITaluvoReportGenerator, IExecutorController, IReportDocument)
public:
    TTaluvoReportExcelGenerator();

    // ITaluvoReportGenerator
    TRef<ITaluvoProject> GetProject() override { return FProject; }
    void SetProject(TRef<ITaluvoProject> project) override { FProject = std::move(project); }
    void SetGraphics(TRef<IOstrel>) override {}
    bool Generate() override;
    bool IsValid() override;

    // IExecutorController
    QString GetName() override;
    double GetProgressStage() override;
    bool IsUnfinished() override { return FRunning.load(); }
    int32_t GetNameLineCount() override { return 1; }
    void Execute() override;
    void Terminate() override;

    // IReportDocument
    QString GetFileName() override;
    QString GetFailureText() override;

    // The selected node's summation; raises ECEInvalidValue naming what is
    // not there (the area index, the node index, the node's kind).
    TRef<ILayerwiseSummationNode> GetLayerwiseSummation();
    // The note on what fixed the compressible depth; raises ECEInvalidValue
    // for an unknown condition code.
    static QString GetHcConditionText(ILayerwiseSummationNode* node, const TSummationCodeValues& values);
    // The values of the code the project's soil settings name; raises
    // ECEInvalidValue when the settings do not give the SP 22 parameters.
    static TSummationCodeValues CodeValues(ISettingsSoil* soil);

private:
    void BuildWorkbook(ILayerwiseSummationNode* node);
    void BuildParametersSheet(ILayerwiseSummationNode* node);
    void BuildSettlementChartSheet(ILayerwiseSummationNode* node);
    void BuildHcChartSheet(ILayerwiseSummationNode* node);
    TRef<IReportExcelElement> AddBlock(IReportExcelSheet* sheet, int32_t col, int32_t row, int32_t colCount,
                                       int32_t rowCount);
    void AddNodeBlock(IReportExcelSheet* sheet, int32_t row, ILayerwiseSummationNode* node);
    void CreateMethodParametersElement(IReportExcelSheet* sheet, int32_t col, int32_t row);
    void AddResultsBlocks(IReportExcelSheet* sheet, int32_t row, ILayerwiseSummationNode* node);
    void AddSummationTable(IReportExcelSheet* sheet, int32_t row, ILayerwiseSummationNode* node);
    void AddGlossary(IReportExcelSheet* sheet, int32_t row);
    void AddChart(IReportExcelSheet* sheet, const QString& title, const QString& xTitle,
                  const std::vector<std::pair<QString, int32_t>>& series, int32_t layerCount);
    void SetResult(const QString& fileName, const QString& failure);

    TRef<ITaluvoProject> FProject;
    const TRef<IReportExcelGenerator> FGenerator; // the workbook writer
    std::atomic<bool> FRunning{false};
    std::mutex FResultLock;
    QString FFileName;
    QString FFailureText;
};
