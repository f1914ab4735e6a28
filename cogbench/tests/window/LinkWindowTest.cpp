// cogbench under X with a mechanism of link pieces: a strut, a rigid strut
// and a double strut joined through their axles. The test drags the one axle
// they all hang on with real pointer events, sees the pieces move on screen,
// saves the scene through the File menu and checks, in the saved file, that
// every joined axle followed.

#include "tests/CogbenchFixture.h"

#include "pieces/Axle.h"
#include "pieces/DoubleStrut.h"
#include "pieces/RigidStrut.h"
#include "pieces/Strut.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "tests/LinkScene.h"

#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

const uint32_t axleColour = 0xFF0000;
const uint32_t strutColour = 0x0000FF;
const uint32_t rigidStrutColour = 0x00FF00;
const uint32_t doubleStrutColour = 0xFF00FF;

// Flat, unlit looks: each kind of piece by its colour, the shafts as red
// cubes; legs, pins and the table's handles draw nothing, so that only the
// shafts can be picked.
std::string flatLooks() {
    std::string text = "#Inventor V2.0 ascii\nSeparator {\n"
                       "  DEF axleShaftTranslator Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 0 0 } Cube { width 0.3 height 0.3 depth 0.3 } }\n"
                       "  DEF axleShaftTranslatorActive Separator { USE axleShaftTranslator }\n";
    const char *bars[][2] = {{"strut", "0 0 1"}, {"rigidStrut", "0 1 0"}, {"doubleStrut", "1 0 1"}};
    for (const auto &bar : bars)
        text += std::string("  DEF ") + bar[0] +
                "OneDScaleGeom Separator { LightModel { model BASE_COLOR } BaseColor { rgb " + bar[1] +
                " }\n    Translation { translation 0.5 0 0 } Cube { width 1 height 0.08 depth 0.08 } }\n";
    for (const char *name : {"axleLegTranslator", "axleLegTranslatorActive", "axlePinTranslator",
                             "axlePinTranslatorActive"})
        text += std::string("  DEF ") + name + " Separator { }\n";
    for (const char *name : {"NearLeft", "FarLeft", "NearRight", "FarRight", "Bottom", "ActivePlane", "Top"}) {
        text += std::string("  DEF table") + name + "Translator Separator { }\n";
        text += std::string("  DEF table") + name + "TranslatorActive Separator { }\n";
    }
    return text + "}\n";
}

struct Blob {
    int count = 0;
    double sumX = 0, sumY = 0;
    double x() const { return sumX / count; }
    double y() const { return sumY / count; }
};

// The connected patches of one colour, largest first.
std::vector<Blob> blobsOf(const suitetest::Image &image, uint32_t colour, int minPixels = 20) {
    std::vector<char> seen(image.pixels.size(), 0);
    std::vector<Blob> blobs;
    for (int start = 0; start < int(image.pixels.size()); start++) {
        if (seen[start] || image.pixels[start] != colour)
            continue;
        Blob blob;
        std::vector<int> stack{start};
        seen[start] = 1;
        while (!stack.empty()) {
            int at = stack.back();
            stack.pop_back();
            int x = at % image.width, y = at / image.width;
            blob.count++;
            blob.sumX += x;
            blob.sumY += y;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto &n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= image.width || n[1] >= image.height)
                    continue;
                int index = n[1] * image.width + n[0];
                if (!seen[index] && image.pixels[index] == colour) {
                    seen[index] = 1;
                    stack.push_back(index);
                }
            }
        }
        if (blob.count >= minPixels)
            blobs.push_back(blob);
    }
    std::sort(blobs.begin(), blobs.end(), [](const Blob &a, const Blob &b) { return a.count > b.count; });
    return blobs;
}

Blob all(const suitetest::Image &image, uint32_t colour) {
    Blob total;
    for (const Blob &b : blobsOf(image, colour, 1)) {
        total.count += b.count;
        total.sumX += b.sumX;
        total.sumY += b.sumY;
    }
    return total;
}

