// TLithexLib: the soil-types catalogue behind ILithexLib. The catalogue is a
// fixed table of the usual Russian soil names with their types; the tolerant
// look-up also classifies any other name by the words it contains
// (Common/Unit_SoilNames.h).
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
};
