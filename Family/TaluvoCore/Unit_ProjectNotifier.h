// TProjectNotifier: the change sink of one project (INotifier). Every model
// object and list of the project reports its changes here. The notifier
//  - records each change for undo (through the project's undo manager),
//  - passes each change on to the project's subscribers,
//  - and, when the outermost bracket closes after a change, tells the host
//    (the project) that the project changed.
// A change reported without a bracket is bracketed here.
//
// Threads: only changes made on the thread that created the notifier (the
// main thread) are recorded and reported; changes made on another thread
// are neither (subscribers touch widgets).
//
// The host and the undo manager are weak back-links that the project clears
// before it goes; model objects may keep the notifier alive after that.
#pragma once

#include "Family/TaluvoCore/Unit_CoreFields.h"
#include "Family/TaluvoCore/Unit_UndoManager.h"

#include "Common/Classes/NotifiableObjects.h"

#include <map>
#include <thread>
#include <utility>
#include <vector>

class TChangeHost
{
public:
    // The outermost bracket closed after at least one change.
    virtual void ProjectChanged() = 0;
    // True while subscribers must not hear single changes (a silent bulk update).
    virtual bool IsSilent() = 0;

protected:
    ~TChangeHost() = default;
};

class TProjectNotifier final : public TInterfacedObject, public INotifier
{
    TALUVO_INTERFACES(TProjectNotifier, INotifier)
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

private:
    void Record(IInterface* sender, TNotifyType notifyType, int32_t elemIndex, int32_t fieldID, void* param);
    void RecordBefore(IInterface* sender, int32_t fieldID);
    void RecordAfter(IInterface* sender, int32_t fieldID);
    void RecordListItem(IInterface* item, bool isAdd, int32_t elemIndex, void* param);

    std::thread::id FThread;
    TChangeHost* FHost = nullptr;
    TUndoManager* FUndoManager = nullptr;
    std::vector<TRef<ISubscriber>> FSubscribers;
    bool FIsActive = true;
    int32_t FUpdateCount = 0;
    bool FChanged = false;
    // Values before a change, by object identity and field.
    std::map<std::pair<IInterface*, int32_t>, TFieldValue> FPending;
    // Lists being emptied (Clear), by identity, with their content before.
    std::map<IInterface*, TListContentAction::TItems> FListsBefore;
};
