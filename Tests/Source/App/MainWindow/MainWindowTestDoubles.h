// Test doubles of what the main window's parts reach: an application that
// records the jobs it is asked to run, a results object answering from a
// script, a results display that counts its refreshes, file dialogs that
// answer from a script, and a plan scene whose pixels are decimetres.
#pragma once

#include "Source/App/Unit_FileDialogs.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Tests/Source/App/AppTestDoubles.h"
#include "Tests/Source/App/NullApplication.h"
#include "Tests/Source/Editor/NullResultsManager.h"

#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QStringList>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The application as the chords use it: the jobs it was asked to run.
class TRecordingApplication : public TNullPlateApplication
{
public:
    // The kinds of job asked for, in order. No job is actually run.
    std::vector<uint8_t> Jobs;
    // Runs when a job is asked for, to look at the project at that moment.
    std::function<void()> WhenJobRuns;

    // Records the kind first, so the hook already sees it in Jobs.
    void RunExecutor(uint8_t kind) override
    {
        Jobs.push_back(kind);
        if (WhenJobRuns)
            WhenJobRuns();
    }
};

// A plan whose screen pixel (xe, ye) is the model point (xe / 10, ye / 10).
class TDecimetreScene : public TFakeModelScene
{
public:
    // There is no axis flip or offset. Pixel (25, 40) becomes model point (2.5, 4.0).
    void ScreenToReal(int32_t xe, int32_t ye, double& xr, double& yr) override
    {
        xr = xe / 10.0;
        yr = ye / 10.0;
    }
};

// The answer FindNodeAtPoint gives wherever the point is.
struct TScriptedNode
{
    int32_t Area = 0, Plate = 0, Node = 0;
    double X = 0, Y = 0, Value = 0;
};

// The answer FindPileAtPoint gives wherever the point is.
struct TScriptedPile
{
    int32_t Index1 = 0, Index2 = 0;
    double X = 0, Y = 0, Settlement = 0, Force = 0;
};

class TScriptedPlateResult : public TInterfacedObject, public virtual IPlateResult
{
    TALUVO_INTERFACES(TScriptedPlateResult, IPlateResult)

public:
    std::vector<TLPoint> Piles;
    int32_t GetPileCount() override { return static_cast<int32_t>(Piles.size()); }
    // Uses at(), so an index outside Piles throws std::out_of_range.
    TLPoint GetPile(int32_t index) override { return Piles.at(static_cast<size_t>(index)); }
    TRef<IDesignResistance> GetDesignResistance() override { return nullptr; }
};

