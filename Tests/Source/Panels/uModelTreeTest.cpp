// The model tree over a project of the calculation core loaded from the
// program folder, on a real tree widget (offscreen): its layout, its rebuild,
// the coalescing of the project's changes, the check boxes and the group
// enabling.
#include "Source/Panels/uModelTree.h"

#include "Tests/Source/Panels/PanelsHost.h"

#include "Source/Shell/uPaintControl.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Geometry/Classes.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Builds an axis-aligned square with its lower-left corner at (x, y), e.g. Square(0, 0, 5) gives
// (0,0), (5,0), (5,5), (0,5), added in that counterclockwise order.
TRef<IKVPolygon> Square(double x, double y, double side)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}})
        polygon->GetPoints()->AddNew(px, py);
    return polygon;
}

// Wires a core project to a tree; the subscriber forwards each project change to ApplyChanging,
// which queues it for the tree to apply later.
class ModelTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must precede CallFactory, which looks up the core library through the loader's program
        // folder.
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        TRef<ITaluvoProject> project;
        // A failed ASSERT in SetUp skips the test body; TearDown then finds no project and skips
        // the unsubscribe.
        ASSERT_TRUE(CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project)));
        FProjects.SetProject(project);
        // The pack reaches the project only through the container, so anything built on the pack
        // sees whatever project the container holds.
        FPack.SetProjectContainer(&FProjects);
        FView = std::make_unique<QTreeWidget>();
        // The tree takes the view by raw pointer; FView is created first and TearDown resets the
        // tree before the view.
        FTree = std::make_unique<TModelTree>(FView.get(), &FPack);
        FSubscriber = MakeCounted<TModelChangeNotifSubscriber>(
            [this](TObjectType type, int32_t id, TNotifyType action) { FTree->ApplyChanging(type, id, action); },
            &FPack);
        // Subscribed last, so the lambda, which dereferences FTree, never runs before the tree
        // exists.
        project->Subscribe(FSubscriber);
    }
    // Undoes SetUp in reverse: unsubscribe before the tree is destroyed so no late notification
    // reaches it, and drop the project before TDllLoader::FreeInstance.
    void TearDown() override
    {
        if (FProjects.Project())
            FProjects.Project()->Unsubscribe(FSubscriber.get());
        FSubscriber = nullptr;
        FTree.reset();
        FView.reset();
        FProjects.SetProject(nullptr);
        TDllLoader::FreeInstance();
    }

    // Both accessors dereference without a check, so they hold only after a SetUp that succeeded.
    IModel& Model() const { return *FProjects.Model(); }
    ITaluvoProject& Project() const { return *FProjects.Project(); }
    // One 5 by 5 contour starting at (x, 0); AddPlate(10) covers x from 10 to 15, so plates added
    // 10 apart never overlap.
    TRef<IPlate> AddPlate(double x)
    {
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(Square(x, 0, 5));
        return Model().GetPlates()->CreatePlate(contours.get());
    }
    // Waits until the coalesced changes were applied.
    void Settle() const
    {
        // Runs the event loop for up to 2000 ms until the tree's queue is empty; a timeout fails
        // here instead of later on stale nodes.
        ASSERT_TRUE(QTest::qWaitFor([this] { return FTree->GetUnhandledActionsCount() == 0; }, 2000));
    }
    // Captions of the group's direct children in column 0, in tree order.
    QStringList Texts(TGroupNode* group) const
    {
        QStringList texts;
        for (int i = 0; i < group->childCount(); ++i)
            texts << group->child(i)->text(0);
        return texts;
    }
    TGroupNode* Group(TObjectType type) const { return FTree->GetGroupNode(type); }

    // Declared first so it is destroyed last and outlives FPack, which holds a pointer to it.
    TProjectContainer FProjects;
    TInfroStructPack FPack;
    std::unique_ptr<QTreeWidget> FView;
    std::unique_ptr<TModelTree> FTree;
    TRef<TModelChangeNotifSubscriber> FSubscriber;
};

