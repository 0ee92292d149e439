/*
 * Shows the model's objects as a checkable tree in a QTreeWidget, with one group per object kind
 * and the three load kinds under a shared loads node. TModelTree builds the groups, rebuilds them
 * from the current project and queues the model's change notices on a single-shot timer. One
 * queued notice is applied to its own group; several cause a full rebuild. TModelTreeController
 * connects the tree to the selection bus: user clicks write the selection to the bus, bus notices
 * set enabling and selection, checkboxes switch object visibility, and the Delete key removes the
 * selected objects inside an undo group. Signals and repaints are suspended by a nesting counter
 * while the tree changes itself.
 */
#include "Source/Panels/uModelTree.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_UIFrame.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <utility>

// ---------------------------------------------------------------- the lists behind the groups

// The list of one object kind seen through the model object interface, so
// the nodes need not know each list's item type.
class TModelListAccess
{
public:
    // Gives every object kind the same interface, so tree nodes can work with any kind's list
    // without knowing its item type.
    virtual ~TModelListAccess() = default;
    virtual TRef<IModelObject> List() = 0;
    virtual int32_t Count() = 0;
    virtual TRef<IModelObject> Item(int32_t index) = 0;
    virtual TRef<IModelObject> ItemByID(int32_t id) = 0;
    virtual void Remove(int32_t id) = 0;
};

namespace {

// Wraps one typed model list. The TRef keeps the list referenced for as long as the wrapper lives.
template <class T> class TTypedListAccess final : public TModelListAccess
{
public:
    explicit TTypedListAccess(TRef<IModelList<T>> list) : FList(std::move(list)) {}
    TRef<IModelObject> List() override { return FList; }
    int32_t Count() override { return FList->GetCount(); }
    TRef<IModelObject> Item(int32_t index) override { return FList->GetItem(index); }
    TRef<IModelObject> ItemByID(int32_t id) override { return FList->GetItemByID(id); }
    // An unknown ID does nothing.
    void Remove(int32_t id) override
    {
        if (TRef<T> item = FList->GetItemByID(id))
            FList->Remove(item);
    }

private:
    TRef<IModelList<T>> FList;
};

template <class T> std::unique_ptr<TModelListAccess> AccessOf(IModelList<T>* list)
{
    return std::make_unique<TTypedListAccess<T>>(TRef<IModelList<T>>(list));
}

// A null list gives no wrapper, so callers see a missing list as nullptr.
template <class L> std::unique_ptr<TModelListAccess> Access(const TRef<L>& list)
{
    return list ? AccessOf(list.get()) : nullptr;
}

TProjectContainer* Projects(TInfroStructPack* pack) { return pack ? pack->GetProjectContainer() : nullptr; }

TRef<ILoadCollection> LoadCollection(TInfroStructPack* pack)
{
    TProjectContainer* projects = Projects(pack);
    return projects && projects->Model() ? projects->Model()->GetLoads() : nullptr;
}

// The list of a kind in the current project; nullptr without one.
std::unique_ptr<TModelListAccess> ListAccess(TInfroStructPack* pack, TObjectType objectType)
{
    TProjectContainer* projects = Projects(pack);
    if (!projects || !projects->Project() || !projects->Model())
        return nullptr;
    IModel& model = *projects->Model();
    switch (objectType) {
    case TObjectType::otBoreHole: {
        const TRef<IGeology> geology = model.GetGeology();
        return geology ? Access(geology->GetBoreholes()) : nullptr;
    }
    case TObjectType::otPlate:
        return Access(model.GetPlates());
    case TObjectType::otPntLoad:
        // LoadCollection is called twice: once to test that it exists, once to take the list from
        // it.
        return LoadCollection(pack) ? Access(LoadCollection(pack)->GetPointLoads()) : nullptr;
    case TObjectType::otLineLoad:
        return LoadCollection(pack) ? Access(LoadCollection(pack)->GetLinearLoads()) : nullptr;
    case TObjectType::otPlgnLoad:
        return LoadCollection(pack) ? Access(LoadCollection(pack)->GetAreaLoads()) : nullptr;
    case TObjectType::otJetField:
        return Access(model.GetJetFields());
    case TObjectType::otPileField:
        return Access(model.GetPileFields());
    case TObjectType::otSubstrate: {
        const TRef<IAuxGeometry> aux = projects->Project()->GetAuxGeometry();
        return aux ? Access(aux->GetSubstrates()) : nullptr;
    }
    default:
        return nullptr;
    }
}

// The groups in tree order; nullptr stands for the loads root.
struct TGroupLayout
{
    TObjectType Type;
    const char* Caption;
};
// The order of this array is the tree order. The first load kind met also places the loads root,
// so it appears after the plates.
constexpr std::array<TGroupLayout, 8> GroupLayout{{
    {TObjectType::otBoreHole, "Скважины"},
    {TObjectType::otPlate, "Плиты"},
    {TObjectType::otPntLoad, "В точке"},
    {TObjectType::otLineLoad, "На линию"},
    {TObjectType::otPlgnLoad, "На область"},
    {TObjectType::otJetField, "Области Jet"},
    {TObjectType::otPileField, "Сваи"},
    {TObjectType::otSubstrate, "Области DXF"},
}};

bool IsLoadType(TObjectType type)
{
    return type == TObjectType::otPntLoad || type == TObjectType::otLineLoad || type == TObjectType::otPlgnLoad;
}

// Any kind not listed here, otSubstrate included, gets a substrate group.
TGroupNode* MakeGroupNode(TInfroStructPack* pack, TObjectType type, const QString& caption)
{
    switch (type) {
    case TObjectType::otBoreHole:
        return new TBoreHolesGroupNode(pack, caption);
    case TObjectType::otPlate:
        return new TPlatesGroupNode(pack, caption);
    case TObjectType::otPntLoad:
        return new TPointLoadsGroupNode(pack, caption);
    case TObjectType::otLineLoad:
        return new TLineLoadsGroupNode(pack, caption);
    case TObjectType::otPlgnLoad:
        return new TPlgnLoadsGroupNode(pack, caption);
    case TObjectType::otJetField:
        return new TJetGroupNode(pack, caption);
    case TObjectType::otPileField:
        return new TPileGroupNode(pack, caption);
    default:
        return new TSubStrateGroupNode(pack, caption);
    }
}

} // namespace

