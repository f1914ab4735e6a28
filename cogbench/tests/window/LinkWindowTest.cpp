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
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "tests/LinkScene.h"
#include "tests/window/ProgramWindow.h"

#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const uint32_t axleColour = 0xFF0000;
const uint32_t strutColour = 0x0000FF;
const uint32_t rigidStrutColour = 0x00FF00;
const uint32_t doubleStrutColour = 0xFF00FF;
// A shaft while it is held, so that the picture tells when a press is taken.
const uint32_t heldAxleColour = 0xFFFF00;

// Flat, unlit looks: each kind of piece by its colour, the shafts as red
// cubes; legs, pins and the table's handles draw nothing, so that only the
// shafts can be picked.
std::string flatLooks() {
    std::string text = "#Inventor V2.0 ascii\nSeparator {\n"
                       "  DEF axleShaftTranslator Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 0 0 } Cube { width 0.3 height 0.3 depth 0.3 } }\n"
                       "  DEF axleShaftTranslatorActive Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 1 0 } Cube { width 0.3 height 0.3 depth 0.3 } }\n";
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

// The connected patches of one colour in the 3D view, largest first. The
// menu bar and the strip of palette icons take the top fifth.
std::vector<Blob> blobsOf(const suitetest::Image &image, uint32_t colour, int minPixels = 20) {
    std::vector<char> seen(image.pixels.size(), 0);
    std::vector<Blob> blobs;
    for (int start = image.width * (image.height / 5); start < int(image.pixels.size()); start++) {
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
                if (n[0] < 0 || n[1] < image.height / 5 || n[0] >= image.width || n[1] >= image.height)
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

float planarDistance(const SbVec3f &a, const SbVec3f &b) {
    SbVec3f d = a - b;
    d[2] = 0;
    return d.length();
}

Axle *axleOf(SoBaseKit *kit, const char *path) {
    return static_cast<Axle *>(kit->getPart(path, FALSE));
}

// Whether the five shafts and the three kinds of bar are drawn.
bool mechanismDrawn(const suitetest::Image &now) {
    return blobsOf(now, axleColour).size() == 5 && all(now, strutColour).count > 30 &&
           all(now, rigidStrutColour).count > 30 && all(now, doubleStrutColour).count > 30;
}

bool shaftHeld(const suitetest::Image &now) { return !blobsOf(now, heldAxleColour).empty(); }

bool releasedAndDrawn(const suitetest::Image &now) { return !shaftHeld(now) && mechanismDrawn(now); }

class LinkWindowTest : public CogbenchTest {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
        dir.write("cogbenchResourceFile.iv", flatLooks());
        scenePath = dir.write("links.iv", linkscene::text());
        ASSERT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, {"-q", scenePath}, dir.path()));
        window = suitetest::waitForWindow("cogbench", 20);
        ASSERT_NE(window, 0u) << program.stop().err;
        int width = 0, height = 0;
        ASSERT_TRUE(suitetest::windowOrigin(window, wx, wy, width, height));
    }
    void TearDown() override {
        if (saved)
            saved->unref();
        if (program.running())
            program.stop();
    }

    // Grabs until the five shafts and the three kinds of bar are drawn.
    suitetest::Image grabMechanism() {
        suitetest::Image image = suitetest::waitForPicture(window, mechanismDrawn);
        if (blobsOf(image, axleColour).size() != 5)
            suitetest::savePpm(image, "/tmp/cogbench-links.ppm");
        return image;
    }

    void startPicking(const Blob &over) { hand().startPicking(over.x(), over.y()); }
    WindowPointer hand() const { return {window, wx, wy}; }

    // Presses on a shaft, moves by (dx, dy) pixels in small steps, releases.
    ::testing::AssertionResult drag(const Blob &shaft, int dx, int dy) {
        return hand().drag(shaft.x(), shaft.y(), dx, dy, shaftHeld, releasedAndDrawn);
    }

    // Saves through the File menu and reads the saved scene back.
    SoSeparator *saveAndRead() {
        EXPECT_TRUE(saveWithAltS(window, scenePath)) << "the scene was not saved";
        if (saved)
            saved->unref();
        saved = suitetest::readScene(suitetest::readFile(scenePath));
        if (saved)
            saved->ref();
        EXPECT_TRUE(saved && saved->getNumChildren() == 3) << suitetest::readFile(scenePath);
        if (!saved || saved->getNumChildren() != 3)
            return nullptr;
        strut = static_cast<Strut *>(saved->getChild(0));
        rigid = static_cast<RigidStrut *>(saved->getChild(1));
        doubleStrut = static_cast<DoubleStrut *>(saved->getChild(2));
        EXPECT_TRUE(strut->isOfType(Strut::getClassTypeId()));
        EXPECT_TRUE(rigid->isOfType(RigidStrut::getClassTypeId()));
        EXPECT_TRUE(doubleStrut->isOfType(DoubleStrut::getClassTypeId()));
        return saved;
    }

    // In the saved scene: the double strut hangs from the rigid strut's end
    // with both its bars at their lengths, the knee above the line.
    void expectDoubleStrutJoined(float size1, float size2) {
        SbVec3f rigidEnd = axleOf(rigid, "endPointAxle")->origin.getValue();
        Axle *doubleStart = axleOf(doubleStrut, "strut1.originAxle");
        EXPECT_EQ(doubleStart->getLeader(), axleOf(rigid, "endPointAxle"));
        EXPECT_LT((doubleStart->origin.getValue() - rigidEnd).length(), 1e-4f);
        SbVec3f knee = axleOf(doubleStrut, "strut1.endPointAxle")->origin.getValue();
        // Small steps of a drag add up until the knee is 0.0316 off, the
        // engines' send tolerance.
        EXPECT_NEAR(planarDistance(knee, rigidEnd), size1, 0.035);
        EXPECT_NEAR(planarDistance(knee, linkscene::doubleStrutEnd), size2, 0.035);
        EXPECT_GT(knee[1], rigidEnd[1]) << "the knee changed sides";
        EXPECT_EQ(axleOf(doubleStrut, "strut2.endPointAxle")->origin.getValue(), linkscene::doubleStrutEnd);
    }

    suitetest::TempDir dir;
    std::string scenePath;
    platform::BackgroundCommand program;
    suitetest::XWindowId window = 0;
    int wx = 0, wy = 0;
    SoSeparator *saved = nullptr;
    Strut *strut = nullptr;
    RigidStrut *rigid = nullptr;
    DoubleStrut *doubleStrut = nullptr;
};

