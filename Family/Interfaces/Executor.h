// The job contract: a long operation (the calculation, a report) that the
// program runs once on a worker thread under its modal progress window.
//
// Threads: Execute runs on the worker thread. GetName, GetProgressStage and
// GetNameLineCount are read from the main thread while Execute runs, and
// Terminate is called from there; an implementation keeps these safe to call
// concurrently with Execute (atomics or a lock).
#pragma once

#include "Common/Base/Interfaces.h"

#include <QString>

struct IExecutorController : virtual IInterface
{
    TALUVO_IID("{954286A1-9C9F-47FA-8820-F7623818A008}");

    // The job's name: lines separated by CR LF, the first one the progress
    // window's caption.
    virtual QString GetName() = 0;
    // The progress, 0 .. 1.
    virtual double GetProgressStage() = 0;
    // True while the job has not done its work. The calculation: started and
    // not ended. A Word report: while its progress is below 1 (also before
    // it ran) and after it was stopped. The Excel report: while it runs.
    virtual bool IsUnfinished() = 0;
    // The number of lines of GetName.
    virtual int32_t GetNameLineCount() = 0;
    // Runs the job; returns when it is done or stopped. An exception that
    // leaves it ends the job without a message.
    virtual void Execute() = 0;
    // Asks a running job to stop; may come after Execute returned.
    virtual void Terminate() = 0;
};
