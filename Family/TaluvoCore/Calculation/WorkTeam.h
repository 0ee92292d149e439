// A small team of threads kept for the lifetime of its owner, for work that
// is split many times a second into pieces of a millisecond or so (where
// starting threads for each would cost more than the piece). A job is a
// number of items; the caller and the team's threads take them one by one
// until none is left, so a thread that the system has put aside does not
// hold the others up: the job ends when its items are done, whoever did
// them. Between jobs the threads spin a little and then sleep. They start
// with the first job and are joined when the team is destroyed; a team of
// one thread starts none.
//
// One job at a time, from one calling thread; an item must not throw.
// What an item computes must depend on the item alone.
//
// Not the process's worker pool (Common/Parallel): a job of the pool goes
// through its queue and lock, some microseconds; a team's job is a ticket
// its own spinning threads read, well under one, and a solve runs hundreds
// of jobs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace TaluvoCalc {

class TWorkTeam
{
public:
    // threadCount: the threads, the caller included (0: one per core).
    explicit TWorkTeam(int32_t threadCount);
    ~TWorkTeam();
    TWorkTeam(const TWorkTeam&) = delete;
    TWorkTeam& operator=(const TWorkTeam&) = delete;

    size_t Size() const { return FSize; }

    // Calls item(i) once for each i in [0, items) and returns when all
    // are done. Items past the 65 535th are done by the caller alone.
    template <class TItem> void Run(size_t items, const TItem& item)
    {
        RunJob(
            items, [](const void* context, size_t i) { (*static_cast<const TItem*>(context))(i); }, &item);
    }

private:
    using TCall = void (*)(const void*, size_t);
    void RunJob(size_t items, TCall call, const void* context);
    void Start();
    void Work();
    // Takes and does the items of job generation until none is left.
    void Take(uint32_t generation);

    size_t FSize = 1;
    std::vector<std::thread> FThreads;
    bool FStarted = false;
    uint32_t FJob = 0; // the caller's count of jobs
    // The job, written before its ticket: the ticket holds the job's
    // generation (high 32 bits), its items and the next item to take (16
    // bits each).
    std::atomic<TCall> FCall{nullptr};
    std::atomic<const void*> FContext{nullptr};
    std::atomic<uint64_t> FTicket{0};
    std::atomic<uint32_t> FDone{0};       // items of the job done
    std::atomic<uint32_t> FGeneration{0}; // what the waiting threads watch
    std::atomic<bool> FStop{false};
};

} // namespace TaluvoCalc
