// The panel and the start screen are drawn by cameras of their own, made
// for a 900 x 720 window. In a window of any other shape they must still
// show whole, the flashes must still cover the whole view, and a click on
// the start screen must hit the target drawn under the pointer.

#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Setup.h"

#include "tests/VoidrunnerFixture.h"

#include <Inventor/SbBox.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoText3.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A shape as drawn: what it is, the window pixels its bounding box covers
// (y upwards), and whether any of the box lies outside the viewport its
// camera draws in, where it is cut off.
struct Drawn {
    std::string what;
    Setup::Hit target = Setup::noHit;
    SbBox2f pixels;
    bool cut = false;
};

class Drawing {
  public:
    Drawing(SoNode *root, SbVec2s window) : window(window) {
        SoSeparator *top = new SoSeparator;
        top->ref();
        SoCallback *size = new SoCallback;
        size->setCallback(setViewport, this);
        top->addChild(size);
        top->addChild(root);
        SoCallbackAction action;
        action.addPreCallback(SoShape::getClassTypeId(), shape, this);
        action.apply(top);
        top->unref();
    }
    SbVec2s window;
    std::vector<Drawn> shapes;

  private:
    static void setViewport(void *data, SoAction *action) {
        if (action->isOfType(SoCallbackAction::getClassTypeId()))
            SoViewportRegionElement::set(action->getState(), SbViewportRegion(static_cast<Drawing *>(data)->window));
    }
    // The shape's box in the world, through the camera that draws it into
    // the viewport that camera chose.
    static SoCallbackAction::Response shape(void *data, SoCallbackAction *action, const SoNode *node) {
        Drawing &drawing = *static_cast<Drawing *>(data);
        Drawn drawn;
        drawn.what = node->getTypeId().getName().getString();
        if (node->isOfType(SoText3::getClassTypeId()))
            drawn.what += std::string(" \"") + static_cast<const SoText3 *>(node)->string[0].getString() + "\"";
        SoPath *path = action->getCurPath()->copy();
        path->ref();
        drawn.target = Setup::getHit(path);
        SoGetBoundingBoxAction measure{SbViewportRegion(drawing.window)};
        measure.apply(path);
        path->unref();
        const SbBox3f box = measure.getBoundingBox();
        const SbViewportRegion &viewport = SoViewportRegionElement::get(action->getState());
        const SbVec2s origin = viewport.getViewportOriginPixels(), size = viewport.getViewportSizePixels();
        for (int corner = 0; corner < 8; corner++) {
            const SbVec3f world((corner & 1 ? box.getMax() : box.getMin())[0],
                                (corner & 2 ? box.getMax() : box.getMin())[1],
                                (corner & 4 ? box.getMax() : box.getMin())[2]);
            SbVec3f onScreen;
            action->getViewVolume().projectToScreen(world, onScreen);
            drawn.pixels.extendBy(SbVec2f(origin[0] + onScreen[0] * size[0], origin[1] + onScreen[1] * size[1]));
            const float e = 1e-4f;
            if (onScreen[0] < -e || onScreen[0] > 1 + e || onScreen[1] < -e || onScreen[1] > 1 + e)
                drawn.cut = true;
        }
        drawing.shapes.push_back(drawn);
        return SoCallbackAction::PRUNE;
    }
};

// The window they were made for, narrower ones (also below square), and wider ones.
const SbVec2s windowShapes[] = {{900, 720}, {800, 720}, {500, 720}, {300, 600}, {1200, 500}, {640, 640}};

std::string named(SbVec2s window) { return std::to_string(window[0]) + " x " + std::to_string(window[1]); }

// Every shape lies inside the window and is cut off by no viewport.
void expectWhole(SoNode *root, SbVec2s window, size_t atLeast) {
    const Drawing drawing(root, window);
    EXPECT_GE(drawing.shapes.size(), atLeast);
    const SbBox2f inside(-0.5f, -0.5f, window[0] + 0.5f, window[1] + 0.5f);
    for (const Drawn &shape : drawing.shapes) {
        EXPECT_FALSE(shape.cut) << shape.what << " is cut off";
        EXPECT_TRUE(inside.intersect(shape.pixels.getMin()) && inside.intersect(shape.pixels.getMax()))
            << shape.what << " reaches out of the window";
    }
}

void show(const char *name) { static_cast<SoSwitch *>(Scene::find(name))->whichChild = SO_SWITCH_ALL; }

