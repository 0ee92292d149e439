// The scenes the application makes for its parts through the plan-scene
// library. Main thread only.
#pragma once

#include "Family/Interfaces/Scenes.h"

#include "Common/Base/Interfaces.h"

class TSceneCreator
{
public:
    // A new scene of a result field over the plan; nil when the plan-scene
    // library is missing, has no such scene or fails.
    static TRef<IPlateScene> CreateField2DScene();
};
