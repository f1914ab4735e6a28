#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include "main/Startup.h"
#include "tests/UnpickableIcon.h"
#include "pieces/Button.h"
#include "workspace/ButtonStrip.h"

#include <Inventor/Xt/SoXtRenderArea.h>
#include <Inventor/nodes/SoSeparator.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The strip in a window of its own, pressed with real pointer events.
class ButtonStripWindowTest : public suitetest::WindowTest {
  protected:
    void SetUp() override {
        suitetest::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerClasses();
        // A red backing behind every icon; the icons themselves cannot be picked.
        resources = suitetest::readScene(
            "DEF buttonStripBacking Separator { BaseColor { rgb 1 0 0 } Cube { width 1.8 height 1.8 } }\n"
            "DEF buttonStripBackingActive Separator { BaseColor { rgb 0 0 1 } Cube { width 1.8 height 1.8 } }\n");
        ASSERT_NE(resources, nullptr);
        resources->ref();
    }
    void TearDown() override {
        // Let the window go from the screen before the next test looks at it.
        if (!IsSkipped())
            suitetest::processEvents(0.3);
        if (resources)
            resources->unref();
    }
    static void pressedCB(void *data, SoDragger *) { static_cast<std::vector<int> *>(data)->push_back(1); }

    SoSeparator *resources = nullptr;
};

TEST_F(ButtonStripWindowTest, ClickOnAButtonCallsItsCallback) {
    // The strip's own shell, so the test needs no form.
    std::unique_ptr<ButtonStrip> made(new ButtonStrip(topLevel, "buttonStripTest", FALSE));
    ButtonStrip &strip = *made;
    ASSERT_NE(strip.stripRenderArea, nullptr);
    std::vector<int> presses[3];
    for (std::vector<int> &p : presses) {
        SoSeparator *i = unpickableIcon();
        strip.addButton(i, i, pressedCB, &p);
    }
    strip.stripRenderArea->setSize(SbVec2s(600, 100));
    strip.stripRenderArea->show();
    strip.stripRenderArea->setTitle("cogbench button strip test");
    suitetest::processEvents(1.0);

    suitetest::XWindowId window = suitetest::waitForWindow("cogbench button strip test", 10);
    ASSERT_NE(window, 0u);
    suitetest::processEvents(0.5);
    int x, y, w, h;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, w, h));
    ASSERT_EQ(w, 600);
    ASSERT_EQ(h, 100);

    // The three backings show in red around the grey icons (1 unit wide, the
    // backing 1.8: 50 pixels a unit).
    suitetest::Image image = suitetest::grabWindow(window);
    ASSERT_FALSE(image.empty());
    auto red = [](uint32_t p) { return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 60 && (p & 0xff) < 60; };
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(red(image.at(200 + 100 * k + 35, 50))) << "backing of button " << k << " not drawn";
    EXPECT_FALSE(red(image.at(250, 50))) << "the buttons should stand apart";

    // Button k is drawn around pixel 200 + 100k of the 600-pixel view.
    for (int k : {2, 0}) {
        ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x + 200 + 100 * k), std::to_string(y + 50)}));
        suitetest::processEvents(0.2);
        ASSERT_TRUE(suitetest::xdotool({"mousedown", "1"}));
        suitetest::processEvents(0.3);
        // Held down, the button shows its active backing.
        suitetest::Image held = suitetest::grabWindow(window);
        uint32_t p = held.at(200 + 100 * k + 35, 50);
        EXPECT_TRUE((p & 0xff) > 200 && ((p >> 16) & 0xff) < 60) << std::hex << p;
        ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x + 200 + 100 * k + 20), std::to_string(y + 60)}));
        suitetest::processEvents(0.2);
        ASSERT_TRUE(suitetest::xdotool({"mouseup", "1"}));
        suitetest::processEvents(0.3);
    }
    EXPECT_EQ(presses[0].size(), 1u);
    EXPECT_EQ(presses[1].size(), 0u);
    EXPECT_EQ(presses[2].size(), 1u);
    for (int k = 0; k < 3; k++)
        EXPECT_FALSE(static_cast<Button *>((*strip.stripButtons)[k])->isOn.getValue()) << k;

    made.reset();
    suitetest::processEvents(0.3);
    EXPECT_EQ(suitetest::waitForWindow("cogbench button strip test", 0), 0u) << "the strip's window stays";
}

// In the program the strip takes the band above the viewer, down to a fifth
// of the window's height; the viewer's grey trim starts below it.
TEST(CogbenchStripLayoutTest, StripLiesAboveTheViewer) {
    if (!suitetest::haveDisplay())
        GTEST_SKIP() << "no X display";
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, {"-q"}, COGBENCH_DATA_DIR));
    suitetest::XWindowId window = suitetest::waitForWindow("cogbench", 30);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    suitetest::Image image = suitetest::grabWindow(window);
    program.stop();
    ASSERT_FALSE(image.empty());
    auto grey = [](uint32_t p) { return ((p >> 8) & 0xff) > 150; };
    int band = image.height / 5;
    // The menu bar takes the first rows; the strip reaches down to a fifth.
    for (int y : {band / 2, band - 8})
        EXPECT_FALSE(grey(image.at(8, y))) << "row " << y << " should be the strip";
    for (int y : {band + 20, image.height / 2})
        EXPECT_TRUE(grey(image.at(8, y))) << "row " << y << " should be the viewer's trim";
}
