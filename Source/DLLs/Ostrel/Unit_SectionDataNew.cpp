#include "Source/DLLs/Ostrel/Unit_SectionDataNew.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"

#include <algorithm>
#include <cmath>

namespace {

// The visible width of a section whose first and last boreholes share one
// plan point (or of one borehole).
constexpr double SingleColumnWidth = 10.0;

bool AllFinite(const std::vector<std::vector<double>>& levels)
{
    return std::all_of(levels.begin(), levels.end(), [](const std::vector<double>& column) {
        return std::all_of(column.begin(), column.end(), [](double v) { return std::isfinite(v); });
    });
}

double PlanDistance(IBorehole* a, IBorehole* b)
{
    return std::hypot(a->GetPosition()->GetX() - b->GetPosition()->GetX(),
                      a->GetPosition()->GetY() - b->GetPosition()->GetY());
}

} // namespace

TSectionDataNew::TSectionDataNew(TProjectContainer* projectContainer) : FProjectContainer(projectContainer)
{
    Initialize();
}

TSectionDataNew::~TSectionDataNew()
{
    FSectionBoreholes = nullptr;
    ReleaseArrays();
}

void TSectionDataNew::Initialize()
{
    FPointsFixed = true;
    CalcDrawData();
}

void TSectionDataNew::ReleaseArrays()
{
    FH1s.clear();
    FH2s.clear();
    FWH1s.clear();
    FWH2s.clear();
}

TRef<IKVPointList> TSectionDataNew::GetSectionLineSource() const
{
    const ITaluvoProject* project = FProjectContainer ? FProjectContainer->Project().get() : nullptr;
    if (!project)
        return nullptr;
    const TRef<IAuxGeometry> aux = FProjectContainer->Project()->GetAuxGeometry();
    const TRef<ISectionLineSource> source = aux ? aux->GetSectionLineSource() : nullptr;
    return source ? source->GetLinePoints() : nullptr;
}

int32_t TSectionDataNew::GetSectionBoreholeCount() const
{
    return FSectionBoreholes ? FSectionBoreholes->GetCount() : 0;
}

void TSectionDataNew::CalcDrawData()
{
    FDrawDataValid = false;
    FSectionBoreholes = nullptr;
    ReleaseArrays();
    const TRef<IKVPointList> line = GetSectionLineSource();
    if (!line || line->GetCount() != 2)
        return;
    const TRef<IModel> model = FProjectContainer->Project()->GetModel();
    const TRef<IBoreholeList> boreholes = model ? model->GetGeology()->GetBoreholes() : nullptr;
    if (!boreholes || boreholes->GetCount() == 0)
        return;
    const int32_t layerCount = boreholes->GetItem(0)->GetSoilLayers()->GetCount();
    if (layerCount < 1)
        return;
    for (const TRef<IBorehole>& borehole : boreholes->ToArray())
        if (borehole->GetSoilLayers()->GetCount() != layerCount)
            return;

    const TRef<IKVPoint> p1 = line->GetItem(0);
    const TRef<IKVPoint> p2 = line->GetItem(1);
    const TRef<IModelTools> tools = FProjectContainer->Project()->GetModelTools();
    const TRef<IBoreholeInterpolator> interpolator = tools ? tools->GetBoreholeInterpolator() : nullptr;
    FSectionBoreholes =
        interpolator ? interpolator->GetSectionBoreholes(p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY()) : nullptr;
    if (!FSectionBoreholes || FSectionBoreholes->GetCount() == 0 ||
        FSectionBoreholes->GetItem(0)->GetSoilLayers()->GetCount() == 0 || !ComputeSoilLevels()) {
        FSectionBoreholes = nullptr;
        ReleaseArrays();
        return;
    }
    ComputeWaterLevels();
    FDrawDataValid = true;
    FNewDrawData = true;
}

