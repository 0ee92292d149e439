// The depth diagrams scene of one plan point and the borehole column scene
// (declared in Unit_ResScenes.h).
#include "Source/Panels/Unit_ResScenes.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Results.h"

#include "Common/Base/FloatToText.h"
#include "Common/Geometry/Classes.h"
#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <limits>

namespace {

// Stands for an unset level, thickness or value throughout; every test for it uses std::isnan,
// because NaN compares unequal even to itself.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The deepest depth shown when the node tells none (m).
constexpr double DefaultMaxDepth = 15;
// The depth shown below the compressible depth, as its multiple.
constexpr double HcDepthFactor = 1.6;
// The smallest spacing of depth scale lines (px) and the smallest step (m).
constexpr int32_t DepthGridMinStep = 20;
constexpr double MinScaleStep = 1;

// Levels and the compressible depth as the labels show them: fixed, two
// decimals, in the program's number format.
QString LevelText(double value) { return FloatToStrF(value, TFloatFormat::ffFixed, 15, 2); }

// The compressible depth from the node's Hc data, or NaN when the node has none. A caller that
// adds or compares it then gets NaN, and its comparisons come out false.
double HcOf(ILayerwiseSummationNode* node)
{
    TRef<IHcData> data = node->GetHcData();
    return data ? data->GetHc() : NaN;
}

// The point diagrams in the order they are offered to the painter, then the
// step diagrams.
constexpr TEpureDataID PointEpures[] = {TEpureDataID::edSzp, TEpureDataID::edSzg,     TEpureDataID::edSzgSrc,
                                        TEpureDataID::edSzw, TEpureDataID::edSzgamma, TEpureDataID::edS,
                                        TEpureDataID::edKSzg};
// ClearEpures and DrawEpures walk both arrays, so a diagram kind is only cleared and offered to
// the painter if it is listed in one of them.
constexpr TEpureDataID StepEpures[] = {TEpureDataID::edSV, TEpureDataID::edDefModEff};

// A soil layer of a borehole with a set thickness: its depth range below
// the mouth and its soil.
struct TColumnLayer
{
    // Depths below the borehole mouth in metres, growing downward; in SetLayersOf's output each
    // layer's Bottom is the next layer's Top.
    double Top;
    double Bottom;
    TRef<ISoil> Soil;
};

// The layers of set thickness, top down; layers of unset thickness take no
// room.
std::vector<TColumnLayer> SetLayersOf(IBorehole* borehole)
{
    std::vector<TColumnLayer> result;
    TRef<ISoilLayerList> layers = borehole->GetSoilLayers();
    double top = 0;
    // A null layer list leaves the loop at once and yields an empty vector.
    for (int32_t i = 0; layers && i < layers->GetCount(); ++i) {
        TRef<ISoilLayer> layer = layers->GetItem(i);
        // A null layer or one with NaN thickness is skipped without moving top, so the next set
        // layer starts where the last set one ended. For example, thicknesses 2, NaN, 3 give the
        // ranges 0–2 and 2–5.
        if (!layer || std::isnan(layer->GetThickness()))
            continue;
        const double bottom = top + layer->GetThickness();
        result.push_back({top, bottom, layer->GetSoil()});
        top = bottom;
    }
    return result;
}

// The soil at a depth; below the last layer the last layer's soil.
TRef<ISoil> SoilAt(const std::vector<TColumnLayer>& layers, double depth)
{
    // A depth on a shared boundary belongs to the upper layer because the test is <=, so layers
    // 0–2 and 2–5 give the first soil at depth 2. An empty list gives null.
    for (const TColumnLayer& layer : layers)
        if (depth <= layer.Bottom)
            return layer.Soil;
    return layers.empty() ? nullptr : layers.back().Soil;
}

// Releases what a paint took from the project on every way out of it.
class TPaintScope
{
public:
    // The destructor runs the release actions in the order given, so they also run when Paint
    // leaves by an exception.
    explicit TPaintScope(std::initializer_list<std::function<void()>> releases) : FReleases(releases) {}
    ~TPaintScope()
    {
        for (const auto& release : FReleases)
            release();
    }
    // Copying is barred so that each release runs exactly once.
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

private:
    std::vector<std::function<void()>> FReleases;
};

} // namespace

// ---------------------------------------------------------------- TResPntEpuresSceneSettings

