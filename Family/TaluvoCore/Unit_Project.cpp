#include "Family/TaluvoCore/Unit_Project.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/TaluvoCore/Unit_AuxGeometry.h"
#include "Family/TaluvoCore/Unit_DebugTools.h"
#include "Family/TaluvoCore/Unit_Model.h"
#include "Family/TaluvoCore/Unit_ModelTools.h"
#include "Family/TaluvoCore/Unit_Plates.h"
#include "Family/TaluvoCore/Unit_SchemeCheck.h"
#include "Family/TaluvoCore/Unit_Settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TTaluvoProject::TTaluvoProject()
    : FNotifier(MakeCounted<TProjectNotifier>()), FUndoManager(MakeCounted<TUndoManager>()),
      FResults(MakeCounted<TEmptyResults>())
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

// The core's own file format is not written by this library yet: a save or
// load reports failure and touches no file.
bool TTaluvoProject::SaveToFile(const QString&) { return false; }

bool TTaluvoProject::LoadFromFile(const QString&) { return false; }

void TTaluvoProject::SetApplicationDelegate(TRef<IApplicationDelegate> delegate) { FDelegate = std::move(delegate); }

bool TTaluvoProject::GetIsBusy() { return !FUpdates.empty() || FIsCalculating.load(); }

TRef<IModel> TTaluvoProject::GetModel() { return FModel; }

TRef<ICalculator> TTaluvoProject::GetCalculator() { return FCalculator; }

TRef<IAuxGeometry> TTaluvoProject::GetAuxGeometry() { return FAuxGeometry; }

TRef<IModelTools> TTaluvoProject::GetModelTools() { return MakeCounted<TModelTools>(FModel); }

TRef<IDebugTools> TTaluvoProject::GetDebugTools() { return MakeCounted<TDebugTools>(FModel, FUndoManager); }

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

void TTaluvoProject::ProjectChanged()
{
    FIsModified = true;
    if (IsSilent()) {
        FSilentChanged = true;
        return;
    }
    if (FDelegate)
        FDelegate->ProjectBecomeChanged();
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

void TTaluvoProject::PrepareScheme()
{
    const TSchemeCheckResult check = CheckScheme(FModel.get());
    FResults->SetSchemeCheck(static_cast<int32_t>(check.Errors.size()), static_cast<int32_t>(check.Warnings.size()),
                             check.Errors.join(QStringLiteral("\r\n")), check.Warnings.join(QStringLiteral("\r\n")));
}

// The settlement calculation is not part of this core yet: the job ends at
// once and the results stay invalid, saying so.
void TTaluvoProject::Calculate(TCalculator&)
{
    FIsCalculating.store(true);
    FResults->SetReportText(
        QStringLiteral("Расчет не выполнен: расчет осадок в этой версии расчетного ядра отсутствует."));
    FIsCalculating.store(false);
}
