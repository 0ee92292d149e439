#include "Common/Parallel/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Loops run from several threads at once, each with loops within its
// indices, share the process's workers: every index of every loop is done
// exactly once, and no loop waits for another to end.
TEST(ParallelFor, LoopsAtOnceAndWithinLoopsEachDoEveryIndexOnce)
{
    constexpr size_t Outer = 40, Inner = 200;
    constexpr int32_t Callers = 3;
    std::vector<std::vector<std::atomic<int32_t>>> counts(Callers);
    for (auto& c : counts)
        c = std::vector<std::atomic<int32_t>>(Outer * Inner);
    std::vector<std::thread> callers;
    for (int32_t t = 0; t < Callers; ++t)
        callers.emplace_back([&, t] {
            ParallelFor(
                Outer, 1, 0, [] { return 0; },
                [&](int&, size_t i) {
                    ParallelFor(
                        Inner, 16, 4, [] { return 0; },
                        [&](int&, size_t j) { counts[static_cast<size_t>(t)][i * Inner + j].fetch_add(1); });
                });
        });
    for (std::thread& c : callers)
        c.join();
    for (int32_t t = 0; t < Callers; ++t)
        for (size_t k = 0; k < Outer * Inner; ++k)
            ASSERT_EQ(counts[static_cast<size_t>(t)][k].load(), 1) << "caller " << t << ", index " << k;
}

