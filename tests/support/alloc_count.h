// Counts the heap allocations of a test executable, as the benchmarks do: one file of the
// executable says FS_COUNT_ALLOCATIONS() at namespace scope, and tests read the count
// before and after the work that must not allocate.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace fstest {
inline std::atomic<long long> g_allocations{0};
inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace fstest

// Replacing the global allocator pairs malloc with free by design.
#define FS_COUNT_ALLOCATIONS()                                                  \
  _Pragma("GCC diagnostic ignored \"-Wmismatched-new-delete\"")                 \
  void* operator new(std::size_t n) {                                           \
    fstest::g_allocations.fetch_add(1, std::memory_order_relaxed);             \
    if (void* p = std::malloc(n ? n : 1)) return p;                             \
    throw std::bad_alloc();                                                     \
  }                                                                             \
  void* operator new[](std::size_t n) { return ::operator new(n); }             \
  /* Every plain form goes through malloc, so no form frees what another */     \
  /* allocator made (sanitizers check the pairs). */                            \
  void* operator new(std::size_t n, const std::nothrow_t&) noexcept {           \
    fstest::g_allocations.fetch_add(1, std::memory_order_relaxed);             \
    return std::malloc(n ? n : 1);                                              \
  }                                                                             \
  void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {       \
    return ::operator new(n, t);                                                \
  }                                                                             \
  void operator delete(void* p) noexcept { std::free(p); }                      \
  void operator delete(void* p, std::size_t) noexcept { std::free(p); }         \
  void operator delete[](void* p) noexcept { std::free(p); }                    \
  void operator delete[](void* p, std::size_t) noexcept { std::free(p); }       \
  void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); } \
  void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
