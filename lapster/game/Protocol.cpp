// How a copy of the game reacts to each message of the race protocol.
// Any host that reaches the group is trusted, as the peers expect; what
// they send is checked all the same, and a message naming impossible
// values, or claiming to come from this host, is dropped.

#include "game/Car.h"
#include "game/GameState.h"
#include "game/Network.h"
#include "game/RaceCar.h"
#include "game/RobotCar.h"
#include "game/Track.h"
#include "platform/Utf8Text.h"

#include <Inventor/fields/SoSFInt32.h>

#include <cmath>
#include <cstdio>

namespace {

bool validTime(const SbTime &t) {
    timeval tv;
    t.getValue(&tv);
    // Game times count from the start of a game: hours, not years.
    return tv.tv_usec >= 0 && tv.tv_usec <= 999999 && tv.tv_sec >= 0 && tv.tv_sec <= 10000000;
}

bool validNumber(uint8_t number) { return number != 0; }

bool within(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

bool validPosition(const TrackPosition &p) { return within(p.distance, 0, 1e7f) && within(p.lane, -3, 9); }

void sendJoin(GameState *game, Car *car) {
    CarJoin join;
    join.carNumber = car->player->number;
    join.name = platform::utf8Prefix(car->name.getString(), 15);
    join.points = int16_t(car->points);
    join.counter = int16_t(car->counter);
    game->network->send(join);
}

void sendRaceStart(GameState *game) {
    RaceStartInfo start;
    start.startTime = game->raceStart;
    game->network->send(start);
}

int remoteCars(const GameState *game) {
    int count = 0;
    for (int i = 0; i < game->carCount(); i++)
        if (!game->car(i)->isThisHosts())
            count++;
    return count;
}

template <class Message>
void handle(const unsigned char *bytes, size_t size, uint32_t source, GameState *game,
            void (*handler)(const Message &, GameState *)) {
    Message message;
    message.senderAddress = source;
    if (decode(bytes, size, message))
        handler(message, game);
}

} // namespace

void dispatchDatagram(const unsigned char *bytes, size_t size, uint32_t source, GameState *game) {
    if (bytes == nullptr || size < 8)
        return;
    // Only this host speaks for this host's cars.
    if (source == CarPlayer::hostAddr)
        return;
    const int type = bytes[4];
    switch (type) {
    case carInfoMessage: return handle(bytes, size, source, game, processCarInfoPacket);
    case carCrashMessage: return handle(bytes, size, source, game, processCarCrashPacket);
    case carCollisionMessage: return handle(bytes, size, source, game, processCarCollisionPacket);
    case raceStartInfoMessage: return handle(bytes, size, source, game, processRaceStartPacket);
    case carFinishMessage: return handle(bytes, size, source, game, processCarFinishPacket);
    case carJoinMessage: return handle(bytes, size, source, game, processCarJoinPacket);
    case carExitMessage: return handle(bytes, size, source, game, processCarExitPacket);
    case carQueryMessage: return handle(bytes, size, source, game, processCarQueryPacket);
    case startQueryMessage: return handle(bytes, size, source, game, processStartQueryPacket);
    case finishQueryMessage: return handle(bytes, size, source, game, processFinishQueryPacket);
    case carPointTotalMessage: return handle(bytes, size, source, game, processCarPointTotalPacket);
    default:
        printf("Unknown message: %ld\n", long(type));
        fflush(stdout);
    }
}

void Network::packetCB(void *gameState, int *, unsigned long *) {
    GameState *game = static_cast<GameState *>(gameState);
    if (game->network != nullptr)
        game->network->readPending(game);
}

void processCarInfoPacket(const CarInfo &m, GameState *game) {
    if (!validNumber(m.carNumber) || !validPosition(m.position) || !within(m.speed, -100, 100) ||
        !within(m.laneSpeed, -100, 100) || !within(m.screechAmount, -1000, 1000) || m.targetLane < -1 ||
        m.targetLane > 7 || !validTime(m.time))
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.senderAddress, m.carNumber));
    if (car == nullptr) {
        CarQuery query;
        query.carAddress = m.senderAddress;
        query.carNumber = m.carNumber;
        game->network->send(query);
        return;
    }
    // Every copy follows the most advanced clock. Every car's times move
    // with it: this host's cars would leap ahead by the whole difference in
    // the next frame, and a peer's car, whose last state came on the old
    // clock, would seem silent for that long and be dropped.
    const SbTime gameNow = game->gameTime();
    if (gameNow < m.time) {
        const SbTime jump = m.time - gameNow;
        game->clockBase -= jump;
        game->lastFrameTime += jump;
        for (int i = 0; i < game->carCount(); i++) {
            Car *each = game->car(i);
            each->baseTime += jump;
            each->crashStartTime += jump;
            // 0 marks a car never moved here, whose crash runs from its start.
            if (each->lastUpdateTime != SbTime::zero())
                each->lastUpdateTime += jump;
        }
    }
    const float n = float(game->track->segmentCount());
    const float d = m.position.distance;
    if (game->mode() == freeDriving) {
        if (d < 7 * n) {
            if (d < 2 * n) {
                game->network->send(StartQuery());
            } else if (!car->pastFinish) {
                // A race is on: join it in lap 1.
                game->finishedCount = 0;
                game->setMode(racing);
                for (int i = 0; i < game->carCount(); i++) {
                    game->car(i)->startRacing();
                    if (game->car(i)->isThisHosts())
                        game->car(i)->syncRacePosition(n);
                }
            }
        } else if (d < 8 * n && !car->getIsFinished()) {
            FinishQuery query;
            query.carAddress = m.senderAddress;
            query.carNumber = m.carNumber;
            game->network->send(query);
        }
    }
    if (m.time >= car->baseTime) {
        if (d >= 7 * n)
            car->pastFinish = 1;
        else if (d < 2 * n)
            car->pastFinish = 0;
    }
    const bool placed = car->hasBase;
    car->packetUpdate(m.time, m.position.distance, m.position.lane, m.speed, m.laneSpeed, m.targetLane,
                      m.screechAmount);
    // The next frame tests collisions where the cars stood before it: a car
    // first heard of stands where it is from now on, not at the world's
    // origin, where a closed loop has its grid.
    if (!placed && car->hasBase) {
        WorldPosition world;
        game->track->getWorldPosition(car->position, world);
        car->positionCar(world);
        car->computeCurrentMatrices();
    }
}