// Checks the six top-level groups in order, with the three load groups under the loads root at
// index 2, and that a type with no group yields nullptr.
TEST_F(ModelTreeTest, GroupsStandInTheirOrderWithTheLoadsUnderOneRoot)
{
    QStringList top;
    for (int i = 0; i < FView->topLevelItemCount(); ++i)
        top << FView->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"Скважины", "Плиты", "Нагрузки", "Области Jet", "Сваи", "Области DXF"}));
    // Index 2 is the loads root, by the order checked just above.
    QTreeWidgetItem* loads = FView->topLevelItem(2);
    ASSERT_EQ(loads->childCount(), 3);
    EXPECT_EQ(loads->child(0)->text(0), QStringLiteral("В точке"));
    EXPECT_EQ(loads->child(1)->text(0), QStringLiteral("На линию"));
    EXPECT_EQ(loads->child(2)->text(0), QStringLiteral("На область"));
    EXPECT_EQ(Group(TObjectType::otPntLoad), loads->child(0));
    EXPECT_EQ(FTree->GetLoadsRootNode(), loads);
    EXPECT_EQ(Group(TObjectType::otUnknown), nullptr);
}

// Builds the whole tree by hand: two boreholes, a hidden plate, a point load, a pile field and a
// substrate; no jet field is made, so that group must stay empty.
TEST_F(ModelTreeTest, RebuildListsEveryObjectInListOrderAndKeepsExpandedGroups)
{
    const TRef<IBorehole> first = Model().GetGeology()->GetBoreholes()->CreateBorehole(1, 1);
    Model().GetGeology()->GetBoreholes()->CreateBorehole(2, 2);
    const TRef<IPlate> plate = AddPlate(0);
    // Hidden before the rebuild, so the node's unchecked box below must come from the plate's
    // visibility flag.
    plate->SetIsVisible(false);
    Model().GetLoads()->GetPointLoads()->CreatePointLoad(1, 1, 1e5, 0, 0);
    Model().GetPileFields()->CreateRegularField();
    Project().GetAuxGeometry()->GetSubstrates()->AddSubstrate(QStringLiteral("план"));
    // Expanded before ReFresh; the rebuild must keep this state while the borehole group stays
    // closed.
    Group(TObjectType::otPlate)->setExpanded(true);
    FTree->ReFresh();

    EXPECT_EQ(Texts(Group(TObjectType::otBoreHole)).size(), 2);
    EXPECT_EQ(Group(TObjectType::otBoreHole)->child(0)->text(0), first->GetShortCaption());
    EXPECT_EQ(Texts(Group(TObjectType::otPlate)), QStringList{plate->GetShortCaption()});
    EXPECT_FALSE(static_cast<TModelNode*>(Group(TObjectType::otPlate)->child(0))->GetChecked());
    EXPECT_EQ(Group(TObjectType::otPntLoad)->childCount(), 1);
    EXPECT_EQ(Group(TObjectType::otPileField)->childCount(), 1);
    EXPECT_EQ(Group(TObjectType::otJetField)->childCount(), 0);
    EXPECT_EQ(Group(TObjectType::otSubstrate)->childCount(), 1);
    EXPECT_TRUE(Group(TObjectType::otPlate)->isExpanded());
    EXPECT_FALSE(Group(TObjectType::otBoreHole)->isExpanded());
    // Only the explicit ReFresh counts as a rebuild; the creations above did not add one.
    EXPECT_EQ(FTree->GetRebuildCount(), 1);
}

