#ifndef LAPSTER_SIMULATION_H
#define LAPSTER_SIMULATION_H

// One frame of the race, run again and again by an idle sensor: robots,
// motion, crashes and collisions of this host's cars, broadcasts, the race
// modes, finishing and points, and the chase camera.

#include <Inventor/SbLinear.h>

class Car;
class GameState;
class SoSensor;

void runSimulation(void *gameState, SoSensor *sensor);
// The frame itself, without rescheduling.
void simulateFrame(GameState *gameState);
void scoreFinishers(GameState *gameState);
void assignStartingPositions(GameState *gameState);
// Whether this host's car touches another: the other's index and the side
// (+2 when the other is on a lower lane, else -2) it is thrown to.
int checkCollision(Car *car, GameState *gameState, int &otherIndex, float &side);
int checkBBox(const SbVec3f *points);
int trivialReject(const SbVec3f &point);
void repositionCamera(GameState *gameState);
float interpolateCameraStep(float a, float b, float c, int step);

#endif
