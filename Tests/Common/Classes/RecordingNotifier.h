// A notifier that records every call it gets, for tests that observe the
// change protocol of model objects and lists.
//
// Lines() gives the calls as short texts:
//   "begin", "end"                  BeginUpdate, EndUpdate
//   "before 3", "after 3"           property change of FieldID 3
//   "add 7@0", "delete 7@2"         list addition / removal: element ID @ index
// Calls keeps the full parameters. OnCall runs after each call is recorded,
// while Param still points at the sender's local value: it may read it, or
// raise to test how the sender closes its bracket.
#pragma once

#include "Common/Classes/NotifiableObjects.h"

#include <functional>
#include <string>
#include <vector>

struct TRecordedCall
{
    enum class TKind
    {
        Begin,
        End,
        Notify
    };
    TKind Kind = TKind::Notify;
    IInterface* Sender = nullptr;
    TNotifyType NotifyType = TNotifyType::ntBeforeChange;
    int32_t ElemID = -1;
    int32_t ElemIndex = -1;
    int32_t FieldID = -1;
    void* Param = nullptr;

    std::string Text() const
    {
        switch (Kind) {
        case TKind::Begin:
            return "begin";
        case TKind::End:
            return "end";
        case TKind::Notify:
            break;
        }
        switch (NotifyType) {
        case TNotifyType::ntBeforeChange:
            return "before " + std::to_string(FieldID);
        case TNotifyType::ntAfterChange:
            return "after " + std::to_string(FieldID);
        case TNotifyType::ntAdd:
            return "add " + std::to_string(ElemID) + "@" + std::to_string(ElemIndex);
        case TNotifyType::ntDelete:
            return "delete " + std::to_string(ElemID) + "@" + std::to_string(ElemIndex);
        }
        return "?";
    }
};

class TRecordingNotifier : public TInterfacedObject, public virtual INotifier
{
    TALUVO_INTERFACES(TRecordingNotifier, INotifier)
public:
    std::vector<TRecordedCall> Calls;
    std::function<void(const TRecordedCall&)> OnCall;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const TRecordedCall& call : Calls)
            lines.push_back(call.Text());
        return lines;
    }

    // The calls of one kind of notification only, e.g. every "delete".
    std::vector<TRecordedCall> CallsOf(TNotifyType type) const
    {
        std::vector<TRecordedCall> result;
        for (const TRecordedCall& call : Calls)
            if (call.Kind == TRecordedCall::TKind::Notify && call.NotifyType == type)
                result.push_back(call);
        return result;
    }

    void Reset() { Calls.clear(); }

    // Open BeginUpdate brackets.
    int32_t Depth() const { return FDepth; }

    void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                void* param) override
    {
        Record({TRecordedCall::TKind::Notify, sender, notifyType, elemID, elemIndex, fieldID, param});
    }
    int32_t BeginUpdate() override
    {
        ++FDepth;
        Record({TRecordedCall::TKind::Begin});
        return FDepth;
    }
    int32_t EndUpdate() override
    {
        --FDepth;
        Record({TRecordedCall::TKind::End});
        return FDepth;
    }
    int32_t GetUpdateCount() override { return FDepth; }

    // Not used by the objects under test.
    void Subscribe(ISubscriber*) override {}
    void Unsubscribe(ISubscriber*) override {}
    int32_t GetSubscriberCount() override { return 0; }
    TRef<ISubscriber> GetSubscriber(int32_t) override { return nullptr; }
    bool GetIsActive() override { return true; }
    void SetIsActive(bool) override {}

private:
    void Record(const TRecordedCall& call)
    {
        Calls.push_back(call);
        if (OnCall)
            OnCall(call);
    }

    int32_t FDepth = 0;
};
