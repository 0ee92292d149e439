#include "Source/App/Unit_ExecutorDispatch.h"

#include "Source/App/Unit_Containers.h"
#include "Source/App/Unit_ExecutorThread.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_ProcessControlForm.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"

#include "Family/Interfaces/TaluvoCore/Results.h"

#include <QDesktopServices>

namespace {

const QString CIterationLimit = QStringLiteral("Расчет не выполнен. Превышено максимальное число итераций.");

// Status of a calculation that ended for the iteration limit.
constexpr int32_t CStatusIterationLimit = 3;

// Calls the procedure when it leaves scope, on every path.
class TAtScopeExit
{
public:
    explicit TAtScopeExit(std::function<void()> procedure) : FProcedure(std::move(procedure)) {}
    ~TAtScopeExit()
    {
        if (FProcedure)
            FProcedure();
    }
    TAtScopeExit(const TAtScopeExit&) = delete;
    TAtScopeExit& operator=(const TAtScopeExit&) = delete;

private:
    std::function<void()> FProcedure;
};

} // namespace

void RunExecutor(TfrmProcessControl& window, TRef<IExecutorController> executor)
{
    if (executor)
        window.Execute(std::make_unique<TExecutorThread>(std::move(executor)));
}

TExecutorDispatch::TExecutorDispatch(TExecutorDispatchParts parts) : FParts(std::move(parts))
{
    if (!FParts.OpenDocument)
        FParts.OpenDocument = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void TExecutorDispatch::RunExecutor(uint8_t kind)
{
    switch (kind) {
    case 1:
        RunReport(FParts.WordReportGenerator);
        break;
    case 2:
        RunReport(FParts.ExcelReportGenerator);
        break;
    case 3:
        RunCalculation();
        break;
    default:
        break;
    }
}

void TExecutorDispatch::RunReport(const std::function<TRef<IExecutorController>()>& generator)
{
    const TRef<IExecutorController> job = generator ? generator() : nullptr;
    if (!job || !FParts.ProgressWindow)
        return;
    ::RunExecutor(*FParts.ProgressWindow, job);
    ShowReportDocument(job.get());
}

void TExecutorDispatch::ShowReportDocument(IExecutorController* job)
{
    TRef<IReportDocument> document;
    if (!Supports<IReportDocument>(job, document))
        return;
    const QString fileName = document->GetFileName();
    if (!fileName.isEmpty()) {
        FParts.OpenDocument(QUrl::fromLocalFile(fileName));
        return;
    }
    const QString failure = document->GetFailureText();
    if (!failure.isEmpty() && FParts.Messager)
        FParts.Messager->ShowMessageCF(failure, TMsgDlgType::mtError);
}

void TExecutorDispatch::RunCalculation()
{
    const TRef<ITaluvoProject> project = FParts.ProjectContainer ? FParts.ProjectContainer->Project() : nullptr;
    if (!project)
        return;
    const TAtScopeExit refresh(FParts.RefreshResults);
    project->GetCalculator()->PrepareScheme();
    const TRef<IResults> results = project->GetResults();
    const TRef<ISchemeCheck> check = results->GetSchemeCheck();
    TMessager& messager = *FParts.Messager;
    if (check->GetErrorCount() > 0) {
        messager.MessageDlg(results->GetInfo()->GetReportText(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    if (check->GetWarningCount() > 0 &&
        messager.MessageDlg(results->GetInfo()->GetWarningsText(), TMsgDlgType::mtError,
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes)
        return;
    if (FParts.ProgressWindow)
        ::RunExecutor(*FParts.ProgressWindow, project->GetCalculator());
    const TRef<IResults> outcome = project->GetResults();
    if (!outcome->IsValid())
        messager.MessageDlg(outcome->GetInfo()->GetReportText(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    if (outcome->GetStatus() == CStatusIterationLimit)
        messager.MessageDlg(CIterationLimit, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}
