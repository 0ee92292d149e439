// The threads of the finite-element plate's solves: a share of the
// process's worker pool (Common/Parallel) for work that is split many
// times a second into pieces of a millisecond or so. A job is a number of
// items; the caller and up to Size() - 1 of the pool's threads take them
// one by one until none is left, so a thread that the system has put
// aside does not hold the others up: the job ends when its items are
// done, whoever did them. A job goes through the pool's job slots, which
// its spinning threads read without a lock, so a solve's hundreds of jobs
// do not each pay the pool's queue. A team of one thread runs its items
// on the caller and never starts the pool.
//
// Any thread may run jobs, several teams at once; an exception in an item
// skips the items not yet begun and reaches the caller. What an item
// computes must depend on the item alone.
#pragma once

#include "Common/Parallel/Parallel.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace TaluvoCalc {

class TWorkTeam
{
public:
    // threadCount: the threads, the caller included (0: one per core).
    explicit TWorkTeam(int32_t threadCount) : FSize(WorkerCount(threadCount, std::numeric_limits<uint32_t>::max(), 1))
    {
    }
    TWorkTeam(const TWorkTeam&) = delete;
    TWorkTeam& operator=(const TWorkTeam&) = delete;

    size_t Size() const { return FSize; }

    // Calls item(i) once for each i in [0, items) and returns when all
    // are done.
    template <class TItem> void Run(size_t items, const TItem& item) { ParallelItems(items, FSize, item); }

private:
    size_t FSize;
};

} // namespace TaluvoCalc
