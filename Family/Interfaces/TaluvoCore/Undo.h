// The project's undo manager (ITaluvoProject::GetUndoManager). Every change
// of the project is recorded as a step; BeginGroup .. EndGroup (nestable)
// make the changes between the outermost pair one step. Undo and redo keep
// object identity and IDs. Main thread only.
#pragma once

#include "Common/Base/Interfaces.h"

#include <QString>

struct ISubscriber;

struct IUndoManager : virtual IInterface
{
    TALUVO_IID("{34DB8B6C-CA94-4718-BD27-548B3B28A715}");
    // Opens a group; the caption of the outermost one names the step.
    virtual void BeginGroup(const QString& caption) = 0;
    // Closes a group; call it also after a failure inside the group.
    virtual void EndGroup() = 0;
    // Undo and redo the next step; nothing when there is none or the
    // project is busy with a calculation.
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
    // The captions of the next undo and redo steps, empty when none.
    virtual QString GetUndoText() = 0;
    virtual QString GetRedoText() = 0;
    // Every step, one per line, the next undo step marked.
    virtual QString GetHistoryText() = 0;
    // Inactive: changes are made but not recorded.
    virtual bool GetIsActive() = 0;
    virtual void SetIsActive(bool value) = 0;
    // Forgets every step.
    virtual void Clear() = 0;
    // History subscribers hear every change of the history (Sender = the
    // manager, ElemID and ElemIndex -1, FieldID -1).
    virtual void Subscribe(TRef<ISubscriber> subscriber) = 0;
    virtual void Unsubscribe(ISubscriber* subscriber) = 0;
};
