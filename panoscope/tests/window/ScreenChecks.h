#ifndef PANOSCOPE_TESTS_WINDOW_SCREEN_CHECKS_H
#define PANOSCOPE_TESTS_WINDOW_SCREEN_CHECKS_H

// What Panoscope's window tests wait for and look for on the screen.

#include "testing/WindowGrab.h"

namespace pstest {

inline bool reddish(uint32_t p) { return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 60 && (p & 0xff) < 60; }

// The share of the picture in the tests' pure red.
inline double redFraction(const suitetest::Image &image) {
    size_t n = 0;
    for (uint32_t p : image.pixels)
        n += reddish(p);
    return image.pixels.empty() ? 0 : double(n) / image.pixels.size();
}

} // namespace pstest

#endif
