#include "BallPhysics.h"

#include "MazeInput.h"
#include "MazeModel.h"
#include "PlayClass.h"

#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

SbVec2f ballPosition(startColumn + 0.4f, startRow + 0.4f);
SbVec2f lastBallPosition = ballPosition;
SbVec2f ballVelocity(0, 0);
float ballHeight = 0;
float dropVelocity = 0;
int ballFalling = 0;
int doneGame = 0;
SbTime animationTime;
int isMouseDown = 0;

SoRotationXYZ *rotationX = nullptr;
SoRotationXYZ *rotationZ = nullptr;
SoTranslation *ballTranslation = nullptr;
SoTimerSensor *timer = nullptr;
SoAlarmSensor *resetTimer = nullptr;
PlayClass *victory = nullptr;
PlayClass *ballSound = nullptr;
double ballSoundDelay = 0.2;

namespace {

constexpr float ballRadius = 0.32f;
constexpr float postInset = 0.08f; // a wall end's inner edge lies this far inside the corner
constexpr float holeRadius = 0.38f;
// The ball's centre on the board: its radius above the board's top face,
// which lies 0.025 above the board's middle plane.
constexpr float rollingHeight = 0.35f;

float tiltX() { return rotationX ? rotationX->angle.getValue() : 0; }
float tiltZ() { return rotationZ ? rotationZ->angle.getValue() : 0; }

// The displacement of one step under the tilt.
SbVec2f tiltStep(float dt) {
    return SbVec2f((ballVelocity[0] + tiltAcceleration * dt * sinf(-tiltZ())) * dt,
                   (ballVelocity[1] + tiltAcceleration * dt * sinf(tiltX())) * dt);
}

void placeBall(float height) {
    if (ballTranslation)
        ballTranslation->translation.setValue(ballPosition[0] - 5.5f, height, ballPosition[1] - 5.5f);
}

// A wall segment, or none where the indices lie off the arrays.
bool rowWall(int i, int j) { return i >= 0 && i < 12 && j >= 0 && j < 12 && mazeRows[i][j]; }
bool columnWall(int i, int j) { return i >= 0 && i < 12 && j >= 0 && j < 12 && mazeColumns[i][j]; }

enum Corner { topRight, topLeft, bottomRight, bottomLeft };

// A post stands at a corner where a wall ends from outside the cell while
// the cell's own walls there are open. The own walls come first: at the
// board's edge they are the border, and the outside ones do not exist.
bool cornerHasPost(Corner c, int r, int k) {
    const bool right = c == topRight || c == bottomRight;
    const bool top = c == topRight || c == topLeft;
    const int line = top ? r : r + 1;  // the grid line y of the corner
    const int side = right ? k + 1 : k; // the grid line x of the corner
    if (rowWall(line, k) || columnWall(r, side))
        return false;
    return rowWall(line, right ? k + 1 : k - 1) || columnWall(top ? r - 1 : r + 1, side);
}

// Along which axes a wall or a wall end stopped the ball in a step.
struct Held {
    bool x = false, y = false;
};

// Pushes the ball off one corner's post; p and the velocity are corrected in place.
void bounceOffPost(Corner c, int r, int k, SbVec2f &p, Held &held) {
    const float R = collisionRadius;
    const bool right = c == topRight || c == bottomRight;
    const bool top = c == topRight || c == topLeft;
    const SbVec2f post(right ? k + 1 - postInset : k + postInset, top ? r + postInset : r + 1 - postInset);
    const SbVec2f d = p - post;
    // Level with the wall end, or beside it: its flat sides stop the ball.
    const bool besideInY = top ? d[1] <= 0 : d[1] >= 0;
    const bool withinX = right ? d[0] >= -ballRadius : d[0] <= ballRadius;
    const bool besideInX = right ? d[0] >= 0 : d[0] <= 0;
    const bool withinY = top ? d[1] <= ballRadius : d[1] >= -ballRadius;
    if (besideInY && withinX) {
        p[0] = right ? k + 1 - R : k + R;
        ballVelocity[0] = -ballVelocity[0] / 10;
        held.x = true;
    } else if (besideInX && withinY) {
        p[1] = top ? r + R : r + 1 - R;
        ballVelocity[1] = -ballVelocity[1] / 10;
        held.y = true;
    } else if (d.length() <= ballRadius && d.length() > 0) {
        // Off the rounded end: the normal component reverses, keeping a tenth.
        const SbVec2f n = d / d.length();
        ballVelocity += n * (-1.1f * n.dot(ballVelocity));
        p = post + n * ballRadius;
        held.x = held.y = true;
    }
}

// Stops the ball at the walls of cell (r, k) and bounces it off the wall
// ends at the cell's corners; p and the velocity are corrected in place.
void collideInCell(int r, int k, SbVec2f &p, Held &held) {
    const float R = collisionRadius;
    if (int(floorf(p[0] - R)) != k && ballVelocity[0] < 0) {
        if (mazeColumns[r][k]) {
            p[0] = k + R;
            ballVelocity[0] = -ballVelocity[0] / 10;
            held.x = true;
        }
    } else if (int(floorf(p[0] + R)) != k && ballVelocity[0] > 0 && mazeColumns[r][k + 1]) {
        p[0] = k + 1 - R;
        ballVelocity[0] = -ballVelocity[0] / 10;
        held.x = true;
    }
    if (int(floorf(p[1] - R)) != r && ballVelocity[1] < 0) {
        if (mazeRows[r][k]) {
            p[1] = r + R;
            ballVelocity[1] = -ballVelocity[1] / 10;
            held.y = true;
        }
    } else if (int(floorf(p[1] + R)) != r && ballVelocity[1] > 0 && mazeRows[r + 1][k]) {
        p[1] = r + 1 - R;
        ballVelocity[1] = -ballVelocity[1] / 10;
        held.y = true;
    }

    for (Corner c : {topRight, topLeft, bottomRight, bottomLeft})
        if (cornerHasPost(c, r, k))
            bounceOffPost(c, r, k, p, held);
}

// Whether a tilt pulls the ball at all. The mouse tilts the board a whole
// number of thousandths of a radian; less than half of one is what float
// sums leave of a drag back to level.
bool pulls(float angle) { return std::fabs(angle) >= tiltPerPixel / 2; }

int cellOf(float coordinate) { return std::clamp(int(coordinate), 0, mazeSize - 1); }

void rollBall(float dt) {
    const SbVec2f step = tiltStep(dt);
    ballVelocity = step / dt;
    const SbVec2f from = ballPosition;
    SbVec2f p = ballPosition + step;
    int r = std::clamp(ballRow, 0, mazeSize - 1);
    int k = std::clamp(ballColumn, 0, mazeSize - 1);
    Held held;
    collideInCell(r, k, p, held);
    // A fast ball ends its step in another cell, within reach of walls that
    // the cell it left does not know: each cell the way from there crosses
    // gets its own test, so that the ball is never drawn inside a wall nor
    // passes one. A ball that stays in its cell is tested once, as before.
    // Every test keeps the ball on its way or pulls it back, so the walk is
    // short; the bound only guards it.
    for (int crossed = 0; crossed < 4 * mazeSize; crossed++) {
        const int endRow = cellOf(p[1]), endColumn = cellOf(p[0]);
        if (endRow == r && endColumn == k)
            break;
        // Into the next cell along the straight way from the start of the
        // step: across the grid line that the way meets first.
        bool acrossX = endColumn != k;
        if (acrossX && endRow != r) {
            const float lineX = endColumn > k ? k + 1 : k, lineY = endRow > r ? r + 1 : r;
            acrossX = std::fabs((lineX - from[0]) * (p[1] - from[1])) < std::fabs((lineY - from[1]) * (p[0] - from[0]));
        }
        if (acrossX)
            k += endColumn > k ? 1 : -1;
        else
            r += endRow > r ? 1 : -1;
        collideInCell(r, k, p, held);
    }

    ballPosition = p;
    // At rest: the position did not change, and a wall held the ball along
    // each axis the tilt pulls on. A ball that nothing holds against a pull
    // is turning at the top of its climb after a bounce, where a step can
    // move it less than a float shows; taken for rest, it hung on the slope.
    const bool drifting = (pulls(tiltZ()) && !held.x) || (pulls(tiltX()) && !held.y);
    if (ballPosition == lastBallPosition && !drifting && !isMouseDown && timer)
        timer->unschedule();
    // The border keeps the ball on the board; the clamp guards the arrays all the same.
    ballRow = cellOf(p[1]);
    ballColumn = cellOf(p[0]);

    if (!doneGame && ballRow == finishLocation[0] && ballColumn == finishLocation[1]) {
        if (victory)
            victory->start();
        doneGame = 1;
    }
    if (mazeHoles[ballRow][ballColumn]) {
        const SbVec2f d = SbVec2f(ballColumn + 0.5f, ballRow + 0.5f) - ballPosition;
        if (d.length() <= holeRadius) {
            ballFalling = 1;
            ballHeight = -sinf(holeRadius - d.length());
            dropVelocity = ballHeight / dt;
            ballVelocity += (d - ballVelocity) * 0.5f;
        }
    }
    placeBall(rollingHeight + ballHeight);
    lastBallPosition = ballPosition;
}

} // namespace

