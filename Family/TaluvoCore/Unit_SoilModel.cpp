/*
 * Turns the project's geology into a read-only TSoilModel for the calculation kernels, and turns
 * computed soil columns back into borehole objects. ReadSoilModel copies the soils first, so that
 * SoilIndex can map each borehole layer's soil to its table index. It then reads every borehole
 * with a finite mouth point and hands that set to the interpolator, whose refusals become Errors.
 * TCalculatedBorehole goes the other way: it rebuilds layers, water levels and overburden stresses
 * from a column and the same model.
 */
#include "Family/TaluvoCore/Unit_SoilModel.h"

#include "Family/TaluvoCore/Unit_SchemeCheck.h"

#include "Common/Unit_SoilNames.h"

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool HasFinitePosition(IBorehole* borehole)
{
    TRef<IKVPoint3d> p = borehole->GetPosition();
    return std::isfinite(p->GetX()) && std::isfinite(p->GetY()) && std::isfinite(p->GetZ());
}

// SoilRefs, Soils and SoilCaptions are appended together, so index i names the same soil in all
// three.
void ReadSoils(IProjectSoilList* soils, TSoilModel& model)
{
    for (int32_t i = 0; i < soils->GetCount(); ++i) {
        TRef<ISoil> soil = soils->GetItem(i);
        TaluvoCalc::TSoil s{soil->GetE(), soil->GetGamma(), soil->GetGammaSat()};
        s.Phi = soil->GetPhi();
        s.C = soil->GetC();
        s.IL = soil->GetIL();
        s.Sr = soil->GetSr();
        s.Nu = soil->GetNu();
        s.Group = SoilGroup(soil->GetName(), s.IL);
        model.Soils.push_back(s);
        model.SoilCaptions.push_back(QuotedCaption(soil.get()));
        model.SoilRefs.push_back(std::move(soil));
    }
}

// Matches by object identity, so two soils with equal data stay distinct. A null soil, or one not
// in the table, gives -1.
int32_t SoilIndex(const TSoilModel& model, ISoil* soil)
{
    if (!soil)
        return -1;
    for (size_t i = 0; i < model.SoilRefs.size(); ++i)
        if (model.SoilRefs[i].get() == soil)
            return static_cast<int32_t>(i);
    return -1;
}

TaluvoCalc::TBorehole ReadBorehole(IBorehole* borehole, const TSoilModel& model)
{
    TaluvoCalc::TBorehole b;
    TRef<IKVPoint3d> p = borehole->GetPosition();
    b.X = p->GetX();
    b.Y = p->GetY();
    b.MouthZ = p->GetZ();
    TRef<ISoilLayerList> layers = borehole->GetSoilLayers();
    for (int32_t i = 0; i < layers->GetCount(); ++i) {
        TRef<ISoilLayer> layer = layers->GetItem(i);
        TRef<ISoil> soil = layer->GetSoil();
        // A layer keeps its place even when its soil is unknown. It gets soil -1, which the
        // interpolator refuses.
        b.Layers.push_back({SoilIndex(model, soil.get()), layer->GetThickness()});
    }
    TRef<IWaterLayerList> water = borehole->GetWaterLayers();
    for (int32_t i = 0; i < water->GetCount(); ++i)
        b.Water.push_back({water->GetItem(i)->GetGroundwaterLevelRel(), water->GetItem(i)->GetAquitardLevelRel()});
    return b;
}

} // namespace

TaluvoCalc::TSoilGroup SoilGroup(const QString& soilName, double il)
{
    using enum TaluvoCalc::TSoilGroup;
    const QString text = NormalizedSoilName(soilName);
    switch (SoilTypeByWords(soilName)) {
    case TSoilType::stSandGravel:
        return sgCoarse;
    case TSoilType::stSand:
        // The silty stem is tested before the fine one, so a name carrying both falls into the
        // silty group.
        if (text.contains(QStringLiteral("пылеват")))
            return sgSiltySand;
        if (text.contains(QStringLiteral("мелк")))
            return sgFineSand;
        // Coarse or medium; a sand whose name tells no grain size has no group.
        return text.contains(QStringLiteral("крупн")) || text.contains(QStringLiteral("средн")) ? sgCoarse : sgUnknown;
    case TSoilType::stGravel:
        // A coarse-grained soil with a finite liquidity index counts as clayey. With NaN or an
        // infinite index it stays coarse.
        return std::isfinite(il) ? sgClayey : sgCoarse;
    case TSoilType::stSandyLoam:
    case TSoilType::stLoam:
    case TSoilType::stClay:
        return sgClayey;
    default:
        return sgUnknown;
    }
}

