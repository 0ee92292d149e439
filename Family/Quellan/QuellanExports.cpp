// The exports of libQuellan.so. The section viewer (CreateSecViewer) is not
// built: without the export the program leaves the viewer off.
#include "Family/Quellan/Unit_SoilSecSystem.h"

#include "Family/Interfaces/Exports.h"

// A new soil-section system; nil when it cannot be made.
TALUVO_EXPORT void CreateSoilSecSystem(ISoilSecSystem** result)
{
    try {
        *result = TRef<ISoilSecSystem>(MakeCounted<TSoilSecSystem>()).Detach();
    } catch (...) {
        *result = nullptr;
    }
}
