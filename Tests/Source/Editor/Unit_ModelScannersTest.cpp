// Scanners and selection managers over the real core and plan scene: the
// rubber band, highlighting under the cursor and its repaint flag, the pick
// priority between kinds, box selection, rebuilding the list from the bus
// and the order of the bus notifications.
#include "Source/Editor/Unit_ModelScanners.h"

#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Tests/Source/Editor/SelectionsPlan.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One row of the band table: the press point (X1, Y1), the point dragged to (X2, Y2), and whether
// the band is expected to be valid and to catch fully after that drag.
struct TBandCase
{
    const char* Name;
    int32_t X1, Y1, X2, Y2;
    bool Valid, FullCatch;
};

class GrabRect : public testing::TestWithParam<TBandCase>
{
};

// A drag before Start must leave the band invalid, so a stray DragTo cannot make a band. After
// Start and DragTo the flags must match the row, and Skip must make the band invalid again
// whatever the row said.
TEST_P(GrabRect, ValidityAndFullCatch)
{
    const TBandCase& c = GetParam();
    TGrabRect band;
    band.DragTo(c.X2, c.Y2);
    EXPECT_FALSE(band.GetValid()) << "not started";
    band.Start(c.X1, c.Y1);
    band.DragTo(c.X2, c.Y2);
    EXPECT_EQ(band.GetValid(), c.Valid);
    EXPECT_EQ(band.GetFullCatch(), c.FullCatch);
    band.Skip();
    EXPECT_FALSE(band.GetValid());
}

// Worked rows: from (100, 100) to (106, 108) is 6 by 8 pixels and stays invalid, while 7 by 8 is
// valid. A zero-width drag of 50 pixels straight down is valid but does not catch fully. Only the
// right-to-left drag, from x 200 back to 150, catches fully. The name lambda turns each row's Name
// into the test's suffix, so every Name must be unique and usable as an identifier.
INSTANTIATE_TEST_SUITE_P(Bands, GrabRect,
                         testing::Values(TBandCase{"SixByEightIsNotValid", 100, 100, 106, 108, false, false},
                                         TBandCase{"SevenByEightIsValid", 100, 100, 107, 108, true, false},
                                         TBandCase{"RightToLeftCatchesFully", 200, 100, 150, 150, true, true},
                                         TBandCase{"VerticalDoesNot", 100, 100, 100, 150, true, false}),
                         [](const testing::TestParamInfo<TBandCase>& info) { return info.param.Name; });

// Logs every notification of the bus it hears.
class TBusLog : public TSubscriber
{
public:
    // Subscribes as soon as it is built, so Log holds, in order, every notification sent after
    // that moment and none sent before.
    explicit TBusLog(TCommunicator* bus) : FBus(bus) { bus->Subscribe(this); }
    void ProcessNotification() override { Log.push_back(FBus->GetNotification()); }
    std::vector<TNotifType> Log;

private:
    // The bus read on each notification; it is neither owned nor released here.
    TCommunicator* FBus;
};

class ModelSelections : public testing::Test
{
protected:
    // Every test starts with point loads ranked before plates; tests that need another set or
    // order call SetActiveScanners again.
    ModelSelections() { Mngr.SetActiveScanners({TObjectType::otPntLoad, TObjectType::otPlate}); }

    TSelectionsPlan S;
    // Declared after S because members are built in declaration order and the manager needs S.Pack
    // to exist already.
    TModelSelectionsMngr Mngr{&S.Pack};
    TObjSelectList& List() { return *Mngr.GetObjSelectList(); }
};