TResPntEpuresSceneSettings::TResPntEpuresSceneSettings(TProjectContainer* projectContainer,
                                                       TLithexContainer* lithexContainer)
    : FProjectContainer(projectContainer), FLithexContainer(lithexContainer)
{
    // Only edSzp, edKSzg and edS are switched on by the constructor.
    SetEpVis(TEpureDataID::edSzp, true);
    SetEpVis(TEpureDataID::edKSzg, true);
    SetEpVis(TEpureDataID::edS, true);
}

void TResPntEpuresSceneSettings::SetPoint(double x, double y)
{
    // Only stores the plan point; the scene reads X() and Y() on its next paint, and nothing is
    // recomputed here.
    FX = x;
    FY = y;
}

bool TResPntEpuresSceneSettings::GetEpVis(TEpureDataID epureType) const
{
    // .at makes an id beyond the container's size throw std::out_of_range instead of reading past
    // the end.
    return FEpuresVisability.at(static_cast<size_t>(epureType));
}

void TResPntEpuresSceneSettings::SetEpVis(TEpureDataID epureType, bool value)
{
    FEpuresVisability.at(static_cast<size_t>(epureType)) = value;
}

// ---------------------------------------------------------------- TResEpuresScene

TResEpuresScene::TResEpuresScene(TResPntEpuresSceneSettings* resPntEpuresSceneSettings)
    : FResPntEpuresSceneSettings(resPntEpuresSceneSettings)
{
}

// Takes the deeper of the last layer's bottom and 1.6 × Hc + offset, falling back to 15 m when the
// result is 0 or NaN. For example, bottom 8, Hc 6 and offset 0.5 give 10.1. Without Hc the NaN
// comparison is false and the bottom stands; with no layers and no Hc, deepest stays 0 and becomes
// 15.
double TResEpuresScene::MaxDepth(ILayerwiseSummationNode* node, double offset)
{
    const int32_t count = node->GetLayerCount();
    double deepest = count > 0 ? node->GetLayer(count - 1)->GetZBottom() : 0;
    const double hcDepth = HcDepthFactor * HcOf(node) + offset;
    if (hcDepth > deepest)
        deepest = hcDepth;
    if (deepest == 0 || std::isnan(deepest))
        deepest = DefaultMaxDepth;
    return deepest;
}

// Cuts the field's vertical span into pieces at the set soil layer boundaries and gives each piece
// its jet diameter. The field's top is a depth below the mouth (mouth level minus the field's
// depth level), and its bottom adds the length. The bounds are the layer bottoms plus top and
// bottom, sorted and deduplicated; the method returns false only when there are none.
bool TResEpuresScene::GetJetData(IBorehole* borehole, IJetField* field, bool isPile, IProjectSoilList* soils,
                                 TJetPieces& pieces)
{
    pieces.Thicknesses.clear();
    pieces.Diameters.clear();
    const double top = borehole->GetPosition()->GetZ() - field->GetDepth();
    const double bottom = top + field->GetLength();
    const std::vector<TColumnLayer> layers = SetLayersOf(borehole);
    std::vector<double> bounds;
    for (const TColumnLayer& layer : layers)
        bounds.push_back(layer.Bottom);
    // Unset levels take no part (they would break the ordering).
    for (const double bound : {top, bottom})
        if (!std::isnan(bound))
            bounds.push_back(bound);
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    if (bounds.empty())
        return false;

    double prev = 0;
    for (const double cur : bounds) {
        // A zero-length interval, or one ending at or above the field's top, gives no piece, but
        // prev still advances so that the next interval starts at this bound.
        if (cur - prev == 0 || cur <= top) {
            prev = cur;
            continue;
        }
        const double middle = (prev + cur) / 2;
        // Since top and bottom are themselves bounds, no interval straddles them, and testing the
        // midpoint places a whole interval inside or outside the field.
        if (TFloatHelper::SmartInRange(middle, top, bottom, true, 0)) {
            TRef<IJetSoil> record;
            // A pile field uses its first jet-soil record for every piece. Any other field indexes
            // the record by the piece's soil position in the project soil list; a soil missing
            // from the list, or no list at all, throws ECEInvalidValue.
            if (isPile) {
                record = field->GetJetSoil(0);
            } else {
                TRef<ISoil> soil = SoilAt(layers, middle);
                const int32_t index = soil && soils ? soils->IndexOf(soil) : -1;
                if (index < 0)
                    throw ECEInvalidValue(QStringLiteral("TResEpuresScene.GetJetData: CurrSoilID"));
                record = field->GetJetSoil(index);
            }
            pieces.Thicknesses.push_back(cur - prev);
            // A missing record gives a NaN diameter, which keeps Thicknesses and Diameters the
            // same length for DrawProfile.
            pieces.Diameters.push_back(record ? record->GetD() : NaN);
        }
        // The stop is judged from the interval's start: once an interval begins at or below
        // bottom, the loop ends. For example, layers 0–2 and 2–5 with a field from 1 to 4 give
        // bounds 1, 2, 4, 5. Interval 0–1 is skipped, 1–2 and 2–4 become pieces of 1 m and 2 m,
        // and the loop ends on 4–5.
        const bool atEnd = prev >= bottom;
        prev = cur;
        if (atEnd)
            break;
    }
    return true;
}

