// The exports of libVantric.so: each fills the caller's out parameter with a
// new object (one counted reference), or with nil when it cannot be made; no
// exception leaves the library.
#include "Family/Interfaces/Exports.h"
#include "Source/DLLs/Vantric/Factory.h"
#include "Source/DLLs/Vantric/Painter.h"

TALUVO_EXPORT void CreatePainter(IPainter** painter)
{
    *painter = nullptr;
    try {
        *painter = MakeCounted<TOGLPainter>().Detach();
    } catch (...) {
    }
}

TALUVO_EXPORT void CreateFactory(IBGFactory** factory)
{
    *factory = nullptr;
    try {
        *factory = MakeCounted<TOGLFactory>().Detach();
    } catch (...) {
    }
}
