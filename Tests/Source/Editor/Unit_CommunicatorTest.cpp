// The notification bus: subscriber order, rounds in which subscribers join
// and leave, nested notifications, and the data buses' rules.
#include "Source/Editor/Unit_Communicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A subscriber that logs its name with the kind it read, then runs an
// optional action.
class TLogSubscriber : public TSubscriber
{
public:
    TLogSubscriber(std::string name, TCommunicator& bus, std::vector<std::string>& log)
        : FName(std::move(name)), FBus(bus), FLog(log)
    {
    }
    std::function<void()> OnNotify;

    void ProcessNotification() override
    {
        FLog.push_back(FName + ":" + std::to_string(static_cast<int>(FBus.GetNotification())));
        if (OnNotify)
            OnNotify();
    }

private:
    std::string FName;
    TCommunicator& FBus;
    std::vector<std::string>& FLog;
};

struct TBusFixture
{
    TCommunicator Bus;
    std::vector<std::string> Log;
    std::vector<std::unique_ptr<TLogSubscriber>> Subs;

    TLogSubscriber& Make(const std::string& name)
    {
        Subs.push_back(std::make_unique<TLogSubscriber>(name, Bus, Log));
        return *Subs.back();
    }
    TLogSubscriber& Add(const std::string& name)
    {
        TLogSubscriber& s = Make(name);
        Bus.Subscribe(&s);
        return s;
    }
    // Notifies with ntGUIRefresh (2) and returns the log of that round.
    std::vector<std::string> Round()
    {
        Log.clear();
        Bus.Notify(TNotifType::ntGUIRefresh);
        return Log;
    }
};

using TStrings = std::vector<std::string>;

struct BusCase
{
    std::string Name;
    std::function<void(TBusFixture&)> Check;
};

class BusRules : public testing::TestWithParam<BusCase>
{
};

TEST_P(BusRules, Hold)
{
    TBusFixture f;
    GetParam().Check(f);
}

