#include "game/Car.h"

#include "game/Network.h"
#include "game/Sound.h"
#include "game/Track.h"
#include "platform/Utf8Text.h"

#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/SbViewportRegion.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// A name from a peer (or a login in another encoding) that the toolkit's text
// cannot draw would blank itself and every name after it in the points table,
// so the car keeps it as it can be drawn.
Car::Car(const CarPlayer &who, const SbString &name, int soundOn)
    : name(platform::utf8Drawable(name.getString()).c_str()), player(new CarPlayer(who)), soundOn(soundOn) {}

Car::~Car() {
    delete player;
    if (motorSound >= 0)
        Sound::endContinuous(motorSound);
    if (screechSound >= 0)
        Sound::endContinuous(screechSound);
}

void Car::packetUpdate(const SbTime &t, float distance, float lane, float newSpeed, float newLaneSpeed,
                       signed char newTargetLane, float screech) {
    if (t < baseTime)
        return;
    baseTime = t;
    basePosition = TrackPosition(distance, lane);
    speed = newSpeed;
    targetLane = newTargetLane;
    if (crashing) {
        laneSpeed = newLaneSpeed;
        return;
    }
    screechAmount = screech;
    laneSpeed = newTargetLane < lane ? -3.0f : newTargetLane > lane ? 3.0f : 0.0f;
    if (!hasBase) {
        position = basePosition;
        hasBase = 1;
    }
}

int Car::updatePosition(const SbTime &now, Track *track) {
    const bool own = isThisHosts();
    if (!own && (now - baseTime).getValue() > silenceLimit)
        return 0;
    // Another host's car stands still, untested, until its first state.
    if (!own && !hasBase)
        return 1;
    if (position.distance <= 7 * float(track->segmentCount()))
        beforeFinish = 1;
    if (crashing) {
        // The crash runs on from the car's last frame here. A peer's car may
        // crash before this copy has moved it once: it has no last frame,
        // and its crash runs from when it began.
        const SbTime from = lastUpdateTime == SbTime::zero() ? crashStartTime : lastUpdateTime;
        animateCrash(now > from ? now - from : SbTime::zero(), track);
        if ((lastUpdateTime - crashStartTime).getValue() > 6) {
            crashing = 0;
            speed = laneSpeed = targetSpeed = 0;
            resetScreech();
            if (own) {
                position.lane = drand48() > 0.5 ? 6 : -1;
                // Up to three segments back, but never before the loop's
                // start: no place lies there, and peers drop such states.
                // Nor back across the finish line from beyond it: a car
                // there looks to every copy as if it raced again.
                float restart = crashPosition.distance - 3 * float(drand48());
                const float finish = 7 * float(track->segmentCount());
                if (crashPosition.distance >= finish)
                    restart = std::max(restart, finish);
                position.distance = std::max(0.0f, restart);
                targetLane = (signed char)position.lane;
                setRevving(1);
                justCrashed = 0;
            }
            if (readyPending) {
                readyPending = 0;
                getReadyToRace(track);
            }
        }
        lastUpdateTime = now;
        if (own) {
            basePosition = position;
            baseTime = now;
        }
        return 1;
    }
    if (targetLane < position.lane)
        laneSpeed = -3;
    else if (targetLane > position.lane)
        laneSpeed = 3;
    if (own && targetSpeed != speed) {
        speed += 0.2f * (targetSpeed - speed);
        if (motorSound >= 0 && soundOn)
            Sound::setContinuousPitch(motorSound, 0.5f * speed + 1.5f);
    }
    if (gridMode && hasGridSlot()) {
        const float gap = gridSlot.distance - position.distance;
        if (gap <= 0) {
            speed = 0;
        } else {
            if (speed > 3 * gap)
                speed = 3 * gap;
            if (speed < gap / 2)
                speed = gap / 2;
        }
    }
    float limit = 1000;
    track->getNewPosition(basePosition, TrackPosition(speed, laneSpeed), now - baseTime, position, limit);
    if ((laneSpeed < 0 && position.lane < targetLane) || (laneSpeed > 0 && position.lane > targetLane)) {
        position.lane = targetLane;
        laneSpeed = 0;
    }
    if (own && !gridMode) {
        const float d = 40 * speed - limit;
        if (d > 0) {
            setScreechAmount(0, track->getCurvature(position));
            beginCrash(now, position, track, 0, 0);
        } else if (d > -40) {
            setScreech(1);
            setScreechAmount(d, track->getCurvature(position));
        } else {
            setScreech(0);
            setScreechAmount(-limit, 0);
        }
    } else if (!own) {
        setScreechAmount(screechAmount, track->getCurvature(position));
    }
    lastUpdateTime = now;
    WorldPosition world;
    track->getWorldPosition(position, world);
    positionCar(world);
    if (own) {
        basePosition = position;
        baseTime = now;
    }
    return 1;
}

void Car::beginCrash(const SbTime &t, const TrackPosition &p, Track *track, int fromCollision, float side) {
    if (hasGridSlot())
        return;
    crashing = 1;
    crashPosition = p;
    crashStartTime = t;
    spinRate = 7;
    baseTime = t;
    basePosition = p;
    const float curvature = track->getCurvature(crashPosition);
    if (!fromCollision)
        setScreechAmount(0, curvature);
    else
        setScreechAmount(0, side > 0 ? 1.0f : -1.0f);
    if (isThisHosts()) {
        justCrashed = 1;
        setRevving(0);
        setScreech(0);
        if (soundOn && soundsInitialized)
            Sound::playOnce("./crash.aiff", 0);
    }
    laneSpeed = 2 * side;
    if (laneSpeed > 0) {
        setTargetLane(7);
    } else if (laneSpeed < 0) {
        setTargetLane(-1);
    } else if (curvature > 0) {
        // A curve crash throws the car off the outside of the bend.
        setTargetLane(7);
        laneSpeed = 7;
    } else {
        setTargetLane(-1);
        laneSpeed = -6;
    }
    track->getWorldPosition(crashPosition, crashWorldPosition);
}

