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
// 4 KB (platform/sanitizer), and there a scene of some hundred kits nested
// some hundred levels deep has the toolkit's engines follow wild pointers,
// as its 32-bit field offsets do when blocks lie far apart; the plain build
// reads it. A test that builds such scenes builds smaller ones there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif

} // namespace suitetest

#endif