const Blob *leftmost(const std::vector<Blob> &blobs) {
    const Blob *found = nullptr;
    for (const Blob &b : blobs)
        if (!found || b.x() < found->x())
            found = &b;
    return found;
}

const Blob *rightmost(const std::vector<Blob> &blobs) {
    const Blob *found = nullptr;
    for (const Blob &b : blobs)
        if (!found || b.x() > found->x())
            found = &b;
    return found;
}

long modificationTime(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? long(info.st_mtim.tv_sec) * 1000000000L + info.st_mtim.tv_nsec : 0;
}

bool clickAt(int x, int y) {
    return suitetest::xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

float planarDistance(const SbVec3f &a, const SbVec3f &b) {
    SbVec3f d = a - b;
    d[2] = 0;
    return d.length();
}

class LinkWindowTest : public CogbenchTest {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }

    // Grabs until the five shafts and the three kinds of bar are drawn.
    suitetest::Image grabMechanism(suitetest::XWindowId window) {
        suitetest::Image image;
        for (int attempt = 0; attempt < 40; attempt++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            image = suitetest::grabWindow(window);
            if (blobsOf(image, axleColour).size() == 5 && all(image, strutColour).count > 30 &&
                all(image, rigidStrutColour).count > 30 && all(image, doubleStrutColour).count > 30)
                break;
        }
        return image;
    }
};