// The first highlight at the load's pixel answers true and asks for a repaint. A second call one
// pixel aside finds the same object, answers false and leaves no repaint pending. Moving to empty
// ground removes the highlighting, which again answers true with a repaint, and a second call
// there answers false with an empty list.
TEST_F(ModelSelections, HighlightingTheSingleHighlightingAgainAnswersFalseWithoutRepaint)
{
    S.AddPointLoad(10, 10);
    const QPoint p = S.Pixel(10, 10);
    ASSERT_TRUE(Mngr.TryHighLightSingleObject(p.x(), p.y()));
    EXPECT_TRUE(S.Plan.Container.GetNeedsRepaint());
    EXPECT_EQ(List().GetHighLightingsCount(), 1);
    EXPECT_FALSE(Mngr.TryHighLightSingleObject(p.x() + 1, p.y()));
    EXPECT_FALSE(S.Plan.Container.GetNeedsRepaint());
    EXPECT_EQ(List().Count(), 1);

    const QPoint empty = S.Pixel(40, 30);
    EXPECT_TRUE(Mngr.TryHighLightSingleObject(empty.x(), empty.y())) << "the highlighting goes";
    EXPECT_TRUE(S.Plan.Container.GetNeedsRepaint());
    EXPECT_FALSE(Mngr.TryHighLightSingleObject(empty.x(), empty.y()));
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(ModelSelections, TheActiveOrderIsThePickPriorityBetweenKinds)
{
    // The square plate from (10, 10) to (20, 20) and the borehole at (15, 15) are both under the
    // same pixel, so only the order of the active kinds decides which one is picked.
    const int32_t plate = S.AddPlate({TSelectionsPlan::Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}})});
    const int32_t hole = S.Model().GetGeology()->GetBoreholes()->CreateBorehole(15, 15)->GetID();
    const QPoint p = S.Pixel(15, 15);
    // Each row gives an order and the kind and id expected to win. With the borehole first the
    // borehole wins; with the plate first the plate wins. Both rows run on the same manager, so
    // the second row also shows that a new order replaces the old one.
    for (auto [order, kind, id] :
         {std::tuple{std::vector{TObjectType::otBoreHole, TObjectType::otPlate}, TObjectType::otBoreHole, hole},
          {std::vector{TObjectType::otPlate, TObjectType::otBoreHole}, TObjectType::otPlate, plate}}) {
        Mngr.SetActiveScanners(order);
        ASSERT_TRUE(Mngr.TryHighLightSingleObject(p.x(), p.y()));
        ASSERT_EQ(List().Count(), 1);
        EXPECT_EQ(List().Item(0)->GetObjectType(), kind);
        EXPECT_EQ(List().Item(0)->GetObjectID(), id);
    }
}

// The box from model (5, 5) to (15, 15) holds the load at (10, 10) but not the one at (30, 30).
// Selecting ends the band, so GetStarted turns false, and the bus's info list is left holding
// exactly the one selected id.
TEST_F(ModelSelections, ABoxSelectsTheObjectsInsideAndEndsTheBand)
{
    const int32_t inside = S.AddPointLoad(10, 10);
    S.AddPointLoad(30, 30);
    const QPoint a = S.Pixel(5, 5), b = S.Pixel(15, 15);
    Mngr.GetGrabRect()->Start(a.x(), a.y());
    Mngr.GetGrabRect()->DragTo(b.x(), b.y());
    Mngr.SelectObjectsInGrabRect();
    ASSERT_EQ(List().Count(), 1);
    EXPECT_EQ(List().Item(0)->GetObjectID(), inside);
    EXPECT_EQ(List().Item(0)->GetSelectionStatus(), TSelectionStatus::tssSelected);
    EXPECT_FALSE(Mngr.GetGrabRect()->GetStarted());
    ASSERT_EQ(Mngr.GetCommunicator()->GetSelectionInfoList().Count(), 1);
    EXPECT_EQ(Mngr.GetCommunicator()->GetSelectionInfoList().Item(0).ObjectID, inside);
}

