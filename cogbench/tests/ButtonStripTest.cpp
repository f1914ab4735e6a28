// The strip of palette buttons without a window: its scene, the row's
// layout, dropped buttons, the backing and presses through its camera.

#include "tests/CogbenchFixture.h"
#include "tests/MouseDriver.h"
#include "tests/PartAccess.h"
#include "tests/UnpickableIcon.h"

#include "pieces/Button.h"
#include "workspace/ButtonStrip.h"

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>

#include <string>
#include <vector>

namespace {

using ButtonStripTest = CogbenchTest;

// Camera, light model, then button, translation, button, ...
void expectRow(ButtonStrip &strip, int buttons) {
    ASSERT_EQ(strip.stripButtons->getLength(), buttons);
    SoSeparator *root = strip.stripRoot;
    ASSERT_EQ(root->getNumChildren(), 2 + 2 * buttons - (buttons > 0));
    EXPECT_EQ(root->getChild(0), strip.stripCamera);
    EXPECT_EQ(root->getChild(1), strip.stripLightModel);
    int child = 2;
    for (int k = 0; k < buttons; k++) {
        if (k > 0) {
            SoNode *spacing = root->getChild(child++);
            ASSERT_TRUE(spacing->isOfType(SoTranslation::getClassTypeId())) << k;
            EXPECT_EQ(static_cast<SoTranslation *>(spacing)->translation.getValue(), SbVec3f(2, 0, 0));
        }
        EXPECT_EQ(root->getChild(child++), (*strip.stripButtons)[k]) << k;
    }
    float middle = buttons > 0 ? float(buttons - 1) : 0;
    EXPECT_EQ(strip.stripCamera->position.getValue(), SbVec3f(middle, 0, 10)) << buttons << " buttons";
}

TEST_F(ButtonStripTest, NewStripLooksHeadOnAtAnEmptyRow) {
    ButtonStrip strip(nullptr, nullptr, TRUE);
    EXPECT_EQ(strip.stripRenderArea, nullptr);
    EXPECT_FLOAT_EQ(strip.stripCamera->nearDistance.getValue(), 0.01f);
    EXPECT_FLOAT_EQ(strip.stripCamera->farDistance.getValue(), 20);
    EXPECT_FLOAT_EQ(strip.stripCamera->height.getValue(), 2);
    EXPECT_EQ(strip.stripLightModel->model.getValue(), SoLightModel::BASE_COLOR);
    EXPECT_TRUE(strip.stripLightModel->isOverride());
    EXPECT_EQ(strip.stripBacking, nullptr);
    EXPECT_EQ(strip.stripBackingActive, nullptr);
    expectRow(strip, 0);
}

// Without any resource the icons alone are drawn, so the buttons take
// their places; the camera follows the middle of the row.
TEST_F(ButtonStripTest, ButtonsStandTwoUnitsApart) {
    ButtonStrip strip(nullptr, nullptr, TRUE);
    for (int n = 1; n <= 7; n++) {
        SoSeparator *i = unpickableIcon();
        strip.addButton(i, i, nullptr, nullptr);
        expectRow(strip, n);
    }
    Button *first = static_cast<Button *>((*strip.stripButtons)[0]);
    EXPECT_EQ(partOf(first, "buttonText"), nullptr);
    EXPECT_EQ(partOf(first, "buttonActiveText"), nullptr);
}

// A button that draws nothing leaves row, list and camera as they were: the
// next one takes the next place. One the strip made is freed; one handed in
// stays its caller's.
TEST_F(ButtonStripTest, ButtonsThatDrawNothingAreDropped) {
    ButtonStrip strip(nullptr, nullptr, TRUE);
    strip.addButton(unpickableIcon(), nullptr, nullptr, nullptr);

    Held<SoSeparator> empty;
    strip.addButton(empty.get(), empty.get(), nullptr, nullptr);
    expectRow(strip, 1);
    EXPECT_EQ(empty->getRefCount(), 1) << "the dropped palette button was not freed";
    strip.addButton(nullptr, nullptr, nullptr, nullptr);
    expectRow(strip, 1);

    Held<Button> bare;
    strip.addButton(bare.get());
    expectRow(strip, 1);
    EXPECT_EQ(bare->getRefCount(), 1);
    strip.addButton(static_cast<Button *>(nullptr));
    expectRow(strip, 1);

    // Any button that draws something is taken, and held by the strip.
    Button *own = new Button;
    own->setPart("buttonGeom", unpickableIcon());
    strip.addButton(own);
    expectRow(strip, 2);
    EXPECT_EQ((*strip.stripButtons)[1], own);
    EXPECT_EQ(own->getRefCount(), 2);

    strip.addButton(unpickableIcon(), unpickableIcon(), nullptr, nullptr);
    expectRow(strip, 3);
}

// With the backing resources every icon lies before the same backing, and a
// press on a button's place hits its backing and calls its callback once.
class BackedStripTest : public ButtonStripTest {
  protected:
    void SetUp() override {
        backings = suitetest::readScene("DEF buttonStripBacking Separator { Cube { width 1.8 height 1.8 } }\n"
                                        "DEF buttonStripBackingActive Separator { Sphere { } }\n");
        backings->ref();
    }
    void TearDown() override { backings->unref(); }
    SoSeparator *backings = nullptr;

