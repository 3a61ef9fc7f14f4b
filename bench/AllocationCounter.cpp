/*
 * Replaces global new and delete with malloc and free, adding each request to a per-thread count
 * and an atomic total.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> gAllocations{0};
thread_local size_t tAllocations = 0;
}  // namespace

size_t bench::allocationCount() { return tAllocations; }
size_t bench::allocationCountAllThreads() { return gAllocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t bytes) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
    // malloc(0) may return null, which would be taken for exhausted memory.
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