// ---------------------------------------------------------------- nodes

TModelNode::TModelNode(int kind, TInfroStructPack* infroStructPack, TObjectType objectType)
    : QTreeWidgetItem(kind), FInfroStructPack(infroStructPack), FObjectType(objectType)
{
    // Every node starts checked; RefreshFrom or the group refresh then sets the real visibility.
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    SetChecked(true);
}

// Returns true only when visibility actually changed. A missing object, or a checkbox that already
// matches, leaves the model untouched.
bool TModelNode::ApplyCheckStatus()
{
    const TRef<IModelObject> object = GetModelObject();
    if (!object || object->GetIsVisible() == GetChecked())
        return false;
    object->SetIsVisible(GetChecked());
    return true;
}

TObjectNode::TObjectNode(TInfroStructPack* infroStructPack, TObjectType objectType, int32_t objectID)
    : TModelNode(mnkObject, infroStructPack, objectType), FObjectID(objectID)
{
}

// Looks the object up by ID every time instead of holding it, so a deleted object simply gives
// nullptr.
TRef<IModelObject> TObjectNode::GetModelObject()
{
    const std::unique_ptr<TModelListAccess> list = ListAccess(FInfroStructPack, FObjectType);
    return list ? list->ItemByID(FObjectID) : nullptr;
}

void TObjectNode::ReFresh() { RefreshFrom(GetModelObject().get()); }

void TObjectNode::RefreshFrom(IModelObject* object)
{
    // FValid records whether the object was found at the last refresh; a node whose object is gone
    // keeps its old text.
    FValid = object != nullptr;
    if (!object)
        return;
    setText(0, object->GetShortCaption());
    SetChecked(object->GetIsVisible());
}

void TObjectNode::DeleteObject()
{
    if (const std::unique_ptr<TModelListAccess> list = ListAccess(FInfroStructPack, FObjectType))
        list->Remove(FObjectID);
}

// Removes the model object only if it was found at the last refresh, then frees the node, which
// also removes it from its parent. The caller must not use the pointer afterwards.
void TObjectNode::Delete()
{
    if (FValid)
        DeleteObject();
    delete this;
}

TGroupNode::TGroupNode(TInfroStructPack* infroStructPack, TObjectType objectType, const QString& caption, int kind)
    : TModelNode(kind, infroStructPack, objectType)
{
    setText(0, caption);
    FValid = true;
}

