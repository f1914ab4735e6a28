/*
 * Talks to the X server over a connection of its own to find windows, ask about them, and copy
 * screen pixels into an Image. Searches walk the window tree from the root, and picture functions
 * first turn a window into a rectangle on the root and then read that rectangle. Since the windows
 * belong to other programs and may vanish between two requests, most queries run under a temporary
 * error handler and report a gone window through their result.
 */
#include "testing/WindowGrab.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unordered_map>

namespace suitetest {

namespace {

// Opened at the first call and kept for the life of the process. A failed open is kept too: later
// calls get the same null without another try, so callers test for it.
Display *display() {
    static Display *d = XOpenDisplay(nullptr);
    return d;
}

// Other programs' windows may go while a test looks at them (the last
// test's program ending); an error about such a window must not end the
// test, which Xlib's default handler would do. Errors of the test's own
// requests elsewhere still go to the handler in place before.
class IgnoreWindowErrors {
  public:
    explicit IgnoreWindowErrors(Display *d) : display(d) {
        // Requests are sent without waiting, and their errors arrive later. This sync brings in
        // errors of earlier requests while the previous handler is still in place to get them.
        XSync(display, False);
        previous = XSetErrorHandler(ignore);
    }
    ~IgnoreWindowErrors() {
        // Waits for the errors of requests made in this scope; without it they could arrive after
        // the previous handler is back.
        XSync(display, False);
        XSetErrorHandler(previous);
    }

  private:
    static int ignore(Display *, XErrorEvent *) { return 0; }
    Display *display;
    int (*previous)(Display *, XErrorEvent *) = nullptr;
};

bool nameContains(Display *d, Window w, const std::string &name) {
    char *windowName = nullptr;
    bool found = false;
    if (XFetchName(d, w, &windowName) && windowName) {
        found = std::string(windowName).find(name) != std::string::npos;
        XFree(windowName);
    }
    return found;
}

// Depth-first search that tests the window itself before its children. It has to go below the
// root's children because a window manager may put a program's window inside a frame. Starting at
// depth 0 on the root, it tests windows down to five levels below it.
Window findNamed(Display *d, Window w, const std::string &name, int depth,
                 const std::vector<XWindowId> &known = {}) {
    XWindowAttributes attributes;
    // A window that is unmapped or already known fails only this test; the search still goes on
    // among its children.
    if (nameContains(d, w, name) && XGetWindowAttributes(d, w, &attributes) &&
        attributes.map_state == IsViewable && std::find(known.begin(), known.end(), w) == known.end())
        return w;
    if (depth > 4)
        return 0;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window result = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !result; i++)
            result = findNamed(d, children[i], name, depth + 1, known);
        if (children)
            XFree(children);
    }
    return result;
}

// Takes over the XImage and destroys it once copied; null, as from a failed grab, gives an empty
// image. XGetPixel hides the server's byte order and padding, and the mask drops whatever lies
// above the 24 colour bits.
Image fromXImage(XImage *xi) {
    Image image;
    if (!xi)
        return image;
    image.width = xi->width;
    image.height = xi->height;
    image.pixels.resize(size_t(xi->width) * xi->height);
    for (int y = 0; y < xi->height; y++)
        for (int x = 0; x < xi->width; x++)
            image.pixels[size_t(y) * xi->width + x] = uint32_t(XGetPixel(xi, x, y)) & 0xffffff;
    XDestroyImage(xi);
    return image;
}

} // namespace

// Counts and picks in one pass. On a tie the colour that reached the count first wins: for A, B,
// B, A it is B, which gets to 2 before A does. An image without pixels gives 0, which is also
// black.
uint32_t Image::dominantColour() const {
    std::unordered_map<uint32_t, size_t> counts;
    uint32_t best = 0;
    size_t bestCount = 0;
    for (uint32_t p : pixels) {
        size_t c = ++counts[p];
        if (c > bestCount) {
            bestCount = c;
            best = p;
        }
    }
    return best;
}

// An empty image gives 0 rather than a division by zero.
double Image::fractionOtherThan(uint32_t colour) const {
    if (pixels.empty())
        return 0;
    size_t other = 0;
    for (uint32_t p : pixels)
        other += p != colour;
    return double(other) / pixels.size();
}

int Image::distinctColours() const {
    std::unordered_map<uint32_t, int> seen;
    for (uint32_t p : pixels)
        seen[p] = 1;
    return int(seen.size());
}

