// The interface of the small libraries the registry tests load.
#pragma once

#include "Common/Base/Interfaces.h"

struct IRegistryProbe : virtual IInterface
{
    TALUVO_IID("{5B0E5C2A-31D4-4C57-9A8E-0F6B2D7C11A3}");
    // A counter held in a global of the library.
    virtual int32_t IncrementGlobal() = 0;
    // The number of probe objects of this library alive now.
    virtual int32_t LiveObjects() = 0;
    // Called with the library's name when the library is unloaded.
    virtual void SetUnloadLog(void (*log)(const char* name)) = 0;
};

// A second interface of the same object, to check queries across the boundary.
struct IRegistryProbeName : virtual IInterface
{
    TALUVO_IID("{9E1C7F45-6A0B-4E2D-8C3B-7D4A5E6F7081}");
    virtual const char* Name() = 0;
};

using TCreateRegistryProbe = void (*)(IRegistryProbe** result);
