/*
 * Plays the part of a peer: messages are handed to the game one at a time, frames are run at
 * chosen times, and the outcome is read from the game state, the cars and the messages the
 * transport has recorded as sent. Most scenes pair a car of this host with a peer's car, usually
 * number 3, on a track of four segments, so a distance divided by 4 gives the lap. Frames move now
 * on, and a peer's later time pulls the game clock ahead of it. Tests that loop over cases take
 * their cars out of state and track again, since one fixture serves the whole loop.
 */
#include "tests/RaceFixture.h"

#include "game/RaceCar.h"
#include "game/RobotCar.h"
#include "game/Simulation.h"
#include "game/Track.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using ProtocolTest = RaceTest;

// A state that names an unknown car creates nothing by itself. It makes this copy ask the sender
// for the car, by address and number, and the join that answers is what creates it.
TEST_F(ProtocolTest, AnUnknownCarIsAskedForAndItsJoinCreatesItOnce) {
    receive(infoOf(3, 1.5f, 2, 1, now));
    auto queries = transport->sentOf(carQueryMessage);
    ASSERT_EQ(queries.size(), 1u);
    CarQuery query;
    ASSERT_TRUE(decode(queries[0].data(), queries[0].size(), query));
    EXPECT_EQ(query.carAddress, peer);
    EXPECT_EQ(query.carNumber, 3);

    CarJoin join;
    join.carNumber = 3;
    join.name = "Bea";
    join.points = 8;
    join.counter = 2;
    receive(join);
    // The repeat stands for a join that arrives twice; a second car with the same address and
    // number would break the count of 1 below.
    receive(join);
    ASSERT_EQ(state.carCount(), 1);
    RaceCar *car = dynamic_cast<RaceCar *>(state.car(0));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name, "Bea");
    EXPECT_EQ(car->points, 8);
    EXPECT_EQ(car->counter, 2);
    EXPECT_EQ(car->carRoot->getChild(1), car->annotation) << "names are shown";
    EXPECT_GE(track->carsSeparator->findChild(car->carRoot), 0);

    // Number 16 is the first of the robots' range, 16 to 23, so the join makes a RobotCar. The 9
    // points it claims are not taken over, and it stays out of roboList, the list of robots this
    // copy drives.
    CarJoin robot;
    robot.carNumber = 16;
    robot.points = 9;
    receive(robot);
    ASSERT_EQ(state.carCount(), 2);
    EXPECT_NE(dynamic_cast<RobotCar *>(state.car(1)), nullptr);
    EXPECT_EQ(state.car(1)->points, 0);
    EXPECT_EQ(RobotCar::roboList.getLength(), 0) << "driven by its owner only";
}

