/*
 * Supplies the services and the base behaviour the panel controllers build on: a deferred,
 * de-duplicated invalid-value warning, a guard that turns exceptions into messages, the reading of
 * typed numbers and an undo group tied to a scope. The controller chain lends a frame panel into
 * the target panel and hides and re-parents it back, keeps numeric input filters whose options
 * also judge committed texts, and commits line edits through an event filter on Return/Enter
 * release and focus-out. TPanelGridAdapter brackets a grid paste so its cell writes share one undo
 * group, one change callback and one refusal message.
 */
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_UIFrame.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Base/SysUtils.h"
#include "Common/Controls/KVGridUnit.h"
#include "Common/Controls/Unit_InputController_Grids.h"
#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_Util.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

// ---------------------------------------------------------------- services

namespace {

TRef<IPlateApplication> ApplicationOf(TInfroStructPack* infroStructPack)
{
    // Each link is checked before it is dereferenced, so a pack without an application container
    // gives nullptr.
    if (!infroStructPack || !infroStructPack->GetAppContainer())
        return nullptr;
    return infroStructPack->GetAppContainer()->Application();
}

// Set while an invalid-value message waits to be shown.
bool InvalidValueMessagePending = false;

} // namespace

void ShowInvalidValueLater(TInfroStructPack* infroStructPack, const QString& caption)
{
    // A second request before the queued message has run is dropped; two refused cells in one
    // event give one warning.
    if (InvalidValueMessagePending)
        return;
    TRef<IPlateApplication> application = ApplicationOf(infroStructPack);
    // The flag is set before posting, and the text is built now from the caption, so the lambda
    // needs nothing from the caller.
    InvalidValueMessagePending = true;
    // The application is held by the call, so the message outlives the
    // panel that asked for it.
    QTimer::singleShot(0, QCoreApplication::instance(), [application, text = InvalidValueText(caption)] {
        // Cleared before the dialog runs, so even a dialog that throws leaves later messages
        // possible; the catch falls back to the debug log.
        InvalidValueMessagePending = false;
        try {
            if (application)
                application->ShowDialog(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
            else
                qWarning().noquote() << text;
        } catch (...) {
            qWarning().noquote() << text;
        }
    });
}

// Returns true only when body finished; any exception becomes a message text taken from Exception,
// std::exception or a fixed text.
bool RunGuarded(TInfroStructPack* infroStructPack, const std::function<void()>& body)
{
    QString message;
    try {
        body();
        return true;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Неизвестная ошибка");
    }
    // The reporting is itself guarded, so RunGuarded never lets an exception out, even when
    // showing the message fails.
    try {
        if (TRef<IPlateApplication> application = ApplicationOf(infroStructPack))
            application->ShowMessage(message);
        else
            qWarning().noquote() << message;
    } catch (...) {
        qWarning().noquote() << message;
    }
    return false;
}

bool ReadTypedNumber(const QString& text, TicOptions options, double emptyValue, double& value)
{
    // A whitespace-only text counts as empty: "  " gives emptyValue and true.
    if (text.trimmed().isEmpty()) {
        value = emptyValue;
        return true;
    }
    // The text is checked as if typed whole into an empty edit, so a pasted "-5" is refused by
    // options forbidding a minus before any conversion.
    if (!TicInputElement::IsInsertAllowed(options, QString(), 0, 0, text))
        return false;
    // Reading into a local keeps value untouched on every refusal path.
    double read = 0;
    // A text the converter reads as NaN is refused as well.
    if (!TDoubleStrConverter::StrToDouble(text, read) || std::isnan(read))
        return false;
    value = read;
    return true;
}

TUndoGroupScope::TUndoGroupScope(TInfroStructPack* infroStructPack)
{
    // Without a pack, a project container or a project, FUndoManager stays empty and the scope
    // does nothing.
    if (infroStructPack && infroStructPack->GetProjectContainer() && infroStructPack->GetProjectContainer()->Project())
        FUndoManager = infroStructPack->GetProjectContainer()->Project()->GetUndoManager();
    if (FUndoManager)
        FUndoManager->BeginGroup(QString());
}

TUndoGroupScope::~TUndoGroupScope()
{
    // EndGroup is called only when BeginGroup was, keeping the group calls paired.
    if (!FUndoManager)
        return;
    // A destructor is implicitly noexcept, so a throwing EndGroup would terminate the program; the
    // failure is logged instead.
    try {
        FUndoManager->EndGroup();
    } catch (...) {
        qWarning() << "An undo group could not be closed";
    }
}

// -------------------------------------------------- TVisioElementController

TVisioElementController::TVisioElementController(TInfroStructPack* infroStructPack) : FInfroStructPack(infroStructPack)
{
}

TVisioElementController::~TVisioElementController() = default;

// The bus is only stored, not subscribed to; FActive gates notification handling and edit commits
// in the derived controllers.
void TVisioElementController::Activate(TCommunicator* communicator)
{
    FCommunicator = communicator;
    FActive = true;
}

void TVisioElementController::DeActivate() { FActive = false; }

void TVisioElementController::Refresh(bool) {}

void TVisioElementController::RePaintScene()
{
    if (FInfroStructPack && FInfroStructPack->GetMainSceneContainer())
        FInfroStructPack->GetMainSceneContainer()->RePaint();
}

IModel* TVisioElementController::Model() const
{
    if (!FInfroStructPack || !FInfroStructPack->GetProjectContainer())
        return nullptr;
    return FInfroStructPack->GetProjectContainer()->Model().get();
}

IUndoManager* TVisioElementController::UndoManager() const
{
    if (!FInfroStructPack || !FInfroStructPack->GetProjectContainer() ||
        !FInfroStructPack->GetProjectContainer()->Project())
        return nullptr;
    return FInfroStructPack->GetProjectContainer()->Project()->GetUndoManager().get();
}

IPlateApplication* TVisioElementController::Application() const { return ApplicationOf(FInfroStructPack).get(); }

// nullptr both without a bus and for a bus of another kind; callers that dereference it rely on
// activation having checked the kind.
TObjDataCommunicator* TVisioElementController::ObjBus() const
{
    return dynamic_cast<TObjDataCommunicator*>(FCommunicator);
}

void TVisioElementController::NotifyBus(TNotifType notification)
{
    if (FCommunicator)
        FCommunicator->Notify(notification);
}

// ------------------------------------------------------ TInplaceController

TInplaceController::TInplaceController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
    : TVisioElementController(infroStructPack), FUIFrame(uiFrame), FTargetPanel(targetPanel)
{
}

int32_t TInplaceController::GetContentBottom() const
{
    if (!FTargetPanel)
        return 0;
    int32_t bottom = 0;
    // Only direct children count, hidden ones too; children ending at y 40 and 120 give 120.
    for (QWidget* child : FTargetPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        bottom = std::max(bottom, child->y() + child->height());
    return bottom;
}

void TInplaceController::PanelMouseUp()
{
    if (FInfroStructPack)
        FInfroStructPack->ActivateKeyInputChannel();
}

void TInplaceController::LendPanel(QWidget* panel, bool fills)
{
    // A panel already in the target is left as it is, so a repeated activation does not add it
    // twice.
    if (!panel || !FTargetPanel || panel->parentWidget() == FTargetPanel)
        return;
    auto* layout = qobject_cast<QVBoxLayout*>(FTargetPanel->layout());
    // A layout is made only when the target has none; a target with a non-vertical layout keeps it
    // and gets the plain append below.
    if (!layout && !FTargetPanel->layout()) {
        layout = new QVBoxLayout(FTargetPanel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The panel is placed under the existing content first; once a layout takes it, the layout
    // decides its final place.
    panel->move(0, GetContentBottom());
    panel->setParent(FTargetPanel);
    if (layout) {
        // A filling panel gets stretch 1 and takes the spare height; otherwise stretch 0 and top
        // alignment keep its natural height.
        if (fills)
            layout->addWidget(panel, 1);
        else
            layout->addWidget(panel, 0, Qt::AlignTop);
    } else if (FTargetPanel->layout()) {
        FTargetPanel->layout()->addWidget(panel);
    }
}

void TInplaceController::GiveBackPanel(QWidget* panel)
{
    if (!panel)
        return;
    panel->hide();
    // Leaving the target also takes the panel out of the target's layout, and the frame owns it
    // again.
    if (panel->parentWidget() != FUIFrame)
        panel->setParent(FUIFrame);
}

// ---------------------------------------------------- TDataInputController

TDataInputController::~TDataInputController() = default;

void TDataInputController::AddEditFilter(QLineEdit* edit, TicOptions options)
{
    if (!edit)
        return;
    // The filter controller is made on the first filter and lives until FreeFilters.
    if (!FInputController)
        FInputController = std::make_unique<TicInputController>();
    FInputController->AddElem(std::make_unique<TicInputElement>(edit, options));
    // The options are also kept per edit, so ReadEdit refuses exactly what the filter would refuse
    // when typed.
    FEditOptions[edit] = options;
}

void TDataInputController::AddGridFilter(TKVGrid* grid, std::function<TicOptions(int32_t, int32_t)> options)
{
    if (!grid)
        return;
    if (!FInputController)
        FInputController = std::make_unique<TicInputController>();
    // Adapts the two-argument options to the grid element's three-argument form, ignoring the data
    // pointer; options is captured by value.
    auto function = [options](int32_t aCol, int32_t aRow, void*) { return options(aCol, aRow); };
    FInputController->AddElem(std::make_unique<TicGridInputElement>(grid, function, nullptr));
}

void TDataInputController::FreeFilters()
{
    // Filters and stored options go together, so after deactivation EditOptions gives default
    // options.
    FInputController.reset();
    FEditOptions.clear();
}

TicOptions TDataInputController::EditOptions(const QLineEdit* edit) const
{
    const auto it = FEditOptions.find(edit);
    return it == FEditOptions.end() ? TicOptions() : it->second;
}

// ------------------------------------------------------ TPropEdtController

// The event filter of the hooked edits: a commit on the key release of
// Return or Enter and on focus-out.
class TPropEdtController::TEditHook : public QObject
{
public:
    explicit TEditHook(TPropEdtController& owner) : FOwner(owner) {}

    // Each edit is held by QPointer, so UnhookAll skips edits already destroyed.
    void Hook(QLineEdit* edit)
    {
        edit->installEventFilter(this);
        FEdits.emplace_back(edit);
    }
    void UnhookAll()
    {
        for (const QPointer<QLineEdit>& edit : FEdits)
            if (edit)
                edit->removeEventFilter(this);
        FEdits.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            return false;
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return is the main keyboard's key and Enter the keypad's; the commit comes on
            // release, not press.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                FOwner.CommitEdit(edit);
        } else if (event->type() == QEvent::FocusOut) {
            FOwner.CommitEdit(edit);
        }
        // Never consumes the event, so the edit still handles the key and the focus change itself.
        return false;
    }

private:
    TPropEdtController& FOwner;
    std::vector<QPointer<QLineEdit>> FEdits;
};

TPropEdtController::TPropEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
    : TDataInputController(infroStructPack, uiFrame, targetPanel), FEditHook(std::make_unique<TEditHook>(*this))
{
}

TPropEdtController::~TPropEdtController()
{
    // The connections go first, so no bound handler capturing this runs while the controller is
    // destroyed; then the edit filters are removed.
    DisconnectAll();
    FEditHook->UnhookAll();
}

void TPropEdtController::ProcessNotification()
{
    if (!FCommunicator || !FActive)
        return;
    RunGuarded(FInfroStructPack, [this] {
        switch (FCommunicator->GetNotification()) {
        case TNotifType::ntGUIRefresh:
            Refresh(true);
            break;
        case TNotifType::ntGUIRefreshNoFix:
            Refresh(false);
            break;
        case TNotifType::ntGUIFixEditedData:
            FixAllEdits();
            break;
        default:
            break;
        }
    });
}

void TPropEdtController::CommitEdit(QLineEdit* edit)
{
    // After a fill or a previous commit the edit is not modified, so the focus-out following an
    // Enter writes nothing more.
    if (!edit || !edit->isModified() || !FActive)
        return;
    // Cleared before the write, so a failing write is not retried on the next focus-out; on
    // failure the edit shows the object's value again.
    edit->setModified(false);
    if (!RunGuarded(FInfroStructPack, [this, edit] { ApplyEdit(edit); }))
        SetEditText(edit, ShownText(edit));
}

QString TPropEdtController::ShownText(QLineEdit*) { return {}; }

void TPropEdtController::HookEdits(const std::vector<QLineEdit*>& edits)
{
    for (QLineEdit* edit : edits)
        if (edit)
            FEditHook->Hook(edit);
}

void TPropEdtController::UnhookEdits() { FEditHook->UnhookAll(); }

void TPropEdtController::ApplyFocusedEdit(const std::vector<QLineEdit*>& edits)
{
    // At most one edit is committed, the first with the focus in the given order.
    for (QLineEdit* edit : edits)
        if (edit && edit->hasFocus()) {
            CommitEdit(edit);
            return;
        }
}

void TPropEdtController::SetEditText(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    edit->setText(text);
    edit->setModified(false);
}

void TPropEdtController::FillEdits(const std::vector<QLineEdit*>& edits)
{
    for (QLineEdit* edit : edits)
        SetEditText(edit, ShownText(edit));
}

bool TPropEdtController::ReadEdit(QLineEdit* edit, double emptyValue, double& value)
{
    // The edit must be non-null, since its text is read at once.
    if (ReadTypedNumber(edit->text(), EditOptions(edit), emptyValue, value))
        return true;
    // The object's value is restored before the message is queued; the message names the buddy
    // caption, else the edit's object name.
    SetEditText(edit, ShownText(edit));
    const QLabel* caption = TfrmUIComp::CaptionOf(edit);
    ShowInvalidValueLater(FInfroStructPack, caption ? caption->text() : edit->objectName());
    return false;
}

TObjDataCommunicator* TPropEdtController::ActivationBus(TCommunicator* communicator) const
{
    if (FActive || !FTargetPanel || !FUIFrame)
        return nullptr;
    return dynamic_cast<TObjDataCommunicator*>(communicator);
}

void TPropEdtController::ShowObjectPanel(QWidget* panel, const std::vector<QLineEdit*>& edits,
                                         QPushButton* deleteButton, std::function<void()> onDelete)
{
    LendPanel(panel, true);
    // The panel is hidden while the bus reports -1 as its single object ID; ObjBus must be
    // non-null here.
    panel->setVisible(ObjBus()->GetIfSingleObjectID() != -1);
    HookEdits(edits);
    // The connection is recorded, so HideObjectPanel's DisconnectAll removes it.
    Bind(deleteButton, &QPushButton::clicked, std::move(onDelete));
}

void TPropEdtController::HideObjectPanel(QWidget* panel, std::initializer_list<TKVGrid*> grids)
{
    // Pending edits are written while they are still hooked and their filters still exist; the
    // unhooking, disconnecting and freeing follow.
    RunGuarded(FInfroStructPack, [this] { FixAllEdits(); });
    UnhookEdits();
    DisconnectAll();
    FreeFilters();
    // Each grid passed must be non-null; its data is let go before the panel returns to the frame.
    for (TKVGrid* grid : grids)
        grid->SetData(nullptr);
    GiveBackPanel(panel);
}

void TPropEdtController::AfterDelete()
{
    // The selection is emptied before the notifications, so the listeners see no deleted object.
    if (TObjDataCommunicator* bus = ObjBus())
        bus->GetSelectionInfoList().Clear();
    NotifyBus(TNotifType::ntSelectDataRefresh);
    NotifyBus(TNotifType::ntRefreshModelTreeSelections);
    RePaintScene();
    Refresh(true);
}

void TPropEdtController::DisconnectAll()
{
    for (const QMetaObject::Connection& connection : FConnections)
        QObject::disconnect(connection);
    FConnections.clear();
}

void TPropEdtController::Handle(const std::function<void()>& handler) { RunGuarded(FInfroStructPack, handler); }

// ------------------------------------------------------- TPanelGridAdapter

TPanelGridAdapter::TPanelGridAdapter(TInfroStructPack* infroStructPack, std::function<void()> onChanged)
    : FInfroStructPack(infroStructPack), FOnChanged(std::move(onChanged))
{
}

void TPanelGridAdapter::BeginPaste()
{
    FPasting = true;
    FChangedInPaste = false;
    FRefusedCaption.clear();
    FPasteGroup = std::make_unique<TUndoGroupScope>(FInfroStructPack);
}

void TPanelGridAdapter::EndPaste()
{
    // The undo group is closed before the change callback, so the callback runs outside the
    // paste's group.
    FPasting = false;
    FPasteGroup.reset();
    // The callback runs once for the whole paste, and only when a cell changed during it.
    if (FChangedInPaste && FOnChanged) {
        FChangedInPaste = false;
        FOnChanged();
    }
    // isNull tells no refusal apart from a refusal in a column whose header is empty, which
    // ReadCell stores as a non-null empty string.
    if (!FRefusedCaption.isNull())
        ShowInvalidValueLater(FInfroStructPack, std::exchange(FRefusedCaption, QString()));
}

TicOptions TPanelGridAdapter::CellOptions(int32_t, int32_t) { return {}; }

bool TPanelGridAdapter::ReadCell(int32_t aCol, int32_t aRow, const QString& text, double emptyValue, double& value)
{
    if (ReadTypedNumber(text, CellOptions(aCol, aRow), emptyValue, value))
        return true;
    // The column is named by its header text in row 0.
    const QString caption = GetData(aCol, 0);
    if (!FPasting)
        ShowInvalidValueLater(FInfroStructPack, caption);
    else if (FRefusedCaption.isNull())
        FRefusedCaption = caption.isNull() ? QStringLiteral("") : caption;
    return false;
}

void TPanelGridAdapter::Changed()
{
    if (FPasting)
        FChangedInPaste = true;
    else if (FOnChanged)
        FOnChanged();
}
