#include "Family/TaluvoCore/Unit_Project.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/ProjectFile/Unit_ProjectFile.h"
#include "Family/TaluvoCore/Unit_AuxGeometry.h"
#include "Family/TaluvoCore/Unit_CalcScheme.h"
#include "Family/TaluvoCore/Unit_DebugTools.h"
#include "Family/TaluvoCore/Unit_Model.h"
#include "Family/TaluvoCore/Unit_ModelTools.h"
#include "Family/TaluvoCore/Unit_Plates.h"
#include "Family/TaluvoCore/Unit_SchemeCheck.h"
#include "Family/TaluvoCore/Unit_Settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

TTaluvoProject::TTaluvoProject()
    : FNotifier(MakeCounted<TProjectNotifier>()), FUndoManager(MakeCounted<TUndoManager>()),
      FResults(MakeCounted<TResults>())
{
    FNotifier->SetUndoManager(FUndoManager.get());
    FNotifier->SetHost(this);
    FUndoManager->SetHost(this);
    FSettings = CreateProjectSettings(FNotifier);
    FModel = MakeCounted<TModel>(FNotifier, FSettings->GetSoil());
    FAuxGeometry = MakeCounted<TAuxGeometry>(FNotifier);
    FCalculator = MakeCounted<TCalculator>();
    FCalculator->SetHost(this);
}

// Objects of the project may outlive it (the program may hold a point or
// the undo manager): the back-links to the project go first, and nobody is
// told anything any more.
TTaluvoProject::~TTaluvoProject()
{
    FDelegate = nullptr;
    FCalculator->SetHost(nullptr);
    FUndoManager->SetHost(nullptr);
    FNotifier->SetHost(nullptr);
    FNotifier->SetUndoManager(nullptr);
    while (FNotifier->GetSubscriberCount() > 0)
        FNotifier->Unsubscribe(FNotifier->GetSubscriber(0).get());
}

QString TTaluvoProject::GetShortFileName() { return FFileName.isEmpty() ? QString() : QFileInfo(FFileName).fileName(); }

QString TTaluvoProject::GetFileDir() { return FFileName.isEmpty() ? QString() : QFileInfo(FFileName).absolutePath(); }

void TTaluvoProject::SetTempDir(const QString& dir)
{
    FTempDir = dir;
    if (!FTempDir.isEmpty() && !FTempDir.endsWith(QLatin1Char('/')))
        FTempDir += QLatin1Char('/');
}

// The core's own file format (the project-file library): a save replaces
// the file only when the whole new file is written; a failed save leaves
// the project modified and the old file as it was.
bool TTaluvoProject::SaveToFile(const QString& fileName)
{
    FLastError.clear();
    FLastFormat.clear();
    if (!SaveProjectToFile(*this, fileName, &FLastError)) {
        qWarning().noquote() << FLastError;
        return false;
    }
    FLastFormat = ProjectFormatExtension(ProjectFormatByExtension(fileName).value_or(TProjectFormat::pfNative));
    FIsModified = false;
    if (FDelegate)
        FDelegate->ProjectBecomeSaved();
    return true;
}

bool TTaluvoProject::LoadFromFile(const QString& fileName)
{
    FLastError.clear();
    FLastFormat.clear();
    TProjectFormat format = TProjectFormat::pfNative;
    if (!LoadProjectFromFile(*this, fileName, &FLastError, &format)) {
        qWarning().noquote() << FLastError;
        return false;
    }
    FLastFormat = ProjectFormatExtension(format);
    return true;
}

void TTaluvoProject::SetApplicationDelegate(TRef<IApplicationDelegate> delegate) { FDelegate = std::move(delegate); }

bool TTaluvoProject::GetIsBusy() { return !FUpdates.empty() || FIsCalculating.load(); }

TRef<IModel> TTaluvoProject::GetModel() { return FModel; }

TRef<ICalculator> TTaluvoProject::GetCalculator() { return FCalculator; }

TRef<IAuxGeometry> TTaluvoProject::GetAuxGeometry() { return FAuxGeometry; }

TRef<IModelTools> TTaluvoProject::GetModelTools() { return MakeCounted<TModelTools>(FModel, FResults); }

TRef<IDebugTools> TTaluvoProject::GetDebugTools() { return MakeCounted<TDebugTools>(FModel, FUndoManager, FResults); }

void TTaluvoProject::Subscribe(TRef<ISubscriber> subscriber) { FNotifier->Subscribe(subscriber.get()); }

void TTaluvoProject::Unsubscribe(ISubscriber* subscriber) { FNotifier->Unsubscribe(subscriber); }

void TTaluvoProject::BeginUpdate(bool isSilent)
{
    FUpdates.push_back(isSilent);
    if (isSilent)
        ++FSilentCount;
    FNotifier->BeginUpdate();
}

// A silent bracket reports its changes at its end, as one change of the
// whole project: the delegate hears ProjectBecomeChanged and the
// subscribers one after-change with the project as sender.
void TTaluvoProject::EndUpdate()
{
    if (FUpdates.empty())
        return;
    const bool wasSilent = FUpdates.back();
    FUpdates.pop_back();
    FNotifier->EndUpdate();
    if (!wasSilent || --FSilentCount > 0 || !std::exchange(FSilentChanged, false))
        return;
    if (FDelegate)
        FDelegate->ProjectBecomeChanged();
    FNotifier->Broadcast(static_cast<ITaluvoProject*>(this), TNotifyType::ntAfterChange, -1, -1, -1, nullptr);
}

// Nothing to finish: a load builds the model through the same objects and
// notifications as editing, so nothing is left to derive afterwards.
void TTaluvoProject::AfterLoad() {}

