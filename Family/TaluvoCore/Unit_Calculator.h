// TCalculator: the project's calculation job (ICalculator). PrepareScheme
// runs the scheme check on the main thread; Execute runs the calculation on
// the job runner's worker thread, while the main thread reads the name and
// the progress and may ask it to stop.
//
// The name has two lines: the caption "Расчет осадок" and the stage with
// its count of steps. Name, progress and the stop request are safe to use
// from any thread. A stop request holds from Terminate until the next
// PrepareScheme or the end of the run it stopped, so a Terminate that comes
// before the worker has started is not lost.
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/TaluvoCore/Unit_Calculation.h"

#include <QString>

#include <atomic>
#include <mutex>

class TCalculator;

// What the job asks of its project (a weak back-link the project clears).
class TCalculationHost
{
public:
    virtual void PrepareScheme() = 0;
    // Runs on the worker thread.
    virtual void Calculate(TCalculator& job) = 0;

protected:
    ~TCalculationHost() = default;
};

class TCalculator final : public TInterfacedObject, public ICalculator, public TCalcMonitor
{
    TALUVO_INTERFACES(TCalculator, ICalculator, IExecutorController)
public:
    void SetHost(TCalculationHost* host) { FHost.store(host); }
    // The number of worker threads of the node calculation; 0 (the
    // default) takes one per core.
    void SetThreadCount(int32_t count);

    void PrepareScheme() override;
    QString GetName() override;
    double GetProgressStage() override;
    bool IsUnfinished() override { return FIsUnfinished.load(); }
    int32_t GetNameLineCount() override { return 2; }
    void Execute() override;
    void Terminate() override { FIsStopRequested.store(true); }

    // TCalcMonitor
    const std::atomic<bool>* StopFlag() const override { return &FIsStopRequested; }
    std::atomic<int64_t>* BeginStage(const QString& text, double base, double span, int64_t total) override;
    int32_t ThreadCount() const override { return FThreadCount.load(); }

private:
    std::atomic<TCalculationHost*> FHost{nullptr};
    std::atomic<bool> FIsUnfinished{false};
    std::atomic<bool> FIsStopRequested{false};
    std::atomic<int32_t> FThreadCount{0};

    // The stage: its text and its share of the progress (under the lock),
    // and its steps (atomics, counted by the workers).
    mutable std::mutex FMutex;
    QString FStage;
    double FBase = 0, FSpan = 0;
    std::atomic<int64_t> FDone{0};
    std::atomic<int64_t> FTotal{0};
    std::atomic<bool> FIsFinished{false};
};
