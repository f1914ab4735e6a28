// The rigid strut: a bar of fixed shape carried by its origin axle, reshaped
// only by dragging its end axle.

#include "tests/LinkPieces.h"

#include "pieces/RigidStrut.h"
#include "pieces/RigidStrutEngine.h"
#include "workspace/WorldInfo.h"

#include <cmath>

namespace {

// Kept as a float so that the angles built from it stay in the precision of the fields they are
// compared with.
const float PI = float(M_PI);

class RigidStrutTest : public CogbenchTest {
  protected:
    // What a drag of the end axle's shaft does, without the event handling.
    static void dragEnd(RigidStrut *strut, const SbVec3f &to) {
        // The callbacks get the strut as their user data, and no dragger. The start must come
        // before the axle is moved and the finish after it, since the move is taken up as a new
        // offset only when the drag is closed.
        RigidStrut::endAxleStartCB(strut, nullptr);
        axleAt(strut, "endPointAxle")->origin.setValue(to);
        // While dragging, the bar turns and stretches with the end.
        draggedAngle = barAngle(strut);
        draggedLength = barLength(strut);
        RigidStrut::endAxleFinishCB(strut, nullptr);
    }
    // Static because dragEnd is; each drag overwrites them, so read them before the next one.
    static float draggedAngle, draggedLength;
};

float RigidStrutTest::draggedAngle = 0;
float RigidStrutTest::draggedLength = 0;

TEST_F(RigidStrutTest, NewRigidStrut) {
    Held<RigidStrut> strut;
    Axle *end = axleAt(strut.get(), "endPointAxle");
    EXPECT_EQ(strut->origin.getValue(), SbVec3f(0, 2, 0));
    EXPECT_EQ(positionOf(axleAt(strut.get(), "originAxle")), SbVec3f(0, 2, 0));
    EXPECT_EQ(positionOf(end), SbVec3f(1, 2, 0));
    // The offset is end minus origin: (1, 2, 0) - (0, 2, 0) = (1, 0, 0), which gives angle 0 and
    // length 1.
    EXPECT_EQ(strut->getEngine()->offset.getValue(), SbVec3f(1, 0, 0));
    EXPECT_FLOAT_EQ(barAngle(strut.get()), 0);
    EXPECT_FLOAT_EQ(barLength(strut.get()), 1);
    EXPECT_FALSE(end->isWithLegs());
    EXPECT_EQ(end->pinActivationDist.getValue(), -1);
    EXPECT_TRUE(axleAt(strut.get(), "originAxle")->isWithLegs());
}

TEST_F(RigidStrutTest, OriginAxleCarriesTheWholeBar) {
    Held<RigidStrut> strut;
    Axle *start = axleAt(strut.get(), "originAxle");
    Axle *end = axleAt(strut.get(), "endPointAxle");
    // Around a circle, as when the origin axle follows a wheel's rim.
    for (int step = 0; step <= 8; step++) {
        // Nine positions at steps of 45 degrees, the last back at the first. At step 2 the origin
        // is near (2, 4, 0), so the end must be near (3, 4, 0).
        float t = step * PI / 4;
        SbVec3f at(2 + std::cos(t), 3 + std::sin(t), 0);
        start->origin.setValue(at);
        EXPECT_TRUE(closeTo(positionOf(end), at + SbVec3f(1, 0, 0))) << step << positionOf(end);
        EXPECT_FLOAT_EQ(barAngle(strut.get()), 0) << step;
        EXPECT_FLOAT_EQ(barLength(strut.get()), 1) << step;
    }
}

TEST_F(RigidStrutTest, DraggingTheEndReshapesTheBar) {
    Held<RigidStrut> strut;
    Axle *start = axleAt(strut.get(), "originAxle");
    Axle *end = axleAt(strut.get(), "endPointAxle");
    // The origin stays at (0, 2, 0), so the new offset is (0, 1, 0): a quarter turn at unchanged
    // length.
    dragEnd(strut.get(), SbVec3f(0, 3, 0));
    EXPECT_NEAR(draggedAngle, PI / 2, 1e-5);
    EXPECT_NEAR(draggedLength, 1, 1e-5);
    // equals compares the squared distance with its tolerance, so 1e-10 allows a distance of 1e-5.
    EXPECT_TRUE(strut->getEngine()->offset.getValue().equals(SbVec3f(0, 1, 0), 1e-10f));
    EXPECT_EQ(positionOf(end), SbVec3f(0, 3, 0));
    EXPECT_TRUE(end->origin.isConnected()) << "driven again after the drag";

    // The dragged offset must be used from here on: (-2, 0, 0) + (0, 1, 0) = (-2, 1, 0).
    start->origin.setValue(-2, 0, 0);
    EXPECT_TRUE(closeTo(positionOf(end), SbVec3f(-2, 1, 0))) << positionOf(end);
    EXPECT_NEAR(barAngle(strut.get()), PI / 2, 1e-5);
}

TEST_F(RigidStrutTest, SetZPlaneCarriesBothAxlesAndKeepsTheOffset) {
    Held<RigidStrut> strut;
    strut->setZPlane(1);
    EXPECT_EQ(positionOf(axleAt(strut.get(), "originAxle")), SbVec3f(0, 2, 1));
    EXPECT_EQ(positionOf(axleAt(strut.get(), "endPointAxle")), SbVec3f(1, 2, 1));
    EXPECT_EQ(strut->origin.getValue(), SbVec3f(0, 2, 1));
    // Both axles moved by the same depth, so their difference is unchanged; moving only one would
    // have put a z part into the offset.
    EXPECT_EQ(strut->getEngine()->offset.getValue(), SbVec3f(1, 0, 0));
    axleAt(strut.get(), "originAxle")->origin.setValue(1, 1, 1);
    EXPECT_TRUE(closeTo(positionOf(axleAt(strut.get(), "endPointAxle")), SbVec3f(2, 1, 1)));
}

TEST_F(RigidStrutTest, DepthDifferenceStaysInTheOffset) {
    Held<SoSeparator> scene(suitetest::readScene(
        "RigidStrut { origin 0 0 0 originAxle Axle { origin 0 0 0 } "
        "endPointAxle Axle { origin 0 -2 0.5 pinActivationDist -1 } }"));
    RigidStrut *strut = childOf<RigidStrut>(scene.get(), 0);
    ASSERT_TRUE(strut);
    EXPECT_EQ(strut->getEngine()->offset.getValue(), SbVec3f(0, -2, 0.5f));
    EXPECT_NEAR(barAngle(strut), -PI / 2, 1e-5);
    // The length is measured in the x-y plane: 2, where the full offset would give about 2.06. The
    // 0.5 in depth still travels with the end axle, as the last check shows.
    EXPECT_NEAR(barLength(strut), 2, 1e-5);
    axleAt(strut, "originAxle")->origin.setValue(1, 1, 0);
    EXPECT_TRUE(closeTo(positionOf(axleAt(strut, "endPointAxle")), SbVec3f(1, -1, 0.5f)));
}

TEST_F(RigidStrutTest, EndAxleNeverLocksButOthersLockOntoIt) {
    WorldInfo world;
    SoSeparator *scene = new SoSeparator;
    RigidStrut *strut = new RigidStrut;
    Axle *other = new Axle;
    scene->addChild(strut);
    scene->addChild(other);
    // The scene is handed over once both pieces are in it.
    world.setScene(scene);
    Axle *end = axleAt(strut, "endPointAxle");
    // This puts the axle 0.1 beside the end at (1, 2, 0): near enough to be offered it, yet
    // visibly apart, so that the snap on following can be checked.
    other->origin.setValue(1.1f, 2, 0);
    EXPECT_EQ(end->findAxleToFollow(), nullptr) << "an inert axle looks for no leader";
    ASSERT_EQ(other->findAxleToFollow(), end);

    other->follow(end, FALSE);
    EXPECT_EQ(positionOf(other), SbVec3f(1, 2, 0));
    // The move passes through two links: the strut takes its end to (4, 3, 0), and the follower
    // goes with it.
    axleAt(strut, "originAxle")->origin.setValue(3, 3, 0);
    EXPECT_TRUE(closeTo(positionOf(other), SbVec3f(4, 3, 0))) << positionOf(other);
}

TEST_F(RigidStrutTest, RoundTripKeepsTheShapeAndTheConnections) {
    Held<SoSeparator> scene;
    RigidStrut *strut = new RigidStrut;
    Axle *follower = new Axle;
    scene->addChild(strut);
    scene->addChild(follower);
    // Leaves an offset of (0.5, 2, 0), unlike a new strut's (1, 0, 0), so a copy that fell back to
    // the default would be noticed.
    dragEnd(strut, SbVec3f(0.5f, 4, 0));
    follower->follow(axleAt(strut, "endPointAxle"), FALSE);

    std::string text;
    Held<SoSeparator> copy(roundTrip(scene.get(), &text));
    // The engine is left out of the file, so the copy must get its offset back from the two axle
    // positions.
    EXPECT_EQ(suitetest::collapseSpaces(text).find("RigidStrutEngine"), std::string::npos) << text;

    // The original, wired again after the write, still carries its end.
    axleAt(strut, "originAxle")->origin.setValue(1, 2, 0);
    EXPECT_TRUE(closeTo(positionOf(axleAt(strut, "endPointAxle")), SbVec3f(1.5f, 4, 0)));
    EXPECT_TRUE(closeTo(positionOf(follower), SbVec3f(1.5f, 4, 0)));

    RigidStrut *readStrut = childOf<RigidStrut>(copy.get(), 0);
    Axle *readFollower = childOf<Axle>(copy.get(), 1);
    ASSERT_TRUE(readStrut && readFollower);
    Axle *readEnd = axleAt(readStrut, "endPointAxle");
    EXPECT_EQ(positionOf(readEnd), SbVec3f(0.5f, 4, 0));
    EXPECT_TRUE(readStrut->getEngine()->offset.getValue().equals(SbVec3f(0.5f, 2, 0), 1e-10f));
    EXPECT_FALSE(readEnd->isWithLegs());
    // The follower must be tied to the copy's own end axle, not merely stand in the same place.
    EXPECT_EQ(readFollower->getLeader(), readEnd);

    // With the offset read back, (-1, -1, 0) + (0.5, 2, 0) = (-0.5, 1, 0) for both the end and its
    // follower.
    axleAt(readStrut, "originAxle")->origin.setValue(-1, -1, 0);
    EXPECT_TRUE(closeTo(positionOf(readEnd), SbVec3f(-0.5f, 1, 0))) << positionOf(readEnd);
    EXPECT_TRUE(closeTo(positionOf(readFollower), SbVec3f(-0.5f, 1, 0))) << positionOf(readFollower);

    // A drag of the read end still reshapes it.
    dragEnd(readStrut, SbVec3f(-1, 1, 0));
    EXPECT_NEAR(draggedAngle, PI / 2, 1e-5);
    EXPECT_NEAR(draggedLength, 2, 1e-5);
}

} // namespace
