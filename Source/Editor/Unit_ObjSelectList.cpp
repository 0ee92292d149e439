/*
 * Keeps owned selection entries in the order they were added and runs the editor's mouse workflow
 * over them: highlight under the cursor, promote to selected, grab, drag, then release or cancel,
 * and finally write changes into the model objects. Most bulk operations touch only entries whose
 * status is selected. Hit searches at a point run from the last entry back, while FirstOf runs
 * front to back. FGrabbedObjSelection borrows a pointer into FItems, so both RemoveAt and Clear
 * drop it before freeing the entry it points at. TryGrabObject must come before TryDragTo, and
 * Release or SkipDragging ends the grab.
 */
#include "Source/Editor/Unit_ObjSelectList.h"

#include <algorithm>

namespace Unit_ObjectSelections {

// No duplicate check is made here, so the same object can be listed twice; AddSingleHighLighting
// is the path that refuses objects already listed.
void TObjSelectList::Add(std::unique_ptr<TObjectSelection> item)
{
    if (item)
        FItems.push_back(std::move(item));
}

// Null slots are skipped; for example, two selected entries and one highlighted entry give 2 for
// tssSelected.
int32_t TObjSelectList::CountOf(TSelectionStatus status) const
{
    return static_cast<int32_t>(std::count_if(
        FItems.begin(), FItems.end(), [&](const auto& item) { return item && item->GetSelectionStatus() == status; }));
}

// Returns the earliest-added match, unlike the point searches that start from the back, or nullptr
// when no entry has the status.
TObjectSelection* TObjSelectList::FirstOf(TSelectionStatus status) const
{
    for (const auto& item : FItems)
        if (item && item->GetSelectionStatus() == status)
            return item.get();
    return nullptr;
}

// The caller must pass an index below the size, because no range check is made. The grab is
// cleared before erase because erase frees the entry, which would leave FGrabbedObjSelection
// dangling.
void TObjSelectList::RemoveAt(size_t index)
{
    if (FItems[index].get() == FGrabbedObjSelection)
        FGrabbedObjSelection = nullptr;
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
}

void TObjSelectList::Clear()
{
    // The grab goes first so that no pointer to a freed entry survives the clear.
    FGrabbedObjSelection = nullptr;
    FItems.clear();
}

void TObjSelectList::Draw(ITaluvoPainter* painter)
{
    // Entries are drawn in list order, so the entries added last are drawn last.
    for (const auto& item : FItems)
        if (item)
            item->Draw(painter);
}

bool TObjSelectList::ObjectAlreadySelected(TObjectType objectType, int32_t objectID) const
{
    // Any status counts, highlighted or selected; the status output is discarded.
    TSelectionStatus status;
    return IsSelectionPresent(objectType, objectID, status);
}

bool TObjSelectList::IsSelectionPresent(TObjectType objectType, int32_t objectID,
                                        TSelectionStatus& selectionStatus) const
{
    // selectionStatus is written only on a match, so callers must not read it after a false
    // result.
    for (const auto& item : FItems)
        if (item && item->GetObjectType() == objectType && item->GetObjectID() == objectID) {
            selectionStatus = item->GetSelectionStatus();
            return true;
        }
    return false;
}

bool TObjSelectList::IsAnySelectnAtPoint(int32_t x, int32_t y, int32_t& objectID, TObjectType& objectType,
                                         TSelectionStatus& selectionStatus)
{
    // Walks from the last entry back, so the most recently added entry under the point is
    // reported. The outputs are left untouched when nothing is hit.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (*it && (*it)->IsObjectAtPoint(x, y)) {
            objectID = (*it)->GetObjectID();
            objectType = (*it)->GetObjectType();
            selectionStatus = (*it)->GetSelectionStatus();
            return true;
        }
    return false;
}

bool TObjSelectList::IsAnyHighLightingAtPoint(int32_t x, int32_t y)
{
    // Only highlighted entries count; a selected entry under the point does not make this true.
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto& item) {
        return item && item->GetSelectionStatus() == TSelectionStatus::tssHighLighted && item->IsObjectAtPoint(x, y);
    });
}

