// A loop spread over worker threads: the indices [0, n) are taken in chunks
// from a shared counter until none are left or a stop is asked for; the
// calling thread is one of the workers. Each worker makes its own state (its
// scratch) on its own thread. What each index computes must depend on the
// index alone, so that the results do not depend on the thread count.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace TaluvoCalc {

// The workers for n indices in chunks: threadCount of them (0: one per
// core), at least one, never more than the chunks.
inline size_t WorkerCount(int32_t threadCount, size_t n, size_t chunk)
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = threadCount > 0 ? static_cast<size_t>(threadCount) : cores;
    return std::max<size_t>(1, std::min(threads, (n + chunk - 1) / chunk));
}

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
    std::vector<std::thread> pool;
    try {
        for (size_t t = 1; t < WorkerCount(threadCount, n, chunk); ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones running share the work.
    }
    work();
    for (std::thread& t : pool)
        t.join();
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

} // namespace TaluvoCalc
