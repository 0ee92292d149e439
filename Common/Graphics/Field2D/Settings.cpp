#include "Common/Graphics/Field2D/Settings.h"

void TField2DSettings::Assign(IField2DSettings* source)
{
    if (!source)
        return;
    FCalculationType = source->GetCalculationType();
    FRangeCount = source->GetRangeCount();
    FIsEqualSteps = source->GetIsEqualSteps();
}