bool TObjSelectList::GetSelectionTypeIfSingle(TObjectSelectionType& objectSelectionType)
{
    objectSelectionType = TObjectSelectionType::ostpUnknown;
    // Succeeds only when the list holds exactly one entry and that entry is selected; a lone
    // highlighting or two selections give false with ostpUnknown.
    if (FItems.size() != 1 || !IsSelected(FItems[0].get()))
        return false;
    objectSelectionType = FItems[0]->GetSelectionType();
    return true;
}

void TObjSelectList::DelObjGroup(TSelectionStatus selectionStatus)
{
    // Walks backwards so that each erase shifts only entries already visited; null slots are
    // removed too. For example, statuses [S, H, S] with tssSelected remove index 2 and then index
    // 0, leaving [H].
    for (size_t i = FItems.size(); i-- > 0;)
        if (!FItems[i] || FItems[i]->GetSelectionStatus() == selectionStatus)
            RemoveAt(i);
}

void TObjSelectList::AddSingleHighLighting(std::unique_ptr<TObjectSelection> objHighLighting)
{
    // The old highlightings are removed before the duplicate check, so only a selected entry for
    // the same object can block the new one.
    DeleteHighLightings();
    if (!objHighLighting || ObjectAlreadySelected(objHighLighting->GetObjectType(), objHighLighting->GetObjectID()))
        return;
    FItems.push_back(std::move(objHighLighting));
}

bool TObjSelectList::TrySetSingleSelection()
{
    // Every selected entry is removed, and then the sole remaining entry is promoted. [H] gives a
    // selection and true; [H, H] or an empty list gives false, with the selections already gone.
    DelObjGroup(TSelectionStatus::tssSelected);
    if (FItems.size() != 1 || !FItems[0])
        return false;
    FItems[0]->Select();
    return true;
}

bool TObjSelectList::TryAddRemoveSelection(int32_t xe, int32_t ye)
{
    // With exactly one highlighting, that entry becomes selected. Otherwise the latest-added
    // selected entry under (xe, ye) is freed, scanning from the back so the topmost hit is the one
    // removed.
    if (GetHighLightingsCount() == 1) {
        GetFirstHighLighting()->Select();
        return true;
    }
    for (size_t i = FItems.size(); i-- > 0;)
        if (IsSelected(FItems[i].get()) && FItems[i]->IsObjectAtPoint(xe, ye)) {
            RemoveAt(i);
            return true;
        }
    return false;
}

bool TObjSelectList::TryGrabObject(int32_t x, int32_t y)
{
    // Any earlier grab is dropped first. Grabbing is refused while any highlighting exists;
    // otherwise the latest-added selected entry whose own TryGrab accepts the point becomes the
    // grabbed one.
    FGrabbedObjSelection = nullptr;
    if (GetHighLightingsCount() > 0)
        return false;
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (IsSelected(it->get()) && (*it)->TryGrab(x, y)) {
            FGrabbedObjSelection = it->get();
            return true;
        }
    return false;
}

bool TObjSelectList::TryDragTo(int32_t x, int32_t y)
{
    TObjectSelection* grabbed = FGrabbedObjSelection;
    if (!grabbed)
        return false;
    // For this call only, the grabbed entry gets an OnMove callback that forwards each reported
    // shift to every other selected entry. The guard's destructor removes the callback on every
    // exit, including an exception from DragTo, so the entry keeps no callback into this list
    // after the call.
    struct TOnMoveGuard
    {
        TObjectSelection* Item;
        ~TOnMoveGuard() { Item->SetOnMove(nullptr); }
    } guard{grabbed};
    grabbed->SetOnMove([this](TObjectSelection* sender, double dX, double dY) {
        for (const auto& item : FItems)
            if (item.get() != sender && IsSelected(item.get()))
                item->Translate(dX, dY);
    });
    return grabbed->DragTo(x, y);
}

void TObjSelectList::Release()
{
    TObjectSelection* grabbed = FGrabbedObjSelection;
    if (!grabbed)
        return;
    // The grab pointer is cleared before any Release call. The grabbed entry is released first,
    // then the other selected entries from the back.
    FGrabbedObjSelection = nullptr;
    grabbed->Release();
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (it->get() != grabbed && IsSelected(it->get()))
            (*it)->Release();
}

void TObjSelectList::SkipDragging()
{
    // Acts only while a grab is active. Every selected entry, grabbed or not, drops its grab state
    // and reloads from its model object, which discards the drag.
    if (!FGrabbedObjSelection)
        return;
    FGrabbedObjSelection = nullptr;
    for (const auto& item : FItems)
        if (IsSelected(item.get())) {
            item->SkipGrab();
            item->RestoreDataFromRealObject();
        }
}

