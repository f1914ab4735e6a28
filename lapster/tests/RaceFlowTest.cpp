#include "tests/RaceFixture.h"

#include "game/RaceCar.h"
#include "game/RobotCar.h"
#include "game/Simulation.h"
#include "game/Track.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

class RaceFlowTest : public RaceTest {
  protected:
    void SetUp() override {
        RaceTest::SetUp();
        for (const char *name : {"RACE_PLACE", "POINT_TOTAL_POINTS", "POINT_TOTAL_NAMES"}) {
            SoText2 *text = new SoText2;
            text->ref();
            text->setName(name);
            texts.push_back(text);
        }
        // A field the toolkit creates holds no value until one is set, as
        // the display's scene file does for its own fields.
        for (int k = 1; k <= 8; k++) {
            static_cast<SoSFString *>(SoDB::createGlobalField(SbName(("Position" + std::to_string(k)).c_str()),
                                                              SoSFString::getClassTypeId()))
                ->setValue("");
            static_cast<SoSFInt32 *>(SoDB::createGlobalField(SbName(("Pos" + std::to_string(k) + "Color").c_str()),
                                                             SoSFInt32::getClassTypeId()))
                ->setValue(0);
        }
        for (const char *name : {"SecsToStart", "Lap"})
            intField(name)->setValue(-1);
        state.lastShownPlace = -1;
    }
    void TearDown() override {
        for (SoText2 *text : texts) {
            text->setName("");
            text->unref();
        }
        RaceTest::TearDown();
    }
    static SoSFInt32 *intField(const char *name) {
        return static_cast<SoSFInt32 *>(SoDB::createGlobalField(name, SoSFInt32::getClassTypeId()));
    }
    static std::string row(int k) {
        return static_cast<SoSFString *>(SoDB::getGlobalField(SbName(("Position" + std::to_string(k)).c_str())))
            ->getValue()
            .getString();
    }
    static std::string text(int which, int i = 0) {
        return std::string(static_cast<SoText2 *>(SoNode::getByName(
                                                       which == 0   ? "RACE_PLACE"
                                                       : which == 1 ? "POINT_TOTAL_POINTS"
                                                                    : "POINT_TOTAL_NAMES"))
                               ->string[i]
                               .getString());
    }
    std::vector<SoText2 *> texts;
};

TEST_F(RaceFlowTest, StandingInTheFinishWindowStartsACountDownThatEndsInARace) {
    RaceCar *player = addPlayer(7.5f, 2);
    state.countdownLength = 15;
    frameAt(now + 0.1);
    ASSERT_EQ(state.mode(), countDown);
    EXPECT_NEAR(state.raceStart.getValue(), now + 15, 1e-6);
    ASSERT_EQ(transport->sentOf(raceStartInfoMessage).size(), 1u);
    EXPECT_EQ(player->gridMode, 1);
    const double start = state.raceStart.getValue();
    frameAt(now + 0.1);
    EXPECT_EQ(intField("SecsToStart")->getValue(), 16) << "whole seconds, rounded up";
    EXPECT_TRUE(player->hasGridSlot()) << "it stood at the line and took the first slot";
    EXPECT_EQ(player->gridSlot.distance, 8 - 0.01f);
    frameAt(start + 0.01);
    EXPECT_EQ(state.mode(), racing);
    EXPECT_EQ(player->gridMode, 0);
}

