// Large arrays that are filled once and then read many times (a sparse
// factor and what its solves keep): the system is asked to back them with
// huge pages. A fresh page is dear on some machines (about 10 us for each 4
// KB on virtual ones), a 2 MB page costs about as much as a few small ones.
// Advice only: where the system does not take it, nothing changes.
#pragma once

#include <cstddef>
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

} // namespace TaluvoCalc
