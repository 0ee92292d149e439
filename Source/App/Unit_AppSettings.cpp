#include "Source/App/Unit_AppSettings.h"

#include "Source/App/Unit_AppSettingsForm.h"
#include "Source/App/Unit_PathProvider.h"

#include <QSettings>

#include <array>

namespace {

constexpr std::array<TModelObjType, 9> ObjTypes{
    TModelObjType::moUnknown,  TModelObjType::moBoreHole,  TModelObjType::moPlate,
    TModelObjType::moPntLoad,  TModelObjType::moPlgnLoad,  TModelObjType::moLineLoad,
    TModelObjType::moJetField, TModelObjType::moSubstrate, TModelObjType::moPileField};

// A number of the file; the default when the key is missing or not a number.
double ReadFloat(const QSettings& ini, const QString& key, double defaultValue)
{
    bool ok = false;
    const double value = ini.value(key, defaultValue).toDouble(&ok);
    return ok ? value : defaultValue;
}

} // namespace

TAppSettingsController::TAppSettingsController(const TPathProvider* pathProvider, TRef<IEditorSettings> editorSettings,
                                               TRef<IModelScene> modelScene, TRef<IDataViewSettings> dataViewSettings,
                                               TfrmAppSettings* form)
    : FPathProvider(pathProvider), FEditorSettings(std::move(editorSettings)), FModelScene(std::move(modelScene)),
      FDataViewSettings(std::move(dataViewSettings)), FForm(form)
{
}

QString TAppSettingsController::SettingsFileName() const
{
    return FPathProvider ? FPathProvider->FullPathSettingsDir() + QStringLiteral("PlateAppSettings.ini") : QString();
}

QString TAppSettingsController::ObjTypeName(TModelObjType objType)
{
    static const std::array<QString, 9> names{
        QStringLiteral("moUnknown"),  QStringLiteral("moBoreHole"),  QStringLiteral("moPlate"),
        QStringLiteral("moPntLoad"),  QStringLiteral("moPlgnLoad"),  QStringLiteral("moLineLoad"),
        QStringLiteral("moJetField"), QStringLiteral("moSubstrate"), QStringLiteral("moPileField")};
    return names.at(static_cast<size_t>(objType));
}

TRef<IBindSettings> TAppSettingsController::BindSettings() const
{
    return FEditorSettings ? FEditorSettings->GetBinderSettings() : nullptr;
}

TRef<IModelSceneSettings> TAppSettingsController::SceneSettings() const
{
    return FModelScene ? FModelScene->GetSettings() : nullptr;
}

void TAppSettingsController::LoadFromFile()
{
    if (!FPathProvider)
        return;
    const QSettings ini(SettingsFileName(), QSettings::IniFormat);
    if (const TRef<IBindSettings> binder = BindSettings()) {
        binder->SetIsGridAdaptive(ini.value(QStringLiteral("Grid/IsAdaptive"), binder->GetIsGridAdaptive()).toBool());
        binder->SetGridParams(
            ReadFloat(ini, QStringLiteral("Grid/X0"), 0), ReadFloat(ini, QStringLiteral("Grid/Y0"), 0),
            ReadFloat(ini, QStringLiteral("Grid/dX"), 1), ReadFloat(ini, QStringLiteral("Grid/dY"), 1));
        binder->SetIsStepBindActive(
            ini.value(QStringLiteral("Binder/IsStepBindActive"), binder->GetIsStepBindActive()).toBool());
        binder->SetLineStep(ReadFloat(ini, QStringLiteral("Binder/LineStep"), 0.1));
        binder->SetMeasureTolerance(ReadFloat(ini, QStringLiteral("Binder/MeasureTolerance"), 0.01));
    }
    if (const TRef<IModelSceneSettings> scene = SceneSettings()) {
        for (const TModelObjType objType : ObjTypes) {
            scene->SetObjectVisible(objType, true);
            const QString key = QStringLiteral("ModelScene/") + ObjTypeName(objType) + QStringLiteral("Caption");
            scene->SetObjectCaptionVisible(objType, ini.value(key, scene->GetObjectCaptionVisible(objType)).toBool());
        }
    }
    if (FDataViewSettings) {
        const int weightData = ini.value(QStringLiteral("DataView/WeightData"), 0).toInt();
        FDataViewSettings->SetWeightDataType(weightData == 1 ? TWeightDataType::wdtWeight
                                                             : TWeightDataType::wdtDencity);
    }
}

void TAppSettingsController::SaveToFile()
{
    if (!FPathProvider)
        return;
    QSettings ini(SettingsFileName(), QSettings::IniFormat);
    if (const TRef<IBindSettings> binder = BindSettings()) {
        double x0 = 0, y0 = 0, dx = 0, dy = 0;
        binder->GetGridParams(x0, y0, dx, dy);
        ini.setValue(QStringLiteral("Grid/IsAdaptive"), binder->GetIsGridAdaptive());
        ini.setValue(QStringLiteral("Grid/X0"), x0);
        ini.setValue(QStringLiteral("Grid/Y0"), y0);
        ini.setValue(QStringLiteral("Grid/dX"), dx);
        ini.setValue(QStringLiteral("Grid/dY"), dy);
        ini.setValue(QStringLiteral("Binder/IsStepBindActive"), binder->GetIsStepBindActive());
        ini.setValue(QStringLiteral("Binder/LineStep"), binder->GetLineStep());
        ini.setValue(QStringLiteral("Binder/MeasureTolerance"), binder->GetMeasureTolerance());
    }
    if (const TRef<IModelSceneSettings> scene = SceneSettings()) {
        for (const TModelObjType objType : ObjTypes) {
            const QString key = QStringLiteral("ModelScene/") + ObjTypeName(objType);
            ini.setValue(key, scene->GetObjectVisible(objType));
            ini.setValue(key + QStringLiteral("Caption"), scene->GetObjectCaptionVisible(objType));
        }
    }
    if (FDataViewSettings)
        ini.setValue(QStringLiteral("DataView/WeightData"),
                     FDataViewSettings->GetWeightDataType() == TWeightDataType::wdtWeight ? 1 : 0);
    ini.sync();
}

void TAppSettingsController::Execute()
{
    if (!FEditorSettings || !FForm)
        return;
    FForm->SetEditorSettings(FEditorSettings);
    FForm->SetModelScene(FModelScene);
    if (FForm->Execute())
        SaveToFile();
    if (FModelScene)
        FModelScene->Repaint();
    FForm->SetEditorSettings(nullptr);
    FForm->SetModelScene(nullptr);
}
