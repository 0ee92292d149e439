#include "Source/App/Unit_SceneCreator.h"

#include "Source/App/Unit_DllLoader.h"

TRef<IPlateScene> TSceneCreator::CreateField2DScene()
{
    TRef<IPlateScene> scene;
    try {
        if (!CallFactory<TCreateField2DScene>(QStringLiteral("Mirvane"), "CreateField2DScene", OutParam(scene)))
            return nullptr;
    } catch (...) {
        return nullptr;
    }
    return scene;
}
