// TCalculator: the project's calculation job (ICalculator). PrepareScheme
// runs the scheme check on the main thread; Execute runs the calculation on
// the job runner's worker thread, while the main thread reads the name and
// the progress and may ask it to stop (atomics).
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"

#include <atomic>

class TCalculator;

// What the job asks of its project (a weak back-link the project clears).
class TCalculationHost
{
public:
    virtual void PrepareScheme() = 0;
    // Runs on the worker thread; reads Stop requests from the job.
    virtual void Calculate(TCalculator& job) = 0;

protected:
    ~TCalculationHost() = default;
};

class TCalculator final : public TInterfacedObject, public ICalculator
{
    TALUVO_INTERFACES(TCalculator, ICalculator, IExecutorController)
public:
    void SetHost(TCalculationHost* host) { FHost.store(host); }

    void PrepareScheme() override;
    QString GetName() override { return QStringLiteral("Расчет"); }
    double GetProgressStage() override { return FProgress.load(); }
    bool IsUnfinished() override { return FIsUnfinished.load(); }
    int32_t GetNameLineCount() override { return 1; }
    void Execute() override;
    void Terminate() override { FIsStopRequested.store(true); }

    void SetProgress(double value) { FProgress.store(value); }
    bool IsStopRequested() const { return FIsStopRequested.load(); }

private:
    std::atomic<TCalculationHost*> FHost{nullptr};
    std::atomic<double> FProgress{0};
    std::atomic<bool> FIsUnfinished{false};
    std::atomic<bool> FIsStopRequested{false};
};
