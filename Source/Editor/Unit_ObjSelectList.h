// The selection list of one selection manager: at most one entry per model
// object, each highlighted (under the cursor) or selected, in the order they
// were added. Searches "from the top" run from the last entry to the first,
// so the entry added last wins. The list owns its entries: removing one
// frees it. The selections scene draws the list on top of the plan (borrowed
// list). Main thread only.
#pragma once

#include "Source/Editor/Unit_ObjectSelections.h"
#include "Source/Shell/Unit_BaseScene.h"

#include <memory>
#include <vector>

namespace Unit_ObjectSelections {

class TObjSelectList
{
public:
    TObjSelectList() = default;
    TObjSelectList(const TObjSelectList&) = delete;
    TObjSelectList& operator=(const TObjSelectList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TObjectSelection* Item(int32_t index) const { return FItems.at(static_cast<size_t>(index)).get(); }
    // Appends an entry (nil is ignored); the list owns it from now on.
    void Add(std::unique_ptr<TObjectSelection> item);

    int32_t GetSelectionsCount() const { return CountOf(TSelectionStatus::tssSelected); }
    int32_t GetHighLightingsCount() const { return CountOf(TSelectionStatus::tssHighLighted); }
    bool GetIsSelectionGrabbed() const { return FGrabbedObjSelection != nullptr; }
    TObjectSelection* GetGrabbedObjSelection() const { return FGrabbedObjSelection; }

    void Clear();
    void Draw(ITaluvoPainter* painter);
    bool ObjectAlreadySelected(TObjectType objectType, int32_t objectID) const;
    bool IsSelectionPresent(TObjectType objectType, int32_t objectID, TSelectionStatus& selectionStatus) const;
    bool IsAnySelectnAtPoint(int32_t x, int32_t y, int32_t& objectID, TObjectType& objectType,
                             TSelectionStatus& selectionStatus);
    bool IsAnyHighLightingAtPoint(int32_t x, int32_t y);
    TObjectSelection* GetFirsrtSelection() const { return FirstOf(TSelectionStatus::tssSelected); }
    TObjectSelection* GetFirstHighLighting() const { return FirstOf(TSelectionStatus::tssHighLighted); }
    bool GetSelectionTypeIfSingle(TObjectSelectionType& objectSelectionType);
    void DelObjGroup(TSelectionStatus selectionStatus);
    void DeleteHighLightings() { DelObjGroup(TSelectionStatus::tssHighLighted); }
    // Replaces the highlightings by the given one; an object already in the
    // list is not added again (the new entry is freed). Nil only removes.
    void AddSingleHighLighting(std::unique_ptr<TObjectSelection> objHighLighting);
    bool TrySetSingleSelection();
    bool TryAddRemoveSelection(int32_t xe, int32_t ye);
    bool TryGrabObject(int32_t x, int32_t y);
    // Drags the grabbed entry; the other selected entries follow a body drag.
    bool TryDragTo(int32_t x, int32_t y);
    // Writes every moved entry into its model object.
    void Release();
    // Puts every selected entry back to its model object and ends every grab.
    void SkipDragging();
    TGrabStatus CheckSubSelectn(int32_t xe, int32_t ye, bool& subSelectnStatusChanged);
    void ApplySubSelectn();
    void SkipSubSelections(bool& changed);
    void CorrectAllMarkers();
    void ApplyTransformsToRealObjects();
    void TranslateSelections(double dx, double dy);
    void ScaleSelections(double x, double y, double scaleCoefX, double scaleCoefY);
    void RotateSelections(double x, double y, double angle);
    // Reloads the selected entries; one whose object vanished is freed.
    void RestoreSelctDataFromRealObjects();
    void DeleteSelectedObjects();

private:
    int32_t CountOf(TSelectionStatus status) const;
    TObjectSelection* FirstOf(TSelectionStatus status) const;
    // Frees the entry at the index (forgetting the grab when it held it).
    void RemoveAt(size_t index);
    static bool IsSelected(const TObjectSelection* item)
    {
        return item && item->GetSelectionStatus() == TSelectionStatus::tssSelected;
    }

    std::vector<std::unique_ptr<TObjectSelection>> FItems;
    TObjectSelection* FGrabbedObjSelection = nullptr;
};

// Draws the list's entries in the thin-lines layer of the plan.
class TMdEditorSeltnScene : public TBaseScene
{
    TALUVO_INTERFACES(TMdEditorSeltnScene, IPlateScene)

public:
    explicit TMdEditorSeltnScene(TObjSelectList* objSelectList) : FObjSelectList(objSelectList) {}

protected:
    void PaintSelf(TSceneLayerType layer) override;

private:
    TObjSelectList* FObjSelectList;
};

} // namespace Unit_ObjectSelections
