/*
 * Implements the section scene. The data's real-box callback is bound to DoFit in the constructor
 * and cleared in DetachData. Each bulks render copies the two ends of the section line and refits
 * the view if a fit is pending. It then draws soil layers, the ground line, water layers, end
 * labels, plates, fields, scales and grid, in that order. Layer shapes are built from each
 * borehole's top and bottom levels, placed along the visible width by PosOf. FCurrentGraph points
 * at the painter only while Paint runs.
 */
#include "Source/DLLs/Ostrel/Unit_ScenesNew.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"

#include "Common/Geometry/Classes.h"

#include <cmath>

namespace {

// Sections deeper than this share of their width show their upper part only.
constexpr double DeepSectionRatio = 0.3;
// The least distance between grid lines, in pixels, across and down.
constexpr int32_t GridMinStepX = 100;
constexpr int32_t GridMinStepY = 20;
// The least scale step, in metres.
constexpr double MinScaleStep = 1.0;

// Copies each point's coordinates into a new polygon, the form DrawWaterLayer takes.
TRef<IKVPolygon> PolygonOf(IKVPointList* points)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (int32_t i = 0; i < points->GetCount(); ++i)
        polygon->GetPoints()->AddNew(points->GetItem(i)->GetX(), points->GetItem(i)->GetY());
    return polygon;
}

// False at the first NaN or infinite coordinate; true for an empty list.
bool AllFinite(IKVPointList* points)
{
    for (int32_t i = 0; i < points->GetCount(); ++i)
        if (!std::isfinite(points->GetItem(i)->GetX()) || !std::isfinite(points->GetItem(i)->GetY()))
            return false;
    return true;
}

} // namespace

// The callback captures this, so DetachData must clear it before the scene goes; otherwise the
// data would call DoFit on a destroyed scene.
TSectionSceneNew::TSectionSceneNew(TSectionDataNew* sectionData, TProjectContainer* projectContainer)
    : FSectionData(sectionData), FProjectContainer(projectContainer)
{
    if (FSectionData)
        FSectionData->SetSceneRecalcRealBoxCallBack([this] { DoFit(); });
}

TSectionSceneNew::~TSectionSceneNew() { DetachData(); }

// After this, PaintSelf and RecalcRealBox return at once, because FSectionData is null.
void TSectionSceneNew::DetachData()
{
    if (FSectionData)
        FSectionData->SetSceneRecalcRealBoxCallBack(nullptr);
    FSectionData = nullptr;
    FProjectContainer = nullptr;
}

// The draw data is recomputed after the base activation, so the next render uses fresh levels.
void TSectionSceneNew::Activate()
{
    TBaseScene::Activate();
    if (FSectionData)
        FSectionData->CalcDrawData();
}

// Shallow example: w=10, top=5, bottom=3 gives h=2 and a ratio of 0.2, so lower=2.6 and upper=5.4.
// Deep example: w=10, top=5, bottom=-10 gives a ratio of 1.5, so g=2.5, margin=0.5, lower=2.0 and
// upper=5.5. With w=0 and h=0 the ratio is NaN, the deep branch runs, and upper=lower=top.
void TSectionSceneNew::DefaultView(double w, double top, double bottom, double& upper, double& lower)
{
    const double h = top - bottom;
    if (std::abs(h / w) < DeepSectionRatio) {
        lower = bottom - 0.2 * h;
        upper = top + 0.2 * h;
        return;
    }
    const double g = top - 0.25 * w;
    const double margin = 0.2 * (top - g);
    lower = g - margin;
    upper = top + margin;
}

// The flag is set first, so a fit that cannot run yet (no painter, invalid data) is retried by the
// next Paint.
void TSectionSceneNew::DoFit()
{
    FNeedsToRecalcRealBox = true;
    RecalcRealBox();
}

void TSectionSceneNew::RecalcRealBox()
{
    // Returning here leaves FNeedsToRecalcRealBox set.
    if (!SelfGraph() || !FSectionData || !FSectionData->GetDrawDataValid())
        return;
    double x1 = 0, x2 = 0, top = 0, bottom = 0;
    FSectionData->GetRealBox(x1, x2, top, bottom);
    double upper = 0, lower = 0;
    // Only the right edge x2 is used as the width; the view always starts at 0, where PosOf places
    // the first borehole.
    DefaultView(x2, top, bottom, upper, lower);
    SelfGraph()->SetRealRect(0, upper, x2, lower);
    FNeedsToRecalcRealBox = false;
}

// With one borehole, index 0 maps to 0 and any other index maps to w, so LayerArea's index 1
// reaches the far edge.
double TSectionSceneNew::PosOf(int32_t index) const
{
    const double w = FSectionData->GetVisW();
    // One column spans the whole width.
    if (FSectionData->GetSectionBoreholeCount() == 1)
        return index == 0 ? 0 : w;
    return FSectionData->GetSectionBoreholes()->GetRelativePos(index) * w;
}

