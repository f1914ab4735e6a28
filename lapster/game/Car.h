#ifndef LAPSTER_CAR_H
#define LAPSTER_CAR_H

// Every car of a race: this host's player, this host's robots, and the cars
// of other hosts. This host's cars are integrated frame by frame from the
// throttle (or the robot rule) and crash in curves taken too fast; other
// hosts' cars are extrapolated from their owner's last state and go when
// the owner falls silent. Subclasses provide the look.

#include "game/CarPlayer.h"
#include "game/TrackPosition.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbString.h>
#include <Inventor/SbTime.h>

class Network;
class SoSeparator;
class SoTransform;
class Track;

class Car {
  public:
    Car(const CarPlayer &player, const SbString &name, int soundOn);
    virtual ~Car();

    virtual SoSeparator *getCarRoot() = 0;
    virtual void packetUpdate(const SbTime &t, float distance, float lane, float speed, float laneSpeed,
                              signed char targetLane, float screech);
    // 0 when the car must go (another host's car fallen silent), else 1.
    virtual int updatePosition(const SbTime &now, Track *track);
    virtual void getReadyToRace(Track *track);
    virtual void getStartingPosition(Track *track);
    virtual void startRacing();
    virtual void setScreechAmount(float amount, float curvature) = 0;
    virtual void addAnnotation() = 0;
    virtual void removeAnnotation() = 0;
    virtual void positionCar(const WorldPosition &position) = 0;

    void syncRacePosition(float n);
    void setSpeed(float throttle);
    void setTargetLane(int lane);
    void initializeSounds();
    void setRevving(int on);
    void setScreech(int on);
    void resetScreech();
    int crossedFinishLine(Track *track);
    void justFinished(const SbTime &t) { finishTime = t; }
    int getIsFinished() const { return finishTime != SbTime::zero(); }
    int isAheadOf(const Car *other) const;
    void beginCrash(const SbTime &t, const TrackPosition &p, Track *track, int fromCollision, float side);
    void animateCrash(const SbTime &dt, Track *track);
    int getHasCrashed();
    void computeCurrentMatrices();
    void broadcastPosition(Network *network);
    void broadcastPointTotal(Network *network);
    void broadcastFinishTime(Network *network);

    bool isThisHosts() const { return player->isThisHost(); }
    bool hasGridSlot() const { return gridSlot.distance != -1; }

    SoTransform *carTransform = nullptr;
    SbTime lastUpdateTime = SbTime::zero();
    TrackPosition position{-1, 1};
    SbTime baseTime = SbTime::zero();
    TrackPosition basePosition{-1, 1};
    TrackPosition crashPosition{0, 0};
    WorldPosition crashWorldPosition;
    SbTime crashStartTime = SbTime::zero();
    SbString name;
    int gridMode = 0;
    TrackPosition gridSlot{-1, -1};
    SbTime finishTime = SbTime::zero();
    // Seen in a frame at or before the finish (7 n): only such a car can
    // cross the line; one first seen beyond it is driving freely.
    int beforeFinish = 0;
    // Another host's car last seen at or beyond the finish, and not in a
    // count-down's lap since: it drives freely, and a state of it below the
    // line again (a crash there put it back) tells of no race.
    int pastFinish = 0;
    float screechAmount = -40;
    float screechDelta = 0;
    float tiltSide = 1;
    float speed = 0;
    float laneSpeed = 0;
    float spinRate = 7;
    signed char targetLane = 0;
    float targetSpeed = 0;
    CarPlayer *player;
    int soundOn;
    int hasBase = 0;
    int justCrashed = 0;
    int crashing = 0;
    int readyPending = 0;
    int soundsInitialized = 0;
    int motorSound = -1;
    int screechSound = -1;
    int points = 0;
    int counter = 0;
    SbMatrix currentMatrix = SbMatrix::identity();
    SbMatrix currentInverse = SbMatrix::identity();

    // Seconds without a state from its owner after which another host's car goes.
    static constexpr double silenceLimit = 2;
};

#endif
