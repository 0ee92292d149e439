#include "Family/TaluvoCore/Calculation/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

using namespace TaluvoCalc;

namespace {

using TPooled = std::vector<int64_t, TPoolAllocator<int64_t>>;

// Many arrays cut on many threads at once, some growing past their room,
// one larger than the first blocks: none overlaps another (each still
// holds what its thread wrote), each aligned, and they outlive the handle
// they were made with.
TEST(BlockPoolTest, ArraysCutOnManyThreadsStayApart)
{
    constexpr int Threads = 8, Arrays = 2000;
    std::vector<std::vector<TPooled>> arrays(Threads);
    {
        const auto pool = std::make_shared<TBlockPool>();
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                for (int a = 0; a < Arrays; ++a) {
                    TPooled& array = arrays[static_cast<size_t>(t)].emplace_back(TPoolAllocator<int64_t>(pool));
                    const size_t size = t == 0 && a == 0 ? size_t{1} << 19 : static_cast<size_t>(1 + a % 97);
                    array.reserve(size / 2 + 1);
                    for (size_t k = 0; k < size; ++k) // grows past its room
                        array.push_back(int64_t{t} << 40 | int64_t{a} << 20 | static_cast<int64_t>(k % 1000));
                }
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    for (int t = 0; t < Threads; ++t)
        for (int a = 0; a < Arrays; ++a) {
            const TPooled& array = arrays[static_cast<size_t>(t)][static_cast<size_t>(a)];
            ASSERT_EQ(reinterpret_cast<uintptr_t>(array.data()) % alignof(int64_t), 0u);
            for (size_t k = 0; k < array.size(); ++k)
                ASSERT_EQ(array[k], int64_t{t} << 40 | int64_t{a} << 20 | static_cast<int64_t>(k % 1000))
                    << t << " " << a << " " << k;
        }
}

// A copy is the heap's and holds no pool; a moved array keeps its pool and
// its storage; without a pool the heap serves.
TEST(BlockPoolTest, ACopyIsTheHeapsAMovedArrayKeepsItsPool)
{
    const auto pool = std::make_shared<TBlockPool>();
    TPooled pooled{TPoolAllocator<int64_t>(pool)};
    pooled.assign({1, 2, 3});
    const TPooled copy = pooled;
    EXPECT_EQ(copy, pooled);
    EXPECT_EQ(copy.get_allocator().Pool(), nullptr);
    const int64_t* storage = pooled.data();
    TPooled moved = std::move(pooled);
    EXPECT_EQ(moved.get_allocator().Pool(), pool);
    EXPECT_EQ(moved.data(), storage);
    TPooled assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.get_allocator().Pool(), pool);
    EXPECT_EQ(assigned.data(), storage);
    TPooled heap;
    heap.assign(100, 7);
    EXPECT_EQ(heap.get_allocator().Pool(), nullptr);
    EXPECT_EQ(heap[99], 7);
}

} // namespace
