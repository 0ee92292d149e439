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
        sleeping = FSleeping.load(std::memory_order_relaxed);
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

namespace {

constexpr uint64_t NextBits = 24, NextMask = (uint64_t{1} << NextBits) - 1, OneJoined = uint64_t{1} << NextBits;

uint32_t NextOf(uint64_t ticket) { return static_cast<uint32_t>(ticket & NextMask); }
uint32_t JoinedOf(uint64_t ticket) { return static_cast<uint32_t>((ticket >> NextBits) & 0xFF); }
uint64_t GenerationOf(uint64_t ticket) { return ticket >> 32; }

// A job of items run as a task of the queue: a chunk is an item.
struct TItemsTask
{
    TWorkerPool::TItemCall Call;
    const void* Context;
};

void RunItemsTask(const void* context, TWorkerPool::TTask& task, size_t first)
{
    const auto& job = *static_cast<const TItemsTask*>(context);
    for (size_t item = first, next = 0;; item = next) {
        job.Call(job.Context, item);
        if (!task.Take(next))
            break;
        task.Release();
    }
    task.Release();
}

} // namespace

void TWorkerPool::RunItems(size_t items, size_t helpers, TItemCall call, const void* context)
{
    helpers = std::min({helpers, FThreads.size(), items > 0 ? items - 1 : 0});
    if (helpers == 0) {
        for (size_t i = 0; i < items; ++i)
            call(context, i);
        return;
    }
    TSlot* slot = nullptr;
    if (items <= MostSlotItems)
        for (TSlot& s : FSlots)
            if (!s.Held.load(std::memory_order_relaxed) && !s.Held.exchange(true, std::memory_order_acquire)) {
                slot = &s;
                break;
            }
    if (!slot) {
        const TItemsTask task{call, context};
        Run(items, helpers, RunItemsTask, &task);
        return;
    }
    const auto count = static_cast<uint32_t>(items);
    const uint64_t generation = ++slot->Generation;
    // The slot is closed while its job is written (no item to take), so
    // that a thread that reads the new job's size or helpers cannot take
    // an item with the last job's ticket.
    slot->Ticket.store(generation << 32 | NextMask, std::memory_order_relaxed);
    slot->Call.store(call, std::memory_order_relaxed);
    slot->Context.store(context, std::memory_order_relaxed);
    slot->Done.store(0, std::memory_order_relaxed);
    slot->Helpers.store(static_cast<uint32_t>(std::min<size_t>(helpers, MostSlotHelpers)), std::memory_order_release);
    slot->Items.store(count, std::memory_order_release);
    // Opened sequentially consistent with the sleepers' count: a thread
    // going to sleep either is counted here or sees the job.
    slot->Ticket.store(generation << 32, std::memory_order_seq_cst);
    Wake(helpers);
    uint64_t ticket = slot->Ticket.load(std::memory_order_acquire);
    for (;;) {
        if (GenerationOf(ticket) != generation || NextOf(ticket) >= count)
            break;
        if (slot->Ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                               std::memory_order_acquire)) {
            TakeItems(*slot, generation, NextOf(ticket), count, call, context);
            break;
        }
    }
    for (int32_t round = 0;; ++round) {
        const uint32_t done = slot->Done.load(std::memory_order_acquire);
        if (done == count)
            break;
        if (round < SpinRounds)
            SpinPause();
        else
            slot->Done.wait(done, std::memory_order_acquire);
    }
    slot->Held.store(false, std::memory_order_release);
}

void TWorkerPool::TakeItems(TSlot& slot, uint64_t generation, uint32_t first, uint32_t items, TItemCall call,
                            const void* context)
{
    for (uint32_t item = first;;) {
        call(context, item);
        if (slot.Done.fetch_add(1, std::memory_order_acq_rel) + 1 == items)
            slot.Done.notify_one();
        uint64_t ticket = slot.Ticket.load(std::memory_order_acquire);
        for (;;) {
            if (GenerationOf(ticket) != generation || NextOf(ticket) >= items)
                return;
            if (slot.Ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                                  std::memory_order_acquire))
                break;
        }
        item = NextOf(ticket);
    }
}