// The base group makes no nodes, so its ReFresh and ntAdd both end up with no children.
TObjectNode* TGroupNode::CreateObjectNode(int32_t) { return nullptr; }

TRef<IModelObject> TGroupNode::GetModelObject()
{
    const std::unique_ptr<TModelListAccess> list = ListAccess(FInfroStructPack, FObjectType);
    return list ? list->List() : nullptr;
}

void TGroupNode::RefreshCheckStatus()
{
    if (const TRef<IModelObject> object = GetModelObject())
        SetChecked(object->GetIsVisible());
}

// Throws away every child and builds new ones from the list. A missing list leaves the group empty
// and its check state unchanged.
void TGroupNode::ReFresh()
{
    qDeleteAll(takeChildren());
    const std::unique_ptr<TModelListAccess> list = ListAccess(FInfroStructPack, FObjectType);
    if (!list)
        return;
    SetChecked(list->List()->GetIsVisible());
    QList<QTreeWidgetItem*> nodes;
    const int32_t count = list->Count();
    nodes.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        const TRef<IModelObject> item = list->Item(i);
        // Items with no object, or for which no node could be made, are skipped.
        TObjectNode* node = item ? CreateObjectNode(item->GetID()) : nullptr;
        if (!node)
            continue;
        node->RefreshFrom(item.get());
        nodes.append(node);
    }
    // One insertion for the whole group.
    addChildren(nodes);
}

// Scans from the end, so when IDs repeat the last node wins; GetNode below scans from the front
// and returns the first.
TObjectNode* TGroupNode::FindObjectNode(int32_t objectID) const
{
    for (int i = childCount() - 1; i >= 0; --i) {
        auto* node = static_cast<TObjectNode*>(child(i));
        if (node->GetObjectID() == objectID)
            return node;
    }
    return nullptr;
}

TObjectNode* TGroupNode::GetNode(int32_t objectID) const
{
    for (int i = 0; i < childCount(); ++i) {
        auto* node = static_cast<TObjectNode*>(child(i));
        if (node->GetObjectID() == objectID)
            return node;
    }
    return nullptr;
}

void TGroupNode::ApplyChanging(int32_t objectID, TNotifyType action)
{
    switch (action) {
    case TNotifyType::ntAfterChange:
        if (TObjectNode* node = FindObjectNode(objectID))
            node->ReFresh();
        return;
    case TNotifyType::ntAdd: {
        // Any node with the same ID is dropped first, so repeated add notices never produce
        // duplicates.
        delete FindObjectNode(objectID);
        TObjectNode* node = CreateObjectNode(objectID);
        if (!node)
            return;
        node->ReFresh();
        // If the object cannot be found by ID, the node is discarded and the tree is unchanged.
        if (!node->GetValid()) {
            delete node;
            return;
        }
        addChild(node);
        // The new node is appended at the end and selected. Signals are blocked while the change
        // is applied, and the full selections refresh that follows sets the selection again from
        // the bus.
        node->setSelected(true);
        return;
    }
    case TNotifyType::ntDelete:
        delete FindObjectNode(objectID);
        return;
    default:
        return;
    }
}

void TGroupNode::SetEnabledStatus(bool newStatus)
{
    // Returns early when the group already has the requested state; otherwise the group and each
    // child are set one by one.
    if (!isDisabled() == newStatus)
        return;
    setDisabled(!newStatus);
    for (int i = 0; i < childCount(); ++i)
        child(i)->setDisabled(!newStatus);
}

TLoadsRootNode::TLoadsRootNode(TInfroStructPack* infroStructPack)
    : TGroupNode(infroStructPack, TObjectType::otUnknown, QStringLiteral("Нагрузки"), mnkLoadsRoot)
{
}

TRef<IModelObject> TLoadsRootNode::GetModelObject() { return LoadCollection(FInfroStructPack); }

// ---------------------------------------------------------------- the tree

