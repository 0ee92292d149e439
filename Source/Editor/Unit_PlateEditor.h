// The plate editor: the editor module as the application sees it. It builds
// and wires every part of the editor (scene containers, its own containers,
// the context object, the cursor binder with its binders, the model editor
// with its states, the side-panel supplier, the results manager and the
// command pipe) and binds them to the program's main window, which it
// reaches only through TEditorFormBase. The supplier and the results
// manager come from factories the program target supplies, so the editor
// never links the panels.
//
// The editor settings expose the snapping settings to the application's
// settings dialog and settings file.
//
// Main thread only. The main window is borrowed and outlives the editor.
#pragma once

#include "Source/Editor/Unit_EditorSettings.h"
#include "Source/Editor/Unit_PlateEditorIntf.h"

#include "Common/Base/Interfaces.h"

#include <functional>
#include <memory>

class TBindersPool;
class TCursorBinder;
class TEditorFormBase;
class TInfroStructPack;
class TCommandPipe;
class TLithexContainer;
class TModelEditor;
class TPlateAppContainer;
class TProjectContainer;
class TResultsManagerBase;
class TSceneContainer;
class TVisioSupplierBase;

// The snapping settings over a binders pool (borrowed; nil answers the
// defaults below). The grid read and written here is the fixed grid the
// user set: while the grid is adaptive, the steps in effect follow the zoom
// and are no setting.
class TBindSettings : public TInterfacedObject, public virtual IBindSettings
{
    TALUVO_INTERFACES(TBindSettings, IBindSettings)

public:
    explicit TBindSettings(TBindersPool* bindersPool) : FBindersPool(bindersPool) {}

    void GetGridParams(double& x0, double& y0, double& dx, double& dy) override;
    void SetGridParams(double x0, double y0, double dx, double dy) override;
    void SetIsGridAdaptive(bool value) override;
    bool GetIsGridAdaptive() override;
    int32_t GetCursorScreenTolerance() override;
    void SetCursorScreenTolerance(int32_t value) override;
    void SetLineStep(double value) override;
    double GetLineStep() override;
    void SetIsStepBindActive(bool value) override;
    bool GetIsStepBindActive() override;
    double GetMeasureTolerance() override;
    void SetMeasureTolerance(double value) override;

private:
    TBindersPool* FBindersPool;
};

// The editor's settings: the snapping settings over the binders pool
// (borrowed).
class TEditorSettings : public TInterfacedObject, public virtual IEditorSettings
{
    TALUVO_INTERFACES(TEditorSettings, IEditorSettings)

public:
    explicit TEditorSettings(TBindersPool* bindersPool);
    TRef<IBindSettings> GetBinderSettings() override { return FBindSettings; }

private:
    TRef<IBindSettings> FBindSettings;
};

class TPlateEditor : public TInterfacedObject, public virtual IPlateEditor
{
    TALUVO_INTERFACES(TPlateEditor, IPlateEditor)

public:
    // The side-panel supplier over the context object and the main window.
    using TVisioSupplierFactory =
        std::function<std::unique_ptr<TVisioSupplierBase>(TInfroStructPack* pack, TEditorFormBase* form)>;
    // The results manager over the context object.
    using TResultsManagerFactory = std::function<std::unique_ptr<TResultsManagerBase>(TInfroStructPack* pack)>;

    // Builds the editor over the main window (borrowed) and activates the
    // navigator. A factory that is empty or returns nil leaves that part
    // out.
    TPlateEditor(TEditorFormBase* editorForm, const TVisioSupplierFactory& visioSupplierFactory,
                 const TResultsManagerFactory& resultsManagerFactory);
    // Deinitialises the main window and takes the editor's pipe and context
    // object off it before the parts go.
    ~TPlateEditor() override;
    TPlateEditor(const TPlateEditor&) = delete;
    TPlateEditor& operator=(const TPlateEditor&) = delete;

    void ExecCommand(TEditorCommand command) override;
    // Linux has no application window handle to set: nothing.
    void SetMainWindowHandle(TWindowHandle handle) override;
    // The editor starts over on the project: results display off, every
    // state stopped, the navigator active with an empty selection.
    void SetProject(TRef<ITaluvoProject> project) override;
    void SetApplication(TRef<IPlateApplication> application) override;
    // Kind 1 the root plan scene, 2 the soil-section scene, 3 an extra layer
    // under the plan scene; other kinds do nothing. Kind 1 without a scene
    // empties the plan: the editor's scenes come off the old root and the
    // plan ignores the mouse until a scene comes.
    void SetScene(TRef<IPlateScene> scene, uint8_t kind) override;
    void ExModuleDeActivated(TModuleType) override {}
    TRef<ICommandHandler> GetCommandPipe() override { return FCommandPipe; }
    TRef<IPlateScene> GetModelScene() override;
    void SetLithexLib(TRef<ILithexLib> lib) override;
    // The main window's widget.
    TWindowHandle GetWNDHandle() override;
    TRef<IEditorSettings> GetEditorSettings() override { return FEditorSettings; }
    void RefreshUndpoRedoStatus() override;

    TModelEditor* ModelEditor() const { return FModelEditor.get(); }
    TInfroStructPack* InfroStructPack() const { return FInfroStructPack.get(); }
    TBindersPool* BindersPool() const { return FBindersPool.get(); }
    TCursorBinder* CursorBinder() const { return FCursorBinder.get(); }
    TVisioSupplierBase* VisioSupplier() const { return FVisioSupplier.get(); }
    TResultsManagerBase* ResultsManager() const { return FResultsManager.get(); }
    TSceneContainer* ModelSceneContainer() const { return FModelSceneContainer.get(); }
    TSceneContainer* SoilSectionSceneContainer() const { return FSoilSectionSceneContainer.get(); }

private:
    void CreateContainers();
    void CreateSnapping();
    void CreateModelEditor();
    void BindMainWindowSurfaces();
    void CreatePanels(const TVisioSupplierFactory& visioSupplierFactory,
                      const TResultsManagerFactory& resultsManagerFactory);
    void CreateCommandPipe();
    void SetPlanScene(TRef<IPlateScene> scene);
    void SetSoilSectionScene(TRef<IPlateScene> scene);
    void AddPlanLayer(TRef<IPlateScene> scene);
    void EnableResControlsAsManager();

    TEditorFormBase* FEditorForm;
    // The pack is declared first so that it is freed last.
    std::unique_ptr<TInfroStructPack> FInfroStructPack;
    std::unique_ptr<TSceneContainer> FModelSceneContainer;
    std::unique_ptr<TSceneContainer> FSoilSectionSceneContainer;
    TRef<ICommandHandler> FCommandPipe;
    // The same pipe, for its failure handler, which reads this editor's
    // context object and is cleared before the editor goes.
    TCommandPipe* FCommandPipeObject = nullptr;
    std::unique_ptr<TPlateAppContainer> FPlateAppContainer;
    std::unique_ptr<TProjectContainer> FProjectContainer;
    std::unique_ptr<TLithexContainer> FLithexContainer;
    std::unique_ptr<TCursorBinder> FCursorBinder;
    std::unique_ptr<TBindersPool> FBindersPool;
    std::unique_ptr<TVisioSupplierBase> FVisioSupplier;
    std::unique_ptr<TModelEditor> FModelEditor;
    std::unique_ptr<TResultsManagerBase> FResultsManager;
    TRef<IEditorSettings> FEditorSettings;
};
