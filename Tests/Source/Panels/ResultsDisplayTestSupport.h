// What the results display's tests share: the small calculated model on the
// calculation core loaded from the program folder, a plan root scene, and
// the recording side-panel supplier and model editor.
#pragma once

#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Tests/Family/TaluvoCore/CalculationTestModel.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Results.h"

#include <QStringList>

#include <numbers>

#include <gtest/gtest.h>

namespace ResultsDisplayTest {

// The plate of the small model: 12 x 8 m, base 1.5 m below the mouths.
constexpr double PlateX0 = 0, PlateY0 = 0, PlateX1 = 12, PlateY1 = 8;
constexpr double PlateBase = -1.5;
constexpr double Pressure = 150e3;

// A new empty project of the core library in the program folder.
inline TRef<ITaluvoProject> LoadedProject()
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<ITaluvoProject> project;
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    return project;
}

// One flexible plate with a uniform pressure on four boreholes of three soil
// layers with groundwater.
inline void BuildSmallModel(ITaluvoProject* project, double pressure = Pressure)
{
    TCalculationTestModel model{TRef<ITaluvoProject>(project)};
    // Name, E, gamma, gamma_sat, and the design resistance's phi, c and IL.
    auto soil = [&](const char* name, double e, double gamma, double gammaSat, double phiDegrees, double c, double il) {
        TRef<ISoil> s = model.AddSoil(e, gamma, gammaSat);
        s->SetName(QString::fromUtf8(name));
        s->SetPhi(phiDegrees * std::numbers::pi / 180);
        s->SetC(c);
        s->SetIL(il);
        return s;
    };
    TRef<ISoil> fill = soil("Насыпной грунт", 9e6, 17e3, 19e3, 20, 5e3, NAN);
    TRef<ISoil> loam = soil("Суглинок тугопластичный", 14e6, 19e3, 20e3, 20, 22e3, 0.35);
    TRef<ISoil> sand = soil("Песок средней крупности", 30e6, 18e3, 20.5e3, 32, 1e3, NAN);
    for (auto [x, y] : {std::pair{-4.0, -3.0}, {16.0, -3.0}, {16.0, 11.0}, {-4.0, 11.0}}) {
        const double loamThickness = 4 + 0.1 * x; // layers dip along x
        TRef<IBorehole> borehole = model.AddBorehole(x, y, 0, {{fill, 1.0}, {loam, loamThickness}, {sand, 25}});
        borehole->GetWaterLayers()->AddLayer(2.5, NAN, NAN, NAN, 0);
    }
    model.AddPlate(PlateX0, PlateY0, PlateX1, PlateY1, PlateBase, pressure);
}

inline void Calculate(ITaluvoProject* project)
{
    TCalculationTestModel{TRef<ITaluvoProject>(project)}.Calculate();
    ASSERT_TRUE(project->GetResults()->IsValid()) << project->GetResults()->GetInfo()->GetReportText().toStdString();
}

// The plan's root: draws nothing of its own.
class TPlanRoot : public TBaseScene
{
    TALUVO_INTERFACES(TPlanRoot, IPlateScene)

protected:
    void PaintSelf(TSceneLayerType) override {}
};

inline QString TypeText(TFieldDataType t) { return QStringLiteral("dt%1").arg(static_cast<int>(t)); }
inline QString TypeText(TPileFieldDataType t) { return QStringLiteral("pfdt%1").arg(static_cast<int>(t)); }

// Writes each call into a shared log.
class TRecordingVisioSupplier : public TVisioSupplierBase
{
public:
    explicit TRecordingVisioSupplier(QStringList& log) : FLog(log) {}

    void DeActivateCurrentSet() override { FLog << QStringLiteral("DeActivateCurrentSet"); }
    void ActivateSet(TVisioSetType set, TCommunicator* communicator) override
    {
        FLog << QStringLiteral("ActivateSet %1").arg(static_cast<int>(set));
        Communicator = communicator;
    }
    void DeActivateSet(TVisioSetType set) override
    {
        FLog << QStringLiteral("DeActivateSet %1").arg(static_cast<int>(set));
    }
    void SetEditorButtonState(TMdlEditorStateType state, bool active) override
    {
        FLog << QStringLiteral("EditorButton %1 %2").arg(static_cast<int>(state)).arg(active);
    }
    void SetFieldResultsTypeButtonState(TFieldDataType type, bool active) override
    {
        FLog << QStringLiteral("Button %1 %2").arg(TypeText(type)).arg(active ? u"on" : u"off");
    }
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType type, bool active) override
    {
        FLog << QStringLiteral("Button %1 %2").arg(TypeText(type)).arg(active ? u"on" : u"off");
    }
    void RefreshCurrentVisio(bool) override { FLog << QStringLiteral("RefreshCurrentVisio"); }

    TCommunicator* Communicator = nullptr;

private:
    QStringList& FLog;
};

class TRecordingModelEditor : public TModelEditorBase
{
public:
    explicit TRecordingModelEditor(QStringList& log) : FLog(log) {}

    TMdlEditorStateType GetActiveState() override { return TMdlEditorStateType::esUnknown; }
    void ActivateState(TMdlEditorStateType) override { FLog << QStringLiteral("ActivateState"); }
    void ActivateChildState(TMdlEditorStateType) override { FLog << QStringLiteral("ActivateChildState"); }
    void DeActivateCurrentState() override { FLog << QStringLiteral("DeActivateCurrentState"); }
    void DeActivateState(TMdlEditorStateType value) override
    {
        FLog << QStringLiteral("DeActivateState %1").arg(static_cast<int>(value));
    }
    void Initialize() override {}
    void FixEditedData() override {}
    void CorrectSelections() override {}
    void CreateAndStartEditObject(TObjectType, TObjectSubType) override {}
    void SkipSelections() override {}
    void Undo() override {}
    void Redo() override {}

private:
    QStringList& FLog;
};

// Hears a bus and writes ShowGUI / HideGUI into the log.
class TRecordingBusSubscriber : public TSubscriber
{
public:
    TRecordingBusSubscriber(QStringList& log, TCommunicator* bus) : FLog(log), FBus(bus) { FBus->Subscribe(this); }
    void ProcessNotification() override
    {
        if (FBus->GetNotification() == TNotifType::ntShowGUI)
            FLog << QStringLiteral("ShowGUI");
        else if (FBus->GetNotification() == TNotifType::ntHideGUI)
            FLog << QStringLiteral("HideGUI");
    }

private:
    QStringList& FLog;
    TCommunicator* FBus;
};

} // namespace ResultsDisplayTest
