// What the cursor and the rubber band can catch on the plan, and the
// selection managers that own a selection list and tell the rest of the
// editor about the selection over the editor's bus.
//
// A scanner knows one kind of model object: it asks the plan scene for the
// nearest object of its kind or for the objects in a box, and creates the
// selection of that object. The scanner pool holds one scanner per kind; its
// active order is the pick priority between kinds. Without a plan scene
// nothing is found. The context object is borrowed. Main thread only.
#pragma once

#include "Source/Editor/Unit_Communicator.h"
#include "Source/Editor/Unit_ObjSelectList.h"
#include "Source/Editor/Unit_ObjSelectionsByKind.h"

#include "Family/Interfaces/Scenes.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

class TInfroStructPack;

namespace Unit_ObjectSelections {

class TModelScaner
{
public:
    explicit TModelScaner(TInfroStructPack* infroStructPack) : FInfroStructPack(infroStructPack) {}
    virtual ~TModelScaner() = default;
    TModelScaner(const TModelScaner&) = delete;
    TModelScaner& operator=(const TModelScaner&) = delete;

    // A highlighted selection of the object FFoundObjectID, nil when absent.
    virtual std::unique_ptr<TObjectSelection> CreateSelectionObject() = 0;
    virtual void GetSceneObjType(TObjectType& objectType, TModelObjType& modelObjType);
    virtual TObjectType GetObjectType() { return TObjectType::otUnknown; }

    std::unique_ptr<TObjectSelection> TryCreateHighLighting(int32_t xe, int32_t ye);
    std::unique_ptr<TObjectSelection> TryCreateSelection(int32_t objectID);
    void SelectObjectsInGrabRect(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool fullCatch,
                                 TObjSelectList* objSelectList);

protected:
    TInfroStructPack* FInfroStructPack;
    int32_t FFoundObjectID = -1;
};

// A scanner of one kind whose selection class is TSelection.
template <class TSelection> class TKindScanner : public TModelScaner
{
public:
    using TModelScaner::TModelScaner;
    std::unique_ptr<TObjectSelection> CreateSelectionObject() override
    {
        auto selection = TObjectSelectionBase::Create<TSelection>(FFoundObjectID, FInfroStructPack,
                                                                  TSelectionStatus::tssHighLighted);
        if (!selection->GetValid())
            return nullptr;
        return selection;
    }
    void GetSceneObjType(TObjectType& objectType, TModelObjType& modelObjType) override
    {
        objectType = TSelection::Kind;
        modelObjType = static_cast<TModelObjType>(TSelection::Kind);
    }
    TObjectType GetObjectType() override { return TSelection::Kind; }
};

class TBoreHolesScanner : public TKindScanner<TBoreHoleSelection>
{
public:
    using TKindScanner::TKindScanner;
};
class TPlateScanner : public TKindScanner<TPlateSelection>
{
public:
    using TKindScanner::TKindScanner;
};
class TPntLoadsScanner : public TKindScanner<TPntLoadSelection>
{
public:
    using TKindScanner::TKindScanner;
};
class TPlgnLoadsScanner : public TKindScanner<TPlgnLoadSelection>
{
public:
    using TKindScanner::TKindScanner;
};
class TLineLoadsScanner : public TKindScanner<TLineLoadSelection>
{
public:
    using TKindScanner::TKindScanner;
};

class TSubStrateScanner : public TKindScanner<TSubStrateSelection>
{
public:
    using TKindScanner::TKindScanner;
};

// The field of that kind and ID supports IJetFieldRegular.
bool IsRegularField(TInfroStructPack* pack, TObjectType kind, int32_t id);

// A field scanner: the regular or the irregular selection by the field's
// interfaces.
template <class TRegular, class TIrregular> class TFieldScanner : public TKindScanner<TRegular>
{
public:
    using TKindScanner<TRegular>::TKindScanner;
    std::unique_ptr<TObjectSelection> CreateSelectionObject() override
    {
        if (IsRegularField(this->FInfroStructPack, TRegular::Kind, this->FFoundObjectID))
            return TKindScanner<TRegular>::CreateSelectionObject();
        auto selection = TObjectSelectionBase::Create<TIrregular>(this->FFoundObjectID, this->FInfroStructPack,
                                                                  TSelectionStatus::tssHighLighted);
        if (!selection->GetValid())
            return nullptr;
        return selection;
    }
};

using TJetFieldScanner = TFieldScanner<TJetFieldSelection, TIrregularJetFieldSelection>;
using TPileFieldScanner = TFieldScanner<TPileFieldSelection, TIrregularPileFieldSelection>;

class TModelScanerPool
{
public:
    TModelScanerPool(TInfroStructPack* infroStructPack, TObjSelectList* objSelectList);
    TModelScanerPool(const TModelScanerPool&) = delete;
    TModelScanerPool& operator=(const TModelScanerPool&) = delete;

