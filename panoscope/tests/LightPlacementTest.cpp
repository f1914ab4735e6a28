/*
 * Checks where a new light goes in a view, how large its icon is, and how a switch holding a light
 * is filled out with the nodes that move and scale it. Placement starts from one fixed camera,
 * whose view volume placeNewLight turns into a corner and a centre. completeLightSwitch hands back
 * the nodes around the light, setLightScale and placeLight write into them, and the tests read the
 * fields back. Nodes are reference counted, so a test holds its root with ref() while it works and
 * drops it with unref().
 */
#include "panoscope/LightPlacement.h"
#include "testing/InventorTest.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cmath>
#include <limits>

class LightPlacementTest : public suitetest::InventorTest {};

namespace {

// Compares component by component with a tolerance of 1e-4, which absorbs the rounding of the
// float arithmetic, and names the component that is off.
void expectNear(const SbVec3f &got, const SbVec3f &want) {
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(got[i], want[i], 1e-4) << "component " << i;
}

// A camera at (0, 0, 10) looking down -z, near 1, far 19.
PsLightPlacement fromDefaultCamera() {
    SoPerspectiveCamera *camera = new SoPerspectiveCamera;
    camera->ref();
    camera->position.setValue(0, 0, 10);
    camera->nearDistance = 1;
    camera->farDistance = 19;
    // An aspect of 0 makes the camera use its own aspectRatio, 1 by default, so the view is square
    // and its upper left corner has x and y of equal size.
    SbViewVolume volume = camera->getViewVolume(0);
    PsLightPlacement p = placeNewLight(volume, camera->position.getValue(), 1, 19);
    camera->unref();
    return p;
}

} // namespace

TEST_F(LightPlacementTest, NewLightSitsAtTheUpperLeftFrontAndAimsHalfwayAlongTheSight) {
    PsLightPlacement p = fromDefaultCamera();
    // Halfway between near 1 and far 19 is 10 from the camera, and 10 down the sight from z 10 is
    // the origin.
    expectNear(p.centre, SbVec3f(0, 0, 0));
    // Near plane at z 9, a quarter of the 18 deep volume further: z 4.5;
    // upper left of the near plane of a 45-degree square view.
    float half = std::tan(M_PI / 8);
    expectNear(p.corner, SbVec3f(-half, half, 4.5f));
}

TEST_F(LightPlacementTest, IconSizeIsAFortiethOfTheSceneDiagonal) {
    // An empty box counts as a cube of side 2: its diagonal is the root of 4 + 4 + 4, about 3.464,
    // and a fortieth of that is about 0.0866.
    EXPECT_NEAR(lightManipSizeFor(SbBox3f()), 0.025f * std::sqrt(12.0f), 1e-6);
    // The sides are 3, 4 and 12, so the diagonal is 13 and the size 0.325.
    EXPECT_NEAR(lightManipSizeFor(SbBox3f(-1, -2, -3, 2, 2, 9)), 0.025f * 13.0f, 1e-5);
    // Boxes that give no size that can be undone get the empty box's size.
    const float inf = std::numeric_limits<float>::infinity();
    for (const SbBox3f &box : {SbBox3f(1, 1, 1, 1, 1, 1), SbBox3f(0, 0, 0, inf, 0, 0), SbBox3f(-inf, 0, 0, 0, 0, 0)})
        EXPECT_NEAR(lightManipSizeFor(box), 0.025f * std::sqrt(12.0f), 1e-6);
    // The tiny 1e-45f is above zero, yet its reciprocal overflows to infinity, so it is refused
    // along with zero, the infinities and NaN.
    for (float s : {0.0f, 1e-45f, inf, -inf, std::nanf("")})
        EXPECT_FALSE(usableLightSize(s)) << s;
    for (float s : {0.05f, -2.0f, 1e30f})
        EXPECT_TRUE(usableLightSize(s)) << s;
    // Zero has no reciprocal, so 1 comes back and the inverse node then scales by nothing.
    EXPECT_EQ(inverseLightScale(0), 1.0f);
    EXPECT_EQ(inverseLightScale(0.5f), 2.0f);
}