class WindowShapeTest : public VoidrunnerTest {
  protected:
    void SetUp() override {
        VoidrunnerTest::SetUp();
        Panel::init();
        Panel::setScore(0);
        Panel::reset();
        Setup::init();
        Setup::playerName = "tester";
        Setup::getGraph();
    }
    void TearDown() override {
        Setup::cleanUp();
        Panel::cleanUp();
        VoidrunnerTest::TearDown();
    }
};

TEST_F(WindowShapeTest, PanelAndItsTextsShowWholeInAnyWindow) {
    Panel::display(1);
    Panel::setLevel(888);
    Panel::setScore(888888888);
    Panel::setElapsedTime(SbTime(59 * 60 + 58.0));
    Panel::setLevel(9);
    Panel::displayEndLevel(1);
    Panel::displayEnd();
    show("PanelMainSwitch");
    for (const char *meter : {"PanelEnergySep", "PanelDistanceSep", "PanelSpeedSep", "PanelCenterSep"})
        ASSERT_NE(Scene::find(meter), nullptr) << meter;
    Panel::setEnergy(0.05f); // the alarm frame is the widest part of a meter
    Panel::setCentering(0.9f);
    for (SbVec2s window : windowShapes) {
        SCOPED_TRACE(named(window));
        // Labels, values, the end texts and the four meters' parts.
        expectWhole(Panel::root, window, 20);
    }
}

TEST_F(WindowShapeTest, StartScreenAndScoreTableShowWholeInAnyWindow) {
    // The longest name the game takes, of the widest letters.
    Setup::playerName = std::string(259, 'W');
    Setup::getGraph();
    const std::vector<std::string> name = strings("SetupNameText");
    ASSERT_EQ(name.size(), 2u);
    EXPECT_EQ(name[0], "Player");
    EXPECT_EQ(name[1].substr(name[1].size() - 3), "...") << "the name is cut where it is drawn";
    for (SbVec2s window : windowShapes) {
        SCOPED_TRACE(named(window));
        expectWhole(Setup::root, window, 20);
    }
    Setup::restart();
    show("SetupHighScoreSwitch");
    show("SetupHighScoreNewSwitch");
    for (SbVec2s window : windowShapes) {
        SCOPED_TRACE(named(window) + ", score table");
        expectWhole(Setup::root, window, 20);
    }
}

// A flash tints the whole view, whatever its shape.
TEST_F(WindowShapeTest, FlashesCoverTheWholeWindow) {
    Panel::display(1);
    for (Panel::Effect *flash : {&Panel::crash, &Panel::ring, &Panel::explode}) {
        Panel::startEffect(flash);
        for (SbVec2s window : windowShapes) {
            SCOPED_TRACE(named(window));
            const Drawing drawing(Panel::root, window);
            SbBox2f veil;
            for (const Drawn &shape : drawing.shapes)
                if (shape.what == "FaceSet")
                    veil.extendBy(shape.pixels);
            ASSERT_FALSE(veil.isEmpty()) << "no veil drawn";
            EXPECT_TRUE(veil.intersect(SbVec2f(0, 0)) && veil.intersect(SbVec2f(window[0], window[1])))
                << "the veil spans " << veil.getMin()[0] << ", " << veil.getMin()[1] << " to " << veil.getMax()[0]
                << ", " << veil.getMax()[1];
        }
        Panel::addElapsedTime(SbTime(1.0));
    }
}

// A click in the middle of a target's first shape (its box or button face)
// picks that target.
TEST_F(WindowShapeTest, ClicksPickTheTargetDrawnUnderThePointer) {
    for (SbVec2s window : windowShapes) {
        SCOPED_TRACE(named(window));
        std::map<Setup::Hit, SbBox2f> targets;
        for (const Drawn &shape : Drawing(Setup::root, window).shapes)
            if (shape.target != Setup::noHit && targets.count(shape.target) == 0)
                targets[shape.target] = shape.pixels;
        EXPECT_EQ(targets.size(), size_t(Setup::quitHit - Setup::soundHit + 1)) << "every target of the start screen";
        for (const auto &[hit, box] : targets) {
            SbVec2f middle = box.getCenter();
            SoRayPickAction pick{SbViewportRegion(window)};
            pick.setPoint(SbVec2s(short(middle[0]), short(middle[1])));
            pick.apply(Setup::root);
            const SoPickedPoint *picked = pick.getPickedPoint();
            EXPECT_EQ(picked ? Setup::getHit(picked->getPath()) : Setup::noHit, hit) << Setup::hitNames[hit];
        }
    }
}

} // namespace