// One creation is queued, then inserted as a single selected node without a rebuild.
TEST_F(ModelTreeTest, ABoreholeAddedThroughTheCoreAppearsSelectedWithoutARebuild)
{
    const TRef<IBorehole> hole = Model().GetGeology()->GetBoreholes()->CreateBorehole(3, 4);
    // The notification arrives at once through the subscriber but is only queued; the tree applies
    // it on its timer.
    EXPECT_EQ(FTree->GetUnhandledActionsCount(), 1) << "waits for the timer";
    Settle();
    TGroupNode* holes = Group(TObjectType::otBoreHole);
    ASSERT_EQ(holes->childCount(), 1);
    EXPECT_EQ(static_cast<TObjectNode*>(holes->child(0))->GetObjectID(), hole->GetID());
    EXPECT_EQ(holes->child(0)->text(0), hole->GetShortCaption());
    EXPECT_TRUE(holes->child(0)->isSelected());
    EXPECT_EQ(FTree->GetRebuildCount(), 0);
}

// Changes to H and depth queue nothing; a rename queues one change that updates the node's text,
// and the count stays at the 1 from ReFresh.
TEST_F(ModelTreeTest, RenamingAPlateRenamesItsNodeWhileOtherChangesLeaveTheTreeAlone)
{
    const TRef<IPlate> plate = AddPlate(0);
    FTree->ReFresh();
    plate->SetH(0.8);
    plate->SetDepth(-2);
    // Checked before any Settle: a zero count means these changes were filtered out on arrival,
    // not applied already.
    EXPECT_EQ(FTree->GetUnhandledActionsCount(), 0) << "no change of the tree's concern";
    plate->SetName(QStringLiteral("Ростверк"));
    Settle();
    EXPECT_EQ(Group(TObjectType::otPlate)->child(0)->text(0), plate->GetShortCaption());
    EXPECT_TRUE(Group(TObjectType::otPlate)->child(0)->text(0).contains(QStringLiteral("Ростверк")));
    EXPECT_EQ(FTree->GetRebuildCount(), 1) << "the one change went to its group alone";
}

// Ten deletions in a row must coalesce into a single rebuild rather than ten node removals.
TEST_F(ModelTreeTest, DeletingTenObjectsAtOnceRebuildsTheTreeOnce)
{
    for (int i = 0; i < 10; ++i)
        AddPlate(i * 10);
    // Settles the ten creations first so their handling stays out of the count taken next.
    Settle();
    const int32_t before = FTree->GetRebuildCount();
    const TRef<IPlateList> plates = Model().GetPlates();
    // Always deleting index 0 empties the list whatever reindexing follows each removal.
    while (plates->GetCount() > 0)
        plates->Delete(0);
    Settle();
    EXPECT_EQ(FTree->GetRebuildCount(), before + 1);
    EXPECT_EQ(Group(TObjectType::otPlate)->childCount(), 0);
}

// An ID 100 above the only plate's names no node, so both a change and a delete for it must leave
// the existing node as it was.
TEST_F(ModelTreeTest, AChangeForANodeThatIsGoneIsIgnored)
{
    const TRef<IPlate> plate = AddPlate(0);
    FTree->ReFresh();
    FTree->ApplyChanging(TObjectType::otPlate, plate->GetID() + 100, TNotifyType::ntAfterChange);
    Settle();
    FTree->ApplyChanging(TObjectType::otPlate, plate->GetID() + 100, TNotifyType::ntDelete);
    Settle();
    EXPECT_EQ(Texts(Group(TObjectType::otPlate)), QStringList{plate->GetShortCaption()});
}

// Label names the instantiated test, Piles picks the pile list over the jet list, and Expected is
// the group the field must land in.
struct TFieldCase
{
    const char* Label;
    bool Piles;
    TObjectType Expected;
};

class ModelTreeFieldKind : public ModelTreeTest, public testing::WithParamInterface<TFieldCase>
{
};

