#include "Family/ProjectFile/Unit_ProjectModel.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/ProjectFile/Unit_ProjectSchema.h"

#include "Common/Geometry/Classes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace ProjectFile {

namespace {

// ================================================================ collecting

TIdentity IdentityOf(IModelObject& object)
{
    return {object.GetID(), object.GetName(), object.GetIsEnabled(), object.GetIsVisible()};
}

template <class I> TValues ValuesOf(TPropertyTable<I> table, I& object)
{
    TValues values;
    for (const TProperty<I>& property : table)
        values.push_back(property.Get(object));
    return values;
}

TPointData PointOf(IKVPoint& point) { return {point.GetX(), point.GetY(), point.GetID()}; }

std::vector<TPointData> PointsOf(IKVPointList* list)
{
    std::vector<TPointData> points;
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
        points.push_back(PointOf(*list->GetItem(i)));
    return points;
}

TPolygonData PolygonOf(IKVPolygon* polygon)
{
    if (!polygon)
        return {};
    return {polygon->GetID(), PointsOf(polygon->GetPoints().get()), polygon->GetIsAllowSelfCrossing()};
}

TSettingsData SettingsOf(ISettings& settings)
{
    TSettingsData data;
    for (const TSetting& setting : SettingsTable())
        data.Values.push_back(setting.Property.Get(settings));
    TRef<ISettingsFields> fields = settings.GetFields();
    data.HasOneFields = true;
    for (int32_t i = 0; i < fields->GetOneFieldSettingsCount(); ++i) {
        TRef<IOneField2DSettings> entry = fields->GetOneFieldSettings(i);
        std::vector<std::optional<double>> values;
        for (const auto& property : OneFieldProperties())
            values.push_back(property.Get(*entry));
        data.OneFields.push_back(std::move(values));
    }
    return data;
}

TBoreholeData BoreholeOf(IBorehole& borehole)
{
    TBoreholeData data;
    data.Identity = IdentityOf(borehole);
    TRef<IKVPoint3d> mouth = borehole.GetPosition();
    data.Mouth = {mouth->GetX(), mouth->GetY(), -1};
    data.Z = mouth->GetZ();
    TRef<ISoilLayerList> soilLayers = borehole.GetSoilLayers();
    for (int32_t i = 0; i < soilLayers->GetCount(); ++i) {
        TRef<ISoilLayer> layer = soilLayers->GetItem(i);
        TRef<ISoil> soil = layer->GetSoil();
        data.SoilLayers.push_back({IdentityOf(*layer), soil ? soil->GetID() : -1, layer->GetThickness()});
    }
    TRef<IWaterLayerList> waterLayers = borehole.GetWaterLayers();
    for (int32_t i = 0; i < waterLayers->GetCount(); ++i) {
        TRef<IWaterLayer> layer = waterLayers->GetItem(i);
        data.WaterLayers.push_back({IdentityOf(*layer), ValuesOf(WaterLayerProperties(), *layer)});
    }
    return data;
}

// The plate's vertices once each (by object), and its polygons as indices.
TPlateData PlateOf(IPlate& plate)
{
    TPlateData data{IdentityOf(plate), ValuesOf(PlateProperties(), plate), {}, {}};
    std::map<IInterface*, int32_t> indexOf;
    TRef<IKVPolygonList> polygons = plate.GetPolygons();
    for (int32_t i = 0; i < polygons->GetCount(); ++i) {
        TRef<IKVPolygon> polygon = polygons->GetItem(i);
        TPlatePolygonData polygonData{polygon->GetID(), {}, polygon->GetIsAllowSelfCrossing()};
        TRef<IKVPointList> points = polygon->GetPoints();
        for (int32_t j = 0; j < points->GetCount(); ++j) {
            TRef<IKVPoint> point = points->GetItem(j);
            const auto [it, added] =
                indexOf.try_emplace(QueryRef<IInterface>(point).get(), static_cast<int32_t>(data.Points.size()));
            if (added)
                data.Points.push_back(PointOf(*point));
            polygonData.PointIndices.push_back(it->second);
        }
        data.Polygons.push_back(std::move(polygonData));
    }
    return data;
}

TLinearLoadEndData LinearLoadEndOf(ILinearLoadEnd& end)
{
    TRef<IKVPoint> point = end.GetPoint();
    return {IdentityOf(end), {point->GetX(), point->GetY(), -1}, end.GetValue()};
}

// Records of soils whose values are all unset are left out: a load makes
// them anew as they were.
std::vector<TJetSoilData> JetSoilsOf(IJetField& field)
{
    std::vector<TJetSoilData> records;
    for (int32_t i = 0; i < field.GetJetSoilCount(); ++i) {
        TRef<IJetSoil> record = field.GetJetSoil(i);
        TRef<ISoil> soil = record ? record->GetSoil() : nullptr;
        if (!soil)
            continue;
        TValues values = ValuesOf(JetSoilProperties(), *record);
        if (std::any_of(values.begin(), values.end(), [](double v) { return !std::isnan(v); }))
            records.push_back({soil->GetID(), std::move(values)});
    }
    return records;
}

TJetFieldData FieldOf(IJetField& field)
{
    TJetFieldData data;
    data.Identity = IdentityOf(field);
    data.Values = ValuesOf(JetFieldProperties(), field);
    data.JetSoils = JetSoilsOf(field);
    TRef<IJetFieldRegular> regular;
    data.IsRegular = Supports(&field, regular);
    if (data.IsRegular) {
        data.RegularValues = ValuesOf(RegularFieldProperties(), *regular);
        data.Contour = PolygonOf(field.GetContour().get());
        TRef<IKVPoint> origin = regular->GetOrigin();
        data.Origin = {origin->GetX(), origin->GetY(), -1};
    } else if (TRef<IJetFieldIrregular> irregular = QueryRef<IJetFieldIrregular>(&field)) {
        data.Columns = PointsOf(irregular->GetColumns().get());
    }
    return data;
}

template <class T, class List, class Collect> TListData<T> ListOf(List& list, Collect collect)
{
    TListData<T> data;
    data.IsVisible = list.GetIsVisible();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        data.Items.push_back(collect(*list.GetItem(i)));
    return data;
}

std::vector<TBoundaryConditionData> BoundaryConditionsOf(IBoundaryConditions& conditions)
{
    std::vector<TBoundaryConditionData> data;
    TBoundaryConditionData condition;
    for (int32_t i = 0; conditions.GetEdge(i, condition.PointIndex1, condition.PointIndex2); ++i) {
        condition.Values = ValuesOf(BoundaryConditionProperties(),
                                    *conditions.GetCondition(condition.PointIndex1, condition.PointIndex2));
        data.push_back(condition);
    }
    return data;
}

TModelData ModelOf(IModel& model)
{
    TModelData data;
    TRef<IGeology> geology = model.GetGeology();
    data.Soils = ListOf<TSoilData>(*geology->GetSoils(), [](ISoil& soil) {
        return TSoilData{IdentityOf(soil), soil.GetIGE(), ValuesOf(SoilProperties(), soil)};
    });
    data.Boreholes = ListOf<TBoreholeData>(*geology->GetBoreholes(), BoreholeOf);
    data.Plates = ListOf<TPlateData>(*model.GetPlates(), PlateOf);
    TRef<ILoadCollection> loads = model.GetLoads();
    data.LoadsVisible = loads->GetIsVisible();
    data.PointLoads = ListOf<TPointLoadData>(*loads->GetPointLoads(), [](IPointLoad& load) {
        return TPointLoadData{IdentityOf(load), PointOf(*load.GetPosition()), ValuesOf(PointLoadProperties(), load)};
    });
    data.LinearLoads = ListOf<TLinearLoadData>(*loads->GetLinearLoads(), [](ILinearLoad& load) {
        return TLinearLoadData{IdentityOf(load), LinearLoadEndOf(*load.GetStartPoint()),
                               LinearLoadEndOf(*load.GetEndPoint())};
    });
    data.AreaLoads = ListOf<TAreaLoadData>(*loads->GetAreaLoads(), [](IAreaLoad& load) {
        return TAreaLoadData{IdentityOf(load), PolygonOf(load.GetPolygon().get()), load.GetValue()};
    });
    data.PlatePressures = ListOf<TPlatePressureData>(*loads->GetPlatePressures(), [](IPlatePressure& pressure) {
        TRef<IPlate> plate = pressure.GetPlate();
        return TPlatePressureData{IdentityOf(pressure), plate ? plate->GetID() : -1, pressure.GetValue()};
    });
    data.JetFields = ListOf<TJetFieldData>(*model.GetJetFields(), FieldOf);
    data.PileFields = ListOf<TJetFieldData>(*model.GetPileFields(), FieldOf);
    data.BoundaryConditions = BoundaryConditionsOf(*model.GetBoundaryConditions());
    return data;
}

TSubstrateGroupData GroupOf(ISubstrateGroup& group)
{
    TSubstrateGroupData data;
    for (int32_t i = 0; i < group.GetLineCount(); ++i) {
        std::array<double, 4>& line = data.Lines.emplace_back();
        group.GetLine(i, line[0], line[1], line[2], line[3]);
    }
    for (int32_t i = 0; i < group.GetPointCount(); ++i) {
        std::array<double, 2>& point = data.Points.emplace_back();
        group.GetPoint(i, point[0], point[1]);
    }
    for (int32_t i = 0; i < group.GetCircleCount(); ++i) {
        std::array<double, 3>& circle = data.Circles.emplace_back();
        group.GetCircle(i, circle[0], circle[1], circle[2]);
    }
    for (int32_t i = 0; i < group.GetTextCount(); ++i)
        data.Texts.push_back(group.GetText(i));
    return data;
}

// An underlay is kept as it is placed: its primitives where they are shown
// now, its frame as it is.
TSubstrateData SubstrateOf(ISubstrate& substrate)
{
    TSubstrateData data{IdentityOf(substrate), PointsOf(substrate.GetFrame().get()), {}};
    for (int32_t i = 0; i < substrate.GetGroupCount(); ++i)
        data.Groups.push_back(GroupOf(*substrate.GetGroup(i)));
    return data;
}

TAuxData AuxOf(IAuxGeometry& aux)
{
    TAuxData data;
    data.Substrates = ListOf<TSubstrateData>(*aux.GetSubstrates(), SubstrateOf);
    TRef<ISectionLineSource> line = aux.GetSectionLineSource();
    data.SectionLine.Identity = IdentityOf(*line);
    data.SectionLine.Index = line->GetIndex();
    TRef<IKVPointList> points = line->GetLinePoints();
    data.SectionLine.HasPoints = static_cast<bool>(points);
    data.SectionLine.Points = PointsOf(points.get());
    return data;
}

// ================================================================ checking

[[noreturn]] void Refuse(const QString& what) { throw EProjectFileError(what); }

template <class T> std::set<int32_t> CheckIDs(const std::vector<T>& items, const QString& listName)
{
    std::set<int32_t> ids;
    for (const T& item : items)
        if (item.Identity.ID != -1 && !ids.insert(item.Identity.ID).second)
            Refuse(QStringLiteral("идентификатор %1 повторяется в списке «%2»").arg(item.Identity.ID).arg(listName));
    return ids;
}

void CheckPointIDs(const std::vector<TPointData>& points, const QString& owner)
{
    std::set<int32_t> ids;
    for (const TPointData& point : points)
        if (point.ID != -1 && !ids.insert(point.ID).second)
            Refuse(QStringLiteral("идентификатор точки %1 повторяется (%2)").arg(point.ID).arg(owner));
}

void CheckSoilReference(const std::set<int32_t>& soils, int32_t soilID, const QString& owner)
{
    if (soilID != -1 && !soils.contains(soilID))
        Refuse(QStringLiteral("%1 ссылается на несуществующий грунт %2").arg(owner).arg(soilID));
}

QString Named(const QString& kind, const TIdentity& identity)
{
    return identity.ID == -1 ? kind : QStringLiteral("%1 %2").arg(kind).arg(identity.ID);
}

void CheckBoreholes(const TModelData& model, const std::set<int32_t>& soils)
{
    CheckIDs(model.Boreholes.Items, QStringLiteral("Скважины"));
    for (const TBoreholeData& borehole : model.Boreholes.Items) {
        const QString owner = Named(QStringLiteral("скважина"), borehole.Identity);
        CheckIDs(borehole.SoilLayers, owner);
        CheckIDs(borehole.WaterLayers, owner);
        for (const TSoilLayerData& layer : borehole.SoilLayers)
            CheckSoilReference(soils, layer.SoilID, owner);
    }
}

std::set<int32_t> CheckPlates(const TModelData& model)
{
    const std::set<int32_t> plates = CheckIDs(model.Plates.Items, QStringLiteral("Плиты"));
    for (const TPlateData& plate : model.Plates.Items) {
        const QString owner = Named(QStringLiteral("плита"), plate.Identity);
        if (plate.Polygons.empty())
            Refuse(QStringLiteral("%1 без контура").arg(owner));
        for (const TPlatePolygonData& polygon : plate.Polygons)
            if (polygon.PointIndices.size() < 3)
                Refuse(QStringLiteral("у контура (%1) меньше трёх вершин").arg(owner));
    }
    return plates;
}

void CheckLoads(const TModelData& model, const std::set<int32_t>& plates)
{
    CheckIDs(model.PointLoads.Items, QStringLiteral("Сосредоточенные нагрузки"));
    CheckIDs(model.LinearLoads.Items, QStringLiteral("Полосовые нагрузки"));
    CheckIDs(model.AreaLoads.Items, QStringLiteral("Распределенные нагрузки"));
    for (const TAreaLoadData& load : model.AreaLoads.Items)
        if (load.Polygon.Points.size() < 3)
            Refuse(QStringLiteral("у контура (%1) меньше трёх вершин")
                       .arg(Named(QStringLiteral("распределенная нагрузка"), load.Identity)));
    CheckIDs(model.PlatePressures.Items, QStringLiteral("Давления на плиты"));
    std::set<int32_t> pressed;
    for (const TPlatePressureData& pressure : model.PlatePressures.Items) {
        if (!plates.contains(pressure.PlateID))
            Refuse(QStringLiteral("давление относится к несуществующей плите %1").arg(pressure.PlateID));
        if (!pressed.insert(pressure.PlateID).second)
            Refuse(QStringLiteral("у плиты %1 два давления").arg(pressure.PlateID));
    }
}

// An edge joins two points, each named once, as the smaller index first.
void CheckBoundaryConditions(const std::vector<TBoundaryConditionData>& conditions)
{
    std::set<std::pair<int32_t, int32_t>> edges;
    for (const TBoundaryConditionData& condition : conditions) {
        const auto edge = std::minmax(condition.PointIndex1, condition.PointIndex2);
        if (edge.first < 0)
            Refuse(QStringLiteral("граничное условие у ребра с отрицательным номером точки"));
        if (!edges.insert(edge).second)
            Refuse(QStringLiteral("граничное условие ребра %1–%2 задано дважды").arg(edge.first).arg(edge.second));
    }
}

void CheckFields(const TListData<TJetFieldData>& fields, const std::set<int32_t>& soils, const QString& listName)
{
    CheckIDs(fields.Items, listName);
    for (const TJetFieldData& field : fields.Items) {
        const QString owner = Named(QStringLiteral("поле"), field.Identity);
        CheckPointIDs(field.Columns, owner);
        std::set<int32_t> recorded;
        for (const TJetSoilData& record : field.JetSoils) {
            CheckSoilReference(soils, record.SoilID, owner);
            if (!recorded.insert(record.SoilID).second)
                Refuse(QStringLiteral("%1: грунт %2 описан дважды").arg(owner).arg(record.SoilID));
        }
    }
}

void CheckAux(const TAuxData& aux)
{
    CheckIDs(aux.Substrates.Items, QStringLiteral("Области DXF"));
    for (const TSubstrateData& substrate : aux.Substrates.Items)
        if (!substrate.Frame.empty() && substrate.Frame.size() != 4)
            Refuse(QStringLiteral("у рамки (%1) не четыре угла")
                       .arg(Named(QStringLiteral("подложка"), substrate.Identity)));
}

// ================================================================ building

// The IDs of the items of one list: the recorded ones, and for an item
// recorded without one the next number above all recorded (the list would
// number it from the items it holds so far, and a later recorded ID could
// then meet it).
class TIDs
{
public:
    template <class T> explicit TIDs(const std::vector<T>& items)
    {
        for (const T& item : items)
            FNext = std::max(FNext, IDOf(item) + 1);
    }
    int32_t operator()(int32_t recorded) { return recorded != -1 ? recorded : FNext++; }

private:
    static int32_t IDOf(const TPointData& point) { return point.ID; }
    template <class T> static int32_t IDOf(const T& item) { return item.Identity.ID; }

