#pragma once
// Counts heap allocations made through operator new while a counter is
// alive, to show that a hot path allocates nothing. Include this header in
// exactly one source file of a program: it replaces the program's global
// operator new and delete (all forms, so that sanitizers see matching
// allocation and release functions).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zarn::test {

inline std::atomic<bool> gCountAllocations{false};
inline std::atomic<long> gAllocations{0};

// Counts from construction until Stop() or destruction; one at a time.
class AllocationCounter {
public:
    AllocationCounter() {
        gAllocations = 0;
        gCountAllocations = true;
    }
    ~AllocationCounter() { Stop(); }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    void Stop() { gCountAllocations = false; }
    void Resume() { gCountAllocations = true; }
    long Count() const { return gAllocations.load(); }
};

namespace detail {
inline void* Allocate(std::size_t size, std::size_t alignment) {
    if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
inline void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = Allocate(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
}  // namespace detail

}  // namespace zarn::test

// clang-format off
// The replacements pair malloc with free on purpose; once inlined, the
// compiler would see operator new's result reach free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return zarn::test::detail::AllocateOrThrow(n, 0); }
void* operator new[](std::size_t n) { return zarn::test::detail::AllocateOrThrow(n, 0); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return zarn::test::detail::Allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return zarn::test::detail::Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return zarn::test::detail::AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return zarn::test::detail::AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return zarn::test::detail::Allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return zarn::test::detail::Allocate(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
// clang-format on
