#pragma once
// Counts calls to the global operator new, so a benchmark can report heap
// allocations per operation. The count is the calling thread's: a frame is
// judged by what the frame thread allocates, not by the store's writer
// thread saving in the background, which the total still shows.
#include <cstddef>

namespace bench {
size_t allocationCount();
size_t allocationCountAllThreads();
}
