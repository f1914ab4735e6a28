#include "game/Simulation.h"

#include "game/Car.h"
#include "game/GameState.h"
#include "game/Network.h"
#include "game/RobotCar.h"
#include "game/Track.h"

#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/sensors/SoSensor.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace {

void sendCrash(GameState *game, Car *car, const SbTime &gameNow) {
    CarCrash crash;
    crash.carNumber = car->player->number;
    crash.time = gameNow;
    crash.position = car->basePosition;
    game->network->send(crash);
}

void sendCollision(GameState *game, Car *car, const SbTime &gameNow, float side) {
    CarCollision collision;
    collision.time = gameNow;
    collision.position = car->basePosition;
    collision.side = side;
    collision.carAddress = car->player->address;
    collision.carNumber = car->player->number;
    game->network->send(collision);
}

// A car hit by another begins its crash, and the group hears of it; false
// when it cannot crash now.
bool crashInCollision(GameState *game, Car *car, const SbTime &gameNow, float side) {
    if (car->crashing)
        return false;
    car->beginCrash(gameNow, car->basePosition, game->track, 1, side);
    if (!car->crashing)
        return false;
    sendCollision(game, car, gameNow, side);
    return true;
}

void setIntField(const char *name, int value) {
    if (SoSFInt32 *field = GameState::globalField<SoSFInt32>(name))
        if (field->getValue() != value)
            field->setValue(value);
}

// Every car that raced has finished; a car only ever seen beyond the line
// drives freely and is not waited for.
bool everyCarFinished(const GameState *game) {
    for (int i = 0; i < game->carCount(); i++)
        if (game->car(i)->beforeFinish && !game->car(i)->getIsFinished())
            return false;
    return true;
}

void startCountDown(GameState *game, const SbTime &gameNow) {
    game->setMode(countDown);
    game->countDownHost = CarPlayer::hostAddr;
    game->track->clearStartingPositions();
    game->raceStart = gameNow + SbTime(double(game->countdownLength));
    RaceStartInfo start;
    start.startTime = game->raceStart;
    game->network->send(start);
    for (int i = 0; i < game->carCount(); i++)
        game->car(i)->getReadyToRace(game->track);
}

} // namespace

void runSimulation(void *data, SoSensor *sensor) {
    simulateFrame(static_cast<GameState *>(data));
    sensor->schedule();
}

void simulateFrame(GameState *game) {
    const SbTime now = game->timeOfDay();
    const SbTime gameNow = now - game->clockBase;
    const bool broadcastDue = (now - game->lastBroadcastTime).getValue() > 0.06;
    if (broadcastDue)
        game->lastBroadcastTime = now;
    Track *track = game->track;
    const float n = float(track->segmentCount());

    RobotCar::SimulateRobots(game, gameNow);
    for (int i = 0; i < game->carCount(); i++)
        game->car(i)->computeCurrentMatrices();

    // Every car is processed once, even as silent cars leave the list.
    std::vector<Car *> order;
    for (int i = 0; i < game->carCount(); i++)
        order.push_back(game->car(i));
    for (Car *car : order) {
        if (game->cars.find(car) < 0)
            continue;
        if (!car->updatePosition(gameNow, track)) {
            game->removeCar(car);
            track->removeCar(car);
            delete car;
            game->displayPlaces();
            game->displayPointTotals();
            continue;
        }
        if (!car->isThisHosts())
            continue;
        if (car->getHasCrashed()) {
            sendCrash(game, car, gameNow);
            game->lastBroadcastTime = now;
        }
        int otherIndex;
        float side;
        bool told = false;
        if (checkCollision(car, game, otherIndex, side)) {
            Car *other = game->car(otherIndex);
            // Only a touch that begins a crash is told. Cars that cannot
            // crash (on the grid, or crashing already) touch without a word
            // and go on telling where they are, or their peers would take
            // them for gone.
            const bool otherCrashes = crashInCollision(game, other, gameNow, -side);
            const bool carCrashes = crashInCollision(game, car, gameNow, side);
            told = otherCrashes || carCrashes;
            if (told)
                game->lastBroadcastTime = now;
        }
        if (!told && broadcastDue)
            car->broadcastPosition(game->network);
    }

    Car *player = game->playerCar;
    switch (game->mode()) {
    case freeDriving:
    case raceOver:
        if (broadcastDue && ++game->pointTotalTick % 20 == 0)
            for (int i = 0; i < game->carCount(); i++)
                if (game->car(i)->isThisHosts())
                    game->car(i)->broadcastPointTotal(game->network);
        game->displayPlaces();
        if (player != nullptr && player->speed < 0.1f && track->atFinishLine(player->basePosition))
            startCountDown(game, gameNow);
        break;
    case countDown:
        if (gameNow >= game->raceStart) {
            game->setMode(racing);
            game->finishedCount = 0;
            for (int i = 0; i < game->carCount(); i++)
                game->car(i)->startRacing();
        } else {
            setIntField("SecsToStart", int((game->raceStart - game->lastFrameTime).getValue() + 1.0));
            assignStartingPositions(game);
        }
        break;
    case racing:
        game->displayPlaces();
        if (player != nullptr)
            // The lap before the grid's, where a crash may put a car, is lap 0 too.
            setIntField("Lap", std::max(0, int(player->position.distance / n) - 1));
        scoreFinishers(game);
        if (player != nullptr && player->getIsFinished())
            game->setMode(playerFinished);
        break;
    case playerFinished:
        scoreFinishers(game);
        game->displayPlaces();
        // Every car still here that raced finished: a finisher that left
        // since counts among the finishers but no longer among the cars.
        if (game->finishedCount >= 3 || everyCarFinished(game)) {
            game->setMode(raceOver);
            game->finishedCount = 0;
            for (int i = 0; i < game->carCount(); i++)
                game->car(i)->counter++;
        }
        game->displayPointTotals();
        break;
    default:
        break;
    }
    repositionCamera(game);
    game->lastFrameTime = gameNow;
}