    int32_t FNext = 1;
};

// The recorded identity; ID -1 keeps the object's own.
void ApplyIdentity(IModelObject& object, const TIdentity& identity, int32_t id)
{
    if (id != -1)
        object.SetID(id);
    object.SetName(identity.Name);
    object.SetIsEnabled(identity.IsEnabled);
    object.SetIsVisible(identity.IsVisible);
}

void ApplyIdentity(IModelObject& object, const TIdentity& identity) { ApplyIdentity(object, identity, identity.ID); }

template <class I> void ApplyValues(TPropertyTable<I> table, I& object, const TValues& values)
{
    for (size_t i = 0; i < table.size(); ++i)
        table[i].Set(object, values.at(i));
}

template <class T> T& Accepted(const TRef<T>& object, const QString& what)
{
    if (!object)
        Refuse(QStringLiteral("расчётное ядро не приняло объект: %1").arg(what));
    return *object;
}

// The points of a list take the recorded IDs (also -1: a list gives an ID to
// a point that joins it), or, with numberMissing, new ones where none is
// recorded.
void ApplyPointIDs(IKVPointList& list, const std::vector<TPointData>& points, const QString& owner,
                   bool numberMissing = false)
{
    if (list.GetCount() != static_cast<int32_t>(points.size()))
        Refuse(QStringLiteral("расчётное ядро не приняло вершины: %1").arg(owner));
    TIDs ids(points);
    for (size_t i = 0; i < points.size(); ++i)
        list.GetItem(static_cast<int32_t>(i))->SetID(numberMissing ? ids(points[i].ID) : points[i].ID);
}

// Points are made by the lists themselves (AddNew, CreateNew), so the core's
// lists hold points of the core's making: the project must hold no object of
// this library's making, since the program unloads the library after a load.
// The factories that take a polygon copy the points given by cloning them,
// so those copies are replaced here.
void AddListPoints(IKVPointList& list, const std::vector<TPointData>& points, const QString& owner,
                   bool numberMissing = false)
{
    for (const TPointData& point : points)
        list.AddNew(point.X, point.Y);
    ApplyPointIDs(list, points, owner, numberMissing);
}

void ReplaceByCorePoints(IKVPointList& list, const std::vector<TPointData>& points, const QString& owner)
{
    if (list.GetCount() != static_cast<int32_t>(points.size()))
        Refuse(QStringLiteral("расчётное ядро не приняло вершины: %1").arg(owner));
    for (size_t i = 0; i < points.size(); ++i)
        list.SetItem(static_cast<int32_t>(i), list.CreateNew(points[i].X, points[i].Y));
    ApplyPointIDs(list, points, owner);
}

// A polygon of this library's making, read by a factory during the call.
TRef<IKVPolygon> NewPolygon(const std::vector<TPointData>& points)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (const TPointData& point : points)
        polygon->GetPoints()->AddNew(point.X, point.Y);
    return polygon;
}

