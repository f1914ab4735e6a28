// cogbench under X with a wheel that drives a strut and a bell: the test
// turns the wheel's rotator ring with real pointer events, sees the strut
// follow the rim on screen, saves through the File menu and finds, in the
// saved scene, the strut's start on the turned rim and the bell's arrows
// overlapping. (The program plays through the sound card; there is none
// under Xvfb, so the bell's own state tells that it rang: the headless
// test of the same scene hears it through the recording back end.)

#include "pieces/Axle.h"
#include "pieces/Bell.h"
#include "pieces/Strut.h"
#include "pieces/Wheel.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "tests/BellScene.h"
#include "tests/PartAccess.h"
#include "tests/window/WindowScene.h"

#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using windowscene::centreOf;
using windowscene::patchesOf;
using windowscene::Point;
using windowscene::hiddenLooks;

const uint32_t shaftColour = 0xFF0000;
const uint32_t ringColour = 0x00FFFF;
const uint32_t strutColour = 0x0000FF;
const uint32_t bellColour = 0x00FF00;
// The ring while it is held, so that the picture tells when a press is taken.
const uint32_t heldRingColour = 0xFFFF00;

// Flat, unlit looks: the shown shafts red, the strut blue, the bell's arrows
// green, the wheel's rotator ring a cyan plate behind the wheel; everything
// else that could be picked or hide the plate draws nothing.
std::string flatLooks() {
    std::string text = "#Inventor V2.0 ascii\nSeparator {\n"
                       "  DEF axleShaftTranslator Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 0 0 } Cube { width 0.2 height 0.2 depth 0.2 } }\n"
                       "  DEF axleShaftTranslatorActive Separator { USE axleShaftTranslator }\n"
                       "  DEF wheelRotator Separator { LightModel { model BASE_COLOR } BaseColor { rgb 0 1 1 }\n"
                       "    Translation { translation 0 0 -0.3 } Cube { width 2.4 height 2.4 depth 0.02 } }\n"
                       "  DEF wheelRotatorActive Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 1 0 }\n"
                       "    Translation { translation 0 0 -0.3 } Cube { width 2.4 height 2.4 depth 0.02 } }\n";
    const char *bars[][2] = {{"strut", "0 0 1"}, {"bell1", "0 1 0"}, {"bell2", "0 1 0"}};
    for (const auto &bar : bars)
        text += std::string("  DEF ") + bar[0] +
                "OneDScaleGeom Separator { LightModel { model BASE_COLOR } BaseColor { rgb " + bar[1] +
                " }\n    Translation { translation 0.5 0 0 } Cube { width 1 height 0.08 depth 0.08 } }\n";
    std::vector<std::string> empty = {"wheelScaler", "wheelScalerActive"};
    for (const char *part : {"OriginTranslateGeom", "AngleRotateGeom", "EndPointTranslateGeom", "OneDScaleGeom",
                             "TwoDScaleGeom", "ThreeDScaleGeom"}) {
        empty.push_back(std::string("wheel") + part);
        if (std::string(part) != "OneDScaleGeom")
            for (const char *piece : {"strut", "bell1", "bell2"})
                empty.push_back(piece + std::string(part));
    }
    for (const char *piece : {"bell1", "bell2"}) {
        empty.push_back(piece + std::string("LengthTranslator"));
        empty.push_back(piece + std::string("LengthTranslatorActive"));
    }
    for (const std::string &name : empty)
        text += "  DEF " + name + " Separator { }\n";
    return text + hiddenLooks() + "}\n";
}

float angleOf(const SbVec3f &p) {
    const SbVec3f d = p - bellscene::wheelCentre;
    return std::atan2(d[1], d[0]);
}

// Whether the three shown shafts, the strut, the bell and the ring are drawn.
bool mechanismDrawn(const suitetest::Image &now) {
    return patchesOf(now, shaftColour).size() == 3 && blobOf(now, strutColour).count > 30 &&
           blobOf(now, bellColour).count > 30 && blobOf(now, ringColour).count > 300;
}

bool ringHeld(const suitetest::Image &now) { return blobOf(now, heldRingColour).count > 300; }

class BellWindowTest : public windowscene::SceneWindowTest {
  protected:
    void SetUp() override { startOn(flatLooks(), "bell.iv", bellscene::text()); }

    // Grabs until the three shown shafts, the strut, the bell and the ring are drawn.
    suitetest::Image grabMechanism() {
        suitetest::Image image = waitForPicture(mechanismDrawn);
        if (patchesOf(image, shaftColour).size() != 3)
            suitetest::savePpm(image, "/tmp/cogbench-bell.ppm");
        return image;
    }