// A table case's name for the test's own: the letters and digits of its description.
template <class Case> std::string caseName(const ::testing::TestParamInfo<Case> &info) {
    std::string name;
    for (const char *p = info.param.what; *p; p++)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

// Each copy drives only its own cars to the slots it deals, so two copies
// that deal in different orders send two cars to one slot. Both cars stand
// in the finish window of one lane; the one further on would be dealt
// first, but whose count-down it is decides.
struct GridCase {
    const char *what;
    bool peerStarts;
    float mine, theirs;
    int mySlot, theirSlot; // 0 the front slot, 1 the one behind it
};

void PrintTo(const GridCase &c, std::ostream *os) { *os << c.what; }

class GridDealTest : public RaceFlowTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridDealTest, TheCopyThatBeganTheCountDownTakesTheFrontSlotsAndAJoinerQueuesBehind) {
    const GridCase &c = GetParam();
    state.countdownLength = 15;
    RaceCar *mine = addPlayer(c.mine, 2);
    Car *theirs = addPeerCar(3, c.theirs, 2);
    ASSERT_NE(theirs, nullptr);
    // In the world where they stand, as the Start button puts them.
    for (Car *car : {static_cast<Car *>(mine), theirs})
        car->updatePosition(state.gameTime(), track);
    if (c.peerStarts) {
        RaceStartInfo start;
        start.startTime = SbTime(now + 15);
        receive(start);
    } else {
        frameAt(now + 0.01);
    }
    ASSERT_EQ(state.mode(), countDown);
    frameAt(now + 0.01);
    const float front = 8 - 0.01f;
    EXPECT_FLOAT_EQ(mine->gridSlot.distance, front - 0.3f * float(c.mySlot));
    EXPECT_FLOAT_EQ(theirs->gridSlot.distance, front - 0.3f * float(c.theirSlot));
}

INSTANTIATE_TEST_SUITE_P(WhoseCountDown, GridDealTest,
                         ::testing::Values(GridCase{"ours, our car behind", false, 7.2f, 7.6f, 0, 1},
                                           GridCase{"ours, our car ahead", false, 7.6f, 7.2f, 0, 1},
                                           GridCase{"the peer's, our car ahead", true, 7.6f, 7.2f, 1, 0},
                                           GridCase{"the peer's, our car behind", true, 7.2f, 7.6f, 1, 0}),
                         caseName<GridCase>);

// Copies of the game side by side, each with a state, a track and a
// transport of its own as on hosts of their own: what one copy sends
// reaches the others from its address, and the host address is the acting
// copy's while it acts. Each copy has one player car.
class CopiesTest : public LapsterTest {
  protected:
    struct Copy {
        uint32_t address = 0;
        GameState state;
        FakeTransport *transport = nullptr;
        RaceCar *player = nullptr;
        SoSeparator *trackRoot = nullptr;
    };

    void SetUp() override {
        LapsterTest::SetUp();
        ASSERT_NE(readTrack(loopTrack), nullptr);
        host = CarPlayer::hostAddr;
        RobotCar::roboList.truncate(0);
    }
    void TearDown() override {
        for (auto &copy : copies) {
            while (copy->state.carCount() > 0) {
                Car *car = copy->state.car(0);
                copy->state.removeCar(car);
                delete car;
            }
            delete copy->state.network;
            if (copy->trackRoot != nullptr) {
                delete copy->state.track;
                copy->trackRoot->unref();
            }
        }
        copies.clear();
        CarPlayer::hostAddr = host;
        LapsterTest::TearDown();
    }

    void actAs(const Copy &copy) { CarPlayer::hostAddr = copy.address; }

    Copy &addCopy(uint32_t address) {
        copies.push_back(std::make_unique<Copy>());
        Copy &copy = *copies.back();
        copy.address = address;
        actAs(copy);
        auto fake = std::make_unique<FakeTransport>();
        copy.transport = fake.get();
        GameState &s = copy.state;
        s.network = new Network(game, std::move(fake));
        if (copies.size() == 1) {
            s.track = track;
        } else {
            s.track = new Track;
            copy.trackRoot = s.track->getTrack(1);
            copy.trackRoot->ref();
        }
        s.clock = [this] { return SbTime(now); };
        s.clockBase = SbTime::zero();
        s.lastBroadcastTime = SbTime(now);
        s.countdownLength = 15;
        const std::string mode = "GameMode" + std::to_string(copies.size());
        s.gameMode = static_cast<SoSFInt32 *>(SoDB::createGlobalField(mode.c_str(), SoSFInt32::getClassTypeId()));
        s.setMode(freeDriving);
        copy.player = new RaceCar(CarPlayer(0, 1), "driver", 0);
        s.addCar(copy.player, 1);
        s.track->addCar(copy.player);
        return copy;
    }