template <class T, class List> void ApplyListFlag(List& list, const TListData<T>& data)
{
    list.SetIsVisible(data.IsVisible);
}

class TModelBuilder
{
public:
    explicit TModelBuilder(IModel& model) : FModel(model) {}

    void Build(const TModelData& data)
    {
        BuildSoils(data.Soils);
        BuildBoreholes(data.Boreholes);
        BuildPlates(data.Plates);
        BuildLoads(data);
        BuildFields(*FModel.GetJetFields(), data.JetFields);
        BuildFields(*FModel.GetPileFields(), data.PileFields);
        BuildBoundaryConditions(*FModel.GetBoundaryConditions(), data.BoundaryConditions);
    }

private:
    void BuildSoils(const TListData<TSoilData>& data)
    {
        TRef<IProjectSoilList> soils = FModel.GetGeology()->GetSoils();
        soils->SetIsVisible(data.IsVisible);
        TIDs ids(data.Items);
        for (const TSoilData& soilData : data.Items) {
            TRef<ISoil> soil = soils->CreateSoil();
            ISoil& made = Accepted(soil, Named(QStringLiteral("грунт"), soilData.Identity));
            ApplyIdentity(made, soilData.Identity, ids(soilData.Identity.ID));
            made.SetIGE(soilData.IGE);
            ApplyValues(SoilProperties(), made, soilData.Values);
            soils->Add(soil);
            FSoils[made.GetID()] = soil;
        }
    }

