#include "Common/Unit_SoilNames.h"

#include <QStringList>

#include <array>

namespace {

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

} // namespace

QString NormalizedSoilName(const QString& soilName)
{
    QString text = soilName.simplified().toLower();
    text.replace(QChar(0x0451), QChar(0x0435)); // ё -> е
    return text;
}

TSoilType SoilTypeByWords(const QString& soilName)
{
    QString text = NormalizedSoilName(soilName);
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
