#ifndef LAPSTER_ROBOT_CAR_H
#define LAPSTER_ROBOT_CAR_H

// A computer-driven car. This host drives its own robots with a rule of
// look-ahead and lane changes; other hosts' robots are shown as robots and
// moved only by their owner's messages.

#include "game/Car.h"

#include <Inventor/SbPList.h>

class GameState;
class SoTransform;

class RobotCar : public Car {
  public:
    RobotCar();                                // a robot of this host
    explicit RobotCar(const CarPlayer &player); // another host's robot
    ~RobotCar() override;

    SoSeparator *getCarRoot() override { return carRoot; }
    void setScreechAmount(float amount, float curvature) override;
    void addAnnotation() override {}
    void removeAnnotation() override {}
    void positionCar(const WorldPosition &position) override;

    void buildCar();

    // One step of the driving rule for every robot this host drives.
    static void SimulateRobots(GameState *gameState, const SbTime &now);
    void simulate(GameState *gameState, const SbTime &now);
    int changeLanesSafely(GameState *gameState, const SbTime &dt, int dir);
    int carAhead(GameState *gameState, const SbTime &dt, const TrackPosition &from, float speed) const;

    // Reads "robotCar.iv" once; false, after a message, when it gives nothing.
    static bool loadGeometry();

    float skill = 0;
    float topSpeed = 0;
    SoSeparator *carRoot = nullptr;
    SoTransform *tiltTransform = nullptr;

    static SbPList roboList;
    static int robotCarNum;
    static SoSeparator *sharedGeom;
};

#endif
