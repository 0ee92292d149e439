#include "Source/App/Unit_ExecutorThread.h"

#include <QDebug>

#include <cerrno>
#include <exception>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// One step below normal priority: a nice value one above the program's.
// On Linux the nice value belongs to the calling thread, and threads it
// starts take it over.
void LowerThisThreadsPriority()
{
    const id_t thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0)
        return;
    if (setpriority(PRIO_PROCESS, thread, current + 1) != 0)
        qDebug() << "The job's thread keeps its priority";
}

} // namespace

TExecutorThread::TExecutorThread(TRef<IExecutorController> executor) : FExecutor(std::move(executor)) {}

TExecutorThread::~TExecutorThread() { wait(); }

QString TExecutorThread::Name() const { return FExecutor && !Terminated() ? FExecutor->GetName() : QString(); }

double TExecutorThread::GetProgressStage() const
{
    return FExecutor && !Terminated() ? FExecutor->GetProgressStage() : 0.0;
}

int32_t TExecutorThread::NameLineCount() const { return FExecutor ? FExecutor->GetNameLineCount() : 1; }

void TExecutorThread::Terminate()
{
    if (FExecutor && !FTerminated.exchange(true))
        FExecutor->Terminate();
    FTerminated.store(true);
    requestInterruption();
}

void TExecutorThread::run()
{
    LowerThisThreadsPriority();
    const TRef<IExecutorController> executor = FExecutor;
    if (!executor)
        return;
    try {
        executor->Execute();
        return;
    } catch (const std::bad_alloc&) {
        FFailureText = QStringLiteral("недостаточно памяти");
    } catch (const std::exception& error) {
        FFailureText = QString::fromUtf8(error.what());
    } catch (...) {
    }
    // An exception that says nothing still says that the job failed.
    if (FFailureText.isEmpty())
        FFailureText = QStringLiteral("непредвиденная ошибка");
    qWarning().noquote() << "The job ended with an exception:" << FFailureText;
}

QString TExecutorThread::FailureText() const { return isFinished() ? FFailureText : QString(); }
