#include "Source/App/Unit_ExecutorDispatch.h"

#include "Source/App/Unit_ExecutorThread.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_ProcessControlForm.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Results.h"

#include <QDesktopServices>

namespace {

const QString CReportFailed = QStringLiteral("Не удалось сформировать отчет: %1");
const QString CCalculationFailed = QStringLiteral("Расчет не выполнен: %1");
// The question the scheme warnings' Yes and No answer, on its own line.
const QString CQueryContinue = QStringLiteral("Продолжить расчет?");

// Status of a calculation that ended for the iteration limit: its results
// are kept and valid, the core's report says how far it got.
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

// The scheme warnings followed by the question their Yes and No answer.
QString WarningsQuestion(const QString& warningsText)
{
    QString text = warningsText;
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text + QStringLiteral("\r\n") + CQueryContinue;
}

} // namespace

QString RunExecutor(TfrmProcessControl& window, TRef<IExecutorController> executor)
{
    if (!executor)
        return {};
    return window.Execute(std::make_unique<TExecutorThread>(std::move(executor)));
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

void TExecutorDispatch::Show(const QString& text, TMsgDlgType dlgType)
{
    if (FParts.Messager)
        FParts.Messager->ShowMessageCF(text, dlgType);
}

void TExecutorDispatch::ShowReportFailure(const QString& failureText)
{
    Show(CReportFailed.arg(failureText), TMsgDlgType::mtError);
}

void TExecutorDispatch::RunReport(const TExecutorDispatchParts::TGeneratorSource& generator)
{
    if (!generator || !FParts.ProgressWindow)
        return;
    QString failureText;
    const TRef<IExecutorController> job = generator(failureText);
    if (!job)
        return ShowReportFailure(failureText);
    failureText = ::RunExecutor(*FParts.ProgressWindow, job);
    if (!failureText.isEmpty())
        return ShowReportFailure(failureText);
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
    if (!failure.isEmpty())
        Show(failure, TMsgDlgType::mtError);
}

void TExecutorDispatch::RunCalculation()
{
    const TRef<ITaluvoProject> project = FParts.ProjectContainer ? FParts.ProjectContainer->Project() : nullptr;
    if (!project || !FParts.Messager)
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
        messager.ConfirmDlg(WarningsQuestion(results->GetInfo()->GetWarningsText()),
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes)
        return;
    QString failureText;
    if (FParts.ProgressWindow)
        failureText = ::RunExecutor(*FParts.ProgressWindow, project->GetCalculator());
    ShowCalculationOutcome(failureText);
}

void TExecutorDispatch::ShowCalculationOutcome(const QString& failureText)
{
    if (!failureText.isEmpty())
        return Show(CCalculationFailed.arg(failureText), TMsgDlgType::mtError);
    const TRef<IResults> outcome = FParts.ProjectContainer->Project()->GetResults();
    if (outcome->GetStatus() == CStatusIterationLimit)
        Show(outcome->GetInfo()->GetReportText(), TMsgDlgType::mtWarning);
    else if (!outcome->IsValid())
        FParts.Messager->MessageDlg(outcome->GetInfo()->GetReportText(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}
