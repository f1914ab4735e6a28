#ifndef TESTING_WAITING_H
#define TESTING_WAITING_H

// Waiting for a condition rather than for a fixed time, so that a slow
// machine only makes a test slower, never wrong. Each wait polls until its
// condition holds or a generous time-out passes.

#include "testing/WindowGrab.h"

#include <functional>
#include <string>

namespace suitetest {

// True as soon as condition() is; false when timeoutSeconds passed first.
bool waitUntil(const std::function<bool()> &condition, double timeoutSeconds = 20);

// Changes whenever the file is written or replaced; empty while it is missing.
std::string fileStamp(const std::string &path);
// Waits until the file's stamp differs from `before`.
bool waitForFileChange(const std::string &path, const std::string &before, double timeoutSeconds = 20);

// Waits until the window shows more than its background and has not changed
// for a quarter of a second: the program is done drawing for now. Empty on
// time-out. A test that knows what it waits for says so (waitForPicture).
Image waitForSettledPicture(XWindowId window, double timeoutSeconds = 20);
// Grabs the window until its picture satisfies `ready`; the last picture
// grabbed (check it: on a time-out it is not ready).
Image waitForPicture(XWindowId window, const std::function<bool(const Image &)> &ready, double timeoutSeconds = 20);

// Waits until the window's picture differs from `before`, then until it
// settles; empty on time-out.
Image waitForPictureChange(XWindowId window, const Image &before, double timeoutSeconds = 20);

} // namespace suitetest

#endif
