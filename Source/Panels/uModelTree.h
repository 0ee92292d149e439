// The model tree ("Структура"): the objects of the model listed by kind
// under one group node per kind, with check boxes that show and hide objects
// and whole groups, a selection that follows the plan's and leads it, and
// deletion with the Delete key.
//
// TModelTree is the node collection over a QTreeWidget: it builds the group
// nodes, rebuilds them from the project and applies the project's changes.
// Changes arrive through TModelChangeNotifSubscriber and are coalesced: each
// one (re)starts a 50 ms single-shot timer; when it fires, one pending
// change is applied to the group of its kind alone, more than one rebuild
// the whole tree once. Structural changes run with the view's updates and
// signals off, so only the user's own clicks and keys ever reach the
// signals the controller listens to.
//
// TModelTreeController lends the frame's tree panel to the main window's
// model tree panel, wires the user's input to the navigator's bus and keeps
// the tree in step with the current project.
//
// Main thread only. Nodes belong to the tree widget; the context object,
// the frame and the panels are borrowed.
#pragma once

#include "Source/Editor/Unit_Communicator.h"
#include "Source/Panels/Unit_VisioControllers.h"

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableObjects.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QTreeWidgetItem>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class TInfroStructPack;
class TModelListAccess;
class TfrmUIComp;
struct ITaluvoProject;

// The node kinds, as the tree widget's item types.
enum TModelNodeKind : int
{
    mnkGroup = QTreeWidgetItem::UserType + 1,
    mnkLoadsRoot,
    mnkObject
};

// A node of the model tree: a group, the loads root or one object.
class TModelNode : public QTreeWidgetItem
{
public:
    TModelNode(int kind, TInfroStructPack* infroStructPack, TObjectType objectType);

    TObjectType GetObjectType() const { return FObjectType; }
    // Whether the last refresh found the node's object.
    bool GetValid() const { return FValid; }
    bool GetChecked() const { return checkState(0) == Qt::Checked; }
    void SetChecked(bool value) { setCheckState(0, value ? Qt::Checked : Qt::Unchecked); }

    // The model object behind the node (an object, a list, the load
    // collection); nullptr when there is none.
    virtual TRef<IModelObject> GetModelObject() { return nullptr; }
    virtual void ReFresh() {}
    // Makes the object's visibility follow the check box; true when it
    // changed.
    virtual bool ApplyCheckStatus();

protected:
    TInfroStructPack* FInfroStructPack;
    TObjectType FObjectType;
    bool FValid = false;
};

class TObjectNode : public TModelNode
{
public:
    TObjectNode(TInfroStructPack* infroStructPack, TObjectType objectType, int32_t objectID);

    int32_t GetObjectID() const { return FObjectID; }
    TRef<IModelObject> GetModelObject() override;
    // Looks the object up by ID: text and check box from it when found.
    void ReFresh() override;
    // The same from an object already at hand.
    void RefreshFrom(IModelObject* object);
    // Removes the object from its list of the model.
    virtual void DeleteObject();
    // The object leaves the model when the node is valid, then the node goes.
    void Delete();

private:
    int32_t FObjectID;
};

class TGroupNode : public TModelNode
{
public:
    TGroupNode(TInfroStructPack* infroStructPack, TObjectType objectType, const QString& caption, int kind = mnkGroup);

    // A node for the object with this ID; the caller owns it.
    virtual TObjectNode* CreateObjectNode(int32_t objectID);
    // The list of the group's kind.
    TRef<IModelObject> GetModelObject() override;
    // The children made again from the list, in list order.
    void ReFresh() override;
    void RefreshCheckStatus();
    // The child of the object, searched from the last child; nullptr when
    // none.
    TObjectNode* FindObjectNode(int32_t objectID) const;
    // The same, searched from the first child.
    TObjectNode* GetNode(int32_t objectID) const;
    // One change of the model: ntAfterChange refreshes the object's node,
    // ntAdd makes it again (selected), ntDelete removes it; a change for a
    // node that is gone is ignored.
    void ApplyChanging(int32_t objectID, TNotifyType action);
    // Enables or disables the group with its children.
    void SetEnabledStatus(bool newStatus);
};

