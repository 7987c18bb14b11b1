#pragma once
// An allocator for the large arrays of file readers (a data column of
// millions of values): blocks of 4 MiB and more are taken in 2 MiB-aligned
// pieces that the kernel may back with huge pages, so that filling them
// costs a few hundred page faults rather than tens of thousands.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kv {

// Lets the kernel back the 2 MiB-aligned pages inside [p, p + bytes) with
// huge pages; for memory not yet touched (a fresh large allocation).
inline void AdviseHugePages(void* p, std::size_t bytes) {
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    const std::size_t begin = (reinterpret_cast<std::size_t>(p) + kHuge - 1) / kHuge * kHuge;
    const std::size_t end = (reinterpret_cast<std::size_t>(p) + bytes) / kHuge * kHuge;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    static constexpr std::size_t kLarge = std::size_t(4) << 20;
    static constexpr std::size_t kHuge = std::size_t(2) << 20;

    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            return static_cast<T*>(::operator new(bytes));
        const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        void* p = std::aligned_alloc(kHuge, rounded);
        if (!p)
            throw std::bad_alloc();
        ::madvise(p, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kLarge)
            ::operator delete(p);
        else
            std::free(p);
    }
    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const { return true; }
};

// While one lives, large blocks freed (a curve's samples, and the copies the
// database driver and engine make of them while storing it: tens of megabytes
// each, one after the other) stay in the heap for the next to reuse, instead
// of going back to the kernel and being faulted in and zeroed again, which
// costs more than the copies themselves. The last one to end hands the free
// memory back. The heap's later thresholds are those it reaches by itself
// after such blocks (32 MiB to map, 64 MiB to trim).
class LargeBlockReuse {
public:
    LargeBlockReuse() {
#if defined(__GLIBC__)
        if (depth()++ == 0) {
            ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
            ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
        }
#endif
    }
    ~LargeBlockReuse() {
#if defined(__GLIBC__)
        if (--depth() == 0) {
            ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
            ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
            ::malloc_trim(0);
        }
#endif
    }
    LargeBlockReuse(const LargeBlockReuse&) = delete;
    LargeBlockReuse& operator=(const LargeBlockReuse&) = delete;

private:
    static int& depth() {
        static int d = 0;
        return d;
    }
};

} // namespace kv