TModelTree::TModelTree(QTreeWidget* treeView, TInfroStructPack* infroStructPack)
    : FInfroStructPack(infroStructPack), FUsedTreeView(treeView)
{
    // The timer is single-shot and restarted by each ApplyChanging, so it fires once,
    // ChangeDelayMs after the last notice in a burst.
    FTimer.setSingleShot(true);
    FTimer.setInterval(ChangeDelayMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { ApplyPendingChanges(); });
    // Signals are blocked so that building the groups does not reach the controller's handlers.
    const QSignalBlocker blocker(FUsedTreeView);
    for (const TGroupLayout& layout : GroupLayout) {
        TGroupNode* group = MakeGroupNode(FInfroStructPack, layout.Type, QString::fromUtf8(layout.Caption));
        FGroupNodes[static_cast<size_t>(layout.Type)] = group;
        if (IsLoadType(layout.Type)) {
            if (!FLoadsRootNode) {
                FLoadsRootNode = new TLoadsRootNode(FInfroStructPack);
                FUsedTreeView->addTopLevelItem(FLoadsRootNode);
            }
            FLoadsRootNode->addChild(group);
        } else {
            FUsedTreeView->addTopLevelItem(group);
        }
    }
}

// With no view, nothing is cleared. Otherwise the queued timer is stopped and the view is cleared
// with signals blocked, so no selection handler runs during teardown.
TModelTree::~TModelTree()
{
    // The view (and every node with it) went with the window that held it.
    if (!FUsedTreeView)
        return;
    FTimer.stop();
    const QSignalBlocker blocker(FUsedTreeView);
    FUsedTreeView->clear();
}

TGroupNode* TModelTree::GetGroupNode(TObjectType objectType) const
{
    const auto index = static_cast<size_t>(objectType);
    return index < FGroupNodes.size() ? FGroupNodes[index] : nullptr;
}

// Nests: only the outermost call turns off updates and signals. For example, two Begin calls
// followed by one End leave the view frozen.
void TModelTree::BeginUpdate()
{
    if (!FUsedTreeView)
        return;
    if (FUpdateCount++ == 0) {
        FUsedTreeView->setUpdatesEnabled(false);
        FUsedTreeView->blockSignals(true);
    }
}

void TModelTree::EndUpdate()
{
    if (!FUsedTreeView)
        return;
    // An End without a matching Begin is ignored, so the counter never goes below zero.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    FUsedTreeView->blockSignals(false);
    FUsedTreeView->setUpdatesEnabled(true);
}

void TModelTree::ResetPending()
{
    FTimer.stop();
    FActionData = TActionData();
    FUnhandledActionsCount = 0;
}

void TModelTree::CallFullSelectionsRefresh()
{
    if (FOnFullSelectionsRefresh)
        FOnFullSelectionsRefresh();
}

// Rebuilds every group from the project while keeping the scroll position and each group's
// expanded state. Pending notices are dropped, because the rebuild covers them. FRebuildCount
// counts completed rebuilds.
void TModelTree::ReFresh()
{
    if (!FUsedTreeView)
        return;
    BeginUpdate();
    ResetPending();
    const int scroll = FUsedTreeView->verticalScrollBar()->value();
    const bool loadsExpanded = FLoadsRootNode->isExpanded();
    std::array<bool, 9> expanded{};
    for (size_t i = 0; i < FGroupNodes.size(); ++i)
        expanded[i] = FGroupNodes[i] && FGroupNodes[i]->isExpanded();
    for (TGroupNode* group : FGroupNodes)
        if (group)
            group->ReFresh();
    FLoadsRootNode->ReFresh();
    FLoadsRootNode->setExpanded(loadsExpanded);
    for (size_t i = 0; i < FGroupNodes.size(); ++i)
        if (FGroupNodes[i])
            FGroupNodes[i]->setExpanded(expanded[i]);
    FUsedTreeView->verticalScrollBar()->setValue(scroll);
    ++FRebuildCount;
    EndUpdate();
    // Runs after EndUpdate, so the bus's selection is applied to nodes that have just been
    // rebuilt.
    CallFullSelectionsRefresh();
}

// Only the first notice of a burst is stored; later ones only increase the count. For example, an
// add followed by a delete before the timer fires gives a count of 2 and therefore a full ReFresh.
void TModelTree::ApplyChanging(TObjectType objectType, int32_t objectID, TNotifyType action)
{
    if (FUnhandledActionsCount == 0)
        FActionData = TActionData{objectType, objectID, action};
    ++FUnhandledActionsCount;
    FTimer.start();
}

