// 3D push and toggle buttons: their looks, presses through real events, the
// toggle rule, and what a scene file keeps.

#include "tests/CogbenchFixture.h"
#include "tests/MouseDriver.h"
#include "tests/PartAccess.h"

#include "pieces/Button.h"
#include "pieces/ToggleButton.h"

#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <string>
#include <vector>

namespace {

const char *const lookParts[] = {"buttonGeom", "buttonText", "buttonActiveGeom", "buttonActiveText"};

std::string resourceName(const std::string &prefix, const char *part) {
    return prefix + char(part[0] - 'a' + 'A') + (part + 1);
}

// The looks a resource file would give both classes; the names vanish again
// when the test drops its nodes.
class ButtonTest : public CogbenchTest {
  protected:
    void SetUp() override {
        std::string text;
        for (const char *prefix : {"button", "toggleButton"})
            for (const char *part : lookParts)
                text += "DEF " + resourceName(prefix, part) + " Separator { Cube { } }\n";
        looks = suitetest::readScene(text);
        looks->ref();
    }
    void TearDown() override { looks->unref(); }
    SoSeparator *looks = nullptr;
};

using BareButtonTest = CogbenchTest;

int look(Button *button) {
    SoSwitch *sw = partOf<SoSwitch>(button, "buttonSwitch");
    return sw ? sw->whichChild.getValue() : -99;
}

// A button in front of a camera; a press in the middle of the view hits it.
struct ButtonScene {
    Held<SoSeparator> root;
    SbViewportRegion region{200, 200};
    MouseDriver mouse{root.get(), region};
    explicit ButtonScene(Button *button) {
        SoOrthographicCamera *camera = new SoOrthographicCamera;
        root->addChild(camera);
        root->addChild(button);
        camera->viewAll(root.get(), region);
    }
};

// What a user's start callback sees, and how often it runs.
struct Seen {
    int calls = 0;
    int look = -99;
    SbBool isOn = FALSE;
    static void record(void *data, SoDragger *dragger) {
        Seen *seen = static_cast<Seen *>(data);
        seen->calls++;
        seen->look = ::look(static_cast<Button *>(dragger));
        seen->isOn = static_cast<Button *>(dragger)->isOn.getValue();
    }
};

TEST_F(ButtonTest, LooksComeFromTheResourcesOfEachClass) {
    struct Case {
        Button *button;
        const char *prefix;
    } cases[] = {{new Button, "button"}, {new ToggleButton, "toggleButton"}};
    for (const Case &c : cases) {
        Held<Button> button(c.button);
        for (const char *part : lookParts)
            EXPECT_EQ(partOf(button.get(), part), SoNode::getByName(resourceName(c.prefix, part).c_str()))
                << c.prefix << " " << part;
        SoSwitch *sw = partOf<SoSwitch>(button.get(), "buttonSwitch");
        ASSERT_NE(sw, nullptr);
        ASSERT_EQ(sw->getNumChildren(), 2);
        EXPECT_EQ(sw->getChild(0), partOf(button.get(), "buttonSep"));
        EXPECT_EQ(sw->getChild(1), partOf(button.get(), "buttonActiveSep"));
        EXPECT_EQ(look(button.get()), Button::NORMAL_LOOK) << c.prefix;
        EXPECT_FALSE(button->isOn.getValue()) << c.prefix;
    }
}

// Without a resource file the looks stay empty; looks given afterwards (as
// the strip and the motors give them) are drawn at once.
TEST_F(BareButtonTest, LooksGivenLaterAreDrawn) {
    for (Button *made : {new Button, static_cast<Button *>(new ToggleButton)}) {
        Held<Button> button(made);
        for (const char *part : lookParts)
            EXPECT_EQ(partOf(button.get(), part), nullptr) << part;
        SoSeparator *geom = new SoSeparator;
        geom->addChild(new SoCube);
        button->setPart("buttonGeom", geom);
        SoGetBoundingBoxAction box(SbViewportRegion(0, 0));
        box.apply(button.get());
        EXPECT_FALSE(box.getBoundingBox().isEmpty()) << made->getTypeId().getName().getString();
    }
}

TEST_F(ButtonTest, ButtonIsOnWhileHeld) {
    Button *button = new Button;
    ButtonScene scene(button);
    Seen seen;
    button->addStartCallback(Seen::record, &seen);

    scene.mouse.press(100, 100);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.look, Button::ACTIVE_LOOK) << "the user's callback runs after the button switched";
    EXPECT_TRUE(seen.isOn);

