// Dropping onto Panoscope's window from a real Motif drag source, driven
// with the pointer: files by name, desktop icons and scene data.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/Waiting.h"
#include "testing/WindowTest.h"
#include "panoscope/tests/window/ScreenChecks.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using pstest::redFraction;

namespace {

const std::string bin = PANOSCOPE_BIN_DIR;

const char *const redCube = "#Inventor V2.1 ascii\n"
                            "Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 0 0 } Cube {} }\n";

} // namespace

class DropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }

    // Drags `data` offered as `target` from the source onto an empty
    // Panoscope; true when Panoscope then shows the red cube (waited for
    // only when `expectCube`). `finish` gets what the source said of the drop.
    bool dropShowsTheCube(const std::string &target, const std::string &data, bool expectCube, std::string &finish) {
        platform::BackgroundCommand panoscope, source;
        std::vector<std::string> env = {"PATH=" + bin + ":" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin")};
        EXPECT_TRUE(suitetest::startProgram(panoscope, bin + "/Panoscope", {}, PANOSCOPE_DATA_DIR, env));
        suitetest::XWindowId window = suitetest::waitForWindow("Panoscope (Examiner)", 30);
        EXPECT_NE(window, 0u);
        EXPECT_TRUE(suitetest::startProgram(source, bin + "/panoscope_drag_source", {"700", "100", target, data}, "."));
        EXPECT_NE(suitetest::waitForWindow("drag source", 30), 0u);
        EXPECT_FALSE(redFraction(suitetest::grabWindow(window)) > 0.01) << "the scene is not empty at start";

        // Press in the source, move over the viewer in steps, release there.
        suitetest::xdotool({"mousemove", "750", "150"});
        suitetest::xdotool({"mousedown", "1"});
        for (int step = 1; step <= 10; step++) {
            int x = 750 - step * 50, y = 150 + step * 10;
            suitetest::xdotool({"mousemove", std::to_string(x), std::to_string(y)});
            std::this_thread::sleep_for(std::chrono::milliseconds(30)); // pacing of the motion, not a wait
        }
        suitetest::xdotool({"mouseup", "1"});

        // The source ends once the drop is over.
        finish = source.finish(15).out;
        auto shows = [&] { return redFraction(suitetest::grabWindow(window)) > 0.1; };
        bool shown = window && (expectCube ? suitetest::waitUntil(shows, 15) : shows());
        EXPECT_TRUE(panoscope.running()) << "Panoscope ended";
        panoscope.stop();
        return shown;
    }
    suitetest::TempDir dir;
};

TEST_F(DropTest, FilesIconsAndDataAreImported) {
    std::string cube = dir.write("cube.iv", redCube);
    struct Case {
        const char *target;
        std::string data;
    } cases[] = {
        {"INVENTOR_2_1_FILE", cube},
        {"_ZEB_ICON", "Category:Dir Name:/tmp\\0Category:File Name:" + cube + "\\0"},
        {"INVENTOR_2_1", redCube},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        std::string finish;
        EXPECT_TRUE(dropShowsTheCube(c.target, c.data, true, finish));
        EXPECT_EQ(finish, "drop success\n");
    }
}

TEST_F(DropTest, ADropOfNothingUsableFails) {
    struct Case {
        const char *target;
        std::string data;
    } cases[] = {
        {"STRING", "not a target the viewer takes"},
        {"_ZEB_ICON", "Category:Printer Name:lp\\0"},
        {"INVENTOR_2_1_FILE", dir.file("missing.iv")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        std::string finish;
        EXPECT_FALSE(dropShowsTheCube(c.target, c.data, false, finish));
        EXPECT_EQ(finish, "drop failure\n");
    }
}
