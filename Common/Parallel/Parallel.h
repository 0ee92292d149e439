// A loop spread over worker threads: the indices [0, n) are taken in chunks
// from a shared counter until none are left or a stop is asked for; the
// calling thread is one of the workers, the others come from the process's
// pool of threads (started once: on these machines starting and ending a
// thread costs a few hundred microseconds, more than many a loop). Each
// worker makes its own state (its scratch) on its own thread. What each
// index computes must depend on the index alone, so that the results do
// not depend on the thread count.
//
// Work split many times a second into short items (the sparse solves of
// the finite-element plate: hundreds of jobs of some microseconds each)
// runs on the same threads by ParallelItems, through a job slot that the
// pool's spinning threads read without a lock: well under a microsecond a
// job where the queue costs some.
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
//
// A job of short items (RunItems) skips the queue and its lock: it is
// written into one of a few job slots and published by the slot's ticket,
// which the spinning threads poll with the queue's size. A thread joins by
// taking an item (at most the helpers asked for join), takes items until
// none is left and goes back to spinning; the caller takes items too and
// waits for the slot's done count. Sleeping threads are woken only for
// the helpers the spinning ones do not cover. With every slot in use, a
// job goes through the queue.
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

    // An item of a job of short items. Must not throw.
    using TItemCall = void (*)(const void* context, size_t item);
    // Does call(context, i) for every i in [0, items) on the calling
    // thread and on up to helpers of the pool's threads; returns when all
    // are done.
    void RunItems(size_t items, size_t helpers, TItemCall call, const void* context);

private:
    // A job of short items and its ticket: the job's generation (high 32
    // bits), the threads that joined it (8 bits) and the next item to take
    // (24 bits). A job is written only once all items of the last one are
    // done, while its ticket closes the slot (the next item past any job's
    // size), and published by the ticket's opening; so an item taken (the
    // ticket moved on within its generation) proves the job read after the
    // ticket to be the ticket's generation's.
    struct alignas(64) TSlot
    {
        std::atomic<bool> Held{false}; // by the caller whose job it is
        uint32_t Generation = 0;       // the last job's, under Held
        std::atomic<uint64_t> Ticket{0};
        std::atomic<TItemCall> Call{nullptr};
        std::atomic<const void*> Context{nullptr};
        std::atomic<uint32_t> Items{0}, Helpers{0};
        alignas(64) std::atomic<uint32_t> Done{0}; // items of the job done
    };
    static constexpr size_t SlotCount = 4;
    static constexpr uint32_t MostSlotItems = (1u << 24) - 2, MostSlotHelpers = 255;

    TWorkerPool();
    void Work();
    // Spins a little on the slots and the queue's size, doing the jobs of
    // the slots it joins, and spins anew after each; true with the lock
    // taken when the queue has tasks, false when the spinning ran out.
    // answered: the thread's last job joined in each slot.
    bool Spin(std::unique_lock<std::mutex>& lock, uint32_t (&answered)[SlotCount]);
    // Joins the slots' jobs that want helpers and does their items; true
    // when it joined one.
    bool JoinItems(uint32_t (&answered)[SlotCount]);
    // A slot's job wants helpers.
    bool WantsHelpers() const;
    // Wakes sleeping threads for helpers the spinning ones do not cover.
    void Wake(size_t helpers);
    // Takes and does the items of the slot's job generation, the first
    // (taken) given, until none is left.
    static void TakeItems(TSlot& slot, uint64_t generation, uint32_t first, uint32_t items, TItemCall call,
                          const void* context);
    // Calls the task's call with a chunk taken, when one is left.
    static void Join(TTask& task);

    TSlot FSlots[SlotCount];
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::shared_ptr<TTask>> FQueue; // tasks that want more helpers
    std::atomic<size_t> FQueued{0};            // its size, for the spinning threads
    std::atomic<size_t> FSleeping{0};          // threads waiting on FWake
    std::atomic<size_t> FToWake{0};            // of them, those to come out for slots' jobs (changed under FMutex)
    std::atomic<size_t> FSpinning{0};          // threads spinning (or doing a slot's items)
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
                // Counted once a chunk: a count shared by every index
                // would pass its cache line from core to core at each.
                size_t done = 0;
                for (size_t k = c * chunk; k < std::min(n, (c + 1) * chunk) && !halted(); ++k, ++done)
                    body(state, k);
                finished.fetch_add(done, std::memory_order_relaxed);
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

// Calls item(i) for every i in [0, items) on the calling thread and on up
// to threads - 1 of the pool's, through a job slot (see TWorkerPool): for
// jobs of short items run many times a second. An exception in an item
// skips the items not yet begun and is rethrown here. What an item
// computes must depend on the item alone.
template <class TItem> void ParallelItems(size_t items, size_t threads, const TItem& item)
{
    if (threads <= 1 || items <= 1) {
        for (size_t i = 0; i < items; ++i)
            item(i);
        return;
    }
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&](size_t i) {
        if (failed.load(std::memory_order_relaxed))
            return;
        try {
            item(i);
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    };
    using TWork = decltype(work);
    TWorkerPool::Instance().RunItems(
        items, threads - 1, [](const void* context, size_t i) { (*static_cast<const TWork*>(context))(i); }, &work);
    if (failure)
        std::rethrow_exception(failure);
}

// Calls body(first, last, k) for the k-th block [first, last) of [0, n),
// blocks of block indices, as ParallelItems does its items.
template <class TBody> void ParallelBlocks(size_t n, size_t block, size_t threads, const TBody& body)
{
    ParallelItems((n + block - 1) / block, threads,
                  [&](size_t k) { body(k * block, std::min(n, (k + 1) * block), k); });
}
