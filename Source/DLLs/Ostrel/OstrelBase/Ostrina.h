// What the program hands the report picture service (library Ostrel,
// export CreateOstrina): the project, the two painters and the soil-types
// catalogue. Setters store what they get, nil included; getters return it.
#pragma once

#include "Source/DLLs/Ostrel/OstrelBase/Lib.h"

#include "Family/Interfaces/Lithex.h"
#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

struct IOstrelExt : virtual IOstrel
{
    TALUVO_IID("{8A0849CA-B44B-4B52-9B21-5B34DB91E2E6}");
    virtual TRef<ITaluvoPainter> GetPlatePainter() = 0;
    virtual void SetPlatePainter(TRef<ITaluvoPainter> painter) = 0;
    virtual TRef<ISedimarkPainter> GetSettlementPainter() = 0;
    virtual void SetSettlementPainter(TRef<ISedimarkPainter> painter) = 0;
    virtual void SetLithexLib(TRef<ILithexLib> lithex) = 0;
    virtual void SetProject(TRef<ITaluvoProject> project) = 0;
};

using TCreateOstrina = void (*)(IOstrelExt** result);
