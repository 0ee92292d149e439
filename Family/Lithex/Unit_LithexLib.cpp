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

// Word stems tried in this order; an earlier stem wins, so "суглин" is tried
// before "глин", "супес" before "пес", and "гравелист" before "пес".
struct TStemRule
{
    const char* Stem;
    TSoilType Type;
};
constexpr std::array<TStemRule, 15> StemRules{{
    {"сапропел", TSoilType::stSapropel},
    {"торф", TSoilType::stPeat},
    {"насыпн", TSoilType::stFilledSoil},
    {"скал", TSoilType::stRock},
    {"суглин", TSoilType::stLoam},
    {"супес", TSoilType::stSandyLoam},
    {"глин", TSoilType::stClay},
    {"гравелист", TSoilType::stSandGravel},
    {"пес", TSoilType::stSand},
    {"грави", TSoilType::stGravel},
    {"галечн", TSoilType::stGravel},
    {"щебен", TSoilType::stGravel},
    {"дресв", TSoilType::stGravel},
    {"ил", TSoilType::stSilt},
    {"илы", TSoilType::stSilt},
}};

// "ил" is a word of its own: as a stem it would match far too much.
bool WordMatches(const QString& word, const TStemRule& rule)
{
    const QString stem = QString::fromUtf8(rule.Stem);
    if (rule.Type == TSoilType::stSilt)
        return word == stem;
    return word.startsWith(stem);
}

const TCatalogueEntry* FindEntry(const QString& soilName, int32_t option)
{
    const bool tolerant = option == LithexTolerantName;
    const QString key = tolerant ? TLithexLib::NormalizedName(soilName) : soilName;
    for (const TCatalogueEntry& entry : Catalogue) {
        const QString name = QString::fromUtf8(entry.Name);
        if ((tolerant ? TLithexLib::NormalizedName(name) : name) == key)
            return &entry;
    }
    return nullptr;
}

} // namespace

QString TLithexLib::NormalizedName(const QString& soilName)
{
    QString text = soilName.simplified().toLower();
    text.replace(QChar(0x0451), QChar(0x0435)); // ё -> е
    return text;
}

TSoilType TLithexLib::ClassifyByWords(const QString& soilName)
{
    QString text = NormalizedName(soilName);
    for (QChar& c : text)
        if (!c.isLetterOrNumber())
            c = QLatin1Char(' ');
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const TStemRule& rule : StemRules)
        for (const QString& word : words)
            if (WordMatches(word, rule))
                return rule.Type;
    return TSoilType::stUnknown;
}

TSoilType TLithexLib::GetSoilType(const QString& soilName, int32_t option)
{
    if (const TCatalogueEntry* entry = FindEntry(soilName, option))
        return entry->Type;
    return option == LithexTolerantName ? ClassifyByWords(soilName) : TSoilType::stUnknown;
}

bool TLithexLib::IsSoilNameKnown(const QString& soilName, int32_t option)
{
    return FindEntry(soilName, option) != nullptr;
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
