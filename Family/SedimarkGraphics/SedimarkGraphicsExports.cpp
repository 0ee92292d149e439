// The export of libSedimarkGraphics.so: each call makes a new settlement
// painter.
#include "Family/Interfaces/Exports.h"
#include "Family/SedimarkGraphics/Unit_SedimarkPainter.h"

TALUVO_EXPORT void CreateSedimarkPainter(IBasePainter** result) { *result = MakeCounted<TSedimarkPainter>().Detach(); }
