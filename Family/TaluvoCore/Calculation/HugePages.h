// Large arrays that are filled once and then read many times (a sparse
// factor and what its solves keep): the system is asked to back them with
// huge pages. A fresh page is dear on some machines (about 10 us for each 4
// KB on virtual ones), a 2 MB page costs about as much as a few small ones.
// Advice only: where the system does not take it, nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

namespace TaluvoCalc {

// The 2 MB pages wholly inside [data, data + bytes) that nothing has
// touched yet are to be huge ones.
void AdviseHugePages(const void* data, size_t bytes);

// The pages wholly inside [data, data + bytes) given back to the system,
// the memory staying the caller's: it reads as zeros until written again.
void ReleasePages(void* data, size_t bytes);

// values emptied and given room for n elements, that room advised.
template <typename T> void ReserveHuge(std::vector<T>& values, size_t n)
{
    std::vector<T>().swap(values);
    values.reserve(n);
    AdviseHugePages(values.data(), n * sizeof(T));
}

// Room for many small arrays that live and go together (a table for each
// node of a calculation), cut from large blocks on huge pages. Neither the
// allocator nor the system is asked for each array: a worker's heap grows
// by a system call at a time, each taking the whole process's map for
// itself, and each fresh small page is a fault of its own. Nothing is given
// back before the pool goes: an array that grows leaves its old room
// unused.
class TBlockPool
{
public:
    TBlockPool() = default;
    TBlockPool(const TBlockPool&) = delete;
    TBlockPool& operator=(const TBlockPool&) = delete;
    ~TBlockPool();

    // Room of bytes at the alignment (at most 4 KB); any thread.
    void* Allocate(size_t bytes, size_t alignment);

private:
    struct TBlock
    {
        void* Data;
        size_t Bytes;
    };

    std::mutex FMutex;
    std::vector<TBlock> FBlocks;
    size_t FUsed = 0; // of the last block
};

// An allocator whose arrays are cut from a pool, or taken from the heap
// without one. A copy of an array is the heap's (it does not hold the pool
// alive); a moved one keeps its pool.
template <class T> class TPoolAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    TPoolAllocator() noexcept = default;
    explicit TPoolAllocator(std::shared_ptr<TBlockPool> pool) noexcept : FPool(std::move(pool)) {}
    template <class U> TPoolAllocator(const TPoolAllocator<U>& other) noexcept : FPool(other.Pool()) {}

    T* allocate(size_t n)
    {
        if (!FPool)
            return std::allocator<T>().allocate(n);
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(FPool->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (!FPool)
            std::allocator<T>().deallocate(p, n);
    }
    TPoolAllocator select_on_container_copy_construction() const noexcept { return {}; }

    const std::shared_ptr<TBlockPool>& Pool() const noexcept { return FPool; }
    template <class U> bool operator==(const TPoolAllocator<U>& other) const noexcept { return FPool == other.Pool(); }

private:
    std::shared_ptr<TBlockPool> FPool;
};

} // namespace TaluvoCalc
