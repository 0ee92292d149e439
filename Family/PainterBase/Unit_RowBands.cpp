#include "Family/PainterBase/Unit_RowBands.h"

#include "Common/Parallel/Parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

constexpr int MaxBands = 8;
// By default no more than this many: each band passes over every shape, and
// the program's other threads need the machine too.
constexpr int DefaultMaxBands = 4;
// Fewer rows than this per band, or less drawing than this per band, and
// the other threads cost more than they save.
constexpr int MinRowsPerBand = 32;
constexpr int64_t MinWorkPerBand = 100000;

int DefaultLimit()
{
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hardware), 1, DefaultMaxBands);
}

std::atomic<int> Limit{DefaultLimit()};

} // namespace

void SetRowBandLimit(int limit) { Limit = limit > 0 ? std::min(limit, MaxBands) : DefaultLimit(); }

int RowBandCount(int rows, int64_t work)
{
    const int64_t byRows = rows / MinRowsPerBand;
    const int64_t byWork = work / MinWorkPerBand;
    return static_cast<int>(std::clamp<int64_t>(std::min(byRows, byWork), 1, Limit));
}

void DrawRowBands(int rows, int bands, const std::function<void(int first, int end)>& draw)
{
    bands = std::clamp(bands, 1, std::max(1, rows));
    auto bandStart = [&](int band) { return static_cast<int>(static_cast<int64_t>(rows) * band / bands); };
    // A failure in a band is raised on the calling thread.
    ParallelFor(
        static_cast<size_t>(bands), 1, bands, [] { return 0; },
        [&](int, size_t band) { draw(bandStart(static_cast<int>(band)), bandStart(static_cast<int>(band) + 1)); });
}