    // The scanner of a kind, nil for a kind without one.
    TModelScaner* GetScanner(TObjectType objectType) const;
    void SetActiveScanners(const std::vector<TObjectType>& objectTypes);
    int32_t GetActiveScanersCount() const { return static_cast<int32_t>(FActiveScaners.size()); }
    bool TryHighLightSingleObject(int32_t xe, int32_t ye);
    void SelectObject(int32_t objectID, TObjectType objectType);
    void AddObjectSelection(int32_t objectID, TObjectType objectType);
    void SelectObjectsInGrabRect(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool fullCatch);

private:
    TModelScaner* ActiveScanner(TObjectType objectType) const;
    void SetNeedsRepaint(bool value) const;

    TInfroStructPack* FInfroStructPack;
    TObjSelectList* FObjSelectList;
    std::array<std::unique_ptr<TModelScaner>, 9> FScaners;
    std::vector<TModelScaner*> FActiveScaners;
};

// The rubber band, in pixels.
class TGrabRect
{
public:
    void Start(int32_t xe, int32_t ye);
    void DragTo(int32_t xe, int32_t ye);
    void Skip() { FStarted = false; }
    void GetRect(int32_t& xe1, int32_t& ye1, int32_t& xe2, int32_t& ye2) const;
    // Started, with a diagonal longer than the limit (10 px).
    bool GetValid() const;
    // Drawn from right to left: objects partly inside count as well.
    bool GetFullCatch() const { return Fxe1 > Fxe2; }
    bool GetStarted() const { return FStarted; }

private:
    int32_t Fxe1 = 0, Fye1 = 0, Fxe2 = 0, Fye2 = 0;
    int32_t FDiagLimit = 10;
    bool FStarted = false;
};

class TSelectionsMngr : public TSubscriber
{
public:
    explicit TSelectionsMngr(TInfroStructPack* infroStructPack) : FInfroStructPack(infroStructPack) {}

    TObjSelectList* GetObjSelectList() { return &FObjSelectList; }
    TGrabRect* GetGrabRect() { return &FGrabRect; }

    virtual bool TryHighLightSingleObject(int32_t xe, int32_t ye) = 0;
    virtual void Release() { FObjSelectList.Release(); }
    virtual void Clear() { FObjSelectList.Clear(); }
    virtual void DeleteSelectedObjects() { FObjSelectList.DeleteSelectedObjects(); }
    virtual void SelectObjectsInGrabRect() = 0;
    virtual void TryRunVisioGuiForSelection(bool /*fixUnsavedData*/) {}
    virtual void ApplySpecialPoints() { FObjSelectList.ApplySubSelectn(); }
    virtual void RefreshSelectionsAndPresentGUI();

    bool TrySetSingleSelection();
    bool TryAddRemoveSelection(int32_t xe, int32_t ye);
    bool TryGrabObject(int32_t xe, int32_t ye) { return FObjSelectList.TryGrabObject(xe, ye); }
    bool TryDragTo(int32_t xe, int32_t ye) { return FObjSelectList.TryDragTo(xe, ye); }
    TGrabStatus CheckSubSelectn(int32_t xe, int32_t ye, bool& changed)
    {
        return FObjSelectList.CheckSubSelectn(xe, ye, changed);
    }
    void SkipDragging() { FObjSelectList.SkipDragging(); }
    void ApplyTransformsToRealObjects();
    void TranslateSelectedObjects(double dx, double dy);
    void ScaleSelectedObjects(double x, double y, double scaleX, double scaleY);
    void RotateSelectedObjects(double x, double y, double angle);

protected:
    TInfroStructPack* FInfroStructPack;
    TObjSelectList FObjSelectList;
    TGrabRect FGrabRect;
};

// The manager of whole model objects, driven by the scanner pool.
class TModelSelectionsMngr : public TSelectionsMngr
{
public:
    explicit TModelSelectionsMngr(TInfroStructPack* infroStructPack);
    ~TModelSelectionsMngr() override;

