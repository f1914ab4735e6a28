// The ball under an injected time step: rolling, stopping at walls, resting,
// bouncing off wall ends, falling through holes and coming back, and the
// victory tune once per reset.

#include "MazeFixture.h"

#include "PlayClass.h"
#include "platform/RecordingAudio.h"
#include "platform/SoundFile.h"
#include "platform/SoundThread.h"
#include "testing/SoundFiles.h"

#include <Inventor/nodes/SoTranslation.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr float R = collisionRadius;

class BallPhysicsTest : public MazeTest {};

TEST_F(BallPhysicsTest, TiltAcceleratesTheBallAndALevelBoardLetsItRest) {
    emptyBoard(5, 5);
    timer->schedule();
    stepBall(0.03f);
    EXPECT_EQ(ballPosition, SbVec2f(5.4f, 5.4f));
    EXPECT_FALSE(timer->isScheduled()) << "a ball at rest stops the timer";

    // While the button is held the timer goes on.
    timer->schedule();
    isMouseDown = 1;
    stepBall(0.03f);
    EXPECT_TRUE(timer->isScheduled());

    // Far side down (negative tilt about X): away from the viewer, up the rows.
    tilt(-0.1f, 0);
    stepBall(0.02f);
    const float dy = 50 * 0.02f * sinf(-0.1f) * 0.02f;
    EXPECT_FLOAT_EQ(ballPosition[1], 5.4f + dy);
    EXPECT_FLOAT_EQ(ballVelocity[1], dy / 0.02f);
    EXPECT_FLOAT_EQ(ballPosition[0], 5.4f);
    // Right side down (negative tilt about Z): to the right.
    tilt(0, -0.1f);
    const SbVec2f before = ballPosition;
    stepBall(0.02f);
    EXPECT_GT(ballPosition[0], before[0]);
    EXPECT_EQ(translationOf(), SbVec3f(ballPosition[0] - 5.5f, 0.35f, ballPosition[1] - 5.5f));
}

TEST_F(BallPhysicsTest, StepsThatAreNotPositiveAreSkippedAndLongPausesCapped) {
    emptyBoard(5, 5);
    tilt(0.2f, -0.2f);
    const SbVec2f start = ballPosition;
    for (float dt : {0.0f, -0.03f, NAN}) {
        stepBall(dt);
        EXPECT_EQ(ballPosition, start) << dt;
    }
    // A second's pause moves the ball as 0.06 s would.
    animationTime = SbTime::getTimeOfDay() - SbTime(1.0);
    animateBallCB(nullptr, nullptr);
    const SbVec2f paused = ballPosition;
    placeBall(start[0], start[1]);
    stepBall(0.06f);
    EXPECT_NEAR(paused[0], ballPosition[0], 1e-5f);
    EXPECT_NEAR(paused[1], ballPosition[1], 1e-5f);
}

// A wall of the ball's cell: the tilt pushes the ball against it, and it
// stays exactly at the wall's limit with a tenth of its speed reversed.
TEST_F(BallPhysicsTest, WallsOfTheCellStopTheBall) {
    struct Case {
        const char *wall;
        float aboutX, aboutZ;
        int axis;
        float limit;
    };
    const Case cases[] = {
        {"left", 0, 0.15f, 0, 5 + R},
        {"right", 0, -0.15f, 0, 6 - R},
        {"top", -0.15f, 0, 1, 5 + R},
        {"bottom", 0.15f, 0, 1, 6 - R},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wall);
        emptyBoard(5, 5);
        const std::string wall = c.wall;
        (wall == "left" ? mazeColumns[5][5] : wall == "right" ? mazeColumns[5][6]
         : wall == "top" ? mazeRows[5][5] : mazeRows[6][5]) = 1;
        placeBall(5.5f, 5.5f);
        tilt(c.aboutX, c.aboutZ);
        timer->schedule();
        float impact = 0;
        for (int i = 0; i < 100 && timer->isScheduled(); i++) {
            const float speed = ballVelocity[c.axis];
            stepBall(0.03f);
            if (ballPosition[c.axis] == c.limit && impact == 0) {
                impact = speed + 50 * 0.03f * sinf(c.axis ? c.aboutX : -c.aboutZ);
                EXPECT_FLOAT_EQ(ballVelocity[c.axis], -impact / 10);
            }
        }
        EXPECT_NE(impact, 0) << "never reached the wall";
        EXPECT_FLOAT_EQ(ballPosition[c.axis], c.limit);
        EXPECT_FLOAT_EQ(ballPosition[1 - c.axis], 5.5f);
        EXPECT_FALSE(timer->isScheduled()) << "pressed against the wall it comes to rest";
        EXPECT_EQ(ballRow * 100 + ballColumn, 505);
    }
}

