/*
 * Keeps the undo history as a list of steps plus a position, where steps before the position are
 * done and those after it can be redone. The notifier brackets each change with an implicit group
 * and records actions into the open step. When the outermost group closes, that step is appended
 * after the redo tail is cut off. Undo and Redo replay a step's actions through the objects'
 * setters, with FIsReplaying set so that the changes this causes are not recorded again. Every
 * history change is pushed to the subscribers and to the host.
 */
#include "Family/TaluvoCore/Unit_UndoManager.h"

#include <QStringList>

#include <algorithm>
#include <utility>

TPropertyAction::TPropertyAction(TRef<IInterface> sender, int32_t fieldID, TFieldValue oldValue, TFieldValue newValue)
    : FSender(std::move(sender)), FFieldID(fieldID), FOldValue(std::move(oldValue)), FNewValue(std::move(newValue))
{
}

// The write goes through the object's own field setter, so the usual notifications fire. Nothing
// is recorded because IsRecording is false during replay.
void TPropertyAction::Undo() { WriteFieldValue(FSender.get(), FFieldID, FOldValue); }

void TPropertyAction::Redo() { WriteFieldValue(FSender.get(), FFieldID, FNewValue); }

QString TPropertyAction::Description() const
{
    return FFieldID == FieldIDs::Name ? QStringLiteral("Переименование") : QStringLiteral("Изменение значения");
}

TListItemAction::TListItemAction(TRef<IUnknownList> list, TRef<IInterface> item, int32_t index, bool isAdd)
    : FList(std::move(list)), FItem(std::move(item)), FIndex(index), FIsAdd(isAdd)
{
}

// An item is never put into a list twice: a list that reports a removal
// twice (Clear) is restored by the first replay alone.
void TListItemAction::Insert()
{
    if (FList->ContainsIntf(FItem))
        return;
    // The stored index is clamped to the list's current size. Index 5 in a list of 3 items inserts
    // at position 3, the end.
    FList->InsertIntf(std::clamp(FIndex, 0, FList->GetCount()), FItem);
}

void TListItemAction::Remove() { FList->RemoveIntf(FItem); }

// Undoing an addition removes the item, and undoing a removal inserts it back.
void TListItemAction::Undo() { FIsAdd ? Remove() : Insert(); }

void TListItemAction::Redo() { FIsAdd ? Insert() : Remove(); }

QString TListItemAction::Description() const
{
    return FIsAdd ? QStringLiteral("Добавление объекта") : QStringLiteral("Удаление объекта");
}

TListContentAction::TListContentAction(TRef<IUnknownList> list, TItems before, TItems after)
    : FList(std::move(list)), FBefore(std::move(before)), FAfter(std::move(after))
{
}

TListContentAction::TItems TListContentAction::Snapshot(IUnknownList* list)
{
    TItems items;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        items.push_back(list->GetItemIntf(i));
    return items;
}

void TListContentAction::SetContent(const TItems& items)
{
    // The list is emptied and refilled in the saved order. The resulting change reports are heard
    // but not recorded, since this runs only during replay.
    FList->Clear();
    for (const TRef<IInterface>& item : items)
        FList->AddIntf(item);
}

void TListContentAction::Undo() { SetContent(FBefore); }

void TListContentAction::Redo() { SetContent(FAfter); }

QString TListContentAction::Description() const { return QStringLiteral("Очистка списка"); }

void TUndoManager::OpenGroup(const QString& caption)
{
    // Only the first non-empty caption within a step is kept. Implicit groups pass an empty
    // caption, so they never override an explicit group's caption.
    if (FOpenStep.Caption.isEmpty())
        FOpenStep.Caption = caption;
    ++FGroupDepth;
}

void TUndoManager::CloseGroup()
{
    // A close without a matching open is ignored, so the depth never goes negative.
    if (FGroupDepth == 0)
        return;
    if (--FGroupDepth == 0)
        CloseStep();
}

void TUndoManager::BeginImplicitGroup() { OpenGroup(QString()); }

void TUndoManager::EndImplicitGroup() { CloseGroup(); }

void TUndoManager::BeginGroup(const QString& caption) { OpenGroup(caption); }

void TUndoManager::EndGroup() { CloseGroup(); }

void TUndoManager::Record(std::unique_ptr<TUndoAction> action)
{
    // Actions arriving while inactive or replaying are dropped, as are null ones.
    if (!IsRecording() || !action)
        return;
    FOpenStep.Actions.push_back(std::move(action));
    // Outside any group, each action becomes a step of its own at once.
    if (FGroupDepth == 0)
        CloseStep();
}