XWindowId waitForWindow(const std::string &name, double timeoutSeconds) {
    return waitForNewWindow(name, {}, timeoutSeconds);
}

// Searches at least once, even with a time-out of zero. The error guard covers just the search, so
// the previous handler is back during the sleep.
XWindowId waitForNewWindow(const std::string &name, const std::vector<XWindowId> &known, double timeoutSeconds) {
    Display *d = display();
    if (!d)
        return 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    do {
        Window w;
        {
            IgnoreWindowErrors guard(d);
            w = findNamed(d, DefaultRootWindow(d), name, 0, known);
        }
        if (w)
            return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

// Looks at the root's direct children only: menus set override_redirect, which keeps a window
// manager from putting them in a frame. A window counts as on the screen when part of it lies
// right of and below the top left edges: at x = -100 and 100 wide it ends at 0 and is passed over.
XWindowId waitForMenu(double timeoutSeconds) {
    Display *d = display();
    if (!d)
        return 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    do {
        Window found = 0;
        {
            IgnoreWindowErrors guard(d);
            Window root, parent, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
                // The list runs from the bottom of the stack up and the first match ends it, so
                // with several menus posted the lowest is returned.
                for (unsigned int i = 0; i < count && !found; i++) {
                    XWindowAttributes attributes;
                    // Motif's drag window stays mapped off the screen for the
                    // server's life; a posted menu is on it.
                    if (XGetWindowAttributes(d, children[i], &attributes) && attributes.override_redirect &&
                        attributes.map_state == IsViewable && attributes.width > 1 && attributes.height > 1 &&
                        attributes.x + attributes.width > 0 && attributes.y + attributes.height > 0)
                        found = children[i];
                }
                if (children)
                    XFree(children);
            }
        }
        if (found)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

// True means that the message was sent, not that the window closed: its program decides that when
// it gets round to the message. Use windowExists to see the outcome.
bool closeAsWindowManager(XWindowId window) {
    Display *d = display();
    if (!d)
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window, False, NoEventMask, &event) != 0;
    // No reply is awaited here, so without the flush the message could sit in Xlib's buffer.
    XFlush(d);
    return sent;
}

namespace {
// An Xlib error handler is a plain function without a context argument, so it reports to
// windowExists through this variable.
bool xErrorSeen = false;
int noteXError(Display *, XErrorEvent *) {
    xErrorSeen = true;
    return 0;
}
} // namespace

bool windowExists(XWindowId window) {
    Display *d = display();
    if (!d)
        return false;
    // Delivers errors of earlier requests to the old handler before the flag is cleared, so that
    // they are not taken for a sign that this window is gone.
    XSync(d, False);
    xErrorSeen = false;
    XErrorHandler old = XSetErrorHandler(noteXError);
    XWindowAttributes attributes;
    const bool got = XGetWindowAttributes(d, window, &attributes) != 0;
    XSync(d, False);
    XSetErrorHandler(old);
    return got && !xErrorSeen;
}

namespace {
// The window's ancestor that is a child of the root window; 0 when it has gone.
Window topAncestor(Display *d, Window w) {
    // Climbs parent by parent: for a program's window inside a frame on the root, the second round
    // returns the frame. The root has no parent, so starting from it ends the loop with 0. The
    // depth limit bounds the climb if the tree changes meanwhile.
    for (int depth = 0; w && depth < 16; depth++) {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return w;
        w = parent;
    }
    return 0;
}
} // namespace

bool stackedAbove(XWindowId upper, XWindowId lower) {
    Display *d = display();
    if (!d)
        return false;
    IgnoreWindowErrors guard(d);
    // Stacking order exists only among siblings, so each window is replaced by its ancestor
    // directly under the root, where the two can be compared.
    const Window a = topAncestor(d, upper), b = topAncestor(d, lower);
    if (!a || !b || a == b)
        return false;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return false;
    // The root's children come bottom first.
    int ia = -1, ib = -1;
    for (unsigned int i = 0; i < count; i++) {
        if (children[i] == a)
            ia = int(i);
        if (children[i] == b)
            ib = int(i);
    }
    if (children)
        XFree(children);
    // An index still at -1 means the ancestor went between the two queries; that counts as not
    // above.
    return ia >= 0 && ib >= 0 && ia > ib;
}

XWindowId transientFor(XWindowId window) {
    Display *d = display();
    if (!d)
        return 0;
    IgnoreWindowErrors guard(d);
    Window owner = 0;
    return XGetTransientForHint(d, window, &owner) ? owner : 0;
}

int windowProcess(XWindowId window) {
    Display *d = display();
    if (!d)
        return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    int pid = 0;
    IgnoreWindowErrors guard(d);
    // Asks for a single 32-bit item. Xlib hands format 32 data over as an array of long, even
    // where long has 64 bits, which is why the value is read through a long pointer.
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = int(*reinterpret_cast<long *>(data));
        XFree(data);
    }
    return pid;
}

// Signal 0 sends nothing and only asks whether the process can be signalled. ESRCH alone means it
// is gone; a refusal for lack of permission means that it exists. An id of zero or less counts as
// ended and must not reach kill, which would take it for a group of processes.
bool processEnded(int pid) {
    if (pid <= 0)
        return true;
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Searched from the end because the name may hold parentheses itself: in "12 (a) b) Z" the
    // last one is at 8 and the state at 10. A process that ended since the kill leaves no line to
    // read, hence no parenthesis, and counts as ended.
    std::string::size_type close = line.rfind(')');
    return close == std::string::npos || (close + 2 < line.size() && line[close + 2] == 'Z');
}

bool windowOrigin(XWindowId window, int &x, int &y, int &width, int &height) {
    Display *d = display();
    if (!d)
        return false;
    IgnoreWindowErrors guard(d);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes))
        return false;
    Window child;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own corner (0, 0) is translated to the root instead. The outputs are set only when the
    // attributes could be read.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
    return true;
}