TEST_F(LinkWindowTest, DraggingTheLeadingAxleMovesEveryJoinedPiece) {
    // The pieces are shown: five shafts, one for each axle not following
    // another, and the three bars.
    suitetest::Image before = grabMechanism();
    std::vector<Blob> shafts = blobsOf(before, axleColour);
    ASSERT_EQ(shafts.size(), 5u) << "saved /tmp/cogbench-links.ppm";
    Blob rigidBefore = all(before, rigidStrutColour);
    Blob doubleBefore = all(before, doubleStrutColour);
    ASSERT_GT(all(before, strutColour).count, 30);
    ASSERT_GT(rigidBefore.count, 30);
    ASSERT_GT(doubleBefore.count, 30);
    // The driver is the leftmost shaft; the double strut's free end the rightmost.
    Blob driver = *leftmost(shafts);
    Blob farEnd = *rightmost(shafts);

    const int rise = 40;
    startPicking(driver);
    ASSERT_TRUE(drag(driver, 0, -rise));

    // On screen: the driver rose, the rigid strut rose with it, the double
    // strut's start went along while its free end stayed.
    suitetest::Image after = grabMechanism();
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

    ASSERT_TRUE(saveAndRead());
    SbVec3f moved = axleOf(strut, "originAxle")->origin.getValue();
    EXPECT_GT(moved[1], linkscene::driverStart[1] + 0.1f) << "the driver was not dragged up";
    EXPECT_NEAR(moved[0], linkscene::driverStart[0], 0.05f);
    EXPECT_EQ(axleOf(strut, "endPointAxle")->origin.getValue(), SbVec3f(-0.5f, 2.2f, 0)) << "a free axle moved";
    Axle *rigidStart = axleOf(rigid, "originAxle");
    EXPECT_EQ(rigidStart->getLeader(), axleOf(strut, "originAxle"));
    EXPECT_LT((rigidStart->origin.getValue() - moved).length(), 1e-4f);
    SbVec3f rigidEnd = axleOf(rigid, "endPointAxle")->origin.getValue();
    EXPECT_LT((rigidEnd - (moved + SbVec3f(1, 0, 0))).length(), 0.035f) << "the rigid strut lost its shape";
    expectDoubleStrutJoined(1.2f, 1.2f);
}

TEST_F(LinkWindowTest, DraggingTheRigidEndAndTheKneeReshapesThem) {
    std::vector<Blob> shafts = blobsOf(grabMechanism(), axleColour);
    ASSERT_EQ(shafts.size(), 5u) << "saved /tmp/cogbench-links.ppm";
    // Of the two shafts above the rigid strut's end, the rigid end is the
    // lower; the knee stands between it and the double strut's free end.
    Blob driver = *leftmost(shafts), farEnd = *rightmost(shafts);
    std::vector<Blob> middle;
    for (const Blob &b : shafts)
        if (b.x() > driver.x() + 5 && b.x() < farEnd.x() - 5)
            middle.push_back(b);
    ASSERT_EQ(middle.size(), 3u);
    std::sort(middle.begin(), middle.end(), [](const Blob &a, const Blob &b) { return a.x() < b.x(); });
    Blob rigidEnd = middle[0].y() > middle[1].y() ? middle[0] : middle[1];
    Blob knee = middle[2];

    // The knee up: both bars grow; then the rigid end to the right.
    startPicking(knee);
    ASSERT_TRUE(drag(knee, 0, -25));
    ASSERT_TRUE(drag(rigidEnd, 25, 0));

    ASSERT_TRUE(saveAndRead());
    SbVec3f driverAt = axleOf(strut, "originAxle")->origin.getValue();
    EXPECT_EQ(driverAt, linkscene::driverStart) << "the driver moved";
    float size1 = doubleStrut->size1.getValue(), size2 = doubleStrut->size2.getValue();
    EXPECT_GT(size1, 1.25f) << "the knee drag did not lengthen the bars";
    EXPECT_GT(size2, 1.25f);
    SbVec3f reshaped = axleOf(rigid, "endPointAxle")->origin.getValue() - driverAt;
    EXPECT_GT(reshaped[0], 1.1f) << "the rigid end was not dragged";
    EXPECT_NEAR(reshaped[1], 0, 0.05f);
    expectDoubleStrutJoined(size1, size2);

    // The rigid strut keeps its new shape when its origin is dragged.
    ASSERT_TRUE(drag(driver, 0, -30));
    ASSERT_TRUE(saveAndRead());
    SbVec3f movedDriver = axleOf(strut, "originAxle")->origin.getValue();
    EXPECT_GT(movedDriver[1], driverAt[1] + 0.1f);
    SbVec3f kept = axleOf(rigid, "endPointAxle")->origin.getValue() - movedDriver;
    EXPECT_LT((kept - reshaped).length(), 0.035f) << "the new offset was not kept";
    expectDoubleStrutJoined(size1, size2);
}

} // namespace
