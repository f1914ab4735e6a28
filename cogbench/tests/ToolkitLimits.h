#ifndef COGBENCH_TESTS_TOOLKIT_LIMITS_H
#define COGBENCH_TESTS_TOOLKIT_LIMITS_H

#include <gtest/gtest.h>

// The toolkit's built-in field converter finds its own input field through
// a 32-bit offset from the converter. AddressSanitizer's allocator puts the
// two far further apart, so under it every connection through a converter
// is broken inside the toolkit (a plain SoSFVec3f -> SoMFVec3f connection
// crashes). Tests that go through converters are skipped there.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WHERE_CONVERTERS_BREAK() \
    GTEST_SKIP() << "the toolkit's field converters do not work under AddressSanitizer"
#else
#define SKIP_WHERE_CONVERTERS_BREAK() static_cast<void>(0)
#endif

#endif
