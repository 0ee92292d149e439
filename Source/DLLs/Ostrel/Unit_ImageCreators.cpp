#include "Source/DLLs/Ostrel/Unit_ImageCreators.h"

#include "Source/DLLs/Ostrel/Unit_ModelScene.h"
#include "Source/DLLs/Ostrel/Unit_ScenesNew.h"
#include "Source/DLLs/Ostrel/Unit_SectionDataNew.h"
#include "Source/DLLs/Ostrel/Unit_Settings.h"
#include "Source/Panels/Unit_ResScenes.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Results.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace {

// The width of a field legend with its margins, in pixels.
constexpr double LegendRoom = 120;

bool ResultsValid(ITaluvoProject* project)
{
    const TRef<IResults> results = project ? project->GetResults() : nullptr;
    return results && results->IsValid();
}

void SizeBuffer(IBasePainter* painter, ISettingsBase* settings)
{
    int32_t width = 0, height = 0;
    settings->GetImageSize(width, height);
    painter->SetBufferViewport(0, 0, width, height);
}

// A container that holds the caller's project without ever detaching the
// program's delegate from it.
std::unique_ptr<TProjectContainer> BorrowingContainer(TRef<ITaluvoProject> project)
{
    auto container = std::make_unique<TProjectContainer>(TProjectHold::Borrowing);
    container->SetProject(std::move(project));
    return container;
}

TResFieldDataType ResFieldDataTypeOf(TFieldType type)
{
    switch (type) {
    case TFieldType::gftPressure:
        return TResFieldDataType::fdtPressure;
    case TFieldType::gftSettlement:
        return TResFieldDataType::fdtSettlement;
    case TFieldType::gftHc:
        return TResFieldDataType::fdtHc;
    case TFieldType::gftSzp:
        return TResFieldDataType::fdtSzp;
    case TFieldType::gftCoSR:
        return TResFieldDataType::fdtCoSR;
    case TFieldType::gftSigZ:
        return TResFieldDataType::fdtSigZ;
    case TFieldType::gftPlateSettlement:
        return TResFieldDataType::fdtPlateSettlement;
    case TFieldType::gftUnknown:
        break;
    }
    return TResFieldDataType::fdtUnknown;
}

TEpureDataID EpureDataIDOf(TDiagramType type)
{
    switch (type) {
    case TDiagramType::dtUnknown:
    case TDiagramType::dtSzp:
        return TEpureDataID::edSzp;
    case TDiagramType::dtSzg:
        return TEpureDataID::edSzg;
    case TDiagramType::dtKSzg:
        return TEpureDataID::edKSzg;
    case TDiagramType::dtKaddSzg:
        return TEpureDataID::edKaddSzg;
    case TDiagramType::dtSzgamma:
        return TEpureDataID::edSzgamma;
    case TDiagramType::dtDefModEff:
        return TEpureDataID::edDefModEff;
    case TDiagramType::dtSigmaCol:
        return TEpureDataID::edSigmaCol;
    case TDiagramType::dtSV:
        return TEpureDataID::edSV;
    case TDiagramType::dtS:
        return TEpureDataID::edS;
    }
    return TEpureDataID::edSzp;
}

// Puts the model painter into a mode for one picture and back afterwards,
// also when the picture fails.
class TBoreHoleViewModeScope
{
public:
    explicit TBoreHoleViewModeScope(ITaluvoPainter* painter) : FPainter(painter) { FPainter->SetBoreHoleViewMode(0); }
    ~TBoreHoleViewModeScope() { FPainter->SetBoreHoleViewMode(-1); }
    TBoreHoleViewModeScope(const TBoreHoleViewModeScope&) = delete;
    TBoreHoleViewModeScope& operator=(const TBoreHoleViewModeScope&) = delete;

private:
    ITaluvoPainter* FPainter;
};

} // namespace

bool RenderAndSave(TBaseScene& scene, const QString& fullFileName)
{
    scene.ReBuildAndRender();
    if (scene.GetLastRenderOutcome().Failed)
        return false;
    scene.SaveToFile(fullFileName);
    return true;
}