// Builds one step per soil layer of the column, clipped to the node's layer span [h1, h2], and
// values each step by modulusAt at its middle depth. Returns false for a missing column, node,
// layer or callback. Otherwise it returns true, even when no step results.
bool TResEpuresScene::GetDefModEffData(IBorehole* column, ILayerwiseSummationNode* node, const TModulusAt& modulusAt,
                                       TEpureSteps& steps)
{
    steps.Depths1.clear();
    steps.Depths2.clear();
    steps.Values.clear();
    if (!column || !node || node->GetLayerCount() == 0 || !modulusAt)
        return false;
    const double h1 = node->GetLayer(0)->GetZTop();
    const double h2 = node->GetLayer(node->GetLayerCount() - 1)->GetZBottom();
    TRef<ISoilLayerList> layers = column->GetSoilLayers();
    const int32_t count = layers ? layers->GetCount() : 0;
    double top = 0;
    for (int32_t i = 0; i < count; ++i) {
        TRef<ISoilLayer> layer = layers->GetItem(i);
        if (!layer)
            continue;
        const double thickness = layer->GetThickness();
        const double bottom = top + thickness;
        double from = NaN, to = NaN;
        bool last = false;
        // A layer wholly above h1 gives nothing, and the one crossing h1 is cut at h1. The one
        // crossing h2 is cut at h2 and ends the walk, and a layer starting at or below h2 ends it
        // at once. For example, h1 = 1, h2 = 6 and layers 0–2, 2–4, 4–8 give steps 1–2, 2–4 and
        // 4–6.
        if (bottom <= h1) {
        } else if (top < h1) {
            from = h1;
            to = bottom;
        } else if (bottom <= h2) {
            from = top;
            to = bottom;
        } else if (top < h2) {
            from = top;
            to = h2;
            last = true;
        } else {
            break;
        }
        if (!std::isnan(from)) {
            // The column's last layer always ends at h2. With layers 0–2 and 2–4 and h2 = 6, the
            // last step becomes 2–6, so the steps reach the node's bottom.
            if (i == count - 1)
                to = h2;
            steps.Depths1.push_back(from);
            steps.Depths2.push_back(to);
            steps.Values.push_back(modulusAt((from + to) / 2));
        }
        if (last)
            break;
        top = bottom;
    }
    return true;
}

// Paints only on the full layer pass, with the scene active and a graph offering ISedimarkPainter.
// The scope nulls FCurrentGraph, FTempBoreHole, FProject and FSoilNode once Paint returns or
// throws, so the Draw methods can rely on these fields only while Paint runs.
void TResEpuresScene::PaintSelf(TSceneLayerType layer)
{
    TRef<ISedimarkPainter> painter;
    if (!Graph() || !GetActive() || !Supports<ISedimarkPainter>(Graph(), painter) || layer != TSceneLayerType::sltAll)
        return;
    TPaintScope scope{[this] { FCurrentGraph = nullptr; }, [this] { FTempBoreHole = nullptr; },
                      [this] { FProject = nullptr; }, [this] { FSoilNode = nullptr; }};
    FCurrentGraph = std::move(painter);
    TProjectContainer* container = FResPntEpuresSceneSettings->ProjectContainer();
    FProject = container ? container->Project() : nullptr;
    // Cleared before the lookup so that a node from an earlier paint cannot carry over.
    FSoilNode = nullptr;
    Paint();
}

