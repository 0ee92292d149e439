/*
 * Switches the plan's result-field display on and off and keeps the plate and pile field types in
 * their two settings holders, which the field scene, made on first activation, draws from.
 * Activate hangs the scene under the main plan scene, announces the report panel's visibility on
 * the manager's bus, opens the results tool set and presses the buttons of the current types.
 * DeActivate undoes this in reverse and resets both types through Initialize. Type setters act
 * only while FActive is set; they swap the toolbar button, store the converted type, repaint the
 * scene and fire the change callback.
 */
#include "Source/Panels/Unit_ResultsManager.h"

#include "Source/Editor/Unit_InfroStructPack.h"

#include "Family/Interfaces/TaluvoCore/Results.h"

TResFieldDataType ToResFieldDataType(TFieldDataType value)
{
    // Maps by ordinal and relies on both enums sharing their first ResFieldDataTypeCount members:
    // with a count of 5, ordinal 2 stays 2 and ordinal 7 becomes fdtUnknown.
    const auto ordinal = static_cast<int32_t>(value);
    return ordinal < ResFieldDataTypeCount ? static_cast<TResFieldDataType>(ordinal) : TResFieldDataType::fdtUnknown;
}

TFieldDataType ToFieldDataType(TResFieldDataType value)
{
    const auto ordinal = static_cast<int32_t>(value);
    return ordinal < ResFieldDataTypeCount ? static_cast<TFieldDataType>(ordinal) : TFieldDataType::dtUnknown;
}

TResPileFieldDataType ToResPileFieldDataType(TPileFieldDataType value)
{
    const auto ordinal = static_cast<int32_t>(value);
    return ordinal < ResPileFieldDataTypeCount ? static_cast<TResPileFieldDataType>(ordinal)
                                               : TResPileFieldDataType::rpfdtUnknown;
}

TPileFieldDataType ToPileFieldDataType(TResPileFieldDataType value)
{
    const auto ordinal = static_cast<int32_t>(value);
    return ordinal < ResPileFieldDataTypeCount ? static_cast<TPileFieldDataType>(ordinal)
                                               : TPileFieldDataType::pfdtUnknown;
}

TResultsManager::TResultsManager(TInfroStructPack* infroStructPack)
    : FInfroStructPack(infroStructPack),
      FResFieldSceneSettings(std::make_unique<TResFieldSceneSettings>(infroStructPack->GetProjectContainer())),
      FResPileFieldSceneSettings(std::make_unique<TResPileFieldSceneSettings>(infroStructPack->GetProjectContainer())),
      FCommunicator(std::make_unique<TCommunicator>())
{
    Initialize();
}

TResultsManager::~TResultsManager()
{
    // Deactivation comes first so the buttons are released and the tool set closed while the scene
    // still hangs under the plan.
    DeActivate();
    if (FField2DScene) {
        FField2DScene->DisConnectFromParent();
        // Dropping the reference lets the counted scene go once nothing else holds it.
        FField2DScene = nullptr;
    }
}

void TResultsManager::SetFieldDataType(TFieldDataType value)
{
    // While inactive the type is left unchanged; this is why Initialize in the constructor only
    // clears the holders.
    if (!FActive)
        return;
    TVisioSupplierBase* supplier = FInfroStructPack->GetVisioSupplier();
    if (supplier)
        supplier->SetFieldResultsTypeButtonState(GetFieldDataType(), false);
    FResFieldSceneSettings->SetResFieldDataType(ToResFieldDataType(value));
    if (supplier)
        supplier->SetFieldResultsTypeButtonState(GetFieldDataType(), true);
    FieldTypeChanged();
}

TFieldDataType TResultsManager::GetFieldDataType()
{
    return ToFieldDataType(FResFieldSceneSettings->GetResFieldDataType());
}

void TResultsManager::SetPileFieldDataType(TPileFieldDataType value)
{
    if (!FActive)
        return;
    TVisioSupplierBase* supplier = FInfroStructPack->GetVisioSupplier();
    if (supplier)
        supplier->SetPileFieldResultsTypeButtonState(GetPileFieldDataType(), false);
    FResPileFieldSceneSettings->SetResFieldDataType(ToResPileFieldDataType(value));
    if (supplier)
        supplier->SetPileFieldResultsTypeButtonState(GetPileFieldDataType(), true);
    FieldTypeChanged();
}

TPileFieldDataType TResultsManager::GetPileFieldDataType()
{
    return ToPileFieldDataType(FResPileFieldSceneSettings->GetResFieldDataType());
}

void TResultsManager::SetResReportDisplayAbility(bool value)
{
    FResReportDisplayAbility = value;
    FCommunicator->Notify(value ? TNotifType::ntShowGUI : TNotifType::ntHideGUI);
}

TRef<IOneField2DSettings> TResultsManager::GetCurrFieldSettings()
{
    return FResFieldSceneSettings->GetCurrFieldSettings();
}

TRef<IField2DDataSummary> TResultsManager::GetCurrDataSummary() { return FResFieldSceneSettings->GetCurrDataSummary(); }

