// What the model plan scene shows: a flag per kind of object and per kind's
// captions, and the shown kinds as the model's snapping searches take them,
// kept in step with the object flags. Main thread only.
#pragma once

#include "Family/Interfaces/Scenes.h"

#include <array>

class TModelSceneSettings : public TInterfacedObject, public virtual IModelSceneSettings
{
    TALUVO_INTERFACES(TModelSceneSettings, IModelSceneSettings)

public:
    TModelSceneSettings() { ResetToDefaults(); }

    bool GetObjectVisible(TModelObjType objType) override;
    // Also sets or clears the kind's model element (none for moUnknown).
    void SetObjectVisible(TModelObjType objType, bool value) override;
    bool GetObjectCaptionVisible(TModelObjType objType) override;
    void SetObjectCaptionVisible(TModelObjType objType, bool value) override;
    // Every flag on; the element set meGeology .. meAreaLoads, without the
    // underlays' element until their flag is set again.
    void ResetToDefaults() override;
    TModelElemetSet GetVisibleModelElemetSet() override { return FVisibleElemetSet; }

private:
    static constexpr size_t KindCount = static_cast<size_t>(TModelObjType::moPileField) + 1;

    TModelElemetSet FVisibleElemetSet;
    std::array<bool, KindCount> FObjectVisible{};
    std::array<bool, KindCount> FObjectCaptionVisible{};
};