// The selection of b is on the bus before the list is replaced. The renewal must drop b and
// rebuild the list in the bus's order, plate first and then a, with both entries selected rather
// than highlighted.
TEST_F(ModelSelections, RenewingFromTheBusRebuildsTheListInOrder)
{
    const int32_t a = S.AddPointLoad(10, 10);
    const int32_t plate = S.AddPlate({TSelectionsPlan::Polygon({{20, 10}, {30, 10}, {30, 20}, {20, 20}})});
    const int32_t b = S.AddPointLoad(40, 10);
    Mngr.SelectObject(b, TObjectType::otPntLoad);
    TSelectionInfoList& infos = Mngr.GetCommunicator()->GetSelectionInfoList();
    infos.Clear();
    infos.Add({TObjectType::otPlate, plate});
    infos.Add({TObjectType::otPntLoad, a});
    Mngr.GetCommunicator()->Notify(TNotifType::ntRenewSelections);
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Item(0)->GetObjectID(), plate);
    EXPECT_EQ(List().Item(1)->GetObjectID(), a);
    EXPECT_EQ(List().GetSelectionsCount(), 2);
}

// Checks the notification sequence step by step. Setting the kinds sends a single tree-enabling
// refresh and writes the kinds to the bus. A selection sends the tree-selection refresh and then
// the GUI refresh. Deleting wraps its work in a begin/end update pair before those two refreshes,
// and Clear sends the same pair as a selection.
TEST_F(ModelSelections, TheBusHearsTheNotificationsInOrder)
{
    const int32_t a = S.AddPointLoad(10, 10);
    TBusLog bus(Mngr.GetCommunicator());
    Mngr.SetActiveScanners({TObjectType::otPntLoad});
    EXPECT_EQ(bus.Log, std::vector{TNotifType::ntRefreshModelTreeEnabling});
    EXPECT_TRUE(Mngr.GetCommunicator()->GetActiveObjectTypes().Contains(TObjectType::otPntLoad));
    EXPECT_FALSE(Mngr.GetCommunicator()->GetActiveObjectTypes().Contains(TObjectType::otPlate));

    bus.Log.clear();
    Mngr.SelectObject(a, TObjectType::otPntLoad);
    EXPECT_EQ(bus.Log, (std::vector{TNotifType::ntRefreshModelTreeSelections, TNotifType::ntGUIRefresh}));
    bus.Log.clear();
    // Only point loads are active now, so selecting this triangular plate must leave the one
    // selected load alone.
    Mngr.SelectObject(S.AddPlate({TSelectionsPlan::Polygon({{20, 10}, {30, 10}, {30, 20}})}), TObjectType::otPlate);
    EXPECT_EQ(List().Count(), 1) << "an inactive kind neither selects nor clears";

    bus.Log.clear();
    Mngr.DeleteSelectedObjects();
    EXPECT_EQ(bus.Log, (std::vector{TNotifType::ntModelTreeBeginUpdate, TNotifType::ntModelTreeEndUpdate,
                                    TNotifType::ntRefreshModelTreeSelections, TNotifType::ntGUIRefresh}));
    EXPECT_EQ(S.PointLoad(a), nullptr);

    bus.Log.clear();
    Mngr.Clear();
    EXPECT_EQ(bus.Log, (std::vector{TNotifType::ntRefreshModelTreeSelections, TNotifType::ntGUIRefresh}));

    bus.Log.clear();
    // With the automatic GUI start switched off, selecting another load must send nothing on the
    // bus.
    Mngr.SetAutoForceGUIStart(false);
    Mngr.SelectObject(S.AddPointLoad(5, 5), TObjectType::otPntLoad);
    EXPECT_TRUE(bus.Log.empty()) << "the panels are not opened";
}

// A selection whose model object cannot be deleted.
class TRaisingSelection : public TPntLoadSelection
{
public:
    using TPntLoadSelection::TPntLoadSelection;
    // Throws on every call, so deletion can be followed down its failing path.
    void DeleteRealObject() override { throw std::runtime_error("refused"); }
};

