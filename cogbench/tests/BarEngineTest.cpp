// The bar engines: strut and rigid strut turn two points (or a point and an
// offset) into a link's turn, end-point offset and scales; the rotation
// engine turns a dragger's rotation into a signed angle about +z.

#include "tests/CogbenchFixture.h"

#include "pieces/RigidStrutEngine.h"
#include "pieces/StrutEngine.h"
#include "pieces/ZAngleFromRotationEngine.h"
#include "tests/PartAccess.h"

#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <functional>

#include <cmath>

namespace {

const float PI = float(M_PI);

// The five fields a bar engine drives in a link.
struct BarTargets {
    // Held for the life of the struct, so the engine outputs keep valid fields to write to while a
    // test runs.
    Held<SoRotationXYZ> rotator;
    Held<SoTranslation> endPoint;
    Held<SoScale> one, two, three;

    // A template because the strut and rigid strut engines have no need of a shared base here: any
    // engine with outputs of these five names fits. Once connected, reading a field makes the
    // engine evaluate if an input has changed since the last read.
    template <class Engine>
    void connect(Engine *engine) {
        rotator->angle.connectFrom(&engine->angle);
        endPoint->translation.connectFrom(&engine->endPointOffset);
        one->scaleFactor.connectFrom(&engine->oneDScale);
        two->scaleFactor.connectFrom(&engine->twoDScale);
        three->scaleFactor.connectFrom(&engine->threeDScale);
    }
    // Values far from any result, so the change-only rule cannot hide one.
    void scramble() {
        // Writing to a connected field does not break its connection. The 99 stands only until the
        // engine next sends a value.
        rotator->angle.setValue(99);
        endPoint->translation.setValue(99, 99, 99);
        one->scaleFactor.setValue(99, 99, 99);
        two->scaleFactor.setValue(99, 99, 99);
        three->scaleFactor.setValue(99, 99, 99);
    }
    // Checks that all five fields agree on one angle and one length. The scales differ in how many
    // axes stretch: a length of 2 gives (2, 1, 1), (2, 2, 1) and (2, 2, 2).
    void expectBar(float angle, float length, const char *name) {
        EXPECT_NEAR(rotator->angle.getValue(), angle, 1e-5) << name;
        // The tolerance of equals is a squared distance, so 1e-10 allows the vectors to be about
        // 1e-5 apart, in line with the angle check above.
        EXPECT_TRUE(endPoint->translation.getValue().equals(SbVec3f(length, 0, 0), 1e-10f)) << name;
        EXPECT_TRUE(one->scaleFactor.getValue().equals(SbVec3f(length, 1, 1), 1e-10f)) << name;
        EXPECT_TRUE(two->scaleFactor.getValue().equals(SbVec3f(length, length, 1), 1e-10f)) << name;
        EXPECT_TRUE(three->scaleFactor.getValue().equals(SbVec3f(length, length, length), 1e-10f))
            << name;
    }
};

class BarEngineTest : public CogbenchTest {};

TEST_F(BarEngineTest, StrutEngineTurnsAndStretchesToTheEndPoint) {
    // Angle and length come from end point minus origin in the xy plane. From (1, 1) to (-2, 5)
    // the difference is (-3, 4), which gives length 5 and atan2(4, -3), about 2.21; a plain
    // arctangent of the quotient would land in the wrong quadrant.
    struct Case {
        const char *name;
        SbVec3f origin, endPoint;
        float angle, length;
    } cases[] = {
        {"defaults", SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), 0, 1},
        {"straight up", SbVec3f(0, 0, 0), SbVec3f(0, 2, 0), PI / 2, 2},
        {"down and right", SbVec3f(0, 0, 0), SbVec3f(1, -1, 0), -PI / 4, std::sqrt(2.0f)},
        {"along -x", SbVec3f(0, 0, 0), SbVec3f(-1, 0, 0), PI, 1},
        {"away from the origin", SbVec3f(1, 1, 0), SbVec3f(-2, 5, 0), std::atan2(4.0f, -3.0f), 5},
        {"z difference ignored", SbVec3f(0, 0, -1), SbVec3f(0, 2, 3), PI / 2, 2},
    };
    Held<StrutEngine> engine;
    BarTargets targets;
    targets.connect(engine.get());
    for (const Case &c : cases) {
        // Scrambling comes before the inputs are set, since it is the input change that makes the
        // fields ask the engine again and replace the 99s.
        targets.scramble();
        engine->origin = c.origin;
        engine->endPoint = c.endPoint;
        targets.expectBar(c.angle, c.length, c.name);
    }
}

