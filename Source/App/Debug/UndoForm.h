// The undo history window: a developer's view of the project's undo steps.
// Non-modal and on top of the other windows, it shows the history text of
// the undo manager of the project that the project container holds, and
// reloads it whenever that manager reports a change of the history while the
// window is shown.
//
// Ownership: the window holds the undo manager it subscribed to (so a late
// notification or hide never reaches a freed project) and borrows the project
// container handed to Open until ReleaseProject (the application's close,
// before the libraries are unloaded). When the container's project changes,
// the subscription moves to the new project's manager; this is checked on
// every reload and on the application's new-project event (ProjectChanged).
// Main thread only.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableObjects.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class TProjectContainer;
struct IUndoManager;
class TfrmUndo;

namespace UndoForm {

// The window's receiver of the undo manager's notifications: every one
// reloads the window. The window clears the back link before it goes.
class TSubscriber final : public TInterfacedObject, public ISubscriber
{
    TALUVO_INTERFACES(TSubscriber, ISubscriber)
public:
    explicit TSubscriber(TfrmUndo* frmUndo) : FfrmUndo(frmUndo) {}
    void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                void* param) override;
    int32_t GetRefCount() override { return TInterfacedObject::GetRefCount(); }
    void ClearForm() { FfrmUndo = nullptr; }

private:
    TfrmUndo* FfrmUndo;
};

} // namespace UndoForm

class TfrmUndo : public QDialog
{
    Q_OBJECT

public:
    using TAction = std::function<void()>;
    using TMessageHandler = std::function<void(const QString& message)>;

    explicit TfrmUndo(QWidget* parent = nullptr);
    ~TfrmUndo() override;

    // Shows the history of the container's project and follows it.
    void Open(TProjectContainer* projectContainer);
    // Reloads the history when the window is shown; nothing otherwise.
    void InvalidateData();
    // The application's new-project event: follows the container's project.
    void ProjectChanged();
    // The application's close: lets go of the undo manager and the container.
    void ReleaseProject();

    // The main window's undo and redo, run by the "Undo" and "Redo" buttons.
    void SetUndoAction(TAction action) { FUndoAction = std::move(action); }
    void SetRedoAction(TAction action) { FRedoAction = std::move(action); }
    // Shows the next undo and redo texts (default: a plain message box).
    void SetMessageHandler(TMessageHandler handler) { FShowMessage = std::move(handler); }

    // The undo manager the window follows (empty while hidden).
    const TRef<IUndoManager>& UndoManager() const { return FUndoManager; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls();
    TRef<IUndoManager> ContainerUndoManager() const;
    void Follow(TRef<IUndoManager> undoManager);
    void Unfollow();
    void RefreshHistory();

    void btnRefreshClick();
    void btnGetUndoTextClick();
    void btnGetRedoTextClick();

    TProjectContainer* FProjectContainer = nullptr;
    TRef<IUndoManager> FUndoManager;
    TRef<UndoForm::TSubscriber> FSubscriber;
    TAction FUndoAction;
    TAction FRedoAction;
    TMessageHandler FShowMessage;

    QPlainTextEdit* memHistoryElems = nullptr;
};
