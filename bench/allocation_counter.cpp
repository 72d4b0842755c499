/*
 * Counts heap requests by standing in for the C allocation functions and the global operator new,
 * then passing each request to glibc. operator new goes through the malloc defined here, so one
 * new raises both counts. Frees subtract nothing, so usage over a stretch of code is the
 * difference of two readings.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made by earlier static constructors are counted too.
std::atomic<long> g_allocations{0};
std::atomic<long> g_mallocs{0};

// Must not allocate, or malloc would re-enter it without end.
void CountMalloc() { g_mallocs.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

// glibc's own entry points: the counting front below hands every call on to them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
  CountMalloc();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  CountMalloc();
  return __libc_calloc(count, size);
}
// A block grown or moved counts as one taken; one shrunk to nothing as none.
void* realloc(void* p, std::size_t size) {
  if (size > 0) CountMalloc();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
  CountMalloc();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  CountMalloc();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  // With 8-byte pointers, 24 passes the first test but fails the second (24 & 23 = 16).
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  CountMalloc();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // Zero becomes one because malloc(0) may return null, which would throw here.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace qor8::bench {

long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
// Includes failed requests, as counting comes before the glibc call.
long MallocCount() { return g_mallocs.load(std::memory_order_relaxed); }

}  // namespace qor8::bench