// Pile and jet fields share IJetField, so ObjectTypeOf must tell them apart from the object
// itself; the field lands only in its own group, and a rename reaches that node.
TEST_P(ModelTreeFieldKind, IsFiledUnderItsOwnGroup)
{
    const TRef<IJetFieldList> list = GetParam().Piles ? Model().GetPileFields() : Model().GetJetFields();
    const TRef<IJetField> field = list->CreateRegularField();
    EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(field.get()), GetParam().Expected);
    Settle();
    const TObjectType other = GetParam().Piles ? TObjectType::otJetField : TObjectType::otPileField;
    EXPECT_EQ(Group(GetParam().Expected)->childCount(), 1);
    EXPECT_EQ(Group(other)->childCount(), 0);
    field->SetName(QStringLiteral("Поле 7"));
    Settle();
    EXPECT_TRUE(Group(GetParam().Expected)->child(0)->text(0).contains(QStringLiteral("Поле 7")));
}

// The generator turns each Label into the test's suffix, e.g.
// Fields/ModelTreeFieldKind.IsFiledUnderItsOwnGroup/PileField.
INSTANTIATE_TEST_SUITE_P(Fields, ModelTreeFieldKind,
                         testing::Values(TFieldCase{"PileField", true, TObjectType::otPileField},
                                         TFieldCase{"JetField", false, TObjectType::otJetField}),
                         [](const testing::TestParamInfo<TFieldCase>& info) { return std::string(info.param.Label); });

// Check boxes at three levels: an object node, the loads root, and a group, each pushed to the
// model by ApplyCheckStatus.
TEST_F(ModelTreeTest, CheckBoxesShowAndHideObjectsListsAndAllLoads)
{
    const TRef<IPlate> plate = AddPlate(0);
    const TRef<IPointLoad> load = Model().GetLoads()->GetPointLoads()->CreatePointLoad(1, 1, 1e5, 0, 0);
    const TRef<IAreaLoad> area = Model().GetLoads()->GetAreaLoads()->CreateAreaLoad(Square(0, 0, 2).get(), 1e4, 0);
    FTree->ReFresh();

    auto* plateNode = static_cast<TModelNode*>(Group(TObjectType::otPlate)->child(0));
    // SetChecked only marks the node; ApplyCheckStatus pushes the state to the object and returns
    // whether anything changed, so a second call gives false.
    plateNode->SetChecked(false);
    EXPECT_TRUE(plateNode->ApplyCheckStatus());
    EXPECT_FALSE(plate->GetIsVisible());
    EXPECT_FALSE(plateNode->ApplyCheckStatus()) << "nothing left to change";

    auto* loads = static_cast<TModelNode*>(FTree->GetLoadsRootNode());
    loads->SetChecked(false);
    EXPECT_TRUE(loads->ApplyCheckStatus());
    EXPECT_FALSE(load->GetIsTrueVisible());
    EXPECT_FALSE(area->GetIsTrueVisible());
    // The root's box hides loads without clearing each load's own flag: GetIsVisible stays true
    // while GetIsTrueVisible turns false.
    EXPECT_TRUE(load->GetIsVisible()) << "the load keeps its own flag";

    Group(TObjectType::otPlate)->SetChecked(false);
    EXPECT_TRUE(Group(TObjectType::otPlate)->ApplyCheckStatus());
    EXPECT_FALSE(Model().GetPlates()->GetIsVisible());
    // The rebuild recreates the nodes, so their boxes must come from the collections' flags, not
    // from the states set above.
    FTree->ReFresh();
    EXPECT_FALSE(FTree->GetLoadsRootNode()->GetChecked()) << "the rebuild reads the collection's flag";
    EXPECT_FALSE(Group(TObjectType::otPlate)->GetChecked());
}