// Results that answer the searches, the pile series, the iteration count
// and the plate summaries from a script.
class TScriptedResults : public TInterfacedObject,
                         public virtual IResults,
                         public virtual IResultsInfo,
                         public virtual IResultsIterations
{
    TALUVO_INTERFACES(TScriptedResults, IResults, IResultsInfo, IResultsIterations)

public:
    // Drives both IsValid and GetStatus, which gives 1 when valid and 0 otherwise.
    bool Valid = true;
    // When empty, node searches find nothing. The same holds for Pile and pile searches.
    std::optional<TScriptedNode> Node;
    std::optional<TScriptedPile> Pile;
    std::vector<TRef<TScriptedPlateResult>> Plates;
    // (plate, row) -> settlement (m), force (N)
    std::map<std::pair<int32_t, int32_t>, std::pair<double, double>> PileSeries;
    int32_t IterationCount = 0;
    // Keyed by (plate index, iteration index). A missing key gives a null summary.
    std::map<std::pair<int32_t, int32_t>, TRef<IPlateSummary>> Summaries;
    // Each summary request in order, including ones for which no summary is scripted.
    std::vector<std::pair<int32_t, int32_t>> SummaryRequests;

    bool IsValid() override { return Valid; }
    int32_t GetStatus() override { return Valid ? 1 : 0; }
    TRef<ISchemeCheck> GetSchemeCheck() override { return nullptr; }
    // The same object answers as its own info, and GetIterations below does the same.
    TRef<IResultsInfo> GetInfo() override { return TRef<IResultsInfo>(this); }
    int32_t GetAreaCount() override { return 0; }
    TRef<IResultsArea> GetArea(int32_t) override { return nullptr; }
    int32_t GetPlateResultCount() override { return static_cast<int32_t>(Plates.size()); }
    TRef<IPlateResult> GetPlateResult(int32_t index) override { return Plates.at(static_cast<size_t>(index)); }
    int32_t GetJetFieldResultCount() override { return 0; }
    TRef<IJetFieldResult> GetJetFieldResult(int32_t) override { return nullptr; }
    // Piles are counted only per plate result. The results-wide pile count is always zero.
    int32_t GetPileCount() override { return 0; }

    QString GetReportText() override { return {}; }
    QString GetWarningsText() override { return {}; }
    // The coordinates are ignored and the soil node is always null. The out values are written
    // only when a node is scripted.
    bool FindNodeAtPoint(int32_t& areaIndex, int32_t& plateIndex, double, double, int32_t& nodeIndex,
                         TRef<IResultsSoilNode>& soilNode, double& nodeX, double& nodeY, double& value) override
    {
        soilNode = nullptr;
        if (!Node)
            return false;
        areaIndex = Node->Area, plateIndex = Node->Plate, nodeIndex = Node->Node;
        nodeX = Node->X, nodeY = Node->Y, value = Node->Value;
        return true;
    }
    bool FindElementAtPoint(double, double, int32_t&, int32_t&) override { return false; }
    // The coordinates are ignored. The out values are left untouched when no pile is scripted.
    bool FindPileAtPoint(double, double, int32_t& index1, int32_t& index2, double& pileX, double& pileY,
                         double& settlement, double& force) override
    {
        if (!Pile)
            return false;
        index1 = Pile->Index1, index2 = Pile->Index2, pileX = Pile->X, pileY = Pile->Y;
        settlement = Pile->Settlement, force = Pile->Force;
        return true;
    }
    TRef<IResultsIterations> GetIterations() override { return TRef<IResultsIterations>(this); }
    // Records the request before the lookup, so failed lookups are recorded too.
    TRef<IPlateSummary> GetPlateSummary(int32_t plateIndex, int32_t iterIndex) override
    {
        SummaryRequests.emplace_back(plateIndex, iterIndex);
        const auto it = Summaries.find({plateIndex, iterIndex});
        return it == Summaries.end() ? nullptr : it->second;
    }

    int32_t GetIterationCount() override { return IterationCount; }
    // Every field query fails, so no field is ever drawn from these results.
    bool GetNodeField(int32_t, int32_t, const TLPoint*&, const double*&, int32_t&) override { return false; }
    bool GetElementField(int32_t, int32_t, bool, const TLPoint*&, const double*&, int32_t&) override { return false; }
    bool GetPileField(int32_t, int32_t, const TLPoint*&, const double*&, const double*&, const double*&,
                      int32_t&) override
    {
        return false;
    }
    // Looks up (plate, row) in PileSeries. On a miss it returns false and leaves settlement and
    // force as they were.
    bool GetPileSeries(int32_t plateIndex, int32_t row, double& settlement, double& force) override
    {
        const auto it = PileSeries.find({plateIndex, row});
        if (it == PileSeries.end())
            return false;
        settlement = it->second.first;
        force = it->second.second;
        return true;
    }
};

// The results display as the developer window sees it: its refreshes.
class TCountingResultsManager : public TNullResultsManager
{
public:
    // The number of Refresh calls so far.
    int Refreshes = 0;
    // Runs at every refresh, to look at the project at that moment.
    std::function<void()> WhenRefreshed;

    // Counts before running the hook, so the hook already sees the new count.
    void Refresh() override
    {
        ++Refreshes;
        if (WhenRefreshed)
            WhenRefreshed();
    }
    // Always active, so callers that refresh only an active display always reach Refresh.
    bool GetActive() override { return true; }
};

// File dialogs that answer from a script (a file name, or cancel when the
// script is empty) and record what was asked.
class TScriptedFileDialogs : public IFileDialogs
{
public:
    // Consumed front first, one answer per dialog shown.
    std::deque<QString> Answers;
    // A copy of each dialog's parameters as they came in, before the answer sets the file name.
    std::vector<std::pair<bool, TFileDialogParams>> Asked; // (save, params)

    bool ExecuteOpen(TFileDialogParams& params) override { return Answer(false, params); }
    bool ExecuteSave(TFileDialogParams& params) override { return Answer(true, params); }

private:
    // Records the request, then answers with the next scripted name. With none left it returns
    // false, as a cancel would, and leaves params unchanged.
    bool Answer(bool save, TFileDialogParams& params)
    {
        Asked.emplace_back(save, params);
        if (Answers.empty())
            return false;
        params.FileName = Answers.front();
        Answers.pop_front();
        return true;
    }
};

// Developer tools that record what they were asked.
class TRecordingDebugTools : public TInterfacedObject, public virtual IDebugTools
{
    TALUVO_INTERFACES(TRecordingDebugTools, IDebugTools)

public:
    // The file names given to LoadPointLoads and the name and options given to SaveMesh. Both
    // calls always report success without touching any file.
    QStringList Loaded;
    std::vector<std::pair<QString, int32_t>> Saved;
    bool LoadPointLoads(const QString& fileName) override
    {
        Loaded << fileName;
        return true;
    }
    bool SaveMesh(const QString& fileName, int32_t options) override
    {
        Saved.emplace_back(fileName, options);
        return true;
    }
};

