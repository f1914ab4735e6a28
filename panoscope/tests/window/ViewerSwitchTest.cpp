// Switching viewers on the real program through the Viewing menu, with the
// pointer: every viewer shows the scene as soon as it is chosen, the
// examiner shown again too.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "panoscope/tests/window/ScreenChecks.h"

#include <string>

namespace {

const std::string bin = PANOSCOPE_BIN_DIR;

// The Viewing menu's title in the menu bar, and its viewer entries' middles
// below the top of the posted menu.
const int viewingMenuX = 113, viewingMenuY = 15;
const int examinerItemY = 36, flyItemY = 57, walkItemY = 78, planeItemY = 99;

bool redShown(const suitetest::Image &image) { return pstest::redFraction(image) > 0.1; }

} // namespace

class ViewerSwitchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }

    // Chooses the Viewing menu's entry `itemY` below the menu's top and waits
    // for the window title that the viewer's kind gives.
    bool chooseViewer(suitetest::XWindowId window, int itemY, const std::string &title) {
        suitetest::xdotool({"mousemove", "--window", std::to_string(window), std::to_string(viewingMenuX),
                            std::to_string(viewingMenuY), "click", "1"});
        suitetest::XWindowId menu = suitetest::waitForMenu(15);
        int x = 0, y = 0, width = 0, height = 0;
        if (!menu || !suitetest::windowOrigin(menu, x, y, width, height))
            return false;
        suitetest::xdotool({"mousemove", std::to_string(x + 30), std::to_string(y + itemY), "click", "1"});
        return suitetest::waitForWindow(title, 15) == window;
    }

    suitetest::TempDir dir;
    platform::BackgroundCommand program;
};

// The first viewer is made with the window; each other one is made on its
// first choice, which must leave the first able to draw when shown again.
TEST_F(ViewerSwitchTest, TheExaminerShowsTheSceneAgainAfterEachOtherViewer) {
    dir.write("red.iv", "#Inventor V2.1 ascii\n"
                        "Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 0 0 } Cube {} }\n");
    ASSERT_TRUE(suitetest::startProgram(program, bin + "/Panoscope", {"red.iv"}, PANOSCOPE_DATA_DIR,
                                        {"INVENTOR_SUITE_START_DIR=" + dir.path()}));
    suitetest::XWindowId window = suitetest::waitForWindow("Panoscope (Examiner)", 30);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(redShown(suitetest::waitForPicture(window, redShown))) << "the examiner never showed the cube";

    const struct {
        int itemY;
        const char *title;
    } others[] = {{flyItemY, "Panoscope (Fly)"}, {walkItemY, "Panoscope (Walk)"}, {planeItemY, "Panoscope (Plane)"}};
    for (const auto &other : others) {
        SCOPED_TRACE(other.title);
        ASSERT_TRUE(chooseViewer(window, other.itemY, other.title)) << "the viewer was not chosen";
        suitetest::Image image = suitetest::waitForPicture(window, redShown, 10);
        EXPECT_TRUE(redShown(image)) << "red share " << pstest::redFraction(image);
        ASSERT_TRUE(chooseViewer(window, examinerItemY, "Panoscope (Examiner)")) << "the examiner was not chosen";
        image = suitetest::waitForPicture(window, redShown, 10);
        EXPECT_TRUE(redShown(image)) << "the examiner again: red share " << pstest::redFraction(image);
    }
    EXPECT_TRUE(program.running()) << "Panoscope ended early";
}