// Enabling follows a set of types: the other groups are disabled along with their children, the
// one enabled group opens, and for a load group so does the loads root.
TEST_F(ModelTreeTest, OnlyTheActiveKindsAreEnabledAndALoneGroupOpens)
{
    AddPlate(0);
    Model().GetLoads()->GetPointLoads()->CreatePointLoad(1, 1, 1e5, 0, 0);
    FTree->ReFresh();
    TObjectTypeSet plates;
    plates.Include(TObjectType::otPlate);
    // Only plates are in the set, so each of the seven groups checked below must be disabled.
    FTree->SetGroupNodesEnabling(plates);
    for (TObjectType type :
         {TObjectType::otBoreHole, TObjectType::otPntLoad, TObjectType::otLineLoad, TObjectType::otPlgnLoad,
          TObjectType::otJetField, TObjectType::otPileField, TObjectType::otSubstrate})
        EXPECT_TRUE(Group(type)->isDisabled()) << static_cast<int>(type);
    EXPECT_TRUE(Group(TObjectType::otPntLoad)->child(0)->isDisabled()) << "children follow their group";
    EXPECT_FALSE(Group(TObjectType::otPlate)->isDisabled());
    EXPECT_TRUE(Group(TObjectType::otPlate)->isExpanded());
    // No load group is enabled, so the loads root stays closed.
    EXPECT_FALSE(FTree->GetLoadsRootNode()->isExpanded());

    TObjectTypeSet pointLoads;
    pointLoads.Include(TObjectType::otPntLoad);
    FTree->SetGroupNodesEnabling(pointLoads);
    EXPECT_TRUE(Group(TObjectType::otPlate)->isDisabled());
    EXPECT_FALSE(Group(TObjectType::otPntLoad)->child(0)->isDisabled());
    EXPECT_TRUE(FTree->GetLoadsRootNode()->isExpanded()) << "a load group opens its root too";
}

// Selection by code goes both ways without emitting itemSelectionChanged: SetNodesSelections
// selects by type and ID, FillNodesSelections reads back, DeSelectAll clears.
TEST_F(ModelTreeTest, SelectionsGoBothWaysWithoutSignals)
{
    const TRef<IPlate> a = AddPlate(0);
    const TRef<IPlate> b = AddPlate(10);
    const TRef<IBorehole> hole = Model().GetGeology()->GetBoreholes()->CreateBorehole(3, 3);
    FTree->ReFresh();
    int signalCount = 0;
    // Counts the view's signal; a selection made by code must not look like a user's.
    QObject::connect(FView.get(), &QTreeWidget::itemSelectionChanged, [&signalCount] { ++signalCount; });
    TSelectionInfoList wanted;
    wanted.Add({TObjectType::otPlate, b->GetID()});
    wanted.Add({TObjectType::otBoreHole, hole->GetID()});
    FTree->SetNodesSelections(wanted);
    EXPECT_EQ(signalCount, 0) << "a selection made by code is no user's";
    TSelectionInfoList read;
    // The list is reused after DeSelectAll; the expected count of 0 there shows that filling
    // replaces its contents rather than appending.
    FTree->FillNodesSelections(read);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_TRUE(read.AreObjectsOfTypePresent(TObjectType::otBoreHole));
    EXPECT_FALSE(Group(TObjectType::otPlate)->child(0)->isSelected());
    EXPECT_TRUE(Group(TObjectType::otPlate)->child(1)->isSelected());
    FTree->DeSelectAll();
    FTree->FillNodesSelections(read);
    EXPECT_EQ(read.Count(), 0);
    EXPECT_EQ(signalCount, 0);
}

// ---------------------------------------------------------------- the controller on the editor

