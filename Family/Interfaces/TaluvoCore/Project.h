// The project of the calculation core (library TaluvoCore, export
// CreateProject): file name and working folder, the model, its settings,
// results and undo history, and the calculation job.
//
// Threads: the project is changed on the main thread. Report jobs read it on
// their worker thread; the calculation job reads it there while the main
// thread keeps painting. Delegates and subscribers are called on the main
// thread only.
#pragma once

#include "Family/Interfaces/Executor.h"

#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>
#include <vector>

struct ISubscriber;
struct IModel;
struct IModelTools;
struct IAuxGeometry;
struct IResults;
struct ISettings;
struct IUndoManager;

// The project's callbacks to the program.
struct IApplicationDelegate : virtual IInterface
{
    TALUVO_IID("{7AA8F60E-DC45-4DA9-9AEF-417332402193}");
    // After every modification.
    virtual void ProjectBecomeChanged() = 0;
    // After a successful SaveToFile.
    virtual void ProjectBecomeSaved() = 0;
};

// The undo history's callbacks, queried from the delegate.
struct ITaluvoApplicationDelegate : virtual IApplicationDelegate
{
    TALUVO_IID("{B95A2930-8195-4F42-B616-0948D9E55394}");
    virtual void ProjectHistoryElementAdded() = 0;
    virtual void ProjectUndoMade() = 0;
    virtual void ProjectRedoMade() = 0;
};

// The calculation job; its first operation prepares the calculation scheme
// and fills the results' scheme check (main thread), then Execute runs the
// calculation (worker thread).
struct ICalculator : virtual IExecutorController
{
    TALUVO_IID("{8A9B9E5C-4035-493C-9004-F12B5B64D525}");
    virtual void PrepareScheme() = 0;
};

// Developer operations of the core.
struct IDebugTools : virtual IInterface
{
    TALUVO_IID("{7D988935-9E6B-4F72-B610-5395935BA2A0}");
    // Adds the point loads listed in a text file; False when it cannot be read.
    virtual bool LoadPointLoads(const QString& fileName) = 0;
    // Writes the calculation mesh to a text file; False on failure.
    virtual bool SaveMesh(const QString& fileName, int32_t options) = 0;
};

// The product family's project base.
struct IKorvaneProject : virtual IInterface
{
    TALUVO_IID("{4AC350DD-9F61-41FD-AD1F-1E1B6AB68F81}");
    virtual bool IsModified() = 0;
    virtual void SetModified(bool value) = 0;
    // The full path; empty while unnamed.
    virtual QString GetFileName() = 0;
    virtual void SetFileName(const QString& fileName) = 0;
    virtual bool HasFileName() = 0;
    // The file name without folder; the folder (empty while unnamed).
    virtual QString GetShortFileName() = 0;
    virtual QString GetFileDir() = 0;
    // The working folder handed in, returned with a trailing separator.
    virtual QString GetTempDir() = 0;
    virtual void SetTempDir(const QString& dir) = 0;
    // The core's own file format. A save that succeeds clears the modified
    // flag and reports ProjectBecomeSaved; False on failure, the file on disk
    // left as it was.
    virtual bool SaveToFile(const QString& fileName) = 0;
    virtual bool LoadFromFile(const QString& fileName) = 0;
    // nil detaches; a detached project calls no delegate.
    virtual void SetApplicationDelegate(TRef<IApplicationDelegate> delegate) = 0;
};

struct ITaluvoProject : virtual IKorvaneProject
{
    TALUVO_IID("{9995E794-C442-44F0-B270-0A5FA79C0155}");
    // True during a bulk update (a load) and while the calculation runs.
    virtual bool GetIsBusy() = 0;
    virtual TRef<IModel> GetModel() = 0;
    virtual TRef<IResults> GetResults() = 0;
    virtual TRef<ISettings> GetSettings() = 0;
    // The calculation job; one object per project.
    virtual TRef<ICalculator> GetCalculator() = 0;
    virtual TRef<IUndoManager> GetUndoManager() = 0;
    virtual TRef<IAuxGeometry> GetAuxGeometry() = 0;
    virtual TRef<IModelTools> GetModelTools() = 0;
    virtual TRef<IDebugTools> GetDebugTools() = 0;
    // Model-change receivers; subscribing twice has no effect.
    virtual void Subscribe(TRef<ISubscriber> subscriber) = 0;
    virtual void Unsubscribe(ISubscriber* subscriber) = 0;
    // Brackets bulk changes and loads (nestable). While open the project is
    // busy and the changes reach subscribers and the delegate at once when
    // isSilent is False; with True they are held back and one whole-project
    // change is reported at the outermost EndUpdate.
    virtual void BeginUpdate(bool isSilent) = 0;
    virtual void EndUpdate() = 0;
    // The application's project command 5; this core has no such operation
    // and does nothing.
    virtual void ExecProjectOperation() = 0;
    // Called after every load attempt, failed ones included.
    virtual void AfterLoad() = 0;
    // Merges all plates (or those with the given IDs) into one plate.
    virtual void MergeAllPlates() = 0;
    virtual void MergePlatesByIDs(const std::vector<int32_t>& ids) = 0;
};

using TCreateProject = void (*)(ITaluvoProject** result);