// With the button up a ball on a tilted board comes to rest only where a
// wall or a wall end holds it against the pull; near the top of its climb
// after a bounce it moves less in a step than a float shows, and goes on.
TEST_F(BallPhysicsTest, BallOnASlopeRestsOnlyWhereAWallHoldsIt) {
    // The step that hung the ball 0.054 short of the right border: the
    // climb from its bounce ends with the tilt all but cancelling its speed.
    emptyBoard(5, 10);
    placeBall(10.5460901f, 5.5f, -0.299501479f, 0);
    tilt(0, -0.1f);
    timer->schedule();
    stepBall(maxStepSeconds);
    EXPECT_EQ(ballPosition, SbVec2f(10.5460901f, 5.5f)) << "the step is below what the float shows";
    EXPECT_TRUE(timer->isScheduled()) << "hung on the slope";

    struct Case {
        const char *what;
        float aboutX, aboutZ;
        SbVec2f from, rest;
        bool wallEnd; // a wall leaves cell (5, 5)'s bottom-right corner downwards
    };
    const Case cases[] = {
        // Let go on a slope towards the border, the ball bounced and hung
        // in the air before it at these starts.
        {"right at 0.1", 0, -0.1f, {2.5f, 5.5f}, {11 - R, 5.5f}, false},
        {"right at 0.2", 0, -0.2f, {3.5f, 5.5f}, {11 - R, 5.5f}, false},
        {"right at 0.05", 0, -0.05f, {8.8f, 5.5f}, {11 - R, 5.5f}, false},
        {"down at 0.1", 0.1f, 0, {5.5f, 2.5f}, {5.5f, 11 - R}, false},
        {"left at 0.05", 0, 0.05f, {2.19999981f, 5.5f}, {R, 5.5f}, false},
        {"up at 0.05", -0.05f, 0, {5.5f, 2.19999981f}, {5.5f, R}, false},
        // Real rests: in a corner (the second hung on its way there), against
        // a wall end's flat side, and where a tilt of less than a pixel's
        // drag, as float sums leave of a drag back to level, does not move it.
        {"top-left corner", -0.2f, 0.2f, {5.5f, 5.5f}, {R, R}, false},
        {"bottom-right corner", 0.15f, -0.1f, {2.5f, 3.5f}, {11 - R, 11 - R}, false},
        {"wall end", 0, -0.1f, {5.3f, 5.97f}, {6 - R, 5.97f}, true},
        {"all but level", 3e-9f, -3e-9f, {5.5f, 5.5f}, {5.5f, 5.5f}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        emptyBoard(int(c.from[1]), int(c.from[0]));
        if (c.wallEnd)
            mazeColumns[6][6] = 1;
        placeBall(c.from[0], c.from[1]);
        tilt(c.aboutX, c.aboutZ);
        timer->schedule();
        for (int i = 0; i < 500 && timer->isScheduled(); i++)
            stepBall(maxStepSeconds);
        EXPECT_FALSE(timer->isScheduled()) << "never came to rest";
        EXPECT_FLOAT_EQ(ballPosition[0], c.rest[0]);
        EXPECT_FLOAT_EQ(ballPosition[1], c.rest[1]);
    }
}

TEST_F(BallPhysicsTest, CornerOfTheBoardHoldsTheBallWithoutLookingOffIt) {
    // Row 0 and column 0: the outside entries of the top and left corners
    // do not exist; the border stops the ball.
    emptyBoard(0, 0);
    placeBall(0.5f, 0.5f);
    tilt(-0.2f, 0.2f);
    steps(50);
    EXPECT_FLOAT_EQ(ballPosition[0], R);
    EXPECT_FLOAT_EQ(ballPosition[1], R);
    emptyBoard(10, 10);
    placeBall(10.5f, 10.5f);
    tilt(0.2f, -0.2f);
    steps(50);
    EXPECT_FLOAT_EQ(ballPosition[0], 11 - R);
    EXPECT_FLOAT_EQ(ballPosition[1], 11 - R);
}

TEST_F(BallPhysicsTest, WallEndsStopTheBallOnTheirFlatSidesAndDeflectItOffTheirTips) {
    // Cell (5, 5) is open all round; a wall leaves its bottom-right corner
    // downwards (x = 6 over row 6), its end's inner edge at (5.92, 5.92).
    const SbVec2f post(6 - 0.08f, 6 - 0.08f);
    auto withWallEnd = [] {
        emptyBoard(5, 5);
        mazeColumns[6][6] = 1;
    };

    // Rolling right low in the cell, the ball meets the wall's flat side.
    withWallEnd();
    placeBall(5.5f, 5.97f, 2, 0);
    steps(2);
    EXPECT_FLOAT_EQ(ballPosition[0], 6 - R);
    EXPECT_FLOAT_EQ(ballPosition[1], 5.97f);
    EXPECT_FLOAT_EQ(ballVelocity[0], -0.2f);

    // Rolling down just right of the end, it lands on the end's top.
    withWallEnd();
    placeBall(5.95f, 5.5f, 0, 2);
    steps(2);
    EXPECT_FLOAT_EQ(ballPosition[1], 6 - R);
    EXPECT_FLOAT_EQ(ballPosition[0], 5.95f);
    EXPECT_FLOAT_EQ(ballVelocity[1], -0.2f);

    // Coming diagonally, it bounces off the rounded end straight back,
    // keeping a tenth of its speed.
    withWallEnd();
    placeBall(5.5f, 5.5f, 3, 3);
    steps(3);
    EXPECT_NEAR((ballPosition - post).length(), 0.32f, 1e-5f);
    EXPECT_NEAR(ballVelocity[0], -0.3f, 1e-5f);
    EXPECT_NEAR(ballVelocity[1], -0.3f, 1e-5f);

    // Without the wall nothing stands there: each ball rolls on.
    for (SbVec2f velocity : {SbVec2f(2, 0), SbVec2f(3, 3)}) {
        emptyBoard(5, 5);
        placeBall(5.5f, 5.97f - (velocity[1] ? 0.47f : 0), velocity[0], velocity[1]);
        steps(3);
        EXPECT_TRUE(ballVelocity.equals(velocity, 1e-4f));
    }
}

// How far the ball, drawn with its radius, reaches into the nearest wall
// box (each wall segment thickened by 0.08 all round, as drawn); negative
// while it keeps clear of them all.
float deepestWallOverlap(const SbVec2f &ball) {
    constexpr float t = 0.08f, ballRadius = 0.32f;
    float deepest = -1;
    auto box = [&](float x0, float y0, float x1, float y1) {
        const float dx = std::max({x0 - ball[0], 0.0f, ball[0] - x1});
        const float dy = std::max({y0 - ball[1], 0.0f, ball[1] - y1});
        deepest = std::max(deepest, ballRadius - std::sqrt(dx * dx + dy * dy));
    };
    for (int i = 0; i < 12; i++)
        for (int j = 0; j < mazeSize; j++) {
            if (mazeRows[i][j])
                box(j - t, i - t, j + 1 + t, i + t);
            if (mazeColumns[j][i])
                box(i - t, j - t, i + t, j + 1 + t);
        }
    return deepest;
}

// Whether the ball's centre went from a to b across a wall segment.
bool crossedAWall(const SbVec2f &a, const SbVec2f &b) {
    for (int axis = 0; axis < 2; axis++) {
        const float from = a[axis], to = b[axis];
        if (from == to)
            continue;
        for (int line = int(std::ceil(std::min(from, to))); line <= int(std::floor(std::max(from, to))); line++) {
            const float f = (line - from) / (to - from);
            const float along = a[1 - axis] + f * (b[1 - axis] - a[1 - axis]);
            const int cell = int(std::floor(along));
            if (line < 0 || line > 11 || cell < 0 || cell >= mazeSize)
                continue;
            // Along x the lines are mazeColumns' (x = line over row `cell`).
            if (axis == 0 ? mazeColumns[cell][line] : mazeRows[line][cell])
                return true;
        }
    }
    return false;
}

// At the longest step (0.06 s) and full tilt, a ball that has rolled the
// length of an open row moves most of a cell a step; wherever a wall
// stands across its way, it stops against it without entering it.
TEST_F(BallPhysicsTest, TopSpeedBallStopsAtAWallWithoutEnteringIt) {
    struct Case {
        const char *way;
        float aboutX, aboutZ;
        int axis, sign;
    };
    const Case cases[] = {
        {"right", 0, -maxTilt, 0, 1}, {"left", 0, maxTilt, 0, -1},
        {"down", maxTilt, 0, 1, 1},   {"up", -maxTilt, 0, 1, -1},
    };
    for (const Case &c : cases)
        for (int distance = 2; distance <= 11; distance++) {
            // Along row (or column) 5 from the border behind the ball, to a
            // wall on the grid line that many cells ahead: at 11 the border
            // in front.
            const int wallLine = c.sign > 0 ? distance : 11 - distance;
            SCOPED_TRACE(std::string(c.way) + ", wall on line " + std::to_string(wallLine));
            emptyBoard(c.axis ? (c.sign > 0 ? 0 : 10) : 5, c.axis ? 5 : (c.sign > 0 ? 0 : 10));
            (c.axis ? mazeRows[wallLine][5] : mazeColumns[5][wallLine]) = 1;
            placeBall(c.axis ? 5.5f : ballPosition[0], c.axis ? ballPosition[1] : 5.5f);
            tilt(c.aboutX, c.aboutZ);
            // The button held, as in play: the timer goes on however the ball moves.
            isMouseDown = 1;
            float fastest = 0;
            for (int i = 0; i < 100; i++) {
                const SbVec2f before = ballPosition;
                fastest = std::max(fastest, std::fabs(ballVelocity[c.axis]));
                stepBall(maxStepSeconds);
                ASSERT_LE(deepestWallOverlap(ballPosition), 1e-4f)
                    << "step " << i << " from " << before[c.axis] << " to " << ballPosition[c.axis];
                ASSERT_FALSE(crossedAWall(before, ballPosition));
            }
            EXPECT_FLOAT_EQ(ballPosition[c.axis], c.sign > 0 ? wallLine - R : wallLine + R);
            if (distance == 11) {
                EXPECT_GT(fastest, 13.0f) << "the run is the board's length";
            }
        }
}

// Random play on the built-in mazes, the holes closed so that the ball
// never leaves the board, at the longest step: the ball never enters a wall
// nor passes one.
TEST_F(BallPhysicsTest, BallAtTheLongestStepNeverEntersOrPassesAWall) {
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 3;
    };
    const float tilts[3] = {-maxTilt, 0, maxTilt};
    for (int n = 1; n <= 3; n++) {
        SCOPED_TRACE(n);
        loadBuiltInMaze(n);
        memset(mazeHoles, 0, sizeof mazeHoles);
        resetBall();
        isMouseDown = 1;
        timer->schedule();
        for (int i = 0; i < 4000; i++) {
            if (i % 15 == 0)
                tilt(tilts[next()], tilts[next()]);
            const SbVec2f before = ballPosition;
            stepBall(maxStepSeconds);
            SCOPED_TRACE("step " + std::to_string(i) + " from " + std::to_string(before[0]) + ", " +
                         std::to_string(before[1]) + " to " + std::to_string(ballPosition[0]) + ", " +
                         std::to_string(ballPosition[1]));
            ASSERT_LE(deepestWallOverlap(ballPosition), 1e-4f);
            ASSERT_FALSE(crossedAWall(before, ballPosition));
        }
    }
}

