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
#include <memory>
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

// How long a waiting thread spins before it sleeps: long enough to cover
// the short serial stretches between the pieces of one solve (some tens of
// microseconds), short enough not to keep the cores busy between solves.
inline constexpr int32_t SpinRounds = 4000;

// One round of a spinning wait.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The process's worker threads, one per core but the caller's, started
// with the first loop that asks for help and kept until the process ends.
// Loops from several threads at once, and loops within loops, share them:
// a loop's caller works on it too and never waits for a thread to come, so
// none waits on another.
//
// A task is a number of chunks taken one by one from a counter of the
// task's own record (shared by the caller and the helpers that came, not on
// the caller's stack): the caller's data is touched only while a chunk is
// held, so the task ends when its chunks are done, whoever did them, and a
// helper that comes late, or is put aside by the system, holds nobody up.
// Between tasks a thread spins a little before it sleeps, and so does a
// caller waiting for its last chunks, so that work split many times a
// second into pieces of a millisecond (the sparse solves) does not pay a
// wake-up for each piece.
class TWorkerPool
{
public:
    class TTask;
    // Does chunk first and then those it takes from task (TTask::Take),
    // releasing each (TTask::Release) once it took the next; releases the
    // last one. Must not throw.
    using TCall = void (*)(const void* context, TTask& task, size_t first);

    // A task's record: its chunk counter and its done count.
    class TTask
    {
    public:
        // The next chunk into chunk; false when none is left or the task
        // is closed.
        bool Take(size_t& chunk)
        {
            uint64_t next = FNext.load(std::memory_order_relaxed);
            for (;;) {
                if ((next & Closed) != 0 || next >= FChunks)
                    return false;
                if (FNext.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
                    break;
            }
            chunk = static_cast<size_t>(next);
            return true;
        }
        // A held chunk is done; nothing of the caller's may be touched after
        // the last release.
        void Release()
        {
            FDone.fetch_add(1, std::memory_order_acq_rel);
            FDone.notify_all();
        }

    private:
        friend class TWorkerPool;
        static constexpr uint64_t Closed = uint64_t{1} << 63;
        TTask(size_t chunks, TCall call, const void* context) : FChunks(chunks), FCall(call), FContext(context) {}

        const uint64_t FChunks;
        const TCall FCall;
        const void* const FContext;
        std::atomic<uint64_t> FNext{0};
        std::atomic<uint32_t> FDone{0};
        size_t FWanted = 0, FStarted = 0; // helpers, under the pool's mutex
        std::atomic<bool> FPopped{false}; // all wanted helpers came: out of the queue
    };

    static TWorkerPool& Instance();
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // Does chunks chunks by call on the calling thread and on up to helpers
    // of the pool's threads, those free to come while chunks are left;
    // returns when every chunk taken is done. The caller's call stops
    // taking when it likes (a stop, a failure): the chunks nobody took are
    // not done.
    void Run(size_t chunks, size_t helpers, TCall call, const void* context);

private:
    TWorkerPool();
    void Work();
    // Calls the task's call with a chunk taken, when one is left.
    static void Join(TTask& task);

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::shared_ptr<TTask>> FQueue; // tasks that want more helpers
    std::atomic<size_t> FQueued{0};            // its size, for the spinning threads
    size_t FSleeping = 0;                      // threads waiting on FWake
    std::atomic<size_t> FSpinning{0};          // threads spinning on FQueued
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
    std::atomic<size_t> finished{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto halted = [&] { return failed.load(std::memory_order_relaxed) || stopped(); };
    // Runs with chunk c held; takes the next before it releases one, and
    // makes and drops its state while it holds one.
    const auto work = [&](TWorkerPool::TTask& task, size_t c) {
        try {
            auto state = makeState();
            for (size_t next = 0;; c = next) {
                for (size_t k = c * chunk; k < std::min(n, (c + 1) * chunk) && !halted(); ++k) {
                    body(state, k);
                    finished.fetch_add(1, std::memory_order_relaxed);
                }
                if (halted() || !task.Take(next))
                    break;
                task.Release();
            }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            failed = true;
        }
        task.Release();
    };
    using TWork = decltype(work);
    const size_t chunks = (n + chunk - 1) / chunk;
    TWorkerPool::Instance().Run(
        chunks, WorkerCount(threadCount, n, chunk) - 1,
        [](const void* context, TWorkerPool::TTask& task, size_t first) {
            (*static_cast<const TWork*>(context))(task, first);
        },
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
