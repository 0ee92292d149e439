// The editor's context object: every shared reference of the editor in one
// place. The plate editor makes it first, fills it once its parts exist and
// frees it last; every editor part keeps a pointer to it for its whole life
// and reads a field when it uses it, never at its own construction.
//
// The pack owns nothing it refers to. Main thread only.
#pragma once

#include <QString>

#include <functional>

class QLabel;
class QWidget;
class TBindersPool;
class TCursorBinder;
class TLithexContainer;
class TModelEditorBase;
class TPlateAppContainer;
class TProjectContainer;
class TResultsManagerBase;
class TSceneContainer;
class TVisioSupplierBase;
namespace Unit_ModelEditorScene {
class TDrawnObjectsList;
}

class TInfroStructPack
{
public:
    TInfroStructPack() = default;
    TInfroStructPack(const TInfroStructPack&) = delete;
    TInfroStructPack& operator=(const TInfroStructPack&) = delete;

    TVisioSupplierBase* GetVisioSupplier() const { return FVisioSupplier; }
    void SetVisioSupplier(TVisioSupplierBase* value) { FVisioSupplier = value; }
    TModelEditorBase* GetModelEditor() const { return FModelEditor; }
    void SetModelEditor(TModelEditorBase* value) { FModelEditor = value; }
    TProjectContainer* GetProjectContainer() const { return FProjectContainer; }
    void SetProjectContainer(TProjectContainer* value) { FProjectContainer = value; }
    TSceneContainer* GetMainSceneContainer() const { return FMainSceneContainer; }
    void SetMainSceneContainer(TSceneContainer* value) { FMainSceneContainer = value; }
    TPlateAppContainer* GetAppContainer() const { return FAppContainer; }
    void SetAppContainer(TPlateAppContainer* value) { FAppContainer = value; }
    // The overlay list, set by the model editor.
    Unit_ModelEditorScene::TDrawnObjectsList* GetDrawnObjectsList() const { return FDrawnObjectsList; }
    void SetDrawnObjectsList(Unit_ModelEditorScene::TDrawnObjectsList* value) { FDrawnObjectsList = value; }
    TLithexContainer* GetLithexContainer() const { return FLithexContainer; }
    void SetLithexContainer(TLithexContainer* value) { FLithexContainer = value; }
    TCursorBinder* GetCursorBinder() const { return FCursorBinder; }
    void SetCursorBinder(TCursorBinder* value) { FCursorBinder = value; }
    TBindersPool* GetBindersPool() const { return FBindersPool; }
    void SetBindersPool(TBindersPool* value) { FBindersPool = value; }
    TSceneContainer* GetSoilSectionSceneContainer() const { return FSoilSectionSceneContainer; }
    void SetSoilSectionSceneContainer(TSceneContainer* value) { FSoilSectionSceneContainer = value; }
    TResultsManagerBase* GetResultsManager() const { return FResultsManager; }
    void SetResultsManager(TResultsManagerBase* value) { FResultsManager = value; }
    // The plan drawing surface; handlers set its mouse cursor.
    QWidget* GetModelFieldPanel() const { return FModelFieldPanel; }
    void SetModelFieldPanel(QWidget* value) { FModelFieldPanel = value; }
    // The status bar's hint label.
    void SetHintStatusBar(QLabel* value) { FHintStatusBar = value; }
    void SetActKeyInputChannelCallBack(std::function<void()> value) { FActKeyInputChannelCallBack = std::move(value); }

    // Shows a handler's prompt in the hint label in a regular font; nothing
    // without a label.
    void SetHint(const QString& hint) const;
    // Asks the main window to give the keyboard focus to the plan surface,
    // its key-input channel, so digits typed over the plan reach the editor;
    // nothing without a callback.
    void ActivateKeyInputChannel() const;

private:
    TVisioSupplierBase* FVisioSupplier = nullptr;
    TModelEditorBase* FModelEditor = nullptr;
    TProjectContainer* FProjectContainer = nullptr;
    TSceneContainer* FMainSceneContainer = nullptr;
    TPlateAppContainer* FAppContainer = nullptr;
    Unit_ModelEditorScene::TDrawnObjectsList* FDrawnObjectsList = nullptr;
    TLithexContainer* FLithexContainer = nullptr;
    TCursorBinder* FCursorBinder = nullptr;
    TBindersPool* FBindersPool = nullptr;
    TSceneContainer* FSoilSectionSceneContainer = nullptr;
    TResultsManagerBase* FResultsManager = nullptr;
    QWidget* FModelFieldPanel = nullptr;
    QLabel* FHintStatusBar = nullptr;
    std::function<void()> FActKeyInputChannelCallBack;
};
