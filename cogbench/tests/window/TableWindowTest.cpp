// cogbench under X: with the table on, the window shows the table's graph
// paper, its grid, its handles and its active plane. The test gives the
// program a resource file of its own whose looks are flat, unlit colours,
// so each part of the table can be told by its pixels.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <algorithm>
#include <string>

namespace {

const uint32_t paperColour = 0xFFFF00;
const uint32_t lineColour = 0x0000FF;
const uint32_t handleColour = 0xFF0000;
const uint32_t planeColour = 0xFF00FF;

std::string flatLooks() {
    std::string text = "#Inventor V2.0 ascii\nSeparator {\n"
                       "  DEF graphPaperPaperAppearance AppearanceKit {\n"
                       "    lightModel LightModel { model BASE_COLOR }\n"
                       "    material Material { diffuseColor 1 1 0 } }\n"
                       "  DEF graphPaperLineAppearance AppearanceKit {\n"
                       "    lightModel LightModel { model BASE_COLOR }\n"
                       "    material Material { diffuseColor 0 0 1 } }\n"
                       "  DEF tableActivePlaneGeom Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 0 1 } DrawStyle { style LINES } Cube { depth 0 } }\n"
                       "  DEF handle Separator { LightModel { model BASE_COLOR }\n"
                       "    BaseColor { rgb 1 0 0 } Cube { width 0.3 height 0.3 depth 0.3 } }\n";
    for (const char *name : {"NearLeft", "FarLeft", "NearRight", "FarRight", "Bottom", "ActivePlane", "Top"}) {
        text += std::string("  DEF table") + name + "Translator Separator { USE handle }\n";
        text += std::string("  DEF table") + name + "TranslatorActive Separator { USE handle }\n";
    }
    return text + "}\n";
}

struct Region {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    void add(int x, int y) {
        count++;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    int centreX() const { return (minX + maxX) / 2; }
};

Region regionOf(const suitetest::Image &image, uint32_t colour) {
    Region region;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (image.at(x, y) == colour)
                region.add(x, y);
    return region;
}

class TableWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }
};

TEST_F(TableWindowTest, ProgramShowsTableWithPaperGridAndHandles) {
    suitetest::TempDir dir;
    dir.write("cogbenchResourceFile.iv", flatLooks());
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, {"-q"}, dir.path()));

    suitetest::XWindowId window = suitetest::waitForWindow("cogbench", 20);
    ASSERT_NE(window, 0u) << program.stop().err;

    // Software rendering takes a moment to draw the first frame.
    suitetest::Image image;
    Region paper;
    image = suitetest::waitForPicture(window, [&](const suitetest::Image &now) {
        paper = regionOf(now, paperColour);
        return paper.count >= 500;
    });
    Region lines = regionOf(image, lineColour);
    Region handles = regionOf(image, handleColour);
    Region plane = regionOf(image, planeColour);
    if (paper.count < 500)
        suitetest::savePpm(image, "/tmp/cogbench-table-window.ppm");
    program.stop();

    // The paper lies on the floor, seen from slightly above, centred.
    ASSERT_GT(paper.count, 500);
    EXPECT_GT(lines.count, 50);
    EXPECT_GE(lines.minX, paper.minX - 2);
    EXPECT_LE(lines.maxX, paper.maxX + 2);
    // Handles stand at the corners outside the paper, beside it and above it.
    EXPECT_GT(handles.count, 500);
    EXPECT_LT(handles.minX, paper.minX);
    EXPECT_GT(handles.maxX, paper.maxX);
    EXPECT_LT(handles.minY, paper.minY);
    // The active plane spans the box above the paper, around its middle.
    EXPECT_GT(plane.count, 100);
    EXPECT_LT(plane.minY, paper.minY);
    EXPECT_NEAR(plane.centreX(), paper.centreX(), 4);
    EXPECT_NEAR(handles.centreX(), paper.centreX(), 4);
}

// Pieces far beyond what a float view can show would have the viewer fit
// its camera to them, and the view would stay black: it shows the table.
TEST_F(TableWindowTest, SceneFarAwayStillShowsTheTable) {
    suitetest::TempDir dir;
    dir.write("cogbenchResourceFile.iv", flatLooks());
    dir.write("far.iv", "#Inventor V2.1 ascii\nAxle { origin 1e30 1e30 0 }\nAxle { origin 0 1 0 }\n");
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, {"-q", "far.iv"}, dir.path()));
    suitetest::XWindowId window = suitetest::waitForWindow("cogbench", 20);
    ASSERT_NE(window, 0u) << program.stop().err;

    Region paper;
    const suitetest::Image image = suitetest::waitForPicture(window, [&](const suitetest::Image &now) {
        paper = regionOf(now, paperColour);
        return paper.count >= 500;
    });
    if (paper.count < 500)
        suitetest::savePpm(image, "/tmp/cogbench-far-scene-window.ppm");
    const std::string err = program.stop().err;
    EXPECT_GE(paper.count, 500) << err;
    EXPECT_EQ(suitetest::occurrences(err, "the table keeps its size"), 1) << err;
}

} // namespace
