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

TSchemeCheckResult CheckScheme(IModel* model);
