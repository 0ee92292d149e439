// The project's undo history.
//
// Steps are made of actions that the project's notifier records from the
// changes it hears (a property written, an item added to or removed from a
// list, a list emptied). An action holds counted references to the objects
// it changed, so undo and redo put back the same objects with their IDs.
// A step closes when the outermost group closes: an explicit group
// (BeginGroup/EndGroup, its caption names the step) or the notifier's
// bracket around one change (implicit; the first action names the step).
// A step without actions is dropped: a write that changes nothing records
// nothing. Undo and redo replay the actions through the objects' own
// setters; the changes they cause are reported as usual but not recorded.
//
// Main thread only. The host (the project) is a weak back-link that the
// project clears before it goes.
#pragma once

#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/TaluvoCore/Unit_CoreFields.h"

#include "Common/Classes/InterfacedLists.h"
#include "Common/Classes/NotifiableObjects.h"

#include <memory>
#include <vector>

// One recorded change.
class TUndoAction
{
public:
    virtual ~TUndoAction() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The text of a step made of this action alone.
    virtual QString Description() const = 0;
};

// A property of Sender changed from OldValue to NewValue.
class TPropertyAction final : public TUndoAction
{
public:
    TPropertyAction(TRef<IInterface> sender, int32_t fieldID, TFieldValue oldValue, TFieldValue newValue);
    void Undo() override;
    void Redo() override;
    QString Description() const override;

private:
    TRef<IInterface> FSender;
    int32_t FFieldID;
    TFieldValue FOldValue;
    TFieldValue FNewValue;
};

// Item joined (IsAdd) or left List at Index.
class TListItemAction final : public TUndoAction
{
public:
    TListItemAction(TRef<IUnknownList> list, TRef<IInterface> item, int32_t index, bool isAdd);
    void Undo() override;
    void Redo() override;
    QString Description() const override;

private:
    void Insert();
    void Remove();

    TRef<IUnknownList> FList;
    TRef<IInterface> FItem;
    int32_t FIndex;
    bool FIsAdd;
};

// The whole content of List changed (Clear).
class TListContentAction final : public TUndoAction
{
public:
    using TItems = std::vector<TRef<IInterface>>;
    TListContentAction(TRef<IUnknownList> list, TItems before, TItems after);
    void Undo() override;
    void Redo() override;
    QString Description() const override;

    static TItems Snapshot(IUnknownList* list);

private:
    void SetContent(const TItems& items);

    TRef<IUnknownList> FList;
    TItems FBefore;
    TItems FAfter;
};

// What the undo manager asks of the project.
class TUndoHost
{
public:
    virtual bool IsBusy() = 0;
    // Brackets a replay so that it reaches the program as one change.
    virtual void BeginReplay() = 0;
    virtual void EndReplay() = 0;
    virtual void HistoryElementAdded() = 0;
    virtual void UndoMade() = 0;
    virtual void RedoMade() = 0;

protected:
    ~TUndoHost() = default;
};

class TUndoManager final : public TInterfacedObject, public IUndoManager
{
    TALUVO_INTERFACES(TUndoManager, IUndoManager)
public:
    void SetHost(TUndoHost* host) { FHost = host; }

    // The notifier's bracket around one change: an implicit group.
    void BeginImplicitGroup();
    void EndImplicitGroup();
    // True when changes are recorded now (active, not replaying).
    bool IsRecording() const { return FIsActive && !FIsReplaying; }
    void Record(std::unique_ptr<TUndoAction> action);

    void BeginGroup(const QString& caption) override;
    void EndGroup() override;
    void Undo() override;
    void Redo() override;
    bool CanUndo() override;
    bool CanRedo() override;
    QString GetUndoText() override;
    QString GetRedoText() override;
    QString GetHistoryText() override;
    bool GetIsActive() override { return FIsActive; }
    void SetIsActive(bool value) override { FIsActive = value; }
    void Clear() override;
    void Subscribe(TRef<ISubscriber> subscriber) override;
    void Unsubscribe(ISubscriber* subscriber) override;

    int32_t GetStepCount() const { return static_cast<int32_t>(FSteps.size()); }

private:
    struct TStep
    {
        QString Caption;
        std::vector<std::unique_ptr<TUndoAction>> Actions;
    };

    void OpenGroup(const QString& caption);
    void CloseGroup();
    void CloseStep();
    bool CanReplay();
    void Replay(TStep& step, bool isUndo);
    void NotifyHistoryChanged();

    std::vector<TStep> FSteps;
    // The number of done steps: FSteps[FPosition - 1] is the next to undo.
    size_t FPosition = 0;
    int32_t FGroupDepth = 0;
    TStep FOpenStep;
    bool FIsActive = true;
    bool FIsReplaying = false;
    std::vector<TRef<ISubscriber>> FSubscribers;
    TUndoHost* FHost = nullptr;
};
