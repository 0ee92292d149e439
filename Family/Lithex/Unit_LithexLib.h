// TLithexLib: the soil-types catalogue behind ILithexLib. The catalogue is a
// fixed table of the usual Russian soil names with their types; the tolerant
// look-up also classifies any other name by the words it contains
// ("Глина тугопластичная" is a clay, "Суглинки" a loam).
//
// Immutable after construction; safe on any thread.
#pragma once

#include "Family/Interfaces/Lithex.h"

class TLithexLib final : public TInterfacedObject, public ILithexLib
{
    TALUVO_INTERFACES(TLithexLib, ILithexLib)
public:
    TSoilType GetSoilType(const QString& soilName, int32_t option) override;
    bool IsSoilNameKnown(const QString& soilName, int32_t option) override;
    QString GetSoilNamesText(bool isSorted, bool isLowerCase) override;

    int32_t GetHatchCount() override;
    QString GetHatchName(int32_t index) override;
    int32_t GetSoilTypeHatchIndex(TSoilType soilType) override;

    // The type a name's words point to, stUnknown when none does.
    static TSoilType ClassifyByWords(const QString& soilName);
    // Lower case, 'ё' as 'е', blank runs as one blank, no blanks at the ends.
    static QString NormalizedName(const QString& soilName);
};