void TSectionSceneNew::PaintSelf(TSceneLayerType layer)
{
    TRef<ITaluvoPainter> painter;
    // Only the bulks layer draws, and only with a model painter, valid draw data and a project.
    if (layer != TSceneLayerType::sltBulks || !Graph() || !Supports<ITaluvoPainter>(Graph(), painter) ||
        !FSectionData || !FSectionData->GetDrawDataValid() || !FProjectContainer || !FProjectContainer->Project())
        return;
    FCurrentGraph = painter.get();
    // FCurrentGraph is reset on both the normal and the exception path, so it never outlives the
    // render.
    try {
        Paint(painter.get());
    } catch (...) {
        FCurrentGraph = nullptr;
        throw;
    }
    FCurrentGraph = nullptr;
}

void TSectionSceneNew::Paint(ITaluvoPainter* painter)
{
    const TRef<IKVPointList> line = FSectionData->GetSectionLineSource();
    // Only the first two points of the line are used as its ends.
    if (!line || line->GetCount() < 2 || FSectionData->GetSectionBoreholeCount() == 0)
        return;
    FX1 = line->GetItem(0)->GetX();
    FY1 = line->GetItem(0)->GetY();
    FX2 = line->GetItem(1)->GetX();
    FY2 = line->GetItem(1)->GetY();
    if (FNeedsToRecalcRealBox)
        RecalcRealBox();
    DrawSoilLayers(painter);
    const TRef<IKVPointList> groundLine = GroundLine();
    DrawWaterLayers(painter);
    DrawLabels(painter);
    DrawPlates(painter, groundLine.get());
    DrawFields(painter);
    DrawScales(painter);
}

// Needs bottoms at least as long as tops. With several boreholes the ring runs along the tops left
// to right, then along the bottoms back. For example, positions 0, 5 and 10 give (0,t0), (5,t1),
// (10,t2), (10,b2), (5,b1), (0,b0).
TRef<IKVPointList> TSectionSceneNew::LayerArea(const std::vector<double>& tops, const std::vector<double>& bottoms)
{
    TRef<IKVPointList> area = MakeCounted<TKVPointList>();
    const auto n = static_cast<int32_t>(tops.size());
    if (n == 1) {
        area->AddNew(PosOf(0), tops[0]);
        area->AddNew(PosOf(1), tops[0]);
        area->AddNew(PosOf(1), bottoms[0]);
        area->AddNew(PosOf(0), bottoms[0]);
        return area;
    }
    for (int32_t i = 0; i < n; ++i)
        area->AddNew(PosOf(i), tops[static_cast<size_t>(i)]);
    for (int32_t i = n - 1; i >= 0; --i)
        area->AddNew(PosOf(i), bottoms[static_cast<size_t>(i)]);
    return area;
}

// Layer j takes its levels from every section borehole, but its soil from the first borehole's
// layer list. With several boreholes, a layer without a soil is not drawn; with no shading the
// index is 0.
void TSectionSceneNew::DrawSoilLayers(ITaluvoPainter* painter)
{
    const int32_t n = FSectionData->GetSectionBoreholeCount();
    const TRef<ISoilLayerList> layers = FSectionData->GetSectionBoreholes()->GetItem(0)->GetSoilLayers();
    for (int32_t j = 0; j < FSectionData->GetSoilLayerCount(); ++j) {
        std::vector<double> tops, bottoms;
        for (int32_t i = 0; i < n; ++i) {
            tops.push_back(FSectionData->GetH1s(i, j));
            bottoms.push_back(FSectionData->GetH2s(i, j));
        }
        const TRef<IKVPointList> area = LayerArea(tops, bottoms);
        const TRef<ISoilLayer> layer = layers->GetItem(j);
        const TRef<ISoil> soil = layer ? layer->GetSoil() : nullptr;
        if (soil) {
            const TRef<IShading> shading = soil->GetShading();
            painter->DrawSoilArea(soil->GetIGE(), soil->GetName(), shading ? shading->GetIndex() : 0, area.get());
        } else if (n == 1) {
            // A layer without a soil is an empty area, as in a borehole column.
            painter->DrawSoilArea(QString(), QString(), 0, area.get());
        }
    }
}

// The top of layer 0 at each borehole; one column gives a flat line across the whole width.
TRef<IKVPointList> TSectionSceneNew::GroundLine()
{
    TRef<IKVPointList> ground = MakeCounted<TKVPointList>();
    const int32_t n = FSectionData->GetSectionBoreholeCount();
    if (n == 1) {
        ground->AddNew(0, FSectionData->GetH1s(0, 0));
        ground->AddNew(FSectionData->GetVisW(), FSectionData->GetH1s(0, 0));
        return ground;
    }
    for (int32_t i = 0; i < n; ++i)
        ground->AddNew(PosOf(i), FSectionData->GetH1s(i, 0));
    return ground;
}

