// The rows of a picture shared out between threads: each thread draws every
// shape, but only into its own band of rows, so no pixel is written by two
// threads and the picture does not depend on how many bands there were (the
// rasterisers give a pixel the same value whichever band draws it). The
// bands are drawn by the calling thread and the threads of the library's
// worker pool (shared with whatever else runs loops on it at the time); the
// call returns when all bands are drawn. Works the same on any thread.
#pragma once

#include <cstdint>
#include <functional>

// How many bands are worth it for a picture of rows rows and about work
// pixels of drawing: 1 for small jobs (handing a band to another thread
// costs more than it saves), at most the band limit.
int RowBandCount(int rows, int64_t work);

// Draws bands bands of rows 0 .. rows - 1 by draw(first, end), on up to
// bands threads; a failure in one is raised here once the others stop.
void DrawRowBands(int rows, int bands, const std::function<void(int first, int end)>& draw);

// The most bands RowBandCount gives (1 .. 8; 1 draws everything on the
// calling thread; 0 or less restores the default, the machine's hardware
// threads but at most 4). The tests and benchmarks set it to compare
// pictures and times with different counts.
void SetRowBandLimit(int limit);
