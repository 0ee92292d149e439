#include "Family/PainterBase/Unit_RowBands.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int MaxBands = 8;
// By default no more than this many: each band passes over every shape, and
// the program's other threads need the machine too.
constexpr int DefaultMaxBands = 4;
// Fewer rows than this per band, or less drawing than this per band, and
// the threads cost more than they save.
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

int GetRowBandLimit() { return Limit; }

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
    // A failure on a band's thread is raised on the calling thread once all
    // bands are done.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(bands));
    auto drawBand = [&](int band) {
        try {
            draw(bandStart(band), bandStart(band + 1));
        } catch (...) {
            failures[static_cast<size_t>(band)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(bands - 1));
    int started = 1;
    try {
        for (; started < bands; ++started)
            threads.emplace_back(drawBand, started);
    } catch (const std::system_error&) {
        // No more threads to be had: the calling thread draws the rest.
    }
    drawBand(0);
    for (int band = started; band < bands; ++band)
        drawBand(band);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