    // Hands every datagram sent to the other copies, and their answers
    // back, until nobody has more to say.
    void relay() {
        for (int round = 0; round < 20; round++) {
            bool said = false;
            for (auto &from : copies) {
                std::vector<Datagram> out;
                out.swap(from->transport->sent);
                for (const Datagram &d : out) {
                    said = true;
                    for (auto &to : copies) {
                        if (to == from)
                            continue;
                        actAs(*to);
                        dispatchDatagram(d.data(), d.size(), from->address, &to->state);
                    }
                }
            }
            if (!said)
                return;
        }
        ADD_FAILURE() << "the copies never fall silent";
    }

    // Puts a copy's car where it stands still and tells the others.
    void place(Copy &copy, float distance, float lane) {
        actAs(copy);
        RaceCar *car = copy.player;
        car->position = car->basePosition = TrackPosition(distance, lane);
        car->targetLane = (signed char)lane;
        car->speed = car->targetSpeed = 0;
        car->lastUpdateTime = car->baseTime = copy.state.gameTime();
        car->updatePosition(copy.state.gameTime(), copy.state.track); // in the world, as the Start button puts it
        car->broadcastPosition(copy.state.network);
        relay();
    }

    // One frame of every copy in turn, with what each says heard at once.
    void frame() {
        now += 0.02;
        for (auto &copy : copies) {
            actAs(*copy);
            simulateFrame(&copy->state);
            relay();
        }
    }

    std::vector<std::unique_ptr<Copy>> copies;
    double now = 100;
    uint32_t host = 0;
    static constexpr uint8_t game = 7;
};

// Every copy deals the grid for all cars but drives only its own there, so
// all copies must deal in one order whoever joined when. The first copy
// begins the count-down in its first frame, standing in lane 1; the
// others' cars stand in the finish window of lane 4, where they queue.
struct JoinCase {
    const char *what;
    std::vector<float> distances; // of the joiners' cars in lane 4
    std::vector<int> arrivals;    // the frame in which each reaches the line from 2 back; 0 before the start
};

void PrintTo(const JoinCase &c, std::ostream *os) { *os << c.what; }

class JoinersTest : public CopiesTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinersTest, EveryCopyDealsEveryCarTheSameSlotAndNoTwoCarsShareOne) {
    const JoinCase &c = GetParam();
    addCopy(0x0a000001);
    for (size_t k = 0; k < c.distances.size(); k++)
        addCopy(0x0a000002 + uint32_t(k));
    // Each copy learns of the others' cars as the protocol has it: a state
    // from an unknown car, a query, a join, then a state again.
    for (int round = 0; round < 2; round++) {
        place(*copies[0], 7.5f, 1);
        for (size_t k = 0; k < c.distances.size(); k++)
            place(*copies[k + 1], c.distances[k] - (c.arrivals[k] == 0 ? 0 : 2), 4);
    }
    for (auto &copy : copies)
        ASSERT_EQ(copy->state.carCount(), int(copies.size()));

    for (int f = 1; f <= 6; f++) {
        for (size_t k = 0; k < c.distances.size(); k++)
            if (c.arrivals[k] == f)
                place(*copies[k + 1], c.distances[k], 4);
        frame();
        if (f == 1) {
            for (auto &copy : copies)
                ASSERT_EQ(copy->state.mode(), countDown);
        }
    }

