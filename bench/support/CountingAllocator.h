#pragma once
// Replaces the global allocator with one that counts, so a benchmark can show that a steady
// state makes no heap allocation. Include it from exactly one file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace Bench {
inline std::atomic<long> gAllocations{0};
inline long Allocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace Bench

void* operator new(std::size_t n) {
    Bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The new above takes its memory from malloc, so free is the matching release; GCC cannot see
// that once it inlines the pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
