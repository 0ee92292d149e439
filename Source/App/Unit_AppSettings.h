// The user's preferences kept between runs in "PlateAppSettings.ini" of the
// settings folder: the editor's snapping grid and line-step snapping, which
// object kinds of the plan show captions, and how soil weights are shown.
//
// TDataViewSettings is the program's one weight display choice (held by the
// application). TAppSettingsController reads the file at start, writes it at
// exit and runs the settings dialog; one is made for each use and freed right
// after. The file is a QSettings INI file (UTF-8, numbers with '.', Booleans
// true/false). The object kinds' visibility is written but never read back:
// every kind is visible after a start.
//
// Main thread only. The path provider and the dialog are borrowed.
#pragma once

#include "Family/Interfaces/Scenes.h"
#include "Source/Editor/Unit_EditorSettings.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include <QString>

class TPathProvider;
class TfrmAppSettings;

class TDataViewSettings : public TInterfacedObject, public virtual IDataViewSettings
{
    TALUVO_INTERFACES(TDataViewSettings, IDataViewSettings)
public:
    void SetWeightDataType(TWeightDataType value) override { FWeightDataType = value; }
    TWeightDataType GetWeightDataType() override { return FWeightDataType; }

private:
    TWeightDataType FWeightDataType = TWeightDataType::wdtDencity;
};

class TAppSettingsController
{
public:
    // Without editor settings the binder keys are neither read nor written;
    // without a model scene (or its settings) the plan keys are not.
    TAppSettingsController(const TPathProvider* pathProvider, TRef<IEditorSettings> editorSettings,
                           TRef<IModelScene> modelScene, TRef<IDataViewSettings> dataViewSettings,
                           TfrmAppSettings* form = nullptr);
    TAppSettingsController(const TAppSettingsController&) = delete;
    TAppSettingsController& operator=(const TAppSettingsController&) = delete;

    // Nothing without a path provider. A missing file or key gives the
    // defaults; a "WeightData" other than 0 or 1 reads as density.
    void LoadFromFile();
    void SaveToFile();
    // Runs the dialog over the editor settings and the model scene, writes
    // the file when changes were applied, and repaints the plan. Nothing
    // without editor settings or a dialog.
    void Execute();

    // The full name of the settings file; empty without a path provider.
    QString SettingsFileName() const;
    // The key of an object kind ("moBoreHole").
    static QString ObjTypeName(TModelObjType objType);

private:
    TRef<IBindSettings> BindSettings() const;
    TRef<IModelSceneSettings> SceneSettings() const;

    const TPathProvider* FPathProvider = nullptr;
    TRef<IEditorSettings> FEditorSettings;
    TRef<IModelScene> FModelScene;
    TRef<IDataViewSettings> FDataViewSettings;
    TfrmAppSettings* FForm = nullptr;
};