// A peer's name the toolkit cannot draw (no UTF-8, or beyond U+FFFF) would
// blank every name after it in the points table: it is kept drawable.
TEST_F(ProtocolTest, APeersNameIsKeptAsTheToolkitCanDrawIt) {
    // A lone byte e9 is not valid UTF-8 and becomes one question mark. The two bytes c3 ab form a
    // valid character below U+FFFF and stay. The last name starts with a single four-byte
    // character beyond U+FFFF, which gives one question mark, not four.
    const struct {
        int number;
        const char *sent, *kept;
    } cases[] = {{3, "Bea", "Bea"}, {4, "Jos\xe9", "Jos?"}, {5, "Zo\xc3\xab", "Zo\xc3\xab"}, {6, "\xf0\x9f\x9a\x97 car", "? car"}};
    for (const auto &c : cases) {
        CarJoin join;
        join.carNumber = c.number;
        join.name = c.sent;
        receive(join);
    }
    // Cars stand in state in the order they joined, so car i belongs to case i in the loop below.
    ASSERT_EQ(state.carCount(), 4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(std::string(state.car(i)->name.getString()), cases[i].kept) << cases[i].sent;
}

// The car is found by address and number together. Both kinds of query are answered from the car's
// present values, so points and finish time are set on it before the query that should report
// them.
TEST_F(ProtocolTest, TheOwnerAnswersQueriesAboutItsOwnCarsOnly) {
    RaceCar *mine = addPlayer(9, 2, 4);
    mine->points = 6;
    CarQuery query;
    query.carAddress = CarPlayer::hostAddr;
    query.carNumber = 4;
    receive(query);
    // Just the address differs from the query before, so one join in the recorded messages shows
    // that the address decides who answers.
    query.carAddress = peer;
    receive(query);
    auto joins = transport->sentOf(carJoinMessage);
    ASSERT_EQ(joins.size(), 1u);
    CarJoin join;
    ASSERT_TRUE(decode(joins[0].data(), joins[0].size(), join));
    EXPECT_EQ(join.carNumber, 4);
    EXPECT_EQ(join.name, "me");
    EXPECT_EQ(join.points, 6);

    FinishQuery finish;
    finish.carAddress = CarPlayer::hostAddr;
    finish.carNumber = 4;
    // The finish time must be on the car before the query comes in, as the answer is expected to
    // carry exactly this value.
    mine->finishTime = SbTime(42.0);
    receive(finish);
    auto finishes = transport->sentOf(carFinishMessage);
    ASSERT_EQ(finishes.size(), 1u);
    CarFinish answer;
    ASSERT_TRUE(decode(finishes[0].data(), finishes[0].size(), answer));
    EXPECT_EQ(answer.finishTime, SbTime(42.0));
}

// The game clock may jump forward to a peer's time but not back. A jump must not count as driving
// time for the cars of this host, or they would leap along the track.
TEST_F(ProtocolTest, TheGameClockFollowsTheMostAdvancedPeer) {
    RaceCar *mine = addPlayer(4.1f, 2);
    mine->speed = mine->targetSpeed = 1;
    addPeerCar(3, 1.5f, 2);
    receive(infoOf(3, 1.5f, 2, 0, now + 2.5));
    EXPECT_NEAR(state.gameTime().getValue(), now + 2.5, 1e-6);
    frameAt(now + 0.1);
    // At speed 1 the 0.1 s frame takes the car from 4.1 to 4.2. Had the jump of 2.5 s been counted
    // as well, it would stand at 6.7.
    EXPECT_NEAR(mine->position.distance, 4.2f, 1e-3) << "our car goes on from where it was, not 2.5 s ahead";
    receive(infoOf(3, 1.5f, 2, 0, now + 1));
    // The frame moved now on by 0.1 s and the game clock with it, so the lead is still 2.5 s. The
    // peer's time of now + 1 lies behind that and is passed over.
    EXPECT_NEAR(state.gameTime().getValue(), now + 2.5, 1e-6) << "a clock behind ours changes nothing";
}

TEST_F(ProtocolTest, APeersLapTellsAFreeDriverWhereTheRaceIs) {
    RaceCar *mine = addPlayer(33, 2);
    Car *theirs = addPeerCar(3, 33, 2);
    ASSERT_NE(theirs, nullptr);
    // Messages sent while the two cars were set up would spoil the counts below.
    transport->sent.clear();
    // n = 4: lap 1 is a count-down, laps 2 to 6 a race, lap 7 its end.
    receive(infoOf(3, 29, 2, 0, now));
    // 29 lies in lap 7, so the race may just have ended and the driver asks for the finish. The 5
    // that follows lies in lap 1, a count-down, and brings a question for the start but no change
    // of mode yet.
    EXPECT_EQ(transport->sentOf(finishQueryMessage).size(), 1u);
    receive(infoOf(3, 5, 2, 0, now));
    EXPECT_EQ(transport->sentOf(startQueryMessage).size(), 1u);
    EXPECT_EQ(state.mode(), freeDriving);
    receive(infoOf(3, 13, 2, 0, now));
    EXPECT_EQ(state.mode(), racing);
    // The car stood at 33, which is 8 laps of 4 and 1 over. It keeps its place within the lap, 1,
    // and is put into lap 1, so 5.
    EXPECT_FLOAT_EQ(mine->basePosition.distance, 1 + 4) << "this host's cars join in lap 1";
}

// Only a car racing tells a free driver of a race. One that was beyond
// the finish and is back below the line (a crash there put it back)
// drives freely; one seen in a count-down's lap since races again.
TEST_F(ProtocolTest, ACarBackBelowTheFinishFromBeyondItTellsOfNoRace) {
    // The first distance places the peer's car and the others follow as states. 28 itself counts
    // as beyond the finish, so 26 after it tells of no race. In the last case 5 is in lap 1, which
    // wipes out the finish at 29, and 9 in lap 2 then counts as racing.
    const struct {
        const char *what;
        std::vector<float> distances; // n = 4: the finish at 28
        int mode;
    } cases[] = {
        {"a car in the race", {13}, racing},
        {"a finisher put back below the line", {28.5f, 27.2f}, freeDriving},
        {"a car at the line put back below it", {28, 26}, freeDriving},
        {"a finisher in a count-down since, then racing", {29, 5, 9}, racing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The states of a case carry times ahead of now and pull the game clock along, so the next
        // case starts with the clock and the mode put back.
        state.clockBase = SbTime::zero();
        state.setMode(freeDriving);
        addPlayer(33, 2);
        ASSERT_NE(addPeerCar(3, c.distances[0], 2), nullptr);
        double t = now;
        // Starts at 1 because addPeerCar has already used the first distance; a case with one
        // distance sends nothing more. Times rise by 0.1 s so that each state is newer than the
        // one before.
        for (size_t k = 1; k < c.distances.size(); k++)
            receive(infoOf(3, c.distances[k], 2, 0, t += 0.1));
        EXPECT_EQ(state.mode(), c.mode);
        while (state.carCount() > 0) {
            Car *car = state.car(0);
            // The car leaves the state and the track before it is deleted, so that neither keeps a
            // pointer to freed memory.
            state.removeCar(car);
            track->removeCar(car);
            delete car;
        }
        state.playerCar = nullptr;
    }
}

// Walks one count-down through its rules in order, and each step relies on the start left by the
// one before: 130 begins it, 140 is refused, 120 replaces 130, and a repeat of 120 changes
// nothing.
TEST_F(ProtocolTest, ACountDownTakesTheEarlierStartAndOnlyACountDownAnswersStartQueries) {
    RaceCar *mine = addPlayer(33, 2);
    receive(StartQuery());
    EXPECT_TRUE(transport->sentOf(raceStartInfoMessage).empty()) << "no count-down to tell of";

    RaceStartInfo start;
    // A start time of zero means that there is none, so it must not begin a count-down.
    start.startTime = SbTime(0.0);
    receive(start);
    EXPECT_EQ(state.mode(), freeDriving) << "a start of 0 is no start";
    start.startTime = SbTime(130.0);
    receive(start);
    EXPECT_EQ(state.mode(), countDown);
    EXPECT_EQ(state.raceStart, SbTime(130.0));
    EXPECT_EQ(mine->gridMode, 1);
    // The peer that began a later count-down is told the earlier start.
    start.startTime = SbTime(140.0);
    receive(start);
    EXPECT_EQ(state.raceStart, SbTime(130.0)) << "a later start is ignored while counting down";
    auto told = transport->sentOf(raceStartInfoMessage);
    // One message so far: the first StartQuery, the start of 0 and the start at 130 drew no reply.
    // The later start at 140 did, with the 130 that is in force.
    ASSERT_EQ(told.size(), 1u);
    RaceStartInfo answer;
    ASSERT_TRUE(decode(told[0].data(), told[0].size(), answer));
    EXPECT_EQ(answer.startTime, SbTime(130.0));
    start.startTime = SbTime(120.0);
    receive(start);
    EXPECT_EQ(state.raceStart, SbTime(120.0));
    // The same start again leaves the grid as it was dealt.
    mine->gridSlot = TrackPosition(7.99f, 2);
    receive(start);
    EXPECT_TRUE(mine->hasGridSlot()) << "a repeated start dealt the grid anew";

    receive(StartQuery());
    auto answers = transport->sentOf(raceStartInfoMessage);
    // The second message answers the StartQuery just received. Neither the earlier start at 120
    // nor its repeat was answered, or there would be more.
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(decode(answers[1].data(), answers[1].size(), answer));
    EXPECT_EQ(answer.startTime, SbTime(120.0));

    state.setMode(startScreens);
    // 110 is earlier than the 120 in force and would be taken in a count-down; on the start
    // screens it is not.
    start.startTime = SbTime(110.0);
    receive(start);
    EXPECT_EQ(state.mode(), startScreens);
}

// Copies answer a newcomer's StartQuery, or a later count-down, with the
// start they count down to; such an answer may arrive once the race it
// began is running. That start begins no new count-down: every car here
// would go back a lap to the grid. A later start does, in every mode.
TEST_F(ProtocolTest, ARepeatOfTheStartARaceBeganFromLeavesTheRaceRunning) {
    // The three modes that follow a start are tried in turn, each with a fresh car, since the
    // accepted start at the end of a pass puts the car on the grid.
    for (int mode : {racing, playerFinished, raceOver}) {
        SCOPED_TRACE(mode);
        while (state.carCount() > 0) {
            Car *car = state.car(0);
            state.removeCar(car);
            track->removeCar(car);
            delete car;
        }
        RaceCar *mine = addPlayer(8.5f, 2);
        state.setMode(mode);
        state.raceStart = SbTime(now - 1);
        RaceStartInfo start;
        // The first value equals the start the race began from, the second is older still. A car
        // put back a lap would stand at 8.5 - 4 = 4.5.
        for (double repeat : {now - 1, now - 20}) {
            start.startTime = SbTime(repeat);
            receive(start);
            EXPECT_EQ(state.mode(), mode);
            EXPECT_EQ(mine->gridMode, 0);
            EXPECT_FLOAT_EQ(mine->basePosition.distance, 8.5f) << "put back a lap";
        }
        // 15 s ahead is later than the start the race began from, so this one is taken as new and
        // the cars go to the grid.
        start.startTime = SbTime(now + 15);
        receive(start);
        EXPECT_EQ(state.mode(), countDown);
        EXPECT_EQ(state.raceStart, SbTime(now + 15));
        EXPECT_EQ(mine->gridMode, 1);
    }
}

// The first finish time a car reports is the one that stands. A repeat with the same time is not
// counted again, and a different time of 91 neither raises the count nor replaces 90. Car 1 is the
// peer's, as it was added second.
TEST_F(ProtocolTest, FinishesAreCountedOncePerCar) {
    addPlayer(20, 2);
    addPeerCar(3, 20, 2);
    state.setMode(racing);
    CarFinish finish;
    finish.carNumber = 3;
    finish.finishTime = SbTime::zero();
    receive(finish);
    EXPECT_EQ(state.finishedCount, 0) << "a time of 0 is not a finish";
    finish.finishTime = SbTime(90.0);
    receive(finish);
    receive(finish);
    finish.finishTime = SbTime(91.0);
    receive(finish);
    EXPECT_EQ(state.finishedCount, 1);
    EXPECT_EQ(state.car(1)->finishTime, SbTime(90.0));
}

// A collision names its car by address and number, so a peer can report one for a car of this
// host. A crash gives just a number, which is looked up among the sender's own cars.
TEST_F(ProtocolTest, CollisionsAndCrashesReachTheCarsTheyName) {
    RaceCar *mine = addPlayer(9.5f, 2);
    Car *theirs = addPeerCar(3, 10.5f, 2);
    CarCollision hit;
    hit.time = SbTime(now);
    hit.position = TrackPosition(9.5f, 2);
    // Side 2 throws towards the higher lanes, and the target lane becomes 7, the upper end of the
    // lanes a message may hold; -2 is the opposite side.
    hit.side = 2;
    hit.carAddress = CarPlayer::hostAddr;
    hit.carNumber = 1;
    receive(hit);
    EXPECT_EQ(mine->crashing, 1);
    EXPECT_EQ(mine->targetLane, 7) << "thrown to the side the message says";

    CarCrash crash;
    crash.carNumber = 3;
    crash.time = SbTime(now);
    crash.position = TrackPosition(10.5f, 2);
    receive(crash);
    EXPECT_EQ(theirs->crashing, 1);
}

// A peer's car may report its crash before this copy has moved it once.
// Its first crash frame must cover the time since the crash, as for a car
// already seen moving, and not the whole game: at 7 radians a second and 7
// lanes a second, a hundred seconds fling it far off the track in a blur.
TEST_F(ProtocolTest, APeersCrashRunsFromWhenItHappenedThoughThisCopyNeverMovedTheCar) {
    // The first case is the yardstick, a car that has already been moved by a frame. The other
    // three must give the same small step although no frame has moved their car before the crash.
    const struct {
        const char *what;
        bool seenMoving, collision;
        double clockJump; // the peer's clock ahead of ours by this much; last, as it stays
    } cases[] = {
        {"seen moving, a crash of its own", true, false, 0},
        {"never moved, a crash of its own", false, false, 0},
        {"never moved, thrown by a collision", false, true, 0},
        {"never moved, a crash of its own after the clock jumped", false, false, 50},
    };
    // Goes up with each case, from 3 to 6, so that nothing kept about an earlier car is met again
    // under the same number.
    uint8_t number = 3;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Car *theirs = addPeerCar(number, 10.5f, 2, 1);
        ASSERT_NE(theirs, nullptr);
        if (c.seenMoving)
            frameAt(now + 0.02);
        // This state pulls the game clock 50 s ahead before the crash. The first crash frame must
        // not count those 50 s either.
        if (c.clockJump > 0)
            receive(infoOf(number, 10.5f, 2, 1, now + c.clockJump));
        // Read from the game clock and not from now, because the two are 50 s apart in the last
        // case.
        const double crashTime = state.gameTime().getValue();
        const TrackPosition at(10.5f, 2);
        if (c.collision) {
            CarCollision hit;
            hit.time = SbTime(crashTime);
            hit.position = at;
            hit.side = 2;
            hit.carAddress = peer;
            hit.carNumber = number;
            receive(hit);
        } else {
            CarCrash crash;
            crash.carNumber = number;
            crash.time = SbTime(crashTime);
            crash.position = at;
            receive(crash);
        }
        ASSERT_EQ(theirs->crashing, 1);
        // Taken before the frame, so that the turn made by this one frame can be separated from
        // the orientation the car had at the crash.
        const SbRotation start = theirs->crashWorldPosition.orientation;
        const double dt = 0.02;
        // With dt = 0.02 the bounds below are 0.02 along the track at speed 1 and 7 * 0.02 = 0.14
        // lanes sideways; the spin is 0.14 radians. A step of a hundred seconds would give 700.
        frameAt(now + dt);
        EXPECT_NEAR(theirs->position.distance, at.distance, 1 * dt + 1e-3) << "moved on at its speed";
        EXPECT_NEAR(theirs->position.lane, at.lane, 7 * dt + 1e-3) << "thrown sideways at most 7 lanes a second";
        SbVec3f axis;
        float spun;
        (start.inverse() * theirs->crashWorldPosition.orientation).getValue(axis, spun);
        EXPECT_NEAR(spun, 7 * dt, 1e-3) << "spun at 7 radians a second";
        state.removeCar(theirs);
        track->removeCar(theirs);
        delete theirs;
        number++;
    }
}

// The cars stand at the same distance, half a lane apart. It takes two frames: the collision test
// uses the places from before a frame, so the first frame can only put the cars there and the
// second finds them touching.
TEST_F(ProtocolTest, TwoCarsThatTouchBothCrashToOppositeSides) {
    RaceCar *mine = addPlayer(9.5f, 2);
    Car *theirs = addPeerCar(3, 9.5f, 2.5f);
    frameAt(now + 0.01); // places both cars in the world
    frameAt(now + 0.01);
    EXPECT_EQ(mine->crashing, 1);
    EXPECT_EQ(theirs->crashing, 1);
    auto collisions = transport->sentOf(carCollisionMessage);
    // One message for each car, the peer's first. The peer's car is on the higher lane and is sent
    // to side 2, ours to side -2, so they part instead of crossing.
    ASSERT_EQ(collisions.size(), 2u);
    CarCollision first, second;
    ASSERT_TRUE(decode(collisions[0].data(), collisions[0].size(), first));
    ASSERT_TRUE(decode(collisions[1].data(), collisions[1].size(), second));
    EXPECT_EQ(first.carAddress, peer);
    EXPECT_EQ(second.carAddress, CarPlayer::hostAddr);
    EXPECT_EQ(first.side, -second.side);
    EXPECT_FLOAT_EQ(second.side, -2) << "the other car is on a higher lane";
}

// Cars that touch where neither can crash say nothing of it and go on
// telling where they are; a car that fell silent would vanish from its
// peers' races after two seconds.
TEST_F(ProtocolTest, CarsThatTouchWithoutCrashingKeepReportingTheirPlace) {
    const struct {
        const char *what;
        bool onTheGrid;
    } cases[] = {{"side by side on the grid", true}, {"both crashing already", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        transport->sent.clear();
        RaceCar *mine = addPlayer(9.5f, 2, 1);
        Car *theirs = addPeerCar(3, 9.5f, 2.5f);
        ASSERT_NE(theirs, nullptr);
        for (Car *car : {static_cast<Car *>(mine), theirs}) {
            // Places the cars in the world before the first frame, so that they touch from that
            // frame on.
            car->updatePosition(state.gameTime(), track);
            if (c.onTheGrid) {
                car->gridMode = 1;
                // The slot is the place where the car already stands, so waiting on the grid keeps
                // the two in touch.
                car->gridSlot = car->position;
            } else {
                car->beginCrash(state.gameTime(), car->position, track, 1, 2);
            }
        }
        state.setMode(c.onTheGrid ? countDown : racing);
        // 100 s is far more than the one second played, so the count-down cannot end during the
        // test.
        state.raceStart = SbTime(now + 100);
        // Frames move now on, so the frame times are counted from a fixed start: 50 frames of 0.02
        // s make one second.
        const double from = now;
        for (int frame = 1; frame <= 50; frame++)
            frameAt(from + 0.02 * frame);
        // Guards the scene itself: on the grid no crash may have begun, and in the other case the
        // crash must still be going on after the second.
        ASSERT_EQ(mine->crashing, c.onTheGrid ? 0 : 1);
        EXPECT_TRUE(transport->sentOf(carCollisionMessage).empty());
        EXPECT_GE(transport->sentOf(carInfoMessage).size(), 10u) << "a second of touching without a word of where";
        for (Car *car : {static_cast<Car *>(mine), theirs}) {
            state.removeCar(car);
            track->removeCar(car);
            delete car;
        }
    }
}

TEST_F(ProtocolTest, AnExitRemovesThePeersCarButNeverOneOfOurs) {
    // Our car has number 3 like the peer's, so the number alone cannot tell them apart. The exit
    // sent under this host's address would name exactly our car if it were let through.
    addPlayer(9, 2, 3);
    Car *theirs = addPeerCar(3, 10, 2);
    ASSERT_NE(theirs, nullptr);
    CarExit exit;
    exit.carNumber = 3;
    receive(exit, CarPlayer::hostAddr);
    EXPECT_EQ(state.carCount(), 2) << "a datagram claiming to be from this host is dropped";
    CarJoin join;
    join.carNumber = 5;
    receive(join, CarPlayer::hostAddr);
    EXPECT_EQ(state.carCount(), 2) << "nobody else makes cars of this host";
    // The same exit, now from the peer's address, removes the peer's car of that number and leaves
    // ours.
    receive(exit);
    ASSERT_EQ(state.carCount(), 1);
    EXPECT_TRUE(state.car(0)->isThisHosts());
    EXPECT_EQ(track->carsSeparator->getNumChildren(), 2) << "light model and our car";
}

// A join creates a car without a place. Until its first state comes it stays at distance -1 and
// frames do not move it.
TEST_F(ProtocolTest, AJoinedCarWaitsForItsFirstStateAndGoesWithoutOne) {
    addPlayer(9, 2);
    CarJoin join;
    join.carNumber = 3;
    receive(join);
    Car *theirs = state.findCar(CarPlayer::exactly(peer, 3));
    ASSERT_NE(theirs, nullptr);
    frameAt(now + 1);
    ASSERT_EQ(state.carCount(), 2) << "not dropped at once";
    EXPECT_FLOAT_EQ(theirs->position.distance, -1) << "not moved";
    // The second frame brings the wait to 1 + 1.5 = 2.5 s, past the limit of 2 s, while the first
    // frame was still within it.
    frameAt(now + 1.5);
    EXPECT_EQ(state.carCount(), 1) << "no state within 2 s";
}

// The collision test of a frame runs on where the cars stood before it. A
// peer's car whose first state came since must stand there already, not at
// the world's origin, where a closed loop has its grid: cars on the line
// were hit by a car that was far away.
TEST_F(ProtocolTest, APeersCarStandsWhereItsFirstStateSaysFromThatStateOn) {
    // 7.95 is just short of 8, where a lap ends, so our car stands close to the point where the
    // loop closes. The peer's car at 5.5 is well away from it.
    RaceCar *mine = addPlayer(7.95f, 2);
    mine->updatePosition(state.gameTime(), track); // placed, as the Start button does
    Car *theirs = addPeerCar(3, 5.5f, 2);
    ASSERT_NE(theirs, nullptr);
    WorldPosition where;
    // The expected place is worked out from the track before any frame has run, so the car's
    // transform must have been set by the state itself.
    track->getWorldPosition(theirs->basePosition, where);
    EXPECT_EQ(theirs->carTransform->translation.getValue(), where.position);
    frameAt(now + 0.02);
    EXPECT_EQ(mine->crashing, 0) << "hit by a car standing on the far side of the loop";
    EXPECT_TRUE(transport->sentOf(carCollisionMessage).empty());
}

TEST_F(ProtocolTest, ImpossibleMessagesAreDropped) {
    addPlayer(9, 2);
    Car *theirs = addPeerCar(3, 10, 2);
    ASSERT_NE(theirs, nullptr);
    const TrackPosition before = theirs->basePosition;
    struct Case {
        const char *what;
        CarInfo info;
    };
    std::vector<Case> cases;
    // Makes a fresh good message on each call. A case spoils one field of its copy, so a refusal
    // can be put down to that field.
    auto base = [&] { return infoOf(3, 11, 2, 1, now + 0.1); };
    cases.push_back({"car number 0", base()});
    cases.back().info.carNumber = 0;
    cases.push_back({"NaN distance", base()});
    cases.back().info.position.distance = NAN;
    cases.push_back({"negative distance", base()});
    cases.back().info.position.distance = -3;
    cases.push_back({"lane far off", base()});
    cases.back().info.position.lane = 40;
    cases.push_back({"infinite speed", base()});
    cases.back().info.speed = INFINITY;
    cases.push_back({"target lane 9", base()});
    cases.back().info.targetLane = 9;
    cases.push_back({"negative time", base()});
    cases.back().info.time = SbTime(-5.0);
    cases.push_back({"years of game time", base()});
    cases.back().info.time = SbTime(1e9);
    for (const Case &c : cases) {
        receive(c.info);
        // A message taken by mistake would show as a move from 10 to 11, or to the spoiled
        // distance.
        EXPECT_FLOAT_EQ(theirs->basePosition.distance, before.distance) << c.what;
    }
    transport->sent.clear();
    CarInfo info = base();
    info.gameNumber = game;
    Datagram bytes = encode(info);
    // One byte short of the full message. The bytes are passed straight to dispatchDatagram, as
    // receive offers no way to cut them.
    dispatchDatagram(bytes.data(), bytes.size() - 1, peer, &state);
    EXPECT_FLOAT_EQ(theirs->basePosition.distance, before.distance) << "a short datagram";
    bytes[36] = 0x10; // microseconds beyond a second
    dispatchDatagram(bytes.data(), bytes.size(), peer, &state);
    EXPECT_FLOAT_EQ(theirs->basePosition.distance, before.distance) << "microseconds out of range";
    EXPECT_TRUE(transport->sent.empty());
    // Shows that the refusals came from the spoiled values: the unspoiled message is accepted and
    // moves the car to 11.
    receive(base());
    EXPECT_FLOAT_EQ(theirs->basePosition.distance, 11) << "the same message, well formed, is taken";
}

// Each kind of message with one value no copy of the game sends: it
// changes nothing, says once what was wrong with it, and the same message
// with that value mended is taken.
TEST_F(ProtocolTest, HostileValuesOfEveryKindChangeNothingAndAreToldOnce) {
    // Holds what a message of these kinds can change in this scene. Sent messages are counted too,
    // because a good query changes nothing but that: its effect is the answer.
    struct Snapshot {
        int mode, cars, sent, mineCrashing, theirsCrashing, theirsFinished, theirsPoints;
        float distance, lane, speed, screech;
        bool operator==(const Snapshot &o) const {
            return mode == o.mode && cars == o.cars && sent == o.sent && mineCrashing == o.mineCrashing &&
                   theirsCrashing == o.theirsCrashing && theirsFinished == o.theirsFinished &&
                   theirsPoints == o.theirsPoints && distance == o.distance && lane == o.lane && speed == o.speed &&
                   screech == o.screech;
        }
    };
    RaceCar *mine = nullptr;
    auto snapshot = [&] {
        // Looked up afresh each time, since a good exit removes the car. Its fields then keep -1
        // and 0, which also makes the snapshot differ.
        Car *theirs = state.findCar(CarPlayer::exactly(peer, 3));
        Snapshot shot{state.mode(), state.carCount(), int(transport->sent.size()), mine->crashing, -1, -1, -1,
                      0, 0, 0, 0};
        if (theirs != nullptr) {
            shot.theirsCrashing = theirs->crashing;
            shot.theirsFinished = theirs->getIsFinished();
            shot.theirsPoints = theirs->points;
            shot.distance = theirs->basePosition.distance;
            shot.lane = theirs->basePosition.lane;
            shot.speed = theirs->speed;
            shot.screech = theirs->screechAmount;
        }
        return shot;
    };
    // One good message of each kind; a case sets one of its fields.
    const CarInfo info = infoOf(3, 11, 2, 1, now + 0.1);
    CarCrash crash;
    crash.carNumber = 3;
    crash.time = SbTime(now);
    crash.position = TrackPosition(10.5f, 2);
    CarCollision collision;
    collision.time = SbTime(now);
    collision.position = TrackPosition(9.5f, 2);
    collision.side = 2;
    collision.carAddress = CarPlayer::hostAddr;
    collision.carNumber = 1;
    RaceStartInfo start;
    CarFinish finish;
    finish.carNumber = 3;
    finish.finishTime = SbTime(90.0);
    CarJoin join;
    join.carNumber = 4;
    join.name = "Dee";
    CarExit carExit;
    carExit.carNumber = 3;
    CarQuery query;
    query.carAddress = CarPlayer::hostAddr;
    FinishQuery finishQuery;
    finishQuery.carAddress = CarPlayer::hostAddr;
    CarPointTotal total;
    total.carNumber = 3;
    // The message comes in by value, so setting a field spoils a copy and the good message stays
    // good for the next post.
    auto send = [&](auto message, auto set) {
        set(message);
        receive(message);
    };
    // Each entry pairs the exact text expected on stderr with a function that sends the message
    // spoiled or mended. Some mended values lie on the limit itself and show that it is included:
    // lane 7, a crash at now + 1 = 101 s, a start at now + 46 = 146 s.
    const struct {
        const char *told; // after "Ignored a "
        std::function<void(bool spoiled)> post;
    } cases[] = {
        {"CarInfo from 10.0.0.2: its screech amount 1000 lies outside -40 to 0",
         [&](bool s) { send(info, [s](CarInfo &m) { m.screechAmount = s ? 1000 : -30; }); }},
        {"CarInfo from 10.0.0.2: its speed -1 lies outside 0 to 25",
         [&](bool s) { send(info, [s](CarInfo &m) { m.speed = s ? -1 : 1; }); }},
        {"CarInfo from 10.0.0.2: its lane 7.5 lies outside -1 to 7",
         [&](bool s) { send(info, [s](CarInfo &m) { m.position.lane = s ? 7.5f : 7; }); }},
        {"CarInfo from 10.0.0.2: its lane speed 50 lies outside -7 to 7",
         [&](bool s) { send(info, [s](CarInfo &m) { m.laneSpeed = s ? 50 : 3; }); }},
        {"CarInfo from 10.0.0.2: its distance 2e+07 lies outside 0 to 1e+07",
         [&](bool s) { send(info, [s](CarInfo &m) { m.position.distance = s ? 2e7f : 12; }); }},
        {"CarInfo from 10.0.0.2: its car number 12 is no player's (1 to 9) nor robot's (16 to 23)",
         [&](bool s) { send(info, [s](CarInfo &m) { m.carNumber = s ? 12 : 5; }); }}, // an unknown 5 is asked for
        {"CarCrash from 10.0.0.2: its lane 20 lies outside -1 to 7",
         [&](bool s) { send(crash, [s](CarCrash &m) { m.position.lane = s ? 20 : 2; }); }},
        {"CarCollision from 10.0.0.2: its side 0.5 is neither 2 nor -2",
         [&](bool s) { send(collision, [s](CarCollision &m) { m.side = s ? 0.5f : -2; }); }},
        {"CarCollision from 10.0.0.2: its distance nan lies outside 0 to 1e+07",
         [&](bool s) { send(collision, [s](CarCollision &m) { m.position.distance = s ? NAN : 9.5f; }); }},
        {"CarCrash from 10.0.0.2: its time 150.000 s lies beyond this game's clock (101.000 s)",
         [&](bool s) { send(crash, [&, s](CarCrash &m) { m.time = SbTime(s ? now + 50 : now + 1); }); }},
        {"CarCollision from 10.0.0.2: its time 1000.000 s lies beyond this game's clock (101.000 s)",
         [&](bool s) { send(collision, [&, s](CarCollision &m) { m.time = SbTime(s ? 1000 : now); }); }},
        {"RaceStartInfo from 10.0.0.2: its start time 146.500 s lies beyond a count-down from now (146.000 s)",
         [&](bool s) { send(start, [&, s](RaceStartInfo &m) { m.startTime = SbTime(now + (s ? 46.5 : 46)); }); }},
        {"RaceStartInfo from 10.0.0.2: its start time -3 s 0 us is no game time",
         [&](bool s) { send(start, [&, s](RaceStartInfo &m) { m.startTime = SbTime(s ? -3 : now + 15); }); }},
        {"CarFinish from 10.0.0.2: its car number 30 is no player's (1 to 9) nor robot's (16 to 23)",
         [&](bool s) { send(finish, [s](CarFinish &m) { m.carNumber = s ? 30 : 3; }); }},
        {"CarJoin from 10.0.0.2: its points -5 lies outside 0 to 32767",
         [&](bool s) { send(join, [s](CarJoin &m) { m.points = s ? -5 : 8; }); }},
        {"CarJoin from 10.0.0.2: its counter -2 lies outside 0 to 32767",
         [&](bool s) { send(join, [s](CarJoin &m) { m.counter = s ? -2 : 2; }); }},
        {"CarExit from 10.0.0.2: its car number 0 is no player's (1 to 9) nor robot's (16 to 23)",
         [&](bool s) { send(carExit, [s](CarExit &m) { m.carNumber = s ? 0 : 3; }); }},
        {"CarQuery from 10.0.0.2: its car number 99 is no player's (1 to 9) nor robot's (16 to 23)",
         [&](bool s) { send(query, [s](CarQuery &m) { m.carNumber = s ? 99 : 1; }); }},
        {"FinishQuery from 10.0.0.2: its car number 24 is no player's (1 to 9) nor robot's (16 to 23)",
         [&](bool s) { send(finishQuery, [s](FinishQuery &m) { m.carNumber = s ? 24 : 1; }); }},
        {"CarPointTotal from 10.0.0.2: its points 40000 lies outside 0 to 32767",
         [&](bool s) { send(total, [s](CarPointTotal &m) { m.points = s ? 40000 : 7; }); }},
        {"CarPointTotal from 10.0.0.2: its points -3 lies outside 0 to 32767",
         [&](bool s) { send(total, [s](CarPointTotal &m) { m.points = s ? -3 : 7; }); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        while (state.carCount() > 0) {
            Car *car = state.car(0);
            state.removeCar(car);
            track->removeCar(car);
            delete car;
        }
        // Good messages from an earlier case may have pulled the clock ahead. The expected texts
        // hold exact times such as 101.000 s, so the clock must start from now again.
        state.clockBase = SbTime::zero();
        state.setMode(freeDriving);
        // A fault that has been told once is kept silent afterwards, so the record is emptied for
        // the case to be heard.
        state.toldPeerFaults.clear();
        state.raceStart = SbTime::zero();
        mine = addPlayer(9, 2);
        ASSERT_NE(addPeerCar(3, 10, 2), nullptr);
        transport->sent.clear();
        const Snapshot before = snapshot();
        // The spoiled message goes in twice. The first time must write the one expected line, the
        // second time nothing, and both must leave the snapshot as it was.
        for (int time = 0; time < 2; time++) {
            testing::internal::CaptureStderr();
            c.post(true);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(snapshot() == before) << "the spoiled message changed the game";
            EXPECT_EQ(said, time == 0 ? "Ignored a " + std::string(c.told) + ".\n" : "") << "told once";
        }
        // Without this step a case could pass because its message had no effect in this scene at
        // all.
        c.post(false);
        EXPECT_FALSE(snapshot() == before) << "the same message unspoiled changes nothing either";
    }
}

// Whatever a copy sends in a long game, its peers take: a player who
// floors it into every bend and crashes again and again, eight robots,
// and frames as slow as a struggling machine's among fast ones.
TEST_F(ProtocolTest, EverythingACopySendsItsPeersTake) {
    // A fixed seed makes the lanes chosen below the same on each run, and with them the crashes
    // that are counted.
    srand48(5);
    // Numbering starts at the lower end of the robots' range, 16 to 23, which has room for exactly
    // these eight.
    RobotCar::robotCarNum = 16;
    for (int i = 0; i < 8; i++) {
        RobotCar *robot = new RobotCar;
        state.addCar(robot, 0);
        track->addCar(robot);
    }
    RaceCar *mine = addPlayer(33, 2);
    int crashes = 0;
    for (int f = 0; f < 1500; f++) {
        mine->setSpeed(5);
        if (f % 40 == 0)
            mine->setTargetLane(int(6 * drand48()));
        // Remembers the state before the frame, so that a crash lasting many frames is counted
        // once, when it begins.
        const bool wasCrashing = mine->crashing;
        // Every seventh frame is slow, 215 of the 1500. That makes 215 * 0.45 + 1285 * 0.02, or
        // about 122 s of play.
        frameAt(now + (f % 7 == 0 ? 0.45 : 0.02));
        crashes += mine->crashing && !wasCrashing;
    }
    // These two checks make sure that the recording holds crashes and at least 800 states, since
    // an empty one would pass the replay below.
    ASSERT_GE(crashes, 3) << "the player never crashed";
    ASSERT_GE(transport->sentOf(carInfoMessage).size(), 8u * 100);
    std::vector<Datagram> sent;
    // Takes the messages out of the transport first. Replaying them can make this copy send
    // replies, and a list that grows during the loop would invalidate its iterators.
    sent.swap(transport->sent);
    testing::internal::CaptureStderr();
    for (const Datagram &d : sent)
        dispatchDatagram(d.data(), d.size(), peer, &state);
    // A refused message is reported on stderr, so an empty capture means that no complaint was
    // raised.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ProtocolTest, RemoteCarsAreCapped) {
    testing::internal::CaptureStderr();
    // Sends five joins more than the limit, each from another address. The numbers run through 1
    // to 8, valid for players, so nothing but the limit can refuse a join.
    for (int i = 1; i <= GameState::maxRemoteCars + 5; i++) {
        CarJoin join;
        join.carNumber = uint8_t(i % 8 + 1);
        receive(join, peer + uint32_t(i));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.carCount(), GameState::maxRemoteCars);
    EXPECT_NE(said.find("Ignored a CarJoin from 10.0.0.67: this copy keeps at most 64 cars of other hosts."),
              std::string::npos)
        << said;
}

TEST_F(ProtocolTest, UnknownTypesAreReportedAndAnotherGameEndsThePass) {
    testing::internal::CaptureStdout();
    // A header with this game's number and a type of 12, which has no handler. The report goes to
    // stdout, unlike the refusals, which go to stderr.
    Datagram unknown = {game, 0, 0, 0, 12, 0, 0, 0};
    dispatchDatagram(unknown.data(), unknown.size(), peer, &state);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown message: 12\n");

    CarJoin join;
    join.gameNumber = game;
    join.carNumber = 2;
    // Both are copies of the first join. The one with another game number stands between two good
    // ones, so the place where reading stops can be seen.
    CarJoin other = join;
    other.gameNumber = game + 1;
    other.carNumber = 3;
    CarJoin later = join;
    later.carNumber = 4;
    transport->inbox.push_back({encode(join), peer});
    transport->inbox.push_back({encode(other), peer});
    transport->inbox.push_back({encode(later), peer});
    // The first pass takes car 2, then reads the message of the other game, drops it and stops.
    // Car 4 is left in the inbox for the second pass, and car 3 is not created.
    state.network->readPending(&state);
    EXPECT_EQ(state.carCount(), 1);
    EXPECT_EQ(transport->inbox.size(), 1u) << "the rest waits for the next call";
    state.network->readPending(&state);
    EXPECT_EQ(state.carCount(), 2);
}

// Without a socket, send still returns true, so a caller need not tell a game played alone from
// one on a network.
TEST_F(ProtocolTest, TheSinglePlayerGameSendsNothingAndSucceeds) {
    Network alone(Network::singlePlayer);
    EXPECT_EQ(alone.socketFd, -1);
    EXPECT_TRUE(alone.send(StartQuery()));
}

} // namespace