TEST_F(BarEngineTest, StrutEngineWritesOnlyOutputsThatMovedBeyondTolerance) {
    Held<StrutEngine> engine;
    BarTargets targets;
    targets.connect(engine.get());
    targets.expectBar(0, 1, "start");

    // L grows by 0.015: every squared difference stays within 0.001.
    engine->endPoint.setValue(1.015f, 0, 0);
    // The three-axis scale is the most sensitive, as its error counts three times: 3 * 0.015 *
    // 0.015 = 0.000675, still under 0.001.
    targets.expectBar(0, 1, "small move");

    // By 0.02 only the three-axis scale (squared difference 0.0012) is sent.
    engine->endPoint.setValue(1.02f, 0, 0);
    // The difference is taken from the value the field still holds, 1, not from the unsent 1.015.
    // One axis gives 0.0004 and two axes 0.0008, so these three stay put.
    EXPECT_EQ(targets.endPoint->translation.getValue(), SbVec3f(1, 0, 0));
    EXPECT_EQ(targets.one->scaleFactor.getValue(), SbVec3f(1, 1, 1));
    EXPECT_EQ(targets.two->scaleFactor.getValue(), SbVec3f(1, 1, 1));
    EXPECT_TRUE(targets.three->scaleFactor.getValue().equals(SbVec3f(1.02f, 1.02f, 1.02f), 1e-10f));
}

TEST_F(BarEngineTest, StrutEngineWithCoincidentPointsGivesZeroLength) {
    Held<StrutEngine> engine;
    BarTargets targets;
    targets.connect(engine.get());
    targets.scramble();
    engine->origin.setValue(2, 3, 0);
    // The points differ only in z, which does not count towards the length, so the bar shrinks to
    // nothing.
    engine->endPoint.setValue(2, 3, 1);
    EXPECT_EQ(targets.endPoint->translation.getValue(), SbVec3f(0, 0, 0));
    EXPECT_EQ(targets.three->scaleFactor.getValue(), SbVec3f(0, 0, 0));
    // Two equal points have no direction, so no particular angle is expected, only that it is a
    // usable number.
    EXPECT_TRUE(std::isfinite(targets.rotator->angle.getValue()));
}

