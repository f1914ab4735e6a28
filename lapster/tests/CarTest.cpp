/*
 * Drives single cars round a small test track and checks their throttle, tilt, crashes, grid
 * slots, finish times, race order and the states taken from another host. Time is a plain number
 * handed to updatePosition, so frames can be as short or as long as a test wants. A test places a
 * car, sets lastUpdateTime to the moment it should start from, then steps frames by hand or
 * through drive. The track has four segments, so a lap adds 4 to the distance and the race ends at
 * 7 x 4 = 28.
 */
#include "tests/LapsterFixture.h"

#include "game/GameState.h"
#include "game/RaceCar.h"
#include "game/RobotCar.h"
#include "game/Track.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

class CarTest : public LapsterTest {
  protected:
    void SetUp() override {
        LapsterTest::SetUp();
        ASSERT_NE(readTrack(loopTrack), nullptr);
        // A fixed seed makes whatever the cars draw from the drand48 family come out the same in
        // each run.
        srand48(7);
    }
    // Runs frames of dt seconds until `until`, from the car's last frame.
    static void drive(Car &car, Track *track, double until, double dt = 1.0 / 50) {
        // Starting one step after lastUpdateTime lets a second call carry on where the first
        // stopped. The 1e-9 keeps the last frame when the summed steps come out a hair above the
        // end time.
        for (double t = car.lastUpdateTime.getValue() + dt; t <= until + 1e-9; t += dt)
            car.updatePosition(SbTime(t), track);
    }
    // Both positions are set because a car's movement is worked out from basePosition; changing
    // position alone would leave the old starting point in force. The target lane equals the lane,
    // so no lane change is under way.
    static void placeAt(Car &car, float distance, float lane) {
        car.position = car.basePosition = TrackPosition(distance, lane);
        car.targetLane = (signed char)lane;
    }
    const CarPlayer own{0, 1};
    const CarPlayer remote = CarPlayer::exactly(0x0a000002, 1);
};

// With target 1 the speed goes 0, then 0 + 1/5 = 0.2, then 0.2 + 0.8/5 = 0.36. Beyond the road's
// edge, at target lane -1, a request for 4 is cut to a quarter, which is 1.
TEST_F(CarTest, ThrottleCloseAFifthOfTheGapPerFrameAndAQuarterOffTheRoad) {
    RaceCar car(own, "me", 0);
    placeAt(car, 4.1f, 2);
    car.setSpeed(1);
    car.updatePosition(SbTime(0.02), track);
    EXPECT_FLOAT_EQ(car.speed, 0.2f);
    car.updatePosition(SbTime(0.04), track);
    EXPECT_FLOAT_EQ(car.speed, 0.36f);
    car.setTargetLane(-1);
    car.setSpeed(4);
    EXPECT_FLOAT_EQ(car.targetSpeed, 1);
}