    for (auto &owner : copies) {
        const TrackPosition slot = owner->player->gridSlot;
        SCOPED_TRACE(testing::Message() << "the car of copy " << std::hex << owner->address);
        ASSERT_TRUE(owner->player->hasGridSlot());
        EXPECT_EQ(owner->player->crashing, 0);
        for (auto &other : copies) {
            if (other == owner)
                continue;
            const Car *seen = other->state.findCar(CarPlayer::exactly(owner->address, 1));
            ASSERT_NE(seen, nullptr);
            EXPECT_TRUE(seen->gridSlot.distance == slot.distance && seen->gridSlot.lane == slot.lane)
                << "copy " << std::hex << other->address << std::dec << " deals it " << seen->gridSlot.distance
                << " in lane " << seen->gridSlot.lane << ", its own copy " << slot.distance << " in lane " << slot.lane;
            const TrackPosition theirs = other->player->gridSlot;
            EXPECT_FALSE(theirs.distance == slot.distance && theirs.lane == slot.lane)
                << "it shares its slot with the car of copy " << std::hex << other->address;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WhenTheyJoin, JoinersTest,
    ::testing::Values(JoinCase{"two copies", {7.6f}, {0}},
                      JoinCase{"three copies, both joiners at the line", {7.2f, 7.6f}, {0, 0}},
                      JoinCase{"three copies, both joiners at the line, the first ahead", {7.6f, 7.2f}, {0, 0}},
                      JoinCase{"three copies, both joiners at the line, the second near its end", {7.2f, 7.8f}, {0, 0}},
                      JoinCase{"three copies, the joiners at the line in different frames", {7.2f, 7.6f}, {0, 3}},
                      JoinCase{"three copies, both joiners at the line in one later frame", {7.2f, 7.6f}, {3, 3}}),
    caseName<JoinCase>);

// A copy that waited long at its start screen runs the most advanced clock
// when its player starts, and the others' clocks jump to it. Every car's
// last state was taken on the old clock: a third copy's car must not fall
// silent by the jump, nor come back new without what this copy knew of it.
TEST_F(CopiesTest, AClockJumpKeepsEveryPeersCarAndWhatIsKnownOfIt) {
    Copy &a = addCopy(0x0a000001);
    Copy &b = addCopy(0x0a000002);
    for (int round = 0; round < 2; round++) {
        place(a, 33, 1);
        place(b, 34, 3);
    }
    Car *bOnA = a.state.findCar(CarPlayer::exactly(b.address, 1));
    ASSERT_NE(bOnA, nullptr);
    bOnA->justFinished(SbTime(90.0));
    bOnA->points = 5;

    Copy &c = addCopy(0x0a000003);
    c.state.clockBase = SbTime(-100.0);
    for (int round = 0; round < 2; round++)
        place(c, 35, 5);
    ASSERT_EQ(a.state.carCount(), 3);
    EXPECT_GT(a.state.gameTime().getValue(), now + 99) << "the clock jumped";
    for (int f = 0; f < 10; f++)
        frame();
    ASSERT_EQ(a.state.findCar(CarPlayer::exactly(b.address, 1)), bOnA) << "the same car, never dropped";
    EXPECT_TRUE(bOnA->getIsFinished());
    EXPECT_EQ(bOnA->points, 5);
    EXPECT_NEAR(bOnA->position.distance, 34, 1e-3) << "it stands where its owner says";
}

TEST_F(RaceFlowTest, AStopAtTheLineDuringARaceStartsNothing) {
    addPlayer(11.5f, 2);
    state.setMode(racing);
    frameAt(now + 0.1);
    EXPECT_EQ(state.mode(), racing);
    EXPECT_TRUE(transport->sentOf(raceStartInfoMessage).empty());
    EXPECT_EQ(intField("Lap")->getValue(), 1);
}

// A crash soon after joining a race may put the car back behind the grid,
// into the lap before the race's first: that is lap 0 too, never -1.
TEST_F(RaceFlowTest, TheLapBehindTheGridShowsAsZero) {
    addPlayer(2.5f, 2);
    state.setMode(racing);
    frameAt(now + 0.1);
    EXPECT_EQ(intField("Lap")->getValue(), 0);
}

TEST_F(RaceFlowTest, ALoneCarFinishingWinsAndEndsTheRaceInTheNextFrame) {
    RaceCar *player = addPlayer(27.99f, 2);
    player->speed = player->targetSpeed = 1;
    state.setMode(racing);
    frameAt(now + 0.05);
    EXPECT_EQ(state.mode(), playerFinished);
    EXPECT_EQ(player->points, 5);
    EXPECT_EQ(state.finishedCount, 1);
    auto totals = transport->sentOf(carPointTotalMessage);
    ASSERT_EQ(totals.size(), 1u);
    frameAt(now + 0.05);
    EXPECT_EQ(state.mode(), raceOver);
    EXPECT_EQ(player->counter, 2) << "a podium place and a race end";
    EXPECT_EQ(text(1), "5");
    EXPECT_EQ(text(2), "me");
}

TEST_F(RaceFlowTest, ThreeFinishersEndTheRaceAndTheFourthScoresNothing) {
    RaceCar *player = addPlayer(27.5f, 1, 1);
    std::vector<RaceCar *> own = {player, addPlayer(27.4f, 3, 2), addPlayer(27.3f, 5, 3), addPlayer(27.2f, 0, 4)};
    addPeerCar(9, 20, 2); // still racing
    for (RaceCar *car : own) {
        car->beforeFinish = 1; // raced up to the line
        car->position.distance = 28.1f;
    }
    for (size_t i = 0; i < own.size(); i++) {
        own[i]->speed = 1;
        own[i]->lastUpdateTime = SbTime(now + 0.1 * double(i)); // the first crossed first
    }
    state.setMode(racing);
    scoreFinishers(&state);
    EXPECT_EQ(own[0]->points, 5);
    EXPECT_EQ(own[1]->points, 3);
    EXPECT_EQ(own[2]->points, 1);
    EXPECT_EQ(own[3]->points, 0);
    EXPECT_EQ(state.finishedCount, 4);
    state.setMode(playerFinished);
    frameAt(now + 0.01);
    EXPECT_EQ(state.mode(), raceOver) << "three finished, though a car still races";
}

// A peer that finished ahead of this player and then left still counts
// among the finishers but no longer among the cars: the race must end here
// once every car still racing has finished, or no count-down could begin
// again.
TEST_F(RaceFlowTest, TheRaceEndsWhenAFinisherHasLeftAndTheRestFinish) {
    for (bool bySilence : {false, true}) {
        SCOPED_TRACE(bySilence ? "the finisher fell silent" : "the finisher said it left");
        while (state.carCount() > 0) {
            Car *car = state.car(0);
            state.removeCar(car);
            track->removeCar(car);
            delete car;
        }
        state.finishedCount = 0;
        RaceCar *player = addPlayer(27.9f, 2);
        player->speed = player->targetSpeed = 1;
        ASSERT_NE(addPeerCar(3, 28.2f, 4, 1), nullptr);
        state.setMode(racing);
        CarFinish finish;
        finish.carNumber = 3;
        finish.finishTime = SbTime(now - 0.2);
        receive(finish);
        ASSERT_EQ(state.finishedCount, 1);
        if (!bySilence) {
            CarExit exit;
            exit.carNumber = 3;
            receive(exit);
        }
        frameAt(now + 0.3);
        ASSERT_EQ(state.mode(), playerFinished);
        frameAt(now + (bySilence ? 2.5 : 0.05));
        ASSERT_EQ(state.carCount(), 1);
        frameAt(now + 0.05);
        EXPECT_EQ(state.mode(), raceOver);
    }
}

// A copy whose player starts while others race shows its car beyond the
// finish, where every car starts, until it learns of the race and joins it
// in lap 1. That car never crossed the line here: it takes no place from
// those that race, and counts as a finisher only once it crosses.
TEST_F(RaceFlowTest, ACarFirstSeenBeyondTheFinishIsNoFinisherUntilItCrosses) {
    RaceCar *player = addPlayer(27.9f, 2);
    player->speed = player->targetSpeed = 1;
    state.setMode(racing);
    ASSERT_NE(addPeerCar(4, 20.0f, 0, 0), nullptr); // still racing
    Car *newcomer = addPeerCar(3, 33.0f, 4, 0);
    ASSERT_NE(newcomer, nullptr);
    frameAt(now + 0.02);
    EXPECT_FALSE(newcomer->getIsFinished());
    EXPECT_EQ(state.finishedCount, 0);
    frameAt(now + 0.3);
    ASSERT_EQ(state.mode(), playerFinished);
    EXPECT_EQ(player->points, 5) << "first: the newcomer has not raced";
    EXPECT_EQ(state.finishedCount, 1);

    // It joins the race in lap 1, and crosses the line five laps on.
    receive(infoOf(3, 27.95f, 4, 1, state.gameTime().getValue()));
    frameAt(now + 0.02);
    EXPECT_FALSE(newcomer->getIsFinished());
    receive(infoOf(3, 28.05f, 4, 1, state.gameTime().getValue()));
    frameAt(now + 0.02);
    EXPECT_TRUE(newcomer->getIsFinished());
    EXPECT_EQ(state.finishedCount, 2);
    EXPECT_EQ(state.mode(), playerFinished) << "a car still races";
}

// Nor is a car that only drives freely beyond the line waited for: the
// race is over once every car that raced has finished.
TEST_F(RaceFlowTest, TheRaceEndsWithoutWaitingForACarThatNeverRaced) {
    RaceCar *player = addPlayer(27.9f, 2);
    player->speed = player->targetSpeed = 1;
    state.setMode(racing);
    ASSERT_NE(addPeerCar(3, 33.0f, 4, 1), nullptr);
    frameAt(now + 0.3);
    ASSERT_EQ(state.mode(), playerFinished);
    frameAt(now + 0.02);
    EXPECT_EQ(state.mode(), raceOver);
}

TEST_F(RaceFlowTest, ThePlaceTableAndPointTotalsShowHumansByNumberAndRobotsByName) {
    RaceCar *player = addPlayer(10, 2, 2);
    player->points = 3;
    Car *peerCar = addPeerCar(5, 12, 2);
    peerCar->points = 8;
    RobotCar::robotCarNum = 17;
    RobotCar *robot = new RobotCar;
    robot->position.distance = 11;
    state.addCar(robot, 0);
    state.displayPlaces();
    EXPECT_EQ(row(1), "#5 peer");
    EXPECT_EQ(row(2), "   Robot");
    EXPECT_EQ(row(3), "#2 me");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(text(0), "3");
    state.displayPointTotals();
    EXPECT_EQ(text(1, 0), "8");
    EXPECT_EQ(text(2, 1), "me");
    EXPECT_EQ(static_cast<SoText2 *>(SoNode::getByName("POINT_TOTAL_NAMES"))->string.getNum(), 2)
        << "no robots among the totals";
}

TEST(CameraSteps, InterpolateThroughTheMiddleValue) {
    const struct {
        int step;
        float value;
    } cases[] = {{0, 10}, {5, 6.25f}, {10, 2.5f}, {15, 1.5f}, {20, 0.5f}};
    for (auto c : cases)
        EXPECT_FLOAT_EQ(interpolateCameraStep(10, 2.5f, 0.5f, c.step), c.value) << c.step;
}

TEST_F(RaceFlowTest, TheChaseCameraSitsBehindAndAboveLookingAhead) {
    addPlayer(0.9f, 2.5f);
    SoPerspectiveCamera *camera = new SoPerspectiveCamera;
    camera->ref();
    state.camera = camera;
    repositionCamera(&state);
    // At rest: 0.8 s back at rate 1, 40 up; looking at a point 0.2 s ahead, 15 up.
    const SbVec3f eye = camera->position.getValue();
    EXPECT_NEAR(eye[0], 0, 1e-3);
    EXPECT_NEAR(eye[1], 40, 1e-3);
    EXPECT_NEAR(eye[2], -90 + 80, 1e-2);
    SbVec3f view;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), view);
    EXPECT_LT(view[2], -0.9f);
    EXPECT_LT(view[1], 0) << "looking down at the car";
    camera->unref();
}

} // namespace