void TUndoManager::CloseStep()
{
    // The open step is reset even when it is then dropped for having no actions.
    TStep step = std::exchange(FOpenStep, TStep());
    if (step.Actions.empty())
        return;
    if (step.Caption.isEmpty())
        step.Caption = step.Actions.front()->Description();
    // A new step discards the redo tail. With 5 steps at position 3, steps 4 and 5 are erased and
    // the new step becomes the 4th, at position 4.
    FSteps.erase(FSteps.begin() + static_cast<std::ptrdiff_t>(FPosition), FSteps.end());
    FSteps.push_back(std::move(step));
    FPosition = FSteps.size();
    NotifyHistoryChanged();
    if (FHost)
        FHost->HistoryElementAdded();
}

// No replay inside an open group, and none while the project is busy: a
// calculation reads the model on its worker thread.
bool TUndoManager::CanReplay() { return FGroupDepth == 0 && !FIsReplaying && !(FHost && FHost->IsBusy()); }

void TUndoManager::Replay(TStep& step, bool isUndo)
{
    // The guard clears FIsReplaying and calls EndReplay even if an action throws.
    struct TReplayGuard
    {
        TUndoManager& Manager;
        explicit TReplayGuard(TUndoManager& manager) : Manager(manager)
        {
            Manager.FIsReplaying = true;
            if (Manager.FHost)
                Manager.FHost->BeginReplay();
        }
        ~TReplayGuard()
        {
            if (Manager.FHost)
                Manager.FHost->EndReplay();
            Manager.FIsReplaying = false;
        }
    } guard(*this);
    // Undo runs the actions last-first. For example, an item added and then renamed is renamed
    // back before it is removed.
    if (isUndo)
        for (auto it = step.Actions.rbegin(); it != step.Actions.rend(); ++it)
            (*it)->Undo();
    else
        for (auto& action : step.Actions)
            action->Redo();
}

void TUndoManager::Undo()
{
    if (!CanReplay() || FPosition == 0)
        return;
    // The position moves only after the replay, and CanReplay refuses any nested Undo or Redo
    // while the replay runs.
    Replay(FSteps[FPosition - 1], true);
    --FPosition;
    NotifyHistoryChanged();
    if (FHost)
        FHost->UndoMade();
}

void TUndoManager::Redo()
{
    if (!CanReplay() || FPosition == FSteps.size())
        return;
    Replay(FSteps[FPosition], false);
    ++FPosition;
    NotifyHistoryChanged();
    if (FHost)
        FHost->RedoMade();
}

bool TUndoManager::CanUndo() { return FPosition > 0; }

bool TUndoManager::CanRedo() { return FPosition < FSteps.size(); }

QString TUndoManager::GetUndoText() { return FPosition > 0 ? FSteps[FPosition - 1].Caption : QString(); }

QString TUndoManager::GetRedoText() { return FPosition < FSteps.size() ? FSteps[FPosition].Caption : QString(); }

// One line per step, oldest first: "> " marks the next step to undo, "~ "
// the undone steps that redo would repeat.
QString TUndoManager::GetHistoryText()
{
    QStringList lines;
    for (size_t i = 0; i < FSteps.size(); ++i) {
        // With steps A, B and C at position 2, the lines read "  A", "> B" and "~ C".
        const QString mark = i + 1 == FPosition ? QStringLiteral("> ")
                             : i >= FPosition   ? QStringLiteral("~ ")
                                                : QStringLiteral("  ");
        lines << mark + FSteps[i].Caption;
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TUndoManager::Clear()
{
    FSteps.clear();
    FPosition = 0;
    // The open step is dropped too, but the group depth is left as it is.
    FOpenStep = TStep();
    NotifyHistoryChanged();
}

void TUndoManager::Subscribe(TRef<ISubscriber> subscriber)
{
    // Null subscribers and duplicates are ignored, so each subscriber is notified once.
    if (subscriber && std::find(FSubscribers.begin(), FSubscribers.end(), subscriber) == FSubscribers.end())
        FSubscribers.push_back(std::move(subscriber));
}

void TUndoManager::Unsubscribe(ISubscriber* subscriber)
{
    std::erase_if(FSubscribers, [&](const TRef<ISubscriber>& s) { return s.get() == subscriber; });
}

void TUndoManager::NotifyHistoryChanged()
{
    // A copy: a subscriber may unsubscribe while it is called.
    const std::vector<TRef<ISubscriber>> subscribers = FSubscribers;
    // The sender is passed as the IUndoManager view of this object.
    IInterface* self = static_cast<IUndoManager*>(this);
    for (const TRef<ISubscriber>& subscriber : subscribers)
        subscriber->Notify(self, TNotifyType::ntAfterChange, -1, -1, -1, nullptr);
}
