#include "Source/Editor/Unit_Communicator.h"

#include "Common/Base/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TdPoint TdPoint::Cleared() { return TdPoint{NaN, NaN, NaN}; }

const TSelectionInfo& TSelectionInfoList::Item(int32_t index) const { return CheckedAt(FItems, index); }

bool TSelectionInfoList::AreObjectsOfTypePresent(TObjectType objectType) const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [objectType](const TSelectionInfo& info) { return info.ObjectType == objectType; });
}

TSubscriber::~TSubscriber()
{
    // DeSubscribe edits FCommunicators; work on a copy.
    const std::vector<TCommunicator*> communicators = FCommunicators;
    for (TCommunicator* communicator : communicators)
        communicator->DeSubscribe(this);
}

TCommunicator::~TCommunicator() { DeSubscribeAll(); }

void TCommunicator::Subscribe(TSubscriber* subscriber)
{
    if (!subscriber)
        return;
    const bool present = std::any_of(FSubscribers.begin(), FSubscribers.end(),
                                     [subscriber](const TEntry& entry) { return entry.Subscriber == subscriber; });
    if (present)
        return;
    FSubscribers.push_back(TEntry{subscriber, FNextSerial++});
    subscriber->FCommunicators.push_back(this);
}

void TCommunicator::DeSubscribe(TSubscriber* subscriber)
{
    const auto found = std::find_if(FSubscribers.begin(), FSubscribers.end(),
                                    [subscriber](const TEntry& entry) { return entry.Subscriber == subscriber; });
    if (found == FSubscribers.end())
        return;
    *found = FSubscribers.back();
    FSubscribers.pop_back();
    Forget(subscriber);
}

void TCommunicator::DeSubscribeAll()
{
    const std::vector<TEntry> entries = std::move(FSubscribers);
    FSubscribers.clear();
    for (const TEntry& entry : entries)
        Forget(entry.Subscriber);
}

void TCommunicator::Forget(TSubscriber* subscriber)
{
    auto& buses = subscriber->FCommunicators;
    const auto found = std::find(buses.begin(), buses.end(), this);
    if (found != buses.end())
        buses.erase(found);
}

bool TCommunicator::IsStillSubscribed(const TEntry& entry) const
{
    return std::any_of(FSubscribers.begin(), FSubscribers.end(), [&entry](const TEntry& live) {
        return live.Subscriber == entry.Subscriber && live.Serial == entry.Serial;
    });
}

void TCommunicator::Notify(TNotifType notification)
{
    FNotification = notification;
    // Subscribers join and leave during a round (a panel set swaps its
    // controllers on a refresh, a mode leaves on ntQuit): walk the round's
    // snapshot and call only those still subscribed.
    const std::vector<TEntry> round = FSubscribers;
    for (const TEntry& entry : round)
        if (IsStillSubscribed(entry))
            entry.Subscriber->ProcessNotification();
}

TSubscriber* TCommunicator::GetSubscriber(int32_t index) const { return CheckedAt(FSubscribers, index).Subscriber; }

void TRawDataCommunicator::Initialize()
{
    TCommunicator::Initialize();
    FKey = 0;
}

void TStageCommunicator::Initialize()
{
    TRawDataCommunicator::Initialize();
    SetStage(0);
}

void TStageCommunicator::SetStage(int32_t value)
{
    StageChanging(value);
    FStage = value;
}

TPntDataCommunicator::TPntDataCommunicator() : FPoint(TdPoint::Cleared()) {}

void TPntDataCommunicator::Initialize()
{
    TStageCommunicator::Initialize();
    FPoint = TdPoint::Cleared();
}

bool TPntDataCommunicator::DataValid() const { return !std::isnan(FPoint.x) && !std::isnan(FPoint.y); }

TScaleCommunicator::TScaleCommunicator() : FScale(NaN) {}

void TScaleCommunicator::Initialize()
{
    TPntDataCommunicator::Initialize();
    FScale = NaN;
}

TRelPntDataCommunicator::TRelPntDataCommunicator() : FRelPoint(TdPoint::Cleared()) {}

void TRelPntDataCommunicator::Initialize()
{
    TPntDataCommunicator::Initialize();
    FRelPoint = TdPoint::Cleared();
}

void TRelPntDataCommunicator::StageChanging(int32_t newStage)
{
    if (newStage == 1)
        FRelPoint = GetPoint();
    else if (newStage == 0)
        FRelPoint = TdPoint::Cleared();
}

bool TRelPntDataCommunicator::DataValid() const
{
    if (GetStage() != 1)
        return TPntDataCommunicator::DataValid();
    return TPntDataCommunicator::DataValid() && !std::isnan(FRelPoint.x) && !std::isnan(FRelPoint.y);
}

bool TRelPntDataCommunicator::GetRoFi(double& ro, double& fi) const
{
    ro = NaN;
    fi = NaN;
    if (GetStage() == 0 || !DataValid())
        return false;
    const double dx = GetPoint().x - FRelPoint.x;
    const double dy = GetPoint().y - FRelPoint.y;
    ro = std::sqrt(dx * dx + dy * dy);
    if (ro < 1e-20)
        return false;
    fi = std::atan2(dy, dx);
    return true;
}

bool TRelPntDataCommunicator::SetRoFi(double ro, double fi)
{
    if (GetStage() == 0 || std::isnan(FRelPoint.x) || std::isnan(FRelPoint.y))
        return false;
    TdPoint point = GetPoint();
    point.x = FRelPoint.x + ro * std::cos(fi);
    point.y = FRelPoint.y + ro * std::sin(fi);
    SetPoint(point);
    return true;
}

void TObjDataCommunicator::Initialize()
{
    TRelPntDataCommunicator::Initialize();
    FObjID = -1;
    FObjectType = TObjectType::otUnknown;
    FSelectionInfoList.Clear();
}

TObjectType TObjDataCommunicator::GetIfSingleObjectType() const
{
    return FSelectionInfoList.Count() == 1 ? FSelectionInfoList.Item(0).ObjectType : TObjectType::otUnknown;
}

int32_t TObjDataCommunicator::GetIfSingleObjectID() const
{
    return FSelectionInfoList.Count() == 1 ? FSelectionInfoList.Item(0).ObjectID : -1;
}