// The update bracket must still be closed when the deletion throws, so the model tree is not left
// stuck inside an update. The two refreshes that a successful deletion sends after the bracket are
// expected not to be sent.
TEST_F(ModelSelections, TheModelTreeBracketIsClosedWhenTheDeletionRaises)
{
    List().Add(S.Make<TRaisingSelection>(S.AddPointLoad(10, 10)));
    TBusLog bus(Mngr.GetCommunicator());
    EXPECT_THROW(Mngr.DeleteSelectedObjects(), std::runtime_error);
    EXPECT_EQ(bus.Log, (std::vector{TNotifType::ntModelTreeBeginUpdate, TNotifType::ntModelTreeEndUpdate}));
}

// The side panels: logs which set is shown or left, and keeps the bus the
// shown set is bound to.
class TPanelsLog : public TVisioSupplierBase
{
public:
    // Each override appends a text with the set's number as an int, so the log can be compared
    // with plain strings.
    void DeActivateCurrentSet() override { Log.push_back("leave current"); }
    void ActivateSet(TVisioSetType set, TCommunicator* communicator) override
    {
        Log.push_back("show " + std::to_string(static_cast<int>(set)));
        Bus = communicator;
    }
    void DeActivateSet(TVisioSetType set) override { Log.push_back("leave " + std::to_string(static_cast<int>(set))); }
    // These overrides do nothing; they exist only so the class can be built.
    void SetEditorButtonState(TMdlEditorStateType, bool) override {}
    void SetFieldResultsTypeButtonState(TFieldDataType, bool) override {}
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType, bool) override {}
    void RefreshCurrentVisio(bool) override {}

    std::vector<std::string> Log;
    TCommunicator* Bus = nullptr;
};

// Built the same way as the entries in TPanelsLog, so comparisons do not depend on the number
// behind vsNavigator.
const std::string ShowNavigator = "show " + std::to_string(static_cast<int>(TVisioSetType::vsNavigator));
const std::string LeaveNavigator = "leave " + std::to_string(static_cast<int>(TVisioSetType::vsNavigator));

// The manager with one point load selected, so that its bus holds a
// selection when the manager is switched on or off.
class ModelSelectionsActivation : public ModelSelections
{
protected:
    // The panels are set on the pack before anything is selected. Load is then selected so the bus
    // holds a selection that Activate and DeActivate must clear.
    ModelSelectionsActivation()
    {
        S.Pack.SetVisioSupplier(&Panels);
        Load = S.AddPointLoad(10, 10);
        Mngr.SelectObject(Load, TObjectType::otPntLoad);
    }

    TObjDataCommunicator& Bus() { return *Mngr.GetCommunicator(); }
    // The bus still reaches the manager: a renewal from it rebuilds the list.
    void ExpectTheBusReachesTheManager()
    {
        // The list is emptied first, so the renewal is the only thing that can refill it.
        List().Clear();
        Bus().GetSelectionInfoList().Add({TObjectType::otPntLoad, Load});
        Bus().Notify(TNotifType::ntRenewSelections);
        ASSERT_EQ(List().Count(), 1);
        EXPECT_EQ(List().Item(0)->GetObjectID(), Load);
        EXPECT_EQ(List().Item(0)->GetSelectionStatus(), TSelectionStatus::tssSelected);
    }

    TPanelsLog Panels;
    int32_t Load = -1;
};

