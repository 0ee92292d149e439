// The exports of the saver/loader library: each call a new loader object.
#include "Family/Interfaces/Exports.h"
#include "Family/TaluvoSaverLoader/Unit_SaverLoader.h"

TALUVO_EXPORT void CreateSaverLoader(ISaverLoader** result) { *result = MakeCounted<TSaverLoader>().Detach(); }

// The parameter record carries nothing for these formats.
TALUVO_EXPORT void KVCreateSaverLoader(IFormatSaverLoader** result, TSaverLoaderParams)
{
    *result = MakeCounted<TFormatSaverLoader>().Detach();
}
