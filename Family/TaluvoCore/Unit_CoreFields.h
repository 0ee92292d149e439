// Reading and writing one property of a model object by its change
// identifier (FieldID), so that the undo history can put back the value a
// change replaced. Identifiers below 1000 are those of the core library's
// objects (name 3, enabled 5, visible 6, point X 101, Y 102, mouth Z 103);
// the core's own objects use 1000 and above and answer ICoreFields.
// Identifiers 1 (ID), 2 (parent) and 4 (captions) are bookkeeping and are
// never put back.
#pragma once

#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>
#include <variant>

using TFieldValue = std::variant<std::monostate, int32_t, bool, double, QString, TRef<IInterface>>;

// NaN-aware: two NaNs are the same value; doubles compare with the default
// tolerance of the change protocol.
bool SameFieldValue(const TFieldValue& a, const TFieldValue& b);

// The core's own objects: their properties by identifier.
struct ICoreFields : virtual IInterface
{
    TALUVO_IID("{5C0B3E1D-7A42-4F6B-9E18-2D6A4C8B1F70}");
    // False for an identifier the object does not have.
    virtual bool ReadField(int32_t fieldID, TFieldValue& value) = 0;
    virtual bool WriteField(int32_t fieldID, const TFieldValue& value) = 0;
};

// The value of property fieldID of sender; False when it cannot be read
// (then the change is not recorded).
bool ReadFieldValue(IInterface* sender, int32_t fieldID, TFieldValue& value);
// Writes the value back through the object's own setter (so the change is
// reported as any other); False when it cannot be written.
bool WriteFieldValue(IInterface* sender, int32_t fieldID, const TFieldValue& value);

// Identifiers of the core library's objects.
namespace FieldIDs {
constexpr int32_t ID = 1;
constexpr int32_t Parent = 2;
constexpr int32_t Name = 3;
constexpr int32_t Captions = 4;
constexpr int32_t IsEnabled = 5;
constexpr int32_t IsVisible = 6;
constexpr int32_t PointX = 101;
constexpr int32_t PointY = 102;
constexpr int32_t PointZ = 103;
// The core's own objects start here.
constexpr int32_t CoreFirst = 1000;
} // namespace FieldIDs