// A real project seen through a window that answers its results, its
// developer tools and its merges from the test.
class TProjectView : public TInterfacedObject, public virtual ITaluvoProject
{
    TALUVO_INTERFACES(TProjectView, ITaluvoProject, IKorvaneProject)

public:
    // inner is the real project. Every member below that is not about results, developer tools or
    // merges is forwarded to it unchanged.
    explicit TProjectView(TRef<ITaluvoProject> inner) : FInner(std::move(inner)) {}

    TRef<IResults> Results;
    TRef<TRecordingDebugTools> Tools = MakeCounted<TRecordingDebugTools>();
    int MergeAllCount = 0;
    std::vector<std::vector<int32_t>> MergedIDs;

    // Scripted results take precedence when set; otherwise the inner project's results are
    // returned.
    TRef<IResults> GetResults() override { return Results ? Results : FInner->GetResults(); }
    TRef<IDebugTools> GetDebugTools() override { return Tools; }
    // Merges are only counted or recorded. The inner project's model is not changed.
    void MergeAllPlates() override { ++MergeAllCount; }
    void MergePlatesByIDs(const std::vector<int32_t>& ids) override { MergedIDs.push_back(ids); }

    // From here on each member forwards to the inner project.
    bool IsModified() override { return FInner->IsModified(); }
    void SetModified(bool value) override { FInner->SetModified(value); }
    QString GetFileName() override { return FInner->GetFileName(); }
    void SetFileName(const QString& fileName) override { FInner->SetFileName(fileName); }
    bool HasFileName() override { return FInner->HasFileName(); }
    QString GetShortFileName() override { return FInner->GetShortFileName(); }
    QString GetFileDir() override { return FInner->GetFileDir(); }
    QString GetTempDir() override { return FInner->GetTempDir(); }
    void SetTempDir(const QString& dir) override { FInner->SetTempDir(dir); }
    bool SaveToFile(const QString& fileName) override { return FInner->SaveToFile(fileName); }
    bool LoadFromFile(const QString& fileName) override { return FInner->LoadFromFile(fileName); }
    void SetApplicationDelegate(TRef<IApplicationDelegate> delegate) override
    {
        FInner->SetApplicationDelegate(std::move(delegate));
    }
    bool GetIsBusy() override { return FInner->GetIsBusy(); }
    TRef<IModel> GetModel() override { return FInner->GetModel(); }
    TRef<ISettings> GetSettings() override { return FInner->GetSettings(); }
    TRef<ICalculator> GetCalculator() override { return FInner->GetCalculator(); }
    TRef<IUndoManager> GetUndoManager() override { return FInner->GetUndoManager(); }
    TRef<IAuxGeometry> GetAuxGeometry() override { return FInner->GetAuxGeometry(); }
    TRef<IModelTools> GetModelTools() override { return FInner->GetModelTools(); }
    void Subscribe(TRef<ISubscriber> subscriber) override { FInner->Subscribe(std::move(subscriber)); }
    void Unsubscribe(ISubscriber* subscriber) override { FInner->Unsubscribe(subscriber); }
    void BeginUpdate(bool isSilent) override { FInner->BeginUpdate(isSilent); }
    void EndUpdate() override { FInner->EndUpdate(); }
    void ExecProjectOperation() override { FInner->ExecProjectOperation(); }
    void AfterLoad() override { FInner->AfterLoad(); }

private:
    TRef<ITaluvoProject> FInner;
};

// A plate summary of fixed values.
class TScriptedPlateSummary : public TInterfacedObject, public virtual IPlateSummary
{
    TALUVO_INTERFACES(TScriptedPlateSummary, IPlateSummary)

public:
    // The fourteen scripted values in getter order. For example, V[0] is GetPMin, V[6] is
    // GetSgGrad and V[13] is GetHAvg.
    double V[14] = {};
    double GetPMin() override { return V[0]; }
    double GetPMax() override { return V[1]; }
    double GetPAvg() override { return V[2]; }
    double GetSgMin() override { return V[3]; }
    double GetSgMax() override { return V[4]; }
    double GetSgAvg() override { return V[5]; }
    double GetSgGrad() override { return V[6]; }
    double GetSpMin() override { return V[7]; }
    double GetSpMax() override { return V[8]; }
    double GetSpAvg() override { return V[9]; }
    double GetSpGrad() override { return V[10]; }
    double GetHMin() override { return V[11]; }
    double GetHMax() override { return V[12]; }
    double GetHAvg() override { return V[13]; }
    // The getters past the fourteen scripted values always give NaN.
    double GetSettlementMax() override { return NAN; }
    double GetSettlementMin() override { return NAN; }
    double GetRelativeSettlementDiff() override { return NAN; }
    double GetForce() override { return NAN; }
    double GetMx() override { return NAN; }
    double GetMy() override { return NAN; }
    double GetP() override { return NAN; }
};
