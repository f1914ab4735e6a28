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
// double deletes are caught as before.
//
// The toolkit's NURBS tessellator deletes with operator delete what it took
// with malloc (its knot descriptions): a block that is not one of ours is
// told by its header and handed to free, as the C++ library would.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t blockSize = 4096;
constexpr size_t header = 16; // a tag and the block's start; keeps 16-byte alignment
constexpr uintptr_t tagKey = 0x5a17c0de9e3779b9u;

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
    reinterpret_cast<uintptr_t *>(object)[-2] = reinterpret_cast<uintptr_t>(block) ^ tagKey;
    return object;
}

// Before a block of malloc's lies the sanitizer's own header, which only
// this look may read.
__attribute__((no_sanitize_address)) void release(void *p) noexcept {
    if (!p)
        return;
    const uintptr_t *head = reinterpret_cast<const uintptr_t *>(p);
    if (head[-2] == (head[-1] ^ tagKey))
        free(reinterpret_cast<void *>(head[-1]));
    else
        free(p);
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
