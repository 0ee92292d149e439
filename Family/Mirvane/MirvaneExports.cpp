// The exports of libMirvane.so.
#include "Source/DLLs/Ostrel/Unit_ModelScene.h"

#include "Family/Interfaces/Exports.h"

// A new root plan scene, answering IModelScene.
TALUVO_EXPORT void CreateModelScene(IPlateScene** result)
{
    *result = TRef<IPlateScene>(MakeCounted<TModelScene>()).Detach();
}

// The result-field scene is built by the results display itself: none here.
TALUVO_EXPORT void CreateField2DScene(IPlateScene** result) { *result = nullptr; }
