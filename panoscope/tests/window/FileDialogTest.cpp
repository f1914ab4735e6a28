// File > Open with the pointer and Save As... through its accelerator on
// the real program: the file dialog starts in the folder the user
// started in, and what was saved reads back.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/Waiting.h"
#include "testing/WindowTest.h"
#include "panoscope/tests/window/ScreenChecks.h"

#include <cstdlib>
#include <unistd.h>

#include <Inventor/nodes/SoSeparator.h>

using pstest::redFraction;

namespace {

const std::string bin = PANOSCOPE_BIN_DIR;

} // namespace

class FileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // Opens the File menu and chooses the entry `y` pixels down the window,
    // then waits for the file dialog.
    bool chooseFileItem(int y, const std::string &title) {
        suitetest::xdotool({"mousemove", "20", "10", "click", "1"});
        if (!suitetest::waitForMenu(15))
            return false;
        suitetest::xdotool({"mousemove", "40", std::to_string(y), "click", "1"});
        return suitetest::waitForWindow(title, 15) != 0;
    }
    suitetest::TempDir dir;
};

TEST_F(FileDialogTest, OpenAFileAndSaveItUnderAnotherName) {
    dir.write("red.iv", "#Inventor V2.1 ascii\n"
                        "Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 0 0 } Cube {} }\n");
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, bin + "/Panoscope", {}, PANOSCOPE_DATA_DIR,
                                        {"INVENTOR_SUITE_START_DIR=" + dir.path()}));
    suitetest::XWindowId window = suitetest::waitForWindow("Panoscope (Examiner)", 30);
    ASSERT_NE(window, 0u);

    // The dialog's selection starts in the start folder: the bare name completes it.
    ASSERT_TRUE(chooseFileItem(83, "Open...")) << "File > Open... showed no dialog titled so";
    suitetest::xdotool({"mousemove", "260", "250"});
    suitetest::xdotool({"type", "red.iv"});
    suitetest::xdotool({"key", "Return"});
    EXPECT_TRUE(suitetest::waitUntil([&] { return redFraction(suitetest::grabWindow(window)) > 0.1; }, 15)) << "nothing opened";

    std::string copy = dir.file("copy.iv");
    // Save As... through its accelerator, with the pointer over the menu bar
    // so that the window has the keyboard focus.
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, width, height));
    suitetest::xdotool({"mousemove", std::to_string(x + 120), std::to_string(y + 10)});
    suitetest::xdotool({"key", "alt+shift+s"});
    ASSERT_NE(suitetest::waitForWindow("Save As...", 15), 0u) << "Alt+S showed no dialog titled Save As...";
    suitetest::xdotool({"mousemove", "260", "250"});
    suitetest::xdotool({"key", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
    suitetest::xdotool({"type", "copy.iv"});
    suitetest::xdotool({"key", "Return"});
    EXPECT_TRUE(suitetest::waitUntil([&] { return access(copy.c_str(), F_OK) == 0; }, 15)) << "nothing saved";
    EXPECT_TRUE(program.running());
    program.stop();

    suitetest::initToolkit();
    SoSeparator *saved = suitetest::readScene(suitetest::readFile(copy));
    ASSERT_NE(saved, nullptr) << suitetest::readFile(copy);
    saved->ref();
    EXPECT_NE(suitetest::readFile(copy).find("Cube"), std::string::npos);
    saved->unref();
}