// ---------------------------------------------------------------- model plan

TModelFieldImageCreator::TModelFieldImageCreator(TRef<ITaluvoProject> project,
                                                 TRef<IModelFieldSettings> modelFieldSettings,
                                                 TRef<ITaluvoPainter> platePainter)
    : FProject(std::move(project)), FPlatePainter(std::move(platePainter)),
      FModelFieldSettings(std::move(modelFieldSettings))
{
}

TModelFieldImageCreator::~TModelFieldImageCreator() = default;

bool TModelFieldImageCreator::CanCreate() const { return FProject && FPlatePainter && FModelFieldSettings; }

bool TModelFieldImageCreator::CreateImage(const QString& fullFileName)
{
    if (!CanCreate())
        return false;
    bool created = false;
    try {
        created = Draw(fullFileName);
    } catch (...) {
        created = false;
    }
    FSceneBase = nullptr;
    FScene = nullptr;
    return created;
}

bool TModelFieldImageCreator::Draw(const QString& fullFileName)
{
    if (!BuildScene() || !FScene || !FSceneBase)
        return false;
    FScene->SetGraph(FPlatePainter);
    SizeBuffer(FPlatePainter.get(), FModelFieldSettings.get());
    if (FModelFieldSettings->GetAutoFit()) {
        if (!FitScene())
            return false;
    } else {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        FModelFieldSettings->GetRealRect(x1, y1, x2, y2);
        FPlatePainter->SetRealRect(x1, y2, x2, y1);
    }
    return RenderAndSave(*FSceneBase, fullFileName);
}

void TModelFieldImageCreator::BuildModelScene()
{
    const TRef<TModelScene> scene = MakeCounted<TModelScene>();
    scene->SetProject(FProject);
    FSceneBase = scene.get();
    FScene = scene;
}

bool TModelFieldImageCreator::BuildScene()
{
    BuildModelScene();
    return true;
}

bool TModelFieldImageCreator::FitScene()
{
    TRef<IModelScene> modelScene;
    if (!Supports<IModelScene>(FScene, modelScene))
        return false;
    modelScene->Fit();
    return true;
}

// ---------------------------------------------------------------- result field

TResultsFieldImageCreator::TResultsFieldImageCreator(TRef<ITaluvoProject> project,
                                                     TRef<IResultsFieldSettings> resultsFieldSettings,
                                                     TRef<ITaluvoPainter> platePainter)
    : TModelFieldImageCreator(project, QueryRef<IModelFieldSettings>(resultsFieldSettings), std::move(platePainter)),
      FResultsFieldSettings(std::move(resultsFieldSettings)), FProjectContainer(BorrowingContainer(project)),
      FResFieldSceneSettings(std::make_unique<TResFieldSceneSettings>(FProjectContainer.get()))
{
}

TResultsFieldImageCreator::~TResultsFieldImageCreator()
{
    // The scenes borrow the data sets: they go first.
    FSceneBase = nullptr;
    FScene = nullptr;
}

bool TResultsFieldImageCreator::CanCreate() const
{
    return TModelFieldImageCreator::CanCreate() && FResultsFieldSettings && ResultsValid(FProject.get());
}

bool TResultsFieldImageCreator::BuildScene()
{
    FResFieldSceneSettings->Clear();
    const TRef<TResFieldScene> fieldScene = MakeCounted<TResFieldScene>(FResFieldSceneSettings.get(), nullptr);
    if (FResultsFieldSettings->GetNeedDrawModel()) {
        BuildModelScene();
        FScene->AddScene(fieldScene);
    } else {
        FSceneBase = fieldScene.get();
        FScene = fieldScene;
    }
    FResFieldSceneSettings->SetResFieldDataType(ResFieldDataTypeOf(FResultsFieldSettings->GetFieldType()));
    // The picture's own colouring: the project's choice stays as the user
    // left it.
    FResFieldSceneSettings->SetCalculationTypeOverride(TF2DCalculationType::f2dctIsolines);
    return true;
}

