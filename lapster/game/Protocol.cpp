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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

// What a peer's message may hold: the values this game's own cars send.
// A message holding anything else is dropped, and the first time a sender
// sends such a field, standard error says what was wrong with it.
class PeerCheck {
  public:
    PeerCheck(GameState *game, const char *message, uint32_t source)
        : game(game), message(message), source(source) {}

    // The bounds are inclusive; a value that is no number is outside.
    bool range(const char *field, double value, double low, double high) {
        if (std::isfinite(value) && value >= low && value <= high)
            return true;
        char text[160];
        snprintf(text, sizeof text, "its %s %g lies outside %g to %g", field, value, low, high);
        return refuse(field, text);
    }

    // Players' cars are numbered 1 to 8 (9 when every number is taken),
    // a host's robots from 16, one for each of at most 8.
    bool carNumber(uint8_t number) {
        if ((number >= 1 && number <= 9) || (number >= 16 && number <= 23))
            return true;
        char text[96];
        snprintf(text, sizeof text, "its car number %d is no player's (1 to 9) nor robot's (16 to 23)", number);
        return refuse("car number", text);
    }

    // Game times count from the start of a game: hours, not years.
    bool time(const char *field, const SbTime &t) {
        timeval tv;
        t.getValue(&tv);
        if (tv.tv_usec >= 0 && tv.tv_usec <= 999999 && tv.tv_sec >= 0 && tv.tv_sec <= 10000000)
            return true;
        char text[128];
        snprintf(text, sizeof text, "its %s %ld s %ld us is no game time", field, long(tv.tv_sec),
                 long(tv.tv_usec));
        return refuse(field, text);
    }

    // No later than `latest`: a copy's clock follows the most advanced
    // peer's once it hears that peer's cars, so peers' times do not run
    // ahead of it by more than a message's way.
    bool notAfter(const char *field, const SbTime &t, const SbTime &latest, const char *latestIs) {
        if (t <= latest)
            return true;
        char text[160];
        snprintf(text, sizeof text, "its %s %.3f s lies beyond %s (%.3f s)", field, t.getValue(), latestIs,
                 latest.getValue());
        return refuse(field, text);
    }

    // A distance from the loop's start, short of hundreds of hours of
    // driving; a lane the track has a length for (every lane a car takes,
    // on and off the road, out to the crash lanes -1 and 7).
    bool position(const TrackPosition &p) {
        return range("distance", p.distance, 0, 1e7) && range("lane", p.lane, -1, 7);
    }

    bool refuse(const std::string &field, const std::string &what) {
        std::set<std::string> &told = game->toldPeerFaults;
        const std::string key = std::to_string(source) + " " + message + " " + field;
        // A flood of forged senders ends the telling, not the game.
        if (told.size() <= mostTold && told.insert(key).second) {
            if (told.size() > mostTold)
                fprintf(stderr, "Further faulty messages from peers are ignored without a word.\n");
            else
                fprintf(stderr, "Ignored a %s from %u.%u.%u.%u: %s.\n", message, source >> 24, (source >> 16) & 255,
                        (source >> 8) & 255, source & 255, what.c_str());
        }
        return false;
    }

  private:
    static constexpr size_t mostTold = 200;
    GameState *game;
    const char *message;
    uint32_t source;
};

// No car outruns the straights' limit (it crashes above 40 x 25 = 1000),
// save one rolling to its grid slot, at most half the lap it has left a second.
double fastestSpeed(const GameState *game) { return std::max(25.0, double(game->track->segmentCount()) / 2); }

// How far a peer's times may lie ahead of this copy's clock.
const SbTime clockSlack(1.0);

// A car steers at 3 lanes a second; a crash throws it at up to 7.
constexpr double fastestLaneSpeed = 7;

// The point totals go out as 16-bit numbers in a join.
constexpr double mostPoints = 32767;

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
    PeerCheck check(game, "CarInfo", m.senderAddress);
    if (!check.carNumber(m.carNumber) || !check.position(m.position) ||
        !check.range("speed", m.speed, 0, fastestSpeed(game)) ||
        !check.range("lane speed", m.laneSpeed, -fastestLaneSpeed, fastestLaneSpeed) ||
        !check.range("screech amount", m.screechAmount, -40, 0) || !check.range("target lane", m.targetLane, -1, 7) ||
        !check.time("time", m.time))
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
    PeerCheck check(game, "CarCrash", m.senderAddress);
    if (!check.carNumber(m.carNumber) || !check.time("time", m.time) || !check.position(m.position) ||
        !check.notAfter("time", m.time, game->gameTime() + clockSlack, "this game's clock"))
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.senderAddress, m.carNumber));
    if (car != nullptr && !car->crashing && car->hasBase)
        car->beginCrash(m.time, m.position, game->track, 0, 0);
}

