/*
 * Takes every change report from the project's objects and acts on it in one place. Process
 * brackets the call, records it for undo, marks the bracket as changed and broadcasts it unless
 * the host is silent. The outermost EndUpdate then drops any half-recorded state, closes the undo
 * manager's implicit group and calls the host once. Undo recording pairs a before report, which
 * keeps a field value or a list snapshot keyed by object identity, with the matching after report,
 * so the two must arrive in that order. Reports from a foreign thread skip recording and
 * broadcasting and go straight to the host. TDisplayChangeNotifier forwards to an inner notifier
 * and sends its Notify calls as display changes.
 */
#include "Family/TaluvoCore/Unit_ProjectNotifier.h"

#include "Common/Base/Checks.h"
#include "Common/Base/SysUtils.h"

#include <algorithm>

namespace {

// The one IInterface pointer of an object, whatever interface it came as.
IInterface* Identity(IInterface* object) { return object ? QueryRef<IInterface>(object).get() : nullptr; }

// ID, parent and captions are bookkeeping: never put back by undo.
bool IsRecordedField(int32_t fieldID)
{
    return fieldID != FieldIDs::ID && fieldID != FieldIDs::Parent && fieldID != FieldIDs::Captions;
}

} // namespace

TProjectNotifier::TProjectNotifier() : FThread(std::this_thread::get_id()) {}

void TProjectNotifier::Subscribe(ISubscriber* subscriber)
{
    if (!subscriber)
        return;
    // Matching is by raw pointer, so a subscriber already in the list is not added again and hears
    // each change once.
    const auto same = [&](const TRef<ISubscriber>& s) { return s.get() == subscriber; };
    if (std::none_of(FSubscribers.begin(), FSubscribers.end(), same))
        FSubscribers.emplace_back(subscriber);
}

void TProjectNotifier::Unsubscribe(ISubscriber* subscriber)
{
    std::erase_if(FSubscribers, [&](const TRef<ISubscriber>& s) { return s.get() == subscriber; });
}

int32_t TProjectNotifier::GetSubscriberCount() { return static_cast<int32_t>(FSubscribers.size()); }

TRef<ISubscriber> TProjectNotifier::GetSubscriber(int32_t index)
{
    // An index outside the list throws rather than returning nil.
    if (index < 0 || index >= GetSubscriberCount())
        throw EArgumentOutOfRangeException();
    return FSubscribers[static_cast<size_t>(index)];
}

int32_t TProjectNotifier::BeginUpdate()
{
    // On a foreign thread neither the count nor the undo group moves; EndUpdate does the same, so
    // the bracket stays balanced there.
    if (!IsOwnThread())
        return FUpdateCount;
    // Only the outermost bracket opens an implicit undo group, so everything recorded under nested
    // brackets undoes as one step.
    if (++FUpdateCount == 1 && FUndoManager)
        FUndoManager->BeginImplicitGroup();
    return FUpdateCount;
}

int32_t TProjectNotifier::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored instead of driving the count below
    // zero.
    if (!IsOwnThread() || FUpdateCount == 0)
        return FUpdateCount;
    if (--FUpdateCount > 0)
        return FUpdateCount;
    // Before-values whose after report never came are dropped, so they cannot pair with a later,
    // unrelated change of the same field.
    FPending.clear();
    FListsBefore.clear();
    if (FUndoManager)
        FUndoManager->EndImplicitGroup();
    // Both flags are cleared before the host is called, so a change reported from inside
    // ProjectChanged starts a new bracket with clean flags. Example: an IsVisible change and a
    // value change in one bracket give a single ProjectChanged(true).
    const bool affectsResults = std::exchange(FResultsChanged, false);
    if (std::exchange(FChanged, false) && FHost)
        FHost->ProjectChanged(affectsResults);
    return 0;
}

void TProjectNotifier::Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex,
                              int32_t fieldID, void* param)
{
    // Showing or hiding an object changes nothing the calculation reads.
    Process(sender, notifyType, elemID, elemIndex, fieldID, param, fieldID != FieldIDs::IsVisible);
}

void TProjectNotifier::NotifyDisplayChange(IInterface* sender, TNotifyType notifyType, int32_t elemID,
                                           int32_t elemIndex, int32_t fieldID, void* param)
{
    Process(sender, notifyType, elemID, elemIndex, fieldID, param, false);
}

void TProjectNotifier::Process(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex,
                               int32_t fieldID, void* param, bool affectsResults)
{
    // The atomic count rises before the thread check, so IChangeCounter readers see changes made
    // on any thread.
    ++FChangeCount;
    if (!IsOwnThread())
        return ProcessOnOtherThread(sender, notifyType, fieldID, affectsResults);
    // The notifier brackets each report itself. For an unbracketed change this EndUpdate is the
    // outermost one and calls the host; the TEnd destructor closes the bracket even if recording
    // or a subscriber throws.
    BeginUpdate();
    struct TEnd
    {
        TProjectNotifier& Notifier;
        ~TEnd() { Notifier.EndUpdate(); }
    } end{*this};
    Record(sender, notifyType, elemIndex, fieldID, param);
    // A before report alone marks nothing as changed; only the after, add or delete report does.
    if (notifyType != TNotifyType::ntBeforeChange) {
        FChanged = true;
        FResultsChanged = FResultsChanged || affectsResults;
    }
    // A silent host keeps subscribers from hearing single changes, but recording and the host's
    // final call still happen.
    if (!(FHost && FHost->IsSilent()))
        Broadcast(sender, notifyType, elemID, elemIndex, fieldID, param);
}

