#ifndef MAZE_BALL_PHYSICS_H
#define MAZE_BALL_PHYSICS_H

// The ball: it rolls on the tilted board, stops at the walls of its cell,
// bounces off wall ends at its cell's corners, falls through holes and is
// put back on the start, and plays the victory tune on the finish cell.
// Board units as in MazeModel.h; everything runs on the toolkit's thread.

#include <Inventor/SbLinear.h>
#include <Inventor/SbTime.h>

class PlayClass;
class SoAlarmSensor;
class SoRotationXYZ;
class SoSensor;
class SoTimerSensor;
class SoTranslation;

constexpr float tiltAcceleration = 50;    // board units per second squared at full sine
constexpr float maxStepSeconds = 0.06f;    // a longer pause moves the ball as if this had passed
constexpr float fallDepthForReset = -2.0f; // below it the ball waits for the reset
constexpr float fallDepthForSound = -2.5f;
constexpr double resetDelaySeconds = 2.0;

extern SbVec2f ballPosition;
extern SbVec2f lastBallPosition;
extern SbVec2f ballVelocity;
extern float ballHeight; // 0 rolling, negative depth while falling
extern float dropVelocity;
extern int ballFalling;
extern int doneGame; // the victory tune played since the last reset
extern SbTime animationTime;
extern int isMouseDown;

extern SoRotationXYZ *rotationX;
extern SoRotationXYZ *rotationZ;
extern SoTranslation *ballTranslation;
extern SoTimerSensor *timer;
extern SoAlarmSensor *resetTimer;
extern PlayClass *victory;
extern PlayClass *ballSound;

// How long the main loop waits between the sinking ball and the glass
// sound, in seconds, so that the sound comes as the ball lands.
extern double ballSoundDelay;

// The timer's callback: one step over the time since the last.
void animateBallCB(void *data, SoSensor *sensor);
// One step of dt seconds, rolling or falling; a step that is not positive is skipped.
void stepBall(float dt);
void dropBall(float dt);
void resetTimerCB(void *data, SoSensor *sensor);
// The ball at rest on the start cell, the board level, and no reset from an
// earlier fall pending. The timer is left alone, and so is the stored
// pointer position while button 1 is held.
void resetBall();

#endif
