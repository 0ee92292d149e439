/*
 * Checks a model before calculation and collects Russian messages into a TSchemeCheckResult:
 * errors for gaps that stop the calculation, warnings for things the user may accept. CheckScheme
 * is the only entry point. It runs the plate, geology, load and field checks in that order, so
 * messages appear in that order. Every check appends to the same result and never stops early, so
 * one pass reports every problem found. A null model yields a single error and nothing else.
 */
#include "Family/TaluvoCore/Unit_SchemeCheck.h"

#include <cmath>

namespace {

// NaN fails the comparison and is rejected. +infinity passes, so callers that must reject it test
// std::isinf themselves, as CheckFields does.
bool IsPositive(double value) { return !std::isnan(value) && value > 0; }

// Soil values are checked where the calculation needs them (the
// calculation scheme names each soil and value it lacks).

// The last layer reaches down without end: its thickness may be unknown.
void CheckBorehole(IBorehole* borehole, IProjectSoilList* soils, TSchemeCheckResult& result)
{
    const QString name = QuotedCaption(borehole);
    TRef<ISoilLayerList> layers = borehole->GetSoilLayers();
    if (layers->GetCount() == 0)
        result.Errors << QStringLiteral("Скважина %1 не содержит слоев грунта.").arg(name);
    // Layers are numbered from 1 in the messages, so index 0 is reported as layer 1.
    for (int32_t i = 0; i < layers->GetCount(); ++i) {
        TRef<ISoilLayer> layer = layers->GetItem(i);
        const double thickness = layer->GetThickness();
        // A null soil and a soil missing from the project's soil list give the same message.
        if (!layer->GetSoil() || soils->IndexOf(layer->GetSoil()) < 0)
            result.Errors << QStringLiteral("Скважина %1: у слоя %2 не задан грунт.").arg(name).arg(i + 1);
        // A NaN thickness is an error only above the last layer. On the last layer NaN falls
        // through to the else branch, where NaN < 0 and isinf(NaN) are both false, so nothing is
        // reported. Example: with 3 layers, NaN at index 1 gives an error, while NaN at index 2 is
        // accepted.
        if (std::isnan(thickness) && i + 1 < layers->GetCount())
            result.Errors << QStringLiteral("Скважина %1: толщина слоя %2 не задана.").arg(name).arg(i + 1);
        else if (thickness < 0 || std::isinf(thickness))
            result.Errors << QStringLiteral("Скважина %1: толщина слоя %2 задана некорректно.").arg(name).arg(i + 1);
    }
    TRef<IKVPoint3d> mouth = borehole->GetPosition();
    // Plan coordinates and the mouth elevation are checked apart, so a borehole can get both
    // messages.
    if (!std::isfinite(mouth->GetX()) || !std::isfinite(mouth->GetY()))
        result.Errors << QStringLiteral("Скважина %1: не заданы координаты.").arg(name);
    if (!std::isfinite(mouth->GetZ()))
        result.Errors << QStringLiteral("Скважина %1: не задана отметка устья.").arg(name);
}

void CheckGeology(IGeology* geology, TSchemeCheckResult& result)
{
    TRef<IProjectSoilList> soils = geology->GetSoils();
    TRef<IBoreholeList> boreholes = geology->GetBoreholes();
    // With no boreholes the loop below does nothing, so this error is the only geology message.
    if (boreholes->GetCount() == 0)
        result.Errors << QStringLiteral("В модели нет ни одной скважины.");
    for (int32_t i = 0; i < boreholes->GetCount(); ++i)
        CheckBorehole(boreholes->GetItem(i).get(), soils.get(), result);
}

// Returns at the first plate that contains the point. With an empty plate list it is always false,
// so every load is then warned about as well.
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
        // Zero, negative and NaN areas all fail IsPositive and get this message.
        if (!IsPositive(plate->GetArea()))
            result.Errors << QStringLiteral("Плита %1 имеет нулевую площадь.").arg(QuotedCaption(plate.get()));
    }
}

