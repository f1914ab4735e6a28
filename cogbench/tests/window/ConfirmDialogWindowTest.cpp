// The confirmation that File > New asks on a scene that is not empty: closed
// by the window manager it goes away for good, as Cancel does.

#include "tests/window/ProgramWindow.h"

#include "testing/InventorTest.h"

class ConfirmDialogWindowTest : public ProgramWindowTest {
  protected:
    // File > New through the menu bar with the pointer; the confirmation's
    // window, or 0. A click that reaches the menu bar before the program
    // takes pointer grabs (a slow sanitizer build) opens nothing, so the
    // menu is tried a few times.
    suitetest::XWindowId chooseFileNew() {
        for (int attempt = 0; attempt < 4; attempt++) {
            const suitetest::Image closed = suitetest::grabScreen(originX, originY + 30, 100, 70);
            suitetest::xdotool(
                {"mousemove", std::to_string(originX + 22), std::to_string(originY + 15), "click", "1"});
            if (!suitetest::waitUntil(
                    [&] { return suitetest::grabScreen(originX, originY + 30, 100, 70).pixels != closed.pixels; },
                    5))
                continue;
            suitetest::xdotool(
                {"mousemove", std::to_string(originX + 22), std::to_string(originY + 39), "click", "1"});
            if (suitetest::XWindowId dialog = suitetest::waitForWindow("New Scene Error Dialog", 8))
                return dialog;
            suitetest::xdotool({"key", "Escape"});
        }
        return 0;
    }
};

TEST_F(ConfirmDialogWindowTest, ConfirmationClosedByTheWindowManagerIsDestroyed) {
    suitetest::TempDir dir;
    const std::string scene = dir.write("axle.iv", "#Inventor V2.0 ascii\nSeparator { Axle { origin 0 2 0 } }\n");
    platform::BackgroundCommand program;
    ASSERT_TRUE(start(program, {"-q", scene}, COGBENCH_DATA_DIR));
    // Drawn and done drawing, so a change below the menu bar is the menu.
    ASSERT_FALSE(suitetest::waitForSettledPicture(window).empty());

    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        const suitetest::XWindowId dialog = chooseFileNew();
        ASSERT_NE(dialog, 0u) << "no confirmation\n" << program.stop().err;
        ASSERT_TRUE(suitetest::closeAsWindowManager(dialog));
        // Hidden only, it would stay on the display with its continuation.
        EXPECT_TRUE(suitetest::waitUntil([&] { return !suitetest::windowExists(dialog); }))
            << "the closed confirmation still exists";
    }
    EXPECT_TRUE(program.running()) << "cogbench ended";
    program.stop();
}
