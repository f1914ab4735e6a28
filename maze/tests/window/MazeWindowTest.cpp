// maze under X, driven by the real pointer: its window, the ball on the
// start, and the board tilting under a drag.

#include "MazeModel.h"
#include "MazeScene.h"

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <Inventor/SbLinear.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int windowWidth = 900, windowHeight = 700;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Where a board point appears in the window, the board tilted by (aboutX,
// aboutZ), for the program's own camera.
class BoardView {
  public:
    BoardView() {
        suitetest::initToolkit();
        SoPerspectiveCamera *camera = new SoPerspectiveCamera;
        camera->ref();
        aimMazeCamera(camera);
        volume = camera->getViewVolume(float(windowWidth) / windowHeight);
        camera->unref();
    }
    SbVec2f toScreen(const SbVec2f &board, const SbVec2f &tilt) const {
        SbVec3f p(board[0] - 5.5f, 0.35f, board[1] - 5.5f), q, w;
        SbRotation(SbVec3f(0, 0, 1), tilt[1]).multVec(p, q);
        SbRotation(SbVec3f(1, 0, 0), tilt[0]).multVec(q, w);
        SbVec3f screen;
        volume.projectToScreen(w, screen);
        return SbVec2f(screen[0] * windowWidth, (1 - screen[1]) * windowHeight);
    }
    // The board point under a window pixel, by Newton's method on toScreen.
    SbVec2f toBoard(const SbVec2f &pixel, const SbVec2f &tilt) const {
        SbVec2f b(5.5f, 5.5f);
        for (int i = 0; i < 8; i++) {
            const SbVec2f f = toScreen(b, tilt) - pixel;
            const float h = 0.01f;
            const SbVec2f dx = (toScreen(b + SbVec2f(h, 0), tilt) - toScreen(b, tilt)) / h;
            const SbVec2f dy = (toScreen(b + SbVec2f(0, h), tilt) - toScreen(b, tilt)) / h;
            const float det = dx[0] * dy[1] - dy[0] * dx[1];
            b -= SbVec2f((f[0] * dy[1] - f[1] * dy[0]) / det, (dx[0] * f[1] - dx[1] * f[0]) / det);
        }
        return b;
    }

  private:
    SbViewVolume volume;
};

// The ball is the only grey in the 3D view: walls, board and rim are
// yellows and browns, holes and background black.
bool findBall(const suitetest::Image &image, SbVec2f &centre) {
    double sx = 0, sy = 0;
    int n = 0;
    // The viewer's frame, a few grey pixels wide, is left out.
    for (int y = 4; y < image.height - 4; y++)
        for (int x = 4; x < image.width - 4; x++) {
            const uint32_t p = image.at(x, y);
            const int r = p >> 16, g = (p >> 8) & 0xff, b = p & 0xff;
            if (r >= 0x30 && std::abs(r - g) <= 3 && std::abs(g - b) <= 3) {
                sx += x;
                sy += y;
                n++;
            }
        }
    // Before the first frame the window is all widget grey.
    if (n < 30 || n > 5000)
        return false;
    centre.setValue(float(sx / n), float(sy / n));
    return true;
}

class MazeWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(suitetest::startProgram(program, MAZE_BINARY, {}, MAZE_DATA_DIR));
        window = suitetest::waitForWindow("Inventor Maze", 20);
        ASSERT_NE(window, 0u) << program.stop().err;
        ASSERT_TRUE(suitetest::windowOrigin(window, originX, originY, width, height));
    }
    void TearDown() override {
        if (window) {
            suitetest::xdotool({"mouseup", "1"});
            EXPECT_TRUE(program.running()) << "maze ended early";
        }
        program.stop();
    }
    void pointerTo(float x, float y) {
        suitetest::xdotool({"mousemove", std::to_string(originX + int(std::lround(x))),
                            std::to_string(originY + int(std::lround(y)))});
    }
    // Waits until the ball is drawn; false when it never is.
    bool waitForBall(SbVec2f &centre, double seconds = 20) {
        const auto start = Clock::now();
        suitetest::Image image;
        while (secondsSince(start) < seconds) {
            image = suitetest::grabWindow(window);
            if (findBall(image, centre))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        suitetest::savePpm(image, "/tmp/maze-window.ppm");
        return false;
    }

    platform::BackgroundCommand program;
    suitetest::XWindowId window = 0;
    int originX = 0, originY = 0, width = 0, height = 0;
    BoardView view;
};

TEST_F(MazeWindowTest, OpensWithTheBallOnTheStartAndTiltsUnderADrag) {
    EXPECT_EQ(width, windowWidth);
    EXPECT_EQ(height, windowHeight);
    SbVec2f ball;
    ASSERT_TRUE(waitForBall(ball));
    const SbVec2f onBoard = view.toBoard(ball, SbVec2f(0, 0));
    EXPECT_NEAR(onBoard[0], 7.4f, 0.15f) << "maze 1's start is row 0, column 7";
    EXPECT_NEAR(onBoard[1], 0.4f, 0.15f);

    const suitetest::Image level = suitetest::grabWindow(window);
    // Far side down: the board's far part drops out of view behind the rim.
    pointerTo(450, 350);
    suitetest::xdotool({"mousedown", "1"});
    for (int y = 350; y >= 200; y -= 10)
        pointerTo(450, float(y));
    double changed = 0;
    const auto start = Clock::now();
    while (secondsSince(start) < 10 && changed < 0.03) {
        const suitetest::Image now = suitetest::grabWindow(window);
        size_t differ = 0;
        for (size_t i = 0; i < now.pixels.size() && i < level.pixels.size(); i++)
            differ += now.pixels[i] != level.pixels[i];
        changed = double(differ) / level.pixels.size();
    }
    EXPECT_GE(changed, 0.03) << "the board did not tilt";
    suitetest::xdotool({"mouseup", "1"});
}

} // namespace