void TProjectNotifier::ProcessOnOtherThread(IInterface* sender, TNotifyType notifyType, int32_t fieldID,
                                            bool affectsResults)
{
    ReportBrokenRule(QStringLiteral("the model was changed off the project's thread: %1, field %2")
                         .arg(ClassNameOf(sender))
                         .arg(fieldID));
    // As on the own thread, a before report does not reach the host.
    if (notifyType != TNotifyType::ntBeforeChange && FHost)
        FHost->ProjectChangedOnOtherThread(affectsResults);
}

void TProjectNotifier::Broadcast(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex,
                                 int32_t fieldID, void* param)
{
    // Broadcast is public, so it repeats the thread check for direct callers.
    if (!FIsActive || !IsOwnThread())
        return;
    // A copy: a subscriber may unsubscribe while it is called.
    const std::vector<TRef<ISubscriber>> subscribers = FSubscribers;
    for (const TRef<ISubscriber>& subscriber : subscribers)
        subscriber->Notify(sender, notifyType, elemID, elemIndex, fieldID, param);
}

void TProjectNotifier::Record(IInterface* sender, TNotifyType notifyType, int32_t elemIndex, int32_t fieldID,
                              void* param)
{
    // Changes of ID, Parent and Captions, and any change made while the undo manager is not
    // recording, leave no undo action.
    if (!FUndoManager || !FUndoManager->IsRecording() || !IsRecordedField(fieldID))
        return;
    switch (notifyType) {
    case TNotifyType::ntBeforeChange:
        RecordBefore(sender, fieldID);
        break;
    case TNotifyType::ntAfterChange:
        RecordAfter(sender, fieldID);
        break;
    case TNotifyType::ntAdd:
    case TNotifyType::ntDelete:
        RecordListItem(sender, notifyType == TNotifyType::ntAdd, elemIndex, param);
        break;
    }
}

void TProjectNotifier::RecordBefore(IInterface* sender, int32_t fieldID)
{
    IInterface* identity = Identity(sender);
    // A field ID of -1 marks a change of a whole list; only a sender that is a list gets a
    // snapshot.
    if (fieldID == -1) {
        if (TRef<IUnknownList> list = QueryRef<IUnknownList>(sender))
            FListsBefore[identity] = TListContentAction::Snapshot(list.get());
        return;
    }
    TFieldValue value;
    // If the field cannot be read, nothing is kept, and the matching after report then records
    // nothing.
    if (ReadFieldValue(sender, fieldID, value))
        FPending[{identity, fieldID}] = std::move(value);
}

void TProjectNotifier::RecordAfter(IInterface* sender, int32_t fieldID)
{
    IInterface* identity = Identity(sender);
    if (fieldID == -1) {
        const auto it = FListsBefore.find(identity);
        TRef<IUnknownList> list = QueryRef<IUnknownList>(sender);
        if (it == FListsBefore.end() || !list)
            return;
        // The action holds both snapshots. Erasing the entry ends the suppression of item records
        // for this list in RecordListItem.
        FUndoManager->Record(std::make_unique<TListContentAction>(list, std::move(it->second),
                                                                  TListContentAction::Snapshot(list.get())));
        FListsBefore.erase(it);
        return;
    }
    const auto it = FPending.find({identity, fieldID});
    TFieldValue value;
    if (it == FPending.end() || !ReadFieldValue(sender, fieldID, value))
        return;
    // A field set to the value it already had leaves no undo step.
    if (!SameFieldValue(it->second, value))
        FUndoManager->Record(
            std::make_unique<TPropertyAction>(TRef<IInterface>(identity), fieldID, std::move(it->second), value));
    FPending.erase(it);
}

// Param is the list. Items that leave or join a list while it is emptied
// as a whole belong to the list's own record.
void TProjectNotifier::RecordListItem(IInterface* item, bool isAdd, int32_t elemIndex, void* param)
{
    auto* listIntf = static_cast<IInterface*>(param);
    TRef<IUnknownList> list = QueryRef<IUnknownList>(listIntf);
    // While the list has a before-snapshot, its items are skipped because the list's own record
    // covers them. A missing list or item records nothing.
    if (!list || !item || FListsBefore.count(Identity(listIntf)) > 0)
        return;
    FUndoManager->Record(std::make_unique<TListItemAction>(list, TRef<IInterface>(Identity(item)), elemIndex, isAdd));
}

// ---------------------------------------------------------------- display changes

bool TDisplayChangeNotifier::GetChangeCount(uint64_t& count)
{
    // With an inner notifier that keeps no count, the result is 0 and false.
    const std::optional<uint64_t> inner = ChangeCountOf(FInner.get());
    count = inner.value_or(0);
    return inner.has_value();
}

TRef<INotifier> TDisplayChangeNotifier::Wrap(TRef<INotifier> inner)
{
    if (!inner)
        return nullptr;
    return MakeCounted<TDisplayChangeNotifier>(std::move(inner));
}

void TDisplayChangeNotifier::Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex,
                                    int32_t fieldID, void* param)
{
    // An inner notifier that is a display sink takes the change as one the calculation does not
    // read. Otherwise it gets a plain Notify, which can mark the results affected.
    if (TRef<IDisplayChangeSink> sink = QueryRef<IDisplayChangeSink>(FInner))
        sink->NotifyDisplayChange(sender, notifyType, elemID, elemIndex, fieldID, param);
    else
        FInner->Notify(sender, notifyType, elemID, elemIndex, fieldID, param);
}
