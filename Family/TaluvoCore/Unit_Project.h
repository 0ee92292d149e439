// TTaluvoProject: the project of the calculation core. It owns the change
// sink (notifier) through which every object of the project reports, the
// undo history, the settings and the results, and tells the program about
// changes through its delegate.
//
// Every change of the model or of the calculation settings (whatever the
// notifier reports) invalidates the results and the prepared calculation
// scheme; the display settings (field and debug groups, the mesh's
// visibility) are not reported and invalidate nothing.
//
// Threads: main thread, except that report jobs read the project on their
// worker thread and the calculation job runs on its own, on the scheme
// prepared on the main thread before it (never reading the live model),
// publishing its results at its end. A change made while it runs always
// leaves the results invalid. The delegate and
// the subscribers are called on the main thread only. A model change made
// on another thread is a programming error (see TProjectNotifier): outside
// checking builds it still marks the project modified and its results
// invalid, without calling anyone.
#pragma once

#include "Family/Interfaces/Loaders.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Unit_Calculator.h"
#include "Family/TaluvoCore/Unit_ProjectNotifier.h"
#include "Family/TaluvoCore/Unit_Results.h"
#include "Family/TaluvoCore/Unit_UndoManager.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct TCalcScheme;

class TTaluvoProject final : public TInterfacedObject,
                             public ITaluvoProject,
                             public ISaverLoaderReport,
                             private TChangeHost,
                             private TUndoHost,
                             private TCalculationHost
{
    TALUVO_INTERFACES(TTaluvoProject, ITaluvoProject, IKorvaneProject, ISaverLoaderReport)
public:
    TTaluvoProject();
    ~TTaluvoProject() override;

    bool IsModified() override { return FIsModified; }
    void SetModified(bool value) override { FIsModified = value; }
    QString GetFileName() override { return FFileName; }
    void SetFileName(const QString& fileName) override { FFileName = fileName; }
    bool HasFileName() override { return !FFileName.isEmpty(); }
    QString GetShortFileName() override;
    QString GetFileDir() override;
    QString GetTempDir() override { return FTempDir; }
    void SetTempDir(const QString& dir) override;
    bool SaveToFile(const QString& fileName) override;
    bool LoadFromFile(const QString& fileName) override;
    void SetApplicationDelegate(TRef<IApplicationDelegate> delegate) override;

    bool GetIsBusy() override;
    TRef<IModel> GetModel() override;
    TRef<IResults> GetResults() override { return FResults; }
    TRef<ISettings> GetSettings() override { return FSettings; }
    TRef<ICalculator> GetCalculator() override;
    TRef<IUndoManager> GetUndoManager() override { return FUndoManager; }
    TRef<IAuxGeometry> GetAuxGeometry() override;
    TRef<IModelTools> GetModelTools() override;
    TRef<IDebugTools> GetDebugTools() override;
    void Subscribe(TRef<ISubscriber> subscriber) override;
    void Unsubscribe(ISubscriber* subscriber) override;
    void BeginUpdate(bool isSilent) override;
    void EndUpdate() override;
    void ExecProjectOperation() override {}
    void AfterLoad() override;
    void MergeAllPlates() override;
    void MergePlatesByIDs(const std::vector<int32_t>& ids) override;

    // The last SaveToFile or LoadFromFile: its failure, naming the file,
    // for the program to show.
    bool GetLastSucceeded() override { return FLastError.isEmpty() && !FLastFormat.isEmpty(); }
    QString GetLastError() override { return FLastError; }
    QString GetLastFormat() override { return FLastFormat; }
    QString GetLastWarning() override { return {}; }

    // The sink every object of the project reports to.
    TRef<INotifier> GetNotifier() const { return FNotifier; }
    TRef<TCalculator> GetCalculatorObject() const { return FCalculator; }

private:
    // TChangeHost
    void ProjectChanged(bool affectsResults) override;
    bool IsSilent() override { return FSilentCount > 0; }
    void ProjectChangedOnOtherThread(bool affectsResults) override;
    void InvalidateResults();
    // TUndoHost
    bool IsBusy() override { return GetIsBusy(); }
    void BeginReplay() override { FNotifier->BeginUpdate(); }
    void EndReplay() override { FNotifier->EndUpdate(); }
    void HistoryElementAdded() override;
    void UndoMade() override;
    void RedoMade() override;

    // TCalculationHost
    void PrepareScheme() override;
    void Calculate(TCalculator& job) override;

    TRef<ITaluvoApplicationDelegate> HistoryDelegate() const;
    // The scheme prepared for the present model; nil with the reason when
    // none was, or the model changed since.
    std::shared_ptr<const TCalcScheme> PreparedScheme(QString& failureText);
    void PublishOutcome(const TCalcScheme& scheme, TCalcOutcome outcome);

    TRef<TProjectNotifier> FNotifier;
    TRef<TUndoManager> FUndoManager;
    TRef<ISettings> FSettings;
    TRef<TResults> FResults;
    TRef<IModel> FModel;
    TRef<IAuxGeometry> FAuxGeometry;
    TRef<TCalculator> FCalculator;
    TRef<IApplicationDelegate> FDelegate;
    QString FFileName;
    QString FTempDir;
    QString FLastError;
    QString FLastFormat;
    std::atomic<bool> FIsModified{false};
    // The open BeginUpdate brackets, each with its silent flag.
    std::vector<bool> FUpdates;
    int32_t FSilentCount = 0;
    bool FSilentChanged = false;
    std::atomic<bool> FIsCalculating{false};
    // Counts the changes of the project; a scheme and its results belong
    // to one count.
    std::atomic<uint64_t> FRevision{0};
    // Held across a revision's change and the results' invalidation, and
    // across a publication's revision check and the publication.
    std::mutex FSchemeMutex;
    std::shared_ptr<const TCalcScheme> FScheme;
    // The errors of the last scheme check, for a run without a scheme.
    QString FSchemeErrors;
};