void TTaluvoProject::MergeAllPlates()
{
    TRef<IPlateList> plates = FModel->GetPlates();
    std::vector<TRef<IPlate>> merged;
    for (int32_t i = 0; i < plates->GetCount(); ++i)
        merged.push_back(plates->GetItem(i));
    MergePlates(plates.get(), FModel->GetLoads()->GetPlatePressures().get(), merged, FNotifier,
                FSettings->GetCalc()->GetCrossPolygonsEps());
}

// Unknown IDs are skipped; the plates merge in the list's order.
void TTaluvoProject::MergePlatesByIDs(const std::vector<int32_t>& ids)
{
    TRef<IPlateList> plates = FModel->GetPlates();
    std::vector<TRef<IPlate>> merged;
    for (int32_t i = 0; i < plates->GetCount(); ++i)
        if (std::find(ids.begin(), ids.end(), plates->GetItem(i)->GetID()) != ids.end())
            merged.push_back(plates->GetItem(i));
    MergePlates(plates.get(), FModel->GetLoads()->GetPlatePressures().get(), merged, FNotifier,
                FSettings->GetCalc()->GetCrossPolygonsEps());
}

// Under the lock a publication takes: results published before this call
// are invalidated by it, and any published after it see the new revision.
void TTaluvoProject::InvalidateResults()
{
    std::lock_guard lock(FSchemeMutex);
    ++FRevision;
    FResults->Invalidate();
    FScheme = nullptr;
}

void TTaluvoProject::ProjectChanged(bool affectsResults)
{
    if (affectsResults)
        InvalidateResults();
    FIsModified = true;
    if (IsSilent()) {
        FSilentChanged = true;
        return;
    }
    if (FDelegate)
        FDelegate->ProjectBecomeChanged();
}

void TTaluvoProject::ProjectChangedOnOtherThread(bool affectsResults)
{
    if (affectsResults)
        InvalidateResults();
    FIsModified = true;
}

TRef<ITaluvoApplicationDelegate> TTaluvoProject::HistoryDelegate() const
{
    return QueryRef<ITaluvoApplicationDelegate>(FDelegate);
}

void TTaluvoProject::HistoryElementAdded()
{
    if (TRef<ITaluvoApplicationDelegate> delegate = HistoryDelegate())
        delegate->ProjectHistoryElementAdded();
}

void TTaluvoProject::UndoMade()
{
    if (TRef<ITaluvoApplicationDelegate> delegate = HistoryDelegate())
        delegate->ProjectUndoMade();
}

void TTaluvoProject::RedoMade()
{
    if (TRef<ITaluvoApplicationDelegate> delegate = HistoryDelegate())
        delegate->ProjectRedoMade();
}

namespace {

const QString CModelChanged =
    QStringLiteral("Модель изменилась после проверки схемы или во время расчета: результаты не сохранены.");

QString Lines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

} // namespace

// Errors stop the calculation; with IsSkipSchemeCheck the warnings are not
// shown (the calculation goes on without asking).
void TTaluvoProject::PrepareScheme()
{
    auto scheme = std::make_shared<TCalcScheme>();
    scheme->Revision = FRevision.load();
    const TSchemeMessages messages =
        PrepareCalcScheme(FModel.get(), FSettings.get(), *scheme, FCalculator->ThreadCount());
    const bool isSkipped = FSettings->GetDebug()->GetIsSkipSchemeCheck();
    const QStringList warnings = isSkipped ? QStringList() : messages.Warnings;
    {
        std::lock_guard lock(FSchemeMutex);
        FScheme = messages.Errors.isEmpty() ? scheme : nullptr;
        FSchemeErrors = Lines(messages.Errors);
    }
    FResults->SetSchemeCheck(static_cast<int32_t>(messages.Errors.size()), static_cast<int32_t>(warnings.size()),
                             Lines(messages.Errors), Lines(warnings));
}

// The scheme PrepareScheme made on the main thread, when the model has not
// changed since; the worker never reads the live model.
std::shared_ptr<const TCalcScheme> TTaluvoProject::PreparedScheme(QString& failureText)
{
    std::lock_guard lock(FSchemeMutex);
    if (FScheme && FScheme->Revision == FRevision.load())
        return FScheme;
    failureText = FSchemeErrors.isEmpty() ? CModelChanged : FSchemeErrors;
    return nullptr;
}

// Results of a model that changed while the job ran are not published: the
// comparison and the publication hold the lock the invalidation takes.
void TTaluvoProject::PublishOutcome(const TCalcScheme& scheme, TCalcOutcome outcome)
{
    QString text = outcome.ReportText;
    if (outcome.Data->Status == ResultsStatusStopped)
        text = QStringLiteral("Расчет прерван пользователем.");
    std::lock_guard lock(FSchemeMutex);
    if (scheme.Revision != FRevision.load())
        return FResults->Publish(std::make_shared<TResultsData>(), CModelChanged);
    FResults->Publish(std::move(outcome.Data), text);
}

// Runs on the worker thread on the scheme PrepareScheme made; the results
// appear at once at the end, whole or not at all.
void TTaluvoProject::Calculate(TCalculator& job)
{
    FIsCalculating.store(true);
    struct TEnd
    {
        std::atomic<bool>& Flag;
        ~TEnd() { Flag.store(false); }
    } end{FIsCalculating};
    try {
        QString failureText;
        const std::shared_ptr<const TCalcScheme> scheme = PreparedScheme(failureText);
        if (!scheme)
            return FResults->Publish(std::make_shared<TResultsData>(), failureText);
        PublishOutcome(*scheme, RunCalculation(*scheme, job));
    } catch (const std::exception& e) {
        FResults->Publish(
            std::make_shared<TResultsData>(),
            QStringLiteral("Расчет не выполнен: внутренняя ошибка (%1).").arg(QString::fromUtf8(e.what())));
    }
}
