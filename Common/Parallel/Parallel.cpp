#include "Common/Parallel/Parallel.h"

#include <algorithm>
#include <system_error>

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

void TWorkerPool::Run(size_t chunks, size_t helpers, TCall call, const void* context)
{
    helpers = std::min(helpers, FThreads.size());
    if (helpers == 0 || chunks <= 1) {
        TTask task(chunks, call, context);
        Join(task);
        return;
    }
    const std::shared_ptr<TTask> task(new TTask(chunks, call, context));
    size_t sleeping = 0;
    {
        const std::lock_guard lock(FMutex);
        task->FWanted = helpers;
        FQueue.push_back(task);
        FQueued.store(FQueue.size(), std::memory_order_release);
        sleeping = FSleeping;
    }
    // Threads spinning come without a wake-up; sleeping ones are woken
    // only for the helpers the spinning ones do not cover.
    const size_t spinning = FSpinning.load(std::memory_order_acquire);
    if (sleeping > 0 && spinning + 1 == helpers)
        FWake.notify_one();
    else if (sleeping > 0 && spinning + 1 < helpers)
        FWake.notify_all();
    Join(*task);
    // No chunk is taken from now on; those taken are waited for.
    const auto taken = static_cast<uint32_t>(
        std::min<uint64_t>(task->FNext.fetch_or(TTask::Closed, std::memory_order_acq_rel) & ~TTask::Closed, chunks));
    if (!task->FPopped.load(std::memory_order_acquire)) {
        const std::lock_guard lock(FMutex);
        // Threads that have not come by now are not waited for.
        if (task->FStarted < task->FWanted) {
            FQueue.erase(std::find(FQueue.begin(), FQueue.end(), task));
            FQueued.store(FQueue.size(), std::memory_order_release);
        }
    }
    for (int32_t round = 0;; ++round) {
        const uint32_t done = task->FDone.load(std::memory_order_acquire);
        if (done == taken)
            return;
        if (round < SpinRounds)
            SpinPause();
        else
            task->FDone.wait(done, std::memory_order_acquire);
    }
}

void TWorkerPool::Join(TTask& task)
{
    size_t chunk = 0;
    if (task.Take(chunk))
        task.FCall(task.FContext, task, chunk);
}

void TWorkerPool::Work()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        if (FStopping)
            return;
        if (FQueue.empty()) {
            // Spin a little on the queue's size, then sleep.
            // (Trying the lock only, so that the spinning threads do not
            // queue on it before the callers.)
            lock.unlock();
            FSpinning.fetch_add(1, std::memory_order_acq_rel);
            for (int32_t round = 0; round < SpinRounds; ++round) {
                if (FQueued.load(std::memory_order_acquire) != 0 && lock.try_lock())
                    break;
                SpinPause();
            }
            FSpinning.fetch_sub(1, std::memory_order_acq_rel);
            if (!lock.owns_lock())
                lock.lock();
            if (!FQueue.empty() || FStopping)
                continue;
            ++FSleeping;
            FWake.wait(lock, [&] { return FStopping || !FQueue.empty(); });
            --FSleeping;
            continue;
        }
        std::shared_ptr<TTask> task = FQueue.front();
        if (++task->FStarted == task->FWanted) {
            task->FPopped.store(true, std::memory_order_release);
            FQueue.pop_front();
            FQueued.store(FQueue.size(), std::memory_order_release);
        }
        lock.unlock();
        Join(*task);
        task.reset();
        lock.lock();
    }
}
