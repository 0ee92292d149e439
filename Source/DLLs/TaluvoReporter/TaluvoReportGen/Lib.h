// A report generator of library TaluvoReporter (exports
// CreateTaluvoReportWordGenerator and CreateTaluvoReportExcelGenerator).
// The object also answers IExecutorController: the program runs it as a
// job, and Generate runs only inside that job's Execute.
#pragma once

#include "Source/DLLs/Ostrel/OstrelBase/Lib.h"

#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Base/Interfaces.h"

struct ITaluvoReportGenerator : virtual IInterface
{
    TALUVO_IID("{4F416804-0C6A-4990-84FB-052FD3DFAF43}");
    virtual TRef<ITaluvoProject> GetProject() = 0;
    // The generator keeps its own reference.
    virtual void SetProject(TRef<ITaluvoProject> project) = 0;
    // The report picture object; the Word generator reads the project's
    // working folder when it gets it, so the project is set first. The
    // Excel generator ignores it.
    virtual void SetGraphics(TRef<IOstrel> graphics) = 0;
    // Builds the whole report; true on success.
    virtual bool Generate() = 0;
    // Whether a report can be made with the current project.
    virtual bool IsValid() = 0;
};

using TCreateTaluvoReportGenerator = void (*)(ITaluvoReportGenerator** result);

// The document a report job wrote, asked of the job after it ran: the
// program opens the file with the desktop's default application, or shows
// the reason the report failed. Read on the main thread after Execute
// returned.
struct IReportDocument : virtual IInterface
{
    TALUVO_IID("{7A3A2E49-C433-46A8-A1A0-0426359ECFFA}");
    // The full path of the document written; empty when none was.
    virtual QString GetFileName() = 0;
    // Why no document was written, in Russian; empty when one was or the
    // job was stopped.
    virtual QString GetFailureText() = 0;
};