// The job's size and helpers are read after the ticket and before the
// item that joins is taken, its call after: each read is the ticket's
// generation's when the taking succeeds (a later job's size is written
// after its slot was closed, so the taking would fail; the next job is
// written only after this one's items are all done, that item among them).
//
// A thread that finds a job that wants helpers but has no item left
// answers it all the same (counted as joined, once a job), so that the
// threads a job asked for, and only those, go on spinning for the next.
bool TWorkerPool::JoinItems(uint32_t (&answered)[SlotCount])
{
    bool joined = false;
    for (size_t k = 0; k < SlotCount; ++k) {
        TSlot& slot = FSlots[k];
        uint64_t ticket = slot.Ticket.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t items = slot.Items.load(std::memory_order_acquire),
                           helpers = slot.Helpers.load(std::memory_order_acquire);
            const auto generation = static_cast<uint32_t>(GenerationOf(ticket));
            if (JoinedOf(ticket) >= helpers || NextOf(ticket) > items || answered[k] == generation)
                break;
            const bool take = NextOf(ticket) < items;
            if (slot.Ticket.compare_exchange_weak(ticket, ticket + OneJoined + (take ? 1 : 0),
                                                  std::memory_order_acq_rel, std::memory_order_acquire)) {
                answered[k] = generation;
                joined = true;
                if (take)
                    TakeItems(slot, generation, NextOf(ticket), items, slot.Call.load(std::memory_order_relaxed),
                              slot.Context.load(std::memory_order_relaxed));
                break;
            }
        }
    }
    return joined;
}

bool TWorkerPool::WantsHelpers() const
{
    for (const TSlot& slot : FSlots) {
        const uint64_t ticket = slot.Ticket.load(std::memory_order_seq_cst);
        if (NextOf(ticket) < slot.Items.load(std::memory_order_acquire) &&
            JoinedOf(ticket) < slot.Helpers.load(std::memory_order_acquire))
            return true;
    }
    return false;
}

void TWorkerPool::Wake(size_t helpers)
{
    const size_t sleeping = FSleeping.load(std::memory_order_seq_cst);
    if (sleeping == 0)
        return;
    const size_t spinning = FSpinning.load(std::memory_order_seq_cst);
    if (spinning >= helpers || FToWake.load(std::memory_order_relaxed) >= std::min(helpers - spinning, sleeping))
        return; // enough spin, or were woken and are on their way
    // The caller never waits for the lock (a thread that holds it may be
    // put aside by the system): the helpers it would have woken are only
    // missed for this job, whose items the caller takes itself.
    // (A thread counted as sleeping is past its last look at the slots
    // only once it waits.)
    std::unique_lock lock(FMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    // The threads woken come out to spin even where the job is done by
    // then: the next one may want them.
    const size_t asleep = FSleeping.load(std::memory_order_relaxed), woken = std::min(helpers - spinning, asleep);
    if (woken <= FToWake.load(std::memory_order_relaxed))
        return;
    FToWake.store(woken, std::memory_order_relaxed);
    lock.unlock();
    if (woken == asleep)
        FWake.notify_all();
    else
        for (size_t k = 0; k < woken; ++k)
            FWake.notify_one();
}

// Every so many rounds a spinning thread gives its core away: where the
// machine has more threads to run than cores, the threads waiting for work
// would otherwise take the time of the caller that is to give it.
constexpr int32_t YieldEvery = 64;

bool TWorkerPool::Spin(std::unique_lock<std::mutex>& lock, uint32_t (&answered)[SlotCount])
{
    // (Trying the lock only, so that the spinning threads do not queue on
    // it before the callers.)
    FSpinning.fetch_add(1, std::memory_order_seq_cst);
    bool queued = false;
    for (int32_t round = 0; round < SpinRounds; ++round) {
        if (JoinItems(answered))
            round = 0;
        else if (FQueued.load(std::memory_order_acquire) != 0 && lock.try_lock()) {
            queued = true;
            break;
        } else if (round % YieldEvery == YieldEvery - 1)
            std::this_thread::yield();
        else
            SpinPause();
    }
    FSpinning.fetch_sub(1, std::memory_order_seq_cst);
    return queued;
}

void TWorkerPool::Work()
{
    std::unique_lock lock(FMutex, std::defer_lock);
    uint32_t answered[SlotCount] = {}; // the last job of each slot this thread joined
    for (;;) {
        if (!Spin(lock, answered))
            lock.lock();
        if (FStopping)
            return;
        if (!FQueue.empty()) {
            std::shared_ptr<TTask> task = FQueue.front();
            if (++task->FStarted == task->FWanted) {
                task->FPopped.store(true, std::memory_order_release);
                FQueue.pop_front();
                FQueued.store(FQueue.size(), std::memory_order_release);
            }
            lock.unlock();
            Join(*task);
            continue;
        }
        // Counted before the last look at the slots (sequentially
        // consistent with a caller's ticket): a job published after it
        // wakes this thread.
        FSleeping.fetch_add(1, std::memory_order_seq_cst);
        FWake.wait(lock, [&] {
            if (FToWake.load(std::memory_order_relaxed) == 0)
                return FStopping || !FQueue.empty() || WantsHelpers();
            FToWake.fetch_sub(1, std::memory_order_relaxed);
            return true;
        });
        FSleeping.fetch_sub(1, std::memory_order_seq_cst);
        if (FStopping)
            return;
        lock.unlock();
    }
}
