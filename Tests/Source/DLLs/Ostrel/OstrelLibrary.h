// What the tests of the report picture library share: the library, the
// painters and the calculation core loaded from the program folder as the
// program loads them, and a temporary folder for the pictures.
#pragma once

#include "Source/App/Unit_DllLoader.h"
#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"

#include <QImage>
#include <QString>

namespace OstrelTest {

inline void UseProgramFolder() { TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR)); }

// A new service object of libOstrel.so.
inline TRef<IOstrelExt> LoadedOstrel()
{
    UseProgramFolder();
    TRef<IOstrelExt> result;
    CallFactory<TCreateOstrina>(QStringLiteral("Ostrel"), "CreateOstrina", OutParam(result));
    return result;
}

inline TRef<ITaluvoPainter> LoadedModelPainter()
{
    UseProgramFolder();
    TRef<IBasePainter> painter;
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(painter), 0);
    return QueryRef<ITaluvoPainter>(painter);
}

inline TRef<ISedimarkPainter> LoadedSettlementPainter()
{
    UseProgramFolder();
    TRef<IBasePainter> painter;
    CallFactory<TCreateSedimarkPainter>(QStringLiteral("SedimarkGraphics"), "CreateSedimarkPainter", OutParam(painter));
    return QueryRef<ISedimarkPainter>(painter);
}

inline TRef<ITaluvoProject> LoadedProject()
{
    UseProgramFolder();
    TRef<ITaluvoProject> project;
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    return project;
}

} // namespace OstrelTest
