// A loop spread over worker threads: the indices [0, n) are taken in chunks
// from a shared counter until none are left or a stop is asked for; the
// calling thread is one of the workers, the others come from the process's
// pool of threads (started once: on these machines starting and ending a
// thread costs a few hundred microseconds, more than many a loop). Each
// worker makes its own state (its scratch) on its own thread. What each
// index computes must depend on the index alone, so that the results do
// not depend on the thread count.
//
// Any thread may run loops, several at once (the calculation on its thread
// while the painters draw on the main thread): they share the pool's
// threads. The pool belongs to the library it is linked into (each
// deliverable has its own) and ends its threads when that library is
// unloaded.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// The workers for n indices in chunks: threadCount of them (0: one per
// core), at least one, never more than the chunks.
inline size_t WorkerCount(int32_t threadCount, size_t n, size_t chunk)
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = threadCount > 0 ? static_cast<size_t>(threadCount) : cores;
    return std::max<size_t>(1, std::min(threads, (n + chunk - 1) / chunk));
}

// The process's worker threads, one per core but the caller's, started
// with the first loop that asks for help and kept until the process ends.
// Loops from several threads at once, and loops within loops, share them:
// a loop's caller works on it too and never waits for a thread to come, so
// none waits on another. Between tasks a thread spins a little before it
// sleeps, and so does a caller waiting for its helpers, so that a thread
// split many times a second into pieces of a millisecond (the sparse
// solves) does not pay a wake-up for each piece.
class TWorkerPool
{
public:
    using TCall = void (*)(const void* context);

    static TWorkerPool& Instance();
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // Calls call(context) on the calling thread and on up to helpers of the
    // pool's threads, those free to take it while the caller's call runs;
    // returns when every call has returned. call must not throw.
    void Run(size_t helpers, TCall call, const void* context);

private:
    struct TTask
    {
        TCall Call;
        const void* Context;
        size_t Wanted, Started = 0; // under FMutex
        // The helpers in the call: a helper touches the task last when it
        // counts itself out.
        std::atomic<size_t> Running{0};
    };

    TWorkerPool();
    void Work();

    std::mutex FMutex;
    std::condition_variable FWake, FDone;
    std::deque<TTask*> FQueue;      // tasks that want more helpers
    std::atomic<size_t> FQueued{0}; // its size, for the spinning threads
    size_t FSleeping = 0;           // threads waiting on FWake
    bool FStopping = false;
    std::vector<std::thread> FThreads;
};

// Calls body(state, k) for every k in [0, n), state = makeState() made once
// per worker; stopped() is asked before every index. An exception in a
// worker stops the others and is rethrown here. Returns the number of
// indices done (n unless stopped).
template <class TMakeState, class TBody, class TStopped>
size_t ParallelFor(size_t n, size_t chunk, int32_t threadCount, const TMakeState& makeState, const TBody& body,
                   const TStopped& stopped)
{
    std::atomic<size_t> next{0}, finished{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto halted = [&] { return failed.load(std::memory_order_relaxed) || stopped(); };
    const auto work = [&] {
        try {
            auto state = makeState();
            for (size_t begin = next.fetch_add(chunk); begin < n && !halted(); begin = next.fetch_add(chunk))
                for (size_t k = begin; k < std::min(n, begin + chunk) && !halted(); ++k) {
                    body(state, k);
                    finished.fetch_add(1, std::memory_order_relaxed);
                }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            failed = true;
        }
    };
    using TWork = decltype(work);
    TWorkerPool::Instance().Run(
        WorkerCount(threadCount, n, chunk) - 1, [](const void* context) { (*static_cast<const TWork*>(context))(); },
        &work);
    if (failure)
        std::rethrow_exception(failure);
    return finished.load();
}

// The same without a stop.
template <class TMakeState, class TBody>
void ParallelFor(size_t n, size_t chunk, int32_t threadCount, const TMakeState& makeState, const TBody& body)
{
    ParallelFor(n, chunk, threadCount, makeState, body, [] { return false; });
}
