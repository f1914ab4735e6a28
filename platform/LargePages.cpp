#include "platform/LargePages.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <sys/mman.h>
#include <thread>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace platform {

namespace {

const uintptr_t SMALL_PAGE = 4096, LARGE_PAGE = uintptr_t(2) << 20;

std::vector<uintptr_t> pagesOf(const std::vector<const void *> &addresses, uintptr_t size) {
    std::vector<uintptr_t> pages;
    pages.reserve(addresses.size());
    for (const void *address : addresses)
        pages.push_back(reinterpret_cast<uintptr_t>(address) & ~(size - 1));
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// Kept for the life of the process: a collapse may still run as it ends.
struct Pending {
    std::mutex lock;
    std::condition_variable done;
    int running = 0;
    size_t backed = 0;
};

Pending &pending() {
    static Pending *state = new Pending;
    return *state;
}

} // namespace

size_t pagesHolding(const std::vector<const void *> &addresses) {
    return pagesOf(addresses, SMALL_PAGE).size();
}

void backWithLargePages(const std::vector<const void *> &addresses) {
    std::vector<uintptr_t> pages = pagesOf(addresses, LARGE_PAGE);
    if (pages.empty())
        return;
    Pending &state = pending();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.running++;
    }
    try {
        std::thread([pages = std::move(pages)] {
            // A page that is not all mapped, or cannot be collapsed, is left
            // as it is; what happens to memory freed meanwhile is the same.
            size_t backed = 0;
            for (uintptr_t page : pages)
                if (madvise(reinterpret_cast<void *>(page), LARGE_PAGE, MADV_COLLAPSE) == 0)
                    backed++;
            Pending &state = pending();
            std::lock_guard<std::mutex> hold(state.lock);
            state.backed += backed;
            state.running--;
            state.done.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        std::lock_guard<std::mutex> hold(state.lock);
        state.running--;
    }
}

void waitForLargePages() {
    Pending &state = pending();
    std::unique_lock<std::mutex> hold(state.lock);
    state.done.wait(hold, [&] { return state.running == 0; });
}

size_t largePagesBacked() {
    Pending &state = pending();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.backed;
}

} // namespace platform