void TModelTree::ApplyPendingChanges()
{
    if (!FUsedTreeView)
        return;
    if (FUnhandledActionsCount > 1) {
        ReFresh();
        return;
    }
    if (FUnhandledActionsCount == 0)
        return;
    // The notice is copied before ResetPending clears it.
    const TActionData action = FActionData;
    ResetPending();
    BeginUpdate();
    if (TGroupNode* group = GetGroupNode(action.ObjectType))
        group->ApplyChanging(action.ObjectID, action.Action);
    EndUpdate();
    CallFullSelectionsRefresh();
}

// single ends up holding the last enabled group, but is only used when exactly one group is
// enabled; that group is then expanded, together with the loads root if it is a load kind. The
// loads root is disabled when no load group is enabled.
void TModelTree::SetGroupNodesEnabling(TObjectTypeSet activeObjectTypes)
{
    if (!FUsedTreeView)
        return;
    BeginUpdate();
    TGroupNode* single = nullptr;
    int32_t enabledCount = 0;
    bool anyLoad = false;
    for (TGroupNode* group : FGroupNodes) {
        if (!group)
            continue;
        const bool enabled = activeObjectTypes.Contains(group->GetObjectType());
        group->SetEnabledStatus(enabled);
        if (enabled) {
            single = group;
            ++enabledCount;
            anyLoad = anyLoad || IsLoadType(group->GetObjectType());
        }
    }
    FLoadsRootNode->setDisabled(!anyLoad);
    if (enabledCount == 1) {
        single->setExpanded(true);
        if (IsLoadType(single->GetObjectType()))
            FLoadsRootNode->setExpanded(true);
    }
    EndUpdate();
}

// Replaces the tree selection with the bus list, checking only groups whose kind occurs in the
// list. Each child is compared with every entry, so the cost is children times entries.
void TModelTree::SetNodesSelections(const TSelectionInfoList& selectionInfoList)
{
    if (!FUsedTreeView)
        return;
    BeginUpdate();
    FUsedTreeView->clearSelection();
    for (TGroupNode* group : FGroupNodes) {
        if (!group || !selectionInfoList.AreObjectsOfTypePresent(group->GetObjectType()))
            continue;
        for (int i = group->childCount() - 1; i >= 0; --i) {
            auto* node = static_cast<TObjectNode*>(group->child(i));
            for (int32_t k = 0; k < selectionInfoList.Count(); ++k) {
                const TSelectionInfo& info = selectionInfoList.Item(k);
                if (info.ObjectType == group->GetObjectType() && info.ObjectID == node->GetObjectID()) {
                    node->setSelected(true);
                    break;
                }
            }
        }
    }
    EndUpdate();
}

// The list is cleared first, so with no view it is returned empty. Only object nodes are
// collected; selected groups are left out.
void TModelTree::FillNodesSelections(TSelectionInfoList& selectionInfoList) const
{
    selectionInfoList.Clear();
    if (!FUsedTreeView)
        return;
    for (QTreeWidgetItem* item : FUsedTreeView->selectedItems())
        if (item->type() == mnkObject) {
            auto* node = static_cast<TObjectNode*>(item);
            selectionInfoList.Add({node->GetObjectType(), node->GetObjectID()});
        }
}

// Walks the selection in reverse and frees the nodes as it goes. The selection list was copied
// beforehand, so freeing nodes does not change what is being iterated.
void TModelTree::DelSelected()
{
    if (!FUsedTreeView)
        return;
    const QList<QTreeWidgetItem*> selected = FUsedTreeView->selectedItems();
    BeginUpdate();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if ((*it)->type() == mnkObject)
            static_cast<TObjectNode*>(*it)->Delete();
    FUsedTreeView->clearSelection();
    EndUpdate();
}

void TModelTree::DeSelectAll()
{
    if (!FUsedTreeView)
        return;
    BeginUpdate();
    FUsedTreeView->clearSelection();
    EndUpdate();
}

// ---------------------------------------------------------------- the change subscriber

TModelChangeNotifSubscriber::TModelChangeNotifSubscriber(TModelChangeHandlingProc whenModelChange,
                                                         TInfroStructPack* infroStructPack)
    : FWhenModelChange(std::move(whenModelChange)), FInfroStructPack(infroStructPack)
{
}

