/*
 * ReadFieldValue and WriteFieldValue first ask the object's own ICoreFields table. If that fails,
 * they handle point coordinates, and last the name, enabled and visible properties of the
 * library's model object. Each step answers false when its interface is missing or the identifier
 * or value type does not fit, which lets the next step try.
 */
#include "Family/TaluvoCore/Unit_CoreFields.h"

#include "Common/Classes/NotifiableObjects.h"
#include "Common/Geometry/Geometry.h"
#include "Common/Helper/Float.h"

namespace {

bool ReadModelObjectField(IInterface* sender, int32_t fieldID, TFieldValue& value)
{
    TRef<IModelObject> object = QueryRef<IModelObject>(sender);
    if (!object)
        return false;
    switch (fieldID) {
    case FieldIDs::Name:
        value = object->GetName();
        return true;
    case FieldIDs::IsEnabled:
        value = object->GetIsEnabled();
        return true;
    case FieldIDs::IsVisible:
        value = object->GetIsVisible();
        return true;
    default:
        return false;
    }
}

bool WriteModelObjectField(IInterface* sender, int32_t fieldID, const TFieldValue& value)
{
    TRef<IModelObject> object = QueryRef<IModelObject>(sender);
    if (!object)
        return false;
    // The variant must hold exactly the type the setter takes. An int for IsEnabled, for instance,
    // is refused and nothing is written.
    if (fieldID == FieldIDs::Name && std::holds_alternative<QString>(value))
        object->SetName(std::get<QString>(value));
    else if (fieldID == FieldIDs::IsEnabled && std::holds_alternative<bool>(value))
        object->SetIsEnabled(std::get<bool>(value));
    else if (fieldID == FieldIDs::IsVisible && std::holds_alternative<bool>(value))
        object->SetIsVisible(std::get<bool>(value));
    else
        return false;
    return true;
}

bool ReadPointField(IInterface* sender, int32_t fieldID, TFieldValue& value)
{
    TRef<IKVPoint> point = QueryRef<IKVPoint>(sender);
    if (!point)
        return false;
    // Any identifier other than PointX reads Y, so callers must filter with IsPointField first, as
    // both dispatchers do.
    value = fieldID == FieldIDs::PointX ? point->GetX() : point->GetY();
    return true;
}

bool WritePointField(IInterface* sender, int32_t fieldID, const TFieldValue& value)
{
    TRef<IKVPoint> point = QueryRef<IKVPoint>(sender);
    if (!point || !std::holds_alternative<double>(value))
        return false;
    if (fieldID == FieldIDs::PointX)
        point->SetX(std::get<double>(value));
    else
        point->SetY(std::get<double>(value));
    return true;
}

bool IsPointField(int32_t fieldID) { return fieldID == FieldIDs::PointX || fieldID == FieldIDs::PointY; }

} // namespace

bool SameFieldValue(const TFieldValue& a, const TFieldValue& b)
{
    // Different alternatives never compare equal, so int32_t 1 and double 1.0 count as different
    // values.
    if (a.index() != b.index())
        return false;
    if (std::holds_alternative<double>(a))
        return TFloatHelper::SameValue(std::get<double>(a), std::get<double>(b));
    return a == b;
}

bool ReadFieldValue(IInterface* sender, int32_t fieldID, TFieldValue& value)
{
    if (!sender)
        return false;
    // A core object answers false for an identifier outside its table, so a library identifier
    // such as Name still reaches the fallbacks below.
    if (TRef<ICoreFields> fields = QueryRef<ICoreFields>(sender); fields && fields->ReadField(fieldID, value))
        return true;
    if (IsPointField(fieldID))
        return ReadPointField(sender, fieldID, value);
    return ReadModelObjectField(sender, fieldID, value);
}

bool WriteFieldValue(IInterface* sender, int32_t fieldID, const TFieldValue& value)
{
    if (!sender)
        return false;
    // A core field refuses a value of another type than it holds. That write then falls through to
    // the point and model-object handlers, which refuse identifiers of 1000 and above.
    if (TRef<ICoreFields> fields = QueryRef<ICoreFields>(sender); fields && fields->WriteField(fieldID, value))
        return true;
    if (IsPointField(fieldID))
        return WritePointField(sender, fieldID, value);
    return WriteModelObjectField(sender, fieldID, value);
}