TEST_F(BarEngineTest, RigidStrutEngineKeepsItsOffsetOrFollowsTheDraggedEnd) {
    // In offset mode the bar is shaped by the offset and the end point input is ignored, as (7, 7,
    // 0) shows. Otherwise the bar runs from origin to end point: (0, 2) to (0, 3) gives a quarter
    // turn and length 1. In both modes the outgoing end is origin plus offset, here (1, 2, 0), and
    // it keeps the offset's z.
    struct Case {
        const char *name;
        SbVec3f origin, offset, endPoint;
        bool offsetMode;
        float angle, length;
        SbVec3f outEndPoint;
    } cases[] = {
        {"new rigid strut", SbVec3f(0, 2, 0), SbVec3f(1, 0, 0), SbVec3f(1, 0, 0), true, 0, 1,
         SbVec3f(1, 2, 0)},
        {"origin moved: carried along", SbVec3f(2, 3, 0), SbVec3f(1, 0, 0), SbVec3f(7, 7, 0), true, 0,
         1, SbVec3f(3, 3, 0)},
        {"reshaping follows the dragged end", SbVec3f(0, 2, 0), SbVec3f(1, 0, 0), SbVec3f(0, 3, 0),
         false, PI / 2, 1, SbVec3f(1, 2, 0)},
        {"offset with depth", SbVec3f(0, 0, 0), SbVec3f(0, -2, 0.5f), SbVec3f(1, 0, 0), true, -PI / 2,
         2, SbVec3f(0, -2, 0.5f)},
        {"new offset after reshaping", SbVec3f(1, 1, 0), SbVec3f(0, 1, 0), SbVec3f(0, 0, 0), true,
         PI / 2, 1, SbVec3f(1, 2, 0)},
    };
    Held<RigidStrutEngine> engine;
    BarTargets targets;
    targets.connect(engine.get());
    Held<SoTranslation> endAxle;
    endAxle->translation.connectFrom(&engine->outEndPoint);
    for (const Case &c : cases) {
        targets.scramble();
        endAxle->translation.setValue(99, 99, 99);
        // All four inputs are assigned in every case, even when unchanged. If only the origin were
        // set, the bar's fields would not be told and would keep their 99s.
        engine->origin = c.origin;
        engine->offset = c.offset;
        engine->endPoint = c.endPoint;
        engine->isOffsetMode = c.offsetMode;
        targets.expectBar(c.angle, c.length, c.name);
        EXPECT_TRUE(endAxle->translation.getValue().equals(c.outEndPoint, 1e-10f)) << c.name;
    }
}

// A rigid strut carried along leaves its bar alone: the bar's fields are not
// even told of the move. Whatever else changes reaches them, also when the
// origin moves again before anyone reads the bar.
TEST_F(BarEngineTest, RigidStrutCarriedAlongLeavesTheBarAlone) {
    Held<RigidStrutEngine> engine;
    BarTargets targets;
    targets.connect(engine.get());
    Held<SoTranslation> endAxle;
    endAxle->translation.connectFrom(&engine->outEndPoint);
    // A queued sensor only notes that the field was told; it reads nothing,
    // so it does not make the engine evaluate in the middle of a step.
    SoFieldSensor sensor([](void *, SoSensor *) {}, nullptr);
    // One scale field stands for the whole bar.
    sensor.attach(&targets.one->scaleFactor);

    // The steps build on each other, because the engine keeps the inputs that a step does not set.
    // While reshaping, end point (3, 0, 0) minus origin (1, 0, 0) gives length 2 at angle 0, while
    // the end stays at origin plus the earlier offset (0, 2, 0).
    const struct {
        const char *name;
        std::function<void()> change;
        bool barTold;
        float angle, length;
        SbVec3f end;
    } steps[] = {
        {"carried along", [&] { engine->origin.setValue(2, 0, 0); }, false, 0, 1, SbVec3f(3, 0, 0)},
        {"carried again", [&] { engine->origin.setValue(3, 1, 0); }, false, 0, 1, SbVec3f(4, 1, 0)},
        {"new offset, then carried",
         [&] {
             engine->offset.setValue(0, 2, 0);
             // Nothing reads the bar between the two changes, so this move of the origin must not
             // swallow the news of the new offset.
             engine->origin.setValue(1, 1, 0);
         },
         true, PI / 2, 2, SbVec3f(1, 3, 0)},
        {"carried after the new offset", [&] { engine->origin.setValue(0, 0, 0); }, false, PI / 2, 2,
         SbVec3f(0, 2, 0)},
        {"reshaping follows the origin",
         [&] {
             engine->endPoint.setValue(3, 0, 0);
             engine->isOffsetMode = FALSE;
             engine->origin.setValue(1, 0, 0);
         },
         true, 0, 2, SbVec3f(1, 2, 0)},
        {"rigid again, then carried",
         [&] {
             // Going back to offset mode must turn the bar from angle 0 to a quarter turn again,
             // although the offset itself is not touched.
             engine->isOffsetMode = TRUE;
             engine->origin.setValue(5, 0, 0);
         },
         true, PI / 2, 2, SbVec3f(5, 2, 0)},
    };
    // The engine's first values.
    targets.expectBar(0, 1, "new");
    for (const auto &step : steps) {
        // The sensor stays scheduled once triggered, so without this an earlier notification would
        // count as one from this step.
        sensor.unschedule();
        step.change();
        // Asked before the bar is read, because reading makes the engine evaluate and its writes
        // could trigger the sensor too.
        EXPECT_EQ(bool(sensor.isScheduled()), step.barTold) << step.name;
        targets.expectBar(step.angle, step.length, step.name);
        EXPECT_TRUE(endAxle->translation.getValue().equals(step.end, 1e-10f)) << step.name;
    }
}

