/*
 * Turns pointer positions and rubber-band boxes into selections of model objects, and keeps the
 * editor's panels and model tree in step with them over the bus. A manager forwards a pick to the
 * scanner pool, which asks its active scanners in their set order. Each scanner queries the plan
 * scene and sets FFoundObjectID, which its CreateSelectionObject reads, so that field must be set
 * before each creation. The resulting selections go into the manager's own list, which the pool
 * borrows. The irregular-field managers skip the scanners and hit-test the columns of the bus's
 * single field themselves: highlighting is tested in model metres, the band in pixels.
 */
#include "Source/Editor/Unit_ModelScanners.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include <cmath>
#include <cstdlib>

namespace Unit_ObjectSelections {

namespace {

// Nil when the pack, its main scene container or that container's scene is missing, or when the
// scene lacks IModelScene; callers treat nil as nothing found.
TRef<IModelScene> PlanModelScene(TInfroStructPack* pack)
{
    TRef<IModelScene> scene;
    if (pack && pack->GetMainSceneContainer() && pack->GetMainSceneContainer()->GetScene())
        Supports<IModelScene>(pack->GetMainSceneContainer()->GetScene().get(), scene);
    return scene;
}

} // namespace

// ---------------------------------------------------------------- scanner

bool IsRegularField(TInfroStructPack* pack, TObjectType kind, int32_t id)
{
    // Without a project model no field can be looked up, so the field counts as not regular and
    // the field scanner falls back to its irregular selection.
    if (!pack || !pack->GetProjectContainer() || !pack->GetProjectContainer()->Model())
        return false;
    const TRef<IModel>& model = pack->GetProjectContainer()->Model();
    // Pile fields and jet fields are kept in separate lists; any kind other than otPileField is
    // looked up among the jet fields.
    TRef<IJetFieldList> list = kind == TObjectType::otPileField ? model->GetPileFields() : model->GetJetFields();
    TRef<IJetFieldRegular> regular;
    return list && Supports<IJetFieldRegular>(list->GetItemByID(id).get(), regular);
}

void TModelScaner::GetSceneObjType(TObjectType& objectType, TModelObjType& modelObjType)
{
    // The base scanner has no kind, so a search made through it runs with moUnknown.
    objectType = TObjectType::otUnknown;
    modelObjType = TModelObjType::moUnknown;
}

std::unique_ptr<TObjectSelection> TModelScaner::TryCreateHighLighting(int32_t xe, int32_t ye)
{
    TObjectType objectType;
    TModelObjType modelObjType;
    GetSceneObjType(objectType, modelObjType);
    TRef<IModelScene> scene = PlanModelScene(FInfroStructPack);
    // -1 means no plan scene or nothing of this kind near the pixel; otherwise the ID is left in
    // FFoundObjectID for CreateSelectionObject, which takes no argument.
    FFoundObjectID = scene ? scene->FindNearestObjID(xe, ye, modelObjType) : -1;
    if (FFoundObjectID == -1)
        return nullptr;
    return CreateSelectionObject();
}

std::unique_ptr<TObjectSelection> TModelScaner::TryCreateSelection(int32_t objectID)
{
    // Reuses the highlight path: the kind scanners create a highlighted selection for
    // FFoundObjectID, and Select then promotes it; an invalid object gives nil.
    FFoundObjectID = objectID;
    std::unique_ptr<TObjectSelection> selection = CreateSelectionObject();
    if (selection)
        selection->Select();
    return selection;
}

void TModelScaner::SelectObjectsInGrabRect(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool fullCatch,
                                           TObjSelectList* objSelectList)
{
    TRef<IModelScene> scene = PlanModelScene(FInfroStructPack);
    TRef<IBoxSelectnSearcher> searcher = scene ? scene->GetBoxSelectnSearcher() : nullptr;
    // Without a scene, a box searcher or a target list nothing is added.
    if (!searcher || !objSelectList)
        return;
    TObjectType objectType;
    TModelObjType modelObjType;
    GetSceneObjType(objectType, modelObjType);
    // The searcher keeps its results, which are read back by index after the search.
    searcher->SearchInBox(xe1, ye1, xe2, ye2, fullCatch, modelObjType);
    for (int32_t i = 0; i < searcher->GetFoundObjectsCount(); ++i)
        objSelectList->Add(TryCreateSelection(searcher->GetFoundObjectID(i)));
}

// ---------------------------------------------------------------- pool

TModelScanerPool::TModelScanerPool(TInfroStructPack* infroStructPack, TObjSelectList* objSelectList)
    : FInfroStructPack(infroStructPack), FObjSelectList(objSelectList)
{
    auto put = [&](std::unique_ptr<TModelScaner> scanner) {
        // The slot is the kind's enum value, so the pool holds one scanner per kind; a second
        // scanner of the same kind would replace the first.
        FScaners[static_cast<size_t>(scanner->GetObjectType())] = std::move(scanner);
    };
    // The order of construction sets no priority; only SetActiveScanners does.
    put(std::make_unique<TBoreHolesScanner>(infroStructPack));
    put(std::make_unique<TPlateScanner>(infroStructPack));
    put(std::make_unique<TPntLoadsScanner>(infroStructPack));
    put(std::make_unique<TPlgnLoadsScanner>(infroStructPack));
    put(std::make_unique<TLineLoadsScanner>(infroStructPack));
    put(std::make_unique<TJetFieldScanner>(infroStructPack));
    put(std::make_unique<TSubStrateScanner>(infroStructPack));
    put(std::make_unique<TPileFieldScanner>(infroStructPack));
}

TModelScaner* TModelScanerPool::GetScanner(TObjectType objectType) const
{
    const auto index = static_cast<size_t>(objectType);
    // Kinds past the array, and kinds whose slot was never filled, give nil.
    return index < FScaners.size() ? FScaners[index].get() : nullptr;
}

void TModelScanerPool::SetActiveScanners(const std::vector<TObjectType>& objectTypes)
{
    // The active list is replaced, not merged; its order is the pick priority. Kinds without a
    // scanner are skipped, and a kind listed twice is added twice, up to the nine slots of the
    // pool.
    FActiveScaners.clear();
    for (TObjectType type : objectTypes)
        if (TModelScaner* scanner = GetScanner(type); scanner && FActiveScaners.size() < FScaners.size())
            FActiveScaners.push_back(scanner);
}

TModelScaner* TModelScanerPool::ActiveScanner(TObjectType objectType) const
{
    // The first active scanner of the kind wins; an inactive kind gives nil, so selecting an
    // object of that kind does nothing.
    for (TModelScaner* scanner : FActiveScaners)
        if (scanner->GetObjectType() == objectType)
            return scanner;
    return nullptr;
}

void TModelScanerPool::SetNeedsRepaint(bool value) const
{
    // Without a scene container there is nothing to flag.
    if (FInfroStructPack && FInfroStructPack->GetMainSceneContainer())
        FInfroStructPack->GetMainSceneContainer()->SetNeedsRepaint(value);
}

bool TModelScanerPool::TryHighLightSingleObject(int32_t xe, int32_t ye)
{
    // The flag starts false and is raised only when the highlight changes, which is also what the
    // result reports.
    SetNeedsRepaint(false);
    std::unique_ptr<TObjectSelection> found;
    // The first active scanner that finds anything wins, even when a later scanner's object is
    // nearer.
    for (TModelScaner* scanner : FActiveScaners)
        if ((found = scanner->TryCreateHighLighting(xe, ye)))
            break;
    if (!found) {
        // Nothing under the cursor: a repaint is needed, and true returned, only when an old
        // highlight is removed.
        const bool had = FObjSelectList->GetHighLightingsCount() > 0;
        SetNeedsRepaint(had);
        FObjSelectList->DeleteHighLightings();
        return had;
    }
    TSelectionStatus status;
    if (FObjSelectList->IsSelectionPresent(found->GetObjectType(), found->GetObjectID(), status)) {
        // Already highlighted: nothing changes and no repaint.
        if (status == TSelectionStatus::tssHighLighted)
            return false;
        // The object is in the list with another status, so its highlight is dropped instead of
        // being drawn over it.
        FObjSelectList->DeleteHighLightings();
        SetNeedsRepaint(true);
        return true;
    }
    // A new object replaces whatever single highlight was there.
    FObjSelectList->AddSingleHighLighting(std::move(found));
    SetNeedsRepaint(true);
    return true;
}

void TModelScanerPool::SelectObject(int32_t objectID, TObjectType objectType)
{
    TModelScaner* scanner = ActiveScanner(objectType);
    if (!scanner)
        return;
    // The list is cleared only once a scanner for the kind is found, so a request for an inactive
    // kind keeps the current selection.
    FObjSelectList->Clear();
    FObjSelectList->Add(scanner->TryCreateSelection(objectID));
}

void TModelScanerPool::AddObjectSelection(int32_t objectID, TObjectType objectType)
{
    if (TModelScaner* scanner = ActiveScanner(objectType))
        FObjSelectList->Add(scanner->TryCreateSelection(objectID));
}

void TModelScanerPool::SelectObjectsInGrabRect(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool fullCatch)
{
    // Cleared before the scan, so a valid band over empty space leaves nothing selected.
    FObjSelectList->Clear();
    for (TModelScaner* scanner : FActiveScaners)
        scanner->SelectObjectsInGrabRect(xe1, ye1, xe2, ye2, fullCatch, FObjSelectList);
}

// ---------------------------------------------------------------- rubber band

void TGrabRect::Start(int32_t xe, int32_t ye)
{
    // The second corner keeps its last value until the next DragTo.
    FStarted = true;
    Fxe1 = xe;
    Fye1 = ye;
}

void TGrabRect::DragTo(int32_t xe, int32_t ye)
{
    // A drag before Start is ignored.
    if (!FStarted)
        return;
    Fxe2 = xe;
    Fye2 = ye;
}

void TGrabRect::GetRect(int32_t& xe1, int32_t& ye1, int32_t& xe2, int32_t& ye2) const
{
    xe1 = Fxe1;
    ye1 = Fye1;
    xe2 = Fxe2;
    ye2 = Fye2;
}

bool TGrabRect::GetValid() const
{
    // Computed in doubles. Example: corners (0,0) and (6,8) give a diagonal of 10, not above the
    // 10 px limit, so invalid; (0,0) and (9,9) give about 12.7, valid.
    return FStarted && std::hypot(double(Fxe1) - Fxe2, double(Fye1) - Fye2) > FDiagLimit;
}

// ---------------------------------------------------------------- base manager

bool TSelectionsMngr::TrySetSingleSelection()
{
    const bool result = FObjSelectList.TrySetSingleSelection();
    // The GUI is refreshed even when no single selection could be set.
    TryRunVisioGuiForSelection(true);
    return result;
}

bool TSelectionsMngr::TryAddRemoveSelection(int32_t xe, int32_t ye)
{
    const bool result = FObjSelectList.TryAddRemoveSelection(xe, ye);
    // The GUI is refreshed only when the selection changed.
    if (result)
        TryRunVisioGuiForSelection(true);
    return result;
}

void TSelectionsMngr::ApplyTransformsToRealObjects()
{
    FObjSelectList.ApplyTransformsToRealObjects();
    TryRunVisioGuiForSelection(true);
}

void TSelectionsMngr::TranslateSelectedObjects(double dx, double dy)
{
    // The transform first changes the selections and is then written to the model objects in one
    // step, which also refreshes the GUI.
    FObjSelectList.TranslateSelections(dx, dy);
    ApplyTransformsToRealObjects();
}

void TSelectionsMngr::ScaleSelectedObjects(double x, double y, double scaleX, double scaleY)
{
    FObjSelectList.ScaleSelections(x, y, scaleX, scaleY);
    ApplyTransformsToRealObjects();
}

void TSelectionsMngr::RotateSelectedObjects(double x, double y, double angle)
{
    FObjSelectList.RotateSelections(x, y, angle);
    ApplyTransformsToRealObjects();
}

void TSelectionsMngr::RefreshSelectionsAndPresentGUI()
{
    // Highlights go, the selections reload from the model, and the GUI is refreshed with
    // fixUnsavedData false.
    FObjSelectList.DeleteHighLightings();
    FObjSelectList.RestoreSelctDataFromRealObjects();
    TryRunVisioGuiForSelection(false);
}

// ---------------------------------------------------------------- model manager

TModelSelectionsMngr::TModelSelectionsMngr(TInfroStructPack* infroStructPack)
    : TSelectionsMngr(infroStructPack), FModelScanerPool(infroStructPack, &FObjSelectList)
{
    // The manager listens to its own bus from construction to destruction, so ProcessNotification
    // receives that bus's notifications for its whole life.
    FCommunicator.Subscribe(this);
}

TModelSelectionsMngr::~TModelSelectionsMngr() { FCommunicator.DeSubscribe(this); }

void TModelSelectionsMngr::Activate()
{
    FCommunicator.Initialize();
    // Without a visio supplier only the bus is reinitialised.
    if (FInfroStructPack && FInfroStructPack->GetVisioSupplier())
        FInfroStructPack->GetVisioSupplier()->ActivateSet(TVisioSetType::vsNavigator, &FCommunicator);
}

void TModelSelectionsMngr::DeActivate()
{
    FCommunicator.Initialize();
    if (FInfroStructPack && FInfroStructPack->GetVisioSupplier())
        FInfroStructPack->GetVisioSupplier()->DeActivateSet(TVisioSetType::vsNavigator);
}

void TModelSelectionsMngr::SetActiveScanners(const std::vector<TObjectType>& objectTypes)
{
    FModelScanerPool.SetActiveScanners(objectTypes);
    // The same kinds go to the pool as an ordered list for pick priority and to the bus as a set,
    // where the order is lost.
    TObjectTypeSet set;
    for (TObjectType type : objectTypes)
        set.Include(type);
    FCommunicator.SetActiveObjectTypes(set);
    FCommunicator.Notify(TNotifType::ntRefreshModelTreeEnabling);
}

bool TModelSelectionsMngr::TryHighLightSingleObject(int32_t xe, int32_t ye)
{
    const bool result = FModelScanerPool.TryHighLightSingleObject(xe, ye);
    if (result) {
        bool changed = false;
        // Sub-selections are dropped only after a changed highlight; the changed flag it returns
        // is not used.
        FObjSelectList.SkipSubSelections(changed);
    }
    return result;
}

void TModelSelectionsMngr::SelectObject(int32_t objectID, TObjectType objectType)
{
    FModelScanerPool.SelectObject(objectID, objectType);
    TryRunVisioGuiForSelection(true);
}

void TModelSelectionsMngr::SelectObjectsInGrabRect()
{
    // A band that is too small neither clears nor replaces the selection; the band is still reset
    // and the GUI refreshed.
    if (FGrabRect.GetValid()) {
        int32_t xe1, ye1, xe2, ye2;
        FGrabRect.GetRect(xe1, ye1, xe2, ye2);
        FModelScanerPool.SelectObjectsInGrabRect(xe1, ye1, xe2, ye2, FGrabRect.GetFullCatch());
    }
    FGrabRect.Skip();
    TryRunVisioGuiForSelection(true);
}

void TModelSelectionsMngr::Release()
{
    TSelectionsMngr::Release();
    FCommunicator.Notify(TNotifType::ntGUIRefresh);
}

void TModelSelectionsMngr::Clear()
{
    TSelectionsMngr::Clear();
    FCommunicator.Initialize();
    FCommunicator.Notify(TNotifType::ntRefreshModelTreeSelections);
    FCommunicator.Notify(TNotifType::ntGUIRefresh);
}

void TModelSelectionsMngr::ApplySpecialPoints()
{
    TSelectionsMngr::ApplySpecialPoints();
    FCommunicator.Notify(TNotifType::ntGUIRefresh);
}

void TModelSelectionsMngr::DeleteSelectedObjects()
{
    // Begin and end always come in pairs, so the model tree is not left in the middle of an
    // update.
    FCommunicator.Notify(TNotifType::ntModelTreeBeginUpdate);
    try {
        TSelectionsMngr::DeleteSelectedObjects();
    } catch (...) {
        FCommunicator.Notify(TNotifType::ntModelTreeEndUpdate);
        throw;
    }
    FCommunicator.Notify(TNotifType::ntModelTreeEndUpdate);
    TryRunVisioGuiForSelection(true);
}

void TModelSelectionsMngr::TryRunVisioGuiForSelection(bool fixUnsavedData)
{
    // With automatic GUI start off, neither the info list nor any notification is sent.
    if (!FAutoForceGUIStart)
        return;
    TSelectionInfoList& infos = FCommunicator.GetSelectionInfoList();
    infos.Clear();
    for (int32_t i = 0; i < FObjSelectList.Count(); ++i) {
        TObjectSelection* item = FObjSelectList.Item(i);
        // Only selected items are reported; highlighted ones are left out.
        if (item && item->GetSelectionStatus() == TSelectionStatus::tssSelected)
            infos.Add({item->GetObjectType(), item->GetObjectID()});
    }
    FCommunicator.Notify(TNotifType::ntRefreshModelTreeSelections);
    FCommunicator.Notify(fixUnsavedData ? TNotifType::ntGUIRefresh : TNotifType::ntGUIRefreshNoFix);
}

void TModelSelectionsMngr::ProcessNotification()
{
    switch (FCommunicator.GetNotification()) {
    case TNotifType::ntSelectDataRefresh:
        // A single object ID of -1 clears the whole list; otherwise only the first selection
        // reloads from its model object. The scene repaints in both cases.
        if (FCommunicator.GetIfSingleObjectID() == -1)
            FObjSelectList.Clear();
        else if (TObjectSelection* first = FObjSelectList.GetFirsrtSelection())
            first->RestoreDataFromRealObject();
        if (FInfroStructPack && FInfroStructPack->GetMainSceneContainer())
            FInfroStructPack->GetMainSceneContainer()->RePaint();
        break;
    case TNotifType::ntRenewSelections: {
        // The list is rebuilt from the bus's info list; entries of inactive kinds are dropped by
        // AddObjectSelection.
        FObjSelectList.Clear();
        // A copy: the list may be rebuilt by a subscriber while adding.
        const TSelectionInfoList infos = FCommunicator.GetSelectionInfoList();
        for (int32_t i = 0; i < infos.Count(); ++i)
            FModelScanerPool.AddObjectSelection(infos.Item(i).ObjectID, infos.Item(i).ObjectType);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- column managers

TRef<IJetFieldIrregular> TIrregJetPilesSelMngr::GetIrrJetField()
{
    TRef<IJetFieldIrregular> field;
    // Nil unless the bus's single object is of this manager's kind and a model exists; a field
    // without IJetFieldIrregular also gives nil.
    if (!FCommunicator || FCommunicator->GetIfSingleObjectType() != FieldKind() || !FInfroStructPack ||
        !FInfroStructPack->GetProjectContainer() || !FInfroStructPack->GetProjectContainer()->Model())
        return field;
    const TRef<IModel>& model = FInfroStructPack->GetProjectContainer()->Model();
    TRef<IJetFieldList> list = FieldKind() == TObjectType::otPileField ? model->GetPileFields() : model->GetJetFields();
    if (list)
        Supports<IJetFieldIrregular>(list->GetItemByID(FCommunicator->GetIfSingleObjectID()).get(), field);
    return field;
}

int32_t TIrregJetPilesSelMngr::GetJetFieldID()
{
    TRef<IJetFieldIrregular> field = GetIrrJetField();
    // -1 when there is no irregular field, including when there is no bus.
    return field ? field->GetID() : -1;
}

std::unique_ptr<TIrrJetPileSelection> TIrregJetPilesSelMngr::CreatePileSelection(int32_t objectID,
                                                                                 TSelectionStatus selectionStatus)
{
    TRef<IJetFieldIrregular> field = GetIrrJetField();
    if (!field)
        return nullptr;
    auto selection =
        TObjectSelectionBase::Create<TIrrJetPileSelection>(objectID, field->GetID(), FInfroStructPack, selectionStatus);
    // An invalid selection gives nil, the same as a missing field.
    if (!selection->GetValid())
        return nullptr;
    return selection;
}

std::unique_ptr<TIrrJetPileSelection> TIrregPilePilesSelMngr::CreatePileSelection(int32_t objectID,
                                                                                  TSelectionStatus selectionStatus)
{
    TRef<IJetFieldIrregular> field = GetIrrJetField();
    if (!field)
        return nullptr;
    // Creates the pile-field selection class, returned through the jet-column pointer type; the
    // same validity rule applies.
    std::unique_ptr<TIrrJetPileSelection> selection = TObjectSelectionBase::Create<TIrrPilesPileSelection>(
        objectID, field->GetID(), FInfroStructPack, selectionStatus);
    if (!selection->GetValid())
        return nullptr;
    return selection;
}

void TIrregJetPilesSelMngr::Activate()
{
    // GetJetFieldID is -1 whenever the bus is nil, so Subscribe only runs with a bus, and only
    // while an irregular field is the single object.
    FCurrentJetFieldID = GetJetFieldID();
    if (FCurrentJetFieldID != -1)
        FCommunicator->Subscribe(this);
}

void TIrregJetPilesSelMngr::DeActivate()
{
    if (!FCommunicator)
        return;
    FCommunicator->DeSubscribe(this);
    FCurrentJetFieldID = -1;
}

void TIrregJetPilesSelMngr::SelectObject(int32_t objectID)
{
    // Adds without clearing, so repeated calls build up a multiple selection.
    FObjSelectList.Add(CreatePileSelection(objectID, TSelectionStatus::tssSelected));
}

bool TIrregJetPilesSelMngr::TryHighLightSingleObject(int32_t xe, int32_t ye)
{
    TRef<IJetFieldIrregular> field = GetIrrJetField();
    IPlateScene* scene = FInfroStructPack && FInfroStructPack->GetMainSceneContainer()
                             ? FInfroStructPack->GetMainSceneContainer()->GetScene().get()
                             : nullptr;
    if (!field || !scene)
        return false;
    TSceneContainer* container = FInfroStructPack->GetMainSceneContainer();
    const double size = field->GetColumnSize();
    // The hit radius is half the column size in metres, or 0.5 when the size is NaN. Example: a
    // size of 0.8 gives r = 0.4, so a click 0.3 m from a column's centre hits it.
    const double r = std::isnan(size) ? 0.5 : size / 2;
    double x = 0, y = 0;
    // Columns are stored in model metres, so the click is converted there once rather than each
    // column to pixels.
    scene->ScreenToReal(xe, ye, x, y);
    TRef<IKVPointList> columns = field->GetColumns();
    TRef<IKVPoint> found;
    // Scans from the last column to the first, so where hit circles overlap the highest index
    // wins.
    for (int32_t i = columns ? columns->GetCount() : 0; i-- > 0;)
        if (TRef<IKVPoint> c = columns->GetItem(i); std::hypot(x - c->GetX(), y - c->GetY()) < r) {
            found = c;
            break;
        }
    if (!found) {
        // Unlike the pool, this returns false even when an old highlight is removed; only the
        // repaint flag reports it.
        const bool had = FObjSelectList.GetHighLightingsCount() > 0;
        container->SetNeedsRepaint(had);
        FObjSelectList.DeleteHighLightings();
        return false;
    }
    TSelectionStatus status;
    // Columns are looked up by ID alone, with kind otUnknown.
    if (!FObjSelectList.IsSelectionPresent(TObjectType::otUnknown, found->GetID(), status)) {
        container->SetNeedsRepaint(true);
        FObjSelectList.AddSingleHighLighting(CreatePileSelection(found->GetID(), TSelectionStatus::tssHighLighted));
        return true;
    }
    if (status == TSelectionStatus::tssHighLighted) {
        // Hovering an already highlighted column changes nothing.
        container->SetNeedsRepaint(false);
        return false;
    }
    // A selected column is under the cursor, so the highlight is dropped and the scene repainted,
    // but the result is still false.
    container->SetNeedsRepaint(true);
    FObjSelectList.DeleteHighLightings();
    return false;
}

void TIrregJetPilesSelMngr::SelectObjectsInGrabRect()
{
    TRef<IJetFieldIrregular> field = GetIrrJetField();
    IPlateScene* scene = FInfroStructPack && FInfroStructPack->GetMainSceneContainer()
                             ? FInfroStructPack->GetMainSceneContainer()->GetScene().get()
                             : nullptr;
    // Without a valid band, a field or a scene the list is left untouched; the band is reset in
    // every case.
    if (FGrabRect.GetValid() && field && scene) {
        FObjSelectList.Clear();
        int32_t xe1, ye1, xe2, ye2;
        FGrabRect.GetRect(xe1, ye1, xe2, ye2);
        // Centre and half sizes in pixels. Example: band (100,100)-(140,120) gives centre
        // (120,110) and halves (20,10); a column at (139,115) is caught, one at (140,115) is not,
        // because the test is strict.
        const int32_t cx = (xe1 + xe2) / 2, cy = (ye1 + ye2) / 2;
        const int32_t hx = std::abs(xe1 - xe2) / 2, hy = std::abs(ye1 - ye2) / 2;
        TRef<IKVPointList> columns = field->GetColumns();
        for (int32_t i = 0; columns && i < columns->GetCount(); ++i) {
            TRef<IKVPoint> c = columns->GetItem(i);
            int32_t px = 0, py = 0;
            // Each column is projected from model metres to pixels before the box test.
            scene->RealToScreen(c->GetX(), c->GetY(), px, py);
            if (std::abs(cx - px) < hx && std::abs(cy - py) < hy)
                SelectObject(c->GetID());
        }
    }
    FGrabRect.Skip();
}

void TIrregJetPilesSelMngr::Release()
{
    TSelectionsMngr::Release();
    // This manager's GUI refresh goes through its own TryRunVisioGuiForSelection.
    TryRunVisioGuiForSelection(true);
}

void TIrregJetPilesSelMngr::DeleteSelectedObjects()
{
    try {
        // The same two notifications are sent on success and on failure; a failure is then
        // rethrown.
        TSelectionsMngr::DeleteSelectedObjects();
    } catch (...) {
        Notify(TNotifType::ntGUIRefresh);
        Notify(TNotifType::ntSelectDataRefresh);
        throw;
    }
    Notify(TNotifType::ntGUIRefresh);
    Notify(TNotifType::ntSelectDataRefresh);
}

void TIrregJetPilesSelMngr::TryRunVisioGuiForSelection(bool fixUnsavedData)
{
    // ntSelectDataRefresh always follows; ProcessNotification answers it by reloading the
    // selections and repainting.
    Notify(fixUnsavedData ? TNotifType::ntGUIRefresh : TNotifType::ntGUIRefreshNoFix);
    Notify(TNotifType::ntSelectDataRefresh);
}

void TIrregJetPilesSelMngr::RefreshSelectionsAndPresentGUI()
{
    TSelectionsMngr::RefreshSelectionsAndPresentGUI();
    // The base refresh sends ntGUIRefreshNoFix through the override, then the data refresh
    // follows.
    Notify(TNotifType::ntSelectDataRefresh);
}

void TIrregJetPilesSelMngr::ProcessNotification()
{
    // Without a bus there is nothing to read.
    if (!FCommunicator)
        return;
    switch (FCommunicator->GetNotification()) {
    case TNotifType::ntSelectDataRefresh:
        FObjSelectList.RestoreSelctDataFromRealObjects();
        if (FInfroStructPack && FInfroStructPack->GetMainSceneContainer())
            FInfroStructPack->GetMainSceneContainer()->RePaint();
        break;
    case TNotifType::ntRenewSelections:
        // The list is cleared only when the bus's single object moves to another field or to none
        // (-1); renewing with the same field keeps the column selections.
        if (const int32_t id = GetJetFieldID(); id != FCurrentJetFieldID) {
            FObjSelectList.Clear();
            FCurrentJetFieldID = id;
        }
        break;
    default:
        break;
    }
}

} // namespace Unit_ObjectSelections