// Water layer j takes its top and bottom from each borehole, in the same layout as the soil
// layers.
void TSectionSceneNew::DrawWaterLayers(ITaluvoPainter* painter)
{
    const int32_t n = FSectionData->GetSectionBoreholeCount();
    for (int32_t j = 0; j < FSectionData->GetWaterLayerCount(); ++j) {
        std::vector<double> tops, bottoms;
        for (int32_t i = 0; i < n; ++i) {
            tops.push_back(FSectionData->GetWH1s(i, j));
            bottoms.push_back(FSectionData->GetWH2s(i, j));
        }
        const TRef<IKVPointList> area = LayerArea(tops, bottoms);
        // A water layer with an unset level has no shape to draw.
        if (AllFinite(area.get()))
            painter->DrawWaterLayer(PolygonOf(area.get()).get());
    }
}

// Both labels sit at the ground level of their borehole.
void TSectionSceneNew::DrawLabels(ITaluvoPainter* painter)
{
    const int32_t n = FSectionData->GetSectionBoreholeCount();
    painter->DrawLabel(QStringLiteral("1"), PosOf(0), FSectionData->GetH1s(0, 0));
    // One column ends at the width's far side.
    const double end = n == 1 ? PosOf(1) : PosOf(n - 1);
    painter->DrawLabel(QStringLiteral("2"), end, FSectionData->GetH1s(n - 1, 0));
}

// Any missing tool or crossing list leaves no plates drawn. Start and end fractions along the line
// are scaled to the width, and the mark's level is the negated value at the crossing's parameter.
void TSectionSceneNew::DrawPlates(ITaluvoPainter* painter, IKVPointList* groundLine)
{
    const TRef<IModelTools> tools = FProjectContainer->Project()->GetModelTools();
    const TRef<IPlateSectionTool> sectionTool = tools ? tools->GetPlateSectionTool() : nullptr;
    const TRef<IPlateCrossingList> crossings = sectionTool ? sectionTool->GetCrossings(FX1, FY1, FX2, FY2) : nullptr;
    const double w = FSectionData->GetVisW();
    for (int32_t i = 0; crossings && i < crossings->GetCount(); ++i) {
        const TRef<IPlateCrossing> crossing = crossings->GetItem(i);
        const double start = crossing->GetStartFraction();
        const double end = crossing->GetEndFraction();
        if (std::isnan(start) || std::isnan(end))
            continue;
        painter->DrawSectionPolyline(groundLine, start * w, end * w, -crossing->GetValueAt(crossing->GetParam()));
    }
}

// Jet and pile fields are treated alike. Each field's contour is projected onto the plan line as
// fractional stretches, and each stretch is marked from the depth down by the length; for example,
// depth 2 and length 5 mark 2 to -3.
void TSectionSceneNew::DrawFields(ITaluvoPainter* painter)
{
    const TRef<IModel> model = FProjectContainer->Project()->GetModel();
    if (!model)
        return;
    const TRef<IKVLine> planLine = MakeCounted<TKVLine>(FX1, FY1, FX2, FY2);
    const double w = FSectionData->GetVisW();
    for (const TRef<IJetFieldList>& fields : {model->GetJetFields(), model->GetPileFields()}) {
        for (int32_t i = 0; fields && i < fields->GetCount(); ++i) {
            const TRef<IJetField> field = fields->GetItem(i);
            const double top = field->GetDepth();
            const double bottom = top - field->GetLength();
            const TRef<IKVLine1DList> stretches =
                PolygonHelper->ProjectPolygonOnLine(field->GetContour().get(), planLine.get());
            for (int32_t k = 0; stretches && k < stretches->GetCount(); ++k) {
                const TRef<IKVLine1D> stretch = stretches->GetItem(k);
                painter->DrawSectionMark(stretch->GetX1() * w, top, stretch->GetX2() * w, bottom);
            }
        }
    }
}

void TSectionSceneNew::DrawScales(ITaluvoPainter* painter)
{
    // The negated comparisons below also replace a NaN step. If CalcGridParams fails, no scale or
    // grid is drawn.
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    if (!painter->CalcGridParams(GridMinStepX, GridMinStepY, x0, y0, dx, dy))
        return;
    // A step raised to the minimum keeps its origin on a multiple of the
    // new step: ticks stay at whole metres and their labels true.
    if (!(dx >= MinScaleStep)) {
        dx = MinScaleStep;
        // Example: x0=3.7 with dx raised from 0.5 to 1 gives x0=3.
        x0 = std::floor(x0 / dx) * dx;
    }
    if (!(dy >= MinScaleStep)) {
        dy = MinScaleStep;
        y0 = std::floor(y0 / dy) * dy;
    }
    painter->DrawScaleX(x0, dx);
    painter->DrawDepthScale(y0, dy);
    painter->DrawGrid(x0, y0, dx, dy);
}
