// lapster under X: the fatal data faults end it with their messages and
// statuses; a player clicks Start, drives with the pointer and closes the
// window; and two copies in network namespaces join one game and race each
// other to the finish.

#include "platform/Command.h"
#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "tests/Namespaces.h"

#include <filesystem>
#include <memory>
#include <fstream>
#include <unistd.h>
#include <string>
#include <utility>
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
    // Files written in place of the game's own: name, contents.
    std::vector<std::pair<std::string, std::string>> written = {};
};

// An image header that claims 60000 by 60000 pixels of three channels,
// more memory than any reader should give it.
std::string hugeImage() {
    const unsigned char header[] = {0x01, 0xda, 0, 1, 0, 3, 0xea, 0x60, 0xea, 0x60, 0, 3};
    return std::string(reinterpret_cast<const char *>(header), sizeof header) + std::string(500, '\0');
}

TEST_F(LapsterWindowTest, DataFaultsEndTheGameWithTheirMessages) {
    const FatalCase cases[] = {
        {{}, {"-c", "9"}, 1, "Usage:  lapster"},
        {{}, {"-h"}, 0, "Usage:  lapster"},
        {{}, {"-s", "track.iv"}, 1, "Usage:  lapster"},
        {{"Startup.iv"}, {"-s"}, 1, "Couldn't read startup screens"},
        {{"HeadsUp.iv"}, {"-s"}, 1, "Couldn't read overlay screen"},
        {{"ShortTrack.iv"}, {"-s"}, 1, "ShortTrack.iv"},
        // Without a speed test the normal track is used, and the game goes on.
        {{"PolygonTime.iv", "Startup.iv"}, {"-s"}, 1, "PolygonTime.iv"},
        // A texture the speed test could not read safely is not used even
        // with -t: the track is built untextured, up to the missing robot.
        {{"robotCar.iv"}, {"-s", "-t", "-r", "1"}, 1, "Couldn't read robot car geometry", {{"dirt.rgb", hugeImage()}}},
    };
    for (const FatalCase &c : cases) {
        SCOPED_TRACE(c.message);
        for (const fs::directory_entry &entry : fs::directory_iterator(folder.path()))
            fs::remove_all(entry.path());
        const std::string data = dataWithout(c.missing);
        for (const auto &file : c.written) {
            fs::remove(fs::path(data) / file.first);
            std::ofstream(fs::path(data) / file.first, std::ios::binary) << file.second;
        }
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

namespace {

// Pixels of a rectangle (from the window's upper left) with all three
// channels in [low, high].
int pixelsBetween(const suitetest::Image &picture, int x0, int y0, int x1, int y1, int low, int high) {
    int count = 0;
    for (int y = y0; y < y1 && y < picture.height; y++)
        for (int x = x0; x < x1 && x < picture.width; x++) {
            const uint32_t c = picture.at(x, y);
            const int r = int(c >> 16) & 0xff, g = int(c >> 8) & 0xff, b = int(c) & 0xff;
            count += r >= low && r <= high && g >= low && g <= high && b >= low && b <= high;
        }
    return count;
}

// The place table at the upper right of the heads-up display, over the
// sky: white rows for cars still racing, grey rows for finished ones.
bool showsSecondRow(const suitetest::Image &picture) {
    return picture.width >= 640 && pixelsBetween(picture, picture.width - 140, 36, picture.width - 30, 52, 231, 255) > 10;
}

bool bothRowsFinished(const suitetest::Image &picture) {
    const int x0 = picture.width - 140, x1 = picture.width - 30;
    return pixelsBetween(picture, x0, 12, x1, 52, 140, 170) > 20 && pixelsBetween(picture, x0, 12, x1, 52, 231, 255) == 0;
}

// Two copies of the game, each in a network namespace of its own, side by
// side on the screen, "alpha" first.
class TwoCopiesTest : public LapsterWindowTest {
  protected:
    void SetUp() override {
        LapsterWindowTest::SetUp();
        if (IsSkipped())
            return;
        if (geteuid() != 0)
            GTEST_SKIP() << "making network namespaces needs root";
        spaces = std::make_unique<Namespaces>(2);
        if (!spaces->made)
            GTEST_SKIP() << "network namespaces cannot be made here";
    }
    void TearDown() override {
        for (platform::BackgroundCommand &copy : copies)
            if (copy.running())
                copy.stop();
    }
    // Starts copy k in `data`, places its window and picks its Start button.
    void startAndPickStart(int k, const std::string &data) {
        ASSERT_TRUE(suitetest::startProgram(copies[k], "ip",
                                            {"netns", "exec", spaces->names[size_t(k)], LAPSTER_BINARY, "-g", "3",
                                             "-q", "-c", std::to_string(k + 1), "-n", names[k]},
                                            data));
        // A copy starting inside its own network namespace on a busy machine
        // may take a while to show its window.
        windows[k] = suitetest::waitForNewWindow("Lapster Race", {windows[0]}, 60);
        ASSERT_NE(windows[k], 0u) << copies[k].stop().err;
        // Side by side on the 1280 pixels of the screen, so that each gets its own clicks.
        ASSERT_TRUE(suitetest::xdotool({"windowmove", std::to_string(windows[k]), std::to_string(625 * k), "0"}));
        int width, height;
        ASSERT_TRUE(suitetest::waitUntil([&] {
            return suitetest::windowOrigin(windows[k], x[k], y[k], width, height) && x[k] >= 625 * k &&
                   x[k] < 625 * k + 50;
        }, 20));
        suitetest::Image start = suitetest::waitForSettledPicture(windows[k], 30);
        ASSERT_FALSE(start.empty()) << copies[k].stop().err;
        const uint32_t startTop = start.at(width / 2, 8);
        ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x[k] + width / 2),
                                        std::to_string(y[k] + height / 2 + 24), "click", "1"}));
        track[k] = suitetest::waitForPicture(
            windows[k], [&](const suitetest::Image &picture) { return picture.at(width / 2, 8) != startTop; }, 20);
        ASSERT_NE(track[k].at(width / 2, 8), startTop) << "Start did not start the car of " << names[k];
    }
    void closeBoth() {
        for (int k = 0; k < 2; k++) {
            ASSERT_TRUE(suitetest::closeAsWindowManager(windows[k]));
            platform::CommandResult result = copies[k].finish(20);
            EXPECT_EQ(result.exitStatus, 0) << result.err;
        }
    }

    std::unique_ptr<Namespaces> spaces;
    platform::BackgroundCommand copies[2];
    suitetest::XWindowId windows[2] = {0, 0};
    int x[2] = {0, 0}, y[2] = {0, 0};
    suitetest::Image track[2];
    const char *const names[2] = {"alpha", "beta"};
};

