#ifndef TESTING_WINDOW_GRAB_H
#define TESTING_WINDOW_GRAB_H

// Finding a program's top-level window on the display and reading back what
// it shows.

#include <cstdint>
#include <string>
#include <vector>

namespace suitetest {

// An X window id (the X headers stay out of test sources).
using XWindowId = unsigned long;

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, row by row from the top

    bool empty() const { return pixels.empty(); }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // The most frequent colour and the fraction of pixels that differ from it.
    uint32_t dominantColour() const;
    double fractionOtherThan(uint32_t colour) const;
    int distinctColours() const;
};

// Waits up to timeoutSeconds for a mapped top-level window whose name
// contains `name`; 0 when none appears.
XWindowId waitForWindow(const std::string &name, double timeoutSeconds);
// The same for a window that is none of `known`: the second copy of a program.
XWindowId waitForNewWindow(const std::string &name, const std::vector<XWindowId> &known, double timeoutSeconds);

// Waits for a mapped window that the window manager does not manage (a
// posted pulldown or popup menu) on the screen; 0 when none appears.
XWindowId waitForMenu(double timeoutSeconds);

// Asks a top-level window to close as a window manager does, with the
// WM_DELETE_WINDOW message; false when it cannot be sent.
bool closeAsWindowManager(XWindowId window);
// Whether the window still exists on the display, mapped or not.
bool windowExists(XWindowId window);

// Whether `upper` is stacked above `lower`: compared through their
// ancestors on the root window (the window manager's frames). False when
// either has gone or they share that ancestor.
bool stackedAbove(XWindowId upper, XWindowId lower);
// The window that a window names as its owner (WM_TRANSIENT_FOR), or 0.
XWindowId transientFor(XWindowId window);

// The process a window names as its owner (_NET_WM_PID); 0 when it names none.
int windowProcess(XWindowId window);
// Whether that process has ended (a zombie nobody reaps counts as ended).
bool processEnded(int pid);

// Reads a window's contents (with its children) from the display.
Image grabWindow(XWindowId window);
// Reads a rectangle of the root window.
Image grabScreen(int x, int y, int width, int height);

// Position of a window's upper left corner on the root window.
bool windowOrigin(XWindowId window, int &x, int &y, int &width, int &height);

// A window's place on the root window.
struct WindowBox {
    XWindowId id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

// The mapped windows below a window that have no mapped windows below them
// (widgets such as buttons, text fields and 3D views), bottom of the
// stacking order first, which for Motif is the order of creation.
std::vector<WindowBox> leafWindows(XWindowId window);

// True when the picture shows more than a blank background: at least a
// small fraction of its pixels differs from its dominant colour.
bool showsMoreThanBackground(const Image &image, double minFraction = 0.01);

bool savePpm(const Image &image, const std::string &path);

} // namespace suitetest

#endif