template <TObjectType ObjType> class TTypedObjectNode final : public TObjectNode
{
public:
    TTypedObjectNode(TInfroStructPack* infroStructPack, int32_t objectID)
        : TObjectNode(infroStructPack, ObjType, objectID)
    {
    }
};

template <TObjectType ObjType> class TTypedGroupNode final : public TGroupNode
{
public:
    TTypedGroupNode(TInfroStructPack* infroStructPack, const QString& caption)
        : TGroupNode(infroStructPack, ObjType, caption)
    {
    }
    TObjectNode* CreateObjectNode(int32_t objectID) override
    {
        return new TTypedObjectNode<ObjType>(FInfroStructPack, objectID);
    }
};

using TBoreHoleNode = TTypedObjectNode<TObjectType::otBoreHole>;
using TPlateNode = TTypedObjectNode<TObjectType::otPlate>;
using TPointLoadNode = TTypedObjectNode<TObjectType::otPntLoad>;
using TLineLoadNode = TTypedObjectNode<TObjectType::otLineLoad>;
using TPlgnLoadNode = TTypedObjectNode<TObjectType::otPlgnLoad>;
using TJetNode = TTypedObjectNode<TObjectType::otJetField>;
using TPileNode = TTypedObjectNode<TObjectType::otPileField>;
using TSubStrateNode = TTypedObjectNode<TObjectType::otSubstrate>;
using TBoreHolesGroupNode = TTypedGroupNode<TObjectType::otBoreHole>;
using TPlatesGroupNode = TTypedGroupNode<TObjectType::otPlate>;
using TPointLoadsGroupNode = TTypedGroupNode<TObjectType::otPntLoad>;
using TLineLoadsGroupNode = TTypedGroupNode<TObjectType::otLineLoad>;
using TPlgnLoadsGroupNode = TTypedGroupNode<TObjectType::otPlgnLoad>;
using TJetGroupNode = TTypedGroupNode<TObjectType::otJetField>;
using TPileGroupNode = TTypedGroupNode<TObjectType::otPileField>;
using TSubStrateGroupNode = TTypedGroupNode<TObjectType::otSubstrate>;

// "Нагрузки", the parent of the three load groups; its check box is the
// load collection's visibility.
class TLoadsRootNode final : public TGroupNode
{
public:
    explicit TLoadsRootNode(TInfroStructPack* infroStructPack);
    TRef<IModelObject> GetModelObject() override;
    void ReFresh() override { RefreshCheckStatus(); }
};

// One pending change of the model.
struct TActionData
{
    TObjectType ObjectType = TObjectType::otUnknown;
    int32_t ObjectID = -1;
    TNotifyType Action = TNotifyType::ntBeforeChange;
};

class TModelTree
{
public:
    static constexpr int ChangeDelayMs = 50;

    // Builds the group nodes on the tree widget (borrowed, outlives the
    // tree).
    TModelTree(QTreeWidget* treeView, TInfroStructPack* infroStructPack);
    ~TModelTree();
    TModelTree(const TModelTree&) = delete;
    TModelTree& operator=(const TModelTree&) = delete;

    // Called after the tree was made again or a change applied, to select
    // the nodes of the current selection.
    void SetOnFullSelectionsRefresh(std::function<void()> value) { FOnFullSelectionsRefresh = std::move(value); }

    // The whole tree made again from the project, expanded states kept.
    void ReFresh();
    // Queues one change of the model.
    void ApplyChanging(TObjectType objectType, int32_t objectID, TNotifyType action);
    void SetGroupNodesEnabling(TObjectTypeSet activeObjectTypes);
    // Selects exactly the nodes of the list.
    void SetNodesSelections(const TSelectionInfoList& selectionInfoList);
    // The list as the tree's selected object nodes.
    void FillNodesSelections(TSelectionInfoList& selectionInfoList) const;
    // Deletes the selected objects from the model, the last selected first.
    void DelSelected();
    void DeSelectAll();
    // Nestable: the view neither repaints nor signals in between.
    void BeginUpdate();
    void EndUpdate();

