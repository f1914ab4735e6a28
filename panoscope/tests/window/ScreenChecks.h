#ifndef PANOSCOPE_TESTS_WINDOW_SCREEN_CHECKS_H
#define PANOSCOPE_TESTS_WINDOW_SCREEN_CHECKS_H

// What Panoscope's window tests wait for and look for on the screen.

#include "testing/WindowGrab.h"

#include <chrono>
#include <thread>

namespace pstest {

// Polls the condition until it holds or the time is up.
template <class Condition> bool waitFor(Condition condition, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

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
