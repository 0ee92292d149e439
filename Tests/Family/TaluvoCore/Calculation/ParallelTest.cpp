#include "Family/TaluvoCore/Calculation/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace TaluvoCalc;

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

} // namespace
