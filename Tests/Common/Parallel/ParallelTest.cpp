#include "Common/Parallel/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace
