/*
 * Starts the toolkit once for the test process and drives its event loop by hand, so that a test
 * can wait for an effect without giving up control. initXtToolkit must have succeeded before
 * processEventsUntil is used, which needs the top-level widget. The two server helpers use the
 * widget's own connection, and both give up after a limit.
 */
#include "testing/WindowTest.h"

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace suitetest {

// A DISPLAY that is set but empty counts as none.
bool haveDisplay() {
    const char *d = getenv("DISPLAY");
    return d && *d;
}

unsigned long serverTime(Widget realized) {
    Display *display = XtDisplay(realized);
    Window window = XtWindow(realized);
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(display, window, &attributes))
        return 0;
    // XSelectInput replaces this client's whole event mask, so the present one is included;
    // otherwise the toolkit would stop getting its events for the window.
    XSelectInput(display, window, attributes.your_event_mask | PropertyChangeMask);
    const Atom stamp = XInternAtom(display, "SUITE_SERVER_TIME", False);
    // Appending no bytes leaves the property's content alone, yet the server still announces a
    // change, and that event carries its time.
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XSync(display, False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    // Takes only a property event of this window and leaves the others queued for the toolkit.
    while (!XCheckTypedWindowEvent(display, window, PropertyNotify, &event)) {
        if (std::chrono::steady_clock::now() > end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return event.xproperty.time;
}

bool waitForWindowManager(Widget realized, double timeoutSeconds) {
    // The manager handles what it is sent in order: once it has mapped a
    // window asked for now, it has handled all that came before. A pixel
    // off the screen, where the pointer never is, that takes no keyboard
    // focus, so that the focus other tests on the display need stays put.
    Display *display = XtDisplay(realized);
    Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    XSizeHints hints = {};
    hints.flags = USPosition | USSize;
    hints.x = hints.y = -10;
    hints.width = hints.height = 1;
    XSetWMNormalHints(display, probe, &hints);
    XWMHints input = {};
    input.flags = InputHint;
    input.input = False;
    XSetWMHints(display, probe, &input);
    XMapWindow(display, probe);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool mapped = false;
    for (;;) {
        XWindowAttributes attributes;
        // The whole && result goes into mapped, so leaving on the time limit returns false.
        // Without a window manager the server maps the probe itself and the wait ends quickly.
        if ((mapped = XGetWindowAttributes(display, probe, &attributes) && attributes.map_state == IsViewable) ||
            std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return mapped;
}

Widget initXtToolkit() {
    static Widget top = nullptr;
    static bool tried = false;
    // The attempt is marked before it is made, so a failed start is not repeated. A call without a
    // display is not marked and may try again.
    if (!tried && haveDisplay()) {
        tried = true;
        static char name[] = "suite-test";
        top = SoXt::init(name, "Inventor");
    }
    return top;
}

namespace {
void processPending() {
    XtAppContext app = SoXt::getAppContext();
    // Handles only what is already pending, since XtAppProcessEvent would block on an empty queue.
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
    SoDB::getSensorManager()->processTimerQueue();
    // TRUE tells the manager that the program is idle, so sensors that wait for idle time run too.
    SoDB::getSensorManager()->processDelayQueue(TRUE);
}
} // namespace

bool processEventsUntil(const std::function<bool()> &done, double timeoutSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // Events go first, so that the condition sees their effects, and both get one round even
        // with a time-out of zero.
        processPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Sends off requests still buffered and brings the events they cause into the queue for
        // the next round.
        XSync(XtDisplay(SoXt::getTopLevelWidget()), False);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace suitetest