TRef<IOneField2DSettings> TResultsManager::GetCurrPileFieldSettings()
{
    return FResPileFieldSceneSettings->GetCurrFieldSettings();
}

TRef<IField2DDataSummary> TResultsManager::GetCurrPileDataSummary()
{
    return FResPileFieldSceneSettings->GetCurrDataSummary();
}

void TResultsManager::Initialize()
{
    // Clear runs before each type is set, so data sets are dropped even when inactive; while
    // active the following setters also update the buttons and repaint.
    FResFieldSceneSettings->Clear();
    SetFieldDataType(TFieldDataType::dtUnknown);
    FResPileFieldSceneSettings->Clear();
    SetPileFieldDataType(TPileFieldDataType::pfdtUnknown);
}

void TResultsManager::Activate()
{
    if (FActive)
        return;
    // Made once and kept across deactivations.
    if (!FField2DScene)
        FField2DScene = MakeCounted<TResFieldScene>(FResFieldSceneSettings.get(), FResPileFieldSceneSettings.get());
    AttachFieldScene();
    // Set before the type is chosen below, since SetFieldDataType is ignored while FActive is
    // false.
    FActive = true;
    // Re-announces the last stored visibility so the panel bound to the bus shows or hides again.
    SetResReportDisplayAbility(FResReportDisplayAbility);
    if (TVisioSupplierBase* supplier = FInfroStructPack->GetVisioSupplier())
        supplier->ActivateSet(TVisioSetType::vsResReport, FCommunicator.get());
    FField2DScene->Activate();
    // A fresh activation finds the type unknown after DeActivate's Initialize, so the settlement
    // field is shown by default.
    if (GetFieldDataType() == TFieldDataType::dtUnknown)
        SetFieldDataType(TFieldDataType::dtSettlement);
    RepaintMainScene();
    if (TVisioSupplierBase* supplier = FInfroStructPack->GetVisioSupplier()) {
        supplier->SetFieldResultsTypeButtonState(GetFieldDataType(), true);
        supplier->SetPileFieldResultsTypeButtonState(GetPileFieldDataType(), true);
    }
}

void TResultsManager::DeActivate()
{
    if (!FActive)
        return;
    TVisioSupplierBase* supplier = FInfroStructPack->GetVisioSupplier();
    if (supplier) {
        supplier->SetFieldResultsTypeButtonState(GetFieldDataType(), false);
        supplier->SetPileFieldResultsTypeButtonState(GetPileFieldDataType(), false);
    }
    // Runs while FActive is still true, so the reset types reach the settings, the buttons and the
    // change callback.
    Initialize();
    if (FField2DScene) {
        FField2DScene->DeActivate();
        RepaintMainScene();
    }
    if (supplier)
        supplier->DeActivateSet(TVisioSetType::vsResReport);
    if (TModelEditorBase* editor = FInfroStructPack->GetModelEditor())
        editor->DeActivateState(TMdlEditorStateType::esResDiagramsPnt);
    // Cleared last; the steps above rely on the manager still counting as active.
    FActive = false;
}

void TResultsManager::Refresh()
{
    if (!FActive)
        return;
    // The plan scene may have been replaced since activation; the field scene is moved under the
    // present one.
    AttachFieldScene();
    // The type is read before Clear so that the same type is requested again afterwards and its
    // data set is rebuilt.
    const TFieldDataType fieldType = GetFieldDataType();
    FResFieldSceneSettings->Clear();
    SetFieldDataType(fieldType);
    const TPileFieldDataType pileFieldType = GetPileFieldDataType();
    FResPileFieldSceneSettings->Clear();
    SetPileFieldDataType(pileFieldType);
}

void TResultsManager::RefreshActivity()
{
    // Always off first, so a project whose results became invalid leaves the display off.
    DeActivate();
    TProjectContainer* container = FInfroStructPack->GetProjectContainer();
    // Null when there is no container or no project.
    TRef<IResults> results = container && container->Project() ? container->Project()->GetResults() : nullptr;
    if (results && results->IsValid())
        Activate();
}

IPlateScene* TResultsManager::MainScene() const
{
    TSceneContainer* container = FInfroStructPack->GetMainSceneContainer();
    return container ? container->GetScene().get() : nullptr;
}

void TResultsManager::AttachFieldScene()
{
    IPlateScene* mainScene = MainScene();
    // Only called once FField2DScene exists; with no plan scene it stays under whatever parent it
    // had.
    if (!mainScene || FField2DScene->GetParentScene() == mainScene)
        return;
    // Detached first so the scene never hangs under two plan scenes.
    FField2DScene->DisConnectFromParent();
    mainScene->AddScene(TRef<IPlateScene>(FField2DScene.get()));
}

void TResultsManager::RepaintMainScene()
{
    if (IPlateScene* mainScene = MainScene())
        mainScene->Repaint();
}

void TResultsManager::FieldTypeChanged()
{
    // Callback runs after the repaint, with the manager itself as argument.
    if (FField2DScene)
        FField2DScene->Repaint();
    if (FWhenFieldTypeChanged)
        FWhenFieldTypeChanged(this);
}
