#include "tests/LapsterFixture.h"

#include "game/Curve.h"
#include "game/Straight.h"
#include "game/Track.h"
#include "platform/SceneReader.h"

#include <Inventor/nodes/SoSeparator.h>

#include <cmath>

namespace {

using TrackTest = LapsterTest;

void expectNear(const SbVec3f &actual, const SbVec3f &expected, float tolerance = 0.01f) {
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "coordinate " << i;
}

TEST_F(TrackTest, SegmentsLinkIntoAClosedLoopInFileOrder) {
    ASSERT_NE(readTrack(loopTrack), nullptr);
    ASSERT_EQ(track->segmentCount(), 4);
    for (int i = 0; i < 4; i++) {
        TrackSegment *segment = track->segmentAt(float(i));
        EXPECT_EQ(segment, (*track)[i]);
    }
    Straight *start = static_cast<Straight *>((*track)[0]);
    Curve *last = static_cast<Curve *>((*track)[3]);
    EXPECT_EQ(start->previousSegment, last);
    EXPECT_EQ(last->nextSegment, start);
    EXPECT_EQ(last->segmentIndex, 3);
    // The third segment starts where the first half turn ends, heading back.
    Straight *back = static_cast<Straight *>((*track)[2]);
    expectNear(back->startPosition, SbVec3f(-200, 0, -100));
    SbVec3f heading;
    back->startOrientation.multVec(SbVec3f(0, 0, -1), heading);
    expectNear(heading, SbVec3f(0, 0, 1));
    // The loop closes: the end of the last segment is the start of the first.
    WorldPosition end;
    track->getWorldPosition(TrackPosition(3.9999f, 2.5f), end);
    expectNear(end.position, SbVec3f(0, 0, 0), 0.1f);
}

TEST_F(TrackTest, AOneSegmentTrackIsItsOwnNeighbour) {
    ASSERT_NE(readTrack("Separator { Curve { radius 2 angle 1 } }"), nullptr);
    Curve *circle = static_cast<Curve *>((*track)[0]);
    EXPECT_EQ(circle->nextSegment, circle);
    EXPECT_EQ(circle->previousSegment, circle);
}

// A track written out and read again, as the guarded reader hands back
// files it reads in a separate process, has its segments built once.
TEST_F(TrackTest, ARewrittenTrackBuildsItsSegmentsOnce) {
    SoSeparator *first = suitetest::readScene(loopTrack);
    ASSERT_NE(first, nullptr);
    first->ref();
    SoSeparator *again = suitetest::readScene(suitetest::writeScene(first));
    ASSERT_NE(again, nullptr);
    again->ref();
    ASSERT_EQ(again->getNumChildren(), first->getNumChildren());
    for (int i = 0; i < first->getNumChildren(); i++)
        EXPECT_EQ(static_cast<SoGroup *>(again->getChild(i))->getNumChildren(),
                  static_cast<SoGroup *>(first->getChild(i))->getNumChildren())
            << "segment " << i;
    // The same through the guarded reader's separate process.
    const platform::SceneReadPolicy usual = platform::sceneReadPolicy();
    platform::SceneReadPolicy isolated = usual;
    isolated.alwaysIsolate = true;
    platform::setSceneReadPolicy(isolated);
    Track *read = readTrack(loopTrack);
    platform::setSceneReadPolicy(usual);
    ASSERT_NE(read, nullptr);
    for (int i = 0; i < first->getNumChildren(); i++)
        EXPECT_EQ(static_cast<SoGroup *>((*read)[i])->getNumChildren(),
                  static_cast<SoGroup *>(first->getChild(i))->getNumChildren())
            << "segment " << i << " read apart";
    again->unref();
    first->unref();
}

TEST_F(TrackTest, FilesWithoutAUsableLoopAreRefused) {
    for (const char *text : {"Separator { Cube {} }", "Separator { Straight { length 0 } }",
                             "Separator { Curve { radius 0.1 angle 0.25 } }",
                             // Bends of more turns than a track can hold, or of none at all:
                             // their roads would take millions of steps, or more than an int counts.
                             "Separator { Curve { angle 17 } }", "Separator { Curve { angle -1e9 } }",
                             "Separator { Curve { angle nan } }", "Separator { Curve { angle inf } }"})
        EXPECT_EQ(readTrack(text), nullptr) << text;
    // A file that does not read says why once: the toolkit's error stands
    // on standard error already.
    testing::internal::CaptureStderr();
    EXPECT_EQ(readTrack("Separator { Curve { radius } }"), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(suitetest::occurrences(said, "Couldn't read value for field \"radius\""), 1) << said;
}

struct WorldCase {
    float distance, lane;
    SbVec3f expected;
    float headingDegrees; // about +Y
};

TEST_F(TrackTest, WorldPositionsFollowLanesAndArcs) {
    ASSERT_NE(readTrack(loopTrack), nullptr);
    const WorldCase cases[] = {
        {0, 2.5f, {0, 0, 0}, 0},          // centre line at the start
        {0.5f, 0, {-25, 0, -50}, 0},      // lane 0 is 25 to the left
        {0.5f, 5, {25, 0, -50}, 0},       // lane 5 is 25 to the right
        {1.5f, 2.5f, {-100, 0, -200}, 90}, // half way round the half turn: the far point of the arc
        {1.5f, 0, {-100, 0, -175}, 90},   // lane 0 is the inner lane of a left bend
        {4.5f, 0, {-25, 0, -50}, 0},      // the second lap lies on the first
    };
    for (const WorldCase &c : cases) {
        WorldPosition world;
        track->getWorldPosition(TrackPosition(c.distance, c.lane), world);
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " lane " << c.lane);
        expectNear(world.position, c.expected);
        SbVec3f axis;
        float angle;
        world.orientation.getValue(axis, angle);
        EXPECT_NEAR(std::fabs(angle) * 180 / M_PI, c.headingDegrees, 0.1);
    }
}

TEST_F(TrackTest, PositionsOutsideTheLoopMapIntoItAndBrokenOnesAreRefused) {
    ASSERT_NE(readTrack(loopTrack), nullptr);
    EXPECT_EQ(track->segmentAt(-0.5f), (*track)[3]);
    EXPECT_EQ(track->segmentAt(-4.5f), (*track)[3]);
    EXPECT_EQ(track->segmentAt(9.2f), (*track)[1]);
    EXPECT_EQ(track->segmentAt(NAN), nullptr);
    EXPECT_EQ(track->segmentAt(INFINITY), nullptr);
    TrackPosition moved;
    float limit;
    track->getNewPosition(TrackPosition(NAN, 1), TrackPosition(1, 0), SbTime(1.0), moved, limit);
    EXPECT_TRUE(std::isnan(moved.distance));
    track->getNewPosition(TrackPosition(0.5f, 1), TrackPosition(1e30f, 0), SbTime(1.0), moved, limit);
    EXPECT_EQ(moved.distance, 0.5f) << "an absurd rate moves nothing";
    // So far out that a float cannot tell a segment's start from the point
    // just before it: a move backwards stops there rather than handing over
    // without end.
    for (float far : {1e6f, -1e6f, 3e8f})
        for (float rate : {0.5f, -0.5f, -3.0f}) {
            track->getNewPosition(TrackPosition(far, 1), TrackPosition(rate, 0), SbTime(1.0), moved, limit);
            EXPECT_NEAR(moved.distance, far, std::fabs(far) * 1e-6f) << far << " at " << rate;
        }
}

TEST_F(TrackTest, LongStepOverManyShortSegmentsEnds) {
    // The shortest segments a track may have, crossed by the longest step:
    // tens of thousands of hand-overs in one move.
    ASSERT_NE(readTrack("Separator { StartFinish { length 0.02 } Straight { length 0.02 } }"), nullptr);
    TrackPosition moved;
    float limit;
    track->getNewPosition(TrackPosition(0.5f, 2), TrackPosition(999, 0), SbTime(1.0), moved, limit);
    EXPECT_NEAR(moved.distance, 0.5f + 999 / 0.02f, 1);
    track->getNewPosition(TrackPosition(60000.5f, 2), TrackPosition(-999, 0), SbTime(1.0), moved, limit);
    // Each hand-over backwards lands about 0.01 inside the segment before.
    EXPECT_GT(moved.distance, 60000.5f - 999 / 0.02f / 0.98f);
    EXPECT_LT(moved.distance, 60000.5f - 999 / 0.02f);
}

struct MotionCase {
    const char *what;
    TrackPosition from, rate;
    double seconds;
    float distance, lane, limit;
};

TEST_F(TrackTest, MotionHandsOverAcrossSegmentsAndReportsTheLimitMet) {
    ASSERT_NE(readTrack(loopTrack), nullptr);
    // The half turn of radius 1 is pi track units long on the centre line,
    // pi * 0.75 on lane 0; its limit there is 1.5 * 75.
    const float pi = float(M_PI);
    const MotionCase cases[] = {
        {"within a straight", {0.25f, 1}, {0.5f, 0}, 1, 0.75f, 1, 1000},
        {"lane speed alone", {0.25f, 1}, {0, 2}, 0.5, 0.25f, 2, 1000},
        {"exactly to the end: no hand-over", {0.5f, 2.5f}, {0.5f, 0}, 1, 1.0f, 2.5f, 1000},
        {"into the curve", {0.5f, 0}, {1.0f, 0}, 0.5 + 0.75 * pi / 4, 1.25f, 0, 112.5f},
        // The limit is the curve's at the lane the car enters on (0.5).
        {"the lane changes on the way", {0.5f, 0}, {1.0f, 1}, 1, 1 + 0.5f / (pi * 0.8f), 1, 120},
        {"backwards over the start", {4.25f, 2.5f}, {-0.5f, 0}, 1, 3.99f - 0.25f / pi, 2.5f, 150},
        {"over a curve onto the straight after it", {0.9f, 2.5f}, {0.6f + pi, 0}, 1, 2.5f, 2.5f, 150},
    };
    for (const MotionCase &c : cases) {
        TrackPosition moved;
        float limit = 0;
        track->getNewPosition(c.from, c.rate, SbTime(c.seconds), moved, limit);
        EXPECT_NEAR(moved.distance, c.distance, 2e-3) << c.what;
        EXPECT_NEAR(moved.lane, c.lane, 2e-3) << c.what;
        EXPECT_FLOAT_EQ(limit, c.limit) << c.what;
    }
}

TEST_F(TrackTest, CurvatureAndLengthDependOnTheLane) {
    ASSERT_NE(readTrack("Separator { StartFinish { length 2 } Curve { radius -1 angle -0.5 } Straight { length 2 }"
                        " Curve { radius -1 angle -0.5 } }"),
              nullptr);
    EXPECT_FLOAT_EQ(track->getCurvature(TrackPosition(0.5f, 0)), 1000);
    EXPECT_FLOAT_EQ(track->getSegmentLength(TrackPosition(0.5f, 0)), 2);
    // A right bend: lane 5 is the inner lane, lane 0 the outer.
    EXPECT_FLOAT_EQ(track->getCurvature(TrackPosition(1.5f, 5)), -75);
    EXPECT_FLOAT_EQ(track->getCurvature(TrackPosition(1.5f, 0)), -125);
    EXPECT_NEAR(track->getSegmentLength(TrackPosition(1.5f, 5)), M_PI * 0.75, 1e-5);
}

TEST_F(TrackTest, FinishWindowAndGridSlotsMoveBackPerCar) {
    ASSERT_NE(readTrack(loopTrack), nullptr);
    // n = 4: no finish in the first lap; in later laps the last segment before the line.
    EXPECT_FALSE(track->atFinishLine(TrackPosition(3.5f, 2)));
    EXPECT_TRUE(track->atFinishLine(TrackPosition(7.5f, 2)));
    EXPECT_FALSE(track->atFinishLine(TrackPosition(8.0f, 2)));
    EXPECT_FALSE(track->atFinishLine(TrackPosition(6.9f, 2)));

    TrackPosition slot;
    track->assignStartingPosition(TrackPosition(7.5f, 2.7f), slot);
    EXPECT_FLOAT_EQ(slot.lane, 2);
    EXPECT_FLOAT_EQ(slot.distance, 8 - 0.01f);
    for (int k = 0; k < 2; k++)
        track->assignStartingPosition(TrackPosition(7.5f, 2), slot);
    EXPECT_FLOAT_EQ(slot.distance, 8 - 0.01f - 0.6f);
    // Three cars on the lane's grid: the window is (n - 1.9, n - 0.9).
    EXPECT_TRUE(track->atFinishLine(TrackPosition(6.5f, 2)));
    EXPECT_FALSE(track->atFinishLine(TrackPosition(7.5f, 2)));
    EXPECT_TRUE(track->atFinishLine(TrackPosition(7.5f, 3))) << "other lanes keep their window";

    // Lanes off the road get the nearest road lane's slot.
    track->assignStartingPosition(TrackPosition(0, 7.5f), slot);
    EXPECT_FLOAT_EQ(slot.lane, 5);
    track->assignStartingPosition(TrackPosition(0, -1), slot);
    EXPECT_FLOAT_EQ(slot.lane, 0);
    track->clearStartingPositions();
    EXPECT_TRUE(track->atFinishLine(TrackPosition(7.5f, 2)));
}

} // namespace
