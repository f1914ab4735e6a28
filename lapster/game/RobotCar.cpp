/*
 * Drives this host's robots and gives every robot its look. Robots made without a player go into a
 * shared list, and each simulation step walks that list; a robot made for a given player stays out
 * of it and gets no driving decisions here. A step only chooses a target speed and a target lane,
 * after looking for cars in the stretch the robot is about to cover.
 */
#include "game/RobotCar.h"

#include "game/GameState.h"
#include "game/RaceCar.h"
#include "game/Track.h"
#include "platform/SceneReader.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

SbPList RobotCar::roboList;
int RobotCar::robotCarNum = 16;
SoSeparator *RobotCar::sharedGeom = nullptr;

bool RobotCar::loadGeometry() {
    if (sharedGeom != nullptr)
        return true;
    std::string error;
    SoSeparator *geometry = platform::readSceneFile("robotCar.iv", error);
    if (geometry == nullptr) {
        platform::printReadReason(error);
        fprintf(stderr, "Couldn't read robot car geometry\n");
        return false;
    }
    geometry->renderCaching = SoSeparator::OFF;
    // This reference keeps the shared model alive after the last robot's root has gone.
    geometry->ref();
    sharedGeom = geometry;
    return true;
}

// Numbers count up from 16 and also space the robots out: the first starts at distance 1032, the
// next at 1034. The increment must follow both uses.
RobotCar::RobotCar() : Car(CarPlayer(0, uint8_t(std::min(robotCarNum, 255))), "Robot", 0) {
    position.lane = basePosition.lane = 0;
    speed = 1;
    position.distance = basePosition.distance = 1000 + 2 * float(robotCarNum);
    robotCarNum++;
    buildCar();
    // Skill falls between 0.4 and 0.6 and topSpeed between 4.2 and 5, so targetSpeed never exceeds
    // 0.6 x 5 = 3.
    skill = 0.6f - 0.2f * float(drand48());
    topSpeed = 5 - 0.8f * float(drand48());
    roboList.append(this);
}

RobotCar::RobotCar(const CarPlayer &who) : Car(who, "Robot", 0) { buildCar(); }

RobotCar::~RobotCar() {
    const int index = roboList.find(this);
    if (index >= 0) // another host's robot was never listed
        roboList.remove(index);
    carRoot->unref();
}

void RobotCar::buildCar() {
    if (!loadGeometry())
        exit(1);
    carRoot = buildCarRoot(*this, tiltTransform, sharedGeom);
    screechAmount = -40;
    screechDelta = 0;
    tiltSide = 1;
}

void RobotCar::setScreechAmount(float amount, float curvature) { showScreech(*this, tiltTransform, amount, curvature); }

void RobotCar::positionCar(const WorldPosition &position) { placeCar(*this, tiltTransform, position); }

void RobotCar::SimulateRobots(GameState *gameState, const SbTime &now) {
    for (int i = 0; i < roboList.getLength(); i++)
        static_cast<RobotCar *>(roboList[i])->simulate(gameState, now);
}

void RobotCar::simulate(GameState *gameState, const SbTime &) {
    Track *track = gameState->track;
    const SbTime second(1.0);
    TrackPosition ahead;
    float limit = 1000;
    track->getNewPosition(position, TrackPosition(speed, laneSpeed), second, ahead, limit);
    // The speed at which the crash test (40 x speed against the limit) just holds.
    targetSpeed = skill * std::min(limit / 40, topSpeed);
    // Lanes -1 and 6 are left before anything else is considered. A refused change is simply tried
    // again at the next step.
    if (targetLane == -1) {
        changeLanesSafely(gameState, second, 1);
        return;
    }
    if (targetLane == 6) {
        changeLanesSafely(gameState, second, -1);
        return;
    }
    // With the way clear, a robot still tries a random change in 2 % of steps. If neither side is
    // free, the target speed drops to a quarter, say from 2 to 0.5, until the next step works it
    // out anew.
    if (carAhead(gameState, second, position, targetSpeed) || drand48() < 0.02) {
        const int dir = drand48() < 0.5 ? -1 : 1;
        if (!changeLanesSafely(gameState, second, dir) && !changeLanesSafely(gameState, second, -dir))
            targetSpeed /= 4;
    }
}

int RobotCar::changeLanesSafely(GameState *gameState, const SbTime &dt, int dir) {
    const int lane = targetLane + dir;
    if (lane == -1 || lane == 6 || lane < -1 || lane > 6 || hasGridSlot())
        return 0;
    // The check starts one dt behind the robot and runs for two, so it covers the new lane both
    // behind and ahead of it.
    TrackPosition behind;
    float limit;
    gameState->track->getNewPosition(position, TrackPosition(-targetSpeed, 0), dt, behind, limit);
    behind.lane = float(lane);
    if (carAhead(gameState, dt * 2.0, behind, targetSpeed))
        return 0;
    targetLane = (signed char)lane;
    return 1;
}

// A car counts when it is less than 1.9 lanes away, so from lane 2 one in lane 3 does and one in
// lane 4 does not. Laps are taken off first, so cars on different laps still see each other.
int RobotCar::carAhead(GameState *gameState, const SbTime &dt, const TrackPosition &from, float atSpeed) const {
    Track *track = gameState->track;
    TrackPosition to;
    float limit;
    track->getNewPosition(from, TrackPosition(atSpeed, 0), dt, to, limit);
    const float n = float(track->segmentCount());
    for (int i = 0; i < gameState->carCount(); i++) {
        const Car *other = gameState->car(i);
        if (other == this || !(std::fabs(other->position.lane - from.lane) < 1.9f))
            continue;
        const float a = std::fmod(from.distance, n);
        float b = std::fmod(to.distance, n);
        float q = std::fmod(other->position.distance, n);
        // With n = 100, a window from 98 to 101 has b = 1, raised to 101; a car at 0.5 becomes
        // 100.5 and is found.
        if (b < a) {
            // The window wraps past the line.
            b += n;
            if (q < a)
                q += n;
        }
        if (a < q && q < b)
            return 1;
    }
    return 0;
}
