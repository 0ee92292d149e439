// Soil names read by their words: the normal form of a name and the soil
// type its words point to ("Глина тугопластичная" is a clay, "Суглинки" a
// loam). The soil-types catalogue and the calculation core's soil groups
// share this one reading.
//
// Stateless; safe on any thread.
#pragma once

#include <QString>

#include <cstdint>

// The soil types; the ordinal is handed on to the settlement painter.
enum class TSoilType : uint8_t
{
    stUnknown,
    stGravel,
    stSandGravel,
    stSand,
    stSandyLoam,
    stLoam,
    stClay,
    stFilledSoil,
    stRock,
    stPeat,
    stSilt,
    stSapropel
};

// Lower case, 'ё' as 'е', blank runs as one blank, no blanks at the ends.
QString NormalizedSoilName(const QString& soilName);
// The type a name's words point to, stUnknown when none does.
TSoilType SoilTypeByWords(const QString& soilName);
