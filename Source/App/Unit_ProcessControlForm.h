// The progress window of the job runner: shows a job's name and progress
// while the job runs on its worker thread, and offers "Стоп". Made once at
// program start and reused for every job.
//
// A 1000 ms timer polls the job's name and progress on the main thread and
// closes the window at the first tick after the job's Execute returned.
// Stop, Esc anywhere in the window and the window's close button all ask
// the job to stop: the display freezes and the window stays until the job
// has returned. Main thread only.
#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TExecutorThread;

class TfrmProcessControl final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProcessControl(QWidget* parent = nullptr);
    ~TfrmProcessControl() override;

    // Runs the thread's job under the modal window and frees the thread
    // (waiting for its body); nothing when thread is nil. Returns why the
    // job raised, empty when it returned.
    QString Execute(std::unique_ptr<TExecutorThread> thread);
    // The stop request of the button and of Esc.
    void Stop();

    // The job's name up to its first line break.
    static QString GetProcessCaption(const QString& name);

    QLabel* lblInfo() const { return FLblInfo; }
    QLabel* lbProcName() const { return FLbProcName; }
    QProgressBar* ProcessProgressBar() const { return FProgressBar; }
    QPushButton* btnStop() const { return FBtnStop; }
    int SingleLineHeight() const { return FSingleLineHeight; }
    int SingleLineWndHeight() const { return FSingleLineWndHeight; }
    // The timer's ticks during the last Execute.
    int TickCount() const { return FTickCount; }

public slots:
    // Esc and the close button: the same as Stop while a job runs.
    void reject() override;

private:
    void ThreadTerminated();
    void Timer1Timer();
    void ShowProgress();

    QLabel* FLblInfo = nullptr;
    QLabel* FLbProcName = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QPushButton* FBtnStop = nullptr;
    QTimer* FTimer1 = nullptr;
    int FSingleLineHeight = 0;
    int FSingleLineWndHeight = 0;
    int FTickCount = 0;
    TExecutorThread* FThread = nullptr;
    bool FProcessStopped = false;
    bool FProgressStageControlled = false;
};