    TRef<ISoil> Soil(int32_t id) const { return id == -1 ? nullptr : FSoils.at(id); }

    void BuildBoreholes(const TListData<TBoreholeData>& data)
    {
        TRef<IBoreholeList> boreholes = FModel.GetGeology()->GetBoreholes();
        boreholes->SetIsVisible(data.IsVisible);
        TIDs ids(data.Items);
        for (const TBoreholeData& boreholeData : data.Items) {
            const QString what = Named(QStringLiteral("скважина"), boreholeData.Identity);
            IBorehole& borehole = Accepted(boreholes->CreateBorehole(boreholeData.Mouth.X, boreholeData.Mouth.Y), what);
            ApplyIdentity(borehole, boreholeData.Identity, ids(boreholeData.Identity.ID));
            borehole.GetPosition()->SetZ(boreholeData.Z);
            TIDs soilLayerIDs(boreholeData.SoilLayers);
            for (const TSoilLayerData& layerData : boreholeData.SoilLayers) {
                TRef<ISoilLayer> layer =
                    borehole.GetSoilLayers()->AddLayer(Soil(layerData.SoilID), layerData.Thickness);
                ApplyIdentity(Accepted(layer, what), layerData.Identity, soilLayerIDs(layerData.Identity.ID));
            }
            TIDs waterLayerIDs(boreholeData.WaterLayers);
            for (const TWaterLayerData& layerData : boreholeData.WaterLayers) {
                IWaterLayer& layer = Accepted(borehole.GetWaterLayers()->AddNewLayer(), what);
                ApplyIdentity(layer, layerData.Identity, waterLayerIDs(layerData.Identity.ID));
                ApplyValues(WaterLayerProperties(), layer, layerData.Values);
            }
        }
    }