// An exception in one index stops the loop and reaches its caller; the
// workers go on serving the next loop.
TEST(ParallelFor, AnExceptionReachesTheCallerAndTheNextLoopRuns)
{
    std::atomic<size_t> done{0};
    EXPECT_THROW(ParallelFor(
                     10'000, 8, 0, [] { return 0; },
                     [&](int&, size_t k) {
                         if (k == 123)
                             throw std::runtime_error("index 123");
                         done.fetch_add(1);
                     }),
                 std::runtime_error);
    EXPECT_LT(done.load(), 10'000u - 1);
    std::vector<int32_t> marks(5'000, 0);
    const size_t count = ParallelFor(
        marks.size(), 8, 0, [] { return 0; }, [&](int&, size_t k) { ++marks[k]; }, [] { return false; });
    EXPECT_EQ(count, marks.size());
    EXPECT_EQ(marks, std::vector<int32_t>(marks.size(), 1));
}

// The program's two callers at once: one thread splits its work into many
// small jobs in a row (a solve), another runs long loops of which some
// fail (a picture whose drawing throws). Neither loses an index to the
// other, nor sees the other's failure, and the pool serves both to the end.
TEST(ParallelFor, SmallJobsAndFailingLoopsAtOnceKeepTheirOwnResults)
{
    constexpr int32_t Jobs = 2000, Loops = 40;
    constexpr size_t Items = 40, Indices = 3000;
    std::vector<std::atomic<int32_t>> items(Items);
    std::thread solver([&] {
        for (int32_t job = 0; job < Jobs; ++job)
            ParallelFor(
                job % 2 == 0 ? 3 : Items, 1, 0, [] { return 0; },
                [&](int, size_t i) { items[i].fetch_add(1, std::memory_order_relaxed); });
    });
    int32_t failures = 0;
    for (int32_t loop = 0; loop < Loops; ++loop) {
        std::vector<int32_t> marks(Indices, 0);
        const bool fail = loop % 4 == 3;
        try {
            ParallelFor(
                Indices, 16, 0, [] { return 0; },
                [&](int, size_t k) {
                    if (fail && k == Indices / 2)
                        throw std::runtime_error("loop " + std::to_string(loop));
                    ++marks[k];
                });
            EXPECT_FALSE(fail) << "loop " << loop;
            EXPECT_EQ(marks, std::vector<int32_t>(Indices, 1)) << "loop " << loop;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(fail) << e.what();
            EXPECT_EQ(std::string(e.what()), "loop " + std::to_string(loop));
            ++failures;
        }
    }
    solver.join();
    EXPECT_EQ(failures, Loops / 4);
    for (size_t i = 0; i < Items; ++i)
        EXPECT_EQ(items[i].load(), i < 3 ? Jobs : Jobs / 2) << "item " << i;
}

// Jobs of short items from more callers at once than the pool has job
// slots (those left over go through the queue), on differing thread
// counts, of differing sizes in a row (a thread that comes late to a job
// must not take the items of the next): every item of every job is done
// exactly once.
TEST(ParallelItems, JobsFromManyCallersEachDoEveryItemOnce)
{
    constexpr int32_t Callers = 6, Jobs = 3000;
    constexpr size_t Items = 40;
    std::vector<std::vector<std::atomic<int32_t>>> runs(Callers);
    for (auto& r : runs)
        r = std::vector<std::atomic<int32_t>>(Items);
    std::vector<std::thread> callers;
    for (int32_t t = 0; t < Callers; ++t)
        callers.emplace_back([&, t] {
            const size_t threads = t == 0 ? std::thread::hardware_concurrency() : static_cast<size_t>(t + 1);
            for (int32_t job = 0; job < Jobs; ++job)
                ParallelItems(job % 2 == 0 ? 3 : Items, threads, [&](size_t i) {
                    runs[static_cast<size_t>(t)][i].fetch_add(1, std::memory_order_relaxed);
                });
        });
    for (std::thread& c : callers)
        c.join();
    for (int32_t t = 0; t < Callers; ++t)
        for (size_t i = 0; i < Items; ++i)
            ASSERT_EQ(runs[static_cast<size_t>(t)][i].load(), i < 3 ? Jobs : Jobs / 2)
                << "caller " << t << ", item " << i;
}

// Jobs of items within the indices of a loop and within other items (a
// solve run from a task of the pool) neither wait on each other nor lose
// an item.
TEST(ParallelItems, JobsWithinLoopsAndItemsDoEveryItemOnce)
{
    constexpr size_t Outer = 24, Middle = 8, Inner = 16;
    std::vector<std::atomic<int32_t>> counts(Outer * Middle * Inner);
    ParallelFor(
        Outer, 1, 0, [] { return 0; },
        [&](int&, size_t i) {
            ParallelItems(Middle, 4, [&](size_t j) {
                ParallelItems(Inner, 3, [&](size_t k) { counts[(i * Middle + j) * Inner + k].fetch_add(1); });
            });
        });
    for (size_t k = 0; k < counts.size(); ++k)
        ASSERT_EQ(counts[k].load(), 1) << "item " << k;
}

// An exception in an item reaches the caller, whichever thread ran the
// item (and whichever path the job took), and the next job runs whole.
TEST(ParallelItems, AnExceptionReachesTheCallerAndTheNextJobRuns)
{
    constexpr size_t Items = 2000;
    for (int32_t round = 0; round < 50; ++round) {
        const size_t failing = static_cast<size_t>(round) * 37 % Items;
        try {
            ParallelItems(Items, 4, [&](size_t i) {
                if (i == failing)
                    throw std::runtime_error("item " + std::to_string(i));
            });
            ADD_FAILURE() << "round " << round << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "item " + std::to_string(failing));
        }
        std::vector<int32_t> marks(Items, 0);
        ParallelItems(Items, 4, [&](size_t i) { ++marks[i]; });
        ASSERT_EQ(marks, std::vector<int32_t>(Items, 1)) << "round " << round;
    }
}

// Between jobs the pool's threads spin only a little, then sleep: an idle
// pool takes (almost) no processor time, on a quiet machine or a busy one.
TEST(ParallelItems, AnIdlePoolSleeps)
{
    for (int32_t job = 0; job < 1000; ++job)
        ParallelItems(8, std::thread::hardware_concurrency(), [](size_t) {});
    ParallelFor(
        1000, 1, 0, [] { return 0; }, [](int, size_t) {});
    const auto processorTime = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = processorTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // One thread left spinning would take the whole window, or its share
    // of a core on a busy machine.
    EXPECT_LT(processorTime() - before, std::chrono::milliseconds(40));
}

} // namespace
