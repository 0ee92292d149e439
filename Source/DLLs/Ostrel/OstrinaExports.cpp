// The export of libOstrel.so.
#include "Source/DLLs/Ostrel/ReportGraphics.h"

#include "Family/Interfaces/Exports.h"

// A new report picture service object; nil when it cannot be made.
TALUVO_EXPORT void CreateOstrina(IOstrelExt** result)
{
    try {
        *result = TRef<IOstrelExt>(MakeCounted<TReportGraphics>()).Detach();
    } catch (...) {
        *result = nullptr;
    }
}
