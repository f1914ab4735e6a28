#ifndef MAZE_TESTS_MAZE_FIXTURE_H
#define MAZE_TESTS_MAZE_FIXTURE_H

// The maze's scene built once per test process, headless; each test starts
// from built-in maze 1 with the ball at rest on the start and no sound.

#include "BallPhysics.h"
#include "MazeInput.h"
#include "MazeModel.h"
#include "MazeScene.h"

#include "testing/InventorTest.h"

#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <cstring>

class MazeTest : public suitetest::InventorTest {
  protected:
    static void SetUpTestSuite() {
        InventorTest::SetUpTestSuite();
        if (!root) {
            root = buildMazeScene(nullptr);
            root->ref();
        }
    }
    void SetUp() override {
        victory = ballSound = nullptr;
        ballSoundDelay = 0;
        isMouseDown = 0;
        timer->unschedule();
        resetTimer->unschedule();
        startRow = 0;
        startColumn = 7;
        finishLocation.setValue(10, 10);
        loadBuiltInMaze(1);
        rebuildMazeGeometry();
        resetBall();
    }
    void TearDown() override {
        victory = ballSound = nullptr;
        timer->unschedule();
        resetTimer->unschedule();
    }

    // An 11 x 11 board with only its border, the ball at rest in (row, column).
    static void emptyBoard(int row, int column) {
        memset(mazeRows, 0, sizeof mazeRows);
        memset(mazeColumns, 0, sizeof mazeColumns);
        memset(mazeHoles, 0, sizeof mazeHoles);
        closeMazeBorder();
        finishLocation.setValue(-1, -1);
        startRow = row;
        startColumn = column;
        resetBall();
    }
    // The ball at a board point with a velocity, as if it had rolled there.
    static void placeBall(float x, float y, float vx = 0, float vy = 0) {
        ballPosition.setValue(x, y);
        lastBallPosition = ballPosition;
        ballVelocity.setValue(vx, vy);
        ballRow = int(y);
        ballColumn = int(x);
    }
    static void tilt(float aboutX, float aboutZ) {
        rotationX->angle = aboutX;
        rotationZ->angle = aboutZ;
    }
    static void steps(int n, float dt = 0.03f) {
        for (int i = 0; i < n; i++)
            stepBall(dt);
    }

    static SbVec3f translationOf() { return ballTranslation->translation.getValue(); }

    static SoSeparator *root;
};

#endif
