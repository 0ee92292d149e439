#include "Common/Parallel/Parallel.h"

#include <algorithm>
#include <system_error>

namespace {

// How long a thread spins before it sleeps: long enough to cover the short
// serial stretches between the pieces of one solve (some tens of
// microseconds), short enough not to keep the cores busy between solves.
constexpr int32_t SpinRounds = 4000;

inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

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
    size_t sleeping = 0;
    {
        const std::lock_guard lock(FMutex);
        FQueue.push_back(&task);
        FQueued.store(FQueue.size(), std::memory_order_release);
        sleeping = FSleeping;
    }
    if (sleeping > 0 && helpers == 1)
        FWake.notify_one();
    else if (sleeping > 0)
        FWake.notify_all();
    call(context);
    {
        const std::lock_guard lock(FMutex);
        // Threads that have not come by now are not waited for.
        if (task.Started < task.Wanted) {
            FQueue.erase(std::find(FQueue.begin(), FQueue.end(), &task));
            FQueued.store(FQueue.size(), std::memory_order_release);
        }
    }
    for (int32_t round = 0; round < SpinRounds; ++round) {
        if (task.Running.load(std::memory_order_acquire) == 0)
            return;
        Pause();
    }
    std::unique_lock lock(FMutex);
    FDone.wait(lock, [&] { return task.Running.load(std::memory_order_acquire) == 0; });
}

void TWorkerPool::Work()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        if (FStopping)
            return;
        if (FQueue.empty()) {
            // Spin a little on the queue's size, then sleep.
            lock.unlock();
            for (int32_t round = 0; round < SpinRounds && FQueued.load(std::memory_order_acquire) == 0; ++round)
                Pause();
            lock.lock();
            ++FSleeping;
            FWake.wait(lock, [&] { return FStopping || !FQueue.empty(); });
            --FSleeping;
            continue;
        }
        TTask& task = *FQueue.front();
        if (++task.Started == task.Wanted) {
            FQueue.pop_front();
            FQueued.store(FQueue.size(), std::memory_order_release);
        }
        task.Running.fetch_add(1, std::memory_order_relaxed);
        lock.unlock();
        task.Call(task.Context);
        // The last touch of the task: its caller may return as soon as it
        // sees no helper running.
        const bool last = task.Running.fetch_sub(1, std::memory_order_acq_rel) == 1;
        lock.lock();
        if (last)
            FDone.notify_all();
    }
}
