// TCoreObject<Base>: a model object of the core whose own properties are
// stored by index in one table of values; property i is reported with the
// identifier FirstFieldID + i and can be read and written back by the undo
// history (ICoreFields). Base is a model object class of the core library
// (TModelObject, TGeometricObject).
//
// A write that changes the value is one bracketed change; AfterFieldChange
// runs inside the same bracket, so what a descendant derives from the new
// value is part of the same undo step. Main thread only.
#pragma once

#include "Family/TaluvoCore/Unit_CoreFields.h"

#include "Common/Classes/NotifiableObjects.h"

#include <utility>
#include <vector>

template <class Base> class TCoreObject : public Base, public virtual ICoreFields
{
protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;

    TALUVO_INTERFACES_INHERITED(TCoreObject, Base, ICoreFields)
public:
    TCoreObject(TRef<INotifier> notifier, int32_t firstFieldID, std::vector<TFieldValue> defaults)
        : Base(std::move(notifier)), FFirstFieldID(firstFieldID), FValues(std::move(defaults))
    {
    }

    bool ReadField(int32_t fieldID, TFieldValue& value) override
    {
        const int32_t index = fieldID - FFirstFieldID;
        if (index < 0 || index >= static_cast<int32_t>(FValues.size()))
            return false;
        value = FValues[static_cast<size_t>(index)];
        return true;
    }
    bool WriteField(int32_t fieldID, const TFieldValue& value) override
    {
        const int32_t index = fieldID - FFirstFieldID;
        if (index < 0 || index >= static_cast<int32_t>(FValues.size()) ||
            value.index() != FValues[static_cast<size_t>(index)].index())
            return false;
        Set(static_cast<size_t>(index), value);
        return true;
    }

protected:
    double GetDouble(size_t index) const { return std::get<double>(FValues[index]); }
    int32_t GetInteger(size_t index) const { return std::get<int32_t>(FValues[index]); }
    bool GetBoolean(size_t index) const { return std::get<bool>(FValues[index]); }
    const QString& GetText(size_t index) const { return std::get<QString>(FValues[index]); }
    const TRef<IInterface>& GetObject(size_t index) const { return std::get<TRef<IInterface>>(FValues[index]); }

    // One change; nothing when the value is the same (doubles NaN-aware).
    void Set(size_t index, TFieldValue value)
    {
        TFieldValue& field = FValues[index];
        if (SameFieldValue(field, value))
            return;
        this->BeginUpdate();
        NotifiableDetail::TryFinally(
            [&] {
                NotifiableDetail::ReportChange(this->FNotifier, this->SelfIntf(), this->FID,
                                               FFirstFieldID + static_cast<int32_t>(index), &value,
                                               [&] { field = value; });
                AfterFieldChange(index);
            },
            [&] { this->EndUpdate(); });
    }
    // A store without report, for values set while the object is built.
    void Init(size_t index, TFieldValue value) { FValues[index] = std::move(value); }

    virtual void AfterFieldChange(size_t) {}

private:
    int32_t FFirstFieldID;
    std::vector<TFieldValue> FValues;
};
