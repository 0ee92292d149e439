#include "Source/App/Debug/UndoForm.h"

#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace UndoForm {

void TSubscriber::Notify(IInterface*, TNotifyType, int32_t, int32_t, int32_t, void*)
{
    if (FfrmUndo)
        FfrmUndo->InvalidateData();
}

} // namespace UndoForm

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int y)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(431, y, 196, 41);
    return button;
}

void DefaultShowMessage(const QString& message)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok);
    box.exec();
}

} // namespace

TfrmUndo::TfrmUndo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FSubscriber(MakeCounted<UndoForm::TSubscriber>(this)), FShowMessage(DefaultShowMessage)
{
    setObjectName(QStringLiteral("frmUndo"));
    setWindowTitle(QStringLiteral("frmUndo"));
    setModal(false);
    setFixedSize(645, 310);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    CreateControls();
}

TfrmUndo::~TfrmUndo()
{
    ReleaseProject();
    FSubscriber->ClearForm();
}

void TfrmUndo::CreateControls()
{
    memHistoryElems = new QPlainTextEdit(QStringLiteral("memHistoryElems"), this);
    memHistoryElems->setObjectName(QStringLiteral("memHistoryElems"));
    memHistoryElems->setGeometry(3, 3, 422, 304);
    memHistoryElems->setReadOnly(true);
    memHistoryElems->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memHistoryElems->setLineWrapMode(QPlainTextEdit::NoWrap);

    connect(MakeButton(this, "btnRefresh", "Refresh", 3), &QPushButton::clicked, this, &TfrmUndo::btnRefreshClick);
    connect(MakeButton(this, "btnUndo", "Undo", 50), &QPushButton::clicked, this, [this] {
        if (FUndoAction)
            FUndoAction();
    });
    connect(MakeButton(this, "btnRedo", "Redo", 97), &QPushButton::clicked, this, [this] {
        if (FRedoAction)
            FRedoAction();
    });
    connect(MakeButton(this, "btnGetUndoText", "UndoText", 171), &QPushButton::clicked, this,
            &TfrmUndo::btnGetUndoTextClick);
    connect(MakeButton(this, "btnGetRedoText", "RedoText", 218), &QPushButton::clicked, this,
            &TfrmUndo::btnGetRedoTextClick);
}

void TfrmUndo::Open(TProjectContainer* projectContainer)
{
    FProjectContainer = projectContainer;
    Follow(ContainerUndoManager());
    RefreshHistory();
    show();
}

void TfrmUndo::InvalidateData()
{
    if (isVisible())
        RefreshHistory();
}

void TfrmUndo::ProjectChanged()
{
    if (isVisible())
        RefreshHistory();
}

void TfrmUndo::ReleaseProject()
{
    Unfollow();
    FProjectContainer = nullptr;
}

void TfrmUndo::hideEvent(QHideEvent* event)
{
    // A minimised window still follows; a closed one lets go.
    if (!event->spontaneous())
        Unfollow();
    QDialog::hideEvent(event);
}

TRef<IUndoManager> TfrmUndo::ContainerUndoManager() const
{
    if (!FProjectContainer || !FProjectContainer->Project())
        return nullptr;
    return FProjectContainer->Project()->GetUndoManager();
}

// Subscribes to undoManager (again: the manager ignores a second
// subscription), after leaving the one followed so far when it differs.
void TfrmUndo::Follow(TRef<IUndoManager> undoManager)
{
    if (FUndoManager != undoManager)
        Unfollow();
    FUndoManager = std::move(undoManager);
    if (FUndoManager)
        FUndoManager->Subscribe(FSubscriber);
}

void TfrmUndo::Unfollow()
{
    if (FUndoManager)
        FUndoManager->Unsubscribe(FSubscriber.get());
    FUndoManager = nullptr;
}

void TfrmUndo::RefreshHistory()
{
    TRef<IUndoManager> current = ContainerUndoManager();
    if (current != FUndoManager)
        Follow(current);
    const QString history = FUndoManager ? FUndoManager->GetHistoryText() : QString();
    memHistoryElems->setPlainText(QString(history).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfrmUndo::btnRefreshClick()
{
    Unfollow();
    Follow(ContainerUndoManager());
    RefreshHistory();
}

void TfrmUndo::btnGetUndoTextClick()
{
    if (TRef<IUndoManager> undoManager = ContainerUndoManager())
        FShowMessage(undoManager->GetUndoText());
}

void TfrmUndo::btnGetRedoTextClick()
{
    if (TRef<IUndoManager> undoManager = ContainerUndoManager())
        FShowMessage(undoManager->GetRedoText());
}