TEST_F(CarTest, ScreechGrowsNearTheLimitAndAFasterCarCrashesOutOfTheBend) {
    // The half turn's limit on lane 0 is 112.5: 40 x speed against it.
    struct Case {
        float speed;
        bool crashes;
        float shownScreech; // after enough frames; -40 is none
    } cases[] = {
        {0, false, -40},
        {2.0f, false, -40},       // d = -32.5: 30 % of 7.5 above -40
        {112.5f / 40, false, -40}, // d = 0: the most screech without a crash
        {2.9f, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        RaceCar car(own, "me", 0);
        placeAt(car, 1.01f, 0);
        // Speed and target speed are equal, so the throttle rule leaves the speed alone and the
        // limit is tested against exactly the value in the table. 2.9 gives 40 x 2.9 = 116, above
        // 112.5, and crashes.
        car.speed = car.targetSpeed = c.speed;
        car.lastUpdateTime = SbTime(0.0);
        car.updatePosition(SbTime(0.001), track);
        EXPECT_EQ(car.crashing, c.crashes ? 1 : 0);
        if (c.crashes) {
            EXPECT_EQ(car.targetLane, 7) << "thrown off the outside of a left bend";
            EXPECT_FLOAT_EQ(car.laneSpeed, 7);
            EXPECT_EQ(car.getHasCrashed(), 1);
            EXPECT_EQ(car.getHasCrashed(), 0) << "read once";
        } else if (c.speed > 0) {
            // The screech moves by at most 5 per call, so ten calls are more than enough to reach
            // its target from -40.
            for (int i = 0; i < 10; i++)
                car.positionCar(WorldPosition());
            const float d = 40 * c.speed - 112.5f;
            // The target lies 30 % of the way from -40 up to d. For d = -32.5 it is -32.5 - 0.7 x
            // 7.5 = -37.75, and for d = 0 it is -28.
            EXPECT_NEAR(car.screechAmount, d - 0.7f * (d + 40), 1e-3);
        } else {
            EXPECT_FLOAT_EQ(car.screechAmount, -40);
        }
    }
}

TEST_F(CarTest, TheTiltStepsFivePerFrameAndLiesOnItsSideInACrash) {
    RaceCar car(own, "me", 0);
    car.setScreechAmount(0, 50); // a left bend: tilt to -1, pivot on the right
    EXPECT_FLOAT_EQ(car.tiltSide, -1);
    EXPECT_EQ(car.tiltTransform->center.getValue(), SbVec3f(3.5f, 0, 0));
    // The limit is just reached (d = 0), so the target is -28, which is 12 above the resting -40.
    // The steps then go -40, -35, -30, -28, the last one cut short to land on the target.
    EXPECT_FLOAT_EQ(car.screechDelta, 12);
    car.positionCar(WorldPosition());
    EXPECT_FLOAT_EQ(car.screechAmount, -35);
    car.positionCar(WorldPosition());
    car.positionCar(WorldPosition());
    EXPECT_FLOAT_EQ(car.screechAmount, -28);
    SbVec3f axis;
    float angle;
    car.tiltTransform->rotation.getValue().getValue(axis, angle);
    // The lean is the share of the 40 screech units times a quarter turn: 12/40 of 90 degrees is
    // 27 degrees. A crash overrides that share and lays the car at the full 90.
    EXPECT_NEAR(angle, 12 * M_PI / 2 / 40, 1e-5);
    car.crashing = 1;
    car.positionCar(WorldPosition());
    car.tiltTransform->rotation.getValue().getValue(axis, angle);
    EXPECT_NEAR(angle, M_PI / 2, 1e-5);
}

TEST_F(CarTest, ACrashEndsAfterSixSecondsBehindItsStartOffTheRoad) {
    RaceCar car(own, "me", 0);
    placeAt(car, 5.5f, 2);
    car.lastUpdateTime = SbTime(10.0);
    car.beginCrash(SbTime(10.0), car.position, track, 1, -2);
    EXPECT_EQ(car.targetLane, -1) << "thrown away from the car it hit";
    car.setSpeed(3);
    EXPECT_FLOAT_EQ(car.targetSpeed, 0) << "no throttle while crashing";
    // Crash time runs from 10.0, so 15.9 is still inside the six seconds and 16.2 is past them.
    // The two calls bracket the end without depending on the exact frame.
    drive(car, track, 15.9);
    EXPECT_EQ(car.crashing, 1);
    drive(car, track, 16.2);
    EXPECT_EQ(car.crashing, 0);
    EXPECT_TRUE(car.position.lane == -1 || car.position.lane == 6);
    EXPECT_EQ(car.targetLane, car.position.lane);
    EXPECT_LE(car.position.distance, 5.5f);
    // The restart may lie up to three segments behind the crash: 5.5 - 3 = 2.5.
    EXPECT_GE(car.position.distance, 2.5f);
    EXPECT_FLOAT_EQ(car.targetSpeed, 0);

    // A count-down called during a crash takes effect when it ends.
    car.beginCrash(SbTime(17.0), car.position, track, 0, 0);
    car.getReadyToRace(track);
    EXPECT_EQ(car.gridMode, 0);
    drive(car, track, 23.2);
    // The crash began at 17.0 and is over by 23.2; the grid mode asked for at its start had to
    // wait until then.
    EXPECT_EQ(car.gridMode, 1);

    // Near the start of the loop it goes back no further than the start:
    // a distance below 0 is no place on the track, and peers drop the
    // states of a car that claims one.
    car.startRacing();
    double t = 24;
    // Repeated crashes from one place, since the distance put back may differ between them. From
    // 0.4 a setback of more than 0.4 would end below 0.
    for (int k = 0; k < 8; k++) {
        placeAt(car, 0.4f, 2);
        car.lastUpdateTime = SbTime(t);
        car.beginCrash(SbTime(t), car.position, track, 0, 0);
        // 6.2 seconds is a little more than a crash lasts, so the car has restarted when drive
        // returns, and the next crash begins at a later time than this one.
        t += 6.2;
        drive(car, track, t);
        ASSERT_EQ(car.crashing, 0);
        EXPECT_GE(car.position.distance, 0) << "crash " << k;
        EXPECT_LE(car.position.distance, 0.4f);
    }
}

// Beyond the finish line (7 n = 28) a race is over for the car: a crash
// there must not put it back below the line, where every copy would take
// it for a car still racing.
TEST_F(CarTest, ACrashBeyondTheFinishRestartsNoFurtherBackThanTheLine) {
    RaceCar car(own, "me", 0);
    double t = 10;
    // These places lie 0.05, 0.6 and 1.5 beyond the line, all less than the three segments a crash
    // may otherwise put a car back.
    for (float crashAt : {28.05f, 28.6f, 29.5f}) {
        for (int k = 0; k < 8; k++) {
            placeAt(car, crashAt, 2);
            car.lastUpdateTime = SbTime(t);
            car.beginCrash(SbTime(t), car.position, track, 0, 0);
            t += 6.2;
            drive(car, track, t);
            ASSERT_EQ(car.crashing, 0);
            EXPECT_GE(car.position.distance, 28) << "crash " << k << " at " << crashAt;
            EXPECT_LE(car.position.distance, crashAt);
        }
    }
}

// Peers take a car's lane only from -1 to 7 and its screech only from -40
// to 0: what a car sends must stay there, in slow frames as in fast ones.
TEST_F(CarTest, ACarsLaneAndScreechStayWithinWhatPeersTake) {
    // The side has the sign of the direction the car is thrown in: -2 sends it to lane -1 and 2 to
    // lane 7. Without a collision the bend decides, here lane 7.
    const struct {
        const char *what;
        float lane;
        int fromCollision;
        float side;
        float crashLane;
    } crashes[] = {
        {"out of the bend", 5, 0, 0, 7},
        {"hit from the right", 0, 1, -2, -1},
        {"hit from the left", 5, 1, 2, 7},
    };
    for (const auto &c : crashes) {
        SCOPED_TRACE(c.what);
        RaceCar car(own, "me", 0);
        placeAt(car, 1.2f, c.lane);
        car.speed = 3;
        car.lastUpdateTime = SbTime(10.0);
        car.beginCrash(SbTime(10.0), car.position, track, c.fromCollision, c.side);
        float furthest = c.lane, last = c.lane;
        // Long frames are what could overshoot: at a lane speed of 7, one of 0.4 s covers 2.8
        // lanes, which would take a car from lane 5 to 7.8. The bound of 20 ends the loop even if
        // the crash does not.
        for (double t = 10.4; car.crashing && t < 20; t += 0.4) { // a slow machine's frames
            car.updatePosition(SbTime(t), track);
            car.setTargetLane(3); // the player clicks on
            // The frame that ends the crash moves the car to its restart lane, so lanes are
            // recorded just while it still lies there.
            if (car.crashing) {
                last = car.position.lane;
                furthest = c.crashLane > 0 ? std::max(furthest, last) : std::min(furthest, last);
            }
        }
        EXPECT_FLOAT_EQ(furthest, c.crashLane) << "thrown as far as the crash lane, no further";
        EXPECT_FLOAT_EQ(last, c.crashLane) << "and lying there to the crash's end";
    }

    // Steps of 5 towards no screech can round past -40.
    RaceCar car(own, "me", 0);
    // From here seven steps of 5 reach about -35.8 and the eighth must cover the odd remainder of
    // about 4.2. The check below is exact, because a value even slightly under -40 is out of range
    // for a peer.
    car.screechAmount = -0.803395629f;
    car.setScreechAmount(-1000, 0);
    for (int i = 0; i < 10; i++)
        car.positionCar(WorldPosition());
    EXPECT_EQ(car.screechAmount, -40);
}

TEST_F(CarTest, ACarWithAGridSlotNeitherCrashesNorChangesLane) {
    RaceCar car(own, "me", 0);
    placeAt(car, 7.5f, 2);
    car.getReadyToRace(track);
    placeAt(car, 12.5f, 2);
    car.getReadyToRace(track);
    // 12.5 is half a segment into a lap; the same place in lap 1 is 4 + 0.5 = 4.5.
    EXPECT_FLOAT_EQ(car.position.distance, 4.5f) << "put into lap 1";
    car.position.distance = 7.5f;
    car.getStartingPosition(track);
    ASSERT_TRUE(car.hasGridSlot());
    // The slot lies just short of 8, where lap 1 ends and the five race laps up to 28 begin.
    EXPECT_FLOAT_EQ(car.gridSlot.distance, 7.99f);
    car.setTargetLane(4);
    EXPECT_EQ(car.targetLane, 2);
    car.beginCrash(SbTime(1.0), car.position, track, 0, 0);
    EXPECT_EQ(car.crashing, 0);
    // It rolls up to the slot and stops there.
    car.targetSpeed = 3;
    // Position and time of the base are moved together, so the roll is reckoned from 7.5 at 1.0 s
    // and not from an earlier state.
    car.basePosition = car.position;
    car.lastUpdateTime = car.baseTime = SbTime(1.0);
    drive(car, track, 10.0);
    EXPECT_NEAR(car.position.distance, 7.99f, 0.01f);
    EXPECT_LE(car.position.distance, 7.99f + 1e-4f);
}

TEST_F(CarTest, TheFinishTimeGoesBackByTheOvershootOverTheSpeed) {
    RaceCar car(own, "me", 0);
    car.position.distance = 7 * 4 + 0.5f;
    car.beforeFinish = 1; // it raced up to the line
    car.speed = 2;
    car.lastUpdateTime = SbTime(100.0);
    EXPECT_EQ(car.crossedFinishLine(track), 1);
    // The car is 0.5 past the line at speed 2, so it crossed 0.5 / 2 = 0.25 s before its last
    // update, at 99.75.
    EXPECT_NEAR(car.finishTime.getValue(), 100 - 0.25, 1e-6) << "a faster car crossed more recently";
    RaceCar slow(own, "slow", 0);
    slow.position.distance = 27.9f;
    EXPECT_EQ(slow.crossedFinishLine(track), 0);
}

TEST_F(CarTest, RaceOrderPutsFinishersFirstByTime) {
    RaceCar a(own, "a", 0), b(own, "b", 0);
    a.position.distance = 10;
    b.position.distance = 10;
    // Equal distances put neither car ahead, so the order is strict.
    EXPECT_FALSE(a.isAheadOf(&b));
    EXPECT_FALSE(b.isAheadOf(&a));
    b.position.distance = 9;
    EXPECT_TRUE(a.isAheadOf(&b));
    b.justFinished(SbTime(50.0));
    EXPECT_TRUE(b.isAheadOf(&a));
    EXPECT_FALSE(a.isAheadOf(&b));
    a.justFinished(SbTime(49.5));
    EXPECT_TRUE(a.isAheadOf(&b));
    b.finishTime = a.finishTime;
    // Once both have finished, equal times are a tie, although the cars stopped at different
    // distances.
    EXPECT_FALSE(a.isAheadOf(&b));
}

TEST_F(CarTest, AnotherHostsCarFollowsItsMessagesAndGoesWhenSilent) {
    RaceCar car(remote, "them", 0);
    car.updatePosition(SbTime(1.0), track);
    EXPECT_FLOAT_EQ(car.position.distance, -1) << "not moved before its first state";
    // The message claims a lane speed of 9, which is replaced by 3 towards the higher lane 4.
    car.packetUpdate(SbTime(1.0), 4.5f, 2, 0.5f, 9, 4, -40);
    EXPECT_FLOAT_EQ(car.position.distance, 4.5f);
    EXPECT_FLOAT_EQ(car.laneSpeed, 3) << "the lane speed follows the target lane, not the message";
    car.packetUpdate(SbTime(0.5), 6.0f, 2, 0.5f, 0, 2, -40);
    EXPECT_FLOAT_EQ(car.basePosition.distance, 4.5f) << "an older state is dropped";
    car.packetUpdate(SbTime(1.0), 4.5f, 2, 0.5f, 0, 2, -40);
    EXPECT_EQ(car.updatePosition(SbTime(1.2), track), 1);
    // 0.2 s at speed 0.5 adds 0.1 to the 4.5 of the last state.
    EXPECT_NEAR(car.position.distance, 4.6f, 1e-4) << "extrapolated from the last state";
    // The last state is 2.1 s old by now, and the result 0 reports that the car is to go.
    EXPECT_EQ(car.updatePosition(SbTime(3.1), track), 0);
}

TEST_F(CarTest, CarNumbersPickGeometryInRangeAndLabelsHangAboveTheRoll) {
    EXPECT_EQ(RaceCar::geometryIndex(3), 2);
    EXPECT_EQ(RaceCar::geometryIndex(9), 0);
    // The index is the number less one, wrapped into 0 to 7: 9 gives 0 again, and 0 wraps round to
    // 7 rather than to -1.
    EXPECT_EQ(RaceCar::geometryIndex(0), 7);
    RaceCar three(CarPlayer(0, 3), "x", 0), alsoThree(CarPlayer::exactly(0x0a000002, 3), "y", 0);
    EXPECT_EQ(three.carGeometry, alsoThree.carGeometry);
    RaceCar zero(CarPlayer::exactly(0x0a000002, 0), "z", 0);
    EXPECT_NE(zero.carGeometry, nullptr);
    three.addAnnotation();
    EXPECT_EQ(three.carRoot->getChild(1), three.annotation);
    // The label comes before the tilt transform among the children, so the tilt does not apply to
    // it.
    EXPECT_EQ(three.carRoot->getChild(2), three.tiltTransform);
    three.removeAnnotation();
    EXPECT_EQ(three.carRoot->findChild(three.annotation), -1);
}

} // namespace
