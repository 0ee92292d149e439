/*
 * Looks a soil's type up in the held catalogue, if one is set.
 */
#include "Source/Shell/Unit_LithexContainer.h"

TSoilType TLithexContainer::SoilType(const QString& soilName) const
{
    return FLithexLib ? FLithexLib->GetSoilType(soilName, LithexTolerantName) : TSoilType::stUnknown;
}
