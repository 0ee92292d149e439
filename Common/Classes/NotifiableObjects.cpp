/*
 * Implements the change protocol and the object bases declared in the header. Each setter returns
 * early on an equal value; otherwise it wraps its store in ReportChange or ReportNameChange, so
 * the notifier receives a before and after pair inside one BeginUpdate/EndUpdate bracket. The
 * forwarding helpers do nothing without a notifier, so such objects change silently. IsTrueFlag
 * and the caption helpers derive display state from the flags, the parent chain, the name, the
 * type text and the ID.
 */
#include "Common/Classes/NotifiableObjects.h"

#include "Common/Helper/Float.h"

#include <limits>

namespace NotifiableDetail {

void BeginUpdate(const TRef<INotifier>& notifier)
{
    // A local reference keeps the sink alive should a callback replace it.
    if (TRef<INotifier> sink = notifier)
        sink->BeginUpdate();
}

// With no notifier, EndUpdate does nothing, just as BeginUpdate did, so the bracket stays
// balanced.
void EndUpdate(const TRef<INotifier>& notifier)
{
    if (TRef<INotifier> sink = notifier)
        sink->EndUpdate();
}

void Notify(const TRef<INotifier>& notifier, IInterface* sender, TNotifyType notifyType, int32_t elemID,
            int32_t elemIndex, int32_t fieldID, void* param)
{
    // Sender, IDs and the Param address pass through unchanged. The sink reads *param during this
    // call, while the caller's local copy is still alive.
    if (TRef<INotifier> sink = notifier)
        sink->Notify(sender, notifyType, elemID, elemIndex, fieldID, param);
}

bool IsTrueFlag(bool own, TRef<IInterface> parent, bool (IModelObject::*flag)())
{
    bool result = own;
    TRef<IModelObject> ancestor;
    // The walk ends as soon as the result is false, or when a parent is not a model object.
    // Example: own true, parent true, grandparent false gives false after two steps. Own false
    // asks no parent.
    while (result && Supports(parent, ancestor)) {
        // Each level's own flag is read, not its true flag, so every ancestor is visited once.
        result = (ancestor.get()->*flag)();
        parent = ancestor->GetParent();
    }
    return result;
}

QString TypeText(const QString& typeName, const QString& className)
{
    return typeName.isEmpty() ? className : typeName;
}

QString ShortCaption(const QString& name, const QString& typeText, int32_t id)
{
    if (!name.isEmpty())
        return name;
    if (id == -1)
        return typeText;
    // Example: empty name, type text "Point", ID 7 gives "Point 7". With ID -1 it gives just
    // "Point".
    return QStringLiteral("%1 %2").arg(typeText).arg(id);
}

QString FullCaption(const QString& name, const QString& typeText, int32_t id)
{
    // An empty name falls back to the short caption, so no leading ": " appears.
    if (name.isEmpty())
        return ShortCaption(name, typeText, id);
    if (id == -1)
        return QStringLiteral("%1: %2").arg(name, typeText);
    // Example: name "A", type text "Point", ID 7 gives "A: Point 7".
    return QStringLiteral("%1: %2 %3").arg(name, typeText).arg(id);
}

} // namespace NotifiableDetail

using namespace NotifiableDetail;

std::optional<uint64_t> ChangeCountOf(INotifier* notifier)
{
    TRef<IChangeCounter> counter;
    uint64_t count = 0;
    // Returns no count both when the notifier lacks IChangeCounter and when its counter keeps
    // none. Callers then rebuild or scan at each use.
    if (!Supports<IChangeCounter>(notifier, counter) || !counter->GetChangeCount(count))
        return std::nullopt;
    return count;
}

// ---------------------------------------------------------------------------
// TNotifiableObject

TNotifiableObject::TNotifiableObject(TRef<INotifier> notifier, int32_t id) : FID(id), FNotifier(std::move(notifier)) {}

TNotifiableObject::~TNotifiableObject()
{
    // The parent is weak: forget it without releasing.
    FParent = nullptr;
}

void TNotifiableObject::AfterConstruction()
{
    TInterfacedObject::AfterConstruction();
    InitDefaults();
}

TRef<IInterface> TNotifiableObject::GetParent() { return TRef<IInterface>(FParent); }

void TNotifiableObject::SetParent(IInterface* value)
{
    if (value == FParent)
        return;
    IInterface* newParent = value;
    // The parent is stored as a bare pointer, not counted. Param points to a local copy holding
    // the new parent.
    ReportChange(FNotifier, SelfIntf(), FID, 2, &newParent, [&] { FParent = value; });
}

int32_t TNotifiableObject::GetID() { return FID; }

void TNotifiableObject::SetID(int32_t value) { SetIntegerValue(FID, value, 1); }

TRef<INotifier> TNotifiableObject::GetNotifier() { return FNotifier; }

// ID and parent stay as they are; later changes go to the new sink.
void TNotifiableObject::SetNotifier(TRef<INotifier> value) { FNotifier = std::move(value); }