// Finds the result node under the settings' point and sets the painter's maximum depth before any
// drawing call. When a borehole is interpolated there, it draws the soil column, plate base, jet
// and pile profiles and groundwater. The depth scale and the diagrams are drawn in every case
// where a node was found.
void TResEpuresScene::Paint()
{
    const double x = FResPntEpuresSceneSettings->X();
    const double y = FResPntEpuresSceneSettings->Y();
    TRef<IResults> results = FProject ? FProject->GetResults() : nullptr;
    TRef<IResultsInfo> info = results ? results->GetInfo() : nullptr;
    double nodeX = NaN, nodeY = NaN, value = NaN;
    if (!info || !info->FindNodeAtPoint(FAreaIndex, FPlateIndex, x, y, FNodeIndex, FSoilNode, nodeX, nodeY, value)) {
        // The painter keeps its diagrams between paints: without a node
        // here the last point's diagrams must not stay.
        ClearEpures();
        return;
    }
    // FZ0 is the mouth level of the results node's column; labels and the depth scale turn depths
    // into levels with it, and it stays NaN without that column.
    TRef<IBorehole> column = ResultsNodeColumn();
    FZ0 = column ? column->GetPosition()->GetZ() : NaN;
    TRef<IModelTools> tools = FProject->GetModelTools();
    TRef<IBoreholeInterpolator> interpolator = tools ? tools->GetBoreholeInterpolator() : nullptr;
    // The drawn borehole is the one interpolated at the point itself, while FZ0 comes from the
    // results node's column.
    FTempBoreHole = interpolator ? interpolator->GetBorehole(0, x, y) : nullptr;

    TRef<ILayerwiseSummationNode> node;
    if (Supports<ILayerwiseSummationNode>(FSoilNode, node)) {
        // The offset for MaxDepth is FZ0 minus the base level: the plate's depth level when
        // FPlateIndex names a plate, otherwise FZ0 itself, which gives 0. For example, mouth 150.0
        // and plate level 148.5 add 1.5 m.
        double base = FZ0;
        TRef<IPlateList> plates = FProject->GetModel()->GetPlates();
        if (FPlateIndex >= 0 && FPlateIndex < plates->GetCount())
            base = plates->GetItem(FPlateIndex)->GetDepth();
        FCurrentGraph->SetMaxDepth(MaxDepth(node.get(), FZ0 - base));
    }
    if (TRef<IPainterExtension> extension = FCurrentGraph->GetExtension())
        extension->SetSource(nullptr);
    if (FTempBoreHole) {
        DrawSoilColumn();
        DrawPlateBase();
        DrawFieldProfiles();
        DrawGroundWater();
    }
    DrawDepthScale();
    DrawEpures();
}

// Returns the results node at FAreaIndex and FNodeIndex as a borehole, or null when either index
// is out of range. Needs FProject to be set, since it is used without a check.
TRef<IBorehole> TResEpuresScene::ResultsNodeColumn() const
{
    TRef<IResults> results = FProject->GetResults();
    if (FAreaIndex < 0 || FAreaIndex >= results->GetAreaCount())
        return nullptr;
    TRef<IResultsNodeList> nodes = results->GetArea(FAreaIndex)->GetNodes();
    if (!nodes || FNodeIndex < 0 || FNodeIndex >= nodes->GetCount())
        return nullptr;
    return nodes->GetItem(FNodeIndex);
}

// Draws each set layer of the interpolated borehole downward from depth 0, with a caption and a
// level label at its top. Exceptions from DrawSoilLayer are swallowed so that one layer cannot
// stop the column, but DrawCaption and DrawDepthLabel are not guarded.
void TResEpuresScene::DrawSoilColumn()
{
    TRef<ISoilLayerList> layers = FTempBoreHole->GetSoilLayers();
    const int32_t count = layers ? layers->GetCount() : 0;
    // Without layers, one blank layer of NaN thickness is drawn, meaning a single layer reaching
    // the bottom of the picture.
    if (count == 0) {
        try {
            FCurrentGraph->DrawSoilLayer(QString(), QString(), 0, NaN, 0, 1);
        } catch (const std::exception&) {
        }
        return;
    }
    TLithexContainer* lithex = FResPntEpuresSceneSettings->LithexContainer();
    double top = 0;
    for (int32_t i = 0; i < count; ++i) {
        TRef<ISoilLayer> layer = layers->GetItem(i);
        if (!layer || std::isnan(layer->GetThickness()))
            continue;
        TRef<ISoil> soil = layer->GetSoil();
        const QString ige = soil ? soil->GetIGE() : QString();
        const QString name = soil ? soil->GetName() : QString();
        const TSoilType soilType = lithex ? lithex->SoilType(name) : TSoilType::stUnknown;
        // The last layer runs to the bottom of the picture.
        const double thickness = i == count - 1 ? NaN : layer->GetThickness();
        // A soil whose lithex type is unknown keeps shading 1; known types take the soil's shading
        // index, or 0 when the soil has none.
        int32_t shading = 1;
        if (soilType != TSoilType::stUnknown) {
            TRef<IShading> soilShading = soil ? soil->GetShading() : nullptr;
            shading = soilShading ? soilShading->GetIndex() : 0;
        }
        try {
            FCurrentGraph->DrawSoilLayer(ige, name, top, thickness, static_cast<int32_t>(soilType), shading);
        } catch (const std::exception&) {
        }
        FCurrentGraph->DrawCaption(ige, name, top, thickness);
        // The label shows the level, which is the mouth level minus the depth: mouth 150 and top
        // 2.5 read 147.50.
        FCurrentGraph->DrawDepthLabel(LevelText(FZ0 - top), top);
        top += layer->GetThickness();
    }
}