// The first interface that matches decides the kind. A pile field is recognised only as an
// IJetField that also supports IPileField; a jet field without it counts as otJetField.
TObjectType TModelChangeNotifSubscriber::ObjectTypeOf(IInterface* sender)
{
    if (Supports<IBorehole>(sender))
        return TObjectType::otBoreHole;
    if (Supports<IPlate>(sender))
        return TObjectType::otPlate;
    if (Supports<IPointLoad>(sender))
        return TObjectType::otPntLoad;
    if (Supports<ILinearLoad>(sender))
        return TObjectType::otLineLoad;
    if (Supports<IAreaLoad>(sender))
        return TObjectType::otPlgnLoad;
    if (Supports<IJetField>(sender))
        return Supports<IPileField>(sender) ? TObjectType::otPileField : TObjectType::otJetField;
    if (Supports<ISubstrate>(sender))
        return TObjectType::otSubstrate;
    return TObjectType::otUnknown;
}

// The name's change is reported with field 4 around the plain name field.
void TModelChangeNotifSubscriber::Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t,
                                         int32_t fieldID, void*)
{
    // Only adds, deletes and the name change trigger the handler; other changes would not alter
    // the tree's text or structure.
    if (!FWhenModelChange)
        return;
    const bool concerns = notifyType == TNotifyType::ntAdd || notifyType == TNotifyType::ntDelete ||
                          (notifyType == TNotifyType::ntAfterChange && fieldID == 4);
    if (!concerns)
        return;
    const TObjectType type = ObjectTypeOf(sender);
    if (type != TObjectType::otUnknown)
        FWhenModelChange(type, elemID, notifyType);
}

int32_t TModelChangeNotifSubscriber::GetRefCount() { return TInterfacedObject::GetRefCount(); }

// ---------------------------------------------------------------- the controller