// Activating shows only the navigator set and binds it to the manager's own bus. It resets the
// bus's selection list, single object, object id and last notification, but keeps the active
// kinds. It sends nothing on the bus and leaves the plan's own selection standing.
TEST_F(ModelSelectionsActivation, ActivatingShowsTheNavigatorPanelsOnAClearedBus)
{
    ASSERT_EQ(Bus().GetIfSingleObjectID(), Load);
    TBusLog heard(&Bus());
    Mngr.Activate();
    EXPECT_EQ(Panels.Log, std::vector{ShowNavigator});
    EXPECT_EQ(Panels.Bus, &Bus()) << "the panels are bound to the manager's own bus";
    EXPECT_TRUE(Bus().GetSelectionInfoList().Count() == 0 && Bus().GetIfSingleObjectID() == -1)
        << "the panels start with no object";
    EXPECT_EQ(Bus().GetObjID(), -1);
    EXPECT_EQ(Bus().GetNotification(), TNotifType::ntUnknown);
    EXPECT_TRUE(Bus().GetActiveObjectTypes().Contains(TObjectType::otPntLoad)) << "the active kinds stay";
    EXPECT_TRUE(heard.Log.empty()) << "nothing is sent on the bus";
    EXPECT_EQ(List().GetSelectionsCount(), 1) << "the plan keeps its selection";
    ExpectTheBusReachesTheManager();
}

// The load is selected again after Activate so the bus holds something to clear. DeActivate must
// leave only the navigator set, empty the bus without sending anything, and keep the manager
// subscribed so a later renewal still reaches it.
TEST_F(ModelSelectionsActivation, DeactivatingLeavesTheNavigatorPanelsClearsTheBusAndStaysSubscribed)
{
    Mngr.Activate();
    Mngr.SelectObject(Load, TObjectType::otPntLoad);
    ASSERT_EQ(Bus().GetIfSingleObjectID(), Load);
    Panels.Log.clear();
    TBusLog heard(&Bus());
    Mngr.DeActivate();
    EXPECT_EQ(Panels.Log, std::vector{LeaveNavigator});
    EXPECT_EQ(Bus().GetSelectionInfoList().Count(), 0);
    EXPECT_EQ(Bus().GetIfSingleObjectType(), TObjectType::otUnknown);
    EXPECT_TRUE(heard.Log.empty());
    ExpectTheBusReachesTheManager();
}

// Two Activate calls in a row show the navigator twice, and each DeActivate leaves it once, giving
// six log entries over two rounds. The subscriber count must be the same afterwards, so repeated
// switching adds no subscriptions.
TEST_F(ModelSelectionsActivation, SwitchingOnAndOffRepeatsTheSameStepsWithoutStackingSubscriptions)
{
    const int32_t subscribers = Bus().GetSubscribersCount();
    for (int round = 0; round < 2; ++round) {
        Mngr.Activate();
        Mngr.Activate();
        Mngr.SelectObject(Load, TObjectType::otPntLoad);
        Mngr.DeActivate();
    }
    EXPECT_EQ(Panels.Log, (std::vector{ShowNavigator, ShowNavigator, LeaveNavigator, ShowNavigator, ShowNavigator,
                                       LeaveNavigator}));
    EXPECT_EQ(Bus().GetSubscribersCount(), subscribers);
    EXPECT_EQ(Bus().GetSelectionInfoList().Count(), 0);
    Mngr.Clear();
    ExpectTheBusReachesTheManager();
}

// No panel supplier is set here, yet Activate and DeActivate must still empty the bus's selection
// list.
TEST(ModelSelectionsWithoutPanels, SwitchingOnAndOffStillClearsTheBus)
{
    TSelectionsPlan s;
    TModelSelectionsMngr mngr(&s.Pack);
    mngr.SetActiveScanners({TObjectType::otPntLoad});
    mngr.SelectObject(s.AddPointLoad(10, 10), TObjectType::otPntLoad);
    ASSERT_EQ(mngr.GetCommunicator()->GetSelectionInfoList().Count(), 1);
    mngr.Activate();
    EXPECT_EQ(mngr.GetCommunicator()->GetSelectionInfoList().Count(), 0);
    // The load's id from the first selection was not kept, so it is fetched again as the first
    // point load in the model.
    mngr.SelectObject(s.Model().GetLoads()->GetPointLoads()->GetItem(0)->GetID(), TObjectType::otPntLoad);
    mngr.DeActivate();
    EXPECT_EQ(mngr.GetCommunicator()->GetSelectionInfoList().Count(), 0);
}