// Without the model the picture shows the extent of the field itself. Either
// way the legend, drawn in the top right corner, gets room of its own
// beside the extent, so it covers no part of the plan.
bool TResultsFieldImageCreator::FitScene()
{
    if (!FitExtent())
        return false;
    IBasePainter* painter = FPlatePainter.get();
    const double x1 = painter->GetPhysX1(), y1 = painter->GetPhysY1();
    const double x2 = painter->GetPhysX2(), y2 = painter->GetPhysY2();
    const double width = std::abs(double(painter->GetViewportX2()) - painter->GetViewportX1());
    if (!(width > LegendRoom) || !(x2 > x1))
        return true;
    const double scale = (x2 - x1) / (width - LegendRoom);
    painter->SetRealRect(x1, std::max(y1, y2), x2 + LegendRoom * scale, std::min(y1, y2));
    return true;
}

bool TResultsFieldImageCreator::FitExtent()
{
    if (FResultsFieldSettings->GetNeedDrawModel())
        return TModelFieldImageCreator::FitScene();
    TField2DDataManager* manager = FResFieldSceneSettings->Field2DDataManager();
    const int32_t index = manager->GetCurrIndex();
    if (index < 0 || index >= manager->GetCount())
        return false;
    const TRef<IField2DData> field = manager->GetSourceDatas()->GetItem(index);
    TRealBox box;
    box.SetExpandCoef(0.1);
    for (int32_t i = 0; i < 3 * field->GetTriangleCount(); ++i)
        box.AccountPoint(field->GetPoint(i).X, field->GetPoint(i).Y);
    if (box.GetPointsAccounted() == 0)
        return false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    box.GetRealBox(minX, minY, maxX, maxY);
    FPlatePainter->SetRealRect(minX, maxY, maxX, minY);
    return true;
}

// ---------------------------------------------------------------- soil section

TSectionImageCreator::TSectionImageCreator(TRef<ITaluvoProject> project, TRef<ISoilSectionSettings> soilSectionSettings,
                                           TRef<ITaluvoPainter> platePainter)
    : FProjectContainer(BorrowingContainer(std::move(project))), FPlatePainter(std::move(platePainter)),
      FSoilSectionSettings(std::move(soilSectionSettings))
{
}

TSectionImageCreator::~TSectionImageCreator() = default;

bool TSectionImageCreator::CreateImage(const QString& fullFileName)
{
    if (!FProjectContainer->Project() || !FPlatePainter || !FSoilSectionSettings)
        return false;
    try {
        return Draw(fullFileName);
    } catch (...) {
        return false;
    }
}

bool TSectionImageCreator::Draw(const QString& fullFileName)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    FSoilSectionSettings->GetSecLineCoords(x1, y1, x2, y2);
    TSectionDataNew data(FProjectContainer.get());
    const TRef<TSectionSceneNew> scene = MakeCounted<TSectionSceneNew>(&data, FProjectContainer.get());
    scene->SetGraph(FPlatePainter);
    SizeBuffer(FPlatePainter.get(), FSoilSectionSettings.get());
    FPlatePainter->SetRealRect(0, 20, std::abs(x2 - x1), 0);
    data.CalcDrawData();
    // A section that cannot be computed would be a blank picture.
    if (!data.GetDrawDataValid())
        return false;
    return RenderAndSave(*scene, fullFileName);
}

// ---------------------------------------------------------------- diagrams

TDiagramsImageCreator::TDiagramsImageCreator(TRef<ITaluvoProject> project,
                                             TRef<IDiagramsPointSettings> diagramsPointSettings,
                                             TRef<ILithexLib> lithex, TRef<ISedimarkPainter> settlementPainter)
    : FProjectContainer(BorrowingContainer(std::move(project))), FLithexContainer(std::make_unique<TLithexContainer>()),
      FPainter(std::move(settlementPainter)), FDiagramsPointSettings(std::move(diagramsPointSettings))
{
    FLithexContainer->SetLithexLib(std::move(lithex));
}

TDiagramsImageCreator::~TDiagramsImageCreator() = default;

