#ifndef TESTING_WINDOW_TEST_H
#define TESTING_WINDOW_TEST_H

// Tests that need the X display (test.sh runs a private Xvfb). Without a
// display they are skipped, so a headless run still passes.

#include <gtest/gtest.h>

#include <functional>

// Xt's widget handle, declared here so that tests need not include the X
// headers, whose macros (None, Bool) clash with GoogleTest.
typedef struct _WidgetRec *Widget;

namespace suitetest {

bool haveDisplay();

// The toolkit's Xt binding, started once per process; null without display.
Widget initXtToolkit();

// Runs the Xt event loop (and the toolkit's sensors) until `done` holds or
// the time is up; returns whether it held.
bool processEventsUntil(const std::function<bool()> &done, double timeoutSeconds = 20);

// The X server's time now, from a property change on the realized widget's
// window: a later time than any selection change made before it, as an
// ownership request needs; 0 when the server does not answer in time.
unsigned long serverTime(Widget realized);

// Waits until the window manager (if any) has handled all it was sent
// before now. A reparenting manager still finishing a map can map a window
// again after the program unmapped it (twm does), which no user is quick
// enough to provoke: a test that answers a new window at once waits first.
bool waitForWindowManager(Widget realized, double timeoutSeconds = 10);

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
        topLevel = initXtToolkit();
        ASSERT_NE(topLevel, nullptr);
    }
    Widget topLevel = nullptr;
};

} // namespace suitetest

#endif