// Marks only the first plate, in list order, whose outline contains the borehole's plan point. It
// draws a line at that plate's depth below the mouth and labels the line with the plate's level.
void TResEpuresScene::DrawPlateBase()
{
    TRef<IKVPoint3d> position = FTempBoreHole->GetPosition();
    TRef<IPlateList> plates = FProject->GetModel()->GetPlates();
    for (int32_t i = 0; i < plates->GetCount(); ++i) {
        TRef<IPlate> plate = plates->GetItem(i);
        if (!plate || !plate->IsPointInside(position->GetX(), position->GetY()))
            continue;
        const double level = plate->GetDepth();
        const double depth = position->GetZ() - level;
        FCurrentGraph->DrawDepthLine(depth, NaN);
        FCurrentGraph->DrawDepthLabel(LevelText(level), depth);
        return;
    }
}

// Draws a profile for each jet field, then each pile field, whose contour holds the borehole's
// point. Fields with a NaN depth or length, or a zero length, are skipped. pieces is reused from
// field to field because GetJetData clears it first, and the profile's top is passed as the mouth
// level minus the field's depth.
void TResEpuresScene::DrawFieldProfiles()
{
    TRef<IKVPoint3d> position = FTempBoreHole->GetPosition();
    TRef<IModel> model = FProject->GetModel();
    TRef<IProjectSoilList> soils = model->GetGeology()->GetSoils();
    TJetPieces pieces;
    for (const TRef<IJetFieldList>& fields : {model->GetJetFields(), model->GetPileFields()}) {
        for (int32_t i = 0; fields && i < fields->GetCount(); ++i) {
            TRef<IJetField> field = fields->GetItem(i);
            TRef<IKVPolygon> contour = field ? field->GetContour() : nullptr;
            if (!contour || !contour->IsContainPoint(position->GetX(), position->GetY(), true, 0))
                continue;
            const double top = field->GetDepth();
            const double length = field->GetLength();
            if (std::isnan(top) || std::isnan(length) || length == 0)
                continue;
            // Supports<IPileField> selects the pile rule in GetJetData. An ECEInvalidValue thrown
            // there is not caught here and leaves the paint, and TPaintScope still resets the
            // fields.
            if (!GetJetData(FTempBoreHole.get(), field.get(), Supports<IPileField>(field), soils.get(), pieces))
                continue;
            FCurrentGraph->DrawProfile(pieces.Thicknesses.data(), pieces.Diameters.data(), position->GetZ() - top, NaN,
                                       NaN, static_cast<int32_t>(pieces.Thicknesses.size()));
        }
    }
}

// A layer is marked only when both its groundwater and aquitard levels are set; both go to the
// painter as relative values, as the layer gives them.
void TResEpuresScene::DrawGroundWater()
{
    TRef<IWaterLayerList> layers = FTempBoreHole->GetWaterLayers();
    for (int32_t i = 0; layers && i < layers->GetCount(); ++i) {
        TRef<IWaterLayer> layer = layers->GetItem(i);
        if (!layer)
            continue;
        const double groundwater = layer->GetGroundwaterLevelRel();
        const double aquitard = layer->GetAquitardLevelRel();
        if (std::isnan(groundwater) || std::isnan(aquitard))
            continue;
        try {
            FCurrentGraph->DrawPointMark(groundwater, aquitard);
        } catch (const std::exception&) {
        }
    }
}

