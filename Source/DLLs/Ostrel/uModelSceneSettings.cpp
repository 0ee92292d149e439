#include "Source/DLLs/Ostrel/uModelSceneSettings.h"

namespace {

size_t Slot(TModelObjType objType) { return static_cast<size_t>(objType); }

TModelElement ElementOf(TModelObjType objType)
{
    switch (objType) {
    case TModelObjType::moBoreHole:
        return TModelElement::meGeology;
    case TModelObjType::moPlate:
        return TModelElement::mePlates;
    case TModelObjType::moPntLoad:
        return TModelElement::mePointLoads;
    case TModelObjType::moPlgnLoad:
        return TModelElement::meAreaLoads;
    case TModelObjType::moLineLoad:
        return TModelElement::meLinearLoads;
    case TModelObjType::moJetField:
        return TModelElement::meJetFields;
    case TModelObjType::moSubstrate:
        return TModelElement::meAuxGeometry;
    case TModelObjType::moPileField:
        return TModelElement::mePileFields;
    case TModelObjType::moUnknown:
        break;
    }
    return TModelElement::meUnknown;
}

} // namespace

bool TModelSceneSettings::GetObjectVisible(TModelObjType objType) { return FObjectVisible.at(Slot(objType)); }

void TModelSceneSettings::SetObjectVisible(TModelObjType objType, bool value)
{
    FObjectVisible.at(Slot(objType)) = value;
    const TModelElement element = ElementOf(objType);
    if (element == TModelElement::meUnknown)
        return;
    if (value)
        FVisibleElemetSet.Include(element);
    else
        FVisibleElemetSet.Exclude(element);
}

bool TModelSceneSettings::GetObjectCaptionVisible(TModelObjType objType)
{
    return FObjectCaptionVisible.at(Slot(objType));
}

void TModelSceneSettings::SetObjectCaptionVisible(TModelObjType objType, bool value)
{
    FObjectCaptionVisible.at(Slot(objType)) = value;
}

void TModelSceneSettings::ResetToDefaults()
{
    FObjectVisible.fill(true);
    FObjectCaptionVisible.fill(true);
    FVisibleElemetSet = DefaultModelElemetSet;
}
