#ifndef COGBENCH_TESTS_WINDOW_WINDOW_SCENE_H
#define COGBENCH_TESTS_WINDOW_WINDOW_SCENE_H

// For window tests of a scene file whose looks are flat colours: cogbench
// started on the scene in a directory of its own, the separate patches of
// one colour in its 3D view, and saving through the File menu.

#include "testing/InventorTest.h"
#include "main/Startup.h"
#include "tests/window/ProgramWindow.h"

#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace windowscene {

struct Point {
    double x = 0, y = 0;
};

// The centres of the connected patches of one colour in the 3D view (the
// menu bar and the palette icons take the top fifth), and their number.
inline std::vector<Point> patchesOf(const suitetest::Image &image, uint32_t colour, int minPixels = 20) {
    std::vector<char> seen(image.pixels.size(), 0);
    std::vector<Point> patches;
    const int top = viewTop(image);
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

// The centre of all pixels of one colour in the 3D view.
inline Point centreOf(const Blob &blob) { return blob.count ? Point{blob.sumX / blob.count, blob.sumY / blob.count} : Point{}; }

// Lines of a resource file that hide what every flat-coloured scene test
// hides: inert shafts, legs, pins and the table's handles.
inline std::string hiddenLooks() {
    std::vector<const char *> names = {"axleShaftTranslatorInert", "axleLegTranslator", "axleLegTranslatorActive",
                                       "axlePinTranslator", "axlePinTranslatorActive"};
    static std::vector<std::string> table;
    if (table.empty())
        for (const char *name : {"NearLeft", "FarLeft", "NearRight", "FarRight", "Bottom", "ActivePlane", "Top"}) {
            table.push_back(std::string("table") + name + "Translator");
            table.push_back(std::string("table") + name + "TranslatorActive");
        }
    for (const std::string &name : table)
        names.push_back(name.c_str());
    return emptyLooks(names);
}

// cogbench started quiet on one scene with a resource file of its own.
class SceneWindowTest : public ProgramWindowTest {
  protected:
    // The test reads the saved scene, so it needs the program's classes.
    static void SetUpTestSuite() {
        suitetest::initToolkit();
        registerClasses();
    }
    void startOn(const std::string &looks, const std::string &sceneName, const std::string &scene) {
        ProgramWindowTest::SetUp();
        if (IsSkipped())
            return;
        dir.write("cogbenchResourceFile.iv", looks);
        scenePath = dir.write(sceneName, scene);
        ASSERT_TRUE(start(program, {"-q", scenePath}, dir.path()));
    }
    void TearDown() override {
        if (program.running())
            program.stop();
    }
    void startPicking(const Point &over) { pointer().startPicking(over.x, over.y); }
    // Saves (Alt+s) and reads the saved scene back; null when it could not be read.
    SoSeparator *saveAndRead() {
        EXPECT_TRUE(saveWithAltS(scenePath)) << "the scene was not saved";
        return suitetest::readScene(suitetest::readFile(scenePath));
    }

    suitetest::TempDir dir;
    std::string scenePath;
    platform::BackgroundCommand program;
};

} // namespace windowscene

#endif