// CalcDepthGrid yields a step that keeps lines at least DepthGridMinStep pixels apart. A step
// under 1 m, or a NaN that the negated comparison also catches, is raised to 1 m. Only the step is
// used, since the scale is drawn from FZ0, and painter exceptions are swallowed.
void TResEpuresScene::DrawDepthScale()
{
    try {
        double origin = NaN, step = NaN;
        if (FCurrentGraph->CalcDepthGrid(DepthGridMinStep, origin, step)) {
            if (!(step >= MinScaleStep))
                step = MinScaleStep;
            FCurrentGraph->DrawDepthScale(FZ0, step);
        }
    } catch (const std::exception&) {
    }
}

// Gives every listed diagram empty data, so the painter drops what it kept from the previous
// point.
void TResEpuresScene::ClearEpures()
{
    for (TEpureDataID id : PointEpures)
        FCurrentGraph->AddEpure(id, nullptr, nullptr, 0);
    for (TEpureDataID id : StepEpures)
        FCurrentGraph->AddStepEpure(id, nullptr, nullptr, nullptr, nullptr, 0);
}

// Each diagram is either filled from the node or given empty data, so none keeps stale data. order
// collects the filled ones only, point diagrams first. The Build methods share FDepths, FValues,
// FDepths1 and FDepths2, so each result must reach the painter before the next build overwrites
// it.
void TResEpuresScene::DrawEpures()
{
    TRef<ILayerwiseSummationNode> node;
    Supports<ILayerwiseSummationNode>(FSoilNode, node);
    std::vector<TEpureDataID> order;
    for (TEpureDataID id : PointEpures) {
        if (FResPntEpuresSceneSettings->GetEpVis(id) && BuildPointEpure(id, node.get())) {
            // The buffers go to the painter right after their build, before the next id reuses
            // them.
            FCurrentGraph->AddEpure(id, FDepths.data(), FValues.data(), static_cast<int32_t>(FDepths.size()));
            order.push_back(id);
        } else {
            FCurrentGraph->AddEpure(id, nullptr, nullptr, 0);
        }
    }
    for (TEpureDataID id : StepEpures) {
        if (FResPntEpuresSceneSettings->GetEpVis(id) && BuildStepEpure(id, node.get())) {
            // The same step values are passed for both value arrays.
            FCurrentGraph->AddStepEpure(id, FDepths1.data(), FDepths2.data(), FValues.data(), FValues.data(),
                                        static_cast<int32_t>(FDepths1.size()));
            order.push_back(id);
        } else {
            FCurrentGraph->AddStepEpure(id, nullptr, nullptr, nullptr, nullptr, 0);
        }
    }
    FCurrentGraph->SetEpureOrder(order.data(), static_cast<int32_t>(order.size()));
    // Without a layer-wise summation node, neither the Hc layer count nor the Hc caption is drawn.
    if (!node)
        return;
    if (TRef<IPainterExtension> extension = FCurrentGraph->GetExtension())
        extension->SetHcLayerCount(node->GetHcLayerIndex() + 1);
    if (node->GetLayerCount() > 0) {
        const double hc = HcOf(node.get());
        FCurrentGraph->DrawSoilNodeCaption(LevelText(hc), node->GetLayer(0)->GetZTop(), hc);
    }
}

