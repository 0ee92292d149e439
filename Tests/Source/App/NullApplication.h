// The application of the tests' doubles: it does nothing and answers
// nothing (no project manager, no painter, no scene, dialogs answer 0).
// Each double derives from it and overrides what it records or answers.
#pragma once

#include "Source/Shell/Unit_AppInterfaces.h"

#include <QString>

class TNullPlateApplication : public TInterfacedObject, public virtual IPlateApplication
{
    TALUVO_INTERFACES(TNullPlateApplication, IPlateApplication)

public:
    TRef<IProjectManager> GetProjectManager() override { return nullptr; }
    TRef<IRecentProjectsList> GetRecentProjectsList() override { return nullptr; }
    void Open() override {}
    void Close() override {}
    void SetDelegate(TRef<IGUIDelegate>) override {}
    QString GetAppTempDir() override { return {}; }
    void ShowMessage(const QString&) override {}
    int32_t ShowDialog(const QString&, TMsgDlgType, TMsgDlgButtons) override { return 0; }
    QString GetFullPathSettingsDir() override { return {}; }
    void ShowFormAbout() override {}
    QString GetProductNameShort() override { return {}; }
    void RunHelp() override {}
    QString GetFullPathThemesDir() override { return {}; }
    void ExecAppCommand(uint8_t) override {}
    void ActivateModule(TModuleType) override {}
    void DeActivateModule(TModuleType) override {}
    void ActivateSubsystem(uint8_t) override {}
    void DeActivateSubsystem(uint8_t) override {}
    void RunExecutor(uint8_t) override {}
    TRef<IBasePainter> CreatePainter(TPainterType) override { return nullptr; }
    TRef<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() override { return nullptr; }
    TRef<IPlateScene> CreateScene(uint8_t) override { return nullptr; }
    TRef<IDataViewSettings> GetDataViewSettings() override { return nullptr; }
    void TestProject() override {}
};
