// A project that passes every call to a real one. A test's double derives
// from it and overrides what it changes (its results, model or tools).
#pragma once

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <vector>

class TForwardedProject : public TInterfacedObject, public ITaluvoProject
{
    TALUVO_INTERFACES(TForwardedProject, IKorvaneProject, ITaluvoProject)

public:
    explicit TForwardedProject(TRef<ITaluvoProject> real) : FReal(std::move(real)) {}

    bool IsModified() override { return FReal->IsModified(); }
    void SetModified(bool value) override { FReal->SetModified(value); }
    QString GetFileName() override { return FReal->GetFileName(); }
    void SetFileName(const QString& fileName) override { FReal->SetFileName(fileName); }
    bool HasFileName() override { return FReal->HasFileName(); }
    QString GetShortFileName() override { return FReal->GetShortFileName(); }
    QString GetFileDir() override { return FReal->GetFileDir(); }
    QString GetTempDir() override { return FReal->GetTempDir(); }
    void SetTempDir(const QString& dir) override { FReal->SetTempDir(dir); }
    bool SaveToFile(const QString& fileName) override { return FReal->SaveToFile(fileName); }
    bool LoadFromFile(const QString& fileName) override { return FReal->LoadFromFile(fileName); }
    void SetApplicationDelegate(TRef<IApplicationDelegate> value) override
    {
        FReal->SetApplicationDelegate(std::move(value));
    }
    bool GetIsBusy() override { return FReal->GetIsBusy(); }
    TRef<IModel> GetModel() override { return FReal->GetModel(); }
    TRef<IResults> GetResults() override { return FReal->GetResults(); }
    TRef<ISettings> GetSettings() override { return FReal->GetSettings(); }
    TRef<ICalculator> GetCalculator() override { return FReal->GetCalculator(); }
    TRef<IUndoManager> GetUndoManager() override { return FReal->GetUndoManager(); }
    TRef<IAuxGeometry> GetAuxGeometry() override { return FReal->GetAuxGeometry(); }
    TRef<IModelTools> GetModelTools() override { return FReal->GetModelTools(); }
    TRef<IDebugTools> GetDebugTools() override { return FReal->GetDebugTools(); }
    void Subscribe(TRef<ISubscriber> subscriber) override { FReal->Subscribe(std::move(subscriber)); }
    void Unsubscribe(ISubscriber* subscriber) override { FReal->Unsubscribe(subscriber); }
    void BeginUpdate(bool isSilent) override { FReal->BeginUpdate(isSilent); }
    void EndUpdate() override { FReal->EndUpdate(); }
    void ExecProjectOperation() override { FReal->ExecProjectOperation(); }
    void AfterLoad() override { FReal->AfterLoad(); }
    void MergeAllPlates() override { FReal->MergeAllPlates(); }
    void MergePlatesByIDs(const std::vector<int32_t>& ids) override { FReal->MergePlatesByIDs(ids); }

protected:
    TRef<ITaluvoProject> FReal;
};
