#include "Family/TaluvoCore/Calculation/HugePages.h"

#include <sys/mman.h>

#include <unistd.h>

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

} // namespace TaluvoCalc