    // Window pixels of a point of the table plane, from the three shown
    // shafts: the wheel's centre, the strut's free end to its right and the
    // bell's top end above it (near enough to a projection for a drag).
    Point toScreen(float x, float y) const {
        const double u = (x - bellscene::wheelCentre[0]) / (bellscene::strutEnd[0] - bellscene::wheelCentre[0]);
        const double v = (y - bellscene::wheelCentre[1]) / (bellscene::bellTop[1] - bellscene::wheelCentre[1]);
        return {centre.x + u * (end.x - centre.x) + v * (top.x - centre.x),
                centre.y + u * (end.y - centre.y) + v * (top.y - centre.y)};
    }
    Point onRing(float angle, float r) const {
        return toScreen(bellscene::wheelCentre[0] + r * std::cos(angle), bellscene::wheelCentre[1] + r * std::sin(angle));
    }

    // Presses on the ring at angle `from` and sweeps round to `to`, step by
    // step, each drawn before the next, as a hand would turn it; then
    // releases and waits until the mechanism is drawn with the ring let go.
    ::testing::AssertionResult turnRing(float from, float to, float r) {
        startPicking(onRing(from, r));
        std::vector<WindowPointer::At> path;
        const int steps = 12;
        for (int step = 0; step <= steps; step++) {
            const Point at = onRing(from + (to - from) * step / steps, r);
            path.push_back({at.x, at.y});
        }
        return pointer().dragAlong(path, ringHeld,
                                   [](const suitetest::Image &now) { return !ringHeld(now) && mechanismDrawn(now); });
    }

    Point centre, end, top;
};

TEST_F(BellWindowTest, TurningTheWheelMovesTheStrutAndRingsTheBell) {
    suitetest::Image before = grabMechanism();
    std::vector<Point> shafts = patchesOf(before, shaftColour);
    ASSERT_EQ(shafts.size(), 3u) << "saved /tmp/cogbench-bell.ppm";
    // The strut's end is the rightmost shaft; of the other two the bell's top is higher.
    std::sort(shafts.begin(), shafts.end(), [](const Point &a, const Point &b) { return a.x < b.x; });
    end = shafts[2];
    centre = shafts[0].y > shafts[1].y ? shafts[0] : shafts[1];
    top = shafts[0].y > shafts[1].y ? shafts[1] : shafts[0];
    const Point strutBefore = centreOf(blobOf(before, strutColour));

    // Where the sweep starts, the ring's plate must be what is under the pointer.
    const float r = 0.8f;
    const Point press = onRing(float(-M_PI / 4), r);
    ASSERT_EQ(before.at(int(press.x + 0.5), int(press.y + 0.5)), ringColour) << "saved /tmp/cogbench-bell.ppm";

    // A quarter turn: the rim goes from the right of the centre to the top.
    ASSERT_TRUE(turnRing(float(-M_PI / 4), float(M_PI / 4), r));

    suitetest::Image after = grabMechanism();
    const Point strutAfter = centreOf(blobOf(after, strutColour));
    EXPECT_LT(strutAfter.y, strutBefore.y - 5) << "the strut's start did not rise with the rim";
    EXPECT_LT(strutAfter.x, strutBefore.x - 5) << "the strut's start did not swing left with the rim";
    std::vector<Point> shaftsAfter = patchesOf(after, shaftColour);
    EXPECT_EQ(shaftsAfter.size(), 3u) << "a shown axle went missing";

    Held<SoSeparator> saved(saveAndRead());
    ASSERT_NE(saved.get(), nullptr) << suitetest::readFile(scenePath);
    ASSERT_EQ(saved->getNumChildren(), 3) << suitetest::readFile(scenePath);
    Wheel *wheel = static_cast<Wheel *>(saved->getChild(0));
    Strut *strut = static_cast<Strut *>(saved->getChild(1));
    Bell *bell = static_cast<Bell *>(saved->getChild(2));
    ASSERT_TRUE(wheel->isOfType(Wheel::getClassTypeId()));
    ASSERT_TRUE(strut->isOfType(Strut::getClassTypeId()));
    ASSERT_TRUE(bell->isOfType(Bell::getClassTypeId()));

    const SbVec3f rim = static_cast<Axle *>(wheel->getPart("inertAxle", FALSE))->origin.getValue();
    const float turned = angleOf(rim);
    EXPECT_GT(turned, 0.7f) << "the rim did not come up under the bell";
    EXPECT_LT(turned, 2.4f) << "the rim went past the bell";
    EXPECT_NEAR((rim - bellscene::wheelCentre).length(), bellscene::wheelRadius, 1e-3f);
    Axle *strutStart = static_cast<Axle *>(strut->getPart("originAxle", FALSE));
    EXPECT_LT((strutStart->origin.getValue() - rim).length(), 0.035f) << "the strut did not follow the rim";
    EXPECT_EQ(static_cast<Axle *>(strut->getPart("endPointAxle", FALSE))->origin.getValue(), bellscene::strutEnd);
    EXPECT_LT((bell->origin.getValue() - rim).length(), 0.035f) << "the bell did not follow the rim";
    EXPECT_EQ(bell->endPoint.getValue(), bellscene::bellTop);
    // The bell saw its arrows overlap, which is when it rings.
    EXPECT_TRUE(bell->overlapping.getValue()) << suitetest::readFile(scenePath);
    EXPECT_TRUE(program.running()) << program.stop().err;
}

} // namespace
