#pragma once
// Counts calls to the global operator new, so a benchmark can report heap
// allocations per operation.
#include <cstddef>

namespace bench {
size_t allocationCount();
}