    TGroupNode* GetGroupNode(TObjectType objectType) const;
    TGroupNode* GetLoadsRootNode() const { return FLoadsRootNode; }
    QTreeWidget* GetTreeView() const { return FUsedTreeView; }
    // How often the whole tree was made again; changes still waiting.
    int32_t GetRebuildCount() const { return FRebuildCount; }
    int32_t GetUnhandledActionsCount() const { return FUnhandledActionsCount; }

private:
    void ApplyPendingChanges();
    void ResetPending();
    void CallFullSelectionsRefresh();

    TInfroStructPack* FInfroStructPack;
    std::array<TGroupNode*, 9> FGroupNodes{};
    TGroupNode* FLoadsRootNode = nullptr;
    QPointer<QTreeWidget> FUsedTreeView;
    QTimer FTimer;
    TActionData FActionData;
    int32_t FUnhandledActionsCount = 0;
    int32_t FUpdateCount = 0;
    int32_t FRebuildCount = 0;
    std::function<void()> FOnFullSelectionsRefresh;
};

// Hears the project's changes and passes those that concern the tree (an
// object added or deleted, a name changed) with the object's kind.
class TModelChangeNotifSubscriber final : public TInterfacedObject, public virtual ISubscriber
{
    TALUVO_INTERFACES(TModelChangeNotifSubscriber, ISubscriber)
public:
    using TModelChangeHandlingProc = std::function<void(TObjectType, int32_t, TNotifyType)>;

    TModelChangeNotifSubscriber(TModelChangeHandlingProc whenModelChange, TInfroStructPack* infroStructPack);

    // Nothing is passed on after this.
    void Detach() { FWhenModelChange = nullptr; }
    void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                void* param) override;
    int32_t GetRefCount() override;

    // The kind of a changed object by the interfaces it supports.
    static TObjectType ObjectTypeOf(IInterface* sender);

private:
    TModelChangeHandlingProc FWhenModelChange;
    TInfroStructPack* FInfroStructPack;
};

// Drives the model tree: lends the frame's tree panel to the main window's
// model tree panel when it is made, turns the user's clicks and keys into
// the navigator bus's selection, shows and hides objects with the check
// boxes, deletes with Delete, and keeps the tree in step with the current
// project. Only the user's own input reaches the bus: what the tree does by
// code runs with the tree's signals off.
class TModelTreeController final : public TModelTreeControllerBase
{
public:
    TModelTreeController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TModelTreeController() override;

    // Only with a target panel, a frame and an object-data bus.
    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    // The model tree's notifications of the navigator's bus.
    void ProcessNotification() override;
    // The tree made again from the current project, whose changes it hears
    // from now on (and no longer those of the project before).
    void FullDataReload() override;

    TModelTree* GetModelTree() const { return FModelTree.get(); }

private:
    class TKeyFilter;
    // Delete released on the tree: the selected objects leave the model as
    // one undo step and the plan's selection is emptied.
    void DeleteSelected();
    // The user changed the tree's selection: the bus follows.
    void UserSelectionChanged();
    // The user ticked or cleared a check box.
    void UserCheckChanged(QTreeWidgetItem* item);
    // The bus's selection from the tree, announced, the plan repainted.
    void RenewBusSelections();

    TObjDataCommunicator* FSelfCommunicator = nullptr;
    std::unique_ptr<TModelTree> FModelTree;
    TRef<TModelChangeNotifSubscriber> FSubscriber;
    // The project the subscriber is on.
    TRef<ITaluvoProject> FSubscribedProject;
    QPointer<QTreeWidget> FTreeView;
    std::unique_ptr<TKeyFilter> FKeyFilter;
    std::vector<QMetaObject::Connection> FConnections;
};