TEST_F(LinkWindowTest, DraggingTheLeadingAxleMovesEveryJoinedPiece) {
    suitetest::TempDir dir;
    dir.write("cogbenchResourceFile.iv", flatLooks());
    std::string scenePath = dir.write("links.iv", linkscene::text());
    long writtenAt = modificationTime(scenePath);

    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, {"-q", scenePath}, dir.path()));
    suitetest::XWindowId window = suitetest::waitForWindow("cogbench", 20);
    ASSERT_NE(window, 0u) << program.stop().err;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(suitetest::windowOrigin(window, wx, wy, ww, wh));

    // The pieces are shown: five shafts, one for each axle not following
    // another, and the three bars.
    suitetest::Image before = grabMechanism(window);
    std::vector<Blob> shafts = blobsOf(before, axleColour);
    if (shafts.size() != 5)
        suitetest::savePpm(before, "/tmp/cogbench-links-before.ppm");
    ASSERT_EQ(shafts.size(), 5u) << "saved /tmp/cogbench-links-before.ppm";
    Blob rigidBefore = all(before, rigidStrutColour);
    Blob doubleBefore = all(before, doubleStrutColour);
    ASSERT_GT(all(before, strutColour).count, 30);
    ASSERT_GT(rigidBefore.count, 30);
    ASSERT_GT(doubleBefore.count, 30);
    // The driver is the leftmost shaft; the double strut's free end the rightmost.
    Blob driver = *leftmost(shafts);
    Blob farEnd = *rightmost(shafts);

    // The viewer starts in viewing mode: Escape, with the pointer over it,
    // hands the mouse to the scene.
    int dx = wx + int(driver.x() + 0.5), dy = wy + int(driver.y() + 0.5);
    ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(dx), std::to_string(dy)}));
    ASSERT_TRUE(suitetest::xdotool({"key", "Escape"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Drag the driver's shaft upwards in small steps.
    const int rise = 40;
    ASSERT_TRUE(suitetest::xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 8; step++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        suitetest::xdotool({"mousemove", std::to_string(dx), std::to_string(dy - step * rise / 8)});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(suitetest::xdotool({"mouseup", "1"}));

    // On screen: the driver rose, the rigid strut rose with it, the double
    // strut's start went along while its free end stayed.
    suitetest::Image after = grabMechanism(window);
    std::vector<Blob> shaftsAfter = blobsOf(after, axleColour);
    ASSERT_EQ(shaftsAfter.size(), 5u);
    EXPECT_LT(leftmost(shaftsAfter)->y(), driver.y() - rise / 2) << "the driver did not move";
    EXPECT_NEAR(leftmost(shaftsAfter)->x(), driver.x(), 3);
    Blob rigidAfter = all(after, rigidStrutColour);
    EXPECT_LT(rigidAfter.y(), rigidBefore.y() - rise / 2) << "the rigid strut did not follow";
    EXPECT_NEAR(rigidAfter.x(), rigidBefore.x(), 3) << "the rigid strut turned or stretched";
    EXPECT_LT(all(after, doubleStrutColour).y(), doubleBefore.y()) << "the double strut did not follow";
    EXPECT_NEAR(rightmost(shaftsAfter)->x(), farEnd.x(), 2);
    EXPECT_NEAR(rightmost(shaftsAfter)->y(), farEnd.y(), 2);

    // Save through the File menu, then read what was saved.
    ASSERT_TRUE(clickAt(wx + 22, wy + 15));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(clickAt(wx + 22, wy + 81));
    for (int attempt = 0; attempt < 20 && modificationTime(scenePath) == writtenAt; attempt++)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    platform::CommandResult result = program.stop();
    ASSERT_NE(modificationTime(scenePath), writtenAt) << "the scene was not saved\n" << result.err;

    SoSeparator *saved = suitetest::readScene(suitetest::readFile(scenePath));
    ASSERT_TRUE(saved) << suitetest::readFile(scenePath);
    saved->ref();
    ASSERT_EQ(saved->getNumChildren(), 3);
    Strut *strut = static_cast<Strut *>(saved->getChild(0));
    RigidStrut *rigid = static_cast<RigidStrut *>(saved->getChild(1));
    DoubleStrut *doubleStrut = static_cast<DoubleStrut *>(saved->getChild(2));
    ASSERT_TRUE(strut->isOfType(Strut::getClassTypeId()));
    ASSERT_TRUE(rigid->isOfType(RigidStrut::getClassTypeId()));
    ASSERT_TRUE(doubleStrut->isOfType(DoubleStrut::getClassTypeId()));

    auto axle = [](SoBaseKit *kit, const char *path) { return static_cast<Axle *>(kit->getPart(path, FALSE)); };
    SbVec3f moved = axle(strut, "originAxle")->origin.getValue();
    EXPECT_GT(moved[1], linkscene::driverStart[1] + 0.1f) << "the driver was not dragged up";
    EXPECT_NEAR(moved[0], linkscene::driverStart[0], 0.05f);
    EXPECT_EQ(axle(strut, "endPointAxle")->origin.getValue(), SbVec3f(-0.5f, 2.2f, 0)) << "a free axle moved";

    Axle *rigidStart = axle(rigid, "originAxle");
    EXPECT_EQ(rigidStart->getLeader(), axle(strut, "originAxle"));
    EXPECT_TRUE((rigidStart->origin.getValue() - moved).length() < 1e-4f);
    SbVec3f rigidEnd = axle(rigid, "endPointAxle")->origin.getValue();
    EXPECT_LT((rigidEnd - (moved + SbVec3f(1, 0, 0))).length(), 0.035f) << "the rigid strut lost its shape";

    Axle *doubleStart = axle(doubleStrut, "strut1.originAxle");
    EXPECT_EQ(doubleStart->getLeader(), axle(rigid, "endPointAxle"));
    EXPECT_LT((doubleStart->origin.getValue() - rigidEnd).length(), 1e-4f);
    SbVec3f knee = axle(doubleStrut, "strut1.endPointAxle")->origin.getValue();
    EXPECT_NEAR(planarDistance(knee, rigidEnd), 1.2f, 2e-3);
    EXPECT_NEAR(planarDistance(knee, linkscene::doubleStrutEnd), 1.2f, 2e-3);
    EXPECT_GT(knee[1], rigidEnd[1]) << "the knee changed sides";
    EXPECT_EQ(axle(doubleStrut, "strut2.endPointAxle")->origin.getValue(), linkscene::doubleStrutEnd);
    saved->unref();
}

} // namespace