// The scene is removed before the manager is built, so neither a highlight nor a box over the
// whole view may find the load at (10, 10).
TEST(ModelSelectionsWithoutScene, NothingIsHighlightedOrBoxSelected)
{
    TSelectionsPlan s;
    s.AddPointLoad(10, 10);
    s.Plan.Container.SetScene(nullptr);
    TModelSelectionsMngr mngr(&s.Pack);
    mngr.SetActiveScanners({TObjectType::otPntLoad});
    EXPECT_FALSE(mngr.TryHighLightSingleObject(200, 600));
    mngr.GetGrabRect()->Start(0, 0);
    mngr.GetGrabRect()->DragTo(999, 799);
    mngr.SelectObjectsInGrabRect();
    EXPECT_EQ(mngr.GetObjSelectList()->Count(), 0);
}

// An empty stack answers null, and a Pop on it must neither fail nor throw. Pushes and pops work
// last in, first out, and the stack holds only pointers, so a and b are destroyed as ordinary
// locals.
TEST(SelectionsMngrStack, PushPopAndTopOwnNothing)
{
    TSelectionsPlan s;
    TModelSelectionsMngr a(&s.Pack), b(&s.Pack);
    TSelectionsMngrStack stack;
    EXPECT_EQ(stack.GetTopElement(), nullptr);
    stack.Pop();
    stack.Push(&a);
    stack.Push(&b);
    EXPECT_EQ(stack.GetTopElement(), &b);
    stack.Pop();
    EXPECT_EQ(stack.GetTopElement(), &a);
}

} // namespace

namespace {

// A regular jet field gives a selection of type ostpUnknown, an irregular jet field gives
// ostpIrregJetField, and an irregular pile field gives ostpIrregPileField with the pile-field
// object kind. An id 100 past the last one created is expected to give nullptr.
TEST_F(ModelSelections, AFieldScannerTellsARegularFieldFromAnIrregularOne)
{
    TRef<IJetFieldList> jets = S.Model().GetJetFields(), piles = S.Model().GetPileFields();
    const int32_t regular = jets->CreateRegularField()->GetID();
    const int32_t irregular = jets->CreateIrregularField()->GetID();
    const int32_t irregularPiles = piles->CreateIrregularField()->GetID();
    TModelScanerPool* pool = Mngr.GetModelScanerPool();
    auto a = pool->GetScanner(TObjectType::otJetField)->TryCreateSelection(regular);
    auto b = pool->GetScanner(TObjectType::otJetField)->TryCreateSelection(irregular);
    auto c = pool->GetScanner(TObjectType::otPileField)->TryCreateSelection(irregularPiles);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetSelectionType(), TObjectSelectionType::ostpUnknown);
    EXPECT_EQ(b->GetSelectionType(), TObjectSelectionType::ostpIrregJetField);
    EXPECT_EQ(c->GetSelectionType(), TObjectSelectionType::ostpIrregPileField);
    EXPECT_EQ(c->GetObjectType(), TObjectType::otPileField);
    EXPECT_EQ(pool->GetScanner(TObjectType::otJetField)->TryCreateSelection(irregularPiles + 100), nullptr);
}

} // namespace

namespace {

// The columns of an irregular jet field at (10, 10), (11, 10), (10, 13),
// pixels (200, 600), (220, 600), (200, 540); the field is the bus's single
// object.
class ColumnSelections : public testing::Test
{
protected:
    // The field is put on the bus before Activate, so the manager takes it as its current field
    // when it is switched on.
    ColumnSelections()
    {
        Field = QueryRef<IJetFieldIrregular>(S.Model().GetJetFields()->CreateIrregularField());
        for (auto [x, y] : {std::pair{10.0, 10.0}, {11.0, 10.0}, {10.0, 13.0}})
            Ids.push_back(Field->GetColumns()->AddNew(x, y)->GetID());
        Bus.GetSelectionInfoList().Add({TObjectType::otJetField, Field->GetID()});
        Mngr.Activate();
    }

