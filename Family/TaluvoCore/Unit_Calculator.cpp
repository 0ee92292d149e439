/*
 * Execute marks the job unfinished, resets the stage and hands the worker thread to the host. A
 * guard then marks the job finished and clears the stop request however Calculate returns, even by
 * an exception. Workers advance the counter that BeginStage hands out, and GetName and
 * GetProgressStage read it from the main thread.
 */
#include "Family/TaluvoCore/Unit_Calculator.h"

#include <algorithm>

void TCalculator::SetThreadCount(int32_t count) { FThreadCount.store(count); }

void TCalculator::PrepareScheme()
{
    FIsStopRequested.store(false);
    if (TCalculationHost* host = FHost.load())
        host->PrepareScheme();
}

QString TCalculator::GetName()
{
    QString stage;
    {
        std::lock_guard lock(FMutex);
        stage = FStage.isEmpty() ? QStringLiteral("Подготовка") : FStage;
    }
    const int64_t total = FTotal.load();
    if (total > 1)
        stage += QStringLiteral(": %1 из %2").arg(std::min(FDone.load(), total)).arg(total);
    return QStringLiteral("Расчет осадок\r\n") + stage;
}

double TCalculator::GetProgressStage()
{
    if (FIsFinished.load())
        return 1;
    const int64_t total = FTotal.load();
    std::lock_guard lock(FMutex);
    // Progress is base plus span times the share done: base 0.2, span 0.5 and 30 of 60 steps give
    // 0.45.
    const double part = total > 0 ? static_cast<double>(std::min(FDone.load(), total)) / total : 0;
    return std::clamp(FBase + FSpan * part, 0.0, 1.0);
}

std::atomic<int64_t>* TCalculator::BeginStage(const QString& text, double base, double span, int64_t total)
{
    std::lock_guard lock(FMutex);
    FStage = text;
    FBase = base;
    FSpan = span;
    FDone.store(0);
    FTotal.store(total);
    return &FDone;
}

void TCalculator::Execute()
{
    TCalculationHost* host = FHost.load();
    if (!host)
        return;
    BeginStage(QString(), 0, 0, 0);
    FIsFinished.store(false);
    FIsUnfinished.store(true);
    // The guard's destructor also runs during stack unwinding, so IsUnfinished can never stay true
    // after a throwing Calculate.
    struct TFinish
    {
        TCalculator& Job;
        ~TFinish()
        {
            Job.FIsFinished.store(true);
            Job.FIsUnfinished.store(false);
            Job.FIsStopRequested.store(false);
        }
    } finish{*this};
    host->Calculate(*this);
}
