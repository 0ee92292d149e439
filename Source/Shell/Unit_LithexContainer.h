// The holder of one soil-types catalogue object (library Lithex). Each
// owner makes its own container and fills it with its own catalogue object;
// without one every soil is of unknown type. Main thread only.
#pragma once

#include "Family/Interfaces/Lithex.h"

class TLithexContainer
{
public:
    TLithexContainer() = default;
    TLithexContainer(const TLithexContainer&) = delete;
    TLithexContainer& operator=(const TLithexContainer&) = delete;

    const TRef<ILithexLib>& LithexLib() const { return FLithexLib; }
    void SetLithexLib(TRef<ILithexLib> value) { FLithexLib = std::move(value); }

    // The type of a soil by its name; stUnknown without a catalogue.
    TSoilType SoilType(const QString& soilName) const;

private:
    TRef<ILithexLib> FLithexLib;
};
