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

// Closing the main window through the window manager is Quit: at once on an
// empty scene, after the confirmation's OK on one that is not.
TEST_F(ConfirmDialogWindowTest, ClosingTheWindowIsQuit) {
    suitetest::TempDir dir;
    const std::string scene = dir.write("axle.iv", "#Inventor V2.0 ascii\nSeparator { Axle { origin 0 2 0 } }\n");
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty scene" : "a piece in the scene");
        platform::BackgroundCommand program;
        ASSERT_TRUE(start(program, empty ? std::vector<std::string>{"-q"} : std::vector<std::string>{"-q", scene},
                          COGBENCH_DATA_DIR));
        ASSERT_FALSE(suitetest::waitForSettledPicture(window).empty());
        ASSERT_TRUE(suitetest::closeAsWindowManager(window));
        if (!empty) {
            const suitetest::XWindowId dialog = suitetest::waitForWindow("Quit Error Dialog", 10);
            ASSERT_NE(dialog, 0u) << "no confirmation\n" << program.stop().err;
            EXPECT_TRUE(program.running()) << "cogbench ended before the confirmation's OK";
            // OK is the confirmation's default button.
            int x = 0, y = 0, width = 0, height = 0;
            ASSERT_TRUE(suitetest::windowOrigin(dialog, x, y, width, height));
            suitetest::xdotool({"mousemove", std::to_string(x + width / 2), std::to_string(y + height / 2)});
            suitetest::xdotool({"key", "Return"});
        }
        const platform::CommandResult result = program.finish(10);
        EXPECT_FALSE(result.timedOut) << "cogbench goes on after its window was closed";
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_TRUE(suitetest::waitUntil([&] { return !suitetest::windowExists(window); }));
    }
}