    void BuildPlates(const TListData<TPlateData>& data)
    {
        TRef<IPlateList> plates = FModel.GetPlates();
        plates->SetIsVisible(data.IsVisible);
        TIDs ids(data.Items);
        for (const TPlateData& plateData : data.Items) {
            const QString what = Named(QStringLiteral("плита"), plateData.Identity);
            TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
            for (const TPlatePolygonData& polygon : plateData.Polygons) {
                TRef<IKVPointList> points = contours->AddNew()->GetPoints();
                for (int32_t index : polygon.PointIndices)
                    points->AddNew(plateData.Points.at(static_cast<size_t>(index)).X,
                                   plateData.Points.at(static_cast<size_t>(index)).Y);
            }
            IPlate& plate = Accepted(plates->CreatePlate(contours.get()), what);
            ApplyIdentity(plate, plateData.Identity, ids(plateData.Identity.ID));
            ApplyValues(PlateProperties(), plate, plateData.Values);
            SetPlatePoints(plate, plateData, what);
            FPlates[plate.GetID()] = TRef<IPlate>(&plate);
        }
    }

    // The plate's vertices become points of the core, one object per
    // recorded point, shared between polygons as the records share it.
    static void SetPlatePoints(IPlate& plate, const TPlateData& data, const QString& what)
    {
        TRef<IKVPolygonList> polygons = plate.GetPolygons();
        if (polygons->GetCount() != static_cast<int32_t>(data.Polygons.size()))
            Refuse(QStringLiteral("расчётное ядро не приняло контур: %1").arg(what));
        std::map<int32_t, TRef<IKVPoint>> pointOf;
        for (size_t i = 0; i < data.Polygons.size(); ++i) {
            TRef<IKVPolygon> polygon = polygons->GetItem(static_cast<int32_t>(i));
            TRef<IKVPointList> points = polygon->GetPoints();
            const std::vector<int32_t>& indices = data.Polygons[i].PointIndices;
            if (points->GetCount() != static_cast<int32_t>(indices.size()))
                Refuse(QStringLiteral("расчётное ядро не приняло вершины: %1").arg(what));
            polygon->SetID(data.Polygons[i].ID);
            for (size_t j = 0; j < indices.size(); ++j) {
                const auto [it, added] = pointOf.try_emplace(indices[j]);
                if (added) {
                    const TPointData& point = data.Points.at(static_cast<size_t>(indices[j]));
                    it->second = points->CreateNew(point.X, point.Y);
                }
                points->SetItem(static_cast<int32_t>(j), it->second);
            }
            // The veto governs later additions only: set after the vertices,
            // it cannot drop one from an outline that a move made cross itself.
            polygon->SetIsAllowSelfCrossing(data.Polygons[i].IsAllowSelfCrossing);
        }
        for (const auto& [index, point] : pointOf)
            point->SetID(data.Points.at(static_cast<size_t>(index)).ID);
    }

