// "PlateAppSettings.ini" written from and read into the editor's snapping
// settings, the plan's display settings and the data-view settings.
#include "Source/App/Unit_AppSettings.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_PathProvider.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

constexpr TModelObjType AllObjTypes[] = {
    TModelObjType::moUnknown,  TModelObjType::moBoreHole,  TModelObjType::moPlate,
    TModelObjType::moPntLoad,  TModelObjType::moPlgnLoad,  TModelObjType::moLineLoad,
    TModelObjType::moJetField, TModelObjType::moSubstrate, TModelObjType::moPileField};

class AppSettingsTest : public ::testing::Test
{
protected:
    TXdgDataHome DataHome;
    TTaluvoInfoProvider InfoProvider;
    TPathProvider PathProvider{&InfoProvider};
    TRef<TFakeEditorSettings> Editor = MakeCounted<TFakeEditorSettings>();
    TRef<TFakeModelScene> Scene = MakeCounted<TFakeModelScene>();
    TRef<TDataViewSettings> DataView = MakeCounted<TDataViewSettings>();

    TAppSettingsController Controller() { return {&PathProvider, Editor, Scene, DataView}; }
    QString IniFileName() const { return PathProvider.FullPathSettingsDir() + QStringLiteral("PlateAppSettings.ini"); }
    void WriteIni(const QString& key, const QVariant& value)
    {
        QSettings ini(IniFileName(), QSettings::IniFormat);
        ini.setValue(key, value);
    }
};

TEST_F(AppSettingsTest, SavesEveryKeyAndReadsBackAllButTheVisibility)
{
    TFakeBindSettings& binder = *Editor->Binder;
    binder.SetGridParams(3, 4, 0.25, 0.75);
    binder.Adaptive = true;
    binder.StepBindActive = true;
    binder.LineStep = 0.5;
    binder.MeasureTolerance = 0.001;
    for (const TModelObjType objType : AllObjTypes) {
        Scene->Settings->SetObjectVisible(objType, objType != TModelObjType::moBoreHole);
        Scene->Settings->SetObjectCaptionVisible(objType, objType == TModelObjType::moPntLoad);
    }
    DataView->SetWeightDataType(TWeightDataType::wdtWeight);
    Controller().SaveToFile();

    const QSettings ini(IniFileName(), QSettings::IniFormat);
    QStringList expectedKeys{"Binder/IsStepBindActive",
                             "Binder/LineStep",
                             "Binder/MeasureTolerance",
                             "DataView/WeightData",
                             "Grid/IsAdaptive",
                             "Grid/X0",
                             "Grid/Y0",
                             "Grid/dX",
                             "Grid/dY"};
    for (const TModelObjType objType : AllObjTypes)
        expectedKeys << QStringLiteral("ModelScene/") + TAppSettingsController::ObjTypeName(objType)
                     << QStringLiteral("ModelScene/") + TAppSettingsController::ObjTypeName(objType) +
                            QStringLiteral("Caption");
    QStringList keys = ini.allKeys();
    keys.sort();
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys);
    QFile file(IniFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* line : {"dX=0.25", "LineStep=0.5", "MeasureTolerance=0.001", "IsAdaptive=true", "moBoreHole=false",
                             "moPntLoadCaption=true", "WeightData=1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;

    const TRef<TFakeEditorSettings> readEditor = MakeCounted<TFakeEditorSettings>();
    const TRef<TFakeModelScene> readScene = MakeCounted<TFakeModelScene>();
    const TRef<TDataViewSettings> readDataView = MakeCounted<TDataViewSettings>();
    TAppSettingsController(&PathProvider, readEditor, readScene, readDataView).LoadFromFile();
    const TFakeBindSettings& read = *readEditor->Binder;
    EXPECT_EQ((std::array{read.X0, read.Y0, read.DX, read.DY}), (std::array{3.0, 4.0, 0.25, 0.75}));
    EXPECT_TRUE(read.Adaptive);
    EXPECT_TRUE(read.StepBindActive);
    EXPECT_EQ(read.LineStep, 0.5);
    EXPECT_EQ(read.MeasureTolerance, 0.001);
    for (const TModelObjType objType : AllObjTypes) {
        EXPECT_TRUE(readScene->Settings->GetObjectVisible(objType)) << "every kind is visible after a start";
        EXPECT_EQ(readScene->Settings->GetObjectCaptionVisible(objType), objType == TModelObjType::moPntLoad);
    }
    EXPECT_EQ(readDataView->GetWeightDataType(), TWeightDataType::wdtWeight);
}

TEST_F(AppSettingsTest, AMissingFileGivesTheDefaultsAndKeepsTheCurrentFlags)
{
    TFakeBindSettings& binder = *Editor->Binder;
    binder.SetGridParams(3, 4, 5, 6);
    binder.Adaptive = true;
    binder.StepBindActive = true;
    Scene->Settings->SetObjectCaptionVisible(TModelObjType::moBoreHole, true);
    Controller().LoadFromFile();
    EXPECT_EQ((std::array{binder.X0, binder.Y0, binder.DX, binder.DY}), (std::array{0.0, 0.0, 1.0, 1.0}));
    EXPECT_TRUE(binder.Adaptive);
    EXPECT_TRUE(binder.StepBindActive);
    EXPECT_EQ(binder.LineStep, 0.1);
    EXPECT_EQ(binder.MeasureTolerance, 0.01);
    EXPECT_TRUE(Scene->Settings->GetObjectCaptionVisible(TModelObjType::moBoreHole));
    EXPECT_FALSE(QFile::exists(IniFileName())) << "reading creates no file";
}

struct TWeightDataCase
{
    const char* Name;
    int Stored;
    TWeightDataType Read;
};

class WeightDataTest : public AppSettingsTest, public ::testing::WithParamInterface<TWeightDataCase>
{
};

TEST_P(WeightDataTest, OnlyOneMeansUnitWeight)
{
    DataView->SetWeightDataType(TWeightDataType::wdtWeight);
    WriteIni(QStringLiteral("DataView/WeightData"), GetParam().Stored);
    Controller().LoadFromFile();
    EXPECT_EQ(DataView->GetWeightDataType(), GetParam().Read);
}

INSTANTIATE_TEST_SUITE_P(Values, WeightDataTest,
                         ::testing::Values(TWeightDataCase{"Density", 0, TWeightDataType::wdtDencity},
                                           TWeightDataCase{"Weight", 1, TWeightDataType::wdtWeight},
                                           TWeightDataCase{"Seven", 7, TWeightDataType::wdtDencity},
                                           TWeightDataCase{"Negative", -1, TWeightDataType::wdtDencity}),
                         [](const ::testing::TestParamInfo<TWeightDataCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(AppSettingsTest, WithoutEditorOrSceneTheirKeysAreLeftAlone)
{
    TAppSettingsController(&PathProvider, nullptr, nullptr, DataView).SaveToFile();
    EXPECT_EQ(QSettings(IniFileName(), QSettings::IniFormat).allKeys(),
              QStringList{QStringLiteral("DataView/WeightData")});

    WriteIni(QStringLiteral("Grid/dX"), 7);
    TAppSettingsController(&PathProvider, nullptr, Scene, DataView).LoadFromFile();
    TAppSettingsController(nullptr, Editor, Scene, DataView).LoadFromFile();
    EXPECT_EQ(Editor->Binder->DX, 1) << "no path provider, no file";
}

} // namespace
