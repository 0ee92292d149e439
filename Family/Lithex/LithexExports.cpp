// The export of the soil-types library: each call a new, independent
// catalogue object.
#include "Family/Interfaces/Exports.h"
#include "Family/Lithex/Unit_LithexLib.h"

TALUVO_EXPORT void CreateLithexLib(ILithexLib** result) { *result = MakeCounted<TLithexLib>().Detach(); }
