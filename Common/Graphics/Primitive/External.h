// The interfaces of the primitive helpers of the report pictures. The arrow
// and diagram divider is known by a marker interface without operations:
// its users hold the class itself.
#pragma once

#include "Common/Base/Interfaces.h"

struct IPrimitiveDivider : virtual IInterface
{
    TALUVO_IID("{9B266806-59DF-45FC-A4F6-65840B7C4C7A}");
};
