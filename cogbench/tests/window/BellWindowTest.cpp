// cogbench under X with a wheel that drives a strut and a bell: the test
// turns the wheel's rotator ring with real pointer events, sees the strut
// follow the rim on screen, saves through the File menu and finds, in the
// saved scene, the strut's start on the turned rim and the bell's arrows
// overlapping. (The program plays through the sound card; there is none
// under Xvfb, so the bell's own state tells that it rang: the headless
// test of the same scene hears it through the recording back end.)

#include "tests/CogbenchFixture.h"

#include "pieces/Axle.h"
#include "pieces/Bell.h"
#include "pieces/Strut.h"
#include "pieces/Wheel.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "tests/BellScene.h"
#include "tests/PartAccess.h"

#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

const uint32_t shaftColour = 0xFF0000;
const uint32_t ringColour = 0x00FFFF;
const uint32_t strutColour = 0x0000FF;
const uint32_t bellColour = 0x00FF00;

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
                       "  DEF wheelRotatorActive Separator { USE wheelRotator }\n";
    const char *bars[][2] = {{"strut", "0 0 1"}, {"bell1", "0 1 0"}, {"bell2", "0 1 0"}};
    for (const auto &bar : bars)
        text += std::string("  DEF ") + bar[0] +
                "OneDScaleGeom Separator { LightModel { model BASE_COLOR } BaseColor { rgb " + bar[1] +
                " }\n    Translation { translation 0.5 0 0 } Cube { width 1 height 0.08 depth 0.08 } }\n";
    std::vector<std::string> empty = {"axleShaftTranslatorInert", "axleLegTranslator", "axleLegTranslatorActive",
                                      "axlePinTranslator", "axlePinTranslatorActive", "wheelScaler",
                                      "wheelScalerActive"};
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
    for (const char *name : {"NearLeft", "FarLeft", "NearRight", "FarRight", "Bottom", "ActivePlane", "Top"}) {
        empty.push_back(std::string("table") + name + "Translator");
        empty.push_back(std::string("table") + name + "TranslatorActive");
    }
    for (const std::string &name : empty)
        text += "  DEF " + name + " Separator { }\n";
    return text + "}\n";
}

struct Point {
    double x = 0, y = 0;
};

// The centres of the connected patches of one colour in the 3D view (the
// menu bar and the palette icons take the top fifth), and their number.
std::vector<Point> patchesOf(const suitetest::Image &image, uint32_t colour, int minPixels = 20) {
    std::vector<char> seen(image.pixels.size(), 0);
    std::vector<Point> patches;
    const int top = image.height / 5;
    for (int start = image.width * top; start < int(image.pixels.size()); start++) {
        if (seen[start] || image.pixels[start] != colour)
            continue;
        int count = 0;
        double sx = 0, sy = 0;
        std::vector<int> stack{start};
        seen[start] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % image.width, y = at / image.width;
            count++;
            sx += x;
            sy += y;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto &n : next) {
                if (n[0] < 0 || n[1] < top || n[0] >= image.width || n[1] >= image.height)
                    continue;
                const int index = n[1] * image.width + n[0];
                if (!seen[index] && image.pixels[index] == colour) {
                    seen[index] = 1;
                    stack.push_back(index);
                }
            }
        }
        if (count >= minPixels)
            patches.push_back({sx / count, sy / count});
    }
    return patches;
}

// Where one colour lies on the whole, and how much of it there is.
Point centreOf(const suitetest::Image &image, uint32_t colour, int *count = nullptr) {
    Point sum;
    int n = 0;
    for (int y = image.height / 5; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (image.at(x, y) == colour) {
                sum.x += x;
                sum.y += y;
                n++;
            }
    if (count)
        *count = n;
    return n ? Point{sum.x / n, sum.y / n} : Point{};
}

long modificationTime(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? long(info.st_mtim.tv_sec) * 1000000000L + info.st_mtim.tv_nsec : 0;
}

float angleOf(const SbVec3f &p) {
    const SbVec3f d = p - bellscene::wheelCentre;
    return std::atan2(d[1], d[0]);
}

class BellWindowTest : public CogbenchTest {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
        dir.write("cogbenchResourceFile.iv", flatLooks());
        scenePath = dir.write("bell.iv", bellscene::text());
        ASSERT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, {"-q", scenePath}, dir.path()));
        window = suitetest::waitForWindow("cogbench", 20);
        ASSERT_NE(window, 0u) << program.stop().err;
        int width = 0, height = 0;
        ASSERT_TRUE(suitetest::windowOrigin(window, wx, wy, width, height));
    }
    void TearDown() override {
        if (program.running())
            program.stop();
    }

    // Grabs until the three shown shafts, the strut, the bell and the ring are drawn.
    suitetest::Image grabMechanism() {
        suitetest::Image image;
        for (int attempt = 0; attempt < 40; attempt++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            image = suitetest::grabWindow(window);
            int strut = 0, bell = 0, ring = 0;
            centreOf(image, strutColour, &strut);
            centreOf(image, bellColour, &bell);
            centreOf(image, ringColour, &ring);
            if (patchesOf(image, shaftColour).size() == 3 && strut > 30 && bell > 30 && ring > 300)
                break;
        }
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

    bool moveTo(const Point &p) {
        return suitetest::xdotool({"mousemove", std::to_string(wx + int(p.x + 0.5)), std::to_string(wy + int(p.y + 0.5))});
    }

    // Presses on the ring at angle `from` and sweeps round to `to`.
    void turnRing(float from, float to, float r) {
        moveTo(onRing(from, r));
        suitetest::xdotool({"key", "Escape"}); // the viewer hands the mouse to the scene
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        suitetest::xdotool({"mousedown", "1"});
        const int steps = 12;
        for (int step = 1; step <= steps; step++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            moveTo(onRing(from + (to - from) * step / steps, r));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        suitetest::xdotool({"mouseup", "1"});
    }

    // Saves through the File menu and reads the saved scene back.
    SoSeparator *saveAndRead() {
        const long before = modificationTime(scenePath);
        suitetest::xdotool({"mousemove", std::to_string(wx + 22), std::to_string(wy + 15), "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        suitetest::xdotool({"mousemove", std::to_string(wx + 22), std::to_string(wy + 81), "click", "1"});
        for (int attempt = 0; attempt < 20 && modificationTime(scenePath) == before; attempt++)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        EXPECT_NE(modificationTime(scenePath), before) << "the scene was not saved";
        return suitetest::readScene(suitetest::readFile(scenePath));
    }

    suitetest::TempDir dir;
    std::string scenePath;
    platform::BackgroundCommand program;
    suitetest::XWindowId window = 0;
    int wx = 0, wy = 0;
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
    const Point strutBefore = centreOf(before, strutColour);

    // Where the sweep starts, the ring's plate must be what is under the pointer.
    const float r = 0.8f;
    const Point press = onRing(float(-M_PI / 4), r);
    ASSERT_EQ(before.at(int(press.x + 0.5), int(press.y + 0.5)), ringColour) << "saved /tmp/cogbench-bell.ppm";

    // A quarter turn: the rim goes from the right of the centre to the top.
    turnRing(float(-M_PI / 4), float(M_PI / 4), r);

    suitetest::Image after = grabMechanism();
    const Point strutAfter = centreOf(after, strutColour);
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
