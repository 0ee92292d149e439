/*
 * Keeps the library's process-wide objects in one function-local static, first built at load time,
 * and on destruction drops the first context, then the factory, then empties the font register.
 */
#include "Source/DLLs/Vantric/Globals.h"

#include "Source/DLLs/Vantric/Context.h"
#include "Source/DLLs/Vantric/Factory.h"

TLibraryGlobals::TLibraryGlobals() : Factory(MakeCounted<TOGLFactory>()) {}

TLibraryGlobals::~TLibraryGlobals()
{
    FirstContext = nullptr;
    Factory = nullptr;
    FontRegister.Clear();
}

TLibraryGlobals& LibraryGlobals()
{
    static TLibraryGlobals globals;
    return globals;
}

IBGFactory& GlobalFactory() { return *LibraryGlobals().Factory; }

namespace {
// Makes the process-wide objects when the library is loaded.
[[maybe_unused]] const TLibraryGlobals& LoadTimeGlobals = LibraryGlobals();
} // namespace
