#pragma once

// The heap held and its peak, for a benchmark's memory figures: the
// program's operator new and delete count every block's usable size.
// Include it in exactly one source file of a benchmark program.

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace benchheap {

inline std::atomic<std::int64_t> liveBytes { 0 };
inline std::atomic<std::int64_t> peakBytes { 0 };

inline void* allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const auto bytes = std::int64_t(malloc_usable_size(p));
    const std::int64_t live = liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) { }
    return p;
}

inline void release(void* p) noexcept
{
    if (p != nullptr) {
        liveBytes.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
        std::free(p);
    }
}

} // namespace benchheap

void* operator new(std::size_t size)
{
    return benchheap::allocate(size);
}
void* operator new[](std::size_t size)
{
    return benchheap::allocate(size);
}
void operator delete(void* p) noexcept
{
    benchheap::release(p);
}
void operator delete[](void* p) noexcept
{
    benchheap::release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    benchheap::release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    benchheap::release(p);
}
