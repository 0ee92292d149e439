// A test job for the job runner: its name and line count are given, its
// progress is an atomic the test sets, and its Execute waits until the test
// lets it finish or a stop request came (then after a given delay), and may
// throw. It records what it saw on its thread. A report job that also
// answers IReportDocument.
#pragma once

#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"

#include "Family/Interfaces/Executor.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

class TTestJob : public TInterfacedObject, public virtual IExecutorController
{
    TALUVO_INTERFACES(TTestJob, IExecutorController)
public:
    TTestJob(QString name, int32_t lineCount) : FName(std::move(name)), FLineCount(lineCount) {}

    std::atomic<double> Progress{0};
    // Execute returns once this is set.
    std::atomic<bool> Finish{false};
    // How long Execute goes on after a stop request.
    std::chrono::milliseconds StopDelay{0};
    bool Throws = false;
    std::atomic<int> TerminateCalls{0};
    std::atomic<bool> Returned{false};
    std::atomic<int> ThreadNice{-100};

    QString GetName() override { return FName; }
    double GetProgressStage() override { return Progress.load(); }
    bool IsUnfinished() override { return !Returned.load(); }
    int32_t GetNameLineCount() override { return FLineCount; }
    void Execute() override
    {
        ThreadNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        while (!Finish.load() && TerminateCalls.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (TerminateCalls.load() > 0)
            std::this_thread::sleep_for(StopDelay);
        Returned = true;
        if (Throws)
            throw std::runtime_error("the job failed");
    }
    void Terminate() override { ++TerminateCalls; }

private:
    QString FName;
    int32_t FLineCount;
};

class TTestReportJob final : public TTestJob, public virtual IReportDocument
{
    TALUVO_INTERFACES_INHERITED(TTestReportJob, TTestJob, IReportDocument)
public:
    TTestReportJob(QString fileName, QString failureText)
        : TTestJob(QStringLiteral("Подготовка отчета"), 1), FFileName(std::move(fileName)),
          FFailureText(std::move(failureText))
    {
        Finish = true;
    }
    QString GetFileName() override { return FFileName; }
    QString GetFailureText() override { return FFailureText; }

private:
    QString FFileName;
    QString FFailureText;
};