void Car::animateCrash(const SbTime &dt, Track *track) {
    float limit;
    track->getNewPosition(basePosition, TrackPosition(speed, laneSpeed), dt, position, limit);
    // A crash throws the car as far as the crash lanes (-1 and 7) and no
    // further, however long a frame took: beyond them the track has no
    // lanes, and a bend may have no length there. (Its target lane is the
    // player's to click at meanwhile.)
    if (position.lane > 7 || position.lane < -1) {
        position.lane = std::min(7.0f, std::max(-1.0f, position.lane));
        laneSpeed = 0;
    }
    WorldPosition world;
    track->getWorldPosition(position, world);
    crashWorldPosition.position = world.position;
    crashWorldPosition.orientation *= SbRotation(SbVec3f(0, 1, 0), float(dt.getValue()) * spinRate);
    positionCar(crashWorldPosition);
    speed *= 0.8f;
    laneSpeed *= 0.8f;
    spinRate *= 0.9f;
}

void Car::getReadyToRace(Track *track) {
    if (crashing) {
        readyPending = 1;
        return;
    }
    gridMode = 1;
    gridSlot.distance = -1;
    const float n = float(track->segmentCount());
    position.distance = std::fmod(position.distance, n) + n;
    basePosition.distance = std::fmod(basePosition.distance, n) + n;
    finishTime = SbTime::zero();
}

void Car::getStartingPosition(Track *track) {
    if (!hasGridSlot() && track->atFinishLine(position)) {
        track->assignStartingPosition(position, gridSlot);
        targetLane = (signed char)gridSlot.lane;
    }
}

void Car::startRacing() {
    gridMode = 0;
    gridSlot.distance = -1;
}

void Car::syncRacePosition(float n) {
    gridMode = 0;
    basePosition.distance = std::fmod(basePosition.distance, n) + n;
}

void Car::setSpeed(float throttle) {
    if (crashing || !std::isfinite(throttle))
        return;
    targetSpeed = (targetLane == -1 || targetLane == 6) ? throttle / 4 : throttle;
}

void Car::setTargetLane(int lane) {
    if (gridMode && hasGridSlot())
        return;
    targetLane = (signed char)lane;
}

void Car::initializeSounds() {
    motorSound = Sound::initContinuous("./motorLoop.aiff", 1.5);
    screechSound = Sound::initContinuous("./screech.aiff", 1.0);
    soundsInitialized = 1;
}

void Car::setRevving(int on) {
    if (motorSound >= 0 && soundOn)
        Sound::setPlayContinuous(motorSound, on, 1.5);
}

void Car::setScreech(int on) {
    if (screechSound >= 0 && soundOn)
        Sound::setPlayContinuous(screechSound, on, 1.0);
}

void Car::resetScreech() {
    screechAmount = -40;
    screechDelta = 1;
    tiltSide = 1;
}

int Car::crossedFinishLine(Track *track) {
    if (getIsFinished())
        return 1;
    const float n = float(track->segmentCount());
    // A car first seen beyond the line, as a copy that starts while others
    // race shows its car, never crossed it.
    if (position.distance > 7 * n && beforeFinish) {
        // Back to the moment of crossing: the overshoot took overshoot /
        // speed seconds. A standing car is credited with this frame.
        const float overshoot = position.distance - 7 * n;
        const double late = speed > 0 ? double(overshoot) / speed : 0;
        finishTime = lastUpdateTime - SbTime(std::min(late, lastUpdateTime.getValue()));
        if (finishTime == SbTime::zero())
            finishTime = SbTime(0, 1); // 0 would mean not finished
        return 1;
    }
    return 0;
}

int Car::isAheadOf(const Car *other) const {
    if (getIsFinished())
        return !other->getIsFinished() || finishTime < other->finishTime;
    if (other->getIsFinished())
        return 0;
    return position.distance > other->position.distance;
}

int Car::getHasCrashed() {
    int crashed = justCrashed;
    justCrashed = 0;
    return crashed;
}

void Car::computeCurrentMatrices() {
    if (carTransform == nullptr)
        return;
    carTransform->getTranslationSpaceMatrix(currentMatrix, currentInverse);
}

void Car::broadcastPosition(Network *network) {
    if (network == nullptr)
        return;
    CarInfo info;
    info.carNumber = player->number;
    info.targetLane = targetLane;
    info.position = position;
    info.speed = speed;
    info.laneSpeed = laneSpeed;
    info.screechAmount = screechAmount;
    info.time = lastUpdateTime;
    network->send(info);
}

void Car::broadcastPointTotal(Network *network) {
    if (network == nullptr || points == 0)
        return;
    CarPointTotal total;
    total.carNumber = player->number;
    total.points = points;
    network->send(total);
}

void Car::broadcastFinishTime(Network *network) {
    if (network == nullptr)
        return;
    CarFinish finish;
    finish.carNumber = player->number;
    finish.finishTime = finishTime;
    network->send(finish);
}