const BusCase BusCases[] = {
    {"SubscribingTwiceGivesOneCall",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         f.Bus.Subscribe(&a);
         EXPECT_EQ(f.Round(), TStrings({"a:2"}));
     }},
    {"UnsubscribingTheFirstOfThreeMovesTheThirdToTheFront",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         f.Add("b");
         f.Add("c");
         f.Bus.DeSubscribe(&a);
         EXPECT_EQ(f.Round(), TStrings({"c:2", "b:2"}));
         f.Bus.DeSubscribe(&a);
         EXPECT_EQ(f.Bus.GetSubscribersCount(), 2) << "an unknown subscriber is ignored";
     }},
    {"ANestedNotifyOverwritesTheKindForTheRestOfTheRound",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         TLogSubscriber& b = f.Add("b");
         f.Add("c");
         bool nested = false;
         b.OnNotify = [&] {
             if (!std::exchange(nested, true))
                 f.Bus.Notify(TNotifType::ntQuit);
         };
         (void)a;
         EXPECT_EQ(f.Round(), TStrings({"a:2", "b:2", "a:1", "b:1", "c:1", "c:1"}));
         EXPECT_EQ(f.Bus.GetNotification(), TNotifType::ntQuit);
     }},
    {"ASubscriberThatLeavesDuringItsCallDoesNotDisturbTheOthers",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         f.Add("b");
         f.Add("c");
         a.OnNotify = [&] { f.Bus.DeSubscribe(&a); };
         EXPECT_EQ(f.Round(), TStrings({"a:2", "b:2", "c:2"}));
         EXPECT_EQ(f.Round(), TStrings({"c:2", "b:2"}));
     }},
    {"ASubscriberRemovedByAnotherIsNeverCalled",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         TLogSubscriber& b = f.Add("b");
         f.Add("c");
         f.Add("d");
         a.OnNotify = [&] { f.Bus.DeSubscribe(&b); };
         EXPECT_EQ(f.Round(), TStrings({"a:2", "c:2", "d:2"}));
     }},
    {"ASubscriberDestroyedDuringTheRoundIsNeverCalled",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         f.Add("b");
         f.Add("c");
         a.OnNotify = [&] { f.Subs[1].reset(); };
         EXPECT_EQ(f.Round(), TStrings({"a:2", "c:2"}));
         EXPECT_EQ(f.Bus.GetSubscribersCount(), 2);
     }},
    {"ASubscriberAddedDuringTheRoundIsFirstCalledInTheNextRound",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         f.Add("b");
         TLogSubscriber& late = f.Make("late");
         a.OnNotify = [&] { f.Bus.Subscribe(&late); };
         EXPECT_EQ(f.Round(), TStrings({"a:2", "b:2"}));
         a.OnNotify = nullptr;
         EXPECT_EQ(f.Round(), TStrings({"a:2", "b:2", "late:2"}));
     }},
    {"ASubscriberThatLeavesAndRejoinsDuringTheRoundWaitsForTheNextRound",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         TLogSubscriber& b = f.Add("b");
         a.OnNotify = [&] {
             f.Bus.DeSubscribe(&b);
             f.Bus.Subscribe(&b);
         };
         EXPECT_EQ(f.Round(), TStrings({"a:2"}));
     }},
    {"ABusThatGoesFirstIsForgottenByItsSubscribers",
     [](TBusFixture& f) {
         TLogSubscriber& a = f.Add("a");
         auto other = std::make_unique<TCommunicator>();
         other->Subscribe(&a);
         other.reset();
         f.Subs.clear(); // a leaves f.Bus and must not touch the freed bus
         EXPECT_EQ(f.Bus.GetSubscribersCount(), 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Bus, BusRules, testing::ValuesIn(BusCases),
                         [](const testing::TestParamInfo<BusCase>& info) { return info.param.Name; });

TEST(RelPntDataCommunicator, StagesSetAndClearTheReferencePoint)
{
    TRelPntDataCommunicator bus;
    EXPECT_TRUE(std::isnan(bus.GetPoint().x) && std::isnan(bus.GetRelPoint().y)) << "created cleared";
    bus.SetPoint(TdPoint::Create(1, 2, 0));
    bus.SetStage(1);
    EXPECT_EQ(bus.GetRelPoint().x, 1);
    EXPECT_EQ(bus.GetRelPoint().y, 2);
    bus.SetPoint(TdPoint::Create(4, 6, 0));
    double ro = 0, fi = 0;
    ASSERT_TRUE(bus.GetRoFi(ro, fi));
    EXPECT_DOUBLE_EQ(ro, 5);
    EXPECT_DOUBLE_EQ(fi, std::atan2(4.0, 3.0));
    ASSERT_TRUE(bus.SetRoFi(2, M_PI / 2));
    EXPECT_NEAR(bus.GetPoint().x, 1, 1e-15);
    EXPECT_DOUBLE_EQ(bus.GetPoint().y, 4);
    bus.SetStage(2);
    EXPECT_EQ(bus.GetRelPoint().x, 1) << "other stages keep it";
    bus.SetStage(0);
    EXPECT_TRUE(std::isnan(bus.GetRelPoint().x) && std::isnan(bus.GetRelPoint().y));
}

TEST(RelPntDataCommunicator, PolarFormRefusesWhatItCannotCompute)
{
    TRelPntDataCommunicator bus;
    bus.SetPoint(TdPoint::Create(3, 3, 0));
    double ro = 1, fi = 1;
    EXPECT_FALSE(bus.GetRoFi(ro, fi)) << "stage 0";
    EXPECT_TRUE(std::isnan(ro) && std::isnan(fi));
    EXPECT_FALSE(bus.SetRoFi(1, 0));
    EXPECT_EQ(bus.GetPoint().x, 3) << "Point unchanged on a stage-0 bus";

    bus.SetStage(1); // RelPoint = Point
    EXPECT_FALSE(bus.GetRoFi(ro, fi));
    EXPECT_EQ(ro, 0);
    EXPECT_TRUE(std::isnan(fi));

    bus.SetPoint(TdPoint::Create(std::nan(""), 3, 0));
    EXPECT_FALSE(bus.DataValid());
    EXPECT_FALSE(bus.GetRoFi(ro, fi));
}

TEST(ObjDataCommunicator, SingleObjectAnswersAndInitialize)
{
    TObjDataCommunicator bus;
    EXPECT_EQ(bus.GetIfSingleObjectID(), -1);
    bus.GetSelectionInfoList().Add({TObjectType::otPlate, 7});
    EXPECT_EQ(bus.GetIfSingleObjectID(), 7);
    EXPECT_EQ(bus.GetIfSingleObjectType(), TObjectType::otPlate);
    bus.GetSelectionInfoList().Add({TObjectType::otBoreHole, 8});
    EXPECT_EQ(bus.GetIfSingleObjectID(), -1);
    EXPECT_EQ(bus.GetIfSingleObjectType(), TObjectType::otUnknown);
    EXPECT_TRUE(bus.GetSelectionInfoList().AreObjectsOfTypePresent(TObjectType::otBoreHole));
    EXPECT_FALSE(bus.GetSelectionInfoList().AreObjectsOfTypePresent(TObjectType::otPileField));

    bus.SetActiveObjectTypes({TObjectType::otPlate});
    bus.SetObjID(3);
    bus.SetStage(1);
    bus.SetAKey(13);
    bus.SetNotification(TNotifType::ntQuit);
    bus.Initialize();
    EXPECT_EQ(bus.GetSelectionInfoList().Count(), 0);
    EXPECT_EQ(bus.GetObjID(), -1);
    EXPECT_EQ(bus.GetStage(), 0);
    EXPECT_EQ(bus.GetAKey(), 0);
    EXPECT_EQ(bus.GetNotification(), TNotifType::ntUnknown);
    EXPECT_EQ(bus.GetActiveObjectTypes(), TObjectTypeSet{TObjectType::otPlate}) << "kept by Initialize";
}

TEST(ScaleCommunicator, StartsAndResetsWithoutScale)
{
    TScaleCommunicator bus;
    EXPECT_TRUE(std::isnan(bus.GetScale()));
    bus.SetScale(2);
    bus.Initialize();
    EXPECT_TRUE(std::isnan(bus.GetScale()));
}

} // namespace