namespace {
// Adds a window only after its children showed that none is mapped; an unmapped child is skipped
// with all below it. Called on a window without mapped children, it gives that window itself.
void collectLeaves(Display *d, Window w, std::vector<WindowBox> &out) {
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &rootReturn, &parent, &children, &count))
        return;
    bool anyMapped = false;
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        anyMapped = true;
        collectLeaves(d, children[i], out);
    }
    if (children)
        XFree(children);
    if (!anyMapped) {
        WindowBox box;
        box.id = w;
        // A window that went since the query is left out. The guard inside windowOrigin nests
        // within the caller's: it puts back the handler it found, which is the caller's.
        if (windowOrigin(w, box.x, box.y, box.width, box.height))
            out.push_back(box);
    }
}
} // namespace

std::vector<WindowBox> leafWindows(XWindowId window) {
    std::vector<WindowBox> out;
    if (Display *d = display()) {
        IgnoreWindowErrors guard(d);
        collectLeaves(d, window, out);
    }
    return out;
}

Image grabScreen(int x, int y, int width, int height) {
    Display *d = display();
    if (!d)
        return Image();
    XSync(d, False);
    // XGetImage fails on any part outside the screen.
    int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    // Moving the edge to 0 takes the hidden part off the size: x = -10 with width 50 becomes x = 0
    // with width 40. The image can thus be smaller than asked for, and its first pixel is then the
    // first visible one.
    if (x < 0) { width += x; x = 0; }
    if (y < 0) { height += y; y = 0; }
    if (x + width > sw) width = sw - x;
    if (y + height > sh) height = sh - y;
    if (width <= 0 || height <= 0)
        return Image();
    return fromXImage(XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap));
}

Image grabWindow(XWindowId window) {
    // Reading the root window's area picks up GL children drawn by the
    // server, which reading the window itself may not.
    int x, y, w, h;
    // Being read from the screen, the picture also shows any other window lying on top.
    if (!windowOrigin(window, x, y, w, h))
        return Image();
    return grabScreen(x, y, w, h);
}

bool showsMoreThanBackground(const Image &image, double minFraction) {
    if (image.empty())
        return false;
    // With the default fraction a picture of 100 by 100 pixels needs 100 that differ from its
    // commonest colour.
    return image.fractionOtherThan(image.dominantColour()) >= minFraction;
}

bool savePpm(const Image &image, const std::string &path) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
    for (uint32_t p : image.pixels) {
        // Red is the top byte: 0x112233 is written as 11, 22, 33.
        unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                static_cast<unsigned char>(p)};
        fwrite(rgb, 1, 3, f);
    }
    // Buffered bytes may go out only in the close, so its result decides the answer.
    return fclose(f) == 0;
}

} // namespace suitetest