    void BuildLoads(const TModelData& data)
    {
        TRef<ILoadCollection> loads = FModel.GetLoads();
        loads->SetIsVisible(data.LoadsVisible);
        TRef<IPointLoadList> pointLoads = loads->GetPointLoads();
        ApplyListFlag(*pointLoads, data.PointLoads);
        TIDs pointLoadIDs(data.PointLoads.Items);
        for (const TPointLoadData& loadData : data.PointLoads.Items) {
            const TValues& v = loadData.Values;
            IPointLoad& load = Accepted(
                pointLoads->CreatePointLoad(loadData.Position.X, loadData.Position.Y, v.at(0), v.at(1), v.at(2)),
                Named(QStringLiteral("сосредоточенная нагрузка"), loadData.Identity));
            ApplyIdentity(load, loadData.Identity, pointLoadIDs(loadData.Identity.ID));
            ApplyValues(PointLoadProperties(), load, v);
        }
        BuildLinearLoads(*loads->GetLinearLoads(), data.LinearLoads);
        BuildAreaLoads(*loads->GetAreaLoads(), data.AreaLoads);
        TRef<IPlatePressureList> pressures = loads->GetPlatePressures();
        ApplyListFlag(*pressures, data.PlatePressures);
        TIDs pressureIDs(data.PlatePressures.Items);
        for (const TPlatePressureData& pressureData : data.PlatePressures.Items) {
            IPlatePressure& pressure =
                Accepted(pressures->AddPressure(FPlates.at(pressureData.PlateID), pressureData.Value),
                         Named(QStringLiteral("давление на плиту"), pressureData.Identity));
            ApplyIdentity(pressure, pressureData.Identity, pressureIDs(pressureData.Identity.ID));
        }
    }

    static void BuildLinearLoads(ILinearLoadList& loads, const TListData<TLinearLoadData>& data)
    {
        ApplyListFlag(loads, data);
        TIDs ids(data.Items);
        for (const TLinearLoadData& loadData : data.Items) {
            const TLinearLoadEndData& a = loadData.Start;
            const TLinearLoadEndData& b = loadData.End;
            ILinearLoad& load = Accepted(
                loads.CreateLinearLoad(a.Point.X, a.Point.Y, a.Value, 0, 0, b.Point.X, b.Point.Y, b.Value, 0, 0),
                Named(QStringLiteral("полосовая нагрузка"), loadData.Identity));
            ApplyIdentity(load, loadData.Identity, ids(loadData.Identity.ID));
            ApplyIdentity(*load.GetStartPoint(), a.Identity);
            ApplyIdentity(*load.GetEndPoint(), b.Identity);
        }
    }