void processCarCollisionPacket(const CarCollision &m, GameState *game) {
    PeerCheck check(game, "CarCollision", m.senderAddress);
    // A crash that began in this game's future would not end before it.
    if (!check.carNumber(m.carNumber) || !check.time("time", m.time) || !check.position(m.position) ||
        !check.notAfter("time", m.time, game->gameTime() + clockSlack, "this game's clock"))
        return;
    // The side throws the two cars apart: one way or the other, nothing between.
    if (m.side != 2 && m.side != -2) {
        char text[64];
        snprintf(text, sizeof text, "its side %g is neither 2 nor -2", double(m.side));
        check.refuse("side", text);
        return;
    }
    Car *car = game->findCar(CarPlayer::exactly(m.carAddress, m.carNumber));
    if (car != nullptr && !car->crashing && (car->isThisHosts() || car->hasBase))
        car->beginCrash(m.time, m.position, game->track, 1, m.side);
}

void processRaceStartPacket(const RaceStartInfo &m, GameState *game) {
    // A start of 0 is the answer of a copy that knows of no count-down.
    // A start beyond one count-down from now would hold every copy that
    // takes it in a count-down no player can end.
    PeerCheck check(game, "RaceStartInfo", m.senderAddress);
    if (!check.time("start time", m.startTime) || m.startTime == SbTime::zero() ||
        !check.notAfter("start time", m.startTime,
                        game->gameTime() + SbTime(double(game->countdownLength)) + clockSlack,
                        "a count-down from now"))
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
    PeerCheck check(game, "CarFinish", m.senderAddress);
    if (!check.carNumber(m.carNumber) || !check.time("finish time", m.finishTime) || m.finishTime == SbTime::zero())
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.senderAddress, m.carNumber));
    if (car == nullptr || car->getIsFinished())
        return; // each car is counted once
    car->justFinished(m.finishTime);
    if (game->mode() == racing || game->mode() == playerFinished)
        game->finishedCount++;
}

void processCarJoinPacket(const CarJoin &m, GameState *game) {
    PeerCheck check(game, "CarJoin", m.senderAddress);
    if (!check.carNumber(m.carNumber) || !check.range("points", m.points, 0, mostPoints) ||
        !check.range("counter", m.counter, 0, mostPoints))
        return;
    const CarPlayer who = CarPlayer::exactly(m.senderAddress, m.carNumber);
    if (game->findCar(who) != nullptr)
        return;
    if (remoteCars(game) >= GameState::maxRemoteCars) {
        check.refuse("count", "this copy keeps at most " + std::to_string(GameState::maxRemoteCars) +
                                  " cars of other hosts");
        return;
    }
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
    if (!PeerCheck(game, "CarExit", m.senderAddress).carNumber(m.carNumber))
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
    // A query about another host's car is that host's to answer.
    if (m.carAddress != CarPlayer::hostAddr || !PeerCheck(game, "CarQuery", m.senderAddress).carNumber(m.carNumber))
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
    if (m.carAddress != CarPlayer::hostAddr ||
        !PeerCheck(game, "FinishQuery", m.senderAddress).carNumber(m.carNumber))
        return;
    if (Car *car = game->findCar(CarPlayer::exactly(m.carAddress, m.carNumber)))
        car->broadcastFinishTime(game->network);
}

void processCarPointTotalPacket(const CarPointTotal &m, GameState *game) {
    PeerCheck check(game, "CarPointTotal", m.senderAddress);
    if (!check.carNumber(m.carNumber) || !check.range("points", m.points, 0, mostPoints))
        return;
    Car *car = game->findCar(CarPlayer::exactly(m.senderAddress, m.carNumber));
    if (car != nullptr && car->points != m.points) {
        car->points = m.points;
        game->displayPointTotals();
    }
}
