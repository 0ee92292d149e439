// Running the application's jobs: one job under the progress window, and
// the application's job kinds (1 Word report, 2 Excel report, 3 the
// calculation) with what comes before and after each.
//
// Main thread only; the job itself runs on its worker thread while the
// progress window's modal loop keeps the main window painted. The parts
// handed in are borrowed.
#pragma once

#include "Family/Interfaces/Executor.h"
#include "Source/App/Unit_Messager.h"

#include <QUrl>

#include <cstdint>
#include <functional>

class TMessager;
class TProjectContainer;
class TfrmProcessControl;

// Runs the job on a new worker thread under the window; nothing when the
// job is nil. Returns why the job raised, empty when it returned.
QString RunExecutor(TfrmProcessControl& window, TRef<IExecutorController> executor);

struct TExecutorDispatchParts
{
    TProjectContainer* ProjectContainer = nullptr;
    TMessager* Messager = nullptr;
    TfrmProcessControl* ProgressWindow = nullptr;
    // The report controllers' new generators; nil when none can be made,
    // with the reason in failureText.
    using TGeneratorSource = std::function<TRef<IExecutorController>(QString& failureText)>;
    TGeneratorSource WordReportGenerator;
    TGeneratorSource ExcelReportGenerator;
    // Switches the results display off and, with valid results, on again.
    std::function<void()> RefreshResults;
    // Opens a written report with the desktop's application; the program
    // uses QDesktopServices.
    std::function<bool(const QUrl&)> OpenDocument;
};

class TExecutorDispatch
{
public:
    explicit TExecutorDispatch(TExecutorDispatchParts parts);

    // 1 Word report, 2 Excel report, 3 calculation; other kinds nothing.
    void RunExecutor(uint8_t kind);

private:
    void RunReport(const TExecutorDispatchParts::TGeneratorSource& generator);
    void RunCalculation();
    // After a report job: its document opened, or why it failed shown.
    void ShowReportDocument(IExecutorController* job);
    void ShowReportFailure(const QString& failureText);
    // After the calculation job: what its results say.
    void ShowCalculationOutcome(const QString& failureText);
    void Show(const QString& text, TMsgDlgType dlgType);

    TExecutorDispatchParts FParts;
};
