// cogbench under X with one arrow, driven by real pointer events: its length
// handle is dragged out along the arrow, then its direction axle is dragged
// elsewhere; the arrow grows, then turns to point at the axle keeping its
// new length, on screen and in the scene saved through the File menu.

#include "pieces/Arrow.h"
#include "pieces/Axle.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "tests/PartAccess.h"
#include "tests/window/WindowScene.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using windowscene::patchesOf;
using windowscene::Point;
using windowscene::hiddenLooks;

const uint32_t shaftColour = 0xFF0000;
const uint32_t handleColour = 0xFFFF00;
const uint32_t shaftOfArrowColour = 0x0000FF;
// The looks of a held dragger, so that the picture tells when a press is taken.
const uint32_t heldShaftColour = 0xFF00FF;
const uint32_t heldHandleColour = 0x00FF00;

const SbVec3f arrowOrigin(-1, 1, 0);
const SbVec3f arrowAim(1, 2, 0);
const float arrowLength = 1.5f;

std::string flatLooks() {
    std::string text = "#Inventor V2.0 ascii\nSeparator {\n"
                       "  DEF axleShaftTranslator Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 0 0 } Cube { width 0.2 height 0.2 depth 0.2 } }\n"
                       "  DEF axleShaftTranslatorActive Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 0 1 } Cube { width 0.2 height 0.2 depth 0.2 } }\n"
                       "  DEF arrowLengthTranslator Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 1 0 } Cube { width 0.25 height 0.25 depth 0.25 } }\n"
                       "  DEF arrowLengthTranslatorActive Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 0 1 0 } Cube { width 0.25 height 0.25 depth 0.25 } }\n"
                       "  DEF arrowOneDScaleGeom Separator { LightModel { model BASE_COLOR } BaseColor { rgb 0 0 1 }\n"
                       "    Translation { translation 0.5 0 0 } Cube { width 1 height 0.06 depth 0.06 } }\n";
    std::vector<std::string> empty;
    for (const char *part : {"OriginTranslateGeom", "AngleRotateGeom", "EndPointTranslateGeom", "TwoDScaleGeom",
                             "ThreeDScaleGeom"})
        empty.push_back(std::string("arrow") + part);
    for (const std::string &name : empty)
        text += "  DEF " + name + " Separator { }\n";
    return text + hiddenLooks() + "}\n";
}

std::string sceneText() {
    return "#Inventor V2.0 ascii\nSeparator {\n"
           "  Arrow { origin -1 1 0 dirPoint 1 2 0 length 1.5\n"
           "    originAxle Axle { origin -1 1 0 } dirPointAxle Axle { origin 1 2 0 } }\n"
           "}\n";
}

// Whether the two shafts, the handle and the arrow are drawn.
bool arrowDrawn(const suitetest::Image &now) {
    return patchesOf(now, shaftColour).size() == 2 && patchesOf(now, handleColour).size() == 1 &&
           blobOf(now, shaftOfArrowColour).count > 20;
}

// Whether a dragger is drawn held.
bool held(const suitetest::Image &now) {
    return !patchesOf(now, heldShaftColour).empty() || !patchesOf(now, heldHandleColour).empty();
}

// The press taken, then the release: the arrow drawn again with nothing held.
bool releasedAndDrawn(const suitetest::Image &now) { return !held(now) && arrowDrawn(now); }

Axle *axleOf(SoBaseKit *kit, const char *name) { return static_cast<Axle *>(kit->getPart(name, FALSE)); }

class ArrowWindowTest : public windowscene::SceneWindowTest {
  protected:
    void SetUp() override { startOn(flatLooks(), "arrow.iv", sceneText()); }

    // Grabs until the two shafts, the handle and the arrow are drawn.
    suitetest::Image grabArrow() {
        suitetest::Image image = waitForPicture(arrowDrawn);
        if (patchesOf(image, shaftColour).size() != 2 || patchesOf(image, handleColour).size() != 1)
            suitetest::savePpm(image, "/tmp/cogbench-arrow.ppm");
        return image;
    }
};

TEST_F(ArrowWindowTest, HandleLengthensTheArrowAndItsAimTurnsIt) {
    suitetest::Image before = grabArrow();
    std::vector<Point> shafts = patchesOf(before, shaftColour);
    std::vector<Point> handles = patchesOf(before, handleColour);
    ASSERT_EQ(shafts.size(), 2u) << "saved /tmp/cogbench-arrow.ppm";
    ASSERT_EQ(handles.size(), 1u) << "saved /tmp/cogbench-arrow.ppm";
    std::sort(shafts.begin(), shafts.end(), [](const Point &a, const Point &b) { return a.x < b.x; });
    const Point aim = shafts[1], handle = handles[0];

    startPicking(handle);

    // Out along the arrow, half way from the handle to the aim's shaft.
    ASSERT_TRUE(pointer().drag(handle.x, handle.y, (aim.x - handle.x) / 2, (aim.y - handle.y) / 2, held,
                               releasedAndDrawn));
    suitetest::Image longer = grabArrow();
    ASSERT_EQ(patchesOf(longer, handleColour).size(), 1u);
    const Point handleAfter = patchesOf(longer, handleColour)[0];
    EXPECT_GT(handleAfter.x, handle.x + (aim.x - handle.x) / 4) << "the handle did not go out";

    // The aim straight up: the arrow turns towards it.
    ASSERT_TRUE(pointer().drag(aim.x, aim.y, 0, -60, held, releasedAndDrawn));
    suitetest::Image turned = grabArrow();
    const Point handleTurned = patchesOf(turned, handleColour).empty() ? Point{} : patchesOf(turned, handleColour)[0];
    EXPECT_LT(handleTurned.y, handleAfter.y - 5) << "the arrow did not turn up";

    Held<SoSeparator> saved(saveAndRead());
    ASSERT_NE(saved.get(), nullptr) << suitetest::readFile(scenePath);
    ASSERT_EQ(saved->getNumChildren(), 1);
    Arrow *arrow = static_cast<Arrow *>(saved->getChild(0));
    ASSERT_TRUE(arrow->isOfType(Arrow::getClassTypeId()));
    const float length = arrow->length.getValue();
    EXPECT_GT(length, arrowLength + 0.3f) << "the handle did not lengthen the arrow";
    const SbVec3f origin = axleOf(arrow, "originAxle")->origin.getValue();
    const SbVec3f dirPoint = axleOf(arrow, "dirPointAxle")->origin.getValue();
    EXPECT_EQ(origin, arrowOrigin) << "the start moved";
    EXPECT_GT(dirPoint[1], arrowAim[1] + 0.2f) << "the aim was not dragged up";
    EXPECT_EQ(arrow->dirPoint.getValue(), dirPoint);
    // The tip lies the new length along the new direction.
    SbVec3f d = dirPoint - origin;
    d[2] = 0;
    d.normalize();
    const SbVec3f tip = axleOf(arrow, "inertAxle")->origin.getValue();
    EXPECT_LT((tip - (origin + d * length)).length(), 0.035f);
    // After the drag the handle holds at the tip again.
    auto *h = static_cast<SoTranslate1Dragger *>(arrow->getPart("sizingDragger", FALSE));
    EXPECT_NEAR(h->translation.getValue()[0], length, 0.035f);
    EXPECT_TRUE(program.running()) << program.stop().err;
}

} // namespace
