/*
 * A process-wide pool of hardware threads minus one that run a call alongside the calling thread.
 * Run puts a task that lives on its own stack in the queue and wakes helpers. It runs the call
 * itself, then withdraws the task so that late helpers skip it, and waits for those that started.
 * All queue and counter changes happen under FMutex.
 */
#include "Family/TaluvoCore/Calculation/Parallel.h"

#include <algorithm>
#include <system_error>

namespace TaluvoCalc {

TWorkerPool& TWorkerPool::Instance()
{
    static TWorkerPool pool;
    return pool;
}

TWorkerPool::TWorkerPool()
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    try {
        for (size_t t = 1; t < cores; ++t)
            FThreads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones running share the work.
    }
}

TWorkerPool::~TWorkerPool()
{
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    for (std::thread& t : FThreads)
        t.join();
}

void TWorkerPool::Run(size_t helpers, TCall call, const void* context)
{
    helpers = std::min(helpers, FThreads.size());
    if (helpers == 0) {
        call(context);
        return;
    }
    TTask task{call, context, helpers};
    {
        const std::lock_guard lock(FMutex);
        FQueue.push_back(&task);
    }
    if (helpers == 1)
        FWake.notify_one();
    else
        FWake.notify_all();
    call(context);
    std::unique_lock lock(FMutex);
    // Threads that have not come by now are not waited for.
    if (task.Started < task.Wanted)
        FQueue.erase(std::find(FQueue.begin(), FQueue.end(), &task));
    // The task is on this stack frame, so Run must not return while a helper still runs it.
    // Running is raised under the lock before a helper calls, so none is missed.
    FDone.wait(lock, [&] { return task.Running == 0; });
}

void TWorkerPool::Work()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [&] { return FStopping || !FQueue.empty(); });
        if (FStopping)
            return;
        TTask& task = *FQueue.front();
        // The task leaves the queue once its Wanted-th helper takes it; later wakers see the next
        // task or wait again.
        if (++task.Started == task.Wanted)
            FQueue.pop_front();
        ++task.Running;
        // The call runs unlocked so the helpers and Run's own call proceed at once.
        lock.unlock();
        task.Call(task.Context);
        lock.lock();
        if (--task.Running == 0)
            FDone.notify_all();
    }
}

} // namespace TaluvoCalc
