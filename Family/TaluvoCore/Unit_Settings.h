// The project's settings groups. Each group stores its values by index in
// one table; a setting of the calculation (mesh, plate, calculation, soil,
// layer parameters, model) writes through the project's notifier, so every
// change is recorded for undo, marks the project changed and invalidates
// the results; a display setting (the field and debug groups, the mesh's
// visibility, and the soil table's choice of unit weight or density, which
// the program sets on every project it creates or opens) is stored
// plainly: writing it never invalidates results nor marks the project
// modified.
//
// Display settings are written while results are shown, also from a report
// job's worker thread: every value is read and written under the group's
// lock, and the field group's per-field list under its own.
#pragma once

#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Unit_CoreFields.h"

#include "Common/Classes/NotifiableObjects.h"
#include "Common/Graphics/Field2D/External.h"

#include <limits>
#include <mutex>
#include <vector>

class TSettingsGroup : public TNotifiableObject, public virtual ICoreFields
{
    TALUVO_INTERFACES_INHERITED(TSettingsGroup, TNotifiableObject, ICoreFields)
public:
    // Bit i of plainFields set: field i is a display setting.
    static constexpr uint32_t AllPlain = ~0u;

    // Field index i has the identifier firstFieldID + i.
    TSettingsGroup(TRef<INotifier> notifier, int32_t firstFieldID, std::vector<TFieldValue> defaults,
                   uint32_t plainFields);

    bool ReadField(int32_t fieldID, TFieldValue& value) override;
    bool WriteField(int32_t fieldID, const TFieldValue& value) override;

protected:
    template <class T> T Get(size_t index) const { return std::get<T>(Value(index)); }
    template <class E> E GetEnum(size_t index) const { return static_cast<E>(std::get<int32_t>(Value(index))); }
    template <class E> void SetEnum(size_t index, E value) { Set(index, static_cast<int32_t>(value)); }
    // One change (nothing when the value is the same).
    void Set(size_t index, TFieldValue value);

private:
    TFieldValue Value(size_t index) const;
    bool IsPlain(size_t index) const { return (FPlainFields >> index) & 1u; }

    int32_t FFirstFieldID;
    uint32_t FPlainFields;
    mutable std::mutex FMutex;
    std::vector<TFieldValue> FValues;
};

// The display settings of one field kind. A report job installs digit
// functions on its worker thread while the main thread may draw a legend
// with them: every member is read and written under the lock.
class TOneField2DSettings final : public TInterfacedObject, public IOneField2DSettings
{
    TALUVO_INTERFACES(TOneField2DSettings, IOneField2DSettings)
public:
    TDigitCountFunc GetDigitCountFunc() override { return Read(FDigitCountFunc); }
    void SetDigitCountFunc(const TDigitCountFunc& func) override { Write(FDigitCountFunc, func); }
    void* GetDigitCountParam() override { return Read(FDigitCountParam); }
    void SetDigitCountParam(void* param) override { Write(FDigitCountParam, param); }
    int32_t GetAddDigitCount() override { return Read(FAddDigitCount); }
    void SetAddDigitCount(int32_t value) override { Write(FAddDigitCount, value); }
    bool GetIsUseMinimum() override { return Read(FIsUseMinimum); }
    void SetIsUseMinimum(bool value) override { Write(FIsUseMinimum, value); }
    bool GetIsUseMaximum() override { return Read(FIsUseMaximum); }
    void SetIsUseMaximum(bool value) override { Write(FIsUseMaximum, value); }
    double GetMinimum() override { return Read(FMinimum); }
    void SetMinimum(double value) override { Write(FMinimum, value); }
    double GetMaximum() override { return Read(FMaximum); }
    void SetMaximum(double value) override { Write(FMaximum, value); }

private:
    template <class T> T Read(const T& member) const
    {
        std::lock_guard lock(FMutex);
        return member;
    }
    template <class T> void Write(T& member, const T& value)
    {
        std::lock_guard lock(FMutex);
        member = value;
    }

    mutable std::mutex FMutex;
    TDigitCountFunc FDigitCountFunc;
    void* FDigitCountParam = nullptr;
    int32_t FAddDigitCount = 0;
    bool FIsUseMinimum = false;
    bool FIsUseMaximum = false;
    double FMinimum = std::numeric_limits<double>::quiet_NaN();
    double FMaximum = std::numeric_limits<double>::quiet_NaN();
};

// Makes the project's settings: the seven groups bound to the notifier.
TRef<ISettings> CreateProjectSettings(TRef<INotifier> notifier);
