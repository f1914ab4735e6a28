#ifndef TESTING_SLOWDOWN_H
#define TESTING_SLOWDOWN_H

// How many times slower than a plain run this test process runs. Valgrind's
// memcheck runs the code some fifty times slower, so a time bound meant for
// a plain run is stretched by this much there.

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace suitetest {

inline double runSlowdown() {
#ifdef RUNNING_ON_VALGRIND
    return RUNNING_ON_VALGRIND ? 50 : 1;
#else
    return 1;
#endif
}

// Whether this is the sanitizer build. Its heap gives every small block
// 4 KB (platform/sanitizer), and there a test process that read 600 axles
// nested 600 levels deep crashed in the toolkit's engines, with its heap
// past 4 GB (the toolkit finds some fields through 32-bit offsets); the
// plain build reads it, and the program itself reads a chain of 1200. A
// test that builds such scenes builds smaller ones there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif

} // namespace suitetest

#endif