bool TSectionDataNew::ComputeSoilLevels()
{
    const int32_t count = FSectionBoreholes->GetCount();
    FSoilLayerCount = FSectionBoreholes->GetItem(0)->GetSoilLayers()->GetCount();
    FH1s.assign(static_cast<size_t>(count), std::vector<double>(static_cast<size_t>(FSoilLayerCount), 0.0));
    FH2s = FH1s;
    double lowest = INFINITY;
    for (int32_t i = 0; i < count; ++i) {
        const TRef<IBorehole> borehole = FSectionBoreholes->GetItem(i);
        const TRef<ISoilLayerList> layers = borehole->GetSoilLayers();
        if (layers->GetCount() < FSoilLayerCount)
            return false;
        double z = borehole->GetPosition()->GetZ();
        for (int32_t j = 0; j < FSoilLayerCount; ++j) {
            FH1s[i][j] = z;
            z -= layers->GetItem(j)->GetThickness();
            FH2s[i][j] = z;
        }
        lowest = std::min(lowest, z);
    }
    if (!AllFinite(FH1s) || !AllFinite(FH2s))
        return false;
    // Every column ends at the lowest bottom.
    for (std::vector<double>& bottoms : FH2s)
        bottoms.back() = lowest;

    FVisW = count == 1 ? SingleColumnWidth
                       : PlanDistance(FSectionBoreholes->GetItem(0).get(), FSectionBoreholes->GetItem(count - 1).get());
    if (!(FVisW > 0))
        FVisW = SingleColumnWidth;
    // The view is anchored at the highest ground, so all of it stays in view.
    FH1 = FH1s[0][0];
    for (const std::vector<double>& tops : FH1s)
        FH1 = std::max(FH1, tops.front());
    FH2 = lowest;
    return true;
}

void TSectionDataNew::ComputeWaterLevels()
{
    const int32_t count = FSectionBoreholes->GetCount();
    const TRef<IWaterLayerList> first = FSectionBoreholes->GetItem(0)->GetWaterLayers();
    FWaterLayerCount = first ? first->GetCount() : 0;
    FWH1s.assign(static_cast<size_t>(count), std::vector<double>(static_cast<size_t>(FWaterLayerCount), NAN));
    FWH2s = FWH1s;
    for (int32_t i = 0; i < count; ++i) {
        const TRef<IBorehole> borehole = FSectionBoreholes->GetItem(i);
        const TRef<IWaterLayerList> water = borehole->GetWaterLayers();
        const double z = borehole->GetPosition()->GetZ();
        for (int32_t j = 0; water && j < std::min(FWaterLayerCount, water->GetCount()); ++j) {
            const TRef<IWaterLayer> layer = water->GetItem(j);
            FWH1s[i][j] = z - layer->GetGroundwaterLevelRel();
            // Water with no aquitard under it reaches the section's bottom.
            const double aquitard = layer->GetAquitardLevelRel();
            FWH2s[i][j] = std::isnan(aquitard) ? FH2s[i].back() : z - aquitard;
        }
    }
    FWH1 = FWH2 = 0;
    if (FWaterLayerCount < 1)
        return;
    FWH1 = FWH1s[0][0];
    FWH2 = FWH2s[0].back();
    for (int32_t i = 0; i < count; ++i) {
        FWH1 = std::max(FWH1, FWH1s[i].front());
        FWH2 = std::max(FWH2, FWH2s[i].back());
    }
}

void TSectionDataNew::GetRealBox(double& x1, double& x2, double& y1, double& y2) const
{
    x1 = 0;
    x2 = FVisW;
    y1 = FH1;
    y2 = FH2;
}

double TSectionDataNew::LevelAt(const TLevels& levels, int32_t iBoreHole, int32_t iLayer)
{
    if (iBoreHole < 0 || iLayer < 0 || static_cast<size_t>(iBoreHole) >= levels.size())
        return 0;
    const std::vector<double>& column = levels[static_cast<size_t>(iBoreHole)];
    return static_cast<size_t>(iLayer) < column.size() ? column[static_cast<size_t>(iLayer)] : 0;
}

double TSectionDataNew::GetH1s(int32_t iBoreHole, int32_t iLayer) const { return LevelAt(FH1s, iBoreHole, iLayer); }
double TSectionDataNew::GetH2s(int32_t iBoreHole, int32_t iLayer) const { return LevelAt(FH2s, iBoreHole, iLayer); }
double TSectionDataNew::GetWH1s(int32_t iBoreHole, int32_t iLayer) const { return LevelAt(FWH1s, iBoreHole, iLayer); }
double TSectionDataNew::GetWH2s(int32_t iBoreHole, int32_t iLayer) const { return LevelAt(FWH2s, iBoreHole, iLayer); }

void TSectionDataNew::ForceToRecalcRealBox()
{
    if (FSceneRecalcRealBoxCallBack)
        FSceneRecalcRealBoxCallBack();
}