TGrabStatus TObjSelectList::CheckSubSelectn(int32_t xe, int32_t ye, bool& subSelectnStatusChanged)
{
    subSelectnStatusChanged = false;
    // Selected entries are scanned from the back, and the first one that reports a non-free status
    // wins; its status is returned. Every entry in front of it, selected or not, then has its
    // sub-selection skipped. For example, with selected entries 0..3 and a hit on entry 2, entries
    // 3 and 2 are checked and entries 0 and 1 are skipped. With no hit, tgsFree is returned and
    // nothing is skipped.
    size_t found = FItems.size();
    TGrabStatus result = TGrabStatus::tgsFree;
    for (size_t i = FItems.size(); i-- > 0;) {
        if (!IsSelected(FItems[i].get()))
            continue;
        bool changed = false;
        result = FItems[i]->CheckSubSelectn(xe, ye, changed);
        subSelectnStatusChanged = subSelectnStatusChanged || changed;
        if (result != TGrabStatus::tgsFree) {
            found = i;
            break;
        }
    }
    if (found == FItems.size())
        return TGrabStatus::tgsFree;
    for (size_t i = 0; i < found; ++i)
        if (FItems[i]) {
            bool changed = false;
            FItems[i]->SkipSubSelectn(changed);
            subSelectnStatusChanged = subSelectnStatusChanged || changed;
        }
    return result;
}

void TObjSelectList::ApplySubSelectn()
{
    for (const auto& item : FItems)
        if (IsSelected(item.get()))
            item->ApplySubSelectn();
}

void TObjSelectList::SkipSubSelections(bool& changed)
{
    // Each selected entry's flag is ORed in, so changed is true when at least one entry altered
    // its sub-selection.
    changed = false;
    for (const auto& item : FItems)
        if (IsSelected(item.get())) {
            bool itemChanged = false;
            item->SkipSubSelectn(itemChanged);
            changed = changed || itemChanged;
        }
}

void TObjSelectList::CorrectAllMarkers()
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (IsSelected(it->get()))
            (*it)->RefreshMarkers();
}

void TObjSelectList::ApplyTransformsToRealObjects()
{
    for (const auto& item : FItems)
        if (IsSelected(item.get()))
            item->WriteToRealObject();
}

void TObjSelectList::TranslateSelections(double dx, double dy)
{
    for (const auto& item : FItems)
        if (IsSelected(item.get()))
            item->Translate(dx, dy);
}

void TObjSelectList::ScaleSelections(double x, double y, double scaleCoefX, double scaleCoefY)
{
    for (const auto& item : FItems)
        if (IsSelected(item.get()))
            item->Scale(x, y, scaleCoefX, scaleCoefY);
}

void TObjSelectList::RotateSelections(double x, double y, double angle)
{
    for (const auto& item : FItems)
        if (IsSelected(item.get()))
            item->Rotate(x, y, angle);
}

void TObjSelectList::RestoreSelctDataFromRealObjects()
{
    // Walks backwards for the same reason as DelObjGroup, because an entry that is no longer valid
    // is freed in place.
    for (size_t i = FItems.size(); i-- > 0;) {
        if (!IsSelected(FItems[i].get()))
            continue;
        if (FItems[i]->CurrentlyValid())
            FItems[i]->RestoreDataFromRealObject();
        else
            RemoveAt(i);
    }
}

void TObjSelectList::DeleteSelectedObjects()
{
    // Deletes each selected entry's model object and then frees the entry, from the back so that
    // removals do not shift the indexes still to be visited.
    for (size_t i = FItems.size(); i-- > 0;)
        if (IsSelected(FItems[i].get())) {
            FItems[i]->DeleteObject();
            RemoveAt(i);
        }
}

void TMdEditorSeltnScene::PaintSelf(TSceneLayerType layer)
{
    // Any other layer, a null list, or a graph that does not offer ITaluvoPainter paints nothing.
    if (layer != TSceneLayerType::sltThins || !FObjSelectList)
        return;
    TRef<ITaluvoPainter> painter;
    if (Supports<ITaluvoPainter>(Graph(), painter))
        FObjSelectList->Draw(painter.get());
}

} // namespace Unit_ObjectSelections
