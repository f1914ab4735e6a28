// The wheel: its engine, how it turns and resizes, its rim axle, and wheels
// in scene files.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"
#include "tests/ShaftDrop.h"

#include "pieces/Axle.h"
#include "pieces/Wheel.h"
#include "pieces/WheelEngine.h"
#include "workspace/WorldInfo.h"

#include <Inventor/draggers/SoRotateDiscDragger.h>
#include <Inventor/draggers/SoScale2UniformDragger.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <string>

namespace {

::testing::AssertionResult near(const SbVec3f &got, const SbVec3f &want, float tolerance = 1e-5f) {
    // Measures the plain distance between the points, so the tolerance is a length and not a
    // squared one as in SbVec3f::equals.
    if ((got - want).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got[0] << ", " << got[1] << ", " << got[2] << "), expected ("
                                         << want[0] << ", " << want[1] << ", " << want[2] << ")";
}

// The centre axle is the wheel's handle for position and turn; the tests move the wheel by writing
// its origin and zRotation.
Axle *centreOf(Wheel *w) { return partOf<Axle>(w, "originAxle"); }
// The rim axle is driven by the wheel: its origin and zRotation are results, which the tests read
// but do not set.
Axle *rimOf(Wheel *w) { return partOf<Axle>(w, "inertAxle"); }
SoRotateDiscDragger *rotatorOf(Wheel *w) { return partOf<SoRotateDiscDragger>(w, "rotatorRing"); }
SoScale2UniformDragger *sizerOf(Wheel *w) { return partOf<SoScale2UniformDragger>(w, "sizingRing"); }

// A sizing drag step as the dragger makes it: a new motion matrix, whose
// value-changed callbacks bring it into scaleFactor and then call ours.
void sizeTo(Wheel *w, float sx) {
    SbMatrix scale;
    // The z scale stays 1, as the ring is sized in its own plane.
    scale.setScale(SbVec3f(sx, sx, 1));
    sizerOf(w)->setMotionMatrix(scale);
}

// Gives each test a world of its own, created before it and deleted after it. Tests of wiring
// between pieces add them to that world; tests of an engine or a lone wheel hold the node
// themselves instead.
class WheelTest : public CogbenchTest {
  protected:
    void SetUp() override { world = new WorldInfo; }
    void TearDown() override { delete world; }

    // Places the wheel through its centre axle, not its own origin field, before it joins the
    // world. The returned pointer is for use while the world holds the piece.
    Wheel *addWheel(const SbVec3f &centre) {
        Wheel *w = new Wheel;
        centreOf(w)->origin = centre;
        world->addPiece(w);
        return w;
    }
    Axle *addAxle(const SbVec3f &at) {
        Axle *a = new Axle;
        a->origin = at;
        world->addPiece(a);
        return a;
    }

    WorldInfo *world = nullptr;
};

// The rim point is origin plus radius times the cosine and sine of angle + offsetAngle, with z
// taken from origin. For "turned and offset" the sum is 0.75, so x = -1 + 2 * 0.7317 = 0.4634 and
// y = 1.5 + 2 * 0.6816 = 2.8633. The endpoint offset and the scales depend on the radius alone.
TEST_F(WheelTest, EngineGivesRimPointTurnAndScales) {
    struct Case {
        const char *name;
        SbVec3f origin;
        float angle, offset, radius;
        float totalRot;
        SbVec3f rim;
    } cases[] = {
        {"defaults", SbVec3f(0, 0, 0), 0, 0, 1, 0, SbVec3f(1, 0, 0)},
        {"turned and offset", SbVec3f(-1, 1.5f, 0), 0.5f, 0.25f, 2, 0.75f, SbVec3f(0.4633777f, 2.8632774f, 0)},
        {"offset against the turn", SbVec3f(2, 0, 3), 1.0f, -1.0f, 0.5f, 0, SbVec3f(2.5f, 0, 3)},
        {"a quarter back", SbVec3f(0, 0, -1), 0, -1.5707964f, 3, -1.5707964f, SbVec3f(0, -3, -1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Held<WheelEngine> engine;
        Held<SoTranslation> rim, offset;
        Held<SoScale> one, two, three;
        Held<SoRotationXYZ> turn;
        rim->translation.connectFrom(&engine->endPointLoc);
        offset->translation.connectFrom(&engine->endPointOffset);
        one->scaleFactor.connectFrom(&engine->oneDScale);
        two->scaleFactor.connectFrom(&engine->twoDScale);
        three->scaleFactor.connectFrom(&engine->threeDScale);
        turn->angle.connectFrom(&engine->totalRot);
        engine->origin = c.origin;
        engine->angle = c.angle;
        engine->offsetAngle = c.offset;
        engine->radius = c.radius;
        const float r = c.radius;
        EXPECT_TRUE(near(rim->translation.getValue(), c.rim));
        EXPECT_FLOAT_EQ(turn->angle.getValue(), c.totalRot);
        // The offset is the rim point before any turning, so it stays on the x axis whatever the
        // angles are.
        EXPECT_EQ(offset->translation.getValue(), SbVec3f(r, 0, 0));
        EXPECT_EQ(one->scaleFactor.getValue(), SbVec3f(r, 1, 1));
        EXPECT_EQ(two->scaleFactor.getValue(), SbVec3f(r, r, 1));
        EXPECT_EQ(three->scaleFactor.getValue(), SbVec3f(r, r, r));
    }
}

// A turn alone leaves the scale outputs unwritten (a written field loses its
// default flag).
TEST_F(WheelTest, TurningWritesNoScales) {
    Held<WheelEngine> engine;
    Held<SoScale> two;
    two->scaleFactor.connectFrom(&engine->twoDScale);
    // This read settles the evaluation still due from connecting. Without it, the read after the
    // turn would write the scale for that reason and clear the flag under test.
    EXPECT_EQ(two->scaleFactor.getValue(), SbVec3f(1, 1, 1));
    two->scaleFactor.setDefault(TRUE);
    engine->angle = 0.7f;
    // The read is needed before the flag is checked, as a pending evaluation would write the field
    // only now.
    EXPECT_EQ(two->scaleFactor.getValue(), SbVec3f(1, 1, 1));
    EXPECT_TRUE(two->scaleFactor.isDefault());
}

TEST_F(WheelTest, NewWheelCarriesItsRimAxleAtTheRadius) {
    Wheel *w = addWheel(SbVec3f(-1, 1.5f, 0));
    EXPECT_FLOAT_EQ(w->radius.getValue(), 1);
    EXPECT_FLOAT_EQ(w->zRotation.getValue(), 0);
    EXPECT_FLOAT_EQ(w->offsetRotation.getValue(), 0);
    EXPECT_TRUE(near(centreOf(w)->origin.getValue(), SbVec3f(-1, 1.5f, 0)));
    // One radius along x from the centre: -1 + 1 = 0.
    EXPECT_TRUE(near(rimOf(w)->origin.getValue(), SbVec3f(0, 1.5f, 0)));
    EXPECT_FLOAT_EQ(rimOf(w)->zRotation.getValue(), 0);

    // The rim axle is carried by the wheel, so unlike the centre it cannot be dragged and has no
    // legs to stand on.
    Axle *rim = rimOf(w);
    EXPECT_FALSE(rim->isDraggable());
    EXPECT_FALSE(rim->isWithLegs());
    EXPECT_FLOAT_EQ(rim->pinActivationDist.getValue(), -1);
    EXPECT_TRUE(centreOf(w)->isDraggable());

    SbPList *axles = w->getAxlePtrs();
    ASSERT_EQ(axles->getLength(), 2);
    EXPECT_EQ((*axles)[0], centreOf(w));
    EXPECT_EQ((*axles)[1], rim);
    // Asking again gives the same list, still two long: the axles are not appended a second time.
    // The order is centre first, then rim.
    EXPECT_EQ(w->getAxlePtrs(), axles);
    EXPECT_EQ(axles->getLength(), 2);
}

// The centre axle turns the whole wheel; the rotator ring moves only the
// rim point; moving the centre carries everything.
TEST_F(WheelTest, CentreAxleAndRotatorRingTurnTheRim) {
    Wheel *w = addWheel(SbVec3f(-1, 1.5f, 0));
    w->radius = 2;
    centreOf(w)->zRotation = 0.5f;
    EXPECT_FLOAT_EQ(w->zRotation.getValue(), 0.5f);
    EXPECT_FLOAT_EQ(partOf<SoRotationXYZ>(w, "angleRotator")->angle.getValue(), 0.5f);

    // The ring's rotation becomes the offset and adds to the centre's turn only at the rim: 0.5 +
    // 0.25 = 0.75. The wheel's zRotation and its angleRotator keep 0.5.
    rotatorOf(w)->rotation.setValue(SbRotation(SbVec3f(0, 0, 1), 0.25f));
    EXPECT_NEAR(w->offsetRotation.getValue(), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(w->zRotation.getValue(), 0.5f);
    EXPECT_FLOAT_EQ(partOf<SoRotationXYZ>(w, "angleRotator")->angle.getValue(), 0.5f);
    EXPECT_TRUE(near(rimOf(w)->origin.getValue(), SbVec3f(0.4633777f, 2.8632774f, 0)));
    EXPECT_NEAR(rimOf(w)->zRotation.getValue(), 0.75f, 1e-5f);

    // The ring's rotation replaces the earlier offset and is not added to it: the offset becomes
    // -0.5, not -0.25. It cancels the turn of 0.5, which puts the rim at -1 + 2 = 1, level with
    // the centre.
    rotatorOf(w)->rotation.setValue(SbRotation(SbVec3f(0, 0, 1), -0.5f));
    EXPECT_NEAR(w->offsetRotation.getValue(), -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(w->zRotation.getValue(), 0.5f);
    EXPECT_TRUE(near(rimOf(w)->origin.getValue(), SbVec3f(1, 1.5f, 0)));

    centreOf(w)->origin.setValue(1, 0, 0);
    EXPECT_TRUE(near(w->origin.getValue(), SbVec3f(1, 0, 0)));
    EXPECT_TRUE(near(partOf<SoTranslation>(w, "originTranslator")->translation.getValue(), SbVec3f(1, 0, 0)));
    EXPECT_TRUE(near(rimOf(w)->origin.getValue(), SbVec3f(3, 0, 0)));
}

// A drag to a size of at least 0.35 becomes the radius, the limit itself included. A smaller one
// leaves the radius alone and pushes the ring back to 0.35, so ring and radius then differ: a drag
// to 0.2 ends with the ring at 0.35 and the radius still 1.
TEST_F(WheelTest, SizingRingSetsTheRadiusNeverBelowTheMinimum) {
    struct Case {
        const char *name;
        float dragTo;
        float radius;     // afterwards
        float ringScale;  // the sizing ring's x and y afterwards
    } cases[] = {
        {"larger", 2.5f, 2.5f, 2.5f},
        {"smaller", 0.5f, 0.5f, 0.5f},
        {"exactly the minimum", 0.35f, 0.35f, 0.35f},
        {"below the minimum", 0.2f, 1, 0.35f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new wheel for each case, so the radius starts at 1, which is what the case below the
        // minimum must find unchanged.
        Held<Wheel> w;
        sizeTo(w.get(), c.dragTo);
        EXPECT_FLOAT_EQ(w->radius.getValue(), c.radius);
        SbVec3f scale = sizerOf(w.get())->scaleFactor.getValue();
        EXPECT_FLOAT_EQ(scale[0], c.ringScale);
        EXPECT_FLOAT_EQ(scale[1], c.ringScale);
        EXPECT_FLOAT_EQ(scale[2], 1);
        EXPECT_TRUE(near(rimOf(w.get())->origin.getValue(), SbVec3f(c.radius, 0, 0)));
        // The scalers follow the radius, not the sizing ring, which shows when a drag was refused:
        // they stay at 1 while the ring stands at 0.35.
        EXPECT_TRUE(near(partOf<SoScale>(w.get(), "rotatorRingScaler")->scaleFactor.getValue(),
                         SbVec3f(c.radius, c.radius, 1)));
        EXPECT_TRUE(near(partOf<SoScale>(w.get(), "twoDScaler")->scaleFactor.getValue(),
                         SbVec3f(c.radius, c.radius, 1)));
    }
}

TEST_F(WheelTest, SizingRingBackToTheRadiusWritesNothing) {
    Held<Wheel> w;
    sizeTo(w.get(), 1.5f);
    w->radius = 2; // from code or a file: the ring still stands at 1.5
    // Raised by hand as a marker: any later write to the radius would clear it.
    w->radius.setDefault(TRUE);
    sizeTo(w.get(), 2);
    EXPECT_TRUE(w->radius.isDefault()) << "the same radius is not written again";
    EXPECT_FLOAT_EQ(w->radius.getValue(), 2);
    // Set up again without an undo in between, the callback still runs once
    // per step: a second one would take the pushed-back 0.35 as a radius.
    w->setUpConnections(TRUE, TRUE);
    sizeTo(w.get(), 0.3f);
    EXPECT_FLOAT_EQ(sizerOf(w.get())->scaleFactor.getValue()[0], 0.35f);
    // Being exactly the minimum, 0.35 would pass as a valid size, so a doubled callback would show
    // here as a radius of 0.35.
    EXPECT_FLOAT_EQ(w->radius.getValue(), 2);
}

// Other axles lock onto the rim axle and follow the wheel round; the rim
// axle itself never looks for a leader.
TEST_F(WheelTest, AxlesLockOntoTheRimAndFollowTheTurn) {
    Wheel *w = addWheel(SbVec3f(0, 0, 0));
    // Starts far from the rim, so that the drop below is what brings the two together.
    Axle *other = addAxle(SbVec3f(3, 3, 0.5f));
    Axle *rim = rimOf(w);
    EXPECT_EQ(rim->findAxleToFollow(), nullptr) << "the rim looks for no leader";
    dropShaft(other, SbVec3f(1.1f, 0.1f, 0.5f));
    ASSERT_EQ(other->getLeader(), rim);
    // Locking takes x and y from the rim but keeps the follower's own z of 0.5, so axles in
    // different planes can share a shaft line.
    EXPECT_TRUE(near(other->origin.getValue(), SbVec3f(1, 0, 0.5f)));
    centreOf(w)->zRotation = 1.5707964f;
    // A quarter turn takes the rim from (1, 0) to (0, 1), and the follower goes with it in
    // position and in rotation.
    EXPECT_TRUE(near(other->origin.getValue(), SbVec3f(0, 1, 0.5f)));
    EXPECT_NEAR(other->zRotation.getValue(), 1.5707964f, 1e-5f);
}

// Only z changes, and it must reach every holder of the position: the wheel, its engine, the
// centre axle and the translator. The rim gets it through the engine and keeps its x of 1 + 1 = 2.
TEST_F(WheelTest, ZPlaneMovesTheWheelAndItsAxles) {
    Wheel *w = addWheel(SbVec3f(1, 2, 0));
    w->setZPlane(-2);
    EXPECT_TRUE(near(w->origin.getValue(), SbVec3f(1, 2, -2)));
    EXPECT_TRUE(near(w->getWheelEngine()->origin.getValue(), SbVec3f(1, 2, -2)));
    EXPECT_TRUE(near(centreOf(w)->origin.getValue(), SbVec3f(1, 2, -2)));
    EXPECT_TRUE(near(rimOf(w)->origin.getValue(), SbVec3f(2, 2, -2)));
    EXPECT_TRUE(near(partOf<SoTranslation>(w, "originTranslator")->translation.getValue(), SbVec3f(1, 2, -2)));
}

// Written with plain values and without what is rebuilt on reading; read
// back, the wheel is wired again and an axle on its rim still follows it.
TEST_F(WheelTest, WheelSurvivesWritingAndReadingWithItsFollower) {
    Wheel *w = addWheel(SbVec3f(-1, 1.5f, 0));
    Axle *other = addAxle(SbVec3f(3, 3, 0.5f));
    w->radius = 2;
    centreOf(w)->zRotation = 0.5f;
    rotatorOf(w)->rotation.setValue(SbRotation(SbVec3f(0, 0, 1), 0.25f));
    // Dropped 0.1 beside the rim and half a unit in front of it, close enough to lock on.
    dropShaft(other, rimOf(w)->origin.getValue() + SbVec3f(0.1f, 0, 0.5f));
    ASSERT_EQ(other->getLeader(), rimOf(w));

    // The text is taken while the centre's turn is 0.5. The turn back to 0 further down affects
    // the live wheel alone, so the wheel read from the text still has 0.5.
    std::string text = suitetest::writeScene(world->scene);
    for (const char *absent : {"rotatorRingSep", "rotatorRingScaler", "endPointTranslator", "RotationXYZ",
                               "offsetAngleRotator", "fields ["})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    for (const char *present : {"Wheel", "radius\t2", "zRotation\t0.5", "offsetRotation\t0.25", "originAxle",
                                "inertAxle", "rotatorRing", "sizingRing", "leadingAxle"})
        EXPECT_NE(text.find(present), std::string::npos) << present << "\n" << text;
    // Wired again after the write.
    centreOf(w)->zRotation = 0;
    // With the centre at 0 only the ring's offset of 0.25 is left, so the follower stands at about
    // (0.938, 1.995). It would not have moved had writing left the connections down.
    EXPECT_TRUE(near(other->origin.getValue(), SbVec3f(-1 + 2 * cosf(0.25f), 1.5f + 2 * sinf(0.25f), 0.5f)));

    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_NE(read.get(), nullptr) << text;
    ASSERT_EQ(read->getNumChildren(), 2);
    Wheel *w2 = static_cast<Wheel *>(read->getChild(0));
    Axle *other2 = static_cast<Axle *>(read->getChild(1));
    ASSERT_TRUE(w2->isOfType(Wheel::getClassTypeId()));
    EXPECT_FLOAT_EQ(w2->radius.getValue(), 2);
    EXPECT_NEAR(w2->offsetRotation.getValue(), 0.25f, 1e-5f);
    EXPECT_FALSE(rimOf(w2)->isDraggable());
    EXPECT_EQ(other2->getLeader(), rimOf(w2));
    // The rim is already in place before the scene is given to a world, so the wheel's own wiring
    // is restored by reading.
    EXPECT_TRUE(near(rimOf(w2)->origin.getValue(), SbVec3f(0.4633777f, 2.8632774f, 0)));

    WorldInfo readWorld;
    readWorld.setScene(read.get());
    centreOf(w2)->origin.setValue(0, 0, 0);
    // The angle is 0.5 from the centre axle plus 0.25 from the ring, both from the file, now about
    // a centre at zero.
    EXPECT_TRUE(near(other2->origin.getValue(), SbVec3f(2 * cosf(0.75f), 2 * sinf(0.75f), 0.5f)));
    // Shows that the sizing callback is set up after reading too, and that a new radius reaches
    // the follower through the rim.
    sizeTo(w2, 1.5f);
    EXPECT_TRUE(near(other2->origin.getValue(), SbVec3f(1.5f * cosf(0.75f), 1.5f * sinf(0.75f), 0.5f)));
}

// This part is left out when a wheel is written, but a file may still carry it. Its rotation then
// supplies the offset on reading, and the part stays connected: turning the ring to 0.6 afterwards
// must change the part as well.
TEST_F(WheelTest, FileRotatorPartTurnsTheRing) {
    Held<SoSeparator> read(suitetest::readScene("Wheel { offsetAngleRotator Rotation { rotation 0 0 1 0.3 } }"));
    ASSERT_NE(read.get(), nullptr);
    Wheel *w = static_cast<Wheel *>(read->getChild(0));
    EXPECT_NEAR(w->offsetRotation.getValue(), 0.3f, 1e-5f);
    EXPECT_TRUE(near(rimOf(w)->origin.getValue(), SbVec3f(cosf(0.3f), sinf(0.3f), 0)));
    rotatorOf(w)->rotation.setValue(SbRotation(SbVec3f(0, 0, 1), 0.6f));
    SoRotation *rotator = partOf<SoRotation>(w, "offsetAngleRotator");
    // The part is optional, so its presence is checked before its rotation is read.
    ASSERT_NE(rotator, nullptr);
    EXPECT_TRUE(rotator->rotation.getValue().equals(SbRotation(SbVec3f(0, 0, 1), 0.6f), 1e-6f));
}

} // namespace