    struct Pressed {
        std::vector<int> calls;
        std::vector<int> looks;
    };
    struct Slot {
        Pressed *pressed;
        int index;
    };
    static void pressedCB(void *data, SoDragger *dragger) {
        Slot *slot = static_cast<Slot *>(data);
        slot->pressed->calls.push_back(slot->index);
        SoSwitch *sw = partOf<SoSwitch>(static_cast<Button *>(dragger), "buttonSwitch");
        slot->pressed->looks.push_back(sw ? sw->whichChild.getValue() : -99);
    }
};

TEST_F(BackedStripTest, IconsShareTheBacking) {
    ButtonStrip strip(nullptr, nullptr, TRUE);
    for (SoGroup *backing : {strip.stripBacking, strip.stripBackingActive}) {
        ASSERT_NE(backing, nullptr);
        ASSERT_EQ(backing->getNumChildren(), 2);
        ASSERT_TRUE(backing->getChild(0)->isOfType(SoTranslation::getClassTypeId()));
        EXPECT_EQ(static_cast<SoTranslation *>(backing->getChild(0))->translation.getValue(), SbVec3f(0, 0, -2));
    }
    EXPECT_EQ(strip.stripBacking->getChild(1), SoNode::getByName("buttonStripBacking"));
    EXPECT_EQ(strip.stripBackingActive->getChild(1), SoNode::getByName("buttonStripBackingActive"));

    SoSeparator *i = unpickableIcon();
    strip.addButton(i, i, nullptr, nullptr);
    // The backing alone is enough to draw.
    strip.addButton(nullptr, nullptr, nullptr, nullptr);
    expectRow(strip, 2);
    for (int k = 0; k < 2; k++) {
        Button *button = static_cast<Button *>((*strip.stripButtons)[k]);
        SoSeparator *normal = partOf<SoSeparator>(button, "buttonGeom");
        SoSeparator *active = partOf<SoSeparator>(button, "buttonActiveGeom");
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(normal->getChild(normal->getNumChildren() - 1), strip.stripBacking) << k;
        EXPECT_EQ(active->getChild(active->getNumChildren() - 1), strip.stripBackingActive) << k;
        EXPECT_EQ(normal->getNumChildren(), k == 0 ? 2 : 1);
        if (k == 0) {
            EXPECT_EQ(normal->getChild(0), i);
            EXPECT_EQ(active->getChild(0), i);
        }
    }
}

TEST_F(BackedStripTest, PressCallsTheButtonsCallbackOncePerPress) {
    ButtonStrip strip(nullptr, nullptr, TRUE);
    Pressed pressed;
    Slot slots[3] = {{&pressed, 0}, {&pressed, 1}, {&pressed, 2}};
    for (Slot &slot : slots) {
        SoSeparator *i = unpickableIcon();
        strip.addButton(i, i, pressedCB, &slot);
    }
    // Camera at x = 2 with height 2; a 600 by 100 view spans x -4..8, so
    // button k (at x = 2k) is under pixel 200 + 100k.
    SbViewportRegion region(600, 100);
    MouseDriver mouse(strip.stripRoot, region);
    for (int k : {2, 0, 1}) {
        short x = short(200 + 100 * k);
        mouse.press(x, 50);
        mouse.move(x + 30, 60);
        mouse.move(x - 30, 40);
        Button *button = static_cast<Button *>((*strip.stripButtons)[k]);
        EXPECT_TRUE(button->isOn.getValue()) << k;
        mouse.release(x - 30, 40);
        EXPECT_FALSE(button->isOn.getValue()) << k;
        EXPECT_EQ(partOf<SoSwitch>(button, "buttonSwitch")->whichChild.getValue(), Button::NORMAL_LOOK);
    }
    EXPECT_EQ(pressed.calls, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(pressed.looks, (std::vector<int>(3, Button::ACTIVE_LOOK)));

    // Between the buttons there is nothing to press.
    mouse.click(250, 50);
    EXPECT_EQ(pressed.calls.size(), 3u);
}

// With no callback a press still switches the look.
TEST_F(BackedStripTest, ButtonWithoutCallbackStillSwitches) {
    ButtonStrip strip(nullptr, nullptr, TRUE);
    strip.addButton(unpickableIcon(), nullptr, nullptr, nullptr);
    SbViewportRegion region(100, 100);
    MouseDriver mouse(strip.stripRoot, region);
    Button *button = static_cast<Button *>((*strip.stripButtons)[0]);
    mouse.press(50, 50);
    EXPECT_EQ(partOf<SoSwitch>(button, "buttonSwitch")->whichChild.getValue(), Button::ACTIVE_LOOK);
    mouse.release(50, 50);
    EXPECT_EQ(partOf<SoSwitch>(button, "buttonSwitch")->whichChild.getValue(), Button::NORMAL_LOOK);
}

} // namespace