// Fills FDepths and FValues with count + 1 points: the first layer's top, then each layer's
// bottom. Returns false without layers, and for edSzgSrc and edSzw when the interpolated borehole
// offers no IBoreholeStresses. Those two ids have no case in the switch, so their values stay NaN
// until the stresses loop fills them.
bool TResEpuresScene::BuildPointEpure(TEpureDataID id, ILayerwiseSummationNode* node)
{
    const int32_t count = node ? node->GetLayerCount() : 0;
    if (count == 0)
        return false;
    TRef<IBoreholeStresses> stresses;
    if ((id == TEpureDataID::edSzgSrc || id == TEpureDataID::edSzw) &&
        !Supports<IBoreholeStresses>(FTempBoreHole, stresses))
        return false;
    FDepths.assign(static_cast<size_t>(count) + 1, NaN);
    FValues.assign(static_cast<size_t>(count) + 1, NaN);
    const double settlement = node->GetSettlement();
    for (int32_t i = 0; i < count; ++i) {
        TRef<ILayerwiseSummationLayer> layer = node->GetLayer(i);
        const auto top = static_cast<size_t>(i);
        const size_t bottom = top + 1;
        if (i == 0)
            FDepths[top] = layer->GetZTop();
        FDepths[bottom] = layer->GetZBottom();
        switch (id) {
        case TEpureDataID::edSzp:
            if (i == 0)
                FValues[top] = layer->GetSzpTop();
            FValues[bottom] = layer->GetSzpBottom();
            break;
        case TEpureDataID::edSzg:
            if (i == 0)
                FValues[top] = layer->GetSzgTop();
            FValues[bottom] = layer->GetSzgBottom();
            break;
        case TEpureDataID::edSzgamma:
            if (i == 0)
                FValues[top] = layer->GetSzgammaTop();
            FValues[bottom] = layer->GetSzgammaBottom();
            break;
        case TEpureDataID::edKSzg:
            if (i == 0)
                FValues[top] = layer->GetKSzgTop();
            FValues[bottom] = layer->GetKSzgBottom();
            break;
        case TEpureDataID::edS:
            // The settlement of the soil at each depth: what the layers
            // below it add up to (the layer's sum counts from the top).
            if (i == 0)
                FValues[top] = settlement;
            // For example, settlement 5 with sums 2, 4, 5 down three layers gives the values 5, 3,
            // 1, 0 from top to bottom.
            FValues[bottom] = settlement - layer->GetSettlementSum();
            break;
        default:
            break;
        }
    }
    // stresses is set only for edSzgSrc and edSzw; for those, every point is read from the
    // borehole at its own depth.
    if (stresses) {
        for (size_t k = 0; k < FDepths.size(); ++k)
            FValues[k] =
                id == TEpureDataID::edSzgSrc ? stresses->GetSzg(0, FDepths[k]) : stresses->GetSzw(0, FDepths[k]);
    }
    return true;
}

// edDefModEff is built per soil layer from the column and the stress calculator. Every other step
// id gets one step per node layer, valued as the layer's settlement over its thickness and 0 for a
// zero thickness; for example, layer 2–3.5 with settlement 0.03 gives 0.02.
bool TResEpuresScene::BuildStepEpure(TEpureDataID id, ILayerwiseSummationNode* node)
{
    if (!node || node->GetLayerCount() == 0)
        return false;
    if (id == TEpureDataID::edDefModEff) {
        TRef<IModelTools> tools = FProject->GetModelTools();
        TRef<IStressCalculator> calculator = tools ? tools->GetStressCalculator() : nullptr;
        if (!calculator)
            return false;
        // The calculator takes a level, so each depth is turned into FZ0 - depth. The lambda
        // captures by reference and is called only inside GetDefModEffData.
        const TModulusAt modulusAt = [&](double depth) {
            return calculator->GetDefModEff(FAreaIndex, FNodeIndex, FZ0 - depth);
        };
        TEpureSteps steps;
        if (!GetDefModEffData(ResultsNodeColumn().get(), node, modulusAt, steps))
            return false;
        // After the move, FValues holds one value per step, and DrawEpures passes it as both value
        // arrays.
        FDepths1 = std::move(steps.Depths1);
        FDepths2 = std::move(steps.Depths2);
        FValues = std::move(steps.Values);
        return true;
    }
    const int32_t count = node->GetLayerCount();
    FDepths1.resize(static_cast<size_t>(count));
    FDepths2.resize(static_cast<size_t>(count));
    FValues.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        TRef<ILayerwiseSummationLayer> layer = node->GetLayer(i);
        const auto k = static_cast<size_t>(i);
        FDepths1[k] = layer->GetZTop();
        FDepths2[k] = layer->GetZBottom();
        const double thickness = FDepths2[k] - FDepths1[k];
        FValues[k] = thickness == 0 ? 0 : layer->GetLayerSettlement() / thickness;
    }
    return true;
}

// ---------------------------------------------------------------- TBoreHoleScene

TBoreHoleScene::TBoreHoleScene(TBoreHoleContainer* boreHoleContainer)
    : FBoreHoleContainer(boreHoleContainer), FPoints(MakeCounted<TKVPointList>())
{
    // FPoints holds the x corners 0, 1, 1, 0 of a unit-wide rectangle; Rectangle fills in their y
    // for each use.
    for (double x : {0.0, 1.0, 1.0, 0.0})
        FPoints->AddNew(x, 0);
}