class BallWithSoundTest : public BallPhysicsTest {
  protected:
    void SetUp() override {
        BallPhysicsTest::SetUp();
        platform::selectAudioOutput(&recorder);
        victoryPlayer.setFilename(MAZE_DATA_DIR "/sounds/tag3.aiff");
        glassPlayer.setFilename(MAZE_DATA_DIR "/sounds/glass_break.aiff");
        victory = &victoryPlayer;
        ballSound = &glassPlayer;
    }
    void TearDown() override {
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        platform::selectAudioOutput(nullptr);
        BallPhysicsTest::TearDown();
    }
    size_t played(const char *player) {
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        return recorder.ports(player).size();
    }
    // Whether the player's last port got the whole of the game's sound
    // file, and a sound one can hear rather than silence.
    bool playedWhole(const char *player, const char *file) {
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        const auto ports = recorder.ports(player);
        AFfilehandle sound = platform::openSoundFile(file);
        if (ports.empty() || sound == AF_NULL_FILEHANDLE)
            return false;
        const size_t samples = size_t(afGetFrameCount(sound, AF_DEFAULT_TRACK)) * afGetChannels(sound, AF_DEFAULT_TRACK);
        afCloseFile(sound);
        const std::vector<int32_t> got = suitetest::samplesOf(ports.back());
        int32_t peak = 0;
        for (int32_t v : got)
            peak = std::max(peak, std::abs(v));
        EXPECT_EQ(got.size(), samples) << player;
        EXPECT_GT(peak, 1000) << player;
        return got.size() == samples && peak > 1000;
    }
    platform::RecordingAudio recorder;
    PlayClass victoryPlayer{"Victory"};
    PlayClass glassPlayer{"BallSound"};
};