TEST_F(BarEngineTest, RigidStrutEndMovesOnlyBeyondTolerance) {
    Held<RigidStrutEngine> engine;
    Held<SoTranslation> endAxle;
    endAxle->translation.connectFrom(&engine->outEndPoint);
    // This read also sets the baseline that the moves below are measured from.
    ASSERT_EQ(endAxle->translation.getValue(), SbVec3f(1, 0, 0));
    // Small steps of the origin add up until the end is over 0.0316 off.
    engine->origin.setValue(0.03f, 0, 0);
    EXPECT_EQ(endAxle->translation.getValue(), SbVec3f(1, 0, 0));
    // Measured from the held end at 1, the squared distance is now 0.0016, past 0.001; at 0.03 it
    // was 0.0009. Measured from the previous origin, this step of 0.01 would never count.
    engine->origin.setValue(0.04f, 0, 0);
    EXPECT_TRUE(endAxle->translation.getValue().equals(SbVec3f(1.04f, 0, 0), 1e-10f));
}

TEST_F(BarEngineTest, RotationGivesSignedAngleAboutZ) {
    // The result is the full rotation angle, with its sign taken from the z part of the axis. A
    // tilted axis such as (1, 0, 1) therefore still gives 0.5, not a share of it. A turn of -1.2
    // about +z is the same rotation as 1.2 about -z, and both must give -1.2.
    struct Case {
        const char *name;
        SbRotation rotation;
        float angle;
    } cases[] = {
        {"identity", SbRotation::identity(), 0},
        {"about +z", SbRotation(SbVec3f(0, 0, 1), 0.5f), 0.5f},
        {"about -z", SbRotation(SbVec3f(0, 0, -1), 0.5f), -0.5f},
        {"negative angle about +z", SbRotation(SbVec3f(0, 0, 1), -1.2f), -1.2f},
        {"tilted axis, z up", SbRotation(SbVec3f(1, 0, 1), 0.5f), 0.5f},
        {"tilted axis, z down", SbRotation(SbVec3f(0, 1, -1), 0.5f), -0.5f},
    };
    Held<ZAngleFromRotationEngine> engine;
    Held<SoRotationXYZ> target;
    target->angle.connectFrom(&engine->outAngle);
    for (const Case &c : cases) {
        target->angle.setValue(99);
        engine->inRotation = c.rotation;
        EXPECT_NEAR(target->angle.getValue(), c.angle, 1e-5) << c.name;
    }
}

TEST_F(BarEngineTest, RotationChangeBelowToleranceWritesNothing) {
    Held<ZAngleFromRotationEngine> engine;
    Held<SoRotationXYZ> target;
    target->angle.connectFrom(&engine->outAngle);
    engine->inRotation = SbRotation(SbVec3f(0, 0, 1), 0.5f);
    ASSERT_NEAR(target->angle.getValue(), 0.5f, 1e-6);
    // The value as sent is kept for an exact comparison, which shows that the small change below
    // wrote nothing at all.
    float held = target->angle.getValue();
    engine->inRotation = SbRotation(SbVec3f(0, 0, 1), 0.5008f);
    EXPECT_EQ(target->angle.getValue(), held);
    // 0.002 away from the held angle is enough to be sent, where 0.0008 was not.
    engine->inRotation = SbRotation(SbVec3f(0, 0, 1), 0.502f);
    EXPECT_NEAR(target->angle.getValue(), 0.502f, 1e-5);
}

} // namespace