void dropBall(float dt) {
    if (ballHeight <= fallDepthForReset) {
        if (!isMouseDown && timer)
            timer->unschedule();
        if (resetTimer) {
            resetTimer->setTimeFromNow(SbTime(resetDelaySeconds));
            resetTimer->schedule();
        }
        return;
    }
    const float before = ballHeight;
    const SbVec2f step = tiltStep(dt);
    ballHeight += dt * (dropVelocity - tiltAcceleration * dt);
    dropVelocity = ballHeight / dt;
    ballPosition += step;
    ballVelocity = step / dt;
    for (int i = 0; i < 2; i++)
        ballPosition[i] = std::clamp(ballPosition[i], 0.07f, 10.93f);
    placeBall(ballRadius + ballHeight);
    // The glass breaks only when one step sinks the ball from above the
    // reset depth to the sound's depth.
    if (before > fallDepthForReset && ballHeight <= fallDepthForSound) {
        if (ballSoundDelay > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(ballSoundDelay));
        if (ballSound)
            ballSound->start();
    }
}

void stepBall(float dt) {
    if (!(dt > 0))
        return;
    if (ballFalling)
        dropBall(dt);
    else
        rollBall(dt);
}

void animateBallCB(void *, SoSensor *) {
    const SbTime now = SbTime::getTimeOfDay();
    const float dt = float(std::min((now - animationTime).getValue(), double(maxStepSeconds)));
    animationTime = now;
    stepBall(dt);
}

void resetTimerCB(void *, SoSensor *) {
    resetBall();
    if (resetTimer)
        resetTimer->unschedule();
}

void resetBall() {
    // A reset still pending from a fall would put the ball back once more,
    // seconds into the play that this reset began.
    if (resetTimer)
        resetTimer->unschedule();
    // While button 1 is held the stored position is where the pointer is:
    // the next move tilts from there instead of from (0, 0) at full tilt.
    if (!isMouseDown)
        mouseLocation.setValue(0, 0);
    mouseRotation.setValue(0, 0);
    if (rotationX)
        rotationX->angle = 0;
    if (rotationZ)
        rotationZ->angle = 0;
    ballVelocity.setValue(0, 0);
    ballPosition.setValue(startColumn + 0.4f, startRow + 0.4f);
    lastBallPosition = ballPosition;
    ballHeight = 0;
    dropVelocity = 0;
    ballRow = startRow;
    ballColumn = startColumn;
    // On the board as it rolls, not sunk into it by the board's half
    // thickness until the first step lifts it.
    placeBall(rollingHeight);
    ballFalling = 0;
    doneGame = 0;
}