void scoreFinishers(GameState *game) {
    std::vector<Car *> ownFinishers;
    for (int i = 0; i < game->carCount(); i++) {
        Car *car = game->car(i);
        if (!car->getIsFinished() && car->crossedFinishLine(game->track)) {
            game->finishedCount++;
            if (car->isThisHosts())
                ownFinishers.push_back(car);
        }
    }
    if (ownFinishers.empty())
        return;
    game->sortCars();
    static const int award[3] = {5, 3, 1};
    for (Car *car : ownFinishers) {
        for (int place = 0; place < 3 && place < game->carCount(); place++) {
            if (game->car(place) != car)
                continue;
            const int pointsWon = award[place];
            assert(pointsWon > 0);
            car->points += pointsWon;
            car->counter++;
            car->broadcastPointTotal(game->network);
        }
    }
}

void assignStartingPositions(GameState *game) {
    game->sortCars();
    // Every copy deals the slots of all cars but drives only its own to
    // theirs, so all copies must deal in one order, whatever reached the
    // line in one frame, or two cars share a slot. The cars of the host
    // that began the count-down stood at the line first and take the front
    // slots; every other car follows in race order, as all copies see the
    // cars standing there, and cars level in it by who they are.
    std::vector<Car *> deal;
    for (int i = 0; i < game->carCount(); i++)
        deal.push_back(game->car(i));
    const uint32_t first = game->countDownHost;
    std::sort(deal.begin(), deal.end(), [first](const Car *a, const Car *b) {
        const CarPlayer &x = *a->player, &y = *b->player;
        if ((x.address == first) != (y.address == first))
            return x.address == first;
        if (a->isAheadOf(b) || b->isAheadOf(a))
            return a->isAheadOf(b) != 0;
        return x.address != y.address ? x.address < y.address : x.number < y.number;
    });
    for (Car *car : deal)
        car->getStartingPosition(game->track);
}

int trivialReject(const SbVec3f &p) { return std::fabs(p[0]) > 24 || std::fabs(p[1]) > 25 || std::fabs(p[2]) > 36; }

int checkBBox(const SbVec3f *points) {
    for (int i = 0; i < 8; i++) {
        const SbVec3f &p = points[i];
        if (p[0] >= -2.8f && p[0] <= 2.8f && p[1] >= 0 && p[1] <= 6.8f && p[2] >= -16.5f && p[2] <= 1.0f)
            return 1;
    }
    return 0;
}

int checkCollision(Car *car, GameState *game, int &otherIndex, float &side) {
    for (int i = 0; i < game->carCount(); i++) {
        Car *other = game->car(i);
        // A remote car without its first state stands nowhere yet.
        if (other == car || (!other->isThisHosts() && !other->hasBase))
            continue;
        const SbMatrix M = other->currentMatrix * car->currentInverse;
        SbVec3f corners[8];
        M.multVecMatrix(game->carBox[0], corners[0]);
        if (trivialReject(corners[0]))
            continue;
        for (int k = 1; k < 8; k++)
            M.multVecMatrix(game->carBox[k], corners[k]);
        if (checkBBox(corners)) {
            otherIndex = i;
            side = other->basePosition.lane < car->basePosition.lane ? 2.0f : -2.0f;
            return 1;
        }
    }
    return 0;
}

float interpolateCameraStep(float a, float b, float c, int step) {
    if (step < 10)
        return a + (b - a) * float(step) / 10;
    return b + (c - b) * float(step - 10) / 10;
}

void repositionCamera(GameState *game) {
    Car *player = game->playerCar;
    if (player == nullptr || game->camera == nullptr)
        return;
    Track *track = game->track;
    const int d = game->cameraDistanceStep, h = game->cameraHeightStep;
    const float offset = interpolateCameraStep(0, 1, 4, d);
    const float divisor = interpolateCameraStep(10, 2.5f, 0.5f, d);
    TrackPosition eyeOnTrack, targetOnTrack;
    float limit;
    track->getNewPosition(player->position, TrackPosition(-(player->speed / divisor + offset), 0), SbTime(0.8),
                          eyeOnTrack, limit);
    WorldPosition eyeWorld, targetWorld;
    track->getWorldPosition(eyeOnTrack, eyeWorld);
    const SbVec3f eye = eyeWorld.position + SbVec3f(0, interpolateCameraStep(10, 40, 80, h), 0);
    track->getNewPosition(player->position, TrackPosition(player->speed + 0.3f, 0), SbTime(0.2), targetOnTrack,
                          limit);
    track->getWorldPosition(targetOnTrack, targetWorld);
    const SbVec3f target = targetWorld.position + SbVec3f(0, interpolateCameraStep(0, 15, 30, h), 0);
    game->camera->position = eye;
    SbVec3f dir = target - eye;
    if (dir.length() > 0.01f) {
        dir.normalize();
        const SbRotation pitch(SbVec3f(1, 0, 0), std::asin(std::max(-1.0f, std::min(1.0f, dir[1]))));
        const SbRotation yaw(SbVec3f(0, 1, 0), -std::atan2(dir[0], -dir[2]));
        game->camera->orientation = pitch * yaw;
    }
}
