#include "Common/Controls/Unit_KVGridAdapters.h"

#include <QMargins>

void TKVGridDataAdapter::GetCellMargins(int32_t, int32_t, QMargins& margins) { margins = QMargins(); }