    static void BuildAreaLoads(IAreaLoadList& loads, const TListData<TAreaLoadData>& data)
    {
        ApplyListFlag(loads, data);
        TIDs ids(data.Items);
        for (const TAreaLoadData& loadData : data.Items) {
            const QString what = Named(QStringLiteral("распределенная нагрузка"), loadData.Identity);
            TRef<IKVPolygon> polygon = NewPolygon(loadData.Polygon.Points);
            IAreaLoad& load = Accepted(loads.CreateAreaLoad(polygon.get(), loadData.Value, 0), what);
            ApplyIdentity(load, loadData.Identity, ids(loadData.Identity.ID));
            TRef<IKVPolygon> made = load.GetPolygon();
            made->SetID(loadData.Polygon.ID);
            ReplaceByCorePoints(*made->GetPoints(), loadData.Polygon.Points, what);
            made->SetIsAllowSelfCrossing(loadData.Polygon.IsAllowSelfCrossing);
        }
    }

    void BuildFields(IJetFieldList& fields, const TListData<TJetFieldData>& data)
    {
        ApplyListFlag(fields, data);
        TIDs ids(data.Items);
        for (const TJetFieldData& fieldData : data.Items) {
            const QString what = Named(QStringLiteral("поле"), fieldData.Identity);
            IJetField& field =
                Accepted(fieldData.IsRegular ? fields.CreateRegularField() : fields.CreateIrregularField(), what);
            ApplyIdentity(field, fieldData.Identity, ids(fieldData.Identity.ID));
            ApplyValues(JetFieldProperties(), field, fieldData.Values);
            if (fieldData.IsRegular)
                BuildRegularField(Accepted(QueryRef<IJetFieldRegular>(&field), what), fieldData, what);
            else
                BuildIrregularField(Accepted(QueryRef<IJetFieldIrregular>(&field), what), fieldData, what);
            TRef<IProjectSoilList> soils = FModel.GetGeology()->GetSoils();
            for (const TJetSoilData& record : fieldData.JetSoils) {
                const int32_t index = soils->IndexOf(FSoils.at(record.SoilID));
                ApplyValues(JetSoilProperties(), Accepted(field.GetJetSoil(index), what), record.Values);
            }
        }
    }

    static void BuildRegularField(IJetFieldRegular& field, const TJetFieldData& data, const QString& what)
    {
        IKVPolygon& contour = Accepted(field.GetContour(), what);
        contour.SetID(data.Contour.ID);
        contour.GetPoints()->Clear();
        AddListPoints(*contour.GetPoints(), data.Contour.Points, what);
        contour.SetIsAllowSelfCrossing(data.Contour.IsAllowSelfCrossing);
        field.GetOrigin()->SetData(data.Origin.X, data.Origin.Y);
        ApplyValues(RegularFieldProperties(), field, data.RegularValues);
    }

    static void BuildIrregularField(IJetFieldIrregular& field, const TJetFieldData& data, const QString& what)
    {
        // The editor finds columns by their IDs.
        AddListPoints(*field.GetColumns(), data.Columns, what, true);
    }

    static void BuildBoundaryConditions(IBoundaryConditions& conditions,
                                        const std::vector<TBoundaryConditionData>& data)
    {
        for (const TBoundaryConditionData& conditionData : data)
            ApplyValues(BoundaryConditionProperties(),
                        Accepted(conditions.GetCondition(conditionData.PointIndex1, conditionData.PointIndex2),
                                 QStringLiteral("граничное условие")),
                        conditionData.Values);
    }

    IModel& FModel;
    std::map<int32_t, TRef<ISoil>> FSoils;
    std::map<int32_t, TRef<IPlate>> FPlates;
};

void FillSubstrate(ISubstrate& substrate, const TSubstrateData& data, int32_t id)
{
    ApplyIdentity(substrate, data.Identity, id);
    for (const TSubstrateGroupData& groupData : data.Groups) {
        TRef<ISubstrateGroup> group = substrate.AddGroup();
        for (const auto& line : groupData.Lines)
            group->AddLine(line[0], line[1], line[2], line[3]);
        for (const auto& point : groupData.Points)
            group->AddPoint(point[0], point[1]);
        for (const auto& circle : groupData.Circles)
            group->AddCircle(circle[0], circle[1], circle[2]);
        for (const TSubstrateText& text : groupData.Texts)
            group->AddText(text);
    }
    if (data.Frame.empty()) {
        substrate.FitFrame();
        return;
    }
    TRef<IKVPointList> frame = substrate.GetFrame();
    frame->Clear();
    AddListPoints(*frame, data.Frame, data.Identity.Name);
}

