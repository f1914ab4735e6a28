/*
 * Runs the game without a display, on a clock and a network the test controls. This host's cars
 * are built directly and put into both state and track, while a peer's car comes from a join
 * record passed through the game's own dispatch. Time moves only when a test changes now, usually
 * through frameAt.
 */
#include "tests/RaceFixture.h"

#include "game/RaceCar.h"
#include "game/RobotCar.h"
#include "game/Simulation.h"
#include "game/Track.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFInt32.h>

void RaceTest::SetUp() {
    LapsterTest::SetUp();
    ASSERT_NE(readTrack(loopTrack), nullptr);
    auto fake = std::make_unique<FakeTransport>();
    // The network takes ownership, so this pointer is good only until TearDown deletes the
    // network.
    transport = fake.get();
    state.network = new Network(game, std::move(fake));
    state.track = track;
    state.clock = [this] { return SbTime(now); };
    state.clockBase = SbTime::zero();
    state.lastBroadcastTime = SbTime(now);
    state.gameMode = static_cast<SoSFInt32 *>(SoDB::createGlobalField("GameMode", SoSFInt32::getClassTypeId()));
    state.gameMode->setValue(freeDriving);
    // The list is static and would otherwise carry robots over from an earlier test.
    RobotCar::roboList.truncate(0);
}

void RaceTest::TearDown() {
    while (state.carCount() > 0) {
        Car *car = state.car(0);
        state.removeCar(car);
        delete car;
    }
    delete state.network;
    LapsterTest::TearDown();
}

RaceCar *RaceTest::addPlayer(float distance, float lane, uint8_t number) {
    RaceCar *car = new RaceCar(CarPlayer(0, number), "me", 0);
    car->position = car->basePosition = TrackPosition(distance, lane);
    // The cast drops the fraction: lane 2.5 gives target lane 2.
    car->targetLane = (signed char)lane;
    car->lastUpdateTime = car->baseTime = state.gameTime();
    state.addCar(car, state.playerCar == nullptr);
    track->addCar(car);
    return car;
}

CarInfo RaceTest::infoOf(uint8_t number, float distance, float lane, float speed, double time) {
    CarInfo info;
    info.carNumber = number;
    info.position = TrackPosition(distance, lane);
    info.targetLane = (signed char)lane;
    info.speed = speed;
    info.screechAmount = -40;
    info.time = SbTime(time);
    return info;
}

Car *RaceTest::addPeerCar(uint8_t number, float distance, float lane, float speed) {
    CarJoin join;
    join.carNumber = number;
    join.name = "peer";
    receive(join);
    Car *car = state.findCar(CarPlayer::exactly(peer, number));
    // Null if the join produced no car; otherwise a first state places it.
    if (car != nullptr)
        receive(infoOf(number, distance, lane, speed, now));
    return car;
}

void RaceTest::frameAt(double seconds) {
    now = seconds;
    simulateFrame(&state);
}
