/*
 * Runs one job at a time under a modal loop. Execute sizes the window to the job's name, starts
 * the one-second timer and the worker thread, then blocks in exec. The thread's finished signal
 * only sets a flag. The next timer tick sees that flag and ends exec, after which Execute waits
 * for the thread and returns its failure text. Stop and reject turn off progress polling and ask
 * the thread to terminate, and the window stays up until the finish is seen.
 */
#include "Source/App/Unit_ProcessControlForm.h"

#include "Source/App/Unit_ExecutorThread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The designed client area: the least size the window is given in each direction.
constexpr int CClientWidth = 428;
constexpr int CClientHeight = 131;

// The name's lines as the label shows them.
QString LabelText(QString name) { return name.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

} // namespace

TfrmProcessControl::TfrmProcessControl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProcessControl"));
    setWindowTitle(QStringLiteral("Выполнение расчета"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    FLblInfo = new QLabel(this);
    FLblInfo->setObjectName(QStringLiteral("lblInfo"));
    FLbProcName = new QLabel(this);
    FLbProcName->setObjectName(QStringLiteral("lbProcName"));
    FLbProcName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(QStringLiteral("ProcessProgressBar"));
    FProgressBar->setRange(0, 100);
    FProgressBar->setTextVisible(false);
    FProgressBar->setMinimumSize(361, 17);
    FBtnStop = new QPushButton(QStringLiteral("Стоп"), this);
    FBtnStop->setObjectName(QStringLiteral("btnStop"));
    FBtnStop->setMinimumSize(75, 25);
    FBtnStop->setAutoDefault(false);
    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setInterval(1000);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(FBtnStop);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 16, 35, 10);
    layout->addWidget(FLblInfo);
    layout->addWidget(FLbProcName, 1);
    layout->addWidget(FProgressBar);
    layout->addLayout(buttonRow);

    connect(FBtnStop, &QPushButton::clicked, this, &TfrmProcessControl::Stop);
    connect(FTimer1, &QTimer::timeout, this, &TfrmProcessControl::Timer1Timer);

    // The heights of one name line and of the window for a one-line name,
    // never below the designed client area.
    FLbProcName->setText(QStringLiteral("X"));
    FSingleLineHeight = FLbProcName->sizeHint().height();
    FLbProcName->clear();
    const QSize hint = sizeHint();
    FSingleLineWndHeight = std::max(hint.height(), CClientHeight);
    resize(std::max(hint.width(), CClientWidth), FSingleLineWndHeight);
}

TfrmProcessControl::~TfrmProcessControl() = default;

QString TfrmProcessControl::GetProcessCaption(const QString& name)
{
    // Only CR LF counts as a break. "Calc" CR LF "Stage 2" gives "Calc", and a name without CR LF
    // comes back whole.
    const qsizetype lineBreak = name.indexOf(QStringLiteral("\r\n"));
    return lineBreak < 0 ? name : name.left(lineBreak);
}

QString TfrmProcessControl::Execute(std::unique_ptr<TExecutorThread> thread)
{
    if (!thread)
        return {};
    FThread = thread.get();
    FTickCount = 0;
    // Queued, so the slot runs on the main thread from exec's loop; it only raises the flag that
    // the timer acts on.
    connect(FThread, &QThread::finished, this, &TfrmProcessControl::ThreadTerminated, Qt::QueuedConnection);
    FLblInfo->setText(QStringLiteral("Выполняется процесс: "));
    // A name of n lines takes n - 1 more line heights; the designed size is
    // the least the window takes.
    const int extraLines = std::max(FThread->NameLineCount(), 1) - 1;
    // For example, a three-line name gives extraLines 2, so the height is two line heights over
    // the one-line window height; a line count of 0 is treated as one line.
    setFixedHeight(extraLines * FSingleLineHeight + FSingleLineWndHeight);
    const QString name = FThread->Name();
    FLbProcName->setText(LabelText(name));
    setWindowTitle(GetProcessCaption(name));
    FProcessStopped = false;
    // Polling is on here; Stop turns it off, which freezes the name and the bar at their last
    // values.
    FProgressStageControlled = true;
    FProgressBar->setValue(0);
    FProgressBar->setVisible(true);
    FTimer1->start();
    FThread->start();
    exec();
    FTimer1->stop();
    // Cleared first, so a later Stop or reject acts as if no job were running. The finished signal
    // has already arrived by now, so wait only makes sure the body is over before the thread
    // object is freed on return.
    FThread = nullptr;
    thread->wait();
    return thread->FailureText();
}

void TfrmProcessControl::Stop()
{
    if (!FThread)
        return;
    FProgressStageControlled = false;
    FThread->Terminate();
}

void TfrmProcessControl::reject()
{
    // Once the job has finished, Esc and close are ignored and the next tick closes the window;
    // with no job running the dialog closes as usual.
    if (FThread && !FProcessStopped)
        Stop();
    else if (!FThread)
        QDialog::reject();
}

void TfrmProcessControl::ThreadTerminated() { FProcessStopped = true; }

void TfrmProcessControl::Timer1Timer()
{
    ++FTickCount;
    // Checked before the progress, so the tick after the finish closes the window with Accepted
    // instead of polling a finished job.
    if (FProcessStopped) {
        FTimer1->stop();
        done(QDialog::Accepted);
        return;
    }
    if (FProgressStageControlled)
        ShowProgress();
}

void TfrmProcessControl::ShowProgress()
{
    // Rounded to the nearest whole percent, ties to even.
    FProgressBar->setValue(static_cast<int>(std::nearbyint(FThread->GetProgressStage() * 100)));
    const QString name = FThread->Name();
    setWindowTitle(GetProcessCaption(name));
    FLbProcName->setText(LabelText(name));
}