TEST_F(LightPlacementTest, SwitchGetsTheMissingTranslationsAndScalesAroundTheLight) {
    struct Case {
        const char *scene; // a Switch holding one light
        float keptScale;   // the scale that was there before the light, 0 for none
    } cases[] = {
        {"Switch { DirectionalLight {} }", 0},
        {"Switch { Scale { scaleFactor 3 3 3 } PointLight {} }", 3},
        {"Switch { Translation {} Scale { scaleFactor 2 2 2 } SpotLight {} Scale {} Translation {} }", 2},
        // A scale after the light is no scale before it.
        {"Switch { DirectionalLight {} Scale { scaleFactor 5 5 5 } }", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scene);
        SoSeparator *root = suitetest::readScene(c.scene);
        ASSERT_NE(root, nullptr);
        root->ref();
        SoSwitch *sw = static_cast<SoSwitch *>(root->getChild(0));
        SoLight *light = nullptr;
        for (int i = 0; i < sw->getNumChildren() && !light; i++)
            if (sw->getChild(i)->isOfType(SoLight::getClassTypeId()))
                light = static_cast<SoLight *>(sw->getChild(i));
        PsLightNodes nodes;
        ASSERT_TRUE(completeLightSwitch(sw, light, nodes));
        // Five is a lower bound, so a node that was already in the switch may be left standing
        // behind the group of five.
        ASSERT_GE(sw->getNumChildren(), 5);
        EXPECT_EQ(sw->getChild(0), nodes.translation);
        EXPECT_EQ(sw->getChild(1), nodes.scale);
        EXPECT_EQ(sw->getChild(2), light);
        EXPECT_EQ(sw->getChild(3), nodes.inverseScale);
        EXPECT_EQ(sw->getChild(4), nodes.inverseTranslation);
        // Only a scale found ahead of the light has to keep its factor; for the other cases the
        // factor is not checked.
        if (c.keptScale != 0) {
            EXPECT_EQ(nodes.scale->scaleFactor.getValue()[0], c.keptScale);
        }
        root->unref();
    }
    SoSwitch *other = new SoSwitch;
    other->ref();
    PsLightNodes nodes;
    SoPointLight *stray = new SoPointLight;
    stray->ref();
    // The light is not a child of this switch, so the call must fail and leave the switch empty.
    EXPECT_FALSE(completeLightSwitch(other, stray, nodes));
    EXPECT_EQ(other->getNumChildren(), 0);
    stray->unref();
    other->unref();
}

TEST_F(LightPlacementTest, EachLightClassIsPlacedItsOwnWay) {
    PsLightPlacement p = fromDefaultCamera();
    // placeLight writes the whole vector from corner to centre as the direction, so the comparison
    // below covers its length too.
    SbVec3f aim = p.centre - p.corner; // not normalised
    float s = 0.5f;

    SoSwitch *sw = new SoSwitch;
    sw->ref();
    SoDirectionalLight *directional = new SoDirectionalLight;
    SoPointLight *point = new SoPointLight;
    SoSpotLight *spot = new SoSpotLight;
    for (SoLight *light : {static_cast<SoLight *>(directional), static_cast<SoLight *>(point),
                           static_cast<SoLight *>(spot)}) {
        // Emptying the switch drops the last reference to the light of the pass before, so a
        // light's own fields must be checked within its pass.
        sw->removeAllChildren();
        sw->addChild(light);
        PsLightNodes nodes;
        ASSERT_TRUE(completeLightSwitch(sw, light, nodes));
        setLightScale(nodes, s);
        EXPECT_EQ(nodes.inverseScale->scaleFactor.getValue()[1], 2.0f);
        placeLight(light, nodes, p);
        if (light == directional) {
            // A directional light has no location, so the translation node carries the corner and
            // its negative after the light undoes the shift for what follows.
            expectNear(nodes.translation->translation.getValue(), p.corner);
            expectNear(nodes.inverseTranslation->translation.getValue(), -p.corner);
            expectNear(directional->direction.getValue(), aim);
        } else {
            // Inside the scale pair the light sits at the corner.
            expectNear(nodes.translation->translation.getValue(), SbVec3f(0, 0, 0));
            SbVec3f location = light == point ? point->location.getValue() : spot->location.getValue();
            // The location is stored divided by the scale: with 0.5, a corner z of 4.5 is stored
            // as 9, and the scale node brings it back to 4.5.
            expectNear(location * s, p.corner);
        }
    }
    // The spot light came last and is still in the switch, so it is alive here; releasing the
    // switch then frees it.
    expectNear(spot->direction.getValue(), aim);
    sw->unref();
}
