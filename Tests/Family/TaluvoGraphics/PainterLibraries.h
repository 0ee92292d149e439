// The two painter libraries as the program sees them: loaded by name from
// the program folder through the registry, a painter made by each export.
#pragma once

#include "Family/Interfaces/Painters.h"
#include "Source/App/Unit_DllLoader.h"

inline TRef<IBasePainter> LoadedModelPainter()
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IBasePainter> painter;
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(painter), 0);
    return painter;
}

inline TRef<IBasePainter> LoadedSettlementPainter()
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IBasePainter> painter;
    CallFactory<TCreateSedimarkPainter>(QStringLiteral("SedimarkGraphics"), "CreateSedimarkPainter", OutParam(painter));
    return painter;
}
