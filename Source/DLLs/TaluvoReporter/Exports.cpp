// The exports of the report generator library: each call a new generator,
// answering ITaluvoReportGenerator, IExecutorController and IReportDocument.
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Excel/Generator.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Word/Generator.h"

#include "Family/Interfaces/Exports.h"

TALUVO_EXPORT void CreateTaluvoReportWordGenerator(ITaluvoReportGenerator** result)
{
    *result = nullptr;
    try {
        *result = TRef<ITaluvoReportGenerator>(MakeCounted<TTaluvoReportWordGenerator>()).Detach();
    } catch (...) {
    }
}

TALUVO_EXPORT void CreateTaluvoReportExcelGenerator(ITaluvoReportGenerator** result)
{
    *result = nullptr;
    try {
        *result = TRef<ITaluvoReportGenerator>(MakeCounted<TTaluvoReportExcelGenerator>()).Detach();
    } catch (...) {
    }
}