TEST_F(TwoCopiesTest, JoinOneGameAndListEachOther) {
    ASSERT_NO_FATAL_FAILURE(startAndPickStart(0, LAPSTER_DATA_DIR));
    EXPECT_FALSE(showsSecondRow(track[0])) << "alone, the table has one row";
    ASSERT_NO_FATAL_FAILURE(startAndPickStart(1, LAPSTER_DATA_DIR));
    // Each copy learns of the other's car over the group and lists it.
    for (int k = 0; k < 2; k++) {
        suitetest::Image table = suitetest::waitForPicture(windows[k], showsSecondRow, 20);
        EXPECT_TRUE(showsSecondRow(table)) << names[k] << " does not list the other car";
    }
    closeBoth();
}

// On a track of one round bend a car stands in its finish window from the
// start, so the first Start begins the count-down and the second copy joins it.
TEST_F(TwoCopiesTest, RaceEachOtherToTheFinish) {
#ifdef LAPSTER_SANITIZED
    GTEST_SKIP() << "two sanitized copies draw too slowly to race to the finish; the Release run races them";
#endif
    const std::string data = dataWithout({"ShortTrack.iv"});
    {
        std::ofstream round(fs::path(data) / "ShortTrack.iv");
        round << "#Inventor V2.0 ascii\nSeparator { Sky { } Curve { radius 1.4 angle 1 } }\n";
    }
    ASSERT_NO_FATAL_FAILURE(startAndPickStart(0, data));
    ASSERT_NO_FATAL_FAILURE(startAndPickStart(1, data));
    ASSERT_TRUE(suitetest::waitUntil([&] { return showsSecondRow(suitetest::grabWindow(windows[0])) &&
                                                  showsSecondRow(suitetest::grabWindow(windows[1])); }, 20))
        << "the copies do not see each other";
    // The same throttle for both, three quarters up each window, below the
    // speed at which the bend throws a car off.
    for (int k = 0; k < 2; k++)
        ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x[k] + 300), std::to_string(y[k] + 100)}));
    // Fifteen seconds of count-down, then five laps: about half a minute,
    // but the race runs in game time, which a slow machine draws in fewer
    // frames, so the bound is generous. The second copy ends with the first.
    for (int k = 0; k < 2; k++) {
        suitetest::Image end = suitetest::waitForPicture(windows[k], bothRowsFinished, k == 0 ? 200 : 20);
        EXPECT_TRUE(bothRowsFinished(end)) << names[k] << " does not show both cars finished";
    }
    closeBoth();
}

} // namespace
