// The exports of libVantric.so: each fills the caller's out parameter with a
// new object (one counted reference).
#include "Family/Interfaces/Exports.h"
#include "Source/DLLs/Vantric/Factory.h"
#include "Source/DLLs/Vantric/Painter.h"

TALUVO_EXPORT void CreatePainter(IPainter** painter) { *painter = MakeCounted<TOGLPainter>().Detach(); }

TALUVO_EXPORT void CreateFactory(IBGFactory** factory) { *factory = MakeCounted<TOGLFactory>().Detach(); }