std::shared_ptr<const TSoilModel> ReadSoilModel(IGeology* geology)
{
    auto model = std::make_shared<TSoilModel>();
    ReadSoils(geology->GetSoils().get(), *model);
    TRef<IBoreholeList> list = geology->GetBoreholes();
    std::vector<TaluvoCalc::TBorehole> boreholes;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (TRef<IBorehole> borehole = list->GetItem(i); HasFinitePosition(borehole.get())) {
            boreholes.push_back(ReadBorehole(borehole.get(), *model));
            model->Boreholes.push_back(std::move(borehole));
        }
    model->Errors = model->Interpolator.Build(std::move(boreholes));
    return model;
}

int32_t TSoilModel::NaturalSoil(int32_t soil) const
{
    // Reinforced soils sit after the project's own. With 5 soils and 2 reinforced, projectSoils is
    // 3, so soil 4 maps to ReinforcedFrom[1], while soils 2 and -1 map to themselves.
    const size_t projectSoils = Soils.size() - ReinforcedFrom.size();
    return soil >= 0 && static_cast<size_t>(soil) >= projectSoils
               ? ReinforcedFrom[static_cast<size_t>(soil) - projectSoils]
               : soil;
}

// ---------------------------------------------------------------- boreholes

TCalculatedBorehole::TCalculatedBorehole(double x, double y, const TaluvoCalc::TSoilColumn& column,
                                         const TSoilModel& soils)
    : TBorehole(nullptr, x, y, column.MouthZ)
{
    for (size_t i = 0; i < column.Layers.size(); ++i)
        AddSoilLayer(soils, column.Layers[i].Soil, column.LayerTop(static_cast<int32_t>(i)), column.Layers[i].Bottom,
                     column.ExploredDepth);
    AddWaterAndStresses(column, soils);
}

TCalculatedBorehole::TCalculatedBorehole(double x, double y, const TaluvoCalc::TSoilColumn& column,
                                         const TSoilModel& soils, std::span<const double> unitBottoms)
    : TBorehole(nullptr, x, y, column.MouthZ)
{
    const std::vector<int32_t>& unitSoils = soils.Interpolator.UnitSoils();
    // Unit u starts at the previous unit's bottom, and the first at the mouth. Bottoms {2, 2, 5}
    // give the second unit thickness 0. Bottoms {2, inf, inf} with explored depth 10 give
    // thicknesses 2, 8 and 0, because the third top is infinite. The loop stops at the shorter of
    // the two lists.
    for (size_t u = 0; u < unitBottoms.size() && u < unitSoils.size(); ++u)
        AddSoilLayer(soils, unitSoils[u], u == 0 ? 0 : unitBottoms[u - 1], unitBottoms[u], column.ExploredDepth);
    AddWaterAndStresses(column, soils);
}

// A layer from top to bottom (depths below the mouth). A bottom without end
// is shown at the explored depth (NaN when that is not below the top); a
// layer under one without end has no thickness.
void TCalculatedBorehole::AddSoilLayer(const TSoilModel& soils, int32_t soil, double top, double bottom,
                                       double explored)
{
    double thickness = 0;
    if (std::isfinite(top))
        thickness = (std::isfinite(bottom) ? bottom : explored > top ? explored : NaN) - top;
    const bool known = soil >= 0 && soil < static_cast<int32_t>(soils.SoilRefs.size());
    // An out-of-range index, including -1, adds the layer with a null soil so that the layer count
    // still matches the column.
    GetSoilLayers()->AddLayer(known ? soils.SoilRefs[static_cast<size_t>(soil)] : nullptr, thickness);
}

void TCalculatedBorehole::AddWaterAndStresses(const TaluvoCalc::TSoilColumn& column, const TSoilModel& soils)
{
    for (const TaluvoCalc::TWaterLevel& w : column.Water)
        GetWaterLayers()->AddLayer(w.Groundwater, std::isfinite(w.Aquitard) ? w.Aquitard : NaN, NaN, NaN, NaN);
    // The stresses are built from the column alone, whichever constructor laid out the layers.
    FOverburden.Build(column, soils.Soils);
}

// A depth of 0, a negative depth or NaN fails depth > 0 and yields 0, so the overburden is only
// asked for depths below the mouth.
double TCalculatedBorehole::GetSzg(int32_t, double depth) { return depth > 0 ? FOverburden.Szg(depth) : 0; }

double TCalculatedBorehole::GetSzw(int32_t, double depth) { return depth > 0 ? FOverburden.Szw(depth) : 0; }
