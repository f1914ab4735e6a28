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

} // namespace suitetest

#endif
