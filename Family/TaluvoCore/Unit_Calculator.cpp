#include "Family/TaluvoCore/Unit_Calculator.h"

void TCalculator::PrepareScheme()
{
    if (TCalculationHost* host = FHost.load())
        host->PrepareScheme();
}

void TCalculator::Execute()
{
    TCalculationHost* host = FHost.load();
    if (!host)
        return;
    FIsStopRequested.store(false);
    FProgress.store(0);
    FIsUnfinished.store(true);
    struct TFinish
    {
        TCalculator& Job;
        ~TFinish()
        {
            Job.FProgress.store(1);
            Job.FIsUnfinished.store(false);
        }
    } finish{*this};
    host->Calculate(*this);
}