    TSelectionsPlan S;
    TRef<IJetFieldIrregular> Field;
    std::vector<int32_t> Ids;
    // Declared before Mngr because the manager is built with &Bus and members are built in
    // declaration order.
    TObjDataCommunicator Bus;
    TIrregJetPilesSelMngr Mngr{&S.Pack, &Bus};
    TObjSelectList& List() { return *Mngr.GetObjSelectList(); }
};

// The box spans pixels 180 to 220 and 580 to 620 around the first column at (200, 600). The second
// column at (220, 600) lies exactly on the right edge and is left out, so the edge test is strict.
// The third column at (200, 540) is outside the box.
TEST_F(ColumnSelections, AColumnOnTheBoxEdgeIsNotSelected)
{
    EXPECT_EQ(Mngr.GetCurrentJetFieldID(), Field->GetID());
    Mngr.GetGrabRect()->Start(180, 580);
    Mngr.GetGrabRect()->DragTo(220, 620);
    Mngr.SelectObjectsInGrabRect();
    ASSERT_EQ(List().Count(), 1) << "the second column lies on the edge (|cx - px| = hx)";
    EXPECT_EQ(List().Item(0)->GetObjectID(), Ids[0]);
    EXPECT_FALSE(Mngr.GetGrabRect()->GetStarted());
}

// At 10.4 m the pointer is 0.4 m from the first column and highlights it. Repeating the call
// answers false and asks for no repaint. At 10.5 m it lies exactly on the radius of both columns,
// so nothing is inside. The highlighting is removed and a repaint is asked for, yet the call still
// answers false.
TEST_F(ColumnSelections, AColumnIsHighlightedWithinItsRadiusFromTheLastOne)
{
    const QPoint near = S.Pixel(10.4, 10);
    ASSERT_TRUE(Mngr.TryHighLightSingleObject(near.x(), near.y()));
    ASSERT_EQ(List().Count(), 1);
    EXPECT_EQ(List().Item(0)->GetObjectID(), Ids[0]);
    EXPECT_FALSE(Mngr.TryHighLightSingleObject(near.x(), near.y()));
    EXPECT_FALSE(S.Plan.Container.GetNeedsRepaint());
    const QPoint between = S.Pixel(10.5, 10);
    EXPECT_FALSE(Mngr.TryHighLightSingleObject(between.x(), between.y())) << "0.5 m is not inside (strict)";
    EXPECT_EQ(List().Count(), 0);
    EXPECT_TRUE(S.Plan.Container.GetNeedsRepaint());
}

// Deleting the third column sends a GUI refresh and then a select-data refresh, leaving two
// columns. A renewal from an empty bus clears the list and drops the current field to -1. After
// that, selecting a column id finds nothing.
TEST_F(ColumnSelections, DeletingRefreshesThePanelsAndAnotherFieldClearsTheList)
{
    Mngr.SelectObject(Ids[2]);
    ASSERT_EQ(List().Count(), 1);
    TBusLog log(&Bus);
    Mngr.DeleteSelectedObjects();
    EXPECT_EQ(log.Log, (std::vector{TNotifType::ntGUIRefresh, TNotifType::ntSelectDataRefresh}));
    EXPECT_EQ(Field->GetColumns()->GetCount(), 2);

    Mngr.SelectObject(Ids[0]);
    Bus.GetSelectionInfoList().Clear();
    Bus.Notify(TNotifType::ntRenewSelections);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(Mngr.GetCurrentJetFieldID(), -1);
    Mngr.SelectObject(Ids[0]);
    EXPECT_EQ(List().Count(), 0) << "no field, no column";
}

} // namespace
