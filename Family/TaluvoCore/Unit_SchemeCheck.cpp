#include "Family/TaluvoCore/Unit_SchemeCheck.h"

#include <cmath>

namespace {

QString Caption(IModelObject* object) { return QStringLiteral("«%1»").arg(object->GetShortCaption()); }

bool IsPositive(double value) { return !std::isnan(value) && value > 0; }

void CheckSoils(IProjectSoilList* soils, TSchemeCheckResult& result)
{
    for (int32_t i = 0; i < soils->GetCount(); ++i) {
        TRef<ISoil> soil = soils->GetItem(i);
        const QString name = Caption(soil.get());
        if (!IsPositive(soil->GetE()))
            result.Errors << QStringLiteral("Грунт %1: не задан модуль деформации.").arg(name);
        if (std::isnan(soil->GetNu()) || soil->GetNu() < 0 || soil->GetNu() >= 0.5)
            result.Errors << QStringLiteral("Грунт %1: коэффициент Пуассона не задан или задан некорректно.").arg(name);
        if (!IsPositive(soil->GetGamma()))
            result.Errors << QStringLiteral("Грунт %1: не задан удельный вес.").arg(name);
    }
}

void CheckBorehole(IBorehole* borehole, IProjectSoilList* soils, TSchemeCheckResult& result)
{
    const QString name = Caption(borehole);
    TRef<ISoilLayerList> layers = borehole->GetSoilLayers();
    if (layers->GetCount() == 0)
        result.Errors << QStringLiteral("Скважина %1 не содержит слоев грунта.").arg(name);
    for (int32_t i = 0; i < layers->GetCount(); ++i) {
        TRef<ISoilLayer> layer = layers->GetItem(i);
        if (!layer->GetSoil() || soils->IndexOf(layer->GetSoil()) < 0)
            result.Errors << QStringLiteral("Скважина %1: у слоя %2 не задан грунт.").arg(name).arg(i + 1);
        if (!IsPositive(layer->GetThickness()))
            result.Errors << QStringLiteral("Скважина %1: толщина слоя %2 не задана.").arg(name).arg(i + 1);
    }
    if (std::isnan(borehole->GetPosition()->GetZ()))
        result.Errors << QStringLiteral("Скважина %1: не задана отметка устья.").arg(name);
}

void CheckGeology(IGeology* geology, TSchemeCheckResult& result)
{
    TRef<IProjectSoilList> soils = geology->GetSoils();
    TRef<IBoreholeList> boreholes = geology->GetBoreholes();
    if (boreholes->GetCount() == 0)
        result.Errors << QStringLiteral("В модели нет ни одной скважины.");
    for (int32_t i = 0; i < boreholes->GetCount(); ++i)
        CheckBorehole(boreholes->GetItem(i).get(), soils.get(), result);
    CheckSoils(soils.get(), result);
}

bool IsOnSomePlate(IPlateList* plates, double x, double y)
{
    for (int32_t i = 0; i < plates->GetCount(); ++i)
        if (plates->GetItem(i)->IsPointInside(x, y))
            return true;
    return false;
}

void CheckPlates(IPlateList* plates, TSchemeCheckResult& result)
{
    if (plates->GetCount() == 0)
        result.Errors << QStringLiteral("В модели нет ни одной плиты.");
    for (int32_t i = 0; i < plates->GetCount(); ++i) {
        TRef<IPlate> plate = plates->GetItem(i);
        if (!IsPositive(plate->GetArea()))
            result.Errors << QStringLiteral("Плита %1 имеет нулевую площадь.").arg(Caption(plate.get()));
        if (!IsPositive(plate->GetE()) || !IsPositive(plate->GetH()))
            result.Errors
                << QStringLiteral("Плита %1: не заданы модуль упругости или толщина.").arg(Caption(plate.get()));
    }
}

// Loads count where they act: a point load at its point, a linear load at
// both ends, an area load at every vertex.
void CheckLoads(ILoadCollection* loads, IPlateList* plates, TSchemeCheckResult& result)
{
    const QString outside = QStringLiteral("Нагрузка %1 лежит вне плит.");
    TRef<IPointLoadList> points = loads->GetPointLoads();
    for (int32_t i = 0; i < points->GetCount(); ++i) {
        TRef<IKVPoint> p = points->GetItem(i)->GetPosition();
        if (!IsOnSomePlate(plates, p->GetX(), p->GetY()))
            result.Warnings << outside.arg(Caption(points->GetItem(i).get()));
    }
    TRef<ILinearLoadList> lines = loads->GetLinearLoads();
    for (int32_t i = 0; i < lines->GetCount(); ++i) {
        TRef<IKVPoint> a = lines->GetItem(i)->GetStartPoint()->GetPoint();
        TRef<IKVPoint> b = lines->GetItem(i)->GetEndPoint()->GetPoint();
        if (!IsOnSomePlate(plates, a->GetX(), a->GetY()) || !IsOnSomePlate(plates, b->GetX(), b->GetY()))
            result.Warnings << outside.arg(Caption(lines->GetItem(i).get()));
    }
    TRef<IAreaLoadList> areas = loads->GetAreaLoads();
    for (int32_t i = 0; i < areas->GetCount(); ++i) {
        TRef<IKVPointList> vertices = areas->GetItem(i)->GetPolygon()->GetPoints();
        for (int32_t j = 0; j < vertices->GetCount(); ++j)
            if (!IsOnSomePlate(plates, vertices->GetItem(j)->GetX(), vertices->GetItem(j)->GetY())) {
                result.Warnings << outside.arg(Caption(areas->GetItem(i).get()));
                break;
            }
        if (std::isnan(areas->GetItem(i)->GetValue()))
            result.Warnings << QStringLiteral("Нагрузка %1: не задана величина.").arg(Caption(areas->GetItem(i).get()));
    }
}

void CheckFields(IJetFieldList* fields, TSchemeCheckResult& result)
{
    for (int32_t i = 0; i < fields->GetCount(); ++i) {
        TRef<IJetField> field = fields->GetItem(i);
        if (field->GetColumnCount() == 0)
            result.Warnings << QStringLiteral("Поле %1 не содержит колонн.").arg(Caption(field.get()));
        if (!IsPositive(field->GetLength()))
            result.Errors << QStringLiteral("Поле %1: не задана длина колонн.").arg(Caption(field.get()));
    }
}

} // namespace

TSchemeCheckResult CheckScheme(IModel* model)
{
    TSchemeCheckResult result;
    if (!model) {
        result.Errors << QStringLiteral("Модель отсутствует.");
        return result;
    }
    CheckPlates(model->GetPlates().get(), result);
    CheckGeology(model->GetGeology().get(), result);
    CheckLoads(model->GetLoads().get(), model->GetPlates().get(), result);
    CheckFields(model->GetJetFields().get(), result);
    CheckFields(model->GetPileFields().get(), result);
    return result;
}