// Sets the shared corners' y to top, top, bottom, bottom and returns a new list copied from them,
// so each drawn area has its own points while FPoints serves only as a template. For example, (5,
// 3) gives (0,5), (1,5), (1,3), (0,3).
TRef<IKVPointList> TBoreHoleScene::Rectangle(double top, double bottom)
{
    const double levels[] = {top, top, bottom, bottom};
    TRef<IKVPointList> copy = MakeCounted<TKVPointList>();
    for (int32_t i = 0; i < 4; ++i) {
        TRef<IKVPoint> corner = FPoints->GetItem(i);
        corner->SetY(levels[i]);
        copy->AddNew(corner->GetX(), corner->GetY());
    }
    return copy;
}

// Draws the container's borehole in level coordinates: x runs from 0 to 1, and y from one metre
// above the mouth down to the mouth minus the total thickness. The soil layers are stacked
// downward from the mouth level, followed by the water bands and a depth scale.
void TBoreHoleScene::PaintSelf(TSceneLayerType)
{
    TRef<ITaluvoPainter> painter;
    if (!FBoreHoleContainer || !FBoreHoleContainer->BoreHole() || !Graph() ||
        !Supports<ITaluvoPainter>(Graph(), painter))
        return;
    IBorehole* borehole = FBoreHoleContainer->BoreHole().get();
    const double z = borehole->GetPosition()->GetZ();
    TRef<ISoilLayerList> layers = borehole->GetSoilLayers();
    const int32_t count = layers ? layers->GetCount() : 0;
    // Sums the thickness of every non-null layer; a single NaN makes the sum NaN, and that or 0
    // falls back to 10 m. For example, mouth 120 with layers of 4 m and 6 m sets the real rect
    // from 121 down to 110.
    double depth = 0;
    for (int32_t i = 0; i < count; ++i)
        if (TRef<ISoilLayer> layer = layers->GetItem(i))
            depth += layer->GetThickness();
    if (depth == 0 || std::isnan(depth))
        depth = 10;
    painter->SetRealRect(0, z + 1, 1, z - depth);

    if (count == 0) {
        // Without layers, one blank area runs from the mouth to a metre below the picture's
        // bottom.
        painter->DrawSoilArea(QString(), QString(), 0, Rectangle(z, z - depth - 1).get());
    } else {
        double top = z;
        for (int32_t i = 0; i < count; ++i) {
            TRef<ISoilLayer> layer = layers->GetItem(i);
            const double thickness = layer ? layer->GetThickness() : NaN;
            // A null layer, or one of zero or NaN thickness, takes no room and leaves top
            // unchanged.
            if (thickness == 0 || std::isnan(thickness))
                continue;
            TRef<IKVPointList> area = Rectangle(top, top - thickness);
            top -= thickness;
            if (TRef<ISoil> soil = layer->GetSoil()) {
                TRef<IShading> shading = soil->GetShading();
                painter->DrawSoilArea(soil->GetIGE(), soil->GetName(), shading ? shading->GetIndex() : 0, area.get());
                painter->DrawSoilCaption(soil->GetIGE(), soil->GetName(), area.get());
            } else {
                painter->DrawSoilArea(QString(), QString(), 0, area.get());
            }
        }
    }

    TRef<IWaterLayerList> water = borehole->GetWaterLayers();
    for (int32_t i = 0; water && i < water->GetCount(); ++i) {
        TRef<IWaterLayer> layer = water->GetItem(i);
        if (!layer)
            continue;
        const double groundwater = layer->GetGroundwaterLevelRel();
        const double aquitard = layer->GetAquitardLevelRel();
        // A band needs both relative levels set and different from each other; the levels count
        // down from the mouth, so z - level gives the absolute y.
        if (std::isnan(groundwater) || std::isnan(aquitard) || groundwater == aquitard)
            continue;
        TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
        TRef<IKVPointList> points = polygon->GetPoints();
        points->AddNew(0, z - groundwater);
        points->AddNew(1, z - groundwater);
        points->AddNew(1, z - aquitard);
        points->AddNew(0, z - aquitard);
        painter->DrawWaterLayer(polygon.get());
    }

    double x0 = NaN, y0 = NaN, dx = NaN, dy = NaN;
    // Only y0 and dy are used, and dy is raised to at least 1 m, NaN included, as in the point
    // scene's depth scale.
    if (painter->CalcGridParams(DepthGridMinStep, DepthGridMinStep, x0, y0, dx, dy)) {
        if (!(dy >= MinScaleStep))
            dy = MinScaleStep;
        painter->DrawDepthScale(y0, dy);
    }
}
