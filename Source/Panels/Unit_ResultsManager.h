// The results manager: switches the editor's results display on and off and
// holds which plate and pile result fields are shown over the plan. It owns
// the two data-set holders and, from its first activation on, the result
// field scene that hangs under the main plan scene; the side panel's results
// text is bound to the manager's own bus.
//
// Main thread only. The context object and what it refers to are borrowed
// and outlive the manager.
#pragma once

#include "Source/Editor/Unit_Communicator.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Panels/Unit_ResScenes.h"

#include <memory>

class TInfroStructPack;

// The editor's field kinds and the scene's map by ordinal; anything outside
// the shared members is the unknown kind.
TResFieldDataType ToResFieldDataType(TFieldDataType value);
TFieldDataType ToFieldDataType(TResFieldDataType value);
TResPileFieldDataType ToResPileFieldDataType(TPileFieldDataType value);
TPileFieldDataType ToPileFieldDataType(TResPileFieldDataType value);

class TResultsManager : public TResultsManagerBase
{
public:
    explicit TResultsManager(TInfroStructPack* infroStructPack);
    // Deactivates, then detaches the field scene from the plan scene.
    ~TResultsManager() override;

    // Only while active: the old type's button released, the type's data set
    // built or chosen, the new current type's button pressed, the field
    // repainted, OnFieldTypeChanged called.
    void SetFieldDataType(TFieldDataType value) override;
    TFieldDataType GetFieldDataType() override;
    void SetPileFieldDataType(TPileFieldDataType value) override;
    TPileFieldDataType GetPileFieldDataType() override;
    // Announces ntShowGUI (True) or ntHideGUI (False) on the manager's bus,
    // active or not.
    void SetResReportDisplayAbility(bool value) override;
    TRef<IOneField2DSettings> GetCurrFieldSettings() override;
    void SetOnFieldTypeChanged(TFieldTypeChangedEvent value) override { FWhenFieldTypeChanged = std::move(value); }
    TRef<IField2DDataSummary> GetCurrDataSummary() override;
    TRef<IOneField2DSettings> GetCurrPileFieldSettings() override;
    TRef<IField2DDataSummary> GetCurrPileDataSummary() override;
    // Drops every data set; both types become unknown.
    void Initialize() override;
    // Switches the display on; the settlement field when no type is chosen.
    // Without a plan scene the display is on but draws nothing until an
    // Activate or Refresh finds one.
    void Activate() override;
    // Switches the display off; the chosen types are forgotten.
    void DeActivate() override;
    // While active: rebuilds the current fields from the present results
    // and settings, keeping the chosen types.
    void Refresh() override;
    // Off, and on again exactly when the project holds valid results.
    void RefreshActivity() override;
    bool GetActive() override { return FActive; }

    TCommunicator* Communicator() const { return FCommunicator.get(); }
    TResFieldSceneSettings* ResFieldSceneSettings() const { return FResFieldSceneSettings.get(); }
    TResPileFieldSceneSettings* ResPileFieldSceneSettings() const { return FResPileFieldSceneSettings.get(); }
    // nil before the first activation.
    IPlateScene* FieldScene() const { return FField2DScene.get(); }

private:
    IPlateScene* MainScene() const;
    // Hangs the field scene under the present plan scene when it is not there.
    void AttachFieldScene();
    void RepaintMainScene();
    void FieldTypeChanged();

    bool FActive = false;
    TInfroStructPack* FInfroStructPack;
    std::unique_ptr<TResFieldSceneSettings> FResFieldSceneSettings;
    std::unique_ptr<TResPileFieldSceneSettings> FResPileFieldSceneSettings;
    TRef<TResFieldScene> FField2DScene;
    std::unique_ptr<TCommunicator> FCommunicator;
    bool FResReportDisplayAbility = false;
    TFieldTypeChangedEvent FWhenFieldTypeChanged;
};
