// The worker thread of one job: runs IExecutorController::Execute once, at a
// nice value one step above the program's (the job's own threads inherit
// it), and ends with Qt's finished signal, which reaches receivers on the
// main thread queued.
//
// Threads: made, started, asked to stop and destroyed on the main thread;
// the body runs on the worker. The thread holds its own reference to the
// job for the whole body; Terminate only asks the job to stop and never
// drops that reference. An exception of the job ends the body; its text is
// kept for the main thread to show once the body has ended. The destructor
// waits for the body to end.
#pragma once

#include "Family/Interfaces/Executor.h"

#include <QThread>

#include <atomic>

class TExecutorThread final : public QThread
{
public:
    explicit TExecutorThread(TRef<IExecutorController> executor);
    ~TExecutorThread() override;

    const TRef<IExecutorController>& Executor() const { return FExecutor; }
    // The job's name and progress; empty and 0 once stopped or without a
    // job.
    QString Name() const;
    double GetProgressStage() const;
    // The number of lines of the job's name; 1 without a job.
    int32_t NameLineCount() const;
    // The stop request: asks the job to stop (once) and marks the thread
    // terminated.
    void Terminate();
    bool Terminated() const { return FTerminated.load(); }
    // Why the job's Execute raised; empty when it returned. Read on the
    // main thread after the body has ended.
    QString FailureText() const;

protected:
    void run() override;

private:
    const TRef<IExecutorController> FExecutor;
    std::atomic<bool> FTerminated{false};
    // Written by the body before it ends; read after it has ended.
    QString FFailureText;
};
