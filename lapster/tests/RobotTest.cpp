/*
 * Checks how robot cars choose a target speed and a lane, by placing cars at set positions on a
 * small loop track and asking for one decision at a time. The fixture loads the track, fixes the
 * random seed and deletes the cars, while its helpers put robots and another host's cars into the
 * shared game state. The tests set skill, speed and lanes by hand, run simulate with a zero time
 * or call a lane check directly, and read the resulting targets.
 */
#include "tests/LapsterFixture.h"

#include "game/GameState.h"
#include "game/RaceCar.h"
#include "game/RobotCar.h"
#include "game/Track.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class RobotTest : public LapsterTest {
  protected:
    void SetUp() override {
        LapsterTest::SetUp();
        ASSERT_NE(readTrack(loopTrack), nullptr);
        game.track = track;
        srand48(11);
    }
    void TearDown() override {
        // The cars were allocated with new, so they are deleted while the list still holds them;
        // emptying the list afterwards leaves no dangling pointers in it.
        for (int i = 0; i < game.carCount(); i++)
            delete game.car(i);
        game.cars.truncate(0);
        LapsterTest::TearDown();
    }
    template <class C> C *add(C *car, float distance, float lane) {
        car->position = car->basePosition = TrackPosition(distance, lane);
        // The target is the car's own lane, with a fraction such as 2.5 cut to 2.
        car->targetLane = (signed char)lane;
        game.addCar(car, 0);
        return car;
    }
    // The number follows the car count, so cars added in turn differ: after one robot the first
    // gets 2 and the next 3.
    RaceCar *other(float distance, float lane) {
        return add(new RaceCar(CarPlayer::exactly(0x0a000002, uint8_t(game.carCount() + 1)), "o", 0), distance,
                   lane);
    }
    GameState game;
};

TEST_F(RobotTest, ThisHostsRobotsAreNumberedFromSixteenAndListedForDriving) {
    // The counter is static and outlives a test, so it is set before numbers are expected.
    RobotCar::robotCarNum = 16;
    RobotCar *first = add(new RobotCar, 0, 0);
    RobotCar *second = add(new RobotCar, 0, 0);
    EXPECT_EQ(first->player->number, 16);
    EXPECT_EQ(second->player->number, 17);
    EXPECT_TRUE(first->isThisHosts());
    EXPECT_EQ(RobotCar::roboList.getLength(), 2);
    EXPECT_GE(first->skill, 0.4f);
    EXPECT_LE(first->skill, 0.6f);
    EXPECT_GE(first->topSpeed, 4.2f);
    EXPECT_LE(first->topSpeed, 5.0f);
    RobotCar *theirs = add(new RobotCar(CarPlayer::exactly(0x0a000002, 16)), 0, 0);
    EXPECT_EQ(RobotCar::roboList.getLength(), 2) << "another host's robot is driven by its owner";
    EXPECT_FLOAT_EQ(theirs->skill, 0);
    game.removeCar(first);
    delete first;
    EXPECT_EQ(RobotCar::roboList.getLength(), 1);
}

TEST_F(RobotTest, ARobotAimsAtItsSkillOfTheLimitAhead) {
    RobotCar *robot = add(new RobotCar, 0.0f, 0);
    robot->skill = 0.5f;
    robot->topSpeed = 5;
    robot->speed = 1;
    // A second on the straight with nothing ahead: the top speed counts.
    srand48(1);
    robot->simulate(&game, SbTime::zero());
    EXPECT_FLOAT_EQ(robot->targetSpeed, 2.5f);
    // A second ahead lies the half turn, limit 112.5 on lane 0.
    robot->position = TrackPosition(0.5f, 0);
    robot->targetLane = 0;
    robot->speed = 1;
    srand48(1);
    robot->simulate(&game, SbTime::zero());
    // The limit gives 112.5 / 40 = 2.8125, below the top speed of 5, so the robot aims at half of
    // it, 1.40625.
    EXPECT_FLOAT_EQ(robot->targetSpeed, 0.5f * 112.5f / 40);
}

TEST_F(RobotTest, CarAheadLooksAcrossTheLapWrap) {
    RobotCar *robot = add(new RobotCar, 3.6f, 2);
    RaceCar *near = other(0.2f, 2.5f);
    const SbTime second(1.0);
    // From 0.9 n to 1.2 n: n = 4, 1.2 track units of straight and curve.
    EXPECT_TRUE(robot->carAhead(&game, second, TrackPosition(3.6f, 2), 1.2f * 3.14159f));
    near->position.lane = 4;
    EXPECT_FALSE(robot->carAhead(&game, second, TrackPosition(3.6f, 2), 1.2f * 3.14159f)) << "two lanes away";
    near->position = TrackPosition(3.5f, 2);
    EXPECT_FALSE(robot->carAhead(&game, second, TrackPosition(3.6f, 2), 1.2f * 3.14159f)) << "behind the window";
}

TEST_F(RobotTest, LaneChangesAreRefusedOffTheRoadOnTheGridAndIntoTraffic) {
    RobotCar *robot = add(new RobotCar, 0.5f, 5);
    robot->targetSpeed = 0.5f;
    EXPECT_FALSE(robot->changeLanesSafely(&game, SbTime(1.0), 1)) << "lane 6 is off the road";
    EXPECT_TRUE(robot->changeLanesSafely(&game, SbTime(1.0), -1));
    EXPECT_EQ(robot->targetLane, 4);
    robot->targetLane = 0;
    EXPECT_FALSE(robot->changeLanesSafely(&game, SbTime(1.0), -1)) << "nor is lane -1";
    // A car beside it in the new lane, within a second either way.
    robot->targetLane = 2;
    RaceCar *beside = other(0.6f, 3);
    EXPECT_FALSE(robot->changeLanesSafely(&game, SbTime(1.0), 1));
    beside->position.distance = 2.5f;
    EXPECT_TRUE(robot->changeLanesSafely(&game, SbTime(1.0), 1));
    // The last change moved the target to lane 3, so lane 4 is on the road and free; the refusal
    // comes from the grid slot.
    robot->gridSlot = TrackPosition(7.99f, 3);
    EXPECT_FALSE(robot->changeLanesSafely(&game, SbTime(1.0), 1)) << "a car on the grid keeps its lane";
}

TEST_F(RobotTest, ARobotBoxedInOnBothSidesSlowsToAQuarter) {
    RobotCar *robot = add(new RobotCar, 0.2f, 2);
    robot->skill = 0.5f;
    robot->topSpeed = 5;
    robot->speed = 0.5f;
    // One car ahead and one on each side leave no way out, so the aim of 0.5 * 5 = 2.5 drops to
    // 0.625.
    other(0.4f, 2);
    other(0.3f, 1);
    other(0.3f, 3);
    robot->simulate(&game, SbTime::zero());
    EXPECT_EQ(robot->targetLane, 2);
    EXPECT_FLOAT_EQ(robot->targetSpeed, 2.5f / 4);
}

TEST_F(RobotTest, ARobotOffTheRoadStaysOffUntilTheLaneIsFree) {
    RobotCar *robot = add(new RobotCar, 0.2f, 6);
    robot->speed = 1;
    RaceCar *blocker = other(0.3f, 5);
    robot->simulate(&game, SbTime::zero());
    EXPECT_EQ(robot->targetLane, 6);
    blocker->position.distance = 2.9f;
    robot->simulate(&game, SbTime::zero());
    EXPECT_EQ(robot->targetLane, 5);
}

} // namespace