class TModelTreeController::TKeyFilter final : public QObject
{
public:
    explicit TKeyFilter(TModelTreeController* owner) : FOwner(owner) {}

protected:
    // Acts on the release of a Delete key that is not auto-repeated, so holding the key deletes
    // only once. The event is still passed on to the base filter.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete && !key->isAutoRepeat())
                RunGuarded(FOwner->FInfroStructPack, [this] { FOwner->DeleteSelected(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TModelTreeController* FOwner;
};

TModelTreeController::TModelTreeController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
    : TModelTreeControllerBase(infroStructPack, uiFrame, targetPanel), FTreeView(uiFrame ? uiFrame->tvModel : nullptr)
{
    // With no tree view the controller stays inert: there is no model tree, no subscriber and no
    // connections.
    if (!FTreeView)
        return;
    FTreeView->setEnabled(false);
    LendPanel(uiFrame->pnlModelTree, true);
    uiFrame->pnlModelTree->show();
    FModelTree = std::make_unique<TModelTree>(FTreeView, infroStructPack);
    // After every rebuild or applied notice, the selection shown in the tree is taken again from
    // this controller's bus.
    FModelTree->SetOnFullSelectionsRefresh([this] {
        if (FSelfCommunicator)
            FModelTree->SetNodesSelections(FSelfCommunicator->GetSelectionInfoList());
    });
    // Model change notices go into the tree's delayed queue; they are not applied right away.
    FSubscriber = MakeCounted<TModelChangeNotifSubscriber>(
        [this](TObjectType type, int32_t id, TNotifyType action) { FModelTree->ApplyChanging(type, id, action); },
        infroStructPack);
    FKeyFilter = std::make_unique<TKeyFilter>(this);
    FTreeView->installEventFilter(FKeyFilter.get());
    // The tree's signals are off while the tree changes itself, so these are
    // the user's clicks and keys only.
    FConnections.push_back(QObject::connect(FTreeView, &QTreeWidget::itemSelectionChanged, [this] {
        RunGuarded(FInfroStructPack, [this] { UserSelectionChanged(); });
    }));
    FConnections.push_back(QObject::connect(FTreeView, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int) {
        RunGuarded(FInfroStructPack, [this, item] { UserCheckChanged(item); });
    }));
}

// Connections and the key filter are removed first, so no handler can run on a controller that is
// half destroyed. The subscriber is detached and unsubscribed from the project before the tree,
// and with it the view contents, is released.
TModelTreeController::~TModelTreeController()
{
    for (const QMetaObject::Connection& connection : FConnections)
        QObject::disconnect(connection);
    if (FTreeView && FKeyFilter)
        FTreeView->removeEventFilter(FKeyFilter.get());
    if (FSubscriber) {
        FSubscriber->Detach();
        if (FSubscribedProject)
            FSubscribedProject->Unsubscribe(FSubscriber.get());
    }
    FSubscribedProject = nullptr;
    FSubscriber = nullptr;
    FModelTree.reset();
}

// Accepts only the first activation on an object data bus; any other bus is ignored. The view is
// enabled only after the base activation has run.
void TModelTreeController::Activate(TCommunicator* communicator)
{
    auto* bus = dynamic_cast<TObjDataCommunicator*>(communicator);
    if (FActive || !FTargetPanel || !FUIFrame || !bus || !FTreeView)
        return;
    TModelTreeControllerBase::Activate(communicator);
    FSelfCommunicator = bus;
    FTreeView->setEnabled(true);
}

void TModelTreeController::DeActivate()
{
    if (!FActive)
        return;
    if (FTreeView)
        FTreeView->setEnabled(false);
    TModelTreeControllerBase::DeActivate();
}

void TModelTreeController::ProcessNotification()
{
    if (!FSelfCommunicator || !FModelTree)
        return;
    switch (FSelfCommunicator->GetNotification()) {
    case TNotifType::ntRefreshModelTreeEnabling:
        FModelTree->SetGroupNodesEnabling(FSelfCommunicator->GetActiveObjectTypes());
        break;
    case TNotifType::ntRefreshModelTreeSelections:
        FModelTree->SetNodesSelections(FSelfCommunicator->GetSelectionInfoList());
        break;
    case TNotifType::ntModelTreeBeginUpdate:
        FModelTree->BeginUpdate();
        break;
    case TNotifType::ntModelTreeEndUpdate:
        FModelTree->EndUpdate();
        break;
    default:
        break;
    }
}

// Rebuilds the tree, then moves the change subscription from the previously subscribed project to
// the current one. Unsubscribing first avoids receiving the same notices twice.
void TModelTreeController::FullDataReload()
{
    if (!FModelTree)
        return;
    FModelTree->ReFresh();
    if (FSubscribedProject)
        FSubscribedProject->Unsubscribe(FSubscriber.get());
    TProjectContainer* projects = FInfroStructPack ? FInfroStructPack->GetProjectContainer() : nullptr;
    FSubscribedProject = projects ? projects->Project() : nullptr;
    if (FSubscribedProject)
        FSubscribedProject->Subscribe(FSubscriber);
}

// The tree's selection overwrites the bus list before the two notifications are sent, so
// subscribers see the new selection.
void TModelTreeController::RenewBusSelections()
{
    FModelTree->FillNodesSelections(FSelfCommunicator->GetSelectionInfoList());
    FSelfCommunicator->Notify(TNotifType::ntRenewSelections);
    FSelfCommunicator->Notify(TNotifType::ntGUIRefresh);
}

// The outer BeginUpdate spans the deletion and the bus update, so the view stays frozen across
// both. The inner try makes sure the undo group is closed even when deletion throws, and the outer
// one keeps Begin/End balanced on either path. The scene is repainted only on success.
void TModelTreeController::DeleteSelected()
{
    if (!FActive || !FSelfCommunicator || !FModelTree)
        return;
    FModelTree->BeginUpdate();
    try {
        IUndoManager* undo = UndoManager();
        if (undo)
            undo->BeginGroup(QStringLiteral("Удаление объектов"));
        try {
            FModelTree->DelSelected();
        } catch (...) {
            if (undo)
                undo->EndGroup();
            throw;
        }
        if (undo)
            undo->EndGroup();
        RenewBusSelections();
    } catch (...) {
        FModelTree->EndUpdate();
        throw;
    }
    FModelTree->EndUpdate();
    RePaintScene();
}

void TModelTreeController::UserSelectionChanged()
{
    if (!FActive || !FSelfCommunicator)
        return;
    RenewBusSelections();
    RePaintScene();
}

// Item kinds ordered below mnkGroup are ignored. Otherwise the scene is repainted only when a
// visibility actually changed.
void TModelTreeController::UserCheckChanged(QTreeWidgetItem* item)
{
    if (!item || item->type() < mnkGroup)
        return;
    if (static_cast<TModelNode*>(item)->ApplyCheckStatus())
        RePaintScene();
}
