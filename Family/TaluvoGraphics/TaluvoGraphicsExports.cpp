// The export of libTaluvoGraphics.so: each call makes a new model painter.
#include "Family/Interfaces/Exports.h"
#include "Family/TaluvoGraphics/Unit_TaluvoPainter.h"

// The second argument is reserved: always 0, ignored.
TALUVO_EXPORT void CreatePainter(IBasePainter** result, int32_t /*reserved*/)
{
    *result = MakeCounted<TTaluvoPainter>().Detach();
}
