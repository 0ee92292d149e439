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
