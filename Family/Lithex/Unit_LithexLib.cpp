#include "Family/Lithex/Unit_LithexLib.h"

#include "Common/Base/SysUtils.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

struct TCatalogueEntry
{
    const char* Name;
    TSoilType Type;
};

// The names the soils table offers, in the order it shows them.
constexpr std::array<TCatalogueEntry, 15> Catalogue{{
    {"Гравийный грунт", TSoilType::stGravel},
    {"Галечниковый грунт", TSoilType::stGravel},
    {"Песок гравелистый", TSoilType::stSandGravel},
    {"Песок крупный", TSoilType::stSand},
    {"Песок средней крупности", TSoilType::stSand},
    {"Песок мелкий", TSoilType::stSand},
    {"Песок пылеватый", TSoilType::stSand},
    {"Супесь", TSoilType::stSandyLoam},
    {"Суглинок", TSoilType::stLoam},
    {"Глина", TSoilType::stClay},
    {"Насыпной грунт", TSoilType::stFilledSoil},
    {"Скальный грунт", TSoilType::stRock},
    {"Торф", TSoilType::stPeat},
    {"Ил", TSoilType::stSilt},
    {"Сапропель", TSoilType::stSapropel},
}};

// Hatch 0 is no hatch, 1 the hatch of a soil of unknown type, and 1 + t the
// hatch of type t.
constexpr std::array<const char*, 13> HatchNames{{
    "Без штриховки",
    "Грунт",
    "Гравий",
    "Песок гравелистый",
    "Песок",
    "Супесь",
    "Суглинок",
    "Глина",
    "Насыпной грунт",
    "Скальный грунт",
    "Торф",
    "Ил",
    "Сапропель",
}};

const TCatalogueEntry* FindEntry(const QString& soilName, int32_t option)
{
    const bool tolerant = option == LithexTolerantName;
    const QString key = tolerant ? NormalizedSoilName(soilName) : soilName;
    for (const TCatalogueEntry& entry : Catalogue) {
        const QString name = QString::fromUtf8(entry.Name);
        if ((tolerant ? NormalizedSoilName(name) : name) == key)
            return &entry;
    }
    return nullptr;
}

} // namespace

TSoilType TLithexLib::GetSoilType(const QString& soilName, int32_t option)
{
    if (const TCatalogueEntry* entry = FindEntry(soilName, option))
        return entry->Type;
    return option == LithexTolerantName ? SoilTypeByWords(soilName) : TSoilType::stUnknown;
}

// Under the tolerant option a name is known when its words give a type, so
// the consistency names of the reference book ("Глина полутвердая") count as
// the soils they are, as they do for GetSoilType.
bool TLithexLib::IsSoilNameKnown(const QString& soilName, int32_t option)
{
    return GetSoilType(soilName, option) != TSoilType::stUnknown;
}

QString TLithexLib::GetSoilNamesText(bool isSorted, bool isLowerCase)
{
    QStringList names;
    for (const TCatalogueEntry& entry : Catalogue) {
        const QString name = QString::fromUtf8(entry.Name);
        names << (isLowerCase ? name.toLower() : name);
    }
    if (isSorted)
        names.sort(Qt::CaseInsensitive);
    return names.join(QStringLiteral("\r\n"));
}

int32_t TLithexLib::GetHatchCount() { return static_cast<int32_t>(HatchNames.size()); }

QString TLithexLib::GetHatchName(int32_t index)
{
    if (index < 0 || index >= GetHatchCount())
        throw EArgumentOutOfRangeException();
    return QString::fromUtf8(HatchNames[static_cast<size_t>(index)]);
}

int32_t TLithexLib::GetSoilTypeHatchIndex(TSoilType soilType) { return 1 + static_cast<int32_t>(soilType); }
