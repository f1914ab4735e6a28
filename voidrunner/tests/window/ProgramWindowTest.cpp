// The Voidrunner program itself under X: its start screen's Start button
// starts the flight, and q ends the program with status 0.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <string>

namespace {

using suitetest::Image;

TEST(ProgramWindowTest, StartStartsTheFlightAndQQuits) {
    if (!suitetest::haveDisplay())
        GTEST_SKIP() << "no X display";
    suitetest::TempDir home;
    platform::BackgroundCommand game;
    ASSERT_TRUE(suitetest::startProgram(game, VOIDRUNNER_BINARY, {"-c", "-q", "-r", "5", "-R"}, VOIDRUNNER_DATA_DIR,
                                        {"XDG_DATA_HOME=" + home.path()}));
    const suitetest::XWindowId window = suitetest::waitForWindow("Voidrunner", 30);
    ASSERT_NE(window, 0u) << game.stop().err;
    const Image start = suitetest::waitForSettledPicture(window, 30);
    ASSERT_TRUE(suitetest::showsMoreThanBackground(start)) << "no start screen";

    int x, y, width, height;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, width, height));
    // The Start button, in the middle of the window 238 pixels below its centre.
    suitetest::xdotool({"mousemove", std::to_string(x + width / 2), std::to_string(y + height / 2 + 238)});
    suitetest::xdotool({"click", "1"});
    const Image flight = suitetest::waitForPicture(window, [&](const Image &i) {
        return !i.empty() && i.fractionOtherThan(0) > start.fractionOtherThan(0) * 2;
    }, 30);
    EXPECT_GT(flight.fractionOtherThan(0), start.fractionOtherThan(0) * 2) << "the tunnel did not appear";

    suitetest::xdotool({"key", "--window", std::to_string(window), "q"});
    platform::CommandResult result = game.finish(20);
    EXPECT_FALSE(result.timedOut) << "q did not end the program";
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "Random seed is 5\n");
}

} // namespace
