// A foreign file whose converter takes its time: the component in the test
// process, on screen, goes on redrawing while it waits, and Escape cancels.

#include "panoscope/tests/window/ComponentTest.h"
#include "panoscope/tests/window/ScreenChecks.h"

#include "panoscope/MyFileRead.h"
#include "panoscope/PanoscopeMenus.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/viewers/SoXtFullViewer.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const char *const redCube = "#Inventor V2.1 ascii\n"
                            "Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 0 0 } Cube {} }\n";

// Covers the window with one of its own and takes it away again, on a
// display connection of its own; true once the window shows red again.
bool coverAndWaitForRedraw(Window window) {
    // This runs on the test's second thread while the main thread is inside the import and using
    // the toolkit's connection. Xlib calls from two threads on one connection would need locking.
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    int x = 0, y = 0, width = 0, height = 0;
    suitetest::windowOrigin(window, x, y, width, height);
    XSetWindowAttributes attributes;
    // Keeps a window manager from moving or decorating the cover, so it lies exactly over the
    // window.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    Window cover = XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, cover);
    XSync(d, False);
    // The red must be seen to go first. Otherwise the wait below could be met by the picture from
    // before the cover, with no redraw at all.
    const bool covered =
        suitetest::waitUntil([&] { return pstest::redFraction(suitetest::grabWindow(window)) < 0.01; }, 10);
    XDestroyWindow(d, cover);
    XSync(d, False);
    const bool redrawn =
        covered && suitetest::waitUntil([&] { return pstest::redFraction(suitetest::grabWindow(window)) > 0.1; }, 10);
    XCloseDisplay(d);
    return redrawn;
}

void sendEscape(Window window) {
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return;
    XKeyEvent key = {};
    key.type = KeyPress;
    key.display = d;
    key.window = window;
    key.root = DefaultRootWindow(d);
    key.same_screen = True;
    // Key events carry the server's keycode, not a keysym, so Escape is looked up in the current
    // keyboard mapping.
    key.keycode = XKeysymToKeycode(d, XK_Escape);
    XSendEvent(d, window, True, KeyPressMask, reinterpret_cast<XEvent *>(&key));
    XSync(d, False);
    XCloseDisplay(d);
}

} // namespace

class SlowConversionTest : public PanoscopeComponentTest {
  protected:
    void TearDown() override {
        // The test points the router at a script in its own directory; later tests in this process
        // must not run that one.
        setFileRouterForTesting("filemorph");
        // Off the screen before it goes: later tests look for a window of its title.
        if (viewer && !IsSkipped()) {
            viewer->hide();
            Widget shell = SoXt::getShellWidget(viewer->getWidget());
            // Hiding takes effect through X events, so they are processed until the server reports
            // the shell unmapped. A shell that is not realized has no window to ask about and
            // counts as gone.
            suitetest::processEventsUntil([&] {
                XWindowAttributes attributes;
                return !XtIsRealized(shell) ||
                       (XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &attributes) &&
                        attributes.map_state == IsUnmapped);
            }, 10);
        }
        PanoscopeComponentTest::TearDown();
    }
};

// The import holds this thread until the conversion ends, so a second thread plays the user: it
// waits for the converter to start, covers and uncovers the view, then sends Escape.
TEST_F(SlowConversionTest, TheWindowRedrawsWhileAConverterRunsAndEscapeCancelsIt) {
    viewer->show();
    ASSERT_TRUE(fileCommand(PS_OPEN, dir.write("red.iv", redCube)));
    Window area = 0;
    // The view has no window until it is realized, hence the check of area before the grab. Red
    // must show now, as the redraw check later looks for its return.
    ASSERT_TRUE(suitetest::processEventsUntil([&] {
        area = XtWindow(viewer->getCurrentViewer()->getNormalWidget());
        return area && pstest::redFraction(suitetest::grabWindow(area)) > 0.1;
    }));
    // Looked up here so that the second thread gets plain window ids and makes no toolkit calls.
    Window shell = XtWindow(SoXt::getShellWidget(viewer->getWidget()));

    // The converter says it has started, then takes far longer than the test.
    const std::string started = dir.file("started");
    // The script only prints a command line, sh -c ': > PATH; exec sleep 20', with PATH being the
    // started file. Running that command creates the file, and exec puts the sleep in the shell's
    // own process, leaving no child behind when it is killed.
    const std::string router = dir.write("router", "#!/bin/sh\necho sh -c \"': > " + started + "; exec sleep 20'\"\n");
    chmod(router.c_str(), 0755);
    setFileRouterForTesting(router);
    std::atomic<bool> redrawn{false};
    std::thread user([&] {
        if (suitetest::waitUntil([&] { return access(started.c_str(), F_OK) == 0; }, 20))
            redrawn = coverAndWaitForRedraw(area);
        // Sent even when the start or the redraw was not seen, so that a failing test does not
        // also sit out the sleep.
        sendEscape(shell);
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string foreign = dir.write("slow.obj", "v 0 0 0\n");
    const SbBool imported = fileCommand(PS_IMPORT, foreign);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Joined before the first assertion that can return from the test: destroying a thread that is
    // still joinable ends the process.
    user.join();

    EXPECT_TRUE(redrawn) << "the window was not redrawn while the converter ran";
    EXPECT_FALSE(imported);
    // The limit is below the converter's 20 seconds, so a sleep that simply ran out cannot pass
    // for a cancel.
    EXPECT_LT(seconds, 15) << "Escape did not cancel the conversion";
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].lines,
              (std::vector<std::string>{"Conversion cancelled\n\"" + foreign + "\".\n\nThe file was not read."}));
    EXPECT_EQ(selection->getNumChildren(), 1) << "the scene changed";
}
