// A fake plan-scene library (Mirvane) whose field scene is an empty scene of
// the tree.
#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/Exports.h"

namespace {

class TFakeFieldScene : public TBaseScene
{
    TALUVO_INTERFACES(TFakeFieldScene, IPlateScene)

protected:
    void PaintSelf(TSceneLayerType) override {}
};

} // namespace

TALUVO_EXPORT void CreateField2DScene(IPlateScene** result)
{
    *result = TRef<IPlateScene>(MakeCounted<TFakeFieldScene>()).Detach();
}
