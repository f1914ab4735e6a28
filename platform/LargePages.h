#ifndef PLATFORM_LARGE_PAGES_H
#define PLATFORM_LARGE_PAGES_H

// Memory a program walks on every frame, backed by the processor's large
// (2 MB) pages.
//
// A walk over thousands of small objects spread across a heap of tens of
// megabytes touches a different 4 KB page for almost every object. The
// processor's cache of page translations holds about two thousand pages;
// beyond that every page costs a walk of the page tables, and the walk
// slows far faster than what it visits grows. Backed by 2 MB pages the
// same heap takes a few dozen entries.
//
// The kernel copies each page it backs so, a few milliseconds apiece: that
// is done on a thread of its own and the caller goes on at once. Where the
// kernel cannot (large pages switched off, an older kernel, memory too
// fragmented), nothing changes but the time.

#include <cstddef>
#include <vector>

namespace platform {

// The number of distinct 4 KB pages holding `addresses`.
size_t pagesHolding(const std::vector<const void *> &addresses);

// Asks for the 2 MB pages holding `addresses` to be backed by large pages.
void backWithLargePages(const std::vector<const void *> &addresses);

// Waits until every page asked for so far has been dealt with: for
// measuring the walk as it runs once that is done.
void waitForLargePages();

// How many 2 MB pages the kernel has backed so far for this process.
size_t largePagesBacked();

} // namespace platform

#endif