void BuildAux(IAuxGeometry& aux, const TAuxData& data)
{
    TRef<ISubstrateList> substrates = aux.GetSubstrates();
    substrates->SetIsVisible(data.Substrates.IsVisible);
    TIDs ids(data.Substrates.Items);
    for (const TSubstrateData& substrate : data.Substrates.Items)
        BuildSubstrate(*substrates, substrate, ids(substrate.Identity.ID));
    const TSectionLineData& lineData = data.SectionLine;
    TRef<ISectionLineSource> line = aux.GetSectionLineSource();
    ApplyIdentity(*line, lineData.Identity);
    line->SetIndex(lineData.Index);
    if (!lineData.HasPoints)
        return;
    // The core's list: this library is unloaded right after a load.
    TRef<IKVPointList> points = line->NewLinePoints();
    AddListPoints(*points, lineData.Points, QStringLiteral("линия разреза"));
}

void ApplySettings(ISettings& settings, const TSettingsData& data)
{
    const auto table = SettingsTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (data.Values.at(i))
            table[i].Property.Set(settings, *data.Values[i]);
    if (!data.HasOneFields)
        return;
    TRef<ISettingsFields> fields = settings.GetFields();
    const auto count = static_cast<int32_t>(data.OneFields.size());
    if (count != fields->GetOneFieldSettingsCount())
        fields->SetOneFieldSettingsCount(count);
    const auto properties = OneFieldProperties();
    for (int32_t i = 0; i < count; ++i) {
        TRef<IOneField2DSettings> entry = fields->GetOneFieldSettings(i);
        for (size_t j = 0; j < properties.size(); ++j)
            if (data.OneFields[static_cast<size_t>(i)].at(j))
                properties[j].Set(*entry, *data.OneFields[static_cast<size_t>(i)][j]);
    }
}

} // namespace

TProjectData CollectProject(ITaluvoProject& project)
{
    TProjectData data;
    data.Version = CurrentSchemaVersion;
    data.Settings = SettingsOf(*project.GetSettings());
    data.Model = ModelOf(*project.GetModel());
    data.Aux = AuxOf(*project.GetAuxGeometry());
    return data;
}

void CheckProjectData(const TProjectData& data)
{
    const TModelData& model = data.Model;
    const std::set<int32_t> soils = CheckIDs(model.Soils.Items, QStringLiteral("Грунты"));
    CheckBoreholes(model, soils);
    const std::set<int32_t> plates = CheckPlates(model);
    CheckLoads(model, plates);
    CheckFields(model.JetFields, soils, QStringLiteral("Области Jet"));
    CheckFields(model.PileFields, soils, QStringLiteral("Сваи"));
    CheckBoundaryConditions(model.BoundaryConditions);
    CheckAux(data.Aux);
}

void BuildProject(ITaluvoProject& project, const TProjectData& data)
{
    TRef<ISettings> settings = project.GetSettings();
    const TSettingsData before = SettingsOf(*settings);
    ClearModel(project);
    try {
        // The soils' derived values follow the settings: settings first.
        ApplySettings(*settings, data.Settings);
        TModelBuilder(*project.GetModel()).Build(data.Model);
        BuildAux(*project.GetAuxGeometry(), data.Aux);
    } catch (const EProjectFileError&) {
        ClearModel(project);
        ApplySettings(*settings, before);
        throw;
    } catch (const std::exception& error) {
        ClearModel(project);
        ApplySettings(*settings, before);
        Refuse(QStringLiteral("расчётное ядро не приняло данные (%1)").arg(QString::fromUtf8(error.what())));
    }
}

void ClearModel(ITaluvoProject& project)
{
    TRef<IModel> model = project.GetModel();
    TRef<ILoadCollection> loads = model->GetLoads();
    loads->GetPlatePressures()->Clear();
    loads->GetPointLoads()->Clear();
    loads->GetLinearLoads()->Clear();
    loads->GetAreaLoads()->Clear();
    model->GetPlates()->Clear();
    model->GetJetFields()->Clear();
    model->GetPileFields()->Clear();
    model->GetGeology()->GetBoreholes()->Clear();
    model->GetGeology()->GetSoils()->Clear();
    model->GetBoundaryConditions()->Clear();
    TRef<IAuxGeometry> aux = project.GetAuxGeometry();
    aux->GetSubstrates()->Clear();
    aux->GetSectionLineSource()->SetLinePoints(nullptr);
    aux->GetSectionLineSource()->SetIndex(-1);
}

TRef<ISubstrate> BuildSubstrate(ISubstrateList& list, const TSubstrateData& data, int32_t id)
{
    TRef<ISubstrate> substrate = list.AddSubstrate(data.Identity.Name);
    ISubstrate& made = Accepted(substrate, data.Identity.Name);
    try {
        FillSubstrate(made, data, id);
    } catch (...) {
        list.Remove(substrate);
        throw;
    }
    return substrate;
}

} // namespace ProjectFile