// Loads beside the plates act on the natural surface; the user is told.
// Where a load acts: a point load at its point, a linear load at both
// ends, an area load at every vertex.
void CheckLoads(ILoadCollection* loads, IPlateList* plates, TSchemeCheckResult& result)
{
    const QString outside = QStringLiteral("Нагрузка %1 лежит вне плит: она действует на поверхности грунта.");
    TRef<IPointLoadList> points = loads->GetPointLoads();
    for (int32_t i = 0; i < points->GetCount(); ++i) {
        TRef<IKVPoint> p = points->GetItem(i)->GetPosition();
        if (!IsOnSomePlate(plates, p->GetX(), p->GetY()))
            result.Warnings << outside.arg(QuotedCaption(points->GetItem(i).get()));
    }
    TRef<ILinearLoadList> lines = loads->GetLinearLoads();
    for (int32_t i = 0; i < lines->GetCount(); ++i) {
        TRef<IKVPoint> a = lines->GetItem(i)->GetStartPoint()->GetPoint();
        TRef<IKVPoint> b = lines->GetItem(i)->GetEndPoint()->GetPoint();
        // One warning per linear load if either end lies off every plate. Only the two end points
        // are tested.
        if (!IsOnSomePlate(plates, a->GetX(), a->GetY()) || !IsOnSomePlate(plates, b->GetX(), b->GetY()))
            result.Warnings << outside.arg(QuotedCaption(lines->GetItem(i).get()));
    }
    TRef<IAreaLoadList> areas = loads->GetAreaLoads();
    for (int32_t i = 0; i < areas->GetCount(); ++i) {
        TRef<IKVPointList> vertices = areas->GetItem(i)->GetPolygon()->GetPoints();
        // The break gives each area load at most one warning. A polygon with no vertices gets
        // none.
        for (int32_t j = 0; j < vertices->GetCount(); ++j)
            if (!IsOnSomePlate(plates, vertices->GetItem(j)->GetX(), vertices->GetItem(j)->GetY())) {
                result.Warnings << outside.arg(QuotedCaption(areas->GetItem(i).get()));
                break;
            }
    }
}

// A field is named with its kind; a bad length with its value.
void CheckFields(IJetFieldList* fields, bool isPiles, TSchemeCheckResult& result)
{
    for (int32_t i = 0; i < fields->GetCount(); ++i) {
        TRef<IJetField> field = fields->GetItem(i);
        const QString name =
            (isPiles ? QStringLiteral("Поле свай %1") : QStringLiteral("Поле Jet %1")).arg(QuotedCaption(field.get()));
        // A field without columns is only a warning. Its length is still checked below.
        if (field->GetColumnCount() == 0)
            result.Warnings << QStringLiteral("%1 не содержит колонн.").arg(name);
        const double length = field->GetLength();
        // The value shown in the message is traced as follows. NaN gives "не задана". A finite
        // value is printed with two decimals, so -1.5 gives "-1.50 м" and 0 gives "0.00 м".
        // Infinity also fails here and is printed through the number branch.
        if (!IsPositive(length) || std::isinf(length))
            result.Errors << QStringLiteral("%1: длина колонн задана некорректно (%2): длина должна быть больше нуля.")
                                 .arg(name, std::isnan(length) ? QStringLiteral("не задана")
                                                               : QStringLiteral("%1 м").arg(length, 0, 'f', 2));
    }
}

} // namespace

QString QuotedCaption(IModelObject* object) { return QStringLiteral("«%1»").arg(object->GetShortCaption()); }

TSchemeCheckResult CheckScheme(IModel* model)
{
    TSchemeCheckResult result;
    // A null model cannot be inspected further, so the result holds this one error and no
    // warnings.
    if (!model) {
        result.Errors << QStringLiteral("Модель отсутствует.");
        return result;
    }
    // The plate list is fetched again for CheckLoads. Jet fields go in with false and pile fields
    // with true, which picks the label each message uses.
    CheckPlates(model->GetPlates().get(), result);
    CheckGeology(model->GetGeology().get(), result);
    CheckLoads(model->GetLoads().get(), model->GetPlates().get(), result);
    CheckFields(model->GetJetFields().get(), false, result);
    CheckFields(model->GetPileFields().get(), true, result);
    return result;
}
