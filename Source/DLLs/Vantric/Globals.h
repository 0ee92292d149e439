// The library's process-wide objects, made when the library is loaded and
// released in reverse order when it unloads: the font register, the
// library's own factory, and the first window context (kept for the first
// window a painter was given, until unloading).
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"
#include "Source/DLLs/Vantric/Classes.h"

struct IOGLContext;

struct TLibraryGlobals
{
    TFontRegister FontRegister;
    TRef<IBGFactory> Factory;
    TRef<IOGLContext> FirstContext;

    TLibraryGlobals();
    ~TLibraryGlobals();
};

TLibraryGlobals& LibraryGlobals();

// The library's own factory, which its scalers and painters use.
IBGFactory& GlobalFactory();
