// TProjectNotifier: the change sink of one project (INotifier). Every model
// object and list of the project reports its changes here. The notifier
//  - records each change for undo (through the project's undo manager),
//  - passes each change on to the project's subscribers,
//  - and, when the outermost bracket closes after a change, tells the host
//    (the project) that the project changed, and whether the change may
//    touch what the calculation reads. Showing or hiding an object, and any
//    change of the auxiliary geometry (drawing underlays, the section line,
//    whose objects report through a TDisplayChangeNotifier), do not.
// A change reported without a bracket is bracketed here.
//
// Threads: the model is written on the thread that created the notifier
// (the main thread) only. A change reported from another thread is a
// programming error: checking builds stop at once; other builds log it with
// the sender's class, record and report nothing (subscribers touch widgets)
// but still tell the host, so that the project reads modified and its
// results invalid.
//
// The host and the undo manager are weak back-links that the project clears
// before it goes; model objects may keep the notifier alive after that.
#pragma once

#include "Family/TaluvoCore/Unit_CoreFields.h"
#include "Family/TaluvoCore/Unit_UndoManager.h"

#include "Common/Classes/NotifiableObjects.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class TChangeHost
{
public:
    // The outermost bracket closed after at least one change; affectsResults
    // is false when every change was one the calculation does not read.
    virtual void ProjectChanged(bool affectsResults) = 0;
    // True while subscribers must not hear single changes (a silent bulk update).
    virtual bool IsSilent() = 0;
    // A change was made on a thread other than the project's: called on that
    // thread, so it touches atomics and locked state only, and calls no one.
    virtual void ProjectChangedOnOtherThread(bool affectsResults) = 0;

protected:
    ~TChangeHost() = default;
};

// Receives the changes of objects whose state the calculation does not read.
struct IDisplayChangeSink : virtual IInterface
{
    TALUVO_IID("{6C0B7E52-3A1D-4F8E-9B27-D41A5E8C3F90}");
    virtual void NotifyDisplayChange(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex,
                                     int32_t fieldID, void* param) = 0;
};

class TProjectNotifier final : public TInterfacedObject,
                               public INotifier,
                               public IDisplayChangeSink,
                               public IChangeCounter
{
    TALUVO_INTERFACES(TProjectNotifier, INotifier, IDisplayChangeSink, IChangeCounter)
public:
    TProjectNotifier();

    void SetHost(TChangeHost* host) { FHost = host; }
    void SetUndoManager(TUndoManager* undoManager) { FUndoManager = undoManager; }
    // Sends one change to the subscribers as it is, without recording it.
    void Broadcast(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                   void* param);
    bool IsOwnThread() const { return std::this_thread::get_id() == FThread; }

    void Subscribe(ISubscriber* subscriber) override;
    void Unsubscribe(ISubscriber* subscriber) override;
    int32_t GetSubscriberCount() override;
    TRef<ISubscriber> GetSubscriber(int32_t index) override;
    void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                void* param) override;
    // Inactive: subscribers hear nothing (changes are still recorded).
    bool GetIsActive() override { return FIsActive; }
    void SetIsActive(bool value) override { FIsActive = value; }
    int32_t BeginUpdate() override;
    int32_t EndUpdate() override;
    int32_t GetUpdateCount() override { return FUpdateCount; }
    void NotifyDisplayChange(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex,
                             int32_t fieldID, void* param) override;
    bool GetChangeCount(uint64_t& count) override
    {
        count = FChangeCount.load();
        return true;
    }

private:
    void Process(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                 void* param, bool affectsResults);
    void ProcessOnOtherThread(IInterface* sender, TNotifyType notifyType, int32_t fieldID, bool affectsResults);
    void Record(IInterface* sender, TNotifyType notifyType, int32_t elemIndex, int32_t fieldID, void* param);
    void RecordBefore(IInterface* sender, int32_t fieldID);
    void RecordAfter(IInterface* sender, int32_t fieldID);
    void RecordListItem(IInterface* item, bool isAdd, int32_t elemIndex, void* param);

    std::thread::id FThread;
    std::atomic<uint64_t> FChangeCount{0};
    TChangeHost* FHost = nullptr;
    TUndoManager* FUndoManager = nullptr;
    std::vector<TRef<ISubscriber>> FSubscribers;
    bool FIsActive = true;
    int32_t FUpdateCount = 0;
    bool FChanged = false;
    bool FResultsChanged = false; // some change of the bracket may touch the calculation
    // Values before a change, by object identity and field.
    std::map<std::pair<IInterface*, int32_t>, TFieldValue> FPending;
    // Lists being emptied (Clear), by identity, with their content before.
    std::map<IInterface*, TListContentAction::TItems> FListsBefore;
};

// The notifier of objects whose state the calculation does not read: passes
// every call on to the project's notifier, their changes as display changes.
class TDisplayChangeNotifier final : public TInterfacedObject, public INotifier, public IChangeCounter
{
    TALUVO_INTERFACES(TDisplayChangeNotifier, INotifier, IChangeCounter)
public:
    explicit TDisplayChangeNotifier(TRef<INotifier> inner) : FInner(std::move(inner)) {}
    // nil for nil.
    static TRef<INotifier> Wrap(TRef<INotifier> inner);
    const TRef<INotifier>& Inner() const { return FInner; }

    void Subscribe(ISubscriber* subscriber) override { FInner->Subscribe(subscriber); }
    void Unsubscribe(ISubscriber* subscriber) override { FInner->Unsubscribe(subscriber); }
    int32_t GetSubscriberCount() override { return FInner->GetSubscriberCount(); }
    TRef<ISubscriber> GetSubscriber(int32_t index) override { return FInner->GetSubscriber(index); }
    void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                void* param) override;
    bool GetIsActive() override { return FInner->GetIsActive(); }
    void SetIsActive(bool value) override { FInner->SetIsActive(value); }
    int32_t BeginUpdate() override { return FInner->BeginUpdate(); }
    int32_t EndUpdate() override { return FInner->EndUpdate(); }
    int32_t GetUpdateCount() override { return FInner->GetUpdateCount(); }
    // The inner notifier's count.
    bool GetChangeCount(uint64_t& count) override;

private:
    TRef<INotifier> FInner;
};