    // Dragging while held moves nothing and starts nothing anew.
    scene.mouse.move(140, 60);
    scene.mouse.move(20, 180);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(button->isOn.getValue());
    EXPECT_EQ(look(button), Button::ACTIVE_LOOK);

    scene.mouse.release(20, 180);
    EXPECT_FALSE(button->isOn.getValue());
    EXPECT_EQ(look(button), Button::NORMAL_LOOK);
    EXPECT_EQ(seen.calls, 1);

    // A press beside the button does nothing.
    scene.mouse.click(2, 2);
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(ButtonTest, ToggleFlipsAtEachPressAndKeepsItsState) {
    ToggleButton *toggle = new ToggleButton;
    ButtonScene scene(toggle);
    Seen seen;
    toggle->addStartCallback(Seen::record, &seen);
    struct Step {
        bool press;
        SbBool on;
    } steps[] = {{true, TRUE}, {false, TRUE}, {true, FALSE}, {false, FALSE}, {true, TRUE}, {false, TRUE}};
    int presses = 0;
    for (const Step &s : steps) {
        if (s.press) {
            scene.mouse.press(100, 100);
            presses++;
            EXPECT_EQ(seen.isOn, s.on) << "the user's callback sees the new state";
        } else {
            scene.mouse.release(100, 100);
        }
        EXPECT_EQ(toggle->isOn.getValue(), s.on) << "step " << (&s - steps);
        EXPECT_EQ(look(toggle), s.on ? Button::ACTIVE_LOOK : Button::NORMAL_LOOK) << "step " << (&s - steps);
    }
    EXPECT_EQ(seen.calls, presses);
}

// A state that arrives through a connection is the one the next press flips,
// though the look waits for that press.
TEST_F(ButtonTest, ToggleFlipsAStateSetThroughAConnection) {
    Held<ToggleButton> toggle;
    Held<Button> source;
    toggle->isOn.connectFrom(&source->isOn);
    source->isOn = TRUE;
    EXPECT_TRUE(toggle->isOn.getValue());
    EXPECT_EQ(look(toggle.get()), Button::NORMAL_LOOK);

    ToggleButton::startCB(nullptr, toggle.get());
    EXPECT_FALSE(toggle->isOn.getValue());
    EXPECT_EQ(look(toggle.get()), Button::NORMAL_LOOK);
    ToggleButton::startCB(nullptr, toggle.get());
    EXPECT_TRUE(toggle->isOn.getValue());
    EXPECT_EQ(look(toggle.get()), Button::ACTIVE_LOOK);
}

// Default looks are not written; looks a file gives are kept on reading.
TEST_F(ButtonTest, SceneFilesHoldOnlyTheLooksTheyGive) {
    Held<SoSeparator> root;
    root->addChild(new Button);
    root->addChild(new ToggleButton);
    std::string text = suitetest::writeScene(root.get());
    EXPECT_EQ(text.find("Cube"), std::string::npos) << text;
    EXPECT_NE(text.find("ToggleButton {"), std::string::npos) << text;
    EXPECT_EQ(text.find("fields ["), std::string::npos) << text;

    Held<SoSeparator> read(suitetest::readScene("ToggleButton { buttonGeom Separator { Cone { } } }\n"));
    ASSERT_EQ(read->getNumChildren(), 1);
    ToggleButton *toggle = static_cast<ToggleButton *>(read->getChild(0));
    ASSERT_TRUE(toggle->isOfType(ToggleButton::getClassTypeId()));
    SoSeparator *geom = partOf<SoSeparator>(toggle, "buttonGeom");
    ASSERT_NE(geom, nullptr);
    EXPECT_NE(geom, SoNode::getByName("toggleButtonButtonGeom"));
    EXPECT_EQ(partOf(toggle, "buttonActiveGeom"), SoNode::getByName("toggleButtonButtonActiveGeom"));
    EXPECT_EQ(look(toggle), Button::NORMAL_LOOK);
}

} // namespace
