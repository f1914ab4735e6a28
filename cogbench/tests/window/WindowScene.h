#ifndef COGBENCH_TESTS_WINDOW_WINDOW_SCENE_H
#define COGBENCH_TESTS_WINDOW_WINDOW_SCENE_H

// Reading a running cogbench's 3D view by colour, and saving its scene
// through the File menu, for window tests whose looks are flat colours.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "tests/CogbenchFixture.h"

#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <thread>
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
inline Point centreOf(const suitetest::Image &image, uint32_t colour, int *count = nullptr) {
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

inline long modificationTime(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? long(info.st_mtim.tv_sec) * 1000000000L + info.st_mtim.tv_nsec : 0;
}

// Saves through the File menu of the window at (wx, wy) and reads the
// saved scene back; null when it could not be read.
inline SoSeparator *saveAndRead(int wx, int wy, const std::string &scenePath) {
    const long before = modificationTime(scenePath);
    suitetest::xdotool({"mousemove", std::to_string(wx + 22), std::to_string(wy + 15), "click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    suitetest::xdotool({"mousemove", std::to_string(wx + 22), std::to_string(wy + 81), "click", "1"});
    for (int attempt = 0; attempt < 20 && modificationTime(scenePath) == before; attempt++)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_NE(modificationTime(scenePath), before) << "the scene was not saved";
    return suitetest::readScene(suitetest::readFile(scenePath));
}

// Looks that draw nothing, for the parts every flat-coloured test hides:
// inert shafts, legs, pins and the table's handles.
inline std::string hiddenLooks() {
    std::string text;
    for (const char *name : {"axleShaftTranslatorInert", "axleLegTranslator", "axleLegTranslatorActive",
                             "axlePinTranslator", "axlePinTranslatorActive"})
        text += std::string("  DEF ") + name + " Separator { }\n";
    for (const char *name : {"NearLeft", "FarLeft", "NearRight", "FarRight", "Bottom", "ActivePlane", "Top"}) {
        text += std::string("  DEF table") + name + "Translator Separator { }\n";
        text += std::string("  DEF table") + name + "TranslatorActive Separator { }\n";
    }
    return text;
}

// cogbench started in a directory of its own with the given resource file
// and scene, quiet, and stopped after the test.
class ProgramWindowTest : public CogbenchTest {
  protected:
    void start(const std::string &looks, const std::string &sceneName, const std::string &scene) {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
        dir.write("cogbenchResourceFile.iv", looks);
        scenePath = dir.write(sceneName, scene);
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

    // The pointer over a pixel of the window.
    bool moveTo(const Point &p) {
        return suitetest::xdotool(
            {"mousemove", std::to_string(wx + int(p.x + 0.5)), std::to_string(wy + int(p.y + 0.5))});
    }
    // The viewer starts in viewing mode: Escape, with the pointer over it,
    // hands the mouse to the scene.
    void startPicking(const Point &over) {
        moveTo(over);
        suitetest::xdotool({"key", "Escape"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    SoSeparator *saveAndRead() { return windowscene::saveAndRead(wx, wy, scenePath); }

    suitetest::TempDir dir;
    std::string scenePath;
    platform::BackgroundCommand program;
    suitetest::XWindowId window = 0;
    int wx = 0, wy = 0;
};

} // namespace windowscene

#endif
