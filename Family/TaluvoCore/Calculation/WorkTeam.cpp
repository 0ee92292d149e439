#include "Family/TaluvoCore/Calculation/WorkTeam.h"
#include "Common/Parallel/Parallel.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace TaluvoCalc {

namespace {

// Waits until value is not old; returns it.
uint32_t WaitWhile(const std::atomic<uint32_t>& value, uint32_t old)
{
    for (int32_t round = 0;; ++round) {
        const uint32_t now = value.load(std::memory_order_acquire);
        if (now != old)
            return now;
        if (round < SpinRounds)
            SpinPause();
        else
            value.wait(old, std::memory_order_acquire);
    }
}

} // namespace

TWorkTeam::TWorkTeam(int32_t threadCount) : FSize(WorkerCount(threadCount, std::numeric_limits<uint32_t>::max(), 1)) {}

TWorkTeam::~TWorkTeam()
{
    if (FThreads.empty())
        return;
    FStop.store(true, std::memory_order_relaxed);
    FGeneration.store(++FJob, std::memory_order_release);
    FGeneration.notify_all();
    for (std::thread& t : FThreads)
        t.join();
}

void TWorkTeam::Start()
{
    FStarted = true;
    try {
        for (size_t t = 1; t < FSize; ++t)
            FThreads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started share the work.
    }
    FSize = FThreads.size() + 1;
}

void TWorkTeam::Work()
{
    for (uint32_t seen = 0;;) {
        seen = WaitWhile(FGeneration, seen);
        if (FStop.load(std::memory_order_relaxed))
            return;
        Take(seen);
    }
}

// A ticket of another generation, or past its items, ends the taking. An
// item taken (the ticket moved on within its generation) proves the job
// read before to be this generation's: the next job is written only after
// all items of this one are done.
void TWorkTeam::Take(uint32_t generation)
{
    const TCall call = FCall.load(std::memory_order_relaxed);
    const void* context = FContext.load(std::memory_order_relaxed);
    uint64_t ticket = FTicket.load(std::memory_order_acquire);
    for (;;) {
        const auto items = static_cast<uint32_t>((ticket >> 16) & 0xFFFF),
                   next = static_cast<uint32_t>(ticket & 0xFFFF);
        if (static_cast<uint32_t>(ticket >> 32) != generation || next >= items)
            return;
        if (!FTicket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        call(context, next);
        if (FDone.fetch_add(1, std::memory_order_acq_rel) + 1 == items)
            FDone.notify_one();
        ticket = FTicket.load(std::memory_order_acquire);
    }
}

void TWorkTeam::RunJob(size_t items, TCall call, const void* context)
{
    constexpr size_t MostItems = 0xFFFF;
    if (items > 1 && FSize > 1 && !FStarted)
        Start();
    if (items <= 1 || FThreads.empty()) {
        for (size_t i = 0; i < items; ++i)
            call(context, i);
        return;
    }
    const auto count = static_cast<uint32_t>(std::min(items, MostItems));
    const uint32_t generation = ++FJob;
    FCall.store(call, std::memory_order_relaxed);
    FContext.store(context, std::memory_order_relaxed);
    FDone.store(0, std::memory_order_relaxed);
    FTicket.store(static_cast<uint64_t>(generation) << 32 | static_cast<uint64_t>(count) << 16,
                  std::memory_order_release);
    FGeneration.store(generation, std::memory_order_release);
    FGeneration.notify_all();
    Take(generation);
    for (size_t i = count; i < items; ++i)
        call(context, i);
    for (int32_t round = 0;; ++round) {
        const uint32_t done = FDone.load(std::memory_order_acquire);
        if (done == count)
            return;
        if (round < SpinRounds)
            SpinPause();
        else
            FDone.wait(done, std::memory_order_acquire);
    }
}

} // namespace TaluvoCalc
