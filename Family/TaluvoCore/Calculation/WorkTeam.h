// A share of the process's worker pool for work that is split many times a
// second into pieces of a millisecond or so (the sparse solves and products
// of a plate): a job is a number of items; the caller and the pool's
// threads take them one by one until none is left, so a thread that the
// system has put aside does not hold the others up. The pool's threads
// spin a little between jobs, so the next job of a solve finds them awake.
// A team of one thread runs every item on the caller.
//
// One job at a time, from one calling thread; an item must not throw.
// What an item computes must depend on the item alone.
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

    size_t Size() const { return FSize; }

    // Calls item(i) once for each i in [0, items) and returns when all
    // are done.
    template <class TItem> void Run(size_t items, const TItem& item)
    {
        if (items <= 1 || FSize == 1) {
            for (size_t i = 0; i < items; ++i)
                item(i);
            return;
        }
        ParallelFor(
            items, 1, static_cast<int32_t>(FSize), [] { return 0; }, [&](int, size_t i) { item(i); });
    }

private:
    size_t FSize = 1;
};

} // namespace TaluvoCalc
