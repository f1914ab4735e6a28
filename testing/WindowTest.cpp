#include "testing/WindowTest.h"

#include <X11/Intrinsic.h>

#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace suitetest {

bool haveDisplay() {
    const char *d = getenv("DISPLAY");
    return d && *d;
}

Widget initXtToolkit() {
    static Widget top = nullptr;
    static bool tried = false;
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
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
    SoDB::getSensorManager()->processTimerQueue();
    SoDB::getSensorManager()->processDelayQueue(TRUE);
}
} // namespace

bool processEventsUntil(const std::function<bool()> &done, double timeoutSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        processPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        XSync(XtDisplay(SoXt::getTopLevelWidget()), False);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace suitetest