// The editor on the test host with the real supplier; the main window's
// model tree panel sits beside the properties panel, shown.
class ModelTreeControllerTest : public testing::Test
{
protected:
    // Moves the main window's tree panel into the shown side widget, then reorders the bus so the
    // log is its first subscriber.
    void SetUp() override
    {
        // The host could not be built; the test body is skipped.
        ASSERT_TRUE(P.Ready);
        QWidget* treePanel = P.Host.Window->GetModelTreePanel();
        treePanel->setParent(P.Side.get());
        P.Side->layout()->addWidget(treePanel);
        treePanel->show();
        // A fixed size gives the item rects that ClickNode computes a real area.
        Tree().resize(300, 400);
        // The log hears the bus first: the navigator set ends ntGUIRefresh
        // for the subscribers after it.
        TObjDataCommunicator* bus = P.Bus();
        // Copies the subscribers, clears the bus, subscribes the log and re-adds the others in
        // their old order, so the log records each notification before they react.
        std::vector<TSubscriber*> others;
        for (int32_t i = 0; i < bus->GetSubscribersCount(); ++i)
            others.push_back(bus->GetSubscriber(i));
        bus->DeSubscribeAll();
        Log = std::make_unique<TBusLog>(bus);
        for (TSubscriber* other : others)
            bus->Subscribe(other);
    }
    // Reset while P, which owns the bus the log was built on, still exists.
    void TearDown() override { Log.reset(); }

    QTreeWidget& Tree() const { return *P.Frame().tvModel; }
    // Takes the navigator set's last controller as the tree's, which depends on the order the
    // supplier adds them.
    TModelTreeController& Controller() const
    {
        return *static_cast<TModelTreeController*>(
            P.Supplier->NavigatorSet()->GetController(P.Supplier->NavigatorSet()->GetCount() - 1));
    }
    TModelTree& Model() const { return *Controller().GetModelTree(); }
    TGroupNode* Group(TObjectType type) const { return Model().GetGroupNode(type); }
    void Settle() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return Model().GetUnhandledActionsCount() == 0; }, 2000));
    }
    // A user's click on the node's text, with the modifiers.
    void ClickNode(QTreeWidgetItem* item, Qt::KeyboardModifiers mods = {}) const
    {
        // Scrolls first so the item lies inside the viewport, then clicks right of the rect's
        // center: for a 200 px rect centered at x 100, at x 150.
        Tree().scrollToItem(item);
        const QRect rect = Tree().visualItemRect(item);
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, mods, rect.center() + QPoint(rect.width() / 4, 0));
    }
    int Heard(TNotifType notification) const
    {
        // Counts the notification among those logged since the last clear.
        return static_cast<int>(std::count(Log->Heard.begin(), Log->Heard.end(), notification));
    }

    // Declared before Log, so the log is destroyed first.
    TPanelsHost P;
    std::unique_ptr<TBusLog> Log;
};

// Checks the view settings the tree ends up with, and that a plate added through the host appears
// under its group with the same ID.
TEST_F(ModelTreeControllerTest, TheTreeSitsInTheMainWindowsModelTreePanelAndHearsTheProject)
{
    EXPECT_TRUE(P.Host.Window->GetModelTreePanel()->isAncestorOf(&Tree()));
    EXPECT_TRUE(Tree().isEnabled()) << "the navigator set is active";
    EXPECT_EQ(Tree().indentation(), 19);
    EXPECT_EQ(Tree().palette().color(QPalette::Base), QColor(250, 250, 250));
    EXPECT_EQ(Tree().selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(Tree().editTriggers(), QAbstractItemView::NoEditTriggers);
    const int32_t id = P.AddPlate({{0, 0}, {4, 0}, {4, 4}});
    Settle();
    ASSERT_EQ(Group(TObjectType::otPlate)->childCount(), 1);
    EXPECT_EQ(static_cast<TObjectNode*>(Group(TObjectType::otPlate)->child(0))->GetObjectID(), id);
}

// Switching projects must stop listening to the first one; switching back lists the first
// project's own single borehole.
TEST_F(ModelTreeControllerTest, AReloadLeavesTheProjectItHeardBefore)
{
    TRef<ITaluvoProject> other;
    ASSERT_TRUE(CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(other)));
    const TRef<ITaluvoProject> first = P.Host.Project;
    P.Host.Editor->SetProject(other);
    first->GetModel()->GetGeology()->GetBoreholes()->CreateBorehole(1, 1);
    // Checked without Settle: a change heard from the old project would show at once as a queued
    // action.
    EXPECT_EQ(Model().GetUnhandledActionsCount(), 0) << "the old project is no longer heard";
    other->GetModel()->GetGeology()->GetBoreholes()->CreateBorehole(2, 2);
    Settle();
    EXPECT_EQ(Group(TObjectType::otBoreHole)->childCount(), 1);
    P.Host.Editor->SetProject(first);
    Settle();
    EXPECT_EQ(Group(TObjectType::otBoreHole)->childCount(), 1) << "the first project's own borehole";
}

