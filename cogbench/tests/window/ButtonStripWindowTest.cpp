#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include "main/Startup.h"
#include "tests/UnpickableIcon.h"
#include "pieces/Button.h"
#include "workspace/ButtonStrip.h"

#include <Inventor/Xt/SoXtRenderArea.h>
#include <Inventor/nodes/SoSeparator.h>

#include <memory>
#include <string>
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
        if (!IsSkipped()) {
            EXPECT_TRUE(suitetest::processEventsUntil([] { return suitetest::waitForWindow(title, 0) == 0; }))
                << "the strip's window stays";
        }
        if (resources)
            resources->unref();
    }
    static void pressedCB(void *data, SoDragger *) { static_cast<std::vector<int> *>(data)->push_back(1); }

    SoSeparator *resources = nullptr;
    static constexpr const char *title = "cogbench button strip test";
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
    strip.stripRenderArea->setTitle(title);
    suitetest::XWindowId window = 0;
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return (window = suitetest::waitForWindow(title, 0)) != 0; }));
    int x, y, w, h;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, w, h));
    ASSERT_EQ(w, 600);
    ASSERT_EQ(h, 100);

    // The three backings show in red around the grey icons (1 unit wide, the
    // backing 1.8: 50 pixels a unit).
    auto red = [](uint32_t p) { return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 60 && (p & 0xff) < 60; };
    auto blue = [](uint32_t p) { return (p & 0xff) > 200 && ((p >> 16) & 0xff) < 60; };
    suitetest::Image image;
    suitetest::processEventsUntil([&] {
        image = suitetest::grabWindow(window);
        return !image.empty() && red(image.at(200 + 35, 50));
    });
    ASSERT_FALSE(image.empty());
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(red(image.at(200 + 100 * k + 35, 50))) << "backing of button " << k << " not drawn";
    EXPECT_FALSE(red(image.at(250, 50))) << "the buttons should stand apart";

    // Button k is drawn around pixel 200 + 100k of the 600-pixel view.
    for (int k : {2, 0}) {
        ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x + 200 + 100 * k), std::to_string(y + 50)}));
        ASSERT_TRUE(suitetest::xdotool({"mousedown", "1"}));
        // Held down, the button shows its active backing.
        uint32_t p = 0;
        EXPECT_TRUE(suitetest::processEventsUntil([&] {
            p = suitetest::grabWindow(window).at(200 + 100 * k + 35, 50);
            return blue(p);
        })) << std::hex << p;
        ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x + 200 + 100 * k + 20), std::to_string(y + 60)}));
        ASSERT_TRUE(suitetest::xdotool({"mouseup", "1"}));
        EXPECT_TRUE(suitetest::processEventsUntil([&] { return !presses[k].empty(); })) << "button " << k;
    }
    EXPECT_EQ(presses[0].size(), 1u);
    EXPECT_EQ(presses[1].size(), 0u);
    EXPECT_EQ(presses[2].size(), 1u);
    for (int k = 0; k < 3; k++)
        EXPECT_FALSE(static_cast<Button *>((*strip.stripButtons)[k])->isOn.getValue()) << k;

    made.reset();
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
    suitetest::Image image = suitetest::waitForSettledPicture(window);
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
