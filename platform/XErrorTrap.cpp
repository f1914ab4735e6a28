/*
 * Keeps the live traps as a stack linked through outer, with active at the top, so traps must end
 * in the reverse order of their construction. Errors go to the innermost trap alone.
 */
#include "platform/XErrorTrap.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace platform {

namespace {
XErrorTrap *active = nullptr; // the innermost trap; X runs on the main thread only
} // namespace

class XErrorTrapHandler {
  public:
    static int handle(Display *d, XErrorEvent *event);
};

XErrorTrap::XErrorTrap(Display *d) : display(d) {
    XSync(display, False);
    outer = active;
    active = this;
    previous = reinterpret_cast<void *>(XSetErrorHandler(XErrorTrapHandler::handle));
}

XErrorTrap::~XErrorTrap() {
    // Brings in errors of requests still under way while this trap can take them.
    XSync(display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous));
    active = outer;
}

std::vector<std::string> XErrorTrap::errors() {
    XSync(display, False);
    // The list is not emptied, so a later call repeats these errors.
    return caught;
}

int XErrorTrapHandler::handle(Display *d, XErrorEvent *event) {
    if (!active)
        return 0;
    char text[256] = "";
    XGetErrorText(d, event->error_code, text, sizeof text);
    char request[64];
    snprintf(request, sizeof request, " (request %d.%d)", event->request_code, event->minor_code);
    active->caught.push_back(std::string(text) + request);
    return 0;
}

} // namespace platform