// Clicks put nodes on the bus with one renew per click; a selection sent over the bus reaches the
// nodes without an echo; Ctrl+click on the only selected node clears it.
TEST_F(ModelTreeControllerTest, UserSelectionGoesToTheBusAndTheBusSelectionComesBackWithoutLoops)
{
    const int32_t a = P.AddPlate({{0, 0}, {4, 0}, {4, 4}});
    const int32_t b = P.AddPlate({{10, 0}, {14, 0}, {14, 4}});
    Controller().FullDataReload();
    // Expanded so the children have visible rects to click.
    Group(TObjectType::otPlate)->setExpanded(true);
    ClickNode(Group(TObjectType::otPlate)->child(0));
    // Ctrl adds to the selection under ExtendedSelection, leaving two objects on the bus.
    ClickNode(Group(TObjectType::otPlate)->child(1), Qt::ControlModifier);
    const TSelectionInfoList& bus = P.Bus()->GetSelectionInfoList();
    ASSERT_EQ(bus.Count(), 2);
    // The bus order is not pinned, so either slot may hold a.
    EXPECT_TRUE(bus.Item(0).ObjectID == a || bus.Item(1).ObjectID == a);
    EXPECT_EQ(Heard(TNotifType::ntRenewSelections), 2);
    // Only a lower bound: each click must bring at least one refresh.
    EXPECT_GE(Heard(TNotifType::ntGUIRefresh), 2);

    Log->Heard.clear();
    // The bus selects b alone; the tree must mirror this without sending renew-selections back.
    P.Select({{TObjectType::otPlate, b}}, TNotifType::ntRefreshModelTreeSelections);
    EXPECT_FALSE(Group(TObjectType::otPlate)->child(0)->isSelected());
    EXPECT_TRUE(Group(TObjectType::otPlate)->child(1)->isSelected());
    EXPECT_EQ(Heard(TNotifType::ntRenewSelections), 0) << "the tree does not answer its own bus";

    // b is now the only selected node, so Ctrl+click deselects it and leaves nothing.
    ClickNode(Group(TObjectType::otPlate)->child(1), Qt::ControlModifier);
    EXPECT_EQ(P.Bus()->GetSelectionInfoList().Count(), 0) << "Ctrl+click on the last one empties the selection";
}