    TObjDataCommunicator* GetCommunicator() { return &FCommunicator; }
    TModelScanerPool* GetModelScanerPool() { return &FModelScanerPool; }
    bool GetAutoForceGUIStart() const { return FAutoForceGUIStart; }
    void SetAutoForceGUIStart(bool value) { FAutoForceGUIStart = value; }

    void Activate();
    void DeActivate();
    void SetActiveScanners(const std::vector<TObjectType>& objectTypes);
    void SelectObject(int32_t objectID, TObjectType objectType);
    void FixEditedData() { FCommunicator.Notify(TNotifType::ntGUIFixEditedData); }

    bool TryHighLightSingleObject(int32_t xe, int32_t ye) override;
    void SelectObjectsInGrabRect() override;
    void Release() override;
    void Clear() override;
    void ApplySpecialPoints() override;
    // The model tree's update bracket is closed also when the deletion raises.
    void DeleteSelectedObjects() override;
    void TryRunVisioGuiForSelection(bool fixUnsavedData) override;
    void ProcessNotification() override;

private:
    TObjDataCommunicator FCommunicator;
    TModelScanerPool FModelScanerPool;
    bool FAutoForceGUIStart = true;
};

// The manager of the columns of the one irregular jet field being edited
// (the single object of the given bus). The bus is borrowed; the manager
// leaves it when either goes.
class TIrregJetPilesSelMngr : public TSelectionsMngr
{
public:
    TIrregJetPilesSelMngr(TInfroStructPack* infroStructPack, TObjDataCommunicator* communicator)
        : TSelectionsMngr(infroStructPack), FCommunicator(communicator)
    {
    }

    TObjDataCommunicator* GetCommunicator() const { return FCommunicator; }
    int32_t GetCurrentJetFieldID() const { return FCurrentJetFieldID; }

    // The bus's single object when it is an irregular field of this kind.
    virtual TRef<IJetFieldIrregular> GetIrrJetField();
    virtual std::unique_ptr<TIrrJetPileSelection> CreatePileSelection(int32_t objectID,
                                                                      TSelectionStatus selectionStatus);
    virtual int32_t GetJetFieldID();

    void Activate();
    void DeActivate();
    void SelectObject(int32_t objectID);

    bool TryHighLightSingleObject(int32_t xe, int32_t ye) override;
    // Columns strictly inside the band's box, in pixels.
    void SelectObjectsInGrabRect() override;
    void Release() override;
    // The panels are refreshed also when the deletion raises.
    void DeleteSelectedObjects() override;
    void TryRunVisioGuiForSelection(bool fixUnsavedData) override;
    void RefreshSelectionsAndPresentGUI() override;
    void ProcessNotification() override;

protected:
    virtual TObjectType FieldKind() const { return TObjectType::otJetField; }
    void Notify(TNotifType notification)
    {
        if (FCommunicator)
            FCommunicator->Notify(notification);
    }

    TObjDataCommunicator* FCommunicator;
    int32_t FCurrentJetFieldID = -1;
};

class TIrregPilePilesSelMngr : public TIrregJetPilesSelMngr
{
public:
    using TIrregJetPilesSelMngr::TIrregJetPilesSelMngr;
    std::unique_ptr<TIrrJetPileSelection> CreatePileSelection(int32_t objectID,
                                                              TSelectionStatus selectionStatus) override;

protected:
    TObjectType FieldKind() const override { return TObjectType::otPileField; }
};

// The managers of the editor's states, the active one on top. Owns nothing.
class TSelectionsMngrStack
{
public:
    void Push(TSelectionsMngr* manager) { FItems.push_back(manager); }
    void Pop()
    {
        if (!FItems.empty())
            FItems.pop_back();
    }
    // Takes the topmost entry of the manager off the stack, wherever it is.
    void Remove(TSelectionsMngr* manager)
    {
        if (auto it = std::find(FItems.rbegin(), FItems.rend(), manager); it != FItems.rend())
            FItems.erase(std::next(it).base());
    }
    TSelectionsMngr* GetTopElement() const { return FItems.empty() ? nullptr : FItems.back(); }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

private:
    std::vector<TSelectionsMngr*> FItems;
};

} // namespace Unit_ObjectSelections
