/*
 * Polls files and window pictures until a condition holds or time runs out. The other waits are
 * conditions handed to waitUntil, which alone does the sleeping and watches the limit; they keep
 * their state in local variables that the condition updates on each round.
 */
#include "testing/Waiting.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace suitetest {

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds pollInterval(40);

bool samePicture(const Image &a, const Image &b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}
} // namespace

bool waitUntil(const std::function<bool()> &condition, double timeoutSeconds) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        // Tested before the clock, so a time-out of zero still gets one try and a condition met
        // during the last sleep still counts.
        if (condition())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

std::string fileStamp(const std::string &path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return std::string();
    // The inode tells a file replaced by a rename, even at equal size; size and modification time
    // tell one rewritten in place.
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

bool waitForFileChange(const std::string &path, const std::string &before, double timeoutSeconds) {
    return waitUntil([&] { return fileStamp(path) != before; }, timeoutSeconds);
}

Image waitForSettledPicture(XWindowId window, double timeoutSeconds) {
    // Unchanged for this long: a program still at work redraws well within it.
    const std::chrono::milliseconds quiet(250);
    Image last = grabWindow(window);
    Clock::time_point since = Clock::now();
    Image settled;
    waitUntil(
        [&] {
            Image now = grabWindow(window);
            // A change restarts the quiet period: a picture last seen changing at 0.2 s cannot
            // settle before 0.45 s.
            if (!samePicture(now, last)) {
                last = std::move(now);
                since = Clock::now();
                return false;
            }
            // A blank window does not settle, however long it stays still.
            if (!showsMoreThanBackground(now) || Clock::now() - since < quiet)
                return false;
            settled = std::move(now);
            return true;
        },
        timeoutSeconds);
    return settled;
}

Image waitForPicture(XWindowId window, const std::function<bool(const Image &)> &ready, double timeoutSeconds) {
    Image image;
    waitUntil(
        [&] {
            image = grabWindow(window);
            return ready(image);
        },
        timeoutSeconds);
    return image;
}

Image waitForPictureChange(XWindowId window, const Image &before, double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    if (!waitUntil([&] { return !samePicture(grabWindow(window), before); }, timeoutSeconds))
        return Image();
    // Settling gets what the change left over, but at least a second: a change after 19.5 of 20
    // seconds leaves 0.5, raised to 1, so the whole call may outlast its limit.
    const double left = timeoutSeconds - std::chrono::duration<double>(Clock::now() - start).count();
    return waitForSettledPicture(window, left > 1 ? left : 1);
}

} // namespace suitetest