// Delete removes every selected object in one undo step, sending one renew and one refresh; undo
// returns the nodes.
TEST_F(ModelTreeControllerTest, DeleteRemovesTheSelectedObjectsAsOneUndoStepAndUndoBringsThemBack)
{
    P.AddPlate({{0, 0}, {4, 0}, {4, 4}});
    P.AddPlate({{10, 0}, {14, 0}, {14, 4}});
    P.Model().GetGeology()->GetBoreholes()->CreateBorehole(20, 20);
    P.Model().GetLoads()->GetPointLoads()->CreatePointLoad(30, 30, 1e5, 0, 0);
    P.Quiet();
    Controller().FullDataReload();
    Tree().expandAll();
    ClickNode(Group(TObjectType::otPlate)->child(0));
    ClickNode(Group(TObjectType::otPlate)->child(1), Qt::ControlModifier);
    // The point load stays unselected, so its survival shows the deletion is limited to the
    // selection.
    ClickNode(Group(TObjectType::otBoreHole)->child(0), Qt::ControlModifier);
    ASSERT_EQ(P.Bus()->GetSelectionInfoList().Count(), 3);
    Log->Heard.clear();

    QTest::keyClick(&Tree(), Qt::Key_Delete);
    EXPECT_EQ(P.Model().GetPlates()->GetCount(), 0);
    EXPECT_EQ(P.Model().GetGeology()->GetBoreholes()->GetCount(), 0);
    EXPECT_EQ(P.Model().GetLoads()->GetPointLoads()->GetCount(), 1);
    EXPECT_EQ(P.Steps(), 1);
    EXPECT_EQ(P.Undo().GetUndoText(), QStringLiteral("Удаление объектов"));
    EXPECT_EQ(P.Bus()->GetSelectionInfoList().Count(), 0);
    EXPECT_EQ(Heard(TNotifType::ntRenewSelections), 1);
    EXPECT_EQ(Heard(TNotifType::ntGUIRefresh), 1);
    // Lets the deletions' queued changes apply so undo starts from a settled tree.
    Settle();

    P.Host.Editor->ModelEditor()->Undo();
    Settle();
    EXPECT_EQ(Group(TObjectType::otPlate)->childCount(), 2);
    EXPECT_EQ(Group(TObjectType::otBoreHole)->childCount(), 1);
}

// Space on the selected loads root hides every load and changes the plan's picture; Space on a
// plate node hides that plate.
TEST_F(ModelTreeControllerTest, SpaceOnTheLoadsRootHidesEveryLoad)
{
    const TRef<IPointLoad> load = P.Model().GetLoads()->GetPointLoads()->CreatePointLoad(3, 3, 1e5, 0, 0);
    const int32_t plate = P.AddPlate({{0, 0}, {4, 0}, {4, 4}});
    Controller().FullDataReload();
    ClickNode(Model().GetLoadsRootNode());
    QWidget* plan = P.Host.Window->Plan();
    // Lets the plan paint before the reference image is taken.
    QTest::qWait(20);
    const QImage before = plan->grab().toImage();
    QTest::keyClick(&Tree(), Qt::Key_Space);
    EXPECT_FALSE(Model().GetLoadsRootNode()->GetChecked());
    EXPECT_FALSE(load->GetIsTrueVisible());
    EXPECT_FALSE(P.Model().GetLoads()->GetIsVisible());
    // Again gives the plan time to repaint before the comparison.
    QTest::qWait(20);
    EXPECT_NE(plan->grab().toImage(), before) << "the plan no longer shows the load";

    Group(TObjectType::otPlate)->setExpanded(true);
    ClickNode(Group(TObjectType::otPlate)->child(0));
    QTest::keyClick(&Tree(), Qt::Key_Space);
    EXPECT_FALSE(P.Model().GetPlates()->GetItemByID(plate)->GetIsVisible());
    QImage shot = P.Side->grab().toImage();
    // mkpath creates the Screenshots folder beside the executable when it is missing.
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/Screenshots"));
    dir.mkpath(QStringLiteral("."));
    shot.save(dir.filePath(QStringLiteral("ModelTree.png")));
}

// With only plates active, the refresh-enabling notification enables and opens the plate group and
// disables the other groups and the loads root.
TEST_F(ModelTreeControllerTest, OnlyPlatesSelectableDisablesTheOtherGroups)
{
    P.Bus()->SetActiveObjectTypes(TObjectTypeSet{TObjectType::otPlate});
    P.Bus()->Notify(TNotifType::ntRefreshModelTreeEnabling);
    EXPECT_FALSE(Group(TObjectType::otPlate)->isDisabled());
    EXPECT_TRUE(Group(TObjectType::otPlate)->isExpanded());
    EXPECT_TRUE(Group(TObjectType::otBoreHole)->isDisabled());
    EXPECT_TRUE(Model().GetLoadsRootNode()->isDisabled());
}

} // namespace