void processCarCrashPacket(const CarCrash &m, GameState *game) {
    if (!validNumber(m.carNumber) || !validTime(m.time) || !validPosition(m.position))
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.senderAddress, m.carNumber));
    if (car != nullptr && !car->crashing && car->hasBase)
        car->beginCrash(m.time, m.position, game->track, 0, 0);
}

void processCarCollisionPacket(const CarCollision &m, GameState *game) {
    if (!validNumber(m.carNumber) || !validTime(m.time) || !validPosition(m.position) || !within(m.side, -2, 2))
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.carAddress, m.carNumber));
    if (car != nullptr && !car->crashing && (car->isThisHosts() || car->hasBase))
        car->beginCrash(m.time, m.position, game->track, 1, m.side);
}

void processRaceStartPacket(const RaceStartInfo &m, GameState *game) {
    // A start of 0 is the answer of a copy that knows of no count-down.
    if (!validTime(m.startTime) || m.startTime == SbTime::zero())
        return;
    const int mode = game->mode();
    if (mode == startScreens)
        return;
    if (mode == countDown && game->raceStart < m.startTime) {
        // A peer began a count-down of its own without knowing of this
        // one: tell it the earlier start, or the two race apart.
        sendRaceStart(game);
        return;
    }
    // The start this copy already counts down to: its grid stands.
    if (mode == countDown && game->raceStart == m.startTime)
        return;
    // A start no later than the one the race here began from repeats its
    // count-down, told to another copy: a new count-down would put every
    // car back a lap to the grid.
    if (mode != countDown && m.startTime <= game->raceStart)
        return;
    game->countDownHost = m.senderAddress;
    game->setMode(countDown);
    game->track->clearStartingPositions();
    game->raceStart = m.startTime;
    for (int i = 0; i < game->carCount(); i++)
        game->car(i)->getReadyToRace(game->track);
}

void processCarFinishPacket(const CarFinish &m, GameState *game) {
    if (!validNumber(m.carNumber) || !validTime(m.finishTime) || m.finishTime == SbTime::zero())
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.senderAddress, m.carNumber));
    if (car == nullptr || car->getIsFinished())
        return; // each car is counted once
    car->justFinished(m.finishTime);
    if (game->mode() == racing || game->mode() == playerFinished)
        game->finishedCount++;
}

void processCarJoinPacket(const CarJoin &m, GameState *game) {
    if (!validNumber(m.carNumber))
        return;
    const CarPlayer who = CarPlayer::exactly(m.senderAddress, m.carNumber);
    if (game->findCar(who) != nullptr || remoteCars(game) >= GameState::maxRemoteCars)
        return;
    Car *car;
    if (m.carNumber > 15) {
        car = new RobotCar(who);
    } else {
        car = new RaceCar(who, SbString(m.name.c_str()), 0);
        if (game->showNames)
            car->addAnnotation();
        car->points = m.points;
        car->counter = m.counter;
    }
    // The silence rule counts from the join until the first state arrives.
    car->baseTime = game->gameTime();
    game->track->addCar(car);
    game->addCar(car, 0);
}

void processCarExitPacket(const CarExit &m, GameState *game) {
    if (!validNumber(m.carNumber))
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.senderAddress, m.carNumber));
    if (car == nullptr || car->isThisHosts())
        return;
    game->removeCar(car);
    game->track->removeCar(car);
    game->displayPointTotals();
    delete car;
}

void processCarQueryPacket(const CarQuery &m, GameState *game) {
    if (!validNumber(m.carNumber) || m.carAddress != CarPlayer::hostAddr)
        return;
    if (Car *car = game->findCar(CarPlayer::exactly(m.carAddress, m.carNumber)))
        sendJoin(game, car);
}

void processStartQueryPacket(const StartQuery &, GameState *game) {
    // Only a count-down has a start to tell; any other answer would cut
    // the asker's count-down short or restart its race.
    if (game->mode() == countDown)
        sendRaceStart(game);
}

void processFinishQueryPacket(const FinishQuery &m, GameState *game) {
    if (!validNumber(m.carNumber) || m.carAddress != CarPlayer::hostAddr)
        return;
    if (Car *car = game->findCar(CarPlayer::exactly(m.carAddress, m.carNumber)))
        car->broadcastFinishTime(game->network);
}

void processCarPointTotalPacket(const CarPointTotal &m, GameState *game) {
    if (!validNumber(m.carNumber) || m.points < 0 || m.points > 1000000)
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.senderAddress, m.carNumber));
    if (car != nullptr && car->points != m.points) {
        car->points = m.points;
        game->displayPointTotals();
    }
}
