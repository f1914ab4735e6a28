// Linked into every executable of a sanitizer build only.
//
// The toolkit keeps the fields of some engines and nodes (field converters,
// gates, nodes with fields read from a file) in separate heap blocks and
// records where they lie as 32-bit offsets from their container. The address
// sanitizer's allocator puts blocks of different sizes in regions tens of
// gigabytes apart, so those offsets wrap and the toolkit follows wild
// pointers. Here every small C++ allocation takes a block of one size, so
// all of them share one region; each object sits at the end of its block, so
// an overrun still runs into the sanitizer's red zone, and use after free and
// double deletes are caught as before. The toolkit's NURBS tessellator
// deletes blocks it took from malloc: those are handed to free as they are.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sanitizer/asan_interface.h>

namespace {

constexpr size_t blockSize = 4096;
constexpr size_t header = 16; // holds the block's start, keeps 16-byte alignment

void *allocate(size_t n) {
    size_t size = (n + 15) & ~size_t(15);
    size_t total = size + header <= blockSize ? blockSize : size + header;
    void *memory = nullptr;
    // 16-byte alignment, which operator new promises and malloc need not.
    if (posix_memalign(&memory, 16, total) != 0)
        throw std::bad_alloc();
    char *block = static_cast<char *>(memory);
    char *object = block + total - size;
    reinterpret_cast<char **>(object)[-1] = block;
    return object;
}

void release(void *p) noexcept {
    if (p == nullptr)
        return;
    // Before a block of ours lies its header; before one from malloc, the
    // sanitizer's red zone.
    if (__asan_address_is_poisoned(static_cast<char *>(p) - 1))
        free(p);
    else
        free(reinterpret_cast<char **>(p)[-1]);
}

} // namespace

void *operator new(size_t n) { return allocate(n); }
void *operator new[](size_t n) { return allocate(n); }
void *operator new(size_t n, const std::nothrow_t &) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](size_t n, const std::nothrow_t &) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *p) noexcept { release(p); }
void operator delete[](void *p) noexcept { release(p); }
void operator delete(void *p, size_t) noexcept { release(p); }
void operator delete[](void *p, size_t) noexcept { release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { release(p); }
