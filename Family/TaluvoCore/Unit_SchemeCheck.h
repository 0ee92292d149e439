// The check of the calculation scheme that precedes every calculation:
// what is missing or wrong in the model, in Russian, as errors (the
// calculation cannot run) and warnings (the user may go on).
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"

#include <QStringList>

struct TSchemeCheckResult
{
    QStringList Errors;
    QStringList Warnings;
};

// The checks of the model itself (whatever the calculation method): what is
// missing in the geology, the plates, the loads and the fields.
TSchemeCheckResult CheckScheme(IModel* model);

// An object's short caption in quotes, as the messages name it.
QString QuotedCaption(IModelObject* object);