void TNotifiableObject::DropParent(IInterface* owner)
{
    // A null owner never clears anything. This plain store sends nothing, unlike SetParent.
    if (owner && FParent == owner)
        FParent = nullptr;
}

void TNotifiableObject::BeginUpdate() { NotifiableDetail::BeginUpdate(FNotifier); }

void TNotifiableObject::EndUpdate() { NotifiableDetail::EndUpdate(FNotifier); }

void TNotifiableObject::NotifyBeforeChange(int32_t fieldID, void* param)
{
    Notify(FNotifier, SelfIntf(), TNotifyType::ntBeforeChange, FID, -1, fieldID, param);
}

void TNotifiableObject::NotifyAfterChange(int32_t fieldID, void* param)
{
    Notify(FNotifier, SelfIntf(), TNotifyType::ntAfterChange, FID, -1, fieldID, param);
}

void TNotifiableObject::SetIntegerValue(int32_t& field, int32_t value, int32_t fieldID)
{
    if (field == value)
        return;
    // The copy lets the sink read the new value at before-change, while the field still holds the
    // old one.
    int32_t newValue = value;
    ReportChange(FNotifier, SelfIntf(), FID, fieldID, &newValue, [&] { field = value; });
}

void TNotifiableObject::SetDoubleValue(double& field, double value, int32_t fieldID)
{
    // SameValue with tolerance 0.0 decides equality here; equal values send nothing.
    if (TFloatHelper::SameValue(field, value, 0.0))
        return;
    double newValue = value;
    ReportChange(FNotifier, SelfIntf(), FID, fieldID, &newValue, [&] { field = value; });
}

void TNotifiableObject::SetBooleanValue(bool& field, bool value, int32_t fieldID)
{
    if (field == value)
        return;
    bool newValue = value;
    ReportChange(FNotifier, SelfIntf(), FID, fieldID, &newValue, [&] { field = value; });
}

// ---------------------------------------------------------------------------
// TModelObject

TModelObject::TModelObject(TRef<INotifier> notifier, int32_t id) : TNotifiableObject(std::move(notifier), id) {}

TRef<IInterface> TModelObject::CreateVoid() const { return TRef<IInterface>(MakeCounted<TModelObject>()); }

void TModelObject::InitDefaults()
{
    // Runs after the constructor chain through AfterConstruction, so these defaults win over
    // member initialisers.
    TNotifiableObject::InitDefaults();
    FName.clear();
    FIsEnabled = true;
    FIsVisible = true;
}

QString TModelObject::GetName() { return FName; }

void TModelObject::SetName(const QString& value)
{
    if (FName == value)
        return;
    QString newName = value;
    // Fields 4 and 3 are reported around the single store, both pointing at the same new name.
    ReportNameChange(FNotifier, SelfIntf(), FID, &newName, [&] { FName = value; });
}

bool TModelObject::GetIsEnabled() { return FIsEnabled; }

void TModelObject::SetIsEnabled(bool value) { SetBooleanValue(FIsEnabled, value, 5); }

bool TModelObject::GetIsVisible() { return FIsVisible; }

void TModelObject::SetIsVisible(bool value) { SetBooleanValue(FIsVisible, value, 6); }

bool TModelObject::GetIsTrueVisible() { return IsTrueFlag(FIsVisible, GetParent(), &IModelObject::GetIsVisible); }

bool TModelObject::GetIsTrueEnabled() { return IsTrueFlag(FIsEnabled, GetParent(), &IModelObject::GetIsEnabled); }

QString TModelObject::GetTypeName() { return QString(); }

QString TModelObject::GetShortCaption() { return ShortCaption(FName, TypeText(GetTypeName(), ClassName()), FID); }

QString TModelObject::GetFullCaption() { return FullCaption(FName, TypeText(GetTypeName(), ClassName()), FID); }

void TModelObject::AssignData(IModelObject* value)
{
    // A null source is ignored. Each field goes through its writer, so each changed field is its
    // own bracket and equal ones send nothing.
    if (!value)
        return;
    SetName(value->GetName());
    SetIsEnabled(value->GetIsEnabled());
    SetIsVisible(value->GetIsVisible());
}

TRef<IModelObject> TModelObject::Clone()
{
    // CreateVoid yields the run-time class with no notifier and ID -1, so the clone keeps those.
    TRef<IModelObject> clone = QueryRef<IModelObject>(CreateVoid());
    clone->AssignData(this);
    return clone;
}

// ---------------------------------------------------------------------------
// TGeometricObject

TRef<IInterface> TGeometricObject::CreateVoid() const { return TRef<IInterface>(MakeCounted<TGeometricObject>()); }

// Nothing is contained and the distance is unknown (NaN) until a geometry class overrides these.
bool TGeometricObject::IsContainedIn(double, double, double, double, bool) { return false; }

double TGeometricObject::DistanceTo(double, double) { return std::numeric_limits<double>::quiet_NaN(); }