bool TDiagramsImageCreator::CreateImage(const QString& fullFileName)
{
    if (!FProjectContainer->Project() || !FPainter || !FDiagramsPointSettings ||
        !ResultsValid(FProjectContainer->Project().get()))
        return false;
    try {
        return Draw(fullFileName);
    } catch (...) {
        return false;
    }
}

bool TDiagramsImageCreator::HasResultNodeAt(double x, double y) const
{
    const TRef<IResultsInfo> info = FProjectContainer->Project()->GetResults()->GetInfo();
    int32_t areaIndex = -1, plateIndex = -1, nodeIndex = -1;
    TRef<IResultsSoilNode> node;
    double nodeX = 0, nodeY = 0, value = 0;
    return info && info->FindNodeAtPoint(areaIndex, plateIndex, x, y, nodeIndex, node, nodeX, nodeY, value);
}

bool TDiagramsImageCreator::Draw(const QString& fullFileName)
{
    double x = 0, y = 0;
    FDiagramsPointSettings->GetPointCoords(x, y);
    // Outside every calculation area the scene would draw a blank picture.
    if (!HasResultNodeAt(x, y))
        return false;
    TResPntEpuresSceneSettings settings(FProjectContainer.get(), FLithexContainer.get());
    const TRef<TResEpuresScene> scene = MakeCounted<TResEpuresScene>(&settings);
    settings.SetPoint(x, y);
    SizeBuffer(FPainter.get(), FDiagramsPointSettings.get());
    scene->SetGraph(FPainter);
    for (int32_t t = 0; t < DiagramTypeCount; ++t) {
        const auto type = static_cast<TDiagramType>(t);
        settings.SetEpVis(EpureDataIDOf(type), FDiagramsPointSettings->GetDiagramVisability(type));
    }
    return RenderAndSave(*scene, fullFileName);
}

// ---------------------------------------------------------------- borehole column

TBoreHolesImageCreator::TBoreHolesImageCreator(TRef<ITaluvoProject> project, TRef<IBoreHoleSettings> boreHoleSettings,
                                               TRef<ITaluvoPainter> platePainter)
    : FProject(std::move(project)), FPainter(std::move(platePainter)), FBoreHoleSettings(std::move(boreHoleSettings))
{
}

TBoreHolesImageCreator::~TBoreHolesImageCreator() = default;

bool TBoreHolesImageCreator::CreateImage(const QString& fullFileName)
{
    if (!FPainter || !FProject || !FBoreHoleSettings)
        return false;
    try {
        return Draw(fullFileName);
    } catch (...) {
        return false;
    }
}

bool TBoreHolesImageCreator::Draw(const QString& fullFileName)
{
    const TRef<IModel> model = FProject->GetModel();
    const TRef<IBoreholeList> boreholes = model ? model->GetGeology()->GetBoreholes() : nullptr;
    const int32_t position = FBoreHoleSettings->GetBoreHoleID();
    if (!boreholes || position < 0 || position >= boreholes->GetCount())
        return false;
    TBoreHoleContainer container;
    container.SetBoreHole(boreholes->GetItem(position));
    if (!container.BoreHole())
        return false;
    const TRef<TBoreHoleScene> scene = MakeCounted<TBoreHoleScene>(&container);
    SizeBuffer(FPainter.get(), FBoreHoleSettings.get());
    scene->SetGraph(FPainter);
    const TBoreHoleViewModeScope viewMode(FPainter.get());
    return RenderAndSave(*scene, fullFileName);
}

// ---------------------------------------------------------------- formula

TDesignRFormulaImageCreator::TDesignRFormulaImageCreator() : FPNGImage(FormulaPng()) {}

QByteArray TDesignRFormulaImageCreator::FormulaPng()
{
    QFile resource(QStringLiteral(":/Formula_DesignR"));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    return resource.readAll();
}

bool TDesignRFormulaImageCreator::CreateImage(const QString& fullFileName)
{
    if (FPNGImage.isEmpty())
        return false;
    // Written whole or not at all.
    QSaveFile file(fullFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(FPNGImage) != FPNGImage.size())
        return false;
    return file.commit();
}
