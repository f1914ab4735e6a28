// lapster under X: the fatal data faults end it with their messages and
// statuses, and a player clicks Start, drives with the pointer and closes
// the window.

#include "platform/Command.h"
#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LapsterWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // A copy of the game's data folder without some of its files.
    std::string dataWithout(const std::vector<std::string> &missing) {
        for (const fs::directory_entry &entry : fs::directory_iterator(LAPSTER_DATA_DIR))
            fs::copy(entry.path(), fs::path(folder.path()) / entry.path().filename());
        for (const std::string &name : missing)
            fs::remove(fs::path(folder.path()) / name);
        return folder.path();
    }
    suitetest::TempDir folder;
};

struct FatalCase {
    std::vector<std::string> missing;
    std::vector<std::string> args;
    int status;
    std::string message;
};

TEST_F(LapsterWindowTest, DataFaultsEndTheGameWithTheirMessages) {
    const FatalCase cases[] = {
        {{}, {"-c", "9"}, 0, "Usage:  lapster"},
        {{"Startup.iv"}, {"-s"}, 1, "Couldn't read startup screens"},
        {{"HeadsUp.iv"}, {"-s"}, 1, "Couldn't read overlay screen"},
        {{"ShortTrack.iv"}, {"-s"}, 1, "ShortTrack.iv"},
        // Without a speed test the normal track is used, and the game goes on.
        {{"PolygonTime.iv", "Startup.iv"}, {"-s"}, 1, "PolygonTime.iv"},
    };
    for (const FatalCase &c : cases) {
        SCOPED_TRACE(c.message);
        for (const fs::directory_entry &entry : fs::directory_iterator(folder.path()))
            fs::remove_all(entry.path());
        const std::string data = dataWithout(c.missing);
        suitetest::ProgramResult result = suitetest::runProgram(LAPSTER_BINARY, c.args, data, 30);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST_F(LapsterWindowTest, APlayerStartsDrivesAndClosesTheWindow) {
    platform::BackgroundCommand game;
    ASSERT_TRUE(suitetest::startProgram(game, LAPSTER_BINARY, {"-s", "-q", "-r", "2"}, LAPSTER_DATA_DIR));
    const suitetest::XWindowId window = suitetest::waitForWindow("Lapster Race", 20);
    ASSERT_NE(window, 0u) << game.stop().err;
    int x, y, width, height;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, width, height));
    // The start screen: the Start button lies a little below the middle.
    suitetest::Image start = suitetest::waitForSettledPicture(window, 30);
    ASSERT_FALSE(start.empty()) << game.stop().err;
    const uint32_t startTop = start.at(width / 2, 8);
    ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x + width / 2), std::to_string(y + height / 2 + 24),
                                    "click", "1"}));
    // The track with its sky replaces the start screen.
    suitetest::Image track = suitetest::waitForPicture(
        window, [&](const suitetest::Image &picture) { return picture.at(width / 2, 8) != startTop; }, 20);
    ASSERT_NE(track.at(width / 2, 8), startTop) << "Start did not start the car";
    // Full throttle: the view follows the car along the track.
    ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x + width / 2), std::to_string(y + 4)}));
    suitetest::Image moving = suitetest::waitForPicture(
        window,
        [&](const suitetest::Image &picture) { return picture.fractionOtherThan(track.dominantColour()) > 0 &&
                                                      picture.pixels != track.pixels; },
        20);
    EXPECT_NE(moving.pixels, track.pixels);
    ASSERT_TRUE(suitetest::closeAsWindowManager(window));
    platform::CommandResult result = game.finish(20);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
}

} // namespace
