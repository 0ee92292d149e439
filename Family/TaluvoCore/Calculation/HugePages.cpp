#include "Family/TaluvoCore/Calculation/HugePages.h"

#include <sys/mman.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace TaluvoCalc {

void AdviseHugePages(const void* data, size_t bytes)
{
    constexpr uintptr_t Huge = uintptr_t{2} << 20;
    const auto at = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (at + Huge - 1) & ~(Huge - 1), end = (at + bytes) & ~(Huge - 1);
    if (data != nullptr && end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // advice: its failure changes nothing
}

void ReleasePages(void* data, size_t bytes)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (at + page - 1) & ~(page - 1), end = (at + bytes) & ~(page - 1);
    if (data != nullptr && end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED); // private and anonymous: zeros after
}

namespace {

constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t FirstBlock = HugePage, LargestBlock = size_t{64} << 20;

} // namespace

TBlockPool::~TBlockPool()
{
    for (const TBlock& b : FBlocks)
        munmap(b.Data, b.Bytes);
}

void* TBlockPool::Allocate(size_t bytes, size_t alignment)
{
    const std::lock_guard lock(FMutex);
    size_t at = (FUsed + alignment - 1) & ~(alignment - 1);
    if (FBlocks.empty() || at > FBlocks.back().Bytes || bytes > FBlocks.back().Bytes - at) {
        // Each block twice the last one, up to the largest; a larger
        // request, a block of its own size. Laid on whole huge pages.
        const size_t grown = FBlocks.empty() ? FirstBlock : std::min(FBlocks.back().Bytes * 2, LargestBlock);
        if (bytes > SIZE_MAX - HugePage)
            throw std::bad_alloc();
        const size_t size = std::max(grown, (bytes + HugePage - 1) & ~(HugePage - 1));
        FBlocks.reserve(FBlocks.size() + 1);
        // Mapped a huge page larger than asked for, the ends trimmed to
        // leave the block on whole huge pages.
        void* const mapped = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<uintptr_t>(mapped);
        const uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
        if (aligned > start)
            munmap(mapped, aligned - start);
        if (const uintptr_t end = start + size + HugePage; end > aligned + size)
            munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        void* const data = reinterpret_cast<void*>(aligned);
        AdviseHugePages(data, size);
        FBlocks.push_back({data, size});
        at = 0;
    }
    FUsed = at + bytes;
    return static_cast<char*>(FBlocks.back().Data) + at;
}

} // namespace TaluvoCalc
