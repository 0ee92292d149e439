// What the editor's end-to-end tests give the plate editor besides the
// window: an application object that makes real painters from the painter
// libraries, records the messages, module calls and subsystem switches it
// gets, answers a soil-section monitor the test may set, and can be told to
// raise from a module call; and a panel supplier and a results manager
// that record what the editor asks of them, made by the plate editor's
// factories. Main thread only.
#pragma once

#include "Source/App/Unit_AppModules.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Source/Shell/Unit_Containers.h"
#include "Tests/Source/App/NullApplication.h"
#include "Tests/Source/Editor/NullResultsManager.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/Results.h"

#include <QStringList>

#include <map>
#include <stdexcept>
#include <vector>

class TTestPlateApplication : public TNullPlateApplication
{
public:
    // The texts of ShowMessage, in order.
    QStringList Messages;
    // ActivateModule, DeActivateModule, CreatePainter, ExecAppCommand and
    // RunExecutor calls, in order ("ActivateModule 2", "CreatePainter 2").
    QStringList Calls;
    // ActivateModule and DeActivateModule raise after recording.
    bool RaiseInModuleCalls = false;
    // What GetSoilSecMonitorSystem answers (nil: no soil-section system).
    TRef<ISoilSecMonitorSystem> Monitor;
    // +n for each ActivateSubsystem(n), -n for each DeActivateSubsystem(n).
    std::vector<int> Subsystems;

    TRef<IBasePainter> CreatePainter(TPainterType painterType) override
    {
        Calls << QStringLiteral("CreatePainter %1").arg(static_cast<int>(painterType));
        return TPainterCreator::CreatePainter(painterType);
    }
    void ShowMessage(const QString& messageString) override { Messages << messageString; }
    void ActivateModule(TModuleType module) override { ModuleCall(QStringLiteral("ActivateModule"), module); }
    void DeActivateModule(TModuleType module) override { ModuleCall(QStringLiteral("DeActivateModule"), module); }
    void ExecAppCommand(uint8_t command) override { Calls << QStringLiteral("ExecAppCommand %1").arg(command); }
    void RunExecutor(uint8_t kind) override { Calls << QStringLiteral("RunExecutor %1").arg(kind); }

    int32_t ShowDialog(const QString& msg, TMsgDlgType, TMsgDlgButtons) override
    {
        Messages << msg;
        return 1;
    }
    QString GetProductNameShort() override { return QStringLiteral("Taluvo"); }
    void ActivateSubsystem(uint8_t subsystem) override { Subsystems.push_back(subsystem); }
    void DeActivateSubsystem(uint8_t subsystem) override { Subsystems.push_back(-int(subsystem)); }
    TRef<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() override { return Monitor; }

private:
    void ModuleCall(const QString& name, TModuleType module)
    {
        Calls << QStringLiteral("%1 %2").arg(name).arg(static_cast<int>(module));
        if (RaiseInModuleCalls)
            throw std::runtime_error("the module refuses");
    }
};

// Records every call into the log it is given ("RefreshCurrentVisio 0").
class TRecordingPanelSupplier : public TVisioSupplierBase
{
public:
    explicit TRecordingPanelSupplier(QStringList& log) : FLog(log) {}

    void DeActivateCurrentSet() override { FLog << QStringLiteral("DeActivateCurrentSet"); }
    void ActivateSet(TVisioSetType set, TCommunicator* communicator) override
    {
        FLog << QStringLiteral("ActivateSet %1").arg(static_cast<int>(set));
        Buses[set] = communicator;
    }
    void DeActivateSet(TVisioSetType set) override
    {
        FLog << QStringLiteral("DeActivateSet %1").arg(static_cast<int>(set));
    }
    void SetEditorButtonState(TMdlEditorStateType state, bool active) override
    {
        FLog << QStringLiteral("EditorButton %1 %2").arg(static_cast<int>(state)).arg(active);
    }
    void SetFieldResultsTypeButtonState(TFieldDataType, bool) override {}
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType, bool) override {}
    void RefreshCurrentVisio(bool fixData) override { FLog << QStringLiteral("RefreshCurrentVisio %1").arg(fixData); }
    void AdjustToProject() override { FLog << QStringLiteral("AdjustToProject"); }

    // The bus each panel set was last shown with (the entry panels send on
    // it).
    std::map<TVisioSetType, TCommunicator*> Buses;

private:
    QStringList& FLog;
};

// The results display reduced to its switch: it is on only while the
// project of the context object holds valid results, so Activate may leave
// it off.
class TRecordingResultsManager : public TNullResultsManager
{
public:
    TRecordingResultsManager(TInfroStructPack* pack, QStringList& log) : FPack(pack), FLog(log) {}

    void Activate() override
    {
        FLog << QStringLiteral("Activate");
        FActive = ResultsValid();
    }
    void DeActivate() override
    {
        FLog << QStringLiteral("DeActivate");
        FActive = false;
    }
    void RefreshActivity() override
    {
        FLog << QStringLiteral("RefreshActivity");
        FActive = ResultsValid();
    }
    void Initialize() override { FLog << QStringLiteral("Initialize"); }
    void Refresh() override { FLog << QStringLiteral("Refresh"); }
    bool GetActive() override { return FActive; }

private:
    bool ResultsValid() const
    {
        TProjectContainer* projects = FPack->GetProjectContainer();
        TRef<IResults> results = projects && projects->Project() ? projects->Project()->GetResults() : nullptr;
        return results && results->IsValid();
    }

    TInfroStructPack* FPack;
    QStringList& FLog;
    bool FActive = false;
};
