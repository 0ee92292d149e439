#include "Family/Pedrol/Unit_SoilList.h"

#include "Common/Base/SysUtils.h"

int32_t TSoilList::GetCount() { return static_cast<int32_t>(FSoils.size()); }

void TSoilList::SetSoil(int32_t index, const TSoilRecord& soil)
{
    if (index == GetCount()) {
        FSoils.push_back(soil);
        return;
    }
    if (index < 0 || index > GetCount())
        throw EArgumentOutOfRangeException();
    FSoils[static_cast<size_t>(index)] = soil;
}

TSoilRecord TSoilList::GetSoil(int32_t index) { return CheckedAt(FSoils, index); }
