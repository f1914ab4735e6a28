// maze under X, driven by the real pointer: its window, the ball on the
// start, the board tilting under a drag, and a run from the start to the
// finish of a small maze file steered by watching the ball on screen.

#include "MazeModel.h"
#include "MazeScene.h"

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <Inventor/SbLinear.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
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
        camera->orientation.getValue().multVec(SbVec3f(0, 1, 0), up);
        camera->unref();
    }
    // The top of the ball's outline when its centre is over this board point.
    SbVec2f toScreen(const SbVec2f &board, const SbVec2f &tilt) const {
        SbVec3f p(board[0] - 5.5f, 0.35f, board[1] - 5.5f), q, w;
        SbRotation(SbVec3f(0, 0, 1), tilt[1]).multVec(p, q);
        SbRotation(SbVec3f(1, 0, 0), tilt[0]).multVec(q, w);
        SbVec3f screen;
        volume.projectToScreen(w + up * 0.32f, screen);
        return SbVec2f(screen[0] * windowWidth, (1 - screen[1]) * windowHeight);
    }
    // The board point under the ball whose top is at this pixel, by
    // Newton's method on toScreen.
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

    void projectToScreen(const SbVec3f &world, SbVec3f &screen) const { volume.projectToScreen(world, screen); }

  private:
    SbViewVolume volume;
    SbVec3f up; // the camera's up direction in the world
};

// The ball is the only grey in the 3D view: walls, board and rim are
// yellows and browns, holes and background black. Walls in front hide the
// ball's lower part, never its top, so the ball is found by its top: the
// highest point of its outline, in the middle of its topmost rows.
bool findBall(const suitetest::Image &image, SbVec2f &top) {
    std::vector<std::pair<int, int>> grey;
    // The viewer's frame, a few grey pixels wide, is left out.
    for (int y = 4; y < image.height - 4; y++)
        for (int x = 4; x < image.width - 4; x++) {
            const uint32_t p = image.at(x, y);
            const int r = p >> 16, g = (p >> 8) & 0xff, b = p & 0xff;
            if (r >= 0x30 && std::abs(r - g) <= 3 && std::abs(g - b) <= 3)
                grey.emplace_back(x, y);
        }
    // Before the first frame the window is all widget grey.
    if (grey.size() < 30 || grey.size() > 5000)
        return false;
    const int highest = grey.front().second;
    double sum = 0;
    int n = 0;
    for (const auto &[x, y] : grey)
        if (y <= highest + 3) {
            sum += x;
            n++;
        }
    top.setValue(float(sum / n), float(highest));
    return true;
}

// The fraction of pixels two pictures of the window do not share; all of
// them when the sizes differ.
double differingFraction(const suitetest::Image &a, const suitetest::Image &b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 1;
    size_t differ = 0;
    for (size_t i = 0; i < a.pixels.size(); i++)
        differ += a.pixels[i] != b.pixels[i];
    return double(differ) / a.pixels.size();
}

class MazeWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { start({}); }
    void start(const std::vector<std::string> &arguments) {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(suitetest::startProgram(program, MAZE_BINARY, arguments, MAZE_DATA_DIR));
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

    // Waits until 3 % of the window differs from `before`; the picture that did, in `seen`.
    bool waitForChange(const suitetest::Image &before, suitetest::Image *seen = nullptr) {
        const auto start = Clock::now();
        while (secondsSince(start) < 10) {
            const suitetest::Image now = suitetest::grabWindow(window);
            if (!now.empty() && differingFraction(now, before) >= 0.03) {
                if (seen)
                    *seen = now;
                return true;
            }
        }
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
    EXPECT_TRUE(waitForChange(level)) << "the board did not tilt";
    suitetest::xdotool({"mouseup", "1"});
}

// Escape would switch the viewer into moving its camera, and the mouse with
// it, with no sign of how to get the game back; Alt held would do so for
// one drag, leaving the camera turned; the right button would post the
// viewer's menu, whose Viewing item does the same, a click that dismisses
// it going to the menu instead of the board. The board keeps the mouse.
TEST_F(MazeWindowTest, ViewerKeysAndTheRightButtonLeaveTheMouseWithTheBoard) {
    SbVec2f ball;
    ASSERT_TRUE(waitForBall(ball));
    // The middle of the rim's front face, which stands still while the board tilts.
    SbVec3f rimPoint(0, -1.5f, 6.25f), screen;
    view.projectToScreen(rimPoint, screen);
    const int rimX = int(screen[0] * windowWidth), rimY = int((1 - screen[1]) * windowHeight);
    const suitetest::Image level = suitetest::grabWindow(window);
    const uint32_t rim = level.at(rimX, rimY);

    enum Before { keyPressed, keyHeld, rightClick, rightDrag };
    struct Case {
        const char *what;
        Before before;
    };
    // A right drag is released where a menu posted at the press would have
    // its fourth line.
    const Case cases[] = {{"Escape", keyPressed}, {"Alt_L", keyHeld},    {"Alt_R", keyHeld},
                          {"click", rightClick},  {"drag", rightDrag}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the level board of the start, as first seen but for the
        // ball, whose height at rest differs by a few pixels.
        suitetest::xdotool({"key", "r"});
        auto nearlyLevel = [&] { return differingFraction(suitetest::grabWindow(window), level) < 0.002; };
        ASSERT_TRUE(suitetest::waitUntil(nearlyLevel, 10)) << "r did not bring back the first picture";
        pointerTo(450, 350);
        switch (c.before) {
        case keyPressed:
            suitetest::xdotool({"key", c.what});
            break;
        case keyHeld:
            suitetest::xdotool({"keydown", c.what});
            break;
        case rightClick:
            suitetest::xdotool({"click", "3"});
            break;
        case rightDrag:
            suitetest::xdotool({"mousedown", "3"});
            for (int y = 350; y <= 424; y += 8)
                pointerTo(490, float(y));
            suitetest::xdotool({"mouseup", "3"});
            pointerTo(450, 350);
            break;
        }
        suitetest::xdotool({"mousedown", "1"});
        for (int x = 450; x <= 650; x += 10)
            pointerTo(float(x), 350);
        suitetest::Image now;
        EXPECT_TRUE(waitForChange(level, &now)) << "the drag changed nothing";
        suitetest::xdotool({"mouseup", "1"});
        if (c.before == keyHeld)
            suitetest::xdotool({"keyup", c.what});
        EXPECT_EQ(now.at(rimX, rimY), rim) << "the camera moved: the rim is no longer where it stood";
        EXPECT_EQ(suitetest::waitForMenu(0), 0u) << "a menu is posted";
    }
}

// The board is a brighter yellow than its walls (green over red 0.84
// against 0.75), at the start and after a new maze alike, with no press
// needed to redraw it.
TEST_F(MazeWindowTest, BoardShowsItsOwnColourFromTheFirstFrame) {
    SbVec2f ball;
    ASSERT_TRUE(waitForBall(ball));
    // The middle of cell (row 6, column 5): open floor in mazes 1 and 2.
    SbVec3f screen;
    view.projectToScreen(SbVec3f(0, 0.025f, 1.0f), screen);
    const int x = int(screen[0] * windowWidth), y = int((1 - screen[1]) * windowHeight);
    auto greenOverRed = [&](const suitetest::Image &image) {
        const uint32_t p = image.at(x, y);
        return double((p >> 8) & 0xff) / std::max(1u, p >> 16);
    };
    suitetest::Image image;
    auto boardColoured = [&] {
        image = suitetest::grabWindow(window);
        return greenOverRed(image) > 0.8;
    };
    EXPECT_TRUE(suitetest::waitUntil(boardColoured, 5)) << "the floor is " << greenOverRed(image) << " green over red";

    pointerTo(450, 350);
    const suitetest::Image maze1 = suitetest::grabWindow(window);
    suitetest::xdotool({"key", "2"});
    // Its extra holes change less of the window than a tilt does.
    ASSERT_TRUE(suitetest::waitUntil([&] { return suitetest::grabWindow(window).pixels != maze1.pixels; }, 10))
        << "maze 2 did not show";
    EXPECT_TRUE(suitetest::waitUntil(boardColoured, 5)) << "the floor is " << greenOverRed(image) << " green over red";
}

// A turn of the way to the finish, and whether a hole lies just beyond it
// in the direction the ball comes from, with no wall between.
struct Turn {
    SbVec2s cell;
    bool holeBeyond;
};

// The turns from the start to the finish of the maze loaded, past no hole.
std::vector<Turn> pathToFinish() {
    const SbVec2s start{short(startRow), short(startColumn)};
    std::vector<std::vector<SbVec2s>> from(11, std::vector<SbVec2s>(11, SbVec2s(-1, -1)));
    std::queue<SbVec2s> open;
    open.push(start);
    from[start[0]][start[1]] = start;
    while (!open.empty()) {
        const SbVec2s c = open.front();
        open.pop();
        const int r = c[0], k = c[1];
        const SbVec2s next[4] = {{short(r), short(k + 1)}, {short(r), short(k - 1)}, {short(r + 1), short(k)},
                                 {short(r - 1), short(k)}};
        const bool wall[4] = {mazeColumns[r][k + 1] != 0, mazeColumns[r][k] != 0, mazeRows[r + 1][k] != 0,
                              mazeRows[r][k] != 0};
        for (int i = 0; i < 4; i++) {
            const int nr = next[i][0], nk = next[i][1];
            if (wall[i] || nr < 0 || nr > 10 || nk < 0 || nk > 10 || mazeHoles[nr][nk] || from[nr][nk][0] >= 0)
                continue;
            from[nr][nk] = c;
            open.push(next[i]);
        }
    }
    std::vector<SbVec2s> cells;
    for (SbVec2s c = finishLocation; from[c[0]][c[1]][0] >= 0 && c != start; c = from[c[0]][c[1]])
        cells.insert(cells.begin(), c);
    // Only the turns and the finish: the runs between them are straight.
    std::vector<Turn> path;
    for (size_t i = 0; i < cells.size(); i++) {
        const SbVec2s before = i ? cells[i - 1] : start;
        const SbVec2s step = cells[i] - before;
        if (i + 1 < cells.size() && cells[i + 1] - cells[i] == step)
            continue;
        const int r = cells[i][0], k = cells[i][1], nr = r + step[0], nk = k + step[1];
        const bool wall = step[1] > 0 ? mazeColumns[r][k + 1] : step[1] < 0 ? mazeColumns[r][k]
                        : step[0] > 0 ? mazeRows[r + 1][k] : mazeRows[r][k];
        const bool hole = nr >= 0 && nr <= 10 && nk >= 0 && nk <= 10 && mazeHoles[nr][nk];
        path.push_back({cells[i], !wall && hole});
    }
    return path;
}

// A corridor of three cells east from the start, then three south to the
// finish; every other cell is out of reach. Pictured as the built-in mazes
// are: x a wall, S the start, F the finish.
const BuiltInMaze corridor = {
    {"xxxxxxxxxxxx", "............", "............", "...xxxx.....", "...xxx......", "............",
     "............", "......x.....", "............", "............", "............", "xxxxxxxxxxxx"},
    {"x..........x", "x..........x", "x..........x", "x..x...x...x", "x.....xx...x", "x.....xx...x",
     "x.....xx...x", "x..........x", "x..........x", "x..........x", "x..........x", "xxxxxxxxxxxx"},
    {"...........", "...........", "...........", "...S.......", "...........", "...........",
     "......F....", "...........", "...........", "...........", "..........."}};

// The maze as the program reads it: 409 numbers, walls 1, cells 0 to 3.
std::string mazeFileText(const BuiltInMaze &maze) {
    std::string text;
    auto add = [&text](const char *line, const char *codes) {
        for (const char *c = line; *c; c++)
            text += std::to_string(strchr(codes, *c) - codes) + (c[1] ? " " : "\n");
    };
    for (const char *line : maze.rows)
        add(line, ".x");
    for (const char *line : maze.columns)
        add(line, ".x");
    for (const char *line : maze.holes)
        add(line, ".oSF");
    return text;
}

class MazeRunTest : public MazeWindowTest {
  protected:
    void SetUp() override {
        const std::string file = folder.write("corridor.maze", mazeFileText(corridor));
        // The test steers by the same walls as the program.
        ASSERT_EQ(readMazeFile(file.c_str()), mazeValueCount);
        start({file});
    }
    suitetest::TempDir folder;
};

TEST_F(MazeRunTest, SteeredRunRollsTheBallFromTheStartToTheFinish) {
#ifdef MAZE_SANITIZED
    GTEST_SKIP() << "steering needs the program's full frame rate; the release build runs it";
#endif
    const std::vector<Turn> path = pathToFinish();
    ASSERT_EQ(path.size(), 2u) << "one turn, then the finish";

    SbVec2f pixel;
    ASSERT_TRUE(waitForBall(pixel));
    // The pointer's offset from the press point sets the tilt: 1 mrad a
    // pixel, down for rolling towards the viewer, right for rolling right.
    const SbVec2f press(450, 350);
    pointerTo(press[0], press[1]);
    suitetest::xdotool({"mousedown", "1"});
    SbVec2f tilt(0, 0);

    // Steering: towards the next turn at a speed from which the ball can
    // still stop there, measured from the picture a tenth of a second back.
    const float maxTilt = 0.08f, brake = 1.5f, maxSpeed = 3;
    SbVec2f position = view.toBoard(pixel, tilt), velocity(0, 0);
    std::deque<std::pair<Clock::time_point, SbVec2f>> history;
    auto seen = Clock::now();
    int misses = 0;
    size_t waypoint = 0;
    const auto start = Clock::now();
    bool finished = false;
    while (!finished && secondsSince(start) < 30) {
        // Gone from a second of pictures, and from several in a row should a
        // busy machine grab slowly: the ball fell.
        if (!findBall(suitetest::grabWindow(window), pixel)) {
            ASSERT_FALSE(secondsSince(seen) > 1.0 && ++misses > 5)
                << "the ball fell, near " << position[0] << ", " << position[1];
            continue;
        }
        misses = 0;
        seen = Clock::now();
        position = view.toBoard(pixel, tilt);
        history.emplace_back(seen, position);
        while (history.size() > 2 && secondsSince(history[1].first) > 0.1)
            history.pop_front();
        const double span = std::chrono::duration<double>(seen - history.front().first).count();
        if (span > 0.03)
            velocity = (position - history.front().second) / float(span);
        // Finished once the ball rests on the finish: a finish that drops
        // or throws the ball off does not count.
        const SbVec2f finish(finishLocation[1] + 0.5f, finishLocation[0] + 0.5f);
        finished = (position - finish).length() < 0.3f && velocity.length() < 0.3f;

        // The ball turns only once it has nearly stopped at a turn, so it
        // cannot overshoot into a hole beyond.
        auto centreOf = [&path](size_t i) { return SbVec2f(path[i].cell[1] + 0.5f, path[i].cell[0] + 0.5f); };
        SbVec2f target = centreOf(waypoint);
        if (waypoint + 1 < path.size() && (target - position).length() < 0.25f && velocity.length() < 0.4f)
            target = centreOf(++waypoint);
        const SbVec2f towards = target - position;
        const float distance = towards.length();
        // Creeping up to a turn with a hole beyond it.
        const float limit = path[waypoint].holeBeyond && distance < 1.5f ? 0.6f : maxSpeed;
        const float speed = std::min({limit, std::sqrt(2 * brake * distance), 3 * distance});
        const SbVec2f wanted = distance > 0 ? towards * (speed / distance) : SbVec2f(0, 0);
        const SbVec2f accel = (wanted - velocity) * 4.0f;
        auto tiltFor = [maxTilt](float a) { return std::asin(std::clamp(a / 50, -std::sin(maxTilt), std::sin(maxTilt))); };
        // The program takes whole pixels; so does the tilt the test assumes.
        // The tilt changes little a frame, so the picture read back next
        // was drawn at nearly the tilt assumed.
        auto eased = [](float from, float to) { return from + std::clamp(to - from, -20.0f, 20.0f); };
        const float right = std::round(eased(-1000 * tilt[1], 1000 * tiltFor(accel[0])));
        const float down = std::round(eased(1000 * tilt[0], 1000 * tiltFor(accel[1])));
        tilt.setValue(down / 1000, -right / 1000);
        pointerTo(press[0] + right, press[1] + down);
    }
    EXPECT_TRUE(finished) << "the ball stopped near " << position[0] << ", " << position[1] << " aiming at cell "
                          << path[waypoint].cell[0] << ", " << path[waypoint].cell[1];
}

} // namespace
