// The exports of libQuellan.so.
#include "Family/Quellan/Unit_SecViewer.h"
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

// A new section viewer whose window stands over the main window given; nil
// when it cannot be made.
TALUVO_EXPORT void CreateSecViewer(TWindowHandle mainWindow, ISectionViewer** result)
{
    try {
        *result = TRef<ISectionViewer>(MakeCounted<TSectionViewer>(mainWindow)).Detach();
    } catch (...) {
        *result = nullptr;
    }
}
