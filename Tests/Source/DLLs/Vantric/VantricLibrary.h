// The painter library as its outside caller sees it: loaded by name from the
// program folder through the registry, its factory and painters made by its
// two exports. Every test releases what it got before the registry unloads
// the library at the end of the program.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"
#include "Source/App/Unit_DllLoader.h"

#include <gtest/gtest.h>

inline TRef<IBGFactory> VantricFactory()
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IBGFactory> factory;
    CallFactory<TCreateFactoryFunc>(QStringLiteral("Vantric"), "CreateFactory", OutParam(factory));
    return factory;
}

inline TRef<IPainter> VantricPainter()
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IPainter> painter;
    CallFactory<TCreatePainterFunc>(QStringLiteral("Vantric"), "CreatePainter", OutParam(painter));
    return painter;
}

// Unloads the library after the last test, once everything it made is gone.
class TVantricUnloader : public testing::Environment
{
public:
    void TearDown() override { TDllLoader::FreeInstance(); }
};

inline const testing::Environment* const VantricUnloader = testing::AddGlobalTestEnvironment(new TVantricUnloader);