TEST_F(BallWithSoundTest, FinishPlaysTheVictoryTuneOncePerReset) {
    emptyBoard(4, 5);
    finishLocation.setValue(4, 7);
    tilt(0, -0.1f);
    steps(60);
    EXPECT_EQ(ballColumn, 10) << "the ball rolls on past the finish";
    EXPECT_EQ(played("Victory"), 1u);
    EXPECT_TRUE(playedWhole("Victory", MAZE_DATA_DIR "/sounds/tag3.aiff"));
    // Back through the finish: no second tune.
    tilt(0, 0.1f);
    steps(90);
    EXPECT_EQ(ballColumn, 0);
    EXPECT_EQ(played("Victory"), 1u);
    resetBall();
    tilt(0, -0.1f);
    steps(35);
    EXPECT_EQ(played("Victory"), 2u);
    EXPECT_EQ(played("BallSound"), 0u);
}

TEST_F(BallWithSoundTest, HoleCatchesTheBallWhichSinksAndComesBack) {
    // Caught at 0.37 from the centre the ball sinks past -2.5 in one step
    // and breaks the glass; caught at 0.36 its steps skip from just above
    // -2 to just below, and it comes back without the sound.
    struct Case {
        float from;
        size_t glass;
    };
    const Case cases[] = {{5.1f, 1}, {5.11f, 0}};
    size_t glassSoFar = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        emptyBoard(3, 3);
        mazeHoles[3][5] = 1;
        placeBall(c.from, 3.5f, 1, 0);
        timer->schedule();
        stepBall(0.03f);
        ASSERT_TRUE(ballFalling);
        EXPECT_EQ(ballColumn, 5);
        EXPECT_NEAR(ballHeight, -sinf(0.38f - (5.5f - c.from - 0.03f)), 1e-5f);

        float last = ballHeight;
        int sinking = 0;
        while (!resetTimer->isScheduled() && sinking < 100) {
            EXPECT_TRUE(timer->isScheduled());
            stepBall(0.03f);
            EXPECT_LE(ballHeight, last);
            EXPECT_LT((ballPosition - SbVec2f(5.5f, 3.5f)).length(), 0.38f);
            last = ballHeight;
            sinking++;
        }
        ASSERT_TRUE(resetTimer->isScheduled());
        EXPECT_LE(ballHeight, -2.0f);
        EXPECT_FALSE(timer->isScheduled()) << "with the button up the timer stops";
        const double wait = (resetTimer->getTriggerTime() - SbTime::getTimeOfDay()).getValue();
        EXPECT_NEAR(wait, 2.0, 0.2);
        glassSoFar += c.glass;
        EXPECT_EQ(played("BallSound"), glassSoFar);
        if (c.glass) {
            EXPECT_TRUE(playedWhole("BallSound", MAZE_DATA_DIR "/sounds/glass_break.aiff"));
        }

        resetTimerCB(nullptr, resetTimer);
        EXPECT_FALSE(resetTimer->isScheduled());
        EXPECT_FALSE(ballFalling);
        EXPECT_EQ(ballPosition, SbVec2f(3.4f, 3.4f));
        EXPECT_EQ(ballRow * 100 + ballColumn, 303);
        EXPECT_EQ(translationOf(), SbVec3f(3.4f - 5.5f, 0.35f, 3.4f - 5.5f));
    }
}

TEST_F(BallWithSoundTest, HeldButtonKeepsRearmingTheResetAlarm) {
    emptyBoard(3, 3);
    placeBall(5.5f, 3.5f);
    ballFalling = 1;
    ballHeight = -2.1f;
    isMouseDown = 1;
    timer->schedule();
    stepBall(0.03f);
    const SbTime first = resetTimer->getTriggerTime();
    EXPECT_TRUE(timer->isScheduled());
    stepBall(0.03f);
    EXPECT_GE(resetTimer->getTriggerTime(), first);
    EXPECT_EQ(played("BallSound"), 0u) << "no glass when the step does not sink it past -2.5";
    isMouseDown = 0;
    stepBall(0.03f);
    EXPECT_FALSE(timer->isScheduled());
}

} // namespace
